/*
 * Turns a numeric help id into the marked-up text of a tooltip. helptext is the entry point: it
 * finds the id's range, subtracts the range's base to get an index such as a building type, weapon
 * or sector, and hands that to a table or a text builder. The builders read the game's state on
 * each call and keep none of their own, so a text shows the values of the moment. Where a manual
 * chapter fits, it is passed back through the link argument. Missing game data mostly leads to an
 * empty string or a null pointer, which the callers test for.
 */
#include "ui/helptext.h"

#include <cmath>

#include "campaign/gametext.h"
#include "foundation/util.h"
#include "ui/hudtext.h"
#include "ui/hudwidgets.h"
#include "ui/planetqueries.h"
#include "ui/playguide.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

namespace {

// Markup is pasted straight into the strings: a colour tag opens a run and RESET ends it, so text
// added after a run without RESET would stay in the run's colour.
const char* const TITLE = "<#FF0>";
const char* const RESET = "<#>";
const char* const KEY = "<#B8FF>";
// Appended by texts that also set the chapter link, since the key it names opens that chapter.
const char* const INFO = "<#0FF>(Info: press i)<#>";
const char* const GOTO = "<#0FF>(Goto: right click)<#>";

// Indexed by colony tier 0 to 5, and by help ids 4291 to 4296 less 4291. A new tier needs both the
// id range and the bound in tiername widened.
const char* const kTierNames[6] = {"Colony HQ",     "Tier 1 Colony", "Tier 2 Colony",
                                   "Tier 3 Colony", "City",          "MegaCity"};
// Indexed by icon number, with help ids 4306 to 4324 covering the 19 entries. The order matters:
// entries 5 and 6 are the same numbers that colonydetailtext compares the population trend with.
const char* const kIconNames[19] = {"Pause",
                                    "Normal",
                                    "Fast",
                                    "Super",
                                    "Population is Stable",
                                    "Population is Increasing",
                                    "Population is Decreasing",
                                    "Colony is Very Happy",
                                    "Colony is Happy",
                                    "Colony is Content",
                                    "Colony is Sad",
                                    "Colony is Angry",
                                    "Menu",
                                    "Power",
                                    "Lock",
                                    "Star",
                                    "Ball",
                                    "Ring",
                                    "Ship"};
// Help ids 4281 to 4290 index this directly, so the entry count and that range must change
// together.
const char* const kStoreTexts[10] = {
    "Ore stored on planet",     "Ore stored at colony",    "Ore produced by colony",
    "Ore used by colony",       "Goods stored on planet",  "Goods stored at colony",
    "Goods produced by colony", "Fuel produced by colony", "Mining Site",
    "Colony ship on route..."};

// One row of a sparse table. Rows may stand in any order because lookup scans them all, but with a
// duplicate id only the first row would ever be found.
struct NumberedText {
    int32_t id;
    const char* text;
};

// Keyed by the full help id, unlike the tables below, whose keys are what is left after helptext
// subtracts a base.
const NumberedText kStaticTexts[] = {
    {4273, "Ship Design"},
    {4274,
     "New messages are available.\nDelete old messages by clicking them\n with the right mouse button."},
    {4275, "Research"},
    {4276, "New research topics are available"},
    {4277, "Credit must be positive to research!\nGet out of debt to research."},
    {4278, "No Log-G Research Facilities are available!\nBuild one in your colonies to carry out research."},
    {4279, "Research rate limited by poor credit!\nGet out of debt to research at full speed."},
};

// Keyed by chassis number, which is the help id less 92: id 95 gives 3, the cruiser.
const NumberedText kChassisTexts[] = {
    {1,
     "Fighter Chassis\nArmour:10\nHard Points:1\nWeaponary:2 Light Weapons\nFighters are built in wings of "
     "5\nThey require transport for interplanetary flight"},
    {4, "Corvette Chassis\nArmour:40\nHard Points: 2\nWeaponary:4 Turrets"},
    {2, "Frigate Chassis\nArmour:200\nHard Points: 3\nWeaponary:2 Turrets, 2 Heavy Weapons"},
    {3,
     "Cruiser Chassis\nArmour:1000\nHard Points: 4\nWeaponary:2 Turrets, 2 Heavy Weapons, 2 Capital "
     "Weapons\nHas a hyperspace drive"},
    {0,
     "Space Station\nArmour:1000\nHard Points: 8\nWeaponary:6 Turrets, 2 Capital Weapons\nOnly one space "
     "station can be constructed per planet with a city"},
};

// Shared opening of weapons 4 to 7. It ends in a line break so that the hit chance added by
// helptext starts its own line.
const char* const MISSILE =
    "Missile\nLong range\n10 damage per missile\nAffected by defensive counter measures\n";
// Keyed by weapon number, the help id less 106. Weapons 2, 29, 31 and 44 have no row because
// helptext shows them the row one below, and 4 to 7 are put together from MISSILE.
const NumberedText kWeaponTexts[] = {
    {1, "Missile\nLong range\n10 damage per missile\nAffected by defensive counter measures\nLimited Ammo"},
    {3, "Defensive Missile Pack\nDestroys incoming projectiles\nLimited Ammo"},
    {8, "Rocket\nShort range\n10 damage per rocket\n50% more difficult to shoot down\nLimited Ammo"},
    {9, "Rocket\nShort range\n20 damage per rocket\n50% more difficult to shoot down\nLimited Ammo"},
    {10, "Heavy Rocket Cannon\nShort range\n20 damage\n50% more difficult to shoot down\nLimited Ammo"},
    {11, "Rocket\nShort range\n30 damage per rocket\n50% more difficult to shoot down\nLimited Ammo"},
    {12, "Nuclear Rocket Cannon\nShort range\n30 damage\n50% more difficult to shoot down\nLimited Ammo"},
    {14, "Torpedo\nLong range\n100 damage\nWill still cause some damage even if shot down\nLimited Ammo"},
    {15, "Torpedo\nLong range\n150 damage\nWill still cause some damage even if shot down\nLimited Ammo"},
    {16, "Torpedo\nLong range\n200 damage\nWill still cause some damage even if shot down\nLimited Ammo"},
    {19, "Laser\nShort range\n5 energy damage\n+10% chance to shoot down projectiles in the forward arc"},
    {20, "Laser Turret\nShort range\n5 energy damage\n+10% chance to shoot down projectiles"},
    {21,
     "Laser\nShort range\n5 energy damage\n+50% shield penetration\n+20% chance to shoot down projectiles in "
     "the forward arc"},
    {22, "Laser Turret\nShort range\n5 energy damage\n+15% chance to shoot down projectiles"},
    {23,
     "Laser\nShort range\n5 energy damage\n+100% shield penetration\n+30% chance to shoot down projectiles "
     "in the forward arc"},
    {24, "Laser Turret\nShort range\n5 energy damage\n+20% chance to shoot down projectiles"},
    {28, "Energy Lance\nLong range\n25 energy damage"},
    {30, "Energy Lance\nLong range\n50 energy damage\n+50% shield penetration"},
    {37, "Gun\nShort range\n2 damage\n+30% chance to shoot down projectiles in the forward arc"},
    {38, "Gun Turret\nShort range\n2 damage\n+10% chance to shoot down projectiles"},
    {39, "Gun Turret\nShort range\n5 damage"},
    {40, "Gun\nMedium range\n10 damage"},
    {41, "Gun\nMedium range\n5 damage\n+40% chance to shoot down projectiles in the forward arc"},
    {42, "Gun Turret\nMedium range\n5 damage\n+20% chance to shoot down projectiles"},
    {43, "Gun\nMedium range\n20 damage"},
};

// Keyed by module number, the help id less 152.
const NumberedText kModuleTexts[] = {
    {1, "Armour Plating\nIncreases total armour based on the chassis' size"},
    {2, "Fighter Docking Bay\nAllows the transport of fighter wings"},
    {3, "Energised Plating\nIncreases armour and provides 25% energy shielding"},
    {4, "E.C.M. System\nIncreases missile evasion by 25%"},
    {6, "Energy Shield\nProvides 100% energy shielding"},
};

// Null means no row has the id; callers must replace it before building a std::string from it.
const char* lookup(const NumberedText* table, size_t n, int32_t id) {
    for (size_t i = 0; i < n; ++i)
        if (table[i].id == id) return table[i].text;
    return nullptr;
}

// Takes the row count from the array type, so rows can be added without updating a size anywhere.
template <size_t N>
const char* lookup(const NumberedText (&table)[N], int32_t id) {
    return lookup(table, N, id);
}

// Null when no guide is loaded, so a link set from this may be null too.
const Chapter* chapter(const std::string& title) {
    const PlayGuide* guide = PlayGuide::get();
    return guide ? guide->findchapter(title) : nullptr;
}

// Falls back to faction 0 while no mission hooks are installed.
int32_t playerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : 0; }

