// The solar-system view: every body of the current star system at its orbit position, the
// star's glow, the rings and flags of known bodies, name labels that keep a readable size
// whatever the distance, the trade routes between colonies and the asteroid belt.
#include <algorithm>
#include <cmath>

#include "render/batches.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/systemview.h"
#include "render/texturehandler.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

// Draws the solar system in a fixed order: camera, labels and rings, trade routes, bodies,
// asteroid belt, star glow. setsystemcamera stores the eye position here, and clampapparentsize
// and drawsystemstar measure distances from it, so the camera has to be set first. Labels, routes
// and the glow are drawn directly, while the bodies are collected into a batch that the renderer
// draws after it is finished. drawsystem also takes off the view matrix that setsystemcamera
// leaves pushed.
float gEyePosition[3] = {0.0f, 0.0f, 0.0f};
double gRingAlpha = 0.0;
uint8_t gAsteroidBeltBuilt = 0;

namespace {

constexpr int32_t kAttackIcon = 20;

void drawlabel(const std::string& text, double size) {
    drawmarkuptextcentred(text, 0.0, 0.0, size, 0xFFFFFFFFu);
}

// Sets a faction's colour as the current draw colour and returns it packed.
uint32_t usefactioncolour(int faction) {
    // Starts as white, so no owner or a faction out of range still yields a usable colour.
    float c[3] = {1.0f, 1.0f, 1.0f};
    if (faction >= 0 && faction < FACTION_COUNT) Faction::colour(faction, c);
    grcolour4(c[0], c[1], c[2], 1.0f);
    return grgetcolour();
}

}  // namespace

// Pushes the view matrix and leaves it pushed; drawsystem pops it at its end. Lengths are scaled
// by a tenth: size 5 and zoom 15 move the eye back by 2, plus the fixed 0.1.
void Game::setsystemcamera() {
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, -0.1f);
    const double size = currentplanet ? currentplanet->size : 0.0;
    grtranslate(0.0f, 0.0f, float(-(size + zoom) * 0.1));
    getcamera()->applyview(1.0f);
    const float o[3] = {camerafocus[0] * 0.1f, camerafocus[1] * 0.1f, camerafocus[2] * 0.1f};
    grtranslatev(o);
    D3DXMATRIX inv;
    // The eye's position is the translation row of the inverse view matrix. If the matrix can't be
    // inverted, the identity puts the eye at the origin.
    if (!D3DXMatrixInverse(&inv, nullptr, grviewmatrix())) D3DXMatrixIdentity(&inv);
    gEyePosition[0] = inv._41;
    gEyePosition[1] = inv._42;
    gEyePosition[2] = inv._43;
}

// Keeps size divided by eye distance between min and max. At distance 20, limits of 0.025 and
// 0.075 hold the size to 0.5..1.5. The distance is taken to the current matrix origin, so the
// label must already be moved to its place. At distance zero the size stays as it is.
void clampapparentsize(double& size, float min, float max) {
    float o[3];
    grgetorigin(o);
    const double dx = o[0] - gEyePosition[0], dy = o[1] - gEyePosition[1], dz = o[2] - gEyePosition[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d <= 0.0) return;
    const double r = size / d;
    if (r < min) size = d * min;
    if (r > max) size = d * max;
}

std::string ownerlabel(const Planet& body) {
    // A raid shows while its countdown runs and it has strength, in reserve or not. Otherwise the
    // plain name is returned and the colour set by the caller stays current.
    if (body.raidcountdown > 0 && body.raidstrength + body.raidreserve > 0) {
        const uint32_t attacker = usefactioncolour(body.raidfaction);
        const uint32_t owner = usefactioncolour(body.owner);
        // The attacker's colour stays current while the text is drawn.
        usefactioncolour(body.raidfaction);
        return colourtag(attacker) + "<@" + std::to_string(kAttackIcon) + "><#>" + colourtag(owner) +
               body.name + " <#>";
    }
    return body.name;
}

