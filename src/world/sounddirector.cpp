#include "world/sounddirector.h"

int32_t gSoundCue = -1;

void updatemusic(bool) {}

void playframesound() { gSoundCue = -1; }
