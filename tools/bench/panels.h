// The home system view with every heads-up panel that view shows in a game under way, timed
// against the same view without them (the panels may add at most half the view's frame).
#pragma once

// `time` gives the mean milliseconds of one frame of a frame function, as the drawing cases
// are measured (the name is the frame's shot file). Prints one line.
void benchpanels(double (*time)(const char* name, void (*frame)()));
