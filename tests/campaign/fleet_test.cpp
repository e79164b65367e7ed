// Fleets: attachment, drives, the order rules and their codes, experience, upkeep and the
// saved record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "campaign/fleet_fixture.h"

namespace {

// Adds a save and load round trip to the fixture, so that tests can compare records as text and
// feed hand-written ones to the loader.
class FleetTest : public FleetFixture {
  protected:
    // A record runs in this order: version, 1 for a travelling fleet or 0 for an orbit fleet, two
    // numbers for the planet, the leg (travelling fleets only), the ship count, design, hull and
    // crafts per ship, ten order counts, fuel need, experience, experience cap, build payment,
    // build days, the design being built and the two reserved values. At a planet the leg is a
    // single 0.
    std::string record(const Fleet& f) {
        std::ostringstream out;
        f.save(out);
        return out.str();
    }
    // Without a planet the text is read as a travelling fleet, with one as that planet's orbit
    // fleet. A refused record gives null.
    Fleet* reload(const std::string& text, Planet* orbitat = nullptr) {
        auto in = readerof(text);
        return Fleet::load(*in, game, orbitat);
    }
};

// A travelling fleet joins the game's list, an orbit fleet hangs on its planet instead. Deletion
// must undo either link and clear the selection, or the game would keep a pointer to a freed
// fleet.
TEST_F(FleetTest, FleetsAttachThemselvesAndLetGoWhenDeleted) {
    Fleet* t = new Fleet(true, &planet());
    EXPECT_EQ(game->fleets.head, t);
    EXPECT_EQ(planet().orbitfleet, nullptr);
    Fleet* o = new Fleet(false, &planet());
    EXPECT_EQ(planet().orbitfleet, o);
    EXPECT_EQ(game->fleets.count(), 1u);
    EXPECT_EQ(o->building, -1);
    EXPECT_EQ(o->reserved[0], 0);
    EXPECT_EQ(o->reserved[1], 1);
    EXPECT_FLOAT_EQ(o->experiencecap, 5.0f);
    game->selectedfleet = t;
    delete t;
    EXPECT_TRUE(game->fleets.isempty());
    EXPECT_EQ(game->selectedfleet, nullptr);
    delete o;
    EXPECT_EQ(planet().orbitfleet, nullptr);
}

// In these cases gates open to frigates alone and hyperdrive to cruisers and battleships alone; a
// mix such as {0, 1} loses both.
TEST_F(FleetTest, DrivesFollowTheChassisMix) {
    const int kChassis[] = {CHASSIS_FRIGATE, CHASSIS_CRUISER, CHASSIS_CORVETTE, CHASSIS_BATTLESHIP,
                            CHASSIS_EXODUS};
    for (int i = 0; i < 5; ++i) design(i, kChassis[i]);
    const struct {
        std::vector<int> ships;  // design indices
        bool gates, hyperdrive;
        // Strength adds up per ship: frigate 10, cruiser 20, battleship 30, corvette 2, exodus 30.
        // So {4, 2} gives 30 + 2 = 32.
        int strength;
    } cases[] = {
        {{}, false, false, 0},      {{0}, true, false, 10},    {{0, 1}, false, false, 30},
        {{1}, false, true, 20},     {{1, 3}, false, true, 50}, {{2}, false, false, 2},
        {{4, 2}, false, false, 32}, {{0, 0}, true, false, 20},
    };
    for (const auto& c : cases) {
        Fleet f(true, &planet());
        for (int d : c.ships) built(&f, d);
        EXPECT_EQ(f.canusegates(), c.gates) << c.ships.size();
        EXPECT_EQ(f.hashyperdrive(), c.hyperdrive) << c.ships.size();
        EXPECT_EQ(f.strength(), c.strength) << c.ships.size();
    }
    Fleet f(true, &planet());
    game->designs[0].addweapon(20);
    built(&f, 0);
    EXPECT_TRUE(f.hasweapon(20));
    EXPECT_FALSE(f.hasweapon(2));
}

TEST_F(FleetTest, BuildCodes) {
    design(0, CHASSIS_FRIGATE);
    design(1, CHASSIS_FIGHTER);
    design(2, CHASSIS_STATION);
    design(3, CHASSIS_GEN1);
    design(4, CHASSIS_EXODUS);
    design(5, CHASSIS_CORVETTE).valid = 0;
    Fleet travelling(true, &planet());
    EXPECT_EQ(travelling.canbuild(0), FLEET_ALLOWED);
    EXPECT_EQ(travelling.canbuild(5), FLEET_NOTALLOWED) << "not accepted";
    EXPECT_EQ(travelling.canbuild(1), FLEET_NOHANGAR) << "no carrier";
    EXPECT_EQ(travelling.canbuild(3), FLEET_GEN1);
    EXPECT_EQ(travelling.canbuild(4), FLEET_GEN1);
    EXPECT_EQ(travelling.canbuild(-1), FLEET_NOTALLOWED);
    EXPECT_EQ(travelling.canbuild(10), FLEET_NOTALLOWED);
    EXPECT_EQ(travelling.canbuild(2), FLEET_STATIONNEEDSCITY) << "no colony at all";

    player()->fuelupkeep = 991;
    EXPECT_EQ(travelling.canbuild(0), FLEET_NOTALLOWED) << "991 + 10 fuel is more than the 1000 made";
    EXPECT_EQ(travelling.canbuild(2), FLEET_STATIONNEEDSCITY) << "a station needs no fuel";
    // The limit is inclusive: 990 plus the frigate's 10 comes to exactly the fixture's 1000 and
    // passes, while 991 goes one over.
    player()->fuelupkeep = 990;
    EXPECT_EQ(travelling.canbuild(0), FLEET_ALLOWED);
    player()->fuelupkeep = 0;

    travelling.addship(0);
    for (int i = 0; i < 3; ++i) travelling.addship(1);
    EXPECT_EQ(travelling.ordered[1], 2) << "a frigate carries two wings";
    EXPECT_EQ(travelling.canbuild(1), FLEET_NOHANGAR);
}

TEST_F(FleetTest, StationsNeedACityAndThereIsOnlyOne) {
    design(0, CHASSIS_STATION);
    design(1, CHASSIS_STATION);
    Colony* c = colony(3, false, false);
    Fleet f(false, &planet());
    EXPECT_EQ(f.canbuild(0), FLEET_STATIONNEEDSCITY);
    c->tier = 4;
    EXPECT_EQ(f.canbuild(0), FLEET_ALLOWED);
    // The order alone fills the single place, before any station is built, and it blocks the other
    // station design as well as its own.
    f.addship(0);
    EXPECT_EQ(f.canbuild(1), FLEET_ONESTATION);
    EXPECT_EQ(f.canbuild(0), FLEET_ONESTATION);
}

// The player's trading starport gives the orbit fleet room for five wings, so the sixth is
// refused. The travelling fleet at the same planet gets no room from it.
TEST_F(FleetTest, OrbitFleetHousesWingsAtATradingStarport) {
    design(0, CHASSIS_FIGHTER);
    colony(2, true, true);
    colony(2, true, true, 2, 0);  // a rival's starport gives nothing
    Fleet orbit(false, &planet());
    Fleet travelling(true, &planet());
    EXPECT_EQ(orbit.hangarspace(), 5);
    EXPECT_EQ(travelling.hangarspace(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(orbit.canbuild(0), FLEET_ALLOWED) << i;
        orbit.addship(0);
    }
    EXPECT_EQ(orbit.canbuild(0), FLEET_NOHANGARORBIT);
    EXPECT_EQ(orbit.fightercount(), 5);
}

// An order counts in four places: the fleet's orders, the design's ships, the fleet's fuel need
// and the player's fuel upkeep. Scrapping must take it out of all four, or later fuel checks would
// use a wrong sum.
TEST_F(FleetTest, OrdersMoveTheCountsAndTheFuelUpkeep) {
    Design& frigate = design(0, CHASSIS_FRIGATE);
    design(1, CHASSIS_STATION);
    colony(4, false, false);
    Fleet f(false, &planet());
    f.addship(0);
    f.addship(0);
    f.addship(1);
    EXPECT_EQ(f.ordered[0], 2);
    EXPECT_EQ(frigate.shipsbuilt, 2);
    EXPECT_EQ(f.fuelneed, 20);
    EXPECT_EQ(player()->fuelupkeep, 20);

    // The -7 is no possible result, so it shows whether scrapship wrote here: 10 for a frigate, 0
    // for a station, untouched after a refusal.
    int fuel = -7;
    EXPECT_EQ(f.scrapship(0, &fuel), FLEET_ALLOWED);
    EXPECT_EQ(fuel, 10);
    EXPECT_EQ(f.ordered[0], 1);
    EXPECT_EQ(frigate.shipsbuilt, 1);
    EXPECT_EQ(f.fuelneed, 10);
    EXPECT_EQ(player()->fuelupkeep, 10);

    // A station frees no fuel; its removal still reads apart from a refusal.
    fuel = -7;
    EXPECT_EQ(f.scrapship(1, &fuel), FLEET_ALLOWED);
    EXPECT_EQ(fuel, 0);
    fuel = -7;
    EXPECT_EQ(f.scrapship(1, &fuel), FLEET_NOTALLOWED);
    EXPECT_EQ(fuel, -7);

    // Forced orders skip the checks.
    design(2, CHASSIS_GEN1);
    // Unforced, the order is dropped and the count stays 0; forced, it goes through, yet the ship
    // still cannot be scrapped.
    f.addship(2);
    EXPECT_EQ(f.ordered[2], 0);
    f.addship(2, true);
    EXPECT_EQ(f.ordered[2], 1);
    EXPECT_EQ(f.scrapship(2), FLEET_GEN1);
    design(3, CHASSIS_EXODUS);
    f.addship(3, true);
    EXPECT_EQ(f.scrapship(3), FLEET_EXODUS);
    EXPECT_EQ(f.ordered[3], 1);
}

// A frigate carries two wings. Scrapping the sole one would leave the ordered fighter without
// room; with a second frigate, two places remain for it.
TEST_F(FleetTest, LastCarrierStaysWhileItsFightersAreOrdered) {
    design(0, CHASSIS_FRIGATE);
    design(1, CHASSIS_FIGHTER);
    Fleet f(true, &planet());
    f.addship(0);
    f.addship(1);
    EXPECT_EQ(f.canscrap(0), FLEET_CARRIERNEEDED);
    EXPECT_EQ(f.scrapship(0), FLEET_CARRIERNEEDED);
    EXPECT_EQ(f.ordered[0], 1);
    f.addship(0);
    EXPECT_EQ(f.canscrap(0), FLEET_ALLOWED) << "the other frigate has room";
    EXPECT_EQ(f.canscrap(1), FLEET_ALLOWED);
    EXPECT_EQ(f.canscrap(2), FLEET_NOTALLOWED);
}

// The gain is the design's fuel times 5, shared among the crews, the withdrawn ship's included: 20
// x 5 / 3 is about 33.3. The lower of the fleet's cap and the mission's most then cuts it to 10.
TEST_F(FleetTest, ExperienceGainsUpToTheCapAndTheMissionsMost) {
    design(0, CHASSIS_CRUISER);
    Fleet f(true, &planet());
    built(&f, 0);
    built(&f, 0);
    f.retreated.pushback(new Ship(&game->designs[0], 0));
    fleets.most = 20.0f;
    f.experiencecap = 10.0f;
    f.gainexperience(&game->designs[0]);  // 20 fuel x 5 / 3 crews
    EXPECT_FLOAT_EQ(f.experience, 10.0f);
    EXPECT_EQ(fleets.experiencecalls, 1);
    // Now the mission's most is below the cap, and the fleet falls from 10 to 4: the limit holds
    // for the total, not just for what is added.
    fleets.most = 4.0f;
    f.gainexperience(&game->designs[0]);
    EXPECT_FLOAT_EQ(f.experience, 4.0f);

    Fleet orbit(false, &planet());
    built(&orbit, 0);
    orbit.gainexperience(&game->designs[0]);
    EXPECT_FLOAT_EQ(orbit.experience, 0.0f) << "orbit fleets never gain";
}

// The figures fit experience x (ships - 1) / ships, raised if need be to the floor of the level
// held before. Ten ships take 6 to 5.4; two would take 8 to 4, but it stops at 5.
TEST_F(FleetTest, DilutionNeverDropsBelowTheLevelReached) {
    const struct {
        float before;
        int ships;
        float after;
    } cases[] = {{8.0f, 2, 5.0f},     {4.0f, 2, 2.0f}, {30.0f, 3, 25.0f}, {12.0f, 4, 10.0f},
                 {300.0f, 2, 200.0f}, {9.0f, 1, 5.0f}, {6.0f, 10, 5.4f}};
    design(0, CHASSIS_CORVETTE);
    for (const auto& c : cases) {
        Fleet f(true, &planet());
        for (int i = 0; i < c.ships; ++i) built(&f, 0);
        f.experience = c.before;
        f.diluteexperience();
        EXPECT_FLOAT_EQ(f.experience, c.after) << c.before << " " << c.ships;
    }
    EXPECT_FLOAT_EQ(experiencefloor(4.99f), 0.0f);
    EXPECT_FLOAT_EQ(experiencefloor(250.0f), 200.0f);
}

// Money goes by craft: five fighters at 10 and a frigate at 250 make 300. Fuel goes by wing: 1 for
// the fighters and 10 for the frigate.
TEST_F(FleetTest, MonthlyUpkeepChargesEveryCraftAndBooksTheFuel) {
    design(0, CHASSIS_FIGHTER);
    design(1, CHASSIS_FRIGATE);
    Fleet f(true, &planet());
    f.addship(1);
    f.addship(0);
    built(&f, 0);  // a full wing of 5
    built(&f, 1);
    // The orders above have already raised the upkeep, so it is cleared to show that the monthly
    // step books the fuel itself.
    player()->fuelupkeep = 0;
    f.monthlyupkeep();
    EXPECT_EQ(player()->ledger->get(LEDGER_SHIPS), -(5 * 10 + 250));
    EXPECT_EQ(player()->fuelupkeep, 11);
}

// Distinct values make a swapped or skipped number visible in the text. The fuel need of 12 is 10
// for the frigate order plus 1 for each of the two fighter orders.
TEST_F(FleetTest, RecordAtAPlanetWritesOneZeroAndReadsBackUnchanged) {
    design(0, CHASSIS_FRIGATE);
    design(4, CHASSIS_FIGHTER);
    Fleet* f = new Fleet(true, &planet());
    f->addship(0);
    f->addship(4);
    f->addship(4);
    Ship* s = built(f, 0);
    s->hull = 123;
    built(f, 4)->crafts = 3;
    f->experience = 2.5f;
    f->buildpayment = 700;
    f->builddays = 9;
    f->building = 4;
    f->reserved[0] = 8;
    // This must survive the save in memory, but the record leaves it out, so the loaded fleet has
    // null here.
    f->previouslocation = &otherplanet();
    const std::string text = record(*f);
    EXPECT_EQ(text.rfind("101 1 0 1 0 2 0 123 1 4 10 3 1 0 0 0 2 0 0 0 0 0 12 2.5 5 700 9 4 8 1 ", 0), 0u)
        << text;
    EXPECT_EQ(f->previouslocation, &otherplanet()) << "saving keeps where a beaten fleet retreats";
    EXPECT_EQ(game->designs[0].shipsbuilt, 2);
    delete f;

    game->designs[0].shipsbuilt = game->designs[4].shipsbuilt = 0;
    Fleet* g = reload(text);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(game->fleets.head, g);
    EXPECT_EQ(g->location, &planet());
    EXPECT_EQ(g->destination, nullptr);
    EXPECT_EQ(record(*g), text);
    ASSERT_EQ(g->ships.count(), 2u);
    const Ship* first = static_cast<const Ship*>(g->ships.head);
    EXPECT_EQ(first->hull, 123);
    EXPECT_EQ(first->shownhull, 123);
    EXPECT_EQ(first->owner, 1);
    EXPECT_EQ(game->designs[0].shipsbuilt, 1) << "only the live ship counts after loading";
    EXPECT_EQ(g->previouslocation, nullptr);
}

// Under way the leg is written as days left, days travelled and two numbers for the destination,
// here 6 4 0 2. A leg with no days left has to stay distinct from the 0 that means no leg, or the
// numbers after it would be read as ships.
TEST_F(FleetTest, RecordUnderWayKeepsTheLegAndAZeroDayLegStillArrives) {
    design(0, CHASSIS_CRUISER);
    Fleet* f = new Fleet(true, &planet());
    f->addship(0);
    built(f, 0);
    f->destination = &otherplanet();
    f->daysleft = 6;
    f->daystravelled = 4;
    std::string text = record(*f);
    EXPECT_NE(text.find("101 1 0 1 6 4 0 2 1 "), std::string::npos) << text;
    Fleet* g = reload(text);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->destination, &otherplanet());
    EXPECT_EQ(g->daysleft, 6);
    EXPECT_EQ(g->daystravelled, 4);
    delete g;

    // A leg that ends at the next daily step must not read back as a fleet at its planet.
    f->daysleft = 0;
    text = record(*f);
    g = reload(text);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->destination, &otherplanet());
    EXPECT_EQ(g->ships.count(), 1u);
    g->dailyupdate();
    f->dailyupdate();
    EXPECT_EQ(g->location, &otherplanet());
    EXPECT_EQ(f->location, &otherplanet());
    EXPECT_EQ(g->previouslocation, &planet());
    delete g;
    delete f;
}