// Null without a faction table or with a faction number outside it; callers check before reading
// cash or ledger.
Faction* player() {
    const int32_t f = playerfaction();
    return gFactions && f >= 0 && f < FACTION_COUNT ? &gFactions[f] : nullptr;
}

std::string buildingname(int32_t t) {
    return gBuildingNames && t >= 0 && t < kBuildingTypes ? gBuildingNames[t] : std::string();
}

// A null ledger gives an empty string, so callers can append the result without a test.
std::string ledgertext(const Ledger* ledger) {
    std::string out;
    if (ledger) ledger->gettext(out);
    return out;
}

// Name and cost come first, then the manual's summary, then how many the player has on the current
// planet. *link is written only when a chapter bears the building's name; otherwise the caller's
// null stands.
std::string buildingtext(int32_t t, const Chapter** link) {
    std::string s = std::string(TITLE) + buildingname(t) + RESET + "\nCost " +
                    formatthousands(gBuildingCosts ? gBuildingCosts[t] : 0) + "$";
    if (const Chapter* c = chapter(buildingname(t))) {
        *link = c;
        s += "\n";
        if (!c->summary.empty()) s += c->summary;
        // The hint appears only if the body exceeds the summary by more than two characters,
        // meaning the chapter has more to read. With a summary of 40 characters, a body of 42
        // gives no hint and one of 43 does.
        if (c->summary.size() + 2 < c->body.size()) s += INFO;
    }
    // The count decides the last line: the right-click hint is offered only when there is at least
    // one such building to go to.
    const int32_t n = countbuildings(t, gGame ? gGame->currentplanet : nullptr, playerfaction());
    if (n > 0) {
        s += "\n";
        s += std::to_string(n);
        s += " on Planet. ";
        s += GOTO;
    } else
        s += "\nNone on Planet.";
    return s;
}

