// Ship and design drawing.
#include "render/shipdrawing.h"

#include <algorithm>
#include <cmath>

#include "render/camera.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/models.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "world/design.h"
#include "render/weaponfire.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"

// Turns the state of a ship into its picture. Ship::draw sends out the shots and damage numbers,
// then copies what drawship needs into a ShipView, so drawship reads the view and the design and
// not the ship. The geometry helpers (wingoffset, shiphealth, shielddisc, healthgauge,
// damagealpha) work on plain numbers and write into the caller's arrays, which drawship then sends
// out vertex by vertex. drawship uses two matrix blocks: body and disc turn with the heading,
// while the gauge is only moved to the ship's position.
double chassisscale(int32_t chassis) {
    switch (chassis) {
        case CHASSIS_STATION: return 3.0;
        case CHASSIS_FIGHTER: return 0.8;
        case CHASSIS_FRIGATE:
        case CHASSIS_GEN1: return 1.2;
        case CHASSIS_CRUISER:
        case CHASSIS_EXODUS: return 2.0;
        default: return 0.4;
    }
}

// Craft numbers outside 1..5 are clamped, so 0 gives the first place and 7 the fifth.
void wingoffset(int32_t craft, float out[3]) {
    static const float offsets[5][3] = {{0, 0, -0.2f},
                                        {-0.5f, -0.25f, 0.3f},
                                        {0.5f, -0.25f, 0.3f},
                                        {-0.1f, 0.25f, 0.1f},
                                        {0.1f, 0.125f, 0.4f}};
    const int i = std::clamp(craft, 1, 5) - 1;
    std::copy(offsets[i], offsets[i] + 3, out);
}

// A wing counts its other crafts as undamaged and adds the damaged one's share. With wing size 5,
// 3 crafts left and half the hull, h is 1.5 and the result is (3 * 2 + 1.5) / 5 = 1.5. A design
// hull of zero gives 0 for the single craft instead of a division by zero.
float shiphealth(int32_t hull, int32_t designhull, int32_t crafts, int32_t wingsize) {
    float h = designhull > 0 ? 3.0f * float(hull) / float(designhull) : 0.0f;
    if (wingsize > 1) h = (3.0f * float(crafts - 1) + h) / float(wingsize);
    return h;
}

void shielddisc(double scale, float shield, float fullshield, const float c[3], ShipVertex out[12]) {
    // The shield level becomes an angle of up to 3 radians to each side of local +z. At half
    // shields s is 1.5, so the rim vertices at 0, 0.63 and 1.26 radians light up, five of the
    // eleven.
    const float s = fullshield > 0 ? 3.0f * shield / fullshield : 0.0f;
    const float R = float(scale + 0.1);
    out[0] = {{0, 0, 0}, {0, 0, 0}, 1, {0.35f, 0.995f}};
    float d = -0.025f;
    // Eleven steps of 36 degrees run from -180 to 180, so the first and last rim vertices meet and
    // close the fan.
    for (int i = -5; i <= 5; ++i) {
        const float a = float(i) * 0.62831855f;
        ShipVertex& v = out[i + 6];
        v.position[0] = R * std::sin(a);
        v.position[1] = 0;
        v.position[2] = R * std::cos(a);
        const bool lit = std::fabs(a) <= s;
        for (int k = 0; k < 3; ++k) v.colour[k] = lit ? c[k] : 0.1f;
        v.alpha = 0.5f - std::fabs(a) / 3;
        v.texcoord[0] = 0.35f + d;
        v.texcoord[1] = 0.9f;
        // Flipping the sign swings u between 0.325 and 0.375, so neighbouring slices mirror the
        // same strip of texture.
        d = -d;
    }
}

