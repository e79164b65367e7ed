// Icon atlases: the building images (8 x 8 cells of 0.125, type t at column t mod 8 and row
// t div 8 from the top), the research icons (8 x 8 cells of 0.125 counted from the bottom-left,
// growth blockers in the 16 x 16 grid of the top row) and the ship design icons (cells of
// 17/256, column and row from the top-left).
#include <cstdio>
#include <string>

#include "common/canvas.h"
#include "common/icons.h"
#include "common/text.h"

using namespace gen;
using namespace gen::palette;

namespace {

// Staging directory from the command line, set by main() before any sheet is drawn and read by
// save() alone.
std::string gStage;

// A failed write is reported with the relative name and the run goes on, so the remaining sheets
// are still attempted.
void save(const char* name, const Canvas& c, bool alpha) {
    if (!writebmp(gStage + "/" + name, c, alpha)) std::fprintf(stderr, "gen_icons: cannot write %s\n", name);
}

// Paints a rounded border plate and then a gradient panel inset within it. In a 64-pixel cell the
// margin m is 2.56 and the corner radius r 7.68, and the panel starts at m2 = 4.8, which leaves a
// border about 2.2 pixels wide. Pictures must be drawn after the tile, since it overwrites the
// pixels under the panel.
void tile(Canvas& c, const Cell& cell, const Colour& top, const Colour& bottom, const Colour& border) {
    float m = cell.size() * 0.04f;
    float r = cell.size() * 0.12f;
    c.fillroundrect(cell.x0 + m, cell.y0 + m, cell.x1 - m, cell.y1 - m, r, border);
    // The gradient is drawn on a cell-sized canvas with its own origin, so it spans the cell's
    // height wherever the cell lies in the sheet. The reads below subtract cell.x0 and cell.y0 for
    // that reason.
    Canvas g(int(cell.x1 - cell.x0), int(cell.y1 - cell.y0));
    g.vgradient(0, float(g.h), top, bottom);
    float m2 = m + cell.size() * 0.035f;
    // gradient inside the border
    for (int y = int(cell.y0 + m2); y < int(cell.y1 - m2); ++y)
        for (int x = int(cell.x0 + m2); x < int(cell.x1 - m2); ++x) {
            float qx = std::fabs(x + 0.5f - cell.cx()) - ((cell.x1 - cell.x0) / 2 - m2 - r),
                  qy = std::fabs(y + 0.5f - cell.cy()) - ((cell.y1 - cell.y0) / 2 - m2 - r);
            // Signed distance to the panel's rounded outline, negative inside; it becomes
            // antialiased cover below. At x = 58 in the middle row of a cell at 0, qx is 6.98 and
            // d is -0.7, so the gradient covers the pixel fully.
            float d =
                std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            // Clamped to the gradient canvas, so that rounding at the cell's edge cannot read
            // outside it.
            Colour col = g.at(std::min(g.w - 1, std::max(0, int(x - cell.x0))),
                              std::min(g.h - 1, std::max(0, int(y - cell.y0))));
            // The solid border colour goes down first, so partly covered pixels at the panel's
            // edge mix with the border and not with what lay there before.
            c.at(x, y) = border;
            c.blend(x, y, col, clamp01(0.5f - d));
        }
}

// ---- building pictograms, drawn in a cell of side s centred on (cx, cy) ----

void ground(Canvas& c, float cx, float cy, float s) {
    // The top of this strip, cy + 0.28 s, is the same line that building() keeps in g. Both must
    // move together or the buildings will float or sink.
    c.fillrect(cx - s * 0.42f, cy + s * 0.28f, cx + s * 0.42f, cy + s * 0.36f, rgb(90, 80, 70));
}

// Upper half of a disc resting on the line by. Pixels below that line are dropped, and the curved
// edge is softened over about one pixel.
void dome(Canvas& c, float cx, float by, float r, const Colour& col) {
    c.each(cx - r - 1, by - r - 1, cx + r + 1, by + 1, [&](int x, int y, float px, float py) {
        if (py > by) return;
        float d = std::hypot(px - cx, py - by) - r;
        c.blend(x, y, col, clamp01(0.5f - d));
    });
}

void block(Canvas& c, float x0, float y0, float x1, float y1, const Colour& col, bool windows) {
    c.fillrect(x0, y0, x1, y1, col);
    if (!windows) return;
    float w = (x1 - x0), h = (y1 - y0);
    // The goods factory in a 64-pixel cell is 44.8 by 14.08 pixels and so gets 7 columns and 2
    // rows. The minimum of 1 keeps the divisions below valid for tiny blocks.
    int cols = std::max(1, int(w / 6)), rows = std::max(1, int(h / 7));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            float wx = x0 + (i + 0.5f) * w / cols, wy = y0 + (j + 0.4f) * h / rows;
            c.fillrect(wx - 1.2f, wy - 1.2f, wx + 1.2f, wy + 1.2f, withalpha(gold, 0.9f));
        }
}

