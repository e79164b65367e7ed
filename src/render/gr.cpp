/*
 * Turns immediate-mode calls into Direct3D 9 draws. Vertices gather in one shared table, each
 * stamped with the current colour, normal and texture coordinates, and grend uploads the matrices
 * and sends the table in a single call. All state is file-wide, so a colour, matrix mode or blend
 * setting stays in force for whoever draws next. Matrix calls edit the stack last chosen by
 * grmatrixmode, and a record of what the device was last sent spares repeated uploads. grinit has
 * to run for each new device before anything is drawn.
 */
#include "render/gr.h"

#include <cmath>
#include <cstring>

#include "render/texturehandler.h"
#include "render/shellglobals.h"

GrVertex gVertices[GR_MAXVERTICES];
uint32_t gVertexCount = 0;
int32_t gPrimitiveMode = 0;
// While set, grend calls this and returns before its selection and drawing branches, so the hook
// decides what becomes of the vertices.
void (*gEndHook)() = nullptr;

uint32_t gCurrentColour = 0;
float gDefaultDepth = 0.999f;
uint32_t gCullMode = D3DCULL_CCW;

uint32_t gFrameCount = 0;
GrDrawStats gDrawStats;
GrDrawStats gDrawStatsPeak;

namespace {

// Corners received so far of the quad being added; emit returns it to 0 when the fourth arrives.
int gQuadCorner = 0;
float gNormal[3] = {0, 0, 0};
float gTexCoord[2] = {0, 0};

// World (0), view (1), projection (2).
D3DXMATRIX gStacks[3][GR_STACKDEPTH];
int gTop[3] = {0, 0, 0};
int gCurrentStack = 0;

D3DXMATRIX gUploaded[3];  // as last sent; the projection as fitted to the viewport
int32_t gClipMask = -1;   // no decision writes -1, so the first one always reaches the device
D3DLIGHT9 gLights[3];

bool gBlending = false;
int32_t gViewport[4] = {0, 0, 960, 720};  // x0, y0, x1, y1 (x1 and y1 exclusive)
uint32_t gClearColour = 0;

D3DXMATRIX& current() { return gStacks[gCurrentStack][gTop[gCurrentStack]]; }

D3DXMATRIX identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// trunc(c x 255) keeping only its low eight bits, as the unclamped colour forms do.
uint32_t wrapbyte(float c) {
    double v = std::trunc(double(c) * 255.0);
    if (!std::isfinite(v)) return 0;
    // Reducing the value first keeps the conversion to an unsigned integer in range. 1.5 gives
    // 382, which wraps to 126; -0.5 gives -127, which wraps to 129.
    v = std::fmod(v, 256.0);
    if (v < 0) v += 256.0;
    return uint32_t(v) & 0xFF;
}

uint32_t clampbyte(float c) {
    if (!(c > 0.0f))  // also catches NaN
        c = 0.0f;
    if (c > 1.0f) c = 1.0f;
    return uint32_t(c * 255.0f) & 0xFF;
}

uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Copies the current attributes into the vertex, so colour, normal and texture coordinates must be
// set before the position. When the table is full the count returns to 0 and later vertices
// overwrite the first ones.
void emit(float x, float y, float z) {
    GrVertex& v = gVertices[gVertexCount];
    v.x = x;
    v.y = y;
    v.z = z;
    v.nx = gNormal[0];
    v.ny = gNormal[1];
    v.nz = gNormal[2];
    v.colour = gCurrentColour;
    v.u = gTexCoord[0];
    v.v = gTexCoord[1];
    gVertexCount = (gVertexCount + 1) % GR_MAXVERTICES;
    if (gPrimitiveMode == GR_QUADS && ++gQuadCorner == 4) {
        // Split the quad a b c d into a b c d a c as it arrives. Indices wrap with the table
        // so a quad cut by the restart never reads or writes outside it.
        uint32_t first = (gVertexCount + GR_MAXVERTICES - 4) % GR_MAXVERTICES;
        uint32_t third = (gVertexCount + GR_MAXVERTICES - 2) % GR_MAXVERTICES;
        // For a first quad in slots 0 to 3 the count is 4, so slots 4 and 5 receive copies of
        // slots 0 and 2 and the count becomes 6. The triangles a b c and d a c wind the same way,
        // so culling treats both halves alike.
        gVertices[gVertexCount] = gVertices[first];
        gVertices[(gVertexCount + 1) % GR_MAXVERTICES] = gVertices[third];
        gVertexCount = (gVertexCount + 2) % GR_MAXVERTICES;
        gQuadCorner = 0;
    }
}

// Without a device the call is dropped, so the state functions can be used before one exists.
void setstate(D3DRENDERSTATETYPE state, DWORD value) {
    if (gDevice) gDevice->SetRenderState(state, value);
}

// Fits the projection to the viewport: the whole frustum lands in the viewport's part of the screen.
D3DXMATRIX fittedprojection(const D3DXMATRIX& top) {
    D3DXMATRIX p = top;
    float w = float(gScreenWidth > 0 ? gScreenWidth : 1);
    float h = float(gScreenHeight > 0 ? gScreenHeight : 1);
    // Scales first, then shifts. On a 960-wide screen a viewport from 0 to 480 gives a scale of
    // 0.5 and a shift of -0.5, which takes -1..1 to -1..0, the left half. A viewport covering the
    // screen gives scale 1 and shift 0.
    p.m[0][0] *= float(gViewport[2] - gViewport[0]) / w;
    p.m[1][1] *= float(gViewport[3] - gViewport[1]) / h;
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, float(gViewport[0] + gViewport[2] - gScreenWidth) / w,
                          float(gViewport[1] + gViewport[3] - gScreenHeight) / h, 0.0f);
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &p, &t);
    return out;
}

