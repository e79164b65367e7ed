#include "world/missionrules.h"

#include "world/missionhooks.h"
#include "world/game.h"
#include "world/starsystem.h"

int gDifficulty = 0;

int missionplayerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : 1; }

bool missionissystemactive(StarSystem* system) {
    if (gMissionHooks) return gMissionHooks->issystemactive(system);
    return !gGame || !gGame->currentsystem || (system && system->index == gGame->currentsystem->index);
}

bool missionannouncerange() { return gMissionHooks ? gMissionHooks->announcerange() : true; }
