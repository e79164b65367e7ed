// The game view's commands: what each pressed widget does, demolishing and abandoning on the
// hovered sector, and the end of a finished mission, against recording interface, sound,
// effect and view hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/held_key.h"
#include "world/building.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/faction.h"
#include "world/fake_interface.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/surface_grid.h"
#include "world/viewhooks.h"

namespace {

// Every call the commands make of the interface, as text, in order.
struct RecordingInterface : FakeInterface {
    void note(const std::string& s) { calls.push_back(s); }
    void setmenu(int mode, int back) override {
        note("menu " + std::to_string(mode) + " " + std::to_string(back));
    }
    void showpanel(int index, bool show) override {
        // The base keeps the open flags that ispanelopen() and modalpanelopen() answer from, so
        // recording must add to it, not replace it.
        FakeInterface::showpanel(index, show);
        note((show ? "show " : "hide ") + std::to_string(index));
    }
    // Recorded only; the open flags do not change, so a test can't read the result of a toggle
    // from ispanelopen().
    void togglepanel(int index) override { note("toggle " + std::to_string(index)); }
    void closemessagepanel() override { note("close message"); }
    void showtechnology(int widget) override { note("technology " + std::to_string(widget)); }
    void bindheldkey(int type) override { note("bind " + std::to_string(type)); }
    void executedeploy() override { note("deploy"); }
    void confirmdeploy(int planet) override { note("confirm " + std::to_string(planet)); }
    void gotonextbuilding(int type) override { note("next " + std::to_string(type)); }
    void setblankframes(int n) override { note("blank " + std::to_string(n)); }
    void addfloatingtext(const std::string& text, uint32_t rgb) override {
        char c[16];
        // Pads to six hex digits, so pure green reads 00FF00 and keeps its leading zeros in the
        // expected strings.
        std::snprintf(c, sizeof c, "%06X", rgb);
        note("text " + text + " " + c);
    }
    void addfloatingnumber(int amount, uint32_t rgb) override {
        char c[16];
        std::snprintf(c, sizeof c, "%06X", rgb);
        note("number " + std::to_string(amount) + " " + c);
    }
    std::vector<std::string> calls;
};

// Notes each sound with the restart flag as its sign: 11 is sound 11 restarted, -11 the same sound
// without a restart.
struct RecordingSound : NullSoundHooks {
    // Hooks itself in for as long as the object lives, so a test declares it before the calls it
    // wants to see. Copying is deleted because a copy's destructor would unhook the original.
    RecordingSound() { setsoundhooks(this); }
    ~RecordingSound() override { setsoundhooks(nullptr); }
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;
    void playsound(int32_t id, bool restart) override { played.push_back(restart ? id : -id); }
    std::vector<int> played;
};

// Keeps each explosion as x, y, z and scale, copied out of the caller's array so that later
// changes to it do not reach the record.
struct RecordingEffects : NullEffectHooks {
    RecordingEffects() { seteffecthooks(this); }
    ~RecordingEffects() override { seteffecthooks(nullptr); }
    RecordingEffects(const RecordingEffects&) = delete;
    RecordingEffects& operator=(const RecordingEffects&) = delete;
    void spawnexplosion(const float* p, float scale) override {
        explosions.push_back({p[0], p[1], p[2], scale});
    }
    std::vector<std::vector<float>> explosions;
};

// Holds just the latest camera angles and stop flag; a second call overwrites the first.
struct RecordingView : NullViewHooks {
    RecordingView() { setviewhooks(this); }
    ~RecordingView() override { setviewhooks(nullptr); }
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;
    void setcameraangles(float y, float p, bool stop) override {
        yaw = y, pitch = p;
        stopped = stop;
    }
    float yaw = 0, pitch = 0;
    bool stopped = false;
};

// A story page after the mission's end, or none.
struct StoryCampaign : NullCampaignHooks {
    StoryCampaign() { setcampaignhooks(this); }
    ~StoryCampaign() override { setcampaignhooks(nullptr); }
    StoryCampaign(const StoryCampaign&) = delete;
    StoryCampaign& operator=(const StoryCampaign&) = delete;
    bool storypagecurrent() override { return page; }
    bool page = true;
};

constexpr int PLAYER = 1;  // the player's faction while no mission runs

// A Game with one star system of five bodies; bodies 1 and 4 carry a 9 x 9 grid of land.
class Commands : public ::testing::Test {
  protected:
    // Odd sizes give the grid a true middle cell, (4, 4), which centre() relies on.
    static constexpr int W = 9, H = 9;
    void SetUp() override {
        resetclock();
        initbuildingtables();
        Design::initalise();
        game = new Game;
        game->allocatesystems(1);
        game->systems[0].createplanets(5);
        game->systems[0].fixup();
        // Only bodies 1 and 4 get land here. A test that wants a colony on another body has to
        // make its grid first, as the colonise test does for body 2.
        makegrid(planet(), W, H);
        makegrid(game->systems[0].planets[4], W, H);
        // The commands act on the current system and planet, so without these two lines presses
        // would have nothing to work on.
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
    }
    void TearDown() override {
        // The game goes first, while the faction, design and building tables its objects were
        // built from still exist.
        delete game;
        Faction::freeall();
        Design::shutdown();
        freebuildingtables();
        resetclock();
    }
    Planet& planet() { return game->systems[0].planets[1]; }
    Faction& player() { return gFactions[PLAYER]; }
    int centre() const { return cell(W, W / 2, H / 2); }
    int cash() { return player().cash(); }
    // A colony of `faction` at grid cell (x, y) of the current planet.
    Colony* found(int x, int y, int faction = PLAYER) {
        // The new colony enters itself in the planet's colonies and sectorcolonies, so callers may
        // ignore the returned pointer, and no test deletes it.
        return new Colony(&planet(), &gFactions[faction], cell(W, x, y));
    }
    // Sends one left press, event 4. The log is emptied first, so afterwards gui.calls holds what
    // this press caused and nothing older. Note the order: widget comes first here, while
    // onguievent() takes the panel before the widget.
    void press(int widget, int panel = 0) {
        gui.calls.clear();
        game->onguievent(4, panel, widget);
    }

