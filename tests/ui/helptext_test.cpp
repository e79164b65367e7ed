// Help texts spot-checked byte for byte, with the chapters they link.
#include <string>

#include "campaign/mission_fixture.h"
#include "ui/helptext.h"
#include "ui/playguide.h"
#include "world/design.h"
#include "world/research.h"

namespace {

// Checks the strings helptext returns for interface ids and the chapter it reports through its
// second argument. Each test runs against a small guide parsed in SetUp, whose chapters differ in
// whether they have a summary and further body text, and the link checks depend on those
// differences. The weapon and research tests instead read shared game tables, so they compare
// against names taken from those tables, and the research test restores the topic it edits.
class HelpTexts : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        // Saved before the guide is constructed, so that TearDown can put the same pointer back.
        previous = gPlayGuide;
        guide = new PlayGuide;
        // A line holding only a dot ends the summary. Colony HQ has a summary and more, Farm has
        // no dot and so only body text, and Mine has a dot with nothing on either side.
        guide->parse(
            "PLAY GUIDE\n"
            "* 5. Starship Classes\nShips.\n.\nMore.\n"
            "* Colony HQ\nThe heart.\n.\nAnd more about it.\n"
            "* Farm\nFields with no summary line.\n"
            "* Mine\n.\n");
    }
    void TearDown() override {
        delete guide;
        // Restored after the delete, so the global does not keep the address of the freed guide.
        gPlayGuide = previous;
        MissionTest::TearDown();
    }
    PlayGuide* guide = nullptr;
    PlayGuide* previous = nullptr;
};

TEST_F(HelpTexts, FixedTextsByteForByte) {
    // Exact comparison matters: some hot key texts close their colour with <#> and others leave it
    // open. Id 157 is module 5, so module ids count from 152.
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {
        {4262, "I am tooltip\nnumber 4262"},
        {11000, "I am tooltip\nnumber 11000"},
        {4280, ""},
        {86, "Game Menu <#B8FF>Esc<#>"},
        {8439, "Previous Planet <#B8FF>C<#>"},
        {8440, "Next Planet <#B8FF>V"},
        {81, "Pause <#B8FF>F1"},
        {84, "Super Fast <#B8FF>F4"},
        {91, "Deselect this ship type\nHold SHIFT to deselect in groups of 5"},
        {4274,
         "New messages are available.\nDelete old messages by clicking them\n with the right mouse button."},
        {4290, "Colony ship on route..."},
        {4291, "<#FF0>Colony HQ<#>"},
        {4296, "<#FF0>MegaCity<#>"},
        {4298, "<#F00>Needs More Food.<#>"},
        {4304, "<#F00>Under Revolt!<#>"},
        {4319, "Power"},
        {4324, "Ship"},
        {4325, ""},
        {87, "Fuel available to your fleet\n<#0FF>(Info: press i)<#>"},
        {157, "\n<#0FF>(Info: press i)<#>"},  // module 5 has no description
        {153, "Armour Plating\nIncreases total armour based on the chassis' size\n<#0FF>(Info: press i)<#>"},
        {96, "Corvette Chassis\nArmour:40\nHard Points: 2\nWeaponary:4 Turrets\n<#0FF>(Info: press i)<#>"},
    };
    // A null link is accepted when the caller wants only the text.
    for (const auto& c : cases) EXPECT_EQ(helptext(c.id, nullptr), c.text) << c.id;
    EXPECT_EQ(colonywarningtext(-1), "");
}

