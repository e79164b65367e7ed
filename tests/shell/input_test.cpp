// Window messages into game key codes, input events and mouse state.
#include <gtest/gtest.h>

#include <vector>

#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "foundation/packfile.h"
#include "shell/input.h"
#include "ui/guimanager.h"
#include "ui/planetqueries.h"
#include "ui/playguide.h"
#include "render/camera.h"
#include "world/sounddirector.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "campaign/colony_fixture.h"
#include "world/game.h"

namespace {

// The first tests send window messages to handleinputmessage, which turns them into InputEvents
// for gInputHandler and keeps the mouse state. The later ones skip the messages and hand finished
// InputEvents to oninputevent, then look at what the game, the interface or the camera did. The
// fixtures build on each other: InputTest clears the input globals and installs a recording
// handler, ZoomTest adds a real Game with a mission, and OwnColonyTest adds a star system to it.
// Most of the state checked is global, so what a fixture does not reset, a test sets or saves
// itself.
std::vector<InputEvent> gEvents;

// Stores a copy, so the recorded events do not depend on the pointer after the handler returns.
void capture(InputEvent* event) { gEvents.push_back(*event); }

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gEvents.clear();
        gInputHandler = capture;
        // Part steps are carried over here between messages; a remainder left by one test would
        // shift the step count of the next.
        gWheelAccum = 0;
        gMouseButtons = 0;
        gInputSeen = 0;
    }
    void TearDown() override { gInputHandler = nullptr; }
};

// The delta travels as a signed 16-bit value in the high word, so -120 is sent as 0xFF88. The low
// word, which holds buttons and modifier keys, stays 0.
WPARAM wheel(int delta) { return MAKEWPARAM(0, static_cast<WORD>(static_cast<int16_t>(delta))); }

}  // namespace

TEST(TranslateKeyTest, VirtualKeysToGameCodes) {
    struct Case {
        WPARAM vk;
        uint32_t code;
    };
    // Ranges are checked at their ends: digits 48 to 57 give 41 to 50, letters are the key minus
    // 50 (65 gives 15, 90 gives 40), and F1 to F12 are the key minus 58. Code 0 means the key has
    // none, as for 124, just past F12. Left and right Control have codes, but the general Control
    // key 17 does not.
    const Case cases[] = {
        {8, 13},   {9, 14},   {13, 12}, {27, 7},  {32, 53}, {37, 9},  {38, 10}, {39, 8},   {40, 11},
        {45, 52},  {48, 41},  {57, 50}, {61, 51}, {65, 15}, {90, 40}, {67, 17}, {112, 54}, {123, 65},
        {162, 67}, {163, 66}, {46, 0},  {36, 0},  {16, 0},  {18, 0},  {17, 0},  {187, 0},  {124, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(translatekey(c.vk), c.code) << "vk " << c.vk;
}

TEST_F(InputTest, HeldKeysSendOnePressAndOneRelease) {
    handleinputmessage(WM_KEYDOWN, 'A', 1);
    // Bit 30 of lParam says the key was already down, which marks an auto-repeat; these two
    // messages must add no event.
    handleinputmessage(WM_KEYDOWN, 'A', 1 | (1 << 30));
    handleinputmessage(WM_KEYDOWN, 'A', 1 | (1 << 30));
    handleinputmessage(WM_KEYUP, 'A', 1);
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].type, 4);
    EXPECT_EQ(gEvents[0].key, 15);
    EXPECT_EQ(gEvents[1].type, 5);
    EXPECT_EQ(gEvents[1].key, 15);
}

TEST_F(InputTest, WheelDeltasBecomeStepsOf120) {
    // 240 is two whole steps of 120, hence two events. Detail 2 is a forward step and detail 3 a
    // backward one.
    handleinputmessage(WM_MOUSEWHEEL, wheel(240), 0);
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].type, 1);
    EXPECT_EQ(gEvents[0].detail, 2);

    gEvents.clear();
    // Half a step sends nothing but is remembered, so the second 60 completes 120 and sends one
    // event.
    handleinputmessage(WM_MOUSEWHEEL, wheel(60), 0);
    EXPECT_TRUE(gEvents.empty());
    handleinputmessage(WM_MOUSEWHEEL, wheel(60), 0);
    ASSERT_EQ(gEvents.size(), 1u);

    gEvents.clear();
    handleinputmessage(WM_MOUSEWHEEL, wheel(60), 0);
    // 60 - 120 leaves -60, less than a step in either direction. The remainder keeps its sign, so
    // a further -60 reaches -120 and sends one backward step.
    handleinputmessage(WM_MOUSEWHEEL, wheel(-120), 0);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(gWheelAccum, -60);
    handleinputmessage(WM_MOUSEWHEEL, wheel(-60), 0);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].detail, 3);
}

