#pragma once
// The campaign rules the world reads, taken from the running mission. Before any mission
// has started (a fresh Game, tests) the base mission's answers stand in.

class StarSystem;

int missionplayerfaction();
bool missionissystemactive(StarSystem* system);
bool missionannouncerange();

// The campaign's difficulty: 0 normal, 1 hard.
extern int gDifficulty;
