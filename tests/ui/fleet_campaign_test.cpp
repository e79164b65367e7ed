// The first mission running headless: the player researches the corvette chassis, designs a
// corvette, orders it at a shipyard, pays for it day by day and saves and loads the fleet.
#include <sstream>
#include <string>

#include "campaign/mission_fixture.h"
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
#include "world/world_textfile.h"

namespace {

class FleetCampaignTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_TRUE(startmission(0, true));
        closemenu();
        setgamespeed(3);
    }
    void TearDown() override {
        Research::get()->reset();
        resetclock();
        MissionTest::TearDown();
    }
    Faction& player() { return gFactions[gMission->playerfaction()]; }
    Colony* home() {
        for (int s = 0; s < game->systemcount; ++s)
            for (int p = 0; p < game->systems[s].planetcount; ++p)
                for (linkable* l = game->systems[s].planets[p].colonies.head; l; l = l->next) {
                    Colony* c = static_cast<Colony*>(l);
                    if (c->factionid() == gMission->playerfaction()) return c;
                }
        return nullptr;
    }
    // Runs frames until `done` holds or `days` days have passed; true when it held.
    template <typename F>
    bool rununtil(F done, int days) {
        int passed = 0, last = game->day;
        for (long frames = 0; frames < long(days) * 40 && passed <= days; ++frames) {
            if (done()) return true;
            updateclock(0.1f);
            game->update();
            if (gGuiManager->ispanelopen(PANEL_MESSAGE)) closemessagepanel();
            if (game->day != last) {
                ++passed;
                last = game->day;
            }
        }
        return done();
    }
    bool logged(int textid) const {
        for (int i = 0; i < game->messagelog.count; ++i)
            if (game->messagelog.get(i)->textid == textid) return true;
        return false;
    }
};

