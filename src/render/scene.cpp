/*
 * Draws one frame of the game view from far to near, then the 2D overlay. drawscene sets the
 * projection and the planet camera, draws the galaxy, the system and the close planet, and clears
 * the depth buffer between layers so that a nearer one covers what came before. setsceneprojection
 * and setplanetcamera leave their matrices pushed, and drawscene pops them before the overlay. The
 * interface is reached through scene hooks, which fall back to a do-nothing object, so callers
 * need no null test.
 */
#include "render/scene.h"

#include <cmath>

#include "platform/d3d9/d3d9.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/particles.h"
#include "render/renderer.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"

uint8_t gHideInterface = 0;

namespace {
NullSceneHooks sNullScene;
SceneHooks* sScene = &sNullScene;

void rs(D3DRENDERSTATETYPE state, DWORD value) {
    if (gDevice) gDevice->SetRenderState(state, value);
}
}  // namespace

// Keeps the pointer without taking ownership, so the hooks must outlive their use or be replaced
// with null first.
void setscenehooks(SceneHooks* hooks) { sScene = hooks ? hooks : &sNullScene; }
SceneHooks& scenehooks() { return *sScene; }

uint32_t packcolour(const double* rgb) {
    auto channel = [](double c) { return uint32_t(std::lround(std::fmin(std::fmax(c, 0.0), 1.0) * 255.0)); };
    return 0xFF000000u | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

// The game view's origin is (0, 0) and its width the aspect ratio.
void setsceneprojection() {
    grmatrixmode(GR_PROJECTION);
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, 0.0f);
    setpickprojection(float(gAspect));
}

void setpickprojection(float w) {
    // s is half the view's height at the near plane, and w widens it: a w of 4/3 makes the view a
    // third wider than high. The frustum is applied to the current matrix, so the caller loads
    // identity beforehand.
    const double s = getcamera()->scale * 0.1;
    grfrustum(-w * s, w * s, -s, s, 0.025, 2050.0);
}

// Leaves one matrix pushed on the world stack and one on the view stack for the caller to pop. The
// camera backs off by 1 + zoom + size: zoom 700 and size 4 give 705.
void Game::setplanetcamera() {
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    const double size = currentplanet ? currentplanet->size : 0.0;
    grtranslate(0.0f, 0.0f, float(-(zoom + size)));
    getcamera()->applyview(1.0f);
    grtranslatev(cameraoffset);
}

void Planet::translatetoorbit(double scale, double time) const {
    // A growing angle turns the body clockwise: (1, 0) reaches (0, -1) after a quarter turn.
    // drawscene repeats this formula for the light direction, so the two have to change together.
    const double a = time * angularspeed;
    const double ox = orbitx, oy = orbity;
    grtranslate(float((ox * std::cos(a) + oy * std::sin(a)) * scale),
                float((oy * std::cos(a) - ox * std::sin(a)) * scale), 0.0f);
}

void drawsphere(float size) {
    grpushmatrix();
    grscale(2.0f * size, 2.0f * size, 2.0f * size);
    if (gRenderer) {
        // The screen-size test is asked only for spheres above size 1; smaller ones take MESH_BALL
        // at once.
        const bool big = size > 1.0f && Planet::bigonscreen(size * 0.5f);
        gRenderer->drawmesh(big ? MESH_BALLMID : MESH_BALL);
    }
    grpopmatrix();
}

// The sprite travels by one of two routes: as an effect parameter, or through gFixedTexture, which
// setfixedstates binds to stage 0.
void drawglowqueue() {
    IDirect3DTexture9* sprite = slottexture(TEX_STAR);
    if (effectactive())
        gEffect->SetTexture("g_txScene", sprite);
    else
        gFixedTexture = sprite;
    if (gRenderer) gRenderer->drawstars();
}

