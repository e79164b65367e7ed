// The program's start-up wiring: the world's hooks answered by the campaign, the view, the
// interface, the particle system and the audio.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "render/camera.h"
#include "render/particles.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "world/campaignhooks.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/sounddirector.h"
#include "world/viewhooks.h"

namespace {

// Each test first clears hooks with nullptr and checks that the world then gets nothing from the
// other layers, then calls linklayers() and checks that the same kind of call arrives. The hooks
// are global, so a test cannot rely on what an earlier one left.
TEST(LinkLayers, AGameBuiltAfterTheWiringHasItsCampaignViewAndInterface) {
    setcampaignhooks(nullptr);
    setviewhooks(nullptr);
    setinterfacehooks(nullptr);
    {
        // Unwired, the Game has none of them.
        Game game;
        EXPECT_EQ(gGuiManager, nullptr);
        EXPECT_EQ(game.textbodies, nullptr);
        EXPECT_EQ(gMissions, nullptr);
    }
    Faction::freeall();

    // The wiring must come before the Game is built, since its constructor uses the hooks to
    // obtain these parts.
    linklayers();
    Game* game = new Game;
    EXPECT_NE(gGuiManager, nullptr);
    EXPECT_NE(game->textbodies, nullptr);
    EXPECT_NE(gMissions, nullptr);
    // Moves the camera off its default angles, so that the reset has something to undo.
    getcamera()->setangles(33.0f, 12.0f, true);
    game->reset();
    EXPECT_EQ(getcamera()->yaw, Camera().yaw);  // the reset reached the view
    delete game;
    EXPECT_EQ(gGuiManager, nullptr);
    Faction::freeall();
}

TEST(LinkLayers, TheWorldsEffectsReachTheParticleSystem) {
    seteffecthooks(nullptr);
    // The hooks are given no pointer to this object; constructing it is enough for the wired calls
    // to fill it.
    ParticleSystem particles;
    const float at[3] = {0, 0, 1};
    effecthooks().spawnsparks(at, 1);
    EXPECT_EQ(particles.count(PARTICLE_SPARKS), 0) << "unwired, nothing spawns";
    linklayers();
    effecthooks().spawnsparks(at, 1);
    effecthooks().spawnexplosion(at, 1);
    EXPECT_EQ(particles.count(PARTICLE_SPARKS), 66 * 2);
    const float origin[3] = {1, 2, 3};
    effecthooks().setparticleorigin(origin);
    EXPECT_EQ(gParticleOrigin[2], 3.0f);
    // The origin is global and outlives this test, so it is put back to zero.
    const float zero[3] = {0, 0, 0};
    effecthooks().setparticleorigin(zero);
    seteffecthooks(nullptr);
}

}  // namespace

namespace {

TEST(LinkLayers, TheWorldsSoundsReachTheAudio) {
    setsoundhooks(nullptr);
    EXPECT_NE(dynamic_cast<NullSoundHooks*>(&soundhooks()), nullptr);
    linklayers();
    EXPECT_EQ(dynamic_cast<NullSoundHooks*>(&soundhooks()), nullptr);
    soundhooks().playsound(2, true);  // without an audio device it plays nothing, safely
    setsoundhooks(nullptr);
}

TEST(LinkLayers, TheChassisModelsComeFromTheDrawingCode) {
    setmodelloader(nullptr);
    EXPECT_EQ(modelloader().loadmodel("Ships/Frigate", nullptr), nullptr);  // the Null loader
    linklayers();
    Model* m = modelloader().loadmodel("Ships/Frigate", nullptr);
    EXPECT_NE(m, nullptr);
    // The model goes back through the loader that made it, before that loader is replaced.
    modelloader().deletemodel(m);
    setmodelloader(nullptr);
}

}  // namespace
