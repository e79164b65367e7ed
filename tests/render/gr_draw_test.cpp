// The drawing layer on a real offscreen device: pixels read back after each kind of drawing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "render/render_device.h"

namespace fs = std::filesystem;

namespace {

// A test sets state through the layer, draws, and reads the frame back into one array of pixels.
// The expected values have a zero top byte, since the pixels read back carry no alpha.
class GrDraw : public RenderDeviceTest {
  protected:
    // Rows run from the top of the screen down, while y in the drawing calls runs up: y = -0.5 is
    // found at row 3/4 H. An index past the end of the array, as after a failed readback, throws
    // and does not read stray memory.
    D3DCOLOR at(const std::vector<D3DCOLOR>& px, int x, int y) { return px.at(size_t(y) * W + size_t(x)); }

    // The 2D overlay: no projection, no view, no culling; grvertex2 lands at depth 0.999.
    void overlay() {
        // Culling is switched off here, so a test that wants it must call grfrontface() after
        // overlay(), not before.
        grdisable(GR_CULLFACE);
        grmatrixmode(GR_PROJECTION);
        grloadidentity();
        grmatrixmode(GR_VIEW);
        grloadidentity();
        // The model-view stack is handled last so that it stays selected for later matrix calls.
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
        grdisable(GR_DEPTHTEST);
    }
    // A pack at root/t.pak that holds the one bitmap (pitch bytes a row).
    static void writebitmappack(const fs::path& root, const char* name, const uint8_t* texels, int pitch,
                                int w, int h) {
        // An ASSERT failing in here returns from this helper alone; the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they do not go on without a pack.
        fs::create_directories(root / "files");
        ASSERT_TRUE(writebmp((root / "files" / name).c_str(), texels, pitch, w, h, false));
        std::vector<PackSourceFile> files;
        std::string error;
        ASSERT_TRUE(collectpackfiles({(root / "files").string()}, files, error)) << error;
        ASSERT_TRUE(writepack((root / "t.pak").string(), files, error)) << error;
    }
    // The corners go counter-clockwise from the bottom left, which the culling tests depend on.
    // Texture (0, 0) goes with the bottom-left corner and (1, 1) with the top-right one.
    static void quad2(float x0, float y0, float x1, float y1) {
        grbegin(GR_QUADS);
        grtexcoord2(0, 0);
        grvertex2(x0, y0);
        grtexcoord2(1, 0);
        grvertex2(x1, y0);
        grtexcoord2(1, 1);
        grvertex2(x1, y1);
        grtexcoord2(0, 1);
        grvertex2(x0, y1);
        grend();
    }
};

TEST_F(GrDraw, QuadCoversBothOfItsTriangles) {
    overlay();
    grfrontface(GR_CCW);  // cull clockwise faces: a split that turned a triangle over would lose it
    grcolourargb(0xFFFF0000);
    // The quad covers the middle half of the screen in both directions. The two points tested
    // inside lie on opposite sides of the diagonal the split runs along, so a lost triangle shows
    // up in one of them.
    quad2(-0.5f, -0.5f, 0.5f, 0.5f);
    auto px = readback();
    ASSERT_FALSE(px.empty());
    // (d, a, c) keeps the quad's winding, so neither half is culled
    EXPECT_EQ(at(px, W / 2 - 10, H / 2 - 8), 0xFF0000u) << "top-left half";
    EXPECT_EQ(at(px, W / 2 + 10, H / 2 + 8), 0xFF0000u) << "bottom-right half";
    EXPECT_EQ(at(px, 2, 2), 0x000000u);
    EXPECT_EQ(at(px, W - 3, H - 3), 0x000000u);
}

// Clearing the depth resets the stencil too: a draw that tests for stencil 0 after the clear
// is not held back by what an earlier frame wrote there.
TEST_F(GrDraw, DepthClearResetsTheStencil) {
    overlay();
    // The first quad passes everywhere and writes 1 into the stencil of the whole screen.
    dev->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    dev->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    dev->SetRenderState(D3DRS_STENCILREF, 1);
    grcolourargb(0xFF0000FF);
    quad2(-1, -1, 1, 1);
    grclear(GR_COLOURBIT | GR_DEPTHBIT);

    // Now a pixel passes where the stencil is 0. Had the clear left the 1s in place, the red quad
    // would be rejected and the middle would stay black.
    dev->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    dev->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    dev->SetRenderState(D3DRS_STENCILREF, 0);
    grcolourargb(0xFFFF0000);
    quad2(-0.5f, -0.5f, 0.5f, 0.5f);
    dev->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    auto px = readback();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(at(px, W / 2, H / 2), 0xFF0000u);
    EXPECT_EQ(at(px, 2, 2), 0x000000u);
}

TEST_F(GrDraw, LinesAndFansDrawWhereTheySay) {
    overlay();
    grcolourargb(0xFF00FF00);
    grbegin(GR_LINES);
    grvertex2(-1, 0.02f);
    grvertex2(1, 0.02f);
    grend();
    grcolourargb(0xFF0000FF);
    grbegin(GR_TRIANGLEFAN);  // a square in the top-right corner
    grvertex2(0.5f, 0.5f);
    grvertex2(1.0f, 0.5f);
    grvertex2(1.0f, 1.0f);
    grvertex2(0.5f, 1.0f);
    grend();
    auto px = readback();
    int lit = 0;
    // The exact row depends on the screen height and on rounding, so seven rows around the middle
    // are searched and one green pixel is enough.
    for (int y = H / 2 - 3; y <= H / 2 + 3; ++y) lit += at(px, W / 3, y) == 0x00FF00u;
    EXPECT_GE(lit, 1) << "the line crosses the middle";
    EXPECT_EQ(at(px, W - 4, 3), 0x0000FFu);
    EXPECT_EQ(at(px, 3, H - 4), 0x000000u);
}

TEST_F(GrDraw, PointsLightThePixelTheyFallIn) {
    overlay();
    grbegin(GR_POINTS);
    // The colour is taken when a vertex is given, so two points of one primitive can differ.
    grcolourargb(0xFFFF00FF);
    grvertex2(0.5f, -0.5f);  // x 3/4 across, y 3/4 down
    grcolourargb(0xFF00FFFF);
    grvertex2(-0.5f, 0.5f);
    grend();
    auto px = readback();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(at(px, W * 3 / 4, H * 3 / 4), 0xFF00FFu);
    EXPECT_EQ(at(px, W / 4, H / 4), 0x00FFFFu);
    // Counting over the whole frame catches a point that is drawn larger than one pixel or a
    // second time elsewhere.
    int lit = 0;
    for (D3DCOLOR c : px) lit += (c & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 2) << "one pixel a point";
}

TEST_F(GrDraw, RightHandedDepthPutsNegativeZInFront) {
    for (float z : {-5.0f, 5.0f}) {
        // Colour and depth are both cleared for each pass; otherwise the yellow of the first pass
        // would still be there when the second expects black.
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grloadidentity();
        grdisable(GR_CULLFACE);
        // grtranslate() negates z on its way to Direct3D, whose view looks along +z: -5 becomes 5
        // in front, and 5 becomes -5 behind.
        grtranslate(0, 0, z);
        grcolourargb(0xFFFFFF00);
        grbegin(GR_POLYGON);
        grvertex3(-1, -1, 0);
        grvertex3(1, -1, 0);
        grvertex3(1, 1, 0);
        grvertex3(-1, 1, 0);
        grend();
        auto px = readback();
        if (z < 0)
            EXPECT_EQ(at(px, W / 2, H / 2), 0xFFFF00u) << "z -5 is 5 in front of the eye";
        else
            EXPECT_EQ(at(px, W / 2, H / 2), 0x000000u) << "z 5 is behind the eye";
    }
}

TEST_F(GrDraw, NarrowViewportSqueezesTheViewAndClipsTheRest) {
    grviewport(0, 0, W / 2, H);
    // This clear stops at the viewport's edge. The right half keeps its earlier black, so both a
    // clear and a polygon that spill over would be seen there.
    grclearcolour(0, 0, 0.5f, 1);
    grclear(GR_COLOURBIT);
    grloadidentity();
    grdisable(GR_CULLFACE);
    grtranslate(0, 0, -5);
    grcolourargb(0xFFFFFFFF);
    grbegin(GR_POLYGON);  // much wider than the view
    grvertex3(-40, -40, 0);
    grvertex3(40, -40, 0);
    grvertex3(40, 40, 0);
    grvertex3(-40, 40, 0);
    grend();
    auto px = readback();
    EXPECT_EQ(at(px, W / 4, H / 2), 0xFFFFFFu) << "inside the viewport";
    EXPECT_EQ(at(px, 3 * W / 4, H / 2), 0x000000u) << "outside: not cleared, not drawn";
}

TEST_F(GrDraw, TexturedQuadShowsTexelsAndTheColourKey) {
    fs::path root = fs::temp_directory_path() / ("drovanel_draw_" + std::to_string(getpid()));
    // 2 x 1: red on the left, magenta (transparent) on the right
    uint8_t texels[2 * 4] = {0, 0, 255, 255, 255, 0, 255, 255};
    ASSERT_NO_FATAL_FAILURE(writebitmappack(root, "key.bmp", texels, 8, 2, 1));
    PackDirectory* previous = gPackDirectory;
    {
        // The inner block destroys the table and the pack before the old directory is put back and
        // the files are removed.
        PackDirectory pack((root / "t.pak").string());
        Texturehandler table;
        int32_t id = table.loadtexture("key.bmp");
        ASSERT_NE(table.gettexture(id), nullptr);
        overlay();
        grclearcolour(0, 0, 1, 1);
        grclear(GR_COLOURBIT);
        // The key works through blending: a texel with alpha 0 adds nothing and leaves the blue
        // behind it, while the red one with full alpha replaces it.
        grenable(GR_BLEND);
        grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
        grbindtexture(GR_TEXTURE2D, id);
        grcolourargb(0xFFFFFFFF);
        quad2(-1, -1, 1, 1);
        grdisable(GR_TEXTURE2D);
        auto px = readback();
        // The samples lie an eighth of the width from the sides, well away from the middle, where
        // filtering could mix the two texels.
        EXPECT_EQ(at(px, W / 8, H / 2), 0xFF0000u);
        EXPECT_EQ(at(px, W - W / 8, H / 2), 0x0000FFu) << "the keyed texel lets the background through";
    }
    gPackDirectory = previous;
    fs::remove_all(root);
}

// The layer's state calls as the device applies them: each case sets a state, draws a red
// full-screen quad over a blue one and reads the middle pixel.
TEST_F(GrDraw, StateCallsChangeWhatReachesTheScreen) {
    struct Case {
        const char* what;
        // Setups are lambdas without captures, so they fit a plain function pointer. They get the
        // device for states that are set past the layer.
        void (*setup)(IDirect3DDevice9*);
        uint32_t colour;  // of the second quad
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {"counter-clockwise front faces keep the overlay quad",
         [](IDirect3DDevice9*) { grfrontface(GR_CCW); }, 0xFFFF0000u, 0xFF0000u},
        {"clockwise front faces cull it", [](IDirect3DDevice9*) { grfrontface(GR_CW); }, 0xFFFF0000u,
         0x0000FFu},
        {"disabling culling shows it again",
         [](IDirect3DDevice9*) {
             // grfrontface() also turns culling on, so the disabling has to come second.
             grfrontface(GR_CW);
             grdisable(GR_CULLFACE);
         },
         0xFFFF0000u, 0xFF0000u},
        {"equal depth passes less-or-equal",
         [](IDirect3DDevice9*) {
             // Both quads lie at depth 0.999, so the comparison function alone decides whether red
             // is drawn. Enabling the depth test sets less-or-equal by itself, so grdepthfunc()
             // must follow it; in the other order the GR_LESS case below would lose its setting.
             grenable(GR_DEPTHTEST);
             grdepthfunc(GR_LEQUAL);
         },
         0xFFFF0000u, 0xFF0000u},
        {"equal depth fails less",
         [](IDirect3DDevice9*) {
             grenable(GR_DEPTHTEST);
             grdepthfunc(GR_LESS);
         },
         0xFFFF0000u, 0x0000FFu},
        {"alpha below the reference is dropped",
         [](IDirect3DDevice9* d) {
             // The comparison is set on the device directly. The reference 0.5 becomes 127, so
             // alpha 0x40 = 64 is dropped and, in the next case, 0xC0 = 192 is kept.
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
             gralphafunc(55, 0.5f);
             grenable(GR_ALPHATEST);
         },
         0x40FF0000u, 0x0000FFu},
        {"alpha above the reference is kept",
         [](IDirect3DDevice9* d) {
             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
             gralphafunc(55, 0.5f);
             grenable(GR_ALPHATEST);
         },
         0xC0FF0000u, 0xFF0000u},
        {"additive blending adds to the blue",
         [](IDirect3DDevice9*) {
             // The source alpha is full, so red is added whole to the blue already there and the
             // sum is 0xFF00FF.
             grenable(GR_BLEND);
             grblendfunc(GR_SRCALPHA, GR_ONE);
         },
         0xFFFF0000u, 0xFF00FFu},
        {"lighting asked for is switched off for immediate primitives",
         [](IDirect3DDevice9*) {
             grenable(GR_LIGHTING);
             grenable(GR_LIGHT0);
         },
         0xFFFF0000u, 0xFF0000u},
    };
    for (const Case& c : cases) {
        // overlay() undoes the culling and depth test of the case before; blending and the alpha
        // test are not part of it and are switched off separately.
        overlay();
        grdisable(GR_BLEND);
        grdisable(GR_ALPHATEST);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grcolourargb(0xFF0000FFu);
        quad2(-1, -1, 1, 1);  // blue, depth 0.999, drawn without culling or depth test
        // The setup comes after the blue quad, so blue is there whatever the case does, and a
        // rejected red quad reads as blue.
        c.setup(dev);
        grcolourargb(c.colour);
        quad2(-1, -1, 1, 1);
        auto px = readback();
        EXPECT_EQ(at(px, W / 2, H / 2), c.expected) << c.what;
    }
}

// Texture row 0 is the picture's bottom row and v = 0 is that row, so a texture drawn with
// (0, 0) at the bottom-left corner stands upright.
TEST_F(GrDraw, BitmapsDrawUpright) {
    fs::path root = fs::temp_directory_path() / ("drovanel_upright_" + std::to_string(getpid()));
    // 1 x 2, given top row first: green at the top, red at the bottom
    uint8_t texels[2 * 4] = {0, 255, 0, 255, 0, 0, 255, 255};
    ASSERT_NO_FATAL_FAILURE(writebitmappack(root, "updown.bmp", texels, 4, 1, 2));
    PackDirectory* previous = gPackDirectory;
    {
        PackDirectory pack((root / "t.pak").string());
        Texturehandler table;
        int32_t id = table.loadtexture("updown.bmp");
        ASSERT_NE(table.gettexture(id), nullptr);
        overlay();
        grbindtexture(GR_TEXTURE2D, id);
        grcolourargb(0xFFFFFFFF);
        quad2(-1, -1, 1, 1);
        grdisable(GR_TEXTURE2D);
        auto px = readback();
        EXPECT_EQ(at(px, W / 2, H - 4), 0xFF0000u) << "bottom of the screen shows the bottom row";
        EXPECT_EQ(at(px, W / 2, 3), 0x00FF00u) << "top of the screen shows the top row";
    }
    gPackDirectory = previous;
    fs::remove_all(root);
}

// Writes the frame of a few standard textures for a look by eye when asked to.
TEST_F(GrDraw, StandardTexturesDrawFromThePack) {
    PackDirectory* previous = gPackDirectory;
    {
        PackDirectory pack(DROVANEL_PAK_PATH);
        Texturehandler table;
        table.loadtextures();
        overlay();
        grenable(GR_BLEND);
        grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
        grcolourargb(0xFFFFFFFF);
        grbindtexture(GR_TEXTURE2D, table.gettextureid(TEX_TITLESPLASH));
        quad2(-1, -1, 1, 1);
        grbindtexture(GR_TEXTURE2D, table.gettextureid(TEX_BUTTONUP));
        quad2(-0.8f, -0.8f, -0.2f, -0.3f);
        grbindtexture(GR_TEXTURE2D, table.gettextureid(TEX_BUILDINGIMAGES));
        quad2(0.1f, -0.9f, 0.9f, 0.1f);
        grdisable(GR_TEXTURE2D);
        auto px = readback();
        int nonblack = 0;
        // Pixels are counted and not compared with exact colours, so the test holds for other
        // pictures as long as they light more than half of the screen.
        for (D3DCOLOR c : px) nonblack += c != 0;
        EXPECT_GT(nonblack, int(px.size()) / 2);
        // Without this environment variable no file is written and the test ends with the count
        // above.
        if (const char* path = std::getenv("DROVANEL_RENDER_CAPTURE")) {
            std::vector<uint32_t> argb(px.begin(), px.end());
            writebmp(path, argb.data(), W * 4, W, H, false);
        }
    }
    gPackDirectory = previous;
}

}  // namespace
