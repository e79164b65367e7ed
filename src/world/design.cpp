/*
 * Turns a chassis number into slots and base figures, fits weapons and modules into those slots,
 * and derives hull, shields, hangar space and evasion from the result. initalise builds the global
 * tables and loads the chassis meshes through the wired loader; shutdown undoes both. An empty
 * weapon slot holds a kind marker from 45 to 48, which setchassis lays out and freeweaponslot
 * tests against a weapon's mask. A design owns its chain of upgrades: addweapon and addmodule
 * write to the newest member, and applyupgrade brings slots back. Evasion leaves its weights in
 * gMissWeights, where missreason reads them.
 */
#include "world/design.h"

#include <cmath>
#include <ostream>

#include "foundation/gamerand.h"
#include "foundation/textreader.h"

namespace {
NullModelLoader sNullModelLoader;
// Not owned: a wired loader has to outlive its use here. It falls back to the Null object, so
// modelloader() can return a reference without a null check.
ModelLoader* sModelLoader = &sNullModelLoader;

struct ChassisRow {
    int32_t hull, fighter, turret, heavy, capital, modules, size, upkeep, fuel, speed, wing;
};

// Indexed by chassis number, so row order must match the Chassis enum. The zero rows at 6 and 8 to
// 10 hold the later rows in place; they pass validchassis and give a design with no hull and no
// slots.
const ChassisRow kChassis[CHASSIS_COUNT] = {
    {1000, 0, 6, 0, 2, 8, 3, 0, 0, 0, 1},                                            // Station
    {10, 2, 0, 0, 0, 1, 0, 10, 1, 50, 5},                                            // Fighter
    {200, 0, 2, 2, 0, 3, 2, 250, 10, 15, 1},                                         // Frigate
    {1000, 0, 2, 2, 2, 4, 3, 500, 20, 20, 1},                                        // Cruiser
    {40, 0, 4, 0, 0, 2, 1, 25, 2, 10, 1},                                            // Corvette
    {2000, 0, 0, 2, 4, 6, 3, 1000, 30, 30, 1},                                       // Battleship
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},         {20, 3, 0, 0, 0, 1, 0, 0, 2, 50, 5},  // AdvFighter
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},         {1000, 0, 2, 2, 0, 3, 2, 250, 0, 15, 1},  // Gen1
    {3000, 0, 8, 0, 0, 0, 3, 0, 30, 50, 1},                                              // Exodus
    {3000, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1},                                                // raid station
};

struct WeaponRow {
    const char* name;
    // Bits of mask: 1 fighter, 2 turret, 4 heavy, 8 capital. So 14 fits anything but a fighter
    // slot, and 12 fits heavy and capital slots.
    int32_t family, mask;
};

// The row number is the weapon number stored in slots and saves, and kExodus and the switch in
// evasion use it as a literal, so reordering rows changes their meaning. The last four rows sit at
// 45 to 48, the SlotKind values, so an empty slot's marker also indexes a name; their mask of 0
// means they fit nowhere.
const WeaponRow kWeapons[WEAPON_COUNT] = {
    {"VOID", 0, 0},
    {"Missile", 1, 1},
    {"Missile Pack", 1, 14},
    {"Defensive Missiles", 0, 14},
    {"Advanced Missile", 1, 1},
    {"Advanced Missile Pack", 1, 14},
    {"Military Missile", 1, 1},
    {"Military Missile Pack", 1, 14},
    {"Rocket", 2, 1},
    {"Heavy Rocket", 2, 1},
    {"Heavy Rocket Cannon", 3, 14},
    {"Nuclear Rocket", 2, 1},
    {"Nuclear Rocket Cannon", 3, 14},
    {"Fusion Rocket", 2, 1},
    {"Torpedo", 9, 12},
    {"Heavy Torpedo", 9, 12},
    {"Nuclear Torpedo", 9, 12},
    {"Fusion Torpedo", 9, 12},
    {"Plasma Torpedo", 9, 12},
    {"Laser", 6, 1},
    {"Laser Turret", 6, 14},
    {"Laser Blaster", 6, 1},
    {"Laser Blaster Turret", 6, 14},
    {"Laser Beam", 6, 1},
    {"Laser Beam Turret", 6, 14},
    {"Ion Gun", 6, 1},
    {"Ion Turret", 6, 14},
    {"Ion Blaster", 6, 1},
    {"Lance", 7, 12},
    {"Lance Turret", 7, 8},
    {"Heavy Lance", 7, 12},
    {"Heavy Lance Turret", 7, 8},
    {"Plasma Cannon", 8, 8},
    {"Fusion Lance", 7, 12},
    {"Plasma Beam", 8, 12},
    {"Heavy Plasma Cannon", 8, 8},
    {"Plasma Annialator", 8, 12},
    {"Gauss Gun", 4, 1},
    {"Gauss Turret", 4, 14},
    {"Gauss Cannon", 3, 12},
    {"Rail Gun", 5, 14},
    {"Rail Repeater", 4, 1},
    {"Rail Repeater Turret", 4, 14},
    {"Heavy Rail Gun", 5, 14},
    {"Rail Cannon", 3, 12},
    {"- empty fighter weapon slot -", 0, 0},
    {"- empty defensive turret slot -", 0, 0},
    {"- empty heavy weapon slot -", 0, 0},
    {"- empty capital ship weapon slot -", 0, 0},
};

