/*
 * Keeps the building types' names, costs, unlock flags and model pointers in parallel arrays
 * indexed by type, and answers which structure may be built over which. initbuildingtables
 * allocates the arrays and fills names and costs from a fixed list; freebuildingtables drops them
 * again. The flag functions accept missing arrays: queries and loading answer false, a reset does
 * nothing and a save writes zeros. Unlocks live only in the flag words, which is why those alone
 * are saved and loaded.
 */
#include "world/building.h"

#include <ostream>

#include "foundation/textreader.h"

std::string* gBuildingNames = nullptr;
int* gBuildingCosts = nullptr;
uint32_t* gBuildingFlags = nullptr;
Model** gBuildingModels = nullptr;

// Indexed directly by BuildFail code, so the order of the texts must follow the enum.
const char* const BuildFailureText[kBuildFailCodes + 1] = {
    "",
    "Colony ship hasn't arrived yet",
    "Colony not large enough",
    "City already independant",
    "Requires habitable atmosphere",
    "<#FFF>FATAL ERROR 5",
    "Enemy fleet prevents construction",
    "Location not claimed",
    "Location not owned",
    "Cannot replace colony hub",
    "No free orbiting bodies",
    "Poor ground",
    "Cannot replace structure (press delete to destroy)",
    "Requires minerals",
    "Requires oils",
    "Build further from existing colony",
    "Build over existing landing area",
    "Colony already has a trade connection",
    "Planet already has a starport",
};

namespace {
struct TypeRow {
    int type;
    const char* name;
    int cost;
};
// Types 30 to 34 have no row and keep the name "VOID" and cost 0 that initbuildingtables gives
// them.
const TypeRow kTypes[] = {
    {0, "Colony HQ", 20000},
    {1, "Atmospheric Generator", 50000},
    {2, "Atmospheric Converter", 1000000},
    {3, "Colonial Quarters", 3000},
    {4, "Colonial Quarters Tier 2", 10000},
    {5, "Colonial Quarters Tier 3", 30000},
    {6, "Hydroponics", 1500},
    {7, "Aeroponics", 5000},
    {8, "Farm", 5000},
    {9, "Solar Array", 500},
    {10, "Nuclear Reactor", 25000},
    {11, "Log-G Research Facility", 6000},
    {12, "Goods Factory", 5000},
    {13, "Corprate Hub Tier 2", -1},
    {14, "Corprate Hub Tier 3", -1},
    {15, "Fuelsynth Station", 5000},
    {16, "Drilling Rig", 5000},
    {17, "Refinary", 10000},
    {18, "Landing area", 1000},
    {19, "Starport", 10000},
    {20, "Shipyard", 6000},
    {21, "Mine", 1000},
    {22, "Orbital Receiver", 10000},
    {23, "Industrial Centre", 3500},
    {24, "Radar Facility", 2500},
    {25, "Defence Turret", 2500},
    {26, "Shield Generator", 50000},
    {27, "Power Station", 2500},
    {28, "Hyperspace Gate Stabiliser", 100000},
    {29, "Government Building", 100000},
    {35, "Infected Hydroponics", 0},
};

// Upgrades: the new type and the structures it may be built over.
struct Replacement {
    int type;
    // Unused places hold -1, which canreplace skips.
    int over[3];
};
// Each row lists every earlier stage it accepts, because canreplace does not follow chains: Farm
// names Hydroponics itself as well as Aeroponics. Mine and Fuelsynth Station may replace each
// other.
const Replacement kReplacements[] = {
    {BUILD_QUARTERS2, {BUILD_QUARTERS, -1, -1}},
    {BUILD_QUARTERS3, {BUILD_QUARTERS2, BUILD_QUARTERS, -1}},
    {BUILD_GOVERNMENT, {BUILD_QUARTERS3, BUILD_QUARTERS2, BUILD_QUARTERS}},
    {BUILD_STARPORT, {BUILD_LANDINGAREA, -1, -1}},
    {BUILD_AEROPONICS, {BUILD_HYDROPONICS, BUILD_INFECTEDHYDRO, -1}},
    {BUILD_FARM, {BUILD_AEROPONICS, BUILD_HYDROPONICS, BUILD_INFECTEDHYDRO}},
    {BUILD_POWERSTATION, {BUILD_SOLAR, -1, -1}},
    {BUILD_NUCLEAR, {BUILD_POWERSTATION, BUILD_SOLAR, -1}},
    {BUILD_GATESTABILISER, {BUILD_NUCLEAR, BUILD_POWERSTATION, BUILD_SOLAR}},
    {BUILD_MINE, {BUILD_FUELSYNTH, -1, -1}},
    {BUILD_FUELSYNTH, {BUILD_MINE, -1, -1}},
};
}  // namespace

