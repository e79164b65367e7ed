// Ship drawing: chassis scales, wing positions and the wing's gauge, the shield disc's lit
// arc, the gauge's size and fade, damage-number alpha, and which ships are drawn at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/gr.h"
#include "render/renderer_fixture.h"
#include "render/scene.h"
#include "render/shipdrawing.h"
#include "world/design.h"
#include "world/ship.h"

namespace {

// Several chassis share a scale: 11 has that of 2, and 12 that of 3. The unknown chassis -1 gets
// 0.4, the same as 4 to 7 and 13.
TEST(ShipFigures, ChassisScales) {
    const std::pair<int, double> cases[] = {{0, 3.0}, {1, 0.8}, {2, 1.2}, {11, 1.2}, {3, 2.0},  {12, 2.0},
                                            {4, 0.4}, {5, 0.4}, {6, 0.4}, {7, 0.4},  {13, 0.4}, {-1, 0.4}};
    for (auto [chassis, scale] : cases) EXPECT_DOUBLE_EQ(chassisscale(chassis), scale) << chassis;
}

TEST(ShipFigures, WingGaugeCountsTheCraftLeft) {
    // The gauge runs from 0 to 3: hull share times craft share times 3. Four craft of five at full
    // hull give 3 * 0.8 = 2.4, and half a hull gives 1.5. A maximum hull of zero gives 0 instead
    // of a division by zero.
    EXPECT_FLOAT_EQ(shiphealth(40, 40, 5, 5), 3.0f);
    EXPECT_FLOAT_EQ(shiphealth(40, 40, 4, 5), 2.4f);
    EXPECT_FLOAT_EQ(shiphealth(20, 40, 1, 1), 1.5f);
    EXPECT_FLOAT_EQ(shiphealth(10, 0, 1, 1), 0.0f) << "a design without hull shows an empty gauge";
    float o[3];
    wingoffset(5, o);
    EXPECT_FLOAT_EQ(o[0], 0.1f);
    EXPECT_FLOAT_EQ(o[1], 0.125f);
    EXPECT_FLOAT_EQ(o[2], 0.4f);
    wingoffset(2, o);
    EXPECT_FLOAT_EQ(o[0], -0.5f);
}

TEST(ShipFigures, ShieldDiscLightsAnArcByShieldLevel) {
    const float c[3] = {1, 0.5f, 0};
    // The centre comes first, then eleven rim vertices for i = -5 to 5, stored at i + 6.
    ShipVertex v[12];
    shielddisc(1.2, 5, 10, c, v);  // half the shield: s = 1.5
    EXPECT_FLOAT_EQ(v[0].alpha, 1);
    EXPECT_FLOAT_EQ(v[0].texcoord[1], 0.995f);
    for (int i = -5; i <= 5; ++i) {
        const ShipVertex& r = v[i + 6];
        // The rim ends lie at +-pi, so one step is pi / 5. Against s = 1.5, i = 2 at 1.26 is lit
        // and i = 3 at 1.88 is not.
        const bool lit = std::abs(i) <= 2;
        EXPECT_FLOAT_EQ(r.colour[1], lit ? 0.5f : 0.1f) << i;
        EXPECT_NEAR(std::hypot(r.position[0], r.position[2]), 1.3f, 1e-5f);
        EXPECT_FLOAT_EQ(r.texcoord[0], 0.35f + (((i + 5) % 2) ? 0.025f : -0.025f)) << i;
    }
    // A full shield gives s = 3, just short of pi: the vertex at i = -5 stays grey while i = -4,
    // at 2.51, is lit.
    shielddisc(1.2, 10, 10, c, v);
    EXPECT_FLOAT_EQ(v[1].colour[1], 0.1f) << "a full shield leaves the ends at +-pi grey";
    EXPECT_FLOAT_EQ(v[2].colour[1], 0.5f);
}

TEST(ShipFigures, GaugeKeepsItsScreenSizeAndFadesFarAway) {
    const float c[3] = {0, 1, 0}, up[3] = {0, 1, 0}, right[3] = {1, 0, 0};
    ShipVertex q[4];
    // Too small on screen, so there is no gauge; the result must be checked before the vertices
    // are used.
    EXPECT_FALSE(healthgauge(1.2, 3, c, 0.01f, up, right, q));
    ASSERT_TRUE(healthgauge(1.2, 3, c, 0.035f, up, right, q));
    EXPECT_NEAR(q[0].alpha, 0.5f, 1e-5f);
    // The width is 0.1 * scale / q, about 3.43 here, so the gauge grows in the world as the ship
    // shrinks on screen. From q = 0.5 up the divisor stays at 0.5, which gives the 0.24 below.
    EXPECT_NEAR(q[3].position[0] - q[0].position[0], 0.1f * 1.2f / 0.035f, 1e-3f);
    ASSERT_TRUE(healthgauge(1.2, 1.5f, c, 2.0f, up, right, q));
    EXPECT_FLOAT_EQ(q[0].alpha, 1);
    EXPECT_NEAR(q[3].position[0] - q[0].position[0], 0.24f, 1e-5f) << "q is held at 0.5";
    EXPECT_NEAR(q[0].position[1] - q[1].position[1], 0.016f, 1e-6f);
    EXPECT_NEAR(q[0].texcoord[0], 0.045f + 0.1f, 1e-6f) << "the strip slides with the health";
    EXPECT_NEAR(q[3].texcoord[0], 0.045f + 0.01f, 1e-6f);
    // The left end has half the colour's strength and the right end all of it.
    EXPECT_FLOAT_EQ(q[0].colour[1], 0.5f);
    EXPECT_FLOAT_EQ(q[3].colour[1], 1.0f);
}

TEST(ShipFigures, DamageNumbersFade) {
    // Alpha falls evenly with the count, 254 / 50 = 5.08 for each, so 25 gives 127. A negative
    // count gives 0 and does not wrap to a large unsigned value.
    EXPECT_EQ(damagealpha(50), 254u);
    EXPECT_EQ(damagealpha(25), 127u);
    EXPECT_EQ(damagealpha(-3), 0u);
}

// Adds four designs and the linked ship models to the renderer fixture, and uses the model queue
// as the measure: a ship counts as drawn when it adds entries there.
class ShipDrawing : public RendererTest {
  protected:
    Design frigate, fighter, station, raider;
    void SetUp() override {
        RendererTest::SetUp();
        // Needs the base SetUp first, since that makes the pack and the Renderer. The designs get
        // their chassis only after Design::initalise().
        linkmodels();
        Design::initalise();
        frigate.setchassis(CHASSIS_FRIGATE);
        fighter.setchassis(CHASSIS_FIGHTER);
        station.setchassis(CHASSIS_STATION);
        raider.setchassis(CHASSIS_RAIDSTATION);
        camera();
    }
    void TearDown() override {
        // Undone in reverse: queued entries, designs and model loader go while the Renderer still
        // exists, and the base deletes it last.
        renderer->modelqueue.count = 0;
        Design::shutdown();
        setmodelloader(nullptr);
        RendererTest::TearDown();
    }
    // Draws one ship at full hull and returns how many models it queued. The count starts again at
    // zero on each call, but the entries are not flushed or cleared.
    int queued(const Design& d, int crafts, int destroyed, bool combat) {
        renderer->modelqueue.count = 0;
        ShipView s{};
        s.position[2] = 0;
        s.owner = 0;
        s.design = &d;
        s.hull = d.hull();
        s.crafts = crafts;
        s.destroyed = destroyed;
        s.planetincombat = combat;
        drawship(s);
        return renderer->modelqueue.count;
    }
};

TEST_F(ShipDrawing, WhichShipsAndHowManyCraftAreQueued) {
    EXPECT_EQ(queued(frigate, 1, 0, false), 1);
    EXPECT_EQ(queued(frigate, 1, 5, false), 1) << "still drawn 5 counts after destruction";
    EXPECT_EQ(queued(frigate, 1, 6, false), 0);
    EXPECT_EQ(queued(fighter, 5, 0, false), 5);
    EXPECT_EQ(queued(fighter, 4, 0, false), 4);
    EXPECT_EQ(queued(station, 1, 0, false), 0) << "a station outside combat is not a ship";
    EXPECT_EQ(queued(station, 1, 0, true), 1);
    EXPECT_EQ(queued(raider, 1, 0, true), 0);
    ASSERT_NE(gChassisMeshes[CHASSIS_FIGHTER], nullptr);
    // The raider queued nothing, so entry 0 is still the one left by the station in combat;
    // setting the count to zero does not erase it.
    EXPECT_EQ(renderer->modelqueue.entries[0].model, gChassisMeshes[CHASSIS_STATION]);
}

// Tab's hide flag leaves out a ship's gauge and damage numbers, and only those.
TEST_F(ShipDrawing, TheHideFlagLeavesOutGaugesAndDamageNumbers) {
    // Static, so that the hook's lambda can count without a capture.
    static int primitives;
    gEndHook = [] { ++primitives; };
    // Its own camera: the gauge shows only when the ship is near enough on screen.
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-1, 1, -1, 1, 0.5, 100);
    grmatrixmode(GR_WORLD);
    Ship ship(&frigate);
    ship.owner = 1;  // the player's: the fixture keeps its design
    ship.hull = frigate.hull() / 2;
    ship.z = 5.0f;  // drawn at z = -5, in front of the camera
    const float at[3] = {0, 0, 5};
    ship.numbers.pushback(new DamageNumber(at, "12", 0xFF0000));
    // Sets the flag and clears both counters on every call, so one result does not depend on an
    // earlier draw.
    auto draw = [&](uint8_t hide) {
        gHideInterface = hide;
        primitives = 0;
        renderer->modelqueue.count = 0;
        ship.draw();
        return primitives;
    };
    // The two draws run in the order written, so the queue count checked next belongs to the
    // hidden one.
    const int shown = draw(0), hidden = draw(1);
    EXPECT_EQ(renderer->modelqueue.count, 1) << "the body is still drawn";
    EXPECT_LT(hidden, shown);
    ship.numbers.deleteall();
    // The operands may be evaluated in either order, which is harmless because draw() sets up
    // everything it counts.
    EXPECT_EQ(draw(0) - draw(1), 1) << "without numbers only the gauge is left out";
    // Both globals outlive the test, so they are put back for the tests that follow.
    gHideInterface = 0;
    gEndHook = nullptr;
}

