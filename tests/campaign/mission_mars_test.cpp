/*
 * Plays the campaign's Mars mission and checks its opening state, yearly news, win and loss. SetUp
 * starts mission 1 for each test. Short tests then call hooks on gMission directly, while the long
 * ones advance simulated days with rundays and read back objective states, logged and shown
 * messages, and missionresult.
 */
#include "scripted_fixture.h"

#include "world/building.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/viewhooks.h"

class MarsMissionTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(1);
    }
    Planet& mars() { return planet(0, 5); }
};

TEST_F(MarsMissionTest, StartsOverMarsWithTheFirstOrdersOpen) {
    EXPECT_NE(dynamic_cast<MarsMission*>(gMission), nullptr);
    EXPECT_EQ(game->year, 2065);
    EXPECT_EQ(game->currentplanet, &mars());
    EXPECT_EQ(game->viewlevel, VIEW_INNER_SYSTEM);
    EXPECT_DOUBLE_EQ(game->zoom, 750.0);
    EXPECT_EQ(shown, std::vector<int>{27});
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);
    EXPECT_EQ(gFactions[1].ledger->get(LEDGER_MISC), 250000);
    EXPECT_TRUE(isbuildingunlocked(BUILD_COLONYHQ));
    EXPECT_FALSE(isbuildingunlocked(BUILD_HYDROPONICS));
    EXPECT_TRUE(Research::get()->isresearched(0));
    EXPECT_EQ(game->buildtype, BUILD_COLONYHQ);
    ASSERT_NE(firstcolony(planet(0, 4), FACTION_UEO), nullptr);
    // Colony ships come from Luna until the player has a colony of its own.
    EXPECT_EQ(gMission->colonyshipsource(5), &planet(0, 4));
    EXPECT_EQ(missionmaxscore(1), 48);
    EXPECT_EQ(gMission->maxtier(), 2);
    EXPECT_EQ(gMission->economyrating(), 2);
}

TEST_F(MarsMissionTest, ATierOfAnotherFactionTriggersNothing) {
    // Tiers 1 and 2 on Mars log messages 31 and 32 in the winning playthrough. Here the faction is
    // not the player's, so the hook has to filter on it.
    gMission->oncolonytier(&mars(), FACTION_EUROPEAN, 1);
    gMission->oncolonytier(&mars(), FACTION_EUROPEAN, 2);
    EXPECT_FALSE(logged(31));
    EXPECT_FALSE(logged(32));
    EXPECT_EQ(state(5), -1);
}

TEST_F(MarsMissionTest, OneNewsFlashAYear) {
    for (int n : {6, 9, 12}) {
        addobjective(objectiveid(n));
        markobjective(objectiveid(n));
    }
    const struct { int year, flash; } years[] = {{2066, 356}, {2067, 357}, {2068, 358}};
    for (const auto& y : years) {
        game->year = y.year;
        const int before = game->messagelog.count;
        gMission->yearly();
        ASSERT_EQ(game->messagelog.count, before + 1) << y.year;
        EXPECT_EQ(game->messagelog.get(game->messagelog.count - 1)->textid, y.flash);
    }
    // The mask compares the three lowest flags and ignores the rest, so other mission flags may be
    // set without failing the test.
    EXPECT_EQ(game->messagelog.missionflags & 7u, 7u);
}

// The player founds the colony, grows it and its neighbours to tier 2 and the economy to
// the two targets.
TEST_F(MarsMissionTest, PlayedToTheIncomeAndPopulationTargetsItIsWon) {
    Colony* first = ordercolonyship(mars());
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->shipdaysleft, 0) << "the ship flies from Luna";
    // The colony counts from the moment of the order, while its ship is still flying: no day has
    // run, yet objective 1 is done.
    EXPECT_EQ(state(1), OBJECTIVE_DONE);
    EXPECT_EQ(state(2), OBJECTIVE_OPEN);
    EXPECT_EQ(gMission->colonyshipsource(5), nullptr);
    EXPECT_TRUE(rundays(120, [&] { return objectivedone(objectiveid(2)); }));
    EXPECT_EQ(state(3), OBJECTIVE_OPEN);
    EXPECT_TRUE(isbuildingunlocked(BUILD_HYDROPONICS));

    Research* r = Research::get();
    // The bound is 12 * 29 = 348 passes. Any nonzero result ends the loop sooner, a loss (1) as
    // well as a win (2), so the exact result is asserted afterwards.
    for (int month = 0; month < 12 * 29 && game->missionresult == 0; ++month) {
        playmonth(mars());
        // The research facility works on what the mission opens.
        r->currenttopic = -1;
        // The later entry wins: topic 1 replaces 7 when both can be researched. If neither can,
        // currenttopic stays -1 and the funding below drops to 0.
        for (int topic : {7, 1})
            if (r->isavailable(topic) && !r->isresearched(topic)) r->currenttopic = topic;
        // Nothing left to learn: the player stops paying for research.
        r->fundingrate = r->currenttopic < 0 ? 0 : 100;
        rundays(30);
    }
    EXPECT_TRUE(logged(31));
    EXPECT_TRUE(logged(32));
    EXPECT_EQ(state(3), OBJECTIVE_DONE);
    EXPECT_EQ(state(4), OBJECTIVE_DONE);
    ASSERT_EQ(game->missionresult, 2)
        << "balance " << gFactions[1].operatingbalance() << " population " << mars().population() << " in "
        << game->year << " states 7-14 " << state(7) << state(8) << state(9) << state(10) << state(11)
        << state(12) << state(13) << state(14) << " topic7 " << r->flags[7] << " current " << r->currenttopic;
    EXPECT_TRUE(wasshown(28));
    EXPECT_EQ(state(13), OBJECTIVE_DONE);
    EXPECT_EQ(state(14), OBJECTIVE_DONE);
    // The year of the win is not fixed. Before 2075 objective 15 has to be done, from 2075 on its
    // state has to be -1.
    EXPECT_EQ(state(15), game->year < 2075 ? OBJECTIVE_DONE : -1);
}

TEST_F(MarsMissionTest, TheTurnTo2095LosesIt) {
    rundays(10 * 360, [&] { return game->year >= 2075; });
    rundays(40);
    EXPECT_TRUE(logged(29));
    // 21 * 360 = 7560 days is more than twenty years, enough to get from 2075 to 2095.
    rundays(21 * 360);
    EXPECT_EQ(game->year, 2095);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 30);
}
