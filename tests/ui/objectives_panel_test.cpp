#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/objectives.h"
#include "render/gr.h"
#include "ui/guimanager.h"
#include "ui/objectivespanel.h"

namespace {

std::vector<GrVertex> sDrawn;

class ObjectivesPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int id = 1; id <= 5; ++id) list.add(new Objective(id, nullptr, nullptr));
        for (Objective* g = firstgoal(); g; g = static_cast<Objective*>(g->next))
            g->text = "goal " + std::to_string(g->id);
        sDrawn.clear();
        gEndHook = [] { sDrawn.assign(gVertices, gVertices + gVertexCount); };
    }
    void TearDown() override { gEndHook = nullptr; }
    Objective* firstgoal() { return static_cast<Objective*>(list.open.head); }
    ObjectiveList list;
};

}  // namespace

TEST_F(ObjectivesPanel, ShowsGoalsUpToTheThirdOpenOneWithTheirBoxes) {
    list.setstate(1, OBJECTIVE_DONE);    // the fourth open goal: moves to the head, ticked
    list.setstate(4, OBJECTIVE_FAILED);  // crossed where it is
    list.find(1)->countdown = 250;       // half faded
    list.setprogress(3, "(1/2)");
    const float aspect = 4.0f / 3.0f;  // no interface manager: the 4:3 screen
    ASSERT_EQ(gGuiManager, nullptr);
    list.draw();

    // Open list 1+ 5 4x 3 2: the panel stops after 2, the third open goal.
    const struct {
        float u, v;
        uint32_t colour;
    } boxes[] = {
        {0.0f, 0.1f, 0x7FFFFFFFu},  // done
        {0.1f, 0.0f, 0xFFFFFFFFu},  // open
        {0.6f, 0.2f, 0xFFFFFFFFu},  // failed
        {0.1f, 0.0f, 0xFFFFFFFFu}, {0.1f, 0.0f, 0xFFFFFFFFu},
    };
    ASSERT_EQ(sDrawn.size(), 5u * 6u);  // each quad as two triangles
    for (int i = 0; i < 5; ++i) {
        const GrVertex* q = &sDrawn[size_t(i) * 6];
        const float y = 0.81f - 0.05f * float(i);
        EXPECT_FLOAT_EQ(q[0].x, aspect - 0.04f) << i;
        EXPECT_FLOAT_EQ(q[0].y, y) << i;
        EXPECT_FLOAT_EQ(q[2].x, aspect) << i;
        EXPECT_FLOAT_EQ(q[2].y, y + 0.04f) << i;
        EXPECT_FLOAT_EQ(q[0].u, boxes[i].u) << i;
        EXPECT_FLOAT_EQ(q[0].v, boxes[i].v) << i;
        EXPECT_FLOAT_EQ(q[2].u, boxes[i].u + 0.1f) << i;
        EXPECT_FLOAT_EQ(q[2].v, boxes[i].v + 0.1f) << i;
        EXPECT_EQ(q[0].colour, boxes[i].colour) << i;
    }

    const std::vector<ObjectivePanelLine> lines = objectivepanellines(list, aspect, 37.9f);
    const char* const texts[] = {"goal 1", "goal 5", "goal 4", "goal 3 (1/2)", "goal 2", "37%"};
    ASSERT_EQ(lines.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].text, texts[i]);
        EXPECT_FLOAT_EQ(lines[i].x, aspect - 0.05f);
        EXPECT_FLOAT_EQ(lines[i].y, 0.81f - 0.05f * float(i));
        EXPECT_FLOAT_EQ(lines[i].size, 0.036f);
        EXPECT_EQ(lines[i].colour, boxes[i].colour);
    }
    // The percentage under the goals, enlarged and opaque right after a goal is done.
    EXPECT_EQ(lines[5].text, texts[5]);
    EXPECT_FLOAT_EQ(lines[5].x, aspect);
    EXPECT_FLOAT_EQ(lines[5].y, 0.81f - 0.25f);
    EXPECT_FLOAT_EQ(lines[5].size, 0.04f);
    EXPECT_EQ(lines[5].colour, 0xFFFFFFFFu);
}

TEST_F(ObjectivesPanel, PercentageSettlesAndAnEmptyListShowsOnlyIt) {
    ObjectiveList empty;
    const std::vector<ObjectivePanelLine> lines = objectivepanellines(empty, 1.5f, 0.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "0%");
    EXPECT_FLOAT_EQ(lines[0].y, 0.81f);
    EXPECT_FLOAT_EQ(lines[0].size, 0.02f);
    EXPECT_EQ(lines[0].colour, 0x7FFFFFFFu);
    empty.draw();
    EXPECT_TRUE(sDrawn.empty());
}
