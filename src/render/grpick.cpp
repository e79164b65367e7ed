// Selection mode of the drawing layer: primitives and spheres are hit-tested against the pick
// ray and recorded with the names on the name stack. Also the projection to and from the screen.
#include <cmath>

#include "foundation/util.h"
#include "render/gr.h"
#include "render/shellglobals.h"

// Starts as plain drawing. The return value of grrendermode depends on the mode being left, not on
// the one being entered.
int32_t gRenderMode = GR_RENDER;
// The pick ray is held in world space. localpickray takes it into the space of the current world
// matrix before each test, so setting it once serves objects under different matrices.
float gPickRayOrigin[3] = {0, 0, 0};
float gPickRayDirection[3] = {0, 0, -1};

namespace {

constexpr int kNameSlots = 34;
constexpr int32_t kMaxHits = 65;

uint32_t* gHitBuffer = nullptr;
uint32_t gHitSize = 0;  // words the caller said the buffer holds
uint32_t gHitPos = 0;   // write position, in words
int32_t gHitCount = 0;

uint32_t gNames[kNameSlots];
int gNameCount = 0;

// Distance in steps of 1/1048576, cut toward zero and reduced modulo 2^32, so 1.5 gives 1572864. A
// distance that is not finite gives 0. The fmod and the added 4294967296 bring the value into
// range first, because converting an out-of-range double to uint32_t is undefined.
uint32_t depthcode(float d) {
    double v = std::trunc(double(d) * 1048576.0);
    if (!std::isfinite(v)) return 0;
    v = std::fmod(v, 4294967296.0);
    if (v < 0) v += 4294967296.0;
    return uint32_t(v);
}

// The ray is six floats, origin then direction, in the space of the vertices, so the recorded
// distance is measured in that space too. A hit is recorded here, and the true result tells the
// caller to stop.
bool testtriangle(const float* ray, uint32_t ia, uint32_t ib, uint32_t ic) {
    const GrVertex& a = gVertices[ia];
    const GrVertex& b = gVertices[ib];
    const GrVertex& c = gVertices[ic];
    float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
    Ray r = {{ray[0], ray[1], ray[2]}, {ray[3], ray[4], ray[5]}};
    float hit[3];
    if (!r.intersecttriangle(pa, pb, pc, hit, 0.0f)) return false;
    float dx = hit[0] - ray[0], dy = hit[1] - ray[1], dz = hit[2] - ray[2];
    grhit(std::sqrt(dx * dx + dy * dy + dz * dz));
    return true;
}

}  // namespace

// Starts a new selection: write position and hit count go back to zero together. The buffer stays
// the caller's and must outlive the picking. The name stack is left alone; grinitnames clears
// that.
void grselectbuffer(int32_t size, uint32_t* buffer) {
    gHitBuffer = buffer;
    gHitSize = size > 0 ? uint32_t(size) : 0;
    gHitPos = 0;
    gHitCount = 0;
}

// Leaving selection mode returns the hits recorded so far. The count is not cleared here, so
// grselectbuffer has to be called before the next selection.
int32_t grrendermode(int32_t mode) {
    int32_t result = gRenderMode == GR_SELECT ? gHitCount : 0;
    gRenderMode = mode;
    return result;
}

int32_t grhitcount() { return gHitCount; }

void grinitnames() { gNameCount = 0; }

void grloadname(uint32_t name) {
    // On an empty stack this makes the first slot, so a name can be loaded without a push before
    // it.
    if (gNameCount == 0) gNameCount = 1;
    gNames[gNameCount - 1] = name;
}

void grpushname(uint32_t name) {
    if (gNameCount < kNameSlots) gNames[gNameCount++] = name;
}

void grpopname() {
    if (gNameCount > 0) --gNameCount;
}

// Appends one record: name count, the depth code twice, then the names from the bottom of the
// stack up. With two names on the stack that is 3 + 2 = 5 words.
void grhit(float distance) {
    if (gHitCount >= kMaxHits || !gHitBuffer) return;
    uint32_t words = 3 + uint32_t(gNameCount);
    // The buffer's stated size bounds the records: a short buffer loses hits, never memory.
    if (gHitPos + words > gHitSize) return;
    uint32_t code = depthcode(distance);
    uint32_t* w = gHitBuffer + gHitPos;
    w[0] = uint32_t(gNameCount);
    w[1] = code;
    w[2] = code;
    for (int i = 0; i < gNameCount; ++i) w[3 + i] = gNames[i];
    gHitPos += words;
    ++gHitCount;
}

