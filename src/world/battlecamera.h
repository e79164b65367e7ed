#pragma once
// Where a battle at a planet stands, measured from the ships in its vicinity. Stand-in for
// what Planet::drawvicinity of the renderer leaves for the next frame step.

class Planet;

struct BattleFrame {
    float centre[3];
    float second[3];
    float extent;  // largest distance from the centre to a corner of the box, >= 0.1
};

// The box of the vicinity ships of `planet`: centre, a second point on the near edge of
// the box (so the camera looks along the battle) and the extent.
BattleFrame measurebattle(const Planet* planet);
