/*
 * Exercises the global faction records: defaults, month and day roll-overs, derived figures,
 * colour tags and the saved text form. The fixture rebuilds gFactions around each test, so tests
 * write straight into the shared records and read them back. Money enters through post(), which
 * moves cash and one ledger category together; monthlyupdate() then turns the month's income into
 * smoothed income and, for the player, a new credit rating. For loading, the version number passed
 * to loadall() decides which fields are expected in the text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "world/faction.h"
#include "world/ledger.h"
#include "world_textfile.h"

namespace {

// Faction 1 is the player when no mission runs.
class FactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Freeing first lets a test call SetUp() again halfway, as the credit rating test does for
        // each case.
        Faction::freeall();
        Faction::initalise();
    }
    void TearDown() override { Faction::freeall(); }
};

TEST_F(FactionTest, InitialiseGivesTenRecordsWithTheirIds) {
    for (int i = 0; i < FACTION_COUNT; ++i) {
        EXPECT_EQ(gFactions[i].id, i);
        EXPECT_EQ(gFactions[i].cash(), 0);
        EXPECT_EQ(gFactions[i].raidsize, 50);
    }
}

// The ratio is cash over smoothed income. -1000 / 2000 = -0.5 lowers the rating by 0.5, but -3000
// / 1000 = -3 lowers it by 2, so the monthly fall is capped.
TEST_F(FactionTest, PlayerCreditRatingMonthly) {
    struct Case {
        int cash;
        int smoothed;  // the income that makes this smoothed income
        float before, after;
    } cases[] = {
        {2000, 0, -10.0f, -9.0f},      {0, 0, -10.0f, -12.0f},  // no cash, no income
        {-3000, 1000, -10.0f, -12.0f},                          // ratio -3: falls by 2
        {-1000, 2000, -10.0f, -10.5f},                          // ratio -0.5
        {5000, 0, 0.0f, 0.0f},                                  // limited to 0
        {-5000, 0, -99.0f, -100.0f},                            // limited to -100
        {-5000, 0, 3.0f, 2.0f},                                 // a positive rating only decays
    };
    for (const Case& c : cases) {
        SetUp();
        Faction& f = gFactions[1];
        f.post(c.cash, LEDGER_MISC);
        f.post(c.smoothed, LEDGER_COLONYTAX);
        // Taken back through misc because smoothed income leaves that category out; posted to tax
        // it would cancel the income under test.
        f.post(-c.smoothed, LEDGER_MISC);  // keep the cash as given
        f.creditrating = c.before;
        f.monthlyupdate();
        EXPECT_EQ(f.smoothedincome, c.smoothed);
        EXPECT_FLOAT_EQ(f.creditrating, c.after) << c.cash << " " << c.smoothed;
    }
}

TEST_F(FactionTest, ComputerFactionRatingNeverChanges) {
    Faction& f = gFactions[3];
    f.post(-5000, LEDGER_MISC);
    f.creditrating = -10.0f;
    f.monthlyupdate();
    EXPECT_FLOAT_EQ(f.creditrating, -10.0f);
}

TEST_F(FactionTest, MonthlyRollOver) {
    Faction& f = gFactions[2];
    f.post(600, LEDGER_TRADE);
    f.planetsthismonth = 4;
    f.fuelupkeep = 9;
    f.monthlyupdate();
    EXPECT_EQ(f.smoothedincome, 600);
    EXPECT_EQ(f.cash(), 600);
    // Cash survives the roll-over while the category empties, so the categories no longer add up
    // to cash.
    EXPECT_EQ(f.ledger->get(LEDGER_TRADE), 0);
    EXPECT_EQ(f.planetslastmonth, 4);
    EXPECT_EQ(f.planetsthismonth, 0);
    EXPECT_EQ(f.fuelupkeep, 0);
    f.post(600, LEDGER_TRADE);
    f.monthlyupdate();
    // 1100, not 600 or 1200: earlier income carries over, but shrunk.
    EXPECT_EQ(f.smoothedincome, 1100);
}

TEST_F(FactionTest, SmoothedIncomeOfHugeFiguresDoesNotWrap) {
    Faction& f = gFactions[2];
    f.smoothedincome = 2000000000;
    // Each figure fits in 32 bits but their sum does not, so the result has to stop at INT32_MAX.
    f.post(2000000000, LEDGER_TRADE);
    f.monthlyupdate();
    EXPECT_EQ(f.smoothedincome, INT32_MAX);
}

TEST_F(FactionTest, OperatingBalanceAddsBackBuildingResearchProduction) {
    Faction& f = gFactions[1];
    f.post(1000, LEDGER_COLONYTAX);
    f.post(-100, LEDGER_BUILDING);
    f.post(-200, LEDGER_RESEARCH);
    f.post(-300, LEDGER_PRODUCTION);
    f.post(-50, LEDGER_UPKEEP);
    // The five postings sum to 350; adding back 100 + 200 + 300 gives 950, so only the upkeep
    // still counts against the tax.
    EXPECT_EQ(f.operatingbalance(), 950);
}

TEST_F(FactionTest, AverageAndNewDay) {
    Faction& f = gFactions[0];
    f.strengthpool = 90;
    f.planetslastmonth = 1;
    EXPECT_EQ(f.average(), 90);
    f.planetslastmonth = 3;
    EXPECT_EQ(f.average(), 30);
    f.fueltoday = 12;
    f.newday();
    EXPECT_EQ(f.fuelyesterday, 12);
    EXPECT_EQ(f.fueltoday, 0);
}

TEST_F(FactionTest, ColourTagsAndCashTag) {
    // Each byte gives its high nibble, in order: FF, 80, C0, FF become F, 8, C, F.
    EXPECT_EQ(colourtag(0xFF80C0FFu), "<#F8CF>");
    Faction& f = gFactions[1];
    EXPECT_EQ(f.cashcolourtag(), "<#FFF>");
    f.smoothedincome = 1000;
    f.post(-500, LEDGER_MISC);
    // (1, 0.25, 0): red F, green 0x3F's high nibble 3.
    EXPECT_EQ(f.cashcolourtag(), "<#FF30>");
    // Debt now equals smoothed income, and the tag alternates between two reds. Either passes, as
    // the test does not set the phase.
    f.post(-500, LEDGER_MISC);
    std::string blink = f.cashcolourtag();
    EXPECT_TRUE(blink == "<#F00>" || blink == "<#800>") << blink;
    // The nines are marks: an index past the last faction must leave the array untouched.
    float c[3] = {9, 9, 9};
    Faction::colour(10, c);
    EXPECT_EQ(c[0], 9.0f);
    Faction::colour(2, c);
    EXPECT_FLOAT_EQ(c[0], 0.6f);
    EXPECT_FLOAT_EQ(c[2], 0.7f);
}

TEST_F(FactionTest, SaveAndLoadRoundTrip) {
    for (int i = 0; i < FACTION_COUNT; ++i) {
        Faction& f = gFactions[i];
        f.post(100 * i - 300, LEDGER_TRADE);
        f.smoothedincome = i * 7;
        f.creditrating = -1.5f * i;
        f.strengthpool = i * 11;
        f.planetslastmonth = i;
        f.raidsize = 40 + i;
        f.raidreserve = i * 3;
        f.fuelupkeep = i * 5;
        f.fueltoday = i * 2;
    }
    std::ostringstream out;
    Faction::saveall(out);
    // Fresh records make a field the load skips show up as a default.
    Faction::freeall();
    Faction::initalise();
    TextFile file(out.str());
    ASSERT_TRUE(Faction::loadall(file.in(), 106));
    for (int i = 0; i < FACTION_COUNT; ++i) {
        const Faction& f = gFactions[i];
        EXPECT_EQ(f.cash(), 100 * i - 300);
        EXPECT_EQ(f.ledger->get(LEDGER_TRADE), 100 * i - 300);
        EXPECT_EQ(f.smoothedincome, i * 7);
        EXPECT_FLOAT_EQ(f.creditrating, -1.5f * i);
        EXPECT_EQ(f.strengthpool, i * 11);
        EXPECT_EQ(f.planetslastmonth, i);
        // Not set before saving: the load fills it from the saved count of last month.
        EXPECT_EQ(f.planetsthismonth, i);
        EXPECT_EQ(f.raidsize, 40 + i);
        EXPECT_EQ(f.raidreserve, i * 3);
        EXPECT_EQ(f.fuelupkeep, i * 5);
        EXPECT_EQ(f.fueltoday, i * 2);
    }
}

TEST_F(FactionTest, OldVersionsReadWhatTheyHeld) {
    // Version 103: cash as misc (and a dropped value), credit rating, strength pool, planets,
    // raid size and reserve; no smoothed income and no fuel figures.
    gFactions[0].fuelupkeep = 77;
    gFactions[0].fueltoday = 66;
    gFactions[0].smoothedincome = 55;
    // In order: one record, cash 500, the dropped 7, rating -2.5, strength pool 40, 2 planets,
    // raid size 60, reserve 8.
    TextFile file("1 500 7 -2.5 40 2 60 8");
    ASSERT_TRUE(Faction::loadall(file.in(), 103));
    const Faction& f = gFactions[0];
    EXPECT_EQ(f.cash(), 500);
    EXPECT_EQ(f.fuelupkeep, 77);
    EXPECT_EQ(f.fueltoday, 66);
    EXPECT_EQ(f.smoothedincome, 55);
    EXPECT_FLOAT_EQ(f.creditrating, -2.5f);
    EXPECT_EQ(f.strengthpool, 40);
    EXPECT_EQ(f.planetsthismonth, 2);
    EXPECT_EQ(f.raidsize, 60);
    EXPECT_EQ(f.raidreserve, 8);

    // Version 100: cash posted to misc, one value dropped, the rest defaults.
    TextFile old("1 250 9");
    ASSERT_TRUE(Faction::loadall(old.in(), 100));
    // Loading posts on top of the record's balance: the 500 from the first load plus 250.
    EXPECT_EQ(gFactions[0].cash(), 750);
    EXPECT_EQ(gFactions[0].ledger->get(LEDGER_MISC), 750);
    // Raid size and strength pool return to defaults from 60 and 40, unlike the fields version 103
    // left alone.
    EXPECT_EQ(gFactions[0].raidsize, 50);
    EXPECT_EQ(gFactions[0].strengthpool, 0);
}

TEST_F(FactionTest, BadSectionIsRefusedWhole) {
    gFactions[0].strengthpool = 5;
    {
        TextFile file("11");  // more factions than the game has
        EXPECT_FALSE(Faction::loadall(file.in(), 106));
    }
    {
        // Two records, the second cut short: the first is not applied either.
        TextFile file("2 1 7 3 0 0 9 9 9");
        EXPECT_FALSE(Faction::loadall(file.in(), 102));
    }
    // The 5 survives both refusals, so records may be written only after the whole section has
    // been read.
    EXPECT_EQ(gFactions[0].strengthpool, 5);
    EXPECT_EQ(gFactions[0].cash(), 0);
}

}  // namespace
