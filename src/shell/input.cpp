/*
 * Turns window messages into game input. handleinputmessage first updates the mouse state that
 * getmousestate reports, then passes keys and wheel notches as InputEvents straight to
 * gInputHandler. oninputevent acts on such events, sending keys to the game, camera and hotkeys
 * and turning some into commands. The inputgame functions at the end are its way into the game,
 * camera and interface, and many of them tolerate a missing game or interface.
 */
#include "shell/input.h"

#include "foundation/util.h"
#include "world/keyheld.h"
#include "render/camera.h"
#include "render/scene.h"
#include "shell/framework/app.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "ui/hotkeys.h"
#include "ui/layout.h"
#include "ui/planetqueries.h"
#include "ui/tooltip.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

// Bit 1 is the left button, 2 the middle and 4 the right.
uint32_t gMouseButtons = 0;
int32_t gMouseX = 0;
int32_t gMouseY = 0;
// Taken from the last button message; mouse moves leave it alone.
WPARAM gMouseWParam = 0;
// Wheel travel not yet sent as a notch, between -119 and 119 once a message is handled.
int32_t gWheelAccum = 0;

// Maps a Windows virtual key to the game's own key code, or 0 for a key without one. Letters
// become 15 to 40, digits 41 to 50 and F1 to F12 54 to 65, so the single cases must stay outside
// those ranges: C is 67 - 65 + 15 = 17.
uint32_t translatekey(WPARAM vk) {
    switch (vk) {
        case 8: return 13;
        case 9: return 14;
        case 13: return 12;
        case 27: return 7;
        case 32: return 53;
        case 37: return 9;
        case 38: return 10;
        case 39: return 8;
        case 40: return 11;
        case 45: return 52;
        case 61: return 51;
        case 162: return 67;
        case 163: return 66;
        default: break;
    }
    if (vk >= 48 && vk <= 57) return static_cast<uint32_t>(vk - 48 + 41);
    if (vk >= 65 && vk <= 90) return static_cast<uint32_t>(vk - 65 + 15);
    if (vk >= 112 && vk <= 123) return static_cast<uint32_t>(vk - 112 + 54);
    return 0;
}

// Presses and wheel turns set the flag; moves and releases do not.
void noteinputforsplash(UINT msg) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL: gInputSeen = 1; break;
        default: break;
    }
}

uint32_t getmousestate(int32_t* x, int32_t* y) {
    // Either pointer may be null when the caller wants only the buttons or one coordinate.
    if (x) *x = gMouseX;
    if (y) *y = gMouseY;
    return gMouseButtons & 0xFF;
}

namespace {

void send(int32_t type, int32_t detail, uint32_t key) {
    InputEvent event{type, detail, static_cast<int32_t>(key)};
    // Calls the handler directly, so it has finished when send returns. The caller must have
    // checked that one is set.
    gInputHandler(&event);
}

bool ismousemessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

}  // namespace

void handleinputmessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_MOUSEMOVE:
            // A move rebuilds all three bits from the message, which corrects the state if a
            // release was never delivered to the window.
            gMouseButtons = ((wparam & MK_LBUTTON) ? 1u : 0u) | ((wparam & MK_MBUTTON) ? 2u : 0u) |
                            ((wparam & MK_RBUTTON) ? 4u : 0u);
            gMouseX = LOWORD(lparam);
            gMouseY = HIWORD(lparam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            gMouseButtons |= 1;
            gMouseWParam = wparam;
            // The bit is set before the update runs, so the update can see the press even if the
            // release is already waiting in the queue.
            inputgame::updateifrunning();
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            gMouseButtons |= 4;
            gMouseWParam = wparam;
            inputgame::updateifrunning();
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            gMouseButtons |= 2;
            gMouseWParam = wparam;
            inputgame::updateifrunning();
            break;
        case WM_LBUTTONUP:
            gMouseButtons &= ~1u;
            gMouseWParam = wparam;
            break;
        case WM_RBUTTONUP:
            gMouseButtons &= ~4u;
            gMouseWParam = wparam;
            break;
        case WM_MBUTTONUP:
            gMouseButtons &= ~2u;
            gMouseWParam = wparam;
            break;
        default: break;
    }

    // The mouse state above is kept current even without a handler.
    if (!gInputHandler) return;

    if (msg == WM_KEYDOWN) {
        // Bit 30 is set when the key was already down, so auto-repeat sends no further press
        // events, though it still counts as activity below.
        if (!(lparam & (1 << 30))) send(4, 0, translatekey(wparam));
    } else if (msg == WM_KEYUP) {
        send(5, 0, translatekey(wparam));
    } else if (msg == WM_MOUSEWHEEL) {
        // The high word is a signed distance, 120 to a notch. Three turns of 50 add up to 150,
        // which sends one event and keeps 30; a single 240 sends two.
        gWheelAccum += static_cast<int16_t>(HIWORD(wparam));
        while (gWheelAccum >= 120 || gWheelAccum <= -120) {
            if (gWheelAccum >= 120) {
                gWheelAccum -= 120;
                send(1, 2, 0);
            } else {
                gWheelAccum += 120;
                send(1, 3, 0);
            }
        }
    } else if (!ismousemessage(msg)) {
        // Messages that are neither key nor mouse leave here, so they do not reset the idle timer.
        return;
    }
    // Any input counts as activity for the camera's idle timer.
    inputgame::camerakeydown(GAMEKEY_SPACE);
}

