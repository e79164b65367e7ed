// The battle case of the benchmark: the simulation of orbital battle frames, no drawing.
#pragma once

// Builds a battle of `perside` ships a side at the planet in view and returns the mean time
// in milliseconds of one frame of it at the fastest combat speed (10 battle steps a frame).
double benchbattleframe(int perside, int frames);
