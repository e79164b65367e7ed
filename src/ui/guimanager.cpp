#include "ui/guimanager.h"

#include "campaign/campaign.h"
#include "campaign/objectives.h"
#include "render/shellglobals.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/sounddirector.h"
#include "world/viewhooks.h"

int32_t gHoveredWidget = -1;
GuiManager* gGuiManager = nullptr;

GuiManager::GuiManager() {
    gGuiManager = this;
    // The real interface builds its themes, panels and dialogs here.
    setmenu(MENU_MAIN, 0);
    menu = new MenuScreen;
    menu->mode = MENU_MAIN;
    menurequested = false;
}

GuiManager::~GuiManager() {
    if (gGuiManager == this) gGuiManager = nullptr;
    delete menu;
    menu = nullptr;
}

GuiManager* GuiManager::get() { return gGuiManager; }

void GuiManager::rebuild() {
    // Destroys and re-creates the windows, keeping the open menu screen and its back mode.
    for (bool& o : open) o = false;
    colony = nullptr;
    refreshmodal();
}

void GuiManager::update() {
    Game* g = gGame;
    if (g && g->incombat()) {
        g->viewlevel = VIEW_ORBIT;
        if (gamespeed() != 0 && gGameSpeed <= 4) setgamespeed(4);
    }
}

bool GuiManager::updatemenu() {
    // Stand-in for the menu screens: the main menu starts the first mission at once, as
    // choosing a new game and the first level would.
    if (menu && menu->mode == MENU_MAIN && !menurequested && startmission(0, true)) {
        delete menu;
        menu = nullptr;
    }
    if (menu && menu->mode != MENU_STORY && gGame && gGame->missionresult != 0) {
        gGame->missionresult = 0;
        gBlankFrames = 1;
        setmenu(MENU_LEVELS, 0);
    }
    if (menurequested) {
        menurequested = false;
        delete menu;
        menu = nullptr;
        if (requestedmode >= 0) {
            menu = new MenuScreen;
            menu->mode = requestedmode;
            menu->backmode = requestedback;
        }
    }
    return menu == nullptr;
}

void GuiManager::setmenu(int mode, int backmode) {
    menurequested = true;
    requestedmode = mode;
    requestedback = backmode;
}

bool GuiManager::drawmenu() {
    shipdisplay = 0;
    return menu != nullptr;
}

// The input pass of the real interface dispatches window events and calls Game::pick.
void GuiManager::handleinput() {}

// The objectives panel; there are no windows to draw after it.
void GuiManager::drawoverlay() {
    if (gObjectiveList) gObjectiveList->draw();
}

bool GuiManager::onkey(int key) {
    if (key == 7) {
        setmenu(menu ? menu->backmode : MENU_INGAME, 0);
        return true;
    }
    return nameentry;
}

float GuiManager::aspect() const { return float(gAspect); }

Widget* GuiManager::panel(int) { return nullptr; }

void GuiManager::showpanel(int index, bool show) {
    if (index < 0 || index >= GUI_PANEL_COUNT || index == 11) return;
    open[index] = show;
    refreshmodal();
}

void GuiManager::togglepanel(int index) {
    if (index < 0 || index >= GUI_PANEL_COUNT || index == 11) return;
    showpanel(index, !open[index]);
}

bool GuiManager::ispanelopen(int index) const {
    return index >= 0 && index < GUI_PANEL_COUNT && open[index];
}

void GuiManager::setcolony(Colony* c) { colony = c; }

void GuiManager::refreshmodal() {
    modalpanel = (open[4] || open[5] || open[6] || open[9] || open[10]) ? 1 : 0;
}

void closemessagepanel() {
    if (gGame && gGame->missionresult != 0) return;
    if (gGuiManager) gGuiManager->showpanel(PANEL_MESSAGE, false);
    gSoundCue = SOUND_PANEL_CLOSED;
}

namespace {
float sAutosaveTimer = 0.0f;
}

void updateautosave(float ft) {
    if (gamespeed() == 0) return;
    sAutosaveTimer += ft;
    // Nothing is written when the timer runs out: there is no save-slot code.
    if (sAutosaveTimer > 300.0f) sAutosaveTimer = 0.0f;
}
