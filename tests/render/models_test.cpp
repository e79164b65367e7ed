// Models and the model queue: shared materials, buckets and draw order, passes on both
// paths, animated parts, the queue's limit and meshes without buffers.
#include <cstring>
#include <fstream>
#include <sstream>

#include "render/fakedevice.h"
#include "render/renderer_fixture.h"

namespace {

// Records which vertex buffer each indexed draw used, in order.
class DrawOrderDevice : public RecordingDevice {
  public:
    IDirect3DVertexBuffer9* stream = nullptr;
    std::vector<IDirect3DVertexBuffer9*> drawn;
    std::vector<DWORD> blending;  // alpha blending at each draw
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9* vb, UINT, UINT) override {
        stream = vb;
        return D3D_OK;
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override {
        drawn.push_back(stream);
        blending.push_back(states[D3DRS_ALPHABLENDENABLE]);
        return D3D_OK;
    }
};

// A 24-bit bitmap file of one colour, as file contents.
std::string solidbmp(uint32_t argb) {
    std::string path = std::string(DROVANEL_TEST_HOME) + "/solid" + std::to_string(::getpid()) + ".bmp";
    uint32_t px[16];
    for (uint32_t& p : px) p = argb;
    writebmp(path.c_str(), px, 16, 4, 4, false);
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(path.c_str());
    return s.str();
}

const char* kTri = "v 0 0 0\nv 0 10 0\nv 0 0 10\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";

// A closed box of side 1 round the origin (file units are scaled by 0.1 on loading).
const char* kCube =
    "v -5 -5 -5\nv 5 -5 -5\nv 5 5 -5\nv -5 5 -5\nv -5 -5 5\nv 5 -5 5\nv 5 5 5\nv -5 5 5\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1 4/2 3/3 2/4\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\n"
    "f 4/1 8/2 7/3 3/4\nf 1/1 5/2 8/3 4/4\nf 2/1 3/2 7/3 6/4\n";

void nomotion() {}
void lift() { grtranslate(0, 1, 0); }

int instances(Material* m) {
    int n = 0;
    for (ModelInstance* r = m ? m->instances : nullptr; r; r = r->next) ++n;
    return n;
}

}  // namespace

class Models : public RendererTest {
  protected:
    std::unique_ptr<ScratchPack> files;
    void SetUp() override {
        RendererTest::SetUp();
        files = std::make_unique<ScratchPack>(std::map<std::string, std::string>{
            {"Things/Hut.obj", kTri},
            {"Things/Dome.obj", kTri},
            {"Things/Arm.obj", kTri},
            {"Things/Cube.obj", kCube},
            {"Things/HutCol.BMP", solidbmp(0xFF20C020u)},
            {"Things/DomeCol.BMP", solidbmp(0xFFC02020u)},
        });
        camera();
    }
    void TearDown() override {
        files.reset();
        RendererTest::TearDown();
    }
    ModelQueue& queue() { return renderer->modelqueue; }
};

TEST_F(Models, EqualKeysShareOneMaterial) {
    setmodeltechnique("RenderBuild");
    Model* a = loadmodel("Things/Hut", nullptr);
    Model* b = loadmodel("Things/Hut", nullptr);
    setmodeltechnique("RenderBuildBright");
    Model* c = loadmodel("Things/Hut", nullptr);
    Model* d = loadmodelretextured("Things/Dome", "Things/Hut");
    auto* ma = dynamic_cast<MeshModel*>(a);
    auto* mb = dynamic_cast<MeshModel*>(b);
    auto* mc = dynamic_cast<MeshModel*>(c);
    auto* md = dynamic_cast<MeshModel*>(d);
    EXPECT_EQ(ma->materials[0], mb->materials[0]);
    EXPECT_NE(ma->materials[0], mc->materials[0]) << "same textures, other technique";
    EXPECT_EQ(md->materials[0], mc->materials[0]) << "the Hut textures with the technique in force";
    EXPECT_EQ(ma->meshes[0], mb->meshes[0]) << "meshes are shared by file name";
    EXPECT_EQ(ma->materials[1], nullptr);
    EXPECT_EQ(queue().buckets[1].size(), 2u);
    EXPECT_EQ(ma->materials[0]->technique, std::string("RenderBuild"));
    for (Model* m : {a, b, c, d}) delete m;
}

