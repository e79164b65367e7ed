#include "textparticles.h"

#include <string>

#include "foundation/gamerand.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/particles.h"
#include "render/scene.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

namespace {
// One line of a panel as the interface writes them: colour tags, icons and a help region.
const std::string kLine = "<#FC4>Colony<#> <@13> power <#0F0>+125<#> food <?4264>1,250<?> tier <@15> City";
uint32_t sColourBefore = 0;  // the drawing layer's colour before the text's white ink
}  // namespace

void benchtextsetup() {
    if (gTexturehandler) Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
    sColourBefore = gCurrentColour;
}

void benchtextteardown() { gCurrentColour = sColourBefore; }

// 2,000 lines in 20 columns of 100 rows, in GUI units over the whole screen.
void benchtextframe() {
    // The interface's own 2D states, so no state an earlier case left (alpha test after the
    // clouds, say) changes how the text draws.
    setoverlaystates();
    grdisable(GR_DEPTHTEST);
    grdisable(GR_CULLFACE);
    grenable(GR_BLEND);
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grmatrixmode(GR_PROJECTION);
    grpushmatrix();
    grloadidentity();
    grscale(float(1.0 / gAspect), 1.0f, 1.0f);
    grmatrixmode(GR_MODELVIEW);
    grpushmatrix();
    grloadidentity();
    // White ink: the lines keep the current colour (0xFFFFFFFF asks for that, not for white).
    gCurrentColour = 0xFFFFFFFF;
    for (int i = 0; i < 2000; ++i) {
        double x = -gAspect + (i / 100) * (2 * gAspect / 20), y = 0.98 - (i % 100) * 0.0198;
        drawmarkuptext(kLine, x, y, 0.015, 0xFFFFFFFF);
    }
    grpopmatrix();
    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
    grdisable(GR_BLEND);
    grenable(GR_DEPTHTEST);
}

// 5,000 particles, smoke and sparks in turn, in a slab in front of the camera.
void benchparticlesetup() {
    ParticleSystem* ps = ParticleSystem::get();
    if (!ps) return;
    ps->clear();
    gamesrand(5);
    gParticleOrigin[0] = gParticleOrigin[1] = 0;
    gParticleOrigin[2] = 20;
    for (int i = 0; i < 5000; ++i) {
        Particle* p = ps->add(i % 2 ? PARTICLE_SPARKS : PARTICLE_SMOKE);
        p->position[0] = float(gamerand() % 2000) / 100.0f - 10.0f;
        p->position[1] = float(gamerand() % 1500) / 100.0f - 7.5f;
        p->position[2] = float(gamerand() % 1000) / 100.0f - 5.0f;
        p->lifetime = 1.0f;
        p->age = float(gamerand() % 100) / 100.0f;
        p->birthsize = 2.0f;
        p->deathsize = 6.0f;
        p->colour = i % 2 ? 0xFFFFC080u : 0xFF808890u;
        p->angle = float(gamerand() % 628) / 100.0f;
    }
}

void benchparticleframe() {
    grdisable(GR_CULLFACE);
    if (ParticleSystem* ps = ParticleSystem::get()) ps->draw();
}

void benchparticleteardown() {
    if (ParticleSystem* ps = ParticleSystem::get()) ps->clear();
}
