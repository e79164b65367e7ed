#pragma once
// One body of a star system: the star, a planet, a moon, an asteroid or a gas giant.
// Bodies of size 5.0 or less carry a surface of sectors; larger ones have one sector.

#include <cstdint>
#include <ostream>
#include <string>

#include "foundation/linklist.h"

class StarSystem;
class Fleet;
class Colony;
class Game;
class MessageLog;
class TextReader;

// Sector owner entries besides a faction index 0..9.
constexpr int SECTOR_FREE = -1;
constexpr int SECTOR_WATER = -2;
// Sector structure entries besides a building type 0..29.
constexpr int STRUCTURE_NONE = -1;
constexpr int STRUCTURE_VOLCANO = 31;
constexpr int STRUCTURE_ROCK = 32;
constexpr int STRUCTURE_INFECTED = 35;
// Sector resource flags.
constexpr uint8_t RESOURCE_MINERALS = 1;
constexpr uint8_t RESOURCE_OIL = 2;

// 111 adds the ships fighting near the planet.
constexpr int PLANET_VERSION = 111;
// The invasion counter rises by one a contested day; this takes longer than any game lasts.
constexpr int32_t kInvasionCounterLimit = 1 << 24;
constexpr int COLONY_VERSION = 106;

class Planet;
// A colour callback of the sector drawing: fills out with r, g, b and returns it.
using SectorColourFn = float* (Planet::*)(float* out, int32_t sector) const;

class Planet {
  public:
    Planet();
    ~Planet();
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;

    void freesurface();
    int population() const;
    int happiness() const;
    // (planet index, system index); the system index is -1 before the fix-up.
    void getlocation(int& planetindex, int& systemindex) const;
    bool isdry() const;

    // Drawing; defined by the drawing layer. translatetoorbit moves the current matrix to the
    // body's orbit position at a time, scaled.
    void translatetoorbit(double scale, double time) const;
    void drawbody();
    void drawclose(int32_t sector);
    void drawvicinity(int32_t target, double zoom, double* hold, double time);
    void setviewparams() const;
    static bool bigonscreen(float radius);
    // The surface geometry, lighting and sector drawing of the planet views.
    int32_t cornersector(int32_t s, int32_t a, int32_t b) const;
    float* sectorcolour(float* out, int32_t s) const;
    float* sectormaskcolour(float* out, int32_t s) const;
    float sectorheight(int32_t s) const;
    uint32_t mapcolour() const;
    float* sectorcorners(float* out, int32_t s, int32_t a, int32_t b) const;
    void setlighting() const;
    void drawhalo() const;
    void drawclouds() const;
    static bool abovehorizon();
    void drawsectors(int32_t mode, SectorColourFn colour);
    void drawborders();
    void drawoutlines();
    void allocsectorcolours();
    bool sectorusable(int sector) const;
    int findcolonysite(int faction);
    bool validsector(int sector) const { return sector >= 0 && sector < sectorcount && owners; }
    // The sector's centre in planet drawing coordinates (x, y, -z), where effects on it are
    // placed; the planet's centre for a sector it does not have.
    void sectorposition(float out[3], int sector) const;

    void save(std::ostream& out, Game* game) const;
    // Reads the record over the body the set-up made. False when a value does not fit the
    // planet's tables; the caller then throws the universe away.
    bool load(TextReader& in, int planetversion, int colonyversion, Game* game);

    // Surface generation.
    void makesurface(double size, double period);
    void generate(double size, double period);
    void addwater(int percent);
    void coloursector(int sector);
    // Colours every sector still without one from the body's own seed, so its look does not
    // hang on what drew from the game's generator before it was first shown; the game's
    // generator is left as it was.
    void colourunsetsectors();

