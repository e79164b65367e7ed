// The particle system. Stand-in with what the Renderer calls (create, update, delete); the
// particle code replaces this header and the bodies in textparticles_standins.cpp.
#pragma once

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
};
