// The galaxy and home-system cases of the benchmark: the game scene of a new game's
// universe at the galaxy zoom and at the whole-system zoom (all bodies, orbits, labels and
// the belt).
#pragma once

void benchgalaxysetup();
void benchsystemsetup();
void benchclosesetup();  // the home planet close up: surface, structures, fences, labels
void benchvicinitysetup();
// The home planet's textures: synthesised (the cache removed first) and read from the cache.
void benchsynthesissetup();
void benchsynthesisframe();
void benchcacheframe();  // the system view near the home planet, with its vicinity
void benchviewframe();
void benchviewsteardown();
