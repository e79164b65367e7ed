// Campaign entry 10, the Luyten incident: the Asian faction with three fleets against the
// ENE and the Americans in Luyten, then at Benard or Wolf, then in a final fight. This file
// holds the set-up, the rules, the computer factions' growth, the counter-attacks and the
// raid fleets; mission_luyten_script.cpp the objectives and the event script.
#include <cmath>
#include <initializer_list>
#include <ostream>

#include "campaign/mission_raiders.h"
#include "campaign/missions.h"
#include "campaign/objectives.h"
#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/message.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "world/worldsetup.h"

namespace {

constexpr int kPlayer = FACTION_ASIAN;

// Builds a ship design from plain lists. The running count serves as both array index and slot
// number, so weapons {22, 22, 3} become {22, 0}, {22, 1}, {3, 2}. The caller keeps the lists
// within the arrays of RaiderShip.
RaiderShip raider(int chassis, std::initializer_list<int> weapons, std::initializer_list<int> modules,
                  int value, float headingoffset = 0.0f) {
    RaiderShip r;
    r.chassis = chassis;
    for (int w : weapons) {
        r.weapons[r.weaponcount] = {w, r.weaponcount};
        ++r.weaponcount;
    }
    for (int m : modules) {
        r.modules[r.modulecount] = {m, r.modulecount};
        ++r.modulecount;
    }
    r.value = value;
    r.headingoffset = headingoffset;
    return r;
}

int colonycount(const Planet* p) { return static_cast<int>(p->colonies.count()); }

bool objectiveopen(int n) { return objectiveheld(objectiveid(n)) && !objectivedone(objectiveid(n)); }

}  // namespace

void LuytenMission::setup(bool fresh) {
    // The table entry outlives a play: a new start begins at stage 0, and a loaded game
    // reads its own words back afterwards.
    stage = 0;
    state = 0;
    allocatesystems();
    if (!gGame->systems || gGame->systemcount <= kLuytenSystem) return;
    struct Named {
        int index;
        void (*create)(StarSystem&);
    };
    for (const Named& n : {Named{kBenardSystem, createbenardsystem}, Named{kWolfSystem, createwolfsystem},
                           Named{kLuytenSystem, createluytensystem}}) {
        StarSystem& s = gGame->systems[n.index];
        s.setindex(n.index);
        n.create(s);
        s.fixup();
    }
    fillemptysystems();
    Planet* hippensa = missionplanet(kLuytenSystem, 2);
    Planet* bosiba = missionplanet(kLuytenSystem, 3);
    if (!hippensa || !bosiba) return;
    hippensa->known = bosiba->known = 1;
    gGame->currentsystem = &gGame->systems[kLuytenSystem];
    gGame->currentplanet = hippensa;
    gGame->year = 2260;
    gGame->zoom = 750.0;
    gGame->viewlevel = VIEW_INNER_SYSTEM;
    const int buildings[] = {3, 6, 9, 11, 0, 21, 15, 23, 18, 19, 20, -1};
    const int available[] = {2, 6, 9, 10, 22, -1};
    const int granted[] = {0, 1, 20, 21, 28, 18, 31, 25, 19, 21, 29, 30, 32, -1};
    unlockbuildings(buildings);
    unlocktechs(available);
    granttechs(granted);
    Research* r = Research::get();
    r->costs[10] = r->costs[6] = r->costs[9] = 25000;
    gFactions[kPlayer].post(100000, LEDGER_MISC);
    addobjective(objectiveid(0));
    addobjective(objectiveid(1));
    // This return also ends a recursion: the load below restarts the mission through setup with
    // fresh false, and that inner call must not open the file again.
    if (!fresh) return;
    TextReader in("LuytenDemo.dat", 1);
    if (in.fail()) return;
    std::string savename;
    in >> savename;
    // The loader restarts this mission with fresh false and reads the prepared world over it;
    // a bad file leaves the state built above.
    gGame->load(in);
    in.close();
}

Planet* LuytenMission::colonyshipsource(int) {
    if (playercolonycount() != 0 || !gGame->currentsystem) return nullptr;
    StarSystem* s = gGame->currentsystem;
    return s->planets && s->planetcount > 0 ? &s->planets[0] : nullptr;
}

// While objective 10 is open both Benard and Wolf can be reached. Under objective 13 the current
// system is ruled out, so from Wolf just Benard is left. With neither goal open no system
// qualifies.
bool LuytenMission::hyperdrivereachable(StarSystem* s) {
    if (!s || (s->index != kBenardSystem && s->index != kWolfSystem)) return false;
    if (objectiveopen(10)) return true;
    return objectiveopen(13) && s != gGame->currentsystem;
}

int LuytenMission::planetdefence(Planet* p) {
    if (!p) return 0;
    int d = Mission::planetdefence(p);
    if (p->owner != kPlayer) d += colonycount(p);
    return d;
}

