/*
 * Covers a planet's teardown, the figures summed over its colonies, the queries on single sectors
 * and the saved record. Sector data lies in parallel arrays indexed by sector number, which can be
 * null until they are allocated. The record is a bare run of numbers, so save and load must agree
 * on their order, and load uses the version numbers to tell which fields are present.
 */
#include "world/planet.h"

#include "world/messagelog.h"
#include "foundation/textreader.h"
#include "world/viewhooks.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/ship.h"
#include "world/starsystem.h"

Planet::Planet() : presence(new int32_t[FACTION_COUNT]()) {}

Planet::~Planet() {
    // The surface goes first: removing a colony still reads the planet's tables.
    freesurface();
    delete[] presence;
    presence = nullptr;
    // The colony and ship lists delete their members as they are destroyed.
}

// Takes the pointer by reference so that it ends up null, which lets freesurface run more than
// once on the same planet.
template <class T>
static void freearray(T*& p) {
    delete[] p;
    p = nullptr;
}

void Planet::freesurface() {
    if (drawhandle != -1) {
        viewhooks().eraseobjectrange(drawhandle, 1);
        drawhandle = -1;
    }
    colonies.deleteall();
    freearray(colours);
    freearray(owners);
    freearray(resources);
    freearray(structures);
    // The rows are separate allocations and must go before the table that points to them;
    // sectorcount must still be the value they were allocated for.
    if (neighbours) {
        for (int i = 0; i < sectorcount; ++i) delete[] neighbours[i];
        freearray(neighbours);
    }
    freearray(longitude);
    freearray(latitude);
    freearray(sectorx);
    freearray(sectory);
    freearray(sectorz);
    freearray(sectorradius);
    freearray(sectorcolonies);
    delete orbitfleet;
    orbitfleet = nullptr;
}

static Colony* colonyof(linkable* l) { return static_cast<Colony*>(l); }

// Sums in 64 bits and clamps at the end, so many large colonies cannot overflow the int result.
int Planet::population() const {
    int64_t sum = 0;
    for (linkable* l = colonies.head; l; l = l->next) sum += colonyof(l)->populationcount;
    return clampto32(sum);
}

// Average happiness weighted by population: colonies of 10 and 30 people at 50 and 70 give (500 +
// 2100) / 40 = 65. Fractions are dropped after each colony and again in the division.
int Planet::happiness() const {
    int64_t total = 0;
    int64_t weighted = 0;
    for (linkable* l = colonies.head; l; l = l->next) {
        const Colony* c = colonyof(l);
        total += c->populationcount;
        weighted = int64_t(double(weighted) + double(c->populationcount) * double(c->happiness));
    }
    // Covers a planet without colonies or people, which would otherwise divide by zero.
    if (total < 1) return 0;
    return clampto32(weighted / total);
}

void Planet::getlocation(int& planetindex, int& systemindex) const {
    planetindex = index;
    systemindex = system ? system->index : -1;
}

bool Planet::isdry() const { return type == 2 || type == 3; }

void Planet::allocsectorcolours() {
    if (!colours && sectorcount > 0) colours = new uint32_t[sectorcount]();
}

bool Planet::sectorusable(int sector) const {
    if (!validsector(sector) || !sectorcolonies || !sectorcolonies[sector]) return false;
    uint8_t r = resources ? resources[sector] : 0;
    // Minerals are tested first, so a sector with that bit needs only the survey, whatever other
    // bits it has. Any other resource needs the oil bit, the unlocked drilling rig and the survey.
    if (r & RESOURCE_MINERALS) return surveyed != 0;
    if (r != 0) return (r & RESOURCE_OIL) && isbuildingunlocked(BUILD_DRILLINGRIG) && surveyed;
    return structures[sector] != STRUCTURE_ROCK;
}

// Returns the lowest-numbered sector where the faction may build a headquarters, or -1 when there
// is none.
int Planet::findcolonysite(int faction) {
    for (int s = 0; s < sectorcount; ++s)
        if (canbuild(s, BUILD_COLONYHQ, faction) == BUILDOK) return s;
    return -1;
}

