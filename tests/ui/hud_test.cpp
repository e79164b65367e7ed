// The heads-up panels over a small prepared world: which panels each view opens, what the
// top bar, planet bar and fleet panels show, how clicks reach the top window only, and the
// tooltip's delays.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "campaign/mission.h"
#include "render/font.h"
#include "render/shellglobals.h"
#include "shell/framework/app.h"
#include "render/scene.h"
#include "ui/guimanager.h"
#include "ui/hudtext.h"
#include "ui/hudwidgets.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui_fixture.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/building.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/ledger.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

// A mission reduced to the answers the panels ask for: a slot count the tests can set, ships that
// can be had, and a count of the message window's openings. HudTest installs it with setmission,
// so the interface code reaches these overrides through the Mission base.
class TestMission : public Mission {
  public:
    TestMission() : Mission("Hud") {}
    int fleetslots() override { return slots; }
    bool shipsavailable() override { return true; }
    void onmessageopened() override { ++opened; }
    int slots = 2;
    int opened = 0;
};

// Holds the world each test runs in. The game is made new in SetUp, while mission and mouse are
// members and live as long as the test object, so a test that calls SetUp twice keeps their state,
// mission.opened included.
class HudTest : public ::testing::Test {
  protected:
    // The clock, the mission and the mouse are in place before the Game is made. The menu is then
    // set to -1 and applied at once by updatemenu. Research is one shared object, reached through
    // get(), so topics flagged by an earlier test are cleared here.
    void SetUp() override {
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        resetclock();
        setmission(&mission);
        gMouse = &mouse;
        game = new Game;
        gGuiManager->setmenu(-1, 0);
        gGuiManager->updatemenu();
        Research::get()->reset();
    }
    // Undoes the process-wide state as well as the game: the Ctrl key, the mouse and mission
    // pointers, the factions, the research flags and the clock. The game is deleted while the
    // mission and mouse pointers still stand, and the factions are freed only after it.
    void TearDown() override {
        setctrl(false);
        delete game;
        gMouse = nullptr;
        setmission(nullptr);
        Faction::freeall();
        Research::get()->reset();
        resetclock();
    }
    // A star and two planets in one system; the current planet is body 1.
    Planet* makeworld(bool colonies) {
        // Body 0 is the star and bodies 1 and 2 are planets of type 1, so the lowest index for a
        // planet is 1. All three surfaces exist before fixup() runs over the system. Only body 1
        // gets an owner and is marked known.
        game->allocatesystems(1);
        StarSystem& s = game->systems[0];
        s.setindex(0);
        s.createplanets(3);
        s.planets[0].makesurface(20.0, 0.0);
        for (int i = 1; i < 3; ++i) {
            s.planets[i].type = 1;
            s.planets[i].makesurface(1.0, 1.0);
        }
        s.fixup();
        Planet* p = &s.planets[1];
        p->owner = player();
        p->known = 1;
        // Without colonies the planet still belongs to the player, so a test can tell what depends
        // on ownership from what depends on having a colony.
        if (colonies) new Colony(p, &gFactions[player()], 40);
        game->currentsystem = &s;
        game->currentplanet = p;
        return p;
    }
    int player() { return mission.playerfaction(); }
    // Writes straight into the application's key table, which outlives the test. That is why
    // TearDown releases the key again.
    static void setctrl(bool down) { getappstate().getkeys()[VK_CONTROL] = down; }
    // Collects the panel numbers of the open windows and sorts them. The list itself is in
    // stacking order, which changes as windows are raised, so expected sets must be written in
    // ascending order to compare equal.
    std::vector<int> openset() {
        std::vector<int> out;
        for (linkable* l = gGuiManager->openwindows.head; l; l = l->next)
            out.push_back(static_cast<PanelWindow*>(l)->panel);
        std::sort(out.begin(), out.end());
        return out;
    }
    TestMission mission;
    Mouse mouse;
    Game* game = nullptr;
};

// Each row gives the state before one update and the exact set of panels open after it. Rows that
// differ in one flag show what it does: the fourth differs from the first only in the colony panel
// and gains panel 3, and Ctrl in the second trades 7 for 8.
TEST_F(HudTest, PanelsFollowTheViewModalBattleCtrlAndColonyList) {
    struct Case {
        int view;
        bool modal, battle, ctrl, colonies, colonypanel;
        std::vector<int> open;
    } cases[] = {
        {1, false, false, false, true, false, {0, 1, 2, 7}},
        {1, false, false, true, true, false, {0, 1, 2, 8}},  // Ctrl: the planet list instead
        {0, false, false, false, false, false, {0, 1, 2}},
        {1, false, false, false, true, true, {0, 1, 2, 3, 7}},
        {2, false, false, false, true, false, {0, 1, 8, 12}},
        {2, false, false, false, true, true, {0, 1, 8, 12}},  // the colony panel closes
        {3, false, false, true, true, false, {0, 1, 8, 12}},
        {4, false, false, true, false, false, {0, 1, 8, 12}},
        {5, false, false, false, false, false, {0, 12}},
        {1, true, false, false, true, true, {0, 5}},
        {1, false, true, false, true, true, {0, 1, 12}},  // a battle turns to the planet view
    };
    for (const Case& c : cases) {
        // A panel shown for one case would still be open in the next, so each case gets a new
        // game. The framework has already called SetUp once and will call TearDown once more, so
        // the extra pair in this order keeps the calls balanced.
        TearDown();
        SetUp();
        Planet* p = makeworld(c.colonies);
        game->viewlevel = c.view;
        p->combat = c.battle ? 1 : 0;
        setctrl(c.ctrl);
        // The panels are requested first, and the update then decides what stays: in the modal row
        // the colony panel is requested too, yet only panels 0 and 5 remain.
        if (c.modal) gGuiManager->showpanel(PANEL_RESEARCH, true);
        if (c.colonypanel) gGuiManager->showpanel(PANEL_COLONY, true);
        gGuiManager->update();
        SCOPED_TRACE(testing::Message() << "view " << c.view << " modal " << c.modal << " battle " << c.battle
                                        << " ctrl " << c.ctrl);
        EXPECT_EQ(openset(), c.open);
        EXPECT_EQ(gGuiManager->modal, c.modal ? 1 : 0);
        if (c.battle) {
            EXPECT_EQ(game->viewlevel, VIEW_ORBIT);
        }
        // A modal window hides speed buttons 1 to 3 but leaves button 0 on screen.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(gGuiManager->speedbuttons[i]->visible, c.modal ? 0 : 1);
        EXPECT_EQ(gGuiManager->speedbuttons[0]->visible, 1);
    }
}

