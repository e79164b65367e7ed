// Structures on the surface: the model of each structure type, its blinking lamps, the
// Shield Generator's sparkles, the drills and spinning parts, and the smoke, puffs and
// bursts structures give off. The close planet view sets up each structure's local frame
// (x away from the planet, y and z in the surface) and calls the two drawing operations.
#pragma once

#include <cstdint>

#include "world/planet.h"  // STRUCTURE_VOLCANO, STRUCTURE_ROCK

class Model;

constexpr int32_t BUILDINGMODEL_SLOTS = 36;
constexpr int32_t STRUCTURE_ORBITALMINE = 33;
constexpr int32_t STRUCTURE_ORBITALPLATFORM = 34;

// Fills gBuildingModels (deleting what it held first).
void loadbuildingmodels();
// Queues the model of a structure type with the current world matrix and draws its lamps
// and sparkles as one point primitive. Slots 33 and 34 are queued by the close view itself.
void drawbuildingmodel(int32_t type, int32_t phase);
// The model a structure type is drawn with (model-less types borrow Colonial Quarters).
Model* buildingmodelfor(int32_t type);

// One lamp point or sparkle in the structure's local frame.
struct LampPoint {
    float position[3];
    float colour[3];
    float alpha;  // the size the glow is drawn at
};
constexpr int32_t LAMPPOINTS_MAX = 12;
// The points a structure type shows at a phase (and, for the Shield Generator, at the game
// clock `clock`); returns how many were written.
int32_t buildinglamps(int32_t type, int32_t phase, double clock, LampPoint* out);

// Animation callbacks of the moving parts.
void orbitalshaftdrill();
void mineshaftdrill();
void researchspin();
void atmosconspin();
