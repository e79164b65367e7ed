// Each menu screen drawn on a 640 x 480 target and read back: the title backdrop behind the
// main menu's buttons, the slot lists, the level list with its rows, the manual and a story
// page with its picture on the left and its text on the right. DROVANEL_UI_FRAMES keeps the
// frames to look at.
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/profile.h"
#include "campaign/story.h"
#include "foundation/userfolder.h"
#include "render/font.h"
#include "render/shellglobals.h"
#include "ui/guimanager.h"
#include "ui/menuscreen.h"
#include "ui/playguide.h"
#include "ui/saveslots.h"
#include "ui_device.h"
#include "world/clock.h"

namespace {

class MenuDraw : public UiTargetTest {
  protected:
    void SetUp() override {
        UiTargetTest::SetUp();
        gAspect = double(TW) / TH;
        resetclock();
        new GuiManager;
        guide = new PlayGuide;
        buildmissiontable();
        std::remove(profilepath().c_str());
        profile = new Profile;
    }
    void TearDown() override {
        delete profile;
        destroymissiontable();
        delete guide;
        delete gGuiManager;
        startstory(nullptr);
        gAspect = 960.0 / 720.0;
        UiTargetTest::TearDown();
    }
    std::vector<D3DCOLOR> draw(MenuScreen& screen, const std::string& name) {
        grclear(GR_COLOURBIT | GR_DEPTHBIT);
        grloadidentity();
        grtranslate(0.0f, 0.0f, -1.0f);
        grenable(GR_BLEND);
        screen.draw();
        std::vector<D3DCOLOR> px = readback();
        if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
            writebmp((std::string(folder) + "/" + name + ".bmp").c_str(), px.data(), TW * 4, TW, TH, false);
        return px;
    }
    PlayGuide* guide = nullptr;
    Profile* profile = nullptr;
};

TEST_F(MenuDraw, MainAndInGameMenusShowTheirButtonsOverTheTitle) {
    for (int32_t mode : {MENU_MAIN, MENU_INGAME}) {
        MenuScreen screen(mode);
        const auto px = draw(screen, mode == MENU_MAIN ? "menu_main" : "menu_ingame");
        // The buttons' column on the right, below the middle, is lit; the backdrop covers the
        // rest of the screen.
        EXPECT_GT(region(px, 0.1f, -0.8f, 0.9f, -0.15f), 60.0) << mode;
        EXPECT_GT(region(px, -1.3f, -0.9f, -0.9f, 0.9f), 5.0) << mode;
    }
}

TEST_F(MenuDraw, TheSlotListsAndTheRefusalDrawTheirPanels) {
    for (int i = 0; i < SAVESLOT_COUNT; ++i) std::remove(savefilename(i).c_str());
    ASSERT_TRUE(replacefile(savefilename(5), "Var_Uvi_Razera_19/03/2062 body"));
    for (int32_t mode : {MENU_LOADLIST, MENU_SAVELIST, MENU_SAVEREFUSED}) {
        MenuScreen screen(mode);
        const auto px = draw(screen, "menu_slots" + std::to_string(mode));
        EXPECT_GT(region(px, -0.9f, 0.1f, 0.4f, 0.6f), 20.0) << mode;
    }
    std::remove(savefilename(5).c_str());
}

TEST_F(MenuDraw, TheLevelListShowsOpenAndLockedRows) {
    MenuScreen screen(MENU_LEVELS);
    const auto px = draw(screen, "menu_levels");
    // The first row is open and drawn as a button, a locked one further down in the
    // pressed frame; below the list the screen is dark.
    const double open = region(px, -0.5f, 0.46f, 0.5f, 0.52f);
    const double locked = region(px, -0.5f, -0.2f, 0.5f, -0.14f);
    EXPECT_GT(open, 20.0);
    EXPECT_GT(locked, 20.0);
    EXPECT_NE(open, locked);
    EXPECT_LT(region(px, -1.3f, -0.8f, -0.8f, 0.5f), 5.0);
}

TEST_F(MenuDraw, TheManualShowsItsChapterListAndText) {
    ASSERT_FALSE(guide->chapters.empty());
    guide->selectchapter(0);
    MenuScreen screen(MENU_MANUAL);
    const auto px = draw(screen, "menu_manual");
    EXPECT_GT(region(px, -1.3f, -0.9f, -0.7f, 0.9f), 20.0);  // the framed chapter list
    EXPECT_GT(region(px, -0.5f, -0.7f, 1.2f, 0.8f), 1.0);    // the chapter's text
}

TEST_F(MenuDraw, AStoryPageShowsItsPictureAndText) {
    gStoryIsBriefing = true;
    startstory(gIntroPages);
    gStoryFade = 1.0f;
    MenuScreen screen(MENU_STORY);
    const auto px = draw(screen, "menu_story");
    EXPECT_GT(region(px, -1.3f, -0.8f, -0.2f, 0.9f), 40.0);  // the painted war on the left
    EXPECT_GT(region(px, 0.1f, -0.8f, 1.3f, 0.9f), 5.0);     // the history text on the right
    // Where the text runs past the picture's right edge (x = 2 - aspect) the picture has
    // faded to the black of the cleared screen: no step in shade and no seam of the
    // picture's far edge, above and below the text.
    for (float y0 : {-0.8f, 0.9f}) {
        EXPECT_LT(region(px, 0.45f, y0, 0.66f, y0 + 0.08f), 1.0) << y0;
        EXPECT_LT(region(px, 0.64f, y0, 0.69f, y0 + 0.08f), 1.0) << y0;
    }
    gStoryIsBriefing = false;
}

}  // namespace
