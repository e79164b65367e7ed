// The structure and ship models: every mesh is composed from boxes, cylinders, cones, domes
// and rings and written as OBJ, and every texture base gets a colour image ("Col.BMP", with
// an "_A" coverage image where glass or faction paint is wanted) and a height map
// ("Bump_H.BMP").
//
// Structures stand with y up (the loader turns OBJ y into the surface normal and scales by
// 0.1), so a lamp the game places 0.25 above the ground is 2.5 units up here. Ships lie
// with the nose along +x and z up, as the basic frigate does.
//
// Every texture is split into four bands of v (band 0 at the top of the picture, since
// the loader flips v): 0 walls or hull plating,
// 1 trim (painted in the owner's colour through the coverage image), 2 dark machinery,
// 3 glass or lights. A primitive picks its band, and its texture coordinates stay inside
// that band.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace {

// Builds a fixed list of meshes and a shorter list of textures and writes them under the staging
// folder named on the command line. Each builder gets an empty Mesh and places primitives through
// Frame values; the primitives hand their corners to Mesh::face, and Mesh::write turns the stored
// arrays into OBJ text. Textures take a separate path, in which paint fills a colour and a height
// canvas from a Look. The two paths meet in the Band numbers, which pick both the rows a face
// samples and the rows paint colours, so they must change together.
const float kPi = 3.14159265f;

struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of being divided by zero, so a degenerate face gets a
// zero normal rather than NaN.
V3 unit(V3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0f / l) : a;
}

// The values are used as numbers: face places a band at (band + offset) / 4 and paint finds it as
// row / 16.
enum Band { WALL = 0, TRIM = 1, DARK = 2, GLASS = 3 };

// A placement: local x, y, z axes (already scaled) and an origin. Primitives are built
// around the local y axis and placed through it.
struct Frame {
    // The defaults are the identity at the origin. The axes have to stay right-handed, as the
    // functions below keep them, or the corner order of faces placed through the frame is
    // mirrored.
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, o{0, 0, 0};
    V3 at(V3 p) const { return o + x * p.x + y * p.y + z * p.z; }
    // Leaves out the origin, since a direction does not move with the frame. Rescaling the result
    // to unit length is enough for rotations and uniform scaling; axes of unequal length would
    // tilt the normals off their surfaces.
    V3 dir(V3 n) const { return unit(x * n.x + y * n.y + z * n.z); }
};

Frame at(float x, float y, float z) {
    Frame f;
    f.o = {x, y, z};
    return f;
}
// Local y along +x (ship hulls); local z stays up.
Frame alongx(float x, float y, float z) {
    Frame f;
    // Local x goes to -y, which keeps the axes right-handed. With the origin at zero, local (1, 2,
    // 3) lands at (2, -1, 3).
    f.x = {0, -1, 0};
    f.y = {1, 0, 0};
    f.z = {0, 0, 1};
    f.o = {x, y, z};
    return f;
}
// Local y along +z (upright parts of ships).
Frame alongz(float x, float y, float z) {
    Frame f;
    f.x = {1, 0, 0};
    f.y = {0, 0, 1};
    // Local z points to -y so that x cross y still gives z; with +y here the faces would turn
    // inside out.
    f.z = {0, -1, 0};
    f.o = {x, y, z};
    return f;
}
// Turned by `deg` about the local y axis.
Frame turned(Frame f, float deg) {
    float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    Frame r = f;
    // Only x and z rotate; f.y and the origin stay as they were. From the plain axes, 90 degrees
    // takes local x to -z and local z to +x, so (1, 0, 0) moves to (0, 0, -1).
    r.x = f.x * c + f.z * (-s);
    r.z = f.x * s + f.z * c;
    return r;
}
// Tilted by `deg` about the local x axis.
Frame tilted(Frame f, float deg) {
    float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    Frame r = f;
    // x and the origin stay fixed while y leans towards the old z. From the plain axes, 90 degrees
    // turns y into +z and z into -y, which lays the axis of an upright ring or cylinder level.
    r.y = f.y * c + f.z * s;
    r.z = f.y * (-s) + f.z * c;
    return r;
}

// Collects faces in model coordinates. Every corner gets its own entry in pos, nrm and tex, even
// where faces touch, so the three arrays keep equal length and one index serves for all of them.
class Mesh {
  public:
    // One planar or curved face: corners counter-clockwise seen from outside, with their
    // normals and texture coordinates (u 0..1 around, v 0..1 up inside the band).
    void face(const Frame& f, const std::vector<V3>& p, const std::vector<V3>& n, const std::vector<float>& u,
              const std::vector<float>& v, Band band) {
        // n, u and v must hold at least as many entries as p, because they are read by the same
        // index without a check.
        std::vector<int> idx;
        for (size_t i = 0; i < p.size(); ++i) {
            pos.push_back(f.at(p[i]));
            nrm.push_back(f.dir(n[i]));
            // Leaves a margin of 6 percent at either end of the band, about one of its 16 pixel
            // rows, to keep samples off the neighbouring band. TRIM runs from 1.06 / 4 = 0.265 to
            // 1.94 / 4 = 0.485, inside its quarter of 0.25 to 0.5.
            float vv = (float(band) + 0.06f + 0.88f * gen::clamp01(v[i])) / 4.0f;
            tex.push_back({u[i], vv, 0});
            // Taken after the push, so the first corner gets 1: OBJ counts from 1.
            idx.push_back(int(pos.size()));
        }
        faces.push_back(idx);
    }
    void quad(const Frame& f, V3 a, V3 b, V3 c, V3 d, Band band, float u0 = 0, float u1 = 1) {
        // The normal comes from a, b and c alone and follows their order, so d has to lie in the
        // same plane. Reversing the corners turns the face round, which thin two-sided sheets rely
        // on.
        V3 n = unit(cross(b - a, c - a));
        face(f, {a, b, c, d}, {n, n, n, n}, {u0, u1, u1, u0}, {0, 0, 1, 1}, band);
    }

