// The program's main: the platform keeps the arguments as the process's command line, which
// the framework parses for its switches.
#include "platform/win32/windows.h"
#include "shell/framework/app.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    win32setcommandline(argc, argv);
    int exitcode = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), 0);
    // The framework shuts down once the entry has returned, but before static objects of the
    // platform and the game are destroyed: the device callbacks and the releases still find
    // them alive. The state's own shutdown at exit then finds nothing left to release.
    appshutdown(exitcode);
    return exitcode;
}
