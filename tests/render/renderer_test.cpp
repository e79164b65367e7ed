// The Renderer: mesh registry and built-in meshes, the fixed-function pass states, the
// tweak vector, and the fallback to fixed-function drawing without a usable effect.
#include <cmath>

#include "render/renderer_fixture.h"
#include "render/texturehandler.h"

namespace {

DWORD state(IDirect3DDevice9* dev, D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    dev->GetRenderState(s, &v);
    return v;
}

// Copies the vertices out, so the buffer is unlocked again before anything is compared. The mesh
// must have buffers, because the pointer is used unchecked.
std::vector<MeshVertex> vertices(Mesh* m) {
    auto* v = static_cast<MeshVertex*>(m->buffers->lockvertices());
    std::vector<MeshVertex> out(v, v + m->buffers->vertexcount);
    m->buffers->unlockvertices();
    return out;
}

}  // namespace

TEST_F(RendererTest, BuiltInMeshesTakeTheFirstIdsInLoadOrder) {
    EXPECT_EQ(renderer->builtin[MESH_BALL], 0);
    EXPECT_EQ(renderer->builtin[MESH_BALLMID], 1);
    EXPECT_EQ(renderer->builtin[MESH_STARBALL], 2);
    EXPECT_EQ(renderer->builtin[MESH_FRIGATE], 3);
    for (int slot = 0; slot < 4; ++slot) {
        Mesh* m = renderer->builtinmesh(slot);
        ASSERT_TRUE(m && m->buffers) << "slot " << slot;
        EXPECT_EQ(m->id, renderer->builtin[slot]);
        EXPECT_EQ(m->refcount, 1);
    }
    EXPECT_NE(gEffect, nullptr) << "the pack's Shaders.fx makes an effect";
}

TEST_F(RendererTest, LoadingANameAgainSharesTheMeshCaseSensitively) {
    EXPECT_EQ(renderer->loadmesh("Ball.obj"), 0);
    // The fixture's Renderer already holds one reference from loading its built-in meshes, so this
    // load brings the count to 2.
    EXPECT_EQ(renderer->getmesh(0)->refcount, 2);
    // An empty name gives -1 and takes no place in the table, which is why the next new mesh still
    // gets id 4.
    EXPECT_EQ(renderer->loadmesh(""), -1);
    EXPECT_EQ(renderer->getmesh(-1), nullptr);
    int32_t upper = renderer->loadmesh("BALL.OBJ");
    EXPECT_EQ(upper, 4);  // a second mesh: ids are the table's length
    EXPECT_EQ(renderer->findmesh("BALL.OBJ"), renderer->getmesh(4));
    EXPECT_EQ(renderer->findmesh("ball.obj"), nullptr);
    EXPECT_EQ(renderer->getmesh(5), nullptr);
    // A name that is not in the pack still takes an id and a Mesh; only its buffers stay null.
    // Code that uses a mesh must therefore check the buffers as well as the pointer.
    int32_t missing = renderer->loadmesh("Nothing/Here.obj");
    EXPECT_EQ(missing, 5);
    ASSERT_NE(renderer->getmesh(missing), nullptr);
    EXPECT_EQ(renderer->getmesh(missing)->buffers, nullptr);
}

