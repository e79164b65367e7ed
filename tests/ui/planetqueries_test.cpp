// The planet queries and the jump to the player's next building, on a 9 x 9 grid of land.
#include <gtest/gtest.h>

#include <vector>

#include "campaign/colony_fixture.h"
#include "render/camera.h"
#include "ui/planetqueries.h"
#include "world/interfacehooks.h"
#include "world/sounddirector.h"

namespace {

constexpr int FARM = 8;

// The globals reset here outlive a test, so both SetUp and TearDown clear the cycling cursor and
// the last building type. The helpers then build the small world each test needs: found() adds a
// colony, place() puts a structure on one of its sectors, and visits() records the order in which
// the cycling query returns sectors.
class PlanetQueries : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
        gBuildingCycleCursor = 0;
        gLastBuildingType = 0;
        // Starting from no cue means that a cue seen later in a test was set by the call under
        // test.
        gSoundCue = SOUND_NONE;
    }
    void TearDown() override {
        gBuildingCycleCursor = 0;
        gLastBuildingType = 0;
        WorldFixture::TearDown();
    }
    // The tests reach colonies through the returned pointer or through the planet's colony list
    // and never delete them.
    Colony* found(int faction, int x, int y) {
        return new Colony(&planet(), this->faction(faction), cell(W, x, y));
    }
    // Sector s of the player's colony c's first list gets structure `type`.
    int place(Colony* c, int i, int type) {
        // The index is not checked, so it must be below claimedcount. Only the planet's structure
        // array is written; the colony itself is not told.
        const int s = c->claimed[i];
        planet().structures[s] = type;
        return s;
    }
    // Each call may move the shared cursor, so the result depends on its value on entry and shows
    // the order of the cycle.
    std::vector<int> visits(int type, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(nextbuildingsector(type));
        return out;
    }
};

TEST_F(PlanetQueries, PlanetFactionTellsWhoHoldsABody) {
    Planet& p = planet();
    EXPECT_EQ(planetfaction(&p), -1) << "no colonies";
    EXPECT_EQ(planetfaction(nullptr), -1);
    // Faction 2 founds first and faction 1 second, so an answer of 2 can only come from the first
    // colony and an answer of 1 from the owner field.
    found(2, 1, 1);
    found(1, 6, 6);
    const struct {
        int index;
        double size;
        uint8_t known;
        int owner;
        int faction;
    } cases[] = {
        {1, 1.0, 1, -1, 2},    // no owner: the first colony's faction
        {1, 1.0, 1, 1, 1},     // the owner
        {1, 1.0, 0, 1, -1},    // unknown
        {0, 1.0, 1, 1, -1},    // the star's index
        {1, 100.0, 1, 1, -1},  // a star's size
        {1, 99.0, 1, 1, 1},
    };
    // Every row sets all four fields, so no row depends on the one before it.
    for (const auto& c : cases) {
        p.index = c.index;
        p.size = c.size;
        p.known = c.known;
        p.owner = c.owner;
        EXPECT_EQ(planetfaction(&p), c.faction) << c.index << " " << c.size << " " << int(c.known);
    }
    // The last rows leave a star-like size or index possible, so both go back to those of an
    // ordinary body before teardown.
    p.index = 1;
    p.size = 1.0;
}

TEST_F(PlanetQueries, PopulationIsSummedAndSplitByFaction) {
    int32_t people[10];
    // The filler 77 makes a slot that the query failed to clear show up, both for the null planet
    // and for factions without colonies.
    for (int32_t& v : people) v = 77;
    EXPECT_EQ(planetpopulation(nullptr, people), 0);
    EXPECT_EQ(people[3], 0) << "the array is zeroed even for no planet";
    // Faction 1 has two colonies, so its slot must add up 1200 + 300 = 1500; with the 40 of
    // faction 3 the total is 1540.
    found(1, 1, 1)->populationcount = 1200;
    found(3, 4, 4)->populationcount = 40;
    found(1, 7, 7)->populationcount = 300;
    EXPECT_EQ(planetpopulation(&planet()), 1540);
    EXPECT_EQ(planetpopulation(&planet(), people), 1540);
    const int32_t expected[10] = {0, 1500, 0, 40, 0, 0, 0, 0, 0, 0};
    for (int f = 0; f < 10; ++f) EXPECT_EQ(people[f], expected[f]) << f;
}

