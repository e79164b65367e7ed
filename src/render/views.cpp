// The game view's 3D scene. Stand-in: Game::drawscene of the drawing code (galaxy,
// system, close planet view, vicinity and overlays) replaces it.
#include "world/game.h"

void Game::drawscene() {}
