// Campaign entry 2: the race with the ENE for Venus, then a shipyard, the asteroid belt,
// its pirates and the three pirate bases on Pullas, Vesta and Hygiea.
#include "campaign/missions.h"

#include "campaign/mission_raiders.h"
#include "campaign/objectives.h"
#include "foundation/gamerand.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "world/worldsetup.h"

namespace {

// Positions within system 0. Index 6 and the three bases at 7 to 9 together form the range that
// inbelt accepts.
constexpr int kVenus = 2, kTerra = 3, kLuna = 4, kMars = 5, kCeres = 6;
constexpr int kPirateBases[3] = {7, 8, 9};  // Pullas, Vesta, Hygiea

// Bits in the message log's missionflags word. The two flash bits stop yearly from sending the
// same news twice.
constexpr uint32_t kContact = 0x1, kFlash355 = 0x2, kFlash354 = 0x4;

// Accepts indices 6 to 9 of the first system, and answers false for a null planet.
bool inbelt(const Planet* p) {
    return p && p->system == &gGame->systems[0] && p->index >= kCeres && p->index <= 9;
}

// Pullas, Vesta and Hygiea that are not pirate-held.
int freebases() {
    // The result runs from 0 to 3. A base without an owner counts as free, while a missing planet
    // does not.
    int n = 0;
    for (int i : kPirateBases) {
        Planet* p = missionplanet(0, i);
        if (p && p->owner != FACTION_PIRATE) ++n;
    }
    return n;
}

// Adds up the faction's colonies on this planet alone. The planet must not be null, and the casts
// rely on its list holding nothing but Colony objects.
int populationof(const Planet* p, int faction) {
    int total = 0;
    for (const linkable* l = p->colonies.head; l; l = l->next) {
        const Colony* c = static_cast<const Colony*>(l);
        if (c->factionid() == faction) total += c->populationcount;
    }
    return total;
}

int coloniesof(const Planet* p, int faction) {
    int n = 0;
    for (const linkable* l = p->colonies.head; l; l = l->next)
        if (static_cast<const Colony*>(l)->factionid() == faction) ++n;
    return n;
}

int trade(int faction) { return gFactions[faction].ledger->get(LEDGER_TRADE); }

}  // namespace

void VenusMission::setup(bool fresh) {
    resetuniverse();
    gGame->year = 2075;
    Planet* venus = missionplanet(0, kVenus);
    Planet* terra = missionplanet(0, kTerra);
    Planet* luna = missionplanet(0, kLuna);
    Planet* mars = missionplanet(0, kMars);
    // Index 9 is the highest position the mission uses, and it is tested here along with the four
    // inner planets. If one is missing, setup ends before money, goals and unlocks.
    if (!venus || !terra || !luna || !mars || !missionplanet(0, 9)) return;
    terra->known = luna->known = mars->known = venus->known = 1;
    gFactions[playerfaction()].post(250000, LEDGER_MISC);
    if (fresh) {
        // Luna and Mars each get their colony before their year is simulated, so that the year
        // runs with the colony in place.
        new Colony(luna, &gFactions[FACTION_UEO], 20);
        simulateplanetyear(luna);
        new Colony(mars, &gFactions[FACTION_UEO], 20);
        simulateplanetyear(mars);
        simulateplanetyear(terra);
        postmessageat(1, 33, 1, objectiveid(2), venus, -1, true);
        addobjective(objectiveid(0));
    }
    gGame->currentsystem = &gGame->systems[0];
    gGame->currentplanet = venus;
    gGame->zoom = 750.0;
    gGame->viewlevel = VIEW_INNER_SYSTEM;
    const int buildings[] = {BUILD_HYDROPONICS, BUILD_SOLAR,    BUILD_RESEARCH, BUILD_COLONYHQ,
                             BUILD_LANDINGAREA, BUILD_STARPORT, BUILD_QUARTERS, -1};
    const int granted[] = {0, 1, 7, -1};
    unlockbuildings(buildings);
    granttechs(granted);
    // Topic 10 becomes available with the first powered shipyard, and daily counts it as 10 extra
    // range towards goal 8.
    Research::get()->costs[10] = 50000;  // Long range thrust drives
    gGame->selectbuildtype(BUILD_COLONYHQ);
}

