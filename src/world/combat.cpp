// The battle step of a ship: movement, withdrawal, steering, both firing passes and target
// choice; and the hit resolution of every weapon class on the target.
#include <algorithm>
#include <cmath>

#include "foundation/gamerand.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/ship.h"

namespace {

// Speeds are distances per unit of k. `min` and `cruise` bound braking and ordinary acceleration;
// `cone` is the slope, sideways over forward, within which a target to the right still counts as
// lined up.
struct Manoeuvre {
    double min, cruise, acc, dec, turn, cone;
};

// Chassis without a row, the corvette among them, keep the initial values. From 25 experience on,
// corvettes and fighters both turn at 0.015 instead of 0.01.
Manoeuvre manoeuvre(int chassis, float experience) {
    Manoeuvre m{0.008, 0.01, 0.001, 0.0005, 0.01, 0.1};
    switch (chassis) {
        case CHASSIS_FIGHTER: m = {0.01, 0.03, 0.01, 0.0005, 0.01, 0.1}; break;
        case CHASSIS_FRIGATE:
        case CHASSIS_GEN1: m = {0.006, 0.006, 0.001, 0.0005, 0.005, 0.2}; break;
        case CHASSIS_CRUISER:
        case CHASSIS_EXODUS: m = {0.004, 0.004, 0.001, 0.0005, 0.002, 0.5}; break;
        case CHASSIS_STATION: m = {0.0, 0.0, 0.0, 0.0, 0.0, 0.1}; break;
        case CHASSIS_RAIDSTATION: m = {0.0, 0.0, 0.001, 0.0005, 0.01, 0.1}; break;
        default: break;
    }
    if (experience >= 25.0f) {
        if (chassis == CHASSIS_CORVETTE) m.turn = 0.015;
        if (chassis == CHASSIS_FIGHTER) m.turn *= 1.5;
    }
    return m;
}

// The cast is unchecked, so it may only be applied to nodes of lists that hold ships.
Ship* shipof(linkable* l) { return static_cast<Ship*>(l); }

// Squared distance in the plane, height ignored. The ranges it is compared with are squares as
// well: 100 means 10 units.
float d2of(const Ship* a, const Ship* b) {
    const float dx = b->x - a->x, dy = b->y - a->y;
    return dx * dx + dy * dy;
}

// A percentage roll. Missiles, rockets and torpedoes hit when it is below their chance: a chance
// of 45 hits on 0 to 44.
int rand100() { return gamerand() % 100; }

// A shot's hull damage: the amount is clipped to the hull that was left.
void takehull(Ship* t, Shot* shot, int damage) {
    // With 3 hull left and 10 damage, hull becomes -7 but the shot records 3. A hull at or below
    // zero marks the ship as doomed, which target choice and movement test for.
    const int old = t->hull;
    t->hull -= damage;
    shot->amount = t->hull < 0 ? old : damage;
}

// Shields absorbing up to `absorb`: the amount is the negative of what they took.
void takeshields(Ship* t, Shot* shot, int absorb) {
    // Shields of 3.5 facing 7 drop to 0 and the shot records -3. What the shields could not absorb
    // is lost, as the callers return without touching the hull.
    const float old = t->shields;
    t->shields -= float(absorb);
    int a = absorb;
    if (t->shields < 0.0f) {
        a = int(old);
        t->shields = 0.0f;
    }
    shot->amount = -a;
}

int missflag(int reason) {
    if (reason == 1) return SHOT_LASERPD;
    if (reason == 2) return SHOT_GAUSSPD;
    return SHOT_EVADED;
}

bool isoneof(int w, std::initializer_list<int> set) {
    for (int v : set)
        if (v == w) return true;
    return false;
}

// One row of the firing tables.
struct Weapon {
    bool fires = false;  // takes part in the pass
    bool usesammo = false;
    bool stations = true;  // may fire at (or choose) the raid station
    int reload = 0, refill = 0, transit = 0;
    int cls = 0;                 // the hit operation: a SHOT_ class
    float lo = 0.0f, hi = 0.0f;  // aimed: lo < d2 < hi; chosen target: band lo..hi
    bool fullhull50 = false;
    float desired = -1.0f;    // aimed pass: the desired d2 bound, -1 none
    bool refilladds = false;  // refill adds to the reload instead of replacing it
};

// The row of a weapon that fires only at the ship's steered target. Weapons that choose their own
// target also get a row here, with `fires` false, so that they still influence how close the ship
// flies. A lower bound of -1e30 means there is no minimum range.
Weapon aimed(int w, int slotammo) {
    Weapon r;
    if (w == 0) return r;  // an empty slot, the most common one: no row names it
    if (isoneof(w, {1, 4, 6}))
        r = {true, true, true, 200, 1700, 150, SHOT_MISSILE, -1e30f, 100.0f, false, 0.0f};
    else if (isoneof(w, {8, 9, 11}))
        r = {true, true, true, 50, 1550, 50, SHOT_ROCKET, -1e30f, 4.0f, false, 0.0f};
    else if (w == 37)
        r = {true, false, false, 15, 0, 15, SHOT_TURRET, -1e30f, 25.0f, false, 0.0f};
    else if (w == 41)
        r = {true, false, false, 15, 0, 15, SHOT_TURRET, -1e30f, 62.0f, false, 0.0f};
    else if (isoneof(w, {40, 43}))
        r = {true, false, false, 50, 0, 50, SHOT_GUN, -1e30f, 100.0f, false, 0.0f};
    else if (isoneof(w, {19, 21, 23}))
        r = {true, false, false, 50, 0, 25, SHOT_LASER, -1e30f, 25.0f, false, 0.0f};
    else if (isoneof(w, {28, 30}))
        r = {true, false, false, 250, 0, 50, SHOT_LANCE, 25.0f, 225.0f, false, 225.0f};
    else if (isoneof(w, {14, 15, 16}))
        r = {true, true, true, 100, 1600, 100, SHOT_TORPEDO, 25.0f, 225.0f, true, 25.0f};
    else if ((isoneof(w, {2, 5, 7, 10, 12}) && slotammo > 0) || isoneof(w, {20, 22, 24, 38, 39, 42, 44})) {
        // A desired bound of 0 keeps the ship closing in. Slots of the first group ask for it only
        // while loaded, so an empty launcher no longer pulls the ship forward.
        r.desired = 0.0f;
    } else if (isoneof(w, {29, 31})) {
        r.desired = 900.0f;
    }
    return r;
}

// The row of a weapon that fires at whatever findtarget returns, regardless of where the ship
// points. The chassis matters only for the missile reload.
Weapon chosen(int w, int chassis) {
    Weapon r;
    if (w == 0) return r;  // an empty slot: no row names it
    if (isoneof(w, {2, 5, 7})) {
        const bool light = chassis == CHASSIS_FRIGATE || chassis == CHASSIS_GEN1;
        r = {true, true, true, light ? 20 : 200, 1500, 150, SHOT_MISSILE, 0.0f, 100.0f};
        // A refill waits for both times together: 200 + 1500 = 1700 normally, 20 + 1500 = 1520 on
        // the two light chassis.
        r.refilladds = true;
    } else if (isoneof(w, {10, 12}))
        r = {true, true, true, 50, 1550, 50, SHOT_ROCKET, 0.0f, 25.0f};
    else if (isoneof(w, {39, 44}))
        r = {true, false, false, 50, 0, 50, SHOT_GUN, 0.0f, 100.0f};
    else if (w == 38)
        r = {true, false, false, 15, 0, 15, SHOT_TURRET, 0.0f, 25.0f};
    else if (w == 42)
        r = {true, false, false, 15, 0, 15, SHOT_TURRET, 0.0f, 62.0f};
    else if (isoneof(w, {29, 31}))
        r = {true, false, false, 250, 0, 50, SHOT_LANCE, 25.0f, 225.0f};
    else if (isoneof(w, {20, 22, 24}))
        r = {true, false, false, 50, 0, 25, SHOT_LASER, 0.0f, 25.0f};
    return r;
}

// Only looks, without spending anything, so that escort can pass over ships that have nothing to
// intercept with.
bool hasdefensivemissile(const Ship* s) {
    if (!s->design) return false;
    for (int i = 0; i < 8; ++i)
        if (s->design->weapon(i) == 3 && s->ammo[i] > 0) return true;
    return false;
}

// The ordnance that makes a raid station worth engaging: without a loaded slot of this kind a ship
// does not pick the station as its steered target.
bool heavyordnance(int w) { return isoneof(w, {1, 2, 8, 9, 10, 11, 12, 14, 15, 16}); }

}  // namespace

