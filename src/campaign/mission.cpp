/*
 * Gives the default behaviour behind the mission hooks, plus helpers that mission scripts share
 * for messages, objectives and unlocks. The simulation reaches the running mission through
 * gMissionHooks, which setmission keeps equal to gMission. Many hooks here do nothing or return a
 * fixed answer, while others carry real rules for raids, debt, hyperspace jumps and hostility.
 * They work directly on shared state such as gGame, gFactions and the objective tracker. Hooks
 * call one another virtually in most places, so overriding playerfaction or maxtier also changes
 * the defaults built on them.
 */
#include "campaign/mission.h"

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "campaign/campaign.h"
#include "world/message.h"
#include "world/sounddirector.h"
#include "campaign/mission_raiders.h"
#include "foundation/gamerand.h"
#include "world/colony.h"
#include "world/building.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/starsystem.h"
#include "world/worldsetup.h"

Mission* gMission = nullptr;

// Both globals must change together: the simulation calls through one and the campaign code
// through the other.
void setmission(Mission* m) {
    gMission = m;
    gMissionHooks = m;
}

// A null name becomes an empty one, since building a std::string from a null pointer is undefined.
Mission::Mission(const char* n) : name(n ? n : "") {}
Mission::~Mission() = default;

// Resets the universe first, then needs a first system with at least five planets because planets
// 3 and 4 are used below. If that fails, it returns with the universe reset but no colony founded.
// On success planets 3 and 4 alone are known, and planet 4 ends up current with a new colony.
void Mission::setup(bool) {
    resetuniverse();
    if (!gGame->systems || gGame->systems[0].planetcount < 5) return;
    StarSystem& home = gGame->systems[0];
    gGame->currentsystem = &home;
    gGame->currentplanet = &home.planets[3];
    for (int i = 0; i < home.planetcount; ++i) home.planets[i].known = 0;
    home.planets[3].known = 1;
    home.planets[4].known = 1;
    // The universe build has already given Terra its prepared surface and MegaCity; a
    // second load would found a second MegaCity over the first one's claim.
    if (gGame->currentplanet->colonies.isempty()) loadplanetdata(*gGame->currentplanet);
    gGame->currentplanet = &home.planets[4];
    new Colony(gGame->currentplanet, &gFactions[FACTION_COLONIAL], 20);
}

// Cycles through tracks 1 to 5 by mission index: index 4 gives track 5, index 5 gives track 1
// again.
void Mission::choosemusic() { gPendingMusicTrack = gMissionIndex % 5 + 1; }

void Mission::oncolonyupdate(Colony*) {}
void Mission::daily() {}
void Mission::oncolonydaily(Colony*) {}
void Mission::onrivalcolonydaily(Colony*) {}
void Mission::monthly() {}

// Starts a raid by a computer faction to win back a planet it owns and the player contests. Pirate
// and unowned planets are left out. The strength is halfway between the faction's average and its
// pool: with an average of 400 and a pool of 1000, 700 goes to the planet and 300 stays.
void Mission::planetai(Planet* planet) {
    if (!planet) return;
    const int player = playerfaction();
    const int owner = planet->owner;
    if (owner < 0 || owner >= FACTION_COUNT || owner == player || owner == FACTION_PIRATE) return;
    if (planet->contester != player) return;
    // A raid with strength or reserve left blocks a new one, so the faction does not pay twice for
    // the same planet.
    if (planet->raidstrength + planet->raidreserve != 0) return;
    Faction& f = gFactions[owner];
    // The sum is made in 64 bits so that two large values cannot overflow before the halving.
    const int x = int((int64_t(f.average()) + f.strengthpool) / 2);
    planet->raidstrength = x;
    f.strengthpool -= x;
    // The whole reserve moves to the planet, which leaves the faction's own at zero.
    planet->raidreserve = f.raidreserve;
    f.raidreserve -= planet->raidreserve;
    planet->raidfaction = owner;
    planet->raidcountdown = 12;
    postattackwarning(planet);
}

