// What a player sees near the home planet in the first mission, read back from the frames
// the game draws and checked at chosen places: the surface's light and the colony's flag.
#include <algorithm>
#include <cmath>
#include <vector>

#include "played_game.h"
#include "render/camera.h"
#include "render/planetview.h"

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class PlayedViews : public PlayedGame {
  protected:
    // The last frame drawn, row 0 at the top.
    std::vector<Rgb> readback() {
        std::vector<Rgb> out;
        IDirect3DSurface9* rt = nullptr;
        if (gDevice->GetRenderTarget(0, &rt) != D3D_OK) return out;
        D3DSURFACE_DESC d;
        rt->GetDesc(&d);
        IDirect3DSurface9* mem = nullptr;
        if (gDevice->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &mem,
                                                 nullptr) == D3D_OK &&
            gDevice->GetRenderTargetData(rt, mem) == D3D_OK) {
            D3DLOCKED_RECT lr;
            if (mem->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                for (UINT y = 0; y < d.Height; ++y) {
                    const D3DCOLOR* row = reinterpret_cast<const D3DCOLOR*>(
                        static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
                    for (UINT x = 0; x < d.Width; ++x)
                        out.push_back(
                            {int(row[x] >> 16 & 0xFF), int(row[x] >> 8 & 0xFF), int(row[x] & 0xFF)});
                }
                mem->UnlockRect();
            }
        }
        if (mem) mem->Release();
        rt->Release();
        return out;
    }
    Rgb at(const std::vector<Rgb>& px, int x, int y) { return px[size_t(y) * W + x]; }

    // How squarely the eye looks at the planet's day side: the cosine between the direction
    // from the planet to the eye and the direction from the planet to the star.
    double sunfacing() {
        const Planet& p = *gGame->currentplanet;
        const double a = gGame->orbitaltime * p.angularspeed;
        const double sx = -(p.orbitx * std::cos(a) + p.orbity * std::sin(a)),
                     sy = -(p.orbity * std::cos(a) - p.orbitx * std::sin(a));
        double e[3];
        for (int i = 0; i < 3; ++i) e[i] = gHorizon.eye[i] - gHorizon.centre[i];
        const double el = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]), sl = std::hypot(sx, sy);
        return (e[0] * sx + e[1] * sy) / (el * sl);
    }

    // The close view turned to the home colony, the advisor's message put away.
    void closetohome(float pitch = 0.0f) {
        Planet* luna = gGame->currentplanet;
        Colony* home = static_cast<Colony*>(luna->colonies.head);
        viewhooks().setcameraangles(float(luna->longitude[home->homesector] - 90.0),
                                    float(luna->latitude[home->homesector] + 105.0) + pitch, true);
        zoomto(VIEW_SURFACE_CLOSE);
        clickat(W / 2, H / 2, SDL_BUTTON_RIGHT);
        moveto(W - 2, H / 2);  // no sector under the mouse, so no outline on the disc
        frames(3);
    }
};

// Turned so that the star stands beside the planet, the surface is lit on one side and falls
// into shadow on the other; the rim light stays at the rim. Its bluish fill must not wash the
// whole disc lavender.
TEST_F(PlayedViews, TheHomePlanetIsLitOnOneSideAndNotLavender) {
    closetohome();
    gHideInterface = 1;
    float side[2] = {0, 0};
    double least = 2.0;
    for (int yaw = 0; yaw < 360; yaw += 30)
        for (int pitch = 30; pitch <= 150; pitch += 30) {
            viewhooks().setcameraangles(float(yaw), float(pitch), true);
            frame();
            const double f = std::abs(sunfacing());
            if (f < least) least = f, side[0] = float(yaw), side[1] = float(pitch);
        }
    ASSERT_LT(least, 0.2);
    viewhooks().setcameraangles(side[0], side[1], true);
    frames(3);
    keep("views_lit");
    const std::vector<Rgb> px = readback();
    gHideInterface = 0;
    ASSERT_EQ(px.size(), size_t(W) * H);
    int cx = 0, cy = 0;
    onscreen([] { gGame->setplanetcamera(); }, [] {}, cx, cy);
    std::vector<int> sums;
    long r = 0, b = 0;
    for (int y = cy - 60; y <= cy + 60; y += 4)
        for (int x = cx - 60; x <= cx + 60; x += 4) {
            const Rgb c = at(px, x, y);
            sums.push_back(c.sum());
            r += c.r;
            b += c.b;
        }
    std::sort(sums.begin(), sums.end());
    const int dark = sums[sums.size() / 10], bright = sums[sums.size() * 9 / 10];
    EXPECT_GT(bright, 2 * dark + 30) << "no lit side: the disc is one flat tone";
    EXPECT_LT(double(b), 1.2 * double(r)) << "the disc is tinted blue";
}

// The home colony's flag stands over its hub, on the side of the planet facing the eye.
TEST_F(PlayedViews, TheColonyFlagShowsOverItsHub) {
    closetohome();
    Planet* luna = gGame->currentplanet;
    Colony* home = static_cast<Colony*>(luna->colonies.head);
    float A[3] = {float(luna->sectorx[home->homesector]), float(luna->sectory[home->homesector]),
                  float(luna->sectorz[home->homesector])};
    const float len = std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]);
    for (float& v : A) v *= float(luna->size + 0.4) / len;
    int lx = 0, ly = 0;
    // The label stands out towards the eye from its anchor.
    onscreen([] { gGame->setplanetcamera(); },
             [&] {
                 grtranslate(A[0], A[1], A[2]);
                 getcamera()->applyinverse();
                 grtranslate(0, 0, -0.5f);
             },
             lx, ly);
    frame();
    keep("views_flag");
    const std::vector<Rgb> shown = readback();
    gHideInterface = 1;  // the labels go with the interface
    frame();
    const std::vector<Rgb> hidden = readback();
    gHideInterface = 0;
    ASSERT_EQ(shown.size(), size_t(W) * H);
    // The colonial flag is a pale blue-violet square with a dark ring.
    int changed = 0, pale = 0;
    for (int y = ly - 4; y <= ly + 4; ++y)
        for (int x = lx - 4; x <= lx + 4; ++x) {
            const Rgb s = at(shown, x, y), h = at(hidden, x, y);
            changed += std::abs(s.sum() - h.sum()) > 30;
            pale += s.b > s.r + 15 && s.b > 90;
        }
    EXPECT_GT(changed, 20) << "no label at the hub (" << lx << ", " << ly << ")";
    EXPECT_GT(pale, 20) << "the label does not show the colony's flag";
}

