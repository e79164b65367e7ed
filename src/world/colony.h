// One settlement of a faction on a planet's surface: its claim, tier, figures and
// economy. Colonies live in their planet's colony list, which owns them.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "foundation/linklist.h"

class Faction;
class Ledger;
class MessageLog;
class Planet;
class TextReader;

// Food supply to hold tiers 0..5, then the next-tier figure of tier 5.
extern const int gTierThresholds[7];
// Marker of the founding preview's sectors (null when no preview is shown).
extern class Colony* gPreviewColony;

// Growth blockers (Colony::upgradeblocker) and their texts.
extern const char* const kUpgradeBlockerText[7];

// Extends a claim by one ring: the frontier becomes claimed (owned by `faction`), and its
// free land neighbours the new frontier, marked with `marker`. The lists are new[] arrays
// (replaced). `minerals` is set when a new frontier sector has a resource.
void expandclaim(int*& claimed, int& claimedcount, int*& frontier, int& frontiercount, Colony* marker,
                 Planet& planet, int faction, bool& minerals);

// The largest food, stock and power figure a saved colony may hold, either sign. Food is at
// most two a sector and stocks are sold down to 250 ore and 1000 goods every month, so even
// what a trade partner collects from every colony of a star system stays far below it, and
// the day and month sums of figures this size stay inside 32 bits.
constexpr int32_t kColonyFigureLimit = 1 << 24;

class Colony : public linkable {
  public:
    static constexpr int kSaveVersion = 106;

    // Founds a colony of `faction` on `home` of `planet` and appends it to the planet's list.
    Colony(Planet* planet, Faction* faction, int home);
    ~Colony() override;

    // Reads a saved record; null when the record is malformed (nothing is left behind).
    static Colony* load(Planet* planet, TextReader& in, int version);
    void save(std::ostream& out) const;

    int factionid() const;
    void expand();
    int tierthreshold() const;
    int nexttierthreshold() const;
    int populationlow() const;
    int populationhigh() const;
    int population() const;  // the population the food supply supports
    void upgrade(MessageLog* log);
    void resolvetradepartner();

    int canbuild(int type) const;
    bool build(int type);

    void recalculate();
    void applybuilding(int structure);
    bool canupgrade() const;
    int upgradeblocker() const;
    void dailyupdate(MessageLog& log);
    bool autobuildat(int sector, int type);
    bool autobuild(int type);
    void monthlyeconomy();

    int32_t tier = 0;
    Colony* tradepartner = nullptr;
    int32_t pendingpartnersector = -1;
    int32_t pendingpartnerplanet = -1;
    bool tradelinked = false;
    int32_t foodimports = 0;
    int32_t foodexports = 0;
    int32_t upkeep = 0;
    bool tradeconnection = false;
    bool starportholder = false;
    int32_t netincome = 0;
    Ledger* ledger = nullptr;
    int32_t shipyards = 0;
    Planet* planet = nullptr;
    Faction* faction = nullptr;
    int32_t homesector = -1;
    bool researchfacility = false;
    bool shieldgenerator = false;
    int32_t foodsupply = 0;
    int32_t orestock = 0;
    int32_t goods = 0;
    int32_t powermade = 0;
    int32_t powerneeded = 0;
    int32_t oreproduction = 0;
    int32_t industrycapacity = 0;
    int32_t goodsfactories = 0;
    int32_t fuelproduction = 0;
    int32_t foodproduction = 0;
    bool air = false;
    int* claimed = nullptr;
    int* frontier = nullptr;
    int32_t claimedcount = 0;
    int32_t frontiercount = 0;
    int32_t independence = 0;  // months of a city's discontent; below 0: independent
    float happiness = 50.0f;
    int32_t martiallaw = 0;
    int32_t comfort = 0;
    int32_t unrest = 0;
    int32_t shipdaysleft = 0;
    int32_t shipdaystotal = 0;
    Planet* shipsource = nullptr;
    int32_t populationcount = 0;  // the colony's people
    int32_t populationchange = 0;

  private:
    Colony() = default;  // for the loader and the preview marker
    friend Colony* previewplaceholder();
};

// The marker of preview sectors: an empty colony of no faction on no planet, so code that
// reads a sector's colony through it finds nothing to act on.
Colony* previewplaceholder();
