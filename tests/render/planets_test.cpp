// The planet views' geometry, surface mesh, lighting figures and vicinity rules on small
// synthetic planets whose corners are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstring>
#include <string>
#include <unistd.h>

#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "foundation/userfolder.h"
#include "foundation/util.h"
#include "render/gr.h"
#include "render/planetgeometry.h"
#include "render/planettextures.h"
#include "render/planetview.h"
#include "render/shellglobals.h"
#include "render/scene.h"
#include "render/systemview.h"
#include "render/viewcontroller.h"
#include "render/batches.h"
#include "render_device.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"

namespace {

// A planet whose sectors are the faces of a polyhedron: centres on the sphere of `size`,
// neighbours in a consistent ring order around each face's outward normal.
struct PolyPlanet {
    Planet p;
    PolyPlanet(const std::vector<std::array<double, 3>>& dirs, const std::vector<std::vector<int>>& rings,
               double size, int kind) {
        static int next = 100;
        const int n = int(dirs.size());
        p.size = size;
        p.type = kind;
        p.index = next++;  // each fixture is a new planet to the mesh cache
        p.sectorcount = n;
        p.sectorx = new double[n];
        p.sectory = new double[n];
        p.sectorz = new double[n];
        p.neighbours = new int32_t*[n];
        p.resources = new uint8_t[n]();
        p.owners = new int32_t[n];
        p.structures = new int32_t[n];
        p.colours = new uint32_t[n];
        p.sectorcolonies = new Colony*[n]();
        for (int s = 0; s < n; ++s) {
            const double l =
                std::sqrt(dirs[s][0] * dirs[s][0] + dirs[s][1] * dirs[s][1] + dirs[s][2] * dirs[s][2]);
            p.sectorx[s] = dirs[s][0] / l * size;
            p.sectory[s] = dirs[s][1] / l * size;
            p.sectorz[s] = dirs[s][2] / l * size;
            p.neighbours[s] = new int32_t[rings[s].size() + 1];
            p.neighbours[s][0] = int32_t(rings[s].size());
            for (size_t i = 0; i < rings[s].size(); ++i) p.neighbours[s][i + 1] = rings[s][i];
            p.owners[s] = SECTOR_FREE;
            p.structures[s] = STRUCTURE_NONE;
            p.colours[s] = 0xFF808080;
        }
    }
};

// Orders the neighbours of each face by angle around its outward normal, in the drawing
// coordinates (z negated) the views build in.
std::vector<std::vector<int>> ringsbyangle(const std::vector<std::array<double, 3>>& d,
                                           const std::vector<std::vector<int>>& adj, bool reverse) {
    std::vector<std::vector<int>> out;
    for (size_t s = 0; s < d.size(); ++s) {
        const double nx = d[s][0], ny = d[s][1], nz = -d[s][2];
        // a tangent basis
        double ux = -ny, uy = nx, uz = 0;
        if (std::fabs(ux) + std::fabs(uy) < 1e-9) ux = 1, uy = 0, uz = 0;
        const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
        std::vector<std::pair<double, int>> a;
        for (int t : adj[s]) {
            const double wx = d[t][0], wy = d[t][1], wz = -d[t][2];
            a.push_back({std::atan2(wx * vx + wy * vy + wz * vz, wx * ux + wy * uy + wz * uz), t});
        }
        std::sort(a.begin(), a.end());
        if (reverse) std::reverse(a.begin(), a.end());
        std::vector<int> r;
        for (auto& e : a) r.push_back(e.second);
        out.push_back(r);
    }
    return out;
}

// The eight faces of an octahedron: every corner is shared by four sectors.
// A twist (radians about z) keeps corners off the map's seam.
PolyPlanet octahedron(bool reverse, int kind = 0, double twist = 0.0) {
    std::vector<std::array<double, 3>> d;
    const double c = std::cos(twist), s = std::sin(twist);
    for (int i = 0; i < 8; ++i) {
        const double x = i & 1 ? 1.0 : -1.0, y = i & 2 ? 1.0 : -1.0;
        d.push_back({c * x - s * y, s * x + c * y, i & 4 ? 1.0 : -1.0});
    }
    std::vector<std::vector<int>> adj(8);
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 3; ++b) adj[i].push_back(i ^ (1 << b));
    return PolyPlanet(d, ringsbyangle(d, adj, reverse), 2.0, kind);
}

