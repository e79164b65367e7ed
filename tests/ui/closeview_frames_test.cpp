// The close view and the vicinity of the new game's home planet drawn through the game's own
// scene, with the renderer made after the device as the program makes it, and the frames
// read back at chosen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "foundation/userfolder.h"
#include "render/batches.h"
#include "render/camera.h"
#include "render/models.h"
#include "render/planettextures.h"
#include "render/planetview.h"
#include "render/renderer_fixture.h"
#include "render/scene.h"
#include "render/shipdrawing.h"
#include "world/clock.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "world/worldsetup.h"

namespace {

class CloseViewFrames : public RendererTestOf<160, 120> {
  protected:
    Game* game = nullptr;
    Planet* home = nullptr;

    void SetUp() override {
        RendererTestOf::SetUp();
        resetclock();
        linkmodels();
        Faction::initalise();
        Planet::initalise();
        Design::initalise();
        game = new Game;
        resetuniverse();
        ASSERT_GE(game->systems[0].planetcount, 4);
        game->currentsystem = &game->systems[0];
        home = &game->systems[0].planets[3];
        game->currentplanet = home;
        game->viewlevel = VIEW_SURFACE;
        game->zoom = 3.0;
        game->orbitaltime = 40.0;
        *getcamera() = Camera();
        getcamera()->scale = 1.0f;
        getcamera()->setangles(20.0f, -35.0f, true);
        gHideInterface = 1;  // the 3D scene alone
        const int si = home->system ? home->system->index : -1;
        std::remove(userpath(cachename('C', si, home->index)).c_str());
        std::remove(userpath(cachename('N', si, home->index)).c_str());
    }
    void TearDown() override {
        gHideInterface = 0;
        delete game;
        Planet::shutdown();
        Faction::freeall();
        resetclock();
        RendererTestOf::TearDown();
    }
    // The sector that faces the eye most squarely (after a frame has set the view).
    int nearestsector() const {
        float e[3];
        for (int i = 0; i < 3; ++i) e[i] = gHorizon.eye[i] - gHorizon.centre[i];
        int best = -1;
        float most = -2.0f;
        for (int s = 0; s < home->sectorcount; ++s) {
            const float c[3] = {float(home->sectorx[s]), float(home->sectory[s]), float(-home->sectorz[s])};
            const float d = (c[0] * e[0] + c[1] * e[1] + c[2] * e[2]) /
                            std::sqrt((c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) *
                                      (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
            if (d > most && home->neighbours[s][0] > 0) most = d, best = s;
        }
        return best;
    }
    static int changedpixels(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(brightness(a[i]) - brightness(b[i])) > 30;
        return n;
    }
    // The glow sprites and beams one frame queued (the queues keep their entries when drawn).
    struct Queued {
        int glows = 0, beams = 0;
    };
    Queued queued(std::vector<D3DCOLOR>* px) {
        for (GlowSprite& g : gGlows) g.size = -1.0f;
        for (BeamRecord& b : gBeams) b.width = -1.0f;
        std::vector<D3DCOLOR> f = frame();
        if (px) *px = f;
        Queued q;
        for (const GlowSprite& g : gGlows) q.glows += g.size != -1.0f;
        for (const BeamRecord& b : gBeams) q.beams += b.width != -1.0f;
        return q;
    }
    std::vector<D3DCOLOR> frame() {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        gInScene = 1;
        game->drawscene();
        gInScene = 0;
        dev->EndScene();
        return readback();
    }
};

// The renderer is made after the device's reset, as at start-up: its per-frame update still
// makes the planet's textures, and the surface shows them, neither white nor flat.
TEST_F(CloseViewFrames, TheHomePlanetShowsItsMadeTexturesNotAWhiteBall) {
    EXPECT_NE(PlanetTextureSynth::get().colour, nullptr) << "no texture to make the planet's colours in";
    renderer->update();
    const int si = home->system ? home->system->index : -1;
    FILE* cache = std::fopen(userpath(cachename('C', si, home->index)).c_str(), "rb");
    EXPECT_NE(cache, nullptr) << "the made textures are cached";
    if (cache) std::fclose(cache);
    const std::vector<D3DCOLOR> px = frame();
    save(px, "closeview.bmp");
    int whiteish = 0, lo = 765, hi = 0, n = 0;
    // Points on the planet's disc, which fills the middle of the frame.
    for (int y = H / 2 - 8; y <= H / 2 + 8; y += 2)
        for (int x = W / 2 - 8; x <= W / 2 + 8; x += 2) {
            if ((x - W / 2) * (x - W / 2) + (y - H / 2) * (y - H / 2) > 64) continue;
            const D3DCOLOR c = at(px, x, y);
            const int b = brightness(c);
            whiteish += std::min({red(c), green(c), blue(c)}) > 215;
            lo = std::min(lo, b), hi = std::max(hi, b);
            ++n;
        }
    EXPECT_LT(whiteish, n / 10) << "the surface is washed out to white";
    EXPECT_GT(lo, 30) << "the planet fills the middle of the frame";
    EXPECT_GT(hi - lo, 24) << "the surface shows the texture's detail";
    // Around it the sky stays dark: no glow whites it out.
    int sky = 0;
    for (int x : {2, W - 3})
        for (int y : {2, H - 3}) sky += brightness(at(px, x, y));
    EXPECT_LT(sky / 4, 400) << "the sky around the planet is white";
}

// A station outside combat orbits in the marker colour; ships in the planet's list are drawn
// and the camera's focus moves towards them.
TEST_F(CloseViewFrames, TheVicinityDrawsTheStationAndTheShipsAndFocusesOnThem) {
    renderer->update();
    game->zoom = 12.0;
    home->station = 1;
    home->combat = 0;
    home->owner = 0;
    std::vector<D3DCOLOR> before = frame();
    float got[3] = {0, 0, 0};
    D3DXVECTOR4 v;
    ASSERT_EQ(gEffect->GetVector("g_FactionCol", &v), D3D_OK);
    // Drawn after the ships, the station leaves white; the marker colour was set before it.
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    argbtoshadercolour(planetmarkercolour(*home), got);
    for (float c : got) {
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 1.0f) << "the shader colour takes channels divided by 255";
    }
    EXPECT_FLOAT_EQ(gVicinityFocusA[0], 0.0f) << "no ships: the focus is the planet";
    EXPECT_FLOAT_EQ(gVicinityRadius, 0.1f);

    Design* d = new Design;  // a computer faction's ships own their design
    d->setchassis(CHASSIS_CRUISER);
    Ship* s = new Ship(d, 0);
    s->owner = 1;
    s->x = 2.0f, s->y = 0.0f, s->z = 0.0f;
    home->ships.pushback(s);
    home->combat = 1;
    std::vector<D3DCOLOR> after = frame();
    save(after, "vicinityship.bmp");
    // Box 2 holds the ship at (2, 0, -(size + 2)), weighted 1 against the planet's 0.2.
    EXPECT_NEAR(gVicinityFocusA[0], 2.0f / 1.2f, 1e-4);
    EXPECT_NEAR(gVicinityFocusA[2], float(-(home->size + 2.0)) / 1.2f, 1e-4);
    EXPECT_GT(gVicinityRadius, 0.1f);
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += std::abs(brightness(after[i]) - brightness(before[i])) > 30;
    EXPECT_GT(changed, 4) << "the cruiser shows in the frame";
    home->ships.deleteall();
}

}  // namespace

namespace {

// A battle in orbit of the current planet, stepped as the game steps it and drawn through the
// scene: the ships move, their weapons fire, and the fire shows in the frame.
TEST_F(CloseViewFrames, ABattleNearTheCurrentPlanetFliesFiresAndShows) {
    renderer->update();
    game->zoom = 15.0;
    game->viewlevel = VIEW_ORBIT;
    // Cruisers of a fleet that arrived against corvettes defending the planet.
    Design& ours = game->designs[0];
    ours.setchassis(CHASSIS_CRUISER);
    ours.setweapon(19, 0);
    ours.setweapon(28, 2);
    Design* theirs = new Design;  // owned by the defenders' ships
    theirs->setchassis(CHASSIS_CORVETTE);
    theirs->setweapon(19, 0);
    theirs->setweapon(1, 1);
    Fleet* fleet = new Fleet(true, home);
    fleet->ordered[0] = 4;
    for (int i = 0; i < 4; ++i) {
        Ship* a = new Ship(&ours, 0);
        a->owner = 1;
        fleet->ships.pushback(a);
        Ship* b = new Ship(theirs, 1);
        b->owner = 2;
        b->placedefender();
        home->ships.pushback(b);
    }
    home->combat = 1;
    std::vector<D3DCOLOR> still;
    const Queued calm = queued(&still);
    std::vector<float> start;
    for (linkable* l = fleet->ships.head; l; l = l->next) start.push_back(static_cast<Ship*>(l)->x);
    int shots = 0, beams = 0, glows = 0;
    std::vector<D3DCOLOR> fighting;
    for (int f = 0; f < 120 && home->combat; ++f) {
        updateclock(1.0f / 30.0f);
        home->update(true);
        const Queued q = queued(&fighting);
        beams = std::max(beams, q.beams - calm.beams);
        glows = std::max(glows, q.glows - calm.glows);
        for (linkable* l = home->ships.head; l; l = l->next)
            shots += int(static_cast<Ship*>(l)->shots.count());
        for (linkable* l = fleet->ships.head; l; l = l->next)
            shots += int(static_cast<Ship*>(l)->shots.count());
    }
    save(fighting, "battle.bmp");
    EXPECT_GT(shots, 0) << "the ships fire";
    EXPECT_GT(beams, 0) << "their shots are drawn as beams and trails";
    EXPECT_GT(glows, 0) << "and glows";
    int moved = 0;
    size_t i = 0;
    for (linkable* l = fleet->ships.head; l && i < start.size(); l = l->next, ++i)
        moved += static_cast<Ship*>(l)->x != start[i];
    EXPECT_GT(moved, 0) << "the ships fly";
    EXPECT_GT(changedpixels(fighting, still), 4) << "the fight shows in the frame";
    home->ships.deleteall();
    game->fleets.deleteall();
    home->combat = 0;
}

}  // namespace

namespace {

// What the player manages on the surface shows at its place: the selected sector's outline in
// its pulsing red and yellow, the structures, and the colony labels while the interface shows.
TEST_F(CloseViewFrames, OutlineStructuresAndLabelsShowWhereTheyBelong) {
    renderer->update();
    std::vector<D3DCOLOR> plain;
    const Queued lit = queued(&plain);
    const int s = nearestsector();
    ASSERT_GE(s, 0);
    game->hoveredsector = s;
    const std::vector<D3DCOLOR> outlined = frame();
    save(outlined, "closeview_outline.bmp");
    game->hoveredsector = -1;
    int lines = 0, reddish = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (std::abs(brightness(outlined[i]) - brightness(plain[i])) <= 30) continue;
        ++lines;
        reddish += red(outlined[i]) > blue(outlined[i]) + 40;
    }
    EXPECT_GT(lines, 10) << "the outline of sector " << s;
    EXPECT_GT(reddish * 4, lines * 3) << "in the outline's red and yellow";

