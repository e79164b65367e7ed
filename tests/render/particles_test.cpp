// The particle system's simulation: what each spawn adds, motion and expiry, and the
// vertices a particle becomes (alpha, size, corners), all without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/gamerand.h"
#include "render/particles.h"
#include "render/shellglobals.h"

namespace {

// Exercises the particle simulation on the processor: spawn functions and emitters fill the smoke
// and spark lists, update moves and expires what is in them, and buildparticlevertices turns a
// list into triangles. The spawn functions take no system argument, yet their particles land in
// the fixture's system, so the tests keep one system alive at a time. Random seed, particle origin
// and display size are globals that the fixture sets before each test, which makes every run
// repeat the same numbers. Tests that inspect single particles walk the lists from the head, where
// the newest particle sits.
class Particles : public ::testing::Test {
  protected:
    ParticleSystem* system = nullptr;
    void SetUp() override {
        system = new ParticleSystem;  // no texture table: both lists untextured
        gamesrand(1);
        gParticleOrigin[0] = gParticleOrigin[1] = gParticleOrigin[2] = 0;
        // The vertex tests depend on this shape: 720 / 960 = 0.75 is the factor that makes a
        // particle's x offset smaller than its y offset.
        gDisplayWidth = 960;
        gDisplayHeight = 720;
    }
    void TearDown() override {
        delete system;
        gParticleOrigin[0] = gParticleOrigin[1] = gParticleOrigin[2] = 0;
    }
    int smoke() const { return system->count(PARTICLE_SMOKE); }
    int sparks() const { return system->count(PARTICLE_SPARKS); }
    // Copies only the pointers, head first. The particles still belong to the system, so use the
    // result before a clear or update that may drop them.
    std::vector<Particle*> list(int l) const {
        std::vector<Particle*> v;
        for (Particle* p = system->lists[l].head; p; p = p->next) v.push_back(p);
        return v;
    }
};

float length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST_F(Particles, EachSpawnAddsItsParticlesToItsList) {
    const float p[3] = {1, 2, 3}, d[3] = {0, 0, 1};
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain pointer, which lets spawners with
        // different parameters share one table.
        void (*spawn)(const float*, const float*);
        int smokemin, smokemax, sparksmin, sparksmax;
    };
    // Equal bounds mean a fixed count whatever the seed. The burst emitter and the vent draw their
    // counts at random, and a vent call may add nothing at all.
    const Case cases[] = {
        {"smoke ring", [](const float* at, const float*) { spawnsmoke(at, 1); }, 17, 17, 0, 0},
        {"spark burst", [](const float* at, const float*) { spawnsparks(at, 1); }, 0, 0, 66, 66},
        {"explosion", [](const float* at, const float*) { spawnexplosion(at, 1); }, 17, 17, 66, 66},
        {"tinted puffs", [](const float* at, const float* dir) { spawntintedpuffs(at, dir, 0xFF102030); }, 16,
         16, 0, 0},
        {"burst emitter", [](const float* at, const float* dir) { burstemitter()->spawn(at, dir); }, 0, 0, 16,
         86},
        {"vent smoke", [](const float* at, const float* dir) { ventsmokeemitter()->spawn(at, dir); }, 0, 2, 0,
         0},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 20; ++seed) {
            system->clear();
            gamesrand(uint32_t(seed));
            c.spawn(p, d);
            EXPECT_GE(smoke(), c.smokemin) << c.what;
            EXPECT_LE(smoke(), c.smokemax) << c.what;
            EXPECT_GE(sparks(), c.sparksmin) << c.what;
            EXPECT_LE(sparks(), c.sparksmax) << c.what;
        }
    }
    system->clear();
    spawntintedpuffs(p, d, 0xFF102030);
    for (Particle* q : list(PARTICLE_SMOKE)) {
        EXPECT_EQ(q->colour, 0xFF102030u);
        EXPECT_EQ(q->age, 0.0f);
        EXPECT_FLOAT_EQ(q->lifetime, 2.5f);
    }
}

TEST_F(Particles, StackSmokeAddsOneParticleInAboutOneCallOfSix) {
    const float p[3] = {0, 0, 5}, d[3] = {0, 0, 1};
    // One call in six gives about 100 particles from 600. The bounds lie 40 to either side, over
    // four standard deviations (about 9), so a change in the order of random draws should not
    // upset them.
    for (int i = 0; i < 600; ++i) stacksmokeemitter()->spawn(p, d);
    EXPECT_GT(smoke(), 60);
    EXPECT_LT(smoke(), 140);
}

