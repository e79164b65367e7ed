// The marks of known bodies in the solar-system view (a hexagon for a body nobody owns, a
// ring in the owner's colour with faction flags for an owned one) and the asteroid belt's
// geometry, built once into its batch.
#include <algorithm>
#include <cmath>

#include "foundation/gamerand.h"
#include "render/batches.h"
#include "render/camera.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/rings.h"
#include "render/systemview.h"
#include "render/texturehandler.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One faction's cell of the 4 x 4 flag atlas, from x0..x1, y0..y1 at depth z.
void flagquad(int faction, float x0, float x1, float y0, float y1, float z) {
    const FlagCell c = flagcell(faction);
    // The corners run counter-clockwise from (x1, y1), and v grows with y.
    grbegin(GR_QUADS);
    grtexcoord2(c.u1, c.v1);
    grvertex3(x1, y1, z);
    grtexcoord2(c.u0, c.v1);
    grvertex3(x0, y1, z);
    grtexcoord2(c.u0, c.v0);
    grvertex3(x0, y0, z);
    grtexcoord2(c.u1, c.v0);
    grvertex3(x1, y0, z);
    grend();
}

}  // namespace

// Faction 5 has column 1 and row 3 - 1 = 2, so its cell spans u 0.25..0.5 and v 0.5..0.75. The
// range is not checked here; the callers in this file pass only valid faction indices.
FlagCell flagcell(int faction) {
    const int c = faction % 4, r = 3 - faction / 4;
    return {c / 4.0f, r / 4.0f, c / 4.0f + 0.25f, r / 4.0f + 0.25f};
}

std::vector<PresenceFlag> presenceflags(const Planet& body) {
    std::vector<PresenceFlag> flags;
    // From here on the owner is a valid index into presence.
    if (!body.presence || body.owner < 0 || body.owner >= FACTION_COUNT) return flags;
    const int base = body.presence[body.owner];
    float x = 2.0f;
    for (int k = 0; k < FACTION_COUNT; ++k) {
        if (k == body.owner) continue;
        int p = body.presence[k];
        // The faction contesting the body counts its invasion counter on top of its presence.
        if (k == body.contester) p += body.invasioncounter;
        if (p <= 0 && k != body.contester) continue;
        // Guards the division below; with no owner presence, no flag is made for anyone.
        if (base <= 0) continue;
        const float ratio = std::min(2.0f, float(p) / float(base));
        // Owner 100 against 50 gives ratio 0.5 and h = 1: a square of side 2h = 2, from x 2 to 4
        // and y -7 to -5. The cap of 2 limits the side to 8. A ratio of 0.1 or less makes no flag
        // and takes no room in the row.
        const float h = 2.0f * ratio;
        if (ratio > 0.1f) {
            flags.push_back({k, x, x + 2.0f * h, -7.0f, 2.0f * h - 7.0f});
            x += 2.0f * h;
        }
    }
    return flags;
}