// Every ship mesh loads from the pack at about its chassis size.
TEST_F(ShipDrawing, EveryChassisMeshLoadsAtItsSize) {
    const std::pair<const char*, int> ships[] = {{"Station", 0},    {"Fighter", 1},  {"Frigate", 2},
                                                 {"Cruiser", 3},    {"Corvette", 4}, {"Battleship", 5},
                                                 {"AdvFighter", 7}, {"Gen1", 11},    {"Exodus", 12}};
    for (auto [name, chassis] : ships) {
        ObjMeshData d;
        const std::string file = std::string("Ships/") + name + ".obj";
        d.load(file.c_str());
        ASSERT_GT(d.trianglecount(), 20u) << file;
        float extent = 0;
        // The extent is the largest coordinate on any axis, times 0.1. The loop starts at 3, which
        // leaves the first x, y, z triple out.
        for (size_t i = 3; i < d.positions.size(); ++i)
            extent = std::max(extent, std::fabs(d.positions[i]) * 0.1f);
        // A loose band around the scale: the frigate's 1.2 allows extents from 0.24 to 1.96.
        const double s = chassisscale(chassis);
        EXPECT_GT(extent, 0.2 * s) << file;
        EXPECT_LT(extent, 1.3 * s + 0.4) << file;
        EXPECT_NE(gChassisMeshes[chassis], nullptr) << file;
    }
    for (const char* t : {"SHIPS/STATIONCOL.BMP", "SHIPS/FRIGATECOL.BMP", "SHIPS/CRUISERCOL.BMP",
                          "SHIPS/STATIONBUMP_H.BMP", "SHIPS/FRIGATEBUMP_H.BMP", "SHIPS/CRUISERBUMP_H.BMP"})
        EXPECT_NE(gPackDirectory->find(t), nullptr) << t;
}

}  // namespace

