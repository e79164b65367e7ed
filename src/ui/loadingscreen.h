// Full-screen drawing outside the game view: a picture as backdrop in one of several
// layouts, the small loading panel of the start-up, and the darkening of a fade.
// GUI units: x from -gAspect to gAspect, y from -1 to 1.
#pragma once

#include <cstdint>

// The title textures are loaded by the first backdrop drawn.
extern uint8_t gTitleTexturesPending;

// Clears the frame and fills it with the picture `name`: layout 5 a square as wide as the
// screen, 1 and 3 a 2 x 2 picture at the left or right edge, 2 a dimmed detail, anything
// else a centred square of full height.
void drawbackdrop(const char* name, int layout);
// The loading panel in the bottom-right corner, blended.
void drawloadingpanel();
// Darkens the screen by 1 - t; t of 1 or more draws nothing.
void drawfade(float t);
