// Interface images: window frames and button looks (nine-slice, 16-pixel corners on 64-pixel
// textures), faction flags, the icon sheet of messages and check boxes, the menu backdrop and
// title, the maker's logo, the start-up title image and the loading panel.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/canvas.h"
#include "common/icons.h"
#include "common/text.h"

using namespace gen;
using namespace gen::palette;

namespace {

// Staging directory taken from argv[1]. main() sets it before the first generator runs, because
// save() puts it in front of names such as "GUI/flags.bmp". It is the one piece of mutable state
// the generators share.
std::string gStage;

// Reports a failed write on stderr with the relative name and returns false. Callers pass alpha as
// false just for the images they have first put through clampopaque(); the others keep their
// transparency.
bool save(const char* name, const Canvas& c, bool alpha) {
    if (writebmp(gStage + "/" + name, c, alpha)) return true;
    std::fprintf(stderr, "gen_gui: cannot write %s\n", name);
    return false;
}

// A 64 x 64 nine-slice look: a rounded panel with a border; the corners stay 16 pixels on screen.
Canvas framelook(const Colour& top, const Colour& bottom, float fillalpha, const Colour& border,
                 const Colour& accent, float borderwidth) {
    Canvas c(64, 64);
    Canvas fill(64, 64);
    // The gradient goes on a canvas of its own, so that each pixel can be read back and have its
    // alpha cut by the mask while c stays untouched outside the outline.
    fill.vgradient(0, 64, withalpha(top, fillalpha), withalpha(bottom, fillalpha));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // rounded outline mask, radius 10
            float qx = std::fabs(x + 0.5f - 32) - 22, qy = std::fabs(y + 0.5f - 32) - 22;
            // Signed distance to the rounded outline, negative inside. In the middle row, pixel x
            // = 0 gives qx = 9.5 and d = 0, so cov is 0.5; x = 1 gives d = -1 and full cover. The
            // corner pixel (0, 0) gives d of about 3.9 and is skipped.
            float d =
                std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 9.5f;
            float cov = clamp01(0.5f - d);
            if (cov <= 0) continue;
            Colour p = fill.at(x, y);
            p.a *= cov;
            c.at(x, y) = p;
            // border band and a soft inner highlight near the top edge
            float band = clamp01(borderwidth + 0.5f - std::fabs(d + borderwidth / 2 + 0.5f));
            // With borderwidth 2 the first four pixels in from a straight edge (d = 0 to -3) get
            // band 1 and the fifth (d = -4) gets 0. The border must follow the fill, which assigns
            // the pixel outright and would wipe it.
            if (band > 0) c.blend(x, y, withalpha(border, cov), band);
        }
    // amber corner accents
    if (accent.a > 0)
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks left or right and the next bit top or bottom. At radius 2.2
            // the dots end at 8.7 pixels, inside the 16-pixel corners, so they are not stretched
            // with the middle slices.
            float cx = k % 2 ? 57.5f : 6.5f, cy = k / 2 ? 57.5f : 6.5f;
            c.fillcircle(cx, cy, 2.2f, accent);
        }
    c.line(12, 3.5f, 52, 3.5f, 1.0f, withalpha(white, 0.18f));
    return c;
}

// An accent with alpha 0 switches the corner dots off, so just the first look has them. The two
// pressed buttons take the wider 2.5 border.
void frames() {
    save("GUI/frame.bmp", framelook(rgb(20, 34, 70), rgb(8, 14, 34), 0.86f, steel, amber, 2.0f), true);
    // The in-game windows: messages, dialogs and the research and design windows are read over
    // a busy scene, so only a trace of it may show through.
    save("GUI/frame_light.bmp", framelook(rgb(52, 84, 140), rgb(22, 40, 82), 0.93f, ice, {0, 0, 0, 0}, 1.5f),
         true);
    save("GUI/buttonup.bmp", framelook(rgb(46, 76, 136), rgb(18, 32, 72), 0.95f, steel, {0, 0, 0, 0}, 2.0f),
         true);
    save("GUI/buttonover.bmp",
         framelook(rgb(74, 116, 190), rgb(30, 56, 112), 0.97f, amber, {0, 0, 0, 0}, 2.0f), true);
    // The darker colour is on top here, the reverse of the raised button, which makes the face
    // look pushed in.
    save("GUI/buttondown.bmp", framelook(rgb(12, 22, 50), rgb(34, 58, 110), 0.97f, gold, {0, 0, 0, 0}, 2.5f),
         true);
    save("GUI/buttondown2.bmp",
         framelook(rgb(170, 110, 36), rgb(96, 56, 18), 0.97f, gold, {0, 0, 0, 0}, 2.5f), true);
}

