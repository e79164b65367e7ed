// System services of our Win32 layer: errors, timing, version and power, system
// parameters and metrics, monitors and display modes, critical sections, message boxes,
// text conversion.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_testing.h"

namespace {

// Each thread has its own copy, so a failure on one thread does not overwrite the code another
// thread is about to read.
thread_local DWORD lasterror = 0;

// The starting values come from functions so that win32resetaccessibility can rebuild the same
// records later; a value changed here changes both the start state and the reset state.
STICKYKEYS initialsticky() {
    return {sizeof(STICKYKEYS), SKF_AVAILABLE | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY | SKF_HOTKEYSOUND |
                                    SKF_INDICATOR | SKF_AUDIBLEFEEDBACK | SKF_TRISTATE | SKF_TWOKEYSOFF};
}
TOGGLEKEYS initialtoggle() {
    return {sizeof(TOGGLEKEYS), TKF_AVAILABLE | TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY | TKF_HOTKEYSOUND};
}
FILTERKEYS initialfilter() {
    return {
        sizeof(FILTERKEYS),
        FKF_AVAILABLE | FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY | FKF_HOTKEYSOUND | FKF_INDICATOR | FKF_CLICKON,
        1000,
        500,
        500,
        0};
}

// The accessibility records: Linux has no such system settings, so they are only kept.
STICKYKEYS gsticky = initialsticky();
TOGGLEKEYS gtoggle = initialtoggle();
FILTERKEYS gfilter = initialfilter();

// Holds the last flags that carried ES_CONTINUOUS, which is what SetThreadExecutionState hands
// back as the previous state.
EXECUTION_STATE gexecstate = ES_CONTINUOUS;
// Counts open timeBeginPeriod requests. The periods themselves are not kept.
int gtimeperiods = 0;
bool gxinput = true;

// Every MessageBoxW call appends here, and entries stay until win32messageboxes is called with
// clear set.
std::vector<Win32MessageBoxRecord> gboxes;

bool headlessdriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL reports no current driver until video is up, so before that the environment variable
    // tells which driver was asked for. If neither is set, the answer is false.
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Serves both directions of the accessibility calls: with get set the stored record goes out to
// the caller, otherwise the caller's record replaces the stored one whole. T must have a cbSize
// member.
template <typename T>
bool copyrecord(UINT action, PVOID param, T& record, bool get) {
    if (!param) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    T* p = static_cast<T*>(param);
    // The size must match exactly, in both directions. Because a stored record passes this check
    // first, the kept copy always has a valid cbSize and can be handed out as it is.
    if (p->cbSize != sizeof(T)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    (void)action;
    if (get)
        *p = record;
    else
        record = *p;
    return true;
}

}  // namespace

DWORD GetLastError() { return lasterror; }

void SetLastError(DWORD error) { lasterror = error; }

// --------------------------------------------------------------------------- timing

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    return TRUE;
}

// Counter and frequency come from the same SDL clock, so the difference of two counts divided by
// this value gives seconds.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}

void Sleep(DWORD milliseconds) { SDL_Delay(milliseconds); }

ULONGLONG GetTickCount64() { return SDL_GetTicks64(); }

// The cast keeps the low 32 bits, so the value wraps to zero after about 49.7 days. Unsigned
// subtraction still gives the right interval across the wrap: 5 - 0xFFFFFFFB is 10.
DWORD GetTickCount() { return static_cast<DWORD>(SDL_GetTicks64()); }

// Reads the same clock as GetTickCount, so values from the two can be compared.
DWORD timeGetTime() { return static_cast<DWORD>(SDL_GetTicks64()); }

MMRESULT timeBeginPeriod(UINT period) {
    if (period == 0) return TIMERR_NOCANDO;
    ++gtimeperiods;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    // An end without an open begin is refused, which keeps the count from going below zero. The
    // period only has to be nonzero; it is not matched against the one given at the begin.
    if (period == 0 || gtimeperiods == 0) return TIMERR_NOCANDO;
    --gtimeperiods;
    return TIMERR_NOERROR;
}

