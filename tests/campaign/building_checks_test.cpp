/*
 * Exercises the rules that decide whether a building may go on a sector. Nearly all cases ask
 * canbuild directly and compare its code, after changing a freshly founded colony or its planet
 * just enough to reach one refusal. Further tests cover accepted builds and upgrades, the colony's
 * own choice of sector, and the global building tables. The last one follows a new building's
 * sector through planet updates, which need a running clock to move anything.
 */
#include <functional>
#include <sstream>

#include "campaign/colony_fixture.h"
#include "world/clock.h"

namespace {

class BuildChecks : public WorldFixture {
  public:
    // Also called by hand from the case loop, so it has to build a complete world each time it
    // follows a TearDown.
    void SetUp() override {
        WorldFixture::SetUp();
        colony = new Colony(&planet(), faction(1), centre());
        // Founding leaves 30 days on the ship, and every order would be refused for that reason
        // before its own cause showed.
        colony->shipdaysleft = 0;
    }
    int east() const { return centre() + 1; }      // claimed, first ring
    int frontier() const { return centre() + 2; }  // second ring
    int outside() const { return cell(W, 0, 0); }  // far corner, unclaimed
    Colony* colony = nullptr;
};

// Each lambda makes one small change and returns the code. They capture nothing and reach the
// world through the fixture reference, so they see the colony of the latest SetUp, not the one
// that existed when the table was built.
TEST_F(BuildChecks, EveryFailureCodeFromItsSmallestCause) {
    struct Case {
        const char* what;
        int expected;
        std::function<int(BuildChecks&)> run;
    };
    const Case cases[] = {
        {"ship under way", BUILDFAIL_SHIPNOTARRIVED,
         [](BuildChecks& t) {
             t.colony->shipdaysleft = 3;
             return t.planet().canbuild(t.east(), BUILD_SOLAR, 1);
         }},
        {"quarters at tier 0", BUILDFAIL_TOOSMALL,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_QUARTERS, 1); }},
        {"shipyard at tier 0", BUILDFAIL_TOOSMALL,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_SHIPYARD, 1); }},
        {"government of an independent city", BUILDFAIL_INDEPENDENT,
         [](BuildChecks& t) {
             // Tier 4 over quarters is a combination that is accepted for a government building,
             // so only the negative independence is left to cause the refusal.
             t.colony->tier = 4;
             t.colony->independence = -1;
             t.planet().structures[t.east()] = BUILD_QUARTERS;
             return t.planet().canbuild(t.east(), BUILD_GOVERNMENT, 1);
         }},
        {"farm without air", BUILDFAIL_ATMOSPHERE,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_FARM, 1); }},
        {"sector below range", BUILDFAIL_FATAL,
         [](BuildChecks& t) { return t.planet().canbuild(-1, BUILD_SOLAR, 1); }},
        {"sector above range", BUILDFAIL_FATAL,
         [](BuildChecks& t) { return t.planet().canbuild(W * H, BUILD_SOLAR, 1); }},
        {"contested planet", BUILDFAIL_ENEMYFLEET,
         [](BuildChecks& t) {
             t.planet().contester = 2;
             return t.planet().canbuild(t.outside(), BUILD_COLONYHQ, 1);
         }},
        {"not claimed", BUILDFAIL_NOTCLAIMED,
         [](BuildChecks& t) { return t.planet().canbuild(t.outside(), BUILD_SOLAR, 1); }},
        {"claimed by another faction", BUILDFAIL_NOTOWNED,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_SOLAR, 2); }},
        {"hub sector", BUILDFAIL_HUB,
         [](BuildChecks& t) { return t.planet().canbuild(t.centre(), BUILD_SOLAR, 1); }},
        {"receiver without orbital bodies, empty sector", BUILDFAIL_NOORBITALS,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_ORBITALRECEIVER, 1); }},
        {"water", BUILDFAIL_POORGROUND,
         [](BuildChecks& t) {
             // Water is stored in the owner entry and so overwrites the faction's claim, yet the
             // answer is poor ground and not a sector owned by someone else.
             t.planet().owners[t.east()] = SECTOR_WATER;
             return t.planet().canbuild(t.east(), BUILD_SOLAR, 1);
         }},
        {"rock", BUILDFAIL_POORGROUND,
         [](BuildChecks& t) {
             // Rock sits in the structures array like a building, but is reported as poor ground
             // and not as something to replace.
             t.planet().structures[t.east()] = STRUCTURE_ROCK;
             return t.planet().canbuild(t.east(), BUILD_SOLAR, 1);
         }},
        {"ordinary building on a deposit", BUILDFAIL_POORGROUND,
         [](BuildChecks& t) {
             t.planet().resources[t.east()] = RESOURCE_MINERALS;
             return t.planet().canbuild(t.east(), BUILD_SOLAR, 1);
         }},
        {"hub on a deposit", BUILDFAIL_POORGROUND,
         [](BuildChecks& t) {
             t.planet().resources[t.outside()] = RESOURCE_OIL;
             return t.planet().canbuild(t.outside(), BUILD_COLONYHQ, 1);
         }},
        {"replace a structure", BUILDFAIL_REPLACE,
         [](BuildChecks& t) {
             t.planet().structures[t.east()] = BUILD_HYDROPONICS;
             return t.planet().canbuild(t.east(), BUILD_SOLAR, 1);
         }},
        {"mine without minerals", BUILDFAIL_MINERALS,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_MINE, 1); }},
        {"player's mine on an unsurveyed planet", BUILDFAIL_MINERALS,
         [](BuildChecks& t) {
             // The minerals are there, but the player's planet has not been surveyed, and the code
             // is the same as for bare ground. Setting surveyed makes this very order succeed in
             // the next test.
             t.planet().resources[t.east()] = RESOURCE_MINERALS;
             return t.planet().canbuild(t.east(), BUILD_MINE, 1);
         }},
        {"player's rig on an unsurveyed planet", BUILDFAIL_MINERALS,
         [](BuildChecks& t) {
             // An unsurveyed planet answers with the minerals code for a rig too; the oil code is
             // for a sector without oil, as in the next case.
             t.planet().resources[t.east()] = RESOURCE_OIL;
             return t.planet().canbuild(t.east(), BUILD_DRILLINGRIG, 1);
         }},
        {"rig without oil", BUILDFAIL_OIL,
         [](BuildChecks& t) { return t.planet().canbuild(t.east(), BUILD_DRILLINGRIG, 1); }},
        {"hub beside a frontier sector", BUILDFAIL_TOOCLOSE,
         [](BuildChecks& t) { return t.planet().canbuild(t.frontier() + 1, BUILD_COLONYHQ, 2); }},
        {"hub on a claimed sector", BUILDFAIL_TOOCLOSE,
         [](BuildChecks& t) { return t.planet().canbuild(t.frontier(), BUILD_COLONYHQ, 1); }},
        {"starport on empty ground", BUILDFAIL_NEEDSLANDING,
         [](BuildChecks& t) {
             t.colony->tier = 1;
             return t.planet().canbuild(t.east(), BUILD_STARPORT, 1);
         }},
        {"second trade connection", BUILDFAIL_HASTRADE,
         [](BuildChecks& t) {
             t.colony->tradeconnection = true;
             return t.planet().canbuild(t.east(), BUILD_LANDINGAREA, 1);
         }},
        {"partner holds the starport", BUILDFAIL_HASSTARPORT,
         [](BuildChecks& t) {
             // The starport belongs to the partner on the other planet. The landing area below
             // meets the starport's own requirement, so the partner is what blocks it.
             Colony* other = new Colony(&t.otherplanet(), t.faction(1), t.centre());
             other->starportholder = true;
             t.colony->tradepartner = other;
             t.colony->tier = 1;
             t.planet().structures[t.east()] = BUILD_LANDINGAREA;
             return t.planet().canbuild(t.east(), BUILD_STARPORT, 1);
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from a new world, the first included. The calls stay paired because
        // the test framework has already run one SetUp and will run the last TearDown.
        TearDown();
        SetUp();
        EXPECT_EQ(c.run(*this), c.expected) << c.what;
    }
}