// Draws the picture for building type t without a background, because techpicture() reuses it on
// round research icons. Sizes are mostly fractions of s, so it scales with the cell. Numbers with
// no case, such as 30, draw nothing; a new case also has to be added to the test in
// buildingimages() to appear on the sheet.
void building(Canvas& c, int t, float cx, float cy, float s) {
    float g = cy + s * 0.28f;  // ground line
    Colour hull = rgb(170, 185, 205), dark = rgb(70, 84, 104);
    switch (t) {
        case 0:  // Colony HQ: dome with an antenna
            ground(c, cx, cy, s);
            dome(c, cx, g, s * 0.3f, hull);
            c.line(cx, g - s * 0.3f, cx, g - s * 0.5f, s * 0.03f, ice);
            c.fillcircle(cx, g - s * 0.5f, s * 0.04f, amber);
            c.fillrect(cx - s * 0.08f, g - s * 0.12f, cx + s * 0.08f, g, dark);
            break;
        case 1:  // atmospheric generator: tower puffing air
            ground(c, cx, cy, s);
            block(c, cx - s * 0.1f, g - s * 0.38f, cx + s * 0.1f, g, hull, false);
            for (int i = 0; i < 3; ++i)
                c.fillcircle(cx + s * (0.05f + i * 0.1f), g - s * (0.45f + i * 0.06f),
                             s * (0.07f + i * 0.02f), withalpha(ice, 0.8f));
            break;
        case 2:  // atmospheric converter: big cooling tower
            ground(c, cx, cy, s);
            c.fillpolygon({cx - s * 0.3f, g, cx - s * 0.2f, g - s * 0.45f, cx + s * 0.2f, g - s * 0.45f,
                           cx + s * 0.3f, g},
                          hull);
            c.fillcircle(cx, g - s * 0.52f, s * 0.12f, withalpha(ice, 0.8f));
            c.fillcircle(cx + s * 0.12f, g - s * 0.6f, s * 0.09f, withalpha(ice, 0.6f));
            break;
        case 3:
        case 4:
        case 5: {  // colonial quarters, growing with the tier
            ground(c, cx, cy, s);
            // The tier n is 1 to 3 and gives n + 1 blocks: type 3 has two, type 5 has four.
            // Together they always fill 0.7 s, so they get narrower as their number grows.
            int n = t - 2;
            for (int i = 0; i < n + 1; ++i) {
                float w = s * 0.7f / (n + 1);
                float x0 = cx - s * 0.35f + i * w;
                // Height grows with the tier, from 0.28 s for type 3 to 0.52 s for type 5. Every
                // second block is cut to 80 per cent to break up the skyline.
                float h = s * (0.16f + 0.12f * n) * (i % 2 ? 0.8f : 1.0f);
                // One pixel is taken off either side, which leaves a 2-pixel gap between
                // neighbours. Later blocks are tinted further towards ice for the same purpose.
                block(c, x0 + 1, g - h, x0 + w - 1, g, mix(hull, ice, 0.2f * i), true);
                if (t == 3) c.fillpolygon({x0, g - h, x0 + w / 2, g - h - s * 0.12f, x0 + w, g - h}, ember);
            }
            break;
        }
        case 6:
        case 35:  // hydroponics (and its blighted form)
            ground(c, cx, cy, s);
            // The glass is translucent and drawn before the plants, so they keep their full colour
            // in front of it.
            dome(c, cx, g, s * 0.34f, withalpha(rgb(150, 220, 255), 0.55f));
            for (int i = -1; i <= 1; ++i) {
                Colour leaf = t == 35 ? rgb(150, 60, 170) : green;
                c.fillcircle(cx + i * s * 0.14f, g - s * 0.1f, s * 0.07f, leaf);
                c.line(cx + i * s * 0.14f, g, cx + i * s * 0.14f, g - s * 0.08f, s * 0.025f,
                       rgb(60, 120, 50));
            }
            if (t == 35) c.glow(cx, g - s * 0.15f, s * 0.3f, withalpha(rgb(190, 60, 200), 0.7f), 1.5f);
            break;
        case 7:  // aeroponics: a floating garden platform
            c.fillroundrect(cx - s * 0.32f, cy - s * 0.02f, cx + s * 0.32f, cy + s * 0.06f, 2, hull);
            for (int i = -2; i <= 2; ++i) c.fillcircle(cx + i * s * 0.12f, cy - s * 0.08f, s * 0.06f, green);
            c.glow(cx, cy + s * 0.2f, s * 0.16f, withalpha(amber, 0.8f), 1.5f);
            break;
        case 8:  // farm: green field rows
            c.fillpolygon({cx - s * 0.42f, g, cx - s * 0.25f, cy - s * 0.15f, cx + s * 0.25f, cy - s * 0.15f,
                           cx + s * 0.42f, g},
                          rgb(70, 140, 60));
            for (int i = 0; i < 5; ++i) {
                // Rows sit at 0.1, 0.3 up to 0.9 of the field's width. The same fraction is
                // applied to the 0.5 s far edge and the 0.84 s near edge, so the lines fan out
                // with the sides of the field and give perspective.
                float t0 = (i + 0.5f) / 5;
                c.line(cx - s * 0.25f + t0 * s * 0.5f, cy - s * 0.15f, cx - s * 0.42f + t0 * s * 0.84f, g,
                       s * 0.03f, rgb(190, 200, 80));
            }
            break;
        case 9:  // solar array
            ground(c, cx, cy, s);
            c.fillpolygon({cx - s * 0.38f, g - s * 0.08f, cx - s * 0.22f, g - s * 0.4f, cx + s * 0.38f,
                           g - s * 0.4f, cx + s * 0.22f, g - s * 0.08f},
                          rgb(40, 80, 170));
            for (int i = 1; i < 4; ++i)
                c.line(cx - s * 0.38f + i * s * 0.19f - s * 0.04f, g - s * 0.08f,
                       cx - s * 0.22f + i * s * 0.15f, g - s * 0.4f, 1.2f, ice);
            c.line(cx - s * 0.3f, g - s * 0.24f, cx + s * 0.3f, g - s * 0.24f, 1.2f, ice);
            c.line(cx, g - s * 0.08f, cx, g, s * 0.04f, dark);
            break;
        case 10:  // nuclear reactor: atom
            c.fillcircle(cx, cy, s * 0.07f, amber);
            for (int k = 0; k < 3; ++k) {
                // Steps of 60 degrees. An ellipse looks the same after half a turn, so 0, 60 and
                // 120 degrees space the three orbits evenly.
                float a = k * 1.0471976f;
                c.each(cx - s * 0.4f, cy - s * 0.4f, cx + s * 0.4f, cy + s * 0.4f,
                       [&](int x, int y, float px, float py) {
                           float dx = px - cx, dy = py - cy;
                           // The pixel's offset is turned into the orbit's own axes, which lets
                           // one ellipse formula serve all three angles.
                           float rx = dx * std::cos(a) + dy * std::sin(a),
                                 ry = -dx * std::sin(a) + dy * std::cos(a);
                           // e is 1 on the ellipse with half-axes 0.36 s and 0.13 s, below 1
                           // inside it and above 1 outside.
                           float e = std::sqrt(rx * rx / (0.36f * 0.36f) + ry * ry / (0.13f * 0.13f)) / s;
                           // Turns e into an approximate pixel distance. It is exact across the
                           // short axis; at the long ends it comes out at about a third of the
                           // true value, so the line is thicker there.
                           float d = std::fabs(e - 1) * s * 0.13f;
                           c.blend(x, y, green, clamp01(1.2f - d));
                       });
            }
            break;
        case 11:  // research facility: flask
            c.fillpolygon({cx - s * 0.06f, cy - s * 0.36f, cx + s * 0.06f, cy - s * 0.36f, cx + s * 0.06f,
                           cy - s * 0.1f, cx + s * 0.26f, cy + s * 0.3f, cx - s * 0.26f, cy + s * 0.3f,
                           cx - s * 0.06f, cy - s * 0.1f},
                          withalpha(ice, 0.9f));
            c.fillpolygon({cx - s * 0.17f, cy + s * 0.12f, cx + s * 0.17f, cy + s * 0.12f, cx + s * 0.26f,
                           cy + s * 0.3f, cx - s * 0.26f, cy + s * 0.3f},
                          green);
            c.fillcircle(cx + s * 0.05f, cy + s * 0.05f, s * 0.03f, green);
            break;
        case 12:  // goods factory
            ground(c, cx, cy, s);
            block(c, cx - s * 0.35f, g - s * 0.22f, cx + s * 0.35f, g, hull, true);
            c.fillpolygon({cx - s * 0.35f, g - s * 0.22f, cx - s * 0.2f, g - s * 0.32f, cx - s * 0.2f,
                           g - s * 0.22f, cx - s * 0.05f, g - s * 0.32f, cx - s * 0.05f, g - s * 0.22f,
                           cx + s * 0.1f, g - s * 0.32f, cx + s * 0.1f, g - s * 0.22f},
                          dark);
            c.fillrect(cx + s * 0.18f, g - s * 0.5f, cx + s * 0.27f, g - s * 0.22f, dark);
            c.fillcircle(cx + s * 0.26f, g - s * 0.56f, s * 0.07f, withalpha(grey, 0.8f));
            break;
        case 13:
        case 14:  // corporate hubs: amber-lit towers
            ground(c, cx, cy, s);
            block(c, cx - s * 0.12f, g - s * 0.6f, cx + s * 0.1f, g, rgb(60, 80, 120), true);
            block(c, cx - s * 0.3f, g - s * 0.35f, cx - s * 0.14f, g, rgb(50, 70, 110), true);
            // The larger hub is the smaller one with a third tower and a mast added, so a change
            // to the two shared towers affects both.
            if (t == 14) {
                block(c, cx + s * 0.13f, g - s * 0.45f, cx + s * 0.32f, g, rgb(70, 90, 130), true);
                c.line(cx - s * 0.01f, g - s * 0.6f, cx - s * 0.01f, g - s * 0.7f, s * 0.025f, amber);
            }
            break;
        case 15:  // fuelsynth: fuel canister
            ground(c, cx, cy, s);
            c.fillroundrect(cx - s * 0.2f, g - s * 0.45f, cx + s * 0.2f, g, s * 0.06f, rgb(200, 60, 40));
            c.fillrect(cx - s * 0.07f, g - s * 0.53f, cx + s * 0.07f, g - s * 0.45f, dark);
            c.fillpolygon({cx, g - s * 0.36f, cx + s * 0.1f, g - s * 0.18f, cx - s * 0.1f, g - s * 0.18f},
                          gold);
            c.fillcircle(cx, g - s * 0.16f, s * 0.1f, gold);
            break;
        case 16:  // drilling rig: derrick
            ground(c, cx, cy, s);
            c.line(cx - s * 0.22f, g, cx, g - s * 0.58f, s * 0.04f, hull);
            c.line(cx + s * 0.22f, g, cx, g - s * 0.58f, s * 0.04f, hull);
            for (int i = 1; i < 4; ++i) {
                // The legs meet 0.58 s above the ground, and one step of 0.14 s is about 0.24 of
                // that. The factor 0.24 therefore keeps the ends of each crossbar on the legs;
                // change the height or the step and it must follow.
                float y = g - i * s * 0.14f, w = s * 0.22f * (1 - i * 0.24f);
                c.line(cx - w, y, cx + w, y, s * 0.025f, hull);
            }
            c.fillcircle(cx + s * 0.3f, g - s * 0.06f, s * 0.06f, rgb(20, 20, 20));
            break;
        case 17:  // refinery: tanks and a pipe
            ground(c, cx, cy, s);
            c.fillroundrect(cx - s * 0.36f, g - s * 0.3f, cx - s * 0.1f, g, s * 0.1f, hull);
            c.fillroundrect(cx - s * 0.04f, g - s * 0.4f, cx + s * 0.18f, g, s * 0.09f, mix(hull, ice, 0.3f));
            c.fillrect(cx + s * 0.24f, g - s * 0.55f, cx + s * 0.3f, g, dark);
            c.line(cx - s * 0.1f, g - s * 0.15f, cx + s * 0.24f, g - s * 0.2f, s * 0.03f, amber);
            c.glow(cx + s * 0.27f, g - s * 0.58f, s * 0.08f, withalpha(amber, 0.9f), 1.5f);
            break;
        case 18:
        case 19:  // landing area and starport
            c.fillpolygon({cx - s * 0.42f, g, cx - s * 0.26f, cy - s * 0.05f, cx + s * 0.26f, cy - s * 0.05f,
                           cx + s * 0.42f, g},
                          dark);
            // The ring is centred halfway between the pad's far and near edges. Both types share
            // pad and ring, and what stands on it tells them apart: a letter H for 18, a ship for
            // 19.
            c.ring(cx, (g + cy - s * 0.05f) / 2, s * 0.12f, s * 0.03f, amber);
            if (t == 18) {
                c.line(cx - s * 0.04f, cy + s * 0.05f, cx - s * 0.04f, cy + s * 0.2f, s * 0.03f, gold);
                c.line(cx + s * 0.04f, cy + s * 0.05f, cx + s * 0.04f, cy + s * 0.2f, s * 0.03f, gold);
                c.line(cx - s * 0.04f, cy + s * 0.125f, cx + s * 0.04f, cy + s * 0.125f, s * 0.03f, gold);
            } else {
                ship(c, cx, cy - s * 0.25f, s * 0.4f, ice);
                c.glow(cx, cy - s * 0.02f, s * 0.12f, withalpha(amber, 0.9f), 1.5f);
            }
            break;
        case 20:  // shipyard: gantry over a hull
            ground(c, cx, cy, s);
            c.line(cx - s * 0.35f, g, cx - s * 0.35f, g - s * 0.55f, s * 0.04f, amber);
            c.line(cx - s * 0.35f, g - s * 0.55f, cx + s * 0.3f, g - s * 0.55f, s * 0.04f, amber);
            c.line(cx + s * 0.2f, g - s * 0.55f, cx + s * 0.2f, g - s * 0.42f, s * 0.015f, ice);
            // The last argument is a quarter turn in radians, which lays the hull along the gantry
            // instead of nose up.
            ship(c, cx + s * 0.02f, g - s * 0.2f, s * 0.36f, hull, 1.5707963f);
            break;
        case 21:  // mine: pick over ore
            ground(c, cx, cy, s);
            c.fillpolygon({cx - s * 0.3f, g, cx - s * 0.1f, g - s * 0.2f, cx + s * 0.1f, g - s * 0.12f,
                           cx + s * 0.3f, g},
                          rgb(120, 110, 100));
            c.fillcircle(cx - s * 0.05f, g - s * 0.08f, s * 0.04f, rgb(120, 220, 255));
            c.fillcircle(cx + s * 0.12f, g - s * 0.05f, s * 0.035f, rgb(120, 220, 255));
            c.line(cx - s * 0.2f, g - s * 0.5f, cx + s * 0.15f, g - s * 0.2f, s * 0.04f, rgb(150, 110, 70));
            c.arc(cx - s * 0.16f, g - s * 0.35f, s * 0.22f, s * 0.05f, -2.6f, -1.0f, hull);
            break;
        case 22:  // orbital receiver: dish facing up
        case 24:  // radar facility: dish with waves
            ground(c, cx, cy, s);
            c.line(cx, g, cx, g - s * 0.18f, s * 0.05f, dark);
            // The two angles lie equally far either side of 1.57, a quarter turn, so the dish is
            // level.
            c.arc(cx, g - s * 0.42f, s * 0.26f, s * 0.07f, 0.5f, 2.64f, hull);
            c.line(cx, g - s * 0.2f, cx, g - s * 0.42f, s * 0.02f, ice);
            if (t == 24)
                for (int i = 1; i <= 2; ++i)
                    c.arc(cx, g - s * 0.42f, s * (0.12f + i * 0.1f), s * 0.025f, 4.0f, 5.4f,
                          withalpha(green, 1 - i * 0.3f));
            else
                c.glow(cx, g - s * 0.5f, s * 0.12f, withalpha(amber, 0.9f), 1.5f);
            break;
        case 23: {  // industrial centre: gear
            std::vector<float> p;
            for (int i = 0; i < 32; ++i) {
                float a = i * 6.2831853f / 32;
                // Points change radius in pairs: 0 and 1 lie on the outer circle, 2 and 3 on the
                // inner one. Four points make a tooth with a flat top, so 32 points give 8 teeth.
                float r = (i / 2) % 2 ? s * 0.28f : s * 0.36f;
                p.push_back(cx + r * std::cos(a));
                p.push_back(cy + r * std::sin(a));
            }
            c.fillpolygon(p, hull);
            c.fillcircle(cx, cy, s * 0.12f, rgb(20, 30, 60));
            break;
        }
        case 25:  // defence turret
            ground(c, cx, cy, s);
            dome(c, cx, g, s * 0.2f, hull);
            c.line(cx, g - s * 0.12f, cx + s * 0.32f, g - s * 0.42f, s * 0.07f, dark);
            c.glow(cx + s * 0.34f, g - s * 0.44f, s * 0.08f, withalpha(red, 0.9f), 1.5f);
            break;
        case 26:  // shield generator
            ground(c, cx, cy, s);
            dome(c, cx, g, s * 0.4f, withalpha(rgb(100, 180, 255), 0.35f));
            // From half a turn to a full turn at the dome's own radius of 0.4 s, so the bright
            // line follows the edge of the translucent shield.
            c.arc(cx, g, s * 0.4f, s * 0.03f, 3.1415926f, 6.2831853f, ice);
            block(c, cx - s * 0.08f, g - s * 0.15f, cx + s * 0.08f, g, hull, false);
            break;
        case 27:  // power station
            ground(c, cx, cy, s);
            block(c, cx - s * 0.32f, g - s * 0.3f, cx + s * 0.32f, g, rgb(60, 70, 90), false);
            bolt(c, cx, g - s * 0.17f, s * 0.36f, amber);
            break;
        case 28:  // hyperspace gate stabiliser
            c.ring(cx, cy, s * 0.3f, s * 0.08f, hull);
            c.glow(cx, cy, s * 0.26f, withalpha(rgb(140, 100, 255), 0.9f), 1.2f);
            for (int i = 0; i < 4; ++i) {
                float a = i * 1.5707963f + 0.785f;
                c.fillcircle(cx + std::cos(a) * s * 0.3f, cy + std::sin(a) * s * 0.3f, s * 0.05f, amber);
            }
            break;
        case 29:  // government building: columns under a pediment
            ground(c, cx, cy, s);
            c.fillpolygon({cx - s * 0.36f, g - s * 0.36f, cx, g - s * 0.52f, cx + s * 0.36f, g - s * 0.36f},
                          ice);
            for (int i = 0; i < 5; ++i) {
                // Five columns at offsets -0.28 s to 0.28 s, which keeps the middle one on the
                // centre line. The base is filled afterwards and covers their feet.
                float x = cx - s * 0.28f + i * s * 0.14f;
                c.fillrect(x - s * 0.03f, g - s * 0.34f, x + s * 0.03f, g - s * 0.04f, hull);
            }
            c.fillrect(cx - s * 0.36f, g - s * 0.06f, cx + s * 0.36f, g, ice);
            break;
        case 31:  // volcanic ground
            c.fillpolygon({cx - s * 0.4f, g, cx - s * 0.08f, cy - s * 0.2f, cx + s * 0.08f, cy - s * 0.2f,
                           cx + s * 0.4f, g},
                          rgb(80, 60, 50));
            c.glow(cx, cy - s * 0.22f, s * 0.18f, withalpha(ember, 1), 1.2f);
            break;
        case 32:  // rock ground
            c.fillpolygon({cx - s * 0.36f, g, cx - s * 0.2f, cy - s * 0.06f, cx + s * 0.02f, cy - s * 0.14f,
                           cx + s * 0.3f, cy, cx + s * 0.38f, g},
                          rgb(120, 112, 104));
            break;
        default: break;
    }
}