TEST_F(HelpTexts, ChaptersAreLinkedForTheKeyI) {
    const Chapter* link = nullptr;
    helptext(93, &link);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->title, "5. Starship Classes");
    helptext(86, &link);
    // The link still held the Starship Classes chapter from the call before, so null here shows
    // that helptext clears it.
    EXPECT_EQ(link, nullptr);
    helptext(87, &link);
    EXPECT_EQ(link, nullptr) << "no Fuel chapter in this manual";

    // A building with a chapter: its summary and, when the body says more, the info hint.
    const std::string hq = helptext(0, &link);
    EXPECT_EQ(link, guide->findchapter("Colony HQ"));
    // A result of 0 from rfind with position 0 means the text starts with this prefix. The cost
    // figure itself is skipped, and the next check resumes at its dollar sign.
    EXPECT_EQ(hq.rfind("<#FF0>Colony HQ<#>\nCost ", 0), 0u) << hq;
    EXPECT_NE(hq.find("$\nThe heart.\n<#0FF>(Info: press i)<#>\n"), std::string::npos) << hq;
    // A chapter without a summary is linked but adds no summary; the hint follows only a
    // body that says more than the summary.
    const std::string mine = helptext(21, &link);
    EXPECT_EQ(link, guide->findchapter("Mine"));
    // The empty summary leaves a blank line after the cost, and no hint follows because the body
    // is empty too.
    EXPECT_NE(mine.find("$\n\nNone on Planet."), std::string::npos) << mine;
    const std::string farm = helptext(8, &link);
    EXPECT_NE(farm.find("$\n<#0FF>(Info: press i)<#>\nNone on Planet."), std::string::npos) << farm;
    // Structures mark a chapter with a summary.
    EXPECT_EQ(helptext(37 + 8, &link), "<#FF0>Farm<#>");
    // Structure ids are 37 plus the building type, so 37 is type 0, the Colony HQ, and 45 is type
    // 8, the Farm, which has no summary and so no mark.
    EXPECT_EQ(helptext(37 + 0, &link), "<#FF0>Colony HQ<#><#0FF> (i)<#>");
    EXPECT_EQ(helptext(37 + 31, &link), "");
}

TEST_F(HelpTexts, WeaponsShareDescriptionsAndWeaponZeroHasNone) {
    const bool owntables = gWeaponNames == nullptr;
    // The tables are global and may already be filled, so they are built only when still null.
    if (owntables) Design::initalise();
    ASSERT_NE(gWeaponNames, nullptr);
    const std::string info = "\n<#0FF>(Info: press i)<#>";
    // Weapon ids start at 106. With no description, a blank line stands between the name and the
    // hint.
    EXPECT_EQ(helptext(106, nullptr), "<#FF0>" + gWeaponNames[0] + "<#>\n\n" + info.substr(1));
    EXPECT_EQ(helptext(106 + 29, nullptr),
              "<#FF0>" + gWeaponNames[29] + "<#>\nEnergy Lance\nLong range\n25 energy damage" + info);
    EXPECT_EQ(helptext(106 + 5, nullptr),
              "<#FF0>" + gWeaponNames[5] +
                  "<#>\nMissile\nLong range\n10 damage per missile\nAffected by defensive "
                  "counter measures\n+25% chance to hit\nLimited Ammo" +
                  info);
}

TEST_F(HelpTexts, MilitaryTechnologiesShowNoFundingLine) {
    Research* r = Research::get();
    ASSERT_NE(r, nullptr);
    // Topic 0 as an open military and then an open civil technology.
    const uint32_t flags = r->flags[0];
    const int32_t progress = r->progress[0];
    r->progress[0] = 0;
    // Bit 8 selects the military wording. Clearing it below turns the same topic into a civil one.
    r->flags[0] = (flags & ~TECH_RESEARCHED) | 8;
    const std::string m = helptext(10443, nullptr);
    // Leaving off the first letter catches both "Funding" and "funding".
    EXPECT_EQ(m.find("unding"), std::string::npos) << m;
    EXPECT_NE(m.find("\nMilitary technology\n<#f00>Not Started<#>\n"), std::string::npos) << m;
    r->flags[0] &= ~8u;
    const std::string c = helptext(10443, nullptr);
    EXPECT_NE(c.find("Civil technology: "), std::string::npos) << c;
    EXPECT_NE(c.find("\nClick to set this as the current research project"), std::string::npos);
    r->flags[0] |= TECH_RESEARCHED;
    // Once researched, the text is only name, kind and state: the prompt to choose the project is
    // gone.
    EXPECT_EQ(helptext(10443, nullptr), "<#ff0>" + r->names[0] + "<#>\nCivil technology\n<#0f0>Complete<#>");
    r->flags[0] = flags;
    r->progress[0] = progress;
}

}  // namespace