    std::vector<int32_t> kept(home->structures, home->structures + home->sectorcount);
    int built = 0;
    for (int k = 0; k < home->sectorcount; ++k) built += kept[size_t(k)] >= 0;
    ASSERT_GT(built, 0) << "the home planet starts with structures";
    std::fill(home->structures, home->structures + home->sectorcount, -1);
    std::vector<D3DCOLOR> bare;
    const Queued dark = queued(&bare);
    std::copy(kept.begin(), kept.end(), home->structures);
    EXPECT_GT(changedpixels(plain, bare), 10) << "the structures stand on the surface";
    EXPECT_GT(lit.glows, dark.glows) << "their lamps glow";

    gHideInterface = 0;
    const std::vector<D3DCOLOR> labelled = frame();
    save(labelled, "closeview_labels.bmp");
    gHideInterface = 1;
    ASSERT_FALSE(home->colonies.isempty());
    // Its one colony lies on the far side: a small grey flag at the planet's rim.
    EXPECT_GT(changedpixels(labelled, plain), 1) << "the colony's flag";
}

}  // namespace

namespace {

// How the close view is lit and which half of the planet it shows, read back at chosen points.
class CloseViewLight : public CloseViewFrames {
  protected:
    // The unit direction from the planet's centre to the eye (after a frame has set the view).
    void eyedirection(float e[3]) const {
        float l = 0.0f;
        for (int i = 0; i < 3; ++i) e[i] = gHorizon.eye[i] - gHorizon.centre[i], l += e[i] * e[i];
        for (int i = 0; i < 3; ++i) e[i] /= std::sqrt(l);
    }
    // The unit direction of sector s as drawn, z negated.
    void sectordirection(int s, float d[3]) const {
        d[0] = float(home->sectorx[s]), d[1] = float(home->sectory[s]), d[2] = float(-home->sectorz[s]);
        const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i) d[i] /= l;
    }
    // The surface made again from the planet's present sector colours.
    void remake() {
        viewhooks().resetplanetcaches();
        const int si = home->system ? home->system->index : -1;
        std::remove(userpath(cachename('C', si, home->index)).c_str());
        std::remove(userpath(cachename('N', si, home->index)).c_str());
        renderer->update();
    }
    // The orbital time at which the star stands most nearly along (sign 1) or against
    // (sign -1) the direction d, seen from the planet.
    double sunalong(const float d[3], float sign) const {
        const double period = 6.283185307179586 / home->angularspeed;
        double best = 0.0, most = -2.0;
        for (int k = 0; k < 720; ++k) {
            const double t = period * k / 720.0;
            const double x = -home->orbitposx(1.0, t), y = -home->orbitposy(1.0, t);
            const double f = sign * (x * d[0] + y * d[1]) / std::hypot(x, y);
            if (f > most) most = f, best = t;
        }
        return best;
    }
};