void buildingimages() {
    Canvas c(512, 512);
    for (int t = 0; t < 64; ++t) {
        Cell cell = gridcell(t % 8, t / 8, 64, 64);
        // Has to agree with the cases in building(). A number listed here without a case would
        // show an empty tile, and a case not listed here would never reach this sheet. Skipped
        // cells keep the blank canvas.
        bool used = t <= 29 || t == 31 || t == 32 || t == 35;
        if (!used) continue;
        // The two terrain types get a brown tile in place of the blue one, to set them apart from
        // things that are built.
        bool ground = t == 31 || t == 32;
        tile(c, cell, ground ? rgb(60, 40, 30) : rgb(30, 54, 104), ground ? rgb(24, 16, 12) : rgb(10, 18, 42),
             steel);
        building(c, t, cell.cx(), cell.cy(), cell.size());
    }
    save("GUI/buildingimages.bmp", c, true);
}

// ---- research icons ----

void techpicture(Canvas& c, int tech, float cx, float cy, float s) {
    // Zero or more names a building picture to reuse: technology 0 shows type 15, the fuel
    // canister. Negative entries choose a picture drawn below, as technology 6 does with -1, the
    // asteroid.
    static const int asbuilding[18] = {15, 3, 4, 5, 2, 1, -1, 23, 12, 27, -2, -3, 10, -4, 14, 8, 7, 26};
    int b = asbuilding[tech];
    if (b >= 0) {
        building(c, b, cx, cy, s);
        return;
    }
    switch (b) {
        case -1: {  // asteroid mining
            std::vector<float> p;
            for (int i = 0; i < 9; ++i) {
                float a = i * 0.698f;
                // Nine points about 40 degrees apart go once round. The sine moves the radius
                // between 0.14 s and 0.26 s, which gives an uneven outline that is the same on
                // every run.
                float r = s * (0.2f + 0.06f * std::sin(i * 2.3f));
                p.push_back(cx - s * 0.05f + r * std::cos(a));
                p.push_back(cy + s * 0.05f + r * std::sin(a));
            }
            c.fillpolygon(p, rgb(130, 116, 100));
            c.line(cx + s * 0.1f, cy - s * 0.32f, cx + s * 0.32f, cy - s * 0.1f, s * 0.05f, amber);
            break;
        }
        case -2:
        case -3: {  // thrust drives
            ship(c, cx, cy - s * 0.1f, s * 0.5f, ice);
            int flames = b == -2 ? 1 : 2;
            for (int i = 0; i < flames; ++i) {
                // A single flame stays on the centre line, while two sit 0.06 s either side of it.
                // The single one is also longer, reaching 0.42 s down instead of 0.3 s.
                float x = cx + (flames == 2 ? (i ? 1 : -1) * s * 0.06f : 0);
                c.fillpolygon({x - s * 0.05f, cy + s * 0.05f, x + s * 0.05f, cy + s * 0.05f, x,
                               cy + s * (b == -2 ? 0.42f : 0.3f)},
                              amber);
            }
            break;
        }
        // Of the table's values just -4 gets here. The glow comes first so that the gold disc
        // keeps a sharp edge.
        default:  // fusion: a small sun
            c.glow(cx, cy, s * 0.38f, withalpha(amber, 1), 1.2f);
            c.fillcircle(cx, cy, s * 0.16f, gold);
            break;
    }
}