// Red, green, blue and alpha from 0 to 1, indexed by faction number. flags() reads all ten, so its
// loop bound and this size must change together.
const Colour kFactionColours[10] = {
    {1, 1, 1, 1},          {0.7f, 0.7f, 1, 1},    {0.6f, 0, 0.7f, 1}, {1, 0, 0, 1},        {1, 0.9f, 0, 1},
    {0.8f, 0.4f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 0.5f, 1},    {1, 0.7f, 0.07f, 1}, {0, 1, 0, 1}};

// Five shapes serve ten factions: f and f + 5 share one, such as 2 and 7 with the triangle, and
// the flag colour tells them apart. The sizes are fractions of s, and polygon points are listed as
// x, y pairs.
void emblem(Canvas& c, int f, float cx, float cy, float s, const Colour& col) {
    switch (f % 5) {
        case 0: star5(c, cx, cy, s * 0.45f, col); break;
        case 1: c.ring(cx, cy, s * 0.3f, s * 0.12f, col); break;
        case 2:
            c.fillpolygon({cx, cy - s * 0.4f, cx + s * 0.38f, cy + s * 0.3f, cx - s * 0.38f, cy + s * 0.3f},
                          col);
            break;
        case 3:
            c.line(cx - s * 0.35f, cy - s * 0.1f, cx, cy + s * 0.25f, s * 0.14f, col);
            c.line(cx + s * 0.35f, cy - s * 0.1f, cx, cy + s * 0.25f, s * 0.14f, col);
            c.line(cx - s * 0.35f, cy - s * 0.4f, cx, cy - s * 0.05f, s * 0.14f, col);
            c.line(cx + s * 0.35f, cy - s * 0.4f, cx, cy - s * 0.05f, s * 0.14f, col);
            break;
        default:
            c.fillpolygon({cx, cy - s * 0.42f, cx + s * 0.36f, cy, cx, cy + s * 0.42f, cx - s * 0.36f, cy},
                          col);
            break;
    }
}

// 4 x 4 cells of 64 pixels: factions 0..3, 4..7, 8..9 in the top three rows; the bottom row holds
// the surface markers: minerals, oil, incoming colony ship.
void flags() {
    Canvas c(256, 256);
    for (int f = 0; f < 10; ++f) {
        // Integer division must happen before the scaling and the conversion to float: faction 9
        // gives 9 % 4 = 1 and 9 / 4 = 2, so its cell starts at (64, 128).
        float x0 = float(f % 4 * 64), y0 = float(f / 4 * 64);
        Colour fc = kFactionColours[f];
        c.fillroundrect(x0 + 4, y0 + 10, x0 + 60, y0 + 54, 6, rgb(10, 14, 28));
        c.fillroundrect(x0 + 6, y0 + 12, x0 + 58, y0 + 52, 5, scaled(fc, 0.85f));
        c.fillrect(x0 + 6, y0 + 40, x0 + 58, y0 + 46, withalpha(scaled(fc, 0.55f), 1));
        // Bright flags get a dark emblem and the rest a white one, to keep contrast. Faction 4
        // sums to 1.9 and gets the dark one; faction 8 sums to 1.77 and gets white.
        Colour ec = (fc.r + fc.g + fc.b) > 1.8f ? rgb(16, 24, 52) : white;
        emblem(c, f, x0 + 32, y0 + 28, 30, ec);
    }
    float y0 = 192;
    // minerals: a cluster of crystals
    c.fillpolygon({22, y0 + 50, 30, y0 + 14, 38, y0 + 50}, rgb(120, 220, 255));
    c.fillpolygon({12, y0 + 52, 18, y0 + 28, 26, y0 + 52}, rgb(80, 170, 230));
    c.fillpolygon({36, y0 + 52, 44, y0 + 24, 52, y0 + 52}, rgb(160, 235, 255));
    // oil: a dark drop with an amber rim
    c.fillcircle(96, y0 + 38, 15, amber);
    c.fillpolygon({96, y0 + 8, 109, y0 + 32, 83, y0 + 32}, amber);
    // The dark drop repeats the amber shape 3 pixels smaller in radius, and has to come second so
    // that the amber is left showing as a rim.
    c.fillcircle(96, y0 + 38, 12, rgb(24, 20, 18));
    c.fillpolygon({96, y0 + 13, 106, y0 + 32, 86, y0 + 32}, rgb(24, 20, 18));
    // incoming colony ship
    ship(c, 160, y0 + 32, 44, ice);
    c.glow(160, y0 + 54, 12, withalpha(amber, 0.9f), 1.5f);
    save("GUI/flags.bmp", c, true);
}

