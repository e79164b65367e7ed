/*
 * Plays the first mission from the same random seed at each call, stepping the clock by a fixed
 * time and timing Game::update alone. Every third month benchraid tries to set raiders on the home
 * fleet's planet, and the same loop of updates fights that battle out. The world's saved state is
 * hashed before the game is deleted, so that runs can be compared. The run works through globals
 * such as gGame, gMission and the clock, so two runs must not overlap.
 */
#include "gameyear.h"

#include <chrono>
#include <sstream>
#include <string>

#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "foundation/gamerand.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"
#include "world/ship.h"
#include "world/starsystem.h"

namespace {

constexpr int kFleetShips = 6;

// The player's home: the first body of the home system with a colony of the player.
Planet* homeplanet(Game& game, int player) {
    StarSystem& home = game.systems[0];
    for (int p = 0; p < home.planetcount; ++p)
        for (linkable* l = home.planets[p].colonies.head; l; l = l->next)
            if (static_cast<Colony*>(l)->factionid() == player) return &home.planets[p];
    // Finding no colony is allowed for: benchgameyear then makes no fleet, and benchraid refuses
    // the null one.
    return nullptr;
}

// A fleet of armed corvettes at the player's home, so that raids have something to fight.
Fleet* makefleet(Game& game, Planet& home, int player) {
    Design& d = game.designs[0];
    d.setchassis(CHASSIS_CORVETTE);
    d.addweapon(2);
    d.valid = 1;
    Fleet* f = new Fleet(true, &home);
    f->ordered[0] = kFleetShips;
    for (int i = 0; i < kFleetShips; ++i) {
        Ship* s = new Ship(&d, 0);
        s->owner = player;
        f->ships.pushback(s);
    }
    return f;
}

uint64_t fnv(const std::string& s, uint64_t h) {
    // This is FNV-1a: the byte goes in before the multiplication. As unsigned char it stays within
    // 0 to 255, where a negative char would flip the high bits of h too.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Every system and fleet as saved, with the date and every faction's cash.
uint64_t worlddigest(Game& game) {
    std::ostringstream out;
    // Seventeen significant digits tell any two doubles apart, so a tiny difference between runs
    // still reaches the hash.
    out.precision(17);
    out << game.year << ' ' << game.month << ' ' << game.day << '\n';
    for (int f = 0; f < FACTION_COUNT; ++f)
        out << gFactions[f].cash() << ' ' << gFactions[f].smoothedincome << '\n';
    for (int i = 0; i < game.systemcount; ++i) game.systems[i].save(out, &game);
    for (linkable* l = game.fleets.head; l; l = l->next) static_cast<Fleet*>(l)->save(out);
    return fnv(out.str(), 14695981039346656037ull);
}

}  // namespace

// Raiders strike the planet where the fleet stands while no battle runs there; the frame
// update fights the battle to its end.
bool benchraid(Game& game, Fleet* fleet) {
    if (!fleet || fleet->ships.isempty() || fleet->destination || !fleet->location) return false;
    Planet& p = *fleet->location;
    if (p.combat) return false;
    Planet::spawnraiders(&p, p.ships, 30, FACTION_AFRICAN);
    if (p.ships.isempty()) return false;
    for (linkable* l = p.ships.head; l; l = l->next) static_cast<Ship*>(l)->placedefender();
    for (linkable* l = fleet->ships.head; l; l = l->next) static_cast<Ship*>(l)->placeinformation();
    p.combat = 1;
    game.currentplanet = &p;
    game.currentsystem = p.system;
    return true;
}

GameYearResult benchgameyear(int years, float frametime) {
    GameYearResult r;
    // Tables that already exist are left alone; only those made here are freed at the end.
    const bool ownstables = !gBuildingFlags;
    if (ownstables) initbuildingtables();
    Game* previous = gGame;
    gamesrand(1);
    resetclock();
    Game* game = new Game();
    Profile* profile = gProfile ? nullptr : new Profile();
    gDifficulty = 0;
    if (!startmission(0, true)) {
        delete game;
        delete profile;
        return r;
    }
    interfacehooks().setmenu(MENU_NONE, 0);
    interfacehooks().updatemenu();
    setgamespeed(3);

    const int player = gMission->playerfaction();
    Planet* home = homeplanet(*game, player);
    Fleet* fleet = home ? makefleet(*game, *home, player) : nullptr;

    // Counted in months: year 10, month 3 and years 1 give 11 * 12 + 3 = 135, while the loop's
    // count begins at 123, 12 months short.
    const long target = (long(game->year) + years) * 12 + game->month;
    const long framecap = long(years) * 12 * 30 * 100 + 1000;  // a stuck clock stops the run
    int lastmonth = game->month, months = 0;
    Planet* battleat = nullptr;
    double total = 0.0;
    while (long(game->year) * 12 + game->month < target && r.frames < framecap && game->missionresult == 0) {
        updateclock(frametime);
        const auto t0 = std::chrono::steady_clock::now();
        game->update();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++r.frames;
        if (battleat) ++r.battleframes;
        // Tested in each frame, ahead of the month check below, so that a battle ending in
        // mid-month is noticed at once.
        if (battleat && !battleat->combat) {
            battleat = nullptr;
            setgamespeed(3);
        }
        if (game->month == lastmonth) continue;
        lastmonth = game->month;
        ++months;
        // benchraid stands last because it changes the world: it is reached only at month changes
        // 3, 6, 9 and so on, with no battle running. A refused raid is tried again three months
        // later.
        if (months % 3 == 0 && !battleat && benchraid(*game, fleet)) {
            battleat = fleet->location;
            ++r.battles;
        }
        // Posted messages slow the clock: the player keeps it at full speed.
        setgamespeed(3);
    }
    r.ms = total;
    r.missionresult = game->missionresult;
    r.digest = worlddigest(*game);

    delete game;
    delete profile;
    setmission(nullptr);
    delete gObjectiveList;
    gObjectiveList = nullptr;
    resetclock();
    if (ownstables) freebuildingtables();
    gGame = previous;
    return r;
}
