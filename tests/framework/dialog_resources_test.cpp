// The dialog resources on a real device: the built-in skin, shared fonts, the device's loss,
// reset and re-creation, and what a dialog draws.
#include <vector>

#include "dialog_support.h"
#include "platform/d3d9/d3d9_testing.h"

namespace {

// The callbacks are plain functions registered with a null context, so they reach the fixture's
// resources through this pointer. It has to be set before the device is created and stay set until
// the device has been destroyed.
DialogResources* gResources = nullptr;

// These four functions pass the device's life cycle on to the resources: creation and reset return
// a result the framework can act on, loss and destruction return nothing.
HRESULT created(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*) {
    return gResources->ondevicecreated(device);
}
HRESULT reset(IDirect3DDevice9*, const D3DSURFACE_DESC*, void*) { return gResources->ondevicereset(); }
void lost(void*) { gResources->ondevicelost(); }
void destroyed(void*) { gResources->ondevicedestroyed(); }

class DialogDeviceTest : public FrameworkTest {
  protected:
    DialogResources resources;
    Dialog dialog;

    void SetUp() override {
        FrameworkTest::SetUp();
        gFocusControl = nullptr;
        gDialogRefreshTime = 0.0;
        gResources = &resources;
        // An error during device creation could otherwise open a message box and hold up the run
        // until someone closes it.
        getappstate().setshowmsgboxonerror(false);
        appsetdevicecreatedcallback(created, nullptr);
        appsetdeviceresetcallback(reset, nullptr);
        appsetdevicelostcallback(lost, nullptr);
        appsetdevicedestroyedcallback(destroyed, nullptr);
        // The dialog is set up before there is a device. Its font and texture entries exist from
        // here on, and the created callback fills them with device objects.
        dialog.init(&resources);
        ASSERT_EQ(appinit(false, false, false, true), S_OK);
        // The target is 320 by 240, so the points the tests read must lie inside that area.
        ASSERT_EQ(appcreatedevice(0, true, 320, 240, nullptr, nullptr, nullptr), S_OK);
    }
    void TearDown() override {
        // The controls go first, while the device and the resources they draw with still exist.
        dialog.removeallcontrols();
        FrameworkTest::TearDown();  // destroys the device through the callbacks
        gResources = nullptr;
    }

    // The back buffer's pixel at (x, y) as 0xRRGGBB.
    static D3DCOLOR pixel(int x, int y) {
        // A render target cannot in general be locked, so its contents are copied to a
        // system-memory surface, which must have the same size and format for GetRenderTargetData
        // to accept it.
        IDirect3DDevice9* device = appgetdevice();
        IDirect3DSurface9* target = nullptr;
        device->GetRenderTarget(0, &target);
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        IDirect3DSurface9* copy = nullptr;
        // This value comes back if a copy or lock fails. Its top byte is set, so it can never
        // equal a colour that was really read, as those are masked to 24 bits.
        D3DCOLOR c = 0xDEADBEEFu;
        if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                &copy, nullptr) == D3D_OK &&
            device->GetRenderTargetData(target, copy) == D3D_OK) {
            D3DLOCKED_RECT locked{};
            if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                // Pitch is the row length in bytes and may exceed the visible width, so the row is
                // found in bytes first and only then indexed in pixels. Point (70, 40) is at byte
                // 40 × Pitch + 280.
                const BYTE* row =
                    static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
                c = reinterpret_cast<const D3DCOLOR*>(row)[x] & 0xFFFFFFu;
                copy->UnlockRect();
            }
        }
        if (copy) copy->Release();
        // GetRenderTarget adds a reference; keeping it would leave the device with a non-zero
        // count when it is destroyed.
        target->Release();
        return c;
    }

    void draw() {
        IDirect3DDevice9* device = appgetdevice();
        // Clearing to opaque black makes an untouched pixel read as 0 once the alpha is masked
        // off. Nothing is presented, so the drawn image can still be read afterwards.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(dialog.render(1.0f), S_OK);
        device->EndScene();
    }
};

}  // namespace

TEST_F(DialogDeviceTest, TheSkinIsA256SquareAndFontsAreSharedByFaceHeightAndWeight) {
    ASSERT_EQ(resources.textures.getsize(), 1);
    DialogTextureEntry* skin = resources.gettexturenode(dialog.textures[0]);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->texture, nullptr);
    EXPECT_EQ(skin->width, 256);
    EXPECT_EQ(skin->height, 256);
    // The size is that of an uncompressed 32-bit DDS file: 128 bytes of header plus 256 × 256 × 4
    // = 262144 bytes of pixels.
    EXPECT_EQ(gDialogSkinDDSSize, 262272u);

    int arial = resources.addfont(L"Arial", 14, 400);
    // The dialog has already registered this font, so asking again returns its index instead of a
    // second entry. The face is compared without regard to case.
    EXPECT_EQ(arial, dialog.fonts[0]);
    EXPECT_EQ(resources.addfont(L"ARIAL", 14, 400), arial);
    EXPECT_EQ(resources.addfont(L"Ari", 14, 400), arial);  // a face the entry begins with
    int larger = resources.addfont(L"Arial", 28, 700);
    EXPECT_NE(larger, arial);
    EXPECT_NE(resources.getfontnode(larger)->font, nullptr);  // made at once with a device
}

