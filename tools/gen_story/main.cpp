// The story pictures: painted scenes for the history pages (the war, the nuclear winter, the
// relief stations in orbit, the founding of the Order) and one scene per faction for the
// mission pages. Each is 512 x 512 and fades to black towards its right edge, where the page
// text stands over it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/canvas.h"

using namespace gen;

namespace {

// The painters below place most of their shapes at fixed pixel positions chosen for 512, so a
// change here moves only what is scaled by SIZE, such as stars and fades, and leaves domes, ships
// and horizons where they are.
constexpr int SIZE = 512;

// The same seed gives the same sky on each build, since position, brightness and size come from
// hashes of the star's index. The second argument, 1 to 4, keeps those four values independent.
void stars(Canvas& c, uint32_t seed, float maxy) {
    for (int i = 0; i < 420; ++i) {
        const float x = hashf(i, 1, seed) * SIZE, y = hashf(i, 2, seed) * maxy;
        const float b = 0.3f + 0.7f * hashf(i, 3, seed);
        c.fillcircle(x, y, 0.6f + hashf(i, 4, seed), withalpha(palette::ice, b));
    }
}

// A lit sphere: the light comes from (lx, ly), the night side fades into the sky.
void sphere(Canvas& c, float cx, float cy, float r, Colour day, Colour night, float lx, float ly,
            uint32_t seed, float bands = 0.0f) {
    c.each(cx - r, cy - r, cx + r, cy + r, [&](int x, int y, float, float) {
        // Measures from the pixel's centre in units of the radius, so the disc is the unit circle
        // whatever r is.
        const float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
        const float d2 = dx * dx + dy * dy;
        // Corners of the square lie outside the disc. Leaving here also keeps the square root
        // below from getting a negative number.
        if (d2 > 1.0f) return;
        const float dz = std::sqrt(1.0f - d2);
        // The light vector is (lx, ly, 0.45), with y pointing down, so a negative ly lights from
        // above. With (0.6, -0.8) the middle of the disc gets 0.45 and the rim point (0.6, -0.8)
        // gets 0.36 + 0.64 = 1.
        const float lit = clamp01(dx * lx + dy * ly + dz * 0.45f);
        float n = fbm(dx * 3.0f + 5.0f, dy * 3.0f + (bands > 0 ? dy * bands : 0.0f), seed, 4);
        // Stripes for a gas giant: dy runs from -1 to 1, so bands = 18 covers 36 radians, nearly
        // six light and dark pairs. The noise shifts the phase and makes the stripes wavy.
        if (bands > 0) n = 0.5f + 0.5f * std::sin(dy * bands + n * 3.0f);
        Colour col = mix(night, day, lit);
        col = scaled(col, 0.75f + 0.5f * n);
        // The reversed limits give 1 inside 0.96 of the radius and fall to 0 at the rim, which
        // smooths the outline.
        const float edge = smooth(1.0f, 0.96f, std::sqrt(d2));
        c.blend(x, y, col, edge);
    });
    c.ring(cx, cy, r + 2.0f, 4.0f, withalpha(mix(day, palette::ice, 0.5f), 0.25f));
}

// Buildings stand side by side from just off the left edge until one passes the right edge. Each
// is at least 18 wide, so the loop ends.
void skyline(Canvas& c, float base, uint32_t seed, Colour col, bool ruined) {
    float x = -4;
    int i = 0;
    while (x < SIZE) {
        const float w = 18 + hashf(i, 7, seed) * 34;
        const float h = 40 + hashf(i, 8, seed) * 130;
        std::vector<float> p = {x, base, x, base - h, x + w, base - h, x + w, base};
        if (ruined) {
            // p holds x, y pairs, so p[3] and p[5] are the heights of the two top corners.
            // Lowering them by different hashes gives a broken, slanting roof: with h = 100 the
            // left corner stands 50 to 100 high and the right one 30 to 100.
            p[3] = base - h * (0.5f + 0.5f * hashf(i, 9, seed));
            p[5] = base - h * (0.3f + 0.7f * hashf(i, 10, seed));
        }
        c.fillpolygon(p, col);
        if (!ruined)
            for (int k = 0; k < 8; ++k)
                if (hashf(i, 20 + k, seed) > 0.55f)
                    c.fillrect(x + 4 + (k % 2) * (w / 2 - 2), base - h + 10 + k * (h / 9),
                               x + 8 + (k % 2) * (w / 2 - 2), base - h + 14 + k * (h / 9),
                               withalpha(palette::gold, 0.8f));
        x += w + 2;
        ++i;
    }
    c.fillrect(0, base, SIZE, SIZE, col);
}

void dome(Canvas& c, float cx, float base, float r, Colour glass) {
    c.each(cx - r, base - r, cx + r, base, [&](int x, int y, float, float) {
        // dy is turned to point up here, so the highlight centre at (-0.35, 0.55) lies to the
        // upper left. It fades out at 1 / 1.6 = 0.625 of a radius from there.
        const float dx = (x + 0.5f - cx) / r, dy = (base - y - 0.5f) / r;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 1.0f) return;
        const float shine = clamp01(1.0f - std::hypot(dx + 0.35f, dy - 0.55f) * 1.6f);
        c.blend(x, y, mix(withalpha(glass, 0.55f), withalpha(palette::white, 0.9f), shine * 0.7f),
                smooth(1.0f, 0.95f, d));
    });
    // With y pointing down, the angles from pi to 2 pi pass over the top, so this outlines just
    // the upper half.
    c.arc(cx, base, r, 2.0f, 3.14159f, 6.28318f, withalpha(palette::ice, 0.8f));
    c.fillrect(cx - r * 1.1f, base - 3, cx + r * 1.1f, base + 3, palette::grey);
    // Five lit doorways 0.3 r apart. The outermost stand at 0.6 r and reach 0.35 r up, which keeps
    // them under the curve of the glass.
    for (int i = -2; i <= 2; ++i)
        c.fillrect(cx + i * r * 0.3f - 3, base - r * 0.35f, cx + i * r * 0.3f + 3, base,
                   withalpha(palette::gold, 0.9f));
}

