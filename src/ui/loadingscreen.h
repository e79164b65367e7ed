// Full-screen drawing outside the game view: a picture as backdrop in one of several
// layouts, the small loading panel of the start-up, and the darkening of a fade.
// GUI units: x from -a to a (a the display's width over its height), y from -1 to 1.
#pragma once

#include <cstdint>

// The title textures are loaded by the first backdrop drawn.
extern uint8_t gTitleTexturesPending;

// Backdrop layouts: as wide as the screen, at the left edge, a dimmed detail, at the right
// edge; any other value a centred square of full height.
constexpr int BACKDROP_CENTRED = 0;
constexpr int BACKDROP_LEFT = 1;
constexpr int BACKDROP_DETAIL = 2;
constexpr int BACKDROP_RIGHT = 3;
constexpr int BACKDROP_WIDE = 5;

// Clears the frame and fills it with the picture `name` in the layout.
void drawbackdrop(const char* name, int layout);
// The loading panel in the bottom-right corner, blended.
void drawloadingpanel();
// Darkens the screen by 1 - t; t of 1 or more draws nothing.
void drawfade(float t);