    // As a member it is hooked in before SetUp() and unhooked after TearDown(), so it also covers
    // the making and deleting of the game.
    RecordingInterface gui;
    Game* game = nullptr;
};

// ---- Demolishing a building

TEST_F(Commands, DemolishingPaysBackHalfTheCostRoundedDown) {
    RecordingSound sound;
    RecordingEffects effects;
    Colony* c = found(4, 4);
    // Beside the home sector but still claimed by the colony. The home sector itself would mean
    // abandoning the colony instead of demolishing a building.
    const int s = centre() + 1;
    ASSERT_EQ(planet().sectorcolonies[s], c);
    // The sector's centre, where the explosion goes, is drawn with z negated.
    planet().sectorx = new double[W * H]();
    planet().sectory = new double[W * H]();
    planet().sectorz = new double[W * H]();
    planet().sectorx[s] = 0.25, planet().sectory[s] = 0.5, planet().sectorz[s] = 0.75;
    // An odd cost makes the rounding visible: half of 2501 is 1250.5, and 1250 is paid.
    gBuildingCosts[BUILD_RADAR] = 2501;
    struct Case {
        int type, refund;
    };
    for (Case k :
         {Case{BUILD_SOLAR, 250}, Case{BUILD_RADAR, 1250}, Case{BUILD_HYDROPONICS, gBuildingCosts[6] / 2}}) {
        // The same sector serves every round, since the demolition before has cleared it.
        planet().structures[s] = k.type;
        game->hoveredsector = s;
        const int before = cash(), misc = player().ledger->get(LEDGER_MISC);
        gui.calls.clear();
        game->demolishselected();
        EXPECT_EQ(cash() - before, k.refund) << k.type;
        // The whole refund is booked under misc, not taken off the building category.
        EXPECT_EQ(player().ledger->get(LEDGER_MISC) - misc, k.refund);
        EXPECT_EQ(planet().structures[s], STRUCTURE_NONE);
        ASSERT_EQ(gui.calls.size(), 1u);
        EXPECT_EQ(gui.calls[0], "number " + std::to_string(k.refund) + " 00FF00");
    }
    EXPECT_EQ(sound.played, (std::vector<int>{11, 11, 11}));
    ASSERT_EQ(effects.explosions.size(), 3u);
    // The sector's (0.25, 0.5, 0.75) arrives with z turned to -0.75, at scale 0.02.
    EXPECT_EQ(effects.explosions[0], (std::vector<float>{0.25f, 0.5f, -0.75f, 0.02f}));
}

TEST_F(Commands, DemolishingAnOrbitalReceiverCountsItDownButNotBelowNothing) {
    found(4, 4);
    const int s = centre() + 1;
    game->hoveredsector = s;
    // From 2 the count drops to 1; from 0 it stays at 0 instead of going to -1. The building is
    // removed in both rounds.
    for (int built : {2, 0}) {
        planet().structures[s] = BUILD_ORBITALRECEIVER;
        planet().receiversbuilt = built;
        game->demolishselected();
        EXPECT_EQ(planet().receiversbuilt, built > 0 ? built - 1 : 0);
        EXPECT_EQ(planet().structures[s], STRUCTURE_NONE);
    }
}

TEST_F(Commands, WhatCannotBeDemolishedStaysAsItIs) {
    Colony* mine = found(2, 2);
    found(6, 6, 3);
    const int own = cell(W, 3, 2), foreign = cell(W, 6, 7), bare = cell(W, 0, 8);
    // These checks pin down who claims what. If colonies came to claim more or less land, the
    // cases below could otherwise pass for the wrong reason.
    ASSERT_EQ(planet().sectorcolonies[own], mine);
    ASSERT_NE(planet().sectorcolonies[foreign], nullptr);
    ASSERT_EQ(planet().sectorcolonies[bare], nullptr);
    struct Case {
        const char* what;
        int sector, structure, independence;
        const char* shown;  // the floating text, or empty
    };
    // A negative independence marks an independent colony, whose government and quarters stay up.
    // Of all these refusals, only the infected hydroponics tell the player why; the others are
    // silent and are recognised by an empty log.
    const Case cases[] = {
        {"government of an independent colony", own, BUILD_GOVERNMENT, -3, ""},
        {"quarters of an independent colony", own, BUILD_QUARTERS, -1, ""},
        {"better quarters of an independent colony", own, BUILD_QUARTERS3, -1, ""},
        {"infected hydroponics", own, STRUCTURE_INFECTED, 0,
         "text Cannot demolish, risk of spreading virus FF0000"},
        {"a volcano", own, STRUCTURE_VOLCANO, 0, ""},
        {"another faction's building", foreign, BUILD_SOLAR, 0, ""},
        {"land no colony claims", bare, BUILD_SOLAR, 0, ""},
    };
    for (const Case& k : cases) {
        // Reset for every case, so that the -3 and -1 of the first rows do not block the later
        // ones.
        mine->independence = k.independence;
        planet().structures[k.sector] = k.structure;
        game->hoveredsector = k.sector;
        const int before = cash();
        gui.calls.clear();
        game->demolishselected();
        EXPECT_EQ(planet().structures[k.sector], k.structure) << k.what;
        EXPECT_EQ(cash(), before) << k.what;
        // An empty text stands for no call at all, so it has to become an empty list and not a
        // list holding one empty string.
        EXPECT_EQ(gui.calls, std::string(k.shown).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{k.shown})
            << k.what;
    }
    // Quarters of a colony that is not independent come down like any building.
    mine->independence = 0;
    // The same building on the same sector was refused above at independence -1, so it is
    // independence alone that protects it.
    planet().structures[own] = BUILD_QUARTERS;
    game->hoveredsector = own;
    game->demolishselected();
    EXPECT_EQ(planet().structures[own], STRUCTURE_NONE);
    // No hovered sector, or no planet: nothing at all.
    gui.calls.clear();
    game->hoveredsector = -1;
    game->demolishselected();
    game->currentplanet = nullptr;
    game->hoveredsector = own;
    game->demolishselected();
    EXPECT_TRUE(gui.calls.empty());
}

// ---- Abandoning a colony

TEST_F(Commands, AbandoningCostsCreditRatingByTier) {
    struct Case {
        int tier;
        float fall;
        const char* shown;
    };
    // The cost doubles from tier 1 to tier 2 and again to tier 3, and tier 5 costs the same 12 as
    // tier 3. Tier 0 is free and shows no text. The tag ending the text changes with the larger
    // loss.
    const Case cases[] = {
        {0, 0, ""},
        {1, 3, "text Credit Rating -3<@10> FF0000"},
        {2, 6, "text Credit Rating -6<@10> FF0000"},
        {3, 12, "text Credit Rating -12<@11> FF0000"},
        {5, 12, "text Credit Rating -12<@11> FF0000"},
    };
    found(1, 1);  // keeps the player on the planet
    for (const Case& k : cases) {
        // A new colony each round, because the one before was removed by the command. Its pointer
        // must not be used after demolishselected().
        Colony* c = found(6, 6);
        c->tier = k.tier;
        // Selected on purpose: the game has to drop this pointer when the colony goes, or it would
        // be left pointing at a removed colony.
        game->selectedcolony = c;
        player().creditrating = 1.0f;
        // Hovering the home sector is what turns demolishing into abandoning.
        game->hoveredsector = c->homesector;
        gui.calls.clear();
        game->demolishselected();
        EXPECT_FLOAT_EQ(player().creditrating, 1.0f - k.fall) << "tier " << k.tier;
        EXPECT_EQ(gui.calls, std::string(k.shown).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{k.shown});
        EXPECT_EQ(game->selectedcolony, nullptr);
        EXPECT_EQ(planet().sectorcolonies[cell(W, 6, 6)], nullptr) << "the colony is gone";
        EXPECT_EQ(planet().colonies.count(), 1);
    }
}

TEST_F(Commands, AColonyWithBuildingsOrThePlayersLastOneIsNotAbandoned) {
    Colony* a = found(2, 2);
    game->hoveredsector = a->homesector;
    game->demolishselected();
    EXPECT_EQ(planet().colonies.count(), 1) << "the last colony of the player on the planet";

    // With a second colony the last-colony rule no longer applies, so from here on only the
    // buildings can hold b in place.
    Colony* b = found(6, 6);
    ASSERT_GT(b->frontiercount, 0);
    const int claimed = cell(W, 7, 6), frontier = b->frontier[0];
    ASSERT_EQ(planet().sectorcolonies[claimed], b);
    // A building counts on a claimed sector and also on a frontier sector, which lies at the edge
    // of the colony.
    for (int s : {claimed, frontier}) {
        planet().structures[s] = BUILD_SOLAR;
        game->hoveredsector = b->homesector;
        game->demolishselected();
        EXPECT_EQ(planet().colonies.count(), 2) << "a building on sector " << s;
        // Cleared again so that the next round, and the final abandoning, see no building left
        // over from this one.
        planet().structures[s] = STRUCTURE_NONE;
    }
    // Bare ground: it goes, with the pending colony ship it was to send.
    game->colonisesource = b;
    // The pending order names b as its source. Abandoning b must cancel it, or the colonise button
    // would later start from a colony that is gone.
    game->colonisetarget = &game->systems[0].planets[4];
    game->colonisesector = 3;
    game->demolishselected();
    EXPECT_EQ(planet().colonies.count(), 1);
    EXPECT_EQ(game->colonisesource, nullptr);
    EXPECT_EQ(game->colonisesector, -1);
    // The log was not cleared in this test, so this also shows that the refused attempts above
    // were silent.
    EXPECT_EQ(gui.calls, std::vector<std::string>{}) << "a tier-0 colony costs nothing";
}

// ---- The widget table

TEST_F(Commands, ButtonsReachTheirPanelsMenusAndOrders) {
    struct Case {
        int widget, panel;
        std::vector<std::string> calls;
    };
    // Calls are compared in order, so widget 4149 must deploy before it hides its panel. On panel
    // 8 the planet is the widget minus 52: 57 confirms planet 5 and 4147 confirms 4095, while 4148
    // is past the range and does nothing. Widget 38 hides whichever panel it was pressed on, here
    // 10.
    const Case cases[] = {
        {21, 0, {"menu 1 1"}},
        {30, 0, {"toggle 2"}},
        {31, 0, {"toggle 6"}},
        {4152, 0, {"toggle 5"}},
        {38, 10, {"hide 10"}},
        {36, 4, {"close message"}},
        {34, 2, {"next -1"}},
        {4149, 10, {"deploy", "hide 10"}},
        {52, 8, {"confirm 0"}},
        {57, 8, {"confirm 5"}},
        {4147, 8, {"confirm 4095"}},
        {37, 4, {"close message", "blank 2", "menu 6 0"}},
        {4148, 8, {}},
        {20, 0, {}},
    };
    for (const Case& k : cases) {
        press(k.widget, k.panel);
        EXPECT_EQ(gui.calls, k.calls) << "widget " << k.widget;
    }
}

TEST_F(Commands, SpeedButtonsSetTheGameSpeed) {
    // Widgets 22 to 25 stand for speeds 0 to 3. The mixed order makes each press after the first a
    // real change of speed.
    for (int speed : {3, 0, 2, 1}) {
        press(22 + speed);
        EXPECT_EQ(gamespeed(), speed);
    }
}

TEST_F(Commands, AFinishedMissionShowsItsStoryPageOrTheLevelList) {
    // Starts with a story page waiting, which leads to menu 7; setting page to false below leads
    // to menu 6 with two blank frames instead of one.
    StoryCampaign story;
    game->finishmission();
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"blank 1", "menu 7 0"}));
    story.page = false;
    gui.calls.clear();
    game->finishmission();
    EXPECT_EQ(gui.calls, (std::vector<std::string>{"blank 2", "menu 6 0"}));
}