    // An axis-aligned box of half sizes (hx, hy, hz) centred on c in the frame.
    void box(const Frame& f, V3 c, V3 h, Band side, Band top = WALL) {
        V3 p[8];
        // The bits of the index choose the sign on each axis: 1 for x, 2 for y, 4 for z. Corner 5
        // is therefore (+x, -y, +z). A negative half size would mirror the corners and turn the
        // faces inwards.
        for (int i = 0; i < 8; ++i)
            p[i] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)};
        quad(f, p[4], p[5], p[7], p[6], side);  // +z
        quad(f, p[1], p[0], p[2], p[3], side);  // -z
        quad(f, p[5], p[1], p[3], p[7], side);  // +x
        quad(f, p[0], p[4], p[6], p[2], side);  // -x
        // top covers only the local +y face; the -y face below takes DARK whatever bands are
        // given.
        quad(f, p[6], p[7], p[3], p[2], top);   // +y
        quad(f, p[0], p[1], p[5], p[4], DARK);  // -y
    }

    // A frustum along the local y axis from y0 (radius r0) to y1 (radius r1), closed where
    // the radius is above zero and `caps` says so.
    void tube(const Frame& f, float y0, float y1, float r0, float r1, int sides, Band band, bool caps = true,
              Band capband = WALL) {
        // Tilts the side normals by the taper: a cone of radius 0.5 and height 0.5 has slope 1, so
        // its normals rise at 45 degrees, while equal radii give 0. y0 and y1 must differ, since
        // their distance is the divisor.
        float slope = (r0 - r1) / (y1 - y0);
        for (int k = 0; k < sides; ++k) {
            // The last side ends at a full turn with u = 1 instead of wrapping to side 0, so the
            // texture runs on to its edge rather than back across the picture.
            float a0 = 2 * kPi * float(k) / float(sides), a1 = 2 * kPi * float(k + 1) / float(sides);
            // z is negated so that rising angles run counter-clockwise seen from above; with y1
            // above y0 the corner order below then faces outwards.
            V3 d0{std::cos(a0), 0, -std::sin(a0)}, d1{std::cos(a1), 0, -std::sin(a1)};
            V3 n0 = unit({d0.x, slope, d0.z}), n1 = unit({d1.x, slope, d1.z});
            float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
            // With r1 = 0 the two upper corners fall together at the tip and the quad is in effect
            // a triangle.
            face(f,
                 {{d0.x * r0, y0, d0.z * r0},
                  {d1.x * r0, y0, d1.z * r0},
                  {d1.x * r1, y1, d1.z * r1},
                  {d0.x * r1, y1, d0.z * r1}},
                 {n0, n1, n1, n0}, {u0, u1, u1, u0}, {0, 0, 1, 1}, band);
            if (!caps) continue;
            // Caps are fans of triangles around the axis, and a zero radius leaves no disc to
            // close. capband colours only the y1 end; the y0 end takes DARK.
            if (r1 > 0)
                face(f, {{0, y1, 0}, {d0.x * r1, y1, d0.z * r1}, {d1.x * r1, y1, d1.z * r1}},
                     {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {0.5f, u0, u1}, {0.5f, 0, 0}, capband);
            if (r0 > 0)
                face(f, {{0, y0, 0}, {d1.x * r0, y0, d1.z * r0}, {d0.x * r0, y0, d0.z * r0}},
                     {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}}, {0.5f, u1, u0}, {0.5f, 0, 0}, DARK);
        }
    }
    void cylinder(const Frame& f, float y0, float y1, float r, int sides, Band band, Band cap = WALL) {
        tube(f, y0, y1, r, r, sides, band, true, cap);
    }
    void cone(const Frame& f, float y0, float y1, float r, int sides, Band band) {
        tube(f, y0, y1, r, 0, sides, band);
    }

    // Part of a sphere of radius r centred at height y: latitudes from lat0 to lat1 degrees.
    void ball(const Frame& f, float y, float r, float lat0, float lat1, int sides, int rows, Band band) {
        // Each row of latitude is a ring of quads, which narrow to triangles at a pole. lat1 must
        // be above lat0 for the corners to face outwards. A part sphere is left open at its cut.
        for (int j = 0; j < rows; ++j) {
            float b0 = (lat0 + (lat1 - lat0) * float(j) / float(rows)) * kPi / 180;
            float b1 = (lat0 + (lat1 - lat0) * float(j + 1) / float(rows)) * kPi / 180;
            for (int k = 0; k < sides; ++k) {
                float a0 = 2 * kPi * float(k) / float(sides), a1 = 2 * kPi * float(k + 1) / float(sides);
                auto n = [&](float a, float b) {
                    // The unit position on a sphere is also its normal, so one vector serves for
                    // both; for the corner it is scaled by r and lifted by y.
                    return V3{std::cos(b) * std::cos(a), std::sin(b), -std::cos(b) * std::sin(a)};
                };
                V3 q[4] = {n(a0, b0), n(a1, b0), n(a1, b1), n(a0, b1)};
                std::vector<V3> p, ns;
                for (V3 m : q) {
                    p.push_back(V3{0, y, 0} + m * r);
                    ns.push_back(m);
                }
                float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
                float v0 = float(j) / float(rows), v1 = float(j + 1) / float(rows);
                face(f, p, ns, {u0, u1, u1, u0}, {v0, v0, v1, v1}, band);
            }
        }
    }
    // Half a ball in steps of 22.5 degrees, without a floor: the part it stands on has to close it
    // from below.
    void dome(const Frame& f, float y, float r, Band band, int sides = 14) {
        ball(f, y, r, 0, 90, sides, 4, band);
    }
    void sphere(const Frame& f, float y, float r, Band band, int sides = 14) {
        ball(f, y, r, -90, 90, sides, 7, band);
    }

    // A ring about the local y axis at height y: radius R, tube radius t.
    void torus(const Frame& f, float y, float R, float t, int sides, int around, Band band) {
        // k goes round the ring and j round the tube's own section.
        for (int k = 0; k < sides; ++k)
            for (int j = 0; j < around; ++j) {
                auto p = [&](int kk, int jj, V3* nn) {
                    float a = 2 * kPi * float(kk) / float(sides), b = 2 * kPi * float(jj) / float(around);
                    V3 d{std::cos(a), 0, -std::sin(a)};
                    // The normal points away from the tube's centre line: b = 0 is away from the
                    // axis, 90 degrees is up. The corner is the centre line point plus t along it,
                    // so R = 0.8 and t = 0.1 reach from 0.7 to 0.9 off the axis.
                    V3 n = d * std::cos(b) + V3{0, std::sin(b), 0};
                    *nn = n;
                    return d * R + V3{0, y, 0} + n * t;
                };
                V3 n[4];
                V3 q0 = p(k, j, &n[0]), q1 = p(k + 1, j, &n[1]), q2 = p(k + 1, j + 1, &n[2]),
                   q3 = p(k, j + 1, &n[3]);
                float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
                float v0 = float(j) / float(around), v1 = float(j + 1) / float(around);
                face(f, {q0, q1, q2, q3}, {n[0], n[1], n[2], n[3]}, {u0, u1, u1, u0}, {v0, v0, v1, v1}, band);
            }
    }

    // A half cylinder lying along the local z axis (a greenhouse vault), radius r, length
    // from z0 to z1, standing on height y.
    void vault(const Frame& f, float y, float r, float z0, float z1, int sides, Band band) {
        for (int k = 0; k < sides; ++k) {
            // Half a turn from +x over the top to -x. Here u runs along the length and v over the
            // arch, the other way about from tube.
            float a0 = kPi * float(k) / float(sides), a1 = kPi * float(k + 1) / float(sides);
            V3 n0{std::cos(a0), std::sin(a0), 0}, n1{std::cos(a1), std::sin(a1), 0};
            V3 b{0, y, 0};
            face(f,
                 {b + n0 * r + V3{0, 0, z1}, b + n1 * r + V3{0, 0, z1}, b + n1 * r + V3{0, 0, z0},
                  b + n0 * r + V3{0, 0, z0}},
                 {n0, n1, n1, n0}, {0, 0, 1, 1},
                 {float(k) / float(sides), float(k + 1) / float(sides), float(k + 1) / float(sides),
                  float(k) / float(sides)},
                 band);
            face(f, {b, b + n1 * r + V3{0, 0, z1}, b + n0 * r + V3{0, 0, z1}},
                 {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0.5f, 0, 1}, {0, 1, 1}, band);
            face(f, {b, b + n0 * r + V3{0, 0, z0}, b + n1 * r + V3{0, 0, z0}},
                 {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {0.5f, 0, 1}, {0, 1, 1}, band);
        }
    }

    // Acts on the corners stored so far, so it belongs after the last primitive. Normals need no
    // change while k is positive, because a uniform scale keeps directions.
    void scale(float k) {
        for (V3& p : pos) p = p * k;
    }

    // The whole text is built in memory and written in one go. Returns false when the file cannot
    // be opened, fully written or closed.
    bool write(const std::string& stage, const std::string& name) const {
        std::string text = "# " + name + "\n";
        char line[128];
        for (const V3& p : pos) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", p.x, p.y, p.z);
            text += line;
        }
        for (const V3& t : tex) {
            std::snprintf(line, sizeof line, "vt %.4f %.4f\n", t.x, t.y);
            text += line;
        }
        for (const V3& n : nrm) {
            std::snprintf(line, sizeof line, "vn %.3f %.3f %.3f\n", n.x, n.y, n.z);
            text += line;
        }
        for (const std::vector<int>& f : faces) {
            text += "f";
            for (int i : f) {
                // One number stands for position, texture coordinate and normal because face fills
                // the three arrays in step.
                std::snprintf(line, sizeof line, " %d/%d/%d", i, i, i);
                text += line;
            }
            text += "\n";
        }
        std::string path = stage + "/" + name + ".obj";
        // name may contain folders, as in Buildings/HQ, and fopen creates none, so this has to
        // come first.
        gen::makedirs(path);
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts too, since buffered data may fail only at the final flush.
        return std::fclose(out) == 0 && ok;
    }

  private:
    // tex keeps u in x and the already banded v in y. faces holds one list of 1-based indices per
    // face.
    std::vector<V3> pos, nrm, tex;
    std::vector<std::vector<int>> faces;
};

// ---- Textures ----

struct Look {
    // Base tones, one per band; paint varies their brightness with noise.
    gen::Colour wall, trim, dark, glass;
    float glassalpha;  // coverage of band 3 (1: opaque lights)
    bool windows;      // lit window rows on the walls
};

