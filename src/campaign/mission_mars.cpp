// Campaign entry 1: a Colonial colony on Mars, grown to tier 2 with a starport, research,
// mining and goods trade, until the faction earns 5000 a month and Mars holds 10000.
#include "campaign/missions.h"

#include "campaign/objectives.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "world/worldsetup.h"

namespace {

// These are positions within system 0, as missionplanet takes them, so they only make sense
// together with that system.
constexpr int kTerra = 3, kLuna = 4, kMars = 5;

// News flashes already sent, in the game's mission flags word.
constexpr uint32_t kFlash356 = 0x4, kFlash357 = 0x1, kFlash358 = 0x2;

}  // namespace

// Rebuilds the universe and applies the mission's starting state. If one of the three planets is
// missing it stops after the reset and the year, so no money, goals or unlocks are given.
void MarsMission::setup(bool fresh) {
    resetuniverse();
    gGame->year = 2065;
    Planet* terra = missionplanet(0, kTerra);
    Planet* luna = missionplanet(0, kLuna);
    Planet* mars = missionplanet(0, kMars);
    if (!terra || !luna || !mars) return;
    terra->known = luna->known = mars->known = 1;
    gFactions[playerfaction()].post(250000, LEDGER_MISC);
    // With fresh false just the simulated years, the Luna colony, the opening message and the
    // first two goals are skipped. The money, view, unlocks and grants below are applied either
    // way.
    if (fresh) {
        simulateplanetyear(terra);
        // The colony has to exist before Luna's year is simulated, or that year would run without
        // it. Luna is also the planet colonyshipsource names for the first ship.
        new Colony(luna, &gFactions[FACTION_UEO], 20);
        simulateplanetyear(luna);
        postmessageat(1, 27, 1, objectiveid(3), mars, 0, true);
        addobjective(objectiveid(1));
        addobjective(objectiveid(0));
    }
    gGame->currentsystem = &gGame->systems[0];
    gGame->currentplanet = mars;
    gGame->zoom = 750.0;
    gGame->viewlevel = VIEW_INNER_SYSTEM;
    viewhooks().setcameraangles(-45.0f, 45.0f, true);
    // Each of these lists ends in -1, so an empty one still needs that single entry.
    const int buildings[] = {BUILD_COLONYHQ, -1};
    const int none[] = {-1};
    const int granted[] = {0, -1};  // Fuel Synthesization
    unlockbuildings(buildings);
    unlocktechs(none);
    granttechs(granted);
    gGame->selectbuildtype(BUILD_COLONYHQ);
}

// Luna sends a ship only while the player has no colony at all. From the first colony on the
// result is null, whatever planet is asked about.
Planet* MarsMission::colonyshipsource(int) {
    return playercolonycount() == 0 ? missionplanet(0, kLuna) : nullptr;
}

void MarsMission::onplanetview() { markobjective(objectiveid(0)); }

void MarsMission::oncolonyfounded(Planet* planet) {
    if (!planet || planet != missionplanet(0, kMars)) return;
    markobjective(objectiveid(1));
    addobjective(objectiveid(2));
}

// The two buildings unlocked here are the ones the text of goal 3 asks for, so the goal and the
// means to reach it arrive together.
void MarsMission::oncolonyestablished(Planet*) {
    markobjective(objectiveid(2));
    addobjective(objectiveid(3));
    unlockbuildingtype(BUILD_HYDROPONICS);
    unlockbuildingtype(BUILD_SOLAR);
}

void MarsMission::oncolonytier(Planet*, int faction, int tier) {
    if (faction != playerfaction()) return;
    if (tier == 1) {
        // This test must stay ahead of the markobjective call below. Goal 3 is still open for the
        // first colony to reach tier 1, so the message and unlocks go out then and are skipped for
        // later colonies.
        if (!objectivedone(objectiveid(3))) {
            postmessage(1, 31, 1, objectiveid(6));
            unlockbuildingtype(BUILD_LANDINGAREA);
            unlockbuildingtype(BUILD_STARPORT);
        }
        addobjective(objectiveid(5));
        addobjective(objectiveid(4));
        markobjective(objectiveid(3));
    } else if (tier == 2) {
        if (!objectivedone(objectiveid(4))) {
            postmessage(1, 32, 1, objectiveid(9));
            Research::get()->makeavailable(1);  // Colonial quarters
            unlockbuildingtype(BUILD_RESEARCH);
        }
        // Tier 2 opens four goals side by side: population (14), research facility (7), colonial
        // quarters (8) and happiness (9).
        for (int n : {14, 7, 8, 9}) addobjective(objectiveid(n));
        markobjective(objectiveid(4));
    }
}

void MarsMission::oncolonydaily(Colony* c) {
    if (c && c->happiness >= 100.0f) markobjective(objectiveid(9));
}

void MarsMission::ontechresearched(int topic) {
    if (topic == 1) {
        markobjective(objectiveid(8));
    } else if (topic == 7) {  // Colonial Industry
        addobjective(objectiveid(13));
        addobjective(objectiveid(12));
        markobjective(objectiveid(11));
    }
}

