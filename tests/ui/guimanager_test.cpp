// The GUI manager: its panel table and the open and closed lists, menu switching and Esc, the
// rebuild while one of its menus is running, floating texts, the portrait, the anchored
// windows of the overlay and the icon atlas.
#include <string>
#include <vector>

#include "render/shellglobals.h"
#include "ui/guimanager.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "ui_fixture.h"
#include "world/clock.h"
#include "world/game.h"

namespace {

class GuiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        resetclock();
        gMouse = &mouse;
        new GuiManager;
    }
    void TearDown() override {
        delete gGuiManager;
        gMouse = nullptr;
        resetclock();
    }
    std::vector<int> openorder() {
        std::vector<int> out;
        for (linkable* l = gGuiManager->openwindows.head; l; l = l->next)
            out.push_back(static_cast<PanelWindow*>(l)->panel);
        return out;
    }
    Mouse mouse;
};

TEST_F(GuiFixture, PanelTable) {
    struct Case {
        int index;
        int32_t anchor;
        bool open;
    } cases[] = {
        {0, ANCHOR_FULLWIDTH, true}, {1, ANCHOR_LEFT, true},     {2, ANCHOR_PLACED, false},
        {3, ANCHOR_LEFT, false},     {4, ANCHOR_PLACED, false},  {5, ANCHOR_PLACED, false},
        {6, ANCHOR_PLACED, false},   {7, ANCHOR_LEFT, false},    {8, ANCHOR_LEFT, false},
        {9, ANCHOR_PLACED, false},   {10, ANCHOR_PLACED, false}, {12, ANCHOR_PLACED, false},
        {13, ANCHOR_RIGHT, false},
    };
    GuiManager* g = gGuiManager;
    for (const Case& c : cases) {
        PanelWindow* w = g->panel(c.index);
        ASSERT_NE(w, nullptr) << c.index;
        EXPECT_EQ(w->panel, c.index);
        EXPECT_EQ(w->anchor, c.anchor) << c.index;
        EXPECT_EQ(w->id, -1);
        EXPECT_EQ(g->ispanelopen(c.index), c.open) << c.index;
    }
    for (int none : {-1, 11, 14, 99}) EXPECT_EQ(g->panel(none), nullptr) << none;
    EXPECT_EQ(openorder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g->closedwindows.count(), 11u);
}

