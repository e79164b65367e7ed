// Drawing helpers shared by the image generators: a floating-point RGBA canvas (y grows
// downwards, as in the picture), anti-aliased shapes, deterministic noise and 24-bit BMP output
// with an optional "_A" alpha image beside it. Header-only.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gen {

// Channels are nominally 0 to 1 and colour is not premultiplied by alpha. Colour may rise above 1
// while drawing, because clamping is left to tobyte on output.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Colour rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
// Interpolates all four channels separately, without weighting colour by alpha; t is not clamped,
// so values outside 0 to 1 extrapolate.
inline Colour mix(const Colour& x, const Colour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Colour scaled(const Colour& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Colour withalpha(const Colour& c, float a) { return {c.r, c.g, c.b, a}; }

// The game's palette: deep space blues with warm amber highlights.
namespace palette {
const Colour space = rgb(6, 10, 26);
const Colour navy = rgb(14, 26, 58);
const Colour blue = rgb(34, 70, 132);
const Colour steel = rgb(92, 128, 178);
const Colour ice = rgb(178, 210, 240);
const Colour amber = rgb(255, 176, 58);
const Colour gold = rgb(255, 214, 120);
const Colour ember = rgb(214, 96, 28);
const Colour white = rgb(255, 255, 255);
const Colour green = rgb(84, 220, 110);
const Colour red = rgb(232, 64, 52);
const Colour grey = rgb(140, 146, 160);
const Colour dark = rgb(20, 22, 30);
}  // namespace palette

inline float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Eased step from 0 at e0 to 1 at e1, flat at both ends. The edges must differ, since their
// difference is the divisor; passing them in reverse order gives a falling step.
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Deterministic hash noise (tools only; the game's own generator is not involved).
inline uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
    // way, so the same inputs give the same hash everywhere.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
inline float hashf(int32_t x, int32_t y, uint32_t seed) {
    // Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result can be 0 but
    // never reaches 1.
    return float(hash3(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}

// Value noise, periodic in x and y with the given period (0: not periodic).
inline float valuenoise(float x, float y, uint32_t seed, int period = 0) {
    // Floor rather than a plain cast keeps the fraction in range for negative input: x = -0.25
    // gives lattice column -1 and fraction 0.75, where truncation would give column 0 and -0.25.
    int32_t xi = int32_t(std::floor(x)), yi = int32_t(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    auto at = [&](int32_t a, int32_t b) {
        if (period > 0) {
            // The remainder of a negative number is negative in C++, hence the second step: with
            // period 4, a = -1 gives -1, then 3, and so matches column 3.
            a = ((a % period) + period) % period;
            b = ((b % period) + period) % period;
        }
        return hashf(a, b, seed);
    };
    // Eased weights have zero slope at the lattice points, which hides the grid lines that
    // straight interpolation would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(xi, yi) + (at(xi + 1, yi) - at(xi, yi)) * sx;
    float bot = at(xi, yi + 1) + (at(xi + 1, yi + 1) - at(xi, yi + 1)) * sx;
    return top + (bot - top) * sy;
}

// Sums octaves of doubling frequency and halving strength. Dividing by the total strength keeps
// the result in the range of a single octave whatever their number; octaves must be at least 1, or
// the division is 0 by 0.
inline float fbm(float x, float y, uint32_t seed, int octaves, int period = 0) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valuenoise(x, y, seed + uint32_t(i) * 101u, period);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period has to double along with the coordinates to keep the tile seamless: a tile 4
        // units wide spans 8 units in the next octave.
        if (period > 0) period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

class Canvas {
  public:
    int w, h;
    std::vector<Colour> px;

    Canvas(int width, int height, Colour fill = {0, 0, 0, 0})
        : w(width), h(height), px(size_t(width) * height, fill) {}

    // Row-major access with no bounds check. The blend and add methods test the range first, so
    // shapes may hang over the edge, but direct callers must stay inside.
    Colour& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Colour& at(int x, int y) const { return px[size_t(y) * w + x]; }

    // Source-over with a coverage factor.
    void blend(int x, int y, const Colour& c, float coverage = 1.0f) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float a = clamp01(c.a * coverage);
        if (a <= 0) return;
        Colour& d = at(x, y);
        // The new alpha is the source plus whatever of the old pixel still shows through.
        // Half-transparent white over opaque black gives 0.5 + 1 * 0.5 = 1, and a red channel of
        // (1 * 0.5 + 0) / 1 = 0.5.
        float oa = a + d.a * (1 - a);
        if (oa <= 0) {
            d = {0, 0, 0, 0};
            return;
        }
        // Dividing by the new alpha undoes the weighting, since pixels are stored unpremultiplied.
        // Over a fully transparent pixel this yields the source colour unchanged, whatever colour
        // lay hidden there.
        d.r = (c.r * a + d.r * d.a * (1 - a)) / oa;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / oa;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / oa;
        d.a = oa;
    }

    // Additive light (keeps alpha at least the light's strength).
    void add(int x, int y, const Colour& c, float k) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        Colour& d = at(x, y);
        // Sums are not clamped here, so overlapping lights keep building up and saturate only when
        // written out. The alpha of c is ignored; a caller wanting it must fold it into k.
        d.r += c.r * k;
        d.g += c.g * k;
        d.b += c.b * k;
        d.a = std::max(d.a, clamp01(k));
    }

    // Calls f(x, y, px, py) for every pixel of the box, px/py the pixel centre.
    template <class F>
    void each(float x0, float y0, float x1, float y1, F f) {
        // Clips the box to the canvas; one that lies wholly outside leaves an empty range and f is
        // not called. The rounding goes outwards, so f also sees pixels just beyond the box and
        // must work out its own coverage.
        int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
        int ix1 = std::min(w - 1, int(std::ceil(x1))), iy1 = std::min(h - 1, int(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) f(x, y, x + 0.5f, y + 0.5f);
    }

    // Shapes with anti-aliased edges from a signed distance (negative inside).
    template <class SD>
    void fillsdf(float x0, float y0, float x1, float y1, const Colour& c, SD sd) {
        // The box grows by a pixel on each side because the soft edge reaches half a pixel beyond
        // the shape.
        each(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float px, float py) {
            float d = sd(px, py);
            // Turns distance in pixels into coverage: -0.5 or less is full, 0 on the outline is
            // half, 0.5 or more is none. The sd function must therefore return true pixel
            // distances near the edge, or the edge becomes too hard or too blurred.
            blend(x, y, c, clamp01(0.5f - d));
        });
    }

    void fillrect(float x0, float y0, float x1, float y1, const Colour& c) {
        fillsdf(x0, y0, x1, y1, c, [&](float px, float py) {
            // The largest of the four side distances is negative only inside all of them.
            // Whole-number edges come out crisp: with x0 = 10, the centre 10.5 gives -0.5 and full
            // coverage, while 9.5 gives 0.5 and none.
            return std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1));
        });
    }

    void fillroundrect(float x0, float y0, float x1, float y1, float r, const Colour& c) {
        // hx and hy are the half extents of an inner box shrunk by r; the distance to that box
        // minus r rounds the corners. r must not exceed half the shorter side, or the inner box
        // turns negative.
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        fillsdf(x0, y0, x1, y1, c, [&](float px, float py) {
            float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
        });
    }

    void fillcircle(float cx, float cy, float r, const Colour& c) {
        fillsdf(cx - r, cy - r, cx + r, cy + r, c,
                [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
    }

    void ring(float cx, float cy, float r, float thickness, const Colour& c) {
        // The thickness is centred on r, so the band runs from r - thickness / 2 to r + thickness
        // / 2 and the box must use the outer radius.
        float ro = r + thickness / 2;
        fillsdf(cx - ro, cy - ro, cx + ro, cy + ro, c, [&](float px, float py) {
            return std::fabs(std::hypot(px - cx, py - cy) - r) - thickness / 2;
        });
    }

    // An arc of a ring from angle a0 to a1 (radians, 0 = right, growing clockwise on screen).
    void arc(float cx, float cy, float r, float thickness, float a0, float a1, const Colour& c) {
        float ro = r + thickness;
        fillsdf(cx - ro, cy - ro, cx + ro, cy + ro, c, [&](float px, float py) {
            // atan2 yields -pi to pi, so angles below a0 are raised by full turns before the
            // comparison. For an arc from pi to 2 pi, the pixel straight above the centre starts
            // at -pi / 2 and becomes 3 pi / 2, which is inside.
            float a = std::atan2(py - cy, px - cx);
            while (a < a0) a += 6.2831853f;
            float d = std::fabs(std::hypot(px - cx, py - cy) - r) - thickness / 2;
            // The huge distance gives zero coverage outside the angle range, so the two ends are
            // cut hard, without the soft edge of the sides.
            return a <= a1 ? d : 1e9f;
        });
    }

    void line(float ax, float ay, float bx, float by, float width, const Colour& c) {
        float hw = width / 2;
        fillsdf(std::min(ax, bx) - hw, std::min(ay, by) - hw, std::max(ax, bx) + hw, std::max(ay, by) + hw, c,
                [&](float px, float py) {
                    float dx = bx - ax, dy = by - ay;
                    float len2 = dx * dx + dy * dy;
                    // Position of the nearest point along the segment, clamped to its ends, which
                    // gives the line round caps. A segment of zero length uses t = 0 and becomes a
                    // dot as wide as the line.
                    float t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
                    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - hw;
                });
    }

    // Convex or concave polygon, 4 x 4 samples per pixel.
    void fillpolygon(const std::vector<float>& xy, const Colour& c) {
        // Points are a flat list of x, y pairs and the outline closes itself; fewer than three
        // points draw nothing.
        size_t n = xy.size() / 2;
        if (n < 3) return;
        float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
        for (size_t i = 0; i < n; ++i) {
            x0 = std::min(x0, xy[2 * i]);
            x1 = std::max(x1, xy[2 * i]);
            y0 = std::min(y0, xy[2 * i + 1]);
            y1 = std::max(y1, xy[2 * i + 1]);
        }
        auto inside = [&](float px, float py) {
            bool in = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                // Even-odd test: each edge crossed to the right of the sample flips the result, so
                // the winding direction does not matter. The first condition rejects horizontal
                // edges, which also keeps the division from having a zero divisor.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        };
        each(x0, y0, x1, y1, [&](int x, int y, float, float) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            blend(x, y, c, hits / 16.0f);
        });
    }

    // Radial glow: strength falls from the centre to the radius.
    void glow(float cx, float cy, float r, const Colour& c, float power = 2.0f, bool additive = false) {
        each(cx - r, cy - r, cx + r, cy + r, [&](int x, int y, float px, float py) {
            float d = std::hypot(px - cx, py - cy) / r;
            if (d >= 1) return;
            // With the default power of 2 the strength halfway out is 0.5 squared, or 0.25; higher
            // powers pull the light towards the centre.
            float k = std::pow(1 - d, power);
            // The additive path multiplies by c.a itself because add ignores it, whereas blend
            // already applies it.
            if (additive)
                add(x, y, c, k * c.a);
            else
                blend(x, y, c, k);
        });
    }

    void vgradient(float y0, float y1, const Colour& top, const Colour& bottom) {
        for (int y = 0; y < h; ++y) {
            // Overwrites whole rows, including alpha, so it belongs before other drawing. Rows
            // above y0 or below y1 take the end colours; y0 and y1 must differ.
            float t = clamp01((y + 0.5f - y0) / (y1 - y0));
            Colour c = mix(top, bottom, t);
            for (int x = 0; x < w; ++x) at(x, y) = c;
        }
    }

    // Copies another canvas in at (x, y), blending.
    void paste(const Canvas& src, int x, int y) {
        for (int j = 0; j < src.h; ++j)
            for (int i = 0; i < src.w; ++i) {
                const Colour& c = src.at(i, j);
                blend(x + i, y + j, c, 1.0f);
            }
    }
};

// Pixel rectangle of a texture-space cell (u, v from the bottom-left of the picture, as the
// texture table stores rows bottom first).
struct Cell {
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    float size() const { return std::min(x1 - x0, y1 - y0); }
};

inline Cell uvcell(const Canvas& c, float u, float v, float uw, float vh) {
    // Flips the vertical axis: on a picture 512 high, v = 0 with vh = 0.25 covers pixel rows 384
    // to 512, the bottom quarter.
    return {u * c.w, (1 - v - vh) * c.h, (u + uw) * c.w, (1 - v) * c.h};
}

// Cell (column, row) of a grid counted from the top-left of the picture.
inline Cell gridcell(int column, int row, float cellw, float cellh) {
    return {column * cellw, row * cellh, (column + 1) * cellw, (row + 1) * cellh};
}

inline void makedirs(const std::string& path) {
    // Creates each parent in turn but not the last component, which is the file name. Starting at
    // 1 skips the leading slash of an absolute path. mkdir results are ignored because an existing
    // directory also reports an error; a real failure shows up when the file is opened.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') {
            std::string part = path.substr(0, i);
            mkdir(part.c_str(), 0755);
        }
}

inline uint8_t tobyte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

// Writes a 24-bit BMP, rows bottom first; alphaimage also writes the "_A" sibling.
inline bool writebmp(const std::string& path, const Canvas& c, bool alphaimage = false) {
    auto write = [&](const std::string& p, bool alpha) {
        makedirs(p);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) return false;
        // BMP rows are padded to a multiple of four bytes: 2 pixels need 6 bytes, and (6 + 3) & ~3
        // gives 8. The padding stays zero because buf starts zeroed and only pixel bytes are
        // overwritten.
        uint32_t row = (uint32_t(c.w) * 3 + 3) & ~3u;
        uint32_t image = row * uint32_t(c.h);
        uint8_t hdr[54] = {'B', 'M'};
        auto put32 = [&](int off, uint32_t v) {
            // Writes the bytes one by one, lowest first, so the header is little-endian on any
            // host.
            for (int i = 0; i < 4; ++i) hdr[off + i] = uint8_t(v >> (8 * i));
        };
        // The pixel data starts at 54: a 14-byte file header followed by the 40-byte info header.
        put32(2, 54 + image);
        put32(10, 54);
        put32(14, 40);
        put32(18, uint32_t(c.w));
        put32(22, uint32_t(c.h));
        hdr[26] = 1;
        hdr[28] = 24;
        put32(34, image);
        put32(38, 3780);
        put32(42, 3780);
        std::fwrite(hdr, 1, 54, f);
        std::vector<uint8_t> buf(row, 0);
        // The positive height in the header declares a bottom-up image, so the last canvas row has
        // to go first.
        for (int y = c.h - 1; y >= 0; --y) {
            for (int x = 0; x < c.w; ++x) {
                const Colour& p = c.at(x, y);
                if (alpha) {
                    buf[x * 3] = buf[x * 3 + 1] = buf[x * 3 + 2] = tobyte(p.a);
                } else {
                    // The format stores each pixel as blue, green, red.
                    buf[x * 3] = tobyte(p.b);
                    buf[x * 3 + 1] = tobyte(p.g);
                    buf[x * 3 + 2] = tobyte(p.r);
                }
            }
            std::fwrite(buf.data(), 1, row, f);
        }
        return std::fclose(f) == 0;
    };
    bool ok = write(path, false);
    if (alphaimage) {
        // Replaces the last four characters, so the path must end in a three-letter extension:
        // "Normal.bmp" becomes "Normal_A.BMP".
        std::string a = path.substr(0, path.size() - 4) + "_A.BMP";
        // The write stands before && ok so that the alpha image is attempted even when the colour
        // image failed.
        ok = write(a, true) && ok;
    }
    return ok;
}

// Flattens the canvas over a solid background (for images without an alpha file).
inline void flatten(Canvas& c, const Colour& bg) {
    for (Colour& p : c.px) {
        // Every pixel ends up opaque; the alpha of bg plays no part.
        p = {p.r * p.a + bg.r * (1 - p.a), p.g * p.a + bg.g * (1 - p.a), p.b * p.a + bg.b * (1 - p.a), 1};
    }
}

}  // namespace gen
