/*
 * Turns a faction, an option number and a year into a raider group described as plain data, and
 * builds ships from such entries. The option tables give each group's cost and required
 * technology, and a caller can count what a given strength affords before asking raidergroup for
 * the fit. makeraidership then makes one ship from each entry it is handed, placed on a leader if
 * there is one. Separate from raiding, the code also steps a fleet's experience cap through its
 * levels and supplies the fixed fit of an orbital station.
 */
#include "campaign/mission_raiders.h"

#include "campaign/mission.h"
#include "world/research.h"
#include "world/design.h"
#include "world/ship.h"

namespace {

// 45 degrees in radians, used to turn escorts to either side of the leader's heading.
constexpr float kQuarterPi = 0.785398163f;

// Chassis ids.
constexpr int kFighter = 1, kFrigate = 2, kCruiser = 3, kCorvette = 4;

// One row of a faction's list. Its position is the option number that raidergroup takes, so rows
// must keep the same order as the branches there.
struct Option {
    int cost;
    int tech;  // technology that must be researched, -1 none
};

const Option kEuropean[] = {{16, -1}, {33, 21}, {61, 22}};
const Option kAfrican[] = {{23, -1}, {61, -1}};
const Option kEastern[] = {{55, -1}, {107, -1}};  // UEO and Asian
const Option kAmerican[] = {{24, -1}, {163, 22}};

// The count is set on every path. An unlisted faction gets 0 with a null list, and callers stay
// within the count, so the null is not read.
const Option* options(int faction, int& count) {
    switch (faction) {
        case 2: count = 3; return kEuropean;
        case 5: count = 2; return kAfrican;
        case 0:
        case 3: count = 2; return kEastern;
        case 4: count = 2; return kAmerican;
        default: count = 0; return nullptr;
    }
}

// Without a Research instance nothing counts as researched, which closes every option that names a
// technology.
bool researched(int topic) {
    Research* r = Research::get();
    return r && r->isresearched(topic);
}

// Fills a RaiderShip through chained calls, each appending at the current count. Nothing checks
// the bounds, so a fit must stay within 10 weapons and 8 modules; the largest here uses 6 and 4.
struct Builder {
    RaiderShip s;
    explicit Builder(int chassis, int value) {
        s.chassis = chassis;
        s.value = value;
    }
    Builder& w(int id, int slot) {
        s.weapons[s.weaponcount++] = {id, slot};
        return *this;
    }
    Builder& m(int id, int slot) {
        s.modules[s.modulecount++] = {id, slot};
        return *this;
    }
    Builder& heading(float h) {
        s.headingoffset = h;
        return *this;
    }
};

// A group has room for four ships, and option 1 of faction 4 uses all of them.
void add(RaiderGroup& g, const Builder& b) { g.ships[g.count++] = b.s; }

}  // namespace

int raideroptioncount(int faction) {
    int n = 0;
    options(faction, n);
    return n;
}

// Gives how many options qualify, not which ones. For faction 2 with strength 40, costs 16 and 33
// fit and 61 does not, so the result is 2 with technology 21 researched and 1 without it.
int raideroptionsaffordable(int faction, int strength) {
    int n = 0;
    const Option* list = options(faction, n);
    int affordable = 0;
    for (int i = 0; i < n; ++i)
        if (strength >= list[i].cost && (list[i].tech < 0 || researched(list[i].tech))) ++affordable;
    return affordable;
}