TEST_F(FleetTest, OrbitRecordBelongsToItsPlanet) {
    design(0, CHASSIS_STATION);
    Fleet* f = new Fleet(false, &planet());
    built(f, 0);
    const std::string text = record(*f);
    EXPECT_EQ(text.rfind("101 0 0 1 1 0 1000 1 ", 0), 0u) << "no leg for an orbit fleet: " << text;
    delete f;
    EXPECT_EQ(reload(text, &otherplanet()), nullptr) << "another planet's record";
    EXPECT_EQ(otherplanet().orbitfleet, nullptr);
    planet().station = 0;
    Fleet* g = reload(text, &planet());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(planet().orbitfleet, g);
    EXPECT_EQ(planet().station, 1) << "a station's fleet marks the planet";
    EXPECT_TRUE(game->fleets.isempty());
}

// A version 100 record has no cap: the build payment follows the experience of 3.5 directly. The
// cap is then filled in from the mission, here 25.
TEST_F(FleetTest, OlderRecordTakesTheMissionsMostExperienceAsItsCap) {
    fleets.most = 25.0f;
    Fleet* f = reload("100 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 3.5 0 0 -1 0 1 ");
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->experience, 3.5f);
    EXPECT_FLOAT_EQ(f->experiencecap, 25.0f);
    EXPECT_EQ(f->building, -1);
}

