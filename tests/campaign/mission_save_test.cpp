// Each scripted mission saved mid-play and loaded back: what the mission's progress is made
// of (its own record, the objectives, the mission flags and stage words, the unlocks, the
// research, raids and the ships they brought) reads back as it was, and the script goes on.
#include <functional>
#include <locale>
#include <sstream>
#include <string>

#include "savebody.h"
#include "scripted_fixture.h"

#include "foundation/textreader.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/ship.h"

class MissionSaveTest : public ScriptedMissionTest {
  protected:
    bool load(const std::string& text) { return loadbody(*game, text); }
    std::string body() { return savedbody(*game); }
    // The mission's progress, part by part.
    std::vector<std::pair<std::string, std::string>> progress() {
        std::vector<std::pair<std::string, std::string>> parts;
        auto add = [&](const char* name, auto f) { parts.emplace_back(name, written(f)); };
        add("mission record", [](std::ostream& o) { gMission->save(o); });
        add("stage word", [&](std::ostream& o) { o << game->missionstage; });
        add("flags", [&](std::ostream& o) { o << game->messagelog.missionflags; });
        add("objectives", [](std::ostream& o) { gObjectiveList->save(o); });
        add("research", [](std::ostream& o) { Research::get()->save(o); });
        add("unlocks", [](std::ostream& o) { savebuildingflags(o); });
        add("date", [&](std::ostream& o) { o << game->year << ' ' << game->month << ' ' << game->day; });
        add("raids and ships", [&](std::ostream& o) {
            for (int s = 0; s < game->systemcount; ++s)
                for (int p = 0; p < game->systems[s].planetcount; ++p) {
                    const Planet& pl = game->systems[s].planets[p];
                    o << pl.raidstrength << ' ' << pl.raidreserve << ' ' << pl.raidfaction << ' '
                      << pl.raidcountdown << ' ' << pl.contester << ' ' << pl.combat << ' ';
                    saveships(o, pl.ships);
                }
        });
        return parts;
    }
    void expectkept(const std::function<void()>& play, const std::function<void()>& goeson) {
        play();
        ASSERT_EQ(game->missionresult, 0);
        const auto before = progress();
        const std::string saved = body();
        ASSERT_TRUE(load(saved));
        const auto after = progress();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i].second, before[i].second) << before[i].first;
        // Read back and written again, the body holds still.
        const std::string again = body();
        ASSERT_TRUE(load(again));
        EXPECT_EQ(body(), again);
        goeson();
    }
};

TEST_F(MissionSaveTest, LunaTutorialResumes) {
    start(0);
    expectkept(
        [&] {
            // The first colony day unlocked hydroponics and opened its orders.
            rundays(20, [&] { return objectiveheld(objectiveid(0)); });
            ASSERT_TRUE(objectiveheld(objectiveid(0)));
            ASSERT_TRUE(isbuildingunlocked(BUILD_HYDROPONICS));
        },
        [&] {
            // Selecting the colony still completes its order after the load.
            ASSERT_EQ(state(8), OBJECTIVE_OPEN);
            gMission->oncolonyselected();
            EXPECT_EQ(state(8), OBJECTIVE_DONE);
            Colony* c = firstcolony(planet(0, 4), FACTION_COLONIAL);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(buildwhen(c, BUILD_HYDROPONICS));
        });
}

TEST_F(MissionSaveTest, MarsNewsFlagsAndTheColonyShipResume) {
    start(1);
    expectkept(
        [&] {
            ordercolonyship(planet(0, 5));
            ASSERT_EQ(state(1), OBJECTIVE_DONE);
            game->messagelog.missionflags |= 0x4;  // the first news flash has been sent
            rundays(5);
        },
        [&] {
            Colony* c = firstcolony(planet(0, 5), FACTION_COLONIAL);
            ASSERT_NE(c, nullptr);
            EXPECT_GT(c->shipdaysleft, 0) << "the colony ship is still under way";
            EXPECT_TRUE(rundays(200, [&] { return objectivedone(objectiveid(2)); }));
            EXPECT_TRUE(isbuildingunlocked(BUILD_HYDROPONICS));
        });
}

TEST_F(MissionSaveTest, VenusPirateRaidAndItsShipsResume) {
    start(2);
    Planet& ceres = planet(0, 6);
    expectkept(
        [&] {
            // A player colony on Ceres under pirate attack: the mission's raid fleet in its
            // sky, and a second raid prepared on Pullas.
            ASSERT_TRUE(colonise(&ceres, &gFactions[FACTION_COLONIAL], -1));
            static_cast<Colony*>(ceres.colonies.tail)->shipdaysleft = 0;
            rundays(2);
            ceres.contester = FACTION_PIRATE;
            ceres.combat = 1;
            gMission->spawnraiders(&ceres, ceres.ships, 0, FACTION_PIRATE);
            ASSERT_EQ(ceres.ships.count(), 5u);
            Planet& pullas = planet(0, 7);
            pullas.raidstrength = 1;
            pullas.raidfaction = FACTION_PIRATE;
            pullas.raidcountdown = 2;
            game->messagelog.missionflags |= 0x1 | 0x4;
            addobjective(objectiveid(6));
            markobjective(objectiveid(6));
        },
        [&] {
            // Ceres attacked opens the corvette orders on the next day, as it would have.
            EXPECT_TRUE(rundays(3, [&] { return objectiveheld(objectiveid(10)); }));
            EXPECT_TRUE(logged(63));
            EXPECT_TRUE(Research::get()->isavailable(20));
        });
}

TEST_F(MissionSaveTest, LuytenStageAndWarResume) {
    start(10);
    LuytenMission* luyten = dynamic_cast<LuytenMission*>(gMission);
    ASSERT_NE(luyten, nullptr);
    expectkept(
        [&] {
            gMission->onfleetarrival(FACTION_EUROPEAN, &planet(kLuytenSystem, 3));
            luyten->stage = 1;
            luyten->state = 7;
            game->missionstage = 1;
            addobjective(objectiveid(11));
            addobjective(objectiveid(12));
            game->currentsystem = &game->systems[kBenardSystem];
            game->currentplanet = &planet(kBenardSystem, 0);
        },
        [&] {
            EXPECT_EQ(luyten->stage, 1);
            EXPECT_EQ(luyten->state, 7);
            EXPECT_EQ(game->currentsystem, &game->systems[kBenardSystem]);
            // A capture in stage 1 takes the stronghold.
            gMission->oncontrolchange(&planet(kBenardSystem, 1), FACTION_ASIAN, FACTION_EUROPEAN);
            EXPECT_EQ(state(11), OBJECTIVE_DONE);
        });
}
