// A mission for the view tests: star system 1 is reachable by gate, system 2 by hyperdrive
// only, system 3 not at all.
#pragma once

#include "campaign/mission.h"
#include "world/starsystem.h"

class ReachMission : public Mission {
  public:
    ReachMission() : Mission("Reach") {}
    bool gatereachable(StarSystem* s) override { return s->index == 1; }
    bool hyperdrivereachable(StarSystem* s) override { return s->index == 2; }
};
