/*
 * Sets up a one-system game with a fleet and a group of defenders at one planet, then times
 * Planet::update alone over the frames asked for. The clock is advanced before each timed call,
 * and a battle that ends is rebuilt outside the timing. The run works through the global game
 * speed, which it leaves at 1.
 */
#include "battle.h"

#include <chrono>

#include "foundation/gamerand.h"
#include "world/clock.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

// Cruisers with lasers and lances against corvettes with lasers and missiles: every weapon
// pass, shots in flight and target choice at once.
void makebattle(Game& game, Planet& p, int perside) {
    Design& ours = game.designs[0];
    ours.setchassis(CHASSIS_CRUISER);
    ours.setweapon(19, 0);
    ours.setweapon(28, 2);
    Fleet* f = new Fleet(true, &p);
    f->ordered[0] = perside;
    for (int i = 0; i < perside; ++i) {
        Ship* s = new Ship(&ours, 0);
        s->owner = 1;
        f->ships.pushback(s);
    }
    Design* theirs = new Design();
    theirs->setchassis(CHASSIS_CORVETTE);
    theirs->setweapon(19, 0);
    theirs->setweapon(1, 1);
    for (int i = 0; i < perside; ++i) {
        Ship* s = new Ship(theirs, 1);
        s->owner = 2;
        s->placedefender();
        p.ships.pushback(s);
    }
    p.combat = 1;
}

}  // namespace

double benchbattleframe(int perside, int frames) {
    // Seeded before the game and its planets are built, so that each call starts from the same
    // random sequence.
    gamesrand(1);
    Game* game = new Game();
    game->allocatesystems(1);
    StarSystem& sys = game->systems[0];
    sys.createplanets(2);
    sys.fixup();
    Planet& p = sys.planets[1];
    p.size = 1.0;
    game->currentsystem = &sys;
    game->currentplanet = &p;
    makebattle(*game, p, perside);
    gGameSpeed = 6;
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        updateclock(1.0f / 60.0f);
        const auto t0 = std::chrono::steady_clock::now();
        p.update(true);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!p.combat) {
            // A battle that ended is set up again so that every frame measured fights.
            p.ships.deleteall();
            // Both sides are emptied first because makebattle adds a new fleet and appends to
            // p.ships: survivors would raise the count above perside.
            game->fleets.deleteall();
            makebattle(*game, p, perside);
        }
    }
    gGameSpeed = 1;
    delete game;
    return frames > 0 ? total / frames : 0.0;
}
