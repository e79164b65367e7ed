// The saved game's body: the mission to rebuild the universe with, then the state read over
// it, section by section. A load is all or nothing: the running world is written to memory
// first, and when the file turns out bad it is read back from there.
#include <locale>
#include <ostream>
#include <sstream>

#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "foundation/userfolder.h"
#include "world/building.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

// Both tests are needed before a value is used: a reader can have failed or have come to the end
// of its text.
bool readok(const TextReader& in) { return !in.fail() && !in.ranout(); }

// The place in the systems array, which stays meaningful after a rebuild when the pointer does
// not; -1 stands for no system.
int systemindex(const Game& g, const StarSystem* s) {
    if (!s || !g.systems) return -1;
    const long i = long(s - g.systems);
    return i >= 0 && i < g.systemcount ? int(i) : -1;
}

// Gives -1 for an item that is null or not in the list, a value that the lookup by index below
// turns back into null.
template <class T>
int position(const linklist& list, const T* item) {
    int i = 0;
    for (linkable* l = list.head; l; l = l->next, ++i)
        if (static_cast<const T*>(l) == item) return i;
    return -1;
}

template <class T>
T* at(const linklist& list, int index) {
    int i = 0;
    for (linkable* l = list.head; l; l = l->next, ++i)
        if (i == index) return static_cast<T*>(l);
    return nullptr;
}

// Any index out of range gives null, so the -1 defaults of Unsaved simply find nothing.
Planet* planetat(Game& g, int s, int p) {
    if (s < 0 || s >= g.systemcount || !g.systems) return nullptr;
    StarSystem& sys = g.systems[s];
    return p >= 0 && p < sys.planetcount && sys.planets ? &sys.planets[p] : nullptr;
}

// What the body does not hold but a player would lose if a bad file wiped it: the clock's
// speed and carry, the random state, the tools and the selections (found again by place).
struct Unsaved {
    // Has to be built before the mission restart, which frees the objects the selections point to;
    // that is why they are kept as indices.
    explicit Unsaved(const Game& g)
        : buildtype(g.buildtype),
          hoveredsector(g.hoveredsector),
          jumprunning(g.jumprunning),
          jumpday(g.jumpday),
          jumpmonth(g.jumpmonth),
          jumpyear(g.jumpyear),
          jumpdays(g.jumpdays),
          jumptimer(g.jumptimer),
          dayaccumulator(g.dayaccumulator),
          missionresult(g.missionresult),
          smoothedextent(g.smoothedextent),
          battleseen(g.battleseen),
          autobattlecamera(g.autobattlecamera),
          battlezoom(g.battlezoom),
          fadein(gFadeIn),
          speed(gamespeed()),
          randstate(gamerandstate()),
          editeddesign(g.designindex(g.editeddesign)) {
        for (int i = 0; i < 3; ++i) {
            cameraoffset[i] = g.cameraoffset[i];
            camerafocus[i] = g.camerafocus[i];
            smoothedcentre[i] = g.smoothedcentre[i];
            smoothedsecond[i] = g.smoothedsecond[i];
        }
        // Three numbers find a colony again: its system, its planet's index and its place in that
        // planet's colony list.
        if (Colony* c = g.selectedcolony; c && c->planet) {
            colonysystem = systemindex(g, c->planet->system);
            colonyplanet = c->planet->index;
            colony = position<Colony>(c->planet->colonies, c);
        }
        if (Fleet* f = g.selectedfleet) {
            travellingfleet = position<Fleet>(g.fleets, f);
            // A selected fleet is either in the travelling list or the orbit fleet of its
            // location. One that is neither leaves the three indices at -1, and restore then
            // leaves the selection alone.
            if (travellingfleet < 0 && f->location && f->location->orbitfleet == f) {
                fleetsystem = systemindex(g, f->location->system);
                fleetplanet = f->location->index;
            }
        }
    }

