// Input side of our Win32 layer: the translator from SDL events to window messages,
// key and button state, the low-level keyboard hook, cursor and capture.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_testing.h"

namespace {

// Turns SDL events into Win32 window messages and answers the key, hook, cursor and capture calls
// from the state gathered on the way. win32translateevent picks a translator by event type; each
// updates the shared state, mainly gin, and appends the resulting messages to a vector for the
// caller. Keys go through the installed hooks first, and a key that a hook swallows changes
// nothing. Mouse messages go to the capture window if there is one, otherwise to the event's
// window or the focus window. Because the state changes during translation, GetKeyState can
// already report a key whose message hasn't been dispatched yet.
struct KeyInfo {
    BYTE vk;        // the virtual key of key-state queries (left/right variants kept)
    BYTE scan;      // set-1 scan code
    bool extended;  // the E0-prefixed keys
};

// Maps a physical key to its Win32 codes by position, not by the character the layout gives it.
// Runs of consecutive codes are computed and the rest is listed. A vk of 0 marks a key without a
// counterpart, which translatekey drops.
KeyInfo keyinfo(SDL_Scancode sc) {
    // Indexed by distance from A. A table is needed because scan codes follow the keyboard rows: A
    // is 30, but B is 48.
    static const BYTE letterscan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return {static_cast<BYTE>('A' + (sc - SDL_SCANCODE_A)), letterscan[sc - SDL_SCANCODE_A], false};
    // SDL places 0 after 9, so 0 has its own case below. Here 1 gives scan code 2 and 9 gives 10;
    // 0 continues with 11.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return {static_cast<BYTE>('1' + (sc - SDL_SCANCODE_1)), static_cast<BYTE>(2 + (sc - SDL_SCANCODE_1)),
                false};
    // The run stops at F10 (59 + 9 = 68) because F11 and F12 have the unrelated scan codes 87 and
    // 88.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return {static_cast<BYTE>(VK_F1 + (sc - SDL_SCANCODE_F1)),
                static_cast<BYTE>(59 + (sc - SDL_SCANCODE_F1)), false};
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return {static_cast<BYTE>(VK_F13 + (sc - SDL_SCANCODE_F13)),
                static_cast<BYTE>(0x64 + (sc - SDL_SCANCODE_F13)), false};
    switch (sc) {
        case SDL_SCANCODE_0: return {'0', 11, false};
        case SDL_SCANCODE_RETURN: return {VK_RETURN, 28, false};
        case SDL_SCANCODE_ESCAPE: return {VK_ESCAPE, 1, false};
        case SDL_SCANCODE_BACKSPACE: return {VK_BACK, 14, false};
        case SDL_SCANCODE_TAB: return {VK_TAB, 15, false};
        case SDL_SCANCODE_SPACE: return {VK_SPACE, 57, false};
        case SDL_SCANCODE_MINUS: return {VK_OEM_MINUS, 12, false};
        case SDL_SCANCODE_EQUALS: return {VK_OEM_PLUS, 13, false};
        case SDL_SCANCODE_LEFTBRACKET: return {VK_OEM_4, 26, false};
        case SDL_SCANCODE_RIGHTBRACKET: return {VK_OEM_6, 27, false};
        case SDL_SCANCODE_BACKSLASH: return {VK_OEM_5, 43, false};
        case SDL_SCANCODE_NONUSHASH: return {VK_OEM_5, 43, false};
        case SDL_SCANCODE_SEMICOLON: return {VK_OEM_1, 39, false};
        case SDL_SCANCODE_APOSTROPHE: return {VK_OEM_7, 40, false};
        case SDL_SCANCODE_GRAVE: return {VK_OEM_3, 41, false};
        case SDL_SCANCODE_COMMA: return {VK_OEM_COMMA, 51, false};
        case SDL_SCANCODE_PERIOD: return {VK_OEM_PERIOD, 52, false};
        case SDL_SCANCODE_SLASH: return {VK_OEM_2, 53, false};
        case SDL_SCANCODE_CAPSLOCK: return {VK_CAPITAL, 58, false};
        case SDL_SCANCODE_F11: return {VK_F11, 87, false};
        case SDL_SCANCODE_F12: return {VK_F12, 88, false};
        case SDL_SCANCODE_PRINTSCREEN: return {VK_SNAPSHOT, 55, true};
        case SDL_SCANCODE_SCROLLLOCK: return {VK_SCROLL, 70, false};
        case SDL_SCANCODE_PAUSE: return {VK_PAUSE, 69, false};
        case SDL_SCANCODE_INSERT: return {VK_INSERT, 82, true};
        case SDL_SCANCODE_HOME: return {VK_HOME, 71, true};
        case SDL_SCANCODE_PAGEUP: return {VK_PRIOR, 73, true};
        case SDL_SCANCODE_DELETE: return {VK_DELETE, 83, true};
        case SDL_SCANCODE_END: return {VK_END, 79, true};
        case SDL_SCANCODE_PAGEDOWN: return {VK_NEXT, 81, true};
        case SDL_SCANCODE_RIGHT: return {VK_RIGHT, 77, true};
        case SDL_SCANCODE_LEFT: return {VK_LEFT, 75, true};
        case SDL_SCANCODE_DOWN: return {VK_DOWN, 80, true};
        case SDL_SCANCODE_UP: return {VK_UP, 72, true};
        // Shares scan code 69 with Pause; the extended flag is what tells them apart.
        case SDL_SCANCODE_NUMLOCKCLEAR: return {VK_NUMLOCK, 69, true};
        case SDL_SCANCODE_KP_DIVIDE: return {VK_DIVIDE, 53, true};
        case SDL_SCANCODE_KP_MULTIPLY: return {VK_MULTIPLY, 55, false};
        case SDL_SCANCODE_KP_MINUS: return {VK_SUBTRACT, 74, false};
        case SDL_SCANCODE_KP_PLUS: return {VK_ADD, 78, false};
        case SDL_SCANCODE_KP_ENTER: return {VK_RETURN, 28, true};
        // Keypad keys share scan codes with the navigation keys (79 is both keypad 1 and End) and
        // differ by the extended flag. NumLock isn't consulted: keypad digits give VK_NUMPAD codes
        // in either state.
        case SDL_SCANCODE_KP_1: return {VK_NUMPAD1, 79, false};
        case SDL_SCANCODE_KP_2: return {VK_NUMPAD2, 80, false};
        case SDL_SCANCODE_KP_3: return {VK_NUMPAD3, 81, false};
        case SDL_SCANCODE_KP_4: return {VK_NUMPAD4, 75, false};
        case SDL_SCANCODE_KP_5: return {VK_NUMPAD5, 76, false};
        case SDL_SCANCODE_KP_6: return {VK_NUMPAD6, 77, false};
        case SDL_SCANCODE_KP_7: return {VK_NUMPAD7, 71, false};
        case SDL_SCANCODE_KP_8: return {VK_NUMPAD8, 72, false};
        case SDL_SCANCODE_KP_9: return {VK_NUMPAD9, 73, false};
        case SDL_SCANCODE_KP_0: return {VK_NUMPAD0, 82, false};
        case SDL_SCANCODE_KP_PERIOD: return {VK_DECIMAL, 83, false};
        case SDL_SCANCODE_NONUSBACKSLASH: return {VK_OEM_102, 86, false};
        case SDL_SCANCODE_APPLICATION: return {VK_APPS, 93, true};
        case SDL_SCANCODE_LCTRL: return {VK_LCONTROL, 29, false};
        case SDL_SCANCODE_LSHIFT: return {VK_LSHIFT, 42, false};
        case SDL_SCANCODE_LALT: return {VK_LMENU, 56, false};
        case SDL_SCANCODE_LGUI: return {VK_LWIN, 91, true};
        case SDL_SCANCODE_RCTRL: return {VK_RCONTROL, 29, true};
        case SDL_SCANCODE_RSHIFT: return {VK_RSHIFT, 54, false};
        case SDL_SCANCODE_RALT: return {VK_RMENU, 56, true};
        case SDL_SCANCODE_RGUI: return {VK_RWIN, 92, true};
        default: return {0, 0, false};
    }
}