// Draws a round badge and then a picture chosen by n modulo 16, so numbers 16 apart share a
// picture. Negative numbers differ by a purple badge. In a 64-pixel cell r is 25.6, which leaves
// room for the steel rim 2 pixels wider.
void messageicon(Canvas& c, int n, const Cell& cell) {
    float cx = cell.cx(), cy = cell.cy(), s = cell.size();
    float r = s * 0.4f;
    Colour badge = n < 0 ? rgb(60, 40, 90) : rgb(16, 30, 64);
    c.fillcircle(cx, cy, r + 2, steel);
    c.fillcircle(cx, cy, r, badge);
    // C++ keeps the sign in a remainder, so 16 is added before the second modulo: -1 becomes 15
    // and -56 becomes 8. The result is in 0..15 for any n.
    int k = ((n % 16) + 16) % 16;
    switch (k) {
        case 0:  // information
            c.fillcircle(cx, cy - r * 0.5f, r * 0.13f, ice);
            c.fillroundrect(cx - r * 0.11f, cy - r * 0.25f, cx + r * 0.11f, cy + r * 0.6f, 2, ice);
            break;
        case 1:
        case 7: {  // unread and read envelopes
            Colour paper = k == 1 ? gold : grey;
            c.fillrect(cx - r * 0.62f, cy - r * 0.38f, cx + r * 0.62f, cy + r * 0.42f, paper);
            // The flap tells the two apart: for unread mail it folds down over the paper, for read
            // mail its tip stands above the paper's top edge.
            if (k == 1)
                c.fillpolygon(
                    {cx - r * 0.62f, cy - r * 0.38f, cx + r * 0.62f, cy - r * 0.38f, cx, cy + r * 0.1f},
                    ember);
            else
                c.fillpolygon(
                    {cx - r * 0.62f, cy - r * 0.38f, cx, cy - r * 0.85f, cx + r * 0.62f, cy - r * 0.38f},
                    scaled(grey, 0.7f));
            break;
        }
        case 2:  // colony growth
            person(c, cx - r * 0.25f, cy + r * 0.05f, r * 1.1f, ice);
            arrowhead(c, cx + r * 0.45f, cy, r, true, green);
            break;
        case 3:  // combat
            c.line(cx - r * 0.6f, cy - r * 0.6f, cx + r * 0.6f, cy + r * 0.6f, r * 0.18f, rgb(230, 230, 240));
            c.line(cx + r * 0.6f, cy - r * 0.6f, cx - r * 0.6f, cy + r * 0.6f, r * 0.18f, rgb(230, 230, 240));
            c.glow(cx, cy, r * 0.7f, withalpha(ember, 0.9f), 1.5f);
            break;
        case 4:  // research
            c.fillpolygon(
                {cx - r * 0.2f, cy - r * 0.65f, cx + r * 0.2f, cy - r * 0.65f, cx + r * 0.2f, cy - r * 0.1f,
                 cx + r * 0.6f, cy + r * 0.6f, cx - r * 0.6f, cy + r * 0.6f, cx - r * 0.2f, cy - r * 0.1f},
                ice);
            c.fillpolygon({cx - r * 0.42f, cy + r * 0.28f, cx + r * 0.42f, cy + r * 0.28f, cx + r * 0.6f,
                           cy + r * 0.6f, cx - r * 0.6f, cy + r * 0.6f},
                          green);
            break;
        case 5: {  // money
            TextRenderer t;
            t.setsize(int(r * 1.6f));
            t.drawcentred(c, "$", cx, cy + r * 0.55f, gold);
            break;
        }
        case 6:  // failure
            c.line(cx - r * 0.5f, cy - r * 0.5f, cx + r * 0.5f, cy + r * 0.5f, r * 0.25f, red);
            c.line(cx + r * 0.5f, cy - r * 0.5f, cx - r * 0.5f, cy + r * 0.5f, r * 0.25f, red);
            break;
        case 8:  // done
            c.line(cx - r * 0.55f, cy, cx - r * 0.1f, cy + r * 0.45f, r * 0.25f, green);
            c.line(cx - r * 0.1f, cy + r * 0.45f, cx + r * 0.6f, cy - r * 0.5f, r * 0.25f, green);
            break;
        case 9:  // warning
            c.fillpolygon({cx, cy - r * 0.7f, cx + r * 0.7f, cy + r * 0.55f, cx - r * 0.7f, cy + r * 0.55f},
                          amber);
            c.fillrect(cx - r * 0.07f, cy - r * 0.3f, cx + r * 0.07f, cy + r * 0.15f, rgb(30, 20, 10));
            c.fillcircle(cx, cy + r * 0.33f, r * 0.08f, rgb(30, 20, 10));
            break;
        case 10: ship(c, cx, cy, r * 1.3f, ice); break;
        case 11: ball(c, cx, cy, r * 0.65f, rgb(80, 150, 220)); break;
        case 12: star5(c, cx, cy, r * 0.7f, gold); break;
        case 13:
            ship(c, cx, cy - r * 0.3f, r * 0.7f, ice);
            ship(c, cx - r * 0.4f, cy + r * 0.3f, r * 0.6f, steel);
            ship(c, cx + r * 0.4f, cy + r * 0.3f, r * 0.6f, steel);
            break;
        case 14: person(c, cx, cy, r * 1.2f, ice); break;
        // Reached by k = 15 alone, as the other fifteen values have their own cases; -1 and 15
        // both end here.
        default: bolt(c, cx, cy, r * 1.4f, amber); break;
    }
}

