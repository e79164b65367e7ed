// The colony gauge: its shaded bars and wedges as the drawing layer receives them, and the
// hover regions that tell the tooltip which figure the mouse rests on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "campaign/colony_fixture.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "ui/guimanager.h"
#include "ui/hudwidgets.h"
#include "ui/ui_fixture.h"

namespace {

// Checks the gauge by what reaches the drawing layer instead of by pixels. The fixture puts one
// colony in the panel, installs an end hook that copies finished triangles into a shared list, and
// points the mouse and the help target at its own members. A test changes the colony's figures,
// draws, then picks triangles out of the list by their left edge to compare colours and heights.
// Hover checks take the same path, but read the id that drawing leaves in the help target. The
// list is static and outlives a test, so it must be cleared before a draw whose triangles are to
// be examined.
struct Corner {
    float x, y;
    uint32_t colour;
};

std::vector<Corner>& corners() {
    static std::vector<Corner> v;
    return v;
}

// The corners of every triangle list ended, and the number of other primitives.
int& otherprimitives() {
    static int n = 0;
    return n;
}

// Runs as the end hook, while the vertex buffer still holds the primitive just ended. Anything but
// a triangle list is only counted, which is enough for a test to show that nothing else was drawn.
void capture() {
    if (gPrimitiveMode != GR_TRIANGLES) {
        ++otherprimitives();
        return;
    }
    for (uint32_t i = 0; i < gVertexCount; ++i)
        corners().push_back({gVertices[i].x, gVertices[i].y, gVertices[i].colour});
}

constexpr float GX = -1.0f, GY = -0.8f, GH = 1.5f;  // the gauge's corner and height
// Y0 is the base from which bar heights are measured: -0.8 + 0.17 = -0.63. LENGTH is 1.5 - 0.17 =
// 1.33, so a full bar ends at 0.7, the same height as GY + GH.
constexpr float Y0 = GY + 0.17f, LENGTH = GH - 0.17f;

class ColonyGauge : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_NE(gGuiManager, nullptr);
        panel = gGuiManager->colonystats;
        ASSERT_NE(panel, nullptr);
        colony = new Colony(&planet(), faction(1), centre());
        colony->tier = 1;
        colony->populationcount = 525;  // 4.5 on the food scale
        // Food 10 is above the need of 4.5 and power 50 is below the 100 needed, so the default
        // colony is fed but short of power.
        colony->foodsupply = 10;
        colony->powermade = 50;
        colony->powerneeded = 100;
        panel->colony = colony;
        gMouse = &mouse;
        placemouse(mouse, 5.0, 5.0);
        gWidgetHelpTarget = &published;
        gEndHook = capture;
    }
    void TearDown() override {
        // The mouse and help target pointers refer to members of this fixture object, which is
        // destroyed after the test, so they must not stay set.
        gEndHook = nullptr;
        gWidgetHelpTarget = nullptr;
        gMouse = nullptr;
        panel->colony = nullptr;
        WorldFixture::TearDown();
    }
    void draw() {
        corners().clear();
        otherprimitives() = 0;
        // With -1 restored first, an id left by an earlier draw cannot pass for a hit in this one.
        published = -1;
        panel->drawgauge(GX, GY, GH);
    }
    // The triangles whose corners all lie in the column starting at x.
    std::vector<std::vector<Corner>> column(float x) const {
        std::vector<std::vector<Corner>> out;
        for (size_t i = 0; i + 2 < corners().size(); i += 3) {
            const float left = std::min({corners()[i].x, corners()[i + 1].x, corners()[i + 2].x});
            // Only the leftmost corner is compared. Both triangles of a bar touch its left edge,
            // so a bar gives two entries, in drawing order. The columns lie at least 0.0175 apart,
            // far more than the tolerance.
            if (std::abs(left - x) < 1e-4f) out.push_back({corners()[i], corners()[i + 1], corners()[i + 2]});
        }
        return out;
    }
    static float top(const std::vector<Corner>& t) { return std::max({t[0].y, t[1].y, t[2].y}); }
    int32_t hover(float x, float y) {
        // The mouse has to be placed before drawing, because the id is published during the draw.
        placemouse(mouse, x, y);
        draw();
        return published;
    }

    ColonyStatsPanel* panel = nullptr;
    Colony* colony = nullptr;
    Mouse mouse;
    int32_t published = -1;
};

TEST_F(ColonyGauge, TierStepsClimbOneFurtherInYellowWhenFed) {
    const float u = LENGTH / 25.0f;  // the food scale's floor
    const struct {
        int food;
        std::vector<uint32_t> colours;
    } cases[] = {
        {10, {0xFF888888u, 0xFF888888u, 0xFFFFFF00u}},
        {2, {0xFFFF0000u, 0xFFFF0000u}},
    };
    // Heights on the food scale. The population of 4.5 has passed 1 and 3, so a fed colony shows
    // those in grey and the next, 6, in yellow. With food 2 the two passed steps turn red and no
    // further one appears.
    const int thresholds[] = {1, 3, 6};
    for (const auto& k : cases) {
        colony->foodsupply = k.food;
        draw();
        const auto steps = column(GX + 0.0225f);
        // Must stop the test on a mismatch, since the loop indexes the colours and thresholds by
        // step.
        ASSERT_EQ(steps.size(), k.colours.size()) << k.food;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i][0].colour, k.colours[i]) << k.food << " step " << i;
            EXPECT_NEAR(top(steps[i]) - Y0, thresholds[i] * u + 0.005f, 1e-5f) << k.food << " step " << i;
        }
    }
}

