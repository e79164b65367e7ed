/*
 * Checks the wording of the game's messages, looked up by integer id, and the strings for icons
 * and difficulty levels. Tests that read the tables make a local Tables, which has them filled
 * first and freed when the test ends. Some tests pin exact texts; others sweep every id below
 * kGameTextCount for placeholders, colour tags or empty entries. Adding or rewording a message can
 * therefore mean changing the id lists of several tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/gametext.h"

namespace {

// Owns the four arrays for the length of a test, so they are released even when a failed ASSERT
// returns early. freetexttables gets the same pointers that filltexttables set, so a test must not
// reassign them.
struct Tables {
    std::string *bodies = nullptr, *titles = nullptr, *hints = nullptr, *labels = nullptr;
    Tables() { filltexttables(bodies, titles, hints, labels); }
    ~Tables() { freetexttables(bodies, titles, hints, labels); }
};

// Searches again one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The searched text must not be empty, as that matches at every position.
int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(GameTextTables, IconTagFormsMarkupForAnyInteger) {
    EXPECT_EQ(icontag(15), "<@15>");
    EXPECT_EQ(icontag(-16), "<@-16>");
    EXPECT_EQ(icontag(0), "<@0>");
}

TEST(GameTextTables, DifficultyLabelsCarryTheirIcons) {
    Tables t;
    EXPECT_EQ(difficultytext(0), "Difficulty:");
    EXPECT_EQ(difficultytext(1), "Normal <@13>");
    EXPECT_EQ(difficultytext(2), "Hard <@15>");
}

TEST(GameTextTables, TitlesOfEventAndRangeIds) {
    Tables t;
    struct Case {
        int id;
        const char* title;
    } cases[] = {
        {0, "%p Colonisable"},
        {3, "<#F00>Colonies on %p overrun<#>"},
        {14, "%p City matures into a MegaCity!"},
        {18, "NEWS FLASH"},
        {19, "NEWS FLASH"},
        {24, "<#FF0>Mission Won!<#>"},
        {54, "Researched '%r'"},
        {55, ""},  // unnamed ids stay empty
        {60, "UEO Orders"},
        {74, "UEO Orders"},
        {97, "Mission Won!"},
        {160, "<#0F0>Fleet gained level<#>"},
        {165, "<#0F0>Fleet gained level<#>"},
        {214, ""},
        {259, "Tiberne Orders"},
        {276, "Tiberne Orders"},
        {345, "<#FF0>Cephrun Stabilised<#>"},
        {358, "NEWS FLASH"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.titles[c.id], c.title) << "id " << c.id;
}

TEST(GameTextTables, PlanetPlaceholderStandsExactlyWhereListed) {
    Tables t;
    // Ids whose title and body both name the planet.
    const int both[] = {0,  1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,
                        13, 14, 15, 16, 17, 56, 157, 158, 159, 243, 244, 329, 339};
    // Ids where only the body does (their bodies belong to the missions).
    const int bodyonly[] = {51,  63,  71,  90,  92,  107, 108, 135, 143, 147, 171, 199, 241, 247,
                            259, 285, 286, 295, 300, 301, 308, 310, 312, 326, 334, 342, 347};
    // Both arrays start all false, so an id in neither list is expected to have no planet
    // placeholder. Id 56 becomes true in both, id 51 only in inbody.
    bool intitle[kGameTextCount] = {}, inbody[kGameTextCount] = {};
    for (int id : both) intitle[id] = inbody[id] = true;
    for (int id : bodyonly) inbody[id] = true;
    for (int id = 0; id < kGameTextCount; ++id) {
        EXPECT_EQ(t.titles[id].find("%p") != std::string::npos, intitle[id]) << "title " << id;
        // An empty body is passed over here even for a listed id; the test of named ids further
        // down is the one that demands a text.
        if (!t.bodies[id].empty()) {
            EXPECT_EQ(t.bodies[id].find("%p") != std::string::npos, inbody[id]) << "body " << id;
        }
        // %r only in id 54.
        EXPECT_EQ(count(t.titles[id] + t.bodies[id], "%r"), id == 54 ? 2 : 0) << id;
    }
}

TEST(GameTextTables, ColourTagsAreBalancedAndOfTheFourKinds) {
    Tables t;
    for (int id = 0; id < kGameTextCount; ++id) {
        const std::string& s = t.titles[id];
        int open = count(s, "<#F00>") + count(s, "<#FF0>") + count(s, "<#0F0>") + count(s, "<#FF8>");
        // Each "<#" begins an opening or a closing tag, so taking away the closing ones leaves the
        // openings of whatever colour, and a fifth colour breaks the equality. Title 3 has two
        // "<#" and one "<#>", which gives 1, matching its single "<#F00>".
        EXPECT_EQ(open, count(s, "<#") - count(s, "<#>")) << "title " << id << ": " << s;
        // Compares totals only, so the order of the tags within a title is not checked.
        EXPECT_EQ(open, count(s, "<#>")) << "title " << id << ": " << s;
    }
}

TEST(GameTextTables, EventBodiesAndTierVariants) {
    Tables t;
    EXPECT_EQ(t.bodies[2], "Combat has started in orbit around %p.");
    EXPECT_EQ(t.bodies[3],
              "Your colonies at %p have been overrun by an attacking fleet!\n\n"
              "Send a fleet to recapture the planet before they gain control.");
    EXPECT_EQ(t.bodies[54], "Research of '%r' has been completed.");
    // 157..159 are 10..12 without their last sentence about expanding further.
    for (int tier = 1; tier <= 3; ++tier) {
        const std::string& full = t.bodies[9 + tier];
        const std::string& capped = t.bodies[156 + tier];
        // Stops on an empty text, because back() below needs a character and an empty prefix would
        // match any body.
        ASSERT_FALSE(capped.empty());
        // The shorter text must be the exact start of the longer one, so rewording body 10 means
        // rewording 157 as well.
        EXPECT_EQ(full.compare(0, capped.size(), capped), 0) << tier;
        EXPECT_GT(full.size(), capped.size() + 20) << tier;
        EXPECT_EQ(capped.back(), '.');
    }
    for (int id = 160; id <= 165; ++id) EXPECT_FALSE(t.bodies[id].empty()) << id;
}

TEST(GameTextTables, HintsCoverEveryTechnologyButTheLast) {
    Tables t;
    EXPECT_EQ(t.hints[0],
              "Building a Fuel Synthery on a minerals deposit increases your fleet's fuel cap by 1 "
              "point.");
    EXPECT_EQ(t.hints[10],
              "Your colonyships may now travel further from your colonies to reach more worlds.");
    // Indices 0 to 44 carry text, and the array must still reach index 45, whose entry is empty.
    for (int i = 0; i < 45; ++i) EXPECT_FALSE(t.hints[i].empty()) << i;
    EXPECT_TRUE(t.hints[45].empty());
}

}  // namespace

namespace {

TEST(GameTextTables, EveryTextTheCampaignPostsHasABody) {
    Tables t;
    std::vector<int> ids;
    for (int id = 20; id <= 39; ++id) ids.push_back(id);
    for (int id = 42; id <= 52; ++id) ids.push_back(id);
    for (int id = 57; id <= 67; ++id) ids.push_back(id);
    for (int id = 210; id <= 213; ++id) ids.push_back(id);
    for (int id = 350; id <= 358; ++id) ids.push_back(id);
    for (int id : ids) EXPECT_FALSE(t.bodies[id].empty()) << id;
    EXPECT_NE(t.bodies[20].find("<#FF0>"), std::string::npos);
    // Body 20 alone may hold colour markup. The tag balance test reads titles only, so a tag in
    // another body is caught here.
    for (int id = 0; id < kGameTextCount; ++id)
        if (id != 20) {
            EXPECT_EQ(t.bodies[id].find("<#"), std::string::npos) << id;
        }
}

}  // namespace

namespace {

// Every id the list names (every id with a title) carries a body; the two ids the list
// leaves out stay empty in both tables.
TEST(GameTextTables, EveryNamedIdHasABodyAndTheUnnamedStayEmpty) {
    Tables t;
    for (int id = 0; id < kGameTextCount; ++id) {
        if (id == 55 || id == 214) {
            EXPECT_TRUE(t.titles[id].empty()) << id;
            EXPECT_TRUE(t.bodies[id].empty()) << id;
        } else {
            EXPECT_FALSE(t.titles[id].empty()) << id;
            EXPECT_FALSE(t.bodies[id].empty()) << id;
        }
    }
}

}  // namespace
