#pragma once
// The game clock: turns the measured frame time into the animation, calendar and combat
// time quantities, and holds the game speed.

#include <cstdint>

// 0 paused, 1 normal, 2 fast, 3 fastest; 4..6 are 1..3 while the current planet fights.
extern int32_t gGameSpeed;

// Per-frame update with the frame time the framework measured (seconds).
void updateclock(float elapsed);

float frametime();
float scaledframetime();
float dayframetime();
float combattimestep();
double gameclock();
double realclock();
int clockangle();
bool clockticked();

int gamespeed();
void setgamespeed(int s);
void ensuregamespeed();

// Rates by effective speed 0..6: animation (A), combat (B), calendar (C).
float clockanimationrate(int s);
float clockcombatrate(int s);
float clockcalendarrate(int s);

// Puts every clock value back to its program-start state (tests and a fresh program).
void resetclock();