TEST_F(GuiFixture, ShowingMovesAWindowToTheTopAndModalPanelsSetTheFlag) {
    GuiManager* g = gGuiManager;
    g->showpanel(PANEL_BUILD, true);
    g->showpanel(PANEL_TOPBAR, true);  // already open: to the top
    EXPECT_EQ(openorder(), (std::vector<int>{1, 2, 0}));
    EXPECT_FALSE(g->modal);
    g->togglepanel(PANEL_RESEARCH);
    EXPECT_EQ(openorder(), (std::vector<int>{1, 2, 0, 5}));
    EXPECT_TRUE(g->modal);
    g->togglepanel(PANEL_RESEARCH);
    EXPECT_FALSE(g->ispanelopen(PANEL_RESEARCH));
    EXPECT_FALSE(g->modal);
    g->showpanel(PANEL_BUILD, false);
    EXPECT_EQ(openorder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(g->openwindows.count() + g->closedwindows.count(), 13u);

    // A dialog setter opens its dialog on top.
    g->showtraveldialog("Travel to the red moon?", "Travel");
    EXPECT_EQ(openorder().back(), PANEL_TRAVEL);
    g->update();  // the panel refresh sees the modal dialog
    EXPECT_TRUE(g->modal);
}

TEST_F(GuiFixture, ColonyPanelOpensOnlyBesideTheColonyList) {
    GuiManager* g = gGuiManager;
    Colony* colony = reinterpret_cast<Colony*>(&mouse);  // only stored
    g->setcolony(colony);
    EXPECT_EQ(g->colony, colony);
    EXPECT_FALSE(g->ispanelopen(PANEL_COLONY));
    g->showpanel(PANEL_COLONYLIST, true);
    g->setcolony(nullptr);
    EXPECT_EQ(g->colony, nullptr);
    EXPECT_TRUE(g->ispanelopen(PANEL_COLONY));
}

TEST_F(GuiFixture, MenuSwitchesTakeEffectAFrameLater) {
    GuiManager* g = gGuiManager;
    ASSERT_NE(g->menu, nullptr);
    EXPECT_EQ(g->menu, g->nextmenu);
    EXPECT_EQ(g->menu->mode, MENU_MAIN);
    EXPECT_FALSE(g->updatemenu());  // the main menu runs

    // Closing: the screen goes in this step, the world runs from the next.
    g->setmenu(-1, 3);
    EXPECT_EQ(g->backmode, 3);
    EXPECT_FALSE(g->updatemenu());
    EXPECT_EQ(g->menu, nullptr);
    EXPECT_TRUE(g->updatemenu());

    // Two requests in one frame: only the second is shown.
    g->setmenu(2, 0);
    g->setmenu(4, 0);
    EXPECT_FALSE(g->updatemenu());
    ASSERT_NE(g->menu, nullptr);
    EXPECT_EQ(g->menu->mode, 4);
    EXPECT_EQ(g->nextmenu, g->menu);
    EXPECT_FALSE(g->updatemenu());
}

TEST_F(GuiFixture, EscapeGoesBackOrToTheInGameMenu) {
    GuiManager* g = gGuiManager;
    struct Case {
        int32_t back;
        int32_t mode, newback;
    } cases[] = {{-1, MENU_INGAME, MENU_INGAME}, {0, MENU_MAIN, 0}, {6, 6, 6}};
    for (const Case& c : cases) {
        g->backmode = c.back;
        EXPECT_TRUE(g->onkey(KEY_ESCAPE));
        g->updatemenu();
        ASSERT_NE(g->menu, nullptr);
        EXPECT_EQ(g->menu->mode, c.mode) << c.back;
        EXPECT_EQ(g->backmode, c.newback) << c.back;
    }
}

// A menu screen that uses every key and counts its deletion.
class KeyMenu : public MenuScreen {
  public:
    explicit KeyMenu(int* counter) : MenuScreen(3), deleted(counter) {}
    ~KeyMenu() override { ++*deleted; }
    bool onkey(int32_t) override { return true; }
    int* deleted;
};

TEST_F(GuiFixture, KeysReachTheOpenScreenOnlyWithNoSwitchPending) {
    GuiManager* g = gGuiManager;
    int deleted = 0;
    g->openmenu(new KeyMenu(&deleted), 0);
    EXPECT_FALSE(g->onkey(40));  // pending
    g->updatemenu();
    EXPECT_TRUE(g->onkey(40));
    g->setmenu(-1, 0);
    EXPECT_FALSE(g->onkey(40));
    g->updatemenu();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(g->onkey(40));  // no screen
}

// The level list and the load list as the menus build them: rows with their ids. A press on
// a level row starts a new game, a press on a load row loads one and closes the menu; both
// build the GUI manager again while this screen's step is still running.
constexpr int32_t LEVELROW = 19 + 2;
constexpr int32_t LOADROW = 18 + 5;

// What a scripted screen saw, kept outside it: the screen itself is freed by the step.
struct ScreenRecord {
    bool alive = false;
    bool aliveafterrebuild = false;
    int rowsafterrebuild = 0;
    int32_t modeafterrebuild = -1;
    GuiManager* managerafterrebuild = nullptr;
};

class ScriptedMenu : public MenuScreen {
  public:
    ScriptedMenu(int32_t screenmode, ScreenRecord* seen) : MenuScreen(screenmode), record(seen) {
        record->alive = true;
        window->clearchildren();  // only the scripted rows
        for (int32_t id : {LEVELROW, LOADROW}) {
            Widget* row = new Widget;
            row->setrect(0.0f, id == LEVELROW ? 0.0f : 0.2f, 1.0f, 0.1f);
            window->add(row, id, "row");
        }
    }
    ~ScriptedMenu() override { record->alive = false; }
    void onevent(const GuiEvent& e) override {
        if (e.type != GUIEVENT_PRESS) return;
        if (e.id == LEVELROW) {
            if (gGame)
                gGame->reset();  // the new-game reset rebuilds the manager
            else
                GuiManager::rebuild();
        } else if (e.id == LOADROW) {
            GuiManager::rebuild();
            gGuiManager->setmenu(-1, 1);
        } else {
            return;
        }
        // The screen, its window, its rows and the event are still in use after the rebuild.
        record->aliveafterrebuild = record->alive;
        record->rowsafterrebuild = int(window->children.count()) + (e.widget->text == "row" ? 1 : 0);
        record->modeafterrebuild = mode;
        record->managerafterrebuild = gGuiManager;
    }
    ScreenRecord* record;
};

struct RowCase {
    const char* name;
    double y;
    int32_t menuafter;  // the mode the new manager shows, -1 none
    int32_t backafter;
};

const RowCase kRows[] = {
    {"level row", 0.05, 6, 0},
    {"load row", 0.25, -1, 1},
};

TEST_F(GuiFixture, RebuildFromARunningMenuWaitsForTheStepToReturn) {
    for (const RowCase& c : kRows) {
        GuiManager* old = gGuiManager;
        ScreenRecord record;
        old->openmenu(new ScriptedMenu(6, &record), 0);
        old->updatemenu();  // swapped in
        // The cursor reaches the row first: the screen takes one event a frame.
        placemouse(mouse, 0.5, c.y, 0, 0);
        for (int i = 0; i < 3; ++i) old->updatemenu();
        placemouse(mouse, 0.5, c.y, 1, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(old->updatemenu()) << c.name;  // the press is handled in this step
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        placemouse(mouse, 0.5, c.y, 0, 0);

        EXPECT_TRUE(record.aliveafterrebuild) << c.name;
        EXPECT_EQ(record.rowsafterrebuild, 3) << c.name;
        EXPECT_EQ(record.modeafterrebuild, 6) << c.name;
        EXPECT_FALSE(record.alive) << c.name << ": the old screen goes once the step has returned";
        GuiManager* fresh = gGuiManager;
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        EXPECT_EQ(record.managerafterrebuild, fresh);
        ASSERT_NE(gDefaultThemes, nullptr) << c.name << ": the old manager leaves the new one's themes";

        // The new manager keeps the mode and back mode of the screen that was open.
        EXPECT_FALSE(fresh->updatemenu());
        if (c.menuafter < 0) {
            EXPECT_EQ(fresh->menu, nullptr) << c.name;
            EXPECT_TRUE(fresh->updatemenu());
        } else {
            ASSERT_NE(fresh->menu, nullptr) << c.name;
            EXPECT_EQ(fresh->menu->mode, c.menuafter) << c.name;
        }
        EXPECT_EQ(fresh->backmode, c.backafter) << c.name;
        fresh->setmenu(MENU_MAIN, 0);
        fresh->updatemenu();
    }
}

TEST_F(GuiFixture, RebuildOutsideAStepReplacesTheManagerAtOnce) {
    GuiManager* old = gGuiManager;
    old->setmenu(-1, 0);
    old->updatemenu();  // no menu open
    old->hoveredplanet = 42;
    GuiManager::rebuild();
    GuiManager* fresh = gGuiManager;
    EXPECT_EQ(fresh->hoveredplanet, -1);  // a new manager (it may reuse the old one's block)
    // The new manager's main menu closes at its first step: the game view stays.
    EXPECT_FALSE(fresh->updatemenu());
    EXPECT_TRUE(fresh->updatemenu());
    EXPECT_EQ(fresh->backmode, 0);
}

TEST(GuiWithGame, StartingAGameFromTheLevelListKeepsItsScreenUntilTheStepEnds) {
    resetclock();
    Mouse mouse;
    gMouse = &mouse;
    Game* game = new Game;
    ScreenRecord record;
    gGuiManager->openmenu(new ScriptedMenu(6, &record), 0);
    gGuiManager->updatemenu();
    GuiManager* old = gGuiManager;
    placemouse(mouse, 0.5, 0.05, 0, 0);
    for (int i = 0; i < 3; ++i) gGuiManager->updatemenu();  // the cursor's events first
    placemouse(mouse, 0.5, 0.05, 1, 1);
    game->update();  // the menu step presses the level row
    placemouse(mouse, 0.5, 0.05, 0, 0);
    EXPECT_TRUE(record.aliveafterrebuild);
    EXPECT_FALSE(record.alive);
    EXPECT_NE(gGuiManager, old);
    ASSERT_NE(gGuiManager->nextmenu, nullptr);
    EXPECT_EQ(gGuiManager->nextmenu->mode, 6);

    // A result that arrives under the level list opens it again, with one blank frame.
    gGuiManager->updatemenu();
    game->missionresult = 1;
    gBlankFrames = 0;
    gGuiManager->updatemenu();
    EXPECT_EQ(game->missionresult, 0);
    EXPECT_EQ(gBlankFrames, 1);
    ASSERT_NE(gGuiManager->menu, nullptr);
    EXPECT_EQ(gGuiManager->menu->mode, MENU_LEVELS);
    EXPECT_EQ(gGuiManager->backmode, 0);
    // Under the story pages it stays.
    gGuiManager->setmenu(MENU_STORY, 0);
    gGuiManager->updatemenu();
    game->missionresult = 2;
    gGuiManager->updatemenu();
    EXPECT_EQ(game->missionresult, 2);
    game->missionresult = 0;
    delete game;
    gBlankFrames = 0;
    gMouse = nullptr;
    resetclock();
}

TEST_F(GuiFixture, FloatingTextsRiseFadeAndGoOneAFrame) {
    GuiManager* g = gGuiManager;
    setgamespeed(0);
    placemouse(mouse, 0.25, -0.5);
    g->addfloatingnumber(250, 0x00FF00);
    EXPECT_EQ(gamespeed(), 1);  // a paused game resumes first
    g->addfloatingtext("Not enough money!", 0xFF0000);
    g->addfloatingtext("Too far", 0xFF0000);
    ASSERT_EQ(g->floatingtexts.count(), 3u);
    FloatingText* first = static_cast<FloatingText*>(g->floatingtexts.head);
    EXPECT_FLOAT_EQ(first->x, 0.25f);
    EXPECT_EQ(first->amount, 250);
    EXPECT_EQ(static_cast<FloatingText*>(first->next)->text, "Not enough money!");

    updateclock(0.075f);
    g->update();
    EXPECT_NEAR(first->y, -0.5f + 0.075f * 0.15f, 1e-6);
    EXPECT_NEAR(first->alpha, 0.925f, 1e-6);
    std::vector<uint32_t> counts;
    for (int i = 0; i < 16; ++i) {
        g->update();
        counts.push_back(g->floatingtexts.count());
    }
    // Faded out after a second (the 14th frame); then one goes per frame.
    EXPECT_EQ(counts, (std::vector<uint32_t>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, 0}));
}

TEST_F(GuiFixture, PortraitShowsOnlyTheTwentyPictures) {
    GuiManager* g = gGuiManager;
    struct Case {
        int32_t n;
        bool shown;
    } cases[] = {{0, true}, {19, true}, {20, false}, {23, false}, {-1, false}, {7, true}};
    for (const Case& c : cases) {
        g->setportrait(c.n);
        EXPECT_EQ(g->portraitframe->visible != 0, c.shown) << c.n;
        EXPECT_FLOAT_EQ(g->portrait->uwidth, c.shown ? 1.0f : 0.0f) << c.n;
    }
    g->showgotobutton(false);
    EXPECT_EQ(g->gotobutton->height, 0.0f);
    g->showgotobutton(true);
    EXPECT_EQ(g->gotobutton->height, 0.125f);
}

TEST_F(GuiFixture, OverlayPlacesAnchoredWindowsFromTheAspect) {
    GuiManager* g = gGuiManager;
    gDisplayWidth = 1280;
    const float a = 1280.0f / 720.0f;
    g->topbar->setrect(0.0f, 0.9f, 1.0f, 0.1f);
    g->colonylist->setrect(0.3f, 0.0f, 0.6f, 0.5f);
    g->fleetcomposition->setrect(0.0f, -0.5f, 1.0f, 0.4f);
    g->showpanel(PANEL_MESSAGE, true);
    g->showpanel(PANEL_COLONYLIST, true);
    g->showpanel(PANEL_FLEETCOMPOSITION, true);
    g->drawoverlay();
    EXPECT_FLOAT_EQ(g->topbar->x, -a);
    EXPECT_FLOAT_EQ(g->topbar->width, 2.0f * a);
    EXPECT_FLOAT_EQ(g->colonylist->x, -a);
    EXPECT_FLOAT_EQ(g->fleetcomposition->x, a - 1.0f);
    // The open message window stays above every other window.
    EXPECT_EQ(openorder().back(), PANEL_MESSAGE);
}

TEST_F(GuiFixture, InputPassDragsWidgetTwentyOfTheTopWindowOnly) {
    GuiManager* g = gGuiManager;
    Widget* bar = new Widget;
    bar->setrect(0.0f, 0.0f, 0.5f, 0.1f);
    g->researchwindow->add(bar, 20, "");
    Widget* other = new Widget;
    other->setrect(-1.0f, 0.0f, 0.5f, 0.1f);
    g->buildpanel->add(other, 20, "");
    // The research window covers both bars and stays on top: it is hovered after the build panel.
    g->researchwindow->setpos(-1.0f, -0.2f);
    bar->setrect(1.05f, 0.2f, 0.5f, 0.1f);
    g->buildpanel->setpos(0.0f, 0.0f);
    g->showpanel(PANEL_BUILD, true);
    g->showpanel(PANEL_RESEARCH, true);  // on top
    for (double startx : {0.1, -0.9}) {
        placemouse(mouse, startx, 0.05, 1, 1);
        mouse.pressx = startx;
        mouse.pressy = 0.05;
        g->handleinput();
        placemouse(mouse, startx - 0.3, 0.25, 1, 0);
        g->handleinput();
        placemouse(mouse, startx - 0.3, 0.25, 0, 0);
        g->handleinput();
    }
    EXPECT_NEAR(bar->x, 0.75f, 1e-6);
    EXPECT_NEAR(bar->y, 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(other->x, -1.0f);  // its window is not on top
    for (linkable* l = g->openwindows.head; l; l = l->next)
        EXPECT_TRUE(static_cast<Window*>(l)->events.isempty());
}

TEST_F(GuiFixture, TechnologyPreviewTakesTheButtonsImage) {
    GuiManager* g = gGuiManager;
    // The research window's button of technology 6.
    Widget* button = g->researchwindow->find(4170);
    ASSERT_NE(button, nullptr);
    Image* icon = button->theme->normal;
    g->techpreview->setimage(g->techpreview->normal, new Image(1));
    for (int32_t ignored : {4163, 4210}) {
        g->showtechnology(ignored);
        EXPECT_NE(g->techpreview->normal, icon) << ignored;
    }
    g->techtext->text = "old";
    g->showtechnology(4170);
    EXPECT_EQ(g->techpreview->normal, icon);
    EXPECT_EQ(icon->count, 3);         // the button's normal and hover, and the preview
    EXPECT_EQ(g->techtext->text, "");  // no game: no hint
}

TEST(IconAtlas, CellsAndChassisIcons) {
    const float cell = 17.0f / 256.0f;
    gIconAtlasTexture = 9;
    IconImage* plain = makeiconimage(3, 2, -1);
    EXPECT_EQ(plain->texture, 9);
    EXPECT_FLOAT_EQ(plain->u, 3 * cell);
    EXPECT_FLOAT_EQ(plain->v, 1.0f - 3 * cell);
    EXPECT_FLOAT_EQ(plain->bgheight, 0.0f);
    IconImage* slot = makeiconimage(0, 0, 8);
    EXPECT_FLOAT_EQ(slot->bgu, 8 * cell);
    EXPECT_FLOAT_EQ(slot->bgv, 1.0f - 15 * cell);

    Theme* theme = holdtheme(cloneiconimage(slot, plain));
    EXPECT_EQ(theme->normal, slot);
    ASSERT_NE(theme->hover, nullptr);
    IconImage* lit = static_cast<IconImage*>(theme->hover);
    EXPECT_TRUE(lit->margin && lit->bright);
    EXPECT_FALSE(slot->margin || slot->bright);
    EXPECT_FLOAT_EQ(lit->bgu, slot->bgu);
    EXPECT_EQ(theme->disabled, plain);
    EXPECT_EQ(lit->count, 1);
    releaseimage(theme);

    struct Case {
        int32_t chassis;
        float u, v, size;
    } cases[] = {
        {0, 5 * cell, 1.0f - 7 * cell, cell},
        {12, 4 * cell, 1.0f - 7 * cell, cell},
        {1, 0.0f, 1.0f - cell, cell},
        {11, 10 * cell, 1.0f - cell, cell},
        {-1, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float u, v, size;
        chassisicon(c.chassis, &u, &v, &size);
        EXPECT_FLOAT_EQ(u, c.u) << c.chassis;
        EXPECT_FLOAT_EQ(v, c.v) << c.chassis;
        EXPECT_FLOAT_EQ(size, c.size) << c.chassis;
    }
    EXPECT_EQ(hovertag(12), "<?12>");
    gIconAtlasTexture = -1;
}

}  // namespace
