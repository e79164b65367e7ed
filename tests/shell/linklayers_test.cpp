// The program's start-up wiring: the world's hooks answered by the campaign, the view and
// the interface.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "render/camera.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "world/campaignhooks.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/viewhooks.h"

namespace {

TEST(LinkLayers, AGameBuiltAfterTheWiringHasItsCampaignViewAndInterface) {
    setcampaignhooks(nullptr);
    setviewhooks(nullptr);
    setinterfacehooks(nullptr);
    {
        // Unwired, the Game has none of them.
        Game game;
        EXPECT_EQ(gGuiManager, nullptr);
        EXPECT_EQ(game.textbodies, nullptr);
        EXPECT_EQ(gMissions, nullptr);
    }
    Faction::freeall();

    linklayers();
    Game* game = new Game;
    EXPECT_NE(gGuiManager, nullptr);
    EXPECT_NE(game->textbodies, nullptr);
    EXPECT_NE(gMissions, nullptr);
    getcamera()->setangles(33.0f, 12.0f, true);
    game->reset();
    EXPECT_EQ(getcamera()->yaw, Camera().yaw);  // the reset reached the view
    delete game;
    EXPECT_EQ(gGuiManager, nullptr);
    Faction::freeall();
}

}  // namespace