// The disc shows the half of the planet turned to the eye: with the near sectors red and the
// far ones green, the middle of the disc is red (water keeps its own blue).
TEST_F(CloseViewLight, TheDiscShowsTheHalfThatFacesTheEye) {
    std::vector<int32_t> kept(home->structures, home->structures + home->sectorcount);
    std::fill(home->structures, home->structures + home->sectorcount, -1);  // the ground alone
    frame();
    float e[3], d[3];
    eyedirection(e);
    for (int s = 0; s < home->sectorcount; ++s) {
        sectordirection(s, d);
        home->colours[s] = d[0] * e[0] + d[1] * e[1] + d[2] * e[2] > 0.0f ? 0xFFF03030u : 0xFF30F030u;
    }
    remake();
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        const std::vector<D3DCOLOR> px = frame();
        save(px, fx ? "closeview_nearside.bmp" : "closeview_nearside_fixed.bmp");
        int near = 0, far = 0;
        for (int y = H / 2 - 10; y <= H / 2 + 10; y += 2)
            for (int x = W / 2 - 10; x <= W / 2 + 10; x += 2) {
                const D3DCOLOR c = at(px, x, y);
                near += red(c) > green(c) + 20;
                far += green(c) > red(c) + 20 && green(c) > blue(c);
            }
        const char* path = fx ? "effect" : "fixed function";
        EXPECT_GT(near, 50) << path << ": the near sectors do not fill the middle of the disc";
        EXPECT_EQ(far, 0) << path << ": the far side shows through";
    }
    gUseShaders = 1;
    std::copy(kept.begin(), kept.end(), home->structures);
}

