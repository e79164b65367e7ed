// The pie gauge of a fleet button: how far the fleet's construction has come.
#pragma once

// Draws the gauge over a button at (left, top) of size width x height, in the button's own
// drawing space (y down): nothing when the progress is 0 or less, the button has no size or
// is hidden. `seconds` is the real clock that makes an unfinished gauge pulse. Returns the
// number of slices drawn.
int drawfleetgauge(float left, float top, float width, float height, bool visible, float progress,
                   double seconds);

// The gauge colour (red at 0, yellow at 0.5, green at 1) with its alpha, as floats 0..1.
void fleetgaugecolour(float progress, double seconds, float out[4]);
