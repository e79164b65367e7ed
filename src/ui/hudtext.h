// The texts of the heads-up display, composed with the text markup: the top bar's date,
// credit and fuel, the fleet composition panel's status, and the small icon and text helpers
// the colony panels share with the tooltips.
#pragma once

#include <cstdint>
#include <string>

class Colony;
class Faction;
class Fleet;

#include "campaign/gametext.h"  // icontag

// "DATE yyyy:mm:dd".
std::string datetext(int year, int month, int day);
// The credit line of faction f; `seconds` is the unscaled clock that makes martial law blink.
std::string credittext(const Faction& f, double seconds);
// The fuel line: empty while nothing is made today.
std::string fueltext(int32_t made, int32_t upkeep);
// The research progress "done/cost".
std::string researchprogresstext(int32_t progress, int32_t cost);
// The fleet composition panel's status of a fleet; `fighterbayshelp` is whether the fighter
// bay technology is researched.
std::string fleetstatustext(const Fleet& fleet, bool fighterbaysresearched);

// Icons of happiness (integer percent) and of the population trend.
int32_t happinessicon(int32_t happiness);
int32_t populationtrendicon(const Colony& colony);
std::string populationtext(int32_t thousands);
std::string powericontext(const Colony& colony);
std::string happinesstext(int32_t value, const std::string& separator);
// The population placed on the food scale of the colony's tier: the tier's threshold plus
// its share of the way to the next one, as the population lies in the tier's band.
double foodscalepopulation(const Colony& colony);
// Makes the faction's colour (alpha 1) the current drawing colour and returns it packed.
uint32_t setfactioncolour(int32_t faction);
