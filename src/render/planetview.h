// The planet views: lighting figures, horizon parameters and the globals the vicinity
// drawing leaves for the game step and the ship drawing.
#pragma once

#include <cstdint>

class Planet;

struct PlanetLighting {
    float diffuse[3];        // "lightDiffuse" and "PlanetDiffuse"
    float fill[3];           // "lightFill"
    float buildambient[3];   // "BuildAmbiO" and "BuildAmbiB"
    float planetambient[3];  // "PlanetAmbient"
    float fresnel[3];        // "PlanetFresnel"
};
PlanetLighting planetlighting(const Planet& p);
// The atmosphere colour of the halo and clouds, packed ARGB.
uint32_t atmospherecolour(const Planet& p);
// The colour of a body's marker, packed ARGB: the star's tint, the owner's colour, or grey.
uint32_t planetmarkercolour(const Planet& p);
// A packed ARGB colour as the r, g, b (0..1) an effect vector takes.
void argbtoshadercolour(uint32_t argb, float out[3]);
// Whether a sphere of the given radius about the current local origin lies wholly outside
// the view of the drawing layer's world, view and projection matrices.
bool sphereoutsideview(float radius);
// The effect's vector parameter with a fourth component of 1.
void setshadervector(const char* name, const float v[3]);

struct HorizonParams {
    float eye[3] = {0, 0, 0};
    float centre[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float distance = 0.0f;
    float radius = 0.001f;
    float tangent = -1.0f;  // below 0: the eye is inside the horizon sphere
    float lift = 0.16f;
};
extern HorizonParams gHorizon;

extern float gVicinityFocusA[3];
extern float gVicinityFocusB[3];
extern float gVicinityRadius;
extern float gBillboardUp[3];
extern float gBillboardRight[3];

struct BoundingBox;
// The vicinity's camera hold rule and its focus points from the four boxes (0 the planet).
void vicinityhold(double* hold, int32_t target, double zoom);
void vicinityfocus(const BoundingBox boxes[4]);
