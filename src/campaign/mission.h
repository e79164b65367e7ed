#pragma once
// The scripted layer over the simulation. The simulation never asks which mission runs:
// it calls the running mission's hooks (world/missionhooks.h) through gMissionHooks.
// The base class plays a plain colony game on the home system; the scripted missions
// override some operations. The 59 operations keep their fixed order.

#include <iosfwd>
#include <string>

#include "campaign/objectives.h"  // kMissionObjectiveBase
#include "world/missionhooks.h"

class Faction;
class Message;
class Planet;

class Mission : public MissionHooks {
  public:
    explicit Mission(const char* name);
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    void setup(bool fresh) override;                   // 0
    void choosemusic() override;                       // 1
    void oncolonyupdate(Colony* colony) override;      // 2
    void daily() override;                             // 3
    void oncolonydaily(Colony* colony) override;       // 4
    void onrivalcolonydaily(Colony* colony) override;  // 5
    void monthly() override;                           // 6
    void planetai(Planet* planet) override;            // 7
    void checkdebt(Faction* faction) override;         // 8
    void aimonthly(Faction* faction) override;         // 9
    void yearly() override;                            // 10
    // Appends raider ships of `faction` to `ships` (a planet's vicinity list) and
    // returns the strength left unspent.
    int spawnraiders(Planet* target, linklist& ships, int strength, int faction) override;  // 11
    // True consumes the colonisation click; text and allowed are only written then.
    bool colonisecheck(Planet* planet, int sector, std::string& text, bool& allowed) override;  // 12
    bool issystemactive(StarSystem* system) override;                                           // 13
    bool shipsavailable() override;                                                             // 14
    void ontechresearched(int topic) override;                                                  // 15
    void onbuildingbuilt(int buildingtype) override;                                            // 16
    void removehostilecolonies(Planet* planet) override;                                        // 17
    void oncontrolchange(Planet* planet, int newfaction, int oldfaction) override;              // 18
    void onfleetarrival(int faction, Planet* planet) override;                                  // 19
    void onfleetday() override;                                                                 // 20
    void fleetexperience(Fleet* fleet) override;                                                // 21
    void oncolonyfounded(Planet* planet) override;                                              // 22
    void oncolonised(Colony* colony) override;                                                  // 23
    void oncolonyestablished(Planet* planet) override;                                          // 24
    void oncolonytier(Planet* planet, int faction, int tier) override;                          // 25
    void onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem* to) override;           // 26
    void ongatetravel(Fleet* fleet, StarSystem* from, StarSystem* to) override;                 // 27
    void outfitstation(Design* design, int faction) override;                                   // 28
    void onmissionend() override;                                                               // 29
    void onmessageposted() override;                                                            // 30
    void onmessageopened() override;                                                            // 31
    void onmessagedeleted() override;                                                           // 32
    void onplanetview() override;                                                               // 33
    void oncolonyselected() override;                                                           // 34
    void ontradelink() override;                                                                // 35
    void onmineralsinrange() override;                                                          // 36
    std::string objectivetext(int objectiveid, Planet* target) override;                        // 37
    float progress() override;                                                                  // 38 percent
    int objectivecount() override;                                                              // 39
    bool isendcode(int linkcode) override;                                                      // 40
    bool iswincode(int linkcode) override;                                                      // 41
    // Where a colony ship ordered to `planetindex` starts; null lets the caller search.
    Planet* colonyshipsource(int planetindex) override;     // 42
    int maxtier() override;                                 // 43
    int maxtierat(Planet* planet) override;                 // 44
    bool announcerange() override;                          // 45
    int playerfaction() override;                           // 46
    int fleetslots() override;                              // 47
    bool hyperdrivereachable(StarSystem* system) override;  // 48
    bool gatereachable(StarSystem* system) override;        // 49
    float maxfleetexperience() override;                    // 50
    int planetdefence(Planet* planet) override;             // 51
    int playercolonycount() override;                       // 52
    int combatrating() override;                            // 53 icons 0..3
    int economyrating() override;                           // 54 icons 0..3
    const char* briefing() override;                        // 55
    bool ishostile(int faction) override;                   // 56
    void load(TextReader& in) override;                     // 57
    void save(std::ostream& out) override;                  // 58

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
// Makes `m` the running mission (null for none): gMission and the world's gMissionHooks.
void setmission(Mission* m);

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

// The id of the running mission's objective n.
constexpr int objectiveid(int n) { return kMissionObjectiveBase + n; }
// Planet `index` of star system `system`, or null when the universe has no such body.
Planet* missionplanet(int system, int index);
// A persistent message about `planet` (may be null) and `sector`, added to the game's log
// with flags 1; `show` opens it at once as well. Returns the message.
Message* postmessageat(int icon, int textid, int advisor, int link, Planet* planet, int sector,
                       bool show = false);
// A message appended to the log as it is: no slow-down, no posting hook.
void appendmessage(int icon, int textid, int advisor, Planet* planet = nullptr);
// Adds a mission objective with a target unless the tracker already holds the id.
void addobjectivefor(int id, Planet* target, Faction* faction);
// ObjectiveList::setstate on the tracker: the first open goal with the id.
void markobjective(int id, int state = OBJECTIVE_DONE);
// The tracker holds the id, open or finished.
bool objectiveheld(int id);
// The blinking warning that a raid is being prepared against `planet`.
void postattackwarning(Planet* planet);
// Unlocks a building type, counting it among the unlocked types when it was locked.
void unlockbuildingtype(int type);
