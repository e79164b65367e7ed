// The Luyten incident's objectives and event script. Stage 0 is the fight for Luyten; the
// hyperdrive jump that objective 10 asks for opens stage 1 at Benard or Wolf, and the jump
// that objective 13 asks for opens the final fight, stage 2, which escalates from there.
#include "campaign/missions.h"
#include "campaign/objectives.h"
#include "foundation/gamerand.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

constexpr int kPlayer = FACTION_ASIAN;
constexpr uint32_t kWarEuropean = 0x40, kWarAmerican = 0x80;

// Held and not yet done. Testing just !objectivedone would also be true for an objective that was
// never set.
bool objectiveopen(int n) { return objectiveheld(objectiveid(n)) && !objectivedone(objectiveid(n)); }

StarSystem* luyten() {
    if (!gGame->systems || gGame->systemcount <= kLuytenSystem) return nullptr;
    return &gGame->systems[kLuytenSystem];
}

// Planets of `system` (the star included) whose owner is `faction`.
int planetsownedby(const StarSystem* system, int faction) {
    int k = 0;
    for (int i = 0; system && i < system->planetcount; ++i) k += system->planets[i].owner == faction ? 1 : 0;
    return k;
}

// Stops raids by zeroing their countdown; the strength already taken from the attacker's pool is
// not given back here. The default of -1 matches every faction.
void cancelraids(StarSystem* system, int faction = -1) {
    for (int i = 0; system && i < system->planetcount; ++i) {
        Planet& p = system->planets[i];
        if (p.raidcountdown > 0 && (faction < 0 || p.raidfaction == faction)) p.raidcountdown = 0;
    }
}

// A planet with no sector table counts as free in every sector. With a table, s must lie between 0
// and sectorcount - 1, which the callers ensure by taking a remainder.
bool sectorfree(const Planet* p, int s) { return !p->sectorcolonies || !p->sectorcolonies[s]; }

}  // namespace

// True when no planet is owned by the Europeans or Americans and no unowned planet has another
// faction's colony at the head of its list. A null system gives false, and daily depends on that
// to use current without a null test of its own.
bool LuytenMission::cleared(const StarSystem* system) {
    if (!system) return false;
    for (int i = 0; i < system->planetcount; ++i) {
        const Planet& p = system->planets[i];
        if (p.owner == FACTION_EUROPEAN || p.owner == FACTION_AMERICAN) return false;
        if (p.owner == -1 && !p.colonies.isempty() &&
            static_cast<const Colony*>(p.colonies.head)->factionid() != kPlayer)
            return false;
    }
    return true;
}

// One random sector and one try: if it is taken, or canbuild answers anything but 0, nothing is
// built in this call. The sectorcount check keeps the remainder from dividing by zero.
void LuytenMission::colonyattempt(Planet* p, int faction) {
    if (!p || p->sectorcount <= 0 || faction < 0 || faction >= FACTION_COUNT) return;
    const int s = gamerand() % p->sectorcount;
    if (sectorfree(p, s) && p->canbuild(s, 0, faction) == 0) colonise(p, &gFactions[faction], s);
}