    // Runs after the world is back in place, since the saved places are looked up in the new
    // arrays and lists.
    void restore(Game& g) const {
        g.buildtype = buildtype;
        g.hoveredsector = hoveredsector;
        g.jumprunning = jumprunning;
        g.jumpday = jumpday;
        g.jumpmonth = jumpmonth;
        g.jumpyear = jumpyear;
        g.jumpdays = jumpdays;
        g.jumptimer = jumptimer;
        g.dayaccumulator = dayaccumulator;
        g.missionresult = missionresult;
        g.smoothedextent = smoothedextent;
        g.battleseen = battleseen;
        g.autobattlecamera = autobattlecamera;
        g.battlezoom = battlezoom;
        for (int i = 0; i < 3; ++i) {
            g.cameraoffset[i] = cameraoffset[i];
            g.camerafocus[i] = camerafocus[i];
            g.smoothedcentre[i] = smoothedcentre[i];
            g.smoothedsecond[i] = smoothedsecond[i];
        }
        gFadeIn = fadein;
        setgamespeed(speed);
        gamesrand(randstate);
        g.editeddesign = editeddesign >= 0 && g.designs ? &g.designs[editeddesign] : nullptr;
        if (Planet* p = planetat(g, colonysystem, colonyplanet)) {
            g.selectedcolony = at<Colony>(p->colonies, colony);
            // The interface is told as well, so that it does not keep a colony of the discarded
            // world.
            interfacehooks().setcolony(g.selectedcolony);
        }
        if (travellingfleet >= 0)
            g.selectedfleet = at<Fleet>(g.fleets, travellingfleet);
        else if (Planet* p = planetat(g, fleetsystem, fleetplanet))
            g.selectedfleet = p->orbitfleet;
    }

    int32_t buildtype, hoveredsector;
    uint8_t jumprunning;
    int32_t jumpday, jumpmonth, jumpyear, jumpdays;
    float jumptimer;
    double dayaccumulator;
    int32_t missionresult;
    float cameraoffset[3], camerafocus[3], smoothedcentre[3], smoothedsecond[3];
    float smoothedextent;
    bool battleseen, autobattlecamera;
    float battlezoom, fadein;
    int speed;
    uint32_t randstate;
    int editeddesign;
    int colonysystem = -1, colonyplanet = -1, colony = -1;
    int travellingfleet = -1, fleetsystem = -1, fleetplanet = -1;
};

