// Long runs of the first campaign mission at the fastest speed, with the player founding
// colonies and building on them, and its fleet fighting off raiders, checking the world stays
// sound at every month end and through every battle.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "campaign/mission_fixture.h"
#include "campaign/remedies.h"
#include "ui/guimanager.h"
#include "foundation/textreader.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/fleet.h"
#include "world/ship.h"
#include "world/faction.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

namespace {

// What the player builds on each of its colonies, tried every month.
const int kBuildOrder[] = {BUILD_SOLAR,    BUILD_HYDROPONICS, BUILD_FARM,         BUILD_MINE,
                           BUILD_QUARTERS, BUILD_DRILLINGRIG, BUILD_GOODSFACTORY, BUILD_RESEARCH,
                           BUILD_NUCLEAR,  BUILD_STARPORT,    BUILD_QUARTERS2,    BUILD_INDUSTRIAL};

// Years to run: DROVANEL_SOAK_YEARS overrides the short run kept for the suite.
int soakyears() {
    // atoi gives 0 for text that is no number, so "abc", "0" and "-2" all fall back to 3 years.
    if (const char* v = std::getenv("DROVANEL_SOAK_YEARS")) {
        int n = std::atoi(v);
        if (n > 0) return n;
    }
    return 3;
}

// True when the value would fit a 32-bit integer: NaN and the infinities fail the first test, and
// both limits are exact as doubles.
bool finite32(double v) {
    return std::isfinite(v) && v >= double(std::numeric_limits<int32_t>::min()) &&
           v <= double(std::numeric_limits<int32_t>::max());
}

}  // namespace

class MissionSoakTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_TRUE(startmission(0, true));
        closemenu();
        setgamespeed(3);
    }
    // Research and the clock are shared by the whole process and outlive the fixture, so both are
    // reset here; otherwise the flags set by the last test would leak into later ones.
    void TearDown() override {
        Research::get()->reset();
        resetclock();
        MissionTest::TearDown();
    }

    // Calls f for every colony of every faction, so callers filter by owner themselves. The next
    // link is read after f returns, so f must not delete the colony it is given.
    template <typename F>
    void eachcolony(F f) {
        for (int s = 0; s < game->systemcount; ++s) {
            StarSystem& sys = game->systems[s];
            for (int p = 0; p < sys.planetcount; ++p)
                for (linkable* l = sys.planets[p].colonies.head; l; l = l->next)
                    f(sys.planets[p], *static_cast<Colony*>(l));
        }
    }

    // Founds a player colony on the next home-system body that has none of ours yet.
    void foundone() {
        Faction* player = &gFactions[gMission->playerfaction()];
        StarSystem& home = game->systems[0];
        // Starts at 1, so the system's first body is never tried. A refused colonise moves on to
        // the next body, and one success ends the call; if all refuse, founded stays as it was.
        for (int p = 1; p < home.planetcount; ++p) {
            Planet& planet = home.planets[p];
            if (!planet.owners || planet.landsectorcount == 0) continue;
            bool ours = false;
            for (linkable* l = planet.colonies.head; l; l = l->next)
                if (static_cast<Colony*>(l)->faction == player) ours = true;
            if (ours) continue;
            if (colonise(&planet, player, -1)) {
                ++founded;
                return;
            }
        }
    }

    // Builds what each player colony says holds it back, then the general order.
    void buildall() {
        // Each colony gets at most one building per call: the returns inside the lambda end that
        // colony's turn, not the whole pass. A type that canbuild allows but build refuses falls
        // through to the next one.
        const int player = gMission->playerfaction();
        eachcolony([&](Planet&, Colony& c) {
            if (c.factionid() != player) return;
            const int blocker = c.upgradeblocker();
            const std::vector<int>& wanted = remediesfor(blocker);
            for (int type : wanted)
                if (c.canbuild(type) == BUILDOK && c.build(type)) return;
            for (int type : kBuildOrder)
                if (c.canbuild(type) == BUILDOK && c.build(type)) return;
        });
    }

    // The invariants of a month end; false stops the run at the first broken month.
    bool checkmonth(const std::string& when) {
        // A failure is recorded and the scan goes on, so one bad month lists everything that is
        // wrong; the caller's assertion then ends the run.
        bool ok = true;
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << when << ": " << what;
            ok = false;
        };
        for (int s = 0; s < game->systemcount; ++s) {
            StarSystem& sys = game->systems[s];
            for (int p = 0; p < sys.planetcount; ++p) {
                Planet& planet = sys.planets[p];
                // Shared by all colonies of one planet, so it catches a sector listed twice by one
                // colony as well as a sector claimed by two.
                std::set<int> taken;
                for (linkable* l = planet.colonies.head; l; l = l->next) {
                    Colony& c = *static_cast<Colony*>(l);
                    const std::string who = planet.name + " colony of " + std::to_string(c.factionid());
                    if (c.tier < 0 || c.tier > 5) fail(who + " tier " + std::to_string(c.tier));
                    if (c.populationcount < 0) fail(who + " population " + std::to_string(c.populationcount));
                    if (!std::isfinite(c.happiness)) fail(who + " happiness not finite");
                    if (c.claimedcount < 0 || c.claimedcount > planet.sectorcount)
                        fail(who + " claims " + std::to_string(c.claimedcount));
                    for (int i = 0; i < c.claimedcount; ++i) {
                        const int sector = c.claimed[i];
                        if (!planet.validsector(sector)) {
                            fail(who + " claims bad sector " + std::to_string(sector));
                            // A bad sector is reported once and kept out of the set, so it cannot
                            // also be reported as claimed twice.
                            continue;
                        }
                        if (!taken.insert(sector).second)
                            fail(planet.name + " sector " + std::to_string(sector) + " claimed twice");
                    }
                }
            }
        }
        for (int f = 0; f < FACTION_COUNT; ++f) {
            const double cash = gFactions[f].cash();
            if (!finite32(cash)) fail("faction " + std::to_string(f) + " cash");
            if (!finite32(gFactions[f].smoothedincome)) fail("faction " + std::to_string(f) + " income");
        }
        return ok;
    }

    // The player's navy: research the corvette chassis, design a corvette once it is known,
    // give a shipyard colony a fleet and order corvettes whenever the rules allow.
    void navy() {
        // Each monthly call goes as far as the world allows: a research facility, then topic 20,
        // then the design, a shipyard, a fleet and at last one order. It may therefore take many
        // months before the first corvette is ordered.
        const int player = gMission->playerfaction();
        Research* r = Research::get();
        bool facility = false;
        eachcolony([&](Planet&, Colony& c) { facility |= c.factionid() == player && c.researchfacility; });
        if (!facility)
            eachcolony([&](Planet&, Colony& c) {
                // The facility flag is tested again for each colony, so building stops after the
                // first success, and a failed build lets the next colony try.
                if (!facility && c.factionid() == player && c.canbuild(BUILD_RESEARCH) == BUILDOK)
                    facility = c.build(BUILD_RESEARCH);
            });
        // Until topic 20 is known it is made the current topic again on each call, and nothing
        // below this block runs.
        if (!r->isresearched(20)) {
            r->makeavailable(20);
            r->currenttopic = 20;
            return;
        }
        Design& d = game->designs[0];
        // Design slot 0 is filled once. It is marked valid after its chassis and weapon are set,
        // and the orders below refer to it by that index 0.
        if (!d.valid) {
            d.setchassis(CHASSIS_CORVETTE);
            d.addweapon(2);
            d.valid = 1;
        }
        eachcolony([&](Planet& p, Colony& c) {
            if (c.factionid() != player) return;
            if (c.shipyards == 0 && c.tier >= 1 && c.canbuild(BUILD_SHIPYARD) == BUILDOK)
                c.build(BUILD_SHIPYARD);
            // The first type that gets built ends this inner loop only, so the fleet step below
            // still runs for the same colony.
            if (c.fuelproduction < 2)
                for (int type : {BUILD_FUELSYNTH, BUILD_DRILLINGRIG, BUILD_ORBITALRECEIVER})
                    if (c.canbuild(type) == BUILDOK && c.build(type)) break;
            // The planet update gives a shipyard planet in view its travelling fleet; the
            // others get one here.
            if (!fleet && game->fleets.head) fleet = static_cast<Fleet*>(game->fleets.head);
            if (!fleet && c.shipyards > 0) fleet = new Fleet(true, &p);
        });
        // At most one ship is ordered per call. The counter records orders, not finished ships,
        // which the soak follows separately through mostships.
        if (fleet && fleet->canbuild(0) == FLEET_ALLOWED) {
            fleet->addship(0);
            ++ordered;
        }
    }

    // Recomputes each fleet's figures from its orders and ships, and compares them with the
    // running totals the fleet keeps.
    bool checkfleets(const std::string& when) {
        bool ok = true;
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << when << ": " << what;
            ok = false;
        };
        for (linkable* l = game->fleets.head; l; l = l->next) {
            const Fleet& f = *static_cast<const Fleet*>(l);
            int fuel = 0;
            for (int d = 0; d < DESIGN_COUNT; ++d) {
                if (f.ordered[d] < 0) fail("negative order");
                // The stored need must equal this sum: two ordered ships of a design whose fuel()
                // is 3 would require a fuelneed of 6.
                fuel += f.ordered[d] * game->designs[d].fuel();
            }
            if (fuel != f.fuelneed)
                fail("fuel need " + std::to_string(f.fuelneed) + " for orders of " + std::to_string(fuel));
            int built[DESIGN_COUNT] = {};
            for (linkable* s = f.ships.head; s; s = s->next) {
                const Ship& ship = *static_cast<const Ship*>(s);
                const int d = game->designindex(ship.design);
                // A ship whose design has no index among the game's designs is left out of the
                // wing, owner and order checks.
                if (d < 0) continue;
                if (ship.crafts < 1 || ship.crafts > ship.design->wingsize())
                    fail("wing of " + std::to_string(ship.crafts));
                if (ship.owner != gMission->playerfaction()) fail("a ship of another faction");
                built[d] += 1;
            }
            // The order figure must cover finished ships too: 1 built of 2 ordered passes, 3 built
            // of 2 fails.
            for (int d = 0; d < DESIGN_COUNT; ++d)
                if (built[d] > f.ordered[d]) fail("more ships than orders of design " + std::to_string(d));
            if (f.building < -1 || f.building >= DESIGN_COUNT) fail("building " + std::to_string(f.building));
            // The payment is checked only for a design index of 0 or more, because the permitted
            // -1 would read before the start of the designs.
            if (f.building >= 0 &&
                (f.buildpayment < 0 || f.buildpayment > game->designs[f.building].buildcost))
                fail("paid " + std::to_string(f.buildpayment));
            // Written as a negated range so that NaN fails: every comparison with NaN is false, so
            // testing for below 0 or above the cap would let it through.
            if (!(f.experience >= 0.0f && f.experience <= f.experiencecap)) fail("experience");
        }
        return ok;
    }

    // Raiders strike the planet where the player's fleet stands, while no battle runs there:
    // the planet comes into view and the battle is fought to its end by the frame update.
    void raid() {
        // The fleet must have ships, stand at a planet and have no destination; otherwise this
        // month passes without a raid.
        if (!fleet || fleet->ships.isempty() || fleet->destination || !fleet->location) return;
        Planet& p = *fleet->location;
        if (p.combat) return;
        Planet::spawnraiders(&p, p.ships, 30, FACTION_AFRICAN);
        if (p.ships.isempty()) return;
        // Both sides are placed before combat is switched on, so the first battle frame finds
        // every ship in position.
        for (linkable* l = p.ships.head; l; l = l->next) static_cast<Ship*>(l)->placedefender();
        for (linkable* l = fleet->ships.head; l; l = l->next) static_cast<Ship*>(l)->placeinformation();
        // Counted at the start of the battle, before losses shrink the list; the sum runs over all
        // raids.
        enemies += int(p.ships.count());
        p.combat = 1;
        game->currentplanet = &p;
        game->currentsystem = p.system;
        // From here on soak checks the battle invariants every frame, until it sees this planet's
        // combat flag drop.
        battleat = &p;
        ++battles;
    }

    // The battle invariants of one frame.
    bool checkbattles(const std::string& when) {
        bool ok = true;
        auto fail = [&](const std::string& what) {
            ADD_FAILURE() << when << ": " << what;
            ok = false;
        };
        // The same ship checks serve raiders, orbiting fleets and the game's fleet list. A fleet
        // found in both of the last two is checked twice, which does no harm as the checks only
        // read.
        auto checkship = [&](const Ship& s, const std::string& where) {
            if (s.alive != SHIP_ALIVE) fail(where + ": a destroyed ship is listed");
            if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) ||
                !std::isfinite(s.heading))
                fail(where + ": position not finite");
            if (s.crafts < 1) fail(where + ": wing of " + std::to_string(s.crafts));
            if (s.exittimer < 0 || s.exittimer > SHIP_EXITSTEPS + 1)
                fail(where + ": exit timer " + std::to_string(s.exittimer));
            // The margin of 0.1 absorbs float rounding when shields recharge to full.
            if (s.shields > s.fullshields + 0.1f) fail(where + ": shields above full");
            for (int i = 0; i < 8; ++i)
                if (s.ammo[i] < 0) fail(where + ": negative ammunition");
            for (linkable* l = s.shots.head; l; l = l->next)
                if (static_cast<const Shot*>(l)->landed) fail(where + ": a landed shot kept");
        };
        for (int si = 0; si < game->systemcount; ++si) {
            StarSystem& sys = game->systems[si];
            for (int i = 0; i < sys.planetcount; ++i) {
                Planet& p = sys.planets[i];
                // Ships may be listed at a planet only while its combat flag is set, so whatever
                // ends a battle must also empty this list within the same frame.
                if (!p.combat && !p.ships.isempty()) fail(p.name + ": ships near it outside a battle");
                for (linkable* l = p.ships.head; l; l = l->next) checkship(*static_cast<Ship*>(l), p.name);
                if (p.orbitfleet)
                    for (linkable* l = p.orbitfleet->ships.head; l; l = l->next)
                        checkship(*static_cast<Ship*>(l), p.name + " orbit");
            }
        }
        for (linkable* f = game->fleets.head; f; f = f->next)
            for (linkable* l = static_cast<Fleet*>(f)->ships.head; l; l = l->next)
                checkship(*static_cast<Ship*>(l), "fleet");
        return ok;
    }

    void soak(int years);

    int founded = 0;
    // Set once by navy, to the first fleet of the game or to a new one, and kept for the rest of
    // the run; raid and the closing checks use it.
    Fleet* fleet = nullptr;
    int ordered = 0;
    bool raids = false;
    int battles = 0, ended = 0, enemies = 0;
    // The highest ship count seen at a month end. It is kept because raids may destroy ships, so
    // the count at the end of the run proves nothing about building.
    uint32_t mostships = 0;
    Planet* battleat = nullptr;
};

