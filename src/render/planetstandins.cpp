// Stand-ins for the planet drawing the scene and the solar-system view call: the planet's
// view parameters, its close view and vicinity, the distant body and the noise table. What
// each does now is said at its definition. The size test of a body is the real one.
#include <cmath>

#include "foundation/gamerand.h"
#include "render/gr.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "world/planet.h"

double gVicinityHold = 0.0;

bool Planet::bigonscreen(float radius) {
    float o[3];
    grgetorigin(o);
    const double dx = o[0] - gEyePosition[0], dy = o[1] - gEyePosition[1], dz = o[2] - gEyePosition[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= 0.0) return true;
    return double(gScreenHeight) * radius / d > 16.0;
}

// Stand-in: keeps no horizon parameters.
void Planet::setviewparams() const {}

// Stand-in: the close view draws nothing.
void Planet::drawclose(int32_t) {}

// Stand-in: the vicinity draws nothing and lets go of any hold.
void Planet::drawvicinity(int32_t, double, double* hold, double) {
    if (hold) *hold = 0.0;
}

// Stand-in: a lit sphere in the body's tint, a gas giant at half brightness; a star draws
// nothing (its glow is the system view's).
void Planet::drawbody() {
    if (!bigonscreen(float(size))) return;
    grenable(GR_LIGHTING);
    if (size <= 5.0) {
        grcolour4(float(tint[0]), float(tint[1]), float(tint[2]), 1.0f);
        drawsphere(float(0.1 * size));
    } else if (size < 50.0) {
        grcolour4(float(tint[0] / 2), float(tint[1] / 2), float(tint[2] / 2), 1.0f);
        drawsphere(float(0.1 * size));
    }
    grdisable(GR_BLEND);
}

// Stand-in for the first row of the noise value table: 100 values drawn from the game's
// generator seeded with 7654567, the generator put back as it was.
float noisevalue(int index) {
    static float table[100];
    static bool made = false;
    if (!made) {
        const uint32_t state = gamerandstate();
        gamesrand(7654567u);
        for (float& v : table) v = float(gamerand()) * 3.051851e-05f;
        gamesrand(state);
        made = true;
    }
    return index >= 0 && index < 100 ? table[index] : 0.0f;
}
