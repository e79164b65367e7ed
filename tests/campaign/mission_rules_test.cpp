/*
 * Checks the rules that missions share, using a plain campaign entry started afresh for each test.
 * A typical test writes its inputs straight into the shared globals (game, gFactions,
 * gMissionIndex, the research flags), calls one hook on gMission or a free function, and reads the
 * effects back from the same globals. Many tests run tables of rows against one game, so a row has
 * to reset whatever an earlier row may have changed. The raider tests go from the number of
 * affordable options, through the composition of a group, to the finished ships.
 */
#include <string>
#include <vector>

#include "mission_fixture.h"
#include "campaign/mission_raiders.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

// Overrides just two answers: a tier cap of 2, to see whether maxtierat follows it, and an
// objective count of 4, which gives the progress test a fixed divisor.
struct CappedMission : Mission {
    CappedMission() : Mission("capped") {}
    int maxtier() override { return 2; }
    int objectivecount() override { return 4; }
};

}  // namespace

// Gives the tests a running mission and short access to the home system. home points into
// game->systems, so it is set after the mission has started. The planet indices used below are 3
// for Terra, 4 for Luna, 5 for Mars and 6 for Ceres.
class MissionRulesTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        // A failed assertion leaves SetUp here, and GoogleTest then skips the test body, so no
        // test runs with home still null.
        ASSERT_TRUE(startmission(3, true));  // a plain campaign entry
        closemenu();
        home = &game->systems[0];
    }
    Planet& planet(int i) { return home->planets[i]; }
    StarSystem* home = nullptr;
};

TEST_F(MissionRulesTest, BaseSetupStartsOnLunaInTheHomeSystem) {
    EXPECT_EQ(game->currentsystem, home);
    EXPECT_EQ(game->currentplanet, &planet(4));
    // The comparison covers both directions: Terra and Luna must be known, and any other known
    // planet fails the test.
    for (int i = 0; i < home->planetcount; ++i) EXPECT_EQ(bool(planet(i).known), i == 3 || i == 4) << i;
    ASSERT_EQ(planet(4).colonies.count(), 1u);
    const Colony* luna = static_cast<const Colony*>(planet(4).colonies.head);
    EXPECT_EQ(luna->factionid(), FACTION_COLONIAL);
    EXPECT_EQ(luna->homesector, 20);
    // Terra keeps its one MegaCity.
    ASSERT_EQ(planet(3).colonies.count(), 1u);
    EXPECT_EQ(static_cast<const Colony*>(planet(3).colonies.head)->tier, 5);
}

TEST_F(MissionRulesTest, BaseRuleAnswers) {
    Mission& m = *gMission;
    EXPECT_EQ(m.maxtier(), 5);
    EXPECT_EQ(m.maxtierat(&planet(4)), 5);
    EXPECT_EQ(m.playerfaction(), 1);
    EXPECT_EQ(m.fleetslots(), 1);
    EXPECT_FLOAT_EQ(m.maxfleetexperience(), 5.0f);
    EXPECT_TRUE(m.announcerange());
    EXPECT_FALSE(m.gatereachable(home));
    EXPECT_EQ(m.colonyshipsource(4), nullptr);
    EXPECT_EQ(m.objectivecount(), 0);
    EXPECT_EQ(m.combatrating(), 0);
    EXPECT_EQ(m.economyrating(), 1);
    EXPECT_STREQ(m.briefing(), "");
    EXPECT_EQ(m.objectivetext(0x1000, nullptr), "");
    // Both outputs start with recognisable values. Finding them unchanged shows that the base
    // rule, when it answers false, leaves text and allowed alone.
    std::string text = "keep";
    bool allowed = true;
    EXPECT_FALSE(m.colonisecheck(&planet(4), 3, text, allowed));
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(allowed);

    // Code 0 ends the mission as a win and 1 ends it as a loss. The other three rows must do
    // neither, including 0x1000, which is a mission objective's id.
    const struct {
        int code;
        bool end, win;
    } codes[] = {
        {0, true, true}, {1, true, false}, {-1, false, false}, {2, false, false}, {0x1000, false, false}};
    for (const auto& c : codes) {
        EXPECT_EQ(m.isendcode(c.code), c.end) << c.code;
        EXPECT_EQ(m.iswincode(c.code), c.win) << c.code;
    }

    // The reachable systems: hyperdrive to explored ones, days only where the player looks.
    EXPECT_TRUE(m.hyperdrivereachable(home));
    EXPECT_FALSE(m.hyperdrivereachable(&game->systems[7]));
    EXPECT_TRUE(m.issystemactive(home));
    EXPECT_FALSE(m.issystemactive(&game->systems[1]));
    // System 1 was inactive a moment ago. With no current system there is nothing to compare with,
    // and it counts as active.
    game->currentsystem = nullptr;
    EXPECT_TRUE(m.issystemactive(&game->systems[1]));
}

