#include "world/game.h"

#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/gametext.h"
#include "campaign/message.h"
#include "campaign/mission.h"
#include "campaign/mission_standins.h"
#include "platform/win32/windows.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "ui/guimanager.h"
#include "ui/playguide.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

Game* gGame = nullptr;

// The shell's fade-in level of the game view, owned by the program entry.
extern float gFadeIn;

static uint64_t countnow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart);
}

ScopedTimer::ScopedTimer(const char* n) : name(n), start(countnow()) {}

ScopedTimer::~ScopedTimer() {
    if (!name) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double ms = frequency.QuadPart > 0
                          ? double(countnow() - start) * 1000.0 / double(frequency.QuadPart)
                          : 0.0;
    char line[256];
    std::snprintf(line, sizeof line, "%s took: %.0fms\n", name, ms);
    // Kept for a debug log; nothing is written in a normal run.
}

Game::Game() {
    ScopedTimer timer("Game::Game");
    buildmissiontable();
    new PlayGuide;
    new GuiManager;
    textbodies = texttitles = texthints = textlabels = nullptr;
    inittexts();
    gGame = this;
    systems = nullptr;
    designs = nullptr;
    editeddesign = nullptr;
    reset();
}

Game::~Game() {
    fleets.deleteall();
    freetexttables(textbodies, texttitles, texthints, textlabels);
    freesystems();
    freedesigns();
    destroymissiontable();
    delete gGuiManager;
    delete gPlayGuide;
    if (gGame == this) gGame = nullptr;
}

void Game::inittexts() { filltexttables(textbodies, texttitles, texthints, textlabels); }

void Game::freesystems() {
    delete[] systems;
    systems = nullptr;
    systemcount = 0;
}

void Game::allocatesystems(int count) {
    freesystems();
    if (count <= 0) return;
    systems = new StarSystem[count];
    systemcount = count;
}

void Game::freedesigns() {
    delete[] designs;
    designs = nullptr;
}

void Game::reset() {
    // 1. Tools, clocks and the view.
    buildtype = 6;
    Research::get()->currenttopic = -1;
    orbitaltime = 0.0;
    zoom = 1.0;
    for (int i = 0; i < 3; ++i) cameraoffset[i] = camerafocus[i] = 0.0f;
    missionstage = 0;
    hoveredsector = -1;
    viewlevel = 1;
    offsetbase = nullptr;
    // 2. Selection.
    if (gGuiManager) gGuiManager->shipdisplay = 0;
    shownmessage = nullptr;
    selectedcolony = nullptr;
    if (gGuiManager) gGuiManager->setcolony(nullptr);
    quitrequested = 0;
    // 3. Calendar and speed.
    day = 19;
    month = 3;
    year = 2062;
    jumprunning = 0;
    currentplanet = nullptr;
    selectedfleet = nullptr;
    setgamespeed(1);
    dayaccumulator = 0.0;
    // 4. The world itself: the mission set-up builds the next universe.
    fleets.deleteall();
    freesystems();
    colonisetarget = nullptr;
    colonisesource = nullptr;
    freedesigns();
    designs = new Design[DESIGN_COUNT];
    editeddesign = nullptr;
    // 5. A fresh objectives tracker.
    standin::clearobjectives();
    Research::get()->reset();
    messagelog.clear();
    resetbuildingflags();
    *getcamera() = Camera();
    // 6. Factions.
    Faction::freeall();
    Faction::initalise();
    // 7. The renderer rebuilds both planet caches at the next close view.
    if (gRenderer) {
        gRenderer->texturekey = PlanetKey();
        gRenderer->geometrykey = PlanetKey();
    }
    // 8.
    currentsystem = nullptr;
    currentplanet = nullptr;
    viewlevel = 1;
    if (gGuiManager) gGuiManager->rebuild();
    gFadeIn = 0.0f;
    missionresult = 0;
}

void Game::render() {
    if (gGuiManager && gGuiManager->drawmenu()) return;
    drawscene();
}

Planet* Game::colonisestart() const {
    if (colonisesource && colonisesource->planet) return colonisesource->planet;
    return colonisetarget;
}

bool Game::incombat() const { return currentplanet && currentplanet->combat; }

void Game::selectbuildtype(int type) {
    if (!isbuildingunlocked(type)) return;
    buildtype = type;
    if (gGuiManager) gGuiManager->showpanel(PANEL_BUILD, true);
}

bool Game::buildpanelopen() const { return gGuiManager && gGuiManager->ispanelopen(PANEL_BUILD); }

int Game::designindex(const Design* d) const {
    if (!designs) return -1;
    for (int i = 0; i < DESIGN_COUNT; ++i)
        if (d == &designs[i]) return i;
    return -1;
}

bool Game::canbuildselected(int type) const {
    if (hoveredsector < 0 || !currentplanet || !currentplanet->validsector(hoveredsector)) return true;
    if (!currentplanet->sectorcolonies || !currentplanet->sectorcolonies[hoveredsector]) return true;
    if (type < 0 || type > 29) return true;
    if (!selectedcolony) return true;
    return selectedcolony->canbuild(type) == BUILDOK;
}

void Game::gotomessage(Message* m) {
    if (m && m->planet) {
        Planet* p = m->planet;
        currentplanet = p;
        if (p->system) currentsystem = p->system;
        offsetbase = p;
        if (m->sector != -1 && p->validsector(m->sector)) {
            getcamera()->setangles(float(p->longitude[m->sector] - 90.0),
                                   float(p->latitude[m->sector] + 90.0), true);
            zoom = p->size;
            viewlevel = 1;
        } else {
            viewlevel = 2;
        }
    }
    closemessagepanel();
}

bool Game::onkeydown(int key) {
    if (gGuiManager && gGuiManager->onkey(key)) return true;
    if (key == 53) {
        demolishselected();
        return true;
    }
    return false;
}

bool colonise(Planet* planet, Faction* faction, int sector) {
    if (!planet || !faction) return false;
    if (sector == -1) sector = planet->findcolonysite(faction->id);
    if (!planet->validsector(sector)) return false;
    if (planet->presence[faction->id] >= 1) {
        new Colony(planet, faction, sector);
        return true;
    }
    Planet* source = planet;
    double best = 0.0;
    bool found = false;
    StarSystem* sys = planet->system;
    if (sys) {
        for (int i = 1; i < sys->planetcount; ++i) {
            Planet* b = &sys->planets[i];
            if (b == planet || b->colonies.isempty() || b->owner != faction->id) continue;
            double dx = double(b->orbitx) - planet->orbitx, dy = double(b->orbity) - planet->orbity;
            double d = std::sqrt(dx * dx + dy * dy);
            if (!found || d < best) {
                best = d;
                source = b;
                found = true;
            }
        }
    }
    double distance = found ? best : 0.0;
    if (Research::get()->isresearched(11)) distance *= 0.5;
    Colony* c = new Colony(planet, faction, sector);
    c->shipdaysleft = c->shipdaystotal = int(distance);
    c->shipsource = source;
    if (gMission) gMission->oncolonised(c);
    return true;
}
