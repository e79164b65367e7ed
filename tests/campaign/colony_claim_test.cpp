/*
 * Follows a colony from founding to removal and through its save record. Founding writes the claim
 * into the planet's per-sector arrays, tier upgrades widen it and report to the mission and
 * message log, and deletion takes it out again and unlinks trade partners on other bodies. Loading
 * rebuilds the same state from text, refuses damaged records without leaving a trace, and keeps a
 * partner only as a position until it is resolved. The preview of a future claim and the teardown
 * of systems with linked colonies are covered as well.
 */
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/message.h"
#include "world/fake_interface.h"
#include "campaign/colony_fixture.h"

namespace {

// A set ignores the order in which sectors were claimed, but it also hides duplicates, so a sector
// listed twice needs a separate check of the count.
std::set<int> asset(const int* a, int n) { return std::set<int>(a, a + n); }

// The sectors of a square ring around (cx, cy) at Chebyshev distance d, clipped to the grid.
std::set<int> ring(int w, int h, int cx, int cy, int d) {
    // Walks the whole square and keeps its edge only. Around (4, 4), distance 1 gives 8 sectors
    // and distance 2 gives 25 - 9 = 16; near a border the part outside the grid is dropped.
    std::set<int> out;
    for (int y = cy - d; y <= cy + d; ++y)
        for (int x = cx - d; x <= cx + d; ++x)
            if (x >= 0 && y >= 0 && x < w && y < h && std::max(std::abs(x - cx), std::abs(y - cy)) == d)
                out.insert(cell(w, x, y));
    return out;
}

using ColonyClaim = WorldFixture;

TEST_F(ColonyClaim, FoundingClaimsTheFirstRingAndReservesTheSecond) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    EXPECT_EQ(c->claimed[0], centre());
    std::set<int> inner = ring(W, H, 4, 4, 1);
    inner.insert(centre());
    EXPECT_EQ(asset(c->claimed, c->claimedcount), inner);
    EXPECT_EQ(asset(c->frontier, c->frontiercount), ring(W, H, 4, 4, 2));
    EXPECT_EQ(c->frontiercount, 16);  // each sector joins once
    for (int s : inner) {
        EXPECT_EQ(planet().owners[s], 1) << s;
        EXPECT_EQ(planet().sectorcolonies[s], c) << s;
    }
    for (int s : ring(W, H, 4, 4, 2)) {
        EXPECT_EQ(planet().owners[s], SECTOR_FREE) << s;  // frontier keeps its owner entry
        EXPECT_EQ(planet().sectorcolonies[s], c) << s;
    }
    EXPECT_EQ(planet().structures[centre()], BUILD_COLONYHQ);
    EXPECT_EQ(c->populationcount, 10);
    EXPECT_EQ(c->foodsupply, 1);
    EXPECT_FLOAT_EQ(c->happiness, 50.0f);
    EXPECT_EQ(c->shipdaysleft, 30);
    EXPECT_EQ(mission.foundedhooks, 1);
    // The constructor enters the colony in the planet's list itself; the tests never add it by
    // hand.
    EXPECT_EQ(planet().colonies.count(), 1u);
}

TEST_F(ColonyClaim, ClaimsOnlyLandAndPassesOverVolcanoes) {
    // Water east of the hub, a volcano west, rock north: rock joins, the others never.
    const int e = centre() + 1, wv = centre() - 1, n = centre() - W;
    // Water is marked in the owners array while volcano and rock are marked in structures, so the
    // claim has to look at both.
    planet().owners[e] = SECTOR_WATER;
    planet().structures[wv] = STRUCTURE_VOLCANO;
    planet().structures[n] = STRUCTURE_ROCK;
    planet().resources[centre() + 2 * W] = RESOURCE_MINERALS;  // in the second ring
    Colony* c = new Colony(&planet(), faction(1), centre());
    std::set<int> claimed = asset(c->claimed, c->claimedcount);
    EXPECT_FALSE(claimed.count(e));
    EXPECT_FALSE(claimed.count(wv));
    EXPECT_TRUE(claimed.count(n));
    EXPECT_EQ(planet().sectorcolonies[e], nullptr);
    EXPECT_EQ(planet().owners[e], SECTOR_WATER);
    // The only deposit lies two sectors from the hub, so the hook shows that the reserved ring is
    // searched for minerals and not just the claimed one.
    EXPECT_GE(mission.mineralhooks, 1);
}