void Game::drawsystemstar() {
    if (!currentsystem || currentsystem->planetcount < 1) return;
    const Planet& star = currentsystem->planets[0];
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    GlowSprite glow{};
    // Writes three floats starting at x, so x, y and z must stay next to each other in GlowSprite.
    grgetorigin(&glow.x);
    glow.colour = packcolour(star.tint);
    glow.size = float(10.0 * star.size);
    // Seen from close by (the close planet view), a glow ten times the star's size would
    // fill the whole sky with white: its half-width is held to a tenth of the eye's distance.
    const double dx = glow.x - gEyePosition[0], dy = glow.y - gEyePosition[1], dz = glow.z - gEyePosition[2];
    // Dividing by 0.06 turns the half-width limit into a glow size. At distance 6 the limit is 10,
    // so a star of size 2, which asks for 20, gets 10.
    const double most = 0.1 * std::sqrt(dx * dx + dy * dy + dz * dz) / 0.06;
    if (glow.size > most) glow.size = float(most);
    queueglow(&glow);
    drawglowqueue();
    grpopmatrix();
}

// The route is half an ellipse built from two mirrored halves. t rises from 0 at the first body to
// 1 at the midpoint, where z is -10, then falls back to 0 at vertex 129 on the second body.
// Vertices 64 and 65 both lie on the midpoint.
void drawtraderoute(const Planet& from, const Planet& to, int phase) {
    const double A[2] = {from.orbitx * 0.5, from.orbity * 0.5};
    const double B[2] = {to.orbitx * 0.5, to.orbity * 0.5};
    const double M[2] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2};
    grdisable(GR_LIGHTING);
    grenable(GR_BLEND);
    grenable(GR_ALPHATEST);
    gralphafunc(55, 0.1f);
    grbegin(GR_LINESTRIP);
    // Only a moving stretch of the line is visible. At phase 80 the pulse is at vertex 64 with
    // full alpha, vertex 56 has half and vertex 48 none. It starts at -16 and runs to 163, so both
    // ends are off the line and the restart isn't seen.
    const int pulse = phase % 180 - 16;
    for (int n = 0; n < TRADE_ROUTE_VERTICES; ++n) {
        const bool first = n <= 64;
        const double t = first ? n / 64.0 : (129 - n) / 64.0;
        const double* E = first ? A : B;
        const double k = std::sqrt(std::max(0.0, 1.0 - t * t));
        const int a = std::max(0, 16 - std::abs(pulse - n));
        grcolour4(1.0f, 0.0f, 0.0f, float(a) / 16.0f);
        grvertex3(float(M[0] + k * (E[0] - M[0])), float(M[1] + k * (E[1] - M[1])), float(-10.0 * t));
    }
    grend();
    grdisable(GR_BLEND);
    grdisable(GR_ALPHATEST);
    grenable(GR_LIGHTING);
}

