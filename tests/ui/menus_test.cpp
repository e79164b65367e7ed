// The menu screens driven as a player drives them: the cursor moves onto a button, presses
// and lets go, one frame at a time, through Game::update. The save body is a small stand-in
// that records the calendar, so that a save and its load can be told apart.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/mission_fixture.h"
#include "foundation/textreader.h"
#include "foundation/userfolder.h"
#include "render/font.h"
#include "render/mouse.h"
#include "render/shellglobals.h"
#include "ui/playguide.h"
#include "ui_fixture.h"
#include "ui/guimanager.h"
#include "ui/hudwidgets.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "ui/saveslots.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/interfacehooks.h"
#include "world/faction.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/viewhooks.h"

namespace {

// Writes "body <day> <month> <year>" and reads it back into the Game.
class CalendarBody : public SaveBody {
  public:
    bool write(std::ostream& out) override {
        if (failwrite) return false;
        out << "body " << gGame->day << ' ' << gGame->month << ' ' << gGame->year;
        return true;
    }
    bool read(TextReader& in) override {
        std::string tag;
        int32_t d = 0, m = 0, y = 0;
        in >> tag >> d >> m >> y;
        if (refuse || in.fail() || tag != "body") return false;
        gGame->day = d;
        gGame->month = m;
        gGame->year = y;
        return true;
    }
    bool failwrite = false;
    bool refuse = false;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void removeslots() {
    for (int i = 0; i < SAVESLOT_COUNT; ++i) {
        std::remove(savefilename(i).c_str());
        ::rmdir(savefilename(i).c_str());
    }
}

// Sets a slot file's last-write time to `seconds` after the epoch.
void settime(int32_t slot, long seconds) {
    utimbuf t{seconds, seconds};
    ASSERT_EQ(::utime(savefilename(slot).c_str(), &t), 0);
}

// The absolute corner of the widget with `id` under `root`.
Widget* locate(Widget* root, int32_t id, GuiOrigin origin, GuiOrigin& at) {
    const GuiOrigin here{origin.x + root->x, origin.y + root->y};
    if (root->id == id && root->enabled) {
        at = here;
        return root;
    }
    for (linkable* l = root->children.head; l; l = l->next) {
        Widget* child = static_cast<Widget*>(l);
        if (!child->visible) continue;
        if (Widget* w = locate(child, id, root->childorigin(here, child->flags), at)) return w;
    }
    return nullptr;
}

class MenuFlow : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        removeslots();
        setsavebody(&body);
        resetclock();
        gMouse = &mouse;
        gAutosaveTimer = 0.0f;
        frame();  // the main menu the Game opened becomes current
    }
    void TearDown() override {
        gMouse = nullptr;
        setsavebody(nullptr);
        removeslots();
        startstory(nullptr);
        gBlankFrames = 0;
        resetclock();
        MissionTest::TearDown();
    }
    // A frame as the program runs it: the step, then the drawing, which lays out the manual
    // and the story panel.
    void frame() {
        updateclock(0.1f);
        game->update();
        if (gGuiManager) gGuiManager->drawmenu();
    }
    void ingamemenu() {
        gGuiManager->setmenu(MENU_NONE, MENU_INGAME);
        frame();
        gGuiManager->onkey(KEY_ESCAPE);
        frame();
    }
    MenuScreen* menu() const { return gGuiManager ? gGuiManager->menu : nullptr; }
    int32_t mode() const { return menu() ? menu()->mode : MENU_NONE; }
    // Moves onto the widget, presses, lets go; then a frame for the requested screen.
    void click(int32_t id) {
        ASSERT_NE(menu(), nullptr) << "no menu for " << id;
        // The window's own rectangle is its origin, as when it is drawn.
        GuiOrigin at;
        Widget* w = locate(menu()->window, id, GuiOrigin{}, at);
        ASSERT_NE(w, nullptr) << "no widget " << id << " in mode " << mode();
        const double x = at.x + w->width / 2.0, y = at.y + w->height / 2.0;
        for (int i = 0; i < 4; ++i) {
            placemouse(mouse, x, y);
            frame();
        }
        placemouse(mouse, x, y, 1, 1);
        frame();
        placemouse(mouse, x, y);
        frame();
        frame();
    }
    // Frames until the menu closes, at most n.
    void rununtilclosed(int n) {
        for (int i = 0; i < n && menu(); ++i) frame();
    }
    // The first mission from the main menu with the game's own save body, its story
    // skipped, in play.
    void playfirstmission() {
        setsavebody(nullptr);
        click(MENUID_START);
        click(MENUID_LEVELROW + 0);
        ASSERT_EQ(mode(), MENU_STORY);
        click(STORY_SKIP_ID);
        click(STORY_NEXT_ID);
        rununtilclosed(40);
        ASSERT_EQ(menu(), nullptr);
    }
    bool floating(const char* text) const {
        for (linkable* l = gGuiManager->floatingtexts.head; l; l = l->next) {
            const FloatingText* t = static_cast<const FloatingText*>(l);
            if (t->text == text && t->colour == 0xFF0000u) return true;
        }
        return false;
    }

