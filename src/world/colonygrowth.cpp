// A colony's figures from its structures, its trade link, and its day.
#include <algorithm>

#include "world/message.h"
#include "world/messagelog.h"
#include "world/missionhooks.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/buildorders.h"
#include "world/colonyrules.h"
#include "world/faction.h"
#include "world/ledger.h"
#include "world/planet.h"
#include "world/starsystem.h"

// Indexed by the code upgradeblocker returns; its -1 has no text.
const char* const kUpgradeBlockerText[7] = {
    "<#F00>Needs More Food.<#>",
    "<#F80>Needs a Starport on the planet to Expand.<#>",
    "<#F80>Citizens Unhappy.<#>",
    "<#F80>Needs Goods to Expand.<#>",
    "<#F80>More Air Required to Expand.<#>",
    "<#F00>Needs more Power!<#>",
    "<#F00>Under Revolt!<#>",
};

namespace {
// Starting happiness by tier, before crowding, hunger and unrest. The sums for tiers 0 and 1 are
// later replaced by a flat 50.
const int kBaseHappiness[6] = {100, 85, 70, 65, 50, 35};

// Without mission hooks, faction 0 is the player and the tier cap is 5.
int playerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : 0; }
int maxtierat(Planet* p) { return gMissionHooks ? gMissionHooks->maxtierat(p) : 5; }
}  // namespace

// A type missing from the switch keeps needed at -1, so no tier is too small for it.
int Colony::canbuild(int type) const {
    if (shipdaysleft > 0) return BUILDFAIL_SHIPNOTARRIVED;
    int needed = -1;
    switch (type) {
        case BUILD_QUARTERS: needed = 2; break;
        case BUILD_QUARTERS2: needed = 3; break;
        case BUILD_QUARTERS3: needed = 4; break;
        case BUILD_GOODSFACTORY:
        case BUILD_SHIPYARD:
        case BUILD_RESEARCH:
        case BUILD_STARPORT: needed = 1; break;
        case BUILD_GOVERNMENT: needed = 4; break;
        default: break;
    }
    if (tier < needed) return BUILDFAIL_TOOSMALL;
    if (type == BUILD_GOVERNMENT && independence < 0) return BUILDFAIL_INDEPENDENT;
    if (type == BUILD_FARM && planet->atmosphere < 100) return BUILDFAIL_ATMOSPHERE;
    if (type == BUILD_STARPORT && tradepartner && tradepartner->starportholder) return BUILDFAIL_HASSTARPORT;
    if (type == BUILD_LANDINGAREA && tradeconnection) return BUILDFAIL_HASTRADE;
    return BUILDOK;
}

// Tries the claimed sectors first, then the frontier, and stops at the first that accepts. If all
// refuse, the popup shows the reason given by the last sector tried.
bool Colony::build(int type) {
    if (claimedcount + frontiercount == 0) return false;
    int code = BUILDOK;
    for (int i = 0; i < claimedcount + frontiercount; ++i) {
        int s = i < claimedcount ? claimed[i] : frontier[i - claimedcount];
        code = buildonsector(planet, s, this, type);
        if (code == BUILDOK) return true;
    }
    buildfailurepopup(code);
    return false;
}

