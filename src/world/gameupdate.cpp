// The frame step of the world: interface work, the view's camera steps, calendar time and
// the daily, monthly and yearly steps in their fixed order.
#include <algorithm>
#include <cmath>

#include "world/message.h"
#include "world/missionhooks.h"
#include "foundation/util.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {
// d = day - 1; day = d mod 30 + 1; month += d div 30; then the same for months.
void normalisedate(int64_t d, int64_t m, int64_t y, int32_t& day, int32_t& month, int32_t& year) {
    // Months have 30 days and years 12 months. The division rounds down, also below zero, so day 0
    // becomes day 30 of the month before. Day 100 of month 11 gives dd 99 and q 3, so day 10 of
    // month 14, which the second half turns into month 2 of the next year.
    int64_t dd = d - 1;
    int64_t q = dd >= 0 ? dd / 30 : -((-dd + 29) / 30);
    d = dd - q * 30 + 1;
    m += q;
    int64_t mm = m - 1;
    int64_t r = mm >= 0 ? mm / 12 : -((-mm + 11) / 12);
    m = mm - r * 12 + 1;
    y += r;
    day = int32_t(d);
    month = int32_t(m);
    year = clampto32(y);
}

}  // namespace

// Moves the date at once and keeps the old one in jumpday, jumpmonth and jumpyear, from which
// displaydate runs the shown date forward. The skipped days get no newday or newmonth call here. A
// negative count changes nothing.
void Game::advancedate(int days) {
    if (days < 0) return;
    setgamespeed(3);
    jumpday = day;
    jumpmonth = month;
    jumpyear = year;
    normalisedate(int64_t(day) + days, month, year, day, month, year);
    jumprunning = 1;
    jumpdays = days;
    jumptimer = 0.0f;
    gSoundCue = SOUND_TIME_JUMP;
}

// Runs in place of the calendar while jumprunning is set. Pausing freezes the timer; past 5.0 the
// jump ends and speed 1 returns.
void Game::updatetimejump() {
    if (gamespeed() == 0) return;
    jumptimer += frametime();
    if (jumptimer > 5.0f) {
        jumprunning = 0;
        viewlevel = VIEW_SYSTEM;
        gSoundCue = SOUND_TIME_JUMP;
        setgamespeed(1);
    }
}

void Game::displaydate(int& d, int& m, int& y) const {
    if (!jumprunning) {
        d = day;
        m = month;
        y = year;
        return;
    }
    // The cosine eases e from 0 to 1 as the timer goes from 0 to 5. At 2.5 e is about 0.5, so a
    // 61-day jump shows the date 30 days after its start.
    double e = 0.5 - 0.5 * std::cos(double(jumptimer) * 0.2 * M_PI);
    e = std::clamp(e, 0.0, 1.0);
    int32_t dd, mm, yy;
    normalisedate(int64_t(jumpday) + int64_t(double(jumpdays) * e), jumpmonth, jumpyear, dd, mm, yy);
    d = dd;
    m = mm;
    y = yy;
}

void Game::update() {
    InterfaceHooks& gui = interfacehooks();
    const float dt = frametime();

    // Interface and music; a menu screen stops the world.
    gui.clearhover();
    // Reset first, so that a cue set further down, as by updatetimejump, survives to
    // playframesound.
    gSoundCue = SOUND_NONE;
    const bool nomenu = gui.updatemenu();
    updatemusic(nomenu);
    if (!nomenu) {
        gui.clearwheel();
        playframesound();
        return;
    }

    // Autosave, the planet-view hook, the panels, the messages and the idle fleets of the
    // current planet's shipyard.
    gui.updateautosave(dt);
    if (viewlevel == VIEW_SURFACE && gMissionHooks) gMissionHooks->onplanetview();
    gui.update();
    messagelog.update(*this);
    // The flag is used up here. Only speeds above 1 are lowered, so a paused game stays paused.
    if (messagelog.slowdown) {
        messagelog.slowdown = 0;
        if (gamespeed() > 1) setgamespeed(1);
    }
    const int player = missionplayerfaction();
    if (currentplanet && currentplanet->owner == player && currentplanet->shipyardcapacity > 0) {
        for (linkable* l = fleets.head; l; l = l->next) {
            Fleet* f = static_cast<Fleet*>(l);
            if (f->ships.isempty() && f->fuelneed == 0) {
                f->location = currentplanet;
                f->destination = nullptr;
            }
        }
    }
    // Camera: its own step and the battle camera follow.
    const bool fighting = incombat();
    viewhooks().followcamera(*this, dt);

    // The objectives tracker.
    campaignhooks().updateobjectives();

    // Calendar time.
    const double remembered = dayaccumulator;
    if (jumprunning)
        updatetimejump();
    else
        dayaccumulator += dayframetime();
    // Uses only what this frame added, so it must come before the day loop takes whole days off
    // the accumulator. During a time jump nothing is added and orbital time stands still.
    orbitaltime += (dayaccumulator - remembered) * ORBIT_PER_UNIT;

    // Camera focus and zoom on the current planet (skipped without one), then the camera
    // scale.
    viewhooks().easezoom(*this, dt, fighting);

    // The planets of the system in view, the battle among them.
    if (gamespeed() != 0 && currentsystem)
        for (int i = 0; i < currentsystem->planetcount; ++i)
            currentsystem->planets[i].update(&currentsystem->planets[i] == currentplanet);

    // Days.
    int daysthisframe = 0;
    while (dayaccumulator >= DAY_UNITS) {
        dayaccumulator -= DAY_UNITS;
        ++day;
        ++daysthisframe;
        // Drops a backlog: with 3.5 days waiting at speed 1, taking one leaves 2.5, so the rest is
        // zeroed and a single day runs. Speed 3 works the backlog off, up to MAX_DAYS_PER_FRAME
        // days.
        if ((dayaccumulator > DAY_UNITS && gamespeed() != 3) || daysthisframe == MAX_DAYS_PER_FRAME)
            dayaccumulator = 0.0;
        newday();
    }

    // Month, once a frame.
    if (day > 30) {
        // Subtracting keeps surplus days: day 32 becomes day 2. The month is raised before
        // newmonth, which at a year's end therefore sees month 13.
        day -= 30;
        ++month;
        newmonth();
    }

    // Year.
    if (month > 12) {
        month -= 12;
        ++year;
        if (gMissionHooks) gMissionHooks->yearly();
    }

    // A finished mission ends once the message window is closed.
    if (missionresult != 0 && !gui.ispanelopen(PANEL_MESSAGE)) finishmission();

    // Input, then the frame's interface sound.
    gui.handleinput();
    gui.clearwheel();
    playframesound();
}