// Ships open up when goal 11 is added, which ontechresearched does once topic 20 is finished.
bool VenusMission::shipsavailable() { return objectiveheld(objectiveid(11)); }

// Only a first colony on Venus gets a ship from Luna. Other targets, or a player who already has a
// colony, get null.
Planet* VenusMission::colonyshipsource(int planetindex) {
    return planetindex == kVenus && playercolonycount() == 0 ? missionplanet(0, kLuna) : nullptr;
}

// A contester takes precedence over the owner, and -1 means nobody. Pirates defend Ceres with 6
// and other planets with 4 plus the bases already freed, so the last base left after two are freed
// defends with 6 instead of 4.
int VenusMission::planetdefence(Planet* p) {
    if (!p) return 0;
    const int side = p->contester != -1 ? p->contester : p->owner;
    if (side == -1) return 0;
    if (side != FACTION_PIRATE) return Mission::planetdefence(p);
    if (p == missionplanet(0, kCeres)) return 6;
    return 4 + freebases();
}

// Appends the pirate force to ships and returns 0 on every path. The force depends on the planet
// and on the bases freed, not on the unnamed number argument. Ceres gets one corvette and four
// fighter entries; elsewhere there are 4 to 7 fighter entries and no corvette.
int VenusMission::spawnraiders(Planet* p, linklist& ships, int, int faction) {
    if (faction != FACTION_PIRATE || !p) return 0;
    int n;
    if (p == missionplanet(0, kCeres)) {
        RaiderShip corvette;
        corvette.chassis = CHASSIS_CORVETTE;
        corvette.weapons[0] = {2, 0};  // Missile Pack
        corvette.weapons[1] = {2, 1};
        // The counts must match the slots filled by hand, because makeraidership reads just that
        // many entries.
        corvette.weaponcount = 2;
        corvette.modules[0] = {2, 0};  // Fighter bay
        corvette.modules[1] = {2, 1};
        corvette.modulecount = 2;
        corvette.value = 1;
        ships.pushback(makeraidership(corvette, FACTION_PIRATE, nullptr));
        n = 4;
    } else {
        n = 4 + freebases();
    }
    RaiderShip fighter;
    fighter.chassis = CHASSIS_FIGHTER;
    fighter.weapons[0] = {1, 0};  // Missile
    fighter.weapons[1] = {1, 1};
    fighter.weaponcount = 2;
    fighter.value = 1;
    for (int i = 0; i < n; ++i) {
        Ship* s = makeraidership(fighter, FACTION_PIRATE, nullptr);
        s->crafts = 3;
        ships.pushback(s);
    }
    const int player = playerfaction();
    // A planet the player holds uncontested, with no ships in orbit, also receives a pirate raid
    // station. It goes into the planet's orbit fleet and not into the ships list.
    if (p->owner == player && p->contester == -1 && (!p->orbitfleet || p->orbitfleet->ships.isempty())) {
        // The Fleet constructor is relied on to attach itself to the planet, as p->orbitfleet is
        // used directly afterwards.
        if (!p->orbitfleet) new Fleet(false, p);
        RaiderShip station;
        station.chassis = CHASSIS_RAIDSTATION;
        station.value = 1;
        Ship* s = makeraidership(station, FACTION_PIRATE, nullptr);
        // Both hull values are set together so that the displayed one starts out equal to the real
        // one.
        s->hull = s->shownhull = 250;
        p->orbitfleet->ships.pushback(s);
    }
    return 0;
}

// Gives a planet to the pirates with a ready-built colony. daily calls it for each of the three
// bases when goal 14 is completed.
void createpirateoutpost(Planet* p) {
    // Besides a null planet, this keeps a sector count of zero away from the modulo below.
    if (!p || p->sectorcount <= 0) return;
    p->known = 1;
    p->owner = FACTION_PIRATE;
    Colony* c = new Colony(p, &gFactions[FACTION_PIRATE], gamerand() % p->sectorcount);
    c->shipdaysleft = 0;
    for (int type : {6, 6, 9, 19, 20, 6, 6, 9, 9, 9, 9}) c->autobuild(type);
    c->populationcount = 1000;
    // The presence table may be absent. Where it exists, its pirate entry is set to the same 1000
    // as the colony's population.
    if (p->presence) p->presence[FACTION_PIRATE] = 1000;
}

