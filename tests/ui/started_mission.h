// A mission started for the drawing tests over a device whose texture table is loaded: the
// font on the table's font texture, the building tables, a Game with an empty profile, and
// the menu closed so that the world runs.
#pragma once

#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "render/font.h"
#include "render/texturehandler.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/interfacehooks.h"

class StartedMission {
  public:
    // False when the mission would not start.
    bool start(int index, Texturehandler* table) {
        font = new Font;
        font->load("Fonts/Normal.Fnt");
        Font::setfont(table->gettextureid(TEX_FONT));
        if (!gBuildingFlags) {
            initbuildingtables();
            ownstables = true;
        }
        resetclock();
        game = new Game();
        std::remove(profilepath().c_str());
        profile = new Profile();
        if (!startmission(index, true)) return false;
        interfacehooks().setmenu(MENU_NONE, 0);
        interfacehooks().updatemenu();
        return true;
    }
    void stop() {
        delete game;
        game = nullptr;
        setmission(nullptr);
        delete gObjectiveList;
        gObjectiveList = nullptr;
        delete profile;
        profile = nullptr;
        if (ownstables) freebuildingtables();
        ownstables = false;
        Font::setfont(-1);
        delete font;
        font = nullptr;
        resetclock();
    }
    Font* font = nullptr;
    Game* game = nullptr;
    Profile* profile = nullptr;
    bool ownstables = false;
};
