#include <fstream>
#include <sstream>

#include "savebody.h"
#include "scripted_fixture.h"

#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "foundation/textreader.h"
#include "world/building.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/messagelog.h"
#include "world/missionrules.h"
#include "world/ship.h"

class LuytenMissionTest : public ScriptedMissionTest {
  protected:
    void SetUp() override {
        ScriptedMissionTest::SetUp();
        start(10);
        luyten = dynamic_cast<LuytenMission*>(gMission);
        ASSERT_NE(luyten, nullptr);
    }
    StarSystem& system(int i) { return game->systems[i]; }
    // The player's colony on every free body of `s` after the star (with `besiderivals`, on
    // every body without one of the player's), with the settlers its ship brought.
    void settle(StarSystem& s, bool besiderivals = false) {
        for (int i = 1; i < s.planetcount; ++i) {
            Planet& p = s.planets[i];
            if (besiderivals ? firstcolony(p, FACTION_ASIAN) != nullptr : !p.colonies.isempty()) continue;
            if (!colonise(&p, &gFactions[FACTION_ASIAN], -1)) continue;
            Colony* c = static_cast<Colony*>(p.colonies.tail);
            c->shipdaysleft = 0;
            c->populationcount = 5000;
        }
    }
    // A travelling fleet of one cruiser (a hyperdrive chassis) at `p`, of the design the
    // cruiser's button opens.
    Fleet* cruiserfleet(Planet& p) {
        Fleet* f = new Fleet(true, &p);
        Design& d = game->designs[3];
        d.setchassis(CHASSIS_CRUISER);
        d.valid = 1;
        f->addship(3, true);
        Ship* s = new Ship(&d, 20);
        s->owner = FACTION_ASIAN;
        f->ships.pushback(s);
        return f;
    }
    // Days of play: each month the player builds on every planet of the system where it has a
    // colony, as the economic player does.
    bool playdays(int days, const std::function<bool()>& stop) override { return play(days, stop); }
    bool play(int days, const std::function<bool()>& stop) {
        StarSystem* s = game->currentsystem;
        for (int d = 0; d < days && !stop() && game->missionresult == 0; d += 30) {
            for (int i = 1; i < s->planetcount; ++i)
                if (firstcolony(s->planets[i], FACTION_ASIAN)) playmonth(s->planets[i]);
            rundays(30, stop);
        }
        return stop();
    }
    // The travel order to another system by hyperdrive: the view goes to the system's star,
    // the fleet is sent there, and the mission hears of the jump.
    bool jump(Fleet* f, StarSystem& to) {
        if (f->destination || !f->hashyperdrive() || !gMission->hyperdrivereachable(&to)) return false;
        StarSystem* from = game->currentsystem;
        game->currentsystem = &to;
        game->currentplanet = &to.planets[0];
        f->setdestination(&to.planets[0]);
        if (f->destination != &to.planets[0]) return false;
        gMission->onhyperspacetravel(f, from, &to);
        return true;
    }
    std::string owners(const StarSystem& s) {
        std::string out;
        for (int i = 0; i < s.planetcount; ++i) {
            const Planet& p = s.planets[i];
            out += " " + p.name + ":" + std::to_string(p.owner) + "/" + std::to_string(p.contester) + " [";
            for (linkable* l = p.colonies.head; l; l = l->next)
                out += std::to_string(static_cast<Colony*>(l)->factionid()) + "t" +
                       std::to_string(static_cast<Colony*>(l)->tier) + "n" +
                       std::to_string(static_cast<Colony*>(l)->populationcount) + " ";
            out += "] p" + std::to_string(p.presence[FACTION_ASIAN]) + "/" + std::to_string(p.totalpresence) +
                   "/" + std::to_string(p.landsectorcount) + " i" + std::to_string(p.invasioncounter) + " c" +
                   std::to_string(p.combat) + " s" + std::to_string(p.ships.count());
        }
        return out + " cash " + std::to_string(gFactions[FACTION_ASIAN].cash()) + " " +
               std::to_string(game->year);
    }
    LuytenMission* luyten = nullptr;
};