// Colour and height images of one texture base.
bool paint(const std::string& stage, const std::string& base, const Look& k, uint32_t seed) {
    const int S = 64;
    gen::Canvas col(S, S), hgt(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // The 64 rows make four bands of 16, and by is the row inside the band, 0 to 15. Row
            // 37 gives band 2 and by 5.
            int band = y / (S / 4);  // texture v runs down the picture: band 3 at its bottom
            int by = y % (S / 4);
            float n = gen::fbm(float(x) / 8, float(y) / 8, seed, 3, 8);
            gen::Colour c;
            float h = 0.5f;
            float a = 1.0f;
            switch (band) {
                case WALL: {
                    c = gen::scaled(k.wall, 0.85f + 0.3f * n);
                    // Seams cut the wall into four panels of 16 pixels across, with a line along
                    // the band's first row. They are darkened and lowered together, so the groove
                    // shows in both images.
                    bool seam = (x % 16 == 0) || (by == 0);
                    if (seam) {
                        c = gen::scaled(c, 0.7f);
                        h = 0.3f;
                    }
                    // Windows are four pixels wide, at x 2 to 5 of each 8, and four rows high,
                    // clear of the seams. The hash takes the column x / 8 and the pixel row, so
                    // the four pixels across agree while each row is lit or dark by itself.
                    if (k.windows && by >= 6 && by <= 9 && (x % 8) >= 2 && (x % 8) <= 5 &&
                        gen::hashf(x / 8, y, seed) > 0.35f) {
                        c = gen::mix(k.glass, gen::palette::gold, 0.5f);
                        h = 0.4f;
                    }
                    break;
                }
                case TRIM:
                    c = gen::scaled(k.trim, 0.9f + 0.2f * n);
                    // The reduced coverage is what marks the trim for the owner's colour; wall and
                    // machinery stay at 1.
                    a = 0.35f;
                    h = (by == 0 || by == S / 4 - 1) ? 0.3f : 0.6f;
                    break;
                case DARK:
                    c = gen::scaled(k.dark, 0.8f + 0.4f * n);
                    // Raised diagonal ribs, six pixels apart, shifting by one pixel from row to
                    // row.
                    h = ((x + by) % 6 == 0) ? 0.7f : 0.45f;
                    break;
                default:
                    c = gen::mix(k.glass, gen::palette::white, 0.25f * n);
                    a = k.glassalpha;
                    h = (x % 8 == 0 || by % 8 == 0) ? 0.6f : 0.5f;
                    // A frame line every 8 pixels stays opaque and takes the machinery colour, so
                    // see-through panes are still held in solid bars.
                    if (x % 8 == 0 || by % 8 == 0) a = 1.0f, c = gen::scaled(k.dark, 1.2f);
                    break;
            }
            // Set last, so that it replaces whatever alpha the colour helpers above returned.
            c.a = a;
            col.at(x, y) = c;
            hgt.at(x, y) = {h, h, h, 1};
        }
    // The result is kept rather than returned at once, so the height map is written even when the
    // colour image fails.
    bool ok = gen::writebmp(stage + "/" + base + "Col.BMP", col, true);
    return gen::writebmp(stage + "/" + base + "Bump_H.BMP", hgt) && ok;
}

using gen::rgb;
// The values are wall, trim, dark, glass, glass coverage and lit windows. Only kFarm and kBlight
// have glass coverage below 1.
const Look kHabitat{rgb(200, 204, 212), rgb(70, 120, 200), rgb(70, 74, 86), rgb(150, 200, 240), 1.0f, true};
const Look kIndustry{rgb(150, 136, 118), rgb(220, 150, 50), rgb(60, 56, 54), rgb(255, 190, 90), 1.0f, true};
const Look kPower{rgb(186, 190, 170), rgb(230, 190, 40), rgb(64, 66, 60), rgb(140, 255, 160), 1.0f, false};
const Look kFarm{rgb(190, 180, 150), rgb(90, 170, 70), rgb(80, 110, 50), rgb(160, 240, 170), 0.45f, false};
const Look kBlight{rgb(150, 130, 150), rgb(170, 60, 170), rgb(70, 60, 50), rgb(190, 210, 90), 0.45f, false};
const Look kTech{rgb(210, 214, 226), rgb(60, 150, 220), rgb(52, 58, 76), rgb(120, 220, 255), 1.0f, true};
const Look kCity{rgb(170, 176, 196), rgb(150, 100, 230), rgb(44, 46, 62), rgb(200, 210, 255), 1.0f, true};
const Look kPort{rgb(160, 164, 172), rgb(230, 70, 60), rgb(58, 60, 66), rgb(255, 240, 200), 1.0f, true};
const Look kRock{rgb(96, 74, 60), rgb(255, 110, 30), rgb(46, 36, 32), rgb(255, 150, 60), 1.0f, false};
const Look kGov{rgb(226, 222, 210), rgb(190, 40, 190), rgb(70, 64, 72), rgb(255, 200, 255), 1.0f, true};
const Look kHull{rgb(176, 184, 196), rgb(70, 110, 200), rgb(56, 60, 72), rgb(130, 220, 255), 1.0f, true};
const Look kHeavy{rgb(142, 148, 160), rgb(200, 60, 50), rgb(48, 50, 58), rgb(255, 170, 80), 1.0f, true};
const Look kStation{rgb(196, 200, 206), rgb(240, 180, 60), rgb(60, 64, 76), rgb(170, 230, 255), 1.0f, true};

// ---- Structures (y up, footprint within about 1 unit of the centre) ----

Frame ground() { return at(0, 0, 0); }

// The foundation slab every structure stands on, with a painted rim.
void base(Mesh& m, float r, float h = 0.15f) { m.tube(ground(), 0, h, r, r * 0.92f, 16, TRIM, true, DARK); }

void hq(Mesh& m) {
    // The slab is 0.15 high by default. The parts on it begin at 0.1 or 0.15, in or on the slab,
    // so no gap shows.
    base(m, 1.0f);
    m.box(ground(), {0, 0.5f, 0}, {0.7f, 0.35f, 0.45f}, WALL, TRIM);
    // The parts stack by height: the block ends at 0.5 + 0.35 = 0.85, the drum at 2.05 and the
    // dome at 2.37, which hides the foot of the mast at 2.3. Changing one height means moving
    // those above it.
    m.cylinder(at(0, 0.85f, 0), 0, 1.2f, 0.28f, 12, WALL, TRIM);
    m.dome(at(0, 0, 0), 2.05f, 0.32f, GLASS);
    m.cylinder(at(0, 2.3f, 0), 0, 0.6f, 0.03f, 6, DARK);
    for (float s : {-1.0f, 1.0f}) m.cylinder(at(0.75f * s, 0, 0.45f), 0.1f, 0.6f, 0.2f, 10, WALL, TRIM);
}

void atmosgen(Mesh& m) {
    base(m, 0.95f);
    m.tube(ground(), 0.1f, 1.4f, 0.6f, 0.5f, 16, WALL, true, TRIM);
    m.cone(at(0, 1.4f, 0), 0, 0.5f, 0.5f, 16, TRIM);
    for (int i = 0; i < 3; ++i) {
        Frame f = turned(ground(), float(i) * 120 + 30);
        // Moves the origin along the frame's own turned x axis, so the pipe stands 0.7 from the
        // centre. The first, at 30 degrees, lands at (0.61, 0, -0.35).
        f.o = f.at({0.7f, 0, 0});
        m.cylinder(f, 0.1f, 2.1f, 0.1f, 8, DARK, GLASS);
    }
}

void atmoscon(Mesh& m) {
    base(m, 0.9f);
    m.tube(ground(), 0.1f, 1.6f, 0.5f, 0.3f, 14, WALL, true, TRIM);
    m.cylinder(ground(), 1.6f, 2.6f, 0.12f, 8, DARK);
    m.tube(ground(), 2.6f, 2.9f, 0.12f, 0.22f, 8, TRIM, true, GLASS);
}
// Three fan blades and a hub turning about the upright axis.
void atmosconspin(Mesh& m) {
    // Uses the same coordinates as atmoscon: the hub lies on its mast, which runs from 1.6 to 2.6,
    // and the mast's radius of 0.12 has to stay below the hub's 0.18.
    m.cylinder(ground(), 1.95f, 2.15f, 0.18f, 10, TRIM);
    for (int i = 0; i < 3; ++i) {
        Frame f = tilted(turned(at(0, 2.05f, 0), float(i) * 120), 0);
        // The blade reaches from 0.45 - 0.32 = 0.13 to 0.77, so its root is hidden in the hub.
        m.box(f, {0.45f, 0, 0}, {0.32f, 0.03f, 0.09f}, WALL, TRIM);
    }
}

