#pragma once
// The money book of one faction or colony: 27 categories; every posting also moves the
// running total (category 0) and the Spending (2) or Income (12) subtotal.

#include <cstdint>
#include <ostream>
#include <string>

class TextReader;

enum LedgerCategory {
    LEDGER_CASH = 0,
    LEDGER_MISC = 1,
    LEDGER_SPENDING = 2,
    LEDGER_BUILDING = 3,
    LEDGER_RESEARCH = 4,
    LEDGER_SHIPS = 5,
    LEDGER_PRODUCTION = 6,
    LEDGER_TRANSPORT = 7,
    LEDGER_UPKEEP = 8,
    LEDGER_UEOTAXES = 9,
    LEDGER_TRADETAX = 10,
    LEDGER_UNREST = 11,
    LEDGER_INCOME = 12,
    LEDGER_COLONYTAX = 13,
    LEDGER_CITYTAX = 14,
    LEDGER_TRADE = 15,
    LEDGER_MARTIALLAW = 16,
    LEDGER_FACTIONINCOME = 17,  // 17 + faction index
    LEDGER_COUNT = 27
};

extern const char* const gLedgerNames[LEDGER_COUNT];

// Saturates a wide sum into the 32-bit range the book and the saves hold.
int32_t clampto32(int64_t v);

class Ledger {
  public:
    Ledger();

    int get(int category) const;
    void add(int amount, int category);
    void clear();
    void merge(const Ledger& other);
    void dividespending(int n);
    void divideincome(int n);

    void save(std::ostream& out) const;
    // Returns false when the reader ran dry or failed; the book is then unchanged.
    bool load(TextReader& in);
    void gettext(std::string& out) const;

    int32_t values[LEDGER_COUNT];
};
