// The program entry, the framework's callbacks and the staged start-up.
//
// Building the world takes long, so the game is built one step per frame behind a splash
// (the maker's logo, then the title image, with a loading panel), with two 4-second pauses
// that any key, button or wheel movement cuts short. From stage 7 every frame runs the game.
#include "shell/program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "campaign/campaignlink.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "foundation/packfile.h"
#include "foundation/util.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/models.h"
#include "render/mouse.h"
#include "render/particles.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "render/viewcontroller.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/optionsdialog.h"
#include "shell/settings.h"
#include "render/shellglobals.h"
#include "ui/gameview.h"
#include "ui/guimanager.h"
#include "ui/interfacelink.h"
#include "ui/loadingscreen.h"
#include "ui/menuhooks.h"
#include "ui/menuscreen.h"
#include "world/clock.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"

int32_t gLoadStage = 0;
float gLoadTimer = 0.0f;
uint8_t gInputSeen = 0;
InputHandler gInputHandler = nullptr;
const char* const gTitleImage = "GUI/titleimage2.bmp";
uint8_t gFirstDeviceSettings = 1;
int32_t gClipToWindow = -1;
int32_t gRefreshRate = -1;
int32_t gMultiSample = -1;

namespace {

// The first start-up step has made the renderer and loaded the standard textures and the
// font texture; a device created again afterwards must have them again.
bool pastfirststep() { return gLoadStage >= 2; }

// The mouse reads the cursor the input translator keeps from the window's mouse messages.
class InputMouseSource : public MouseSource {
  public:
    uint32_t getmousestate(int32_t* x, int32_t* y) override { return ::getmousestate(x, y); }
};
InputMouseSource gInputMouseSource;

void createmouse() {
    setmousesource(&gInputMouseSource);
    delete gMouse;
    gMouse = new Mouse;
}

void updatemouse() {
    if (!gMouse) return;
    gMouse->read();
    gMouse->update();
}

void deletemouse() {
    delete gMouse;
    gMouse = nullptr;
}

// The compiler's class library has no counterpart on Linux: its rich-edit support and its
// application state serve nothing here (the options dialog's controls are our own dialog
// resources, the pack directory keys are standard strings), so there is nothing to start
// and the start cannot fail.
bool initclasslibrary(HINSTANCE, LPWSTR) { return true; }

void initdesigns() { Design::initalise(); }
void shutdowndesigns() { Design::shutdown(); }

// The font and title pictures again, into the table of a device made after the first.
void restoretextures() {
    for (int32_t& id : gPictureCache) id = -1;  // those ids belonged to the old table
    if (!gTitleTexturesPending) loadtitletextures();
    if (pastfirststep() && gTexturehandler) {
        gTexturehandler->loadtextures();
        Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
    }
}

// What the start-up created, in the order of its release; each only when it exists.
void releasegame() {
    delete gGame;
    freemenupool();
    deletemouse();
    Planet::shutdown();
    shutdowndesigns();
    Faction::freeall();
    delete gObjectiveList;
    delete gProfile;
    delete gAudio;
    delete gPackDirectory;  // its destructor clears the pointer
}

// Without its pack the game has nothing to show: it says which file and why, and stops.
void reportmissingpack(const PackDirectory& pack) {
    std::string text = "The game's data file " + pack.path() + " could not be read: " + pack.failure() + ".";
    if (getappstate().getshowmsgboxonerror()) {
        // The box also writes its text to standard error.
        int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        std::wstring message(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
        if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, message.data(), n);
        MessageBoxW(nullptr, message.c_str(), L"Drovanel", MB_ICONERROR | MB_OK);
    } else {
        std::fprintf(stderr, "Drovanel: %s\n", text.c_str());
        std::fflush(stderr);
    }
}

// The start-up's own work: the time from the entry to the first frame of the running game,
// less the time the two waiting stages held their picture and the main loop's pacing sleep
// of the other frames (the framework's 10 ms a frame). With DROVANEL_STARTUP_REPORT set
// it is written to standard output once the game runs (the benchmark reads it).
using StartupClock = std::chrono::steady_clock;
StartupClock::time_point sStartupBegin = StartupClock::now();
StartupClock::time_point sWaitBegin;
StartupClock::duration sWaited{};
bool sWaiting = false;
double sPacingAtWait = 0.0;   // pacing sleep counted when the current wait began
double sPacingInWaits = 0.0;  // pacing sleep inside the waits, already in sWaited
// Where the work went: up to the first frame, then each stage's step.
StartupClock::duration sBeforeLoop{};
StartupClock::duration sStepTime[LOADSTAGE_RUNNING] = {};

void notewait() {
    if (sWaiting) return;
    sWaiting = true;
    sWaitBegin = StartupClock::now();
    sPacingAtWait = appgetpacingsleptms();
}

void endwait() {
    if (!sWaiting) return;
    sWaiting = false;
    sWaited += StartupClock::now() - sWaitBegin;
    sPacingInWaits += appgetpacingsleptms() - sPacingAtWait;
}

void reportstartup() {
    if (!std::getenv("DROVANEL_STARTUP_REPORT")) return;
    using ms = std::chrono::duration<double, std::milli>;
    const double all = ms(StartupClock::now() - sStartupBegin).count();
    const double paced = appgetpacingsleptms() - sPacingInWaits;
    const double waited = ms(sWaited).count() + paced;
    std::printf(
        "Start-up work: %.1f ms (waits %.1f ms, %.1f of them the frames' pacing sleep; to the "
        "first frame %.1f ms; steps",
        all - waited, waited, paced, ms(sBeforeLoop).count());
    for (int32_t i = 1; i < LOADSTAGE_RUNNING; ++i) std::printf(" %.1f", ms(sStepTime[i]).count());
    std::printf(" ms; peak memory %.1f MB)\n", peakresidentmb());
    std::fflush(stdout);
}

void splashframe() {
    if (gLoadStage <= 2)
        drawbackdrop(gLogoImage, 0);
    else
        drawbackdrop(gTitleImage, 5);
    if (gLoadStage != 2 && gLoadStage != 6) drawloadingpanel();
    if (gLoadStage == 0) gLoadStage = 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Entry

namespace {

// The menus' Options button shows or hides the options dialog; a new hot key is written to
// the settings file.
class ShellMenuHooks : public MenuHooks {
  public:
    void toggleoptions() override { ::toggleoptions(); }
    void savesettings() override { ::savesettings(); }
};

ShellMenuHooks sShellMenuHooks;

}  // namespace

void linklayers() {
    setmenuhooks(&sShellMenuHooks);
    linkcampaign();
    linkview();
    linkmodels();
    linkinterface();
    linksound();
    linkparticleeffects();
}

// The game's device, message and frame handlers, handed to the framework.
void registerframeworkcallbacks() {
    appsetdevicecreatedcallback(ondevicecreated, nullptr);
    appsetdeviceresetcallback(ondevicereset, nullptr);
    appsetdevicelostcallback(ondevicelost, nullptr);
    appsetdevicedestroyedcallback(ondevicedestroyed, nullptr);
    appsetmsgproccallback(msgproc, nullptr);
    appsetframerendercallback(onframerender, nullptr);
    appsetframemovecallback(onframemove, nullptr);
}

int wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    sStartupBegin = StartupClock::now();
    if (!initclasslibrary(instance, GetCommandLineW())) return 1;
    linklayers();
    new PackDirectory;  // loads the pack's directory; becomes gPackDirectory

    registerframeworkcallbacks();
    appforcefullscreen();
    appinit(true, false, true, true);
    if (!gPackDirectory->loaded()) {
        reportmissingpack(*gPackDirectory);
        delete gPackDirectory;
        return 1;
    }
    loadsettings();
    appsetcursorsettings(true, true);
    appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
    initdialogs();
    appcreatedevice(0, true, gDisplayWidth, gDisplayHeight, isdeviceacceptable, modifydevicesettings,
                    nullptr);
    if (!gDevice) {
        delete gPackDirectory;
        return 1;
    }
    sBeforeLoop = StartupClock::now() - sStartupBegin;
    appmainloop(nullptr);
    // Closed during the splash: the game is not taken down here.
    if (gLoadStage >= LOADSTAGE_RUNNING) shutdowngame();
    return appgetexitcode();
}

// ---------------------------------------------------------------------------------------
// Framework callbacks

bool isdeviceacceptable(D3DCAPS9* caps, D3DFORMAT adapterformat, D3DFORMAT backbufferformat, bool, void*) {
    IDirect3D9* d3d = appgetd3d();
    if (!d3d || !caps) return false;
    return SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterformat,
                                            D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                            backbufferformat));
}

