/*
 * Keeps the factions in one heap array, gFactions, whose index is the faction id. Money moves
 * through each faction's ledger: post adds to it, and cash and the balance read from it. newday
 * rolls the fuel counters, and monthlyupdate folds the month's income into a running figure and
 * adjusts the player's rating before clearing the ledger. saveall and loadall share one field
 * order, with older saves handled by version tests. initalise must run before saveall.
 */
#include "world/faction.h"

#include <cmath>

#include "foundation/textreader.h"
#include "foundation/util.h"
#include "world/clock.h"
#include "world/missionrules.h"

Faction* gFactions = nullptr;

const char* const gFactionNames[FACTION_COUNT] = {"UEO",         "Colonial", "European",    "Asian",
                                                  "American",    "African",  "Independant", "Pirate",
                                                  "Cephrunians", "Seekers"};

static const float kFactionColours[FACTION_COUNT][3] = {
    {1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 1.0f}, {0.6f, 0.0f, 0.7f}, {1.0f, 0.0f, 0.0f},  {1.0f, 0.9f, 0.0f},
    {0.8f, 0.4f, 0.1f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f}, {1.0f, 0.7f, 0.07f}, {0.0f, 1.0f, 0.0f}};

// The ledger is owned through a raw pointer and freed in the destructor, which is why copying is
// disabled.
Faction::Faction() : ledger(new Ledger) {}

Faction::~Faction() { delete ledger; }

void Faction::initalise() {
    gFactions = new Faction[FACTION_COUNT];
    for (int i = 0; i < FACTION_COUNT; ++i) gFactions[i].setid(i);
}

void Faction::freeall() {
    delete[] gFactions;
    gFactions = nullptr;
}

void Faction::setid(int newid) { id = newid; }

int Faction::cash() const { return ledger->get(LEDGER_CASH); }

void Faction::post(int amount, int category) { ledger->add(amount, category); }

int Faction::operatingbalance() const {
    // The first cast makes the whole sum 64-bit, so it cannot overflow before clampto32 narrows
    // it.
    int64_t v = int64_t(ledger->get(LEDGER_INCOME)) + ledger->get(LEDGER_SPENDING) -
                ledger->get(LEDGER_BUILDING) - ledger->get(LEDGER_RESEARCH) - ledger->get(LEDGER_PRODUCTION);
    return clampto32(v);
}

int Faction::average() const {
    // With no planet or one the pool is returned whole, which also avoids dividing by zero. A pool
    // of 45 over 4 planets gives 11.
    if (planetslastmonth >= 2) return strengthpool / planetslastmonth;
    return strengthpool;
}

void Faction::newday() {
    fuelyesterday = fueltoday;
    fueltoday = 0;
}

void Faction::monthlyupdate() {
    // Keeps five sixths of the old figure and adds the new income, so a steady income settles near
    // six times itself. An income of 100 starting from 0 gives 100, 183, 252.
    smoothedincome = clampto32(int64_t(ledger->get(LEDGER_INCOME)) + (int64_t(5) * smoothedincome) / 6);
    if (id == missionplayerfaction()) {
        float r = creditrating;
        // A rating at or below zero moves with the player's cash; one above zero just drops by 1 a
        // month.
        if (r <= 0.0f) {
            int c = cash();
            if (c >= 1) {
                r = r + 1.0f;
            } else if (smoothedincome >= 1) {
                // Debt costs rating in proportion to the smoothed income just updated, at most 2 a
                // month: cash -500 against 1000 takes 0.5.
                float q = float(c) / float(smoothedincome);
                if (q > -2.0f)
                    r = r + q;
                else
                    r = r - 2.0f;
            } else {
                // Without smoothed income there is nothing to divide by, so the full 2 is taken.
                r = r - 2.0f;
            }
            if (r > 0.0f) r = 0.0f;
            if (r < -100.0f) r = -100.0f;
        } else {
            r = r - 1.0f;
        }
        creditrating = r;
    }
    // Must come after the income and cash reads above.
    ledger->clear();
    planetslastmonth = planetsthismonth;
    planetsthismonth = 0;
    fuelupkeep = 0;
}

void Faction::colour(int index, float out[3]) {
    // A bad index leaves out untouched, so the caller should fill it beforehand.
    if (index < 0 || index >= FACTION_COUNT) return;
    for (int i = 0; i < 3; ++i) out[i] = kFactionColours[index][i];
}

