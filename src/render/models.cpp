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

const char* gModelTechnique = nullptr;
const char* const gSecondPassTechnique = "RenderBuildA";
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

int bucketof(uint32_t flags) {
    if (flags & MATERIAL_PART) return 0;
    if (flags & MATERIAL_SECONDPASS) return 2;
    return 1;
}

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
    if (!mesh || !(mesh->boundradius >= 0)) return true;
    // Row vectors: clip x, y and w are the dot products of (p, 1) with columns 0, 1 and 3.
    auto column = [wvp](int c, float out[4]) {
        for (int r = 0; r < 4; ++r) out[r] = wvp[r * 4 + c];
    };
    float cx[4], cy[4], cw[4];
    column(0, cx);
    column(1, cy);
    column(3, cw);
    const float* c = mesh->boundcentre;
    for (int side = 0; side < 4; ++side) {
        const float* axis = side < 2 ? cx : cy;
        const float sign = side % 2 ? -1.0f : 1.0f;
        // The plane w + sign * axis = 0 in the mesh's own space, the view on its positive side.
        double plane[4];
        for (int k = 0; k < 4; ++k) plane[k] = double(cw[k]) + sign * double(axis[k]);
        const double len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (!(len > 0)) continue;
        const double d = plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2] + plane[3];
        if (d < -double(mesh->boundradius) * len) return false;
    }
    return true;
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
        for (int i = kPoolBlock - 1; i >= 1; --i) {
            b->records[i].next = p.freelist;
            p.freelist = &b->records[i];
        }
        return &b->records[0];
    }
    ModelInstance* r = p.freelist;
    p.freelist = r->next;
    return r;
}

void giveinstances(ModelInstance* list) {
    InstancePool& p = pool();
    while (list) {
        ModelInstance* next = list->next;
        list->next = p.freelist;
        p.freelist = list;
        list = next;
    }
}

size_t pooledinstancecount() { return pool().total; }

// ---------------------------------------------------------------------------------------
// Materials

void Material::addinstance(Mesh* mesh, const float* matrix) {
    ModelInstance* r = takeinstance();
    r->mesh = mesh;
    std::memcpy(r->matrix, matrix, sizeof r->matrix);
    r->next = instances;
    instances = r;
}

void Material::bind() {
    if (!gTexturehandler) return;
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
    if (pass < 0 || pass > 1 || !meshes[pass] || !materials[pass]) return;
    materials[pass]->addinstance(meshes[pass], matrix);
}

void AnimatedModel::submit(int32_t pass, const float* matrix) {
    if (pass != 0) return;
    if (part && partmaterial) {
        grpushmatrix();
        *grworldmatrix() = D3DXMATRIX(matrix);
        if (animate) animate();
        partmaterial->addinstance(part, *grworldmatrix());
        grpopmatrix();
    }
    if (body && bodymaterial) bodymaterial->addinstance(body, matrix);
}

void setmodeltechnique(const char* technique) { gModelTechnique = technique; }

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
    k1.flags |= MATERIAL_SECONDPASS;
    m->materials[0] = materialof(k0);
    m->materials[1] = second ? materialof(k1) : nullptr;
    return m;
}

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
    kp = kb;
    kp.flags = MATERIAL_PART;
    a->bodymaterial = materialof(kb);
    a->partmaterial = materialof(kp);
    return a;
}

// ---------------------------------------------------------------------------------------
// The queue

ModelQueue::~ModelQueue() {
    for (auto& bucket : buckets) {
        for (Material* m : bucket) {
            giveinstances(m->instances);
            delete m;
        }
        bucket.clear();
    }
}

Material* ModelQueue::material(const MaterialKey& key) {
    auto& bucket = buckets[bucketof(key.flags)];
    for (Material* m : bucket)
        if (m->matches(key)) return m;
    auto* m = new Material{key.colour, key.normalmap, key.flags, key.technique, nullptr};
    bucket.push_back(m);
    return m;
}

void ModelQueue::add(Model* model) {
    if (!model || count >= MODELQUEUE_SIZE) return;
    Entry& e = entries[count++];
    e.model = model;
    std::memcpy(e.matrix, static_cast<const float*>(*grworldmatrix()), sizeof e.matrix);
}

void ModelQueue::flush() {
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < count; ++i) entries[i].model->submit(pass, entries[i].matrix);
    count = 0;
    culled = 0;
    const bool fx = effectactive();
    if (!gDevice || !gRenderer) {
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
    grpushmatrix();
    if (fx) seteyeconstant();
    gDevice->SetVertexDeclaration(gRenderer->meshdecl);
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
                MeshBuffers* last = nullptr;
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
                    setmatrixconstants();
                    if (b != last) {
                        gDevice->SetStreamSource(0, b->vertices, 0, sizeof(MeshVertex));
                        gDevice->SetIndices(b->indices);
                        last = b;
                    }
                    if (fx) gEffect->CommitChanges();
                    if (gRenderer->setfixedstates(int32_t(p)))
                        gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, b->vertexcount, 0,
                                                      b->trianglecount);
                }
                if (fx) gEffect->EndPass();
            }
            if (!fx && passes == 3) gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            giveinstances(mat->instances);
            mat->instances = nullptr;
        }
    }
    grpopmatrix();
    if (fx && inuse) gEffect->End();
    if (!fx) grenable(GR_ALPHATEST);
}

int eraseobjectrange(int first, int count) {
    int erased = 0;
    for (int i = 0; i < count; ++i) erased += int(gObjectMap.erase(first + i));
    return erased;
}

namespace {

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

void linkmodels() { setmodelloader(&sModelLoader); }
