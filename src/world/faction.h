#pragma once
// The ten factions: each one's purse (a Ledger whose total is its cash), fuel figures,
// strength pool and, for the player, a credit rating.

#include <cstdint>
#include <ostream>
#include <string>

#include "world/ledger.h"

class TextReader;

constexpr int FACTION_COUNT = 10;

enum FactionId {
    FACTION_UEO = 0,
    FACTION_COLONIAL = 1,
    FACTION_EUROPEAN = 2,
    FACTION_ASIAN = 3,
    FACTION_AMERICAN = 4,
    FACTION_AFRICAN = 5,
    FACTION_INDEPENDANT = 6,
    FACTION_PIRATE = 7,
    FACTION_CEPHRUNIANS = 8,
    FACTION_SEEKERS = 9
};

extern const char* const gFactionNames[FACTION_COUNT];

// The most strength, either sign, a saved raid or defence may hold. A pool grows by one a
// month up to twenty a planet held and by what its ships stand for when they come back from
// a fight, so play stays far below it, and pool sums of such figures cannot overflow.
constexpr int32_t kStrengthLimit = 1 << 24;

class Faction {
  public:
    Faction();
    ~Faction();
    Faction(const Faction&) = delete;
    Faction& operator=(const Faction&) = delete;

    // Creates the ten records in gFactions; the caller frees the old array first (freeall).
    static void initalise();
    static void freeall();

    void setid(int id);
    int cash() const;
    void post(int amount, int category);
    int operatingbalance() const;
    int average() const;
    void newday();
    // Monthly roll-over; the credit rating moves only for the player's faction.
    void monthlyupdate();
    static void colour(int index, float out[3]);
    std::string cashcolourtag() const;

    static void saveall(std::ostream& out);
    // Reads the faction section; false (nothing applied) when the record is bad.
    static bool loadall(TextReader& in, int version);

    int32_t smoothedincome = 0;
    int32_t id = 0;
    int32_t fuelupkeep = 0;
    int32_t fueltoday = 0;
    int32_t fuelyesterday = 0;
    int32_t strengthpool = 0;
    int32_t raidreserve = 0;
    int32_t planetslastmonth = 0;
    int32_t planetsthismonth = 0;
    int32_t raidsize = 50;
    float creditrating = 0.0f;
    Ledger* ledger = nullptr;
};

extern Faction* gFactions;

// "<#" + the high nibbles of alpha, red, green, blue as upper-case hex + ">".
std::string colourtag(uint32_t argb);
