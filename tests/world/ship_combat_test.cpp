// Ships in battle: ammunition, placement, weak references, shot landing, hit resolution,
// target choice and the battle step's rules for firing and withdrawal.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/gamerand.h"
#include "world/design.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world_textfile.h"

namespace {

using Fit = std::initializer_list<std::pair<int, int>>;  // (slot, weapon)

// Designs outlive the ships of a test: each test owns its designs.
class ShipTest : public ::testing::Test {
  protected:
    // Builds a design that the fixture keeps until the test is over; the caller gets a plain
    // pointer and must not delete it.
    Design* design(int chassis, Fit weapons = {}, Fit modules = {}) {
        designs.push_back(std::make_unique<Design>());
        Design* d = designs.back().get();
        // The chassis goes first because it can bring weapons of its own, which the slots listed
        // by the caller then replace; weapon 0 empties a slot.
        d->setchassis(chassis);
        for (auto [slot, w] : weapons) d->setweapon(w, slot);
        for (auto [slot, m] : modules) d->setmodule(m, slot);
        d->shipsbuilt = 1000;  // never deleted by its ships
        return d;
    }
    // The caller takes charge of the ship. Owner 2 is what the planet test relies on for an own
    // planet, and z = 0 keeps distances in the plane.
    Ship* ship(Design* d, float x = 0.0f, float y = 0.0f, int owner = 2) {
        Ship* s = new Ship(d, 0);
        s->owner = owner;
        s->x = x;
        s->y = y;
        s->z = 0.0f;
        return s;
    }
    // Seeds the generator so that the next rand100 of a hit is `roll`.
    static void nextroll(int roll) {
        // Tries seeds from 0 upwards until the first draw matches, then seeds again so that the
        // code under test makes that same draw. Only this first draw is fixed, so call it directly
        // before the hit, after the ships have been made.
        for (uint32_t seed = 0;; ++seed) {
            gamesrand(seed);
            if (gamerand() % 100 == roll) {
                gamesrand(seed);
                return;
            }
        }
    }
    // Held by pointer so that a Design keeps its address when the vector grows. The fixture goes
    // away after the test body, and with it the designs, so ships local to a test are gone first.
    std::vector<std::unique_ptr<Design>> designs;
};

TEST_F(ShipTest, AmmunitionPerSlotFollowsWeaponCraftsAndChassis) {
    const struct {
        int chassis, weapon, ammo;
    } cases[] = {
        {CHASSIS_FIGHTER, 1, 10},   // 5 craft x 2
        {CHASSIS_FRIGATE, 1, 20},   // 1 x 2 x 10
        {CHASSIS_FRIGATE, 19, 1},   // not above 1: no chassis factor
        {CHASSIS_CRUISER, 7, 120},  // 1 x 6 x 20
        {CHASSIS_CORVETTE, 5, 5},  {CHASSIS_CORVETTE, 0, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Ship> s(ship(design(c.chassis, {{0, c.weapon}})));
        EXPECT_EQ(s->ammo[0], c.ammo) << c.chassis << "/" << c.weapon;
        // A new ship starts with full slots, so the current and the full count agree.
        EXPECT_EQ(s->fullammo[0], c.ammo);
    }
}

TEST_F(ShipTest, PlacementsPutEachSideOnItsRing) {
    // Placement draws random numbers; a fixed seed makes the positions repeatable.
    gamesrand(7);
    std::unique_ptr<Ship> a(ship(design(CHASSIS_CORVETTE)));
    a->placeinformation();
    // The ring is flattened: 20 units wide but only 10 high. At pitch 0 the ship is 20 units out
    // at height 0, and a steeper pitch brings it inwards as it rises.
    EXPECT_NEAR(std::hypot(a->x, a->y), 20.0f * std::cos(a->pitch), 1e-3);
    EXPECT_NEAR(a->z, 10.0f * std::sin(a->pitch), 1e-4);
    // The heading stays within 45 degrees either side of 0; the small margin covers float
    // rounding.
    EXPECT_LE(std::fabs(a->heading), float(M_PI / 4) + 1e-5f);
    EXPECT_EQ(a->battlecounter, 0);
    // It faces the centre: one step ahead brings it closer.
    EXPECT_LT(std::hypot(a->x + std::sin(a->heading), a->y + std::cos(a->heading)), std::hypot(a->x, a->y));

    a->placedefender();
    EXPECT_EQ(a->y, 0.0f);
    // A counter of -1 marks a defender, which the withdrawal test shows to be exempt from the time
    // limit; the attacker above starts at 0.
    EXPECT_EQ(a->battlecounter, -1);
    a->placestation();
    EXPECT_EQ(a->x, 0.0f);
    EXPECT_EQ(a->y, -5.0f);
    EXPECT_FLOAT_EQ(a->heading, 3.14f);
}

TEST_F(ShipTest, ReferenceToADestroyedShipReadsNullEvenWhenItsMemoryIsReused) {
    Design* d = design(CHASSIS_CORVETTE);
    Ship* a = ship(d);
    ShipRef ref(a);
    EXPECT_EQ(ref.get(), a);
    EXPECT_FALSE(ref.differs(a));
    // The address is kept only for comparison with the next ship's and is not read through.
    void* old = a;
    delete a;
    EXPECT_EQ(ref.get(), nullptr);
    // The pool hands the same block to the next ship of the same size.
    std::unique_ptr<Ship> b(ship(d));
    // This makes sure the block really was reused; otherwise the null below would say nothing
    // about telling two ships at one address apart.
    EXPECT_EQ(static_cast<void*>(b.get()), old);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(ref.differs(b.get()));
    // A reference to a destroyed ship counts as equal to null, and as different from the ship that
    // now occupies the block.
    EXPECT_FALSE(ref.differs(nullptr));
    ShipRef fresh(b.get());
    EXPECT_EQ(fresh.get(), b.get());
}

// One shot from `firer` at `target` with the outcome already decided, stepped until it lands.
struct Landing {
    // What a flight left behind: the steps until landing and the first damage number, if there was
    // one. The same type serves as the expected value in the table.
    int steps;
    bool number;
    uint32_t colour;
    std::string text;
};
// No hit function is called: result and amount are put in by hand, so only the flight and the
// landing are tested. Returns after at most 1000 steps even if the shot has not landed.
Landing fly(Ship* firer, Ship* target, int result, int amount, int transit) {
    Shot* s = new Shot();
    s->source.set(firer);
    s->target.set(target);
    s->result = result;
    s->amount = amount;
    s->transit = transit;
    firer->shots.pushback(s);
    int steps = 0;
    while (!s->landed && steps < 1000) {
        s->update(firer, 1.0f);
        ++steps;
    }
    // update only marks the shot as landed and does not free it, so it has to be deleted here.
    delete s;
    Landing l{steps, false, 0, ""};
    // With no number on the list the colour stays 0 and the text empty, which is what the evaded
    // rows expect.
    if (DamageNumber* n = static_cast<DamageNumber*>(firer->numbers.head)) {
        l.number = true;
        l.colour = n->colour;
        l.text = n->text;
    }
    firer->numbers.deleteall();
    return l;
}

TEST_F(ShipTest, ShotsLandWithTheirColoursAndTimings) {
    // A hit lands after its full transit. Of 150 steps an intercepted missile flies 105, seven
    // tenths; one evaded or shot down flies 120, eight tenths, just as the rocket flies 40 of 50.
    // A missed torpedo flies on to step 201 for a transit of 100 and still costs hull. Damage
    // taken by shields comes in as -5, is shown as 5 and costs no hull.
    const struct {
        const char* what;
        int result, amount, transit;
        Landing expect;
        int hulllost;
    } cases[] = {
        {"missile hit", SHOT_MISSILE, 10, 150, {150, true, 0xFF0000, "10"}, 10},
        {"absorbed by shields", SHOT_LASER | SHOT_SHIELDS, -5, 25, {25, true, 0x00FFFF, "5"}, 0},
        {"missile intercepted", SHOT_MISSILE | SHOT_INTERCEPTED, 0, 150, {105, true, 0x888888, "0"}, 0},
        {"missile evaded", SHOT_MISSILE | SHOT_EVADED, 0, 150, {120, false, 0, ""}, 0},
        {"missile shot down by lasers", SHOT_MISSILE | SHOT_LASERPD, 0, 150, {120, true, 0x004488, "0"}, 0},
        {"rocket shot down by gauss", SHOT_ROCKET | SHOT_GAUSSPD, 0, 50, {40, true, 0x884400, "0"}, 0},
        {"torpedo missed", SHOT_TORPEDO | SHOT_EVADED, 50, 100, {201, true, 0xFF0000, "50"}, 50},
        {"gun missed", SHOT_GUN | SHOT_EVADED, 0, 50, {40, false, 0, ""}, 0},
        {"laser hit", SHOT_LASER, 5, 25, {25, true, 0xFF0000, "5"}, 5},
    };
    Design* d = design(CHASSIS_CRUISER);
    for (const auto& c : cases) {
        std::unique_ptr<Ship> firer(ship(d)), target(ship(d, 3.0f));
        // The hit functions lower hull at once, while shownhull falls when the shot lands. As fly
        // skips the hit functions, shownhull is the value to watch.
        const int before = target->shownhull;
        const Landing l = fly(firer.get(), target.get(), c.result, c.amount, c.transit);
        EXPECT_EQ(l.steps, c.expect.steps) << c.what;
        EXPECT_EQ(l.number, c.expect.number) << c.what;
        EXPECT_EQ(l.colour, c.expect.colour) << c.what;
        EXPECT_EQ(l.text, c.expect.text) << c.what;
        EXPECT_EQ(before - target->shownhull, c.hulllost) << c.what;
    }
}

TEST_F(ShipTest, ShotWhoseTargetIsGoneLandsWithNoEffect) {
    Design* d = design(CHASSIS_CORVETTE);
    std::unique_ptr<Ship> firer(ship(d));
    Ship* target = ship(d, 2.0f);
    Shot* s = new Shot();
    s->target.set(target);
    s->result = SHOT_MISSILE;
    s->amount = 10;
    s->transit = 5;
    firer->shots.pushback(s);
    // The target goes while the shot is under way. A plain pointer in the shot could now lead to
    // the ship made next.
    delete target;
    std::unique_ptr<Ship> other(ship(d, 2.0f));  // may take the freed block
    const int before = other->shownhull;
    // Five steps use up the transit of 5. The shot still lands, so it can be removed, but it shows
    // no number and harms nobody.
    for (int i = 0; i < 5; ++i) s->update(firer.get(), 1.0f);
    EXPECT_TRUE(s->landed);
    EXPECT_TRUE(firer->numbers.isempty());
    EXPECT_EQ(other->shownhull, before);
}

TEST_F(ShipTest, HitChancesByWeaponAndEvasion) {
    // Each case: the target, the weapon, the chance C: roll C - 1 hits and roll C misses.
    Design* cruiser = design(CHASSIS_CRUISER);
    Design* fighter = design(CHASSIS_FIGHTER);
    Design* dodger = design(CHASSIS_FIGHTER, {{0, 23}});  // a Laser Beam: evasion 30
    // The evasion of 30 comes straight off the chance: a missile drops from 50 to 20 on the armed
    // fighter, and a torpedo has 70. A clamped chance stays at 95, so a roll of 95 misses even a
    // cruiser.
    const struct {
        const char* what;
        Design* target;
        int weapon, chance;
        bool torpedo;
    } cases[] = {
        {"missile on a cruiser, clamped", cruiser, 1, 95, false},
        {"missile on a fighter", fighter, 1, 50, false},
        {"military missile on a fighter, clamped", fighter, 6, 95, false},
        {"missile on a fighter with point defence", dodger, 1, 20, false},
        {"advanced missile on a fighter with point defence", dodger, 4, 45, false},
        {"torpedo on a fighter with point defence", dodger, 14, 70, true},
    };
    for (const auto& c : cases) {
        // The two rolls sit on either side of the limit: for a chance of 50, roll 49 must hit and
        // roll 50 must miss.
        for (int roll : {c.chance - 1, c.chance}) {
            std::unique_ptr<Ship> t(ship(c.target));
            Shot shot;
            nextroll(roll);
            if (c.torpedo)
                t->hitbytorpedo(&shot, nullptr, c.weapon);
            else
                t->hitbymissile(&shot, nullptr, c.weapon);
            // A failed shot may be marked as evaded or as shot down, depending on the target's
            // weapons, so the flags are tested together.
            const bool hit = !(shot.result & SHOT_FLAGS);
            EXPECT_EQ(hit, roll < c.chance) << c.what << " roll " << roll;
        }
    }
}

TEST_F(ShipTest, DamagesPerWeaponAndChassis) {
    // Turrets and guns hit on high rolls, unlike missiles: 50 hits and 49 misses. The nuclear
    // rocket is the weapon here whose damage depends on the chassis, from 30 on a corvette to 60
    // on an exodus.
    const struct {
        const char* what;
        int chassis, weapon, roll, hull, result;
        bool shields;
    } cases[] = {
        {"rocket on a cruiser", CHASSIS_CRUISER, 8, 0, 20, SHOT_ROCKET, false},
        {"heavy rocket on a cruiser", CHASSIS_CRUISER, 9, 0, 40, SHOT_ROCKET, false},
        {"nuclear rocket on an exodus", CHASSIS_EXODUS, 11, 0, 60, SHOT_ROCKET, false},
        {"nuclear rocket on a frigate", CHASSIS_FRIGATE, 11, 0, 45, SHOT_ROCKET, false},
        {"nuclear rocket on a corvette", CHASSIS_CORVETTE, 11, 0, 30, SHOT_ROCKET, false},
        {"heavy torpedo", CHASSIS_CRUISER, 15, 0, 150, SHOT_TORPEDO, false},
        {"gauss turret hit", CHASSIS_CRUISER, 37, 50, 2, SHOT_TURRET, false},
        {"rail repeater hit", CHASSIS_CRUISER, 41, 99, 5, SHOT_TURRET, false},
        {"gauss turret miss", CHASSIS_CRUISER, 37, 49, 0, SHOT_TURRET | SHOT_EVADED, false},
        {"gauss cannon", CHASSIS_CRUISER, 39, 50, 5, SHOT_GUN, false},
        {"rail gun", CHASSIS_CRUISER, 40, 50, 10, SHOT_GUN, false},
        {"heavy rail gun", CHASSIS_CRUISER, 43, 50, 20, SHOT_GUN, false},
        {"gun miss", CHASSIS_CRUISER, 44, 49, 0, SHOT_GUN | SHOT_EVADED, false},
        {"laser without shields", CHASSIS_CRUISER, 23, 0, 5, SHOT_LASER, true},
        {"lance without shields", CHASSIS_CRUISER, 30, 0, 50, SHOT_LANCE, true},
    };
    for (const auto& c : cases) {
        // The Exodus's own Defensive Missiles are taken out so that the rocket hits.
        std::unique_ptr<Ship> t(ship(design(c.chassis, {{4, 0}, {5, 0}})));
        // With shields at 0 no roll can be below them, so lasers and lances reach the hull.
        t->shields = 0.0f;
        const int before = t->hull;
        Shot shot;
        nextroll(c.roll);
        // The weapon number picks the hit function. The ranges do not overlap, so a row calls
        // exactly one; a new row with a number outside them would leave the shot untouched and
        // needs a line here.
        if (c.weapon >= 8 && c.weapon <= 12) t->hitbyrocket(&shot, c.weapon);
        if (c.weapon >= 14 && c.weapon <= 16) t->hitbytorpedo(&shot, nullptr, c.weapon);
        if (c.weapon >= 19 && c.weapon <= 24) t->hitbylaser(&shot, c.weapon);
        if (c.weapon >= 28 && c.weapon <= 31) t->hitbylance(&shot, c.weapon);
        if (c.weapon == 37 || c.weapon == 38 || c.weapon == 41 || c.weapon == 42)
            t->hitbyturret(&shot, c.weapon);
        if (c.weapon == 39 || c.weapon == 40 || c.weapon == 43 || c.weapon == 44)
            t->hitbygun(&shot, c.weapon);
        EXPECT_EQ(before - t->hull, c.hull) << c.what;
        // The shot carries the hull it took, which becomes the number shown when it lands.
        EXPECT_EQ(shot.amount, c.hull) << c.what;
        EXPECT_EQ(shot.result, c.result) << c.what;
    }
}

TEST_F(ShipTest, ShieldsTakeLasersAndLancesOnRollsBelowTheirValue) {
    Design* d = design(CHASSIS_CRUISER);
    const struct {
        float shields;
        int weapon, roll;
        int amount, result;
        float left;
    } cases[] = {
        {80.0f, 28, 79, -25, SHOT_LANCE | SHOT_SHIELDS, 55.0f},
        {80.0f, 28, 80, 25, SHOT_LANCE, 80.0f},
        {10.0f, 30, 5, -10, SHOT_LANCE | SHOT_SHIELDS, 0.0f},  // only what was left
        {0.0f, 28, 0, 25, SHOT_LANCE, 0.0f},
        {100.0f, 21, 99, -7, SHOT_LASER | SHOT_SHIELDS, 93.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Ship> t(ship(d));
        t->shields = c.shields;
        Shot shot;
        nextroll(c.roll);
        // The table holds only lasers and lances, and the lances start at 28.
        if (c.weapon >= 28)
            t->hitbylance(&shot, c.weapon);
        else
            t->hitbylaser(&shot, c.weapon);
        EXPECT_EQ(shot.amount, c.amount) << c.shields << " roll " << c.roll;
        EXPECT_EQ(shot.result, c.result);
        EXPECT_FLOAT_EQ(t->shields, c.left);
    }
}

TEST_F(ShipTest, HullTakenIsClippedToWhatWasLeft) {
    std::unique_ptr<Ship> t(ship(design(CHASSIS_CRUISER)));
    t->hull = 7;
    Shot shot;
    nextroll(0);
    t->hitbyrocket(&shot, 8);
    EXPECT_EQ(shot.amount, 7);
    // The rocket does 20: the shot reports the 7 that were left, while the hull itself goes on to
    // 7 - 20 = -13.
    EXPECT_EQ(t->hull, -13);
}

TEST_F(ShipTest, EscortsWithDefensiveMissilesInterceptWithinTenUnits) {
    Design* plain = design(CHASSIS_CRUISER);
    Design* escort = design(CHASSIS_CRUISER, {{0, 3}});
    // One distance inside the limit and one exactly on it: at 10.0 the escort no longer helps.
    for (float distance : {9.0f, 10.0f}) {
        linklist side;
        Ship* t = ship(plain);
        Ship* e = ship(escort, distance);
        side.pushback(t);
        side.pushback(e);
        // Noted beforehand because an interception uses up one of the escort's missiles.
        const int ammo = e->ammo[0];
        Shot missile;
        nextroll(0);
        t->hitbymissile(&missile, &side, 1);
        const bool near = distance < 10.0f;
        EXPECT_EQ(missile.result, near ? SHOT_MISSILE | SHOT_INTERCEPTED : SHOT_MISSILE) << distance;
        // An intercepted missile is turned towards the escort. Otherwise the target stays null,
        // because hitbymissile does not set it for a plain hit.
        EXPECT_EQ(missile.target.get(), near ? e : nullptr) << distance;
        EXPECT_EQ(e->ammo[0], near ? ammo - 1 : ammo);

        // A torpedo intercepted by the escort costs the escort half its damage.
        const int thull = t->hull, ehull = e->hull;
        Shot torpedo;
        nextroll(0);
        t->hitbytorpedo(&torpedo, &side, 14);
        EXPECT_EQ(ehull - e->hull, near ? 50 : 0) << distance;
        EXPECT_EQ(thull - t->hull, near ? 0 : 100) << distance;
    }
}

TEST_F(ShipTest, MissedTorpedoStillBurstsForHalfItsDamage) {
    // A Laser Beam gives a fighter an evasion of 30: the torpedo's chance is 70.
    std::unique_ptr<Ship> t(ship(design(CHASSIS_FIGHTER, {{0, 23}})));
    // Enough hull to take the burst in full: half of 100 is 50, which leaves 10, and the amount is
    // not clipped.
    t->hull = 60;
    Shot shot;
    nextroll(99);
    t->hitbytorpedo(&shot, nullptr, 14);
    // The low byte holds the kind of weapon and the outcome flags lie above it, so the two are
    // checked apart.
    EXPECT_EQ(shot.result & 0xFF, SHOT_TORPEDO);
    // Whether the miss counts as evaded or as shot down is left open, so any of these flags will
    // do.
    EXPECT_NE(shot.result & (SHOT_EVADED | SHOT_LASERPD | SHOT_GAUSSPD), 0);
    EXPECT_EQ(t->hull, 10);
    EXPECT_EQ(shot.amount, 50);
}

TEST_F(ShipTest, FindTargetKeepsTheFirstShipWithinTheSameWholeUnit) {
    Design* d = design(CHASSIS_CORVETTE);
    // Positions are given as roots because findtarget compares squared distances: 3.7 and 3.2
    // share the whole part 3. Its limits are squared distances too.
    const float a = std::sqrt(3.7f), b = std::sqrt(3.2f);
    for (bool nearfirst : {false, true}) {
        linklist enemies;
        Ship* far = ship(d, a);
        Ship* near = ship(d, b);
        enemies.pushback(nearfirst ? near : far);
        enemies.pushback(nearfirst ? far : near);
        std::unique_ptr<Ship> s(ship(d));
        // d2 3.7 sets the bound to 3, which 3.2 does not pass: the first in list order stays.
        EXPECT_EQ(s->findtarget(0, 100, &enemies), nearfirst ? near : far);
        // The band: the lowest bound is inclusive, highest + 1 exclusive.
        EXPECT_EQ(s->findtarget(4, 100, &enemies), nullptr);
        // A highest of 3 puts the bound at 4, which lets 3.2 and 3.7 in; a highest of 2 puts it at
        // 3, which shuts both out.
        EXPECT_NE(s->findtarget(0, 3, &enemies), nullptr);
        EXPECT_EQ(s->findtarget(0, 2, &enemies), nullptr);
        // Ships with no hull left are passed over even though they are in range and still on the
        // list.
        near->hull = far->hull = 0;
        EXPECT_EQ(s->findtarget(0, 100, &enemies), nullptr);
    }
}

// The battle step.

// Steps `s` against `enemies` until `until` holds or `limit` steps have run.
template <typename F>
int run(Ship* s, linklist* enemies, Planet* p, int limit, F until) {
    // The condition is tested before each step, so the result is the number of steps taken. A
    // result equal to limit means it was not seen to hold.
    for (int i = 0; i < limit; ++i) {
        if (until()) return i;
        s->combatupdate(enemies, p, nullptr);
    }
    return limit;
}

TEST_F(ShipTest, TorpedoesAreNeverFiredAtShipsOfLessThanFiftyHull) {
    Design* boat = design(CHASSIS_CRUISER, {{2, 14}});
    for (int chassis : {CHASSIS_FIGHTER, CHASSIS_CRUISER}) {
        linklist enemies;
        Ship* t = ship(design(chassis), 0.0f, 10.0f);  // d2 100: inside the torpedo band
        enemies.pushback(t);
        std::unique_ptr<Ship> s(ship(boat));
        // Heading 0 points along positive y, straight at the target, so neither angle nor range
        // holds the torpedo back.
        s->heading = 0.0f;
        s->target.set(t);
        s->combatupdate(&enemies, nullptr, nullptr);
        // The expectation comes from the target's full hull, not from its chassis: a fighter craft
        // has 10, so the launcher stays silent, and the cruiser is fired at.
        EXPECT_EQ(s->shots.isempty(), t->fullhull < 50) << chassis;
    }
}

TEST_F(ShipTest, WingCarriesTheOverkillIntoItsNextCraft) {
    Design* wing = design(CHASSIS_FIGHTER, {{0, 19}});
    std::unique_ptr<Ship> s(ship(wing));
    const int full = wing->hull();
    const int crafts = s->crafts;
    // The overkill needs another craft to pass to, so a wing of one would not exercise this step.
    ASSERT_GT(crafts, 1);
    s->shownhull = -2;  // 12 damage on a craft of 10
    s->combatupdate(nullptr, nullptr, nullptr);
    EXPECT_EQ(s->crafts, crafts - 1);
    // The next craft shows 10 - 2 = 8, while the hull field, which was not lowered here, still
    // reads a full 10.
    EXPECT_EQ(s->shownhull, full - 2);
    EXPECT_EQ(s->hull, full);
    EXPECT_EQ(s->state, SHIPSTATE_CRAFTLOST);
}

TEST_F(ShipTest, WithdrawalReasons) {
    Design* laserboat = design(CHASSIS_CORVETTE, {{0, 19}});
    Design* empty = design(CHASSIS_CORVETTE);
    Design* gen1 = design(CHASSIS_GEN1, {{0, 0}});
    Design* raid = design(CHASSIS_RAIDSTATION);
    Design* enemy = design(CHASSIS_CORVETTE, {{0, 19}});
    // The counter is set just before a single step: from 5999 the ship fights on, from 6000 it
    // withdraws. Gen1 is let off the ammunition rule but not the time limit. Lasers with only the
    // raid station to shoot at count as a reason to leave.
    const struct {
        const char* what;
        Design* d;
        int counter;
        bool raidstation;
        bool withdraws;
    } cases[] = {
        {"attacker still fighting at 6000 steps", laserboat, 5999, false, false},
        {"attacker past 6000 steps", laserboat, 6000, false, true},
        {"defender never times out", laserboat, -1, false, false},
        {"no ammunition", empty, 0, false, true},
        {"Gen1 without ammunition", gen1, 0, false, false},
        {"Gen1 past 6000 steps", gen1, 6000, false, true},
        {"lasers facing only the raid station", laserboat, 0, true, true},
    };
    for (const auto& c : cases) {
        linklist enemies;
        enemies.pushback(ship(c.raidstation ? raid : enemy, 0.0f, 15.0f));
        std::unique_ptr<Ship> s(ship(c.d));
        s->battlecounter = c.counter;
        // The ship starts at rest, so any speed found afterwards was gained in this one step.
        s->speed = 0.0f;
        s->heading = 0.0f;
        s->combatupdate(&enemies, nullptr, nullptr);
        // A withdrawing ship accelerates away and chooses no target.
        const bool withdrew = s->speed > 0.0f && s->target.get() == nullptr;
        EXPECT_EQ(withdrew, c.withdraws) << c.what;
    }
}

TEST_F(ShipTest, WithdrawnShipLeavesPastTwentyFiveUnitsAndCountsToItsRemoval) {
    linklist enemies;
    enemies.pushback(ship(design(CHASSIS_CORVETTE), 0.0f, 0.0f));
    // The ship starts just inside the border and has no weapons, so having no ammunition makes it
    // withdraw at once. Heading 3.14 points along negative y, away from the centre.
    std::unique_ptr<Ship> s(ship(design(CHASSIS_CORVETTE), 0.0f, -24.9f));
    s->heading = 3.14f;
    s->speed = 0.02f;
    const int steps = run(s.get(), &enemies, nullptr, 100, [&] { return s->exittimer > 0; });
    // Fewer than 100 means the exit timer really started, not that the steps ran out.
    EXPECT_LT(steps, 100);
    EXPECT_EQ(s->state, SHIPSTATE_NORMAL);
    // 625 is 25 squared, so the ship is past the border when its timer runs.
    EXPECT_GT(s->y * s->y + s->x * s->x, 625.0f);
}

TEST_F(ShipTest, LastMissileOverAnOwnPlanetRefillsTheSlot) {
    Design* d = design(CHASSIS_CORVETTE, {{0, 1}});  // one Missile slot: 2 missiles
    for (bool own : {true, false}) {
        Planet p;
        // Ships made by the fixture belong to player 2, so 2 is an own planet and 3 a foreign one.
        p.owner = own ? 2 : 3;
        linklist enemies;
        Ship* t = ship(design(CHASSIS_CRUISER), 0.0f, 5.0f);
        enemies.pushback(t);
        std::unique_ptr<Ship> s(ship(d));
        s->heading = 0.0f;
        s->ammo[0] = 1;
        s->target.set(t);
        s->combatupdate(&enemies, &p, nullptr);
        ASSERT_FALSE(s->shots.isempty()) << own;
        // One missile is left and is fired. Over an own planet the slot is back at its full 2,
        // paid for with a reload of 1700 instead of 200; elsewhere it stays at 0.
        EXPECT_EQ(s->ammo[0], own ? 2 : 0);
        EXPECT_FLOAT_EQ(s->reload[0], own ? 1700.0f : 200.0f);
    }
}

TEST_F(ShipTest, BattleRecordsReadBackAndBadOnesLeaveNothing) {
    Design* d = design(CHASSIS_FIGHTER, {{0, 1}});
    linklist ships;
    Ship* a = ship(d, 1.5f, -2.0f, 3);
    // The values differ from those of a new ship, so a field left out of the record would come
    // back wrong.
    a->crafts = 3;
    a->hull = 4;
    a->ammo[0] = 2;
    a->exittimer = 7;
    a->state = SHIPSTATE_DESTROYED;
    ships.pushback(a);
    // Both ships share one design, so the record must restore that sharing, not make two copies.
    ships.pushback(ship(d, -4.0f, 0.5f, 3));
    std::ostringstream out;
    saveships(out, ships);

    TextFile f(out.str());
    linklist back;
    ASSERT_TRUE(loadships(f.in(), back));
    ASSERT_EQ(back.count(), 2u);
    const Ship* b = static_cast<const Ship*>(back.head);
    EXPECT_EQ(b->crafts, 3);
    EXPECT_EQ(b->hull, 4);
    EXPECT_EQ(b->ammo[0], 2);
    EXPECT_EQ(b->exittimer, 7);
    EXPECT_EQ(b->state, SHIPSTATE_DESTROYED);
    EXPECT_FLOAT_EQ(b->x, 1.5f);
    EXPECT_EQ(b->owner, 3);
    EXPECT_EQ(b->design, static_cast<const Ship*>(back.tail)->design);  // one design, shared
    EXPECT_EQ(b->design->weapon(0), 1);
    // Saving the loaded ships must give the same text, which also covers the fields not compared
    // one by one.
    std::ostringstream again;
    saveships(again, back);
    EXPECT_EQ(again.str(), out.str());

    const std::string text = out.str();
    // An empty text, half a record, and one that lacks only its last characters. Ships read before
    // the cut must not be left on the list.
    for (size_t cut : {size_t(0), text.size() / 2, text.size() - 2}) {
        TextFile g(text.substr(0, cut));
        linklist none;
        EXPECT_FALSE(loadships(g.in(), none)) << cut;
        EXPECT_TRUE(none.isempty());
    }
    // More craft than the wing holds.
    std::ostringstream bad;
    bad << "1 ";
    // The design is written by its own save, so that part is well formed and the refusal comes
    // from the ship that follows; a fighter wing holds 5 craft.
    d->save(bad);
    bad << "1 0 3 0 4 4 0 99 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
    TextFile h(bad.str());
    linklist none;
    EXPECT_FALSE(loadships(h.in(), none));
    EXPECT_TRUE(none.isempty());
}

}  // namespace
