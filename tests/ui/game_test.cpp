#include <gtest/gtest.h>

#include <algorithm>

#include "campaign/story.h"
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "world/message.h"
#include "campaign/mission.h"
#include "render/camera.h"
#include "ui/guimanager.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/surface.h"
#include "world/world_textfile.h"

namespace {

// Records the hooks the frame step calls, in order.
class RecordingMission : public Mission {
  public:
    RecordingMission() : Mission("Recorder") {}
    void daily() override {
        log.push_back("daily");
        // Runs before the factions' day: yesterday's fuel has not moved yet.
        if (gFactions && gFactions[4].fueltoday != 0) log.back() += " before factions";
    }
    void monthly() override {
        log.push_back("monthly");
        // Runs before the factions' month: their books are not cleared yet.
        if (gFactions && gFactions[1].ledger->get(LEDGER_TRADE) != 0) log.back() += " before factions";
    }
    void yearly() override { log.push_back("yearly"); }
    void checkdebt(Faction* f) override {
        // The faction's own month has run first: its book is cleared.
        log.push_back("checkdebt " + std::to_string(f->id) +
                      (f->ledger->get(LEDGER_TRADE) ? " uncleared" : ""));
    }
    void aimonthly(Faction* f) override { log.push_back("ai " + std::to_string(f->id)); }
    void onplanetview() override { ++planetviews; }
    void onmissionend() override { log.push_back("end"); }
    int playerfaction() override { return 1; }
    bool issystemactive(StarSystem*) override { return true; }
    bool announcerange() override { return announce; }
    bool announce = false;

    std::vector<std::string> log;
    int planetviews = 0;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetclock();
        setmission(&mission);
        game = new Game;
        gGuiManager->setmenu(-1, 0);  // close the main menu: the world runs
        gGuiManager->updatemenu();    // the screen closes in this step
    }
    void TearDown() override {
        delete game;
        setmission(nullptr);
        Faction::freeall();
        resetclock();
    }

    // A system with a star and one small colonised planet of the player, in view.
    Planet* makeuniverse() {
        game->allocatesystems(2);
        StarSystem& s = game->systems[0];
        s.setindex(0);
        s.createplanets(2);
        s.planets[0].makesurface(20.0, 0.0);
        s.planets[1].type = 1;
        s.planets[1].makesurface(1.0, 1.0);
        s.planets[1].addwater(20);
        s.fixup();
        game->systems[1].setindex(1);
        game->systems[1].createplanets(1);
        game->systems[1].fixup();
        Planet* p = &s.planets[1];
        p->owner = 1;
        p->known = 1;
        game->currentsystem = &s;
        game->currentplanet = p;
        return p;
    }

    // One frame of `dt` seconds at the current speed.
    void frame(float dt = 0.1f) {
        updateclock(dt);
        game->update();
    }

    RecordingMission mission;
    Game* game = nullptr;
};

TEST_F(GameTest, ResetGivesTheNewGameState) {
    makeuniverse();
    game->year = 2070;
    game->viewlevel = 4;
    game->zoom = 9;
    game->buildtype = 2;
    game->missionresult = 2;
    game->messagelog.missionflags = 0x40;
    game->fleets.pushback(new Fleet);
    setgamespeed(3);
    game->reset();
    EXPECT_EQ(game->day, 19);
    EXPECT_EQ(game->month, 3);
    EXPECT_EQ(game->year, 2062);
    EXPECT_EQ(gGameSpeed, 1);
    EXPECT_EQ(game->viewlevel, 1);
    EXPECT_DOUBLE_EQ(game->zoom, 1.0);
    EXPECT_EQ(game->buildtype, 6);
    EXPECT_EQ(game->currentplanet, nullptr);
    EXPECT_EQ(game->currentsystem, nullptr);
    EXPECT_EQ(game->systems, nullptr);
    EXPECT_EQ(game->systemcount, 0);
    ASSERT_NE(game->designs, nullptr);
    EXPECT_EQ(game->designindex(&game->designs[9]), 9);
    EXPECT_EQ(game->messagelog.count, 0);
    EXPECT_EQ(game->messagelog.missionflags, 0u);
    EXPECT_EQ(game->missionresult, 0);
    EXPECT_TRUE(game->fleets.isempty());
    EXPECT_EQ(game->hoveredsector, -1);
    EXPECT_EQ(game->dayaccumulator, 0.0);
    EXPECT_EQ(Research::get()->currenttopic, -1);
    EXPECT_EQ(getcamera()->scale, 1.0f);
    ASSERT_NE(gFactions, nullptr);
    EXPECT_EQ(gFactions[9].id, 9);
}

