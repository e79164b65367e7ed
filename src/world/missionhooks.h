#pragma once
// The mission hooks the world calls at fixed points of the day, month and year steps and of
// colony, fleet, planet and message handling. Campaign's Mission implements them; the
// world reads the running one from gMissionHooks and does its own plain step when it is
// null. The 59 operations keep their fixed order.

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

class MissionHooks {
  public:
    virtual void setup(bool fresh) = 0;                   // 0
    virtual void choosemusic() = 0;                       // 1
    virtual void oncolonyupdate(Colony* colony) = 0;      // 2
    virtual void daily() = 0;                             // 3
    virtual void oncolonydaily(Colony* colony) = 0;       // 4
    virtual void onrivalcolonydaily(Colony* colony) = 0;  // 5
    virtual void monthly() = 0;                           // 6
    virtual void planetai(Planet* planet) = 0;            // 7
    virtual void checkdebt(Faction* faction) = 0;         // 8
    virtual void aimonthly(Faction* faction) = 0;         // 9
    virtual void yearly() = 0;                            // 10
    // Appends raider ships of `faction` to `ships` (a planet's vicinity list) and
    // returns the strength left unspent.
    virtual int spawnraiders(Planet* target, linklist& ships, int strength, int faction) = 0;  // 11
    // True consumes the colonisation click; text and allowed are only written then.
    virtual bool colonisecheck(Planet* planet, int sector, std::string& text, bool& allowed) = 0;  // 12
    virtual bool issystemactive(StarSystem* system) = 0;                                           // 13
    virtual bool shipsavailable() = 0;                                                             // 14
    virtual void ontechresearched(int topic) = 0;                                                  // 15
    virtual void onbuildingbuilt(int buildingtype) = 0;                                            // 16
    virtual void removehostilecolonies(Planet* planet) = 0;                                        // 17
    virtual void oncontrolchange(Planet* planet, int newfaction, int oldfaction) = 0;              // 18
    virtual void onfleetarrival(int faction, Planet* planet) = 0;                                  // 19
    virtual void onfleetday() = 0;                                                                 // 20
    virtual void fleetexperience(Fleet* fleet) = 0;                                                // 21
    virtual void oncolonyfounded(Planet* planet) = 0;                                              // 22
    virtual void oncolonised(Colony* colony) = 0;                                                  // 23
    virtual void oncolonyestablished(Planet* planet) = 0;                                          // 24
    virtual void oncolonytier(Planet* planet, int faction, int tier) = 0;                          // 25
    virtual void onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem* to) = 0;           // 26
    virtual void ongatetravel(Fleet* fleet, StarSystem* from, StarSystem* to) = 0;                 // 27
    virtual void outfitstation(Design* design, int faction) = 0;                                   // 28
    virtual void onmissionend() = 0;                                                               // 29
    virtual void onmessageposted() = 0;                                                            // 30
    virtual void onmessageopened() = 0;                                                            // 31
    virtual void onmessagedeleted() = 0;                                                           // 32
    virtual void onplanetview() = 0;                                                               // 33
    virtual void oncolonyselected() = 0;                                                           // 34
    virtual void ontradelink() = 0;                                                                // 35
    virtual void onmineralsinrange() = 0;                                                          // 36
    virtual std::string objectivetext(int objectiveid, Planet* target) = 0;                        // 37
    virtual float progress() = 0;              // 38 percent
    virtual int objectivecount() = 0;          // 39
    virtual bool isendcode(int linkcode) = 0;  // 40
    virtual bool iswincode(int linkcode) = 0;  // 41
    // Where a colony ship ordered to `planetindex` starts; null lets the caller search.
    virtual Planet* colonyshipsource(int planetindex) = 0;     // 42
    virtual int maxtier() = 0;                                 // 43
    virtual int maxtierat(Planet* planet) = 0;                 // 44
    virtual bool announcerange() = 0;                          // 45
    virtual int playerfaction() = 0;                           // 46
    virtual int fleetslots() = 0;                              // 47
    virtual bool hyperdrivereachable(StarSystem* system) = 0;  // 48
    virtual bool gatereachable(StarSystem* system) = 0;        // 49
    virtual float maxfleetexperience() = 0;                    // 50
    virtual int planetdefence(Planet* planet) = 0;             // 51
    virtual int playercolonycount() = 0;                       // 52
    virtual int combatrating() = 0;                            // 53 icons 0..3
    virtual int economyrating() = 0;                           // 54 icons 0..3
    virtual const char* briefing() = 0;                        // 55
    virtual bool ishostile(int faction) = 0;                   // 56
    virtual void load(TextReader& in) = 0;                     // 57
    virtual void save(std::ostream& out) = 0;                  // 58

    virtual ~MissionHooks() = default;
};

// The hooks of the running mission, null when none runs. Campaign sets it with gMissionHooks.
extern MissionHooks* gMissionHooks;