// 10 x 10 cells of 0.1 texture units. Message icon c sits at column c mod 8, texture row
// 0.2 - (c div 8) x 0.1; the open check box at (0.1, 0) in place of icon 17, the shield-disc
// glow at u 0.3..0.4 of the top row, the ship health strip at u 0..0.2, v 0.8..0.9 in place of
// icons -48 and -47 (no message uses those).
void spaceicons() {
    Canvas c(640, 640);
    for (int n = -56; n < 24; ++n) {
        // Column and row are floored so that negative numbers continue the grid upwards: -1 gives
        // column 7, row -1, v 0.3, and -8 gives column 0 of the same row. Plain / and % would
        // round towards zero and put them in the wrong cells.
        int col = ((n % 8) + 8) % 8;
        int row = n >= 0 ? n / 8 : -((-n + 7) / 8);
        float u = col * 0.1f, v = 0.2f - row * 0.1f;
        if (v < 0 || v > 0.95f) continue;
        // This is icon -53, whose cell the shield-disc glow fills further down. It and the numbers
        // in the next test are left out because their cells hold other images, and a badge would
        // show round the edges.
        if (u == 0.3f && v > 0.85f) continue;
        if (n == 17 || n == -48 || n == -47) continue;
        // Shipyard production done shows ships, the colony-ship range notice a planet.
        int picture = n == 20 ? 13 : n == 21 ? 11 : n;
        messageicon(c, picture, uvcell(c, u, v, 0.1f, 0.1f));
    }
    // Health strip: the gauge shows a 0.09-wide window of it, empty below u = 0.1, full above.
    Cell strip = uvcell(c, 0.0f, 0.8f, 0.2f, 0.1f);
    for (int y = int(strip.y0); y < int(strip.y1); ++y)
        for (int x = int(strip.x0); x < int(strip.x1); ++x) {
            // t runs from 0 at the strip's top to 1 at its bottom. The full half, from x = 64 on,
            // is brightest at t = 0.4 and falls to about 0.89 near the lower rim, which gives a
            // rounded look; the shades are grey, with no colour of their own.
            float t = (y - strip.y0) / (strip.y1 - strip.y0);
            bool rim = t < 0.12f || t > 0.88f;
            bool full = x >= int(0.1f * c.w);
            float shade = rim ? 0.55f : full ? 1.0f - 0.25f * std::fabs(t - 0.4f) : 0.3f;
            c.at(x, y) = {shade, shade, shade, rim ? 0.9f : full ? 1.0f : 0.45f};
        }
    // open check box
    Cell box = uvcell(c, 0.1f, 0.0f, 0.1f, 0.1f);
    c.fillroundrect(box.x0 + 10, box.y0 + 10, box.x1 - 10, box.y1 - 10, 6, ice);
    c.fillroundrect(box.x0 + 15, box.y0 + 15, box.x1 - 15, box.y1 - 15, 4, rgb(16, 30, 64));
    // shield disc glow: brightest at the rim row (v 0.9), fading towards the centre (v 1)
    Cell disc = uvcell(c, 0.3f, 0.9f, 0.1f, 0.1f);
    for (int y = int(disc.y0); y < int(disc.y1); ++y)
        for (int x = int(disc.x0); x < int(disc.x1); ++x) {
            // Image rows run downwards while v runs upwards, so t = 1 at the bottom of the cell is
            // the rim end. Alpha grows with t squared, from 0.25 through 0.44 at the middle to 1.
            float t = (y - disc.y0) / (disc.y1 - disc.y0);
            c.at(x, y) = {0.7f + 0.3f * t, 0.85f + 0.15f * t, 1.0f, 0.25f + 0.75f * t * t};
        }
    save("GUI/spaceicons.bmp", c, true);
}