TEST_F(ColonyClaim, ShipDaysQueueBehindTheFactionsColoniesOnThePlanet) {
    Colony* first = new Colony(&planet(), faction(1), cell(W, 1, 1));
    // Shortened from 30 so that the sum below can only come from the days still left: 12 + 30 =
    // 42.
    first->shipdaysleft = 12;
    Colony* rival = new Colony(&planet(), faction(2), cell(W, 7, 1));
    // The wait of another faction's colony on the same planet does not count, so the rival gets
    // the plain 30 days.
    EXPECT_EQ(rival->shipdaysleft, 30);
    Colony* second = new Colony(&planet(), faction(1), cell(W, 4, 7));
    EXPECT_EQ(second->shipdaysleft, 42);
}

TEST_F(ColonyClaim, TierUpSetsTheHubWidensAtTwoAndFourAndTellsThePlayer) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    struct Step {
        int tier, hub, textid;
        bool widens;
    } steps[] = {{1, BUILD_QUARTERS, 10, false},
                 {2, BUILD_QUARTERS2, 11, true},
                 {3, BUILD_QUARTERS3, 12, false},
                 {4, BUILD_CORPHUB2, 13, true},
                 {5, BUILD_CORPHUB3, 14, false}};
    for (const Step& s : steps) {
        int before = c->claimedcount;
        int messages = game->messagelog.count;
        // Each call raises the tier by one, so the steps must run in order on the same colony. The
        // text id is the tier plus 9, and the icon runs from -15 at tier 1 to -11 at tier 5.
        c->upgrade(&game->messagelog);
        EXPECT_EQ(c->tier, s.tier);
        EXPECT_EQ(planet().structures[centre()], s.hub) << s.tier;
        EXPECT_EQ(c->claimedcount > before, s.widens) << s.tier;
        ASSERT_EQ(game->messagelog.count, messages + 1) << s.tier;
        Message* m = game->messagelog.get(messages);
        EXPECT_EQ(m->textid, s.textid);
        EXPECT_EQ(m->icon, s.tier - 16);
        EXPECT_EQ(m->sector, centre());
        EXPECT_EQ(m->planet, &planet());
        EXPECT_NE(dynamic_cast<TransientMessage*>(m), nullptr);
    }
    // The mission hears of each tier once, with the new value and not the old one.
    EXPECT_EQ(mission.tiers, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ColonyClaim, TierAtTheMissionCapUsesTheShortNewsAndRivalsPostNothing) {
    mission.cap = 2;
    Colony* c = new Colony(&planet(), faction(1), centre());
    c->upgrade(&game->messagelog);
    c->upgrade(&game->messagelog);
    ASSERT_EQ(game->messagelog.count, 2);
    EXPECT_EQ(game->messagelog.get(0)->textid, 10);
    // Tier 2 normally posts text 11; because it equals the mission's cap, 158 takes its place.
    EXPECT_EQ(game->messagelog.get(1)->textid, 158);
    Colony* rival = new Colony(&otherplanet(), faction(2), centre());
    rival->upgrade(&game->messagelog);
    EXPECT_EQ(game->messagelog.count, 2);
    rival->upgrade(nullptr);  // no log: no hook either
    // Two upgrades of the player's colony and the rival's first one make three. The rival's counts
    // although it posted no message.
    EXPECT_EQ(mission.tierhooks, 3);
}

TEST_F(ColonyClaim, RemovalClearsTheClaimButKeepsOwnersAndUnlinksPartnersElsewhere) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    Colony* partner = new Colony(&otherplanet(), faction(1), centre());
    c->tradepartner = partner;
    partner->tradepartner = c;
    c->foodexports = 4;
    partner->foodimports = 4;
    partner->foodexports = 3;
    // Copied first because the claimed array goes away with the colony, and the loop below still
    // needs the sector numbers.
    std::vector<int> claimed(c->claimed, c->claimed + c->claimedcount);
    delete c;
    for (int s : claimed) {
        EXPECT_EQ(planet().sectorcolonies[s], nullptr);
        // The land stays the faction's after the colony is gone; only the link from sector to
        // colony is cleared.
        EXPECT_EQ(planet().owners[s], 1);
    }
    EXPECT_EQ(planet().structures[centre()], STRUCTURE_NONE);
    EXPECT_TRUE(planet().colonies.isempty());
    // The partner on the other body no longer points at the removed colony.
    EXPECT_EQ(partner->tradepartner, nullptr);
    // Both directions of food trade are reset on the surviving side, since the colony that was to
    // send or receive it no longer exists.
    EXPECT_EQ(partner->foodexports, 0);
    EXPECT_EQ(partner->foodimports, 0);
}

