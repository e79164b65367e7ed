/*
 * Tracks goals from creation to retirement, with their tallies. add puts a goal in the open list,
 * setstate marks it done or failed, and update counts a marked goal down and moves it to the
 * finished list. Lookups by id read both lists, so a retired goal still blocks a second one with
 * its id. save writes both lists as plain numbers, and load rebuilds the tallies and texts from
 * them. The free functions at the end work on the current tracker and cope with there being none.
 */
#include "campaign/objectives.h"

#include <cstdint>
#include <ostream>

#include "campaign/mission.h"
#include "campaign/profile.h"
#include "foundation/textreader.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

ObjectiveList* gObjectiveList = nullptr;

namespace {

// The cast is unchecked, so nothing but Objective items may enter the open and finished lists.
Objective* goal(linkable* l) { return static_cast<Objective*>(l); }

Objective* findin(const linklist& list, int id) {
    for (linkable* l = list.head; l; l = l->next)
        if (goal(l)->id == id) return goal(l);
    return nullptr;
}

bool ismission(int id) { return id >= kMissionObjectiveBase; }

struct Counts {
    int32_t done = 0, total = 0, missiondone = 0, missiontotal = 0;
};

// One goal of a saved section, checked against the world it is read into.
bool readgoal(TextReader& in, Game& game, linklist& into, Counts& counts) {
    int32_t id = 0, state = 0, system = 0, planet = 0, faction = 0;
    in >> id >> state >> system >> planet >> faction;
    if (in.ranout()) return false;
    if (state < OBJECTIVE_OPEN || state > OBJECTIVE_FAILED) return false;

    Planet* target = nullptr;
    // A goal without a target has -1 for both. If just one is -1, the range checks below refuse
    // it: system 2 with planet -1 fails the load.
    if (system != -1 || planet != -1) {
        if (!game.systems || system < 0 || system >= game.systemcount) return false;
        StarSystem& s = game.systems[system];
        if (!s.planets || planet < 0 || planet >= s.planetcount) return false;
        target = &s.planets[planet];
    }
    Faction* owner = nullptr;
    if (faction != -1) {
        if (!gFactions || faction < 0 || faction >= FACTION_COUNT) return false;
        owner = &gFactions[faction];
    }

    // The constructor asks gMission for the text, so the mission must be in place before a load.
    // The countdown is not saved: a goal marked but not yet retired starts again at 500.
    Objective* g = new Objective(id, target, owner);
    g->state = state;
    ++counts.total;
    if (ismission(id)) ++counts.missiontotal;
    if (state == OBJECTIVE_DONE) {
        ++counts.done;
        if (ismission(id)) ++counts.missiondone;
    }
    into.pushback(g);
    return true;
}

// The fields go out in the order readgoal takes them. A target whose system comes back negative is
// written as -1 -1 and loads as no target.
void writegoal(std::ostream& out, const Objective& g) {
    int planet = -1, system = -1;
    if (g.target) g.target->getlocation(planet, system);
    if (!g.target || system < 0) planet = system = -1;
    out << g.id << ' ' << g.state << ' ' << system << ' ' << planet << ' ' << (g.faction ? g.faction->id : -1)
        << ' ';
}

}  // namespace

Objective::Objective(int goalid, Planet* goaltarget, Faction* goalfaction)
    : id(goalid), target(goaltarget), faction(goalfaction) {
    if (gMission) text = gMission->objectivetext(goalid, goaltarget);
}

ObjectiveList::ObjectiveList() { gObjectiveList = this; }

ObjectiveList::~ObjectiveList() {
    // A newer tracker may have registered itself since, and its pointer must survive the end of
    // this one.
    if (gObjectiveList == this) gObjectiveList = nullptr;
    finished.deleteall();
    open.deleteall();
}

ObjectiveList* ObjectiveList::get() { return gObjectiveList; }

void ObjectiveList::add(Objective* g) {
    if (!g) return;
    // The tracker owns the goal from the call on, so the caller must not use its pointer after
    // add: a duplicate is already deleted.
    if (has(g->id)) {
        delete g;
        return;
    }
    ++total;
    if (ismission(g->id)) ++missiontotal;
    open.pushfront(g);
}