TEST_F(FleetCampaignTest, ResearchedCorvettesAreDesignedBuiltPaidForSavedAndLoaded) {
    Colony* c = home();
    ASSERT_NE(c, nullptr);
    Planet* p = c->planet;
    // The colony ship lands first; a grant from home pays for what follows.
    ASSERT_TRUE(rununtil([&] { return c->shipdaysleft == 0; }, 60));
    player().post(2000000, LEDGER_MISC);
    for (int type : {BUILD_SOLAR, BUILD_RESEARCH, BUILD_SHIPYARD, BUILD_FUELSYNTH}) unlockbuilding(type);
    for (int type : {BUILD_HYDROPONICS, BUILD_HYDROPONICS, BUILD_SOLAR}) EXPECT_TRUE(c->build(type)) << type;
    ASSERT_TRUE(rununtil([&] { return c->tier >= 1; }, 720)) << "tier " << c->tier;
    for (int type : {BUILD_SOLAR, BUILD_RESEARCH, BUILD_SHIPYARD}) EXPECT_TRUE(c->build(type)) << type;
    Research* r = Research::get();
    r->makeavailable(20);
    r->currenttopic = 20;
    ASSERT_TRUE(rununtil([&] { return r->isresearched(20); }, 400))
        << r->percent(20) << "% " << r->fundingrate;
    EXPECT_TRUE(logged(54));
    EXPECT_TRUE(r->equipmentavailable(2));
    // The planet is the player's: the per-frame planet update that counts presence is not
    // built, so the test gives the colony's planet the presence that update would count.
    p->presence[gMission->playerfaction()] = p->totalpresence = p->landsectorcount;
    // Fuel comes from a second colony with a Fuelsynth Station. Its ground holds no
    // minerals where it lands: two free sectors of its claim get a vein.
    Colony* fuel = nullptr;
    StarSystem& sys = *p->system;
    for (int i = 1; i < sys.planetcount && !fuel; ++i) {
        Planet& b = sys.planets[i];
        if (&b == p || !b.owners || b.landsectorcount == 0 || !b.colonies.isempty()) continue;
        if (colonise(&b, &player(), -1)) fuel = static_cast<Colony*>(b.colonies.tail);
    }
    ASSERT_NE(fuel, nullptr);
    ASSERT_TRUE(rununtil([&] { return fuel->shipdaysleft == 0; }, 400));
    Planet* fp = fuel->planet;
    int veins = 0;
    for (int i = 0; i < fuel->claimedcount + fuel->frontiercount && veins < 2; ++i) {
        const int s = i < fuel->claimedcount ? fuel->claimed[i] : fuel->frontier[i - fuel->claimedcount];
        if (fp->structures[s] == STRUCTURE_NONE &&
            fp->canbuild(s, BUILD_SOLAR, fuel->factionid()) == BUILDOK) {
            fp->resources[s] = RESOURCE_MINERALS;
            ++veins;
        }
    }
    ASSERT_EQ(veins, 2);
    fp->surveyed = 1;
    EXPECT_TRUE(fuel->build(BUILD_SOLAR));
    EXPECT_TRUE(fuel->build(BUILD_FUELSYNTH));
    EXPECT_TRUE(fuel->build(BUILD_FUELSYNTH));
    int month = -1;
    ASSERT_TRUE(rununtil(
        [&] {
            if (game->month != month) {
                month = game->month;
                for (Colony* k : {c, fuel})
                    if (k->powermade < k->powerneeded) k->build(BUILD_SOLAR);
            }
            return player().fueltoday >= 2 && p->shipyardcapacity >= 1;
        },
        720))
        << "fuel " << player().fueltoday << " yard " << p->shipyardcapacity << " power " << c->powermade
        << "/" << c->powerneeded << " and " << fuel->powermade << "/" << fuel->powerneeded;

    // The design panel's work: a corvette with two missile packs, accepted.
    Design& d = game->designs[0];
    d.setchassis(CHASSIS_CORVETTE);
    d.addweapon(2);
    d.addweapon(2);
    d.valid = 1;
    // What the planet update does for a shipyard planet of the player: a travelling fleet.
    Fleet* f = new Fleet(true, p);
    ASSERT_EQ(f->canbuild(0), FLEET_ALLOWED);
    f->addship(0);
    EXPECT_EQ(f->fuelneed, 2);
    const int start = game->year * 360 + game->month * 30 + game->day;
    // The whole cost is paid by the day the corvette is delivered.
    const int cash = player().cash();
    int paid = 0;
    ASSERT_TRUE(rununtil(
        [&] {
            paid = std::max(paid, f->buildpayment);
            return !f->ships.isempty();
        },
        200));
    const int took = game->year * 360 + game->month * 30 + game->day - start;
    EXPECT_GE(took, d.buildtime / std::max(1, p->shipyardcapacity));
    EXPECT_LE(took, d.buildtime + 2);
    EXPECT_LT(paid, d.buildcost) << "the last instalment comes with the ship";
    EXPECT_LT(player().cash(), cash);
    EXPECT_TRUE(logged(56)) << "production completed";
    EXPECT_EQ(f->building, -1);
    const Ship* corvette = static_cast<const Ship*>(f->ships.head);
    EXPECT_EQ(corvette->design, &d);
    EXPECT_EQ(corvette->owner, gMission->playerfaction());
    EXPECT_EQ(d.shipsbuilt, 2) << "the order and the ship";

    // A refit works on a copy until it is applied; the corvette in service keeps its
    // equipment until then.
    d.upgrade = new Design();
    d.upgrade->copy(d);
    d.addweapon(3);
    EXPECT_FALSE(f->hasweapon(3));
    d.applyupgrade();
    EXPECT_TRUE(f->hasweapon(3));

    // Saved and loaded: research, the designs and the fleet read back as they were written.
    std::ostringstream out;
    r->save(out);
    for (int i = 0; i < DESIGN_COUNT; ++i) game->designs[i].save(out);
    f->save(out);
    const std::string text = out.str();
    delete f;
    r->reset();
    for (int i = 0; i < DESIGN_COUNT; ++i) game->designs[i].setchassis(-1);
    TextFile file(text);
    ASSERT_TRUE(r->load(file.in()));
    for (int i = 0; i < DESIGN_COUNT; ++i) ASSERT_TRUE(game->designs[i].load(file.in()));
    Fleet* g = Fleet::load(file.in(), game);
    ASSERT_NE(g, nullptr);
    std::ostringstream again;
    r->save(again);
    for (int i = 0; i < DESIGN_COUNT; ++i) game->designs[i].save(again);
    g->save(again);
    EXPECT_EQ(again.str(), text);
    EXPECT_TRUE(r->isresearched(20));
    EXPECT_EQ(g->location, p);
    ASSERT_EQ(g->ships.count(), 1u);

    // The loaded fleet goes on: its orders are met, so the corvette stays and nothing is built.
    ASSERT_FALSE(rununtil([&] { return g->ships.count() != 1 || g->building != -1; }, 40));
    EXPECT_EQ(game->fleets.head, g);
}

}  // namespace
