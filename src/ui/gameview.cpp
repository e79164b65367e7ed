// The game view's pick pass. Stand-in: Game::pick of the interface code (hover, click
// handling, colonisation and deployment orders) replaces it.
#include "world/game.h"

void Game::pick() {}
