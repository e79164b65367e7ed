// The immediate-mode drawing layer over the Direct3D device: one primitive at a time between
// grbegin and grend, three matrix stacks, the current vertex attributes, three directional
// lights and a few kept states. Callers think right-handed: z is negated in every translation
// and rotation. Picking by name stack and the projection helpers live here too (grpick.cpp).
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"

// Matrix stacks (grmatrixmode)
constexpr int32_t GR_PROJECTION = 2;
constexpr int32_t GR_WORLD = 3;
constexpr int32_t GR_VIEW = 4;
constexpr int32_t GR_MODELVIEW = 50;

// Primitive modes (grbegin)
constexpr int32_t GR_LINES = 5;
constexpr int32_t GR_LINESTRIP = 6;
constexpr int32_t GR_QUADSTRIP = 7;
constexpr int32_t GR_QUADS = 8;
constexpr int32_t GR_TRIANGLES = 9;
constexpr int32_t GR_POINTS = 10;
constexpr int32_t GR_TRIANGLEFAN = 11;
constexpr int32_t GR_POLYGON = 52;
constexpr int32_t GR_LINELOOP = 56;
constexpr int32_t GR_TRIANGLESTRIP = 83;

// Winding (grfrontface)
constexpr int32_t GR_CW = 12;
constexpr int32_t GR_CCW = 13;

// Capabilities (grenable, grdisable) and light parameters (grlight)
constexpr int32_t GR_LIGHTING = 17;
constexpr int32_t GR_LIGHT0 = 18;
constexpr int32_t GR_LIGHT1 = 19;
constexpr int32_t GR_LIGHT2 = 60;
constexpr int32_t GR_POSITION = 20;
constexpr int32_t GR_DIFFUSE = 23;
constexpr int32_t GR_DEPTHTEST = 24;
constexpr int32_t GR_LEQUAL = 25;
constexpr int32_t GR_ALWAYS = 26;
constexpr int32_t GR_LESS = 57;
constexpr int32_t GR_CULLFACE = 32;
constexpr int32_t GR_BLEND = 33;
constexpr int32_t GR_SRCALPHA = 34;
constexpr int32_t GR_ONEMINUSSRCALPHA = 35;
constexpr int32_t GR_ONE = 84;
constexpr int32_t GR_FOG = 36;
constexpr int32_t GR_TEXTURE2D = 47;
constexpr int32_t GR_SELECT = 49;
constexpr int32_t GR_RENDER = 51;
constexpr int32_t GR_ALPHATEST = 53;

// Clear mask bits (grclear)
constexpr int32_t GR_COLOURBIT = 4;
constexpr int32_t GR_DEPTHBIT = 8;

// One immediate vertex, handed to the device as FVF 0x152 (xyz, normal, diffuse, tex1).
struct GrVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;  // packed ARGB
    float u, v;
};
static_assert(sizeof(GrVertex) == 36, "the device reads 36-byte vertices");

constexpr uint32_t GR_VERTEXFVF = 0x152;
constexpr uint32_t GR_MAXVERTICES = 320000;
constexpr int GR_STACKDEPTH = 16;

// The primitive being built; end hooks read these directly.
extern GrVertex gVertices[GR_MAXVERTICES];
extern uint32_t gVertexCount;
extern int32_t gPrimitiveMode;
extern void (*gEndHook)();

extern uint32_t gCurrentColour;  // packed ARGB, read and written directly by text and interface code
extern float gDefaultDepth;      // z of 2D vertices
extern uint32_t gCullMode;       // Direct3D cull mode applied by grenable(GR_CULLFACE)
extern int32_t gRenderMode;      // GR_RENDER or GR_SELECT

