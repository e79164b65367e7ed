// Test entry shared by every suite. ctest runs each test in a process of its own and many at
// once, so each process gets a user folder of its own under the build's test home: tests that
// write settings, saves or the profile never see each other's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* base = std::getenv("XDG_DATA_HOME");
    if (base && *base) {
        ::mkdir(base, 0755);
        std::string home = std::string(base) + "/p" + std::to_string(::getpid());
        ::mkdir(home.c_str(), 0755);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