const char* const kModuleNames[MODULE_COUNT] = {
    "VOID",
    "Armour plating",
    "Fighter bay",
    "Energised plating",
    "ECM System",
    "EMP Device",
    "Energy Shield",
    "Plasma Shield",
    "Heavy Energy Shield",
    "Heavy Plasma Shield",
    "Lightning Shield",
    "- Empty hardpoint slot -",
};

bool validchassis(int c) { return c >= 0 && c < CHASSIS_COUNT; }

// Falls back to the constant table while initalise has not run or after shutdown. A number out of
// range gets mask 0, which matches no slot.
int32_t weaponmask(int w) {
    if (w < 0 || w >= WEAPON_COUNT) return 0;
    return gWeaponSlotMask ? gWeaponSlotMask[w] : kWeapons[w].mask;
}

void deletemeshes() {
    // The meshes go back through whichever loader is wired now, so they should be released before
    // another loader is wired. Clearing the pointers makes a second call harmless.
    for (Model*& m : gChassisMeshes) {
        if (m) modelloader().deletemodel(m);
        m = nullptr;
    }
}
}  // namespace

ModelLoader& modelloader() { return *sModelLoader; }
void setmodelloader(ModelLoader* loader) { sModelLoader = loader ? loader : &sNullModelLoader; }

std::string* gModuleNames = nullptr;
std::string* gWeaponNames = nullptr;
int32_t* gWeaponClass = nullptr;
int32_t* gWeaponSlotMask = nullptr;
Model* gChassisMeshes[CHASSIS_COUNT] = {};
int32_t gMissWeights[4] = {};

void Design::initalise() {
    // Frees the tables and meshes of an earlier call, so initalise can run again without leaking
    // them.
    shutdown();
    gModuleNames = new std::string[MODULE_COUNT];
    gWeaponNames = new std::string[WEAPON_COUNT];
    gWeaponClass = new int32_t[WEAPON_COUNT]();
    gWeaponSlotMask = new int32_t[WEAPON_COUNT]();
    for (int i = 0; i < MODULE_COUNT; ++i) gModuleNames[i] = kModuleNames[i];
    for (int i = 0; i < WEAPON_COUNT; ++i) {
        gWeaponNames[i] = kWeapons[i].name;
        gWeaponClass[i] = kWeapons[i].family;
        gWeaponSlotMask[i] = kWeapons[i].mask;
    }
    ModelLoader& l = modelloader();
    l.setmodeltechnique("RenderSurf");
    gChassisMeshes[CHASSIS_FIGHTER] = l.loadmodelretextured("Ships/Fighter", "Ships/Frigate");
    gChassisMeshes[CHASSIS_CORVETTE] = l.loadmodelretextured("Ships/Corvette", "Ships/Frigate");
    gChassisMeshes[CHASSIS_FRIGATE] = l.loadmodel("Ships/Frigate", nullptr);
    gChassisMeshes[CHASSIS_CRUISER] = l.loadmodel("Ships/Cruiser", nullptr);
    gChassisMeshes[CHASSIS_ADVFIGHTER] = l.loadmodelretextured("Ships/AdvFighter", "Ships/Frigate");
    gChassisMeshes[CHASSIS_BATTLESHIP] = l.loadmodelretextured("Ships/Battleship", "Ships/Frigate");
    // The technique applies to the loads that follow, so the station, Gen1 and Exodus meshes must
    // stay below this call and the others above it. Chassis not loaded here keep a null mesh.
    l.setmodeltechnique("RenderBuildBright");
    gChassisMeshes[CHASSIS_STATION] = l.loadmodel("Ships/Station", nullptr);
    gChassisMeshes[CHASSIS_GEN1] = l.loadmodelretextured("Ships/Gen1", "Ships/Station");
    gChassisMeshes[CHASSIS_EXODUS] = l.loadmodelretextured("Ships/Exodus", "Ships/Station");
}