// The generic code a key message carries for a left or right modifier.
BYTE messagevk(BYTE vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return vk;
    }
}

// Everything known about keys, buttons and pointer. down and toggled are indexed by virtual key
// and hold both the left/right codes and the generic ones; win32resetinput clears the whole
// record.
struct InputState {
    bool down[256] = {};
    bool toggled[256] = {};
    // Kept per physical key, since two keys can share a virtual key: Return and keypad Enter are
    // both VK_RETURN, yet each needs its own repeat detection.
    bool scandown[SDL_NUM_SCANCODES] = {};
    WPARAM buttons = 0;  // MK_ button flags
    // The part of wheel movement not yet sent, in WHEEL_DELTA units, always smaller than what the
    // next message could carry whole unless clamping held some back.
    float wheel = 0, hwheel = 0;
    POINT cursor = {0, 0};
};
InputState gin;

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};
std::vector<Hook> ghooks;  // newest first
// Zero while no hook runs. That is unambiguous because runhooks calls hook 0 itself, so the next
// one is at least 1.
size_t gnexthook = 0;      // the hook CallNextHookEx passes to
// Source of hook handles: it only counts up, so a handle is never null and isn't given out again
// after its hook is removed.
uintptr_t ghookcount = 0;

// May briefly name a window that is gone, so readers check it with win32iswindow or go through
// win32capturewindow.
HWND gcapture = nullptr;
bool gclipped = false;
RECT gcliprect{};
// Win32's show counter: the cursor is visible while this is 0 or more.
int gcursorcount = 0;
HCURSOR gcursor = nullptr;
// Tells a cursor set to null, which hides the pointer, from no SetCursor call yet, which leaves it
// visible.
bool gcursorset = false;

