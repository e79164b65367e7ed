// The planet's per-frame step and the battle driver: presence, shipyard fleets, steps per
// frame, scripted battles to their end, saving mid-battle, retreat and the mended rules.
#include <gtest/gtest.h>

#include <sstream>

#include "campaign/battle_fixture.h"
#include "shell/framework/app.h"
#include "world/battle.h"
#include "world/effecthooks.h"
#include "world/sounddirector.h"

namespace {

class BattleDriverTest : public BattleFixture {
  protected:
    // A battle at the other planet, owned by `owner`: the player's fleet of corvettes
    // arrives and meets the defence bought with `defence`.
    Fleet* startbattle(int owner, int defence,
                       std::vector<int> chassis = {CHASSIS_CORVETTE, CHASSIS_CORVETTE}) {
        // Owner and defence are set before the fleet arrives, as the defenders are bought from
        // them on arrival.
        otherplanet().owner = owner;
        otherplanet().defence = defence;
        // A settled colony keeps the planet its owner's through the battle.
        if (otherplanet().colonies.isempty()) new Colony(&otherplanet(), faction(owner), centre());
        static_cast<Colony*>(otherplanet().colonies.head)->shipdaysleft = 0;
        Fleet* f = fleet(&planet(), chassis);
        // The fleet sets out from planet() and takes daily steps until it clears its destination,
        // which marks arrival; a fleet that could not arrive would loop forever.
        f->setdestination(&otherplanet());
        while (f->destination) f->dailyupdate();
        return f;
    }
    // Runs frames until the battle at `p` ends; the frames run, or -1 past `limit`.
    int fight(Planet& p, int limit = 200000) {
        // Returns 0 when no battle was under way, so callers check for a result above 0 and rule
        // out both that case and -1.
        for (int i = 0; i < limit; ++i) {
            if (!p.combat) return i;
            frames(p, 1);
        }
        return -1;
    }
};

// The bare settled colony of faction 3 counts 1, while faction 1's with 2500 people counts 5. The
// one with shipdaysleft 4 adds nothing to the total of 6.
TEST_F(BattleDriverTest, PresenceCountsSettledColoniesOnly) {
    Colony* a = colony(2, false, false, 1, cell(W, 1, 1));
    a->shipdaysleft = 0;
    a->populationcount = 2500;
    Colony* b = colony(0, false, false, 3, cell(W, 7, 7));
    b->shipdaysleft = 0;
    Colony* underway = colony(0, false, false, 3, cell(W, 1, 7));
    underway->shipdaysleft = 4;
    planet().update(false);
    EXPECT_EQ(planet().presence[1], 2 + 2 + 1);
    EXPECT_EQ(planet().presence[3], 1);
    EXPECT_EQ(planet().totalpresence, 6);

    // With no settled colony to back them, both claims are dropped in one update, while
    // totalpresence is 1 rather than 0.
    otherplanet().owner = 3;
    otherplanet().contester = 2;
    otherplanet().update(false);
    EXPECT_EQ(otherplanet().owner, -1);
    EXPECT_EQ(otherplanet().contester, -1);
    EXPECT_EQ(otherplanet().totalpresence, 1);
}

// One update has to produce both fleets from a capacity of 2; the second update shows that the
// travelling one is not repeated.
TEST_F(BattleDriverTest, ShipyardPlanetGetsAnOrbitFleetAndATravellingFleetInOneFrame) {
    planet().shipyardcapacity = 2;
    colony(1, false, false)->shipdaysleft = 0;
    planet().update(false);
    ASSERT_NE(planet().orbitfleet, nullptr);
    EXPECT_FALSE(planet().orbitfleet->travelling);
    ASSERT_EQ(game->fleets.count(), 1u);
    EXPECT_EQ(static_cast<Fleet*>(game->fleets.head)->location, &planet());
    planet().update(false);
    EXPECT_EQ(game->fleets.count(), 1u);  // the mission's one slot is taken

    // A contester outside a battle costs the planet its orbit fleet.
    game->selectedfleet = planet().orbitfleet;
    // No battle is started here, so a foreign ship in orbit is enough to make faction 7 the
    // contester.
    Ship* raider = new Ship(new Design(), 0);
    raider->owner = 7;
    planet().ships.pushback(raider);
    planet().update(false);
    EXPECT_EQ(planet().contester, 7);
    EXPECT_EQ(planet().orbitfleet, nullptr);
    // A selection still pointing at the lost orbit fleet would dangle.
    EXPECT_EQ(game->selectedfleet, nullptr);
}

// Shift lifts the count to 10 at speeds 4 and 5, the same as speed 6 without it, while speed 1
// still runs one step.
TEST_F(BattleDriverTest, StepsPerFrameBySpeedAndShift) {
    const struct {
        int speed;
        bool shift;
        int steps;
    } cases[] = {
        {4, false, 1}, {5, false, 3}, {6, false, 10}, {4, true, 10}, {1, false, 1}, {5, true, 10},
    };
    for (const auto& c : cases) {
        gGameSpeed = c.speed;
        appwndproc(nullptr, c.shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0);
        EXPECT_EQ(battlestepsperframe(), c.steps) << c.speed << (c.shift ? " with Shift" : "");
    }
    // The last row leaves Shift down; releasing it keeps the state from reaching other tests.
    appwndproc(nullptr, WM_KEYUP, VK_SHIFT, 0);
}

TEST_F(BattleDriverTest, BattleAdvancesOnlyAtThePlanetInView) {
    startbattle(FACTION_EUROPEAN, 20);
    Ship* s = static_cast<Ship*>(otherplanet().ships.head);
    const float x = s->x, y = s->y, h = s->heading;
    gGameSpeed = 4;
    // The clock runs on for 100 frames of 1/60 s, but update(false) stands for a planet out of
    // view, so the ship's values must match exactly.
    for (int i = 0; i < 100; ++i) {
        updateclock(1.0f / 60.0f);
        otherplanet().update(false);
    }
    EXPECT_EQ(s->x, x);
    EXPECT_EQ(s->y, y);
    EXPECT_EQ(s->heading, h);
    frames(otherplanet(), 100);
    EXPECT_TRUE(s->x != x || s->y != y || s->heading != h);
}

TEST_F(BattleDriverTest, ScriptedBattleRunsToVictoryWithItsMessagesAndExperience) {
    faction(FACTION_EUROPEAN)->strengthpool = 100;
    // Lance-armed cruisers against two laser corvettes.
    Fleet* f = startbattle(FACTION_EUROPEAN, 20, {CHASSIS_CRUISER, CHASSIS_CRUISER});
    // Done after the arrival but before the first frame; both fleet designs get weapon 28.
    for (int i = 0; i < 2; ++i) game->designs[i].setweapon(28, 1);
    // Defence 20 buys two defenders, at 10 each.
    ASSERT_EQ(otherplanet().ships.count(), 2u);
    ASSERT_EQ(texts(), std::vector<int>{2});
    const int frames = fight(otherplanet());
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(otherplanet().ships.isempty());
    EXPECT_EQ(otherplanet().contester, -1);
    EXPECT_EQ(otherplanet().defence, 0);
    EXPECT_EQ(texts().back(), 5);
    EXPECT_EQ(f->ships.count(), 2u);
    EXPECT_GT(f->experience, 0.0f);
}

TEST_F(BattleDriverTest, BeatenFleetRetreatsAndTheSurvivorsFoldBackIntoTheDefence) {
    faction(FACTION_EUROPEAN)->strengthpool = 100;
    // Unarmed Gen1s, which never give up, against an unarmed corvette, which does.
    battles.defenderweapon = 0;
    battles.defenderchassis = CHASSIS_GEN1;
    Fleet* f = startbattle(FACTION_EUROPEAN, 40, {CHASSIS_CORVETTE});
    game->designs[0].setweapon(0, 0);
    ASSERT_EQ(otherplanet().ships.count(), 4u);
    // Read once the battle has begun, so the check below sees just what the end of it returns:
    // four survivors at 10 each.
    const int pool = faction(FACTION_EUROPEAN)->strengthpool;
    ASSERT_GT(fight(otherplanet()), 0);
    EXPECT_EQ(texts().back(), 6);
    EXPECT_TRUE(otherplanet().ships.isempty());
    EXPECT_EQ(otherplanet().defence, 40);  // four survivors of 10 each
    EXPECT_EQ(faction(FACTION_EUROPEAN)->strengthpool, pool + 40);
    EXPECT_EQ(otherplanet().contester, -1);
    // The unarmed corvette withdrew, rejoins its fleet, and the fleet heads home.
    EXPECT_EQ(f->ships.count(), 1u);
    EXPECT_TRUE(f->retreated.isempty());
    EXPECT_EQ(f->destination, &planet());
}

TEST_F(BattleDriverTest, LostOwnPlanetFallsAndTellsEvenWithoutShips) {
    // A battle at the player's own planet with nothing of the player left to fight.
    planet().owner = 1;
    colony(1, false, false)->shipdaysleft = 0;
    Ship* raider = new Ship(new Design(), 0);
    raider->owner = 7;
    planet().ships.pushback(raider);
    // Set by hand to start the battle without a fleet arriving. The single frame has to end it,
    // clear the owner and log message 8.
    planet().combat = 1;
    frames(planet(), 1);
    EXPECT_FALSE(planet().combat);
    EXPECT_EQ(planet().owner, -1);
    EXPECT_EQ(texts(), std::vector<int>{8});
}

// The same battle runs twice against an Asian raider: without a player's ship it ends silently,
// with one that is then lost it logs 6.
TEST_F(BattleDriverTest, VictoryAndDefeatTextsNeedAShipOfThePlayer) {
    for (bool ships : {false, true}) {
        game->messagelog.clear();
        otherplanet().owner = FACTION_ASIAN;
        Ship* raider = new Ship(new Design(), 0);
        raider->owner = FACTION_ASIAN;
        otherplanet().ships.pushback(raider);
        otherplanet().combat = 1;
        Fleet* f = ships ? fleet(&otherplanet(), {CHASSIS_CORVETTE}) : nullptr;
        // The player's ship fights one step and is then gone.
        frames(otherplanet(), 1);
        // Freeing the fleet takes its ship out of the battle; delete on null in the first round
        // does nothing.
        delete f;
        frames(otherplanet(), 1);
        EXPECT_FALSE(otherplanet().combat);
        EXPECT_EQ(texts(), ships ? std::vector<int>{6} : std::vector<int>{}) << ships;
    }
}

// Records what the battle asks of the sounds and the particles.
struct Effects : NullSoundHooks, NullEffectHooks {
    std::vector<int> sounds;
    std::vector<float> sparks, smoke;
    void playsound(int32_t id, bool restart) override {
        EXPECT_TRUE(restart);
        sounds.push_back(id);
    }
    void spawnsparks(const float*, float scale) override { sparks.push_back(scale); }
    void spawnsmoke(const float*, float scale) override { smoke.push_back(scale); }
};

TEST_F(BattleDriverTest, ExplosionsTakeTurnsOnSoundsTwoToFourAndBurstBySize) {
    Effects fx;
    setsoundhooks(&fx);
    seteffecthooks(&fx);
    // Three defenders whose hull is already shot away explode in turn.
    otherplanet().owner = FACTION_ASIAN;
    fleet(&otherplanet(), {CHASSIS_CORVETTE}, 0);  // unarmed: its shots burst nothing
    for (int i = 0; i < 3; ++i) {
        Design* d = new Design();
        d->setchassis(CHASSIS_CRUISER);
        Ship* s = new Ship(d, 0);
        s->owner = FACTION_ASIAN;
        s->shownhull = 0;
        otherplanet().ships.pushback(s);
    }
    otherplanet().combat = 1;
    frames(otherplanet(), 8);
    // Unhooked before the assertions: fx is a local, and a failed ASSERT leaves the function at
    // once, which would leave the hooks pointing at a dead object.
    setsoundhooks(nullptr);
    seteffecthooks(nullptr);
    ASSERT_EQ(fx.sounds.size(), 3u);
    // The first sound may be any of the three; after that 2 leads to 3, 3 to 4, and 4 back to 2 as
    // 2 + 3 % 3.
    for (size_t i = 1; i < fx.sounds.size(); ++i) EXPECT_EQ(fx.sounds[i], 2 + (fx.sounds[i - 1] - 2 + 1) % 3);
    for (int id : fx.sounds) {
        EXPECT_GE(id, 2);
        EXPECT_LE(id, 4);
    }
    ASSERT_EQ(fx.sparks.size(), 3u);
    // For size class 3 that is 3.25 * 0.25 = 0.8125.
    EXPECT_FLOAT_EQ(fx.sparks[0], (3 + 0.25f) * 0.25f);  // a cruiser is of size class 3
    EXPECT_EQ(fx.smoke, fx.sparks);
}

TEST_F(BattleDriverTest, RetreatTargets) {
    Planet* p0 = &game->systems[0].planets[0];
    const struct {
        const char* what;
        Planet* previous;
        int owner2;
        Planet* expect;
    } cases[] = {
        {"back where it came from", &planet(), 3, &planet()},
        {"from here: the last own uncontested planet", &otherplanet(), 1, &otherplanet()},
        {"nothing of ours: planet 0", nullptr, 3, p0},
    };
    // planet() is given to faction 3 in each round, so the first case shows that a fleet goes back
    // to where it came from even when that is not its own.
    for (const auto& c : cases) {
        planet().owner = 3;
        otherplanet().owner = c.owner2;
        otherplanet().contester = -1;
        Fleet f(true, &planet());
        f.previouslocation = c.previous;
        Planet* from = c.previous == &planet() ? &otherplanet() : c.previous ? c.previous : &planet();
        EXPECT_EQ(retreattarget(&f, from), c.expect) << c.what;
    }
}

TEST_F(BattleDriverTest, WithdrawnOrbitFleetShipIsFreedWhenItLeavesPlay) {
    planet().owner = 1;
    colony(1, false, false)->shipdaysleft = 0;
    Fleet* orbit = new Fleet(false, &planet());
    design(0, CHASSIS_CORVETTE);  // unarmed: it withdraws
    orbit->addship(0, true);
    Ship* s = built(orbit, 0);
    s->placeinformation();
    // The reference turns null once the ship is freed, so the test can watch for that without
    // touching dead memory.
    ShipRef ref(s);
    const int counted = game->designs[0].shipsbuilt;
    // Unarmed stations keep the battle going: they cannot shoot and never leave.
    for (int i = 0; i < 3; ++i) {
        Design* d = new Design();
        d->setchassis(CHASSIS_STATION);
        Ship* raider = new Ship(d, 0);
        raider->owner = 7;
        raider->placestation();
        planet().ships.pushback(raider);
    }
    planet().combat = 1;
    // The bound ends the loop if the ship never leaves, and the check after it then fails.
    for (int i = 0; i < 20000 && ref.get(); ++i) frames(planet(), 1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(game->designs[0].shipsbuilt, counted - 1);
}

TEST_F(BattleDriverTest, SavedMidBattleTheShipsFightOnAfterLoading) {
    faction(FACTION_EUROPEAN)->strengthpool = 100;
    startbattle(FACTION_EUROPEAN, 30);
    frames(otherplanet(), 200);
    ASSERT_TRUE(otherplanet().combat);
    std::ostringstream out;
    otherplanet().save(out, game);
    const std::string before = out.str();
    std::vector<float> xs;
    for (linkable* l = otherplanet().ships.head; l; l = l->next) xs.push_back(static_cast<Ship*>(l)->x);

    auto in = readerof(before);
    ASSERT_TRUE(otherplanet().load(*in, PLANET_VERSION, COLONY_VERSION, game));
    std::vector<float> back;
    for (linkable* l = otherplanet().ships.head; l; l = l->next) back.push_back(static_cast<Ship*>(l)->x);
    ASSERT_EQ(back.size(), xs.size());
    // Positions pass through text, so the comparison allows a small rounding error, while the
    // second save must match the first to the letter.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(back[i], xs[i], 1e-3);
    std::ostringstream again;
    otherplanet().save(again, game);
    EXPECT_EQ(again.str(), before);
    frames(otherplanet(), 1);
    EXPECT_TRUE(otherplanet().combat);  // not a victory by default

    // The older record has no ships: the first step with the player present is a victory.
    auto oldin = readerof(before);
    // Passing 110 as the version makes the same text read as the older record; it needs a fresh
    // reader as the first one is used up.
    ASSERT_TRUE(otherplanet().load(*oldin, 110, COLONY_VERSION, game));
    EXPECT_TRUE(otherplanet().ships.isempty());
    EXPECT_TRUE(otherplanet().combat);
    frames(otherplanet(), 1);
    EXPECT_FALSE(otherplanet().combat);
    EXPECT_EQ(texts().back(), 5);
}

TEST_F(BattleDriverTest, BattleIsTheSameAtAnyFrameRate) {
    // Plays one battle from seed 5 and returns the position, shields and hull of the remaining
    // ships. The other planet's contester, ships and combat flag are reset so that the second run
    // starts from the same state.
    auto outcome = [&](float dt, int count) {
        gamesrand(5);
        faction(FACTION_EUROPEAN)->strengthpool = 100;
        otherplanet().contester = -1;
        Fleet* f = startbattle(FACTION_EUROPEAN, 20);
        frames(otherplanet(), count, dt);
        std::vector<float> state;
        for (linkable* l = otherplanet().ships.head; l; l = l->next) {
            const Ship* s = static_cast<const Ship*>(l);
            state.insert(state.end(), {s->x, s->y, s->shields, float(s->hull)});
        }
        for (linkable* l = f->ships.head; l; l = l->next) {
            const Ship* s = static_cast<const Ship*>(l);
            state.insert(state.end(), {s->x, s->y, s->shields, float(s->hull)});
        }
        otherplanet().ships.deleteall();
        otherplanet().combat = 0;
        delete f;
        return state;
    };
    // 600 frames of 1/60 s and 200 of 1/20 s both cover 10 seconds, and exact float equality
    // demands the same steps and draws in both.
    const std::vector<float> at60 = outcome(1.0f / 60.0f, 600);
    const std::vector<float> at20 = outcome(1.0f / 20.0f, 200);
    // Two empty results would be equal and prove nothing.
    ASSERT_FALSE(at60.empty());
    EXPECT_EQ(at60, at20);
}

}  // namespace