TEST_F(HudTest, ReleasingCtrlBringsTheColonyListBack) {
    makeworld(true);
    game->viewlevel = VIEW_SURFACE;
    setctrl(true);
    gGuiManager->update();
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_COLONYLIST));
    setctrl(false);
    gGuiManager->update();
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_COLONYLIST));
    // One entry per colony, rebuilt each frame; its value is the colony itself, whole.
    Widget* entry = static_cast<Widget*>(gGuiManager->colonylist->children.head);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(gGuiManager->colonylist->children.count(), 1u);
    EXPECT_EQ(entry->id, 51);
    EXPECT_EQ(entry->value(), reinterpret_cast<intptr_t>(game->currentplanet->colonies.head));
}

// During combat an update turns speeds 1, 2 and 3 into 4, while 0, 5 and 6 stay as they were. The
// speed is written anew on each pass, since the update before may have changed it.
TEST_F(HudTest, BattleRaisesOnlyTheSlowSpeeds) {
    Planet* p = makeworld(false);
    p->combat = 1;
    for (int speed : {0, 1, 2, 3, 5, 6}) {
        gGameSpeed = speed;
        gGuiManager->update();
        EXPECT_EQ(gamespeed(), speed >= 1 && speed <= 3 ? 4 : speed) << speed;
    }
}

TEST_F(HudTest, BuildPanelSizesToTheUnlockedTypes) {
    uint32_t flags[36] = {};
    uint32_t* saved = gBuildingFlags;
    // The global pointer is aimed at a local table for the length of the loop, and must be put
    // back before the function returns. The loop uses only EXPECT checks, which do not return
    // early; an ASSERT here could leave the pointer on a dead array.
    gBuildingFlags = flags;
    for (int n : {0, 11, 30}) {
        std::fill(std::begin(flags), std::end(flags), 0u);
        // Bit value 2 marks a building type as unlocked, and gBuildPanelTypes gives the types in
        // the order they are switched on.
        for (int i = 0; i < n; ++i) flags[gBuildPanelTypes[i]] = 2;
        gGuiManager->update();
        // Rows are rounded up from ten cells each: 0 types give 0 rows and a height of 0.02, 11
        // give 2 rows and 0.22, 30 give 3 rows and 0.32.
        EXPECT_FLOAT_EQ(gGuiManager->buildpanel->height, float((n + 9) / 10) * 0.1f + 0.02f) << n;
        // Every unlocked type has a cell inside the panel, ten to a row.
        std::vector<float> rows;
        for (linkable* l = gGuiManager->buildgrid->children.head; l; l = l->next) {
            Widget* b = static_cast<Widget*>(l);
            // Locked types keep their button in the grid, disabled and with zero width, so they
            // must be skipped before the positions are checked.
            if (!b->enabled) {
                EXPECT_EQ(b->width, 0.0f);
                continue;
            }
            EXPECT_GT(b->width, 0.0f);
            EXPECT_GE(b->y, -1e-5f);
            EXPECT_LE(b->y + b->height, gGuiManager->buildgrid->height + 1e-5f);
            // Gathers the distinct y values. The comparison is exact, so it counts rows correctly
            // only because cells of one row get the very same y.
            if (std::find(rows.begin(), rows.end(), b->y) == rows.end()) rows.push_back(b->y);
        }
        EXPECT_EQ(int(rows.size()), (n + 9) / 10) << n;
    }
    gBuildingFlags = saved;
    // Type 14 sits at cell (6, 1) of the building atlas.
    Widget* b = gGuiManager->buildgrid->find(4164 + 14);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->theme->normal->u, 0.752f, 1e-6);
    EXPECT_NEAR(b->theme->normal->v, 0.752f, 1e-6);
    // Button ids are 4164 plus the building type. Type 30 has no button at all, unlike a locked
    // type, whose button exists with no width.
    EXPECT_EQ(gGuiManager->buildgrid->find(4164 + 30), nullptr);
}