// A pointer move the program made itself: the motion SDL reports for it is no input.
struct Warp {
    // Good for one motion event only; translatemotion clears it whether or not the event matched.
    bool pending = false;
    uint32_t window = 0;
    int x = 0, y = 0;  // in the window
};
Warp gwarp;

bool held(int vk) { return gin.down[vk & 0xFF]; }

WPARAM modifierflags() {
    WPARAM f = 0;
    if (held(VK_SHIFT)) f |= MK_SHIFT;
    if (held(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// An event without a window id, or with one that isn't ours, falls back to the focus window.
HWND targetwindow(uint32_t windowid) {
    if (windowid) {
        HWND h = platformwindowfromsdl(windowid);
        if (h) return h;
    }
    return win32focuswindow();
}

HWND mousetarget(uint32_t windowid) {
    if (win32iswindow(gcapture)) return gcapture;
    return targetwindow(windowid);
}

// Stamps the message with the pointer position held in gin at this moment, so mouse translators
// must call trackcursor first.
MSG makemsg(HWND hwnd, UINT message, WPARAM w, LPARAM l, uint32_t timestamp) {
    return MSG{hwnd, message, w, l, timestamp, gin.cursor};
}

// Runs the hooks; true when one swallowed the key.
bool runhooks(WPARAM message, const KBDLLHOOKSTRUCT& info) {
    if (ghooks.empty()) return false;
    // A hook gets a pointer it may write through, so it works on a copy. Changes reach later hooks
    // in the chain, which get the same pointer, but not the key being translated.
    KBDLLHOOKSTRUCT copy = info;
    size_t saved = gnexthook;
    // Only the newest hook is called here. Older ones run only if it calls CallNextHookEx, which
    // starts at this index. The old index is put back afterwards for the case of a hook running
    // within another.
    gnexthook = 1;
    LRESULT r = ghooks.front().proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&copy));
    gnexthook = saved;
    return r != 0;
}

// Works out message and flags from the state before the key, runs the hooks, and only then records
// the key and builds the message. That order matters: previous and altbefore would be wrong after
// the update.
void translatekey(const SDL_KeyboardEvent& k, std::vector<MSG>& out) {
    bool press = k.type == SDL_KEYDOWN;
    KeyInfo info = keyinfo(k.keysym.scancode);
    if (!info.vk) return;
    BYTE vk = info.vk;
    BYTE mvk = messagevk(vk);
    // True for an auto-repeat, and for a release of a key recorded as down. It becomes bit 30 of
    // lParam and keeps repeats from flipping the toggle state.
    bool previous = gin.scandown[k.keysym.scancode] || (press && k.repeat);
    bool altbefore = held(VK_MENU);
    // Whether Alt is down once this event has taken effect. Releasing one Alt key leaves it true
    // while the other is still held.
    bool altafter = (vk == VK_LMENU || vk == VK_RMENU) ? (press || held(vk == VK_LMENU ? VK_RMENU : VK_LMENU))
                                                       : altbefore;
    bool ctrl = held(VK_CONTROL) || (press && mvk == VK_CONTROL);
    // A press looks at the state after it and a release at the state before it, so Alt itself
    // yields system messages both ways: pressing it gives WM_SYSKEYDOWN, and releasing it
    // WM_SYSKEYUP although Alt is up by then.
    bool alt = press ? altafter : altbefore;
    // Alt (without Ctrl, which makes AltGr combinations ordinary keys) and F10 are system keys.
    bool sys = (alt && !ctrl) || vk == VK_F10;
    UINT message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    bool altbit = altafter;

    KBDLLHOOKSTRUCT hk{vk, info.scan, 0, k.timestamp, 0};
    if (info.extended) hk.flags |= LLKHF_EXTENDED;
    if (altbit) hk.flags |= LLKHF_ALTDOWN;
    if (!press) hk.flags |= LLKHF_UP;
    // A swallowed key stops here, before any state is touched and without a message.
    if (runhooks(message, hk)) return;

    gin.scandown[k.keysym.scancode] = press;
    // Toggling happens on the first press only; otherwise holding Caps Lock would flip it with
    // each repeat.
    if (press && !previous) gin.toggled[vk] = !gin.toggled[vk];
    gin.down[vk] = press;
    if (mvk != vk) {
        // The right-hand code directly follows the left one for Shift, Ctrl and Alt, so left + 1
        // is the right key. The generic code stays down until both are up.
        BYTE left = mvk == VK_SHIFT ? VK_LSHIFT : mvk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        gin.down[mvk] = gin.down[left] || gin.down[left + 1];
        if (press && !previous) gin.toggled[mvk] = !gin.toggled[mvk];
    }

    // Repeat count 1 in the low word, scan code from bit 16, then extended (24), Alt (29),
    // previously down (30) and release (31). Releasing A, scan code 30, without Alt gives
    // 0xC01E0001.
    LPARAM l = 1 | (static_cast<LPARAM>(info.scan) << 16);
    if (info.extended) l |= LPARAM(1) << 24;
    if (altbit) l |= LPARAM(1) << 29;
    if (previous || !press) l |= LPARAM(1) << 30;
    if (!press) l |= LPARAM(1) << 31;
    // Keeps the value within 32 bits, so that the release bit isn't extended as a sign into the
    // upper half of a wider LPARAM.
    l &= 0xFFFFFFFF;
    HWND hwnd = targetwindow(k.windowID);
    out.push_back(makemsg(hwnd, message, mvk, static_cast<LPARAM>(static_cast<DWORD>(l)), k.timestamp));
}

// Sends one message per wide character, each with repeat count 1. The Alt-without-Ctrl rule
// matches translatekey, so AltGr characters arrive as plain WM_CHAR.
void translatetext(const SDL_TextInputEvent& t, std::vector<MSG>& out) {
    std::wstring wide = win32widen(t.text);
    UINT message = (held(VK_MENU) && !held(VK_CONTROL)) ? WM_SYSCHAR : WM_CHAR;
    HWND hwnd = targetwindow(t.windowID);
    for (wchar_t c : wide) out.push_back(makemsg(hwnd, message, static_cast<WPARAM>(c), 1, t.timestamp));
}

// Zero for a button Win32 has no flag for; translatebutton ignores the event then.
WPARAM buttonflag(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MK_LBUTTON;
        case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
        case SDL_BUTTON_RIGHT: return MK_RBUTTON;
        case SDL_BUTTON_X1: return MK_XBUTTON1;
        case SDL_BUTTON_X2: return MK_XBUTTON2;
        default: return 0;
    }
}