// grviewport only records a rectangle, so geometry beyond the sides of the view would spill into
// the rest of the screen. Four planes through the eye cut it off; a viewport as wide as the screen
// switches them off.
void updateclipplanes() {
    if (gViewport[2] - gViewport[0] == gScreenWidth) {
        if (gClipMask != 0) {
            gClipMask = 0;
            setstate(D3DRS_CLIPPLANEENABLE, 0);
        }
        return;
    }
    D3DXMATRIX inv;
    // The device takes fixed-function clip planes in world space, so the view is undone here. This
    // reads the uploaded view matrix, which must therefore be current, and falls back to identity
    // if it cannot be inverted.
    if (!D3DXMatrixInverse(&inv, nullptr, &gUploaded[1])) D3DXMatrixIdentity(&inv);
    // Uses the projection before fitting, whose edges are those of the view itself: with 2 on the
    // diagonal the view reaches 0.5 to either side at depth 1.
    const D3DXMATRIX& proj = gStacks[2][gTop[2]];
    float ix = proj.m[0][0] != 0.0f ? 1.0f / proj.m[0][0] : 0.0f;
    float iy = proj.m[1][1] != 0.0f ? 1.0f / proj.m[1][1] : 0.0f;
    auto toworld = [&](float x, float y, float z) {
        D3DXVECTOR3 in(x, y, z), out;
        D3DXVec3TransformCoord(&out, &in, &inv);
        return out;
    };
    D3DXVECTOR3 e = toworld(0, 0, 0);
    D3DXVECTOR3 tl = toworld(-ix, iy, 1), tr = toworld(ix, iy, 1);
    D3DXVECTOR3 bl = toworld(-ix, -iy, 1), br = toworld(ix, -iy, 1);
    D3DXPLANE planes[4];
    // The order of the points turns each normal inward. With corners at (1, 1, 1) and (-1, 1, 1)
    // the top plane's normal is (0, -2, 2), positive at the view's centre (0, 0, 1); swapping two
    // points would keep the outside instead.
    D3DXPlaneFromPoints(&planes[0], &e, &tr, &tl);
    D3DXPlaneFromPoints(&planes[1], &e, &br, &tr);
    D3DXPlaneFromPoints(&planes[2], &e, &bl, &br);
    D3DXPlaneFromPoints(&planes[3], &e, &tl, &bl);
    if (gDevice)
        for (int i = 0; i < 4; ++i) {
            float p[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
            gDevice->SetClipPlane(DWORD(i), p);
        }
    if (gClipMask != 15) {
        gClipMask = 15;
        setstate(D3DRS_CLIPPLANEENABLE, 15);
    }
}

void sendmatrices() {
    static const D3DTRANSFORMSTATETYPE kinds[2] = {D3DTS_WORLD, D3DTS_VIEW};
    for (int s = 0; s < 2; ++s) {
        const D3DXMATRIX& top = gStacks[s][gTop[s]];
        // grend comes here for every primitive, so a matrix equal to the last one sent is skipped.
        if (std::memcmp(&top, &gUploaded[s], sizeof(D3DXMATRIX)) != 0) {
            gUploaded[s] = top;
            if (gDevice) gDevice->SetTransform(kinds[s], &gUploaded[s]);
        }
    }
    const D3DXMATRIX& proj = gStacks[2][gTop[2]];
    // The record holds the fitted matrix. Under a partial viewport that differs from the stack's,
    // so the projection is sent again at each upload.
    if (std::memcmp(&proj, &gUploaded[2], sizeof(D3DXMATRIX)) != 0) {
        gUploaded[2] = fittedprojection(proj);
        if (gDevice) gDevice->SetTransform(D3DTS_PROJECTION, &gUploaded[2]);
    }
}

struct DrawChoice {
    D3DPRIMITIVETYPE type;
    uint32_t count;
};

// Gives the Direct3D primitive type and count for n vertices, with 0 for too few. The subtraction
// may wrap below zero for small n, but atleast then discards it. Two quads arrive as 12 vertices
// and give 4 triangles; a quad strip of 98 vertices gives 96. A line loop becomes a strip, so the
// caller must repeat the first vertex.
DrawChoice choose(int32_t mode, uint32_t n) {
    auto atleast = [n](uint32_t least, uint32_t count) { return n >= least ? count : 0u; };
    switch (mode) {
        case GR_POINTS: return {D3DPT_POINTLIST, atleast(1, n)};
        case GR_LINES: return {D3DPT_LINELIST, atleast(2, n / 2)};
        case GR_LINESTRIP:
        case GR_LINELOOP: return {D3DPT_LINESTRIP, atleast(2, n - 1)};
        case GR_TRIANGLES:
        case GR_QUADS: return {D3DPT_TRIANGLELIST, atleast(3, n / 3)};
        case GR_QUADSTRIP: return {D3DPT_TRIANGLESTRIP, atleast(4, n - 2)};
        case GR_TRIANGLESTRIP: return {D3DPT_TRIANGLESTRIP, atleast(3, n - 2)};
        case GR_TRIANGLEFAN:
        case GR_POLYGON: return {D3DPT_TRIANGLEFAN, atleast(3, n - 2)};
        default: return {D3DPT_POINTLIST, 0};
    }
}

}  // namespace