// Reads everything after the body version `v` into the live world, which the mission restart
// has rebuilt. False at the first bad value or section; the world is then part-read.
bool readbody(Game& g, TextReader& in, int v) {
    int32_t mission = 0, difficulty = 0;
    in >> mission;
    // The version decides which blocks are in the text. A version 111 body has the difficulty and
    // the fleets, but no mission state, current planet or camera, and for those the restart's
    // values stand.
    if (v >= 110) in >> difficulty;
    if (!readok(in) || (difficulty != 0 && difficulty != 1)) return false;
    gDifficulty = difficulty;
    // The restart resets the game, which frees the star systems, and builds the universe anew.
    if (!campaignhooks().restartmission(mission) || !g.systems) return false;
    // A slow-down the old game's messages asked for is not the loaded game's.
    g.messagelog.slowdown = 0;
    if (v >= 113 && gMissionHooks) {
        // The text has no marker for this block. Save writes it under the same gMissionHooks test,
        // and if the two sides disagreed every later value would be read out of place.
        gMissionHooks->load(in);
        if (!readok(in)) return false;
    }

    // The date, the orbital time and the section versions.
    int32_t y = 0, m = 0, d = 0;
    in >> y >> m >> d;
    // Months have 30 days here, so day 31 is refused. The values wait in locals until the whole
    // date has passed.
    if (!readok(in) || m < 1 || m > 12 || d < 1 || d > 30) return false;
    g.year = y;
    g.month = m;
    g.day = d;
    if (v >= 104) {
        double t = 0.0;
        in >> t;
        if (!readok(in)) return false;
        g.orbitaltime = t;
    }
    // Versions of the star system, planet, colony and faction sections, in the order save writes
    // them. The first three are passed on to each star system's reader.
    int32_t ssv = 0, pv = 0, cv = 0, fv = 0;
    in >> ssv >> pv >> cv;
    if (!readok(in)) return false;
    if (v >= 102) {
        in >> fv;
        if (!readok(in) || !Faction::loadall(in, fv) || in.ranout()) return false;
    }
    g.missionstage = 0;
    if (v >= 105) {
        in >> g.missionstage;
        if (!readok(in)) return false;
    }

    // The ten designs; designs past the tenth are read and dropped.
    if (v >= 108) {
        int32_t n = -1;
        in >> n;
        if (!readok(in) || n < 0) return false;
        for (int i = 0; i < n; ++i) {
            Design extra;
            // Extra designs must still be read to keep the reader in step. With n = 12, designs 10
            // and 11 go into the throwaway object.
            Design& target = i < DESIGN_COUNT ? g.designs[i] : extra;
            if (!target.load(in) || in.ranout()) return false;
        }
        // A shorter list leaves slots to empty: with n = 8, slots 8 and 9 get chassis -1, the mark
        // the design window takes for a design not yet begun.
        for (int i = n; i < DESIGN_COUNT; ++i) {
            g.designs[i].setchassis(-1);
            g.designs[i].shipsbuilt = 0;
        }
    }

    // The number of systems is not in the text; it comes from the rebuilt universe, so the mission
    // must create as many as it had when saving.
    for (int s = 0; s < g.systemcount; ++s)
        if (!g.systems[s].load(in, ssv, pv, cv, &g) || in.ranout()) return false;

    if (v >= 112) {
        int32_t s = -1, p = -1;
        in >> s >> p;
        if (!readok(in) || s < -1 || s >= g.systemcount) return false;
        StarSystem* sys = s >= 0 ? &g.systems[s] : nullptr;
        // A planet needs a system: -1 with -1 is accepted, -1 with planet 2 is not. The upper
        // bound is that system's own planet count.
        if (p < -1 || (!sys && p != -1) || (sys && p >= sys->planetcount)) return false;
        g.currentsystem = sys;
        g.currentplanet = p >= 0 ? &sys->planets[p] : nullptr;
    }
    if (v >= 114) {
        double zoom = 0.0;
        int32_t level = -1;
        in >> zoom >> level;
        if (!readok(in) || level < VIEW_SURFACE_CLOSE || level > VIEW_GALAXY) return false;
        g.zoom = zoom;
        g.viewlevel = level;
        if (!viewhooks().loadcamera(in) || in.ranout()) return false;
        // Relies on the current planet set just above, so this block has to stay after that one.
        g.offsetbase = g.currentplanet;
    }
    if (v >= 110) {
        // Cleared first, because deleteall frees the fleet it may point to.
        g.selectedfleet = nullptr;
        g.fleets.deleteall();
        int32_t n = -1;
        in >> n;
        if (!readok(in) || n < 0) return false;
        for (int i = 0; i < n; ++i)
            if (!Fleet::load(in, &g, nullptr) || in.ranout()) return false;
    }

    if (v >= 107) {
        long flags = 0;
        in >> flags;
        if (!readok(in)) return false;
        // Undoes the signed writing: a word of 0x80000000 is stored as -2147483648 and the cast
        // gives the same bits back.
        g.messagelog.missionflags = uint32_t(flags);
        if (!g.messagelog.load(in, g) || in.ranout()) return false;
        if (!Research::get()->load(in) || in.ranout()) return false;
        if (!loadbuildingflags(in) || in.ranout()) return false;
        if (!campaignhooks().loadobjectives(in, g) || in.ranout()) return false;
    } else {
        g.messagelog.clear();
    }
    return true;
}

}  // namespace

