// Weapon fire: beam growth and end glows per flag, the shot styles per kind, shields, the
// weave of missiles and the point-defence timing, read back from the glow and beam queues.
#include <gtest/gtest.h>

#include <cmath>

#include "render/batches.h"
#include "render/renderer_fixture.h"
#include "render/shipdrawing.h"
#include "render/weaponfire.h"
#include "world/design.h"
#include "world/ship.h"

namespace {

class WeaponFire : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        camera();  // the world top is the identity: queued positions are the local ones
        gGlowCount = gBeamCount = 0;
    }
    void TearDown() override {
        gGlowCount = gBeamCount = 0;
        RendererTest::TearDown();
    }
    // A frigate at the origin facing heading 0 firing slot 0 of two at a cruiser on +x.
    static ShotView shot(uint32_t result, float age, int32_t transit = 100) {
        ShotView s{};
        s.heading = 0;
        s.sourcechassis = CHASSIS_FRIGATE;
        s.slots = 2;
        s.slot = 1;
        s.target[0] = 10;
        s.targetchassis = CHASSIS_CRUISER;
        s.age = age;
        s.transit = transit;
        s.result = result;
        s.phase = 0.7;
        return s;
    }
    static float distance(const float* a, const float* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
};

TEST_F(WeaponFire, SpawnBeamGrowsAndGlowsByItsFlags) {
    struct Case {
        int t, n;
        uint32_t flags;
        float endx;     // where the beam ends on the way from 0 to 10
        float startx;   // and where it starts
        uint32_t kept;  // flags left in the record
        int glows;
    };
    const Case cases[] = {
        {50, 100, 0, 10, 0, 0, 2},                                          // plain: both end glows
        {50, 100, BEAMFLAG_NOENDS, 10, 0, BEAMFLAG_NOENDS, 0},              // a trail
        {5, 100, BEAMFLAG_GROW | BEAMFLAG_IMPACT, 5, 0, BEAMFLAG_GROW, 2},  // halfway, no flash yet
        {10, 100, BEAMFLAG_GROW | BEAMFLAG_IMPACT, 10, 0, BEAMFLAG_GROW | BEAMFLAG_IMPACT, 3},
        {10, 100, BEAMFLAG_GROW | BEAMFLAG_PULSE, 4, 0, BEAMFLAG_GROW | BEAMFLAG_PULSE, 2},
        {50, 100, BEAMFLAG_GROW | BEAMFLAG_PULSE | BEAMFLAG_IMPACT, 10, 0,
         BEAMFLAG_GROW | BEAMFLAG_PULSE | BEAMFLAG_IMPACT, 3},
        {90, 100, BEAMFLAG_GROW | BEAMFLAG_PULSE, 10, 6, BEAMFLAG_GROW | BEAMFLAG_PULSE, 2},  // shrinking
        {3, 0, BEAMFLAG_GROW | BEAMFLAG_IMPACT, 10, 0, BEAMFLAG_GROW | BEAMFLAG_IMPACT, 3},  // no travel time
    };
    const float from[3] = {0, 0, 0}, to[3] = {10, 0, 0};
    for (const Case& c : cases) {
        gGlowCount = gBeamCount = 0;
        spawnbeam(from, to, c.t, c.n, &gBeamStyleLaser, c.flags);
        ASSERT_EQ(gBeamCount, 1);
        const BeamRecord& b = gBeams[0];
        EXPECT_NEAR(b.end[0], c.endx, 1e-4f) << "t " << c.t << " flags " << c.flags;
        EXPECT_NEAR(b.start[0], c.startx, 1e-4f) << "t " << c.t << " flags " << c.flags;
        EXPECT_EQ(b.flags, c.kept) << "t " << c.t;
        EXPECT_EQ(gGlowCount, c.glows) << "t " << c.t << " flags " << c.flags;
        EXPECT_EQ(b.colourA >> 24, 0u) << "colour A goes without alpha";
        EXPECT_EQ(b.colourB >> 24, 255u);
        EXPECT_EQ(b.colourB & 0xFFFFFFu, 0x006B6Bu) << "colour B at 0.6";
        EXPECT_FLOAT_EQ(b.width, 8);
        if (c.glows == 3) {
            EXPECT_EQ(gGlows[2].colour, 0xFFFFFFFFu) << "the impact flash is opaque white";
            EXPECT_FLOAT_EQ(gGlows[2].size, 16);
        }
    }
}

