// The Game's frame step against the world's own hooks: no campaign, no view and no interface
// but the fakes the tests install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/clock.h"
#include "world/fake_interface.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

// Writes down each camera step with the day accumulator it saw.
struct RecordingView : NullViewHooks {
    RecordingView() { setviewhooks(this); }
    ~RecordingView() override { setviewhooks(nullptr); }
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    void resetcamera() override { calls.push_back("resetcamera"); }
    void followcamera(Game& g, float) override {
        calls.push_back("follow");
        seen.push_back(g.dayaccumulator);
    }
    void easezoom(Game& g, float, bool fighting) override {
        calls.push_back(fighting ? "zoom fighting" : "zoom");
        seen.push_back(g.dayaccumulator);
    }
    std::vector<std::string> calls;
    std::vector<double> seen;
};

class GameHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        resetclock();
        game = new Game;
    }
    void TearDown() override {
        delete game;
        Faction::freeall();
        resetclock();
    }
    void frame(float dt = 0.1f) {
        updateclock(dt);
        game->update();
    }
    FakeInterface gui;
    Game* game = nullptr;
};

TEST_F(GameHooks, ANullCampaignLeavesTheGameWithoutTextsOrSystems) {
    EXPECT_EQ(game->textbodies, nullptr);
    EXPECT_EQ(game->systems, nullptr);
    EXPECT_EQ(game->viewlevel, VIEW_SURFACE);
    frame();  // a frame with nothing wired runs and passes calendar time
    EXPECT_GT(game->dayaccumulator, 0.0);
}

TEST_F(GameHooks, AMenuScreenStopsTheWorld) {
    setgamespeed(1);
    gui.menuopen = true;
    const int day = game->day;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(game->dayaccumulator, 0.0);
    EXPECT_EQ(game->day, day);
    gui.menuopen = false;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NE(game->day, day);
}

TEST_F(GameHooks, TheCameraFollowsBeforeCalendarTimeAndZoomsAfterIt) {
    RecordingView view;
    setgamespeed(1);
    frame();
    ASSERT_EQ(view.calls, (std::vector<std::string>{"follow", "zoom"}));
    EXPECT_EQ(view.seen[0], 0.0);  // the follow runs before the frame's calendar time
    EXPECT_GT(view.seen[1], 0.0);  // the zoom after it
}

TEST_F(GameHooks, ResetTurnsTheViewBack) {
    RecordingView view;
    game->reset();
    EXPECT_EQ(view.calls, std::vector<std::string>{"resetcamera"});
}

TEST_F(GameHooks, AFinishedMissionAsksForTheLevelListOnceTheMessageWindowCloses) {
    game->missionresult = 2;
    gui.showpanel(PANEL_MESSAGE, true);
    frame();
    EXPECT_EQ(gui.menumode, MENU_NONE);
    gui.showpanel(PANEL_MESSAGE, false);
    frame();
    EXPECT_EQ(gui.menumode, MENU_LEVELS);
}

}  // namespace
