// A planet's build check, its daily and monthly steps, bombardment and the founding
// preview.
#include <algorithm>
#include <vector>

#include "world/missionrules.h"
#include "world/message.h"
#include "world/messagelog.h"
#include "world/missionhooks.h"
#include "foundation/gamerand.h"
#include "world/building.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/ship.h"

namespace {
int playerfaction() { return missionplayerfaction(); }
bool validfaction(int f) { return f >= 0 && f < FACTION_COUNT; }
// Yields null for -1, for an index past the table and while the table does not exist, so callers
// test the pointer instead of checking the index first.
Faction* getfaction(int f) { return (validfaction(f) && gFactions) ? &gFactions[f] : nullptr; }

// Copies the pointers before the caller loops, so a colony unlinked during its own step cannot cut
// the walk short. The colonies still belong to the planet, and an entry dangles once its colony is
// deleted.
std::vector<Colony*> colonylist(Planet& p) {
    std::vector<Colony*> v;
    for (linkable* l = p.colonies.head; l; l = l->next) v.push_back(static_cast<Colony*>(l));
    return v;
}

void postevent(MessageLog* log, Planet* p, int textid) {
    if (!log) return;
    TransientMessage* m = new TransientMessage();
    m->icon = 6;
    m->advisor = 0;
    m->planet = p;
    m->sector = -1;
    m->textid = textid;
    log->add(m, 1);
}

// Fresh battle places for a raid: the planet's side as defenders, the player's ships as
// attackers, a raid station just under the planet.
void takeformationplaces(Planet& p, Game* game) {
    for (linkable* l = p.ships.head; l; l = l->next) static_cast<Ship*>(l)->placedefender();
    auto attackers = [&](linklist& ships) {
        for (linkable* l = ships.head; l; l = l->next) {
            Ship* s = static_cast<Ship*>(l);
            s->placeinformation();
            if (s->chassis() == CHASSIS_RAIDSTATION) {
                s->x = s->y = 0.0f;
                // These coordinates come after placeinformation so that they are the ones that
                // stand for the station.
                s->z = float(-p.size);
            }
        }
    };
    if (p.orbitfleet) attackers(p.orbitfleet->ships);
    if (game)
        for (linkable* l = game->fleets.head; l; l = l->next) {
            Fleet* f = static_cast<Fleet*>(l);
            // A fleet that has a destination is left out even while its location still names this
            // planet.
            if (f->location == &p && !f->destination) attackers(f->ships);
        }
}

// The explosion of a bombardment hit, at the sector in planet drawing coordinates (the
// sector centre with z negated), relative to the planet centre.
void bombardeffects(Planet& p, int s) {
    if (!p.sectorx || !p.sectory || !p.sectorz) return;
    float at[3];
    p.sectorposition(at, s);
    effecthooks().spawnexplosion(at, 0.02f);
}
}  // namespace

void Planet::initalise() {
    // Made again, the tables' earlier models are released first: a new table drops them.
    shutdown();
    initbuildingtables();
    modelloader().loadbuildingmodels();
}

// The models go back to the loader before the tables holding their pointers are freed. initalise
// calls this even before the first tables exist, hence the null test.
void Planet::shutdown() {
    if (gBuildingModels)
        for (int i = 0; i < kBuildingTypes; ++i) {
            if (gBuildingModels[i]) modelloader().deletemodel(gBuildingModels[i]);
            gBuildingModels[i] = nullptr;
        }
    freebuildingtables();
}