// Carries the chain from research to mining for whichever colony is passed in. A powered research
// facility opens goal 10 and the mine, ore production then opens goal 11 and topic 7, and
// ontechresearched takes over from there.
void MarsMission::oncolonyupdate(Colony* c) {
    if (!c) return;
    // Equal amounts count as powered, so 40 made against 40 needed passes, and so does a colony
    // that needs nothing.
    const bool powered = c->powermade >= c->powerneeded;
    if (c->oreproduction > 0) {
        if (!objectivedone(objectiveid(10))) {
            postmessage(1, 36, 1, objectiveid(12));
            Research::get()->makeavailable(7);
        }
        markobjective(objectiveid(10));
        addobjective(objectiveid(11));
    }
    if (c->researchfacility && powered) {
        if (!objectivedone(objectiveid(7))) {
            addobjective(objectiveid(10));
            postmessage(1, 35, 1, objectiveid(10));
            unlockbuildingtype(BUILD_MINE);
        }
        markobjective(objectiveid(7));
    }
    if (c->starportholder) {
        if (powered) {
            markobjective(objectiveid(5));
            addobjective(objectiveid(6));
        }
        // This stands outside the power test, so food imports are measured against 10 even while
        // the starport lacks power.
        if (progresscount(c->foodimports, 10, objectiveid(6))) markobjective(objectiveid(6));
    }
}

void MarsMission::wincheck() {
    if (!objectivedone(objectiveid(14)) || !objectivedone(objectiveid(13))) return;
    postandshowmessage(1, 28, 1, 0);
    // The mission starts in 2065, so 2074 is the last year that earns the bonus. Goal 15 is added
    // and marked in one step and is therefore not listed as open beforehand.
    if (gGame->year < 2075) {
        addobjective(objectiveid(15));
        markobjective(objectiveid(15));
    }
}

// The win check sits inside the two blocks for unfinished goals, so it stops running once both are
// done and the win message is not repeated. If both are met in one month, the first check still
// finds goal 14 open and the second one wins.
void MarsMission::monthly() {
    Faction& f = gFactions[playerfaction()];
    if (!objectivedone(objectiveid(13))) {
        if (progresscount(f.operatingbalance(), 5000, objectiveid(13))) markobjective(objectiveid(13));
        wincheck();
    }
    if (!objectivedone(objectiveid(14))) {
        Planet* mars = missionplanet(0, kMars);
        // Population is counted in thousands: 10000 here is the 10,000,000 people of the goal's
        // text.
        if (mars && progresscount(mars->population(), 10000, objectiveid(14))) markobjective(objectiveid(14));
        wincheck();
    }
    if (progresscount(f.ledger->get(LEDGER_TRADE), 1000, objectiveid(12))) markobjective(objectiveid(12));
}

void MarsMission::yearly() {
    uint32_t& flags = gGame->messagelog.missionflags;
    // The else-if chain sends at most one news flash a year. If goals 6 and 9 are both done by the
    // same year, 356 goes out first and 357 follows a year later, because the flag for 356 is set
    // by then.
    if (objectivedone(objectiveid(6)) && !(flags & kFlash356)) {
        flags |= kFlash356;
        appendmessage(1, 356, 1);
    } else if (objectivedone(objectiveid(9)) && !(flags & kFlash357)) {
        flags |= kFlash357;
        appendmessage(1, 357, 1);
    } else if (objectivedone(objectiveid(12)) && !(flags & kFlash358)) {
        flags |= kFlash358;
        appendmessage(1, 358, 1);
    }
    if (gGame->year == 2075) postmessage(1, 29, 2, -1);
    if (gGame->year == 2095) postandshowmessage(1, 30, 2, 1);
}

std::string MarsMission::objectivetext(int id, Planet*) {
    // The order is fixed by the goal numbers used above, since a text is found by its id minus
    // kMissionObjectiveBase. Moving a line would give goals the wrong wording.
    static const char* const kTexts[16] = {
        "Zoom in on your planet by using the mouse wheel",
        "Choose a clear site on Mars for your colony",
        "Wait for the colony ship to arrive from Luna, you can speed time using the buttons above",
        "Upgrade your colony to Tier 1 by constructing hydroponics and solar arrays",
        "Upgrade a colony to Tier 2 by providing excess food",
        "Build a starport and supply it with power to form your primary colony",
        "Trade at least 10 units of food to your primary colony",
        "Construct a research facility and supply it with power",
        "Research colonial quarters",
        "Increase the happiness of a colony to 100%",
        "Construct a mine on a minerals deposit",
        "Research colonial industry",
        "Gain an income of $1000 a month from goods trade at your starport",
        "Gain an income of $5000 a month",
        "Increase Mars's population to 10,000,000 people",
        "Complete your mission within ten years",
    };
    const int n = id - kMissionObjectiveBase;
    return n >= 0 && n < 16 ? kTexts[n] : std::string();
}

const char* MarsMission::briefing() {
    return "Now we have set foot into the expanse of space, we must learn how to live there.\n\n"
           "Establish a Martian industry and prove that colonisation will be profitable.";
}
