// Saving and loading the whole world of a running first mission: the body's sections in
// order, a reload that restores each of them, the reloaded world running on as before, the
// older versions it reads, and bad files refused with the running game untouched.
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "campaign/mission_fixture.h"
#include "campaign/savebody.h"
#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "render/camera.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

struct Section {
    std::string name;
    std::string text;
};

std::string joined(const std::vector<Section>& parts, size_t from = 0, size_t to = ~size_t(0)) {
    std::string s;
    for (size_t i = from; i < parts.size() && i < to; ++i) s += parts[i].text;
    return s;
}

}  // namespace

class GameSaveTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_TRUE(startmission(0, true));
        closemenu();
        path = ::testing::TempDir() + "gamesave" + std::to_string(getpid()) + ".sav";
    }
    void TearDown() override {
        std::remove(path.c_str());
        Research::get()->reset();
        resetclock();
        MissionTest::TearDown();
    }

    // Days of play at the fastest speed, with every message window closed.
    void play(int days) {
        setgamespeed(3);
        const long end = long(game->year) * 360 + game->month * 30 + game->day + days;
        for (int frames = 0; long(game->year) * 360 + game->month * 30 + game->day < end; ++frames) {
            ASSERT_LT(frames, days * 40 + 100) << "the clock stalled";
            updateclock(0.1f);
            game->update();
            if (gGuiManager->ispanelopen(PANEL_MESSAGE)) closemessagepanel();
            setgamespeed(3);
        }
    }

    // A world with something in every section: colonies, a researched topic and a topic in
    // progress, designs, an orbit fleet with ships, a fleet under way, messages, goals and
    // a view away from the set-up's.
    void grow() {
        Faction* player = &gFactions[gMission->playerfaction()];
        StarSystem& home = game->systems[0];
        for (int p = 1; p < home.planetcount; ++p)
            if (home.planets[p].landsectorcount > 0 && home.planets[p].colonies.isempty() &&
                colonise(&home.planets[p], player, -1))
                break;
        Research* r = Research::get();
        r->makeavailable(20);
        r->currenttopic = 20;
        Design& d = game->designs[0];
        d.setchassis(CHASSIS_CORVETTE);
        d.addweapon(2);
        d.valid = 1;
        play(40);
        Planet* at = nullptr;
        for (int p = 0; p < home.planetcount && !at; ++p)
            if (!home.planets[p].orbitfleet && !home.planets[p].colonies.isempty()) at = &home.planets[p];
        ASSERT_NE(at, nullptr);
        Fleet* orbit = new Fleet(false, at);
        orbit->addship(0, true);
        orbit->addship(0, true);
        Fleet* away = new Fleet(true, at);
        away->addship(0, true);
        away->destination = &home.planets[home.planetcount - 1];
        away->daysleft = 400;
        away->daystravelled = 3;
        postmessage(4, 12, 2, -1);
        gObjectiveList->add(new Objective(0x1000 + 5, at, player));
        gObjectiveList->setstate(0x1000 + 5, OBJECTIVE_DONE);
        gObjectiveList->add(new Objective(0x1000 + 6, nullptr, player));
        game->messagelog.missionflags |= 0x40 | 0x80000000u;
        gBuildingFlags[3] |= 1;
        game->currentsystem = &home;
        game->currentplanet = at;
        game->zoom = 2.345678901;
        game->viewlevel = VIEW_INNER_SYSTEM;
        getcamera()->rotation[1] = 0.123456789f;
        game->orbitaltime += 0.000123456;
    }

    std::string body() {
        std::string s = written([&](std::ostream& o) { EXPECT_TRUE(game->save(o)); });
        return s;
    }

    // The body section by section, each written by its own record's writer.
    std::vector<Section> sections() {
        std::vector<Section> s;
        auto add = [&](const char* name, auto f) { s.push_back({name, written(f)}); };
        add("version", [](std::ostream& o) { o << GAME_SAVE_VERSION << ' '; });
        add("mission", [](std::ostream& o) { o << gMissionIndex << ' ' << gDifficulty << ' '; });
        add("mission state", [](std::ostream& o) { gMission->save(o); });
        add("date", [&](std::ostream& o) {
            o << game->year << ' ' << game->month << ' ' << game->day << ' ' << game->orbitaltime << ' ';
        });
        add("section versions", [](std::ostream& o) {
            o << STARSYSTEM_VERSION << ' ' << PLANET_VERSION << ' ' << COLONY_VERSION << ' '
              << FACTION_VERSION << ' ';
        });
        add("factions", [](std::ostream& o) { Faction::saveall(o); });
        add("stage", [&](std::ostream& o) { o << game->missionstage << ' '; });
        add("designs", [&](std::ostream& o) {
            o << DESIGN_COUNT << ' ';
            for (int i = 0; i < DESIGN_COUNT; ++i) game->designs[i].save(o);
        });
        add("first star systems", [&](std::ostream& o) {
            for (int i = 0; i < 2; ++i) game->systems[i].save(o, game);
        });
        add("other star systems", [&](std::ostream& o) {
            for (int i = 2; i < game->systemcount; ++i) game->systems[i].save(o, game);
        });
        add("current", [&](std::ostream& o) {
            o << int(game->currentsystem - game->systems) << ' ' << game->currentplanet->index << ' ';
        });
        add("view", [&](std::ostream& o) { o << game->zoom << ' ' << game->viewlevel << ' '; });
        add("camera", [](std::ostream& o) { getcamera()->save(o); });
        add("fleets", [&](std::ostream& o) {
            o << game->fleets.count() << ' ';
            for (linkable* l = game->fleets.head; l; l = l->next) static_cast<Fleet*>(l)->save(o);
        });
        add("mission flags", [&](std::ostream& o) { o << int32_t(game->messagelog.missionflags) << ' '; });
        add("messages", [&](std::ostream& o) { game->messagelog.save(o); });
        add("research", [](std::ostream& o) { Research::get()->save(o); });
        add("building flags", [](std::ostream& o) { savebuildingflags(o); });
        add("objectives", [](std::ostream& o) { gObjectiveList->save(o); });
        return s;
    }

    size_t find(const std::vector<Section>& s, const std::string& name) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].name == name) return i;
        ADD_FAILURE() << "no section " << name;
        return 0;
    }

    // Reads `text` as a saved body from a disk file, or from memory as data files are read.
    bool load(const std::string& text, bool fromdisk = true) {
        if (!fromdisk) {
            TextReader in("", TEXTREADER_DISK);
            in.usetext(text);
            return game->load(in);
        }
        {
            std::ofstream out(path);
            out << text;
        }
        TextReader in(path, TEXTREADER_DISK);
        return game->load(in);
    }

    // The running game's body once it has been through a load: a load recalculates each
    // colony before it finds its trade partner again, so derived figures may move once.
    std::string settled() {
        EXPECT_TRUE(load(body()));
        return body();
    }

    void expectsame(const std::vector<Section>& want, const std::string& when) {
        const std::vector<Section> got = sections();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].text, want[i].text) << when << ": " << want[i].name;
    }

    std::string path;
};

