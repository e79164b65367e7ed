#include "world/missionrules.h"

#include "campaign/mission.h"
#include "world/game.h"
#include "world/starsystem.h"

int missionplayerfaction() { return gMission ? gMission->playerfaction() : 1; }

bool missionissystemactive(StarSystem* system) {
    if (gMission) return gMission->issystemactive(system);
    return !gGame || !gGame->currentsystem || (system && system->index == gGame->currentsystem->index);
}

bool missionannouncerange() { return gMission ? gMission->announcerange() : true; }