// A red-rimmed warning disc with a small symbol inside. These cells are 32 pixels wide, half the
// size of the other research icons, so the symbols are kept to plain shapes. Of the values passed
// in, 6 is the one that takes the default branch.
void blocker(Canvas& c, int b, float cx, float cy, float s) {
    c.fillcircle(cx, cy, s * 0.46f, red);
    c.fillcircle(cx, cy, s * 0.38f, rgb(40, 10, 10));
    float r = s * 0.3f;
    switch (b) {
        case 0: c.fillcircle(cx, cy, r * 0.6f, rgb(120, 200, 80)); break;  // food
        case 1: ship(c, cx, cy, r * 1.4f, ice); break;                     // starport
        case 2: face(c, cx, cy, r * 0.9f, rgb(246, 150, 70), -1); break;   // unhappy
        case 3:
            c.fillrect(cx - r * 0.55f, cy - r * 0.45f, cx + r * 0.55f, cy + r * 0.55f, rgb(190, 140, 80));
            break;                                                                // goods
        case 4: c.ring(cx, cy, r * 0.55f, r * 0.22f, rgb(140, 200, 255)); break;  // air
        case 5: bolt(c, cx, cy, r * 1.6f, amber); break;                          // power
        default:
            c.fillrect(cx - r * 0.1f, cy - r * 0.7f, cx + r * 0.1f, cy + r * 0.7f, gold);  // revolt: flag
            c.fillpolygon(
                {cx + r * 0.1f, cy - r * 0.7f, cx + r * 0.75f, cy - r * 0.45f, cx + r * 0.1f, cy - r * 0.2f},
                red);
            break;
    }
}