TEST_F(GameSaveTest, BodyHoldsEverySectionInOrder) {
    grow();
    EXPECT_EQ(body(), joined(sections()));
    EXPECT_EQ(body().substr(0, 4), "114 ");
}

TEST_F(GameSaveTest, ReloadRestoresEverySection) {
    grow();
    const std::vector<Section> before = sections();
    const int year = game->year, month = game->month, day = game->day;
    const int planet = game->currentplanet->index;
    const int travelling = int(game->fleets.count());
    ASSERT_TRUE(load(body()));
    EXPECT_EQ(game->year, year);
    EXPECT_EQ(game->month, month);
    EXPECT_EQ(game->day, day);
    EXPECT_EQ(game->currentplanet->index, planet);
    EXPECT_EQ(game->currentsystem, &game->systems[0]);
    EXPECT_EQ(game->offsetbase, game->currentplanet);
    EXPECT_EQ(game->viewlevel, VIEW_INNER_SYSTEM);
    EXPECT_DOUBLE_EQ(game->zoom, 2.34568);
    EXPECT_FLOAT_EQ(getcamera()->rotation[1], 0.123457f);
    EXPECT_EQ(int(game->fleets.count()), travelling);
    EXPECT_EQ(game->messagelog.missionflags, 0x40u | 0x80000000u);
    // Every section but the planets' derived figures reads back as it was written.
    const std::vector<Section> after = sections();
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].name.find("star systems") == std::string::npos) {
            EXPECT_EQ(after[i].text, before[i].text) << before[i].name;
        }
    }
    // A second load changes nothing at all, in either reader mode.
    const std::string once = body();
    for (bool disk : {true, false}) {
        ASSERT_TRUE(load(once, disk));
        EXPECT_EQ(body(), once) << (disk ? "disk" : "memory");
    }
}