TEST_F(InputTest, MouseStateFollowsMovesAndButtons) {
    handleinputmessage(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(40000, 12));
    int32_t x = 0, y = 0;
    // The result has its own bits, unlike the MK_ flags: 1 is left, 2 is middle and 4 is right, so
    // left and right together give 5.
    EXPECT_EQ(getmousestate(&x, &y), 5u);
    EXPECT_EQ(x, 40000);  // unsigned 16 bits
    EXPECT_EQ(y, 12);
    handleinputmessage(WM_LBUTTONUP, MK_RBUTTON, 0);
    EXPECT_EQ(getmousestate(nullptr, nullptr), 4u);
    // The wParam does not name the right button, yet the state becomes 4 + 2 = 6: a button message
    // changes only its own bit, whereas a move replaces the whole state.
    handleinputmessage(WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, 0);
    EXPECT_EQ(getmousestate(nullptr, nullptr), 6u);
    EXPECT_EQ(gMouseWParam, static_cast<WPARAM>(MK_MBUTTON | MK_SHIFT));
    EXPECT_TRUE(gEvents.empty());

    // Without a handler the mouse state is still kept.
    gInputHandler = nullptr;
    handleinputmessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(getmousestate(&x, &y), 0u);
    EXPECT_EQ(x, 3);
}

TEST_F(InputTest, OnlyPressesCountForTheSplash) {
    for (UINT msg : {WM_KEYUP, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CHAR}) {
        noteinputforsplash(msg);
        EXPECT_EQ(gInputSeen, 0) << msg;
    }
    for (UINT msg : {WM_KEYDOWN, WM_RBUTTONDBLCLK, WM_MOUSEWHEEL}) {
        // The flag stays set once raised, so without this the second and third messages would pass
        // whatever they did.
        gInputSeen = 0;
        noteinputforsplash(msg);
        EXPECT_EQ(gInputSeen, 1) << msg;
    }
}

// Zooming over a real game.
class ZoomTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // Tables that already exist are used as they are, and ownstables makes TearDown free only
        // those built here.
        if (!gBuildingFlags) {
            initbuildingtables();
            ownstables = true;
        }
        pack = new PackDirectory(DROVANEL_PAK_PATH);
        game = new Game();
        // This has to follow the Game's construction, because building a wired Game is what fills
        // gMissions.
        setmission(gMissions[5]);
    }
    void TearDown() override {
        delete game;
        delete pack;
        setmission(nullptr);
        if (ownstables) freebuildingtables();
        InputTest::TearDown();
    }
    PackDirectory* pack = nullptr;
    Game* game = nullptr;
    bool ownstables = false;
};

TEST_F(ZoomTest, ZoomKeysAndWheelStopAtTheEndsOfTheViewLevels) {
    ASSERT_NE(gGuiManager, nullptr);
    gGuiManager->setmenu(-1, 0);
    gGuiManager->updatemenu();
    gGuiManager->modal = 0;
    gGuiManager->battle = 0;
    // The counter is not reset by the fixture, so the test compares with its value at the start.
    int wheel = gWheelSteps;
    game->viewlevel = 5;
    // The fields are type, detail and key. Code 38 is X (88 - 50), which zooms out, and 40 is Z,
    // which zooms in; 5 is the outermost level.
    InputEvent x{4, 0, 38};
    oninputevent(&x);
    EXPECT_EQ(game->viewlevel, 5);
    EXPECT_EQ(gWheelSteps, wheel + 1);  // the step still reaches the lists
    InputEvent z{4, 0, 40};
    oninputevent(&z);
    EXPECT_EQ(game->viewlevel, 4);
    InputEvent forward{1, 2, 0};
    // Four steps take the level from 4 to 0; the other two must leave it there.
    for (int i = 0; i < 6; ++i) oninputevent(&forward);
    EXPECT_EQ(game->viewlevel, 0);
    InputEvent backward{1, 3, 0};
    oninputevent(&backward);
    EXPECT_EQ(game->viewlevel, 1);

    // In the battle view the wheel zooms the battle, never below 0.
    gGuiManager->battle = 1;
    game->battlezoom = 1.0f;
    oninputevent(&forward);
    oninputevent(&forward);
    EXPECT_EQ(game->viewlevel, 2);
    EXPECT_FLOAT_EQ(game->battlezoom, 0.0f);
    gGuiManager->battle = 0;
}

