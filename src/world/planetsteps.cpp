// Stand-ins for the planet steps other code owns. Each is weak so that the real
// definition (the colony code's build check and daily and monthly steps, the battle
// driver's per-frame update) replaces it without an edit here.
#include "world/building.h"
#include "world/planet.h"

// Planet::canbuild of the building checks: refuses everything until it lands.
__attribute__((weak)) int Planet::canbuild(int, int, int) { return BUILDFAIL_NOTCLAIMED; }

// Planet::dailyupdate of the planet steps: a body above size 5 returns false at once.
__attribute__((weak)) bool Planet::dailyupdate(MessageLog*) { return combat != 0 && size <= 5.0; }

// Planet::monthlyupdate of the planet steps.
__attribute__((weak)) void Planet::monthlyupdate(MessageLog*, Game*) {}

// Planet::update of the battle driver.
__attribute__((weak)) void Planet::update(bool) {}
