/*
 * Turns clicks on bodies and sectors into orders that wait for a dialog's answer. confirmdeploy
 * either changes the selection or stores the body's index in gPendingDeployPlanet and opens the
 * travel dialog; executedeploy later resolves that index against the current system and sends the
 * selected fleet. ordercolonisation founds a colony at once on a planet where the player is
 * present; otherwise it looks for a source in the target's system, keeps the result in the
 * colonise fields of Game and tells the dialog whether the player may proceed.
 */
#include "ui/deploy.h"

#include <cmath>
#include <string>

#include "foundation/util.h"
#include "ui/guimanager.h"
#include "world/buildorders.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/ledger.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

// An index into the current system's planets, not a pointer, so it has a meaning only together
// with that system.
int gPendingDeployPlanet = -1;

namespace {

// A founding where the player is already present costs this, without a colony ship.
constexpr int kFoundingCost = 20000;
// Research that lengthens the colony ships' range, the second also halves their trip.
constexpr int kTechRange = 10, kTechFastShips = 11;

// Gives null for a missing game or system and for an index outside 0..planetcount-1, so callers
// can pass a stored or negative index without checking it first.
Planet* currentbody(int index) {
    Game* g = gGame;
    if (!g || !g->currentsystem || !g->currentsystem->planets) return nullptr;
    if (index < 0 || index >= g->currentsystem->planetcount) return nullptr;
    return &g->currentsystem->planets[index];
}

// The faction's entry in gFactions, or null when the table is not there or the number is out of
// range.
Faction* factionrecord(int f) { return gFactions && f >= 0 && f < FACTION_COUNT ? &gFactions[f] : nullptr; }

// The words bring their own spaces; nothing is put between the number and the word here.
std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + (n > 1 ? many : one);
}