// The order of the tests decides which failure code is reported when several apply: first the
// planet, then the sector, then the claim, then the building type. A headquarters has its own
// branch because it needs unclaimed ground, while other types need a sector already claimed by the
// builder's colony.
int Planet::canbuild(int s, int t, int f) {
    if (s < 0 || s >= sectorcount || !owners || !structures || !sectorcolonies || !resources || t < 0 ||
        t >= kBuildingTypes)
        return BUILDFAIL_FATAL;
    // While the planet is contested only the contester may build, so even the owner is refused.
    if (contester != -1 && f != contester) return BUILDFAIL_ENEMYFLEET;
    if (owners[s] == SECTOR_WATER) return BUILDFAIL_POORGROUND;
    if (t == BUILD_COLONYHQ) {
        if (sectorcolonies[s]) return BUILDFAIL_TOOCLOSE;
        if (resources[s]) return BUILDFAIL_POORGROUND;
        if (structures[s] != STRUCTURE_NONE) return BUILDFAIL_POORGROUND;
        if (neighbours && neighbours[s]) {
            const int32_t* nb = neighbours[s];
            // Entry 0 is the count, so the indices start at 1: {3, 7, 8, 12} tests sectors 7, 8
            // and 12. A preview mark counts as a claim here and in the sector itself, so an old
            // preview must be removed before a new site is tested.
            for (int k = 1; k <= nb[0]; ++k)
                if (sectorcolonies[nb[k]]) return BUILDFAIL_TOOCLOSE;
        }
        return BUILDOK;
    }
    Colony* c = sectorcolonies[s];
    // A preview mark is treated as unclaimed ground, and is turned away before any colony member
    // is read through it.
    if (!c || c == previewplaceholder()) return BUILDFAIL_NOTCLAIMED;
    if (c->factionid() != f) return BUILDFAIL_NOTOWNED;
    if (s == c->homesector) return BUILDFAIL_HUB;
    const int current = structures[s];
    // The reasons tied to the building type are tried before those tied to what stands there. An
    // empty sector that meets none of them goes on to the resource tests, even though canreplace
    // refused.
    if (!canreplace(t, current)) {
        if (t == BUILD_STARPORT) return BUILDFAIL_NEEDSLANDING;
        if (t == BUILD_ORBITALRECEIVER && receiversbuilt >= orbitalbodies) return BUILDFAIL_NOORBITALS;
        if (current == STRUCTURE_ROCK) return BUILDFAIL_POORGROUND;
        if (current != STRUCTURE_NONE) return BUILDFAIL_REPLACE;
    }
    // Resource ground is kept for the buildings that use it: a mine or fuel synthesizer needs the
    // minerals bit, a drilling rig the oil bit, and other types need a sector with no bits set.
    const uint8_t r = resources[s];
    if (t == BUILD_MINE || t == BUILD_FUELSYNTH) {
        if (!(r & RESOURCE_MINERALS)) return BUILDFAIL_MINERALS;
    } else if (t == BUILD_DRILLINGRIG) {
        if (!(r & RESOURCE_OIL)) return BUILDFAIL_OIL;
    } else if (r) {
        return BUILDFAIL_POORGROUND;
    }
    // On an unsurveyed planet the player gets the minerals code even where the resource exists.
    // Other factions are not held to this.
    if (f == playerfaction() && (t == BUILD_MINE || t == BUILD_FUELSYNTH || t == BUILD_DRILLINGRIG) &&
        !surveyed)
        return BUILDFAIL_MINERALS;
    return c->canbuild(t);
}

// Runs the siege first, then the colonies and the orbit fleet, then the vote on who owns the
// planet, and returns whether a battle is on. The vote reads the presence table after the colonies
// have had their day.
bool Planet::dailyupdate(MessageLog* log) {
    if (size > 5.0) return false;
    bool fell = false;
    const int c = contester;
    if (c != -1) {
        if (c != FACTION_PIRATE) invasioncounter += 1;
        const int o = owner;
        // The counter wears down the owner's presence until it drops below the contester's. With
        // 40 against 25, day 15 gives 25, which is not below 25, and day 16 gives 24, so a colony
        // falls. The subtraction is done in 64 bits so it cannot overflow, and nothing falls
        // during a battle.
        if (validfaction(o) && o != c && validfaction(c) && presence &&
            int64_t(presence[o]) - invasioncounter < presence[c] && !combat) {
            for (Colony* col : colonylist(*this)) {
                if (col->factionid() != o) continue;
                col->faction = getfaction(c);
                // The break below limits the loss to one colony a day, the earliest founded of the
                // owner's. With the counter back at zero, the next one has to pass the same test
                // from a fresh count.
                invasioncounter = 0;
                if (c == playerfaction() && !surveyed) {
                    // One index runs over both arrays: with claimedcount 4, i = 5 reads
                    // frontier[1]. Clearing the mines matches canbuild, which lets the player
                    // place none before the survey.
                    for (int i = 0; i < col->claimedcount + col->frontiercount; ++i) {
                        int s =
                            i < col->claimedcount ? col->claimed[i] : col->frontier[i - col->claimedcount];
                        if (structures[s] == BUILD_MINE) structures[s] = STRUCTURE_NONE;
                    }
                }
                break;
            }
            fell = true;
        }
    } else if (invasioncounter > 0) {
        invasioncounter -= 1;
    }

    // Must be zeroed before the colonies and the fleet take their step, because the total is paid
    // out right after it; a leftover value would be paid a second time.
    fueltoday = 0;
    shipyardcapacity = 0;
    if (log)
        for (Colony* col : colonylist(*this)) col->dailyupdate(*log);
    if (orbitfleet) orbitfleet->dailyupdate();
    if (fueltoday > 0) {
        if (Faction* pf = getfaction(playerfaction())) pf->fueltoday += fueltoday;
    }

    const int old = owner;
    int now = old;
    if (presence) {
        const int T = totalpresence, N = landsectorcount;
        // On a well-settled planet a faction needs half of the total presence to take over. With N
        // = 40 and T = 20 that is 10, so presences of 8, 7 and 5 leave the present owner in place.
        if (T >= N / 2) {
            for (int i = 0; i < FACTION_COUNT; ++i)
                if (presence[i] >= T / 2) now = i;
        } else {
            now = -1;
            // On a weakly held planet the largest presence wins, and a tie goes to the lower
            // index. Faction 0 needs 1, but the others must beat best = 1 and so need 2; if nobody
            // manages it, the planet ends up with no owner.
            int best = 1;
            if (presence[0] >= 1) {
                now = 0;
                best = presence[0];
            }
            for (int i = 1; i < FACTION_COUNT; ++i)
                if (presence[i] > best) {
                    now = i;
                    best = presence[i];
                }
            // A contester that wins the vote on a weakly held planet stops contesting it.
            if (now == contester) contester = -1;
        }
    }
    if (now != old) {
        // Both hooks run before owner is written, so the planet still reads as the old owner's
        // while they work.
        if (fell && gMissionHooks) gMissionHooks->oncontrolchange(this, now, old);
        if (now == playerfaction() && gMissionHooks) gMissionHooks->removehostilecolonies(this);
        owner = now;
    }
    return combat != 0;
}