// A vent's particles: their speed, drag, end size and colour all follow one random s, and
// how far the vent points back towards the world origin sets the brightness b.
TEST_F(Particles, VentSmokeFollowsItsSpeedFactor) {
    const float up[3] = {0, 0, 1};
    struct Case {
        float z;  // the vent's height on the z axis: above the centre it faces outwards
        int bmin, bmax;
    };
    // The second brightness range is the first one times 0.2, cut to whole numbers: 64 gives 12.8
    // and so 12, 127 gives 25.4 and so 25.
    const Case cases[] = {{-3, 64, 127}, {3, 12, 25}};  // f 1 and f clamped to 0.2
    for (const Case& c : cases) {
        system->clear();
        const float at[3] = {0, 0, c.z};
        for (int i = 0; i < 40; ++i) ventsmokeemitter()->spawn(at, up);
        // A vent call can add nothing, so this keeps the loop below from passing on an empty list.
        ASSERT_GT(smoke(), 10);
        for (Particle* q : list(PARTICLE_SMOKE)) {
            // Solves deathsize = 0.15 + 4.35 s for s, as the random factor itself is not stored.
            // An s of 0.1 gives a size of 0.585 and an s of 1 gives 4.5; the bounds leave a little
            // room for rounding.
            float s = (q->deathsize - 0.15f) / 4.35f;
            ASSERT_GE(s, 0.099f);
            ASSERT_LE(s, 1.001f);
            EXPECT_NEAR(q->acceleration[2], q->velocity[2] * -0.33f * s, 1e-5);
            EXPECT_NEAR(q->position[2], c.z + 0.25f, 0.021f);
            // Blue carries b alone, red adds all of g and green a quarter of it, each capped at
            // 255. With s = 0.5 and b = 100, g is 127, so red is 227 and green 131. The
            // comparisons allow 1 because s is recovered from a rounded float and g may be cut to
            // the neighbouring number.
            int b = int(q->colour & 0xFF), g = int((1 - s) * 255);
            EXPECT_GE(b, c.bmin);
            EXPECT_LE(b, c.bmax);
            EXPECT_NEAR(int((q->colour >> 16) & 0xFF), std::min(b + g, 255), 1);
            EXPECT_NEAR(int((q->colour >> 8) & 0xFF), std::min(b + (g >> 2), 255), 1);
            EXPECT_EQ(q->colour >> 24, 0xFFu);
        }
    }
}

TEST_F(Particles, SparksOfScaleZeroHaveNoSizeAndNoSpeed) {
    const float p[3] = {4, 5, 6};
    spawnsparks(p, 0);
    ASSERT_EQ(sparks(), 66);
    for (Particle* q : list(PARTICLE_SPARKS)) {
        EXPECT_EQ(q->birthsize, 0.0f);
        EXPECT_EQ(q->deathsize, 0.0f);
        EXPECT_EQ(length(q->velocity), 0.0f);
    }
}

TEST_F(Particles, WorldSpawnsAreStoredRelativeToTheOrigin) {
    // The stored position is the world position minus this origin: 11 - 10 = 1, 2 - 0 = 2 and 0 -
    // (-4) = 4.
    gParticleOrigin[0] = 10;
    gParticleOrigin[2] = -4;
    const float p[3] = {11, 2, 0};
    spawnsmoke(p, 1);
    Particle* core = list(PARTICLE_SMOKE).back();  // the first spawned is the last of the list
    EXPECT_FLOAT_EQ(core->position[0], 1);
    EXPECT_FLOAT_EQ(core->position[1], 2);
    EXPECT_FLOAT_EQ(core->position[2], 4);
    EXPECT_FLOAT_EQ(core->birthsize, 50);
    EXPECT_FLOAT_EQ(core->deathsize, 150);
    // an explosion's position is already relative: its core sits 0.1 further out
    system->clear();
    // Outward means from zero towards this position, here +y, so the core's velocity and the
    // braking acceleration against it both show in component 1.
    const float q[3] = {0, 3, 0};
    spawnexplosion(q, 1);
    core = list(PARTICLE_SMOKE).back();
    EXPECT_FLOAT_EQ(core->position[1], 3.1f);
    EXPECT_FLOAT_EQ(core->velocity[1], 10);
    EXPECT_FLOAT_EQ(core->acceleration[1], -5);
}

