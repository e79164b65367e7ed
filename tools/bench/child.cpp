/*
 * Starts a program with its standard output sent into a pipe, reads the pipe to its end and then
 * collects the exit status. A failure before the start returns a ChildRun with started false and
 * status -1.
 */
#include "child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <spawn.h>

extern char** environ;

ChildRun runchild(const std::vector<std::string>& args, const std::vector<std::string>& vars) {
    ChildRun run;
    if (args.empty()) return run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::vector<std::string> argstore = args, env = vars;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& v : vars) {
            const size_t eq = v.find('=');
            // The comparison takes in the '=': "A=1" replaces "A=2" but leaves "AB=2" alone.
            replaced = replaced || (eq != std::string::npos && !std::strncmp(*e, v.c_str(), eq + 1));
        }
        if (!replaced) env.push_back(*e);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : argstore) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With this write end still open here, the read below would never see the end of the output.
    close(out[1]);
    if (!failed) {
        run.started = true;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(n));
        int status = 0;
        if (waitpid(pid, &status, 0) == pid) run.status = status;
    }
    close(out[0]);
    return run;
}
