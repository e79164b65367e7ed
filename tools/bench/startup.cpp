#include "startup.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child.h"
#include "playedyears.h"
#include "selection.h"

namespace {

constexpr int kRuns = 5;
constexpr double kTargetMs = 300.0;
constexpr double kTargetMb = 200.0;

struct StartupRun {
    double workms = -1.0;  // -1: the program gave no report
    double peakmb = 0.0;
    int status = -1;
};

std::string ownfolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string s(path);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

// The program from its entry to its first running frame, headless, with a frame time long
// enough that neither wait holds a frame; it quits a few frames later.
StartupRun runonce(const std::string& exe, const std::string& home) {
    StartupRun run;
    const ChildRun child = runchild({exe, "/windowed", "/width:960", "/height:720", "/constantframetime:4",
                                     "/quitafterframe:12", "/noerrormsgboxes"},
                                    {"DROVANEL_STARTUP_REPORT=1", "XDG_DATA_HOME=" + home});
    run.status = child.status;
    const std::string& text = child.output;
    // The program says its own peak: the kernel's count of a spawned child's largest size
    // starts from this process's, so wait4 would report the benchmark's memory instead.
    size_t at = text.find("Start-up work: ");
    if (at != std::string::npos) {
        run.workms = std::atof(text.c_str() + at + 15);
        size_t mb = text.find("peak memory ", at);
        if (mb != std::string::npos) run.peakmb = std::atof(text.c_str() + mb + 12);
    }
    return run;
}

}  // namespace

void benchstartup(const char* only) {
    const char* name = "start-up work, apart from its waits";
    if (!benchselected(only, name)) return;
    const std::string folder = ownfolder();
    const std::string exe = folder + "/drovanel";
    const std::string home = folder + "/bench-startup-home";
    mkdir(home.c_str(), 0755);
    if (access(exe.c_str(), X_OK) != 0) {
        std::printf("%-42s no program at %s\n", name, exe.c_str());
        return;
    }
    // The first run warms the file cache; the median of the others counts.
    runonce(exe, home);
    std::vector<double> work;
    double peak = 0.0;
    bool failed = false;
    for (int i = 0; i < kRuns; ++i) {
        StartupRun r = runonce(exe, home);
        failed = failed || r.workms < 0 || !WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0;
        if (r.workms >= 0) work.push_back(r.workms);
        peak = std::max(peak, r.peakmb);
    }
    if (work.empty()) {
        std::printf("%-42s the program gave no report\n", name);
        return;
    }
    std::sort(work.begin(), work.end());
    const double median = work[work.size() / 2];
    std::printf("%-42s %8.1f ms (median of %zu, target %.0f), peak memory %.0f MB%s\n", name, median,
                work.size(), kTargetMs, peak, failed ? ", A RUN FAILED" : "");
    std::fflush(stdout);

    // The program's peak over a long game, each in a process of its own from a new player's
    // user folder (no planet textures made yet). The first mission ends by its rules within
    // six years, so the twenty years are the second mission's, whose rules give it thirty.
    struct Played {
        const char* name;
        int mission;
    } games[] = {{"first mission, played to its end", 0}, {"second mission, played for 20 years", 1}};
    for (const Played& g : games) {
        const std::string played_home = folder + "/bench-played-home";
        std::error_code ignored;
        std::filesystem::remove_all(played_home, ignored);
        mkdir(played_home.c_str(), 0755);
        const PlayedYears p = runplayedyears(folder + "/drovanel_bench", played_home, 20, g.mission);
        if (!p.ran) {
            std::printf("%-42s the played game gave no report\n", g.name);
            continue;
        }
        std::printf("%-42s peak memory %.0f MB (target %.0f); %.0f MB when the menu first showed\n", g.name,
                    p.peakmb, kTargetMb, p.startmb);
        std::printf("  %.1f game years in %ld drawn frames of 0.1 s, %d colonies of the player, %.0f s%s\n",
                    p.years, p.frames, p.colonies, p.seconds,
                    p.missionresult == 2   ? "; the mission was won"
                    : p.missionresult != 0 ? "; the mission was lost"
                                           : "");
        std::fflush(stdout);
    }
}