// The raid station of an orbit fleet, on no design of the ten, is written as design -1 and read
// back as the planet's station on a design of its own; a travelling fleet reads past one.
TEST_F(FleetTest, ARaidStationIsWrittenAsNoDesignAndReadBackAsThePlanets) {
    design(0, CHASSIS_CORVETTE);
    planet().owner = 4;
    Fleet* f = new Fleet(false, &planet());
    Design* raid = new Design();
    raid->setchassis(CHASSIS_RAIDSTATION);
    Ship* station = new Ship(raid, 1);
    station->owner = 4;
    station->hull = 170;
    f->ships.pushback(station);
    built(f, 0);
    const std::string text = record(*f);
    EXPECT_EQ(text.rfind("101 0 0 1 2 -1 170 1 0 40 1 ", 0), 0u) << text;
    delete f;  // the raid design goes with its last ship

    const std::string tail = "0 0 0 0 0 0 0 0 0 0 0 0 5 0 0 -1 0 1 ";
    // The hull of 250 differs from the 170 saved above, so it can only come from this text. The
    // entry holds no owner; the 4 matches the planet's.
    Fleet* g = reload("101 0 0 1 2 -1 250 1 0 40 1 " + tail, &planet());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ships.count(), 2u);
    const Ship* back = static_cast<const Ship*>(g->ships.head);
    EXPECT_EQ(back->chassis(), CHASSIS_RAIDSTATION);
    EXPECT_EQ(game->designindex(back->design), -1);
    EXPECT_EQ(back->owner, 4);
    EXPECT_EQ(back->hull, 250);
    EXPECT_EQ(back->shownhull, 250);
    EXPECT_EQ(static_cast<const Ship*>(g->ships.tail)->design, &game->designs[0]);
    EXPECT_EQ(record(*g), "101 0 0 1 2 -1 250 1 0 40 1 " + tail);
    // A station that is no single craft, or has a negative hull, is a bad record.
    for (const char* bad : {"101 0 0 1 1 -1 250 2 ", "101 0 0 1 1 -1 -5 1 "})
        EXPECT_EQ(reload(std::string(bad) + tail, &planet()), nullptr) << bad;

    // The station's three numbers must still be consumed, or the corvette's entry behind them
    // would be misread.
    Fleet* h = reload("101 1 0 1 0 2 -1 250 1 0 40 1 " + tail);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->ships.count(), 1u);
    EXPECT_EQ(static_cast<Ship*>(h->ships.head)->design, &game->designs[0]);
}

