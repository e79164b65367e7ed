#pragma once
// A group of the player's ships: the built ships, the orders behind them (how many ships of
// each of the Game's ten designs it is to have), the fuel those orders need, the shipyard
// construction in progress and the crew's experience. An orbit fleet belongs to its planet
// and never moves; a travelling fleet sits in the Game's list.

#include <cstdint>
#include <iosfwd>

#include "foundation/linklist.h"

class Design;
class Game;
class Planet;
class TextReader;

constexpr int FLEET_VERSION = 101;

// Fleet::canbuild and Fleet::canscrap answers.
constexpr int FLEET_ALLOWED = -1;
constexpr int FLEET_NOTALLOWED = 0;     // canbuild: not valid or no fuel; canscrap: no order
constexpr int FLEET_NOHANGAR = 1;       // travelling fleet without carrier room
constexpr int FLEET_NOHANGARORBIT = 2;  // orbit fleet without carrier or colony room
constexpr int FLEET_CARRIERNEEDED = 3;  // canscrap: the fighters would lose their room
constexpr int FLEET_ONESTATION = 4;
constexpr int FLEET_STATIONNEEDSCITY = 5;
constexpr int FLEET_GEN1 = -2;    // canbuild: Gen1 or Exodus; canscrap: Gen1
constexpr int FLEET_EXODUS = -3;  // canscrap: Exodus

class Fleet : public linkable {
  public:
    // A travelling fleet appends itself to the Game's list; an orbit fleet becomes its
    // location's orbit fleet.
    Fleet(bool travelling, Planet* location);
    // A fleet attached nowhere (an orbit fleet without location); for callers that attach
    // it themselves.
    Fleet();
    ~Fleet() override;

    int strength() const;
    bool canusegates() const;
    bool hashyperdrive() const;
    bool hasweapon(int weapon) const;
    int fightercount() const;
    int hangarspace() const;
    int canbuild(int design) const;
    int canscrap(int design) const;
    void addship(int design, bool force = false);
    // Removes one order of the design. Returns FLEET_ALLOWED when it was removed, with the
    // fuel freed in `fuelfreed` when given; otherwise the canscrap refusal code, nothing
    // changed.
    int scrapship(int design, int* fuelfreed = nullptr);
    void monthlyupkeep();
    // The daily step: the day of travel with the arrival and its battle, construction,
    // martial law, the reconciliation of orders and the ships' upkeep.
    void dailyupdate();

    // Travel orders. A fleet whose slowest ship cannot move (a Station) is refused, and
    // traveldays answers -1 for it.
    void setdestination(Planet* planet);
    int traveldays(Planet* planet) const;
    // Where the fleet is at time 0: its location's orbit point, blended with the
    // destination's by the days travelled while under way.
    void position(double& x, double& y) const;

    // Shipyard construction.
    void trimships();
    void nextbuild();
    void buildstep();

    // Experience: the gain for an enemy ship of `design` destroyed, and the dilution by a
    // newly built ship.
    void gainexperience(const Design* destroyed);
    void diluteexperience();

    // Writing changes nothing in the fleet.
    void save(std::ostream& out) const;
    // Reads a record and attaches the fleet as it says; null (nothing left behind) when the
    // record is bad. With `orbitat` the record must be that planet's orbit fleet.
    static Fleet* load(TextReader& in, Game* game, Planet* orbitat = nullptr);

    Planet* location = nullptr;
    Planet* destination = nullptr;
    int32_t daysleft = 0;
    int32_t daystravelled = 0;
    linklist ships;              // Ship, owned
    int32_t* ordered = nullptr;  // one per design index
    int32_t fuelneed = 0;
    int32_t buildpayment = 0;
    int32_t builddays = 0;
    int32_t building = -1;  // design index under construction, -1 none
    linklist retreated;     // Ship, owned
    Planet* previouslocation = nullptr;
    int32_t reserved[2] = {0, 1};
    uint8_t travelling = 0;
    float experience = 0.0f;
    float experiencecap = 5.0f;

  private:
    // The arrival at the location: the battle with its defence when the planet is hostile.
    void arrive();
    // The days of a leg to `planet`, -1 when there is no leg; `bonus` adds the experience
    // speed bonus.
    int legdays(Planet* planet, bool bonus) const;
    // Reconciliation of the built ships with the orders into `remaining`.
    void reconcile(int32_t* remaining);
    Design* design(int index) const;
};

// The experience levels a fleet keeps through dilution: the highest of them reached.
float experiencefloor(float experience);
