// The tiling surface image sets of the planet texture synthesis: "Planet/<set>.BMP" (colour)
// with its "_A" roughness alpha and "Planet/<set>N.BMP" (normal map) with its "_A" gloss
// alpha, for bare rock, rough rock, two lavas and ocean. Each set is 1024 x 1024 and wraps.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/canvas.h"

using namespace gen;

namespace {

constexpr int kSize = 1024;

struct SetStyle {
    const char* name;
    uint32_t seed;
    int cells;  // noise cells across the image (the period of the lowest octave)
    int octaves;
    Colour low, high;
    float relief;  // normal map strength
    float gloss;   // normal alpha where the set is low
    bool cracks;   // glowing cracks along ridges of the noise (lava)
};

void makeset(const std::string& stage, const SetStyle& s) {
    std::vector<float> height(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = x * float(s.cells) / kSize, v = y * float(s.cells) / kSize;
            height[size_t(y) * kSize + x] = fbm(u, v, s.seed, s.octaves, s.cells);
        }
    auto h = [&](int x, int y) {
        return height[size_t((y + kSize) % kSize) * kSize + size_t((x + kSize) % kSize)];
    };
    Canvas colour(kSize, kSize), normal(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float e = h(x, y);
            Colour c = mix(s.low, s.high, smooth(0.25f, 0.75f, e));
            float glow = 0.0f;
            if (s.cracks) {
                const float ridge =
                    1.0f - std::fabs(fbm(x * 8.0f / kSize, y * 8.0f / kSize, s.seed + 7, 3, 8) * 2.0f - 1.0f);
                glow = smooth(0.86f, 0.97f, ridge);
                c = mix(c, rgb(255, 170, 40), glow);
            }
            const float rough = fbm(x * 32.0f / kSize, y * 32.0f / kSize, s.seed + 3, 2, 32);
            colour.at(x, y) = {c.r, c.g, c.b, clamp01(0.25f + 0.75f * rough)};
            const float dx = (h(x + 1, y) - h(x - 1, y)) * s.relief,
                        dy = (h(x, y + 1) - h(x, y - 1)) * s.relief;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float g = s.cracks ? glow : s.gloss * (1.0f - smooth(0.3f, 0.7f, e));
            normal.at(x, y) = {0.5f - 0.5f * dx / len, 0.5f - 0.5f * dy / len, 0.5f + 0.5f / len, clamp01(g)};
        }
    const std::string base = stage + "/Planet/" + s.name;
    if (!writebmp(base + ".BMP", colour, true) || !writebmp(base + "N.BMP", normal, true))
        std::fprintf(stderr, "gen_planets: cannot write the %s set\n", s.name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_planets STAGE\n");
        return 2;
    }
    const SetStyle sets[] = {
        {"Lunar", 11, 8, 5, rgb(150, 146, 140), rgb(235, 232, 226), 24.0f, 0.0f, false},
        {"rough", 23, 16, 5, rgb(96, 84, 72), rgb(200, 186, 168), 48.0f, 0.1f, false},
        {"lava", 37, 8, 4, rgb(40, 22, 18), rgb(110, 60, 40), 32.0f, 0.0f, true},
        {"lava3", 41, 4, 5, rgb(30, 18, 16), rgb(140, 70, 30), 40.0f, 0.0f, true},
        {"water", 53, 8, 4, rgb(20, 60, 130), rgb(60, 130, 190), 6.0f, 1.0f, false},
    };
    for (const SetStyle& s : sets) makeset(argv[1], s);
    return 0;
}
