// Structure models, lamps, sparkles, drills and the particles structures give off.
#include "render/buildingmodels.h"

#include <algorithm>
#include <cmath>

#include "foundation/gamerand.h"
#include "foundation/util.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/models.h"
#include "render/particles.h"
#include "render/renderer.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/planet.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// Both ends count as inside, and b must be greater than a because buildinglamps divides by their
// difference.
struct Window {
    int32_t a, b;
};

// One row of the lamp table: a lamp (or, with a circle radius, three lamps flashing
// together) that lights up inside each of its phase windows.
struct Lamp {
    int32_t type;
    float colour[3];
    // Passed on as the point's alpha and not dimmed with the colour; drawbuildingmodel cuts
    // anything above 1.
    float size;
    // Windows may overlap: at phase 120 the first type 14 row lights two lamps, each at its own
    // place along the path.
    Window windows[3];
    int32_t nwindows;
    // Steepness of the brightness curve k * u * (1 - u), capped at 1. With 4 it just touches full
    // brightness midway; with 6 it stays full from about u = 0.21 to 0.79.
    float k;
    float from[3];
    float to[3];  // equal to `from` for a lamp that stays put
    // Radius in the y-z plane around the lamp's position; zero means a single lamp.
    float circle;
};

// A type may have several rows, all of which are tested. The type 13 rows follow one another, and
// at a shared end such as phase 50 both lamps are black, so the hand-over does not show. Type 26
// has no row because sparkles handles it.
const Lamp kLamps[] = {
    {4, {0.5f, 0.7f, 1.0f}, 0.15f, {{100, 200}, {300, 400}}, 2, 6, {0.25f, 0, 0}, {0.25f, 0, 0}, 0},
    {5,
     {0.5f, 0.7f, 1.0f},
     0.25f,
     {{50, 150}, {150, 250}, {250, 350}},
     3,
     4,
     {0.31f, 0, 0},
     {0.37f, 0, 0},
     0},
    {13, {0.7f, 0.5f, 1.0f}, 0.35f, {{0, 50}}, 1, 6, {0.24f, -0.08f, -0.12f}, {0.24f, -0.08f, -0.12f}, 0},
    {13, {0.7f, 0.5f, 1.0f}, 0.35f, {{50, 100}}, 1, 6, {0.28f, 0.09f, 0}, {0.28f, 0.09f, 0}, 0},
    {13, {0.7f, 0.5f, 1.0f}, 0.35f, {{100, 150}}, 1, 6, {0.31f, 0.06f, 0.12f}, {0.31f, 0.06f, 0.12f}, 0},
    {13, {0.7f, 0.5f, 1.0f}, 0.75f, {{150, 200}}, 1, 6, {0.59f, 0, 0}, {0.59f, 0, 0}, 0},
    {14, {0.7f, 0.5f, 1.0f}, 1.0f, {{0, 150}, {100, 250}, {200, 350}}, 3, 4, {0.7f, 0, 0}, {0.82f, 0, 0}, 0},
    {14,
     {0.7f, 0.5f, 1.0f},
     0.5f,
     {{110, 160}, {310, 360}},
     2,
     6,
     {0.58f, -0.04f, 0.16f},
     {0.58f, -0.04f, 0.16f},
     0},
    {18, {1.0f, 0.3f, 0.3f}, 0.1f, {{0, 40}}, 1, 6, {0.04f, 0.03f, 0}, {0.04f, 0.03f, 0}, 0.0628319f},
    {18, {0.3f, 1.0f, 0.3f}, 0.1f, {{80, 120}}, 1, 6, {0.04f, 0.03f, 0}, {0.04f, 0.03f, 0}, 0.0414690f},
    {18, {1.0f, 1.0f, 1.0f}, 0.1f, {{160, 200}}, 1, 6, {0.04f, 0.03f, 0}, {0.04f, 0.03f, 0}, 0.0207345f},
    {19, {1.0f, 1.0f, 1.0f}, 0.8f, {{0, 50}, {100, 150}}, 2, 6, {0.275f, 0, 0}, {0.275f, 0, 0}, 0},
    {20, {1.0f, 0.2f, 0.2f}, 0.6f, {{25, 75}, {125, 175}}, 2, 6, {0.175f, 0, 0}, {0.175f, 0, 0}, 0},
    {21, {1.0f, 0.8f, 0.4f}, 0.25f, {{75, 175}}, 1, 6, {0.326f, 0, 0}, {0.326f, 0, 0}, 0},
    {29, {1.0f, 0.0f, 1.0f}, 0.75f, {{0, 50}}, 1, 6, {0.45f, 0, 0}, {0.45f, 0, 0}, 0},
    {29, {1.0f, 0.0f, 1.0f}, 0.75f, {{100, 150}}, 1, 6, {0.475f, 0, 0}, {0.475f, 0, 0}, 0},
    {29, {1.0f, 0.0f, 1.0f}, 0.75f, {{200, 250}}, 1, 6, {0.5f, 0, 0}, {0.5f, 0, 0}, 0},
};