// The star count follows the area: 1024 x 1024 at 0.0012 gives 1258. Each star takes its numbers
// from its index, a channel 1 to 4 and the seed, so position, brightness and tint use separate
// draws.
void starfield(Canvas& c, uint32_t seed, float density) {
    int n = int(c.w * c.h * density);
    for (int i = 0; i < n; ++i) {
        float x = hashf(i, 1, seed) * c.w, y = hashf(i, 2, seed) * c.h;
        float b = hashf(i, 3, seed);
        // Cubing pushes middling values down, 0.5 to 0.125, so that bright, wide stars are rare.
        b = b * b * b;
        Colour col = mix(ice, gold, hashf(i, 4, seed) * 0.5f);
        c.glow(x, y, 1.2f + b * 3.0f, withalpha(col, 0.4f + b * 0.6f), 2.0f, true);
    }
}

void nebula(Canvas& c, uint32_t seed, const Colour& a, const Colour& b, float strength) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float u = x * 4.0f / c.w, v = y * 4.0f / c.h;
            // n1 decides how much light is added and n2 which of the two colours it has. The
            // shifted position and seed keep colour from following density.
            float n1 = fbm(u, v, seed, 5), n2 = fbm(u + 7.3f, v + 1.9f, seed + 9, 5);
            float k = smooth(0.45f, 0.8f, n1) * strength;
            Colour col = mix(a, b, n2);
            c.add(x, y, col, k);
        }
}

void planet(Canvas& c, float cx, float cy, float r, uint32_t seed) {
    // a banded gas giant lit from the upper right with an amber rim
    c.each(cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2, [&](int x, int y, float px, float py) {
        // Offsets in units of the radius, with y downwards, so the disc's edge is at d2 = 1. cov
        // fades over about one pixel there, whatever the radius.
        float dx = (px - cx) / r, dy = (py - cy) / r;
        float d2 = dx * dx + dy * dy;
        float cov = clamp01((1 - std::sqrt(d2)) * r + 0.5f);
        if (cov <= 0) return;
        // Height of a unit sphere above the disc: 1 at the centre, 0 at the edge. The light and
        // the rim both use it to make the flat disc look round.
        float nz = std::sqrt(std::max(0.0f, 1 - d2));
        // Noise bends the latitude before the sine, so the bands come out wavy instead of
        // straight.
        float lat = dy + 0.15f * fbm(dx * 3, dy * 3, seed, 4);
        float band = 0.5f + 0.5f * std::sin(lat * 14.0f);
        Colour base = mix(rgb(40, 70, 130), rgb(120, 150, 190), band);
        // The centre gets 0.5, the upper right more, and the lower left falls to 0, where the 0.08
        // below keeps the night side from going fully black.
        float lit = clamp01(dx * 0.6f - dy * 0.35f + nz * 0.5f);
        Colour col = scaled(base, 0.08f + lit * 1.0f);
        float rim = std::pow(clamp01(1 - nz), 3.0f) * clamp01(dx * 0.8f - dy * 0.3f + 0.3f);
        col = mix(col, amber, rim * 0.8f);
        col.a = 1;
        c.blend(x, y, col, cov);
    });
    c.glow(cx, cy, r * 1.12f, withalpha(rgb(90, 140, 255), 0.0f), 2.0f, true);
}

