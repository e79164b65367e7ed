// A menu screen: one window filled for one of eight modes, shown instead of the game while
// the world stands still. Stand-in: the screens of each mode (their buttons, rows and event
// handling) come with the menu code; a screen here has its empty plain-themed window, runs
// its input pass and hands every event to onevent, which does nothing.
#pragma once

#include <cstdint>

#include "ui/image.h"

class GuiEvent;
class Window;

class MenuScreen : public PoolObject {
  public:
    explicit MenuScreen(int32_t mode);
    virtual ~MenuScreen();
    MenuScreen(const MenuScreen&) = delete;
    MenuScreen& operator=(const MenuScreen&) = delete;

    // One frame of the open screen: the window's input pass, then its events.
    virtual void update();
    virtual void draw();
    // A key while the screen is open; true when used.
    virtual bool onkey(int32_t key);
    virtual void onevent(const GuiEvent& event);

    Window* window;  // owned
    int32_t mode;
};
