#pragma once
// The scripted layer over the simulation. The simulation never asks which mission runs:
// it reads the campaign rules from gMission and calls its hooks at fixed points of the
// day, month and year steps and of colony, fleet, planet and message handling.
// The base class plays a plain colony game on the home system; the scripted missions
// override some operations. The 59 operations keep their fixed order.

#include <iosfwd>
#include <string>

class Colony;
class Design;
class Faction;
class Fleet;
class Planet;
class StarSystem;
class TextReader;
class linklist;

class Mission {
public:
    explicit Mission(const char* name);
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    virtual void setup(bool fresh);                                       // 0
    virtual void choosemusic();                                           // 1
    virtual void oncolonyupdate(Colony* colony);                          // 2
    virtual void daily();                                                 // 3
    virtual void oncolonydaily(Colony* colony);                           // 4
    virtual void onrivalcolonydaily(Colony* colony);                      // 5
    virtual void monthly();                                               // 6
    virtual void planetai(Planet* planet);                                // 7
    virtual void checkdebt(Faction* faction);                             // 8
    virtual void aimonthly(Faction* faction);                             // 9
    virtual void yearly();                                                // 10
    // Appends raider ships of `faction` to `ships` (a planet's vicinity list) and
    // returns the strength left unspent.
    virtual int spawnraiders(Planet* target, linklist& ships, int strength, int faction); // 11
    // True consumes the colonisation click; text and allowed are only written then.
    virtual bool colonisecheck(Planet* planet, int sector, std::string& text, bool& allowed); // 12
    virtual bool issystemactive(StarSystem* system);                      // 13
    virtual bool shipsavailable();                                        // 14
    virtual void ontechresearched(int topic);                             // 15
    virtual void onbuildingbuilt(int buildingtype);                       // 16
    virtual void removehostilecolonies(Planet* planet);                   // 17
    virtual void oncontrolchange(Planet* planet, int newfaction, int oldfaction); // 18
    virtual void onfleetarrival(int faction, Planet* planet);             // 19
    virtual void onfleetday();                                            // 20
    virtual void fleetexperience(Fleet* fleet);                           // 21
    virtual void oncolonyfounded(Planet* planet);                         // 22
    virtual void oncolonised(Colony* colony);                             // 23
    virtual void oncolonyestablished(Planet* planet);                     // 24
    virtual void oncolonytier(Planet* planet, int faction, int tier);     // 25
    virtual void onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem* to); // 26
    virtual void ongatetravel(Fleet* fleet, StarSystem* from, StarSystem* to);       // 27
    virtual void outfitstation(Design* design, int faction);             // 28
    virtual void onmissionend();                                          // 29
    virtual void onmessageposted();                                       // 30
    virtual void onmessageopened();                                       // 31
    virtual void onmessagedeleted();                                      // 32
    virtual void onplanetview();                                          // 33
    virtual void oncolonyselected();                                      // 34
    virtual void ontradelink();                                           // 35
    virtual void onmineralsinrange();                                     // 36
    virtual std::string objectivetext(int objectiveid, Planet* target);   // 37
    virtual float progress();                                             // 38 percent
    virtual int objectivecount();                                         // 39
    virtual bool isendcode(int linkcode);                                 // 40
    virtual bool iswincode(int linkcode);                                 // 41
    // Where a colony ship ordered to `planetindex` starts; null lets the caller search.
    virtual Planet* colonyshipsource(int planetindex);                    // 42
    virtual int maxtier();                                                // 43
    virtual int maxtierat(Planet* planet);                                // 44
    virtual bool announcerange();                                         // 45
    virtual int playerfaction();                                          // 46
    virtual int fleetslots();                                             // 47
    virtual bool hyperdrivereachable(StarSystem* system);                 // 48
    virtual bool gatereachable(StarSystem* system);                       // 49
    virtual float maxfleetexperience();                                   // 50
    virtual int planetdefence(Planet* planet);                            // 51
    virtual int playercolonycount();                                      // 52
    virtual int combatrating();                                           // 53 icons 0..3
    virtual int economyrating();                                          // 54 icons 0..3
    virtual const char* briefing();                                       // 55
    virtual bool ishostile(int faction);                                  // 56
    virtual void load(TextReader& in);                                    // 57
    virtual void save(std::ostream& out);                                 // 58

    // Declared after the 59 operations so their order stays as it is. Virtual because
    // the table deletes its scripted entries through Mission*, and one of them is larger.
    virtual ~Mission();

    std::string getname() const { return name; }

protected:
    std::string name;
};

// The running mission (an entry of the campaign table); set whenever a mission starts
// or a save is loaded.
extern Mission* gMission;

// Shared by every mission script.

// A persistent message with default planet, system and sector, added to the game's log.
void postmessage(int icon, int textid, int advisor, int link);
// As postmessage, and the message is opened at once; an end code ends the mission then.
void postandshowmessage(int icon, int textid, int advisor, int link);
// Adds a mission objective without target unless the tracker already holds the id.
void addobjective(int id);
// Ages a starting planet by twelve months of daily and monthly steps.
void simulateplanetyear(Planet* planet);

// The most ships one call of Mission::spawnraiders makes, whatever strength it is given.
constexpr int kRaidShipLimit = 100;

// Objective ids of the running mission are kMissionObjectiveBase + n.
constexpr int kMissionObjectiveBase = 0x1000;