// Adds one structure's share to totals that recalculate has just reset; a second call for the same
// structure would count it twice.
void Colony::applybuilding(int structure) {
    switch (structure) {
        case BUILD_ATMOSGENERATOR:
            powerneeded += 100;
            air = true;
            break;
        case BUILD_ATMOSCONVERTER:
            powerneeded += 500;
            unrest += 5;
            // This raises the planet's own atmosphere, which, unlike the colony totals,
            // recalculate does not reset.
            if (planet->atmosphere < 100) planet->atmosphere += 1;
            break;
        case BUILD_QUARTERS: {
            // Indexed by tier: the same quarters give 10 at tier 2 but only 1 at tier 5, so a
            // growing colony needs the larger kinds.
            static const int c[6] = {0, 0, 10, 5, 2, 1};
            if (tier >= 0 && tier <= 5) comfort += c[tier];
            break;
        }
        case BUILD_QUARTERS2: {
            static const int c[6] = {0, 0, 0, 15, 8, 4};
            powerneeded += 1;
            if (tier >= 0 && tier <= 5) comfort += c[tier];
            break;
        }
        case BUILD_QUARTERS3: {
            static const int c[6] = {0, 0, 0, 0, 25, 12};
            powerneeded += 5;
            if (tier >= 0 && tier <= 5) comfort += c[tier];
            break;
        }
        case BUILD_HYDROPONICS:
            powerneeded += 1;
            foodproduction += 1;
            break;
        case BUILD_AEROPONICS:
            powerneeded += 4;
            foodproduction += 2;
            upkeep += 1;
            break;
        case BUILD_FARM:
            powerneeded += 1;
            foodproduction += 2;
            upkeep += 2;
            break;
        case BUILD_SOLAR: powermade += planet->orbitx < 400 ? 4 : 1; break;
        case BUILD_NUCLEAR:
            powermade += 50;
            unrest += 5;
            upkeep += 100;
            break;
        case BUILD_RESEARCH:
            powerneeded += 25;
            researchfacility = true;
            break;
        case BUILD_GOODSFACTORY:
            powerneeded += 100;
            goodsfactories += 1;
            unrest += 5;
            upkeep += 100;
            break;
        case BUILD_CORPHUB2: powerneeded += 10; break;
        case BUILD_CORPHUB3: powerneeded += 25; break;
        case BUILD_FUELSYNTH:
            powerneeded += 5;
            fuelproduction += 1;
            unrest += 5;
            break;
        case BUILD_DRILLINGRIG:
            powerneeded += 1;
            fuelproduction += 1;
            unrest += 5;
            break;
        case BUILD_REFINERY:
            powerneeded += 25;
            unrest += 5;
            break;
        case BUILD_LANDINGAREA:
            powerneeded += 1;
            tradeconnection = true;
            unrest += 5;
            break;
        case BUILD_STARPORT: {
            powerneeded += 5;
            tradeconnection = true;
            unrest += 5;
            // ref is the faction's first colony on the planet. This colony takes the starport from
            // it unless its own tier is lower, or ref already holds the starport with at least as
            // many people: at equal tiers, 800 people beat a holder with 500.
            Colony* ref = nullptr;
            for (linkable* l = planet->colonies.head; l && !ref; l = l->next)
                if (static_cast<Colony*>(l)->faction == faction) ref = static_cast<Colony*>(l);
            if (ref == this) {
                starportholder = true;
            } else if (ref && ((ref->starportholder && ref->populationcount >= populationcount) ||
                               tier < ref->tier)) {
                // The first colony keeps the starport.
            } else {
                if (ref) ref->starportholder = false;
                // At the front of the list this colony becomes ref in the next search, and so
                // keeps the starport on later recalculations.
                planet->colonies.pushfront(this);
                starportholder = true;
            }
            break;
        }
        case BUILD_SHIPYARD:
            powerneeded += 10;
            shipyards += 1;
            unrest += 5;
            upkeep += 100;
            break;
        case BUILD_MINE:
            powerneeded += 1;
            oreproduction += 1;
            unrest += 2;
            break;
        case BUILD_ORBITALRECEIVER:
            powerneeded += 10;
            oreproduction += 5;
            fuelproduction += 5;
            unrest += 5;
            break;
        case BUILD_INDUSTRIAL:
            powerneeded += 25;
            industrycapacity += 10;
            unrest += 5;
            break;
        case BUILD_RADAR: powerneeded += 50; break;
        case BUILD_TURRET:
            powerneeded += 50;
            unrest += 5;
            break;
        case BUILD_SHIELDGEN:
            powerneeded += 100;
            shieldgenerator = true;
            break;
        case BUILD_POWERSTATION:
            powermade += 20;
            unrest += 1;
            upkeep += 10;
            break;
        case BUILD_GATESTABILISER:
            powerneeded += 100;
            unrest += 5;
            upkeep += 1000;
            break;
        case BUILD_GOVERNMENT: powerneeded += 25; break;
        case BUILD_INFECTEDHYDRO: powerneeded += 1; break;
        default: break;
    }
}

