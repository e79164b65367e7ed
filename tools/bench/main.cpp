// The benchmark: headless frames at 960 x 720 on the offscreen device, one line per case
// with its frame time and, for drawing cases, the ratio to a frame that only clears and
// presents, measured in the same run. scripts/bench builds and runs it (--only TEXT runs
// the cases whose name holds TEXT, or any of several texts separated by '|'; --shots DIR
// keeps one frame of each case there).
//
// Adding a case: write a function that draws one frame's content (the frame is already
// cleared, inside BeginScene, with the camera set; Present follows), optionally a set-up
// function, and add a row to the case table in main. The text and particle cases go there.
// Simulation cases (the battle, the game-year, the world's save and load in worldsave.cpp) are
// timed on their own after the drawing cases.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreendevice.h"
#include "platform/win32/windows.h"
#include "render/batches.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/models.h"
#include "render/renderer.h"
#include "render/systemview.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"
#include "battle.h"
#include "child.h"
#include "campaign/campaignlink.h"
#include "gameyear.h"
#include "render/viewcontroller.h"
#include "drawcases.h"
#include "textparticles.h"
#include "worldsave.h"
#include "playedyears.h"
#include "startup.h"
#include "views.h"
#include "panels.h"
#include "selection.h"

namespace {

constexpr int kWidth = 960, kHeight = 720;
constexpr double kSecondsPerCase = 1.5;
constexpr int kMaxFrames = 400;
// The game-year case's fixed frame time: the clock's longest frame.
constexpr float kGameYearFrame = 0.1f;

struct BenchCase {
    const char* name;
    void (*setup)();      // once before the case's frames, may be null
    void (*frame)();      // one frame's drawing
    void (*teardown)();   // after the frames: undoes what the set-up and frames left, may be null
    bool shaders;         // gUseShaders during the case
    bool memory = false;  // print the program's memory in the case, measured in a process of its own
};

IDirect3DDevice9* gDev = nullptr;
// The device's whole state before the first case: each case starts from it, whatever the
// cases before it set (the overlay's texture filters after the text, say).
IDirect3DStateBlock9* gStartState = nullptr;
std::string gShotFolder;

void camera() {
    grmatrixmode(GR_VIEW);
    grloadidentity();
    grmatrixmode(GR_MODELVIEW);
    grloadidentity();
}

void present() {
    gInScene = 0;
    gDev->EndScene();
    gDev->Present(nullptr, nullptr, nullptr, nullptr);
}

void beginframe() {
    gDev->BeginScene();
    gInScene = 1;
    grnewframe();
    grclearcolour(0.02f, 0.03f, 0.08f, 1);
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    camera();
}

// The back buffer as a 24-bit BMP (for a person checking what a case draws).
void shot(const std::string& name) {
    UINT w = 0, h = 0;
    const std::vector<D3DCOLOR> px = readrendertarget(gDev, &w, &h);
    if (!px.empty()) writebmp(name.c_str(), px.data(), int(w * 4), int(w), int(h), false);
}

// The program's resident memory now and at its peak, in MB (Linux's account of the process).
struct Memory {
    double now = 0, peak = 0;
};
Memory memory() {
    Memory m;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) m.now = double(kb) / 1024.0;
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) m.peak = double(kb) / 1024.0;
        }
        std::fclose(f);
    }
    return m;
}

void printmemory(const Memory& m, const Memory& device) {
    std::printf("  memory: %.0f MB now, %.0f MB at the peak; %.0f MB when the device was made\n", m.now,
                m.peak, device.peak);
}

// The memory line of a case from a run of this program that sets up and draws that case alone,
// so that what earlier cases loaded or left in the heap does not count in it.
void childmemory(const char* name) {
    const ChildRun child = runchild({"/proc/self/exe", "--memory", name}, {});
    const size_t at = child.output.find("  memory: ");
    if (at == std::string::npos) {
        std::printf("  memory: the case's own run gave no report\n");
        return;
    }
    const size_t end = child.output.find('\n', at);
    std::printf("%s (the case in a process of its own)\n", child.output.substr(at, end - at).c_str());
}

// Average milliseconds of one frame of the case (clear, draw, present).
double measure(const BenchCase& c) {
    if (gStartState) {
        gStartState->Apply();
        grresetuploads();  // the drawing layer's matrices are on the device again
    }
    // The generator as at program start: what a case builds from it (the belt's jitter, say)
    // does not depend on what the cases before it drew.
    gamesrand(1);
    gUseShaders = c.shaders ? 1 : 0;
    if (c.setup) c.setup();
    for (int i = 0; i < 5; ++i) {
        beginframe();
        c.frame();
        present();
    }
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double seconds = 0.0;
    while (frames < kMaxFrames && seconds < kSecondsPerCase) {
        beginframe();
        c.frame();
        present();
        ++frames;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!gShotFolder.empty()) {
        beginframe();
        c.frame();
        std::string name = gShotFolder + "/";
        for (const char* p = c.name; *p; ++p)
            name += (*p == ' ' || *p == ',' || *p == '(' || *p == ')') ? '_' : *p;
        shot(name + ".bmp");
        present();
    }
    if (c.teardown) c.teardown();
    return seconds * 1000.0 / frames;
}

