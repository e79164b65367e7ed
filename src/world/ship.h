#pragma once
// One ship or fighter wing in space: its design, owner, hull, shields and ammunition, as
// fleets build, keep and save it. The battle records (shots, damage numbers, target) belong
// to the combat code and are not held here yet.

#include <cstdint>

#include "foundation/linklist.h"

class Design;
class Fleet;
class Planet;

constexpr uint32_t SHIP_ALIVE = 0x0BADBEEFu;

class Ship : public linkable {
  public:
    explicit Ship(Design* design = nullptr, int strength = 0);
    ~Ship() override;

    void loadammo();
    // The daily refresh: shields, ammunition, repair at an own planet, and the contest.
    void dailyupkeep(Planet* planet, Fleet* fleet);
    void monthlyupkeep();
    // Placement as an attacker. Only the battle counter is set: the formation places of the
    // combat code are not built, so the ship keeps its position and heading.
    void placeinformation();

    uint32_t alive = SHIP_ALIVE;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    float pitch = 0.0f;
    float speed = 0.0f;
    int32_t strength = 0;
    int32_t owner = -1;
    int32_t battlecounter = -1;
    int32_t hull = 0;
    int32_t shownhull = 0;
    float shields = 0.0f;
    int32_t crafts = 1;
    int32_t fullhull = 0;
    float fullshields = 0.0f;
    int32_t state = 0;
    int32_t ammo[8] = {};
    int32_t fullammo[8] = {};
    float reload[8] = {};
    Design* design = nullptr;
    int32_t exittimer = 0;
};