// Spends one missile from the first loaded slot and reports whether there was one. Callers ask
// only after the hit roll has succeeded, so shots that miss cost no missile.
bool Ship::usedefensivemissile() {
    if (!design) return false;
    for (int i = 0; i < 8; ++i)
        if (design->weapon(i) == 3 && ammo[i] > 0) {
            ammo[i] -= 1;
            return true;
        }
    return false;
}

// Takes the first able ship in list order, not the nearest, within 10 units, and spends its
// missile at once. `side` must be the list holding this ship's own side; the ship itself is
// skipped because its own missiles have been tried before.
Ship* Ship::escort(linklist* side) {
    if (!side) return nullptr;
    for (linkable* l = side->head; l; l = l->next) {
        Ship* e = shipof(l);
        if (e == this || d2of(this, e) >= 100.0f || e->hull <= 0 || !hasdefensivemissile(e)) continue;
        e->usedefensivemissile();
        return e;
    }
    return nullptr;
}

// Returns the nearest living enemy in the band of squared distances, or null. The bound starts one
// above `highest`, so with 25 a ship at 25.9 still qualifies.
Ship* Ship::findtarget(int lowest, int highest, linklist* enemies, bool stations) {
    if (!enemies) return nullptr;
    Ship* best = nullptr;
    float bound = float(highest) + 1.0f;
    for (linkable* l = enemies->head; l; l = l->next) {
        Ship* e = shipof(l);
        if (e->hull <= 0) continue;
        if (!stations && e->chassis() == CHASSIS_RAIDSTATION) continue;
        const float d2 = d2of(this, e);
        if (float(lowest) <= d2 && d2 < bound) {
            best = e;
            // The fraction is dropped: after a ship at 7.8 the next must be below 7, so one at 7.3
            // does not replace it and the earlier in the list stays.
            bound = float(int(d2));
        }
    }
    return best;
}