void Design::shutdown() {
    delete[] gModuleNames;
    delete[] gWeaponNames;
    delete[] gWeaponClass;
    delete[] gWeaponSlotMask;
    // Nulling lets shutdown run twice, and sends weaponmask back to the constant table.
    gModuleNames = gWeaponNames = nullptr;
    gWeaponClass = gWeaponSlotMask = nullptr;
    deletemeshes();
}

Design::Design() = default;

Design::~Design() { dropupgrade(); }

// A design owns its upgrade, and the destructor calls this again, so one delete walks down the
// whole chain. Pointers obtained from newest() into the chain are dead afterwards.
void Design::dropupgrade() {
    delete upgrade;  // deletes its own chain
    upgrade = nullptr;
}

// Both figures depend on basehull alone, so fitted equipment does not alter them. A hull of 1000
// gives sqrt(30000), cut to 173, as build time and 100000 as cost.
void Design::recompute() {
    buildtime = int32_t(std::sqrt(double(basehull) * 30.0));
    buildcost = basehull * 100;
}

// Resets the design to a bare chassis: upgrades, equipment, the valid flag and reserved are
// cleared, while shipsbuilt is kept. A number outside the table, such as -1, leaves it with no
// hull and no slots.
void Design::setchassis(int c) {
    dropupgrade();
    chassis = c;
    fighterslots = turretslots = heavyslots = capitalslots = moduleslots = 0;
    valid = 0;
    basehull = 0;
    sizeclass = 0;
    for (int i = 0; i < DESIGN_SLOTS; ++i) weapons[i] = modules[i] = 0;
    if (validchassis(c)) {
        const ChassisRow& r = kChassis[c];
        basehull = r.hull;
        fighterslots = r.fighter;
        turretslots = r.turret;
        heavyslots = r.heavy;
        capitalslots = r.capital;
        moduleslots = r.modules;
        sizeclass = r.size;
        int s = 0;
        // Kinds are laid out in the fixed order fighter, turret, heavy, capital, which slotkind
        // relies on to work backwards from the counts. A frigate gets turrets in 0 and 1, heavy
        // slots in 2 and 3, and zeros after that. A zero is no kind marker, so freeweaponslot
        // passes over it.
        for (int i = 0; i < fighterslots && s < DESIGN_SLOTS; ++i) weapons[s++] = SLOT_FIGHTER;
        for (int i = 0; i < turretslots && s < DESIGN_SLOTS; ++i) weapons[s++] = SLOT_TURRET;
        for (int i = 0; i < heavyslots && s < DESIGN_SLOTS; ++i) weapons[s++] = SLOT_HEAVY;
        for (int i = 0; i < capitalslots && s < DESIGN_SLOTS; ++i) weapons[s++] = SLOT_CAPITAL;
        for (int i = 0; i < moduleslots && i < DESIGN_SLOTS; ++i) modules[i] = MODULE_EMPTY;
        // The Exodus starts armed: these weapon numbers replace its eight turret markers, so
        // freeweaponslot finds no room until a slot is cleared.
        if (c == CHASSIS_EXODUS) {
            static const int kExodus[DESIGN_SLOTS] = {2, 2, 20, 20, 3, 3, 20, 29};
            for (int i = 0; i < DESIGN_SLOTS; ++i) weapons[i] = kExodus[i];
        }
    }
    reserved = 0;
    recompute();
}