// Moves at most one stage per call, and only while cash is below zero. The first debt brings
// 100000, a credit rating under -25 brings 250000, and one under -50 brings the closing message.
// The stage lives in gGame and never goes down here, so each grant is given once per stage
// sequence.
void Mission::checkdebt(Faction* faction) {
    if (!faction || faction->cash() >= 0) return;
    int& stage = gGame->missionstage;
    switch (stage) {
        case 0:
            stage = 1;
            faction->post(100000, 1);
            postmessage(1, 37, 1, -1);
            break;
        case 1:
            if (faction->creditrating < -25.0f) {
                stage = 2;
                faction->post(250000, 1);
                postmessage(1, 38, 2, -1);
            }
            break;
        case 2:
            if (faction->creditrating < -50.0f) {
                stage = 3;
                // Link 1 is an end code but not a win code (see isendcode and iswincode), so this
                // message ends the mission as a loss.
                postandshowmessage(1, 39, 2, 1);
            }
            break;
        default: break;
    }
}

void Mission::aimonthly(Faction*) {}
void Mission::yearly() {}

// Buys random groups the strength can pay for until none is affordable or the next would pass the
// ship limit. With 95 ships made, a group of 5 still fits, but a group of 6 stops the loop and is
// not paid for.
int Mission::spawnraiders(Planet*, linklist& ships, int strength, int faction) {
    const int year = gGame ? gGame->year : 0;
    int made = 0;
    for (;;) {
        const int n = raideroptionsaffordable(faction, strength);
        if (n == 0) return strength;
        const int option = gamerand() % n;
        const RaiderGroup group = raidergroup(faction, option, year);
        // However much strength a raid carries, one battle gets so many ships; the rest
        // stays unspent and goes back to the pool.
        if (made + group.count > kRaidShipLimit) return strength;
        made += group.count;
        Ship* leader = nullptr;
        for (int i = 0; i < group.count; ++i) {
            // The first ship of a group is made with a null leader, and the rest are handed that
            // ship as theirs.
            Ship* s = makeraidership(group.ships[i], faction, leader);
            if (i == 0) leader = s;
            ships.pushback(s);
        }
        strength -= group.cost;
    }
}

bool Mission::colonisecheck(Planet*, int, std::string&, bool&) { return false; }

// With no current system every system counts as active, even a null one; otherwise systems are
// matched by index.
bool Mission::issystemactive(StarSystem* system) {
    if (!gGame->currentsystem) return true;
    return system && system->index == gGame->currentsystem->index;
}

bool Mission::shipsavailable() { return gMissionIndex >= 2; }
void Mission::ontechresearched(int) {}

void Mission::onbuildingbuilt(int buildingtype) {
    if (buildingtype != 29) return;  // Government Building
    Colony* c = gGame->selectedcolony;
    // Only a positive value is negated, say 30 to -30, so a second such building does not turn it
    // back.
    if (c && c->independence > 0) c->independence = -c->independence;
}

// Deletes the planet's hostile colonies while walking their list, so the next link is read before
// the delete. The selection is cleared first if it points at a doomed colony, or it would be left
// dangling.
void Mission::removehostilecolonies(Planet* planet) {
    if (!planet) return;
    linkable* l = planet->colonies.head;
    while (l) {
        linkable* next = l->next;
        Colony* c = static_cast<Colony*>(l);
        // The qualified name calls the base rule directly, so a mission's override of ishostile
        // has no effect here.
        if (Mission::ishostile(c->factionid())) {
            if (gGame->selectedcolony == c) gGame->selectedcolony = nullptr;
            delete c;
        }
        l = next;
    }
}

void Mission::oncontrolchange(Planet*, int, int) {}
void Mission::onfleetarrival(int, Planet*) {}
void Mission::onfleetday() {}

void Mission::fleetexperience(Fleet* fleet) {
    if (fleet) applyexperiencelevel(fleet->experience, fleet->experiencecap);
}

void Mission::oncolonyfounded(Planet*) {}
void Mission::oncolonised(Colony*) {}
void Mission::oncolonyestablished(Planet*) {}
void Mission::oncolonytier(Planet*, int, int) {}