TEST_F(GameTest, SmallQueries) {
    Design other;
    EXPECT_EQ(game->designindex(&other), -1);
    EXPECT_EQ(game->designindex(nullptr), -1);
    game->selectbuildtype(3);  // locked
    EXPECT_EQ(game->buildtype, 6);
    EXPECT_FALSE(game->buildpanelopen());
    // No hovered sector, no colony under it, types 30 and above, no selected colony.
    EXPECT_TRUE(game->canbuildselected(3));
    Planet* p = makeuniverse();
    game->hoveredsector = 5;
    EXPECT_TRUE(game->canbuildselected(3));
    EXPECT_TRUE(game->canbuildselected(31));
    p->sectorcolonies[5] = reinterpret_cast<Colony*>(p);  // any claim will do for the test
    EXPECT_TRUE(game->canbuildselected(3));               // no colony selected
    p->sectorcolonies[5] = nullptr;
    // With every condition met the button follows the colony's own check.
    Colony* c = new Colony(p, &gFactions[1], 40);
    game->selectedcolony = c;
    game->hoveredsector = 40;
    int refused = 0;
    for (int t = 0; t < 30; ++t) {
        const bool allowed = c->canbuild(t) == BUILDOK;
        refused += !allowed;
        EXPECT_EQ(game->canbuildselected(t), allowed) << t;
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(game->canbuildselected(30));
    game->selectedcolony = nullptr;
    EXPECT_FALSE(game->incombat());
    p->combat = 1;
    EXPECT_TRUE(game->incombat());
}

// A colony ship starts from its source colony's planet; without one from planet 4 of star
// system 0 where the universe has it, else from its target.
TEST_F(GameTest, ColonyShipStart) {
    Planet* target = makeuniverse();  // system 0 holds two bodies
    game->colonisetarget = target;
    game->colonisesource = nullptr;
    EXPECT_EQ(game->colonisestart(), target);
    game->systems[0].createplanets(6);
    game->systems[0].fixup();
    game->currentplanet = &game->systems[0].planets[1];
    Planet* home = &game->systems[0].planets[4];
    target = &game->systems[0].planets[2];
    game->colonisetarget = target;
    EXPECT_EQ(game->colonisestart(), home);
    home->makesurface(1.0, 1.0);
    Colony* source = new Colony(home, &gFactions[1], 3);
    game->colonisesource = source;
    EXPECT_EQ(game->colonisestart(), home);
    Planet* other = &game->systems[0].planets[5];
    other->makesurface(1.0, 1.0);
    game->colonisesource = new Colony(other, &gFactions[1], 3);
    EXPECT_EQ(game->colonisestart(), other);
}

TEST_F(GameTest, GoToMessage) {
    Planet* p = makeuniverse();
    game->currentplanet = nullptr;
    gGuiManager->showpanel(PANEL_MESSAGE, true);
    Message none;
    game->gotomessage(&none);
    EXPECT_EQ(game->currentplanet, nullptr);
    EXPECT_FALSE(gGuiManager->ispanelopen(PANEL_MESSAGE));

    Message named;
    named.planet = p;
    named.sector = 7;
    game->gotomessage(&named);
    EXPECT_EQ(game->currentplanet, p);
    EXPECT_EQ(game->currentsystem, &game->systems[0]);
    EXPECT_EQ(game->offsetbase, p);
    EXPECT_EQ(game->viewlevel, 1);
    EXPECT_DOUBLE_EQ(game->zoom, p->size);
    EXPECT_FLOAT_EQ(getcamera()->yaw, float(p->longitude[7] - 90.0));
    named.sector = -1;
    game->gotomessage(&named);
    EXPECT_EQ(game->viewlevel, 2);
}

TEST_F(GameTest, KeysGoToTheInterfaceFirst) {
    gGuiManager->nameentry = true;  // a save name is being typed
    EXPECT_TRUE(game->onkeydown(53));
    gGuiManager->nameentry = false;
    EXPECT_FALSE(game->onkeydown(20));
}

TEST_F(GameTest, DaysPerFrameBySpeed) {
    struct Case {
        int speed;
        int frames;
        int days;
    } cases[] = {
        {0, 20, 0}, {1, 20, 2}, {2, 20, 20}, {3, 4, 20}, {4, 20, 0}, {5, 20, 0}, {6, 20, 0},
    };
    for (const Case& c : cases) {
        game->reset();
        gGuiManager->setmenu(-1, 0);
        gGuiManager->updatemenu();  // the screen closes in this step
        makeuniverse();
        game->day = 1;
        setgamespeed(c.speed);
        for (int i = 0; i < c.frames; ++i) frame();
        EXPECT_EQ(game->day - 1, c.days) << "speed " << c.speed;
    }
}

TEST_F(GameTest, RemainderRulesAndTheDayCap) {
    struct Case {
        int speed;
        double units;
        int days;
        double left;
    } cases[] = {
        {2, 120, 1, 0},       // a slow frame loses time at speeds other than 3
        {2, 100, 2, 0},       // exactly 50 left: a second day
        {3, 120, 2, 20},      // speed 3 passes every whole day
        {3, 60 * 50, 51, 0},  // at most 51 days a frame; the rest is dropped
    };
    for (const Case& c : cases) {
        game->reset();
        gGuiManager->setmenu(-1, 0);
        gGuiManager->updatemenu();  // the screen closes in this step
        makeuniverse();
        game->day = 1;
        game->month = 1;
        setgamespeed(c.speed);
        game->dayaccumulator = c.units;
        updateclock(0.0f);
        game->update();
        // A frame that passes the month runs the month once, so count in whole days.
        const int days = (game->month - 1) * 30 + game->day - 1;
        EXPECT_EQ(days, c.days) << c.speed << " " << c.units;
        EXPECT_DOUBLE_EQ(game->dayaccumulator, c.left);
    }
}

TEST_F(GameTest, MonthAndYearOncePerFrame) {
    makeuniverse();
    game->day = 30;
    game->month = 12;
    game->year = 2070;
    setgamespeed(3);
    game->dayaccumulator = 51 * 50;
    updateclock(0.0f);
    game->update();
    // 51 days: day 81, one month step only (day 51), then the year.
    EXPECT_EQ(game->day, 51);
    EXPECT_EQ(game->month, 1);
    EXPECT_EQ(game->year, 2071);
    int monthly = 0, yearly = 0, daily = 0;
    for (const std::string& s : mission.log) {
        monthly += s == "monthly";
        yearly += s == "yearly";
        daily += s == "daily";
    }
    EXPECT_EQ(daily, 51);
    EXPECT_EQ(monthly, 1);
    EXPECT_EQ(yearly, 1);
}

TEST_F(GameTest, StepsRunInTheirOrder) {
    makeuniverse();
    game->day = 30;
    game->month = 12;
    gFactions[1].post(500, LEDGER_TRADE);
    gFactions[4].fueltoday = 3;
    setgamespeed(2);
    frame();
    std::vector<std::string> want = {"daily before factions", "monthly before factions", "ai 0",
                                     "checkdebt 1"};
    for (int i = 2; i < FACTION_COUNT; ++i) want.push_back("ai " + std::to_string(i));
    want.push_back("yearly");
    EXPECT_EQ(mission.log, want);
    EXPECT_EQ(gFactions[1].smoothedincome, 500);
    EXPECT_EQ(game->day, 1);
    EXPECT_EQ(game->month, 1);
    EXPECT_EQ(game->year, 2063);
    EXPECT_EQ(mission.planetviews, 1);
    EXPECT_TRUE(gGuiManager->newday);
}

TEST_F(GameTest, DailyStepsTouchFactionsPlanetsAndResearch) {
    Planet* p = makeuniverse();
    new Colony(p, &gFactions[1], 40);
    p->known = 0;
    gFactions[4].fueltoday = 9;
    gResearchStatus = 0;
    Research::get()->completed = 1;
    setgamespeed(2);
    frame();
    EXPECT_EQ(gFactions[4].fuelyesterday, 9);
    EXPECT_EQ(gFactions[4].fueltoday, 0);
    EXPECT_TRUE(p->known);  // the player's planet with a colony becomes known
    EXPECT_DOUBLE_EQ(game->systems[0].planets[0].colonydistance, 10000.0);
    EXPECT_EQ(gResearchStatus, 4278);
    EXPECT_EQ(Research::get()->completed, 1);  // cleared only by the month
    game->day = 30;
    frame();
    EXPECT_EQ(Research::get()->completed, 0);
}

// The daily colony-ship range: 12 per unit of the player's fuel made today, 120 more for
// each of technologies 10 and 11, measured from a player colony with a working shipyard
// to the unknown small bodies of its system.
TEST_F(GameTest, ColonyShipRangeAnnouncesNearbyBodies) {
    struct Case {
        bool tech10, tech11;
        int x, y;
        double size;
        bool known;
        bool announced;
        double distance;  // the body's distance to the nearest colony afterwards
    } cases[] = {
        {false, false, 12, 0, 1.0, false, true, 12.0},  // 12 from one unit of fuel
        {false, false, 13, 0, 1.0, false, false, 13.0},
        {true, false, 0, 132, 1.0, false, true, 132.0},
        {true, false, 100, 90, 1.0, false, false, 134.0},  // 134.5 truncated
        {true, true, 252, 0, 1.0, false, true, 252.0},
        {true, true, 10, 0, 10.0, false, false, 10000.0},  // a giant is never measured
        {true, true, 10, 0, 1.0, true, false, 10000.0},    // nor a known body
    };
    for (const Case& c : cases) {
        game->reset();
        gGuiManager->setmenu(-1, 0);
        gGuiManager->updatemenu();  // the screen closes in this step
        mission.announce = true;
        game->allocatesystems(1);
        StarSystem& sys = game->systems[0];
        sys.setindex(0);
        sys.createplanets(3);
        sys.planets[0].makesurface(20.0, 0.0);
        for (int i = 1; i < 3; ++i) {
            sys.planets[i].type = 1;
            sys.planets[i].makesurface(1.0, 1.0);
        }
        sys.fixup();
        Planet& home = sys.planets[1];
        Planet& body = sys.planets[2];
        home.owner = 1;
        Colony* col = new Colony(&home, &gFactions[1], 40);
        col->shipdaysleft = 0;  // settled: it counts towards the presence
        ASSERT_GE(col->claimedcount, 3);
        home.structures[col->claimed[0]] = BUILD_SHIPYARD;
        home.structures[col->claimed[1]] = BUILD_NUCLEAR;
        home.structures[col->claimed[2]] = BUILD_FUELSYNTH;
        body.orbitx = c.x;
        body.orbity = c.y;
        body.size = c.size;
        body.known = c.known;
        game->currentsystem = &sys;
        game->currentplanet = &home;
        Research::get()->reset();
        if (c.tech10) Research::get()->flags[10] |= 2u;
        if (c.tech11) Research::get()->flags[11] |= 2u;
        game->day = 1;
        setgamespeed(3);
        game->dayaccumulator = 50;
        updateclock(0.0f);
        game->update();
        const char* what = c.announced ? "announced" : "silent";
        int found = 0;
        for (int i = 0; i < game->messagelog.count; ++i) {
            const Message* m = game->messagelog.get(i);
            if (m->planet != &body) continue;
            ++found;
            EXPECT_EQ(m->icon, 21);
            EXPECT_EQ(m->textid, 0);
            EXPECT_EQ(m->sector, -1);
        }
        EXPECT_EQ(found, c.announced ? 1 : 0) << c.x << "," << c.y << " " << what;
        EXPECT_EQ(body.known != 0, c.known || c.announced) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(body.colonydistance, c.distance) << c.x << "," << c.y;
    }
    Research::get()->reset();
}

TEST_F(GameTest, EmptyFleetsGatherAtThePlayersShipyard) {
    Planet* p = makeuniverse();
    Fleet* empty = new Fleet;
    Fleet* manned = new Fleet;
    manned->ships.pushback(new Ship);
    Planet* elsewhere = &game->systems[1].planets[0];
    empty->location = manned->location = elsewhere;
    empty->destination = elsewhere;
    game->fleets.pushback(empty);
    game->fleets.pushback(manned);
    setgamespeed(0);
    frame();
    EXPECT_EQ(empty->location, elsewhere);  // no shipyard yet
    p->shipyardcapacity = 1;
    frame();
    EXPECT_EQ(empty->location, p);
    EXPECT_EQ(empty->destination, nullptr);
    EXPECT_EQ(manned->location, elsewhere);
}

TEST_F(GameTest, MenuScreenStopsTheWorld) {
    makeuniverse();
    setgamespeed(3);
    gGuiManager->setmenu(1, 0);
    gWheelSteps = 4;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(game->day, 19);
    EXPECT_EQ(gWheelSteps, 0);
    EXPECT_TRUE(mission.log.empty());
}

TEST_F(GameTest, NoCurrentPlanetSkipsItsSteps) {
    setgamespeed(2);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(game->day, 22);
    EXPECT_DOUBLE_EQ(game->zoom, 1.0);
}

TEST_F(GameTest, MissionEndsOnlyOnceTheMessageWindowIsClosed) {
    makeuniverse();
    frame();  // the main menu closes (a result that arrives under a menu only clears)
    game->missionresult = 2;
    gGuiManager->showpanel(PANEL_MESSAGE, true);
    frame();
    EXPECT_TRUE(mission.log.empty());
    gGuiManager->showpanel(PANEL_MESSAGE, false);
    frame();
    ASSERT_FALSE(mission.log.empty());
    EXPECT_EQ(mission.log.back(), "end");
    // The summary page follows, and the mission is ended only once; when the story ends
    // the level list opens and the result is cleared.
    frame();
    frame();
    EXPECT_EQ(std::count(mission.log.begin(), mission.log.end(), "end"), 1);
    ASSERT_NE(gGuiManager->menu, nullptr);
    EXPECT_EQ(gGuiManager->menu->mode, 7);
    endstory();
    frame();
    EXPECT_EQ(game->missionresult, 0);
    ASSERT_NE(gGuiManager->menu, nullptr);
    EXPECT_EQ(gGuiManager->menu->mode, 6);
}

TEST_F(GameTest, SlowDownRequestAndCombatSpeed) {
    Planet* p = makeuniverse();
    setgamespeed(3);
    game->messagelog.slowdown = 1;
    frame();
    EXPECT_EQ(gGameSpeed, 1);
    EXPECT_EQ(game->messagelog.slowdown, 0);
    // Combat at the planet in view: the interface moves the game to the combat range and
    // no calendar time passes. Two stations that cannot hurt each other keep it going.
    Design* theirs = new Design();
    theirs->setchassis(CHASSIS_STATION);
    Ship* enemy = new Ship(theirs, 0);
    enemy->owner = 2;
    p->ships.pushback(enemy);
    game->designs[0].setchassis(CHASSIS_STATION);
    Fleet* orbit = new Fleet(false, p);
    Ship* mine = new Ship(&game->designs[0], 0);
    mine->owner = 1;
    orbit->ships.pushback(mine);
    p->combat = 1;
    setgamespeed(2);
    EXPECT_EQ(gGameSpeed, 5);
    frame();
    EXPECT_EQ(game->viewlevel, 2);
    const int day = game->day;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(game->day, day);
    setgamespeed(0);
    EXPECT_EQ(gGameSpeed, 0);
    ensuregamespeed();
    EXPECT_EQ(gGameSpeed, 4);
    p->combat = 0;
    setgamespeed(0);
    ensuregamespeed();
    EXPECT_EQ(gGameSpeed, 1);
    setgamespeed(2);
    ensuregamespeed();
    EXPECT_EQ(gGameSpeed, 2);
}

TEST_F(GameTest, ZoomEasesToTheViewLevelsDistance) {
    struct Case {
        int level;
        double size;
        double ring;
        double target;
    } cases[] = {
        {0, 1.0, 0, 0.5},      {1, 1.0, 0, 1.0},    {1, 4.0, 0, 3.0},     {2, 1.0, 0, 7.0},
        {3, 1.0, 0, 750.0},    {4, 1.0, 0, 3000.0}, {5, 1.0, 0, 75000.0}, {1, 20.0, 0, 40.0},
        {1, 20.0, 30.0, 60.0},  // a giant keeps twice its size, or its rings
    };
    for (const Case& c : cases) {
        Planet* p = makeuniverse();
        p->size = c.size;
        p->ringouter = c.ring;
        game->viewlevel = c.level;
        setgamespeed(0);
        for (int i = 0; i < 400; ++i) frame();
        EXPECT_NEAR(game->zoom, c.target, c.target * 1e-3) << c.level << " " << c.size;
        // The view scale follows the distance: 0.7 close in, 1.6 at the galaxy.
        const double q = std::pow(c.target / 75000.0, 0.25);
        EXPECT_NEAR(getcamera()->scale, 0.7 * (1 - q) + 1.6 * q, 1e-3);
    }
}

TEST_F(GameTest, BattleCameraTurnsOnlyWhileTheGameRuns) {
    Planet* p = makeuniverse();
    p->combat = 1;
    game->battlezoom = 2.0f;
    setgamespeed(0);
    getcamera()->setangles(10.0f, 10.0f, true);
    frame();
    EXPECT_EQ(game->battlezoom, 6.0f);  // a new battle resets the zoom factor
    EXPECT_TRUE(game->autobattlecamera);
    EXPECT_EQ(getcamera()->pitch, 10.0f);  // paused: the camera is left alone
    setgamespeed(1);
    frame();
    // The smoothed extent starts at 10: pitch 90 - 60, held at 42 at least.
    EXPECT_FLOAT_EQ(getcamera()->pitch, 42.0f);
    p->combat = 0;
    frame();
    EXPECT_FALSE(game->battleseen);
}

TEST_F(GameTest, TimeJump) {
    makeuniverse();
    game->advancedate(-1);
    EXPECT_FALSE(game->jumprunning);
    game->advancedate(45);
    EXPECT_EQ(gGameSpeed, 3);
    EXPECT_EQ(game->day, 4);
    EXPECT_EQ(game->month, 5);
    EXPECT_EQ(game->year, 2062);
    int d, m, y;
    game->displaydate(d, m, y);
    EXPECT_EQ(d, 19);
    EXPECT_EQ(m, 3);
    game->advancedate(0);
    game->jumpday = 19;
    game->jumpmonth = 3;
    game->jumpdays = 45;
    game->day = 4;
    game->month = 5;
    game->jumptimer = 2.5f;
    game->displaydate(d, m, y);  // half way: 22 days on
    EXPECT_EQ(d, 11);
    EXPECT_EQ(m, 4);
    // While the jump runs no calendar units are gathered; it ends after 5 seconds.
    for (int i = 0; i < 26; ++i) frame();
    EXPECT_EQ(game->day, 4);
    EXPECT_FALSE(game->jumprunning);
    EXPECT_EQ(game->viewlevel, 4);
    EXPECT_EQ(gGameSpeed, 1);
    game->advancedate(400);  // over a year: 4 May 2062 + 400 days
    EXPECT_EQ(game->day, 14);
    EXPECT_EQ(game->month, 6);
    EXPECT_EQ(game->year, 2063);
}

TEST_F(GameTest, CameraGlidesToTheNewPlanet) {
    Planet* p = makeuniverse();
    p->orbitx = 100;
    game->offsetbase = p;
    setgamespeed(0);  // no orbital time passes: the planet stays at angle 0
    frame();
    EXPECT_NEAR(game->camerafocus[0], -500.0f, 1.0f);
    Planet* star = &game->systems[0].planets[0];
    game->currentplanet = star;
    const float before = game->camerafocus[0];
    frame();
    EXPECT_EQ(game->offsetbase, star);
    EXPECT_FLOAT_EQ(game->camerafocus[0], before);  // the focus stays, the offset is re-based
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_NEAR(game->camerafocus[0], 0.0f, 1.0f);
    // A giant keeps the zoom at least twice its size away.
    EXPECT_GE(game->zoom, 40.0);
}

TEST_F(GameTest, ColoniseByShipFromTheNearestOwnColony) {
    game->allocatesystems(1);
    StarSystem& sys = game->systems[0];
    sys.setindex(0);
    sys.createplanets(4);
    sys.planets[0].makesurface(20.0, 0.0);
    const int xs[4] = {0, 0, 300, 100};
    for (int i = 1; i < 4; ++i) {
        sys.planets[i].type = 1;
        sys.planets[i].makesurface(1.0, 1.0);
        sys.planets[i].orbitx = xs[i];
    }
    sys.fixup();
    Planet& target = sys.planets[1];
    for (int i = 2; i < 4; ++i) {
        sys.planets[i].presence[1] = 1;
        new Colony(&sys.planets[i], &gFactions[1], 40);
        sys.planets[i].owner = 1;
    }
    const int site = target.findcolonysite(1);
    ASSERT_GE(site, 0);

    ASSERT_TRUE(colonise(&target, &gFactions[1], site));
    Colony* c = static_cast<Colony*>(target.colonies.tail);
    EXPECT_EQ(c->shipsource, &sys.planets[3]);  // 100 away beats 300
    EXPECT_EQ(c->shipdaysleft, 100);
    EXPECT_EQ(c->shipdaystotal, 100);
    // Technology 11 halves the trip.
    Research::get()->flags[11] |= 2u;
    const int next = target.findcolonysite(1);
    if (next >= 0) {
        ASSERT_TRUE(colonise(&target, &gFactions[1], next));
        EXPECT_EQ(static_cast<Colony*>(target.colonies.tail)->shipdaysleft, 50);
    }
    Research::get()->reset();

    // A faction without any colony in the system starts from the target itself.
    const int site2 = target.findcolonysite(2);
    if (site2 >= 0) {
        ASSERT_TRUE(colonise(&target, &gFactions[2], site2));
        Colony* d = static_cast<Colony*>(target.colonies.tail);
        EXPECT_EQ(d->shipsource, &target);
        EXPECT_EQ(d->shipdaysleft, 0);
    }

    // A body with no site refuses.
    Planet bare;
    EXPECT_FALSE(colonise(&bare, &gFactions[1], -1));
    EXPECT_TRUE(bare.colonies.isempty());
}

// The whole life: a game is built and reset, runs days, months and a year in order, and
// its planets are written and read back.
TEST_F(GameTest, HeadlessLife) {
    Planet* p = makeuniverse();
    new Colony(p, &gFactions[1], 10);
    setgamespeed(3);
    const int startmonth = game->year * 12 + game->month - 1;
    const int startyear = game->year;
    for (int i = 0; i < 90; ++i) {  // about 450 days
        frame();
        // The player reads and closes whatever message opened itself, and speeds up again.
        if (gGuiManager->ispanelopen(PANEL_MESSAGE)) gGuiManager->showpanel(PANEL_MESSAGE, false);
        if (gGameSpeed != 3) setgamespeed(3);
    }
    int months = 0, years = 0;
    for (const std::string& s : mission.log) {
        months += s == "monthly";
        years += s == "yearly";
    }
    EXPECT_GE(months, 13);
    EXPECT_EQ(months, game->year * 12 + game->month - 1 - startmonth);
    EXPECT_EQ(years, game->year - startyear);
    EXPECT_GE(years, 1);
    EXPECT_GT(game->orbitaltime, 0.0);

    std::ostringstream out;
    for (int i = 0; i < game->systemcount; ++i) game->systems[i].save(out, game);
    const std::string saved = out.str();
    const int owner = p->owner;
    const uint32_t colonies = p->colonies.count();
    ASSERT_GE(colonies, 1u);
    p->owner = owner == 5 ? 6 : 5;
    p->colonies.deleteall();
    TextFile f(saved);
    for (int i = 0; i < game->systemcount; ++i)
        ASSERT_TRUE(game->systems[i].load(f.in(), 101, PLANET_VERSION, COLONY_VERSION, game));
    EXPECT_EQ(p->owner, owner);
    EXPECT_EQ(p->colonies.count(), colonies);
    std::ostringstream again;
    for (int i = 0; i < game->systemcount; ++i) game->systems[i].save(again, game);
    EXPECT_EQ(again.str(), saved);
}

}  // namespace