bool modifydevicesettings(DeviceSettings* settings, const D3DCAPS9*, void*) {
    if (!gFirstDeviceSettings || !settings) return true;
    gFirstDeviceSettings = 0;
    D3DPRESENT_PARAMETERS& pp = settings->presentparams;
    if (gClipToWindow >= 0) {
        if (gClipToWindow)
            pp.Flags |= D3DPRESENTFLAG_DEVICECLIP;
        else
            pp.Flags &= ~static_cast<DWORD>(D3DPRESENTFLAG_DEVICECLIP);
    }
    if (gRefreshRate > 0) pp.FullScreen_RefreshRateInHz = static_cast<UINT>(gRefreshRate);
    if (gMultiSample >= 0) pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(gMultiSample);
    return true;
}

HRESULT ondevicecreated(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*) {
    gDevice = device;
    dialogsdevicecreated();
    grinit();
    delete gTexturehandler;
    new Texturehandler;
    // A device made again after the start-up had loaded its textures (another adapter, a
    // lost device that could not be reset) gets the renderer and the textures back.
    restoretextures();
    if (!gRenderer && pastfirststep()) new Renderer;
    return S_OK;
}

HRESULT ondevicereset(IDirect3DDevice9*, const D3DSURFACE_DESC*, void*) {
    const D3DSURFACE_DESC* desc = appgetbackbufferdesc();
    int32_t w = static_cast<int32_t>(desc->Width);
    int32_t h = static_cast<int32_t>(desc->Height);
    gScreenWidth = w;
    gScreenHeight = h;
    grviewport(0, 0, w, h);
    gDisplayWidth = w;
    gDisplayHeight = h;
    gAspect = static_cast<double>(w) / static_cast<double>(h);
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-gAspect, gAspect, -1.0, 1.0, 0.5, 1050.0);
    grmatrixmode(GR_MODELVIEW);
    dialogsdevicereset();
    setupguirender();
    // A reset device is back to identity transforms: the matrices sent before must go again,
    // or the interface is drawn without its aspect ratio.
    grresetuploads();
    if (gRenderer) gRenderer->onresetdevice();
    return S_OK;
}

