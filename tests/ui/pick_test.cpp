// The game view's pick passes on a real device: the sector under a screen point is the one
// whose outline the close view then draws round that point, bodies and star systems are picked
// where the scene draws them, and far hits keep their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "reach_mission.h"
#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "render/camera.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/render_device.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/screen_point.h"
#include "render/systemview.h"
#include "render/font.h"
#include "ui/gameview.h"
#include "ui/guimanager.h"
#include "world/buildorders.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

class PickScene : public RenderDeviceTestOf<320, 240> {
  protected:
    PackDirectory* previouspack = nullptr;
    PackDirectory* pack = nullptr;
    Renderer* renderer = nullptr;
    ReachMission mission;
    Mouse mouse;
    Game* game = nullptr;

    void SetUp() override {
        RenderDeviceTestOf::SetUp();
        previouspack = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        gDisplayWidth = W;
        gDisplayHeight = H;
        gAspect = double(W) / H;
        new Texturehandler;
        gTexturehandler->loadtextures();
        renderer = new Renderer;
        resetclock();
        setmission(&mission);
        game = new Game;
        gMouse = &mouse;
        *getcamera() = Camera();
        getcamera()->scale = 1.0f;
        game->allocatesystems(4);
        const double place[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, -10, 0}, {-10, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            StarSystem& s = game->systems[i];
            s.setindex(i);
            s.createplanets(i == 0 ? 4 : 1);
            s.fixup();
            s.x = place[i][0], s.y = place[i][1], s.z = place[i][2];
            s.planets[0].size = 60.0;
            s.planets[0].name = "Star" + std::to_string(i);
        }
        StarSystem& home = game->systems[0];
        for (int i = 1; i < 4; ++i) {
            Planet& b = home.planets[i];
            b.type = 1;
            b.makesurface(1.0, 1.0);
            b.known = 1;
            b.owner = -1;
            b.contester = -1;
            b.orbitx = 60 * i;
            b.name = "Body" + std::to_string(i);
        }
        game->currentsystem = &home;
        game->currentplanet = &home.planets[1];
        game->viewlevel = VIEW_SURFACE;
        game->zoom = 1.0;
        centreon(*game->currentplanet);
    }
    void TearDown() override {
        gMouse = nullptr;
        delete game;
        setmission(nullptr);
        Faction::freeall();
        resetclock();
        gRingAlpha = 0.0;
        delete renderer;
        delete pack;
        gPackDirectory = previouspack;
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        gAspect = 960.0 / 720.0;
        RenderDeviceTestOf::TearDown();
    }

    // The camera offsets that the update keeps: the system and pick views centre on `p`.
    void centreon(const Planet& p) {
        game->offsetbase = const_cast<Planet*>(&p);
        game->camerafocus[0] = float(-5.0 * p.orbitposx(1.0, game->orbitaltime));
        game->camerafocus[1] = float(-5.0 * p.orbitposy(1.0, game->orbitaltime));
        game->camerafocus[2] = 0.0f;
        for (float& v : game->cameraoffset) v = 0.0f;
    }

    // One pick with the cursor at pixel (x, y) and the given buttons pressed this frame.
    void pickat(int x, int y, uint32_t pressed = 0) {
        mouse.pixelx = x;
        mouse.pixely = y;
        mouse.x = double(x - W / 2) / (H / 2);
        mouse.y = double(y - H / 2) / -(H / 2);
        mouse.pressed = pressed;
        mouse.held = pressed;
        game->pick();
    }

    std::vector<D3DCOLOR> drawframe(int32_t sector) {
        game->hoveredsector = sector;
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        game->drawscene();
        std::vector<D3DCOLOR> px = readback();
        if (const char* folder = std::getenv("DROVANEL_UI_FRAMES")) {
            std::vector<uint32_t> argb(px.begin(), px.end());
            const std::string name = std::string(folder) + "/pick_sector" + std::to_string(sector) + ".bmp";
            writebmp(name.c_str(), argb.data(), W * 4, W, H, false);
        }
        return px;
    }