void VenusMission::oncolonyestablished(Planet*) {
    // Later colonies stop here, so the first step of the mission is taken once.
    if (objectivedone(objectiveid(0))) return;
    markobjective(objectiveid(0));
    addobjective(objectiveid(1));
}

void VenusMission::oncolonydaily(Colony* c) {
    if (!c || !inbelt(c->planet) || objectivedone(objectiveid(6))) return;
    // The goal is added and completed in one go, which lets it count even if it was not listed
    // before.
    addobjective(objectiveid(6));
    markobjective(objectiveid(6));
}

void VenusMission::ontechresearched(int topic) {
    if (topic != 20) return;  // Corvette Chassis
    // Adding goal 11 also makes shipsavailable return true.
    addobjective(objectiveid(11));
    markobjective(objectiveid(10));
    postmessage(1, 67, 1, objectiveid(11));
}

// Moves the mission on as a colony grows: a powered starport, then food imports, a powered
// shipyard, and finally tier 2 in the belt. The checks are independent, so one update can pass
// several of them.
void VenusMission::oncolonyupdate(Colony* c) {
    if (!c) return;
    const bool powered = c->powermade >= c->powerneeded;
    if (c->starportholder && powered) {
        addobjective(objectiveid(2));
        markobjective(objectiveid(1));
        unlockbuildingtype(BUILD_MINE);
        unlockbuildingtype(BUILD_INDUSTRIAL);
    }
    // Goal 8 is added inside the block, so the test for holding it makes the shipyard step happen
    // once, for the first powered shipyard.
    if (c->shipyards >= 1 && powered && !objectiveheld(objectiveid(8))) {
        addobjective(objectiveid(8));
        addobjective(objectiveid(9));
        markobjective(objectiveid(7));
        unlockbuildingtype(BUILD_FUELSYNTH);
        if (Planet* ceres = missionplanet(0, kCeres)) ceres->known = 1;
        Research::get()->makeavailable(10);
        postmessageat(1, 61, 1, objectiveid(8), c->planet, -1);
    }
    // The progress call stands last, so it is reached only for a player's colony with a starport
    // while goal 2 is unfinished. Other factions' imports do not touch the counter.
    if (c->factionid() == playerfaction() && !objectivedone(objectiveid(2)) && c->starportholder &&
        progresscount(c->foodimports, 10, objectiveid(2))) {
        addobjective(objectiveid(3));
        addobjective(objectiveid(5));
        markobjective(objectiveid(2));
        postmessageat(1, 62, 1, objectiveid(5), c->planet, c->homesector);
        gGame->messagelog.missionflags |= kContact;
        postmessageat(1, 52, 8, -1, c->planet, c->homesector);
    }
    if (c->tier == 2 && !objectivedone(objectiveid(9)) && inbelt(c->planet)) {
        markobjective(objectiveid(9));
        Planet* p = c->planet;
        // Sets up a pirate raid on the new belt colony with the shortest countdown above zero. The
        // size of the force comes from spawnraiders, so the strength of 1 does not scale it.
        p->raidreserve = 0;
        p->raidcountdown = 1;
        p->raidfaction = FACTION_PIRATE;
        p->raidstrength = 1;
    }
}