// ---- primitives ----

void grbegin(int32_t mode) {
    // Drops whatever the table held, so primitives cannot be nested. grend does not empty the
    // table; the count stands until the next grbegin or frame call.
    gVertexCount = 0;
    gPrimitiveMode = mode;
    if (mode == GR_QUADS) gQuadCorner = 0;
}

void grvertex3(float x, float y, float z) { emit(x, y, z); }
void grvertex3v(const float* p) { emit(p[0], p[1], p[2]); }
void grvertex2(float x, float y) { emit(x, y, gDefaultDepth); }
void grvertex2v(const float* p) { emit(p[0], p[1], gDefaultDepth); }

void grnormal3(float x, float y, float z) {
    gNormal[0] = x;
    gNormal[1] = y;
    gNormal[2] = z;
}

void grnormal3v(const float* n) { grnormal3(n[0], n[1], n[2]); }

void grtexcoord2(float u, float v) {
    gTexCoord[0] = u;
    gTexCoord[1] = v;
}

void grtexcoord2v(const float* t) { grtexcoord2(t[0], t[1]); }

void grcolour3(float r, float g, float b) {
    gCurrentColour = pack(255, clampbyte(r), clampbyte(g), clampbyte(b));
}

void grcolour3v(const float* c) {
    gCurrentColour = pack(255, wrapbyte(c[0]), wrapbyte(c[1]), wrapbyte(c[2]));
}