TEST_F(LuytenMissionTest, StartsAtHippensaWithTheAsianRules) {
    EXPECT_EQ(game->year, 2260);
    EXPECT_EQ(game->currentsystem, &system(kLuytenSystem));
    EXPECT_EQ(game->currentplanet, &system(kLuytenSystem).planets[2]);
    EXPECT_EQ(system(kLuytenSystem).planets[0].name, "Luyten");
    EXPECT_EQ(system(kBenardSystem).planets[0].name, "Benard");
    EXPECT_EQ(system(kWolfSystem).planets[0].name, "Wolf");
    // The home system is not built: system 0 is a filler.
    EXPECT_NE(system(0).planets[0].name, "Sol");
    EXPECT_TRUE(system(kLuytenSystem).planets[2].known && system(kLuytenSystem).planets[3].known);
    EXPECT_EQ(luyten->stage, 0);
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);
    Research* r = Research::get();
    for (int t : {10, 6, 9}) EXPECT_EQ(r->costs[t], 25000) << t;
    for (int t : {0, 1, 20, 21, 28, 18, 31, 25, 19, 29, 30, 32}) EXPECT_TRUE(r->isresearched(t)) << t;
    for (int t : {2, 6, 9, 10, 22}) EXPECT_TRUE(r->isavailable(t) && !r->isresearched(t)) << t;
    for (int b : {3, 6, 9, 11, 0, 21, 15, 23, 18, 19, 20}) EXPECT_TRUE(isbuildingunlocked(b)) << b;
    EXPECT_EQ(gFactions[FACTION_ASIAN].ledger->get(LEDGER_MISC), 100000);
    EXPECT_EQ(gMission->playerfaction(), 3);
    EXPECT_EQ(gMission->fleetslots(), 3);
    EXPECT_EQ(gMission->maxtier(), 3);
    EXPECT_FLOAT_EQ(gMission->maxfleetexperience(), 25.0f);
    EXPECT_TRUE(gMission->shipsavailable());
    EXPECT_EQ(missionmaxscore(10), 48);
    EXPECT_NE(gMissionPageText.find("remainder of the Asian Industries"), std::string::npos);
    EXPECT_NE(gMissionPageText.find("System:\tLuyten"), std::string::npos);
    // Colony ships start from the star while the player has no colony here.
    EXPECT_EQ(gMission->colonyshipsource(2), &system(kLuytenSystem).planets[0]);
    EXPECT_EQ(gMission->objectivetext(objectiveid(4), nullptr),
              "Show your superiority and conquer the system before 2285!");
    gDifficulty = 1;
    EXPECT_EQ(gMission->objectivetext(objectiveid(4), nullptr),
              "Show your superiority and conquer the system before 2275!");
    EXPECT_EQ(gMission->objectivetext(objectiveid(13), &system(kWolfSystem).planets[0]),
              "Hyperspace to Wolf.");
}

// The prepared start in the pack is a save game of this mission, and a fresh start is that
// state: the rivals' colonies, the three fleets at the star, the designs and the first orders.
TEST_F(LuytenMissionTest, AFreshStartIsThePreparedStateInThePack) {
    std::string file;
    {
        FILE* f = packfopen("LuytenDemo.dat", "rb");
        ASSERT_NE(f, nullptr) << "the pack holds no prepared start";
        char buffer[4096];
        for (size_t n; (n = packfread(buffer, 1, sizeof buffer, f)) > 0;) file.append(buffer, n);
        packfclose(f);
    }
    const size_t blank = file.find(' ');
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(file.substr(0, blank), "The_Luyten_Incident");
    EXPECT_EQ(file.substr(blank + 1, 8), "114 10 0");
    // The start read from the file, written again, is the file's body.
    EXPECT_EQ(savedbody(*game), file.substr(blank + 1));

    StarSystem& home = system(kLuytenSystem);
    EXPECT_EQ(game->year, 2260);
    EXPECT_EQ(luyten->stage, 0);
    EXPECT_EQ(state(0), OBJECTIVE_OPEN);
    EXPECT_EQ(state(1), OBJECTIVE_OPEN);
    EXPECT_EQ(game->fleets.count(), 3u);
    for (linkable* l = game->fleets.head; l; l = l->next) {
        const Fleet* f = static_cast<const Fleet*>(l);
        EXPECT_EQ(f->location, &home.planets[0]);
        EXPECT_FALSE(f->ships.isempty());
        EXPECT_FALSE(f->hashyperdrive()) << "the jump is earned in the system";
        for (linkable* s = f->ships.head; s; s = s->next)
            EXPECT_EQ(static_cast<const Ship*>(s)->owner, FACTION_ASIAN);
    }
    const int held[] = {
        -1, -1, -1, -1, FACTION_EUROPEAN, FACTION_AMERICAN, FACTION_AMERICAN, FACTION_EUROPEAN};
    ASSERT_EQ(home.planetcount, 8);
    for (int i = 0; i < home.planetcount; ++i) {
        EXPECT_EQ(home.planets[i].owner, held[i]) << home.planets[i].name;
        EXPECT_EQ(home.planets[i].colonies.isempty(), held[i] == -1) << home.planets[i].name;
    }
    // Loading a game of this mission starts from the save, not from the prepared state.
    const std::string saved = savedbody(*game);
    ASSERT_TRUE(loadbody(*game, saved));
    EXPECT_EQ(savedbody(*game), saved);
}

