// A real device for the interface's drawing tests, with the build's pack, its standard
// textures and a 4:3 interface of the device's size. DROVANEL_UI_FRAMES names a folder to keep
// each frame a test reads back as a bitmap, to look at.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "render/font.h"
#include "render/render_device.h"
#include "ui_fixture.h"

class UiDeviceTest : public RenderDeviceTest {
  protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        pack = new ScopedPack;
        table = new Texturehandler;
        table->loadtextures();
        gDisplayWidth = W;
        gDisplayHeight = H;
        grdisable(GR_CULLFACE);
        grdisable(GR_DEPTHTEST);
        grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    }
    void TearDown() override {
        delete table;
        delete pack;
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        RenderDeviceTest::TearDown();
    }
    // The back buffer, kept as name.bmp when frames are wanted.
    std::vector<D3DCOLOR> frame(const std::string& name) {
        std::vector<D3DCOLOR> px = readback();
        if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
            writebmp((std::string(folder) + "/" + name + ".bmp").c_str(), px.data(), W * 4, W, H, false);
        return px;
    }
    static int brightness(D3DCOLOR c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }
    // Mean brightness of the pixel rectangle [x0, x1) x [y0, y1), rows from the top.
    static double mean(const std::vector<D3DCOLOR>& px, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += brightness(px[size_t(y) * W + size_t(x)]);
        return sum / double((x1 - x0) * (y1 - y0));
    }
    ScopedPack* pack = nullptr;
    Texturehandler* table = nullptr;
};

// A 640 x 480 render target in place of the back buffer, drawn without a depth buffer, with
// the font loaded.
class UiTargetTest : public UiDeviceTest {
  protected:
    static constexpr int TW = 640, TH = 480;
    void SetUp() override {
        UiDeviceTest::SetUp();
        ASSERT_EQ(dev->GetRenderTarget(0, &backbuffer), D3D_OK);
        ASSERT_EQ(
            dev->CreateRenderTarget(TW, TH, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
            D3D_OK);
        dev->SetRenderTarget(0, target);
        // The device's depth buffer is smaller than the target: draw without one.
        dev->GetDepthStencilSurface(&depth);
        dev->SetDepthStencilSurface(nullptr);
        gScreenWidth = gDisplayWidth = TW;
        gScreenHeight = gDisplayHeight = TH;
        grviewport(0, 0, TW, TH);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grloadidentity();
        grtranslate(0.0f, 0.0f, -1.0f);
        font = new Font;
        font->load("Fonts/Normal.Fnt");
        Font::setfont(table->gettextureid(TEX_FONT));
    }
    void TearDown() override {
        Font::setfont(-1);
        delete font;
        dev->SetRenderTarget(0, backbuffer);
        dev->SetDepthStencilSurface(depth);
        if (depth) depth->Release();
        if (target) target->Release();
        if (backbuffer) backbuffer->Release();
        UiDeviceTest::TearDown();
    }
    // Mean brightness of a rectangle in GUI units (y up).
    double region(const std::vector<D3DCOLOR>& px, float x0, float y0, float x1, float y1) {
        auto col = [](float x) { return int((x / (float(TW) / TH) + 1.0f) * 0.5f * TW); };
        auto row = [](float y) { return int((1.0f - y) * 0.5f * TH); };
        double sum = 0;
        int n = 0;
        for (int y = row(y1); y < row(y0); ++y)
            for (int x = col(x0); x < col(x1); ++x, ++n) sum += brightness(px[size_t(y) * TW + size_t(x)]);
        return n ? sum / n : 0.0;
    }
    IDirect3DSurface9* backbuffer = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    Font* font = nullptr;
};