namespace {
// The end hook takes no arguments, so the running case passes its list through this pointer. Null
// means nothing is recorded.
std::vector<int32_t>* sModes = nullptr;
void recordmode() {
    if (sModes) sModes->push_back(gPrimitiveMode);
}
}  // namespace

// The ship-display toggle (the hidden interface) leaves out the gauge and the damage
// numbers; the body and the shield disc stay.
TEST_F(ShipDrawing, GaugesAndDamageNumbersHideWithTheInterface) {
    struct Case {
        uint8_t interface;
        bool shown;
    } cases[] = {{0, true}, {1, false}};
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-1, 1, -1, 1, 0.5, 100);  // the gauge is near enough to show
    grmatrixmode(GR_WORLD);
    for (const Case& c : cases) {
        Ship* s = new Ship(&frigate, 0);
        s->owner = -1;
        s->z = 5.0f;  // drawn at z = -5, in front of the camera
        s->hull = frigate.hull();
        const float at[3] = {0, 0, 5};
        s->numbers.pushback(new DamageNumber(at, "12", 0xFF0000u));
        gHideInterface = c.interface;
        std::vector<int32_t> modes;
        // The list is local to this pass of the loop, so the hook and this pointer are both
        // cleared before it goes out of scope.
        sModes = &modes;
        gEndHook = recordmode;
        renderer->modelqueue.count = 0;
        s->draw();
        gEndHook = nullptr;
        sModes = nullptr;
        gHideInterface = 0;
        EXPECT_EQ(renderer->modelqueue.count, 1) << "the body is queued";
        // Quads stand for the gauge and the numbers. The body goes to the model queue, and the
        // disc that stays when they are hidden is not drawn as quads, so one quad is enough to
        // tell.
        const bool quads = std::count(modes.begin(), modes.end(), GR_QUADS) > 0;
        EXPECT_EQ(quads, c.shown) << int(c.interface);
        s->design = nullptr;  // the fixture's design is not the ship's to delete
        delete s;
    }
}