// The short form, without cost or count. Types 30 to 34 give no text, so help ids 67 to 71 are
// blank while 72, type 35, is not.
std::string structuretext(int32_t k, const Chapter** link) {
    if (!(k < 30 || k == 35)) return std::string();
    std::string s = std::string(TITLE) + buildingname(k) + RESET;
    if (const Chapter* c = chapter(buildingname(k))) {
        *link = c;
        // The chapter is linked even if its summary is empty; only the visible mark depends on the
        // summary.
        if (!c->summary.empty()) s += "<#0FF> (i)<#>";
    }
    // These two building types open a window when clicked, so the text names the action.
    if (k == 11) s += "\nLeft Click to open Research Panel";
    if (k == 20) s += "\nLeft Click to open Design Panel";
    return s;
}

// k must be 0 to 3, since it indexes both name tables unchecked; helptext guarantees this with ids
// 81 to 84. The burst line is added only for the fastest speed during combat.
std::string speedtext(int32_t k) {
    const bool combat = gGame && gGame->incombat();
    std::string s = combat ? "Combat: " : "";
    static const char* const kNames[4] = {"Pause ", "Play ", "Fast ", "Super Fast "};
    static const char* const kKeys[4] = {"F1", "F2", "F3", "F4"};
    s += std::string(kNames[k]) + KEY + kKeys[k];
    if (k == 3 && combat) s += std::string("\nTurbo Burst ") + KEY + "Hold SHIFT";
    return s;
}