namespace {

// Fires `row` from slot `slot` of `s` at `t`; bombards when it hit the raid station.
void shoot(Ship* s, int slot, int w, const Weapon& row, Ship* t, linklist* enemies, Planet* planet) {
    if (row.usesammo) {
        s->ammo[slot] -= 1;
        const bool own = planet && planet->owner == s->owner;
        // An emptied slot is refilled only over a planet of the ship's owner, at the price of the
        // longer refill time. Elsewhere it stays empty.
        if (s->ammo[slot] <= 0 && own) {
            s->ammo[slot] = s->fullammo[slot];
            s->reload[slot] = float(row.refilladds ? row.reload + row.refill : row.refill);
        } else {
            s->reload[slot] = float(row.reload);
        }
    } else {
        s->reload[slot] = float(row.reload);
    }
    Shot* shot = new Shot();
    shot->source.set(s);
    shot->slot = slot;
    // Must be set before the hit is resolved, because an intercepting escort replaces the target
    // there.
    shot->target.set(t);
    shot->transit = row.transit;
    shot->progress = 0.0f;
    // Picks the craft of the wing that fires; the lower limit of 1 avoids a division by zero.
    shot->craft = gamerand() % std::max(1, s->crafts);
    // The outcome is settled at the moment of firing: hull, shields and missiles change now, while
    // the shot still has its transit ahead.
    switch (row.cls) {
        case SHOT_MISSILE: t->hitbymissile(shot, enemies, w); break;
        case SHOT_ROCKET: t->hitbyrocket(shot, w); break;
        case SHOT_LASER: t->hitbylaser(shot, w); break;
        case SHOT_LANCE: t->hitbylance(shot, w); break;
        case SHOT_TORPEDO: t->hitbytorpedo(shot, enemies, w); break;
        case SHOT_TURRET: t->hitbyturret(shot, w); break;
        case SHOT_GUN: t->hitbygun(shot, w); break;
        default: break;
    }
    s->shots.pushback(shot);
    // Read back from the shot, since the hit may have moved to an escort. A result with any of
    // SHOT_FLAGS set does not bombard, even where a torpedo still did half damage.
    Ship* hit = shot->target.get();
    if (planet && hit && hit->chassis() == CHASSIS_RAIDSTATION && !(shot->result & SHOT_FLAGS)) {
        const int cls = shot->result & 0xFF;
        if (cls == SHOT_MISSILE) planet->bombard(1);
        if (cls == SHOT_ROCKET) planet->bombard(w == 12 ? 2 : 1);
        if (cls == SHOT_TORPEDO) planet->bombard(10);
    }
}

}  // namespace

