#include "world/sounddirector.h"

int32_t gSoundCue = SOUND_NONE;

void updatemusic(bool) {}

void playframesound() { gSoundCue = SOUND_NONE; }
