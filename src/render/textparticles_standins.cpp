// Stand-ins for the font and the particle system until their code lands: the Renderer
// creates, updates and deletes them; they hold and draw nothing.
#include "render/font.h"
#include "render/particles.h"

Font::Font() = default;
Font::~Font() = default;
void Font::load(const char*) {}

namespace {
ParticleSystem* gParticleSystem = nullptr;
}

ParticleSystem::ParticleSystem() { gParticleSystem = this; }
ParticleSystem::~ParticleSystem() {
    if (gParticleSystem == this) gParticleSystem = nullptr;
}
ParticleSystem* ParticleSystem::get() { return gParticleSystem; }
void ParticleSystem::update(float) {}
void ParticleSystem::draw() {}
void ParticleSystem::clear() {}
