/*
 * Checks the campaign's mission table from lookup to result: names and bounds, which wins open
 * which missions, scores as percentages, and the text pages shown before, during and after a
 * mission. Most tests put a ScriptedMission with chosen objectives and ratings into a table slot,
 * start it by index, and compare the global page text it produces. The table, the current mission,
 * the page and the player's profile are shared state, so a mission made inside a loop has to be
 * taken out of the table, and dropped as the current mission, before it goes out of scope.
 */
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "campaign/mission_fixture.h"
#include "ui/guimanager.h"
#include "campaign/gametext.h"
#include "world/faction.h"
#include "world/starsystem.h"

namespace {

// A scripted-looking mission: its own objectives, ratings and briefing.
struct ScriptedMission : Mission {
    ScriptedMission(const char* missionname, int objectivecount, int combatrating, int economyrating,
                    const char* briefingtext)
        : Mission(missionname),
          objectives(objectivecount),
          combat(combatrating),
          economy(economyrating),
          text(briefingtext) {}
    int objectivecount() override { return objectives; }
    int combatrating() override { return combat; }
    int economyrating() override { return economy; }
    const char* briefing() override { return text; }
    // Objective ids count up from the base, so 0x1002 reads "goal 2".
    std::string objectivetext(int id, Planet*) override {
        return "goal " + std::to_string(id - kMissionObjectiveBase);
    }
    // Counts the calls, so a test can tell that a mission ended exactly once.
    void onmissionend() override { ++ended; }
    int objectives, combat, economy;
    const char* text;
    int ended = 0;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(MissionTest, CampaignTableNamesAndBounds) {
    EXPECT_EQ(gMissionCount, 36);
    EXPECT_EQ(missionlistsize(), 11);
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {0, "Zorozevazov Udoz"},
        {1, "Var Uvi Razera"},
        {2, "Vavaruru Ruruzi"},
        {7, "-Unplayable Placeholder-"},
        {10, "The Luyten Incident"},
        {11, "The Drovanel"},
        {35, "Legacy of Cephrun Campaign"},
        {-1, "--- ??? ---"},
        {36, "--- ??? ---"},
    };
    // Index 7 is a real entry that happens to be named a placeholder; -1 and 36 lie just outside
    // the table and get the unknown name.
    for (const auto& c : cases) EXPECT_EQ(missionname(c.index), c.name) << c.index;
    // An emptied slot inside the table must behave like an index outside it: unknown name, no
    // score, no start.
    useentry(4, nullptr);
    EXPECT_EQ(missionname(4), "--- ??? ---");
    EXPECT_EQ(missionmaxscore(4), 0);
    EXPECT_FALSE(startmission(4, true));
    EXPECT_FALSE(startmission(36, true));
    EXPECT_FALSE(startmission(-1, true));
    // None of the refused starts may leave a current mission behind.
    EXPECT_EQ(gMission, nullptr);

    // A second build keeps the table that exists.
    Mission* first = gMissions[0];
    buildmissiontable();
    EXPECT_EQ(gMissions[0], first);
}

// Mission 0 is open from the start, and winning 0 and 1 opens 1 and 2. Winning the third opens
// entry 10 rather than 3, and wins at 3 or 9 open nothing. A win counts with flags 1 (normal), 2
// (hard) or 3 (both).
TEST_F(MissionTest, WinsUnlockTheNextMission) {
    const struct {
        const char* what;
        std::vector<std::pair<int, unsigned>> won;
        std::vector<int> unlocked;
    } cases[] = {
        {"a new profile", {}, {0}},
        {"first won on normal", {{0, 1}}, {0, 1}},
        {"first won on hard", {{0, 2}}, {0, 1}},
        {"two won", {{0, 1}, {1, 3}}, {0, 1, 2}},
        {"three won", {{0, 1}, {1, 1}, {2, 2}}, {0, 1, 2, 10}},
        {"later entries never open", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {9, 1}}, {0, 1, 2, 10}},
    };
    for (const auto& c : cases) {
        profile->clear();
        for (auto [mission, flags] : c.won) profile->record(mission, true)->flags = flags;
        std::vector<int> unlocked;
        for (int i = 0; i < gMissionCount; ++i)
            if (missionunlocked(i)) unlocked.push_back(i);
        EXPECT_EQ(unlocked, c.unlocked) << c.what;
    }
}