// Own-colony cycling over a small system of five bodies, each a 3 x 3 grid of land, with
// the colonies placed by the test.
class OwnColonyTest : public ZoomTest {
  protected:
    void SetUp() override {
        ZoomTest::SetUp();
        game->allocatesystems(1);
        system = &game->systems[0];
        system->createplanets(5);
        system->fixup();
        for (int i = 0; i < system->planetcount; ++i) makegrid(system->planets[i], 3, 3);
        game->currentsystem = system;
        game->currentplanet = &system->planets[1];
        gGuiManager->setmenu(-1, 0);
        gGuiManager->updatemenu();
        gGuiManager->modal = 0;
    }
    // The pointer is not kept: the Colony enters its planet's own list, where the building test
    // finds it through colonies.head.
    void found(int body, int faction) { new Colony(&system->planets[body], &gFactions[faction], 4); }
    int selectedindex() const { return game->currentplanet ? game->currentplanet->index : -1; }
    StarSystem* system = nullptr;
};

TEST_F(OwnColonyTest, CAndVStepThroughThePlayersColoniesBothWays) {
    const int player = missionplayerfaction();
    // Any faction but the player's will do: 2, or 3 when the player is 2.
    const int other = player == 2 ? 3 : 2;
    const int n = system->planetcount;
    found(1, player);
    found(2, other);       // not the player's: stepped over
    found(n - 1, player);  // reached from body 1 by wrapping backwards
    found(3, player);

    EXPECT_EQ(findowncolony(+1), &system->planets[3]);
    // Going back from body 1 passes body 0, which has no colony, and wraps to the last body.
    EXPECT_EQ(findowncolony(-1), &system->planets[n - 1]);

    InputEvent v{4, 0, 36};
    oninputevent(&v);
    EXPECT_EQ(selectedindex(), 3);
    oninputevent(&v);
    EXPECT_EQ(selectedindex(), n - 1);
    oninputevent(&v);
    EXPECT_EQ(selectedindex(), 1);  // round again
    InputEvent c{4, 0, 17};
    oninputevent(&c);
    EXPECT_EQ(selectedindex(), n - 1);

    // In combat nothing is selected.
    game->currentplanet = &system->planets[1];
    system->planets[1].combat = 1;
    EXPECT_EQ(findowncolony(+1), nullptr);
    oninputevent(&v);
    EXPECT_EQ(selectedindex(), 1);
}

TEST_F(OwnColonyTest, OnlyTheCurrentBodyColonisedSelectsNothing) {
    found(1, missionplayerfaction());
    // The search goes once round and does not offer the starting body as its own result.
    EXPECT_EQ(findowncolony(+1), nullptr);
    EXPECT_EQ(findowncolony(-1), nullptr);
    game->currentplanet = nullptr;
    EXPECT_EQ(findowncolony(+1), nullptr);
}

TEST_F(ZoomTest, TabTogglesTheShipDisplay) {
    gHideInterface = 0;
    InputEvent tab{4, 0, 14};
    oninputevent(&tab);
    EXPECT_EQ(gHideInterface, 1);
    oninputevent(&tab);
    EXPECT_EQ(gHideInterface, 0);
    // A new game shows everything again.
    oninputevent(&tab);
    game->reset();
    EXPECT_EQ(gHideInterface, 0);
}

