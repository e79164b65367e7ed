// Internal to src/platform/: how a window handle reaches its SDL window. The Win32 stand-in
// owns HWND__ and may add fields; the Direct3D stand-in reads only `sdl`. Every window is
// created with SDL_WINDOW_OPENGL so that a device can be made on it.
#pragma once

#include <SDL.h>

#include "platform/wintypes.h"

struct HWND__ {
    SDL_Window* sdl = nullptr;
};

inline SDL_Window* platformsdlwindow(HWND hwnd)
{
    return hwnd ? hwnd->sdl : nullptr;
}
