// Particles drawn on an offscreen device through the Renderer built on the game's pack, with
// and without the effect, pixels read back.
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "render/particles.h"
#include "render/render_device.h"
#include "render/renderer.h"

namespace {

class ParticleDraw : public RenderDeviceTest {
  protected:
    PackDirectory* previouspack = nullptr;
    PackDirectory* pack = nullptr;
    Renderer* renderer = nullptr;
    uint8_t previousshaders = 1;

    void SetUp() override {
        RenderDeviceTest::SetUp();
        previouspack = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        previousshaders = gUseShaders;
        gDisplayWidth = W;
        gDisplayHeight = H;
        new Texturehandler;  // the renderer's destructor deletes it
        renderer = new Renderer;
        // camera at the origin looking along +z; the particles sit 5 in front of it
        grmatrixmode(GR_VIEW);
        grloadidentity();
        grmatrixmode(GR_MODELVIEW);
        grloadidentity();
        grresetuploads();
        grdisable(GR_CULLFACE);  // as the planet's vicinity draws them
        gParticleOrigin[0] = 0;
        gParticleOrigin[1] = 0;
        gParticleOrigin[2] = 5;
    }
    void TearDown() override {
        delete renderer;
        gUseShaders = previousshaders;
        delete pack;
        gPackDirectory = previouspack;
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        gParticleOrigin[0] = gParticleOrigin[1] = gParticleOrigin[2] = 0;
        RenderDeviceTest::TearDown();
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
    static int brightness(D3DCOLOR c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }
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
        if (shaders && !effectactive()) continue;  // no effect in the pack: the fixed path only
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
        if (shaders && !effectactive()) continue;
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
    if (!effectactive()) GTEST_SKIP() << "the pack has no effect";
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

TEST_F(ParticleDraw, EmptyListsDrawNothing) {
    gUseShaders = 0;
    ParticleSystem::get()->clear();
    EXPECT_EQ(light(frame(), 0, W), 0);
}

}  // namespace
