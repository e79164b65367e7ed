// The build order on a sector: what it charges or refunds and shows, what a refusal leaves
// alone, and the refusal texts.
#include <string>
#include <utility>
#include <vector>

#include "campaign/colony_fixture.h"
#include "world/buildorders.h"
#include "world/interfacehooks.h"
#include "world/ledger.h"
#include "world/sounddirector.h"

namespace {

// The floating texts and numbers the world asked for, and the sounds it played at once.
struct Recorder : NullInterfaceHooks, NullSoundHooks {
    // Installs this object as the receiver of both hook sets. As a member of the fixture it is
    // built before SetUp runs, so calls made while the world is being set up are recorded too.
    Recorder() {
        setinterfacehooks(this);
        setsoundhooks(this);
    }
    // Uninstalls the hooks, which hold this object's address and would otherwise point at a dead
    // recorder in the next test.
    ~Recorder() override {
        setinterfacehooks(nullptr);
        setsoundhooks(nullptr);
    }
    // A copy would not be the installed receiver, yet its destructor would uninstall the hooks of
    // the one that is.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void addfloatingtext(const std::string& text, uint32_t rgb) override { texts.push_back({text, rgb}); }
    void addfloatingnumber(int amount, uint32_t rgb) override { numbers.push_back({amount, rgb}); }
    // The sign carries the restart flag: id 8 with restart is stored as 8, without it as -8, so
    // one comparison checks both.
    void playsound(int32_t id, bool restart) override { sounds.push_back(restart ? id : -id); }
    std::vector<std::pair<std::string, uint32_t>> texts;
    std::vector<std::pair<int, uint32_t>> numbers;
    std::vector<int> sounds;
};

class BuildOrders : public WorldFixture {
  public:
    void SetUp() override {
        WorldFixture::SetUp();
        colony = new Colony(&planet(), faction(1), centre());
        // A new colony starts with its ship 30 days out, and canbuild refuses orders until that
        // count is zero.
        colony->shipdaysleft = 0;
        // At tier 0 the larger buildings are refused as too small a colony; tier 4 keeps that
        // check out of the way of the government building.
        colony->tier = 4;
        // costpopup shows a number only while a colony is selected, so without this the recorder
        // would stay empty.
        game->selectedcolony = colony;
        gSoundCue = SOUND_NONE;
    }
    int east() const { return centre() + 1; }
    Colony* colony = nullptr;
    Recorder seen;
};

// A dearer building charges the whole difference, a cheaper one refunds half. Replacing 501 with
// 300 leaves 201, and half of that in whole numbers is 100. Zero and refunds show green and
// charges orange, but the charge of 300 from 300 cash leaves nothing and shows red.
TEST_F(BuildOrders, TheDifferenceIsChargedOrHalfRefunded) {
    struct Case {
        const char* what;
        int old;  // structure on the sector, -1 none
        int oldcost, newcost;
        int cash;  // before the order
        int change;
        int shown;
        uint32_t colour;
    } cases[] = {
        {"on empty ground", -1, 0, 300, 1000, -300, -300, FLOAT_ORANGE},
        {"over a dearer structure", BUILD_QUARTERS, 500, 300, 1000, 100, 100, FLOAT_GREEN},
        {"over a cheaper one", BUILD_QUARTERS, 300, 500, 1000, -200, -200, FLOAT_ORANGE},
        {"at equal cost", BUILD_QUARTERS, 400, 400, 1000, 0, 0, FLOAT_GREEN},
        {"an odd refund rounds toward zero", BUILD_QUARTERS, 501, 300, 1000, 100, 100, FLOAT_GREEN},
        {"a charge that spends the last cash", -1, 0, 300, 300, -300, -300, FLOAT_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.numbers.clear();
        seen.sounds.clear();
        planet().structures[east()] = c.old;
        // Both costs are written to the global table, so the rows don't depend on the real prices.
        // Empty ground is -1, which is no valid index, hence the test.
        if (c.old >= 0) gBuildingCosts[c.old] = c.oldcost;
        gBuildingCosts[BUILD_GOVERNMENT] = c.newcost;
        // Posting the gap between wanted and present cash makes the balance exact whatever the
        // previous row left. It goes through the same ledger entry as the order, so that entry
        // must be read afterwards.
        faction(1)->post(c.cash - faction(1)->cash(), LEDGER_MISC);
        const int misc = faction(1)->ledger->get(LEDGER_MISC);
        ASSERT_EQ(buildonsector(&planet(), east(), colony, BUILD_GOVERNMENT), BUILDOK);
        EXPECT_EQ(planet().structures[east()], BUILD_GOVERNMENT);
        EXPECT_DOUBLE_EQ(planet().sectorradius[east()], planet().size - 0.2);
        EXPECT_EQ(faction(1)->cash(), c.cash + c.change);
        EXPECT_EQ(faction(1)->ledger->get(LEDGER_MISC) - misc, c.change);
        ASSERT_EQ(seen.numbers.size(), 1u);
        EXPECT_EQ(seen.numbers[0].first, c.shown);
        EXPECT_EQ(seen.numbers[0].second, c.colour);
        // The braces make a vector holding the one value 8, not eight elements.
        EXPECT_EQ(seen.sounds, std::vector<int>{8});
    }
}

TEST_F(BuildOrders, ARefusalChangesNothingAndItsTextIsShownInRed) {
    const int cash = faction(1)->cash();
    // A farm needs air; the hub cannot be built over; a sector without a claim.
    struct Case {
        int sector, type, code;
    } cases[] = {{centre() + 1, BUILD_FARM, BUILDFAIL_ATMOSPHERE},
                 {centre(), BUILD_SOLAR, BUILDFAIL_HUB},
                 {cell(W, 0, 0), BUILD_SOLAR, BUILDFAIL_NOTCLAIMED}};
    // The cases share one world without a reset, which works only because a refusal leaves
    // structure and cash as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = planet().structures[c.sector];
        EXPECT_EQ(buildonsector(&planet(), c.sector, colony, c.type), c.code);
        EXPECT_EQ(planet().structures[c.sector], before);
        EXPECT_EQ(faction(1)->cash(), cash);
    }
    // buildonsector reports a refusal through its return code alone; the text and the negative cue
    // come from buildfailurepopup.
    EXPECT_TRUE(seen.numbers.empty());
    EXPECT_TRUE(seen.sounds.empty());

    for (int code = 1; code <= 18; ++code) {
        gSoundCue = SOUND_NONE;
        seen.texts.clear();
        buildfailurepopup(code);
        ASSERT_EQ(seen.texts.size(), 1u) << code;
        EXPECT_EQ(seen.texts[0].first, BuildFailureText[code]);
        EXPECT_EQ(seen.texts[0].second, FLOAT_RED);
        EXPECT_EQ(gSoundCue, SOUND_NEGATIVE);
    }
    seen.texts.clear();
    gSoundCue = SOUND_NONE;
    // Values on both sides of the range 1 to 18 have no text and must leave the cue alone as well.
    for (int code : {-1, 0, 19, 400}) buildfailurepopup(code);
    EXPECT_TRUE(seen.texts.empty());
    EXPECT_EQ(gSoundCue, SOUND_NONE);
}

// An order the check allows but that names no colony builds nothing: no structure goes up
// that no one paid for, and nothing reads a missing colony's faction.
TEST_F(BuildOrders, WithoutAColonyNothingIsBuilt) {
    const int cash = faction(1)->cash();
    EXPECT_EQ(buildonsector(&planet(), east(), nullptr, BUILD_SOLAR), BUILDFAIL_NOTCLAIMED);
    EXPECT_EQ(planet().structures[east()], STRUCTURE_NONE);
    EXPECT_EQ(faction(1)->cash(), cash);
    EXPECT_TRUE(seen.sounds.empty());
    // A missing planet gives the fatal code even when the colony is valid.
    EXPECT_EQ(buildonsector(nullptr, east(), colony, BUILD_SOLAR), BUILDFAIL_FATAL);
}

// The single orbiting body is used up by the first receiver, so a second one on another free
// sector finds none left. The solar plant then raises powermade within the order itself, with no
// daily update in between.
TEST_F(BuildOrders, AReceiverTakesAnOrbitingBodyAndTheColonyIsRecalculated) {
    planet().orbitalbodies = 1;
    ASSERT_EQ(buildonsector(&planet(), east(), colony, BUILD_ORBITALRECEIVER), BUILDOK);
    EXPECT_EQ(planet().receiversbuilt, 1);
    EXPECT_EQ(buildonsector(&planet(), east() + W, colony, BUILD_ORBITALRECEIVER), BUILDFAIL_NOORBITALS);
    const int power = colony->powermade;
    ASSERT_EQ(buildonsector(&planet(), east() - W, colony, BUILD_SOLAR), BUILDOK);
    EXPECT_GT(colony->powermade, power);
}

// Two identical calls leave one number, the one made while a colony was selected. errorpopup has
// no such condition: it still shows its text after the selection is cleared.
TEST_F(BuildOrders, ACostIsShownOnlyWithASelectedColony) {
    costpopup(-50);
    game->selectedcolony = nullptr;
    costpopup(-50);
    ASSERT_EQ(seen.numbers.size(), 1u);
    EXPECT_EQ(seen.numbers[0].first, -50);
    errorpopup("No way");
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_EQ(seen.texts[0].second, FLOAT_RED);
}

}  // namespace
