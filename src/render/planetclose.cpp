// The close view of a rocky planet: its lit surface, structures, selection outline, markers,
// territory fences, clouds, colony labels and link arcs.
#include <cmath>
#include <string>

#include "foundation/util.h"
#include "platform/d3d9/d3d9.h"
#include "render/buildingmodels.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/models.h"
#include "render/planetgeometry.h"
#include "render/planetview.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/missionrules.h"
#include "world/planet.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A tier outside 0 to 5 gets 0.1, the same as tier 2.
float labelsize(int tier) {
    static const float kSizes[6] = {0.05f, 0.075f, 0.1f, 0.11f, 0.12f, 0.13f};
    return tier >= 0 && tier < 6 ? kSizes[tier] : 0.1f;
}

// The handler binds by texture id, not by slot.
void bindslot(int32_t slot) {
    if (gTexturehandler) gTexturehandler->bind(gTexturehandler->gettextureid(slot), 0);
}

// A diamond in the local y-z plane with the texture cell (u0, v0)..(u1, v1).
void diamond(float h, float u0, float v0, float u1, float v1) {
    grbegin(GR_QUADS);
    grtexcoord2(u1, v1);
    grvertex3(0, -h, 0);
    grtexcoord2(u0, v1);
    grvertex3(0, 0, -h);
    grtexcoord2(u0, v0);
    grvertex3(0, h, 0);
    grtexcoord2(u1, v0);
    grvertex3(0, 0, h);
    grend();
}

// A label over a colony on the near side stands this far out towards the eye from its anchor,
// so that it clears the ground; one at the rim stands as far back (the icon a little further).
constexpr float kLabelDepth = 0.5f;

// The square is 2s wide, centred on the local origin and moved along z by depth; v0 belongs to the
// lower edge.
void labelsquare(float s, float depth, float u0, float v0, float u1, float v1) {
    grbegin(GR_QUADS);
    grtexcoord2(u1, v0);
    grvertex3(s, -s, depth);
    grtexcoord2(u1, v1);
    grvertex3(s, s, depth);
    grtexcoord2(u0, v1);
    grvertex3(-s, s, depth);
    grtexcoord2(u0, v0);
    grvertex3(-s, -s, depth);
    grend();
}

// Pushes a matrix and leaves it on the stack: the caller must pop once per call, also when it ends
// up drawing nothing. Local x then points outwards from the sector.
void sectorframe(const Planet& p, int s, double radius) {
    grpushmatrix();
    grrotate(float(p.longitude[s]), 0, 0, -1);
    grrotate(float(p.latitude[s]), 0, 1, 0);
    grtranslate(float(radius), 0, 0);
}

// Turns a colony structure to face along the great circle through its home sector.
void facehome(const Planet& p, int s, int home) {
    float S[3], H[3], n[3], x[3];
    sectorcentre(p, s, S);
    sectorcentre(p, home, H);
    cross3(n, H, S);
    normalise3(n);
    normalise3(S);
    // For unit S, S x (H x S) points along the ground towards home, so the negated row below turns
    // local y away from it.
    cross3(x, S, n);
    D3DXMATRIX* m = grworldmatrix();
    m->_11 = S[0], m->_12 = S[1], m->_13 = S[2];
    m->_21 = -x[0], m->_22 = -x[1], m->_23 = -x[2];
    m->_31 = n[0], m->_32 = n[1], m->_33 = n[2];
}

