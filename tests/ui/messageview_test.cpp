// Opening a message in the message window: its texts, sender and buttons, and the end of a
// mission that an end code brings.
#include <string>

#include "campaign/mission_fixture.h"
#include "ui/guimanager.h"
#include "world/message.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

TEST(MessageTexts, DateLinesAndSenderCaptions) {
    // Dates count days in years of 360 and months of 30, and month and day print from one: 359 is
    // month index 11 and day index 29, so 12:30, while the year prints as it is.
    const struct {
        int date;
        const char* line;
    } dates[] = {{0, "DATE 0:01:01"}, {359, "DATE 0:12:30"}, {2062 * 360 + 2 * 30 + 18, "DATE 2062:03:19"}};
    for (const auto& d : dates) EXPECT_EQ(messagedateline(d.date), d.line) << d.date;

    EXPECT_EQ(advisorcaption(0), "Bram Coltier\nOperations Advisor");
    EXPECT_EQ(advisorcaption(3), "Dorran Fellick\nHead of Stellar Research");
    // Numbers 12 to 17 repeat the captions of 6 to 11, so the fixture's advisor 12 has the same
    // caption as 6.
    for (int angry = 12; angry < 18; ++angry)
        EXPECT_EQ(advisorcaption(angry), advisorcaption(angry - 6)) << angry;
    EXPECT_EQ(advisorcaption(18), "??? - Hostile Pirates");
    EXPECT_EQ(advisorcaption(19), "??? - Hostile Attackers");
    // Numbers just outside 0 to 19 give an empty caption.
    EXPECT_EQ(advisorcaption(-1), "");
    EXPECT_EQ(advisorcaption(20), "");
}

class MessageView : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_TRUE(startmission(3, true));
        closemenu();
        message.body = "The colony ship has landed.";
        message.date = 2062 * 360 + 2 * 30 + 18;
        message.advisor = 12;
    }
    // shownmessage points into this fixture, so it is cleared before the fixture dies, and the
    // result an end code set goes back to 0.
    void TearDown() override {
        game->shownmessage = nullptr;
        game->missionresult = 0;
        startstory(nullptr);
        MissionTest::TearDown();
    }
    // Can be called again within one test: each call shows the same message afresh, with whatever
    // fields the test changed in between.
    void open(int link) {
        message.link = link;
        game->shownmessage = &message;
        game->showmessage();
    }
    std::string text(int id) const { return gGuiManager->messagewindow->find(id)->text; }
    // A button needs some height as well to count as shown, so one that is visible but collapsed
    // to zero is treated as hidden.
    bool shown(Widget* w) const { return w->visible && w->height > 0.0f; }
    Message message;
};

TEST_F(MessageView, AnOrdinaryMessageFillsTheWindowAndOffersClose) {
    open(5);
    EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_MESSAGE));
    EXPECT_TRUE(message.read);
    EXPECT_EQ(text(48), "The colony ship has landed.");
    EXPECT_EQ(text(4153), "DATE 2062:03:19");
    EXPECT_EQ(text(4154), "Mr Osuvaro\nAsian Industries");
    EXPECT_TRUE(gGuiManager->portraitframe->visible);
    EXPECT_TRUE(shown(gGuiManager->closebutton));
    EXPECT_FALSE(shown(gGuiManager->finishbutton));
    EXPECT_FALSE(shown(gGuiManager->gotobutton)) << "no planet";
    EXPECT_EQ(game->missionresult, 0);

    // A planet in an explored system offers Go To; in an unexplored one it does not.
    StarSystem& sol = game->systems[0];
    ASSERT_GT(sol.planetcount, 1);
    // The planet's system is set by hand, so the explored flag switched below belongs to the
    // system the message's planet points to.
    message.planet = &sol.planets[1];
    message.planet->system = &sol;
    sol.explored = 1;
    open(5);
    EXPECT_TRUE(shown(gGuiManager->gotobutton));
    sol.explored = 0;
    open(5);
    EXPECT_FALSE(shown(gGuiManager->gotobutton));
    EXPECT_TRUE(shown(gGuiManager->closebutton));
    sol.explored = 1;

    // With advisor -1 the caption is empty and the portrait frame is hidden.
    message.advisor = -1;
    open(5);
    EXPECT_EQ(text(4154), "");
    EXPECT_FALSE(gGuiManager->portraitframe->visible);
}

TEST_F(MessageView, EndCodesEndTheMissionAndOfferOnlyFinish) {
    const struct {
        int link;
        int32_t result;
        uint32_t profileflags;
    } cases[] = {{0, 2, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        // Both are cleared for each case, or flag 1 left by link 0 would still be there when link
        // 1 expects 0.
        profile->clear();
        game->missionresult = 0;
        open(c.link);
        EXPECT_EQ(game->missionresult, c.result) << c.link;
        EXPECT_EQ(profile->flags(gMissionIndex), c.profileflags) << c.link;
        EXPECT_TRUE(shown(gGuiManager->finishbutton)) << c.link;
        EXPECT_FALSE(shown(gGuiManager->closebutton)) << c.link;
        EXPECT_FALSE(shown(gGuiManager->gotobutton)) << c.link;
        // While the result is set the ordinary close leaves the window open.
        closemessagepanel();
        EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_MESSAGE)) << c.link;
    }
}

}  // namespace