// Works in a fixed order: structure totals, trade link, happiness, food. Hunger is judged by the
// food supply left from the previous run, as the new one is worked out only near the end.
void Colony::recalculate() {
    // Both start at 1, so a colony without structures has the power it needs.
    powermade = 1;
    powerneeded = 1;
    oreproduction = industrycapacity = fuelproduction = foodproduction = 0;
    goodsfactories = upkeep = shipyards = 0;
    researchfacility = shieldgenerator = starportholder = tradeconnection = false;
    air = planet->atmosphere >= 100;
    comfort = 0;
    unrest = 0;
    const int threshold = tierthreshold();
    if (foodsupply < threshold) unrest = clampto32(int64_t(threshold) - foodsupply);
    for (int i = 0; i < claimedcount; ++i) applybuilding(planet->structures[claimed[i]]);
    for (int i = 0; i < frontiercount; ++i) applybuilding(planet->structures[frontier[i]]);

    // Trade link with an earlier colony of the same faction on this planet.
    if (!tradelinked && tradeconnection && planet->colonies.head != this) {
        Colony* found = nullptr;
        // Stopping at this colony lets it link only to colonies ahead of it in the list. One with
        // a partner of its own is passed over, as monthlyeconomy would cut such a link.
        for (linkable* l = planet->colonies.head; l && l != this && !found; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            if (c->faction == faction && c->tradeconnection && !c->tradepartner) found = c;
        }
        if (found) {
            if (gMissionHooks) gMissionHooks->ontradelink();
            tradepartner = found;
            tradelinked = true;
            if (!found->tradelinked) {
                found->tradelinked = true;
                if (!found->starportholder) {
                    found->tradepartner = this;
                    foodimports += found->foodexports;
                }
            }
            // A partner's imports must contain the exports of the colonies that feed it. The
            // destructor, monthlyeconomy and the export step below therefore subtract the old
            // exports before the link or the figure changes.
            found->foodimports += foodexports;
        }
    }

    int64_t base = (tier >= 0 && tier <= 5) ? kBaseHappiness[tier] : 0;
    const int64_t low = populationlow(), high = populationhigh(), people = populationcount;
    // At tier 2 the base of 70 sinks by up to 15 between 1000 and 5000 people, so 3000 gives 70 -
    // 7 = 63. Above the range it shrinks in proportion: 10000 people give 55 * 5000 / 10000 = 27.
    if (people > high && people > 0)
        base = (base - 15) * high / people;
    else if (people > low && high > low)
        base = base + 15 * (low - people) / (high - low);
    // Hunger cuts twice: with 3 of the 6 food tier 2 needs, a base of 63 becomes 31, and the three
    // points of unrest take off another 6.
    if (foodsupply < threshold && threshold != 0) base = int64_t(foodsupply) * base / threshold;
    int64_t h = base + comfort - 2 * int64_t(unrest);
    const int fid = factionid();
    if (planet->owner != fid) {
        if (planet->owner == 0 || planet->owner == 5)
            h -= 50;
        else if (planet->owner >= 1 && planet->owner <= 6)
            h -= 10;
    }
    // Building a government makes independence negative, so this subtraction then adds to
    // happiness.
    h -= independence;
    // Small colonies drop all the sums above, but the faction modifier and the partner's average
    // still apply to the 50.
    if (tier == 0 || tier == 1) h = 50;
    const float modifier = colonyrules::happinessmodifier(faction);
    h = independence >= 0 ? int64_t(float(h) + modifier) : int64_t(float(h) + modifier * 0.5f);
    if (tradepartner) h = int64_t((float(h) + tradepartner->happiness) * 0.5);
    // load rejects happiness outside this range, so the clamp also keeps saved records readable.
    happiness = float(std::clamp<int64_t>(h, 0, 100));

    // Food is cut to the share of power met, and one unit is free: 9 produced with 50 of 100 power
    // give 4 + 1 = 5.
    if (powerneeded > 0)
        foodsupply = clampto32(int64_t(foodproduction) * std::min(powermade, powerneeded) / powerneeded + 1);
    else
        foodsupply = 1;

    if (Colony* p = tradepartner) {
        p->foodimports -= foodexports;
        foodexports = 0;
        // Food goes only to a partner that holds the starport. At tier 1 (t = 3, n = 6) a supply
        // of 7 sends half its surplus, 2; above 9, all over 6 goes, so 12 sends 6. At 9 both ways
        // leave 6, so there is no jump.
        const int t = threshold, n = nexttierthreshold();
        if (p->starportholder && foodsupply > t) {
            foodexports = foodsupply > 2 * n - t ? foodsupply - n : (foodsupply - t) / 2;
            p->foodimports += foodexports;
        }
    }
    foodsupply = clampto32(int64_t(foodsupply) + foodimports - foodexports);
    // The free unit joins the production figure only now, because the supply formula has already
    // added it.
    foodproduction += 1;
    if (fid == playerfaction() && gMissionHooks) gMissionHooks->oncolonyupdate(this);
}