TEST_F(HudTest, ClicksReachOnlyTheTopWindow) {
    GuiManager* g = gGuiManager;
    // The build panel and the colony panel overlap under the cursor.
    g->showpanel(PANEL_BUILD, true);
    g->showpanel(PANEL_COLONY, true);
    // The panel covers x from -0.6 to -0.225 and y from -1.0 to -0.76, so the cursor at (-0.55,
    // -0.97) lies inside it.
    g->colonypanel->setrect(-0.6f, -1.0f, 0.375f, 0.24f);
    // The tail of the list is the top window. Pushing a window that is already open moves it
    // there.
    g->openwindows.pushback(g->buildpanel);  // the build panel is on top
    // Button 34 sits just outside the build panel's left edge, over the colony panel.
    placemouse(mouse, -0.55, -0.97, MOUSE_LEFT, MOUSE_LEFT);
    // The cue is a global that keeps its last value, so it is cleared just before the input step
    // whose sound is checked.
    gSoundCue = SOUND_NONE;
    g->handleinput();
    // Both were hovered; the later one in the list (the build panel, already on top) wins.
    EXPECT_EQ(static_cast<PanelWindow*>(g->openwindows.tail), g->buildpanel);
    EXPECT_EQ(gSoundCue, SOUND_CLICK);
    // Every open window must have had its event queue emptied, including the one that lost the
    // click. An event left over would be acted on in a later frame.
    for (linkable* l = g->openwindows.head; l; l = l->next)
        EXPECT_TRUE(static_cast<Window*>(l)->events.isempty());

    // A press on nothing plays nothing.
    placemouse(mouse, 0.9, 0.5, 0, 0);
    // One frame with no button down goes before the press, so the press that follows is a new one
    // and not the earlier button still held.
    g->handleinput();
    placemouse(mouse, 0.9, 0.5, MOUSE_LEFT, MOUSE_LEFT);
    gSoundCue = SOUND_NONE;
    g->handleinput();
    EXPECT_EQ(gSoundCue, SOUND_NONE);
}

// A press on a row of the colony list selects the colony the row stands for.
TEST_F(HudTest, APressOnAColonyRowSelectsItsColony) {
    GuiManager* g = gGuiManager;
    Planet* p = makeworld(true);
    Colony* c = static_cast<Colony*>(p->colonies.head);
    new Colony(p, &gFactions[FACTION_EUROPEAN], 20);  // a foreign row too, with its flag
    game->viewlevel = VIEW_SURFACE;
    // Everything written to stderr from here until GetCapturedStderr is collected, which brackets
    // exactly the one update that builds the rows.
    testing::internal::CaptureStderr();
    g->update();
    // The rows fill themselves before the list takes them: no diagnostic for that, and their
    // pictures and labels still post nothing of their own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(g->colonylist->children.count(), 2u);
    // The rows have the list as their master, but the pictures and labels inside a row have none.
    // A press on a label therefore counts as a press on its row.
    for (linkable* r = g->colonylist->children.head; r; r = r->next) {
        const Widget* entry = static_cast<Widget*>(r);
        EXPECT_EQ(entry->master, g->colonylist);
        EXPECT_FALSE(entry->children.isempty());
        for (linkable* l = entry->children.head; l; l = l->next)
            EXPECT_EQ(static_cast<Widget*>(l)->master, nullptr);
    }
    ASSERT_TRUE(g->ispanelopen(PANEL_COLONYLIST));
    game->render();  // places the anchored windows
    Widget* row = g->colonylist->find(51);
    ASSERT_NE(row, nullptr);
    // A row's position is relative to the list window, so the window's own position is added to
    // aim at the row's centre. That is valid only after the render above has placed the window.
    const double x = g->colonylist->x + row->x + row->width / 2,
                 y = g->colonylist->y + row->y + row->height / 2;
    // The cursor first rests on the row with no button down, to show that hovering alone selects
    // nothing.
    placemouse(mouse, x, y);
    g->handleinput();
    EXPECT_EQ(game->selectedcolony, nullptr);
    placemouse(mouse, x, y, MOUSE_LEFT, MOUSE_LEFT);
    g->handleinput();
    EXPECT_EQ(game->selectedcolony, c);
    EXPECT_EQ(game->currentplanet, p);
}

TEST_F(HudTest, RightClickClosesTheWindowsItCloses) {
    GuiManager* g = gGuiManager;
    makeworld(false);
    // The first argument tells the two kinds of fleet apart: true makes one that travels, false a
    // planet's own orbit fleet.
    Fleet* f = new Fleet(true, game->currentplanet);
    game->selectedfleet = f;
    for (int panel : {PANEL_RESEARCH, PANEL_DESIGN, PANEL_FLEETCOMPOSITION, PANEL_MESSAGE})
        g->showpanel(panel, true);
    game->missionresult = 1;  // the message window shows the result: it stays
    placemouse(mouse, 0.9, 0.5, MOUSE_RIGHT, MOUSE_RIGHT);
    gSoundCue = SOUND_NONE;
    // One right click closes the three closable panels together and also drops the fleet
    // selection, with a single closing sound as the cue.
    g->handleinput();
    EXPECT_FALSE(g->ispanelopen(PANEL_RESEARCH));
    EXPECT_FALSE(g->ispanelopen(PANEL_DESIGN));
    EXPECT_FALSE(g->ispanelopen(PANEL_FLEETCOMPOSITION));
    EXPECT_TRUE(g->ispanelopen(PANEL_MESSAGE));
    EXPECT_EQ(game->selectedfleet, nullptr);
    EXPECT_EQ(gSoundCue, SOUND_PANEL_CLOSED);
    game->missionresult = 0;
}

