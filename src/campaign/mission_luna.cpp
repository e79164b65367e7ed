// Campaign entry 0, the tutorial on Luna: a small Colonial colony, the controls, tier 1,
// research, a trade link and a fuel supply of 5 before 2068.
#include "campaign/missions.h"

#include "campaign/gametext.h"
#include "campaign/objectives.h"
#include "campaign/story.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/message.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"
#include "world/worldsetup.h"

namespace {

constexpr int kTerra = 3, kLuna = 4, kMars = 5;

}  // namespace

// Runs for a new start and for a restart with fresh false. The year, the known planets and the
// current view are set in both cases; the first colony, the starting money and the intro story
// belong to a new start.
void LunaMission::setup(bool fresh) {
    resetuniverse();
    gGame->year = 2062;
    Planet* terra = missionplanet(0, kTerra);
    Planet* luna = missionplanet(0, kLuna);
    if (!terra || !luna) return;
    terra->known = 1;
    luna->known = 1;
    gGame->currentsystem = &gGame->systems[0];
    gGame->currentplanet = luna;
    // Leaving here when not fresh keeps a second colony, another 100000 and the intro from being
    // added on top of a game that is not new.
    if (!fresh) return;
    simulateplanetyear(terra);
    Colony* c = new Colony(luna, &gFactions[FACTION_COLONIAL], 20);
    c->shipdaysleft = 0;
    gFactions[FACTION_COLONIAL].post(100000, LEDGER_MISC);
    startstory(gIntroPages);
}

void LunaMission::onmessageposted() { addobjective(objectiveid(6)); }

// Opening a first message starts the building goals. Objective 6 doubles as the latch: once it is
// done, later messages return before objectives 1 and 0 are added again.
void LunaMission::onmessageopened() {
    if (objectivedone(objectiveid(6))) return;
    markobjective(objectiveid(6));
    addobjective(objectiveid(1));
    addobjective(objectiveid(0));
}

void LunaMission::onmessagedeleted() { markobjective(objectiveid(7)); }
void LunaMission::onplanetview() { markobjective(objectiveid(5)); }
void LunaMission::oncolonyselected() { markobjective(objectiveid(8)); }
void LunaMission::ontradelink() { markobjective(objectiveid(10)); }

void LunaMission::onmineralsinrange() {
    markobjective(objectiveid(9));
    addobjective(objectiveid(10));
}

void LunaMission::ontechresearched(int topic) {
    if (topic != 0) return;  // Fuel Synthesization
    markobjective(objectiveid(11));
    addobjective(objectiveid(12));
}

void LunaMission::oncolonyupdate(Colony* c) {
    if (!c) return;
    if (c->fuelproduction > 0 && c->powermade >= c->powerneeded) markobjective(objectiveid(12));
    // One is taken off the food production before it is counted towards 2, so a production of 3 is
    // passed as 2 of 2. That matches the test for 3 or more below.
    if (progresscount(c->foodproduction - 1, 2, objectiveid(0))) markobjective(objectiveid(0));
    if (c->powermade >= 2) markobjective(objectiveid(1));
    if (c->foodproduction >= 3 && c->powermade >= 2) addobjectivefor(objectiveid(3), c->planet, c->faction);
    if (c->researchfacility) {
        markobjective(objectiveid(2));
        addobjectivefor(objectiveid(4), c->planet, c->faction);
    }
}

// The tutorial's unlock chain. What is already unlocked is the record of progress, so each
// unlocking block runs once however many colonies call this. The blocks are not exclusive: a
// colony at tier 1 on the very first call passes the first two on the same day.
void LunaMission::oncolonydaily(Colony* c) {
    if (!c) return;
    Research* r = Research::get();
    if (!isbuildingunlocked(BUILD_HYDROPONICS)) {
        unlockbuildingtype(BUILD_HYDROPONICS);
        unlockbuildingtype(BUILD_SOLAR);
        postmessageat(1, 20, 1, objectiveid(3), nullptr, -1, true);
        addobjective(objectiveid(8));
    }
    if (!isbuildingunlocked(BUILD_RESEARCH) && c->tier >= 1) {
        unlockbuildingtype(BUILD_RESEARCH);
        markobjective(objectiveid(3));
        postmessageat(1, 21, 1, objectiveid(2), c->planet, c->homesector);
        addobjective(objectiveid(7));
        addobjectivefor(objectiveid(2), c->planet, c->faction);
    }
    // progresscount stands last in the condition, so power is measured against need just while the
    // landing area is locked and this colony has a research facility.
    if (!isbuildingunlocked(BUILD_LANDINGAREA) && c->researchfacility &&
        progresscount(c->powermade, c->powerneeded, objectiveid(4))) {
        markobjective(objectiveid(4));
        unlockbuildingtype(BUILD_COLONYHQ);
        unlockbuildingtype(BUILD_LANDINGAREA);
        postmessageat(1, 22, 1, -1, c->planet, c->homesector)->link = objectiveid(10);
        addobjectivefor(objectiveid(9), c->planet, c->faction);
    }
    // A trade link made before any colony reached minerals came while the landing-area
    // goal was not yet set: it counts once the goal is there, or the mission stalls.
    if (c->tradelinked) markobjective(objectiveid(10));
    // The availability of topic 0 is the latch here, and objective 10 must be done first.
    // onmineralsinrange adds objective 10; ontradelink or the line above marks it.
    if (!r->isavailable(0) && objectivedone(objectiveid(10))) {
        r->makeavailable(0);
        postmessageat(1, 23, 1, -1, c->planet, c->homesector)->link = objectiveid(13);
        addobjectivefor(objectiveid(11), c->planet, c->faction);
        addobjectivefor(objectiveid(13), c->planet, c->faction);
    }
}