    // Where a camera (set on the view stack) and a placement (on the world stack) put the
    // origin on the screen, in pixels; the stacks are left as they were.
    template <typename Camera, typename Place>
    void onscreen(Camera camera, Place place, float& px, float& py) {
        float out[3];
        projectorigin(camera, place, out);
        px = out[0] * W;
        py = out[1] * H;
    }
    // Where the system view draws body i.
    void systemposition(int i, float& px, float& py) {
        onscreen([&] { game->setsystemcamera(); },
                 [&] { game->currentsystem->planets[i].translatetoorbit(0.5, game->orbitaltime); }, px, py);
    }
};

TEST_F(PickScene, TheSectorUnderThePointIsTheOneOutlinedRoundIt) {
    drawframe(-1);  // the first frame also makes the sky and the planet's textures
    const std::vector<D3DCOLOR> plain = drawframe(-1);
    const int points[][2] = {{W / 2, H / 2}, {W / 2 - 15, H / 2 + 8}, {W / 2 + 14, H / 2 - 18}};
    std::vector<int> picked;
    for (const auto& pt : points) {
        SCOPED_TRACE(std::to_string(pt[0]) + "," + std::to_string(pt[1]));
        pickat(pt[0], pt[1]);
        const int s = game->hoveredsector;
        ASSERT_GE(s, 0);
        picked.push_back(s);
        // The outline of the picked sector, drawn over the same scene, surrounds the point.
        const std::vector<D3DCOLOR> lit = drawframe(s);
        int x0 = W, y0 = H, x1 = -1, y1 = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (lit[size_t(y) * W + size_t(x)] != plain[size_t(y) * W + size_t(x)]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "no outline drawn";
        EXPECT_LE(x0, pt[0] + 1);
        EXPECT_GE(x1, pt[0] - 1);
        EXPECT_LE(y0, pt[1] + 1);
        EXPECT_GE(y1, pt[1] - 1);
        EXPECT_LT(x1 - x0, W / 3);  // one sector, not the whole planet
    }
    EXPECT_NE(picked[0], picked[1]);
    EXPECT_NE(picked[0], picked[2]);

    // Off the planet, and at zoom 6 and above, no sector is picked.
    pickat(2, 2);
    EXPECT_EQ(game->hoveredsector, -1);
    game->zoom = 6.0;
    pickat(W / 2, H / 2);
    EXPECT_EQ(game->hoveredsector, -1);
}

TEST_F(PickScene, BodiesArePickedWhereTheSystemViewDrawsThem) {
    game->viewlevel = VIEW_INNER_SYSTEM;
    game->zoom = 750.0;
    // Before the first system view nothing can be picked.
    float bx, by;
    systemposition(2, bx, by);
    pickat(int(bx), int(by));
    EXPECT_EQ(gGuiManager->hoveredplanet, -1);
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    game->drawscene();
    ASSERT_GT(gRingAlpha, 0.0);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        systemposition(i, bx, by);
        ASSERT_TRUE(bx > 0 && bx < W && by > 0 && by < H) << bx << " " << by;
        pickat(int(std::lround(bx)), int(std::lround(by)));
        EXPECT_EQ(gGuiManager->hoveredplanet, i);
        EXPECT_EQ(gGuiManager->tooltip.maphelpid, 166 + i);
    }
    pickat(W / 2, 3);
    EXPECT_EQ(gGuiManager->hoveredplanet, -1);
    // An unknown body, and the surface views, give nothing.
    systemposition(3, bx, by);
    game->currentsystem->planets[3].known = 0;
    pickat(int(std::lround(bx)), int(std::lround(by)));
    EXPECT_EQ(gGuiManager->hoveredplanet, -1);

    // A click on a body without a fleet makes it the current planet.
    systemposition(2, bx, by);
    pickat(int(std::lround(bx)), int(std::lround(by)), MOUSE_LEFT);
    EXPECT_EQ(game->currentplanet, &game->currentsystem->planets[2]);

    // A new game has drawn no system view of its own yet.
    game->reset();
    EXPECT_EQ(gRingAlpha, 0.0);
}