// Speeds 1 to 3 and 4 to 6 share the same three buttons: speed 5 disables button 2, just as speed
// 2 would. Speed 0 has button 0 to itself.
TEST_F(HudTest, TheCurrentSpeedsButtonIsDisabled) {
    struct Case {
        int speed, disabled;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 1}, {5, 2}, {6, 3}};
    for (const Case& c : cases) {
        setgamespeed(c.speed);
        gGuiManager->handleinput();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(gGuiManager->speedbuttons[i]->enabled, i == c.disabled ? 0 : 1) << c.speed << " " << i;
    }
}

TEST_F(HudTest, TopAndPlanetBarTexts) {
    Planet* p = makeworld(true);
    p->name = "Vesta";
    Faction& f = gFactions[player()];
    f.ledger->clear();
    f.ledger->values[LEDGER_CASH] = 1234567;
    f.ledger->values[LEDGER_INCOME] = -2500;
    f.fueltoday = 5;
    f.fuelupkeep = 7;
    game->year = 2062;
    game->month = 3;
    game->day = 19;
    gGuiManager->handleinput();
    int d = 0, m = 0, y = 0;
    // The stored date goes through displaydate first, so the bar is compared with the date as the
    // game shows it and not with the raw year, month and day set above.
    game->displaydate(d, m, y);
    EXPECT_EQ(gGuiManager->topbar->find(26)->text, datetext(y, m, d));
    // The colour of the cash depends on the faction's state, so its tag is asked for. The income
    // is negative, so its red is written out.
    EXPECT_EQ(gGuiManager->topbar->find(27)->text,
              "<?74>CREDIT " + f.cashcolourtag() + "1,234,567$<#><?><?75> <#F00>(-2,500$/m)<#><?>");
    EXPECT_EQ(gGuiManager->topbar->find(4162)->text, "FUEL <#F00><?88>7<?> / <?87>5<?>");
    const std::string name = gGuiManager->planetbar->find(28)->text;
    EXPECT_EQ(name.rfind("Vesta", 0), 0u);
    EXPECT_EQ(gGuiManager->planetbar->find(31)->visible, 1);
    // No research topic 0 available: the status takes no room.
    EXPECT_EQ(gGuiManager->planetbar->find(4152)->height, 0.0f);
}

TEST(HudText, DateCreditAndFuel) {
    EXPECT_EQ(datetext(2062, 3, 19), "DATE 2062:03:19");
    EXPECT_EQ(datetext(2100, 12, 1), "DATE 2100:12:01");
    // The first argument is today's fuel and the second the upkeep, but the text prints the upkeep
    // first: 9 and 7 read 7 / 9. With no fuel today the text is empty, even with an upkeep of 3.
    // Equal amounts are yellow, a surplus is green.
    EXPECT_EQ(fueltext(0, 3), "");
    EXPECT_EQ(fueltext(7, 7), "FUEL <#FF0><?88>7<?> / <?87>7<?>");
    EXPECT_EQ(fueltext(9, 7), "FUEL <#8F0><?88>7<?> / <?87>9<?>");
    EXPECT_EQ(researchprogresstext(12500, 40000), "12,500/40,000");

    Faction::initalise();
    Faction& f = gFactions[1];
    f.ledger->clear();
    f.ledger->values[LEDGER_CASH] = -60000;
    f.creditrating = -50.0f;
    // The second argument alone chooses what is shown for the same indebted faction: the martial
    // law warning at 0.5, the figures at 1.5. The two never appear together.
    const std::string martial = credittext(f, 0.5);
    EXPECT_NE(martial.find("MARTIAL LAW<#><?>"), std::string::npos);
    const std::string figures = credittext(f, 1.5);
    EXPECT_NE(figures.find("-60,000$<#><?>"), std::string::npos);
    EXPECT_EQ(figures.find("MARTIAL"), std::string::npos);
    Faction::freeall();
}

TEST(HudText, IconsAndPopulation) {
    // The values sit on both sides of each step, and the steps are not even: 20 and 40 still
    // belong to the lower band, while 60 and 80 already belong to the higher one.
    struct Case {
        int h, icon;
    } moods[] = {{0, 11}, {20, 11}, {21, 10}, {40, 10}, {41, 9}, {59, 9}, {60, 8}, {79, 8}, {80, 7}};
    for (const Case& c : moods) EXPECT_EQ(happinessicon(c.h), c.icon) << c.h;
    EXPECT_EQ(populationtext(999), "999 thousand");
    // Populations are counted in thousands. Neither 1.25 million nor 3.45 billion is rounded up,
    // and a whole 250 million shows no decimal.
    EXPECT_EQ(populationtext(1250), "1.2 million");
    EXPECT_EQ(populationtext(250000), "250 million");
    EXPECT_EQ(populationtext(3450000), "3.4 billion");
    EXPECT_EQ(happinesstext(100, " "), "<@7>" + colourtag(0xFFFFFF00u) + " 100%");
}

