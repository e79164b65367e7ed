#pragma once
// Surface generation shares its seed across the bodies of a universe build.

// Seed of the next surface: set to the system index by StarSystem::setindex, and every
// Planet::generate uses it and then adds 18.
extern int gPlanetSeed;

struct AngleSector {
    double angle;
    int sector;
};
// qsort ordering of (angle, sector) pairs by angle.
int compareangles(const void* a, const void* b);
