// Window classes, windows and the message queue of our Win32 layer, on SDL windows.
#include <SDL.h>

#include <algorithm>
#include <cwctype>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_testing.h"

namespace {

// Keyed by the lower-cased class name, so lookups ignore case. Each class sits behind a unique_ptr
// and so keeps one address until it is unregistered, which the raw wndclass pointers in the
// windows depend on.
std::map<std::wstring, std::unique_ptr<Win32WindowClass>> gclasses;
// Counts up from 0xC000, where Windows starts its string atoms. An atom is not handed back when
// its class is unregistered.
ATOM gnextatom = 0xC000;
// Every window ever made stays allocated, so that a stale handle is recognised as dead
// rather than read after being freed.
std::vector<std::unique_ptr<HWND__>> gallwindows;
// Windows not yet destroyed, in creation order. Membership here is what makes a handle valid, and
// the order decides which window is painted first and which one stands in when nothing has the
// focus.
std::vector<HWND> glive;

// Messages from PostMessageW. They are handed out before a pending quit and before anything in
// ginput.
std::deque<MSG> gposted;
// Messages made from SDL events, those given to win32queueinput, and the WM_CLOSE for a window
// that X has lost.
std::deque<MSG> ginput;
// A pending quit is a flag and not a queue entry, so WM_QUIT comes out only once no posted message
// matches the caller's filter.
bool gquit = false;
int gquitcode = 0;
DWORD glastmessagetime = 0;

// Both handles are raw and are checked against glive when read. DestroyWindow clears them when
// their window goes.
HWND gactive = nullptr;
HWND gfocus = nullptr;

// Folds one wchar_t at a time with towlower, so the result outside ASCII depends on the current C
// locale.
std::wstring lower(const std::wstring& s) {
    std::wstring out = s;
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

// Accepts either a name or an atom packed into the pointer, as Win32 does. Atoms need a scan
// because the map is keyed by name. Returns null for a null or unknown name and leaves the last
// error to the caller.
Win32WindowClass* findclass(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& [key, c] : gclasses)
            if (c->atom == atom) return c.get();
        return nullptr;
    }
    auto it = gclasses.find(lower(name));
    return it == gclasses.end() ? nullptr : it->second.get();
}

// A null hwnd accepts messages for every window, and lo and hi both 0 accept every message number.
// Otherwise the range includes both ends, and a message posted with a null hwnd fails any filter
// that names a window.
bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Calls the window procedure directly. A minimised window reports 0 by 0 although clientw and
// clienth keep their last values for the restore.
void sendsize(HWND hwnd, WPARAM kind) {
    SendMessageW(hwnd, WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(hwnd->clientw, hwnd->clienth));
}

void sendmove(HWND hwnd) { SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(hwnd->clientx, hwnd->clienty)); }

