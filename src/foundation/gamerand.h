// The game's one random generator. Every random choice of the game draws from it, in a fixed
// order, so that seeding it reproduces the same universe and the same battles.
#pragma once

#include <cstdint>

// Largest value gamerand returns.
constexpr int GAMERAND_MAX = 32767;

// Sets the generator's state (the state is 1 at program start).
void gamesrand(uint32_t seed);

// Advances the state (state = state * 214013 + 2531011) and returns (state >> 16) & 32767.
int gamerand();

// The current state, for tests and for code that must put the generator back as it was.
uint32_t gamerandstate();