// Packs the low 16 bits of each coordinate. During capture they can be negative: -5 is stored as
// 0xFFFB, and the receiver has to read it back as a signed short.
LPARAM clientpoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x & 0xFFFF), static_cast<WORD>(y & 0xFFFF));
}

// Keeps the pointer in screen coordinates: with the client area at (100, 50), an event at (10, 20)
// gives (110, 70). Without a window the numbers are taken as they are.
void trackcursor(HWND hwnd, int x, int y) {
    if (hwnd)
        gin.cursor = {hwnd->clientx + x, hwnd->clienty + y};
    else
        gin.cursor = {x, y};
}

void translatebutton(const SDL_MouseButtonEvent& b, std::vector<MSG>& out) {
    WPARAM flag = buttonflag(b.button);
    if (!flag) return;
    bool press = b.type == SDL_MOUSEBUTTONDOWN;
    HWND hwnd = mousetarget(b.windowID);
    trackcursor(hwnd, b.x, b.y);
    // Updated before the message is built, so a press carries its own button flag and a release no
    // longer does.
    if (press)
        gin.buttons |= flag;
    else
        gin.buttons &= ~flag;
    // Every second click of a quick series counts as a double click: clicks 2 and 4 do, 1 and 3
    // don't. Windows whose class lacks CS_DBLCLKS get an ordinary press instead.
    bool dbl = press && b.clicks >= 2 && (b.clicks % 2) == 0 && hwnd && hwnd->wndclass &&
               (hwnd->wndclass->wc.style & CS_DBLCLKS);
    UINT base;
    WPARAM extra = 0;
    switch (b.button) {
        case SDL_BUTTON_LEFT: base = WM_LBUTTONDOWN; break;
        case SDL_BUTTON_RIGHT: base = WM_RBUTTONDOWN; break;
        case SDL_BUTTON_MIDDLE: base = WM_MBUTTONDOWN; break;
        default:
            base = WM_XBUTTONDOWN;
            // The two extra buttons share one message, so the high word has to say which it was.
            extra = static_cast<WPARAM>(b.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2) << 16;
            break;
    }
    // Win32 numbers each button's messages in the order down, up, double click: WM_LBUTTONDOWN is
    // 0x201, up is 0x202 and double click 0x203.
    UINT message = press ? (dbl ? base + 2 : base) : base + 1;
    out.push_back(
        makemsg(hwnd, message, gin.buttons | modifierflags() | extra, clientpoint(b.x, b.y), b.timestamp));
}

