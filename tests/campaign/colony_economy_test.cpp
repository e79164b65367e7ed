/*
 * Checks a colony's month in exact integers: each test sets the colony's fields by hand, calls
 * monthlyeconomy() and reads back what changed. The fixture first zeroes upkeep and the ship
 * countdown, so that neither disturbs the sums. Several tests run more than one month on the same
 * colony; the ledger figures are then for the latest month alone, while martial law carries over.
 * Difficulty is a global, so it is restored after each test.
 */
#include "world/missionrules.h"
#include "campaign/colony_fixture.h"

namespace {

class ColonyEconomy : public WorldFixture {
  public:
    void SetUp() override {
        WorldFixture::SetUp();
        c = new Colony(&planet(), faction(1), centre());
        // A colony whose ship is still under way earns nothing, so a countdown above zero would
        // leave these months empty.
        c->shipdaysleft = 0;
        c->upkeep = 0;
        savedifficulty = gDifficulty;
    }
    void TearDown() override {
        gDifficulty = savedifficulty;
        WorldFixture::TearDown();
    }
    Colony* c = nullptr;
    int savedifficulty = 0;
};

// Unrest is (100 - happiness) x tax x 0.02, cut to an integer: at tier 3 with happiness 70, 30 x
// 1875 x 0.02 lands just under 1125 and gives 1124.
TEST_F(ColonyEconomy, TaxAndUnrestFollowTheIntegerSteps) {
    struct Case {
        int tier, people;
        float happiness;
        int difficulty, tax, unrest;
    } cases[] = {
        // (3000 - 1000) / 100 = 20; 20 x 10 x 50 / 40 = 250; + 500.
        {2, 3000, 80.0f, 1, 750, 299},  // 20 x 750 x the float 0.02 falls just short of 300
        {2, 3000, 80.0f, 0, 750, 149},  // halved on the normal difficulty
        {2, 900, 80.0f, 1, 450, 179},   // below the band: 9 x 500 / 10
        {2, 3000, 50.0f, 1, 750, 749},  // exactly 50 uses the formula
        {2, 3000, 49.0f, 1, 750, 750},  // below 50 the unrest is the tax
        {3, 52500, 70.0f, 1, 1250 + 625, 1124},
        {4, 100000, 100.0f, 1, 5000, 0},  // City tax: no unrest when fully happy
        {1, 700, 10.0f, 1, 0, 0},         // no tax below tier 2
    };
    for (const auto& k : cases) {
        c->tier = k.tier;
        c->populationcount = k.people;
        c->happiness = k.happiness;
        gDifficulty = k.difficulty;
        c->monthlyeconomy();
        const int category = k.tier >= 4 ? LEDGER_CITYTAX : LEDGER_COLONYTAX;
        EXPECT_EQ(c->ledger->get(category), k.tax) << k.tier << " " << k.people;
        EXPECT_EQ(c->ledger->get(LEDGER_UNREST), -k.unrest) << k.tier << " " << k.happiness;
        EXPECT_EQ(c->netincome, k.tax - k.unrest);
    }
}

TEST_F(ColonyEconomy, StoresAboveTheirLimitsAreSold) {
    c->orestock = 251;
    c->goods = 1003;
    c->monthlyeconomy();
    EXPECT_EQ(c->orestock, 250);
    EXPECT_EQ(c->goods, 1000);
    // The excess sells at 1 a unit: 251 - 250 = 1 ore and 1003 - 1000 = 3 goods.
    EXPECT_EQ(c->ledger->get(LEDGER_TRADE), 1 + 3);
}

TEST_F(ColonyEconomy, IndustryTurnsOreIntoGoodsAtThePowerRatio) {
    c->industrycapacity = 20;
    c->oreproduction = 10;
    c->goodsfactories = 1;
    c->powermade = 50;
    c->powerneeded = 100;
    c->orestock = 7;
    c->monthlyeconomy();
    // x = 20 x 50 / 100 = 10, capped at the 7 in store; goods 1 x 50 / 100 + 7.
    EXPECT_EQ(c->goods, 0 + 7);
    // The month's ore is added only after industry has drawn on the store. Added first, the 12 in
    // store would let industry use its full 10 and leave 2.
    EXPECT_EQ(c->orestock, 0 + 10 * 50 / 100);
}

TEST_F(ColonyEconomy, LinkedColonyShipsEverythingToTheStarportAndPaysTransport) {
    Colony* port = new Colony(&otherplanet(), faction(1), centre());
    port->shipdaysleft = 0;
    port->starportholder = true;
    port->tradeconnection = true;
    c->tradeconnection = true;
    c->tradepartner = port;
    c->tradelinked = true;
    c->foodexports = 2;
    c->orestock = 40;
    c->goods = 30;
    c->monthlyeconomy();
    EXPECT_EQ(c->orestock, 0);
    EXPECT_EQ(c->goods, 0);
    EXPECT_EQ(port->orestock, 40);
    EXPECT_EQ(port->goods, 30);
    EXPECT_EQ(c->ledger->get(LEDGER_TRANSPORT), -(2 + 40 + 30));
    // The starport sells a tenth of its goods, at double price with a station.
    otherplanet().station = 1;
    // The port's month has to run after the colony's, since the 30 / 10 = 3 it sells come from the
    // goods just delivered.
    port->monthlyeconomy();
    EXPECT_EQ(port->goods, 27);
    EXPECT_EQ(port->ledger->get(LEDGER_TRADE), 3 * 200);
}

TEST_F(ColonyEconomy, ContestAndIndependenceCutTheMonthByTens) {
    c->tier = 2;
    c->populationcount = 3000;
    c->happiness = 100.0f;
    c->upkeep = 1000;
    planet().contester = 2;
    c->monthlyeconomy();
    EXPECT_EQ(c->ledger->get(LEDGER_COLONYTAX), 75);
    EXPECT_EQ(c->ledger->get(LEDGER_UPKEEP), -100);
    // Independence below zero divides by ten again on top of the contest: 75 / 10 truncates to 7,
    // and 100 / 10 is 10.
    c->independence = -1;
    c->monthlyeconomy();
    EXPECT_EQ(c->ledger->get(LEDGER_COLONYTAX), 7);
    EXPECT_EQ(c->ledger->get(LEDGER_UPKEEP), -10);
}

TEST_F(ColonyEconomy, MonthMergesIntoTheFactionAndWaitsForTheShip) {
    c->tier = 2;
    c->populationcount = 3000;
    // Full happiness means no unrest, so the whole tax of 750 reaches the faction's cash.
    c->happiness = 100.0f;
    const int before = faction(1)->cash();
    c->monthlyeconomy();
    EXPECT_EQ(faction(1)->cash(), before + 750);
    c->shipdaysleft = 3;
    c->monthlyeconomy();
    EXPECT_EQ(faction(1)->cash(), before + 750);
}

TEST_F(ColonyEconomy, CitiesGrowDiscontentAndMartialLawFollowsHappiness) {
    c->tier = 4;
    c->happiness = 10.0f;
    c->monthlyeconomy();
    EXPECT_EQ(c->independence, 1);
    EXPECT_EQ(c->martiallaw, 10);
    c->monthlyeconomy();
    EXPECT_EQ(c->martiallaw, 20);
    // At 30 martial law eases by ten a month, where at 10 it rose by ten.
    c->happiness = 30.0f;
    c->monthlyeconomy();
    EXPECT_EQ(c->martiallaw, 10);
    c->happiness = 90.0f;
    c->monthlyeconomy();
    EXPECT_EQ(c->martiallaw, 0);
}

}  // namespace
