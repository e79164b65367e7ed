// The staged start-up, the first-device settings, the message routing and the device life
// of the program entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "platform/d3d_fixture.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "render/shellglobals.h"
#include "ui/loadingscreen.h"
#include "world/clock.h"

namespace {

std::vector<int> gStepStages;  // the stage each start-up step ran at

void recordstep() { gStepStages.push_back(gLoadStage); }

// What the frame moves of a start-up did, from stage 1 until stage 7.
struct Timeline {
    int moves = 0;              // frame moves until the game runs
    std::vector<int> framesat;  // frame moves spent at each stage 0..7
};

// Runs frame moves of `dt` seconds from stage 1; input arrives before the move that would be
// the `inputframe`-th one spent at `inputstage` (-1: never).
Timeline runstartup(float dt, int inputstage, int inputframe) {
    gLoadStage = 1;
    gLoadTimer = 0.0f;
    gInputSeen = 0;
    gStepStages.clear();
    Timeline t;
    t.framesat.assign(8, 0);
    while (gLoadStage < LOADSTAGE_RUNNING && t.moves < 10000) {
        if (gLoadStage == inputstage && t.framesat[size_t(gLoadStage)] == inputframe) gInputSeen = 1;
        ++t.framesat[size_t(gLoadStage)];
        runstartupframe(dt, recordstep);
        ++t.moves;
    }
    return t;
}

struct StartupCase {
    const char* name;
    int inputstage;
    int inputframe;
    int moves;
    std::vector<int> framesat;  // stages 0..7
    std::vector<int> steps;
    bool inputleft;  // gInputSeen still set when the game runs
};

TEST(ProgramStartup, StageTimelineWithAndWithoutInput) {
    // Half a second a frame: each wait is exactly 8 frames (the timer reaching 4.0 ends it).
    const StartupCase cases[] = {
        {"no input", -1, 0, 20, {0, 1, 8, 1, 1, 1, 8, 0}, {1, 2, 3, 4, 5, 6}, false},
        {"input during stage 1", 1, 0, 12, {0, 1, 1, 0, 1, 1, 8, 0}, {1, 3, 4, 5, 6}, false},
        {"input late in the logo wait", 2, 5, 17, {0, 1, 6, 0, 1, 1, 8, 0}, {1, 3, 4, 5, 6}, false},
        {"input during stage 4 ends the title wait",
         4,
         0,
         13,
         {0, 1, 8, 1, 1, 1, 1, 0},
         {1, 2, 3, 4, 5, 6},
         true},
        {"input during the title wait", 6, 3, 16, {0, 1, 8, 1, 1, 1, 4, 0}, {1, 2, 3, 4, 5, 6}, true},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Timeline t = runstartup(0.5f, c.inputstage, c.inputframe);
        EXPECT_EQ(gLoadStage, LOADSTAGE_RUNNING);
        EXPECT_EQ(t.moves, c.moves);
        EXPECT_EQ(t.framesat, c.framesat);
        EXPECT_EQ(gStepStages, c.steps);
        EXPECT_EQ(gInputSeen != 0, c.inputleft);
        EXPECT_EQ(gLoadTimer, 0.0f);
    }
    gInputSeen = 0;
}

TEST(ProgramStartup, WaitsLastAboutFourSecondsAtTheFrameworksConstantFrameTime) {
    const float dt = 0.0333f;  // what /constantframetime gives without a value
    Timeline t = runstartup(dt, -1, 0);
    for (int stage : {2, 6}) {
        float waited = float(t.framesat[size_t(stage)]) * dt;
        EXPECT_GE(waited, LOADSTAGE_WAIT) << "stage " << stage;
        EXPECT_LT(waited, LOADSTAGE_WAIT + dt) << "stage " << stage;
    }
    EXPECT_EQ(t.moves, 4 + t.framesat[2] + t.framesat[6]);
}

TEST(ProgramStartup, FrameMoveRunsNothingAtStageZero) {
    gLoadStage = 0;
    gLoadTimer = 0.0f;
    onframemove(nullptr, 0.0, 1.0f, nullptr);
    EXPECT_EQ(gLoadStage, 0);
    EXPECT_EQ(gLoadTimer, 0.0f);
}

// ---------------------------------------------------------------------------------------

struct ModifyCase {
    const char* name;
    int32_t clip, refresh, multisample;
    DWORD flagsbefore;
    DWORD flagsafter;
    UINT refreshafter;
    D3DMULTISAMPLE_TYPE multisampleafter;
};

TEST(ProgramDevice, SettingsFileValuesReachOnlyTheFirstDevice) {
    const ModifyCase cases[] = {
        {"nothing set", -1, -1, -1, 0x21, 0x21, 75, D3DMULTISAMPLE_2_SAMPLES},
        {"clip on", 1, -1, -1, 0x01, 0x05, 75, D3DMULTISAMPLE_2_SAMPLES},
        {"clip off", 0, -1, -1, 0x05, 0x01, 75, D3DMULTISAMPLE_2_SAMPLES},
        {"refresh and samples", -1, 60, 0, 0x00, 0x00, 60, D3DMULTISAMPLE_NONE},
        {"refresh 0 is not set", -1, 0, 4, 0x00, 0x00, 75, D3DMULTISAMPLE_4_SAMPLES},
    };
    for (const ModifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        gFirstDeviceSettings = 1;
        gClipToWindow = c.clip;
        gRefreshRate = c.refresh;
        gMultiSample = c.multisample;
        DeviceSettings s{};
        s.presentparams.Flags = c.flagsbefore;
        s.presentparams.FullScreen_RefreshRateInHz = 75;
        s.presentparams.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
        EXPECT_TRUE(modifydevicesettings(&s, nullptr, nullptr));
        EXPECT_EQ(s.presentparams.Flags, c.flagsafter);
        EXPECT_EQ(s.presentparams.FullScreen_RefreshRateInHz, c.refreshafter);
        EXPECT_EQ(s.presentparams.MultiSampleType, c.multisampleafter);
        EXPECT_EQ(gFirstDeviceSettings, 0);

        // A later device (chosen in the options dialog) keeps what it was given.
        DeviceSettings later{};
        later.presentparams.Flags = 0x20;
        later.presentparams.FullScreen_RefreshRateInHz = 85;
        later.presentparams.MultiSampleType = D3DMULTISAMPLE_8_SAMPLES;
        EXPECT_TRUE(modifydevicesettings(&later, nullptr, nullptr));
        EXPECT_EQ(later.presentparams.Flags, 0x20u);
        EXPECT_EQ(later.presentparams.FullScreen_RefreshRateInHz, 85u);
        EXPECT_EQ(later.presentparams.MultiSampleType, D3DMULTISAMPLE_8_SAMPLES);
    }
    gClipToWindow = gRefreshRate = gMultiSample = -1;
}

// ---------------------------------------------------------------------------------------

std::vector<InputEvent> gEvents;
void recordevent(InputEvent* e) { gEvents.push_back(*e); }

TEST(ProgramMessages, InputBeforeTheGameRunsOnlyCutsTheWaits) {
    gInputHandler = recordevent;
    gEvents.clear();
    struct {
        UINT msg;
        bool seen;
    } const table[] = {
        {WM_KEYDOWN, true}, {WM_LBUTTONDOWN, true}, {WM_RBUTTONDBLCLK, true}, {WM_MOUSEWHEEL, true},
        {WM_KEYUP, false},  {WM_MOUSEMOVE, false},  {WM_LBUTTONUP, false},    {WM_SETFOCUS, false},
    };
    for (auto& row : table) {
        SCOPED_TRACE(row.msg);
        gLoadStage = 3;
        gInputSeen = 0;
        bool nofurther = false;
        EXPECT_EQ(msgproc(nullptr, row.msg, 'A', 0, &nofurther, nullptr), 0);
        EXPECT_EQ(gInputSeen != 0, row.seen);
        EXPECT_FALSE(nofurther);
    }
    EXPECT_TRUE(gEvents.empty());

    // Once the game runs the same key becomes a game event and the splash flag is left alone.
    gLoadStage = LOADSTAGE_RUNNING;
    gInputSeen = 0;
    bool nofurther = false;
    msgproc(nullptr, WM_KEYDOWN, 'A', 0, &nofurther, nullptr);
    msgproc(nullptr, WM_KEYUP, 'A', 0, &nofurther, nullptr);
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].type, 4);
    EXPECT_EQ(gEvents[0].key, int32_t(GAMEKEY_A));
    EXPECT_EQ(gEvents[1].type, 5);
    EXPECT_EQ(gInputSeen, 0);
    gInputHandler = nullptr;
    gLoadStage = 0;
}

