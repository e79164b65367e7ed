// Structure models: the slot table and its load from the built pack, the lamp rows and
// their timing, the sparkles, and what drawing one structure queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/packfile.h"
#include "render/buildingmodels.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/models.h"
#include "render/renderer_fixture.h"
#include "world/building.h"

namespace {

float intensity(const LampPoint& p, float base) { return p.colour[0] / base; }

TEST(BuildingLamps, RowsLightInsideTheirWindows) {
    struct Case {
        int type, phase, count;
        float base;   // red of the lamp's colour
        float first;  // intensity of the first point
        float x;      // height of the first point
    };
    const Case cases[] = {
        {4, 100, 1, 0.5f, 0.0f, 0.25f},  // the window opens dark
        {4, 150, 1, 0.5f, 1.0f, 0.25f},  // 6 x 0.5 x 0.5 clamped to 1
        {4, 359, 1, 0.5f, 1.0f, 0.25f},  // [300, 400] is cut at the wrap, still lit
        {4, 0, 0, 0.5f, 0, 0},           // and dark after it
        {4, 250, 0, 0.5f, 0, 0},
        {5, 150, 2, 0.5f, 0.0f, 0.37f},  // end of one window and start of the next, both dark
        {5, 100, 1, 0.5f, 1.0f, 0.34f},  // halfway up its moving window
        {18, 20, 3, 1.0f, 1.0f, 0.04f},  // three red lamps at full strength
        {18, 60, 0, 1.0f, 0, 0},
        {18, 100, 3, 0.3f, 1.0f, 0.04f},  // the green circle
        {13, 175, 1, 0.7f, 1.0f, 0.59f},  // the spire lamp
        {29, 225, 1, 1.0f, 1.0f, 0.5f},
        {16, 20, 0, 1.0f, 0, 0},  // a drilling rig has no lamps
        {3, 150, 0, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        LampPoint p[LAMPPOINTS_MAX];
        const int n = buildinglamps(c.type, c.phase, 0.0, p);
        ASSERT_EQ(n, c.count) << "type " << c.type << " phase " << c.phase;
        if (n == 0) continue;
        EXPECT_NEAR(intensity(p[0], c.base), c.first, 1e-4f) << "type " << c.type << " phase " << c.phase;
        EXPECT_NEAR(p[0].position[0], c.x, 1e-5f) << "type " << c.type << " phase " << c.phase;
    }
}

TEST(BuildingLamps, LandingCirclesLieInTheSurfacePlane) {
    LampPoint p[LAMPPOINTS_MAX];
    ASSERT_EQ(buildinglamps(18, 180, 0.0, p), 3);  // the inner white circle
    for (int j = 0; j < 3; ++j) {
        const float dy = p[j].position[1] - 0.03f, dz = p[j].position[2];
        EXPECT_FLOAT_EQ(p[j].position[0], 0.04f);
        EXPECT_NEAR(std::sqrt(dy * dy + dz * dz), 0.0207345f, 1e-6f);
        EXPECT_FLOAT_EQ(p[j].alpha, 0.1f);
    }
    EXPECT_NEAR(p[0].position[1], 0.03f + 0.0207345f, 1e-6f) << "lamp 0 on the +y side";
}

TEST(BuildingLamps, ShieldSparklesRiseAndBrightenToTheMiddleOfTheirCycle) {
    for (double clock : {0.0, 0.7, 12.34}) {
        LampPoint p[LAMPPOINTS_MAX];
        ASSERT_EQ(buildinglamps(26, 0, clock, p), 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_GE(p[i].position[0], 0.1f - 1e-6f);
            EXPECT_LE(p[i].position[0], 0.35f + 1e-6f);
            EXPECT_LE(p[i].alpha, i < 6 ? 1.0f : 0.5f);
            EXPECT_NEAR(p[i].colour[2], 0.8f * p[i].alpha, 1e-5f);
        }
    }
    LampPoint p[LAMPPOINTS_MAX];
    buildinglamps(26, 0, 0.5, p);
    // First sparkle at s = 0.25: b = 0.5, radius 0.3 x s^2.
    EXPECT_NEAR(p[0].alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(p[0].position[0], 0.1f + 0.25f * (1 - 0.75f * 0.75f), 1e-5f);
    EXPECT_NEAR(std::hypot(p[0].position[1], p[0].position[2]) <= 0.3f * 0.0625f + 1e-6f, 1, 0);
}

class BuildingModels : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        initbuildingtables();
        loadbuildingmodels();
    }
    void TearDown() override {
        for (int i = 0; i < BUILDINGMODEL_SLOTS; ++i) {
            delete gBuildingModels[i];
            gBuildingModels[i] = nullptr;
        }
        freebuildingtables();
        RendererTest::TearDown();
    }
};

std::vector<Mesh*> meshesof(Model* m) {
    if (auto* mm = dynamic_cast<MeshModel*>(m)) return {mm->meshes[0], mm->meshes[1]};
    if (auto* am = dynamic_cast<AnimatedModel*>(m)) return {am->body, am->part};
    return {};
}

TEST_F(BuildingModels, SlotTableHoldsEveryModelWithItsKind) {
    const int empty[] = {16, 17, 24, 25, 30, 32};
    const int animated[] = {2, 11, 21, 33};
    const int secondpass[] = {6, 7, 35};
    for (int i = 0; i < BUILDINGMODEL_SLOTS; ++i) {
        const bool none = std::count(std::begin(empty), std::end(empty), i) > 0;
        EXPECT_EQ(gBuildingModels[i] == nullptr, none) << "slot " << i;
        if (none) continue;
        const bool moving = std::count(std::begin(animated), std::end(animated), i) > 0;
        EXPECT_EQ(dynamic_cast<AnimatedModel*>(gBuildingModels[i]) != nullptr, moving) << "slot " << i;
        for (Mesh* m : meshesof(gBuildingModels[i]))
            if (m) {
                EXPECT_TRUE(m->buffers && m->buffers->trianglecount > 0) << "slot " << i << " " << m->name;
            }
        if (auto* mm = dynamic_cast<MeshModel*>(gBuildingModels[i])) {
            const bool second = std::count(std::begin(secondpass), std::end(secondpass), i) > 0;
            EXPECT_EQ(mm->meshes[1] != nullptr, second) << "slot " << i;
            if (second) {
                EXPECT_EQ(mm->materials[1]->technique, gSecondPassTechnique);
            }
        }
    }
    // Techniques: the bright group from the Mine on, the plain one before it.
    auto technique = [](int slot) {
        Model* m = gBuildingModels[slot];
        if (auto* mm = dynamic_cast<MeshModel*>(m)) return std::string(mm->materials[0]->technique);
        return std::string(static_cast<AnimatedModel*>(m)->bodymaterial->technique);
    };
    for (int s : {0, 1, 3, 4, 5, 6, 7, 8, 9, 11, 15, 18, 19, 22, 29, 33, 35})
        EXPECT_EQ(technique(s), "RenderBuild") << s;
    for (int s : {2, 10, 12, 13, 14, 20, 21, 23, 26, 27, 28, 31, 34})
        EXPECT_EQ(technique(s), "RenderBuildBright") << s;
    // Retextured models share the textures they name.
    auto colour = [](int slot) {
        return static_cast<MeshModel*>(gBuildingModels[slot])->materials[0]->colour;
    };
    EXPECT_EQ(colour(8), colour(6)) << "the Farm wears the Hydroponics textures";
    EXPECT_EQ(colour(14), colour(13));
    EXPECT_EQ(static_cast<AnimatedModel*>(gBuildingModels[33])->bodymaterial->colour, colour(22));
    // Loading again replaces the models rather than adding to them.
    loadbuildingmodels();
    EXPECT_NE(gBuildingModels[0], nullptr);
}

// Every structure mesh from the pack stands on its sector: up along the loaded x axis and
// no wider than a sector.
TEST_F(BuildingModels, EveryStructureMeshStandsOnItsSectorWithItsTextures) {
    const char* names[] = {
        "HQ",           "AtmosGen",    "AtmosCon",     "AtmosConSpin", "Colonial1",     "Colonial2",
        "Colonial3",    "Hydroponics", "HydroponicsA", "HydroponicsV", "HydroponicsVA", "Aeroponics",
        "AeroponicsA",  "Farm",        "SolarArray",   "Nuclear",      "Research",      "ResearchSpin",
        "GoodsFactory", "CityHub",     "MegaCity",     "Synth2",       "LandingPad",    "Starport",
        "Shipyard",     "Mine",        "MineShaft",    "OrbitalRec",   "Industry",      "Solar2",
        "PowerGen",     "Fusion",      "GovCore",      "Volcano",      "OrbitalMine",   "OrbitalShaft",
        "Orbital"};
    ASSERT_EQ(std::size(names), 37u);
    for (const char* n : names) {
        ObjMeshData d;
        const std::string file = std::string("Buildings/") + n + ".obj";
        d.load(file.c_str());
        ASSERT_GT(d.trianglecount(), 8u) << file;
        EXPECT_EQ(d.badcorners, 0) << file;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (size_t i = 3; i < d.positions.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], d.positions[i + k]);
                hi[k] = std::max(hi[k], d.positions[i + k]);
            }
        // OBJ y is the loaded height (x 0.1).
        EXPECT_GE(lo[1] * 0.1f, -0.15f) << file;
        EXPECT_LE(hi[1] * 0.1f, 0.9f) << file;
        EXPECT_GT((hi[1] - lo[1]) * 0.1f, 0.02f) << file;
        for (int k : {0, 2}) EXPECT_LE(std::max(-lo[k], hi[k]) * 0.1f, 0.2f) << file;
    }
    const char* textures[] = {
        "HQ",         "AtmosGen",   "AtmosCon", "Colonial1", "Colonial2",    "Colonial3", "Hydroponics",
        "Aeroponics", "SolarArray", "Nuclear",  "Research",  "GoodsFactory", "CityHub",   "Synth2",
        "LandingPad", "Starport",   "Shipyard", "Mine",      "OrbitalRec",   "Industry",  "Solar2",
        "PowerGen",   "Fusion",     "GovCore",  "Volcano",   "HydroponicsV"};
    ASSERT_EQ(std::size(textures), 26u);
    for (const char* t : textures)
        for (const char* suffix : {"Col.BMP", "Bump_H.BMP"}) {
            std::string name = std::string("BUILDINGS/") + t + suffix;
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            EXPECT_NE(gPackDirectory->find(name), nullptr) << name;
        }
}

