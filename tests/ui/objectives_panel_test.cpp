#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/objectives.h"
#include "foundation/packfile.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/render_device.h"
#include "render/texturehandler.h"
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

namespace {

// The panel on a real device with the pack's icon sheet, in the program's GUI set-up.
class ObjectivesPanelPixels : public RenderDeviceTestOf<960, 720> {
  protected:
    void SetUp() override {
        RenderDeviceTestOf::SetUp();
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        textures = new Texturehandler();
        textures->loadtextures();
        grenable(GR_CULLFACE);
        grfrontface(GR_CCW);
        grloadidentity();
        grtranslate(0.0f, 0.0f, -1.0f);
    }
    void TearDown() override {
        delete textures;
        delete pack;
        RenderDeviceTestOf::TearDown();
    }
    // Pixels of the GUI rectangle that pass `test`.
    template <class Test>
    int count(const std::vector<D3DCOLOR>& frame, float x0, float y0, float x1, float y1, Test test) const {
        const float a = float(W) / float(H);
        int n = 0;
        for (int py = int((1.0f - y1) * 0.5f * H); py < int((1.0f - y0) * 0.5f * H); ++py)
            for (int px = int((x0 + a) / (2 * a) * W); px < int((x1 + a) / (2 * a) * W); ++px) {
                const D3DCOLOR c = frame[size_t(py) * W + size_t(px)];
                if (test(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255))) ++n;
            }
        return n;
    }
    PackDirectory* pack = nullptr;
    Texturehandler* textures = nullptr;
};

}  // namespace

TEST_F(ObjectivesPanelPixels, TicksCrossesAndBoxesInTheTopRightCorner) {
    ObjectiveList list;
    for (int id = 1; id <= 4; ++id) list.add(new Objective(id, nullptr, nullptr));
    list.setstate(4, OBJECTIVE_DONE);
    list.setstate(3, OBJECTIVE_FAILED);
    list.draw();  // 4+ 3x 2 1

    const auto green = [](int r, int g, int b) { return g > 120 && g > 2 * r && g > b; };
    const auto red = [](int r, int g, int b) { return r > 120 && r > 2 * g && r > 2 * b; };
    const auto light = [](int r, int g, int b) { return r > 120 && g > 120 && b > 120; };
    const auto lit = [](int r, int g, int b) { return r + g + b > 30; };
    const std::vector<D3DCOLOR> frame = readback();
    const float a = float(W) / float(H);
    const struct {
        const char* what;
        bool green, red, light;  // whether the box holds such pixels
    } boxes[] = {
        {"tick", true, false, false},
        {"cross", false, true, false},
        {"open box", false, false, true},
        {"open box", false, false, true},
    };
    for (int i = 0; i < 4; ++i) {
        const float y = 0.81f - 0.05f * float(i);
        EXPECT_EQ(count(frame, a - 0.04f, y, a, y + 0.04f, green) > 0, boxes[i].green) << boxes[i].what;
        EXPECT_EQ(count(frame, a - 0.04f, y, a, y + 0.04f, red) > 0, boxes[i].red) << boxes[i].what;
        EXPECT_EQ(count(frame, a - 0.04f, y, a, y + 0.04f, light) > 0, boxes[i].light) << boxes[i].what;
    }
    // Nothing above the panel, left of the boxes or below the last one.
    EXPECT_EQ(count(frame, a - 0.3f, 0.86f, a, 1.0f, lit), 0);
    EXPECT_EQ(count(frame, a - 0.3f, 0.0f, a - 0.045f, 0.86f, lit), 0);
    EXPECT_EQ(count(frame, a - 0.3f, 0.0f, a, 0.655f, lit), 0);
}

// The goal texts are drawn after the boxes: an open goal's opaque white must not take the alpha
// that a fading goal's box, drawn last, left as the current colour.
TEST_F(ObjectivesPanelPixels, OpenGoalTextsStayOpaqueWhileAGoalBelowThemFades) {
    Font* font = new Font;
    font->load("Fonts/Normal.Fnt");
    Font::setfont(textures->gettextureid(TEX_FONT));
    ObjectiveList three;
    for (int id = 1; id <= 3; ++id) three.add(new Objective(id, nullptr, nullptr));
    for (int id = 1; id <= 3; ++id) three.find(id)->text = "goal " + std::to_string(id);
    three.setstate(1, OBJECTIVE_DONE);  // the last of the three shown: ticked where it is
    three.find(1)->countdown = 250;
    static std::vector<uint32_t> colours;  // the first vertex's colour of every primitive
    colours.clear();
    gEndHook = [] {
        if (gVertexCount > 0) colours.push_back(gVertices[0].colour);
    };
    three.draw();
    gEndHook = nullptr;
    Font::setfont(-1);
    delete font;
    // The boxes, then "goal 3", "goal 2", "goal 1" and the percentage.
    ASSERT_GE(colours.size(), 5u);
    EXPECT_EQ(colours[1], 0xFFFFFFFFu) << "goal 3";
    EXPECT_EQ(colours[2], 0xFFFFFFFFu) << "goal 2";
    EXPECT_EQ(colours[3], 0x7FFFFFFFu) << "goal 1, fading";
}
