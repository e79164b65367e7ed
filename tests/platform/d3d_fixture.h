// Shared set-up of the drawing tests: an offscreen SDL window with a device on it and
// read-back of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/sdl_bridge.h"

// Gives the drawing tests a hidden OpenGL window, a Direct3D 9 device on it, helpers that draw
// simple shapes, and a way to get the pixels back. The window is a member of the fixture, so it
// exists before SetUp creates the device and is destroyed after TearDown has released it. A test
// draws through the device, and readback then copies the target through system memory into a
// vector to inspect. What a test creates it also has to release, because TearDown expects the
// device's reference count to reach zero.
struct D3DWindow {
    HWND__ hwnd;
    D3DWindow(int w, int h) {
        // The hint has to come before SDL_InitSubSystem, which picks the video driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // Context attributes apply to windows created afterwards, so they precede
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        hwnd.sdl = SDL_CreateWindow("d3d test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    ~D3DWindow() {
        if (hwnd.sdl) SDL_DestroyWindow(hwnd.sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

class D3DTest : public ::testing::Test {
  protected:
    static constexpr UINT W = 64, H = 64;
    D3DWindow window{static_cast<int>(W), static_cast<int>(H)};
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    D3DPRESENT_PARAMETERS pp{};

    void SetUp() override {
        // A fatal failure in SetUp skips the test body but still runs TearDown, which is why
        // TearDown checks both pointers.
        ASSERT_NE(window.hwnd.sdl, nullptr) << SDL_GetError();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        pp.BackBufferWidth = W;
        pp.BackBufferHeight = H;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = &window.hwnd;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window.hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                    &dev),
                  D3D_OK);
    }

    void TearDown() override {
        if (dev) {
            EXPECT_EQ(dev->Release(), 0u);
        }
        if (d3d) d3d->Release();
    }

    // The back buffer (or the current target) read back as packed ARGB, row 0 at the top.
    std::vector<D3DCOLOR> readback(IDirect3DSurface9* target = nullptr) {
        // GetRenderTarget hands out a reference of its own; the AddRef on the other path matches
        // it, so the one Release at the end fits both.
        IDirect3DSurface9* rt = target;
        if (!rt) {
            dev->GetRenderTarget(0, &rt);
        } else {
            rt->AddRef();
        }
        D3DSURFACE_DESC d;
        rt->GetDesc(&d);
        IDirect3DSurface9* mem = nullptr;
        std::vector<D3DCOLOR> out;
        // GetRenderTargetData needs a system-memory surface of the same size and format. If a step
        // fails, out stays empty.
        if (dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &mem, nullptr) ==
                D3D_OK &&
            dev->GetRenderTargetData(rt, mem) == D3D_OK) {
            D3DLOCKED_RECT lr;
            if (mem->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                for (UINT y = 0; y < d.Height; ++y) {
                    // Pitch counts bytes and may exceed Width * 4, so the row offset is added to a
                    // byte pointer.
                    const D3DCOLOR* row = reinterpret_cast<const D3DCOLOR*>(
                        static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
                    out.insert(out.end(), row, row + d.Width);
                }
                mem->UnlockRect();
            }
        }
        if (mem) mem->Release();
        rt->Release();
        return out;
    }

    // Reads the whole target back for one pixel and indexes it with W, so the current target must
    // be W wide: pixel(5, 5) is element 5 * 64 + 5 = 325.
    D3DCOLOR pixel(int x, int y) {
        auto px = readback();
        // The mask clears alpha, so the failure value, whose top byte is set, cannot equal a real
        // pixel.
        return px.empty() ? 0xDEADBEEF : px[static_cast<size_t>(y) * W + static_cast<size_t>(x)] & 0x00FFFFFF;
    }
};

// Unlit drawing inside a scene begun on a target cleared to kBack.
class D3DSceneTest : public D3DTest {
  protected:
    static constexpr D3DCOLOR kBack = 0xFF000040;

    void SetUp() override {
        D3DTest::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so dev is checked again
        // before it is used.
        ASSERT_NE(dev, nullptr);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
        dev->BeginScene();
    }
    void TearDown() override {
        if (dev) dev->EndScene();
        D3DTest::TearDown();
    }
};

// Vertex layouts used by the tests.
struct TLVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    // The members stand in the order Direct3D fixes for these FVF flags, and sizeof(TLVertex), 28
    // bytes, is the stride of the draw calls.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTLFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ImmVertex {  // the 36-byte immediate vertex: D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kImmFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ColourVertex {  // D3DFVF_XYZ | D3DFVF_DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A screen-space rectangle in pixel edges (Direct3D 9 addresses pixel centres, so the
// rectangle of pixels x0..x1-1 runs from x0 - 0.5 to x1 - 0.5).
inline void drawrect(IDirect3DDevice9* dev, float x0, float y0, float x1, float y1, D3DCOLOR colour,
                     float z = 0.5f, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    // Strip order: top left, top right, bottom left, bottom right. With x0 = 30 and x1 = 34 the
    // edges lie at 29.5 and 33.5, which covers the centres 30 to 33.
    TLVertex v[4] = {
        {x0 - 0.5f, y0 - 0.5f, z, 1, colour, u0, v0},
        {x1 - 0.5f, y0 - 0.5f, z, 1, colour, u1, v0},
        {x0 - 0.5f, y1 - 0.5f, z, 1, colour, u0, v1},
        {x1 - 0.5f, y1 - 0.5f, z, 1, colour, u1, v1},
    };
    dev->SetFVF(kTLFVF);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
}

// A quad in clip coordinates with identity transforms: x, y in -1..1 (y up), depth z.
inline void drawclipquad(IDirect3DDevice9* dev, float x0, float y0, float x1, float y1, float z,
                         D3DCOLOR colour) {
    // y points up here, so y1 is the top edge and comes first; the strip then winds clockwise on
    // screen, as in drawrect.
    ColourVertex v[4] = {{x0, y1, z, colour}, {x1, y1, z, colour}, {x0, y0, z, colour}, {x1, y0, z, colour}};
    dev->SetFVF(kColourFVF);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex));
}

// The largest difference over the three colour channels; alpha is ignored. 0x008000 against
// 0x007F02 gives 2, from blue. The casts to int keep the subtraction from wrapping as unsigned.
inline int channeldiff(D3DCOLOR a, D3DCOLOR b) {
    int m = 0;
    for (int s = 0; s < 24; s += 8)
        m = std::max(m, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return m;
}

// A texture of packed ARGB texels, row 0 first.
inline IDirect3DTexture9* maketexture(IDirect3DDevice9* dev, UINT w, UINT h,
                                      const std::vector<D3DCOLOR>& texels) {
    IDirect3DTexture9* t = nullptr;
    if (dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr) != D3D_OK)
        return nullptr;
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    // Copied row by row because Pitch may be larger than w * 4; texels must hold at least w * h
    // entries.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &texels[y * w], w * 4);
    t->UnlockRect(0);
    // The caller owns the reference and releases it before TearDown.
    return t;
}
