// Space images: the sky sphere's star field, star and lamp glow sprites, the halo and the
// atmosphere rim, the planet and cloud-layer maps, the asteroid sprite, the five backdrop
// nebulae of the system view and the two particle sprites.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/canvas.h"

using namespace gen;
using namespace gen::palette;

namespace {

std::string gStage;

void save(const char* name, const Canvas& c, bool alpha) {
    if (!writebmp(gStage + "/" + name, c, alpha)) std::fprintf(stderr, "gen_space: cannot write %s\n", name);
}

void opaque(Canvas& c) {
    for (Colour& p : c.px) p = {clamp01(p.r), clamp01(p.g), clamp01(p.b), 1};
}

// ---- Sky spheres
//
// The sky images wrap a sphere (u around, v from pole to pole), so they are made from the
// direction each pixel looks along, never from the flat picture: the left and right edges
// meet without a seam and the poles show no pinched streaks.

struct Dir {
    float x, y, z;
};

Dir skydirection(const Canvas& c, int x, int y) {
    const float pi = 3.14159265f;
    const float lon = 2 * pi * (float(x) + 0.5f) / float(c.w);
    const float lat = -pi / 2 + pi * (float(y) + 0.5f) / float(c.h);
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

uint32_t hash4(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return hash3(x, int32_t(hash3(y, z, seed)), seed);
}
float hashf3(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    return float(hash4(x, y, z, seed) & 0xFFFFFF) / 16777216.0f;
}

float valuenoise3(float x, float y, float z, uint32_t seed) {
    const int32_t xi = int32_t(std::floor(x)), yi = int32_t(std::floor(y)), zi = int32_t(std::floor(z));
    auto s = [](float f) { return f * f * (3 - 2 * f); };
    const float fx = s(x - float(xi)), fy = s(y - float(yi)), fz = s(z - float(zi));
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float plane[2];
    for (int k = 0; k < 2; ++k) {
        const float a = lerp(hashf3(xi, yi, zi + k, seed), hashf3(xi + 1, yi, zi + k, seed), fx);
        const float b = lerp(hashf3(xi, yi + 1, zi + k, seed), hashf3(xi + 1, yi + 1, zi + k, seed), fx);
        plane[k] = lerp(a, b, fy);
    }
    return lerp(plane[0], plane[1], fz);
}

float fbm3(Dir d, float scale, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    float x = d.x * scale + 11.3f, y = d.y * scale + 7.1f, z = d.z * scale + 3.7f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valuenoise3(x, y, z, seed + uint32_t(i) * 101u);
        norm += amp;
        x *= 2, y *= 2, z *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Point stars on the sphere: one candidate per cell of a 3D grid over the directions, lit by
// the angular distance to it, so a star is round wherever it lies.
void skystars(Canvas& c, float cells, float chance, uint32_t seed, float pixels) {
    const float radius = pixels * 3.14159265f / float(c.h);  // the star's radius as an angle
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const Dir d = skydirection(c, x, y);
            const float gx = d.x * cells, gy = d.y * cells, gz = d.z * cells;
            const int32_t cx = int32_t(std::floor(gx)), cy = int32_t(std::floor(gy)),
                          cz = int32_t(std::floor(gz));
            for (int k = 0; k < 27; ++k) {
                const int32_t ix = cx + k % 3 - 1, iy = cy + k / 3 % 3 - 1, iz = cz + k / 9 - 1;
                if (hashf3(ix, iy, iz, seed) > chance) continue;
                Dir s = {float(ix) + 0.2f + 0.6f * hashf3(ix, iy, iz, seed + 1),
                         float(iy) + 0.2f + 0.6f * hashf3(ix, iy, iz, seed + 2),
                         float(iz) + 0.2f + 0.6f * hashf3(ix, iy, iz, seed + 3)};
                const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
                if (len <= 0) continue;
                s = {s.x / len, s.y / len, s.z / len};
                float b = hashf3(ix, iy, iz, seed + 4);
                b = b * b * b * b;
                const float r = radius * (1.0f + b * 3.5f);
                const float dot = std::min(1.0f, d.x * s.x + d.y * s.y + d.z * s.z);
                const float angle = std::acos(dot);
                if (angle >= r) continue;
                const float k2 = std::pow(1 - angle / r, 2.0f);
                const Colour col = mix(ice, gold, hashf3(ix, iy, iz, seed + 5) * 0.6f);
                c.add(x, y, col, k2 * (0.35f + b * 0.65f));
            }
        }
}

// Star field for the sky sphere: a faint band of nebula along the equator and the stars.
void stars() {
    Canvas c(1024, 512, rgb(2, 3, 10));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const Dir d = skydirection(c, x, y);
            float band = std::exp(-std::pow(d.z / 0.55f, 2.0f));
            float n = fbm3(d, 4.0f, 3, 5);
            float k = smooth(0.4f, 0.85f, n) * (0.25f + 0.6f * band);
            Colour neb = mix(rgb(30, 50, 120), rgb(90, 50, 120), fbm3(d, 8.0f, 8, 3));
            c.add(x, y, neb, k * 0.6f);
        }
    skystars(c, 14.0f, 0.22f, 77, 1.0f);
    opaque(c);
    save("Stars.BMP", c, false);
}

// A radial sprite on black, drawn additively.
Canvas sprite(int size, const Colour& core, const Colour& outer, float corepower, float outerpower,
              bool rays) {
    Canvas c(size, size, rgb(0, 0, 0));
    float h = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f - h) / h, dy = (y + 0.5f - h) / h;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            float k1 = std::pow(1 - d, corepower), k2 = std::pow(1 - d, outerpower);
            float ray = 0;
            if (rays) {
                float ax = std::exp(-std::fabs(dy) * 40) + std::exp(-std::fabs(dx) * 40);
                ray = ax * std::pow(1 - d, 2.0f) * 0.6f;
            }
            c.add(x, y, outer, k2);
            c.add(x, y, core, k1 + ray);
        }
    opaque(c);
    return c;
}

