// Ships in the vicinity of the current planet: the chassis body (once per craft of a
// fighter wing), the shield disc whose lit arc shows the shield level, the screen-facing
// health gauge, and the floating damage numbers. Also the chassis scale the weapon fire uses.
#pragma once

#include <cstdint>
#include <string>

class Design;

// The drawing size of a chassis: shield disc, gauge and weapon geometry.
double chassisscale(int32_t chassis);

// Where craft 1..5 of a wing sit around the ship's centre.
void wingoffset(int32_t craft, float out[3]);
// The gauge's health 0..3, the whole wing counted for wings.
float shiphealth(int32_t hull, int32_t designhull, int32_t crafts, int32_t wingsize);

// One vertex of an immediate-mode primitive.
struct ShipVertex {
    float position[3];
    float colour[3];
    float alpha;
    float texcoord[2];
};
// The shield disc: the centre then eleven rim vertices, for a chassis scale, the shield
// points left and those of a full ship, in faction colour c.
void shielddisc(double scale, float shield, float fullshield, const float c[3], ShipVertex out[12]);
// The health gauge quad (P, P + V, Q + V, Q) for chassis scale S, health h and faction
// colour c, given the projected reciprocal w' of the gauge's anchor and the screen's up and
// right directions; false when the gauge is too far away to show.
bool healthgauge(double scale, float health, const float c[3], float wprime, const float up[3],
                 const float right[3], ShipVertex out[4]);
// The alpha byte of a damage number at its life (50 when new).
uint32_t damagealpha(float life);

// What drawing one ship reads of the ship, its design and the battle around it.
struct ShipView {
    float position[3];
    float heading;  // radians
    int32_t owner;
    int32_t hull;
    float shields;
    int32_t crafts;
    int32_t destroyed;  // counts up once the ship is destroyed
    const Design* design;
    bool planetincombat;
    bool hideinterface;
};

// The screen's up and right in the frame ships are drawn in (set by the vicinity pass).
extern float gBillboardUp[3];
extern float gBillboardRight[3];
// The ship or wing, its disc and its gauge (the ship's shots and damage numbers are drawn
// before it by their own calls). Leaves additive blending off and culling off behind the
// drawing layer's back, with the space-icons texture bound.
void drawship(const ShipView& ship);
// One floating damage number at a position, with its life and packed RGB colour.
void drawdamagenumber(const float position[3], float life, uint32_t colour, const std::string& text);