// A hyperspace jump leaves everything but the travelling fleet behind: the other fleets are
// deleted, the player's debt is wiped, and raid countdowns in the old system are zeroed. A null
// fleet would match nothing, so all fleets would go.
void Mission::onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem*) {
    linkable* keep = fleet;
    for (linkable* l = gGame->fleets.head; l;) {
        linkable* next = l->next;
        if (l != keep) delete l;
        l = next;
    }
    gGame->selectedfleet = fleet;
    const int pf = playerfaction();
    if (gFactions && pf >= 0 && pf < FACTION_COUNT) {
        Faction& f = gFactions[pf];
        const int cash = f.cash();
        if (cash < 0) {
            // Negating INT32_MIN overflows an int, so that one value is paid off with INT32_MAX
            // instead.
            f.post(cash == INT32_MIN ? INT32_MAX : -cash, 1);
            if (f.creditrating < 0.0f) f.creditrating = 0.0f;
        }
    }
    if (from)
        for (int i = 0; i < from->planetcount; ++i) from->planets[i].raidcountdown = 0;
    // The date moves on here only when no jump is marked as running.
    if (!gGame->jumprunning) gGame->advancedate(1);
}

// Unlike a hyperspace jump, gate travel leaves other fleets, debt and countdowns alone.
void Mission::ongatetravel(Fleet* fleet, StarSystem*, StarSystem*) { gGame->selectedfleet = fleet; }

void Mission::outfitstation(Design* design, int) {
    if (!design) return;
    const StationFit fit = stationfit();
    for (const RaiderShip::Fit& w : fit.weapons) design->setweapon(w.id, w.slot);
    for (const RaiderShip::Fit& m : fit.modules) design->setmodule(m.id, m.slot);
}

void Mission::onmissionend() {}
void Mission::onmessageposted() {}
void Mission::onmessageopened() {}
void Mission::onmessagedeleted() {}
void Mission::onplanetview() {}
void Mission::oncolonyselected() {}
void Mission::ontradelink() {}
void Mission::onmineralsinrange() {}

std::string Mission::objectivetext(int, Planet*) { return std::string(); }

// Adds two tracker counts, each worth up to half of the percentage. With four objectives, a
// missiontotal of 4 and a missiondone of 2 give 6 * 50 / 4 = 75. The division is done in integers,
// so fractions are dropped before the cast. When objectivecount is 0, as in this class, the
// general counts are measured against a fixed 2.
float Mission::progress() {
    const ObjectiveList* list = ObjectiveList::get();
    if (!list) return 0.0f;
    const int n = objectivecount();
    if (n > 0) return static_cast<float>((list->missiontotal + list->missiondone) * 50 / n);
    return static_cast<float>((list->done + list->total) * 50 / 2);
}

int Mission::objectivecount() { return 0; }
// Code 0 ends the mission as a win and code 1 ends it without one; scripts pass -1 as the link of
// a message that ends nothing.
bool Mission::isendcode(int linkcode) { return linkcode == 0 || linkcode == 1; }
bool Mission::iswincode(int linkcode) { return linkcode == 0; }
Planet* Mission::colonyshipsource(int) { return nullptr; }
int Mission::maxtier() { return 5; }
int Mission::maxtierat(Planet*) { return maxtier(); }
bool Mission::announcerange() { return true; }
int Mission::playerfaction() { return FACTION_COLONIAL; }
int Mission::fleetslots() { return 1; }
bool Mission::hyperdrivereachable(StarSystem* system) { return system && system->explored; }
bool Mission::gatereachable(StarSystem*) { return false; }
float Mission::maxfleetexperience() { return 5.0f; }

// A planet with neither contester nor owner (both -1) reports no defence, whatever its defence
// field holds.
int Mission::planetdefence(Planet* planet) {
    if (!planet) return 0;
    const int side = planet->contester != -1 ? planet->contester : planet->owner;
    return side == -1 ? 0 : planet->defence;
}

// Counts colonies in the current system only; those elsewhere are not included.
int Mission::playercolonycount() {
    StarSystem* system = gGame->currentsystem;
    if (!system) return 0;
    const int player = playerfaction();
    int count = 0;
    for (int i = 0; i < system->planetcount; ++i)
        for (linkable* l = system->planets[i].colonies.head; l; l = l->next)
            if (static_cast<Colony*>(l)->factionid() == player) ++count;
    return count;
}

int Mission::combatrating() { return 0; }
int Mission::economyrating() { return 1; }
const char* Mission::briefing() { return ""; }

