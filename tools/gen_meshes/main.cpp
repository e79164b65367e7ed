// The built-in meshes as OBJ text: the plain body sphere (Ball), a finer one (BallMid) for
// bodies big on screen, cloud shells and sky layers, the star-field sphere (StarBall) and
// the basic frigate (Ships/FrigateBasic).
//
// Plain OBJ conventions: faces counter-clockwise seen from outside, normals outwards. The
// loader negates the normals and reverses the winding, so loaded meshes carry inward
// normals, as every surface the renderer draws does (the shaders turn them round).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace {

struct V3 {
    float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
    float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

class Obj {
  public:
    explicit Obj(const char* title) { text = std::string("# ") + title + "\n"; }
    int position(V3 p) { return add("v", p, positions); }
    int normal(V3 n) { return add("vn", n, normals); }
    int texcoord(float u, float v) {
        char line[64];
        std::snprintf(line, sizeof line, "vt %.5f %.5f\n", u, v);
        text += line;
        return ++texcoords;
    }
    // One face given counter-clockwise seen from outside.
    void face(const std::vector<int>& v, const std::vector<int>& t, const std::vector<int>& n) {
        text += "f";
        for (size_t i = 0; i < v.size(); ++i) {
            char corner[48];
            std::snprintf(corner, sizeof corner, " %d/%d/%d", v[i], t[i], n[i]);
            text += corner;
        }
        text += "\n";
    }
    bool write(const std::string& path) {
        gen::makedirs(path);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        return std::fclose(f) == 0 && ok;
    }

  private:
    int add(const char* key, V3 p, int& count) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %.5f %.5f %.5f\n", key, p.x, p.y, p.z);
        text += line;
        return ++count;
    }
    std::string text;
    int positions = 0, normals = 0, texcoords = 0;
};

// A sphere of longitude columns and latitude rows, poles on z, u around and v up.
void sphere(const std::string& stage, const char* name, int columns, int rows, float radius) {
    Obj o(name);
    const float pi = 3.14159265f;
    std::vector<int> pos, nrm, tex;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float lat = -pi / 2 + pi * float(r) / float(rows);
            float lon = 2 * pi * float(c) / float(columns);
            V3 p{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
            pos.push_back(o.position({p.x * radius, p.y * radius, p.z * radius}));
            nrm.push_back(o.normal(p));
            tex.push_back(o.texcoord(float(c) / float(columns), float(r) / float(rows)));
        }
    auto at = [&](int r, int c) { return size_t(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            size_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c + 1), e = at(r + 1, c);
            if (r == 0)
                o.face({pos[a], pos[d], pos[e]}, {tex[a], tex[d], tex[e]}, {nrm[a], nrm[d], nrm[e]});
            else if (r == rows - 1)
                o.face({pos[a], pos[b], pos[e]}, {tex[a], tex[b], tex[e]}, {nrm[a], nrm[b], nrm[e]});
            else
                o.face({pos[a], pos[b], pos[d], pos[e]}, {tex[a], tex[b], tex[d], tex[e]},
                       {nrm[a], nrm[b], nrm[d], nrm[e]});
        }
    if (!o.write(stage + "/" + name)) std::fprintf(stderr, "gen_meshes: cannot write %s\n", name);
}

// A convex ring section of the hull: points around the x axis at one station.
struct Station {
    float x;      // along the hull, nose at +x
    float halfy;  // half width
    float halfz;  // half height
    float lift;   // z offset of the section's centre
};

