// Construction at shipyards: the daily reconciliation, the choice of the next build, the
// instalments, ships and wings delivered, and the fleet's daily step at its planet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/message.h"
#include "campaign/fleet_fixture.h"

namespace {

// Runs construction step by step and checks orders, ships and money. buildstep() advances the
// current build by one day; dailyupdate() does so by the planet's shipyard capacity, if the planet
// allows it. `building` is the design under way, -1 when idle, with `builddays` and `buildpayment`
// its days done and money paid.
class FleetBuild : public FleetFixture {
  protected:
    // Design `index` of the chassis, built in `days` for `cost`.
    Design& quick(int index, int chassis, int days, int cost) {
        Design& d = design(index, chassis);
        d.buildtime = days;
        d.buildcost = cost;
        return d;
    }
    std::vector<int> shipdesigns(const Fleet& f) {
        std::vector<int> v;
        for (linkable* l = f.ships.head; l; l = l->next)
            v.push_back(game->designindex(static_cast<Ship*>(l)->design));
        return v;
    }
    const Message* last() {
        return game->messagelog.count ? game->messagelog.get(game->messagelog.count - 1) : nullptr;
    }
};

TEST_F(FleetBuild, TwoShipyardsBuildAFourDayDesignInTwoDays) {
    quick(0, CHASSIS_CORVETTE, 4, 400);
    Fleet* f = new Fleet(false, &planet());
    f->addship(0);
    planet().shipyardcapacity = 2;
    f->dailyupdate();
    EXPECT_TRUE(f->ships.isempty());
    // Capacity 2 puts in two days of work per day, so a 4-day design takes two updates.
    EXPECT_EQ(f->builddays, 2);
    f->dailyupdate();
    EXPECT_EQ(f->ships.count(), 1u);
    EXPECT_EQ(f->building, -1);
    EXPECT_EQ(misc(), -400);
    // Two days passed but one ship was delivered: fleetdays goes up with the delivery, not with
    // the day.
    EXPECT_EQ(fleets.fleetdays, 1);
}

TEST_F(FleetBuild, NoConstructionAtAForeignOrContestedPlanet) {
    quick(0, CHASSIS_CORVETTE, 1, 100);
    Fleet* f = new Fleet(true, &planet());
    f->addship(0);
    planet().shipyardcapacity = 3;
    planet().contester = 4;
    f->dailyupdate();
    EXPECT_EQ(f->builddays, 0);
    // The contest is cleared before the owner changes, so that each condition is seen to stop work
    // by itself.
    planet().contester = -1;
    planet().owner = 4;
    f->dailyupdate();
    EXPECT_TRUE(f->ships.isempty());
    planet().owner = 1;
    f->dailyupdate();
    // Capacity 3 leaves two days of work to spare after a one-day design, yet one order gives one
    // ship.
    EXPECT_EQ(f->ships.count(), 1u);
}

// An instalment is the unpaid rest divided by the days left, today included. In the first row two
// days are done when the 1st comes, so 1000 / 3 = 333 is paid and the last day takes the other
// 667. With the 1st on all three days, 1000 / 3, 667 / 2 and 334 / 1 give 333, 333 and 334.
TEST_F(FleetBuild, InstalmentsFallOnTheFirstOfTheMonthAndTheLastDayAndSumToTheCost) {
    const struct {
        int days, cost;
        std::vector<int> dates, paid;
    } cases[] = {
        {5, 1000, {29, 30, 1, 2, 3}, {0, 0, 333, 0, 667}},
        {3, 1000, {1, 1, 1}, {333, 333, 334}},
        {4, 999, {10, 11, 12, 13}, {0, 0, 0, 999}},
        {2, 7, {1, 2}, {3, 4}},
    };
    for (const auto& c : cases) {
        quick(0, CHASSIS_CORVETTE, c.days, c.cost);
        Fleet f(false, &planet());
        f.addship(0);
        std::vector<int> paid;
        for (int date : c.dates) {
            game->day = date;
            const int before = misc();
            f.buildstep();
            paid.push_back(before - misc());
        }
        EXPECT_EQ(paid, c.paid) << c.days << " days for " << c.cost;
        EXPECT_EQ(f.ships.count(), 1u);
        f.ships.deleteall();
        f.scrapship(0);
    }
}

// Nothing is left to divide by: the rest is paid at once and the ship completes.
TEST_F(FleetBuild, NoDaysLeftPaysTheRestAtOnce) {
    const struct {
        int buildtime, elapsed, paid, charged;
    } cases[] = {{0, 0, 0, 500}, {5, 5, 200, 300}, {5, 9, 450, 50}};
    for (const auto& c : cases) {
        quick(0, CHASSIS_CORVETTE, c.buildtime, 500);
        Fleet f(false, &planet());
        f.addship(0);
        // Sets up a build whose days are used up or overrun; the charge is the cost less what was
        // paid, as in 500 - 200 = 300.
        f.building = 0;
        f.builddays = c.elapsed;
        f.buildpayment = c.paid;
        // A date other than the 1st, so the charge can't be a monthly instalment.
        game->day = 17;
        const int before = misc();
        f.buildstep();
        EXPECT_EQ(before - misc(), c.charged) << c.buildtime << " " << c.elapsed;
        EXPECT_EQ(f.ships.count(), 1u);
        f.ships.deleteall();
        f.scrapship(0);
    }
}

TEST_F(FleetBuild, WingsGrowCraftByCraftBetweenOtherBuilds) {
    quick(3, CHASSIS_FIGHTER, 1, 100);
    quick(5, CHASSIS_CORVETTE, 1, 100);
    Fleet f(false, &planet());
    f.addship(3, true);
    f.addship(5, true);
    std::vector<std::string> steps;
    // Six steps deliver everything ordered; the seventh shows that a full wing of five takes no
    // more craft.
    for (int i = 0; i < 7; ++i) {
        f.buildstep();
        std::string s;
        // One digit per ship in list order: "31" is a wing of three craft followed by the
        // corvette.
        for (linkable* l = f.ships.head; l; l = l->next) s += std::to_string(static_cast<Ship*>(l)->crafts);
        steps.push_back(s);
    }
    // The wing's first craft, the corvette, then the wing's other four; then nothing.
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "11", "21", "31", "41", "51", "51"}));
    EXPECT_EQ(shipdesigns(f), (std::vector<int>{3, 5}));
    EXPECT_EQ(f.building, -1);
}

