// A game played through real input: SDL mouse and key events go through the platform's
// event translator and the framework's window procedure to the program, whose frames run
// as the main loop runs them. The first mission is started and its story pages skipped.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "campaign/campaign.h"
#include "campaign/story.h"
#include "foundation/packfile.h"
#include "platform/win32/sdl_bridge.h"
#include "platform/win32/win32_testing.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/screen_point.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "shell/framework/app.h"
#include "shell/input.h"
#include "shell/optionsdialog.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "ui/widget.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

constexpr int W = 480, H = 360;
constexpr float kFrame = 0.05f;

class PlayedGame : public ::testing::Test {
  protected:
    virtual int missionindex() const { return 0; }
    void SetUp() override {
        appshutdown(0);
        win32clearqueue();
        win32resetinput();
        getappstate().setdefaults();
        linklayers();                          // wired as the program is, models and sounds too
        new PackDirectory(DROVANEL_PAK_PATH);  // the start-up's release deletes it
        registerframeworkcallbacks();
        getappstate().setshowmsgboxonerror(false);
        ASSERT_EQ(appinit(false, false, false, true), S_OK);
        ASSERT_EQ(appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT),
                  S_OK);
        initdialogs();
        ASSERT_EQ(appcreatedevice(0, true, W, H, isdeviceacceptable, modifydevicesettings, nullptr), S_OK);
        ASSERT_NE(gDevice, nullptr);
        windowid = SDL_GetWindowID(platformsdlwindow(appgethwnd()));
        // The start-up, its waits cut short as a key would.
        gLoadStage = 0;
        frame();
        for (int i = 0; i < 40 && gLoadStage < LOADSTAGE_RUNNING; ++i) {
            gInputSeen = 1;
            frame();
        }
        ASSERT_EQ(gLoadStage, LOADSTAGE_RUNNING);
        ASSERT_NE(gGame, nullptr);
        // The fixture's mission (the first unless it says otherwise), without its story pages.
        ASSERT_TRUE(startmission(missionindex(), true));
        startstory(nullptr);
        gGuiManager->setmenu(MENU_NONE, MENU_NONE);
        frames(2);
        ASSERT_EQ(gGuiManager->menu, nullptr);
    }
    void TearDown() override {
        if (gLoadStage >= LOADSTAGE_RUNNING) shutdowngame();
        gLoadStage = 0;
        appshutdown(0);
        win32clearqueue();
        win32resetinput();
        getappstate().setdefaults();
    }

    void frame() {
        getappstate().setelapsedtime(kFrame);
        IDirect3DDevice9* dev = gDevice;
        onframemove(dev, 0.0, kFrame, nullptr);
        onframerender(dev, 0.0, kFrame, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void send(const SDL_Event& e) {
        for (const MSG& m : win32translateevent(e)) appwndproc(m.hwnd, m.message, m.wParam, m.lParam);
    }
    void moveto(int x, int y) {
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowid;
        e.motion.x = x;
        e.motion.y = y;
        send(e);
        mx = x;
        my = y;
    }
    void button(Uint8 which, bool down) {
        SDL_Event e{};
        e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowid;
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = mx;
        e.button.y = my;
        send(e);
    }
    // A click as a hand makes it: move there, a frame, press, a frame, release, a frame.
    void clickat(int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
        moveto(x, y);
        frame();
        button(which, true);
        frame();
        button(which, false);
        frame();
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowid;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        send(e);
    }
    void wheel(int steps) {
        SDL_Event e{};
        e.wheel.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowid;
        e.wheel.y = steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        send(e);
    }

    // Where a camera (on the view stack) and a placement (on the world stack) show the
    // origin, in pixels.
    template <typename Camera, typename Place>
    void onscreen(Camera camera, Place place, int& px, int& py, float* depth = nullptr) {
        float out[3];
        projectorigin(camera, place, out);
        px = int(std::lround(out[0] * W));
        py = int(std::lround(out[1] * H));
        if (depth) *depth = out[2];
    }
    // Where sector s of the current planet is drawn; *facing is set when it lies on the
    // half of the planet turned to the camera.
    void sectorpixel(int s, int& px, int& py, bool* facing = nullptr) {
        Planet& p = *gGame->currentplanet;
        float depth = 0.0f, centre = 0.0f;
        onscreen([] { gGame->setplanetcamera(); },
                 // Drawn at (x, y, -z); the translation negates z itself.
                 [&] { grtranslate(float(p.sectorx[s]), float(p.sectory[s]), float(p.sectorz[s])); }, px, py,
                 &depth);
        int cx, cy;
        onscreen([] { gGame->setplanetcamera(); }, [] {}, cx, cy, &centre);
        if (facing) *facing = depth > centre && px > 0 && px < W && py > 0 && py < H;
    }
    void bodypixel(int i, int& px, int& py) {
        onscreen([] { gGame->setsystemcamera(); },
                 [&] { gGame->currentsystem->planets[i].translatetoorbit(0.5, gGame->orbitaltime); }, px, py);
    }
    // The pixel at the middle of widget `id` of a window, found as the input pass places it.
    static bool locate(Widget* w, GuiOrigin origin, int id, float& x, float& y) {
        const float ax = origin.x + w->x, ay = origin.y + w->y;
        if (w->id == id) {
            x = ax + w->width * 0.5f;
            y = ay + w->height * 0.5f;
            return true;
        }
        for (linkable* l = w->children.head; l; l = l->next) {
            Widget* c = static_cast<Widget*>(l);
            if (locate(c, w->childorigin({ax, ay}, c->flags), id, x, y)) return true;
        }
        return false;
    }
    void clickwidget(PanelWindow* window, int id) {
        float x = 0, y = 0;
        ASSERT_TRUE(locate(window, GuiOrigin{}, id, x, y)) << id;
        const int half = H / 2;
        clickat(int(std::lround(x * half + W / 2)), int(std::lround(H / 2 - y * half)));
    }
    // Eases the camera to a view level with wheel steps, as the player turns the wheel.
    void zoomto(int level) {
        while (gGame->viewlevel != level) {
            const int before = gGame->viewlevel;
            wheel(gGame->viewlevel < level ? -1 : 1);
            frame();
            ASSERT_NE(gGame->viewlevel, before) << "the wheel did not change the view";
        }
        frames(80);
    }
    // The sector of the current planet nearest the middle of its disc that takes `type`
    // from the player (near the rim the sectors are seen edge on).
    int freesector(int type) {
        Planet& p = *gGame->currentplanet;
        int best = -1, cx = 0, cy = 0;
        double bestd = 1e30;
        onscreen([] { gGame->setplanetcamera(); }, [] {}, cx, cy);
        for (int s = 0; s < p.sectorcount; ++s) {
            bool facing = false;
            int px, py;
            sectorpixel(s, px, py, &facing);
            const double d = double(px - cx) * (px - cx) + double(py - cy) * (py - cy);
            if (facing && d < bestd && p.canbuild(s, type, FACTION_COLONIAL) == BUILDOK) {
                best = s;
                bestd = d;
            }
        }
        return best;
    }
    // The frame on screen, kept as name.bmp in DROVANEL_UI_FRAMES when that names a folder.
    void keep(const char* name) {
        const char* folder = std::getenv("DROVANEL_UI_FRAMES");
        if (!folder) return;
        const std::string path = std::string(folder) + "/" + name + ".bmp";
        setenv("DROVANEL_CAPTURE", path.c_str(), 1);
        gDevice->Present(nullptr, nullptr, nullptr, nullptr);
        unsetenv("DROVANEL_CAPTURE");
    }
    // Hovers sector s with real mouse moves, nudging round its centre until the pick agrees.
    bool hoversector(int s, int& px, int& py) {
        sectorpixel(s, px, py);
        const int nudges[][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 2}, {-2, -2}};
        for (const auto& n : nudges) {
            moveto(px + n[0], py + n[1]);
            frame();
            if (gGame->hoveredsector == s) {
                px += n[0];
                py += n[1];
                return true;
            }
        }
        return false;
    }

    uint32_t windowid = 0;
    int mx = 0, my = 0;
};