// The distance of two bodies between their orbit points at time 0.
double orbitdistance(const Planet& a, const Planet& b) {
    // Widened to double before the subtraction. Height plays no part: the distance lies in the
    // orbit plane.
    const double dx = double(a.orbitx) - double(b.orbitx), dy = double(a.orbity) - double(b.orbity);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Expects days of 0 or more, since confirmdeploy turns back a negative travel time before asking.
std::string deployquestion(const std::string& name, int days, int strength, int defence) {
    std::string text = "Deploy Fleet to " + name + ".\n";
    if (days == 0) {
        text += "\nTravel Time: Instant";
    } else if (days <= 30) {
        // Exactly 30 still reads as days; 31 becomes "1 Month 1 Day" and 45 becomes "1 Month 15
        // Days".
        text += "\nTravel Time: " + plural(days, " Day", " Days") + ".\n";
    } else {
        text += "\nTravel Time: " + plural(days / 30, " Month ", " Months ") +
                plural(days % 30, " Day", " Days") + ".\n";
    }
    if (defence > 0)
        text += "\nYour Strength: \t\t" + std::to_string(strength) + "\nDefensive Strength: \t\t" +
                std::to_string(defence);
    return text + "\nDo you wish to proceed?";
}

void executedeploy() {
    Game* g = gGame;
    if (!g || !g->selectedfleet) return;
    Fleet* f = g->selectedfleet;
    // The pending index is used up even when it no longer resolves to a body, so the same order
    // cannot be given twice.
    if (f->travelling && gPendingDeployPlanet >= 0) {
        if (Planet* body = currentbody(gPendingDeployPlanet)) f->setdestination(body);
        gPendingDeployPlanet = -1;
    }
    g->selectedfleet = nullptr;
}

// With no fleet selected, or one that is not travelling, the click selects the body. A travelling
// fleet gets the travel question instead, and nothing moves until executedeploy runs.
void confirmdeploy(int index) {
    Game* g = gGame;
    Planet* body = currentbody(index);
    if (!g || !body) return;
    Fleet* f = g->selectedfleet;
    if (!f) {
        g->selectplanet(body);
        return;
    }
    if (!f->travelling) {
        g->selectplanet(body);
        // Read after selectplanet, so the fleet comes from the planet that is current now; the
        // selection becomes null if none orbits there.
        g->selectedfleet = g->currentplanet ? g->currentplanet->orbitfleet : nullptr;
        return;
    }
    const int days = f->traveldays(body);
    // A body the fleet cannot reach is not offered: the dialog's Travel would send it there.
    if (days < 0) return;
    // Stored before the dialog opens, because the confirmation takes no argument and finds its
    // body here.
    gPendingDeployPlanet = index;
    const int defence = gMissionHooks ? gMissionHooks->planetdefence(body) : 0;
    const std::string text = deployquestion(body->name, days, f->strength(), defence);
    if (gGuiManager) gGuiManager->showtraveldialog(text, "Travel");
}

void ordercolonisation(int sector) {
    Game* g = gGame;
    Planet* target = g ? g->currentplanet : nullptr;
    if (!target || !target->validsector(sector)) return;
    const int player = missionplayerfaction();
    Faction* faction = factionrecord(player);

    // Already present on the planet: a new colony at once, no ship.
    if (faction && target->presence && target->presence[player] != 0) {
        // Ten people leave the selected colony only if some remain: 11 becomes 1, while a colony
        // of 10 or fewer keeps its number and the founding still goes ahead.
        if (g->selectedcolony && g->selectedcolony->populationcount > 10)
            g->selectedcolony->populationcount -= 10;
        Colony* c = new Colony(target, faction, sector);
        g->selectedcolony = c;
        faction->post(-kFoundingCost, LEDGER_MISC);
        costpopup(-kFoundingCost);
        return;
    }

    // Where the colony ship comes from: the mission's choice, or the nearest shipyard in range.
    Planet* const given = gMissionHooks ? gMissionHooks->colonyshipsource(target->index) : nullptr;
    Planet* missionsource = given;
    const Research* research = Research::get();
    // Each unit of fuel reaches 12 distance units and each of the two topics adds 120. With 5 fuel
    // the range is 60, or 300 with both topics.
    int range = 12 * (faction ? faction->fueltoday : 0);
    if (research->isresearched(kTechRange)) range += 120;
    if (research->isresearched(kTechFastShips)) range += 120;
    bool blocked = true;
    // Body 0 as the mission's choice means a start from stellar orbit, so there is no source
    // planet to name or measure from.
    if (missionsource && missionsource->index == 0) {
        blocked = false;  // from stellar orbit
        missionsource = nullptr;
    }
    Planet* source = missionsource;
    Colony* sourcecolony = nullptr;
    bool found = false;
    double best = 0.0;
    int shortfall = -1;
    StarSystem* sys = target->system;
    // Body 0 is left out of the shipyard search.
    for (int j = 1; sys && sys->planets && j < sys->planetcount; ++j) {
        Planet& body = sys->planets[j];
        if (body.colonies.isempty()) continue;
        if (!found) source = nullptr;
        Colony* yard = nullptr;
        for (linkable* l = body.colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            if (c->factionid() == player && c->shipyards > 0) yard = c;
        }
        if (!yard) continue;
        const double d = orbitdistance(body, *target);
        // The nearest yard in range wins, and at equal distance the earlier body stays.
        if (d <= range && (!found || d < best)) {
            found = true;
            best = d;
            source = &body;
            sourcecolony = yard;
            blocked = false;
        } else if (d > range && !found) {
            blocked = true;
            // The missing fuel, with +11 rounding up: distance 100 against range 60 gives 51 / 12,
            // so 4 units. The smallest need of the yards out of range is kept for the refusal
            // text.
            const int need = int((d - range + 11.0) / 12.0);
            if (shortfall < 0 || need < shortfall) shortfall = need;
        }
    }
    // The mission's planet counts only when no yard of the player is in range, and its distance is
    // not held against the range. sourcecolony stays null here, so the order then carries no
    // source colony.
    if (!found && missionsource) {
        found = true;
        best = orbitdistance(*missionsource, *target);
        source = missionsource;
        blocked = false;
    }

    const std::string& name = target->name;
    std::string text;
    // Ownership is tested first, so a source in range does not help. A colonisesector of -1 marks
    // that no order is waiting.
    if (target->owner == 0) {
        text = "We cannot colonise " + name + " as it is already under UEO control.\n ";
        blocked = true;
        g->colonisesector = -1;
    } else if (!found) {
        if (gMissionHooks && gMissionHooks->colonisecheck(target, sector, text, blocked)) {
            // The mission's own answer; the record stays as it was.
        } else if (blocked) {
            text = "We cannot colonise " + name + " yet commander.\n ";
            // A shortfall of -1 means the search met no shipyard of the player out of range.
            // Otherwise 5 fuel and a shortfall of 4 read as "5 of the 9 required".
            if (shortfall >= 0) {
                const int fuel = faction ? faction->fueltoday : 0;
                text +=
                    "We need more fuel supplies or a shipyard closer to this destination.\n Currently we "
                    "have " +
                    std::to_string(fuel) + " of the " + std::to_string(fuel + shortfall) + " required.";
            } else {
                text += "You must first build a shipyard at one of your colonies.\n ";
            }
            g->colonisesector = -1;
        } else {
            text = "Preparing to colonise " + name + ".\n Source: Stellar Orbit\n \nDo you wish to proceed?";
            g->colonisetarget = target;
            g->colonisesector = sector;
            g->colonisedays = 1;
            g->colonisecost = 0;
            g->colonisesource = nullptr;
        }
    } else {
        // Halved before cost and time are taken, so the faster ships also lower the price:
        // distance 300 costs 80,000 and takes 300 days, halved it costs 50,000 and takes 150.
        if (research->isresearched(kTechFastShips)) best *= 0.5;
        const int cost = int(best * 200.0 + 20000.0);
        const int total = int(best);
        text = "Preparing to colonise " + name +
               ".\n Source planet: " + (source ? source->name : std::string()) + "\n Travel time:   ";
        // Split into years of 360 and months of 30 days, leaving out parts that are zero: 400
        // gives 1 year, 1 month, 10 days.
        int days = total;
        if (days >= 360) {
            const int years = days / 360;
            text += plural(years, " year", " years") + " ";
            days -= 360 * years;
        }
        if (days >= 30) {
            const int months = days / 30;
            text += plural(months, " month", " months") + " ";
            days -= 30 * months;
        }
        if (days >= 1) text += plural(days, " day", " days") + " ";
        text += "Total cost:    " + formatthousands(cost) + "$" + "\nDo you wish to proceed?";
        g->colonisetarget = target;
        g->colonisesector = sector;
        g->colonisedays = total;
        g->colonisecost = cost;
        g->colonisesource = sourcecolony;
    }
    if (gGuiManager) gGuiManager->showcolonisedialog(text, !blocked);
}
