/*
 * Owns the state of a running game and brings it to its starting point. The constructor fills the
 * text tables, publishes itself through gGame and calls reset, which empties fleets, systems and
 * designs and restores calendar, selection, factions and view. The systems are allocated
 * separately afterwards, so code running in between must accept that there are none. The rest
 * answers queries from the interface, moves the view to a message's place and founds colonies with
 * their travel time.
 */
#include "world/game.h"

#include <cmath>
#include <cstdio>

#include "world/message.h"
#include "world/missionhooks.h"
#include "platform/win32/windows.h"
#include "world/building.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/interfacehooks.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

// Set by the constructor and cleared by the destructor, so it can be null; the fleet code tests it
// before use.
Game* gGame = nullptr;

float gFadeIn = 0.0f;

// Raw counter ticks, meaningful only as a difference divided by the counter's frequency.
static uint64_t countnow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return uint64_t(now.QuadPart);
}

// Keeps the pointer and not the text, so the name must outlive the timer; a string literal does.
ScopedTimer::ScopedTimer(const char* n) : name(n), start(countnow()) {}

ScopedTimer::~ScopedTimer() {
    if (!name) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Ticks are turned into milliseconds: 5000 ticks at 1000000 per second give 5. A frequency of
    // 0 gives 0 instead of a division by zero.
    const double ms =
        frequency.QuadPart > 0 ? double(countnow() - start) * 1000.0 / double(frequency.QuadPart) : 0.0;
    char line[256];
    std::snprintf(line, sizeof line, "%s took: %.0fms\n", name, ms);
    // Kept for a debug log; nothing is written in a normal run.
}

Game::Game() {
    ScopedTimer timer("Game::Game");
    campaignhooks().buildmissiontable();
    interfacehooks().create();
    textbodies = texttitles = texthints = textlabels = nullptr;
    inittexts();
    gGame = this;
    // The pointers must be null before reset, which deletes whatever they hold before building
    // anew.
    systems = nullptr;
    designs = nullptr;
    editeddesign = nullptr;
    reset();
}

// Fleets go first, while the designs and systems they point to still exist. gGame is cleared last
// because a fleet's destructor looks at it to drop the selection.
Game::~Game() {
    fleets.deleteall();
    campaignhooks().freetexttables(textbodies, texttitles, texthints, textlabels);
    freesystems();
    freedesigns();
    campaignhooks().destroymissiontable();
    interfacehooks().destroy();
    if (gGame == this) gGame = nullptr;
}

void Game::inittexts() { campaignhooks().filltexttables(textbodies, texttitles, texthints, textlabels); }

// Pointer and count are cleared together, so an index check against systemcount fails once the
// array is gone.
void Game::freesystems() {
    delete[] systems;
    systems = nullptr;
    systemcount = 0;
}

// Frees the old array first, so pointers to its systems and planets are dead after this call. A
// count of zero or less leaves no systems.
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
    // Tools, clocks and the view.
    buildtype = 6;
    Research::get()->currenttopic = -1;
    orbitaltime = 0.0;
    zoom = 1.0;
    for (int i = 0; i < 3; ++i) cameraoffset[i] = camerafocus[i] = 0.0f;
    missionstage = 0;
    hoveredsector = -1;
    vicinitytarget = -1;
    viewlevel = VIEW_SURFACE;
    offsetbase = nullptr;
    // Selection.
    interfacehooks().clearshipdisplay();
    shownmessage = nullptr;
    selectedcolony = nullptr;
    interfacehooks().setcolony(nullptr);
    quitrequested = 0;
    // Calendar and speed.
    day = 19;
    month = 3;
    year = 2062;
    jumprunning = 0;
    currentplanet = nullptr;
    selectedfleet = nullptr;
    setgamespeed(1);
    dayaccumulator = 0.0;
    // The world itself: the mission set-up builds the next universe.
    fleets.deleteall();
    // Comes after the fleets are deleted, since they refer to planets in these systems.
    freesystems();
    colonisetarget = nullptr;
    colonisesource = nullptr;
    freedesigns();
    // Exactly DESIGN_COUNT entries, the bound that fleet orders and saved design indices are
    // checked against.
    designs = new Design[DESIGN_COUNT];
    editeddesign = nullptr;
    // A fresh objectives tracker.
    campaignhooks().clearobjectives();
    Research::get()->reset();
    messagelog.clear();
    resetbuildingflags();
    viewhooks().resetcamera();
    // Factions.
    Faction::freeall();
    Faction::initalise();
    // The renderer rebuilds both planet caches at the next close view.
    viewhooks().resetplanetcaches();
    viewhooks().resetsystemview();
    // The view and the interface start again from the surface view.
    currentsystem = nullptr;
    currentplanet = nullptr;
    viewlevel = VIEW_SURFACE;
    interfacehooks().rebuild();
    gFadeIn = 0.0f;
    missionresult = 0;
}