TEST_F(FleetBuild, RotationWrapsPastTheLastDesign) {
    quick(2, CHASSIS_CORVETTE, 10, 100);
    quick(7, CHASSIS_CORVETTE, 10, 100);
    Fleet f(false, &planet());
    f.addship(2);
    f.addship(7);
    // Design 7 is left partly paid and partly built, so the zeros below prove that nextbuild()
    // starts the next design afresh. The search goes up from 7, passes the end and comes round to
    // 2.
    f.building = 7;
    f.buildpayment = 50;
    f.builddays = 3;
    f.nextbuild();
    EXPECT_EQ(f.building, 2);
    EXPECT_EQ(f.buildpayment, 0);
    EXPECT_EQ(f.builddays, 0);
    f.nextbuild();
    EXPECT_EQ(f.building, 7);
}

TEST_F(FleetBuild, RemovedOrdersScrapTheLaterShipForHalfItsCost) {
    quick(1, CHASSIS_CORVETTE, 10, 4001);
    Fleet* f = new Fleet(true, &planet());
    f->addship(1);
    f->addship(1);
    Ship* first = built(f, 1);
    built(f, 1);
    // Taking back one order leaves two ships for one order; trimships() then drops the later ship
    // and refunds 4001 / 2 = 2000.
    ASSERT_EQ(f->scrapship(1), FLEET_ALLOWED);
    f->trimships();
    ASSERT_EQ(f->ships.count(), 1u);
    EXPECT_EQ(f->ships.head, first);
    EXPECT_EQ(misc(), 2000);
    f->trimships();
    EXPECT_EQ(f->ships.count(), 1u) << "the orders are met";
}