void LuytenMission::daily() {
    StarSystem* current = gGame->currentsystem;
    if (stage == 0) {
        StarSystem* sys = luyten();
        if (!sys) return;
        if (objectiveopen(9))
            for (linkable* l = gGame->fleets.head; l; l = l->next)
                if (static_cast<Fleet*>(l)->hashyperdrive()) {
                    markobjective(objectiveid(9));
                    break;
                }
        // The star is included in planetcount, so a full conquest is one less than that: with 5
        // entries the player needs 4.
        const int k = planetsownedby(sys, kPlayer);
        // The conquest counts once objective 4 has been set: before that, "not done" holds
        // every day and the conquest would be announced again and again.
        if (k == sys->planetcount - 1 && objectiveopen(4)) {
            markobjective(objectiveid(4));
            if (gGame->year < 2270) {
                addobjective(objectiveid(15));
                markobjective(objectiveid(15));
            }
            addobjective(objectiveid(9));
            addobjective(objectiveid(10));
            postmessage(1, 42, 6, objectiveid(10));
            cancelraids(sys);
        }
        // Holding no planet is a defeat once objective 0 is done; before that the player may still
        // be without a first settlement.
        if (k == 0 && !objectivedone(objectiveid(4)) && objectivedone(objectiveid(0))) {
            markobjective(objectiveid(4), OBJECTIVE_FAILED);
            postandshowmessage(1, 43, 14, 1);
        }
        // Each rival's war ends when its planet count for last month is 0. Its saved strength and
        // its pending raids are cleared with it, so no raid paid for earlier is left counting
        // down.
        const struct { int objective, faction; } wars[] = {{7, FACTION_EUROPEAN}, {8, FACTION_AMERICAN}};
        for (const auto& w : wars) {
            if (!objectiveopen(w.objective) || gFactions[w.faction].planetslastmonth != 0) continue;
            markobjective(objectiveid(w.objective));
            gFactions[w.faction].strengthpool = 0;
            cancelraids(sys, w.faction);
        }
    } else if (stage == 1) {
        if (!objectiveopen(12) || !cleared(current)) return;
        markobjective(objectiveid(12));
        Planet* target =
            current->index == kBenardSystem ? missionplanet(kWolfSystem, 0) : missionplanet(kBenardSystem, 0);
        addobjectivefor(objectiveid(13), target, nullptr);
        postmessageat(1, 210, 6, objectiveid(13), target, -1);
        cancelraids(current);
    } else {
        if (!objectiveopen(14) || !cleared(current)) return;
        markobjective(objectiveid(14));
        postandshowmessage(1, 211, 4, 0);
    }
}

void LuytenMission::monthly() {
    StarSystem* current = gGame->currentsystem;
    if (stage == 0) {
        StarSystem* sys = luyten();
        if (!sys) return;
        for (int i = 1; i < sys->planetcount; ++i) {
            Planet* p = &sys->planets[i];
            // An even draw: 64 of the 128 values pick the Americans. If the rival drawn is beaten
            // or has no presence, the planet goes without a try this month; the other rival is not
            // tried instead.
            const int a = (gamerand() & 127) < 64 ? FACTION_AMERICAN : FACTION_EUROPEAN;
            if (objectivedone(objectiveid(a == FACTION_AMERICAN ? 8 : 7))) continue;
            if (!p->presence || p->presence[a] == 0) continue;
            colonyattempt(p, a);
        }
        const Faction& player = gFactions[kPlayer];
        // Any one of three things opens the fight: the three factions together hold everything but
        // the star, the player holds half, or the player's credit rating is below -60. The half is
        // an integer division, so 5 entries need 2 planets.
        const int held = gFactions[FACTION_EUROPEAN].planetslastmonth +
                         gFactions[FACTION_AMERICAN].planetslastmonth + player.planetslastmonth;
        if ((held == sys->planetcount - 1 || player.planetslastmonth >= sys->planetcount / 2 ||
             player.creditrating < -60.0f) &&
            !objectivedone(objectiveid(0))) {
            // Setting the bit here stops onfleetarrival from adding objective 7 a second time and
            // lets planetai send European raids. The American bit is left for the first fleet
            // arrival.
            gGame->messagelog.missionflags |= kWarEuropean;
            addobjective(objectiveid(7));
            markobjective(objectiveid(0));
            addobjective(objectiveid(4));
            postmessage(1, 49, 14, -1);
            appendmessage(1, 353, 6);
        }
        if (player.fuelupkeep >= 5 && !objectivedone(objectiveid(5))) {
            addobjective(objectiveid(5));
            markobjective(objectiveid(5));
            addobjective(objectiveid(6));
            postmessage(1, 45, 6, -1);
        }
    } else if (stage == 1) {
        if (!current) return;
        const int a = current->index == kWolfSystem ? FACTION_AMERICAN : FACTION_EUROPEAN;
        for (int i = 1; i < current->planetcount && !objectivedone(objectiveid(12)); ++i) {
            Planet* p = &current->planets[i];
            if (p->presence && p->presence[a] > 0) colonyattempt(p, a);
        }
    } else {
        if (!current) return;
        for (int i = 1; i < current->planetcount && !objectivedone(objectiveid(14)); ++i) {
            Planet* p = &current->planets[i];
            if (p->owner != -1 && p->owner != kPlayer && p->contester == -1) colonyattempt(p, p->owner);
        }
    }
}