// The demands build up: each early true spares a lower tier the tests that follow. The food asked
// for is also the supply at which population() reaches populationhigh, so people can fill the
// range.
bool Colony::canupgrade() const {
    if (tier >= maxtierat(planet)) return false;
    if (foodsupply < nexttierthreshold()) return false;
    if (powermade < powerneeded) return false;
    if (populationcount < populationhigh()) return false;
    if (tier == 0) return true;
    if (!tradelinked && !starportholder && !tradepartner) return false;
    if (tier == 1) return true;
    if (happiness < 40.0f) return false;
    if (goods <= 0 && !(tradepartner && tradepartner->goods > 0)) return false;
    if (tier == 2) return true;
    if (!air || planet->owner != factionid()) return false;
    if (tier == 3) return true;
    // The last step needs the starport in this colony itself; a partner's is not enough.
    return tier == 4 && starportholder;
}

// Later tests overwrite earlier ones, so their order sets the priority: revolt beats lack of
// power, which beats hunger. The growth hints need the next tier's food to be there already, and
// -1 means there is nothing to report.
int Colony::upgradeblocker() const {
    int code = -1;
    const int cap = maxtierat(planet);
    if (foodsupply >= nexttierthreshold()) {
        if (tier >= 3 && tier < cap && !air && colonyrules::techavailable(5)) code = 4;
        if (tier >= 2) {
            if (happiness < 40.0f) code = 2;
            if (tier < cap && goods <= 0 && !(tradepartner && tradepartner->goods > 0) &&
                (colonyrules::techavailable(7) || cap >= 3))
                code = 3;
        }
        if (tier >= 1 && !tradelinked && !starportholder && !tradepartner && colonyrules::techavailable(0))
            code = 1;
    }
    if (foodsupply < tierthreshold()) code = 0;
    if (powermade < powerneeded) code = 5;
    if (happiness < 20.0f) code = 6;
    return code;
}

bool Colony::autobuildat(int sector, int type) {
    // s refers to the planet's own entry, so writes to it change the planet at once. Hydroponics
    // make room once food exceeds the next tier's need, which is above 10 at tier 2.
    int& s = planet->structures[sector];
    if ((s == BUILD_SOLAR && colonyrules::techresearched(9)) ||
        (s == BUILD_POWERSTATION && colonyrules::techresearched(12)) ||
        (s == BUILD_HYDROPONICS && foodsupply > nexttierthreshold()))
        s = STRUCTURE_NONE;
    if (planet->canbuild(sector, type, factionid()) != BUILDOK) return false;
    s = type;
    // The destructor takes this back when a receiver is lost; dailyupdate orders receivers only
    // while the count is below orbitalbodies.
    if (type == BUILD_ORBITALRECEIVER) planet->receiversbuilt += 1;
    // The sign marks a government: 12 months become -12, and 0 becomes -1 because negating it
    // would change nothing. monthlyeconomy then stops counting up.
    if (type == BUILD_GOVERNMENT && independence >= 0) independence = independence == 0 ? -1 : -independence;
    // Recalculating after each building lets the later tests in dailyupdate see the new power,
    // trade and food figures.
    recalculate();
    return true;
}

bool Colony::autobuild(int type) {
    // Claimed land is used before the frontier, and one call places at most one structure.
    for (int i = 0; i < claimedcount; ++i)
        if (autobuildat(claimed[i], type)) return true;
    for (int i = 0; i < frontiercount; ++i)
        if (autobuildat(frontier[i], type)) return true;
    return false;
}

