// Device life through the game's callbacks: their order through creation, reset,
// re-creation and shutdown, the error codes of failing callbacks, and the frame loop.
#include <string>
#include <vector>

#include "framework_support.h"
#include "platform/d3d9/d3d9_testing.h"

namespace {

// The callbacks append to this list and the tests compare it whole, so a missing, extra or
// misplaced call fails. The callbacks are plain functions without a fixture pointer, so what they
// return and record lives in variables at file scope, which SetUp puts back to a known state.
std::vector<std::string> gLog;
HRESULT gCreatedResult = S_OK;
HRESULT gResetResult = S_OK;
std::vector<double> gFrameTimes;
std::vector<float> gFrameElapsed;
int gRendered = 0;

// A test makes creation fail by setting gCreatedResult before start(). The call is logged first,
// so a failing callback still shows up in gLog.
HRESULT oncreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc, void*) {
    gLog.push_back("created");
    EXPECT_NE(device, nullptr);
    EXPECT_NE(desc, nullptr);
    return gCreatedResult;
}

HRESULT onreset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc, void*) {
    // The size becomes part of the entry, so comparing the log also checks which back buffer
    // description the callback was given.
    gLog.push_back("reset " + std::to_string(desc->Width) + "x" + std::to_string(desc->Height));
    return gResetResult;
}

void onlost(void*) { gLog.push_back("lost"); }

void ondestroyed(void*) { gLog.push_back("destroyed"); }

// True accepts the proposed settings. Each proposal adds a "modify", so the log also shows how
// often the framework asked.
bool onmodify(DeviceSettings*, const D3DCAPS9*, void*) {
    gLog.push_back("modify");
    return true;
}

LRESULT onmsg(HWND, UINT msg, WPARAM, LPARAM, bool*, void*) {
    // Only WM_CLOSE is logged: a window receives many other messages, and logging them would make
    // exact comparison of gLog impossible.
    if (msg == WM_CLOSE) gLog.push_back("close");
    return 0;
}

// Both lists grow together, so the same index in each belongs to the same frame.
void onmove(IDirect3DDevice9*, double time, float elapsed, void*) {
    gFrameTimes.push_back(time);
    gFrameElapsed.push_back(elapsed);
}

void onrender(IDirect3DDevice9* device, double, float, void*) {
    ++gRendered;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0);
}

class DeviceLifeTest : public FrameworkTest {
  protected:
    // Also called by hand inside a loop of cases below, so it has to reset every variable the
    // callbacks use. The move and render callbacks are not registered here; tests that run frames
    // add them.
    void SetUp() override {
        FrameworkTest::SetUp();
        gLog.clear();
        gCreatedResult = S_OK;
        gResetResult = S_OK;
        gFrameTimes.clear();
        gFrameElapsed.clear();
        gRendered = 0;
        appsetdevicecreatedcallback(oncreated, nullptr);
        appsetdeviceresetcallback(onreset, nullptr);
        appsetdevicelostcallback(onlost, nullptr);
        appsetdevicedestroyedcallback(ondestroyed, nullptr);
        appsetmsgproccallback(onmsg, nullptr);
        getappstate().setshowmsgboxonerror(false);
    }

    // Start, window and a windowed device of the given size.
    HRESULT start(int width, int height) {
        // Stops at the first step that fails and returns its code, so a test can compare the
        // result directly with the error it expects from device creation.
        HRESULT hr = appinit(false, false, false, true);
        if (FAILED(hr)) return hr;
        hr = appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
        if (FAILED(hr)) return hr;
        return appcreatedevice(0, true, width, height, nullptr, onmodify, nullptr);
    }
};

}  // namespace