TEST_F(Commands, RightClicksOnBuildingButtonsLookForThatBuilding) {
    struct Case {
        int panel, widget;
        std::vector<std::string> calls;
    };
    // On panel 2 the building is the widget minus 4164: 4193 gives 29, the last one, and 4194
    // gives nothing. Panel 5 uses the same ids for research, so 4170 is ignored there. Widget 34
    // asks for -1 on both panels tried.
    const Case cases[] = {
        {2, 4164, {"next 0"}}, {2, 4193, {"next 29"}}, {2, 4194, {}},
        {5, 4170, {}},         {7, 34, {"next -1"}},   {2, 34, {"next -1"}},
    };
    for (const Case& k : cases) {
        gui.calls.clear();
        game->onbuildbuttonfind(9, k.panel, k.widget);
        EXPECT_EQ(gui.calls, k.calls) << k.panel << " " << k.widget;
    }
    // A left press on the same button picks the building instead.
    press(4170, 2);
    // 4170 - 4164 = 6, the type that is then also bound to the held key.
    EXPECT_EQ(game->buildtype, 6);
    EXPECT_EQ(gui.calls, std::vector<std::string>{"bind 6"});
}

TEST_F(Commands, ABuildButtonWithShiftBuildsAtOnceInTheSelectedColony) {
    Colony* c = found(4, 4);
    c->shipdaysleft = 0;  // its colony ship has landed
    game->selectedcolony = c;
    // Posted before the balance is noted, so the colony can pay and the later difference is the
    // building's cost alone.
    player().post(100000, LEDGER_MISC);
    const int before = cash();
    press(4164 + BUILD_SOLAR, 2);
    EXPECT_EQ(cash(), before) << "without Shift only the tool changes";
    {
        // The inner block limits how long Shift counts as held to this one press.
        HeldKey shift(VK_SHIFT);
        press(4164 + BUILD_SOLAR, 2);
    }
    EXPECT_EQ(game->buildtype, BUILD_SOLAR);
    EXPECT_EQ(before - cash(), gBuildingCosts[BUILD_SOLAR]);
    // The game chooses the sector, so the whole grid is searched; exactly one building shows that
    // the press did not build twice.
    int solar = 0;
    for (int s = 0; s < W * H; ++s) solar += planet().structures[s] == BUILD_SOLAR;
    EXPECT_EQ(solar, 1);
}