void LunaMission::daily() {
    if (gGame->day == 4 && gGame->viewlevel >= 2) addobjective(objectiveid(5));
    Faction& f = gFactions[playerfaction()];
    // The starport's lock tells whether the mission is already won. Once it is unlocked the
    // function leaves here, so the reward and the change of faction below happen once.
    if (isbuildingunlocked(BUILD_STARPORT) || !progresscount(f.fueltoday, 5, objectiveid(13))) return;
    markobjective(objectiveid(13));
    if (Planet* mars = missionplanet(0, kMars)) mars->known = 1;
    unlockbuildingtype(BUILD_STARPORT);
    // f was bound before the colonies change hands, so the 250000 goes to the faction that was the
    // player's when this call began.
    f.post(250000, LEDGER_MISC);
    Planet* luna = missionplanet(0, kLuna);
    if (luna)
        for (linkable* l = luna->colonies.head; l; l = l->next)
            static_cast<Colony*>(l)->faction = &gFactions[FACTION_UEO];
    postmessageat(1, 24, 1, 0, luna, -1, true);
    // The three-year goal is added and marked in one go, so it appears as already met. The start
    // is 2062, so finishing in 2064 earns it and finishing in 2065 does not.
    if (gGame->year < 2065) {
        addobjective(objectiveid(14));
        markobjective(objectiveid(14));
    }
}

void LunaMission::yearly() {
    if (gGame->year == 2065) postmessage(1, 25, 2, -1);
    if (gGame->year == 2068) postandshowmessage(1, 26, 2, 1);
}

std::string LunaMission::objectivetext(int id, Planet*) {
    static const char* const kTexts[15] = {
        "Construct 2 hydroponics facilities to provide food",
        "Construct 1 solar array to provide power",
        "Construct a research facility",
        "Wait for the colony to expand, you can use the speed buttons above to speed up time",
        "Construct more solar arrays to provide power",
        "Zoom in on your planet by using the mouse wheel",
        "Open a message by clicking on it",
        nullptr,
        "Drag with right mouse button to find the luna colony",
        "Build a new colony within range of a minerals deposit",
        "Make sure there is a landing area in each of your colonies to allow trade",
        "Research the fuel synthesiser technology by selecting it from your research facility",
        "Construct a fuel synthesiser in one of your colonies and provide the power required",
        "Increase your fuel supply to 5 by building 5 fuel synthesisers",
        "Complete your mission within three years",
    };
    const int n = id - kMissionObjectiveBase;
    if (n < 0 || n >= 15) return std::string();
    // Entry 7 is put together at run time because its text contains an icon tag. Its table slot is
    // nullptr, and making a std::string from that is undefined, so this test has to stay ahead of
    // the return below.
    if (n == 7) return "Delete a message without a <#ff0>" + icontag(15) + "<#> by right clicking on it";
    return kTexts[n];
}

const char* LunaMission::briefing() {
    return "Earth's Moon is the perfect staging post for expansion into space.\n\n"
           "Build a small colony for the United Earth Order to operate from.\n\n"
           "<#FF0>Basic Controls<#>\n"
           "Drag with the Right Mouse Button to Rotate your view.\n"
           "Use the Mouse-Wheel to Zoom in and out (Keys: Z,X)\n\n"
           "<#FF0>In-Game Help<#>\n"
           "More instructions and objectives will appear in the top right as you play.\n";
}