// One battle step. Movement uses the speed and heading left by the previous step; steering comes
// afterwards. The early returns matter: a ship that is lost, withdrawing or departing reaches
// neither firing pass. The exit timer and battle counter advance once per call, whatever k is.
void Ship::combatupdate(linklist* enemies, Planet* planet, Fleet* fleet, float k) {
    const int ch = chassis();
    // 1. The battle stays in the plane; the raid station holds its height and decays.
    pitch = 0.0f;
    if (ch == CHASSIS_RAIDSTATION) {
        z = 2.0f;
        hull -= 1;
        shownhull -= 1;
    }
    // 2. Shields recharge.
    if (shields < fullshields) shields += 0.05f * k;
    // 3. Shots in transit and floating numbers; a step is k sixtieths of a second.
    for (linkable* l = shots.head; l;) {
        // The successor is read first, because the current node may be deleted before the loop
        // moves on.
        linkable* after = l->next;
        Shot* s = static_cast<Shot*>(l);
        s->update(this, k);
        if (s->landed) delete s;
        l = after;
    }
    const float seconds = k / 60.0f;
    for (linkable* l = numbers.head; l;) {
        linkable* after = l->next;
        DamageNumber* n = static_cast<DamageNumber*>(l);
        // The factors of 60 cancel, so the lifetime runs down by k, while the number climbs 3
        // units per second.
        n->lifetime -= seconds * 60.0f;
        n->z += seconds * 3.0f;
        if (n->lifetime < 0.0f) delete n;
        l = after;
    }
    // 4, 5. Manoeuvre and move.
    const Manoeuvre m = manoeuvre(ch, fleet ? fleet->experience : 0.0f);
    // The station's manoeuvre row has a turn rate of zero, so this slow spin is its own rotation.
    if (ch == CHASSIS_STATION) heading += 0.001f * k;
    // Heading 0 points along +y and a growing heading turns towards +x. The steering signs below
    // depend on this.
    x += float(speed * k * std::cos(pitch) * std::sin(heading));
    y += float(speed * k * std::cos(pitch) * std::cos(heading));
    z += float(speed * k * std::sin(pitch));
    // The limit is tested before adding, so the speed can end up to one increment above it;
    // braking can likewise end just below the minimum.
    auto accelerate = [&](double limit) {
        if (speed < limit) speed += float(k * m.acc);
    };
    auto decelerate = [&]() {
        if (speed > m.min) speed -= float(k * m.dec);
    };
    const float turn = float(k * m.turn);

    // 6. A lost craft: the next one of the wing takes over with the overkill.
    if (shownhull <= 0) {
        exittimer += 1;
        if (crafts > 1) {
            crafts -= 1;
            exittimer = 0;
            const int full = design ? design->hull() : 0;
            // The new craft starts with a full hull, but shownhull keeps its deficit: at -4 with a
            // design hull of 30 it becomes 26.
            hull = full;
            shownhull += full;
            state = SHIPSTATE_CRAFTLOST;
            return;
        }
        // Set only on the first call after the last craft is lost. A ship whose exit timer was
        // already running keeps its state.
        if (state != SHIPSTATE_EXPLODED && exittimer == 1) state = SHIPSTATE_DESTROYED;
        return;
    }
    // 7. Ammunition survey and reloading.
    int total = 0;
    bool heavy = false;
    for (int i = 0; i < 8; ++i) {
        const int w = design ? design->weapon(i) : 0;
        // Defensive missiles and the codes from SLOT_FIGHTER to SLOT_CAPITAL do not count, so a
        // ship with nothing else loaded has a total of 0 and withdraws.
        if (w != 0 && w != 3 && (w < SLOT_FIGHTER || w > SLOT_CAPITAL)) {
            if (ammo[i] > 0) total += ammo[i];
            if (heavyordnance(w) && ammo[i] > 0) heavy = true;
        }
        // The wing shares its reloading: three crafts work off a reload of 200 in about 67 units
        // of k.
        if (reload[i] > 0.0f) reload[i] -= k * float(crafts);
    }
    // 8. The time limit of an attacker.
    if (battlecounter >= 0) battlecounter += 1;
    // 9. A raid station among the enemies.
    const bool haveenemies = enemies && !enemies->isempty();
    // Fixed here for the whole step. The search for a raid station runs only without a target, so
    // a ship still engaged does not withdraw on its account.
    const bool live = target.differs(nullptr);
    bool raidseen = false;
    if (!live && haveenemies)
        for (linkable* l = enemies->head; l; l = l->next)
            raidseen = raidseen || shipof(l)->chassis() == CHASSIS_RAIDSTATION;
    // 10. Withdrawal.
    bool withdraw = battlecounter > 6000;
    // CHASSIS_GEN1 leaves only through the time limit. For the others the last craft's hull is
    // compared with a whole-number quarter: of 50 that is 12, so 11 triggers the withdrawal.
    if (ch != CHASSIS_GEN1)
        withdraw = withdraw || total <= 0 || (crafts == 1 && hull > 0 && hull < fullhull / 4) ||
                   (!heavy && raidseen);
    if (withdraw && haveenemies) {
        if (speed < 2.0 * m.cruise) speed += k * 0.001f;
        // Turns towards 3.14, which is straight along -y. The margin of one turn step stops the
        // heading from swinging back and forth around it.
        if (heading < 3.14f - turn)
            heading += turn;
        else if (heading > 3.14f + turn)
            heading -= turn;
        // More than 25 units from the origin the ship counts as gone. The zero test on the exit
        // timer pays the strength of the remaining crafts back to the pool once only, and the
        // owner range check protects the array index.
        if (x * x + y * y + z * z > 625.0f) {
            if (owner != missionplayerfaction() && exittimer == 0 && gFactions && owner >= 0 &&
                owner < FACTION_COUNT)
                gFactions[owner].strengthpool += strength * crafts;
            exittimer += 1;
            state = SHIPSTATE_NORMAL;
        }
        return;
    }
    // 11. Doomed ships slow down; departed ones count towards their removal.
    if (hull <= 0) speed *= 0.9f;
    // A ship that has begun to leave goes on counting even if no reason to withdraw remains, and
    // neither steers nor fires.
    if (exittimer > 0) {
        exittimer += 1;
        return;
    }
    const float hs = std::sin(heading), hc = std::cos(heading);
    if (live) {
        // 12. Steering and aimed fire.
        Ship* t = target.get();
        const float dx = t->x - x, dy = t->y - y;
        // `fd` is the target's distance ahead and `rd` its distance to the right. With heading 0
        // and a target at dx 3, dy 10, a cone of 0.5 gives lt = -2 and rt = 4: lined up. A cone of
        // 0.1 gives lt = 2, so the ship turns right. A target behind never passes both tests, so
        // aimed fire goes forward only.
        const float fd = hs * dx + hc * dy, rd = hc * dx - hs * dy;
        const float lt = rd - float(m.cone) * fd, rt = rd + 0.1f * fd;
        const float d2 = dx * dx + dy * dy;
        // A doomed ship veers away from its target and returns before it can fire.
        if (hull <= 0) {
            accelerate(m.cruise);
            heading += lt > 0.0f ? -turn : turn;
            return;
        }
        if (lt > 0.0f) {
            decelerate();
            heading += turn;
        } else if (rt <= 0.0f) {
            decelerate();
            heading -= turn;
        } else if (t->hull <= 0) {
            accelerate(m.cruise);
        } else {
            // The smallest bound asked for by a usable slot wins; the start value stands for 100
            // units.
            float desired = 10000.0f;
            const bool atstation = t->chassis() == CHASSIS_RAIDSTATION;
            for (int i = 0; i < 8; ++i) {
                const int w = design ? design->weapon(i) : 0;
                const Weapon row = aimed(w, ammo[i]);
                // Comes before the desired distance is read, so an empty slot, or one barred from
                // the raid station, does not draw the ship closer.
                if (row.fires && ((row.usesammo && ammo[i] <= 0) || (!row.stations && atstation))) continue;
                if (row.desired >= 0.0f) desired = std::min(desired, row.desired);
                if (!row.fires || reload[i] > 0.0f || t->hull <= 0) continue;
                if (!(row.lo < d2 && d2 < row.hi)) continue;
                if (row.fullhull50 && t->fullhull < 50) continue;
                shoot(this, i, w, row, t, enemies, planet);
                // One aimed shot per step. Slots after this one are not asked for their desired
                // distance this time.
                break;
            }
            if (desired < d2)
                accelerate(m.cruise);
            else
                decelerate();
        }
        // Dropped once the ship is almost on top of it, or when the target is leaving or its last
        // craft is finished. A wing with crafts in reserve is kept, as the next one takes over. A
        // new choice is made on the following step.
        if (d2 < 1.0f || t->exittimer > 0 || (t->hull <= 0 && t->crafts == 1)) target.set(nullptr);
    } else {
        // 13. Target choice and loitering.
        Ship* best = nullptr;
        float bestq = 0.0f;
        const int size = design ? design->sizeclass : 0;
        if (enemies)
            for (linkable* l = enemies->head; l; l = l->next) {
                Ship* e = shipof(l);
                if (e->exittimer > 0) continue;
                if (e->chassis() == CHASSIS_RAIDSTATION && !heavy) continue;
                if (e->hull <= 0 && e->crafts == 1) continue;
                const float dx = e->x - x, dy = e->y - y;
                float q = dx * dx + dy * dy;
                // Lower is better, and the penalties stack. For size class 3, a class 1 enemy
                // ahead at squared distance 10 goes to 120 and then 240; a class 3 enemy there
                // stays at 10.
                if (hs * dx + hc * dy < 0.0f) q = 2.0f * q + 100.0f;
                const int es = e->design ? e->design->sizeclass : 0;
                if (size == 1 && es >= 1) q = 2.0f * q + 100.0f;
                if (size == 2 && es < 2) q = 2.0f * q + 100.0f;
                if (size == 3 && es < 2) q = 2.0f * q + 100.0f;
                if (size == 3 && es < 3) q = 2.0f * q;
                // Ships at practically the same position are left out; on a tie the earlier one in
                // the list stays.
                if (q > 0.5f && (!best || q < bestq)) {
                    best = e;
                    bestq = q;
                }
            }
        if (best) target.set(best);
        // Squared distance from a point one unit along heading `h` to the spot x = 10, y = 0.
        // Comparing the heading with 0.1 to either side steers the ship towards that spot while it
        // has no target.
        auto ahead = [&](float h) {
            const float px = x + std::sin(h) - 10.0f, py = y + std::cos(h);
            return px * px + py * py;
        };
        const float q0 = ahead(heading), qm = ahead(heading - 0.1f), qp = ahead(heading + 0.1f);
        if (q0 < qm && q0 < qp) {
            accelerate(0.5 * m.cruise);
        } else {
            heading += qm < qp ? -turn : turn;
            decelerate();
        }
    }
    // 14. Weapons that choose their own target.
    for (int i = 0; i < 8; ++i) {
        const int w = design ? design->weapon(i) : 0;
        const Weapon row = chosen(w, ch);
        if (!row.fires || reload[i] > 0.0f || (row.usesammo && ammo[i] <= 0)) continue;
        Ship* t = findtarget(int(row.lo), int(row.hi), enemies, row.stations);
        if (!t) continue;
        shoot(this, i, w, row, t, enemies, planet);
        break;
    }
}

