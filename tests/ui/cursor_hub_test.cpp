// The cursor overlay's query: is the selected sector a colony's home sector?
#include <gtest/gtest.h>

#include "campaign/colony_fixture.h"
#include "render/mouse.h"

namespace {

// Founds one colony at the centre sector, then sets the game's current planet and hovered sector
// row by row and compares selectedsectorishub() with the expected answer.
class HubQuery : public WorldFixture {};

TEST_F(HubQuery, OnlyTheHomeSectorOfTheClaimingColonyIsTheHub) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    (void)c;
    int neighbour = centre() + 1;
    ASSERT_EQ(planet().sectorcolonies[neighbour], c) << "the colony claims its neighbours";
    struct Case {
        Planet* current;
        int sector;
        bool hub;
    };
    // The neighbour belongs to the same colony, so a claim alone is not enough; -1 and W * H lie
    // just outside the sector range.
    const Case cases[] = {
        {&planet(), centre(), true},
        {&planet(), neighbour, false},
        {&planet(), 0, false},
        {&planet(), -1, false},
        {&planet(), W * H, false},
        {nullptr, centre(), false},
        {&otherplanet(), centre(), false},
    };
    for (const Case& k : cases) {
        game->currentplanet = k.current;
        game->hoveredsector = k.sector;
        EXPECT_EQ(selectedsectorishub(), k.hub) << k.sector;
    }
}

}  // namespace