void point(LampPoint* p, float x, float y, float z, float r, float g, float b, float alpha) {
    p->position[0] = x;
    p->position[1] = y;
    p->position[2] = z;
    p->colour[0] = r;
    p->colour[1] = g;
    p->colour[2] = b;
    p->alpha = alpha;
}

// Writes 12 points without a bound test, so `out` must have room for them. The clock should not be
// negative, or fmod would make s negative.
int32_t sparkles(double c, LampPoint* out) {
    const float pi = 3.14159265f;
    int32_t n = 0;
    for (int i = 0; i < 6; ++i) {
        // Each point runs s from 0 to 1 in 2 clock units, a sixth of a cycle apart. The remainder
        // is taken in double so that a large clock value does not make the motion jerky.
        float s = float(std::fmod(3.0 * c + i, 6.0) / 6.0);
        // Brightness climbs from 0 to 1 at s = 0.5 and falls back, so a point is black when it
        // jumps to its start. As alpha it also drives the size.
        float b = 2 * std::min(s, 1 - s);
        float R = 0.3f * s * s;
        // x moves from 0.1 to 0.35 and slows on the way, being 0.2875 at s = 0.5, while the swing
        // around the axis widens with s squared.
        point(&out[n++], 0.1f + 0.25f * (1 - (1 - s) * (1 - s)), R * std::cos(float(i + 2) * pi * s),
              R * std::sin(float(9 - i) * pi * s), 0.1f * b, 0.5f * b, 0.8f * b, b);
    }
    for (int i = 0; i < 6; ++i) {
        // This set also repeats every 2 clock units, but its points are a fifth apart, so the
        // first and last share s and differ only in their angles. Its brightness peaks at 0.5.
        float s = float(std::fmod(2.5 * c + i, 5.0) / 5.0);
        float m = std::min(s, 1 - s);
        float R = 0.4f * s * s;
        point(&out[n++], 0.1f + 0.25f * (1 - (1 - s) * (1 - s)), R * std::sin(float(i + 3) * pi * s),
              R * std::cos(float(7 - i) * pi * s), 0.1f * m, 0.5f * m, 0.8f * m, m);
    }
    return n;
}

// Uses the current world transform for both place and direction, so call it while the structure's
// matrix is still on top. A null emitter or no particle system means no particle.
void emitat(Emitter* emitter, float x, float y, float z) {
    ParticleSystem* ps = ParticleSystem::get();
    if (!ps || !emitter) return;
    const float local[3] = {x, y, z};
    float world[3], axis[3];
    grtransformpoint(world, local);
    grgetxaxis(axis);
    ps->emit(emitter, world, axis);
}

// The two chimneys of the Industrial Centre.
void industrysmoke(int32_t phase) {
    // The upper ends are excluded: phase 99 still smokes and 100 does not. Both chimneys rest from
    // 100 to 149.
    if (phase >= 0 && phase < 100) emitat(stacksmokeemitter(), 0.325f, 0.0628319f, -0.0628319f);
    if (phase >= 150 && phase < 200) emitat(stacksmokeemitter(), 0.275f, -0.0628319f, -0.0314159f);
}

// One cycle takes 4 clock units. For the first 0.4 of it v is 1 and the depth holds still; then v
// falls from 1 to 0, taking c from 1 through -1 at f = 0.7 and back to 1. Both ends agree, so the
// motion has no jump where f wraps.
void drill(float depth0, float depthk) {
    double t = gameclock() * 0.25;
    double f = std::fmod(t, 1.0);
    double v = f < 0.4 ? 1.0 : (1.0 - f) * 1.6666666;
    float c = float(std::cos(2 * 3.14159265358979 * v));
    // t is used unwrapped here, since 280 degrees per cycle is not a full turn and wrapping would
    // make the drill jump.
    grrotate(float(180.0 * c + 280.0 * t), 1, 0, 0);
    grtranslate(depth0 - depthk * c, 0, 0);
}

void freeslots() {
    for (int i = 0; i < BUILDINGMODEL_SLOTS; ++i) {
        delete gBuildingModels[i];
        // Nulled so that a slot not loaded again falls back in buildingmodelfor instead of
        // pointing at a deleted model.
        gBuildingModels[i] = nullptr;
    }
}

}  // namespace

