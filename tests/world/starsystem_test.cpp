/*
 * Tests how a star system gets its position, its planets and its explored flag, and how it is
 * saved and loaded. Systems 0 and 34 sit at fixed positions, while 35 takes its own from the
 * generator. A system needs createplanets before fixup or load.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/gamerand.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/surface.h"
#include "world_textfile.h"

namespace {

TEST(StarSystem, FixedPositionThenFixup) {
    StarSystem s;
    gamesrand(7);
    s.setindex(0);
    EXPECT_EQ(gamerandstate(), 7u);  // a fixed position draws nothing
    EXPECT_EQ(gPlanetSeed, 0);
    EXPECT_EQ(s.x, 41.0);
    EXPECT_EQ(s.y, 562.0);
    s.createplanets(3);
    s.fixup();
    // After fixup x is negated and both coordinates are a fifth: 41 becomes -8.2 and 562 becomes
    // 112.4.
    EXPECT_FLOAT_EQ(float(s.x), -8.2f);
    EXPECT_FLOAT_EQ(float(s.y), 112.4f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.planets[i].system, &s);
        EXPECT_EQ(s.planets[i].index, i);
        EXPECT_FALSE(s.planets[i].known);
    }
    StarSystem last;
    last.setindex(34);
    EXPECT_EQ(last.x, 528.0);
    EXPECT_EQ(last.y, 139.0);
}

TEST(StarSystem, GeneratedPositionDrawsTwoNumbers) {
    gamesrand(12345);
    const int a = gamerand(), b = gamerand();
    gamesrand(12345);
    StarSystem s;
    s.setindex(35);
    EXPECT_EQ(gPlanetSeed, 35);
    // The factor spreads a draw of 0 to 32767 over about -1000 to 1500.
    EXPECT_FLOAT_EQ(float(s.x), a * 0.07629628f - 1000.0f);
    EXPECT_FLOAT_EQ(float(s.y), b * 0.07629628f - 1000.0f);
    EXPECT_GE(s.x, -1000.0);
    EXPECT_LE(s.y, 1500.0);
}

TEST(StarSystem, ExploredFlagBySectionVersion) {
    StarSystem lone, full;
    lone.createplanets(1);
    full.createplanets(2);
    TextFile f1(""), f2("");
    // At version 100 the flag follows the number of planets: one gives false, two give true.
    EXPECT_TRUE(lone.load(f1.in(), 100, 99, COLONY_VERSION, nullptr));
    EXPECT_FALSE(lone.explored);
    EXPECT_TRUE(full.load(f2.in(), 100, 99, COLONY_VERSION, nullptr));
    EXPECT_TRUE(full.explored);
}

TEST(StarSystem, SaveAndLoadRoundTrip) {
    StarSystem s;
    s.createplanets(2);
    s.fixup();
    // Two planets would default to explored, so 0 proves the flag was stored.
    s.explored = 0;
    s.planets[1].owner = 3;
    s.planets[1].known = 1;
    std::ostringstream out;
    s.save(out, nullptr);
    StarSystem back;
    back.createplanets(2);
    back.fixup();
    TextFile f(out.str());
    ASSERT_TRUE(back.load(f.in(), 101, PLANET_VERSION, COLONY_VERSION, nullptr));
    EXPECT_FALSE(back.explored);
    EXPECT_EQ(back.planets[1].owner, 3);
    EXPECT_TRUE(back.planets[1].known);
    EXPECT_FALSE(back.planets[0].known);
}

}  // namespace