std::string technologytext(int32_t t) {
    const Research* r = Research::get();
    if (!r) return std::string();
    // Bit 8 of the flags marks a military technology. It decides the category line and whether
    // funding is mentioned at all.
    const bool military = (r->flags[t] & 8) != 0;
    std::string s =
        "<#ff0>" + r->names[t] + "<#>\n" + (military ? "Military technology" : "Civil technology");
    // Finished research returns here, so it shows neither funding, progress nor the invitation to
    // click.
    if (r->isresearched(t)) return s + "\n<#0f0>Complete<#>";
    // Only civil technologies report funding. A missing player faction counts as unfunded, as does
    // a balance of exactly 0.
    if (!military) {
        const Faction* f = player();
        s += f && f->cash() > 0 ? ": <#0f0>Funding adequate<#>" : ": <#f00>Requires funding!<#>";
    }
    const int p = r->percent(t);
    // Zero gets its own wording in red; 35, for example, reads "Progress: 35%".
    s += p == 0 ? std::string("\n<#f00>Not Started<#>") : "\nProgress: " + std::to_string(p) + "%";
    return s + "\nClick to set this as the current research project";
}

// d indexes the game's designs unchecked; helptext passes 0 to 9. The opening depends on the
// chassis, and the lines after it on what the design and the player's research allow.
std::string designtext(int32_t d) {
    if (!gGame || !gGame->designs) return std::string();
    const Design& design = gGame->designs[d];
    static const NumberedText kByChassis[] = {
        {1, "<#ff0>Fighter<#>\nFuel Cost 1 per wing of 5 craft"},
        {4, "<#ff0>Corvette<#>\nFuel Cost 2"},
        {2, "<#ff0>Frigate<#>\nFuel Cost 10"},
        {3, "<#ff0>Cruiser<#>\nFuel Cost 20"},
        {0, "<#ff0>Space Station<#>\nCan only construct over planets with a city"},
        {11, "<#ff0>Genesis<#>"},
        {12, "<#ff0>Exodous<#>"},
    };
    const char* head = lookup(kByChassis, design.chassis);
    // A chassis without a row starts with an empty text, to which the lines below can still be
    // added.
    std::string s = head ? head : "";
    const int bays = design.hangarspace();
    if (bays > 0) s += "\nFighter bays: " + std::to_string(bays);
    // The line needs both technology 22 finished and chassis 3 or 12, the cruiser and the one
    // titled Exodous in the table above.
    const Research* r = Research::get();
    if (r && r->isresearched(22) && (design.chassis == 3 || design.chassis == 12))
        s += "\nCan enter Hyperspace";
    // Gateways depend on building type 28 being unlocked, not on the research test above, and are
    // mentioned only for frigates.
    if (isbuildingunlocked(28) && design.chassis == 2) s += "\nCan use Hyperspace Gateways";
    return s;
}

}  // namespace

// Reasons run from 0 to 6. Any other number gives an empty string, which colonysummarytext reads
// as no warning to show.
std::string colonywarningtext(int32_t reason) {
    return reason >= 0 && reason < 7 ? kUpgradeBlockerText[reason] : std::string();
}

// A system is shown under the name of its first body, behind the star icon. With no bodies only
// the icon remains, and a system number out of range gives an empty string.
std::string systemtooltiptext(int32_t s) {
    if (!gGame || s < 0 || s >= gGame->systemcount) return std::string();
    const StarSystem& sys = gGame->systems[s];
    return icontag(15) + (sys.planets && sys.planetcount > 0 ? sys.planets[0].name : std::string());
}

