// The effect passes: the vertices they build (glows, beams, halos), the sky brightness by
// zoom, the states they leave, and frames drawn through each pass on both paths, read back.
#include <array>
#include <cmath>
#include <cstring>

#include "render/planettextures.h"
#include "render/renderer_fixture.h"
#include "render/texturehandler.h"
#include "world/clock.h"
#include "world/planet.h"

namespace {

DWORD state(IDirect3DDevice9* dev, D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    dev->GetRenderState(s, &v);
    return v;
}

const float kHW = 48.0f / 64.0f;  // the fixture's display height / width

}  // namespace

class Passes : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        camera();
        grdisable(GR_CULLFACE);
    }
    void startexture() {
        IDirect3DTexture9* t = slottexture(TEX_STAR);
        gFixedTexture = t;
        if (effectactive()) gEffect->SetTexture("g_txScene", t);
    }
    std::vector<D3DCOLOR> frame() {
        std::vector<D3DCOLOR> px = readback();
        return px;
    }
    // The renderer made the planet textures with the device: a mid grey to show through.
    void greyplanettexture() {
        IDirect3DTexture9* t = PlanetTextureSynth::get().colour;
        ASSERT_NE(t, nullptr);
        for (DWORD l = 0; l < t->GetLevelCount(); ++l) {
            D3DLOCKED_RECT r;
            D3DSURFACE_DESC d;
            t->GetLevelDesc(l, &d);
            ASSERT_EQ(t->LockRect(l, &r, nullptr, 0), D3D_OK);
            std::memset(r.pBits, 0x80, size_t(r.Pitch) * d.Height);
            t->UnlockRect(l);
        }
    }
    // Planets through the system batch: a ball of the given colour in front of the camera,
    // in the planet map's window of a new rocky body, as the system view draws one.
    void ball(uint32_t colour, float x = 0) {
        const Planet rocky;
        gBatchTexScale = rocky.material[0];
        gBatchTexOffset[0] = rocky.material[1];
        gBatchTexOffset[1] = rocky.material[2];
        renderer->currentbatch = renderer->batchA[BATCH_SYSTEM];
        gEndHook = collectprimitive;
        grpushmatrix();
        grtranslate(x, 0, -4);
        grcolourargb(colour);
        renderer->drawmesh(MESH_BALL);
        grpopmatrix();
        gEndHook = nullptr;
        renderer->currentbatch = nullptr;
        renderer->batchA[BATCH_SYSTEM]->finish();
        renderer->batchA[BATCH_BLENDED]->finish();
        gBatchTexScale = 1.0f;
        gBatchTexOffset[0] = gBatchTexOffset[1] = 0.0f;
    }
};