void Game::drawsystem() {
    setsystemcamera();
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    gRingAlpha = 0.4;
    StarSystem* sys = currentsystem;
    const double z = zoom;
    const int32_t hovered = scenehooks().hoveredplanet();

    // Labels and rings.
    if (sys && z > ZOOM_LABELS_MIN && z < ZOOM_LABELS_MAX) {
        // Applies to the labels and rings of this block and must be reset after the loop, or later
        // drawing would inherit it.
        grsetdefaultdepth(-0.1f);
        for (int32_t i = 1; i < sys->planetcount; ++i) {
            Planet& body = sys->planets[i];
            if (body.size > 50.0) continue;
            // A zero orbity marks a planet here; other bodies count as moons, with smaller names
            // that appear under stricter conditions.
            const bool isplanet = body.orbity == 0;
            bool labelled = false;
            grpushmatrix();
            body.translatetoorbit(0.5, orbitaltime);
            if (body.known) {
                drawplanetrings(body.owner, &body);
                if (body.owner >= 0) {
                    grpushmatrix();
                    double size = std::sqrt(z) * 0.2;
                    // Undoes the camera's turn so the text faces the viewer. It comes before the
                    // offsets, which then move the label up or down on the screen.
                    getcamera()->applyinverse();
                    if (body.size > 5.0) grtranslate(0.0f, float(body.size * 0.2), 0.0f);
                    clampapparentsize(size, 0.025f, 0.075f);
                    // Applied after the clamp, so the hovered name may exceed the limit and still
                    // stand out when the others are at full size.
                    if (i == hovered) size *= 1.33;
                    // Centres the label on a small body, so it needs the final size and comes
                    // after the clamp and the hover factor.
                    if (body.size <= 5.0) grtranslate(0.0f, float(-0.5 * size), 0.0f);
                    grdisable(GR_LIGHTING);
                    grenable(GR_ALPHATEST);
                    gralphafunc(55, 0.1f);
                    usefactioncolour(body.owner);
                    drawlabel(ownerlabel(body), size);
                    grdisable(GR_ALPHATEST);
                    grenable(GR_LIGHTING);
                    grpopmatrix();
                    labelled = true;
                }
            }
            grdisable(GR_LIGHTING);
            grdisable(GR_BLEND);
            grenable(GR_ALPHATEST);
            gralphafunc(55, 0.5f);
            // Bodies without an owner label get a grey name. Planets show it even when unknown;
            // moons must be known and either hovered or seen from close enough.
            if (!labelled && (isplanet || (body.known && (i == hovered || z <= ZOOM_MOONNAMES)))) {
                grpushmatrix();
                double size = std::min(5.0, z * 0.2);
                getcamera()->applyinverse();
                if (body.size > 5.0) grtranslate(0.0f, float(body.size * 0.2), 0.0f);
                clampapparentsize(size, 0.025f, 0.075f);
                if (!isplanet) size *= 0.66;
                if (i == hovered) size *= 1.33;
                if (body.size <= 5.0) grtranslate(0.0f, float(-0.5 * size), 0.0f);
                grcolour4(0.3f, 0.3f, 0.3f, 1.0f);
                drawlabel(body.name, size);
                grpopmatrix();
            }
            grenable(GR_DEPTHTEST);
            grdisable(GR_ALPHATEST);
            grenable(GR_LIGHTING);
            grpopmatrix();
        }
        grresetdefaultdepth();
    }

    // Read once, so the pulses of all routes move in step.
    const int phase = clockangle();

    if (sys) {
        // Trade routes: the first colony of each body with a partner on another body.
        for (int32_t j = 0; j < sys->planetcount; ++j) {
            const Planet& body = sys->planets[j];
            grpushmatrix();
            // Looks at the head of the colony list alone, so a body starts at most one route.
            const Colony* first = static_cast<const Colony*>(body.colonies.head);
            if (first && first->tradepartner && first->tradepartner->planet &&
                first->tradepartner->planet != &body)
                drawtraderoute(body, *first->tradepartner->planet, phase);
            grpopmatrix();
        }

        // Bodies, collected into the system batch.
        if (gRenderer) gRenderer->currentbatch = gRenderer->batchA[BATCH_SYSTEM];
        // Set after the routes, so their lines stay out of the system batch. It is cleared before
        // the belt is built.
        gEndHook = collectprimitive;
        for (int32_t j = 0; j < sys->planetcount; ++j) {
            Planet& body = sys->planets[j];
            if (&body == currentplanet && z < ZOOM_CLOSE && body.size <= 5.0) continue;
            grpushmatrix();
            body.translatetoorbit(0.5, orbitaltime);
            body.drawbody();
            grpopmatrix();
        }
        gEndHook = nullptr;
    }

    // The belt is built once and kept across systems; gDrawAsteroids, set from the current system,
    // tells whether it applies.
    if (!gAsteroidBeltBuilt) {
        drawasteroidbelt();
        gAsteroidBeltBuilt = 1;
    }
    gDrawAsteroids = sys ? sys->belt : 0;
    if (gRenderer) {
        // The batches must be finished before drawplanet uses them.
        if (gRenderer->batchA[BATCH_SYSTEM]) gRenderer->batchA[BATCH_SYSTEM]->finish();
        if (gRenderer->batchA[BATCH_BLENDED]) gRenderer->batchA[BATCH_BLENDED]->finish();
        gRenderer->drawplanet();
    }
    drawsystemstar();

    // Undoes the pushes in reverse: the world matrix from this method, then the view matrix from
    // setsystemcamera.
    grmatrixmode(GR_WORLD);
    grpopmatrix();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
}
