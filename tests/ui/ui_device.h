// A real device for the interface's drawing tests, with the build's pack, its standard
// textures and a 4:3 interface of the device's size. DROVANEL_UI_FRAMES names a folder to keep
// each frame a test reads back as a bitmap, to look at.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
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
