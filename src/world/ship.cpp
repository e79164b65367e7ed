/*
 * Builds, places, supplies, repairs and destroys ships, moves their shots, and writes ship lists
 * as text and reads them back. A ship takes a slot of the handle table when constructed and gives
 * it up when destroyed; ShipRef checks the slot's generation, so a target may die while a shot is
 * in flight. Shot::update advances a shot until it calls land, which lowers the target's shownhull
 * and leaves a DamageNumber with the firer. Ships share a Design and count themselves in its
 * shipsbuilt, which decides when it is deleted. Constructing ships and shots draws from gamerand,
 * so their order affects later draws.
 */
#include "world/ship.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/missionrules.h"
#include "world/planet.h"

namespace {
// Null for an owner of -1, for an id past the table and while gFactions is null, so callers test
// the result before posting costs.
Faction* factionof(int id) { return gFactions && id >= 0 && id < FACTION_COUNT ? &gFactions[id] : nullptr; }

constexpr double kDegrees = M_PI / 180.0;

// The handle table behind ShipRef: one entry per slot, its generation raised whenever the
// ship holding it is destroyed.
struct Handle {
    Ship* ship = nullptr;
    uint32_t generation = 1;
};
// Kept for the whole run, so that ships destroyed during the program's exit still find it.
std::vector<Handle>& handles() {
    static auto* table = new std::vector<Handle>();
    return *table;
}
std::vector<int32_t>& freehandles() {
    static auto* list = new std::vector<int32_t>();
    return *list;
}

// Reuses the most recently freed slot and grows the table only when none is free. A reused slot
// keeps the generation that releasehandle raised, which tells the new ship from the old one.
int32_t takehandle(Ship* s) {
    int32_t slot;
    if (!freehandles().empty()) {
        slot = freehandles().back();
        freehandles().pop_back();
    } else {
        slot = int32_t(handles().size());
        handles().push_back(Handle{});
    }
    handles()[size_t(slot)].ship = s;
    return slot;
}

// Raising the generation cuts off old references: a ShipRef with slot 3, generation 1 still finds
// slot 3 after another ship moves in, but the table now says 2 and get() returns null.
void releasehandle(int32_t slot) {
    if (slot < 0 || size_t(slot) >= handles().size()) return;
    Handle& h = handles()[size_t(slot)];
    h.ship = nullptr;
    h.generation += 1;
    freehandles().push_back(slot);
}

uint32_t generationof(int32_t slot) { return handles()[size_t(slot)].generation; }
}  // namespace

// ---- ShipRef ----

void ShipRef::set(Ship* s) {
    // A null, dying or slotless ship empties the reference. The test reads s->alive, so a non-null
    // pointer must still lead to a Ship.
    if (!s || s->alive != SHIP_ALIVE || s->handle() < 0) {
        slot = -1;
        generation = 0;
        return;
    }
    slot = s->handle();
    generation = generationof(slot);
}

Ship* ShipRef::get() const {
    if (slot < 0 || size_t(slot) >= handles().size()) return nullptr;
    const Handle& h = handles()[size_t(slot)];
    return h.generation == generation ? h.ship : nullptr;
}

bool ShipRef::differs(Ship* s) {
    Ship* mine = get();
    if (!mine) slot = -1;
    if (s && s->alive != SHIP_ALIVE) s = nullptr;
    return mine != s;
}

void randomoffset(float h, float out[3]) {
    // Maps a draw of 0 to -h and 32767 to +h; with h = 0.5 the results run from -0.5 to 0.5. Uses
    // three draws.
    for (int i = 0; i < 3; ++i) out[i] = float(gamerand()) * 2.0f * h / 32767.0f - h;
}

// ---- Ship ----

Ship::Ship(Design* d, int s) : strength(s), design(d) {
    refslot = takehandle(this);
    if (design) {
        // Balanced by the decrement in the destructor; the count tells the last ship of a design
        // that nobody else uses it.
        design->shipsbuilt += 1;
        hull = shownhull = fullhull = design->hull();
        shields = fullshields = float(design->shields());
        const int c = design->chassis;
        // Other chassis keep the default of one craft. This must be settled before loadammo below,
        // which multiplies by crafts.
        if (c == CHASSIS_FIGHTER || c == CHASSIS_WING || c == CHASSIS_ADVFIGHTER) crafts = design->wingsize();
    }
    placeinformation();
    loadammo();
}