    Mouse mouse;
    CalendarBody body;
};

TEST_F(MenuFlow, NewGameFromTheLevelListSaveQuitToTheMenuAndLoad) {
    ASSERT_EQ(mode(), MENU_MAIN);
    click(MENUID_START);
    ASSERT_EQ(mode(), MENU_LEVELS);
    click(MENUID_LEVELROW + 0);
    // The first mission opens with the history pages; the menu of the old manager was
    // still running while the mission reset the game.
    ASSERT_EQ(mode(), MENU_STORY);
    EXPECT_EQ(gMission, gMissions[0]);
    ASSERT_EQ(currentstorypage(), gIntroPages[0]);
    EXPECT_EQ(std::string(currentstorypage()->text).rfind("The Last War\n\n", 0), 0u);
    click(STORY_SKIP_ID);
    EXPECT_EQ(currentstorypage(), &gMissionPage);
    EXPECT_TRUE(storyonlastpage());
    click(STORY_NEXT_ID);  // Continue
    rununtilclosed(40);
    ASSERT_EQ(menu(), nullptr) << "the briefing's Continue starts play";

    game->day = 25;
    gGuiManager->onkey(KEY_ESCAPE);
    frame();
    ASSERT_EQ(mode(), MENU_INGAME);
    click(MENUID_SAVE);
    ASSERT_EQ(mode(), MENU_SAVELIST);
    click(MENUID_SAVEROW + 6);
    EXPECT_EQ(mode(), MENU_INGAME);
    const std::string token = savenametoken(gMissions[0]->getname() + " 25/03/2062");
    EXPECT_EQ(slurp(savefilename(6)), token + " body 25 3 2062");

    game->day = 28;
    click(MENUID_EXITMISSION);  // writes the autosave at once
    ASSERT_EQ(mode(), MENU_MAIN);
    // Into an autosave slot that had no file.
    int autosaved = 0;
    for (int i = 0; i < AUTOSAVE_SLOTS; ++i)
        if (slurp(savefilename(i)) ==
            "<>" + savenametoken(gMissions[0]->getname() + " 28/03/2062") + " body 28 3 2062")
            ++autosaved;
    EXPECT_EQ(autosaved, 1);
    game->day = 2;
    click(MENUID_LOAD);
    ASSERT_EQ(mode(), MENU_LOADLIST);
    click(MENUID_LOADROW + 6);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(game->day, 25);
    EXPECT_EQ(gGuiManager->backmode, MENU_INGAME);
}

