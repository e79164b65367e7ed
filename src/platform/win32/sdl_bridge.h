// Internal to src/platform/: how a window handle reaches its SDL window. Our Win32 layer
// owns HWND__ and may add fields; our Direct3D layer reads only `sdl`. Every window is
// created with SDL_WINDOW_OPENGL so that a device can be made on it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/win32/wintypes.h"

struct Win32WindowClass;
using Win32WndProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct HWND__ {
    SDL_Window* sdl = nullptr;

    // Win32 layer state (win32_window.cpp).
    uint32_t magic = 0x57494E44u;
    Win32WindowClass* wndclass = nullptr;
    Win32WndProc proc = nullptr;
    DWORD style = 0;
    DWORD exstyle = 0;
    std::wstring title;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userdata = 0;
    LONG_PTR id = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool invalid = false;  // a WM_PAINT is due
    bool destroying = false;
    bool restoretomax = false;  // minimised from maximised
    // The X window under the SDL window (0 on other drivers), and whether its destruction by
    // X has been passed on as a WM_CLOSE (win32_x11.cpp).
    unsigned long xwindow = 0;
    bool lostclosed = false;
    // Client area: its screen position and size in pixels, as the window procedure last
    // learnt it (from our own calls or from SDL's window events).
    int clientx = 0, clienty = 0, clientw = 0, clienth = 0;
    // Window rectangle of the restored (normal) state, frame included.
    RECT normal = {0, 0, 0, 0};
};

inline SDL_Window* platformsdlwindow(HWND hwnd) { return hwnd ? hwnd->sdl : nullptr; }

// The window of an SDL window id, or null (win32_window.cpp).
HWND platformwindowfromsdl(uint32_t windowid);

// Display modes of an SDL display as our layers report them: SDL's list, or a fixed
// list of common modes (at the display's refresh rate) when the video driver reports none,
// as the offscreen driver does. Modes are widest first, as SDL orders them.
struct PlatformDisplayMode {
    int width, height, refresh;
};
int platformdisplaymodecount(int display);
bool platformdisplaymode(int display, int index, PlatformDisplayMode* mode);
bool platformdesktopmode(int display, PlatformDisplayMode* mode);

// Moves the pointer to a point of the screen (virtual desktop coordinates) unless it is
// there already; the motion SDL reports for the move does not come back as a WM_MOUSEMOVE
// (win32_input.cpp).
void platformwarpcursor(SDL_Window* window, int screenx, int screeny);

// Makes a window SDL has just made full screen cover its display, where no window manager
// does it (win32_x11.cpp; nothing on other video drivers).
void platformcoverdisplay(SDL_Window* window);

// Brackets the work of a present that touches the window itself (the copy into it and the
// swap). On X the server is held for that time, so that no other client can destroy the
// window while the GL driver reads its size and copies into it; false, with nothing held,
// when X no longer has the window: the frame is then not shown. platformendpresent lets go.
bool platformbeginpresent(SDL_Window* window);
void platformendpresent(SDL_Window* window);

// Brings up SDL's video (and events) once; false when no video driver works.
bool platformvideoinit();
// With SDL's video up: true, after saying so once on standard error, when SDL fell back to a
// driver without a display (offscreen, dummy) that nobody asked for through SDL_VIDEODRIVER.
// A game that shows nothing is no game: the callers then fail as if there were no video.
bool platformvideorefused();