TEST_F(DialogDeviceTest, LossAndResetKeepTheObjectsWhileRecreationMakesThemAnew) {
    ID3DXSprite* sprite = resources.sprite;
    ID3DXFont* font = resources.getfontnode(0)->font;
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(resources.stateblock, nullptr);

    // The state block must be released before a Direct3D 9 device can be reset. The sprite and
    // fonts keep their objects, which is why the pointers are compared for equality below.
    resources.ondevicelost();
    EXPECT_EQ(resources.stateblock, nullptr);
    EXPECT_EQ(resources.ondevicereset(), S_OK);
    EXPECT_EQ(resources.sprite, sprite);
    EXPECT_EQ(resources.getfontnode(0)->font, font);
    EXPECT_NE(resources.stateblock, nullptr);

    IDirect3DDevice9* device = appgetdevice();
    // Loss comes before destruction, the same order the framework's callbacks follow.
    resources.ondevicelost();
    resources.ondevicedestroyed();
    EXPECT_EQ(resources.sprite, nullptr);
    EXPECT_EQ(resources.getfontnode(0)->font, nullptr);
    EXPECT_EQ(resources.gettexturenode(0)->texture, nullptr);
    // Because entries outlive the device, the font and texture indices a dialog holds stay valid
    // through a re-creation.
    EXPECT_EQ(resources.fonts.getsize(), 1);  // the entries stay for the next device
    ASSERT_EQ(resources.ondevicecreated(device), S_OK);
    EXPECT_NE(resources.sprite, nullptr);
    EXPECT_NE(resources.getfontnode(0)->font, nullptr);
    EXPECT_NE(resources.gettexturenode(0)->texture, nullptr);
    // The state block is made again here, so the resources are complete when TearDown runs the
    // loss and destruction callbacks.
    EXPECT_EQ(resources.ondevicereset(), S_OK);
}

TEST_F(DialogDeviceTest, ControlsDrawWithTheFocusControlOnTop) {
    // Two buttons on the same spot; the first has the focus and must end up on top.
    dialog.keyboardinput = true;
    dialog.setsize(320, 240);
    DialogButton *under = nullptr, *over = nullptr;
    dialog.addbutton(1, L"", 20, 20, 100, 40, 0, false, &under);
    dialog.addbutton(2, L"", 20, 20, 100, 40, 0, false, &over);
    // Both buttons cover x 20 to 120 and y 20 to 60. Drawn simply in the order added, the second
    // would hide the first, so only the focus can bring the first to the top.
    dialog.requestfocus(under);
    // Tint the body of the focused one red and the other green, at full strength.
    for (DialogButton* b : {under, over}) {
        DialogElement* body = b->getelement(0);
        D3DCOLOR colour = b == under ? 0xFFFF0000u : 0xFF00FF00u;
        // Every state gets the same colour, so the result does not depend on which state a button
        // is in or how far it has faded.
        for (D3DCOLOR& s : body->texturecolour.states) s = colour;
        // Element 1 gets a zero colour, so the sampled pixel shows the tint of element 0.
        b->getelement(1)->texturecolour.init(0);
    }
    draw();
    D3DCOLOR c = pixel(70, 40);
    // The limits are loose because the skin's own shading also affects the tinted colour; (70, 40)
    // is the centre of both buttons.
    EXPECT_GT((c >> 16) & 0xFF, 0x40u) << std::hex << c;
    EXPECT_LT((c >> 8) & 0xFF, 0x20u) << std::hex << c;

    // Hidden: nothing at all.
    dialog.visible = false;
    draw();
    EXPECT_EQ(pixel(70, 40), 0u);
}

TEST_F(DialogDeviceTest, AMinimizedDialogDrawsOnlyItsCaption) {
    dialog.setlocation(0, 40);
    dialog.setsize(200, 100);
    dialog.setcaptiontext(L"Caption");
    // Control positions are relative to the dialog: with the dialog at y 40, the button covers
    // screen y 60 to 120, which contains the sampled 90.
    dialog.addbutton(1, L"", 0, 20, 200, 60);
    DialogElement* body = dialog.getbutton(1)->getelement(0);
    for (D3DCOLOR& s : body->texturecolour.states) s = 0xFF00FF00u;

    draw();
    // Seeing the button first gives the later zero its meaning: the pixel is empty because the
    // dialog is minimized, not because nothing was ever drawn there.
    EXPECT_NE(pixel(100, 90), 0u);  // the button
    dialog.captionshown = true;
    dialog.minimized = true;
    draw();
    EXPECT_EQ(pixel(100, 90), 0u);
    EXPECT_NE(pixel(100, 48), 0u);  // the caption strip at the top
    dialog.captionshown = false;
    draw();
    EXPECT_EQ(pixel(100, 48), 0u);
}
