// The mouse as the interface sees it each frame: the cursor in GUI units (y up, (0, 0) at the
// centre of the screen, y = 1 at the top edge), the buttons held, a press recognised once per
// gesture with where it happened, and a spinning angle for animated cursors. The program
// entry reads and updates it once a frame before the game step, so every reader of the frame
// sees the same state.
#pragma once

#include <cstdint>

// Button bits.
constexpr uint32_t MOUSE_LEFT = 1, MOUSE_MIDDLE = 2, MOUSE_RIGHT = 4;

// Where the mouse reads the cursor: the input layer's getmousestate (client pixels of the
// last mouse move, the held button bits). The program entry sets it; the null source reports
// the top-left pixel with no button held.
class MouseSource {
  public:
    virtual ~MouseSource() = default;
    virtual uint32_t getmousestate(int32_t* x, int32_t* y) = 0;
};
class NullMouseSource : public MouseSource {
  public:
    uint32_t getmousestate(int32_t* x, int32_t* y) override;
};
// Null puts the null source back.
void setmousesource(MouseSource* source);
MouseSource* mousesource();

class Mouse {
  public:
    Mouse();

    void read();
    void update();

    uint8_t latch;       // a press was recognised; cleared by the first update with no button held
    double spin;         // cursor animation angle, degrees 0..360
    uint32_t collected;  // button bits read since the last update
    uint8_t consumed;    // set by update: the next read starts a new collection
    double x = 0, y = 0;
    int32_t pixelx = 0, pixely = 0;
    double pressx = 0, pressy = 0;  // GUI position of the last recognised press
    uint32_t pressed = 0;           // buttons of a press recognised by this frame's update
    uint32_t held = 0;              // buttons held at this frame's update
};

extern Mouse* gMouse;

// Whether the game's selected sector is the home sector of the colony that claims it on the
// current planet; false with no sector selected, no claiming colony or no current planet.
bool selectedsectorishub();