TEST_F(DeviceLifeTest, CallbacksRunInOrderThroughCreateResetRecreateAndShutdown) {
    ASSERT_EQ(start(320, 240), S_OK);
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "created", "reset 320x240"}));
    EXPECT_TRUE(appiswindowed());
    EXPECT_EQ(appgetbackbufferdesc()->Width, 320u);
    EXPECT_EQ(appgetbackbufferdesc()->Height, 240u);
    // The client area is measured, not the outer window, because the frame and title bar add to
    // the requested 320x240.
    RECT client{};
    GetClientRect(appgethwnd(), &client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);

    // Same adapter, type and behaviour: the device is reset, never destroyed.
    gLog.clear();
    // A local copy: editing it has no effect on the running device until it is passed to
    // appchangedevice.
    DeviceSettings settings = appgetdevicesettings();
    settings.presentparams.BackBufferWidth = 400;
    settings.presentparams.BackBufferHeight = 300;
    ASSERT_EQ(appchangedevice(&settings, true, false), S_OK);
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "lost", "reset 400x300"}));

    // Size 0 keeps the window and takes its client area.
    gLog.clear();
    settings = appgetdevicesettings();
    settings.presentparams.BackBufferWidth = 0;
    settings.presentparams.BackBufferHeight = 0;
    ASSERT_EQ(appchangedevice(&settings, true, false), S_OK);
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "lost", "reset 400x300"}));
    // The stored settings hold the size that was worked out, 400x300 from the previous change, and
    // not the zeros that were asked for.
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferWidth, 400u);
    EXPECT_EQ(appgetdevicesettings().presentparams.BackBufferHeight, 300u);

    // Other vertex processing: the device is re-created, and the game gets both its
    // created and its reset callback again so that it can rebuild everything.
    gLog.clear();
    settings = appgetdevicesettings();
    settings.behaviorflags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    ASSERT_EQ(appchangedevice(&settings, true, false), S_OK);
    // Teardown mirrors setup: "lost" undoes the reset callback and "destroyed" the created one,
    // both before the new device is announced. The size carries over.
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "lost", "destroyed", "created", "reset 400x300"}));
    EXPECT_NE(appgetdevice(), nullptr);

    gLog.clear();
    appshutdown(0);
    // The window's close message comes first, so the message procedure still runs before the game
    // is told to drop its device objects.
    EXPECT_EQ(gLog, (std::vector<std::string>{"close", "lost", "destroyed"}));
    EXPECT_EQ(appgetdevice(), nullptr);
    EXPECT_EQ(appgetd3d(), nullptr);
    EXPECT_EQ(appgethwnd(), nullptr);

    // A second shutdown finds nothing left to release.
    gLog.clear();
    appshutdown(0);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(DeviceLifeTest, FailingCallbacksGiveTheirErrorAndExitCode) {
    struct Case {
        HRESULT created;
        HRESULT reset;
        HRESULT expected;
        int exitcode;
        std::vector<std::string> log;
    };
    // A plain E_FAIL is turned into the error of the stage that failed, while APPERR_MEDIANOTFOUND
    // passes through unchanged. "destroyed" follows only in the last row, where the created
    // callback had succeeded; "lost" is absent there because no reset callback did.
    const Case cases[] = {
        {E_FAIL, S_OK, APPERR_CREATINGDEVICEOBJECTS, 8, {"modify", "created"}},
        {APPERR_MEDIANOTFOUND, S_OK, APPERR_MEDIANOTFOUND, 4, {"modify", "created"}},
        {S_OK, E_FAIL, APPERR_RESETTINGDEVICEOBJECTS, 9, {"modify", "created", "reset 320x240", "destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitcode);
        // The test runner has already called SetUp once and calls TearDown again at the end, so
        // both must bear being repeated. The results of the case are set afterwards, since SetUp
        // puts them back to S_OK, and before start(), which runs the callbacks.
        SetUp();
        gCreatedResult = c.created;
        gResetResult = c.reset;
        EXPECT_EQ(start(320, 240), c.expected);
        EXPECT_EQ(appgetexitcode(), c.exitcode);
        EXPECT_EQ(appgetdevice(), nullptr);
        EXPECT_EQ(gLog, c.log);
        TearDown();
    }
}

TEST_F(DeviceLifeTest, AResetThatFailsLaterIsFatalWithItsExitCode) {
    ASSERT_EQ(start(320, 240), S_OK);
    gLog.clear();
    // Set only after start() has succeeded, so that the first reset passes and the one caused by
    // the size change fails.
    gResetResult = E_FAIL;
    DeviceSettings settings = appgetdevicesettings();
    settings.presentparams.BackBufferWidth = 400;
    EXPECT_EQ(appchangedevice(&settings, true, false), APPERR_RESETTINGDEVICEOBJECTS);
    EXPECT_EQ(appgetexitcode(), 9);
    EXPECT_EQ(appgetdevice(), nullptr);
    EXPECT_EQ(appgethwnd(), nullptr);
    EXPECT_FALSE(appisrenderingpaused());
    // Only the width was changed, hence 400x240. Unlike a failed first reset, this one is followed
    // by a second "lost", and the window is closed before the device objects are destroyed.
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"modify", "lost", "reset 400x240", "lost", "close", "destroyed"}));
}

