// The galaxy layer, the solar-system view, the rings and the scene, checked through the
// primitives they hand to the drawing layer and through frames read back from the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "campaign/mission.h"
#include "reach_mission.h"
#include "foundation/gamerand.h"
#include "render/batches.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/texturehandler.h"
#include "render/gr.h"
#include "render/renderer_fixture.h"
#include "render/rings.h"
#include "render/scene.h"
#include "render/systemview.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/message.h"
#include "world/messagelog.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

// One finished primitive as the drawing layer had it.
struct Primitive {
    int32_t mode;
    std::vector<GrVertex> vertices;
    float height() const {
        float lo = 1e30f, hi = -1e30f;
        for (const GrVertex& v : vertices) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        return hi - lo;
    }
};
std::vector<Primitive>* sRecord = nullptr;
void recordprimitive() {
    if (sRecord)
        sRecord->push_back({gPrimitiveMode, std::vector<GrVertex>(gVertices, gVertices + gVertexCount)});
}

struct FakeScene : NullSceneHooks {
    bool battle = false;
    int32_t planet = -1, system = -1;
    std::vector<std::string> calls;
    bool battleview() override { return battle; }
    int32_t hoveredplanet() override { return planet; }
    int32_t hoveredsystem() override { return system; }
    void drawbuildpreview() override { calls.push_back("preview"); }
    void drawmessagebar() override { calls.push_back("messagebar"); }
    void drawoverlay() override { calls.push_back("overlay"); }
};

class ViewsDraw : public RendererTest {
  protected:
    ReachMission mission;
    FakeScene scene;
    Game* game = nullptr;
    std::vector<Primitive> prims;

    void SetUp() override {
        RendererTest::SetUp();
        resetclock();
        setmission(&mission);
        game = new Game;
        if (renderer->font) renderer->font->load("Fonts/Normal.Fnt");
        Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
        setscenehooks(&scene);
        *getcamera() = Camera();
        getcamera()->scale = 1.0f;
        game->allocatesystems(4);
        const double place[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}};
        const double tint[4][3] = {{1, 0.6, 0.2}, {0.5, 0.5, 1}, {1, 1, 1}, {1, 0.2, 0.2}};
        for (int i = 0; i < 4; ++i) {
            StarSystem& s = game->systems[i];
            s.setindex(i);
            s.createplanets(i == 0 ? 4 : 1);
            s.x = place[i][0], s.y = place[i][1], s.z = place[i][2];
            Planet& star = s.planets[0];
            star.size = 60.0;
            star.name = "Star" + std::to_string(i);
            std::copy(tint[i], tint[i] + 3, star.tint);
        }
        StarSystem& home = game->systems[0];
        for (int i = 1; i < 4; ++i) {
            Planet& b = home.planets[i];
            b.size = 1.0;
            b.known = 1;
            b.owner = -1;
            b.contester = -1;
            b.orbitx = 100 * i;
            b.orbity = 0;
            b.name = "Body" + std::to_string(i);
            b.system = &home;
            b.index = i;
        }
        home.planets[3].orbity = 8;  // a moon beside body 3's orbit point
        game->currentsystem = &home;
        game->currentplanet = &home.planets[1];
        for (int i = 0; i < GLOW_QUEUESIZE; ++i) gGlows[i].size = -1.0f;
        gGlowCount = 0;
    }
    void TearDown() override {
        sRecord = nullptr;
        gEndHook = nullptr;
        setscenehooks(nullptr);
        Font::setfont(-1);
        delete game;
        setmission(nullptr);
        Faction::freeall();
        resetclock();
        RendererTest::TearDown();
    }
    void record() {
        prims.clear();
        sRecord = &prims;
        gEndHook = recordprimitive;
    }
    int queuedglows() const {
        int n = 0;
        while (n < GLOW_QUEUESIZE && gGlows[n].size != -1.0f) ++n;
        return n;
    }
    int count(int32_t mode) const {
        return int(
            std::count_if(prims.begin(), prims.end(), [&](const Primitive& p) { return p.mode == mode; }));
    }
    const Primitive* first(int32_t mode, size_t n) const {
        for (const Primitive& p : prims)
            if (p.mode == mode && p.vertices.size() == n) return &p;
        return nullptr;
    }
    void galaxy(double zoom) {
        game->zoom = zoom;
        record();
        game->drawgalaxy();
        sRecord = nullptr;
        gEndHook = nullptr;
    }
};

