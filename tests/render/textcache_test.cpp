// The text cache on a real device: lines drawn from the atlas against the same lines drawn
// glyph by glyph, pixel for pixel; the side effects of a line's tags on a cache hit; the
// drawing it leaves to the direct path; the atlas's bounds and its loss with the device.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "render/mouse.h"
#include "render/text_fixture.h"
#include "render/textcache.h"

namespace {

struct TextLine {
    std::string text;
    double x, y, size;
    uint32_t colour;
};

int channeldiff(D3DCOLOR a, D3DCOLOR b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

class TextCacheDraw : public TextDrawOf<320, 160> {
  protected:
    TextCache& cache() { return *font->cache; }

    // One frame: cleared to a blue-grey, so blending over a colour shows, then drawn with the
    // font sampled as the interface samples it.
    std::vector<D3DCOLOR> frame(const std::function<void()>& draw) {
        grnewframe();
        for (D3DSAMPLERSTATETYPE t : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            dev->SetSamplerState(0, t, D3DTEXF_LINEAR);
        grclearcolour(0.2f, 0.3f, 0.45f, 1);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        gCurrentColour = 0xFFFFFFFF;
        gSavedColour = 0xFFFFFFFF;
        draw();
        return readback();
    }
    std::vector<D3DCOLOR> direct(const std::function<void()>& draw) {
        cache().enabled = false;
        std::vector<D3DCOLOR> px = frame(draw);
        cache().enabled = true;
        return px;
    }
    // The third frame: the first only notes the lines, the second (kept in `inserted`) puts
    // them in the atlas.
    std::vector<D3DCOLOR> inserted;
    std::vector<D3DCOLOR> cached(const std::function<void()>& draw) {
        frame(draw);
        inserted = frame(draw);
        cache().stats = TextCache::Stats();
        return frame(draw);
    }
    static void drawall(const std::vector<TextLine>& lines) {
        for (const TextLine& l : lines) drawmarkuptext(l.text, l.x, l.y, l.size, l.colour);
    }
    // No channel of any pixel more than a rounding step or two apart.
    void expectsame(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b, const std::string& what) {
        ASSERT_EQ(a.size(), b.size());
        int worst = 0, ink = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            worst = std::max(worst, channeldiff(a[i], b[i]));
            ink += a[i] != a[0];
        }
        EXPECT_LE(worst, 2) << what;
        EXPECT_GT(ink, 100) << what << ": the lines drew something";
    }
};

TEST_F(TextCacheDraw, LinesFromTheAtlasMatchTheGlyphs) {
    const std::vector<TextLine> lines = {
        {"Colony <@13> power <#0F0>+125<#> food", -0.97, 0.80, 0.1, 0xFFFFFFFF},
        {"<#FC4>Tier<#> <@15> City <?4264>1,250<?>", -0.9123, 0.5371, 0.07, 0xFFFFFFFF},  // sub-pixel
        {"<#8F00>half red<#> white", -0.6, 0.25, 0.12, 0xFFFFFFFF},                       // alpha tag
        {"Small print, icons <@4><@5><@6>", -0.95, -0.05, 0.03, 0xFFFFFFFF},
        {"Faded", 0.3, 0.1, 0.15, 0x80FFC080},                // the call's own colour, half transparent
        {"Over the faded one", 0.25, 0.12, 0.1, 0xFF80FF80},  // overlaps the line before
        {"Tabs\tand\tstops", -0.5, -0.5, 0.08, 0xFFFFFFFF},
        {"Off the edge of the screen", 0.8, -0.8, 0.1, 0xFFFFFFFF},
        {"bytes \xC9\xE9 past 127, icon <@99> past the table", -0.99, -0.3, 0.06, 0xFFFFFFFF},
    };
    auto draw = [&] { drawall(lines); };
    const std::vector<D3DCOLOR> want = direct(draw);
    const std::vector<D3DCOLOR> got = cached(draw);
    EXPECT_EQ(cache().stats.hits, lines.size()) << "every line comes from the atlas";
    EXPECT_EQ(cache().stats.direct, 0u);
    EXPECT_EQ(cache().stats.batches, 1u) << "one run of lines, one draw";
    expectsame(want, got, "overlay lines");
}

// Clipped and scaled drawing: the quad from the atlas is clipped and placed as the glyphs are.
TEST_F(TextCacheDraw, ClippedAndScaledLinesMatchTheGlyphs) {
    struct Case {
        const char* what;
        std::function<void()> set, unset;
    };
    IDirect3DDevice9* d = dev;
    const Case cases[] = {
        {"scissor rectangle",
         [d] {
             RECT r = {40, 30, 200, 95};
             d->SetScissorRect(&r);
             d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
         },
         [d] { d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE); }},
        {"a viewport narrower than the screen (clip planes)", [] { grviewport(50, 0, 200, 160); },
         [] { grviewport(0, 0, W, H); }},
        {"scaled and moved by the modelview matrix",
         [] {
             grpushmatrix();
             grtranslate(0.1f, -0.05f, 0);
             grscale(1.3f, 0.8f, 1);
         },
         [] { grpopmatrix(); }},
    };
    const std::vector<TextLine> lines = {
        {"A scroll box's first line <@13> of text", -0.9, 0.3, 0.1, 0xFFFFFFFF},
        {"<#F80>and its <#>second, cut by the box", -0.7, -0.2, 0.1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        auto draw = [&] {
            c.set();
            drawall(lines);
            c.unset();
        };
        const std::vector<D3DCOLOR> want = direct(draw);
        const std::vector<D3DCOLOR> got = cached(draw);
        EXPECT_EQ(cache().stats.hits, lines.size()) << c.what;
        expectsame(want, got, c.what);
        // Drawing into the atlas leaves the clipping of the lines after it alone.
        expectsame(want, inserted, std::string(c.what) + ", the frame that fills the atlas");
    }
}

class RecordingSink : public TextHelpSink {
  public:
    std::vector<int32_t> ids;
    void sethelpid(int32_t id) override { ids.push_back(id); }
};

// What a line's tags leave behind, read after each frame.
struct Effects {
    std::vector<int32_t> ids;
    uint32_t colour = 0, saved = 0;
    int32_t open = 0;
    float region[4] = {};
    bool operator==(const Effects& o) const {
        return ids == o.ids && colour == o.colour && saved == o.saved && open == o.open &&
               std::equal(region, region + 4, o.region);
    }
};

TEST_F(TextCacheDraw, TagsActOnEveryHitAsOnADirectDraw) {
    RecordingSink sink;
    settexthelpsink(&sink);
    Mouse mouse;
    Mouse* previous = gMouse;
    gMouse = &mouse;
    // The mouse over "1,250": inside the help region that line opens and closes.
    mouse.x = -0.55;
    mouse.y = 0.02;
    auto draw = [] {
        drawtextleft("<#FC4>Food <?4264>1,250<?> <#0F0>rising", -0.9, 0.0, 0.1);
        drawtextleft("<#>then <?12>a region left open", -0.9, -0.4, 0.1);
    };
    auto effects = [&] {
        Effects e;
        e.ids = sink.ids;
        e.colour = gCurrentColour;
        e.saved = gSavedColour;
        e.open = gOpenHelpId;
        std::copy(gHelpRegion, gHelpRegion + 4, e.region);
        sink.ids.clear();
        return e;
    };
    direct(draw);
    const Effects want = effects();
    ASSERT_EQ(want.ids, std::vector<int32_t>{4264}) << "the mouse is inside the region";
    for (int f = 0; f < 4; ++f) {
        frame(draw);
        EXPECT_TRUE(effects() == want) << "frame " << f;
    }
    EXPECT_GT(cache().stats.hits, 0u);
    gMouse = previous;
    settexthelpsink(nullptr);
}

// Drawing a quad from the atlas cannot reproduce: rotated or perspective text, other blending,
// the alpha test, picking, an end hook, measuring.
TEST_F(TextCacheDraw, OtherDrawingStaysOnTheDirectPath) {
    IDirect3DDevice9* d = dev;
    struct Case {
        const char* what;
        std::function<void()> set, unset;
    };
    const Case cases[] = {
        {"rotated",
         [] {
             grpushmatrix();
             grrotate(20, 0, 0, 1);
         },
         [] { grpopmatrix(); }},
        {"additive blending", [] { grblendfunc(GR_SRCALPHA, GR_ONE); },
         [] { grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA); }},
        {"no blending", [] { grdisable(GR_BLEND); }, [] { grenable(GR_BLEND); }},
        {"alpha test", [] { grenable(GR_ALPHATEST); }, [] { grdisable(GR_ALPHATEST); }},
        {"fog", [d] { d->SetRenderState(D3DRS_FOGENABLE, TRUE); },
         [d] { d->SetRenderState(D3DRS_FOGENABLE, FALSE); }},
        {"perspective",
         [] {
             grmatrixmode(GR_PROJECTION);
             grpushmatrix();
             grloadidentity();
             grfrustum(-1, 1, -1, 1, 0.5, 100);
             grmatrixmode(GR_MODELVIEW);
             grpushmatrix();
             grtranslate(0, 0, -3);
             grrotate(30, 0, 1, 0);
         },
         [] {
             grpopmatrix();
             grmatrixmode(GR_PROJECTION);
             grpopmatrix();
             grmatrixmode(GR_MODELVIEW);
         }},
    };
    for (const Case& c : cases) {
        auto draw = [&] {
            c.set();
            drawtextleft("Stays glyph by glyph <@13>", -0.8, 0.0, 0.1);
            c.unset();
        };
        const std::vector<D3DCOLOR> want = direct(draw);
        const std::vector<D3DCOLOR> got = cached(draw);
        EXPECT_EQ(cache().stats.hits + cache().stats.inserts, 0u) << c.what;
        EXPECT_EQ(want, got) << c.what;
    }
    // Measuring and an end hook never reach the cache.
    for (int f = 0; f < 3; ++f) {
        grnewframe();
        float bounds[4] = {0, 0, 0, 0};
        gTextBounds = bounds;
        drawtextleft("Measured", 0, 0, 0.1);
        gTextBounds = nullptr;
        gEndHook = [] {};
        drawtextleft("Hooked", 0, 0, 0.1);
        gEndHook = nullptr;
    }
    EXPECT_EQ(cache().entries(), 0u);
}

TEST_F(TextCacheDraw, TextThatChangesEveryFrameIsNeverCached) {
    for (int day = 0; day < 6; ++day)
        frame([day] { drawtextleft("Day " + std::to_string(day), -0.5, 0, 0.1); });
    EXPECT_EQ(cache().stats.inserts, 0u);
    EXPECT_EQ(cache().stats.direct, 6u);
    // Drawn unchanged in two frames running, it is.
    frame([] { drawtextleft("Day 6", -0.5, 0, 0.1); });
    frame([] { drawtextleft("Day 6", -0.5, 0, 0.1); });
    EXPECT_EQ(cache().stats.inserts, 1u);
}

// Far more text than the atlas holds: no frame puts more than its share in, lines left over
// are drawn directly, and the picture stays right.
TEST_F(TextCacheDraw, AFullAtlasFallsBackAndEvictsWhatIsNoLongerDrawn) {
    // Each line is about 300 x 40 pixels: 300 of them fill the atlas three times over.
    auto page = [](int first) {
        return [first] {
            for (int i = first; i < first + 300; ++i)
                drawtextleft("Line " + std::to_string(i) + " of a long report, <#F00>padded<#> wide",
                             -1.0 + (i % 4) * 0.02, 0.9 - (i % 40) * 0.045, 0.3);
        };
    };
    const std::vector<D3DCOLOR> want = direct(page(0));
    frame(page(0));
    std::vector<D3DCOLOR> got;
    for (int f = 0; f < 12; ++f) {
        cache().stats = TextCache::Stats();
        got = frame(page(0));
        EXPECT_LE(cache().stats.inserts, uint32_t(TextCache::INSERTS_PER_FRAME)) << f;
    }
    EXPECT_GT(cache().stats.hits, 0u);
    EXPECT_GT(cache().stats.direct, 0u) << "the lines the atlas has no room for";
    EXPECT_EQ(cache().stats.evictions, 0u) << "nothing in use is pushed out";
    expectsame(want, got, "a full atlas");
    // Another page: the first page's lines go once they are two frames old.
    frame(page(1000));
    for (int f = 0; f < 3; ++f) frame(page(1000));
    EXPECT_GT(cache().stats.evictions, 0u);
    EXPECT_GT(cache().stats.hits, 0u);
    expectsame(direct(page(1000)), frame(page(1000)), "the second page");
}

// A run of lines from the atlas reaches the device as one draw, put out before whatever comes
// between lines: other drawing, state changes, clears, target changes, read-backs and the
// atlas's loss. The picture is the one each quad drawn at once gives, to the byte.
TEST_F(TextCacheDraw, QueuedQuadsLandBeforeWhatFollowsThem) {
    IDirect3DDevice9* d = dev;
    TextCache& tc = cache();
    Font* f = font;
    std::vector<D3DCOLOR> midframe;
    // A half-transparent orange panel over the whole screen, in the vertex colour.
    auto panel = [d] {
        grdisable(GR_TEXTURE2D);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        const uint32_t colour = gCurrentColour;
        gCurrentColour = 0x80FF8000;
        grbegin(GR_QUADS);
        grvertex2(-2, -1);
        grvertex2(2, -1);
        grvertex2(2, 1);
        grvertex2(-2, 1);
        grend();
        gCurrentColour = colour;
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    };
    struct Case {
        const char* what;
        std::function<void()> between;  // after the first two lines
        uint32_t hits = 4;              // lines from the atlas in the frame
        uint32_t batches = 2;           // draws that put out queued quads
    };
    const Case cases[] = {
        {"a panel drawn over the first lines", panel},
        {"an additive panel",
         [&] {
             grblendfunc(GR_SRCALPHA, GR_ONE);
             panel();
             grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
         }},
        {"a cleared rectangle",
         [d] {
             D3DRECT r = {0, 0, 200, 60};
             d->Clear(1, &r, D3DCLEAR_TARGET, 0xFF102030, 1, 0);
         }},
        {"a scissor rectangle for the later lines",
         [d] {
             RECT r = {30, 0, 150, 160};
             d->SetScissorRect(&r);
             d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
         }},
        {"the later lines moved", [] { grtranslate(0.2f, -0.1f, 0); }},
        {"a read-back", [&] { midframe = readback(); }},
        {"a trip to another target",
         [d] {
             IDirect3DTexture9* other = nullptr;
             IDirect3DSurface9* surface = nullptr;
             IDirect3DSurface9* back = nullptr;
             d->GetRenderTarget(0, &back);
             d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &other,
                              nullptr);
             other->GetSurfaceLevel(0, &surface);
             d->StretchRect(back, nullptr, surface, nullptr, D3DTEXF_NONE);
             d->SetRenderTarget(0, surface);
             d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1, 0);
             d->SetRenderTarget(0, back);
             D3DVIEWPORT9 v = {0, 0, W, H, 0, 1};
             d->SetViewport(&v);
             surface->Release();
             other->Release();
             back->Release();
         }},
        // Every line goes into the atlas again, each quad put out by the next line's insert.
        {"the atlas let go", [f] { f->releasedeviceobjects(); }, 0, 4},
    };
    auto lines = [] {
        drawtextleft("<#FC4>First<#> queued line <@13>", -0.95, 0.6, 0.12);
        drawtextleft("second <?12>with help<?>", -0.95, 0.25, 0.12);
    };
    auto later = [] {
        drawtextleft("<#0F0>third<#>, after it", -0.9, 0.1, 0.12);
        drawtextleft("and the fourth <@15> line", -0.85, -0.3, 0.12);
    };
    for (const Case& c : cases) {
        auto draw = [&] {
            grpushmatrix();
            lines();
            c.between();
            later();
            grpopmatrix();
            d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        };
        const std::vector<D3DCOLOR> want = direct(draw);
        tc.batching = false;
        const std::vector<D3DCOLOR> unbatched = cached(draw);
        const std::vector<D3DCOLOR> unbatchedmid = midframe;
        EXPECT_EQ(tc.stats.batches, 0u);
        tc.batching = true;
        const std::vector<D3DCOLOR> got = cached(draw);
        EXPECT_EQ(tc.stats.hits, c.hits) << c.what;
        EXPECT_EQ(tc.queuedquads(), 0u) << c.what << ": the read-back put out the last run";
        EXPECT_EQ(tc.stats.batches, c.batches) << c.what;
        EXPECT_TRUE(got == unbatched) << c.what << ": the same picture as each quad drawn at once";
        EXPECT_TRUE(midframe == unbatchedmid) << c.what << ": the same picture in the middle of the frame";
        expectsame(want, got, c.what);
    }
}

TEST_F(TextCacheDraw, TheAtlasIsRebuiltAfterTheDeviceLetsItGo) {
    auto draw = [] { drawtextleft("<#0CF>Reset<#> and drawn again <@13>", -0.8, 0.2, 0.12); };
    const std::vector<D3DCOLOR> want = direct(draw);
    cached(draw);
    EXPECT_EQ(cache().stats.hits, 1u);
    font->releasedeviceobjects();  // what the renderer does when the device is lost
    EXPECT_EQ(cache().entries(), 0u);
    const std::vector<D3DCOLOR> got = cached(draw);
    EXPECT_EQ(cache().stats.hits, 1u);
    expectsame(want, got, "after the reset");
}

}  // namespace