TEST_F(WeaponFire, EachKindDrawsWithItsStyle) {
    struct Case {
        uint32_t kind;
        int beams, glows;
        float width;    // of the one beam
        uint32_t head;  // colour of the first glow
        float headsize;
    };
    const Case cases[] = {
        {SHOTKIND_MISSILE, 1, 1, 16, 0xFFFFFFFFu, 8},  {SHOTKIND_ROCKET, 1, 1, 16, 0xFFFF8844u, 12},
        {SHOTKIND_TORPEDO, 1, 1, 16, 0xFFFF8844u, 16}, {SHOTKIND_TURRET, 1, 1, 12, 0xFFFF8844u, 12},
        {SHOTKIND_GUN, 1, 1, 12, 0xFFFF8844u, 12},     {SHOTKIND_LASER, 1, 2, 8, 0xFF00B2B2u, 8},
        {SHOTKIND_LANCE, 1, 2, 16, 0xFF00FFFFu, 16},   {7, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        gGlowCount = gBeamCount = 0;
        ShotView s = shot(c.kind, 40);
        drawshot(s);
        ASSERT_EQ(gBeamCount, c.beams) << "kind " << c.kind;
        ASSERT_EQ(gGlowCount, c.glows) << "kind " << c.kind;
        if (!c.beams) continue;
        EXPECT_FLOAT_EQ(gBeams[0].width, c.width) << "kind " << c.kind;
        EXPECT_EQ(gGlows[0].colour, c.head) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(gGlows[0].size, c.headsize) << "kind " << c.kind;
    }
}

TEST_F(WeaponFire, LaserGrowsOverItsFirstTenthAndFlashesAtTheShield) {
    float m[3];
    ShotView s = shot(SHOTKIND_LASER, 0);
    shotmuzzle(s, m);
    // Slot 1 of 2 at heading 0 fires at a quarter turn: sin(pi/2) x 1.2 x 0.5 along x.
    EXPECT_NEAR(m[0], 0.6f, 1e-5f);
    EXPECT_NEAR(m[1], 0.0f, 1e-5f);
    drawshot(s);
    EXPECT_NEAR(distance(gBeams[0].start, gBeams[0].end), 0, 1e-5f) << "zero length at age 0";
    gBeamCount = gGlowCount = 0;
    s = shot(SHOTKIND_LASER, 5);
    drawshot(s);
    EXPECT_NEAR(gBeams[0].end[0], 0.6f + (10 - 0.6f) / 2, 1e-4f) << "halfway at N / 20";
    gBeamCount = gGlowCount = 0;
    s = shot(SHOTKIND_LASER | SHOTBIT_SHIELDS, 10);
    drawshot(s);
    EXPECT_NEAR(gBeams[0].end[0], 10 - 2.2f, 1e-4f) << "ends at the target's shield";
    EXPECT_EQ(gGlowCount, 3) << "with the impact flash";
}

TEST_F(WeaponFire, ASingleSlotFiresAheadInsteadOfDividingByZero) {
    ShotView s = shot(SHOTKIND_LASER, 50);
    s.slots = 1;
    s.slot = 0;
    float m[3];
    shotmuzzle(s, m);
    EXPECT_NEAR(m[0], 0, 1e-5f);
    EXPECT_NEAR(m[1], -0.6f, 1e-5f);
}

TEST_F(WeaponFire, ShieldEndPointFromOutsideAndInside) {
    float m[3], e[3];
    ShotView s = shot(SHOTKIND_LANCE | SHOTBIT_SHIELDS, 20);
    shotmuzzle(s, m);
    shotend(s, m, e);
    EXPECT_NEAR(distance(e, s.target), 2.2f, 1e-4f);
    s.target[0] = 1.5f;  // the muzzle is inside the cruiser's shield
    shotmuzzle(s, m);
    shotend(s, m, e);
    EXPECT_NEAR(e[0], 0.75f * 1.5f + 0.25f * m[0], 1e-5f);
}

TEST_F(WeaponFire, MissilesWeaveBetweenLaunchAndArrival) {
    for (int age : {0, 100, 50}) {
        ShotView s = shot(SHOTKIND_MISSILE, float(age));
        drawshot(s);
        float m[3];
        shotmuzzle(s, m);
        const float line[3] = {m[0] + 10.0f * float(age) / 100, m[1], m[2]};
        const float off = distance(s.position, line);
        if (age != 50) {
            EXPECT_NEAR(off, 0, 1e-4f) << "on the line at age " << age;
        } else {
            // D = (10, 0, 0): Q = (0, 10 cos phi, 10 sin phi), |Q| = 10.
            EXPECT_NEAR(off, 0.25f * std::sin(1.57f) * 10, 1e-3f);
        }
        gBeamCount = gGlowCount = 0;
    }
}

TEST_F(WeaponFire, TracersTrailByTheirLag) {
    struct Case {
        uint32_t kind;
        float age, tail;  // tail step
    };
    const Case cases[] = {
        {SHOTKIND_TURRET, 40, 38}, {SHOTKIND_GUN, 40, 30}, {SHOTKIND_GUN, 4, 0}, {SHOTKIND_ROCKET, 40, 34}};
    for (const Case& c : cases) {
        gBeamCount = gGlowCount = 0;
        ShotView s = shot(c.kind, c.age);
        drawshot(s);
        float m[3];
        shotmuzzle(s, m);
        EXPECT_NEAR(gBeams[0].start[0], m[0] + 10 * c.tail / 100, 1e-4f)
            << "kind " << c.kind << " age " << c.age;
        EXPECT_NEAR(gBeams[0].end[0], s.position[0], 1e-5f);
        EXPECT_EQ(gBeams[0].flags, BEAMFLAG_NOENDS);
    }
}

TEST_F(WeaponFire, PointDefenceMeetsTheProjectileInTheSecondHalf) {
    struct Case {
        uint32_t bit;
        float age;
        int beams;
        uint32_t flags;  // of the defence beam
    };
    const Case cases[] = {
        {SHOTBIT_POINTLASER, 50, 1, 0},  // at half the travel time: nothing yet
        {SHOTBIT_POINTLASER, 60, 2, BEAMFLAG_GROW},
        {SHOTBIT_POINTGUN, 60, 2, BEAMFLAG_GROW | BEAMFLAG_PULSE},
        {SHOTBIT_INTERCEPTED, 30, 1, 0},
        {SHOTBIT_INTERCEPTED, 50, 2, BEAMFLAG_NOENDS},
    };
    for (const Case& c : cases) {
        gBeamCount = gGlowCount = 0;
        ShotView s = shot(SHOTKIND_MISSILE | c.bit, c.age);
        drawshot(s);
        ASSERT_EQ(gBeamCount, c.beams) << std::hex << c.bit << std::dec << " age " << c.age;
        if (c.beams < 2) continue;
        EXPECT_EQ(gBeams[1].flags, c.flags);
        if (c.bit == SHOTBIT_INTERCEPTED) {
            EXPECT_EQ(gGlows[1].colour, 0xFFFF4400u);
            EXPECT_FLOAT_EQ(gGlows[1].size, 6);
        } else {
            EXPECT_FLOAT_EQ(gBeams[1].start[0], 10) << "from the target";
        }
    }
    // At 0.8 N the point-defence laser has reached the projectile.
    gBeamCount = gGlowCount = 0;
    ShotView s = shot(SHOTKIND_MISSILE | SHOTBIT_POINTLASER, 80);
    drawshot(s);
    EXPECT_NEAR(gBeams[1].end[0], s.position[0], 1e-4f);
    // An interceptor that has met its missile stays with it.
    gBeamCount = gGlowCount = 0;
    s = shot(SHOTKIND_MISSILE | SHOTBIT_INTERCEPTED, 200);
    drawshot(s);
    EXPECT_TRUE(std::isfinite(gGlows[1].x));
    EXPECT_NEAR(gGlows[1].x, s.position[0], 1e-4f);
}

}  // namespace