// The six faces of a cube: every corner is shared by three sectors.
PolyPlanet cube(bool reverse) {
    std::vector<std::array<double, 3>> d = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    std::vector<std::vector<int>> adj(6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (j != i && j != (i ^ 1)) adj[i].push_back(j);
    return PolyPlanet(d, ringsbyangle(d, adj, reverse), 2.0, 0);
}

float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// The ring orientation the corner rules expect is one of the two; the fixture finds it from
// the cube, whose corners must all be plain three-way corners either way.
TEST(PlanetSurfaceMesh, FourWayCornersOfAnOctahedronAreSharedOnce) {
    bool found = false;
    for (bool reverse : {false, true}) {
        PolyPlanet o = octahedron(reverse);
        ASSERT_TRUE(gSurfaceMesh.build(&o.p));
        if (gSurfaceMesh.cornercount != 6) continue;
        found = true;
        EXPECT_EQ(gSurfaceMesh.poolfill, 24);
        for (int c = 0; c < 6; ++c) {
            const int32_t* k = gSurfaceMesh.corners[c].key;
            EXPECT_GT(k[0], k[1]);
            EXPECT_GT(k[1], k[2]);
            EXPECT_GT(k[2], k[3]);
            EXPECT_GE(k[3], 0) << "a four-way corner keeps its fourth sector";
            // the corner sits on the sphere over the octahedron's vertex
            EXPECT_NEAR(length(gSurfaceMesh.corners[c].vertex.position), 2.0f, 1e-5f);
            EXPECT_NEAR(length(gSurfaceMesh.corners[c].vertex.normal), 1.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(found) << "no ring orientation gave six four-way corners";
}

TEST(PlanetSurfaceMesh, CubeCornersAreThreeWay) {
    for (bool reverse : {false, true}) {
        PolyPlanet c = cube(reverse);
        ASSERT_TRUE(gSurfaceMesh.build(&c.p));
        EXPECT_EQ(gSurfaceMesh.cornercount, 8);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(gSurfaceMesh.corners[i].key[3], -1);
        int32_t a, b;
        cornerpair(c.p, 0, 0, a, b);
        EXPECT_EQ(c.p.cornersector(0, a, b), -1);
        // the sector's own normal points outwards
        const auto& v = gSurfaceMesh.sectors[0];
        const float dot =
            v.normal[0] * v.position[0] + v.normal[1] * v.position[1] + v.normal[2] * v.position[2];
        EXPECT_NE(dot, 0.0f);
        EXPECT_NEAR(std::fabs(dot), length(v.position), 1e-4f);
    }
}

TEST(PlanetSurfaceMesh, RaisedCornerIsPushedAboveTheMeanAndRebuildIsKeyed) {
    for (bool reverse : {false, true}) {
        PolyPlanet o = octahedron(reverse, 2);
        for (int s = 0; s < 8; ++s) o.p.owners[s] = SECTOR_WATER;  // 0.07 each on type 2
        ASSERT_TRUE(gSurfaceMesh.build(&o.p));
        if (gSurfaceMesh.cornercount != 6) continue;
        const float h = 1.0f - (1.0f - 0.07f) * (1.0f - 0.07f);
        EXPECT_NEAR(length(gSurfaceMesh.corners[0].vertex.position), 2.0f + h, 1e-5f);
        EXPECT_NEAR(length(gSurfaceMesh.sectors[0].position), 2.07f, 1e-5f);
        // the same planet again leaves the mesh alone, even after the surface changed
        o.p.owners[0] = SECTOR_FREE;
        gSurfaceMesh.build(&o.p);
        EXPECT_NEAR(length(gSurfaceMesh.sectors[0].position), 2.07f, 1e-5f);
        gSurfaceMesh.forget();
        gSurfaceMesh.build(&o.p);
        EXPECT_NEAR(length(gSurfaceMesh.sectors[0].position), 2.0f, 1e-5f);
    }
}

TEST(PlanetSurfaceMesh, SectorWithoutNeighboursHasNoCornersAndAZeroNormal) {
    PolyPlanet c = cube(false);
    c.p.neighbours[5][0] = 0;
    for (int s = 0; s < 5; ++s) c.p.neighbours[s][0] = 0;
    ASSERT_TRUE(gSurfaceMesh.build(&c.p));
    EXPECT_EQ(gSurfaceMesh.cornercount, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gSurfaceMesh.sectors[0].normal[i], 0.0f);
}

TEST(PlanetGeometry, SectorHeightAndMask) {
    struct Case {
        int type, owner, structure;
        uint8_t resource;
        float height;
        float mask[3];
    } cases[] = {
        {0, SECTOR_FREE, STRUCTURE_NONE, 0, 0.0f, {0, 0, 0}},
        {0, SECTOR_WATER, STRUCTURE_NONE, 0, -0.1f, {1, 0, 0}},
        {2, SECTOR_WATER, STRUCTURE_NONE, 0, 0.07f, {1, 0, 0}},
        {3, SECTOR_FREE, STRUCTURE_VOLCANO, 0, 0.14f, {1, 0, 0}},
        {0, SECTOR_WATER, STRUCTURE_NONE, RESOURCE_OIL, -0.16f, {0, 1, 0}},
        {2, SECTOR_WATER, STRUCTURE_ROCK, 0, -0.16f, {0, 1, 0}},
    };
    PolyPlanet c = cube(false);
    for (const Case& k : cases) {
        c.p.type = k.type;
        c.p.owners[1] = k.owner;
        c.p.structures[1] = k.structure;
        c.p.resources[1] = k.resource;
        EXPECT_FLOAT_EQ(c.p.sectorheight(1), k.height) << k.type << " " << k.owner << " " << k.structure;
        float m[3];
        c.p.sectormaskcolour(m, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m[i], k.mask[i]);
    }
}

TEST(PlanetGeometry, MapColourKeepsHighNibbles) {
    PolyPlanet c = cube(false);
    c.p.type = 12;
    EXPECT_EQ(c.p.mapcolour(), 0x003F8F5Fu);
    c.p.type = 0;
    EXPECT_EQ(c.p.mapcolour(), 0x002F2F2Fu);
    c.p.owners[0] = SECTOR_WATER;
    c.p.type = 2;
    EXPECT_EQ(c.p.mapcolour(), 0x00FFFF1Fu);
    c.p.type = 4;
    EXPECT_EQ(c.p.mapcolour(), 0x001F1FFFu);
}

TEST(PlanetGeometry, SmallHelpers) {
    float z[3] = {0, 0, 0};
    normalise3(z);
    EXPECT_EQ(z[0] + z[1] + z[2], 0.0f);
    float v[3] = {3, 0, 4};
    normalise3(v);
    EXPECT_FLOAT_EQ(v[2], 0.8f);

    int32_t a = 1, b = 2;
    EXPECT_EQ(compareintdesc(&a, &b), 1);
    EXPECT_EQ(compareintdesc(&b, &a), -1);
    EXPECT_EQ(compareintdesc(&a, &a), 0);

    BoundingBox box;
    EXPECT_TRUE(box.empty());
    const float p[3] = {1, -2, 3};
    box.add(p);
    EXPECT_FALSE(box.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.min[i], p[i]);
        EXPECT_EQ(box.max[i], p[i]);
    }
}

TEST(PlanetLightingFigures, AtmosphereAndColourDriveTheVectors) {
    Planet p;
    p.atmosphere = 0;
    p.tint[0] = p.tint[1] = p.tint[2] = 0.0;
    PlanetLighting L = planetlighting(p);
    const float k = 0.075f, m = 1.0f - k;
    EXPECT_FLOAT_EQ(L.fill[0], 2.68f * 0.1f * m);
    EXPECT_FLOAT_EQ(L.fill[2], 2.68f * 0.3f * m);
    EXPECT_FLOAT_EQ(L.diffuse[0], 1.56f * (1.2f * m + k));

    p.atmosphere = 250;  // clamped to a dense atmosphere: k = 0.5
    p.tint[0] = 0.5;
    p.tint[1] = 0.25;
    p.tint[2] = 0.0;
    L = planetlighting(p);
    const float q = 127.0f / 255.0f;  // 0.5 is quantised
    EXPECT_FLOAT_EQ(L.diffuse[0], 1.56f * (1.2f * 0.5f + (1 - q / 2) * 0.5f));
    EXPECT_FLOAT_EQ(L.fill[0], 2.68f * (0.1f * 0.5f + 0.25f * 1.0f * 0.5f));  // red is the largest channel
    EXPECT_FLOAT_EQ(L.fresnel[2], 0.15f * 0.5f);
}

TEST(PlanetVicinity, HoldFollowsTheZoom) {
    struct Case {
        double hold;
        int target;
        double zoom, expected;
    } cases[] = {
        {0.0, -1, 50.0, 0.4}, {0.7, -1, 150.0, 0.0}, {0.7, -1, 10.0, 0.0},
        {0.7, 3, 10.0, 0.7},  {0.0, 3, 10.0, 0.0},   {0.9, -1, 50.0, 0.9},
    };
    for (const Case& c : cases) {
        double h = c.hold;
        vicinityhold(&h, c.target, c.zoom);
        EXPECT_DOUBLE_EQ(h, c.expected) << c.hold << " " << c.target << " " << c.zoom;
    }
}

TEST(PlanetVicinity, FocusWeighsTheBoxes) {
    BoundingBox boxes[4];
    const float zero[3] = {0, 0, 0};
    boxes[0].add(zero);
    vicinityfocus(boxes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gVicinityFocusA[i], 0.0f);
    EXPECT_FLOAT_EQ(gVicinityRadius, 0.1f);

    const float a[3] = {2, 0, 0}, b[3] = {4, 0, 0};
    boxes[3].add(a);
    boxes[3].add(b);
    vicinityfocus(boxes);
    EXPECT_FLOAT_EQ(gVicinityFocusA[0], 3.0f / 1.2f);
    EXPECT_FLOAT_EQ(gVicinityFocusB[0], 3.0f / 1.1f);
    EXPECT_FLOAT_EQ(gVicinityRadius, 4.0f - 3.0f / 1.2f);
}

namespace {
std::vector<GrVertex> gRecorded;
void recordprimitive() { gRecorded.insert(gRecorded.end(), gVertices, gVertices + gVertexCount); }
}  // namespace

// The unrolled map: every triangle lands in the lower half, and one crossing the seam is
// drawn at both edges.
TEST(PlanetSurfaceMesh, UnrolledMapSplitsTrianglesAtTheSeam) {
    PolyPlanet o = octahedron(false, 0, 0.3);
    gRecorded.clear();
    gEndHook = recordprimitive;
    o.p.drawsectors(2, &Planet::sectormaskcolour);
    gEndHook = nullptr;
    // 8 sectors of 3 triangles, some of them twice
    ASSERT_GE(gRecorded.size(), 72u);
    ASSERT_EQ(gRecorded.size() % 3, 0u);
    bool split = false;
    for (size_t i = 0; i < gRecorded.size(); i += 3) {
        float lo = 9, hi = -9;
        bool pole = false;  // a pole vertex has no longitude of its own
        for (size_t k = i; k < i + 3; ++k) {
            pole = pole || gRecorded[k].y > -1e-4f || gRecorded[k].y < -1.0f + 1e-4f;
            EXPECT_GE(gRecorded[k].y, -1.0f - 1e-5f);
            EXPECT_LE(gRecorded[k].y, 1e-5f);
            lo = std::min(lo, gRecorded[k].x);
            hi = std::max(hi, gRecorded[k].x);
        }
        if (!pole) {
            EXPECT_LE(hi - lo, 1.0f + 1e-5f) << "a triangle spans the whole map";
        }
        split = split || hi > 1.0f || lo < -1.0f;
    }
    EXPECT_TRUE(split);
    EXPECT_GT(gRecorded.size(), 72u);
}

// ---- Texture synthesis and cache

namespace {

// An image set whose four images are each one flat value.
struct FlatSet {
    std::vector<uint8_t> images[4];
    PlanetImageSet set;
    FlatSet(uint8_t colour, uint8_t alpha, uint8_t normal, uint8_t normalalpha) {
        const uint8_t v[4] = {colour, alpha, normal, normalalpha};
        for (int i = 0; i < 4; ++i) {
            images[i].assign(size_t(SYNTH_SIZE) * SYNTH_SIZE * 3, v[i]);
            set.pixels[i] = images[i].data();
        }
    }
};

struct Mixed {
    std::vector<uint8_t> OC, ON;
    Mixed() : OC(SYNTH_TEXELS), ON(SYNTH_TEXELS) {}
    const uint8_t* colour(int x, int y) const { return &OC[4 * (size_t(y) * SYNTH_SIZE + x)]; }
    const uint8_t* normal(int x, int y) const { return &ON[4 * (size_t(y) * SYNTH_SIZE + x)]; }
};

}  // namespace

TEST(PlanetTextureMix, PlainGroundIsLunarTintedByTheSectorColour) {
    FlatSet L(200, 0, 90, 0), R(40, 255, 10, 255), V(10, 255, 250, 255);
    std::vector<uint8_t> M(SYNTH_READBACK), K(SYNTH_READBACK, 0);
    for (size_t i = 0; i < M.size(); i += 4) {
        M[i] = 0;        // blue
        M[i + 1] = 128;  // green
        M[i + 2] = 255;  // red
    }
    Mixed out;
    mixplanettexels(M.data(), K.data(), L.set, R.set, V.set, out.OC.data(), out.ON.data());
    // weights 0: 200 kept by the two 255/256 steps as 50800/256, times 9/16 of the red
    const uint8_t* c = out.colour(517, 300);
    EXPECT_EQ(c[2], (50800 * 143) >> 16);
    EXPECT_EQ(c[1], (50800 * ((128 * 9) >> 4)) >> 16);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(out.normal(517, 300)[2], ((90 * 255 * 255) >> 8) >> 8);
}

TEST(PlanetTextureMix, LastRowsReadTheLastReadbackRows) {
    FlatSet L(200, 0, 90, 0), R(40, 0, 10, 0), V(10, 0, 250, 0);
    std::vector<uint8_t> M(SYNTH_READBACK, 255), K(SYNTH_READBACK, 0);
    for (int x = 0; x < 256; ++x) K[4 * (255 * 256 + x) + 2] = 255;  // only the last row is water
    Mixed out;
    mixplanettexels(M.data(), K.data(), L.set, R.set, V.set, out.OC.data(), out.ON.data());
    // row 1023 reads readback rows 254 and 255 with weights 0 and 3: full water weight
    EXPECT_EQ(out.normal(100, 1023)[2], 250 * 255 >> 8);
    // row 1016 reads row 254 alone: no water
    EXPECT_EQ(out.normal(100, 1016)[2], ((90 * 255 * 255) >> 8) >> 8);
}

TEST(PlanetTextureMix, BandsOfThePackImagesMixAsTheWholeImages) {
    PackDirectory pack(DROVANEL_PAK_PATH);
    ASSERT_TRUE(pack.loaded());
    const char* kinds[3] = {"Lunar", "rough", "water"};
    const char* suffixes[4] = {".BMP", "_A.BMP", "N.BMP", "N_A.BMP"};
    // The whole images, read as the game reads a picture.
    Bitmap whole[3][4];
    PlanetImageSet full[3], banded[3];
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(whole[k][i].loadrgb((std::string("Planet/") + kinds[k] + suffixes[i]).c_str()));
            full[k].pixels[i] = whole[k][i].pixels;
        }
        ASSERT_TRUE(banded[k].load(kinds[k])) << kinds[k];
    }
    // Terrain and colour maps that vary in every channel.
    std::vector<uint8_t> M(SYNTH_READBACK), K(SYNTH_READBACK);
    for (size_t i = 0; i < M.size(); ++i) {
        M[i] = uint8_t(i * 7 + (i >> 10));
        K[i] = uint8_t((i >> 2) * 13 + (i >> 12) * 5);
    }
    Mixed once, inbands;
    mixplanettexels(M.data(), K.data(), full[0], full[1], full[2], once.OC.data(), once.ON.data());
    for (int32_t first = 0; first < SYNTH_SIZE; first += SYNTH_BAND) {
        // All twelve images read through the one pack channel, band after band.
        for (PlanetImageSet& set : banded) ASSERT_TRUE(set.readband(first, SYNTH_BAND)) << first;
        mixplanetrows(M.data(), K.data(), banded[0], banded[1], banded[2], first, SYNTH_BAND,
                      inbands.OC.data(), inbands.ON.data());
    }
    EXPECT_TRUE(once.OC == inbands.OC);
    EXPECT_TRUE(once.ON == inbands.ON);
    EXPECT_FALSE(banded[0].readband(SYNTH_SIZE - 1, 2)) << "a band past the last row";
    banded[0].close();
    EXPECT_FALSE(banded[0].ready());
    EXPECT_FALSE(banded[0].readband(0, 1));

    PlanetImageSet missing;
    EXPECT_FALSE(missing.load("nosuchkind"));
    EXPECT_FALSE(missing.ready());
}

TEST(PlanetNoiseTable, SeededAndWrapping) {
    const uint32_t before = gamerandstate();
    initnoisetable();
    EXPECT_EQ(gamerandstate(), before) << "the game's sequence is left as it was";
    gamesrand(7654567u);
    EXPECT_FLOAT_EQ(gNoiseTable[0], float(gamerand()) * 3.051851e-05f);
    gamesrand(before);
    EXPECT_EQ(gNoiseTable[63 * 64 + 63], gNoiseTable[0]);
    EXPECT_EQ(gNoiseTable[5 * 64 + 63], gNoiseTable[5 * 64]);
}

class PlanetTextureCache : public RenderDeviceTest {
  protected:
    PlanetTextureSynth& synth = PlanetTextureSynth::get();
    void SetUp() override {
        RenderDeviceTest::SetUp();
        ASSERT_EQ(synth.createdeviceobjects(), D3D_OK);
    }
    void TearDown() override {
        synth.releasedeviceobjects();
        synth.planet = nullptr;
        RenderDeviceTest::TearDown();
    }
    static void fill(IDirect3DTexture9* t, uint8_t v) {
        for (DWORD l = 0; l < t->GetLevelCount(); ++l) {
            D3DLOCKED_RECT r;
            D3DSURFACE_DESC d;
            t->GetLevelDesc(l, &d);
            ASSERT_EQ(t->LockRect(l, &r, nullptr, 0), D3D_OK);
            std::memset(r.pBits, v, size_t(r.Pitch) * d.Height);
            t->UnlockRect(l);
        }
    }
    static uint8_t first(IDirect3DTexture9* t) {
        D3DLOCKED_RECT r;
        t->LockRect(0, &r, nullptr, D3DLOCK_READONLY);
        const uint8_t v = *static_cast<uint8_t*>(r.pBits);
        t->UnlockRect(0);
        return v;
    }
    static void writefile(const std::string& name, IDirect3DTexture9* t, long cut) {
        const std::string path = userpath(name);
        createfolders(path);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        writetexturelevels(f, t);
        std::fclose(f);
        if (cut > 0) {
            ASSERT_EQ(truncate(path.c_str(), cut), 0);
        }
    }
};

TEST_F(PlanetTextureCache, FileHoldsEveryLevelAndIsCheckedBeforeUse) {
    EXPECT_EQ(texturelevelbytes(synth.colour), 5592404);
    EXPECT_EQ(cachename('C', 0, 3), "Planet/Cache/C0_3.stx");
    Planet p;
    p.index = 41;
    synth.planet = &p;
    fill(synth.colour, 0x5A);
    fill(synth.normal, 0x6B);
    struct Case {
        const char* what;
        long ccut, ncut;  // -1: no file; 0: whole
        bool loads;
    } cases[] = {
        {"both whole", 0, 0, true},
        {"normal file missing", 0, -1, false},
        {"colour file short", 1000, 0, false},
        {"normal file short by one byte", 0, 5592403, false},
    };
    for (const Case& c : cases) {
        std::remove(userpath(cachename('C', -1, 41)).c_str());
        std::remove(userpath(cachename('N', -1, 41)).c_str());
        fill(synth.colour, 0x5A);
        fill(synth.normal, 0x6B);
        if (c.ccut >= 0) writefile(cachename('C', -1, 41), synth.colour, c.ccut);
        if (c.ncut >= 0) writefile(cachename('N', -1, 41), synth.normal, c.ncut);
        fill(synth.colour, 0x11);
        fill(synth.normal, 0x22);
        EXPECT_EQ(synth.loadcache(), c.loads) << c.what;
        EXPECT_EQ(first(synth.colour), c.loads ? 0x5A : 0x11)
            << c.what << ": a refused cache changes nothing";
        EXPECT_EQ(first(synth.normal), c.loads ? 0x6B : 0x22) << c.what;
    }
}

// The terrain target in Direct3D's conventions: the near hemisphere (drawing z up) top left,
// the far one top right, the unrolled planet below, row 0 at the top of the readback.
TEST_F(PlanetTextureCache, TerrainPassPutsHemispheresInTheirQuadrants) {
    PolyPlanet o = octahedron(false, 0, 0.3);
    for (int s = 0; s < 8; ++s)
        if (o.p.sectorz[s] < 0) o.p.owners[s] = SECTOR_WATER;  // drawing z > 0: red in the mask
    synth.planet = &o.p;
    synth.renderpass(1);
    std::vector<uint8_t> K(SYNTH_READBACK);
    synth.readback(K.data());
    auto red = [&](int x, int y) { return K[4 * (256 * y + x) + 2]; };
    auto green = [&](int x, int y) { return K[4 * (256 * y + x) + 1]; };
    EXPECT_EQ(red(64, 64), 255);
    EXPECT_EQ(red(192, 64), 0);
    EXPECT_EQ(green(192, 64), 0) << "the far hemisphere is drawn, not left at the clear colour";
    // the unrolled half runs from the drawing-z pole at its top to the other pole below
    EXPECT_GT(red(16, 160), 0xA0);
    EXPECT_LT(red(16, 224), 0x60);
    EXPECT_EQ(green(16, 224), 0);
}

// The colour pass carries each sector's own colour into the readback unchanged: the blend
// weights and the tint of the close view's texture are read from it.
TEST_F(PlanetTextureCache, ColourPassKeepsTheSectorColours) {
    PolyPlanet o = octahedron(false, 0, 0.3);
    o.p.allocsectorcolours();
    for (int s = 0; s < 8; ++s) o.p.colours[s] = o.p.sectorz[s] < 0 ? 0x7F7F7Fu : 0x30A0F0u;
    synth.planet = &o.p;
    synth.renderpass(0);
    std::vector<uint8_t> M(SYNTH_READBACK);
    synth.readback(M.data());
    const uint8_t* near = &M[4 * (256 * 64 + 64)];
    const uint8_t* far = &M[4 * (256 * 64 + 192)];
    EXPECT_EQ(std::vector<int>({near[2], near[1], near[0]}), std::vector<int>({0x7F, 0x7F, 0x7F}));
    EXPECT_EQ(std::vector<int>({far[2], far[1], far[0]}), std::vector<int>({0x30, 0xA0, 0xF0}));
}

TEST(PlanetLamps, PointsBecomeGlowSpritesAndOtherPrimitivesAreDrawn) {
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    grtranslate(1, 2, 3);
    gGlowCount = 0;
    gPrimitiveMode = GR_POINTS;
    gVertexCount = 0;
    drawlightpoints();
    EXPECT_EQ(gGlowCount, 0) << "no vertices, no sprites";
    gVertices[0] = GrVertex{0, 0, 0, 0, 0, 0, 0xFF102030u, 0, 0};
    gVertices[1] = GrVertex{1, 1, 1, 0, 0, 0, 0x00FFFFFFu, 0, 0};
    gVertexCount = 2;
    drawlightpoints();
    ASSERT_EQ(gGlowCount, 2);
    EXPECT_FLOAT_EQ(gGlows[0].x, 1.0f);
    EXPECT_FLOAT_EQ(gGlows[0].z, -3.0f);  // the layer keeps Direct3D's z, into the screen
    EXPECT_FLOAT_EQ(gGlows[0].size, 255 * 0.03137255f);
    EXPECT_EQ(gGlows[0].colour, 0xFF102030u);
    EXPECT_FLOAT_EQ(gGlows[1].y, 3.0f);
    EXPECT_EQ(gGlows[1].size, 0.0f);
    // any other primitive goes on to be drawn, with the hook put back
    gPrimitiveMode = GR_TRIANGLES;
    gEndHook = drawlightpoints;
    drawlightpoints();
    EXPECT_EQ(gGlowCount, 2);
    EXPECT_EQ(gEndHook, &drawlightpoints);
    gEndHook = nullptr;
    gGlowCount = 0;
    grpopmatrix();
}

TEST(PlanetHorizon, StructuresBehindThePlanetAreHidden) {
    Planet p;
    p.size = 2.26;  // horizon radius 2.0
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    grloadidentity();
    grtranslate(0, 0, -10);  // the eye at (0, 0, 10)
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    p.setviewparams();
    EXPECT_NEAR(std::fabs(gHorizon.eye[2]), 10.0f, 1e-5f);
    EXPECT_NEAR(gHorizon.tangent, 2.0f / std::sqrt(96.0f), 1e-5f);
    struct Case {
        float x, z;  // the structure's origin; the lift adds 0.16 along x
        bool visible;
    } cases[] = {
        {-0.16f, 2.1f, true},    // facing the eye
        {-0.16f, -2.1f, false},  // straight behind
        {1.94f, -0.5f, false},   // just inside the cone
        {2.84f, -0.5f, true},    // outside it
        {-0.16f, 0.0f, true},    // on the plane through the centre
    };
    for (const Case& c : cases) {
        grpushmatrix();
        grtranslate(c.x, 0, c.z);
        EXPECT_EQ(Planet::abovehorizon(), c.visible) << c.x << " " << c.z;
        grpopmatrix();
    }
    p.size = 0.2;
    p.setviewparams();
    EXPECT_EQ(gHorizon.radius, 0.001f);
    grpopmatrix();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_WORLD);
}

