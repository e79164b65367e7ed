#pragma once
// The objectives tracker: the goals the running mission has set the player. Open goals sit
// newest first in the open list; a goal marked done or failed stays there, ticked or
// crossed, for 500 frames and then retires to the finished list. The counters feed the
// mission percentage and never go down while the tracker lives.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "foundation/linklist.h"

class Faction;
class Game;
class Planet;
class TextReader;

constexpr int OBJECTIVE_OPEN = 0;
constexpr int OBJECTIVE_DONE = 1;
constexpr int OBJECTIVE_FAILED = 2;

// Ids from here up are the running mission's objectives (counted for its percentage).
constexpr int32_t kMissionObjectiveBase = 0x1000;
// Frames a done or failed goal stays in the open list.
constexpr int32_t kObjectiveCountdown = 500;
// Frames the percentage label stays enlarged after a goal is done.
constexpr int32_t kObjectiveFlash = 50;
constexpr int32_t kObjectiveSaveVersion = 0;

class Objective : public linkable {
  public:
    // The text comes from the running mission (empty without one).
    Objective(int id, Planet* target, Faction* faction);
    ~Objective() override = default;

    int32_t id;
    int32_t countdown = kObjectiveCountdown;
    int32_t state = OBJECTIVE_OPEN;
    Planet* target;
    Faction* faction;
    std::string text;
    std::string progress;
};

class ObjectiveList {
  public:
    ObjectiveList();
    ~ObjectiveList();
    ObjectiveList(const ObjectiveList&) = delete;
    ObjectiveList& operator=(const ObjectiveList&) = delete;

    static ObjectiveList* get();

    // Takes the goal; a goal whose id is already held is deleted and nothing is counted.
    void add(Objective* goal);
    // Marks the first goal still open with the id; a goal marked beyond the first three open
    // ones moves to the head so that it is seen.
    void setstate(int id, int state);
    // The per-frame step: the flash fades and finished goals count down and retire.
    void update();
    // The objectives panel in the top right corner (defined by the interface).
    void draw();

    bool has(int id) const;
    bool hasfor(int id, const Planet* target) const;
    Objective* find(int id) const;
    // A failed goal counts as finished.
    bool isdone(int id) const;
    bool isopen(int id) const;
    void setprogress(int id, const std::string& text);

    void save(std::ostream& out) const;
    // Reads the section written by save over the given world. Every count, index, faction
    // and state is checked: false for a bad or cut-short section, and the tracker is then
    // left exactly as it was.
    bool load(TextReader& in, Game& game);

    linklist open;      // newest first
    linklist finished;  // oldest first
    int32_t done = 0;
    int32_t total = 0;
    int32_t missiondone = 0;
    int32_t missiontotal = 0;
    int32_t flash = 0;
};

extern ObjectiveList* gObjectiveList;

// ObjectiveList::isdone on the tracker; false while there is none.
bool objectivedone(int id);
// Sets the goal's progress to "(value/target)"; true once value reaches target.
bool progresscount(int value, int target, int id);
// Sets the goal's progress to "(Ahead|Behind own% v rival%)" of target; true once own reaches
// target. A target of 0 shows 0% on both sides.
bool progressrace(int own, int rival, int target, int id);