TEST_F(BuildingModels, DrawingQueuesTheModelAndRestoresTheFrontFace) {
    struct Case {
        int type;
        int slot;  // the model queued, -1 for none
    };
    const Case cases[] = {{0, 0}, {14, 14}, {16, 3}, {17, 3}, {24, 3}, {25, 3}, {30, 3}, {32, -1}, {31, 31}};
    for (const Case& c : cases) {
        renderer->modelqueue.count = 0;
        grfrontface(GR_CW);
        drawbuildingmodel(c.type, 120);
        if (c.slot < 0) {
            EXPECT_EQ(renderer->modelqueue.count, 0) << c.type;
        } else {
            ASSERT_EQ(renderer->modelqueue.count, 1) << c.type;
            EXPECT_EQ(renderer->modelqueue.entries[0].model, gBuildingModels[c.slot]) << c.type;
        }
        EXPECT_EQ(gCullMode, DWORD(D3DCULL_CW))
            << "counter-clockwise front faces again after type " << c.type;
    }
    renderer->modelqueue.count = 0;
}

// A row of structures in the close view's frame, drawn and looked at.
TEST_F(BuildingModels, ARowOfStructuresShowsOnBothPaths) {
    const int types[] = {0, 3, 5, 10, 13, 19, 21, 29};
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        grclearcolour(0.02f, 0.03f, 0.08f, 1);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        for (int i = 0; i < 8; ++i) {
            grpushmatrix();
            // Local x up the screen, the row across it, seen a little from above.
            grtranslate(-1.05f + 0.3f * float(i), -0.25f, -2.2f);
            grrotate(90, 0, 0, 1);
            grrotate(-20, 0, 1, 0);
            drawbuildingmodel(types[i], 150);
            grpopmatrix();
        }
        renderer->modelqueue.flush();
        std::vector<D3DCOLOR> px = readback();
        save(px, fx ? "buildings_fx.bmp" : "buildings_ff.bmp");
        int lit = 0;
        for (int y = H / 4; y < H * 3 / 4; ++y)
            for (int x = 0; x < W; ++x) lit += brightness(at(px, x, y)) > 150;
        EXPECT_GT(lit, W * H / 100) << (fx ? "effect" : "fixed");
    }
}

}  // namespace