TEST_F(Commands, ResearchButtonsChooseTheTopic) {
    // The topic is the widget minus 4164, so 4171 is topic 7, while the interface is handed the
    // raw widget id.
    press(4164 + 7, 5);
    EXPECT_EQ(Research::get()->currenttopic, 7);
    EXPECT_EQ(gui.calls, std::vector<std::string>{"technology 4171"});
    // This would be topic 46, which is not accepted, so topic 7 stays current.
    press(4210, 5);
    EXPECT_EQ(Research::get()->currenttopic, 7);
    press(4164 + 9, 2);  // the same id on the build panel is a building
    EXPECT_EQ(Research::get()->currenttopic, 7);
}

TEST_F(Commands, ColoniseFoundsThePendingColonyAndChargesIt) {
    Planet& luna = game->systems[0].planets[4];
    struct Case {
        Colony* source;
        Planet* start;
    };
    Colony* home = new Colony(&luna, &player(), cell(W, 1, 1));
    // With no source colony the ship still gets a starting body, body 4, the same one it leaves
    // from when home is the source.
    const Case cases[] = {{nullptr, &luna}, {home, &luna}};
    // The two colonies land at x = 2 and x = 6 in row 4, far enough apart for each to get its own
    // home sector.
    int x = 2;
    for (const Case& k : cases) {
        game->colonisetarget = &planet();
        game->colonisesector = cell(W, x, 4);
        game->colonisedays = 17;
        game->colonisecost = 2500;
        game->colonisesource = k.source;
        const int before = cash(), misc = player().ledger->get(LEDGER_MISC);
        press(4150, 9);
        Colony* c = planet().sectorcolonies[cell(W, x, 4)];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->factionid(), PLAYER);
        EXPECT_EQ(c->homesector, cell(W, x, 4));
        EXPECT_EQ(game->selectedcolony, c);
        // The pending days fill both the days left and the total, so a new voyage starts with
        // nothing travelled.
        EXPECT_EQ(c->shipdaysleft, 17);
        EXPECT_EQ(c->shipdaystotal, 17);
        EXPECT_EQ(c->shipsource, k.start);
        EXPECT_EQ(before - cash(), 2500);
        // Subtracted the other way round from the refund test, since a charge lowers the misc
        // category.
        EXPECT_EQ(misc - player().ledger->get(LEDGER_MISC), 2500);
        EXPECT_EQ(gui.calls, std::vector<std::string>{"hide 9"});
        x += 4;
    }
    // A colony source elsewhere sends its own planet's ship.
    Planet& other = game->systems[0].planets[2];
    makegrid(other, W, H);
    // Only the source and the sector are new; target, days and cost are still those the loop left
    // behind.
    game->colonisesource = new Colony(&other, &player(), 0);
    game->colonisesector = cell(W, 4, 8);
    press(4150, 9);
    EXPECT_EQ(planet().sectorcolonies[cell(W, 4, 8)]->shipsource, &other);
    // Nothing pending: the dialog only closes.
    game->colonisetarget = nullptr;
    // A null target is enough to mean that nothing is pending. The press then founds no colony but
    // still closes the dialog.
    const int count = planet().colonies.count();
    press(4150, 9);
    EXPECT_EQ(planet().colonies.count(), count);
    EXPECT_EQ(gui.calls, std::vector<std::string>{"hide 9"});
}