// ---- Cases

void clearonly() {}

// 500 frigates in a loose block in front of the camera, queued and flushed: about the
// screen size of structures on a close planet. The basic frigate mesh has no textures of
// its own: it wears the frigate's, with the ships' technique, as a fleet's frigates do.
Model* gBenchModel = nullptr;

void setupmodels() {
    if (!gBenchModel) {
        setmodeltechnique("RenderSurf");
        gBenchModel = loadmodelretextured("Ships/FrigateBasic", "Ships/Frigate");
    }
}

void models() {
    for (int i = 0; i < 500; ++i) {
        grpushmatrix();
        float x = float(i % 25) - 12.0f, y = float((i / 25) % 20) - 9.5f;
        grtranslate(x * 0.5f, y * 0.5f, -9.0f - float(i % 7) * 0.3f);
        grrotate(float(i * 37 % 360), 0.3f, 1.0f, 0.2f);
        grscale(0.8f, 0.8f, 0.8f);
        gRenderer->modelqueue.add(gBenchModel);
        grpopmatrix();
    }
    // The game's frame reaches its models with clockwise culling (the passes and the ships'
    // gauges leave it so); the device's counter-clockwise default would draw them inside out.
    gDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    gRenderer->modelqueue.flush();
}

// A solar-system frame through every effect pass: backdrop spheres, bodies and the belt
// from the batches, a halo and clouds, 1000 glows and 100 beams of a battle.
void setuppasses() {
    Renderer* r = gRenderer;
    r->currentbatch = r->batchA[BATCH_ASTEROIDS];
    gEndHook = collectprimitive;
    grcolourargb(0xFFB0A090u);
    for (int i = 0; i < 40; ++i) {
        grpushmatrix();
        float a = float(i) * 0.157f;
        grtranslate(std::cos(a) * 6.0f, std::sin(a) * 6.0f, -12.0f + std::sin(float(i) * 1.7f) * 0.3f);
        grscale(0.05f, 0.05f, 0.05f);
        r->drawmesh(MESH_BALL);
        grpopmatrix();
    }
    r->batchA[BATCH_ASTEROIDS]->finish();
    r->currentbatch = nullptr;
    gEndHook = nullptr;
    gDrawAsteroids = 1;
}

// The system's batches emptied and the belt left to be built again by the next system view:
// the balls above are no asteroids of the game's.
void passesteardown() {
    Renderer* r = gRenderer;
    for (int i = 0; i < 3; ++i)
        if (r->batchA[i]) r->batchA[i]->finish();  // nothing collected: nothing left to draw
    gDrawAsteroids = 0;
    gAsteroidBeltBuilt = 0;
}

void starfield() { gRenderer->drawstarfield(); }

void systemsky() { gRenderer->drawsystemsky(1); }

// Eight planets across the view from the system batch, with the belt.
void bodies() {
    Renderer* r = gRenderer;
    r->currentbatch = r->batchA[BATCH_SYSTEM];
    gEndHook = collectprimitive;
    for (int i = 0; i < 8; ++i) {
        grpushmatrix();
        grtranslate(float(i) * 1.6f - 5.6f, 0.0f, -12.0f);
        grscale(0.6f, 0.6f, 0.6f);
        grcolourargb(0xFF000000u | (0x406080u + uint32_t(i) * 0x182008u));
        r->drawmesh(MESH_BALL);
        grpopmatrix();
    }
    gEndHook = nullptr;
    r->currentbatch = nullptr;
    r->batchA[BATCH_SYSTEM]->finish();
    r->batchA[BATCH_BLENDED]->finish();
    r->drawplanet();
}

// A planet's atmosphere: the halo ring and three cloud shells.
void atmosphere() {
    const float centre[3] = {0.0f, 0.0f, 4.0f};
    gRenderer->drawhalo(centre, 0xC080B0FFu, 0x0080B0FFu, 1.2f, 1.5f);
    grpushmatrix();
    grtranslate(0.0f, 0.0f, -4.0f);
    gRenderer->drawclouds(0xFFFFFFFFu, 1.22f, 1.3f);
    grpopmatrix();
}

void spritetexture() {
    IDirect3DTexture9* star = slottexture(TEX_STAR);
    if (effectactive()) gEffect->SetTexture("g_txScene", star);
    gFixedTexture = star;
}