// Checks the goals that depend on the state of the whole map. Goal 15 is tested before the block
// that opens it, so the bases are first counted on the following day, when the pirate outposts
// already stand.
void VenusMission::daily() {
    const int player = playerfaction();
    Faction& f = gFactions[player];
    Planet* ceres = missionplanet(0, kCeres);
    Planet* venus = missionplanet(0, kVenus);
    if (!ceres || !venus) return;
    const auto open = [](int n) { return objectiveheld(objectiveid(n)) && !objectivedone(objectiveid(n)); };

    if (open(15)) {
        const int free = freebases();
        progresscount(free, 3, objectiveid(15));
        if (free == 3) {
            markobjective(objectiveid(15));
            postandshowmessage(1, 34, 1, 0);
            // The start is 2075, so 2104 is the last year that earns the thirty-year goal. It is
            // added and marked together, so it appears only when earned.
            if (gGame->year < 2105) {
                addobjective(objectiveid(17));
                markobjective(objectiveid(17));
            }
        }
    }
    // The first pirate claim on Ceres opens the corvette research and the goal to win the planet
    // back. Holding goal 10 afterwards keeps this from repeating. Ceres is passed as the target so
    // that objectivetext can append its name.
    if (ceres->contester == FACTION_PIRATE && !objectiveheld(objectiveid(10))) {
        Research::get()->makeavailable(20);
        addobjective(objectiveid(10));
        addobjectivefor(objectiveid(14), ceres, nullptr);
        postmessageat(1, 63, 1, objectiveid(10), ceres, -1);
    }
    if (open(12) && progresscount(f.fueltoday, 10, objectiveid(12))) markobjective(objectiveid(12));
    if (open(13) && progresscount(f.fuelupkeep, 10, objectiveid(13))) markobjective(objectiveid(13));
    // Both conditions are needed: the pirates must have lost their claim and the fighting must be
    // over. Only then are the three outposts created and goal 15 opened.
    if (open(14) && ceres->contester != FACTION_PIRATE && !ceres->combat) {
        addobjective(objectiveid(15));
        markobjective(objectiveid(14));
        postmessage(1, 64, 1, objectiveid(15));
        for (int i : kPirateBases) createpirateoutpost(missionplanet(0, i));
    }
    if (open(11) && gGame->designs) {
        for (int d = 0; d < DESIGN_COUNT; ++d) {
            const Design& design = gGame->designs[d];
            // Only valid corvette designs count, and one of their first four weapon slots must
            // hold weapon 2.
            if (design.chassis != CHASSIS_CORVETTE || !design.valid) continue;
            bool missiles = false;
            for (int slot = 0; slot < 4; ++slot) missiles |= design.weapons[slot] == 2;
            if (!missiles) continue;
            addobjective(objectiveid(12));
            addobjective(objectiveid(13));
            markobjective(objectiveid(11));
            postmessage(1, 65, 1, objectiveid(14));
        }
    }
    if (open(5)) {
        const int own = populationof(venus, player);
        const int rival = populationof(venus, FACTION_EUROPEAN);
        // The player's result is tested first, and the rival's total can fail the goal only if
        // that test does not pass. Population is in thousands, so 10000 is the 10 million of the
        // goal's text.
        if (progressrace(own, rival, 10000, objectiveid(5))) {
            markobjective(objectiveid(5));
        } else if (rival >= 10000) {
            markobjective(objectiveid(5), OBJECTIVE_FAILED);
            postandshowmessage(1, 57, 8, 1);
        }
    }
    if (open(8) && venus->owner == player) {
        // Topic 10 is worth 10 range, so with it a fuel figure of 7 on Venus reaches the required
        // 17; without it the full 17 must come from fuel.
        const int range = venus->fueltoday + (Research::get()->isresearched(10) ? 10 : 0);
        if (progresscount(range, 17, objectiveid(8))) markobjective(objectiveid(8));
    }
}