// The basic frigate: a long faceted hull with a raised bridge, two swept wings and twin
// engine pods, nose along +x.
void frigate(const std::string& stage) {
    Obj o("Ships/FrigateBasic.obj");
    int t00 = o.texcoord(0, 0), t10 = o.texcoord(1, 0), t11 = o.texcoord(1, 1), t01 = o.texcoord(0, 1);
    // Each face is turned so that its normal points away from the inside point given.
    auto polygon = [&](std::vector<V3> p, V3 inside) {
        V3 n = unit(cross(p[1] - p[0], p[2] - p[0]));
        V3 centre{0, 0, 0};
        for (const V3& q : p)
            centre = {centre.x + q.x / float(p.size()), centre.y + q.y / float(p.size()),
                      centre.z + q.z / float(p.size())};
        V3 out = centre - inside;
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0) {
            std::vector<V3> r(p.rbegin(), p.rend());
            p = r;
            n = {-n.x, -n.y, -n.z};
        }
        int vn = o.normal(n);
        std::vector<int> v, t = {t00, t10, t11, t01}, ns(p.size(), vn);
        for (const V3& q : p) v.push_back(o.position(q));
        t.resize(p.size());
        o.face(v, t, ns);
    };
    // A hull of octagonal sections, closed at both ends.
    auto hull = [&](const std::vector<Station>& st, float dy) {
        const int sides = 8;
        auto ring = [&](const Station& s, int k) {
            float a = 2 * 3.14159265f * (float(k) + 0.5f) / sides;
            return V3{s.x, dy + s.halfy * std::cos(a), s.lift + s.halfz * std::sin(a)};
        };
        auto axis = [&](const Station& s) { return V3{s.x, dy, s.lift}; };
        for (size_t i = 0; i + 1 < st.size(); ++i) {
            V3 mid{(st[i].x + st[i + 1].x) / 2, dy, (st[i].lift + st[i + 1].lift) / 2};
            for (int k = 0; k < sides; ++k)
                polygon({ring(st[i], k), ring(st[i + 1], k), ring(st[i + 1], (k + 1) % sides),
                         ring(st[i], (k + 1) % sides)},
                        mid);
        }
        V3 tail = axis(st.front()), nose = axis(st.back());
        V3 tailin{tail.x + 0.05f, dy, tail.z}, nosein{nose.x - 0.05f, dy, nose.z};
        for (int k = 0; k < sides; ++k) {
            polygon({tail, ring(st.front(), k), ring(st.front(), (k + 1) % sides)}, tailin);
            polygon({nose, ring(st.back(), (k + 1) % sides), ring(st.back(), k)}, nosein);
        }
    };
    hull({{-1.0f, 0.22f, 0.18f, 0.0f},
          {-0.6f, 0.30f, 0.24f, 0.02f},
          {0.2f, 0.26f, 0.22f, 0.03f},
          {0.8f, 0.14f, 0.12f, 0.0f},
          {1.2f, 0.03f, 0.03f, -0.02f}},
         0.0f);
    // The bridge on top.
    hull({{-0.55f, 0.1f, 0.08f, 0.28f}, {-0.2f, 0.12f, 0.1f, 0.3f}, {0.05f, 0.05f, 0.05f, 0.27f}}, 0.0f);
    // Engine pods either side.
    for (float side : {-1.0f, 1.0f})
        hull({{-1.15f, 0.1f, 0.1f, -0.05f},
              {-0.95f, 0.13f, 0.13f, -0.05f},
              {-0.3f, 0.11f, 0.11f, -0.05f},
              {-0.1f, 0.04f, 0.04f, -0.05f}},
             side * 0.62f);
    // Swept wings joining the pods to the hull: thin slabs.
    for (float s : {-1.0f, 1.0f}) {
        V3 top[4] = {{-0.7f, 0.2f * s, 0.03f},
                     {0.1f, 0.2f * s, 0.03f},
                     {-0.35f, 0.62f * s, -0.02f},
                     {-0.9f, 0.62f * s, -0.02f}};
        V3 bottom[4];
        for (int i = 0; i < 4; ++i) bottom[i] = {top[i].x, top[i].y, top[i].z - 0.05f};
        V3 inside{-0.5f, 0.41f * s, -0.02f};
        polygon({top[0], top[1], top[2], top[3]}, inside);
        polygon({bottom[0], bottom[1], bottom[2], bottom[3]}, inside);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            polygon({top[i], top[j], bottom[j], bottom[i]}, inside);
        }
    }
    if (!o.write(stage + "/Ships/FrigateBasic.obj"))
        std::fprintf(stderr, "gen_meshes: cannot write Ships/FrigateBasic.obj\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_meshes <staging folder>\n");
        return 1;
    }
    std::string stage = argv[1];
    // Bodies are drawn at twice their size: the spheres are one unit across. BallMid, the
    // finer one, is drawn for bodies big on screen, and for cloud shells and sky layers.
    sphere(stage, "Ball.obj", 24, 12, 0.5f);
    sphere(stage, "BallMid.obj", 48, 24, 0.5f);
    sphere(stage, "StarBall.obj", 32, 16, 1.0f);
    frigate(stage);
    return 0;
}