void grcolour4(float r, float g, float b, float a) {
    // Only alpha is clamped here. A red of 1.5 wraps to 126, where grcolour3 would give 255.
    gCurrentColour = pack(clampbyte(a), wrapbyte(r), wrapbyte(g), wrapbyte(b));
}

void grcolour4v(const float* c) { grcolour4(c[0], c[1], c[2], c[3]); }

uint32_t grcolourargb(uint32_t argb) {
    gCurrentColour = argb;
    return argb;
}

uint32_t grgetcolour() { return gCurrentColour; }
void grsetdefaultdepth(float z) { gDefaultDepth = z; }
void grresetdefaultdepth() { gDefaultDepth = 0.999f; }
void grnest() {}

void grend() {
    if (gEndHook) {
        gEndHook();
        return;
    }
    if (gRenderMode == GR_SELECT) {
        // In selection mode the finished primitive is tested and nothing is drawn.
        if (gVertexCount > 0) grselecttest();
        return;
    }
    if (!gInScene || !gDevice) return;
    // The matrices and the lighting state are sent even for an empty primitive. Lighting stays off
    // afterwards, so lit drawing must enable it again after any grend.
    gruploadmatrices();
    gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    uint32_t n = gVertexCount;
    if (n == 0) return;
    DrawChoice c = choose(gPrimitiveMode, n);
    // With no vertex shader the fixed-function pipeline applies the uploaded matrices. Texture,
    // blending and the other states stay as the caller left them.
    gDevice->SetVertexShader(nullptr);
    gDevice->SetFVF(GR_VERTEXFVF);
    if (c.count == 0) return;
    // The vertices are read before the call returns, so the table can be refilled at once.
    // Direct3D clears stream 0 here, so code drawing from vertex buffers must set its stream
    // again.
    gDevice->DrawPrimitiveUP(c.type, c.count, gVertices, sizeof(GrVertex));
    gDrawStats.primitives += 1;
    gDrawStats.vertices += n;
}

// ---- matrices ----

void grmatrixmode(int32_t mode) {
    // World and model-view are the same stack, and an unknown mode keeps the current one.
    switch (mode) {
        case GR_PROJECTION: gCurrentStack = 2; break;
        case GR_WORLD:
        case GR_MODELVIEW: gCurrentStack = 0; break;
        case GR_VIEW: gCurrentStack = 1; break;
        default: break;
    }
}

// Beyond the 16 levels the stack stays at its last slot instead of running off the array.
void grpushmatrix() {
    int& top = gTop[gCurrentStack];
    if (top + 1 >= GR_STACKDEPTH) return;
    gStacks[gCurrentStack][top + 1] = gStacks[gCurrentStack][top];
    ++top;
}

void grpopmatrix() {
    int& top = gTop[gCurrentStack];
    // The bottom matrix cannot be popped, so a surplus pop changes nothing.
    if (top > 0) --top;
}

void grloadidentity() { current() = identity(); }

// The new matrix goes in front of the current one, and points are row vectors, so the transform
// added last acts on them first: after a translate and then a rotate, points are turned and then
// moved.
void grmultmatrix(const D3DXMATRIX* m) {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, m, &current());
    current() = out;
}