// Returns how many points were written to `out`. Type 26 follows the clock; the others follow the
// phase.
int32_t buildinglamps(int32_t type, int32_t phase, double clock, LampPoint* out) {
    if (type == 26) return sparkles(clock, out);
    int32_t n = 0;
    for (const Lamp& l : kLamps) {
        if (l.type != type) continue;
        for (int w = 0; w < l.nwindows; ++w) {
            const Window& win = l.windows[w];
            if (phase < win.a || phase > win.b) continue;
            float u = float(phase - win.a) / float(win.b - win.a);
            // For type 4 at phase 110, u is 0.1 and f is 0.54; at phase 125 the product is 1.125
            // and is capped to 1.
            float f = std::min(1.0f, l.k * u * (1 - u));
            float p[3];
            for (int i = 0; i < 3; ++i) p[i] = l.from[i] * (1 - u) + l.to[i] * u;
            const int lamps = l.circle > 0 ? 3 : 1;
            // Points beyond LAMPPOINTS_MAX are dropped, so later table rows lose out first.
            for (int j = 0; j < lamps && n < LAMPPOINTS_MAX; ++j) {
                // Three lamps stand at 0, 120 and 240 degrees.
                float a = float(j) * kTwoPi / 3;
                float y = p[1] + l.circle * std::cos(a), z = p[2] + l.circle * std::sin(a);
                point(&out[n++], p[0], y, z, l.colour[0] * f, l.colour[1] * f, l.colour[2] * f, l.size);
            }
        }
    }
    return n;
}

// The slot number is the structure type that buildingmodelfor looks up. Slots given no model here,
// such as 16 and 17, stay null and are shown as quarters. Old models are deleted first, so
// pointers to them must not be held across this call.
void loadbuildingmodels() {
    if (!gBuildingModels) return;
    freeslots();
    Model** m = gBuildingModels;
    setmodeltechnique("RenderBuild");
    m[0] = loadmodel("Buildings/HQ", nullptr);
    m[9] = loadmodel("Buildings/SolarArray", nullptr);
    m[1] = loadmodel("Buildings/AtmosGen", nullptr);
    m[6] = loadmodel("Buildings/Hydroponics", "Buildings/HydroponicsA");
    m[35] = loadmodel("Buildings/HydroponicsV", "Buildings/HydroponicsVA");
    m[7] = loadmodel("Buildings/Aeroponics", "Buildings/AeroponicsA");
    m[3] = loadmodel("Buildings/Colonial1", nullptr);
    m[4] = loadmodel("Buildings/Colonial2", nullptr);
    m[5] = loadmodel("Buildings/Colonial3", nullptr);
    m[18] = loadmodel("Buildings/LandingPad", nullptr);
    m[29] = loadmodel("Buildings/GovCore", nullptr);
    m[19] = loadmodel("Buildings/Starport", nullptr);
    m[22] = loadmodel("Buildings/OrbitalRec", nullptr);
    m[33] = loadanimatedmodel("Buildings/OrbitalMine", "Buildings/OrbitalShaft", "Buildings/OrbitalRec",
                              orbitalshaftdrill);
    m[15] = loadmodel("Buildings/Synth2", nullptr);
    m[8] = loadmodelretextured("Buildings/Farm", "Buildings/Hydroponics");
    // The research rings are smoothed across the mesh's separate parts.
    gSmoothPerPart = false;
    m[11] = loadmodelwithpart("Buildings/Research", "Buildings/ResearchSpin", researchspin);
    // The flag is global, so it is put back before the models that follow are loaded.
    gSmoothPerPart = true;

    setmodeltechnique("RenderBuildBright");
    m[21] = loadmodelwithpart("Buildings/Mine", "Buildings/MineShaft", mineshaftdrill);
    m[2] = loadmodelwithpart("Buildings/AtmosCon", "Buildings/AtmosConSpin", atmosconspin);
    m[26] = loadmodel("Buildings/Solar2", nullptr);
    m[23] = loadmodel("Buildings/Industry", nullptr);
    m[12] = loadmodel("Buildings/GoodsFactory", nullptr);
    m[27] = loadmodel("Buildings/PowerGen", nullptr);
    m[10] = loadmodel("Buildings/Nuclear", nullptr);
    m[28] = loadmodel("Buildings/Fusion", nullptr);
    m[31] = loadmodel("Buildings/Volcano", nullptr);
    m[20] = loadmodel("Buildings/Shipyard", nullptr);
    m[13] = loadmodel("Buildings/CityHub", nullptr);
    m[14] = loadmodelretextured("Buildings/MegaCity", "Buildings/CityHub");
    gSmoothPerPart = false;
    m[34] = loadmodelretextured("Buildings/Orbital", "Buildings/Volcano");
    gSmoothPerPart = true;
}

