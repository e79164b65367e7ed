// Game view commands that other code owns. Each is weak so that the real one (the game
// view commands, the message view) replaces it without an edit here.
#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "ui/guimanager.h"
#include "world/game.h"

// Game::demolishselected of the game view commands.
__attribute__((weak)) void Game::demolishselected() {}

// Game::onguievent and Game::onbuildbuttonfind of the game view commands.
__attribute__((weak)) void Game::onguievent(int, int, int) {}
__attribute__((weak)) void Game::onbuildbuttonfind(int, int, int) {}

// Game::showmessage of the message view: opens the message window.
__attribute__((weak)) void Game::showmessage() {
    if (gGuiManager) gGuiManager->showpanel(PANEL_MESSAGE, true);
}

// Game::finishmission of the game view commands: the mission hears its end, the summary
// page is built and the level list requested (the story pages once they exist).
__attribute__((weak)) void Game::finishmission() {
    if (gMission) gMission->onmissionend();
    missionbriefingtext(false);
    if (gGuiManager) gGuiManager->setmenu(6, 0);
}
