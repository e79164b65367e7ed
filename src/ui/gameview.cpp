// The game view's pick pass does nothing: there is no hover, click handling or order
// giving in the game view.
#include "ui/guimanager.h"
#include "world/game.h"

void Game::pick() {}

// Draws the open menu screen, else the game view's scene; the scene's 2D pass draws the
// interface over it (once, and not while Tab hides it).
void Game::render() {
    if (gGuiManager && gGuiManager->drawmenu()) return;
    drawscene();
}