bool healthgauge(double scale, float health, const float c[3], float wprime, const float up[3],
                 const float right[3], ShipVertex out[4]) {
    if (wprime <= 0.01f) return false;
    const float S = float(scale);
    // Fades in from nothing at w' 0.01 to full at 0.06, so the gauge doesn't pop into view.
    const float fade = std::min(1.0f, (wprime - 0.01f) * 20);
    // Dividing by w' cancels the perspective and keeps the gauge's size on screen steady. From 0.5
    // upwards the world size stays fixed (0.2 * S wide, 0.016 high), so a near gauge grows with
    // the ship. The return above keeps q over 0.01, so the divisions are bounded.
    const float q = std::min(wprime, 0.5f);
    // Health slides a window 0.09 wide along the texture: u runs from 0.19 to 0.10 at health 3 and
    // from 0.10 to 0.01 at health 0.
    const float L = 0.09f * std::clamp(health / 3, 0.0f, 1.0f);
    const float W = 0.1f * S / q, H = 0.008f / q;
    float P[3], Q[3], V[3];
    for (int k = 0; k < 3; ++k) {
        P[k] = S * up[k] - 0.5f * W * right[k];
        Q[k] = P[k] + W * right[k];
        V[k] = -H * up[k];
    }
    const float half[3] = {c[0] * 0.5f, c[1] * 0.5f, c[2] * 0.5f};
    auto set = [&](ShipVertex& v, const float* p, const float* drop, const float* col, float u, float tv) {
        for (int k = 0; k < 3; ++k) v.position[k] = p[k] + (drop ? drop[k] : 0.0f);
        std::copy(col, col + 3, v.colour);
        v.alpha = fade;
        v.texcoord[0] = u;
        v.texcoord[1] = tv;
    };
    set(out[0], P, nullptr, half, L + 0.1f, 0.9f);
    set(out[1], P, V, half, L + 0.1f, 0.8f);
    set(out[2], Q, V, c, L + 0.01f, 0.8f);
    set(out[3], Q, nullptr, c, L + 0.01f, 0.9f);
    return true;
}

// The product is taken in double with 5.1 as a float, which keeps it just below 255 at 50.
uint32_t damagealpha(float life) {
    // The clamp works on the signed value, so a negative life gives 0 and doesn't wrap to a huge
    // unsigned number. A life of 50 gives 254, and 60 gives 306, cut to 255.
    return uint32_t(std::clamp(int32_t(double(life) * double(5.1f)), 0, 255));
}

// Turns the current matrix without saving it, so callers wrap the call in a push and pop. On
// return culling is on and blending off, whatever they were before.
void Design::draw() const {
    grdisable(GR_CULLFACE);
    if (chassis >= 0 && chassis < CHASSIS_COUNT && gChassisMeshes[chassis]) {
        grrotate(90, 0, 0, 1);
        if (gRenderer) gRenderer->modelqueue.add(gChassisMeshes[chassis]);
    }
    grenable(GR_CULLFACE);
    grdisable(GR_BLEND);
}

void Design::drawequipped() const { draw(); }

namespace {

// The vertex call comes last because it takes the colour and texture coordinate current at that
// moment.
void emit(const ShipVertex& v) {
    grcolour4(v.colour[0], v.colour[1], v.colour[2], v.alpha);
    grtexcoord2v(v.texcoord);
    grvertex3v(v.position);
}

void renderstate(D3DRENDERSTATETYPE state, DWORD value) {
    if (gDevice) gDevice->SetRenderState(state, value);
}

}  // namespace