TEST_F(HudTest, FleetStatusTexts) {
    Planet* home = makeworld(false);
    home->name = "Vesta";
    Planet* moon = &game->systems[0].planets[2];
    moon->name = "Ceres";
    Fleet* f = new Fleet(true, home);
    f->fuelneed = 3;
    f->ships.pushback(new Ship(nullptr, 0));
    f->destination = moon;
    struct Case {
        int days;
        const char* eta;
    } etas[] = {{59, "59 days."}, {60, "2 months."}, {359, "11 months."}, {400, "1 years."}};
    // Below 60 the days are shown as they are. After that a month counts as 30 days and the rest
    // is dropped, so 359 gives 11. At 400 the text has moved on to whole years, with the plural
    // kept even for 1.
    for (const Case& c : etas) {
        f->daysleft = c.days;
        EXPECT_EQ(fleetstatustext(*f, false),
                  std::string("Traveling to Ceres ETA ") + c.eta + "\nFuel Allocated: 3\n\n");
    }
    f->destination = nullptr;
    EXPECT_EQ(fleetstatustext(*f, true),
              "In orbit around Vesta.\nFuel Allocated: 3\nNo fighter bays in fleet.\n");
    struct Rank {
        float e;
        const char* text;
    } ranks[] = {{4.9f, "Green (4)"}, {5.0f, "Experienced (5)"}, {250.0f, "Elite (250)"}};
    // The rank is the text's last line and has no line break after it, so it is read from behind
    // the last one. The number is cut, not rounded: 4.9 is still Green and shows 4, while exactly
    // 5.0 is Experienced.
    for (const Rank& r : ranks) {
        f->experience = r.e;
        const std::string t = fleetstatustext(*f, false);
        EXPECT_EQ(t.substr(t.rfind('\n') + 1), r.text) << r.e;
    }
    Fleet* orbit = new Fleet(false, home);
    // The expected text is 37 characters long, so only the beginning is compared and anything
    // after it is left open.
    EXPECT_EQ(fleetstatustext(*orbit, false).substr(0, 37), "Vesta's defence fleet not assigned.\n\n");
}

TEST_F(HudTest, FleetButtonContents) {
    Planet* home = makeworld(false);
    home->name = "Vesta";
    Fleet* orbit = new Fleet(false, home);
    FleetButton button(nullptr);
    // For a fleet with nothing to show, the button holds two children: the status picture at the
    // head and the place name at the tail. The bar and the count are added between them for a
    // fleet under way.
    fillfleetpanel(&button, orbit, true);
    // Nothing present or ordered: the empty cell on the orbit row, no count.
    ASSERT_EQ(button.children.count(), 2u);
    Widget* status = static_cast<Widget*>(button.children.head);
    EXPECT_FLOAT_EQ(status->theme->normal->u, 0.5f);
    EXPECT_FLOAT_EQ(status->theme->normal->v, 0.5f);
    EXPECT_EQ(static_cast<Widget*>(button.children.tail)->text, "Vesta");

    Fleet* trip = new Fleet(true, home);
    trip->destination = &game->systems[0].planets[2];
    trip->destination->name = "Ceres";
    trip->ships.pushback(new Ship(nullptr, 0));
    struct Case {
        int left, travelled;
        float width;
    } trips[] = {{10, 0, 0.0f}, {1, 99, 0.2475f}, {0, 0, 0.0f}};  // 0 / 0: no bar, no NaN
    // The bar is 0.25 wide times the share of the trip done: 99 days of 100 give 0.2475. The
    // texture width shrinks with it, so the picture is cut off and not squeezed.
    for (const Case& c : trips) {
        trip->daysleft = c.left;
        trip->daystravelled = c.travelled;
        fillfleetpanel(&button, trip, false);
        // The same button is filled again each time. A count that stays at 4 shows that the old
        // children are replaced and not added to.
        ASSERT_EQ(button.children.count(), 4u);
        Widget* bar = static_cast<Widget*>(button.children.head->next);
        EXPECT_FLOAT_EQ(bar->width, c.width) << c.left << "/" << c.travelled;
        EXPECT_FLOAT_EQ(bar->theme->normal->uwidth, c.width / 2.0f);
        EXPECT_EQ(static_cast<Widget*>(button.children.tail)->text, ">Ceres");
        EXPECT_EQ(static_cast<Widget*>(button.children.head->next->next)->text, "1/0");
        EXPECT_FLOAT_EQ(static_cast<Widget*>(button.children.head)->theme->normal->u, 0.25f);
    }
    // A null fleet is valid input: it hides the button and empties it.
    fillfleetpanel(&button, nullptr, false);
    EXPECT_EQ(button.visible, 0);
    EXPECT_TRUE(button.children.isempty());
}

