// Per-planet lighting of the close view, the halo and cloud shell, the horizon test that
// hides structures behind the planet, and the on-screen size test of a body.
#include <algorithm>
#include <cmath>

#include "foundation/util.h"
#include "platform/d3dx9/d3dx9.h"
#include "render/gr.h"
#include "render/planetgeometry.h"
#include "render/planetview.h"
#include "render/renderer.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "world/planet.h"

// Holds one planet and one eye at a time: setviewparams fills it and abovehorizon reads it. The
// initial negative tangent makes abovehorizon answer true until then.
HorizonParams gHorizon;

void setshadervector(const char* name, const float v[3]) {
    if (!gEffect) return;
    D3DXVECTOR4 x(v[0], v[1], v[2], 1.0f);
    gEffect->SetVector(name, &x);
}

// The tint's share k is half the atmosphere strength: 0.075 at atmosphere 0, 0.5 from 100 up. The
// fixed base colours take the rest, m.
PlanetLighting planetlighting(const Planet& p) {
    double ad = 0.0085 * p.atmosphere + 0.15;
    ad = std::clamp(ad, 0.0, 1.0);
    const float a = float(ad);
    const float k = 0.5f * a, m = 1.0f - k;
    const float rgb[3] = {float(p.tint[0]), float(p.tint[1]), float(p.tint[2])};
    float q[3];
    argbtocolour3(q, colour3toargb(rgb));
    const float top = std::max({q[0], q[1], q[2]});
    // Scaled so the strongest channel is 1 (0.2, 0.4, 0.1 becomes 0.5, 1, 0.25); a black tint
    // stays black instead of dividing by zero.
    float n[3] = {q[0], q[1], q[2]};
    if (top > 0.0f)
        for (float& c : n) c /= top;
    PlanetLighting L;
    const float dm[3] = {1.2f, 1.15f, 1.0f}, fm[3] = {0.1f, 0.2f, 0.3f}, am[3] = {0.2f, 0.2f, 0.25925f},
                rm[3] = {0.1f, 0.1f, 0.15f};
    // Diffuse loses the tint while the other terms gain it: at k = 0.5 the first diffuse channel
    // falls from 1.716 for q = 0 to 1.326 for q = 1.
    for (int i = 0; i < 3; ++i) {
        L.diffuse[i] = 1.56f * (dm[i] * m + (1.0f - q[i] / 2.0f) * k);
        L.fill[i] = 2.68f * (fm[i] * m + 0.25f * n[i] * k);
        L.buildambient[i] = 0.5f * 1.21f * (0.25f * m + 0.25f * q[i] * k);
        L.planetambient[i] = 2.68f * (am[i] * m + 0.2f * n[i] * k);
        L.fresnel[i] = rm[i] * m + 0.1f * n[i] * k;
    }
    return L;
}

void Planet::setlighting() const {
    if (!gUseShaders) return;
    const PlanetLighting L = planetlighting(*this);
    setshadervector("lightDiffuse", L.diffuse);
    setshadervector("lightFill", L.fill);
    setshadervector("BuildAmbiO", L.buildambient);
    setshadervector("BuildAmbiB", L.buildambient);
    setshadervector("PlanetDiffuse", L.diffuse);
    setshadervector("PlanetAmbient", L.planetambient);
    setshadervector("PlanetFresnel", L.fresnel);
}

uint32_t atmospherecolour(const Planet& p) {
    const float c[4] = {float(p.tint[0]), float(p.tint[1]), float(p.tint[2]),
                        float(0.0085 * p.atmosphere + 0.15)};
    return colourtoargb(c);
}

// The centre is the current local origin, so the planet's transform must be in force. The second
// colour is the same tint with zero alpha.
void Planet::drawhalo() const {
    if (atmosphereheight <= 0.0 || !gRenderer) return;
    const uint32_t colour = atmospherecolour(*this);
    const float zero[3] = {0, 0, 0};
    float centre[3];
    grtransformpoint(centre, zero);
    gRenderer->drawhalo(centre, colour, colour & 0x00FFFFFF, float(size - 0.2),
                        float(size + atmosphereheight));
}

void Planet::drawclouds() const {
    if (atmosphereheight <= 0.0 || !gRenderer) return;
    gRenderer->drawclouds(atmospherecolour(*this), float(size), float(size + atmosphereheight));
}

// Call with the view matrix set and the local origin at the planet's centre, before any
// abovehorizon test of its structures.
void Planet::setviewparams() const {
    D3DXMATRIX inv;
    D3DXMatrixInverse(&inv, nullptr, grviewmatrix());
    HorizonParams& h = gHorizon;
    h.eye[0] = inv._41;
    h.eye[1] = inv._42;
    h.eye[2] = inv._43;
    grgetorigin(h.centre);
    float v[3] = {h.centre[0] - h.eye[0], h.centre[1] - h.eye[1], h.centre[2] - h.eye[2]};
    const float d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    h.distance = d;
    for (int i = 0; i < 3; ++i) h.direction[i] = d > 0.0f ? v[i] / d : v[i];
    h.lift = 0.16f;
    // The horizon sphere lies below the surface by the lift plus 0.1, so size 3 gives 2.74; a
    // negative result becomes 0.001.
    float r = float(size) - 0.16f - 0.1f;
    if (r < 0.0f) r = 0.001f;
    // The tangent below is that of the half angle of the cone from the eye touching this sphere:
    // radius 3 at distance 5 gives 3 / 4 = 0.75.
    h.radius = r;
    // An eye inside the horizon sphere sees every structure.
    h.tangent = d > r ? r / std::sqrt(d * d - r * r) : -1.0f;
}

bool Planet::abovehorizon() {
    const HorizonParams& h = gHorizon;
    float o[3], x[3];
    grgetorigin(o);
    grgetxaxis(x);
    float w[3];
    for (int i = 0; i < 3; ++i) w[i] = o[i] + h.lift * x[i] - h.eye[i];
    const float t = w[0] * h.direction[0] + w[1] * h.direction[1] + w[2] * h.direction[2];
    // A point no deeper along the view axis than the planet's centre counts as visible.
    if (t <= h.distance || h.tangent < 0.0f) return true;
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = w[i] - t * h.direction[i];
    // Behind the centre, a point is hidden inside the cone: with tangent 0.75 and depth 6 it must
    // be more than 4.5 off the axis to show.
    return h.tangent * t < std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// The limit scales with screen height: at 768 lines a radius of 1 passes only nearer than 48
// units.
bool Planet::bigonscreen(float radius) {
    float o[3];
    grgetorigin(o);
    const double dx = o[0] - gEyePosition[0], dy = o[1] - gEyePosition[1], dz = o[2] - gEyePosition[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= 0.0) return true;
    return double(gScreenHeight) * radius / d > 16.0;
}