// The galaxy layer's stars: 1000 glows.
void glows() {
    for (int i = 0; i < 1000; ++i) {
        GlowSprite g{std::sin(float(i) * 2.1f) * 9.0f, std::cos(float(i) * 1.3f) * 6.0f,
                     14.0f + float(i % 13), 0xFFFFC080u ^ uint32_t(i * 0x010203), 0.5f + float(i % 5) * 0.2f};
        queueglow(&g);
    }
    spritetexture();
    gRenderer->drawstars();
}

// A battle's weapon fire: 100 beams, a third of them scrolling.
void beams() {
    for (int i = 0; i < 100; ++i) {
        float y = float(i % 50) * 0.1f - 2.5f, x = float(i / 50) * 4.0f - 4.0f;
        BeamRecord b{{x, y, 13.0f}, {x + 2.0f, y + std::sin(float(i)) * 0.5f, 13.0f},
                     0xFF60FF60u,   0xFF6060FFu,
                     0.1f,          uint32_t(i % 3 == 0 ? BEAM_SCROLL : 0)};
        queuebeam(&b);
    }
    spritetexture();
    gRenderer->drawstars();
}

void structures() {
    benchstructureframe();
    spritetexture();
    gRenderer->drawstars();
}

void fire() {
    benchfireframe();
    spritetexture();
    gRenderer->drawstars();
}

// A whole solar-system frame through every pass, the backdrop drawn as the game draws it.
void systemframe() {
    gRenderer->drawbackdrop(1);
    camera();
    bodies();
    camera();
    atmosphere();
    glows();
    beams();
}

void shutdown(OffscreenDevice& offscreen) {
    if (gStartState) gStartState->Release();
    gStartState = nullptr;
    delete gBenchModel;
    delete gRenderer;
    gDevice = nullptr;
    releaseoffscreendevice(offscreen);
    delete gPackDirectory;
}

}  // namespace