TEST_F(RendererTest, BuiltInSpheresAreTurnedAndTheFrigateScaled) {
    // Expected positions per mesh. StarBall takes (0, 1, 0) to (0, 0, -1), a quarter turn about x.
    // The frigate is turned about y and scaled by 0.15, so (10, 0, 0) becomes (0, 0, 1.5).
    struct Case {
        int slot;
        const char* file;
        // (x, y, z) of the file to the loaded position
        D3DXVECTOR3 (*expected)(const MeshVertex&);
    } cases[] = {
        {MESH_BALL, "Ball.obj", [](const MeshVertex& f) { return D3DXVECTOR3(f.x, f.y, f.z); }},
        {MESH_STARBALL, "StarBall.obj", [](const MeshVertex& f) { return D3DXVECTOR3(f.x, f.z, -f.y); }},
        {MESH_FRIGATE, "Ships/FrigateBasic.obj",
         [](const MeshVertex& f) { return D3DXVECTOR3(-0.15f * f.z, 0.15f * f.y, 0.15f * f.x); }},
    };
    for (const Case& c : cases) {
        // Loaded directly instead of through the Renderer, so it keeps the file's own positions to
        // compare against.
        Mesh raw(0, c.file);
        raw.load(c.file);
        ASSERT_NE(raw.buffers, nullptr) << c.file;
        std::vector<MeshVertex> file = vertices(&raw), loaded = vertices(renderer->builtinmesh(c.slot));
        ASSERT_EQ(file.size(), loaded.size()) << c.file;
        // A sample is enough: vertices 0, 37, 74 and so on, paired by index, which relies on both
        // loads giving the same vertex order.
        for (size_t i = 0; i < file.size(); i += 37) {
            D3DXVECTOR3 e = c.expected(file[i]);
            EXPECT_NEAR(loaded[i].x, e.x, 1e-5f) << c.file << " vertex " << i;
            EXPECT_NEAR(loaded[i].y, e.y, 1e-5f) << c.file << " vertex " << i;
            EXPECT_NEAR(loaded[i].z, e.z, 1e-5f) << c.file << " vertex " << i;
            if (c.slot != MESH_FRIGATE) {  // normals and texture coordinates stay as loaded
                EXPECT_EQ(loaded[i].nx, file[i].nx);
                EXPECT_EQ(loaded[i].v, file[i].v);
            }
        }
    }
}