void LuytenMission::yearly() {
    if (stage >= 2) {
        escalate();
        return;
    }
    if (stage != 0) return;
    StarSystem* sys = luyten();
    if (!sys) return;
    if ((objectivedone(objectiveid(3)) || gGame->year >= 2266) && sys->planetcount > 1) {
        // Adding 1 skips index 0: with a planetcount of 5 the draw runs from 1 to 4. The test
        // above for more than one entry keeps the divisor above zero.
        Planet* p = &sys->planets[1 + gamerand() % (sys->planetcount - 1)];
        if (p->colonies.isempty() && p->sectorcount > 0) {
            const int s = gamerand() % p->sectorcount;
            int colonist = -1;
            if (sectorfree(p, s)) {
                // The choice leans to the rival with fewer planets: Americans when the Europeans
                // hold strictly more, Europeans on a tie. A rival whose objective is done is not
                // used, so colonist may stay at -1.
                if (gFactions[FACTION_EUROPEAN].planetslastmonth >
                        gFactions[FACTION_AMERICAN].planetslastmonth &&
                    !objectivedone(objectiveid(8)))
                    colonist = FACTION_AMERICAN;
                else if (!objectivedone(objectiveid(7)))
                    colonist = FACTION_EUROPEAN;
            }
            // The warning and the defence objective come with an attempt, as the message
            // speaks of the colonists landing on the planet.
            if (colonist >= 0) {
                if (p->canbuild(s, 0, colonist) == 0) colonise(p, &gFactions[colonist], s);
                p->known = 1;
                if (!objectiveheld(objectiveid(5))) {
                    postmessageat(1, 48, 14, -1, p, -1);
                    addobjective(objectiveid(5));
                }
            }
        }
    }
    if (objectiveopen(4)) {
        // Warnings come 5 years and 1 year ahead, so in 2270 and 2274 for a deadline of 2275.
        // objectivetext writes out the same deadlines by hand and must be kept in step.
        const int deadline = gDifficulty == 1 ? 2275 : 2285;
        if (gGame->year == deadline - 5) postmessage(1, 350, 6, -1);
        if (gGame->year == deadline - 1) postmessage(1, 351, 12, -1);
        if (gGame->year == deadline) {
            markobjective(objectiveid(4), OBJECTIVE_FAILED);
            postandshowmessage(1, 352, 14, 1);
        }
    }
}

// The first fleet arrival in stage 0 brings both wars. Each part has its own guard, since monthly
// may already have closed objective 0 and set the European bit; then just the American part is
// left to do.
void LuytenMission::onfleetarrival(int, Planet*) {
    if (stage != 0) return;
    uint32_t& flags = gGame->messagelog.missionflags;
    if (!objectivedone(objectiveid(0))) {
        markobjective(objectiveid(0));
        addobjective(objectiveid(4));
        appendmessage(1, 353, 6);
    }
    if (!(flags & kWarEuropean)) {
        addobjective(objectiveid(7));
        flags |= kWarEuropean;
    }
    if (!(flags & kWarAmerican)) {
        addobjective(objectiveid(8));
        flags |= kWarAmerican;
        appendmessage(1, 50, 13);
    }
}

void LuytenMission::oncolonydaily(Colony* c) {
    if (stage != 0 || !c || !c->planet) return;
    const ObjectiveList* list = ObjectiveList::get();
    if (c->shipyards > 0 && c->faction && c->faction->fuelyesterday >= 5 && list &&
        list->hasfor(objectiveid(3), c->planet))
        markobjective(objectiveid(3));
    if (!objectivedone(objectiveid(1))) {
        appendmessage(1, 44, 6);
        markobjective(objectiveid(1));
        addobjectivefor(objectiveid(2), c->planet, nullptr);
        addobjectivefor(objectiveid(3), c->planet, nullptr);
        for (int i = 1; i <= 3; ++i)  // Gale, Hippensa, Bosiba
            if (Planet* p = missionplanet(kLuytenSystem, i))
                if (p->index != c->planet->index) p->known = 0;
    }
}

void LuytenMission::oncolonytier(Planet* planet, int, int tier) {
    if (stage != 0 || tier != 3) return;
    const ObjectiveList* list = ObjectiveList::get();
    if (list && list->hasfor(objectiveid(2), planet)) markobjective(objectiveid(2));
}