TEST_F(ZoomTest, FunctionKeysSetTheGameSpeed) {
    game->currentplanet = nullptr;  // no combat
    const int before = gamespeed();
    const struct {
        int32_t key;
        // The keys are F1 to F4 for speeds 0 to 3, pressed out of order so that each must set its
        // speed outright.
        int speed;
    } cases[] = {{57, 3}, {54, 0}, {56, 2}, {55, 1}};
    for (const auto& c : cases) {
        InputEvent e{4, 0, c.key};
        oninputevent(&e);
        EXPECT_EQ(gamespeed(), c.speed) << "key " << c.key;
    }
    setgamespeed(before);
}

// Released keys: F and G jump to the next building in the surface views, I opens the manual
// at the chapter of the visible tooltip.
TEST_F(OwnColonyTest, KeysFAndGJumpToTheNextBuildingInTheSurfaceViewsOnly) {
    Planet& p = system->planets[1];
    p.longitude = new double[p.sectorcount];
    p.latitude = new double[p.sectorcount];
    for (int s = 0; s < p.sectorcount; ++s) {
        // Every sector gets its own longitude, so the camera's yaw tells which one it turned to:
        // sector 3 lies at 130 and gives a yaw of 40.
        p.longitude[s] = 100.0 + 10.0 * s;
        p.latitude[s] = 5.0 * s;
    }
    found(1, missionplayerfaction());
    const Colony* c = static_cast<const Colony*>(p.colonies.head);
    // Takes a claimed sector other than the home sector, so the building does not replace what
    // stands there.
    const int farm = c->claimed[1] == c->homesector ? c->claimed[2] : c->claimed[1];
    p.structures[farm] = 8;
    gLastBuildingType = 8;
    gBuildingCycleCursor = 0;
    const struct {
        int view;
        uint8_t modal;
        int32_t key;
        bool turns;
    } cases[] = {{2, 0, 20, false}, {0, 1, 20, false}, {0, 0, 20, true}, {1, 0, 21, true}};
    for (const auto& k : cases) {
        game->viewlevel = k.view;
        gGuiManager->modal = k.modal;
        // Cleared before each key, because the camera cue is the sign that a jump took place.
        gSoundCue = SOUND_NONE;
        const float yaw = getcamera()->yaw;
        InputEvent e{5, 0, k.key};
        oninputevent(&e);
        EXPECT_EQ(gSoundCue == SOUND_CAMERA, k.turns) << k.view << " " << int(k.modal) << " " << k.key;
        if (k.key == 20 && k.turns) {
            EXPECT_FLOAT_EQ(getcamera()->yaw, float(p.longitude[farm] - 90.0));
        }
        if (!k.turns) {
            EXPECT_EQ(getcamera()->yaw, yaw);
        }
    }
    EXPECT_EQ(gLastBuildingType, 8) << "G leaves the type F uses";
    gGuiManager->modal = 0;
    game->viewlevel = 0;
}

TEST_F(OwnColonyTest, KeyIOpensTheManualAtTheTooltipsChapter) {
    PlayGuide* guide = PlayGuide::get();
    ASSERT_NE(guide, nullptr);
    ASSERT_GE(guide->chapters.size(), 2u);
    guide->selected = 0;
    Tooltip& t = gGuiManager->tooltip;
    const struct {
        int32_t visible, chapter;
        // The opening case comes last, since the menu it leaves in nextmenu would make a later
        // closed case fail.
        bool opens;
    } cases[] = {{0, 1, false}, {1, -1, false}, {1, 1, true}};
    for (const auto& k : cases) {
        t.visible = k.visible;
        t.chapter = k.chapter;
        InputEvent i{5, 0, 23};
        oninputevent(&i);
        const MenuScreen* next = gGuiManager->nextmenu;
        EXPECT_EQ(next != nullptr, k.opens) << k.visible << " " << k.chapter;
        if (!next) continue;
        EXPECT_EQ(next->mode, MENU_MANUAL);
        EXPECT_EQ(gGuiManager->backmode, MENU_NONE) << "Back returns to the game";
        EXPECT_EQ(guide->selected, 1);
    }
    gGuiManager->setmenu(MENU_NONE, 0);
    gGuiManager->updatemenu();
    t.visible = 0;
}
