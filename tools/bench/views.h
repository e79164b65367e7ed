// The galaxy and home-system cases of the benchmark: the game scene of a new game's
// universe at the galaxy zoom and at the whole-system zoom (all bodies, orbits, labels and
// the belt).
#pragma once

void benchgalaxysetup();
void benchsystemsetup();
void benchviewframe();
void benchviewsteardown();