void sprites() {
    save("Star.BMP", sprite(128, rgb(255, 250, 235), rgb(255, 170, 70), 6.0f, 2.0f, true), false);
    save("light.BMP", sprite(64, rgb(255, 245, 220), rgb(255, 180, 80), 5.0f, 1.6f, false), false);
    // halo: the atmosphere ring's profile, u around the ring, v from the planet's limb (0)
    // out to the ring's outer edge (1): strongest just outside the limb, fading to nothing
    Canvas halo(64, 64, rgb(0, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float v = 1.0f - (y + 0.5f) / 64.0f;  // texture v runs up the picture
            float k = std::pow(1.0f - v, 1.6f) * (0.75f + 0.25f * smooth(0.0f, 0.15f, v));
            halo.at(x, y) = withalpha(rgb(200, 225, 255), k);
        }
    // the profile is the coverage: a faint edge adds little instead of darkening the sky
    save("Halo.BMP", halo, true);
    // atmosphere rim: bright thin ring fading inwards
    Canvas atmos(256, 256, rgb(0, 0, 0));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float d = std::hypot(x + 0.5f - 128, y + 0.5f - 128) / 128;
            if (d >= 1) continue;
            float k = d < 0.86f ? std::pow(d / 0.86f, 6.0f) : std::pow(1 - (d - 0.86f) / 0.14f, 2.0f);
            atmos.add(x, y, rgb(110, 170, 255), k);
        }
    opaque(atmos);
    save("Atmos.BMP", atmos, false);
}

// Planet map. The system view draws each body with its own window of this map (texture v
// runs up from the picture's bottom row): the gas giants' banded shells in the four tiles
// along the bottom (Jupiter, Saturn, Uranus, Neptune, each a quarter wide and a quarter high;
// those giants are drawn in plain grey, so their colour is the tile's), the rings'
// cross-section in the top right corner (read at u 0.875 from v 0.75 at the inner edge up to
// 1.0 at the outer), and elsewhere a light, nearly neutral surface (craters, ridges and soft
// bands) that the other bodies' own colours tint.
struct Shell {
    Colour zone, belt, pole;
    float bands;  // belts from pole to pole
};