// ---------------------------------------------------------------------------------------

// One hidden window for the whole run: closing the last one would unload OpenGL, and the
// leak checker could no longer tell the driver's own allocations from ours.
D3DWindow* sharedwindow() {
    static D3DWindow* window = new D3DWindow(64, 64);
    return window;
}

class ProgramDeviceLife : public ::testing::Test {
  protected:
    PackDirectory pack{DROVANEL_PAK_PATH};
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    D3DPRESENT_PARAMETERS pp{};

    void SetUp() override {
        gLoadStage = 0;  // the start-up tests leave the game running; these begin at the splash
        ASSERT_NE(sharedwindow()->hwnd.sdl, nullptr) << SDL_GetError();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = &sharedwindow()->hwnd;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        dev = newdevice();
        ASSERT_NE(dev, nullptr);
    }

    void TearDown() override {
        delete gAudio;  // made by the first start-up step
        ondevicedestroyed(nullptr);
        gLoadStage = 0;
        gInputHandler = nullptr;
        if (dev) {
            EXPECT_EQ(dev->Release(), 0u);  // the program's callbacks left nothing on the device
        }
        if (d3d) d3d->Release();
    }

    IDirect3DDevice9* newdevice() {
        IDirect3DDevice9* d = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &sharedwindow()->hwnd,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d),
                  D3D_OK);
        return d;
    }

    std::string nameof(int32_t slot) { return gTexturehandler->getname(gTextureIds[slot]); }
};