void applystyle(HWND hwnd) {
    if (!hwnd->sdl) return;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so it has to be compared as a whole. Only
    // a popup without the full caption loses its frame.
    bool framed = !(hwnd->style & WS_POPUP) || (hwnd->style & WS_CAPTION) == WS_CAPTION;
    SDL_SetWindowBordered(hwnd->sdl, framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(hwnd->sdl, (hwnd->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

// Sets the client area from a window rectangle, telling the window what changed.
void placewindow(HWND hwnd, const RECT* rect, bool move, bool size) {
    // The rectangle includes the frame, while SDL and the client fields do not. With a sizing
    // border and caption the frame is 4 left, 23 top, 4 right and 4 bottom, so {100, 100, 908,
    // 727} gives a client area at 104, 123 of 800 by 600.
    Win32Frame f = win32frame(hwnd);
    bool moved = false, sized = false;
    if (move) {
        int x = rect->left + f.left, y = rect->top + f.top;
        // Compared before the fields are overwritten, so that WM_MOVE goes out only for a real
        // change. The size below is handled in the same way.
        moved = x != hwnd->clientx || y != hwnd->clienty;
        hwnd->clientx = x;
        hwnd->clienty = y;
        if (hwnd->sdl) SDL_SetWindowPosition(hwnd->sdl, x, y);
    }
    if (size) {
        int w = std::max(0, static_cast<int>(rect->right - rect->left) - f.left - f.right);
        int h = std::max(0, static_cast<int>(rect->bottom - rect->top) - f.top - f.bottom);
        sized = w != hwnd->clientw || h != hwnd->clienth;
        hwnd->clientw = w;
        hwnd->clienth = h;
        // The recorded client size may be 0, but SDL is given at least 1 by 1.
        if (hwnd->sdl) SDL_SetWindowSize(hwnd->sdl, std::max(1, w), std::max(1, h));
    }
    // Must come after the last read of rect, which may point at hwnd->normal itself, and before
    // the messages, so that a handler asking for the placement sees the new rectangle.
    win32updatenormal(hwnd);
    if (moved) sendmove(hwnd);
    if (sized) sendsize(hwnd, hwnd->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

}  // namespace

// --------------------------------------------------------------------------- shared helpers

void win32updatenormal(HWND hwnd) {
    // While minimised or maximised, normal has to keep the rectangle to restore to, so it is left
    // alone.
    if (hwnd->minimized || hwnd->maximized) return;
    Win32Frame f = win32frame(hwnd);
    // The reverse of placewindow: the frame is added back around the client area.
    hwnd->normal = {hwnd->clientx - f.left, hwnd->clienty - f.top, hwnd->clientx + hwnd->clientw + f.right,
                    hwnd->clienty + hwnd->clienth + f.bottom};
}

// Computes frame widths from the style alone, with fixed sizes. The widest border wins: 4 for
// WS_THICKFRAME, 3 for WS_DLGFRAME, 1 for WS_BORDER. A caption adds 19 to the top and a menu 19
// more, so a sizing border with caption and menu has a top of 4 + 19 + 19 = 42.
Win32Frame win32frame(DWORD style, DWORD exstyle, bool menu) {
    (void)exstyle;
    Win32Frame f{0, 0, 0, 0};
    int border = 0;
    if (style & WS_THICKFRAME)
        border = 4;
    else if (style & WS_DLGFRAME)
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    f.left = f.right = f.top = f.bottom = border;
    // Both caption bits are required; WS_BORDER or WS_DLGFRAME alone gives a border without a
    // title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) f.top += 19;
    if (menu) f.top += 19;
    return f;
}

// Compares pointer values and never reads through the handle, so any stale or made-up value can be
// passed. Null is not a window.
bool win32iswindow(HWND hwnd) { return hwnd && std::find(glive.begin(), glive.end(), hwnd) != glive.end(); }

// Returns the list itself, not a copy. Creating or destroying a window while iterating over it
// invalidates the iterators.
const std::vector<HWND>& win32livewindows() { return glive; }

// Null when no live window has that SDL id, for instance when an event arrives after its window
// was destroyed.
HWND platformwindowfromsdl(uint32_t windowid) {
    for (HWND h : glive)
        if (h->sdl && SDL_GetWindowID(h->sdl) == windowid) return h;
    return nullptr;
}

// Unlike GetFocus, falls back to the oldest live window when nothing valid has the focus, and
// gives null only when there are no windows.
HWND win32focuswindow() {
    if (win32iswindow(gfocus)) return gfocus;
    return glive.empty() ? nullptr : glive.front();
}

// Only records the state. No WM_SETFOCUS or WM_KILLFOCUS is sent, in contrast to SetFocus.
void win32setfocuswindow(HWND hwnd) {
    gfocus = hwnd;
    gactive = hwnd;
}

void win32queueinput(const MSG& msg) { ginput.push_back(msg); }

DWORD win32messagetime() { return glastmessagetime; }

// Events still waiting inside SDL are not touched and will be translated at the next pump. The
// last message time is kept too.
void win32clearqueue() {
    gposted.clear();
    ginput.clear();
    gquit = false;
    gquitcode = 0;
}

// --------------------------------------------------------------------------- classes

ATOM RegisterClassW(const WNDCLASSW* wc) {
    // The name must be a real string because it becomes the map key, so an atom is refused here
    // although lookups accept one.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring key = lower(wc->lpszClassName);
    // Names that differ only in case collide: after "Main", registering "MAIN" fails.
    if (gclasses.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<Win32WindowClass>();
    c->name = wc->lpszClassName;
    c->key = key;
    c->atom = gnextatom++;
    c->wc = *wc;
    c->wc.lpszClassName = nullptr;  // the caller's string need not outlive the call
    c->wc.lpszMenuName = nullptr;
    // Read now because the move below leaves c empty.
    ATOM atom = c->atom;
    gclasses[key] = std::move(c);
    return atom;
}

// Checks cbSize and passes the shared fields on to RegisterClassW. The small icon has no place in
// WNDCLASSW and is not kept.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSW plain{wc->style, wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,   wc->hInstance,
                    wc->hIcon, wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return RegisterClassW(&plain);
}

BOOL UnregisterClassW(LPCWSTR classname, HINSTANCE) {
    Win32WindowClass* c = findclass(classname);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Every window holds a raw pointer to its class, so the class must outlive them.
    // CreateWindowExW raises this count and DestroyWindow lowers it.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    gclasses.erase(c->key);
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR classname, WNDCLASSW* out) {
    Win32WindowClass* c = findclass(classname);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = c->wc;
    // The stored copy has a null name, so it is filled in from the class. The pointer stays good
    // only while the class is registered.
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

// --------------------------------------------------------------------------- windows

HWND CreateWindowExW(DWORD exstyle, LPCWSTR classname, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Resolves the class, makes a hidden SDL window, records it as live, then runs the creation
    // messages in Windows' order. The procedure may refuse or destroy the window along the way, so
    // a null result does not mean that no message was sent.
    Win32WindowClass* c = findclass(classname);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!platformvideoinit()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The caller's width and height include the frame, but SDL wants the client area, so the frame
    // is worked out first.
    Win32Frame f = win32frame(style, exstyle, menu != nullptr);
    // The default is chosen so that the client area becomes 800 by 600 whatever the frame.
    if (width == CW_USEDEFAULT) width = 800 + f.left + f.right;
    if (height == CW_USEDEFAULT) height = 600 + f.top + f.bottom;
    int cw = std::max(1, width - f.left - f.right);
    int ch = std::max(1, height - f.top - f.bottom);
    // A default x makes y default as well, as on Windows; a default y on its own leaves x as
    // given.
    int cx = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x + f.left;
    int cy =
        (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y + f.top;

    // SDL reads these attributes when it creates an OpenGL window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Created hidden so that the procedure gets its creation messages before anything appears.
    // ShowWindow reveals it at the end if WS_VISIBLE was asked for.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    // The same rule as in applystyle, seen from the other side: a popup without the full caption
    // has no border.
    if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    std::string utf8 = win32narrow(title ? title : L"");
    SDL_Window* sdl = SDL_CreateWindow(utf8.c_str(), cx, cy, cw, ch, flags);
    // A video driver without OpenGL still gets its window and messages; only a device on
    // it will fail.
    if (!sdl)
        sdl = SDL_CreateWindow(utf8.c_str(), cx, cy, cw, ch, flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    if (!sdl) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    // From here the handle's memory lasts for the life of the process; DestroyWindow only takes it
    // off the live list.
    gallwindows.push_back(std::make_unique<HWND__>());
    HWND hwnd = gallwindows.back().get();
    hwnd->sdl = sdl;
    win32x11watch(hwnd);
    hwnd->wndclass = c;
    hwnd->proc = c->wc.lpfnWndProc;
    // Visible, minimised and maximised are kept as separate flags. GetWindowLongPtrW puts these
    // bits back when the style is read.
    hwnd->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    hwnd->exstyle = exstyle;
    hwnd->title = title ? title : L"";
    hwnd->menu = menu;
    hwnd->instance = instance;
    // Read back from SDL, since a default position is chosen there and the size may differ from
    // the one requested.
    SDL_GetWindowPosition(sdl, &hwnd->clientx, &hwnd->clienty);
    SDL_GetWindowSize(sdl, &hwnd->clientw, &hwnd->clienth);
    win32updatenormal(hwnd);
    ++c->windows;
    // Must happen before the first message, because SendMessageW refuses any handle that is not in
    // the live list.
    glive.push_back(hwnd);

    // Lives on the stack and points at the caller's own strings, so the procedure may use it only
    // while handling the two messages below. The fields run height before width and y before x.
    CREATESTRUCTW cs{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     title, classname, exstyle};
    // Zero from WM_NCCREATE or -1 from WM_CREATE cancels the creation. A procedure that passes
    // both to DefWindowProcW gets TRUE and 0, which lets it continue.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        // Set after DestroyWindow so that an error recorded during the teardown does not replace
        // it.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handler may have destroyed the window itself and still reported success.
    if (!win32iswindow(hwnd)) return nullptr;
    // Filled with defaults first, so a procedure that ignores WM_GETMINMAXINFO leaves usable
    // limits. Only the minimum track size is applied afterwards.
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN) + 12,
                          GetSystemMetrics(SM_CYVIRTUALSCREEN) + 12};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Worked out again because the creation handlers may have changed the style or the menu. The
    // track size includes the frame; SDL's minimum is for the client area.
    Win32Frame nf = win32frame(hwnd);
    SDL_SetWindowMinimumSize(sdl, std::max(1, static_cast<int>(mmi.ptMinTrackSize.x) - nf.left - nf.right),
                             std::max(1, static_cast<int>(mmi.ptMinTrackSize.y) - nf.top - nf.bottom));
    // Sent even though nothing has changed since creation, so the procedure learns its first size
    // and position.
    sendsize(hwnd, SIZE_RESTORED);
    sendmove(hwnd);
    if (win32iswindow(hwnd) && (style & WS_VISIBLE))
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    // Any of the messages above may have destroyed the window, in which case the caller must not
    // get the handle.
    return win32iswindow(hwnd) ? hwnd : nullptr;
}

// Tears down in a fixed order: hide, release the capture, send the last messages while the handle
// is still live, then remove every reference to it. The HWND__ object itself stays allocated.
BOOL DestroyWindow(HWND hwnd) {
    if (!win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A handler for one of the messages below may call DestroyWindow again; the inner call reports
    // success and does nothing.
    if (hwnd->destroying) return TRUE;
    hwnd->destroying = true;
    if (hwnd->visible) ShowWindow(hwnd, SW_HIDE);
    if (win32capturewindow() == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    // Must follow WM_NCDESTROY. From here on SendMessageW and PostMessageW reject the handle.
    glive.erase(std::remove(glive.begin(), glive.end(), hwnd), glive.end());
    // Removes this window's messages from a queue so that none is handed out for a dead handle.
    // Messages posted with a null hwnd stay.
    auto drop = [hwnd](std::deque<MSG>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
    };
    drop(gposted);
    drop(ginput);
    if (gfocus == hwnd) gfocus = nullptr;
    if (gactive == hwnd) gactive = nullptr;
    win32windowgone(hwnd);
    // Allows UnregisterClassW to succeed once the last window of the class has gone.
    if (hwnd->wndclass) --hwnd->wndclass->windows;
    hwnd->wndclass = nullptr;
    if (hwnd->sdl) {
        win32x11beforedestroy(hwnd);
        SDL_DestroyWindow(hwnd->sdl);
    }
    hwnd->sdl = nullptr;
    win32x11unwatch(hwnd);
    hwnd->magic = 0;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return win32iswindow(hwnd); }

BOOL IsWindowVisible(HWND hwnd) { return win32iswindow(hwnd) && hwnd->visible; }

BOOL IsIconic(HWND hwnd) { return win32iswindow(hwnd) && hwnd->minimized; }

BOOL IsZoomed(HWND hwnd) { return win32iswindow(hwnd) && hwnd->maximized; }

// Returns whether the window was visible before the call, not whether the call succeeded, so FALSE
// is the normal result of a first show.
BOOL ShowWindow(HWND hwnd, int command) {
    if (!win32iswindow(hwnd)) return FALSE;
    BOOL was = hwnd->visible;
    // Shared by every branch except hiding. Does nothing for a window already visible; otherwise
    // it also marks the window invalid, so that a WM_PAINT falls due.
    auto show = [hwnd]() {
        if (!hwnd->visible) {
            hwnd->visible = true;
            SDL_ShowWindow(hwnd->sdl);
            SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
            hwnd->invalid = true;
        }
    };
    switch (command) {
        case SW_HIDE:
            if (hwnd->visible) {
                hwnd->visible = false;
                // SDL would wait for X to unmap a window X no longer has.
                if (!win32x11gone(hwnd)) SDL_HideWindow(hwnd->sdl);
                SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            show();
            if (!hwnd->minimized) {
                // The maximized flag stays set while minimised, and restoretomax tells a later
                // SW_RESTORE to return to that state.
                hwnd->restoretomax = hwnd->maximized;
                hwnd->minimized = true;
                SDL_MinimizeWindow(hwnd->sdl);
                sendsize(hwnd, SIZE_MINIMIZED);
            }
            break;
        case SW_SHOWMAXIMIZED:
            show();
            // Also taken when a maximised window is minimised, since it then has to come back up.
            if (!hwnd->maximized || hwnd->minimized) {
                hwnd->minimized = false;
                hwnd->maximized = true;
                SDL_MaximizeWindow(hwnd->sdl);
                // Maximised: the client area fills the monitor's work area below the caption.
                HMONITOR m = MonitorFromRect(&hwnd->normal, MONITOR_DEFAULTTONEAREST);
                MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
                GetMonitorInfoW(m, &mi);
                Win32Frame f = win32frame(hwnd);
                // Takes off the border and leaves the caption, here 23 - 4 = 19. On a work area of
                // 1920 by 1040 at 0, 0 the client area is then at 0, 19 and measures 1920 by 1021.
                int caption = f.top - f.bottom;
                int oldx = hwnd->clientx, oldy = hwnd->clienty;
                // The fields are set directly and normal is not refreshed, so it still holds the
                // rectangle for the later restore.
                hwnd->clientx = mi.rcWork.left;
                hwnd->clienty = mi.rcWork.top + caption;
                hwnd->clientw = mi.rcWork.right - mi.rcWork.left;
                hwnd->clienth = mi.rcWork.bottom - mi.rcWork.top - caption;
                sendsize(hwnd, SIZE_MAXIMIZED);
                if (oldx != hwnd->clientx || oldy != hwnd->clienty) sendmove(hwnd);
            }
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            show();
            if (hwnd->minimized) {
                hwnd->minimized = false;
                SDL_RestoreWindow(hwnd->sdl);
                // Minimising left maximized and the client fields as they were, so reporting the
                // size is enough. SW_SHOWNORMAL skips this and goes to the normal rectangle.
                if (hwnd->restoretomax && command == SW_RESTORE) {
                    sendsize(hwnd, SIZE_MAXIMIZED);
                    break;
                }
                if (hwnd->maximized) {
                    // Cleared before placewindow, which reads the flag to choose between
                    // SIZE_MAXIMIZED and SIZE_RESTORED and to decide whether normal may be
                    // refreshed.
                    hwnd->maximized = false;
                    placewindow(hwnd, &hwnd->normal, true, true);
                }
                sendsize(hwnd, SIZE_RESTORED);
            } else if (hwnd->maximized) {
                hwnd->maximized = false;
                SDL_RestoreWindow(hwnd->sdl);
                // A copy, because placewindow writes hwnd->normal itself.
                RECT normal = hwnd->normal;
                placewindow(hwnd, &normal, true, true);
                // placewindow reports a size only if it changed, so this makes sure the window
                // hears that it has been restored. When the size did change, WM_SIZE arrives
                // twice.
                sendsize(hwnd, SIZE_RESTORED);
            }
            hwnd->restoretomax = false;
            break;
        default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
            show();
            break;
    }
    return was;
}

// Sends WM_PAINT straight to the procedure, past the queue, and only if the window is both invalid
// and visible. The invalid flag is left for the procedure to clear through BeginPaint or
// ValidateRect.
BOOL UpdateWindow(HWND hwnd) {
    if (!win32iswindow(hwnd)) return FALSE;
    if (hwnd->invalid && hwnd->visible) SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!win32iswindow(hwnd)) return FALSE;
    hwnd->title = text ? text : L"";
    SDL_SetWindowTitle(hwnd->sdl, win32narrow(hwnd->title).c_str());
    return TRUE;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxcount) {
    if (!win32iswindow(hwnd) || !text || maxcount <= 0) return 0;
    // Leaves room for the terminator: the title "Viewer" with maxcount 4 yields "Vie" and returns
    // 3.
    int n = std::min(static_cast<int>(hwnd->title.size()), maxcount - 1);
    std::copy(hwnd->title.begin(), hwnd->title.begin() + n, text);
    text[n] = 0;
    return n;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (!win32iswindow(hwnd) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The stored client size is still the one from before minimising, so the empty rectangle has
    // to be produced here.
    if (hwnd->minimized)
        *rect = {0, 0, 0, 0};
    else
        *rect = {0, 0, hwnd->clientw, hwnd->clienth};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!win32iswindow(hwnd) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Windows parks minimised windows at -32000, -32000. This is a placeholder; the real rectangle
    // is in hwnd->normal.
    if (hwnd->minimized) {
        *rect = {-32000, -32000, -32000 + 160, -32000 + 28};
        return TRUE;
    }
    Win32Frame f = win32frame(hwnd);
    *rect = {hwnd->clientx - f.left, hwnd->clienty - f.top, hwnd->clientx + hwnd->clientw + f.right,
             hwnd->clienty + hwnd->clienth + f.bottom};
    return TRUE;
}

// clientx and clienty are the screen position of the client area's top left corner, so the
// conversion is a plain offset. ScreenToClient subtracts the same offset.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!win32iswindow(hwnd) || !point) return FALSE;
    point->x += hwnd->clientx;
    point->y += hwnd->clienty;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!win32iswindow(hwnd) || !point) return FALSE;
    point->x -= hwnd->clientx;
    point->y -= hwnd->clienty;
    return TRUE;
}

// Applies z-order, then frame, then geometry, then visibility. Each part is skipped or requested
// through its own flag.
BOOL SetWindowPos(HWND hwnd, HWND insertafter, int x, int y, int cx, int cy, UINT flags) {
    if (!win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertafter == HWND_TOPMOST) {
            hwnd->exstyle |= WS_EX_TOPMOST;
            SDL_SetWindowAlwaysOnTop(hwnd->sdl, SDL_TRUE);
        } else if (insertafter == HWND_NOTOPMOST) {
            hwnd->exstyle &= ~WS_EX_TOPMOST;
            SDL_SetWindowAlwaysOnTop(hwnd->sdl, SDL_FALSE);
        } else if (insertafter == HWND_TOP && !(flags & SWP_NOACTIVATE)) {
            SDL_RaiseWindow(hwnd->sdl);
        }
    }
    if (flags & SWP_FRAMECHANGED) applystyle(hwnd);
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        RECT current;
        GetWindowRect(hwnd, &current);
        // GetWindowRect returns the parked placeholder for a minimised window, so the restore
        // rectangle is the starting point instead.
        if (hwnd->minimized) current = hwnd->normal;
        RECT r = current;
        // Moving keeps the size: {100, 100, 500, 400} moved to 50, 60 becomes {50, 60, 450, 360}.
        if (!(flags & SWP_NOMOVE)) {
            r.right = x + (current.right - current.left);
            r.bottom = y + (current.bottom - current.top);
            r.left = x;
            r.top = y;
        }
        // Comes after the move because the new right and bottom edges are measured from the final
        // left and top.
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + cx;
            r.bottom = r.top + cy;
        }
        if (hwnd->minimized) {
            // A minimised window only has its restore rectangle changed; no WM_MOVE or WM_SIZE is
            // sent.
            hwnd->normal = r;
        } else {
            placewindow(hwnd, &r, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
        }
    }
    // If both flags are given, the window ends up hidden.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // The null insertafter has the same value as HWND_TOP, so these flags are needed to keep a
    // plain move from raising the window. The repaint argument is not used.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    if (!win32iswindow(hwnd) || !placement) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    // Tells the caller that restoring from the minimised state leads back to maximised, not to
    // rcNormalPosition.
    placement->flags = (hwnd->minimized && hwnd->restoretomax) ? WPF_RESTORETOMAXIMIZED : 0;
    // Minimised is tested first because a window minimised from the maximised state has both flags
    // set.
    placement->showCmd = hwnd->minimized   ? SW_SHOWMINIMIZED
                         : hwnd->maximized ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = hwnd->normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (!win32iswindow(hwnd) || !placement) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT normal = placement->rcNormalPosition;
    // A minimised or maximised window only gets a new rectangle to restore to. A normal one is
    // moved at once, before showCmd is applied.
    if (hwnd->minimized || hwnd->maximized)
        hwnd->normal = normal;
    else
        placewindow(hwnd, &normal, true, true);
    switch (placement->showCmd) {
        case SW_HIDE: ShowWindow(hwnd, SW_HIDE); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: ShowWindow(hwnd, SW_SHOWMINIMIZED); break;
        case SW_SHOWMAXIMIZED: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            // Restoring is asked for only when there is a state to undo; a window that is merely
            // hidden is just shown.
            if (hwnd->minimized || hwnd->maximized)
                ShowWindow(hwnd, SW_SHOWNORMAL);
            else if (!hwnd->visible)
                ShowWindow(hwnd, SW_SHOW);
            break;
        default:
            if (!hwnd->visible) ShowWindow(hwnd, SW_SHOW);
            break;
    }
    // Set last, because minimising through ShowWindow above overwrites restoretomax with the
    // window's own state.
    hwnd->restoretomax = hwnd->minimized && (placement->flags & WPF_RESTORETOMAXIMIZED);
    return TRUE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    if (!win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWL_STYLE: {
            // The stored style lacks the three state bits, so they are added from the flags and
            // always match the window's present state.
            DWORD s = hwnd->style;
            if (hwnd->visible) s |= WS_VISIBLE;
            if (hwnd->minimized) s |= WS_MINIMIZE;
            if (hwnd->maximized) s |= WS_MAXIMIZE;
            return static_cast<LONG_PTR>(s);
        }
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(hwnd->exstyle);
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(hwnd->proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(hwnd->instance);
        case GWLP_USERDATA: return hwnd->userdata;
        case GWLP_ID: return hwnd->id;
        // The parent given at creation is not stored, so none is reported.
        case GWLP_HWNDPARENT: return 0;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    if (!win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Read before the change so that the previous value can be returned. For GWL_STYLE it includes
    // the state bits.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
        case GWL_STYLE: {
            DWORD s = static_cast<DWORD>(value);
            // The state bits are not stored. WS_VISIBLE is acted on below through ShowWindow; the
            // minimise and maximise bits have no effect here.
            hwnd->style = s & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
            applystyle(hwnd);
            if ((s & WS_VISIBLE) && !hwnd->visible)
                ShowWindow(hwnd, SW_SHOWNA);
            else if (!(s & WS_VISIBLE) && hwnd->visible)
                ShowWindow(hwnd, SW_HIDE);
            break;
        }
        case GWL_EXSTYLE:
            hwnd->exstyle = static_cast<DWORD>(value);
            SDL_SetWindowAlwaysOnTop(hwnd->sdl, (hwnd->exstyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
            break;
        // Takes effect with the next SendMessageW. The returned old procedure can be called
        // through CallWindowProcW, which is how subclassing chains the two.
        case GWLP_WNDPROC: hwnd->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_HINSTANCE: hwnd->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWLP_USERDATA: hwnd->userdata = value; break;
        case GWLP_ID: hwnd->id = value; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    // Style bits pass through DWORD so that they are not sign-extended: WS_POPUP, 0x80000000,
    // stays that value in a 64-bit LONG_PTR instead of becoming 0xFFFFFFFF80000000. Other values
    // keep their sign.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE)
                     ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                     : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
    if (!win32iswindow(hwnd) || !hwnd->wndclass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const WNDCLASSW& wc = hwnd->wndclass->wc;
    switch (index) {
        case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.hCursor);
        case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.hIcon);
        case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
        case GCL_STYLE: return wc.style;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Changes the class record, so it affects every window of the class, including those created
// later. The window procedure can be read but not replaced here, and an index that is not handled
// returns 0.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    ULONG_PTR old = GetClassLongPtrW(hwnd, index);
    if (!win32iswindow(hwnd) || !hwnd->wndclass) return 0;
    WNDCLASSW& wc = hwnd->wndclass->wc;
    switch (index) {
        case GCLP_HCURSOR: wc.hCursor = reinterpret_cast<HCURSOR>(value); break;
        case GCLP_HICON: wc.hIcon = reinterpret_cast<HICON>(value); break;
        case GCLP_HBRBACKGROUND: wc.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
        case GCL_STYLE: wc.style = static_cast<UINT>(value); break;
        default: return 0;
    }
    return old;
}

DWORD GetClassLongW(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrW(hwnd, index)); }

// Turns a client rectangle into the window rectangle that holds it, with the same frame sizes as
// placewindow. For a sizing border and caption without a menu, {0, 0, 800, 600} becomes {-4, -23,
// 804, 604}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exstyle) {
    if (!rect) return FALSE;
    Win32Frame f = win32frame(style, exstyle, menu != FALSE);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Invalidation covers the whole window; the rectangle and the erase flag are ignored. A null hwnd
// marks every live window.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    if (!hwnd) {
        for (HWND h : glive) h->invalid = true;
        return TRUE;
    }
    if (!win32iswindow(hwnd)) return FALSE;
    hwnd->invalid = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    if (!win32iswindow(hwnd)) return FALSE;
    hwnd->invalid = false;
    return TRUE;
}

// Clears the invalid flag, which stops WM_PAINT from being due, and reports the full client area
// as the part to paint.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!win32iswindow(hwnd) || !paint) return nullptr;
    std::memset(paint, 0, sizeof(PAINTSTRUCT));
    hwnd->invalid = false;
    paint->rcPaint = {0, 0, hwnd->clientw, hwnd->clienth};
    paint->hdc = GetDC(hwnd);
    return paint->hdc;
}

// Only gives back the device context; BeginPaint has already validated the window.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint) ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

// Windows here never carry a menu bar; the handles are kept so that the framework's
// save-and-restore of a menu round-trips.
HMENU GetMenu(HWND hwnd) { return win32iswindow(hwnd) ? hwnd->menu : nullptr; }

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!win32iswindow(hwnd)) return FALSE;
    hwnd->menu = menu;
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    if (!menu) return FALSE;
    // Detaches the handle from every live window so that GetMenu does not go on returning it.
    for (HWND h : glive)
        if (h->menu == menu) h->menu = nullptr;
    return TRUE;
}

HWND GetFocus() { return win32iswindow(gfocus) ? gfocus : nullptr; }

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    // Null is allowed and takes the focus away from all windows. A dead handle changes nothing.
    if (hwnd && !win32iswindow(hwnd)) return nullptr;
    if (old == hwnd) return old;
    // Set before the messages, so that a handler calling GetFocus sees the new state. The old
    // window is told first, then the new one.
    gfocus = hwnd;
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) {
        gactive = hwnd;
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetActiveWindow() { return win32iswindow(gactive) ? gactive : nullptr; }

// Records the window and raises it through SDL without sending a message. Null or a dead handle
// leaves the active window as it is; the previous one is returned in either case.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    if (win32iswindow(hwnd)) {
        gactive = hwnd;
        SDL_RaiseWindow(hwnd->sdl);
    }
    return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
    if (!win32iswindow(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    return TRUE;
}

HWND GetDesktopWindow() { return nullptr; }

// --------------------------------------------------------------------------- messages

namespace {

// Moves all waiting SDL events into ginput as Win32 messages. It runs at the start of every
// nextmessage call, so input is translated only while the program asks for messages.
void pumpsdl() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // One event may give several messages or none; their order is kept.
        for (const MSG& m : win32translateevent(e)) ginput.push_back(m);
    }
    // A window X destroyed is closed as if its user had closed it.
    for (HWND h : glive) {
        // The lostclosed flag makes this happen once per window. Without it every pump would queue
        // another WM_CLOSE until the window was destroyed.
        if (!h->lostclosed && !h->destroying && win32x11gone(h)) {
            h->lostclosed = true;
            ginput.push_back(MSG{h, WM_CLOSE, 0, 0, GetTickCount(), win32cursorpos()});
        }
    }
}

// Takes the oldest message that passes the filter and leaves the skipped ones in their order. When
// remove is false the message is copied and stays queued.
bool takefrom(std::deque<MSG>& q, LPMSG msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (matches(*it, hwnd, lo, hi)) {
            *msg = *it;
            if (remove) q.erase(it);
            return true;
        }
    }
    return false;
}

// Decides the order in which messages come out: posted, then quit, then input, then paint. Paint
// is made on demand and is never queued, so it waits until nothing else matches.
bool nextmessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
    pumpsdl();
    if (takefrom(gposted, msg, hwnd, lo, hi, remove)) return true;
    // The quit message is returned whatever window or range the caller asked for.
    if (gquit) {
        *msg = MSG{nullptr, WM_QUIT,        static_cast<WPARAM>(static_cast<intptr_t>(gquitcode)),
                   0,       GetTickCount(), win32cursorpos()};
        // A peek without removal leaves the quit pending for the next call.
        if (remove) gquit = false;
        return true;
    }
    if (takefrom(ginput, msg, hwnd, lo, hi, remove)) {
        // As Windows does when it hands out a mouse message: the window may set the cursor
        // (its default handling puts the class cursor back).
        bool mouse =
            msg->message >= WM_MOUSEMOVE && msg->message <= WM_XBUTTONDBLCLK && msg->message != WM_MOUSEWHEEL;
        // Sent only when the message is really taken, so repeated peeks do not reset the cursor,
        // and not while a window has captured the mouse.
        if (remove && mouse && win32iswindow(msg->hwnd) && !win32capturewindow())
            SendMessageW(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                         MAKELPARAM(HTCLIENT, msg->message));
        return true;
    }
    // Tests an imitation WM_PAINT against the range first; the window filter is applied to each
    // window below.
    if (matches(MSG{nullptr, WM_PAINT, 0, 0, 0, {}}, nullptr, lo, hi)) {
        for (HWND h : glive) {
            if (h->invalid && h->visible && (!hwnd || hwnd == h)) {
                // WM_PAINT stays due until the window is validated.
                *msg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), win32cursorpos()};
                return true;
            }
        }
    }
    return false;
}

}  // namespace

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filtermin, UINT filtermax, UINT removeflags) {
    if (!msg) return FALSE;
    // Never waits: if nothing matches, the result is FALSE at once.
    if (nextmessage(msg, hwnd, filtermin, filtermax, (removeflags & PM_REMOVE) != 0)) {
        glastmessagetime = msg->time;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filtermin, UINT filtermax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // BOOL has three outcomes here: -1 for a null msg, FALSE for WM_QUIT and TRUE for anything
        // else. A loop that tests only for non-zero would carry on after -1.
        return -1;
    }
    for (;;) {
        if (nextmessage(msg, hwnd, filtermin, filtermax, true)) {
            glastmessagetime = msg->time;
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // May return with nothing to deliver, or with messages the filter rejects, so the loop
        // simply tries again.
        WaitMessage();
    }
}

BOOL WaitMessage() {
    if (!gposted.empty() || !ginput.empty() || gquit) return TRUE;
    // The null event leaves whatever arrives in SDL's queue for pumpsdl. The wait is capped at 10
    // ms, so work that no SDL event announces is still noticed soon; without SDL events a 1 ms
    // sleep keeps the loop from spinning.
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_WaitEventTimeout(nullptr, 10);
    else
        SDL_Delay(1);
    return TRUE;
}

DWORD GetMessageTime() { return glastmessagetime; }

BOOL TranslateMessage(const MSG* msg) {
    // Printable characters come from SDL's text input; the control characters Windows
    // also sends as WM_CHAR are made here.
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    WPARAM ch = 0;
    switch (msg->wParam) {
        case VK_BACK: ch = 8; break;
        case VK_TAB: ch = 9; break;
        case VK_RETURN: ch = 13; break;
        case VK_ESCAPE: ch = 27; break;
        default:
            // Ctrl with a letter gives the control codes 1 to 26: for Ctrl+C, 'C' - 'A' + 1 = 3.
            // With Alt also held no code is made.
            if (msg->wParam >= 'A' && msg->wParam <= 'Z' && (GetKeyState(VK_CONTROL) & 0x8000) &&
                !(GetKeyState(VK_MENU) & 0x8000))
                ch = msg->wParam - 'A' + 1;
            break;
    }
    // Posted, so the character comes out before any input still waiting in ginput and stays next
    // to its key press.
    if (ch) PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
    // TRUE means that the message was a key press, even if no character was made.
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    // Messages posted with a null hwnd have no procedure to go to, so the message loop must handle
    // them itself.
    if (!msg || !msg->hwnd) return 0;
    LRESULT r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A procedure that handles WM_PAINT without validating would otherwise get it again endlessly.
    // The window is checked first because the handler may have destroyed it.
    if (msg->message == WM_PAINT && win32iswindow(msg->hwnd)) msg->hwnd->invalid = false;
    return r;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Calls the procedure at once on the caller's stack, without the queue, so handlers can be
// re-entered. A dead handle gives 0, the same as many ordinary results; only the last error tells
// them apart.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!win32iswindow(hwnd) || !hwnd->proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return hwnd->proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null is accepted and makes a message without a window, which only calls with a null window
    // filter will receive.
    if (hwnd && !win32iswindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    gposted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), win32cursorpos()});
    return TRUE;
}

