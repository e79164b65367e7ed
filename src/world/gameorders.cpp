// The game view's orders to the view and to fleets between star systems: choosing the
// current planet, and the click on a star system.
#include "world/buildorders.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

// Moves the game view to another body or star system and sends the selected fleet along when it
// can go. Choosing a new body sets currentplanet, and only view levels below VIEW_INNER_SYSTEM
// bring zoom, offset base and camera with it. A click on a system works out gate and hyperdrive
// reach first, tries the fleet next, and falls back to moving the view alone through a gate.
void Game::selectplanet(Planet* body) {
    if (!body || body == currentplanet) return;
    currentplanet = body;
    if (viewlevel >= VIEW_INNER_SYSTEM) return;
    zoom = viewlevel == VIEW_ORBIT ? body->size + zoom : 2.0 * body->size;
    offsetbase = body;
    if (const Colony* first = static_cast<const Colony*>(body->colonies.head)) {
        const int hub = first->homesector;
        if (body->longitude && body->latitude && hub >= 0 && hub < body->sectorcount)
            viewhooks().setcameraangles(float(body->longitude[hub] - 90.0),
                                        float(body->latitude[hub] + 105.0), true);
    }
    gSoundCue = SOUND_CAMERA;
}

namespace {

// The first ship of the fleet with one of the chassis, -1 when there is none.
int firstchassis(const Fleet& f, int a, int b) {
    // List order decides: when both chassis are present, the ship that comes first is the one the
    // popup names.
    for (const linkable* l = f.ships.head; l; l = l->next) {
        const int c = static_cast<const Ship*>(l)->chassis();
        if (c == a || c == b) return c;
    }
    return -1;
}

}  // namespace

void Game::travelto(int index) {
    if (!systems || index < 0 || index >= systemcount) return;
    StarSystem* to = &systems[index];
    Planet* star = to->planets && to->planetcount > 0 ? &to->planets[0] : nullptr;
    const bool gate = gMissionHooks && gMissionHooks->gatereachable(to);
    // Without mission hooks no gate is reachable, and hyperdrive reaches any explored system.
    const bool hyper = gMissionHooks ? gMissionHooks->hyperdrivereachable(to) : to->explored != 0;
    // Hands back the system left behind, because currentsystem is already overwritten when the
    // travel hooks need both ends.
    auto move = [&](Fleet* fleet) {
        StarSystem* from = currentsystem;
        currentsystem = to;
        currentplanet = star;
        if (fleet) fleet->setdestination(star);
        return from;
    };
    Fleet* f = selectedfleet;
    // A fleet that already has a destination takes no new order; the click can then still move the
    // view.
    if (f && !f->destination && f->travelling) {
        const bool gates = f->canusegates(), drive = f->hashyperdrive();
        // The gate is tried before the drive, so a fleet able to use both goes by gate.
        if (gates && gate) {
            StarSystem* from = move(f);
            if (gMissionHooks) gMissionHooks->ongatetravel(f, from, to);
            return;
        }
        if (drive && hyper) {
            StarSystem* from = move(f);
            if (gMissionHooks) gMissionHooks->onhyperspacetravel(f, from, to);
            return;
        }
        if (!drive && hyper) {
            // A refusal returns at once, or the view would go through an open gate without the
            // fleet.
            const int small = firstchassis(*f, CHASSIS_CORVETTE, CHASSIS_FRIGATE);
            if (small != -1) {
                errorpopup(small == CHASSIS_CORVETTE ? "Corvettes have no Hyperdrive!"
                                                     : "Frigates have no Hyperdrive!");
                return;
            }
        } else if (!gates && gate && firstchassis(*f, CHASSIS_CRUISER, CHASSIS_CRUISER) != -1) {
            errorpopup("Cruisers are too big to enter hyperspace gates!");
            return;
        }
    }
    if (gate) {
        StarSystem* from = move(nullptr);
        if (gMissionHooks) gMissionHooks->ongatetravel(nullptr, from, to);
    }
}