void translatemotion(const SDL_MouseMotionEvent& m, std::vector<MSG>& out) {
    HWND hwnd = mousetarget(m.windowID);
    // Done before the echo test, so the stored position is right even when the message is dropped.
    trackcursor(hwnd, m.x, m.y);
    // The echo of our own warp is dropped: passed on, a window that moves the pointer on
    // every move would warp again for ever. Any other motion ends the wait for the echo.
    bool echo = gwarp.pending && m.windowID == gwarp.window && m.x == gwarp.x && m.y == gwarp.y;
    gwarp.pending = false;
    if (echo) return;
    WPARAM flags = 0;
    if (m.state & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (m.state & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (m.state & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (m.state & SDL_BUTTON_X1MASK) flags |= MK_XBUTTON1;
    if (m.state & SDL_BUTTON_X2MASK) flags |= MK_XBUTTON2;
    // Replaces the recorded buttons with SDL's own view, which corrects a press or release that
    // was never seen as an event.
    gin.buttons = flags;
    out.push_back(makemsg(hwnd, WM_MOUSEMOVE, flags | modifierflags(), clientpoint(m.x, m.y), m.timestamp));
}

void translatewheel(const SDL_MouseWheelEvent& w, std::vector<MSG>& out) {
    // Wheel events that SDL makes from touch input are ignored.
    if (w.which == SDL_TOUCH_MOUSEID) return;
    // The precise value is preferred; a zero there falls back to the whole-notch count.
    float y = w.preciseY != 0.0f ? w.preciseY : static_cast<float>(w.y);
    float x = w.preciseX != 0.0f ? w.preciseX : static_cast<float>(w.x);
    // With a flipped direction SDL reports reversed signs; negating restores the usual sense.
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
    }
    // Wheel messages ignore mouse capture, unlike button and motion messages, and go to the
    // event's window or the focus window.
    HWND hwnd = targetwindow(w.windowID);
    // Wheel messages carry screen coordinates, not client ones, taken from the last tracked
    // position.
    LPARAM screen =
        MAKELPARAM(static_cast<WORD>(gin.cursor.x & 0xFFFF), static_cast<WORD>(gin.cursor.y & 0xFFFF));
    // Fine-grained wheels report fractions of a notch; they are summed so that the deltas
    // sent add up to what was turned.
    auto emit = [&](float& acc, float amount, UINT message) {
        // With WHEEL_DELTA at 120, a turn of 0.005 notches adds 0.6 and sends nothing. A second
        // one makes 1.2: a delta of 1 goes out and about 0.2 stays for later.
        acc += amount * WHEEL_DELTA;
        int delta = static_cast<int>(std::trunc(acc));
        // The delta must fit a signed 16-bit field. What the clamp cuts off isn't lost, because
        // only the sent part is subtracted: 40000 sends 32767 and keeps 7233.
        delta = std::clamp(delta, -32768, 32767);
        if (delta == 0) return;
        acc -= static_cast<float>(delta);
        // The cast through short and WORD puts a negative delta into the high word without
        // touching the bits above it: -120 becomes 0xFF88.
        WPARAM wp = (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16) | gin.buttons |
                    modifierflags();
        out.push_back(makemsg(hwnd, message, wp, screen, w.timestamp));
    };
    if (y != 0.0f) emit(gin.wheel, y, WM_MOUSEWHEEL);
    // Horizontal: Windows counts right as positive, as SDL does.
    if (x != 0.0f) emit(gin.hwheel, x, WM_MOUSEHWHEEL);
}

// Brings the window's fields up to date and reports the change. Events that tell nothing new are
// dropped, which also absorbs SDL's reports of changes already recorded in those fields. Unknown
// windows and windows being destroyed get no messages.
void translatewindow(const SDL_WindowEvent& e, std::vector<MSG>& out) {
    HWND hwnd = platformwindowfromsdl(e.windowID);
    if (!hwnd || hwnd->destroying) return;
    uint32_t t = e.timestamp;
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // While minimised, size and position keep their earlier values, so a reported change
            // is not recorded.
            if (hwnd->minimized || (e.data1 == hwnd->clientw && e.data2 == hwnd->clienth)) return;
            hwnd->clientw = e.data1;
            hwnd->clienth = e.data2;
            win32updatenormal(hwnd);
            out.push_back(makemsg(hwnd, WM_SIZE, hwnd->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                                  MAKELPARAM(e.data1, e.data2), t));
            return;
        case SDL_WINDOWEVENT_MOVED:
            if (hwnd->minimized || (e.data1 == hwnd->clientx && e.data2 == hwnd->clienty)) return;
            hwnd->clientx = e.data1;
            hwnd->clienty = e.data2;
            win32updatenormal(hwnd);
            out.push_back(makemsg(hwnd, WM_MOVE, 0, MAKELPARAM(e.data1 & 0xFFFF, e.data2 & 0xFFFF), t));
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (hwnd->minimized) return;
            // Must be remembered here, since the RESTORED event doesn't say whether the window
            // goes back to normal or to maximised.
            hwnd->restoretomax = hwnd->maximized;
            hwnd->minimized = true;
            out.push_back(makemsg(hwnd, WM_SIZE, SIZE_MINIMIZED, 0, t));
            return;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // A maximised window that was minimised passes this test and is reported again,
            // because its minimised state ends.
            if (hwnd->maximized && !hwnd->minimized) return;
            hwnd->minimized = false;
            hwnd->maximized = true;
            int w = hwnd->clientw, h = hwnd->clienth;
            // Asks SDL for the size now instead of waiting for the size event. If that event
            // follows with the same numbers, the check in the SIZE_CHANGED case drops it.
            if (hwnd->sdl) SDL_GetWindowSize(hwnd->sdl, &w, &h);
            hwnd->clientw = w;
            hwnd->clienth = h;
            out.push_back(makemsg(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w, h), t));
            return;
        }
        case SDL_WINDOWEVENT_RESTORED: {
            if (!hwnd->minimized && !hwnd->maximized) return;
            // A window minimised from maximised comes back with SIZE_MAXIMIZED. As restoretomax is
            // cleared just below, the next RESTORED event takes it to normal size with
            // SIZE_RESTORED.
            bool tomax = hwnd->minimized && hwnd->restoretomax;
            hwnd->minimized = false;
            hwnd->maximized = tomax;
            hwnd->restoretomax = false;
            int w = hwnd->clientw, h = hwnd->clienth;
            if (hwnd->sdl) SDL_GetWindowSize(hwnd->sdl, &w, &h);
            hwnd->clientw = w;
            hwnd->clienth = h;
            out.push_back(
                makemsg(hwnd, WM_SIZE, tomax ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(w, h), t));
            return;
        }
        // Only marks the window as needing a paint; no message is produced here.
        case SDL_WINDOWEVENT_EXPOSED: hwnd->invalid = true; return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Skips the messages when the focus is already recorded on this window, so each
            // activation is announced once.
            if (GetFocus() == hwnd) return;
            win32setfocuswindow(hwnd);
            out.push_back(makemsg(hwnd, WM_ACTIVATEAPP, TRUE, 0, t));
            out.push_back(makemsg(hwnd, WM_ACTIVATE, WA_ACTIVE, 0, t));
            out.push_back(makemsg(hwnd, WM_SETFOCUS, 0, 0, t));
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (GetFocus() != hwnd) return;
            // The focus is cleared before the messages are made, so a handler that asks for it
            // while processing them no longer gets this window from here.
            win32setfocuswindow(nullptr);
            out.push_back(makemsg(hwnd, WM_ACTIVATE, WA_INACTIVE, 0, t));
            out.push_back(makemsg(hwnd, WM_ACTIVATEAPP, FALSE, 0, t));
            out.push_back(makemsg(hwnd, WM_KILLFOCUS, 0, 0, t));
            return;
        case SDL_WINDOWEVENT_CLOSE: out.push_back(makemsg(hwnd, WM_CLOSE, 0, 0, t)); return;
        default: return;
    }
}

}  // namespace