// Spreads the domes evenly on a circle of radius 0.62. r has to shrink as count grows: six domes
// have centres 0.62 apart and touch at r = 0.31. With r = 0.3 the ring reaches 0.92, the top edge
// of a slab of radius 1.
void colonialdomes(Mesh& m, int count, float r) {
    for (int i = 0; i < count; ++i) {
        float a = float(i) * 2 * kPi / float(count) + 0.4f;
        Frame f = at(0.62f * std::cos(a), 0.1f, 0.62f * std::sin(a));
        // The frame already sits at 0.1, so the drum spans 0 to 0.25 in the model and its foot
        // goes down through the slab.
        m.cylinder(f, -0.1f, 0.15f, r, 12, WALL, WALL);
        m.dome(f, 0.15f, r, GLASS);
    }
}

void colonial1(Mesh& m) {
    base(m, 1.0f, 0.1f);
    colonialdomes(m, 4, 0.3f);
    m.cylinder(ground(), 0.1f, 0.5f, 0.35f, 14, WALL, WALL);
    m.dome(ground(), 0.5f, 0.35f, GLASS);
}

void colonial2(Mesh& m) {
    base(m, 1.0f, 0.1f);
    colonialdomes(m, 5, 0.27f);
    m.tube(ground(), 0.1f, 1.9f, 0.32f, 0.2f, 12, WALL, true, TRIM);
    m.dome(ground(), 1.9f, 0.2f, GLASS);
    // Starts inside the dome, which ends at 2.1, so no gap shows at the mast's foot.
    m.cylinder(ground(), 2.0f, 2.45f, 0.03f, 6, DARK);
}

void colonial3(Mesh& m) {
    base(m, 1.05f, 0.1f);
    colonialdomes(m, 6, 0.25f);
    m.tube(ground(), 0.1f, 2.7f, 0.4f, 0.26f, 14, WALL, true, TRIM);
    // Takes up the radius the tower ends with, 0.26 at 2.7, so the two join flush.
    m.tube(ground(), 2.7f, 3.0f, 0.26f, 0.1f, 14, GLASS);
    m.cylinder(ground(), 2.9f, 3.75f, 0.035f, 6, DARK);
    for (float s : {-1.0f, 1.0f})
        m.tube(at(0.45f * s, 0, -0.35f), 0.1f, 1.5f, 0.18f, 0.14f, 10, WALL, true, TRIM);
}

void hydroponics(Mesh& m, bool blighted) {
    base(m, 1.0f, 0.1f);
    // The bed's top is at 0.3. greenhouses stands its vaults at that height in a mesh of its own,
    // so the two have to change together.
    m.box(ground(), {0, 0.2f, 0}, {0.85f, 0.1f, 0.75f}, WALL, DARK);
    m.cylinder(at(0.7f, 0, -0.55f), 0.1f, 0.9f, 0.15f, 10, WALL, TRIM);
    // Five growths along x, swinging between z -0.1 and 0.1. Centred at 0.28 with radius 0.09,
    // they stand 0.07 out of the bed.
    if (blighted)
        for (int i = 0; i < 5; ++i)
            m.sphere(at(-0.6f + 0.3f * float(i), 0.28f, 0.2f * float(i % 2) - 0.1f), 0, 0.09f, DARK, 8);
}
void greenhouses(Mesh& m, float r) {
    // The vaults are 0.5 apart, less than twice either radius used (0.42 and 0.36), so neighbours
    // overlap.
    for (float x : {-0.45f, 0.05f, 0.55f}) m.vault(at(x, 0, 0), 0.3f, r, -0.65f, 0.65f, 8, GLASS);
}

void aeroponics(Mesh& m) {
    base(m, 1.0f, 0.1f);
    m.tube(ground(), 0.1f, 1.4f, 0.55f, 0.45f, 14, WALL, true, DARK);
    for (float y : {0.5f, 0.95f}) m.torus(ground(), y, 0.5f, 0.05f, 16, 4, TRIM);
}
// Sits at 1.4, where the tube of aeroponics ends, and overhangs its rim of 0.45 slightly.
void aeroponicsglass(Mesh& m) { m.dome(ground(), 1.4f, 0.48f, GLASS, 16); }

void farm(Mesh& m) {
    base(m, 1.05f, 0.06f);
    // Four strips 0.32 wide and 0.4 apart leave paths of 0.08; their tops alternate between two
    // bands.
    for (int i = 0; i < 4; ++i)
        m.box(ground(), {-0.6f + 0.4f * float(i), 0.1f, 0.0f}, {0.16f, 0.04f, 0.8f}, DARK,
              i % 2 ? TRIM : GLASS);
    m.cylinder(at(0.75f, 0, 0.7f), 0.05f, 0.9f, 0.16f, 10, WALL, WALL);
    m.dome(at(0.75f, 0, 0.7f), 0.9f, 0.16f, TRIM);
}

void solararray(Mesh& m) {
    base(m, 1.0f, 0.06f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            Frame f = at(-0.55f + 0.55f * float(i), 0, -0.35f + 0.7f * float(j));
            m.cylinder(f, 0.05f, 0.35f, 0.03f, 6, DARK);
            // Only the axes are tilted; the origin is then set through the upright frame, so the
            // panel's centre stays straight above the post. At 30 degrees its half length of 0.28
            // puts one edge 0.14 lower and the other 0.14 higher.
            Frame p = tilted(f, 30);
            p.o = f.at({0, 0.4f, 0});
            m.box(p, {0, 0, 0}, {0.24f, 0.02f, 0.28f}, DARK, GLASS);
        }
}

void nuclear(Mesh& m) {
    base(m, 1.05f);
    // Two cooling towers; their tops are the smoke vents.
    for (float s : {-1.0f, 1.0f}) {
        Frame f = at(0.63f * s, 0, 0.63f);
        // The two tubes share radius 0.22 at 1.5 and form the waist there. Without caps the tower
        // stays open at the top and has no disc across its inside.
        m.tube(f, 0.1f, 1.5f, 0.36f, 0.22f, 14, WALL, false);
        m.tube(f, 1.5f, 2.75f, 0.22f, 0.3f, 14, WALL, false);
        m.torus(f, 2.75f, 0.28f, 0.03f, 14, 3, DARK);
    }
    m.box(ground(), {0, 0.45f, -0.45f}, {0.5f, 0.35f, 0.3f}, WALL, TRIM);
    m.dome(at(0, 0.8f, -0.45f), 0, 0.3f, TRIM);
}

void research(Mesh& m) {
    base(m, 1.0f);
    m.box(ground(), {0, 0.35f, 0}, {0.5f, 0.25f, 0.5f}, WALL, TRIM);
    m.cylinder(ground(), 0.6f, 2.0f, 0.1f, 8, DARK);
    // researchspin centres its rings on this height, 2.25, so the two have to move together.
    m.sphere(ground(), 2.25f, 0.18f, GLASS);
}
// Two crossed rings spinning about the upright mast.
void researchspin(Mesh& m) {
    m.torus(tilted(at(0, 2.25f, 0), 90), 0, 0.55f, 0.04f, 20, 4, TRIM);
    m.torus(turned(tilted(at(0, 2.25f, 0), 90), 90), 0, 0.45f, 0.04f, 20, 4, WALL);
}

void goodsfactory(Mesh& m) {
    base(m, 1.05f);
    m.box(ground(), {0, 0.4f, 0}, {0.8f, 0.3f, 0.55f}, WALL, DARK);
    // A saw-tooth roof of glazed ridges.
    for (int i = 0; i < 4; ++i) {
        float x0 = -0.8f + 0.4f * float(i);
        m.quad(ground(), {x0, 0.7f, 0.55f}, {x0, 0.7f, -0.55f}, {x0 + 0.4f, 1.0f, -0.55f},
               {x0 + 0.4f, 1.0f, 0.55f}, TRIM);
        m.quad(ground(), {x0 + 0.4f, 1.0f, 0.55f}, {x0 + 0.4f, 1.0f, -0.55f}, {x0 + 0.4f, 0.7f, -0.55f},
               {x0 + 0.4f, 0.7f, 0.55f}, GLASS);
        for (float z : {0.55f, -0.55f}) {
            V3 a{x0, 0.7f, z}, b{x0 + 0.4f, 0.7f, z}, c{x0 + 0.4f, 1.0f, z};
            V3 n{0, 0, z > 0 ? 1.0f : -1.0f};
            // The gable triangle needs its corners in reverse order at the -z end to keep facing
            // outwards, and its v values are reordered with them.
            if (z > 0)
                m.face(ground(), {a, b, c}, {n, n, n}, {0, 1, 1}, {0, 0, 1}, WALL);
            else
                m.face(ground(), {a, c, b}, {n, n, n}, {0, 1, 1}, {0, 1, 0}, WALL);
        }
    }
    m.cylinder(at(0.6f, 0, -0.7f), 0.1f, 1.8f, 0.09f, 8, DARK, DARK);
}

