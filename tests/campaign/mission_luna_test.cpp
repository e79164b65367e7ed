#include "scripted_fixture.h"

#include "campaign/gametext.h"
#include "world/building.h"
#include "world/game.h"

class LunaMissionTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(0);
    }
    Colony* colony() { return firstcolony(planet(0, 4), FACTION_COLONIAL); }
};

TEST_F(LunaMissionTest, StartsOnLunaWithTheRulesAndBriefingOfTheTutorial) {
    EXPECT_NE(dynamic_cast<LunaMission*>(gMission), nullptr);
    EXPECT_EQ(game->year, 2062);
    EXPECT_EQ(game->currentplanet, &planet(0, 4));
    ASSERT_NE(colony(), nullptr);
    EXPECT_EQ(colony()->homesector, 20);
    EXPECT_EQ(colony()->shipdaysleft, 0);
    EXPECT_EQ(gFactions[1].ledger->get(LEDGER_MISC), 100000);
    EXPECT_TRUE(planet(0, 3).known && planet(0, 4).known);
    EXPECT_FALSE(planet(0, 5).known);
    EXPECT_EQ(gMission->maxtier(), 1);
    EXPECT_FALSE(gMission->announcerange());
    EXPECT_FALSE(gMission->shipsavailable());
    EXPECT_EQ(missionmaxscore(0), 45);
    EXPECT_NE(gMissionPageText.find("Earth's Moon is the perfect staging post"), std::string::npos);
    EXPECT_EQ(gMission->objectivetext(objectiveid(7), nullptr),
              "Delete a message without a <#ff0>" + icontag(15) + "<#> by right clicking on it");
    EXPECT_EQ(gMission->objectivetext(objectiveid(15), nullptr), "");
    // Nothing is posted by the set-up itself.
    EXPECT_TRUE(loggedtexts().empty());
}

TEST_F(LunaMissionTest, ALoadedGameGetsTheUniverseButNoColony) {
    ASSERT_TRUE(startmission(0, false));
    EXPECT_EQ(colony(), nullptr);
    EXPECT_TRUE(planet(0, 3).known && planet(0, 4).known);
    EXPECT_EQ(game->year, 2062);
}

