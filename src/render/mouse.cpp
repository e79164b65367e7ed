#include "render/mouse.h"

#include "render/shellglobals.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/planet.h"

Mouse* gMouse = nullptr;

namespace {
NullMouseSource gNullMouseSource;
MouseSource* gMouseSource = &gNullMouseSource;
}  // namespace

uint32_t NullMouseSource::getmousestate(int32_t* x, int32_t* y) {
    if (x) *x = 0;
    if (y) *y = 0;
    return 0;
}

void setmousesource(MouseSource* source) { gMouseSource = source ? source : &gNullMouseSource; }
MouseSource* mousesource() { return gMouseSource; }

Mouse::Mouse() : latch(0), spin(0), collected(0), consumed(0) { read(); }

void Mouse::read() {
    if (consumed) {
        consumed = 0;
        collected = 0;
    }
    uint32_t buttons = gMouseSource->getmousestate(&pixelx, &pixely);
    int32_t halfw = gDisplayWidth / 2, halfh = gDisplayHeight / 2;
    x = double(pixelx - halfw) / double(halfh);
    y = double(pixely - halfh) / -double(halfh);
    collected |= buttons;
}

void Mouse::update() {
    spin += double(frametime()) * 180.0;
    if (spin >= 360.0) spin -= 360.0;
    held = collected;
    consumed = 1;
    if (collected != 0 && !latch) {
        pressed = collected;
        pressx = x;
        pressy = y;
        latch = 1;
        return;
    }
    pressed = 0;
    if (collected == 0) latch = 0;
}

bool selectedsectorishub() {
    if (!gGame) return false;
    const Planet* p = gGame->currentplanet;
    int32_t s = gGame->hoveredsector;
    if (!p || s < 0 || s >= p->sectorcount || !p->sectorcolonies) return false;
    const Colony* c = p->sectorcolonies[s];
    return c && c->homesector == s;
}
