// Shared between the win32_*.cpp files only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/win32/sdl_bridge.h"
#include "platform/win32/windows.h"

struct Win32WindowClass {
    std::wstring name;  // as registered
    std::wstring key;   // lower case, for look-up
    ATOM atom = 0;
    WNDCLASSW wc{};
    int windows = 0;
};

// Frame thickness of a window style, added around the client area (classic metrics).
struct Win32Frame {
    int left, top, right, bottom;
};
Win32Frame win32frame(DWORD style, DWORD exstyle, bool menu);
inline Win32Frame win32frame(HWND hwnd) {
    return win32frame(hwnd->style, hwnd->exstyle, hwnd->menu != nullptr);
}
// Keeps the restored window rectangle in step with the client area (not while minimised or maximised).
void win32updatenormal(HWND hwnd);

bool win32iswindow(HWND hwnd);
const std::vector<HWND>& win32livewindows();
HWND win32focuswindow();  // the window keyboard messages go to
void win32setfocuswindow(HWND hwnd);
HWND win32capturewindow();
void win32windowgone(HWND hwnd);  // input side forgets a destroyed window

// Windows X destroys under us (win32_x11.cpp): watched from their creation; once gone, the
// window is closed through WM_CLOSE and X's errors about it are expected.
void win32x11watch(HWND hwnd);
void win32x11beforedestroy(HWND hwnd);  // just before SDL destroys the window
void win32x11unwatch(HWND hwnd);
bool win32x11gone(HWND hwnd);
struct SDL_SysWMmsg;
void win32x11event(const SDL_SysWMmsg* msg);

// Queue of translated input and posted messages.
void win32queueinput(const MSG& msg);
DWORD win32messagetime();

// Current cursor position in screen coordinates.
POINT win32cursorpos();
void win32setcursorpos(POINT p);

// Monitors: SDL display count (at least 1) and their rectangles.
int win32displaycount();
RECT win32displaybounds(int display);
RECT win32displayworkarea(int display);

std::string win32narrow(const std::wstring& wide);
std::wstring win32widen(const std::string& narrow);
std::string win32unixpath(const char* path);  // '\' becomes '/'