// Falls back in steps: the source colony's planet, then planet index 4 of the first system, which
// needs at least five planets there, then the target itself, which may be null.
Planet* Game::colonisestart() const {
    if (colonisesource && colonisesource->planet) return colonisesource->planet;
    constexpr int kHomeBody = 4;
    if (systems && systemcount > 0 && systems[0].planets && systems[0].planetcount > kHomeBody)
        return &systems[0].planets[kHomeBody];
    return colonisetarget;
}

bool Game::incombat() const { return currentplanet && currentplanet->combat; }

// A locked type changes nothing: the former choice stays and the panel is not opened.
void Game::selectbuildtype(int type) {
    if (!isbuildingunlocked(type)) return;
    buildtype = type;
    interfacehooks().showpanel(PANEL_BUILD, true);
}

bool Game::buildpanelopen() const { return interfacehooks().ispanelopen(PANEL_BUILD); }

// Compares addresses, not contents, so a copy of a design gives -1, as does null. Fleet saving and
// reconciliation use this to tell the ten designs from others.
int Game::designindex(const Design* d) const {
    if (!designs) return -1;
    for (int i = 0; i < DESIGN_COUNT; ++i)
        if (d == &designs[i]) return i;
    return -1;
}

// Answers true whenever there is nothing to judge: no valid hovered sector, no colony in it, a
// type outside 0 to 29, or no selected colony. Otherwise the selected colony decides.
bool Game::canbuildselected(int type) const {
    if (hoveredsector < 0 || !currentplanet || !currentplanet->validsector(hoveredsector)) return true;
    if (!currentplanet->sectorcolonies || !currentplanet->sectorcolonies[hoveredsector]) return true;
    if (type < 0 || type > 29) return true;
    if (!selectedcolony) return true;
    return selectedcolony->canbuild(type) == BUILDOK;
}

// A message without a planet just closes the panel. One with a valid sector turns the camera to it
// in the surface view; one without shows the planet from orbit.
void Game::gotomessage(Message* m) {
    if (m && m->planet) {
        Planet* p = m->planet;
        currentplanet = p;
        if (p->system) currentsystem = p->system;
        offsetbase = p;
        if (m->sector != -1 && p->validsector(m->sector)) {
            viewhooks().setcameraangles(float(p->longitude[m->sector] - 90.0),
                                        float(p->latitude[m->sector] + 90.0), true);
            zoom = p->size;
            viewlevel = VIEW_SURFACE;
        } else {
            viewlevel = VIEW_ORBIT;
        }
    }
    interfacehooks().closemessagepanel();
}

// The interface has first claim on a key, so 53 demolishes only when the interface did not take
// it. True means the key was used.
bool Game::onkeydown(int key) {
    if (interfacehooks().onkey(key)) return true;
    if (key == 53) {
        demolishselected();
        return true;
    }
    return false;
}

bool colonise(Planet* planet, Faction* faction, int sector) {
    if (!planet || !faction) return false;
    // The site search may fail, so its result goes through the same validity test as a sector
    // given by the caller.
    if (sector == -1) sector = planet->findcolonysite(faction->id);
    if (!planet->validsector(sector)) return false;
    // A faction already present founds the colony at once, with no travel days set here and no
    // call to the mission hook.
    if (planet->presence[faction->id] >= 1) {
        new Colony(planet, faction, sector);
        return true;
    }
    Planet* source = planet;
    double best = 0.0;
    bool found = false;
    StarSystem* sys = planet->system;
    if (sys) {
        // Looks for the nearest other planet of the faction with colonies, starting at index 1, so
        // body 0 is never a source. On equal distances the first found stays.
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
    // With no source found the distance is 0 and the target serves as its own source. Otherwise
    // research 11 halves it: 25 becomes 12.5, stored as 12 days.
    double distance = found ? best : 0.0;
    if (Research::get()->isresearched(11)) distance *= 0.5;
    Colony* c = new Colony(planet, faction, sector);
    c->shipdaysleft = c->shipdaystotal = int(distance);
    c->shipsource = source;
    if (gMissionHooks) gMissionHooks->oncolonised(c);
    return true;
}