// Pirates are always hostile; five other factions each have one bit in the log's missionflags.
// Flags of 0x240 make FACTION_UEO (0x200) and FACTION_EUROPEAN (0x40) hostile and leave the rest
// at peace.
bool Mission::ishostile(int faction) {
    const uint32_t flags = gGame->messagelog.missionflags;
    switch (faction) {
        case FACTION_PIRATE: return true;
        case FACTION_UEO: return (flags & 0x200) != 0;
        case FACTION_EUROPEAN: return (flags & 0x40) != 0;
        case FACTION_ASIAN: return (flags & 0x100) != 0;
        case FACTION_AMERICAN: return (flags & 0x80) != 0;
        case FACTION_AFRICAN: return (flags & 0x2000) != 0;
        default: return false;
    }
}

void Mission::load(TextReader&) {}
void Mission::save(std::ostream&) {}

void postmessage(int icon, int textid, int advisor, int link) {
    Message* m = new Message();
    m->icon = icon;
    m->textid = textid;
    m->advisor = advisor;
    m->link = link;
    gGame->messagelog.add(m, 1);
}

void postandshowmessage(int icon, int textid, int advisor, int link) {
    Message* m = new Message();
    m->icon = icon;
    m->textid = textid;
    m->advisor = advisor;
    m->link = link;
    m->post(1 | 2);
}

void addobjective(int id) {
    ObjectiveList* list = ObjectiveList::get();
    // The check comes before the new, so a duplicate id or an absent tracker allocates nothing.
    if (!list || list->has(id)) return;
    list->add(new Objective(id, nullptr, nullptr));
}

// Runs 12 months of 30 days, the same 360-day year the message dates use. After each month it
// refreshes the stored population counts and sets the owner from the colony list. The last colony
// in the list decides the owner, and an empty list gives -1.
void simulateplanetyear(Planet* planet) {
    if (!planet) return;
    for (int month = 0; month < 12; ++month) {
        for (int day = 0; day < 30; ++day) planet->dailyupdate(&gGame->messagelog);
        planet->monthlyupdate(&gGame->messagelog, gGame);
        int owner = -1;
        for (linkable* l = planet->colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            c->populationcount = c->population();
            owner = c->factionid();
        }
        planet->owner = owner;
    }
}

// Both indices are checked against their counts before use, so scripts can probe for a body but
// must handle null.
Planet* missionplanet(int system, int index) {
    if (!gGame || !gGame->systems || system < 0 || system >= gGame->systemcount) return nullptr;
    StarSystem& s = gGame->systems[system];
    if (!s.planets || index < 0 || index >= s.planetcount) return nullptr;
    return &s.planets[index];
}

// The message is already in the log, and perhaps already opened, when the caller gets the pointer,
// so later changes come too late for the opening.
Message* postmessageat(int icon, int textid, int advisor, int link, Planet* planet, int sector, bool show) {
    Message* m = new Message();
    m->icon = icon;
    m->textid = textid;
    m->advisor = advisor;
    m->link = link;
    m->planet = planet;
    m->sector = sector;
    if (show)
        m->post(1 | 2);
    else
        gGame->messagelog.add(m, 1);
    return m;
}

void appendmessage(int icon, int textid, int advisor, Planet* planet) {
    Message* m = new Message();
    m->icon = icon;
    m->textid = textid;
    m->advisor = advisor;
    m->planet = planet;
    gGame->messagelog.append(m);
}

void addobjectivefor(int id, Planet* target, Faction* faction) {
    ObjectiveList* list = ObjectiveList::get();
    if (!list || list->has(id)) return;
    list->add(new Objective(id, target, faction));
}

void markobjective(int id, int state) {
    if (ObjectiveList* list = ObjectiveList::get()) list->setstate(id, state);
}

bool objectiveheld(int id) {
    const ObjectiveList* list = ObjectiveList::get();
    return list && list->has(id);
}

void unlockbuildingtype(int type) {
    // The counter rises only when unlockbuilding reports true, so unlocking the same type again
    // does not inflate it.
    if (unlockbuilding(type)) ++gUnlockedBuildingCount;
}

void postattackwarning(Planet* planet) {
    TransientMessage* m = new TransientMessage();
    m->icon = 0;
    m->advisor = 0;
    m->planet = planet;
    m->sector = -1;
    m->textid = 1;  // "Enemies attacking %p"
    gGame->messagelog.add(m, 1);
}