void transformray(const float* origin, const float* direction, float* outorigin, float* outdirection) {
    D3DXMATRIX inv;
    // D3DX returns null for a matrix without an inverse; the ray then passes through unchanged.
    if (!D3DXMatrixInverse(&inv, nullptr, grworldmatrix())) D3DXMatrixIdentity(&inv);
    D3DXVECTOR3 o(origin[0], origin[1], origin[2]), d(direction[0], direction[1], direction[2]);
    D3DXVECTOR3 ro, rd;
    D3DXVec3TransformCoord(&ro, &o, &inv);
    // Taken as a normal, the direction ignores the translation. It is not brought back to unit
    // length: under a world scale of 2 it comes out half as long.
    D3DXVec3TransformNormal(&rd, &d, &inv);
    outorigin[0] = ro.x;
    outorigin[1] = ro.y;
    outorigin[2] = ro.z;
    outdirection[0] = rd.x;
    outdirection[1] = rd.y;
    outdirection[2] = rd.z;
}

void localpickray(float* out) { transformray(gPickRayOrigin, gPickRayDirection, out, out + 3); }

void grselecttest() {
    float ray[6];
    localpickray(ray);
    uint32_t n = gVertexCount;
    // At most one record is made per call, for the first triangle hit in list order, which need
    // not be the nearest. Modes other than these three record nothing.
    if (gPrimitiveMode == GR_QUADS) {
        // The quads were split into triangle pairs as they arrived.
        for (uint32_t k = 0; k < n / 3; ++k)
            if (testtriangle(ray, 3 * k + 1, 3 * k, 3 * k + 2)) return;
    } else if (gPrimitiveMode == GR_TRIANGLEFAN || gPrimitiveMode == GR_POLYGON) {
        for (uint32_t i = 2; i < n; ++i)
            if (testtriangle(ray, 0, i - 1, i)) return;
    }
}

void grpicksphere(float radius) {
    float ray[6];
    localpickray(ray);
    Ray r = {{ray[0], ray[1], ray[2]}, {ray[3], ray[4], ray[5]}};
    const float sphere[4] = {0, 0, 0, radius};
    float t = 0;
    if (!r.intersectsphere(sphere, t)) return;
    // The sphere sits at the origin of the current world matrix. A negative distance along the ray
    // is recorded as 0.
    grhit(t < 0 ? 0.0f : t);
}

void grproject(float* out, const float* p) {
    D3DXMATRIX m, c;
    D3DXMatrixMultiply(&m, grworldmatrix(), grviewmatrix());
    D3DXMatrixMultiply(&c, &m, grprojectionmatrix());
    D3DXVECTOR3 in(p[0], p[1], p[2]);
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, &in, &c);
    // A point with w of 0 cannot be divided through, so it gets a fixed answer. Otherwise x and y
    // run from 0 to 1 across the view with y downwards: clip y of 1 gives 0, clip y of -1 gives 1.
    if (r.w == 0.0f) {
        out[0] = 0;
        out[1] = 0;
        out[2] = -1;
        return;
    }
    out[0] = (r.x / r.w + 1.0f) * 0.5f;
    out[1] = (1.0f - r.y / r.w) * 0.5f;
    out[2] = 1.0f / r.w;
}

int32_t grunproject(float x, float y, float depth, const D3DXMATRIX* view, const D3DXMATRIX* projection,
                    const int32_t* viewport, float* outx, float* outy, float* outz) {
    float vx = float(viewport[0]), vy = float(viewport[1]);
    float vw = float(viewport[2]), vh = float(viewport[3]);
    float sw = float(gScreenWidth), sh = float(gScreenHeight);
    // The pixel becomes -1 to 1 across the viewport, is scaled by the viewport's share of the
    // screen, then loses the projection's scale. With a viewport 800 wide at 0 on a screen of 800,
    // x = 600 gives 0.5 before that last division.
    float a = (2.0f * (x - vx) / vw - 1.0f) * (vw / sw) / projection->m[0][0];
    float b = (2.0f * (y - vy) / vh - 1.0f) * (vh / sh) / projection->m[1][1];
    // A perspective matrix with 1 here copies view z into w, so x and y must grow with depth.
    // Otherwise, as with an orthographic matrix, they are the same at every depth.
    D3DXVECTOR3 v =
        projection->m[2][3] >= 1.0f ? D3DXVECTOR3(a * depth, b * depth, depth) : D3DXVECTOR3(a, b, depth);
    D3DXMATRIX inv;
    if (!D3DXMatrixInverse(&inv, nullptr, view)) D3DXMatrixIdentity(&inv);
    D3DXVECTOR3 r;
    D3DXVec3TransformCoord(&r, &v, &inv);
    *outx = r.x;
    *outy = r.y;
    *outz = -r.z;
    return 0;
}
