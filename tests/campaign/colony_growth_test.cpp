#include "world/message.h"
#include "campaign/colony_fixture.h"

namespace {

class ColonyGrowth : public WorldFixture {
  public:
    void SetUp() override {
        WorldFixture::SetUp();
        c = new Colony(&planet(), faction(1), centre());
        c->shipdaysleft = 0;
        planet().owner = 1;
    }
    // Puts `type` on the k-th sector of the first ring.
    void put(int k, int type) { planet().structures[c->claimed[1 + k]] = type; }
    Colony* c = nullptr;
};

TEST_F(ColonyGrowth, FoodSupplyFollowsProductionScaledByPower) {
    struct Case {
        const char* what;
        std::vector<int> buildings;
        int food;
    } cases[] = {
        {"no food buildings: 1", {}, 1},
        {"powered: production + 1", {BUILD_HYDROPONICS, BUILD_SOLAR}, 2},
        {"half powered", {BUILD_HYDROPONICS}, 1},
        // Solar 4 + base 1 = 5 made, 1 + 3 needed: full production.
        {"enough power", {BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_SOLAR}, 4},
        // 1 made, 1 + 4 x 1 + 100 needed: 4 x 1 / 105 + 1.
        {"starved of power",
         {BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_ATMOSGENERATOR},
         1},
    };
    for (const auto& k : cases) {
        for (int i = 0; i < 8; ++i) put(i, STRUCTURE_NONE);
        for (size_t i = 0; i < k.buildings.size(); ++i) put(int(i), k.buildings[i]);
        c->recalculate();
        EXPECT_EQ(c->foodsupply, k.food) << k.what;
    }
}

TEST_F(ColonyGrowth, PowerStarvedSupplyIsOne) {
    // Made 1, needed 200, production 20: 20 x 1 / 200 + 1.
    for (int i = 0; i < 8; ++i) put(i, BUILD_FARM);                                      // 16 food, 8 power
    for (int i = 0; i < 4; ++i) planet().structures[c->frontier[i]] = BUILD_AEROPONICS;  // 8, 16
    planet().structures[c->frontier[4]] = BUILD_GOODSFACTORY;                            // 100
    planet().structures[c->frontier[5]] = BUILD_RADAR;                                   // 50
    planet().structures[c->frontier[6]] = BUILD_RESEARCH;                                // 25
    c->recalculate();
    EXPECT_EQ(c->powermade, 1);
    EXPECT_EQ(c->powerneeded, 200);
    EXPECT_EQ(c->foodproduction, 24 + 1);  // stored one above the production
    EXPECT_EQ(c->foodsupply, 1 + 24 * 1 / 200);
}

TEST_F(ColonyGrowth, HappinessBaseFallsAcrossAndAboveTheBand) {
    c->tier = 3;
    planet().structures[centre()] = BUILD_QUARTERS3;
    put(0, BUILD_SOLAR);  // powers the hub
    struct Case {
        int people, happiness;
    } cases[] = {
        {5000, 65},    // at the band's low
        {52500, 58},   // half way down the band: 65 + 15 x (5000 - 52500) / 95000
        {100000, 50},  // at the top
        {100001, 49},  // (65 - 15) x 100000 / 100001
        {200000, 25},
    };
    for (const auto& k : cases) {
        c->populationcount = k.people;
        c->foodsupply = 10;  // holds the tier: no hunger
        c->recalculate();
        EXPECT_FLOAT_EQ(c->happiness, float(k.happiness)) << k.people;
    }
}

TEST_F(ColonyGrowth, LowTiersSitAtFiftyAndPartnersAverage) {
    put(0, BUILD_NUCLEAR);  // unrest 5 is ignored at tier 0
    c->recalculate();
    EXPECT_FLOAT_EQ(c->happiness, 50.0f);
    Colony* other = new Colony(&otherplanet(), faction(1), centre());
    other->happiness = 81.0f;
    c->tradepartner = other;
    c->recalculate();
    EXPECT_FLOAT_EQ(c->happiness, 65.0f);  // (50 + 81) x 0.5, truncated
}

TEST_F(ColonyGrowth, SupportedPopulationAcrossTheTiers) {
    struct Case {
        int tier, food, people;
    } cases[] = {
        {0, 1, 10},
        {0, 3, 50},
        {0, 2, 30},
        {1, 2, 33},
        {2, 8, 3000},
        {5, 100, 3000000},
        // Far beyond the table: wide arithmetic keeps the figure sane.
        {5, 1000000, 2147483647},
    };
    for (const auto& k : cases) {
        c->tier = k.tier;
        c->foodsupply = k.food;
        EXPECT_EQ(c->population(), k.people) << k.tier << " " << k.food;
    }
}

TEST_F(ColonyGrowth, ArrivingShipBuildsALandingAreaAndLinksTheSameDay) {
    // An older colony of the faction with a landing area and no partner.
    Colony* old = new Colony(&otherplanet(), faction(1), centre());
    (void)old;
    Colony* first = c;
    planet().structures[first->claimed[1]] = BUILD_LANDINGAREA;
    first->recalculate();
    Colony* late = new Colony(&planet(), faction(1), cell(W, 0, 0));
    late->shipdaysleft = 1;
    late->dailyupdate(game->messagelog);
    EXPECT_EQ(late->shipdaysleft, 0);
    EXPECT_TRUE(late->tradeconnection);
    EXPECT_EQ(late->tradepartner, first);
    EXPECT_TRUE(late->tradelinked);
    EXPECT_EQ(mission.tradehooks, 1);
    ASSERT_EQ(game->messagelog.count, 1);
    EXPECT_EQ(game->messagelog.get(0)->textid, 9);
    EXPECT_EQ(game->messagelog.get(0)->icon, -16);
}

TEST_F(ColonyGrowth, AHubGrowsIntoTierOneOnItsOwn) {
    put(0, BUILD_HYDROPONICS);
    put(1, BUILD_HYDROPONICS);
    put(2, BUILD_SOLAR);
    int days = 0;
    while (c->tier == 0 && days < 200) {
        c->dailyupdate(game->messagelog);
        ++days;
    }
    EXPECT_EQ(c->tier, 1);
    EXPECT_GT(days, 30);  // ten people grow by a little over one a day to fifty
    EXPECT_EQ(c->populationcount, 50);
    EXPECT_EQ(planet().structures[centre()], BUILD_QUARTERS);
    ASSERT_GE(game->messagelog.count, 1);
    EXPECT_EQ(game->messagelog.get(game->messagelog.count - 1)->textid, 10);
    // With food for tier 2, tier 1 still wants a trade link.
    for (int i = 0; i < 5; ++i) put(i, BUILD_HYDROPONICS);
    put(5, BUILD_SOLAR);
    put(6, BUILD_SOLAR);
    c->recalculate();
    EXPECT_EQ(c->foodsupply, 6);
    EXPECT_EQ(c->upgradeblocker(), -1);  // nothing to ask for before technology 0 is offered
    Research::get()->flags[0] |= 1;
    EXPECT_EQ(c->upgradeblocker(), 1);
    for (int i = 0; i < 2000; ++i) c->dailyupdate(game->messagelog);
    EXPECT_EQ(c->tier, 1);
    EXPECT_EQ(c->populationcount, 1000);
}

TEST_F(ColonyGrowth, GrowthAndShrinkTowardsTheSupportedLevel) {
    c->tier = 2;
    planet().structures[centre()] = BUILD_QUARTERS2;
    for (int i = 0; i < 6; ++i) put(i, BUILD_FARM);
    put(6, BUILD_SOLAR);
    put(7, BUILD_SOLAR);
    c->populationcount = 3000;
    c->foodsupply = 13;
    c->dailyupdate(game->messagelog);
    // Tier 2 without air grows by P / 300 x happiness x 0.01 + 1.
    int expected = int(float(3000 / 300) * c->happiness * 0.01f + 3000.0f + 1.0);
    EXPECT_EQ(c->populationcount, expected);
    EXPECT_EQ(c->populationchange, expected - 3000);
    // Too many people for the food: shrink by P / 300 + 1, not below the supported figure.
    for (int i = 0; i < 6; ++i) put(i, STRUCTURE_NONE);
    c->populationcount = 6000;
    c->dailyupdate(game->messagelog);
    EXPECT_EQ(c->populationcount, 6000 - 20 - 1);
}

TEST_F(ColonyGrowth, ComputerColonyShortOfPowerOnlyBuildsPower) {
    Colony* rival = new Colony(&otherplanet(), faction(2), centre());
    rival->shipdaysleft = 0;
    Planet& p = otherplanet();
    p.mineralchance = 10;
    p.structures[rival->claimed[1]] = BUILD_ATMOSGENERATOR;  // needs 100
    rival->dailyupdate(game->messagelog);
    int solar = 0, other = 0;
    for (int s = 0; s < W * H; ++s) {
        if (s == rival->claimed[1] || s == centre()) continue;
        if (p.structures[s] == BUILD_SOLAR)
            ++solar;
        else if (p.structures[s] != STRUCTURE_NONE)
            ++other;
    }
    EXPECT_EQ(solar, 1);
    EXPECT_EQ(other, 0);
}

}  // namespace