TEST(SkyBrightness, FallsWithZoomAndStops) {
    struct Case {
        double zoom;
        int32_t beta;
    } cases[] = {
        {0, 255},           {0.25 * 75000, 255}, {0.5 * 75000, 192},  {0.7 * 75000, 48},
        {0.75 * 75000, -1}, {0.748 * 75000, 2},  {0.749 * 75000, -1}, {1e9, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(skybrightness(c.zoom), c.beta) << c.zoom;
}

TEST_F(Passes, GlowSpritesAndTheirCores) {
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        GlowSprite g{1, 2, 5, 0x80FF0000u, 1};
        queueglow(&g);
        startexture();
        renderer->drawstars();
        EXPECT_EQ(gGlowCount, 0);
        const GrVertex* v = gSpriteVertices;
        if (fx) {
            // Centres with their corner offsets for the shader: x narrowed by height / width.
            EXPECT_EQ(v[0].x, 1.0f);
            EXPECT_NEAR(v[0].nx, -0.06f * kHW, 1e-7f);
            EXPECT_NEAR(v[0].ny, -0.06f, 1e-7f);
            EXPECT_NEAR(v[5].nx, 0.06f * kHW, 1e-7f);
            EXPECT_EQ(v[5].u, 1.0f);
            EXPECT_EQ(v[5].v, 1.0f);
            EXPECT_EQ(v[0].colour, 0x80FF0000u);
        } else {
            // The core pass leaves the sprite at 0.34 of its 0.12 size, white with its alpha.
            EXPECT_NEAR(v[0].x, 1.0f - 0.06f * 0.34f, 1e-6f);
            EXPECT_NEAR(v[0].y, 2.0f - 0.06f * 0.34f, 1e-6f);
            EXPECT_NEAR(v[5].x, 1.0f + 0.06f * 0.34f, 1e-6f);
            EXPECT_EQ(v[0].colour, 0x80FFFFFFu);
            EXPECT_EQ(state(dev, D3DRS_ALPHATESTENABLE), DWORD(TRUE));
        }
        EXPECT_EQ(state(dev, D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
        EXPECT_EQ(state(dev, D3DRS_ZWRITEENABLE), DWORD(TRUE));
    }
}

TEST_F(Passes, BeamSegmentsFadeAtTheirEnds) {
    gUseShaders = 1;
    struct Case {
        uint32_t flags;
        float fade;
    } cases[] = {{0, 0.05f}, {BEAM_LONGFADE, 0.2f}};
    for (const Case& c : cases) {
        BeamRecord b{{0, 0, 5}, {10, 0, 5}, 0xFF00FF00u, 0xFF0000FFu, 2, c.flags};
        queuebeam(&b);
        renderer->drawstars();  // beams are drawn even without glows
        EXPECT_EQ(gBeamCount, 0);
        const GrVertex* v = gSpriteVertices;
        // Segment 1: A to P1, transparent black to colour A; its first quad spreads in x.
        EXPECT_EQ(v[0].x, 0.0f);
        EXPECT_EQ(v[0].colour, 0u);
        EXPECT_NEAR(v[2].x, 10 * c.fade, 1e-5f);
        EXPECT_EQ(v[2].colour, 0xFF00FF00u);
        EXPECT_NEAR(v[0].nx, -0.06f * kHW * 2, 1e-6f);
        EXPECT_EQ(v[0].ny, 0.0f);
        EXPECT_EQ(v[6].nx, 0.0f);  // the crossed quad spreads in y
        EXPECT_NEAR(v[7].ny, 0.06f * 2, 1e-6f);
        // Segment 2: P1 to P2 with colour A to colour B; segment 3 to B, fading out.
        EXPECT_NEAR(v[12].x, 10 * c.fade, 1e-5f);
        EXPECT_NEAR(v[14].x, 10 - 10 * c.fade, 1e-5f);
        EXPECT_EQ(v[14].colour, 0xFF0000FFu);
        EXPECT_EQ(v[26].x, 10.0f);
        EXPECT_EQ(v[26].colour, 0u);
        for (int i = 0; i < 36; ++i) EXPECT_EQ(v[i].v, 0.5f) << i;
        EXPECT_EQ(v[1].u, 1.0f);
        EXPECT_EQ(v[2].u, 0.0f);
    }
    BeamRecord s{{0, 0, 5}, {10, 0, 5}, 0xFF00FF00u, 0xFF0000FFu, 2, BEAM_SCROLL};
    queuebeam(&s);
    renderer->drawbeams();
    double c = gameclock();
    EXPECT_NEAR(gSpriteVertices[0].v, float(c * 5 * 5), 1e-3f);
    EXPECT_NEAR(gSpriteVertices[2].v, float((c * 5 + 0.05) * 5), 1e-3f);
    EXPECT_NEAR(gSpriteVertices[26].v, float((c * 5 + 1) * 5), 1e-3f);
}

TEST_F(Passes, HaloRingVertices) {
    const float centre[3] = {0, 0, 5};
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        dev->SetTexture(0, slottexture(TEX_STAR));
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);  // the scene's usual culling
        renderer->drawhalo(centre, 0xFF112233u, 0x00445566u, 1.0f, 2.0f);
        const GrVertex* v = gSpriteVertices;
        // Vertex 0 outer at angle 0, vertex 1 inner; the last pair closes the ring.
        EXPECT_EQ(v[0].colour, 0x00445566u);
        EXPECT_EQ(v[1].colour, 0xFF112233u);
        EXPECT_EQ(v[0].v, 1.0f);
        EXPECT_EQ(v[1].v, 0.0f);
        EXPECT_EQ(v[129].u, 1.0f);
        if (fx) {
            EXPECT_NEAR(v[0].nx, -2.0f * kHW, 1e-6f);
            EXPECT_EQ(v[0].x, 0.0f);
        } else {
            // Moved by the processor, round in view space (the projection narrows it).
            EXPECT_NEAR(v[0].x, -2.0f, 1e-6f);
            EXPECT_NEAR(v[1].x, -1.0f, 1e-6f);
            EXPECT_NEAR(v[33].y, 1.0f, 1e-5f);  // a quarter turn, inner
            // Drawn like the other sprites: its own texture, lighting off.
            IDirect3DBaseTexture9* bound = nullptr;
            dev->GetTexture(0, &bound);
            EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(slottexture(TEX_HALO)));
            if (bound) bound->Release();
            EXPECT_EQ(state(dev, D3DRS_LIGHTING), DWORD(FALSE));
        }
        EXPECT_EQ(state(dev, D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
        EXPECT_EQ(state(dev, D3DRS_ZWRITEENABLE), DWORD(TRUE));
    }
}

TEST_F(Passes, FramesThroughEachPassOnBothPaths) {
    struct Case {
        const char* name;
        void (*draw)(Renderer*);
        bool drawsfixed;  // whether the fixed-function path draws at all
        // checks the frame: centre pixel, a pixel at the left edge
        bool (*centre)(D3DCOLOR);
    } cases[] = {
        {"glow",
         [](Renderer* r) {
             GlowSprite g{0, 0, 5, 0xFFFFFFFFu, 8};
             queueglow(&g);
             r->drawstars();
         },
         true, [](D3DCOLOR c) { return brightness(c) > 300; }},
        {"beam",
         [](Renderer* r) {
             BeamRecord b{{-20, 0, 5}, {20, 0, 5}, 0xFF00FF00u, 0xFF00FF00u, 4, 0};
             queuebeam(&b);
             r->drawstars();
         },
         true, [](D3DCOLOR c) { return green(c) > 100 && green(c) >= red(c); }},
        {"halo",
         [](Renderer* r) {
             const float centre[3] = {0, 0, 5};
             gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);  // the scene's usual culling
             r->drawhalo(centre, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 3.0f);
         },
         true, [](D3DCOLOR c) { return brightness(c) > 60; }},
        {"clouds",
         [](Renderer* r) {
             grpushmatrix();
             grtranslate(0, 0, -5);
             r->drawclouds(0xFFFFFFFFu, 1.0f, 1.2f);
             grpopmatrix();
         },
         false, [](D3DCOLOR c) { return brightness(c) > 30; }},
        {"starfield", [](Renderer* r) { r->drawstarfield(); }, true, [](D3DCOLOR) { return true; }},
        // Without a game the zoom counts as 0: the sky at full brightness.
        {"system sky", [](Renderer* r) { r->drawsystemsky(1); }, true, [](D3DCOLOR) { return true; }},
    };
    for (const Case& c : cases) {
        for (int fx : {1, 0}) {
            gUseShaders = uint8_t(fx);
            grclear(GR_COLOURBIT | GR_DEPTHBIT);
            camera();
            startexture();
            c.draw(renderer);
            std::vector<D3DCOLOR> px = frame();
            save(px, std::string("pass_") + c.name + (fx ? "_fx.bmp" : "_ff.bmp"));
            int lit = 0;
            for (D3DCOLOR p : px) lit += brightness(p) > 0;
            if (!fx && !c.drawsfixed) {
                EXPECT_EQ(lit, 0) << c.name << ": not drawn without the effect";
                continue;
            }
            EXPECT_GT(lit, 0) << c.name << (fx ? " (effect)" : " (fixed)");
            EXPECT_TRUE(c.centre(at(px, W / 2, H / 2))) << c.name << (fx ? " (effect)" : " (fixed)")
                                                        << " centre " << std::hex << at(px, W / 2, H / 2);
        }
    }
}

// The cloud shells stand well above the ground: they thin out towards their rim, where they
// are seen edge-on, instead of closing round the planet in a veil with a hard outline.
TEST_F(Passes, CloudShellsFadeTowardsTheirRim) {
    gUseShaders = 1;
    ASSERT_TRUE(effectactive());
    const D3DXVECTOR4 fromeye(0, 0, 1, 0);  // the star behind the eye: the near side in daylight
    gEffect->SetVector("gLgtWS", &fromeye);
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    camera();
    const float distance = 3.0f, outer = 1.2f;
    grpushmatrix();
    grtranslate(0, 0, -distance);
    renderer->drawclouds(0xFFFFFFFFu, 1.0f, outer);
    grpopmatrix();
    const D3DXVECTOR4 none(0, 0, 0, 0);
    gEffect->SetVector("gLgtWS", &none);
    const std::vector<D3DCOLOR> px = frame();
    save(px, "pass_clouds_rim.bmp");
    // The outer shell's outline on the screen, in pixels from the middle.
    const float rim = grprojectionmatrix()->_22 * std::tan(std::asin(outer / distance)) * float(H) / 2.0f;
    ASSERT_GT(rim, 10.0f);
    double middle = 0, edge = 0;
    int nmiddle = 0, nedge = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float r = std::hypot(x + 0.5f - W / 2.0f, y + 0.5f - H / 2.0f) / rim;
            const int b = brightness(at(px, x, y));
            if (r < 0.4f) middle += b, ++nmiddle;
            if (r > 0.9f && r < 0.99f) edge += b, ++nedge;
        }
    ASSERT_GT(nmiddle, 0);
    ASSERT_GT(nedge, 0);
    middle /= nmiddle;
    edge /= nedge;
    EXPECT_GT(middle, 20.0) << "no clouds over the middle";
    EXPECT_LT(edge, 0.25 * middle) << "the shells' rim stands out: " << edge << " against " << middle;
}