// ---- hit resolution ----

void Ship::hitbymissile(Shot* shot, linklist* side, int weapon) {
    const int base = (weapon == 1 || weapon == 2) ? 50 : (weapon == 4 || weapon == 5) ? 75 : 100;
    // Weapon 4 against an evasion of 30 hits with 75 - 30 = 45 percent. The clamp leaves at least
    // 5 percent for either outcome.
    const int c = std::clamp(base - (design ? design->missileevasion() : 0), 5, 95);
    if (rand100() >= c) {
        shot->result = SHOT_MISSILE | missflag(Design::missreason());
        return;
    }
    // The ship's own missile is used before an escort's, so escorts spend theirs only when this
    // ship has none.
    if (usedefensivemissile()) {
        shot->result = SHOT_MISSILE | SHOT_INTERCEPTED;
        return;
    }
    if (Ship* e = escort(side)) {
        shot->result = SHOT_MISSILE | SHOT_INTERCEPTED;
        shot->target.set(e);
        return;
    }
    takehull(this, shot, 10);
    shot->result = SHOT_MISSILE;
}

// Takes no list of ships, so escorts cannot intercept rockets; only the target's own defensive
// missiles can.
void Ship::hitbyrocket(Shot* shot, int weapon) {
    const int c = std::clamp(100 - (design ? design->rocketevasion() : 0), 5, 95);
    if (rand100() >= c) {
        shot->result = SHOT_ROCKET | missflag(Design::missreason());
        return;
    }
    if (usedefensivemissile()) {
        shot->result = SHOT_ROCKET | SHOT_INTERCEPTED;
        return;
    }
    int damage = (weapon == 9 || weapon == 10) ? 20 : (weapon == 11 || weapon == 12) ? 30 : 10;
    const int ch = chassis();
    // Larger hulls suffer more: a base of 30 becomes 45 on the light chassis and 60 on the heavy
    // ones.
    if (ch == CHASSIS_FRIGATE || ch == CHASSIS_GEN1) damage = damage * 3 / 2;
    if (ch == CHASSIS_CRUISER || ch == CHASSIS_EXODUS) damage *= 2;
    takehull(this, shot, damage);
    shot->result = SHOT_ROCKET;
}

