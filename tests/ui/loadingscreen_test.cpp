// The start-up backdrops, the loading panel and the fade, drawn on an offscreen device and
// read back.
#include <string>
#include <vector>

#include "ui/loadingscreen.h"
#include "ui_device.h"

namespace {

class Backdrops : public UiDeviceTest {
  protected:
    void SetUp() override {
        UiDeviceTest::SetUp();
        gTitleTexturesPending = 1;
    }
    // Mean brightness of the columns x0..x1 over the whole height.
    static double columns(const std::vector<D3DCOLOR>& px, int x0, int x1) { return mean(px, x0, 0, x1, H); }
};

TEST_F(Backdrops, LayoutsCoverTheirPartOfTheScreen) {
    // On 64 x 48 (a = 4/3) a GUI unit is 24 pixels: x = -1 is column 8, x = 2/3 column 48.
    struct Case {
        const char* name;
        int layout;
        int darkfrom, darkto;  // columns the picture leaves black; equal when none
        int litfrom, litto;
    } cases[] = {
        {"centred", 0, 0, 7, 9, 55}, {"wide", 5, 0, 0, 0, 64},   {"left", 1, 49, 64, 0, 47},
        {"right", 3, 0, 15, 17, 64}, {"detail", 2, 0, 0, 0, 64},
    };
    for (const Case& c : cases) {
        drawbackdrop("GUI/titleimage2.bmp", c.layout);
        std::vector<D3DCOLOR> px = frame(std::string("backdrop_") + c.name);
        ASSERT_EQ(px.size(), size_t(W * H));
        if (c.darkto > c.darkfrom) {
            EXPECT_EQ(columns(px, c.darkfrom, c.darkto), 0.0) << c.name;
        }
        EXPECT_GT(columns(px, c.litfrom, c.litto), 30.0) << c.name;
    }
    // The centred logo leaves the right band black too.
    drawbackdrop("GUI/brockwane.bmp", 0);
    EXPECT_EQ(columns(frame("backdrop_logo"), 57, 64), 0.0);
}

TEST_F(Backdrops, DimmedLayoutsDrawDarkerThanWhiteOnes) {
    drawbackdrop("GUI/titleimage2.bmp", 1);
    const double white = columns(frame("dim_white"), 17, 47);
    drawbackdrop("GUI/titleimage2.bmp", 3);
    const double dimmed = columns(frame("dim_grey"), 17, 47);  // the same picture columns
    EXPECT_LT(dimmed, white * 0.6);
    EXPECT_GT(dimmed, white * 0.2);
}

TEST_F(Backdrops, FirstBackdropLoadsTheTitleTextures) {
    for (int i = 0; i < 3; ++i) gTextureIds[TEX_STANDARDCOUNT + i] = -1;
    drawbackdrop("GUI/brockwane.bmp", 0);
    EXPECT_EQ(gTitleTexturesPending, 0);
    for (int i = 0; i < 3; ++i) EXPECT_GE(gTextureIds[TEX_STANDARDCOUNT + i], 0) << i;
    gTextureIds[TEX_STANDARDCOUNT] = -1;
    drawbackdrop("GUI/brockwane.bmp", 0);
    EXPECT_EQ(gTextureIds[TEX_STANDARDCOUNT], -1);  // not again
}

TEST_F(Backdrops, LoadingPanelSitsInTheBottomRightCorner) {
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    drawloadingpanel();
    std::vector<D3DCOLOR> px = frame("loadingpanel");
    // x from a - 0.4 (column 54) to a, y from -1 to -0.6 (the bottom ten rows).
    double panel = 0, elsewhere = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int b = brightness(px[size_t(y) * W + size_t(x)]);
            if (x >= 55 && y >= 39) {
                panel += b;
            } else if (x < 53 || y < 37) {
                elsewhere += b;
            }
        }
    EXPECT_GT(panel, 0.0);
    EXPECT_EQ(elsewhere, 0.0);
}

TEST_F(Backdrops, FadeDarkensByWhatIsLeft) {
    struct Case {
        float t;
        double low, high;  // brightness as a share of the unfaded frame
    } cases[] = {{1.0f, 1.0, 1.0}, {2.0f, 1.0, 1.0}, {0.0f, 0.0, 0.0}, {0.5f, 0.4, 0.6}};
    drawbackdrop("GUI/titleimage2.bmp", 5);
    const double full = columns(frame("fade_none"), 0, W);
    ASSERT_GT(full, 0.0);
    for (const Case& c : cases) {
        drawbackdrop("GUI/titleimage2.bmp", 5);
        drawfade(c.t);
        const double share = columns(frame("fade_" + std::to_string(int(c.t * 10))), 0, W) / full;
        EXPECT_GE(share, c.low - 0.01) << c.t;
        EXPECT_LE(share, c.high + 0.01) << c.t;
    }
}

}  // namespace
