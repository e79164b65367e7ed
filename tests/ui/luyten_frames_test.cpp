// The Luyten incident drawn as the program draws it, with the renderer made after the device,
// and read back: what its first frames show in the system view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/renderer_fixture.h"
#include "render/screen_point.h"
#include "render/shellglobals.h"
#include "started_mission.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

class LuytenFrames : public RendererTestOf<640, 480> {
  protected:
    void SetUp() override {
        RendererTestOf::SetUp();
        gScreenWidth = gDisplayWidth = W;
        gScreenHeight = gDisplayHeight = H;
        Faction::initalise();
        Planet::initalise();
        ASSERT_TRUE(mission.start(10, gTexturehandler));
        game = mission.game;
    }
    void TearDown() override {
        gHideInterface = 0;
        mission.stop();
        Planet::shutdown();
        Faction::freeall();
        resetclock();
        RendererTestOf::TearDown();
    }
    // One frame of the game as the program draws it, the world held still.
    std::vector<D3DCOLOR> draw(const std::string& name) {
        grviewport(0, 0, W, H);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grloadidentity();
        grtranslate(0.0f, 0.0f, -1.0f);
        game->render();
        std::vector<D3DCOLOR> px = readback();
        save(px, name);
        return px;
    }
    StartedMission mission;
    Game* game = nullptr;
};

// The mission opens in the system view before any planet has been drawn close up: the name
// labels of its planets must show their letters, not the boxes of the glyphs around them.
TEST_F(LuytenFrames, PlanetLabelsShowLettersNotGlyphBoxes) {
    ASSERT_EQ(game->viewlevel, VIEW_INNER_SYSTEM);
    ASSERT_NE(game->currentsystem, nullptr);
    for (int i = 0; i < 3; ++i) {
        updateclock(0.05f);
        game->update();
        gGuiManager->update();
    }
    gHideInterface = 1;        // the scene alone: the planet bar names planets too
    draw("luyten_first.bmp");  // the first frame makes what the scene draws from
    int checked = 0;
    for (int32_t i = 1; i < game->currentsystem->planetcount; ++i) {
        Planet& body = game->currentsystem->planets[i];
        if (body.orbity != 0 || body.size > 50.0 || body.name.empty()) continue;
        float at[3];
        projectorigin([&] { game->setsystemcamera(); },
                      [&] { body.translatetoorbit(0.5, game->orbitaltime); }, at);
        const int cx = int(at[0] * W), cy = int(at[1] * H);
        if (cx < 80 || cx >= W - 80 || cy < 40 || cy >= H - 40) continue;
        const std::vector<D3DCOLOR> named = draw("luyten_labels.bmp");
        const std::string name = body.name;
        body.name.clear();
        const std::vector<D3DCOLOR> bare = draw("luyten_nolabel.bmp");
        body.name = name;
        // The pixels the label changes plainly near the body, and the box they span.
        int x0 = W, y0 = H, x1 = -1, y1 = -1, ink = 0;
        for (int y = cy - 40; y < cy + 40; ++y)
            for (int x = cx - 80; x < cx + 80; ++x)
                if (std::abs(brightness(named[size_t(y) * W + x]) - brightness(bare[size_t(y) * W + x])) >
                    60) {
                    ++ink;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        ASSERT_GT(ink, 20) << name << ": no label near (" << cx << ", " << cy << ")";
        const double covered = double(ink) / double((x1 - x0 + 1) * (y1 - y0 + 1));
        EXPECT_LT(covered, 0.45) << name << ": the label fills its box";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