void Ship::hitbytorpedo(Shot* shot, linklist* side, int weapon) {
    const int g = weapon == 15 ? 150 : weapon == 16 ? 200 : 100;
    // Unlike missiles and rockets, the chance may reach 0 or 100. A torpedo costs hull in any
    // case: full damage on a hit, half when evaded or intercepted.
    const int c = std::clamp(100 - (design ? design->missileevasion() : 0), 0, 100);
    if (rand100() >= c) {
        const int flag = missflag(Design::missreason());
        takehull(this, shot, g / 2);
        shot->result = SHOT_TORPEDO | flag;
        return;
    }
    if (usedefensivemissile()) {
        takehull(this, shot, g / 2);
        shot->result = SHOT_TORPEDO | SHOT_INTERCEPTED;
        return;
    }
    if (Ship* e = escort(side)) {
        // The intercepting escort bears the half damage itself, and the shot is then pointed at
        // it.
        takehull(e, shot, g / 2);
        shot->result = SHOT_TORPEDO | SHOT_INTERCEPTED;
        shot->target.set(e);
        return;
    }
    takehull(this, shot, g);
    shot->result = SHOT_TORPEDO;
}

void Ship::hitbylaser(Shot* shot, int weapon) {
    // The shield level doubles as the chance to absorb: at 40 the rolls 0 to 39 are caught, at 100
    // or more all of them. The laser type matters only against shields; hull damage is always 5.
    if (float(rand100()) < shields) {
        takeshields(this, shot, (weapon == 21 || weapon == 22) ? 7 : (weapon == 23 || weapon == 24) ? 10 : 5);
        shot->result = SHOT_LASER | SHOT_SHIELDS;
        return;
    }
    takehull(this, shot, 5);
    shot->result = SHOT_LASER;
}

