// Advisor portraits for the message window (and the third title image): stylised head-and-
// shoulders figures in uniform, lit by a warm amber key light from the left and a cool blue rim
// from the right, over a deep-space backdrop. Each advisor differs by uniform colour, collar,
// hair and headgear; an angry face has lowered brows, a frown and a red glow behind the head.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/canvas.h"

using namespace gen;
using namespace gen::palette;

namespace {

constexpr int kSize = 256;

enum Collar { COLLAR_V, COLLAR_MANDARIN, COLLAR_LAPELS, COLLAR_ROBE, COLLAR_PLATES };
enum Hair { HAIR_CROP, HAIR_BOB, HAIR_SWEPT, HAIR_BALD, HAIR_UPDO, HAIR_BANDANA };
enum Headgear { HEAD_NONE, HEAD_CAP, HEAD_CIRCLET, HEAD_HOOD };

struct Persona {
    const char* file;
    Colour uniform;
    Colour trim;
    Collar collar;
    Colour skin;
    Colour hair;
    Hair hairstyle;
    Headgear headgear;
    float headwidth;  // horizontal radius of the head in pixels
    float jaw;        // 0 narrow chin .. 1 square jaw
    bool glasses;
    bool beard;
    bool eyepatch;
    bool angry;
    Colour backglow;  // the light behind the head
};

float length2(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to an axis-aligned ellipse (approximate, good enough for anti-aliasing).
float ellipsedist(float px, float py, float cx, float cy, float rx, float ry) {
    float nx = (px - cx) / rx, ny = (py - cy) / ry;
    float k = length2(nx, ny);
    return (k - 1) * std::min(rx, ry);
}

// Fills the shape of a signed distance with a colour chosen per pixel.
template <class SD, class CF>
void fillshaded(Canvas& c, float x0, float y0, float x1, float y1, SD sd, CF colour) {
    c.each(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float px, float py) {
        float cov = clamp01(0.5f - sd(px, py));
        if (cov > 0) c.blend(x, y, colour(px, py), cov);
    });
}

// Lambert shading of a surface with normal (nx, ny, nz): warm key light from the upper left,
// cool rim from the right, a little ambient so shadows stay blue rather than black.
Colour lit(const Colour& base, float nx, float ny, float nz) {
    const float lx = -0.55f, ly = -0.45f, lz = 0.70f;
    float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    float rim = std::pow(clamp01(1 - nz), 3.0f) * clamp01(nx + 0.3f);
    Colour out = scaled(base, 0.38f + 0.72f * diffuse);
    out.r += amber.r * 0.10f * diffuse + ice.r * 0.35f * rim;
    out.g += amber.g * 0.10f * diffuse + ice.g * 0.35f * rim;
    out.b += amber.b * 0.06f * diffuse + ice.b * 0.45f * rim;
    out.r = clamp01(out.r);
    out.g = clamp01(out.g);
    out.b = clamp01(out.b);
    return out;
}

// Shading of an ellipsoid seen from the front.
Colour litellipse(const Colour& base, float px, float py, float cx, float cy, float rx, float ry) {
    float nx = (px - cx) / rx, ny = (py - cy) / ry;
    float r2 = std::min(1.0f, nx * nx + ny * ny);
    return lit(base, nx, ny, std::sqrt(1 - r2));
}

void backdrop(Canvas& c, const Persona& p, uint32_t seed) {
    c.vgradient(0, kSize, navy, space);
    // Faint stars, fixed per portrait.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float h = hashf(x, y, seed);
            if (h > 0.9965f) c.add(x, y, ice, (h - 0.9965f) * 180.0f);
        }
    // Soft nebula and the light behind the head.
    c.each(0, 0, kSize, kSize, [&](int x, int y, float px, float py) {
        float n = fbm(px / 48.0f, py / 48.0f, seed + 7, 4);
        c.add(x, y, steel, std::max(0.0f, n - 0.55f) * 0.35f);
    });
    c.glow(128, 116, 150, withalpha(p.backglow, 0.55f), 1.6f);
    // A thin scan-line grid, as on the game's screens.
    for (int y = 4; y < kSize; y += 8)
        c.line(0, float(y) + 0.5f, kSize, float(y) + 0.5f, 1.0f, withalpha(blue, 0.10f));
}