const Shell kShells[4] = {
    {rgb(252, 232, 190), rgb(206, 128, 76), rgb(150, 118, 96), 7.0f},
    {rgb(252, 232, 172), rgb(214, 180, 114), rgb(170, 150, 112), 9.0f},
    // Pale: a new rocky body's window lies inside this tile, and its map colour is tinted by it.
    {rgb(228, 250, 252), rgb(196, 232, 240), rgb(180, 216, 230), 5.0f},
    {rgb(120, 162, 255), rgb(66, 104, 228), rgb(52, 80, 190), 6.0f},
};

Colour giantshell(const Shell& s, int tile, int x, int y) {
    const float u = float(x - 128 * tile) / 32.0f, t = (float(y) + 0.5f) / 64.0f;
    const float swirl = fbm(u, t * 8.0f, 61 + uint32_t(tile), 4, 4) - 0.5f;
    const float band = 0.5f + 0.5f * std::sin((t + 0.04f * swirl) * 3.14159265f * s.bands);
    const float grain = 0.94f + 0.12f * fbm(u * 2.0f, t * 24.0f, 71 + uint32_t(tile), 3, 8);
    Colour c = mix(s.belt, s.zone, band);
    // Duller towards the poles.
    c = mix(c, s.pole, smooth(0.3f, 0.5f, std::fabs(t - 0.5f)));
    return scaled(c, grain);
}

// The ring's cross-section: ringlets of varying brightness with one dark gap.
Colour ringsection(int y) {
    const float t = (63.5f - float(y)) / 64.0f;  // 0 at the inner edge, 1 at the outer
    float k = 0.6f + 0.35f * fbm(t * 12.0f, 0.5f, 81, 3);
    if (t > 0.58f && t < 0.66f) k = 0.18f;
    return scaled(rgb(236, 226, 204), k);
}

void planetmap() {
    Canvas c(512, 256);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (y >= 192) {
                c.at(x, y) = giantshell(kShells[x / 128], x / 128, x, y - 192);
                continue;
            }
            if (x >= 384 && y < 80) {
                c.at(x, y) = ringsection(y);
                continue;
            }
            float u = x / 64.0f, v = y / 64.0f;
            float n = fbm(u, v, 41, 6, 8);
            float ridge = 1 - std::fabs(fbm(u * 2, v * 2, 43, 4, 16) * 2 - 1);
            float band = 0.5f + 0.5f * std::sin((y / 256.0f) * 18.0f + n * 4.0f);
            float k = 0.72f + 0.16f * n + 0.08f * ridge + 0.04f * band;
            c.at(x, y) = {k, k, std::min(1.0f, k * 1.03f), 1};
        }
    opaque(c);
    save("Planet.BMP", c, false);
}

// Cloud layer: white clouds whose alpha is their density.
void cloudlayer() {
    Canvas c(1024, 512);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float u = x / 128.0f, v = y / 128.0f;
            float warp = fbm(u * 0.5f, v * 0.5f, 61, 3, 4) * 2;
            float n = fbm(u + warp, v, 62, 6, 8);
            float a = smooth(0.48f, 0.75f, n);
            float shade = 0.8f + 0.2f * fbm(u * 2, v * 2, 63, 3, 16);
            c.at(x, y) = {shade, shade, std::min(1.0f, shade + 0.03f), a};
        }
    save("Clouds.BMP", c, true);
}

