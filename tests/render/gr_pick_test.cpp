// Selection mode, hit records and the projection to and from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gr.h"
#include "render/shellglobals.h"

namespace {

// Runs selection passes and reads back what they record, then checks the screen projection and its
// inverse at points with known answers. SetUp leaves a test inside an open pass with an empty name
// stack, so the test can push names, draw or call grhit at once. Switching back to GR_RENDER
// closes the pass and returns its hit count, after which the records are read from the buffer. A
// further pass needs the buffer handed over again and a new switch to GR_SELECT. The ray is a
// global that hit tests read, so it must be set before drawing.
class GrPick : public ::testing::Test {
  protected:
    // The filler marks words that no record has touched, so a write past the last record shows.
    std::vector<uint32_t> buffer = std::vector<uint32_t>(512, 0xDEADBEEFu);
    void SetUp() override {
        gDevice = nullptr;
        gInScene = 0;
        gEndHook = nullptr;
        gScreenWidth = 800;
        gScreenHeight = 600;
        grinit();
        // Going to GR_RENDER first ends any pass still open, so the buffer below is in place
        // before selection starts.
        grrendermode(GR_RENDER);
        grselectbuffer(512, buffer.data());
        grrendermode(GR_SELECT);
        grinitnames();
        // From z = 10 straight down -z, so a quad at z = 0 around the origin is met at distance
        // 10.
        setray(0, 0, 10, 0, 0, -1);
    }
    void TearDown() override { grrendermode(GR_RENDER); }
    static void setray(float ox, float oy, float oz, float dx, float dy, float dz) {
        gPickRayOrigin[0] = ox;
        gPickRayOrigin[1] = oy;
        gPickRayOrigin[2] = oz;
        gPickRayDirection[0] = dx;
        gPickRayDirection[1] = dy;
        gPickRayDirection[2] = dz;
    }
    // The corners go round the outline, which lets the same four vertices describe one square as a
    // quad, a polygon or a fan.
    static void quad(int32_t mode, float x0, float y0, float x1, float y1) {
        grbegin(mode);
        grvertex3(x0, y0, 0);
        grvertex3(x1, y0, 0);
        grvertex3(x1, y1, 0);
        grvertex3(x0, y1, 0);
        grend();
    }
};

TEST_F(GrPick, HitRecordHoldsNamesAndDepthCodes) {
    grpushname(1);
    grpushname(7);
    grhit(0.5f);
    grpopname();
    // Replaces the top name instead of adding one: {1, 7} was popped to {1} and now becomes {3}.
    grloadname(3);
    grhit(3000.0f);
    EXPECT_EQ(grrendermode(GR_RENDER), 2);
    // A record is the name count, the depth code twice, then the names from the bottom up. The
    // code is depth x 1048576, so 0.5 gives 524288. The records take 5 and 4 words, which makes
    // word 9 the first untouched one.
    const uint32_t expected[] = {2, 524288, 524288, 1, 7, 1, 3145728000u, 3145728000u, 3};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(buffer[i], expected[i]) << "word " << i;
    EXPECT_EQ(buffer[9], 0xDEADBEEFu) << "records are packed, nothing written beyond";
}

TEST_F(GrPick, RenderModeReturnsHitsOnlyWhenLeavingSelection) {
    EXPECT_EQ(grrendermode(GR_RENDER), 0) << "a pass with no hits";
    EXPECT_EQ(grrendermode(GR_RENDER), 0) << "render to render";
    grselectbuffer(512, buffer.data());
    grrendermode(GR_SELECT);
    // With no names a record takes 3 words, so 65 of them fill only 195 of the 512: the cap stops
    // the count here, not the buffer.
    for (int i = 0; i < 70; ++i) grhit(1.0f);
    EXPECT_EQ(grrendermode(GR_RENDER), 65) << "at most 65 records per pass";
}

TEST_F(GrPick, ShortBufferLosesHitsNotMemory) {
    uint32_t small[8];
    grselectbuffer(8, small);
    grpushname(4);
    grhit(1.0f);  // 4 words
    grhit(2.0f);  // 8 words
    grhit(3.0f);  // would not fit
    EXPECT_EQ(grrendermode(GR_RENDER), 2);
}

TEST_F(GrPick, PrimitivesAreTestedByMode) {
    struct Case {
        int32_t mode;
        float y0, y1;  // quad from (-1, y0) to (1, y1)
        int hits;
    };
    const Case cases[] = {
        {GR_QUADS, -1, 1, 1},         {GR_POLYGON, -1, 1, 1},
        {GR_TRIANGLEFAN, -1, 1, 1},   {GR_TRIANGLES, -1, 1, 0},  // not hit-tested
        {GR_TRIANGLESTRIP, -1, 1, 0}, {GR_QUADS, 1, 3, 0},       // the ray passes below
    };
    for (const Case& c : cases) {
        grselectbuffer(512, buffer.data());
        grrendermode(GR_SELECT);
        grpushname(9);
        quad(c.mode, -1, c.y0, 1, c.y1);
        EXPECT_EQ(grrendermode(GR_RENDER), c.hits) << "mode " << c.mode;
        if (c.hits) {
            EXPECT_EQ(buffer[1], 10u * 1048576u) << "distance 10 from the ray origin";
            EXPECT_EQ(buffer[3], 9u);
        }
        // Drops the 9 pushed for this case, so the next one starts with an empty stack.
        grinitnames();
    }
}

TEST_F(GrPick, QuadHitInItsSecondTriangle) {
    // the quad a b c d becomes (a, b, c) and (d, a, c); aim at the d corner's half
    setray(-0.8f, 0.8f, 10, 0, 0, -1);
    // The diagonal from a to c is the line y = x, and (-0.8, 0.8) lies above it, on d's side.
    quad(GR_QUADS, -1, -1, 1, 1);
    EXPECT_EQ(grrendermode(GR_RENDER), 1);
}

TEST_F(GrPick, RayIsTakenIntoObjectSpace) {
    grmatrixmode(GR_WORLD);
    grtranslate(5, 0, 0);  // the quad moves away from the ray
    quad(GR_QUADS, -1, -1, 1, 1);
    EXPECT_EQ(grrendermode(GR_RENDER), 0);
    grselectbuffer(512, buffer.data());
    grrendermode(GR_SELECT);
    // The translation is still in force, so the quad spans x from 4 to 6 and this ray meets its
    // middle.
    setray(5, 0, 10, 0, 0, -1);
    quad(GR_QUADS, -1, -1, 1, 1);
    EXPECT_EQ(grrendermode(GR_RENDER), 1);
    grloadidentity();
}

TEST_F(GrPick, SphereHitsInFrontAndFromInside) {
    struct Case {
        float oz;
        int hits;
        uint32_t code;
    };
    const Case cases[] = {
        {10, 1, 8u * 1048576u},  // surface at distance 8
        {0, 1, 0},               // starting inside: distance 0
        {-10, 0, 0},             // behind the origin
    };
    for (const Case& c : cases) {
        grselectbuffer(512, buffer.data());
        grrendermode(GR_SELECT);
        setray(0, 0, c.oz, 0, 0, -1);
        grpushname(2);
        grpicksphere(2.0f);
        grpopname();
        EXPECT_EQ(grrendermode(GR_RENDER), c.hits) << "origin z " << c.oz;
        if (c.hits) {
            EXPECT_EQ(buffer[1], c.code) << "origin z " << c.oz;
        }
    }
}

TEST_F(GrPick, ProjectionOfKnownPoints) {
    double aspect = 800.0 / 600.0;
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-aspect, aspect, -1, 1, 0.5, 1050);
    grmatrixmode(GR_WORLD);
    float out[3];
    const float centre[3] = {0, 0, 4};
    grproject(out, centre);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // The third value is 1 / depth, here 1 / 4.
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    // at depth 2 the top of the view is y = 1 (p22 = 2), x = aspect at the right edge
    const float corner[3] = {float(aspect), 1, 2};
    // With p11 = 2 / aspect = 1.5, x comes to 1.333 x 1.5 / 2 = 1, the right edge. Screen y runs
    // downwards, so the top of the view is 0.
    grproject(out, corner);
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[1], 0.0f, 1e-6);
    const float behind[3] = {0, 0, -3};
    grproject(out, behind);
    EXPECT_LT(out[2], 0.0f);
    const float eye[3] = {1, 1, 0};  // w = 0
    grproject(out, eye);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], -1.0f);
}