RaiderGroup raidergroup(int faction, int option, int year) {
    RaiderGroup g;
    int n = 0;
    const Option* list = options(faction, n);
    // This also catches factions without a list, whose n is 0. The caller gets a group with cost 0
    // and no ships.
    if (option < 0 || option >= n) return g;
    g.cost = list[option].cost;
    // The comparisons are strict: 2120 still gets the older fit and 2121 is the first year of the
    // newer one.
    const bool y2120 = year > 2120, y2130 = year > 2130, y2140 = year > 2140, y2150 = year > 2150;
    switch (faction) {
        case 2: {
            // In 2135, for example, light is 20 and mod0 is 4, while shield stays 3 until after
            // 2150.
            const int light = y2120 ? 20 : 2;  // Laser Turret : Missile Pack
            const int mod0 = y2130 ? 4 : 3;    // ECM System : Energised plating
            const int shield = y2150 ? 6 : 3;  // Energy Shield : Energised plating
            if (option == 0) {
                add(g,
                    Builder(kCorvette, 16).w(light, 0).w(light, 1).w(3, 2).w(3, 3).m(mod0, 0).m(shield, 1));
            } else if (option == 1) {
                const int heavy = y2140 ? 28 : 14;  // Lance : Torpedo
                add(g, Builder(kFrigate, 33)
                           .w(light, 0)
                           .w(light, 1)
                           .w(heavy, 2)
                           .w(heavy, 3)
                           .m(mod0, 0)
                           .m(shield, 1)
                           .m(3, 2));
            } else {
                Builder b(kCruiser, 61);
                b.w(2, 0).w(2, 1).w(14, 2).w(14, 3);
                // After 2140 slots 2 and 3 are listed twice, first with 14 and then with 29.
                // makeraidership applies entries in list order, so the 29s must stay behind the
                // 14s.
                if (y2140) b.w(29, 2).w(29, 3);
                b.m(mod0, 0).m(shield, 1).m(shield, 2).m(3, 3);
                add(g, b);
            }
            break;
        }
        case 5:
            if (option == 0) {
                add(g, Builder(kCorvette, 23).w(2, 0).w(2, 1).w(2, 2).w(2, 3).m(1, 0).m(1, 1));
            } else {
                add(g, Builder(kCorvette, 21).w(2, 0).w(2, 1).w(2, 2).w(2, 3).m(2, 0).m(2, 1));
                // The heading offsets matter only when makeraidership is given a leader.
                add(g, Builder(kFighter, 4).w(1, 0).w(8, 1).m(1, 0).heading(-kQuarterPi));
                add(g, Builder(kFighter, 4).w(1, 0).w(8, 1).m(1, 0).heading(kQuarterPi));
            }
            break;
        case 0:
        case 3:
            // Both fits for these factions are fixed and ignore the year.
            if (option == 0) {
                add(g, Builder(kCruiser, 55)
                           .w(29, 0)
                           .w(29, 1)
                           .w(28, 2)
                           .w(28, 3)
                           .w(20, 4)
                           .w(20, 5)
                           .m(6, 0)
                           .m(3, 1)
                           .m(3, 2)
                           .m(4, 3));
            } else {
                add(g, Builder(kFrigate, 27).w(28, 0).w(28, 1).w(2, 2).w(3, 3).m(2, 0).m(2, 1).m(4, 2));
                add(g, Builder(kFighter, 8).w(19, 0).w(9, 1).m(4, 0).heading(-kQuarterPi));
                add(g, Builder(kFighter, 8).w(19, 0).w(9, 1).m(4, 0).heading(kQuarterPi));
            }
            break;
        case 4:
            if (option == 0) {
                add(g, Builder(kFrigate, 24)
                           .w(y2140 ? 28 : 14, 0)
                           .w(14, 1)
                           .w(3, 2)
                           .w(3, 3)
                           .m(1, 0)
                           .m(1, 1)
                           .m(y2130 ? 4 : 1, 2));
            } else {
                const int heavy = y2140 ? 29 : 14;
                // The last module depends on topic 31 being researched, unlike the other choices
                // in this group, which follow the year.
                add(g, Builder(kCruiser, 143)
                           .w(heavy, 0)
                           .w(heavy, 1)
                           .w(y2140 ? 28 : 14, 2)
                           .w(14, 3)
                           .w(3, 4)
                           .w(3, 5)
                           .m(2, 0)
                           .m(2, 1)
                           .m(2, 2)
                           .m(researched(31) ? 4 : 1, 3));
                const int fa = y2120 ? 19 : 1, fm = y2150 ? 6 : 1;
                add(g, Builder(kFighter, 8).w(fa, 0).w(1, 1).m(fm, 0).heading(-kQuarterPi));
                add(g, Builder(kFighter, 8).w(fa, 0).w(1, 1).m(fm, 0).heading(kQuarterPi));
                // The third fighter has no offset and keeps the leader's heading, between the two
                // turned ones.
                add(g, Builder(kFighter, 8).w(9, 0).w(9, 1).m(y2130 ? 4 : 1, 0));
            }
            break;
        default: break;
    }
    return g;
}

Ship* makeraidership(const RaiderShip& entry, int faction, const Ship* leader) {
    // The raider's design is its own; it goes with its last ship.
    Design* d = new Design();
    d->setchassis(entry.chassis);
    for (int i = 0; i < entry.weaponcount; ++i) d->setweapon(entry.weapons[i].id, entry.weapons[i].slot);
    for (int i = 0; i < entry.modulecount; ++i) d->setmodule(entry.modules[i].id, entry.modules[i].slot);
    Ship* s = new Ship(d, entry.value);
    s->owner = faction;
    // Without a leader the position and heading stay as the Ship constructor left them, and the
    // entry's offset is not used.
    if (leader) {
        s->x = leader->x;
        s->y = leader->y;
        s->heading = leader->heading + entry.headingoffset;
    }
    return s;
}

// The cap itself picks the row: the first one whose upper bound is not below it. With experience
// and cap both 10, the first row (5) fails and the second matches, giving text 161, icon -23 and
// new cap 25. When the result is false the output arguments are left untouched.
bool experiencelevel(float experience, float cap, int& textid, int& icon, float& newcap) {
    if (experience != cap) return false;
    struct Level {
        float upto;
        int text, icon;
        float next;
    };
    static const Level kLevels[] = {
        {5, 160, -24, 10},   {10, 161, -23, 25},   {25, 162, -22, 50},
        {50, 163, -21, 100}, {100, 164, -20, 200}, {200, 165, -19, 250},
    };
    if (cap < 0.0f) return false;
    for (const Level& l : kLevels) {
        if (cap <= l.upto) {
            textid = l.text;
            icon = l.icon;
            newcap = l.next;
            return true;
        }
    }
    // A cap above 200 matches no row, so 250, the last value handed out, ends the progression.
    return false;
}

bool applyexperiencelevel(float experience, float& cap) {
    int textid = 0, icon = 0;
    float newcap = 0.0f;
    if (!experiencelevel(experience, cap, textid, icon, newcap)) return false;
    // Raising the cap breaks the equality, so one level is announced once. At experience 5 and cap
    // 5 the cap becomes 10, and a second call with 5 returns false.
    cap = newcap;
    postmessage(icon, textid, 0, -1);
    return true;
}

StationFit stationfit() {
    StationFit f;
    for (int slot = 0; slot < 8; ++slot) {
        // Slots 0 and 1 get weapon 20, slots 2 to 5 get weapon 2, and slots 6 and 7 get weapon 29.
        const int weapon = slot < 2 ? 20 : (slot < 6 ? 2 : 29);
        f.weapons[slot] = {weapon, slot};
        f.modules[slot] = {3, slot};
    }
    return f;
}