TEST_F(MissionRulesTest, TierCapFollowsAnOverriddenMaxTier) {
    CappedMission capped;
    // CappedMission does not override maxtierat, so the 2 has to come from the base version
    // calling the virtual maxtier().
    EXPECT_EQ(capped.maxtierat(&planet(4)), 2);
}

TEST_F(MissionRulesTest, ShipsAndMusicFollowTheMissionIndex) {
    // The expected tracks fit index % 5 + 1: index 4 gives 5, 7 gives 3 and 10 wraps round to 1.
    // Ships are missing for indices 0 and 1 and available in the rows from 2 up.
    const struct {
        int index;
        bool ships;
        int track;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, true, 3}, {4, true, 5}, {7, true, 3}, {10, true, 1}};
    extern int32_t gPendingMusicTrack;
    for (const auto& c : cases) {
        // The mission object stays the one SetUp started. Both answers therefore have to come from
        // the global index.
        gMissionIndex = c.index;
        EXPECT_EQ(gMission->shipsavailable(), c.ships) << c.index;
        gMission->choosemusic();
        EXPECT_EQ(gPendingMusicTrack, c.track) << c.index;
    }
}

TEST_F(MissionRulesTest, WarBitsDecideHostility) {
    // Faction 7 is hostile with no bit set, while 1 and 6 stay peaceful even with all bits set.
    // The other factions each depend on a bit of their own, so 0x40 makes faction 2 hostile but
    // not faction 3.
    const struct {
        uint32_t flags;
        int faction;
        bool hostile;
    } cases[] = {
        {0, 7, true},    {0, 0, false},     {0x200, 0, true},       {0x40, 2, true},        {0x100, 3, true},
        {0x80, 4, true}, {0x2000, 5, true}, {0xFFFFFFFF, 1, false}, {0xFFFFFFFF, 6, false}, {0x40, 3, false},
    };
    for (const auto& c : cases) {
        game->messagelog.missionflags = c.flags;
        EXPECT_EQ(gMission->ishostile(c.faction), c.hostile) << c.flags << " " << c.faction;
    }
}

TEST_F(MissionRulesTest, HostileColoniesAreRemoved) {
    Planet& mars = planet(5);
    // The constructor enters the colony in the planet's list, which is why the count is 3 without
    // any further call.
    Colony* own = new Colony(&mars, &gFactions[1], 10);
    Colony* pirate = new Colony(&mars, &gFactions[7], 60);
    Colony* european = new Colony(&mars, &gFactions[2], 120);
    ASSERT_EQ(mars.colonies.count(), 3u);
    game->selectedcolony = pirate;
    game->messagelog.missionflags = 0;
    // With no war bits set, the pirates of faction 7 are the ones to go. Their colony was
    // selected, so the selection must be cleared too, or it would point at a removed colony.
    gMission->removehostilecolonies(&mars);
    EXPECT_EQ(mars.colonies.count(), 2u);
    EXPECT_EQ(game->selectedcolony, nullptr);
    game->messagelog.missionflags = 0x40;  // at war with the Europeans
    // The selection now rests on a colony that stays, to show that removing a different one does
    // not clear it.
    game->selectedcolony = own;
    gMission->removehostilecolonies(&mars);
    ASSERT_EQ(mars.colonies.count(), 1u);
    EXPECT_EQ(mars.colonies.head, own);
    EXPECT_EQ(game->selectedcolony, own);
    (void)european;
}

