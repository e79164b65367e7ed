// Multisampled back buffers and render targets: drawn into samples, resolved wherever read.
#include <cstdio>
#include <functional>
#include <string>

#include "d3d_fixture.h"

namespace {

// Every channel differs, so a blend of the two is told apart from both.
constexpr D3DCOLOR kFore = 0xFF3366CC;
// Lower than kFore in red, green and blue alike, which lets between() demand a strict blend in
// each channel.
constexpr D3DCOLOR kGround = 0xFF102030;
// A third colour for later writes and for shapes that must stay hidden. Its red lies outside the
// range from kGround to kFore, so it is never taken for a blend of the two.
constexpr D3DCOLOR kMark = 0xFFE0F010;
// The free functions below cannot reach the fixture's protected W, so the size is repeated here;
// SetUp asserts that the two agree.
constexpr int kSize = 64;  // the fixture's back buffer, W by H

// The upper-left half of the target in kFore at depth z: its edge runs through the centres
// of the pixels with x + y = W - 1.
void drawhalf(IDirect3DDevice9* dev, float z = 0.5f, D3DCOLOR colour = kFore) {
    // The corners are (-0.5, -0.5), (63.5, -0.5) and (-0.5, 63.5), so the long side is the line x
    // + y = 63.
    constexpr float e = kSize - 0.5f;
    TLVertex v[3] = {
        {-0.5f, -0.5f, z, 1, colour, 0, 0}, {e, -0.5f, z, 1, colour, 0, 0}, {-0.5f, e, z, 1, colour, 0, 0}};
    dev->SetFVF(kTLFVF);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]);
}

// Clears colour and depth together, so the triangle at depth 0.5 passes the depth test whatever
// was drawn before.
void drawedge(IDirect3DDevice9* dev) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGround, 1.0f, 0);
    drawhalf(dev);
}

// True if red, green and blue of c each lie strictly between those of a and b; alpha is ignored.
// 0x224080 lies between kGround and kFore. A channel equal to either end makes it false, and so do
// two equal ends.
bool between(D3DCOLOR c, D3DCOLOR a, D3DCOLOR b) {
    for (int s = 0; s < 24; s += 8) {
        int v = static_cast<int>((c >> s) & 0xFF), x = static_cast<int>((a >> s) & 0xFF),
            y = static_cast<int>((b >> s) & 0xFF);
        if (v <= std::min(x, y) || v >= std::max(x, y)) return false;
    }
    return true;
}

// What a picture of drawhalf's edge (inside in `in`, outside in `out`) shows.
struct Edge {
    int blends = 0;  // diagonal pixels strictly between the two colours
    int pure = 0;    // diagonal pixels exactly one of the two
    int wrong = 0;   // pixels two or more away from the diagonal that are not exactly their side's colour
};

// Sorts the pixels by their distance from the diagonal and compares the far ones with the exact
// colour of their side. A diagonal pixel that is neither a blend nor one of the two colours is
// counted nowhere, so the totals then fall short of kDiagonal.
Edge examine(const std::vector<D3DCOLOR>& px, D3DCOLOR in = kFore, D3DCOLOR out = kGround) {
    Edge e;
    constexpr int n = kSize;
    // A failed read arrives as an empty vector; -1 makes the callers' check for wrong == 0 fail
    // instead of passing for lack of pixels.
    if (px.size() != static_cast<size_t>(n) * n) {
        e.wrong = -1;
        return e;
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            D3DCOLOR c = px[static_cast<size_t>(y) * n + static_cast<size_t>(x)] & 0x00FFFFFF;
            // Negative inside the triangle, positive outside: (0, 0) gives -63 and (63, 63) gives
            // 63. Pixels at -1 and 1 touch the edge with one corner and are left out of the
            // counts.
            int d = x + y - (n - 1);
            // The two ends of the diagonal, (0, 63) and (63, 0), hold the triangle's corners,
            // where coverage differs from the rest of the edge.
            if (d == 0 && x > 0 && x < n - 1) {
                if (between(c, in, out))
                    ++e.blends;
                else if (c == (in & 0x00FFFFFF) || c == (out & 0x00FFFFFF))
                    ++e.pure;
            } else if (d <= -2 || d >= 2) {
                e.wrong += c != ((d < 0 ? in : out) & 0x00FFFFFF);
            }
        }
    return e;
}

// 64 diagonal pixels less the two ends: 62.
constexpr int kDiagonal = kSize - 2;  // diagonal pixels examined