TEST_F(DeviceLifeTest, AResetTheRuntimeRefusesFallsBackToRecreation) {
    ASSERT_EQ(start(320, 240), S_OK);
    gLog.clear();
    DeviceSettings settings = appgetdevicesettings();
    settings.presentparams.BackBufferFormat = D3DFMT_D16;  // no colour format: Reset fails
    EXPECT_EQ(appchangedevice(&settings, true, false), APPERR_CREATINGDEVICE);
    EXPECT_EQ(appgetexitcode(), 6);
    EXPECT_EQ(appgetdevice(), nullptr);
    EXPECT_FALSE(appisrenderingpaused());
    // The second "modify" belongs to the attempt at re-creation after Reset has failed. The same
    // format also stops the new device, so no "created" follows, and "lost" appears once because
    // no reset callback ran in between.
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "lost", "modify", "destroyed", "close"}));
}

TEST_F(DeviceLifeTest, ARefusedFirstDeviceReportsNoCompatibleDevices) {
    ASSERT_EQ(appinit(false, false, false, true), S_OK);
    // Without a capture the lambda converts to the plain function pointer the framework takes.
    auto refuse = [](DeviceSettings*, const D3DCAPS9*, void*) { return false; };
    EXPECT_EQ(appcreatedevice(0, true, 320, 240, nullptr, refuse, nullptr), E_ABORT);
    EXPECT_EQ(appgetexitcode(), 3);
    EXPECT_EQ(appgetdevice(), nullptr);
}

TEST_F(DeviceLifeTest, LoopStepsConstantFramesAndQuitsAfterTheGivenFrame) {
    // The strings stay in named variables because argv needs writable characters that outlive the
    // array. The two options differ in prefix and letter case, so both spellings are covered.
    std::wstring a0 = L"drovanel", a1 = L"/constantframetime:0.05", a2 = L"-QuitAfterFrame:3";
    wchar_t* argv[] = {a0.data(), a1.data(), a2.data()};
    appparsearguments(3, argv);
    appsetframemovecallback(onmove, nullptr);
    appsetframerendercallback(onrender, nullptr);
    ASSERT_EQ(start(320, 240), S_OK);

    EXPECT_EQ(appmainloop(nullptr), S_OK);
    // Frames 1 to 4 run; the fourth exceeds the limit and shuts down.
    ASSERT_EQ(gFrameTimes.size(), 4u);
    EXPECT_EQ(gRendered, 4);
    for (size_t i = 0; i < gFrameTimes.size(); ++i) {
        // The time passed to a frame already includes its own step: 0.05 for the first and 0.2 for
        // the fourth. The tolerance absorbs rounding in the running sum.
        EXPECT_NEAR(gFrameTimes[i], 0.05 * static_cast<double>(i + 1), 1e-6);
        EXPECT_FLOAT_EQ(gFrameElapsed[i], 0.05f);
    }
    EXPECT_EQ(appgetexitcode(), 0);
    EXPECT_EQ(appgetdevice(), nullptr);
    EXPECT_EQ(gLog.back(), "destroyed");
}

TEST_F(DeviceLifeTest, PausedRenderingStillMovesButNeitherRendersNorPresents) {
    appsetframemovecallback(onmove, nullptr);
    appsetframerendercallback(onrender, nullptr);
    ASSERT_EQ(start(320, 240), S_OK);
    // The second argument is the one that stops rendering; the first stays false in both calls.
    apppause(false, true);
    apprenderframe();
    apprenderframe();
    EXPECT_EQ(gFrameTimes.size(), 2u);
    EXPECT_EQ(gRendered, 0);
    apppause(false, false);
    apprenderframe();
    EXPECT_EQ(gRendered, 1);
    // The two frames that were not rendered count as well, so the number is 3 although onrender
    // ran once.
    EXPECT_EQ(getappstate().getcurrentframenumber(), 3);
}

TEST_F(DeviceLifeTest, MessageProcedureCanKeepTheWindowOpen) {
    ASSERT_EQ(start(320, 240), S_OK);
    auto keep = [](HWND, UINT msg, WPARAM, LPARAM, bool* stop, void*) -> LRESULT {
        // Setting the flag ends the handling of the message here. Otherwise WM_CLOSE would go on
        // to the default handling, which destroys the window.
        if (msg == WM_CLOSE) *stop = true;
        return 0;
    };
    appsetmsgproccallback(keep, nullptr);
    HWND hwnd = appgethwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(appgethwnd(), hwnd);
    // The other procedure would also hold back the WM_CLOSE that shutdown sends, so the logging
    // one returns before the window has to go.
    appsetmsgproccallback(onmsg, nullptr);
}

