/*
 * Positions star systems, owns their Planet arrays and passes saving and loading on to each body.
 * A system goes through setindex and createplanets, its bodies are filled in, and fixup then links
 * them to it. The body count is not saved, so load needs a system already set up with the same
 * bodies.
 */
#include "world/starsystem.h"

#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "world/planet.h"
#include "world/surface.h"

static const int kFixedPositions[35][2] = {
    {41, 562},  {45, 534},  {103, 596}, {120, 524}, {182, 552}, {57, 454},  {37, 366},
    {79, 331},  {72, 294},  {191, 287}, {228, 260}, {233, 396}, {275, 409}, {300, 370},
    {311, 457}, {408, 362}, {428, 330}, {429, 410}, {400, 473}, {446, 515}, {463, 590},
    {538, 528}, {570, 559}, {503, 225}, {547, 248}, {338, 243}, {352, 300}, {192, 161},
    {119, 148}, {166, 79},  {238, 111}, {250, 44},  {310, 116}, {328, 62},  {528, 139}};

int fixedsystemcount() { return 35; }

StarSystem::StarSystem() = default;

namespace {
// Removing a colony walks every body of its system (trade partners may stand on a
// sister body), so every surface goes while all the bodies still exist; only then is
// the array itself destroyed.
void destroyplanets(Planet*& planets, int32_t& count) {
    for (int i = 0; i < count; ++i) planets[i].freesurface();
    delete[] planets;
    planets = nullptr;
    count = 0;
}
}  // namespace

StarSystem::~StarSystem() { destroyplanets(planets, planetcount); }

void StarSystem::setindex(int i) {
    index = i;
    gPlanetSeed = i;
    explored = 1;
    // The table covers indexes 0 to 34; others draw each coordinate between -1000 and about 1500.
    if (i >= 0 && i < fixedsystemcount()) {
        x = kFixedPositions[i][0];
        y = kFixedPositions[i][1];
    } else {
        // Two draws, x first: 0.07629628 is 2500/32767 as a float.
        x = gamerand() * 0.07629628f - 1000.0f;
        y = gamerand() * 0.07629628f - 1000.0f;
    }
}

void StarSystem::createplanets(int count) {
    // Old bodies go first, so a count of zero or less leaves an empty system.
    destroyplanets(planets, planetcount);
    if (count <= 0) return;
    planets = new Planet[count];
    planetcount = count;
}

void StarSystem::fixup() {
    // Scales in place, so this must run once per placement: (41, 562) becomes (-8.2, 112.4), and a
    // second run would scale that again.
    x *= -0.2f;
    y *= 0.2f;
    for (int i = 0; i < planetcount; ++i) {
        planets[i].known = 0;
        planets[i].system = this;
        planets[i].index = i;
    }
}

void StarSystem::save(std::ostream& out, Game* game) const {
    out << (explored ? 1 : 0) << ' ';
    for (int i = 0; i < planetcount; ++i) planets[i].save(out, game);
}

bool StarSystem::load(TextReader& in, int ssv, int pv, int cv, Game* game) {
    if (ssv >= 101) {
        int v = 0;
        in >> v;
        if (in.fail()) return false;
        explored = (v == 1);
    } else {
        // Older records carry no flag, so a system counts as explored when it has more than one
        // body.
        explored = planetcount > 1;
    }
    // Below version 100 the bodies keep their set-up state. A failure midway leaves the earlier
    // bodies already loaded.
    if (ssv >= 100) {
        for (int i = 0; i < planetcount; ++i)
            if (!planets[i].load(in, pv, cv, game)) return false;
    }
    return true;
}