// The tutorial played: the first colony day posts text 20 and opens it; tier 1, research,
// power and trade follow; five fuel synthesisers reach the target in 2062 and win.
TEST_F(LunaMissionTest, PlayedToTheFuelTargetItIsWon) {
    rundays(2);
    EXPECT_TRUE(wasshown(20));
    EXPECT_EQ(state(6), OBJECTIVE_DONE);  // opening the first message
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);
    EXPECT_TRUE(isbuildingunlocked(BUILD_HYDROPONICS) && isbuildingunlocked(BUILD_SOLAR));

    Colony* c = colony();
    ASSERT_NE(c, nullptr);
    // The player builds food and power, and waits for tier 1.
    for (int i = 0; i < 3; ++i) c->build(BUILD_HYDROPONICS);
    for (int i = 0; i < 2; ++i) c->build(BUILD_SOLAR);
    EXPECT_TRUE(rundays(200, [&] { return c->tier >= 1 && logged(21); }));
    EXPECT_EQ(state(0), OBJECTIVE_DONE);
    EXPECT_EQ(state(1), OBJECTIVE_DONE);
    EXPECT_EQ(state(3), OBJECTIVE_DONE);
    EXPECT_TRUE(isbuildingunlocked(BUILD_RESEARCH));

    ASSERT_TRUE(buildwhen(c, BUILD_RESEARCH));
    powerup(c);
    EXPECT_TRUE(rundays(30, [&] { return logged(22); }))
        << "power " << c->powermade << "/" << c->powerneeded << " claimed " << c->claimedcount;
    EXPECT_EQ(state(2), OBJECTIVE_DONE);
    EXPECT_EQ(state(4), OBJECTIVE_DONE);
    EXPECT_TRUE(isbuildingunlocked(BUILD_LANDINGAREA));

    // A second colony on Luna and a landing area in each make the trade link; then the fuel
    // synthesiser topic opens.
    ASSERT_TRUE(colonise(&planet(0, 4), &gFactions[FACTION_COLONIAL], -1));
    Colony* second = static_cast<Colony*>(planet(0, 4).colonies.tail);
    ASSERT_NE(second, c);
    rundays(60, [&] { return second->shipdaysleft == 0; });
    EXPECT_TRUE(buildwhen(c, BUILD_LANDINGAREA));
    EXPECT_TRUE(buildwhen(second, BUILD_LANDINGAREA) || second->tradeconnection);
    EXPECT_TRUE(rundays(60, [&] { return logged(23); })) << "linked " << second->tradelinked;
    EXPECT_EQ(state(10), OBJECTIVE_DONE);
    EXPECT_TRUE(Research::get()->isavailable(0));
    EXPECT_EQ(state(13), OBJECTIVE_OPEN);
    Research* r = Research::get();
    r->currenttopic = 0;
    r->addpoints(r->costs[0], game->messagelog);
    EXPECT_EQ(state(11), OBJECTIVE_DONE);
    EXPECT_EQ(state(12), OBJECTIVE_OPEN);

    // Fuel: the player's faction must make 5 a day.
    // A tier-1 colony has little room, so the player founds more colonies for them.
    int synths = 0;
    for (int month = 0; month < 30 && game->missionresult == 0; ++month) {
        bool room = false;
        for (linkable* l = planet(0, 4).colonies.head; l; l = l->next) {
            Colony* where = static_cast<Colony*>(l);
            if (where->shipdaysleft > 0) continue;
            if (synths < 5 && where->build(BUILD_FUELSYNTH)) {
                ++synths;
                room = true;
            }
            powerup(where);
        }
        if (!room && synths < 5) colonise(&planet(0, 4), &gFactions[FACTION_COLONIAL], -1);
        rundays(30);
    }
    EXPECT_EQ(state(12), OBJECTIVE_DONE);
    rundays(300, [&] { return game->missionresult != 0; });
    ASSERT_EQ(game->missionresult, 2)
        << "fuel today " << gFactions[1].fueltoday << " synthesisers " << synths;
    EXPECT_TRUE(wasshown(24));
    EXPECT_EQ(state(13), OBJECTIVE_DONE);
    EXPECT_EQ(state(14), game->year < 2065 ? OBJECTIVE_DONE : -1);
    EXPECT_TRUE(planet(0, 5).known);
    EXPECT_TRUE(isbuildingunlocked(BUILD_STARPORT));
    EXPECT_EQ(c->factionid(), FACTION_UEO);
    EXPECT_TRUE(missionwon(0));
}

// The player may link the colonies by trade before any colony reaches minerals, when the
// landing-area goal is not set yet: the link counts once the goal comes, and the fuel
// synthesiser topic follows.
TEST_F(LunaMissionTest, ATradeLinkMadeBeforeTheMineralsStillCounts) {
    rundays(2);
    Colony* c = colony();
    ASSERT_NE(c, nullptr);
    c->tradelinked = true;
    gMission->ontradelink();
    EXPECT_EQ(state(10), -1);
    rundays(1);
    EXPECT_FALSE(Research::get()->isavailable(0));

    gMission->onmineralsinrange();
    EXPECT_EQ(state(10), OBJECTIVE_OPEN);
    rundays(1);
    EXPECT_EQ(state(10), OBJECTIVE_DONE);
    EXPECT_TRUE(Research::get()->isavailable(0));
    EXPECT_TRUE(logged(23));
}

TEST_F(LunaMissionTest, SixYearsWithoutTheTargetLoseIt) {
    rundays(3 * 360, [&] { return game->year >= 2065; });
    rundays(40);
    EXPECT_TRUE(logged(25));
    EXPECT_EQ(game->missionresult, 0);
    rundays(4 * 360);
    EXPECT_EQ(game->year, 2068);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 26);
    EXPECT_FALSE(missionwon(0));
    EXPECT_FALSE(missionunlocked(1));
}