TEST_F(ViewsDraw, GalaxyStarsAndMarkersAppearByZoom) {
    galaxy(3150.0);
    EXPECT_EQ(queuedglows(), 0);  // only the background
    EXPECT_EQ(count(GR_LINELOOP) + count(GR_QUADSTRIP), 0);

    galaxy(10200.0);
    EXPECT_EQ(queuedglows(), 4);                             // every star, even the unreachable one
    EXPECT_EQ(count(GR_LINELOOP) + count(GR_QUADSTRIP), 0);  // markers need z > 10200

    galaxy(20000.0);
    // Current: a band to white; gate-reachable: to grey; hyperdrive only: a closed hexagon.
    ASSERT_EQ(count(GR_QUADSTRIP), 2);
    std::vector<uint32_t> outer;
    for (const Primitive& p : prims)
        if (p.mode == GR_QUADSTRIP) {
            ASSERT_EQ(p.vertices.size(), 98u);
            EXPECT_EQ(p.vertices[0].colour, 0x00000000u);
            outer.push_back(p.vertices[1].colour);
        }
    EXPECT_EQ(outer, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF7F7F7Fu}));
    const Primitive* hex = first(GR_LINELOOP, 7);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->vertices[0].x, hex->vertices[6].x);
    EXPECT_EQ(hex->vertices[0].colour, 0xFF7F7F7Fu);
    EXPECT_EQ(count(GR_LINELOOP), 1);
    EXPECT_EQ(count(GR_QUADS), 3);  // three names, none for the unreachable system
}

TEST_F(ViewsDraw, FarSystemsArePulledInAndTheHoveredMarkerGrows) {
    // g = 100000 / 20000 = 5: a galaxy distance of 320 is 1600, drawn at 100 with f = 0.5.
    game->systems[3].x = -320.0;
    galaxy(20000.0);
    ASSERT_EQ(queuedglows(), 4);
    const GlowSprite& far = gGlows[3];
    EXPECT_NEAR(std::sqrt(far.x * far.x + far.y * far.y + far.z * far.z), 100.0, 1e-3);
    EXPECT_NEAR(far.size, 0.5 * 60.0 * 0.5, 1e-4);
    EXPECT_NEAR(gGlows[0].size, 30.0, 1e-4);  // the current system keeps factor 1
    const float normal = first(GR_QUADSTRIP, 98)->vertices[1].x;
    scene.system = 0;
    galaxy(20000.0);
    EXPECT_NEAR(first(GR_QUADSTRIP, 98)->vertices[1].x, normal * 1.33f, 1e-4);
}

TEST_F(ViewsDraw, SystemLabelsFollowZoomOwnerAndHover) {
    StarSystem& home = *game->currentsystem;
    auto labels = [&](double zoom) {
        game->zoom = zoom;
        record();
        game->drawsystem();
        sRecord = nullptr;
        std::vector<const Primitive*> out;
        for (const Primitive& p : prims)
            if (p.mode == GR_QUADS) out.push_back(&p);
        return out;
    };
    EXPECT_TRUE(labels(382.0).empty());
    EXPECT_TRUE(labels(75000.0).empty());
    EXPECT_EQ(labels(1000.0).size(), 3u);  // two planets and the known moon
    EXPECT_EQ(labels(1900.0).size(), 2u);  // the moon loses its name
    home.planets[2].known = 0;
    EXPECT_EQ(labels(1900.0).size(), 2u);  // a planet keeps its name unknown
    scene.planet = 3;
    EXPECT_EQ(labels(1900.0).size(), 3u);  // the hovered moon has its name back

    // An owned body shows its owner label in the owner's colour, with flags beside it.
    home.planets[2].known = 1;
    home.planets[2].owner = 2;
    float c[3];
    Faction::colour(2, c);
    const uint32_t owner = packcolour(std::vector<double>{c[0], c[1], c[2]}.data());
    std::vector<const Primitive*> l = labels(1000.0);
    bool found = false;
    for (const Primitive* p : l)
        if ((p->vertices[0].colour | 0x01010101u) == (owner | 0x01010101u)) found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(l.size(), 4u);  // the owner label instead of the grey name, and the owner's flag
}

