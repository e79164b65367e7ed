// A program run by the benchmark in a process of its own, its standard output read back.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
    bool started = false;
    int status = -1;  // as waitpid gives it
    std::string output;
};

// Runs args[0] with the arguments; each of `vars` ("NAME=value") replaces that variable of
// this process's environment for the child.
ChildRun runchild(const std::vector<std::string>& args, const std::vector<std::string>& vars);