namespace {

std::string tiername(int32_t tier) { return tier >= 0 && tier < 6 ? kTierNames[tier] : std::string(); }

std::string factionname(int32_t f) { return f >= 0 && f < FACTION_COUNT ? gFactionNames[f] : std::string(); }

// Takes 64 bits so that narrower counts can be passed without a cast.
std::string num(int64_t v) { return std::to_string(v); }

// The food supply the colony's present people need.
int32_t foodneed(const Colony& c) { return int32_t(std::ceil(foodscalepopulation(c))); }

// The need is rounded up first, so a need of 4.2 becomes 5: a supply of 4 falls short and 5 is
// enough.
bool foodok(const Colony& c) { return c.foodsupply >= foodneed(c); }

// Supply equal to demand counts as enough, as with food.
bool powerok(const Colony& c) { return c.powermade >= c.powerneeded; }

}  // namespace

std::string colonywarning(const Colony& c) { return colonywarningtext(c.upgradeblocker()); }

// Builds the panel line by line; the tabs separate labels from values. Food and power follow one
// pattern: the amount at hand, a slash, then the amount needed, both turning red together when the
// first is smaller.
std::string colonysummarytext(const Colony& c) {
    std::string s = std::string(TITLE) + tiername(c.tier) + RESET + "\n";
    const std::string warning = colonywarning(c);
    if (!warning.empty()) s += warning + "\n";
    s += "\n";
    s += icontag(populationtrendicon(c)) + "<#08F>" + "Pop: \t" + populationtext(c.populationcount) + RESET +
         "\n";
    // Uses the same rounded need for the colour and the printed figure, so they cannot disagree:
    // supply 4 with a need of 4.2 prints "4 / 5" in red.
    const bool food = foodok(c);
    s += std::string("   ") + (food ? "<#0F0>" : "<#F00>") + "Food: \t" + num(c.foodsupply) + RESET +
         (food ? "<#08F>" : "<#F00>") + " / " + num(foodneed(c)) + RESET + "\n";
    const bool power = powerok(c);
    s += powericontext(c) + (power ? "<#FF0>" : "<#F00>") + "Power: \t" + num(c.powermade) + RESET +
         (power ? "<#840>" : "<#F00>") + " / " + num(c.powerneeded) + RESET + "\n\n";
    // The cast drops any fraction before the text is chosen.
    s += happinesstext(int32_t(c.happiness), "Happiness: \t") + "\n";
    return s;
}

std::string colonyshiptext(const Colony& c) {
    const int32_t days = c.shipdaysleft;
    // The plural starts at 2: "1 Day", "2 Days". colonytooltiptext comes here only while days are
    // left, so 0 is not expected from it.
    return std::string(TITLE) + "Colony Ship Destination" + RESET + "\n\n" + num(days) + " Day" +
           (days > 1 ? "s" : "") + " left to arrival.";
}

// Another faction's colony gives an empty text, which keeps its figures from the player. While the
// colony ship is still travelling, the arrival text replaces the summary; the ledger, if asked
// for, follows either one.
std::string colonytooltiptext(const Colony* c, bool withledger) {
    if (!c || c->factionid() != playerfaction()) return std::string();
    std::string s = c->shipdaysleft > 0 ? colonyshiptext(*c) : colonysummarytext(*c);
    if (withledger) {
        s += "\n";
        s += ledgertext(c->ledger);
    }
    return s;
}

std::string colonytooltipbysector(int32_t sector) {
    const Planet* p = gGame ? gGame->currentplanet : nullptr;
    if (!p) return std::string();
    // The cast relies on this list holding nothing but colonies. The first colony on the sector
    // settles the answer, so a foreign one there gives an empty text and the search does not go
    // on.
    for (const linkable* l = p->colonies.head; l; l = l->next) {
        const Colony* c = static_cast<const Colony*>(l);
        if (c->homesector == sector) return colonytooltiptext(c, true);
    }
    return std::string();
}