TEST_F(ColonyClaim, SaveAndLoadRestoreTheRecordAndThePartnerAfterResolving) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    Colony* partner = new Colony(&otherplanet(), faction(1), centre());
    c->tradepartner = partner;
    c->tier = 2;
    c->populationcount = 3000;
    c->martiallaw = 7;
    c->orestock = 17;
    c->shipdaysleft = 5;
    c->shipdaystotal = 9;
    planet().structures[centre() + 1] = BUILD_SOLAR;
    std::ostringstream saved;
    c->save(saved);

    // Read it back onto a fresh body of the same shape.
    Planet& target = game->systems[0].planets[0];
    // A third body with an empty grid takes the loaded colony, so the original and its partner
    // stay alive for comparison.
    makegrid(target, W, H);
    auto in = readerof(saved.str());
    Colony* back = Colony::load(&target, *in, Colony::kSaveVersion);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tier, 2);
    EXPECT_EQ(back->populationcount, 3000);
    EXPECT_EQ(back->martiallaw, 7);
    EXPECT_EQ(back->orestock, 17);
    EXPECT_EQ(back->claimedcount, c->claimedcount);
    EXPECT_EQ(back->shipdaysleft, 5);
    // The ship's source comes back as the body the colony was saved on, which is not the body it
    // is loaded onto.
    EXPECT_EQ(back->shipsource, &planet());
    EXPECT_EQ(target.structures[centre() + 1], BUILD_SOLAR);
    EXPECT_EQ(target.owners[centre()], 1);
    // Two sectors from the hub is the reserved ring, so loading restores those links as well as
    // the claimed ones.
    EXPECT_EQ(target.sectorcolonies[centre() + 2], back);
    EXPECT_EQ(back->tradepartner, nullptr);
    // Loading remembers only where the partner stands, as the partner itself may not have been
    // read yet. The link is made in this second step, once both colonies exist.
    back->resolvetradepartner();
    EXPECT_EQ(back->tradepartner, partner);
}

TEST_F(ColonyClaim, MalformedRecordsAreRefusedWhole) {
    // Some fields appear only when an earlier one asks for them. A 1 in second place is followed
    // by the partner's sector, and a nonzero count of ship days is followed by the total and the
    // source body. A wrong value can therefore sit in a field that the plain record doesn't have.
    const char* records[] = {
        "9 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 0 ",      // tier 9
        "0 0 0 0 0 0 0 12 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 0 ",     // faction 12
        "0 0 0 0 0 0 0 1 500 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 0 ",     // home off the planet
        "0 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 90 -1 0 ",      // claimed sector 90
        "0 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 77 0 ",      // structure 77
        "0 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 4 9 2 ",  // sound: source body 2
        "0 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 4 9 9 ",  // source body 9
        "0 1 300 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 -1 0 ",  // partner sector 300
        "0 0 0 0 0 0 0 1 40 0 0 50 0 10 1 0 0 1 0 0 1 0 40 ",           // cut short
    };
    int refused = 0;
    for (const char* r : records) {
        auto in = readerof(r);
        Colony* c = Colony::load(&planet(), *in, Colony::kSaveVersion);
        if (!c) {
            ++refused;
            EXPECT_TRUE(planet().colonies.isempty()) << r;
            EXPECT_EQ(planet().sectorcolonies[40], nullptr) << r;
        }
        // Deleting null does nothing. The one sound record does produce a colony, and it must go
        // before the next record, whose check expects an empty planet.
        delete c;
    }
    // Nine records, one of them sound. Counting the refusals also catches the case where a damaged
    // record is accepted, which the checks inside the loop would pass over.
    EXPECT_EQ(refused, 8);  // only the record with source body 2 is sound
}