void tower(Mesh& m, float x, float z, float w, float h) {
    // w is a half width but h is the full height, so the box runs from 0 to h. The cap adds 0.1
    // more: a tower of h 2.3 ends at 2.4.
    m.box(ground(), {x, h / 2, z}, {w, h / 2, w}, WALL, TRIM);
    m.box(ground(), {x, h + 0.05f, z}, {w * 0.7f, 0.05f, w * 0.7f}, DARK, GLASS);
}

void cityhub(Mesh& m) {
    base(m, 1.35f);
    // Lamps stand on the corner towers' tops and on the spire.
    tower(m, -1.2f, -0.8f, 0.22f, 2.3f);
    tower(m, 0.0f, 0.9f, 0.24f, 2.7f);
    tower(m, 1.2f, 0.6f, 0.2f, 3.0f);
    m.tube(ground(), 0.1f, 3.8f, 0.45f, 0.28f, 8, WALL, true, TRIM);
    m.cone(at(0, 3.8f, 0), 0, 2.1f, 0.22f, 8, GLASS);
    tower(m, 0.7f, -0.8f, 0.25f, 1.5f);
    tower(m, -0.8f, 0.5f, 0.25f, 1.2f);
}

void megacity(Mesh& m) {
    base(m, 1.7f);
    m.tube(ground(), 0.1f, 5.2f, 0.6f, 0.35f, 8, WALL, true, TRIM);
    m.tube(ground(), 5.2f, 7.0f, 0.35f, 0.05f, 8, GLASS);
    // Starts 0.2 below the tip of the glass, so the mast is rooted inside it.
    m.cylinder(ground(), 6.8f, 8.3f, 0.03f, 6, DARK);
    tower(m, 1.6f, -0.4f, 0.25f, 5.7f);
    tower(m, -1.3f, -0.9f, 0.3f, 4.0f);
    tower(m, -0.6f, 1.3f, 0.28f, 3.4f);
    tower(m, 0.9f, 1.1f, 0.26f, 2.6f);
    tower(m, -1.5f, 0.6f, 0.22f, 2.0f);
    tower(m, 0.5f, -1.4f, 0.24f, 3.0f);
}

void synth(Mesh& m) {
    base(m, 1.0f);
    m.sphere(at(-0.45f, 0, -0.35f), 0.55f, 0.4f, WALL);
    m.sphere(at(0.45f, 0, 0.35f), 0.5f, 0.35f, WALL);
    // This drum ends at 0.3, where the sphere above has a radius of 0.31, so the drum's rim
    // disappears inside it.
    m.cylinder(at(-0.45f, 0, -0.35f), 0.1f, 0.3f, 0.3f, 12, DARK);
    m.cylinder(at(0.45f, 0, 0.35f), 0.1f, 0.3f, 0.26f, 12, DARK);
    m.box(ground(), {0, 0.5f, 0}, {0.6f, 0.05f, 0.05f}, TRIM);
    m.cylinder(at(0.5f, 0, -0.5f), 0.1f, 1.4f, 0.08f, 8, DARK, GLASS);
}

// The landing pad: raised just under the lamp rings (0.4 up, centred 0.3 along z).
void landingpad(Mesh& m) {
    // Pad, disc and cross end at 0.36, 0.38 and 0.40. The small steps keep their flat tops from
    // sharing a height, where they would flicker against each other.
    m.tube(at(0, 0, 0.3f), 0, 0.36f, 0.85f, 0.8f, 20, DARK, true, TRIM);
    m.tube(at(0, 0, 0.3f), 0.36f, 0.38f, 0.62f, 0.62f, 20, WALL, true, WALL);
    m.box(ground(), {0, 0.39f, 0.3f}, {0.05f, 0.01f, 0.35f}, GLASS);
    m.box(ground(), {0, 0.39f, 0.3f}, {0.35f, 0.01f, 0.05f}, GLASS);
}

void starport(Mesh& m) {
    base(m, 1.1f);
    for (float z : {-0.55f, 0.55f}) {
        m.tube(at(-0.4f, 0, z), 0, 0.3f, 0.42f, 0.4f, 16, DARK, true, TRIM);
        m.cylinder(at(-0.4f, 0, z), 0.3f, 0.32f, 0.3f, 16, WALL, WALL);
    }
    // The control tower carries the beacon.
    m.tube(at(0.5f, 0, 0), 0.1f, 2.2f, 0.2f, 0.14f, 10, WALL, true, TRIM);
    m.tube(at(0.5f, 0, 0), 2.2f, 2.55f, 0.26f, 0.3f, 10, GLASS);
    m.cylinder(ground(), 2.55f, 2.7f, 0.04f, 6, DARK);
    m.box(ground(), {0.55f, 2.62f, 0}, {0.3f, 0.07f, 0.3f}, DARK, TRIM);
    m.box(ground(), {0.0f, 0.3f, 0}, {0.3f, 0.2f, 0.2f}, WALL, TRIM);
}

void shipyard(Mesh& m) {
    base(m, 1.1f);
    // A gantry of four legs and two girders over a slipway with a hull in it.
    for (float x : {-0.7f, 0.7f})
        for (float z : {-0.45f, 0.45f}) m.box(ground(), {x, 0.85f, z}, {0.06f, 0.75f, 0.06f}, DARK);
    // The legs end at 1.6 and the girders span 1.58 to 1.72, so they overlap and show no gap.
    for (float z : {-0.45f, 0.45f}) m.box(ground(), {0, 1.65f, z}, {0.8f, 0.07f, 0.07f}, TRIM);
    m.box(ground(), {0, 1.7f, 0}, {0.1f, 0.05f, 0.5f}, DARK);
    m.tube(alongx(-0.6f, 0, 0), 0, 1.2f, 0.25f, 0.05f, 8, WALL);
    m.box(ground(), {0, 0.15f, 0}, {0.85f, 0.05f, 0.3f}, DARK);
}

void mine(Mesh& m) {
    base(m, 1.0f);
    // The headframe: an A-frame over the shaft with a winding wheel and a lamp on top.
    for (float z : {-0.4f, 0.4f}) {
        // A sheet has no thickness, so it is built twice with the corner order reversed, one copy
        // facing each way. z * 0.3 leans the two frames together, from 0.4 off the middle at the
        // foot to 0.12 at the top.
        m.quad(ground(), {-0.35f, 0.1f, z}, {0.35f, 0.1f, z}, {0.06f, 3.1f, z * 0.3f},
               {-0.06f, 3.1f, z * 0.3f}, DARK);
        m.quad(ground(), {0.35f, 0.1f, z}, {-0.35f, 0.1f, z}, {-0.06f, 3.1f, z * 0.3f},
               {0.06f, 3.1f, z * 0.3f}, DARK);
    }
    // The tilt lays the ring's axis along z, so the wheel stands upright between the two frames.
    m.torus(tilted(at(0, 2.9f, 0), 90), 0, 0.25f, 0.04f, 12, 4, TRIM);
    m.box(ground(), {0, 3.15f, 0}, {0.1f, 0.06f, 0.16f}, TRIM);
    m.box(ground(), {0.6f, 0.35f, 0.4f}, {0.3f, 0.25f, 0.3f}, WALL, TRIM);
    m.box(ground(), {-0.6f, 0.25f, -0.4f}, {0.25f, 0.15f, 0.3f}, WALL, DARK);
}
// The drill string: a ribbed shaft with a bit, turning and plunging about the upright axis.
void mineshaft(Mesh& m) {
    // Ends just under the wheel of mine, whose lowest point is 2.9 - 0.25 - 0.04 = 2.61.
    m.cylinder(ground(), 0.2f, 2.6f, 0.07f, 8, DARK, TRIM);
    for (float y : {0.5f, 1.1f, 1.7f, 2.3f}) m.tube(ground(), y, y + 0.1f, 0.12f, 0.12f, 8, TRIM);
    m.cone(at(0, 0.2f, 0), 0, -0.35f, 0.12f, 8, TRIM);
}

