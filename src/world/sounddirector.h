#pragma once
// The music director and the end-of-frame interface sound chooser.

#include <cstdint>

// The interface sound requested during a frame, -1 none.
extern int32_t gSoundCue;

// Stand-ins until the music director lands: updatemusic starts no track, playframesound
// plays nothing and clears the request.
void updatemusic(bool gameview);
void playframesound();