int main(int argc, char** argv) {
    const char* only = nullptr;      // --only TEXT: just the cases whose name holds it, or one of its parts
    int years = 1;                   // --years N: the game-year case runs N years
    const char* memoryof = nullptr;  // --memory NAME: that case alone, then its memory line
    // The long played game runs in a process of its own, which the start-up case starts.
    if (argc == 4 && !std::strcmp(argv[1], "--played-years"))
        return playedyearschild(std::atoi(argv[2]), std::atoi(argv[3]));
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--shots")) gShotFolder = argv[i + 1];
        if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        if (!std::strcmp(argv[i], "--years")) years = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--memory")) memoryof = argv[i + 1];
    }

    // The world's hooks, wired as the program wires them: without the model loader the
    // views would draw no structures and no ships.
    linkcampaign();
    linkview();
    linkmodels();
    new PackDirectory;
    OffscreenDevice offscreen;
    if (!makeoffscreendevice(kWidth, kHeight, offscreen)) {
        std::fprintf(stderr, "bench: no device\n");
        return 1;
    }
    gDev = offscreen.device;
    // Mostly the software GL stack: nothing of the game is loaded yet.
    const Memory glstack = memory();
    gDevice = gDev;
    gScreenWidth = gDisplayWidth = kWidth;
    gScreenHeight = gDisplayHeight = kHeight;
    gAspect = double(kWidth) / kHeight;
    grinit();
    grviewport(0, 0, kWidth, kHeight);
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-gAspect, gAspect, -1.0, 1.0, 0.5, 1050.0);
    grmatrixmode(GR_MODELVIEW);
    new Texturehandler;
    gTexturehandler->loadtextures();
    Font::setfont(gTexturehandler->gettextureid(TEX_FONT));  // as the program's start-up: labels draw
    new Renderer;
    gRenderer->onresetdevice();
    gDev->CreateStateBlock(D3DSBT_ALL, &gStartState);

    const BenchCase cases[] = {
        {"500 queued models, effect", setupmodels, models, nullptr, true},
        {"500 queued models, fixed function", setupmodels, models, nullptr, false},
        {"star field, effect", nullptr, starfield, nullptr, true},
        {"star field, fixed function", nullptr, starfield, nullptr, false},
        {"system sky, effect", nullptr, systemsky, nullptr, true},
        {"system sky, fixed function", nullptr, systemsky, nullptr, false},
        {"bodies and belt, effect", setuppasses, bodies, passesteardown, true},
        {"bodies and belt, fixed function", setuppasses, bodies, passesteardown, false},
        {"halo and clouds, effect", nullptr, atmosphere, nullptr, true},
        {"halo and clouds, fixed function", nullptr, atmosphere, nullptr, false},
        {"1000 glows, effect", nullptr, glows, nullptr, true},
        {"1000 glows, fixed function", nullptr, glows, nullptr, false},
        {"100 beams, effect", nullptr, beams, nullptr, true},
        {"100 beams, fixed function", nullptr, beams, nullptr, false},
        {"system frame, all passes, effect", setuppasses, systemframe, passesteardown, true},
        {"system frame, all passes, fixed function", setuppasses, systemframe, passesteardown, false},
        {"2,000 lines of markup text", benchtextsetup, benchtextframe, benchtextteardown, true},
        {"5,000 particles, effect", benchparticlesetup, benchparticleframe, benchparticleteardown, true},
        {"5,000 particles, fixed function", benchparticlesetup, benchparticleframe, benchparticleteardown,
         false},
        {"close view, 60 structures, effect", benchstructuresetup, structures, benchstructureteardown, true},
        {"close view, 60 structures, fixed function", benchstructuresetup, structures, benchstructureteardown,
         false},
        {"battle, 50 ships a side with fire, effect", benchfiresetup, fire, nullptr, true},
        {"battle, 50 ships a side with fire, fixed", benchfiresetup, fire, nullptr, false},
        {"galaxy view, effect", benchgalaxysetup, benchviewframe, nullptr, true},
        {"galaxy view, fixed function", benchgalaxysetup, benchviewframe, nullptr, false},
        {"home system view, effect", benchsystemsetup, benchviewframe, nullptr, true},
        {"home system view, fixed function", benchsystemsetup, benchviewframe, nullptr, false},
        {"home planet close view, effect", benchclosesetup, benchviewframe, nullptr, true, true},
        {"home planet close view, fixed function", benchclosesetup, benchviewframe, nullptr, false},
        {"home planet vicinity, effect", benchvicinitysetup, benchviewframe, nullptr, true},
        {"home planet texture synthesis", benchsynthesissetup, benchsynthesisframe, nullptr, true},
        {"home planet texture cache load", benchsynthesissetup, benchcacheframe, nullptr, true},
    };
    const BenchCase baseline = {"clear and present", nullptr, clearonly, nullptr, true};
    if (memoryof) {
        int status = 1;
        for (const BenchCase& c : cases)
            if (!std::strcmp(c.name, memoryof)) {
                measure(c);
                printmemory(memory(), glstack);
                status = 0;
            }
        benchviewsteardown();
        shutdown(offscreen);
        return status;
    }
    // The machine is shared: each ratio takes a clear-and-present frame measured just before
    // its case, so a change of load between cases does not skew it.
    double base = measure(baseline);
    std::printf("%-42s %8.3f ms/frame\n", baseline.name, base);
    std::fflush(stdout);
    for (const BenchCase& c : cases) {
        if (!benchselected(only, c.name)) continue;
        double before = measure(baseline);
        double ms = measure(c);
        std::printf("%-42s %8.3f ms/frame  %5.2fx clear and present\n", c.name, ms,
                    before > 0 ? ms / before : 0.0);
        if (c.memory) childmemory(c.name);
        std::fflush(stdout);
    }

    if (benchselected(only, "home system view, every panel open"))
        benchpanels([](const char* name, void (*f)()) { return measure({name, nullptr, f, nullptr, true}); });

    // Simulation cases: the frame time alone, nothing drawn.
    const char* battle = "battle, 50 a side, fastest combat speed";
    if (benchselected(only, battle)) {
        std::printf("%-42s %8.3f ms/frame\n", battle, benchbattleframe(50, 600));
        std::fflush(stdout);
    }

    const char* year = "a game-year of the first mission, at war";
    if (benchselected(only, year)) {
        // The fastest of three runs, on a machine other work shares; every run must end in
        // the same world.
        GameYearResult r = benchgameyear(years, kGameYearFrame);
        bool same = true;
        for (int i = 0; i < 2; ++i) {
            const GameYearResult again = benchgameyear(years, kGameYearFrame);
            same = same && again.digest == r.digest && again.frames == r.frames;
            r.ms = std::min(r.ms, again.ms);
        }
        std::printf(
            "%-42s %8.3f ms for %d year%s, %ld frames of %.3f s, %d battles in %ld of them, world %016llx\n",
            year, r.ms, years, years == 1 ? "" : "s", r.frames, double(kGameYearFrame), r.battles,
            r.battleframes, (unsigned long long)r.digest);
        if (r.missionresult)
            std::printf("  the mission ended (%s) before the run did\n",
                        r.missionresult == 2 ? "won" : "lost");
        if (!same) std::printf("  THE RUNS ENDED IN DIFFERENT WORLDS\n");
        std::fflush(stdout);
    }

    benchviewsteardown();
    // The world cases: no drawing, timed on their own.
    if (benchselected(only, "world save and load")) benchworldsave();
    benchstartup(only);

    shutdown(offscreen);
    return 0;
}