// A negative step goes one view level closer and a positive one goes farther out, stopping at the
// surface close-up and the galaxy. An open menu or modal window blocks that change only.
void zoomstep(int step) {
    if (!inputgame::modalopen() && !inputgame::menuopen()) {
        int level = inputgame::viewlevel();
        if (step < 0 && level != VIEW_SURFACE_CLOSE)
            inputgame::setviewlevel(level - 1);
        else if (step >= 1 && level != VIEW_GALAXY)
            inputgame::setviewlevel(level + 1);
    }
    // In battle the view is put back to orbit, overriding any level change just made, and the step
    // goes to the battle zoom instead.
    if (inputgame::battleview()) {
        inputgame::setviewlevel(VIEW_ORBIT);
        inputgame::addbattlezoom(step);
    }
    inputgame::addwheel(step);
}

void oninputevent(InputEvent* event) {
    // Type 1 is a wheel notch, 4 a key press and 5 a release; 6 asks the window to close.
    switch (event->type) {
        case 1:
            if (event->detail == 2)
                zoomstep(-1);
            else if (event->detail == 3)
                zoomstep(1);
            break;
        case 4: {
            uint32_t key = static_cast<uint32_t>(event->key);
            // These three receive every pressed key, code 0 included, before the switch picks out
            // commands.
            inputgame::gamekeydown(key);
            inputgame::camerakeydown(key);
            inputgame::hotkeyrecall(key);
            switch (key) {
                case 14: inputgame::toggleshipdisplay(); break;
                // In the codes of translatekey, 17 is C, 36 is V, 38 is X and 40 is Z.
                case 17: selectowncolony(-1); break;
                case 36: selectowncolony(1); break;
                case 38: zoomstep(1); break;
                case 40: zoomstep(-1); break;
                case 54:
                case 55:
                case 56:
                // F1 to F4 arrive as 54 to 57 and give speeds 0 to 3.
                case 57: inputgame::setspeed(static_cast<int>(key) - 54); break;
                default: break;
            }
            break;
        }
        case 5: {
            uint32_t key = static_cast<uint32_t>(event->key);
            // Comes before the menu and Ctrl check, so a key pressed earlier is still released for
            // the camera when a menu has opened meanwhile.
            inputgame::camerakeyup(key);
            if (inputgame::menuopen() || keyheld(VK_CONTROL)) break;
            if (key == 23) {
                inputgame::openmanualfromtooltip();
            } else if (key == 20 || key == 21) {
                int level = inputgame::viewlevel();
                // Only the two lowest view levels qualify. Code 20 (F) passes the last building
                // type, 21 (G) passes -1.
                if ((level == 0 || level == 1) && !inputgame::modalopen())
                    inputgame::gotonextbuilding(key == 20 ? inputgame::lastbuildingtype() : -1);
            }
            break;
        }
        case 6: SendMessageW(appgethwnd(), WM_CLOSE, 0, 0); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------
// What input reaches of the game, the camera and the interface.

namespace inputgame {

void gamekeydown(uint32_t key) {
    if (gGame) gGame->onkeydown(static_cast<int>(key));
}

void camerakeydown(uint32_t key) { getcamera()->keydown(static_cast<int>(key)); }

void camerakeyup(uint32_t key) { getcamera()->keyup(static_cast<int>(key)); }

void setspeed(int speed) { setgamespeed(speed); }

bool menuopen() { return gGuiManager && gGuiManager->menu; }

bool modalopen() { return gGuiManager && gGuiManager->modal; }

bool battleview() { return gGuiManager && gGuiManager->battle; }

// Without a game this reads as level 0.
int viewlevel() { return gGame ? gGame->viewlevel : 0; }

void setviewlevel(int level) {
    // No range check is made here; zoomstep tests both ends before calling.
    if (gGame) gGame->viewlevel = level;
}

void addbattlezoom(int step) {
    if (!gGame) return;
    gGame->battlezoom += static_cast<float>(step);
    // The zoom stops at 0 on the low side; no upper limit applies here.
    if (gGame->battlezoom < 0.0f) gGame->battlezoom = 0.0f;
}

void addwheel(int step) { gWheelSteps += step; }

// The leading :: picks the global function; without it this one would call itself endlessly.
void updateifrunning() { ::updateifrunning(); }

// One flag hides the overlay of the game view and the gauges and damage numbers of ships.
void toggleshipdisplay() { gHideInterface ^= 1; }

void hotkeyrecall(uint32_t key) { HotkeyTable::get()->recall(static_cast<int>(key)); }

bool openmanualfromtooltip() { return ::openmanualfromtooltip(); }

void gotonextbuilding(int type) { ::gotonextbuilding(type); }

int lastbuildingtype() { return gLastBuildingType; }

}  // namespace inputgame