void orbitalrec(Mesh& m) {
    base(m, 1.0f);
    m.cylinder(ground(), 0.1f, 1.0f, 0.12f, 8, DARK);
    // Dish, feed and tip share this frame, so they lean together and the feed stays on the dish's
    // axis.
    Frame d = tilted(at(0, 1.05f, 0), 25);
    m.tube(d, 0, 0.3f, 0.1f, 0.8f, 18, WALL, false);
    m.cylinder(d, 0, 0.7f, 0.03f, 6, DARK);
    m.sphere(d, 0.72f, 0.07f, GLASS, 8);
    m.box(ground(), {0.55f, 0.25f, 0.5f}, {0.25f, 0.15f, 0.2f}, WALL, TRIM);
}

void industry(Mesh& m) {
    base(m, 1.1f);
    m.box(ground(), {0.3f, 0.5f, 0.1f}, {0.55f, 0.4f, 0.45f}, WALL, DARK);
    m.box(ground(), {-0.4f, 0.35f, 0.2f}, {0.3f, 0.25f, 0.35f}, WALL, TRIM);
    // Chimneys under the two smoke vents.
    m.tube(at(-0.628f, 0, 0.628f), 0.1f, 3.25f, 0.14f, 0.09f, 10, DARK, true, DARK);
    m.tube(at(-0.314f, 0, -0.628f), 0.1f, 2.75f, 0.13f, 0.08f, 10, DARK, true, DARK);
    // The chimney narrows to a radius of about 0.12 at the lower ring and 0.10 at the upper. The
    // ring's tube covers 0.09 to 0.15, so it meets the chimney at both heights.
    for (float y : {1.6f, 2.6f}) m.torus(at(-0.628f, 0, 0.628f), y, 0.12f, 0.03f, 10, 3, TRIM);
    m.tube(at(0.6f, 0, -0.65f), 0.1f, 0.9f, 0.28f, 0.28f, 12, WALL, true, TRIM);
}

void shieldgen(Mesh& m) {
    base(m, 1.0f);
    // Three pylons lean over a glowing emitter from which the sparkles rise.
    for (int i = 0; i < 3; ++i) {
        Frame f = turned(ground(), float(i) * 120);
        // One leaning sheet, with the corners reversed in the second call for its other side. Its
        // top, 0.25 from the centre at 1.4, comes close to the ring there, whose inner edge is at
        // 0.26.
        m.quad(f, {0.75f, 0.1f, -0.1f}, {0.75f, 0.1f, 0.1f}, {0.25f, 1.4f, 0.04f}, {0.25f, 1.4f, -0.04f},
               TRIM);
        m.quad(f, {0.75f, 0.1f, 0.1f}, {0.75f, 0.1f, -0.1f}, {0.25f, 1.4f, -0.04f}, {0.25f, 1.4f, 0.04f},
               DARK);
    }
    m.tube(ground(), 0.1f, 0.8f, 0.3f, 0.18f, 12, WALL, true, DARK);
    m.sphere(ground(), 1.0f, 0.2f, GLASS);
    m.torus(ground(), 1.4f, 0.3f, 0.04f, 14, 4, TRIM);
}

void powergen(Mesh& m) {
    base(m, 1.05f);
    // The roof is at 0.7. The drums, centred at 0.85 with radius 0.16, dip 0.01 into it and so
    // rest on the hall.
    m.box(ground(), {0, 0.4f, 0}, {0.75f, 0.3f, 0.4f}, WALL, TRIM);
    // Turbine drums along the hall.
    for (float x : {-0.45f, 0.0f, 0.45f})
        m.cylinder(tilted(at(x, 0.85f, 0), 90), -0.35f, 0.35f, 0.16f, 12, DARK, TRIM);
    // The comma joins the post and its lamp into one statement, so both are built for each x
    // without braces.
    for (float x : {-0.7f, 0.7f})
        m.cylinder(at(x, 0, 0.6f), 0.1f, 1.5f, 0.05f, 6, DARK),
            m.sphere(at(x, 0, 0.6f), 1.55f, 0.08f, GLASS, 8);
}

void fusion(Mesh& m) {
    base(m, 1.1f);
    // An upright ring held by two pillars, with a core in its middle.
    for (float x : {-0.8f, 0.8f}) m.box(ground(), {x, 0.7f, 0}, {0.1f, 0.6f, 0.12f}, DARK, TRIM);
    // Stands in the x-y plane. Its centre is level with the pillars' tops at 1.3, so they meet the
    // ring where it is widest.
    m.torus(tilted(at(0, 1.3f, 0), 90), 0, 0.8f, 0.1f, 24, 6, TRIM);
    m.sphere(ground(), 1.3f, 0.25f, GLASS);
    m.box(ground(), {0, 0.3f, 0}, {0.5f, 0.2f, 0.3f}, WALL, DARK);
}

void govcore(Mesh& m) {
    base(m, 1.1f);
    // A stepped pyramid with a spire carrying three beacons.
    float y = 0.1f;
    // Each step starts where the last ended: y goes 0.1, 0.5, 0.9, 1.3 and leaves the loop at 1.7,
    // where the spire begins. The half width falls from 0.85 to 0.31; a sixth step would make it
    // negative.
    for (int i = 0; i < 4; ++i) {
        float h = 0.4f, w = 0.85f - 0.18f * float(i);
        m.box(ground(), {0, y + h / 2, 0}, {w, h / 2, w}, WALL, TRIM);
        y += h;
    }
    m.cylinder(ground(), y, 5.05f, 0.06f, 8, DARK);
    m.sphere(ground(), y + 0.15f, 0.2f, GLASS);
    for (float b : {4.5f, 4.75f, 5.0f}) m.torus(ground(), b, 0.08f, 0.025f, 8, 3, TRIM);
}

void volcano(Mesh& m) {
    // A rugged cone with a glowing crater: the smoke vent is the centre.
    const int sides = 14;
    // Starts 0.05 below ground level, so the foot is buried. This tube and the next share the side
    // count and the radius of 0.55 at 0.9, so their edges line up.
    m.tube(ground(), -0.05f, 0.9f, 1.2f, 0.55f, sides, WALL, false);
    m.tube(ground(), 0.9f, 1.6f, 0.55f, 0.3f, sides, DARK, false);
    m.tube(ground(), 0.9f, 1.6f, 0.08f, 0.3f, sides, GLASS, false);
    m.tube(turned(ground(), 13), -0.05f, 0.5f, 0.9f, 0.6f, 7, WALL, false);
}

void orbitalmine(Mesh& m) {
    // A tethered platform in low orbit: a hexagonal deck on struts.
    m.tube(ground(), 0.0f, 0.3f, 0.75f, 0.7f, 6, WALL, true, TRIM);
    m.tube(ground(), 0.3f, 0.9f, 0.3f, 0.2f, 8, DARK, true, GLASS);
    for (int i = 0; i < 3; ++i) {
        Frame f = turned(ground(), float(i) * 120 + 60);
        // The arm starts at 0.9 - 0.25 = 0.65, inside the deck. Turns of 60, 180 and 300 degrees
        // put the arms on three of the hexagon's corners.
        m.box(f, {0.9f, 0.15f, 0}, {0.25f, 0.06f, 0.1f}, DARK, TRIM);
    }
}
void orbitalshaft(Mesh& m) {
    // Hangs below the deck of orbitalmine: its top at 0.1 is inside the deck, which spans 0 to
    // 0.3.
    m.cylinder(ground(), -1.0f, 0.1f, 0.08f, 8, DARK);
    for (float y : {-0.8f, -0.4f}) m.tube(ground(), y, y + 0.1f, 0.14f, 0.14f, 8, TRIM);
    m.cone(at(0, -1.0f, 0), 0, -0.3f, 0.14f, 8, TRIM);
}

void orbital(Mesh& m) {
    // The orbital platform: a ring on spokes around a hub.
    m.torus(ground(), 0.2f, 0.8f, 0.1f, 24, 6, WALL);
    m.cylinder(ground(), -0.1f, 0.5f, 0.25f, 12, DARK, GLASS);
    for (int i = 0; i < 4; ++i) {
        Frame f = turned(ground(), float(i) * 90);
        // A spoke spans 0.2 to 0.8, from inside the hub of radius 0.25 to the centre line of the
        // rim.
        m.box(f, {0.5f, 0.2f, 0}, {0.3f, 0.04f, 0.04f}, DARK);
    }
}

// ---- Ships (nose along +x, z up) ----

