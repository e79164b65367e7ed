#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The built program starts and ends cleanly.
TEST(Program, ExitsCleanly)
{
    std::string cmd = std::string("\"") + DROVANEL_EXE_PATH + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}