TEST(PlanetHorizon, ABodyOfSixteenPixelsIsNotBig) {
    const int32_t height = gScreenHeight;
    gScreenHeight = 480;
    for (float& e : gEyePosition) e = 0.0f;
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    grtranslate(0, 30, 0);
    EXPECT_FALSE(Planet::bigonscreen(1.0f));
    EXPECT_TRUE(Planet::bigonscreen(1.01f));
    grpopmatrix();
    gScreenHeight = height;
}

using PlanetFences = RenderDeviceTest;

static size_t quadvertices() {
    gRecorded.clear();
    gEndHook = recordprimitive;
    grbegin(GR_QUADS);
    for (int i = 0; i < 4; ++i) grvertex3(float(i & 1), float(i >> 1), 0);
    grend();
    gEndHook = nullptr;
    return gRecorded.size();
}

// A colony holding five faces of a cube: the fence runs along the four edges towards the one
// face left free, faint while the colony ship is under way.
TEST_F(PlanetFences, EdgesTowardsOtherLandGetAFence) {
    Faction::initalise();
    PolyPlanet c = cube(false);
    Colony* colony = new Colony(&c.p, &gFactions[1], 0);
    int claimed = 0;
    for (int s = 0; s < 6; ++s) claimed += c.p.sectorcolonies[s] == colony;
    ASSERT_EQ(claimed, 6);
    c.p.sectorcolonies[1] = nullptr;  // the face opposite the home sector left free
    struct Case {
        int shipdays;
        uint32_t alpha;
    } cases[] = {{30, 0x60}, {0, 0xA0}};
    const size_t perquad = quadvertices();
    for (const Case& k : cases) {
        colony->shipdaysleft = k.shipdays;
        gRecorded.clear();
        gEndHook = recordprimitive;
        c.p.drawborders();
        gEndHook = nullptr;
        // two quads a fence, however the layer splits a quad
        ASSERT_EQ(gRecorded.size(), 8u * perquad) << k.shipdays;
        float F[3];
        Faction::colour(1, F);
        int lit = 0, clear = 0;
        for (const GrVertex& v : gRecorded) {
            const uint32_t alpha = v.colour >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == k.alpha) << std::hex << v.colour;
            if (alpha == k.alpha) {
                ++lit;
                EXPECT_EQ(v.colour & 0xFFFFFF, colour3toargb(F) & 0xFFFFFF);
            }
            clear += v.colour == 0;
        }
        EXPECT_GT(lit, 0);
        EXPECT_GT(clear, 0) << "the lower quad fades to nothing";
    }
    c.p.colonies.deleteall();
    Faction::freeall();
}

