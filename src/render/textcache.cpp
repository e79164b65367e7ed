#include "render/textcache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/d3dx9/d3dx9.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/shellglobals.h"

// Where GUI units land in window pixels: X = ax x + bx, Y = ay y + by (Direct3D's window
// coordinates, pixel centres on whole numbers), with the device's viewport and projection.
struct TextCache::Placement {
    double ax = 0, bx = 0, ay = 0, by = 0;
    D3DVIEWPORT9 viewport{};
    D3DMATRIX projection{};
};

namespace {

constexpr size_t kSeenLimit = 4096;     // hashes of recent lines kept before stale ones go
constexpr size_t kLongestLine = 4096;   // bytes; longer lines are drawn directly
constexpr double kFarthestPixel = 1e6;  // origins farther off the screen are drawn directly

uint64_t mix(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t bitsof(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return v;
}

int64_t floordiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Sets device states for a while and puts back only those it changed.
class StateScope {
  public:
    explicit StateScope(IDirect3DDevice9* device = gDevice) : d(device) {}
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;
    ~StateScope() {
        for (int i = count - 1; i >= 0; --i) {
            const Saved& s = saved[i];
            switch (s.kind) {
                case RS: d->SetRenderState(D3DRENDERSTATETYPE(s.type), s.value); break;
                case TSS: d->SetTextureStageState(s.stage, D3DTEXTURESTAGESTATETYPE(s.type), s.value); break;
                case SAMP: d->SetSamplerState(s.stage, D3DSAMPLERSTATETYPE(s.type), s.value); break;
            }
        }
    }
    void rs(D3DRENDERSTATETYPE t, DWORD v) {
        DWORD old = 0;
        d->GetRenderState(t, &old);
        if (old == v) return;
        remember(RS, 0, t, old);
        d->SetRenderState(t, v);
    }
    void tss(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
        DWORD old = 0;
        d->GetTextureStageState(stage, t, &old);
        if (old == v) return;
        remember(TSS, stage, t, old);
        d->SetTextureStageState(stage, t, v);
    }
    void samp(DWORD stage, D3DSAMPLERSTATETYPE t, DWORD v) {
        DWORD old = 0;
        d->GetSamplerState(stage, t, &old);
        if (old == v) return;
        remember(SAMP, stage, t, old);
        d->SetSamplerState(stage, t, v);
    }

  private:
    enum Kind { RS, TSS, SAMP };
    struct Saved {
        Kind kind;
        DWORD stage, type, value;
    };
    void remember(Kind k, DWORD stage, DWORD type, DWORD value) {
        if (count < kMax) saved[count++] = {k, stage, type, value};
    }
    static constexpr int kMax = 16;
    IDirect3DDevice9* d;
    Saved saved[kMax];
    int count = 0;
};

// How a quad from the atlas samples it and lands: texel for pixel, premultiplied.
void compositestates(StateScope& states) {
    states.rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    states.tss(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    states.tss(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.tss(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    states.tss(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.samp(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    states.samp(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    states.samp(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

DWORD rsof(D3DRENDERSTATETYPE t) {
    DWORD v = 0;
    gDevice->GetRenderState(t, &v);
    return v;
}

DWORD tssof(DWORD stage, D3DTEXTURESTAGESTATETYPE t) {
    DWORD v = 0;
    gDevice->GetTextureStageState(stage, t, &v);
    return v;
}

DWORD sampof(D3DSAMPLERSTATETYPE t) {
    DWORD v = 0;
    gDevice->GetSamplerState(0, t, &v);
    return v;
}

}  // namespace

float TextSnap::x(double gui) const {
    const double px =
        qx + std::round((ax * gui + bx - ox) * TextCache::SUBPIXEL_STEPS) / TextCache::SUBPIXEL_STEPS;
    return float((px - bx) / ax);
}

float TextSnap::y(double gui) const {
    const double py =
        qy + std::round((ay * gui + by - oy) * TextCache::SUBPIXEL_STEPS) / TextCache::SUBPIXEL_STEPS;
    return float((py - by) / ay);
}

// DROVANEL_NOTEXTCACHE set draws every line glyph by glyph, to compare frames with and without.
TextCache::TextCache() : enabled(std::getenv("DROVANEL_NOTEXTCACHE") == nullptr) {}

TextCache::~TextCache() { releasedeviceobjects(); }

void TextCache::releasedeviceobjects() {
    flushqueue();
    if (atlassurface) atlassurface->Release();
    if (atlas) atlas->Release();
    atlassurface = nullptr;
    atlas = nullptr;
    device = nullptr;
    atlasfailed = false;
    clear();
}

void TextCache::clear() {
    lines.clear();
    shelves.clear();
    nextshelf = 0;
}

void TextCache::newframe() {
    if (frame == gFrameCount) return;
    frame = gFrameCount;
    insertsthisframe = 0;
    if (seen.size() > kSeenLimit) {
        // Text that changes every frame (counters, dates) leaves a hash a frame behind.
        for (auto it = seen.begin(); it != seen.end();)
            it = it->second + 1 < frame ? seen.erase(it) : std::next(it);
        if (seen.size() > kSeenLimit) seen.clear();
    }
}

// The states that decide a glyph's pixels go into the line's key; states whose effect a quad
// from the atlas cannot reproduce send the line to the direct path.
bool TextCache::statesignature(DWORD* out) const {
    if (!rsof(D3DRS_ALPHABLENDENABLE) || rsof(D3DRS_SRCBLEND) != D3DBLEND_SRCALPHA ||
        rsof(D3DRS_DESTBLEND) != D3DBLEND_INVSRCALPHA || rsof(D3DRS_BLENDOP) != D3DBLENDOP_ADD ||
        rsof(D3DRS_SEPARATEALPHABLENDENABLE) || rsof(D3DRS_ALPHATESTENABLE) || rsof(D3DRS_FOGENABLE) ||
        rsof(D3DRS_STENCILENABLE))
        return false;
    if (tssof(1, D3DTSS_COLOROP) != D3DTOP_DISABLE || tssof(0, D3DTSS_TEXCOORDINDEX) != 0 ||
        tssof(0, D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE)
        return false;
    IDirect3DPixelShader9* ps = nullptr;
    gDevice->GetPixelShader(&ps);
    if (ps) {
        ps->Release();
        return false;
    }
    // A multisampled target smooths glyph edges the single-sampled atlas would not.
    IDirect3DSurface9* target = nullptr;
    if (FAILED(gDevice->GetRenderTarget(0, &target)) || !target) return false;
    D3DSURFACE_DESC d{};
    const bool single = SUCCEEDED(target->GetDesc(&d)) && d.MultiSampleType == D3DMULTISAMPLE_NONE;
    target->Release();
    if (!single || target == atlassurface) return false;
    const D3DTEXTURESTAGESTATETYPE stage[] = {D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,
                                              D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
                                              D3DTSS_COLORARG0, D3DTSS_ALPHAARG0};
    int n = 0;
    for (D3DTEXTURESTAGESTATETYPE t : stage) out[n++] = tssof(0, t);
    out[n++] = rsof(D3DRS_TEXTUREFACTOR);
    const D3DSAMPLERSTATETYPE sampler[] = {D3DSAMP_MINFILTER,  D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER,
                                           D3DSAMP_ADDRESSU,   D3DSAMP_ADDRESSV,  D3DSAMP_MIPMAPLODBIAS,
                                           D3DSAMP_MAXMIPLEVEL};
    for (D3DSAMPLERSTATETYPE t : sampler) out[n++] = sampof(t);
    return true;
}

// The transform must be a plain scale and translation onto the screen, mirrored in neither
// axis, with depth and w the same across the line.
bool TextCache::placement(Placement& p) const {
    gruploadmatrices();
    D3DXMATRIX world, view, projection;
    gDevice->GetTransform(D3DTS_WORLD, &world);
    gDevice->GetTransform(D3DTS_VIEW, &view);
    gDevice->GetTransform(D3DTS_PROJECTION, &projection);
    gDevice->GetViewport(&p.viewport);
    p.projection = projection;
    D3DXMATRIX wv, m;
    D3DXMatrixMultiply(&wv, &world, &view);
    D3DXMatrixMultiply(&m, &wv, &projection);
    const double z = gDefaultDepth;
    const double w = z * m.m[2][3] + m.m[3][3];
    const double scale = std::max(std::fabs(double(m.m[0][0])), std::fabs(double(m.m[1][1])));
    auto tiny = [](double v, double against) { return std::fabs(v) <= 1e-6 * against; };
    if (!(w > 0) || !tiny(m.m[0][1], scale) || !tiny(m.m[1][0], scale) || !tiny(m.m[0][2], scale) ||
        !tiny(m.m[1][2], scale) || !tiny(m.m[0][3], w) || !tiny(m.m[1][3], w))
        return false;
    const double vw = p.viewport.Width, vh = p.viewport.Height;
    p.ax = m.m[0][0] / w * vw / 2;
    p.bx = ((z * m.m[2][0] + m.m[3][0]) / w + 1) * vw / 2 + p.viewport.X;
    p.ay = -m.m[1][1] / w * vh / 2;
    p.by = (1 - (z * m.m[2][1] + m.m[3][1]) / w) * vh / 2 + p.viewport.Y;
    return p.ax > 0 && p.ay < 0 && std::isfinite(p.ax) && std::isfinite(p.ay) && std::isfinite(p.bx) &&
           std::isfinite(p.by);
}

bool TextCache::ensureatlas() {
    if (atlas && device != gDevice) releasedeviceobjects();
    if (atlas) return true;
    if (atlasfailed) return false;
    if (FAILED(gDevice->CreateTexture(ATLAS_SIZE, ATLAS_SIZE, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_DEFAULT, &atlas, nullptr)) ||
        !atlas || FAILED(atlas->GetSurfaceLevel(0, &atlassurface)) || !atlassurface) {
        if (atlas) atlas->Release();
        atlas = nullptr;
        atlassurface = nullptr;
        atlasfailed = true;  // until the next reset: the lines go on being drawn directly
        return false;
    }
    device = gDevice;
    clear();
    return true;
}

// Room for w x h pixels: a shelf of the line's height class with space left, a new shelf, or
// the least recently used shelf that was drawn from neither this frame nor the last.
TextCache::Shelf* TextCache::allocate(int w, int h, int& x, int& y, int& index) {
    const int height = (h + 3) & ~3;
    auto take = [&](int i) {
        Shelf& s = shelves[size_t(i)];
        x = s.used;
        y = s.y;
        index = i;
        s.used += w;
        s.lastused = frame;
        return &s;
    };
    for (size_t i = 0; i < shelves.size(); ++i)
        if (shelves[i].h == height && ATLAS_SIZE - shelves[i].used >= w) return take(int(i));
    if (nextshelf + height <= ATLAS_SIZE) {
        Shelf s;
        s.y = nextshelf;
        s.h = height;
        nextshelf += height;
        shelves.push_back(s);
        return take(int(shelves.size() - 1));
    }
    int best = -1;
    for (size_t i = 0; i < shelves.size(); ++i) {
        const Shelf& s = shelves[i];
        if (s.lastused + 1 >= frame || s.h < height || s.h > 2 * height) continue;
        if (best < 0 || s.lastused < shelves[size_t(best)].lastused) best = int(i);
    }
    if (best < 0) return nullptr;
    evict(shelves[size_t(best)]);
    return take(best);
}

void TextCache::evict(Shelf& s) {
    for (uint64_t h : s.lines) lines.erase(h);
    s.lines.clear();
    s.used = 0;
    ++stats.evictions;
}

// Draws the primitive in gVertices into the line's slot: the device's own transform moved by
// whole pixels, into a cleared transparent slot, colour blended over it as on the screen and
// coverage accumulated, so the slot holds the line premultiplied.
bool TextCache::renderinto(const Line& line, const Placement& p, int originx, int originy) {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    if (FAILED(gDevice->GetRenderTarget(0, &target)) || !target) return false;
    gDevice->GetDepthStencilSurface(&depth);
    // Setting a target resets the viewport and the scissor rectangle: both are put back.
    RECT scissor{};
    gDevice->GetScissorRect(&scissor);
    bool ok = false;
    if (SUCCEEDED(gDevice->SetRenderTarget(0, atlassurface))) {
        gDevice->SetDepthStencilSurface(nullptr);
        {
            StateScope states;
            states.rs(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
            states.rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
            states.rs(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
            states.rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
            states.rs(D3DRS_CLIPPLANEENABLE, 0);
            states.rs(D3DRS_SCISSORTESTENABLE, FALSE);
            states.rs(D3DRS_COLORWRITEENABLE, 0xF);
            states.rs(D3DRS_ZENABLE, D3DZB_FALSE);
            D3DRECT slot = {line.sx, line.sy, line.sx + line.w, line.sy + line.h};
            gDevice->Clear(1, &slot, D3DCLEAR_TARGET, 0, 1.0f, 0);
            // Screen pixel (X, Y) lands on atlas pixel (X + dx, Y + dy).
            const double dx = line.sx - (originx + line.rx), dy = line.sy - (originy + line.ry);
            const double vx = p.viewport.X, vy = p.viewport.Y, vw = p.viewport.Width, vh = p.viewport.Height;
            D3DXMATRIX shift;
            D3DXMatrixIdentity(&shift);
            shift.m[0][0] = float(vw / ATLAS_SIZE);
            shift.m[1][1] = float(vh / ATLAS_SIZE);
            shift.m[3][0] = float((vw + 2 * (vx + dx)) / ATLAS_SIZE - 1);
            shift.m[3][1] = float(1 - (vh + 2 * (vy + dy)) / ATLAS_SIZE);
            D3DXMATRIX projection(p.projection), moved;
            D3DXMatrixMultiply(&moved, &projection, &shift);
            gDevice->SetTransform(D3DTS_PROJECTION, &moved);
            gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
            gDevice->SetVertexShader(nullptr);
            gDevice->SetFVF(GR_VERTEXFVF);
            ok = SUCCEEDED(
                gDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, gVertexCount / 3, gVertices, sizeof(GrVertex)));
            gDevice->SetTransform(D3DTS_PROJECTION, &p.projection);
        }
        gDevice->SetRenderTarget(0, target);
        gDevice->SetDepthStencilSurface(depth);
        gDevice->SetViewport(&p.viewport);
        gDevice->SetScissorRect(&scissor);
    }
    target->Release();
    if (depth) depth->Release();
    if (ok) {
        gDrawStats.primitives += 1;
        gDrawStats.vertices += gVertexCount;
    }
    return ok;
}

namespace {

// A slot's quad: GUI corners over its whole pixels and its atlas rectangle.
struct SlotQuad {
    float left, right, top, bottom, u0, u1, v0, v1;
};

SlotQuad slotquad(int sx, int sy, int w, int h, double ax, double bx, double ay, double by, int x, int y) {
    const double x0 = x - 0.5, x1 = x0 + w, y0 = y - 0.5, y1 = y0 + h;
    const double size = TextCache::ATLAS_SIZE;
    return {float((x0 - bx) / ax), float((x1 - bx) / ax),  float((y0 - by) / ay), float((y1 - by) / ay),
            float(sx / size),      float((sx + w) / size), float(sy / size),      float((sy + h) / size)};
}

}  // namespace

// One quad over the slot's whole pixels, texel for pixel, premultiplied over the screen.
void TextCache::composite(const Line& line, const Placement& p, int originx, int originy) {
    const SlotQuad q = slotquad(line.sx, line.sy, line.w, line.h, p.ax, p.bx, p.ay, p.by, originx + line.rx,
                                originy + line.ry);
    IDirect3DBaseTexture9* texture = nullptr;
    gDevice->GetTexture(0, &texture);
    const uint32_t colour = gCurrentColour;
    {
        StateScope states;
        compositestates(states);
        gDevice->SetTexture(0, atlas);
        gCurrentColour = 0xFFFFFFFF;
        // The corners in the order the glyphs take, so culling treats the quad as it treats them.
        grbegin(GR_QUADS);
        grtexcoord2(q.u0, q.v1);
        grvertex2(q.left, q.bottom);
        grtexcoord2(q.u1, q.v1);
        grvertex2(q.right, q.bottom);
        grtexcoord2(q.u1, q.v0);
        grvertex2(q.right, q.top);
        grtexcoord2(q.u0, q.v0);
        grvertex2(q.left, q.top);
        grend();
    }
    gCurrentColour = colour;
    gDevice->SetTexture(0, texture);
    if (texture) texture->Release();
}

// The line's quad joins the ones waiting for one draw, with the device left as drawing it at
// once would leave it. False when the device cannot hold it back.
bool TextCache::queue(const Line& line, const Placement& p, int originx, int originy) {
    if (!batching) return false;
    IDirect3DDevice9* d = gDevice;
    if (!queued.empty() && d->GetDeferredDraw() != this) flushqueue();
    gruploadmatrices();
    // The line's end unbinds the font; a quad drawn at once leaves no lighting, no shader, the
    // layer's vertex format and stream 0 unset. Each changes nothing for a run of lines, and
    // puts out the quads waiting before when it does.
    d->SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetVertexShader(nullptr);
    d->SetFVF(GR_VERTEXFVF);
    d->SetStreamSource(0, nullptr, 0, 0);
    if (queued.empty() && FAILED(d->SetDeferredDraw(this))) return false;
    const SlotQuad q = slotquad(line.sx, line.sy, line.w, line.h, p.ax, p.bx, p.ay, p.by, originx + line.rx,
                                originy + line.ry);
    auto corner = [&](float x, float y, float u, float v) {
        GrVertex c{};
        c.x = x;
        c.y = y;
        c.z = gDefaultDepth;
        c.colour = 0xFFFFFFFF;
        c.u = u;
        c.v = v;
        return c;
    };
    // Split as the layer splits a quad: a b c, then d a c.
    const GrVertex a = corner(q.left, q.bottom, q.u0, q.v1), b = corner(q.right, q.bottom, q.u1, q.v1);
    const GrVertex c = corner(q.right, q.top, q.u1, q.v0), e = corner(q.left, q.top, q.u0, q.v0);
    queued.insert(queued.end(), {a, b, c, e, a, c});
    return true;
}

void TextCache::place(const Line& line, const Placement& p, int originx, int originy) {
    if (!queue(line, p, originx, originy)) composite(line, p, originx, originy);
}

// The device calls this, having forgotten the cache, before anything that would change how the
// waiting quads land: they are drawn under the states and transforms they were queued with.
void TextCache::flushdeferred() {
    if (queued.empty()) return;
    IDirect3DDevice9* d = device;
    IDirect3DBaseTexture9* texture = nullptr;
    d->GetTexture(0, &texture);
    {
        StateScope states(d);
        compositestates(states);
        d->SetTexture(0, atlas);
        if (SUCCEEDED(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(queued.size() / 3), queued.data(),
                                         sizeof(GrVertex)))) {
            gDrawStats.primitives += 1;
            gDrawStats.vertices += uint32_t(queued.size());
            ++stats.batches;
        }
    }
    d->SetTexture(0, texture);
    if (texture) texture->Release();
    queued.clear();
}

void TextCache::dropdeferred() { queued.clear(); }

void TextCache::flushqueue() {
    if (queued.empty()) return;
    if (device->GetDeferredDraw() == this) device->SetDeferredDraw(nullptr);
    flushdeferred();
}

bool TextCache::drawline(const std::string& text, double x, double y, double size, TextLineWalk& walk) {
    if (!gDevice || !gInScene || gEndHook || gRenderMode != GR_RENDER || text.size() > kLongestLine)
        return false;
    Placement p;
    if (!placement(p)) return false;
    const double ox = p.ax * x + p.bx, oy = p.ay * y + p.by;
    if (!(std::fabs(ox) < kFarthestPixel && std::fabs(oy) < kFarthestPixel)) return false;
    const int64_t qx = std::llround(ox * SUBPIXEL_STEPS), qy = std::llround(oy * SUBPIXEL_STEPS);
    walk.snap = {
        true, p.ax, p.bx, p.ay, p.by, ox, oy, double(qx) / SUBPIXEL_STEPS, double(qy) / SUBPIXEL_STEPS};
    auto direct = [&] {
        walk.bind();
        walk.emit();
        grend();
        ++stats.direct;
        return true;
    };
    if (atlas && device != gDevice) releasedeviceobjects();
    newframe();
    Key key;
    if (!enabled || !statesignature(key.states)) return direct();
    const int originx = int(floordiv(qx, SUBPIXEL_STEPS)), originy = int(floordiv(qy, SUBPIXEL_STEPS));
    key.fx = int32_t(qx - int64_t(originx) * SUBPIXEL_STEPS);
    key.fy = int32_t(qy - int64_t(originy) * SUBPIXEL_STEPS);
    key.size = size;
    key.ax = p.ax;
    key.ay = p.ay;
    key.colour = gCurrentColour;
    // The saved colour shows only through a tag that restores it.
    key.saved = text.find("<#>") != std::string::npos ? gSavedColour : 0;
    key.texture = gFontTexture;

    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    h = mix(h, bitsof(key.size));
    h = mix(h, bitsof(key.ax));
    h = mix(h, bitsof(key.ay));
    h = mix(h, uint64_t(key.colour) << 32 | key.saved);
    h = mix(h, uint64_t(uint32_t(key.texture)) << 32 | uint32_t(key.fx) << 16 | uint32_t(key.fy));
    for (DWORD s : key.states) h = mix(h, s);

    if (auto it = lines.find(h); it != lines.end()) {
        Line& line = it->second;
        if (!(line.key == key && line.text == text)) return direct();
        place(line, p, originx, originy);
        shelves[size_t(line.shelf)].lastused = frame;
        walk.effects();
        ++stats.hits;
        return true;
    }

    // Only a line drawn unchanged in the frame before goes into the atlas, and only so many
    // a frame: text that changes every frame stays on the direct path at its old cost.
    auto [last, fresh] = seen.try_emplace(h, frame);
    const bool again = !fresh && last->second + 1 == frame;
    last->second = frame;
    if (!again || insertsthisframe >= INSERTS_PER_FRAME || atlasfailed) return direct();

    walk.bind();
    walk.emit();
    const uint32_t n = gVertexCount;
    if (n == 0 || n + 6 >= GR_MAXVERTICES) {
        ++stats.direct;
        grend();
        return true;
    }
    double minx = HUGE_VAL, maxx = -HUGE_VAL, miny = HUGE_VAL, maxy = -HUGE_VAL;
    for (uint32_t i = 0; i < n; ++i) {
        const double px = p.ax * gVertices[i].x + p.bx, py = p.ay * gVertices[i].y + p.by;
        minx = std::min(minx, px);
        maxx = std::max(maxx, px);
        miny = std::min(miny, py);
        maxy = std::max(maxy, py);
    }
    // A pixel a glyph touches has its centre (a whole number) inside or on the glyph's quad.
    Line line;
    line.key = key;
    line.text = text;
    line.rx = int(std::floor(minx)) - originx;
    line.ry = int(std::floor(miny)) - originy;
    line.w = int(std::ceil(maxx)) + 1 - originx - line.rx;
    line.h = int(std::ceil(maxy)) + 1 - originy - line.ry;
    Shelf* shelf = nullptr;
    if (line.w <= ATLAS_SIZE && line.h <= MAX_LINE_HEIGHT && ensureatlas())
        shelf = allocate(line.w, line.h, line.sx, line.sy, line.shelf);
    if (!shelf || !renderinto(line, p, originx, originy)) {
        ++stats.direct;
        grend();
        return true;
    }
    ++insertsthisframe;
    ++stats.inserts;
    shelf->lines.push_back(h);
    place(line, p, originx, originy);
    lines.emplace(h, std::move(line));
    return true;
}