// Replaces the base fixture's single-sampled device by a multisampled one on the same window.
// Tests call recreate for another sample count, draw the diagonal with drawedge, and pass what
// they read back to examine.
class D3DMultisample : public D3DTest {
  protected:
    void SetUp() override {
        D3DTest::SetUp();
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(W, static_cast<UINT>(kSize));
        recreate(D3DMULTISAMPLE_4_SAMPLES);
    }

    // A new device on the same window whose back buffer and depth buffer have `type`.
    void recreate(D3DMULTISAMPLE_TYPE type) {
        // The old device must be gone completely before the new one takes the window, so a surface
        // that a test still holds shows up here as a count above 0.
        if (dev) {
            ASSERT_EQ(dev->Release(), 0u);
        }
        // Cleared before CreateDevice so that, if creation fails, TearDown does not release the
        // old device a second time.
        dev = nullptr;
        pp.MultiSampleType = type;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window.hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                    &dev),
                  D3D_OK);
        // A new device starts from default states, so these are set after each creation, not once
        // per test.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    D3DMULTISAMPLE_TYPE backbuffertype() {
        IDirect3DSurface9* bb = nullptr;
        // Zero-initialised, so a failed GetBackBuffer yields D3DMULTISAMPLE_NONE.
        D3DSURFACE_DESC d{};
        if (dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb) == D3D_OK) {
            bb->GetDesc(&d);
            bb->Release();
        }
        return d.MultiSampleType;
    }

    // Reads a surface of W by H through its own LockRect instead of copying it first as readback
    // does. The result is empty if the lock fails, which examine turns into wrong = -1.
    static std::vector<D3DCOLOR> lockread(IDirect3DSurface9* s) {
        std::vector<D3DCOLOR> out;
        D3DLOCKED_RECT lr;
        if (s->LockRect(&lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return out;
        for (UINT y = 0; y < H; ++y) {
            const auto* row =
                reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
            out.insert(out.end(), row, row + W);
        }
        s->UnlockRect();
        return out;
    }

    // The caller owns the reference and has to release it.
    IDirect3DSurface9* backbuffer() {
        IDirect3DSurface9* bb = nullptr;
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        return bb;
    }
};

}  // namespace

TEST_F(D3DMultisample, EdgesBlendOnlyWhenSamplesAreThereAndAntialiasingIsOn) {
    struct Case {
        const char* name;
        D3DMULTISAMPLE_TYPE type;
        BOOL antialias;
        bool blends;
    } cases[] = {
        {"single-sampled", D3DMULTISAMPLE_NONE, TRUE, false},
        {"2 samples", D3DMULTISAMPLE_2_SAMPLES, TRUE, true},
        {"4 samples", D3DMULTISAMPLE_4_SAMPLES, TRUE, true},
        {"8 samples, clamped to what the driver has", D3DMULTISAMPLE_8_SAMPLES, TRUE, true},
        {"4 samples, antialiasing off", D3DMULTISAMPLE_4_SAMPLES, FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recreate(c.type);
        // The type reported is the one asked for, also in the 8-sample case, where the driver may
        // provide fewer samples.
        EXPECT_EQ(backbuffertype(), c.type);
        DWORD v = 0;
        // Read before it is set, since this checks the default of the new device.
        dev->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS, &v);
        EXPECT_EQ(v, static_cast<DWORD>(TRUE)) << "on by default";
        dev->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, c.antialias);
        drawedge(dev);
        Edge e = examine(readback());
        EXPECT_EQ(e.wrong, 0) << "covered and uncovered pixels keep their exact colours";
        // Either all 62 examined pixels blend or all 62 are hard. Mixed counts fail both this
        // check and the next.
        EXPECT_EQ(e.blends, c.blends ? kDiagonal : 0);
        EXPECT_EQ(e.pure, c.blends ? 0 : kDiagonal);
    }
}

