// A save taken in the middle of a battle: the player's corvettes sent to an ENE planet travel
// there on the game's clock, meet the defenders the arrival buys and trade shots, while a raid
// waits its month at the player's own colony. The body carries the battle, and a reloaded
// game fights it on to its end.
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/savebody.h"
#include "campaign/scripted_fixture.h"
#include "foundation/textreader.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/ship.h"

namespace {

std::string shipsof(const linklist& ships) {
    return written([&](std::ostream& o) { saveships(o, ships); });
}

int shotsin(const linklist& ships) {
    int n = 0;
    for (linkable* l = ships.head; l; l = l->next) n += int(static_cast<Ship*>(l)->shots.count());
    return n;
}

}  // namespace

class BattleSaveTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(0);
        mars = &planet(0, 5);
        luna = &planet(0, 4);
        // An ENE colony on Mars, aged a year as the set-ups age their planets.
        ASSERT_TRUE(colonise(mars, &gFactions[FACTION_EUROPEAN], -1));
        static_cast<Colony*>(mars->colonies.tail)->shipdaysleft = 0;
        simulateplanetyear(mars);
        ASSERT_EQ(mars->owner, FACTION_EUROPEAN);
        // What the planet's defence holds out against a fleet: two ENE corvettes' worth.
        mars->defence = 40;

        Design& corvette = game->designs[0];
        corvette.setchassis(CHASSIS_CORVETTE);
        corvette.setweapon(20, 0);  // Laser Turret
        corvette.setweapon(20, 1);
        corvette.valid = 1;
        fleet = new Fleet(true, luna);
        for (int i = 0; i < 4; ++i) {
            fleet->addship(0, true);
            Ship* s = new Ship(&corvette, 0);
            s->owner = gMission->playerfaction();
            fleet->ships.pushback(s);
        }
        // A raid prepared against the player's colony, a few months off.
        luna->raidstrength = 30;
        luna->raidfaction = FACTION_EUROPEAN;
        luna->raidcountdown = 6;
    }

    std::string body() { return savedbody(*game); }
    // A load builds the universe anew: the planets are found again after it.
    bool load(const std::string& text) {
        const bool ok = loadbody(*game, text);
        mars = &planet(0, 5);
        luna = &planet(0, 4);
        fleet = travelling();
        return ok;
    }
    // The fleet is sent and the player watches Mars until the first shots fly.
    void tobattle() {
        fleet->setdestination(mars);
        ASSERT_EQ(fleet->destination, mars) << "the order was refused";
        ASSERT_TRUE(rundays(60, [&] { return fleet->destination == nullptr; })) << "never arrived";
        ASSERT_EQ(fleet->location, mars);
        ASSERT_TRUE(mars->combat);
        ASSERT_GE(mars->ships.count(), 2u) << "the defence bought no defenders";
        game->currentplanet = mars;
        for (int i = 0; i < 2000 && shotsin(mars->ships) + shotsin(fleet->ships) == 0; ++i) frame();
        ASSERT_GT(shotsin(mars->ships) + shotsin(fleet->ships), 0) << "no shot was fired";
    }
    // One frame at the battle speed.
    void frame() {
        setgamespeed(4);
        updateclock(1.0f / 60.0f);
        game->update();
        readshown();
    }
    Fleet* travelling() { return game->fleets.isempty() ? nullptr : static_cast<Fleet*>(game->fleets.head); }

    Planet* mars = nullptr;
    Planet* luna = nullptr;
    Fleet* fleet = nullptr;
};

TEST_F(BattleSaveTest, TheSaveCarriesTheBattleAndTheRaid) {
    tobattle();
    const std::string defenders = shipsof(mars->ships);
    int hull = 0;
    for (linkable* l = fleet->ships.head; l; l = l->next) hull += static_cast<Ship*>(l)->hull;
    const int contester = mars->contester;
    const int raid[3] = {luna->raidstrength, luna->raidfaction, luna->raidcountdown};
    ASSERT_GT(raid[2], 0) << "the raid came before the battle";
    const std::string saved = body();
    ASSERT_TRUE(load(saved));

    EXPECT_TRUE(mars->combat);
    EXPECT_EQ(mars->contester, contester);
    EXPECT_EQ(shipsof(mars->ships), defenders) << "the defenders as they stood";
    for (linkable* l = mars->ships.head; l; l = l->next)
        EXPECT_EQ(static_cast<Ship*>(l)->owner, FACTION_EUROPEAN);
    Fleet* f = travelling();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->location, mars);
    EXPECT_EQ(f->destination, nullptr);
    EXPECT_EQ(f->ships.count(), 4u);
    int after = 0;
    for (linkable* l = f->ships.head; l; l = l->next) after += static_cast<Ship*>(l)->hull;
    EXPECT_EQ(after, hull);
    EXPECT_EQ(luna->raidstrength, raid[0]);
    EXPECT_EQ(luna->raidfaction, raid[1]);
    EXPECT_EQ(luna->raidcountdown, raid[2]);
    EXPECT_EQ(game->currentplanet, mars);
    // Read back and written again, the body is the same.
    EXPECT_EQ(body(), body());
    const std::string again = body();
    ASSERT_TRUE(load(again));
    EXPECT_EQ(body(), again);
}

