// The planet and colony help texts, byte for byte, over a small world: body 1 a grid of land
// with colonies the tests found, body 2 a gas giant.
#include <gtest/gtest.h>

#include <string>

#include "campaign/colony_fixture.h"
#include "ui/helptext.h"
#include "ui/hudtext.h"
#include "ui/playguide.h"
#include "world/ledger.h"

namespace {

// Compares the help texts with exact strings, so colour tags, tabs and line breaks count as much
// as the words. Some tests call the text builders directly, others go through helptext, where a
// number selects a planet, a sector's colony or a row of the selected colony. Those lookups depend
// on the game's current system, current planet and selected colony; the fixture sets the first two
// and a test selects the colony itself. Tests typically build one colony, check its text, then
// change a few fields and check again, so later expectations rest on the values left by earlier
// steps.
const std::string INFO = "<#0FF>(Info: press i)<#>";

class ColonyTexts : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
        otherplanet().size = 20.0;
        // The global guide is remembered before the test's own is constructed, so that TearDown
        // can put it back.
        previous = gPlayGuide;
        guide = new PlayGuide;
        // A line starting with an asterisk opens a chapter; the two titles here are the ones the
        // gauge rows are expected to link to.
        guide->parse(
            "PLAY GUIDE\n* Colony Growth\nPeople need food.\n.\nMore.\n* Power Generation\nWatts.\n");
    }
    void TearDown() override {
        delete guide;
        // Restored after the delete, so the global cannot be left pointing at the destroyed guide.
        gPlayGuide = previous;
        WorldFixture::TearDown();
    }
    // A tier 1 colony of 525 thousand (the food scale puts it at 4.5: 5 food needed) with 4
    // food, short of power, growing and fairly happy.
    Colony* sample(int faction = 1) {
        // The parameter hides the fixture method of the same name, hence the explicit this. The
        // constructor also enters the colony in the planet's list, so it can be found without
        // further registration.
        Colony* c = new Colony(&planet(), this->faction(faction), centre());
        c->tier = 1;
        c->populationcount = 525;
        c->populationchange = 3;
        c->foodsupply = 4;
        c->powermade = 10;
        c->powerneeded = 12;
        c->happiness = 65.7f;
        return c;
    }
    // Takes the wording from the ledger itself, so these tests check where its text appears and
    // not what it says.
    static std::string ledger(const Colony* c) {
        std::string s;
        c->ledger->gettext(s);
        return s;
    }
    PlayGuide* guide = nullptr;
    PlayGuide* previous = nullptr;
};

// The scale depends on tier and population together, so both are set for each case on the one
// reused colony. Tier 1 with 525 thousand gives 4.5, the figure behind the sample's need of 5
// food.
TEST_F(ColonyTexts, FoodScalePopulationFollowsTheTierBand) {
    const struct {
        int tier, people;
        double scale;
    } cases[] = {{0, 10, 1.0}, {0, 50, 3.0}, {1, 525, 4.5}, {4, 550000, 37.5}, {5, 3000000, 100.0}};
    Colony* c = new Colony(&planet(), faction(1), centre());
    for (const auto& k : cases) {
        c->tier = k.tier;
        c->populationcount = k.people;
        EXPECT_DOUBLE_EQ(foodscalepopulation(*c), k.scale) << k.tier << " " << k.people;
    }
}