void researchicons() {
    Canvas c(512, 512);
    // Cell k counted eight to a row, with v growing upwards from the bottom row. k = 27 gives
    // column 3 and row 3, so u and v are both 0.375. The integer division must come before the
    // scaling.
    auto kcell = [&](int k) { return uvcell(c, (k % 8) * 0.125f, (k / 8) * 0.125f, 0.125f, 0.125f); };
    // progress backdrop (0), fill (1), completed mark (2). The backdrop, the fill and the mark
    // are drawn over the technology's icon and its text: the backdrop is a ring with an open
    // middle and the fill a tint, so the icon and "Active" read through them.
    Cell p0 = kcell(0), p1 = kcell(1), p2 = kcell(2);
    c.ring(p0.cx(), p0.cy(), 29, 4, rgb(10, 16, 36));
    c.ring(p0.cx(), p0.cy(), 28, 3, steel);
    c.fillcircle(p1.cx(), p1.cy(), 31, withalpha(amber, 0.35f));
    c.ring(p1.cx(), p1.cy(), 28, 3, withalpha(gold, 0.8f));
    c.line(p2.x0 + 14, p2.cy(), p2.x0 + 27, p2.cy() + 14, 8, green);
    c.line(p2.x0 + 27, p2.cy() + 14, p2.x1 - 12, p2.y0 + 14, 8, green);
    for (int t = 0; t < 18; ++t) {
        // The first three cells hold the progress marks, so technology t lives in cell t + 3 and
        // the eighteen of them fill cells 3 to 20.
        Cell cell = kcell(t + 3);
        c.fillcircle(cell.cx(), cell.cy(), 29, rgb(16, 30, 66));
        techpicture(c, t, cell.cx(), cell.cy(), cell.size());
    }
    // fleet pictures: idle, in combat, travelling, travel bar, empty; orbit fleets on the row above
    for (int orbit = 0; orbit < 2; ++orbit) {
        // Fleets start at cell 24 and orbiting fleets at 32, one row further up in v. The second
        // set differs by its lighter tile, its ice border and a ring behind the ship.
        int base = orbit ? 32 : 24;
        Colour bg = orbit ? rgb(26, 40, 70) : rgb(16, 30, 66);
        // 3 is left out because cell 27 takes the travel bar, drawn after this loop without a
        // tile. The matching cell 35 in the orbit row stays blank.
        for (int i : {0, 1, 2, 4}) {
            Cell cell = kcell(base + i);
            tile(c, cell, mix(bg, steel, 0.2f), bg, orbit ? ice : steel);
            if (orbit) c.ring(cell.cx(), cell.cy(), 22, 2, withalpha(rgb(80, 140, 220), 0.6f));
            if (i == 4) {
                c.ring(cell.cx(), cell.cy(), 12, 2, withalpha(grey, 0.8f));
                continue;
            }
            // Combat turns the ship red, and travelling turns it a quarter turn on its side so
            // that the three streaks below trail behind it.
            ship(c, cell.cx(), cell.cy(), 30, i == 1 ? red : ice, i == 2 ? 1.5707963f : 0);
            if (i == 1) c.glow(cell.cx() + 12, cell.cy() - 12, 12, withalpha(amber, 1), 1.3f);
            if (i == 2)
                for (int k = 0; k < 3; ++k)
                    c.line(cell.x0 + 8, cell.cy() - 6 + k * 6, cell.x0 + 20, cell.cy() - 6 + k * 6, 2,
                           withalpha(amber, 0.8f));
        }
    }
    Cell bar = kcell(27);
    c.fillroundrect(bar.x0 + 2, bar.y0 + 24, bar.x1 - 2, bar.y1 - 24, 6, amber);
    // the frame behind every technology icon (also the "no research" icon)
    Cell frame = kcell(39);
    tile(c, frame, rgb(30, 54, 104), rgb(10, 18, 42), amber);
    // growth blockers 0..6 in the 16 x 16 grid's top row
    for (int b = 0; b < 7; ++b) {
        // The 16-column grid has cells of 32 pixels, and row 15 is the top one: blocker 6 is at u
        // 0.375, v 0.9375. The seven take up the top half of the sheet's last 64-pixel row, which
        // no kcell() picture here uses.
        Cell cell = uvcell(c, (b % 16) * 0.0625f, (15 - b / 16) * 0.0625f, 0.0625f, 0.0625f);
        blocker(c, b, cell.cx(), cell.cy(), cell.size());
    }
    save("GUI/researchicons.bmp", c, true);
}