// Esc in the running first mission opens the in-game menu whatever the player was doing
// before: a window open, the objectives summary read, a stage of the mission finished, or a
// game saved, left and loaded again from the main menu.
TEST_F(MenuFlow, EscDuringPlayAlwaysOpensTheInGameMenu) {
    ASSERT_NO_FATAL_FAILURE(playfirstmission());
    auto colony = [&] { return static_cast<Colony*>(game->currentplanet->colonies.head); };
    struct Case {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"playing", [] {}},
        {"the message window open", [] { gGuiManager->showpanel(PANEL_MESSAGE, true); }},
        {"the research window open", [] { gGuiManager->showpanel(PANEL_RESEARCH, true); }},
        {"the objectives summary read",
         [&] {
             ingamemenu();
             click(MENUID_OBJECTIVES);
             ASSERT_EQ(mode(), MENU_STORY);
             click(STORY_NEXT_ID);
             rununtilclosed(1);  // the summary ends on the in-game menu
             ASSERT_EQ(mode(), MENU_INGAME);
             click(MENUID_CONTINUE);
         }},
        {"the landing area unlocked",
         [&] {
             Colony* c = colony();
             ASSERT_NE(c, nullptr);
             c->researchfacility = 1;
             for (int i = 0; i < 5 && !isbuildingunlocked(BUILD_LANDINGAREA); ++i) {
                 c->powermade = c->powerneeded = 4;
                 gMission->oncolonydaily(c);
                 frame();
             }
             ASSERT_TRUE(isbuildingunlocked(BUILD_LANDINGAREA));
         }},
        {"a save left and loaded from the main menu",
         [&] {
             ingamemenu();
             click(MENUID_SAVE);
             click(MENUID_SAVEROW + 8);
             click(MENUID_EXITMISSION);
             ASSERT_EQ(mode(), MENU_MAIN);
             click(MENUID_LOAD);
             click(MENUID_LOADROW + 8);
             ASSERT_EQ(menu(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_EQ(menu(), nullptr);
        gGuiManager->onkey(KEY_ESCAPE);
        frame();
        EXPECT_EQ(mode(), MENU_INGAME);
        click(MENUID_CONTINUE);
        EXPECT_EQ(menu(), nullptr);
        gGuiManager->showpanel(PANEL_MESSAGE, false);
        gGuiManager->showpanel(PANEL_RESEARCH, false);
    }
}

TEST_F(MenuFlow, TheWholeWorldSavesAndLoadsThroughTheSlots) {
    ASSERT_NO_FATAL_FAILURE(playfirstmission());
    for (int i = 0; i < 200; ++i) frame();  // a few days of play
    const int32_t day = game->day, month = game->month;
    ingamemenu();
    click(MENUID_SAVE);
    click(MENUID_SAVEROW + 8);
    ASSERT_EQ(mode(), MENU_INGAME);
    ASSERT_FALSE(slurp(savefilename(8)).empty());

    click(MENUID_EXITMISSION);
    ASSERT_EQ(mode(), MENU_MAIN);
    game->day = day == 1 ? 2 : 1;
    game->month = month == 12 ? 11 : 12;
    click(MENUID_LOAD);
    click(MENUID_LOADROW + 8);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(game->day, day);
    EXPECT_EQ(game->month, month);
    EXPECT_EQ(gMission, gMissions[0]);
}

// The save holds no selection; a game loaded in a surface view shows the player's colony
// that the restored view faces, with its panel open, and the research window the topic in
// progress, as the player left them.
TEST_F(MenuFlow, ALoadedGameShowsTheColonyItsViewFacesAndTheTopicInProgress) {
    ASSERT_NO_FATAL_FAILURE(playfirstmission());
    gGuiManager->showpanel(PANEL_MESSAGE, false);
    Planet* luna = game->currentplanet;
    ASSERT_NE(luna, nullptr);
    Colony* home = static_cast<Colony*>(luna->colonies.head);
    ASSERT_NE(home, nullptr);
    // A second colony of the player's, as far round the planet as one can be founded.
    auto facing = [&](int a, int b) {
        return luna->sectorx[a] * luna->sectorx[b] + luna->sectory[a] * luna->sectory[b] +
               luna->sectorz[a] * luna->sectorz[b];
    };
    std::vector<int> far;
    for (int s = 0; s < luna->sectorcount; ++s) far.push_back(s);
    std::sort(far.begin(), far.end(),
              [&](int a, int b) { return facing(a, home->homesector) < facing(b, home->homesector); });
    Faction* player = &gFactions[gMission->playerfaction()];
    for (size_t i = 0; i < far.size() && luna->colonies.count() < 2; ++i) colonise(luna, player, far[i]);
    ASSERT_EQ(luna->colonies.count(), 2);
    const int homes[2] = {home->homesector, static_cast<Colony*>(luna->colonies.tail)->homesector};
    Research::get()->makeavailable(0);
    Research::get()->currenttopic = 0;

    struct Case {
        const char* name;
        int view;
        int faced;  // the colony the camera is turned to
        bool shown;
    } cases[] = {
        {"the surface view turned to the first colony", VIEW_SURFACE, 0, true},
        {"the close view turned to the second colony", VIEW_SURFACE_CLOSE, 1, true},
        {"the planet view", VIEW_ORBIT, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int s = homes[c.faced];
        viewhooks().setcameraangles(float(luna->longitude[s] - 90.0), float(luna->latitude[s] + 90.0), true);
        game->viewlevel = c.view;
        ingamemenu();
        click(MENUID_SAVE);
        click(MENUID_SAVEROW + 8);
        click(MENUID_EXITMISSION);
        click(MENUID_LOAD);
        ASSERT_EQ(mode(), MENU_LOADLIST);
        // Pressed with the cursor on the top bar, so that no hover over the map picks a
        // colony before the checks.
        placemouse(mouse, 0.0, 0.96);
        menu()->onevent(GuiEvent(GUIEVENT_PRESS, MENUID_LOADROW + 8, nullptr));
        for (int i = 0; i < 3; ++i) frame();
        ASSERT_EQ(menu(), nullptr);
        luna = game->currentplanet;
        Colony* selected = game->selectedcolony;
        if (c.shown) {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->planet, luna);
            EXPECT_EQ(selected->homesector, s);
            EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_COLONY));
            EXPECT_EQ(gGuiManager->colonystats->colony, selected);
        } else {
            EXPECT_EQ(selected, nullptr);
            EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_COLONY));
        }
    }

    // The research window shows the topic's picture and hint without a click.
    gGuiManager->showpanel(PANEL_RESEARCH, true);
    frame();
    Widget* button = gGuiManager->researchwindow->find(4164 + 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(gGuiManager->techpreview->normal, button->theme->normal);
    ASSERT_FALSE(game->texthints[0].empty());
    EXPECT_EQ(gGuiManager->techtext->text, game->texthints[0]);
    EXPECT_GT(gGuiManager->techtext->rowcount(), 0);
    Research::get()->reset();
}