TEST_F(BuildChecks, AllowedBuildsAndUpgrades) {
    EXPECT_EQ(planet().canbuild(east(), BUILD_SOLAR, 1), BUILDOK);
    EXPECT_EQ(planet().canbuild(frontier(), BUILD_SOLAR, 1), BUILDOK);  // frontier counts
    // The corner is four sectors from the hub and two from the nearest frontier sector, so a rival
    // hub fits; at a distance of one it is refused as too close.
    EXPECT_EQ(planet().canbuild(outside(), BUILD_COLONYHQ, 2), BUILDOK);
    // A computer faction needs no survey.
    Colony* rival = new Colony(&otherplanet(), faction(2), centre());
    rival->shipdaysleft = 0;
    otherplanet().resources[centre() + 1] = RESOURCE_MINERALS;
    EXPECT_EQ(otherplanet().canbuild(centre() + 1, BUILD_MINE, 2), BUILDOK);
    planet().surveyed = 1;
    planet().resources[east()] = RESOURCE_MINERALS;
    EXPECT_EQ(planet().canbuild(east(), BUILD_MINE, 1), BUILDOK);
    // Upgrades over their older structures.
    colony->tier = 4;
    // Any of the three sizes of quarters can be turned into a government building without the
    // usual refusal to replace a structure.
    for (int old : {BUILD_QUARTERS, BUILD_QUARTERS2, BUILD_QUARTERS3}) {
        planet().structures[east() + W] = old;
        EXPECT_EQ(planet().canbuild(east() + W, BUILD_GOVERNMENT, 1), BUILDOK) << old;
    }
    planet().structures[east() + W] = BUILD_LANDINGAREA;
    EXPECT_EQ(planet().canbuild(east() + W, BUILD_STARPORT, 1), BUILDOK);
    planet().structures[east() + W] = BUILD_INFECTEDHYDRO;
    EXPECT_EQ(planet().canbuild(east() + W, BUILD_AEROPONICS, 1), BUILDOK);
    // A receiver once the planet has room.
    planet().orbitalbodies = 1;
    // The sector still holds the infected hydroponics from above, so room in orbit does not help;
    // the empty sector on the next line takes the receiver.
    EXPECT_EQ(planet().canbuild(east() + W, BUILD_ORBITALRECEIVER, 1), BUILDFAIL_REPLACE);
    EXPECT_EQ(planet().canbuild(east() - W, BUILD_ORBITALRECEIVER, 1), BUILDOK);
}