void Ship::hitbylance(Shot* shot, int weapon) {
    const bool heavy = weapon == 30 || weapon == 31;
    if (float(rand100()) < shields) {
        // The heavy lance drains more from shields than it takes from the hull, 75 against 50; the
        // light one does 25 to either.
        takeshields(this, shot, heavy ? 75 : 25);
        shot->result = SHOT_LANCE | SHOT_SHIELDS;
        return;
    }
    takehull(this, shot, heavy ? 50 : 25);
    shot->result = SHOT_LANCE;
}

void Ship::hitbyturret(Shot* shot, int weapon) {
    // Here the high rolls hit, 50 to 99. Neither shields, evasion nor defensive missiles play a
    // part, for turrets as for guns.
    if (rand100() >= 50) {
        takehull(this, shot, (weapon == 41 || weapon == 42) ? 5 : 2);
        shot->result = SHOT_TURRET;
        return;
    }
    shot->result = SHOT_TURRET | SHOT_EVADED;
}

void Ship::hitbygun(Shot* shot, int weapon) {
    if (rand100() >= 50) {
        const int damage = weapon == 39 ? 5 : weapon == 40 ? 10 : (weapon == 43 || weapon == 44) ? 20 : 2;
        takehull(this, shot, damage);
        shot->result = SHOT_GUN;
        return;
    }
    shot->result = SHOT_GUN | SHOT_EVADED;
}
