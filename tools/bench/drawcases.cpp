// The close view with 60 structures and a battle of 50 ships a side with weapon fire.
#include "drawcases.h"

#include <cmath>
#include <vector>

#include "render/batches.h"
#include "render/buildingmodels.h"
#include "render/gr.h"
#include "render/models.h"
#include "render/renderer.h"
#include "render/shipdrawing.h"
#include "render/weaponfire.h"
#include "world/building.h"
#include "world/design.h"
#include "world/planet.h"

namespace {

std::vector<Design*> sDesigns;
D3DXVECTOR4 sLightBefore(0, 0, 0, 0);  // the effect's star direction before the structures

}  // namespace

void benchstructuresetup() {
    if (!gBuildingModels) Planet::initalise();
    if (effectactive()) gEffect->GetVector("gLgtWS", &sLightBefore);
}

void benchstructureteardown() {
    if (effectactive()) gEffect->SetVector("gLgtWS", &sLightBefore);
}

// Ten by six structures on a ground seen from above and in front. They stand before the eye,
// not on a planet round the frame's origin: the star is set behind them, where it is above
// every one's horizon, so that none stands in the planet's night.
void benchstructureframe() {
    if (effectactive()) {
        D3DXVECTOR4 star(-0.3f, -0.5f, -0.8f, 0.0f);
        gEffect->SetVector("gLgtWS", &star);
    }
    for (int i = 0; i < 60; ++i) {
        const int type = i % 36 == 32 ? 3 : (i * 7) % 36;
        grpushmatrix();
        grtranslate(float(i % 10) * 0.34f - 1.53f, float(i / 10) * 0.3f - 1.05f + float(i / 10) * 0.0f,
                    -3.2f - float(i / 10) * 0.25f);
        grrotate(-35, 1, 0, 0);
        grrotate(90, 0, 0, 1);
        drawbuildingmodel(type, (i * 40) % 360);
        grpopmatrix();
    }
    gRenderer->modelqueue.flush();
}

void benchfiresetup() {
    if (!sDesigns.empty()) return;
    Design::initalise();
    const int chassis[] = {CHASSIS_FRIGATE,    CHASSIS_CRUISER,    CHASSIS_FIGHTER, CHASSIS_CORVETTE,
                           CHASSIS_BATTLESHIP, CHASSIS_ADVFIGHTER, CHASSIS_GEN1,    CHASSIS_EXODUS};
    for (int c : chassis) {
        Design* d = new Design;
        d->setchassis(c);
        sDesigns.push_back(d);
    }
}

// Two lines of 50 ships facing each other, each side firing every kind of weapon.
void benchfireframe() {
    grpushmatrix();
    grtranslate(0, 0, -30);
    gBillboardUp[0] = 0, gBillboardUp[1] = 1, gBillboardUp[2] = 0;
    gBillboardRight[0] = 1, gBillboardRight[1] = 0, gBillboardRight[2] = 0;
    const float pi = 3.14159265f;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 50; ++i) {
            ShipView s{};
            const float x = (side ? 9.0f : -9.0f) + float(i % 5) * (side ? 2.2f : -2.2f);
            const float y = float(i / 5) * 2.2f - 10.0f;
            s.position[0] = x;
            s.position[1] = y;
            s.position[2] = 0;
            s.heading = side ? -pi / 2 : pi / 2;
            s.owner = side ? 1 : 0;
            s.design = sDesigns[size_t(i) % sDesigns.size()];
            s.hull = s.design->hull() * (1 + i % 3) / 3;
            s.crafts = s.design->wingsize() - i % 2;
            s.shields = 0;
            s.planetincombat = true;
            drawship(s);
            ShotView shot{};
            std::copy(s.position, s.position + 3, shot.source);
            shot.heading = s.heading;
            shot.sourcechassis = s.design->chassis;
            shot.slots = 4;
            shot.slot = i % 4;
            shot.target[0] = -x;
            shot.target[1] = y + float(i % 3) - 1.0f;
            shot.target[2] = 0;
            shot.targetchassis = CHASSIS_FRIGATE;
            shot.transit = 60;
            shot.age = float((i * 13) % 60);
            shot.result = uint32_t(i % 7) | (i % 5 == 0 ? SHOTBIT_SHIELDS : 0u) |
                          (i % 7 == 0 && i % 2 ? SHOTBIT_POINTLASER : 0u);
            shot.phase = double(i);
            drawshot(shot);
        }
    grpopmatrix();
    gRenderer->modelqueue.flush();
}
