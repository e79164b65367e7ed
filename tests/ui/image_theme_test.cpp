// Images and themes: reference counts and their diagnostics, and the quads each kind of image
// hands the drawing layer.
#include <cmath>
#include <string>

#include "foundation/packfile.h"
#include "ui/image.h"
#include "ui_device.h"

namespace {

TEST(ImageCounts, HoldersKeepImagesAndThemesAlive) {
    Image* up = new Image(3);
    EXPECT_EQ(up->count, 0);
    // One image may fill several slots of a theme: a reference each.
    Theme* theme = new Theme(up, nullptr, up);
    EXPECT_EQ(up->count, 2);
    EXPECT_EQ(theme->count, 0);
    {
        Widget a(theme);
        Widget b(theme);
        EXPECT_EQ(theme->count, 2);
        b.settheme(theme);  // the same theme again keeps it
        EXPECT_EQ(theme->count, 2);
        testing::internal::CaptureStderr();
    }
    // Both widgets gone: the theme and its image went with them, silently.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImageCounts, DeletingAHeldObjectSaysSo) {
    Image* image = new Image(7, 0.25f, 0.5f, 0.125f, 1.0f);
    holdimage(image);
    testing::internal::CaptureStderr();
    delete image;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Image deleted while still in use:\nTexture ID:7\nX:0.25 Y:0.5 W:0.125 H:1\n");

    Theme* theme = holdtheme(new Theme);
    testing::internal::CaptureStderr();
    delete theme;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Theme deleted while still in use\n");
}

TEST(ImageDraw, PlainAndInsetImagesWithTheMargin) {
    QuadCapture capture;
    Image plain(-1, 0.1f, 0.2f, 0.3f, 0.4f);
    plain.draw(1.0f, 2.0f, 0.5f, 0.25f);
    gImageMargin = 0.1f;
    plain.draw(1.0f, 2.0f, 0.5f, 0.25f);
    gImageMargin = 0.0f;
    InsetImage inset(-1, 0.0f, 0.0f, 1.0f, 1.0f);
    inset.draw(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(gImageMargin, 0.0f);  // raised for the one call only
    plain.draw(0.0f, 0.0f);         // its own texture size as the size

    auto& q = QuadCapture::quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[0].x0, 1.0f);
    EXPECT_FLOAT_EQ(q[0].y1, 2.25f);
    EXPECT_FLOAT_EQ(q[0].u0, 0.1f);
    EXPECT_FLOAT_EQ(q[0].v0, 0.2f);
    EXPECT_FLOAT_EQ(q[0].u1, 0.4f);
    EXPECT_FLOAT_EQ(q[0].v1, 0.6f);
    EXPECT_FLOAT_EQ(q[1].x0, 0.95f);  // 0.1 of the width on every side
    EXPECT_FLOAT_EQ(q[1].y0, 1.95f);
    EXPECT_FLOAT_EQ(q[1].x1, 1.55f);
    EXPECT_FLOAT_EQ(q[2].x0, -0.1f);
    EXPECT_FLOAT_EQ(q[2].x1, 1.1f);
    EXPECT_FLOAT_EQ(q[3].x1, 0.3f);
    EXPECT_FLOAT_EQ(q[3].y1, 0.4f);
}

TEST(ImageDraw, IconOverItsBackgroundCell) {
    QuadCapture capture;
    IconImage icon(-1);
    icon.u = 0.5f;
    icon.uwidth = icon.vheight = 0.25f;
    icon.draw(0.0f, 0.0f, 1.0f, 1.0f);  // no background: the icon alone
    icon.bgu = 0.75f;
    icon.bgwidth = icon.bgheight = 0.25f;
    icon.margin = 1;
    icon.draw(0.0f, 0.0f, 1.0f, 1.0f);
    icon.bright = 1;
    icon.draw(0.0f, 0.0f, 1.0f, 1.0f);

    auto& q = QuadCapture::quads();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_FLOAT_EQ(q[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(q[0].x0, 0.0f);
    // Background first, grey, then the icon in white; both overhang by 5 % of the width.
    EXPECT_FLOAT_EQ(q[1].u0, 0.75f);
    EXPECT_EQ(q[1].colour, 0xFF7F7F7Fu);  // grey 0.5
    EXPECT_FLOAT_EQ(q[1].x0, -0.05f);
    EXPECT_FLOAT_EQ(q[1].y1, 1.05f);
    EXPECT_FLOAT_EQ(q[2].u0, 0.5f);
    EXPECT_EQ(q[2].colour, 0xFFFFFFFFu);
    EXPECT_EQ(q[3].colour, 0xFFFFFFFFu);  // bright background
}

TEST(ImageDraw, BackdropCoversTheScreenWithASquareTexture) {
    struct Case {
        int32_t width, height;
        float a, u0, v0, u1, v1;
    } cases[] = {
        {960, 720, 4.0f / 3.0f, 0.0f, 0.25f, 1.0f, 1.0f},  // the band from v 0.25 up
        {1280, 720, 16.0f / 9.0f, 0.0f, 0.4375f, 1.0f, 1.0f},
        {720, 960, 0.75f, 0.125f, 0.0f, 0.875f, 1.0f},  // narrow: a centred band
    };
    const int32_t savedw = gDisplayWidth, savedh = gDisplayHeight;
    for (const Case& c : cases) {
        gDisplayWidth = c.width;
        gDisplayHeight = c.height;
        QuadCapture capture;
        BackdropImage backdrop(-1);
        backdrop.draw(0.3f, 0.3f, 0.1f, 0.1f);  // the rectangle does not matter
        auto& q = QuadCapture::quads();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_FLOAT_EQ(q[0].x0, -c.a) << c.width;
        EXPECT_FLOAT_EQ(q[0].x1, c.a) << c.width;
        EXPECT_FLOAT_EQ(q[0].y0, -1.0f);
        EXPECT_FLOAT_EQ(q[0].y1, 1.0f);
        EXPECT_NEAR(q[0].u0, c.u0, 1e-6) << c.width;
        EXPECT_NEAR(q[0].v0, c.v0, 1e-6) << c.width;
        EXPECT_NEAR(q[0].u1, c.u1, 1e-6) << c.width;
        EXPECT_NEAR(q[0].v1, c.v1, 1e-6) << c.width;
    }
    gDisplayWidth = savedw;
    gDisplayHeight = savedh;
}

// The frame needs the width of a real texture: the pack's button texture on a device.
class FrameDraw : public UiDeviceTest {
  protected:
    void SetUp() override {
        UiDeviceTest::SetUp();
        gDisplayWidth = 960;  // corner sizes as on a 720-line display
        gDisplayHeight = 720;
    }
};

TEST_F(FrameDraw, CornersKeepTheirPixelSize) {
    const int32_t texture = table->gettextureid(TEX_BUTTONUP);
    const int32_t width = table->getsize(texture)->width;
    ASSERT_GE(width, 8);
    const float c = float(width / 4) / 360.0f;  // a quarter of the texture, a texel a pixel
    FrameImage frame(texture);

    struct Case {
        const char* name;
        float w, h;
        size_t quads;
        float corner;  // the corner size drawn
    } cases[] = {
        {"tall enough: nine quads", 10.0f * c, 3.0f * c, 9, c},
        {"exactly two corners high: six quads", 10.0f * c, c, 6, c / 2.0f},
        {"smaller than two corners: one quad", c, c, 1, 0.0f},
    };
    for (const Case& k : cases) {
        QuadCapture capture;
        frame.draw(0.5f, -0.5f, k.w, k.h);
        auto& q = QuadCapture::quads();
        ASSERT_EQ(q.size(), k.quads) << k.name;
        EXPECT_FLOAT_EQ(q.front().x0, 0.5f) << k.name;
        EXPECT_FLOAT_EQ(q.front().y0, -0.5f) << k.name;
        EXPECT_NEAR(q.back().x1, 0.5f + k.w, 1e-6) << k.name;
        EXPECT_NEAR(q.back().y1, -0.5f + k.h, 1e-6) << k.name;
        if (k.quads == 9) {
            EXPECT_NEAR(q[0].x1 - q[0].x0, k.corner, 1e-6);
            EXPECT_NEAR(q[0].y1 - q[0].y0, k.corner, 1e-6);
            EXPECT_FLOAT_EQ(q[4].u0, 0.25f);  // the middle quad takes the texture's middle half
            EXPECT_FLOAT_EQ(q[4].v1, 0.75f);
        } else if (k.quads == 6) {
            EXPECT_NEAR(q[0].x1 - q[0].x0, k.corner, 1e-6);
            EXPECT_FLOAT_EQ(q[0].v1, 0.5f);  // the rows split the texture at v = 0.5
            EXPECT_FLOAT_EQ(q[3].v0, 0.5f);
            EXPECT_FLOAT_EQ(q[1].u0, 0.25f);
        } else {
            EXPECT_FLOAT_EQ(q[0].u1, 1.0f);
            EXPECT_FLOAT_EQ(q[0].v1, 1.0f);
        }
    }
}

}  // namespace