TEST_F(Models, SecondPassAndPartMaterialsGoToTheirBuckets) {
    setmodeltechnique("RenderBuild");
    auto* two = dynamic_cast<MeshModel*>(loadmodel("Things/Hut", "Things/Dome"));
    ASSERT_NE(two->materials[1], nullptr);
    EXPECT_EQ(two->materials[1]->technique, gSecondPassTechnique);
    EXPECT_EQ(two->materials[1]->flags, MATERIAL_SECONDPASS);
    EXPECT_EQ(two->materials[1]->colour, two->materials[0]->colour) << "textures of the first name";
    EXPECT_EQ(queue().buckets[2].size(), 1u);
    auto* anim = dynamic_cast<AnimatedModel*>(loadmodelwithpart("Things/Hut", "Things/Arm", nomotion));
    EXPECT_EQ(anim->partmaterial->technique, std::string("RenderBuild"));
    EXPECT_EQ(anim->partmaterial->flags, MATERIAL_PART);
    EXPECT_EQ(queue().buckets[0].size(), 1u);
    EXPECT_EQ(anim->bodymaterial, two->materials[0]);
    auto* retex =
        dynamic_cast<AnimatedModel*>(loadanimatedmodel("Things/Dome", "Things/Arm", "Things/Hut", nomotion));
    EXPECT_EQ(retex->partmaterial, anim->partmaterial);
    EXPECT_EQ(retex->body, two->meshes[1]);
    delete two;
    delete anim;
    delete retex;
}

TEST_F(Models, AnimatedModelsGivePartThenBodyInTheFirstPassOnly) {
    setmodeltechnique("RenderBuild");
    auto* anim = dynamic_cast<AnimatedModel*>(loadmodelwithpart("Things/Hut", "Things/Arm", lift));
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 5, 0, 0);
    anim->submit(1, m);
    EXPECT_EQ(instances(anim->partmaterial) + instances(anim->bodymaterial), 0);
    anim->submit(0, m);
    ASSERT_EQ(instances(anim->partmaterial), 1);
    ASSERT_EQ(instances(anim->bodymaterial), 1);
    EXPECT_EQ(anim->bodymaterial->instances->matrix[12], 5.0f);
    EXPECT_EQ(anim->partmaterial->instances->matrix[12], 5.0f);
    EXPECT_EQ(anim->partmaterial->instances->matrix[13], 1.0f) << "the part's motion";
    EXPECT_EQ(grworldmatrix()->_42, 0.0f) << "the stack is back";
    giveinstances(anim->partmaterial->instances);
    giveinstances(anim->bodymaterial->instances);
    anim->partmaterial->instances = anim->bodymaterial->instances = nullptr;
    delete anim;
}

