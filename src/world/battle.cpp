// The per-frame step of a planet: spin, presence, sector radii, contests, the player's
// fleets at its shipyards, and the orbital battle of the planet in view.
#include <algorithm>
#include <cmath>

#include "world/battle.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/keyheld.h"
#include "world/message.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"

namespace {

constexpr int kShiftKey = 16;
// The most battle steps one frame runs, so that a long frame does not stall the next ones.
constexpr int kMostStepsPerFrame = 40;

// Explosion sounds 2, 3 and 4 take turns, so that three can sound at once.
int sExplosionSound = 0;

Faction* factionof(int id) { return gFactions && id >= 0 && id < FACTION_COUNT ? &gFactions[id] : nullptr; }

bool standing(const Fleet* f, const Planet* p) {
    return f->location == p && !f->destination && !f->ships.isempty();
}

void explode(Ship* s) {
    sExplosionSound = (sExplosionSound + 1) % 3;
    soundhooks().playsound(sExplosionSound + 2, true);
    const float at[3] = {s->x, s->y, s->z};
    const float size = (float(s->design ? s->design->sizeclass : 0) + 0.25f) * 0.25f;
    effecthooks().spawnsparks(at, size);
    effecthooks().spawnsmoke(at, size);
}

enum class Side { Orbit, Travelling, Enemy };

// One battle step of every ship of `list` against `enemies`, with the explosion and removal
// rules after each ship's step.
void stepside(linklist& list, linklist* enemies, Planet* p, Fleet* fleet, Side side, Fleet* engaged,
              bool& playerfought) {
    const int player = missionplayerfaction();
    for (linkable* l = list.head; l;) {
        linkable* after = l->next;
        Ship* s = static_cast<Ship*>(l);
        if (p->combat && s->owner == player) playerfought = true;
        s->combatupdate(enemies, p, fleet, 1.0f);
        if (s->state == SHIPSTATE_CRAFTLOST) {
            s->state = SHIPSTATE_NORMAL;
            explode(s);
        }
        if (s->exittimer > 5 && s->state == SHIPSTATE_DESTROYED) {
            s->state = SHIPSTATE_EXPLODED;
            explode(s);
            if (side == Side::Enemy && engaged) engaged->gainexperience(s->design);
        }
        if (s->exittimer > SHIP_EXITSTEPS) {
            if (side == Side::Travelling && s->owner == player && s->state == SHIPSTATE_NORMAL)
                fleet->retreated.pushback(s);
            else
                delete s;  // a withdrawn ship of the orbit fleet leaves play with it
        }
        l = after;
    }
}

void post(Planet* p, int icon, int textid) {
    if (!gGame) return;
    gGame->messagelog.add(planetmessage(icon, p, textid), 1);
}

}  // namespace

int battlestepsperframe() {
    if (gGameSpeed == 6 || keyheld(kShiftKey)) return 10;
    if (gGameSpeed == 5) return 3;
    return 1;
}

Planet* retreattarget(Fleet* f, Planet* from) {
    Planet* to = f->previouslocation;
    if (to && to != from) return to;
    StarSystem* sys = from->system;
    if (!sys || !sys->planets || sys->planetcount < 1) return to;
    to = &sys->planets[0];
    const int player = missionplayerfaction();
    for (int i = 1; i < sys->planetcount; ++i) {
        Planet* q = &sys->planets[i];
        if (q->owner == player && q->contester == -1) to = q;
    }
    return to;
}

void Planet::battlestep() {
    const int player = missionplayerfaction();
    // A computer faction's station comes out of the station flag at each battle.
    if (combat && station && owner != player) {
        station = 0;
        Design* d = new Design();
        d->setchassis(CHASSIS_STATION);
        if (gMissionHooks) gMissionHooks->outfitstation(d, owner);
        Ship* s = new Ship(d, 0);
        s->owner = owner;
        ships.pushback(s);
        s->placestation();
    }
    linklist* side = nullptr;
    Fleet* engaged = nullptr;
    if (orbitfleet && !orbitfleet->ships.isempty()) {
        side = &orbitfleet->ships;
        stepside(orbitfleet->ships, &ships, this, orbitfleet, Side::Orbit, nullptr, playerfought);
    }
    if (gGame)
        for (linkable* l = gGame->fleets.head; l; l = l->next) {
            Fleet* f = static_cast<Fleet*>(l);
            if (!standing(f, this)) continue;
            engaged = f;
            side = &f->ships;
            stepside(f->ships, &ships, this, f, Side::Travelling, nullptr, playerfought);
        }
    if (side && !ships.isempty()) stepside(ships, side, this, nullptr, Side::Enemy, engaged, playerfought);

    if (!combat) return;
    // The side list found may have been emptied by this step's removals.
    bool playerside = false;
    if (orbitfleet && !orbitfleet->ships.isempty()) playerside = true;
    if (gGame)
        for (linkable* l = gGame->fleets.head; l && !playerside; l = l->next)
            playerside = standing(static_cast<Fleet*>(l), this);
    if (playerside && !ships.isempty()) return;
    endbattle(ships.isempty());
}