TEST_F(Commands, AColonyButtonGoesToItsColony) {
    RecordingView view;
    Planet& luna = game->systems[0].planets[4];
    luna.size = 2.5;
    // Zeroed arrays in which only the colony's sector is filled, so angles taken from another
    // sector would not match.
    luna.longitude = new double[W * H]();
    luna.latitude = new double[W * H]();
    const int s = cell(W, 3, 5);
    luna.longitude[s] = 120.0;
    luna.latitude[s] = -30.0;
    Colony* c = new Colony(&luna, &player(), s);
    // Called directly because press() has no way to pass the colony, which travels with the event
    // as its last argument.
    game->onguievent(4, 7, 51, c);
    EXPECT_EQ(game->selectedcolony, c);
    EXPECT_EQ(game->currentplanet, &luna);
    // The camera does not take the raw degrees: longitude 120 and latitude -30 come out as yaw 30
    // and pitch 60. The zoom is set to the planet's size, 2.5.
    EXPECT_FLOAT_EQ(view.yaw, 30.0f);
    EXPECT_FLOAT_EQ(view.pitch, 60.0f);
    EXPECT_TRUE(view.stopped);
    EXPECT_DOUBLE_EQ(game->zoom, 2.5);
    game->onguievent(4, 7, 51, nullptr);  // a button without a colony
    EXPECT_EQ(game->selectedcolony, c);
}

