// Drawing held back above the device: called back once, before the device changes what a
// draw reads or touches pixels, and not for calls that change nothing.
#include <functional>
#include <string>
#include <vector>

#include "d3d_fixture.h"

namespace {

// Notes each call back with what the device held at that moment.
class Recorder final : public D3DDeferredDraw {
  public:
    // Must point at a live device before the recorder is handed over, because the call back reads
    // the device's state through it.
    IDirect3DDevice9* dev = nullptr;
    int flushes = 0, drops = 0;
    DWORD factor = 0;  // the texture factor as the call back saw it
    // Whether the device still named a holder while the call back ran. False is expected: the
    // device forgets its holder first and calls it afterwards.
    bool stillset = false;
    std::function<void()> during;  // what the call back itself does to the device
    void flushdeferred() override {
        ++flushes;
        dev->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
        stillset = dev->GetDeferredDraw() != nullptr;
        // Runs after the factor and the holder have been noted, so what the call back does to the
        // device cannot alter those notes.
        if (during) during();
    }
    void dropdeferred() override { ++drops; }
};

// Gives each test one recorder and the objects the calls need: a managed texture, a render-target
// texture of the back buffer's size, a system-memory surface for read-back, and references to the
// device's own target and depth surface. The recorder is not armed here; each test does that at
// the point from which calls should count.
class D3DDeferred : public D3DSceneTest {
  protected:
    Recorder rec;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetsurface = nullptr;
    IDirect3DSurface9* memory = nullptr;
    IDirect3DSurface9* backbuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;

