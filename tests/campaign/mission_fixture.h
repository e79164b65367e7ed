// A headless Game over the built pack with a mission started, for the mission and
// campaign tests. The menu is closed so that Game::update advances the world.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "campaign/campaign.h"
#include "world/message.h"
#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "campaign/story.h"
#include "foundation/packfile.h"
#include "world/interfacehooks.h"
#include "world/building.h"
#include "world/game.h"

class MissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gBuildingFlags) {
            initbuildingtables();
            ownstables = true;
        }
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        game = new Game();
        // Every test starts with no profile file and an empty profile.
        std::remove(profilepath().c_str());
        profile = new Profile();
        gDifficulty = 0;
    }
    void TearDown() override {
        if (swapped >= 0) gMissions[swapped] = original;
        delete game;
        delete pack;
        setmission(nullptr);
        delete gObjectiveList;
        delete profile;
        if (ownstables) freebuildingtables();
    }
    // Puts `m` in table entry `index` for this test (the table's own entry comes back).
    void useentry(int index, Mission* m) {
        swapped = index;
        original = gMissions[index];
        gMissions[index] = m;
    }
    void closemenu() {
        interfacehooks().setmenu(MENU_NONE, 0);
        interfacehooks().updatemenu();
    }
    // The messages of the log, oldest first, as their text ids.
    std::vector<int> loggedtexts() const {
        std::vector<int> ids;
        for (int i = 0; i < game->messagelog.count; ++i) ids.push_back(game->messagelog.get(i)->textid);
        return ids;
    }

    PackDirectory* pack = nullptr;
    Profile* profile = nullptr;
    Game* game = nullptr;
    Mission* original = nullptr;
    int swapped = -1;
    bool ownstables = false;
};
