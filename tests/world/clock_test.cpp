/*
 * Checks how one frame's length becomes the real, scaled, combat and day times. updateclock()
 * takes the length and applies the speed, and the getters read the results, so the tests set
 * gGameSpeed first, then update, then read. The clocks outlive a test, so the fixture resets them
 * before and after each one.
 */
#include <gtest/gtest.h>

#include "world/clock.h"
#include "world/fake_interface.h"

namespace {

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override { resetclock(); }
    void TearDown() override { resetclock(); }
};

// Speeds 4 to 6 repeat the scaled rates of 1 to 3, but stop the day and hold combat at its normal
// rate.
TEST_F(ClockTest, RatesBySpeed) {
    struct Row {
        int s;
        float a, b, c;
    } rows[] = {{0, 0, 0, 0},    {1, 0.5f, 1, 1}, {2, 1, 1.5f, 10}, {3, 2, 2, 50},
                {4, 0.5f, 1, 0}, {5, 1, 1, 0},    {6, 2, 1, 0}};
    for (const Row& r : rows) {
        gGameSpeed = r.s;
        updateclock(0.1f);
        SCOPED_TRACE(r.s);
        EXPECT_FLOAT_EQ(frametime(), 0.1f);
        EXPECT_FLOAT_EQ(scaledframetime(), 0.1f * r.a);
        EXPECT_FLOAT_EQ(combattimestep(), 0.1f * r.b * 60.0f);
        EXPECT_FLOAT_EQ(dayframetime(), 0.1f * r.c * 50.0f);
    }
}

TEST_F(ClockTest, LongFrameCountsAsATenthAndBadTimesAsNothing) {
    gGameSpeed = 1;
    updateclock(0.5f);
    EXPECT_FLOAT_EQ(frametime(), 0.1f);
    EXPECT_FLOAT_EQ(dayframetime(), 5.0f);
    updateclock(-1.0f);
    EXPECT_FLOAT_EQ(frametime(), 0.0f);
    // The real clock gained the capped 0.1 of the first frame, and the negative frame took nothing
    // back.
    EXPECT_DOUBLE_EQ(realclock(), double(0.1f));
}

TEST_F(ClockTest, ModalPanelPausesWithoutLosingTheSpeed) {
    FakeInterface gui;
    gGameSpeed = 3;
    gui.showpanel(PANEL_MESSAGE, true);
    EXPECT_EQ(gamespeed(), 0);
    EXPECT_EQ(gGameSpeed, 3);
    updateclock(0.05f);
    EXPECT_EQ(dayframetime(), 0.0f);
    EXPECT_EQ(combattimestep(), 0.0f);
    EXPECT_EQ(scaledframetime(), 0.0f);
    EXPECT_FLOAT_EQ(frametime(), 0.05f);
    gui.showpanel(PANEL_MESSAGE, false);
    EXPECT_EQ(gamespeed(), 3);
}

TEST_F(ClockTest, ClockAngleAdvances25PerSecondAtSpeedOne) {
    gGameSpeed = 1;
    for (int i = 0; i < 10; ++i) updateclock(0.1f);
    EXPECT_NEAR(gameclock(), 0.5, 1e-6);
    EXPECT_NEAR(clockangle(), 25, 1);
    // A frame too short to change the angle does not tick.
    updateclock(0.001f);
    int before = clockangle();
    updateclock(0.0001f);
    EXPECT_EQ(clockangle(), before);
    EXPECT_FALSE(clockticked());
    // 7.2 seconds of game clock (14.4 real seconds at speed 1) are 360 steps: the angle
    // comes round to the start instead of counting on.
    resetclock();
    gGameSpeed = 1;
    // 140 * 0.1 * 0.5 = 7.0 game seconds at 50 steps each is 350. Eight more frames reach 370,
    // which reads as 10.
    for (int i = 0; i < 140; ++i) updateclock(0.1f);
    EXPECT_NEAR(clockangle(), 350, 1);
    for (int i = 0; i < 8; ++i) updateclock(0.1f);
    EXPECT_NEAR(clockangle(), 10, 1);
}

TEST_F(ClockTest, RealAndGameClocksWrapAt18000) {
    gGameSpeed = 3;
    // About 18000.1 real and 36000.2 game seconds, so both clocks pass the limit.
    for (int i = 0; i < 180001; ++i) updateclock(0.1f);
    EXPECT_LT(realclock(), 18000.0);
    EXPECT_LT(gameclock(), 18000.0);
}

}  // namespace
