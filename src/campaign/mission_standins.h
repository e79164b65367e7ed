#pragma once
// Stand-ins for the objectives tracker, the player profile and the story pages that the
// mission code calls. Each gives only what the missions and the campaign need: objectives
// and profile live in memory, and the story is the one mission page.

#include <string>

class Planet;

namespace standin {

// Objectives tracker (ObjectiveList::has, add, setstate and its counters).
struct Objective {
    int id;
    int state;  // 0 open, 1 done, 2 failed
    std::string text;
    std::string progress;
};
void clearobjectives();  // a new tracker, as every new-game reset makes
// ObjectiveList::update, the tracker's per-frame step; the stand-in keeps no timers.
void updateobjectives();
bool hasobjective(int id);
// Adds a goal with the mission's text; ignored when the id is already held.
void addobjective(int id, Planet* target);
void setobjectivestate(int id, int state);
const Objective* findobjective(int id);
int objectivesdone();
int objectivestotal();
int missionobjectivesdone();
int missionobjectivestotal();

// Player profile (Profile::flags, score, markwon, objectivestate).
void clearprofile();
unsigned profileflags(int mission);
int profilescore(int mission);
void setprofile(int mission, unsigned flags, int score);
void markwon();
int profileobjectivestate(int id);
void setprofileobjectivestate(int id, int state);

// Story pages (startstory with the one-page list of the mission page, startstory(null)).
void startmissionpagestory();
void clearstory();
bool storyrunning();

}  // namespace standin
