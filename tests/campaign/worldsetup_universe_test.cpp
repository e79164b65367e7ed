/*
 * Tests the universe that resetuniverse builds: the home system, the filler stars around it, the
 * home planet's surface with its one city, and whether a second build repeats the first. Two
 * further tests call lower-level steps directly, one placing neighbour systems before the fillers
 * and one unlocking buildings. The fixture supplies a new Game and pack for each test, so a reset
 * is needed only before a second build within the same test. Systems and bodies are addressed by
 * fixed index, with the star as planet 0.
 */
#include <cmath>
#include <string>
#include <vector>

#include "worldsetup_fixture.h"
#include "world/colony.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/worldsetup.h"

namespace {

// The position is the body's index in system 0, so 3 is Terra, 4 Luna and 15 Saturn, the indices
// the tests use directly. Names are compared exactly, spelling included.
const char* const kHomeBodies[32] = {
    "Sol",    "Mercury",   "Venus",   "Terra",   "Luna",   "Mars",     "Ceres",    "Pullas",
    "Vesta",  "Hygiea",    "Jupiter", "Io",      "Europa", "Ganymede", "Callisto", "Saturn",
    "Mimes",  "Enceladus", "Tethys",  "Diane",   "Rhea",   "Titan",    "Impetus",  "Uranus",
    "Mirmar", "Friel",     "Umbriel", "Titania", "Oberon", "Neptune",  "Proteus",  "Triton",
};

// Everything of a universe that its random draws decide.
struct Snapshot {
    std::vector<double> numbers;
    std::vector<int> sectors;
};

// Adds four numbers for each system and five for each body. The counts are among them, so a
// differing layout shows up as well as differing values.
Snapshot snapshot() {
    Snapshot s;
    for (int i = 0; i < gGame->systemcount; ++i) {
        const StarSystem& sys = gGame->systems[i];
        s.numbers.insert(s.numbers.end(), {sys.x, sys.y, sys.z, double(sys.planetcount)});
        for (int p = 0; p < sys.planetcount; ++p) {
            const Planet& pl = sys.planets[p];
            s.numbers.insert(s.numbers.end(),
                             {pl.size, pl.tint[0], pl.tint[1], pl.tint[2], double(pl.sectorcount)});
            // Bodies larger than 5.0 add no sectors. The filler stars, at 30 or more, therefore
            // appear only in `numbers`.
            for (int k = 0; k < pl.sectorcount && pl.size <= 5.0; ++k) {
                s.sectors.push_back(pl.owners[k]);
                s.sectors.push_back(pl.structures[k]);
                s.sectors.push_back(pl.resources[k]);
                // A body without a colour table still adds a 0, which keeps four entries for each
                // sector.
                s.sectors.push_back(pl.colours ? int(pl.colours[k]) : 0);
            }
        }
    }
    return s;
}

}  // namespace

