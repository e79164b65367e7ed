/*
 * Draws pseudorandom numbers from one shared 32-bit state that wraps on overflow.
 */
#include "foundation/gamerand.h"

namespace {
uint32_t gRandState = 1;
}

void gamesrand(uint32_t seed) { gRandState = seed; }

int gamerand() {
    // From state 1 this gives 2745024, whose upper half is 41.
    gRandState = gRandState * 214013u + 2531011u;
    return static_cast<int>((gRandState >> 16) & 32767u);
}

uint32_t gamerandstate() { return gRandState; }