TEST_F(MenuFlow, AFailedSaveStaysOnTheListAndKeepsTheOldFile) {
    ASSERT_TRUE(writesave(5, "Old save 01/01/2062"));
    const std::string old = slurp(savefilename(5));
    // A folder where the next slot's file should go cannot be replaced.
    ASSERT_EQ(::mkdir(savefilename(7).c_str(), 0755), 0);
    ingamemenu();
    click(MENUID_SAVE);
    ASSERT_EQ(mode(), MENU_SAVELIST);
    click(MENUID_SAVEROW + 7);
    EXPECT_EQ(mode(), MENU_SAVELIST);
    EXPECT_TRUE(floating(kSaveFailedText));
    {
        // The notice is drawn over the list.
        Font font;
        font.load("Fonts/Normal.Fnt");
        Font::setfont(1);  // any texture: only the quads are looked at
        QuadCapture capture;
        gGuiManager->drawmenu();
        const size_t with = QuadCapture::quads().size();
        QuadCapture::quads().clear();
        gGuiManager->floatingtexts.deleteall();
        gGuiManager->drawmenu();
        Font::setfont(-1);
        EXPECT_GT(with, QuadCapture::quads().size());
    }

    body.failwrite = true;
    click(MENUID_SAVEROW + 5);
    EXPECT_EQ(mode(), MENU_SAVELIST);
    EXPECT_EQ(slurp(savefilename(5)), old);
}

TEST_F(MenuFlow, ARefusedLoadLeavesTheGameAndSaysSoOnTheList) {
    game->day = 11;
    ASSERT_TRUE(writesave(9, "Kept 11/03/2062"));
    game->day = 17;
    body.refuse = true;
    click(MENUID_LOAD);
    click(MENUID_LOADROW + 9);
    EXPECT_EQ(game->day, 17);
    EXPECT_EQ(mode(), MENU_LOADLIST);
    EXPECT_TRUE(floating(kLoadRefusedText));
    ASSERT_NE(menu()->title, nullptr);
    EXPECT_NE(menu()->title->text.find(kLoadRefusedText), std::string::npos);
}

TEST_F(MenuFlow, TheSaveListOffersSlotsFourToThirteenAndTheLoadListIsNewestFirst) {
    for (int32_t s : {1, 4, 12}) ASSERT_TRUE(writesave(s, "Save " + std::to_string(s)));
    settime(1, 1000);
    settime(4, 3000);
    settime(12, 2000);
    click(MENUID_LOAD);
    ASSERT_EQ(mode(), MENU_LOADLIST);
    std::vector<int32_t> ids;
    for (linkable* l = menu()->title->children.head; l; l = l->next)
        ids.push_back(static_cast<Widget*>(l)->id);
    // Files newest first, then the blank rows (id -1) of the other eleven slots.
    ASSERT_EQ(ids.size(), size_t(SAVESLOT_COUNT));
    EXPECT_EQ(ids[0], MENUID_LOADROW + 4);
    EXPECT_EQ(ids[1], MENUID_LOADROW + 12);
    EXPECT_EQ(ids[2], MENUID_LOADROW + 1);
    for (size_t i = 3; i < ids.size(); ++i) EXPECT_EQ(ids[i], -1);

    click(MENUID_BACK);
    ingamemenu();
    click(MENUID_SAVE);
    ASSERT_EQ(mode(), MENU_SAVELIST);
    std::vector<int32_t> saverows;
    for (linkable* l = menu()->title->children.head; l; l = l->next)
        saverows.push_back(static_cast<Widget*>(l)->id - MENUID_SAVEROW);
    ASSERT_EQ(saverows.size(), 10u);
    for (int32_t s : saverows) EXPECT_GE(s, AUTOSAVE_SLOTS);
}

