#pragma once
// The world cases of the benchmark: a save and a load of the first mission's world.

// Plays the first mission for 20 game-years, then times its save and its load and prints
// them with the save file's size. Needs the pack open; false when the world cannot be built.
bool benchworldsave();
