// The vertex batches: triangle orders of each primitive kind, the planet atlas mapping, mesh
// additions, routing of blended primitives, capacity limits and the glow and beam queues.
#include <cmath>
#include <cstring>

#include "render/renderer_fixture.h"

namespace {

// Loads n drawing-layer vertices whose x is their index.
void table(uint32_t n) {
    // Entry i also carries i in the low bits of its opaque colour. The normal is (0, 0, 1) and
    // both texture coordinates are 0. Nothing checks n against the size of gVertices.
    for (uint32_t i = 0; i < n; ++i) gVertices[i] = {float(i), 0, 0, 0, 0, 1, 0xFF000000u | i, 0, 0};
    gVertexCount = n;
}

// Turns a batch back into the list of source indices it was filled from. This works only after
// table() and under a transform that leaves x alone. The cast truncates, so 2.9999 would read as
// 2.
std::vector<int> xs(VertexArray& a) {
    std::vector<int> out;
    for (uint32_t i = 0; i < a.count; ++i) out.push_back(int(a.at<GrVertex>(i)->x));
    return out;
}

// Only the position matters to the atlas tests, so the normal, colour and texture coordinates are
// fixed fillers.
GrVertex corner(float x, float y, float z) { return {x, y, z, 0, 0, 1, 0xFFFFFFFFu, 0, 0}; }

}  // namespace

// Puts a camera transform in place before each test, since batches convert vertices through the
// current matrix. The tests fill the renderer's own batches directly, so they set the counts by
// hand.
class Batches : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        camera();
    }
};