int win32timeperiodrequests() { return gtimeperiods; }

// --------------------------------------------------------------------------- version, power

// Both character widths report the same system.
template <class Info>
static BOOL fillversion(Info* info) {
    // The caller must set the size field before the call. A larger size is accepted, so an
    // extended record passes too, but only the basic fields below are written.
    if (!info || info->dwOSVersionInfoSize < sizeof(Info)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // These are the version numbers of Windows XP, whatever system the program really runs on.
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) { return fillversion(info); }

BOOL GetVersionExA(LPOSVERSIONINFOA info) { return fillversion(info); }

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) {
    EXECUTION_STATE previous = gexecstate;
    // Flags without ES_CONTINUOUS change nothing here; the call then only reports the stored
    // state. For example, ES_CONTINUOUS | ES_DISPLAY_REQUIRED holds the screen saver off, and a
    // later plain ES_CONTINUOUS lets it back on and returns the earlier pair.
    if (flags & ES_CONTINUOUS) gexecstate = flags;
    // Keeping the display on is the one part Linux can honour: hold off the screen saver.
    if ((flags & ES_CONTINUOUS) && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (flags & ES_DISPLAY_REQUIRED)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    return previous;
}

// --------------------------------------------------------------------------- parameters

BOOL SystemParametersInfoW(UINT action, UINT uiparam, PVOID pvparam, UINT winini) {
    (void)uiparam;
    (void)winini;
    // Each get and set pair works on one shared record, so a program that saves the settings,
    // changes them and restores them reads back what it wrote.
    switch (action) {
        case SPI_GETSTICKYKEYS: return copyrecord(action, pvparam, gsticky, true);
        case SPI_SETSTICKYKEYS: return copyrecord(action, pvparam, gsticky, false);
        case SPI_GETTOGGLEKEYS: return copyrecord(action, pvparam, gtoggle, true);
        case SPI_SETTOGGLEKEYS: return copyrecord(action, pvparam, gtoggle, false);
        case SPI_GETFILTERKEYS: return copyrecord(action, pvparam, gfilter, true);
        case SPI_SETFILTERKEYS: return copyrecord(action, pvparam, gfilter, false);
        // The work area is that of display 0, the one GetMonitorInfoW marks as primary.
        case SPI_GETWORKAREA:
            if (!pvparam) return FALSE;
            *static_cast<RECT*>(pvparam) = win32displayworkarea(0);
            return TRUE;
        case SPI_GETWHEELSCROLLLINES:
            if (!pvparam) return FALSE;
            *static_cast<UINT*>(pvparam) = 3;
            return TRUE;
        // Before video is up there is no SDL screen saver state to ask for, so the answer is
        // FALSE.
        case SPI_GETSCREENSAVEACTIVE:
            if (!pvparam) return FALSE;
            *static_cast<BOOL*>(pvparam) = SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsScreenSaverEnabled();
            return TRUE;
        // Accepted without effect; the screen saver is switched through SetThreadExecutionState.
        case SPI_SETSCREENSAVEACTIVE: return TRUE;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

// None of the actions handled by the wide version carries text, so the records can be passed on
// unconverted. An action with a string parameter would need its own handling here.
BOOL SystemParametersInfoA(UINT action, UINT uiparam, PVOID pvparam, UINT winini) {
    return SystemParametersInfoW(action, uiparam, pvparam, winini);
}

void win32resetaccessibility() {
    gsticky = initialsticky();
    gtoggle = initialtoggle();
    gfilter = initialfilter();
}

// --------------------------------------------------------------------------- displays

bool platformvideorefused() {
    // A driver named by the user is accepted, even offscreen or dummy. Only when nothing was asked
    // for does running on one of those two count as having no display.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    // With no request in the environment, a missing driver or a fallback to offscreen or dummy
    // goes on to the refusal below.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)
        return false;
    // Said once: every later attempt fails the same way.
    static bool said = false;
    if (!said) {
        said = true;
        const char* display = SDL_getenv("DISPLAY");
        if (display && *display)
            std::fprintf(stderr, "No display could be opened on DISPLAY=%s", display);
        else
            std::fprintf(stderr, "No display could be opened (DISPLAY is not set)");
        // Finishes the line begun by either branch above, which is why those have no newline.
        std::fprintf(stderr, "; SDL_VIDEODRIVER=offscreen runs without one.\n");
        std::fflush(stderr);
    }
    // Leaves a reason in SDL's error state for a caller that sees platformvideoinit fail.
    SDL_SetError("no display");
    return true;
}

bool platformvideoinit() {
    // Makes repeated calls cheap. The display queries below call this function themselves, so
    // whichever of them runs first brings video up.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Without this hint SDL posts a quit event when the last window closes, which would end a
    // program that only means to replace its window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // Which driver SDL picked is known only after initialisation, so the check has to come second.
    if (platformvideorefused()) {
        // Undoes the initialisation so that SDL_WasInit does not report a refused driver as ready.
        // A later call then tries again from the start.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Keep the GL library loaded for the whole run: SDL would otherwise unload it with the
    // last window, and reload it (slowly) for the next.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

int win32displaycount() {
    // At least one display is always reported, so display 0 is a valid index even without video;
    // its bounds then come from the defaults in win32displaybounds.
    if (!platformvideoinit()) return 1;
    return std::max(1, SDL_GetNumVideoDisplays());
}

RECT win32displaybounds(int display) {
    // This size stands when video cannot be started, giving callers a usable 1024 by 768 screen at
    // the origin.
    SDL_Rect r{0, 0, 1024, 768};
    if (platformvideoinit()) SDL_GetDisplayBounds(display, &r);
    // SDL gives position and size, while a RECT holds edges with right and bottom exclusive. A
    // 1280 wide display at x = 1920 becomes left 1920, right 3200.
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

RECT win32displayworkarea(int display) {
    SDL_Rect r{0, 0, 1024, 768};
    // If SDL cannot tell the usable area, the whole display counts as work area.
    if (platformvideoinit() && SDL_GetDisplayUsableBounds(display, &r) != 0)
        SDL_GetDisplayBounds(display, &r);
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

namespace {

// The list offered when SDL has no modes of its own, widest first. The refresh of 0 is a
// placeholder that platformdisplaymode replaces with the desktop's rate.
const PlatformDisplayMode kcommonmodes[] = {
    {1920, 1200, 0}, {1920, 1080, 0}, {1680, 1050, 0}, {1600, 1200, 0}, {1600, 900, 0},
    {1440, 900, 0},  {1366, 768, 0},  {1280, 1024, 0}, {1280, 960, 0},  {1280, 800, 0},
    {1280, 720, 0},  {1152, 864, 0},  {1024, 768, 0},  {800, 600, 0},   {640, 480, 0},
};

// Both the mode count and the mode lookup ask this function, so that an index valid for one is
// valid for the other. Keep them on the same test.
bool fixedmodes(int display) {
    if (!platformvideoinit()) return true;
    return headlessdriver() || SDL_GetNumDisplayModes(display) <= 0;
}

}  // namespace

bool platformdesktopmode(int display, PlatformDisplayMode* mode) {
    if (!mode) return false;
    SDL_DisplayMode m{};
    if (!platformvideoinit() || SDL_GetDesktopDisplayMode(display, &m) != 0) {
        // Display 0 falls through to the default mode, and so does any index when video is not
        // available. With video running, an unknown further display is a failure.
        if (display != 0 && platformvideoinit()) return false;
        m.w = 1024;
        m.h = 768;
        m.refresh_rate = 60;
    }
    mode->width = m.w;
    mode->height = m.h;
    // SDL reports 0 for an unknown refresh rate; 60 is used so that callers never get a zero to
    // divide by.
    mode->refresh = m.refresh_rate > 0 ? m.refresh_rate : 60;
    return true;
}

int platformdisplaymodecount(int display) {
    if (display < 0 || display >= win32displaycount()) return 0;
    if (fixedmodes(display)) return static_cast<int>(std::size(kcommonmodes));
    return SDL_GetNumDisplayModes(display);
}

bool platformdisplaymode(int display, int index, PlatformDisplayMode* mode) {
    // The count is 0 for a display out of range, so this one test rejects a bad display as well as
    // a bad index, and protects the table access below.
    if (!mode || index < 0 || index >= platformdisplaymodecount(display)) return false;
    if (fixedmodes(display)) {
        PlatformDisplayMode desktop{};
        platformdesktopmode(display, &desktop);
        *mode = kcommonmodes[index];
        // The table entry was copied with refresh 0, so the rate must be set after the copy.
        mode->refresh = desktop.refresh;
        return true;
    }
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, index, &m) != 0) return false;
    mode->width = m.w;
    mode->height = m.h;
    mode->refresh = m.refresh_rate > 0 ? m.refresh_rate : 60;
    return true;
}

namespace {

int displayfromhandle(HMONITOR monitor) {
    intptr_t v = reinterpret_cast<intptr_t>(monitor);
    // Handles are display indexes plus one, so a null handle is never a valid monitor. With two
    // displays, 1 and 2 are accepted and become 0 and 1.
    if (v < 1 || v > win32displaycount()) return -1;
    return static_cast<int>(v - 1);
}

HMONITOR handlefromdisplay(int display) {
    return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(display + 1));
}

// Returns the shared area, or 0 if the rectangles only touch or lie apart. Rectangles {0, 0, 100,
// 100} and {50, 50, 150, 150} share 50 * 50 = 2500.
long long overlap(const RECT& a, const RECT& b) {
    long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested because two negative extents would multiply to a positive area.
    return (w > 0 && h > 0) ? w * h : 0;
}

// Gives the squared gap between two rectangles; comparing squares orders them the same way and
// avoids a square root. On each axis at most one difference is positive: if a ends at x = 90 and b
// starts at x = 100 with overlapping rows, the result is 100.
long long distance2(const RECT& a, const RECT& b) {
    long long dx = std::max<long long>({0, b.left - a.right, a.left - b.right});
    long long dy = std::max<long long>({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

}  // namespace

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (!rect) return nullptr;
    int count = win32displaycount();
    int best = -1;
    long long bestarea = 0;
    for (int i = 0; i < count; ++i) {
        long long a = overlap(*rect, win32displaybounds(i));
        // The strict comparison leaves a display without overlap unchosen and gives a tie to the
        // lower index.
        if (a > bestarea) {
            bestarea = a;
            best = i;
        }
    }
    // A rectangle with no area still lies on the monitor that holds its corner.
    if (best < 0 && (rect->left == rect->right || rect->top == rect->bottom)) {
        // Edges are half open, so a corner on the border between two displays belongs to the one
        // that starts there.
        for (int i = 0; i < count; ++i) {
            RECT b = win32displaybounds(i);
            if (rect->left >= b.left && rect->left < b.right && rect->top >= b.top && rect->top < b.bottom) {
                best = i;
                break;
            }
        }
    }
    if (best >= 0) return handlefromdisplay(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return handlefromdisplay(0);
    if (flags == MONITOR_DEFAULTTONEAREST) {
        long long bestd = -1;
        for (int i = 0; i < count; ++i) {
            long long d = distance2(*rect, win32displaybounds(i));
            // A bestd of -1 means that nothing has been measured yet; real distances are never
            // negative. Ties again go to the lower index.
            if (bestd < 0 || d < bestd) {
                bestd = d;
                best = i;
            }
        }
        return handlefromdisplay(best < 0 ? 0 : best);
    }
    return nullptr;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // The point becomes a rectangle of one pixel so that the area test works. On a display 1024
    // wide, x = 1023 still overlaps it, while x = 1024 falls on the neighbour to the right.
    RECT r{point.x, point.y, point.x + 1, point.y + 1};
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    // This check must come before the handle is dereferenced below. A bad handle still yields the
    // primary monitor unless the caller asked for null.
    if (!win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return flags == MONITOR_DEFAULTTONULL ? nullptr : handlefromdisplay(0);
    }
    // A minimized window is not placed by its rectangle; it gets the primary monitor, or null if
    // the flags ask for that.
    if (hwnd->minimized) return flags == MONITOR_DEFAULTTONULL ? nullptr : handlefromdisplay(0);
    RECT r;
    GetWindowRect(hwnd, &r);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    int display = displayfromhandle(monitor);
    if (display < 0 || !info || info->cbSize < sizeof(MONITORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = win32displaybounds(display);
    info->rcWork = win32displayworkarea(display);
    info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
    // The size field is the only sign that the caller's record has room for a device name, so the
    // cast and the write depend on it.
    if (info->cbSize >= sizeof(MONITORINFOEXW)) {
        auto* ex = static_cast<MONITORINFOEXW*>(info);
        // Names count from 1: display 0 is \\.\DISPLAY1. EnumDisplaySettingsW parses the same
        // form, so a name from here can be passed straight to it.
        std::swprintf(ex->szDevice, CCHDEVICENAME, L"\\\\.\\DISPLAY%d", display + 1);
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    if (info && info->cbSize >= sizeof(MONITORINFOEXW)) {
        // The narrow record's device name is shorter; only the common part is filled.
        MONITORINFO base = *info;
        // The shorter size stops GetMonitorInfoW from writing a wide device name.
        base.cbSize = sizeof(MONITORINFO);
        if (!GetMonitorInfoW(monitor, &base)) return FALSE;
        std::memcpy(info, &base, sizeof(MONITORINFO));
        return TRUE;
    }
    return GetMonitorInfoW(monitor, info);
}

BOOL EnumDisplaySettingsW(LPCWSTR devicename, DWORD modenum, LPDEVMODEW mode) {
    if (!mode) return FALSE;
    int display = 0;
    // A null or empty name means display 0.
    if (devicename && devicename[0]) {
        int n = 0;
        if (std::swscanf(devicename, L"\\\\.\\DISPLAY%d", &n) != 1 || n < 1 || n > win32displaycount()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        display = n - 1;
    }
    PlatformDisplayMode m{};
    // The stored setting is answered with the desktop mode. The current setting comes from SDL,
    // with the desktop mode as a fallback, and any other number is an index into the mode list.
    // Callers can count up from 0 until FALSE ends the list.
    if (modenum == ENUM_REGISTRY_SETTINGS) {
        if (!platformdesktopmode(display, &m)) return FALSE;
    } else if (modenum == ENUM_CURRENT_SETTINGS) {
        SDL_DisplayMode cur{};
        if (platformvideoinit() && SDL_GetCurrentDisplayMode(display, &cur) == 0 && cur.w > 0) {
            m = {cur.w, cur.h, cur.refresh_rate > 0 ? cur.refresh_rate : 60};
        } else if (!platformdesktopmode(display, &m)) {
            return FALSE;
        }
    } else if (!platformdisplaymode(display, static_cast<int>(modenum), &m)) {
        return FALSE;
    }
    // These two fields are input from the caller and must be read before the memset wipes them. A
    // size of 0 is replaced by the full record size.
    WORD size = mode->dmSize, extra = mode->dmDriverExtra;
    std::memset(mode, 0, sizeof(DEVMODEW));
    mode->dmSize = size ? size : sizeof(DEVMODEW);
    mode->dmDriverExtra = extra;
    std::swprintf(mode->dmDeviceName, CCHDEVICENAME, L"\\\\.\\DISPLAY%d", display + 1);
    RECT b = win32displaybounds(display);
    // The position is where the display sits on the virtual desktop, so it can be negative for one
    // left of or above the primary.
    mode->dmPosition = {b.left, b.top};
    mode->dmBitsPerPel = 32;
    mode->dmPelsWidth = static_cast<DWORD>(m.width);
    mode->dmPelsHeight = static_cast<DWORD>(m.height);
    mode->dmDisplayFrequency = static_cast<DWORD>(m.refresh);
    mode->dmFields =
        DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY | DM_POSITION;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: {
            RECT r = win32displaybounds(0);
            return r.right - r.left;
        }
        case SM_CYSCREEN: {
            RECT r = win32displaybounds(0);
            return r.bottom - r.top;
        }
        case SM_CXFULLSCREEN: {
            RECT r = win32displayworkarea(0);
            return r.right - r.left;
        }
        case SM_CYFULLSCREEN: {
            RECT r = win32displayworkarea(0);
            // The 19 is the caption height also returned for SM_CYCAPTION; keep the two in step.
            return r.bottom - r.top - 19;
        }
        case SM_CXMAXIMIZED: {
            RECT r = win32displayworkarea(0);
            return r.right - r.left + 8;
        }
        case SM_CYMAXIMIZED: {
            RECT r = win32displayworkarea(0);
            return r.bottom - r.top + 8;
        }
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
        case SM_CXVIRTUALSCREEN:
        case SM_CYVIRTUALSCREEN: {
            // Builds the smallest rectangle around all displays. With one at 0 to 1920 and another
            // at -1280 to 0, the left edge is -1280 and the width 3200.
            RECT u = win32displaybounds(0);
            for (int i = 1; i < win32displaycount(); ++i) {
                RECT b = win32displaybounds(i);
                u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                     std::max(u.bottom, b.bottom)};
            }
            if (index == SM_XVIRTUALSCREEN) return u.left;
            if (index == SM_YVIRTUALSCREEN) return u.top;
            if (index == SM_CXVIRTUALSCREEN) return u.right - u.left;
            return u.bottom - u.top;
        }
        case SM_CMONITORS: return win32displaycount();
        case SM_CYCAPTION: return 19;
        case SM_CYMENU: return 19;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 16;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXSIZE:
        case SM_CYSIZE: return 18;
        case SM_CXMIN: return 112;
        case SM_CYMIN: return 27;
        case SM_CXMINTRACK: return 112;
        case SM_CYMINTRACK: return 27;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_CMOUSEBUTTONS: return 5;
        case SM_MOUSEWHEELPRESENT: return 1;
        // These cases share the default answer of 0, which an unknown index also gets.
        case SM_SWAPBUTTON:
        case SM_REMOTESESSION:
        case SM_MEDIACENTER:
        case SM_TABLETPC:
        default: return 0;
    }
}

// --------------------------------------------------------------------------- critical sections

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
// The mutex is built inside the caller's record, so its opaque bytes must be large enough and
// suitably aligned. A standard library with a bigger mutex stops the build here instead of
// overrunning the record.
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

// Constructs the mutex in place. This must run before the section is entered, and the record must
// not be moved or copied afterwards, since the mutex lives at that address.
void InitializeCriticalSection(LPCRITICAL_SECTION section) { new (section->opaque) std::recursive_mutex(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    // Ends the mutex's life without freeing memory, since the record belongs to the caller. No
    // thread may hold the section at this point, and it must be initialized again before further
    // use.
    std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque))->~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    // The mutex is recursive, so the owning thread can enter again without blocking. It has to
    // leave as many times as it entered before another thread gets in.
    std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque))->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    std::launder(reinterpret_cast<std::recursive_mutex*>(section->opaque))->unlock();
}

// --------------------------------------------------------------------------- message boxes

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::wstring t = text ? text : L"";
    std::wstring c = caption ? caption : L"Error";
    // Recorded and printed before any box is shown, so the message is kept even where no box can
    // appear.
    gboxes.push_back({c, t, type});
    std::string nc = win32narrow(c), nt = win32narrow(t);
    std::fprintf(stderr, "%s: %s\n", nc.c_str(), nt.c_str());
    std::fflush(stderr);
    // A box needs a real display, and nobody wants one in an automated run.
    if (!headlessdriver() && !SDL_getenv("DROVANEL_NO_MESSAGE_BOXES") && platformvideoinit()) {
        // The type packs several fields: bits 4 to 7 choose the icon and the low four bits the
        // buttons. MB_YESNO | MB_ICONWARNING is 0x34, which gives 0x30 for a warning here and 4
        // for yes/no below.
        Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                       : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
        // SDL's simple box has a single button and returns no choice. A stale owner handle is
        // replaced by null.
        SDL_ShowSimpleMessageBox(flags, nc.c_str(), nt.c_str(),
                                 platformsdlwindow(win32iswindow(owner) ? owner : nullptr));
    }
    // The result follows from the button set alone, shown or not: yes/no boxes answer yes,
    // retry/cancel cancels, and abort/retry/ignore aborts.
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // The widened temporaries live until the call returns, so the pointers into them stay valid. A
    // null caption is passed on as null to get the default title.
    return MessageBoxW(owner, win32widen(text ? text : "").c_str(),
                       caption ? win32widen(caption).c_str() : nullptr, type);
}

std::vector<Win32MessageBoxRecord> win32messageboxes(bool clear) {
    // Copied before the clear so that the caller still receives the records being dropped.
    std::vector<Win32MessageBoxRecord> out = gboxes;
    if (clear) gboxes.clear();
    return out;
}

void OutputDebugStringW(LPCWSTR) {}
void OutputDebugStringA(LPCSTR) {}

// --------------------------------------------------------------------------- text conversion

namespace {

void appendutf8(std::string& out, uint32_t c) {
    // Surrogate values are not characters and have no valid UTF-8 form, so each becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits. U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits. U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Recurses only once, because U+FFFD takes the three-byte branch.
        appendutf8(out, 0xFFFD);
    }
}

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeutf8(const char* s, size_t n) {
    std::u32string out;
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // The byte is a stray continuation byte or 0xF8 and above, so it cannot start a
            // sequence. It is replaced alone.
            out += U'\xFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // The input ends inside a sequence. The length, not a terminator, sets the limit, so s
            // need not end in a zero.
            if (i + k >= n) {
                ok = false;
                break;
            }
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += U'\xFFFD';
            // Skips only the lead byte, so the byte that broke the sequence is decoded on its own.
            // C3 41 yields U+FFFD followed by A.
            ++i;
            continue;
        }
        out += static_cast<char32_t>(c);
        i += extra + 1;
    }
    return out;
}

}  // namespace

std::string win32narrow(const std::wstring& wide) {
    std::string out;
    // On Linux wchar_t is 32 bits wide, so each element is a whole code point and no surrogate
    // pairs need joining.
    for (wchar_t w : wide) appendutf8(out, static_cast<uint32_t>(w));
    return out;
}

std::wstring win32widen(const std::string& narrow) {
    std::u32string d = decodeutf8(narrow.data(), narrow.size());
    return std::wstring(d.begin(), d.end());
}

int WideCharToMultiByte(UINT codepage, DWORD flags, LPCWSTR wide, int widecount, LPSTR narrow, int narrowsize,
                        LPCSTR defaultchar, LPBOOL useddefault) {
    (void)codepage;
    (void)flags;
    (void)defaultchar;
    // Conversion goes to UTF-8 whatever code page is named, so the default character is never
    // used.
    if (useddefault) *useddefault = FALSE;
    if (!wide || widecount == 0 || narrowsize < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means text ending in zero, and the terminator is converted and counted too.
    // An explicit count converts just that many elements and adds no terminator. For the single
    // letter U+00E9 with -1 the result is 2 + 1 = 3 bytes.
    size_t n = widecount < 0 ? std::wcslen(wide) + 1 : static_cast<size_t>(widecount);
    std::string out = win32narrow(std::wstring(wide, n));
    // A size of 0 asks for the needed length, so callers can measure, allocate and call again.
    if (narrowsize == 0) return static_cast<int>(out.size());
    // The size is checked before the copy, so a buffer that is too small is left untouched, not
    // partly filled.
    if (out.size() > static_cast<size_t>(narrowsize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(narrow, out.data(), out.size());
    return static_cast<int>(out.size());
}

int MultiByteToWideChar(UINT codepage, DWORD flags, LPCSTR narrow, int narrowcount, LPWSTR wide,
                        int widesize) {
    (void)codepage;
    (void)flags;
    if (!narrow || narrowcount == 0 || widesize < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = narrowcount < 0 ? std::strlen(narrow) + 1 : static_cast<size_t>(narrowcount);
    std::u32string d = decodeutf8(narrow, n);
    // The length is in wide elements, one per code point, not in bytes. U+00E9 with a count of -1
    // takes three bytes in, including the terminator, and reports 2.
    if (widesize == 0) return static_cast<int>(d.size());
    if (d.size() > static_cast<size_t>(widesize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < d.size(); ++i) wide[i] = static_cast<wchar_t>(d[i]);
    return static_cast<int>(d.size());
}

// --------------------------------------------------------------------------- complex script, IME, XInput

HRESULT ScriptApplyDigitSubstitution(const SCRIPT_DIGITSUBSTITUTE*, SCRIPT_CONTROL*, SCRIPT_STATE*) {
    return E_NOTIMPL;
}
HRESULT ScriptStringAnalyse(HDC, const void*, int, int, int, DWORD, int, SCRIPT_CONTROL*, SCRIPT_STATE*,
                            const int*, SCRIPT_TABDEF*, const BYTE*, SCRIPT_STRING_ANALYSIS* analysis) {
    // Clears the handle so that a caller who ignores the result does not go on with an
    // uninitialized one.
    if (analysis) *analysis = nullptr;
    return E_NOTIMPL;
}
HRESULT ScriptStringCPtoX(SCRIPT_STRING_ANALYSIS, int, BOOL, int*) { return E_NOTIMPL; }
HRESULT ScriptStringXtoCP(SCRIPT_STRING_ANALYSIS, int, int*, int*) { return E_NOTIMPL; }
HRESULT ScriptStringFree(SCRIPT_STRING_ANALYSIS*) { return E_NOTIMPL; }
const SCRIPT_LOGATTR* ScriptString_pLogAttr(SCRIPT_STRING_ANALYSIS) { return nullptr; }
const int* ScriptString_pcOutChars(SCRIPT_STRING_ANALYSIS) { return nullptr; }

// With no context handed out, callers see a window without an input method; the calls below answer
// to match.
HIMC ImmGetContext(HWND) { return nullptr; }
BOOL ImmReleaseContext(HWND, HIMC) { return FALSE; }
HIMC ImmAssociateContext(HWND, HIMC) { return nullptr; }
LONG ImmGetCompositionStringW(HIMC, DWORD, LPVOID, DWORD) { return IMM_ERROR_GENERAL; }
BOOL ImmGetOpenStatus(HIMC) { return FALSE; }
BOOL ImmSetOpenStatus(HIMC, BOOL) { return FALSE; }
BOOL ImmGetConversionStatus(HIMC, LPDWORD, LPDWORD) { return FALSE; }
BOOL ImmNotifyIME(HIMC, DWORD, DWORD, DWORD) { return FALSE; }
BOOL ImmIsIME(HKL) { return FALSE; }
UINT ImmGetIMEFileNameA(HKL, LPSTR buffer, UINT size) {
    // Leaves an empty string for callers who read the buffer without checking the returned length
    // of 0.
    if (buffer && size) buffer[0] = 0;
    return 0;
}
UINT ImmGetVirtualKey(HWND) { return 0; }

HKL GetKeyboardLayout(DWORD) {
    // US English, the layout the virtual-key numbers follow.
    return reinterpret_cast<HKL>(static_cast<intptr_t>(0x04090409));
}

int GetKeyboardLayoutList(int count, HKL* list) {
    if (count > 0 && list) list[0] = GetKeyboardLayout(0);
    // The count is returned even when no list was filled, so a first call with count 0 can be used
    // to size the array.
    return 1;
}

// Only remembers the switch for win32xinputenabled; XInputGetState reports no controller either
// way.
void XInputEnable(BOOL enable) { gxinput = enable != FALSE; }

DWORD XInputGetState(DWORD, XINPUT_STATE*) { return ERROR_DEVICE_NOT_CONNECTED; }

bool win32xinputenabled() { return gxinput; }

// Moves opposite edges by the same amount, so width and height stay as they were.
BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}
