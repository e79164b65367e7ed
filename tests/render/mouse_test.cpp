// The mouse state: pixels to GUI units, one press per gesture and the cursor spin.
#include <gtest/gtest.h>

#include <vector>

#include "render/mouse.h"
#include "render/shellglobals.h"
#include "world/clock.h"

namespace {

class ScriptedSource : public MouseSource {
  public:
    int32_t x = 0, y = 0;
    uint32_t buttons = 0;
    uint32_t getmousestate(int32_t* outx, int32_t* outy) override {
        *outx = x;
        *outy = y;
        return buttons;
    }
};

class MouseState : public ::testing::Test {
  protected:
    ScriptedSource source;
    void SetUp() override {
        setmousesource(&source);
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        resetclock();
    }
    void TearDown() override {
        setmousesource(nullptr);
        resetclock();
    }
    // One frame: the cursor and buttons, then read and update.
    void frame(Mouse& m, int32_t x, int32_t y, uint32_t buttons) {
        source.x = x;
        source.y = y;
        source.buttons = buttons;
        m.read();
        m.update();
    }
};

TEST_F(MouseState, PixelsBecomeGuiUnitsOfHalfTheHeight) {
    struct Case {
        int32_t w, h, px, py;
        double x, y;
    };
    const Case cases[] = {
        {960, 720, 480, 360, 0, 0},
        {960, 720, 0, 0, -1.3333333, 1},
        {960, 720, 959, 719, 1.3305556, -0.9972222},
        {1281, 721, 1280, 720, 640.0 / 360, -1},  // the halves are truncated before subtracting
    };
    for (const Case& c : cases) {
        gDisplayWidth = c.w;
        gDisplayHeight = c.h;
        source.x = c.px;
        source.y = c.py;
        Mouse m;  // the constructor reads once
        EXPECT_NEAR(m.x, c.x, 1e-6) << c.px << "," << c.py;
        EXPECT_NEAR(m.y, c.y, 1e-6) << c.px << "," << c.py;
        EXPECT_EQ(m.pixelx, c.px);
        EXPECT_EQ(m.pixely, c.py);
    }
}

TEST_F(MouseState, APressIsRecognisedOncePerGesture) {
    Mouse m;
    struct Frame {
        int32_t x;
        uint32_t buttons, pressed, held;
    };
    const Frame frames[] = {
        {480, MOUSE_LEFT, MOUSE_LEFT, MOUSE_LEFT},
        {500, MOUSE_LEFT, 0, MOUSE_LEFT},
        {520, MOUSE_LEFT, 0, MOUSE_LEFT},
        {540, MOUSE_LEFT | MOUSE_RIGHT, 0, MOUSE_LEFT | MOUSE_RIGHT},  // a second button adds no press
        {560, MOUSE_RIGHT, 0, MOUSE_RIGHT},
        {580, 0, 0, 0},  // all released for one update: the next press counts
        {600, MOUSE_RIGHT | MOUSE_MIDDLE, MOUSE_RIGHT | MOUSE_MIDDLE, MOUSE_RIGHT | MOUSE_MIDDLE},
    };
    for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
        frame(m, frames[i].x, 360, frames[i].buttons);
        EXPECT_EQ(m.pressed, frames[i].pressed) << "frame " << i;
        EXPECT_EQ(m.held, frames[i].held) << "frame " << i;
    }
    EXPECT_NEAR(m.pressx, 120.0 / 360, 1e-12) << "where the last press happened";
}

TEST_F(MouseState, ButtonsBetweenUpdatesAreCollected) {
    Mouse m;
    frame(m, 480, 360, 0);
    // a click that goes down and up again between two updates still counts
    source.buttons = MOUSE_LEFT;
    m.read();
    source.buttons = 0;
    m.read();
    m.update();
    EXPECT_EQ(m.pressed, MOUSE_LEFT);
    frame(m, 480, 360, 0);
    EXPECT_EQ(m.held, 0u) << "the next read starts a new collection";
}

TEST_F(MouseState, SpinTurnsHalfATurnASecondAndWraps) {
    Mouse m;
    for (int i = 0; i < 25; ++i) {
        updateclock(0.1f);
        frame(m, 0, 0, 0);
    }
    EXPECT_NEAR(m.spin, 90.0, 1e-3);
}

}  // namespace
