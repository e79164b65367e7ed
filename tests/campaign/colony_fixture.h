// A small world for the colony, building, planet-step and message tests: a Game with one
// star system of three bodies, body 1 carrying a flat grid of land sectors, and a
// mission whose rules and hooks the tests set and count.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "campaign/mission.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"
#include "world/surface_grid.h"

struct TestMission : Mission {
    TestMission() : Mission("test") {}
    int player = 1;
    int cap = 5;
    int raidersleft = 0;
    int tierhooks = 0, foundedhooks = 0, mineralhooks = 0, tradehooks = 0, controlhooks = 0;
    int posted = 0, deleted = 0;
    std::vector<int> tiers;
    int playerfaction() override { return player; }
    int maxtier() override { return cap; }
    int maxtierat(Planet*) override { return cap; }
    void oncolonytier(Planet*, int, int tier) override {
        ++tierhooks;
        tiers.push_back(tier);
    }
    void oncolonyfounded(Planet*) override { ++foundedhooks; }
    void onmineralsinrange() override { ++mineralhooks; }
    void ontradelink() override { ++tradehooks; }
    void oncontrolchange(Planet*, int, int) override { ++controlhooks; }
    void onmessageposted() override { ++posted; }
    void onmessagedeleted() override { ++deleted; }
    int spawnraiders(Planet*, linklist&, int, int) override { return raidersleft; }
};

class WorldFixture : public ::testing::Test {
  public:
    static constexpr int W = 9, H = 9;
    void SetUp() override {
        game = new Game();
        setmission(&mission);
        initbuildingtables();
        game->allocatesystems(1);
        game->systems[0].createplanets(3);
        game->systems[0].fixup();
        planet().name = "Ceres";
        makegrid(planet(), W, H);
        otherplanet().name = "Pallas";
        makegrid(otherplanet(), W, H);
        Research::get()->reset();
        gResearchStatus = 4278;
    }
    void TearDown() override {
        delete game;
        freebuildingtables();
        setmission(nullptr);
    }
    Planet& planet() { return game->systems[0].planets[1]; }
    Planet& otherplanet() { return game->systems[0].planets[2]; }
    Faction* faction(int i) { return &gFactions[i]; }
    int centre() const { return cell(W, W / 2, H / 2); }

    Game* game = nullptr;
    TestMission mission;
};

#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "foundation/textreader.h"

// A disk reader over `text`, as saves are read. The process id keeps test programs that
// run side by side from overwriting each other's files.
inline std::unique_ptr<TextReader> readerof(const std::string& text) {
    static int serial = 0;
    std::string path = ::testing::TempDir() + "colonytest" + std::to_string(getpid()) + "_" +
                       std::to_string(++serial) + ".txt";
    {
        std::ofstream out(path);
        out << text;
    }
    return std::make_unique<TextReader>(path, TEXTREADER_DISK);
}
