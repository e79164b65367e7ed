// The heads-up panels drawn over the first mission on a real device: the top bar carries the
// date and the credit, the planet bar the planet's name, and the build panel its buttons.
// DROVANEL_UI_FRAMES names a folder to keep the frames, to look at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "foundation/bitmap.h"
#include "foundation/userfolder.h"
#include "render/render_device.h"
#include "render/shellglobals.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "started_mission.h"
#include "ui_fixture.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/colony.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/viewhooks.h"

namespace {

class HudDraw : public RenderDeviceTestOf<960, 720> {
  protected:
    void SetUp() override {
        RenderDeviceTestOf::SetUp();
        pack = new ScopedPack;
        table = new Texturehandler;
        table->loadtextures();
        gScreenWidth = gDisplayWidth = W;
        gScreenHeight = gDisplayHeight = H;
        ASSERT_TRUE(mission.start(0, table));
        game = mission.game;
    }
    void TearDown() override {
        mission.stop();
        delete table;
        delete pack;
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        resetclock();
        RenderDeviceTestOf::TearDown();
    }
    // One frame of the interface in view level `view`, read back.
    std::vector<D3DCOLOR> draw(int view, const std::string& name) {
        for (int i = 0; i < 3; ++i) {
            game->viewlevel = view;
            updateclock(0.05f);
            gGuiManager->update();
            gGuiManager->handleinput();
        }
        grviewport(0, 0, W, H);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grdisable(GR_CULLFACE);
        grdisable(GR_DEPTHTEST);
        grenable(GR_BLEND);
        grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
        grloadidentity();
        grtranslate(0.0f, 0.0f, -1.0f);
        gGuiManager->drawoverlay();
        std::vector<D3DCOLOR> px = readback();
        if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
            writebmp((std::string(folder) + "/" + name + ".bmp").c_str(), px.data(), W * 4, W, H, false);
        return px;
    }
    // Pixels of the rectangle (GUI units, y up) that are not the black background.
    int lit(const std::vector<D3DCOLOR>& px, float x0, float y0, float x1, float y1) {
        const float a = float(W) / float(H);
        auto col = [&](float x) { return std::clamp(int((x / a + 1.0f) * 0.5f * W), 0, W); };
        auto row = [&](float y) { return std::clamp(int((1.0f - y) * 0.5f * H), 0, H); };
        int n = 0;
        for (int y = row(y1); y < row(y0); ++y)
            for (int x = col(x0); x < col(x1); ++x)
                if ((px[size_t(y) * W + size_t(x)] & 0xFFFFFFu) != 0) ++n;
        return n;
    }
    ScopedPack* pack = nullptr;
    Texturehandler* table = nullptr;
    StartedMission mission;
    Game* game = nullptr;
};

TEST_F(HudDraw, SurfaceAndSystemViewsCarryTheirPanels) {
    ASSERT_NE(game->currentplanet, nullptr);
    const std::vector<D3DCOLOR> surface = draw(VIEW_SURFACE, "hud_surface");
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_BUILD));
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_FLEET));
    const float a = float(W) / float(H);
    EXPECT_GT(lit(surface, -a, 0.92f, a, 1.0f), 2000);            // the top bar across the screen
    EXPECT_GT(lit(surface, -0.51f, -1.0f, 0.51f, -0.68f), 2000);  // the build panel
    EXPECT_EQ(gGuiManager->topbar->find(26)->text.rfind("DATE ", 0), 0u);

    const std::vector<D3DCOLOR> system = draw(VIEW_SYSTEM, "hud_system");
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_BUILD));
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_FLEET));
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_PLANETLIST));
    EXPECT_GT(gGuiManager->planetlist->children.count(), 0u);
    EXPECT_GT(lit(system, -a, -0.76f, -a + 0.3f, 0.64f), 200);  // the bodies of the planet list
}

TEST_F(HudDraw, MidGamePanels) {
    // Every building type unlocked, research under way, a colony selected.
    for (int32_t t : gBuildPanelTypes) gBuildingFlags[t] |= 2;
    Research* r = Research::get();
    r->flags[0] |= TECH_AVAILABLE;
    r->flags[19] |= TECH_AVAILABLE | TECH_RESEARCHED;
    r->flags[5] |= TECH_AVAILABLE;
    r->currenttopic = 5;
    game->selectedcolony = static_cast<Colony*>(game->currentplanet->colonies.head);
    gGuiManager->setcolony(game->selectedcolony);
    gGuiManager->showpanel(PANEL_COLONY, true);
    const std::vector<D3DCOLOR> px = draw(VIEW_SURFACE, "hud_midgame");
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_COLONY));
    EXPECT_FLOAT_EQ(gGuiManager->buildpanel->height, 0.32f);
    EXPECT_GT(lit(px, -0.51f, -1.0f, 0.51f, -0.68f), 20000);  // three rows of building pictures
    EXPECT_GT(gGuiManager->planetbar->find(4152)->height, 0.0f);
    if (!game->currentplanet->orbitfleet) new Fleet(false, game->currentplanet);
    game->currentplanet->orbitfleet->fuelneed = 2;
    const std::vector<D3DCOLOR> orbit = draw(VIEW_ORBIT, "hud_midgame_orbit");
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_FLEET));
    EXPECT_EQ(gGuiManager->fleetpanel->find(4165)->visible, 1);
    EXPECT_GT(lit(orbit, -0.75f, -1.0f, -0.5f, -0.75f), 500);  // the orbit fleet's button
}

// A demolished building's refund rises from the cursor in green that can be seen: the
// colour is given without alpha and the fade supplies it.
TEST_F(HudDraw, TheRefundOfADemolishedBuildingIsSeenInGreen) {
    Planet* p = game->currentplanet;
    ASSERT_NE(p, nullptr);
    Colony* c = nullptr;
    for (linkable* l = p->colonies.head; l && !c; l = l->next)
        if (static_cast<Colony*>(l)->factionid() == gMission->playerfaction()) c = static_cast<Colony*>(l);
    ASSERT_NE(c, nullptr);
    int s = -1;
    for (int i = 0; i < c->frontiercount && s < 0; ++i)
        if (p->structures[c->frontier[i]] == STRUCTURE_NONE) s = c->frontier[i];
    ASSERT_GE(s, 0);
    p->structures[s] = BUILD_SOLAR;
    auto green = [&](const std::vector<D3DCOLOR>& px) {
        int n = 0;
        const float a = float(W) / float(H);
        for (int y = int(H * 0.4f); y < int(H * 0.6f); ++y)
            for (int x = int(W * (0.5f - 0.2f / a)); x < int(W * (0.5f + 0.2f / a)); ++x) {
                const D3DCOLOR v = px[size_t(y) * W + size_t(x)];
                if (((v >> 8) & 0xFF) > 120 && ((v >> 16) & 0xFF) < 60 && (v & 0xFF) < 60) ++n;
            }
        return n;
    };
    EXPECT_EQ(green(draw(VIEW_SURFACE, "refund_before")), 0);
    const int before = c->faction->cash();
    game->hoveredsector = s;
    EXPECT_TRUE(game->onkeydown(53));  // Space
    EXPECT_EQ(c->faction->cash() - before, 250);
    EXPECT_EQ(p->structures[s], STRUCTURE_NONE);
    EXPECT_GT(green(draw(VIEW_SURFACE, "refund_after")), 30);
}

}  // namespace
