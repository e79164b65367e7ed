/*
 * Holds the player's technologies and decides which buildings and weapons they open up. Points go
 * into the current topic through addpoints; when its cost is met, the topic is flagged as
 * researched, its building is unlocked and some follow-up topics become available. The weapon
 * rules read those same flags to decide what can be offered. Names and costs are copied from a
 * fixed table, while flags, progress and the new-topic counters change in play, are cleared by
 * reset and travel through save and load.
 */
#include "world/research.h"

#include <ostream>

#include "world/message.h"
#include "world/messagelog.h"
#include "world/missionhooks.h"
#include "foundation/textreader.h"
#include "world/building.h"

int32_t gResearchStatus = 4278;

namespace {

struct Technology {
    const char* name;
    int32_t cost;
    uint32_t flags;
    int building;  // unlocked on completion, -1 none
};

// A row's position is its topic number, used by the weapon rules, by addpoints and by saved games,
// so rows must not be moved or removed. No row starts with the available or researched bit set; a
// topic stays closed until makeavailable opens it.
const Technology kTechnologies[TECHNOLOGY_COUNT] = {
    {"Fuel Synthesization", 1000, 12, 15},
    {"Colonial quarters", 10000, 4, 3},
    {"Expanded colonial quarters", 25000, 4, 4},
    {"Advanced colonial quarters", 100000, 4, 5},
    {"Atmospheric Terraforming", 1000000, 4, 2},
    {"Advanced Atmospheric Generation", 250000, 4, 1},
    {"Asteroid Mining", 500000, 12, 22},
    {"Colonial Industry", 10000, 4, 23},
    {"Advanced Industry", 100000, 4, 12},
    {"Colonial Power Generation", 250000, 4, 27},
    {"Long range thrust drives", 250000, 0, -1},
    {"Advanced thrust drives", 1000000, 0, -1},
    {"Nuclear Power Systems", 500000, 4, 10},
    {"Fusion Power Systems", 1000000, 4, 28},
    {"MegaCity Management", 250000, 4, 29},
    {"Atmospheric Farms", 500000, 4, 8},
    {"Aeroponics", 1000000, 4, 7},
    {"Colony Shielding", 1000000, 4, 26},
    {"Orbital Sensor Arrays", 100000, 12, -1},
    {"Fighter Chassis", 100000, 72, -1},
    {"Corvette Chassis", 10000, 72, -1},
    {"Frigate Chassis", 500000, 72, -1},
    {"Cruiser Chassis", 1000000, 72, -1},
    {"Station Chassis", 250000, 72, -1},
    {"Missile Defences", 250000, 40, -1},
    {"High Payload Rockets", 100000, 24, -1},
    {"Advanced Rockets", 500000, 24, -1},
    {"Shield Evasion Torpedoes", 1000000, 24, -1},
    {"Military Lasers", 250000, 24, -1},
    {"Advanced Lasers", 1000000, 24, -1},
    {"Energised Plating", 500000, 40, -1},
    {"Electronic Defence Systems", 500000, 40, -1},
    {"Energy Shielding", 1000000, 40, -1},
    {"Advanced Missiles", 1000000, 24, -1},
    {"Military Missiles", 2500000, 24, -1},
    {"Nuclear Rockets", 1000000, 24, -1},
    {"Pulsed Lasers", 500000, 24, -1},
    {"Focused Lasers", 1000000, 24, -1},
    {"Heavy Torpedoes", 2500000, 24, -1},
    {"Nuclear Torpedoes", 5000000, 24, -1},
    {"Heavy Lances", 2500000, 24, -1},
    {"Gauss Weaponary", 250000, 24, -1},
    {"Advanced Gauss Technology", 500000, 24, -1},
    {"Advanced Rail Guns", 1000000, 24, -1},
    {"Heavy Rail Guns", 2500000, 24, -1},
    {"NO NAME YET", 60, 0, -1},
};

// Kept apart from -1, which means no requirement and so lets a weapon through.
constexpr int kNever = -2;

// One chain entry: the technologies a weapon needs and the weapons that hide it.
struct WeaponRule {
    int needs[2];   // -1 unused; kNever: never offered
    int hidden[2];  // -1 unused
};

// needs holds technology numbers and hidden holds weapon numbers: for weapon 37 the first 41 is a
// technology and the second a weapon. A weapon without a case has no conditions and is offered.
// Each hiding weapon has a higher number than the one it hides, which is what ends the recursion
// in equipmentavailable; keep to that when adding rules.
WeaponRule weaponrule(int w) {
    switch (w) {
        case 1:
        case 2: return {{20, -1}, {4, 6}};
        case 3: return {{24, -1}, {-1, -1}};
        case 4:
        case 5: return {{33, -1}, {6, -1}};
        case 6:
        case 7: return {{34, -1}, {-1, -1}};
        case 8: return {{25, -1}, {9, 11}};
        case 9:
        case 10: return {{26, -1}, {11, -1}};
        case 11:
        case 12: return {{35, -1}, {-1, -1}};
        case 14: return {{27, -1}, {15, 16}};
        case 15: return {{38, -1}, {16, -1}};
        case 16: return {{39, -1}, {-1, -1}};
        case 19:
        case 20: return {{28, -1}, {21, 23}};
        case 21:
        case 22: return {{36, -1}, {23, -1}};
        case 23:
        case 24: return {{kNever, -1}, {-1, -1}};
        case 28:
        case 29: return {{29, -1}, {30, -1}};
        case 30:
        case 31: return {{40, -1}, {-1, -1}};
        case 37:
        case 38: return {{41, -1}, {41, -1}};
        case 39: return {{41, 26}, {44, -1}};
        case 40: return {{42, -1}, {43, -1}};
        case 41:
        case 42: return {{43, -1}, {-1, -1}};
        case 43:
        case 44: return {{44, -1}, {-1, -1}};
        default: return {{-1, -1}, {-1, -1}};
    }
}

bool validtopic(int t) { return t >= 0 && t < TECHNOLOGY_COUNT; }

}  // namespace