TEST_F(RendererTest, FixedStatesPerPass) {
    gUseShaders = 0;
    // With a null texture here, the bound-texture check below could not tell a pass that binds one
    // from a pass that does not.
    gFixedTexture = slottexture(TEX_STAR);
    ASSERT_NE(gFixedTexture, nullptr);
    struct Case {
        int pass;
        bool result;
        // Zero is free to mean "unchanged" because the D3DCULL values start at 1.
        DWORD cull;  // 0: left as it was
    } cases[] = {{0, true, 0}, {1, true, D3DCULL_CW}, {2, false, D3DCULL_CCW}, {3, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        // Put the three states at known values before each pass, so that whatever differs
        // afterwards was done by this call and not by the case before it. Pass 2 shows why cull
        // mode is checked apart from the result: it returns false and leaves texture and lighting
        // alone, yet sets D3DCULL_CCW.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetTexture(0, nullptr);
        EXPECT_EQ(renderer->setfixedstates(c.pass), c.result) << "pass " << c.pass;
        EXPECT_EQ(state(dev, D3DRS_CULLMODE), c.cull ? c.cull : DWORD(D3DCULL_NONE)) << "pass " << c.pass;
        IDirect3DBaseTexture9* bound = nullptr;
        // GetTexture adds a reference to the texture it returns, so a non-null result has to be
        // released below.
        dev->GetTexture(0, &bound);
        EXPECT_EQ(bound != nullptr, c.result) << "pass " << c.pass;
        EXPECT_EQ(state(dev, D3DRS_LIGHTING), c.result ? DWORD(FALSE) : DWORD(TRUE)) << "pass " << c.pass;
        if (bound) bound->Release();
    }
    // With shaders on and an effect loaded, the same pass 2 answers true and leaves the cull mode
    // alone.
    gUseShaders = 1;
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_TRUE(renderer->setfixedstates(2));
    EXPECT_EQ(state(dev, D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
}

TEST_F(RendererTest, ResetSetsTheAlphaComparison) {
    // Start from a different comparison, so that the value read back can only come from the reset
    // callback. The device itself is not reset; just the two callbacks run, lost before reset.
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    renderer->onlostdevice();
    renderer->onresetdevice();
    EXPECT_EQ(state(dev, D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    EXPECT_NE(gEffect, nullptr) << "kept across the reset";
}

TEST(TweakVector, KeypadKeysMoveAndResetTheComponents) {
    // Static, so that the lambda can read it without a capture.
    static std::vector<BYTE> held;
    auto down = [](BYTE k) { return std::find(held.begin(), held.end(), k) != held.end(); };
    struct Case {
        std::vector<BYTE> keys;
        float seconds;
        float expected[4];
    } cases[] = {
        {{VK_NUMPAD7}, 1.0f, {0.1f, 0, 0, 0}},
        {{VK_NUMPAD8, VK_NUMPAD4, VK_NUMPAD2, VK_SUBTRACT}, 0.5f, {-0.05f, 0.05f, -0.05f, 0.05f}},
        {{VK_NUMPAD7, VK_NUMPAD8, VK_ADD}, 1.0f, {0, 0, 0, -0.1f}},
        {{VK_NUMPAD7, VK_NUMPAD9}, 0.25f, {0.025f, 0, 0, 0}},  // reset, then this frame's step
    };
    for (const Case& c : cases) {
        // A TweakVector is the current one for as long as it lives: gettweak() finds it here and
        // returns null once the loop's last one is gone.
        TweakVector t;
        EXPECT_EQ(gettweak(), &t);
        // The reset case starts at 5 and must list VK_NUMPAD9 last to be recognised here. The
        // reset brings 5 to 0, then VK_NUMPAD7 adds 0.1 * 0.25 = 0.025.
        t.v[0] = c.keys.back() == VK_NUMPAD9 ? 5.0f : 0.0f;
        held = c.keys;
        t.step(c.seconds, down);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(t.v[i], c.expected[i], 1e-6f) << "component " << i;
    }
    EXPECT_EQ(gettweak(), nullptr);
    // Reset keys of the other components.
    TweakVector t;
    for (float& f : t.v) f = 1.0f;
    // These three reset components 1, 2 and 3. Component 0 keeps its 1 because VK_NUMPAD9 is not
    // held.
    held = {VK_NUMPAD6, VK_NUMPAD3, VK_NUMPAD0};
    t.step(0.1f, down);
    EXPECT_EQ(t.v[0], 1.0f);
    EXPECT_EQ(t.v[1], 0.0f);
    EXPECT_EQ(t.v[2], 0.0f);
    EXPECT_EQ(t.v[3], 0.0f);
}

// Without a usable effect every pass draws with fixed-function states, whatever gUseShaders
// says, and one line on standard error says why.
class NoEffect : public RenderDeviceTest {};

TEST_F(NoEffect, MissingOrBrokenShadersFallBackToFixedFunction) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* says;
    } cases[] = {
        {"missing", {{"Ball.obj", "v 0 0 0\n"}}, "not found"},
        {"broken", {{"Shaders.fx", "technique RenderStar\npass P0\nvertexshader Nope\n"}}, "Shaders.fx"},
        {"empty", {{"Shaders.fx", ""}}, "empty"},
    };
    for (const Case& c : cases) {
        // Must come before the Renderer, which reads Shaders.fx from the current pack while it is
        // being built.
        ScratchPack pack(c.files);
        // Not kept here, as it is reached through gTexturehandler. Deleting the Renderer deletes
        // it too, so each case makes a new one.
        new Texturehandler;
        // The capture spans the constructor alone, so the single line counted below is the one
        // written while the effect is loaded.
        testing::internal::CaptureStderr();
        auto* r = new Renderer;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(gEffect, nullptr) << c.name;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        gUseShaders = 1;
        EXPECT_FALSE(effectactive());
        // The same call returns true in FixedStatesPerPass with gUseShaders at 1; here the missing
        // effect overrides that setting.
        EXPECT_FALSE(r->setfixedstates(2)) << "the fixed-function path answers";
        // Every pass runs without an effect to call into.
        GlowSprite g{0, 0, 5, 0xFFFFFFFFu, 8};
        queueglow(&g);
        BeamRecord b{{-1, 0, 5}, {1, 0, 5}, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0};
        queuebeam(&b);
        // The back buffer still holds the previous case's picture, which would otherwise satisfy
        // the brightness check.
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        r->drawstars();
        // Drawn by the fixed-function path: the glow and the beam light the centre.
        std::vector<D3DCOLOR> px = readback();
        // The centre pixel is index 24 * 64 + 32 = 1568, and the mask takes its blue byte.
        // drawstars() also empties both queues, as the counts below show.
        EXPECT_GT(px.at(size_t(H / 2) * W + W / 2) & 0xFF, 100u) << c.name;
        EXPECT_EQ(gGlowCount, 0);
        EXPECT_EQ(gBeamCount, 0);
        const float centre[3] = {0, 0, 5};
        // Nothing is compared for these calls; the case passes if they all return without an
        // effect.
        r->drawhalo(centre, 0xFFFFFFFFu, 0, 1, 2);
        r->drawclouds(0xFFFFFFFFu, 1, 2);
        r->drawplanet();
        r->drawplanetsurface();
        r->drawstarfield();
        r->drawsystemsky(0);
        r->modelqueue.flush();
        delete r;
    }
}
