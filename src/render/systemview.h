// Pieces of the solar-system view shared with the rings, the pick and the tests.
#pragma once

#include <cstdint>
#include <string>

class Planet;

extern float gEyePosition[3];  // the eye in world space of the system view
extern double gRingAlpha;      // 0 until the first system view, then 0.4
extern uint8_t gAsteroidBeltBuilt;

constexpr int TRADE_ROUTE_VERTICES = 130;

// Keeps size / (distance from the world top's origin to the eye) within min..max.
void clampapparentsize(double& size, float min, float max);
// The owner label of an owned body: under a pending attack it starts with the attack icon in
// the attacker's colour, which is left as the current draw colour.
std::string ownerlabel(const Planet& body);
// The arch of a trade route from one body's orbit point to another's, pulsing with phase.
void drawtraderoute(const Planet& from, const Planet& to, int phase);
// Builds the asteroid belt into its batch (once per run).
void drawasteroidbelt();
// The first row of the noise value table, grey levels 0..1.
float noisevalue(int index);