namespace {

// Two ships trading fire, drawn through the model queue and the glow and beam pass.
TEST_F(WeaponFire, ABattleFrameShowsShipsAndTheBeamBetweenThem) {
    linkmodels();
    Design::initalise();
    Design frigate, cruiser;
    frigate.setchassis(CHASSIS_FRIGATE);
    cruiser.setchassis(CHASSIS_CRUISER);
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        grclearcolour(0, 0, 0, 1);
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        grpushmatrix();
        grtranslate(0, 0, -12);
        ShipView a{{-4, 0, 0}, 3.14159265f / 2, 0, 40, 0, 1, 0, &frigate, true, false};
        ShipView b{{4, 0, 0}, -3.14159265f / 2, 1, 40, 0, 1, 0, &cruiser, true, false};
        drawship(a);
        drawship(b);
        ShotView s = shot(SHOTKIND_LANCE, 40);
        std::copy(a.position, a.position + 3, s.source);
        std::copy(b.position, b.position + 3, s.target);
        s.slot = 0;
        drawshot(s);
        grpopmatrix();
        renderer->modelqueue.flush();
        IDirect3DTexture9* t = slottexture(TEX_STAR);
        gFixedTexture = t;
        if (effectactive()) gEffect->SetTexture("g_txScene", t);
        renderer->drawstars();
        std::vector<D3DCOLOR> px = readback();
        save(px, fx ? "battle_fx.bmp" : "battle_ff.bmp");
        const D3DCOLOR mid = at(px, W / 2, H / 2);
        EXPECT_GT(brightness(mid), 200) << "the lance crosses the middle " << std::hex << mid;
        EXPECT_GE(blue(mid), red(mid)) << "in its cyan, whitened at the core " << std::hex << mid;
        EXPECT_LT(brightness(at(px, W / 2, 2)), 30) << "space above the fight stays dark";
        int hull = 0;  // lit hull pixels near the frigate's centre, off the beam's row
        for (int y = H / 2 - 6; y < H / 2 + 6; ++y)
            for (int x = 0; x < W / 4; ++x) hull += brightness(at(px, x, y)) > 60;
        EXPECT_GT(hull, 10) << (fx ? "effect" : "fixed");
    }
    Design::shutdown();
    setmodelloader(nullptr);
}

}  // namespace