TEST_F(D3DMultisample, EveryReadOfTheBackBufferGetsTheResolvedPicture) {
    std::string bmp = testing::TempDir() + "d3d_multisample_capture.bmp";
    struct Read {
        const char* name;
        // The lambdas capture by reference and run inside this test, so bmp and the fixture
        // outlive them.
        std::function<std::vector<D3DCOLOR>()> read;
    } reads[] = {
        {"GetRenderTargetData", [&] { return readback(); }},
        {"LockRect",
         [&] {
             IDirect3DSurface9* bb = backbuffer();
             auto px = lockread(bb);
             bb->Release();
             return px;
         }},
        {"GetFrontBufferData",
         [&] {
             std::vector<D3DCOLOR> px;
             IDirect3DSurface9* mem = nullptr;
             // GetFrontBufferData takes a system-memory surface in A8R8G8B8, whatever the format
             // of the back buffer. No Present comes before it, so the picture expected is the one
             // just drawn.
             if (dev->CreateOffscreenPlainSurface(W, H, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &mem, nullptr) !=
                 D3D_OK)
                 return px;
             if (dev->GetFrontBufferData(0, mem) == D3D_OK) px = lockread(mem);
             mem->Release();
             return px;
         }},
        {"StretchRect into a render-target texture",
         [&] {
             std::vector<D3DCOLOR> px;
             IDirect3DTexture9* t = nullptr;
             // Render-target textures have to live in the default pool.
             if (dev->CreateTexture(W, H, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t,
                                    nullptr) != D3D_OK)
                 return px;
             IDirect3DSurface9* level = nullptr;
             IDirect3DSurface9* bb = backbuffer();
             t->GetSurfaceLevel(0, &level);
             // readback adds and drops its own reference to level, so the Release that follows is
             // still due.
             if (dev->StretchRect(bb, nullptr, level, nullptr, D3DTEXF_NONE) == D3D_OK) px = readback(level);
             level->Release();
             bb->Release();
             t->Release();
             return px;
         }},
        {"Present's captured frame",
         [&] {
             std::vector<D3DCOLOR> px;
             // Removes a file left by an earlier run, so that a Present that writes nothing cannot
             // pass on the old picture.
             std::remove(bmp.c_str());
             // Set around this one call, so other Presents in the process do not write the file.
             setenv("DROVANEL_CAPTURE", bmp.c_str(), 1);
             HRESULT hr = dev->Present(nullptr, nullptr, nullptr, nullptr);
             unsetenv("DROVANEL_CAPTURE");
             FILE* f = std::fopen(bmp.c_str(), "rb");
             if (hr != D3D_OK || !f) return px;
             // A BMP has 14 bytes of file header and 40 of info header before its pixels. At 24
             // bits a row takes 64 * 3 = 192 bytes, a multiple of 4, so rows need no padding and
             // the file has 54 + 12288 = 12342 bytes.
             std::vector<uint8_t> b(54 + W * H * 3);
             bool whole = std::fread(b.data(), 1, b.size(), f) == b.size();
             std::fclose(f);
             std::remove(bmp.c_str());
             if (!whole) return px;
             for (UINT y = 0; y < H; ++y)
                 for (UINT x = 0; x < W; ++x) {
                     // The top row, y = 0, is the last in the file and starts at byte 54 + 63 * 64
                     // * 3 = 12150.
                     const uint8_t* p = &b[54 + ((H - 1 - y) * W + x) * 3];  // bottom row first, B, G, R
                     px.push_back(0xFF000000u | (static_cast<D3DCOLOR>(p[2]) << 16) |
                                  (static_cast<D3DCOLOR>(p[1]) << 8) | p[0]);
                 }
             return px;
         }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        // Drawn anew for each read: with D3DSWAPEFFECT_DISCARD the back buffer is undefined after
        // a Present, and no read should depend on the one before.
        drawedge(dev);
        Edge e = examine(r.read());
        EXPECT_EQ(e.wrong, 0);
        EXPECT_EQ(e.blends, kDiagonal);
    }
}

TEST_F(D3DMultisample, StretchRectFromItScalesTheResolvedPicture) {
    drawedge(dev);
    IDirect3DSurface9* small = nullptr;
    // Created as not lockable, so its pixels are fetched through the system-memory surface below.
    ASSERT_EQ(dev->CreateRenderTarget(W / 2, H / 2, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9* bb = backbuffer();
    ASSERT_EQ(dev->StretchRect(bb, nullptr, small, nullptr, D3DTEXF_POINT), D3D_OK);
    IDirect3DSurface9* mem = nullptr;
    ASSERT_EQ(
        dev->CreateOffscreenPlainSurface(W / 2, H / 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &mem, nullptr),
        D3D_OK);
    ASSERT_EQ(dev->GetRenderTargetData(small, mem), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(mem->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Turns the byte pitch into a pixel index; valid while mem stays locked.
    auto at = [&](int x, int y) {
        return static_cast<const D3DCOLOR*>(lr.pBits)[y * lr.Pitch / 4 + x] & 0x00FFFFFF;
    };
    // At half size, (4, 4) comes from around (8, 8), well inside the triangle, and (28, 28) from
    // around (56, 56), well outside.
    EXPECT_EQ(at(4, 4), kFore & 0x00FFFFFF);
    EXPECT_EQ(at(28, 28), kGround & 0x00FFFFFF);
    mem->UnlockRect();
    mem->Release();
    bb->Release();
    small->Release();
}

TEST_F(D3DMultisample, WritesReachTheSamplesAndSurviveLaterDrawing) {
    // The corner nearest the edge has 44 + 44 = 88, against 63 on the diagonal. The area is 16 by
    // 16 pixels.
    const RECT mark = {44, 44, 60, 60};  // well inside the uncovered half
    struct Write {
        const char* name;
        std::function<HRESULT(IDirect3DSurface9* bb)> write;
    } writes[] = {
        {"ColorFill", [&](IDirect3DSurface9* bb) { return dev->ColorFill(bb, &mark, kMark); }},
        {"LockRect",
         [&](IDirect3DSurface9* bb) {
             D3DLOCKED_RECT lr;
             // With a rectangle given, pBits points at its upper-left pixel, (44, 44), so the
             // loops count from 0 to 15.
             HRESULT hr = bb->LockRect(&lr, &mark, 0);
             if (hr != D3D_OK) return hr;
             for (LONG y = 0; y < mark.bottom - mark.top; ++y)
                 for (LONG x = 0; x < mark.right - mark.left; ++x)
                     reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = kMark;
             return bb->UnlockRect();
         }},
        {"StretchRect into it",
         [&](IDirect3DSurface9* bb) {
             // The source is 4 by 4 and single-sampled, so the copy has to enlarge it four times
             // as well as fill the samples.
             IDirect3DSurface9* src = nullptr;
             HRESULT hr =
                 dev->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &src, nullptr);
             if (hr != D3D_OK) return hr;
             dev->ColorFill(src, nullptr, kMark);
             hr = dev->StretchRect(src, nullptr, bb, &mark, D3DTEXF_NONE);
             src->Release();
             return hr;
         }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Each way of writing starts from a fresh edge, so a mark left by the previous one cannot
        // satisfy the checks.
        drawedge(dev);
        IDirect3DSurface9* bb = backbuffer();
        ASSERT_EQ(w.write(bb), D3D_OK);
        bb->Release();
        // Drawing after the write, and again after a read, lands beside it.
        drawrect(dev, 30, 56, 34, 60, kMark);
        // This read falls between two draws on purpose: it resolves the picture once, and the next
        // rectangle must still reach the second read.
        auto first = readback();
        drawrect(dev, 56, 30, 60, 34, kMark);
        auto px = readback();
        ASSERT_EQ(px.size(), static_cast<size_t>(W) * H);
        // Two pixels of the mark, one inside and one at its lower-left corner, then one from each
        // later rectangle.
        for (auto [x, y] : {std::pair{50, 50}, std::pair{44, 59}, std::pair{32, 58}, std::pair{58, 32}})
            EXPECT_EQ(px[static_cast<size_t>(y) * W + static_cast<size_t>(x)] & 0x00FFFFFF,
                      kMark & 0x00FFFFFF)
                << x << "," << y;
        // Checked before the fixed indices into first are used.
        ASSERT_EQ(first.size(), px.size());
        EXPECT_EQ(first[32 * W + 58] & 0x00FFFFFF, kGround & 0x00FFFFFF)
            << "the later rectangle was not there yet";
        EXPECT_EQ(first[50 * W + 50] & 0x00FFFFFF, kMark & 0x00FFFFFF);
        // 53 + 10 = 63, so this pixel is on the diagonal. It would be a pure colour if the write
        // had flattened the samples.
        EXPECT_TRUE(between(px[10 * W + 53], kFore, kGround)) << "the edge keeps its blend through the write";
    }
}

TEST_F(D3DMultisample, ResetChangesTheSampleCountAndKeepsDrawing) {
    // The fixture starts with 4 samples, so each of the three Resets changes the count.
    struct Step {
        D3DMULTISAMPLE_TYPE type;
        bool blends;
    } steps[] = {
        {D3DMULTISAMPLE_NONE, false}, {D3DMULTISAMPLE_4_SAMPLES, true}, {D3DMULTISAMPLE_NONE, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.type));
        // Reset goes back to the default state, antialiasing on.
        dev->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
        pp.MultiSampleType = s.type;
        // Reset needs surfaces in the default pool to be released first; the helpers used here let
        // go of theirs before they return.
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        EXPECT_EQ(backbuffertype(), s.type);
        // Reset has put the defaults back, so the states recreate would set are set again here.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Read before anything is drawn, to see what the new buffer starts with.
        auto fresh = readback();
        ASSERT_FALSE(fresh.empty());
        EXPECT_EQ(fresh[0] & 0x00FFFFFF, 0u) << "a new back buffer starts black";
        drawedge(dev);
        Edge e = examine(readback());
        EXPECT_EQ(e.wrong, 0);
        EXPECT_EQ(e.blends, s.blends ? kDiagonal : 0);
        // The auto depth buffer was made again with the same samples: the depth test works.
        drawhalf(dev, 0.9f, kMark);
        // The second triangle lies at 0.9, behind the first at 0.5. Without a working depth test
        // the upper-left half would be kMark, and its pixels would count as wrong.
        e = examine(readback());
        EXPECT_EQ(e.wrong, 0) << "the farther copy stays hidden";
    }
}

TEST_F(D3DMultisample, RenderTargetWithItsOwnSamplesOnASingleSampledDevice) {
    recreate(D3DMULTISAMPLE_NONE);
    IDirect3DSurface9* rt = nullptr;
    IDirect3DSurface9* z = nullptr;
    ASSERT_EQ(
        dev->CreateRenderTarget(W, H, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, FALSE, &rt, nullptr),
        D3D_OK);
    // The depth surface matches the target in size and sample count, so the two can be used as a
    // pair.
    ASSERT_EQ(
        dev->CreateDepthStencilSurface(W, H, D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES, 0, TRUE, &z, nullptr),
        D3D_OK);
    D3DSURFACE_DESC d;
    rt->GetDesc(&d);
    EXPECT_EQ(d.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    z->GetDesc(&d);
    EXPECT_EQ(d.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    // The device's own pair is kept to be put back later; both calls add a reference that is
    // released at the end.
    IDirect3DSurface9* bb = backbuffer();
    IDirect3DSurface9* autodepth = nullptr;
    dev->GetDepthStencilSurface(&autodepth);
    dev->SetRenderTarget(0, rt);
    dev->SetDepthStencilSurface(z);
    drawedge(dev);
    // A nearer full quad drawn after it, then depth-tested against it.
    drawrect(dev, 0, 0, W, H, kMark, 0.2f);
    // At depth 0.5 this triangle is behind the quad at 0.2 and must leave no trace.
    drawhalf(dev, 0.5f, kFore);
    // kMark is given for both sides, so a pixel counts as right, or as pure on the diagonal, when
    // it is exactly the quad's colour.
    Edge e = examine(readback(rt), kMark, kMark);
    EXPECT_EQ(e.blends, 0) << "the depth test keeps the nearer quad everywhere";
    EXPECT_EQ(e.pure, kDiagonal);
    // Clears the quad and its depth away, so the blend is now tested on the edge itself.
    drawedge(dev);
    e = examine(readback(rt));
    EXPECT_EQ(e.wrong, 0);
    EXPECT_EQ(e.blends, kDiagonal);
    // The back buffer next to it still draws hard edges.
    dev->SetRenderTarget(0, bb);
    // Target and depth go back together, so the sample counts match again before the next draw.
    dev->SetDepthStencilSurface(autodepth);
    drawedge(dev);
    e = examine(readback());
    EXPECT_EQ(e.wrong, 0);
    EXPECT_EQ(e.pure, kDiagonal);
    autodepth->Release();
    bb->Release();
    z->Release();
    rt->Release();
}

TEST_F(D3DMultisample, TargetAndDepthOfDifferentSampleCountsStillDraw) {
    struct Case {
        const char* name;
        // device sets the samples of the back buffer and the automatic depth buffer, target those
        // of the extra render target; the two differ in both cases.
        D3DMULTISAMPLE_TYPE device, target;
    } cases[] = {
        {"single-sampled target, multisampled depth", D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_NONE},
        {"multisampled target, single-sampled depth", D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recreate(c.device);
        IDirect3DSurface9* rt = nullptr;
        ASSERT_EQ(dev->CreateRenderTarget(W, H, D3DFMT_X8R8G8B8, c.target, 0, FALSE, &rt, nullptr), D3D_OK);
        IDirect3DSurface9* bb = backbuffer();
        // The target alone is changed. The automatic depth buffer stays set, which makes the
        // mismatch.
        dev->SetRenderTarget(0, rt);
        drawedge(dev);
        Edge e = examine(readback(rt));
        EXPECT_EQ(e.wrong, 0);
        // Blending follows the target's own samples, not those of the depth buffer. Depth order is
        // not checked until the matching pair is back.
        EXPECT_EQ(e.blends, c.target == D3DMULTISAMPLE_NONE ? 0 : kDiagonal);
        // Back on the matching pair, the depth buffer is used again.
        dev->SetRenderTarget(0, bb);
        drawedge(dev);
        drawhalf(dev, 0.9f, kMark);
        // The copy at 0.9 must again be hidden behind the triangle at 0.5.
        e = examine(readback());
        EXPECT_EQ(e.wrong, 0);
        bb->Release();
        rt->Release();
    }
}