void ground(Canvas& c, float horizon, Colour near, Colour far, uint32_t seed) {
    c.each(0, horizon, SIZE, SIZE, [&](int x, int y, float, float) {
        const float t = (y - horizon) / (SIZE - horizon);
        // Dividing x by 60 and y by 25 stretches the noise sideways, so the patches lie flat like
        // land seen at a low angle.
        const float n = fbm(x / 60.0f, y / 25.0f, seed, 4);
        c.blend(x, y, scaled(mix(far, near, t), 0.8f + 0.4f * n));
    });
}

// The nose points right and the engine glow trails left. At s = 1 the hull and engine block run
// from x - 34 to x + 40.
void ship(Canvas& c, float x, float y, float s) {
    c.fillpolygon({x - 30 * s, y, x + 34 * s, y - 6 * s, x + 40 * s, y, x + 34 * s, y + 6 * s},
                  palette::steel);
    c.fillrect(x - 34 * s, y - 9 * s, x - 18 * s, y + 9 * s, palette::blue);
    c.glow(x - 38 * s, y, 14 * s, palette::amber, 2.0f, true);
}

// Fades the right part to black. A picture page draws the square picture at the left edge of
// the screen and its text over the right half, which starts about two thirds across the
// picture on a 4:3 screen and runs on past the picture's edge over the cleared screen: the
// text reads on one black panel with no seam where the picture ends.
void textshade(Canvas& c) {
    c.each(0, 0, SIZE, SIZE, [&](int x, int y, float, float) {
        // The fade runs from x = 215 to x = 338. What a painter puts left of that stays untouched
        // and what it puts to the right ends up black, so a scene's subject belongs on the left.
        const float t = smooth(SIZE * 0.42f, SIZE * 0.66f, float(x));
        c.blend(x, y, withalpha(rgb(0, 0, 0), t));
    });
}

using Painter = void (*)(Canvas&);

void lastwar(Canvas& c) {
    c.vgradient(0, 360, rgb(40, 14, 20), rgb(210, 90, 40));
    for (int i = 0; i < 9; ++i) {
        const float x = 30 + hashf(i, 1, 77) * 420, y = 250 + hashf(i, 2, 77) * 110;
        c.glow(x, y, 30 + 40 * hashf(i, 3, 77), palette::amber, 2.0f, true);
    }
    // Streaks of fire that climb to the right. They start at y = 380, level with the lowest
    // possible roof corner of the skyline drawn next (392 - 0.3 * 40), so the buildings hide their
    // lower ends.
    for (int i = 0; i < 14; ++i) {
        const float x = hashf(i, 4, 77) * SIZE;
        c.line(x, 380, x + 120 + hashf(i, 5, 77) * 160, 60 + hashf(i, 6, 77) * 120, 1.5f,
               withalpha(palette::gold, 0.7f));
    }
    skyline(c, 392, 11, rgb(18, 10, 12), true);
    for (int i = 0; i < 5; ++i)
        c.glow(60 + i * 95.0f, 380 - 20 * hashf(i, 7, 77), 24, palette::ember, 2.0f, true);
}