void Game::newday() {
    interfacehooks().marknewday();
    gResearchStatus = 4278;
    if (gMissionHooks) gMissionHooks->daily();
    if (gFactions)
        for (int i = 0; i < FACTION_COUNT; ++i) gFactions[i].newday();
    const int player = missionplayerfaction();
    Research* research = Research::get();
    for (int si = 0; si < systemcount; ++si) {
        StarSystem* sys = &systems[si];
        if (!sys->explored || !missionissystemactive(sys)) continue;
        // A pass of its own: the next loop lowers these distances from several planets, and a
        // reset inside it would wipe results already found.
        for (int i = 0; i < sys->planetcount; ++i) sys->planets[i].colonydistance = 10000.0;
        for (int i = 0; i < sys->planetcount; ++i) {
            Planet* p = &sys->planets[i];
            if (p->colonies.isempty()) continue;
            if (p->owner == player) p->known = 1;
            // A true result brings the view to this planet; when several return true, the last one
            // visited stays in view.
            if (p->dailyupdate(&messagelog)) {
                currentplanet = p;
                currentsystem = sys;
                viewlevel = VIEW_ORBIT;
            }
            if (!missionannouncerange() || player < 0 || player >= FACTION_COUNT) continue;
            if (p->presence[player] <= 0 || p->shipyardcapacity <= 0) continue;
            // With fueltoday 10 and both technologies the range is 120 + 120 + 120 = 360; without
            // factions the fuel part is 0.
            double range = 12.0 * (gFactions ? gFactions[player].fueltoday : 0);
            if (research->isresearched(10)) range += 120.0;
            if (research->isresearched(11)) range += 120.0;
            for (int j = 1; j < sys->planetcount; ++j) {
                Planet* b = &sys->planets[j];
                if (b == p || b->known || !(b->size < 10.0)) continue;
                const double dx = double(b->orbitx) - p->orbitx, dy = double(b->orbity) - p->orbity;
                const double d2 = dx * dx + dy * dy;
                if (d2 <= range * range) {
                    Message* m = new Message;
                    m->icon = 21;
                    m->textid = 0;
                    m->advisor = 0;
                    m->sector = -1;
                    m->link = -1;
                    m->planet = b;
                    m->system = sys;
                    messagelog.add(m, 1);
                    // Makes the test above skip this body from now on, so a second planet in range
                    // does not announce it again.
                    b->known = 1;
                }
                const double d = std::sqrt(d2);
                // Runs in and out of range alike and keeps the smallest distance, cut to whole
                // units: 87.9 is stored as 87.
                if (d < b->colonydistance) b->colonydistance = double(int64_t(d));
            }
        }
    }
    for (linkable* l = fleets.head; l;) {
        // Read ahead of the call, so the walk survives a fleet that is removed by its own update.
        linkable* next = l->next;
        static_cast<Fleet*>(l)->dailyupdate();
        l = next;
    }
}

void Game::newmonth() {
    if (gMissionHooks) gMissionHooks->monthly();
    const int player = missionplayerfaction();
    if (gFactions) {
        for (int i = 0; i < FACTION_COUNT; ++i) {
            gFactions[i].monthlyupdate();
            if (!gMissionHooks) continue;
            if (i == player)
                gMissionHooks->checkdebt(&gFactions[i]);
            else
                gMissionHooks->aimonthly(&gFactions[i]);
        }
    }
    for (int si = 0; si < systemcount; ++si) {
        StarSystem* sys = &systems[si];
        if (!sys->explored || !missionissystemactive(sys)) continue;
        for (int i = 0; i < sys->planetcount; ++i)
            if (sys->planets[i].known) sys->planets[i].monthlyupdate(&messagelog, this);
    }
    for (linkable* l = fleets.head; l;) {
        linkable* next = l->next;
        static_cast<Fleet*>(l)->monthlyupkeep();
        l = next;
    }
    // Cleared last, after the factions, planets and fleets have had their monthly step with the
    // old value.
    Research::get()->completed = 0;
}
