// The galaxy layer: the star-field background always, and zoomed far out the star systems
// around the current one as glowing stars, with a marker and name for every system the
// player can reach.
#include <cmath>

#include "render/batches.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/texturehandler.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A band fading from transparent at 70 r to the outer colour at 75 r.
void ringmarker(float r, float outer) {
    // Each of the 49 steps adds an inner and an outer vertex, and step 48 returns to the angle of
    // step 0 to close the band. A vertex takes the colour current when it is added, so both
    // colours are set again at every step.
    grbegin(GR_QUADSTRIP);
    for (int k = 0; k <= 48; ++k) {
        const double a = k * kPi / 24.0;
        const float c = float(std::cos(a)), s = float(std::sin(a));
        grcolour4(0, 0, 0, 0);
        grvertex3(c * 70.0f * r, s * 70.0f * r, 0.0f);
        grcolour4(outer, outer, outer, 1);
        grvertex3(c * 75.0f * r, s * 75.0f * r, 0.0f);
    }
    grend();
}

// A closed hexagon outline; the seventh vertex repeats the first.
void hexmarker(float r) {
    grcolour4(0.5f, 0.5f, 0.5f, 1.0f);
    grbegin(GR_LINELOOP);
    for (int k = 0; k <= 6; ++k) {
        // The repeat is needed because grend draws GR_LINELOOP as an open line strip. Starting at
        // 30 degrees puts corners straight up and straight down.
        const double a = k * kPi / 3.0 + kPi / 6.0;
        grvertex3(float(std::cos(a)) * 75.0f * r, float(std::sin(a)) * 75.0f * r, 0.0f);
    }
    grend();
}

}  // namespace

// Leaves a pushed matrix on the view stack for drawgalaxy to pop. Both scales join the caller's
// defaults smoothly: s is 0.01 at zoom 3000 and g is 100 at zoom 1000. Beyond 3000, zoom * s stays
// at 30 while s itself goes on shrinking, to 0.005 at zoom 6000.
void Game::setgalaxycamera(double& s, double& g) {
    if (zoom > 3000.0) s = 30.0 / zoom;
    if (zoom > 1000.0) g = 100000.0 / zoom;
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, float(-s));
    const double size = currentplanet ? currentplanet->size : 0.0;
    grtranslate(0.0f, 0.0f, float(-(size + zoom) * s));
    getcamera()->applyview(float(10.0 * s));
}

void Game::drawgalaxy() {
    grclear(GR_DEPTHBIT);
    double s = 0.01, g = 100.0;
    setgalaxycamera(s, g);
    if (gRenderer) gRenderer->drawbackdrop(currentsystem ? currentsystem->cloudimage : 0);
    if (zoom > ZOOM_GALAXY && currentsystem && systems) {
        const double z = zoom;
        // The square root brings the other systems up quickly: a quarter of the way between the
        // two limits already gives 0.5. The current system skips this factor.
        const double fade = std::sqrt(std::fmin(1.0, (z - ZOOM_GALAXY) / (ZOOM_GALAXY_FULL - ZOOM_GALAXY)));
        const int32_t hovered = scenehooks().hoveredsystem();
        const double c[3] = {currentsystem->x, currentsystem->y, currentsystem->z};
        grmatrixmode(GR_WORLD);
        grpushmatrix();
        grloadidentity();
        grdisable(GR_TEXTURE2D);
        grpushmatrix();
        grtranslate(float(-g * c[0]), float(-g * c[1]), float(-g * c[2]));
        for (int32_t i = 0; i < systemcount; ++i) {
            StarSystem* sys = &systems[i];
            if (!sys->planets || sys->planetcount < 1) continue;
            const bool current = sys == currentsystem;
            // The matrix already holds minus g * c and the translation below adds g * c + d, so
            // the star lands at d, its offset from the current system.
            double d[3] = {g * sys->x - g * c[0], g * sys->y - g * c[1], g * sys->z - g * c[2]};
            double f = 1.0;
            const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (distance > 100.0) {
                // Far systems are pulled in to a sphere of radius 100 and shrink slowly.
                for (double& v : d) v *= 100.0 / distance;
                // The fourth root softens the shrinking: at distance 1600 the factor is 0.0625 to
                // the power 0.25, or 0.5.
                f = std::pow(100.0 / distance, 0.25);
            }
            if (!current) f *= fade;
            const Planet& star = sys->planets[0];

            grpushmatrix();
            grtranslate(float(g * c[0] + d[0]), float(g * c[1] + d[1]), float(g * c[2] + d[2]));
            if (current) {
                const float o[3] = {float(camerafocus[0] * s), float(camerafocus[1] * s),
                                    float(camerafocus[2] * s)};
                grtranslatev(o);
            }
            grtranslate(float(star.orbitx * s * 5.0), float(star.orbity * s * 5.0), 0.0f);
            GlowSprite glow{};
            // Writes three floats from glow.x on. The position is taken now because this system's
            // matrix is popped before the queue is drawn.
            grgetorigin(&glow.x);
            glow.colour = packcolour(star.tint);
            glow.size = float(0.5 * star.size * f);
            queueglow(&glow);

            if (z > ZOOM_GALAXY_FULL) {
                const bool gate = gMissionHooks && gMissionHooks->gatereachable(sys);
                // A gate ring wins over the hexagon, and without hooks just the current system is
                // marked.
                const bool hyper = !gate && gMissionHooks && gMissionHooks->hyperdrivereachable(sys);
                if (gate || hyper || current) {
                    const float r = i == hovered ? 0.0665f : 0.05f;
                    grpushmatrix();
                    getcamera()->applyinverse();
                    if (current)
                        ringmarker(r, 1.0f);
                    else if (gate)
                        ringmarker(r, 0.5f);
                    else
                        hexmarker(r);
                    grpopmatrix();
                    grpushmatrix();
                    getcamera()->applyinverse();
                    // Puts the name below the marker's outer edge: 4.5 down against a radius of
                    // 3.75 at the normal size.
                    grtranslate(0.0f, -90.0f * r, 0.0f);
                    grenable(GR_ALPHATEST);
                    gralphafunc(55, 0.1f);
                    if (current)
                        grcolour4(1, 1, 1, 1);
                    else
                        grcolour4(0.5f, 0.5f, 0.5f, 1);
                    drawmarkuptextcentred(star.name, 0.0, 0.0, 60.0 * r, 0xFFFFFFFFu);
                    grdisable(GR_ALPHATEST);
                    grpopmatrix();
                }
            }
            grpopmatrix();
        }
        grpopmatrix();
        // The world matrix is back at identity here, the space in which grgetorigin gave the
        // queued positions.
        drawglowqueue();
        grpopmatrix();
    }
    // Undoes the push made in setgalaxycamera, which happens whether or not systems are drawn, so
    // it stays outside the if.
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
}
