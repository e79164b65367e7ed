// Window modes: full screen at the desktop size, Alt+Enter back and forth, and the
// accessibility keys and Windows-key hook that full screen switches off.
#include <string>

#include "framework_support.h"
#include "platform/d3d9/d3d9_testing.h"

namespace {

// Drives window-mode switching through the framework's calls and its window procedure, then reads
// back the device settings, the window style and the system's accessibility flags. ModeTest puts
// one scripted adapter with a 1280 x 1024 desktop in place before appinit(), so the expected sizes
// do not depend on the machine. A test that needs another first device calls resetframework() and
// appinit() again before creating it. The shortcut-key tests create no device and call
// appallowshortcutkeys() or appkeyboardhook() directly.
class ModeTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Must follow the base SetUp, whose resetframework() calls setdefaults() on this same
        // state record.
        getappstate().setshowmsgboxonerror(false);
        D3DTestAdapter a;
        a.modes = {D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8},
                   D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8},
                   D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8}};
        a.current = D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8};
        d3dtestingsetadapters({a});
        ASSERT_EQ(appinit(false, false, false, true), S_OK);
    }
    void TearDown() override {
        // The framework shuts down while the scripted adapters still stand, because its device was
        // created on one of them.
        FrameworkTest::TearDown();
        d3dtestingrestoreadapters();
    }
};

}  // namespace

TEST_F(ModeTest, ForcedFullScreenTakesTheDesktopSizeUnlessASizeIsGiven) {
    appforcefullscreen();
    // The arguments ask for a 960 x 720 window, but the forced mode wins and the size falls back
    // to the desktop's.
    ASSERT_EQ(appcreatedevice(0, true, 960, 720, nullptr, nullptr, nullptr), S_OK);
    EXPECT_FALSE(appiswindowed());
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 1280u);
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferHeight, 1024u);

    // The program shows and clips the cursor in full screen.
    appsetcursorsettings(true, true);
    RECT clip{}, window{};
    GetClipCursor(&clip);
    GetWindowRect(appgethwnd(), &window);
    EXPECT_EQ(clip.right - clip.left, window.right - window.left);
    EXPECT_EQ(clip.bottom - clip.top, window.bottom - window.top);

    // The second half needs a first device again, so the old device and the state record both go.
    resetframework();
    ASSERT_EQ(appinit(false, false, false, true), S_OK);
    appforcefullscreen();
    setoverridewidth(1000);
    setoverrideheight(700);
    ASSERT_EQ(appcreatedevice(0, true, 960, 720, nullptr, nullptr, nullptr), S_OK);
    // 1000 x 700 is not in the adapter's list. The result is its closest entry, 1024 x 768, off by
    // 24 and 68, where 800 x 600 is off by 200 and 100.
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 1024u);
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferHeight, 768u);
}

TEST_F(ModeTest, AltEnterTogglesAndRestoresTheWindowedSize) {
    ASSERT_EQ(appcreatedevice(0, true, 640, 480, nullptr, nullptr, nullptr), S_OK);
    ASSERT_TRUE(appiswindowed());
    HWND hwnd = appgethwnd();

    // Enter without Alt is the game's.
    appwndproc(hwnd, WM_SYSKEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(appiswindowed());

    // Bit 29 of lParam is the context code, set while Alt is held down; it is the one difference
    // from the message above.
    appwndproc(hwnd, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    EXPECT_FALSE(appiswindowed());
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 1280u);
    EXPECT_FALSE(getappstate().getallowshortcutkeys());

    appwndproc(hwnd, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
    EXPECT_TRUE(appiswindowed());
    // The return trip gives 640 x 480 and not the desktop size, so the windowed size has to
    // survive the full-screen settings in between.
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 640u);
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferHeight, 480u);
    EXPECT_TRUE(getappstate().getallowshortcutkeys());
    RECT client{};
    GetClientRect(appgethwnd(), &client);
    // A client rectangle starts at 0, 0, so right and bottom are the size of the drawing area
    // without the window's borders.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

namespace {

// Spoils the depth format of the first full-screen settings, so that their reset fails,
// and mends it when the re-creation that follows asks again.
int gModifyCalls = 0;
// Carries the valid depth format from the first full-screen call to the second.
D3DFORMAT gSpoiledFormat = D3DFMT_UNKNOWN;

// Windowed settings pass through unchanged and uncounted, so gModifyCalls is the number of
// full-screen requests. Returning true accepts the settings.
bool spoilfirstfullscreen(DeviceSettings* settings, const D3DCAPS9*, void*) {
    D3DPRESENT_PARAMETERS& pp = settings->presentparams;
    if (pp.Windowed) return true;
    if (gModifyCalls == 0) {
        gSpoiledFormat = pp.AutoDepthStencilFormat;
        // A colour format cannot serve as a depth buffer, which is what makes the reset fail.
        pp.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
    } else if (gModifyCalls == 1) {
        pp.AutoDepthStencilFormat = gSpoiledFormat;
    }
    ++gModifyCalls;
    return true;
}

}  // namespace

TEST_F(ModeTest, ARecreationAfterAFailedResetStillRestoresTheWindowedStyle) {
    // The counter is a global, so a repeated run in the same process would otherwise start past
    // the spoiling step.
    gModifyCalls = 0;
    ASSERT_EQ(appcreatedevice(0, true, 640, 480, nullptr, spoilfirstfullscreen, nullptr), S_OK);
    const LONG windowed = GetWindowLongW(appgethwnd(), GWL_STYLE) & WS_OVERLAPPEDWINDOW;
    ASSERT_EQ(windowed, WS_OVERLAPPEDWINDOW);

    ASSERT_EQ(apptogglefullscreen(), S_OK);
    ASSERT_EQ(gModifyCalls, 2);  // the reset failed and the device was made again
    EXPECT_FALSE(appiswindowed());

    ASSERT_EQ(apptogglefullscreen(), S_OK);
    EXPECT_TRUE(appiswindowed());
    // WS_POPUP is in the mask but not in the expected value, so a popup style left over from full
    // screen fails here, as does a lost border or caption bit.
    EXPECT_EQ(GetWindowLongW(appgethwnd(), GWL_STYLE) & (WS_OVERLAPPEDWINDOW | WS_POPUP), windowed);
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 640u);
}

