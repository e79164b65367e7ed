/*
 * Answers the world's questions about campaign rules from the running mission, with fixed defaults
 * when there is none, and finds the player's next colony in the current system.
 */
#include "world/missionrules.h"

#include "world/missionhooks.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

int gDifficulty = 0;

int missionplayerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : 1; }

bool missionissystemactive(StarSystem* system) {
    if (gMissionHooks) return gMissionHooks->issystemactive(system);
    // Without a mission only the current system counts as active, compared by index; with no game
    // or current system, everything does.
    return !gGame || !gGame->currentsystem || (system && system->index == gGame->currentsystem->index);
}

bool missionannouncerange() { return gMissionHooks ? gMissionHooks->announcerange() : true; }

Planet* findowncolony(int step) {
    if (!gGame) return nullptr;
    Planet* current = gGame->currentplanet;
    StarSystem* system = gGame->currentsystem;
    if (!current || current->combat || !system || !system->planets || system->planetcount < 2) return nullptr;
    const int n = system->planetcount;
    const int i = current->index;
    const int player = missionplayerfaction();
    // Starting at 1 and stopping below n visits each other body once and never the current one.
    // With n = 5, index 0 and step -1 the order is 4, 3, 2, 1.
    for (int m = 1; m < n; ++m) {
        // Wraps both ways; the double modulo keeps a step of -1 from going negative.
        int j = ((i + step * m) % n + n) % n;
        Planet& body = system->planets[j];
        for (linkable* c = body.colonies.head; c; c = c->next)
            if (static_cast<Colony*>(c)->factionid() == player) return &body;
    }
    return nullptr;
}

void selectowncolony(int step) {
    if (Planet* p = findowncolony(step)) gGame->selectplanet(p);
}