Ship::~Ship() {
    // Clearing the mark and the handle comes first, so that every ShipRef to this ship already
    // reads null while its lists and design are taken apart.
    alive = 0;
    releasehandle(refslot);
    refslot = -1;
    numbers.deleteall();
    shots.deleteall();
    if (!design) return;
    design->shipsbuilt -= 1;
    // A computer faction's design belongs to its ships, and so does a raid station's whoever
    // holds the planet now; the player's belong to the Game.
    const bool gamedesign = gGame && gGame->designindex(design) != -1;
    const bool own = owner != missionplayerfaction() || design->chassis == CHASSIS_RAIDSTATION;
    if (design->shipsbuilt <= 0 && own && !gamedesign) delete design;
}

int Ship::chassis() const { return design ? design->chassis : -1; }

void Ship::placeinformation() {
    const int r = gamerand();
    // Heading spans -45 to 45 degrees. Pitch spans -20 to 20, because a draw between -10 and 10 is
    // multiplied by M_PI / 90, two degrees a unit. With both at zero the ship stands at (0, -20,
    // 0), facing the origin along y.
    heading = float((double(r) * 90.0 / 32767.0 - 45.0) * kDegrees);
    const int r2 = gamerand();
    pitch = float((double(r2) * 20.0 / 32767.0 - 10.0) * M_PI / 90.0);
    x = float(-20.0 * std::sin(heading) * std::cos(pitch));
    y = float(-20.0 * std::cos(heading) * std::cos(pitch));
    z = float(10.0 * std::sin(pitch));
    battlecounter = 0;
}

void Ship::placedefender() {
    const int r = gamerand();
    // The remainders give whole steps: headings of -45 to 44 degrees and pitches of -20 to 18
    // degrees, two at a time.
    heading = float(double(r % 90 - 45) * kDegrees);
    const int r2 = gamerand();
    pitch = float(double(r2 % 20 - 10) * M_PI / 90.0);
    x = float(-20.0 * std::sin(heading) * std::cos(pitch));
    y = 0.0f;
    z = float(5.0 * std::sin(pitch));
    // Turned about half a circle only after x was worked out from the old heading; turning first
    // would flip the sign of x.
    heading += 3.14f;
    battlecounter = -1;
}

void Ship::placestation() {
    x = 0.0f;
    y = -5.0f;
    pitch = 0.0f;
    heading = 3.14f;
    battlecounter = -1;
}

// Fills each of the eight mounts to its full load and clears its reload time. The load is crafts
// times a factor for the weapon code; a mount with code 0 gets nothing.
void Ship::loadammo() {
    for (int i = 0; i < 8; ++i) {
        const int w = design ? design->weapon(i) : 0;
        int a = crafts;
        switch (w) {
            case 1:
            case 4:
            case 6: a *= 2; break;
            case 2:
            case 3:
            case 10:
            case 12: a *= 4; break;
            case 5: a *= 5; break;
            case 7: a *= 6; break;
            default: break;
        }
        // The chassis factor applies only to loads above one. One cruiser with weapon 2 gets 1 * 4
        // * 20 = 80, while a code without a factor in the switch stays at 1.
        if (a > 1 && design) {
            const int c = design->chassis;
            if (c == CHASSIS_FRIGATE || c == CHASSIS_GEN1) a *= 10;
            if (c == CHASSIS_CRUISER || c == CHASSIS_EXODUS) a *= 20;
        }
        if (w == 0) a = 0;
        ammo[i] = fullammo[i] = a;
        reload[i] = 0.0f;
    }
}

void Ship::dailyupkeep(Planet* planet, Fleet* fleet) {
    if (design) {
        // Read again from the design each day, before the shields are refilled and the hull is
        // compared with its limit.
        fullshields = float(design->shields());
        fullhull = design->hull();
    }
    loadammo();
    shields = fullshields;
    int cost = 0;
    // At 7 of 10 hull a ship gains one point for 50, or two for 25 if its fleet has 10 experience.
    // At 9 of 10 the experienced repair still costs 25 but stops at 10.
    if (planet && planet->owner == owner && hull < fullhull) {
        hull += 1;
        cost = 50;
        if (fleet && fleet->experience >= 10.0f) {
            cost = 25;
            if (hull < fullhull) hull += 1;
        }
    }
    shownhull = hull;
    // Each ship overwrites this field, so with several ships at one planet the last one updated
    // decides it.
    if (planet) planet->contester = planet->owner == owner ? -1 : owner;
    if (Faction* f = factionof(owner)) f->post(-cost, LEDGER_SHIPS);
}

