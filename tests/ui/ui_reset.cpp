// Every test of the interface suite starts from the state the program starts in, whatever
// the test before it did in the same process (the shuffled pass runs them all in one):
// the world's hooks wired to the campaign, the view and the interface as the program wires
// them, no game, interface manager or play guide, and the interface's shared flags at their
// first values. A test that leaves a game or a manager behind has it deleted after it ends,
// with a line naming the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "campaign/campaignlink.h"
#include "campaign/story.h"
#include "render/mouse.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "render/viewcontroller.h"
#include "shell/framework/app.h"
#include "ui/guimanager.h"
#include "ui/interfacelink.h"
#include "ui/layout.h"
#include "ui/playguide.h"
#include "ui/saveslots.h"
#include "ui/widget.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/sounddirector.h"

namespace {

void startstate() {
    linkcampaign();
    linkview();
    linkinterface();
    gScreenWidth = gDisplayWidth = 960;
    gScreenHeight = gDisplayHeight = 720;
    gAspect = 960.0 / 720.0;
    gBlankFrames = 0;
    gHideInterface = 0;
    gRingAlpha = 0.0;  // no system view drawn yet
    gSoundCue = SOUND_NONE;
    gHoveredWidget = -1;
    gWheelSteps = 0;
    gAutosaveTimer = 0.0f;
    gFadeIn = 0.0f;
    gMouse = nullptr;
    startstory(nullptr);
    resetclock();
    AppState& app = getappstate();
    for (int k = 0; k < 256; ++k) app.getkeys()[k] = false;
    for (int b = 0; b < 5; ++b) app.getmousebuttons()[b] = false;
}

void takeleftovers(const ::testing::TestInfo& test) {
    if (!gGame && !gGuiManager && !gPlayGuide) return;
    std::fprintf(stderr, "%s.%s left%s%s%s behind\n", test.test_suite_name(), test.name(),
                 gGame ? " a game" : "", gGuiManager ? " an interface manager" : "",
                 gPlayGuide ? " a play guide" : "");
    // The game's hooks delete its manager and guide with it.
    linkinterface();
    delete gGame;
    delete gGuiManager;
    delete gPlayGuide;
}

class InterfaceStartState : public ::testing::EmptyTestEventListener {
    // Runs before the fixture is made and after it is gone.
    void OnTestStart(const ::testing::TestInfo&) override { startstate(); }
    void OnTestEnd(const ::testing::TestInfo& test) override { takeleftovers(test); }
};

const bool sRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new InterfaceStartState);
    return true;
}();

}  // namespace