std::string colonydetailtext(int32_t row, const Colony& c, const Chapter** link) {
    const Chapter* none = nullptr;
    // Lets callers pass null when they don't want the chapter, so the cases can write *link
    // without testing it. Rows 3, 4 and 7 never write it; for helptext's calls it has already been
    // nulled.
    if (!link) link = &none;
    const bool food = foodok(c), power = powerok(c);
    switch (row) {
        case 0:
        case 1:
        case 2: {
            *link = chapter("Colony Growth");
            const int32_t trend = populationtrendicon(c);
            // 6 and 5 are the icon numbers of a decreasing and an increasing population; any other
            // trend is worded as stable.
            const char* word = trend == 6 ? "<#F00>Shrinking" : trend == 5 ? "<#0F0>Growing" : "<#08F>Stable";
            std::string s = "Colony Size: " + tiername(c.tier) + "\n" + "<#08F>" + "Population: \t" +
                            populationtext(c.populationcount) + RESET + "\n" + icontag(trend) + word + RESET +
                            "\n" + (food ? "<#0F0>" : "<#F00>") + "Food Supply: " + num(c.foodsupply) + "\n";
            // Trade lines appear only for amounts above zero. Their shade of green gives way to
            // red when the colony is short of food, matching the supply line above them.
            if (c.foodimports > 0)
                s += std::string(food ? "<#8F8>" : "<#F00>") +
                     "Food Traded to this Colony: " + num(c.foodimports) + "\n";
            if (c.foodexports > 0)
                s += std::string(food ? "<#080>" : "<#F00>") +
                     "Food sent to Primary Colony: " + num(c.foodexports) + "\n";
            return s + INFO;
        }
        case 3: return "Incoming Food Trade: " + num(c.foodimports);
        case 4: return "Outgoing Food Trade: " + num(c.foodexports);
        case 5:
        case 6:
            *link = chapter("Power Generation");
            return powericontext(c) + (power ? "<#840>" : "<#F00>") +
                   "Power Required: " + num(c.powerneeded) + RESET + "\n" + powericontext(c) +
                   (power ? "<#FF0>" : "<#F00>") + "Power Generated: " + num(c.powermade) + RESET + "\n" +
                   INFO;
        case 7: return happinesstext(int32_t(c.happiness), "Happiness: ");
        default: return std::string();
    }
}

// i is a position in the current system's body list, not a global planet number. The lines go from
// owner through threats to people, and each threat is left out when it doesn't apply.
std::string planettooltiptext(int32_t i) {
    const StarSystem* sys = gGame ? gGame->currentsystem : nullptr;
    if (!sys || !sys->planets || i < 0 || i >= sys->planetcount) return std::string();
    const Planet& p = sys->planets[i];
    const uint32_t c = planetmarkercolour(p);
    const int32_t f = planetfaction(&p);
    std::string s = colourtag(c) + p.name + (f >= 0 ? " - " + factionname(f) : std::string()) + RESET + "\n";
    // The faction in control is named only if it isn't the owner, so a planet held by its own
    // fleet shows no extra line.
    const int32_t g = p.contester;
    if (g >= 0 && g < FACTION_COUNT && g != p.owner)
        s += colourtag(setfactioncolour(g)) + icontag(19) + " " + factionname(g) + " Fleet in Control." +
             RESET + "\n";
    // An attack is announced only while its countdown runs, its strength is above zero and its
    // faction is a real one, because the faction's name and colour are needed for the line.
    const int32_t r = p.raidfaction;
    if (p.raidcountdown > 0 && p.raidstrength > 0 && r >= 0 && r < FACTION_COUNT)
        s += colourtag(setfactioncolour(r)) + icontag(20) + " " + factionname(r) + " Attack Detected!" +
             RESET + "\n";
    if (!p.colonies.isempty()) {
        // planetpopulation supplies the people of each faction here besides returning the total.
        // The loop then lists only factions that have some.
        int32_t people[FACTION_COUNT];
        const int32_t total = planetpopulation(&p, people);
        s += "Population\t" + populationtext(total) + "\n";
        for (int32_t k = 0; k < FACTION_COUNT; ++k) {
            if (people[k] <= 0) continue;
            // White is the starting value handed to Faction::colour.
            float rgb[3] = {1.0f, 1.0f, 1.0f};
            Faction::colour(k, rgb);
            s += "   " + colourtag(colour3toargb(rgb)) + factionname(k) + "\t" + populationtext(people[k]) +
                 RESET + "\n";
        }
    } else {
        // Without colonies the size decides the wording: 4.9 is uninhabited, while 5.0 and above
        // is unsuitable.
        s += p.size < 5.0 ? "Uninhabited" : "Unsuitable for colonisation.";
    }
    // Added to settled and empty bodies alike, from an orbit value of exactly 400 upwards.
    if (p.orbitx >= 400) s += "\n<#800>Low Solar Power Output<#>";
    return s;
}