// Adds a glow just outside a planet's edge, so it takes the same centre and radius as the planet()
// call before it. The strength is 0.6 at the edge, 0.15 halfway out and 0 at 1.15 radii.
void atmospheric(Canvas& c, float cx, float cy, float r) {
    c.each(cx - r * 1.2f, cy - r * 1.2f, cx + r * 1.2f, cy + r * 1.2f, [&](int x, int y, float px, float py) {
        float d = std::hypot(px - cx, py - cy) / r;
        if (d < 1 || d > 1.15f) return;
        float k = std::pow(1 - (d - 1) / 0.15f, 2.0f) * 0.6f;
        c.add(x, y, rgb(110, 160, 255), k);
    });
}

Canvas spacebackdrop(int size, uint32_t seed) {
    Canvas c(size, size, space);
    c.vgradient(0, float(size), rgb(4, 8, 22), rgb(12, 22, 52));
    nebula(c, seed, rgb(40, 70, 170), rgb(120, 60, 150), 0.5f);
    starfield(c, seed + 1, 0.0012f);
    return c;
}

// Glows and added light can sum past 1, so this must be the last step before saving an opaque
// image.
void clampopaque(Canvas& c) {
    for (Colour& p : c.px) p = {clamp01(p.r), clamp01(p.g), clamp01(p.b), 1};
}

// Menu backdrop: only the top part (1/aspect of the height) shows on wide screens.
void titlesplash() {
    Canvas c = spacebackdrop(1024, 11);
    // The sun sits to the upper right of the planet, in agreement with the light direction that
    // planet() has built in.
    c.glow(800, 170, 90, withalpha(gold, 1.0f), 2.5f, true);
    c.glow(800, 170, 26, withalpha(white, 1.0f), 1.5f, true);
    planet(c, 300, 560, 300, 5);
    atmospheric(c, 300, 560, 300);
    c.ring(300, 560, 420, 3, withalpha(gold, 0.25f));
    clampopaque(c);
    save("GUI/titlesplash.bmp", c, false);
}

// Draws the text twice: first into a separate canvas that is blurred into a halo, then sharp on
// top. If the bold font does not load, the default renderer takes its place.
void logotype(Canvas& c, const std::string& text, float cx, float baseline, int px, const Colour& col) {
    TextRenderer t(boldfontfile().c_str());
    TextRenderer fallback;
    const TextRenderer& r = t.ok() ? t : fallback;
    const_cast<TextRenderer&>(r).setsize(px);
    float spacing = px * 0.12f;
    float w = r.measure(text, spacing);
    Canvas glowc(c.w, c.h);
    r.draw(glowc, text, cx - w / 2, baseline, withalpha(ember, 1.0f), spacing);
    // a soft amber halo under the letters
    for (int pass = 0; pass < 2; ++pass) {
        // One pass blurs along x and the next along y. Results go to a copy because neighbours
        // still have to be read unblurred.
        Canvas blurred = glowc;
        int k = px / 10;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                float a = 0;
                int cnt = 0;
                // Every second pixel is sampled: size 62 gives k = 6 and seven samples. Samples
                // off the canvas are not counted in cnt, so the halo does not darken at the
                // borders.
                for (int d = -k; d <= k; d += 2) {
                    int xx = pass == 0 ? x + d : x, yy = pass == 0 ? y : y + d;
                    if (xx >= 0 && yy >= 0 && xx < c.w && yy < c.h) {
                        a += glowc.at(xx, yy).a;
                        ++cnt;
                    }
                }
                blurred.at(x, y) = withalpha(ember, cnt ? a / cnt : 0);
            }
        glowc = blurred;
    }
    for (size_t i = 0; i < c.px.size(); ++i) c.blend(int(i % c.w), int(i / c.w), glowc.px[i], 0.8f);
    r.draw(c, text, cx - w / 2, baseline, col, spacing);
}