TEST_F(ViewsDraw, OwnerLabelOfABodyUnderAttackStartsWithTheAttackerIcon) {
    Planet& b = game->currentsystem->planets[2];
    b.owner = 1;
    b.name = "Vesta";
    EXPECT_EQ(ownerlabel(b), "Vesta");
    b.raidcountdown = 2;
    b.raidfaction = 4;
    b.raidstrength = 0;
    b.raidreserve = 0;
    EXPECT_EQ(ownerlabel(b), "Vesta");  // no strength, no warning
    b.raidreserve = 3;
    float a[3], o[3];
    Faction::colour(4, a);
    Faction::colour(1, o);
    auto packed = [](const float* f) { return packcolour(std::vector<double>{f[0], f[1], f[2]}.data()); };
    const std::string want = colourtag(packed(a)) + "<@20><#>" + colourtag(packed(o)) + "Vesta <#>";
    EXPECT_EQ(ownerlabel(b), want);
    EXPECT_EQ(grgetcolour() | 0x01010101u, packed(a) | 0x01010101u);  // the attacker's colour is current
}

TEST_F(ViewsDraw, TradeRouteArchesOverTheMidpointWithARunningPulse) {
    StarSystem& home = *game->currentsystem;
    Planet& from = home.planets[1];
    Planet& to = home.planets[2];
    struct Case {
        int phase;
        int brightest;
    };
    for (const Case& c : {Case{16, 0}, Case{145, 129}, Case{196, 0}}) {
        SCOPED_TRACE(c.phase);
        record();
        drawtraderoute(from, to, c.phase);
        sRecord = nullptr;
        gEndHook = nullptr;
        ASSERT_EQ(prims.size(), 1u);
        const std::vector<GrVertex>& v = prims[0].vertices;
        ASSERT_EQ(v.size(), size_t(TRADE_ROUTE_VERTICES));
        int best = 0;
        for (int n = 0; n < TRADE_ROUTE_VERTICES; ++n)
            if ((v[n].colour >> 24) > (v[best].colour >> 24)) best = n;
        EXPECT_EQ(best, c.brightest);
        EXPECT_EQ(v[best].colour, 0xFFFF0000u);
        EXPECT_NEAR(v[0].x, 50.0, 1e-4);     // body 1's orbit point
        EXPECT_NEAR(v[129].x, 100.0, 1e-4);  // body 2's
        EXPECT_NEAR(v[64].z, -10.0, 1e-4);   // the top of the arch, over the midpoint
        EXPECT_NEAR(v[64].x, 75.0, 1e-4);
    }
    // Only the first colony of a body counts, and a partner on the same body draws nothing.
    from.makesurface(1.0, 1.0);
    to.makesurface(1.0, 1.0);
    Colony* a = new Colony(&from, &gFactions[1], 0);
    Colony* b = new Colony(&from, &gFactions[1], 1);
    a->tradepartner = b;
    game->zoom = 100.0;
    record();
    game->drawsystem();
    sRecord = nullptr;
    EXPECT_EQ(count(GR_LINESTRIP), 0);
    Colony* c = new Colony(&to, &gFactions[2], 0);
    a->tradepartner = c;
    record();
    game->drawsystem();
    sRecord = nullptr;
    EXPECT_EQ(count(GR_LINESTRIP), 1);
}