// Structures are lit by the star as the ground is: on the night side they are much darker
// than the same structures in daylight.
TEST_F(CloseViewLight, StructuresOnTheNightSideStandInTheDark) {
    game->zoom = 1.0;  // near enough to see them whole
    renderer->update();
    frame();
    float e[3], d[3];
    eyedirection(e);
    // A sector turned to the eye that lies well off the planet's poles, so that the star
    // can stand above it and below it.
    int s = -1;
    float bestside = 0.0f;
    for (int k = 0; k < home->sectorcount; ++k) {
        sectordirection(k, d);
        const float side = std::hypot(d[0], d[1]);
        if (d[0] * e[0] + d[1] * e[1] + d[2] * e[2] > 0.9f && side > bestside && home->neighbours[k][0] > 0)
            bestside = side, s = k;
    }
    ASSERT_GE(s, 0);
    ASSERT_GT(bestside, 0.5f);
    sectordirection(s, d);
    std::vector<int32_t> kept(home->structures, home->structures + home->sectorcount);
    std::vector<int32_t> placed(size_t(home->sectorcount), -1);
    placed[size_t(s)] = 3;  // colonial quarters: no lamps of their own
    for (int j = 1; j <= home->neighbours[s][0]; ++j) placed[size_t(home->neighbours[s][j])] = 3;
    // The mean brightness of the structures' pixels at orbital time t, and of the ground
    // they stand over.
    double ground = 0.0;
    auto structures = [&](double t, const char* name) {
        game->orbitaltime = t;
        std::copy(placed.begin(), placed.end(), home->structures);
        const std::vector<D3DCOLOR> with = frame();
        save(with, name);
        std::fill(home->structures, home->structures + home->sectorcount, -1);
        const std::vector<D3DCOLOR> without = frame();
        long sum = 0, under = 0, n = 0;
        for (size_t i = 0; i < with.size(); ++i)
            if (std::abs(brightness(with[i]) - brightness(without[i])) > 30)
                sum += brightness(with[i]), under += brightness(without[i]), ++n;
        EXPECT_GT(n, 10) << "no structures in sight at " << name;
        ground = n ? double(under) / double(n) : 0.0;
        return n ? double(sum) / double(n) : 0.0;
    };
    // The star straight overhead: the structures' roofs in full light, their walls in the
    // sky's alone.
    const double day = structures(sunalong(d, 1.0f), "closeview_day.bmp");
    const double dayground = ground;
    const double night = structures(sunalong(d, -1.0f), "closeview_night.bmp");
    std::copy(kept.begin(), kept.end(), home->structures);
    EXPECT_GT(day, 150.0) << "the structures are dark in daylight";
    EXPECT_GT(day, 0.95 * dayground) << "the structures are gloomy beside the sunlit ground";
    EXPECT_LT(night, 0.6 * day) << "the structures on the night side are lit as if by day";
}

}  // namespace

