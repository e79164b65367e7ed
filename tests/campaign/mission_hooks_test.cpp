/*
 * Runs a mission for 360 game days and compares the hooks the world calls on it with a sequence
 * worked out from the calendar. The recording mission has to take table entry 0 before
 * startmission, so that it becomes gMission and receives the calls. The expected list is built
 * before the first update, because updates move the date on.
 */
#include <string>
#include <vector>

#include "mission_fixture.h"
#include "world/faction.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

// A base mission that writes down the hooks the world calls.
struct RecordingMission : Mission {
    explicit RecordingMission(const char* missionname) : Mission(missionname) {}
    void daily() override { calls.push_back("daily"); }
    void monthly() override { calls.push_back("monthly"); }
    void yearly() override { calls.push_back("yearly"); }
    // Also runs the base rule, unlike the other hooks here, which replace theirs with the record
    // alone.
    void checkdebt(Faction* f) override {
        calls.push_back("debt " + std::to_string(f->id));
        Mission::checkdebt(f);
    }
    void aimonthly(Faction* f) override { calls.push_back("ai " + std::to_string(f->id)); }
    void oncolonydaily(Colony*) override { ++colonydays; }
    void onrivalcolonydaily(Colony*) override { ++rivaldays; }
    void onmissionend() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    int colonydays = 0;
    int rivaldays = 0;
};

}  // namespace

TEST_F(MissionTest, FirstMissionRunsAYearWithItsHooksInOrder) {
    RecordingMission first(missionname(0).c_str());
    useentry(0, &first);
    ASSERT_TRUE(startmission(0, true));
    ASSERT_EQ(gMission, &first);
    ASSERT_NE(game->systems, nullptr);
    EXPECT_EQ(game->currentplanet, &game->systems[0].planets[4]);
    closemenu();

    // The hooks a year of days, months and the new year should produce, in order.
    std::vector<std::string> expected;
    // Copies of the date, stepped with 30-day months. From day 19 the twelfth step gives 31, which
    // wraps to 1 and adds the monthly calls; from month 3 the tenth wrap gives 13, which becomes 1
    // and adds "yearly" after that month's faction calls.
    int day = game->day, month = game->month, year = game->year;
    for (int i = 0; i < 360; ++i) {
        expected.push_back("daily");
        if (++day > 30) {
            day -= 30;
            expected.push_back("monthly");
            for (int f = 0; f < FACTION_COUNT; ++f)
                expected.push_back((f == 1 ? "debt " : "ai ") + std::to_string(f));
            if (++month > 12) {
                month -= 12;
                ++year;
                expected.push_back("yearly");
            }
        }
    }

    for (int i = 0; i < 360; ++i) {
        game->dayaccumulator = 50.0;  // one day a frame
        game->update();
    }
    // The record is never cleared, so starting the mission must add nothing to it, and an "end"
    // would fail the comparison.
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(game->year, 2063);
    EXPECT_EQ(game->month, 3);
    EXPECT_EQ(game->day, 19);
    EXPECT_EQ(game->missionresult, 0);
    // The colonies of the home system took their daily steps too.
    EXPECT_GT(first.colonydays, 0);
    EXPECT_GT(first.rivaldays, 0);
}