void Ship::monthlyupkeep() {
    if (Faction* f = factionof(owner)) f->post(-(design ? design->upkeepcost() : 0) * crafts, LEDGER_SHIPS);
}

// ---- Shot and DamageNumber ----

Shot::Shot() { phase = double(gamerand()) * 600.0 * 0.01; }
Shot::~Shot() = default;

void Shot::update(Ship* firer, float k) {
    if (landed) return;
    progress += k;
    // Some shots end before the full transit. With a transit of 100, an intercepted missile ends
    // at 70 and an evaded one at 80; an evaded turret or gun shot also ends at 80, without sparks
    // or smoke.
    const float f = (result & SHOT_INTERCEPTED) ? 0.7f : 0.8f;
    const int cls = result & 0xFF;
    const float here[3] = {x, y, z};
    if (progress >= float(transit) * f) {
        bool early = false;
        if ((cls == SHOT_MISSILE || cls == SHOT_ROCKET) &&
            (result & (SHOT_LASERPD | SHOT_EVADED | SHOT_INTERCEPTED | SHOT_GAUSSPD))) {
            effecthooks().spawnsparks(here, 0.1f);
            effecthooks().spawnsmoke(here, 0.1f);
            early = true;
        } else if (cls == SHOT_TORPEDO && (result & SHOT_INTERCEPTED)) {
            effecthooks().spawnsparks(here, 0.5f);
            effecthooks().spawnsmoke(here, 0.5f);
            early = true;
        } else if ((cls == SHOT_TURRET || cls == SHOT_GUN) && (result & SHOT_EVADED)) {
            early = true;
        }
        if (early) {
            land(firer);
            return;
        }
    }
    if (progress < float(transit)) return;
    Ship* t = target.get();
    // Only a hit without any result flag on a living target bursts here. The table is indexed by
    // weapon class, so the class is checked against SHOT_GUN first; lasers and lances have size 0
    // and show nothing.
    if (!(result & SHOT_FLAGS) && t) {
        static const float kBurst[7] = {0.1f, 0.2f, 0.0f, 0.0f, 0.5f, 0.05f, 0.1f};
        if (cls <= SHOT_GUN && kBurst[cls] > 0.0f) {
            float at[3];
            randomoffset(0.5f, at);
            at[0] += t->x;
            at[1] += t->y;
            at[2] += t->z;
            effecthooks().spawnsparks(at, kBurst[cls]);
            effecthooks().spawnsmoke(at, kBurst[cls]);
        }
    }
    // Evaded shots that did not end early fly on past the target, landing once progress exceeds
    // twice the transit.
    if ((result & SHOT_EVADED) && progress <= 2.0f * float(transit)) return;
    land(firer);
}

void Shot::land(Ship* firer) {
    // Set before the target is looked up, so a shot whose target is gone also stops being updated.
    landed = 1;
    // A target destroyed meanwhile takes nothing and shows nothing.
    Ship* t = target.get();
    if (!t) return;
    uint32_t colour = 0;
    bool any = false;
    // Later calls override earlier ones, so the order below is the colour priority, lowest first.
    // A shot with amount 3 and SHOT_SHIELDS gets the shield colour, not the red for damage.
    auto pick = [&](bool when, uint32_t c) {
        if (when) {
            colour = c;
            any = true;
        }
    };
    pick(amount > 0, 0xFF0000);
    pick(result & SHOT_GAUSSPD, 0x884400);
    pick(result & SHOT_LASERPD, 0x004488);
    pick(result & SHOT_INTERCEPTED, 0x888888);
    pick(result & SHOT_SHIELDS, 0x00FFFF);
    // Only the displayed hull falls here, when the shot arrives; hull itself is not touched.
    if (amount > 0) t->shownhull -= amount;
    if (any && firer) {
        const float at[3] = {t->x, t->y, t->z};
        firer->numbers.pushfront(new DamageNumber(at, std::to_string(std::abs(amount)), colour));
    }
}

DamageNumber::DamageNumber(const float p[3], const std::string& t, uint32_t c)
    : x(p[0]), y(p[1]), z(p[2]), colour(c), text(t) {}
DamageNumber::~DamageNumber() = default;

// ---- the battle records near a planet ----

namespace {
// Bounds both counts read by loadships before they drive any loop or allocation.
constexpr int kMaxSavedShips = 100000;
}

