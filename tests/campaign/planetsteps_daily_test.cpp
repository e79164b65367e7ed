/*
 * Drives one planet through its daily and monthly steps and through bombardment, and checks what
 * each leaves behind. A test sets the planet's owner, contester, presence, raid or defence by
 * hand, runs the step, then reads the planet, the factions and the message log. The daily step
 * moves the contest for the planet and votes on its owner; the monthly step handles shield,
 * defence and raids. The factions' pools, the difficulty and the effect hooks are global, so a
 * test sets the ones it relies on before the step that reads them.
 */
#include "world/missionrules.h"
#include "world/message.h"
#include "campaign/colony_fixture.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/fleet.h"
#include "world/ship.h"

namespace {

class PlanetSteps : public WorldFixture {
  public:
    // Presence and its total go to zero together, because the vote reads the total as well as the
    // single factions' numbers.
    void SetUp() override {
        WorldFixture::SetUp();
        Planet& p = planet();
        for (int i = 0; i < FACTION_COUNT; ++i) p.presence[i] = 0;
        p.totalpresence = 0;
    }
    // Replaces the whole presence: factions not listed drop to zero and the total is rebuilt from
    // the list. Name each faction once, since a repeated one would overwrite its own entry but be
    // added to the total twice.
    void presence(std::initializer_list<std::pair<int, int>> v) {
        Planet& p = planet();
        p.totalpresence = 0;
        for (int i = 0; i < FACTION_COUNT; ++i) p.presence[i] = 0;
        for (auto [f, n] : v) {
            p.presence[f] = n;
            p.totalpresence += n;
        }
    }
    // The newest message. The log must hold at least one, or the index becomes -1.
    Message* last() { return game->messagelog.get(game->messagelog.count - 1); }
};

// Weak and strong holds follow different rules. With 30 and 20 the total is 50, a strong hold, and
// 30 is at least half of it, so faction 1 wins. Three factions with 15 each make 45, also strong,
// but none reaches half, so owner 8 stays. Equal shares go to the lower index in a weak hold and
// to the higher one in a strong hold.
TEST_F(PlanetSteps, ControlVote) {
    // 81 land sectors: "at least half" means a total of 40 or more.
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> presence;
        int owner, expected;
    } cases[] = {
        {"no presence loses the owner", {}, 3, -1},
        {"weak hold: single strongest", {{2, 5}, {4, 9}}, -1, 4},
        {"weak hold: ties go to the lower index", {{2, 9}, {4, 9}}, -1, 2},
        {"weak hold: faction 0 qualifies with 1", {{0, 1}}, -1, 0},
        {"weak hold: others need more than 1", {{3, 1}}, 5, -1},
        {"strong hold: the half-holder", {{1, 30}, {2, 20}}, -1, 1},
        {"strong hold: two halves, the higher index", {{1, 25}, {6, 25}}, -1, 6},
        {"strong hold: nobody at half keeps the owner", {{1, 15}, {2, 15}, {3, 15}}, 8, 8},
    };
    for (const auto& k : cases) {
        presence(k.presence);
        planet().owner = k.owner;
        // Without a contester no colony can change hands, so the owner can only move by the vote.
        planet().contester = -1;
        planet().dailyupdate(&game->messagelog);
        EXPECT_EQ(planet().owner, k.expected) << k.what;
    }
}

// The totals choose the rule: 3 + 9 = 12 is a weak hold, and its winner being the contester clears
// the contest. 10 + 40 = 50 is a strong hold, and there the contester becomes owner but stays
// contester too.
TEST_F(PlanetSteps, OnlyAWeakHoldWonByTheContesterEndsTheContest) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> presence;
        int contester, owner, contesterafter;
    } cases[] = {
        {"weak hold won by the contester", {{2, 3}, {4, 9}}, 4, 4, -1},
        {"weak hold won by another faction", {{2, 9}, {4, 3}}, 4, 2, 4},
        {"strong hold won by the contester", {{2, 10}, {4, 40}}, 4, 4, 4},
    };
    for (const auto& k : cases) {
        presence(k.presence);
        planet().owner = 2;
        planet().contester = k.contester;
        planet().combat = 1;  // no colony falls; only the vote acts
        planet().dailyupdate(&game->messagelog);
        EXPECT_EQ(planet().owner, k.owner) << k.what;
        EXPECT_EQ(planet().contester, k.contesterafter) << k.what;
    }
}

