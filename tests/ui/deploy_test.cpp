// Deployment, travel between star systems and the colonisation order: the dialogs' texts,
// what the confirmations do, and which orders are refused with which text.
#include <gtest/gtest.h>

#include <string>

#include "campaign/fleet_fixture.h"
#include "ui/deploy.h"
#include "ui/guimanager.h"
#include "ui/widget.h"
#include "world/ledger.h"

namespace {

// Checks what the player is asked and told when sending fleets or colony ships, and what state
// each order leaves behind. The deployment tests call confirmdeploy() to ask and executedeploy()
// to act; gPendingDeployPlanet and game->selectedfleet carry the order between the two calls. The
// travel tests swap in a universe of four star systems and run game->travelto() over a table of
// fleets. The colonisation tests call ordercolonisation() and read both the dialog and the
// colonise fields of the game. Dialog texts are read from widgets, refused jumps from the newest
// floating text.
std::string dialogtext(PanelWindow* w) {
    Widget* text = w ? w->find(4151) : nullptr;
    return text ? text->text : std::string("(none)");
}

// Gives an empty string when nothing floats, so an empty refusal in a test table means that no
// text was shown.
std::string lastfloating() {
    const FloatingText* t = static_cast<const FloatingText*>(gGuiManager->floatingtexts.tail);
    return t ? t->text : std::string();
}

TEST(DeployQuestion, TravelTimeAndStrengths) {
    struct Case {
        // A month counts as 30 days and is split off only above 30: 30 stays "30 Days", 31 becomes
        // 1 month 1 day, and 62 is 2 * 30 + 2. The strength lines depend on the defence: strength
        // 5 against 0 prints neither, 7 against 9 prints both.
        int days, strength, defence;
        const char* text;
    } cases[] = {
        {0, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: Instant\nDo you wish to proceed?"},
        {1, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: 1 Day.\n\nDo you wish to proceed?"},
        {30, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: 30 Days.\n\nDo you wish to proceed?"},
        {31, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: 1 Month 1 Day.\n\nDo you wish to proceed?"},
        {45, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: 1 Month 15 Days.\n\nDo you wish to proceed?"},
        {62, 5, 0, "Deploy Fleet to Mars.\n\nTravel Time: 2 Months 2 Days.\n\nDo you wish to proceed?"},
        {2, 7, 9,
         "Deploy Fleet to Mars.\n\nTravel Time: 2 Days.\n\nYour Strength: \t\t7\nDefensive Strength: \t\t9"
         "\nDo you wish to proceed?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deployquestion("Mars", c.days, c.strength, c.defence), c.text) << c.days;
}

// The fixture's system: the player's colony on body 1, a travelling fleet of frigates there.
class DeployTest : public FleetFixture {
  protected:
    void SetUp() override {
        FleetFixture::SetUp();
        // The pending body is a global that outlives a single test, so it is cleared here and
        // again in TearDown().
        gPendingDeployPlanet = -1;
        design(0, CHASSIS_FRIGATE);
        planet().orbitx = 0;
        otherplanet().orbitx = 100;
        fleet = new Fleet(true, &planet());
        built(fleet, 0);
        fleet->fuelneed = 1;
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
    }
    void TearDown() override {
        gPendingDeployPlanet = -1;
        FleetFixture::TearDown();
    }
    bool traveldialogopen() { return gGuiManager->ispanelopen(PANEL_TRAVEL); }
    Fleet* fleet = nullptr;
};

TEST_F(DeployTest, TheTravelDialogAsksAndTravelSendsTheFleet) {
    game->selectedfleet = fleet;
    confirmdeploy(2);
    ASSERT_TRUE(traveldialogopen());
    EXPECT_EQ(gPendingDeployPlanet, 2);
    // The expected text uses the fleet's own travel time and strength. The defence is 0, so no
    // strength lines are expected.
    const std::string expected =
        deployquestion("Pallas", fleet->traveldays(&otherplanet()), fleet->strength(), 0);
    EXPECT_EQ(dialogtext(gGuiManager->traveldialog), expected);
    EXPECT_EQ(gGuiManager->traveldialog->find(4149)->text, "Travel");
    // Carrying out the order uses up both halves of it: the pending body returns to -1 and the
    // fleet is no longer selected.
    executedeploy();
    EXPECT_EQ(fleet->destination, &otherplanet());
    EXPECT_EQ(gPendingDeployPlanet, -1);
    EXPECT_EQ(game->selectedfleet, nullptr);
}

// A body the travel check refuses is never the pending body: Travel in a dialog still open
// for another body sends the fleet where that dialog said, and without a question asked it
// sends the fleet nowhere.
TEST_F(DeployTest, ARefusedBodyIsNeverThePendingOne) {
    game->selectedfleet = fleet;
    confirmdeploy(1);  // where the fleet already is: no trip
    EXPECT_FALSE(traveldialogopen());
    EXPECT_EQ(gPendingDeployPlanet, -1);
    // With nothing pending the fleet gets no destination, yet the selection is still dropped,
    // which is why the fleet is selected again below.
    executedeploy();
    EXPECT_EQ(fleet->destination, nullptr);
    EXPECT_EQ(game->selectedfleet, nullptr);

    game->selectedfleet = fleet;
    confirmdeploy(2);
    const std::string asked = dialogtext(gGuiManager->traveldialog);
    confirmdeploy(1);
    // The refused body 1 must leave both the pending index and the visible text at body 2. If only
    // one of them changed, Travel would send the fleet somewhere other than the dialog says.
    EXPECT_EQ(gPendingDeployPlanet, 2);
    EXPECT_EQ(dialogtext(gGuiManager->traveldialog), asked);
    executedeploy();
    EXPECT_EQ(fleet->destination, &otherplanet());
}

TEST_F(DeployTest, WithoutATravellingFleetABodyIsSelected) {
    confirmdeploy(2);
    EXPECT_EQ(game->currentplanet, &otherplanet());
    EXPECT_FALSE(traveldialogopen());
    // An orbit fleet selected: the new planet's own orbit fleet becomes the selection.
    Fleet* orbit = new Fleet(false, &planet());
    // This fleet has to exist before the view moves to body 2, because the selection passes to the
    // orbit fleet found there.
    Fleet* there = new Fleet(false, &otherplanet());
    game->selectedfleet = orbit;
    confirmdeploy(1);
    EXPECT_EQ(game->currentplanet, &planet());
    EXPECT_EQ(game->selectedfleet, orbit);
    confirmdeploy(2);
    EXPECT_EQ(game->selectedfleet, there);
    confirmdeploy(7);  // no such body
    EXPECT_EQ(game->currentplanet, &otherplanet());
}

// Three star systems: 1 reachable by gate, 2 by hyperdrive only, 3 not at all.
struct ReachFleetMission : FleetMission {
    bool gatereachable(StarSystem* s) override { return s->index == 1; }
    bool hyperdrivereachable(StarSystem* s) override { return s->index == 2; }
};

class TravelTest : public DeployTest {
  protected:
    void SetUp() override {
        DeployTest::SetUp();
        setmission(&reach);
        // The fixture's system keeps its place; three more follow it.
        StarSystem* old = game->systems;
        // The old array stays reachable through the local pointer while a new one is allocated, so
        // its planets can be moved over before it is deleted.
        game->systems = nullptr;
        game->allocatesystems(4);
        std::swap(game->systems[0].planets, old[0].planets);
        std::swap(game->systems[0].planetcount, old[0].planetcount);
        delete[] old;
        for (int i = 0; i < 4; ++i) {
            StarSystem& s = game->systems[i];
            s.setindex(i);
            // System 0 has just received the fixture's bodies, so only the others need one; a jump
            // that arrives selects body 0 of its system.
            if (i > 0) s.createplanets(1);
            // Any back pointer into the deleted array would dangle, so the planets are tied to
            // their new systems.
            for (int j = 0; j < s.planetcount; ++j) s.planets[j].system = &s;
        }
        game->currentsystem = &game->systems[0];
        design(1, CHASSIS_CORVETTE);
        design(2, CHASSIS_CRUISER);
    }
    Fleet* fleetof(std::initializer_list<int> designs) {
        Fleet* f = new Fleet(true, &planet());
        for (int d : designs) built(f, d);
        f->fuelneed = 1;
        // travelto() takes no fleet argument; it acts on the selected one.
        game->selectedfleet = f;
        return f;
    }
    // A member rather than a local of SetUp(), because the mission is still asked about
    // reachability when the test body calls travelto().
    ReachFleetMission reach;
};

TEST_F(TravelTest, JumpsRefusalsAndTheViewMove) {
    struct Case {
        const char* what;
        std::initializer_list<int> ships;  // design 0 frigate, 1 corvette, 2 cruiser; empty: no fleet
        int system;
        // Stays 0 for a refused jump. It is separate from fleetgoes because the view can move
        // while the fleet stays, as with the corvettes at a gate. In the row {2, 1} the cruiser
        // could jump but the corvette behind it is refused, so looking at the first ship is not
        // enough.
        int arrives;  // the current system afterwards
        bool fleetgoes;
        const char* refusal;
    } cases[] = {
        {"frigates through the gate", {0, 0}, 1, 1, true, ""},
        {"frigates by hyperdrive", {0}, 2, 0, false, "Frigates have no Hyperdrive!"},
        {"a cruiser first, then a corvette", {2, 1}, 2, 0, false, "Corvettes have no Hyperdrive!"},
        {"a cruiser at a gate", {2}, 1, 0, false, "Cruisers are too big to enter hyperspace gates!"},
        {"a cruiser by hyperdrive", {2}, 2, 2, true, ""},
        {"corvettes at a gate: only the view moves", {1}, 1, 1, false, ""},
        {"no fleet: the view moves through the gate", {}, 1, 1, false, ""},
        {"no fleet, hyperdrive only: nothing", {}, 2, 0, false, ""},
        {"an unreachable system", {0}, 3, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
        game->selectedfleet = nullptr;
        Fleet* f = c.ships.size() ? fleetof(c.ships) : nullptr;
        // Without this a refusal from the previous row would still be the newest text and be taken
        // for this row's.
        gGuiManager->floatingtexts.deleteall();
        game->travelto(c.system);
        EXPECT_EQ(game->currentsystem, &game->systems[c.arrives]);
        if (c.arrives != 0) {
            EXPECT_EQ(game->currentplanet, &game->systems[c.arrives].planets[0]);
        }
        if (f) {
            EXPECT_EQ(f->destination != nullptr, c.fleetgoes);
        }
        EXPECT_EQ(lastfloating(), c.refusal);
        if (*c.refusal) {
            EXPECT_EQ(static_cast<FloatingText*>(gGuiManager->floatingtexts.tail)->colour, 0xFF0000u);
        }
    }
}

// A mission that names where colony ships start.
struct SourceMission : FleetMission {
    // Null means that the mission names no source, and the order then depends on a shipyard in
    // range.
    Planet* source = nullptr;
    Planet* colonyshipsource(int) override { return source; }
};

class ColoniseTest : public FleetFixture {
  protected:
    void SetUp() override {
        FleetFixture::SetUp();
        setmission(&sources);
        // An unowned target; with owner 0 the order is refused outright, as a later test shows.
        planet().owner = -1;
        planet().orbitx = 0;
        otherplanet().orbitx = 400;
        yard = new Colony(&otherplanet(), faction(1), centre());
        yard->shipyards = 1;
        game->currentsystem = &game->systems[0];
        game->currentplanet = &planet();
        player()->fueltoday = 34;  // a range of 408
    }
    std::string order() {
        // Refusals open the same dialog as accepted orders, so the panel is expected either way
        // and canconfirm() tells the two apart.
        ordercolonisation(sector);
        EXPECT_TRUE(gGuiManager->ispanelopen(PANEL_COLONISE));
        return dialogtext(gGuiManager->colonisedialog);
    }
    bool canconfirm() { return gGuiManager->colonisedialog->find(4150)->enabled != 0; }
    const int sector = 3;
    Colony* yard = nullptr;
    SourceMission sources;
};

TEST_F(ColoniseTest, AShipyardInRangeSetsTimeAndCost) {
    // 400 days read as 360 + 30 + 10: one year, one month, ten days. The cost fits 20000 plus 200
    // a day: 20000 + 80000 here, and 20000 + 40000 for the 200 days below.
    EXPECT_EQ(order(),
              "Preparing to colonise Ceres.\n Source planet: Pallas\n Travel time:   1 year 1 month 10 days "
              "Total cost:    100,000$\nDo you wish to proceed?");
    EXPECT_TRUE(canconfirm());
    EXPECT_EQ(game->colonisetarget, &planet());
    EXPECT_EQ(game->colonisesector, sector);
    EXPECT_EQ(game->colonisedays, 400);
    EXPECT_EQ(game->colonisecost, 100000);
    EXPECT_EQ(game->colonisesource, yard);
    EXPECT_EQ(game->colonisestart(), &otherplanet());

    // Faster ships halve the trip and lengthen the range.
    Research::get()->flags[11] |= 2;
    ASSERT_TRUE(Research::get()->isresearched(11));
    EXPECT_EQ(order(),
              "Preparing to colonise Ceres.\n Source planet: Pallas\n Travel time:   6 months 20 days "
              "Total cost:    60,000$\nDo you wish to proceed?");
    EXPECT_EQ(game->colonisedays, 200);
    EXPECT_EQ(game->colonisecost, 60000);
}

TEST_F(ColoniseTest, RangeShortfallAndMissingShipyard) {
    otherplanet().orbitx = 396;
    // Each unit of fuel gives a range of 12, so 33 * 12 = 396 just reaches the body. At 397 one
    // more unit is needed, hence "33 of the 34" in the refusal.
    player()->fueltoday = 33;  // exactly the range
    order();
    EXPECT_TRUE(canconfirm());
    EXPECT_EQ(game->colonisedays, 396);

    otherplanet().orbitx = 397;
    EXPECT_EQ(
        order(),
        "We cannot colonise Ceres yet commander.\n We need more fuel supplies or a shipyard closer to this "
        "destination.\n Currently we have 33 of the 34 required.");
    EXPECT_FALSE(canconfirm());
    // A refused order leaves no sector behind from the accepted one before it.
    EXPECT_EQ(game->colonisesector, -1);

    // The body is still out of range, but the missing shipyard is what gets reported.
    yard->shipyards = 0;
    EXPECT_EQ(order(),
              "We cannot colonise Ceres yet commander.\n You must first build a shipyard at one of your "
              "colonies.\n ");
    EXPECT_FALSE(canconfirm());

    // The shipyard is still missing here, so this text shows that ownership takes precedence over
    // it.
    planet().owner = 0;
    EXPECT_EQ(order(), "We cannot colonise Ceres as it is already under UEO control.\n ");
    EXPECT_FALSE(canconfirm());
}

TEST_F(ColoniseTest, TheMissionsSourceAndStellarOrbit) {
    yard->shipyards = 0;
    Planet& star = game->systems[0].planets[0];
    sources.source = &star;
    // With the star as source the dialog leaves out time and cost; the trip is one day and free.
    EXPECT_EQ(order(), "Preparing to colonise Ceres.\n Source: Stellar Orbit\n \nDo you wish to proceed?");
    EXPECT_TRUE(canconfirm());
    EXPECT_EQ(game->colonisedays, 1);
    EXPECT_EQ(game->colonisecost, 0);
    // The source colony stays null when the mission names a body, since no shipyard takes part.
    EXPECT_EQ(game->colonisesource, nullptr);

    // A body the mission names is the source however far it is.
    sources.source = &otherplanet();
    // No fuel means a range of 0, yet the 400-day trip is allowed.
    player()->fueltoday = 0;
    order();
    EXPECT_TRUE(canconfirm());
    EXPECT_EQ(game->colonisedays, 400);
    EXPECT_EQ(game->colonisesource, nullptr);
}

TEST_F(ColoniseTest, WhereThePlayerIsPresentTheColonyIsFoundedAtOnce) {
    planet().presence[1] = 1;
    const int misc = this->misc();
    // Called directly, because order() expects the dialog that must not open here.
    ordercolonisation(sector);
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_COLONISE));
    ASSERT_NE(planet().sectorcolonies[sector], nullptr);
    EXPECT_EQ(game->selectedcolony, planet().sectorcolonies[sector]);
    // Only the fixed 20000 is charged, with nothing for travel days.
    EXPECT_EQ(this->misc() - misc, -20000);
}

}  // namespace