// Gives null for an unknown type, for rock and before the table exists. The fallback slot may
// itself be null, so callers must test the result.
Model* buildingmodelfor(int32_t type) {
    if (!gBuildingModels || type < 0 || type >= BUILDINGMODEL_SLOTS || type == STRUCTURE_ROCK) return nullptr;
    if (gBuildingModels[type]) return gBuildingModels[type];
    return gBuildingModels[BUILD_QUARTERS];
}

void drawbuildingmodel(int32_t type, int32_t phase) {
    grfrontface(GR_CW);
    // The model is only queued here, while the lamps go straight to the drawing layer.
    if (Model* m = buildingmodelfor(type); m && gRenderer) gRenderer->modelqueue.add(m);
    LampPoint points[LAMPPOINTS_MAX];
    const int32_t n = buildinglamps(type, phase, gameclock(), points);
    if (n > 0) {
        grbegin(GR_POINTS);
        for (int32_t i = 0; i < n; ++i) {
            const LampPoint& p = points[i];
            // The alpha byte carries the glow's size to the end hook.
            const uint32_t alpha = uint32_t(std::clamp(int32_t(p.alpha * 255.0f), 0, 255));
            // The colour's own top byte is masked off to make room for the size: 0.15 becomes 38.
            grcolourargb(alpha << 24 | (colour3toargb(p.colour) & 0xFFFFFFu));
            grvertex3v(p.position);
        }
        grend();
    }
    // Smoke is tied to clock ticks, so the frame rate does not change its amount.
    if (type == BUILD_INDUSTRIAL && clockticked()) industrysmoke(phase);
    // Sets counter-clockwise outright and does not restore whatever the caller had.
    grfrontface(GR_CCW);
}

void Planet::buildingparticles(int32_t structure, int32_t phase) {
    if (structure != BUILD_ATMOSCONVERTER && structure != BUILD_NUCLEAR && structure != BUILD_INDUSTRIAL &&
        structure != STRUCTURE_VOLCANO)
        return;
    if (!clockticked()) return;
    switch (structure) {
        case BUILD_ATMOSCONVERTER:
            // Puffs come at two moments of the cycle and stop once the atmosphere reaches 100.
            if (atmosphere < 100 && (phase == 0 || phase == 150)) {
                const float local[3] = {0.275f, 0, 0};
                float world[3], axis[3];
                grtransformpoint(world, local);
                grgetxaxis(axis);
                const float rgba[4] = {float(tint[0]), float(tint[1]), float(tint[2]), 0.25f};
                spawntintedpuffs(world, axis, colourtoargb(rgba));
            }
            break;
        case BUILD_NUCLEAR:
            if (phase >= 0 && phase < 100) emitat(stacksmokeemitter(), 0.275f, 0.0628319f, -0.0628319f);
            if (phase >= 150 && phase < 200) emitat(stacksmokeemitter(), 0.275f, 0.0628319f, 0.0628319f);
            break;
        case BUILD_INDUSTRIAL: industrysmoke(phase); break;
        // Only the volcano gets here, because the test at the top turns other structures away. A
        // structure added to that test needs its own case, or it would vent like a volcano.
        default: {
            float origin[3], axis[3];
            grgetorigin(origin);
            grgetxaxis(axis);
            ParticleSystem* ps = ParticleSystem::get();
            if (phase < 35 && ps) ps->emit(ventsmokeemitter(), origin, axis);
            // The random number is drawn only at phase 80 and before `ps` is tested, so the random
            // sequence advances the same with or without a particle system. The burst comes one
            // time in six.
            if (phase == 80 && gamerand() % 6 == 0 && ps) ps->emit(burstemitter(), origin, axis);
            break;
        }
    }
}

// The offset along x runs from 0 at rest to 0.072 at full reach.
void orbitalshaftdrill() { drill(0.036f, 0.036f); }
// Runs from -0.03 at rest to 0.05.
void mineshaftdrill() { drill(0.01f, 0.04f); }
void researchspin() { grrotate(float(gameclock() * 200.0), 1, 0, 0); }
// Four times slower than the research rings: one turn in 7.2 clock units.
void atmosconspin() { grrotate(float(gameclock() * 50.0), 1, 0, 0); }