// The contest falls on its first day here, and the same daily step then runs the vote, so one call
// moves the colony, resets the counter, changes the owner and clears the contester.
TEST_F(PlanetSteps, ContesterTakesTheOwnersFirstColony) {
    Colony* held = new Colony(&planet(), faction(2), centre());
    held->shipdaysleft = 0;
    planet().structures[held->claimed[1]] = BUILD_MINE;
    planet().owner = 2;
    planet().contester = 1;  // the player
    presence({{2, 5}, {1, 5}});
    planet().dailyupdate(&game->messagelog);
    EXPECT_EQ(held->faction, faction(1));  // 5 - 1 < 5: the colony falls
    EXPECT_EQ(planet().invasioncounter, 0);
    EXPECT_EQ(planet().structures[held->claimed[1]], STRUCTURE_NONE);  // unsurveyed: mines go
    // A weak hold with equal presence goes to the lower index: the contester wins.
    EXPECT_EQ(planet().owner, 1);
    EXPECT_EQ(planet().contester, -1);
}

// Two separate guards. In a battle the invasion counter still rises to 1, but the colony stays,
// although the same presence takes it in peace. With pirates contesting, the counter does not move
// at all, even over ten days.
TEST_F(PlanetSteps, NoColonyFallsDuringABattleOrToPirateCounters) {
    Colony* held = new Colony(&planet(), faction(2), centre());
    held->shipdaysleft = 0;
    planet().owner = 2;
    planet().contester = 1;
    presence({{2, 5}, {1, 5}});
    planet().combat = 1;
    EXPECT_TRUE(planet().dailyupdate(&game->messagelog));
    EXPECT_EQ(held->faction, faction(2));
    EXPECT_EQ(planet().invasioncounter, 1);
    planet().combat = 0;
    planet().contester = FACTION_PIRATE;
    planet().invasioncounter = 0;
    presence({{2, 5}, {FACTION_PIRATE, 5}});
    for (int i = 0; i < 10; ++i) planet().dailyupdate(&game->messagelog);
    EXPECT_EQ(planet().invasioncounter, 0);
    EXPECT_EQ(held->faction, faction(2));
}

// Here the contester leads clearly, 12 against 2, so the vote needs no tie rule. The mission must
// hear of the change of control exactly once, though both the colony and the planet change sides.
TEST_F(PlanetSteps, CapturedPlanetChangesHandsWithTheMissionTold) {
    Colony* held = new Colony(&planet(), faction(2), centre());
    held->shipdaysleft = 0;
    planet().owner = 2;
    planet().contester = 1;
    presence({{2, 2}, {1, 12}});
    planet().dailyupdate(&game->messagelog);
    EXPECT_EQ(held->faction, faction(1));
    EXPECT_EQ(planet().owner, 1);
    EXPECT_EQ(planet().contester, -1);  // the contester won the vote
    EXPECT_EQ(mission.controlhooks, 1);
}

// Combat is set so that a false result can only come from the size: a battle on the fixture's
// usual planet makes the daily step return true.
TEST_F(PlanetSteps, LargeBodiesSkipTheirSteps) {
    planet().size = 6.0;
    planet().shield = 0;
    planet().combat = 1;
    EXPECT_FALSE(planet().dailyupdate(&game->messagelog));
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().shield, 0);
}

// The shield gains 50 a month: 29 months give 1450, the 30th reaches 1500, and the four after it
// add nothing.
TEST_F(PlanetSteps, ShieldReachesItsCapAfterThirtyMonths) {
    for (int i = 0; i < 29; ++i) planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().shield, 1450);
    for (int i = 0; i < 5; ++i) planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().shield, 1500);
}

// The owner's average works out at 90 here. On normal difficulty the defence moves one point, 85
// to 86; on hard it covers the remaining four at once and stops at 90. Faction 3 is counted as
// owner in the first two months only, hence the 2 at the end.
TEST_F(PlanetSteps, DefenceMovesTowardsTheOwnersAverage) {
    planet().owner = 3;
    faction(3)->strengthpool = 90;
    planet().defence = 85;
    gDifficulty = 0;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().defence, 86);
    gDifficulty = 1;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().defence, 90);
    gDifficulty = 0;
    planet().owner = 1;  // the player's planets lose their defence
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().defence, 89);
    EXPECT_EQ(faction(3)->planetsthismonth, 2);
}

// A countdown of 1 lets the raid arrive in this very month. With no fleet in orbit the raiders
// lose nothing, so all 40 return to their faction's pool while the planet becomes contested.
TEST_F(PlanetSteps, RaidOnAnUnguardedPlayerPlanetSucceedsWithoutAFight) {
    planet().owner = 1;
    planet().raidfaction = 2;
    planet().raidstrength = 40;
    planet().raidcountdown = 1;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().contester, 2);
    EXPECT_EQ(planet().combat, 0);
    EXPECT_EQ(faction(2)->strengthpool, 40);
    EXPECT_EQ(planet().raidstrength, 0);
    EXPECT_EQ(last()->textid, 3);
}

