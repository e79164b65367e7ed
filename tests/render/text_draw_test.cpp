// Markup text drawn with the pack's own font on an offscreen device, pixels read back.
#include <string>
#include <vector>

#include "render/text_fixture.h"

namespace {

class TextDraw : public TextDrawOf<64, 48> {
  protected:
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
