/*
 * Checks how relative names turn into paths in the user's data folder, which folders get made on
 * the way, where files are opened, and how file times are read and shown. The fixture redirects
 * XDG_DATA_HOME to the test's scratch folder before the code under test runs, and expected paths
 * are built from that same base. Environment variables belong to the whole process, so the fixture
 * restores its own, and the tests that change HOME or TZ restore those themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/userfolder.h"
#include "testfiles.h"

namespace {

// Points the data home at a scratch folder for the test, and back afterwards.
struct UserFolder : ::testing::Test {
    void SetUp() override {
        dir = scratchdir();
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied because the setenv below may invalidate the pointer from getenv.
        saved = old ? old : "";
        // Tells an unset variable from one set to an empty string, which saved alone cannot do.
        hadold = old != nullptr;
        setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);
        base = (dir / "home").string() + "/Brockwane/Drovanel/";
    }
    // GoogleTest also calls this after a failed ASSERT in the test body, so the variable is put
    // back then too.
    void TearDown() override {
        if (hadold)
            setenv("XDG_DATA_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::path dir;
    std::string base, saved;
    bool hadold = false;
};

TEST_F(UserFolder, PathsCreateTheirFoldersButNotTheFile) {
    struct Case {
        const char* relative;
        const char* inside;
        const char* folder;
    };
    // Both kinds of slash separate folders and come out as forward slashes. The last row has no
    // folder part, so its folder check falls on the base itself.
    const Case cases[] = {
        {"Save\\Game3.sav", "Save/Game3.sav", "Save"},
        {"Planet/Cache/C1_2.stx", "Planet/Cache/C1_2.stx", "Planet/Cache"},
        {"Mixed\\deep/x.txt", "Mixed/deep/x.txt", "Mixed/deep"},
        {"settings.ini", "settings.ini", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        // This call makes the folders as a side effect, so it has to come before the two checks
        // below.
        EXPECT_EQ(userpath(c.relative), base + c.inside);
        EXPECT_TRUE(std::filesystem::is_directory(base + c.folder));
        EXPECT_FALSE(std::filesystem::exists(base + c.inside));
    }
}

TEST_F(UserFolder, WithoutAUsableFolderTheNameIsRelative) {
    // A data home the platform cannot give, or one that leaves no room for the name.
    for (size_t length : {300u, 240u}) {
        // The homes are 301 and 241 characters long. The second grows by 20 for the fixed folders
        // and 14 for "Save/Game0.sav", to 275. The fallback name still has its backslash
        // converted.
        const std::string home = "/" + std::string(length, 'h');
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        EXPECT_EQ(userpath("Save\\Game0.sav"), "Save/Game0.sav") << length;
    }
    // No XDG_DATA_HOME: the home's .local/share.
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedhome = home ? home : "";
    setenv("HOME", (dir / "h").c_str(), 1);
    EXPECT_EQ(userpath("a.txt"), (dir / "h").string() + "/.local/share/Brockwane/Drovanel/a.txt");
    if (home)
        setenv("HOME", savedhome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(UserFolder, TooDeepAPathIsRefused) {
    // A path of exactly n parts under dir/d, the last one the file name.
    auto path = [&](int n) {
        std::string p = (dir / "d").string();
        int parts = 0;
        // In an absolute path the number of slashes equals the number of parts.
        for (char c : p) parts += c == '/';
        // With 5 parts in dir/d and n = 8, two "/p" are added to make 7, and "/file" is the
        // eighth. This holds only while dir/d has fewer than n parts.
        for (int i = parts; i < n - 1; ++i) p += "/p";
        return p + "/file";
    };
    // The refusal is tried first: it must leave not even dir/d behind, and the successful call
    // below creates that folder.
    EXPECT_FALSE(createfolders(path(USERPATH_MAXPARTS + 1)));
    EXPECT_FALSE(std::filesystem::exists(dir / "d"));
    EXPECT_TRUE(createfolders(path(USERPATH_MAXPARTS)));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path(USERPATH_MAXPARTS)).parent_path()));
    EXPECT_FALSE(std::filesystem::exists(path(USERPATH_MAXPARTS)));
}

TEST_F(UserFolder, OpenFallsBackToTheCurrentFolder) {
    // Only in the current folder, wherever the test is run from.
    const std::string name = "testtmp/foundation/UserFolder.OpenFallsBackToTheCurrentFolder/only_here.txt";
    // The path carries this test's name, which keeps it apart from other tests running in the same
    // folder. Run from the build folder, it lies inside the scratch folder, which the next run
    // clears.
    writefile(std::filesystem::current_path() / name, "here");
    FILE* f = openuserfile(name, "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the four bytes read, so the text stays terminated for the string
    // comparisons.
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, 8, f), 4u);
    EXPECT_STREQ(buf, "here");
    std::fclose(f);
    // In both: the user folder wins.
    writefile(base + name, "user");
    f = openuserfile(name, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fread(buf, 1, 8, f), 4u);
    EXPECT_STREQ(buf, "user");
    std::fclose(f);
    // Writing goes to the user folder.
    f = openuserfile("Save\\new.sav", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(base + "Save/new.sav"));
    EXPECT_EQ(openuserfile("Missing\\none.txt", "rb"), nullptr);
}

TEST_F(UserFolder, FileTimesAndTheirText) {
    uint64_t t = 42;
    EXPECT_FALSE(getfiletime((dir / "missing").string(), t));
    EXPECT_FALSE(getfiletime(dir.string(), t));  // a folder is no file
    // Both failed calls must leave the output as it was.
    EXPECT_EQ(t, 42u);

    const std::string path = (dir / "f.txt").string();
    writefile(path, "x");
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(getfiletime(path, t));
    // File times count ten-millionths of a second from 1601; 11644473600 is the number of seconds
    // from there to 1970.
    const int64_t unixseconds = int64_t(t / 10000000) - 11644473600LL;
    EXPECT_NEAR(double(unixseconds), double(before), 5.0);

    // Formatting in a fixed zone: 7 March 2009, 18:05 UTC.
    const char* tz = std::getenv("TZ");
    std::string savedtz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; the same call is needed again after TZ is
    // restored.
    tzset();
    struct Case {
        uint64_t unixseconds;
        const char* text;
    };
    // The 1234 ticks added to each time are about 0.12 ms, a remainder that must not show in the
    // text.
    for (const Case& c : {Case{1236449100, "07/03/2009  18:05"}, Case{1262336400, "01/01/2010  09:00"},
                          Case{0, "01/01/1970  00:00"}})
        EXPECT_EQ(filetimetext((c.unixseconds + 11644473600ULL) * 10000000ULL + 1234), c.text);
    if (tz)
        setenv("TZ", savedtz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