namespace {

// The cloud shells are lit by the star as the ground is: what they add to the frame on the
// night side is much less than in daylight.
TEST_F(CloseViewLight, CloudsOnTheNightSideAreDark) {
    renderer->update();
    frame();
    float e[3];
    eyedirection(e);
    ASSERT_GT(home->atmosphereheight, 0.0);
    const double height = home->atmosphereheight;
    auto clouds = [&](double t) {
        game->orbitaltime = t;
        const std::vector<D3DCOLOR> with = frame();
        home->atmosphereheight = 0.0;
        const std::vector<D3DCOLOR> without = frame();
        home->atmosphereheight = height;
        long sum = 0;
        for (size_t i = 0; i < with.size(); ++i)
            sum += std::max(0, brightness(with[i]) - brightness(without[i]));
        return double(sum);
    };
    const double day = clouds(sunalong(e, 1.0f)), night = clouds(sunalong(e, -1.0f));
    EXPECT_GT(day, 0.0) << "no clouds";
    EXPECT_LT(night, 0.6 * day) << "the clouds on the night side are lit as if by day";
}

}  // namespace

namespace {

// Where the atlas's polar discs give way to its band the surface changes over a belt of
// latitudes, not at once along the triangles' edges: with the discs painted red and the band
// blue, a ring of blended pixels stands between them.
TEST_F(CloseViewLight, ThePolarDiscsBlendIntoTheBand) {
    std::vector<int32_t> kept(home->structures, home->structures + home->sectorcount);
    std::fill(home->structures, home->structures + home->sectorcount, -1);
    const double height = home->atmosphereheight;
    home->atmosphereheight = 0.0;  // no clouds over the ground
    renderer->update();
    frame();
    float e[3];
    eyedirection(e);
    game->orbitaltime = sunalong(e, 1.0f);
    // Every level of the planet's textures painted: the discs' rows in one colour, the
    // band's in another; the normal map flat.
    PlanetTextureSynth& synth = PlanetTextureSynth::get();
    ASSERT_NE(synth.colour, nullptr);
    ASSERT_NE(synth.normal, nullptr);
    auto paint = [&](uint32_t discs, uint32_t band) {
        for (IDirect3DTexture9* t : {synth.colour, synth.normal})
            for (DWORD l = 0; l < t->GetLevelCount(); ++l) {
                D3DSURFACE_DESC desc;
                D3DLOCKED_RECT r;
                t->GetLevelDesc(l, &desc);
                ASSERT_EQ(t->LockRect(l, &r, nullptr, 0), D3D_OK);
                for (UINT y = 0; y < desc.Height; ++y) {
                    auto* row =
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + size_t(y) * r.Pitch);
                    const bool inband = y * 100 >= desc.Height * 52;
                    for (UINT x = 0; x < desc.Width; ++x)
                        row[x] = t == synth.normal ? 0xFF8080FFu : inband ? band : discs;
                }
                t->UnlockRect(l);
            }
    };
    // The eye over a pole and low over the equator: the discs' edge seen face on and from the side.
    for (float pitch : {0.0f, -60.0f}) {
        getcamera()->setangles(20.0f, pitch, true);
        paint(0xFF00FF00u, 0xFF00FF00u);  // the planet's disc in green
        const std::vector<D3DCOLOR> ground = frame();
        paint(0xFFFF0000u, 0xFF0000FFu);
        const std::vector<D3DCOLOR> px = frame();
        save(px, pitch == 0.0f ? "closeview_seam_pole.bmp" : "closeview_seam_side.bmp");
        int discs = 0, band = 0, mixed = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            const D3DCOLOR c = px[i];
            const int r = red(c), b = blue(c), top = std::max(r, b);
            if (green(ground[i]) < 100 || green(ground[i]) < 2 * std::max(red(ground[i]), blue(ground[i])))
                continue;  // not the planet's ground
            if (top < 60) continue;
            if (std::min(r, b) * 100 > top * 35)
                ++mixed;
            else if (r > b)
                ++discs;
            else
                ++band;
        }
        EXPECT_GT(discs, 100) << "pitch " << pitch << ": no disc in sight";
        EXPECT_GT(band, 100) << "pitch " << pitch << ": no band in sight";
        EXPECT_GT(mixed, std::min(discs, band) / 8)
            << "pitch " << pitch << ": the discs meet the band at once (" << discs << " disc, " << band
            << " band, " << mixed << " blended pixels)";
    }
    home->atmosphereheight = height;
    std::copy(kept.begin(), kept.end(), home->structures);
    getcamera()->setangles(20.0f, -35.0f, true);
}

}  // namespace
