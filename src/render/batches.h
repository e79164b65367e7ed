// Dynamic vertex batches, the glow and beam queues and the sprite vertex array. While a
// batch is current and collectprimitive is the drawing layer's end hook, finished
// primitives become world-space triangles in the batch instead of being drawn; a pass then
// copies them to the batch's vertex buffer once (finish) and draws them in one call a pass.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "render/gr.h"

class Mesh;

// A vertex buffer with an optional 16-bit index buffer (managed pool).
struct MeshBuffers {
    uint32_t vertexcount = 0;
    uint32_t trianglecount = 0;
    uint32_t indexcount = 0;  // 0: no index buffer
    uint32_t vertexsize = 0;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;

    MeshBuffers() = default;
    ~MeshBuffers() { release(); }
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    void create();
    void* lockvertices();
    void* lockvertices(uint32_t bytes);
    void unlockvertices();
    uint16_t* lockindices();
    void unlockindices();
    void release();
};

// A block of vertices in memory, of the 36-byte immediate or the 56-byte mesh layout.
class VertexArray {
  public:
    VertexArray(uint32_t capacity, uint32_t vertexsize);
    virtual ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    uint8_t* block;
    uint32_t capacity;
    uint32_t count = 0;
    uint32_t vertexsize;
    template <class V>
    V* at(uint32_t i) {
        return reinterpret_cast<V*>(block) + i;
    }
};

class VertexBatch {
  public:
    virtual ~VertexBatch() = default;
    virtual void addmesh(Mesh* mesh) = 0;
    virtual void addprimitive(int32_t mode, uint32_t n) = 0;
    virtual void finish() = 0;
    virtual void draw() = 0;
    uint32_t ready = 0;  // vertices copied by the last finish
};

// Kind A: immediate vertices (quad strips and fans of the drawing layer, meshes).
class ImmediateBatch : public VertexBatch, public VertexArray {
  public:
    explicit ImmediateBatch(uint32_t capacity);
    void addmesh(Mesh* mesh) override;
    void addprimitive(int32_t mode, uint32_t n) override;
    void finish() override;
    void draw() override;
    MeshBuffers buffers;
};

// Kind B: mesh vertices (triangles in the planet atlas layout, meshes). Finish stores each
// distinct vertex once with an index list in the collected order, so a vertex that many
// triangles share (a sector's centre, a corner) is transformed once per draw.
class MeshBatch : public VertexBatch, public VertexArray {
  public:
    explicit MeshBatch(uint32_t capacity);
    void addmesh(Mesh* mesh) override;
    void addprimitive(int32_t mode, uint32_t n) override;
    void finish() override;
    void draw() override;
    MeshBuffers buffers;
    uint32_t distinct = 0;  // vertices in the buffer behind the `ready` indices
};

// The end hook that feeds the renderer's current batch.
void collectprimitive();

// Appends one triangle of drawing-layer vertices to a mesh batch in the planet atlas layout:
// the two polar caps as discs at (0.25, 0.25) and (0.75, 0.25), the equatorial band below.
void atlastriangle(MeshBatch* batch, const GrVertex& e0, const GrVertex& e1, const GrVertex& e2);

extern float gBatchTexScale;
extern float gBatchTexOffset[2];

struct GlowSprite {
    float x, y, z;
    uint32_t colour;  // packed ARGB
    float size;
};
struct BeamRecord {
    float start[3];
    float end[3];
    uint32_t colourA;
    uint32_t colourB;
    float width;
    uint32_t flags;
};
static_assert(sizeof(GlowSprite) == 20 && sizeof(BeamRecord) == 40, "queue records are 32-bit words");

constexpr int32_t GLOW_QUEUESIZE = 1048;
constexpr int32_t BEAM_QUEUESIZE = 1048;
constexpr uint32_t BEAM_LONGFADE = 4;  // fades over 0.2 of the length instead of 0.05
constexpr uint32_t BEAM_SCROLL = 8;    // the texture runs along the beam
constexpr uint32_t SPRITE_VERTICES = 60000;

extern GlowSprite gGlows[GLOW_QUEUESIZE];
extern int32_t gGlowCount;
extern BeamRecord gBeams[BEAM_QUEUESIZE];
extern int32_t gBeamCount;
extern GrVertex gSpriteVertices[SPRITE_VERTICES];

int32_t queueglow(const GlowSprite* glow);
int32_t queuebeam(const BeamRecord* beam);