TEST_F(Passes, PlanetBodiesAndTheAsteroidBelt) {
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        for (bool asteroids : {false, true}) {
            grclear(GR_COLOURBIT | GR_DEPTHBIT);
            camera();
            ball(0xFFFF2020u);
            renderer->currentbatch = renderer->batchA[BATCH_ASTEROIDS];
            gEndHook = collectprimitive;
            grpushmatrix();
            grtranslate(1.5f, 1.0f, -4);
            grscale(0.2f, 0.2f, 0.2f);
            renderer->drawmesh(MESH_BALLMID);
            grpopmatrix();
            gEndHook = nullptr;
            renderer->batchA[BATCH_ASTEROIDS]->finish();
            gDrawAsteroids = asteroids;
            renderer->drawplanet();
            gDrawAsteroids = 0;
            // Blending switched on for the belt stays on after the pass.
            EXPECT_EQ(state(dev, D3DRS_ALPHABLENDENABLE), DWORD(asteroids));
            EXPECT_EQ(state(dev, D3DRS_ALPHATESTENABLE), DWORD(FALSE));
            EXPECT_EQ(state(dev, D3DRS_ALPHAREF), asteroids ? 1u : state(dev, D3DRS_ALPHAREF));
            std::vector<D3DCOLOR> px = frame();
            save(px, std::string("planet_") + (asteroids ? "belt_" : "") + (fx ? "fx.bmp" : "ff.bmp"));
            D3DCOLOR c = at(px, W / 2, H / 2);
            EXPECT_GT(red(c), 80) << std::hex << c;
            EXPECT_GT(red(c), 2 * green(c)) << std::hex << c;
            EXPECT_EQ(brightness(at(px, 1, H - 2)), 0) << "nothing in the corner";
        }
    }
}