TEST_F(MissionRulesTest, CounterAttackArmsARaid) {
    Planet& p = planet(5);
    Faction& europe = gFactions[2];
    const struct {
        const char* what;
        int owner, contester, strength, reserve;
        bool armed;
    } cases[] = {
        {"contested by the player", 2, 1, 0, 0, true},
        {"a raid is already prepared", 2, 1, 5, 0, false},
        {"a reserve is already prepared", 2, 1, 0, 5, false},
        {"contested by someone else", 2, 3, 0, 0, false},
        {"pirates never strike back", 7, 1, 0, 0, false},
        {"the player's own planet", 1, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        // An armed raid changes the planet and the faction's pool, so each row writes all of these
        // inputs again before the call.
        p.owner = c.owner;
        p.contester = c.contester;
        p.raidstrength = c.strength;
        p.raidreserve = c.reserve;
        p.raidcountdown = 0;
        gFactions[c.owner].strengthpool = 90;
        gFactions[c.owner].planetslastmonth = 3;  // average 30
        gFactions[c.owner].raidreserve = 7;
        const int messages = game->messagelog.count;
        gMission->planetai(&p);
        if (!c.armed) {
            EXPECT_EQ(p.raidcountdown, 0) << c.what;
            EXPECT_EQ(game->messagelog.count, messages) << c.what;
            continue;
        }
        EXPECT_EQ(p.raidstrength, 60) << c.what;  // (30 + 90) / 2
        // The 60 sent to the planet are taken from the pool, 90 - 60 = 30. The faction's reserve
        // of 7 moves to the planet as a whole.
        EXPECT_EQ(europe.strengthpool, 30);
        EXPECT_EQ(p.raidreserve, 7);
        EXPECT_EQ(europe.raidreserve, 0);
        EXPECT_EQ(p.raidfaction, 2);
        EXPECT_EQ(p.raidcountdown, 12);
        ASSERT_EQ(game->messagelog.count, messages + 1);
        // The count taken before the call is also the index of the first message added by it.
        Message* m = game->messagelog.get(messages);
        EXPECT_EQ(m->textid, 1);
        EXPECT_EQ(m->planet, &p);
        EXPECT_NE(dynamic_cast<TransientMessage*>(m), nullptr);
    }
}

TEST_F(MissionRulesTest, DebtBailOutsComeInThreeStages) {
    Faction& f = gFactions[1];
    // Subtracting the present cash makes the balance exactly -1000, whatever the mission started
    // with.
    f.post(-1000 - f.cash(), 1);
    f.creditrating = -30.0f;
    const int before = game->messagelog.count;

    gMission->checkdebt(&f);  // month 1: first bail-out
    EXPECT_EQ(game->missionstage, 1);
    // The first bail-out pays 100000: -1000 + 100000 = 99000.
    EXPECT_EQ(f.cash(), 99000);
    f.post(-200000, 1);
    gMission->checkdebt(&f);  // month 2: the rating is below -25
    EXPECT_EQ(game->missionstage, 2);
    // The second pays 250000: 99000 - 200000 = -101000, and -101000 + 250000 = 149000.
    EXPECT_EQ(f.cash(), 149000);
    f.post(-200000, 1);
    // Cash is negative again, 149000 - 200000 = -51000, but debt alone does not bring the last
    // stage. The rating must also be below the limit.
    gMission->checkdebt(&f);  // month 3: -30 is not below -50
    EXPECT_EQ(game->missionstage, 2);
    f.creditrating = -50.0f;
    gMission->checkdebt(&f);  // equal is not below
    EXPECT_EQ(game->missionstage, 2);
    ASSERT_EQ(game->messagelog.count, before + 2);
    EXPECT_EQ(game->messagelog.get(before)->textid, 37);
    EXPECT_EQ(game->messagelog.get(before)->advisor, 1);
    EXPECT_EQ(game->messagelog.get(before + 1)->textid, 38);
    EXPECT_EQ(game->messagelog.get(before + 1)->advisor, 2);

    f.creditrating = -50.5f;
    gMission->checkdebt(&f);  // the lenders give up: the mission is lost
    EXPECT_EQ(game->missionstage, 3);
    ASSERT_EQ(game->messagelog.count, before + 3);
    Message* lost = game->messagelog.get(before + 2);
    EXPECT_EQ(lost->textid, 39);
    EXPECT_EQ(lost->link, 1);
    EXPECT_EQ(game->shownmessage, lost);
    // The debt is still there, but stage 3 is final: another month must not log the loss a second
    // time.
    gMission->checkdebt(&f);
    EXPECT_EQ(game->messagelog.count, before + 3);
}

TEST_F(MissionRulesTest, NoBailOutWhileCashIsNotNegative) {
    Faction& f = gFactions[1];
    f.post(-f.cash(), 1);
    // A rating of -99 is below both limits of the staged test, so nothing but the cash can hold
    // the bail-out back. A balance of exactly 0 is not debt.
    f.creditrating = -99.0f;
    gMission->checkdebt(&f);
    EXPECT_EQ(game->missionstage, 0);
    EXPECT_EQ(f.cash(), 0);
}

TEST_F(MissionRulesTest, RaidersSpendTheStrengthOnAffordableGroups) {
    Planet& p = planet(5);
    // left is the strength the call returns as unspent. At 16 a corvette, 60 buys three and leaves
    // 60 - 48 = 12, while 15 buys none and comes back whole.
    const struct {
        const char* what;
        int faction, strength, left;
        unsigned ships;
    } cases[] = {
        {"corvettes only without frigate research", 2, 60, 12, 3},
        {"too weak for the cheapest group", 2, 15, 15, 0},
        {"a faction without raiders", 6, 500, 500, 0},
        {"pirates have no list either", 7, 100, 100, 0},
        // One corvette of 16 a group: a strength no pool reaches still makes one battle's ships.
        {"far more than one battle holds", 2, 2147483647, 2147483647 - kRaidShipLimit * 16, kRaidShipLimit},
    };
    for (const auto& c : cases) {
        // Ships from the previous row would otherwise be included in the count below.
        p.ships.deleteall();
        EXPECT_EQ(gMission->spawnraiders(&p, p.ships, c.strength, c.faction), c.left) << c.what;
        EXPECT_EQ(p.ships.count(), c.ships) << c.what;
    }
}

TEST_F(MissionRulesTest, RaiderOptionsNeedTheirTechnology) {
    // Faction 2's groups cost 16, 33 and 61, so 61 could pay for all three. Without the chassis
    // research just the first one counts.
    EXPECT_EQ(raideroptionsaffordable(2, 61), 1);
    Research::get()->flags[21] |= 2u;  // Frigate Chassis
    EXPECT_EQ(raideroptionsaffordable(2, 61), 2);
    // One short of the 33 that the second group costs. The research flags set here add up, so the
    // order of these checks matters.
    EXPECT_EQ(raideroptionsaffordable(2, 32), 1);
    Research::get()->flags[22] |= 2u;  // Cruiser Chassis
    // 61 is exactly the price of the third group: a strength equal to the cost is enough.
    EXPECT_EQ(raideroptionsaffordable(2, 61), 3);
    EXPECT_EQ(raideroptionsaffordable(4, 162), 1);
    // Faction 4's second group costs 163, so 162 and 163 lie on either side of its limit. In the
    // same way 106 is one short of faction 3's 107.
    EXPECT_EQ(raideroptionsaffordable(4, 163), 2);
    EXPECT_EQ(raideroptionsaffordable(0, 107), 2);
    EXPECT_EQ(raideroptionsaffordable(3, 106), 1);
}

TEST_F(MissionRulesTest, RaiderGroupsFollowTheYear) {
    // The last fit of a slot is the one the design keeps.
    auto weaponat = [](const RaiderShip& s, int slot) {
        // A slot without any fit yields -1. No row expects that value, so a missing weapon or
        // module fails the comparison.
        int id = -1;
        for (int i = 0; i < s.weaponcount; ++i)
            if (s.weapons[i].slot == slot) id = s.weapons[i].id;
        return id;
    };
    auto moduleat = [](const RaiderShip& s, int slot) {
        int id = -1;
        for (int i = 0; i < s.modulecount; ++i)
            if (s.modules[i].slot == slot) id = s.modules[i].id;
        return id;
    };
    // cost is the price of the whole group, while value belongs to the lead ship alone.
    // Neighbouring years test where the equipment changes: for faction 2, option 0 has weapon 2 in
    // slot 0 in 2120 and weapon 20 in 2121, and option 2 goes from 14 to 29 in slot 3 between 2140
    // and 2141.
    const struct {
        int faction, option, year;
        int cost, ships, chassis, value, slot, weapon, module, moduleslot;
    } cases[] = {
        {2, 0, 2120, 16, 1, 4, 16, 0, 2, 3, 0},    {2, 0, 2121, 16, 1, 4, 16, 0, 20, 3, 0},
        {2, 0, 2131, 16, 1, 4, 16, 2, 3, 4, 0},    {2, 1, 2141, 33, 1, 2, 33, 2, 28, 3, 2},
        {2, 2, 2140, 61, 1, 3, 61, 3, 14, 3, 3},   {2, 2, 2141, 61, 1, 3, 61, 3, 29, 3, 1},
        {2, 2, 2151, 61, 1, 3, 61, 2, 29, 6, 2},   {5, 1, 2100, 61, 3, 4, 21, 1, 2, 2, 1},
        {0, 0, 2100, 55, 1, 3, 55, 4, 20, 4, 3},   {3, 1, 2100, 107, 3, 2, 27, 3, 3, 4, 2},
        {4, 0, 2141, 24, 1, 2, 24, 0, 28, 4, 2},   {4, 0, 2130, 24, 1, 2, 24, 0, 14, 1, 2},
        {4, 1, 2100, 163, 4, 3, 143, 0, 14, 1, 3},
    };
    for (const auto& c : cases) {
        const RaiderGroup g = raidergroup(c.faction, c.option, c.year);
        SCOPED_TRACE(testing::Message() << c.faction << "/" << c.option << "/" << c.year);
        EXPECT_EQ(g.cost, c.cost);
        ASSERT_EQ(g.count, c.ships);
        const RaiderShip& lead = g.ships[0];
        EXPECT_EQ(lead.chassis, c.chassis);
        EXPECT_EQ(lead.value, c.value);
        EXPECT_EQ(weaponat(lead, c.slot), c.weapon);
        EXPECT_EQ(moduleat(lead, c.moduleslot), c.module);
    }
    // Escorts turn a quarter turn off the leader's heading; a third keeps it.
    const RaiderGroup american = raidergroup(4, 1, 2100);
    EXPECT_LT(american.ships[1].headingoffset, 0.0f);
    EXPECT_GT(american.ships[2].headingoffset, 0.0f);
    EXPECT_EQ(american.ships[3].headingoffset, 0.0f);
    EXPECT_EQ(american.ships[3].chassis, 1);
    // Faction 2 has options 0 to 2. An index past the last one gives an empty group, so callers
    // can rely on count.
    EXPECT_EQ(raidergroup(2, 3, 2100).count, 0);
}

TEST_F(MissionRulesTest, ExperienceLevelsAtTheCap) {
    // A level is due once experience reaches the cap: 4.9 against 5 is not enough, 0 against 0 is.
    // next becomes the new cap, which gives the chain 5, 10, 25, 50, 100, 200, 250. At 250 the
    // chain ends and no level follows.
    const struct {
        float experience, cap;
        bool level;
        int text, icon;
        float next;
    } cases[] = {
        {5.0f, 5.0f, true, 160, -24, 10.0f},      {4.9f, 5.0f, false, 0, 0, 0.0f},
        {0.0f, 0.0f, true, 160, -24, 10.0f},      {10.0f, 10.0f, true, 161, -23, 25.0f},
        {25.0f, 25.0f, true, 162, -22, 50.0f},    {50.0f, 50.0f, true, 163, -21, 100.0f},
        {100.0f, 100.0f, true, 164, -20, 200.0f}, {200.0f, 200.0f, true, 165, -19, 250.0f},
        {250.0f, 250.0f, false, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        int text = 0, icon = 0;
        float next = 0.0f;
        EXPECT_EQ(experiencelevel(c.experience, c.cap, text, icon, next), c.level) << c.cap;
        if (!c.level) continue;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(icon, c.icon);
        EXPECT_FLOAT_EQ(next, c.next);
    }
    float cap = 5.0f;
    const int before = game->messagelog.count;
    // cap is passed by reference and raised to 10 by the call, which is why the same experience of
    // 5 is refused the second time.
    EXPECT_TRUE(applyexperiencelevel(5.0f, cap));
    EXPECT_FLOAT_EQ(cap, 10.0f);
    ASSERT_EQ(game->messagelog.count, before + 1);
    EXPECT_EQ(game->messagelog.get(before)->textid, 160);
    EXPECT_EQ(game->messagelog.get(before)->icon, -24);
    // The base mission's maximum of 5 keeps a fleet's experience below the next level.
    EXPECT_FALSE(applyexperiencelevel(5.0f, cap));

    // The hook reads the fleet's own experience and raises its cap.
    Fleet fleet;
    fleet.experience = 4.9f;
    gMission->fleetexperience(&fleet);
    EXPECT_FLOAT_EQ(fleet.experiencecap, 5.0f);
    fleet.experience = 5.0f;
    gMission->fleetexperience(&fleet);
    EXPECT_FLOAT_EQ(fleet.experiencecap, 10.0f);
    // One message came from the direct call above and one from the hook at 5.0. The hook call at
    // 4.9 must not have logged anything.
    ASSERT_EQ(game->messagelog.count, before + 2);
    EXPECT_EQ(game->messagelog.get(before + 1)->textid, 160);
}

TEST_F(MissionRulesTest, DefenceAndPlayerColonies) {
    Planet& p = planet(5);
    p.defence = 40;
    // An index of -1 means nobody. An owner or a contester alone is enough for the defence of 40
    // to show, but with neither the answer is 0 although p.defence still holds 40.
    const struct {
        int owner, contester, shown;
    } cases[] = {{2, 3, 40}, {2, -1, 40}, {-1, 4, 40}, {-1, -1, 0}};
    for (const auto& c : cases) {
        p.owner = c.owner;
        p.contester = c.contester;
        EXPECT_EQ(gMission->planetdefence(&p), c.shown) << c.owner << " " << c.contester;
    }
    EXPECT_EQ(gMission->playercolonycount(), 1);  // Luna
    new Colony(&planet(5), &gFactions[1], 30);
    // A colony of another faction, which must not raise the player's count: Luna and the new
    // colony on Mars make 2.
    new Colony(&planet(5), &gFactions[2], 90);
    EXPECT_EQ(gMission->playercolonycount(), 2);
    // The count covers the current system, so without one it is 0 even though the colonies still
    // exist.
    game->currentsystem = nullptr;
    EXPECT_EQ(gMission->playercolonycount(), 0);
}

TEST_F(MissionRulesTest, GovernmentBuildingEndsIndependenceCountdown) {
    Colony* c = static_cast<Colony*>(planet(4).colonies.head);
    game->selectedcolony = c;
    // Type 29 turns a running countdown negative, 3 to -3. Type 28 leaves it alone, and values
    // that are already negative or zero stay as they are, so a second such building does not start
    // the countdown again.
    const struct { int type, before, after; } cases[] = {{29, 3, -3}, {28, 3, 3}, {29, -2, -2}, {29, 0, 0}};
    for (const auto& k : cases) {
        c->independence = k.before;
        gMission->onbuildingbuilt(k.type);
        EXPECT_EQ(c->independence, k.after) << k.type << " " << k.before;
    }
    game->selectedcolony = nullptr;
    gMission->onbuildingbuilt(29);  // nothing selected: nothing to do
}

TEST_F(MissionRulesTest, HyperdriveJumpLeavesOtherFleetsBehind) {
    Fleet* going = new Fleet();
    Fleet* other = new Fleet();
    // One fleet goes in ahead of the jumping one and one behind it, so the removal is tested on
    // both sides of the list.
    game->fleets.pushback(new Fleet());
    game->fleets.pushback(going);
    game->fleets.pushback(other);
    Faction& f = gFactions[1];
    f.post(-5000 - f.cash(), 1);
    f.creditrating = -12.0f;
    planet(5).raidcountdown = 4;
    const int day = game->day;

    // The jump also settles affairs in the system left behind: the debt of 5000 is cancelled, the
    // rating goes back to 0 and the raid on Mars is called off. Starting it advances the calendar
    // by one day.
    gMission->onhyperspacetravel(going, home, &game->systems[1]);
    ASSERT_EQ(game->fleets.count(), 1u);
    EXPECT_EQ(game->fleets.head, going);
    EXPECT_EQ(game->selectedfleet, going);
    EXPECT_EQ(f.cash(), 0);
    EXPECT_EQ(f.creditrating, 0.0f);
    EXPECT_EQ(planet(5).raidcountdown, 0);
    EXPECT_TRUE(game->jumprunning);
    EXPECT_EQ(game->day, day + 1);

    // A jump already running is not started again.
    gMission->ongatetravel(nullptr, home, home);
    EXPECT_EQ(game->selectedfleet, nullptr);
    f.creditrating = -7.0f;
    gMission->onhyperspacetravel(going, home, &game->systems[1]);
    EXPECT_EQ(game->day, day + 1);
    EXPECT_EQ(f.creditrating, -7.0f);  // no debt to clear: the rating is left as it is
}

TEST_F(MissionRulesTest, ProgressCountsAddedAndDoneObjectives) {
    // Without mission objectives the tracker's counters of all goals are used.
    EXPECT_FLOAT_EQ(gMission->progress(), 0.0f);
    addobjective(3);
    gObjectiveList->setstate(3, 1);
    EXPECT_FLOAT_EQ(gMission->progress(), 50.0f);  // (1 + 1) * 50 / 2

    CappedMission four;
    // A fresh list drops objective 3 from the first half. The new object is not stored here: the
    // setstate call below relies on the constructor setting gObjectiveList itself.
    delete gObjectiveList;
    new ObjectiveList();
    // Two different ids from 0x1000 up end up held and one of them done, which gives the 2 + 1
    // below. 150 / 4 would be 37.5, and the fraction is dropped.
    addobjective(0x1000);
    addobjective(0x1001);
    addobjective(0x1001);  // already held: counted once
    gObjectiveList->setstate(0x1000, 1);
    addobjective(0x1000);                     // done goals are still held
    addobjective(5);                          // generic goals do not count
    EXPECT_FLOAT_EQ(four.progress(), 37.0f);  // (2 + 1) * 50 / 4, whole percent
}

TEST_F(MissionRulesTest, APlanetYearSettlesOwnerAndPopulation) {
    Planet& mars = planet(5);
    new Colony(&mars, &gFactions[2], 40);
    new Colony(&mars, &gFactions[1], 120);
    // Clearing the owner makes sure that the 1 expected below comes from the simulated year and
    // not from the colony constructors.
    mars.owner = -1;
    const int year = game->year;
    simulateplanetyear(&mars);
    EXPECT_EQ(mars.owner, 1);  // the last colony's faction
    for (linkable* l = mars.colonies.head; l; l = l->next) {
        Colony* c = static_cast<Colony*>(l);
        EXPECT_EQ(c->populationcount, c->population());
    }
    EXPECT_EQ(game->year, year);  // the calendar does not move
    Planet& ceres = planet(6);
    // Ceres gets no colony in this test, so an owner set by hand must not survive the year.
    ceres.owner = 3;
    simulateplanetyear(&ceres);
    EXPECT_EQ(ceres.owner, -1);
}

TEST_F(MissionRulesTest, StationsAreOutfittedWithTurretsPacksLancesAndPlating) {
    Design station;
    station.setchassis(CHASSIS_STATION);
    gMission->outfitstation(&station, 4);
    // Copied into vectors, all eight slots are compared by value and printed on failure. Comparing
    // the arrays directly would compare addresses.
    EXPECT_EQ(std::vector<int>(station.weapons, station.weapons + 8),
              (std::vector<int>{20, 20, 2, 2, 2, 2, 29, 29}));
    EXPECT_EQ(std::vector<int>(station.modules, station.modules + 8),
              std::vector<int>(8, MODULE_ENERGISEDPLATING));
    EXPECT_EQ(station.shields(), 200);
    // Each of the eight plating modules adds 125 to a base of 1000, 2000 in all.
    EXPECT_EQ(station.hull(), 1000 + 8 * 125);
}

TEST_F(MissionRulesTest, RaidersAreBuiltOnDesignsOfTheirOwn) {
    Planet& p = planet(5);
    p.ships.deleteall();
    // Faction 5's second option: a carrier corvette with two fighter escorts.
    const RaiderGroup group = raidergroup(5, 1, 2100);
    ASSERT_EQ(group.count, 3);
    Ship* first = nullptr;
    for (int k = 0; k < group.count; ++k) {
        // first is null for the leader and points to it for the escorts, which take their position
        // from it and turn their heading relative to its own. The leader therefore has to be built
        // before them.
        Ship* s = makeraidership(group.ships[k], 5, first);
        if (!first) first = s;
        p.ships.pushback(s);
    }
    const Ship* leader = static_cast<const Ship*>(p.ships.head);
    ASSERT_NE(leader->design, nullptr);
    EXPECT_EQ(leader->design->chassis, CHASSIS_CORVETTE);
    EXPECT_EQ(std::vector<int>(leader->design->weapons, leader->design->weapons + 4),
              (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(leader->design->modules[0], MODULE_FIGHTERBAY);
    EXPECT_EQ(leader->strength, 21);
    EXPECT_EQ(leader->owner, 5);
    // -1 means that the design is not in the game's own list, so it belongs to the ship alone.
    EXPECT_EQ(game->designindex(leader->design), -1);
    // Two entries are enough: the group was asserted to have three ships, and the loop starts
    // after the leader.
    float turns[2];
    int i = 0;
    for (linkable* l = leader->next; l; l = l->next, ++i) {
        const Ship* escort = static_cast<const Ship*>(l);
        EXPECT_EQ(escort->design->chassis, CHASSIS_FIGHTER);
        EXPECT_EQ(escort->crafts, 5);
        EXPECT_EQ(escort->strength, 4);
        EXPECT_EQ(escort->owner, 5);
        EXPECT_EQ(escort->x, leader->x);
        EXPECT_EQ(escort->y, leader->y);
        turns[i] = escort->heading - leader->heading;
    }
    // 0.785398 is pi / 4 radians, one escort to each side. The tolerance absorbs the rounding from
    // subtracting two float headings.
    EXPECT_NEAR(turns[0], -0.785398f, 1e-5f);
    EXPECT_NEAR(turns[1], 0.785398f, 1e-5f);
    p.ships.deleteall();  // the raiders' designs go with them
}
