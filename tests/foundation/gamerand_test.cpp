/*
 * Pins gamerand to a fixed sequence per seed: listed first values for seeds 1 and 0, then a replay
 * after seeding again, with values from 0 to GAMERAND_MAX.
 */
#include <gtest/gtest.h>

#include "foundation/gamerand.h"

TEST(GameRand, FollowsTheLinearCongruentialSequence) {
    struct Case {
        uint32_t seed;
        int first[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        gamesrand(c.seed);
        for (int expected : c.first) EXPECT_EQ(gamerand(), expected);
    }
}

TEST(GameRand, ReseedingRepeatsTheSequenceAndValuesStayInRange) {
    gamesrand(0xDEADBEEF);
    int first[100];
    for (int& v : first) {
        v = gamerand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, GAMERAND_MAX);
    }
    // The same seed must also discard the position reached after 100 draws.
    gamesrand(0xDEADBEEF);
    for (int v : first) EXPECT_EQ(gamerand(), v);
}
