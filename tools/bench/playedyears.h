// The program's memory over a long game: a process of its own runs the program's start-up
// through the framework's handlers (device, standard textures, renderer, every panel), then
// plays the first mission for years at the fastest speed, drawing and presenting every frame,
// with a player who builds what each colony lacks, founds colonies, keeps a navy and fights
// raiders. The process reports its own peak resident memory.
#pragma once

#include <string>

struct PlayedYears {
    bool ran = false;       // the child reported
    double startmb = 0.0;   // peak when the game first ran
    double peakmb = 0.0;    // peak at the end
    double years = 0.0;     // game years played
    long frames = 0;        // frames drawn
    int missionresult = 0;  // non-zero when the mission ended first
    int colonies = 0;       // the player's colonies at the end
    double seconds = 0.0;   // wall time of the child
};

// The child's side: `drovanel_bench --played-years N MISSION`; prints one "played:" line.
int playedyearschild(int years, int mission);

// Runs the child (the bench's own executable) on the campaign's mission `mission` with its
// user folder at `home`.
PlayedYears runplayedyears(const std::string& exe, const std::string& home, int years, int mission);
