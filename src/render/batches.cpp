/*
 * Gathers many small draws into a few large ones. Finished primitives and whole meshes are moved
 * to world space on the CPU, under the transform current at that moment, and appended as loose
 * triangles to a batch's memory block. Finishing a batch copies the block to its vertex buffer and
 * empties it, and drawing uses what the last finish left, so the order is collect, finish, draw.
 * The two kinds of batch share the cached mesh copies and one draw routine but differ in vertex
 * layout and in whether equal vertices are merged. Glows and beams skip all this and are appended
 * to fixed arrays.
 */
#include "render/batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/mesh.h"
#include "render/renderer.h"
#include "render/shellglobals.h"

// With scale 1 and offset 0, ImmediateBatch::addmesh leaves a mesh's texture coordinates as they
// are.
float gBatchTexScale = 1.0f;
float gBatchTexOffset[2] = {0.0f, 0.0f};
GlowSprite gGlows[GLOW_QUEUESIZE];
int32_t gGlowCount = 0;
BeamRecord gBeams[BEAM_QUEUESIZE];
int32_t gBeamCount = 0;
GrVertex gSpriteVertices[SPRITE_VERTICES];

namespace {

// Normalised, or left as it is when its length is zero.
D3DXVECTOR3 normalised(const D3DXVECTOR3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len != 0.0f ? v / len : v;
}

// Swapping the arguments flips the sign of the result, so the order used in atlastriangle matters.
D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// 1 / the length of the world top applied to the x axis: undoes a uniform scale on normals.
float normalscale() {
    const float x[3] = {1, 0, 0};
    float d[3];
    grtransformnormal(d, x, 1.0f);
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A world top that doubles lengths gives 0.5. Only the x axis is measured, so a scale that
    // differs by axis is not undone.
    return len != 0.0f ? 1.0f / len : 1.0f;
}

void transformed(float* out, const float* in, float scale) {
    grtransformnormal(out, in, 1.0f);
    out[0] *= scale;
    out[1] *= scale;
    out[2] *= scale;
}

// A mesh's cached unindexed copy in the given layout, made on first use.
VertexArray* unindexedcopy(Mesh* mesh, uint32_t vertexsize) {
    // The cache holds one layout at a time. Asking for the other layout deletes the old copy and
    // builds a new one, so a returned pointer must not be kept across calls for the same mesh.
    if (mesh->unindexed && mesh->unindexed->vertexsize == vertexsize) return mesh->unindexed;
    delete mesh->unindexed;
    mesh->unindexed = nullptr;
    MeshBuffers* b = mesh->buffers;
    uint32_t n = b->indexcount;
    auto* copy = new VertexArray(n, vertexsize);
    const auto* src = static_cast<const MeshVertex*>(b->lockvertices());
    const uint16_t* idx = b->lockindices();
    if (src && idx) {
        // Following the index list repeats shared vertices: a quad of 4 vertices and 6 indices
        // becomes 6 vertices here.
        for (uint32_t i = 0; i < n; ++i) {
            uint16_t k = idx[i];
            if (k >= b->vertexcount) continue;
            const MeshVertex& s = src[k];
            if (vertexsize == sizeof(GrVertex)) {
                GrVertex& d = *copy->at<GrVertex>(copy->count++);
                // This colour is the one current when the copy is built. ImmediateBatch::addmesh
                // replaces it on every use, so it does not reach the batch.
                d = {s.x, s.y, s.z, s.nx, s.ny, s.nz, grgetcolour(), s.u, s.v};
            } else {
                *copy->at<MeshVertex>(copy->count++) = s;
            }
        }
    }
    if (idx) b->unlockindices();
    if (src) b->unlockvertices();
    mesh->unindexed = copy;
    return copy;
}

// Draws `ready` batch vertices as triangles: straight from the vertex buffer, or through
// the index buffer over its `distinct` vertices when that is given.
void drawbatch(MeshBuffers& buffers, IDirect3DVertexDeclaration9* decl, uint32_t ready,
               uint32_t distinct = 0) {
    if (!ready || !gDevice || !buffers.vertices) return;
    if (distinct && !buffers.indices) return;
    gDevice->SetVertexDeclaration(decl);
    gDevice->SetStreamSource(0, buffers.vertices, 0, buffers.vertexsize);
    if (distinct) gDevice->SetIndices(buffers.indices);
    // `ready` counts triangle corners in both modes, as vertices or as indices, so 12 means 4
    // triangles either way.
    UINT triangles = ready / 3;
    auto drawlist = [&] {
        if (distinct)
            gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, distinct, 0, triangles);
        else
            gDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    };
    // An active effect may need several passes, and the whole list is drawn again in each.
    if (effectactive()) {
        UINT passes = 0;
        gEffect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            gEffect->BeginPass(p);
            drawlist();
            gEffect->EndPass();
        }
        gEffect->End();
    } else {
        gruploadmatrices();
        // Null shaders select Direct3D's fixed pipeline, and with lighting off the vertex colours
        // are used as they stand.
        gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        gDevice->SetVertexShader(nullptr);
        gDevice->SetPixelShader(nullptr);
        gDevice->SetTexture(0, gFixedTexture);
        drawlist();
    }
    if (distinct) gDevice->SetIndices(nullptr);
}