// ---- design icons ----

// A chassis silhouette seen from above, nose up.
void chassis(Canvas& c, int n, float cx, float cy, float s) {
    Colour hull = rgb(170, 185, 205), trim = amber;
    switch (n) {
        case 0:  // station
            c.ring(cx, cy, s * 0.3f, s * 0.08f, hull);
            c.fillcircle(cx, cy, s * 0.12f, hull);
            for (int i = 0; i < 4; ++i) {
                // Quarter turns, so the four spokes run from the hub to the ring, whose radius is
                // the same 0.3 s.
                float a = i * 1.5707963f;
                c.line(cx, cy, cx + std::cos(a) * s * 0.3f, cy + std::sin(a) * s * 0.3f, s * 0.04f, hull);
            }
            c.fillcircle(cx, cy, s * 0.05f, trim);
            break;
        case 1:
        case 7:  // fighters
            ship(c, cx, cy, s * (n == 7 ? 0.7f : 0.6f), hull);
            if (n == 7) {
                c.line(cx - s * 0.25f, cy + s * 0.1f, cx - s * 0.25f, cy - s * 0.15f, s * 0.04f, trim);
                c.line(cx + s * 0.25f, cy + s * 0.1f, cx + s * 0.25f, cy - s * 0.15f, s * 0.04f, trim);
            }
            break;
        case 4:  // corvette
            c.fillpolygon({cx, cy - s * 0.38f, cx + s * 0.16f, cy + s * 0.3f, cx - s * 0.16f, cy + s * 0.3f},
                          hull);
            c.fillrect(cx - s * 0.26f, cy + s * 0.05f, cx + s * 0.26f, cy + s * 0.15f, hull);
            break;
        case 2:
        case 11:  // frigate, Gen1
            c.fillroundrect(cx - s * 0.12f, cy - s * 0.38f, cx + s * 0.12f, cy + s * 0.38f, s * 0.1f, hull);
            c.fillrect(cx - s * 0.28f, cy + s * 0.1f, cx + s * 0.28f, cy + s * 0.25f, hull);
            // Shares the frigate's hull, and the amber ring is what tells the two numbers apart.
            // The group below works alike: one hull, with side blocks for 5 and a paler colour for
            // 12.
            if (n == 11) c.ring(cx, cy, s * 0.2f, s * 0.04f, trim);
            break;
        case 3:
        case 5:
        case 12:  // cruiser, battleship, Exodus
            c.fillpolygon({cx, cy - s * 0.42f, cx + s * 0.22f, cy - s * 0.1f, cx + s * 0.22f, cy + s * 0.38f,
                           cx - s * 0.22f, cy + s * 0.38f, cx - s * 0.22f, cy - s * 0.1f},
                          n == 12 ? mix(hull, ice, 0.4f) : hull);
            if (n == 5) {
                c.fillrect(cx - s * 0.36f, cy, cx - s * 0.22f, cy + s * 0.3f, hull);
                c.fillrect(cx + s * 0.22f, cy, cx + s * 0.36f, cy + s * 0.3f, hull);
            }
            c.fillcircle(cx, cy + s * 0.05f, s * 0.06f, trim);
            break;
        default: c.ring(cx, cy, s * 0.25f, s * 0.05f, withalpha(grey, 0.6f)); break;
    }
    // Placed after the switch, so the engine glow is added to every chassis, the station and the
    // grey placeholder ring included.
    c.glow(cx, cy + s * 0.42f, s * 0.1f, withalpha(amber, 0.8f), 1.5f);
}