// Needs a sector with at least one neighbour, since corner takes j modulo the neighbour count.
void selectionoutline(Planet& p, int sector) {
    grdisable(GR_LIGHTING);
    if (gDevice) gDevice->SetTexture(0, nullptr);
    // Rises and falls once per unit of the clock. At c = 0 the outer line is yellow (1, 1, 0), at
    // c = 1 it is red.
    const double c = std::fabs(std::sin(kPi * realclock()));
    float inner[3], outer[3];
    Game* g = gGame;
    if (g && g->buildpanelopen()) {
        // With the build panel open the pulse gives way to a plain answer: green when canbuild
        // returns 0 for the hovered sector, red otherwise or when none is hovered.
        const bool ok =
            g->hoveredsector >= 0 && p.canbuild(g->hoveredsector, g->buildtype, missionplayerfaction()) == 0;
        const float k = ok ? 1.0f : 0.0f;
        inner[0] = 0.75f * (1 - k), inner[1] = 0.75f * k, inner[2] = 0;
        outer[0] = 1 - k, outer[1] = k, outer[2] = 0;
    } else {
        inner[0] = 0.75f, inner[1] = float((1 - c) / 2), inner[2] = 0;
        outer[0] = 1, outer[1] = float(1 - c), outer[2] = 0;
    }
    const int n = p.neighbours[sector][0];
    float C[3], l[3];
    sectorcentre(p, sector, C);
    for (int i = 0; i < 3; ++i) l[i] = C[i];
    normalise3(l);
    for (float& v : l) v *= 0.1f;
    // Index n wraps to 0, which cornerpair treats as the last corner. Normalising puts the corners
    // at the planet's size, so the outline ignores sector heights.
    auto corner = [&](int j, float* out) {
        int32_t a, b;
        cornerpair(p, sector, j % n, a, b);
        p.sectorcorners(out, sector, a, b);
        normalise3(out);
        for (int i = 0; i < 3; ++i) out[i] *= float(p.size);
    };
    // Both rings share one line strip: the inner is closed by repeating its first point in the
    // outer colour, and the strip then steps across to the outer ring.
    grbegin(GR_LINESTRIP);
    grcolour3v(inner);
    float first[3] = {0, 0, 0};
    for (int j = 1; j <= n; ++j) {
        float k[3];
        corner(j, k);
        for (int i = 0; i < 3; ++i) k[i] += l[i];
        if (j == 1) std::copy(k, k + 3, first);
        grvertex3v(k);
    }
    grcolour3v(outer);
    grvertex3v(first);
    for (int j = 1; j <= n; ++j) {
        float k[3];
        corner(j, k);
        // Works out as C + 1.3 * (k - C) + 1.733 * l: the corner moves 30 percent farther from the
        // sector centre and is lifted by about 0.17.
        for (int i = 0; i < 3; ++i) k[i] = 1.3f * (k[i] + 1.333f * l[i]) - 0.3f * C[i];
        if (j == 1) std::copy(k, k + 3, first);
        grvertex3v(k);
    }
    grvertex3v(first);
    grend();
    grenable(GR_LIGHTING);
}

void markers(Planet& p, int a) {
    if (gDevice) {
        gDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        gDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
    }
    bindslot(TEX_FLAGS);
    grenable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    const bool rigs = gBuildingFlags && (gBuildingFlags[0] & 2u);
    for (int s = 0; s < p.sectorcount; ++s) {
        Colony* colony = p.sectorcolonies ? p.sectorcolonies[s] : nullptr;
        // A ship marker needs a sector with structure 0 whose colony is still awaiting its ship.
        // Minerals need a negative structure and a surveyed planet, while oil depends only on the
        // building flag.
        const bool ship = p.structures[s] == 0 && colony && colony->shipdaysleft > 0;
        const bool minerals = p.structures[s] < 0 && (p.resources[s] & RESOURCE_MINERALS) && p.surveyed;
        const bool oil = (p.resources[s] & RESOURCE_OIL) && rigs;
        if (!ship && !minerals && !oil) continue;
        sectorframe(p, s, p.size);
        if (ship) {
            float F[3];
            Faction::colour(colony->factionid(), F);
            grcolour4(F[0], F[1], F[2], 1.0f);
            for (int k = 0; k < 2; ++k) {
                grpushmatrix();
                // The two diamonds turn at different rates: at a = 30 the small one stands at 30
                // degrees and the double-sized one at 60 + 45 = 105.
                grrotate(float((k + 1) * a + 45 * k), 1, 0, 0);
                diamond(float(k + 1) * 0.15708f, 0.5f, 0.0f, 0.75f, 0.25f);
                grpopmatrix();
            }
        }
        if (minerals || oil) {
            grcolour4(1, 1, 1, 1);
            grrotate(float(a), 1, 0, 0);
            if (minerals) diamond(0.15707964f, 0.0f, 0.0f, 0.25f, 0.25f);
            if (oil) {
                grnormal3(1, 0, 0);
                diamond(0.15707964f, 0.25f, 0.0f, 0.5f, 0.25f);
            }
        }
        grpopmatrix();
    }
    grdisable(GR_TEXTURE2D);
    grdisable(GR_BLEND);
}

