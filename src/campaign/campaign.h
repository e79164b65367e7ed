#pragma once
// The campaign: a fixed table of 36 missions built once with the Game, the unlock and
// score rules, the start and end of a mission, and the mission page (briefing or summary).

#include <cstdint>
#include <string>

#include "world/missionrules.h"  // gDifficulty

class Mission;

// One story page: picture file (or null), text and type (1 picture page, 2 summary,
// 3 summary of a lost mission).
struct StoryPage {
    const char* image;
    const char* text;
    int32_t type;
};

constexpr int kCampaignSize = 36;

extern Mission** gMissions;  // kCampaignSize entries; readers accept null entries
extern int gMissionCount;
extern int gMissionIndex;      // table index of the running mission; saved with the game
extern bool gStoryIsBriefing;  // the running story is a briefing, not a summary

// The mission page written by missionbriefingtext; its text is gMissionPageText.
extern StoryPage gMissionPage;
extern std::string gMissionPageText;

// Builds the table unless it exists.
void buildmissiontable();
void destroymissiontable();
std::string missionname(int index);
int missionlistsize();
bool missionwon(int index);
bool missionunlocked(int index);
int missionmaxscore(int index);
// The level's score as a percentage text, e.g. "33%".
std::string levelscoretext(int index);
// Resets the game and starts table entry `index`; false (nothing done) for a bad index.
bool startmission(int index, bool fresh);
void missionbriefingtext(bool briefing);
// What opening a message with this link code does to the running mission: an end code
// sets the result (2 won, 1 lost) and a win is recorded in the profile. False when the
// code ends nothing.
bool endmissionwith(int link);
