/*
 * Turns OBJ text into indexed vertex buffers and prepares them for drawing. Mesh::load parses the
 * file line by line into ObjMeshData, where equal face corners are merged, then copies the result
 * into device buffers with normals, texture v and winding flipped. updatebounds follows, and makes
 * both the bounding sphere and the triangle planes the model queue culls with. loadmodelmesh goes
 * further: it scales and turns the positions, which remakes the bounds, and then replaces the
 * file's normals with smoothed frames, so the frames must come after the transform.
 */
#include "render/mesh.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_map>

#include "foundation/packfile.h"
#include "render/batches.h"
#include "render/renderer.h"

// Read when computeframes runs; changing it does not touch frames that are already made.
bool gSmoothPerPart = true;

namespace {

constexpr int kShareWindow = 500;  // corners looked back at for sharing

// Does not depend on the locale and takes negative char values, which std::isspace must not be
// given.
bool isspace_(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

char* skipspace(char* s) {
    while (*s && isspace_(*s)) ++s;
    return s;
}

// A token of the form [-]digits[.digits] with at most 7 significant digits and 10 decimals:
// both the digits and the power of ten are exact floats, so one division rounds it as strtof
// does. False for anything else.
bool shortdecimal(const char* s, const char* end, float& out) {
    static const float kTens[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const bool negative = s < end && *s == '-';
    if (negative) ++s;
    uint32_t digits = 0;
    // decimals stays -1 until the point is met, which is also how a second point is noticed.
    int significant = 0, decimals = -1;
    bool any = false;
    for (; s < end; ++s) {
        if (*s == '.') {
            if (decimals >= 0) return false;
            decimals = 0;
            continue;
        }
        if (*s < '0' || *s > '9') return false;
        any = true;
        // Leading zeros do not count as significant: "0.00123" has three significant digits and
        // five decimals. Seven digits reach at most 9999999, below 2^24, so the conversion to
        // float is exact.
        digits = digits * 10 + uint32_t(*s - '0');
        if (digits != 0 && ++significant > 7) return false;
        if (decimals >= 0 && ++decimals > 10) return false;
    }
    // Rejects an empty token, a lone "-" and a lone ".".
    if (!any) return false;
    // "-12.5" arrives as digits 125 with one decimal: 125 / 10 = 12.5, and then the sign is put
    // on.
    const float v = float(digits) / kTens[decimals < 0 ? 0 : decimals];
    out = negative ? -v : v;
    return true;
}

// The next number at the front of the arguments; malformed or missing reads as 0. A short
// decimal is read without the C library (the meshes hold tens of thousands of them); anything
// else (a sign, an exponent, hex, an overflow, trailing letters) is read exactly as strtof
// reads it.
float takenumber(char*& args) {
    args = skipspace(args);
    char* end = args;
    while (*end && !isspace_(*end)) ++end;
    float f = 0.0f;
    if (shortdecimal(args, end, f)) {
        args = end;
        return f;
    }
    // from_chars takes no leading plus and may stop partway, so its answer counts only when it
    // used the whole token.
    const std::from_chars_result quick = std::from_chars(args, end, f, std::chars_format::general);
    if (quick.ec != std::errc() || quick.ptr != end) {
        // strtof reads up to a terminator, so the token is ended in place for the call and the
        // byte put back. The text must therefore be writable.
        char saved = *end;
        *end = '\0';
        f = std::strtof(args, nullptr);
        *end = saved;
    }
    // The whole token is passed over even when it was malformed, so the numbers after it keep
    // their places. The test below turns "nan", "inf" and overflowed values into 0.
    args = end;
    return std::isfinite(f) ? f : 0.0f;
}

// A decimal index; true when it was all digits (an empty part reads as 0).
bool readindex(const char* s, const char* end, long& out) {
    out = 0;
    for (const char* p = s; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + (*p - '0');
        if (out > 0x7FFFFFFF) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parsing

ObjMeshData::ObjMeshData() : positions(3, 0.0f), normals(3, 0.0f), texcoords(2, 0.0f) {}

void ObjMeshData::load(const char* file) {
    DataFile f;
    if (!f.open(file, "r")) return;
    parse(f);
}

// Lines are handled in file order, and parseface checks indices against the lists as they stand,
// so a face can use only what was given above it.
void ObjMeshData::parse(DataFile& file) {
    char line[256];
    while (file.getline(line, sizeof line)) parseline(line);
}

void ObjMeshData::parseline(char* line) {
    // The line end goes; tabs and stray carriage returns are spaces.
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    for (char* p = line; *p; ++p)
        if (isspace_(*p)) *p = ' ';
    // The first space parts the keyword from its arguments, in place. A line without one is
    // ignored, and a line that starts with one has an empty keyword, which matches nothing.
    char* space = std::strchr(line, ' ');
    if (!space) return;
    *space = '\0';
    char* args = space + 1;
    if (!std::strcmp(line, "v")) {
        // Three values are pushed whatever the line holds, which keeps the list a multiple of
        // three: "v 1 2" gives 1, 2, 0, and a fourth number is ignored.
        for (int i = 0; i < 3; ++i) positions.push_back(takenumber(args));
    } else if (!std::strcmp(line, "vt")) {
        for (int i = 0; i < 2; ++i) texcoords.push_back(takenumber(args));
    } else if (!std::strcmp(line, "vn")) {
        for (int i = 0; i < 3; ++i) normals.push_back(takenumber(args));
    } else if (!std::strcmp(line, "f")) {
        parseface(args);
    }
}

// The casts to uint32_t come first so that no sign is spread over the upper half. Collisions cost
// time only, as CornerKey's equality decides.
size_t ObjMeshData::CornerHash::operator()(const CornerKey& k) const {
    uint64_t h = uint64_t(uint32_t(k.p)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(k.t)) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= uint64_t(uint32_t(k.n)) * 0x165667B19E3779F9ull + (h >> 32);
    return size_t(h);
}

int32_t ObjMeshData::corner(int32_t p, int32_t t, int32_t n) {
    // The newest vertex of this corner is the one a look back over the window finds first.
    const int32_t total = int32_t(cornercount());
    // One lookup serves both cases: an unknown corner is entered at once with the index it gets
    // below.
    auto [newest, added] = lastuse.try_emplace(CornerKey{p, t, n}, total);
    if (!added) {
        // The window counts vertices made, not corners read, and a reuse does not renew the entry.
        // With 1200 vertices, a corner last made as 700 is shared, while one made as 699 is
        // appended again and the map moves on to the new copy.
        if (newest->second >= total - kShareWindow) return newest->second;
        newest->second = total;
    }
    corners.push_back(p);
    corners.push_back(t);
    corners.push_back(n);
    return total;
}

// Splits the polygon into a fan around its first accepted corner: a, b, c, d become (a, b, c) and
// (a, c, d). A rejected corner is skipped and the fan goes on with the rest. Fewer than three
// accepted corners give no triangle, though their vertices stay in the list.
void ObjMeshData::parseface(char* args) {
    size_t len = std::strlen(args);
    while (len > 0 && isspace_(args[len - 1])) args[--len] = '\0';
    int32_t first = -1, prev = -1;
    int taken = 0;
    char* s = args;
    while (*(s = skipspace(s))) {
        // The corner runs up to the first character below '/' (a space, '-', '.').
        char* end = s;
        while (*end && *end >= '/') ++end;
        if (end == s) {
            // Nothing readable (a relative index such as "-1"): leave out the whole token.
            while (*s && !isspace_(*s)) ++s;
            ++badcorners;
            continue;
        }
        // Parts not given stay 0, the placeholder: "7//3" reads as 7, 0, 3 and "7" as 7, 0, 0.
        long part[3] = {0, 0, 0};
        bool ok = true;
        const char* q = s;
        for (int k = 0; k < 3 && ok; ++k) {
            const char* slash = q;
            while (slash < end && *slash != '/') ++slash;
            ok = readindex(q, slash, part[k]);
            if (slash >= end) {
                q = end;
                break;
            }
            q = slash + 1;
            // Any slash after the third part rejects the corner, even with nothing behind it.
            if (k == 2) ok = false;  // a fourth part
        }
        // The corner must name a position and every index must be inside its list.
        ok = ok && part[0] >= 1 && size_t(part[0]) < positions.size() / 3 &&
             size_t(part[1]) < texcoords.size() / 2 && size_t(part[2]) < normals.size() / 3;
        // The rest of a malformed token (such as "1.5") is left out with it.
        while (*end && !isspace_(*end)) ++end;
        s = end;
        if (!ok) {
            ++badcorners;
            continue;
        }
        int32_t c = corner(int32_t(part[0]), int32_t(part[1]), int32_t(part[2]));
        // taken counts accepted corners only, so a bad first corner does not become the centre of
        // the fan.
        if (taken == 0) {
            first = c;
        } else if (taken >= 2) {
            triangles.push_back(first);
            triangles.push_back(prev);
            triangles.push_back(c);
        }
        prev = c;
        ++taken;
    }
}

// ---------------------------------------------------------------------------------------
// Meshes

Mesh::Mesh(int32_t i, const std::string& n) : NamedResource(n), id(i) {}

// The mesh owns both its buffers and the unindexed copy.
Mesh::~Mesh() {
    delete buffers;
    buffers = nullptr;
    delete unindexed;
    unindexed = nullptr;
}

void Mesh::load(const char* file) {
    // The unindexed copy goes with the buffers, since it would still show the old geometry.
    delete buffers;
    buffers = nullptr;
    delete unindexed;
    unindexed = nullptr;
    ObjMeshData data;
    data.load(file);
    size_t corners = data.cornercount();
    size_t triangles = data.trianglecount();
    if (data.badcorners)
        std::fprintf(stderr, "%s: %d face corners left out for indices outside the lists\n", file,
                     data.badcorners);
    // Exactly 65536 corners still fit, the highest index then being 65535. Beyond that the casts
    // to uint16_t below would wrap round to wrong vertices.
    if (corners > MESH_MAXVERTICES) {
        std::fprintf(stderr, "%s: %zu corners, more than the %zu a mesh holds; not loaded\n", file, corners,
                     MESH_MAXVERTICES);
        return;
    }
    if (!corners || !triangles) return;
    auto* b = new MeshBuffers;
    b->vertexcount = uint32_t(corners);
    b->trianglecount = uint32_t(triangles);
    b->indexcount = uint32_t(triangles * 3);
    b->vertexsize = sizeof(MeshVertex);
    b->create();
    auto* v = static_cast<MeshVertex*>(b->lockvertices());
    uint16_t* idx = b->lockindices();
    // One lock can succeed without the other, so whichever was taken is released before the
    // buffers are deleted.
    if (!v || !idx) {
        if (v) b->unlockvertices();
        if (idx) b->unlockindices();
        delete b;
        return;
    }
    for (size_t i = 0; i < corners; ++i) {
        const int32_t* c = &data.corners[i * 3];
        MeshVertex& o = v[i];
        // Whatever the file does not give stays zero: a missing normal or texture coordinate, and
        // the tangent and binormal, which only computeframes fills.
        std::memset(&o, 0, sizeof o);
        const float* p = &data.positions[size_t(c[0]) * 3];
        o.x = p[0], o.y = p[1], o.z = p[2];
        if (c[2]) {
            const float* n = &data.normals[size_t(c[2]) * 3];
            o.nx = -n[0], o.ny = -n[1], o.nz = -n[2];
        }
        if (c[1]) {
            const float* t = &data.texcoords[size_t(c[1]) * 2];
            o.u = t[0];
            // Turns v upside down, so that 0.25 in the file becomes 0.75.
            o.v = 1.0f - t[1];
        }
    }
    for (size_t i = 0; i < triangles; ++i) {
        // The last two corners change places, which reverses the winding: (0, 1, 2) is stored as
        // (0, 2, 1). The normals were negated above to go with it. The casts rely on the corner
        // limit checked earlier.
        idx[i * 3] = uint16_t(data.triangles[i * 3]);
        idx[i * 3 + 1] = uint16_t(data.triangles[i * 3 + 2]);
        idx[i * 3 + 2] = uint16_t(data.triangles[i * 3 + 1]);
    }
    b->unlockindices();
    b->unlockvertices();
    // Attached only when completely filled, so the early returns above leave the mesh without
    // buffers. updatebounds reads them through this member.
    buffers = b;
    updatebounds();
}

// Two passes: the centre is the middle of the box around the vertices, then the radius is the
// distance to the farthest one. The vertices must not be locked by the caller, as they are locked
// here.
void Mesh::updatebounds() {
    // Set first, so that a failed lock leaves a mesh without bounds, which culling treats as in
    // view.
    boundradius = -1;
    auto* v = buffers ? static_cast<const MeshVertex*>(buffers->lockvertices()) : nullptr;
    if (!v) return;
    const uint32_t n = buffers->vertexcount;
    // Reads vertex 0 without a test, so the buffers must hold at least one; load makes no empty
    // ones.
    float lo[3] = {v[0].x, v[0].y, v[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (uint32_t i = 1; i < n; ++i) {
        const float p[3] = {v[i].x, v[i].y, v[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    for (int k = 0; k < 3; ++k) boundcentre[k] = 0.5f * (lo[k] + hi[k]);
    double r2 = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const double d[3] = {double(v[i].x) - boundcentre[0], double(v[i].y) - boundcentre[1],
                             double(v[i].z) - boundcentre[2]};
        r2 = std::max(r2, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    // A little over the farthest vertex, so rounding in the test never cuts a visible corner.
    const float r = float(std::sqrt(r2));
    boundradius = std::isfinite(r) ? r * 1.001f + 1e-5f : -1.0f;
    // Needs the radius just set, because it makes no planes without bounds, and the vertices still
    // locked.
    updatefaces(v);
    buffers->unlockvertices();
}

void Mesh::updatefaces(const MeshVertex* v) {
    faceindices.clear();
    faceplanes.clear();
    const uint16_t* idx = boundradius >= 0 ? buffers->lockindices() : nullptr;
    if (!idx) return;
    const uint32_t nv = buffers->vertexcount, nt = buffers->trianglecount;
    // A copy in ordinary memory, so that faces can be chosen for every draw without locking the
    // index buffer.
    faceindices.assign(idx, idx + size_t(nt) * 3);
    buffers->unlockindices();
    faceplanes.resize(size_t(nt) * 4);
    for (uint32_t f = 0; f < nt; ++f) {
        const uint16_t* k = &faceindices[size_t(f) * 3];
        float* plane = &faceplanes[size_t(f) * 4];
        // A triangle with a corner past the vertices, or too thin to have a direction, gets
        // no plane: it is always handed to the device, which decides about it.
        std::fill(plane, plane + 4, 0.0f);
        if (k[0] >= nv || k[1] >= nv || k[2] >= nv) continue;
        const MeshVertex &a = v[k[0]], &b = v[k[1]], &c = v[k[2]];
        const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        // For corners (0,0,2), (1,0,2) and (0,1,2) the edges are (1,0,0) and (0,1,0), the normal
        // (0,0,1), and the stored plane 0, 0, 1, 2.
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Written as a negated test so that a NaN length is caught as well.
        if (!(len > 0) || !std::isfinite(len)) continue;
        for (int i = 0; i < 3; ++i) plane[i] = float(n[i] / len);
        plane[3] = float((n[0] * a.x + n[1] * a.y + n[2] * a.z) / len);
    }
}

// Sums a frame from each triangle into its three corners, adds up the sums of vertices that lie at
// one position within a group, and writes the unit results back. The normals read from the file
// are overwritten.
void Mesh::computeframes() {
    if (!buffers) return;
    auto* v = static_cast<MeshVertex*>(buffers->lockvertices());
    uint16_t* idx = buffers->lockindices();
    if (!v || !idx) {
        if (v) buffers->unlockvertices();
        if (idx) buffers->unlockindices();
        return;
    }
    const uint32_t nv = buffers->vertexcount;
    const uint32_t nt = buffers->trianglecount;
    struct Frame {
        D3DXVECTOR3 n{0, 0, 0}, t{0, 0, 0}, b{0, 0, 0};
    };
    std::vector<Frame> sums(nv);
    for (uint32_t f = 0; f < nt; ++f) {
        uint16_t i0 = idx[f * 3], i1 = idx[f * 3 + 1], i2 = idx[f * 3 + 2];
        if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
        const MeshVertex &a = v[i0], &b = v[i1], &c = v[i2];
        D3DXVECTOR3 e1(b.x - a.x, b.y - a.y, b.z - a.z), e2(c.x - a.x, c.y - a.y, c.z - a.z);
        D3DXVECTOR3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Unit length here makes a large and a small triangle count the same in the sum. One
        // without area adds a zero normal.
        if (len != 0.0f) n /= len;
        float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
        // Twice the signed area of the triangle in texture space. When u runs along the first edge
        // and v along the second, one unit each, det is 1, the tangent is e1 and the binormal e2.
        float det = du1 * dv2 - du2 * dv1;
        // A triangle of zero texture area has no tangent direction: it adds only its normal.
        bool tangents = det != 0.0f && std::isfinite(1.0f / det);
        D3DXVECTOR3 t(0, 0, 0), bn(0, 0, 0);
        if (tangents) {
            float r = 1.0f / det;
            // These two are not made unit length, unlike the normal, so a triangle over which the
            // texture is stretched wider weighs more.
            t = (e1 * dv2 - e2 * dv1) * r;
            bn = (e2 * du1 - e1 * du2) * r;
        }
        for (uint16_t i : {i0, i1, i2}) {
            sums[i].n += n;
            sums[i].t += t;
            sums[i].b += bn;
        }
    }
    // Groups: connected parts while gSmoothPerPart, else one group. A vertex's group is the
    // root of its part in a union of every triangle's corners.
    std::vector<int32_t> group(nv, 0);
    // Parts are joined through shared vertex indices, not through positions. Two surfaces that
    // touch but use separate vertices, for instance at a texture seam, are separate parts and keep
    // a hard edge between them.
    if (gSmoothPerPart) {
        std::vector<uint32_t> parent(nv);
        for (uint32_t i = 0; i < nv; ++i) parent[i] = i;
        // Follows the parents to the root, pointing vertices on the way at their grandparents so
        // that later searches are shorter.
        auto root = [&](uint32_t a) {
            while (parent[a] != a) a = parent[a] = parent[parent[a]];
            return a;
        };
        for (uint32_t f = 0; f < nt; ++f) {
            uint16_t k[3] = {idx[f * 3], idx[f * 3 + 1], idx[f * 3 + 2]};
            if (k[0] >= nv || k[1] >= nv || k[2] >= nv) continue;
            for (int a = 1; a < 3; ++a) {
                const uint32_t x = root(k[0]), y = root(k[a]);
                // The lower index becomes the root, so a group is numbered by the lowest vertex in
                // it, whatever order the triangles come in.
                if (x != y) parent[std::max(x, y)] = std::min(x, y);
            }
        }
        for (uint32_t i = 0; i < nv; ++i) group[i] = int32_t(root(i));
    }
    // Vertices of one group at exactly the same position share their summed frame.
    // (+0.0f turns -0 into 0, so equal positions have equal bits.)
    struct Key {
        int32_t group;
        uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = uint64_t(uint32_t(k.group)) * 0x9E3779B97F4A7C15ull;
            for (uint32_t c : {k.x, k.y, k.z}) h = (h ^ c) * 0x100000001B3ull + (h >> 31);
            return size_t(h);
        }
    };
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    auto keyof = [&](uint32_t i) {
        return Key{group[i], bits(v[i].x + 0.0f), bits(v[i].y + 0.0f), bits(v[i].z + 0.0f)};
    };
    // A new entry starts as a zero frame through Frame's own initialisers, so the sums below need
    // no first-time case.
    std::unordered_map<Key, Frame, KeyHash> shared;
    shared.reserve(nv);
    for (uint32_t i = 0; i < nv; ++i) {
        Frame& s = shared[keyof(i)];
        s.n += sums[i].n;
        s.t += sums[i].t;
        s.b += sums[i].b;
    }
    auto unit = [](D3DXVECTOR3 a) {
        float len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        // A zero sum stays zero instead of being divided by its length.
        return len != 0.0f ? a / len : a;
    };
    // Needs its own loop: a shared frame is complete only when every vertex has been added.
    // Positions are not written here, so the keys still match.
    for (uint32_t i = 0; i < nv; ++i) {
        const Frame& s = shared[keyof(i)];
        D3DXVECTOR3 n = unit(s.n), t = unit(s.t), b = unit(s.b);
        v[i].nx = n.x, v[i].ny = n.y, v[i].nz = n.z;
        v[i].tx = t.x, v[i].ty = t.y, v[i].tz = t.z;
        v[i].bx = b.x, v[i].by = b.y, v[i].bz = b.z;
    }
    buffers->unlockindices();
    buffers->unlockvertices();
}

// The name is also the path. The mesh is handed out even when the load failed; it then has no
// buffers.
void createmesh(Mesh** out, int32_t id, const std::string& name) {
    auto* m = new Mesh(id, name);
    m->load(name.c_str());
    *out = m;
}

void transformmeshpositions(Mesh* mesh, const D3DXMATRIX& m) {
    if (!mesh || !mesh->buffers) return;
    auto* v = static_cast<MeshVertex*>(mesh->buffers->lockvertices());
    if (!v) return;
    for (uint32_t i = 0; i < mesh->buffers->vertexcount; ++i) {
        D3DXVECTOR3 p(v[i].x, v[i].y, v[i].z), r;
        D3DXVec3TransformCoord(&r, &p, &m);
        v[i].x = r.x, v[i].y = r.y, v[i].z = r.z;
    }
    // Unlocked before updatebounds, which takes its own lock. Normals and tangents are not turned,
    // so a caller that rotates has to run computeframes afterwards.
    mesh->buffers->unlockvertices();
    mesh->updatebounds();
}

Mesh* loadmodelmesh(const std::string& file) {
    if (!gRenderer) return nullptr;
    // A registered mesh is returned as it stands; transforming it again would scale it a second
    // time.
    if (Mesh* m = gRenderer->findmesh(file)) return m;
    Mesh* m = gRenderer->getmesh(gRenderer->loadmesh(file));
    if (!m) return nullptr;
    // With row vectors, the file point (10, 20, 30) becomes (2, 3, 1). The axes are only cycled,
    // not mirrored, so the winding stays as load left it.
    transformmeshpositions(m, D3DXMATRIX(0, 0, 0.1f, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 1));
    m->computeframes();
    return m;
}