    void SetUp() override {
        D3DSceneTest::SetUp();
        rec.dev = dev;
        ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        ASSERT_EQ(dev->CreateTexture(W, H, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr),
                  D3D_OK);
        // The surfaces fetched here and below each carry a reference of their own, which
        // releaseall() gives back.
        target->GetSurfaceLevel(0, &targetsurface);
        dev->CreateOffscreenPlainSurface(W, H, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        dev->GetRenderTarget(0, &backbuffer);
        dev->GetDepthStencilSurface(&depth);
        // The value the tests take as "before the change". Setting it again later counts as no
        // change.
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11223344);
    }
    void TearDown() override {
        // Goes before the base teardown so that the fixture holds no surface or texture by then.
        // After the dying-device test it finds only null pointers and does nothing.
        releaseall();
        D3DSceneTest::TearDown();
    }
    // Can be called twice, since drop() nulls what it releases. Surfaces go before the texture
    // they belong to.
    void releaseall() {
        drop(depth);
        drop(backbuffer);
        drop(memory);
        drop(targetsurface);
        drop(target);
        drop(texture);
    }
    // Takes the pointer by reference so that the member itself becomes null.
    template <class T>
    static void drop(T*& o) {
        if (o) o->Release();
        o = nullptr;
    }
};

// Runs a table of device calls, arming the recorder afresh for each, and checks that the call back
// came once, saw the old state and was forgotten by the device.
TEST_F(D3DDeferred, CalledOnceBeforeEveryChangeDrawAndPixelAccess) {
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 0.5f, 0, 0);
    const float plane[4] = {1, 0, 0, 0.5f};
    ImmVertex tri[3] = {};
    struct Case {
        const char* what;
        std::function<void()> op;
        // For cases that need other calls beforehand. Present and BeginScene need the scene ended,
        // and EndScene would itself call back if the recorder were already armed.
        std::function<void()> first = nullptr;  // before it is set
    };
    // The lambdas capture by reference, so the matrix, plane and vertices above have to stay alive
    // until the loop is done.
    const std::vector<Case> cases = {
        {"render state", [&] { dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x55667788); }},
        {"texture", [&] { dev->SetTexture(0, texture); }},
        {"texture stage state", [&] { dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD); }},
        {"sampler state", [&] { dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }},
        {"transform", [&] { dev->SetTransform(D3DTS_WORLD, &moved); }},
        {"multiplied transform", [&] { dev->MultiplyTransform(D3DTS_VIEW, &moved); }},
        {"viewport",
         [&] {
             D3DVIEWPORT9 v = {1, 2, 30, 20, 0, 1};
             dev->SetViewport(&v);
         }},
        {"scissor",
         [&] {
             RECT r = {1, 2, 3, 4};
             dev->SetScissorRect(&r);
         }},
        {"clip plane", [&] { dev->SetClipPlane(0, plane); }},
        {"material",
         [&] {
             D3DMATERIAL9 m = {};
             m.Diffuse.r = 0.5f;
             dev->SetMaterial(&m);
         }},
        {"light enable", [&] { dev->LightEnable(3, TRUE); }},
        {"vertex format", [&] { dev->SetFVF(kColourFVF); }},
        {"state block",
         [&] {
             // Recording leaves the device's own factor alone, so Apply is the call that takes it
             // from 0x11223344 to 0x01010101.
             IDirect3DStateBlock9* sb = nullptr;
             dev->BeginStateBlock();
             dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x01010101);
             dev->EndStateBlock(&sb);
             sb->Apply();
             sb->Release();
         }},
        {"draw from memory", [&] { dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ImmVertex)); }},
        {"clear", [&] { dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0); }},
        {"render target", [&] { dev->SetRenderTarget(0, targetsurface); }},
        {"depth buffer", [&] { dev->SetDepthStencilSurface(nullptr); }},
        {"read-back", [&] { dev->GetRenderTargetData(backbuffer, memory); }},
        {"copy between targets",
         [&] { dev->StretchRect(backbuffer, nullptr, targetsurface, nullptr, D3DTEXF_NONE); }},
        {"colour fill", [&] { dev->ColorFill(targetsurface, nullptr, 0xFF00FF00); }},
        {"texture lock",
         [&] {
             D3DLOCKED_RECT lr;
             if (texture->LockRect(0, &lr, nullptr, 0) == D3D_OK) texture->UnlockRect(0);
         }},
        {"target lock",
         [&] {
             D3DLOCKED_RECT lr;
             if (backbuffer->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) backbuffer->UnlockRect();
         }},
        {"end of scene", [&] { dev->EndScene(); }},
        {"present", [&] { dev->Present(nullptr, nullptr, nullptr, nullptr); }, [&] { dev->EndScene(); }},
        {"scene begun", [&] { dev->BeginScene(); }, [&] { dev->EndScene(); }},
        {"reset", [&] { dev->Reset(&pp); }},
    };
    for (const Case& c : cases) {
        // An earlier case may have changed the factor, so it is put back while nobody is armed.
        // Otherwise the check for the old value would fail for the wrong reason.
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11223344);
        // Only the count is cleared. The noted factor and holder flag keep their last values, so
        // it is the count of 1 that shows they were written anew for this case.
        rec.flushes = 0;
        if (c.first) c.first();
        ASSERT_EQ(dev->SetDeferredDraw(&rec), D3D_OK);
        c.op();
        EXPECT_EQ(rec.flushes, 1) << c.what;
        EXPECT_EQ(rec.factor, 0x11223344u) << c.what << ": called before the change";
        EXPECT_FALSE(rec.stillset) << c.what << ": forgotten before the call";
        // The hold lasts for one call back, so the cleanup calls below do not reach the recorder.
        EXPECT_EQ(dev->GetDeferredDraw(), nullptr) << c.what;
        // Put the scene and target back for the next case.
        dev->SetRenderTarget(0, backbuffer);
        dev->SetDepthStencilSurface(depth);
        // Ending and then beginning leaves a scene open whether the case ended it, began one or
        // did neither. The results are ignored because EndScene may find no scene.
        dev->EndScene();
        dev->BeginScene();
    }
}