// Presence flags: each row the owner's presence, one other faction's presence, whether it
// contests with an invasion counter, and the flag width (0: none).
TEST(RingFlags, PresenceFlagsAreSizedByPresenceRelativeToTheOwner) {
    struct Case {
        const char* what;
        int ownerpresence, presence;
        bool contester;
        int invasion;
        float width;
    };
    const Case cases[] = {
        {"the owner alone", 10, 0, false, 0, 0.0f},
        {"equal presence gives the owner's size", 10, 10, false, 0, 4.0f},
        {"twice or more is capped at 8 units", 10, 35, false, 0, 8.0f},
        {"a tenth or less is too small to show", 10, 1, false, 0, 0.0f},
        {"a contester with no presence but an invasion counter", 10, 0, true, 5, 2.0f},
        {"no presence of the owner, no flags", 0, 10, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Planet p;
        p.owner = 3;
        p.contester = c.contester ? 5 : -1;
        p.invasioncounter = c.invasion;
        p.presence[3] = c.ownerpresence;
        p.presence[5] = c.presence;
        std::vector<PresenceFlag> flags = presenceflags(p);
        if (c.width == 0.0f) {
            EXPECT_TRUE(flags.empty());
            continue;
        }
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0].faction, 5);
        EXPECT_FLOAT_EQ(flags[0].x0, 2.0f);
        EXPECT_FLOAT_EQ(flags[0].x1 - flags[0].x0, c.width);
        EXPECT_FLOAT_EQ(flags[0].y0, -7.0f);
        EXPECT_FLOAT_EQ(flags[0].y1, c.width - 7.0f);
    }
    // Flags stand side by side.
    Planet p;
    p.owner = 0;
    p.contester = -1;
    p.presence[0] = 4;
    p.presence[2] = 4;
    p.presence[7] = 2;
    std::vector<PresenceFlag> flags = presenceflags(p);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_FLOAT_EQ(flags[1].x0, flags[0].x1);
    // The atlas cells: faction 0 top left, 9 in the third row.
    EXPECT_EQ(flagcell(0).u0, 0.0f);
    EXPECT_EQ(flagcell(0).v0, 0.75f);
    EXPECT_EQ(flagcell(9).u0, 0.25f);
    EXPECT_EQ(flagcell(9).v0, 0.25f);
}

TEST_F(ViewsDraw, RingsMarkUnownedAndOwnedBodies) {
    Planet& b = game->currentsystem->planets[1];
    gRingAlpha = 0.4;
    record();
    game->drawplanetrings(-1, &b);
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].mode, GR_LINELOOP);
    EXPECT_EQ(prims[0].vertices.size(), 7u);
    b.owner = 2;
    b.contester = 6;
    b.combat = 1;
    b.presence[2] = 10;
    b.presence[6] = 5;
    prims.clear();
    game->drawplanetrings(2, &b);
    // Ring, contester's flag, owner's flag, the contester's presence flag.
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].mode, GR_QUADSTRIP);
    EXPECT_EQ(prims[0].vertices[0].colour, 0x00FF0000u);  // red inside during combat
    EXPECT_EQ(prims[1].vertices[1].x, -4.0f);
    EXPECT_EQ(prims[2].vertices[2].y, -7.0f);
    EXPECT_EQ(prims[3].vertices[0].z, -1.0f);
    EXPECT_EQ(prims[1].vertices[0].colour >> 24, 255u);  // alpha 2.5 x 0.4
}

