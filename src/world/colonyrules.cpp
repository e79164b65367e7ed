#include "world/colonyrules.h"

#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/planet.h"
#include "world/research.h"

namespace colonyrules {

bool techresearched(int topic) { return Research::get()->isresearched(topic); }

bool techavailable(int topic) { return Research::get()->isavailable(topic); }

void fundresearch(Faction* faction, MessageLog& log) {
    Research* research = Research::get();
    int& rate = research->fundingrate;
    if (faction && faction->cash() >= rate) {
        if (research->addpoints(rate, log) > 0) rate += 1;
        gResearchStatus = 0;
    } else if (gResearchStatus == 4278) {
        if (research->currentismilitary()) {
            gResearchStatus = 4279;
            research->addpoints(100, log);
        } else {
            gResearchStatus = 4277;
            if (rate > 100) rate -= 1;
        }
    }
}

// The faction's happiness modifier: the faction record holds none and nothing in the game
// changes it, so it is 0 for every faction.
float happinessmodifier(const Faction*) { return 0.0f; }

unsigned missionflags() { return gGame ? gGame->messagelog.missionflags : 0u; }

// The interface's buildonsector as far as the colonies need it: the checks, the cost
// difference charged (or half refunded), the structure set and the colony recalculated.
int buildonsector(Planet* planet, int sector, Colony* colony, int type) {
    int code = planet->canbuild(sector, type, colony->factionid());
    if (code != BUILDOK) return code;
    int old = planet->structures[sector];
    int cost = gBuildingCosts ? gBuildingCosts[type] : 0;
    if (old >= 0 && old < kBuildingTypes && gBuildingCosts && gBuildingCosts[old] > 0)
        cost -= gBuildingCosts[old];
    planet->structures[sector] = type;
    if (planet->sectorradius) {
        planet->sectorradius[sector] = planet->size - 0.2;
        planet->sectorsatrest = false;
    }
    if (colony->faction) {
        if (cost > 0)
            colony->faction->post(-cost, LEDGER_MISC);
        else
            colony->faction->post(-cost / 2, LEDGER_MISC);
    }
    if (type == BUILD_ORBITALRECEIVER) planet->receiversbuilt += 1;
    colony->recalculate();
    return BUILDOK;
}

// The interface's buildfailurepopup shows nothing: there is no floating text.
void buildfailurepopup(int) {}

}  // namespace colonyrules
