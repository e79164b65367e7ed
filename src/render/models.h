// Models and the model queue. A model ties one or two meshes to materials (colour texture,
// normal map, technique); views queue models with their world matrices during the frame and
// a flush draws them material by material: animated parts, then ordinary meshes, then the
// blended second-pass meshes over everything else.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Mesh;
struct MeshBuffers;
struct IDirect3DDevice9;
struct IDirect3DIndexBuffer9;

struct ModelInstance {
    Mesh* mesh;
    float matrix[16];
    ModelInstance* next;
};

// The first four fields are the key; equal keys are one material. Techniques are told
// apart by pointer, not by text.
struct MaterialKey {
    int32_t colour = -1;
    int32_t normalmap = -1;
    uint32_t flags = 0;  // 2: bucket 0 (moving parts); else 1: bucket 2 (second pass); else bucket 1
    const char* technique = nullptr;
};

constexpr uint32_t MATERIAL_SECONDPASS = 1;
constexpr uint32_t MATERIAL_PART = 2;

struct Material {
    int32_t colour;
    int32_t normalmap;
    uint32_t flags;
    const char* technique;
    ModelInstance* instances = nullptr;  // this frame's, newest first

    void addinstance(Mesh* mesh, const float* matrix);
    void bind();
    bool matches(const MaterialKey& k) const {
        return colour == k.colour && normalmap == k.normalmap && flags == k.flags && technique == k.technique;
    }
};

class Model {
  public:
    virtual ~Model() = default;
    virtual void submit(int32_t pass, const float* matrix) = 0;
};

class MeshModel : public Model {
  public:
    void submit(int32_t pass, const float* matrix) override;
    Mesh* meshes[2] = {nullptr, nullptr};
    Material* materials[2] = {nullptr, nullptr};
};

class AnimatedModel : public Model {
  public:
    explicit AnimatedModel(void (*cb)()) : animate(cb) {}
    void submit(int32_t pass, const float* matrix) override;
    Mesh* body = nullptr;
    Mesh* part = nullptr;
    Material* bodymaterial = nullptr;
    Material* partmaterial = nullptr;
    void (*animate)();  // multiplies the current matrix by the part's motion
};

constexpr int32_t MODELQUEUE_SIZE = 2048;

class ModelQueue {
  public:
    ModelQueue() = default;
    ~ModelQueue();
    ModelQueue(const ModelQueue&) = delete;
    ModelQueue& operator=(const ModelQueue&) = delete;

    Material* material(const MaterialKey& key);
    // Queues the model with the world stack's top; past 2048 entries a model is dropped.
    void add(Model* model);
    void flush();

    struct Entry {
        Model* model;
        float matrix[16];
    };
    Entry entries[MODELQUEUE_SIZE];
    int32_t count = 0;
    int32_t culled = 0;         // instance draws the last flush left out as wholly outside the view
    int32_t facesleft = 0;      // triangles the last flush left out as turned away from the eye
    bool leaveoutfaces = true;  // hand the device only the faces its culling would keep
    std::vector<Material*> buckets[3];

  private:
    bool drawfacing(const Mesh* mesh, uint32_t cullmode);
    IDirect3DIndexBuffer9* facebuffer = nullptr;  // the turned faces' index lists, in a ring
    IDirect3DDevice9* facedevice = nullptr;       // the device facebuffer belongs to
    uint32_t faceused = 0;                        // indices of the ring written
    std::vector<uint16_t> facelist;
};

// The faces of `mesh` that the device's culling `cullmode` (Direct3D's D3DRS_CULLMODE)
// keeps under `wvp`, as three indices each into `out` (room for all of the mesh's); the
// number written. A face seen too nearly edge-on to be sure of is kept, as the device
// decides about it. -1 when no face is left out here: culling is off, the mesh has no
// planes, or part of it lies at or behind the eye, where the winding seen turns over.
int32_t facingtriangles(const Mesh* mesh, const float* wvp, uint32_t cullmode, uint16_t* out);

extern const char* gModelTechnique;
extern const char* const gSecondPassTechnique;

void setmodeltechnique(const char* technique);
Model* loadmodel(const char* name, const char* second);
Model* loadmodelretextured(const char* name, const char* texname);
Model* loadmodelwithpart(const char* name, const char* part, void (*callback)());
Model* loadanimatedmodel(const char* body, const char* part, const char* texname, void (*callback)());
void loadmodelparts(Model* model, MaterialKey& k0, MaterialKey& k1, const char* name, const char* second);

// False when the mesh's bounding sphere lies wholly outside one side of the view through
// `wvp` (world, view and projection; left, right, top or bottom): nothing of it can show. A
// mesh without bounds is always in view.
bool meshinview(const Mesh* mesh, const float* wvp);

// Instance records: blocks of 512 on a free list, kept until the program exits.
ModelInstance* takeinstance();
void giveinstances(ModelInstance* list);
size_t pooledinstancecount();

// Objects kept by id; nothing fills the map, so erasing finds nothing.
struct MapObject {
    virtual ~MapObject() = default;
};
extern std::map<int32_t, std::unique_ptr<MapObject>> gObjectMap;
int eraseobjectrange(int first, int count);

// The world's model loader (the chassis meshes of the ship designs) on the factories above;
// linkmodels wires it into the world.
void linkmodels();