void grtranslate(float x, float y, float z) {
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, x, y, -z);
    grmultmatrix(&t);
}

void grtranslatev(const float* p) { grtranslate(p[0], p[1], p[2]); }

void grrotate(float degrees, float x, float y, float z) {
    // Flipping z reverses the sense of a turn, so both the axis's z and the angle change sign. A
    // turn of 90 degrees about z still takes +x to +y.
    D3DXVECTOR3 axis(x, y, -z);
    D3DXMATRIX r;
    D3DXMatrixRotationAxis(&r, &axis, degrees * -0.017453292f);
    grmultmatrix(&r);
}

void grscale(float x, float y, float z) {
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, x, y, z);
    grmultmatrix(&s);
}

void grfrustum(double l, double r, double b, double t, double n, double f) {
    // 8 x near on the diagonal: the device-reset projection (-aspect..aspect, -1..1, 0.5) gives
    // 2 / aspect and 2. Unsymmetric bounds shift the centre as an off-centre frustum would.
    D3DXMATRIX m;
    std::memset(&m, 0, sizeof m);
    m.m[0][0] = float(8.0 * n / (r - l));
    m.m[1][1] = float(8.0 * n / (t - b));
    m.m[2][0] = float((l + r) / (l - r));
    m.m[2][1] = float((t + b) / (b - t));
    // Depth runs from -1 at the near distance to 1 at the far one, while Direct3D keeps 0 to 1, so
    // the visible range starts at 2nf / (n + f): about 1.98 for 1 and 100. The bounds of each pair
    // must differ, and the result multiplies the current matrix, so load identity first for a
    // plain projection.
    m.m[2][2] = float((n + f) / (f - n));
    m.m[2][3] = 1.0f;
    m.m[3][2] = float(-2.0 * n * f / (f - n));
    grmultmatrix(&m);
}

D3DXMATRIX* grworldmatrix() { return &gStacks[0][gTop[0]]; }
D3DXMATRIX* grviewmatrix() { return &gStacks[1][gTop[1]]; }
D3DXMATRIX* grprojectionmatrix() { return &gStacks[2][gTop[2]]; }

// Returns a shared static matrix that the next call overwrites. It uses the projection before
// fitting, so its clip space is that of the viewport, not the whole screen.
D3DXMATRIX* grwvp() {
    static D3DXMATRIX wvp;
    D3DXMATRIX wv;
    D3DXMatrixMultiply(&wv, grworldmatrix(), grviewmatrix());
    D3DXMatrixMultiply(&wvp, &wv, grprojectionmatrix());
    return &wvp;
}

bool grsphereoutside(const float* wvp, const float centre[3], double radius, bool depth) {
    // Clip x, y, z and w of a point are (p, 1) dotted with the matrix's columns 0 to 3; each
    // side of the view is a plane w + s x = 0 and the like, the view on its positive side.
    auto col = [wvp](int c, int r) { return double(wvp[r * 4 + c]); };
    double planes[6][4];
    int n = 0;
    for (int axis = 0; axis < 2; ++axis)
        for (double side : {1.0, -1.0}) {
            for (int k = 0; k < 4; ++k) planes[n][k] = col(3, k) + side * col(axis, k);
            ++n;
        }
    if (depth) {
        for (int k = 0; k < 4; ++k) planes[n][k] = col(2, k);
        for (int k = 0; k < 4; ++k) planes[n + 1][k] = col(3, k) - col(2, k);
        n += 2;
    }
    for (int i = 0; i < n; ++i) {
        const double* p = planes[i];
        const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // The planes are not of unit length, so the radius is scaled instead. For the plane (2, 0,
        // 0, 1), a centre at x = -2 and radius 1, the sum -3 is below -2, so the sphere is
        // outside. Planes without a direction are skipped.
        if (len > 0 && p[0] * centre[0] + p[1] * centre[1] + p[2] * centre[2] + p[3] < -radius * len)
            return true;
    }
    // No single plane excludes the sphere. One near a corner can still be out of view, so false
    // means only that it may be visible.
    return false;
}

