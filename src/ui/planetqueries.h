#pragma once
// Small questions about the colonies of a planet, shared by the help texts and the panels,
// and the jump of the planet view to the player's next sector holding a building type.

#include <cstdint>

class Planet;

// The last type of 0 or more given to gotonextbuilding (the key F passes it back), and the
// cycle cursor that every nextbuildingsector call shares, whatever the type.
extern int32_t gLastBuildingType;
extern int32_t gBuildingCycleCursor;

// -1 for the star, a body of size 100 or more, an unknown body and one without colonies;
// else the owner, or with no owner the faction of the planet's first colony.
int32_t planetfaction(const Planet* planet);
// The planet's people in thousands (0 for null); byfaction, when given, is zeroed and
// receives each colony's people under its faction.
int32_t planetpopulation(const Planet* planet, int32_t* byfaction = nullptr);
// Type 0: the colonies of `faction` on the planet. Otherwise the sectors of both sector lists
// of that faction's colonies whose structure is `type` (-1 counts empty sectors).
int32_t countbuildings(int32_t type, const Planet* planet, int32_t faction);
// The player's next sector of the current planet holding `type` (0: the next colony hub),
// going round in list order; -1 when there is none.
int32_t nextbuildingsector(int32_t type);
// Turns the camera to nextbuildingsector(type), zooms out a little and plays the turn cue.
void gotonextbuilding(int32_t type);