// Each chassis button of the design window opens a design of its own: the prepared designs
// stand where their chassis's buttons find them, and the fleets' ships are of those designs.
TEST_F(LuytenMissionTest, EachChassisButtonOpensADesignOfItsChassis) {
    int prepared = 0;
    for (int c : {CHASSIS_FIGHTER, CHASSIS_CORVETTE, CHASSIS_FRIGATE, CHASSIS_CRUISER}) {
        game->editeddesign = nullptr;
        press(PANEL_DESIGN, kFirstChassisButton + c);
        ASSERT_NE(game->editeddesign, nullptr) << c;
        EXPECT_EQ(game->editeddesign->chassis, c);
        if (game->editeddesign->valid) ++prepared;
    }
    EXPECT_EQ(prepared, 2) << "the corvette and the frigate come ready";
    for (linkable* l = game->fleets.head; l; l = l->next)
        for (linkable* s = static_cast<Fleet*>(l)->ships.head; s; s = s->next) {
            const Design* d = static_cast<const Ship*>(s)->design;
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->chassis == CHASSIS_CORVETTE || d->chassis == CHASSIS_FRIGATE) << d->chassis;
        }
}

TEST_F(LuytenMissionTest, ARestartBeginsAtStageZeroAndALoadReadsTheStageBack) {
    luyten->stage = 4;
    luyten->state = 9;
    std::ostringstream out;
    luyten->save(out);
    EXPECT_EQ(out.str(), "4 9 ");
    ASSERT_TRUE(startmission(10, true));
    EXPECT_EQ(luyten->stage, 0);
    EXPECT_EQ(luyten->state, 0);

    const std::string path = ::testing::TempDir() + "luytenrecord.txt";
    {
        std::ofstream f(path);
        f << out.str();
    }
    TextReader in(path, TEXTREADER_DISK);
    luyten->load(in);
    EXPECT_EQ(luyten->stage, 4);
    EXPECT_EQ(luyten->state, 9);
    TextReader cut(path + ".missing", TEXTREADER_DISK);
    luyten->load(cut);  // a record that is not there changes nothing
    EXPECT_EQ(luyten->stage, 4);
}