// Uses the world stack whatever the matrix mode. The input is copied first, so out and p may be
// the same array.
float* grtransformpoint(float* out, const float* p) {
    D3DXVECTOR3 in(p[0], p[1], p[2]);
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, &in, grworldmatrix());
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
    return out;
}

float* grtransformnormal(float* out, const float* v, float scale) {
    D3DXVECTOR3 in(v[0], v[1], v[2]), r;
    // Ignores translation and does not normalise, so any scaling in the world matrix stays in the
    // result along with scale.
    D3DXVec3TransformNormal(&r, &in, grworldmatrix());
    out[0] = r.x * scale;
    out[1] = r.y * scale;
    out[2] = r.z * scale;
    return out;
}

// Gives Direct3D's z, not the caller's: after grtranslate(0, 0, 5) on identity the z returned is
// -5.
void grgetorigin(float* out) {
    const D3DXMATRIX& w = *grworldmatrix();
    out[0] = w.m[3][0];
    out[1] = w.m[3][1];
    out[2] = w.m[3][2];
}

void grgetxaxis(float* out) {
    const D3DXMATRIX& w = *grworldmatrix();
    out[0] = w.m[0][0];
    out[1] = w.m[0][1];
    out[2] = w.m[0][2];
}

void gruploadmatrices() {
    // The order matters: updateclipplanes inverts the view matrix that sendmatrices has just
    // recorded.
    sendmatrices();
    updateclipplanes();
}

void grresetuploads() {
    // An all-zero record differs from any usable matrix, which forces all three to be sent.
    for (D3DXMATRIX& m : gUploaded) std::memset(&m, 0, sizeof m);
    sendmatrices();
}

// ---- states ----

void grenable(int32_t cap) {
    switch (cap) {
        case GR_LIGHTING: setstate(D3DRS_LIGHTING, TRUE); break;
        case GR_LIGHT0:
        case GR_LIGHT1: {
            DWORD i = cap == GR_LIGHT0 ? 0 : 1;
            if (gDevice) {
                // grlight only changes the stored light; the device sees the change when the light
                // is next enabled.
                gDevice->SetLight(i, &gLights[i]);
                gDevice->LightEnable(i, TRUE);
            }
            break;
        }
        // The depth test is switched through its comparison, so disabling it lets every pixel pass
        // but does not stop depth writes; grdepthmask does that. Enabling it also replaces a
        // comparison set by grdepthfunc.
        case GR_DEPTHTEST: setstate(D3DRS_ZFUNC, D3DCMP_LESSEQUAL); break;
        case GR_CULLFACE: setstate(D3DRS_CULLMODE, gCullMode); break;
        case GR_BLEND:
            setstate(D3DRS_ALPHABLENDENABLE, TRUE);
            // Kept for grisblending, which therefore misses blending switched directly on the
            // device.
            gBlending = true;
            break;
        case GR_FOG: setstate(D3DRS_FOGENABLE, TRUE); break;
        case GR_ALPHATEST: setstate(D3DRS_ALPHATESTENABLE, TRUE); break;
        default: break;  // GR_LIGHT2, GR_TEXTURE2D and unknown values change nothing
    }
}

