#pragma once
// What the world asks of the particle effects: where the particles of the planet in view are
// kept relative to, and the explosions, spark bursts and smoke rings of hits, bombardment and
// demolition. The drawing layer implements it and the program wires it at start-up; the Null
// implementation spawns nothing.

class EffectHooks {
  public:
    virtual ~EffectHooks() = default;
    // The world position particle positions are relative to.
    virtual void setparticleorigin(const float origin[3]) = 0;
    // A large explosion at a position relative to the particle origin.
    virtual void spawnexplosion(const float position[3], float scale) = 0;
    // A spark burst and a smoke ring at world positions.
    virtual void spawnsparks(const float position[3], float scale) = 0;
    virtual void spawnsmoke(const float position[3], float scale) = 0;
};

class NullEffectHooks : public EffectHooks {
  public:
    void setparticleorigin(const float*) override {}
    void spawnexplosion(const float*, float) override {}
    void spawnsparks(const float*, float) override {}
    void spawnsmoke(const float*, float) override {}
};

// The wired effects, or a Null one when none is wired.
EffectHooks& effecthooks();
void seteffecthooks(EffectHooks* hooks);
