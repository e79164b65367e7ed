/*
 * Keeps the campaign's mission table and derives from it which missions are open, what score is
 * shown and what the mission page says. buildmissiontable has to run first; until then, and for a
 * bad index, the lookups that go through entry fall back to a null mission. startmission resets
 * the game, sets up the chosen entry and ends by writing the briefing with missionbriefingtext.
 * endmissionwith later puts the outcome in gGame->missionresult, which missionbriefingtext reads
 * when it writes the summary. Briefing and summary share one buffer, gMissionPageText, so each
 * call replaces the previous page.
 */
#include "campaign/campaign.h"

#include "campaign/gametext.h"
#include "campaign/mission.h"
#include "campaign/missions.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "campaign/story.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

// The table owns its missions: buildmissiontable allocates both the array and the entries, and
// destroymissiontable deletes them. A non-null pointer also serves as the mark that the table is
// already built.
Mission** gMissions = nullptr;
int gMissionCount = 0;
int gMissionIndex = 0;
bool gStoryIsBriefing = false;
// The text pointer refers to the characters of gMissionPageText once a page has been written, so
// that string must not be changed without setting the pointer again.
StoryPage gMissionPage = {nullptr, "", 1};
std::string gMissionPageText;

namespace {

// The position of a name is its mission index. The switch in buildmissiontable and the unlock
// chain use the same numbers, and gMissionIndex is saved with the game, so moving a row would make
// existing saves point at another mission.
const char* const kCampaignNames[kCampaignSize] = {
    "Zorozevazov Udoz",
    "Var Uvi Razera",
    "Vavaruru Ruruzi",
    "Cities of Jupiter",
    "Remnants of the Past",
    "Rise of the UEO",
    "Exodus to the Stars",
    "-Unplayable Placeholder-",
    "Call of the Wild",
    "Factories of War",
    "The Luyten Incident",
    "The Drovanel",
    "Formations",
    "Revolutions",
    "Seekers of the Light",
    "Haven of Stars",
    "Ascension",
    "Fall of Cephrun",
    "Darkness of Hadar",
    "Shaulian Expanse",
    "The Second Strike",
    "Vessels of Destruction",
    "Master of Antares Campaign",
    "New Territories",
    "Shadows over Cephrun",
    "United we Stand",
    "Master of the UEO Campaign",
    "From the Darkness",
    "Flight from Cephrun",
    "Into the Deep",
    "Strike Force",
    "Forbidden Reaches",
    "Relics",
    "Seeking the Enemy",
    "Ion Star",
    "Legacy of Cephrun Campaign",
};

// Indexed by faction number. missionbriefingtext checks against the literal 6 before it reads
// here, so a longer list needs that check changed as well.
const char* const kFactionPictures[6] = {
    "Story/UEO.BMP",   "Story/Colonial.BMP", "Story/European.BMP",
    "Story/Asian.BMP", "Story/American.BMP", "Story/African.BMP",
};

// The common bounds check for table lookups. It returns null for an index out of range and before
// the table is built, and an entry may itself be null, so callers test the result.
Mission* entry(int index) {
    if (!gMissions || index < 0 || index >= gMissionCount) return nullptr;
    return gMissions[index];
}

// colourtag of the faction colour packed as colour3toargb packs it.
std::string factioncolourtag(int faction) {
    // Each channel is scaled by 255, cut to a whole number and clamped to 0..255, so that it
    // cannot spill into its neighbour's bits. The shifts for i = 0, 1, 2 are 16, 8 and 0: a colour
    // of 1.0, 0.5, 0.0 becomes 255, 127, 0 and packs to 0xFFFF7F00, with full alpha on top.
    float c[3] = {1.0f, 1.0f, 1.0f};
    Faction::colour(faction, c);
    uint32_t argb = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        int v = static_cast<int>(c[i] * 255.0f);
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        argb |= static_cast<uint32_t>(v) << (16 - 8 * i);
    }
    return colourtag(argb);
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// Does nothing when the table exists, so repeated calls neither leak it nor replace missions that
// gMission may point to.
void buildmissiontable() {
    if (gMissions) return;
    gMissions = new Mission*[kCampaignSize];
    // Entries 0, 1, 2 and 10 are the scripted missions, every other one a plain mission.
    for (int i = 0; i < kCampaignSize; ++i) {
        switch (i) {
            case 0: gMissions[i] = new LunaMission(kCampaignNames[i]); break;
            case 1: gMissions[i] = new MarsMission(kCampaignNames[i]); break;
            case 2: gMissions[i] = new VenusMission(kCampaignNames[i]); break;
            case 10: gMissions[i] = new LuytenMission(kCampaignNames[i]); break;
            default: gMissions[i] = new Mission(kCampaignNames[i]); break;
        }
    }
    // Set only after the last entry is filled. Until then entry answers null for each index, so a
    // lookup made while the missions are being constructed does not read an unset slot.
    gMissionCount = kCampaignSize;
}

// Undoes buildmissiontable and leaves the globals as they were before it, so the table can be
// built again. A second call returns at once.
void destroymissiontable() {
    if (!gMissions) return;
    for (int i = 0; i < gMissionCount; ++i) {
        // The running mission is one of the table's own objects, so gMission is let go before that
        // object is deleted and does not dangle.
        if (gMission == gMissions[i]) setmission(nullptr);
        delete gMissions[i];
        gMissions[i] = nullptr;
    }
    delete[] gMissions;
    gMissions = nullptr;
    gMissionCount = 0;
}

std::string missionname(int index) {
    Mission* m = entry(index);
    return m ? m->getname() : std::string("--- ??? ---");
}

// Covers indices 0 to 10, just enough to reach the last scripted mission at 10. Entries 3 to 9
// fall inside the list although missionunlocked keeps them closed.
int missionlistsize() { return 11; }

// A win on either difficulty counts. Without a profile nothing counts as won, which leaves only
// mission 0 unlocked.
bool missionwon(int index) {
    const Profile* p = Profile::get();
    return p && (p->flags(index) & (PROFILE_WONNORMAL | PROFILE_WONHARD)) != 0;
}

// The playable missions form a chain, 0, 1, 2 and then 10, each opened by a win in the one before
// it. A new playable mission needs a case here as well as its class in buildmissiontable.
bool missionunlocked(int index) {
    switch (index) {
        case 0: return true;
        case 1: return missionwon(0);
        case 2: return missionwon(1);
        case 10: return missionwon(2);
        default: return false;
    }
}

// An objective is worth up to 3 points, so a mission with 4 objectives has a maximum of 12. A
// missing mission gives 0, which levelscoretext has to handle before it divides.
int missionmaxscore(int index) {
    Mission* m = entry(index);
    return m ? 3 * m->objectivecount() : 0;
}

std::string levelscoretext(int index) {
    const Profile* p = Profile::get();
    int score = p ? p->score(index) : 0;
    int max = missionmaxscore(index);
    // A mission without objectives would divide by zero below; a maximum of 1 with a score of 0
    // makes it show 0%.
    if (max == 0) {
        max = 1;
        score = 0;
    }
    // Whole-number division rounds down: 4 points of 12 give 400 / 12 = 33, and 11 of 12 give 91.
    // The text reads 100% only when the score equals the maximum.
    int percent = score * 100 / max;
    if (score != max && percent > 99) percent = 99;
    if (percent > 100) percent = 100;
    return std::to_string(percent) + "%";
}

// With fresh false, as restartmission calls it, the history pages are left out and setup is told
// so through the same flag. The table entry and gGame are checked before anything is changed.
bool startmission(int index, bool fresh) {
    Mission* m = entry(index);
    if (!m || !gGame) return false;
    // Ends the running story first, because missionbriefingtext starts the summary pages only when
    // gStoryPages is null.
    startstory(nullptr);
    gMissionIndex = index;
    // The reset comes before setmission and setup, so that the mission is set up on the cleared
    // game and the new tracker. Resetting later would discard what setup had done.
    gGame->reset();  // makes a new objectives tracker
    setmission(m);
    gMission->setup(fresh);
    gMission->choosemusic();
    // The campaign's first mission, started afresh, opens with the history pages.
    if (fresh && index == 0) {
        gStoryIsBriefing = true;  // so that its first page fades in too
        startstory(gIntroPages);
    }
    // Written last because the page shows the year and system that the game holds after setup. If
    // the history pages were started above, they keep running and only the page contents change.
    missionbriefingtext(true);
    return true;
}

// Writes the whole page anew, as a briefing or as a summary, then sets its picture and type and
// starts the story if none is running. It tolerates a missing mission, game, profile or tracker by
// putting in defaults such as year 0 and an empty name.
void missionbriefingtext(bool briefing) {
    Mission* m = gMission;
    const int faction = m ? m->playerfaction() : FACTION_COLONIAL;
    const std::string name = m ? m->getname() : std::string();
    const int year = gGame ? gGame->year : 0;
    const int result = gGame ? gGame->missionresult : 0;
    std::string& t = gMissionPageText;
    t.clear();
    if (briefing) {
        t += "\n\n\n\n\nMission:\t" + name + "\n\n";
        t += "Year:\t" + std::to_string(year) + "\n";
        StarSystem* system = gGame ? gGame->currentsystem : nullptr;
        // The system is named after its first planet, so the line is left out unless there is at
        // least one planet to read.
        if (system && system->planetcount >= 1 && system->planets)
            t += "System:\t" + system->planets[0].name + "\n";
        t += "Faction:\t" + factioncolourtag(faction);
        t += (faction >= 0 && faction < FACTION_COUNT) ? gFactionNames[faction] : "";
        t += "<#>\n\n";
        const int combat = m ? m->combatrating() : 0;
        const int economy = m ? m->economyrating() : 0;
        // The rating is drawn as that many icons: a combat rating of 3 gives three icon tags in a
        // row. A rating of 0 drops the whole line.
        if (combat != 0) t += "Combat:\t" + repeat(icontag(15), combat) + "\n";
        if (economy != 0) t += "Economy:\t" + repeat(icontag(15), economy) + "\n";
        const char* text = m ? m->briefing() : nullptr;
        if (text) {
            t += "\n\n";
            t += text;
        }
    } else {
        t += "Mission:\t" + name + "\n";
        // Label 0 is the heading and the difficulty names start at 1, so gDifficulty is shifted by
        // one. It has to be 0 or 1, since difficultytext does not check its index.
        t += difficultytext(0) + "\t" + difficultytext(gDifficulty + 1) + "\n";
        t += "Year:\t" + std::to_string(year) + "\n\n";
        t += "Status:\t";
        if (result == 2)
            t += "<#FF0>Mission Won!<#>";
        else if (result == 1)
            t += "<#F00>Mission Lost.<#>";
        else
            t += "Mission in Progress. (" + std::to_string(static_cast<int>(m ? m->progress() : 0.0f)) + "%)";
        t += "\n";
        t += "HiScore:\t" + levelscoretext(gMissionIndex) + "\n\n";
        t += "\nObjectives:\n\n";
        const int count = m ? m->objectivecount() : 0;
        for (int n = 0; n < count; ++n) {
            const int id = kMissionObjectiveBase + n;
            const Objective* o = gObjectiveList ? gObjectiveList->find(id) : nullptr;
            // While the mission runs, objectives that the tracker does not hold are skipped, so
            // the player does not see them ahead of time. Once there is a result they are listed
            // too, with a placeholder for the text.
            if (result == 0 && !o) continue;
            const int mark = gProfile ? gProfile->objectivestate(id) : -1;
            // The colours depend on whether the mission is over. State 1 is green during play and
            // white afterwards, state 2 is dark red in both cases, and other states go from white
            // to grey. An objective missing from the tracker shares the dark red.
            if (result == 0) {
                t += o->state == 2 ? "<#800>" : (o->state == 1 ? "<#080>" : "<#FFF>");
            } else if (!o) {
                t += "<#800>";
            } else {
                t += o->state == 2 ? "<#800>" : (o->state == 1 ? "<#FFF>" : "<#888>");
            }
            // The mark comes from the profile, not from this run. -1 leaves blanks in place of the
            // icon, 0 gives icon 13 and other values icon 15, the same icons as in the Normal and
            // Hard labels.
            t += mark == -1 ? "   " : icontag(mark == 0 ? 13 : 15);
            t += "   " + std::to_string(n) + ")\t";
            if (o) {
                t += o->text;
                // The progress text is added only while the mission runs and the objective is
                // still in state 0.
                if (result == 0 && o->state == 0) t += o->progress;
            } else {
                t += "--- ??? ---";
            }
            t += "<#>\n";
        }
    }
    // Taken after the last append, because growing the string can move its characters and leave an
    // earlier pointer dangling.
    gMissionPage.text = gMissionPageText.c_str();
    // Only the summary of a lost mission gets the separate picture and type 3. A briefing is
    // always type 1, whatever result the game still holds.
    if (briefing || result != 1) {
        gMissionPage.image = (faction >= 0 && faction < 6) ? kFactionPictures[faction] : nullptr;
        gMissionPage.type = briefing ? 1 : 2;
    } else {
        gMissionPage.image = "Story/Nuclear.BMP";
        gMissionPage.type = 3;
    }
    gStoryIsBriefing = briefing;
    // A story that already runs (the intro) sees the page change in place.
    if (!gStoryPages) startstory(gSummaryPages);
}

// The mission decides which codes end it and which of those are wins; other codes change nothing.
// A win without a profile still sets the result to 2, it is just not recorded. The summary page is
// not written here, so the caller has to ask for it.
bool endmissionwith(int link) {
    if (!gMission || !gGame || !gMission->isendcode(link)) return false;
    const bool win = gMission->iswincode(link);
    if (win && gProfile) gProfile->markwon();
    gGame->missionresult = win ? 2 : 1;
    return true;
}
