/*
 * Posts amounts to a fresh Ledger and reads them back with get, which shows how one add spreads
 * over a category, its subtotal and the running total. The later tests build on that spread:
 * clear, merge and the two divide calls each treat totals and categories differently, and their
 * expected numbers show which entries each one touches. The text tests compare the breakdown,
 * colour marks included, letter by letter. The load tests put marker values after a record, or cut
 * it short, to see how much of the stream is consumed and whether the ledger changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "world/ledger.h"
#include "world_textfile.h"

namespace {

// One posting and what the ledger must hold after it: total is checked against LEDGER_CASH,
// spending and income against the two subtotals.
struct Posting {
    int amount, category;
    int total, spending, income;
};

TEST(Ledger, PostingMovesTotalAndTheRightSubtotal) {
    const Posting cases[] = {
        {-500, LEDGER_SHIPS, -500, -500, 0},
        {300, LEDGER_TRADE, 300, 0, 300},
        {100000, LEDGER_MISC, 100000, 0, 0},
        {70, LEDGER_FACTIONINCOME + 9, 70, 0, 70},  // last income category
        {-40, LEDGER_BUILDING, -40, -40, 0},        // first spending category
        {-40, LEDGER_UNREST, -40, -40, 0},          // last spending category
        {25, LEDGER_CASH, 50, 0, 0},                // a posting to the total counts twice
        {25, LEDGER_INCOME, 25, 0, 25},             // a subtotal moves only itself and the total
    };
    for (const Posting& c : cases) {
        // A new ledger for each row, so the expected values are those of a single posting.
        Ledger l;
        l.add(c.amount, c.category);
        SCOPED_TRACE(c.category);
        EXPECT_EQ(l.get(LEDGER_CASH), c.total);
        EXPECT_EQ(l.get(LEDGER_SPENDING), c.category == LEDGER_SPENDING ? c.amount : c.spending);
        EXPECT_EQ(l.get(LEDGER_INCOME), c.income);
        // A posting to the total is left out here, because its entry holds 50 after 25 was posted.
        if (c.category != LEDGER_CASH) {
            EXPECT_EQ(l.get(c.category), c.amount);
        }
        // The remaining entries are combined with OR rather than added, so a stray 5 and a stray
        // -5 cannot cancel each other out.
        int others = 0;
        for (int i = 0; i < LEDGER_COUNT; ++i)
            if (i != LEDGER_CASH && i != LEDGER_SPENDING && i != LEDGER_INCOME && i != c.category)
                others |= l.get(i);
        EXPECT_EQ(others, 0);
    }
}

TEST(Ledger, OutOfRangeCategoryIsIgnored) {
    Ledger l;
    l.add(100, -1);
    l.add(100, LEDGER_COUNT);
    EXPECT_EQ(l.get(LEDGER_CASH), 0);
    // Reading one past the last category gives 0 as well, so get checks its index as add does.
    EXPECT_EQ(l.get(LEDGER_COUNT), 0);
}

TEST(Ledger, SumsSaturateInsteadOfWrapping) {
    Ledger l;
    l.add(INT_MAX, LEDGER_TRADE);
    // The second posting would wrap to -2; both the category and the total stay at INT_MAX.
    l.add(INT_MAX, LEDGER_TRADE);
    EXPECT_EQ(l.get(LEDGER_CASH), INT_MAX);
    EXPECT_EQ(l.get(LEDGER_TRADE), INT_MAX);
    l.add(INT_MIN, LEDGER_SHIPS);
    // Wrapping would give 0 here, so the floor of INT_MIN shows up clearly.
    l.add(INT_MIN, LEDGER_SHIPS);
    EXPECT_EQ(l.get(LEDGER_SPENDING), INT_MIN);
}

TEST(Ledger, ClearKeepsOnlyTheTotal) {
    Ledger l;
    l.add(-500, LEDGER_SHIPS);
    l.add(900, LEDGER_TRADE);
    l.add(50, LEDGER_MISC);
    l.clear();
    // -500 + 900 + 50 = 450 survives. The loop starts at 1 because entry 0 is the total.
    EXPECT_EQ(l.get(LEDGER_CASH), 450);
    for (int i = 1; i < LEDGER_COUNT; ++i) EXPECT_EQ(l.get(i), 0) << i;
}

TEST(Ledger, MergeCarriesFlowsButNotTotalsOrMisc) {
    Ledger misc;
    misc.add(1000, LEDGER_MISC);
    Ledger l;
    l.merge(misc);
    for (int i = 0; i < LEDGER_COUNT; ++i) EXPECT_EQ(l.get(i), 0) << i;

    Ledger colony;
    colony.add(-200, LEDGER_UPKEEP);
    colony.add(300, LEDGER_COLONYTAX);
    // This raises the colony's own total by 14 to 114, yet the merged total is 100, that is -200 +
    // 300: merge builds it from the flows and does not copy it.
    colony.add(7, LEDGER_CASH);
    l.merge(colony);
    EXPECT_EQ(l.get(LEDGER_CASH), 100);
    EXPECT_EQ(l.get(LEDGER_SPENDING), -200);
    EXPECT_EQ(l.get(LEDGER_INCOME), 300);
    EXPECT_EQ(l.get(LEDGER_UPKEEP), -200);
    EXPECT_EQ(l.get(LEDGER_COLONYTAX), 300);
}

TEST(Ledger, DivideTruncatesTowardZeroAndLeavesTotals) {
    Ledger l;
    l.add(-7, LEDGER_SHIPS);
    l.add(7, LEDGER_TRADE);
    l.dividespending(2);
    // -7 / 2 gives -3, where rounding down would give -4. The spending subtotal keeps its -7.
    EXPECT_EQ(l.get(LEDGER_SHIPS), -3);
    EXPECT_EQ(l.get(LEDGER_SPENDING), -7);
    l.divideincome(2);
    EXPECT_EQ(l.get(LEDGER_TRADE), 3);
    EXPECT_EQ(l.get(LEDGER_INCOME), 3);  // the income subtotal is divided too
    EXPECT_EQ(l.get(LEDGER_CASH), 0);
    l.dividespending(0);  // no divide by zero
    EXPECT_EQ(l.get(LEDGER_SHIPS), -3);
}

TEST(Ledger, BreakdownTextOfEmptyLedger) {
    Ledger l;
    std::string t;
    l.gettext(t);
    EXPECT_EQ(t, "<#f0A0>Income\t0$\n<#80A0><#fA00>Spending\t0$\n<#8A00><#FFFF><#FFFF><#>");
}

TEST(Ledger, BreakdownTextListsNonZeroCategoriesWithSpendingPositive) {
    Ledger l;
    l.add(1234, LEDGER_COLONYTAX);
    l.add(5, LEDGER_FACTIONINCOME + 8);
    l.add(-1500000, LEDGER_SHIPS);
    l.add(-20, LEDGER_UNREST);
    std::string t;
    l.gettext(t);
    // Income is 1,234 + 5 and spending 1,500,000 + 20 with the sign turned. Each subtotal comes
    // before its own categories, and categories holding 0 get no line.
    EXPECT_EQ(t,
              "<#f0A0>Income\t1,239$\n<#80A0>"
              "   Colony Tax\t1,234$\n"
              "   Cephrunians\t5$\n"
              "<#fA00>Spending\t1,500,020$\n<#8A00>"
              "   Ships\t1,500,000$\n"
              "   Unrest\t20$\n"
              "<#FFFF><#FFFF><#>");
}

TEST(Ledger, SaveAndLoadRoundTrip) {
    Ledger l;
    // Odd categories get negative amounts and even ones positive, such as -111 for 3 and 164 for
    // 4, so both signs pass through the text.
    for (int i = 3; i < LEDGER_COUNT; ++i) l.add(i * (i % 2 ? -37 : 41), i);
    std::ostringstream out;
    l.save(out);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // record opens with its count.
    EXPECT_EQ(out.str().rfind("27 ", 0), 0u);
    TextFile f(out.str());
    Ledger back;
    ASSERT_TRUE(back.load(f.in()));
    for (int i = 0; i < LEDGER_COUNT; ++i) EXPECT_EQ(back.get(i), l.get(i)) << i;
}

TEST(Ledger, LoadCountVariants) {
    {
        // 30 values: three extra values are read and dropped.
        std::string text = "30 ";
        for (int i = 0; i < 30; ++i) text += std::to_string(i + 1) + " ";
        // Entry 26 takes the value 27; 28, 29 and 30 are dropped, and this marker must be the next
        // number in the stream.
        text += "99";
        TextFile f(text);
        Ledger l;
        ASSERT_TRUE(f.in().fail() == false);
        ASSERT_TRUE(l.load(f.in()));
        EXPECT_EQ(l.get(0), 1);
        EXPECT_EQ(l.get(26), 27);
        int next = 0;
        f.in() >> next;
        EXPECT_EQ(next, 99);
    }
    {
        TextFile f("0 5");
        Ledger l;
        l.add(9, LEDGER_TRADE);
        // A count of 0 is accepted, reads no values and leaves the ledger alone, so the 5 is still
        // waiting in the stream.
        ASSERT_TRUE(l.load(f.in()));
        EXPECT_EQ(l.get(LEDGER_TRADE), 9);
        int next = 0;
        f.in() >> next;
        EXPECT_EQ(next, 5);
    }
    {
        // A record cut short is refused and leaves the book as it was.
        TextFile f("27 1 2 3");
        Ledger l;
        l.add(9, LEDGER_TRADE);
        EXPECT_FALSE(l.load(f.in()));
        EXPECT_EQ(l.get(LEDGER_TRADE), 9);
        // The total is the first entry, and the record offers 1 for it. Finding 9 shows that
        // values are applied only once all of them have been read.
        EXPECT_EQ(l.get(LEDGER_CASH), 9);
    }
}

}  // namespace
