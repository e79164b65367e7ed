#pragma once
// The battle driver's figures: the battle steps a frame runs, and where a beaten fleet
// retreats to.

class Fleet;
class Planet;

// 10 at the fastest combat speed or while Shift is held, 3 at the middle one, else 1.
int battlestepsperframe();
// The fleet's previous location when it is another planet, else the last planet of the
// system (after planet 0) that the player holds uncontested, else planet 0.
Planet* retreattarget(Fleet* fleet, Planet* from);
