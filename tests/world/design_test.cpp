// Ship designs: chassis layouts, fitting, refits, derived figures, evasion and the saved record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "world_textfile.h"
#include "foundation/gamerand.h"
#include "world/building.h"
#include "world/design.h"
#include "world/planet.h"

namespace {

std::vector<int> slots(const int32_t* a) { return std::vector<int>(a, a + DESIGN_SLOTS); }

// The caller takes over the new design. The tests store it in an upgrade field and leave its
// release to the design that holds it.
Design* make(int chassis) {
    Design* d = new Design();
    d->setchassis(chassis);
    return d;
}

TEST(Design, NewDesignHasNoChassisAndNoSlots) {
    Design d;
    EXPECT_EQ(d.chassis, -1);
    EXPECT_EQ(d.upgrade, nullptr);
    EXPECT_FALSE(d.valid);
    // 0 means that there is no slot at all. An empty slot is something else: it holds a marker, 45
    // to 48 for weapons and 11 for modules.
    EXPECT_EQ(slots(d.weapons), std::vector<int>(8, 0));
    EXPECT_EQ(slots(d.modules), std::vector<int>(8, 0));
    EXPECT_EQ(d.shipsbuilt, 0);
    EXPECT_EQ(d.wingsize(), 1);
}

// Choosing a chassis fills its slots with the marker of each slot's kind. The Exodus differs: its
// weapon slots arrive already fitted, and it has no module slots.
TEST(Design, ChassisGivesSlotsHullAndCosts) {
    const struct {
        int chassis;
        std::vector<int> weapons, modules;
        int size, buildtime, cost;
    } cases[] = {
        {CHASSIS_FRIGATE, {46, 46, 47, 47, 0, 0, 0, 0}, {11, 11, 11, 0, 0, 0, 0, 0}, 2, 77, 20000},
        {CHASSIS_FIGHTER, {45, 45, 0, 0, 0, 0, 0, 0}, {11, 0, 0, 0, 0, 0, 0, 0}, 0, 17, 1000},
        {CHASSIS_STATION, {46, 46, 46, 46, 46, 46, 48, 48}, std::vector<int>(8, 11), 3, 173, 100000},
        {CHASSIS_CRUISER, {46, 46, 47, 47, 48, 48, 0, 0}, {11, 11, 11, 11, 0, 0, 0, 0}, 3, 173, 100000},
        {CHASSIS_EXODUS, {2, 2, 20, 20, 3, 3, 20, 29}, std::vector<int>(8, 0), 3, 300, 300000},
        {CHASSIS_WING, std::vector<int>(8, 0), std::vector<int>(8, 0), 0, 0, 0},
        {CHASSIS_RAIDSTATION, std::vector<int>(8, 0), std::vector<int>(8, 0), 3, 300, 300000},
    };
    for (const auto& c : cases) {
        Design d;
        // Set beforehand to show that choosing a chassis clears both, so a design that was
        // accepted no longer is.
        d.valid = 1;
        d.reserved = 9;
        d.setchassis(c.chassis);
        EXPECT_EQ(slots(d.weapons), c.weapons) << c.chassis;
        EXPECT_EQ(slots(d.modules), c.modules) << c.chassis;
        EXPECT_EQ(d.sizeclass, c.size) << c.chassis;
        EXPECT_EQ(d.buildtime, c.buildtime) << c.chassis;
        EXPECT_EQ(d.buildcost, c.cost) << c.chassis;
        EXPECT_FALSE(d.valid);
        EXPECT_EQ(d.reserved, 0);
    }
}

// freeweaponslot() gives the first empty slot whose kind the weapon's mask allows, or -1. The
// cruiser has 46, 46, 47, 47, 48, 48, so weapon 29, which takes only 48, lands at index 4. Weapon
// 14 passes over the frigate's two 46 slots and lands at 2.
TEST(Design, WeaponsFitOnlyTheSlotKindsTheirMaskAllows) {
    const struct {
        int chassis, weapon, slot;
    } cases[] = {
        {CHASSIS_CRUISER, 29, 4},                               // Lance Turret: capital slots only
        {CHASSIS_FRIGATE, 29, -1},                              // no capital slot
        {CHASSIS_FIGHTER, 1, 0},                                // Missile: fighter slots only
        {CHASSIS_FRIGATE, 1, -1},   {CHASSIS_FRIGATE, 2, 0},    // Missile Pack: any big slot
        {CHASSIS_FRIGATE, 14, 2},                               // Torpedo: heavy or capital
        {CHASSIS_CORVETTE, 14, -1}, {CHASSIS_FRIGATE, 45, -1},  // a marker is no weapon
        {CHASSIS_FRIGATE, 60, -1},
    };
    for (const auto& c : cases) {
        Design d;
        d.setchassis(c.chassis);
        EXPECT_EQ(d.freeweaponslot(c.weapon), c.slot) << c.chassis << " " << c.weapon;
    }
}

TEST(Design, AddingFillsSlotsInOrderUntilFullAndClearingGivesTheMarkerBack) {
    Design d;
    d.setchassis(CHASSIS_FRIGATE);
    for (int i = 0; i < 5; ++i) d.addweapon(2);
    EXPECT_EQ(slots(d.weapons), (std::vector<int>{2, 2, 2, 2, 0, 0, 0, 0}));
    // A cleared slot gets back the marker of its own kind, 46 at index 1 and 47 at index 3. The
    // kind must therefore be known apart from the weapon that replaced the marker.
    d.clearweapon(1);
    d.clearweapon(3);
    EXPECT_EQ(slots(d.weapons), (std::vector<int>{2, 46, 2, 47, 0, 0, 0, 0}));
    d.addmodule(MODULE_ARMOUR);
    d.addmodule(MODULE_FIGHTERBAY);
    d.addmodule(MODULE_ENERGYSHIELD);
    d.addmodule(MODULE_ARMOUR);  // no room left
    EXPECT_EQ(slots(d.modules), (std::vector<int>{1, 2, 6, 0, 0, 0, 0, 0}));
    d.clearmodule(0);
    EXPECT_EQ(d.modules[0], MODULE_EMPTY);
    EXPECT_EQ(d.buildtime, 77) << "fittings never change the build time";
}

TEST(Design, ModuleRefusals) {
    Design frigate;
    frigate.setchassis(CHASSIS_FRIGATE);
    // Each of these three can be fitted only once per design. The refusal is not for lack of room,
    // since armour is still offered slot 1.
    for (int m : {MODULE_ECM, MODULE_EMP, MODULE_LIGHTNINGSHIELD}) {
        Design d;
        d.setchassis(CHASSIS_FRIGATE);
        d.addmodule(m);
        EXPECT_EQ(d.freemoduleslot(m), -1) << "a second " << m;
        EXPECT_EQ(d.freemoduleslot(MODULE_ARMOUR), 1);
    }
    Design fighter;
    fighter.setchassis(CHASSIS_FIGHTER);
    // The fighter's one slot is free, as the armour below shows, so it is the chassis that rules
    // out the bay.
    EXPECT_EQ(fighter.freemoduleslot(MODULE_FIGHTERBAY), -1);
    EXPECT_EQ(fighter.freemoduleslot(MODULE_ARMOUR), 0);
    EXPECT_EQ(frigate.freemoduleslot(MODULE_FIGHTERBAY), 0);
}

// Editing an accepted design works on its refit copy: the design its ships were built from
// keeps its equipment until the refit is applied.
TEST(Design, RefitCopyTakesTheEquipmentAndTheAcceptedDesignKeepsItsOwn) {
    Design d;
    d.setchassis(CHASSIS_FRIGATE);
    d.addweapon(20);
    d.valid = 1;
    d.shipsbuilt = 3;
    d.reserved = 4;
    d.upgrade = new Design();
    d.upgrade->copy(d);
    EXPECT_EQ(d.upgrade->reserved, 4);
    EXPECT_EQ(d.upgrade->shipsbuilt, 0);
    EXPECT_FALSE(d.upgrade->valid);
    EXPECT_EQ(slots(d.upgrade->weapons), slots(d.weapons));

    // While upgrade is set, additions to d go to the copy: the second 20 takes index 1 and the 28
    // takes index 2, while d keeps its markers there. Lookups use the copy too, so the ECM just
    // fitted on it blocks another.
    d.addweapon(20);
    d.addweapon(28);
    d.addmodule(MODULE_ECM);
    EXPECT_EQ(d.freemoduleslot(MODULE_ECM), -1) << "looked up on the refit copy";
    EXPECT_EQ(slots(d.weapons), (std::vector<int>{20, 46, 47, 47, 0, 0, 0, 0}));
    EXPECT_EQ(slots(d.modules), (std::vector<int>{11, 11, 11, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots(d.upgrade->weapons), (std::vector<int>{20, 20, 28, 47, 0, 0, 0, 0}));

    // Applying brings the copy's equipment into d and ends the refit, but d stays accepted and
    // keeps its count of ships built.
    d.applyupgrade();
    EXPECT_EQ(d.upgrade, nullptr);
    EXPECT_EQ(slots(d.weapons), (std::vector<int>{20, 20, 28, 47, 0, 0, 0, 0}));
    EXPECT_EQ(d.modules[0], MODULE_ECM);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.shipsbuilt, 3);
}

TEST(Design, CopyOfItsOwnRefitIsSafe) {
    Design d;
    d.setchassis(CHASSIS_CORVETTE);
    d.upgrade = make(CHASSIS_FRIGATE);
    d.upgrade->upgrade = make(CHASSIS_CRUISER);
    // The source belongs to the target here. copy() drops the target's refit, so it must be done
    // reading the source before releasing it. The refit nested in the source is not carried over,
    // which leaves d.upgrade null.
    d.copy(*d.upgrade);
    EXPECT_EQ(d.chassis, CHASSIS_FRIGATE);
    EXPECT_EQ(d.upgrade, nullptr);
    EXPECT_EQ(slots(d.weapons), (std::vector<int>{46, 46, 47, 47, 0, 0, 0, 0}));
}

// Modules change the chassis figures: a cruiser has hull 1125 with energised plating here and 1250
// with armour in the record test. Others need no module, such as the cruiser's hangar space of 4
// and the Exodus shields of 200.
TEST(Design, DerivedFigures) {
    const struct {
        int chassis;
        std::vector<int> modules;
        int hull, shields, hangar, upkeep, fuel, speed, wing;
    } cases[] = {
        {CHASSIS_FIGHTER, {MODULE_ARMOUR}, 20, 0, 0, 10, 1, 50, 5},
        {CHASSIS_ADVFIGHTER, {MODULE_ENERGISEDPLATING}, 25, 25, 0, 0, 2, 50, 5},
        {CHASSIS_CORVETTE, {MODULE_ARMOUR, MODULE_ENERGYSHIELD}, 70, 100, 0, 25, 2, 10, 1},
        {CHASSIS_FRIGATE,
         {MODULE_ARMOUR, MODULE_FIGHTERBAY, MODULE_HEAVYPLASMASHIELD},
         350,
         250,
         3,
         250,
         10,
         15,
         1},
        {CHASSIS_CRUISER, {MODULE_ENERGISEDPLATING, MODULE_PLASMASHIELD}, 1125, 125, 4, 500, 20, 20, 1},
        {CHASSIS_BATTLESHIP, {MODULE_FIGHTERBAY, MODULE_FIGHTERBAY}, 2000, 0, 6, 1000, 30, 30, 1},
        {CHASSIS_STATION, {MODULE_ARMOUR, MODULE_HEAVYENERGYSHIELD}, 1250, 250, 6, 0, 0, 0, 1},
        {CHASSIS_EXODUS, {}, 3000, 200, 0, 0, 30, 50, 1},
        {CHASSIS_WING, {}, 0, 0, 0, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        Design d;
        d.setchassis(c.chassis);
        for (int m : c.modules) d.addmodule(m);
        EXPECT_EQ(d.hull(), c.hull) << c.chassis;
        EXPECT_EQ(d.shields(), c.shields) << c.chassis;
        EXPECT_EQ(d.hangarspace(), c.hangar) << c.chassis;
        EXPECT_EQ(d.upkeepcost(), c.upkeep) << c.chassis;
        EXPECT_EQ(d.fuel(), c.fuel) << c.chassis;
        EXPECT_EQ(d.speed(), c.speed) << c.chassis;
        EXPECT_EQ(d.wingsize(), c.wing) << c.chassis;
    }
}

// In each row the rocket evasion is the sum of the weights less 50, but not below -50. The frigate
// gives 25 + 0 + 15 + 10 - 50 = 0, and the station's -50 - 50 = -100 comes out as -50.
TEST(Design, EvasionFromHullAndPointDefence) {
    const struct {
        int chassis;
        std::vector<int> weapons;
        int missile, rocket;
        std::vector<int> rocketweights;
    } cases[] = {
        {CHASSIS_CRUISER, {}, -50, -50, {0, 0, 0, 0}},
        {CHASSIS_STATION, {}, 0, -50, {-50, 0, 0, 0}},
        {CHASSIS_CORVETTE, {20, 20, 20, 20}, 40, 20, {50, 20, 0, 0}},
        {CHASSIS_CORVETTE, {22, 22, 22, 22}, 50, 32, {50, 32, 0, 0}},
        {CHASSIS_FRIGATE, {38, 26, 42, 40}, 25, 0, {25, 0, 15, 10}},
        {CHASSIS_FIGHTER, {19, 37}, 40, 20, {50, 5, 15, 0}},
        {CHASSIS_GEN1, {}, -50, -50, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Design d;
        d.setchassis(c.chassis);
        for (size_t i = 0; i < c.weapons.size(); ++i) d.setweapon(c.weapons[i], int(i));
        EXPECT_EQ(d.missileevasion(), c.missile) << c.chassis;
        // Each evasion call leaves its weights in the shared gMissWeights. rocketevasion() has to
        // come second, or the comparison below would see the missile weights.
        EXPECT_EQ(d.rocketevasion(), c.rocket) << c.chassis;
        EXPECT_EQ(std::vector<int>(gMissWeights, gMissWeights + 4), c.rocketweights) << c.chassis;
    }
}

TEST(Design, MissReasonDrawsAgainstTheRunningSums) {
    // The expected reason from the same generator step: state * 214013 + 2531011.
    auto expected = [](uint32_t seed, const int w[4]) {
        const uint32_t state = seed * 214013u + 2531011u;
        const int r = int((state >> 16) & 32767) % (w[0] + w[1] + w[2] + w[3]);
        int run = 0;
        // The first running sum to reach r wins. Weights 25, 0, 10, 20 total 55: r from 0 to 25
        // gives 0, 26 to 35 gives 2 and 36 to 54 gives 3. Index 1 cannot win, as its sum is still
        // 25. Seed 1 makes the state 2745024, the draw 41 and the reason 3.
        for (int i = 0; i < 4; ++i)
            if ((run += w[i]) >= r) return i;
        return 0;
    };
    Design d;
    d.setchassis(CHASSIS_FRIGATE);
    d.setweapon(38, 0);
    d.setweapon(26, 1);
    d.missileevasion();  // weights 25, 0, 10, 20
    const int weights[4] = {gMissWeights[0], gMissWeights[1], gMissWeights[2], gMissWeights[3]};
    std::vector<int> seen(4, 0);
    for (uint32_t seed = 1; seed < 200; ++seed) {
        gamesrand(seed);
        const int got = Design::missreason();
        EXPECT_EQ(got, expected(seed, weights)) << seed;
        seen[got] += 1;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_EQ(seen[1], 0) << "a zero weight is never the reason";
    EXPECT_GT(seen[3], 0);

    Design cruiser;
    cruiser.setchassis(CHASSIS_CRUISER);
    // All four weights are 0 here, so missreason() returns 0 before it touches the generator. That
    // avoids a remainder by zero and leaves the random sequence where it was.
    cruiser.missileevasion();
    gamesrand(7);
    EXPECT_EQ(Design::missreason(), 0);
    EXPECT_EQ(gamerandstate(), 7u) << "no weights, no draw";
}

std::string record(const Design& d) {
    std::ostringstream out;
    d.save(out);
    return out.str();
}

TEST(Design, RecordReadsBackWithChassisFiguresAndNoShips) {
    Design d;
    d.setchassis(CHASSIS_CRUISER);
    d.addweapon(29);
    d.addmodule(MODULE_ARMOUR);
    d.valid = 1;
    d.reserved = 6;
    d.shipsbuilt = 12;
    const std::string text = record(d);
    // The record holds 101, chassis, reserved and valid, then a weapon and a module for each slot.
    // The turret went to slot 4, so slot 0 still reads 46, with the armour as 1 beside it, and
    // slot 1 reads 46 11.
    EXPECT_EQ(text.rfind("101 3 6 1 46 1 46 11 ", 0), 0u) << text;

    Design e;
    e.setchassis(CHASSIS_FIGHTER);
    e.upgrade = make(CHASSIS_FRIGATE);
    e.shipsbuilt = 2;
    TextFile in(text);
    ASSERT_TRUE(e.load(in.in()));
    // The texts match although d has built 12 ships and e none, because that count is not in the
    // record. Loading also drops the refit that e had.
    EXPECT_EQ(record(e), text);
    EXPECT_EQ(e.upgrade, nullptr);
    EXPECT_EQ(e.shipsbuilt, 0);
    EXPECT_EQ(e.hull(), 1250);
    EXPECT_EQ(e.buildtime, 173);
    EXPECT_EQ(e.heavyslots, 2);
    // Slot 4 holds the turret and no marker, so its kind is taken from the chassis.
    EXPECT_EQ(e.slotkind(4), SLOT_CAPITAL);

    // The first number need not be 101, and chassis -1 is accepted as no chassis.
    TextFile again("7 -1 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    ASSERT_TRUE(e.load(again.in()));
    EXPECT_EQ(e.chassis, -1);
    EXPECT_FALSE(e.valid) << "only 1 means valid";
}

TEST(Design, RecordsOutOfRangeFailAndChangeNothing) {
    Design d;
    d.setchassis(CHASSIS_FRIGATE);
    d.addweapon(2);
    d.valid = 1;
    const std::string before = record(d);
    const std::string tail = " 0 1 46 11 46 11 47 11 47 0 0 0 0 0 0 0 0 0 ";
    // Each text has one fault: chassis 14 or -2, weapon 49 or -1, module 12, or an early end.
    // load() must check the whole record before it changes the design, since the last text fails
    // only after a good first slot.
    const std::vector<std::string> texts = {
        "101 14" + tail,
        "101 -2" + tail,
        "101 2 0 1 49 11 46 11 47 11 47 0 0 0 0 0 0 0 0 0 ",
        "101 2 0 1 46 12 46 11 47 11 47 0 0 0 0 0 0 0 0 0 ",
        "101 2 0 1 46 11 -1 11 47 11 47 0 0 0 0 0 0 0 0 0 ",
        "101 2 0 1 46 11 ",
    };
    for (const std::string& text : texts) {
        TextFile in(text);
        EXPECT_FALSE(d.load(in.in())) << text;
        EXPECT_EQ(record(d), before);
        EXPECT_TRUE(d.valid);
    }
}

// Records every call the design code makes of the model loader.
struct RecordingLoader : ModelLoader {
    std::vector<std::string> calls;
    std::vector<Model*> deleted;
    int made = 0;
    char storage[CHASSIS_COUNT] = {};
    Model* next() { return reinterpret_cast<Model*>(&storage[made++]); }
    void setmodeltechnique(const char* t) override { calls.push_back(std::string("technique ") + t); }
    Model* loadmodel(const char* mesh, const char*) override {
        calls.push_back(mesh);
        return next();
    }
    void loadbuildingmodels() override {
        calls.push_back("building models");
        // The table may not exist yet, hence the check. Entries 0 and 35 get the same model, so a
        // release is recorded once for each entry, and a loop that stopped short of 35 would show.
        if (gBuildingModels) gBuildingModels[0] = gBuildingModels[35] = next();
    }
    Model* loadmodelretextured(const char* mesh, const char* source) override {
        calls.push_back(std::string(mesh) + " as " + source);
        return next();
    }
    // Only noted, not freed, because the pointers handed out are not real models.
    void deletemodel(Model* m) override { deleted.push_back(m); }
};

TEST(Design, InitialiseBuildsTheTablesAndLoadsTheChassisModels) {
    RecordingLoader loader;
    setmodelloader(&loader);
    Design::initalise();
    EXPECT_EQ(gWeaponNames[29], "Lance Turret");
    EXPECT_EQ(gWeaponNames[36], "Plasma Annialator");
    EXPECT_EQ(gWeaponNames[48], "- empty capital ship weapon slot -");
    EXPECT_EQ(gWeaponClass[39], 3);
    EXPECT_EQ(gWeaponSlotMask[29], 8);
    EXPECT_EQ(gModuleNames[11], "- Empty hardpoint slot -");
    // The order counts, as each technique is set ahead of the group of models that goes with it.
    // An entry with "as" comes from loadmodelretextured(), a plain mesh name from loadmodel().
    const std::vector<std::string> want = {"technique RenderSurf",
                                           "Ships/Fighter as Ships/Frigate",
                                           "Ships/Corvette as Ships/Frigate",
                                           "Ships/Frigate",
                                           "Ships/Cruiser",
                                           "Ships/AdvFighter as Ships/Frigate",
                                           "Ships/Battleship as Ships/Frigate",
                                           "technique RenderBuildBright",
                                           "Ships/Station",
                                           "Ships/Gen1 as Ships/Station",
                                           "Ships/Exodus as Ships/Station"};
    EXPECT_EQ(loader.calls, want);
    int held = 0;
    for (Model* m : gChassisMeshes) held += m != nullptr;
    // Nine chassis have a model. The five checked below stay null, and the release has to pass
    // over them: the totals are 9 and then 18.
    EXPECT_EQ(held, 9);
    for (int c : {6, 8, 9, 10, 13}) EXPECT_EQ(gChassisMeshes[c], nullptr) << c;

    Design::initalise();  // a second start deletes what the first one loaded
    EXPECT_EQ(loader.deleted.size(), 9u);
    Design::shutdown();
    EXPECT_EQ(loader.deleted.size(), 18u);
    EXPECT_EQ(gWeaponNames, nullptr);
    for (Model* m : gChassisMeshes) EXPECT_EQ(m, nullptr);
    // loader is a local, so the global must not keep its address after the test.
    setmodelloader(nullptr);
}

// Without a loader the model table stays null but the name tables are still built, so the design
// rules can be used with nothing to draw.
TEST(Design, WithoutAModelLoaderTheChassisHaveNoModels) {
    Design::initalise();
    for (Model* m : gChassisMeshes) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(gWeaponNames[2], "Missile Pack");
    Design::shutdown();
}

// The structure models are the drawing's to load at start-up and the planets' to release.
TEST(Design, PlanetTablesLoadTheStructureModelsAndReleaseThemAtShutdown) {
    RecordingLoader loader;
    setmodelloader(&loader);
    Planet::initalise();
    ASSERT_EQ(loader.calls, std::vector<std::string>{"building models"});
    // Read before shutdown(), which sets the table pointer to null.
    Model* hq = gBuildingModels[0];
    Model* last = gBuildingModels[35];
    Planet::shutdown();
    EXPECT_EQ(loader.deleted, (std::vector<Model*>{hq, last}));
    EXPECT_EQ(gBuildingModels, nullptr);
    setmodelloader(nullptr);
}

// Started twice (a second game set up in the same process), the tables are made again and the
// first start's models are released, not dropped with the old table.
TEST(Design, PlanetTablesMadeAgainReleaseTheEarlierModels) {
    RecordingLoader loader;
    setmodelloader(&loader);
    Planet::initalise();
    Model* first = gBuildingModels[0];
    Planet::initalise();
    // The first start's model sits in two entries and is recorded for both. The old entries must
    // be released before the new table takes their place, as they hold the pointers needed for it.
    EXPECT_EQ(loader.deleted, (std::vector<Model*>{first, first}));
    ASSERT_NE(gBuildingModels, nullptr);
    EXPECT_NE(gBuildingModels[0], first);
    EXPECT_EQ(gBuildingNames[0], "Colony HQ");
    Planet::shutdown();
    setmodelloader(nullptr);
}

}  // namespace
