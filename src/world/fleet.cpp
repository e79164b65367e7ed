/*
 * Turns the player's ship orders into built ships and keeps the two in step. `ordered` holds the
 * wanted number per design; addship and scrapship change it together with the fuel totals, and the
 * ships themselves follow later. Reconciliation compares `ordered` with `ships`, deletes the
 * surplus against a refund and hands back what is still to be built; nextbuild picks a design from
 * that, and buildstep pays for it and completes it. Save and load pass the same state through a
 * blank-separated record whose field order must agree on both sides.
 */
#include "world/fleet.h"

#include <ostream>

#include "world/message.h"
#include "world/missionhooks.h"
#include "foundation/textreader.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

// Null when there is no faction table or the mission gives an id outside it, so callers test the
// result and skip the bookkeeping.
Faction* playerfaction() {
    const int id = missionplayerfaction();
    return gFactions && id >= 0 && id < FACTION_COUNT ? &gFactions[id] : nullptr;
}

// Without mission hooks the ceiling is 5, the same value a new fleet has as its experiencecap.
float maxexperience() { return gMissionHooks ? gMissionHooks->maxfleetexperience() : 5.0f; }

// A ship without a design belongs to no set, so it neither grants nor forbids a drive in the tests
// below.
bool shipchassis(const Ship* s, std::initializer_list<int> set) {
    if (!s->design) return false;
    for (int c : set)
        if (s->design->chassis == c) return true;
    return false;
}

// The next pointer is read after `f` returns, so `f` must not delete or unlink the ship it is
// given. Loops that delete ships, as in reconcile, save the next pointer themselves.
template <typename F>
void eachship(const linklist& list, F f) {
    for (linkable* l = list.head; l; l = l->next) f(static_cast<Ship*>(l));
}

// The indices come from a saved record, so both are checked against the arrays before use;
// anything out of range gives null, which load treats as a bad record.
Planet* findplanet(Game* game, int system, int planet) {
    if (!game || !game->systems || system < 0 || system >= game->systemcount) return nullptr;
    StarSystem& sys = game->systems[system];
    if (!sys.planets || planet < 0 || planet >= sys.planetcount) return nullptr;
    return &sys.planets[planet];
}

// The system goes out before the planet, although getlocation takes them the other way round; load
// reads them in this written order. A null planet is written as -1 -1.
void writelocation(std::ostream& out, const Planet* p) {
    int planet = -1, system = -1;
    if (p) p->getlocation(planet, system);
    out << system << ' ' << planet << ' ';
}

// The planet a record names: the expected one when the indices are its own, else the
// Game's.
Planet* resolve(Game* game, int system, int planet, Planet* expected) {
    // This match needs no Game: an expected planet that reports the recorded indices is accepted
    // even when `game` is null.
    if (expected) {
        int ep = -1, es = -1;
        expected->getlocation(ep, es);
        if (ep == planet && es == system) return expected;
    }
    return findplanet(game, system, planet);
}

// Upper limit for the ship count in a record, so that a damaged number is refused before the
// reading loop starts.
constexpr int kMaxSavedShips = 100000;

}  // namespace

// The levels run from high to low, so the first one reached is the highest: 30 gives 25, 7 gives
// 5, and 4.9 gives 0.
float experiencefloor(float experience) {
    static const float kLevels[] = {200.0f, 100.0f, 50.0f, 25.0f, 10.0f, 5.0f};
    for (float level : kLevels)
        if (experience >= level) return level;
    return 0.0f;
}

// The trailing parentheses zero the array, so a new fleet has no orders.
Fleet::Fleet() : ordered(new int32_t[DESIGN_COUNT]()) {}

Fleet::Fleet(bool t, Planet* at) : Fleet() {
    location = at;
    travelling = t ? 1 : 0;
    if (travelling) {
        if (gGame) gGame->fleets.pushback(this);
    } else if (location) {
        location->orbitfleet = this;
    }
}

