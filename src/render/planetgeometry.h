// Geometry shared by the planet views: vertex records of the surface mesh, the mesh itself,
// a bounding box, small vector helpers and the end hook that turns lamps into glow sprites.
#pragma once

#include <cstdint>
#include <map>
#include <array>

class Planet;

// A vertex as the mesh drawing hands it to the drawing layer.
struct DrawVertex {
    float normal[3];
    float colour[3];
    float position[3];
};

// The surface mesh's vertex (the model meshes' 56-byte record is MeshVertex).
struct SurfaceMeshVertex {
    float colour[3];
    float inward[3];    // minus the unit direction from the planet centre
    float position[3];  // the displaced surface point
    float normal[3];
    void todrawvertex(DrawVertex& out) const;
    void tounitvertex(DrawVertex& out) const;
};

struct CornerVertex {
    int32_t key[4];  // the sectors meeting there, descending; -1 last for three
    SurfaceMeshVertex vertex;
};

constexpr int32_t SURFACE_CAPACITY = 8012;

struct SurfaceMesh {
    SurfaceMeshVertex sectors[SURFACE_CAPACITY];
    CornerVertex corners[SURFACE_CAPACITY];
    int32_t cornercount = 0;
    int32_t* cornerlists[SURFACE_CAPACITY];
    int32_t planetindex = -1;
    int32_t systemindex = -1;
    int32_t cornerpool[SURFACE_CAPACITY];
    int32_t poolfill = 0;
    // False, with the mesh left empty, for a planet larger than the capacities.
    bool valid = false;

    bool build(const Planet* planet);
    void forget() { planetindex = systemindex = -1; }
};
extern SurfaceMesh gSurfaceMesh;

struct BoundingBox {
    float min[3];
    float max[3];
    BoundingBox() { reset(); }
    void reset();
    void add(const float p[3]);
    bool empty() const { return min[0] > max[0]; }
};

// Descending sort comparator: 1 when *a < *b, -1 when larger, 0 when equal.
int32_t compareintdesc(const int32_t* a, const int32_t* b);
// Scales to unit length; a vector of squared length exactly 0 is left as it is.
void normalise3(float v[3]);
void cross3(float out[3], const float a[3], const float b[3]);
// The drawing-coordinate centre (x, y, -z) of a sector.
void sectorcentre(const Planet& p, int s, float out[3]);
// The neighbour pair (a, b) of corner j of sector s.
void cornerpair(const Planet& p, int s, int j, int32_t& a, int32_t& b);

// End hook: GR_POINTS primitives become glow sprites; any other is drawn.
void drawlightpoints();
