// A research window button drawn on a device beside its bare icon: the frame, the progress
// ring, the fan and the completed mark go over the icon and its text, and must leave both
// readable.
#include <cstdlib>
#include <string>
#include <vector>

#include "render/font.h"
#include "ui/guimanager.h"
#include "ui/hudwidgets.h"
#include "ui/image.h"
#include "ui_device.h"
#include "world/research.h"

namespace {

class TechButtonDraw : public UiTargetTest {
  protected:
    static constexpr int kTech = 4;  // an icon of the research atlas
    void SetUp() override {
        UiTargetTest::SetUp();
        new GuiManager;
        Research::get()->reset();
        panel = new Window(new Theme);
        panel->setrect(-1.2f, -0.6f, 2.4f, 1.2f);
        int32_t tex = -1;
        float u = 0, v = 0, size = 0;
        techicon(kTech, &tex, &u, &v, &size);
        Image* icon = new Image(tex, u, v, size, size);
        Widget* bare = new Widget(new Theme(icon, icon));
        panel->add(bare, -1, "");
        bare->setrect(0.2f, 0.2f, kSide, kSide);
        button = new TechButton(new Theme(icon, icon), kTech);
        panel->add(button, 4164 + kTech, "");
        button->setrect(1.4f, 0.2f, kSide, kSide);
    }
    void TearDown() override {
        delete panel;
        Research::get()->reset();
        delete gGuiManager;
        UiTargetTest::TearDown();
    }
    std::vector<D3DCOLOR> draw(const std::string& name) {
        grclear(GR_COLOURBIT);
        panel->draw();
        std::vector<D3DCOLOR> px = readback();
        if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
            writebmp((std::string(folder) + "/" + name + ".bmp").c_str(), px.data(), TW * 4, TW, TH, false);
        return px;
    }
    // Pixel column and row of a point of the panel (GUI units, y up).
    static int col(float x) { return int(((x - 1.2f) / (float(TW) / TH) + 1.0f) * 0.5f * TW); }
    static int row(float y) { return int((1.0f - (y - 0.6f)) * 0.5f * TH); }
    // The share of pixels in the middle of the button's square (the given fraction of its side)
    // that look as they do in the bare icon's square.
    double sameasicon(const std::vector<D3DCOLOR>& px, float part) const {
        const float lo = (1.0f - part) / 2 * kSide, hi = (1.0f + part) / 2 * kSide;
        int same = 0, n = 0;
        for (int y = row(0.2f + hi); y < row(0.2f + lo); ++y)
            for (int x = col(0.2f + lo); x < col(0.2f + hi); ++x, ++n) {
                const D3DCOLOR a = px[size_t(y) * TW + size_t(x)];
                const D3DCOLOR b = px[size_t(y) * TW + size_t(x + col(1.4f) - col(0.2f))];
                int d = 0;
                for (int k = 0; k < 24; k += 8) d += std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF));
                if (d < 40) ++same;
            }
        return n ? double(same) / n : 0.0;
    }
    static constexpr float kSide = 0.6f;
    Window* panel = nullptr;
    TechButton* button = nullptr;
};

// Untouched and finished topics: the icon shows through the ring, and through the tick.
TEST_F(TechButtonDraw, TheIconShowsThroughTheRingAndTheCompletedMark) {
    struct Case {
        const char* name;
        bool researched;
    } cases[] = {{"tech_open", false}, {"tech_done", true}};
    Research* r = Research::get();
    for (const Case& c : cases) {
        r->progress[kTech] = c.researched ? r->costs[kTech] : 0;
        r->flags[kTech] = TECH_AVAILABLE | (c.researched ? TECH_RESEARCHED : 0);
        const std::vector<D3DCOLOR> px = draw(c.name);
        EXPECT_GT(sameasicon(px, 0.5f), 0.5) << c.name;
    }
}

// The topic under research reads "Active" while the research window is open: the text is seen
// over the icon, inside the ring.
TEST_F(TechButtonDraw, ActiveIsReadInsideTheRing) {
    Research* r = Research::get();
    r->flags[kTech] = TECH_AVAILABLE;
    r->currenttopic = kTech;
    gGuiManager->modal = 0;
    const std::vector<D3DCOLOR> quiet = draw("tech_quiet");
    EXPECT_TRUE(button->text.empty());
    gGuiManager->modal = 1;
    const std::vector<D3DCOLOR> active = draw("tech_active");
    EXPECT_EQ(button->text, "Active");
    int changed = 0;
    for (int y = row(0.2f + kSide * 0.8f); y < row(0.2f + kSide * 0.2f); ++y)
        for (int x = col(1.4f + kSide * 0.1f); x < col(1.4f + kSide * 0.9f); ++x)
            if (quiet[size_t(y) * TW + size_t(x)] != active[size_t(y) * TW + size_t(x)]) ++changed;
    EXPECT_GT(changed, 100);
}

}  // namespace