TEST_F(Models, FlushDrawsBucketByBucketWithThreeFixedPassesForTheSecondPass) {
    setmodeltechnique("RenderBuild");
    auto* two = dynamic_cast<MeshModel*>(loadmodel("Things/Dome", "Things/Hut"));
    auto* one = dynamic_cast<MeshModel*>(loadmodel("Things/Hut", nullptr));
    auto* anim = dynamic_cast<AnimatedModel*>(loadmodelwithpart("Things/Hut", "Things/Arm", nomotion));
    IDirect3DVertexBuffer9* dome = two->meshes[0]->buffers->vertices;
    IDirect3DVertexBuffer9* hut = one->meshes[0]->buffers->vertices;
    IDirect3DVertexBuffer9* arm = anim->part->buffers->vertices;
    ASSERT_NE(dome, hut);
    queue().add(two);  // queued first, its blended pass still comes last
    queue().add(one);
    queue().add(one);  // twice: drawn twice
    queue().add(anim);
    gUseShaders = 0;
    DrawOrderDevice rec;
    IDirect3DDevice9* real = gDevice;
    gDevice = &rec;
    queue().flush();
    gDevice = real;
    // Bucket 0: the arm. Bucket 1 (Dome textures, then Hut textures in creation order): the
    // dome of the two-pass model, the hut twice and the animated body. Bucket 2: the second
    // mesh of the two-pass model in two of its three passes, blended.
    std::vector<IDirect3DVertexBuffer9*> expected = {arm, dome, hut, hut, hut, hut, hut};
    EXPECT_EQ(rec.drawn, expected);
    ASSERT_EQ(rec.blending.size(), expected.size());
    EXPECT_EQ(rec.blending[2], DWORD(FALSE));
    EXPECT_EQ(rec.blending[5], DWORD(TRUE));
    EXPECT_EQ(rec.blending[6], DWORD(TRUE));
    EXPECT_EQ(rec.states[D3DRS_ALPHABLENDENABLE], DWORD(FALSE));
    EXPECT_EQ(rec.states[D3DRS_ALPHATESTENABLE], DWORD(TRUE)) << "alpha testing back on";
    EXPECT_EQ(queue().count, 0);
    for (auto& bucket : queue().buckets)
        for (Material* m : bucket) EXPECT_EQ(m->instances, nullptr);
    delete two;
    delete one;
    delete anim;
}

TEST_F(Models, QueueHolds2048AndSkipsMeshesWithoutBuffers) {
    setmodeltechnique("RenderBuild");
    Model* missing = loadmodel("Things/Nothing", nullptr);
    for (int i = 0; i < MODELQUEUE_SIZE + 5; ++i) queue().add(missing);
    EXPECT_EQ(queue().count, MODELQUEUE_SIZE);
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        DrawOrderDevice rec;
        IDirect3DDevice9* real = gDevice;
        if (!fx) gDevice = &rec;
        queue().flush();
        gDevice = real;
        EXPECT_TRUE(rec.drawn.empty());
        EXPECT_EQ(queue().count, 0);
        queue().add(missing);
    }
    queue().count = 0;
    delete missing;
}

TEST_F(Models, FlushedModelsAppearOnBothPaths) {
    setmodeltechnique("RenderBuild");
    Model* hut = loadmodel("Things/Hut", nullptr);
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        grdisable(GR_CULLFACE);
        grpushmatrix();
        grtranslate(-0.3f, -0.3f, -3);  // the centre of the view inside the triangle
        queue().add(hut);
        grpopmatrix();
        queue().flush();
        std::vector<D3DCOLOR> px = readback();
        save(px, fx ? "models_fx.bmp" : "models_ff.bmp");
        D3DCOLOR c = at(px, W / 2, H / 2);
        EXPECT_GT(green(c), 40) << (fx ? "effect " : "fixed ") << std::hex << c;
        EXPECT_GT(green(c), red(c)) << (fx ? "effect " : "fixed ") << std::hex << c;
    }
    // An empty flush begins no technique: the effect can be begun afresh.
    gUseShaders = 1;
    queue().flush();
    UINT passes = 0;
    ASSERT_EQ(gEffect->SetTechnique("RenderStar"), D3D_OK);
    EXPECT_EQ(gEffect->Begin(&passes, 0), D3D_OK);
    gEffect->End();
    delete hut;
}