TEST_F(PlanetQueries, CountsGoByTheFactionsColoniesAndTheirSectorLists) {
    Colony* mine = found(1, 4, 4);
    Colony* rival = found(2, 0, 0);
    place(mine, 1, FARM);
    place(mine, 2, FARM);
    place(rival, 1, FARM);
    int empty = 0;
    // The expected number of empty sectors, marked -1, is taken from the claimed and frontier
    // lists together. It is counted after the farms are placed, so their sectors are left out.
    for (int i = 0; i < mine->claimedcount; ++i) empty += planet().structures[mine->claimed[i]] == -1;
    for (int i = 0; i < mine->frontiercount; ++i) empty += planet().structures[mine->frontier[i]] == -1;
    ASSERT_GT(mine->frontiercount, 0) << "the fixture's colony has a frontier to count";
    EXPECT_EQ(countbuildings(0, &planet(), 1), 1);
    EXPECT_EQ(countbuildings(FARM, &planet(), 1), 2);
    EXPECT_EQ(countbuildings(FARM, &planet(), 2), 1);
    EXPECT_EQ(countbuildings(-1, &planet(), 1), empty);
    EXPECT_EQ(countbuildings(FARM, &planet(), 4), 0);
    EXPECT_EQ(countbuildings(FARM, nullptr, 1), 0);
    found(1, 8, 8);
    EXPECT_EQ(countbuildings(0, &planet(), 1), 2) << "type 0 counts colonies";
}

TEST_F(PlanetQueries, TheCursorGoesRoundTheCandidates) {
    // Three hubs of the player in founding order, a rival's hub between them.
    const int a = found(1, 1, 1)->homesector;
    found(2, 4, 1);
    const int b = found(1, 4, 4)->homesector;
    const int c = found(1, 7, 7)->homesector;
    // The cursor moves before it is read: from 0 it goes to 1 (b), 2 (c), wraps to 0 (a), then 1
    // (b) again. The rival's hub is no candidate and takes no step.
    EXPECT_EQ(visits(0, 4), (std::vector<int>{b, c, a, b}));

    // One farm: every call returns it.
    Colony* mine = static_cast<Colony*>(planet().colonies.head);
    const int farm = place(mine, 1, FARM);
    // The four visits above left the cursor at 1, so it is set back for a known start.
    gBuildingCycleCursor = 0;
    EXPECT_EQ(visits(FARM, 3), (std::vector<int>{farm, farm, farm}));
    EXPECT_EQ(gBuildingCycleCursor, 0);

    // The cursor left at 5 by another type, two farms now: the first one.
    const int second = place(mine, 2, FARM);
    // 5 lies past the end of a list of two, so the call restarts at index 0 and the next one steps
    // to index 1.
    gBuildingCycleCursor = 5;
    EXPECT_EQ(visits(FARM, 2), (std::vector<int>{farm, second}));

    // No candidates: -1 and the cursor keeps its value.
    gBuildingCycleCursor = 3;
    EXPECT_EQ(nextbuildingsector(20), -1);
    EXPECT_EQ(gBuildingCycleCursor, 3);
    game->currentplanet = nullptr;
    EXPECT_EQ(nextbuildingsector(0), -1);
}

TEST_F(PlanetQueries, TheJumpTurnsTheCameraToTheSector) {
    Planet& p = planet();
    p.longitude = new double[p.sectorcount];
    p.latitude = new double[p.sectorcount];
    // Every sector gets its own longitude and latitude, so the camera angles checked below
    // identify the sector that was chosen.
    for (int s = 0; s < p.sectorcount; ++s) {
        p.longitude[s] = 100.0 + s;
        p.latitude[s] = -40.0 + s * 0.5;
    }
    Colony* mine = found(1, 4, 4);
    const int farm = place(mine, 3, FARM);
    Camera* camera = getcamera();
    // A non-zero velocity is needed for the check that the jump stops the turning.
    camera->yawvelocity = 5.0f;
    game->zoom = 2.0;
    interfacehooks().gotonextbuilding(FARM);  // as the world's build panel handler asks
    // The camera angles are offset from the sector's: yaw is longitude minus 90 and pitch is
    // latitude plus 90. Sector 40, at longitude 140 and latitude -20, would give yaw 50 and pitch
    // 70.
    EXPECT_FLOAT_EQ(camera->yaw, float(100.0 + farm - 90.0));
    EXPECT_FLOAT_EQ(camera->pitch, float(-40.0 + farm * 0.5 + 90.0));
    EXPECT_EQ(camera->yawvelocity, 0.0f) << "the motion stops";
    EXPECT_DOUBLE_EQ(game->zoom, 2.1);
    EXPECT_EQ(gSoundCue, SOUND_CAMERA);
    EXPECT_EQ(gLastBuildingType, FARM);

    // No empty sector left: the key G does nothing, plays nothing, and keeps the last type.
    for (int i = 0; i < mine->claimedcount; ++i)
        if (p.structures[mine->claimed[i]] == -1) p.structures[mine->claimed[i]] = STRUCTURE_ROCK;
    // Empty sectors are sought in both lists, so the frontier must be filled too, or the jump
    // would still find a target.
    for (int i = 0; i < mine->frontiercount; ++i) p.structures[mine->frontier[i]] = STRUCTURE_ROCK;
    gSoundCue = SOUND_NONE;
    const float yaw = camera->yaw;
    gotonextbuilding(-1);
    EXPECT_EQ(gSoundCue, SOUND_NONE);
    EXPECT_EQ(camera->yaw, yaw);
    EXPECT_DOUBLE_EQ(game->zoom, 2.1);
    EXPECT_EQ(gLastBuildingType, FARM);
}

}  // namespace
