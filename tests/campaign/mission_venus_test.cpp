#include "scripted_fixture.h"

#include "world/building.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/ship.h"

class VenusMissionTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(2);
    }
    Planet& venus() { return planet(0, 2); }
    Planet& ceres() { return planet(0, 6); }
    // Months of the economic player on `p` until `stop` holds.
    bool playuntil(Planet& p, int months, const std::function<bool()>& stop, bool goods = false) {
        for (int m = 0; m < months && !stop() && game->missionresult == 0; ++m) {
            // A busy player: three rounds of building a month, and while the race for Venus's
            // people runs, a new colony each month the treasury can spare it.
            for (int round = 0; round < 3; ++round) playmonth(p, true, goods);
            if (objectivedone(objectiveid(1)) && !objectivedone(objectiveid(5)) &&
                gFactions[FACTION_COLONIAL].cash() > 60000)
                colonise(&p, &gFactions[FACTION_COLONIAL], -1);
            rundays(30, stop);
        }
        return stop();
    }
    // The power a colony could give its buildings: what it has to spare, and solar arrays on
    // the sectors that can take one (less the sector a new building takes).
    int powerroom(const Colony* c, bool placed = true) const {
        int free = 0;
        for (int i = 0; i < c->claimedcount + c->frontiercount; ++i) {
            const int s = i < c->claimedcount ? c->claimed[i] : c->frontier[i - c->claimedcount];
            free += c->planet->canbuild(s, BUILD_SOLAR, c->factionid()) == BUILDOK;
        }
        return c->powermade - c->powerneeded + 4 * std::max(0, placed ? free : free - 1);
    }
    // Hydroponics bays demolished (with the demolish order over their sector) until the colony
    // has room for the solar arrays it lacks; the starport's trade brings the food in.
    void makeroom(Colony* c) {
        game->currentplanet = c->planet;
        for (int i = 0; i < c->claimedcount + c->frontiercount && powerroom(c) < 0; ++i) {
            const int s = i < c->claimedcount ? c->claimed[i] : c->frontier[i - c->claimedcount];
            if (s == c->homesector || c->planet->structures[s] != BUILD_HYDROPONICS) continue;
            game->hoveredsector = s;
            game->demolishselected();
        }
    }
    // One `type` needing `power` where it can work: in a colony that has one, else in the
    // colony with the most room for its power, then the solar arrays it needs, making room
    // for them when the colony has none. A colony that cannot be powered is given up; with no room anywhere, a new colony is founded for it.
    // Months of play until `done` holds.
    bool placepowered(int type, int power, const std::function<bool(const Colony*)>& has,
                      const std::function<bool()>& done) {
        std::vector<const Colony*> givenup;
        for (int month = 0; month < 48 && !done() && game->missionresult == 0; ++month) {
            Colony* at = nullptr;
            std::vector<Colony*> ours;
            for (linkable* l = venus().colonies.head; l; l = l->next) {
                Colony* c = static_cast<Colony*>(l);
                if (c->factionid() != FACTION_COLONIAL || c->shipdaysleft > 0) continue;
                if (std::find(givenup.begin(), givenup.end(), c) != givenup.end()) continue;
                if (has(c))
                    at = c;
                else if (c->canbuild(type) == BUILDOK && powerroom(c, false) >= power)
                    ours.push_back(c);
            }
            std::stable_sort(ours.begin(), ours.end(), [&](const Colony* a, const Colony* b) {
                return powerroom(a, false) > powerroom(b, false);
            });
            for (size_t i = 0; !at && i < ours.size(); ++i)
                if (ours[i]->build(type)) at = ours[i];
            if (at) {
                makeroom(at);
                powerup(at);
                if (at->powermade < at->powerneeded) givenup.push_back(at);
            } else {
                colonise(&venus(), &gFactions[FACTION_COLONIAL], -1);
            }
            if (!done()) playuntil(venus(), 1, [] { return false; });
        }
        return done();
    }
    bool playdays(int days, const std::function<bool()>& stop) override {
        return playuntil(venus(), days / 30 + 1, stop);
    }
};