TEST_F(ViewsDraw, TheBeltIsSixJitteredBandsFromTheGamesGenerator) {
    record();
    gamesrand(1234);
    drawasteroidbelt();
    gEndHook = nullptr;
    // drawasteroidbelt puts its own hook in: the strips went to the belt batch.
    ImmediateBatch* belt = renderer->batchA[BATCH_ASTEROIDS];
    ASSERT_NE(belt, nullptr);
    EXPECT_GT(belt->ready, 0u);
    // The first vertex: k = 0, theta 0, R 190, z = first draw x 4 / 32767 - 2.
    gamesrand(1234);
    const float z0 = float(gamerand()) * 4.0f / 32767.0f - 2.0f;
    const uint32_t n = belt->ready;
    const GrVertex* all = static_cast<const GrVertex*>(belt->buffers.lockvertices());
    ASSERT_NE(all, nullptr);
    std::vector<GrVertex> verts(all, all + n);
    belt->buffers.unlockvertices();
    bool seen = false;
    for (uint32_t i = 0; i < n && !seen; ++i) {
        const GrVertex* v = &verts[i];
        if (std::fabs(v->x) < 1e-3f && std::fabs(v->y - 190.0f) < 1e-3f && std::fabs(v->z - z0) < 1e-4f)
            seen = true;
    }
    EXPECT_TRUE(seen);
    for (uint32_t i = 0; i < n; ++i) {
        const GrVertex* v = &verts[i];
        const float r = std::hypot(v->x, v->y);
        ASSERT_GE(r, 160.0f - 1e-3f);
        ASSERT_LE(r, 195.0f + 1e-3f);
        ASSERT_GE(v->z, -7.0f - 1e-4f);
        ASSERT_LE(v->z, 7.0f + 1e-4f);
    }
    EXPECT_EQ(kBeltStrips[2].laststep * 360.0 / kBeltStrips[2].divisor, 262.8);
}

TEST_F(ViewsDraw, SceneKeepsTheStacksAndOrdersTheOverlay) {
    D3DXMATRIX mark;
    D3DXMatrixTranslation(&mark, 1, 2, 3);
    for (int32_t stack : {GR_WORLD, GR_VIEW, GR_PROJECTION}) {
        grmatrixmode(stack);
        grloadidentity();
        grmultmatrix(&mark);
    }
    grmatrixmode(GR_MODELVIEW);
    game->zoom = 3000.0;
    setgamespeed(1);
    game->drawscene();
    for (D3DXMATRIX* m : {grworldmatrix(), grviewmatrix(), grprojectionmatrix()}) EXPECT_TRUE(*m == mark);
    // The building preview lies under the interface: drawn before the message bar and the
    // windows.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"preview", "messagebar", "overlay"}));

    // Hidden interface: no overlay and no preview; a battle: no message bar.
    scene.calls.clear();
    gHideInterface = 1;
    game->drawscene();
    EXPECT_TRUE(scene.calls.empty());
    gHideInterface = 0;
    scene.battle = true;
    scene.calls.clear();
    game->drawscene();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"preview", "overlay"}));
    // A modal panel brings the overlay back and clears the flag.
    gHideInterface = 1;
    gGuiManager->modal = 1;
    scene.calls.clear();
    game->drawscene();
    EXPECT_EQ(gHideInterface, 0);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"preview", "overlay"}));
    gGuiManager->modal = 0;
}

TEST_F(ViewsDraw, PausedGameIsDarkenedWithTextUnlessTheMessageWindowIsOpen) {
    game->zoom = 3000.0;
    setgamespeed(0);
    auto paused = [&] {
        record();
        game->drawpaused();
        sRecord = nullptr;
        gEndHook = nullptr;
        return prims;
    };
    std::vector<Primitive> p = paused();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].vertices[0].colour, 0x80000000u);
    EXPECT_GT(p[1].vertices.size(), 0u);
    EXPECT_EQ(p[1].vertices[0].colour, 0xFEFFFFFFu);
    gGuiManager->showpanel(PANEL_MESSAGE, true);
    p = paused();
    EXPECT_EQ(p.size(), 1u);
    gGuiManager->showpanel(PANEL_MESSAGE, false);
}