TEST_F(BattleSaveTest, AReloadedBattleIsFoughtOnToItsEnd) {
    tobattle();
    const std::string saved = body();
    // The same frames after the same load give the same world.
    auto fight = [&](int frames) {
        EXPECT_TRUE(load(saved));
        resetclock();
        gamesrand(99);
        for (int i = 0; i < frames; ++i) frame();
        return body();
    };
    const std::string first = fight(600);
    EXPECT_NE(first, saved);
    EXPECT_EQ(fight(600), first);

    ASSERT_TRUE(load(saved));
    Fleet* f = travelling();
    ASSERT_NE(f, nullptr);
    const size_t defenders = mars->ships.count();
    bool fired = false;
    for (int i = 0; i < 60 * 600 && mars->combat; ++i) {
        frame();
        fired = fired || shotsin(mars->ships) + shotsin(f->ships) > 0;
    }
    EXPECT_TRUE(fired) << "the reloaded ships never fired";
    EXPECT_FALSE(mars->combat) << "the battle never ended";
    // Four laser corvettes against two: the defenders are gone and the fleet holds Mars's sky.
    EXPECT_LT(mars->ships.count(), defenders);
    EXPECT_TRUE(mars->ships.isempty());
    EXPECT_EQ(travelling(), f);
    EXPECT_FALSE(f->ships.isempty());
}

// A raid on a computer faction's planet: its raid station stands for the planet against the
// raiders. The station is no design of the player's, and a load must not lose it, or the raid
// would win the moment the game is read back.
TEST_F(BattleSaveTest, ARaidBattleKeepsItsRaidStationThroughALoad) {
    mars->known = 1;          // the monthly steps run for the planets the player knows
    mars->raidstrength = 30;  // one American frigate
    mars->raidfaction = FACTION_AMERICAN;
    mars->raidcountdown = 1;
    ASSERT_TRUE(rundays(40, [&] { return mars->raidcountdown == 0; }));
    ASSERT_TRUE(mars->combat);
    ASSERT_FALSE(mars->ships.isempty());
    ASSERT_NE(mars->orbitfleet, nullptr);
    ASSERT_EQ(mars->orbitfleet->ships.count(), 1u);
    Ship* station = static_cast<Ship*>(mars->orbitfleet->ships.head);
    ASSERT_EQ(station->chassis(), CHASSIS_RAIDSTATION);
    // It stands at the planet's centre from the raid on, and a load puts it there again.
    const auto position = [](const Ship* s) { return std::vector<float>{s->x, s->y, s->z}; };
    EXPECT_EQ(position(station), std::vector<float>({0.0f, 0.0f, 0.0f}));
    station->hull = 180;  // worn by the fight so far
    const std::string raiders = shipsof(mars->ships);
    const std::string saved = body();

    ASSERT_TRUE(load(saved));
    EXPECT_TRUE(mars->combat);
    EXPECT_EQ(shipsof(mars->ships), raiders);
    ASSERT_NE(mars->orbitfleet, nullptr);
    ASSERT_EQ(mars->orbitfleet->ships.count(), 1u);
    station = static_cast<Ship*>(mars->orbitfleet->ships.head);
    EXPECT_EQ(station->chassis(), CHASSIS_RAIDSTATION);
    EXPECT_EQ(station->owner, FACTION_EUROPEAN);
    EXPECT_EQ(station->hull, 180);
    EXPECT_EQ(station->shownhull, 180);
    EXPECT_EQ(position(station), std::vector<float>({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(body(), saved);
    // The station's own design goes with it when the battle is over.
    game->currentplanet = mars;
    for (int i = 0; i < 60 * 600 && mars->combat; ++i) frame();
    EXPECT_FALSE(mars->combat);
}