TEST_F(DeviceLifeTest, WindowProcedureKeepsKeysAndButtonsAndPausesWhileSizing) {
    ASSERT_EQ(start(320, 240), S_OK);
    HWND hwnd = appgethwnd();
    appwndproc(hwnd, WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_TRUE(appiskeydown(VK_CONTROL));
    appwndproc(hwnd, WM_KEYUP, VK_CONTROL, 0);
    EXPECT_FALSE(appiskeydown(VK_CONTROL));
    // The word parameter of a button message carries the state of the other buttons too, so this
    // one message marks both the right and the second extra button as down.
    appwndproc(hwnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_XBUTTON2, 0);
    EXPECT_TRUE(appiskeydown(VK_RBUTTON));
    EXPECT_TRUE(appiskeydown(VK_XBUTTON2));
    appwndproc(hwnd, WM_MOUSEMOVE, 0, 0);  // moves never touch the buttons
    EXPECT_TRUE(appiskeydown(VK_RBUTTON));
    appwndproc(hwnd, WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(appiskeydown(VK_RBUTTON));

    // The user drags the frame: the device follows when the drag ends.
    appwndproc(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(appisrenderingpaused());
    gLog.clear();
    RECT window{};
    GetWindowRect(hwnd, &window);
    // 100 more in width and 50 more in height turn the 320x240 client area into 420x290, the size
    // the WM_SIZE message below reports.
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER);
    appwndproc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(420, 290));
    EXPECT_TRUE(gLog.empty());  // no reset while the frame is dragged
    appwndproc(hwnd, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(appisrenderingpaused());
    EXPECT_EQ(gLog, (std::vector<std::string>{"modify", "lost", "reset 420x290"}));

    // A size message with an empty client rectangle (minimise and restore at once) is ignored.
    gLog.clear();
    appwndproc(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_TRUE(appisrenderingpaused());
    // The restored size equals the current back buffer, so rendering resumes without a reset.
    appwndproc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(420, 290));
    EXPECT_FALSE(appisrenderingpaused());
    EXPECT_TRUE(gLog.empty());
}

TEST_F(DeviceLifeTest, ReferenceDeviceAndLeakedReferencesSetTheirExitCodes) {
    D3DTestAdapter adapter;
    adapter.modes = {D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8}};
    adapter.devicetypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    d3dtestingsetadapters({adapter});
    // Has to be set before start(), which picks the device type. The start still returns S_OK;
    // only the exit code tells that the reference device is in use.
    getappstate().setoverrideforceref(true);
    ASSERT_EQ(start(320, 240), S_OK);
    EXPECT_EQ(appgetdevicesettings().devicetype, D3DDEVTYPE_REF);
    EXPECT_EQ(appgetexitcode(), 11);

    // Back to the hardware device: the code is cleared again.
    DeviceSettings settings = appgetdevicesettings();
    settings.devicetype = D3DDEVTYPE_HAL;
    ASSERT_EQ(appchangedevice(&settings, true, false), S_OK);
    EXPECT_EQ(appgetexitcode(), 0);

    // A device type the adapter lacks cannot be created.
    settings = appgetdevicesettings();
    settings.devicetype = D3DDEVTYPE_SW;
    EXPECT_EQ(appchangedevice(&settings, true, false), APPERR_CREATINGDEVICE);
    EXPECT_EQ(appgetexitcode(), 6);
    EXPECT_EQ(appgetdevice(), nullptr);
    d3dtestingrestoreadapters();
}

TEST_F(DeviceLifeTest, AReferenceLeftOnTheDeviceIsReported) {
    auto keepreference = [](IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*) -> HRESULT {
        device->AddRef();
        return S_OK;
    };
    appsetdevicecreatedcallback(keepreference, nullptr);
    ASSERT_EQ(start(320, 240), S_OK);
    // Fetched before the cleanup, after which appgetdevice returns null. The extra reference keeps
    // the object alive, so the pointer can still be used for the final Release.
    IDirect3DDevice9* device = appgetdevice();
    appcleanupenvironment(true);
    EXPECT_EQ(appgetexitcode(), 5);
    EXPECT_EQ(appgetdevice(), nullptr);
    device->Release();
}