void saveships(std::ostream& out, const linklist& ships) {
    // Designs are told apart by pointer and written once, in order of first use; ships then name
    // them by position. Ships using designs A, B, A are written with indexes 0, 1, 0.
    std::vector<const Design*> designs;
    for (linkable* l = ships.head; l; l = l->next) {
        const Design* d = static_cast<const Ship*>(l)->design;
        bool seen = false;
        for (const Design* e : designs) seen = seen || e == d;
        if (d && !seen) designs.push_back(d);
    }
    out << designs.size() << ' ';
    for (const Design* d : designs) d->save(out);
    out << ships.count() << ' ';
    for (linkable* l = ships.head; l; l = l->next) {
        const Ship* s = static_cast<const Ship*>(l);
        int index = -1;
        for (size_t i = 0; i < designs.size(); ++i)
            if (designs[i] == s->design) index = int(i);
        // The order of these fields is the format: loadships reads them back in the same order, so
        // a change here needs the same change there.
        out << index << ' ' << s->owner << ' ' << s->strength << ' ' << s->hull << ' ' << s->shownhull << ' '
            << s->shields << ' ' << s->crafts << ' ' << s->x << ' ' << s->y << ' ' << s->z << ' '
            << s->heading << ' ' << s->speed << ' ' << s->battlecounter << ' ' << s->state << ' '
            << s->exittimer << ' ';
        for (int i = 0; i < 8; ++i) out << s->ammo[i] << ' ';
    }
}

bool loadships(TextReader& in, linklist& ships) {
    int32_t nd = 0;
    in >> nd;
    if (in.fail() || nd < 0 || nd > kMaxSavedShips) return false;
    std::vector<std::unique_ptr<Design>> designs;
    for (int i = 0; i < nd; ++i) {
        designs.push_back(std::make_unique<Design>());
        if (!designs.back()->load(in)) return false;
    }
    struct Record {
        int32_t design, owner, strength, hull, shownhull, crafts, counter, state, exit;
        double shields, x, y, z, heading, speed;
        int32_t ammo[8];
    };
    int32_t ns = 0;
    in >> ns;
    if (in.fail() || ns < 0 || ns > kMaxSavedShips) return false;
    std::vector<Record> records;
    records.resize(size_t(ns));
    for (Record& r : records) {
        in >> r.design >> r.owner >> r.strength >> r.hull >> r.shownhull >> r.shields >> r.crafts >> r.x >>
            r.y >> r.z >> r.heading >> r.speed >> r.counter >> r.state >> r.exit;
        for (int32_t& a : r.ammo) in >> a;
        if (in.fail()) return false;
        // The design index must be checked before the next line uses it to look up the wing size.
        if (r.design < 0 || r.design >= nd || r.owner < -1 || r.owner >= FACTION_COUNT) return false;
        if (r.crafts < 1 || r.crafts > designs[size_t(r.design)]->wingsize()) return false;
        if (r.state < -1 || r.state > 2 || r.exit < 0 || r.exit > SHIP_EXITSTEPS + 1) return false;
        if (r.strength < 0 || r.strength > kStrengthLimit) return false;
        for (double v : {r.shields, r.x, r.y, r.z, r.heading, r.speed})
            if (!std::isfinite(v)) return false;
        for (int32_t a : r.ammo)
            if (a < 0) return false;
    }
    // Everything is read and checked: the ships are made.
    for (const Record& r : records) {
        Design* d = designs[size_t(r.design)].get();
        // The constructor sets fullammo and raises shipsbuilt; the recorded values then replace
        // its random placement and full strength.
        Ship* s = new Ship(d, r.strength);
        s->owner = r.owner;
        s->hull = r.hull;
        s->shownhull = r.shownhull;
        s->shields = float(r.shields);
        s->crafts = r.crafts;
        // A record cannot give a mount more than the design's full load as the constructor
        // computed it.
        for (int i = 0; i < 8; ++i) s->ammo[i] = std::min(r.ammo[i], s->fullammo[i]);
        s->x = float(r.x);
        s->y = float(r.y);
        s->z = float(r.z);
        s->heading = float(r.heading);
        s->speed = float(r.speed);
        s->battlecounter = r.counter;
        s->state = r.state;
        s->exittimer = r.exit;
        ships.pushback(s);
    }
    // The designs now belong to their ships; one without ships is dropped here.
    for (auto& d : designs)
        if (d->shipsbuilt > 0) d.release();
    return true;
}