// A hull of round sections along x: each station is (x, radius).
void hull(Mesh& m, const std::vector<std::pair<float, float>>& st, float y, float z, int sides, Band band) {
    // Local y is the ship's x, so station positions go straight in as y0 and y1 and have to rise
    // from tail to nose. Four stations give three tubes, of which the first and last are capped to
    // close the ends. Fewer than two stations build nothing.
    for (size_t i = 0; i + 1 < st.size(); ++i)
        m.tube(alongx(0, y, z), st[i].first, st[i + 1].first, st[i].second, st[i + 1].second, sides, band,
               i == 0 || i + 2 == st.size(), DARK);
}

void fighter(Mesh& m) {
    hull(m, {{-1.6f, 0.28f}, {-0.8f, 0.4f}, {0.9f, 0.3f}, {2.0f, 0.02f}}, 0, 0, 8, WALL);
    m.sphere(alongx(0.2f, 0, 0.28f), 0, 0.22f, GLASS, 8);
    for (float s : {-1.0f, 1.0f}) {
        // The wing is a sheet built as two quads of opposite corner order, so it has one face
        // upwards and one downwards on either side of the ship.
        m.quad(at(0, 0, 0), {-1.2f, 0.3f * s, 0}, {0.3f, 0.3f * s, 0}, {-0.6f, 1.7f * s, -0.1f},
               {-1.4f, 1.7f * s, -0.1f}, TRIM);
        m.quad(at(0, 0, 0), {0.3f, 0.3f * s, 0}, {-1.2f, 0.3f * s, 0}, {-1.4f, 1.7f * s, -0.1f},
               {-0.6f, 1.7f * s, -0.1f}, DARK);
    }
    m.cylinder(alongx(-1.9f, 0, 0), 0, 0.3f, 0.2f, 8, GLASS);
}

void advfighter(Mesh& m) {
    hull(m, {{-1.7f, 0.3f}, {-0.6f, 0.42f}, {1.0f, 0.25f}, {2.2f, 0.02f}}, 0, 0, 6, WALL);
    m.sphere(alongx(0.4f, 0, 0.3f), 0, 0.2f, GLASS, 8);
    // Forward-swept wings with tip pods.
    for (float s : {-1.0f, 1.0f}) {
        m.quad(at(0, 0, 0), {-1.3f, 0.35f * s, 0}, {-0.2f, 0.35f * s, 0}, {0.4f, 1.6f * s, 0},
               {-0.1f, 1.6f * s, 0}, TRIM);
        m.quad(at(0, 0, 0), {-0.2f, 0.35f * s, 0}, {-1.3f, 0.35f * s, 0}, {-0.1f, 1.6f * s, 0},
               {0.4f, 1.6f * s, 0}, DARK);
        // The pod's centre is 0.05 beyond the wing's edge at 1.6, less than the pod's radius
        // there, so the edge ends inside it.
        hull(m, {{-0.6f, 0.1f}, {0.3f, 0.12f}, {0.9f, 0.02f}}, 1.65f * s, 0, 6, DARK);
    }
    m.cylinder(alongx(-2.0f, 0, 0), 0, 0.3f, 0.22f, 8, GLASS);
}

void corvette(Mesh& m) {
    hull(m, {{-4.0f, 0.9f}, {-2.0f, 1.2f}, {2.0f, 1.0f}, {4.2f, 0.2f}}, 0, 0, 8, WALL);
    m.box(at(0, 0, 0), {-1.2f, 0, 1.2f}, {1.0f, 0.5f, 0.3f}, WALL, GLASS);
    for (float s : {-1.0f, 1.0f})
        hull(m, {{-4.4f, 0.45f}, {-3.6f, 0.55f}, {-1.2f, 0.4f}, {-0.6f, 0.1f}}, 1.4f * s, -0.2f, 8, DARK);
    m.cylinder(alongx(-4.5f, 0, 0), 0, 0.5f, 0.6f, 8, GLASS);
}

void frigate(Mesh& m) {
    hull(m, {{-9.0f, 1.8f}, {-6.0f, 2.4f}, {2.0f, 2.2f}, {7.0f, 1.2f}, {10.0f, 0.2f}}, 0, 0, 8, WALL);
    m.box(at(0, 0, 0), {-4.0f, 0, 2.6f}, {2.2f, 1.0f, 0.6f}, WALL, TRIM);
    m.box(at(0, 0, 0), {-3.0f, 0, 3.3f}, {0.8f, 0.8f, 0.2f}, GLASS);
    for (float s : {-1.0f, 1.0f}) {
        hull(m, {{-10.0f, 1.0f}, {-8.5f, 1.2f}, {-3.0f, 1.0f}, {-1.5f, 0.3f}}, 5.2f * s, -0.4f, 8, DARK);
        // The slab runs from 1.8 to 5.4 across, so its inner end is buried in the hull and its
        // outer end in the pod at 5.2.
        m.box(at(0, 0, 0), {-5.0f, 3.6f * s, -0.3f}, {2.5f, 1.8f, 0.2f}, TRIM);
        m.cylinder(alongx(-10.4f, 5.2f * s, -0.4f), 0, 0.5f, 0.7f, 8, GLASS);
    }
}

void cruiser(Mesh& m) {
    // A long spine hull with a raised command tower and broadside turret blisters.
    hull(m, {{-17.0f, 2.2f}, {-13.0f, 3.0f}, {8.0f, 2.6f}, {14.0f, 1.6f}, {19.0f, 0.3f}}, 0, 0, 8, WALL);
    m.box(at(0, 0, 0), {-9.0f, 0, 3.2f}, {3.0f, 1.2f, 1.0f}, WALL, TRIM);
    m.box(at(0, 0, 0), {-8.0f, 0, 4.5f}, {1.2f, 1.0f, 0.4f}, GLASS);
    for (float x : {-2.0f, 4.0f, 10.0f}) {
        m.dome(alongz(x, 0, 2.4f), 0, 1.0f, TRIM, 10);
        // The barrel starts on the turret's axis, 0.5 above the dome's foot, so about 0.87 of its
        // length of 3.0 is hidden inside the dome.
        m.cylinder(alongx(x, 0, 2.9f), 0, 3.0f, 0.18f, 6, DARK);
    }
    for (float s : {-1.0f, 1.0f}) {
        hull(m, {{-18.0f, 1.3f}, {-16.0f, 1.5f}, {-8.0f, 1.3f}, {-6.0f, 0.4f}}, 3.8f * s, -0.8f, 8, DARK);
        m.cylinder(alongx(-18.5f, 3.8f * s, -0.8f), 0, 0.6f, 0.9f, 8, GLASS);
        m.box(at(0, 0, 0), {2.0f, 2.7f * s, 0}, {6.0f, 0.4f, 0.6f}, TRIM);
    }
}

void battleship(Mesh& m) {
    // Broad and heavy: a wedge hull with armoured flanks and four turret domes.
    m.box(at(0, 0, 0), {-2.0f, 0, 0}, {8.0f, 3.0f, 1.4f}, WALL, TRIM);
    m.quad(at(0, 0, 0), {6.0f, -3.0f, 1.4f}, {6.0f, 3.0f, 1.4f}, {12.0f, 0.6f, 0.4f}, {12.0f, -0.6f, 0.4f},
           WALL);
    m.quad(at(0, 0, 0), {6.0f, 3.0f, -1.4f}, {6.0f, -3.0f, -1.4f}, {12.0f, -0.6f, -0.4f},
           {12.0f, 0.6f, -0.4f}, DARK);
    for (float s : {-1.0f, 1.0f}) {
        m.quad(at(0, 0, 0), {6.0f, 3.0f * s, -1.4f}, {6.0f, 3.0f * s, 1.4f}, {12.0f, 0.6f * s, 0.4f},
               {12.0f, 0.6f * s, -0.4f}, s > 0 ? WALL : DARK);
        m.box(at(0, 0, 0), {-4.0f, 3.4f * s, -0.3f}, {5.0f, 0.5f, 1.0f}, DARK);
    }
    for (float x : {-6.0f, -2.0f, 2.0f, 5.0f}) {
        m.dome(alongz(x, 0, 1.4f), 0, 0.9f, TRIM, 10);
        m.cylinder(alongx(x, 0, 1.9f), 0, 2.6f, 0.16f, 6, DARK);
    }
    m.box(at(0, 0, 0), {-7.0f, 0, 2.4f}, {1.2f, 1.0f, 1.0f}, GLASS);
    for (float s : {-1.5f, 0.0f, 1.5f}) m.cylinder(alongx(-10.5f, s, 0), 0, 0.5f, 0.7f, 8, GLASS);
    // Drawn about a frigate's length: its chassis is counted small for the disc and gauge.
    m.scale(0.5f);
}

