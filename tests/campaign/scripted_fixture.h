// A scripted campaign mission started from the table and played headless: frames at the
// fastest speed on the game's clock, the player reading every message window that opens
// (which ends the mission on an end code, as the message window does).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "mission_fixture.h"
#include "remedies.h"
#include "foundation/gamerand.h"
#include "campaign/missions.h"
#include "world/clock.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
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
        // The runs play the same game whatever ran before them in the process.
        gamesrand(20260);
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
    // Days of play while the player waits on `stop`; a mission's test plays its economy here.
    virtual bool playdays(int days, const std::function<bool()>& stop) { return rundays(days, stop); }

    // One frame at the battle speed over the planet in view.
    void battleframe() {
        setgamespeed(4);
        updateclock(1.0f / 60.0f);
        game->update();
        readshown();
    }
    // Every fleet of the player sent to `target` with the travel order; the player watches the
    // battle there until it ends. True when the player's ships hold the planet's sky.
    bool attack(Planet& target) {
        for (linkable* l = game->fleets.head; l; l = l->next) static_cast<Fleet*>(l)->setdestination(&target);
        auto arrived = [&] {
            for (linkable* l = game->fleets.head; l; l = l->next)
                if (static_cast<Fleet*>(l)->destination) return false;
            return true;
        };
        if (!playdays(3000, arrived)) return false;
        game->currentplanet = &target;
        for (int i = 0; i < 60 * 60 * 20 && target.combat && game->missionresult == 0; ++i) battleframe();
        if (target.combat || !target.ships.isempty()) return false;
        for (linkable* l = game->fleets.head; l; l = l->next)
            if (!static_cast<Fleet*>(l)->ships.isempty()) return true;
        return false;
    }

    // Buttons of the game view's panels, pressed as a click does.
    static constexpr int kPress = 4;
    static constexpr int kFirstTopicButton = 4164, kFirstTravellingFleetButton = 4166,
                         kFirstAddShipButton = 4183, kFirstChassisButton = 4264, kFirstWeaponButton = 4364,
                         kAcceptDesignButton = 4158;
    void press(int panel, int widget) { game->onguievent(kPress, panel, widget); }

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

    static bool hasbuilding(const Planet& p, int type) {
        for (int i = 0; i < p.sectorcount; ++i)
            if (p.structures && p.structures[i] == type) return true;
        return false;
    }
    // A month of a plain economic player on `p`: each of its colonies builds what holds it
    // back, then the general order; a new colony is founded when every one is full.
    void playmonth(Planet& p, bool trade = false, bool goods = false) {
        // One of each of these on the planet, then more food and industry.
        static const std::vector<int> plain = {BUILD_RESEARCH, BUILD_STARPORT, BUILD_MINE};
        static const std::vector<int> trading = {BUILD_STARPORT, BUILD_RESEARCH, BUILD_MINE};
        // With `goods` the colonies take turns at food, ore and goods.
        static const int turns[] = {BUILD_HYDROPONICS, BUILD_MINE, BUILD_INDUSTRIAL};
        const std::vector<int>& once = trade ? trading : plain;
        static const int more[] = {BUILD_HYDROPONICS};
        const int player = gMission->playerfaction();
        bool built = false;
        for (linkable* l = p.colonies.head; l; l = l->next) {
            Colony* c = static_cast<Colony*>(l);
            if (c->factionid() != player || c->shipdaysleft > 0) continue;
            if (c->powermade < c->powerneeded && c->build(BUILD_SOLAR)) {
                built = true;
                continue;
            }
            const int blocker = c->upgradeblocker();
            bool done = false;
            if (blocker >= 0 && blocker < 7)
                for (int type : remediesfor(blocker))
                    if (!done && isbuildingunlocked(type) && c->canbuild(type) == BUILDOK)
                        done = c->build(type);
            // With `trade`, every colony gets a landing area for the starport's trade.
            if (trade && !done && !c->tradeconnection && isbuildingunlocked(BUILD_LANDINGAREA) &&
                c->canbuild(BUILD_LANDINGAREA) == BUILDOK)
                done = c->build(BUILD_LANDINGAREA);
            for (int type : once)
                if (!done && !hasbuilding(p, type) && !(trade && c->starportholder) &&
                    isbuildingunlocked(type) && c->canbuild(type) == BUILDOK)
                    done = c->build(type);
            if (goods && !done && !c->starportholder) {
                const int type = turns[(rotation++) % 3];
                if (isbuildingunlocked(type) && c->canbuild(type) == BUILDOK) done = c->build(type);
            }
            // With `trade` the primary colony keeps its room for the power its starport needs.
            for (int type : more)
                if (!done && !(trade && c->starportholder) && isbuildingunlocked(type) &&
                    c->canbuild(type) == BUILDOK)
                    done = c->build(type);
            built |= done;
        }
        if (!built) colonise(&p, &gFactions[player], -1);
    }

    // The game view's colony-ship order: the mission names where the ship starts, and the
    // distance from there sets the days until it lands.
    Colony* ordercolonyship(Planet& target) {
        Faction* f = &gFactions[gMission->playerfaction()];
        Planet* source = gMission->colonyshipsource(target.index);
        if (!colonise(&target, f, -1)) return nullptr;
        Colony* c = static_cast<Colony*>(target.colonies.tail);
        if (source) {
            const double dx = double(source->orbitx) - target.orbitx,
                         dy = double(source->orbity) - target.orbity;
            c->shipdaysleft = c->shipdaystotal = int(std::sqrt(dx * dx + dy * dy));
            c->shipsource = source;
        }
        return c;
    }

    unsigned rotation = 0;
    std::vector<int> shown;  // text ids of the message windows read, in order
};