void nuclear(Canvas& c) {
    c.vgradient(0, 400, rgb(60, 42, 30), rgb(150, 110, 70));
    c.glow(256, 300, 200, rgb(255, 150, 60), 1.5f, true);
    // The column and the cap of the cloud.
    c.fillroundrect(236, 170, 276, 400, 20, rgb(120, 80, 56));
    // Puffs set round a flat ellipse form the cap. The sine is 1 at the bottom, as y points down,
    // so the underside is bright as if lit by the fire and the top is dark.
    for (int i = 0; i < 26; ++i) {
        const float a = i / 26.0f * 6.28318f;
        const float r = 50 + 16 * hashf(i, 1, 5);
        c.fillcircle(256 + std::cos(a) * 90, 150 + std::sin(a) * 36, r,
                     mix(rgb(90, 60, 44), rgb(220, 150, 90), 0.5f + 0.5f * std::sin(a)));
    }
    c.fillcircle(256, 140, 70, rgb(200, 130, 80));
    c.glow(256, 150, 60, palette::gold, 2.0f, true);
    skyline(c, 420, 23, rgb(30, 20, 16), true);
    // Falling ash.
    for (int i = 0; i < 300; ++i)
        c.fillcircle(hashf(i, 2, 6) * SIZE, hashf(i, 3, 6) * SIZE, 1.0f, withalpha(palette::grey, 0.5f));
}

void worldknights(Canvas& c) {
    c.fillrect(0, 0, SIZE, SIZE, palette::space);
    stars(c, 31, SIZE);
    // The centre lies far below the picture, so only the cap above 760 - 420 = 340 shows, as a
    // planet's curved horizon.
    sphere(c, 256, 760, 420, rgb(70, 130, 200), rgb(10, 20, 40), 0.6f, -0.8f, 3);
    // A ring station with its spokes.
    c.ring(250, 180, 90, 14, palette::steel);
    c.ring(250, 180, 90, 4, palette::ice);
    for (int i = 0; i < 6; ++i) {
        const float a = i / 6.0f * 6.28318f;
        c.line(250, 180, 250 + std::cos(a) * 88, 180 + std::sin(a) * 88, 4, palette::grey);
    }
    // The hub goes on after the spokes to cover the point where they meet.
    c.fillcircle(250, 180, 22, palette::blue);
    c.glow(250, 180, 30, palette::ice, 2.0f, true);
    ship(c, 390, 280, 1.0f);
    ship(c, 110, 300, 0.6f);
}

void ueo(Canvas& c) {
    c.fillrect(0, 0, SIZE, SIZE, palette::space);
    stars(c, 41, SIZE);
    sphere(c, 220, 300, 170, rgb(60, 120, 210), rgb(8, 14, 30), -0.7f, -0.5f, 7);
    // The Order's emblem: a gold ring of ten stars round the Earth.
    for (int i = 0; i < 10; ++i) {
        // One star each 36 degrees. The sixth lies at x = 220 - 215 = 5, and its disc of radius 5
        // just touches the picture's left edge, so a wider ring would be cut off.
        const float a = i / 10.0f * 6.28318f;
        c.glow(220 + std::cos(a) * 215, 300 + std::sin(a) * 215, 12, palette::gold, 2.0f, true);
        c.fillcircle(220 + std::cos(a) * 215, 300 + std::sin(a) * 215, 5, palette::gold);
    }
    ship(c, 380, 110, 1.2f);
    ship(c, 430, 170, 0.8f);
}

void colonial(Canvas& c) {
    c.vgradient(0, 300, rgb(80, 40, 30), rgb(220, 140, 90));
    c.glow(120, 110, 40, palette::gold, 2.0f, true);
    ground(c, 300, rgb(150, 70, 40), rgb(190, 110, 70), 9);
    dome(c, 150, 360, 80, rgb(150, 190, 230));
    dome(c, 300, 340, 50, rgb(150, 190, 230));
    c.fillrect(330, 250, 342, 340, palette::grey);
    c.glow(336, 248, 10, palette::red, 2.0f, true);
}

