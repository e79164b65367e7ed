#pragma once
// Ship designs: a chassis with eight weapon and eight module slots, the equipment tables
// built at start-up, and the figures fleets, ships and combat derive from a design.

#include <cstdint>
#include <iosfwd>
#include <string>

class Model;
class TextReader;

constexpr int DESIGN_COUNT = 10;
constexpr int DESIGN_VERSION = 101;
constexpr int CHASSIS_COUNT = 14;
constexpr int WEAPON_COUNT = 49;
constexpr int MODULE_COUNT = 12;
constexpr int DESIGN_SLOTS = 8;

enum Chassis {
    CHASSIS_STATION = 0,
    CHASSIS_FIGHTER = 1,
    CHASSIS_FRIGATE = 2,
    CHASSIS_CRUISER = 3,
    CHASSIS_CORVETTE = 4,
    CHASSIS_BATTLESHIP = 5,
    CHASSIS_WING = 6,
    CHASSIS_ADVFIGHTER = 7,
    CHASSIS_GEN1 = 11,
    CHASSIS_EXODUS = 12,
    CHASSIS_RAIDSTATION = 13
};

// What an empty weapon slot holds: its kind. A weapon fits when bit (kind - 45) of its mask
// is set.
enum SlotKind { SLOT_FIGHTER = 45, SLOT_TURRET = 46, SLOT_HEAVY = 47, SLOT_CAPITAL = 48 };

enum Module {
    MODULE_VOID = 0,
    MODULE_ARMOUR = 1,
    MODULE_FIGHTERBAY = 2,
    MODULE_ENERGISEDPLATING = 3,
    MODULE_ECM = 4,
    MODULE_EMP = 5,
    MODULE_ENERGYSHIELD = 6,
    MODULE_PLASMASHIELD = 7,
    MODULE_HEAVYENERGYSHIELD = 8,
    MODULE_HEAVYPLASMASHIELD = 9,
    MODULE_LIGHTNINGSHIELD = 10,
    MODULE_EMPTY = 11
};

// How the world reaches the model loader of the drawing code for the chassis meshes. The
// drawing code implements it and the program wires it; the Null loader gives no models, so
// the chassis then have none.
class ModelLoader {
  public:
    virtual ~ModelLoader() = default;
    // The technique that models loaded afterwards receive.
    virtual void setmodeltechnique(const char* technique) = 0;
    virtual Model* loadmodel(const char* mesh, const char* second) = 0;
    virtual Model* loadmodelretextured(const char* mesh, const char* texturesource) = 0;
    virtual void deletemodel(Model* model) = 0;
    // Fills gBuildingModels with the structure models.
    virtual void loadbuildingmodels() = 0;
};

class NullModelLoader : public ModelLoader {
  public:
    void setmodeltechnique(const char*) override {}
    Model* loadmodel(const char*, const char*) override { return nullptr; }
    Model* loadmodelretextured(const char*, const char*) override { return nullptr; }
    void deletemodel(Model*) override {}
    void loadbuildingmodels() override {}
};

// The wired loader, or the Null one when none is wired.
ModelLoader& modelloader();
void setmodelloader(ModelLoader* loader);

extern std::string* gModuleNames;
extern std::string* gWeaponNames;
extern int32_t* gWeaponClass;
extern int32_t* gWeaponSlotMask;
extern Model* gChassisMeshes[CHASSIS_COUNT];
// The four miss weights the last evasion computation left.
extern int32_t gMissWeights[4];

class Design {
  public:
    Design();
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    static void initalise();
    static void shutdown();

    void setchassis(int chassis);
    void setweapon(int weapon, int slot);
    void setmodule(int module, int slot);
    void addweapon(int weapon);
    void addmodule(int module);
    void clearweapon(int slot);
    void clearmodule(int slot);
    int slotkind(int slot) const;
    int freeweaponslot(int weapon) const;
    int freemoduleslot(int module) const;
    void applyupgrade();
    void copy(const Design& other);
    // The newest design of the upgrade chain: the design itself when it has no upgrade.
    Design* newest();
    const Design* newest() const;

    // Inline: the battle step reads every slot of every ship each step.
    int weapon(int slot) const { return slot >= 0 && slot < DESIGN_SLOTS ? weapons[slot] : 0; }
    int hull() const;
    int shields() const;
    int hangarspace() const;
    int upkeepcost() const;
    int fuel() const;
    int speed() const;
    int wingsize() const;
    int missileevasion() const;
    int rocketevasion() const;
    static int missreason();

    // The chassis body queued at the current matrix, which stays changed (callers push and
    // pop). Drawing only: defined by the renderer.
    void draw() const;
    void drawequipped() const;

    void save(std::ostream& out) const;
    // False when the record is cut short or names a chassis, weapon or module out of range;
    // the design is unchanged then.
    bool load(TextReader& in);

    int32_t basehull = 0;
    int32_t fighterslots = 0, turretslots = 0, heavyslots = 0, capitalslots = 0;
    int32_t moduleslots = 0;
    Design* upgrade = nullptr;
    uint8_t valid = 0;
    int32_t sizeclass = 0;
    int32_t chassis = -1;
    int32_t weapons[DESIGN_SLOTS] = {};
    int32_t modules[DESIGN_SLOTS] = {};
    int32_t shipsbuilt = 0;
    int32_t buildtime = 0;
    int32_t buildcost = 0;
    int32_t reserved = 0;

  private:
    void recompute();
    void dropupgrade();
    int evasion(bool rockets) const;
};