TEST_F(MenuFlow, TheLevelListFollowsTheProfilesUnlockChain) {
    auto rows = [&] {
        click(MENUID_START);
        std::vector<int32_t> ids;
        const Widget* list = nullptr;
        for (linkable* l = menu()->window->children.head; l; l = l->next)
            if (static_cast<Widget*>(l)->text == "Select a level to play") list = static_cast<Widget*>(l);
        if (list)
            for (linkable* l = list->children.head; l; l = l->next)
                ids.push_back(static_cast<Widget*>(l)->id);
        click(MENUID_BACK);
        return ids;
    };
    std::vector<int32_t> ids = rows();
    ASSERT_EQ(ids.size(), 16u) << "indices 0..16 without 7";
    EXPECT_EQ(ids[0], MENUID_LEVELROW + 0);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], -1) << i;

    const struct {
        int won;
        int unlocks;
    } chain[] = {{0, 1}, {1, 2}, {2, 10}};
    for (const auto& step : chain) {
        gMissionIndex = step.won;
        profile->markwon();
        ids = rows();
        // Row of list index i: i below 7 at i, above 7 at i - 1.
        const size_t row = size_t(step.unlocks < 7 ? step.unlocks : step.unlocks - 1);
        ASSERT_GT(ids.size(), row);
        EXPECT_EQ(ids[row], MENUID_LEVELROW + step.unlocks);
    }
    // The difficulty in force cannot be pressed again; the other one switches.
    click(MENUID_START);
    click(MENUID_HARD);
    EXPECT_EQ(gDifficulty, 1);
    EXPECT_EQ(menu()->window->find(MENUID_HARD)->enabled, 0);
    EXPECT_EQ(menu()->window->find(MENUID_NORMAL)->enabled, 1);
    click(MENUID_NORMAL);
    EXPECT_EQ(gDifficulty, 0);
}

TEST_F(MenuFlow, HelpAndCreditsReturnToTheMenuTheyCameFrom) {
    click(MENUID_CREDITS);
    ASSERT_EQ(mode(), MENU_MANUAL);
    ASSERT_NE(gPlayGuide, nullptr);
    const Chapter* credits = gPlayGuide->findchapter("7. Credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(gPlayGuide->selected, credits->index);
    // The list shows the chosen chapter's row, though it comes last, below the first page.
    ASSERT_GT(credits->index, 32) << "the manual no longer needs scrolling to its credits";
    Widget* row = menu()->window->find(MENUID_CHAPTER + credits->index);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->visible);
    const int32_t before = credits->index - 1;  // in view beside it
    click(MENUID_CHAPTER + before);
    EXPECT_EQ(gPlayGuide->selected, before);
    click(MENUID_BACK);
    EXPECT_EQ(mode(), MENU_MAIN);

    ingamemenu();
    click(MENUID_HELP);
    ASSERT_EQ(mode(), MENU_MANUAL);
    EXPECT_EQ(gPlayGuide->selected, before) << "the chapter survives closing the manual";
    click(MENUID_BACK);
    EXPECT_EQ(mode(), MENU_INGAME);
}

TEST_F(MenuFlow, OnlyOneEventIsTakenAFrame) {
    // Reaching and pressing a button in one frame queues its enter event first: the press
    // is acted on in the next frame.
    GuiOrigin at;
    Widget* w = locate(menu()->window, MENUID_START, GuiOrigin{}, at);
    ASSERT_NE(w, nullptr);
    placemouse(mouse, at.x + 0.1, at.y + 0.05, 1, 1);
    frame();
    placemouse(mouse, at.x + 0.1, at.y + 0.05);
    EXPECT_EQ(gGuiManager->nextmenu, gGuiManager->menu);
    frame();
    ASSERT_NE(gGuiManager->nextmenu, nullptr);
    EXPECT_EQ(gGuiManager->nextmenu->mode, MENU_LEVELS);
}