void station(Mesh& m) {
    // A wheel station: a rim on four spokes around a hub with docking arms.
    Frame flat = alongz(0, 0, 0);
    m.torus(flat, 0, 20.0f, 2.4f, 32, 8, WALL);
    m.cylinder(flat, -5.0f, 5.0f, 5.0f, 16, DARK, TRIM);
    m.dome(flat, 5.0f, 5.0f, GLASS);
    // Tilting by 180 degrees points local y to -z, so the same height of 5.0 puts this dome under
    // the hub as a mirror of the one above.
    m.dome(tilted(flat, 180), 5.0f, 5.0f, TRIM);
    for (int i = 0; i < 4; ++i) {
        Frame f = turned(flat, float(i) * 90 + 45);
        // A spoke covers 4.5 to 19.5 from the axis: it begins inside the hub of radius 5.0 and
        // ends within the rim, which starts at 17.6.
        m.box(f, {12.0f, 0, 0}, {7.5f, 0.8f, 0.8f}, DARK, TRIM);
    }
    m.cylinder(flat, 5.0f, 12.0f, 0.6f, 8, DARK, GLASS);
}

void gen1(Mesh& m) {
    // The colony ship: a hull carrying a ring of cargo pods round its middle.
    hull(m, {{-9.0f, 2.0f}, {-6.0f, 2.4f}, {6.0f, 2.4f}, {10.0f, 0.8f}}, 0, 0, 10, WALL);
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * kPi / 3;
        // The pods sink 0.4 into the hull, since 2.4 + 1.2 is more than 3.2. At 60 degrees their
        // centres are also 3.2 apart, which leaves 0.8 between neighbours.
        hull(m, {{-4.0f, 0.9f}, {-3.0f, 1.2f}, {3.0f, 1.2f}, {4.0f, 0.9f}}, 3.2f * std::cos(a),
             3.2f * std::sin(a), 8, TRIM);
    }
    m.dome(alongx(10.0f, 0, 0), 0, 0.8f, GLASS);
    m.cylinder(alongx(-9.8f, 0, 0), 0, 0.8f, 1.4f, 10, GLASS);
}

void exodus(Mesh& m) {
    // The great ark: a long spine with habitat drums and a shielded forward dome.
    hull(m, {{-17.0f, 2.0f}, {-14.0f, 2.6f}, {16.0f, 2.6f}, {19.0f, 1.4f}}, 0, 0, 10, DARK);
    for (float x : {-9.0f, 0.0f, 9.0f}) {
        // Drums 6 long on centres 9 apart leave 3 units of spine between them.
        m.tube(alongx(x, 0, 0), -3.0f, 3.0f, 5.5f, 5.5f, 16, WALL, true, TRIM);
        m.torus(alongx(x, 0, 0), 0, 5.6f, 0.5f, 16, 4, TRIM);
    }
    m.dome(alongx(19.0f, 0, 0), 0, 1.5f, GLASS);
    for (float s : {-1.0f, 1.0f}) m.cylinder(alongx(-18.0f, 2.0f * s, 0), 0, 1.5f, 1.0f, 8, GLASS);
}

struct Item {
    // Serves as the path below the staging folder and as the title line in the OBJ text; write
    // adds the extension.
    const char* name;
    // A plain function pointer, so a lambda used in the table must capture nothing.
    void (*build)(Mesh&);
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_models <staging folder>\n");
        return 1;
    }
    const std::string stage = argv[1];
    // A builder is run only if it has a row here. hydroponics and greenhouses take a second
    // argument, so lambdas fix it for each variant.
    const Item items[] = {
        {"Buildings/HQ", hq},
        {"Buildings/AtmosGen", atmosgen},
        {"Buildings/AtmosCon", atmoscon},
        {"Buildings/AtmosConSpin", atmosconspin},
        {"Buildings/Colonial1", colonial1},
        {"Buildings/Colonial2", colonial2},
        {"Buildings/Colonial3", colonial3},
        {"Buildings/Hydroponics", [](Mesh& m) { hydroponics(m, false); }},
        {"Buildings/HydroponicsA", [](Mesh& m) { greenhouses(m, 0.42f); }},
        {"Buildings/HydroponicsV", [](Mesh& m) { hydroponics(m, true); }},
        {"Buildings/HydroponicsVA", [](Mesh& m) { greenhouses(m, 0.36f); }},
        {"Buildings/Aeroponics", aeroponics},
        {"Buildings/AeroponicsA", aeroponicsglass},
        {"Buildings/Farm", farm},
        {"Buildings/SolarArray", solararray},
        {"Buildings/Nuclear", nuclear},
        {"Buildings/Research", research},
        {"Buildings/ResearchSpin", researchspin},
        {"Buildings/GoodsFactory", goodsfactory},
        {"Buildings/CityHub", cityhub},
        {"Buildings/MegaCity", megacity},
        {"Buildings/Synth2", synth},
        {"Buildings/LandingPad", landingpad},
        {"Buildings/Starport", starport},
        {"Buildings/Shipyard", shipyard},
        {"Buildings/Mine", mine},
        {"Buildings/MineShaft", mineshaft},
        {"Buildings/OrbitalRec", orbitalrec},
        {"Buildings/Industry", industry},
        {"Buildings/Solar2", shieldgen},
        {"Buildings/PowerGen", powergen},
        {"Buildings/Fusion", fusion},
        {"Buildings/GovCore", govcore},
        {"Buildings/Volcano", volcano},
        {"Buildings/OrbitalMine", orbitalmine},
        {"Buildings/OrbitalShaft", orbitalshaft},
        {"Buildings/Orbital", orbital},
        {"Ships/Station", station},
        {"Ships/Fighter", fighter},
        {"Ships/Frigate", frigate},
        {"Ships/Cruiser", cruiser},
        {"Ships/Corvette", corvette},
        {"Ships/Battleship", battleship},
        {"Ships/AdvFighter", advfighter},
        {"Ships/Gen1", gen1},
        {"Ships/Exodus", exodus},
    };
    struct Textures {
        const char* base;
        const Look* look;
    };
    // A mesh without a row, such as Buildings/Farm, gets no images of its own here. Bases that
    // share a Look are still painted with different seeds.
    const Textures textures[] = {
        {"Buildings/HQ", &kGov},
        {"Buildings/AtmosGen", &kPower},
        {"Buildings/AtmosCon", &kPower},
        {"Buildings/Colonial1", &kHabitat},
        {"Buildings/Colonial2", &kHabitat},
        {"Buildings/Colonial3", &kHabitat},
        {"Buildings/Hydroponics", &kFarm},
        {"Buildings/Aeroponics", &kFarm},
        {"Buildings/SolarArray", &kTech},
        {"Buildings/Nuclear", &kPower},
        {"Buildings/Research", &kTech},
        {"Buildings/GoodsFactory", &kIndustry},
        {"Buildings/CityHub", &kCity},
        {"Buildings/Synth2", &kIndustry},
        {"Buildings/LandingPad", &kPort},
        {"Buildings/Starport", &kPort},
        {"Buildings/Shipyard", &kPort},
        {"Buildings/Mine", &kIndustry},
        {"Buildings/OrbitalRec", &kTech},
        {"Buildings/Industry", &kIndustry},
        {"Buildings/Solar2", &kTech},
        {"Buildings/PowerGen", &kPower},
        {"Buildings/Fusion", &kTech},
        {"Buildings/GovCore", &kGov},
        {"Buildings/Volcano", &kRock},
        {"Buildings/HydroponicsV", &kBlight},
        {"Ships/Station", &kStation},
        {"Ships/Frigate", &kHull},
        {"Ships/Cruiser", &kHeavy},
    };
    int failures = 0;
    for (const Item& it : items) {
        // A fresh mesh for each item, because builders add to whatever the mesh already holds.
        Mesh m;
        it.build(m);
        // A failed write is reported and counted but does not stop the run, so the remaining
        // outputs are still attempted.
        if (!m.write(stage, it.name)) {
            std::fprintf(stderr, "gen_models: cannot write %s.obj\n", it.name);
            ++failures;
        }
    }
    // Goes up by one per row, so a row inserted in the middle changes the seeds of those after it;
    // append new rows to leave existing pictures alone.
    uint32_t seed = 11;
    for (const Textures& t : textures)
        if (!paint(stage, t.base, *t.look, seed++)) {
            std::fprintf(stderr, "gen_models: cannot write the textures of %s\n", t.base);
            ++failures;
        }
    return failures ? 1 : 0;
}