// Two rescues from debt at most, counted in gGame->missionstage, which is separate from this
// class's stage. Any negative balance brings the first 100000. The second, 250000, also needs a
// credit rating below -25; at step 2 debt is left alone.
void LuytenMission::checkdebt(Faction* f) {
    if (stage != 0 || !f || f->cash() >= 0) return;
    int& step = gGame->missionstage;
    if (step == 0) {
        step = 1;
        f->post(100000, LEDGER_MISC);
        postmessage(1, 46, 6, -1);
    } else if (step == 1 && f->creditrating < -25.0f) {
        step = 2;
        f->post(250000, LEDGER_MISC);
        postmessage(1, 47, 12, -1);
    }
}

// Sets what a computer faction may spend on raids: strengthpool is the savings, raidsize the price
// of one raid, and planetai takes the second from the first. Both scale with the planets held last
// month, so a faction with none saves nothing.
void LuytenMission::aimonthly(Faction* f) {
    if (!f) return;
    const Faction& player = gFactions[kPlayer];
    const int n = f->planetslastmonth;
    int& pool = f->strengthpool;
    // Each rule is one step a month.
    if (stage == 0) {
        // With 3 planets either rival saves up to 30. The Europeans go on to 60, but past 30 just
        // while their pool is below the player's fuel for the day.
        if (pool < 10 * n || (f->id == FACTION_EUROPEAN && pool < 20 * n && pool < player.fueltoday))
            pool += 1;
        f->raidsize = 5 * n;
    } else if (stage == 1) {
        if (pool < 5 * n) pool += 1;
        f->raidsize = 2 * n;
    } else {
        if (pool < 10 * n) pool += player.planetslastmonth > n ? n : 1;
        f->raidsize = 5 * n;
    }
    // Early raids are held down by the calendar and by the player's fuel: in 2263 with a fuel
    // figure of 4 the cap is 7, so a raid size of 15 is cut to 7.
    const int cap = (gGame->year - 2260) + player.fueltoday;
    if (f->raidsize > cap) f->raidsize = cap;
}

// After the general planet logic, this may schedule one raid on a player's planet that nobody
// contests. Who may attack depends on the stage; in stage 0 the war flag set by the script must be
// up and the matching objective not yet done.
void LuytenMission::planetai(Planet* p) {
    Mission::planetai(p);
    if (!p || p->owner != kPlayer || p->contester != -1) return;
    struct Attacker {
        int faction, threshold;
    };
    Attacker tries[2];
    int count = 0;
    const uint32_t flags = gGame->messagelog.missionflags;
    if (stage == 0) {
        if ((flags & 0x80) && !objectivedone(objectiveid(8))) tries[count++] = {FACTION_AMERICAN, 8};
        if ((flags & 0x40) && !objectivedone(objectiveid(7))) tries[count++] = {FACTION_EUROPEAN, 8};
    } else if (stage == 1) {
        if (!objectivedone(objectiveid(12))) {
            const bool benard = gGame->currentsystem && gGame->currentsystem->index == kBenardSystem;
            tries[count++] = {benard ? FACTION_EUROPEAN : FACTION_AMERICAN, 32};
        }
    } else {
        tries[count++] = {FACTION_AMERICAN, 16};
        tries[count++] = {FACTION_EUROPEAN, 16};
    }
    for (int i = 0; i < count; ++i) {
        Faction& a = gFactions[tries[i].faction];
        // The threshold is a chance out of 256 per call: 8 is 1 in 32, 16 is 1 in 16 and 32 is 1
        // in 8.
        if (gamerand() % 256 >= tries[i].threshold) continue;
        // A non-zero raidstrength blocks a new raid, so when the first attacker in the list
        // succeeds the second is refused in the same loop. A raid size below 2 is not launched and
        // leaves the pool untouched.
        if (a.strengthpool < a.raidsize || p->raidstrength != 0 || a.raidsize < 2) continue;
        p->raidstrength = a.raidsize;
        a.strengthpool -= a.raidsize;
        p->raidfaction = tries[i].faction;
        p->raidcountdown = 8;
        postattackwarning(p);
    }
}

