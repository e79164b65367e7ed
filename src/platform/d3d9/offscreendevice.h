// A windowed device on a hidden pop-up window, drawn into without being shown, and the
// read-back of what it drew: the benchmark and the drawing tests use it.
#pragma once

#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows.h"

struct OffscreenDevice {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// A w x h back buffer (X8R8G8B8, D24S8 depth, no vertical sync). False when the window or
// the device cannot be made; what was made is then in `out`, for releaseoffscreendevice.
bool makeoffscreendevice(int width, int height, OffscreenDevice& out);
// Releases the device, Direct3D and the window; returns the device's last reference count
// (0 when nothing else held it).
ULONG releaseoffscreendevice(OffscreenDevice& d);
// The current render target as packed ARGB, rows top first; empty when it cannot be read.
std::vector<D3DCOLOR> readrendertarget(IDirect3DDevice9* device, UINT* width = nullptr,
                                       UINT* height = nullptr);