// Weapon families: 1 missile, 2 rocket, 3 cannon, 4 gauss, 5 rail, 6 laser, 7 lance, 8 plasma, 9 torpedo.
const int kWeaponFamily[49] = {0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 2, 3, 2, 9, 9, 9, 9, 9, 6, 6, 6, 6, 6, 6,
                               6, 6, 6, 7, 7, 7, 7, 8, 7, 8, 8, 8, 4, 4, 3, 5, 4, 4, 5, 3, 0, 0, 0, 0};
// Whether weapon e is drawn on a round mount. It is indexed by the same number as kWeaponFamily,
// so an entry added to one table needs its partner here. Entry 0 and the last four are unused by
// designicons(), which draws 1 to 44.
const bool kTurret[49] = {false, false, true, true,  false, true,  false, true,  false, false,
                          true,  false, true, false, false, false, false, false, false, false,
                          true,  false, true, false, true,  false, true,  false, false, true,
                          false, true,  true, false, false, true,  false, false, true,  false,
                          true,  false, true, true,  false, false, false, false, false};

// Picks the picture by family, so weapons of one family look alike apart from the mount, the
// second round of a pack and the beam length. e indexes both tables unchecked and must be 0 to 48.
void weapon(Canvas& c, int e, float cx, float cy, float s) {
    int f = kWeaponFamily[e];
    // 7 leaves 1 when divided by 3, so this equals e modulo 3. Just the beam family reads it:
    // weapon 19 gives 1 and a beam reaching 0.35 s, weapon 20 gives 2 and 0.40 s, weapon 21 gives
    // 0 and 0.30 s.
    float tier = float((e * 7) % 3);  // a little variety within a family
    // Drawn before the weapon so that the mount lies underneath it.
    if (kTurret[e]) c.fillcircle(cx, cy + s * 0.18f, s * 0.18f, rgb(80, 94, 120));
    switch (f) {
        case 1:
        case 2:
        case 9: {  // missiles, rockets, torpedoes
            Colour body = f == 9 ? rgb(150, 160, 180) : f == 2 ? rgb(200, 120, 70) : rgb(220, 220, 230);
            // Half the body's width as a fraction of s. The fins are placed from it too, so they
            // stay attached to the wider torpedo.
            float w = f == 9 ? 0.1f : 0.07f;
            c.fillroundrect(cx - s * w, cy - s * 0.34f, cx + s * w, cy + s * 0.2f, s * w, body);
            c.fillpolygon(
                {cx - s * w, cy + s * 0.1f, cx - s * (w + 0.1f), cy + s * 0.26f, cx - s * w, cy + s * 0.2f},
                red);
            c.fillpolygon(
                {cx + s * w, cy + s * 0.1f, cx + s * (w + 0.1f), cy + s * 0.26f, cx + s * w, cy + s * 0.2f},
                red);
            c.glow(cx, cy + s * 0.3f, s * 0.1f, withalpha(amber, 1), 1.5f);
            if (e == 2 || e == 5 || e == 7)  // packs: a second round beside it
                c.fillroundrect(cx + s * 0.18f, cy - s * 0.2f, cx + s * 0.28f, cy + s * 0.2f, s * 0.05f,
                                body);
            break;
        }
        case 3:
        case 4:
        case 5: {  // cannons, gauss, rail
            Colour barrel = f == 5 ? rgb(120, 200, 255) : f == 4 ? rgb(160, 230, 200) : rgb(200, 200, 210);
            c.fillrect(cx - s * 0.05f, cy - s * 0.4f, cx + s * 0.05f, cy + s * 0.1f, barrel);
            // A second, thinner bar beside the barrel marks the rail type. The dark bands drawn
            // next cross both and tie them together.
            if (f == 5) c.fillrect(cx - s * 0.12f, cy - s * 0.36f, cx - s * 0.08f, cy + s * 0.05f, barrel);
            for (int i = 0; i < 3; ++i)
                c.fillrect(cx - s * 0.09f, cy - s * 0.3f + i * s * 0.12f, cx + s * 0.09f,
                           cy - s * 0.26f + i * s * 0.12f, rgb(70, 80, 100));
            break;
        }
        // Families 6, 7 and 8 come here. Colour separates the three, and the lance also has a
        // thicker beam, 0.07 s against 0.04 s.
        default: {  // lasers, lances, plasma: beam emitters
            Colour beam = f == 6 ? rgb(255, 80, 60) : f == 7 ? rgb(120, 200, 255) : rgb(120, 255, 140);
            c.fillrect(cx - s * 0.07f, cy - s * 0.05f, cx + s * 0.07f, cy + s * 0.2f, rgb(150, 160, 180));
            c.line(cx, cy - s * 0.05f, cx, cy - s * (0.3f + 0.05f * tier), s * (f == 7 ? 0.07f : 0.04f),
                   beam);
            c.glow(cx, cy - s * 0.1f, s * 0.14f, withalpha(beam, 0.9f), 1.5f);
            break;
        }
    }
}