// Fleet buttons stand side by side: the place name keeps clear of its button's sides, drawn
// smaller where the whole name would not fit, at the standard text height where it would.
TEST_F(HudTest, FleetButtonPlaceNameKeepsInsideTheButton) {
    ScopedPack pack;
    Font font;
    font.load("Fonts/Normal.Fnt");
    Font::setfont(1);  // any texture: only the quads are looked at
    // The height of the tallest quad a widget's text is drawn with.
    auto drawnheight = [](Widget* w) {
        QuadCapture capture;
        w->drawcontent({0.5f, 0.0f});
        float h = 0.0f;
        for (const DrawnQuad& q : QuadCapture::quads()) h = std::max(h, std::fabs(q.y1 - q.y0));
        return h;
    };
    Planet* home = makeworld(false);
    home->name = "Luyten";
    Fleet* trip = new Fleet(true, home);
    trip->ships.pushback(new Ship(nullptr, 0));
    trip->daysleft = 10;
    FleetButton button(nullptr);
    const struct Case {
        const char* name;
        bool shrunk;
    } cases[] = {{"Hippensa", true}, {"Wolf", false}, {"", false}};
    for (const Case& c : cases) {
        trip->destination = &game->systems[0].planets[2];
        trip->destination->name = c.name;
        fillfleetpanel(&button, trip, false);
        Widget* name = static_cast<Widget*>(button.children.tail);
        ASSERT_EQ(name->text, std::string(">") + c.name);
        Widget plain(nullptr);  // the same text drawn at the standard height
        plain.text = name->text;
        plain.setrect(name->x, name->y, name->width, name->height);
        const float full = drawnheight(&plain);
        // Guards the division below. Even the empty name passes, because its text still holds the
        // ">" mark.
        ASSERT_GT(full, 0.0f) << c.name;
        // The ratio of the two drawn heights turns glyph size into text height, 0.05 being the
        // standard one. The extent is a width per unit of text height, so extent times size is the
        // width on screen. The limit is 0.25 - 0.025 = 0.225, which a text of extent 4.5 just
        // reaches at full size.
        const double size = 0.05 * drawnheight(name) / full;
        const double extent = measuremarkuptext(name->text);
        // The long case is one that would come within the margin at the standard height.
        EXPECT_EQ(extent * 0.05 > 0.25 - 0.025, c.shrunk) << c.name;
        EXPECT_LE(extent * size, 0.25 - 0.025 + 1e-4) << c.name;
        if (!c.shrunk) {
            EXPECT_NEAR(size, 0.05, 1e-6) << c.name;
        }
    }
    Font::setfont(-1);
}

TEST_F(HudTest, DialogsAndResearchWindowAsBuilt) {
    GuiManager* g = gGuiManager;
    ASSERT_NE(g->researchgrid, nullptr);
    EXPECT_EQ(g->researchgrid->children.count(), 46u);
    Widget* last = static_cast<Widget*>(g->researchgrid->children.tail);
    // Ids here are 4164 plus the topic, the same base the building buttons use, so an id is unique
    // only within its window and must be looked up from the right grid.
    EXPECT_EQ(last->id, 4164 + 45);
    EXPECT_EQ(last->helpid, 10488);
    EXPECT_EQ(last->value(), 45);
    EXPECT_NEAR(g->researchgrid->cellwidth, 0.235f, 1e-6);
    EXPECT_EQ(g->traveldialog->find(4149)->text, "Travel");
    EXPECT_EQ(g->colonisedialog->find(4150)->text, "Colonise");
    g->showtraveldialog("Fly to Ceres?", "Go");
    EXPECT_EQ(g->traveldialog->find(4149)->text, "Go");
    EXPECT_EQ(g->traveldialog->find(4151)->text, "Fly to Ceres?");
    // Every button and slot of the design window shares one disabled image.
    Image* disabled = nullptr;
    int shared = 0;
    for (GridLayout* grid : {g->chassisgrid, g->equipmentgrid, g->modulegrid})
        for (linkable* l = grid->children.head; l; l = l->next) {
            Image* d = static_cast<Widget*>(l)->theme->disabled;
            // The first image met becomes the reference, and the others are compared by pointer.
            // The images must be one and the same object, not merely alike.
            if (!disabled) disabled = d;
            EXPECT_EQ(d, disabled);
            ++shared;
        }
    EXPECT_EQ(shared, 5 + 33 + 5);
    Widget* picture = g->designwindow->find(4159);
    ASSERT_NE(picture, nullptr);
    // The picture holds eight weapon slots, with ids from 4564, and eight module slots, with ids
    // from 4664. All exist whatever the chassis; those it lacks are hidden.
    EXPECT_EQ(picture->children.count(), 16u);
    EXPECT_EQ(static_cast<Widget*>(picture->children.head)->theme->disabled, disabled);
}

