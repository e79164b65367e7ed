// Game view commands. Demolition and the interface's command events do nothing yet: there
// are no game view commands to carry them out.
#include <cstdio>
#include <string>

#include "world/campaignhooks.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/message.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/starsystem.h"

void Game::demolishselected() {}

void Game::onguievent(int, int, int) {}
void Game::onbuildbuttonfind(int, int, int) {}

namespace {

// The sender caption of advisor ids 0..11; 12..17 are the angry faces of 6..11, and 18 and
// 19 the unknown hostiles.
const char* const kAdvisorCaptions[12] = {
    "Bram Coltier\nOperations Advisor",    "Quenna Vastrel\nUEO Advisor",
    "Quenna Vastrel\nUEO Advisor",         "Dorran Fellick\nHead of Stellar Research",
    "Weyu Tansho\nUEO Spokesman",          "Weyu Tansho\nUEO Spokesman",
    "Mr Osuvaro\nAsian Industries",        "Lorcan Mirewell\nColonial Statesperson",
    "Cassel Dravin\nMinister of the ENE",  "Tiberne Ostrel\nAfrican President",
    "Tiberne Ostrel\nCephrunian Governor", "Quenna Vastrel\nSeeker Premier",
};

}  // namespace

std::string advisorcaption(int advisor) {
    if (advisor == 18) return "??? - Hostile Pirates";
    if (advisor == 19) return "??? - Hostile Attackers";
    if (advisor >= 12 && advisor < 18) advisor -= 6;
    if (advisor < 0 || advisor >= 12) return std::string();
    return kAdvisorCaptions[advisor];
}

std::string messagedateline(int date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "DATE %d:%02d:%02d", date / 360, (date / 30) % 12 + 1, date % 30 + 1);
    return buf;
}

// Opens the shown message in the message window. Opening a message with an end code is
// where a mission ends.
void Game::showmessage() {
    Message* m = shownmessage;
    if (!m) return;
    const bool win = gMissionHooks && gMissionHooks->iswincode(m->link);
    if (win) campaignhooks().markwon();
    bool finish = false, gotobutton = false;
    if (gMissionHooks && gMissionHooks->isendcode(m->link)) {
        missionresult = win ? 2 : 1;
        finish = true;
    } else if (m->planet && m->planet->system && m->planet->system->explored) {
        gotobutton = !gMissionHooks || gMissionHooks->issystemactive(m->planet->system);
    }
    m->read = true;
    interfacehooks().showmessagewindow(m->body, messagedateline(m->date), advisorcaption(m->advisor),
                                       m->advisor, finish, gotobutton);
}

// The mission hears its end, the summary page is built and shown, or the level list opens.
void Game::finishmission() {
    campaignhooks().clearstory();
    if (gMissionHooks) gMissionHooks->onmissionend();
    campaignhooks().missionbriefingtext(false);
    InterfaceHooks& gui = interfacehooks();
    if (campaignhooks().storypagecurrent()) {
        gui.setblankframes(1);
        gui.setmenu(MENU_STORY, MENU_INGAME);
    } else {
        gui.setmenu(MENU_LEVELS, MENU_MAIN);
    }
}