// Frames read back from the device: the home star's glow in the system view, and the
// current star's glow and marker ring in the galaxy.
TEST_F(ViewsDraw, FramesShowTheStarGlowAndTheGalaxyMarker) {
    game->currentplanet = &game->currentsystem->planets[0];  // centred on the star
    game->zoom = 3000.0;
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    game->drawscene();
    std::vector<D3DCOLOR> px = readback();
    save(px, "views_system.bmp");
    // White-hot at the centre, orange around it.
    EXPECT_GT(brightness(at(px, W / 2, H / 2)), 600);
    int warm = 0;
    for (int y = H / 2 - 2; y <= H / 2 + 2; ++y)
        for (int x = W / 2 - 2; x <= W / 2 + 2; ++x)
            warm = std::max(warm, red(at(px, x, y)) - blue(at(px, x, y)));
    EXPECT_GT(warm, 60);
    // Far from the star only the sky shows: the same there as with the star's glow gone.
    Planet& star = game->currentsystem->planets[0];
    const double size = star.size;
    star.size = 0.0;
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    game->drawscene();
    const std::vector<D3DCOLOR> starless = readback();
    star.size = size;
    EXPECT_NEAR(brightness(at(px, 2, 2)), brightness(at(starless, 2, 2)), 12)
        << "the glow reaches the corner";
    EXPECT_LT(brightness(at(px, 2, 2)), 300);

    game->zoom = 20000.0;
    grclear(GR_COLOURBIT | GR_DEPTHBIT);
    game->drawscene();
    px = readback();
    save(px, "views_galaxy.bmp");
    // The current system's white ring and name stand out of the sky around them.
    double sky = 0.0;
    for (D3DCOLOR c : px) sky += brightness(c);
    sky /= double(px.size());
    int marker = 0;
    for (int y = H / 2 - 4; y <= H / 2 + 4; ++y)
        for (int x = W / 2 - 4; x <= W / 2 + 4; ++x) marker = std::max(marker, brightness(at(px, x, y)));
    EXPECT_GT(marker, sky * 2.0) << sky;
    EXPECT_GT(marker, 250);
}

}  // namespace

// The star's glow is ten times its size, but never wider than a tenth of the eye's distance:
// from close by it would white out the sky.
TEST_F(ViewsDraw, TheStarGlowIsHeldToATenthOfTheEyesDistance) {
    struct Case {
        float eye;  // distance from the star
        float size;
    } cases[] = {{3000.0f, 600.0f}, {100.0f, 100.0f * 0.1f / 0.06f}, {6.0f, 10.0f}};
    for (const Case& c : cases) {
        gEyePosition[0] = 0, gEyePosition[1] = c.eye, gEyePosition[2] = 0;
        gGlows[0].size = -1.0f;
        game->drawsystemstar();
        EXPECT_NEAR(gGlows[0].size, c.size, 1e-3 * c.size) << c.eye;
    }
}

namespace {

IDirect3DBaseTexture9* sBound[256];
int sQuads = 0;
void recordbound() {
    if (gPrimitiveMode != GR_QUADS || sQuads >= 256) return;
    IDirect3DBaseTexture9* t = nullptr;
    gDevice->GetTexture(0, &t);
    if (t) t->Release();
    sBound[sQuads++] = t;
}

}  // namespace

// Each message's title is drawn with the font, which leaves no texture bound: every icon
// after the first must still come from the icon sheet, not be a plain white square.
TEST_F(ViewsDraw, EveryMessageIconOfTheBarIsDrawnFromTheIconSheet) {
    MessageLog& log = game->messagelog;
    for (int i = 0; i < 3; ++i) {
        Message* m = new Message();
        m->title = "Orders " + std::to_string(i);
        m->slide = 1.0f;
        log.append(m);
    }
    sQuads = 0;
    gEndHook = recordbound;
    log.draw();
    gEndHook = nullptr;
    IDirect3DBaseTexture9* icons = nullptr;
    gDevice->SetTexture(0, nullptr);
    gTexturehandler->bind(gTexturehandler->gettextureid(TEX_SPACEICONS), 0);
    gDevice->GetTexture(0, &icons);
    ASSERT_NE(icons, nullptr);
    icons->Release();
    // The font's glyphs are quads too: the icons are the ones drawn with the sheet or with none.
    std::vector<IDirect3DBaseTexture9*> iconquads;
    for (int i = 0; i < sQuads; ++i)
        if (sBound[i] == icons || sBound[i] == nullptr) iconquads.push_back(sBound[i]);
    ASSERT_EQ(iconquads.size(), 3u);
    for (IDirect3DBaseTexture9* t : iconquads) EXPECT_EQ(t, icons);
}
