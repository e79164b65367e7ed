/*
 * Carries out a build order and shows its floating texts. buildonsector lets the planet refuse
 * first, then swaps the structure, settles the price difference with the colony's faction, and
 * reports the build to the sound and mission hooks before the colony is recalculated.
 */
#include "world/buildorders.h"

#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/ledger.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/sounddirector.h"

namespace {
constexpr int32_t kBuildSound = 8;
}  // namespace

int buildonsector(Planet* planet, int sector, Colony* colony, int type) {
    if (!planet) return BUILDFAIL_FATAL;
    const int code = planet->canbuild(sector, type, missionplayerfaction());
    if (code != BUILDOK) return code;
    // The colony pays and is recalculated: without one nothing is built, rather than a
    // structure that no one paid for.
    if (!colony || colony == previewplaceholder()) return BUILDFAIL_NOTCLAIMED;
    const int old = planet->structures[sector];
    const int* costs = gBuildingCosts;
    int difference = costs ? costs[type] : 0;
    // Power Station over Solar Array costs 2500 - 500 = 2000.
    if (old > 0 && old < kBuildingTypes && costs) difference -= costs[old];
    planet->structures[sector] = type;
    if (planet->sectorradius) {
        // The sector starts slightly sunken and Planet::update raises it to full size, which it
        // does only once the at-rest mark is cleared.
        planet->sectorradius[sector] = planet->size - 0.2;
        planet->sectorsatrest = false;
    }
    Faction* faction = colony->faction;
    if (difference > 0) {
        if (faction) faction->post(-difference, LEDGER_MISC);
        costpopup(-difference);
    } else {
        // Mine over Fuelsynth Station gives 1000 - 5000 = -4000, a refund of 2000. An equal price
        // also lands here and shows 0.
        const int refund = -(difference / 2);
        if (faction) faction->post(refund, LEDGER_MISC);
        interfacehooks().addfloatingnumber(refund, FLOAT_GREEN);
    }
    soundhooks().playsound(kBuildSound, true);
    if (type == BUILD_ORBITALRECEIVER) planet->receiversbuilt += 1;
    if (gMissionHooks) gMissionHooks->onbuildingbuilt(type);
    colony->recalculate();
    return BUILDOK;
}

void buildfailurepopup(int code) {
    if (code < 1 || code > kBuildFailCodes) return;
    interfacehooks().addfloatingtext(BuildFailureText[code], FLOAT_RED);
    gSoundCue = SOUND_NEGATIVE;
}

void costpopup(int amount) {
    const Colony* c = gGame ? gGame->selectedcolony : nullptr;
    if (!c) return;
    // buildonsector posts the charge before calling, so this tests the cash left afterwards.
    const bool broke = !c->faction || c->faction->cash() <= 0;
    interfacehooks().addfloatingnumber(amount, broke ? FLOAT_RED : FLOAT_ORANGE);
}

void errorpopup(const std::string& text) { interfacehooks().addfloatingtext(text, FLOAT_RED); }
