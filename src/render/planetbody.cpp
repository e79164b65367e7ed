// A planet as a distant body in the solar-system view, and the vicinity around the current
// planet: particles, glow sprites and the camera focus the game step follows.
#include <cmath>

#include <algorithm>

#include "foundation/util.h"
#include "render/batches.h"
#include "render/gr.h"
#include "render/particles.h"
#include "render/planetgeometry.h"
#include "render/planetview.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/shipdrawing.h"
#include "render/texturehandler.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"

double gVicinityHold = 0.0;
// Both focus points are weighted means of the box centres, measured from the planet centre;
// vicinityfocus rewrites them on each drawvicinity.
float gVicinityFocusA[3] = {0, 0, 0};
float gVicinityFocusB[3] = {0, 0, 0};
float gVicinityRadius = 0.1f;
// Rows of the current billboard matrix, which drawvicinity copies here before it draws the ships.
float gBillboardUp[3] = {0, 1, 0};
float gBillboardRight[3] = {1, 0, 0};

// The tests run in order of precedence: index 0 and sizes from 100 up show their own tint even
// when not known, then an unknown planet is grey, and only then do colonies count.
uint32_t planetmarkercolour(const Planet& p) {
    if (p.index == 0 || p.size >= 100.0) {
        const float rgb[3] = {float(p.tint[0]), float(p.tint[1]), float(p.tint[2])};
        return colour3toargb(rgb);
    }
    if (!p.known) return 0x60888888u;
    if (!p.colonies.isempty()) {
        int32_t f = p.owner;
        // With a negative owner the first colony in the list lends its faction; if that is
        // negative too, the marker stays white.
        if (f < 0) f = static_cast<const Colony*>(p.colonies.head)->factionid();
        float rgb[3] = {1.0f, 1.0f, 1.0f};
        if (f >= 0) Faction::colour(f, rgb);
        return colour3toargb(rgb);
    }
    return p.size < 5.0 ? 0xFF888888u : 0x60888888u;
}

// Alpha is dropped: 0x80FF8000 gives about (1, 0.5, 0).
void argbtoshadercolour(uint32_t argb, float out[3]) {
    out[0] = float((argb >> 16) & 0xFFu) / 255.0f;
    out[1] = float((argb >> 8) & 0xFFu) / 255.0f;
    out[2] = float(argb & 0xFFu) / 255.0f;
}

// The sphere sits at the local origin of the current transform, so the body's matrices must be set
// before the call.
bool sphereoutsideview(float radius) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    return grsphereoutside(*grwvp(), origin, radius, true);
}