// Settles the trade race, then the step that follows Venus, and last lets the rival expand there.
void VenusMission::monthly() {
    const int player = playerfaction();
    const int own = trade(player);
    const int rival = trade(FACTION_EUROPEAN);
    if (progresscount(own, 500, objectiveid(3)) && !objectivedone(objectiveid(3))) {
        markobjective(objectiveid(3));
        addobjective(objectiveid(4));
    }
    if (progressrace(own, rival, 1000, objectiveid(4)) && !objectivedone(objectiveid(4))) {
        markobjective(objectiveid(4));
        postmessage(1, 59, 1, -1);
        gFactions[player].post(100000, LEDGER_MISC);
    }
    // The player's win is handled above, so if both sides pass 1000 in one month the goal is
    // already done and this is skipped. Goal 4 is added first because the rival may win before the
    // player has opened it.
    if (rival >= 1000 && !objectivedone(objectiveid(4))) {
        addobjective(objectiveid(4));
        markobjective(objectiveid(3), OBJECTIVE_FAILED);
        markobjective(objectiveid(4), OBJECTIVE_FAILED);
        postmessage(1, 58, 8, -1);
    }
    if (objectivedone(objectiveid(4)) && objectivedone(objectiveid(5)) && !objectiveheld(objectiveid(7))) {
        // The year 2085 still counts here, ten years after the start in 2075.
        if (gGame->year <= 2085) {
            addobjective(objectiveid(16));
            markobjective(objectiveid(16));
        }
        addobjective(objectiveid(7));
        unlockbuildingtype(BUILD_SHIPYARD);
        postmessage(1, 60, 1, objectiveid(7));
    }
    Planet* venus = missionplanet(0, kVenus);
    if (!venus || venus->sectorcount <= 0) return;
    // The rival starts to spread only after the player has a powered starport, and stops once
    // either the trade or the population goal is done.
    if (objectivedone(objectiveid(4)) || objectivedone(objectiveid(5)) || !objectivedone(objectiveid(1)))
        return;
    const int c1 = coloniesof(venus, FACTION_COLONIAL);
    const int c2 = coloniesof(venus, FACTION_EUROPEAN);
    // The rival expands while it has fewer colonies than the player's side, and at difficulty 1
    // until it has twice as many. Against 3 colonies it adds one while holding up to 2, or up to 5
    // at difficulty 1. Against none it does not expand.
    if (!(c2 < c1 || (gDifficulty == 1 && c1 <= c2 && c2 < 2 * c1))) return;
    // One random sector is tried a month. If it is occupied or canbuild gives anything but 0, the
    // rival waits until next month. A planet without a sector table counts as unoccupied.
    const int s = gamerand() % venus->sectorcount;
    if ((!venus->sectorcolonies || !venus->sectorcolonies[s]) &&
        venus->canbuild(s, BUILD_COLONYHQ, FACTION_EUROPEAN) == 0)
        colonise(venus, &gFactions[FACTION_EUROPEAN], s);
}

void VenusMission::yearly() {
    if (gGame->year == 2105) postmessage(1, 66, 2, -1);
    if (gGame->year == 2110) postandshowmessage(1, 30, 2, 1);
    uint32_t& flags = gGame->messagelog.missionflags;
    const int own = trade(playerfaction());
    if (!(flags & kFlash354)) {
        if (own > 250 || objectivedone(objectiveid(3))) {
            flags |= kFlash354;
            appendmessage(1, 354, 1);
        }
        // Flash 355 has to wait for a later year than 354. With a trade income of 800 in the first
        // year only 354 is sent, and 355 follows the year after if its condition still holds.
        return;
    }
    if (!(flags & kFlash355) && (own > 750 || objectivedone(objectiveid(5)))) {
        flags |= kFlash355;
        appendmessage(1, 355, 1);
    }
}

std::string VenusMission::objectivetext(int id, Planet* target) {
    // Texts are found by id minus kMissionObjectiveBase, so their order must follow the goal
    // numbers, and the size of 18 is repeated in the range check below.
    static const char* const kTexts[18] = {
        "Launch a colony ship to Venus",
        "Establish a colony with a starport",
        "Trade at least 10 food to your primary colony.",
        "Gain a monthly income of $500 from goods trade",
        "Gain a monthly income of $1000 from goods trade before the ENE",
        "Gain a population of 10 million people before the ENE",
        "Colonise an asteroid within the asteroid belt",
        "Build a shipyard to construct colony ships",
        "Get the starship range required to reach the asteroid belt",
        "Build a Tier 2 colony within the asteroid belt",
        "Research the military corvette chassis",
        "Design a ship with weapon systems",
        "Amass 10 units of fuel for your military",
        "Construct a fleet of 5 corvettes",
        "Reclaim your colony on ",
        "Destroy all the pirate colonies",
        "Claim Venus for your own within 10 years",
        "Complete the mission within 30 years",
    };
    const int n = id - kMissionObjectiveBase;
    if (n < 0 || n >= 18) return std::string();
    // Text 14 ends in a space and is completed with the target's name. Without a target it stays
    // as it is.
    if (n == 14) return std::string(kTexts[n]) + (target ? target->name : std::string());
    return kTexts[n];
}

const char* VenusMission::briefing() {
    return "Multiple corporations are now fighting for the right to send colonisation ships out from "
           "Earth.\n\nShow the UEO who they should rely on by gaining majority mining rights on Venus. "
           "If you must fight for your claim, so be it.";
}