bool intpairequals(const int pair[2], int a, int b) { return pair[0] == a && pair[1] == b; }

// ---- the saved record ----

void Planet::save(std::ostream& out, Game*) const {
    // Writes every field of the newest layout. A field added here needs a read at the same place
    // in load, behind a check of pv, or older records would be read out of step.
    out << reserved << ' ' << (known ? 1 : 0) << ' ' << (surveyed ? 1 : 0) << ' ' << (station ? 1 : 0) << ' '
        << receiversbuilt << ' ';
    out << totalpresence << ' ' << owner << ' ' << contester << ' ';
    for (int i = 0; i < FACTION_COUNT; ++i) out << presence[i] << ' ';
    out << invasioncounter << ' ' << defence << ' ';
    out << colonies.count() << ' ';
    for (linkable* l = colonies.head; l; l = l->next) colonyof(l)->save(out);
    if (orbitfleet) {
        out << 1 << ' ';
        orbitfleet->save(out);
    } else {
        out << 0 << ' ';
    }
    out << atmosphereheight << ' ' << (combat ? 1 : 0) << ' ';
    out << raidstrength << ' ' << raidreserve << ' ' << raidfaction << ' ' << raidcountdown << ' ';
    saveships(out, ships);
}

static bool factionorfree(int v) { return v >= -1 && v < FACTION_COUNT; }

// Raid and defence strengths come out of a faction's strength pool and go back into it.
static bool strength(int v) { return v >= -kStrengthLimit && v <= kStrengthLimit; }

static bool validstructure(int v) {
    return v == STRUCTURE_NONE || (v >= 0 && v <= 29) || v == STRUCTURE_VOLCANO || v == STRUCTURE_ROCK ||
           v == STRUCTURE_INFECTED;
}

