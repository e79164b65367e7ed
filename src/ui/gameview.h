// The game view's mouse handling: the pick passes that find what the cursor points at, the
// hover state they publish and the orders the clicks give.
#pragma once

#include <cstdint>

class Colony;

// The cursor ray through the mouse's pixel, from the current projection, view and world
// tops: direction normalised, origin 10 behind the near point.
void cursorray(float* origin, float* direction);

// The depth of a hit record as the pick compares it: the sum of the record's two depth
// codes, taken in 64 bits, times 2^-31 / 2.
double pickdepth(uint32_t mindepth, uint32_t maxdepth);

// The build click on a sector of the current planet: builds the chosen type, or with the
// new-colony type starts a colonisation; shiftdrag repeats it every frame without popups.
void buildclick(int sector, bool shiftdrag);

// After a game is loaded in a surface view: the player's colony on the current planet whose
// hub the restored view faces most squarely becomes the selected colony, with its panel open.
// The save holds no selection, and a player who saved with a colony open expects it back.
// Returns the colony, or null when there is none to show.
Colony* selectviewedcolony();

// The preview of the chosen building at the cursor, tinted by whether the hovered sector
// takes it; the scene's 2D pass draws it before the message bar and the windows, so the
// panels lie over it, and hides it with them.
void drawbuildpreview();
// Draws, over the scene or the menu, the deployment hint of a selected travelling fleet.
void drawcursoroverlay();
