/*
 * Draws a progress pie as a fan of up to 32 triangles, coloured by how far the progress has come.
 * The centre is transparent and the rim carries the pulsing alpha, so each slice fades inwards.
 */
#include "render/fleetgauge.h"

#include <algorithm>
#include <cmath>

#include "render/gr.h"

namespace {
constexpr int kSlices = 32;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void fleetgaugecolour(float p, double seconds, float out[4]) {
    const float q = std::clamp(p, 0.0f, 1.0f);
    out[0] = q < 0.5f ? 1.0f : 2.0f * (1.0f - q);
    out[1] = q < 0.5f ? 2.0f * q : 1.0f;
    out[2] = 0.0f;
    // Swings between 0.5 and 1 once every two seconds; a progress of exactly 1 holds still at
    // 0.25.
    out[3] = p == 1.0f ? 0.25f : float(0.75 + 0.25 * std::sin(kPi * seconds));
}

int drawfleetgauge(float left, float top, float width, float height, bool visible, float p, double seconds) {
    if (!(p > 0.0f) || !(width > 0.0f) || !(height > 0.0f) || !visible) return 0;
    const float end = std::min(p, 1.0f);
    const float cx = left + 0.5f * width, cy = top + 0.76f * width, r = 0.15f * width;
    float colour[4];
    fleetgaugecolour(p, seconds, colour);
    const float centre[4] = {colour[0], colour[1], colour[2], 0.0f};
    auto rim = [&](float a) {
        // With y down, a = 0 is the bottom of the circle and 0.25 its left side, so the pie fills
        // clockwise.
        const double t = 2.0 * kPi * (1.0 - a);
        grcolour4v(colour);
        grvertex2(cx + r * float(std::sin(t)), cy + r * float(std::cos(t)));
    };
    const bool blending = grisblending();
    grdisable(GR_TEXTURE2D);
    grenable(GR_BLEND);
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grbegin(GR_TRIANGLES);
    int slices = 0;
    for (int i = 0; i < kSlices; ++i) {
        const float a0 = float(i) / kSlices;
        if (a0 >= end) break;
        // Cuts the last slice at the exact progress: 0.51 draws 17 slices, the last from 0.5 to
        // 0.51.
        const float a1 = std::min(float(i + 1) / kSlices, end);
        grcolour4v(centre);
        grvertex2(cx, cy);
        rim(a0);
        rim(a1);
        ++slices;
    }
    grend();
    if (!blending) grdisable(GR_BLEND);
    return slices;
}