// One event gives between zero and three messages, in the order they must be delivered; gaining
// focus gives three. Nothing is posted here: the caller gets the list and has to queue it.
std::vector<MSG> win32translateevent(const SDL_Event& event) {
    std::vector<MSG> out;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: translatekey(event.key, out); break;
        case SDL_TEXTINPUT: translatetext(event.text, out); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: translatebutton(event.button, out); break;
        case SDL_MOUSEMOTION: translatemotion(event.motion, out); break;
        case SDL_MOUSEWHEEL: translatewheel(event.wheel, out); break;
        case SDL_WINDOWEVENT: translatewindow(event.window, out); break;
        // Goes straight to the X11 code and adds no message to the list.
        case SDL_SYSWMEVENT: win32x11event(event.syswm.msg); break;
        case SDL_QUIT: {
            // Asked to end from outside (a signal, the session): close the main window.
            const auto& live = win32livewindows();
            // Only the first live window is asked to close, and with none left the request yields
            // nothing.
            if (!live.empty()) out.push_back(makemsg(live.front(), WM_CLOSE, 0, 0, event.quit.timestamp));
            break;
        }
        default: break;
    }
    return out;
}

// Forgets keys, buttons, wheel remainders, pointer position and a pending warp. Hooks, capture,
// clipping and the cursor's visibility are kept outside these records and stay as they are.
void win32resetinput() {
    gin = InputState{};
    gwarp = Warp{};
}