// Colony::build goes through the claimed sectors in order. Entry 0 is the hub, which refuses, so
// the plant lands on entry 1 and its price is charged once.
TEST_F(BuildChecks, ColonyOrderTakesTheFirstSectorThatAllowsIt) {
    const int before = faction(1)->cash();
    EXPECT_TRUE(colony->build(BUILD_SOLAR));
    EXPECT_EQ(planet().structures[colony->claimed[1]], BUILD_SOLAR);  // the hub refused first
    EXPECT_EQ(faction(1)->cash(), before - gBuildingCosts[BUILD_SOLAR]);
    EXPECT_EQ(colony->powermade, 1 + 4);  // recalculated
    // Nowhere to put a farm without air: refused, nothing charged.
    EXPECT_FALSE(colony->build(BUILD_FARM));
    EXPECT_EQ(faction(1)->cash(), before - gBuildingCosts[BUILD_SOLAR]);
}

TEST(BuildingTables, NamesCostsAndFlags) {
    initbuildingtables();
    EXPECT_EQ(gBuildingNames[0], "Colony HQ");
    EXPECT_EQ(gBuildingNames[29], "Government Building");
    EXPECT_EQ(gBuildingNames[35], "Infected Hydroponics");
    EXPECT_EQ(gBuildingNames[31], "VOID");
    EXPECT_EQ(gBuildingCosts[13], -1);
    EXPECT_EQ(gBuildingCosts[2], 1000000);
    EXPECT_STREQ(BuildFailureText[16], "Build over existing landing area");
    // The result tells whether the call changed anything: true for the first unlock, false when
    // the building was open already.
    EXPECT_TRUE(unlockbuilding(6));
    EXPECT_FALSE(unlockbuilding(6));
    EXPECT_TRUE(isbuildingunlocked(6));

    std::ostringstream out;
    savebuildingflags(out);
    // The text starts with the count 36, matching indices 0 to 35, and then one flag per building.
    // Seventeen characters cover the count and the flags of buildings 0 to 6, where the unlocked 6
    // shows as 2.
    EXPECT_EQ(out.str().substr(0, 17), "36 0 0 0 0 0 0 2 ");
    resetbuildingflags();
    EXPECT_FALSE(isbuildingunlocked(6));
    freebuildingtables();
}

}  // namespace

namespace {

// A building rises out of the ground: its sector sinks below the surface and grows back over
// the following frames, also after every sector of the planet had settled.
TEST_F(BuildChecks, ABuildingsSectorRisesBackAfterThePlanetSettled) {
    // Sectors grow with the scaled frame time, so the clock must have advanced by a frame before
    // any update can raise them.
    setgamespeed(1);
    updateclock(0.1f);
    ASSERT_GT(scaledframetime(), 0.0f);
    Planet& p = planet();
    p.sectorradius[east()] = 0.99;
    for (int i = 0; i < 5; ++i) p.update(false);
    // Exact equality holds because growth stops at the planet's size and does not overshoot it.
    ASSERT_EQ(p.sectorradius[east()], p.size) << "settled at the surface";
    for (int i = 0; i < 5; ++i) p.update(false);  // frames with nothing growing

    ASSERT_TRUE(colony->build(BUILD_SOLAR));
    // With only the hub ahead of it, the first claimed sector after entry 0 is where build put the
    // plant.
    const int s = colony->claimed[1];
    EXPECT_DOUBLE_EQ(p.sectorradius[s], p.size - 0.2);
    p.update(false);
    EXPECT_GT(p.sectorradius[s], p.size - 0.2) << "the next frame raises it";
    for (int i = 0; i < 100; ++i) p.update(false);
    EXPECT_EQ(p.sectorradius[s], p.size);

    // A planet that grows lifts its settled sectors with it.
    p.size = 1.5;
    p.update(false);
    // A single frame lifts the sector past its old radius but need not bring it all the way to
    // 1.5, hence the loose bound.
    EXPECT_GT(p.sectorradius[s], 1.0);
    resetclock();
}

}  // namespace
