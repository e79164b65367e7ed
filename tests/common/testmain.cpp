// Test entry shared by every suite.
//
// Tests run headless: SDL's offscreen video and dummy audio drivers. ctest runs each test in a
// process of its own and many at once, so each process gets a user folder of its own under the
// build's test home: tests that write settings, saves or the profile never see each other's
// files. Programs a test starts (the game itself) inherit all of this.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The world's hooks are wired to the layers this suite links, as the program wires them; a
// world suite keeps the Null ones.
#if DROVANEL_TEST_WIRE_CAMPAIGN
#include "campaign/campaignlink.h"
#endif
#if DROVANEL_TEST_WIRE_VIEW
#include "render/viewcontroller.h"
#endif
#if DROVANEL_TEST_WIRE_INTERFACE
#include "ui/interfacelink.h"
#endif

// Sanitizer defaults, read by the runtimes before main. Suites that bring up SDL's video or
// audio load system drivers that are unloaded again at exit; LeakSanitizer then reports their
// allocations from an unknown module that no suppression can name, so those suites (and the
// game when a test starts it) run without leak checking. Every other suite keeps it.
extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __asan_default_options() {
    return DROVANEL_TEST_LEAKS ? "detect_leaks=1:halt_on_error=1" : "detect_leaks=0:halt_on_error=1";
}
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __lsan_default_suppressions() {
    // Leaks inside the system's graphics and windowing libraries are not ours to fix.
    return "leak:libEGL\nleak:libGLX\nleak:libGL.so\nleak:swrast_dri\nleak:libgallium\n"
           "leak:libLLVM\nleak:libSDL2\nleak:libepoxy\nleak:libdbus\nleak:libfontconfig\n"
           "leak:libX11\n";
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1", 1);

    const std::string base = DROVANEL_TEST_HOME;
    ::mkdir(base.c_str(), 0755);
    const std::string home = base + "/p" + std::to_string(::getpid());
    ::mkdir(home.c_str(), 0755);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);

#if DROVANEL_TEST_WIRE_CAMPAIGN
    linkcampaign();
#endif
#if DROVANEL_TEST_WIRE_VIEW
    linkview();
#endif
#if DROVANEL_TEST_WIRE_INTERFACE
    linkinterface();
#endif

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