// To be called when a window goes away, so that capture doesn't keep pointing at it.
void win32windowgone(HWND hwnd) {
    if (gcapture == hwnd) gcapture = nullptr;
}

HWND win32capturewindow() { return win32iswindow(gcapture) ? gcapture : nullptr; }

// --------------------------------------------------------------------------- key state

SHORT GetKeyState(int virtualkey) {
    // Mouse buttons are held as flags in gin.buttons and not in gin.down, hence the separate
    // cases. Bit 15 means down, which makes the SHORT negative, and bit 0 means toggled: Caps Lock
    // held while on gives 0x8001.
    int vk = virtualkey & 0xFF;
    bool down;
    switch (vk) {
        case VK_LBUTTON: down = gin.buttons & MK_LBUTTON; break;
        case VK_RBUTTON: down = gin.buttons & MK_RBUTTON; break;
        case VK_MBUTTON: down = gin.buttons & MK_MBUTTON; break;
        case VK_XBUTTON1: down = gin.buttons & MK_XBUTTON1; break;
        case VK_XBUTTON2: down = gin.buttons & MK_XBUTTON2; break;
        default: down = gin.down[vk]; break;
    }
    return static_cast<SHORT>((down ? 0x8000 : 0) | (gin.toggled[vk] ? 1 : 0));
}

// Reads the same event-driven state as GetKeyState, not the hardware, and drops the toggle bit.
SHORT GetAsyncKeyState(int virtualkey) { return static_cast<SHORT>(GetKeyState(virtualkey) & 0x8000); }

BOOL GetKeyboardState(BYTE* state256) {
    if (!state256) return FALSE;
    for (int vk = 0; vk < 256; ++vk) {
        SHORT s = GetKeyState(vk);
        // Moves the down bit from bit 15 to bit 7, the place it has in the byte array.
        state256[vk] = static_cast<BYTE>(((s & 0x8000) ? 0x80 : 0) | (s & 1));
    }
    return TRUE;
}

// --------------------------------------------------------------------------- hooks

HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD threadid) {
    // Only low-level keyboard hooks for all threads are supported; a particular thread id is
    // refused.
    if (type != WH_KEYBOARD_LL || !proc || threadid != 0) {
        SetLastError(type != WH_KEYBOARD_LL ? ERROR_INVALID_HOOK_FILTER : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HHOOK h = reinterpret_cast<HHOOK>(++ghookcount);
    // Inserted at the front so that the newest hook runs first, as runhooks expects.
    ghooks.insert(ghooks.begin(), Hook{h, proc});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto it = std::find_if(ghooks.begin(), ghooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == ghooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    ghooks.erase(it);
    return TRUE;
}

// Finds the next hook by the shared index and ignores the handle. With three hooks, runhooks sets
// 1; the first hook's call runs hook 1 with the index at 2, whose call runs hook 2 with it at 3,
// where a further call returns 0. Each level restores its index on return.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    if (gnexthook == 0 || gnexthook >= ghooks.size()) return 0;
    size_t here = gnexthook;
    ++gnexthook;
    LRESULT r = ghooks[here].proc(code, wParam, lParam);
    gnexthook = here;
    return r;
}

// --------------------------------------------------------------------------- cursor

namespace {

// True for drivers without a real screen, where the global pointer can't be asked or moved and the
// tracked position is used instead.
bool headless() {
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || SDL_strcasecmp(d, "offscreen") == 0 || SDL_strcasecmp(d, "dummy") == 0;
}

void applycursor() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Both conditions must hold: the show counter isn't negative, and no one has set a null
    // cursor.
    bool visible = gcursorcount >= 0 && (!gcursorset || gcursor != nullptr);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

POINT win32cursorpos() {
    // On a real display SDL is asked each time, because the pointer can move outside our windows
    // without any motion event. Headless drivers keep the last tracked or set position.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !headless()) {
        int x, y;
        SDL_GetGlobalMouseState(&x, &y);
        gin.cursor = {x, y};
    }
    return gin.cursor;
}

void win32setcursorpos(POINT p) { gin.cursor = p; }

// Calls add up: after two hides the counter is -2, one show makes it -1 and the pointer stays
// hidden, and a second show brings it back at 0.
int ShowCursor(BOOL show) {
    gcursorcount += show ? 1 : -1;
    applycursor();
    return gcursorcount;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = gcursor;
    gcursor = cursor;
    gcursorset = true;
    applycursor();
    return old;
}

HCURSOR GetCursor() { return gcursor; }

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = win32cursorpos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Stored first, so GetCursorPos gives the new position even without video or on a headless
    // driver.
    gin.cursor = {x, y};
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return TRUE;
    if (!headless() && SDL_WarpMouseGlobal(x, y) == 0) return TRUE;
    // Fallback when the global warp isn't available: the first live window whose client area
    // contains the point is warped in instead. No echo is expected via gwarp here, so the
    // resulting motion is passed on as WM_MOUSEMOVE.
    for (HWND h : win32livewindows()) {
        if (x >= h->clientx && y >= h->clienty && x < h->clientx + h->clientw &&
            y < h->clienty + h->clienth) {
            SDL_WarpMouseInWindow(h->sdl, x - h->clientx, y - h->clienty);
            break;
        }
    }
    return TRUE;
}

void platformwarpcursor(SDL_Window* window, int x, int y) {
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    // SDL's window warp and its motion events use window coordinates, so the screen point is
    // converted before it is compared or stored.
    int cx = x - wx, cy = y - wy;
    // When the pointer is already there, SDL might send no motion at all. The armed echo test
    // would then stay pending and could swallow a real move to that point, so both checks return
    // before gwarp is set.
    if (SDL_GetMouseFocus() == window) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        if (mx == cx && my == cy) return;
    }
    if (!headless()) {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (gx == x && gy == y) return;
    }
    // Has to be set before the warp, so the wait is in place when the motion event arrives.
    gwarp = {true, SDL_GetWindowID(window), cx, cy};
    SDL_WarpMouseInWindow(window, cx, cy);
}

BOOL ClipCursor(const RECT* rect) {
    // SDL can only keep the pointer inside a window, so a clip rectangle grabs the pointer
    // for the window it covers.
    gclipped = rect != nullptr;
    if (rect) gcliprect = *rect;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return TRUE;
    HWND target = nullptr;
    if (rect) {
        long long best = 0;
        for (HWND h : win32livewindows()) {
            // Width of the overlap between the rectangle and the client area, negative if they are
            // apart: a rectangle from 0 to 800 and a client area from 600 to 1000 share 200. The
            // largest overlap wins, and the first window wins a tie.
            long long w = std::min<long long>(rect->right, h->clientx + h->clientw) -
                          std::max<long long>(rect->left, h->clientx);
            long long hh = std::min<long long>(rect->bottom, h->clienty + h->clienth) -
                           std::max<long long>(rect->top, h->clienty);
            if (w > 0 && hh > 0 && w * hh > best) {
                best = w * hh;
                target = h;
            }
        }
        // If the rectangle touches no window, the focus window is grabbed instead.
        if (!target) target = win32focuswindow();
    }
    // Goes through all windows so that an earlier grab is released too. Without a rectangle target
    // is null and every grab ends.
    for (HWND h : win32livewindows())
        if (h->sdl) SDL_SetWindowGrab(h->sdl, h == target ? SDL_TRUE : SDL_FALSE);
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    // Returns the rectangle as it was asked for, not the window area that SDL really confines the
    // pointer to. Without a clip it is the whole virtual desktop.
    if (gclipped)
        *rect = gcliprect;
    else
        *rect = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return TRUE;
}

// Returns the previous capture window, or null. An invalid window leaves the current capture
// alone.
HWND SetCapture(HWND hwnd) {
    HWND old = win32capturewindow();
    if (!win32iswindow(hwnd)) return old;
    gcapture = hwnd;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
    // Sent after gcapture has changed, so the old window's handler already sees the new owner
    // through GetCapture. Setting capture again to the same window sends nothing.
    if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = win32capturewindow();
    // Cleared before the message goes out, so a handler that calls ReleaseCapture again finds no
    // capture and the notice isn't sent twice.
    gcapture = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
    if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return win32capturewindow(); }
