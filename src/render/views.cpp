// The game view's 3D scene. Stand-in: Game::drawscene of the drawing code (galaxy,
// system, close planet view, vicinity and overlays) replaces it. Until then the scene is
// the galaxy layer's background (star field and system sky) and, zoomed far out, a glow
// for every star system around the current one, drawn through the renderer's passes.
#include <cmath>

#include "render/batches.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

void Game::drawscene() {
    if (!gRenderer) return;
    grclear(GR_DEPTHBIT);
    const double s = zoom > 3000 ? 30.0 / zoom : 0.01;
    const double g = zoom > 1000 ? 100000.0 / zoom : 100.0;
    double size = currentplanet ? currentplanet->size : 0.0;
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    grloadidentity();
    grtranslate(0, 0, float(-s - (size + zoom) * s));
    gRenderer->drawstarfield();
    gRenderer->drawsystemsky(currentsystem ? currentsystem->cloudimage : 0);
    if (currentsystem && systems && zoom > 3150) {
        const double fade = std::sqrt(std::fmin(1.0, (zoom - 3150) / (10200 - 3150)));
        // Far systems are pulled in to a sphere of radius 100 and shrink slowly with distance.
        for (int32_t i = 0; i < systemcount; ++i) {
            const StarSystem& sys = systems[i];
            if (!sys.planets || sys.planetcount < 1) continue;
            double d[3] = {g * (sys.x - currentsystem->x), g * (sys.y - currentsystem->y),
                           g * (sys.z - currentsystem->z)};
            double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            double f = 1.0;
            if (len > 100.0) {
                for (double& c : d) c *= 100.0 / len;
                f = std::pow(100.0 / len, 0.25);
            }
            if (&sys != currentsystem) f *= fade;
            const Planet& star = sys.planets[0];
            auto channel = [](double c) {
                return uint32_t(std::lround(std::fmin(std::fmax(c, 0.0), 1.0) * 255.0));
            };
            GlowSprite glow{float(d[0]), float(d[1]), float(-d[2]),
                            0xFF000000u | channel(star.tint[0]) << 16 | channel(star.tint[1]) << 8 |
                                channel(star.tint[2]),
                            float(0.5 * star.size * f)};
            queueglow(&glow);
        }
    }
    IDirect3DTexture9* sprite = slottexture(TEX_STAR);
    gFixedTexture = sprite;
    if (effectactive()) gEffect->SetTexture("g_txScene", sprite);
    gRenderer->drawstars();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
}