TEST_F(WorldSetupTest, StandardUniverseHasTheHomeSystemAndFillers) {
    resetuniverse();
    ASSERT_EQ(game->systemcount, 210);
    const StarSystem& sol = game->systems[0];
    ASSERT_EQ(sol.planetcount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(sol.planets[i].name, kHomeBodies[i]) << i;
    EXPECT_TRUE(sol.explored);
    EXPECT_TRUE(sol.belt);
    EXPECT_EQ(sol.index, 0);
    EXPECT_NEAR(sol.x, -8.2, 1e-4);
    EXPECT_NEAR(sol.y, 112.4, 1e-4);
    // The star takes its tint from row 0; a ringed giant keeps its rings.
    EXPECT_FLOAT_EQ(float(sol.planets[0].tint[1]), 0.9f);
    EXPECT_DOUBLE_EQ(sol.planets[15].ringouter, 54.0);
    EXPECT_EQ(sol.planets[4].orbitx, 225);
    EXPECT_EQ(sol.planets[4].orbity, 25);
    EXPECT_EQ(sol.planets[3].atmosphere, 100);

    // One home system and 209 fillers make the 210. Fillers 1 to 34 stay in a thin layer around z
    // = 0, while those from 35 on may lie up to 100 above or below it.
    for (int i = 1; i < 210; ++i) {
        const StarSystem& s = game->systems[i];
        ASSERT_EQ(s.planetcount, 1) << i;
        EXPECT_EQ(s.planets[0].name, "Star");
        EXPECT_FALSE(s.explored) << i;
        EXPECT_GE(s.planets[0].size, 30.0);
        EXPECT_LE(s.planets[0].size, 69.0);
        EXPECT_EQ(s.planets[0].sectorcount, 1);
        if (i < 35) {
            EXPECT_GE(s.z, -10.0) << i;
            EXPECT_LE(s.z, 9.8 + 1e-9) << i;
        } else {
            EXPECT_GE(s.z, -100.0) << i;
            EXPECT_LE(s.z, 100.0) << i;
        }
    }
    // The home system is explored, yet none of its bodies is known: the two flags are separate.
    for (int i = 0; i < 210; ++i)
        for (int p = 0; p < game->systems[i].planetcount; ++p)
            EXPECT_FALSE(game->systems[i].planets[p].known) << i << "/" << p;
}

TEST_F(WorldSetupTest, HomePlanetGetsThePreparedSurfaceAndOneMegaCity) {
    resetuniverse();
    Planet& terra = game->systems[0].planets[3];
    ASSERT_EQ(terra.sectorcount, 1134);
    ASSERT_EQ(terra.colonies.count(), 1u);
    Colony* city = static_cast<Colony*>(terra.colonies.head);
    EXPECT_EQ(city->factionid(), 0);
    EXPECT_EQ(city->tier, 5);
    EXPECT_EQ(city->frontiercount, 0);
    int structured = 0, water = 0;
    for (int s = 0; s < terra.sectorcount; ++s) {
        // Code 12 is missing from the raw codes below because translation keeps it as 12, so
        // finding it proves nothing.
        const int st = terra.structures[s];
        // Prepared-data codes never survive the translation.
        for (int raw : {1, 2, 3, 4, 6, 11, 15}) EXPECT_NE(st, raw) << s;
        if (st >= 0) {
            ++structured;
            EXPECT_EQ(terra.sectorcolonies[s], city) << s;
        }
        // Only -1 and -2 may remain: the prepared data can name other owners, which become -1,
        // while -2 marks water.
        EXPECT_GE(terra.owners[s], -2);
        EXPECT_LE(terra.owners[s], -1);
        if (terra.owners[s] == -2) ++water;
    }
    EXPECT_GT(structured, 100);
    EXPECT_GT(water, 100);
    ASSERT_EQ(city->claimedcount, structured);
    // Strictly rising order means that no sector is claimed twice, so the count above really
    // stands for that many different sectors.
    for (int i = 1; i < city->claimedcount; ++i) EXPECT_LT(city->claimed[i - 1], city->claimed[i]);
}

TEST_F(WorldSetupTest, TheSameUniverseComesOutTwice) {
    resetuniverse();
    const Snapshot first = snapshot();
    // No seed is set here, so the repeat has to come from the reset and the build themselves. The
    // snapshot holds copies, which lets it survive this reset.
    game->reset();
    resetuniverse();
    const Snapshot second = snapshot();
    EXPECT_EQ(first.numbers, second.numbers);
    EXPECT_EQ(first.sectors, second.sectors);
    // Two empty lists would also compare equal, so this makes sure that some surfaces were
    // compared.
    EXPECT_FALSE(first.sectors.empty());
}

TEST_F(WorldSetupTest, NeighbourStarsReplaceTheirFillers) {
    allocatesystems();
    // `bodies` counts the star too, so the last body is at bodies - 1: Benard has 8, and Ashen is
    // planet 7.
    struct {
        int index;
        void (*build)(StarSystem&);
        int bodies;
        const char* star;
        const char* last;
        int cloud;
    } cases[] = {
        {2, createbenardsystem, 8, "Benard", "Ashen", 4},
        {3, createwolfsystem, 9, "Wolf", "Brush", 4},
        {4, createluytensystem, 8, "Luyten", "Twilight", 3},
    };
    // The slots must exist before this loop, and fillemptysystems has to come after it, because it
    // fills the slots still empty and must leave these three alone.
    for (auto& c : cases) {
        StarSystem& s = game->systems[c.index];
        s.setindex(c.index);
        c.build(s);
        s.fixup();
    }
    fillemptysystems();
    for (auto& c : cases) {
        const StarSystem& s = game->systems[c.index];
        ASSERT_EQ(s.planetcount, c.bodies) << c.star;
        EXPECT_EQ(s.planets[0].name, c.star);
        EXPECT_EQ(s.planets[c.bodies - 1].name, c.last);
        EXPECT_EQ(s.cloudimage, c.cloud);
        EXPECT_TRUE(s.explored);
        // The tint row goes by the system's index, not by the order of building: Benard, built
        // first, takes row 2.
        EXPECT_FLOAT_EQ(float(s.planets[0].tint[0]), gStarTints[c.index][0]);
    }
    // No builder ran for slots 0 and 1, so both get a filler. Slot 0 becomes the explored home
    // system only in a full build.
    EXPECT_EQ(game->systems[0].planets[0].name, "Star");
    EXPECT_EQ(game->systems[1].planets[0].name, "Star");
    EXPECT_FALSE(game->systems[0].explored);
}

TEST_F(WorldSetupTest, UnlockListsCountOnlyNewUnlocks) {
    // The count is global, so the test measures the change. Buildings 8 and 9 must still be locked
    // at this point, or the first check fails.
    const int before = gUnlockedBuildingCount;
    // The -1 ends the list. The second 8 finds its building already unlocked, so three entries add
    // 2, and repeating the whole list adds nothing.
    const int list[] = {8, 9, 8, -1};
    unlockbuildings(list);
    EXPECT_EQ(gUnlockedBuildingCount, before + 2);
    unlockbuildings(list);
    EXPECT_EQ(gUnlockedBuildingCount, before + 2);
}