Research::Research() {
    for (int i = 0; i < TECHNOLOGY_COUNT; ++i) {
        names[i] = kTechnologies[i].name;
        costs[i] = kTechnologies[i].cost;
        flags[i] = kTechnologies[i].flags;
        progress[i] = 0;
    }
}

Research::~Research() = default;

// The object is built on the first call and lives until the program ends, so callers must not
// delete it.
Research* Research::get() {
    static Research research;
    return &research;
}

void Research::reset() {
    currenttopic = -1;
    completed = 0;
    newtopics = 0;
    newtopiccount = 0;
    fundingrate = 100;
    for (int i = 0; i < TECHNOLOGY_COUNT; ++i) {
        // Clears only the two state bits and keeps the rest of the table's word: 75 goes back to
        // 72. Afterwards no topic is open until makeavailable is called.
        flags[i] &= ~(TECH_AVAILABLE | TECH_RESEARCHED);
        progress[i] = 0;
    }
}

void Research::makeavailable(int topic) {
    if (!validtopic(topic)) return;
    // Only the first opening is counted. The available bit stays set after completion, so opening
    // a finished topic again does not disturb the counter.
    if (!(flags[topic] & TECH_AVAILABLE)) {
        newtopics = 1;
        newtopiccount += 1;
    }
    flags[topic] |= TECH_AVAILABLE;
}

bool Research::isresearched(int topic) const {
    return validtopic(topic) && (flags[topic] & TECH_RESEARCHED) != 0;
}

bool Research::isavailable(int topic) const {
    return validtopic(topic) && (flags[topic] & TECH_AVAILABLE) != 0;
}

int Research::percent(int topic) const {
    if (!validtopic(topic) || costs[topic] <= 0) return 0;
    // Rounds down, so 9,999 of 10,000 shows 99 and 100 appears only when the cost is met.
    return int(int64_t(progress[topic]) * 100 / costs[topic]);
}

bool Research::currentismilitary() const {
    return validtopic(currenttopic) && (flags[currenttopic] & TECH_MILITARY) != 0;
}

