#include "views.h"

#include "render/camera.h"
#include "render/gr.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "world/worldsetup.h"

namespace {

// The new game's universe, seen from Terra.
void setupgame(int level, double zoom) {
    if (!gGame) {
        Faction::initalise();
        Planet::initalise();
        new Game;
        resetuniverse();
    }
    Game* g = gGame;
    if (!g->systems || g->systems[0].planetcount < 4) return;
    g->currentsystem = &g->systems[0];
    g->currentplanet = &g->systems[0].planets[3];
    for (int i = 0; i < g->currentsystem->planetcount; ++i) g->currentsystem->planets[i].known = 1;
    g->viewlevel = level;
    g->zoom = zoom;
    g->orbitaltime = 40.0;
    Camera* c = getcamera();
    *c = Camera();
    c->scale = 1.0f;
    c->setangles(20.0f, -35.0f, true);
    setgamespeed(1);
}

}  // namespace

void benchgalaxysetup() { setupgame(VIEW_GALAXY, 75000.0); }
void benchsystemsetup() { setupgame(VIEW_SYSTEM, 3000.0); }

void benchviewframe() {
    if (gGame) gGame->drawscene();
}

void benchviewsteardown() {
    delete gGame;
    Faction::freeall();
}