// The surface's near side winds clockwise on screen and is drawn; the far side's
// counter-clockwise triangles are culled, with the effect and without, whatever cull mode the
// scene left, and that mode is back after the pass.
TEST_F(Passes, SurfaceBatchDrawsItsAtlasTrianglesFacingTheEye) {
    greyplanettexture();
    for (int fx : {1, 0})
        for (bool clockwise : {true, false}) {
            gUseShaders = uint8_t(fx);
            grclear(GR_COLOURBIT | GR_DEPTHBIT);
            camera();
            renderer->currentbatch = renderer->batchB[BATCH_SURFACE];
            gEndHook = collectprimitive;
            grcolourargb(0xFFFFFFFFu);
            grpushmatrix();
            grtranslate(0, 0, -5);
            grbegin(GR_TRIANGLES);
            grnormal3(0, 0, 1);
            grvertex3(-3, -3, 0.5f);
            grvertex3(clockwise ? 0.0f : 3.0f, clockwise ? 3.0f : -3.0f, 0.5f);
            grvertex3(clockwise ? 3.0f : 0.0f, clockwise ? -3.0f : 3.0f, 0.5f);
            grend();
            grpopmatrix();
            gEndHook = nullptr;
            renderer->currentbatch = nullptr;
            renderer->batchB[BATCH_SURFACE]->finish();
            EXPECT_EQ(renderer->batchB[BATCH_SURFACE]->ready, 3u);
            grfrontface(GR_CCW);  // the scene's front faces
            renderer->drawplanetsurface();
            DWORD cull = 0;
            dev->GetRenderState(D3DRS_CULLMODE, &cull);
            EXPECT_EQ(cull, DWORD(D3DCULL_CW)) << "the scene's cull mode is not back";
            std::vector<D3DCOLOR> px = frame();
            const char* what = fx ? "effect" : "fixed";
            if (clockwise)
                EXPECT_GT(brightness(at(px, W / 2, H / 2)), 30) << what << ": the near side is missing";
            else
                EXPECT_EQ(brightness(at(px, W / 2, H / 2)), 0) << what << ": the far side shows";
        }
}

