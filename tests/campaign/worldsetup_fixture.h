// A headless Game over the built pack, for the universe set-up tests.
#pragma once

#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "foundation/packfile.h"
#include "world/building.h"
#include "world/game.h"

class WorldSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gBuildingFlags) {
            initbuildingtables();
            ownstables = true;
        }
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        game = new Game();
        // A plain campaign entry answers the colony code's mission calls.
        setmission(gMissions[5]);
    }
    void TearDown() override {
        delete game;
        delete pack;
        setmission(nullptr);
        if (ownstables) freebuildingtables();
    }
    PackDirectory* pack = nullptr;
    Game* game = nullptr;
    bool ownstables = false;
};