// Returns 0 when no topic is chosen or the current one is already paid for, so the caller keeps
// all its points.
int Research::addpoints(int points, MessageLog& log) {
    const int t = currenttopic;
    if (!validtopic(t) || progress[t] >= costs[t]) return 0;
    int used = points;
    const int64_t sum = int64_t(progress[t]) + points;
    if (sum >= costs[t]) {
        // Takes only what was missing: at 9,900 of 10,000, 250 points make 10,150, the surplus is
        // 150 and 100 are used.
        used = points - int(sum - costs[t]);
        progress[t] = costs[t];
        // A topic already flagged as researched fills up without a second message, hook call or
        // unlock.
        if (!(flags[t] & TECH_RESEARCHED)) {
            // The hook runs before the flag is set, so isresearched(t) is still false inside it.
            if (gMissionHooks) gMissionHooks->ontechresearched(t);
            Message* m = new Message();
            m->icon = 2;
            m->advisor = 3;
            m->textid = 54;
            log.add(m, 1);
            flags[t] |= TECH_RESEARCHED;
            // Balances the count made in makeavailable; newtopics stays on only while other opened
            // topics are unfinished.
            newtopiccount -= 1;
            newtopics = newtopiccount > 0;
            completed = 1;
            if (kTechnologies[t].building >= 0) unlockbuilding(kTechnologies[t].building);
            if (t == 18) {
                if (isresearched(20)) makeavailable(24);
                if (isresearched(21)) makeavailable(31);
            } else if (t == 19) {
                makeavailable(25);
            }
        }
    } else {
        progress[t] = int32_t(sum);
    }
    // An unfinished current topic switches the new-topic sign off but leaves the count alone.
    // After a completion progress equals the cost, so the value set above survives.
    if (progress[t] < costs[t]) newtopics = 0;
    return used;
}

bool Research::equipmentavailable(int weapon) const {
    const WeaponRule r = weaponrule(weapon);
    for (int need : r.needs) {
        if (need == kNever) return false;
        if (need >= 0 && !isresearched(need)) return false;
    }
    // Asks the same question of each better weapon. With technology 20 done, weapon 1 is offered
    // until 33 brings weapon 4. Once 34 brings weapon 6, that hides 4, and weapon 1 stays hidden
    // only because its rule lists 6 as well.
    for (int better : r.hidden)
        if (better >= 0 && equipmentavailable(better)) return false;
    return true;
}

// load reads these fields in the same order. The trailing space keeps the last number apart from
// whatever is written next.
void Research::save(std::ostream& out) const {
    out << RESEARCH_VERSION << ' ' << TECHNOLOGY_COUNT << ' ';
    for (int i = 0; i < TECHNOLOGY_COUNT; ++i) out << flags[i] << ' ' << progress[i] << ' ';
    out << int(completed ? 1 : 0) << ' ' << newtopiccount << ' ' << int(newtopics ? 1 : 0) << ' '
        << fundingrate << ' ' << currenttopic << ' ';
}

bool Research::load(TextReader& in) {
    int32_t version = 0, n = 0;
    in >> version >> n;
    if (in.fail() || n < 0) return false;
    uint32_t f[TECHNOLOGY_COUNT];
    int32_t p[TECHNOLOGY_COUNT];
    // Starting from the present values means a save with fewer technologies leaves the remaining
    // ones as they are.
    for (int i = 0; i < TECHNOLOGY_COUNT; ++i) {
        f[i] = flags[i];
        p[i] = progress[i];
    }
    for (int i = 0; i < n; ++i) {
        long word = 0;
        int32_t points = 0;
        in >> word >> points;
        if (in.fail()) return false;
        // Entries beyond the table are still read, then dropped, so that the fields after the list
        // are found in their place.
        if (i < TECHNOLOGY_COUNT) {
            f[i] = uint32_t(word);
            p[i] = points;
        }
    }
    int32_t done = 0, count = 0, fresh = 0, rate = 0, current = 0;
    in >> done >> count >> fresh >> rate >> current;
    // The last check comes before the first member is written, so a failed load leaves the object
    // unchanged. A current topic of -1 is valid and means none is chosen.
    if (in.fail() || current < -1 || current >= TECHNOLOGY_COUNT) return false;
    for (int i = 0; i < TECHNOLOGY_COUNT; ++i) {
        flags[i] = f[i];
        progress[i] = p[i];
    }
    completed = done == 1;
    newtopiccount = count;
    newtopics = fresh == 1;
    fundingrate = rate;
    currenttopic = current;
    return true;
}