TEST_F(GameSaveTest, ReloadedWorldRunsOnIdentically) {
    grow();
    const std::string start = settled();
    // The frame clock and the random state are the program's, not the world's.
    auto month = [&]() {
        closemenu();  // as the load screen does once the game is read
        resetclock();
        gamesrand(4711);
        play(30);
    };
    ASSERT_TRUE(load(start));
    month();
    const std::vector<Section> first = sections();
    ASSERT_NE(joined(first), start);
    ASSERT_TRUE(load(start));
    month();
    expectsame(first, "a month on");
}

// A bad file at any point leaves the running game exactly as it was, whichever way it is read.
TEST_F(GameSaveTest, CutShortOrCorruptAtEverySectionLeavesTheGameUnchanged) {
    grow();
    settled();
    const std::vector<Section> s = sections();
    const std::string whole = joined(s);
    for (size_t i = 1; i < s.size(); ++i) {
        const std::string head = joined(s, 0, i);
        // Cut at the section's start and half way through it.
        for (size_t extra : {size_t(0), s[i].text.size() / 2}) {
            if (extra == 0 && s[i].text.empty()) continue;
            for (bool disk : {true, false}) {
                const std::string cut = whole.substr(0, head.size() + extra);
                EXPECT_FALSE(load(cut, disk)) << "cut in " << s[i].name << " at " << extra;
                expectsame(s, "cut in " + s[i].name);
            }
        }
        if (s[i].text.empty()) continue;
        // The section's first token replaced by something that is no number.
        const std::string rest = s[i].text.substr(s[i].text.find(' '));
        EXPECT_FALSE(load(head + "?" + rest + joined(s, i + 1))) << "corrupt " << s[i].name;
        expectsame(s, "corrupt " + s[i].name);
    }
}

// Values the writer never produces are refused, and nothing of the running game changes.
TEST_F(GameSaveTest, OutOfRangeValuesAreRefused) {
    grow();
    settled();
    const std::vector<Section> s = sections();
    struct Case {
        const char* section;
        const char* text;
    } cases[] = {
        {"version", "108 "},        // no mission to rebuild the universe with
        {"version", "99 "},         //
        {"version", "115 "},        // newer than this reader
        {"mission", "99 0 "},       // no such table entry
        {"mission", "0 2 "},        // no such difficulty
        {"current", "210 1 "},      // past the last star system
        {"current", "-2 0 "},       //
        {"current", "0 99 "},       // past the system's last planet
        {"current", "-1 3 "},       // a planet of no system
        {"view", "1 9 "},           // no such view level
        {"designs", "-1 "},         // negative design count
        {"fleets", "-1 "},          // negative fleet count
        {"building flags", "37 "},  // more flags than building types
        {"date", "2070 13 1 0 "},   // no such month
    };
    for (const Case& c : cases) {
        std::vector<Section> bad = s;
        bad[find(bad, c.section)].text = c.text;
        if (std::string(c.section) == "building flags")
            bad[find(bad, c.section)].text =
                std::string(c.text) + s[find(s, c.section)].text.substr(3) + "0 ";
        EXPECT_FALSE(load(joined(bad))) << c.section << " " << c.text;
        expectsame(s, std::string(c.section) + " " + c.text);
    }
}

TEST_F(GameSaveTest, DesignCountsOtherThanTenFillAndDrop) {
    grow();
    settled();
    for (int i = 0; i < DESIGN_COUNT; ++i) {
        game->designs[i].setchassis(CHASSIS_CORVETTE);
        game->designs[i].shipsbuilt = 2;
    }
    std::vector<Section> s = sections();
    const size_t d = find(s, "designs");
    const std::string one = written([&](std::ostream& o) { game->designs[0].save(o); });
    // Orbit fleets hold only ships of designs 0..7 here, so design 8 and 9 may go.
    std::string eight = "8 ", twelve = "12 ";
    for (int i = 0; i < 8; ++i) eight += one;
    for (int i = 0; i < 12; ++i) twelve += one;

    s[d].text = eight;
    ASSERT_TRUE(load(joined(s)));
    for (int i = 0; i < DESIGN_COUNT; ++i) {
        EXPECT_EQ(game->designs[i].chassis, i < 8 ? CHASSIS_CORVETTE : -1) << i;
        EXPECT_EQ(game->designs[i].shipsbuilt, 0) << i;
    }
    // The two extra designs are read past, so the star systems after them still read.
    s[d].text = twelve;
    ASSERT_TRUE(load(joined(s)));
    for (int i = 0; i < DESIGN_COUNT; ++i) EXPECT_EQ(game->designs[i].chassis, CHASSIS_CORVETTE) << i;
    EXPECT_EQ(sections()[find(s, "objectives")].text, s[find(s, "objectives")].text);
}