TEST_F(Particles, ExplosionAtTheOriginScattersWithoutAnOutwardPart) {
    // A zero position has no direction. Dividing by its length would give values that are not
    // finite, which the check on the position below would catch.
    const float q[3] = {0, 0, 0};
    spawnexplosion(q, 1);
    std::vector<Particle*> s = list(PARTICLE_SMOKE);
    ASSERT_EQ(s.size(), 17u);
    EXPECT_EQ(length(s.back()->velocity), 0.0f) << "the core puff stays";
    // Stops before the last element, the core puff, which has no tangent part.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        EXPECT_NEAR(length(s[i]->velocity), 6.0f, 1e-4) << "the tangent part only";
        EXPECT_TRUE(std::isfinite(s[i]->position[0]));
    }
}

TEST_F(Particles, SpawningWithoutASystemDrawsTheSameRandomNumbers) {
    const float p[3] = {1, 2, 3}, d[3] = {0, 1, 0};
    gamesrand(7);
    spawnexplosion(p, 1);
    burstemitter()->spawn(p, d);
    // Both runs start from seed 7, so equal states afterwards mean that the spawners consumed the
    // same random numbers with and without a system to hold the particles.
    uint32_t with = gamerandstate();
    delete system;
    system = nullptr;
    gamesrand(7);
    spawnexplosion(p, 1);
    burstemitter()->spawn(p, d);
    EXPECT_EQ(gamerandstate(), with);
    system = new ParticleSystem;
}

TEST_F(Particles, UpdateMovesAgesAndExpires) {
    Particle* a = system->add(PARTICLE_SMOKE);
    a->velocity[0] = 2;
    a->acceleration[0] = 4;
    a->lifetime = 1;
    Particle* z = system->add(PARTICLE_SPARKS);  // lifetime 0
    (void)z;
    // A particle goes once its age has reached its lifetime: 0 has reached 0 but not 1. After this
    // call z must not be used.
    system->update(0);
    EXPECT_EQ(smoke(), 1) << "dt 0 changes nothing...";
    EXPECT_EQ(a->position[0], 0.0f);
    EXPECT_EQ(sparks(), 0) << "...but removes what has no lifetime";

    // Position advances by 2 x 0.25 = 0.5 before the velocity becomes 2 + 4 x 0.25 = 3; the other
    // order would give 0.75.
    system->update(0.25f);
    EXPECT_FLOAT_EQ(a->position[0], 0.5f) << "moved with the velocity before the step";
    EXPECT_FLOAT_EQ(a->velocity[0], 3.0f);
    EXPECT_FLOAT_EQ(a->age, 0.25f);
    // 0.25 and 0.75 add up to exactly 1 in binary floating point, so this tests the case of age
    // equal to lifetime.
    system->update(0.75f);
    EXPECT_EQ(smoke(), 0) << "gone at its lifetime";
}

TEST_F(Particles, ExpiredParticlesLeaveTheMiddleOfAList) {
    // New particles go to the head, so the list reads 0.1, 0.1, 1, 0.1, 1: removal has to handle
    // two neighbours at the head and one between survivors.
    float lives[5] = {1, 0.1f, 1, 0.1f, 0.1f};
    for (float l : lives) system->add(PARTICLE_SMOKE)->lifetime = l;
    system->update(0.5f);
    ASSERT_EQ(smoke(), 2);
    for (Particle* p : list(PARTICLE_SMOKE)) EXPECT_EQ(p->lifetime, 1.0f);
    system->clear();
    EXPECT_EQ(smoke() + sparks(), 0);
    for (int i = 0; i < 1500; ++i) system->add(i % 2);  // the pool grows past one block
    EXPECT_EQ(smoke(), 750);
    EXPECT_EQ(sparks(), 750);
}