namespace {

// The battle's own records: a ship draws its shots before itself, and a shot whose target
// is gone draws nothing.
TEST_F(WeaponFire, ShipRecordsDrawTheirShotsAndSkipLostTargets) {
    linkmodels();
    Design::initalise();
    Design frigate, cruiser;
    frigate.setchassis(CHASSIS_FRIGATE);
    cruiser.setchassis(CHASSIS_CRUISER);
    {
        // Members of the game's lists come from its pools.
        Ship& a = *new Ship(&frigate);
        Ship& b = *new Ship(&cruiser);
        a.x = -4;
        b.x = 4;
        a.owner = 0;
        b.owner = 1;
        auto* s = new Shot;
        s->source.set(&a);
        s->target.set(&b);
        s->transit = 100;
        s->progress = 40;
        s->result = SHOT_MISSILE;
        a.shots.pushfront(s);
        renderer->modelqueue.count = 0;
        a.draw();
        EXPECT_EQ(gBeamCount, 1) << "the missile's trail";
        EXPECT_EQ(gGlowCount, 1) << "and its head";
        EXPECT_NE(s->x, 0.0f) << "the head is stored as the shot's position";
        EXPECT_EQ(renderer->modelqueue.count, 1) << "and the ship itself";
        gBeamCount = gGlowCount = 0;
        s->target.set(nullptr);
        a.draw();
        EXPECT_EQ(gBeamCount + gGlowCount, 0);
        renderer->modelqueue.count = 0;
        a.design = b.design = nullptr;  // the designs are the test's, not the ships'
        delete &a;
        delete &b;
    }
    Design::shutdown();
    setmodelloader(nullptr);
}

}  // namespace