// ---- The ship design window

TEST_F(Commands, ChassisButtonsChooseTheirDesigns) {
    struct Case {
        int chassis, design;
    };
    // The button id carries the chassis, 4264 plus its number, but the design it opens follows
    // this table and not the number: chassis 4 opens design 1 and chassis 0 opens design 4.
    const Case cases[] = {{1, 0}, {4, 1}, {2, 2}, {3, 3}, {0, 4}, {5, 5}};
    for (const Case& k : cases) {
        press(4264 + k.chassis, 6);
        EXPECT_EQ(game->designs[k.design].chassis, k.chassis);
        EXPECT_EQ(game->editeddesign, &game->designs[k.design]) << "chassis " << k.chassis;
    }
    // The same button again closes the design; once more opens it, keeping its chassis.
    press(4264 + 5, 6);
    // The loop ended on chassis 5, so design 5 was open and this press toggles it shut.
    EXPECT_EQ(game->editeddesign, nullptr);
    press(4264 + 5, 6);
    EXPECT_EQ(game->editeddesign, &game->designs[5]);
    EXPECT_EQ(game->designs[5].chassis, 5);
    // Chassis 6 and above have no button of their own.
    for (int c : {6, 7, 99}) {
        press(4264 + c, 6);
        EXPECT_EQ(game->editeddesign, &game->designs[5]) << c;
    }
    // -1 means no chassis chosen. A press for chassis 6 or 7 used directly as an index would have
    // shown up here.
    for (int d = 6; d < DESIGN_COUNT; ++d) EXPECT_EQ(game->designs[d].chassis, -1);
}

