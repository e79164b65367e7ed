#pragma once
// The player's research. Stand-in until the research code lands, with what the game
// update and the reset use: Research::get, reset, isresearched and the completed flag.

#include <cstdint>

constexpr int TECHNOLOGY_COUNT = 46;

class Research {
public:
    static Research* get();
    void reset();
    bool isresearched(int topic) const;

    uint32_t flags[TECHNOLOGY_COUNT] = {};
    int32_t currenttopic = -1;
    int32_t fundingrate = 100;
    uint8_t completed = 0;
};

// The day's research-funding notice, a game-text id shown by the HUD.
extern int32_t gResearchStatus;
