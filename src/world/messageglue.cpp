/*
 * Gives the message code one narrow set of calls into the game state, the clock, research and the
 * mission. Simple calls forward straight to a global or a field. Lookups by index check the range
 * first and answer null or an empty string, and the two message notices do nothing while no
 * mission runs.
 */
#include "world/messageglue.h"

#include "world/message.h"
#include "world/messagelog.h"
#include "world/missionhooks.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"

namespace messageglue {

Game& game() { return *gGame; }
MessageLog& log(Game& g) { return g.messagelog; }

Tables tables(const Game& g) { return {g.textbodies, g.texttitles, g.texthints}; }

// Counts days with twelve months of 30 days, month and day starting at 1: year 2, month 3, day 5
// gives 720 + 60 + 4 = 784.
int datecode(const Game& g) { return g.year * 360 + (g.month - 1) * 30 + (g.day - 1); }

// The leading :: reaches the global function; without it this one would call itself without end.
float frametime() { return ::frametime(); }
double realclock() { return ::realclock(); }
void setgamespeed(int speed) { ::setgamespeed(speed); }
void requestsound(int cue) { gSoundCue = cue; }

const std::string& planetname(const Planet& p) { return p.name; }

void planetlocation(const Planet& p, int& planetindex, int& systemindex) {
    p.getlocation(planetindex, systemindex);
}

int systemindex(const StarSystem& s) { return s.index; }

StarSystem* findsystem(Game& g, int s) {
    if (!g.systems || s < 0 || s >= g.systemcount) return nullptr;
    return &g.systems[s];
}

Planet* findplanet(Game& g, int p, int s) {
    StarSystem* sys = findsystem(g, s);
    if (!sys || !sys->planets || p < 0 || p >= sys->planetcount) return nullptr;
    return &sys->planets[p];
}

int researchtopic() { return Research::get()->currenttopic; }

std::string researchname(int topic) {
    return topic >= 0 && topic < TECHNOLOGY_COUNT ? Research::get()->names[topic] : std::string();
}

bool objectivedone(int id) { return campaignhooks().objectivedone(id); }

void onmessageposted() {
    if (gMissionHooks) gMissionHooks->onmessageposted();
}
void onmessagedeleted() {
    if (gMissionHooks) gMissionHooks->onmessagedeleted();
}

void show(Game& g, Message* m) {
    g.shownmessage = m;
    g.showmessage();
}

void forgetshown(const Message* m) {
    if (gGame && gGame->shownmessage == m) gGame->shownmessage = nullptr;
}

}  // namespace messageglue
