#pragma once
// The campaign: a fixed table of 36 missions built once with the Game, the unlock and
// score rules, the start and end of a mission, and the mission page (briefing or summary).

#include <string>

class Mission;

extern Mission** gMissions;     // 36 entries; readers accept null entries
extern int gMissionCount;
extern int gMissionIndex;       // table index of the running mission; saved with the game
extern int gDifficulty;         // 0 normal, 1 hard
extern bool gStoryIsBriefing;   // the running story is a briefing, not a summary

// The mission page written by missionbriefingtext: its picture, markup text and page
// type (1 briefing, 2 summary, 3 summary of a lost mission).
extern std::string gMissionPageText;
extern const char* gMissionPageImage;
extern int gMissionPageType;

void buildmissiontable();
void destroymissiontable();
std::string missionname(int index);
int missionlistsize();
bool missionwon(int index);
bool missionunlocked(int index);
int missionmaxscore(int index);
void startmission(int index, bool fresh);
void missionbriefingtext(bool briefing);