void PostQuitMessage(int exitcode) {
    // A second call before the quit is delivered replaces the exit code and does not produce a
    // second WM_QUIT.
    gquit = true;
    gquitcode = exitcode;
}

// Supplies the results that the rest of the layer counts on: TRUE for WM_NCCREATE so that creation
// goes on, destruction on WM_CLOSE, and validation on WM_PAINT.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETCURSOR:
            // The low word is the hit-test result; nextmessage sends HTCLIENT. The cursor is read
            // from the class each time, so a change made by SetClassLongPtrW is picked up.
            if (win32iswindow(hwnd) && hwnd->wndclass && LOWORD(lParam) == HTCLIENT) {
                SetCursor(hwnd->wndclass->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the window, as the system menu would.
            if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // Windows keeps the low four bits of the command for its own use, so they are masked
            // off before comparing.
            switch (wParam & 0xFFF0) {
                // Goes through WM_CLOSE rather than destroying directly, so the procedure can
                // still refuse or ask the user.
                case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
        case WM_GETTEXT:
            return GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        case WM_SETTEXT: return SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(lParam));
        default: return 0;
    }
}

// --------------------------------------------------------------------------- accelerators

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

namespace {
// Owns the tables. A handle is looked up here before use, so one that was destroyed is rejected
// without being read.
std::vector<std::unique_ptr<HACCEL__>> gaccels;
}

HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR) {
    // The executable carries no resources.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t = std::make_unique<HACCEL__>();
    // Copies the entries, so the caller's array may go away after the call.
    t->entries.assign(entries, entries + count);
    gaccels.push_back(std::move(t));
    return gaccels.back().get();
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto it =
        std::find_if(gaccels.begin(), gaccels.end(), [table](const auto& p) { return p.get() == table; });
    if (it == gaccels.end()) return FALSE;
    gaccels.erase(it);
    return TRUE;
}

// Returns 1 when the message was turned into a command, and the caller should then neither
// translate nor dispatch it. A null message, a dead window or an unknown table gives 0.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!msg || !win32iswindow(hwnd)) return 0;
    auto it =
        std::find_if(gaccels.begin(), gaccels.end(), [table](const auto& p) { return p.get() == table; });
    if (it == gaccels.end()) return 0;
    bool keydown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keydown && !chr) return 0;
    // Shift and Ctrl come from the key state, while Alt is bit 29 of the message's own lParam.
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000,
         alt = (msg->lParam & (1 << 29)) != 0;
    for (const ACCEL& a : (*it)->entries) {
        bool virt = a.fVirt & FVIRTKEY;
        // Virtual-key entries match only key presses and the others only character messages, so a
        // key code is never compared with a character.
        if (virt != keydown || a.key != msg->wParam) continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire for Ctrl+Shift+S.
        // Character entries skip this test, since Shift is already part of the character, but Alt
        // is checked for both kinds.
        if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl)) continue;
        if (((a.fVirt & FALT) != 0) != alt) continue;
        // The 1 in the high word marks the command as coming from an accelerator. Returning
        // straight afterwards means the table is not read again, even if the handler destroyed it.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