void initbuildingtables() {
    // Frees the arrays of an earlier call first, so calling again leaks nothing but also clears
    // all unlocks and model pointers.
    freebuildingtables();
    gBuildingNames = new std::string[kBuildingTypes];
    gBuildingCosts = new int[kBuildingTypes]();
    gBuildingFlags = new uint32_t[kBuildingTypes]();
    gBuildingModels = new Model*[kBuildingTypes]();
    for (int i = 0; i < kBuildingTypes; ++i) gBuildingNames[i] = "VOID";
    for (const TypeRow& r : kTypes) {
        gBuildingNames[r.type] = r.name;
        gBuildingCosts[r.type] = r.cost;
    }
}

void freebuildingtables() {
    delete[] gBuildingNames;
    delete[] gBuildingCosts;
    delete[] gBuildingFlags;
    delete[] gBuildingModels;
    // The null pointers make a second call harmless and tell the flag functions that there are no
    // tables.
    gBuildingNames = nullptr;
    gBuildingCosts = nullptr;
    gBuildingFlags = nullptr;
    gBuildingModels = nullptr;
}

bool unlockbuilding(int type) {
    if (!gBuildingFlags || type < 0 || type >= kBuildingTypes) return false;
    // True is returned only for the call that sets the bit, so a caller can tell a new unlock from
    // a repeated one.
    if (gBuildingFlags[type] & kBuildingUnlocked) return false;
    gBuildingFlags[type] |= kBuildingUnlocked;
    return true;
}

bool isbuildingunlocked(int type) {
    return gBuildingFlags && type >= 0 && type < kBuildingTypes &&
           (gBuildingFlags[type] & kBuildingUnlocked) != 0;
}

void resetbuildingflags() {
    if (!gBuildingFlags) return;
    for (int i = 0; i < kBuildingTypes; ++i) gBuildingFlags[i] = 0;
}

bool canreplace(int type, int current) {
    if (current < 0) return false;  // empty ground (the common case) replaces nothing
    // Direction matters: type 8 over 6 finds the Farm row and is true, while 6 over 8 finds no row
    // and is false.
    for (const Replacement& r : kReplacements)
        if (r.type == type)
            for (int over : r.over)
                if (over >= 0 && over == current) return true;
    return false;
}

void savebuildingflags(std::ostream& out) {
    out << kBuildingTypes << ' ';
    for (int i = 0; i < kBuildingTypes; ++i) out << (gBuildingFlags ? gBuildingFlags[i] : 0) << ' ';
}

bool loadbuildingflags(TextReader& in) {
    int n = -1;
    in >> n;
    if (in.fail() || n < 0 || n > kBuildingTypes || !gBuildingFlags) return false;
    // The words are read aside first, so that a cut-short list leaves the live flags as they were.
    uint32_t words[kBuildingTypes];
    for (int i = 0; i < n; ++i) {
        long w = 0;
        in >> w;
        words[i] = uint32_t(w);
    }
    if (in.fail()) return false;
    // A shorter list sets only its own types: with a count of 30, types 30 to 35 keep their
    // present flags.
    for (int i = 0; i < n; ++i) gBuildingFlags[i] = words[i];
    return true;
}
