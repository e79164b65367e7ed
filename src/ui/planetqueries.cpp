/*
 * Answers questions about a planet's colonies for the interface: who holds it, how many live
 * there, how many buildings of a type stand and where the next one is. Buildings are read from the
 * claimed and frontier sectors of each colony, except for hubs, which are taken from the colonies
 * themselves. gotonextbuilding asks nextbuildingsector for a sector on the current planet and
 * turns the camera there, with the cycle position kept in a global between calls.
 */
#include "ui/planetqueries.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "render/camera.h"
#include "world/colony.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/sounddirector.h"

int32_t gLastBuildingType = 0;
int32_t gBuildingCycleCursor = 0;

namespace {

constexpr double STAR_SIZE = 100.0;
constexpr int32_t TYPE_HUB = 0;
constexpr int32_t FACTIONS = 10;

const Colony* colonyof(const linkable* l) { return static_cast<const Colony*>(l); }

int32_t playerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : -1; }

// Calls f(sector) for every sector of the two sector lists of colony c that lies on the planet.
template <typename F>
void eachlistedsector(const Planet& p, const Colony& c, F f) {
    const int* lists[2] = {c.claimed, c.frontier};
    const int32_t counts[2] = {c.claimedcount, c.frontiercount};
    for (int k = 0; k < 2; ++k) {
        // A null list, a sector number outside the planet or a planet without structures is passed
        // over, so f may index structures directly.
        if (!lists[k]) continue;
        for (int32_t i = 0; i < counts[k]; ++i)
            if (p.validsector(lists[k][i]) && p.structures) f(lists[k][i]);
    }
}

}  // namespace

int32_t planetfaction(const Planet* p) {
    if (!p || p->index == 0 || p->size >= STAR_SIZE || !p->known || p->colonies.isempty()) return -1;
    // An owner set on the planet outranks its colonies; without one the first colony in the list
    // decides.
    if (p->owner >= 0) return p->owner;
    return colonyof(p->colonies.head)->factionid();
}

int32_t planetpopulation(const Planet* p, int32_t* byfaction) {
    // The array needs room for 10 factions and is zeroed even when there is no planet.
    if (byfaction)
        for (int32_t f = 0; f < FACTIONS; ++f) byfaction[f] = 0;
    if (!p) return 0;
    // Summed wide: a crowded planet of cities stays at the largest figure rather than wrapping.
    int64_t total = 0;
    for (const linkable* l = p->colonies.head; l; l = l->next) {
        const Colony* c = colonyof(l);
        total += c->populationcount;
        const int32_t f = c->factionid();
        if (byfaction && f >= 0 && f < FACTIONS) byfaction[f] += c->populationcount;
    }
    return total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(total);
}

int32_t countbuildings(int32_t type, const Planet* p, int32_t faction) {
    if (!p) return 0;
    int32_t n = 0;
    for (const linkable* l = p->colonies.head; l; l = l->next) {
        const Colony* c = colonyof(l);
        if (c->factionid() != faction) continue;
        if (type == TYPE_HUB)
            ++n;
        else
            eachlistedsector(*p, *c, [&](int s) { n += p->structures[s] == type ? 1 : 0; });
    }
    return n;
}

int32_t nextbuildingsector(int32_t type) {
    const Planet* p = gGame ? gGame->currentplanet : nullptr;
    if (!p) return -1;
    const int32_t f = playerfaction();
    std::vector<int32_t> candidates;
    for (const linkable* l = p->colonies.head; l; l = l->next) {
        const Colony* c = colonyof(l);
        if (c->factionid() != f) continue;
        if (type == TYPE_HUB)
            candidates.push_back(c->homesector);
        else
            eachlistedsector(*p, *c, [&](int s) {
                if (p->structures[s] == type) candidates.push_back(s);
            });
    }
    if (candidates.empty()) return -1;
    // Takes the first index past the cursor: with three candidates and a cursor of 0, calls give
    // index 1, 2 and then 0. The cursor is shared by all types, and is a position in this list,
    // not a sector.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (int64_t(i) > gBuildingCycleCursor) {
            gBuildingCycleCursor = int32_t(i);
            return candidates[i];
        }
    gBuildingCycleCursor = 0;
    return candidates[0];
}

void gotonextbuilding(int32_t type) {
    if (type >= 0) gLastBuildingType = type;
    const int32_t s = nextbuildingsector(type);
    // This also covers a missing game or planet, for which nextbuildingsector gives -1, so the
    // lines below can use both.
    if (s < 0) return;
    const Planet* p = gGame->currentplanet;
    // A hub read from a save may name a sector the surface does not have: the camera stays.
    if (!p->validsector(s) || !p->longitude || !p->latitude) return;
    getcamera()->setangles(float(p->longitude[s] - 90.0), float(p->latitude[s] + 90.0), true);
    gGame->zoom += 0.1;
    gSoundCue = SOUND_CAMERA;
}
