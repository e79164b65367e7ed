// The manual's chapters from a small text, the chapter list, and the story pages' sequence
// with the menu each ending opens.
#include <cctype>
#include <string>

#include "campaign/mission_fixture.h"
#include "render/font.h"
#include "render/shellglobals.h"
#include "ui/guimanager.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "ui/playguide.h"
#include "ui/storypanel.h"
#include "world/building.h"
#include "world/clock.h"
#include "ui_fixture.h"

namespace {

TEST(PlayGuideText, ChaptersTitlesSummariesAndBodies) {
    // A PlayGuide makes itself the current guide and clears the global pointer when destroyed, so
    // the earlier pointer is saved here and put back after the inner scope.
    PlayGuide* previous = gPlayGuide;
    {
        PlayGuide guide;
        const std::string longline(3000, 'x');
        // Parsing starts after the line that begins with the marker, and text before the first
        // starred line is dropped. A line with a lone full stop becomes an empty line in the body.
        guide.parse(
            "Skipped: no chapters before the marker\n"
            "* Not a chapter\n"
            "PLAY GUIDE and the rest of this line\n"
            "text before the first chapter\n"
            "* 5. Starship Classes\n"
            "\n"
            "First paragraph.\r\n"
            ".\n"
            "Second paragraph.\n"
            ".\n"
            "Tail.\n"
            "* Fuel\n" +
            longline +
            "\n"
            "*\n"
            "*x\n"
            "* Last without a line end");
        ASSERT_EQ(guide.chapters.size(), 5u);
        const Chapter& classes = *guide.chapters[0];
        EXPECT_EQ(classes.title, "5. Starship Classes");
        EXPECT_EQ(classes.index, 0);
        // The second lone full stop ends the summary, while the body runs on to the next starred
        // line. The blank line right after the title appears in neither, and the carriage return
        // is kept.
        EXPECT_EQ(classes.summary, "First paragraph.\r\n\nSecond paragraph.\n");
        EXPECT_EQ(classes.body, "First paragraph.\r\n\nSecond paragraph.\n\nTail.\n");
        // A line longer than any line buffer is one line of the body.
        EXPECT_EQ(guide.chapters[1]->title, "Fuel");
        EXPECT_EQ(guide.chapters[1]->body, longline + "\n");
        // Chapter lines too short for a title give an empty one.
        EXPECT_EQ(guide.chapters[2]->title, "");
        EXPECT_EQ(guide.chapters[3]->title, "");
        EXPECT_EQ(guide.chapters[4]->title, "Last without a line end");

        // The lookup needs the whole title in the same case; a prefix does not match.
        EXPECT_EQ(guide.findchapter("Fuel"), guide.chapters[1].get());
        EXPECT_EQ(guide.findchapter("fuel"), nullptr);
        EXPECT_EQ(guide.findchapter("Fue"), nullptr);

        Window holder;
        ScrollList* list = new ScrollList(&holder, nullptr);
        // The list is filled from the current guide, which is why no guide is passed in.
        fillchapterlist(list);
        ASSERT_EQ(list->rowcount(), 5);
        // A title that starts with a number is indented by one space, any other by up to six.
        EXPECT_EQ(list->find(MENUID_CHAPTER + 0)->text, " 5. Starship Classes");
        EXPECT_EQ(list->find(MENUID_CHAPTER + 1)->text, "      Fuel");

        // A second parse replaces the earlier chapters. Without the marker nothing is read, yet
        // the guide stays the current one.
        guide.parse("no marker\n* Chapter\nbody\n");
        EXPECT_TRUE(guide.chapters.empty());
        EXPECT_EQ(gPlayGuide, &guide);
    }
    EXPECT_EQ(gPlayGuide, nullptr);
    gPlayGuide = previous;
}

TEST(PlayGuideText, TheShippedManualHasEveryChapterTheGameLooksUp) {
    // The pack must be open before the guide is built, because the constructor itself loads the
    // manual from it.
    ScopedPack pack;
    PlayGuide* previous = gPlayGuide;
    {
        PlayGuide guide;
        for (const char* title : {"Economy", "Fuel", "Combat + Defence", "5. Starship Classes",
                                  "6. Starship Equipment", "Colony Growth", "Power Generation", "7. Credits",
                                  "Colony HQ", "Solar Array", "Shipyard", "Infected Hydroponics"}) {
            const Chapter* c = guide.findchapter(title);
            ASSERT_NE(c, nullptr) << title;
            EXPECT_FALSE(c->body.empty()) << title;
        }
    }
    gPlayGuide = previous;
}

// Sub-chapters show indented under the numbered chapter before them: every building's
// chapter belongs under "3. Colonies", not under a later chapter such as the ship equipment.
TEST(PlayGuideText, TheShippedManualListsTheBuildingsUnderColonies) {
    ScopedPack pack;
    PlayGuide* previous = gPlayGuide;
    // The building tables are global and may already exist, so the test frees them only if it made
    // them.
    const bool owntables = !gBuildingNames;
    if (owntables) initbuildingtables();
    {
        PlayGuide guide;
        const Chapter* colonies = guide.findchapter("3. Colonies");
        const Chapter* research = guide.findchapter("4. Research");
        ASSERT_NE(colonies, nullptr);
        ASSERT_NE(research, nullptr);
        int found = 0;
        for (int t = 0; t < kBuildingTypes; ++t) {
            // The building's name serves as the chapter title. A type without a chapter of its own
            // is passed over.
            const Chapter* c = guide.findchapter(gBuildingNames[t]);
            if (!c) continue;
            ++found;
            // Chapter indexes follow the order of the manual, so lying strictly between the two
            // numbered chapters means being listed under the first.
            EXPECT_GT(c->index, colonies->index) << gBuildingNames[t];
            EXPECT_LT(c->index, research->index) << gBuildingNames[t];
        }
        // Without a minimum, the loop would also pass if no name matched a chapter at all.
        EXPECT_GE(found, 20);
    }
    if (owntables) freebuildingtables();
    gPlayGuide = previous;
}

// Each entry of the chapter list is one row: a title that wrapped would draw its second line
// over the entry below. Short sub-chapters keep their full indent.
TEST(PlayGuideText, EveryShippedChapterEntryFitsOnItsRow) {
    ScopedPack pack;
    Font* font = new Font;
    // Text widths come from the font, so it has to be loaded before the list is filled and
    // measured.
    font->load("Fonts/Normal.Fnt");
    PlayGuide* previous = gPlayGuide;
    {
        PlayGuide guide;
        Window window;
        ScrollList* list = new ScrollList(&window, nullptr);
        fillchapterlist(list);
        ASSERT_EQ(list->rowcount(), int(guide.chapters.size()));
        bool shortened = false;
        for (const auto& c : guide.chapters) {
            const Widget* row = list->find(MENUID_CHAPTER + c->index);
            ASSERT_NE(row, nullptr);
            // The measured width is scaled by 0.05 and may not exceed 0.7, which leaves room for a
            // raw width of 14, indent included.
            EXPECT_LE(measuremarkuptext(row->text) * 0.05, 0.7) << row->text;
            // Only the indent may shrink to make an entry fit. With the leading spaces removed,
            // the title must be complete.
            EXPECT_EQ(row->text.substr(row->text.find_first_not_of(' ')), c->title);
            EXPECT_EQ(row->text[0], ' ') << row->text;
            // This becomes true once an unnumbered chapter has fewer than six leading spaces. The
            // cast is needed because isdigit is undefined for negative char values.
            shortened = shortened || (!std::isdigit(static_cast<unsigned char>(c->title[0])) &&
                                      row->text.compare(0, 6, "      ") != 0);
        }
        EXPECT_TRUE(shortened) << "the longest building name needs less than the full indent";
        EXPECT_EQ(list->find(MENUID_CHAPTER + guide.findchapter("Fuel")->index)->text, "      Fuel");
    }
    gPlayGuide = previous;
    delete font;
}

// ---- Story pages

class StoryFlow : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        resetclock();
    }
    // The story's state is global, so the story is ended and the blank frames and mission result
    // are cleared before the base class tears down the game.
    void TearDown() override {
        startstory(nullptr);
        gBlankFrames = 0;
        game->missionresult = 0;
        resetclock();
        MissionTest::TearDown();
    }
    // Gives MENU_NONE when there is no manager or no menu is waiting, so tests can compare modes
    // without null checks.
    int32_t nextmode() const {
        return gGuiManager && gGuiManager->nextmenu ? gGuiManager->nextmenu->mode : MENU_NONE;
    }
};