// Draws nothing without a design, for a raid station, for a station while the planet isn't in
// combat, or once destroyed has passed 5. An owner below zero keeps the colour white.
void drawship(const ShipView& s) {
    const Design* d = s.design;
    if (!d) return;
    if (d->chassis == CHASSIS_RAIDSTATION) return;
    if (d->chassis == CHASSIS_STATION && !s.planetincombat) return;
    if (s.destroyed > 5) return;
    float c[3] = {1, 1, 1};
    if (s.owner >= 0) Faction::colour(s.owner, c);

    grpushmatrix();
    grtranslate(s.position[0], s.position[1], -s.position[2]);
    grrotate(90, 1, 0, 0);
    grrotate(s.heading * 180.0f / 3.14159265f, 0, -1, 0);
    grcolour3(1, 1, 1);
    if (s.crafts <= 1) {
        grpushmatrix();
        d->draw();
        grpopmatrix();
    } else {
        // Stops at 5 because wingoffset would put further crafts on top of the fifth.
        for (int32_t k = 1; k <= std::min(s.crafts, 5); ++k) {
            float o[3];
            wingoffset(k, o);
            grpushmatrix();
            grtranslate(o[0], o[1], o[2]);
            d->draw();
            grpopmatrix();
        }
    }
    const double S = chassisscale(d->chassis);
    grcolour3v(c);
    const float h = shiphealth(s.hull, d->hull(), s.crafts, d->wingsize());

    grdisable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    if (gTexturehandler) grbindtexture(GR_TEXTURE2D, gTexturehandler->gettextureid(TEX_SPACEICONS));
    renderstate(D3DRS_ZWRITEENABLE, FALSE);
    renderstate(D3DRS_CULLMODE, D3DCULL_NONE);
    // One plus one blending adds the disc's light to what lies behind it. Depth writes are off
    // until the gauge is done, so neither of them hides later drawing.
    renderstate(D3DRS_SRCBLEND, D3DBLEND_ONE);
    renderstate(D3DRS_DESTBLEND, D3DBLEND_ONE);
    if (d->shields() > 0) {
        ShipVertex fan[12];
        shielddisc(S, s.shields, float(d->shields()), c, fan);
        grbegin(GR_TRIANGLEFAN);
        for (const ShipVertex& v : fan) emit(v);
        grend();
    }
    renderstate(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    renderstate(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    grpopmatrix();

    grpushmatrix();
    grtranslate(s.position[0], s.position[1], -s.position[2]);
    renderstate(D3DRS_CULLMODE, D3DCULL_CW);
    // The middle of the gauge's top edge as healthgauge places it. Its projection decides size and
    // fading, so the two must use the same S and up vector.
    const float anchor[3] = {float(S) * gBillboardUp[0], float(S) * gBillboardUp[1],
                             float(S) * gBillboardUp[2]};
    float projected[3];
    grproject(projected, anchor);
    ShipVertex quad[4];
    if (!s.hideinterface && healthgauge(S, h, c, projected[2], gBillboardUp, gBillboardRight, quad)) {
        grbegin(GR_QUADS);
        for (const ShipVertex& v : quad) emit(v);
        grend();
    }
    renderstate(D3DRS_ZWRITEENABLE, TRUE);
    grpopmatrix();
}

void drawdamagenumber(const float p[3], float life, uint32_t colour, const std::string& text) {
    grpushmatrix();
    grtranslate(p[0], p[1], -p[2]);
    const uint32_t argb = damagealpha(life) << 24 | (colour & 0xFFFFFFu);
    // Face the viewer: undo the camera's turn.
    if (Camera* cam = getcamera()) {
        D3DXMATRIX m;
        std::copy(cam->inverse, cam->inverse + 16, &m._11);
        // Drops the camera's position and keeps its rotation, so the number stays at p.
        m._41 = m._42 = m._43 = 0;
        grmultmatrix(&m);
    }
    // Comes after the turn, so the shift runs along the viewer's axis and not the world's.
    grtranslate(0, 0, 1.5f);
    grdisable(GR_LIGHTING);
    grenable(GR_ALPHATEST);
    gralphafunc(0, 0.1f);  // the comparison is always "greater"
    grenable(GR_BLEND);
    drawmarkuptextcentred(text, 0, 0, 0.5, argb);
    grdisable(GR_ALPHATEST);
    grenable(GR_LIGHTING);
    grpopmatrix();
}

void DamageNumber::draw() const {
    const float p[3] = {x, y, z};
    drawdamagenumber(p, lifetime, colour, text);
}

void Ship::draw() {
    // The cast relies on this list holding nothing but Shot objects, as the next loop does for
    // DamageNumber.
    for (linkable* l = shots.head; l; l = l->next) static_cast<Shot*>(l)->draw();
    if (!gHideInterface)
        for (linkable* l = numbers.head; l; l = l->next) static_cast<DamageNumber*>(l)->draw();
    ShipView v{};
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.heading = heading;
    v.owner = owner;
    v.hull = hull;
    v.shields = shields;
    v.crafts = crafts;
    v.destroyed = exittimer;
    v.design = design;
    v.planetincombat = gGame && gGame->currentplanet && gGame->currentplanet->combat;
    v.hideinterface = gHideInterface != 0;
    drawship(v);
}
