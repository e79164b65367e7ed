/*
 * Drives a camera through key, mouse and clock input and checks the turn speeds, angles and
 * matrices that come out. Input changes the camera's input and timer fields, and an update turns
 * them into velocity, then into yaw, pitch and a rotation with its inverse. The fixture swaps
 * three globals, the interface hooks, the mouse and the game speed, and sets a 20 ms frame, so
 * expected values can be worked out by hand. Save and load go through text and carry the rotation
 * matrix but not the angles behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "foundation/testfiles.h"
#include "foundation/textreader.h"
#include "render/camera.h"
#include "render/mouse.h"
#include "world/clock.h"
#include "world/interfacehooks.h"

namespace {

struct ModalInterface : NullInterfaceHooks {
    // Tests flip this in mid-run; the camera sees it through the hook on its next call.
    bool modal = false;
    bool modalpanelopen() override { return modal; }
};

// A fresh camera with a fixed 20 ms frame and no mouse, the game paused.
class CameraTest : public ::testing::Test {
  protected:
    Camera cam;
    ModalInterface gui;
    Mouse* previousmouse = nullptr;
    int32_t previousspeed = 0;

    void SetUp() override {
        // The hooks hold a plain pointer to a fixture member, so TearDown has to clear it before
        // the fixture is destroyed.
        setinterfacehooks(&gui);
        previousmouse = gMouse;
        gMouse = nullptr;
        previousspeed = gGameSpeed;
        gGameSpeed = 0;
        updateclock(0.02f);
    }
    void TearDown() override {
        setinterfacehooks(nullptr);
        gMouse = previousmouse;
        gGameSpeed = previousspeed;
    }
    // The turn about y in degrees, read from the first three matrix entries. The result lies in
    // -180 to 180, so comparing two angles by size works only away from that seam.
    static float angleof(const float* m) { return std::atan2(m[2], m[0]) * 57.29578f; }
};

TEST_F(CameraTest, HeldKeysAddUpAndEitherReleaseClearsTheAxis) {
    cam.keydown(CAMERAKEY_RIGHT);
    cam.keydown(CAMERAKEY_D);
    EXPECT_EQ(cam.yawinput, 2.0f);
    cam.keydown(CAMERAKEY_UP);
    cam.keydown(CAMERAKEY_S);
    // Up adds 1 and S subtracts 1, so the axis sums to 0 with both keys held.
    EXPECT_EQ(cam.pitchinput, 0.0f);
    cam.keyup(CAMERAKEY_D);
    EXPECT_EQ(cam.yawinput, 0.0f);  // although Right is still held
    cam.keydown(CAMERAKEY_A);
    EXPECT_EQ(cam.yawinput, -1.0f);
    // Left was not pressed here, A was; releasing either key of an axis zeroes it.
    cam.keyup(CAMERAKEY_LEFT);
    EXPECT_EQ(cam.yawinput, 0.0f);
    cam.keydown(CAMERAKEY_W);
    cam.keyup(99);  // other keys change nothing
    EXPECT_EQ(cam.pitchinput, 1.0f);
}

TEST_F(CameraTest, InputShrinksTheIdleTimerUnlessAModalPanelIsOpen) {
    cam.idletimer = 20.0f;
    cam.keydown(CAMERAKEY_ACTIVITY);
    EXPECT_FLOAT_EQ(cam.idletimer, 18.0f);
    gui.modal = true;
    cam.keydown(CAMERAKEY_RIGHT);
    EXPECT_FLOAT_EQ(cam.idletimer, 18.0f);
    EXPECT_EQ(cam.yawinput, 1.0f);  // the key itself still counts
}

TEST_F(CameraTest, TwiceTheInputTurnsTwiceAsFast) {
    Camera one, two;
    one.keydown(CAMERAKEY_RIGHT);
    two.keydown(CAMERAKEY_RIGHT);
    two.keydown(CAMERAKEY_D);
    one.update();
    two.update();
    // steps = 1: velocity -= 0.1 x input, then damped by 0.9.
    EXPECT_NEAR(one.yawvelocity, -0.09f, 1e-6);
    EXPECT_NEAR(two.yawvelocity, -0.18f, 1e-6);
    // The angle moves by the undamped 0.1, not by 0.09, so damping has to come after the step.
    EXPECT_NEAR(one.yaw, 360.0f - 0.1f, 1e-4);  // wrapped into 0..360
}

TEST_F(CameraTest, ASlowTurnDiesFasterWithoutInput) {
    cam.yawvelocity = 0.08f;
    cam.pitchvelocity = 0.5f;
    cam.update();
    // Works out to 0.036: halved for being slow with no input, then damped. The pitch of 0.5 is
    // above the limit and gets the damping alone, giving 0.45.
    EXPECT_NEAR(cam.yawvelocity, 0.08f * 0.5f * 0.9f, 1e-6);  // below 0.1: both decays
    EXPECT_NEAR(cam.pitchvelocity, 0.5f * 0.9f, 1e-6);
    cam.pitchvelocity = 9.0f;
    cam.update();
    EXPECT_EQ(cam.pitchvelocity, 2.5f);  // clamped without a drag
}

TEST_F(CameraTest, ReleasingTheRightButtonStopsADragAtOnce) {
    Mouse mouse;
    gMouse = &mouse;
    mouse.latch = 1;
    mouse.held = MOUSE_RIGHT;
    mouse.pressx = 0.0;
    mouse.pressy = 0.0;
    mouse.x = mouse.y = 0.0;
    cam.update();  // the first drag frame only remembers the offset
    EXPECT_EQ(cam.yawvelocity, 0.0f);
    mouse.x = -0.05;  // the cursor moved right
    cam.update();
    EXPECT_LT(cam.yawvelocity, -1.0f);
    mouse.held = 0;
    mouse.latch = 0;
    cam.update();
    EXPECT_EQ(cam.yawvelocity, 0.0f);
    EXPECT_EQ(cam.pitchvelocity, 0.0f);
    // The mouse is a local, so the global must let go of it before it is destroyed.
    gMouse = nullptr;
}

TEST_F(CameraTest, TheIdleSpinStartsAfterFifteenSecondsOfRunningGame) {
    gGameSpeed = 1;
    cam.idletimer = 14.0f;
    // 60 frames of 20 ms take the timer from 14 to about 15.2, just past the start of the spin.
    for (int i = 0; i < 60; ++i) cam.update();  // 1.2 s
    EXPECT_GT(cam.idlefactor, 0.0f);
    const float before = angleof(cam.rotation);
    cam.update();
    EXPECT_GT(angleof(cam.rotation), before);  // a negative turn about y
    // Paused, the spin stands still.
    gGameSpeed = 0;
    const float paused = angleof(cam.rotation);
    cam.update();
    EXPECT_FLOAT_EQ(angleof(cam.rotation), paused);
    // A modal panel keeps the timer at 15 s or more.
    Camera other;
    gui.modal = true;
    other.update();
    EXPECT_FLOAT_EQ(other.idletimer, 15.0f);
}

TEST_F(CameraTest, SetAnglesBuildsYawAboutZThenPitchAboutX) {
    cam.yawvelocity = 1.0f;
    cam.pitchinput = 1.0f;
    // The last argument decides whether motion is cleared: true zeroes velocity and input, while
    // the later call with false leaves the velocity of 3 alone.
    cam.setangles(90.0f, 0.0f, true);
    EXPECT_EQ(cam.yawvelocity, 0.0f);
    EXPECT_EQ(cam.pitchinput, 0.0f);
    // Rz(90): x goes to y.
    EXPECT_NEAR(cam.rotation[0], 0.0f, 1e-6);
    EXPECT_NEAR(cam.rotation[1], 1.0f, 1e-6);
    EXPECT_NEAR(cam.rotation[10], 1.0f, 1e-6);
    // The inverse undoes it.
    EXPECT_NEAR(cam.inverse[4], 1.0f, 1e-6);
    cam.yawvelocity = 3.0f;
    cam.setangles(0.0f, 30.0f, false);
    EXPECT_EQ(cam.yawvelocity, 3.0f);
    EXPECT_NEAR(cam.rotation[5], std::cos(30.0 * 0.017453292), 1e-6);
}

TEST_F(CameraTest, SaveWritesAVersionAndSixteenFloatsAndLoadKeepsTheAngles) {
    cam.setangles(33.3333f, 12.0f, true);
    std::ostringstream out;
    cam.save(out);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("0 ", 0), 0u);
    int blanks = 0;
    for (char c : text) blanks += c == ' ';
    // One blank follows the version and one follows each of the sixteen floats.
    EXPECT_EQ(blanks, 17);
    EXPECT_NE(text.find("0.835"), std::string::npos) << text;  // cos 33.3333, six digits

    Camera loaded;
    // Values that the record does not hold, so that a kept angle and a cleared velocity can be
    // told apart.
    loaded.yaw = 5.0f;
    loaded.yawvelocity = 2.0f;
    const auto path = scratchdir() / "camera.txt";
    writefile(path, text);
    TextReader in(path.string(), TEXTREADER_DISK);
    ASSERT_TRUE(loaded.load(in));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded.rotation[i], cam.rotation[i], 1e-5) << i;
    EXPECT_EQ(loaded.yaw, 5.0f);  // the angles are not restored
    EXPECT_EQ(loaded.yawvelocity, 0.0f);
    // The inverse follows the loaded rotation.
    EXPECT_NEAR(loaded.inverse[1], loaded.rotation[4], 1e-5);
    // A later setangles replaces it.
    loaded.setangles(0.0f, 0.0f, true);
    EXPECT_EQ(loaded.rotation[1], 0.0f);
}

TEST_F(CameraTest, AShortRecordChangesNothing) {
    cam.setangles(45.0f, 0.0f, true);
    // About 0.707. The short record has 0 in this position, so a load that copied values before
    // checking the count would show here.
    const float kept = cam.rotation[1];
    const auto path = scratchdir() / "short.txt";
    // A version and six floats, ten short of a full matrix.
    writefile(path, "0 1 0 0 0 0 1");
    TextReader in(path.string(), TEXTREADER_DISK);
    EXPECT_FALSE(cam.load(in));
    EXPECT_EQ(cam.rotation[1], kept);
}

}  // namespace
