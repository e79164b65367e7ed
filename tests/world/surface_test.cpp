/*
 * Tests that a planet's surface follows from its seed and odds, and that its sector grid, water
 * and colours keep their rules. Several tests use buildsurface, which sets the odds and
 * gPlanetSeed, then runs makesurface and after it addwater; the order counts, because the odds are
 * read while the sectors are rolled and the water draws continue from the generator state left
 * behind. Two tests replay those draws by hand and compare sector by sector. The seed and the
 * generator are shared globals, so each test sets the seed before it builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "foundation/gamerand.h"
#include "world/planet.h"
#include "world/surface.h"

namespace {

// Mineral, oil and volcano are chances out of 256, so 0 never hits and 256 always does. Rock is
// rolled out of 512, and its threshold is this value plus the mineral chance.
struct Odds {
    int mineral = 30, oil = 20, rock = 40, volcano = 10, type = 1;
};

void buildsurface(Planet& p, int seed, double size, int water, Odds o = Odds()) {
    p.mineralchance = o.mineral;
    p.oilchance = o.oil;
    p.rockaddend = o.rock;
    p.volcanochance = o.volcano;
    p.type = o.type;
    // Set right before makesurface, which reads it and moves it on by 18, so a second body built
    // without setting it would differ.
    gPlanetSeed = seed;
    p.makesurface(size, 0.0);
    p.addwater(water);
}

std::vector<int> ringsizes(const Planet& p) {
    // Sectors of one ring share a latitude; rings are numbered upwards in z.
    std::vector<int> rings;
    for (int s = 0; s < p.sectorcount; ++s) {
        // The exact comparison of doubles works only because sectors of one ring are stored
        // together with an identical z. Testing for sector 0 first avoids reading index -1 and
        // calling back() on an empty vector.
        if (s == 0 || p.sectorz[s] != p.sectorz[s - 1])
            rings.push_back(1);
        else
            ++rings.back();
    }
    return rings;
}

TEST(Surface, SectorCountsBySize) {
    Planet small;
    buildsurface(small, 0, 1.0, 30);
    EXPECT_EQ(small.sectorcount, 126);
    // The rings mirror each other around the equator: 1 + 6 + 11 + 16 + 19 is 53, twice that plus
    // the middle 20 is 126. Size 1 has 11 rings and size 5 has 51, ten per unit of size plus one.
    EXPECT_EQ(ringsizes(small), (std::vector<int>{1, 6, 11, 16, 19, 20, 19, 16, 11, 6, 1}));
    Planet big;
    buildsurface(big, 0, 5.0, 30);
    EXPECT_EQ(big.sectorcount, 3156);
    EXPECT_EQ(ringsizes(big).size(), 51u);
}

TEST(Surface, BodyAboveSizeFiveHasOneSectorWithoutNeighbours) {
    Planet giant;
    gPlanetSeed = 4;
    giant.makesurface(12.0, 4.0);
    EXPECT_EQ(giant.sectorcount, 1);
    EXPECT_EQ(giant.neighbours[0][0], 0);
    EXPECT_DOUBLE_EQ(giant.orbitrate, 0.25);
    EXPECT_EQ(giant.owner, -1);
    // Even a body of a single sector moves the seed on by the full 18, from 4 to 22, so its size
    // does not shift the seeds of the bodies after it.
    EXPECT_EQ(gPlanetSeed, 22);
}

TEST(Surface, SameSeedGivesTheSameSurface) {
    Planet a, b;
    buildsurface(a, 17, 2.0, 40);
    gamerand();  // whatever ran between the two builds
    buildsurface(b, 17, 2.0, 40);
    ASSERT_EQ(a.sectorcount, b.sectorcount);
    EXPECT_EQ(a.landsectorcount, b.landsectorcount);
    for (int s = 0; s < a.sectorcount; ++s) {
        ASSERT_EQ(a.owners[s], b.owners[s]) << s;
        ASSERT_EQ(a.structures[s], b.structures[s]) << s;
        ASSERT_EQ(a.resources[s], b.resources[s]) << s;
        ASSERT_EQ(a.colours[s], b.colours[s]) << s;
        ASSERT_EQ(a.neighbours[s][0], b.neighbours[s][0]) << s;
        for (int i = 1; i <= a.neighbours[s][0]; ++i) ASSERT_EQ(a.neighbours[s][i], b.neighbours[s][i]);
    }
    Planet c;
    buildsurface(c, 18, 2.0, 40);
    int differ = 0;
    // Reading c with a's count relies on both having the same size, which fixes the number of
    // sectors whatever the seed.
    for (int s = 0; s < a.sectorcount; ++s) differ += a.owners[s] != c.owners[s];
    EXPECT_GT(differ, 0);
}

TEST(Surface, ConsecutiveBodiesTakeSeedsEighteenApart) {
    gPlanetSeed = 5;
    Planet p[3];
    for (Planet& b : p) b.makesurface(0.5, 0.0);
    EXPECT_EQ(gPlanetSeed, 5 + 54);
    Planet third;
    // The bodies above took seeds 5, 23 and 41, so starting at 41 must rebuild the third one
    // alone.
    gPlanetSeed = 5 + 36;
    third.makesurface(0.5, 0.0);
    for (int s = 0; s < third.sectorcount; ++s) EXPECT_EQ(third.structures[s], p[2].structures[s]);
}

TEST(Surface, RollsFollowTheOdds) {
    Planet none;
    buildsurface(none, 3, 2.0, 0, Odds{0, 0, 0, 0, 0});
    Planet all;
    buildsurface(all, 3, 2.0, 0, Odds{256, 0, 0, 0, 0});
    for (int s = 0; s < none.sectorcount; ++s) {
        EXPECT_EQ(none.resources[s], 0);
        EXPECT_EQ(none.structures[s], STRUCTURE_NONE);
        EXPECT_EQ(all.resources[s], RESOURCE_MINERALS);
    }
    Planet rocky;
    // Both rolls hit in every sector here. Rock is rolled after the volcano and replaces it, so no
    // volcano may remain.
    buildsurface(rocky, 3, 2.0, 0, Odds{0, 0, 512, 256, 0});
    for (int s = 0; s < rocky.sectorcount; ++s) EXPECT_EQ(rocky.structures[s], STRUCTURE_ROCK);
    Planet volcanic;
    buildsurface(volcanic, 3, 2.0, 0, Odds{0, 0, 0, 256, 0});
    for (int s = 0; s < volcanic.sectorcount; ++s) EXPECT_EQ(volcanic.structures[s], STRUCTURE_VOLCANO);
}

TEST(Surface, WaterExtremes) {
    Planet dry;
    buildsurface(dry, 9, 1.0, 0);
    EXPECT_EQ(dry.landsectorcount, dry.sectorcount);
    for (int s = 0; s < dry.sectorcount; ++s) EXPECT_EQ(dry.owners[s], SECTOR_FREE);

    // 100%: only lowering passes; every sector touched is water, minerals and rock go.
    Planet wet;
    buildsurface(wet, 9, 1.0, 100, Odds{128, 64, 200, 0, 1});
    int water = 0;
    for (int s = 0; s < wet.sectorcount; ++s) {
        if (wet.owners[s] != SECTOR_WATER) {
            EXPECT_EQ(wet.owners[s], SECTOR_FREE);
            continue;
        }
        ++water;
        EXPECT_EQ(wet.resources[s] & RESOURCE_MINERALS, 0);
        EXPECT_NE(wet.structures[s], STRUCTURE_ROCK);
    }
    // There are as many passes as sectors and each lowers a sector with its neighbours, so far
    // more than half gets wet. Picks can repeat, which is why some land may be left.
    EXPECT_GT(water, wet.sectorcount / 2);
    EXPECT_EQ(wet.landsectorcount, wet.sectorcount - water);
}

TEST(Surface, RollsDrawTheGeneratorInTheirFixedOrder) {
    Planet p;
    p.mineralchance = 60;
    p.oilchance = 90;
    p.volcanochance = 70;
    p.rockaddend = 100;
    gPlanetSeed = 77;
    p.makesurface(0.5, 0.0);
    // Kept before the replay seeds the generator again and overwrites its state.
    const uint32_t after = gamerandstate();
    // Replay: seed, then per sector minerals, oil (only without minerals), then volcano and
    // rock (only without a resource).
    gamesrand(77);
    for (int s = 0; s < p.sectorcount; ++s) {
        int res = 0, st = STRUCTURE_NONE;
        // The oil number is drawn only when the minerals miss. How many numbers a sector takes
        // therefore depends on its results, and one draw too many or too few would shift all
        // sectors after it.
        if ((gamerand() & 255) < 60)
            res = RESOURCE_MINERALS;
        else if ((gamerand() & 255) < 90)
            res = RESOURCE_OIL;
        if (res == 0) {
            if ((gamerand() & 255) < 70) st = STRUCTURE_VOLCANO;
            // Drawn even when the volcano has just hit. The 60 is the mineral chance, so the
            // threshold is 160 out of 512.
            if ((gamerand() & 511) < 100 + 60) st = STRUCTURE_ROCK;
        }
        ASSERT_EQ(p.resources[s], res) << s;
        ASSERT_EQ(p.structures[s], st) << s;
    }
    EXPECT_EQ(gamerandstate(), after);  // the generation draws nothing beyond the rolls
}

TEST(Surface, FullWaterFloodsExactlyTheSectorsThePassesTouched) {
    Planet p;
    p.type = 4;
    gPlanetSeed = 21;
    p.makesurface(1.0, 0.0);
    // The state that makesurface leaves is where addwater starts drawing, so the replay has to
    // begin from it and not from the planet's seed.
    const uint32_t state = gamerandstate();
    p.addwater(100);
    // Replay the lowering passes: each picks a sector and lowers it and its neighbours.
    gamesrand(state);
    std::vector<bool> touched(size_t(p.sectorcount), false);
    for (int i = 0; i < p.sectorcount; ++i) {
        const int s = gamerand() % p.sectorcount;
        touched[size_t(s)] = true;
        for (int k = 1; k <= p.neighbours[s][0]; ++k) touched[size_t(p.neighbours[s][k])] = true;
    }
    for (int s = 0; s < p.sectorcount; ++s)
        EXPECT_EQ(p.owners[s] == SECTOR_WATER, bool(touched[size_t(s)])) << s;
}

TEST(Surface, NeighbourListsAreMutualAndGoAroundTheSector) {
    Planet p;
    buildsurface(p, 2, 2.0, 30);
    for (int s = 0; s < p.sectorcount; ++s) {
        const int32_t* l = p.neighbours[s];
        ASSERT_GE(l[0], 1) << s;
        std::set<int> seen;
        for (int i = 1; i <= l[0]; ++i) {
            const int t = l[i];
            ASSERT_NE(t, s);
            ASSERT_TRUE(seen.insert(t).second);
            const int32_t* back = p.neighbours[t];
            bool mutual = false;
            for (int j = 1; j <= back[0]; ++j) mutual |= back[j] == s;
            EXPECT_TRUE(mutual) << s << " " << t;
        }
        // One or two neighbours are in order whichever way they are listed.
        if (l[0] < 3) continue;
        // Ordered by angle around the sector: measured from any one neighbour, the angles
        // rise with at most one wrap (the list starts where the builder's frame started).
        const double px = p.sectorx[s], py = p.sectory[s], pz = -p.sectorz[s];
        const int q = l[1];
        double ux = p.sectorx[q] - px, uy = p.sectory[q] - py, uz = -p.sectorz[q] - pz;
        // The cross product of u and the sector's position, at right angles to both. Together u
        // and w give the two axes against which the angles are measured.
        double wx = uy * pz - uz * py, wy = uz * px - ux * pz, wz = ux * py - uy * px;
        int wraps = 0;
        double prev = -10;
        for (int i = 1; i <= l[0]; ++i) {
            const int t = l[i];
            double dx = p.sectorx[t] - px, dy = p.sectory[t] - py, dz = -p.sectorz[t] - pz;
            // The u part comes first, so the first neighbour lies at a quarter turn, not at 0. A
            // full round climbs from there to half a turn, jumps to minus half and climbs again,
            // which is the one wrap allowed.
            double a = std::atan2(dx * ux + dy * uy + dz * uz, dx * wx + dy * wy + dz * wz);
            if (a < prev - 1e-9) ++wraps;
            prev = a;
        }
        EXPECT_LE(wraps, 1) << s;
    }
}

TEST(Surface, SectorColours) {
    struct Case {
        int type;
        double lat;
        bool water;
        uint32_t low, high;  // the colour's range over the brightness roll
    } cases[] = {
        {0, 0.0, false, 0x232323, 0x3A3A3A},   // base #222222
        {0, 89.0, false, 0xBFBFBF, 0xFFFFFF},  // high latitude: white
        {4, 0.0, true, 0x1717BF, 0x2626FF},    // water
        {13, 0.0, false, 0x232323, 0x3A3A3A},  // unknown type keeps #222222
    };
    for (const Case& c : cases) {
        Planet p;
        gPlanetSeed = 1;
        p.makesurface(1.0, 0.0);
        // These fields are overwritten after the build because coloursector works from their
        // current values, so one sector can stand for any case.
        p.type = c.type;
        p.latitude[0] = c.lat;
        p.owners[0] = c.water ? SECTOR_WATER : SECTOR_FREE;
        p.structures[0] = STRUCTURE_NONE;
        for (int roll = 0; roll < 40; ++roll) {
            p.coloursector(0);
            const uint32_t col = p.colours[0];
            // Each channel is checked by itself, since comparing whole colours would let a high
            // red hide a green or blue out of range. For 0x3A3A3A the upper limit is 58 in each.
            for (int sh : {16, 8, 0}) {
                const uint32_t ch = (col >> sh) & 255, lo = (c.low >> sh) & 255, hi = (c.high >> sh) & 255;
                EXPECT_GE(ch, lo) << c.type << " " << std::hex << col;
                EXPECT_LE(ch, hi) << c.type << " " << std::hex << col;
            }
        }
    }
    // The dry types colour water grey and their tint follows the type.
    Planet dry;
    gPlanetSeed = 1;
    dry.makesurface(1.0, 0.0);
    dry.type = 2;
    dry.owners[3] = SECTOR_WATER;
    dry.coloursector(3);
    const uint32_t c = dry.colours[3];
    EXPECT_EQ((c >> 16) & 255, (c >> 8) & 255);
    EXPECT_DOUBLE_EQ(dry.tint[0], 0.8);
    EXPECT_TRUE(dry.isdry());
}

// A body first shown late in a game, after other draws on the generator, looks as it does when
// shown at once; the colours already given stay, and the game's generator is left untouched.
TEST(Surface, UnsetSectorsTakeTheirColoursFromTheBodyAlone) {
    auto coloured = [](uint32_t stateBefore) {
        Planet p;
        p.type = 1;
        p.index = 4;
        gPlanetSeed = 3;
        p.makesurface(1.0, 0.0);
        p.allocsectorcolours();
        // A colour of 0 marks a sector as unset, so this one counts as already coloured and has to
        // survive the call.
        p.colours[2] = 0x123456;
        gamesrand(stateBefore);
        p.colourunsetsectors();
        // The caller's state differs between the two runs yet must come back unchanged, so the
        // jitter cannot depend on it or disturb later draws.
        EXPECT_EQ(gamerandstate(), stateBefore);
        EXPECT_EQ(p.colours[2], 0x123456u);
        // Copied out because p ends with the lambda.
        std::vector<uint32_t> out(p.colours, p.colours + p.sectorcount);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0u), 0);
        return out;
    };
    const std::vector<uint32_t> early = coloured(1), late = coloured(987654321u);
    EXPECT_EQ(early, late);
    // Sectors are still jittered, not one flat tone.
    EXPECT_GT(std::set<uint32_t>(early.begin(), early.end()).size(), 3u);
}

}  // namespace