TEST_F(MissionTest, LevelScoreIsAPercentOfTheMaximum) {
    ScriptedMission fifteen("fifteen", 15, 0, 1, nullptr);
    ScriptedMission hundred("hundred", 100, 0, 1, nullptr);
    useentry(6, &fifteen);
    // The fixture keeps one replaced entry, already used for slot 6, so slot 8 is saved and put
    // back by hand.
    Mission* const eighth = gMissions[8];
    gMissions[8] = &hundred;
    // Each objective is worth up to three points: 15 * 3 = 45 and 100 * 3 = 300.
    EXPECT_EQ(missionmaxscore(6), 45);
    EXPECT_EQ(missionmaxscore(8), 300);
    EXPECT_EQ(missionmaxscore(3), 0);
    const struct {
        int index, score;
        const char* text;
    } cases[] = {
        {6, 0, "0%"},    {6, 15, "33%"},   {6, 44, "97%"}, {6, 45, "100%"},
        {8, 299, "99%"}, {8, 300, "100%"}, {3, 5, "0%"},
    };
    for (const auto& c : cases) {
        // A score of s: s objectives achieved on normal only.
        MissionRecord* r = profile->record(c.index, true);
        r->achieved.clear();
        // An objective achieved on normal gives one point. The ids may run past the mission's own
        // count, as 300 marks against 100 objectives do here.
        for (int i = 0; i < c.score; ++i) r->achieved.insert(kMissionObjectiveBase + i);
        EXPECT_EQ(levelscoretext(c.index), c.text) << c.index << " " << c.score;
    }
    gMissions[8] = eighth;
}

TEST_F(MissionTest, StartingAMissionShowsItsBriefing) {
    ASSERT_TRUE(startmission(3, true));
    EXPECT_EQ(gMissionIndex, 3);
    EXPECT_EQ(gMission, gMissions[3]);
    EXPECT_EQ(game->year, 2062);
    EXPECT_EQ(game->currentsystem, &game->systems[0]);
    EXPECT_TRUE(gStoryIsBriefing);
    EXPECT_EQ(currentstorypage(), &gMissionPage);
    EXPECT_EQ(gMissionPage.type, 1);
    EXPECT_STREQ(gMissionPage.image, "Story/Colonial.BMP");
    // The page points into the string's own buffer, so it has to be set again whenever the text is
    // rebuilt.
    EXPECT_EQ(gMissionPage.text, gMissionPageText.c_str());
    float colour[3];
    Faction::colour(1, colour);
    // The faction's colour channels are scaled by 255, truncated and packed below a full alpha
    // byte. No Combat line is expected, since a rating of zero leaves its line out.
    const std::string expected =
        "\n\n\n\n\nMission:\tCities of Jupiter\n\nYear:\t2062\nSystem:\tSol\n"
        "Faction:\t" +
        colourtag(0xFF000000u | uint32_t(colour[0] * 255) << 16 | uint32_t(colour[1] * 255) << 8 |
                  uint32_t(colour[2] * 255)) +
        "Colonial<#>\n\nEconomy:\t<@15>\n\n\n";
    EXPECT_EQ(gMissionPageText, expected);
}

TEST_F(MissionTest, BriefingShowsTheRatings) {
    const struct {
        int combat, economy;
        const char* text;
        // Only the end of the page is compared. Each rating repeats its mark that many times. A
        // null briefing adds nothing after the ratings, while an empty one still adds its two line
        // breaks.
        const char* ratings;
    } cases[] = {
        {3, 2, "Hold the line.", "Combat:\t<@15><@15><@15>\nEconomy:\t<@15><@15>\n\n\nHold the line."},
        {1, 0, nullptr, "<#>\n\nCombat:\t<@15>\n"},
        {0, 0, "", "<#>\n\n\n\n"},
    };
    for (const auto& c : cases) {
        ScriptedMission m("rated", 0, c.combat, c.economy, c.text);
        useentry(9, &m);
        ASSERT_TRUE(startmission(9, true));
        const std::string& page = gMissionPageText;
        ASSERT_GE(page.size(), std::string(c.ratings).size());
        EXPECT_EQ(page.substr(page.size() - std::string(c.ratings).size()), c.ratings);
        // The slot and the current mission both refer to m, which dies at the end of this pass;
        // swapped = -1 tells the fixture that nothing is left to restore.
        gMissions[9] = original;
        swapped = -1;
        setmission(nullptr);
    }
}