TEST_F(Commands, EquipmentGoesToTheDesignUntilItIsAcceptedThenToItsRefit) {
    press(4264 + CHASSIS_CORVETTE, 6);
    Design& d = game->designs[1];
    ASSERT_EQ(game->editeddesign, &d);
    // An unfilled slot holds its slot kind, numbered from SLOT_FIGHTER up, instead of a weapon.
    // Keeping the value lets the test recognise the slot when it is emptied again.
    const int slot0 = d.weapons[0];
    ASSERT_GE(slot0, SLOT_FIGHTER);
    // The first weapon the slot takes.
    int weapon = -1;
    // Each weapon has a mask with one bit per slot kind, counted from SLOT_FIGHTER. The search
    // ends at the first weapon whose bit for this slot is set; if none has it, weapon stays -1 and
    // the next check stops the test.
    for (int w = 0; w < WEAPON_COUNT && weapon < 0; ++w)
        if (gWeaponSlotMask && (gWeaponSlotMask[w] >> (slot0 - SLOT_FIGHTER)) & 1) weapon = w;
    ASSERT_GE(weapon, 0);
    press(4364 + weapon, 6);
    EXPECT_EQ(d.weapons[0], weapon);
    // 4564 plus the slot number empties that slot, which puts the slot kind back.
    press(4564 + 0, 6);
    EXPECT_EQ(d.weapons[0], slot0);
    // Fitted again so that the accepted design carries a weapon, which the refused removal below
    // can be checked against.
    press(4364 + weapon, 6);

    press(4158, 6);  // accept
    EXPECT_TRUE(d.valid);
    press(4564 + 0, 6);
    EXPECT_EQ(d.weapons[0], weapon) << "an accepted design without a refit is not changed";

    press(4156, 6);  // start a refit
    // The refit is a separate design hanging off the accepted one. While it exists the equipment
    // buttons change the refit, and the accepted design keeps its weapon until the refit is
    // applied.
    ASSERT_NE(d.upgrade, nullptr);
    Design* refit = d.upgrade;
    press(4156, 6);
    EXPECT_EQ(d.upgrade, refit) << "one refit at a time";
    press(4564 + 0, 6);
    EXPECT_EQ(refit->weapons[0], slot0);
    EXPECT_EQ(d.weapons[0], weapon);
    // The accept button serves both steps: with a refit open it carries the changes into the
    // design and clears upgrade, so refit must not be used after this.
    press(4158, 6);  // apply it
    EXPECT_EQ(d.upgrade, nullptr);
    EXPECT_EQ(d.weapons[0], slot0);

    // A chassis button drops a refit that was not applied.
    press(4156, 6);
    ASSERT_NE(d.upgrade, nullptr);
    // Chassis 1 belongs to design 0, so this leaves design 1 while its refit is still open.
    press(4264 + 1, 6);
    EXPECT_EQ(d.upgrade, nullptr);
    EXPECT_EQ(game->editeddesign, &game->designs[0]);
}