TEST_F(ColonyTexts, SummaryAndShipTexts) {
    Colony* c = sample();
    // Food 4 is below the need, 4.5 rounded up to 5, and power 10 is below 12. Both are shown in
    // red, but only power gets a warning line. Happiness 65.7 is cut to 65, not rounded.
    EXPECT_EQ(colonysummarytext(*c),
              "<#FF0>Tier 1 Colony<#>\n<#F00>Needs more Power!<#>\n\n"
              "<@5><#08F>Pop: \t525 thousand<#>\n"
              "   <#F00>Food: \t4<#><#F00> / 5<#>\n"
              "<#840><@13><#><#F00>Power: \t10<#><#F00> / 12<#>\n\n"
              "<@8><#FFA0>Happiness: \t65%\n");
    // Enough food and power: no warning, the gain colours.
    c->foodsupply = 5;
    // Power made now equals power needed, as food 5 equals its need: meeting the need exactly
    // counts as enough.
    c->powermade = 12;
    EXPECT_EQ(colonysummarytext(*c),
              "<#FF0>Tier 1 Colony<#>\n\n"
              "<@5><#08F>Pop: \t525 thousand<#>\n"
              "   <#0F0>Food: \t5<#><#08F> / 5<#>\n"
              "<#FF0><@13><#><#FF0>Power: \t12<#><#840> / 12<#>\n\n"
              "<@8><#FFA0>Happiness: \t65%\n");

    c->shipdaysleft = 1;
    EXPECT_EQ(colonyshiptext(*c), "<#FF0>Colony Ship Destination<#>\n\n1 Day left to arrival.");
    c->shipdaysleft = 2;
    EXPECT_EQ(colonyshiptext(*c), "<#FF0>Colony Ship Destination<#>\n\n2 Days left to arrival.");
    // While the ship is on its way the tooltip shows it; the ledger follows on request.
    EXPECT_EQ(colonytooltiptext(c, false), colonyshiptext(*c));
    EXPECT_EQ(colonytooltiptext(c, true), colonyshiptext(*c) + "\n" + ledger(c));
    // Zero days left means no ship is under way, so the tooltip returns to the summary.
    c->shipdaysleft = 0;
    EXPECT_EQ(colonytooltiptext(c, false), colonysummarytext(*c));
    // No colony gives an empty text even when the ledger is asked for.
    EXPECT_EQ(colonytooltiptext(nullptr, true), "");
}

TEST_F(ColonyTexts, OnlyThePlayersColoniesHaveTooltipsAndHubsFindThem) {
    Colony* rival = new Colony(&planet(), faction(2), cell(W, 1, 1));
    EXPECT_EQ(colonytooltiptext(rival, true), "");
    // Sector ids are 8442 plus the sector number. The rival's hub is a valid sector, but its text
    // stays empty like its tooltip.
    EXPECT_EQ(helptext(8442 + rival->homesector, nullptr), "");
    Colony* mine = sample();
    EXPECT_EQ(helptext(8442 + centre(), nullptr), colonytooltiptext(mine, true));
    EXPECT_EQ(helptext(8442 + centre() + 1, nullptr), "") << "a claimed sector that is no hub";
    // A sector number means something only on a planet, so without a current one even the player's
    // hub yields nothing.
    game->currentplanet = nullptr;
    EXPECT_EQ(helptext(8442 + centre(), nullptr), "");
}

TEST_F(ColonyTexts, GaugeRowsOfTheSelectedColony) {
    // These rows describe the selected colony and have to stay empty, not fail, while there is
    // none.
    for (int id = 4264; id <= 4271; ++id) EXPECT_EQ(helptext(id, nullptr), "") << "no colony selected";
    EXPECT_EQ(helptext(76, nullptr), "");
    EXPECT_EQ(helptext(79, nullptr), "");
    Colony* c = sample();
    c->foodimports = 2;
    game->selectedcolony = c;
    // One text serves several rows: tier steps, population and food share this one, and both power
    // rows share the next. The import line appears only while food is being traded in.
    const std::string growth =
        "Colony Size: Tier 1 Colony\n<#08F>Population: \t525 thousand<#>\n<@5><#0F0>Growing<#>\n"
        "<#F00>Food Supply: 4\n<#F00>Food Traded to this Colony: 2\n" +
        INFO;
    const std::string power =
        "<#840><@13><#><#F00>Power Required: 12<#>\n<#840><@13><#><#F00>Power Generated: 10<#>\n" + INFO;
    const struct {
        int id;
        std::string text;
        const char* chapter;
    } cases[] = {
        {4264, growth, "Colony Growth"},
        {4266, growth, "Colony Growth"},
        {4267, "Incoming Food Trade: 2", nullptr},
        {4268, "Outgoing Food Trade: 0", nullptr},
        {4269, power, "Power Generation"},
        {4270, power, "Power Generation"},
        {4271, "<@8><#FFA0>Happiness: 65%", nullptr},
    };
    for (const auto& k : cases) {
        // Reset for each case, so a chapter from the previous row cannot be mistaken for this
        // row's. Rows without a chapter must leave it null.
        const Chapter* link = nullptr;
        EXPECT_EQ(helptext(k.id, &link), k.text) << k.id;
        EXPECT_EQ(link, k.chapter ? guide->findchapter(k.chapter) : nullptr) << k.id;
    }
    // Food sent on to the primary colony, with enough food and a shrinking population.
    c->foodimports = 0;
    c->foodexports = 3;
    c->foodsupply = 9;
    c->populationchange = -1;
    // The info hint is part of the text even when the caller passes no place for the chapter link.
    // Supply 9 covers the need of 5, so its line turns green.
    EXPECT_EQ(helptext(4265, nullptr),
              "Colony Size: Tier 1 Colony\n<#08F>Population: \t525 thousand<#>\n<@6><#F00>Shrinking<#>\n"
              "<#0F0>Food Supply: 9\n<#080>Food sent to Primary Colony: 3\n" +
                  INFO);
    // Id 76 gives the ledger alone, while 79 gives the whole tooltip with the ledger after it.
    EXPECT_EQ(helptext(76, nullptr), ledger(c));
    EXPECT_EQ(helptext(79, nullptr), colonytooltiptext(c, true));
}