using ShortcutKeyTest = FrameworkTest;

TEST_F(ShortcutKeyTest, FullScreenSwitchesOffHotKeysTheUserHasNotTurnedOnAndGivesThemBack) {
    // These settings belong to the system and not to the framework's state record, so
    // resetframework() does not cover them; the test resets them at both ends.
    win32resetaccessibility();
    // Sticky keys switched on by the user; toggle and filter keys off with their hot keys.
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(sticky), &sticky, 0);
    sticky.dwFlags |= SKF_STICKYKEYSON;
    SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(sticky), &sticky, 0);
    // Comes after the sticky-key change, so the framework starts up with the user's choice already
    // in force.
    ASSERT_EQ(appinit(false, false, false, true), S_OK);

    // The second round shows that giving the keys back leaves a state from which they can be
    // switched off and restored again.
    for (int round = 0; round < 2; ++round) {
        appallowshortcutkeys(false);
        STICKYKEYS s{sizeof(STICKYKEYS), 0};
        TOGGLEKEYS t{sizeof(TOGGLEKEYS), 0};
        FILTERKEYS f{};
        f.cbSize = sizeof(FILTERKEYS);
        SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(s), &s, 0);
        SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(t), &t, 0);
        SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(f), &f, 0);
        // Sticky keys are in use, so their flags must stay exactly as the user set them, hot key
        // included.
        EXPECT_EQ(s.dwFlags, sticky.dwFlags);
        EXPECT_EQ(t.dwFlags & (TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY), 0u);
        EXPECT_EQ(f.dwFlags & (FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY), 0u);
        EXPECT_NE(getappstate().getkeyboardhook(), nullptr);

        appallowshortcutkeys(true);
        SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(t), &t, 0);
        SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(f), &f, 0);
        EXPECT_EQ(t.dwFlags & TKF_HOTKEYACTIVE, static_cast<DWORD>(TKF_HOTKEYACTIVE));
        EXPECT_EQ(f.dwFlags & FKF_HOTKEYACTIVE, static_cast<DWORD>(FKF_HOTKEYACTIVE));
        EXPECT_EQ(getappstate().getkeyboardhook(), nullptr);
    }
    win32resetaccessibility();
}

TEST_F(ShortcutKeyTest, TheHookSwallowsOnlyWindowsKeyPressesWhileDisallowed) {
    KBDLLHOOKSTRUCT win{};
    win.vkCode = VK_LWIN;
    KBDLLHOOKSTRUCT letter{};
    letter.vkCode = 'A';
    // The hook receives its key data by pointer. Changing win.vkCode further down therefore
    // changes what later calls see through the same w.
    LPARAM w = reinterpret_cast<LPARAM>(&win);
    getappstate().setallowshortcutkeys(false);
    // A non-zero result from a low-level keyboard hook keeps the key from going any further; 0
    // lets it through.
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_KEYDOWN, w), 1);
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_KEYUP, w), 1);
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_SYSKEYDOWN, w), 0);
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&letter)), 0);
    win.vkCode = VK_RWIN;
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_KEYDOWN, w), 1);
    getappstate().setallowshortcutkeys(true);
    EXPECT_EQ(appkeyboardhook(HC_ACTION, WM_KEYDOWN, w), 0);
}

TEST_F(ModeTest, SwitchOverridesReachTheFirstDevice) {
    struct Case {
        int vsync;
        bool swvp;
        UINT interval;
        DWORD behavior;
    };
    // Value 0 asks for immediate presentation, while 1 and 2 both give the default interval. The
    // last row also swaps hardware for software vertex processing.
    const Case cases[] = {
        {0, false, D3DPRESENT_INTERVAL_IMMEDIATE, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {1, false, D3DPRESENT_INTERVAL_DEFAULT, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {2, true, D3DPRESENT_INTERVAL_DEFAULT, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vsync);
        // Switches and device from the previous row would otherwise carry over into this one.
        resetframework();
        ASSERT_EQ(appinit(false, false, false, true), S_OK);
        std::wstring vsync = L"/forcevsync:" + std::to_wstring(c.vsync);
        // The /nostats switch fills the last place when software processing is not wanted, so the
        // argument count stays 4. The strings are named locals because argv needs writable
        // pointers that outlive the call.
        std::wstring a0 = L"drovanel", a1 = L"/windowed", a2 = c.swvp ? L"/forceswvp" : L"/nostats";
        wchar_t* argv[] = {a0.data(), vsync.data(), a1.data(), a2.data()};
        appparsearguments(4, argv);
        appforcefullscreen();  // the windowed switch still wins
        ASSERT_EQ(appcreatedevice(0, true, 640, 480, nullptr, nullptr, nullptr), S_OK);
        DeviceSettings s = appgetdevicesettings();
        EXPECT_TRUE(s.presentparams.Windowed);
        EXPECT_EQ(s.presentparams.PresentationInterval, c.interval);
        EXPECT_EQ(s.behaviorflags, c.behavior);
    }
}