// Stores the number as given; the mask is tested in freeweaponslot, not here. A slot out of range,
// including the -1 of a failed search, changes nothing.
void Design::setweapon(int w, int slot) {
    if (slot != -1 && slot >= 0 && slot < DESIGN_SLOTS) weapons[slot] = w;
    recompute();
}

void Design::setmodule(int m, int slot) {
    if (slot != -1 && slot >= 0 && slot < DESIGN_SLOTS) modules[slot] = m;
    recompute();
}

// The chain must end in a null upgrade; a loop in it would hang here.
Design* Design::newest() {
    Design* d = this;
    while (d->upgrade) d = d->upgrade;
    return d;
}

const Design* Design::newest() const {
    const Design* d = this;
    while (d->upgrade) d = d->upgrade;
    return d;
}

// The slot is looked up on the newest design of the chain and written there, so a refit copy
// never changes the accepted design its ships were built from.
void Design::addweapon(int w) {
    Design* d = newest();
    const int slot = d->freeweaponslot(w);
    if (slot != -1) d->setweapon(w, slot);
    d->recompute();
    recompute();
}

void Design::addmodule(int m) {
    Design* d = newest();
    const int slot = d->freemoduleslot(m);
    if (slot != -1) d->setmodule(m, slot);
    d->recompute();
    recompute();
}

// Puts the kind marker back, not 0, so that a weapon can be fitted there again. Unlike addweapon,
// it acts on this design and not on the newest of the chain.
void Design::clearweapon(int slot) {
    if (slot >= 0 && slot < DESIGN_SLOTS) weapons[slot] = slotkind(slot);
    recompute();
}

void Design::clearmodule(int slot) {
    if (slot >= 0 && slot < DESIGN_SLOTS) modules[slot] = MODULE_EMPTY;
    recompute();
}

// Rebuilds a slot's kind from running totals of the counts, since a fitted weapon has overwritten
// the marker. On a station (6 turrets, 2 capital) slot 6 is past the turret edge of 6 and below
// the capital edge of 8, so it is capital.
int Design::slotkind(int slot) const {
    int edge = fighterslots;
    if (slot < edge) return SLOT_FIGHTER;
    edge += turretslots;
    if (slot < edge) return SLOT_TURRET;
    edge += heavyslots;
    if (slot < edge) return SLOT_HEAVY;
    edge += capitalslots;
    if (slot < edge) return SLOT_CAPITAL;
    return SLOT_FIGHTER;
}

// Returns the first empty slot of the newest design that the weapon fits, or -1. A Lance (mask 12)
// on a bare frigate skips turret slots 0 and 1, as 12 & 2 is 0, and gets heavy slot 2, as 12 & 4
// is not.
int Design::freeweaponslot(int w) const {
    const Design* d = newest();
    const int32_t mask = weaponmask(w);
    for (int i = 0; i < DESIGN_SLOTS; ++i) {
        const int k = d->weapons[i];
        // The range test must come before the shift: a fitted weapon or a 0 would otherwise give a
        // shift count outside 0 to 3, even a negative one.
        if (k >= SLOT_FIGHTER && k <= SLOT_CAPITAL && (mask & (1 << (k - SLOT_FIGHTER)))) return i;
    }
    return -1;
}

int Design::freemoduleslot(int m) const {
    const Design* d = newest();
    // ECM, EMP and the lightning shield are limited to one per design, so a second is refused even
    // when slots are free.
    if (m == MODULE_ECM || m == MODULE_EMP || m == MODULE_LIGHTNINGSHIELD)
        for (int i = 0; i < DESIGN_SLOTS; ++i)
            if (d->modules[i] == m) return -1;
    // Size class 0, which includes both fighter chassis, cannot carry a fighter bay.
    if (m == MODULE_FIGHTERBAY && d->sizeclass == 0) return -1;
    for (int i = 0; i < DESIGN_SLOTS; ++i)
        if (d->modules[i] == MODULE_EMPTY) return i;
    return -1;
}