// Pictures for modules 1 to 10; whatever has no case is drawn as a shield arc, so a new module
// number needs a case of its own.
void module(Canvas& c, int m, float cx, float cy, float s) {
    switch (m) {
        case 1:
        case 3:  // armour, energised armour
            c.fillpolygon({cx - s * 0.3f, cy - s * 0.3f, cx + s * 0.3f, cy - s * 0.3f, cx + s * 0.3f,
                           cy + s * 0.05f, cx, cy + s * 0.35f, cx - s * 0.3f, cy + s * 0.05f},
                          m == 3 ? rgb(120, 170, 255) : rgb(160, 160, 170));
            break;
        case 2:  // fighter bay
            c.fillrect(cx - s * 0.32f, cy - s * 0.2f, cx + s * 0.32f, cy + s * 0.25f, rgb(80, 94, 120));
            ship(c, cx, cy, s * 0.35f, ice);
            break;
        case 4:  // ECM
            for (int i = 1; i <= 3; ++i)
                c.arc(cx - s * 0.2f, cy, s * 0.12f * i, s * 0.04f, -0.8f, 0.8f, green);
            break;
        case 5:  // EMP
            bolt(c, cx, cy, s * 0.7f, rgb(160, 220, 255));
            c.ring(cx, cy, s * 0.32f, s * 0.04f, rgb(160, 220, 255));
            break;
        default: {  // shields 6..10
            // Colour and radius together tell the five shields apart: 6 is blue and small, 7 green
            // and small, 8 blue and large, 9 green and large, 10 gold and small.
            Colour col = m == 7 || m == 9 ? rgb(120, 255, 150) : m == 10 ? gold : rgb(110, 180, 255);
            float r = m == 8 || m == 9 ? 0.34f : 0.28f;
            c.arc(cx, cy + s * 0.1f, s * r, s * 0.07f, 3.3f, 6.1f, col);
            c.glow(cx, cy, s * 0.3f, withalpha(col, 0.5f), 1.5f);
            break;
        }
    }
}

void designicons() {
    Canvas c(1024, 1024);
    // 1024 x 17 / 256 is exactly 68, so cell edges fall on whole pixels. Fifteen cells fit across
    // and down, which makes row 14 the last, ending at pixel 1020.
    const float cs = 1024 * 17.0f / 256;  // 68 pixels
    auto cell = [&](int col, int row) { return gridcell(col, row, cs, cs); };
    // Items are numbered ten to a row although fifteen would fit: index 57 is column 7, row 5. The
    // top row is laid out by hand with cell(), and its eleventh chassis lies beyond those ten
    // columns.
    auto index = [&](int i) { return cell(i % 10, i / 10); };
    // A rim-coloured plate with a dark one 2 pixels further in. The colour groups the icons: steel
    // for chassis, brown for weapons and blue for modules.
    auto backing = [&](const Cell& k, const Colour& rim) {
        c.fillroundrect(k.x0 + 3, k.y0 + 3, k.x1 - 3, k.y1 - 3, 8, rim);
        c.fillroundrect(k.x0 + 5, k.y0 + 5, k.x1 - 5, k.y1 - 5, 7, rgb(14, 24, 54));
    };
    // chassis 1..11 on the top row, 12 and 0 on row 6
    for (int n = 1; n <= 11; ++n) {
        Cell k = cell(n - 1, 0);
        backing(k, steel);
        chassis(c, n, k.cx(), k.cy(), k.size());
    }
    for (int n : {12, 0}) {
        // These two cells come straight after the last module, which ends at index 63, column 3 of
        // the same row.
        Cell k = n == 12 ? cell(4, 6) : cell(5, 6);
        backing(k, steel);
        chassis(c, n, k.cx(), k.cy(), k.size());
    }
    for (int e = 1; e <= 44; ++e) {
        // Weapon 1 goes to index 10, the start of row 1, and weapon 44 to index 53. Modules carry
        // on from 54 without a gap, so a longer weapon range would run into them.
        Cell k = index(e + 9);
        backing(k, rgb(150, 90, 60));
        weapon(c, e, k.cx(), k.cy(), k.size());
    }
    for (int m = 1; m <= 10; ++m) {
        Cell k = index(m + 53);
        backing(k, rgb(60, 110, 150));
        module(c, m, k.cx(), k.cy(), k.size());
    }
    // cells the technologies borrow: 56 plating, 57 sensors
    Cell plating = index(56), sensors = index(57);
    backing(plating, steel);
    module(c, 3, plating.cx(), plating.cy(), plating.size());
    backing(sensors, steel);
    c.arc(sensors.cx(), sensors.cy() + 6, 20, 6, 3.5f, 5.9f, ice);
    c.line(sensors.cx(), sensors.cy() + 6, sensors.cx(), sensors.y1 - 8, 4, ice);
    // Two waves above the dish, at radii 18 and 26, the outer one fainter at alpha 0.4 against
    // 0.7.
    for (int i = 1; i <= 2; ++i)
        c.arc(sensors.cx(), sensors.cy() - 4, 10.0f + i * 8, 2.5f, 4.1f, 5.3f,
              withalpha(green, 1 - i * 0.3f));
    // row 14: the disabled look (0), slot backgrounds for the four weapon kinds (4..7) and modules (8)
    Cell off = cell(0, 14);
    // Translucent, so an icon lying under this cell still shows through, darkened and struck out
    // by the red line.
    c.fillroundrect(off.x0 + 2, off.y0 + 2, off.x1 - 2, off.y1 - 2, 8, withalpha(rgb(20, 20, 26), 0.8f));
    c.line(off.x0 + 14, off.y1 - 14, off.x1 - 14, off.y0 + 14, 5, withalpha(red, 0.7f));
    const Colour kinds[5] = {rgb(90, 150, 220), rgb(110, 190, 120), rgb(220, 150, 60), rgb(210, 80, 70),
                             rgb(120, 120, 200)};
    for (int k = 0; k < 5; ++k) {
        Cell b = cell(4 + k, 14);
        c.fillroundrect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2, 9, scaled(kinds[k], 0.9f));
        // The same hue at 0.35 brightness fills the middle and leaves a 4-pixel bright frame, so
        // that an icon placed on the slot stands out while the kind can still be read from the
        // edge.
        c.fillroundrect(b.x0 + 6, b.y0 + 6, b.x1 - 6, b.y1 - 6, 7, scaled(kinds[k], 0.35f));
    }
    save("GUI/designicons.bmp", c, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_icons <stagingdir>\n");
        return 2;
    }
    // Must precede the three calls below, since save() builds its paths from it. The sheets do not
    // depend on one another, so their order is free.
    gStage = argv[1];
    buildingimages();
    researchicons();
    designicons();
    return 0;
}