// Ships that withdrew from a battle are the fleet's too: a save keeps them, and they are back
// in the fleet when it is read.
TEST_F(FleetTest, WithdrawnShipsAreKeptByTheRecord) {
    design(0, CHASSIS_CORVETTE);
    Fleet* f = new Fleet(true, &planet());
    f->addship(0, true);
    f->addship(0, true);
    built(f, 0);
    Ship* away = built(f, 0);
    away->hull = 12;
    f->retreated.pushback(away);  // unlinked from the ships first
    // The withdrawn ship is included in the count of 2 and written after the ships still present,
    // which makes it the tail after loading.
    const std::string text = record(*f);
    EXPECT_EQ(text.rfind("101 1 0 1 0 2 0 40 1 0 12 1 ", 0), 0u) << text;
    delete f;
    Fleet* g = reload(text);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ships.count(), 2u);
    EXPECT_TRUE(g->retreated.isempty());
    EXPECT_EQ(static_cast<Ship*>(g->ships.tail)->hull, 12);
}

// Some of these texts fail only after a ship's entry has been read. Whatever was made by then must
// be taken back, from the fleet list and from the design's count alike.
TEST_F(FleetTest, BadRecordsLeaveNothingBehind) {
    design(0, CHASSIS_FIGHTER);
    const std::string good = "101 1 0 1 0 1 0 10 2 1 0 0 0 0 0 0 0 0 0 1 0 5 0 0 -1 0 1 ";
    // This shows that the basic form is accepted. Deleting the fleet must also bring the design's
    // count back to 0, as nothing resets it before the loop.
    Fleet* ok = reload(good);
    ASSERT_NE(ok, nullptr);
    delete ok;
    const char* const bad[] = {
        "101 1 0 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 0 0 -1 0 1 ",          // no such planet
        "101 1 0 1 3 0 0 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 0 0 -1 0 1 ",  // no destination
        "101 1 0 1 0 1 10 10 1 0 0 0 0 0 0 0 0 0 0 1 0 5 0 0 -1 0 1 ",  // design 10
        "101 1 0 1 0 1 0 10 0 1 0 0 0 0 0 0 0 0 0 1 0 5 0 0 -1 0 1 ",   // an empty wing
        "101 1 0 1 0 1 0 10 6 1 0 0 0 0 0 0 0 0 0 1 0 5 0 0 -1 0 1 ",   // six in a wing of five
        "101 1 0 1 0 1 0 10 2 1 0 0 0 0 0 0 0 0 0 1 0 5 0 0 10 0 1 ",   // building design 10
        "101 1 0 1 0 1 0 10 2 -1 0 0 0 0 0 0 0 0 0 1 0 5 0 0 -1 0 1 ",  // a negative order
        "101 1 0 1 0 -3 ",                                              // a negative count
        "101 1 0 1 0 1 0 10 2 1 0 0 0 0 ",                              // cut short
    };
    for (const char* text : bad) {
        EXPECT_EQ(reload(text), nullptr) << text;
        EXPECT_TRUE(game->fleets.isempty()) << text;
        EXPECT_EQ(game->designs[0].shipsbuilt, 0) << text;
    }
    EXPECT_EQ(reload(good, &planet()), nullptr) << "a travelling record is no orbit fleet";
    EXPECT_EQ(planet().orbitfleet, nullptr);
}

}  // namespace