    // The building checks, the planet steps and the per-frame step (planetsteps.cpp).
    int canbuild(int sector, int type, int faction);  // 0 or a build-failure code
    bool dailyupdate(MessageLog* log);
    void monthlyupdate(MessageLog* log, Game* game);
    void update(bool current);
    // The orbit point at game time `time`, scaled by `scale`. (orbitx and orbity hold the
    // point at time 0.)
    double orbitposx(double scale, double time) const;
    double orbitposy(double scale, double time) const;
    void bombard(int count);
    // Mission::spawnraiders for `planet`: `faction`'s ships bought with `strength` are put
    // into `list`; returns the strength left unspent.
    static int spawnraiders(Planet* planet, linklist& list, int strength, int faction);
    // One battle step of both sides (battle.cpp), and the end of the battle.
    void battlestep();
    void endbattle(bool victory);
    // The building tables (start-up stage 5) and their release at shutdown.
    static void initalise();
    static void shutdown();
    // The smoke, puffs and bursts of a structure of type `structure` at `phase` (0..359), with the
    // structure's local frame on the world stack. Drawing only: defined by the renderer.
    void buildingparticles(int32_t structure, int32_t phase);
    // The founding preview of the build tool on the Game's current planet.
    static void addpreviewcolony();
    static void removepreviewcolony();

    int32_t sectorcount = 0;
    double* sectorx = nullptr;
    double* sectory = nullptr;
    double* sectorz = nullptr;
    double spin = 0.0;
    int32_t drawhandle = -1;
    int32_t reserved = 0;
    linklist ships;  // Ship: the vicinity ships, owned
    Fleet* orbitfleet = nullptr;
    double* longitude = nullptr;
    double* latitude = nullptr;
    StarSystem* system = nullptr;
    int32_t index = 0;
    int32_t defence = 0;
    int32_t invasioncounter = 0;
    int32_t** neighbours = nullptr;  // per sector: count, then the sector indices
    int32_t raidstrength = 0;
    int32_t raidreserve = 0;
    int32_t raidfaction = 0;
    int32_t raidcountdown = 0;
    int32_t landsectorcount = 0;
    double ringinner = 0.0;
    double ringouter = 0.0;
    double angularspeed = 1.0;
    int32_t shield = 0;
    uint8_t known = 1;
    uint8_t* resources = nullptr;
    uint32_t* colours = nullptr;
    int32_t* owners = nullptr;
    int32_t* structures = nullptr;
    Colony** sectorcolonies = nullptr;
    linklist colonies;  // Colony, in founding order; owned
    double* sectorradius = nullptr;
    // Every sector radius had reached `restsize` at the last frame step; whatever lowers a
    // radius clears it, so the frame step skips the sectors only while nothing grows.
    bool sectorsatrest = false;
    double restsize = 0.0;
    double orbitrate = 0.0;
    double tint[3] = {0.5, 0.5, 0.5};
    float material[3] = {0.2f, 0.525f, 0.025f};
    int32_t type = 0;
    int32_t mineralchance = 0;
    int32_t rockaddend = 0;
    int32_t oilchance = 0;
    int32_t orbitalbodies = 0;
    int32_t receiversbuilt = 0;
    int32_t volcanochance = 0;
    int32_t pickrotation = 0;
    uint8_t surveyed = 0;
    int32_t orbitx = 0;
    int32_t orbity = 0;
    int32_t atmosphere = 1;
    std::string name;
    int32_t totalpresence = 1;
    int32_t owner = 0;
    int32_t contester = 0;
    int32_t* presence = nullptr;  // one per faction
    uint8_t station = 0;
    int32_t fueltoday = 0;
    double size = 0.0;
    double atmosphereheight = 0.0;
    double colonydistance = 0.0;
    uint8_t combat = 0;
    int32_t shipyardcapacity = 0;
    // Combat time not yet run as battle steps, and whether a ship of the player fought in
    // the running battle; neither is saved.
    double battletime = 0.0;
    bool playerfought = false;
};

// True when the pair's first int is a and its second b.
bool intpairequals(const int pair[2], int a, int b);