TEST_F(ColonyTexts, PlanetTooltips) {
    const std::string lowpower = "\n<#800>Low Solar Power Output<#>";
    // Bodies are numbered from 1 and their ids start after 166. Being unknown changes only the
    // first digit of the colour tag, 6 instead of F.
    planet().known = 0;
    EXPECT_EQ(helptext(166 + 1, nullptr), "<#6888>Ceres<#>\nUninhabited") << "an unknown body is dim";
    planet().known = 1;
    otherplanet().known = 1;
    EXPECT_EQ(helptext(166 + 1, nullptr), "<#F888>Ceres<#>\nUninhabited");
    EXPECT_EQ(helptext(166 + 2, nullptr), "<#6888>Pallas<#>\nUnsuitable for colonisation.");
    EXPECT_EQ(helptext(166 + 3, nullptr), "") << "past the system's bodies";
    EXPECT_EQ(planettooltiptext(-1), "");
    EXPECT_EQ(helptext(4263, nullptr), "<#F888>Ceres<#>\nUninhabited") << "the current planet";
    otherplanet().orbitx = 400;
    EXPECT_EQ(helptext(166 + 2, nullptr), "<#6888>Pallas<#>\nUnsuitable for colonisation." + lowpower);

    // Colonies of two factions, a rival fleet in control and a raid announced.
    new Colony(&planet(), faction(1), cell(W, 1, 1));
    new Colony(&planet(), faction(3), cell(W, 7, 7));
    // New colonies join at the end of the list, so the head is faction 1's and the tail faction
    // 3's. Populations are in thousands: 1500 reads as 1.5 million.
    static_cast<Colony*>(planet().colonies.head)->populationcount = 1500;
    static_cast<Colony*>(planet().colonies.tail)->populationcount = 40;
    planet().contester = 3;
    planet().raidcountdown = 2;
    planet().raidstrength = 10;
    planet().raidfaction = 2;
    // The total is 1500 + 40 = 1540 thousand, shown with one decimal as 1.5 million, the same as
    // the larger colony alone.
    EXPECT_EQ(planettooltiptext(1),
              "<#FBBF>Ceres - Colonial<#>\n"
              "<#FF00><@19> Asian Fleet in Control.<#>\n"
              "<#F90B><@20> European Attack Detected!<#>\n"
              "Population\t1.5 million\n"
              "   <#FBBF>Colonial\t1.5 million<#>\n"
              "   <#FF00>Asian\t40 thousand<#>\n");
    // The owner's own fleet is no contest; a raid with no strength is not announced.
    planet().owner = 3;
    planet().raidstrength = 0;
    planet().orbitx = 450;
    // The contester is still 3 and the raid still has its countdown and faction, yet both lines
    // are gone: the first because the owner is now 3 as well, the second because the strength is
    // 0.
    EXPECT_EQ(planettooltiptext(1),
              "<#FF00>Ceres - Asian<#>\n"
              "Population\t1.5 million\n"
              "   <#FBBF>Colonial\t1.5 million<#>\n"
              "   <#FF00>Asian\t40 thousand<#>\n" +
                  lowpower);
}

}  // namespace