// Writes the fields in exactly the order readbody takes them, each followed by a space. A field
// added, dropped or moved needs a new GAME_SAVE_VERSION and a matching version test in the reader.
bool Game::save(std::ostream& out) {
    // The classic locale keeps digit grouping and decimal commas out of the text. Six significant
    // digits are kept, so an orbital time of 12345.678 is written as 12345.7.
    out.imbue(std::locale::classic());
    out.unsetf(std::ios::floatfield);
    out.precision(6);
    out << GAME_SAVE_VERSION << ' ' << campaignhooks().missionindex() << ' ' << gDifficulty << ' ';
    if (gMissionHooks) gMissionHooks->save(out);
    out << year << ' ' << month << ' ' << day << ' ' << orbitaltime << ' ';
    out << STARSYSTEM_VERSION << ' ' << PLANET_VERSION << ' ' << COLONY_VERSION << ' ' << FACTION_VERSION
        << ' ';
    Faction::saveall(out);
    out << missionstage << ' ';
    out << DESIGN_COUNT << ' ';
    for (int i = 0; i < DESIGN_COUNT; ++i) designs[i].save(out);
    for (int s = 0; s < systemcount; ++s) systems[s].save(out, this);
    const int cs = systemindex(*this, currentsystem);
    // The planet is written as -1 whenever the system is, the only pairing the reader accepts
    // without a system.
    out << cs << ' ' << (cs >= 0 && currentplanet ? currentplanet->index : -1) << ' ';
    out << zoom << ' ' << viewlevel << ' ';
    viewhooks().savecamera(out);
    out << fleets.count() << ' ';
    for (linkable* l = fleets.head; l; l = l->next) static_cast<Fleet*>(l)->save(out);
    // Written signed so that a word with the top bit set reads back in either reader mode.
    out << int32_t(messagelog.missionflags) << ' ';
    messagelog.save(out);
    Research::get()->save(out);
    savebuildingflags(out);
    campaignhooks().saveobjectives(out);
    // One test at the end is enough, since a stream that has failed stays failed until it is
    // cleared.
    return bool(out);
}

bool Game::load(TextReader& in) {
    int32_t v = -1;
    in >> v;
    // Refused before anything is touched, so an unsupported version costs the running game
    // nothing.
    if (!readok(in) || v < GAME_SAVE_OLDEST || v > GAME_SAVE_VERSION) return false;

    // Noted now, because a part-read body leaves systems behind even when there were none before.
    const bool running = systems != nullptr;
    const Unsaved kept(*this);
    std::ostringstream snapshot;
    // Without a complete snapshot there would be no way back, so the load stops while the world is
    // still whole.
    if (!save(snapshot)) return false;
    if (readbody(*this, in, v)) return true;

    // The file was bad: the world it part-built gives way to the one that was running.
    if (running) {
        TextReader back("", TEXTREADER_DISK);
        back.usetext(snapshot.str());
        int32_t ours = 0;
        // The snapshot begins with its version too, and readbody expects that to be consumed
        // already.
        back >> ours;
        readbody(*this, back, ours);
    } else {
        // With no universe before the load there is nothing to read back, and the half-built one
        // is cleared away.
        reset();
    }
    kept.restore(*this);
    return false;
}

bool savegamefile(const std::string& path, const std::string& name) {
    if (!gGame || !gGame->systems || name.empty()) return false;
    // The loader reads the name up to the first white space. "Red Moon" would come back as "Red",
    // and "Moon" would be read as the version.
    for (char c : name)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;  // one token
    // The whole text is built in memory first, so a save that fails midway never reaches the file
    // at path.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << name << ' ';
    if (!gGame->save(out)) return false;
    return replacefile(path, out.str());
}

bool loadgamefile(const std::string& path, std::string* name) {
    if (!gGame) return false;
    TextReader in(path, TEXTREADER_DISK);
    if (in.fail()) return false;
    std::string token;
    in >> token;
    if (!readok(in) || token.empty()) return false;
    if (!gGame->load(in)) return false;
    // Set only once the body has loaded, so a caller's string is unchanged after a failure.
    if (name) *name = token;
    return true;
}