// Spends strength on random ships until nothing more can be bought or the ship limit is met,
// appends them to ships and returns what is left. On a planet the player does not own, its
// colonies raise the strength first; a result below 2 is replaced by 12.
int LuytenMission::spawnraiders(Planet* p, linklist& ships, int strength, int faction) {
    if (!p) return strength;
    const bool players = p->owner == kPlayer;
    if (!players) strength += colonycount(p);
    if (strength < 2) strength = 12;
    struct Option {
        int cost;
        bool counted;
        RaiderShip leader;
        RaiderShip escort;
        int escorts;
    };
    Option options[4];
    int optioncount = 0;
    const bool later = stage >= 1;
    int made = 0;
    for (;;) {
        optioncount = 0;
        if (faction == FACTION_UEO) {
            options[optioncount++] = {20,
                                      strength >= 20,
                                      raider(CHASSIS_CRUISER, {22, 22, 3, 15, 29, 29}, {6, 6, 1, 1}, 20),
                                      {},
                                      0};
        } else if (faction == FACTION_EUROPEAN) {
            options[optioncount++] = {
                1, strength >= 1 && !players, raider(CHASSIS_FIGHTER, {19, 19}, {3}, 0), {}, 0};
            options[optioncount++] = {
                2, strength >= 2, raider(CHASSIS_CORVETTE, {20, 20, 3, 3}, {3, 6}, 2), {}, 0};
            options[optioncount++] = {
                10, strength >= 10, raider(CHASSIS_FRIGATE, {20, 3, 28, 28}, {3, 6, 3}, 10), {}, 0};
            options[optioncount++] = {20,
                                      strength >= 20 && later,
                                      raider(CHASSIS_CRUISER, {20, 3, 28, 28, 29, 29}, {3, 6, 3, 3}, 20),
                                      {},
                                      0};
        } else if (faction == FACTION_AMERICAN) {
            options[optioncount++] = {
                1, strength >= 1 && !players, raider(CHASSIS_FIGHTER, {4, 9}, {1}, 0), {}, 0};
            options[optioncount++] = {
                2, strength >= 2, raider(CHASSIS_CORVETTE, {10, 5, 5, 3}, {1, 1}, 2), {}, 0};
            // Priced as a group: the frigate's 10 plus nine fighters at 1 make 19.
            options[optioncount++] = {19, strength >= 19 && later,
                                      raider(CHASSIS_FRIGATE, {5, 14, 10, 3}, {2, 2, 2}, 10),
                                      raider(CHASSIS_FIGHTER, {1, 9}, {1}, 1, float(-M_PI / 4)), 9};
        } else {
            return strength;
        }
        int n = 0;
        for (int i = 0; i < optioncount; ++i) n += options[i].counted ? 1 : 0;
        if (n == 0) return strength;
        int r = 0;
        if (faction != FACTION_UEO) {
            // The counted options stand next to each other in order of cost, so a draw below n is
            // enough. Against the player the fighter in slot 0 is not counted, and adding 1 steps
            // over it: Europeans with strength 12 have the corvette and the frigate, n is 2, and r
            // becomes 1 or 2.
            r = gamerand() % n;
            if (players) r += 1;  // never the single fighter against the player's planets
        }
        if (r >= optioncount) return strength;
        const Option& o = options[r];
        // Leader and escorts are counted together before any is made, so a group is not cut short.
        // Reaching the limit ends the spawning even if a cheaper ship would fit.
        if (made + 1 + o.escorts > kRaidShipLimit) return strength;
        made += 1 + o.escorts;
        Ship* leader = makeraidership(o.leader, faction, nullptr);
        ships.pushback(leader);
        for (int i = 0; i < o.escorts; ++i) ships.pushback(makeraidership(o.escort, faction, leader));
        strength -= o.cost;
    }
}

void LuytenMission::fleetexperience(Fleet* g) {
    if (!g) return;
    Research* r = Research::get();
    const float e = g->experience;
    struct Upgrade {
        float above;
        int tech;
        bool when;
        int text;
    };
    const Upgrade upgrades[] = {
        {5, 26, g->hasweapon(8), 109},
        {10, 27, r->isresearched(21) && r->isresearched(25), 180},
        {10, 35, (g->hasweapon(9) || g->hasweapon(10)) && r->isresearched(12), 181},
        {25, 33, (g->hasweapon(1) || g->hasweapon(2)) && r->isresearched(31), 182},
        {25, 36, g->hasweapon(19) || g->hasweapon(20), 183},
        {25, 38, g->hasweapon(14), 184},
    };
    for (const Upgrade& u : upgrades) {
        // Thresholds are strict, so exactly 10 experience does not pass the rows for 10. A
        // technology already available is passed over, which keeps its message from being posted
        // again.
        if (!(e > u.above) || !u.when || r->isavailable(u.tech)) continue;
        r->makeavailable(u.tech);
        postmessage(1, u.text, 3, -1);
    }
    Mission::fleetexperience(g);
}

void LuytenMission::save(std::ostream& out) { out << stage << ' ' << state << ' '; }

// Reads the two numbers in the order save writes them. They go into locals first, so a failed or
// short read leaves stage and state as they were.
void LuytenMission::load(TextReader& in) {
    int32_t s = 0, w = 0;
    in >> s >> w;
    if (in.fail() || in.ranout()) return;
    stage = s;
    state = w;
}

const char* LuytenMission::briefing() {
    return "Having been defeated at Benard, the remainder of the Asian Industries now arrive at Luyten.\n\n"
           "Once the hunter, they realise now the ferocity that their prey had when backed into a corner.\n\n"
           "Time is short, do whatever you can to secure your survival!";
}