TEST_F(MissionTest, EndingAMissionWonOrLost) {
    const struct {
        int link;
        int result;
        const char* status;
        const char* image;
        int type;
        bool won;
    } cases[] = {
        {0, 2, "Status:\t<#FF0>Mission Won!<#>\n", "Story/Colonial.BMP", 2, true},
        {1, 1, "Status:\t<#F00>Mission Lost.<#>\n", "Story/Nuclear.BMP", 3, false},
    };
    for (const auto& c : cases) {
        // The first case records a win for mission 6, which would make the lost case look won.
        profile->clear();
        ScriptedMission m("ending", 2, 0, 1, nullptr);
        useentry(6, &m);
        ASSERT_TRUE(startmission(6, true));
        closemenu();
        game->update();
        // Links that don't belong to an ending are refused and leave the result at 0.
        EXPECT_FALSE(endmissionwith(-1));
        EXPECT_FALSE(endmissionwith(0x1000));
        EXPECT_EQ(game->missionresult, 0);

        EXPECT_TRUE(endmissionwith(c.link));
        EXPECT_EQ(game->missionresult, c.result);
        // The win is already in the profile here, before the frame step that finishes the mission.
        EXPECT_EQ(missionwon(6), c.won);
        startstory(nullptr);
        game->update();  // the frame step finishes the mission
        EXPECT_EQ(m.ended, 1);
        EXPECT_FALSE(gStoryIsBriefing);
        EXPECT_EQ(gMissionPage.type, c.type);
        EXPECT_STREQ(gMissionPage.image, c.image);
        EXPECT_TRUE(contains(gMissionPageText, "Mission:\tending\n"));
        EXPECT_TRUE(contains(gMissionPageText, c.status)) << gMissionPageText;
        EXPECT_TRUE(contains(gMissionPageText, "HiScore:\t0%\n\n"));
        // After a result every objective is listed; those never added are unknown.
        EXPECT_TRUE(contains(gMissionPageText, "<#800>      0)\t--- ??? ---<#>\n"));
        EXPECT_TRUE(contains(gMissionPageText, "<#800>      1)\t--- ??? ---<#>\n"));
        gGuiManager->updatemenu();
        ASSERT_NE(gGuiManager->menu, nullptr);
        EXPECT_EQ(gGuiManager->menu->mode, 7);  // the summary page
        endstory();
        gGuiManager->updatemenu();
        ASSERT_NE(gGuiManager->menu, nullptr);
        EXPECT_EQ(gGuiManager->menu->mode, 6);  // then the level list
        // Leaving the summary also clears the result.
        EXPECT_EQ(game->missionresult, 0);
        gMissions[6] = original;
        swapped = -1;
        setmission(nullptr);
    }
}

TEST_F(MissionTest, SummaryOfARunningMissionListsTheObjectivesSoFar) {
    ScriptedMission m("running", 3, 0, 1, nullptr);
    useentry(6, &m);
    gDifficulty = 1;
    ASSERT_TRUE(startmission(6, true));
    // Objective 1 is never added; the list below must skip it while the mission runs and show it
    // as unknown once there is a result.
    addobjective(0x1000);
    addobjective(0x1002);
    gObjectiveList->setstate(0x1002, 1);
    // The profile's marks as other games left them: 0x1000 on hard, 0x1002 on normal only.
    profile->record(6, true)->achievedhard = {0x1000};
    profile->record(6, true)->achieved = {0x1000, 0x1002};
    missionbriefingtext(false);
    // A reference, so it also sees the text rebuilt by the second call below.
    const std::string& page = gMissionPageText;
    EXPECT_TRUE(contains(
        page, "Mission:\trunning\n" + difficultytext(0) + "\t" + difficultytext(2) + "\nYear:\t2062\n\n"));
    // Two of three added, one of them done: (2 + 1) * 50 / 3.
    EXPECT_TRUE(contains(page, "Status:\tMission in Progress. (50%)\n")) << page;
    EXPECT_TRUE(contains(page, "\nObjectives:\n\n<#FFF><@15>   0)\tgoal 0<#>\n<#080><@13>   2)\tgoal 2<#>\n"))
        << page;
    EXPECT_FALSE(contains(page, "1)\t"));
    EXPECT_EQ(gMissionPage.type, 2);

    // With a result set, the same objectives change colour: the open goal 0 goes from white to
    // grey and the finished goal 2 from green to white.
    game->missionresult = 2;
    missionbriefingtext(false);
    EXPECT_TRUE(contains(page,
                         "<#888><@15>   0)\tgoal 0<#>\n<#800>      1)\t--- ??? ---<#>\n"
                         "<#FFF><@13>   2)\tgoal 2<#>\n"))
        << page;
    game->missionresult = 0;
}
