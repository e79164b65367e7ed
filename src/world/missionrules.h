#pragma once
// The campaign rules the world reads, taken from the running mission. Before any mission
// has started (a fresh Game, tests) the base mission's answers apply.

class Planet;
class StarSystem;

int missionplayerfaction();
bool missionissystemactive(StarSystem* system);
bool missionannouncerange();

// The campaign's difficulty: 0 normal, 1 hard.
extern int gDifficulty;

// The next body of the current star system, in the direction of step (+1 or -1) and wrapping
// round, that holds a colony of the player; null when there is none, when the current planet
// is in combat or when the system has fewer than two bodies.
Planet* findowncolony(int step);

// Selects the body findowncolony(step) gives (Game::selectplanet); nothing when it gives
// none.
void selectowncolony(int step);