TEST_F(ColonyGauge, BarsShadeFromAQuarterToTheFullColour) {
    draw();
    const auto food = column(GX + 0.07f);
    ASSERT_EQ(food.size(), 2u) << "one bar of two triangles";
    // Shading scales the colour but not the alpha: a quarter of 255 is 63 (3F) and half is 127
    // (7F), both rounded down.
    EXPECT_EQ(food[0][0].colour, 0xFF003F00u) << "a quarter at the corner";
    EXPECT_EQ(food[0][1].colour, 0xFF00FF00u) << "full at the far corner";
    EXPECT_EQ(food[0][2].colour, 0xFF007F00u) << "half at the sides";
    // Food 10 gives 10 * 1.33 / 25 = 0.532, plus the 0.005 found in the height of an empty bar
    // too.
    EXPECT_NEAR(top(food[0]) - Y0, 10.0f * LENGTH / 25.0f + 0.005f, 1e-5f);
    const auto people = column(GX + 0.04f);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_NEAR(top(people[0]) - Y0, 4.5f * LENGTH / 25.0f + 0.005f, 1e-5f);
    // Power 50 of 100 on the scale of 200: the required wedge red, the made bar yellow.
    const auto required = column(GX + 0.101f), made = column(GX + 0.1185f);
    ASSERT_EQ(required.size(), 1u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(required[0][0].colour, 0xFFFF0000u);
    EXPECT_NEAR(top(required[0]) - Y0, 100.0f * LENGTH / 200.0f + 0.005f, 1e-5f);
    EXPECT_NEAR(top(made[0]) - Y0, 50.0f * LENGTH / 200.0f + 0.005f, 1e-5f);
    // No power at all: slivers on the scale of 200.
    colony->powermade = colony->powerneeded = 0;
    draw();
    // Nothing is lacking when 0 is needed and 0 made, so the wedge is brown instead of red.
    EXPECT_EQ(column(GX + 0.101f)[0][0].colour, 0xFF884400u);
    EXPECT_NEAR(top(column(GX + 0.1185f)[0]) - Y0, 0.005f, 1e-6f);
}

TEST_F(ColonyGauge, HoverRegionsPublishTheRowsHelpIds) {
    const float u = LENGTH / 25.0f;
    const struct {
        float x, y;
        int32_t id;
    } cases[] = {
        {GX + 0.0225f + 0.006f, Y0 + 2.0f * u, 4264},  // tier steps
        {GX + 0.04f + 0.01f, Y0 + 2.0f * u, 4265},     // population
        {GX + 0.07f + 0.01f, Y0 + 5.0f * u, 4266},     // food
        {GX + 0.101f + 0.006f, Y0 + 0.1f, 4269},       // power required
        {GX + 0.1185f + 0.01f, Y0 + 0.1f, 4270},       // power made
        {GX + 0.07f + 0.01f, Y0 + 12.0f * u, -1},      // above the food
        {GX - 0.1f, Y0 + 0.1f, -1},
    };
    for (const auto& k : cases) EXPECT_EQ(hover(k.x, k.y), k.id) << k.x << " " << k.y;
    // Food traded in and food sent on stack their own bars on the food column.
    colony->foodimports = 4;
    // Imports are the top part of the supply, not an addition to it: with 4 of 10 traded in they
    // cover 6 to 10, so 8 hits them and 3 still hits the plain food.
    EXPECT_EQ(hover(GX + 0.08f, Y0 + 8.0f * u), 4267);
    EXPECT_EQ(hover(GX + 0.08f, Y0 + 3.0f * u), 4266);
    colony->foodimports = 0;
    colony->foodexports = 5;
    // Exports go on top of the supply, from 10 to 15, so 13 hits them.
    EXPECT_EQ(hover(GX + 0.08f, Y0 + 13.0f * u), 4268);
    const auto food = column(GX + 0.07f);
    // These triangles come from the draw inside the last hover call. Entries 0 and 1 are the
    // supply bar, 2 and 3 the exports, and corner 1 carries the full colour.
    ASSERT_EQ(food.size(), 4u);
    EXPECT_EQ(food[2][1].colour, 0x8800FF00u) << "the food sent on is translucent";
}

TEST_F(ColonyGauge, NothingIsDrawnForNoColonyOrAForeignOne) {
    Colony* rival = new Colony(&planet(), faction(2), cell(W, 0, 0));
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced.
    for (Colony* c : {static_cast<Colony*>(nullptr), rival}) {
        panel->colony = c;
        corners().clear();
        otherprimitives() = 0;
        placemouse(mouse, GX + 0.08f, Y0 + 0.01f);
        published = -1;
        // Goes through drawat, not the draw helper, which calls drawgauge directly. The capture
        // state is therefore reset by hand above.
        panel->drawat({0.0f, 0.0f}, nullptr);
        EXPECT_TRUE(corners().empty());
        EXPECT_EQ(otherprimitives(), 0) << "not even the row icons";
        EXPECT_EQ(published, -1);
    }
}

}  // namespace