TEST_F(LuytenMissionTest, RaidFleetsFollowTheTargetAndTheStage) {
    Planet& ours = system(kLuytenSystem).planets[2];
    Planet& theirs = system(kLuytenSystem).planets[3];
    ours.owner = FACTION_ASIAN;
    theirs.owner = FACTION_EUROPEAN;
    struct Case {
        Planet* target;
        int faction, strength, stage;
    };
    const Case cases[] = {
        {&ours, FACTION_EUROPEAN, 30, 0},   {&ours, FACTION_AMERICAN, 30, 0},
        {&theirs, FACTION_EUROPEAN, 30, 1}, {&theirs, FACTION_AMERICAN, 40, 1},
        {&ours, FACTION_EUROPEAN, 0, 0},    {&ours, FACTION_UEO, 80, 3},
    };
    for (const Case& c : cases) {
        luyten->stage = c.stage;
        for (int seed = 1; seed <= 20; ++seed) {
            gamesrand(seed);
            linklist ships;
            const int left = gMission->spawnraiders(c.target, ships, c.strength, c.faction);
            EXPECT_GE(left, 0);
            EXPECT_LT(left, c.faction == FACTION_UEO ? 20 : 2) << "everything affordable is bought";
            // Ships of the options that wait for stage 1: the ENE cruiser, the US frigate.
            int fighters = 0, later = 0, usfrigates = 0;
            for (linkable* l = ships.head; l; l = l->next) {
                const Ship* s = static_cast<const Ship*>(l);
                EXPECT_EQ(s->owner, c.faction);
                const int chassis = s->design->chassis;
                fighters += chassis == CHASSIS_FIGHTER;
                usfrigates += c.faction == FACTION_AMERICAN && chassis == CHASSIS_FRIGATE;
                later += (c.faction == FACTION_EUROPEAN && chassis == CHASSIS_CRUISER) ||
                         (c.faction == FACTION_AMERICAN && chassis == CHASSIS_FRIGATE);
            }
            if (c.target == &ours && c.faction != FACTION_UEO) {
                // A lone fighter is never sent against the player's planets (the American
                // frigate brings its own nine).
                EXPECT_EQ(fighters, 9 * usfrigates) << seed;
            }
            if (c.strength == 0) {
                EXPECT_FALSE(ships.isempty()) << "a strength below 2 becomes 12";
            }
            if (c.faction == FACTION_UEO) {
                EXPECT_EQ(int(ships.count()), 4);
            }
            if (c.stage == 0) {
                EXPECT_EQ(later, 0) << seed;
            }
        }
    }
    linklist none;
    EXPECT_EQ(gMission->spawnraiders(&ours, none, 30, FACTION_PIRATE), 30);
    EXPECT_TRUE(none.isempty());
}

TEST_F(LuytenMissionTest, CounterAttacksWaitForTheWarAndTheFuel) {
    Planet& ours = system(kLuytenSystem).planets[2];
    ours.owner = FACTION_ASIAN;
    ours.contester = -1;
    Faction& ene = gFactions[FACTION_EUROPEAN];
    ene.planetslastmonth = 2;
    ene.strengthpool = 100;
    // In 2260 without fuel the raid size is capped at 0.
    gMission->aimonthly(&ene);
    EXPECT_EQ(ene.raidsize, 0);
    gFactions[FACTION_ASIAN].fueltoday = 6;
    gMission->aimonthly(&ene);
    EXPECT_EQ(ene.raidsize, 6);
    for (int month = 0; month < 200; ++month) gMission->planetai(&ours);
    EXPECT_EQ(ours.raidstrength, 0) << "no counter-attack before the war";
    game->messagelog.missionflags |= 0x40;
    addobjective(objectiveid(7));
    for (int month = 0; month < 400 && ours.raidstrength == 0; ++month) gMission->planetai(&ours);
    EXPECT_EQ(ours.raidstrength, 6);
    EXPECT_EQ(ours.raidfaction, FACTION_EUROPEAN);
    EXPECT_EQ(ours.raidcountdown, 8);
    EXPECT_EQ(ene.strengthpool, 94);
    EXPECT_TRUE(logged(1));
}

TEST_F(LuytenMissionTest, HyperdriveReachesBenardAndWolfOnlyWhileTheOrdersAreOpen) {
    auto reach = [&](int s) { return gMission->hyperdrivereachable(&system(s)); };
    EXPECT_FALSE(reach(kBenardSystem));
    EXPECT_FALSE(reach(kLuytenSystem));
    addobjective(objectiveid(10));
    EXPECT_TRUE(reach(kBenardSystem) && reach(kWolfSystem));
    EXPECT_FALSE(reach(kLuytenSystem) || reach(0));
    markobjective(objectiveid(10));
    addobjective(objectiveid(13));
    game->currentsystem = &system(kBenardSystem);
    EXPECT_FALSE(reach(kBenardSystem));
    EXPECT_TRUE(reach(kWolfSystem));
}