int Planet::spawnraiders(Planet* planet, linklist& list, int strength, int faction) {
    // Without hooks no ships are made and the whole strength comes back as unspent.
    return gMissionHooks ? gMissionHooks->spawnraiders(planet, list, strength, faction) : strength;
}

namespace {
// Spawns the raid's ships; the owner reads as none meanwhile when it is the raid faction.
int spawnraid(Planet& p) {
    const int saved = p.owner;
    if (p.owner == p.raidfaction) p.owner = -1;
    int left = Planet::spawnraiders(&p, p.ships, p.raidstrength, p.raidfaction);
    p.owner = saved;
    // What the ships did not use returns to the raiding faction: a raid of 500 that spends 380
    // gives back 120. The sum is made in 64 bits and then clamped, so a full pool cannot wrap.
    if (Faction* f = getfaction(p.raidfaction)) f->strengthpool = clampto32(int64_t(f->strengthpool) + left);
    return left;
}

// A missing fleet counts as an empty one, so orbitfleet can be passed without a test.
bool hasships(const Fleet* f) { return f && !f->ships.isempty(); }
}  // namespace

void Planet::monthlyupdate(MessageLog* log, Game* game) {
    if (size > 5.0) return;
    if (orbitfleet) orbitfleet->monthlyupkeep();
    for (Colony* col : colonylist(*this)) col->monthlyeconomy();

    // A contested planet counts for its contester this month, not for its owner, and the defence
    // follows that faction's rule.
    if (Faction* F = getfaction(contester != -1 ? contester : owner)) {
        F->planetsthismonth += 1;
        if (F->id == playerfaction()) {
            if (defence > 0) defence -= 1;
        } else {
            const int a = F->average();
            // Outside the player's hands, defence above the average drops to it at once, while
            // defence below it climbs by 1 a month, or by up to 4 when gDifficulty is 1. With an
            // average of 10, a defence of 5 becomes 6 or 9, and 8 stops at 10.
            if (defence > a) defence = a;
            if (defence < a) {
                defence += 1;
                if (gDifficulty == 1)
                    for (int i = 0; i < 3 && defence < a; ++i) defence += 1;
            }
            if (owner == 0) defence = a;
        }
    }

    if (owner != -1 && gMissionHooks) gMissionHooks->planetai(this);

    // Zero means no raid is due; the raid strikes only on the step from 1 to 0, so it happens
    // once.
    if (raidcountdown > 0) {
        raidcountdown -= 1;
        if (raidcountdown == 0) {
            const int player = playerfaction();
            // The planet counts as the player's when the player contests it, or owns it with
            // nobody contesting.
            const bool players = contester == player || (contester == -1 && owner == player);
            if (players) {
                bool defended = hasships(orbitfleet);
                if (game)
                    for (linkable* l = game->fleets.head; l && !defended; l = l->next) {
                        const Fleet* f = static_cast<const Fleet*>(l);
                        defended = f->location == this && !f->destination && hasships(f);
                    }
                // Pirates bring on a battle even over an undefended planet. Other raiders do so
                // only against ships, and otherwise become the contester without a fight.
                if (raidfaction == FACTION_PIRATE || defended) {
                    postevent(log, this, 2);
                    // Has to run before raidstrength is cleared, since it spends that value, and
                    // before takeformationplaces, which gives places to the ships it adds.
                    spawnraid(*this);
                    // An owner raiding its own planet back ends the contest instead of becoming a
                    // contester against itself.
                    contester = owner == raidfaction ? -1 : raidfaction;
                    raidstrength = raidreserve = 0;
                    takeformationplaces(*this, game);
                    combat = 1;
                } else {
                    contester = owner == raidfaction ? -1 : raidfaction;
                    if (Faction* f = getfaction(raidfaction))
                        f->strengthpool = clampto32(int64_t(f->strengthpool) + raidstrength);
                    raidstrength = raidreserve = 0;
                    postevent(log, this, owner == player ? 3 : 4);
                }
            } else if (contester != raidfaction) {
                // With no ships in orbit, a raid station of 250 hull is made to fight the raiders.
                // The new Fleet's pointer is not kept: its constructor is relied on to set
                // orbitfleet, which is used below.
                if (!hasships(orbitfleet)) {
                    // The raid station stands for the planet in the battle; its design is its own.
                    if (!orbitfleet) new Fleet(false, this);
                    Design* d = new Design();
                    d->setchassis(CHASSIS_RAIDSTATION);
                    Ship* s = new Ship(d, 1);
                    s->hull = s->shownhull = 250;
                    s->owner = owner;
                    // At the planet's centre, where a loaded one is put too.
                    s->x = s->y = s->z = 0.0f;
                    orbitfleet->ships.pushback(s);
                }
                raidstrength = spawnraid(*this);
                combat = 1;
                postevent(log, this, owner == player ? 3 : 4);
            }
        }
    }

    shield = std::min(shield + 50, 1500);
}