// Menu title: drawn over the backdrop at (-1, 0) to (0, 1); blended.
void titleimage() {
    Canvas c(512, 512);
    logotype(c, "DROVANEL", 256, 270, 62, gold);
    TextRenderer t;
    t.setsize(22);
    // 0xB7 is the middle dot in Latin-1. The space after it also ends the hex escape, which would
    // otherwise swallow a following letter such as C.
    t.drawcentred(c, "COLONISE  \xB7  RESEARCH  \xB7  CONQUER", 256, 320, ice, 2);
    c.line(86, 292, 426, 292, 2, withalpha(amber, 0.8f));
    save("GUI/titleimage.bmp", c, true);
}

// Start-up title image: a square as wide as the screen, so keep the content in its middle band.
void titleimage2() {
    Canvas c = spacebackdrop(1024, 23);
    // The centre lies below the 1024-pixel canvas, so just the cap from row 630 down is visible,
    // and both text lines stay above it.
    planet(c, 512, 1060, 430, 9);
    atmospheric(c, 512, 1060, 430);
    c.glow(512, 640, 300, withalpha(rgb(255, 150, 60), 0.35f), 2.0f, true);
    logotype(c, "DROVANEL", 512, 470, 116, gold);
    TextRenderer t;
    t.setsize(30);
    t.drawcentred(c, "A  GAME  OF  COLONIES  AMONG  THE  STARS", 512, 545, ice, 3);
    clampopaque(c);
    save("GUI/titleimage2.bmp", c, false);
}

// The maker's logo on black: a stylised comet over the name.
void logo() {
    Canvas c(512, 512, rgb(0, 0, 0));
    c.glow(256, 200, 150, withalpha(rgb(40, 80, 170), 0.7f), 2.0f, true);
    // The tail runs from the head at (316, 170) down to the left, the glows shrinking from radius
    // 44 to 5 and fading as t grows. The head is drawn afterwards to sit on top.
    for (int i = 0; i < 40; ++i) {
        float t = i / 40.0f;
        c.glow(256 - 120 * t + 60, 200 + 60 * t - 30, 40 * (1 - t) + 4, withalpha(amber, 0.12f * (1 - t)),
               1.5f, true);
    }
    c.fillcircle(316, 170, 22, gold);
    c.glow(316, 170, 50, withalpha(white, 0.7f), 2.0f, true);
    c.ring(256, 200, 110, 3, withalpha(steel, 0.9f));
    TextRenderer t(boldfontfile().c_str());
    if (!t.ok()) return;
    t.setsize(54);
    t.drawcentred(c, "BROCKWANE", 256, 392, ice, 6);
    TextRenderer s;
    s.setsize(20);
    s.drawcentred(c, "G A M E S", 256, 430, amber, 4);
    clampopaque(c);
    save("GUI/brockwane.bmp", c, false);
}

void loading() {
    Canvas c(256, 256);
    c.fillroundrect(14, 150, 242, 238, 14, withalpha(rgb(10, 18, 44), 0.85f));
    // Angles are in radians. The bright arc covers 4.4 of the 6.28 and the faint one most of the
    // rest, with a gap of about 0.2 at both joins.
    c.arc(64, 194, 24, 7, 0.0f, 4.4f, amber);
    c.arc(64, 194, 24, 7, 4.6f, 6.1f, withalpha(amber, 0.35f));
    TextRenderer t;
    t.setsize(30);
    t.draw(c, "Loading", 100, 205, ice);
    save("GUI/Loading.BMP", c, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_gui <stagingdir>\n");
        return 2;
    }
    // Has to come before the calls below, which all save under it. Their order among themselves is
    // free, as each writes files of its own.
    gStage = argv[1];
    frames();
    flags();
    spaceicons();
    titlesplash();
    titleimage();
    titleimage2();
    logo();
    loading();
    return 0;
}
