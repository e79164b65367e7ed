// The frame step of the world: interface work, camera easing, calendar time and the
// daily, monthly and yearly steps in their fixed order.
#include <algorithm>
#include <cmath>

#include "campaign/message.h"
#include "campaign/mission.h"
#include "campaign/mission_standins.h"
#include "foundation/util.h"
#include "render/camera.h"
#include "ui/guimanager.h"
#include "ui/layout.h"
#include "world/battlecamera.h"
#include "world/clock.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"

namespace {
bool rightbuttonheld() { return keyheld(2); }

// d = day - 1; day = d mod 30 + 1; month += d div 30; then the same for months.
void normalisedate(int64_t d, int64_t m, int64_t y, int32_t& day, int32_t& month, int32_t& year) {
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

float easek(double rate, double dt) { return float(1.0 - std::pow(0.9, rate * dt)); }
}  // namespace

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
    gSoundCue = 13;
}

void Game::updatetimejump() {
    if (gamespeed() == 0) return;
    jumptimer += frametime();
    if (jumptimer > 5.0f) {
        jumprunning = 0;
        viewlevel = 4;
        gSoundCue = 13;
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
    double e = 0.5 - 0.5 * std::cos(double(jumptimer) * 0.2 * M_PI);
    e = std::clamp(e, 0.0, 1.0);
    int32_t dd, mm, yy;
    normalisedate(int64_t(jumpday) + int64_t(double(jumpdays) * e), jumpmonth, jumpyear, dd, mm, yy);
    d = dd;
    m = mm;
    y = yy;
}

void Game::update() {
    GuiManager* gui = GuiManager::get();
    const float dt = frametime();

    // 1-4: interface and music; a menu screen stops the world.
    gHoveredWidget = -1;
    gSoundCue = -1;
    const bool nomenu = gui ? gui->updatemenu() : true;
    updatemusic(nomenu);
    if (!nomenu) {
        gWheelSteps = 0;
        playframesound();
        return;
    }

    // 5-9
    updateautosave(dt);
    if (viewlevel == 1 && gMission) gMission->onplanetview();
    if (gui) gui->update();
    messagelog.update(*this);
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
    Camera* camera = getcamera();
    camera->update(&zoom);

    // 11: camera follow.
    const bool fighting = incombat();
    {
        // Planet::drawvicinity of the renderer leaves these; measurebattle stands in.
        const BattleFrame bf = measurebattle(currentplanet);
        const float k3 = easek(3, dt), k2 = easek(2, dt), k1 = easek(1, dt);
        for (int i = 0; i < 3; ++i) {
            smoothedcentre[i] += (bf.centre[i] - smoothedcentre[i]) * k3;
            smoothedsecond[i] += (bf.second[i] - smoothedsecond[i]) * k2;
        }
        smoothedextent += (bf.extent - smoothedextent) * k1;
        if (smoothedextent > 1000.0f) smoothedextent = 1000.0f;
        float target[3] = {0.0f, 0.0f, 0.0f};
        if (fighting || viewlevel == 2) {
            target[0] = -smoothedcentre[0];
            target[1] = -smoothedcentre[1];
            target[2] = smoothedcentre[2];
        }
        if (fighting) {
            if (!battleseen) {
                autobattlecamera = true;
                battlezoom = 6.0f;
            }
            battleseen = true;
            if (rightbuttonheld()) {
                autobattlecamera = false;
            } else if (autobattlecamera && gamespeed() != 0) {
                float yaw = std::atan2(smoothedcentre[0] - smoothedsecond[0],
                                       smoothedcentre[1] - smoothedsecond[1]) * 57.295776f;
                float pitch = std::clamp(90.0f - 6.0f * smoothedextent, 42.0f, 88.0f);
                camera->setangles(yaw, pitch, true);
            }
        } else {
            battleseen = false;
        }
        const float k50 = easek(50, dt);
        for (int i = 0; i < 3; ++i) cameraoffset[i] += (target[i] - cameraoffset[i]) * k50;
    }

    // 12
    standin::updateobjectives();

    // 13-14: calendar time.
    const double remembered = dayaccumulator;
    if (jumprunning)
        updatetimejump();
    else
        dayaccumulator += dayframetime();
    orbitaltime += (dayaccumulator - remembered) * ORBIT_PER_UNIT;

    // 15-16 read the current planet; without one they are skipped.
    if (Planet* p = currentplanet) {
        const double a = orbitaltime * p->angularspeed;
        const double ox = p->orbitx, oy = p->orbity;
        const float X = float(-5.0 * (ox * std::cos(a) + oy * std::sin(a)));
        const float Y = float(-5.0 * (oy * std::cos(a) - ox * std::sin(a)));
        if (p == offsetbase) {
            camerafocus[0] = X + cameraoffset[0];
            camerafocus[1] = Y + cameraoffset[1];
            camerafocus[2] = cameraoffset[2];
        } else {
            cameraoffset[0] = camerafocus[0] - X;
            cameraoffset[1] = camerafocus[1] - Y;
            cameraoffset[2] = camerafocus[2];
            offsetbase = p;
        }

        const double s = p->size, r = p->ringouter;
        double t = zoom;
        switch (viewlevel) {
        case 0:
        case 1:
            t = viewlevel == 1 ? (2.0 * s + 1.0) / 3.0 : 0.5;
            if (s > 5.0) t = std::max({t, 2.0 * s, 2.0 * r});
            break;
        case 2: t = fighting ? 15.0 : 7.0; break;
        case 3: t = 750.0; break;
        case 4: t = 3000.0; break;
        case 5: t = 75000.0; break;
        default: break;
        }
        if (fighting) {
            if (battlezoom > 8.0f) battlezoom = 8.0f;
            const double f = battlezoom;
            t *= (f * 0.25 + 0.25) * (std::min(double(smoothedextent) * 0.1, 1.0) + 0.8) * 0.5;
        }
        zoom += (t - zoom) * easek(50, dt);
        if (zoom < t)
            zoom = std::min(t, zoom + dt);
        else if (zoom > t)
            zoom = std::max(t, zoom - dt);
        if (s > 5.0) zoom = std::max({zoom, 2.0 * s, 2.0 * r});
    }

    // 17: camera scale.
    {
        double v = 1.6;
        if (zoom <= 75000.0) {
            const double q = std::pow(std::max(zoom, 0.0) / 75000.0, 0.25);
            v = 0.7 * (1.0 - q) + 1.6 * q;
        }
        if (fighting) v = std::clamp((smoothedextent * 0.06666667 + 0.95) * v * 0.5, 0.01, 1.2);
        camera->scale += float((v - camera->scale) * (1.0 - std::pow(0.8, 50.0 * dt)));
    }

    // 18: the planets of the system in view, the battle among them.
    if (gamespeed() != 0 && currentsystem)
        for (int i = 0; i < currentsystem->planetcount; ++i)
            currentsystem->planets[i].update(&currentsystem->planets[i] == currentplanet);

    // 19: days.
    int daysthisframe = 0;
    while (dayaccumulator >= DAY_UNITS) {
        dayaccumulator -= DAY_UNITS;
        ++day;
        ++daysthisframe;
        if ((dayaccumulator > DAY_UNITS && gamespeed() != 3) || daysthisframe == MAX_DAYS_PER_FRAME)
            dayaccumulator = 0.0;
        newday();
    }

    // 20: month, once a frame.
    if (day > 30) {
        day -= 30;
        ++month;
        newmonth();
    }

    // 21: year.
    if (month > 12) {
        month -= 12;
        ++year;
        if (gMission) gMission->yearly();
    }

    // 22: a finished mission ends once the message window is closed.
    if (missionresult != 0 && !(gui && gui->ispanelopen(PANEL_MESSAGE))) finishmission();

    // 23-24
    if (gui) gui->handleinput();
    gWheelSteps = 0;
    playframesound();
}

void Game::newday() {
    GuiManager* gui = GuiManager::get();
    if (gui) gui->newday = 1;
    gResearchStatus = 4278;
    if (gMission) gMission->daily();
    if (gFactions)
        for (int i = 0; i < FACTION_COUNT; ++i) gFactions[i].newday();
    const int player = missionplayerfaction();
    Research* research = Research::get();
    for (int si = 0; si < systemcount; ++si) {
        StarSystem* sys = &systems[si];
        if (!sys->explored || !missionissystemactive(sys)) continue;
        for (int i = 0; i < sys->planetcount; ++i) sys->planets[i].colonydistance = 10000.0;
        for (int i = 0; i < sys->planetcount; ++i) {
            Planet* p = &sys->planets[i];
            if (p->colonies.isempty()) continue;
            if (p->owner == player) p->known = 1;
            if (p->dailyupdate(&messagelog)) {
                currentplanet = p;
                currentsystem = sys;
                viewlevel = 2;
            }
            if (!missionannouncerange() || player < 0 || player >= FACTION_COUNT) continue;
            if (p->presence[player] <= 0 || p->shipyardcapacity <= 0) continue;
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
                    b->known = 1;
                }
                const double d = std::sqrt(d2);
                if (d < b->colonydistance) b->colonydistance = double(int64_t(d));
            }
        }
    }
    for (linkable* l = fleets.head; l;) {
        linkable* next = l->next;
        static_cast<Fleet*>(l)->dailyupdate();
        l = next;
    }
}

void Game::newmonth() {
    if (gMission) gMission->monthly();
    const int player = missionplayerfaction();
    if (gFactions) {
        for (int i = 0; i < FACTION_COUNT; ++i) {
            gFactions[i].monthlyupdate();
            if (!gMission) continue;
            if (i == player)
                gMission->checkdebt(&gFactions[i]);
            else
                gMission->aimonthly(&gFactions[i]);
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
    Research::get()->completed = 0;
}
