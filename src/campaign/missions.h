#pragma once
// The four scripted campaign missions: the Luna tutorial, the Mars colony, the race for
// Venus and the Luyten incident. Each keeps its progress in the objectives tracker, the
// unlock flags and the game's mission flags word; Luyten also keeps a stage counter.

#include "campaign/mission.h"

class LunaMission : public Mission {
  public:
    explicit LunaMission(const char* title) : Mission(title) {}
    void setup(bool fresh) override;
    void oncolonyupdate(Colony* colony) override;
    void daily() override;
    void oncolonydaily(Colony* colony) override;
    void yearly() override;
    void ontechresearched(int topic) override;
    void onmessageposted() override;
    void onmessageopened() override;
    void onmessagedeleted() override;
    void onplanetview() override;
    void oncolonyselected() override;
    void ontradelink() override;
    void onmineralsinrange() override;
    std::string objectivetext(int objectiveid, Planet* target) override;
    int objectivecount() override { return 15; }
    int maxtier() override { return 1; }
    bool announcerange() override { return false; }
    int economyrating() override { return 1; }
    const char* briefing() override;
};

class MarsMission : public Mission {
  public:
    explicit MarsMission(const char* title) : Mission(title) {}
    void setup(bool fresh) override;
    void oncolonyupdate(Colony* colony) override;
    void oncolonydaily(Colony* colony) override;
    void monthly() override;
    void yearly() override;
    void ontechresearched(int topic) override;
    void oncolonyfounded(Planet* planet) override;
    void oncolonyestablished(Planet* planet) override;
    void oncolonytier(Planet* planet, int faction, int tier) override;
    void onplanetview() override;
    std::string objectivetext(int objectiveid, Planet* target) override;
    int objectivecount() override { return 16; }
    Planet* colonyshipsource(int planetindex) override;
    int maxtier() override { return 2; }
    bool announcerange() override { return false; }
    int combatrating() override { return 0; }
    int economyrating() override { return 2; }
    const char* briefing() override;

  private:
    void wincheck();
};

class VenusMission : public Mission {
  public:
    explicit VenusMission(const char* title) : Mission(title) {}
    void setup(bool fresh) override;
    void oncolonyupdate(Colony* colony) override;
    void daily() override;
    void oncolonydaily(Colony* colony) override;
    void monthly() override;
    void yearly() override;
    int spawnraiders(Planet* target, linklist& ships, int strength, int faction) override;
    bool shipsavailable() override;
    void ontechresearched(int topic) override;
    void oncolonyestablished(Planet* planet) override;
    std::string objectivetext(int objectiveid, Planet* target) override;
    int objectivecount() override { return 18; }
    Planet* colonyshipsource(int planetindex) override;
    int maxtier() override { return 2; }
    bool announcerange() override { return false; }
    int planetdefence(Planet* planet) override;
    int combatrating() override { return 1; }
    int economyrating() override { return 2; }
    const char* briefing() override;
};

// A pirate base on `planet`: a faction-7 colony with its free buildings and people.
void createpirateoutpost(Planet* planet);

class LuytenMission : public Mission {
  public:
    explicit LuytenMission(const char* title) : Mission(title) {}
    void setup(bool fresh) override;
    void daily() override;
    void oncolonydaily(Colony* colony) override;
    void monthly() override;
    void planetai(Planet* planet) override;
    void checkdebt(Faction* faction) override;
    void aimonthly(Faction* faction) override;
    void yearly() override;
    int spawnraiders(Planet* target, linklist& ships, int strength, int faction) override;
    void oncontrolchange(Planet* planet, int newfaction, int oldfaction) override;
    void onfleetarrival(int faction, Planet* planet) override;
    void fleetexperience(Fleet* fleet) override;
    void oncolonytier(Planet* planet, int faction, int tier) override;
    void onhyperspacetravel(Fleet* fleet, StarSystem* from, StarSystem* to) override;
    std::string objectivetext(int objectiveid, Planet* target) override;
    int objectivecount() override { return 16; }
    Planet* colonyshipsource(int planetindex) override;
    int maxtier() override { return 3; }
    int playerfaction() override { return 3; }
    int fleetslots() override { return 3; }
    bool hyperdrivereachable(StarSystem* system) override;
    float maxfleetexperience() override { return 25.0f; }
    int planetdefence(Planet* planet) override;
    int combatrating() override { return 3; }
    int economyrating() override { return 2; }
    const char* briefing() override;
    void load(TextReader& in) override;
    void save(std::ostream& out) override;

    // The fight's stage: 0 in Luyten, 1 at Benard or Wolf, 2 and more in the final fight.
    int32_t stage = 0;
    // Kept in the mission record only.
    int32_t state = 0;

    void escalate();
    // No planet of `system` is held by factions 2 or 4, and every colonised unowned planet
    // has one of the player's colonies first in its list.
    static bool cleared(const StarSystem* system);
    // One colonisation attempt by `faction` on a random sector of `planet`.
    static void colonyattempt(Planet* planet, int faction);
};

// Star systems of the Luyten mission.
constexpr int kBenardSystem = 2;
constexpr int kWolfSystem = 3;
constexpr int kLuytenSystem = 4;
