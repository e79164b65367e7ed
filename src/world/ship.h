#pragma once
// One ship or fighter wing in space, the shots it fires and the damage numbers they leave,
// and the weak reference through which ships and shots point at ships that may be
// destroyed meanwhile.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "foundation/linklist.h"

class Design;
class Fleet;
class Planet;
class Ship;
class TextReader;

constexpr uint32_t SHIP_ALIVE = 0x0BADBEEFu;

// Ship states in a battle.
constexpr int SHIPSTATE_NORMAL = 0;
constexpr int SHIPSTATE_DESTROYED = 1;  // explosion pending
constexpr int SHIPSTATE_CRAFTLOST = 2;
constexpr int SHIPSTATE_EXPLODED = -1;

// Shot result codes: the weapon class in the low byte, how the shot ended above it.
constexpr int SHOT_MISSILE = 0;
constexpr int SHOT_ROCKET = 1;
constexpr int SHOT_LASER = 2;
constexpr int SHOT_LANCE = 3;
constexpr int SHOT_TORPEDO = 4;
constexpr int SHOT_TURRET = 5;
constexpr int SHOT_GUN = 6;
constexpr int SHOT_LASERPD = 0x100;
constexpr int SHOT_EVADED = 0x200;
constexpr int SHOT_INTERCEPTED = 0x400;
constexpr int SHOT_SHIELDS = 0x800;
constexpr int SHOT_GAUSSPD = 0x1000;
constexpr int SHOT_FLAGS = 0x1F00;

// Battle steps a ship is removed after once it was destroyed or has left.
constexpr int SHIP_EXITSTEPS = 250;

// A weak reference to a ship. Every ship holds a slot of one table whose generation changes
// when the ship is destroyed, so a reference to a destroyed ship reads null without touching
// the ship's memory, even after that memory holds another ship.
class ShipRef {
  public:
    ShipRef() = default;
    explicit ShipRef(Ship* s) { set(s); }
    void set(Ship* s);
    Ship* get() const;
    // Forgets a destroyed ship, counts a destroyed `s` as null, and answers whether the two
    // differ.
    bool differs(Ship* s);

  private:
    int32_t slot = -1;
    uint32_t generation = 0;
};

class Shot : public linkable {
  public:
    Shot();
    ~Shot() override;

    // The transit step of `k` combat time units; `firer` is the ship that owns the shot.
    void update(Ship* firer, float k);
    // This frame's glows and beams; stores the projectile's head as the position. Drawing
    // only: defined by the renderer.
    void draw();

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float progress = 0.0f;
    int32_t transit = 0;
    ShipRef source;
    int32_t slot = 0;
    ShipRef target;
    int32_t result = 0;
    int32_t amount = 0;
    int32_t craft = 0;
    double phase = 0.0;
    uint8_t landed = 0;

  private:
    void land(Ship* firer);
};

class DamageNumber : public linkable {
  public:
    DamageNumber(const float position[3], const std::string& text, uint32_t colour);
    ~DamageNumber() override;
    // Drawing only: defined by the renderer.
    void draw() const;

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float lifetime = 50.0f;
    uint32_t colour = 0;
    std::string text;
    uint8_t expired = 0;
};

class Ship : public linkable {
  public:
    explicit Ship(Design* design = nullptr, int strength = 0);
    ~Ship() override;
    Ship(const Ship&) = delete;
    Ship& operator=(const Ship&) = delete;

    void loadammo();
    // The daily refresh: shields, ammunition, repair at an own planet, and the contest.
    void dailyupkeep(Planet* planet, Fleet* fleet);
    void monthlyupkeep();
    // Battle placement of an attacker, a defender and a station.
    void placeinformation();
    void placedefender();
    void placestation();

    // One battle step of `k` combat time units against `enemies` (the other side) over
    // `planet`, for a ship of `fleet` (null for the planet's own side).
    void combatupdate(linklist* enemies, Planet* planet, Fleet* fleet, float k = 1.0f);
    // The live enemy nearest in the x-y plane with lowest <= d2 < highest + 1.
    Ship* findtarget(int lowest, int highest, linklist* enemies, bool stations = true);

    // Hit resolution: the target (this ship) decides what the shot does.
    void hitbymissile(Shot* shot, linklist* side, int weapon);
    void hitbyrocket(Shot* shot, int weapon);
    void hitbytorpedo(Shot* shot, linklist* side, int weapon);
    void hitbylaser(Shot* shot, int weapon);
    void hitbylance(Shot* shot, int weapon);
    void hitbyturret(Shot* shot, int weapon);
    void hitbygun(Shot* shot, int weapon);

    int chassis() const;
    // The ship's shots, its damage numbers, then the ship or wing with its shield disc and
    // health gauge. Drawing only: defined by the renderer.
    void draw();
    // Slot of the ship's handle table (ShipRef).
    int32_t handle() const { return refslot; }

    uint32_t alive = SHIP_ALIVE;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    float pitch = 0.0f;
    float speed = 0.0f;
    int32_t strength = 0;
    int32_t owner = -1;
    int32_t battlecounter = -1;
    int32_t hull = 0;
    int32_t shownhull = 0;
    float shields = 0.0f;
    int32_t crafts = 1;
    int32_t fullhull = 0;
    float fullshields = 0.0f;
    int32_t state = 0;
    int32_t ammo[8] = {};
    int32_t fullammo[8] = {};
    float reload[8] = {};
    linklist shots;    // Shot, owned
    linklist numbers;  // DamageNumber, owned
    ShipRef target;
    Design* design = nullptr;
    int32_t exittimer = 0;

  private:
    bool usedefensivemissile();
    // The first live ship of `side` within 10 units that spends a Defensive Missile for us.
    Ship* escort(linklist* side);
    int32_t refslot = -1;
};

// Three values, each uniform in [-h, +h].
void randomoffset(float h, float out[3]);

// The ships' battle records near a planet, as the planet record stores them: every ship of
// the list with its own design.
void saveships(std::ostream& out, const linklist& ships);
// Appends the ships read to `ships`; false (nothing appended) when the record is bad.
bool loadships(TextReader& in, linklist& ships);
