// A real device on a hidden window of W x H pixels (64 x 48 unless a test asks for another
// size) for the drawing tests, made through the program's own Win32 and Direct3D calls, with
// read-back of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreendevice.h"
#include "platform/win32/windows.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

template <int Width, int Height>
class RenderDeviceTestOf : public ::testing::Test {
  protected:
    static constexpr int W = Width, H = Height;
    OffscreenDevice made;
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;

    void SetUp() override {
        const bool ok = makeoffscreendevice(W, H, made);
        window = made.window;
        d3d = made.d3d;
        dev = made.device;
        ASSERT_TRUE(ok);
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
        made.device = dev;  // as the test left it
        EXPECT_EQ(releaseoffscreendevice(made), 0u);
        window = nullptr;
        d3d = nullptr;
        dev = nullptr;
    }

    // The back buffer as packed RGB, row 0 at the top.
    std::vector<D3DCOLOR> readback() {
        std::vector<D3DCOLOR> out = readrendertarget(dev);
        for (D3DCOLOR& c : out) c &= 0x00FFFFFF;
        return out;
    }
};

using RenderDeviceTest = RenderDeviceTestOf<64, 48>;
