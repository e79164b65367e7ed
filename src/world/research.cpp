#include "world/research.h"

int32_t gResearchStatus = 4278;

Research* Research::get() {
    static Research research;
    return &research;
}

void Research::reset() {
    for (uint32_t& f : flags) f = 0;
    currenttopic = -1;
    fundingrate = 100;
    completed = 0;
}

bool Research::isresearched(int topic) const {
    return topic >= 0 && topic < TECHNOLOGY_COUNT && (flags[topic] & 2u) != 0;
}