// Strips give (0, 1, 2), (2, 1, 3) and, for an odd fifth vertex, (2, 3, 4). Fans give (0, i+1, i),
// the reverse of the order submitted, hence (n - 2) x 3 vertices. An empty order means the batch
// adds nothing for that kind, or that the fan has too few vertices for one triangle.
TEST_F(Batches, ImmediateBatchesTriangulateStripsAndFans) {
    struct Case {
        int32_t mode;
        uint32_t n;
        std::vector<int> order;
    } cases[] = {
        {GR_QUADSTRIP, 4, {0, 1, 2, 2, 1, 3}},
        {GR_QUADSTRIP, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {GR_TRIANGLEFAN, 5, {0, 2, 1, 0, 3, 2, 0, 4, 3}},
        {GR_TRIANGLEFAN, 2, {}},
        {GR_QUADS, 4, {}},
        {GR_LINES, 4, {}},
        {GR_TRIANGLES, 6, {}},
        {GR_POLYGON, 5, {}},
    };
    ImmediateBatch& b = *renderer->batchA[0];
    for (const Case& c : cases) {
        // addprimitive appends at count, so without this each case would also see the output of
        // the one before.
        b.count = 0;
        table(c.n);
        b.addprimitive(c.mode, c.n);
        EXPECT_EQ(xs(b), c.order) << "mode " << c.mode << ", " << c.n << " vertices";
    }
}

TEST_F(Batches, ImmediateVerticesMoveToWorldSpaceKeepingTheRest) {
    ImmediateBatch& b = *renderer->batchA[0];
    grtranslate(1, 2, 3);
    D3DXVECTOR3 moved;
    const float origin[3] = {0, 0, 0};
    // The expected position comes from the same current matrix, so the test need not know what the
    // camera contributes. The comparisons below are exact, not approximate.
    grtransformpoint(&moved.x, origin);
    table(3);
    // Must follow table(), which would overwrite it. The entry sits at the origin, so its moved
    // position is the one computed above, and its other values are distinct so that a swapped
    // field shows.
    gVertices[2] = {0, 0, 0, 0.5f, 0.25f, 0.125f, 0x80112233u, 0.75f, 0.5f};
    b.addprimitive(GR_TRIANGLEFAN, 3);
    ASSERT_EQ(b.count, 3u);
    const GrVertex& v = *b.at<GrVertex>(1);  // (0, 2, 1): the second is entry 2
    EXPECT_EQ(v.x, moved.x);
    EXPECT_EQ(v.y, moved.y);
    EXPECT_EQ(v.z, moved.z);
    EXPECT_EQ(v.nx, 0.5f);
    EXPECT_EQ(v.colour, 0x80112233u);
    EXPECT_EQ(v.u, 0.75f);
    b.count = 0;
}

TEST_F(Batches, MeshBatchesTakeWholeTrianglesInTheAtlasLayout) {
    MeshBatch& b = *renderer->batchB[BATCH_SURFACE];
    table(7);
    b.addprimitive(GR_TRIANGLES, 7);
    EXPECT_EQ(b.count, 6u) << "the seventh vertex is ignored";
    b.count = 0;
    // This kind of batch takes no strips, unlike the immediate one.
    b.addprimitive(GR_QUADSTRIP, 4);
    EXPECT_EQ(b.count, 0u);

    // d points from the vertex to the origin: a vertex at -z has d.z > 0, an upper one.
    // The first vertex picks the hemisphere: the others lie in the lower half (d.z < 0)
    // yet land in the upper cap.
    atlastriangle(&b, corner(-0.3f, 0, -0.954f), corner(-0.5f, -0.3f, 0.81f), corner(0.2f, 0.6f, 0.775f));
    // A polar triangle well inside the lower cap.
    atlastriangle(&b, corner(0, 0, 1), corner(0.1f, 0, 1), corner(0, 0.1f, 1));
    ASSERT_EQ(b.count, 6u);
    const MeshVertex* v = b.at<MeshVertex>(0);
    for (int k = 0; k < 3; ++k) {
        // The cap of the upper half: a disc around (0.75, 0.25) in v 0..0.5.
        EXPECT_GE(v[k].u, 0.5f) << k;
        EXPECT_LE(v[k].v, 0.5f) << k;
    }
    // Entry 3 is the first corner of the second triangle, (0, 0, 1), so d = (0, 0, -1).
    EXPECT_NEAR(v[3].u, 0.25f, 1e-6f);  // the lower pole is the centre of its disc
    EXPECT_NEAR(v[3].v, 0.25f, 1e-6f);
    // (1, 0, 0) x N for N = (0, 0, 1): the tangent (0, -1, 0).
    EXPECT_NEAR(v[3].ty, -1.0f, 1e-6f);
    b.count = 0;
}

TEST_F(Batches, RimTrianglesWrapAcrossTheSeam) {
    MeshBatch& b = *renderer->batchB[BATCH_SURFACE];
    // On the equator: u = atan2(d.x, d.y) / 2pi + 0.5 with d = -position.
    auto equator = [](float u) {
        // Inverts the mapping: for u = 0.9, a is 0.4 of a turn, about 2.513, and the position is
        // (-0.588, 0.809, 0). Negating it gives d, whose atan2 is a again.
        float a = (u - 0.5f) * 6.2831853f;
        return corner(-std::sin(a), -std::cos(a), 0);
    };
    // The first vertex keeps its u and the others move by a whole turn when that brings them
    // nearer: 0.1 beside 0.9 becomes 1.1, and 0.9 beside 0.1 becomes -0.1. Otherwise the triangle
    // would stretch back across most of the texture.
    atlastriangle(&b, equator(0.9f), equator(0.1f), equator(0.95f));
    atlastriangle(&b, equator(0.1f), equator(0.9f), equator(0.05f));
    ASSERT_EQ(b.count, 6u);
    const MeshVertex* v = b.at<MeshVertex>(0);
    EXPECT_NEAR(v[0].u, 0.9f, 1e-5f);
    EXPECT_NEAR(v[1].u, 1.1f, 1e-5f);
    EXPECT_NEAR(v[2].u, 0.95f, 1e-5f);
    EXPECT_NEAR(v[4].u, -0.1f, 1e-5f);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(v[k].v, 0.75f, 1e-5f) << "the equatorial band";
    b.count = 0;
}

TEST_F(Batches, BlendedPrimitivesForTheSystemBatchGoToItsSecondBatch) {
    renderer->currentbatch = renderer->batchA[BATCH_SYSTEM];
    // With the hook set, grend hands the primitive to the current batch. It is a global, so it is
    // cleared again after the loop.
    gEndHook = collectprimitive;
    for (bool blend : {false, true}) {
        if (blend)
            grenable(GR_BLEND);
        else
            grdisable(GR_BLEND);
        grbegin(GR_TRIANGLEFAN);
        grvertex3(0, 0, 0);
        grvertex3(1, 0, 0);
        grvertex3(1, 1, 0);
        grend();
        renderer->drawmesh(MESH_BALLMID);
    }
    gEndHook = nullptr;
    grdisable(GR_BLEND);
    uint32_t sphere = renderer->builtinmesh(MESH_BALLMID)->buffers->indexcount;
    // Each pass adds one fan triangle, 3 vertices, plus one vertex for each index of the sphere.
    // Equal counts show that both the fan and the mesh were routed by the blend state.
    EXPECT_EQ(renderer->batchA[BATCH_SYSTEM]->count, 3 + sphere);
    EXPECT_EQ(renderer->batchA[BATCH_BLENDED]->count, 3 + sphere);
    renderer->currentbatch = renderer->batchA[BATCH_ASTEROIDS];
    grenable(GR_BLEND);
    renderer->drawmesh(MESH_BALLMID);
    grdisable(GR_BLEND);
    EXPECT_EQ(renderer->batchA[BATCH_ASTEROIDS]->count, sphere) << "only the system batch is rerouted";
    for (auto* b : renderer->batchA) b->count = 0;
}

TEST_F(Batches, MeshAdditionsTransformAndKeepNormalsUnit) {
    ImmediateBatch& a = *renderer->batchA[0];
    MeshBatch& bb = *renderer->batchB[0];
    grtranslate(5, 0, 0);
    // Scaling by 3 would leave the normals three units long if they were not made unit again,
    // which the length checks below would catch.
    grscale(3, 3, 3);
    grcolourargb(0xFF336699u);
    gBatchTexScale = 0.5f;
    gBatchTexOffset[0] = 0.25f;
    gBatchTexOffset[1] = 0.125f;
    Mesh* ball = renderer->builtinmesh(MESH_BALL);
    a.addmesh(ball);
    bb.addmesh(ball);
    // These are globals, so they go back to their neutral values once both meshes are added.
    gBatchTexScale = 1.0f;
    gBatchTexOffset[0] = gBatchTexOffset[1] = 0.0f;
    ASSERT_EQ(a.count, ball->buffers->indexcount);
    ASSERT_EQ(bb.count, ball->buffers->indexcount);
    auto* src = static_cast<MeshVertex*>(ball->buffers->lockvertices());
    uint16_t* idx = ball->buffers->lockindices();
    // 101 is not a multiple of 3, so the samples fall on different corners of the triangles: 0,
    // then 2, then 1.
    for (uint32_t i = 0; i < a.count; i += 101) {
        // A batch holds one vertex per index, so entry i comes from the mesh vertex that index i
        // names.
        const MeshVertex& s = src[idx[i]];
        const GrVertex& g = *a.at<GrVertex>(i);
        const MeshVertex& m = *bb.at<MeshVertex>(i);
        D3DXVECTOR3 w;
        grtransformpoint(&w.x, &s.x);
        EXPECT_NEAR(g.x, w.x, 1e-5f);
        EXPECT_NEAR(m.z, w.z, 1e-5f);
        EXPECT_EQ(g.colour, 0xFF336699u);
        EXPECT_NEAR(g.u, 0.5f * s.u + 0.25f, 1e-6f);
        EXPECT_NEAR(g.v, 0.5f * s.v + 0.125f, 1e-6f);
        EXPECT_EQ(m.u, s.u) << "kind B keeps the coordinates";
        EXPECT_NEAR(std::sqrt(g.nx * g.nx + g.ny * g.ny + g.nz * g.nz), 1.0f, 1e-4f);
        EXPECT_NEAR(std::sqrt(m.nx * m.nx + m.ny * m.ny + m.nz * m.nz), 1.0f, 1e-4f);
    }
    ball->buffers->unlockindices();
    ball->buffers->unlockvertices();
    a.count = bb.count = 0;
}

TEST_F(Batches, WhatDoesNotFitIsDroppedAndMeshesWithoutBuffersAreSkipped) {
    ImmediateBatch& a = *renderer->batchA[0];
    MeshBatch& b = *renderer->batchB[0];
    // A fan of 4 adds 6 vertices: it fits exactly once at capacity - 6, then never.
    a.count = BATCH_CAPACITY - 6;
    table(4);
    a.addprimitive(GR_TRIANGLEFAN, 4);
    EXPECT_EQ(a.count, BATCH_CAPACITY);
    a.addprimitive(GR_TRIANGLEFAN, 4);
    EXPECT_EQ(a.count, BATCH_CAPACITY);
    b.count = BATCH_CAPACITY - 5;
    table(6);
    b.addprimitive(GR_TRIANGLES, 6);
    EXPECT_EQ(b.count, BATCH_CAPACITY - 5) << "two triangles do not fit in five places";
    Mesh* ball = renderer->builtinmesh(MESH_BALL);
    // Leaves one place too few, so the whole mesh must be dropped rather than cut short.
    a.count = BATCH_CAPACITY - ball->buffers->indexcount + 1;
    uint32_t before = a.count;
    a.addmesh(ball);
    EXPECT_EQ(a.count, before);
    a.count = b.count = 0;
    // This mesh is only constructed, never loaded, so it has no buffers.
    Mesh empty(99, "none.obj");
    a.addmesh(&empty);
    b.addmesh(&empty);
    a.addmesh(nullptr);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(empty.unindexed, nullptr);
}

TEST_F(Batches, FinishHandsOverTheCountAndKeepsTheContents) {
    ImmediateBatch& a = *renderer->batchA[BATCH_ASTEROIDS];
    table(5);
    a.addprimitive(GR_TRIANGLEFAN, 5);
    a.finish();
    // A fan of 5 makes 3 triangles, 9 vertices, in the order 0 2 1, 0 3 2, 0 4 3. That is why
    // entries 1 and 8 below hold 2 and 3.
    EXPECT_EQ(a.ready, 9u);
    EXPECT_EQ(a.count, 0u);
    auto* v = static_cast<GrVertex*>(a.buffers.lockvertices(9 * sizeof(GrVertex)));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[1].x, 2.0f);
    EXPECT_EQ(v[8].x, 3.0f);
    a.buffers.unlockvertices();
    a.finish();  // nothing new collected
    EXPECT_EQ(a.ready, 0u);
}