// Older bodies: each version reads only the rows it had, and the rest comes from the set-up.
TEST_F(GameSaveTest, OlderVersionsReadTheRowsTheyHad) {
    // What the first mission's set-up makes of the view and the current planet.
    const int setupviewlevel = game->viewlevel;
    const double setupzoom = game->zoom;
    const std::string setupcamera = written([](std::ostream& o) { getcamera()->save(o); });
    const long setupsystem = game->currentsystem ? long(game->currentsystem - game->systems) : -1;
    const int setupplanet = game->currentplanet ? game->currentplanet->index : -1;
    grow();
    settled();
    gDifficulty = 1;
    const std::vector<Section> s = sections();
    auto olderbody = [&](int v) {
        std::string b = std::to_string(v) + " " + std::to_string(gMissionIndex) + " ";
        if (v >= 110) b += "1 ";
        for (size_t i = find(s, "mission state"); i < s.size(); ++i) {
            const std::string& n = s[i].name;
            if (n == "mission state" && v < 113) continue;
            if (n == "current" && v < 112) continue;
            if ((n == "view" || n == "camera") && v < 114) continue;
            if (n == "fleets" && v < 110) continue;
            b += s[i].text;
        }
        return b;
    };
    const std::vector<std::string> fromfleets = {"mission flags", "messages", "research", "building flags",
                                                 "objectives"};
    for (int v : {109, 110, 111, 112, 113}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(load(olderbody(v)));
        const std::vector<Section> got = sections();
        EXPECT_EQ(gDifficulty, v >= 110 ? 1 : 0);
        for (const char* n : {"date", "factions", "designs", "first star systems", "other star systems"})
            EXPECT_EQ(got[find(got, n)].text, s[find(s, n)].text) << n;
        for (const std::string& n : fromfleets) EXPECT_EQ(got[find(got, n)].text, s[find(s, n)].text) << n;
        if (v < 112) {
            EXPECT_EQ(long(game->currentsystem - game->systems), setupsystem);
            EXPECT_EQ(game->currentplanet ? game->currentplanet->index : -1, setupplanet);
        } else {
            EXPECT_EQ(got[find(got, "current")].text, s[find(s, "current")].text);
        }
        EXPECT_EQ(game->viewlevel, setupviewlevel);
        EXPECT_DOUBLE_EQ(game->zoom, setupzoom);
        EXPECT_EQ(got[find(got, "camera")].text, setupcamera);
        // Without the fleet section the fleets under way are the set-up's (none).
        if (v < 110) {
            EXPECT_EQ(game->fleets.count(), 0u);
        } else {
            EXPECT_EQ(got[find(got, "fleets")].text, s[find(s, "fleets")].text);
        }
    }
}

TEST_F(GameSaveTest, SaveFilesCarryTheNameAndFailLoudly) {
    grow();
    const std::string before = settled();
    const std::string file = ::testing::TempDir() + "named" + std::to_string(getpid()) + ".sav";
    ASSERT_TRUE(savegamefile(file, "Outpost"));
    std::string name;
    ASSERT_TRUE(loadgamefile(file, &name));
    EXPECT_EQ(name, "Outpost");
    EXPECT_EQ(body(), before);
    {
        std::ifstream in(file);
        std::string first;
        in >> first;
        EXPECT_EQ(first, "Outpost");
    }
    // A folder that cannot be written reports failure; a name of two tokens is refused and
    // the file keeps its last good save.
    EXPECT_FALSE(savegamefile("/proc/drovanel-no-such-folder/x.sav", "Outpost"));
    EXPECT_FALSE(savegamefile(file, "Two words"));
    EXPECT_FALSE(savegamefile(file, ""));
    ASSERT_TRUE(loadgamefile(file, &name));
    EXPECT_EQ(name, "Outpost");
    EXPECT_FALSE(loadgamefile(file + ".missing", &name));
    std::remove(file.c_str());
    EXPECT_EQ(body(), before);
}
