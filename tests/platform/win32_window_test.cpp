// Windows, the message loop, placement and monitors, run headless on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/win32/sdl_bridge.h"
#include "platform/win32/win32_testing.h"
#include "platform/win32/windows.h"

namespace {

// The raw arguments of one message. Where lParam was a pointer, as in WM_CREATE, it may no longer
// be valid once the call has returned, so tests read only plain values from it.
struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};
// Filled by recordingproc. Tests clear it just before the step they check, so that a message from
// window creation can't be mistaken for a result of that step.
std::vector<Seen> gseen;
bool gswallowclose = false;

// Records first and decides afterwards, so messages answered without the default handling are
// listed too. With gswallowclose set, WM_CLOSE stops here; otherwise DefWindowProcW destroys the
// window, which leads to WM_DESTROY and a quit message with exit code 3.
LRESULT recordingproc(HWND h, UINT m, WPARAM w, LPARAM l) {
    gseen.push_back({m, w, l});
    switch (m) {
        case WM_CLOSE:
            if (gswallowclose) return 0;
            break;
        case WM_DESTROY: PostQuitMessage(3); return 0;
        case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {200, 200}; return 0;
        default: break;
    }
    return DefWindowProcW(h, m, w, l);
}

// Returns the first match, or null. The pointer goes into gseen, so it is valid only until the
// next message is recorded or the list is cleared.
const Seen* find(UINT message) {
    for (const Seen& s : gseen)
        if (s.message == message) return &s;
    return nullptr;
}

// Events a test leaves behind (the cursor warp of SetCursorPos, window events) would reach
// the next test's queue as messages, so each test starts and ends with both queues empty.
void drainevents() {
    // Pumping comes first, as it moves pending platform events into SDL's queue, where the flush
    // can then remove them.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    win32clearqueue();
}

// Each test gets a fresh hidden window with an 800 by 600 client area, whose procedure records
// what it receives. Messages reach gseen both while calls such as ShowWindow run and when a test
// dispatches them from the queue.
class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list is emptied before the window exists, so the messages sent during creation are
        // kept for the tests to inspect.
        gseen.clear();
        gswallowclose = false;
        drainevents();
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = recordingproc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = L"Direct3DWindowClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
        RECT rc{0, 0, 800, 600};
        // Grows the client rectangle to the outer size that CreateWindowExW expects. Left and top
        // become negative, so the size must be taken as a difference and not from right and bottom
        // alone.
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        hwnd = CreateWindowExW(0, L"Direct3DWindowClass", L"Drovanel", WS_OVERLAPPEDWINDOW, 40, 50,
                               rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        // Some tests destroy the window themselves, leaving a dead handle in hwnd.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        UnregisterClassW(L"Direct3DWindowClass", nullptr);
        // Draining has to follow the destruction: WM_DESTROY posts a quit message, which would end
        // the next test's message loop.
        drainevents();
    }
    HWND hwnd = nullptr;
};

TEST_F(Window, CreationGivesClientSizeAndFrame) {
    ASSERT_NE(find(WM_CREATE), nullptr);
    // The size message is expected from creation alone, as the window has not been shown yet.
    const Seen* size = find(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->lparam, MAKELPARAM(800, 600));
    RECT client, window;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    EXPECT_EQ(window.left, 40);
    EXPECT_EQ(window.top, 50);
    RECT adjusted{0, 0, 800, 600};
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(window.right - window.left, adjusted.right - adjusted.left);
    EXPECT_EQ(window.bottom - window.top, adjusted.bottom - adjusted.top);
    EXPECT_LT(adjusted.top, adjusted.left) << "the caption makes the top frame thicker";
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "created hidden";
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR)),
              LoadCursorW(nullptr, IDC_ARROW));

    // The name differs from the registered one only in case. Class names compare without case, so
    // this counts as a duplicate and gives atom 0.
    WNDCLASSW again{};
    again.lpfnWndProc = recordingproc;
    again.lpszClassName = L"direct3dwindowclass";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_FALSE(UnregisterClassW(L"Direct3DWindowClass", nullptr)) << "a class with windows stays";
}

TEST_F(Window, CloseDestroysAndEndsTheLoop) {
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_TRUE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
    MSG msg{};
    // Fills msg so that the loop condition has a real message to test, but leaves it queued for
    // the loop to fetch and dispatch.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    int dispatched = 0;
    // The limit on dispatched messages keeps an endless stream of them from hanging the test run.
    while (msg.message != WM_QUIT && dispatched < 100) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ++dispatched;
        }
    }
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_NE(find(WM_DESTROY), nullptr);
    // The class can go now that its only window is destroyed. The fixture's later attempt to
    // unregister it ignores the result.
    EXPECT_TRUE(UnregisterClassW(L"Direct3DWindowClass", nullptr));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit message comes once";
}

TEST_F(Window, SwallowedCloseKeepsTheWindow) {
    gswallowclose = true;
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    gswallowclose = false;
    // With the flag off, the same message reaches DefWindowProcW, which destroys the window before
    // SendMessageW returns.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0) << "a dead handle is refused, not used";
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
}

