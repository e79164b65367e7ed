// Small pictograms shared by the generators (font icons, icon sheets): each draws into a
// square cell given by its centre and size, in the game's palette.
#pragma once

#include "common/canvas.h"

namespace gen {

inline void triangle(Canvas& c, float x0, float y0, float x1, float y1, float x2, float y2,
                     const Colour& col) {
    c.fillpolygon({x0, y0, x1, y1, x2, y2}, col);
}

// A play arrow pointing right, centred on (cx, cy).
inline void playarrow(Canvas& c, float cx, float cy, float s, const Colour& col) {
    triangle(c, cx - s * 0.5f, cy - s * 0.6f, cx + s * 0.55f, cy, cx - s * 0.5f, cy + s * 0.6f, col);
}

// The full disc in a darker tone leaves a rim around the smaller one on top. All features are
// fractions of r, so the face scales as a whole.
inline void face(Canvas& c, float cx, float cy, float r, const Colour& skin, int mood) {
    // mood: 2 very happy, 1 happy, 0 content, -1 sad, -2 angry
    c.fillcircle(cx, cy, r, scaled(skin, 0.55f));
    c.fillcircle(cx, cy, r * 0.9f, skin);
    Colour ink = rgb(30, 24, 20);
    float ey = cy - r * 0.25f;
    c.fillcircle(cx - r * 0.33f, ey, r * 0.11f, ink);
    c.fillcircle(cx + r * 0.33f, ey, r * 0.11f, ink);
    if (mood <= -2) {
        // Each brow runs from a high outer end to a lower inner end, since y grows downwards,
        // which gives the angry slant.
        c.line(cx - r * 0.55f, ey - r * 0.3f, cx - r * 0.15f, ey - r * 0.12f, r * 0.1f, ink);
        c.line(cx + r * 0.55f, ey - r * 0.3f, cx + r * 0.15f, ey - r * 0.12f, r * 0.1f, ink);
    }
    float my = cy + r * 0.35f;
    if (mood == 0) {
        c.line(cx - r * 0.35f, my, cx + r * 0.35f, my, r * 0.12f, ink);
    } else if (mood > 0) {
        float rr = mood == 2 ? r * 0.5f : r * 0.4f;
        // The angles centre on about pi / 2, which points down on this canvas, so this is the
        // lower part of a circle and curves as a smile.
        c.arc(cx, my - rr * 0.75f, rr, r * 0.12f, 0.35f, 2.79f, ink);
        if (mood == 2)
            c.fillpolygon(
                {cx - rr * 0.85f, my - rr * 0.3f, cx + rr * 0.85f, my - rr * 0.3f, cx, my + rr * 0.3f}, ink);
    } else {
        float rr = r * 0.4f;
        // The angles centre on about 3 pi / 2, the top of a circle whose centre lies below the
        // mouth, so the corners turn down.
        c.arc(cx, my + rr * 0.9f, rr, r * 0.12f, 3.6f, 5.82f, ink);
    }
}

inline void person(Canvas& c, float cx, float cy, float s, const Colour& col) {
    // The head ends at cy - 0.1 s and the shoulders begin at cy - 0.05 s, which leaves a thin gap
    // between them.
    c.fillcircle(cx, cy - s * 0.3f, s * 0.2f, col);
    c.fillroundrect(cx - s * 0.35f, cy - s * 0.05f, cx + s * 0.35f, cy + s * 0.5f, s * 0.15f, col);
}

inline void star5(Canvas& c, float cx, float cy, float r, const Colour& col) {
    std::vector<float> p;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees at a time; even points lie on the outer radius
        // and odd ones on the inner, giving five tips.
        float a = -1.5707963f + i * 0.62831853f;
        float rr = i % 2 ? r * 0.42f : r;
        p.push_back(cx + rr * std::cos(a));
        p.push_back(cy + rr * std::sin(a));
    }
    c.fillpolygon(p, col);
}