// pv decides which planet fields the record holds, and cv equal to 100 means that a sector table
// comes before the colonies. Below pv 100 there is nothing to read and the planet keeps its state,
// apart from the two values reset here.
bool Planet::load(TextReader& in, int pv, int cv, Game* game) {
    fueltoday = 0;
    shipyardcapacity = 0;
    if (pv < 100) return true;

    int res = 0;
    int kn = 0;
    int surv = 0, stat = 0, recv = 0;
    in >> res >> kn;
    if (pv >= 101) in >> surv;
    if (pv >= 104) in >> stat;
    if (pv >= 102) in >> recv;
    if (in.fail()) return false;
    if (recv < 0) return false;

    // Sector table of the old colony format: read whole and checked before it is applied.
    int* oldowners = nullptr;
    int* oldstructures = nullptr;
    // Holds references to the two pointers, not copies, so it frees arrays allocated after it was
    // set up, on every way out of the function. Deleting a pointer that is still null does
    // nothing.
    struct Cleanup {
        int*& a;
        int*& b;
        ~Cleanup() {
            delete[] a;
            delete[] b;
        }
    } cleanup{oldowners, oldstructures};
    if (cv == 100 && sectorcount > 0) {
        if (!owners || !structures) return false;
        oldowners = new int[sectorcount];
        oldstructures = new int[sectorcount];
        for (int s = 0; s < sectorcount; ++s) {
            in >> oldowners[s] >> oldstructures[s];
            if (in.fail()) return false;
            if (oldowners[s] < SECTOR_WATER || oldowners[s] >= FACTION_COUNT) return false;
            if (!validstructure(oldstructures[s])) return false;
        }
    }

    int tp = 0, ow = -1, co = -1;
    int pr[FACTION_COUNT];
    in >> tp >> ow >> co;
    for (int i = 0; i < FACTION_COUNT; ++i) in >> pr[i];
    int inv = 0, def = 0;
    if (pv >= 106) in >> inv;
    if (pv >= 110) in >> def;
    // Version 100 has one extra number here; it is read only to keep the following fields in step.
    if (pv == 100) {
        int ignored = 0;
        in >> ignored;
    }
    int ncol = 0;
    in >> ncol;
    if (in.fail()) return false;
    if (!factionorfree(ow) || !factionorfree(co)) return false;
    if (inv < 0 || inv > kInvasionCounterLimit || !strength(def)) return false;
    // Every colony holds at least its home sector, so no planet has more colonies than land.
    if (ncol < 0 || ncol > sectorcount || (ncol > 0 && (!owners || !sectorcolonies))) return false;

    // Up to this point the values sit in locals, so a refused record has changed nothing but the
    // two values reset at the top. From here on the planet itself is overwritten.
    reserved = res;
    known = (kn != 0);
    surveyed = (surv == 1);
    station = (stat == 1);

    // The old colonies go first: losing their structures adjusts the receiver count,
    // which must then come from the record.
    colonies.deleteall();
    receiversbuilt = recv;
    if (sectorcolonies)
        for (int s = 0; s < sectorcount; ++s) sectorcolonies[s] = nullptr;
    if (owners && structures) {
        if (cv == 100) {
            for (int s = 0; s < sectorcount; ++s) {
                owners[s] = oldowners[s];
                structures[s] = oldstructures[s];
            }
        } else {
            for (int s = 0; s < sectorcount; ++s) {
                // Without a sector table in the record, water and volcano sectors keep what they
                // have and all others are emptied before the colonies are read.
                if (owners[s] == SECTOR_WATER || structures[s] == STRUCTURE_VOLCANO) continue;
                owners[s] = SECTOR_FREE;
                structures[s] = STRUCTURE_NONE;
            }
        }
    }
    totalpresence = tp;
    owner = ow;
    contester = co;
    for (int i = 0; i < FACTION_COUNT; ++i) presence[i] = pr[i];
    invasioncounter = inv;
    defence = def;

    for (int i = 0; i < ncol; ++i) {
        Colony* c = Colony::load(this, in, cv);
        if (!c) return false;
        // A colony may already be in this planet's list when it comes back from loading; checking
        // its list owner avoids linking it twice.
        if (c->owner != &colonies) colonies.pushback(c);
    }

    delete orbitfleet;
    orbitfleet = nullptr;
    if (pv >= 109) {
        int hasfleet = 0;
        in >> hasfleet;
        if (in.fail() || hasfleet < 0 || hasfleet > 1) return false;
        if (hasfleet == 1 && !Fleet::load(in, game, this)) return false;
    }

    double ah = 0.0;
    int cb = 0;
    in >> ah >> cb;
    int rs = 0, rr = 0, rf = 0, rc = 0;
    if (pv >= 103) in >> rs >> rr >> rf >> rc;
    if (in.fail()) return false;
    if (!factionorfree(rf) || !strength(rs) || !strength(rr)) return false;
    // The ships are read into a local list first, so a bad ship record leaves the planet's old
    // ships in place. Records before version 111 carry none, and the old ships are then simply
    // deleted. The move below ends only because pushback takes each ship off its former list.
    linklist vicinity;
    if (pv >= 111 && !loadships(in, vicinity)) return false;
    ships.deleteall();
    while (linkable* l = vicinity.head) ships.pushback(l);
    atmosphereheight = ah;
    combat = (cb != 0);
    raidstrength = rs;
    raidreserve = rr;
    raidfaction = rf;
    raidcountdown = rc;
    return true;
}

void Planet::sectorposition(float out[3], int sector) const {
    // Zeroed first, so an invalid sector or a missing table yields the origin. The stored z is
    // negated in the result: (3, 4, 5) comes out as (3, 4, -5).
    out[0] = out[1] = out[2] = 0.0f;
    if (sector < 0 || sector >= sectorcount || !sectorx || !sectory || !sectorz) return;
    out[0] = float(sectorx[sector]);
    out[1] = float(sectory[sector]);
    out[2] = float(-sectorz[sector]);
}