// ---- The fleet panels

TEST_F(Commands, CompositionButtonsAddAndScrapTenWithShift) {
    Design& corvette = game->designs[2];
    corvette.setchassis(CHASSIS_CORVETTE);
    // Marks the design as accepted, the state the accept button would leave it in.
    corvette.valid = 1;
    player().fueltoday = 1000000;
    Fleet* f = new Fleet(false, &planet());
    game->selectedfleet = f;
    // 4183 plus the design number orders ships of that design, and 4193 plus the number scraps
    // them, one at a time or ten with Shift.
    press(4183 + 2, 13);
    EXPECT_EQ(f->ordered[2], 1);
    {
        HeldKey shift(VK_SHIFT);
        press(4183 + 2, 13);
        EXPECT_EQ(f->ordered[2], 11);
        press(4193 + 2, 13);
        EXPECT_EQ(f->ordered[2], 1);
        press(4193 + 2, 13);
        // Ten are asked for with one left, so the count ends at 0 and not at -9.
        EXPECT_EQ(f->ordered[2], 0) << "scrapping stops at none";
    }
    game->selectedfleet = nullptr;
    // With no fleet selected the button has nothing to act on, and the earlier fleet keeps its
    // count.
    press(4183 + 2, 13);
    EXPECT_EQ(f->ordered[2], 0);
}

TEST_F(Commands, FleetButtonsSelectFleetsAndMoveTheView) {
    Fleet* orbit = new Fleet(false, &planet());
    game->viewlevel = VIEW_SURFACE;
    // The first press on a fleet's button selects it without moving the view. Once it is selected,
    // each further press here steps the view outwards: surface, orbit, system.
    press(4165, 12);
    EXPECT_EQ(game->selectedfleet, orbit);
    EXPECT_EQ(game->viewlevel, VIEW_SURFACE);
    press(4165, 12);
    EXPECT_EQ(game->viewlevel, VIEW_ORBIT);
    press(4165, 12);
    EXPECT_EQ(game->viewlevel, VIEW_SYSTEM);

    Planet& target = game->systems[0].planets[3];
    Fleet* first = new Fleet(true, &planet());
    Fleet* second = new Fleet(true, &game->systems[0].planets[2]);
    second->destination = &target;
    game->viewlevel = VIEW_ORBIT;
    // Widgets from 4166 up stand for the travelling fleets in the order they were made, so this is
    // the second. Selecting it from orbit moves the view out to the inner system but leaves the
    // current planet as it was.
    press(4167, 12);
    EXPECT_EQ(game->selectedfleet, second);
    EXPECT_EQ(game->viewlevel, VIEW_INNER_SYSTEM);
    EXPECT_EQ(game->currentplanet, &planet());
    press(4167, 12);  // again: the view goes where it is heading
    EXPECT_EQ(game->selectedfleet, second);
    EXPECT_EQ(game->currentplanet, &target);
    // Two presses: one to select the fleet, one to go to it. This fleet has no destination, so the
    // view falls back to where it is.
    press(4166, 12);
    press(4166, 12);
    EXPECT_EQ(game->selectedfleet, first);
    EXPECT_EQ(game->currentplanet, &planet()) << "a fleet at rest shows its location";
    // A missing travelling fleet leaves the selection alone, while the orbit button below clears
    // it when the current planet has no orbit fleet.
    press(4168, 12);  // no third fleet
    EXPECT_EQ(game->selectedfleet, first);
    // The orbit button with no orbit fleet clears the selection.
    game->currentplanet = &target;
    press(4165, 12);
    EXPECT_EQ(game->selectedfleet, nullptr);
}

}  // namespace
