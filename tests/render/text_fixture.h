// The pack's own font and texture table on a real offscreen device of W x H pixels, set up
// as the 2D overlay draws: GUI units straight to the screen, blended, no depth.
#pragma once

#include <vector>

#include "foundation/packfile.h"
#include "render/font.h"
#include "render/render_device.h"

template <int Width, int Height>
class TextDrawOf : public RenderDeviceTestOf<Width, Height> {
  protected:
    using Base = RenderDeviceTestOf<Width, Height>;
    PackDirectory* previouspack = nullptr;
    PackDirectory* pack = nullptr;
    Texturehandler* table = nullptr;
    Font* font = nullptr;

    void SetUp() override {
        Base::SetUp();
        previouspack = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        table = new Texturehandler;
        table->loadtextures();
        font = new Font;
        font->load("Fonts/Normal.Fnt");
        Font::setfont(table->gettextureid(TEX_FONT));
        grdisable(GR_CULLFACE);
        grmatrixmode(GR_PROJECTION);
        grloadidentity();
        grmatrixmode(GR_VIEW);
        grloadidentity();
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
        grdisable(GR_DEPTHTEST);
        grenable(GR_BLEND);
        grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
        gCurrentColour = 0xFFFFFFFF;
    }
    void TearDown() override {
        Font::setfont(-1);
        delete font;
        delete table;
        delete pack;
        gPackDirectory = previouspack;
        Base::TearDown();
    }
    D3DCOLOR at(const std::vector<D3DCOLOR>& px, int x, int y) {
        return px.at(size_t(y) * Base::W + size_t(x));
    }
};
