// The 36 building types: names, costs, unlock flags, and the build-failure texts.
// Planet::canbuild and Colony::canbuild answer 0 or one of the BuildFail codes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class Model;
class TextReader;

constexpr int kBuildingTypes = 36;

enum BuildingType : int {
    BUILD_COLONYHQ = 0,
    BUILD_ATMOSGENERATOR = 1,
    BUILD_ATMOSCONVERTER = 2,
    BUILD_QUARTERS = 3,
    BUILD_QUARTERS2 = 4,
    BUILD_QUARTERS3 = 5,
    BUILD_HYDROPONICS = 6,
    BUILD_AEROPONICS = 7,
    BUILD_FARM = 8,
    BUILD_SOLAR = 9,
    BUILD_NUCLEAR = 10,
    BUILD_RESEARCH = 11,
    BUILD_GOODSFACTORY = 12,
    BUILD_CORPHUB2 = 13,
    BUILD_CORPHUB3 = 14,
    BUILD_FUELSYNTH = 15,
    BUILD_DRILLINGRIG = 16,
    BUILD_REFINERY = 17,
    BUILD_LANDINGAREA = 18,
    BUILD_STARPORT = 19,
    BUILD_SHIPYARD = 20,
    BUILD_MINE = 21,
    BUILD_ORBITALRECEIVER = 22,
    BUILD_INDUSTRIAL = 23,
    BUILD_RADAR = 24,
    BUILD_TURRET = 25,
    BUILD_SHIELDGEN = 26,
    BUILD_POWERSTATION = 27,
    BUILD_GATESTABILISER = 28,
    BUILD_GOVERNMENT = 29,
    STRUCT_VOLCANO = 31,
    STRUCT_ROCK = 32,
    BUILD_INFECTEDHYDRO = 35,
};

enum BuildFail : int {
    BUILDOK = 0,
    BUILDFAIL_SHIPNOTARRIVED = 1,
    BUILDFAIL_TOOSMALL = 2,
    BUILDFAIL_INDEPENDENT = 3,
    BUILDFAIL_ATMOSPHERE = 4,
    BUILDFAIL_FATAL = 5,
    BUILDFAIL_ENEMYFLEET = 6,
    BUILDFAIL_NOTCLAIMED = 7,
    BUILDFAIL_NOTOWNED = 8,
    BUILDFAIL_HUB = 9,
    BUILDFAIL_NOORBITALS = 10,
    BUILDFAIL_POORGROUND = 11,
    BUILDFAIL_REPLACE = 12,
    BUILDFAIL_MINERALS = 13,
    BUILDFAIL_OIL = 14,
    BUILDFAIL_TOOCLOSE = 15,
    BUILDFAIL_NEEDSLANDING = 16,
    BUILDFAIL_HASTRADE = 17,
    BUILDFAIL_HASSTARPORT = 18,
};
constexpr int kBuildFailCodes = 18;

// Index 0 holds no text.
extern const char* const BuildFailureText[kBuildFailCodes + 1];

constexpr uint32_t kBuildingUnlocked = 2;  // bit 1 of a flag word

extern std::string* gBuildingNames;  // 36 entries, "VOID" unless named
extern int* gBuildingCosts;          // credits; 13 and 14 are -1 (never built by hand)
extern uint32_t* gBuildingFlags;
extern Model** gBuildingModels;  // owned by the drawing

// The tables without the models (Planet::initalise adds those).
void initbuildingtables();
void freebuildingtables();

bool unlockbuilding(int type);
bool isbuildingunlocked(int type);
void resetbuildingflags();

// Whether `type` may replace the structure `current` (upgrades such as Farm over
// Hydroponics). The Starport over a Landing area is included.
bool canreplace(int type, int current);

// Save: "36 " then the 36 flag words, each followed by a blank.
void savebuildingflags(std::ostream& out);
// Reads the count and that many words; false (flags untouched) for a count above 36
// or a cut-short list.
bool loadbuildingflags(TextReader& in);