TEST_F(StoryFlow, TheIntroShowsFourHistoryPagesThenTheMissionPage) {
    ASSERT_TRUE(startmission(0, true));
    ASSERT_EQ(gStoryPages, gIntroPages);
    const char* const images[] = {"Story/LastWar.BMP", "Story/Nuclear.BMP", "Story/WorldKnights.BMP",
                                  "Story/UEO.BMP"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(gStoryPageIndex, i);
        EXPECT_STREQ(currentstorypage()->image, images[i]);
        EXPECT_EQ(currentstorypage()->type, STORYPAGE_PICTURE);
        const size_t n = std::string(gHistoryTexts[i]).size();
        EXPECT_GE(n, 564u);
        EXPECT_LE(n, 912u);
        EXPECT_FALSE(storyonlastpage());
        // Each page of a briefing fades in from black, then out towards the next one.
        EXPECT_EQ(gStoryFade, 0.0f);
        // Six steps of 0.2 add up to 1.2, more than a full fade, so the exact 1.0 expected next
        // also shows that the fade is capped.
        for (int f = 0; f < 6; ++f) stepstoryfade(0.2f);
        EXPECT_EQ(gStoryFade, 1.0f);
        // The request only starts the fade-out. The page stays until the fade has reached zero, so
        // the value is still 1 right after the call.
        requestnextpage();
        EXPECT_EQ(gStoryFade, 1.0f);
        // The loop stops as soon as the page changes; one more step would already begin the next
        // page's fade-in and the fade would no longer be 0.
        for (int f = 0; f < 6 && gStoryPageIndex == i; ++f) stepstoryfade(0.2f);
        EXPECT_EQ(gStoryFade, 0.0f);
    }
    EXPECT_EQ(currentstorypage(), &gMissionPage);
    EXPECT_TRUE(storyonlastpage());
}

