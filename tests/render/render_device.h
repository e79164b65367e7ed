// A real device on a hidden window of W x H pixels (64 x 48 unless a test asks for another
// size) for the drawing tests, made through the program's own Win32 and Direct3D calls, with
// read-back of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

template <int Width, int Height>
class RenderDeviceTestOf : public ::testing::Test {
  protected:
    static constexpr int W = Width, H = Height;
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = L"RenderTest";
            RegisterClassExW(&wc);
            registered = true;
        }
        window = CreateWindowExW(0, L"RenderTest", L"render test", WS_POPUP, 0, 0, W, H, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = W;
        pp.BackBufferHeight = H;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = window;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
            D3D_OK);
        // what the device-created and device-reset callbacks do for the layer
        gDevice = dev;
        gScreenWidth = W;
        gScreenHeight = H;
        gEndHook = nullptr;
        grrendermode(GR_RENDER);
        grinit();
        grviewport(0, 0, W, H);
        grmatrixmode(GR_PROJECTION);
        grloadidentity();
        grfrustum(-double(W) / H, double(W) / H, -1, 1, 0.5, 1050);
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
        grresetuploads();
        dev->BeginScene();
        gInScene = 1;
        grclearcolour(0, 0, 0, 1);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
    }

    void TearDown() override {
        if (gInScene && dev) dev->EndScene();
        gInScene = 0;
        gDevice = nullptr;
        if (dev) {
            EXPECT_EQ(dev->Release(), 0u);
        }
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
    }

    // The back buffer as packed RGB, row 0 at the top.
    std::vector<D3DCOLOR> readback() {
        std::vector<D3DCOLOR> out;
        IDirect3DSurface9* rt = nullptr;
        if (dev->GetRenderTarget(0, &rt) != D3D_OK) return out;
        D3DSURFACE_DESC d;
        rt->GetDesc(&d);
        IDirect3DSurface9* mem = nullptr;
        if (dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &mem, nullptr) ==
                D3D_OK &&
            dev->GetRenderTargetData(rt, mem) == D3D_OK) {
            D3DLOCKED_RECT lr;
            if (mem->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                for (UINT y = 0; y < d.Height; ++y) {
                    const D3DCOLOR* row = reinterpret_cast<const D3DCOLOR*>(
                        static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
                    for (UINT x = 0; x < d.Width; ++x) out.push_back(row[x] & 0x00FFFFFF);
                }
                mem->UnlockRect();
            }
        }
        if (mem) mem->Release();
        rt->Release();
        return out;
    }
};

using RenderDeviceTest = RenderDeviceTestOf<64, 48>;
