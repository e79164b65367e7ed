// Markup text drawn with the pack's own font on an offscreen device, pixels read back.
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "render/font.h"
#include "render/render_device.h"

namespace {

class TextDraw : public RenderDeviceTest {
  protected:
    PackDirectory* previouspack = nullptr;
    PackDirectory* pack = nullptr;
    Texturehandler* table = nullptr;
    Font* font = nullptr;

    void SetUp() override {
        RenderDeviceTest::SetUp();
        previouspack = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        table = new Texturehandler;
        table->loadtextures();
        font = new Font;
        font->load("Fonts/Normal.Fnt");
        Font::setfont(table->gettextureid(TEX_FONT));
        // the 2D overlay: GUI units straight to the screen, blended, no depth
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
        RenderDeviceTest::TearDown();
    }
    D3DCOLOR at(const std::vector<D3DCOLOR>& px, int x, int y) { return px.at(size_t(y) * W + size_t(x)); }
    // Pixels of the columns x0..x1 that are mostly red, and mostly white.
    void count(const std::vector<D3DCOLOR>& px, int x0, int x1, int& red, int& white) {
        red = white = 0;
        for (int y = 0; y < H; ++y)
            for (int x = x0; x < x1; ++x) {
                D3DCOLOR c = at(px, x, y);
                int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r > 160 && g < 60 && b < 60) ++red;
                if (r > 160 && g > 160 && b > 160) ++white;
            }
    }
};

TEST_F(TextDraw, ColourTagsTintTheGlyphsOfOneLine) {
    // "H" in red, then back to white: the first glyph left of column 21, the second right of it
    drawtextleft("<#F00>H<#>H", -0.95, -0.35, 0.8);
    std::vector<D3DCOLOR> px = readback();
    ASSERT_EQ(px.size(), size_t(W * H));
    int red = 0, white = 0;
    count(px, 0, 21, red, white);
    EXPECT_GT(red, 20) << "the first glyph is red";
    EXPECT_EQ(white, 0);
    count(px, 22, W, red, white);
    EXPECT_GT(white, 20) << "the second glyph takes the colour before the tag";
    EXPECT_EQ(red, 0);
    // nothing above the line's top or below its bottom
    for (int x = 0; x < W; ++x) {
        EXPECT_EQ(at(px, x, 0), 0u) << x;
        EXPECT_EQ(at(px, x, H - 1), 0u) << x;
    }
}

TEST_F(TextDraw, MeasuringDrawsNothing) {
    float bounds[4] = {0, 0, 0, 0};
    gTextBounds = bounds;
    drawtextleft("HHH", -0.9, -0.3, 0.5);
    gTextBounds = nullptr;
    for (D3DCOLOR c : readback()) ASSERT_EQ(c, 0u);
    EXPECT_GT(bounds[2], bounds[0]);
}

}  // namespace