TEST_F(LuytenMissionTest, TheFirstArrivalStartsBothWarsAndACaptureKeepsOneColony) {
    Planet& bosiba = system(kLuytenSystem).planets[3];
    gMission->onfleetarrival(FACTION_EUROPEAN, &bosiba);
    gMission->onfleetarrival(FACTION_AMERICAN, &bosiba);
    EXPECT_EQ(game->messagelog.missionflags & 0xC0u, 0xC0u);
    EXPECT_EQ(state(0), OBJECTIVE_DONE);
    EXPECT_EQ(state(4), OBJECTIVE_OPEN);
    EXPECT_EQ(state(7), OBJECTIVE_OPEN);
    EXPECT_EQ(state(8), OBJECTIVE_OPEN);
    const std::vector<int> texts = loggedtexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), 50), 1);

    for (int f : {FACTION_EUROPEAN, FACTION_AMERICAN, FACTION_EUROPEAN})
        new Colony(&bosiba, &gFactions[f], bosiba.findcolonysite(f));
    ASSERT_EQ(bosiba.colonies.count(), 3u);
    const linkable* first = bosiba.colonies.head;
    addobjective(objectiveid(6));
    gMission->oncontrolchange(&bosiba, FACTION_ASIAN, FACTION_EUROPEAN);
    EXPECT_EQ(bosiba.colonies.count(), 1u);
    EXPECT_EQ(bosiba.colonies.head, first);
    EXPECT_EQ(state(6), OBJECTIVE_DONE);
    EXPECT_TRUE(logged(51));
}

// Luyten conquered, the jump to Benard opens stage 1, Benard cleared names Wolf, the jump
// to Wolf opens the final fight, and Wolf cleared wins.
TEST_F(LuytenMissionTest, ConqueringLuytenBenardAndWolfWinsIt) {
    StarSystem& home = system(kLuytenSystem);
    // The colony ship lands on Hippensa; Gale and Bosiba are settled after it.
    ASSERT_NE(ordercolonyship(home.planets[2]), nullptr);
    EXPECT_TRUE(rundays(400, [&] { return objectivedone(objectiveid(1)); }));
    EXPECT_TRUE(logged(44));
    EXPECT_EQ(state(2), OBJECTIVE_OPEN);
    settle(home);
    // The three fleets beat the rivals' defenders planet after planet; a planet a rival owns
    // then falls to the fleet in its sky.
    for (int i : {4, 7, 5, 6}) {
        Planet& p = home.planets[i];
        const bool owned = p.owner != -1;
        EXPECT_TRUE(attack(p)) << p.name << owners(home);
        if (owned) {
            EXPECT_TRUE(play(720, [&] { return p.owner == FACTION_ASIAN; })) << p.name << owners(home);
        }
        EXPECT_EQ(game->missionresult, 0);
    }
    EXPECT_TRUE(logged(51)) << "a capture is announced";
    EXPECT_EQ(state(6), OBJECTIVE_DONE);
    // Bodies the rivals only hold weakly are outgrown by colonies of the player's own.
    settle(home, true);
    EXPECT_TRUE(play(12 * 360, [&] { return objectivedone(objectiveid(4)); })) << owners(home);
    EXPECT_EQ(state(15), OBJECTIVE_DONE);
    EXPECT_EQ(state(10), OBJECTIVE_OPEN);
    EXPECT_TRUE(logged(42));
    EXPECT_EQ(game->missionresult, 0);
    rundays(5);
    const std::vector<int> texts = loggedtexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), 42), 1) << "the conquest is announced once";

    Fleet* fleet = cruiserfleet(home.planets[2]);
    EXPECT_TRUE(rundays(2, [&] { return objectivedone(objectiveid(9)); }));
    ASSERT_TRUE(gMission->hyperdrivereachable(&system(kBenardSystem)));
    ASSERT_TRUE(jump(fleet, system(kBenardSystem)));
    EXPECT_EQ(luyten->stage, 1);
    EXPECT_EQ(state(10), OBJECTIVE_DONE);
    EXPECT_EQ(game->currentsystem, &system(kBenardSystem));
    settle(system(kBenardSystem));
    EXPECT_TRUE(rundays(60, [&] { return objectivedone(objectiveid(12)); }));
    EXPECT_TRUE(logged(210));
    const Objective* next = gObjectiveList->find(objectiveid(13));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->target, &system(kWolfSystem).planets[0]);

    ASSERT_TRUE(gMission->hyperdrivereachable(&system(kWolfSystem)));
    EXPECT_TRUE(rundays(12000, [&] { return fleet->destination == nullptr; }))
        << "the jump to Benard never ended";
    ASSERT_TRUE(jump(fleet, system(kWolfSystem)));
    EXPECT_EQ(luyten->stage, 2);
    EXPECT_EQ(state(14), OBJECTIVE_OPEN);
    rundays(60);
    EXPECT_EQ(game->missionresult, 2);
    EXPECT_EQ(shown.back(), 211);
    EXPECT_EQ(state(14), OBJECTIVE_DONE);
}

