// Fleet travel: orbit points, travel times, destination orders, the daily countdown and the
// arrival at a hostile planet with the start of its battle.
#include <cmath>

#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/message.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

// Turns the orbit point about the centre by the angle t * angularspeed and scales it by `s`. At
// time 0 the result is simply orbitx * s.
double Planet::orbitposx(double s, double t) const {
    return (std::sin(t * angularspeed) * orbity + std::cos(t * angularspeed) * orbitx) * s;
}

// The other half of the same rotation; sign and angle must match orbitposx or the point leaves its
// circle.
double Planet::orbitposy(double s, double t) const {
    return (std::cos(t * angularspeed) * orbity - std::sin(t * angularspeed) * orbitx) * s;
}

namespace {
// Without mission hooks no system counts as reachable by gate.
bool gatereachable(StarSystem* s) { return gMissionHooks && gMissionHooks->gatereachable(s); }

Faction* factionof(int id) { return gFactions && id >= 0 && id < FACTION_COUNT ? &gFactions[id] : nullptr; }

// The war bits of the mission flags word, by faction; 0 for the factions arrival sets none.
uint32_t warbit(int faction) {
    switch (faction) {
        case FACTION_EUROPEAN: return 0x40;
        case FACTION_AMERICAN: return 0x80;
        case FACTION_ASIAN: return 0x100;
        case FACTION_UEO: return 0x200;
        default: return 0;
    }
}
}  // namespace

// Each end is weighted by the days spent towards it: with 1 day travelled and 3 left the fleet is
// a quarter of the way. A total of 0 would divide by zero, so the location's point stands.
void Fleet::position(double& x, double& y) const {
    x = y = 0.0;
    if (!location) return;
    x = location->orbitposx(1.0, 0.0);
    y = location->orbitposy(1.0, 0.0);
    if (!destination) return;
    const double total = double(daysleft) + double(daystravelled);
    if (total <= 0.0) return;
    x = (destination->orbitposx(1.0, 0.0) * daystravelled + x * daysleft) / total;
    y = (destination->orbitposy(1.0, 0.0) * daystravelled + y * daysleft) / total;
}

// Returns -1 for no leg and 0 for a fleet without ships. The current location is a valid target
// while under way, which lets a fleet turn back.
int Fleet::legdays(Planet* p, bool bonus) const {
    if (!travelling || !p || (p == location && !destination) || fuelneed == 0) return -1;
    if (ships.isempty()) return 0;
    if (!location) return -1;
    if (p->system == location->system) {
        // The slowest ship sets the pace and 20 is the ceiling. A ship without a design counts as
        // speed 0 and holds the fleet.
        int v = 20;
        for (linkable* l = ships.head; l; l = l->next) {
            const Ship* s = static_cast<const Ship*>(l);
            const int sv = s->design ? s->design->speed() : 0;
            if (sv < v) v = sv;
        }
        // A fleet holding a ship that cannot move (a Station) stays where it is.
        if (v <= 0) return -1;
        // Added after the test for immobile ships, so experience cannot set a station moving; it
        // can lift the speed past 20, to 25.
        if (bonus && experience >= 5.0f) v += 5;
        double x, y;
        // Measured from the present position, so a new order given halfway does not start over
        // from the old planet. A distance of 30 takes 15 days at speed 20 and 12 at 25, with
        // fractions dropped.
        position(x, y);
        const double dx = p->orbitposx(1.0, 0.0) - x, dy = p->orbitposy(1.0, 0.0) - y;
        return int(std::sqrt(dx * dx + dy * dy) * 10.0 / v);
    }
    // Another system: a leg already bound for another system is not re-routed.
    if (destination && destination->system != location->system) return -1;
    double perunit = 0.0;
    // Gates are tried first because they are 16 times quicker: a distance of 0.5 takes 18 days by
    // gate and 288 by hyperdrive.
    if (gatereachable(p->system) && canusegates())
        perunit = 36.0;
    else if (hashyperdrive())
        perunit = 576.0;
    else
        return -1;
    if (!p->system || !location->system) return -1;
    const double dx = p->system->x - location->system->x, dy = p->system->y - location->system->y;
    return int(std::sqrt(dx * dx + dy * dy) * perunit);
}