// Slots are copied before dropupgrade, which deletes their source. Chassis and shipsbuilt stay, so
// the design keeps its identity through a refit. Without an upgrade the equipment is unchanged.
void Design::applyupgrade() {
    if (upgrade) {
        for (int i = 0; i < DESIGN_SLOTS; ++i) {
            weapons[i] = upgrade->weapons[i];
            modules[i] = upgrade->modules[i];
        }
    }
    recompute();
    dropupgrade();
}

void Design::copy(const Design& other) {
    // Taken first: `other` may be a member of this design's upgrade chain, which goes.
    const int32_t c = other.chassis, keep = other.reserved;
    int32_t w[DESIGN_SLOTS], m[DESIGN_SLOTS];
    for (int i = 0; i < DESIGN_SLOTS; ++i) {
        w[i] = other.weapons[i];
        m[i] = other.modules[i];
    }
    shipsbuilt = 0;
    valid = 0;
    dropupgrade();
    setchassis(c);
    // Has to follow setchassis, which zeroes reserved and refills the slots; the saved equipment
    // is written back below for the same reason.
    reserved = keep;
    for (int i = 0; i < DESIGN_SLOTS; ++i) {
        weapons[i] = w[i];
        modules[i] = m[i];
    }
    recompute();
}

// Plating counts by size class, with class 0 figures for a class outside the tables. A frigate
// (hull 200, class 2) with two armour platings and one energised plating has 200 + 150 + 150 + 75
// = 575.
int Design::hull() const {
    static const int kArmour[4] = {10, 30, 150, 250};
    static const int kPlating[4] = {5, 15, 75, 125};
    const int s = sizeclass >= 0 && sizeclass < 4 ? sizeclass : 0;
    int h = basehull;
    for (int m : modules) {
        if (m == MODULE_ARMOUR) h += kArmour[s];
        if (m == MODULE_ENERGISEDPLATING) h += kPlating[s];
    }
    return h;
}

int Design::shields() const {
    int v = 0;
    for (int m : modules) {
        switch (m) {
            // Energised plating counts twice over: here as shield and in hull() as plating.
            case MODULE_ENERGISEDPLATING: v += 25; break;
            case MODULE_ENERGYSHIELD:
            case MODULE_PLASMASHIELD: v += 100; break;
            case MODULE_HEAVYENERGYSHIELD:
            case MODULE_HEAVYPLASMASHIELD: v += 250; break;
            default: break;
        }
    }
    // The Exodus has no module slots of its own, so its shield is a flat figure.
    if (chassis == CHASSIS_EXODUS) v += 200;
    return v;
}

// Built-in space by chassis plus one per fighter bay: a cruiser with two bays has 4 + 2 = 6.
int Design::hangarspace() const {
    int bays = 0;
    for (int m : modules)
        if (m == MODULE_FIGHTERBAY) bays += 1;
    int v = bays;
    switch (chassis) {
        case CHASSIS_FRIGATE: v += 2; break;
        case CHASSIS_CRUISER:
        case CHASSIS_BATTLESHIP: v += 4; break;
        case CHASSIS_STATION: v += 6; break;
        default: break;
    }
    return v;
}

int Design::upkeepcost() const { return validchassis(chassis) ? kChassis[chassis].upkeep : 0; }
int Design::fuel() const { return validchassis(chassis) ? kChassis[chassis].fuel : 0; }
int Design::speed() const { return validchassis(chassis) ? kChassis[chassis].speed : 0; }
// An unknown chassis gives a wing of 1, where the three figures above give 0.
int Design::wingsize() const { return validchassis(chassis) ? kChassis[chassis].wing : 1; }

