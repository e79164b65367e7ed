/*
 * Measures how long the campaign's opening mission takes to write to disk and read back once its
 * world has aged. The mission is started, the clock and the world are stepped in fixed ticks until
 * 20 game-years have passed, and five save and load rounds then run on one temporary file. A
 * single success flag runs through the rounds, so the first failure ends them and suppresses the
 * printed averages. The building tables are set up before the world exists and released after it
 * is gone.
 */
#include "worldsave.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "campaign/campaign.h"
#include "campaign/campaignlink.h"
#include "campaign/mission.h"
#include "campaign/objectives.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/game.h"

namespace {

double msince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

bool benchworldsave() {
    linkcampaign();
    initbuildingtables();
    bool ok = false;
    {
        // The enclosing braces end the world's life before the objective list and building tables
        // are freed below.
        Game game;
        if (startmission(0, true)) {
            const int endyear = game.year + 20;
            // The frame cap ends the loop even if the year stops advancing; ok is then false and
            // no round runs.
            for (long frames = 0; game.year < endyear && frames < 2000000; ++frames) {
                setgamespeed(3);
                updateclock(0.1f);
                game.update();
            }
            const std::string path = (std::filesystem::temp_directory_path() /
                                      ("drovanel-bench-" + std::to_string(getpid()) + ".sav"))
                                         .string();
            constexpr int kRounds = 5;
            double save = 0.0, load = 0.0;
            ok = game.year >= endyear;
            for (int i = 0; ok && i < kRounds; ++i) {
                auto start = std::chrono::steady_clock::now();
                ok = savegamefile(path, "Bench");
                save += msince(start);
                start = std::chrono::steady_clock::now();
                ok = ok && loadgamefile(path);
                load += msince(start);
            }
            std::error_code size;
            // The error_code overloads report a missing file through the variable instead of
            // throwing, so the cleanup below still runs after a failed save.
            const auto bytes = std::filesystem::file_size(path, size);
            std::filesystem::remove(path, size);
            if (ok) {
                std::printf("%-42s %8.3f ms\n", "save of the first mission after 20 years", save / kRounds);
                std::printf("%-42s %8.3f ms\n", "load of the first mission after 20 years", load / kRounds);
                std::printf("%-42s %8lu bytes\n", "its save file", static_cast<unsigned long>(bytes));
            }
        }
        setmission(nullptr);
    }
    delete gObjectiveList;
    freebuildingtables();
    if (!ok) std::fprintf(stderr, "bench: the first mission's world did not save and load\n");
    return ok;
}