// The planet's pointer is cleared only while it still names this fleet, so deleting a fleet that
// is not the planet's current one leaves the current one in place. The ships in both lists are
// owned and go with the fleet.
Fleet::~Fleet() {
    delete[] ordered;
    ordered = nullptr;
    if (travelling) {
        // The linkable part leaves the Game's list.
        if (gGame && gGame->selectedfleet == this) gGame->selectedfleet = nullptr;
    } else if (location && location->orbitfleet == this) {
        location->orbitfleet = nullptr;
    }
    ships.deleteall();
    retreated.deleteall();
}

Design* Fleet::design(int index) const {
    if (!gGame || !gGame->designs || index < 0 || index >= DESIGN_COUNT) return nullptr;
    return &gGame->designs[index];
}

// The sum of the designs' fuel figures over the built ships, not the orders. A wing counts once
// however many crafts it has.
int Fleet::strength() const {
    int sum = 0;
    eachship(ships, [&](const Ship* s) { sum += s->design ? s->design->fuel() : 0; });
    return sum;
}

// One ship of a gate chassis carries the fleet, but one of a forbidden chassis stops it. Chassis
// in neither set have no say, and an empty fleet gets false.
bool Fleet::canusegates() const {
    bool gate = false, forbidden = false;
    eachship(ships, [&](const Ship* s) {
        if (shipchassis(s, {2, 9})) gate = true;
        if (shipchassis(s, {3, 5, 8, 10, 12})) forbidden = true;
    });
    return gate && !forbidden;
}

// Works like canusegates with other sets. Chassis 9 is in both enabling sets, so a fleet made of
// it alone passes both tests, while a mix of 2 and 3 passes neither.
bool Fleet::hashyperdrive() const {
    bool drive = false, forbidden = false;
    eachship(ships, [&](const Ship* s) {
        if (shipchassis(s, {3, 5, 8, 9, 10, 12})) drive = true;
        if (shipchassis(s, {2, 4})) forbidden = true;
    });
    return drive && !forbidden;
}

bool Fleet::hasweapon(int weapon) const {
    bool found = false;
    eachship(ships, [&](const Ship* s) {
        if (!s->design) return;
        for (int i = 0; i < DESIGN_SLOTS; ++i)
            if (s->design->weapon(i) == weapon) found = true;
    });
    return found;
}

// Counts the fighters ordered, built or not, so room is claimed as soon as an order is placed.
int Fleet::fightercount() const {
    int n = 0;
    for (int d = 0; d < DESIGN_COUNT; ++d)
        if (const Design* D = design(d); D && D->sizeclass == 0) n += ordered[d];
    return n;
}

// Colonies give room to an orbit fleet alone: 1 for each trade-connected colony of the player and
// 4 more with a starport. Two such colonies, one with a starport, and one ordered carrier with
// room for 6 give 2 + 4 + 6 = 12.
int Fleet::hangarspace() const {
    int room = 0;
    if (!travelling && location) {
        const int player = missionplayerfaction();
        for (linkable* l = location->colonies.head; l; l = l->next) {
            const Colony* c = static_cast<const Colony*>(l);
            if (c->factionid() != player || !c->tradeconnection) continue;
            room += 1;
            if (c->starportholder) room += 4;
        }
    }
    for (int d = 0; d < DESIGN_COUNT; ++d)
        if (const Design* D = design(d); D && ordered[d] > 0) room += D->hangarspace() * ordered[d];
    return room;
}

