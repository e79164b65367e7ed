/*
 * Keeps the goals, the profile records and the story flag in variables private to this code, so
 * all callers share one state until the matching clear function runs. Four counters move together
 * with the goal list, which lets totals be read without a scan. Profile records are kept per
 * mission, and the calls without a mission argument use gMissionIndex.
 */
#include "campaign/mission_standins.h"

#include <map>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/mission.h"

namespace standin {
namespace {

std::vector<Objective> sObjectives;
int sDone = 0, sTotal = 0, sMissionDone = 0, sMissionTotal = 0;

struct Record {
    unsigned flags = 0;
    int score = 0;
    std::map<int, int> objectives;
};
std::map<int, Record> sProfile;
bool sStoryRunning = false;

}  // namespace

void clearobjectives() {
    sObjectives.clear();
    sDone = sTotal = sMissionDone = sMissionTotal = 0;
}

void updateobjectives() {}

bool hasobjective(int id) { return findobjective(id) != nullptr; }

void addobjective(int id, Planet* target) {
    if (hasobjective(id)) return;
    // The text is fetched once, when the goal is added, and is empty if no mission is running.
    std::string text = gMission ? gMission->objectivetext(id, target) : std::string();
    sObjectives.push_back({id, 0, text, std::string()});
    ++sTotal;
    if (id >= kMissionObjectiveBase) ++sMissionTotal;
}

// Only an open goal can change, so done and failed are final. A failed goal stays in the totals
// but does not raise the done counters.
void setobjectivestate(int id, int state) {
    for (Objective& o : sObjectives) {
        if (o.id != id || o.state != 0) continue;
        o.state = state;
        if (state == 1) {
            ++sDone;
            if (id >= kMissionObjectiveBase) ++sMissionDone;
        }
        return;
    }
}

const Objective* findobjective(int id) {
    for (const Objective& o : sObjectives)
        if (o.id == id) return &o;
    return nullptr;
}

int objectivesdone() { return sDone; }
int objectivestotal() { return sTotal; }
int missionobjectivesdone() { return sMissionDone; }
int missionobjectivestotal() { return sMissionTotal; }

void clearprofile() { sProfile.clear(); }

unsigned profileflags(int mission) {
    auto it = sProfile.find(mission);
    return it == sProfile.end() ? 0u : it->second.flags;
}

int profilescore(int mission) {
    auto it = sProfile.find(mission);
    return it == sProfile.end() ? 0 : it->second.score;
}

void setprofile(int mission, unsigned flags, int score) {
    sProfile[mission].flags = flags;
    sProfile[mission].score = score;
}

// Each difficulty group has its own bit, and the other bit is kept.
void markwon() { sProfile[gMissionIndex].flags |= gDifficulty != 0 ? 2u : 1u; }

int profileobjectivestate(int id) {
    // Looking up a mission with no record creates an empty one; -1 means no state was stored.
    const Record& r = sProfile[gMissionIndex];
    auto it = r.objectives.find(id);
    return it == r.objectives.end() ? -1 : it->second;
}

void setprofileobjectivestate(int id, int state) { sProfile[gMissionIndex].objectives[id] = state; }

void startmissionpagestory() { sStoryRunning = true; }
void clearstory() { sStoryRunning = false; }
bool storyrunning() { return sStoryRunning; }

}  // namespace standin