// The two sky spheres are seen from inside and drawn mirrored: they show the same sky
// whatever culling and blending the drawing before them left, and give the culling back.
TEST_F(Passes, SkySpheresDrawTheSameWhateverCameBefore) {
    struct Before {
        const char* what;
        DWORD cull, blend, src, dest, alphatest;
    } const before[] = {
        {"no culling, no blending", D3DCULL_NONE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},
        {"clockwise culled", D3DCULL_CW, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},
        {"counter-clockwise culled", D3DCULL_CCW, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE},
        {"blending half the colour away", D3DCULL_CW, TRUE, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, TRUE},
    };
    for (int fx : {1, 0})
        for (int sphere : {0, 1}) {
            gUseShaders = uint8_t(fx);
            std::vector<D3DCOLOR> first;
            for (const Before& b : before) {
                dev->SetRenderState(D3DRS_CULLMODE, b.cull);
                dev->SetRenderState(D3DRS_ALPHABLENDENABLE, b.blend);
                dev->SetRenderState(D3DRS_SRCBLEND, b.src);
                dev->SetRenderState(D3DRS_DESTBLEND, b.dest);
                dev->SetRenderState(D3DRS_ALPHATESTENABLE, b.alphatest);
                grclearcolour(0.25f, 0.25f, 0.25f, 1);
                grclear(GR_COLOURBIT | GR_DEPTHBIT);
                camera();
                if (sphere == 0)
                    renderer->drawstarfield();
                else
                    renderer->drawsystemsky(1);
                const std::vector<D3DCOLOR> px = frame();
                const char* name = sphere == 0 ? "star field" : "system sky";
                EXPECT_EQ(state(dev, D3DRS_CULLMODE), b.cull) << name << " after " << b.what;
                if (first.empty()) {
                    first = px;
                    int sky = 0;
                    for (D3DCOLOR c : px) sky += brightness(c) != 3 * 0x3F;
                    EXPECT_GT(sky, int(px.size()) / 2) << name << ": the sphere does not cover the view";
                } else {
                    EXPECT_EQ(px, first) << name << (fx ? " (effect)" : " (fixed)") << " after " << b.what;
                }
            }
        }
    grclearcolour(0, 0, 0, 1);
}

