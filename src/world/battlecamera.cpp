/*
 * Measures the axis-aligned box around a planet's vicinity ships and turns it into a centre, a
 * second point and an extent.
 */
#include "world/battlecamera.h"

#include <algorithm>
#include <cmath>

#include "world/planet.h"
#include "world/ship.h"

BattleFrame measurebattle(const Planet* planet) {
    BattleFrame f = {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.1f};
    if (!planet || !planet->ships.head) return f;
    float lo[3], hi[3];
    bool first = true;
    for (linkable* l = planet->ships.head; l; l = l->next) {
        const Ship* s = static_cast<const Ship*>(l);
        const float p[3] = {s->x, s->y, s->z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = first ? p[i] : std::min(lo[i], p[i]);
            hi[i] = first ? p[i] : std::max(hi[i], p[i]);
        }
        first = false;
    }
    // The extent is half the box's diagonal: sides of 6, 8 and 0 give 9 + 16 + 0 and so 5.
    float e = 0.0f;
    for (int i = 0; i < 3; ++i) {
        f.centre[i] = (lo[i] + hi[i]) * 0.5f;
        float h = (hi[i] - lo[i]) * 0.5f;
        e += h * h;
    }
    f.second[0] = f.centre[0];
    // One unit beyond the lowest y, so the two points differ even for a single ship.
    f.second[1] = lo[1] - 1.0f;
    f.second[2] = f.centre[2];
    f.extent = std::max(0.1f, std::sqrt(e));
    return f;
}