void ondevicelost(void*) {
    if (gRenderer) gRenderer->onlostdevice();
    dialogsdevicelost();
}

void ondevicedestroyed(void*) {
    delete gRenderer;
    dialogsdevicedestroyed();
    // The textures belong to this device; the next device gets a table of its own.
    delete gTexturehandler;
    gDevice = nullptr;
}

LRESULT msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool*, void*) {
    if (msg == WM_SETFOCUS) refreshmusicvolume();
    if (!dialogsmsgproc(hwnd, msg, wparam, lparam)) return 0;
    if (gLoadStage >= LOADSTAGE_RUNNING)
        handleinputmessage(msg, wparam, lparam);
    else
        noteinputforsplash(msg);
    return 0;
}

void onframemove(IDirect3DDevice9*, double, float elapsed, void*) {
    if (gLoadStage >= 1 && gLoadStage <= 6)
        runstartupframe(elapsed, loadstep);
    else if (gLoadStage == LOADSTAGE_RUNNING)
        updategame();
}

void runstartupframe(float elapsed, void (*step)()) {
    gLoadTimer += elapsed;
    if (gInputSeen && gLoadStage == 2) {
        // Input during the logo: skip the rest of its wait and the empty stage 3 at once.
        gInputSeen = 0;
        gLoadStage = 3;
        gLoadTimer = 0.0f;
    } else if (!gInputSeen && (gLoadStage == 2 || gLoadStage == 6) && gLoadTimer < LOADSTAGE_WAIT) {
        notewait();
        return;
    }
    endwait();
    const StartupClock::time_point begin = StartupClock::now();
    step();
    if (gLoadStage >= 1 && gLoadStage < LOADSTAGE_RUNNING)
        sStepTime[gLoadStage] += StartupClock::now() - begin;
    ++gLoadStage;
    gLoadTimer = 0.0f;
    if (gLoadStage == LOADSTAGE_RUNNING) reportstartup();
}

