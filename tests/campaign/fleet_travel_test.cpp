// Fleet travel: travel days, re-routing, the gate-leg guard, orders-only fleets and the
// arrival with the start of a battle.
#include <gtest/gtest.h>

#include "campaign/battle_fixture.h"

namespace {

using FleetTravelTest = BattleFixture;

// Here traveldays gives the dialog's figure and setdestination the days of the real leg, and they
// may differ: experience 5 cuts the corvette's leg from 30 days to 20, while the dialog still says
// 30. A result of -1 means the fleet cannot go, and the order sets no destination.
TEST_F(FleetTravelTest, TravelDaysInsideASystem) {
    const struct {
        const char* what;
        std::vector<int> chassis;
        float experience;
        int days, dialog;
    } cases[] = {
        {"corvette", {CHASSIS_CORVETTE}, 0.0f, 30, 30},
        {"experienced corvette", {CHASSIS_CORVETTE}, 5.0f, 20, 30},
        {"cruiser with a battleship", {CHASSIS_CRUISER, CHASSIS_BATTLESHIP}, 0.0f, 15, 15},
        {"fighters never go above 20", {CHASSIS_FIGHTER}, 0.0f, 15, 15},
        {"a station cannot travel", {CHASSIS_STATION}, 0.0f, -1, -1},
    };
    for (const auto& c : cases) {
        Fleet* f = fleet(&planet(), c.chassis);
        f->experience = c.experience;
        EXPECT_EQ(f->traveldays(&otherplanet()), c.dialog) << c.what;
        f->setdestination(&otherplanet());
        if (c.days < 0) {
            EXPECT_EQ(f->destination, nullptr) << c.what;
        } else {
            EXPECT_EQ(f->destination, &otherplanet()) << c.what;
            EXPECT_EQ(f->daysleft, c.days) << c.what;
            EXPECT_EQ(f->daystravelled, 0);
        }
        delete f;
    }
}

TEST_F(FleetTravelTest, ReRoutedFleetTravelsFromWhereItIs) {
    otherplanet().orbitx = 10;
    Fleet* f = fleet(&planet(), {CHASSIS_CORVETTE});
    f->setdestination(&otherplanet());
    ASSERT_EQ(f->daysleft, 10);
    for (int i = 0; i < 5; ++i) f->dailyupdate();
    EXPECT_EQ(f->daysleft, 5);
    EXPECT_EQ(f->daystravelled, 5);
    double x, y;
    // Five of the ten days are done, so the fleet is halfway: 10 x 5 / 10 = 5.
    f->position(x, y);
    EXPECT_DOUBLE_EQ(x, 5.0);
    // The distance counts from this point. Measured from the planet it left, the way home would be
    // no distance at all.
    f->setdestination(&planet());  // back home from the midpoint
    EXPECT_EQ(f->destination, &planet());
    EXPECT_EQ(f->daysleft, 5);
    for (int i = 0; i < 5; ++i) f->dailyupdate();
    EXPECT_EQ(f->destination, nullptr);
    EXPECT_EQ(f->location, &planet());
}

// The cruiser crosses on its own drive in 576 days. The frigate depends on gates, so it is refused
// until they open and then needs 36.
TEST_F(FleetTravelTest, OtherSystemsByGateOrHyperdriveAndTheLegGuard) {
    Planet* there = &far->planets[1];
    Fleet* cruiser = fleet(&planet(), {CHASSIS_CRUISER});
    EXPECT_EQ(cruiser->traveldays(there), 576);
    Fleet* frigate = fleet(&planet(), {CHASSIS_FRIGATE});
    EXPECT_EQ(frigate->traveldays(there), -1);  // no hyperdrive, and no gate reachable
    battles.gates = true;
    EXPECT_EQ(frigate->traveldays(there), 36);
    frigate->setdestination(there);
    EXPECT_EQ(frigate->daysleft, 36);
    // On a leg to another system the fleet is not re-routed to a third.
    EXPECT_EQ(frigate->traveldays(&far->planets[0]), -1);
    // This planet lies in the very system the fleet is heading for, and the order is refused all
    // the same, leaving the leg as it was.
    frigate->setdestination(&far->planets[0]);
    EXPECT_EQ(frigate->destination, there);
    EXPECT_EQ(frigate->daysleft, 36);
}

// With no ships to fly, a fuel need above 0 is enough to move the fleet at once, without a leg.
// With neither ships nor fuel need the answer is -1 and it stays put.
TEST_F(FleetTravelTest, OrdersOnlyFleetIsThereAtOnceAndAFleetWithoutOrdersStays) {
    Fleet* f = new Fleet(true, &planet());
    f->fuelneed = 1;
    EXPECT_EQ(f->traveldays(&otherplanet()), 0);
    f->setdestination(&otherplanet());
    EXPECT_EQ(f->location, &otherplanet());
    EXPECT_EQ(f->destination, nullptr);
    f->fuelneed = 0;
    EXPECT_EQ(f->traveldays(&planet()), -1);
    f->setdestination(&planet());
    EXPECT_EQ(f->location, &otherplanet());
    Fleet orbit(false, &planet());
    EXPECT_EQ(orbit.traveldays(&otherplanet()), -1);
}

// Sends a corvette fleet to the other planet and lets it arrive.
Fleet* arrive(Fleet* f, Planet& to) {
    // Arrival clears the destination and so ends the loop. A refused order leaves it null from the
    // start, and the fleet comes back without having moved.
    f->setdestination(&to);
    while (f->destination) f->dailyupdate();
    return f;
}

// A defence of 30 could buy defenders, as 25 does in the hostile case, so the quiet here comes
// from the ownership. The arrival still records where the fleet came from.
TEST_F(FleetTravelTest, ArrivalAtAPlanetOfThePlayerOrOfNobodyStartsNothing) {
    for (int owner : {1, -1}) {
        otherplanet().owner = owner;
        otherplanet().contester = -1;
        otherplanet().defence = 30;
        Fleet* f = arrive(fleet(&planet(), {CHASSIS_CORVETTE}), otherplanet());
        EXPECT_EQ(f->location, &otherplanet());
        EXPECT_EQ(f->previouslocation, &planet());
        EXPECT_FALSE(otherplanet().combat) << owner;
        EXPECT_TRUE(otherplanet().ships.isempty());
        EXPECT_EQ(battles.arrivals, 0);
        delete f;
    }
    EXPECT_TRUE(texts().empty());
}

// The two defenders are paid for twice over: 20 comes off the planet's defence, from 25 to 5, and
// the same 20 off the faction's pool, from 100 to 80.
TEST_F(FleetTravelTest, ArrivalAtAHostilePlanetTurnsItsDefenceIntoDefenders) {
    otherplanet().owner = FACTION_EUROPEAN;
    otherplanet().defence = 25;
    faction(FACTION_EUROPEAN)->strengthpool = 100;
    Fleet* f = arrive(fleet(&planet(), {CHASSIS_CORVETTE, CHASSIS_CORVETTE}), otherplanet());
    EXPECT_EQ(battles.arrivals, 1);
    EXPECT_TRUE(otherplanet().combat);
    EXPECT_EQ(otherplanet().ships.count(), 2u);
    EXPECT_EQ(otherplanet().defence, 5);  // what the defence could not buy
    EXPECT_EQ(faction(FACTION_EUROPEAN)->strengthpool, 80);
    EXPECT_EQ(otherplanet().contester, 1);
    EXPECT_EQ(game->messagelog.missionflags & 0x40u, 0x40u);
    EXPECT_EQ(texts(), std::vector<int>{2});
    for (linkable* l = otherplanet().ships.head; l; l = l->next) {
        const Ship* s = static_cast<const Ship*>(l);
        EXPECT_EQ(s->battlecounter, -1);  // defenders never time out
        EXPECT_EQ(s->y, 0.0f);
    }
    for (linkable* l = f->ships.head; l; l = l->next)
        EXPECT_EQ(static_cast<const Ship*>(l)->battlecounter, 0);
}

// A defence of 5 buys no ship, so there is nobody to fight and the result is announced on arrival.
TEST_F(FleetTravelTest, ArrivalWhereNothingDefendsIsAVictoryAtOnce) {
    const struct {
        int owner, contester, text;
        uint32_t warbits;
    } cases[] = {
        {FACTION_ASIAN, -1, 5, 0x100},
        {1, FACTION_AFRICAN, 7, 0},  // our own planet, only contested; faction 5 sets no war bit
    };
    for (const auto& c : cases) {
        // The bits are compared as a whole, so those set by the first case would fail the second.
        game->messagelog.missionflags = 0;
        otherplanet().owner = c.owner;
        otherplanet().contester = c.contester;
        otherplanet().defence = 5;
        Fleet* f = arrive(fleet(&planet(), {CHASSIS_CORVETTE}), otherplanet());
        EXPECT_FALSE(otherplanet().combat);
        EXPECT_EQ(texts().back(), c.text);
        EXPECT_EQ(game->messagelog.missionflags, c.warbits);
        delete f;
    }
}

// The call-off has to take effect before the defence is spent: the 50 stays whole, no ships appear
// and no flag is set.
TEST_F(FleetTravelTest, TheMissionMayCallOffTheBattle) {
    otherplanet().owner = FACTION_UEO;
    otherplanet().defence = 50;
    battles.clearcombat = true;
    arrive(fleet(&planet(), {CHASSIS_CORVETTE}), otherplanet());
    EXPECT_TRUE(otherplanet().ships.isempty());
    EXPECT_EQ(otherplanet().defence, 50);
    EXPECT_EQ(game->messagelog.missionflags, 0u);
}

}  // namespace
