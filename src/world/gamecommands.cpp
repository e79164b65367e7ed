// Game view commands. Demolition and the interface's command events do nothing yet: there
// are no game view commands to carry them out.
#include "world/campaignhooks.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/missionhooks.h"

void Game::demolishselected() {}

void Game::onguievent(int, int, int) {}
void Game::onbuildbuttonfind(int, int, int) {}

// Opens the message window.
void Game::showmessage() { interfacehooks().showpanel(PANEL_MESSAGE, true); }

// The mission hears its end, the summary page is built and the level list requested.
void Game::finishmission() {
    if (gMissionHooks) gMissionHooks->onmissionend();
    campaignhooks().missionbriefingtext(false);
    interfacehooks().setmenu(MENU_LEVELS, 0);
}
