// A scripted campaign mission started from the table and played headless: frames at the
// fastest speed on the game's clock, the player reading every message window that opens
// (which ends the mission on an end code, as the message window does).
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "mission_fixture.h"
#include "campaign/missions.h"
#include "world/clock.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

class ScriptedMissionTest : public MissionTest {
  protected:
    void TearDown() override {
        Research::get()->reset();
        resetclock();
        MissionTest::TearDown();
    }
    void start(int index) {
        ASSERT_TRUE(startmission(index, true));
        closemenu();
        readshown();
    }
    // The message window: the mission hears it is open, and an end code ends the mission.
    void readshown() {
        Message* m = game->shownmessage;
        if (!m) return;
        shown.push_back(m->textid);
        m->read = true;
        if (gMissionHooks) gMissionHooks->onmessageopened();
        endmissionwith(m->link);
        game->shownmessage = nullptr;
    }
    // Frames at the fastest speed until `stop` holds, the mission ends or `days` pass.
    bool rundays(
        int days, const std::function<bool()>& stop = [] { return false; }) {
        const long until = datecode() + days;
        for (long frames = 0; frames < long(days) * 40 + 100; ++frames) {
            if (stop() || game->missionresult != 0 || datecode() >= until) break;
            setgamespeed(3);
            updateclock(0.1f);
            game->update();
            readshown();
        }
        return stop();
    }
    long datecode() const { return long(game->year) * 360 + (game->month - 1) * 30 + (game->day - 1); }
    bool logged(int textid) const {
        const std::vector<int> ids = loggedtexts();
        return std::find(ids.begin(), ids.end(), textid) != ids.end();
    }
    bool wasshown(int textid) const { return std::find(shown.begin(), shown.end(), textid) != shown.end(); }
    int state(int n) const {
        const Objective* o = gObjectiveList ? gObjectiveList->find(objectiveid(n)) : nullptr;
        return o ? o->state : -1;
    }
    Planet& planet(int system, int index) { return game->systems[system].planets[index]; }
    Colony* firstcolony(Planet& p, int faction) {
        for (linkable* l = p.colonies.head; l; l = l->next)
            if (static_cast<Colony*>(l)->factionid() == faction) return static_cast<Colony*>(l);
        return nullptr;
    }

    // The player builds `type` on `c` as soon as the colony has room for it.
    bool buildwhen(Colony* c, int type, int days = 180) {
        for (int d = 0; d < days && game->missionresult == 0; d += 5) {
            if (c->build(type)) return true;
            rundays(5);
        }
        return false;
    }
    // The player adds solar arrays until the colony makes the power it needs.
    void powerup(Colony* c) {
        for (int i = 0; i < 60 && c->powermade < c->powerneeded && game->missionresult == 0; ++i)
            if (!c->build(BUILD_SOLAR)) rundays(5);
    }

    std::vector<int> shown;  // text ids of the message windows read, in order
};