std::string colourtag(uint32_t argb) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "<#";
    // Example: 0xFFCC8000 becomes "<#FC80>".
    s += digits[(argb >> 28) & 15];
    s += digits[(argb >> 20) & 15];
    s += digits[(argb >> 12) & 15];
    s += digits[(argb >> 4) & 15];
    s += '>';
    return s;
}

std::string Faction::cashcolourtag() const {
    int c = cash();
    if (c >= 0) return "<#FFF>";
    // As c is negative here, passing this test means smoothedincome is above zero, so the division
    // below is valid. Green falls from about 0.5 towards 0 as debt nears that income: -250 against
    // 1000 gives 0.375.
    if (int64_t(c) > -int64_t(smoothedincome)) {
        float g = float(c) * 0.5f / float(smoothedincome) + 0.5f;
        const float rgb[3] = {1.0f, g, 0.0f};
        return colourtag(colour3toargb(rgb));
    }
    // Deeper debt blinks, switching between bright and dark red every 0.25 of realclock().
    return std::fmod(realclock(), 0.5) < 0.25 ? "<#F00>" : "<#800>";
}

void Faction::saveall(std::ostream& out) {
    out << FACTION_COUNT << ' ';
    for (int i = 0; i < FACTION_COUNT; ++i) {
        const Faction& f = gFactions[i];
        f.ledger->save(out);
        out << f.smoothedincome << ' ' << f.creditrating << ' ' << f.strengthpool << ' ' << f.planetslastmonth
            << ' ' << f.raidsize << ' ' << f.raidreserve << ' ' << f.fuelupkeep << ' ' << f.fueltoday << ' ';
    }
}

namespace {
// Holds one faction's figures until the whole section has been read. The flags mark values that an
// older save may lack and whose live figure is then kept; unflagged fields fall back to these
// defaults.
struct FactionRecord {
    Ledger ledger;
    bool ledgerread = false;
    int misc = 0;
    bool hasmisc = false;
    int smoothedincome = 0;
    bool hassmoothed = false;
    float creditrating = 0.0f;
    int strengthpool = 0, planetslastmonth = 0;
    int raidsize = 50, raidreserve = 0;
    int fuelupkeep = 0, fueltoday = 0;
    bool hasfuel = false;
};
}  // namespace

bool Faction::loadall(TextReader& in, int fv) {
    int n = 0;
    in >> n;
    if (in.fail()) return false;
    if (n < 1) return true;
    // This game has exactly ten factions; a larger table would write past the records.
    if (n > FACTION_COUNT || !gFactions) return false;
    FactionRecord rec[FACTION_COUNT];
    for (int i = 0; i < n; ++i) {
        FactionRecord& r = rec[i];
        // Before version 104 there was an amount, later added to the ledger as LEDGER_MISC, and a
        // second number that is read just to step over it.
        if (fv < 104) {
            int drop = 0;
            in >> r.misc >> drop;
            r.hasmisc = true;
        } else {
            r.ledger = *gFactions[i].ledger;
            if (!r.ledger.load(in)) return false;
            r.ledgerread = true;
        }
        // Tests follow the field order in the stream, not the version order, because this field is
        // written ahead of older ones.
        if (fv >= 105) {
            in >> r.smoothedincome;
            r.hassmoothed = true;
        }
        if (fv >= 101) in >> r.creditrating;
        if (fv >= 102) in >> r.strengthpool >> r.planetslastmonth;
        if (fv >= 103) in >> r.raidsize >> r.raidreserve;
        if (fv >= 106) {
            in >> r.fuelupkeep >> r.fueltoday;
            r.hasfuel = true;
        }
        if (in.fail()) return false;
        // A NaN would pass through the clamps in monthlyupdate and stay in the rating.
        if (!std::isfinite(r.creditrating)) return false;
    }
    // Reached once all n records are good; factions from n upward keep their present state.
    for (int i = 0; i < n; ++i) {
        Faction& f = gFactions[i];
        const FactionRecord& r = rec[i];
        if (r.hasmisc) f.ledger->add(r.misc, LEDGER_MISC);
        if (r.ledgerread) *f.ledger = r.ledger;
        if (r.hassmoothed) f.smoothedincome = r.smoothedincome;
        f.creditrating = r.creditrating;
        f.strengthpool = r.strengthpool;
        f.planetslastmonth = r.planetslastmonth;
        // The running count is not saved, so last month's stands in for it.
        f.planetsthismonth = f.planetslastmonth;
        f.raidsize = r.raidsize;
        f.raidreserve = r.raidreserve;
        if (r.hasfuel) {
            f.fuelupkeep = r.fuelupkeep;
            f.fueltoday = r.fueltoday;
        }
    }
    return true;
}
