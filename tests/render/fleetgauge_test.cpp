// The fleet button's pie gauge on a real device, in a pixel space with y down.
#include <cmath>

#include "render/fleetgauge.h"
#include "render/render_device.h"

namespace {

// Lays a pixel-space projection over the base fixture's device, so that gauge coordinates and
// readback positions agree. The helpers pick single pixels and channels out of a readback.
class FleetGauge : public RenderDeviceTest {
  protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        // Flipping y mirrors the winding of triangles, so culling could drop the slices.
        grdisable(GR_CULLFACE);
        grdisable(GR_DEPTHTEST);
        grmatrixmode(GR_VIEW);
        grloadidentity();
        grmatrixmode(GR_PROJECTION);
        grloadidentity();
        // Pixels to clip space: x right, y down.
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        // Scale and offset map x from 0..W to -1..1 and y from 0..H to 1..-1. The offsets sit in
        // the fourth row because Direct3D multiplies row vectors.
        m._11 = 2.0f / W;
        m._22 = -2.0f / H;
        m._41 = -1.0f;
        m._42 = 1.0f;
        grmultmatrix(&m);
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
    }
    // Rows are W pixels long with no padding. An index past the end throws and fails the test.
    D3DCOLOR at(const std::vector<D3DCOLOR>& px, int x, int y) { return px.at(size_t(y) * W + size_t(x)); }
    static int red(D3DCOLOR c) { return int((c >> 16) & 0xFF); }
    static int green(D3DCOLOR c) { return int((c >> 8) & 0xFF); }
};

// A button 48 wide at (8, 0): the gauge centre is (32, 36.48), radius 7.2.
constexpr float kLeft = 8, kTop = 0, kWidth = 48, kHeight = 48;
constexpr int kCx = 32, kCy = 36;

TEST_F(FleetGauge, QuarterFillsTheSliceFromBelowTheCentreToItsLeft) {
    // A full circle has 32 slices, and a quarter of them is 8.
    EXPECT_EQ(drawfleetgauge(kLeft, kTop, kWidth, kHeight, true, 0.25f, 0.5), 8);
    auto px = readback();
    ASSERT_FALSE(px.empty());
    // The four sample points lie about 5 to 6 pixels from the centre, inside the radius of 7.2, so
    // an empty one is due to the progress and not to distance.
    const D3DCOLOR filled = at(px, kCx - 4, kCy + 4);
    EXPECT_GT(red(filled), 100) << std::hex << filled;
    EXPECT_GT(green(filled), 40) << "a quarter is orange";
    EXPECT_LT(green(filled), red(filled));
    for (auto [x, y] : {std::pair{kCx + 4, kCy - 4}, {kCx + 4, kCy + 4}, {kCx - 4, kCy - 4}})
        EXPECT_EQ(at(px, x, y), 0u) << x << "," << y;
    EXPECT_EQ(at(px, 2, 2), 0u);
}

TEST_F(FleetGauge, NothingIsDrawnWithoutProgressSizeOrVisibility) {
    struct Case {
        float width, height, progress;
        bool visible;
    } cases[] = {{kWidth, kHeight, 0.0f, true},
                 {kWidth, kHeight, -0.5f, true},
                 {0.0f, kHeight, 0.5f, true},
                 {kWidth, 0.0f, 0.5f, true},
                 {kWidth, kHeight, 0.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(drawfleetgauge(kLeft, kTop, c.width, c.height, c.visible, c.progress, 0.5), 0)
            << c.width << " " << c.height << " " << c.progress << " " << c.visible;
    // One readback after all the calls is enough, since nothing clears the target between them.
    auto px = readback();
    for (D3DCOLOR c : px) ASSERT_EQ(c, 0u);
}

TEST_F(FleetGauge, SlicesEndExactlyAtTheProgress) {
    const struct {
        float progress;
        int slices;
    } cases[] = {{1.0f / 64, 1}, {0.5f, 16}, {0.51f, 17}, {1.0f, 32}, {1.5f, 32}};
    // Slices are progress times 32, rounded up and capped at 32: 1/64 gives 0.5 and so 1 slice,
    // 0.51 gives 16.32 and so 17, and 1.5 stops at 32.
    for (auto c : cases)
        EXPECT_EQ(drawfleetgauge(kLeft, kTop, kWidth, kHeight, true, c.progress, 0.0), c.slices);
}

TEST_F(FleetGauge, ColourRunsRedYellowGreenAndAFullGaugeStopsPulsing) {
    float c[4];
    fleetgaugecolour(0.0f, 0.5, c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    fleetgaugecolour(0.5f, 0.5, c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
    fleetgaugecolour(1.0f, 0.5, c);
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 0.25f);
    // Just short of full, alpha varies with the time argument, 1 at 0.5 and 0.5 at 1.5; a full
    // gauge has 0.25.
    fleetgaugecolour(0.99f, 0.5, c);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    fleetgaugecolour(0.99f, 1.5, c);
    EXPECT_FLOAT_EQ(c[3], 0.5f);

    // On screen, the finished gauge is the dimmer one.
    drawfleetgauge(kLeft, kTop, kWidth, kHeight, true, 1.0f, 0.5);
    const D3DCOLOR done = at(readback(), kCx - 4, kCy + 4);
    // Without this the second gauge would be drawn over the first and the two pixels could not be
    // compared.
    grclear(GR_COLOURBIT);
    // 0.99 x 32 is 31.68, which also rounds up to 32 slices, so the same pixel is covered and
    // alpha makes the main difference.
    drawfleetgauge(kLeft, kTop, kWidth, kHeight, true, 0.99f, 0.5);
    const D3DCOLOR going = at(readback(), kCx - 4, kCy + 4);
    // Rules out passing the comparison below because the finished gauge was not drawn.
    EXPECT_GT(green(done), 0);
    EXPECT_LT(green(done), green(going));
}

}  // namespace