// The checks run from general to special, and the first refusal is the answer: validity, fuel,
// then the rule of the size class or chassis. Nothing is changed here.
int Fleet::canbuild(int d) const {
    const Design* D = design(d);
    if (!D || !D->valid) return FLEET_NOTALLOWED;
    const Faction* pf = playerfaction();
    // The sum is made in 64 bits so that it cannot overflow. Using the supply up exactly is
    // allowed: with 90 in use and 100 available a design needing 10 passes, one needing 11 does
    // not. A design without fuel need passes even when there is no player faction.
    if (D->fuel() > 0 && (!pf || int64_t(pf->fuelupkeep) + D->fuel() > pf->fueltoday))
        return FLEET_NOTALLOWED;
    if (D->sizeclass == 0) {
        if (fightercount() + 1 <= hangarspace()) return FLEET_ALLOWED;
        return travelling ? FLEET_NOHANGAR : FLEET_NOHANGARORBIT;
    }
    if (D->chassis == CHASSIS_STATION) {
        // Any ordered design on the station chassis blocks another, not just design `d`. Orders
        // are what count, so a station still waiting to be built blocks too.
        for (int i = 0; i < DESIGN_COUNT; ++i)
            if (ordered[i] > 0 && design(i)->chassis == CHASSIS_STATION) return FLEET_ONESTATION;
        // A station needs a City; a location without colonies has none.
        const Colony* first = location ? static_cast<const Colony*>(location->colonies.head) : nullptr;
        if (!first || first->tier < 4) return FLEET_STATIONNEEDSCITY;
        return FLEET_ALLOWED;
    }
    // These two chassis are refused to an ordinary order; addship with `force` skips this method
    // and can still add them.
    if (D->chassis == CHASSIS_GEN1 || D->chassis == CHASSIS_EXODUS) return FLEET_GEN1;
    return FLEET_ALLOWED;
}

// Looks at orders alone, so an order can be withdrawn before its ship is built. Carrier room is
// worked out as it would be afterwards: with two carriers of 4 and 5 fighters ordered, 8 - 4 = 4
// is too little and the answer is FLEET_CARRIERNEEDED.
int Fleet::canscrap(int d) const {
    const Design* D = design(d);
    if (!D || ordered[d] < 1) return FLEET_NOTALLOWED;
    if (D->hangarspace() > 0) {
        int room = 0;
        for (int i = 0; i < DESIGN_COUNT; ++i)
            if (ordered[i] > 0) room += design(i)->hangarspace() * ordered[i];
        room -= D->hangarspace();
        if (fightercount() > room) return FLEET_CARRIERNEEDED;
    }
    if (D->chassis == CHASSIS_GEN1) return FLEET_GEN1;
    if (D->chassis == CHASSIS_EXODUS) return FLEET_EXODUS;
    return FLEET_ALLOWED;
}

// Creates no ship: it raises the order, and buildstep delivers later. The order count, the
// design's shipsbuilt, the fleet's fuelneed and the faction's fuelupkeep move together and must be
// undone together, as scrapship does.
void Fleet::addship(int d, bool force) {
    Design* D = design(d);
    if (!D) return;
    if (!force && canbuild(d) != FLEET_ALLOWED) return;
    ordered[d] += 1;
    D->shipsbuilt += 1;
    fuelneed += D->fuel();
    if (Faction* pf = playerfaction()) pf->fuelupkeep += D->fuel();
}

// The mirror of addship. A ship already built stays in the list until a reconciliation finds it
// surplus and refunds half its cost. `fuelfreed` is left untouched on a refusal.
int Fleet::scrapship(int d, int* fuelfreed) {
    const int code = canscrap(d);
    if (code != FLEET_ALLOWED) return code;
    Design* D = design(d);
    ordered[d] -= 1;
    D->shipsbuilt -= 1;
    fuelneed -= D->fuel();
    if (Faction* pf = playerfaction()) pf->fuelupkeep -= D->fuel();
    if (fuelfreed) *fuelfreed = D->fuel();
    return FLEET_ALLOWED;
}

void Fleet::monthlyupkeep() {
    eachship(ships, [](Ship* s) { s->monthlyupkeep(); });
    // The fuel is that of the orders, so ships not yet built are charged as well.
    if (Faction* pf = playerfaction()) pf->fuelupkeep += fuelneed;
}

// The gain is shared among all ships, those that withdrew included: destroying a design of fuel 10
// gives a fleet of 5 ships 10 * 5 / 5 = 10. The fleet's own cap is applied first and the mission's
// second, so the hook sees the final value.
void Fleet::gainexperience(const Design* destroyed) {
    if (!travelling || !destroyed) return;
    const int crew = int(ships.count() + retreated.count());
    if (crew <= 0) return;
    experience += float(destroyed->fuel()) * 5.0f / float(crew);
    if (experience > experiencecap) experience = experiencecap;
    const float most = maxexperience();
    if (experience > most) experience = most;
    if (gMissionHooks) gMissionHooks->fleetexperience(this);
}

