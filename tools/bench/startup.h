// The start-up case of the benchmark: the built program started headless from its entry to
// its first running frame, the time its work takes apart from the logo and title waits
// (as the program reports it) and its peak memory; then the program's peak over twenty
// game-years of the first mission played in a process of its own.
#pragma once

// Runs the case unless `only` is given and not part of its name.
void benchstartup(const char* only);
