#include "render/renderer.h"

Renderer* gRenderer = nullptr;
uint8_t gUseShaders = 1;

Renderer::Renderer() { gRenderer = this; }

Renderer::~Renderer() {
    if (gRenderer == this) gRenderer = nullptr;
}

// Planet texture synthesis, particles and the tweak vector of the drawing code.
void Renderer::update() {}
void Renderer::onresetdevice() {}
void Renderer::onlostdevice() {}