// Expects the new ship to be in the list already and to bring no experience. The floor is taken
// before the division, so a level once reached is kept: 30 with the fourth ship becomes 22.5 and
// is raised to 25.
void Fleet::diluteexperience() {
    const float floor = experiencefloor(experience);
    const float n = float(ships.count());
    if (n <= 0.0f) return;
    experience = experience * (n - 1.0f) / n;
    if (experience < floor) experience = floor;
}

// On return R[d] is the number of ships of design d still to be built, which nextbuild reads; it
// goes negative where ships were surplus. Along the way fighters without carrier room lose their
// orders and surplus ships are deleted, so pointers to ships may not be kept across this call.
void Fleet::reconcile(int32_t* R) {
    for (int d = 0; d < DESIGN_COUNT; ++d) R[d] = ordered[d];
    int room = 0, fighter = -1;
    for (int d = 0; d < DESIGN_COUNT; ++d)
        if (const Design* D = design(d); D && R[d] > 0) room += D->hangarspace() * R[d];
    // Only the plain Fighter chassis takes carrier room here, not the advanced fighter.
    for (int d = 0; d < DESIGN_COUNT; ++d)
        if (const Design* D = design(d); D && R[d] > 0 && D->chassis == CHASSIS_FIGHTER) {
            room -= R[d];
            fighter = d;
        }
    if (room < 0 && fighter != -1 && travelling)
        while (room < 0) {
            // Raised whatever scrapship answers, so the loop ends even if a removal is refused.
            room += 1;
            scrapship(fighter);
        }
    for (linkable* l = ships.head; l;) {
        // Saved first because the ship may be deleted below.
        linkable* after = l->next;
        Ship* s = static_cast<Ship*>(l);
        // Ships outside the Game's designs, such as a raid station, get -1 and are left alone: no
        // order stands behind them.
        const int d = gGame ? gGame->designindex(s->design) : -1;
        if (d != -1) {
            // A wing that is not full does not use up its order, so R stays positive and the yard
            // goes on filling it.
            if (s->crafts >= s->design->wingsize()) R[d] -= 1;
            // Ships are taken in list order, so the later ones go. With one order and two full
            // ships R runs 1, 0, -1, and the second is deleted for half its build cost.
            if (R[d] < 0) {
                if (gFactions && s->owner >= 0 && s->owner < FACTION_COUNT)
                    gFactions[s->owner].post(s->design->buildcost / 2, LEDGER_MISC);
                delete s;
            }
        }
        l = after;
    }
}

// Runs the reconciliation for its effects on orders and ships; the remainders are thrown away.
void Fleet::trimships() {
    int32_t R[DESIGN_COUNT];
    reconcile(R);
}

// Progress and payment are reset first, so this is meant for when a ship is finished or nothing is
// under construction.
void Fleet::nextbuild() {
    buildpayment = 0;
    builddays = 0;
    int32_t R[DESIGN_COUNT];
    reconcile(R);
    // The search begins after the design built last and wraps round, so designs take turns; the
    // last one comes up again only if no other is wanted. With `building` at -1 it begins at index
    // 0.
    const int start = building + 1;
    for (int k = 0; k < DESIGN_COUNT; ++k) {
        const int i = (start + k) % DESIGN_COUNT;
        if (R[i] > 0) {
            building = i;
            return;
        }
    }
    building = -1;
}