// Sizes up to 5 draw one plain sphere, sizes between 5 and 50 a sphere with optional rings, and
// from 50 up only render state is set, with no geometry.
void Planet::drawbody() {
    if (!bigonscreen(float(size))) return;
    gBatchTexScale = material[0];
    gBatchTexOffset[0] = material[1];
    gBatchTexOffset[1] = material[2];
    grenable(GR_LIGHTING);
    // A body wholly out of the view adds nothing to the picture: its sphere, atmosphere and
    // rings are not collected at all (selection still tests every body).
    const double reach = 0.1 * std::max({size * (1.05 + 0.05 * std::max(0.0, atmosphereheight)),
                                         std::fabs(ringinner), std::fabs(ringouter)});
    if (gRenderMode != GR_SELECT && sphereoutsideview(float(reach * 1.25 + 0.01))) {
        // Leaves blending as the full path would: small bodies do not touch it, larger ones end
        // with it off.
        if (size > 5.0) grdisable(GR_BLEND);
        return;
    }
    if (size <= 5.0) {
        if (atmosphereheight == 0.0) {
            grcolourargb(mapcolour() | 0xFF000000u);
            drawsphere(float(0.1 * size));
        } else {
            // Atmosphere 0 gives k = 1 and the plain tint; atmosphere 100 gives k = 0 and the blue
            // (0, 0.4, 1).
            const double k = (100 - atmosphere) * 0.01;
            grcolour3(float(tint[0] * k), float((tint[1] - 0.4) * k + 0.4), float((tint[2] - 1.0) * k + 1.0));
            drawsphere(float((0.05 * atmosphereheight + 1.05) * 0.1 * size));
        }
        return;
    }
    if (size < 50.0) {
        grrotate(float(pickrotation), 1, 0, 0);
        grrotate(float(spin), 0, 0, 1);
        if (material[0] == 0.2f)
            grcolour3(float(tint[0] / 2), float(tint[1] / 2), float(tint[2] / 2));
        else
            grcolourargb(0xFF888888u);
        drawsphere(float(0.1 * size));
        grenable(GR_BLEND);
        grcolour4(float(tint[0]), float(tint[1]), float(tint[2]), 0.9f);
        grnormal3(1, 0, 0);
        if (ringinner > 0.0) {
            grpushmatrix();
            grcolour4(float(0.7 * tint[0]), float(0.5 * tint[1] + 0.3), float(0.5 * tint[2] + 0.3), 0.9f);
            grbegin(GR_QUADSTRIP);
            // One strip runs round the ring and then back with the z of the normal flipped, so
            // both faces are covered in a single batch.
            for (int side = 0; side < 2; ++side) {
                for (int step = 0; step <= 40; ++step) {
                    const int i = side == 0 ? step : 40 - step;
                    // Step 40 reuses angle 0, because 0.157 * 40 = 6.28 falls just short of a full
                    // turn and would leave a gap.
                    const double angle = 0.157 * (i == 40 ? 0 : i) + spin;
                    const float S = float(std::sin(angle)), C = float(std::cos(angle));
                    grnormal3(-S / 2, -C / 2, side == 0 ? -0.5f : 0.5f);
                    grtexcoord2(0.875f, 0.75f);
                    grvertex3(S * float(ringinner) * 0.1f, C * float(ringinner) * 0.1f, 0);
                    grtexcoord2(0.875f, 1.0f);
                    grvertex3(S * float(ringouter) * 0.1f, C * float(ringouter) * 0.1f, 0);
                }
            }
            grend();
            grpopmatrix();
        }
    }
    grdisable(GR_BLEND);
}

// The hold has hysteresis. Zoom 50 raises it to 0.4; moving in to zoom 15 keeps it while a target
// is set and clears it once target is -1. Zoom above 100 clears it whatever the target.
void vicinityhold(double* hold, int32_t target, double zoom) {
    if (!hold) return;
    if (*hold < 0.4 && zoom > 20.0 && zoom <= 100.0) *hold = 0.4;
    if (*hold > 0.0 && ((target == -1 && zoom <= 20.0) || zoom > 100.0)) *hold = 0.0;
}

