// Faction flags of the body rings and the asteroid belt's bands.
#pragma once

#include <vector>

class Planet;

// Texture rectangle of a faction's cell in the flag atlas (column f mod 4, row 3 - f div 4).
struct FlagCell {
    float u0, v0, u1, v1;
};
FlagCell flagcell(int faction);

// A presence flag beside the owner's: its faction and rectangle at depth -1.
struct PresenceFlag {
    int faction;
    float x0, x1, y0, y1;
};
// The flags of every other faction present on an owned body, sized by presence relative to
// the owner's (at most twice it); none when the owner has no presence.
std::vector<PresenceFlag> presenceflags(const Planet& body);

struct BeltVertex {
    float v;
    bool outward;
    float radius;
    float offset;  // the height jitter 0..4 is added to this
};
struct BeltStrip {
    int laststep;
    int divisor;  // theta = k * 2 pi / divisor
    int period;   // grey level = noise[k mod period]
    BeltVertex first, second;
};
constexpr int BELT_STRIPS = 6;
extern const BeltStrip kBeltStrips[BELT_STRIPS];
