// The building hot keys: one-to-one binding, binding by holding a digit over a build button,
// recalling a building with its digit (and building it with Shift), and the digits the build
// panel shows.
#include <gtest/gtest.h>

#include <vector>

#include "campaign/colony_fixture.h"
#include "world/held_key.h"
#include "ui/guimanager.h"
#include "ui/hotkeys.h"
#include "ui/menuhooks.h"
#include "world/interfacehooks.h"
#include "world/ledger.h"

namespace {

// Counts the settings files the interface asks the program to write.
struct CountingMenuHooks : NullMenuHooks {
    // Installs itself on construction and uninstalls on destruction, so saves are counted only
    // while the object is in scope.
    CountingMenuHooks() { setmenuhooks(this); }
    ~CountingMenuHooks() override { setmenuhooks(nullptr); }
    // A copy would skip the installing constructor, yet its destructor would still remove the
    // hooks of the original.
    CountingMenuHooks(const CountingMenuHooks&) = delete;
    CountingMenuHooks& operator=(const CountingMenuHooks&) = delete;
    void savesettings() override { ++saves; }
    int saves = 0;
};

// Gives each test a current system and planet to build on. The hot key table is reached through a
// global accessor and outlives a test, so it is cleared both before and after.
class Hotkeys : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        table().clear();
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
    }
    void TearDown() override {
        table().clear();
        WorldFixture::TearDown();
    }
    static HotkeyTable& table() { return *HotkeyTable::get(); }
    // The types bound to keys 0..9.
    static std::vector<int> keys() {
        std::vector<int> out;
        for (int k = 0; k < HOTKEY_KEYS; ++k) out.push_back(table().typeforkey(k));
        return out;
    }
};

TEST_F(Hotkeys, BindingsAreOneToOne) {
    struct Step {
        int key, type;
        std::vector<int> keys;  // afterwards
    };
    const int n = -1;
    // The steps are cumulative: each row of expected keys starts from the bindings the rows above
    // left behind.
    const Step steps[] = {
        {5, 12, {n, n, n, n, n, 12, n, n, n, n}},
        {3, 12, {n, n, n, 12, n, n, n, n, n, n}},  // the type moves: key 5 is free
        {3, 4, {n, n, n, 4, n, n, n, n, n, n}},    // the key's old type is free
        {0, 29, {29, n, n, 4, n, n, n, n, n, n}},
        {9, 0, {29, n, n, 4, n, n, n, n, n, 0}},
        {2, 30, {29, n, n, 4, n, n, n, n, n, 0}},  // out of range: ignored
        {2, -7, {29, n, n, 4, n, n, n, n, n, 0}},
        {10, 6, {29, n, n, 4, n, n, n, n, n, 0}},
        {-1, 6, {29, n, n, 4, n, n, n, n, n, 0}},
    };
    for (const Step& s : steps) {
        table().set(s.key, s.type);
        EXPECT_EQ(keys(), s.keys) << "set(" << s.key << ", " << s.type << ")";
    }
    // Type 12 lost key 3 when type 4 took it. Since 0 is a real key, held here by type 29, an
    // unbound or out-of-range type answers -1.
    EXPECT_EQ(table().keyfortype(12), -1);
    EXPECT_EQ(table().keyfortype(4), 3);
    EXPECT_EQ(table().keyfortype(29), 0);
    EXPECT_EQ(table().keyfortype(30), -1);
    // The table's two halves agree.
    for (int t = 0; t < HOTKEY_TYPES; ++t) {
        const int k = table().keyfortype(t);
        // Unbound types are skipped. For the others, going from type to key and back must return
        // the same type.
        if (k >= 0) {
            EXPECT_EQ(table().typeforkey(k), t);
        }
    }
}

TEST_F(Hotkeys, HoldingADigitOverABuildButtonBindsItAndWritesTheSettings) {
    CountingMenuHooks menus;
    // Build button ids are 4164 plus the building type, so this event concerns type 9.
    game->onguievent(4, PANEL_BUILD, 4164 + 9);
    EXPECT_EQ(keys(), std::vector<int>(10, -1));
    EXPECT_EQ(menus.saves, 0) << "no digit held: nothing is written";
    {
        HeldKey five('5');
        HeldKey three('3');
        game->onguievent(4, PANEL_BUILD, 4164 + 9);
    }
    EXPECT_EQ(table().keyfortype(9), 3) << "the lowest digit held";
    EXPECT_EQ(menus.saves, 1);
    {
        HeldKey seven('7');
        table().bindheldkey(30);  // no such button: nothing is bound, the file is written
    }
    EXPECT_EQ(table().typeforkey(7), -1);
    // The count rises from 1 to 2 although nothing was bound: the held digit triggers the write,
    // not a successful binding.
    EXPECT_EQ(menus.saves, 2);
}

TEST_F(Hotkeys, ADigitPicksItsBuildingAndShiftBuildsIt) {
    unlockbuilding(BUILD_SOLAR);
    table().set(4, BUILD_SOLAR);
    // Starts on another type with the panel closed, so that both the change of type and the
    // opening of the panel can be put down to recall.
    game->buildtype = BUILD_HYDROPONICS;
    interfacehooks().showpanel(PANEL_BUILD, false);

    // Digit key codes start at 41 for 0, so 48 is the digit 7 and 45 is the digit 4.
    table().recall(41 + 7);  // nothing bound to 7
    table().recall(15);      // a letter
    EXPECT_EQ(game->buildtype, BUILD_HYDROPONICS);
    table().recall(41 + 4);
    EXPECT_EQ(game->buildtype, BUILD_SOLAR);
    EXPECT_TRUE(interfacehooks().ispanelopen(PANEL_BUILD));

    Colony* c = new Colony(&planet(), faction(1), centre());
    c->shipdaysleft = 0;
    // The cash check at the end takes this as the whole balance, so the faction must start with
    // nothing.
    faction(1)->post(10000, LEDGER_MISC);
    auto solars = [&] {
        int n = 0;
        for (int s = 0; s < planet().sectorcount; ++s) n += planet().structures[s] == BUILD_SOLAR;
        return n;
    };
    // Shift stays held to the end of the test, so the same recall that only picked the building
    // above now tries to build it.
    HeldKey shift(VK_SHIFT);
    table().recall(41 + 4);
    EXPECT_EQ(solars(), 0) << "no colony selected";
    game->selectedcolony = c;
    table().recall(41 + 4);
    EXPECT_EQ(solars(), 1);
    // Exactly one building is paid for: the attempt with no colony selected must not have charged
    // anything.
    EXPECT_EQ(faction(1)->cash(), 10000 - gBuildingCosts[BUILD_SOLAR]);
}

TEST_F(Hotkeys, BuildButtonsShowTheirDigits) {
    unlockbuilding(BUILD_SOLAR);
    unlockbuilding(BUILD_HYDROPONICS);
    table().set(8, BUILD_SOLAR);
    // The digits reach the buttons during the manager's update, so it has to run after the binding
    // is set.
    gGuiManager->update();
    Widget* solar = gGuiManager->buildpanel->find(4164 + BUILD_SOLAR);
    Widget* hydroponics = gGuiManager->buildpanel->find(4164 + BUILD_HYDROPONICS);
    ASSERT_NE(solar, nullptr);
    ASSERT_NE(hydroponics, nullptr);
    EXPECT_EQ(solar->text, "8");
    // Both types are unlocked, so only the binding differs. An unbound button shows an empty text,
    // not the -1 the table returns.
    EXPECT_EQ(hydroponics->text, "");
}

}  // namespace
