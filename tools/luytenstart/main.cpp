// mkluytenstart <pack> <out file>
// Builds the Luyten incident's start with the game's own operations over the given pack (one
// without a prepared start in it): the mission's set-up, the ENE and American colonies that
// hold the system, the Asian designs and the three fleets that escaped Benard. Writes it as a
// save game file: the mission's name as the name token, then the body Game::save writes.
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

#include "campaign/campaign.h"
#include "campaign/campaignlink.h"
#include "campaign/mission.h"
#include "campaign/missions.h"
#include "campaign/objectives.h"
#include "foundation/gamerand.h"
#include "foundation/packfile.h"
#include "foundation/userfolder.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

constexpr int kLuytenMission = 10;

struct Settlement {
    int planet;
    int faction;
};
// The outer bodies are the rivals'; Gale, Hippensa and Bosiba are left for the player to land on.
constexpr Settlement kSettlements[] = {
    {4, FACTION_EUROPEAN},  // Luytel
    {7, FACTION_EUROPEAN},  // Twilight
    {5, FACTION_AMERICAN},  // Horizon
    {6, FACTION_AMERICAN},  // Apex
};

struct Fit {
    int slot;  // the design the chassis's button in the design window opens
    int chassis;
    int weapons[4];
    int modules[3];
};
// What is left of the Asian navy: corvettes and frigates, none of them able to jump.
constexpr Fit kDesigns[] = {
    {1, CHASSIS_CORVETTE, {20, 20, 3, 3}, {MODULE_ENERGISEDPLATING, MODULE_ENERGYSHIELD, 0}},
    {2, CHASSIS_FRIGATE, {28, 28, 20, 20}, {MODULE_ENERGISEDPLATING, MODULE_ENERGYSHIELD, MODULE_ARMOUR}},
};
// Ships of each of kDesigns in each of the three fleets.
constexpr int kFleets[3][2] = {{3, 0}, {2, 1}, {0, 2}};

bool fail(const char* what) {
    std::fprintf(stderr, "mkluytenstart: %s\n", what);
    return false;
}

bool buildstart(Game& game) {
    StarSystem& luyten = game.systems[kLuytenSystem];
    for (const Settlement& s : kSettlements) {
        Planet* p = missionplanet(kLuytenSystem, s.planet);
        if (!p || !colonise(p, &gFactions[s.faction], -1)) return fail("a rival colony found no site");
        static_cast<Colony*>(p->colonies.tail)->shipdaysleft = 0;
        simulateplanetyear(p);
    }
    for (int i = 0; i < int(sizeof kDesigns / sizeof kDesigns[0]); ++i) {
        Design& d = game.designs[kDesigns[i].slot];
        d.setchassis(kDesigns[i].chassis);
        for (int w : kDesigns[i].weapons)
            if (w) d.addweapon(w);
        for (int m : kDesigns[i].modules)
            if (m) d.addmodule(m);
        d.valid = 1;
    }
    Planet* star = &luyten.planets[0];
    const int player = gMission->playerfaction();
    for (const auto& counts : kFleets) {
        Fleet* f = new Fleet(true, star);
        for (int k = 0; k < 2; ++k)
            for (int n = 0; n < counts[k]; ++n) {
                const int d = kDesigns[k].slot;
                f->addship(d, true);
                Ship* s = new Ship(&game.designs[d], 0);
                s->owner = player;
                f->ships.pushback(s);
            }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mkluytenstart <pack> <out file>\n", stderr);
        return 2;
    }
    PackDirectory pack(argv[1]);
    if (!pack.loaded()) return fail("the pack did not load"), 1;
    if (pack.find("LUYTENDEMO.DAT")) return fail("the pack already holds a prepared start"), 1;
    linkcampaign();
    initbuildingtables();
    int status = 1;
    {
        Game game;
        gamesrand(2260);
        if (!startmission(kLuytenMission, true) || !game.systems || game.systemcount <= kLuytenSystem) {
            fail("the mission did not start");
        } else if (buildstart(game)) {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            std::string name = gMission->getname();
            for (char& c : name)
                if (c == ' ') c = '_';
            out << name << ' ';
            if (!game.save(out))
                fail("the world did not save");
            else if (!replacefile(argv[2], out.str()))
                fail("the file could not be written");
            else
                status = 0;
        }
        setmission(nullptr);
    }
    delete gObjectiveList;
    freebuildingtables();
    return status;
}
