// Particles drawn on an offscreen device through the Renderer built on the game's pack, with
// and without the effect, pixels read back.
#include <cstdlib>
#include <string>
#include <vector>

#include "render/particles.h"
#include "render/renderer_fixture.h"

namespace {

class ParticleDraw : public RendererTest {
  protected:
    void SetUp() override {
        RendererTest::SetUp();
        camera();
        grdisable(GR_CULLFACE);  // as the planet's vicinity draws them
        gParticleOrigin[0] = 0;
        gParticleOrigin[1] = 0;
        gParticleOrigin[2] = 5;  // in front of the camera
    }
    void TearDown() override {
        gParticleOrigin[0] = gParticleOrigin[1] = gParticleOrigin[2] = 0;
        RendererTest::TearDown();
    }
    Particle* add(int list, float x, uint32_t colour, float age = 0) {
        Particle* p = ParticleSystem::get()->add(list);
        p->position[0] = x;
        p->lifetime = 1;
        p->age = age;
        p->birthsize = p->deathsize = 15;
        p->colour = colour;
        return p;
    }
    std::vector<D3DCOLOR> frame() {
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        ParticleSystem::get()->draw();
        return readback();
    }
    // Summed brightness of the columns x0..x1.
    static long light(const std::vector<D3DCOLOR>& px, int x0, int x1) {
        long sum = 0;
        for (int y = 0; y < H; ++y)
            for (int x = x0; x < x1; ++x) sum += brightness(px.at(size_t(y) * W + size_t(x)));
        return sum;
    }
};

TEST_F(ParticleDraw, BothListsDrawAroundTheOriginAndFollowIt) {
    ASSERT_NE(ParticleSystem::get(), nullptr);
    for (uint8_t shaders : {0, 1}) {
        gUseShaders = shaders;
        ASSERT_EQ(effectactive(), shaders == 1) << "the pack holds the effect";
        ParticleSystem::get()->clear();
        add(PARTICLE_SMOKE, 0, 0xFF80FF80);
        add(PARTICLE_SPARKS, 0, 0xFFFF8040);
        gParticleOrigin[0] = 0;
        std::vector<D3DCOLOR> px = frame();
        long left = light(px, 0, W / 3), middle = light(px, W / 3, 2 * W / 3),
             right = light(px, 2 * W / 3, W);
        EXPECT_GT(middle, 2000) << int(shaders);
        EXPECT_LT(left + right, middle / 4) << int(shaders);
        // the origin moved left: every particle goes with it
        gParticleOrigin[0] = -4;
        px = frame();
        EXPECT_GT(light(px, 0, W / 3), light(px, 2 * W / 3, W) * 4 + 1000) << int(shaders);
    }
}

TEST_F(ParticleDraw, OldParticlesFadeOut) {
    for (uint8_t shaders : {0, 1}) {
        gUseShaders = shaders;
        ASSERT_EQ(effectactive(), shaders == 1);
        ParticleSystem::get()->clear();
        Particle* p = add(PARTICLE_SPARKS, 0, 0xFFFFFFFF);
        long young = light(frame(), 0, W);
        p->age = 0.95f;  // alpha 255 - (242 x 242 >> 8) = 27
        long old = light(frame(), 0, W);
        EXPECT_GT(young, 2000) << int(shaders);
        EXPECT_LT(old * 4, young) << int(shaders);
    }
}

// The effect expands the corners on the card as the fixed path does on the processor: the
// same particle covers the same pixels with the same light either way.
TEST_F(ParticleDraw, TheEffectAndTheFixedPathDrawTheSameQuad) {
    gUseShaders = 1;
    ASSERT_TRUE(effectactive());
    Particle* p = add(PARTICLE_SPARKS, 1.0f, 0xFFFFFFFF);
    p->angle = 0.5f;
    std::vector<D3DCOLOR> fx = frame();
    gUseShaders = 0;
    std::vector<D3DCOLOR> fixed = frame();
    long a = light(fx, 0, W), b = light(fixed, 0, W);
    EXPECT_GT(b, 2000);
    EXPECT_NEAR(double(a), double(b), 0.1 * double(b));
    int differ = 0;
    for (size_t i = 0; i < fx.size(); ++i) differ += std::abs(brightness(fx[i]) - brightness(fixed[i])) > 24;
    EXPECT_LT(differ, W * H / 50) << "pixels that differ";
}

TEST_F(ParticleDraw, SmokeInFrontDoesNotHideTheSparksBehindIt) {
    for (uint8_t shaders : {0, 1}) {
        gUseShaders = shaders;
        ParticleSystem::get()->clear();
        Particle* spark = add(PARTICLE_SPARKS, 0, 0xFFFFFFFF);
        spark->position[2] = 1;
        long alone = light(frame(), 0, W);
        Particle* smoke = add(PARTICLE_SMOKE, 0, 0xFF000000);  // black smoke, nearer the camera
        smoke->position[2] = -1;
        smoke->birthsize = smoke->deathsize = 3;  // a small puff in the middle of the spark
        long both = light(frame(), 0, W);
        EXPECT_GT(alone, 2000) << int(shaders);
        EXPECT_GT(both, alone * 9 / 10) << int(shaders);
    }
}

TEST_F(ParticleDraw, TheFixedPathPutsBackTheStatesItBorrows) {
    gUseShaders = 0;
    add(PARTICLE_SMOKE, 0, 0xFFFFFFFF);
    for (DWORD before : {DWORD(D3DTOP_MODULATE), DWORD(D3DTOP_SELECTARG1)}) {
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, before);
        dev->SetRenderState(D3DRS_ZWRITEENABLE, before == D3DTOP_MODULATE ? FALSE : TRUE);
        frame();
        DWORD op = 0, zwrite = 0;
        dev->GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
        dev->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
        EXPECT_EQ(op, before);
        EXPECT_EQ(zwrite, before == D3DTOP_MODULATE ? DWORD(FALSE) : DWORD(TRUE));
    }
}

TEST_F(ParticleDraw, EmptyListsDrawNothing) {
    gUseShaders = 0;
    ParticleSystem::get()->clear();
    EXPECT_EQ(light(frame(), 0, W), 0);
}

}  // namespace
