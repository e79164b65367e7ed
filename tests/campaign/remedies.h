// What a test player builds for each reason a colony gives for not growing (its upgrade
// blocker 0..6); any other reason is answered like 0, with food.
#pragma once

#include <vector>

#include "world/building.h"

inline const std::vector<int>& remediesfor(int blocker) {
    static const std::vector<int> remedies[7] = {
        {BUILD_HYDROPONICS, BUILD_FARM, BUILD_AEROPONICS},
        {BUILD_STARPORT, BUILD_LANDINGAREA},
        {BUILD_QUARTERS, BUILD_QUARTERS2, BUILD_QUARTERS3},
        {BUILD_GOODSFACTORY, BUILD_INDUSTRIAL},
        {BUILD_ATMOSGENERATOR},
        {BUILD_SOLAR, BUILD_NUCLEAR, BUILD_POWERSTATION},
        {BUILD_GOVERNMENT, BUILD_QUARTERS},
    };
    return blocker >= 0 && blocker < 7 ? remedies[blocker] : remedies[0];
}