void setoverlaystates() {
    if (gDevice) {
        gDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        gDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        gDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        gDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        gDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    // With depth testing and writing off, overlay items cover each other purely in drawing order.
    rs(D3DRS_ZENABLE, FALSE);
    rs(D3DRS_ZWRITEENABLE, FALSE);
    rs(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_ALPHABLENDENABLE, TRUE);
    rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    rs(D3DRS_ALPHATESTENABLE, FALSE);
    rs(D3DRS_ALPHAREF, 1);
    rs(D3DRS_LIGHTING, FALSE);
    rs(D3DRS_CULLMODE, D3DCULL_NONE);
    if (gDevice)
        for (DWORD stage = 0; stage < 4; ++stage) gDevice->SetTexture(stage, nullptr);
    grresetuploads();
}

// Dims the whole view with half-transparent black, relying on the blend factors from
// setoverlaystates. At 960 x 720 the quad spans x from -1.333 to 1.333; a zero height falls back
// to an aspect of 1. The caption is left out while the message panel is open.
void Game::drawpaused() {
    grdisable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    grcolourargb(0x80000000u);
    const float aspect = gDisplayHeight > 0 ? float(gDisplayWidth) / float(gDisplayHeight) : 1.0f;
    grbegin(GR_QUADS);
    grtexcoord2(0, 0);
    grvertex2(-aspect, -1.0f);
    grtexcoord2(1, 0);
    grvertex2(aspect, -1.0f);
    grtexcoord2(1, 1);
    grvertex2(aspect, 1.0f);
    grtexcoord2(0, 1);
    grvertex2(-aspect, 1.0f);
    grend();
    if (!interfacehooks().ispanelopen(PANEL_MESSAGE))
        drawmarkuptextcentred("- Paused -", 0.0, 0.0, 0.075, 0xFEFFFFFFu);
}

void Game::drawscene() {
    const bool fx = effectactive();
    if (gDevice) {
        gDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        gDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    setsceneprojection();
    if (fx) {
        D3DXVECTOR4 light(1, 0, 0, 1);
        gEffect->SetVector("lhtDir", &light);
    }
    setplanetcamera();
    drawgalaxy();

    // Drops the galaxy's depths, so nothing in it can hide the system.
    grclear(GR_DEPTHBIT);
    grenable(GR_DEPTHTEST);
    grdepthmask(true);
    rs(D3DRS_ZENABLE, TRUE);
    drawsystem();

    grdisable(GR_BLEND);
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grgetorigin(gParticleOrigin);
    Planet* planet = currentplanet;
    if (planet) planet->setviewparams();
    if (fx && planet) {
        // The direction from the star at the origin to the planet.
        const double a = orbitaltime * planet->angularspeed;
        const double ox = planet->orbitx, oy = planet->orbity;
        // The orbit position is scaled to length 1: (3, 4) at angle 0 has length 5 and gives (0.6,
        // 0.8). At length 0 the effect keeps its earlier vector, which avoids a division by zero.
        double x = ox * std::cos(a) + oy * std::sin(a), y = oy * std::cos(a) - ox * std::sin(a);
        const double len = std::sqrt(x * x + y * y);
        if (len > 0.0) {
            x /= len;
            y /= len;
        }
        D3DXVECTOR4 light(float(x), float(y), 0, 0);
        gEffect->SetVector("gLgtWS", &light);
    }
    if (zoom < ZOOM_CLOSE) {
        // Cleared again so that the close planet is not hidden by depths left from the system
        // view.
        grclear(GR_DEPTHBIT);
        if (planet && planet->size <= 5.0) planet->drawclose(hoveredsector);
    }
    if (planet && planet->size <= 5.0)
        planet->drawvicinity(vicinitytarget, zoom, &gVicinityHold, orbitaltime);
    // The pops mirror the pushes: the first undoes this function's own world push, the next two
    // those of setplanetcamera, and the last that of setsceneprojection.
    grmatrixmode(GR_WORLD);
    grpopmatrix();
    grdisable(GR_LIGHTING);
    grpopmatrix();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);

    // The 2D overlay.
    const bool modal = interfacehooks().modalpanelopen();
    // An open modal panel clears the flag for good, so the interface stays visible after the panel
    // closes. The early return comes after the pops, which keeps the matrix stacks balanced.
    if (modal)
        gHideInterface = 0;
    else if (gHideInterface)
        return;
    setoverlaystates();
    if (gamespeed() == 0 && !modal) drawpaused();
    // The building preview at the cursor lies on the map, under the message bar and the
    // windows.
    scenehooks().drawbuildpreview();
    if (!scenehooks().battleview()) scenehooks().drawmessagebar();
    scenehooks().drawoverlay();
}
