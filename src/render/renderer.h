// The Renderer: owner of the drawing resources that outlive a frame (the effect, the two
// vertex declarations, the mesh registry with its four built-in meshes, the model queue, the
// font and the six vertex batches) and home of the effect passes. Each pass draws with the
// effect when effectactive(), else with fixed-function states.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "render/batches.h"
#include "render/models.h"

class Mesh;
class Font;

struct PlanetKey {
    int32_t system = -1;
    int32_t planet = -1;
    bool none() const { return system == -1 && planet == -1; }
};

// Built-in mesh slots.
constexpr int32_t MESH_FRIGATE = 0;   // "Ships/FrigateBasic.obj"
constexpr int32_t MESH_STARBALL = 1;  // "StarBall.obj"
constexpr int32_t MESH_BALL = 2;      // "Ball.obj"
constexpr int32_t MESH_BALLMID = 3;   // "BallMid.obj"

constexpr uint32_t BATCH_CAPACITY = 65534;

// Roles of the batches.
constexpr int32_t BATCH_SYSTEM = 0;     // kind A: bodies of the solar-system view
constexpr int32_t BATCH_ASTEROIDS = 1;  // kind A: the asteroid belt, kept for the run
constexpr int32_t BATCH_BLENDED = 2;    // kind A: blended primitives meant for BATCH_SYSTEM
constexpr int32_t BATCH_SURFACE = 2;    // kind B: the close planet's surface

// What the star field and the system's sky show on the current target: while it stays the
// same, the frame copies their last picture instead of drawing both screen-filling spheres.
struct BackdropKey {
    float view[16] = {};
    float projection[16] = {};
    uint32_t viewport[4] = {};
    uint32_t width = 0, height = 0, format = 0;
    DWORD states[30] = {};  // the device states the passes inherit
    int32_t sky = -1;
    int32_t brightness = -1;
    bool operator==(const BackdropKey&) const = default;
};

using MeshFactory = void (*)(Mesh** out, int32_t id, const std::string& name);

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void loadeffect();
    void onlostdevice();
    void onresetdevice();
    void update();
    bool setfixedstates(int32_t pass);

    int32_t loadmesh(const std::string& name);
    Mesh* findmesh(const std::string& name);
    Mesh* getmesh(int32_t id);  // null for an id outside the table
    Mesh* builtinmesh(int32_t slot);
    void loadbuiltinmeshes();
    void drawmesh(int32_t slot);

    // Effect passes
    void drawplanet();
    void drawplanetsurface();
    void drawhalo(const float* centre, uint32_t inner, uint32_t outer, float innerradius, float outerradius);
    void drawclouds(uint32_t colour, float innerradius, float outerradius);
    void drawstars();
    void drawbeams();
    void drawstarfield();
    void drawsystemsky(int32_t sky);
    // The star field and then the sky layer, or their kept picture while the key holds.
    void drawbackdrop(int32_t sky);
    void releasebackdrop();

    std::vector<Mesh*> meshes;
    MeshFactory meshfactory = nullptr;
    int32_t builtin[4] = {-1, -1, -1, -1};
    IDirect3DVertexDeclaration9* meshdecl = nullptr;
    IDirect3DVertexDeclaration9* immediatedecl = nullptr;
    ModelQueue modelqueue;
    Font* font = nullptr;
    ImmediateBatch* batchA[3] = {nullptr, nullptr, nullptr};
    MeshBatch* batchB[3] = {nullptr, nullptr, nullptr};
    VertexBatch* currentbatch = nullptr;

    // (-1, -1) makes the next close view rebuild the surface textures or sector geometry.
    PlanetKey texturekey;
    PlanetKey geometrykey;

    IDirect3DSurface9* backdrop = nullptr;  // the kept picture, valid while backdropready
    BackdropKey backdropkey;
    bool backdropready = false;
};

struct TweakVector {
    float v[4] = {0, 0, 0, 0};
    TweakVector();
    ~TweakVector();
    // Keypad 7/8, 4/5, 1/2 and minus/plus move the components by 0.1 a second; 9, 6, 3 and 0 reset them.
    void update();
    void step(float seconds, bool (*down)(unsigned char key));
};

extern Renderer* gRenderer;
extern ID3DXEffect* gEffect;
extern uint8_t gUseShaders;
extern IDirect3DTexture9* gFixedTexture;
extern TweakVector* gTweak;
extern uint8_t gDrawAsteroids;
extern float gCloudPhase;

// The effect path is taken when shaders are wanted and the effect was made.
bool effectactive();
// The transpose of the view top's rotation: turns an x-y quad to face the camera.
void billboardmatrix(D3DXMATRIX* out);
void seteyeconstant();
void setmatrixconstants();
TweakVector* gettweak();
// Sky layer brightness 2..255 at a zoom distance, or -1 when the layer is not drawn.
int32_t skybrightness(double zoom);
float* copyvector3(const float* in, float* out);
// The texture of a standard slot of the texture table, or null.
IDirect3DTexture9* slottexture(int32_t slot);