TEST_F(Window, QueueOrderAndFilters) {
    // The wParam values 1, 2 and 3 identify the messages. The second has no window, and a null
    // window filter must still find it.
    PostMessageW(hwnd, WM_USER + 1, 1, 0);
    PostMessageW(nullptr, WM_USER + 2, 2, 0);
    PostMessageW(hwnd, WM_USER + 3, 3, 0);
    MSG msg{};
    // The range filter takes the third message ahead of the two older ones, which keep their
    // places in the queue.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // The quit is requested before the message is posted but delivered after it. The last call's
    // filter allows only WM_USER for this window, yet the quit gets through and makes GetMessageW
    // return 0.
    PostQuitMessage(0);
    PostMessageW(hwnd, WM_USER + 4, 4, 0);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0)) << "posted messages come before the quit";
    EXPECT_EQ(GetMessageW(&msg, hwnd, WM_USER, WM_USER), 0) << "the quit ignores the filters";
}

TEST_F(Window, SizingMinimiseRestoreAndPlacement) {
    // Shown first and then cleared, so the WM_SIZE and WM_MOVE found below come from SetWindowPos.
    ShowWindow(hwnd, SW_SHOW);
    gseen.clear();
    RECT target{100, 100, 100 + 1000, 100 + 700};
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, target.left, target.top, 1000, 700, SWP_NOZORDER));
    RECT client;
    GetClientRect(hwnd, &client);
    // Adjusting an empty rectangle leaves just the frame, so the client width is the outer 1000
    // minus the frame's width.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(client.right, 1000 - (frame.right - frame.left));
    const Seen* size = find(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->lparam, MAKELPARAM(client.right, client.bottom));
    ASSERT_NE(find(WM_MOVE), nullptr);

    gseen.clear();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    ASSERT_NE(find(WM_SIZE), nullptr);
    EXPECT_EQ(find(WM_SIZE)->wparam, static_cast<WPARAM>(SIZE_MINIMIZED));
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.bottom, 0) << "a minimised window has an empty client area";
    WINDOWPLACEMENT wp{};
    // The structure's size has to be filled in before the call.
    wp.length = sizeof(WINDOWPLACEMENT);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // While minimised, the placement still reports the rectangle the window will return to, here
    // 100 to 1100 across.
    EXPECT_EQ(wp.rcNormalPosition.left, target.left);
    EXPECT_EQ(wp.rcNormalPosition.right, target.right);

    gseen.clear();
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    ASSERT_NE(find(WM_SIZE), nullptr);
    EXPECT_EQ(find(WM_SIZE)->wparam, static_cast<WPARAM>(SIZE_RESTORED));

    ShowWindow(hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZE);
    // Minimising from maximised has to remember where it came from; the flag in the placement
    // carries that, and SW_RESTORE acts on it.
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_TRUE(wp.flags & WPF_RESTORETOMAXIMIZED);
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(hwnd)) << "restoring a window minimised from maximised maximises it";

    // Placement carries the normal rectangle through a full-screen style change and back.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU | WS_VISIBLE));
    // SWP_FRAMECHANGED makes the new style take effect on the frame. Without a frame the client
    // area is the full 1024 wide.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 1024, 768, SWP_FRAMECHANGED);
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 1024) << "a popup has no frame";
    // The state bits are removed from the saved style, so that the placement restored next decides
    // whether the window is maximised or minimised.
    SetWindowLongW(hwnd, GWL_STYLE, style & ~static_cast<LONG>(WS_MAXIMIZE | WS_MINIMIZE));
    ASSERT_TRUE(SetWindowPlacement(hwnd, &wp));
    // Position and size are left alone by the flags; the call only takes the window out of the
    // topmost group.
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    RECT window;
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, wp.rcNormalPosition.left);
    EXPECT_EQ(window.bottom, wp.rcNormalPosition.bottom);
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Window, AcceleratorsBecomeCommands) {
    ACCEL table[] = {{FVIRTKEY | FALT, VK_RETURN, 7}};
    HACCEL accel = CreateAcceleratorTableW(table, 1);
    ASSERT_NE(accel, nullptr);
    // Return without Alt: bit 29 of lParam is clear, so the table entry, which requires Alt,
    // doesn't match. The second message has the bit set (0x201C0001). No key events are translated
    // here, so Alt can be known only from the message itself.
    MSG plain{hwnd, WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, accel, &plain), 0);
    MSG alt{hwnd, WM_SYSKEYDOWN, VK_RETURN, 0x201C0001, 0, {}};
    gseen.clear();
    EXPECT_EQ(TranslateAcceleratorW(hwnd, accel, &alt), 1);
    ASSERT_NE(find(WM_COMMAND), nullptr);
    // The low word of WM_COMMAND's wParam is the command number from the table entry.
    EXPECT_EQ(LOWORD(find(WM_COMMAND)->wparam), 7);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    EXPECT_EQ(LoadAcceleratorsW(nullptr, L"MAIN"), nullptr);
}

