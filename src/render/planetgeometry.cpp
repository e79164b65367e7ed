// The small geometric pieces of the planet views: sector corners, heights, colours, the map
// colour of a distant body, vector helpers, the bounding box and the lamp end hook.
#include "render/planetgeometry.h"

#include <cmath>

#include "foundation/util.h"
#include "render/batches.h"
#include "render/gr.h"
#include "world/clock.h"
#include "world/planet.h"

// Looks for a fourth sector at the corner of s, a and b: one that follows s in a's ring and is
// followed by s in b's ring. Rings keep their count in entry 0 and wrap round. Swapping a and b
// changes the answer; -1 means only three sectors meet.
int32_t Planet::cornersector(int32_t s, int32_t a, int32_t b) const {
    const int32_t* ra = neighbours[a];
    const int32_t* rb = neighbours[b];
    const int32_t na = ra[0], nb = rb[0];
    for (int32_t i = 1; i <= na; ++i) {
        const int32_t c = ra[i];
        if (c == s) continue;
        const int32_t before = ra[i == 1 ? na : i - 1];
        if (before != s) continue;
        for (int32_t j = 1; j <= nb; ++j) {
            if (rb[j] != c) continue;
            if (rb[j == nb ? 1 : j + 1] == s) return c;
        }
    }
    return -1;
}

float* Planet::sectorcolour(float* out, int32_t s) const { return argbtocolour3(out, colours[s]); }

// Green marks resources or rock and red marks water or volcanoes; green wins when both apply, the
// same precedence as in sectorheight.
float* Planet::sectormaskcolour(float* out, int32_t s) const {
    out[0] = out[1] = out[2] = 0.0f;
    if (resources[s] != 0 || structures[s] == STRUCTURE_ROCK)
        out[1] = 1.0f;
    else if (owners[s] == SECTOR_WATER || structures[s] == STRUCTURE_VOLCANO)
        out[0] = 1.0f;
    return out;
}

float Planet::sectorheight(int32_t s) const {
    float h = 0.0f;
    if (owners[s] == SECTOR_WATER || structures[s] == STRUCTURE_VOLCANO) {
        if (type == 2 || type == 3)
            h = structures[s] == STRUCTURE_VOLCANO ? 0.14f : 0.07f;
        else
            h = -0.1f;
    }
    // Comes last on purpose: it overrides the water or volcano height set above.
    if (resources[s] != 0 || structures[s] == STRUCTURE_ROCK) h = -0.16f;
    return h;
}

uint32_t Planet::mapcolour() const {
    static const uint32_t kBase[13] = {0x222222, 0x664422, 0x442211, 0x331100, 0x777777, 0x442211, 0x777777,
                                       0x442211, 0x777777, 0x222222, 0x111111, 0x777755, 0x338855};
    uint32_t c = type >= 0 && type < 13 ? kBase[type] : 0x222222;
    // Sector 0 alone decides whether the whole body is shown as water.
    if (sectorcount > 0 && owners && owners[0] == SECTOR_WATER) c = type == 2 ? 0xFFFF10 : 0x1010FF;
    // Each channel keeps its high digit and gets a low digit of F: 0x664422 becomes 0x6F4F2F.
    // Alpha stays 0, so the caller must add it.
    return (c & 0xF0F0F0) | 0x0F0F0F;
}

// Drawing uses the opposite z sign from the stored sectors; code that reads sectorz directly has
// to negate it itself.
void sectorcentre(const Planet& p, int s, float out[3]) {
    out[0] = float(p.sectorx[s]);
    out[1] = float(p.sectory[s]);
    out[2] = float(-p.sectorz[s]);
}

// Corner j lies between neighbours j and j - 1, wrapping at the ends. With six neighbours, 1 gives
// (r[1], r[6]), 3 gives (r[3], r[2]), and 0 stands for 6, giving (r[6], r[5]).
void cornerpair(const Planet& p, int s, int j, int32_t& a, int32_t& b) {
    const int32_t* r = p.neighbours[s];
    const int32_t n = r[0];
    if (j == 0) {
        a = r[n];
        b = r[n - 1 >= 1 ? n - 1 : n];
    } else if (j == 1) {
        a = r[1];
        b = r[n];
    } else {
        a = r[j];
        b = r[j - 1];
    }
}

float* Planet::sectorcorners(float* out, int32_t s, int32_t a, int32_t b) const {
    const int32_t c = cornersector(s, a, b);
    float cs[3], ca[3], cb[3];
    sectorcentre(*this, s, cs);
    sectorcentre(*this, a, ca);
    sectorcentre(*this, b, cb);
    // Where four sectors meet, all four centres are averaged, otherwise three. The result is not
    // projected back onto the sphere; selectionoutline does that itself.
    if (c >= 0) {
        float cc[3];
        sectorcentre(*this, c, cc);
        for (int i = 0; i < 3; ++i) out[i] = (cs[i] + ca[i] + cb[i] + cc[i]) * 0.25f;
    } else {
        for (int i = 0; i < 3; ++i) out[i] = (cs[i] + ca[i] + cb[i]) * 0.33333334f;
    }
    return out;
}

void SurfaceMeshVertex::todrawvertex(DrawVertex& out) const {
    for (int i = 0; i < 3; ++i) {
        out.normal[i] = normal[i];
        out.colour[i] = colour[i];
        out.position[i] = position[i];
    }
}

// The position is the inward vector turned round, so the stored surface height plays no part.
void SurfaceMeshVertex::tounitvertex(DrawVertex& out) const {
    for (int i = 0; i < 3; ++i) {
        out.normal[i] = inward[i];
        out.colour[i] = colour[i];
        out.position[i] = -inward[i];
    }
}

// Compares instead of subtracting, which could overflow for values far apart.
int32_t compareintdesc(const int32_t* a, const int32_t* b) {
    if (*a < *b) return 1;
    if (*a > *b) return -1;
    return 0;
}

void normalise3(float v[3]) {
    const float l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A zero vector is left as it is, which avoids dividing by zero; callers must not count on
    // unit length then.
    if (l2 == 0.0f) return;
    const float k = 1.0f / std::sqrt(l2);
    v[0] *= k;
    v[1] *= k;
    v[2] *= k;
}

void cross3(float out[3], const float a[3], const float b[3]) {
    // The results wait in locals so that out may be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void BoundingBox::reset() {
    for (int i = 0; i < 3; ++i) {
        // The limits start inverted, so the first point added sets both of them.
        min[i] = 1e30f;
        max[i] = -1e30f;
    }
}

void BoundingBox::add(const float p[3]) {
    for (int i = 0; i < 3; ++i) {
        if (p[i] < min[i]) min[i] = p[i];
        // Not an else: a first point has to replace min and max alike.
        if (p[i] > max[i]) max[i] = p[i];
    }
}

void drawlightpoints() {
    if (gPrimitiveMode == GR_POINTS) {
        for (uint32_t k = 0; k < gVertexCount; ++k) {
            const GrVertex& v = gVertices[k];
            const float p[3] = {v.x, v.y, v.z};
            float w[3];
            grtransformpoint(w, p);
            // The sprite size comes from alpha: 255 gives 8 and 128 gives about 4.
            GlowSprite g = {w[0], w[1], w[2], v.colour, float(v.colour >> 24) * 0.03137255f};
            queueglow(&g);
        }
        // Emptying the batch keeps the same vertices from also being drawn as points.
        gVertexCount = 0;
        return;
    }
    // Other primitives are ended normally; the hook is lifted meanwhile, or grend would call back
    // into this function without end.
    gEndHook = nullptr;
    grnest();
    grend();
    gEndHook = drawlightpoints;
}