TEST(TechnologyButtons, IconCellsAndFan) {
    gIconAtlasTexture = 9;
    // Topics from 18 on use icons 17 pixels wide in a 256 pixel atlas, counted from the top while
    // v runs from the bottom: topic 23 is in column 5 of the seventh row, so v is 1 - 7 * s. Lower
    // topics use cells of an eighth, and -1 has a cell of its own.
    const float s = 17.0f / 256.0f;
    struct Case {
        int tech;
        float u, v, size;
    } cases[] = {{0, 0.375f, 0.0f, 0.125f},
                 {-1, 0.875f, 0.5f, 0.125f},
                 {17, 0.5f, 0.25f, 0.125f},
                 {19, 0.0f, 1.0f - s, s},
                 {23, 5 * s, 1.0f - 7 * s, s}};
    for (const Case& c : cases) {
        int32_t tex = -1;
        float u = 0, v = 0, size = 0;
        techicon(c.tech, &tex, &u, &v, &size);
        EXPECT_FLOAT_EQ(u, c.u) << c.tech;
        EXPECT_FLOAT_EQ(v, c.v) << c.tech;
        EXPECT_FLOAT_EQ(size, c.size) << c.tech;
        if (c.tech >= 18) {
            EXPECT_EQ(tex, 9);
        }
    }
    float e[17][2];
    // At 0 % the fan has no area: its two points coincide.
    ASSERT_EQ(fanpoints(0, e), 2);
    EXPECT_FLOAT_EQ(e[0][0], e[1][0]);
    EXPECT_FLOAT_EQ(e[0][1], e[1][1]);
    // At 50 % it ends half way round, on the square's boundary.
    const int n = fanpoints(50, e);
    EXPECT_EQ(n, 10);
    // The fan starts at 0.42 radians and takes x from the sine and y from the cosine, so it turns
    // clockwise from the top. Dividing by the larger of the two moves the point from the circle to
    // the square: here to about (-0.45, -1).
    const float a = 0.5f * 6.2831855f + 0.42f;
    const float m = std::max(std::fabs(std::sin(a)), std::fabs(std::cos(a)));
    EXPECT_NEAR(e[n - 1][0], std::sin(a) / m, 1e-5);
    EXPECT_NEAR(e[n - 1][1], std::cos(a) / m, 1e-5);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(std::max(std::fabs(e[i][0]), std::fabs(e[i][1])), 1.0f, 1e-5);
    gIconAtlasTexture = -1;
}

TEST(ResearchNotice, Texts) {
    EXPECT_EQ(researchnotice(3, false, 4279, 0), "<?4279>Limited rate due to poor Credit!<?>");
    EXPECT_EQ(researchnotice(3, false, 4277, 0), "<?4277>No Credit!<?>");
    EXPECT_EQ(researchnotice(3, false, 4278, 0), "<?4278>No Research Facility!<?>");
    EXPECT_EQ(researchnotice(3, false, 0, 4), "");
    // With no topic chosen, the -1, the bonus is shown and the notice id is ignored. With a topic
    // the notice decides, and the flag in the second place silences both.
    EXPECT_EQ(researchnotice(-1, false, 4278, 4), "<?4276>+4<?>");
    EXPECT_EQ(researchnotice(3, true, 4278, 0), "");
}

TEST_F(HudTest, TheGameViewDrawsItsInterfaceOnceAFrame) {
    makeworld(false);
    gGuiManager->showpanel(PANEL_MESSAGE, true);
    game->render();
    EXPECT_EQ(mission.opened, 1);  // the overlay's first step ran once
}

class DesignWindowTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // The design tables are global and may already exist. They are built only if missing, and
        // ownstables records it so that TearDown frees only what this fixture made.
        if (!gWeaponSlotMask) {
            Design::initalise();
            ownstables = true;
        }
    }
    void TearDown() override {
        // The edited design is a local of the test body, already destroyed when this runs, so the
        // pointer is cleared before the game is deleted.
        game->editeddesign = nullptr;
        if (ownstables) Design::shutdown();
        HudTest::TearDown();
    }
    // Returns the ids in grid order, unsorted, so a comparison also checks the order of the
    // buttons: the chassis grid has 4265 before 4264.
    std::vector<int32_t> enabled(GridLayout* grid) {
        std::vector<int32_t> ids;
        for (linkable* l = grid->children.head; l; l = l->next)
            if (static_cast<Widget*>(l)->enabled) ids.push_back(static_cast<Widget*>(l)->id);
        return ids;
    }
    bool ownstables = false;
};

TEST_F(DesignWindowTest, ButtonsFollowResearchAndTheDesign) {
    GuiManager* g = gGuiManager;
    Research* r = Research::get();
    g->update();
    // No topic researched: only the chassis buttons without a topic; nothing to add.
    EXPECT_TRUE(enabled(g->chassisgrid).empty());
    EXPECT_TRUE(enabled(g->equipmentgrid).empty());
    EXPECT_TRUE(enabled(g->modulegrid).empty());
    r->flags[19] |= TECH_RESEARCHED;
    r->flags[23] |= TECH_RESEARCHED;
    Design d;
    d.setchassis(1);
    game->editeddesign = &d;
    g->update();
    EXPECT_EQ(enabled(g->chassisgrid), (std::vector<int32_t>{4265, 4264}));
    // The fighter bay module needs topic 19; a fighter takes none.
    EXPECT_TRUE(enabled(g->modulegrid).empty());
    // A valid design without an upgrade takes nothing more, and its slots cannot be clicked.
    d.valid = 1;
    g->update();
    EXPECT_TRUE(enabled(g->equipmentgrid).empty());
    Widget* box = g->designwindow->find(4159);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(box->find(4564 + k)->enabled, 0) << k;
}