// ---- Save slots without the menus

class SaveSlots : public MenuFlow {};

TEST_F(SaveSlots, NamesAreStoredAsOneTokenAndListedWithTheirDate) {
    const struct {
        const char* name;
        const char* token;
        const char* label;
        const char* detailstart;
    } cases[] = {
        {"Var Uvi Razera 19/03/2062", "Var_Uvi_Razera_19/03/2062", "Var Uvi Razera ",
         "<#>19/03/2062<#>  <#888>"},
        {"<>Var Uvi Razera 19/03/2062  ", "<>Var_Uvi_Razera_19/03/2062", "<#8AF><>Var Uvi Razera <#>",
         "<#8AF>19/03/2062<#>  <#458>"},
        {"Base 7 Alpha", "Base_7_Alpha", "Base ", "<#>7 Alpha<#>  <#888>"},
        // A name cannot open a colour, icon or help tag of its own.
        {"<#F00>Red<?x>", "<#F00>Red<?x>", "{#F", "<#>00>Red{?x><#>  <#888>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writesave(10, c.name)) << c.name;
        const std::string text = slurp(savefilename(10));
        EXPECT_EQ(text.substr(0, text.find(' ')), c.token) << c.name;
        SaveSlot records[SAVESLOT_COUNT];
        scansaveslots(records);
        ASSERT_EQ(records[0].slot, 10);
        EXPECT_EQ(records[0].label, c.label) << c.name;
        EXPECT_EQ(records[0].detail.rfind(c.detailstart, 0), 0u) << records[0].detail;
        EXPECT_EQ(records[0].detail.substr(records[0].detail.size() - 3), "<#>");
        EXPECT_EQ(records[0].filetime != 0, true);
    }
    // Blank slots come last, in slot order.
    SaveSlot records[SAVESLOT_COUNT];
    scansaveslots(records);
    for (int i = 1; i < SAVESLOT_COUNT; ++i) {
        EXPECT_EQ(records[i].exists, 0);
        EXPECT_EQ(records[i].slot, i - 1 + (i - 1 >= 10 ? 1 : 0));
    }
}

TEST_F(SaveSlots, TheAutosaveWritesAnEmptySlotFirstThenTheOldest) {
    ASSERT_TRUE(writesave(0, "a"));
    ASSERT_TRUE(writesave(2, "b"));
    settime(0, 1000);
    settime(2, 2000);
    const int32_t first = autosave();
    EXPECT_TRUE(first == 1 || first == 3) << first;
    settime(first, 3000);
    const int32_t second = autosave();
    EXPECT_TRUE(second == 1 || second == 3) << second;
    EXPECT_NE(second, first);
    settime(second, 4000);
    EXPECT_EQ(autosave(), 0) << "all four written: the oldest";
    // The save list's slots are never written by the autosave.
    for (int i = AUTOSAVE_SLOTS; i < SAVESLOT_COUNT; ++i) EXPECT_EQ(slurp(savefilename(i)), "");
}

TEST_F(SaveSlots, TheTimerRunsOnlyWhileTheGameDoesAndFiresPastThreeHundredSeconds) {
    auto written = [] {
        int n = 0;
        for (int i = 0; i < AUTOSAVE_SLOTS; ++i) n += slurp(savefilename(i)).empty() ? 0 : 1;
        return n;
    };
    setgamespeed(0);
    updateautosave(400.0f);
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(gAutosaveTimer, 0.0f);
    setgamespeed(1);
    updateautosave(300.0f);
    EXPECT_EQ(written(), 0) << "exactly 300 is not past";
    updateautosave(1.0f);
    EXPECT_EQ(written(), 1);
    EXPECT_EQ(gAutosaveTimer, 0.0f);
    updateautosave(0.1f);
    EXPECT_EQ(written(), 1);
}

TEST_F(SaveSlots, ALoadOfAMissingOrUnreadableSlotChangesNothing) {
    game->day = 5;
    EXPECT_EQ(loadsave(3), LoadResult::Missing);
    { std::ofstream(savefilename(3)) << ""; }
    EXPECT_EQ(loadsave(3), LoadResult::Missing);
    { std::ofstream(savefilename(3)) << "name body x"; }
    EXPECT_EQ(loadsave(3), LoadResult::Refused);
    EXPECT_EQ(game->day, 5);
}

}  // namespace
