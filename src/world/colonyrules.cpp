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

}  // namespace colonyrules