TEST_F(DesignWindowTest, SlotIconsOfANewFighter) {
    GuiManager* g = gGuiManager;
    Design d;
    d.setchassis(1);
    game->editeddesign = &d;
    g->update();
    Widget* box = g->designwindow->find(4159);
    // Slot positions are given in 128ths of the picture's width, with 0.1 then taken off each
    // coordinate. The two weapons lie evenly about the middle: 20 and 108 are both 44 away from
    // 64.
    const float s = box->width / 128.0f;
    Widget* w0 = box->find(4564);
    Widget* w1 = box->find(4565);
    EXPECT_FLOAT_EQ(w0->x, 72 * s - 0.1f);
    EXPECT_FLOAT_EQ(w0->y, 20 * s - 0.1f);
    EXPECT_FLOAT_EQ(w1->y, 108 * s - 0.1f);
    EXPECT_EQ(w0->enabled, 0);
    auto* bg = static_cast<IconImage*>(w0->theme->normal);
    // An empty weapon slot holds a number from 45 to 48 that also picks its icon: less 41, it is
    // column 4 to 7 of the 17 pixel atlas.
    EXPECT_FLOAT_EQ(bg->bgu, float(d.weapons[0] - 41) * 17.0f / 256.0f);
    auto* module = static_cast<IconImage*>(box->find(4664)->theme->normal);
    EXPECT_FLOAT_EQ(module->bgu, 8 * 17.0f / 256.0f);
    EXPECT_FLOAT_EQ(box->find(4664)->x, 64 * s - 0.1f);
    EXPECT_EQ(box->find(4566)->width, 0.0f);  // no third slot: hidden
}

TEST_F(DesignWindowTest, Texts) {
    GuiManager* g = gGuiManager;
    g->showpanel(PANEL_DESIGN, true);
    g->handleinput();
    EXPECT_EQ(g->designwindow->find(4158)->text, " \n  No design selected");
    EXPECT_EQ(g->designwindow->find(4158)->enabled, 0);
    EXPECT_EQ(g->designwindow->find(4156)->text, "<#888>Upgrade Design<#>");
    EXPECT_EQ(g->designwindow->find(4159)->text.rfind(" \n \nWelcome to the ship design screen.", 0), 0u);

    Design d;
    d.setchassis(1);
    game->editeddesign = &d;
    g->handleinput();
    const std::string t = g->designwindow->find(4158)->text;
    EXPECT_EQ(g->designwindow->find(4159)->text, "");
    EXPECT_EQ(t.rfind(" \n \n  Armour: ", 0), 0u);
    const std::string tail = "  <#F00>2 weapons empty<#>\n  <#F00>1 module empty<#>\n";
    // Compares only the end of the text. The text must be at least as long as the tail, or substr
    // throws.
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail);

    // Every slot filled: the prototype can be built.
    for (int k = 0; k < 8; ++k) {
        // Only the markers for an empty slot are replaced, 45 to 48 for weapons and 11 for
        // modules. Entries for slots this chassis does not have keep their value.
        if (d.weapons[k] >= 45 && d.weapons[k] <= 48) d.weapons[k] = 1;
        if (d.modules[k] == 11) d.modules[k] = 1;
    }
    bool enabled = false;
    EXPECT_NE(prototypetext(&d, &enabled).find("  <#FF0>Click to Prototype<#>\n"), std::string::npos);
    EXPECT_TRUE(enabled);
}

TEST(Tooltip, DelaysAsASequenceOfFrames) {
    resetclock();
    Tooltip t;
    // The clock moves first, since the tooltip reads the elapsed time from it during its update.
    // The id is set again for every frame, as the hovered widget would set it.
    auto frame = [&](int32_t id, double mx, float dt) {
        updateclock(dt);
        t.widgethelpid = id;
        t.update(mx, 0.0);
    };
    // Frames run until the tooltip's visibility becomes `shown`; returns how many it took.
    auto until = [&](int shown, int32_t id, double* mx, double step, float dt) {
        int frames = 0;
        // The limit of 100 frames ends the loop if the tooltip never changes, so a wrong delay
        // fails the count instead of hanging the test.
        while (t.visible != shown && frames < 100) {
            *mx += step;
            frame(id, *mx, dt);
            ++frames;
        }
        return frames;
    };
    double x = 0.0;
    frame(5, x, 0.04f);
    EXPECT_EQ(t.shownid, 5);
    EXPECT_EQ(t.visible, 0);
    // Moving over one target: shown once 0.75 s have passed (19 frames of 0.04 s).
    EXPECT_EQ(until(1, 5, &x, 0.001, 0.04f), 19);
    frame(5, x, 0.03f);  // a shown tooltip holds its timer at 0.75
    // Leaving every target: it stays 0.2 s (seven frames of 0.03 s), then hides.
    EXPECT_EQ(until(0, -1, &x, 0.0, 0.03f), 7);
    EXPECT_EQ(t.shownid, -1);

    // Standing still on a target: shown after 0.25 s (7 frames of 0.04 s).
    frame(7, x, 0.04f);
    // Six frames make 0.24 s, just short of the delay, and the seventh makes 0.28 s. With a step
    // of 0 the cursor counts as still, which is what selects the shorter delay.
    EXPECT_EQ(until(1, 7, &x, 0.0, 0.04f), 7);
    frame(7, x, 0.03f);
    // A new target while shown: it switches after 0.1 s, without hiding.
    for (int i = 0; i < 3; ++i) {
        frame(8, x, 0.03f);
        EXPECT_EQ(t.shownid, 7) << i;
    }
    frame(8, x, 0.03f);
    EXPECT_EQ(t.shownid, 8);
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ(t.dirty, 1);

    // The map's id wins over a widget's.
    t.maphelpid = 9;
    frame(8, x, 0.03f);
    EXPECT_EQ(t.candidate, 9);
    resetclock();
}

}  // namespace