// Each of the count shots picks a random sector, and a shot at a sector that cannot be hit is
// spent, so count is the upper limit of hits.
void Planet::bombard(int count) {
    if (sectorcount <= 0 || !structures || !sectorcolonies) return;
    for (int i = 0; i < count; ++i) {
        const int s = gamerand() % sectorcount;
        // Only empty ground and the building types 0..29 can be hit; volcanoes, rocks and infected
        // sectors stay as they are.
        if (structures[s] < -1 || structures[s] > 29) continue;
        Colony* c = sectorcolonies[s];
        if (c == previewplaceholder()) c = nullptr;
        // A colony's home sector is spared, and so are all its sectors while it has a shield
        // generator and makes at least the power it needs.
        if (c && (s == c->homesector || (c->shieldgenerator && c->powermade >= c->powerneeded))) continue;
        // Keeps the count in step with the structures, since canbuild holds it against
        // orbitalbodies; the lost receiver frees a place for another.
        if (structures[s] == BUILD_ORBITALRECEIVER && receiversbuilt > 0) receiversbuilt -= 1;
        if (c) {
            int p = c->populationcount;
            // The divisor lies in 90..109, so a hit costs about one percent and one more: 1000
            // people with divisor 100 become 989. The extra 1 lets even a tiny colony die out.
            p = p - p / (90 + gamerand() % 20) - 1;
            c->populationcount = p;
            // The colony must not be touched after this; the lines below use only the sector
            // index.
            if (p <= 0) delete c;
        }
        structures[s] = STRUCTURE_NONE;
        bombardeffects(*this, s);
    }
}

void Planet::addpreviewcolony() {
    Game* g = gGame;
    if (!g || !g->buildpanelopen() || g->buildtype != 0 || g->hoveredsector == -1) return;
    Planet* p = g->currentplanet;
    const int s = g->hoveredsector;
    const int f = playerfaction();
    if (!p || p->canbuild(s, BUILD_COLONYHQ, f) != BUILDOK) return;
    gPreviewColony = previewplaceholder();
    int* claimed = nullptr;
    // The claim starts as a frontier of just the hovered sector and is grown twice. expandclaim
    // gets the arrays and counts to update, and whatever they hold at the end is freed here, so
    // only the marks in sectorcolonies outlast the call.
    int* frontier = new int[1]{s};
    int claimedcount = 0, frontiercount = 1;
    bool minerals = false;
    expandclaim(claimed, claimedcount, frontier, frontiercount, gPreviewColony, *p, f, minerals);
    p->sectorcolonies[s] = gPreviewColony;
    expandclaim(claimed, claimedcount, frontier, frontiercount, gPreviewColony, *p, f, minerals);
    delete[] claimed;
    delete[] frontier;
}

// Sweeps the whole planet because addpreviewcolony keeps no list of the sectors it marked. It
// looks only at the current planet, so it must run before currentplanet changes or the marks stay
// behind.
void Planet::removepreviewcolony() {
    Game* g = gGame;
    Planet* p = g ? g->currentplanet : nullptr;
    if (p && p->sectorcolonies)
        for (int i = 0; i < p->sectorcount; ++i)
            if (p->sectorcolonies[i] == previewplaceholder()) p->sectorcolonies[i] = nullptr;
    gPreviewColony = nullptr;
}
