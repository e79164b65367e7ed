// The game view's pick pass. Stand-in: Game::pick of the interface code (hover, click
// handling, colonisation and deployment orders) replaces it.
#include "ui/guimanager.h"
#include "world/game.h"

void Game::pick() {}

// Draws the open menu screen, else the game view's scene.
void Game::render() {
    if (gGuiManager && gGuiManager->drawmenu()) return;
    drawscene();
}