// Kind B keeps each distinct vertex once: the index list gives back the collected
// sequence byte for byte, and a second finish (a planet changed) replaces the first.
TEST_F(Batches, MeshBatchesStoreEachDistinctVertexOnceInCollectedOrder) {
    MeshBatch& b = *renderer->batchB[BATCH_SURFACE];
    auto vertex = [](float x, float y, float u) {
        // Zeroes every field first, because the vertices are later compared byte by byte.
        MeshVertex v{};
        v.x = x, v.y = y, v.z = 1, v.u = u, v.nz = 1, v.tx = 1, v.by = 1;
        return v;
    };
    const MeshVertex A = vertex(0, 0, 0.5f), B = vertex(1, 0, 0.9f), C = vertex(0, 1, 0.5f),
                     D = vertex(-1, 0, 0.1f), E = vertex(0, -1, 0.5f);
    MeshVertex seam = B;  // the same place with another texture coordinate stays apart
    seam.u = 0.9f - 1.0f;
    struct Case {
        const char* name;
        std::vector<MeshVertex> collected;
        // The closed fan collects 12 vertices but only A, B, C, D, E and seam differ, giving 6.
        uint32_t distinct;
    } cases[] = {
        {"a fan round A closed across the seam", {A, B, C, A, C, D, A, D, E, A, E, seam}, 6},
        {"triangles sharing nothing", {B, C, D, A, E, seam}, 6},
        {"one vertex thrice", {A, A, A}, 1},
    };
    for (const Case& c : cases) {
        b.count = 0;
        // Writes straight into the batch, past addprimitive and the atlas mapping, so the
        // collected bytes are exactly those listed.
        for (const MeshVertex& v : c.collected) *b.at<MeshVertex>(b.count++) = v;
        b.finish();
        EXPECT_EQ(b.count, 0u) << c.name;
        // ready counts the indices to draw, while distinct counts the vertices stored.
        ASSERT_EQ(b.ready, uint32_t(c.collected.size())) << c.name;
        ASSERT_EQ(b.distinct, c.distinct) << c.name;
        auto* v = static_cast<MeshVertex*>(b.buffers.lockvertices(b.distinct * sizeof(MeshVertex)));
        uint16_t* idx = b.buffers.lockindices();
        ASSERT_NE(v, nullptr);
        ASSERT_NE(idx, nullptr);
        for (uint32_t i = 0; i < b.ready; ++i) {
            // Stops the test before an index out of range is used to read the locked vertices.
            ASSERT_LT(idx[i], b.distinct) << c.name << " index " << i;
            EXPECT_EQ(std::memcmp(&v[idx[i]], &c.collected[i], sizeof(MeshVertex)), 0) << c.name << " " << i;
        }
        b.buffers.unlockindices();
        b.buffers.unlockvertices();
    }
    b.finish();  // nothing new collected
    EXPECT_EQ(b.ready, 0u);
    EXPECT_EQ(b.distinct, 0u);
}

TEST(Queues, GlowsAndBeamsStopAt1048) {
    gGlowCount = gBeamCount = 0;
    GlowSprite g{1, 2, 3, 0xFFFFFFFFu, 1};
    BeamRecord b{{0, 0, 0}, {1, 1, 1}, 1, 2, 1, 0};
    // Fills places 0 to 1046, leaving exactly one free in each queue.
    for (int i = 0; i < 1047; ++i) {
        queueglow(&g);
        queuebeam(&b);
    }
    // Marks the last glow so that it can be recognised in place 1047. The first call below takes
    // that place and returns the new count; the second finds the queue full and returns the same
    // 1048.
    g.size = 7;
    EXPECT_EQ(queueglow(&g), 1048);
    EXPECT_EQ(queueglow(&g), 1048);
    EXPECT_EQ(queuebeam(&b), 1048);
    EXPECT_EQ(queuebeam(&b), 1048);
    EXPECT_EQ(gGlows[1047].size, 7.0f);
    gGlowCount = gBeamCount = 0;
}
