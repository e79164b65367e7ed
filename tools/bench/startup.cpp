#include "startup.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <vector>

#include "gameyear.h"

extern char** environ;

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

// The largest resident size this process has had, in MB.
double peakmb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// The program from its entry to its first running frame, headless, with a frame time long
// enough that neither wait holds a frame; it quits a few frames later.
StartupRun runonce(const std::string& exe, const std::string& home) {
    StartupRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::vector<std::string> args = {exe,
                                     "/windowed",
                                     "/width:960",
                                     "/height:720",
                                     "/constantframetime:4",
                                     "/quitafterframe:12",
                                     "/noerrormsgboxes"};
    std::vector<std::string> env = {"DROVANEL_STARTUP_REPORT=1", "XDG_DATA_HOME=" + home};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) && std::strncmp(*e, "DROVANEL_STARTUP_REPORT=", 24))
            env.push_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (!failed) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
        struct rusage usage {};
        int status = 0;
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.status = status;
            run.peakmb = double(usage.ru_maxrss) / 1024.0;
        }
    }
    close(out[0]);
    size_t at = text.find("Start-up work: ");
    if (at != std::string::npos) run.workms = std::atof(text.c_str() + at + 15);
    return run;
}

}  // namespace

void benchstartup(const char* only) {
    const char* name = "start-up work, apart from its waits";
    if (only && !std::strstr(name, only)) return;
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

    // What play adds to it: the world of the first mission run here for up to twenty years (or
    // until the mission ends), where the device, its standard textures and the renderer
    // already stand, as they do in the game.
    const char* years = "first mission's world, up to 20 years";
    const double before = peakmb();
    const GameYearResult played = benchgameyear(20, 0.1f);
    const double after = peakmb();
    const double growth = std::max(0.0, after - before);
    std::printf(
        "%-42s %8.1f MB added to this process (peak %.0f MB); start-up peak plus that: %.0f MB (target "
        "%.0f)\n",
        years, growth, after, peak + growth, kTargetMb);
    if (played.missionresult)
        std::printf("  the mission ended (%s) after %ld frames of 0.1 s, before the twenty years did\n",
                    played.missionresult == 2 ? "won" : "lost", played.frames);
    std::fflush(stdout);
}