void labels(Planet& p) {
    grsetdefaultdepth(0.0f);
    bindslot(TEX_FLAGS);
    grenable(GR_TEXTURE2D);
    gralphafunc(GR_LEQUAL, 0.1f);
    grenable(GR_ALPHATEST);
    grenable(GR_BLEND);
    const int player = missionplayerfaction();
    const Camera* cam = getcamera();
    for (Colony* c = static_cast<Colony*>(p.colonies.head); c; c = static_cast<Colony*>(c->next)) {
        // A colony without a valid home sector has no anchor to hang a label on.
        if (c->homesector < 0 || c->homesector >= p.sectorcount) continue;
        float A[3] = {float(p.sectorx[c->homesector]), float(p.sectory[c->homesector]),
                      float(p.sectorz[c->homesector])};
        normalise3(A);
        const float r = float(p.size + 0.4);
        // A is where the label is drawn, with z negated as the sectors are drawn; the
        // translation negates z itself, so it is handed z unnegated.
        for (int i = 0; i < 2; ++i) A[i] *= r;
        A[2] *= -r;
        const float* R = cam->rotation;
        // The anchor in camera axes, by rotation alone. Its z decides whether the label is on the
        // near or the far side.
        const float K[3] = {A[0] * R[0] + A[1] * R[4] + A[2] * R[8], A[0] * R[1] + A[1] * R[5] + A[2] * R[9],
                            A[0] * R[2] + A[1] * R[6] + A[2] * R[10]};
        float s = labelsize(c->tier);
        const bool mine = c->factionid() == player;
        // The blocker is asked only for the player's own colonies; -1 means the plain faction flag
        // is shown.
        const int b = mine ? c->upgradeblocker() : -1;
        float colour[4] = {1, 1, 1, 0.5f};
        if (b != -1) {
            // Keeps q between 0 and 1, so a blocked colony's icon pulses from 0.6 to 0.85 in alpha
            // and from 1.1 to 1.2 times its size.
            const float q = float((std::sin(kPi * realclock()) + 1) / 2);
            colour[3] = 0.6f + 0.25f * q;
            s *= 1.1f + 0.1f * q;
        }
        const bool far = K[2] > 0.0f;
        float brightness = 1.0f;
        float pos[3] = {A[0], A[1], -A[2]};
        if (far) {
            // A far label slides to the rim in its screen direction: with r = 4.4, K = (3, 0, 3.2)
            // lands at (4.4, 0, 0). An anchor exactly behind the centre has no direction and goes
            // to the middle, hidden by the planet.
            const float len = std::sqrt(K[0] * K[0] + K[1] * K[1]);
            pos[0] = len > 0 ? r * K[0] / len : 0;
            pos[1] = len > 0 ? r * K[1] / len : 0;
            pos[2] = 0;
            colour[0] = colour[1] = colour[2] = b != -1 ? 0.75f : 0.5f;
            brightness = 0.5f;
        }
        grcolour4v(colour);
        // A near label stands over its hub, whose model can reach higher than the label:
        // the flag is interface and is drawn over it. Far labels still sink behind the rim.
        if (!far) grdisable(GR_DEPTHTEST);
        grpushmatrix();
        // A far position is in camera axes, so the inverse comes first; a near one is in planet
        // axes, so it is translated first and then turned to face the eye.
        if (far) {
            cam->applyinverse();
            grtranslatev(pos);
        } else {
            grtranslatev(pos);
            cam->applyinverse();
        }
        // The countdown takes precedence over both flag and icon, so a blocked colony with a ship
        // under way shows the days.
        if (mine && c->shipdaysleft > 0) {
            float F[3];
            Faction::colour(c->factionid(), F);
            grcolour4(F[0] * brightness, F[1] * brightness, F[2] * brightness, 1.0f);
            drawmarkuptextcentred(std::to_string(c->shipdaysleft), 0, -0.1, 0.15, 0xFFFFFFFF);
            // The next colony expects the flag texture to be bound, so it is bound again after the
            // text, as it is after an icon.
            bindslot(TEX_FLAGS);
        } else if (b == -1) {
            const int f = c->factionid();
            // Flags lie in a 4 by 4 sheet counted from the top row: faction 5 gives u0 = 0.25 and
            // v0 = (3 - 1) * 0.25 = 0.5.
            const float u0 = float(f % 4) * 0.25f, v0 = float(3 - f / 4) * 0.25f;
            labelsquare(s, far ? -kLabelDepth : kLabelDepth, u0, v0, u0 + 0.25f, v0 + 0.25f);
        } else {
            bindslot(TEX_RESEARCHICONS);
            // The same scheme with 16 by 16 cells: icon 18 gives u0 = 0.125 and v0 = 14 / 16 =
            // 0.875.
            const float u0 = float(b % 16) * 0.0625f, v0 = float(15 - b / 16) * 0.0625f;
            labelsquare(s, far ? -kLabelDepth - 0.05f : kLabelDepth + 0.05f, u0, v0, u0 + 0.0625f,
                        v0 + 0.0625f);
            bindslot(TEX_FLAGS);
        }
        grpopmatrix();
        if (!far) grenable(GR_DEPTHTEST);
    }
    grdisable(GR_ALPHATEST);
    grdisable(GR_TEXTURE2D);
    grdisable(GR_BLEND);
    grresetdefaultdepth();
}