// The station's faction colour: the body's marker colour, packed ARGB, handed to the effect
// as channels divided by 255 (never the raw bytes).
TEST(PlanetMarkerColour, PackedColourAndItsShaderChannels) {
    Planet p;
    p.index = 2;
    p.size = 1.0;
    p.known = 0;
    EXPECT_EQ(planetmarkercolour(p), 0x60888888u) << "unknown";
    p.known = 1;
    EXPECT_EQ(planetmarkercolour(p), 0xFF888888u) << "rocky, no colonies";
    p.size = 20.0;
    EXPECT_EQ(planetmarkercolour(p), 0x60888888u) << "a gas giant without colonies";
    p.index = 0;
    p.tint[0] = 1.0, p.tint[1] = 0.5, p.tint[2] = 0.0;
    EXPECT_EQ(planetmarkercolour(p), 0xFFFF7F00u) << "the star: its tint, opaque";
    float c[3];
    argbtoshadercolour(0x80336699u, c);
    EXPECT_FLOAT_EQ(c[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c[1], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 0x99 / 255.0f);
    argbtoshadercolour(planetmarkercolour(p), c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
}

// The game's camera follow moves towards the focus the vicinity pass left, unless the vicinity
// holds it on its target.
TEST(PlanetVicinity, TheCameraFollowsWhatTheVicinityPassFound) {
    Game* g = new Game;
    ViewController view;
    const float a[3] = {3, 0, -2}, b[3] = {0, 1, 0};
    std::copy(a, a + 3, gVicinityFocusA);
    std::copy(b, b + 3, gVicinityFocusB);
    gVicinityRadius = 5.0f;
    struct Case {
        int target;
        double hold;
        bool follows;
    } cases[] = {{-1, 0.0, true}, {-1, 0.4, true}, {2, 0.0, true}, {2, 0.4, false}};
    for (const Case& c : cases) {
        for (float& v : g->smoothedcentre) v = 0.0f;
        g->smoothedextent = 0.1f;
        g->vicinitytarget = c.target;
        gVicinityHold = c.hold;
        view.followcamera(*g, 0.1f);
        EXPECT_EQ(g->smoothedcentre[0] > 0.0f, c.follows) << c.target << " " << c.hold;
        EXPECT_EQ(g->smoothedcentre[2] < 0.0f, c.follows);
        EXPECT_EQ(g->smoothedextent > 0.1f, c.follows);
        EXPECT_EQ(g->vicinitytarget, c.follows ? -1 : c.target);
    }
    gVicinityHold = 0.0;
    gVicinityRadius = 0.1f;
    for (float& v : gVicinityFocusA) v = 0.0f;
    for (float& v : gVicinityFocusB) v = 0.0f;
    delete g;
}