// The hut is a right triangle of side 1 in the x-y plane (bounds: centre (0.5, 0.5, 0),
// radius about 0.71). Three units in front of the camera the view reaches 2 to each side
// and 1.5 up and down.
TEST_F(Models, OnlyMeshesWhollyOutsideTheViewAreLeftOut) {
    Mesh* hut = loadmodelmesh("Things/Hut.obj");
    ASSERT_NE(hut, nullptr);
    EXPECT_NEAR(hut->boundradius, 0.7071f, 0.002f);
    struct Case {
        const char* name;
        float x, y, z, scale;
        bool inview;
    } cases[] = {
        {"centred", -0.5f, -0.5f, -3, 1, true},
        {"over the right edge", 1.8f, 0, -3, 1, true},
        {"past the right edge by less than its bounds", 2.3f, 0, -3, 1, true},
        {"well past the right edge", 4, 0, -3, 1, false},
        {"well past the left edge", -5, 0, -3, 1, false},
        {"above the top", 0, 3, -3, 1, false},
        {"below the bottom", 0, -4, -3, 1, false},
        {"behind the camera", -0.5f, -0.5f, 3, 1, false},
        {"scaled up ten times from off the left edge, into the view", -9, 0, -3, 10, true},
        {"the same, unscaled", -9, 0, -3, 1, false},
    };
    for (const Case& c : cases) {
        camera();
        grpushmatrix();
        grtranslate(c.x, c.y, c.z);
        grscale(c.scale, c.scale, c.scale);
        EXPECT_EQ(meshinview(hut, *grwvp()), c.inview) << c.name;
        grpopmatrix();
    }
    Mesh unbounded(0, "none");
    grpushmatrix();
    grtranslate(100, 0, -3);
    EXPECT_TRUE(meshinview(&unbounded, *grwvp())) << "a mesh without bounds is always drawn";
    grpopmatrix();
}

TEST_F(Models, BoundsFollowTheMeshPositions) {
    Mesh* hut = loadmodelmesh("Things/Hut.obj");
    ASSERT_NE(hut, nullptr);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 20, 0, 0);
    transformmeshpositions(hut, m);
    EXPECT_NEAR(hut->boundcentre[0], 20.5f, 1e-4f);
    EXPECT_NEAR(hut->boundcentre[1], 0.5f, 1e-4f);
    camera();
    grpushmatrix();
    grtranslate(-20.5f, -0.5f, -3);
    EXPECT_TRUE(meshinview(hut, *grwvp()));
    grpopmatrix();
}

TEST_F(Models, FlushLeavesOutModelsOffScreenAndStillDrawsOnesOverTheEdge) {
    setmodeltechnique("RenderBuild");
    Model* hut = loadmodel("Things/Hut", nullptr);
    auto place = [&](float x) {
        grpushmatrix();
        grtranslate(x, -0.5f, -3);
        queue().add(hut);
        grpopmatrix();
    };
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        const char* path = fx ? "effect" : "fixed";
        // Over the right edge: its visible part is drawn in the last column.
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        grdisable(GR_CULLFACE);
        place(1.8f);
        queue().flush();
        EXPECT_EQ(queue().culled, 0) << path;
        std::vector<D3DCOLOR> px = readback();
        save(px, fx ? "models_edge_fx.bmp" : "models_edge_ff.bmp");
        EXPECT_GT(green(at(px, W - 1, H / 2)), 40) << path << std::hex << at(px, W - 1, H / 2);
        // Then one in view and two well off each side; the textures were made on the real
        // device by the draw above.
        {
            camera();
            place(-0.5f);
            place(8);
            place(-9);
            DrawOrderDevice rec;
            IDirect3DDevice9* real = gDevice;
            gDevice = &rec;
            queue().flush();
            gDevice = real;
            EXPECT_EQ(rec.drawn.size(), 1u) << path;
            EXPECT_EQ(queue().culled, 2) << path;
        }
    }
    delete hut;
}