// Reads the current values first, arms the recorder, then writes the same values back. None of
// these calls may put the held drawing out.
TEST_F(D3DDeferred, SettingWhatIsAlreadySetChangesNothing) {
    D3DMATRIX world;
    dev->GetTransform(D3DTS_WORLD, &world);
    D3DVIEWPORT9 viewport;
    dev->GetViewport(&viewport);
    RECT scissor;
    dev->GetScissorRect(&scissor);
    float plane[4];
    dev->GetClipPlane(0, plane);
    DWORD op = 0, filter = 0;
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    dev->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
    // Set before arming, so that the same two calls further down repeat what is already there.
    dev->SetFVF(kImmFVF);
    dev->SetTexture(0, texture);
    ASSERT_EQ(dev->SetDeferredDraw(&rec), D3D_OK);
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x11223344);
    dev->SetTexture(0, texture);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, op);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    dev->SetTransform(D3DTS_WORLD, &world);
    dev->SetViewport(&viewport);
    dev->SetScissorRect(&scissor);
    dev->SetClipPlane(0, plane);
    dev->SetFVF(kImmFVF);
    // Nothing in this test has bound a shader, stream or index buffer, so null is what the device
    // already holds.
    dev->SetVertexShader(nullptr);
    dev->SetPixelShader(nullptr);
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    // Reads leave it waiting too.
    DWORD v;
    dev->GetRenderState(D3DRS_ZENABLE, &v);
    IDirect3DSurface9* rt = nullptr;
    dev->GetRenderTarget(0, &rt);
    rt->Release();
    EXPECT_EQ(rec.flushes, 0);
    EXPECT_EQ(dev->GetDeferredDraw(), &rec);
    // Withdrawn before the texture is unbound, because unbinding is a real change and would call
    // the recorder back.
    dev->SetDeferredDraw(nullptr);
    dev->SetTexture(0, nullptr);
}

// The call back draws through the device itself without being called again, and a device
// that goes away with drawing held back says so instead of calling back.
TEST_F(D3DDeferred, TheCallBackDrawsAndADyingDeviceDropsIt) {
    // These are calls that would normally put held drawing out. They do not recurse because the
    // device has dropped its holder before it calls back.
    rec.during = [&] {
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetFVF(kTLFVF);
        // A strip over the four corners of the target, in pixel coordinates, so any pixel read
        // afterwards is red.
        const TLVertex quad[4] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0},
                                  {float(W), 0, 0, 1, 0xFFFF0000, 0, 0},
                                  {0, float(H), 0, 1, 0xFFFF0000, 0, 0},
                                  {float(W), float(H), 0, 1, 0xFFFF0000, 0, 0}};
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex));
    };
    ASSERT_EQ(dev->SetDeferredDraw(&rec), D3D_OK);
    // Reading the pixel is what triggers the call back; no draw was made directly.
    EXPECT_EQ(pixel(10, 10), 0xFF0000u) << "the held-back draw lands before the read-back";
    EXPECT_EQ(rec.flushes, 1);
    rec.during = nullptr;
    // Another holder puts out the first one's drawing before it takes the device; taking it
    // back puts out nothing.
    Recorder second;
    second.dev = dev;
    ASSERT_EQ(dev->SetDeferredDraw(&rec), D3D_OK);
    // Replacing the holder calls the first one back, which takes its count from 1 to 2.
    ASSERT_EQ(dev->SetDeferredDraw(&second), D3D_OK);
    EXPECT_EQ(rec.flushes, 2);
    EXPECT_EQ(dev->GetDeferredDraw(), &second);
    dev->SetDeferredDraw(nullptr);
    EXPECT_EQ(second.flushes, 0);
    // The scene is ended while nobody holds drawing back, so the recorder armed next meets nothing
    // but the device's release.
    dev->EndScene();
    ASSERT_EQ(dev->SetDeferredDraw(&rec), D3D_OK);
    const int flushes = rec.flushes;
    // The fixture's references have to go first for the device's own count to reach zero.
    releaseall();
    EXPECT_EQ(dev->Release(), 0u);
    dev = nullptr;
    EXPECT_EQ(rec.drops, 1);
    EXPECT_EQ(rec.flushes, flushes) << "the dying device does not call it back";
}

}  // namespace
