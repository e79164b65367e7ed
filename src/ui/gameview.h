// The game view's mouse handling: the pick passes that find what the cursor points at, the
// hover state they publish and the orders the clicks give.
#pragma once

#include <cstdint>

// The cursor ray through the mouse's pixel, from the current projection, view and world
// tops: direction normalised, origin 10 behind the near point.
void cursorray(float* origin, float* direction);

// The depth of a hit record as the pick compares it: the sum of the record's two depth
// codes, taken in 64 bits, times 2^-31 / 2.
double pickdepth(uint32_t mindepth, uint32_t maxdepth);

// The build click on a sector of the current planet: builds the chosen type, or with the
// new-colony type starts a colonisation; shiftdrag repeats it every frame without popups.
void buildclick(int sector, bool shiftdrag);

// Draws, over the scene or the menu, the building preview at the cursor and the deployment
// hint of a selected travelling fleet.
void drawcursoroverlay();