void european(Canvas& c) {
    c.fillrect(0, 0, SIZE, SIZE, palette::space);
    // Stars stop at 300 because the ground painted from 310 down would cover them.
    stars(c, 51, 300);
    sphere(c, 380, 120, 90, rgb(220, 170, 110), rgb(30, 20, 16), -0.8f, 0.3f, 13, 18.0f);
    ground(c, 310, rgb(190, 210, 230), rgb(120, 150, 180), 17);
    dome(c, 140, 380, 70, rgb(120, 200, 255));
    dome(c, 250, 370, 40, rgb(120, 200, 255));
    dome(c, 330, 385, 55, rgb(120, 200, 255));
}

void asian(Canvas& c) {
    c.fillrect(0, 0, SIZE, SIZE, palette::space);
    stars(c, 61, SIZE);
    sphere(c, 300, 160, 180, rgb(230, 190, 130), rgb(40, 24, 14), -0.9f, 0.2f, 19, 24.0f);
    ground(c, 360, rgb(90, 90, 100), rgb(130, 130, 140), 23);
    // Towers of an industrial moon base.
    for (int i = 0; i < 5; ++i) {
        const float x = 60 + i * 70.0f, h = 60 + 50 * hashf(i, 1, 8);
        // The foot goes 2 pixels below the horizon at 360, so no sky shows under a tower.
        c.fillrect(x, 360 - h, x + 26, 362, rgb(60, 64, 80));
        c.glow(x + 13, 360 - h, 8, palette::red, 2.0f, true);
    }
    dome(c, 420, 400, 50, rgb(255, 200, 140));
}

void american(Canvas& c) {
    c.fillrect(0, 0, SIZE, SIZE, palette::space);
    stars(c, 71, SIZE);
    c.glow(460, 60, 60, palette::gold, 2.0f, true);
    // Rocks of the belt, and a mining station on the largest.
    for (int i = 0; i < 12; ++i) {
        const float x = hashf(i, 1, 9) * SIZE, y = hashf(i, 2, 9) * SIZE, r = 6 + 16 * hashf(i, 3, 9);
        // Seeds 29 to 40 give the small rocks different surfaces, and the large one takes 41.
        sphere(c, x, y, r, rgb(150, 140, 130), rgb(20, 18, 16), 0.7f, -0.6f, 29 + i);
    }
    sphere(c, 200, 320, 130, rgb(160, 150, 136), rgb(20, 18, 16), 0.7f, -0.6f, 41);
    c.fillrect(180, 170, 196, 210, palette::grey);
    // The deck's upper corners rest on the rock: 50 pixels either side of its centre the surface
    // is at 320 - 120 = 200.
    c.fillrect(150, 200, 250, 214, palette::steel);
    c.glow(188, 168, 12, palette::green, 2.0f, true);
    ship(c, 360, 240, 0.9f);
}

void african(Canvas& c) {
    c.vgradient(0, 300, rgb(30, 50, 90), rgb(250, 170, 80));
    // The sun is centred on the horizon, and the ground painted next hides its lower half.
    // Swapping the two would lay the glow over the land.
    c.glow(256, 300, 90, palette::gold, 1.5f, true);
    ground(c, 300, rgb(70, 110, 50), rgb(150, 150, 80), 37);
    // Terraced farm domes and a tower at sunrise.
    dome(c, 110, 370, 60, rgb(160, 230, 160));
    dome(c, 230, 350, 40, rgb(160, 230, 160));
    c.fillpolygon({330, 360, 350, 180, 370, 360}, rgb(50, 50, 60));
    c.glow(350, 180, 10, palette::amber, 2.0f, true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: gen_story <staging folder>\n", stderr);
        return 2;
    }
    const std::string stage = std::string(argv[1]) + "/Story/";
    makedirs(stage);
    struct Scene {
        const char* file;
        Painter paint;
    };
    // A new picture needs a painter and a row here. The fade and the writing are shared.
    const Scene scenes[] = {
        {"LastWar.BMP", lastwar}, {"Nuclear.BMP", nuclear},   {"WorldKnights.BMP", worldknights},
        {"UEO.BMP", ueo},         {"Colonial.BMP", colonial}, {"European.BMP", european},
        {"Asian.BMP", asian},     {"American.BMP", american}, {"African.BMP", african},
    };
    for (const Scene& s : scenes) {
        Canvas c(SIZE, SIZE, palette::space);
        s.paint(c);
        // The shade must follow the painter, or the scene would be drawn over the black panel.
        textshade(c);
        flatten(c, palette::space);
        // The first failed write ends the run with status 1, and pictures already written stay in
        // the folder.
        if (!writebmp(stage + s.file, c)) {
            std::fprintf(stderr, "gen_story: cannot write %s\n", s.file);
            return 1;
        }
    }
    return 0;
}