TEST_F(LuytenMissionTest, LosingEveryPlanetAfterExploringLosesIt) {
    // A fleet sent to the ENE's Luytel explores the system before the player holds a planet.
    Planet& luytel = system(kLuytenSystem).planets[4];
    ASSERT_EQ(luytel.owner, FACTION_EUROPEAN);
    Fleet* f = static_cast<Fleet*>(game->fleets.head);
    f->setdestination(&luytel);
    ASSERT_EQ(f->destination, &luytel);
    rundays(3000, [&] { return f->destination == nullptr; });
    EXPECT_TRUE(logged(353));
    EXPECT_TRUE(logged(50));
    rundays(2);
    EXPECT_EQ(game->missionresult, 1);
    EXPECT_EQ(shown.back(), 43);
    EXPECT_EQ(state(4), OBJECTIVE_FAILED);
}

TEST_F(LuytenMissionTest, TheHardDeadlineComesTenYearsEarlier) {
    gDifficulty = 1;
    // The player holds Hippensa and grows it, but never takes the whole system.
    Planet& hippensa = system(kLuytenSystem).planets[2];
    ASSERT_TRUE(colonise(&hippensa, &gFactions[FACTION_ASIAN], -1));
    Colony* c = static_cast<Colony*>(hippensa.colonies.tail);
    c->shipdaysleft = 0;
    c->populationcount = 5000;
    rundays(3);
    gMission->onfleetarrival(FACTION_EUROPEAN, &system(kLuytenSystem).planets[3]);
    EXPECT_EQ(state(4), OBJECTIVE_OPEN);
    auto playto = [&](int year) {
        for (int m = 0; m < 12 * 20 && game->year < year && game->missionresult == 0; ++m) {
            playmonth(hippensa);
            rundays(30, [&] { return game->year >= year; });
        }
    };
    playto(2270);
    rundays(40);
    EXPECT_TRUE(logged(350));
    playto(2274);
    rundays(40);
    EXPECT_TRUE(logged(351));
    EXPECT_EQ(game->missionresult, 0);
    playto(2275);
    rundays(40);
    EXPECT_EQ(game->year, 2275);
    EXPECT_EQ(game->missionresult, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 352);
    EXPECT_EQ(state(4), OBJECTIVE_FAILED);
}

// The Luyten universe has no home system: system 0 is a one-star filler. The home-system
// missions' hooks must find none of their bodies there and change nothing.
TEST_F(LuytenMissionTest, TheHomeSystemScriptsFindNoBodiesInThisUniverse) {
    ASSERT_EQ(system(0).planetcount, 1);
    Planet& star = system(0).planets[0];
    Planet& bosiba = system(kLuytenSystem).planets[3];
    Colony* c = new Colony(&bosiba, &gFactions[FACTION_ASIAN], bosiba.findcolonysite(FACTION_ASIAN));
    for (int index : {0, 1, 2}) {
        Mission* m = gMissions[index];
        m->daily();
        m->monthly();
        m->yearly();
        m->oncolonyupdate(c);
        m->oncolonydaily(c);
        m->oncolonyfounded(&star);
        m->oncolonytier(&bosiba, FACTION_ASIAN, 2);
        m->planetdefence(&star);
        linklist ships;
        m->spawnraiders(&bosiba, ships, 10, FACTION_PIRATE);
        EXPECT_EQ(m->colonyshipsource(2), nullptr) << index;
        EXPECT_TRUE(ships.isempty() || index == 2) << index;
    }
    EXPECT_EQ(star.owner, -1);
    EXPECT_EQ(game->missionresult, 0);
}