int Fleet::traveldays(Planet* p) const { return legdays(p, false); }

void Fleet::setdestination(Planet* p) {
    if (!travelling || !p || (p == location && !destination) || fuelneed == 0) return;
    // Without ships there is nothing to move, so the orders change place at once and no arrival or
    // battle follows.
    if (ships.isempty()) {
        location = p;
        return;
    }
    // Worked out before the fields below are overwritten, because legdays reads the old
    // destination and day counts to find the present position. A result of 0 arrives at the next
    // daily step.
    const int days = legdays(p, true);
    if (days < 0) return;
    destination = p;
    daysleft = days;
    daystravelled = 0;
}

// Needs a destination; dailyupdate calls it only when there is one.
void Fleet::arrive() {
    previouslocation = location;
    // Ships that withdrew from a battle elsewhere are given up on arrival.
    retreated.deleteall();
    location = destination;
    destination = nullptr;
    Planet* p = location;
    const int player = missionplayerfaction();
    // A contester goes before the owner as the side to be fought. No holder, or the player, means
    // a peaceful arrival.
    const int h = p->contester != -1 ? p->contester : p->owner;
    if (h == -1 || h == player) return;

    // Set before the hook runs and tested after it, so a hook that clears the flag ends the
    // arrival without a battle.
    p->combat = 1;
    if (gMissionHooks) gMissionHooks->onfleetarrival(h, p);
    if (!p->combat) return;

    Faction* H = factionof(h);
    // The whole defence leaves the pool and the unspent part returns: with 10 before and 3 left
    // after the raiders are placed, the pool is down by 7.
    if (H) H->strengthpool -= p->defence;
    const int left = Planet::spawnraiders(p, p->ships, p->defence, h);
    p->defence = left;
    if (H) H->strengthpool += left;
    p->contester = p->owner == player ? -1 : player;
    if (gGame) gGame->messagelog.missionflags |= warbit(h);

    for (linkable* l = p->ships.head; l; l = l->next) static_cast<Ship*>(l)->placedefender();
    for (linkable* l = ships.head; l; l = l->next) static_cast<Ship*>(l)->placeinformation();

    // If no defenders stand on the planet the battle is over at once, and this flag decides
    // whether it is reported.
    const bool fought = !ships.isempty();
    if (p->ships.isempty()) {
        p->combat = 0;
        // The victory is told only when a ship of the player was there to win it.
        if (fought && gGame) {
            gGame->messagelog.add(planetmessage(-8, p, p->owner == player ? 7 : 5), 1);
        }
        return;
    }
    planetmessage(6, p, 2)->post(3);
}

// The order matters: an arrival clears the destination, so the fleet can build at its new planet
// the same day, and surplus ships are removed before upkeep is taken.
void Fleet::dailyupdate() {
    if (destination) {
        daysleft -= 1;
        daystravelled += 1;
        if (daysleft <= 0) arrive();
    }
    if (!destination && location) {
        const int player = missionplayerfaction();
        if (location->owner == player && location->contester == -1)
            for (int i = 0; i < location->shipyardcapacity; ++i) buildstep();
        // Checked after construction, so a ship finished today already lifts martial law from the
        // player's colonies here.
        if (!ships.isempty())
            for (linkable* l = location->colonies.head; l; l = l->next) {
                Colony* c = static_cast<Colony*>(l);
                if (c->factionid() == player) c->martiallaw = 0;
            }
    }
    trimships();
    Planet* at = destination ? nullptr : location;
    for (linkable* l = ships.head; l; l = l->next) static_cast<Ship*>(l)->dailyupkeep(at, this);
}