void grdisable(int32_t cap) {
    switch (cap) {
        case GR_LIGHTING: setstate(D3DRS_LIGHTING, FALSE); break;
        case GR_LIGHT0:
            if (gDevice) gDevice->LightEnable(0, FALSE);
            break;
        case GR_LIGHT1:
            if (gDevice) gDevice->LightEnable(1, FALSE);
            break;
        case GR_LIGHT2:
            if (gDevice) gDevice->LightEnable(2, FALSE);
            break;
        case GR_DEPTHTEST: setstate(D3DRS_ZFUNC, D3DCMP_ALWAYS); break;
        case GR_CULLFACE: setstate(D3DRS_CULLMODE, D3DCULL_NONE); break;
        case GR_BLEND:
            setstate(D3DRS_ALPHABLENDENABLE, FALSE);
            gBlending = false;
            break;
        case GR_FOG: setstate(D3DRS_FOGENABLE, FALSE); break;
        case GR_TEXTURE2D:
            if (gDevice) gDevice->SetTexture(0, nullptr);
            break;
        case GR_ALPHATEST: setstate(D3DRS_ALPHATESTENABLE, FALSE); break;
        default: break;
    }
}

bool grisblending() { return gBlending; }

// The source argument is ignored and source alpha is set. A destination other than the two handled
// leaves the previous one in force.
void grblendfunc(int32_t, int32_t destination) {
    if (destination == GR_ONEMINUSSRCALPHA)
        setstate(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    else if (destination == GR_ONE)
        setstate(D3DRS_DESTBLEND, D3DBLEND_ONE);
    setstate(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
}

void grfrontface(int32_t mode) {
    if (mode == GR_CW)
        gCullMode = D3DCULL_CCW;
    else if (mode == GR_CCW)
        gCullMode = D3DCULL_CW;
    // Applied at once, so this turns culling on even after grdisable(GR_CULLFACE).
    setstate(D3DRS_CULLMODE, gCullMode);
}

void grdepthmask(bool write) { setstate(D3DRS_ZWRITEENABLE, write ? 1 : 0); }

void grdepthfunc(int32_t func) {
    if (func == GR_LEQUAL)
        setstate(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    else if (func == GR_ALWAYS)
        setstate(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    else if (func == GR_LESS)
        setstate(D3DRS_ZFUNC, D3DCMP_LESS);
}

void gralphafunc(int32_t, float reference) {
    // The comparison argument is ignored. A reference of 0.1 becomes 25, and values an integer
    // cannot hold become 0.
    double v = std::trunc(double(reference) * 255.0);
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) v = 0;
    setstate(D3DRS_ALPHAREF, DWORD(int32_t(v)));
}

void grlinewidth(float) {}

void grlight(int32_t light, int32_t parameter, const float* v) {
    int i = light == GR_LIGHT0 ? 0 : light == GR_LIGHT1 ? 1 : light == GR_LIGHT2 ? 2 : -1;
    if (i < 0) return;
    if (parameter == GR_POSITION) {
        // The caller gives the direction towards the light, and Direct3D wants the one in which
        // the light travels.
        gLights[i].Direction.x = -v[0];
        gLights[i].Direction.y = -v[1];
        gLights[i].Direction.z = -v[2];
    } else if (parameter == GR_DIFFUSE) {
        gLights[i].Diffuse.r = v[0];
        gLights[i].Diffuse.g = v[1];
        gLights[i].Diffuse.b = v[2];
        gLights[i].Diffuse.a = v[3];
    }
}

void grbindtexture(int32_t, int32_t id) {
    if (!gInScene) return;
    if (Texturehandler* th = Texturehandler::get()) th->bind(id, 0);
}

// ---- viewport, clearing, set-up ----

void grviewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Stored as edges: x 10 and width 100 give 10 and 110.
    int32_t r[4] = {x, y, x + width, y + height};
    if (std::memcmp(r, gViewport, sizeof r) == 0) return;
    std::memcpy(gViewport, r, sizeof r);
    // The device's projection was fitted to the old rectangle: send it again at the next upload.
    std::memset(&gUploaded[2], 0, sizeof gUploaded[2]);
}

int32_t* grgetviewport(int32_t selector, int32_t* out) {
    // Any other selector leaves out untouched.
    if (selector == 1) {
        out[0] = gViewport[0];
        out[1] = gViewport[1];
        out[2] = gViewport[2] - gViewport[0];
        out[3] = gViewport[3] - gViewport[1];
    }
    return out;
}

void grclearcolour(float r, float g, float b, float a) {
    gClearColour = pack(wrapbyte(a), wrapbyte(r), wrapbyte(g), wrapbyte(b));
}

namespace {

// Needs a device, which grclear checks first. The surface comes with a reference of its own, so it
// is released before returning.
bool depthhasstencil() {
    IDirect3DSurface9* depth = nullptr;
    if (FAILED(gDevice->GetDepthStencilSurface(&depth)) || !depth) return false;
    D3DSURFACE_DESC d{};
    const bool ok = SUCCEEDED(depth->GetDesc(&d));
    depth->Release();
    return ok && (d.Format == D3DFMT_D24S8 || d.Format == D3DFMT_D15S1 || d.Format == D3DFMT_D24X4S4 ||
                  d.Format == D3DFMT_D24FS8);
}

}  // namespace

void grclear(int32_t mask) {
    DWORD flags = 0;
    if (mask & GR_COLOURBIT) flags |= D3DCLEAR_TARGET;
    if (mask & GR_DEPTHBIT) flags |= D3DCLEAR_ZBUFFER;
    if (!flags || !gDevice) return;
    // The stencil is reset to 0 with the depth; Direct3D refuses the whole clear when the
    // depth buffer has no stencil to clear.
    if ((flags & D3DCLEAR_ZBUFFER) && depthhasstencil()) flags |= D3DCLEAR_STENCIL;
    D3DRECT r;
    // Limits the clear to the viewport, so the rest of the screen keeps its picture and depth.
    r.x1 = gViewport[0];
    r.y1 = gViewport[1];
    r.x2 = gViewport[2];
    r.y2 = gViewport[3];
    gDevice->Clear(1, &r, flags, gClearColour, 1.0f, 0);
}

void grinit() {
    // A new device holds none of what the layer sent the last one.
    for (D3DXMATRIX& m : gUploaded) std::memset(&m, 0, sizeof m);
    gClipMask = -1;
    for (D3DLIGHT9& l : gLights) {
        std::memset(&l, 0, sizeof l);
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse.r = l.Diffuse.g = l.Diffuse.b = l.Diffuse.a = 1.0f;
        l.Ambient.a = 1.0f;
        D3DXVECTOR3 d(0.5f, 0.0f, -0.5f), n;
        D3DXVec3Normalize(&n, &d);
        l.Direction.x = n.x;
        l.Direction.y = n.y;
        l.Direction.z = n.z;
    }
    gCurrentStack = 0;
    // Until this runs the static matrices are all zero, and so is any product with them.
    for (int s = 0; s < 3; ++s) {
        gTop[s] = 0;
        gStacks[s][0] = identity();
    }
}

uint8_t signedtobyte(float c) {
    // Maps -1..1 to 0..255: -1 gives 0, 0 gives 127 and 1 gives 255. Values outside are clamped
    // and NaN gives 0.
    float v = std::trunc((c + 1.0f) * 0.5f * 255.0f);
    if (!(v > 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return uint8_t(v);
}

// ---- frame bracket and counts ----

void grnewframe() {
    ++gFrameCount;
    gVertexCount = 0;
    gQuadCorner = 0;
}

void grendframe() {
    gVertexCount = 0;
    gQuadCorner = 0;
}

void resetdrawstats() { gDrawStats = GrDrawStats(); }

void updatedrawstats() {
    // Each peak is kept separately, so the three may come from different frames.
    if (gDrawStats.primitives > gDrawStatsPeak.primitives) gDrawStatsPeak.primitives = gDrawStats.primitives;
    if (gDrawStats.vertices > gDrawStatsPeak.vertices) gDrawStatsPeak.vertices = gDrawStats.vertices;
    if (gDrawStats.texturebinds > gDrawStatsPeak.texturebinds)
        gDrawStatsPeak.texturebinds = gDrawStats.texturebinds;
}

void grcountbind() { gDrawStats.texturebinds += 1; }