// One ship in orbit is enough to turn the raid into a battle. The pool then receives the 7 raiders
// the mission reports as left, not the 40 that set out.
TEST_F(PlanetSteps, RaidOnAGuardedPlayerPlanetStartsABattle) {
    planet().owner = 1;
    planet().orbitfleet = new Fleet();
    planet().orbitfleet->ships.pushback(new Ship());
    planet().raidfaction = 2;
    planet().raidstrength = 40;
    planet().raidcountdown = 1;
    mission.raidersleft = 7;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().combat, 1);
    EXPECT_EQ(planet().contester, 2);
    EXPECT_EQ(faction(2)->strengthpool, 7);
    EXPECT_EQ(last()->textid, 2);
    EXPECT_NE(dynamic_cast<TransientMessage*>(last()), nullptr);
}

// The countdown of 2 gives one month in which nothing but the countdown changes. In the second
// month the planet, which had no fleet, gets one holding a single raid station, and the 5 raiders
// left stay in the raid strength instead of going to the pool.
TEST_F(PlanetSteps, RaidOnAComputerPlanetGetsARaidStation) {
    planet().owner = 4;
    planet().raidfaction = 2;
    planet().raidstrength = 40;
    planet().raidcountdown = 2;
    mission.raidersleft = 5;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().raidcountdown, 1);
    EXPECT_EQ(planet().combat, 0);
    planet().monthlyupdate(&game->messagelog, game);
    ASSERT_NE(planet().orbitfleet, nullptr);
    EXPECT_EQ(planet().orbitfleet->ships.count(), 1u);
    const Ship* station = static_cast<const Ship*>(planet().orbitfleet->ships.head);
    ASSERT_NE(station->design, nullptr);
    EXPECT_EQ(station->design->chassis, CHASSIS_RAIDSTATION);
    EXPECT_EQ(game->designindex(station->design), -1) << "the raid station's design is its own";
    EXPECT_EQ(station->hull, 250);
    EXPECT_EQ(station->shownhull, 250);
    EXPECT_EQ(station->fullhull, 3000);
    EXPECT_EQ(station->owner, 4);
    EXPECT_EQ(station->strength, 1);
    EXPECT_FALSE(planet().orbitfleet->travelling);
    EXPECT_EQ(planet().orbitfleet->location, &planet());
    EXPECT_EQ(planet().combat, 1);
    EXPECT_EQ(planet().raidstrength, 5);
    EXPECT_EQ(last()->textid, 4);
}

// The first claimed sector is the centre with the colony's hub, which is why the closing loop
// starts at 1.
TEST_F(PlanetSteps, BombardmentSparesTheHubAndThinsThePopulation) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    c->shipdaysleft = 0;
    for (int i = 0; i < c->claimedcount; ++i)
        if (c->claimed[i] != centre()) planet().structures[c->claimed[i]] = BUILD_SOLAR;
    c->populationcount = 1000000;
    planet().bombard(2000);
    EXPECT_EQ(planet().structures[centre()], BUILD_COLONYHQ);
    for (int i = 1; i < c->claimedcount; ++i) EXPECT_EQ(planet().structures[c->claimed[i]], -1);
    EXPECT_LT(c->populationcount, 1000000);
}

// Copies each explosion's position and scale, so the checks can run after the bombardment has
// returned.
class RecordingEffects : public NullEffectHooks {
  public:
    struct Explosion {
        float at[3];
        float scale;
    };
    std::vector<Explosion> explosions;
    void spawnexplosion(const float* at, float scale) override {
        explosions.push_back({{at[0], at[1], at[2]}, scale});
    }
};

// The made-up coordinates let an explosion name its sector: x is the sector's index, y is constant
// and z is twice x. An explosion at sector 5 must therefore be drawn at (5, 0.5, -10).
TEST_F(PlanetSteps, EachBombardedStructureExplodesAtItsSector) {
    RecordingEffects effects;
    seteffecthooks(&effects);
    Planet& p = planet();
    const int n = p.sectorcount;
    p.sectorx = new double[n];
    p.sectory = new double[n];
    p.sectorz = new double[n];
    for (int s = 0; s < n; ++s) {
        p.sectorx[s] = s;
        p.sectory[s] = 0.5;
        p.sectorz[s] = 2.0 * s;
    }
    const int target = cell(W, 1, 1);
    p.structures[target] = BUILD_SOLAR;
    p.bombard(400);
    // The recorder is a local, so it is unhooked before the first ASSERT, which could leave the
    // test early with the global hook still pointing at it.
    seteffecthooks(nullptr);
    ASSERT_EQ(p.structures[target], -1);
    ASSERT_FALSE(effects.explosions.empty());
    size_t atarget = 0;
    for (const auto& e : effects.explosions) {
        EXPECT_FLOAT_EQ(e.scale, 0.02f);
        EXPECT_FLOAT_EQ(e.at[1], 0.5f);
        EXPECT_FLOAT_EQ(e.at[2], -2.0f * e.at[0]) << "drawing coordinates: z negated";
        atarget += e.at[0] == float(target);
    }
    EXPECT_GE(atarget, 1u);
}

}  // namespace