void LuytenMission::oncontrolchange(Planet* p, int newfaction, int) {
    if (newfaction != kPlayer || !p) return;
    if (stage == 0) {
        if (!objectivedone(objectiveid(6))) {
            markobjective(objectiveid(6));
            appendmessage(1, 51, 12, p);
        }
        // Only one colony survives a capture.
        while (p->colonies.count() > 1) {
            // Colonies go from the tail, so the head is the survivor. The selection is cleared
            // before the delete so that it cannot point at a freed colony, and the loop relies on
            // the delete taking the colony off the list.
            Colony* last = static_cast<Colony*>(p->colonies.tail);
            if (gGame->selectedcolony == last) gGame->selectedcolony = nullptr;
            delete last;
        }
    } else if (stage == 1) {
        markobjective(objectiveid(11));
    } else {
        escalate();
    }
}

// Moves the script from stage to stage. The branches exclude each other, so one jump advances one
// stage: the first to Benard or Wolf closes 10 and opens 11 and 12, a later one closes 13 and
// opens 14. Any other jump returns before the current system is touched.
void LuytenMission::onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem* to) {
    Mission::onhyperspacetravel(fleet, from, to);
    if (!to || (to->index != kBenardSystem && to->index != kWolfSystem)) return;
    if (stage == 0 && objectiveopen(10)) {
        markobjective(objectiveid(10));
        stage = 1;
        addobjective(objectiveid(11));
        addobjective(objectiveid(12));
    } else if (stage == 1 && objectiveopen(13)) {
        markobjective(objectiveid(13));
        stage = 2;
        addobjective(objectiveid(14));
    } else {
        return;
    }
    // The script watches the system the fleet went to.
    gGame->currentsystem = to;
    if (to->planets && to->planetcount > 0) gGame->currentplanet = &to->planets[0];
}

// Called each year in the final fight and for each planet the player takes during it, so captures
// speed it up: from stage 2, two captures and one new year reach 5. Stages 3, 4 and 6 pass without
// effect, and from 7 on each step sets up a UEO raid if a target is found.
void LuytenMission::escalate() {
    stage += 1;
    if (stage == 5) postmessage(1, 212, 6, -1);
    if (stage >= 7 && gGame->currentsystem) {
        StarSystem* s = gGame->currentsystem;
        // Searches from the last planet down to index 1. The first one that has colonies and is
        // neither owned nor contested by the player takes the raid, and the break keeps it to one
        // planet per step.
        for (int i = s->planetcount - 1; i >= 1; --i) {
            Planet& p = s->planets[i];
            if (p.colonies.isempty() || p.owner == kPlayer || p.contester == kPlayer) continue;
            p.raidcountdown = 1;
            p.raidfaction = FACTION_UEO;
            p.raidstrength = 80;
            p.monthlyupdate(&gGame->messagelog, gGame);
            break;
        }
    }
    if (stage == 7) postmessage(1, 213, 4, -1);
}

std::string LuytenMission::objectivetext(int id, Planet* target) {
    const int n = id - kMissionObjectiveBase;
    // Objectives 2, 3 and 13 put this name in their text; with no target it is empty and the
    // sentence is still built.
    const std::string planetname = target ? target->name : std::string();
    switch (n) {
        case 0: return "Explore the Luyten System.";
        case 1: return "Choose a destination for your colony ship.";
        case 2: return "Expand a colony on " + planetname + " to tier 3.";
        case 3: return "Construct a shipyard and provide 5 fuel on " + planetname + ".";
        case 4:
            return gDifficulty == 1 ? "Show your superiority and conquer the system before 2275!"
                                    : "Show your superiority and conquer the system before 2285!";
        case 5: return "Construct a fleet to defend yourself.";
        case 6: return "Capture an enemy planet!";
        case 7: return "Destroy all ENE colonies in the system.";
        case 8: return "Destroy all US colonies in the system!";
        case 9: return "Build a hyperspace capable fleet";
        case 10: return "Attack Wolf or Benard";
        case 11: return "Capture a stronghold in the system";
        case 12: return "Capture the whole system";
        case 13: return "Hyperspace to " + planetname + ".";
        case 14: return "Defeat your enemies!";
        case 15: return "Conquer Luyten before 2270!";
        default: return std::string();
    }
}