// Draws an arc from a colony's home sector to its trade partner's, provided both are on this
// planet, with a short glow travelling towards the partner.
void links(Planet& p, int a) {
    for (Colony* c = static_cast<Colony*>(p.colonies.head); c; c = static_cast<Colony*>(c->next)) {
        Colony* primary = c->tradepartner;
        if (!primary || primary->planet != &p) continue;
        const int hs = c->homesector, hp = primary->homesector;
        if (hs < 0 || hs >= p.sectorcount || hp < 0 || hp >= p.sectorcount) continue;
        const float A[3] = {float(p.sectorx[hs]), float(p.sectory[hs]), float(p.sectorz[hs])};
        const float B[3] = {float(p.sectorx[hp]), float(p.sectory[hp]), float(p.sectorz[hp])};
        float M[3] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2, (A[2] + B[2]) / 2};
        // Opposite sectors have their midpoint at the planet centre; the nudge gives it a
        // direction and keeps d from being zero in the division below.
        if (M[0] + M[1] + M[2] == 0.0f) M[2] = 0.1f;
        const float d = std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
        // The farther apart the sectors, the deeper the midpoint lies. Holding it at 0.6 of the
        // size or more puts the top of the arc, at 2M, at 1.2 times the size or higher.
        if (0.6f * float(p.size) > d)
            for (float& v : M) v *= 0.6f * float(p.size) / d;
        float F[3];
        Faction::colour(c->factionid(), F);
        grenable(GR_BLEND);
        gralphafunc(GR_LEQUAL, 0.1f);
        grenable(GR_ALPHATEST);
        grbegin(GR_LINESTRIP);
        const int phase = a % 180;
        int k = 0;
        // A quarter ellipse: t = 0 gives the end point E itself and t = 1 gives 2M, where both
        // halves meet. At t = 0.6 the weight w is 0.8.
        auto vertex = [&](const float* E, float t) {
            const float w = std::sqrt(1 - t * t);
            // Brightest at vertex phase - 16 and faded out 16 vertices to either side. Phase 80
            // lights the top at k = 64; from about phase 161 the light has passed the last vertex
            // and the arc rests dark until the cycle restarts.
            grcolour4(F[0], F[1], F[2], float(16 - std::abs(phase - 16 - k)) / 16.0f);
            grvertex3((E[0] - M[0]) * w + M[0] * (1 + t), (E[1] - M[1]) * w + M[1] * (1 + t),
                      -((E[2] - M[2]) * w + M[2] * (1 + t)));
            ++k;
        };
        for (int i = 0; i <= 64; ++i) vertex(A, float(i) / 64.0f);
        // Runs backwards from the top so that the strip and k carry on without a break down to B.
        for (int i = 64; i >= 0; --i) vertex(B, float(i) / 64.0f);
        grend();
        grdisable(GR_ALPHATEST);
        grdisable(GR_BLEND);
    }
}

}  // namespace