// Adds a chassis weight and three weapon weights, then shifts the total to the range -50 to 50. A
// frigate with two Laser Turrets has 25 + 10 + 10 = 45 against missiles, so -5; against rockets 25
// + 5 + 5 = 35, so -15.
int Design::evasion(bool rockets) const {
    int w0 = 50;
    if (chassis == CHASSIS_FRIGATE) w0 = 25;
    if (chassis == CHASSIS_CRUISER || chassis == CHASSIS_BATTLESHIP || chassis == CHASSIS_GEN1) w0 = 0;
    if (rockets && chassis == CHASSIS_STATION) w0 -= 100;
    int w1 = 0, w2 = 0, w3 = 0;
    for (int w : weapons) {
        // Cases are rows of kWeapons: 19 to 24 lasers, 37 and 38 Gauss, 41 and 42 Rail Repeaters,
        // 26 the Ion Turret.
        switch (w) {
            case 19:
            case 20: w1 += rockets ? 5 : 10; break;
            case 21: w1 += rockets ? 10 : 20; break;
            case 22: w1 += rockets ? 8 : 15; break;
            case 23: w1 += rockets ? 15 : 30; break;
            case 24: w1 += rockets ? 10 : 20; break;
            case 37: w2 += rockets ? 15 : 30; break;
            case 38: w2 += rockets ? 5 : 10; break;
            case 41: w2 += rockets ? 20 : 40; break;
            case 42: w2 += rockets ? 10 : 20; break;
            case 26: w3 += rockets ? 10 : 20; break;
            default: break;
        }
    }
    // Written although the method is const: missreason needs the split behind this result. The
    // weights are stored unclamped, and the first is -50 for a station against rockets.
    gMissWeights[0] = w0;
    gMissWeights[1] = w1;
    gMissWeights[2] = w2;
    gMissWeights[3] = w3;
    const int t = w0 + w1 + w2 + w3;
    if (t > 100) return 50;
    if (t < 0) return -50;
    return t - 50;
}

int Design::missileevasion() const { return evasion(false); }
int Design::rocketevasion() const { return evasion(true); }

// Uses the weights of the last evasion call on any design, so call it straight after the one it
// should explain. The result is the index where the running total reaches r: with weights 25, 20,
// 0, 0 an r of 30 passes 25 and stops at 45, giving 1.
int Design::missreason() {
    const int s = gMissWeights[0] + gMissWeights[1] + gMissWeights[2] + gMissWeights[3];
    // Also keeps the remainder below from dividing by zero.
    if (s < 1) return 0;
    const int r = gamerand() % s;
    int run = 0;
    for (int i = 0; i < 4; ++i) {
        run += gMissWeights[i];
        if (run >= r) return i;
    }
    return 0;
}

// Twenty numbers, weapon and module alternating by slot, in the order load reads them. The upgrade
// chain and shipsbuilt are not written, and load clears both.
void Design::save(std::ostream& out) const {
    out << DESIGN_VERSION << ' ' << chassis << ' ' << reserved << ' ' << int(valid ? 1 : 0) << ' ';
    for (int i = 0; i < DESIGN_SLOTS; ++i) out << weapons[i] << ' ' << modules[i] << ' ';
}

bool Design::load(TextReader& in) {
    // Everything is read into locals and checked before the first member changes, so a bad record
    // cannot leave the design half loaded.
    int32_t version = 0, c = -1, res = 0, v = 0;
    int32_t w[DESIGN_SLOTS], m[DESIGN_SLOTS];
    in >> version >> c >> res >> v;
    for (int i = 0; i < DESIGN_SLOTS; ++i) in >> w[i] >> m[i];
    // A chassis of -1 is accepted: it is the state of a design that has not been given one.
    if (in.fail() || c < -1 || c >= CHASSIS_COUNT) return false;
    for (int i = 0; i < DESIGN_SLOTS; ++i)
        if (w[i] < 0 || w[i] >= WEAPON_COUNT || m[i] < 0 || m[i] >= MODULE_COUNT) return false;
    dropupgrade();
    // Must precede the assignments below, as it clears reserved, valid and the slots. Hull and
    // slot counts come from the chassis table, not from the record.
    setchassis(c);
    reserved = res;
    valid = v == 1;
    for (int i = 0; i < DESIGN_SLOTS; ++i) {
        weapons[i] = w[i];
        modules[i] = m[i];
    }
    shipsbuilt = 0;
    recompute();
    return true;
}