// The id ranges and single cases don't overlap, so the order of the tests doesn't affect the
// result. A new range must keep clear of the others and match the size of the table it indexes,
// since several are read without a further check.
std::string helptext(int32_t id, const Chapter** link) {
    const Chapter* none = nullptr;
    if (!link) link = &none;
    *link = nullptr;
    // Ids 0 to 35 describe a building type to construct; 37 to 72 describe the same types as
    // structures, so type 11 is id 11 here and id 48 there.
    if (id >= 0 && id <= 35) return buildingtext(id, link);
    if (id >= 37 && id <= 72) return structuretext(id - 37, link);
    switch (id) {
        case 74:
        case 75: {
            *link = chapter("Economy");
            const Faction* f = player();
            std::string s =
                std::string(TITLE) + (id == 74 ? "Current Credit" : "Monthly Income") + RESET + "\n";
            // Both conditions must hold, a balance below -50000 and a credit rating of -50 or
            // less, and only the credit text reports it, not the income text.
            if (id == 74 && f && f->cash() < -50000 && f->creditrating <= -50.0f)
                s += "<#f00>Under Military Control<#>\n";
            return s + ledgertext(f ? f->ledger : nullptr) + INFO;
        }
        // Only the ledger of the selected colony; id 79 shows the same ledger below the colony's
        // summary.
        case 76: {
            const Colony* c = gGame ? gGame->selectedcolony : nullptr;
            return c ? ledgertext(c->ledger) : std::string();
        }
        case 79: return colonytooltiptext(gGame ? gGame->selectedcolony : nullptr, true);
        case 77: return "Net income generated by this colony each month";
        case 78: return "Net cost of running this colony each month";
        case 86: return std::string("Game Menu ") + KEY + "Esc" + RESET;
        case 87:
        case 88:
            *link = chapter("Fuel");
            return std::string(id == 87 ? "Fuel available to your fleet\n"
                                        : "Fuel required to maintain your fleet\n") +
                   INFO;
        case 89:
            // Without a current planet the sentence simply ends before the name.
            return "Add this ship design to the build queue of " +
                   (gGame && gGame->currentplanet ? gGame->currentplanet->name : std::string());
        case 90:
            return "Select this ship type\nSet a fleet's destination by selecting ships and clicking on "
                   "another "
                   "planet.\nHold SHIFT to select in groups of 5";
        case 91: return "Deselect this ship type\nHold SHIFT to deselect in groups of 5";
        case 164:
        case 165:
            *link = chapter("Combat + Defence");
            return std::string(id == 164 ? "Defensive Fleet\n" : "Attack Fleet\n") + INFO;
        case 4280: return std::string();
        case 8439: return std::string("Previous Planet ") + KEY + "C" + RESET;
        case 8440: return std::string("Next Planet ") + KEY + "V";
        case 8441: {
            // The type -1 asks for empty sectors instead of a building type. Zero, one and several
            // each need their own wording.
            const int32_t n = countbuildings(-1, gGame ? gGame->currentplanet : nullptr, playerfaction());
            std::string line = n == 1  ? std::string("1 Empty Sector on Planet. ")
                               : n > 1 ? std::to_string(n) + " Empty Sectors on Planet. "
                                       : std::string("No Empty Sectors on Planet.");
            return std::string("Next Empty Sector ") + KEY + "G" + "\n" + line;
        }
        default: break;
    }
    if (id >= 81 && id <= 84) return speedtext(id - 81);
    // Ids 92 to 104 give chassis 0 to 12, but only 0 to 4 have a row; the rest show an empty line
    // and the hint.
    if (id >= 92 && id <= 104) {
        *link = chapter("5. Starship Classes");
        const char* t = lookup(kChassisTexts, id - 92);
        return std::string(t ? t : "") + "\n" + INFO;
    }
    if (id >= 106 && id <= 150) {
        *link = chapter("6. Starship Equipment");
        const int32_t w = id - 106;
        // Pairs of weapons share one description; the guided missiles add their hit chance.
        std::string d;
        // Id 110 is weapon 4: it gets the shared missile text with 25% added, while ids 112 and
        // 113, weapons 6 and 7, get 50%.
        if (w == 4 || w == 5)
            d = std::string(MISSILE) + "+25% chance to hit\nLimited Ammo";
        else if (w == 6 || w == 7)
            d = std::string(MISSILE) + "+50% chance to hit\nLimited Ammo";
        else if (const char* t = lookup(kWeaponTexts, w == 2 || w == 29 || w == 31 || w == 44 ? w - 1 : w))
            d = t;
        // The id range fixes w at 0 to 44, so the name table's own length is tested separately.
        const std::string name = gWeaponNames && w < WEAPON_COUNT ? gWeaponNames[w] : std::string();
        return std::string(TITLE) + name + RESET + "\n" + d + "\n" + INFO;
    }
    if (id >= 152 && id <= 162) {
        *link = chapter("6. Starship Equipment");
        const char* t = lookup(kModuleTexts, id - 152);
        return std::string(t ? t : "") + "\n" + INFO;
    }
    if (id >= 4281 && id <= 4290) return kStoreTexts[id - 4281];
    if (id >= 4291 && id <= 4296) return std::string(TITLE) + kTierNames[id - 4291] + RESET;
    // The seven ids map to reasons 0 to 6, the range colonywarningtext accepts.
    if (id >= 4298 && id <= 4304) return colonywarningtext(id - 4298);
    if (id >= 4306 && id <= 4324) return kIconNames[id - 4306];
    // Deliberately blank: without this test these ids would reach the numbered text at the end.
    if (id >= 4325 && id <= 4329) return std::string();
    if (id >= 4331 && id <= 4340) {
        // f runs from 0 to 9 and indexes the names without the bound check of factionname, so the
        // range must stay within FACTION_COUNT.
        const int32_t f = id - 4331;
        float c[3] = {1.0f, 1.0f, 1.0f};
        Faction::colour(f, c);
        return colourtag(colour3toargb(c)) + gFactionNames[f] + " Colony" + RESET;
    }
    // Leaves room for 4096 systems; numbers beyond those in the game come back empty from
    // systemtooltiptext.
    if (id >= 4342 && id <= 8437) return systemtooltiptext(id - 4342);
    if (id >= 10443 && id <= 10488) return technologytext(id - 10443);
    if (id >= 10490 && id <= 10499) return designtext(id - 10490);
    // Also 4096 wide, so id 170 is body 4 of the current system.
    if (id >= 166 && id <= 4261) return planettooltiptext(id - 166);
    if (id == 4263) {
        // Relies on the planet's index being its position in the current system, because
        // planettooltiptext looks it up there again.
        const Planet* p = gGame ? gGame->currentplanet : nullptr;
        return p ? planettooltiptext(p->index) : std::string();
    }
    // Ids 4264 to 4271 give rows 0 to 7: id 4268 is row 4, the outgoing food trade. The link is
    // passed on so the row can choose the chapter.
    if (id >= 4264 && id <= 4271) {
        const Colony* c = gGame ? gGame->selectedcolony : nullptr;
        return c ? colonydetailtext(id - 4264, *c, link) : std::string();
    }
    // Covers sectors 0 to 1999 of the current planet.
    if (id >= 8442 && id <= 10441) return colonytooltipbysector(id - 8442);
    if (const char* t = lookup(kStaticTexts, id)) return t;
    // Reached by ids between the ranges, such as 36 or 85; printing the number shows which id
    // lacks a text.
    return "I am tooltip\nnumber " + std::to_string(id);
}