TEST_F(StoryFlow, SkipJumpsToTheLastPageAndRestartsTheFade) {
    ASSERT_TRUE(startmission(0, true));
    // Called directly, this turns the page at once, without waiting for a fade.
    nextstorypage();
    ASSERT_EQ(gStoryPageIndex, 1);
    // A value partway through a fade makes the restart at 0 visible.
    gStoryFade = 0.7f;
    skipstory();
    EXPECT_EQ(currentstorypage(), &gMissionPage);
    EXPECT_EQ(gStoryFade, 0.0f);
    skipstory();  // already on the last page: stays
    EXPECT_EQ(currentstorypage(), &gMissionPage);
}

TEST_F(StoryFlow, EachEndingOpensItsMenu) {
    const struct {
        const char* name;
        bool briefing;
        int32_t result;
        int32_t mode;
        int32_t back;
    } cases[] = {
        {"briefing", true, 0, MENU_NONE, MENU_INGAME},
        {"mission end", false, 2, MENU_LEVELS, MENU_MAIN},
        {"asked for during play", false, 0, MENU_INGAME, MENU_INGAME},
    };
    for (const auto& c : cases) {
        // The briefing flag and the mission result together choose the menu, so both are set
        // before the story is started and left. The briefing row runs before any row has queued a
        // menu.
        gStoryIsBriefing = c.briefing;
        game->missionresult = c.result;
        startstory(gSummaryPages);
        gBlankFrames = 0;
        // There is only one page, so moving on ends the story. That step queues the menu, sets the
        // mode to go back to, asks for two blank frames and uses up the mission result.
        nextstorypage();  // Continue on the one page
        EXPECT_EQ(nextmode(), c.mode) << c.name;
        EXPECT_EQ(gGuiManager->backmode, c.back) << c.name;
        EXPECT_EQ(gBlankFrames, 2) << c.name;
        EXPECT_EQ(game->missionresult, 0) << c.name;
    }
}

TEST_F(StoryFlow, ASummaryDuringPlayShowsAtOnceAndChangesPagesWithoutFading) {
    gStoryIsBriefing = false;
    game->missionresult = 0;
    // The intro pages are used here because a page change needs more than one page.
    startstory(gIntroPages);
    EXPECT_EQ(gStoryFade, 1.0f);
    requestnextpage();
    // Outside a briefing the request drops the fade straight to 0, so the next step, however
    // small, turns the page.
    EXPECT_EQ(gStoryFade, 0.0f);
    stepstoryfade(0.1f);
    EXPECT_EQ(gStoryPageIndex, 1);
}

TEST_F(StoryFlow, ThePanelShowsEachPageKindAndItsButtons) {
    ASSERT_TRUE(startmission(0, true));
    Window window;
    // The panel is made after the mission has started, so it already holds the text of the first
    // history page.
    StoryPanel* panel = createstorypanel(&window);
    EXPECT_EQ(gStoryPanel, panel);
    EXPECT_EQ(panel->picturetext->text, gHistoryTexts[0]);
    // Drawing is what brings the buttons and the click area in line with the current page, so it
    // has to come before these checks, and again after the story changes.
    panel->draw();
    EXPECT_TRUE(panel->nextpage->visible && panel->skip->visible);
    EXPECT_FALSE(panel->continuebutton->visible);
    EXPECT_EQ(panel->clickarea->enabled, 1);

    // A summary page goes to the scrolling list, and only Continue is offered.
    missionbriefingtext(false);
    startstory(gSummaryPages);
    EXPECT_EQ(panel->summary->text, gMissionPageText);
    panel->draw();
    EXPECT_FALSE(panel->nextpage->visible || panel->skip->visible);
    EXPECT_TRUE(panel->continuebutton->visible);
    EXPECT_EQ(panel->clickarea->enabled, 0);
    EXPECT_FALSE(panel->picturetext->visible);
    EXPECT_GT(panel->summary->rowcount(), 0);
    // Clearing the window destroys the panel, which must also clear the global pointer so that
    // later story calls do not reach a dead panel.
    window.clearchildren();
    EXPECT_EQ(gStoryPanel, nullptr);
}

}  // namespace