TEST_F(FleetBuild, TravellingFleetsLoseFighterOrdersTheyCannotCarry) {
    design(0, CHASSIS_FIGHTER);
    design(1, CHASSIS_CORVETTE).addmodule(MODULE_FIGHTERBAY);
    design(2, CHASSIS_ADVFIGHTER);
    colony(2, true, true);
    for (bool travelling : {true, false}) {
        Fleet f(travelling, &planet());
        f.addship(1, true);
        for (int i = 0; i < 3; ++i) f.addship(0, true);
        f.addship(2, true);  // advanced fighters take no room here
        f.trimships();
        // The ordered carrier's one bay makes room for a single wing, so a travelling fleet loses
        // two of its three orders; a fleet in orbit needs no bays.
        EXPECT_EQ(f.ordered[0], travelling ? 1 : 3) << travelling;
        EXPECT_EQ(f.ordered[2], 1);
        // The fleet is a local about to be destroyed, and the planet must not be left pointing at
        // it.
        if (!travelling) planet().orbitfleet = nullptr;
    }
}

TEST_F(FleetBuild, NewShipsDiluteTheExperienceAndStationsMarkThePlanet) {
    quick(0, CHASSIS_CORVETTE, 1, 10);
    quick(1, CHASSIS_STATION, 1, 10);
    colony(4, false, false);
    Fleet* f = new Fleet(false, &planet());
    f->addship(0);
    f->addship(0);
    built(f, 0);
    // Experience is averaged over the ships: one with 8 and a newcomer with none give 8 x 1 / 2 =
    // 4, which the floor of 5 then raises.
    f->experience = 8.0f;
    f->buildstep();
    EXPECT_FLOAT_EQ(f->experience, 5.0f) << "8 halved, held at the 5 reached before";
    f->addship(1);
    planet().station = 0;
    f->buildstep();
    EXPECT_EQ(planet().station, 1);
    EXPECT_FLOAT_EQ(f->experience, 5.0f);
    EXPECT_EQ(static_cast<Ship*>(f->ships.tail)->owner, 1);
    EXPECT_EQ(fleets.fleetdays, 2);
}

TEST_F(FleetBuild, TravellingFleetReportsFinishedProductionAndOrbitFleetsDoNot) {
    quick(0, CHASSIS_CORVETTE, 1, 10);
    Fleet orbit(false, &planet());
    orbit.addship(0);
    // This delivery meets the whole order too, so the silence comes from the kind of fleet and not
    // from work left over.
    orbit.buildstep();
    EXPECT_EQ(game->messagelog.count, 0);
    Fleet travelling(true, &planet());
    travelling.addship(0);
    travelling.addship(0);
    travelling.buildstep();
    EXPECT_EQ(game->messagelog.count, 0) << "one more to go";
    travelling.buildstep();
    ASSERT_NE(last(), nullptr);
    EXPECT_EQ(last()->textid, 56);
    EXPECT_EQ(last()->icon, 20);
    EXPECT_EQ(last()->planet, &planet());
}

TEST_F(FleetBuild, DailyStepLiftsMartialLawAndKeepsTheShipsUp) {
    Design& corvette = quick(0, CHASSIS_CORVETTE, 100, 10);
    corvette.addweapon(2);
    Colony* ours = colony(2, false, false);
    Colony* theirs = colony(2, false, false, 4, 0);
    ours->martiallaw = theirs->martiallaw = 3;
    planet().contester = 7;
    Fleet* f = new Fleet(true, &otherplanet());
    // The first update runs from another planet, to show that martial law is lifted only where the
    // fleet is.
    f->dailyupdate();
    EXPECT_EQ(ours->martiallaw, 3);

    f->location = &planet();
    f->addship(0);
    Ship* s = built(f, 0);
    s->hull = 10;
    s->ammo[0] = 0;
    f->dailyupdate();
    EXPECT_EQ(ours->martiallaw, 0);
    EXPECT_EQ(theirs->martiallaw, 3);
    EXPECT_EQ(s->ammo[0], 4);
    EXPECT_EQ(s->hull, 11) << "repaired at an own planet";
    EXPECT_EQ(s->shownhull, 11);
    EXPECT_EQ(planet().contester, -1) << "a fleet over its own planet lifts the contest";
    EXPECT_EQ(player()->ledger->get(LEDGER_SHIPS), -50);
}

}  // namespace