// The surface batch draws its distinct vertices through an index list: the frame is the
// one the whole collected sequence gives, pixel for pixel, on both paths.
TEST_F(Passes, IndexedSurfaceBatchDrawsTheFrameOfItsWholeSequence) {
    greyplanettexture();
    MeshBatch& b = *renderer->batchB[BATCH_SURFACE];
    // A bumpy grid of quads whose corners the neighbouring triangles share, wound clockwise on
    // screen as the surface's near side is.
    auto point = [](int i, int j) {
        const float x = float(i) - 3.0f, y = float(j) - 3.0f;
        return std::array<float, 3>{x, y, 0.4f * std::sin(x * 1.3f) * std::cos(y * 0.7f)};
    };
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        camera();
        renderer->currentbatch = &b;
        gEndHook = collectprimitive;
        grcolourargb(0xFFFFFFFFu);
        grpushmatrix();
        grtranslate(0, 0, -8);
        grbegin(GR_TRIANGLES);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                for (auto [di, dj] : {std::pair{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}}) {
                    const auto p = point(i + di, j + dj);
                    grnormal3(0.3f * std::cos(p[0]), 0.3f * std::sin(p[1]), 1);
                    grvertex3(p[0], p[1], p[2]);
                }
        grend();
        grpopmatrix();
        gEndHook = nullptr;
        renderer->currentbatch = nullptr;
        std::vector<MeshVertex> sequence(b.count);
        std::memcpy(sequence.data(), b.block, sequence.size() * sizeof(MeshVertex));
        b.finish();
        ASSERT_EQ(b.ready, 6u * 36u);
        // One for each of the 49 grid points, and a second for the four on the map's seam,
        // which the triangles on its two sides see at u = 0 and u = 1.
        EXPECT_EQ(b.distinct, 53u);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        renderer->drawplanetsurface();
        const std::vector<D3DCOLOR> indexed = frame();

        // The same triangles as a plain list, as the batch drew them before it was indexed.
        const uint32_t distinct = b.distinct;
        void* v = b.buffers.lockvertices(uint32_t(sequence.size() * sizeof(MeshVertex)));
        ASSERT_NE(v, nullptr);
        std::memcpy(v, sequence.data(), sequence.size() * sizeof(MeshVertex));
        b.buffers.unlockvertices();
        b.distinct = 0;
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        renderer->drawplanetsurface();
        const std::vector<D3DCOLOR> listed = frame();
        int lit = 0, differ = 0;
        for (size_t i = 0; i < listed.size(); ++i) {
            lit += brightness(listed[i]) > 20;
            differ += listed[i] != indexed[i];
        }
        EXPECT_GT(lit, int(listed.size()) / 4) << (fx ? "effect" : "fixed");
        EXPECT_EQ(differ, 0) << (fx ? "effect" : "fixed") << ", " << distinct << " distinct vertices";
        b.ready = 0;
    }
}

// The star field and the sky layer kept as a picture: a still camera gets the very pixels and
// states the two spheres give, a turned camera or a lost device draws them again.
TEST_F(Passes, KeptBackdropMatchesTheDrawnOne) {
    auto states = [this] {
        std::vector<DWORD> s;
        for (D3DRENDERSTATETYPE t : {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ZWRITEENABLE,
                                     D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_LIGHTING, D3DRS_TEXTUREFACTOR})
            s.push_back(state(dev, t));
        return s;
    };
    auto drawn = [&](float turn) {
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        grmatrixmode(GR_VIEW);
        grrotate(turn, 0, 1, 0);
        renderer->drawstarfield();
        renderer->drawsystemsky(1);
        return std::make_pair(frame(), states());
    };
    auto backdrop = [&](float turn) {
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        grmatrixmode(GR_VIEW);
        grrotate(turn, 0, 1, 0);
        renderer->drawbackdrop(1);
        return std::make_pair(frame(), states());
    };
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        renderer->releasebackdrop();
        const auto still = drawn(0), turned = drawn(40);
        ASSERT_NE(still.first, turned.first) << "the turn must show another part of the sky";
        EXPECT_EQ(backdrop(0), still) << "drawn and kept";
        EXPECT_TRUE(renderer->backdropready);
        // Drawn over by something else: the copy covers it as the spheres would.
        grclear(GR_COLOURBIT);
        EXPECT_EQ(backdrop(0), still) << "from the kept picture";
        EXPECT_EQ(backdrop(40), turned) << "the camera turned";
        EXPECT_EQ(backdrop(40), turned) << "kept after the turn";
        // A state the spheres take from what came before: masked, they leave the frame as it is.
        gDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        const std::vector<D3DCOLOR> cleared = frame();
        EXPECT_EQ(backdrop(40).first, cleared) << "drawn masked";
        gDevice->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        EXPECT_EQ(backdrop(40), turned) << "unmasked again";
        renderer->onlostdevice();
        EXPECT_FALSE(renderer->backdrop);
        renderer->onresetdevice();
        EXPECT_EQ(backdrop(40), turned) << "after a lost device";
    }
}
