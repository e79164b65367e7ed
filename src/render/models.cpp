/*
 * Builds models from meshes and materials and draws them in batches grouped by material.
 * ModelQueue::add notes a model with the world matrix of that moment; flush then has the models
 * submit themselves in two passes, which hangs pooled instance records on their materials, draws
 * the materials bucket by bucket, and returns the records to the pool. Before a draw, meshes out
 * of view are skipped and, where it can be worked out, so are faces turned away from the eye. The
 * loaders read gModelTechnique as they run, so it has to be set before a model is loaded.
 */
#include "render/models.h"

#include <cmath>
#include <cstring>
#include <string>

#include "render/batches.h"
#include "render/buildingmodels.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "world/design.h"
#include "render/shellglobals.h"

// Materials keep this pointer rather than the text, so the string must outlive them.
const char* gModelTechnique = nullptr;
// flush compares techniques by address, so second-pass materials must carry this very pointer to
// get their three fixed-function passes.
const char* const gSecondPassTechnique = "RenderBuildA";
// Owns its objects: erasing an entry destroys the object.
std::map<int32_t, std::unique_ptr<MapObject>> gObjectMap;

namespace {

constexpr int kPoolBlock = 512;

// Blocks of instance records: a link word, then 512 records. Freed at program exit.
struct InstancePool {
    struct Block {
        Block* next;
        ModelInstance records[kPoolBlock];
    };
    Block* blocks = nullptr;
    ModelInstance* freelist = nullptr;
    size_t total = 0;
    // The free list points into the blocks, so only the blocks are deleted.
    ~InstancePool() {
        while (blocks) {
            Block* b = blocks;
            blocks = b->next;
            delete b;
        }
    }
};

InstancePool& pool() {
    static InstancePool p;
    return p;
}

// flush draws the buckets in this order: moving parts, then ordinary materials, then second
// passes, which so come after the surfaces they are laid over. A material flagged as both goes
// with the parts.
int bucketof(uint32_t flags) {
    if (flags & MATERIAL_PART) return 0;
    if (flags & MATERIAL_SECONDPASS) return 2;
    return 1;
}

// Both names are built on one base: "house" gives "houseCol.BMP" and "houseBump_H.BMP". Without a
// base or a texture handler the key keeps its initial textures.
void texturesof(MaterialKey& k, const char* base) {
    if (!base || !gTexturehandler) return;
    std::string b(base);
    k.colour = gTexturehandler->loadtexture((b + "Col.BMP").c_str());
    k.normalmap = gTexturehandler->loadtexture((b + "Bump_H.BMP").c_str());
}

Material* materialof(const MaterialKey& k) { return gRenderer ? gRenderer->modelqueue.material(k) : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Culling

bool meshinview(const Mesh* mesh, const float* wvp) {
    // A mesh without bounds counts as in view, so missing information never hides it. The negated
    // test also takes in a NaN radius.
    if (!mesh || !(mesh->boundradius >= 0)) return true;
    return !grsphereoutside(wvp, mesh->boundcentre, mesh->boundradius, false);
}

// Faces turned away. With clip x, y and w of a point p the dot products of (p, 1) with
// the rows a, b and c (columns 0, 1 and 3 of wvp), the signed area of a triangle's three
// points in clip space, det[x y w], is E . P where E is the point all three rows take to
// zero (the eye, homogeneous, in the mesh's own space) and P the triangle's plane (-n, n.p).
// With every w positive its sign is the winding seen: negative for clockwise on the screen.

int32_t facingtriangles(const Mesh* mesh, const float* wvp, uint32_t cullmode, uint16_t* out) {
    // A result of -1 means the faces cannot be told apart and the whole mesh must be drawn,
    // whereas 0 means that every face is turned away. The caller's array needs room for all of the
    // mesh's indices.
    if (cullmode != D3DCULL_CW && cullmode != D3DCULL_CCW) return -1;
    if (!mesh || !(mesh->boundradius >= 0) || mesh->faceplanes.empty() ||
        mesh->faceindices.size() * 4 != mesh->faceplanes.size() * 3)
        return -1;
    double a[4], b[4], c[4];
    for (int r = 0; r < 4; ++r) a[r] = wvp[r * 4], b[r] = wvp[r * 4 + 1], c[r] = wvp[r * 4 + 3];
    const float* o = mesh->boundcentre;
    const double r = mesh->boundradius;
    const double wlen = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // The sign rule holds only if w is positive over the whole sphere. With a w gradient of length
    // 1 and a radius of 2, a centre at w = 5 has a least w of 3 and passes, while one at 1.5 would
    // reach -0.5 and is refused.
    if (!(c[0] * o[0] + c[1] * o[1] + c[2] * o[2] + c[3] > r * wlen * 1.001 + 1e-6)) return -1;
    // E[k] = (-1)^(k+1) times the determinant of the rows without column k.
    auto det3 = [&](int i, int j, int k) {
        return a[i] * (b[j] * c[k] - b[k] * c[j]) - a[j] * (b[i] * c[k] - b[k] * c[i]) +
               a[k] * (b[i] * c[j] - b[j] * c[i]);
    };
    const double e[4] = {-det3(1, 2, 3), det3(0, 2, 3), -det3(0, 1, 3), det3(0, 1, 2)};
    // A face is left out only when turned away by more than about a degree (a fiftieth of
    // the farthest corner's distance from the eye): rounding and the rasteriser's snapping
    // to its grid can turn the winding of a face seen nearly edge-on.
    const double dx = e[0] - e[3] * o[0], dy = e[1] - e[3] * o[1], dz = e[2] - e[3] * o[2];
    // No corner is farther from the eye than this, in the same scale as the areas below. With the
    // eye 10 from the centre, a radius of 2 and e[3] of 1, reach is 12 and the margin 0.24.
    const double reach = std::sqrt(dx * dx + dy * dy + dz * dz) + std::fabs(e[3]) * r;
    const double margin = 0.02 * reach;
    if (!(margin > 0) || !std::isfinite(margin)) return -1;
    // Culling counter-clockwise faces keeps those of negative area, culling clockwise ones the others.
    const double keep = cullmode == D3DCULL_CCW ? -1.0 : 1.0;
    const float ex = float(e[0] * keep), ey = float(e[1] * keep), ez = float(e[2] * keep),
                ew = float(e[3] * keep), m = float(margin);
    const size_t n = mesh->faceindices.size() / 3;
    const float* plane = mesh->faceplanes.data();
    const uint16_t* idx = mesh->faceindices.data();
    uint16_t* at = out;
    for (size_t f = 0; f < n; ++f, plane += 4, idx += 3) {
        // As the stored normal has unit length, this is the eye's distance from the plane times
        // e[3], signed so that faces to keep are positive. A face with an all-zero plane gives 0,
        // which is above -m, so it is kept.
        const float area = plane[3] * ew - (plane[0] * ex + plane[1] * ey + plane[2] * ez);
        if (area < -m) continue;
        at[0] = idx[0], at[1] = idx[1], at[2] = idx[2];
        at += 3;
    }
    return int32_t((at - out) / 3);
}

// ---------------------------------------------------------------------------------------
// Instance records

ModelInstance* takeinstance() {
    InstancePool& p = pool();
    if (!p.freelist) {
        auto* b = new InstancePool::Block;
        b->next = p.blocks;
        p.blocks = b;
        p.total += kPoolBlock;
        // Record 0 goes straight to the caller. The others are linked from the back, so that
        // record 1 is the next one out.
        for (int i = kPoolBlock - 1; i >= 1; --i) {
            b->records[i].next = p.freelist;
            p.freelist = &b->records[i];
        }
        return &b->records[0];
    }
    // The record still holds its earlier contents, so the caller must set every field, as
    // addinstance does.
    ModelInstance* r = p.freelist;
    p.freelist = r->next;
    return r;
}

// Takes a whole chain. The next pointer is read before it is overwritten, and the caller must drop
// its own head pointer afterwards, since the records may be handed out again.
void giveinstances(ModelInstance* list) {
    InstancePool& p = pool();
    while (list) {
        ModelInstance* next = list->next;
        list->next = p.freelist;
        p.freelist = list;
        list = next;
    }
}

// Counts the records in the blocks, used or free, so it grows in steps of 512 and does not shrink.
size_t pooledinstancecount() { return pool().total; }

// ---------------------------------------------------------------------------------------
// Materials

void Material::addinstance(Mesh* mesh, const float* matrix) {
    ModelInstance* r = takeinstance();
    r->mesh = mesh;
    std::memcpy(r->matrix, matrix, sizeof r->matrix);
    // Pushed at the front, so instances are drawn in the reverse of the order they were submitted.
    r->next = instances;
    instances = r;
}

void Material::bind() {
    if (!gTexturehandler) return;
    // The fixed-function path takes only the colour texture; the normal map has no use there.
    if (effectactive()) {
        gEffect->SetTexture("g_txScene", gTexturehandler->gettexture(colour));
        gEffect->SetTexture("g_txSceneNM", gTexturehandler->gettexture(normalmap));
    } else {
        gFixedTexture = gTexturehandler->gettexture(colour);
    }
}

// ---------------------------------------------------------------------------------------
// Models

void MeshModel::submit(int32_t pass, const float* matrix) {
    // A null mesh or material simply means that this pass draws nothing. Materials are null when
    // there was no renderer at load time.
    if (pass < 0 || pass > 1 || !meshes[pass] || !materials[pass]) return;
    materials[pass]->addinstance(meshes[pass], matrix);
}

void AnimatedModel::submit(int32_t pass, const float* matrix) {
    if (pass != 0) return;
    if (part && partmaterial) {
        // The callback moves the part by changing the current world matrix, so that is set to the
        // submitted one first. The result is copied into the instance before the pop restores the
        // caller's matrix.
        grpushmatrix();
        *grworldmatrix() = D3DXMATRIX(matrix);
        if (animate) animate();
        partmaterial->addinstance(part, *grworldmatrix());
        grpopmatrix();
    }
    if (body && bodymaterial) bodymaterial->addinstance(body, matrix);
}

void setmodeltechnique(const char* technique) { gModelTechnique = technique; }

// Fills the model's two mesh slots and both keys, but creates no material, so that callers can
// still set flags and techniques. The second key shares the first one's textures, which are named
// after the second mesh only when there is no first.
void loadmodelparts(Model* model, MaterialKey& k0, MaterialKey& k1, const char* name, const char* second) {
    const char* base = name ? name : second;
    Mesh* first = name ? loadmodelmesh(std::string(name) + ".obj") : nullptr;
    Mesh* other = second ? loadmodelmesh(std::string(second) + ".obj") : nullptr;
    if (auto* m = dynamic_cast<MeshModel*>(model)) {
        m->meshes[0] = first;
        m->meshes[1] = other;
    } else if (auto* a = dynamic_cast<AnimatedModel*>(model)) {
        a->body = first;
        a->part = other;
    }
    texturesof(k0, base);
    k1.colour = k0.colour;
    k1.normalmap = k0.normalmap;
    k0.technique = gModelTechnique;
    k1.technique = gSecondPassTechnique;
}

Model* loadmodel(const char* name, const char* second) {
    auto* m = new MeshModel;
    MaterialKey k0, k1;
    loadmodelparts(m, k0, k1, name, second);
    // Must be set before materialof, because the flags choose the bucket the material is kept in.
    k1.flags |= MATERIAL_SECONDPASS;
    m->materials[0] = materialof(k0);
    m->materials[1] = second ? materialof(k1) : nullptr;
    return m;
}

// The textures come from a different base than the mesh. Only the first slot is filled, so the
// model draws nothing in the second pass.
Model* loadmodelretextured(const char* name, const char* texname) {
    auto* m = new MeshModel;
    if (name) m->meshes[0] = loadmodelmesh(std::string(name) + ".obj");
    MaterialKey k;
    texturesof(k, texname);
    k.technique = gModelTechnique;
    m->materials[0] = materialof(k);
    return m;
}

Model* loadmodelwithpart(const char* name, const char* part, void (*callback)()) {
    auto* a = new AnimatedModel(callback);
    MaterialKey k0, k1;
    loadmodelparts(a, k0, k1, name, part);
    k1.flags |= MATERIAL_PART;
    // Replaces the second-pass technique that loadmodelparts put in: a moving part is drawn like
    // the body.
    k1.technique = gModelTechnique;
    a->bodymaterial = materialof(k0);
    a->partmaterial = materialof(k1);
    return a;
}

Model* loadanimatedmodel(const char* body, const char* part, const char* texname, void (*callback)()) {
    auto* a = new AnimatedModel(callback);
    if (body) a->body = loadmodelmesh(std::string(body) + ".obj");
    if (part) a->part = loadmodelmesh(std::string(part) + ".obj");
    MaterialKey kb, kp;
    texturesof(kb, texname);
    kb.technique = gModelTechnique;
    // Body and part differ only in the flag, which makes them separate materials and puts the part
    // in the earlier bucket.
    kp = kb;
    kp.flags = MATERIAL_PART;
    a->bodymaterial = materialof(kb);
    a->partmaterial = materialof(kp);
    return a;
}

// ---------------------------------------------------------------------------------------
// The queue

ModelQueue::~ModelQueue() {
    if (facebuffer) facebuffer->Release();
    for (auto& bucket : buckets) {
        for (Material* m : bucket) {
            // Instances submitted but not drawn go back to the pool before their material
            // disappears.
            giveinstances(m->instances);
            delete m;
        }
        bucket.clear();
    }
}

// Equal keys give the same material, so its instances are drawn together. The queue owns it and
// deletes it only in its destructor, so models may hold the pointer until then.
Material* ModelQueue::material(const MaterialKey& key) {
    auto& bucket = buckets[bucketof(key.flags)];
    for (Material* m : bucket)
        if (m->matches(key)) return m;
    auto* m = new Material{key.colour, key.normalmap, key.flags, key.technique, nullptr};
    bucket.push_back(m);
    return m;
}

void ModelQueue::add(Model* model) {
    // Once the queue is full, further models are dropped until the next flush.
    if (!model || count >= MODELQUEUE_SIZE) return;
    Entry& e = entries[count++];
    // Only the pointer is kept, so the model must live until flush. The matrix is copied, and the
    // caller may change it at once.
    e.model = model;
    std::memcpy(e.matrix, static_cast<const float*>(*grworldmatrix()), sizeof e.matrix);
}

// The ring's size in indices: room for the turned faces of a frame's worth of draws before
// it starts again from the front (the device reads a draw's indices when it is made).
constexpr uint32_t kFaceRing = 1u << 18;

// Draws the faces of the mesh that face the eye, from the ring; false when it cannot
// tell them apart here and the whole mesh is to be drawn.
bool ModelQueue::drawfacing(const Mesh* mesh, uint32_t cullmode) {
    const MeshBuffers* b = mesh->buffers;
    const uint32_t most = b->trianglecount * 3;
    // The size test refuses a mesh whose copied index list does not match its buffers, such as one
    // without bounds.
    if (!leaveoutfaces || (cullmode != D3DCULL_CW && cullmode != D3DCULL_CCW) || most > kFaceRing ||
        mesh->faceindices.size() != most)
        return false;
    // The device is noted before the attempt, so a failed creation is not tried again for every
    // draw on the same device.
    if (!facebuffer && facedevice != gDevice) {
        facedevice = gDevice;
        if (FAILED(gDevice->CreateIndexBuffer(kFaceRing * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                              D3DPOOL_MANAGED, &facebuffer, nullptr)))
            facebuffer = nullptr;
    }
    if (!facebuffer || facedevice != gDevice) return false;
    facelist.resize(most);
    const int32_t n = facingtriangles(mesh, *grwvp(), cullmode, facelist.data());
    if (n < 0) return false;
    facesleft += int32_t(b->trianglecount) - n;
    // With every face turned away there is nothing to draw, and true keeps the caller from drawing
    // the whole mesh.
    if (n == 0) return true;
    const uint32_t indices = uint32_t(n) * 3;
    // A draw's indices must lie in one piece. With 262000 of the 262144 places used, a draw of 300
    // does not fit and starts again at 0.
    if (faceused + indices > kFaceRing) faceused = 0;
    void* p = nullptr;
    // Offsets and sizes are in bytes here, two for each index, but DrawIndexedPrimitive below
    // takes its start as an index count.
    if (FAILED(facebuffer->Lock(faceused * 2, indices * 2, &p, 0)) || !p) return false;
    std::memcpy(p, facelist.data(), indices * 2);
    facebuffer->Unlock();
    gDevice->SetIndices(facebuffer);
    gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, b->vertexcount, faceused, uint32_t(n));
    faceused += indices;
    return true;
}

void ModelQueue::flush() {
    // The pass is the outer loop, so all models submit their first pass before any submits its
    // second. This only fills the materials' lists; drawing starts further down.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < count; ++i) entries[i].model->submit(pass, entries[i].matrix);
    count = 0;
    culled = 0;
    facesleft = 0;
    const bool fx = effectactive();
    if (!gDevice || !gRenderer) {
        // Without a device nothing can be drawn, but the records still go back, or the lists would
        // carry over into the next flush.
        for (auto& bucket : buckets)
            for (Material* m : bucket) {
                giveinstances(m->instances);
                m->instances = nullptr;
            }
        return;
    }
    if (!fx) {
        grdisable(GR_BLEND);
        grdisable(GR_ALPHATEST);
    }
    // The loop writes each instance's matrix over the current world matrix; the matching pop
    // brings back the caller's.
    grpushmatrix();
    if (fx) seteyeconstant();
    gDevice->SetVertexDeclaration(gRenderer->meshdecl);
    // The technique that is begun and not yet ended. Neighbouring materials with the same one
    // share a single Begin and End.
    const char* inuse = nullptr;
    UINT techniquepasses = 0;
    for (auto& bucket : buckets) {
        for (Material* mat : bucket) {
            if (!mat->instances) continue;
            UINT passes;
            if (fx) {
                if (mat->technique != inuse) {
                    if (inuse) gEffect->End();
                    inuse = mat->technique;
                    techniquepasses = 0;
                    if (FAILED(gEffect->SetTechnique(inuse)) || FAILED(gEffect->Begin(&techniquepasses, 0))) {
                        // A technique that did not begin must not be ended, so it is forgotten
                        // here. With no passes the material draws nothing, but its records are
                        // still returned below.
                        inuse = nullptr;
                        techniquepasses = 0;
                    }
                }
                passes = techniquepasses;
            } else {
                passes = mat->technique == gSecondPassTechnique ? 3 : 1;
            }
            mat->bind();
            for (UINT p = 0; p < passes; ++p) {
                if (fx)
                    gEffect->BeginPass(p);
                else if (passes == 3) {
                    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                }
                // Starts afresh in each pass, so the first instance drawn sets the vertex stream
                // again.
                MeshBuffers* last = nullptr;
                bool lastindices = false;  // the mesh's own indices are set, not the ring
                for (ModelInstance* r = mat->instances; r; r = r->next) {
                    MeshBuffers* b = r->mesh ? r->mesh->buffers : nullptr;
                    if (!b || !b->vertices || !b->indices) continue;  // its file was missing
                    *grworldmatrix() = D3DXMATRIX(r->matrix);
                    // The software rasteriser pays for every vertex and triangle it is sent,
                    // on screen or not.
                    if (!meshinview(r->mesh, *grwvp())) {
                        ++culled;
                        continue;
                    }
                    // Comes after the world matrix is written, so that the constants belong to
                    // this instance.
                    setmatrixconstants();
                    if (b != last) {
                        gDevice->SetStreamSource(0, b->vertices, 0, sizeof(MeshVertex));
                        last = b;
                        lastindices = false;
                    }
                    // Inside a pass, changed effect parameters reach the device only through
                    // CommitChanges.
                    if (fx) gEffect->CommitChanges();
                    if (!gRenderer->setfixedstates(int32_t(p))) continue;
                    // The software rasteriser shades every vertex and sets up every triangle
                    // before culling: the faces it would cull are left out here.
                    DWORD cull = D3DCULL_NONE;
                    gDevice->GetRenderState(D3DRS_CULLMODE, &cull);
                    if (drawfacing(r->mesh, cull)) {
                        // The ring may now be the bound index buffer, so the next whole-mesh draw
                        // has to set the mesh's own indices again.
                        lastindices = false;
                        continue;
                    }
                    if (!lastindices) {
                        gDevice->SetIndices(b->indices);
                        lastindices = true;
                    }
                    gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, b->vertexcount, 0,
                                                  b->trianglecount);
                }
                if (fx) gEffect->EndPass();
            }
            if (!fx && passes == 3) gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            // Only after the last pass, as each pass walks the same list. Clearing the head is
            // what makes the material empty for the next frame.
            giveinstances(mat->instances);
            mat->instances = nullptr;
        }
    }
    grpopmatrix();
    if (fx && inuse) gEffect->End();
    if (!fx) grenable(GR_ALPHATEST);
}

// Covers the ids from first to first + count - 1: a start of 10 and a count of 3 mean 10, 11 and
// 12. Ids not in the map are passed over, and the result counts only the objects destroyed.
int eraseobjectrange(int first, int count) {
    int erased = 0;
    for (int i = 0; i < count; ++i) erased += int(gObjectMap.erase(first + i));
    return erased;
}

namespace {

// Lets other code load models through the ModelLoader interface alone. The leading :: matters:
// without it each method would call itself.
class RenderModelLoader : public ModelLoader {
  public:
    void setmodeltechnique(const char* technique) override { ::setmodeltechnique(technique); }
    Model* loadmodel(const char* mesh, const char* second) override { return ::loadmodel(mesh, second); }
    Model* loadmodelretextured(const char* mesh, const char* texturesource) override {
        return ::loadmodelretextured(mesh, texturesource);
    }
    void deletemodel(Model* model) override { delete model; }
    void loadbuildingmodels() override { ::loadbuildingmodels(); }
};

RenderModelLoader sModelLoader;

}  // namespace

// Passes on the address of a static object, so the pointer stays good until the program's statics
// are destroyed. It has to run before models are asked for through the interface.
void linkmodels() { setmodelloader(&sModelLoader); }