TEST_F(ProgramDeviceLife, ResetAndLossWithoutRendererAreHarmless) {
    ASSERT_EQ(ondevicecreated(dev, nullptr, nullptr), S_OK);
    ASSERT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gDevice, dev);
    ASSERT_NE(gTexturehandler, nullptr);
    ondevicelost(nullptr);
    EXPECT_EQ(ondevicereset(dev, nullptr, nullptr), S_OK);
    EXPECT_EQ(gRenderer, nullptr);  // the renderer comes with the first start-up step, not before
}

TEST_F(ProgramDeviceLife, DeviceMadeAgainAfterStartupGetsRendererAndTexturesBack) {
    ASSERT_EQ(ondevicecreated(dev, nullptr, nullptr), S_OK);
    // The first splash frame loads the title pictures; stage 1 the renderer and standard textures.
    gTitleTexturesPending = 0;
    loadtitletextures();
    gLoadStage = 1;
    loadstep();
    ASSERT_NE(gRenderer, nullptr);
    ASSERT_EQ(nameof(TEX_FONT), "Fonts/Normal.bmp");

    // Another adapter chosen in the options dialog: the framework destroys and re-creates.
    gLoadStage = LOADSTAGE_RUNNING;
    ondevicelost(nullptr);
    ondevicedestroyed(nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gTexturehandler, nullptr);
    EXPECT_EQ(dev->Release(), 0u);
    dev = newdevice();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(ondevicecreated(dev, nullptr, nullptr), S_OK);
    ondevicereset(dev, nullptr, nullptr);

    ASSERT_NE(gRenderer, nullptr);
    ASSERT_NE(gTexturehandler, nullptr);
    for (int32_t slot : {TEX_FONT, TEX_TITLESPLASH, TEX_HALO}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(nameof(slot), gStandardTextureFiles[slot]);
        EXPECT_NE(gTexturehandler->gettexture(gTextureIds[slot]), nullptr);
    }
    EXPECT_EQ(nameof(TEX_STANDARDCOUNT + 1), "GUI/titleimage2.bmp");
    // Pictures drawn afterwards go to picture entries, never over the standard textures.
    loadpicture("GUI/Loading.BMP");
    loadpicture("Heads/QuennaUEO.BMP");
    loadpicture("GUI/brockwane.bmp");
    loadpicture("GUI/Loading.BMP");
    for (int32_t slot = 0; slot < TEX_STANDARDCOUNT; ++slot)
        EXPECT_EQ(nameof(slot), gStandardTextureFiles[slot]) << slot;
}

TEST_F(ProgramDeviceLife, FirstSplashFrameStartsTheStagesAndBlankFramesHoldTheFade) {
    ASSERT_EQ(ondevicecreated(dev, nullptr, nullptr), S_OK);
    ondevicereset(dev, nullptr, nullptr);

    gLoadStage = 0;
    onframerender(dev, 0.0, 0.0f, nullptr);
    EXPECT_EQ(gLoadStage, 1);  // the logo is on screen: the start-up steps may begin
    EXPECT_EQ(gInScene, 0);

    // The running game with no game object yet: only the frame's clearing and the fade.
    gLoadStage = LOADSTAGE_RUNNING;
    updateclock(0.05f);
    gFadeIn = 0.0f;
    gBlankFrames = 3;
    for (int i = 0; i < 3; ++i) onframerender(dev, 0.0, 0.05f, nullptr);
    EXPECT_EQ(gBlankFrames, 0);
    EXPECT_EQ(gFadeIn, 0.0f);
    onframerender(dev, 0.0, 0.05f, nullptr);
    EXPECT_FLOAT_EQ(gFadeIn, 0.05f * 0.4f);
    gFadeIn = 0.0f;
    gUseShaders = 1;  // the framework reported no caps here, so the frame switched shaders off
}

}  // namespace