TEST_F(Particles, VerticesFadeAndGrowOverTheLifetime) {
    struct Case {
        float age;
        uint32_t alpha;
        float size;
    };
    // lifetime 1, size 0 at birth and 100 at death (a flash)
    const Case cases[] = {{0, 255, 0}, {0.5f, 192, 50}, {0.999f, 3, 99.9f}, {1.5f, 1, 150}};
    const float right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
    // Static because room for ten thousand particles of six vertices each is too much for the
    // stack.
    static GrVertex out[PARTICLE_MAXVERTICES];
    for (const Case& c : cases) {
        Particle p = {};
        p.age = c.age;
        p.lifetime = 1;
        p.deathsize = 100;
        p.colour = 0x00A0B0C0;
        // Starts non-null so that the check for null proves the builder wrote it.
        const Particle* rest = &p;
        ASSERT_EQ(buildparticlevertices(&p, right, up, true, out, &rest), 6u);
        EXPECT_EQ(rest, nullptr);
        for (int v = 0; v < 6; ++v) EXPECT_EQ(out[v].colour, c.alpha << 24 | 0xA0B0C0u) << c.age;
        // angle 0: corner (1, 1) is offset by (hx, hy) = size x (0.075, 0.1) at 960 x 720
        EXPECT_NEAR(out[5].nx, c.size * 0.075f, 1e-3) << c.age;
        EXPECT_NEAR(out[5].ny, c.size * 0.1f, 1e-3) << c.age;
    }
}

TEST_F(Particles, VerticesAreTwoTrianglesTurnedByTheAngleAndFacingTheCamera) {
    Particle p = {};
    p.position[0] = 1;
    p.position[1] = 2;
    p.position[2] = 3;
    p.lifetime = 1;
    p.birthsize = 10;
    p.deathsize = 10;
    p.angle = 3.14159265f / 2;  // a quarter turn: corner (-1, -1) goes to (1, -1)
    // Deliberately not the world's x and y, so that mixing up screen and world axes shows in the
    // positions.
    const float right[3] = {0, 0, 1}, up[3] = {1, 0, 0};
    GrVertex out[6];
    const Particle* rest = nullptr;
    ASSERT_EQ(buildparticlevertices(&p, right, up, true, out, &rest), 6u);
    const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    // Size 10 times 0.075 and 0.1. The corner is turned first and scaled afterwards: (-1, -1)
    // becomes (1, -1) and then (0.75, -1), whereas scaling first would give (1, -0.75).
    const float hx = 0.75f, hy = 1.0f;
    // corners (-1,-1), (1,-1), (-1,1), (-1,1), (1,-1), (1,1) turned a quarter: (s - c, -c - s) etc.
    const float off[6][2] = {{hx, -hy}, {hx, hy}, {-hx, -hy}, {-hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(out[v].u, uv[v][0]) << v;
        EXPECT_EQ(out[v].v, uv[v][1]) << v;
        EXPECT_NEAR(out[v].nx, off[v][0], 1e-5) << v;
        EXPECT_NEAR(out[v].ny, off[v][1], 1e-5) << v;
        EXPECT_EQ(out[v].nz, 0.0f);
        // offset x along the camera's right (z here), offset y along its up (x here)
        EXPECT_NEAR(out[v].x, 1 + off[v][1], 1e-5) << v;
        EXPECT_NEAR(out[v].y, 2, 1e-5) << v;
        EXPECT_NEAR(out[v].z, 3 + off[v][0], 1e-5) << v;
    }
    // With false the positions stay at the centre and only nx and ny carry the corners; with true
    // x would be 0 or 2 here.
    ASSERT_EQ(buildparticlevertices(&p, right, up, false, out, &rest), 6u);
    for (int v = 0; v < 6; ++v) EXPECT_EQ(out[v].x, 1.0f) << "the effect expands the corners itself";
}

TEST_F(Particles, OneBatchTakesAtMostTenThousandParticles) {
    for (int i = 0; i < 10001; ++i) system->add(PARTICLE_SPARKS)->lifetime = 1;
    static GrVertex out[PARTICLE_MAXVERTICES];
    const float right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
    const Particle* rest = nullptr;
    EXPECT_EQ(buildparticlevertices(system->lists[PARTICLE_SPARKS].head, right, up, true, out, &rest),
              PARTICLE_MAXVERTICES);
    // Must stop the test on failure, as the next check dereferences rest.
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->next, nullptr) << "the last particle waits for the next batch";
    // The leftover pointer is the start of the next batch, and the same variable then receives the
    // new leftover.
    EXPECT_EQ(buildparticlevertices(rest, right, up, true, out, &rest), 6u);
    EXPECT_EQ(rest, nullptr);
}

}  // namespace