TEST_F(VenusMissionTest, StartsOverVenusWithTheRaceOrders) {
    EXPECT_NE(dynamic_cast<VenusMission*>(gMission), nullptr);
    EXPECT_EQ(game->year, 2075);
    EXPECT_EQ(game->currentplanet, &venus());
    EXPECT_EQ(shown, std::vector<int>{33});
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_NE(firstcolony(planet(0, 4), FACTION_UEO), nullptr);
    EXPECT_NE(firstcolony(planet(0, 5), FACTION_UEO), nullptr);
    EXPECT_EQ(Research::get()->costs[10], 50000);
    EXPECT_TRUE(Research::get()->isresearched(7));
    EXPECT_TRUE(isbuildingunlocked(BUILD_STARPORT));
    EXPECT_FALSE(isbuildingunlocked(BUILD_SHIPYARD));
    EXPECT_FALSE(gMission->shipsavailable());
    EXPECT_EQ(gMission->colonyshipsource(2), &planet(0, 4));
    EXPECT_EQ(gMission->colonyshipsource(5), nullptr);
    EXPECT_EQ(missionmaxscore(2), 54);
    EXPECT_EQ(gMission->objectivetext(objectiveid(14), &ceres()), "Reclaim your colony on Ceres");
}

TEST_F(VenusMissionTest, PirateDefenceAndRaidsFollowTheBasesStillStanding) {
    ceres().contester = FACTION_PIRATE;
    EXPECT_EQ(gMission->planetdefence(&ceres()), 6);
    planet(0, 7).contester = FACTION_PIRATE;
    planet(0, 8).owner = FACTION_PIRATE;
    EXPECT_EQ(gMission->planetdefence(&planet(0, 7)), 4 + 2);

    const struct { int planet, ships; } cases[] = {{6, 1 + 4}, {7, 4 + 2}};
    for (const auto& c : cases) {
        linklist list;
        EXPECT_EQ(gMission->spawnraiders(&planet(0, c.planet), list, 40, FACTION_PIRATE), 0);
        EXPECT_EQ(int(list.count()), c.ships) << c.planet;
        int wings = 0;
        for (linkable* l = list.head; l; l = l->next) {
            const Ship* s = static_cast<const Ship*>(l);
            EXPECT_EQ(s->owner, FACTION_PIRATE);
            if (s->design->chassis == CHASSIS_FIGHTER) wings += s->crafts == 3;
        }
        EXPECT_EQ(wings, 4 + (c.planet == 6 ? 0 : 2));
    }
    linklist none;
    EXPECT_EQ(gMission->spawnraiders(&ceres(), none, 40, FACTION_EUROPEAN), 0);
    EXPECT_TRUE(none.isempty());
}