// Returns void because the fatal assertions inside need it. A failed one leaves only this
// function, so the tests do nothing after calling it.
void MissionSoakTest::soak(int years) {
    const int startyear = game->year;
    // Time is compared in whole months, so a run of 3 years ends 36 months after the start,
    // whatever month the mission begins in.
    const long target = (long(startyear) + years) * 12 + game->month;
    int lastmonth = game->month;
    long lastindex = long(game->year) * 12 + game->month;
    int months = 0;
    long frames = 0;
    // Allows about twenty frames a day plus a margin: 3 years give 3 * 12 * 30 * 20 + 1000 = 22600
    // frames. Reaching the cap leaves the loop early, and the month count below then fails.
    const long framecap = long(years) * 12 * 30 * 20 + 1000;  // a stuck clock stops the run

    foundone();
    buildall();
    while (long(game->year) * 12 + game->month < target && frames < framecap) {
        // The clock moves first, so the update of the same frame already works with the new date.
        updateclock(0.1f);
        game->update();
        ++frames;
        // The player reads and closes each message window that stops the clock.
        if (gGuiManager->ispanelopen(PANEL_MESSAGE)) closemessagepanel();
        ASSERT_EQ(game->missionresult, 0) << "the mission ended in " << game->year;
        // The invariants are tested before the combat flag is looked at, so the frame in which a
        // battle ends is checked too.
        if (battleat) {
            ASSERT_TRUE(checkbattles(std::to_string(game->year) + "-" + std::to_string(game->month) +
                                     " frame " + std::to_string(frames)));
            if (!battleat->combat) {
                battleat = nullptr;
                ++ended;
                setgamespeed(3);
            }
        }
        // Everything below runs once a month, in the first frame that shows the new month.
        if (game->month == lastmonth) continue;
        const long index = long(game->year) * 12 + game->month;
        const std::string when = std::to_string(game->year) + "-" + std::to_string(game->month);
        // The index also rises by one at the turn of the year: the year adds 12 and the month
        // falls back by 11.
        ASSERT_EQ(index, lastindex + 1) << when << ": the date must move one month at a time";
        ASSERT_GE(game->day, 1) << when;
        ASSERT_LE(game->day, 30) << when;
        lastindex = index;
        lastmonth = game->month;
        ++months;
        // The checks come before the player's next moves, so they judge what a month of updates
        // made of the previous ones.
        ASSERT_TRUE(checkmonth(when));
        ASSERT_TRUE(checkfleets(when));
        // Tries again in months 1, 7, 13 and so on, until four colonies have been founded, the one
        // before the loop included.
        if (months % 6 == 1 && founded < 4) foundone();
        buildall();
        navy();
        // Comes after navy, so a fleet found or created this month can be raided at once if it
        // already has ships.
        if (raids && months % 3 == 0) raid();
        if (fleet && fleet->ships.count() > mostships) mostships = fleet->ships.count();
        // Keep the clock at full speed: posted messages slow it down.
        setgamespeed(3);
    }
    EXPECT_EQ(months, years * 12) << "the clock stalled after " << frames << " frames";
    EXPECT_GE(founded, 1);
    int ours = 0;
    eachcolony([&](Planet&, Colony& c) {
        if (c.factionid() != gMission->playerfaction()) return;
        ++ours;
    });
    EXPECT_TRUE(Research::get()->isresearched(20));
    // A fatal check, since the lines below dereference the fleet.
    ASSERT_NE(fleet, nullptr) << "a shipyard colony gets a fleet";
    EXPECT_GE(ordered, 1);
    EXPECT_GE(mostships, 1u) << "corvettes are built";
    if (raids) {
        // Raids may cost the player colonies and ships; the world must stay sound through them.
        EXPECT_GE(battles, 1) << "raiders strike the fleet's planet";
        EXPECT_GE(enemies, 1);
        // One battle may still be running when the last month is reached, so a single unfinished
        // one is accepted.
        EXPECT_GE(ended, battles - 1) << "every battle but a running one comes to its end";
    } else {
        EXPECT_GE(ours, 2);
        EXPECT_GE(fleet->ships.count(), 1u) << "corvettes are built";
    }

    // The fleet reads back from its own record.
    {
        std::ostringstream before;
        fleet->save(before);
        // The process id keeps test processes that run side by side from writing the same file.
        const std::string fpath = ::testing::TempDir() + "soakfleet" + std::to_string(getpid()) + ".txt";
        {
            // The inner scope closes the stream, so the whole text is on disk before the reader
            // opens the file.
            std::ofstream out(fpath);
            out << before.str();
        }
        TextReader in(fpath, TEXTREADER_DISK);
        Fleet* copy = Fleet::load(in, game);
        ASSERT_NE(copy, nullptr);
        std::ostringstream after;
        copy->save(after);
        EXPECT_EQ(after.str(), before.str());
        delete copy;
    }

    // The grown world reads back from its own save. Loading recalculates each colony
    // before its trade partner is found again, so the first reload may move derived
    // figures; a second one must change nothing.
    const std::string path = ::testing::TempDir() + "soak" + std::to_string(getpid()) + ".txt";
    // Saves the system, hands that text back in saved, and loads it into the same system, so each
    // call starts from the state the previous reload left.
    auto roundtrip = [&](StarSystem& sys, std::string& saved) {
        std::ostringstream before;
        sys.save(before, game);
        saved = before.str();
        {
            std::ofstream out(path);
            out << saved;
        }
        TextReader in(path, TEXTREADER_DISK);
        return sys.load(in, 101, PLANET_VERSION, Colony::kSaveVersion, game);
    };
    for (int i = 0; i < game->systemcount; ++i) {
        // first is the grown state, second the state after one reload and third after two. Only
        // the last two are compared.
        std::string first, second, third;
        ASSERT_TRUE(roundtrip(game->systems[i], first)) << "system " << i;
        ASSERT_TRUE(roundtrip(game->systems[i], second)) << "system " << i;
        std::ostringstream after;
        game->systems[i].save(after, game);
        third = after.str();
        // Ends as the length of the common start of both texts, so it exceeds neither and both
        // excerpts begin in range. A difference at 200 shows characters 140 to 259, and one before
        // 60 shows the text from its beginning.
        size_t k = 0;
        while (k < second.size() && k < third.size() && second[k] == third[k]) ++k;
        ASSERT_EQ(second, third) << "system " << i << ", first difference: ["
                                 << second.substr(k < 60 ? 0 : k - 60, 120) << "] read back as ["
                                 << third.substr(k < 60 ? 0 : k - 60, 120) << "]";
    }
}

TEST_F(MissionSoakTest, YearsOfTheFirstMissionKeepTheWorldSound) { soak(soakyears()); }

// Raiders strike the player's fleet every third month: the battles run to their ends in the
// frame update, and the world stays sound through them and after them.
TEST_F(MissionSoakTest, YearsOfRaidsAndBattlesKeepTheWorldSound) {
    // Must be set before soak, which reads it both for the monthly raids and for choosing the
    // closing checks.
    raids = true;
    soak(soakyears());
}

// With every topic researched every building and growth condition is open to the player.
TEST_F(MissionSoakTest, YearsWithEverythingResearchedKeepTheWorldSound) {
    // Topic 20 counts as known from the start, so navy goes on to the design and the shipyard in
    // its first month.
    for (uint32_t& f : Research::get()->flags) f = 3u;
    soak(soakyears());
}
