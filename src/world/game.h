#pragma once
// The root of the world model: the calendar and its time accumulators, the view and
// selection state of the game view, the star systems, the designs, the travelling fleets,
// the message log and the game texts. One object, reached through gGame.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "world/messagelog.h"
#include "foundation/linklist.h"

class Planet;
class StarSystem;
class Fleet;
class Colony;
class Faction;
class Message;
class Design;
class TextReader;

// Fade-in level of the game view, 0..1, that the program entry draws; the new-game reset
// sets it back to 0.
extern float gFadeIn;

// Versions of a saved game's body and of the sections whose readers it hands them to.
constexpr int GAME_SAVE_VERSION = 114;
constexpr int GAME_SAVE_OLDEST = 109;  // older bodies carry no mission to rebuild the universe
constexpr int STARSYSTEM_VERSION = 101;
constexpr int FACTION_VERSION = 106;

// Calendar units that make one day, and the most days one frame may pass.
constexpr int DAY_UNITS = 50;
constexpr int MAX_DAYS_PER_FRAME = 51;
// Orbital-time growth per calendar unit.
constexpr double ORBIT_PER_UNIT = 0.1274985275593591;

class Game {
  public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void reset();
    void update();
    void render();

    void advancedate(int days);
    void updatetimejump();
    void displaydate(int& d, int& m, int& y) const;
    // One day's and one month's steps of the frame update.
    void newday();
    void newmonth();

    // Writes the body of a saved game; false when the stream failed.
    bool save(std::ostream& out);
    // Reads a body written by save (or an older one from version 109 on). False when the
    // version is not supported, a value is out of range, a section is bad or the text runs
    // out; the game that was running is then left as it was.
    bool load(TextReader& in);

    bool incombat() const;
    void selectbuildtype(int type);
    bool buildpanelopen() const;
    int designindex(const Design* d) const;
    bool canbuildselected(int type) const;
    void gotomessage(Message* m);
    bool onkeydown(int key);
    void inittexts();

    // Game view commands: pick and drawscene are defined in src/ui and src/render, the
    // others in gamecommands.cpp.
    void pick();
    // The game view of one frame and its layers; defined by the drawing layer.
    void drawscene();
    void drawpaused();
    void setplanetcamera();
    void setgalaxycamera(double& s, double& g);
    void drawgalaxy();
    void setsystemcamera();
    void drawsystem();
    void drawsystemstar();
    void drawplanetrings(int owner, Planet* body);
    void demolishselected();
    void finishmission();
    // A pressed widget of the panel window `panel`; `carried` is the colony a colony button
    // carries (null for any other widget).
    void onguievent(int event, int panel, int widget, Colony* carried = nullptr);
    void onbuildbuttonfind(int event, int panel, int widget);
    void showmessage();
    // The star-system pick pass of pick; defined with it.
    void picksystems();
    // Makes a body of the current system the current planet; in the near views the camera
    // goes to it.
    void selectplanet(Planet* body);
    // The click on star system `index`: the selected fleet jumps there by gate or hyperdrive,
    // or the view moves there through a gate.
    void travelto(int index);
    // The parts of onguievent: the colonise dialog's order, a colony button, the ship design
    // window's buttons and the fleet panel's.
    void colonisepending();
    void selectcolony(Colony* colony);
    void designcommand(int widget);
    void fleetcommand(int widget);

    int32_t buildtype = 6;
    int32_t year = 2062, month = 3, day = 19;
    uint8_t jumprunning = 0;
    int32_t jumpday = 0, jumpmonth = 0, jumpyear = 0;
    int32_t jumpdays = 0;
    float jumptimer = 0.0f;
    int32_t missionstage = 0;
    double dayaccumulator = 0.0;
    double orbitaltime = 0.0;
    uint8_t quitrequested = 0;
    int32_t missionresult = 0;
    std::string* textbodies = nullptr;
    std::string* texttitles = nullptr;
    std::string* texthints = nullptr;
    std::string* textlabels = nullptr;
    int32_t viewlevel = 1;  // VIEW_SURFACE
    double zoom = 1.0;
    int32_t hoveredsector = -1;
    int32_t vicinitytarget = -1;  // body of the vicinity the camera is drawn to, -1 none
    Planet* currentplanet = nullptr;
    StarSystem* currentsystem = nullptr;
    Fleet* selectedfleet = nullptr;
    StarSystem* systems = nullptr;
    Colony* selectedcolony = nullptr;
    int32_t systemcount = 0;
    // Pending colonisation, written by the colonisation order, read by the colonise dialog;
    // the sector is -1 after a refusal.
    Planet* colonisetarget = nullptr;
    int32_t colonisesector = -1;
    int32_t colonisedays = 0;
    int32_t colonisecost = 0;
    Colony* colonisesource = nullptr;
    // Where the pending colony ship starts: the source colony's planet; without one, planet
    // 4 of star system 0 where that body exists, else the target itself.
    Planet* colonisestart() const;
    MessageLog messagelog;
    Message* shownmessage = nullptr;
    Design* designs = nullptr;
    Design* editeddesign = nullptr;
    linklist fleets;  // Fleet: the travelling fleets, owned
    float cameraoffset[3] = {0.0f, 0.0f, 0.0f};
    float camerafocus[3] = {0.0f, 0.0f, 0.0f};
    Planet* offsetbase = nullptr;

    // Kept between frames by the update.
    float smoothedcentre[3] = {0.0f, 0.0f, 0.0f};
    float smoothedsecond[3] = {0.0f, 0.0f, 0.0f};
    float smoothedextent = 10.0f;
    bool battleseen = false;
    bool autobattlecamera = true;
    float battlezoom = 6.0f;

    // Frees the star systems with their planets.
    void freesystems();
    // Creates `count` empty star systems (the universe set-up fills them).
    void allocatesystems(int count);
    void freedesigns();
};

extern Game* gGame;

// A save game file: the name token, then the body. Written to a temporary file beside
// `path` and renamed over it; false when any step failed (the old file is kept).
bool savegamefile(const std::string& path, const std::string& name);
// Reads the name token and the body of a save game file into gGame; false (the running
// game unchanged) for a missing or bad file. `name` gets the name token on success.
bool loadgamefile(const std::string& path, std::string* name = nullptr);

// Founds a colony of `faction` on `planet` by order; sector -1 takes the first site.
bool colonise(Planet* planet, Faction* faction, int sector);

// Measures a named stretch of work; the line it builds goes to the debug log only.
class ScopedTimer {
  public:
    explicit ScopedTimer(const char* name);
    ~ScopedTimer();
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    const char* name;
    uint64_t start;
};