// A record of a tier-0 colony of faction 1 on sector 40 with one field (by its place in the
// record) replaced.
std::string colonyrecord(int field, const std::string& value) {
    // The list has 25 fields, with no partner and no ship under way, so no optional fields are
    // present. A negative field number returns it unchanged.
    std::vector<std::string> f = {"0",  "0", "0", "0", "0", "0", "0", "1", "40", "0",  "0",  "50", "0",
                                  "10", "1", "0", "0", "1", "0", "0", "1", "0",  "40", "-1", "0"};
    if (field >= 0) f[size_t(field)] = value;
    std::string r;
    for (const std::string& v : f) r += v + ' ';
    return r;
}
// Places count from zero and hold only for a record without a partner; the extra partner fields
// would shift everything after them.
enum RecordField {
    F_TIER = 0,
    F_IMPORTS = 2,
    F_EXPORTS = 3,
    F_HAPPINESS = 11,
    F_MARTIAL = 12,
    F_PEOPLE = 13,
    F_FOOD = 14,
    F_ORE = 15,
    F_GOODS = 16,
    F_POWER = 17,
    F_INCOME = 18,
    F_INDEPENDENCE = 19,
    F_DAYSLEFT = 24
};

TEST_F(ColonyClaim, FiguresBeyondWhatTheGameWritesAreRefused) {
    struct Case {
        int field;
        const char* value;
    };
    // The large amounts are limited to 16777216 in either direction, so 16777217 is the first
    // value too many. Martial law and happiness run from 0 to 100, and people and power may not be
    // negative. The nan entry matters because every ordered comparison with it is false, so a
    // check that only looks for values too low or too high would let it through.
    const Case refused[] = {
        {F_IMPORTS, "2147483647"},  {F_IMPORTS, "16777217"},
        {F_EXPORTS, "-2147483648"}, {F_FOOD, "-2147483648"},
        {F_FOOD, "16777217"},       {F_ORE, "2147483647"},
        {F_GOODS, "-16777217"},     {F_MARTIAL, "101"},
        {F_MARTIAL, "-1"},          {F_HAPPINESS, "1e+30"},
        {F_HAPPINESS, "-0.5"},      {F_HAPPINESS, "nan"},
        {F_PEOPLE, "-1"},           {F_POWER, "-1"},
        {F_POWER, "2147483647"},    {F_INDEPENDENCE, "-2147483648"},
        {F_DAYSLEFT, "2147483647"},
    };
    for (const Case& c : refused) {
        auto in = readerof(colonyrecord(c.field, c.value));
        EXPECT_EQ(Colony::load(&planet(), *in, Colony::kSaveVersion), nullptr) << c.field << " " << c.value;
        // The planet is shared by all cases, so a refused record that left a colony behind would
        // show here at once.
        EXPECT_TRUE(planet().colonies.isempty());
        EXPECT_EQ(planet().sectorcolonies[40], nullptr);
    }
}

// A city whose figures sit at the bounds lives through its load, a day and a month with
// every sum held in range (the sanitizer build checks the arithmetic).
TEST_F(ColonyClaim, FiguresAtTheirBoundsLiveThroughADayAndAMonth) {
    std::string r = colonyrecord(F_TIER, "5");
    // Splits the record into words, replaces one and joins them again. It works on r by reference,
    // so the calls below add up to one record with all the figures changed.
    auto set = [&](int field, const char* v) {
        std::istringstream words(r);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        f[size_t(field)] = v;
        r.clear();
        for (const std::string& w : f) r += w + ' ';
    };
    set(F_IMPORTS, "16777216");
    set(F_EXPORTS, "-16777216");
    set(F_FOOD, "-16777216");
    set(F_ORE, "16777216");
    set(F_GOODS, "16777216");
    set(F_HAPPINESS, "100");
    set(F_MARTIAL, "100");
    set(F_PEOPLE, "2147483647");
    set(F_POWER, "16777216");
    set(F_INCOME, "-2147483648");
    set(F_INDEPENDENCE, "16777216");
    auto in = readerof(r);
    Colony* c = Colony::load(&planet(), *in, Colony::kSaveVersion);
    ASSERT_NE(c, nullptr);
    // The saved supply of -16777216 is not kept: loading works it out anew as 1 plus imports minus
    // exports. The exports are negative, so subtracting them adds, which gives 33554433.
    EXPECT_EQ(c->foodsupply, 1 + 16777216 + 16777216);
    planet().dailyupdate(&game->messagelog);
    planet().monthlyupdate(&game->messagelog, game);
    // The population starts at the largest int, so one unchecked addition would overflow,
    // typically into a negative number.
    EXPECT_GE(c->populationcount, 0);
    EXPECT_GE(c->happiness, 0.0f);
    EXPECT_LE(c->happiness, 100.0f);
    EXPECT_LE(c->martiallaw, 100);
    // Goods were loaded as 16777216, far above this limit, so the updates have to cut the stock
    // down and not merely stop it growing.
    EXPECT_LE(c->goods, 1000);
}

