/*
 * Turns figures of the campaign into short marked-up strings and picks the icon numbers that go
 * with them. The functions keep nothing between calls; they read the objects they are given and
 * leave the drawing to the caller, except for the last one, which changes the current drawing
 * colour. In the markup a hover tag opens a stretch that <?> closes, and <#> ends a colour, so a
 * text that opens either must close it before the next stretch begins.
 */
#include "ui/hudtext.h"

#include <cmath>

#include "foundation/util.h"
#include "render/gr.h"
#include "ui/guimanager.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

std::string num(int64_t v) { return std::to_string(v); }

std::string twodigits(int v) {
    std::string s = v < 10 ? "0" : "";
    s += num(v);
    return s;
}

constexpr int32_t MARTIAL_LAW_CASH = -50000;
constexpr float MARTIAL_LAW_RATING = -50.0f;

}  // namespace

std::string datetext(int year, int month, int day) {
    return "DATE " + num(year) + ":" + twodigits(month) + ":" + twodigits(day);
}

std::string credittext(const Faction& f, double seconds) {
    const int32_t cash = f.cash();
    const int32_t balance = f.operatingbalance();
    std::string t = hovertag(74) + "CREDIT " + f.cashcolourtag();
    // Both limits must be crossed: cash below -50000 and a rating of -50 or less. The warning then
    // replaces the amount in the first second of every two, so at 7.3 seconds the remainder is 1.3
    // and the amount shows.
    if (cash < MARTIAL_LAW_CASH && f.creditrating <= MARTIAL_LAW_RATING && std::fmod(seconds, 2.0) < 1.0)
        return t + "MARTIAL LAW<#><?>";
    t += formatthousands(cash) + "$<#><?>";
    // The sign is part of the text, so the magnitude is passed on. A balance of zero adds nothing.
    if (balance > 0)
        t += hovertag(75) + " <#0F0>(+" + formatthousands(balance) + "$/m)<#><?>";
    else if (balance < 0)
        t += hovertag(75) + " <#F00>(-" + formatthousands(-balance) + "$/m)<#><?>";
    return t;
}

std::string fueltext(int32_t made, int32_t upkeep) {
    // Upkeep alone does not bring up the line, even when it is above zero.
    if (made < 1) return "";
    // Red for a shortfall, yellow for an exact match, green for a surplus. Upkeep is printed
    // first, then what is made.
    const char* colour = made < upkeep ? "<#F00>" : made == upkeep ? "<#FF0>" : "<#8F0>";
    return "FUEL " + std::string(colour) + hovertag(88) + num(upkeep) + "<?> / " + hovertag(87) + num(made) +
           "<?>";
}

std::string researchprogresstext(int32_t progress, int32_t cost) {
    return formatthousands(progress) + "/" + formatthousands(cost);
}

