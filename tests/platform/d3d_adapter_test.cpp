// What IDirect3D9 reports: the real (offscreen) answers and a scripted adapter table.
#include "d3d_fixture.h"
#include "platform/d3d9/d3d9_testing.h"

namespace {

// Checks what an IDirect3D9 object answers about adapters, modes, formats and device creation,
// first from the offscreen driver and then from a scripted table. The fixture makes an object for
// each test and puts the real adapters back before releasing it, so a test that stops early does
// not leave its table behind. Installing or restoring the table changes the answers of an object
// that already exists, which lets one test compare both states. Failed creation is checked through
// the error code and, in places, the cleared output pointer.
class D3DObject : public ::testing::Test {
  protected:
    D3DWindow window{64, 64};
    IDirect3D9* d3d = nullptr;
    void SetUp() override {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use d3d
        // without checking it.
        ASSERT_NE(d3d, nullptr);
    }
    void TearDown() override {
        d3dtestingrestoreadapters();
        // TearDown still runs after a failed SetUp, when d3d is null.
        if (d3d) d3d->Release();
    }
};

// The two adapters differ on purpose, so an answer taken from the wrong one shows. The first lists
// modes in two formats, a single depth format and the REF device type; the second sets little
// beyond its one mode and a lower pixel shader version.
std::vector<D3DTestAdapter> twoadapters() {
    D3DTestAdapter a;
    a.description = "First card";
    a.modes = {
        {800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5}};
    a.current = {1024, 768, 75, D3DFMT_X8R8G8B8};
    a.adapterformats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    a.depthformats = {D3DFMT_D16};
    // Each pair is a sample type and the number of quality levels reported for it.
    a.multisampletypes = {{D3DMULTISAMPLE_NONE, 1}, {D3DMULTISAMPLE_4_SAMPLES, 3}};
    a.devicetypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    D3DTestAdapter b;
    b.description = "Second card";
    b.modes = {{1920, 1080, 60, D3DFMT_X8R8G8B8}};
    b.current = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    b.pixelshaderversion = D3DPS_VERSION(1, 4);
    return {a, b};
}

}  // namespace

TEST_F(D3DObject, RealAnswersOnTheOffscreenDriver) {
    ASSERT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STRNE(id.Description, "");
    // With one adapter, index 1 is already out of range.
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
    UINT n = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_GE(n, 10u) << "no real modes: the common list";
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    D3DDISPLAYMODE m;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &m), D3D_OK);
    EXPECT_EQ(m.Width, 640u);
    EXPECT_EQ(m.RefreshRate, 60u);
    // Valid mode indices run from 0 to n - 1, so n itself is the first one refused.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, n, &m), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &m), D3D_OK);
    EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(m.Width, 0u);
    // The monitor handle is the adapter index plus one, which keeps null free to mean that there
    // is no such adapter.
    EXPECT_EQ(d3d->GetAdapterMonitor(0), reinterpret_cast<HMONITOR>(static_cast<intptr_t>(1)));
    EXPECT_EQ(d3d->GetAdapterMonitor(1), nullptr);

    // The calls are made while the array is being filled; the loop below just compares the stored
    // results, and the text names the row that failed.
    struct Check {
        HRESULT got, expected;
        const char* what;
    } checks[] = {
        {d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK,
         "HAL A8R8G8B8"},
        {d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE,
         "16-bit back buffer"},
        {d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE,
         "REF"},
        {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING,
                                D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
         D3D_OK, "blending"},
        {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                D3DFMT_D24S8),
         D3D_OK, "D24S8"},
        {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                D3DFMT_D32),
         D3DERR_NOTAVAILABLE, "D32"},
        {d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16), D3D_OK,
         "D16 match"},
        {d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES,
                                         nullptr),
         D3D_OK, "4 samples"},
        {d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_3_SAMPLES,
                                         nullptr),
         D3DERR_NOTAVAILABLE, "3 samples"},
    };
    for (const Check& c : checks) EXPECT_EQ(c.got, c.expected) << c.what;
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // The adapter and the caps structure are the same as in the call above, so it is the software
    // device type that is refused.
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps), D3DERR_NOTAVAILABLE);
}

TEST_F(D3DObject, ScriptedTableAnswersEveryQueryUntilRestored) {
    // The object was created in SetUp, before this table existed, and still has to answer from it.
    d3dtestingsetadapters(twoadapters());
    ASSERT_TRUE(d3dtestingactive());
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER9 id;
    d3d->GetAdapterIdentifier(1, 0, &id);
    EXPECT_STREQ(id.Description, "Second card");
    // Modes are counted per format: the first adapter's three modes split into two of 32 bits and
    // one of 16.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
    D3DDISPLAYMODE m;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &m), D3D_OK);
    EXPECT_EQ(m.Width, 1024u);
    EXPECT_EQ(m.RefreshRate, 75u);
    // The index counts within the requested format. The 640 x 480 mode stands third in the table
    // but is number 0 among the R5G6B5 modes.
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &m), D3D_OK);
    EXPECT_EQ(m.Width, 640u);
    d3d->GetAdapterDisplayMode(1, &m);
    EXPECT_EQ(m.Width, 1920u);
    EXPECT_EQ(d3d->GetAdapterMonitor(1), reinterpret_cast<HMONITOR>(static_cast<intptr_t>(2)));
    // REF works on the first adapter, which lists it, and is refused on the second, which does
    // not.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
              D3DERR_NOTAVAILABLE);
    // The table lists D16 alone, so D24S8 is refused here although the offscreen driver accepts
    // it.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16),
              D3D_OK);
    DWORD q = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_4_SAMPLES, &q),
              D3D_OK);
    // The quality count comes from the pair given for 4 samples in the table.
    EXPECT_EQ(q, 3u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE,
                                              D3DMULTISAMPLE_4_SAMPLES, &q),
              D3DERR_NOTAVAILABLE);
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    // A real device on a scripted adapter.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(1, D3DDEVTYPE_HAL, &window.hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
        D3D_OK);
    dev->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    // A count of 0 shows that nothing else still holds the device.
    EXPECT_EQ(dev->Release(), 0u);
    // Two kinds of refusal: adapter 2 does not exist and is an invalid call, while adapter 1
    // exists but has no REF device, which is reported as not available.
    EXPECT_EQ(d3d->CreateDevice(2, D3DDEVTYPE_HAL, &window.hwnd, 0, &pp, &dev), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_REF, &window.hwnd, 0, &pp, &dev), D3DERR_NOTAVAILABLE);

    d3dtestingrestoreadapters();
    EXPECT_FALSE(d3dtestingactive());
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    d3d->GetAdapterIdentifier(0, 0, &id);
    // The same object must stop giving the scripted description once the table is gone.
    EXPECT_STRNE(id.Description, "First card");
}

TEST_F(D3DObject, CreationRefusesBadArguments) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    // Starts as a non-null dummy, so the null check after the call proves that the failing call
    // wrote to it.
    IDirect3DDevice9* dev = reinterpret_cast<IDirect3DDevice9*>(1);
    // Only the address is used: a handle of the right type that belongs to no window.
    HWND__ nowindow;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &nowindow, 0, &pp, &dev), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev, nullptr);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window.hwnd, 0, nullptr, &dev), D3DERR_INVALIDCALL);
    // The same pp passes the earlier checks apart from this 16-bit format, which CheckDeviceType
    // also refuses on the offscreen driver.
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window.hwnd, 0, &pp, &dev), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev, nullptr);
}
