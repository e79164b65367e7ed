/*
 * Each frame, updateclock turns a measured time step into a set of shared values that the small
 * getters hand out until the next call, so code that reads them earlier in a frame gets the
 * previous frame's figures. The game speed picks an entry in three rate tables, and an open modal
 * panel counts as speed 0 without changing the stored speed.
 */
#include "world/clock.h"

#include <cmath>

#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"

int32_t gGameSpeed = 0;

namespace {
float sFrameTime = 0.0f;
float sDayFrameTime = 0.0f;
float sScaledFrameTime = 0.0f;
float sCombatTimeStep = 0.0f;
double sGameClock = 0.0;
double sRealClock = 0.0;
int sClockAngle = 0;
bool sClockTicked = false;

const float kRateA[7] = {0.0f, 0.5f, 1.0f, 2.0f, 0.5f, 1.0f, 2.0f};
const float kRateB[7] = {0.0f, 1.0f, 1.5f, 2.0f, 1.0f, 1.0f, 1.0f};
const float kRateC[7] = {0.0f, 1.0f, 10.0f, 50.0f, 0.0f, 0.0f, 0.0f};

bool modalpanelopen() { return interfacehooks().modalpanelopen(); }

bool currentplanetincombat() { return gGame && gGame->incombat(); }

// A speed outside 0..6 gets the rates of a paused game.
int rateindex(int s) { return (s < 0 || s > 6) ? 0 : s; }
}  // namespace

float clockanimationrate(int s) { return kRateA[rateindex(s)]; }
float clockcombatrate(int s) { return kRateB[rateindex(s)]; }
float clockcalendarrate(int s) { return kRateC[rateindex(s)]; }

void updateclock(float elapsed) {
    float ft = elapsed;
    if (ft > 0.1f) ft = 0.1f;
    // A clock that runs backwards or reports nonsense must not run the world backwards.
    if (!(ft >= 0.0f)) ft = 0.0f;
    sFrameTime = ft;
    sRealClock += ft;
    if (sRealClock > 18000.0) sRealClock -= 18000.0;
    int s = modalpanelopen() ? 0 : rateindex(gGameSpeed);
    sDayFrameTime = ft * kRateC[s] * 50.0f;
    sCombatTimeStep = ft * kRateB[s] * 60.0f;
    sScaledFrameTime = ft * kRateA[s];
    sGameClock += sScaledFrameTime;
    // At 50 degrees a second, 18000 seconds make 900000 degrees, exactly 2500 turns, so the wrap
    // does not make the angle jump.
    if (sGameClock > 18000.0) sGameClock -= 18000.0;
    int a = int(std::fmod(sGameClock * 50.0, 360.0));
    // The angle is in whole degrees: a 0.016 s frame at speed 1 adds 0.4 degrees, so only some
    // frames tick.
    sClockTicked = (a != sClockAngle);
    sClockAngle = a;
}

float frametime() { return sFrameTime; }
float scaledframetime() { return sScaledFrameTime; }
float dayframetime() { return sDayFrameTime; }
float combattimestep() { return sCombatTimeStep; }
double gameclock() { return sGameClock; }
double realclock() { return sRealClock; }
int clockangle() { return sClockAngle; }
bool clockticked() { return sClockTicked; }

int gamespeed() { return modalpanelopen() ? 0 : gGameSpeed; }

void setgamespeed(int s) {
    // Combat maps 1..3 to 4..6, whose calendar rate is 0, so the day step stays 0 at those speeds.
    if (currentplanetincombat() && s >= 1 && s <= 3)
        gGameSpeed = s + 3;
    else
        gGameSpeed = s;
}

void ensuregamespeed() {
    if (gGameSpeed == 0) gGameSpeed = currentplanetincombat() ? 4 : 1;
}

void resetclock() {
    gGameSpeed = 0;
    sFrameTime = sDayFrameTime = sScaledFrameTime = sCombatTimeStep = 0.0f;
    sGameClock = sRealClock = 0.0;
    sClockAngle = 0;
    sClockTicked = false;
}
