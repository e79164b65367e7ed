/*
 * Sets up a windowed Direct3D 9 device on a pop-up window that stays unshown, and copies a render
 * target into ordinary memory. OffscreenDevice carries the window, Direct3D object and device from
 * creation to release, and needs releasing after a failed creation too. The read-back needs only
 * the device pointer and frees its own surfaces.
 */
#include "platform/d3d9/offscreendevice.h"

bool makeoffscreendevice(int width, int height, OffscreenDevice& out) {
    // The window class is registered once per process, as Windows refuses a second registration of
    // the same name.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"DrovanelOffscreen";
        RegisterClassExW(&wc);
        registered = true;
    }
    out.window = CreateWindowExW(0, L"DrovanelOffscreen", L"Drovanel", WS_POPUP, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!out.window) return false;
    out.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!out.d3d) return false;
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = UINT(width);
    pp.BackBufferHeight = UINT(height);
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = out.window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return out.d3d->CreateDevice(0, D3DDEVTYPE_HAL, out.window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                 &out.device) == D3D_OK;
}

ULONG releaseoffscreendevice(OffscreenDevice& d) {
    ULONG left = 0;
    // The device goes before the objects it was made from.
    if (d.device) left = d.device->Release();
    if (d.d3d) d.d3d->Release();
    if (d.window) DestroyWindow(d.window);
    d = OffscreenDevice();
    return left;
}

std::vector<D3DCOLOR> readrendertarget(IDirect3DDevice9* device, UINT* width, UINT* height) {
    std::vector<D3DCOLOR> out;
    IDirect3DSurface9* rt = nullptr;
    if (!device || device->GetRenderTarget(0, &rt) != D3D_OK) return out;
    D3DSURFACE_DESC d;
    rt->GetDesc(&d);
    IDirect3DSurface9* mem = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format, hence the
    // values from the description.
    if (device->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &mem, nullptr) ==
            D3D_OK &&
        device->GetRenderTargetData(rt, mem) == D3D_OK) {
        D3DLOCKED_RECT lr;
        if (mem->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            out.reserve(size_t(d.Width) * d.Height);
            for (UINT y = 0; y < d.Height; ++y) {
                // The pitch may exceed the width in bytes, so each row is located through it and
                // only d.Width pixels are taken.
                const D3DCOLOR* row =
                    reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
                out.insert(out.end(), row, row + d.Width);
            }
            mem->UnlockRect();
            if (width) *width = d.Width;
            if (height) *height = d.Height;
        }
    }
    if (mem) mem->Release();
    rt->Release();
    return out;
}
