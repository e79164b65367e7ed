// Smoke, explosions, sparks and exhaust: camera-facing textured quads simulated on the
// processor. Two lists, smoke (alpha-blended) and sparks (additive), each with its texture.
// Spawn functions and three emitters add particles; the frame update advances them by the
// game's scaled time step, so they freeze while the game is paused. Positions are kept
// relative to gParticleOrigin, so a cloud follows the planet it belongs to.
#pragma once

#include <cstdint>

#include "platform/d3dx9/d3dx9.h"
#include "render/gr.h"

struct Particle {
    float position[3];  // relative to gParticleOrigin
    float velocity[3];  // units per second
    float acceleration[3];
    float age;  // seconds, 0 when spawned
    float lifetime;
    float birthsize;
    float deathsize;
    uint32_t colour;  // packed ARGB; its alpha is not drawn
    float angle;      // rotation of the quad, radians
    Particle* next;   // next of the same list, or the free list's link
};

constexpr int PARTICLE_SMOKE = 0;
constexpr int PARTICLE_SPARKS = 1;
constexpr int PARTICLE_LISTS = 2;
constexpr int PARTICLE_BLOCK = 512;               // particles per pool block
constexpr uint32_t PARTICLE_MAXVERTICES = 60000;  // one draw takes at most 10000 particles
constexpr uint32_t PARTICLE_VERTICES_EACH = 6;

struct ParticleList {
    int32_t texture = -1;      // Texturehandler id
    Particle* head = nullptr;  // newest first
};

class Emitter;

class ParticleSystem {
  public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    static ParticleSystem* get();

    void update(float dt);
    void draw();
    void clear();
    void emit(Emitter* emitter, const float position[3], const float direction[3]);

    // A new particle at the front of a list, every word zero but the link; null when the
    // list number is not a list.
    Particle* add(int list);
    int count(int list) const;

    ParticleList lists[PARTICLE_LISTS];
};

// A particle source bound to one list. The positions it is given are world positions.
class Emitter {
  public:
    explicit Emitter(int list) : list_(list) {}
    virtual ~Emitter() = default;
    virtual void spawn(const float position[3], const float direction[3]) = 0;
    int list() const { return list_; }

  private:
    int list_;
};

class VentSmokeEmitter : public Emitter {
  public:
    VentSmokeEmitter() : Emitter(PARTICLE_SMOKE) {}
    void spawn(const float position[3], const float direction[3]) override;
};

class StackSmokeEmitter : public Emitter {
  public:
    StackSmokeEmitter() : Emitter(PARTICLE_SMOKE) {}
    void spawn(const float position[3], const float direction[3]) override;
};

class BurstEmitter : public Emitter {
  public:
    BurstEmitter() : Emitter(PARTICLE_SPARKS) {}
    void spawn(const float position[3], const float direction[3]) override;
};

Emitter* ventsmokeemitter();
Emitter* burstemitter();
Emitter* stacksmokeemitter();

extern float gParticleOrigin[3];

// The position is relative to gParticleOrigin.
void spawnexplosion(const float position[3], float scale);
// The positions of these are world positions.
void spawnsparks(const float position[3], float scale);
void spawnsmoke(const float position[3], float scale);
void spawntintedpuffs(const float position[3], const float direction[3], uint32_t colour);

// Wires the particle system into the world's effect hooks.
void linkparticleeffects();

// The six vertices of each particle of a list from `first` on, into out (room for
// PARTICLE_MAXVERTICES); stops before the particle that would not fit. right and up are the
// camera's axes in world space; with expand clear the corners stay at the particle centre
// (the effect expands them from the normals). Returns the vertices written; *rest is the
// first particle not written, null when the list is done.
uint32_t buildparticlevertices(const Particle* first, const float right[3], const float up[3], bool expand,
                               GrVertex* out, const Particle** rest);
