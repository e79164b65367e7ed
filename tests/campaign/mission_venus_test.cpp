#include "scripted_fixture.h"

#include "world/building.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/ship.h"

class VenusMissionTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(2);
    }
    Planet& venus() { return planet(0, 2); }
    Planet& ceres() { return planet(0, 6); }
    // Months of the economic player on `p` until `stop` holds.
    bool playuntil(Planet& p, int months, const std::function<bool()>& stop, bool goods = false) {
        for (int m = 0; m < months && !stop() && game->missionresult == 0; ++m) {
            // A busy player: three rounds of building a month, and while the race for Venus's
            // people runs, a new colony each month the treasury can spare it.
            for (int round = 0; round < 3; ++round) playmonth(p, true, goods);
            if (objectivedone(objectiveid(1)) && !objectivedone(objectiveid(5)) &&
                gFactions[FACTION_COLONIAL].cash() > 60000)
                colonise(&p, &gFactions[FACTION_COLONIAL], -1);
            rundays(30, stop);
        }
        return stop();
    }
    // What a won battle leaves at a planet: the raiders gone, nobody contesting it.
    void winbattle(Planet& p) {
        p.ships.deleteall();
        p.contester = -1;
        p.combat = 0;
    }
};

TEST_F(VenusMissionTest, StartsOverVenusWithTheRaceOrders) {
    EXPECT_NE(dynamic_cast<VenusMission*>(gMission), nullptr);
    EXPECT_EQ(game->year, 2075);
    EXPECT_EQ(game->currentplanet, &venus());
    EXPECT_EQ(shown, std::vector<int>{33});
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_NE(firstcolony(planet(0, 4), FACTION_UEO), nullptr);
    EXPECT_NE(firstcolony(planet(0, 5), FACTION_UEO), nullptr);
    EXPECT_EQ(Research::get()->costs[10], 50000);
    EXPECT_TRUE(Research::get()->isresearched(7));
    EXPECT_TRUE(isbuildingunlocked(BUILD_STARPORT));
    EXPECT_FALSE(isbuildingunlocked(BUILD_SHIPYARD));
    EXPECT_FALSE(gMission->shipsavailable());
    EXPECT_EQ(gMission->colonyshipsource(2), &planet(0, 4));
    EXPECT_EQ(gMission->colonyshipsource(5), nullptr);
    EXPECT_EQ(missionmaxscore(2), 54);
    EXPECT_EQ(gMission->objectivetext(objectiveid(14), &ceres()), "Reclaim your colony on Ceres");
}

TEST_F(VenusMissionTest, PirateDefenceAndRaidsFollowTheBasesStillStanding) {
    ceres().contester = FACTION_PIRATE;
    EXPECT_EQ(gMission->planetdefence(&ceres()), 6);
    planet(0, 7).contester = FACTION_PIRATE;
    planet(0, 8).owner = FACTION_PIRATE;
    EXPECT_EQ(gMission->planetdefence(&planet(0, 7)), 4 + 2);

    const struct { int planet, ships; } cases[] = {{6, 1 + 4}, {7, 4 + 2}};
    for (const auto& c : cases) {
        linklist list;
        EXPECT_EQ(gMission->spawnraiders(&planet(0, c.planet), list, 40, FACTION_PIRATE), 0);
        EXPECT_EQ(int(list.count()), c.ships) << c.planet;
        int wings = 0;
        for (linkable* l = list.head; l; l = l->next) {
            const Ship* s = static_cast<const Ship*>(l);
            EXPECT_EQ(s->owner, FACTION_PIRATE);
            if (s->design->chassis == CHASSIS_FIGHTER) wings += s->crafts == 3;
        }
        EXPECT_EQ(wings, 4 + (c.planet == 6 ? 0 : 2));
    }
    linklist none;
    EXPECT_EQ(gMission->spawnraiders(&ceres(), none, 40, FACTION_EUROPEAN), 0);
    EXPECT_TRUE(none.isempty());
}

