// Stand-in for the whole-world save: there is no code that writes or reads the world yet,
// so save writes nothing and reports failure, and load refuses every body.
#include <ostream>

#include "world/game.h"

bool Game::save(std::ostream&) { return false; }

bool Game::load(TextReader&) { return false; }
