#pragma once
// The renderer object. Stand-in with the two planet keys the world resets; the renderer
// of the drawing code (font, effect, passes, planet texture synthesis) replaces it.

#include <cstdint>

struct PlanetKey {
    int32_t system = -1;
    int32_t planet = -1;
    bool none() const { return system == -1 && planet == -1; }
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void update();
    void onresetdevice();
    void onlostdevice();

    // (-1, -1) makes the next close view rebuild the surface textures or sector geometry.
    PlanetKey texturekey;
    PlanetKey geometrykey;
};

extern Renderer* gRenderer;
extern uint8_t gUseShaders;