// The result has four lines in a fixed order: activity, fuel, fighter space and rank. The line
// breaks are added even when a line has no text, so the later ones keep their place.
std::string fleetstatustext(const Fleet& f, bool fighterbaysresearched) {
    const Planet* at = f.location;
    const std::string here = at ? at->name : std::string();
    const bool fighting = at && at->combat;
    const bool noships = f.ships.isempty();
    std::string t;
    if (!f.travelling) {
        if (f.fuelneed == 0)
            t = here + "'s defence fleet not assigned.";
        else if (noships)
            t = "Under construction at " + here + ".";
        else
            t = (fighting ? "In battle around " : "Patrolling around ") + here + ".";
    } else if (f.fuelneed == 0) {
        t = "Ready for construction at " + here + ".";
    } else if (noships) {
        t = "Under construction at " + here + ".";
    } else if (!f.destination) {
        if (fighting)
            t = "In battle around " + here;
        else if (at && at->index >= 1)
            t = "In orbit around " + here;
        else
            t = "Arrived at " + here;
        t += ".";
    } else {
        const Planet* d = f.destination;
        // A fleet without a location counts as hyperspacing, because there is no system to
        // compare.
        t = (at && d->system == at->system ? "Traveling to " : "Hyperspacing to ") + d->name + " ETA ";
        // Whole division rounds down: 59 stays in days, 89 gives 2 months, 359 gives 11 months and
        // 360 gives 1 years.
        const int32_t days = f.daysleft;
        if (days < 60)
            t += num(days) + " days.";
        else if (days / 30 < 12)
            t += num(days / 30) + " months.";
        else
            t += num(days / 360) + " years.";
    }
    t += "\n";
    if (f.fuelneed > 0) t += "Fuel Allocated: " + num(f.fuelneed);
    t += "\n";
    const int a = f.hangarspace(), c = f.fightercount();
    if (!f.travelling)
        t += "Landing Areas: " + num(a);
    else if (a > 0)
        t += "Fighter Bays: " + num(a);
    else if (fighterbaysresearched)
        t += "No fighter bays in fleet.";
    if (c < a) t += ", " + num(a - c) + " available";
    t += "\n";
    const float e = f.experience;
    // Tested from the top down, so the first match is the highest rank earned. Experience of zero
    // leaves the pointer null and the line empty.
    const char* rank = e >= 200   ? "Elite ("
                       : e >= 100 ? "Deadly ("
                       : e >= 50  ? "Dangerous ("
                       : e >= 25  ? "Veterans ("
                       : e >= 10  ? "Hardened ("
                       : e >= 5   ? "Experienced ("
                       : e > 0    ? "Green ("
                                  : nullptr;
    if (rank) t += rank + num(int64_t(e)) + ")";
    return t;
}

int32_t happinessicon(int32_t h) {
    if (h <= 20) return 11;
    if (h <= 40) return 10;
    // The test for 80 must come before the one for 60, which would also accept it. What is left is
    // 41 to 59.
    if (h >= 80) return 7;
    if (h >= 60) return 8;
    return 9;
}

int32_t populationtrendicon(const Colony& c) {
    return c.populationchange < 0 ? 6 : c.populationchange == 0 ? 4 : 5;
}

std::string populationtext(int32_t n) {
    if (n < 1000) return num(n) + " thousand";
    // The count is in thousands and the decimal is cut, not rounded: 2380 gives "2.3 million".
    if (n < 10000) return num(n / 1000) + "." + num((n / 100) % 10) + " million";
    if (n < 1000000) return num(n / 1000) + " million";
    return num(n / 1000000) + "." + num((n / 100000) % 10) + " billion";
}

std::string powericontext(const Colony& c) {
    return std::string(c.powermade >= c.powerneeded ? "<#FF0>" : "<#840>") + icontag(13) + "<#>";
}

std::string happinesstext(int32_t v, const std::string& separator) {
    // Red stays full while green grows with the value, so 0 is red and 100 is yellow. The colour
    // is left open for the text that follows.
    const float rgb[3] = {1.0f, float(v) * 0.01f, 0.0f};
    return icontag(happinessicon(v)) + colourtag(colour3toargb(rgb)) + separator + num(v) + "%";
}

double foodscalepopulation(const Colony& c) {
    const int64_t low = c.populationlow(), high = c.populationhigh();
    const int64_t step = int64_t(c.nexttierthreshold()) - c.tierthreshold();
    // A band of no width (a tier outside the table) puts the colony on its threshold.
    if (high == low) return double(c.tierthreshold());
    // With thresholds 10 and 20 and a band of 100 to 200, a population of 150 gives 10 + 10 * 50 /
    // 100 = 15.
    return double(c.tierthreshold()) + double(step * (int64_t(c.populationcount) - low)) / double(high - low);
}

uint32_t setfactioncolour(int32_t faction) {
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    // An index outside the table, such as -1 for no faction, keeps white.
    if (faction >= 0 && faction < FACTION_COUNT) Faction::colour(faction, rgb);
    return grcolourargb(colour3toargb(rgb));
}
