// The game's message texts: one body and one title per game-text id, a hint per
// technology and the difficulty labels. Built once when the Game is made.
#pragma once

#include <string>

#include "world/campaignhooks.h"  // the table sizes

// Allocates the four tables (new[]) and fills them. The caller owns the arrays and
// frees them with freetexttables.
void filltexttables(std::string*& bodies, std::string*& titles, std::string*& hints, std::string*& labels);
void freetexttables(std::string*& bodies, std::string*& titles, std::string*& hints, std::string*& labels);

// "<@n>": the markup that draws inline icon n.
std::string icontag(int n);

// Label i of the Game's labels table (0 "Difficulty:", 1 normal, 2 hard). Callers pass
// 0..2; the index is not checked.
const std::string& difficultytext(int i);