// A lit sphere: light from the upper left.
inline void ball(Canvas& c, float cx, float cy, float r, const Colour& base) {
    c.each(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [&](int x, int y, float px, float py) {
        float dx = (px - cx) / r, dy = (py - cy) / r;
        float d2 = dx * dx + dy * dy;
        // Distances here are fractions of r, so the gap to the edge is multiplied by r to get
        // pixels; the outline itself gets half coverage, as in fillsdf.
        float cov = clamp01((1 - std::sqrt(d2)) * r + 0.5f);
        if (cov <= 0) return;
        // Height of the sphere's surface towards the viewer. The max guards the square root for
        // edge pixels whose centre lies just outside the circle.
        float nz = std::sqrt(std::max(0.0f, 1 - d2));
        // Dot product of the surface normal with a light direction of roughly unit length, plus
        // ambient light. At the centre it is 0.25 + 0.85 * 0.68, about 0.83.
        float lit = clamp01(0.25f + 0.85f * (-dx * 0.5f - dy * 0.55f + nz * 0.68f));
        // The factor runs from 0.35 to 1.25, so the lit side may exceed the base colour and is
        // clamped only on output.
        Colour col = scaled(base, 0.35f + lit * 0.9f);
        col.a = 1;
        c.blend(x, y, col, cov);
    });
}

inline void ship(Canvas& c, float cx, float cy, float s, const Colour& col, float angle = 0) {
    // A dart pointing up, rotated by angle.
    float pts[] = {0, -0.6f, 0.4f, 0.45f, 0, 0.25f, -0.4f, 0.45f};
    std::vector<float> p;
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        float x = pts[2 * i] * s, y = pts[2 * i + 1] * s;
        // With y pointing down, this rotation turns clockwise on screen for positive angles; pi
        // makes the dart point down.
        p.push_back(cx + x * ca - y * sa);
        p.push_back(cy + x * sa + y * ca);
    }
    c.fillpolygon(p, col);
}

inline void bolt(Canvas& c, float cx, float cy, float s, const Colour& col) {
    c.fillpolygon(
        {cx + 0.1f * s, cy - 0.6f * s, cx - 0.35f * s, cy + 0.08f * s, cx - 0.02f * s, cy + 0.08f * s,
         cx - 0.12f * s, cy + 0.6f * s, cx + 0.35f * s, cy - 0.1f * s, cx + 0.02f * s, cy - 0.1f * s},
        col);
}

inline void padlock(Canvas& c, float cx, float cy, float s, const Colour& body, const Colour& shackle) {
    // From pi to 2 pi is the upper half circle. The two legs continue down from its ends, and the
    // body is drawn last so that it covers their lower tips.
    c.arc(cx, cy - s * 0.1f, s * 0.25f, s * 0.1f, 3.1415926f, 6.2831853f, shackle);
    c.line(cx - s * 0.25f, cy - s * 0.1f, cx - s * 0.25f, cy + s * 0.05f, s * 0.1f, shackle);
    c.line(cx + s * 0.25f, cy - s * 0.1f, cx + s * 0.25f, cy + s * 0.05f, s * 0.1f, shackle);
    c.fillroundrect(cx - s * 0.4f, cy, cx + s * 0.4f, cy + s * 0.55f, s * 0.08f, body);
    c.fillcircle(cx, cy + s * 0.22f, s * 0.07f, rgb(30, 24, 20));
}

inline void arrowhead(Canvas& c, float cx, float cy, float s, bool up, const Colour& col) {
    // Mirrors one outline vertically: for up, d = -1 puts the tip at cy - 0.5 s, the top of the
    // picture.
    float d = up ? -1.0f : 1.0f;
    c.fillpolygon({cx, cy + d * s * 0.5f, cx + s * 0.45f, cy - d * s * 0.15f, cx + s * 0.15f,
                   cy - d * s * 0.15f, cx + s * 0.15f, cy - d * s * 0.5f, cx - s * 0.15f, cy - d * s * 0.5f,
                   cx - s * 0.15f, cy - d * s * 0.15f, cx - s * 0.45f, cy - d * s * 0.15f},
                  col);
}

}  // namespace gen