// The asteroid belt's texture: a field of small lumpy rocks, their outlines in alpha for the
// alpha test. Each quad of the belt takes the whole image, mirrored from one quad to the
// next and wrapped across the band, so the rocks wrap top to bottom and crowd towards the
// middle row, which keeps a speckled band standing once the far mip levels blur them.
void asteroid() {
    const int size = 256;
    Canvas c(size, size);
    for (int k = 0; k < 150; ++k) {
        const float cx = hashf(k, 1, 71) * size;
        // Rows near the middle are chosen more often.
        const float cy = (0.5f + (hashf(k, 2, 71) + hashf(k, 3, 71) - 1.0f) * 0.5f) * size;
        const float radius = 2.5f + 7.5f * hashf(k, 4, 71) * hashf(k, 5, 71);
        const float tone = hashf(k, 6, 71);
        const int reach = int(radius * 1.3f) + 1;
        for (int oy = -reach; oy <= reach; ++oy)
            for (int ox = -reach; ox <= reach; ++ox) {
                const int x = int(cx) + ox, y = (int(cy) + oy + size) % size;
                if (x < 0 || x >= size) continue;
                const float dx = (float(x) + 0.5f - cx) / radius;
                const float dy = (float(int(cy) + oy) + 0.5f - cy) / radius;
                const float ang = std::atan2(dy, dx);
                const float r = 0.75f +
                                0.3f * valuenoise(std::cos(ang) * 1.3f + float(k), std::sin(ang) * 1.3f, 5) +
                                0.05f * std::sin(ang * 3 + float(k));
                const float d = std::sqrt(dx * dx + dy * dy) / r;
                if (d >= 1) continue;
                const float nz = std::sqrt(1 - d * d);
                const float crater = fbm(float(x) / 5.0f, float(y) / 5.0f, 9, 3);
                const float lit = clamp01(-dx * 0.45f - dy * 0.45f + nz * 0.75f);
                Colour col = mix(rgb(128, 116, 100), rgb(196, 184, 164), 0.6f * crater + 0.4f * tone);
                col = scaled(col, 0.45f + lit * 0.75f);
                col.a = 1;
                c.at(x, y) = col;
            }
    }
    save("asteroid.bmp", c, true);
}

// System-view backdrop nebulae, one hue each.
void backdrops() {
    const Colour hues[5][2] = {{rgb(40, 70, 170), rgb(120, 60, 160)},
                               {rgb(170, 80, 40), rgb(220, 160, 60)},
                               {rgb(30, 120, 130), rgb(60, 80, 170)},
                               {rgb(120, 40, 110), rgb(200, 90, 80)},
                               {rgb(60, 110, 60), rgb(40, 80, 150)}};
    for (int k = 0; k < 5; ++k) {
        Canvas c(512, 512, rgb(3, 5, 14));
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                const Dir d = skydirection(c, x, y);
                float n = fbm3(d, 2.5f, 100 + uint32_t(k), 6);
                float m = fbm3(d, 2.0f, 200 + uint32_t(k), 4);
                float kk = smooth(0.38f, 0.85f, n);
                c.add(x, y, mix(hues[k][0], hues[k][1], m), kk * 0.7f);
            }
        skystars(c, 9.0f, 0.25f, 300 + uint32_t(k), 1.2f);
        opaque(c);
        char name[32];
        std::snprintf(name, sizeof name, "Clouds/Cloud%d.BMP", k + 1);
        save(name, c, false);
    }
}

void particles() {
    Canvas smoke(64, 64, {0.7f, 0.7f, 0.72f, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
            if (d >= 1) continue;
            float n = fbm(x / 10.0f, y / 10.0f, 17, 4);
            smoke.at(x, y) = {0.7f, 0.7f, 0.72f, clamp01(std::pow(1 - d, 1.5f) * (0.5f + n))};
        }
    save("Particles/Smoke1.BMP", smoke, true);
    Canvas spark = sprite(32, rgb(255, 250, 220), rgb(255, 150, 50), 4.0f, 2.0f, false);
    save("Particles/Spark.BMP", spark, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_space <stagingdir>\n");
        return 2;
    }
    gStage = argv[1];
    stars();
    sprites();
    planetmap();
    cloudlayer();
    asteroid();
    backdrops();
    particles();
    return 0;
}
