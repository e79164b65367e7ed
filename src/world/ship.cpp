#include "world/ship.h"

#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/missionrules.h"
#include "world/planet.h"

namespace {
Faction* factionof(int id) { return gFactions && id >= 0 && id < FACTION_COUNT ? &gFactions[id] : nullptr; }
}  // namespace

Ship::Ship(Design* d, int s) : strength(s), design(d) {
    if (design) {
        design->shipsbuilt += 1;
        hull = shownhull = fullhull = design->hull();
        shields = fullshields = float(design->shields());
        const int c = design->chassis;
        if (c == CHASSIS_FIGHTER || c == CHASSIS_WING || c == CHASSIS_ADVFIGHTER) crafts = design->wingsize();
    }
    placeinformation();
    loadammo();
}

Ship::~Ship() {
    alive = 0;
    if (!design) return;
    design->shipsbuilt -= 1;
    // A computer faction's design belongs to its ships; the player's belong to the Game.
    const bool gamedesign = gGame && gGame->designindex(design) != -1;
    if (design->shipsbuilt <= 0 && owner != missionplayerfaction() && !gamedesign) delete design;
}

void Ship::placeinformation() { battlecounter = 0; }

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
        fullshields = float(design->shields());
        fullhull = design->hull();
    }
    loadammo();
    shields = fullshields;
    int cost = 0;
    if (planet && planet->owner == owner && hull < fullhull) {
        hull += 1;
        cost = 50;
        if (fleet && fleet->experience >= 10.0f) {
            cost = 25;
            if (hull < fullhull) hull += 1;
        }
    }
    shownhull = hull;
    if (planet) planet->contester = planet->owner == owner ? -1 : owner;
    if (Faction* f = factionof(owner)) f->post(-cost, LEDGER_SHIPS);
}

void Ship::monthlyupkeep() {
    if (Faction* f = factionof(owner)) f->post(-(design ? design->upkeepcost() : 0) * crafts, LEDGER_SHIPS);
}
