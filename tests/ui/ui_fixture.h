// Shared pieces of the interface tests: a mouse driven by a scripted cursor, the quads the
// drawing layer was handed (caught at grend, nothing reaches a device), and the events a
// window's queue holds.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/packfile.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "ui/widget.h"

// The cursor in client pixels and the buttons held, as the input layer would report them.
class ScriptedMouseSource : public MouseSource {
  public:
    uint32_t getmousestate(int32_t* x, int32_t* y) override {
        *x = px;
        *y = py;
        return buttons;
    }
    int32_t px = 0, py = 0;
    uint32_t buttons = 0;
};

// One quad as drawn: its corners, texture rectangle and colour.
struct DrawnQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t colour;
};

// Collects the quads of every primitive ended while it lives.
class QuadCapture {
  public:
    QuadCapture() {
        quads().clear();
        gEndHook = [] {
            // The layer stores each quad a b c d as the triangles a b c, d a c.
            const uint32_t stride = gPrimitiveMode == GR_QUADS ? 6 : 4;
            for (uint32_t i = 0; i + 3 < gVertexCount; i += stride) {
                const GrVertex& a = gVertices[i];
                const GrVertex& c = gVertices[i + 2];
                quads().push_back({a.x, a.y, c.x, c.y, a.u, a.v, c.u, c.v, a.colour});
            }
        };
    }
    ~QuadCapture() { gEndHook = nullptr; }
    QuadCapture(const QuadCapture&) = delete;
    QuadCapture& operator=(const QuadCapture&) = delete;
    static std::vector<DrawnQuad>& quads() {
        static std::vector<DrawnQuad> q;
        return q;
    }
};

// The events queued on a window, in order, as (type, id) pairs; the queue is emptied.
inline std::vector<std::pair<int32_t, int32_t>> takeevents(Window& w) {
    std::vector<std::pair<int32_t, int32_t>> out;
    while (w.popevent()) out.push_back({w.current->type, w.current->id});
    return out;
}

// The mouse state of one frame without the gesture rules: where it is and what it does.
inline void placemouse(Mouse& m, double x, double y, uint32_t held = 0, uint32_t pressed = 0) {
    m.x = x;
    m.y = y;
    m.held = held;
    m.pressed = pressed;
}

// The build's pack opened for one test, the previous one put back after.
class ScopedPack {
  public:
    ScopedPack() : previous(gPackDirectory), pack(new PackDirectory(DROVANEL_PAK_PATH)) {}
    ~ScopedPack() {
        delete pack;
        gPackDirectory = previous;
    }
    ScopedPack(const ScopedPack&) = delete;
    ScopedPack& operator=(const ScopedPack&) = delete;

  private:
    PackDirectory* previous;
    PackDirectory* pack;
};