void Colony::dailyupdate(MessageLog& log) {
    const int fid = factionid();
    const bool player = fid == playerfaction();
    // Colonies on this one body have their headcount reset every day, so the change worked out
    // below lasts only until the next.
    if (planet->system && planet->system->index == 0 && planet->index == 3) populationcount = 6500000;

    if (shipdaysleft > 0) {
        shipdaysleft -= 1;
        if (shipdaysleft == 0) {
            // The landing area gives the colony the trade connection that a link to a partner
            // requires.
            autobuild(BUILD_LANDINGAREA);
            if (player) {
                TransientMessage* m = new TransientMessage();
                m->icon = -16;
                m->planet = planet;
                m->advisor = 0;
                m->sector = homesector;
                m->textid = 9;
                log.add(m, 1);
                if (gMissionHooks) gMissionHooks->oncolonyestablished(planet);
            }
        }
    }

    // Has to come before the steps below, which read power, production and air; it runs even while
    // the ship is on its way.
    recalculate();
    const int needed = std::max(powerneeded, 1);
    if (player && fuelproduction > 0)
        planet->fueltoday += clampto32(int64_t(fuelproduction) * std::min(powermade, powerneeded) / needed);
    if (planet->owner == fid) planet->shipyardcapacity += clampto32(int64_t(powermade) * shipyards / needed);

    const int old = populationcount;
    const int supported = population();
    int p = old;
    if (old < supported) {
        // Without air, happiness scales growth from tier 2 up: 3000 people at 50 grow by 10 * 0.5
        // + 1 to 3006, and with air to 3011. The extra 1 keeps colonies under 300 people growing,
        // where old / 300 is 0.
        if (tier >= 2 && !air) {
            float grown = float(old / 300) * happiness * 0.01f + float(old);
            p = clampto32(int64_t(double(grown) + 1.0));
        } else {
            p = clampto32(int64_t(old) + old / 300 + 1 + (foodimports >= 10 ? 1 : 0));
        }
        p = std::min(p, supported);
    }
    // Loss is gradual: 3000 people fall to 2989 in a day, but never below what the food supports.
    if (p > supported) p = std::max(p - p / 300 - 1, supported);
    populationcount = p;
    populationchange = p - old;

    if (tier < 5 && canupgrade()) {
        upgrade(&log);
        // upgrade posts its message for the player alone, so a rival's new station is announced
        // here. A station also doubles the price monthlyeconomy books for goods sold through a
        // starport.
        if (tier == 4 && !player && starportholder && !planet->station) {
            Message* m = new Message();
            m->icon = 1;
            m->advisor = fid == 2 ? 8 : fid == 3 ? 6 : fid == 5 ? 9 : 7;
            m->planet = planet;
            m->sector = homesector;
            m->textid = 53;
            log.add(m, 1);
            planet->station = 1;
        }
    }

    if (player && researchfacility) colonyrules::fundresearch(faction, log);

    if (player) {
        if (gMissionHooks) gMissionHooks->oncolonydaily(this);
        if (researchfacility && powermade >= powerneeded) planet->surveyed = 1;
    } else if (gMissionHooks) {
        gMissionHooks->onrivalcolonydaily(this);
    }

    if (player || fid == FACTION_PIRATE) return;
    // Computer factions build for themselves.
    if (powermade < powerneeded) {
        // A power shortage cuts food and industry alike, so it is dealt with first and alone that
        // day.
        if (colonyrules::techresearched(12))
            autobuild(BUILD_NUCLEAR);
        else if (colonyrules::techresearched(9))
            autobuild(BUILD_POWERSTATION);
        else
            autobuild(BUILD_SOLAR);
        return;
    }
    // These needs are independent, so several can be built on one day; from the industrial test
    // on, the first need that applies ends the day.
    if (planet->mineralchance > 0) autobuild(BUILD_MINE);
    if (planet->oilchance > 0) autobuild(BUILD_DRILLINGRIG);
    if (planet->receiversbuilt < planet->orbitalbodies) autobuild(BUILD_ORBITALRECEIVER);
    if (!tradeconnection) autobuild(BUILD_LANDINGAREA);
    if (!starportholder && !tradepartner) autobuild(BUILD_STARPORT);
    if (tier >= 2 && goods <= 0 && goodsfactories == 0 && planet->orbitalbodies == 0 &&
        planet->mineralchance <= 0)
        autobuild(BUILD_GOODSFACTORY);
    // Each industrial building adds 10 capacity: an ore output of 25 earns the first, and 50 a
    // second.
    if ((oreproduction >= 25 && industrycapacity == 0) || (oreproduction >= 50 && industrycapacity < 20)) {
        autobuild(BUILD_INDUSTRIAL);
        return;
    }
    // 40 is also the happiness canupgrade asks for from tier 2 up.
    if (happiness < 40.0f && tier == 2) {
        autobuild(BUILD_QUARTERS);
        return;
    }
    if (happiness < 60.0f && tier == 3) {
        autobuild(BUILD_QUARTERS2);
        return;
    }
    // Placing the government turns independence negative, so this test does not fire again for the
    // same colony.
    if (independence > 50 && (tier == 4 || tier == 5)) {
        autobuild(BUILD_GOVERNMENT);
        return;
    }
    if (happiness < 60.0f && (tier == 4 || tier == 5)) {
        autobuild(BUILD_QUARTERS3);
        return;
    }
    if (populationcount > 50000 && !air) {
        autobuild(BUILD_ATMOSGENERATOR);
        return;
    }
    // Building stops at the threshold and autobuildat clears hydroponics only above it, so the two
    // do not undo each other. While bit 32 of the mission flags is clear, colonies above tier 1 on
    // the planet with index 2 get none.
    if (foodsupply < nexttierthreshold()) {
        const bool spared = !(colonyrules::missionflags() & 32) && tier > 1 && planet->index == 2;
        if (!spared) autobuild(BUILD_HYDROPONICS);
    }
}