void shoulders(Canvas& c, const Persona& p) {
    const float cx = 128, top = 184, half = p.collar == COLLAR_PLATES ? 112 : 102;
    auto sd = [&](float px, float py) {
        // A rounded block whose top corners fall away as shoulders.
        float qx = std::fabs(px - cx) - (half - 46), qy = std::fabs(py - (top + 80)) - 34;
        return length2(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 46;
    };
    fillshaded(c, cx - half, top, cx + half, kSize + 30, sd, [&](float px, float py) {
        float nx = clamp01(std::fabs(px - cx) / half) * (px < cx ? -1.0f : 1.0f);
        float ny = -clamp01(1 - (py - top) / 40.0f) * 0.7f;
        float nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
        return lit(p.uniform, nx, ny, nz);
    });
}

void neck(Canvas& c, const Persona& p) {
    const float cx = 128;
    fillshaded(
        c, cx - 26, 140, cx + 26, 200,
        [&](float px, float py) { return std::max(std::fabs(px - cx) - 23, std::max(140 - py, py - 200)); },
        [&](float px, float) {
            // A hooded figure's neck stays in the hood's shadow.
            const Colour& base = p.headgear == HEAD_HOOD ? p.hair : p.skin;
            float nx = (px - cx) / 26;
            return scaled(lit(base, nx, 0, std::sqrt(std::max(0.0f, 1 - nx * nx))), 0.78f);
        });
}

void collar(Canvas& c, const Persona& p) {
    const float cx = 128;
    const Colour inner = scaled(p.uniform, 0.55f);
    switch (p.collar) {
        case COLLAR_V:
            // A V-neck with an amber piping and a dark undershirt.
            c.fillpolygon({cx - 30, 186, cx + 30, 186, cx, 226}, inner);
            c.line(cx - 34, 184, cx, 230, 4.0f, p.trim);
            c.line(cx + 34, 184, cx, 230, 4.0f, p.trim);
            break;
        case COLLAR_MANDARIN:
            // A high standing band around the neck, closed in front.
            c.fillroundrect(cx - 30, 176, cx + 30, 200, 6, scaled(p.uniform, 0.8f));
            c.line(cx - 30, 198, cx + 30, 198, 3.0f, p.trim);
            c.line(cx, 176, cx, 256, 2.0f, withalpha(p.trim, 0.8f));
            for (int i = 0; i < 3; ++i) c.fillcircle(cx + 7, 214.0f + i * 16, 2.6f, p.trim);
            break;
        case COLLAR_LAPELS:
            // Jacket lapels over a light shirt and a tie in the trim colour.
            c.fillpolygon({cx - 26, 184, cx + 26, 184, cx, 240}, rgb(214, 222, 236));
            c.fillpolygon({cx - 6, 192, cx + 6, 192, cx + 8, 236, cx, 246, cx - 8, 236}, p.trim);
            c.fillpolygon({cx - 38, 182, cx - 24, 182, cx - 2, 244, cx - 30, 222}, scaled(p.uniform, 1.15f));
            c.fillpolygon({cx + 38, 182, cx + 24, 182, cx + 2, 244, cx + 30, 222}, scaled(p.uniform, 0.85f));
            break;
        case COLLAR_ROBE:
            // A wide draped collar falling over both shoulders, edged in the trim colour.
            for (int side = -1; side <= 1; side += 2) {
                float s = float(side);
                c.fillpolygon({cx + s * 22, 178, cx + s * 92, 206, cx + s * 84, 232, cx + s * 6, 248},
                              scaled(p.trim, 0.75f));
                c.line(cx + s * 92, 206, cx + s * 84, 232, 3.0f, p.trim);
                c.line(cx + s * 84, 232, cx + s * 6, 248, 3.0f, p.trim);
            }
            c.fillcircle(cx, 236, 9, p.trim);
            c.fillcircle(cx, 236, 5, scaled(p.uniform, 0.7f));
            break;
        case COLLAR_PLATES:
            // Worn armour plates over a dark coat.
            for (int side = -1; side <= 1; side += 2) {
                float s = float(side);
                c.fillroundrect(side < 0 ? cx - 112 : cx + 46, 188, side < 0 ? cx - 46 : cx + 112, 222, 12,
                                scaled(p.trim, 0.9f));
                c.line(cx + s * 52, 196, cx + s * 104, 204, 2.0f, withalpha(dark, 0.7f));
            }
            c.fillpolygon({cx - 24, 182, cx + 24, 182, cx + 12, 212, cx - 12, 212}, scaled(p.uniform, 0.6f));
            break;
    }
    // Shoulder boards of the officers' uniforms.
    if (p.collar == COLLAR_V || p.collar == COLLAR_MANDARIN)
        for (int side = -1; side <= 1; side += 2) {
            float s = float(side);
            c.line(cx + s * 56, 192, cx + s * 92, 200, 7.0f, p.trim);
            c.line(cx + s * 60, 192, cx + s * 88, 198, 2.0f, withalpha(white, 0.35f));
        }
    // A small insignia on the left breast.
    if (p.collar != COLLAR_PLATES && p.collar != COLLAR_ROBE) {
        c.fillpolygon({cx + 56, 222, cx + 64, 214, cx + 72, 222, cx + 64, 236}, p.trim);
        c.fillcircle(cx + 64, 222, 2.5f, withalpha(white, 0.8f));
    }
}

// Hair drawn behind the head (long styles and hoods).
void hairback(Canvas& c, const Persona& p, float cx, float cy, float rx, float ry) {
    if (p.headgear == HEAD_HOOD) {
        fillshaded(
            c, cx - rx - 40, cy - ry - 36, cx + rx + 40, cy + ry + 80,
            [&](float px, float py) { return ellipsedist(px, py, cx, cy + 14, rx + 30, ry + 42); },
            [&](float px, float py) { return litellipse(p.hair, px, py, cx, cy + 14, rx + 30, ry + 42); });
        return;
    }
    if (p.hairstyle == HAIR_BOB)
        fillshaded(
            c, cx - rx - 14, cy - ry - 14, cx + rx + 14, cy + ry + 14,
            [&](float px, float py) {
                return std::max(ellipsedist(px, py, cx, cy - 4, rx + 12, ry + 10), py - (cy + ry * 0.7f));
            },
            [&](float px, float py) { return litellipse(p.hair, px, py, cx, cy - 4, rx + 12, ry + 10); });
    if (p.hairstyle == HAIR_UPDO)
        fillshaded(
            c, cx - 24, cy - ry - 34, cx + 24, cy - ry + 10,
            [&](float px, float py) { return length2(px - cx, py - (cy - ry - 8)) - 22; },
            [&](float px, float py) { return litellipse(p.hair, px, py, cx, cy - ry - 8, 22, 22); });
}

void head(Canvas& c, const Persona& p, float cx, float cy, float rx, float ry) {
    // A head that narrows to the chin; a squarer jaw keeps more width low down.
    auto sd = [&](float px, float py) {
        float t = clamp01((py - cy) / ry);
        float w = rx * (1 - t * t * (0.45f - 0.25f * p.jaw));
        return ellipsedist(px, py, cx, cy, w, ry);
    };
    fillshaded(c, cx - rx, cy - ry, cx + rx, cy + ry, sd,
               [&](float px, float py) { return litellipse(p.skin, px, py, cx, cy, rx, ry); });
    // Ears, unless long hair or a hood covers them.
    for (int side = -1; side <= 1 && p.hairstyle != HAIR_BOB && p.headgear != HEAD_HOOD; side += 2) {
        float ex = cx + side * (rx - 1);
        fillshaded(
            c, ex - 8, cy - 12, ex + 8, cy + 14,
            [&](float px, float py) { return ellipsedist(px, py, ex, cy + 2, 6, 12); },
            [&](float px, float py) { return scaled(litellipse(p.skin, px, py, ex, cy + 2, 6, 12), 0.85f); });
    }
    if (p.beard)
        fillshaded(
            c, cx - rx, cy, cx + rx, cy + ry + 6,
            [&](float px, float py) { return std::max(sd(px, py + 3) - 1, (cy + ry * 0.34f) - py); },
            [&](float px, float py) { return litellipse(p.hair, px, py, cx, cy, rx, ry); });
}

void face(Canvas& c, const Persona& p, float cx, float cy, float rx, float ry) {
    const Colour ink = rgb(24, 18, 22);
    const float ey = cy - ry * 0.08f, ex = rx * 0.40f;
    if (p.headgear == HEAD_HOOD) {
        // The face stays in the hood's shadow; only the eyes glow.
        c.fillsdf(cx - rx, cy - ry, cx + rx, cy + ry, withalpha(space, 0.85f),
                  [&](float px, float py) { return ellipsedist(px, py, cx, cy + 6, rx + 2, ry + 4); });
        for (int side = -1; side <= 1; side += 2) {
            c.glow(cx + side * ex, ey + 4, 16, withalpha(rgb(190, 120, 255), 0.9f), 2.0f, true);
            c.fillsdf(
                cx + side * ex - 8, ey - 2, cx + side * ex + 8, ey + 10, rgb(236, 210, 255),
                [&](float px, float py) { return ellipsedist(px, py, cx + side * ex, ey + 4, 7, 2.5f); });
        }
        return;
    }
    // Eyes: whites, dark irises, a catch light.
    for (int side = -1; side <= 1; side += 2) {
        float x = cx + side * ex;
        if (p.eyepatch && side < 0) {
            c.fillsdf(x - 12, ey - 10, x + 12, ey + 10, dark,
                      [&](float px, float py) { return ellipsedist(px, py, x, ey, 11, 9); });
            c.line(x - 10, ey - 8, cx + rx, cy - ry * 0.55f, 2.5f, dark);
            c.line(x + 10, ey - 8, cx - rx, cy - ry * 0.35f, 2.5f, dark);
            c.fillcircle(x, ey, 3.0f, red);
            continue;
        }
        c.fillsdf(x - 9, ey - 5, x + 9, ey + 5, rgb(228, 226, 222),
                  [&](float px, float py) { return ellipsedist(px, py, x, ey, 8, 4.2f); });
        c.fillcircle(x + 0.5f, ey, 3.6f, ink);
        c.fillcircle(x - 0.8f, ey - 1.4f, 1.1f, withalpha(white, 0.9f));
        // Brows: level when calm, pulled down towards the nose when angry.
        float inner = p.angry ? 4.0f : -1.0f, outer = p.angry ? -3.0f : 0.0f;
        c.line(cx + side * (ex - 10), ey - 11 + outer, cx + side * (ex + 9), ey - 13 + outer * 0.3f, 3.5f,
               scaled(p.hairstyle == HAIR_BALD ? p.skin : p.hair, 0.7f));
        c.line(cx + side * (ex - 10), ey - 11 + outer, cx + side * (ex - 11), ey - 10 + inner, 3.5f,
               scaled(p.hairstyle == HAIR_BALD ? p.skin : p.hair, 0.7f));
        if (p.glasses) c.ring(x, ey, 11, 2.2f, withalpha(rgb(200, 210, 230), 0.9f));
    }
    if (p.glasses) c.line(cx - ex + 11, ey, cx + ex - 11, ey, 2.0f, withalpha(rgb(200, 210, 230), 0.9f));
    // Nose: a shadow on the far side and a lit tip.
    c.line(cx + 2, ey + 4, cx + 5, ey + 22, 2.5f, withalpha(scaled(p.skin, 0.55f), 0.8f));
    c.line(cx - 4, ey + 24, cx + 5, ey + 24, 2.5f, withalpha(scaled(p.skin, 0.6f), 0.8f));
    // Mouth: a calm line or a frown.
    const float my = cy + ry * 0.52f;
    const Colour lips = withalpha(scaled(p.skin, 0.45f), 0.95f);
    if (p.angry) {
        c.line(cx - 13, my + 4, cx, my - 1, 3.0f, lips);
        c.line(cx, my - 1, cx + 13, my + 4, 3.0f, lips);
    } else {
        c.line(cx - 12, my, cx + 12, my, 3.0f, lips);
        c.line(cx - 12, my, cx - 14, my - 1.5f, 2.0f, lips);
    }
}

// Hair and headgear drawn over the head.
void hairfront(Canvas& c, const Persona& p, float cx, float cy, float rx, float ry) {
    auto cap = [&](float cut, float grow) {
        // The part of a slightly larger head outline above the line y = cut.
        fillshaded(
            c, cx - rx - grow, cy - ry - grow, cx + rx + grow, cut + 2,
            [&](float px, float py) {
                return std::max(ellipsedist(px, py, cx, cy, rx + grow, ry + grow), py - cut);
            },
            [&](float px, float py) { return litellipse(p.hair, px, py, cx, cy, rx + grow, ry + grow); });
    };
    switch (p.hairstyle) {
        case HAIR_CROP: cap(cy - ry * 0.45f, 3); break;
        case HAIR_BOB:
            cap(cy - ry * 0.40f, 6);
            // A fringe swept to one side.
            c.fillpolygon({cx - rx - 4, cy - ry * 0.40f, cx + rx * 0.2f, cy - ry * 0.55f, cx + rx + 4,
                           cy - ry * 0.30f, cx + rx + 4, cy - ry * 0.6f, cx - rx - 4, cy - ry * 0.6f},
                          scaled(p.hair, 0.85f));
            break;
        case HAIR_SWEPT:
            cap(cy - ry * 0.50f, 5);
            c.fillpolygon({cx - rx - 5, cy - ry * 0.5f, cx - rx * 0.3f, cy - ry * 0.72f, cx + rx + 5,
                           cy - ry * 0.42f, cx + rx + 5, cy - ry * 0.62f, cx, cy - ry - 6},
                          scaled(p.hair, 1.1f));
            break;
        case HAIR_UPDO: cap(cy - ry * 0.50f, 3); break;
        case HAIR_BANDANA: {
            // A red cloth tied over the hair.
            Persona cloth = p;
            cloth.hair = rgb(150, 30, 30);
            fillshaded(
                c, cx - rx - 4, cy - ry - 4, cx + rx + 4, cy - ry * 0.42f + 2,
                [&](float px, float py) {
                    return std::max(ellipsedist(px, py, cx, cy, rx + 4, ry + 4), py - (cy - ry * 0.42f));
                },
                [&](float px, float py) { return litellipse(cloth.hair, px, py, cx, cy, rx + 4, ry + 4); });
            // Knot and tails behind the right ear.
            c.fillpolygon({cx + rx - 4, cy - ry * 0.5f, cx + rx + 22, cy - ry * 0.2f, cx + rx + 14, cy,
                           cx + rx, cy - ry * 0.3f},
                          scaled(cloth.hair, 0.8f));
            c.line(cx - rx - 2, cy - ry * 0.45f, cx + rx + 2, cy - ry * 0.45f, 3.0f,
                   scaled(cloth.hair, 0.6f));
            break;
        }
        case HAIR_BALD:
            c.glow(cx - rx * 0.35f, cy - ry * 0.65f, rx * 0.45f, withalpha(white, 0.18f), 2.0f, true);
            break;
    }
    switch (p.headgear) {
        case HEAD_CAP: {
            // A peaked officer's cap with an amber badge.
            float top = cy - ry - 22, band = cy - ry * 0.52f;
            fillshaded(
                c, cx - rx - 12, top, cx + rx + 12, band + 2,
                [&](float px, float py) {
                    return std::max(ellipsedist(px, py, cx, band - 6, rx + 10, (band - top) * 0.9f),
                                    py - band);
                },
                [&](float px, float py) {
                    return litellipse(p.uniform, px, py, cx, band - 6, rx + 10, band - top);
                });
            c.fillroundrect(cx - rx - 4, band - 10, cx + rx + 4, band + 2, 3, scaled(p.uniform, 0.6f));
            c.line(cx - rx - 2, band - 4, cx + rx + 2, band - 4, 2.5f, p.trim);
            c.fillpolygon(
                {cx - rx, band + 1, cx + rx, band + 1, cx + rx * 0.8f, band + 9, cx - rx * 0.8f, band + 9},
                scaled(dark, 1.2f));
            c.fillpolygon({cx, band - 26, cx + 9, band - 16, cx, band - 6, cx - 9, band - 16}, p.trim);
            c.fillcircle(cx, band - 16, 3, gold);
            break;
        }
        case HEAD_CIRCLET:
            c.arc(cx, cy + ry * 0.1f, rx + 1, 3.0f, 3.65f, 5.77f, p.trim);
            c.fillpolygon(
                {cx, cy - ry * 0.92f, cx + 7, cy - ry * 0.80f, cx, cy - ry * 0.66f, cx - 7, cy - ry * 0.80f},
                gold);
            c.glow(cx, cy - ry * 0.79f, 14, withalpha(amber, 0.7f), 2.0f, true);
            break;
        case HEAD_HOOD:
            // The hood's opening, a darker rim around the face.
            c.ring(cx, cy + 6, rx + 6, 6.0f, withalpha(scaled(p.hair, 0.5f), 0.9f));
            break;
        case HEAD_NONE: break;
    }
}

void vignette(Canvas& c) {
    c.each(0, 0, kSize, kSize, [&](int x, int y, float px, float py) {
        float d = length2(px - 128, py - 128) / 181.0f;
        Colour& q = c.at(x, y);
        float k = 1 - 0.45f * smooth(0.55f, 1.0f, d);
        q.r *= k;
        q.g *= k;
        q.b *= k;
    });
}

Canvas portrait(const Persona& p, uint32_t seed) {
    Canvas c(kSize, kSize, space);
    backdrop(c, p, seed);
    const float cx = 128, cy = 116, rx = p.headwidth, ry = p.headwidth * 1.22f;
    shoulders(c, p);
    hairback(c, p, cx, cy, rx, ry);
    neck(c, p);
    collar(c, p);
    head(c, p, cx, cy, rx, ry);
    face(c, p, cx, cy, rx, ry);
    hairfront(c, p, cx, cy, rx, ry);
    vignette(c);
    flatten(c, space);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: gen_portraits <staging folder>\n", stderr);
        return 2;
    }
    const std::string stage = argv[1];

    const Colour calm = rgb(255, 170, 70), angry = rgb(230, 40, 30), seeker = rgb(150, 90, 230);
    const Colour pale = rgb(236, 200, 172), tan = rgb(204, 156, 112), brown = rgb(142, 94, 62),
                 deep = rgb(98, 62, 42), olive = rgb(214, 176, 130);
    const Colour auburn = rgb(132, 52, 30), black = rgb(26, 22, 24), silver = rgb(190, 192, 198),
                 blond = rgb(214, 180, 110), darkbrown = rgb(60, 40, 28);

    // The six faction leaders each have a calm and an angry face; the UEO advisor and the UEO
    // spokesman too.
    struct Base {
        const char* calmfile;
        const char* angryfile;  // null: no angry face
        Persona p;
    };
    const Base people[] = {
        {"Heads/Military1UEO.BMP",
         nullptr,
         {nullptr, rgb(62, 92, 138), amber, COLLAR_V, tan, darkbrown, HAIR_CROP, HEAD_CAP, 42, 1.0f, false,
          false, false, false, calm}},
        {"Heads/QuennaUEO.BMP",
         "Heads/QuennaUEOAngry.BMP",
         {nullptr, rgb(28, 48, 96), amber, COLLAR_MANDARIN, pale, auburn, HAIR_BOB, HEAD_NONE, 38, 0.2f,
          false, false, false, false, calm}},
        {"Heads/Research.BMP",
         nullptr,
         {nullptr, rgb(196, 210, 226), rgb(70, 170, 220), COLLAR_LAPELS, olive, silver, HAIR_SWEPT, HEAD_NONE,
          40, 0.5f, true, false, false, false, rgb(90, 170, 255)}},
        {"Heads/UEO.BMP",
         "Heads/UEOAngry.BMP",
         {nullptr, rgb(30, 96, 104), gold, COLLAR_LAPELS, tan, black, HAIR_SWEPT, HEAD_NONE, 41, 0.7f, false,
          false, false, false, calm}},
        {"Heads/Asian.BMP",
         "Heads/AsianAngry.BMP",
         {nullptr, rgb(128, 30, 36), gold, COLLAR_MANDARIN, olive, black, HAIR_CROP, HEAD_NONE, 40, 0.6f,
          false, false, false, false, calm}},
        {"Heads/USA.BMP",
         "Heads/USAAngry.BMP",
         {nullptr, rgb(24, 34, 70), rgb(200, 50, 50), COLLAR_LAPELS, pale, blond, HAIR_SWEPT, HEAD_NONE, 43,
          0.9f, false, false, false, false, calm}},
        {"Heads/Euro.BMP",
         "Heads/EuroAngry.BMP",
         {nullptr, rgb(70, 44, 110), silver, COLLAR_V, pale, rgb(112, 84, 60), HAIR_BALD, HEAD_NONE, 42, 0.8f,
          false, true, false, false, calm}},
        {"Heads/African.BMP",
         "Heads/AfricanAngry.BMP",
         {nullptr, rgb(150, 104, 30), rgb(40, 120, 70), COLLAR_ROBE, deep, black, HAIR_CROP, HEAD_NONE, 43,
          0.7f, false, false, false, false, calm}},
        {"Heads/Cephrunian.BMP",
         "Heads/CephrunianAngry.BMP",
         {nullptr, rgb(24, 100, 84), amber, COLLAR_MANDARIN, deep, black, HAIR_CROP, HEAD_CIRCLET, 43, 0.7f,
          false, false, false, false, rgb(80, 220, 180)}},
        {"Heads/QuennaSeeker.BMP",
         "Heads/QuennaSeekerAngry.BMP",
         {nullptr, rgb(64, 30, 96), rgb(200, 150, 255), COLLAR_ROBE, pale, auburn, HAIR_UPDO, HEAD_CIRCLET,
          38, 0.2f, false, false, false, false, seeker}},
        {"Heads/Pirate.BMP",
         nullptr,
         {nullptr, rgb(64, 46, 34), rgb(120, 110, 100), COLLAR_PLATES, brown, rgb(44, 30, 24), HAIR_BANDANA,
          HEAD_NONE, 43, 1.0f, false, true, true, true, angry}},
        {"Heads/SeekerMystery.BMP",
         nullptr,
         {nullptr, rgb(30, 20, 46), rgb(110, 70, 170), COLLAR_ROBE, pale, rgb(40, 28, 62), HAIR_CROP,
          HEAD_HOOD, 40, 0.4f, false, false, false, false, seeker}},
    };

    bool ok = true;
    uint32_t seed = 1;
    for (const Base& b : people) {
        Persona p = b.p;
        p.file = b.calmfile;
        ok = writebmp(stage + "/" + p.file, portrait(p, seed)) && ok;
        if (b.angryfile) {
            p.file = b.angryfile;
            p.angry = true;
            p.backglow = angry;
            ok = writebmp(stage + "/" + p.file, portrait(p, seed)) && ok;
        }
        ++seed;
    }
    if (!ok) {
        std::fputs("gen_portraits: cannot write the portraits\n", stderr);
        return 1;
    }
    return 0;
}
