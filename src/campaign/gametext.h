// The game's message texts: one body and one title per game-text id, a hint per
// technology and the difficulty labels. Built once when the Game is made.
#pragma once

#include <string>

constexpr int kGameTextCount = 359;  // game-text ids 0..358
constexpr int kHintCount = 46;       // technology ids 0..45
constexpr int kLabelCount = 3;       // "Difficulty:", normal, hard

// Allocates the four tables (new[]) and fills them. The caller owns the arrays and
// frees them with freetexttables.
void filltexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                    std::string*& labels);
void freetexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                    std::string*& labels);

// "<@n>": the markup that draws inline icon n.
std::string icontag(int n);

// Label i of the Game's labels table (0 "Difficulty:", 1 normal, 2 hard). Callers pass
// 0..2; the index is not checked.
const std::string& difficultytext(int i);