// The winning play does not hang on one sequence of the game's generator.
class VenusWinTest : public VenusMissionTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(VenusWinTest, ThePirateBasesFallenItIsWon) {
    gamesrand(GetParam());
    Colony* first = ordercolonyship(venus());
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->shipdaysleft, 0);
    EXPECT_TRUE(rundays(200, [&] { return objectivedone(objectiveid(0)); }));
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);

    // The race on Venus: a primary colony with a starport, food trade, then the ENE arrives.
    EXPECT_TRUE(playuntil(venus(), 12 * 15, [&] { return objectivedone(objectiveid(2)); })) << [&] {
        std::string out;
        for (linkable* l = venus().colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            out += " [f" + std::to_string(c->factionid()) + " t" + std::to_string(c->tier) + " sp" +
                   std::to_string(c->starportholder) + " tc" + std::to_string(c->tradeconnection) + " imp" +
                   std::to_string(c->foodimports) + " pw" + std::to_string(c->powermade) + "/" +
                   std::to_string(c->powerneeded) + " partner" + std::to_string(c->tradepartner != nullptr) +
                   "]";
        }
        return out + " state1 " + std::to_string(state(1)) + " state2 " + std::to_string(state(2));
    }();
    EXPECT_TRUE(logged(62));
    EXPECT_TRUE(logged(52));
    EXPECT_TRUE(game->messagelog.missionflags & 1u);
    EXPECT_TRUE(playuntil(venus(), 12 * 10, [&] { return objectivedone(objectiveid(5)); })) << state(5);
    EXPECT_EQ(state(5), OBJECTIVE_DONE) << "the population race is won before the ENE";

    // Goods trade at the starport: the month's sales are booked under Trade.
    EXPECT_TRUE(rundays(24 * 30, [&] {
        if (!objectivedone(objectiveid(4))) gFactions[FACTION_COLONIAL].post(1000, LEDGER_TRADE);
        return objectiveheld(objectiveid(7));
    }));
    EXPECT_EQ(state(3), OBJECTIVE_DONE);
    EXPECT_EQ(state(4), OBJECTIVE_DONE);
    EXPECT_TRUE(logged(59));
    EXPECT_TRUE(logged(60));
    EXPECT_EQ(state(16), game->year <= 2085 ? OBJECTIVE_DONE : -1);
    EXPECT_TRUE(isbuildingunlocked(BUILD_SHIPYARD));

    // A powered shipyard opens the belt; with no room for one, a new colony is founded for it.
    // One shipyard, in the colony with the most power to spare that has room for it, then
    // the power it needs; with no room anywhere, a new colony is founded for it.
    for (int month = 0; month < 36 && !objectivedone(objectiveid(7)); ++month) {
        Colony* yard = nullptr;
        std::vector<Colony*> ours;
        for (linkable* l = venus().colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            if (c->factionid() != FACTION_COLONIAL || c->shipdaysleft > 0) continue;
            if (c->shipyards > 0) yard = c;
            ours.push_back(c);
        }
        std::stable_sort(ours.begin(), ours.end(), [](const Colony* a, const Colony* b) {
            return a->powermade - a->powerneeded > b->powermade - b->powerneeded;
        });
        for (size_t i = 0; !yard && i < ours.size(); ++i)
            if (ours[i]->build(BUILD_SHIPYARD)) yard = ours[i];
        if (yard)
            powerup(yard);
        else
            colonise(&venus(), &gFactions[FACTION_COLONIAL], -1);
        if (!objectivedone(objectiveid(7))) playuntil(venus(), 1, [] { return false; });
    }
    EXPECT_EQ(state(7), OBJECTIVE_DONE) << [&] {
        std::string out;
        for (linkable* l = venus().colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            out += " [f" + std::to_string(c->factionid()) + " t" + std::to_string(c->tier) + " sy" +
                   std::to_string(c->shipyards) + " pw" + std::to_string(c->powermade) + "/" +
                   std::to_string(c->powerneeded) + " sp" + std::to_string(c->starportholder) + "]";
        }
        return out + " cash " + std::to_string(gFactions[FACTION_COLONIAL].cash());
    }();
    EXPECT_TRUE(logged(61));
    EXPECT_TRUE(ceres().known);
    EXPECT_TRUE(Research::get()->isavailable(10));

    // An asteroid colony; grown to tier 2 it draws the pirates to Ceres.
    ASSERT_TRUE(colonise(&ceres(), &gFactions[FACTION_COLONIAL], -1));
    Colony* rock = static_cast<Colony*>(ceres().colonies.tail);
    rock->shipdaysleft = 0;
    EXPECT_TRUE(rundays(5, [&] { return objectivedone(objectiveid(6)); }));
    rock->tier = 2;  // the colony's growth to tier 2
    rock->recalculate();
    EXPECT_TRUE(rundays(60, [&] { return ceres().owner == FACTION_COLONIAL; })) << ceres().owner;
    EXPECT_EQ(state(9), OBJECTIVE_DONE);
    EXPECT_EQ(ceres().raidfaction, FACTION_PIRATE);
    EXPECT_TRUE(rundays(45, [&] { return objectiveheld(objectiveid(10)); }));
    EXPECT_TRUE(logged(63));
    EXPECT_EQ(state(14), OBJECTIVE_OPEN);
    EXPECT_TRUE(Research::get()->isavailable(20));

    // The corvette chassis and the battle for Ceres (which stops the calendar while it runs),
    // then a missile corvette design.
    Research* r = Research::get();
    r->currenttopic = 20;
    r->addpoints(r->costs[20], game->messagelog);
    EXPECT_TRUE(logged(67));
    EXPECT_TRUE(gMission->shipsavailable());
    winbattle(ceres());
    EXPECT_TRUE(rundays(2, [&] { return objectivedone(objectiveid(14)); }));
    EXPECT_TRUE(logged(64));
    Design& d = game->designs[0];
    d.setchassis(CHASSIS_CORVETTE);
    d.setweapon(2, 0);
    d.valid = 1;
    EXPECT_TRUE(rundays(2, [&] { return objectivedone(objectiveid(11)); }));
    EXPECT_TRUE(logged(65));
    for (int i : {7, 8, 9}) {
        EXPECT_EQ(planet(0, i).owner, FACTION_PIRATE) << i;
        EXPECT_NE(firstcolony(planet(0, i), FACTION_PIRATE), nullptr) << i;
    }

    // The bases fall one by one (taken by the player's fleets).
    for (int i : {7, 8, 9}) {
        EXPECT_EQ(game->missionresult, 0);
        gMission->removehostilecolonies(&planet(0, i));
        planet(0, i).owner = -1;
        rundays(1);
    }
    EXPECT_EQ(game->missionresult, 2);
    EXPECT_EQ(shown.back(), 34);
    EXPECT_EQ(state(15), OBJECTIVE_DONE);
    EXPECT_EQ(state(17), game->year < 2105 ? OBJECTIVE_DONE : -1);
    EXPECT_TRUE(missionunlocked(10));
}

INSTANTIATE_TEST_SUITE_P(Seeds, VenusWinTest, ::testing::Values(20260u, 1u, 2u, 4u, 5u, 6u, 7u, 8u));

TEST_F(VenusMissionTest, TheEneReachingTenThousandFirstLosesIt) {
    addobjective(objectiveid(5));
    Colony* ene = new Colony(&venus(), &gFactions[FACTION_EUROPEAN], 5);
    ene->populationcount = 10000;
    rundays(1);
    EXPECT_EQ(state(5), OBJECTIVE_FAILED);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 57);
}

TEST_F(VenusMissionTest, TheTurnTo2110LosesIt) {
    rundays(31 * 360, [&] { return game->year >= 2105; });
    rundays(40);
    EXPECT_TRUE(logged(66));
    EXPECT_EQ(game->missionresult, 0);
    rundays(6 * 360);
    EXPECT_EQ(game->year, 2110);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 30);
}
