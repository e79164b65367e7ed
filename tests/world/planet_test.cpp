/*
 * Saves planets to text and loads them back, for the current record layout and for older ones. Two
 * version numbers steer load: one selects which planet fields the record holds, the other how
 * sector owners and structures are restored. The tests set fields beforehand to values that load
 * must replace, reset or keep, so an untouched field can be told from a restored one. The refusal
 * test edits one token of a good record at a time, which ties it to the order in which save writes
 * its fields. Tests that compare sectors rely on each body being generated with the same seed and
 * settings.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/surface.h"
#include "world_textfile.h"

namespace {

// A small rocky body with water and a volcano, as a system set-up leaves it.
void makebody(Planet& p) {
    p.type = 1;
    p.volcanochance = 40;
    p.mineralchance = 30;
    // The fixed seed gives each body the same sectors. The sector test finds its indexes on one
    // planet and uses them on others, which would fail if the layouts differed.
    gPlanetSeed = 11;
    p.makesurface(1.0, 2.0);
    p.addwater(30);
}

// The planet's record as text, for comparing whole records or for editing single tokens.
std::string record(const Planet& p) {
    std::ostringstream out;
    p.save(out, nullptr);
    return out.str();
}

TEST(Planet, ConstructionDefaults) {
    Planet p;
    EXPECT_TRUE(p.known);
    EXPECT_EQ(p.totalpresence, 1);
    EXPECT_EQ(p.atmosphere, 1);
    EXPECT_EQ(p.drawhandle, -1);
    EXPECT_DOUBLE_EQ(p.angularspeed, 1.0);
    for (int i = 0; i < FACTION_COUNT; ++i) EXPECT_EQ(p.presence[i], 0);
    EXPECT_EQ(p.population(), 0);
    EXPECT_EQ(p.happiness(), 0);
    // No surface has been made yet, so even sector 0 is not usable.
    EXPECT_FALSE(p.sectorusable(0));
}

TEST(Planet, RecordWrittenAndReadBack) {
    // The factions are set up anew here and freed at the end, so the test does not depend on what
    // ran before it.
    Faction::freeall();
    Faction::initalise();
    Planet a;
    makebody(a);
    a.reserved = 0;
    a.known = 1;
    a.surveyed = 1;
    a.station = 1;
    a.receiversbuilt = 2;
    a.totalpresence = 7;
    a.owner = 1;
    a.contester = 4;
    // Each faction gets a different value, so a presence list read one place off would be noticed.
    for (int i = 0; i < FACTION_COUNT; ++i) a.presence[i] = i * 3;
    a.invasioncounter = 5;
    a.defence = 900;
    a.atmosphereheight = 0.25;
    a.combat = 1;
    a.raidstrength = 300;
    a.raidreserve = 12;
    a.raidfaction = 7;
    a.raidcountdown = 2;
    // The pointer is not kept: the planet is passed to the constructor, and the loaded planet is
    // later expected to have an orbit fleet of its own.
    new Fleet(false, &a);
    const std::string text = record(a);

    Planet b;
    makebody(b);
    // These two are set to non-zero values before loading, because load must put them back to 0
    // whatever the planet held.
    b.fueltoday = 40;
    b.shipyardcapacity = 3;
    TextFile f(text);
    ASSERT_TRUE(b.load(f.in(), PLANET_VERSION, COLONY_VERSION, nullptr));
    EXPECT_TRUE(b.known && b.surveyed && b.station && b.combat);
    EXPECT_EQ(b.receiversbuilt, 2);
    EXPECT_EQ(b.totalpresence, 7);
    EXPECT_EQ(b.owner, 1);
    EXPECT_EQ(b.contester, 4);
    for (int i = 0; i < FACTION_COUNT; ++i) EXPECT_EQ(b.presence[i], i * 3);
    EXPECT_EQ(b.invasioncounter, 5);
    EXPECT_EQ(b.defence, 900);
    EXPECT_DOUBLE_EQ(b.atmosphereheight, 0.25);
    EXPECT_EQ(b.raidstrength, 300);
    EXPECT_EQ(b.raidreserve, 12);
    EXPECT_EQ(b.raidfaction, 7);
    EXPECT_EQ(b.raidcountdown, 2);
    EXPECT_NE(b.orbitfleet, nullptr);
    EXPECT_EQ(b.fueltoday, 0);
    EXPECT_EQ(b.shipyardcapacity, 0);
    // Written again, the record is the same text.
    EXPECT_EQ(record(b), text);
    Faction::freeall();
}

TEST(Planet, OlderRecordsLeaveOutWhatTheyDidNotHold) {
    // Version 100: no surveyed, station, receivers, invasion, defence, fleet or raid; one
    // extra value after the presence.
    Planet p;
    makebody(p);
    // The fleet and the defence are there before loading, so the checks below show that load
    // clears what an old record does not mention.
    p.orbitfleet = new Fleet;
    p.defence = 5;
    std::string text = "0 1 ";             // reserved, known
    text += "1 2 3 0 0 0 0 0 0 0 0 0 0 ";  // presence total, owner, contester, 10
    text += "99 ";                         // the ignored value
    text += "0 ";                          // colonies
    text += "0.5 1 ";                      // shell height, combat
    TextFile f(text);
    ASSERT_TRUE(p.load(f.in(), 100, COLONY_VERSION, nullptr));
    EXPECT_EQ(p.owner, 2);
    EXPECT_EQ(p.contester, 3);
    EXPECT_EQ(p.orbitfleet, nullptr);  // before 109 there is no orbit fleet
    EXPECT_EQ(p.defence, 0);
    EXPECT_FALSE(p.surveyed);
    EXPECT_DOUBLE_EQ(p.atmosphereheight, 0.5);
    EXPECT_EQ(p.raidfaction, 0);

    // Below 100 nothing is read at all.
    Planet q;
    q.owner = 4;
    TextFile empty("");
    // A read from the empty text would fail, so success together with the unchanged owner shows
    // that load returned before reading.
    EXPECT_TRUE(q.load(empty.in(), 99, COLONY_VERSION, nullptr));
    EXPECT_EQ(q.owner, 4);
}

TEST(Planet, SectorsByColonyVersion) {
    Planet ref;
    makebody(ref);
    // The first sector of each kind, with -1 for none found. The assertions after the loop stop
    // the test before a -1 could be used as an index.
    int water = -1, volcano = -1, land = -1;
    for (int s = 0; s < ref.sectorcount; ++s) {
        if (ref.owners[s] == SECTOR_WATER && water < 0) water = s;
        if (ref.structures[s] == STRUCTURE_VOLCANO && volcano < 0) volcano = s;
        if (ref.owners[s] == SECTOR_FREE && ref.structures[s] == STRUCTURE_NONE && land < 0) land = s;
    }
    ASSERT_GE(water, 0);
    ASSERT_GE(volcano, 0);
    ASSERT_GE(land, 0);

    // Version 106: the planet's own sectors are reset except water and volcanoes.
    Planet p;
    makebody(p);
    // The land sector is given an owner and a structure, so that the reset has something to
    // remove.
    p.owners[land] = 3;
    p.structures[land] = 9;
    TextFile f(record(ref));
    ASSERT_TRUE(p.load(f.in(), PLANET_VERSION, 106, nullptr));
    EXPECT_EQ(p.owners[land], SECTOR_FREE);
    EXPECT_EQ(p.structures[land], STRUCTURE_NONE);
    EXPECT_EQ(p.owners[water], SECTOR_WATER);
    EXPECT_EQ(p.structures[volcano], STRUCTURE_VOLCANO);

    // Version 100: owner and structure of every sector come from the record.
    std::ostringstream out;
    // Reserved, known, surveyed, station and receivers. In this version the sector table follows
    // them, before the presence total.
    out << "0 1 1 0 0 ";
    for (int s = 0; s < ref.sectorcount; ++s)
        out << (s == land ? 5 : -1) << ' ' << (s == land ? 12 : -1) << ' ';
    out << "1 -1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
    Planet q;
    makebody(q);
    TextFile g(out.str());
    ASSERT_TRUE(q.load(g.in(), PLANET_VERSION, 100, nullptr));
    EXPECT_EQ(q.owners[land], 5);
    EXPECT_EQ(q.structures[land], 12);
    // The table's -1 replaces the water as well, whereas the reset for version 106 spares it.
    EXPECT_EQ(q.owners[water], SECTOR_FREE);
}

TEST(Planet, RecordsThatDoNotFitTheTablesAreRefused) {
    Planet ref;
    makebody(ref);
    const std::string good = record(ref);
    std::vector<std::string> tokens;
    {
        std::istringstream in(good);
        for (std::string t; in >> t;) tokens.push_back(t);
    }
    // Swaps a single token and leaves the others as saved, so a refusal can be put down to that
    // one value.
    auto with = [&](size_t index, const std::string& v) {
        std::vector<std::string> t = tokens;
        t[index] = v;
        std::string s;
        for (const std::string& x : t) s += x + " ";
        return s;
    };
    // Token positions of the version 110 record.
    const size_t owner = 6, contester = 7, colonies = 20, fleetflag = 21, raidfaction = 26;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"owner past the factions", with(owner, "10")},
        {"owner below none", with(owner, "-2")},
        {"contester past the factions", with(contester, "99")},
        {"negative colony count", with(colonies, "-1")},
        {"more colonies than sectors", with(colonies, "100000")},
        {"fleet flag not 0 or 1", with(fleetflag, "2")},
        {"raid faction past the factions", with(raidfaction, "10")},
        {"a word for a number", with(owner, "x")},
        {"cut short", good.substr(0, good.size() / 2)},
        {"receivers negative", with(4, "-3")},
    };
    for (const Case& c : cases) {
        // A new planet for each case, so a refused load cannot affect the next one.
        Planet p;
        makebody(p);
        TextFile f(c.text);
        EXPECT_FALSE(p.load(f.in(), PLANET_VERSION, COLONY_VERSION, nullptr)) << c.what;
    }
    {
        // The old sector table is checked too: a structure that never occurs.
        std::ostringstream out;
        out << "0 1 1 0 0 ";
        for (int s = 0; s < ref.sectorcount; ++s) out << "-1 " << (s == 3 ? 30 : -1) << ' ';
        out << "1 -1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
        Planet p;
        makebody(p);
        // The generator may have put something in sector 3, so its own structure is noted rather
        // than assumed to be none.
        const int before = p.structures[3];
        TextFile f(out.str());
        EXPECT_FALSE(p.load(f.in(), PLANET_VERSION, 100, nullptr));
        EXPECT_EQ(p.structures[3], before);  // nothing of the table was applied
    }
    // The unedited record must load. Without this, the refusals above could come from a record
    // that was bad to begin with.
    Planet p;
    makebody(p);
    TextFile f(good);
    EXPECT_TRUE(p.load(f.in(), PLANET_VERSION, COLONY_VERSION, nullptr));
}

TEST(Planet, FlagsReadBackAsTheFormatSays) {
    // Known and combat: any non-zero value; surveyed and station: only 1.
    Planet p;
    // Tokens 1 to 3 are known, surveyed and station, each 2; token 23 is combat, set to 3. The
    // planet needs no surface, as the record holds no colonies and this colony version has no
    // sector table.
    TextFile f("0 2 2 2 0 1 -1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 3 0 0 0 0");
    ASSERT_TRUE(p.load(f.in(), 110, COLONY_VERSION, nullptr));
    EXPECT_TRUE(p.known);
    EXPECT_FALSE(p.surveyed);
    EXPECT_FALSE(p.station);
    EXPECT_TRUE(p.combat);
}

}  // namespace