// Empty boxes drop out of both the sum and the weights. With box 0 at the origin and box 1 centred
// at z = 3, focus A lies at 3 / 1.2 = 2.5 and focus B at 0.45 / 0.25 = 1.8, nearer the planet.
void vicinityfocus(const BoundingBox boxes[4]) {
    static const float kA[4] = {0.2f, 1.0f, 1.0f, 1.0f}, kB[4] = {0.1f, 0.15f, 0.2f, 1.0f};
    auto focus = [&](const float* w, float* out) {
        float sum = 0.0f, p[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            if (boxes[k].empty()) continue;
            sum += w[k];
            for (int i = 0; i < 3; ++i) p[i] += w[k] * (boxes[k].min[i] + boxes[k].max[i]) / 2;
        }
        for (int i = 0; i < 3; ++i) out[i] = sum > 0.0f ? p[i] / sum : 0.0f;
    };
    focus(kA, gVicinityFocusA);
    focus(kB, gVicinityFocusB);
    gVicinityRadius = 0.1f;
    auto distance = [](const float* a, const float* b) {
        const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    // The radius reaches from focus A to the farthest min or max corner of a ship box; box 0 is
    // left out, and 0.1 remains the floor when there are no ships.
    for (int k = 1; k < 4; ++k) {
        if (boxes[k].empty()) continue;
        gVicinityRadius = std::max({gVicinityRadius, distance(gVicinityFocusA, boxes[k].min),
                                    distance(gVicinityFocusA, boxes[k].max)});
    }
}

namespace {

// Draws each ship of a list and adds those still in the fight to the box.
void drawships(const linklist& list, BoundingBox& box) {
    for (linkable* l = list.head; l; l = l->next) {
        Ship* s = static_cast<Ship*>(l);
        s->draw();
        // Every ship has been drawn by now; the tests only keep stations, ships without a design
        // and those leaving from stretching the camera box.
        if (!s->design || s->design->chassis == CHASSIS_STATION || s->exittimer > 50) continue;
        if (s->exittimer != 0 && s->state == 0) continue;
        const float p[3] = {s->x, s->y, s->z};
        box.add(p);
    }
}

}  // namespace

void Planet::drawvicinity(int32_t target, double zoom, double* hold, double orbittime) {
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    vicinityhold(hold, target, zoom);
    if (station && !combat) {
        grpushmatrix();
        // The order matters: swing round the planet, move out to size + 3, then turn about the
        // station's own axis ten times as fast.
        grrotate(float(orbittime), 0, 0, -1);
        grtranslate(0, float(size + 3.0), 0);
        grrotate(float(10.0 * orbittime), 0, 1, 0);
        Design d;
        d.setchassis(CHASSIS_STATION);
        float c[3];
        argbtoshadercolour(planetmarkercolour(*this), c);
        setshadervector("g_FactionCol", c);
        d.drawequipped();
        grpopmatrix();
    }
    BoundingBox boxes[4];
    const float zero[3] = {0, 0, 0};
    // Box 0 holds just the planet centre, so it is never empty and the focus falls back to the
    // planet when no ships are near.
    boxes[0].add(zero);
    // While the hook is set, point batches drawn by the ships become glow sprites instead of
    // points; it must be cleared before this method returns.
    gEndHook = drawlightpoints;
    grpushmatrix();
    grtranslate(0, 0, float(size + 2.0));
    D3DXMATRIX b;
    billboardmatrix(&b);
    gBillboardRight[0] = b._11, gBillboardRight[1] = b._12, gBillboardRight[2] = b._13;
    gBillboardUp[0] = b._21, gBillboardUp[1] = b._22, gBillboardUp[2] = b._23;
    if (orbitfleet) drawships(orbitfleet->ships, boxes[1]);
    drawships(ships, boxes[2]);
    if (gGame)
        for (linkable* l = gGame->fleets.head; l; l = l->next) {
            Fleet* f = static_cast<Fleet*>(l);
            if (f->location == this && !f->destination) drawships(f->ships, boxes[3]);
        }
    grpopmatrix();
    if (gRenderer) gRenderer->modelqueue.flush();
    // The ships stand size + 2 out along z: the boxes are made relative to the planet centre.
    for (int k = 1; k < 4; ++k)
        if (!boxes[k].empty()) boxes[k].min[2] -= float(size + 2.0), boxes[k].max[2] -= float(size + 2.0);
    vicinityfocus(boxes);
    if (station) {
        const float white[3] = {1, 1, 1};
        setshadervector("g_FactionCol", white);
    }
    grpushmatrix();
    // Glow positions were already transformed when they were queued, so the planet's own matrix
    // must not be applied a second time.
    grloadidentity();
    grfrontface(GR_CCW);
    // Sprites are still tested against the models but write no depth, so they cannot cut holes in
    // one another.
    grdepthmask(false);
    if (ParticleSystem* ps = ParticleSystem::get()) ps->draw();
    IDirect3DTexture9* light = slottexture(TEX_LIGHT);
    if (gUseShaders && gEffect)
        gEffect->SetTexture("g_txScene", light);
    else
        gFixedTexture = light;
    if (gRenderer) gRenderer->drawstars();
    grdepthmask(true);
    grpopmatrix();
    gEndHook = nullptr;
    grdisable(GR_BLEND);
    grenable(GR_LIGHTING);
    grpopmatrix();
}
