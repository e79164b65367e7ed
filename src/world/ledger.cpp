/*
 * Keeps a table of money amounts in which a posting also moves a cash total and, by its category's
 * position, a spending or income subtotal. add keeps these in step, and merge goes through it;
 * clear and the two divide methods write the table directly. Sums are made in 64 bits and
 * saturated by clampto32. load fills a copy first, so a failed read changes nothing.
 */
#include "world/ledger.h"

#include <limits>
#include <vector>

#include "foundation/textreader.h"
#include "foundation/util.h"

// Indexed by LedgerCategory, so the order must follow the enum.
const char* const gLedgerNames[LEDGER_COUNT] = {"#FL_CASH",
                                                "#R_MISC",
                                                "Spending",
                                                "Building",
                                                "Research",
                                                "Ships",
                                                "Production",
                                                "Transport",
                                                "Upkeep",
                                                "UEO Taxes",
                                                "Cephrunian Trade Tax",
                                                "Unrest",
                                                "Income",
                                                "Colony Tax",
                                                "City Tax",
                                                "Trade",
                                                "Martial Law Funding",
                                                "UEO",
                                                "Colonial",
                                                "European",
                                                "Asian",
                                                "American",
                                                "African",
                                                "Independant",
                                                "Pirates",
                                                "Cephrunians",
                                                "Seekers"};

int32_t clampto32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// Far above what any writer makes, low enough that a corrupt count cannot stall a load.
static constexpr int kMaxLedgerCount = 1 << 16;

// Widening before the addition matters: 2147483647 + 1 stays at the maximum instead of
// overflowing.
static void addto(int32_t& slot, int amount) { slot = clampto32(int64_t(slot) + amount); }

Ledger::Ledger() {
    for (int32_t& v : values) v = 0;
}

int Ledger::get(int category) const {
    if (category < 0 || category >= LEDGER_COUNT) return 0;
    return values[category];
}

void Ledger::add(int amount, int category) {
    if (category < 0 || category >= LEDGER_COUNT) return;
    addto(values[LEDGER_CASH], amount);
    // add(-500, LEDGER_SHIPS) takes 500 off cash, Spending and Ships; LEDGER_MISC, below both
    // ranges, moves only cash and itself.
    if (category >= LEDGER_COLONYTAX)
        addto(values[LEDGER_INCOME], amount);
    else if (category >= LEDGER_BUILDING && category <= LEDGER_UNREST)
        addto(values[LEDGER_SPENDING], amount);
    addto(values[category], amount);
}

void Ledger::clear() {
    // Starts at 1 to leave the cash total standing.
    for (int i = 1; i < LEDGER_COUNT; ++i) values[i] = 0;
}

void Ledger::merge(const Ledger& other) {
    // Posts only the detail categories, as add rebuilds cash and subtotals from them; posting the
    // other book's subtotals too would count money twice.
    for (int i = LEDGER_BUILDING; i <= LEDGER_UNREST; ++i) add(other.values[i], i);
    for (int i = LEDGER_COLONYTAX; i < LEDGER_COUNT; ++i) add(other.values[i], i);
}

void Ledger::dividespending(int n) {
    if (n == 0) return;  // a divide by zero would end the program
    // Integer division cuts toward zero, so -7 by 2 gives -3. The 64-bit step covers the lowest
    // value divided by -1.
    for (int i = LEDGER_BUILDING; i <= LEDGER_UNREST; ++i) values[i] = clampto32(int64_t(values[i]) / n);
}

void Ledger::divideincome(int n) {
    if (n == 0) return;
    // The range begins at the Income subtotal, which is divided on its own and, through rounding,
    // can differ from the sum of its parts.
    for (int i = LEDGER_INCOME; i < LEDGER_COUNT; ++i) values[i] = clampto32(int64_t(values[i]) / n);
}

void Ledger::save(std::ostream& out) const {
    out << LEDGER_COUNT << ' ';
    for (int32_t v : values) out << v << ' ';
}

bool Ledger::load(TextReader& in) {
    int n = 0;
    in >> n;
    if (in.fail()) return false;
    if (n < 1) return true;
    if (n > kMaxLedgerCount) return false;  // no writer makes such a count; refuse the record
    int32_t read[LEDGER_COUNT];
    // Preset from the current book, so a record with fewer categories leaves the missing ones
    // unchanged.
    for (int i = 0; i < LEDGER_COUNT; ++i) read[i] = values[i];
    for (int i = 0; i < n; ++i) {
        int v = 0;
        in >> v;
        if (in.fail()) return false;  // a short record is refused, never half-applied
        // Surplus values are read and dropped, which keeps the reader in step with the data that
        // follows.
        if (i < LEDGER_COUNT) read[i] = v;
    }
    for (int i = 0; i < LEDGER_COUNT; ++i) values[i] = read[i];
    return true;
}

void Ledger::gettext(std::string& out) const {
    out = "<#f0A0>";
    out += gLedgerNames[LEDGER_INCOME];
    out += '\t';
    out += formatthousands(values[LEDGER_INCOME]);
    out += "$\n<#80A0>";
    for (int i = LEDGER_COLONYTAX; i < LEDGER_COUNT; ++i) {
        if (values[i] == 0) continue;
        out += "   ";
        out += gLedgerNames[i];
        out += '\t';
        out += formatthousands(values[i]);
        out += "$\n";
    }
    out += "<#fA00>";
    out += gLedgerNames[LEDGER_SPENDING];
    out += '\t';
    // Costs are held as negative amounts and shown as positive; negating in 64 bits keeps the
    // lowest value from overflowing.
    out += formatthousands(clampto32(-int64_t(values[LEDGER_SPENDING])));
    out += "$\n<#8A00>";
    for (int i = LEDGER_BUILDING; i <= LEDGER_UNREST; ++i) {
        if (values[i] == 0) continue;
        out += "   ";
        out += gLedgerNames[i];
        out += '\t';
        out += formatthousands(clampto32(-int64_t(values[i])));
        out += "$\n";
    }
    out += "<#FFFF><#FFFF><#>";
}