// One build day of one shipyard. dailyupdate calls it once per unit of shipyard capacity, so
// several calls in a day advance the same ship.
void Fleet::buildstep() {
    if (building == -1) nextbuild();
    Design* D = design(building);
    if (!D) {
        building = -1;
        return;
    }
    const int T = D->buildtime, C = D->buildcost;
    const int left = T - builddays;
    Faction* pf = playerfaction();
    if (left <= 0) {
        // Nothing left to divide the rest by: it is paid at once and the ship completes.
        const int rest = C - buildpayment;
        buildpayment += rest;
        if (pf) pf->post(-rest, LEDGER_MISC);
    } else {
        const int I = (C - buildpayment) / left;
        // Instalments fall on the first of the month and on the last build day, each being the
        // unpaid rest over the days left. For cost 300 and 3 days begun on the first, 100 is paid
        // at once, nothing on the second day, and 200 / 1 on the last, so the full cost is met.
        if (left == 1 || (gGame && gGame->day == 1)) {
            buildpayment += I;
            if (pf) pf->post(-I, LEDGER_MISC);
        }
    }
    builddays += 1;
    if (builddays < T) return;

    const int player = missionplayerfaction();
    Ship* wing = nullptr;
    // A finished craft first fills a wing of the same design that has room; a new ship is made
    // only when there is none. Filling a wing does not dilute the experience.
    for (linkable* l = ships.head; l && !wing; l = l->next) {
        Ship* s = static_cast<Ship*>(l);
        if (s->owner == player && s->design == D && s->crafts < D->wingsize()) wing = s;
    }
    if (wing) {
        wing->crafts += 1;
    } else {
        Ship* s = new Ship(D, 0);
        s->owner = player;
        ships.pushback(s);
        s->x = s->y = s->z = 0.0f;
        s->crafts = 1;
        if (D->chassis == CHASSIS_STATION && location) location->station = 1;
        // Must follow the pushback, because the dilution counts the new ship.
        diluteexperience();
    }
    if (gMissionHooks) gMissionHooks->onfleetday();
    // Chooses again right after delivery, with the new craft already counted. If nothing is left
    // to build, a travelling fleet reports it below.
    nextbuild();
    if (building == -1 && travelling && gGame) {
        gGame->messagelog.add(planetmessage(20, location, 56), 1);
    }
}

// The order of the fields is the format: a change here needs the same change in load, and a higher
// FLEET_VERSION if older records are to stay readable.
void Fleet::save(std::ostream& out) const {
    out << FLEET_VERSION << ' ' << (travelling ? 1 : 0) << ' ';
    writelocation(out, location);
    if (travelling) {
        if (destination) {
            // A leg that ends at the next daily step is written as one day left: a 0 here
            // would read as a fleet that is not under way. Both arrive at the next step.
            out << (daysleft > 0 ? daysleft : 1) << ' ' << daystravelled << ' ';
            writelocation(out, destination);
        } else {
            // A single 0 stands for no journey; load then expects no travelled days and no
            // destination.
            out << 0 << ' ';
        }
    }
    // Ships of the ten designs, and an orbit fleet's raid station as design -1: it stands for
    // the planet in a raid battle, which a load must not decide for the raiders. Nothing else
    // outside the ten is written.
    auto written = [&](const Ship* s) {
        if (gGame && gGame->designindex(s->design) != -1) return true;
        return !travelling && s->chassis() == CHASSIS_RAIDSTATION;
    };
    // Ships that withdrew from a battle and wait to rejoin are written after the others: the
    // record has no place for them apart, and read back they are in the fleet at once.
    int count = 0;
    // The count comes before the ships and uses the same test as the writing below. If the two
    // differed, load would take ship numbers for the fields that follow.
    eachship(ships, [&](const Ship* s) { count += written(s); });
    eachship(retreated, [&](const Ship* s) { count += written(s); });
    out << count << ' ';
    auto write = [&](const Ship* s) {
        if (written(s))
            out << (gGame ? gGame->designindex(s->design) : -1) << ' ' << s->hull << ' ' << s->crafts << ' ';
    };
    eachship(ships, write);
    eachship(retreated, write);
    for (int d = 0; d < DESIGN_COUNT; ++d) out << ordered[d] << ' ';
    out << fuelneed << ' ' << experience << ' ' << experiencecap << ' ';
    out << buildpayment << ' ' << builddays << ' ' << building << ' ';
    out << reserved[0] << ' ' << reserved[1] << ' ';
}