void Game::drawplanetrings(int owner, Planet* body) {
    // One value drives both size and fade: it scales the whole mark, and the flags' alpha is 2.5
    // times it, reaching 1 at 0.4.
    const float a = float(gRingAlpha);
    grpushmatrix();
    grscale(a, a, a);
    grpushmatrix();
    getcamera()->applyinverse();
    if (owner == -1) {
        grbegin(GR_LINELOOP);
        // Corners stand every 60 degrees from 30, so one points straight up at 90. Step 6 lands on
        // 390 degrees, the first corner again.
        for (int k = 0; k <= 6; ++k) {
            const double ang = k * kPi / 3.0 + kPi / 6.0;
            const float c = float(std::cos(ang)), s = float(std::sin(ang));
            grnormal3(c, s, 0.0f);
            grvertex3(7.5f * c, 7.5f * s, 0.0f);
        }
        grend();
        grpopmatrix();
        grpopmatrix();
        return;
    }
    grdisable(GR_LIGHTING);
    float colour[3] = {1.0f, 1.0f, 1.0f};
    if (owner >= 0 && owner < FACTION_COUNT) Faction::colour(owner, colour);
    grbegin(GR_QUADSTRIP);
    // 48 steps of 7.5 degrees; step 48 repeats the first pair and closes the ring. Alpha runs from
    // 0 at radius 7 to 1 at 7.5, and the inner edge is red instead of black during combat.
    for (int k = 0; k <= 48; ++k) {
        const double ang = k * kPi / 24.0;
        const float c = float(std::cos(ang)), s = float(std::sin(ang));
        grcolour4(body && body->combat ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        grvertex3(7.0f * c, 7.0f * s, 0.0f);
        grcolour4(colour[0], colour[1], colour[2], 1.0f);
        grvertex3(7.5f * c, 7.5f * s, 0.0f);
    }
    grend();

    grbindtexture(GR_TEXTURE2D, gTextureIds[TEX_FLAGS]);
    grenable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    grenable(GR_ALPHATEST);
    gralphafunc(55, 0.1f);
    grcolour4(1.0f, 1.0f, 1.0f, 2.5f * a);
    if (body) {
        if (body->contester != -1 && body->contester >= 0 && body->contester < FACTION_COUNT)
            flagquad(body->contester, -4.0f, 4.0f, 2.0f, 10.0f, 0.0f);
        // This flag is 4 wide with its base at -7. presenceflags starts at x = 2 on the same base,
        // so the others line up directly to its right, and one with equal presence has the same
        // size.
        if (owner >= 0 && owner < FACTION_COUNT) flagquad(owner, -2.0f, 2.0f, -7.0f, -3.0f, 0.0f);
        for (const PresenceFlag& f : presenceflags(*body)) flagquad(f.faction, f.x0, f.x1, f.y0, f.y1, -1.0f);
    }
    grdisable(GR_ALPHATEST);
    grdisable(GR_TEXTURE2D);
    grdisable(GR_BLEND);
    grenable(GR_LIGHTING);
    grpopmatrix();
    grpopmatrix();
}

// The six bands: steps, angle divisor, noise period, then each vertex's v, outward normal,
// radius and height offset.
const BeltStrip kBeltStrips[BELT_STRIPS] = {
    {37, 37, 37, {0, true, 190, -2}, {1, false, 170, -6}},
    {37, 37, 37, {-1, false, 170, 2}, {0, true, 190, -2}},
    {73, 100, 73, {1, false, 180, -6}, {-1, false, 170, 2}},
    {50, 50, 50, {0, true, 195, -2}, {1, false, 165, -7}},
    {50, 50, 50, {-1, false, 165, 3}, {0, true, 195, -2}},
    {100, 100, 100, {1, false, 170, -7}, {-1, false, 160, 3}},
};

// Builds all six bands with currentbatch aimed at the asteroid batch and gEndHook set to
// collectprimitive. The hook is cleared at the end so that later primitives are not collected.
void drawasteroidbelt() {
    gEndHook = collectprimitive;
    if (gRenderer) gRenderer->currentbatch = gRenderer->batchA[BATCH_ASTEROIDS];
    grbindtexture(GR_TEXTURE2D, gTextureIds[TEX_ASTEROID]);
    grenable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    grcolour4(1, 1, 1, 1);
    float t = 1.0f;
    for (int s = 0; s < BELT_STRIPS; ++s) {
        const BeltStrip& strip = kBeltStrips[s];
        // t flips at every step and otherwise carries over between strips. Strip 3 has 51 steps,
        // an odd number, so strip 4 starts at 0.
        if (s == 0 || s == 3) t = 1.0f;
        grbegin(GR_QUADSTRIP);
        for (int k = 0; k <= strip.laststep; ++k) {
            // Where divisor and last step are equal, the last step returns to the starting angle,
            // and the modulo gives it the first step's grey, so the shades meet.
            const float g = noisevalue(k % strip.period);
            grcolour4(g, g, g, 1.0f);
            const double theta = k * 2.0 * kPi / strip.divisor;
            const float sn = float(std::sin(theta)), cs = float(std::cos(theta));
            for (const BeltVertex& v : {strip.first, strip.second}) {
                // Each vertex makes its own gamerand call, in drawing order, so reordering
                // vertices or strips changes which one gets which height.
                const float z = float(gamerand()) * 4.0f / 32767.0f + v.offset;
                grtexcoord2(t, v.v);
                if (v.outward)
                    grnormal3(sn, cs, 0.0f);
                else
                    grnormal3(-sn, -cs, 0.0f);
                grvertex3(v.radius * sn, v.radius * cs, z);
            }
            t = 1.0f - t;
        }
        grend();
    }
    grdisable(GR_TEXTURE2D);
    grdisable(GR_BLEND);
    gEndHook = nullptr;
    if (gRenderer && gRenderer->batchA[BATCH_ASTEROIDS]) gRenderer->batchA[BATCH_ASTEROIDS]->finish();
}