TEST_F(GrPick, UnprojectInvertsTheViewAndNegatesZ) {
    double aspect = 800.0 / 600.0;
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-aspect, aspect, -1, 1, 0.5, 1050);
    grmatrixmode(GR_VIEW);
    grloadidentity();
    grtranslate(0, 0, -3);  // the view moves the world 3 further away
    const int32_t vp[4] = {0, 0, 800, 600};
    float x, y, z;
    EXPECT_EQ(grunproject(400, 300, 2, grviewmatrix(), grprojectionmatrix(), vp, &x, &y, &z), 0);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    // Depth 2 less the view's offset of 3 is -1, and the negation makes it 1.
    EXPECT_NEAR(z, -(2 - 3), 1e-5);
    // the right edge at depth 1: a = (2 x 800 / 800 - 1) / p11 = aspect / 2
    grunproject(800, 300, 1, grviewmatrix(), grprojectionmatrix(), vp, &x, &y, &z);
    EXPECT_NEAR(x, aspect / 2, 1e-5);
    // an orthographic projection (no w from z) keeps a and b unscaled by depth
    D3DXMATRIX ortho;
    D3DXMatrixIdentity(&ortho);
    D3DXMATRIX ident;
    D3DXMatrixIdentity(&ident);
    grunproject(800, 600, 5, &ident, &ortho, vp, &x, &y, &z);
    // 2 x 800 / 800 - 1 = 1, and likewise for y: window y = 600 gives +1, so y counts upwards
    // here, unlike in grproject.
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
    EXPECT_NEAR(z, -5, 1e-6);
    // The view matrix is still the current one, so it is the one reset, before the mode returns to
    // GR_WORLD.
    grloadidentity();
    grmatrixmode(GR_WORLD);
}

}  // namespace
