// The SDL-event translator: exact Win32 message records for keys, buttons, wheel, motion,
// text and window events, and the key-state queries and keyboard hook behind them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/win32/sdl_bridge.h"
#include "platform/win32/win32_testing.h"
#include "platform/win32/windows.h"

namespace {

// Passes every message to the default handling, because the tests in this file check the records
// that win32translateevent returns and not what a window procedure receives.
LRESULT quietproc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Two windows whose classes differ only in CS_DBLCLKS, plus helpers that build SDL events. Tests
// pass those events straight to win32translateevent instead of going through SDL's queue. The
// translator remembers held keys, held buttons and wheel fractions between calls, so the order of
// events within a test matters, and input is reset both before and after each test.
class Translate : public ::testing::Test {
  protected:
    void SetUp() override {
        // A key still down from an earlier test would change later results: with Alt held, for
        // example, a plain letter becomes WM_SYSKEYDOWN instead of WM_KEYDOWN.
        win32resetinput();
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = quietproc;
        wc.lpszClassName = L"TranslateDbl";
        RegisterClassW(&wc);
        // The same structure is registered again with only the style and the name changed, so a
        // difference in click messages can only come from CS_DBLCLKS.
        wc.style = 0;
        wc.lpszClassName = L"TranslatePlain";
        RegisterClassW(&wc);
        // This window has to be created before the plain one: WindowEvents expects SDL_QUIT to
        // close the first window and compares that with dbl.
        dbl = CreateWindowExW(0, L"TranslateDbl", L"t", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
        plain = CreateWindowExW(0, L"TranslatePlain", L"p", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(dbl, nullptr);
        ASSERT_NE(plain, nullptr);
    }
    void TearDown() override {
        // Windows go before their classes, since a class that still has windows cannot be
        // unregistered. The queue is cleared after that, so that messages left by the destruction
        // go too.
        DestroyWindow(dbl);
        DestroyWindow(plain);
        UnregisterClassW(L"TranslateDbl", nullptr);
        UnregisterClassW(L"TranslatePlain", nullptr);
        win32clearqueue();
        win32resetinput();
    }
    // Only the scancode is filled in. The SDL key code and modifier mask stay zero, so virtual
    // keys and Alt bits must come from the scancode and from keys translated earlier. Window 0 is
    // no SDL window, which is enough for tests that don't check the hwnd.
    static SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false, Uint32 window = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.windowID = window;
        return e;
    }
    // SDL events name their window by number, so the handle is mapped through its SDL window. The
    // handle is dereferenced and must be a live one.
    Uint32 id(HWND h) { return SDL_GetWindowID(h->sdl); }
    // The clicks argument is SDL's running click count, which is what separates a second press
    // from a first one. Coordinates are relative to the client area.
    SDL_Event button(HWND h, Uint8 b, bool down, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id(h);
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // The cast drops the fraction, so 0.5 gives a whole-step y of 0. A delta of 60 for that event
    // can therefore only come from preciseY.
    SDL_Event wheel(float y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id(dbl);
        e.wheel.preciseY = y;
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    }
    HWND dbl = nullptr;
    HWND plain = nullptr;
};

// One key event and the single record expected for it.
struct KeyStep {
    SDL_Scancode scancode;
    bool down;
    bool repeat;
    UINT message;
    WPARAM wparam;
    // Low word: repeat count. Bits 16 to 23: scan code. Bit 24: extended key. Bit 29: Alt held. So
    // 0xC11D0001 is a release (0x80000000) of a key that was down (0x40000000), extended
    // (0x01000000), with scan code 0x1D and count 1.
    uint32_t lparam;
};

TEST_F(Translate, KeySequencesGiveWin32Records) {
    // The steps run as one sequence, each relying on the keys left down by those before it. X is
    // released with the Alt bit (0xE02D0001) because Alt is still held, but Alt's own release
    // lacks it (0xC0380001). The right Ctrl goes down while the left is held and still has bit 30
    // clear, so the previous state is kept for each side separately.
    const KeyStep steps[] = {
        // A key, its auto-repeat and its release: bit 30 is the previous state, 31 the release.
        {SDL_SCANCODE_A, true, false, WM_KEYDOWN, 'A', 0x001E0001},
        {SDL_SCANCODE_A, true, true, WM_KEYDOWN, 'A', 0x401E0001},
        {SDL_SCANCODE_A, false, false, WM_KEYUP, 'A', 0xC01E0001},
        // Alt+X: everything is a system key with the Alt bit while Alt is held.
        {SDL_SCANCODE_LALT, true, false, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {SDL_SCANCODE_X, true, false, WM_SYSKEYDOWN, 'X', 0x202D0001},
        {SDL_SCANCODE_X, false, false, WM_SYSKEYUP, 'X', 0xE02D0001},
        {SDL_SCANCODE_LALT, false, false, WM_SYSKEYUP, VK_MENU, 0xC0380001},
        // F10 is a system key without Alt.
        {SDL_SCANCODE_F10, true, false, WM_SYSKEYDOWN, VK_F10, 0x00440001},
        {SDL_SCANCODE_F10, false, false, WM_SYSKEYUP, VK_F10, 0xC0440001},
        // '=' is the OEM plus key, never its character code 61.
        {SDL_SCANCODE_EQUALS, true, false, WM_KEYDOWN, VK_OEM_PLUS, 0x000D0001},
        {SDL_SCANCODE_EQUALS, false, false, WM_KEYUP, VK_OEM_PLUS, 0xC00D0001},
        // Both Ctrl keys are the generic Ctrl in messages; the right one is extended.
        {SDL_SCANCODE_LCTRL, true, false, WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {SDL_SCANCODE_RCTRL, true, false, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {SDL_SCANCODE_LCTRL, false, false, WM_KEYUP, VK_CONTROL, 0xC01D0001},
        {SDL_SCANCODE_RCTRL, false, false, WM_KEYUP, VK_CONTROL, 0xC11D0001},
        // Arrow keys carry the extended bit.
        {SDL_SCANCODE_LEFT, true, false, WM_KEYDOWN, VK_LEFT, 0x014B0001},
    };
    for (const KeyStep& s : steps) {
        // The window's ID is passed so that the record's hwnd can be checked. The size is asserted
        // before anything indexes the vector.
        std::vector<MSG> out = win32translateevent(key(s.scancode, s.down, s.repeat, id(dbl)));
        ASSERT_EQ(out.size(), 1u) << "scancode " << s.scancode;
        EXPECT_EQ(out[0].hwnd, dbl);
        EXPECT_EQ(out[0].message, s.message) << "scancode " << s.scancode;
        EXPECT_EQ(out[0].wParam, s.wparam) << "scancode " << s.scancode;
        // LPARAM is signed and can be 64 bits wide, so a release with bit 31 set may be
        // sign-extended. Comparing the low 32 bits avoids a false mismatch.
        EXPECT_EQ(static_cast<uint32_t>(out[0].lParam), s.lparam) << "scancode " << s.scancode;
    }
}

TEST_F(Translate, CtrlVariantsOnlyInKeyState) {
    // The top bit of the 16-bit result means down. The mask keeps the toggle bit, bit 0, from
    // counting as a held key.
    auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    win32translateevent(key(SDL_SCANCODE_LCTRL, true));
    EXPECT_TRUE(down(VK_LCONTROL));
    EXPECT_FALSE(down(VK_RCONTROL));
    EXPECT_TRUE(down(VK_CONTROL));
    // The right key goes down before the left comes up, so at least one Ctrl is held throughout.
    // Releasing the left must clear VK_LCONTROL alone, and only the last release clears
    // VK_CONTROL.
    win32translateevent(key(SDL_SCANCODE_RCTRL, true));
    win32translateevent(key(SDL_SCANCODE_LCTRL, false));
    EXPECT_FALSE(down(VK_LCONTROL));
    EXPECT_TRUE(down(VK_RCONTROL));
    EXPECT_TRUE(down(VK_CONTROL)) << "the generic key stays down while either side is";
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    win32translateevent(key(SDL_SCANCODE_RCTRL, false));
    EXPECT_FALSE(down(VK_CONTROL));

    // GetKeyboardState fills one byte for each of 256 virtual keys. Here the down bit is 0x80, not
    // the 0x8000 of GetKeyState.
    BYTE state[256];
    win32translateevent(key(SDL_SCANCODE_LSHIFT, true));
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
    EXPECT_EQ(state[VK_LSHIFT] & 0x80, 0x80);
    EXPECT_EQ(state[VK_RSHIFT] & 0x80, 0);
}

// Ctrl held together with Alt turns the system message back into WM_KEYDOWN, yet bit 29 still
// reports Alt. Alt+X in the key sequence test has the same bit but arrives as WM_SYSKEYDOWN, so
// code can't tell the two messages apart by that bit.
TEST_F(Translate, CtrlAltKeysAreNotSystemKeys) {
    win32translateevent(key(SDL_SCANCODE_LCTRL, true));
    win32translateevent(key(SDL_SCANCODE_LALT, true));
    std::vector<MSG> out = win32translateevent(key(SDL_SCANCODE_E, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_TRUE(out[0].lParam & (1 << 29));
}

TEST_F(Translate, DoubleClickOnlyForDoubleClickClasses) {
    struct Case {
        bool dblclass;
        // The message expected for the second press; the first press and both releases are the
        // same for either class.
        UINT second;
    } cases[] = {{true, WM_LBUTTONDBLCLK}, {false, WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        HWND h = c.dblclass ? dbl : plain;
        // Press, release, press, release, with SDL's count going 1, 1, 2, 2. The window's class
        // matters only at the third event.
        std::vector<MSG> a = win32translateevent(button(h, SDL_BUTTON_LEFT, true, 1, 10, 20));
        std::vector<MSG> b = win32translateevent(button(h, SDL_BUTTON_LEFT, false, 1, 10, 20));
        std::vector<MSG> d = win32translateevent(button(h, SDL_BUTTON_LEFT, true, 2, 10, 20));
        std::vector<MSG> e = win32translateevent(button(h, SDL_BUTTON_LEFT, false, 2, 10, 20));
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(a[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(a[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
        EXPECT_EQ(a[0].lParam, MAKELPARAM(10, 20));
        EXPECT_EQ(b[0].message, static_cast<UINT>(WM_LBUTTONUP));
        // The flags describe the buttons held after the event, so a release no longer includes its
        // own button, while the press above does include it.
        EXPECT_EQ(b[0].wParam, 0u);
        EXPECT_EQ(d[0].message, c.second);
        EXPECT_EQ(d[0].hwnd, h);
        EXPECT_EQ(e[0].message, static_cast<UINT>(WM_LBUTTONUP));
    }
    // A third click is a plain press again.
    win32translateevent(button(dbl, SDL_BUTTON_LEFT, true, 2, 1, 1));
    // A count of 3 in the double-click class shows that only the second press is special, not
    // every press from the second on.
    std::vector<MSG> third = win32translateevent(button(dbl, SDL_BUTTON_LEFT, true, 3, 1, 1));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(Translate, ButtonsSetMouseKeyState) {
    win32translateevent(button(dbl, SDL_BUTTON_RIGHT, true, 1, 5, 5));
    // The right button was never released, so this press reports both: MK_RBUTTON (0x02) and
    // MK_MBUTTON (0x10) make 0x12.
    std::vector<MSG> m = win32translateevent(button(dbl, SDL_BUTTON_MIDDLE, true, 1, 5, 5));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, static_cast<UINT>(WM_MBUTTONDOWN));
    EXPECT_EQ(m[0].wParam, static_cast<WPARAM>(MK_RBUTTON | MK_MBUTTON));
    EXPECT_TRUE(GetKeyState(VK_RBUTTON) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_MBUTTON) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
    std::vector<MSG> x = win32translateevent(button(dbl, SDL_BUTTON_X1, true, 1, 5, 5));
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0].message, static_cast<UINT>(WM_XBUTTONDOWN));
    // An X button message splits wParam: the high word names the button that changed and the low
    // word holds the flags. With right and middle still down the low word is 0x02 + 0x10 + 0x20 =
    // 0x32.
    EXPECT_EQ(GET_XBUTTON_WPARAM(x[0].wParam), XBUTTON1);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(x[0].wParam), MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1);
}

TEST_F(Translate, WheelStepsInUnitsOf120) {
    struct Case {
        float precise;
        bool flipped;
        short delta;
    } cases[] = {
        {0.5f, false, 60}, {2.0f, false, 240}, {1.0f, false, 120}, {-0.5f, false, -60}, {1.0f, true, -120}};
    // The delta is the precise amount times 120, negated when flipped: 0.5 gives 60 and a flipped
    // 1.0 gives -120. Each product here is whole, so no fraction is carried into the check after
    // the loop.
    for (const Case& c : cases) {
        std::vector<MSG> out = win32translateevent(wheel(c.precise, c.flipped));
        ASSERT_EQ(out.size(), 1u) << c.precise;
        EXPECT_EQ(out[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(out[0].wParam), c.delta) << c.precise;
        EXPECT_EQ(GET_KEYSTATE_WPARAM(out[0].wParam), 0);
    }
    // Fractions of a unit are kept until they add up.
    EXPECT_TRUE(win32translateevent(wheel(0.004f)).empty());
    std::vector<MSG> out = win32translateevent(wheel(0.005f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(out[0].wParam), 1);
}

TEST_F(Translate, MoveWithTwoButtonsHeld) {
    // Shift is known only from this earlier key event, whereas the two buttons come from the
    // motion event's own mask, as no button event is translated in this test.
    win32translateevent(key(SDL_SCANCODE_LSHIFT, true));
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id(dbl);
    e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    e.motion.x = 300;
    e.motion.y = 7;
    std::vector<MSG> out = win32translateevent(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON | MK_SHIFT));
    EXPECT_EQ(out[0].lParam, MAKELPARAM(300, 7));
    // Outside the client area (while captured) the coordinates wrap as unsigned 16 bits.
    e.motion.x = -5;
    out = win32translateevent(e);
    ASSERT_EQ(out.size(), 1u);
    // -5 in 16 bits is 65536 - 5 = 65531, or 0xFFFB. LOWORD reads it unsigned and GET_X_LPARAM
    // restores the sign, so handlers that may see captured moves need the latter.
    EXPECT_EQ(LOWORD(out[0].lParam), 0xFFFB);
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), -5);
}

// A window that moves the pointer on every move (the full-screen device cursor) must not
// get its own move back as input, or its message loop never idles. The point given is on
// the screen; the warp lands at that point of the window.
TEST_F(Translate, OwnPointerWarpLandsInTheWindowAndDoesNotComeBack) {
    // Motions already queued would otherwise be taken below for the warp's own report.
    SDL_FlushEvent(SDL_MOUSEMOTION);
    int wx = 0, wy = 0;
    // The warp takes screen coordinates, so the window's position is added to it. The expected
    // client point is then (30, 40) wherever the window was placed.
    SDL_GetWindowPosition(dbl->sdl, &wx, &wy);
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id(dbl);
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };

    platformwarpcursor(dbl->sdl, wx + 30, wy + 40);
    // Where SDL reports the warp itself (the offscreen driver does), it is at the window's point.
    SDL_PumpEvents();
    SDL_Event reported{};
    if (SDL_PeepEvents(&reported, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) {
        EXPECT_EQ(reported.motion.x, 30);
        EXPECT_EQ(reported.motion.y, 40);
    }
    // The echo is fed in by hand, so the result doesn't depend on whether the driver reports
    // warps. One warp swallows one matching motion; the wait is then over and the same point
    // counts as input.
    EXPECT_TRUE(win32translateevent(motion(30, 40)).empty()) << "the warp's own motion";
    EXPECT_EQ(win32translateevent(motion(30, 40)).size(), 1u) << "a later move to the same point is input";

    // An echo that never comes swallows nothing: any other motion ends the wait for it.
    platformwarpcursor(dbl->sdl, wx + 50, wy + 60);
    // The warp waits for (50, 60). The motion to (51, 60) doesn't match, so it passes and also
    // ends the wait, which is why the following (50, 60) passes as well.
    EXPECT_EQ(win32translateevent(motion(51, 60)).size(), 1u);
    EXPECT_EQ(win32translateevent(motion(50, 60)).size(), 1u);
    // Motions that SDL queued for the warps must not reach a later test.
    SDL_FlushEvent(SDL_MOUSEMOTION);
}

TEST_F(Translate, TextBecomesCharMessages) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id(dbl);
    // Three UTF-8 bytes make two characters: C3 A9 decodes to (0x03 << 6) + 0x29 = 0xE9. One
    // WM_CHAR is expected per character, not per byte.
    std::strcpy(e.text.text, "a\xC3\xA9");
    std::vector<MSG> out = win32translateevent(e);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(out[1].wParam, 0xE9u);
}

TEST_F(Translate, WindowEvents) {
    auto win = [this](Uint8 ev, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id(dbl);
        e.window.event = ev;
        e.window.data1 = a;
        e.window.data2 = b;
        return win32translateevent(e);
    };
    std::vector<MSG> out = win(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(out[0].lParam, MAKELPARAM(640, 480));
    RECT rc;
    // Translating the event also updates the window's stored client size, before any message is
    // dispatched. That stored size is what makes the repeated event below yield nothing.
    GetClientRect(dbl, &rc);
    EXPECT_EQ(rc.right, 640);
    EXPECT_TRUE(win(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480).empty())
        << "a size already known is not repeated";

    out = win(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_TRUE(IsIconic(dbl));
    out = win(SDL_WINDOWEVENT_RESTORED);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));

    // The order isn't mirrored: on gaining focus WM_ACTIVATEAPP comes first, on losing it second.
    // The focus message is last in both.
    out = win(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(out[0].wParam, 1u);
    EXPECT_EQ(out[2].message, static_cast<UINT>(WM_SETFOCUS));
    out = win(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(out[1].wParam, 0u);
    EXPECT_EQ(out[2].message, static_cast<UINT>(WM_KILLFOCUS));

    // Translation only returns the WM_CLOSE record. Nothing dispatches it here, so the window
    // lives on for the quit check below.
    out = win(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(out[0].hwnd, dbl);

    // A request to quit from outside (a signal) closes the first window.
    SDL_Event quit{};
    // SDL_QUIT carries no window ID, so the translator has to choose the target itself.
    quit.type = SDL_QUIT;
    out = win32translateevent(quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(out[0].hwnd, dbl);
}

// The hook as the framework writes it: swallow the Windows keys.
HHOOK ghook = nullptr;
// Every call the hook received, in order. The structure is copied because lParam only points at
// the caller's record.
std::vector<std::pair<WPARAM, KBDLLHOOKSTRUCT>> gseen;
// Returning 1 drops the key without calling the next hook. Only WM_KEYDOWN and WM_KEYUP are
// tested, so a Windows key that arrives as a system key goes on down the chain.
LRESULT swallowwin(int code, WPARAM w, LPARAM l) {
    auto* k = reinterpret_cast<KBDLLHOOKSTRUCT*>(l);
    gseen.push_back({w, *k});
    if (code == HC_ACTION && (w == WM_KEYDOWN || w == WM_KEYUP) &&
        (k->vkCode == VK_LWIN || k->vkCode == VK_RWIN))
        return 1;
    return CallNextHookEx(ghook, code, w, l);
}
// Counts the calls that got past swallowwin.
int gnextcalls = 0;
LRESULT counting(int code, WPARAM w, LPARAM l) {
    ++gnextcalls;
    return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(Translate, KeyboardHookSeesAndSwallowsKeys) {
    gseen.clear();
    gnextcalls = 0;
    // The newest hook runs first, so counting has to be installed before swallowwin. It is then
    // reached only when swallowwin calls CallNextHookEx.
    HHOOK older = SetWindowsHookExW(WH_KEYBOARD_LL, counting, GetModuleHandleW(nullptr), 0);
    ghook = SetWindowsHookExW(WH_KEYBOARD_LL, swallowwin, GetModuleHandleW(nullptr), 0);
    ASSERT_NE(ghook, nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_MOUSE, counting, nullptr, 0), nullptr);

    // The hook runs before the key state is updated and before a message is made, so a swallowed
    // key leaves no trace in either.
    EXPECT_TRUE(win32translateevent(key(SDL_SCANCODE_LGUI, true)).empty());
    EXPECT_FALSE(GetKeyState(VK_LWIN) & 0x8000) << "a swallowed key does not change the key state";
    EXPECT_TRUE(win32translateevent(key(SDL_SCANCODE_LGUI, false)).empty());
    EXPECT_EQ(gnextcalls, 0);

    // Other keys reach the next hook and become messages; the hook sees the side-specific code.
    std::vector<MSG> out = win32translateevent(key(SDL_SCANCODE_RCTRL, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(gnextcalls, 1);
    // Two calls for the swallowed Windows key and one for the right Ctrl, whose record is
    // therefore at index 2.
    ASSERT_EQ(gseen.size(), 3u);
    EXPECT_EQ(gseen[2].first, static_cast<WPARAM>(WM_KEYDOWN));
    EXPECT_EQ(gseen[2].second.vkCode, static_cast<DWORD>(VK_RCONTROL));
    EXPECT_EQ(gseen[2].second.flags & LLKHF_EXTENDED, static_cast<DWORD>(LLKHF_EXTENDED));
    win32translateevent(key(SDL_SCANCODE_RCTRL, false));

    // With Alt held the Windows key is a system key, which the hook lets through.
    win32translateevent(key(SDL_SCANCODE_LALT, true));
    out = win32translateevent(key(SDL_SCANCODE_LGUI, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(out[0].wParam, static_cast<WPARAM>(VK_LWIN));
    EXPECT_EQ(gseen.back().first, static_cast<WPARAM>(WM_SYSKEYDOWN));
    EXPECT_TRUE(gseen.back().second.flags & LLKHF_ALTDOWN);

    // A handle can be removed once; the second attempt reports failure.
    EXPECT_TRUE(UnhookWindowsHookEx(ghook));
    EXPECT_FALSE(UnhookWindowsHookEx(ghook));
    EXPECT_TRUE(UnhookWindowsHookEx(older));
    // Alt and the left Windows key are still held from the steps above. After the reset, a Windows
    // key giving one message shows that no hook is left to swallow it.
    win32resetinput();
    EXPECT_EQ(win32translateevent(key(SDL_SCANCODE_RGUI, true)).size(), 1u);
}

}  // namespace
