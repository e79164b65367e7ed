// The game-year case of the benchmark: the first campaign mission on a fresh universe, run
// headless at the fastest speed with the player's fleet fighting raiders, nothing drawn.
#pragma once

#include <cstdint>

struct GameYearResult {
    double ms = 0.0;        // time spent in Game::update over the run, set-up excluded
    long frames = 0;        // frames the run took
    int battles = 0;        // raids fought
    long battleframes = 0;  // frames with a battle running
    uint64_t digest = 0;    // hash of the whole world's save at the end of the run
    int missionresult = 0;  // non-zero when the mission ended before the run did
};

// Runs `years` game-years of frames of `frametime` seconds each.
GameYearResult benchgameyear(int years, float frametime);

class Fleet;
class Game;
// Raiders strike the planet where the fleet stands, unless a battle runs there already; true
// when a battle began.
bool benchraid(Game& game, Fleet* fleet);