void finishbatch(VertexArray& array, MeshBuffers& buffers, uint32_t& ready) {
    if (array.count && buffers.vertices) {
        // Only the filled part is locked and copied: 300 vertices of 36 bytes move 10,800 bytes,
        // whatever the capacity.
        uint32_t bytes = array.count * array.vertexsize;
        if (void* p = buffers.lockvertices(bytes)) {
            std::memcpy(p, array.block, bytes);
            buffers.unlockvertices();
        }
    }
    ready = buffers.vertices ? array.count : 0;
    // Cleared even when there is no vertex buffer, so the next round of collecting starts from an
    // empty block.
    array.count = 0;
}

void makebuffers(MeshBuffers& b, uint32_t capacity, uint32_t vertexsize) {
    b.vertexcount = capacity;
    b.vertexsize = vertexsize;
    // The index count must be set before this call, because create makes an index buffer only when
    // it is not zero.
    b.create();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Buffers and arrays

void MeshBuffers::create() {
    // Without a device both pointers stay null, which the lock, unlock and draw code tests for.
    // Existing buffers are not released here, so call release before creating again.
    if (!gDevice) return;
    gDevice->CreateVertexBuffer(vertexcount * vertexsize, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    if (indexcount)
        gDevice->CreateIndexBuffer(indexcount * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
}

// A size of zero makes Direct3D lock the whole buffer.
void* MeshBuffers::lockvertices() { return lockvertices(0); }

void* MeshBuffers::lockvertices(uint32_t bytes) {
    void* p = nullptr;
    // Null stands for both a missing buffer and a failed lock, and the callers unlock only after a
    // non-null answer.
    if (vertices && FAILED(vertices->Lock(0, bytes, &p, 0))) p = nullptr;
    return p;
}

void MeshBuffers::unlockvertices() {
    if (vertices) vertices->Unlock();
}

uint16_t* MeshBuffers::lockindices() {
    void* p = nullptr;
    if (indices && FAILED(indices->Lock(0, 0, &p, 0))) p = nullptr;
    return static_cast<uint16_t*>(p);
}

void MeshBuffers::unlockindices() {
    if (indices) indices->Unlock();
}

void MeshBuffers::release() {
    if (vertices) vertices->Release();
    if (indices) indices->Release();
    // Nulling the pointers lets the destructor run after an explicit release without releasing
    // twice.
    vertices = nullptr;
    indices = nullptr;
}

// Left unfilled: only the first `count` vertices are ever read, each written before it is
// counted, so pages a batch never reaches are never touched.
VertexArray::VertexArray(uint32_t cap, uint32_t size)
    : block(new uint8_t[size_t(cap) * size]), capacity(cap), vertexsize(size) {}

VertexArray::~VertexArray() { delete[] block; }

// ---------------------------------------------------------------------------------------
// Kind A

ImmediateBatch::ImmediateBatch(uint32_t cap) : VertexArray(cap, sizeof(GrVertex)) {
    // The vertex buffer is as large as the memory block, so whatever fitted while collecting also
    // fits in finish.
    makebuffers(buffers, cap, sizeof(GrVertex));
}

void ImmediateBatch::addprimitive(int32_t mode, uint32_t n) {
    if (n < 3 || n > GR_MAXVERTICES || (mode != GR_QUADSTRIP && mode != GR_TRIANGLEFAN)) return;
    // A primitive that does not fit is dropped whole.
    if (size_t(count) + size_t(n - 2) * 3 > capacity) return;
    // n vertices give n - 2 triangles, so a four-corner strip takes 6 places in the batch.
    for (uint32_t i = 2; i < n; ++i) {
        uint32_t tri[3];
        // Odd strip triangles swap their first two corners to keep one winding: a strip of four
        // gives (0, 1, 2) and (2, 1, 3). A fan of four gives (0, 2, 1) and (0, 3, 2), the reverse
        // of the order its vertices came in.
        if (mode == GR_QUADSTRIP) {
            if (i % 2 == 0)
                tri[0] = i - 2, tri[1] = i - 1;
            else
                tri[0] = i - 1, tri[1] = i - 2;
            tri[2] = i;
        } else {
            tri[0] = 0, tri[1] = i, tri[2] = i - 1;
        }
        for (uint32_t k : tri) {
            const GrVertex& s = gVertices[k];
            GrVertex& d = *at<GrVertex>(count++);
            d = s;
            grtransformpoint(&d.x, &s.x);
        }
    }
}

void ImmediateBatch::addmesh(Mesh* mesh) {
    if (!mesh || !mesh->buffers) return;
    VertexArray* copy = unindexedcopy(mesh, sizeof(GrVertex));
    // Like a primitive, a mesh that does not fit is dropped whole, never cut.
    if (size_t(count) + copy->count > capacity) return;
    float s = normalscale();
    uint32_t colour = grgetcolour();
    for (uint32_t i = 0; i < copy->count; ++i) {
        const GrVertex& src = *copy->at<GrVertex>(i);
        GrVertex& d = *at<GrVertex>(count++);
        grtransformpoint(&d.x, &src.x);
        transformed(&d.nx, &src.nx, s);
        d.colour = colour;
        // Scale 0.5 with offset 0.25 maps coordinates 0 to 1 onto 0.25 to 0.75. Vertices from
        // addprimitive are not remapped.
        d.u = gBatchTexScale * src.u + gBatchTexOffset[0];
        d.v = gBatchTexScale * src.v + gBatchTexOffset[1];
    }
}

void ImmediateBatch::finish() { finishbatch(*this, buffers, ready); }

void ImmediateBatch::draw() { drawbatch(buffers, gRenderer ? gRenderer->immediatedecl : nullptr, ready); }

// ---------------------------------------------------------------------------------------
// Kind B

MeshBatch::MeshBatch(uint32_t cap) : VertexArray(cap, sizeof(MeshVertex)) {
    // 16-bit indices: every vertex of a full batch stays addressable.
    buffers.indexcount = std::min<uint32_t>(cap, 65535);
    // The vertex buffer matches the index count because, at worst, no two vertices are alike. The
    // memory block keeps the full capacity, so finish has to cut the count.
    makebuffers(buffers, std::min<uint32_t>(cap, 65535), sizeof(MeshVertex));
}

// Every corner first gets cap coordinates; if one lies too far from its pole, all three are redone
// for the band, so no triangle spans two layouts. There is no capacity test here: the caller must
// leave room for three vertices.
void atlastriangle(MeshBatch* batch, const GrVertex& e0, const GrVertex& e1, const GrVertex& e2) {
    const GrVertex* e[3] = {&e0, &e1, &e2};
    MeshVertex* out[3];
    D3DXVECTOR3 d[3];
    float u[3], v[3];
    bool rim = false;
    for (int k = 0; k < 3; ++k) {
        MeshVertex& o = *batch->at<MeshVertex>(batch->count++);
        out[k] = &o;
        // MeshBatch::finish compares whole vertices byte by byte, so no byte may be left
        // undefined.
        std::memset(&o, 0, sizeof o);
        grtransformpoint(&o.x, &e[k]->x);
        grtransformnormal(&o.nx, &e[k]->nx, 1.0f);
        // Taken from the untransformed corner, so the map stays fixed to the model however it is
        // placed in the world.
        d[k] = -normalised(D3DXVECTOR3(e[k]->x, e[k]->y, e[k]->z));
    }
    // The first corner alone picks the disc, which keeps all three in the same one. As d is
    // negated, this means a corner with negative z.
    bool upper = d[0].z > 0.0f;
    for (int k = 0; k < 3; ++k) {
        float p = -1.4142135f * d[k].x;
        float q = 1.4142135f * d[k].y;
        // d = (0, 0, -1) lands at (0.25, 0.25), and d = (0, 0, 1) is moved to (0.75, 0.25).
        u[k] = 0.25f * p + 0.25f;
        v[k] = 0.25f * q + 0.25f;
        if (upper) {
            v[k] = 0.5f - v[k];
            u[k] += 0.5f;
        }
        D3DXVECTOR3 n(out[k]->nx, out[k]->ny, out[k]->nz);
        D3DXVECTOR3 t = normalised(D3DXVECTOR3(0.0f, -n.z, n.y));
        D3DXVECTOR3 b = normalised(cross(t, n));
        out[k]->tx = t.x, out[k]->ty = t.y, out[k]->tz = t.z;
        out[k]->bx = b.x, out[k]->by = b.y, out[k]->bz = b.z;
        // The sum is 2 * (d.x² + d.y²), so a corner leaves the caps once |d.z| drops below about
        // 0.74.
        if (p * p + q * q > 0.9f) rim = true;
    }
    if (rim) {
        for (int k = 0; k < 3; ++k) {
            // The factor is 1 / (2 * pi), giving u from 0 to 1 around the z axis; d = (1, 0, 0)
            // gives u = 0.75 and v = 0.75.
            u[k] = std::atan2(d[k].x, d[k].y) * 0.15915494f + 0.5f;
            v[k] = 0.25f * d[k].z + 0.75f;
            if (k > 0) {
                // Keeps a triangle across the seam narrow: with u[0] = 0.02, a corner at 0.98
                // becomes -0.02. Coordinates may therefore leave the range 0 to 1.
                if (u[0] < 0.5f && u[k] > 0.75f) u[k] -= 1.0f;
                if (u[0] > 0.5f && u[k] < 0.25f) u[k] += 1.0f;
            }
            D3DXVECTOR3 n(out[k]->nx, out[k]->ny, out[k]->nz);
            // In the band b comes first, with no z part, and t follows from it; the caps derive
            // them the other way round.
            D3DXVECTOR3 b = normalised(D3DXVECTOR3(-n.y, n.x, 0.0f));
            D3DXVECTOR3 t = normalised(cross(b, n));
            out[k]->tx = t.x, out[k]->ty = t.y, out[k]->tz = t.z;
            out[k]->bx = b.x, out[k]->by = b.y, out[k]->bz = b.z;
        }
    }
    for (int k = 0; k < 3; ++k) {
        out[k]->u = u[k];
        out[k]->v = v[k];
    }
}

void MeshBatch::addprimitive(int32_t mode, uint32_t n) {
    if (mode != GR_TRIANGLES || n < 3 || n > GR_MAXVERTICES) return;
    uint32_t triangles = n / 3;
    if (size_t(count) + size_t(triangles) * 3 > capacity) return;
    // Leftover vertices are ignored: 8 vertices give 2 triangles.
    for (uint32_t i = 0; i + 2 < n; i += 3)
        atlastriangle(this, gVertices[i], gVertices[i + 1], gVertices[i + 2]);
}

void MeshBatch::addmesh(Mesh* mesh) {
    if (!mesh || !mesh->buffers) return;
    VertexArray* copy = unindexedcopy(mesh, sizeof(MeshVertex));
    if (size_t(count) + copy->count > capacity) return;
    float s = normalscale();
    for (uint32_t i = 0; i < copy->count; ++i) {
        const MeshVertex& src = *copy->at<MeshVertex>(i);
        MeshVertex& d = *at<MeshVertex>(count++);
        // The full copy keeps u and v, since the batch texture scale and offset are not applied to
        // this kind.
        d = src;
        grtransformpoint(&d.x, &src.x);
        transformed(&d.nx, &src.nx, s);
        transformed(&d.tx, &src.tx, s);
        transformed(&d.bx, &src.bx, s);
    }
}

void MeshBatch::finish() {
    // Cleared first and set again only once both buffers are filled, so every early return leaves
    // nothing to draw.
    ready = distinct = 0;
    uint32_t n = std::min(count, buffers.indexcount);
    // Cuts to whole triangles: 100 vertices become 99.
    n -= n % 3;
    count = 0;
    if (!n || !buffers.vertices || !buffers.indices) return;
    // Vertices are alike only when every byte is: the buffer then draws the very same data.
    std::vector<uint16_t> order(n);
    std::vector<uint32_t> firsts;
    // The keys point straight into the block, so it must not change while this map is in use.
    // Collected vertices A B C C B D give firsts {0, 1, 2, 5} and order {0, 1, 2, 2, 1, 3}.
    std::unordered_map<std::string_view, uint16_t> seen;
    seen.reserve(n);
    const char* bytes = reinterpret_cast<const char*>(block);
    for (uint32_t i = 0; i < n; ++i) {
        auto found = seen.emplace(std::string_view(bytes + size_t(i) * vertexsize, vertexsize),
                                  uint16_t(firsts.size()));
        if (found.second) firsts.push_back(i);
        order[i] = found.first->second;
    }
    void* v = buffers.lockvertices(uint32_t(firsts.size()) * vertexsize);
    if (!v) return;
    for (size_t k = 0; k < firsts.size(); ++k)
        std::memcpy(static_cast<uint8_t*>(v) + k * vertexsize, bytes + size_t(firsts[k]) * vertexsize,
                    vertexsize);
    buffers.unlockvertices();
    uint16_t* idx = buffers.lockindices();
    if (!idx) return;
    std::memcpy(idx, order.data(), order.size() * sizeof(uint16_t));
    buffers.unlockindices();
    ready = n;
    distinct = uint32_t(firsts.size());
}

void MeshBatch::draw() { drawbatch(buffers, gRenderer ? gRenderer->meshdecl : nullptr, ready, distinct); }

// ---------------------------------------------------------------------------------------
// The end hook and the queues

void collectprimitive() {
    if (!gRenderer || !gRenderer->currentbatch) return;
    VertexBatch* batch = gRenderer->currentbatch;
    // Only the system batch hands blended primitives on; any other current batch keeps them.
    if (batch == gRenderer->batchA[BATCH_SYSTEM] && grisblending()) batch = gRenderer->batchA[BATCH_BLENDED];
    batch->addprimitive(gPrimitiveMode, gVertexCount);
}

int32_t queueglow(const GlowSprite* glow) {
    // A null or surplus record is ignored, and the caller can tell because the returned count has
    // not grown.
    if (glow && gGlowCount < GLOW_QUEUESIZE) gGlows[gGlowCount++] = *glow;
    return gGlowCount;
}

int32_t queuebeam(const BeamRecord* beam) {
    if (beam && gBeamCount < BEAM_QUEUESIZE) gBeams[gBeamCount++] = *beam;
    return gBeamCount;
}