TEST_F(Window, TranslateMessageMakesControlCharacters) {
    MSG enter{hwnd, WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
    EXPECT_TRUE(TranslateMessage(&enter));
    MSG msg{};
    // Return produces no SDL text input, so TranslateMessage has to post its carriage return.
    // Posting one for 'A' as well would enter the letter twice.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 13u);
    MSG letter{hwnd, WM_KEYDOWN, 'A', 0x001E0001, 0, {}};
    TranslateMessage(&letter);
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE))
        << "printable text comes from SDL text input";
}

TEST_F(Window, MonitorsAndDisplayModes) {
    HMONITOR m = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    // The handle is a small number, not a pointer, and must not be dereferenced. Null stays free
    // to mean no monitor.
    EXPECT_EQ(m, reinterpret_cast<HMONITOR>(intptr_t(1)));
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(m, &mi));
    EXPECT_EQ(mi.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    EXPECT_GT(mi.rcMonitor.right - mi.rcMonitor.left, 0);
    EXPECT_GE(mi.rcWork.left, mi.rcMonitor.left);
    EXPECT_LE(mi.rcWork.bottom, mi.rcMonitor.bottom);
    EXPECT_EQ(mi.rcMonitor.right - mi.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
    // A structure reported as 4 bytes too short is refused, so callers must set the size exactly
    // as the first call does.
    MONITORINFO small{sizeof(MONITORINFO) - 4, {}, {}, 0};
    EXPECT_FALSE(GetMonitorInfoW(m, &small));
    EXPECT_FALSE(GetMonitorInfoW(nullptr, &mi));
    // A rectangle far from every monitor: the flag alone decides between null and the nearest one.
    RECT far{100000, 100000, 100010, 100010};
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), m);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, mi.rcWork.right);

    // The offscreen driver lists no modes; a fixed list of common ones stands in.
    std::vector<std::pair<DWORD, DWORD>> modes;
    DEVMODEW dm{};
    dm.dmSize = sizeof(DEVMODEW);
    // Modes are numbered from 0 and the first failing index ends the list.
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &dm); ++i)
        modes.push_back({dm.dmPelsWidth, dm.dmPelsHeight});
    EXPECT_GE(modes.size(), 5u);
    EXPECT_NE(std::find(modes.begin(), modes.end(), std::make_pair(DWORD(1024), DWORD(768))), modes.end());
    EXPECT_NE(std::find(modes.begin(), modes.end(), std::make_pair(DWORD(640), DWORD(480))), modes.end());
    // The registry setting is the desktop's mode, so its width must agree with the screen metric.
    // A display name that doesn't exist is refused.
    ASSERT_TRUE(EnumDisplaySettingsW(L"\\\\.\\DISPLAY1", ENUM_REGISTRY_SETTINGS, &dm));
    EXPECT_EQ(static_cast<int>(dm.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(dm.dmBitsPerPel, 32u);
    EXPECT_GT(dm.dmDisplayFrequency, 0u);
    EXPECT_FALSE(EnumDisplaySettingsW(L"\\\\.\\DISPLAY9", ENUM_REGISTRY_SETTINGS, &dm));
}

TEST_F(Window, CaptureChangesAreAnnounced) {
    // SetCapture returns the previous holder, null here.
    EXPECT_EQ(SetCapture(hwnd), nullptr);
    EXPECT_EQ(GetCapture(), hwnd);
    gseen.clear();
    ReleaseCapture();
    ASSERT_NE(find(WM_CAPTURECHANGED), nullptr);
    // The lParam names the window that gains the capture; zero means that none does.
    EXPECT_EQ(find(WM_CAPTURECHANGED)->lparam, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // ShowCursor returns a running count that starts at 0 here. Each hide needs a matching show,
    // or the cursor stays hidden for later tests.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    ASSERT_TRUE(SetCursorPos(70, 80));
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, 80);
    RECT clip{0, 0, 100, 100};
    ASSERT_TRUE(ClipCursor(&clip));
    RECT got;
    GetClipCursor(&got);
    EXPECT_EQ(got.right, 100);
    // Null lifts the clip, after which the clip rectangle covers the whole virtual screen.
    ClipCursor(nullptr);
    GetClipCursor(&got);
    EXPECT_EQ(got.right - got.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
}

TEST_F(Window, SdlEventsArriveThroughTheQueueWithCursorSetting) {
    ShowWindow(hwnd, SW_SHOW);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(platformsdlwindow(hwnd));
    e.motion.x = 12;
    e.motion.y = 34;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    gseen.clear();
    // With no cursor set, the final check can pass only if handling WM_SETCURSOR puts the class
    // cursor back.
    SetCursor(nullptr);
    // The peek itself turns the SDL event into a message and sends WM_SETCURSOR to the window.
    // That message is in gseen although nothing has been dispatched since the clear.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(12, 34));
    ASSERT_NE(find(WM_SETCURSOR), nullptr) << "the window is asked to set the cursor first";
    EXPECT_EQ(LOWORD(find(WM_SETCURSOR)->lparam), HTCLIENT);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW))
        << "the default handling puts the class cursor back";
}

}  // namespace