Fleet* Fleet::load(TextReader& in, Game* game, Planet* orbitat) {
    int32_t version = 0, flag = 0, sys = -1, pl = -1;
    in >> version >> flag >> sys >> pl;
    if (in.fail()) return nullptr;
    const bool t = flag == 1;
    Planet* at = resolve(game, sys, pl, orbitat);
    if (!at || (orbitat && (t || at != orbitat))) return nullptr;

    Fleet* f = new Fleet();  // attached nowhere until the whole record has been read
    // Until the end `f` has no location and is not travelling, so its destructor touches neither a
    // planet nor the Game's list.
    auto bad = [&]() {
        delete f;
        return nullptr;
    };
    if (t) {
        int32_t left = 0;
        in >> left;
        if (in.fail()) return bad();
        if (left != 0) {
            int32_t travelled = 0, dsys = -1, dpl = -1;
            in >> travelled >> dsys >> dpl;
            Planet* to = in.fail() ? nullptr : findplanet(game, dsys, dpl);
            if (!to) return bad();
            f->daysleft = left;
            f->daystravelled = travelled;
            f->destination = to;
        }
    }
    int32_t count = 0;
    in >> count;
    if (in.fail() || count < 0 || count > kMaxSavedShips) return bad();
    const int player = missionplayerfaction();
    bool station = false;
    for (int i = 0; i < count; ++i) {
        int32_t d = -1, hull = 0, crafts = 0;
        in >> d >> hull >> crafts;
        // Checked before `d` is used as an index; -1 is let through for the station case below.
        if (in.fail() || d < -1 || d >= DESIGN_COUNT) return bad();
        if (d == -1) {
            // Outside the ten, an orbit fleet holds only the raid station: it is the planet's,
            // on a design of its own, at the planet. A travelling fleet has none to hold.
            if (!orbitat || t) continue;
            if (hull < 0 || crafts != 1) return bad();
            Design* own = new Design();
            own->setchassis(CHASSIS_RAIDSTATION);
            Ship* s = new Ship(own, 1);
            s->hull = s->shownhull = hull;
            s->owner = at->owner;
            s->x = s->y = s->z = 0.0f;
            f->ships.pushback(s);
            continue;
        }
        Design* D = game && game->designs ? &game->designs[d] : nullptr;
        // Rejects empty wings and wings larger than the design allows.
        if (!D || crafts < 1 || crafts > D->wingsize()) return bad();
        Ship* s = new Ship(D, 0);
        s->hull = s->shownhull = hull;
        s->crafts = crafts;
        // Every design of the ten is the player's, and so is every ship built on one.
        s->owner = player;
        f->ships.pushback(s);
        if (D->chassis == CHASSIS_STATION) station = true;
    }
    for (int d = 0; d < DESIGN_COUNT; ++d) in >> f->ordered[d];
    in >> f->fuelneed >> f->experience;
    // Records before version 101 carry no cap, so the mission's ceiling takes its place and the
    // stream stays aligned for the next fields.
    if (version >= 101)
        in >> f->experiencecap;
    else
        f->experiencecap = maxexperience();
    in >> f->buildpayment >> f->builddays >> f->building >> f->reserved[0] >> f->reserved[1];
    if (in.fail() || f->building < -1 || f->building >= DESIGN_COUNT) return bad();
    for (int d = 0; d < DESIGN_COUNT; ++d)
        if (f->ordered[d] < 0) return bad();

    f->location = at;
    f->travelling = t ? 1 : 0;
    // Held back in a local until the whole record was accepted, so a bad record leaves the planet
    // unchanged.
    if (station) at->station = 1;
    if (t) {
        if (game) game->fleets.pushback(f);
    } else {
        // The displaced fleet is deleted before the assignment, since its destructor clears the
        // planet's pointer.
        if (at->orbitfleet && at->orbitfleet != f) delete at->orbitfleet;
        at->orbitfleet = f;
    }
    return f;
}