void Planet::endbattle(bool victory) {
    const int player = missionplayerfaction();
    if (victory) contester = -1;
    defence = 0;
    for (linkable* l = ships.head; l;) {
        linkable* after = l->next;
        Ship* s = static_cast<Ship*>(l);
        if (s->chassis() == CHASSIS_STATION) {
            station = 1;
            contester = -1;
        } else {
            contester = s->owner == owner ? -1 : s->owner;
            const int back = s->strength * s->crafts;
            defence += back;
            if (Faction* f = factionof(s->owner)) f->strengthpool += back;
        }
        delete s;
        l = after;
    }
    if (orbitfleet)
        for (linkable* l = orbitfleet->ships.head; l;) {
            linkable* after = l->next;
            Ship* s = static_cast<Ship*>(l);
            if (s->chassis() == CHASSIS_STATION) station = 1;
            if (s->chassis() == CHASSIS_RAIDSTATION) delete s;
            l = after;
        }
    combat = 0;
    // "Vanquished" and "destroyed" are told only when a ship of the player took part.
    const bool told = playerfought;
    playerfought = false;
    if (victory) {
        if (told) post(this, -8, owner == player ? 7 : 5);
    } else if (owner == player) {
        owner = -1;
        post(this, -7, 8);
    } else if (told) {
        post(this, -7, 6);
    }
    if (gGameSpeed >= 4) setgamespeed(1);
    if (!gGame) return;
    for (linkable* l = gGame->fleets.head; l; l = l->next) {
        Fleet* f = static_cast<Fleet*>(l);
        if (f->location != this || f->destination) continue;
        for (linkable* r = f->retreated.head; r;) {
            linkable* after = r->next;
            static_cast<Ship*>(r)->exittimer = 0;
            f->ships.pushback(r);
            r = after;
        }
        if (!victory) {
            Planet* to = retreattarget(f, this);
            f->previouslocation = to;
            f->setdestination(to);
        }
    }
}

void Planet::update(bool current) {
    if (size > 5.0) return;
    spin += 0.1 / size;

    // Presence: who lives here, counted from the colonies whose ship has arrived.
    totalpresence = 0;
    if (presence)
        for (int i = 0; i < FACTION_COUNT; ++i) presence[i] = 0;
    for (linkable* l = colonies.head; l; l = l->next) {
        const Colony* c = static_cast<const Colony*>(l);
        if (c->shipdaysleft > 0) continue;
        const int f = c->factionid();
        const int n = c->populationcount / 1000 + c->tier + 1;
        if (presence && f >= 0 && f < FACTION_COUNT) presence[f] += n;
        totalpresence += n;
    }
    if (colonies.isempty()) owner = contester = -1;
    if (totalpresence == 0) totalpresence = 1;

    if (sectorradius && !(sectorsatrest && restsize == size)) {
        bool growing = false;
        for (int s = 0; s < sectorcount; ++s)
            if (sectorradius[s] < size) {
                sectorradius[s] = std::min(size, sectorradius[s] + scaledframetime() * 0.4);
                growing = growing || sectorradius[s] < size;
            }
        sectorsatrest = !growing;
        restsize = size;
    }
    for (linkable* l = colonies.head; l; l = l->next) static_cast<Colony*>(l)->resolvetradepartner();

    const int player = missionplayerfaction();
    auto fleetshere = [&]() {
        bool any = false;
        if (gGame)
            for (linkable* l = gGame->fleets.head; l; l = l->next)
                any = any || standing(static_cast<Fleet*>(l), this);
        return any;
    };
    if (owner == player) {
        if (!ships.isempty())
            contester = static_cast<Ship*>(ships.head)->owner;
        else if (fleetshere())
            contester = -1;
        if (!combat) {
            if (contester != -1) {
                if (orbitfleet) {
                    if (gGame && gGame->selectedfleet == orbitfleet) gGame->selectedfleet = nullptr;
                    delete orbitfleet;
                }
            } else if (shipyardcapacity > 0) {
                if (!orbitfleet) new Fleet(false, this);
                const int slots = gMissionHooks ? gMissionHooks->fleetslots() : 1;
                if (gGame && int(gGame->fleets.count()) < slots) new Fleet(true, this);
            }
        }
    } else {
        if (!ships.isempty())
            contester = static_cast<Ship*>(ships.head)->owner;
        else if (fleetshere())
            contester = player;
        if (contester == owner) contester = -1;
    }

    const float origin[3] = {0.0f, 0.0f, float(size + 2.0)};
    effecthooks().setparticleorigin(origin);
    if (!current) return;

    // The battle runs in fixed steps of a sixtieth of a second of combat time; outside a
    // battle the ships only move and loiter, one step's worth a frame.
    const int n = combat ? battlestepsperframe() : 1;
    battletime += double(combattimestep()) * n;
    // The tolerance keeps a frame of exactly one step's time from rounding down to none.
    int steps = int(battletime + 1e-4);
    battletime -= steps;
    if (steps > kMostStepsPerFrame) steps = kMostStepsPerFrame;
    for (int i = 0; i < steps; ++i) battlestep();
}