// The winning play does not hang on one sequence of the game's generator.
class VenusWinTest : public VenusMissionTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(VenusWinTest, ThePirateBasesFallenItIsWon) {
    gamesrand(GetParam());
    Colony* first = ordercolonyship(venus());
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->shipdaysleft, 0);
    EXPECT_TRUE(rundays(200, [&] { return objectivedone(objectiveid(0)); }));
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);

    // The race on Venus: a primary colony with a starport, food trade, then the ENE arrives.
    EXPECT_TRUE(playuntil(venus(), 12 * 15, [&] { return objectivedone(objectiveid(2)); })) << [&] {
        std::string out;
        for (linkable* l = venus().colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            out += " [f" + std::to_string(c->factionid()) + " t" + std::to_string(c->tier) + " sp" +
                   std::to_string(c->starportholder) + " tc" + std::to_string(c->tradeconnection) + " imp" +
                   std::to_string(c->foodimports) + " pw" + std::to_string(c->powermade) + "/" +
                   std::to_string(c->powerneeded) + " partner" + std::to_string(c->tradepartner != nullptr) +
                   "]";
        }
        return out + " state1 " + std::to_string(state(1)) + " state2 " + std::to_string(state(2));
    }();
    EXPECT_TRUE(logged(62));
    EXPECT_TRUE(logged(52));
    EXPECT_TRUE(game->messagelog.missionflags & 1u);
    EXPECT_TRUE(playuntil(venus(), 12 * 10, [&] { return objectivedone(objectiveid(5)); })) << state(5);
    EXPECT_EQ(state(5), OBJECTIVE_DONE) << "the population race is won before the ENE";

    // Goods trade at the starport: the month's sales are booked under Trade.
    EXPECT_TRUE(rundays(24 * 30, [&] {
        if (!objectivedone(objectiveid(4))) gFactions[FACTION_COLONIAL].post(1000, LEDGER_TRADE);
        return objectiveheld(objectiveid(7));
    }));
    EXPECT_EQ(state(3), OBJECTIVE_DONE);
    EXPECT_EQ(state(4), OBJECTIVE_DONE);
    EXPECT_TRUE(logged(59));
    EXPECT_TRUE(logged(60));
    EXPECT_EQ(state(16), game->year <= 2085 ? OBJECTIVE_DONE : -1);
    EXPECT_TRUE(isbuildingunlocked(BUILD_SHIPYARD));

    // A powered shipyard opens the belt.
    placepowered(
        BUILD_SHIPYARD, 10, [](const Colony* c) { return c->shipyards > 0; },
        [&] { return objectivedone(objectiveid(7)); });
    EXPECT_EQ(state(7), OBJECTIVE_DONE) << [&] {
        std::string out;
        for (linkable* l = venus().colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            out += " [f" + std::to_string(c->factionid()) + " t" + std::to_string(c->tier) + " sy" +
                   std::to_string(c->shipyards) + " pw" + std::to_string(c->powermade) + "/" +
                   std::to_string(c->powerneeded) + " sp" + std::to_string(c->starportholder) + "]";
        }
        return out + " cash " + std::to_string(gFactions[FACTION_COLONIAL].cash());
    }();
    EXPECT_TRUE(logged(61));
    EXPECT_TRUE(ceres().known);
    EXPECT_TRUE(Research::get()->isavailable(10));

    // An asteroid colony; grown to tier 2 it draws the pirates to Ceres.
    ASSERT_TRUE(colonise(&ceres(), &gFactions[FACTION_COLONIAL], -1));
    Colony* rock = static_cast<Colony*>(ceres().colonies.tail);
    rock->shipdaysleft = 0;
    EXPECT_TRUE(rundays(5, [&] { return objectivedone(objectiveid(6)); }));
    rock->tier = 2;  // the colony's growth to tier 2
    rock->recalculate();
    EXPECT_TRUE(rundays(60, [&] { return ceres().owner == FACTION_COLONIAL; })) << ceres().owner;
    EXPECT_EQ(state(9), OBJECTIVE_DONE);
    EXPECT_EQ(ceres().raidfaction, FACTION_PIRATE);
    EXPECT_TRUE(rundays(45, [&] { return objectiveheld(objectiveid(10)); }));
    EXPECT_TRUE(logged(63));
    EXPECT_EQ(state(14), OBJECTIVE_OPEN);
    EXPECT_TRUE(Research::get()->isavailable(20));

    // The corvette chassis, chosen on the research panel and researched in the colonies' labs.
    press(PANEL_RESEARCH, kFirstTopicButton + 20);
    EXPECT_TRUE(playdays(12 * 360, [&] { return logged(67); })) << Research::get()->currenttopic;
    EXPECT_TRUE(gMission->shipsavailable());

    // A corvette with two missile packs from the design window.
    press(PANEL_DESIGN, kFirstChassisButton + CHASSIS_CORVETTE);
    Design* corvette = game->editeddesign;
    ASSERT_NE(corvette, nullptr);
    for (int slot = 0; slot < 2; ++slot) press(PANEL_DESIGN, kFirstWeaponButton + 2);
    press(PANEL_DESIGN, kAcceptDesignButton);
    EXPECT_TRUE(rundays(2, [&] { return objectivedone(objectiveid(11)); }));
    EXPECT_TRUE(logged(65));

    // Fuel synthesisers replace mines only on a surveyed planet, and a powered lab surveys it.
    EXPECT_TRUE(placepowered(
        BUILD_RESEARCH, 25, [](const Colony* c) { return c->researchfacility; },
        [&] { return venus().surveyed != 0; }));
    // Fuel synthesisers, in colonies with room for their power first, until a squadron of ten
    // corvettes can be fuelled.
    const int design = int(corvette - game->designs);
    Faction& player = gFactions[FACTION_COLONIAL];
    constexpr int kSquadron = 10;
    const int fuel = kSquadron * corvette->fuel();
    for (int month = 0; month < 120 && player.fueltoday < fuel && game->missionresult == 0; ++month) {
        for (bool roomy : {true, false}) {
            Colony* at = nullptr;
            for (linkable* l = venus().colonies.head; l && !at; l = l->next) {
                Colony* c = static_cast<Colony*>(l);
                if (c->factionid() != FACTION_COLONIAL || c->shipdaysleft > 0) continue;
                if (roomy == (powerroom(c, false) >= 5) && c->build(BUILD_FUELSYNTH)) at = c;
            }
            if (!at) continue;
            makeroom(at);
            powerup(at);
            break;
        }
        playuntil(venus(), 1, [] { return false; });
    }
    // The shipyard kept powered, so that it builds.
    EXPECT_TRUE(placepowered(
        BUILD_SHIPYARD, 10, [](const Colony* c) { return c->shipyards > 0; },
        [&] { return venus().shipyardcapacity > 0 && game->fleets.head; }));
    press(PANEL_FLEET, kFirstTravellingFleetButton);
    Fleet* fleet = game->selectedfleet;
    ASSERT_NE(fleet, nullptr);
    // The add button orders a ship only while there is fuel for it.
    for (int i = 0; i < kSquadron + 2; ++i) press(PANEL_FLEETCOMPOSITION, kFirstAddShipButton + design);
    const int squadron = fleet->ordered[design];
    EXPECT_EQ(squadron, std::min(kSquadron + 2, player.fueltoday / corvette->fuel()));
    EXPECT_GE(squadron, 5) << "fuel for " << player.fueltoday;
    EXPECT_TRUE(playdays(5 * 360, [&] { return int(fleet->ships.count()) >= squadron; }))
        << fleet->ships.count();
    EXPECT_EQ(state(12), OBJECTIVE_DONE);
    EXPECT_EQ(state(13), OBJECTIVE_DONE);

    // The battle for Ceres, then the three bases the pirates found in the belt.
    EXPECT_TRUE(attack(ceres()));
    EXPECT_TRUE(rundays(2, [&] { return objectivedone(objectiveid(14)); }));
    EXPECT_TRUE(logged(64));
    for (int i : {7, 8, 9}) {
        EXPECT_EQ(planet(0, i).owner, FACTION_PIRATE) << i;
        EXPECT_NE(firstcolony(planet(0, i), FACTION_PIRATE), nullptr) << i;
    }

    // The bases fall one by one: the fleet beats each one's defenders and holds its sky until
    // the outpost gives in.
    for (int i : {7, 8, 9}) {
        EXPECT_EQ(game->missionresult, 0);
        Planet& base = planet(0, i);
        // Home to the shipyard first, which rebuilds the ships lost up to the order.
        fleet->setdestination(&venus());
        EXPECT_TRUE(playdays(360, [&] { return !fleet->destination; }));
        EXPECT_TRUE(playdays(5 * 360, [&] { return int(fleet->ships.count()) >= fleet->ordered[design]; }))
            << fleet->ships.count();
        ASSERT_TRUE(attack(base)) << i;
        EXPECT_TRUE(rundays(120, [&] { return base.owner != FACTION_PIRATE; })) << i;
    }
    EXPECT_EQ(game->missionresult, 2);
    EXPECT_EQ(shown.back(), 34);
    EXPECT_EQ(state(15), OBJECTIVE_DONE);
    EXPECT_EQ(state(17), game->year < 2105 ? OBJECTIVE_DONE : -1);
    EXPECT_TRUE(missionunlocked(10));
}

INSTANTIATE_TEST_SUITE_P(Seeds, VenusWinTest,
                         ::testing::Values(20260u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u,
                                           14u, 15u, 16u, 17u, 18u, 19u, 20u));

TEST_F(VenusMissionTest, TheEneReachingTenThousandFirstLosesIt) {
    addobjective(objectiveid(5));
    Colony* ene = new Colony(&venus(), &gFactions[FACTION_EUROPEAN], 5);
    ene->populationcount = 10000;
    rundays(1);
    EXPECT_EQ(state(5), OBJECTIVE_FAILED);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 57);
}

TEST_F(VenusMissionTest, TheTurnTo2110LosesIt) {
    rundays(31 * 360, [&] { return game->year >= 2105; });
    rundays(40);
    EXPECT_TRUE(logged(66));
    EXPECT_EQ(game->missionresult, 0);
    rundays(6 * 360);
    EXPECT_EQ(game->year, 2110);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 30);
}