TEST_F(PickScene, OnlyReachableSystemsAreHoveredFarOut) {
    game->viewlevel = VIEW_GALAXY;
    game->zoom = 75000.0;
    // System 1 lies to the right of the current one; its pick sphere is at the true scaled
    // position, found here by projection through the galaxy camera.
    auto where = [&](int i, float& px, float& py) {
        double sc = 0.01, g = 100.0;
        const StarSystem& c = *game->currentsystem;
        const StarSystem& t = game->systems[i];
        onscreen([&] { game->setgalaxycamera(sc, g); },
                 [&] { grtranslate(float(g * (t.x - c.x)), float(g * (t.y - c.y)), float(g * (t.z - c.z))); },
                 px, py);
    };
    struct Case {
        int system;
        int hovered;
    } cases[] = {{1, 1}, {2, 2}, {3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        float px, py;
        where(c.system, px, py);
        ASSERT_TRUE(px > 0 && px < W && py > 0 && py < H) << px << " " << py;
        pickat(int(std::lround(px)), int(std::lround(py)));
        EXPECT_EQ(gGuiManager->hoveredsystem, c.hovered);
        if (c.hovered != -1) {
            EXPECT_EQ(gGuiManager->tooltip.maphelpid, 4342 + c.system);
        }
    }
}

TEST_F(PickScene, AnOpenDialogStopsThePick) {
    pickat(W / 2, H / 2);
    ASSERT_GE(game->hoveredsector, 0);
    gGuiManager->showpanel(PANEL_TRAVEL, true);
    ASSERT_TRUE(gGuiManager->modal);
    Planet* before = game->currentplanet;
    pickat(W / 2, H / 2, MOUSE_LEFT);
    EXPECT_EQ(game->hoveredsector, -1);
    EXPECT_EQ(gGuiManager->hoveredplanet, -1);
    EXPECT_EQ(game->currentplanet, before);
}

TEST(PickDepth, CodesAreSummedWithoutWrapping) {
    struct Case {
        double distance;
    } cases[] = {{0.0}, {0.5}, {1.0}, {2047.0}, {3000.0}, {4095.0}};
    double last = -1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const uint32_t code = uint32_t(c.distance * 1048576.0);
        const double d = pickdepth(code, code);
        EXPECT_NEAR(d, c.distance / 2048.0, 1e-9);
        EXPECT_GT(d, last);  // far hits stay behind near ones
        last = d;
    }
}

}  // namespace

namespace {

// The floating texts of the orders are given as RGB colours: they are drawn with the fade's
// alpha, so a fresh refund shows green and a refusal red.
TEST_F(PickScene, RefundsAndRefusalsRiseVisibly) {
    if (renderer->font) renderer->font->load("Fonts/Normal.Fnt");
    Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
    for (Widget* w :
         {static_cast<Widget*>(gGuiManager->topbar), static_cast<Widget*>(gGuiManager->planetbar)})
        if (w) gGuiManager->showpanel(static_cast<PanelWindow*>(w)->panel, false);
    mouse.x = -0.5;
    mouse.y = 0.0;
    gGuiManager->addfloatingnumber(250, FLOAT_GREEN);
    mouse.x = 0.5;
    gGuiManager->addfloatingtext("Poor ground", FLOAT_RED);
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    grmatrixmode(GR_MODELVIEW);
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    setoverlaystates();
    gGuiManager->drawoverlay();
    const std::vector<D3DCOLOR> px = readback();
    if (const char* folder = std::getenv("DROVANEL_UI_FRAMES")) {
        std::vector<uint32_t> argb(px.begin(), px.end());
        writebmp((std::string(folder) + "/pick_floating.bmp").c_str(), argb.data(), W * 4, W, H, false);
    }
    int green = 0, red = 0;
    for (int y = H / 2 - 20; y < H / 2 + 20; ++y)
        for (int x = 0; x < W; ++x) {
            const D3DCOLOR c = px[size_t(y) * W + size_t(x)];
            const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            if (x < W / 2 && g > 90 && 2 * r < g && 2 * b < g) ++green;
            if (x > W / 2 && r > 90 && 2 * g < r && 2 * b < r) ++red;
        }
    EXPECT_GT(green, 4);
    EXPECT_GT(red, 4);
    Font::setfont(-1);
}

}  // namespace