// The chosen building's preview follows the cursor over the map, tinted green where the
// building can go. It belongs to the map: with the cursor on the build panel, where the
// sector picked last is still the hovered one, the panel is drawn over it.
TEST_F(PlayedViews, TheBuildPreviewFollowsTheCursorUnderThePanels) {
    closetohome();
    Game& g = *gGame;
    ASSERT_TRUE(g.buildpanelopen());
    clickwidget(gGuiManager->buildpanel, 4164 + BUILD_HYDROPONICS);
    ASSERT_EQ(g.buildtype, BUILD_HYDROPONICS);
    // The share of the preview's square (right of and below the cursor) tinted green.
    const int side = int(0.132 * H / 2);
    auto greenshare = [&](int x0, int y0) {
        frame();
        const std::vector<Rgb> px = readback();
        int green = 0, all = 0;
        for (int y = y0 + 2; y < y0 + side - 2 && y < H; ++y)
            for (int x = x0 + 2; x < x0 + side - 2 && x < W; ++x, ++all) {
                const Rgb c = at(px, x, y);
                green += c.g > c.r + 20 && c.g > c.b + 20;
            }
        return all ? double(green) / all : 0.0;
    };
    const int s = freesector(BUILD_HYDROPONICS);
    ASSERT_GE(s, 0);
    int px = 0, py = 0;
    ASSERT_TRUE(hoversector(s, px, py));
    EXPECT_GT(greenshare(px, py), 0.4) << "no green preview at the cursor over free land";
    keep("views_preview_map");

    // On the panel, clear of its buttons, with the preview's square inside the panel.
    const PanelWindow* panel = gGuiManager->buildpanel;
    const int bx = int(std::lround((panel->x + panel->width * 0.75) * H / 2 + W / 2));
    const int by = int(std::lround(H / 2 - (panel->y + panel->height - 0.005) * H / 2));
    ASSERT_LT(by + side, H + side / 2);
    moveto(bx, by);
    frame();
    ASSERT_EQ(g.hoveredsector, s) << "the map took the cursor on the panel";
    EXPECT_LT(greenshare(bx, by), 0.05) << "the preview is drawn over the build panel";
    keep("views_preview_panel");
}

// The second mission opens over Mars.
class PlayedMars : public PlayedViews {
  protected:
    int missionindex() const override { return 1; }

    struct Look {
        double mean = 0;  // of the three channels over the middle of the disc
        long r = 0, b = 0;
    };
    Look look() {
        frames(3);
        const std::vector<Rgb> px = readback();
        int cx = 0, cy = 0;
        onscreen([] { gGame->setplanetcamera(); }, [] {}, cx, cy);
        Look l;
        long sum = 0, n = 0;
        for (int y = cy - 60; y <= cy + 60; y += 3)
            for (int x = cx - 60; x <= cx + 60; x += 3) {
                const Rgb c = at(px, x, y);
                sum += c.sum();
                l.r += c.r;
                l.b += c.b;
                ++n;
            }
        l.mean = double(sum) / (3.0 * double(n));
        return l;
    }
};

// Mars up close is lit by its star: turned to the day side the disc shows its rusty colours,
// turned to the night side it is darker but still there.
TEST_F(PlayedMars, TheDaySideFacesTheStarAndShowsRust) {
    clickat(W / 2, H / 2, SDL_BUTTON_RIGHT);  // the briefing message
    ASSERT_FALSE(gGuiManager->modal);
    zoomto(VIEW_SURFACE_CLOSE);
    moveto(W - 2, H / 2);
    gHideInterface = 1;
    float day[2] = {0, 0}, night[2] = {0, 0};
    double most = -2.0, least = 2.0;
    for (int yaw = 0; yaw < 360; yaw += 30)
        for (int pitch = 30; pitch <= 150; pitch += 30) {
            viewhooks().setcameraangles(float(yaw), float(pitch), true);
            frame();
            const double f = sunfacing();
            if (f > most) most = f, day[0] = float(yaw), day[1] = float(pitch);
            if (f < least) least = f, night[0] = float(yaw), night[1] = float(pitch);
        }
    ASSERT_GT(most, 0.8);
    ASSERT_LT(least, -0.8);
    viewhooks().setcameraangles(day[0], day[1], true);
    const Look lit = look();
    keep("mars_day");
    viewhooks().setcameraangles(night[0], night[1], true);
    const Look dark = look();
    keep("mars_night");
    gHideInterface = 0;
    EXPECT_GT(lit.mean, 70.0) << "the day side is nearly black";
    EXPECT_GT(double(lit.r), 1.3 * double(lit.b)) << "the day side is not rust-coloured";
    EXPECT_LT(dark.mean, 0.6 * lit.mean) << "the night side is as bright as the day side";
    EXPECT_GT(dark.mean, 12.0) << "the night side is black";
}

}  // namespace
