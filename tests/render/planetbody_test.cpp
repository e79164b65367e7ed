// Bodies of the solar-system view drawn with the game's own planet map: each gas giant takes
// the colour of its own shell on the map, banded by latitude, on both drawing paths.
#include <algorithm>
#include <functional>
#include <string>

#include "render/batches.h"
#include "render/gr.h"
#include "render/planetview.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "render/renderer_fixture.h"
#include "world/planet.h"

namespace {

struct Giant {
    const char* name;
    double size;
    float material[3];
    double tint[3];
    std::function<bool(int r, int g, int b)> hue;
};

}  // namespace

class PlanetBody : public RendererTestOf<96, 96> {
  protected:
    void SetUp() override {
        RendererTestOf<96, 96>::SetUp();
        camera();
        grdisable(GR_CULLFACE);
    }
    // The giant far enough down the view axis to fill about half the frame, drawn the way
    // the system view draws its bodies: collected into the system batch, then the planet pass.
    std::vector<D3DCOLOR> draw(const Giant& g) {
        Planet p;
        p.size = g.size;
        for (int i = 0; i < 3; ++i) p.material[i] = g.material[i], p.tint[i] = g.tint[i];
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        camera();
        renderer->currentbatch = renderer->batchA[BATCH_SYSTEM];
        gEndHook = collectprimitive;
        grpushmatrix();
        grtranslate(0, 0, -float(g.size) * 0.4f);
        p.drawbody();
        grpopmatrix();
        gEndHook = nullptr;
        renderer->currentbatch = nullptr;
        renderer->batchA[BATCH_SYSTEM]->finish();
        renderer->batchA[BATCH_BLENDED]->finish();
        renderer->drawplanet();
        return readback();
    }
};

TEST_F(PlanetBody, GasGiantsTakeTheirShellColourInBands) {
    const Giant giants[] = {
        {"jupiter",
         33,
         {0.248f, 0.001f, 0.001f},
         {1, 0.6, 0.1},
         [](int r, int, int b) { return r > b + 25; }},
        {"saturn", 27, {0.23f, 0.26f, 0.01f}, {1, 0.9, 0.1}, [](int r, int, int b) { return r > b + 15; }},
        {"uranus",
         12,
         {0.23f, 0.51f, 0.01f},
         {0.1, 0.6, 1},
         [](int r, int g, int b) { return g > r && b > r; }},
        {"neptune", 12, {0.23f, 0.76f, 0.01f}, {0.1, 0.1, 1}, [](int r, int, int b) { return b > r + 25; }},
    };
    for (int fx : {1, 0}) {
        gUseShaders = uint8_t(fx);
        for (const Giant& g : giants) {
            SCOPED_TRACE(std::string(g.name) + (fx ? " with the effect" : " fixed-function"));
            std::vector<D3DCOLOR> px = draw(g);
            save(px, std::string("giant_") + g.name + (fx ? "_fx.bmp" : "_ff.bmp"));
            // Down the middle of the disc: every row in the giant's hue, and not one flat
            // colour from pole to pole.
            int lo = 1 << 30, hi = -1;
            for (int y = H / 2 - 18; y <= H / 2 + 18; y += 3) {
                D3DCOLOR c = at(px, W / 2, y);
                EXPECT_GT(brightness(c), 90) << "row " << y << " " << std::hex << c;
                EXPECT_TRUE(g.hue(red(c), green(c), blue(c))) << "row " << y << " " << std::hex << c;
                lo = std::min(lo, brightness(c));
                hi = std::max(hi, brightness(c));
            }
            EXPECT_GT(hi - lo, 20) << "no bands";
            EXPECT_EQ(brightness(at(px, 1, 1)), 0) << "nothing in the corner";
        }
    }
}

// The view test bodies are culled by. The drawing layer's frustum from 1 to 100 looks down
// -z and the device clips depth to 0..1: seen are -100 <= z <= -1.98 and |x|, |y| <= -z / 4.
// The sphere has radius 1 (0.1 in a world scaled by 10).
TEST_F(PlanetBody, SpheresOutsideTheViewAreThoseWhollyBehindAPlane) {
    struct Case {
        const char* name;
        float x, y, z;
        bool scaled;
        bool outside;
    } cases[] = {
        {"ahead", 0, 0, -10, false, false},
        {"across the right plane", 3, 0, -10, false, false},
        {"past the right plane", 4, 0, -10, false, true},
        {"past the left plane", -4, 0, -10, false, true},
        {"past the top plane", 0, 4, -10, false, true},
        {"before the near plane, reaching through it", 0, 0, -1.5f, false, false},
        {"behind the eye", 0, 0, 10, false, true},
        {"across the far plane", 0, 0, -100.5f, false, false},
        {"past the far plane", 0, 0, -150, false, true},
        {"across the right plane, scaled", 0.3f, 0, -1, true, false},
        {"past the right plane, scaled", 0.4f, 0, -1, true, true},
    };
    grmatrixmode(GR_PROJECTION);
    grpushmatrix();
    grloadidentity();
    grfrustum(-1, 1, -1, 1, 1, 100);
    grmatrixmode(GR_MODELVIEW);
    for (const Case& c : cases) {
        grpushmatrix();
        if (c.scaled) grscale(10, 10, 10);
        grtranslate(c.x, c.y, c.z);
        EXPECT_EQ(sphereoutsideview(c.scaled ? 0.1f : 1.0f), c.outside) << c.name;
        grpopmatrix();
    }
    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_MODELVIEW);
}

// A body out of the view collects nothing into the system batches; one in it its sphere.
TEST_F(PlanetBody, BodiesOutOfTheViewAreNotCollected) {
    // Big enough on screen from an eye at the origin, whatever an earlier test left.
    const int32_t height = gScreenHeight;
    float eye[3];
    std::copy(gEyePosition, gEyePosition + 3, eye);
    gScreenHeight = 720;
    std::fill(gEyePosition, gEyePosition + 3, 0.0f);
    for (float x : {0.0f, 40.0f}) {
        Planet p;
        p.size = 4;
        p.atmosphereheight = 0.5;
        camera();
        renderer->currentbatch = renderer->batchA[BATCH_SYSTEM];
        gEndHook = collectprimitive;
        grpushmatrix();
        grtranslate(x, 0, -3);
        p.drawbody();
        grpopmatrix();
        gEndHook = nullptr;
        renderer->currentbatch = nullptr;
        // A blend an earlier test left on sends the sphere to the system's second batch.
        uint32_t& opaque = renderer->batchA[BATCH_SYSTEM]->count;
        uint32_t& blended = renderer->batchA[BATCH_BLENDED]->count;
        EXPECT_EQ(opaque + blended > 0, x == 0.0f) << "at x = " << x;
        opaque = blended = 0;
    }
    gScreenHeight = height;
    std::copy(eye, eye + 3, gEyePosition);
}