void Planet::drawclose(int32_t sector) {
    grenable(GR_LIGHTING);
    // Larger bodies have no sector surface here, so they use the distant drawing before any matrix
    // is pushed.
    if (size > 5.0) {
        drawbody();
        return;
    }
    // Must come before drawsectors, whose colour callback reads the colours array.
    allocsectorcolours();
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    // The surface has to stand unrotated, because facehome writes planet directions straight into
    // the world matrix.
    spin = 0.0;
    pickrotation = 0;
    grrotate(0, 0, 1, 0);
    grrotate(0, 0, 0, 1);
    drawhalo();
    setlighting();
    drawsectors(0, &Planet::sectorcolour);

    gEndHook = drawlightpoints;
    const int a = clockangle();
    Model** models = gBuildingModels;
    for (int s = 0; s < sectorcount; ++s) {
        if (structures[s] < 0) continue;
        sectorframe(*this, s, sectorradius ? sectorradius[s] : size);
        Colony* colony = sectorcolonies ? sectorcolonies[s] : nullptr;
        // A home sector whose ship is still on its way shows no building yet; markers and labels
        // show the wait instead.
        const bool hidden =
            !abovehorizon() || (colony && colony->homesector == s && colony->shipdaysleft > 0);
        if (!hidden) {
            if (colony && colony->homesector >= 0 && colony->homesector != s &&
                colony->homesector < sectorcount)
                facehome(*this, s, colony->homesector);
            grnormal3(1, 0, 0);
            const int kind = structures[s];
            drawbuildingmodel(kind, a);
            // Particles on owned sectors run in step at four times the rate, others are staggered
            // by sector: at a = 100 an owned one gets 40, and unowned sector 10 gets 150.
            const bool owned = owners && owners[s] >= 0;
            buildingparticles(kind, owned ? (4 * a) % 360 : (a + 5 * s) % 360);
        }
        grpopmatrix();
    }
    if (sector != -1 && sector >= 0 && sector < sectorcount && neighbours[sector][0] > 0)
        selectionoutline(*this, sector);

    const int limit = orbitalbodies;
    for (int i = 0; i < limit; ++i) {
        grpushmatrix();
        // Bodies are spread evenly round the orbit, three of them at 0, 120 and 240 degrees. With
        // none the loop does not run, so limit is never a zero divisor.
        grrotate(float(gameclock() * 8.0 + double((360 * i) / limit)), 0, 0, -1);
        grtranslate(float(size + 2.0), 0, 0);
        grrotate(-75, 0, 1, 0);
        grrotate(float(gameclock() * 80.0), 1, 0, 0);
        if (models && gRenderer) {
            if (models[34]) gRenderer->modelqueue.add(models[34]);
            if (i < receiversbuilt && models[33]) gRenderer->modelqueue.add(models[33]);
        }
        grpopmatrix();
    }
    // The queued models are wound the other way from the surface, so the front face is switched
    // just for the flush.
    grfrontface(GR_CCW);
    if (gRenderer) gRenderer->modelqueue.flush();
    grfrontface(GR_CW);

    markers(*this, a);
    gEndHook = nullptr;
    drawborders();
    drawclouds();
    grfrontface(GR_CCW);
    if (gDevice) gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Labels come after the clouds so that these do not cover them.
    if (!gHideInterface) labels(*this);
    links(*this, a);
    grenable(GR_LIGHTING);
    grmatrixmode(GR_WORLD);
    grpopmatrix();
    grdisable(GR_LIGHT2);
    grfrontface(GR_CCW);
}