// The faces the queue leaves out must be exactly ones the device would cull: boxes across
// the view (where the eye sees a side whose normal points away from the view's axis), one
// mirrored, and the open triangle seen from both sides, drawn under each cull mode on both
// paths, come out the same to the pixel with and without leaving faces out.
TEST_F(Models, FacesLeftOutAreOnlyThoseTheDeviceCulls) {
    setmodeltechnique("RenderBuild");
    Model* cube = loadmodelretextured("Things/Cube", "Things/Hut");
    Model* hut = loadmodel("Things/Hut", nullptr);
    auto frame = [&](bool leaveout, DWORD cull) {
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        for (int i = 0; i < 12; ++i) {
            grpushmatrix();
            grtranslate(float(i % 4) * 1.3f - 1.95f, float(i / 4) * 1.1f - 1.1f, -3.5f - float(i % 3));
            grrotate(float(i * 47), 0.4f, 1.0f, 0.3f);
            if (i == 5) grscale(-1, 1, 1);
            grscale(0.6f, 0.6f, 0.6f);
            queue().add(i % 4 == 3 ? hut : cube);
            grpopmatrix();
        }
        queue().leaveoutfaces = leaveout;
        gDevice->SetRenderState(D3DRS_CULLMODE, cull);
        queue().flush();
        queue().leaveoutfaces = true;
        return readback();
    };
    for (int fx : {1, 0})
        for (DWORD cull : {DWORD(D3DCULL_CCW), DWORD(D3DCULL_CW)}) {
            gUseShaders = uint8_t(fx);
            const std::string what =
                std::string(fx ? "effect" : "fixed") + (cull == D3DCULL_CW ? ", CW" : ", CCW");
            const std::vector<D3DCOLOR> whole = frame(false, cull);
            EXPECT_EQ(queue().facesleft, 0) << what;
            const std::vector<D3DCOLOR> culled = frame(true, cull);
            EXPECT_GT(queue().facesleft, 40) << what << ": about half of 9 boxes of 12 faces";
            int drawn = 0, differ = 0;
            for (size_t k = 0; k < whole.size(); ++k) {
                drawn += (whole[k] & 0xFFFFFF) != (at(whole, 0, 0) & 0xFFFFFF);
                differ += whole[k] != culled[k];
            }
            EXPECT_GT(drawn, int(whole.size()) / 20) << what;
            EXPECT_EQ(differ, 0) << what;
            if (differ) {
                save(whole, "faces_whole.bmp");
                save(culled, "faces_culled.bmp");
            }
        }
    delete cube;
    delete hut;
}

// The triangle of side 1 in the x-y plane, placed three units in front of the eye.
TEST_F(Models, FacingTrianglesFollowTheWindingSeen) {
    Mesh* hut = loadmodelmesh("Things/Hut.obj");
    ASSERT_NE(hut, nullptr);
    ASSERT_EQ(hut->faceplanes.size(), 4u);
    struct Case {
        const char* name;
        float turn;  // degrees about y
        float mirror, x, z;
        int ccw, cw;  // faces kept under each cull mode; -1 when the queue cannot tell
    } cases[] = {
        {"facing the eye", 0, 1, -0.3f, -3, 1, 0},
        {"turned round", 180, 1, 0.3f, -3, 0, 1},
        {"mirrored", 0, -1, 0.3f, -3, 0, 1},
        {"edge-on: the eye in its plane", 90, 1, 0, -3, 1, 1},
        {"reaching behind the eye", 90, 1, 0.5f, 0.5f, -1, -1},
    };
    uint16_t out[3];
    for (const Case& c : cases) {
        camera();
        grpushmatrix();
        grtranslate(c.x, -0.3f, c.z);
        grrotate(c.turn, 0, 1, 0);
        grscale(c.mirror, 1, 1);
        EXPECT_EQ(facingtriangles(hut, *grwvp(), D3DCULL_CCW, out), c.ccw) << c.name;
        EXPECT_EQ(facingtriangles(hut, *grwvp(), D3DCULL_CW, out), c.cw) << c.name;
        EXPECT_EQ(facingtriangles(hut, *grwvp(), D3DCULL_NONE, out), -1) << c.name << ": no culling";
        grpopmatrix();
    }
}
