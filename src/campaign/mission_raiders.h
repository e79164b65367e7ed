#pragma once
// The base mission's raider groups, fleet experience levels and station fit, as data the
// mission operations apply.

class Ship;

// One craft of a raider group: the design's chassis, the weapon and module fits in the
// order they are applied, and the ship's strength value.
struct RaiderShip {
    struct Fit {
        int id;
        int slot;
    };
    int chassis = 0;
    Fit weapons[10] = {};
    int weaponcount = 0;
    Fit modules[8] = {};
    int modulecount = 0;
    int value = 0;
    // Escorts stand at the leader's position; heading = leader's + this (radians).
    float headingoffset = 0.0f;
};

struct RaiderGroup {
    int cost = 0;
    RaiderShip ships[4];
    int count = 0;
};

// Number of a faction's raider options (0 for a faction without a list).
int raideroptioncount(int faction);
// How many of the faction's options the strength affords, technology conditions included.
int raideroptionsaffordable(int faction, int strength);
// Option `option` by position in the faction's list, fitted for the given year.
RaiderGroup raidergroup(int faction, int option, int year);

// Builds one raider craft of `faction` on a design of its own with the entry's chassis,
// weapons and modules; an escort stands at the leader with its heading turned by the entry's
// offset.
Ship* makeraidership(const RaiderShip& entry, int faction, const Ship* leader);

// The experience level reached when experience equals its cap exactly: the game text and
// icon to post and the new cap. False when nothing is reached.
bool experiencelevel(float experience, float cap, int& textid, int& icon, float& newcap);
// Posts the level message (advisor 0, no link) and raises the cap; false when none.
bool applyexperiencelevel(float experience, float& cap);

// The fit every orbital station gets: weapons then modules, (id, slot) in order.
struct StationFit {
    RaiderShip::Fit weapons[8];
    RaiderShip::Fit modules[8];
};
StationFit stationfit();
