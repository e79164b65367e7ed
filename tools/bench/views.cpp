#include "views.h"

#include "render/camera.h"
#include "render/gr.h"
#include "render/planettextures.h"
#include "render/renderer.h"
#include "foundation/userfolder.h"
#include <cstdio>
#include "world/clock.h"
#include "world/design.h"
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
        // As the program's start-up: factions, ship designs, structure tables, the game.
        Faction::initalise();
        Design::initalise();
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
    g->hoveredsector = -1;  // the close view outlines one; no other view keeps it
    g->orbitaltime = 40.0;
    Camera* c = getcamera();
    *c = Camera();
    c->scale = 1.0f;
    c->setangles(20.0f, -35.0f, true);
    setgamespeed(1);
}

// The home planet's textures made again (no cache) or read from the cache.
void maketextures(bool fromcache) {
    PlanetTextureSynth& synth = PlanetTextureSynth::get();
    if (!synth.colour) synth.createdeviceobjects();
    if (!gRenderer || !gGame || !gGame->currentplanet) return;
    if (!fromcache) {
        const Planet* p = gGame->currentplanet;
        const int si = p->system ? p->system->index : -1;
        std::remove(userpath(cachename('C', si, p->index)).c_str());
        std::remove(userpath(cachename('N', si, p->index)).c_str());
    }
    gRenderer->texturekey = PlanetKey();
    synth.update();
}

}  // namespace

void benchgalaxysetup() { setupgame(VIEW_GALAXY, 75000.0); }
void benchsystemsetup() { setupgame(VIEW_SYSTEM, 3000.0); }
void benchclosesetup() {
    setupgame(VIEW_SURFACE, 3.0);
    // a building queued and the sector under the mouse outlined, with its colonies' labels
    if (gGame && gGame->currentplanet) {
        Planet* p = gGame->currentplanet;
        for (int s = 0; s < p->sectorcount; ++s)
            if (p->sectorcolonies && p->sectorcolonies[s] && p->structures[s] < 0) {
                gGame->hoveredsector = s;
                break;
            }
    }
    maketextures(true);
}
void benchsynthesissetup() { setupgame(VIEW_SURFACE, 3.0); }
void benchsynthesisframe() { maketextures(false); }
void benchcacheframe() { maketextures(true); }
// Below the close zoom the frame's update gives the planet its textures, as for the close view.
void benchvicinitysetup() {
    setupgame(VIEW_ORBIT, 60.0);
    maketextures(true);
}

void benchviewframe() {
    if (gGame) gGame->drawscene();
}

void benchviewsteardown() {
    delete gGame;
    Faction::freeall();
}