void ObjectiveList::setstate(int id, int state) {
    int openseen = 0;
    Objective* found = nullptr;
    for (linkable* l = open.head; l; l = l->next) {
        // Goals already marked are passed over, so marking the same goal done twice raises the
        // tallies once.
        if (goal(l)->state != OBJECTIVE_OPEN) continue;
        ++openseen;
        if (goal(l)->id == id) {
            found = goal(l);
            break;
        }
    }
    if (!found) return;
    found->state = state;
    // A failed goal changes its state alone; a done one also raises the tallies and goes into the
    // profile, which is saved at once.
    if (state == OBJECTIVE_DONE) {
        if (ismission(id)) ++missiondone;
        ++done;
        flash = kObjectiveFlash;
        if (Profile* p = Profile::get()) p->addobjective(id);
    }
    // The panel shows only the first three open goals.
    if (openseen >= 4) open.pushfront(found);
}

void ObjectiveList::update() {
    if (flash > 0) --flash;
    int openseen = 0;
    for (linkable* l = open.head; l;) {
        // Read before pushback relinks the goal into the other list, which would lead the loop
        // astray.
        linkable* next = l->next;
        Objective* g = goal(l);
        if (g->state == OBJECTIVE_OPEN) {
            // The walk ends at the fourth open goal, and marked goals behind it keep their
            // countdown. setstate avoids that wait by moving a goal with three open ones ahead of
            // it to the head.
            if (++openseen > 3) break;
        } else if (--g->countdown <= 0) {
            finished.pushback(g);
        }
        l = next;
    }
}

bool ObjectiveList::has(int id) const { return find(id) != nullptr; }

bool ObjectiveList::hasfor(int id, const Planet* target) const {
    for (const linklist* list : {&finished, &open})
        for (linkable* l = list->head; l; l = l->next)
            if (goal(l)->id == id && goal(l)->target == target) return true;
    return false;
}

Objective* ObjectiveList::find(int id) const {
    if (Objective* g = findin(finished, id)) return g;
    return findin(open, id);
}

bool ObjectiveList::isdone(int id) const {
    if (findin(finished, id)) return true;
    const Objective* g = findin(open, id);
    return g && g->state != OBJECTIVE_OPEN;
}

bool ObjectiveList::isopen(int id) const {
    if (findin(finished, id)) return false;
    const Objective* g = findin(open, id);
    return g && g->state == OBJECTIVE_OPEN;
}

void ObjectiveList::setprogress(int id, const std::string& text) {
    if (Objective* g = find(id)) g->progress = " " + text;
}

void ObjectiveList::save(std::ostream& out) const {
    out << kObjectiveSaveVersion << ' ' << open.count() << ' ' << finished.count() << ' ';
    for (linkable* l = open.head; l; l = l->next) writegoal(out, *goal(l));
    for (linkable* l = finished.head; l; l = l->next) writegoal(out, *goal(l));
}

bool ObjectiveList::load(TextReader& in, Game& game) {
    int32_t version = 0, opencount = 0, finishedcount = 0;
    in >> version >> opencount >> finishedcount;
    if (in.ranout() || opencount < 0 || finishedcount < 0) return false;

    // Read into lists of their own; the tracker changes only once the whole section is good.
    linklist readopen, readfinished;
    Counts counts;
    bool ok = true;
    for (int32_t i = 0; ok && i < opencount; ++i) ok = readgoal(in, game, readopen, counts);
    for (int32_t i = 0; ok && i < finishedcount; ++i) ok = readgoal(in, game, readfinished, counts);
    if (!ok) return false;

    // The old goals are deleted here, so pointers got earlier from find are no longer valid.
    open.deleteall();
    finished.deleteall();
    while (readopen.head) open.pushback(readopen.head);
    while (readfinished.head) finished.pushback(readfinished.head);
    done = counts.done;
    total = counts.total;
    missiondone = counts.missiondone;
    missiontotal = counts.missiontotal;
    return true;
}

bool objectivedone(int id) { return gObjectiveList && gObjectiveList->isdone(id); }

bool progresscount(int value, int target, int id) {
    if (gObjectiveList) {
        // Appended piece by piece: GCC 12 at -O3 reads "(" + std::to_string(...) as an overlapping copy.
        std::string text("(");
        text += std::to_string(value);
        text += '/';
        text += std::to_string(target);
        text += ')';
        gObjectiveList->setprogress(id, text);
    }
    return value >= target;
}

bool progressrace(int own, int rival, int target, int id) {
    // With own 30, rival 45 and target 60 the text is "(Behind 50% v 75%)". The product is 64 bits
    // wide because v * 100 leaves the int range at about 21.5 million. Equal sides read as Ahead.
    auto percent = [target](int v) { return target == 0 ? 0 : int64_t(v) * 100 / target; };
    if (gObjectiveList)
        gObjectiveList->setprogress(id, std::string("(") + (own >= rival ? "Ahead" : "Behind") + " " +
                                            std::to_string(percent(own)) + "% v " +
                                            std::to_string(percent(rival)) + "%)");
    return own >= target;
}