void onframerender(IDirect3DDevice9* device, double, float, void*) {
    gInScene = 1;
    if (!dialogsrender()) return;
    gInScene = 0;
    const D3DCAPS9* caps = appgetcaps();
    if (caps && caps->PixelShaderVersion < D3DPS_VERSION(2, 0)) gUseShaders = 0;
    resetdrawstats();
    if (gLoadStage == LOADSTAGE_RUNNING && gRenderer) gRenderer->update();

    if (device && SUCCEEDED(device->BeginScene())) {
        gInScene = 1;
        grnewframe();
        if (gBlankFrames > 0) {
            --gBlankFrames;
            grclear(GR_COLOURBIT | GR_DEPTHBIT | 16);
        } else if (gLoadStage < LOADSTAGE_RUNNING) {
            splashframe();
        } else {
            rendergame();
            bool menu = gGuiManager && gGuiManager->menu;
            if (!menu && gFadeIn < 1.0f) {
                drawfade(gFadeIn * gFadeIn);
                gFadeIn += frametime() * 0.4f;
            }
        }
        grendframe();
        gInScene = 0;
        device->EndScene();
    }
    updatedrawstats();
}

// ---------------------------------------------------------------------------------------
// Game steps

void loadstep() {
    if (gLoadStage == 1) {
        new Audio;  // becomes gAudio
        new Renderer;
    }
    initgame();
}

void initgame() {
    switch (gLoadStage) {
        case 1:
            gInputHandler = oninputevent;
            if (gTexturehandler) {
                gTexturehandler->loadtextures();
                Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
            }
            break;
        case 4:
            delete gProfile;
            new Profile();  // reads the profile file
            delete gObjectiveList;
            new ObjectiveList();
            Faction::initalise();
            initdesigns();
            break;
        case 5:
            Planet::initalise();
            createmouse();
            std::printf("Got this far\n");
            std::fflush(stdout);
            new Game;
            break;
        default: break;
    }
}

void updategame() {
    updateclock(appgetelapsedtime());
    updatemouse();
    if (gAudio) gAudio->update();
    if (!gGame) return;
    gGame->update();
    if (gGame && gGame->quitrequested) SendMessageW(appgethwnd(), WM_CLOSE, 0, 0);
}

void updateifrunning() {
    if (gLoadStage == LOADSTAGE_RUNNING) updategame();
}

void rendergame() {
    grclear(GR_COLOURBIT | GR_DEPTHBIT | 16);
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    if (gGame) gGame->render();
    drawcursoroverlay();
}

void setupguirender() {
    grviewport(0, 0, gDisplayWidth, gDisplayHeight);
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-gAspect, gAspect, -1.0, 1.0, 0.5, 1050.0);
    grmatrixmode(GR_MODELVIEW);
    grclearcolour(0.0f, 0.0f, 0.0f, 0.0f);
    grdepthfunc(GR_LESS);
    grenable(GR_DEPTHTEST);
    grmatrixmode(GR_PROJECTION);
    grmatrixmode(GR_MODELVIEW);
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grenable(GR_BLEND);
    grenable(GR_CULLFACE);
    grfrontface(GR_CCW);
}

void shutdowngame() {
    std::printf("Exited normally\n");
    releasegame();
    std::printf("And done\n");
    std::fflush(stdout);
}
