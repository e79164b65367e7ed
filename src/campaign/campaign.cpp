#include "campaign/campaign.h"

#include "campaign/mission.h"

Mission** gMissions = nullptr;
int gMissionCount = 0;
int gMissionIndex = 0;
int gDifficulty = 0;
bool gStoryIsBriefing = false;
std::string gMissionPageText;
const char* gMissionPageImage = "";
int gMissionPageType = 0;

void buildmissiontable() {}
void destroymissiontable() {}
std::string missionname(int) { return "--- ??? ---"; }
int missionlistsize() { return 11; }
bool missionwon(int) { return false; }
bool missionunlocked(int index) { return index == 0; }
int missionmaxscore(int) { return 0; }
void startmission(int, bool) {}
void missionbriefingtext(bool) {}
