// Window messages of the running game turned into the game's input events and mouse state.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "world/missionrules.h"

// type 1 wheel step (detail 2 forward, 3 backward), 4 key pressed, 5 key released, 6 close.
struct InputEvent {
    int32_t type;
    int32_t detail;
    int32_t key;
};

using InputHandler = void (*)(InputEvent* event);

// Receives every event; null until the start-up has reached stage 1.
extern InputHandler gInputHandler;
// Set by input before the game runs; cuts the start-up waits short.
extern uint8_t gInputSeen;

extern uint32_t gMouseButtons;  // 1 left, 2 middle, 4 right held
extern int32_t gMouseX;         // client pixels of the last move
extern int32_t gMouseY;
extern WPARAM gMouseWParam;  // wParam of the last button message
extern int32_t gWheelAccum;  // wheel delta not yet turned into steps

// Game key codes.
constexpr uint32_t GAMEKEY_ESC = 7, GAMEKEY_RIGHT = 8, GAMEKEY_LEFT = 9, GAMEKEY_UP = 10, GAMEKEY_DOWN = 11,
                   GAMEKEY_ENTER = 12, GAMEKEY_BACKSPACE = 13, GAMEKEY_TAB = 14, GAMEKEY_A = 15,
                   GAMEKEY_0 = 41, GAMEKEY_INSERT = 52, GAMEKEY_SPACE = 53, GAMEKEY_F1 = 54,
                   GAMEKEY_RCTRL = 66, GAMEKEY_LCTRL = 67;

uint32_t translatekey(WPARAM vk);
void noteinputforsplash(UINT msg);
uint32_t getmousestate(int32_t* x, int32_t* y);
void handleinputmessage(UINT msg, WPARAM wparam, LPARAM lparam);
void oninputevent(InputEvent* event);
void zoomstep(int step);
// findowncolony and selectowncolony come from the world's mission rules.

// What input calls of the game, the camera and the interface. Those input.cpp marks as doing
// nothing have no operation behind them.
namespace inputgame {
void updateifrunning();            // the program entry's updateifrunning
void gamekeydown(uint32_t key);    // Game::onkeydown
void camerakeydown(uint32_t key);  // Camera::keydown
void camerakeyup(uint32_t key);    // Camera::keyup
void hotkeyrecall(uint32_t key);   // HotkeyTable::recall
void toggleshipdisplay();          // the ship-display flag, gHideInterface
void setspeed(int speed);          // setgamespeed
bool menuopen();                   // GuiManager: a menu screen is open
bool modalopen();                  // GuiManager: a modal panel is open
bool battleview();                 // GuiManager: the battle view is shown
int viewlevel();                   // Game view level 0..5
void setviewlevel(int level);      // Game view level
void addbattlezoom(int step);      // the game update's battle zoom factor, at least 0
void addwheel(int step);           // GuiManager wheel counter
bool openmanualfromtooltip();  // tooltip help link: PlayGuide::selectchapter, GuiManager::setmenu(MENU_MANUAL, -1)
void gotonextbuilding(int type);  // gotonextbuilding
int lastbuildingtype();           // the building type gotonextbuilding was last given
}  // namespace inputgame