TEST_F(ColonyClaim, FoundingPreviewMarksTheFutureClaimAndIsRemoved) {
    // The preview runs only with the build panel open on the Colony HQ; outside that it
    // changes nothing.
    game->currentplanet = &planet();
    game->hoveredsector = centre();
    // Building 0 is the Colony HQ, the only type with a claim to preview.
    game->buildtype = 0;
    FakeInterface gui;
    Planet::addpreviewcolony();
    EXPECT_EQ(gPreviewColony, nullptr);  // build panel closed
    gui.showpanel(PANEL_BUILD, true);
    Planet::addpreviewcolony();
    ASSERT_NE(gPreviewColony, nullptr);
    {
        int marked = 0;
        // Each comparison adds 0 or 1. The hub, its ring of 8 and the reserved ring of 16 make 25,
        // all pointing at the shared placeholder and not at a real colony.
        for (int s = 0; s < W * H; ++s) marked += planet().sectorcolonies[s] == previewplaceholder();
        EXPECT_EQ(marked, 25);
        // The marks are for display only: an order on a marked sector is still refused as
        // unclaimed.
        EXPECT_EQ(planet().canbuild(centre() + 1, BUILD_SOLAR, 1), BUILDFAIL_NOTCLAIMED);
    }
    Planet::removepreviewcolony();
    EXPECT_EQ(gPreviewColony, nullptr);
    for (int s = 0; s < W * H; ++s) EXPECT_EQ(planet().sectorcolonies[s], nullptr);
}

}  // namespace

namespace {
// Colonies on two bodies of one system, each trading with a colony on the other body.
void settlesisterbodies(Planet& a, Planet& b, Faction* f, int home) {
    // Links and food amounts are set on both sides, so whichever colony is removed first has a
    // partner to unlink.
    Colony* ca = new Colony(&a, f, home);
    Colony* cb = new Colony(&b, f, home);
    ca->tradepartner = cb;
    cb->tradepartner = ca;
    ca->foodexports = cb->foodexports = 3;
    ca->foodimports = cb->foodimports = 3;
}
}  // namespace

// Removing a colony walks every body of its system, so the teardown (run under the
// sanitizers) must remove colonies while all bodies are still alive.
TEST_F(ColonyClaim, TearingDownASystemWithLinkedColoniesOnSeveralBodies) {
    StarSystem& sys = game->systems[0];
    settlesisterbodies(planet(), otherplanet(), faction(1), centre());
    // The old bodies are destroyed while their colonies still point at each other across them. The
    // new ones start without colonies or the test's grids, so both grids are made again before
    // settling a second time.
    sys.createplanets(3);  // rebuilding the bodies tears the old ones down
    sys.fixup();
    for (int i = 0; i < sys.planetcount; ++i) EXPECT_TRUE(sys.planets[i].colonies.isempty());

    makegrid(planet(), W, H);
    makegrid(otherplanet(), W, H);
    settlesisterbodies(planet(), otherplanet(), faction(1), centre());
    // The Game's destructor (TearDown) destroys the system with both colonies in place.
}

// The per-frame planet update turns a partner read from a save into a link.
TEST_F(ColonyClaim, PlanetUpdateLinksAPartnerReadFromASave) {
    Colony* partner = new Colony(&otherplanet(), faction(1), centre());
    // A 2 in second place means the partner is on another body, and the body number 2 and sector
    // 40 follow it. Sector 40 is the centre, where the partner was founded above.
    auto in = readerof("1 2 2 40 0 0 1 0 1 1 40 0 0 50 0 600 3 0 0 1 0 0 1 0 40 -1 0 ");
    Colony* back = Colony::load(&planet(), *in, Colony::kSaveVersion);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tradepartner, nullptr);
    // One update is enough to make the link, so nobody has to call resolvetradepartner by hand
    // after a load.
    planet().update(false);
    EXPECT_EQ(back->tradepartner, partner);
    // Clearing the remembered sector shows that nothing is left to resolve in later frames.
    EXPECT_EQ(back->pendingpartnersector, -1);
}