// Primitives and vertex attributes
void grbegin(int32_t mode);
void grvertex3(float x, float y, float z);
void grvertex3v(const float* p);
void grvertex2(float x, float y);
void grvertex2v(const float* p);
void grnormal3(float x, float y, float z);
void grnormal3v(const float* n);
void grtexcoord2(float u, float v);
void grtexcoord2v(const float* t);
void grcolour3(float r, float g, float b);
void grcolour3v(const float* c);
void grcolour4(float r, float g, float b, float a);
void grcolour4v(const float* c);
uint32_t grcolourargb(uint32_t argb);
uint32_t grgetcolour();
void grsetdefaultdepth(float z);
void grresetdefaultdepth();
void grend();
void grnest();

// Matrices
void grmatrixmode(int32_t mode);
void grpushmatrix();
void grpopmatrix();
void grloadidentity();
void grmultmatrix(const D3DXMATRIX* m);
void grtranslate(float x, float y, float z);
void grtranslatev(const float* p);
void grrotate(float degrees, float x, float y, float z);
void grscale(float x, float y, float z);
void grfrustum(double left, double right, double bottom, double top, double nearz, double farz);
D3DXMATRIX* grworldmatrix();
D3DXMATRIX* grviewmatrix();
D3DXMATRIX* grprojectionmatrix();
D3DXMATRIX* grwvp();
// Whether a sphere (centre in the local space of `wvp`, row vectors as the drawing layer keeps
// them) lies wholly behind one side of the view: left, right, top or bottom, and with `depth`
// also the near plane (Direct3D's clip depth 0) and the far one.
bool grsphereoutside(const float* wvp, const float centre[3], double radius, bool depth);
float* grtransformpoint(float* out, const float* p);
float* grtransformnormal(float* out, const float* v, float scale);
void grgetorigin(float* out);
void grgetxaxis(float* out);
void gruploadmatrices();
void grresetuploads();

// States, lights and textures
void grenable(int32_t cap);
void grdisable(int32_t cap);
bool grisblending();
void grblendfunc(int32_t source, int32_t destination);
void grfrontface(int32_t mode);
void grdepthmask(bool write);
void grdepthfunc(int32_t func);
void gralphafunc(int32_t comparison, float reference);
void grlinewidth(float width);
void grlight(int32_t light, int32_t parameter, const float* values);
void grbindtexture(int32_t target, int32_t id);

// Viewport, clearing and set-up
void grviewport(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t* grgetviewport(int32_t selector, int32_t* out);
void grclearcolour(float r, float g, float b, float a);
void grclear(int32_t mask);
void grinit();
uint8_t signedtobyte(float c);

// Frame bracket and per-frame counts. grnewframe and grendframe drop any half-built
// primitive; the counts run from resetdrawstats to updatedrawstats, which keeps the peak.
struct GrDrawStats {
    uint32_t primitives = 0;  // draw calls that reached the device
    uint32_t vertices = 0;
    uint32_t texturebinds = 0;
};
extern uint32_t gFrameCount;        // frames begun by grnewframe
extern GrDrawStats gDrawStats;      // this frame so far
extern GrDrawStats gDrawStatsPeak;  // largest per-frame figures seen
void grnewframe();
void grendframe();
void resetdrawstats();
void updatedrawstats();
void grcountbind();  // the texture table counts its binds here

// Picking and projection
void grselectbuffer(int32_t size, uint32_t* buffer);
int32_t grrendermode(int32_t mode);
void grinitnames();
void grloadname(uint32_t name);
void grpushname(uint32_t name);
void grpopname();
void grhit(float distance);
void grpicksphere(float radius);
void grproject(float* out, const float* p);
int32_t grunproject(float x, float y, float depth, const D3DXMATRIX* view, const D3DXMATRIX* projection,
                    const int32_t* viewport, float* outx, float* outy, float* outz);
int32_t grhitcount();

// Selection test of the finished primitive (called by grend in GR_SELECT mode).
void grselecttest();

// The pick ray of the game's picking, in the space of the world stack's base: the map code
// writes it before a selection pass; the ray tests take it into object space.
extern float gPickRayOrigin[3];
extern float gPickRayDirection[3];
void transformray(const float* origin, const float* direction, float* outorigin, float* outdirection);
void localpickray(float* out);  // origin then direction, in the current object space
