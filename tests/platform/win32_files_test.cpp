// The user's data folder, folder creation, file times and their local-time conversion, on a
// temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/win32/windows.h"

namespace fs = std::filesystem;

namespace {

// Runs the Win32 file, path and time calls against a fresh directory under /tmp and checks the
// results through the standard library. SetUp saves the environment variables that steer these
// calls, then points the data and home folders into that directory; TearDown puts them back and
// deletes the directory. Tests may therefore change XDG_DATA_HOME, HOME or TZ freely, but another
// variable would have to be saved and restored in the same way.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array, and root can be
        // taken from it only after the call.
        char tmpl[] = "/tmp/drovanel-win32-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // The saving has to come before the setenv calls below, which overwrite two of these
        // variables.
        keep("XDG_DATA_HOME", savedxdg, hadxdg);
        keep("HOME", savedhome, hadhome);
        keep("TZ", savedtz, hadtz);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", savedxdg, hadxdg);
        restore("HOME", savedhome, hadhome);
        restore("TZ", savedtz, hadtz);
        // The C library caches the zone, so restoring TZ takes effect for its local-time functions
        // only after this call.
        tzset();
        std::error_code ec;
        // The error_code overload reports a failure without throwing out of TearDown.
        fs::remove_all(root, ec);
    }
    // `had` separates a variable that was unset from one set to an empty string, so that restore()
    // removes the first and sets the second again.
    static void keep(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had) {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    std::string root, savedxdg, savedhome, savedtz;
    bool hadxdg = false, hadhome = false, hadtz = false;
};

TEST_F(Files, AppDataFolderFollowsXdgDataHome) {
    char path[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), root + "/data");
    // Without it, or with a relative one, the default under the home folder.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), root + "/home/.local/share");
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), root + "/home/.local/share");
    EXPECT_FALSE(fs::exists(path)) << "asking does not create";
    // An unknown folder number is refused as an invalid argument.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(Files, PathAppendJoinsWithOneSeparator) {
    // Backslashes in the added part become slashes, a separator is inserted only when neither side
    // brings one, and a trailing separator is kept. An empty addition leaves the base unchanged,
    // without even a slash.
    struct Case {
        const char* base;
        const char* more;
        const char* result;
    } cases[] = {
        {"/a/b", "\\Brockwane\\Drovanel\\", "/a/b/Brockwane/Drovanel/"},
        {"/a/b/Brockwane/Drovanel/", "Save\\Game3.sav", "/a/b/Brockwane/Drovanel/Save/Game3.sav"},
        {"/a/b/", "Planet/Cache/C1_2.stx", "/a/b/Planet/Cache/C1_2.stx"},
        {"/a", "", "/a"},
    };
    for (const Case& c : cases) {
        char path[MAX_PATH];
        // PathAppendA edits its first argument in place, so each case starts from a fresh copy.
        std::strcpy(path, c.base);
        ASSERT_TRUE(PathAppendA(path, c.more)) << c.more;
        EXPECT_STREQ(path, c.result);
    }
    char full[MAX_PATH];
    // MAX_PATH is 260, so the base has 257 characters; a separator and "abc" make 261, too long
    // even before the terminator.
    std::string longbase(MAX_PATH - 3, 'x');
    std::strcpy(full, longbase.c_str());
    EXPECT_FALSE(PathAppendA(full, "abc")) << "a result beyond the path limit is refused";
    EXPECT_EQ(std::string(full), longbase) << "and leaves the path alone";
}

TEST_F(Files, CreateDirectoryTakesBackslashes) {
    std::string base = root + "\\made";
    ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(root + "/made"));
    // Creating a folder twice fails and has its own error code, so a caller can tell "already
    // there" from a missing parent, as in the next case.
    EXPECT_FALSE(CreateDirectoryA(base.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA((root + "\\missing\\child").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(GetFileAttributesA(base.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((root + "/nothing").c_str()), INVALID_FILE_ATTRIBUTES);
    std::ofstream(root + "/made/file.txt") << "x";
    DWORD a = GetFileAttributesA((root + "\\made\\file.txt").c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so it must be ruled
    // out before single bits are tested.
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Files, LastWriteTimeAndItsLocalText) {
    std::string file = root + "/Game3.sav";
    std::ofstream(file) << "save";
    // 7 March 2009 18:05:30 UTC.
    struct tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so 109 and 2 mean March 2009.
    when.tm_year = 109;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 18;
    when.tm_min = 5;
    when.tm_sec = 30;
    // timegm reads the fields as UTC whatever TZ says; mktime would shift them by the local zone.
    time_t t = timegm(&when);
    // The first entry is the access time and the second the modification time. Only the second has
    // the half second, so a mix-up of the two would show below.
    struct timespec times[2] = {{t, 0}, {t, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME ft{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &ft));
    EXPECT_TRUE(CloseHandle(h));
    uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // A FILETIME counts 100 ns ticks since 1601. 11644473600 seconds lie between 1601 and 1970,
    // and the half second adds 5000000 ticks.
    EXPECT_EQ(v, (static_cast<uint64_t>(t) + 11644473600ull) * 10000000ull + 5000000ull);

    SYSTEMTIME utc{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &utc));
    EXPECT_EQ(utc.wYear, 2009);
    EXPECT_EQ(utc.wMonth, 3);
    EXPECT_EQ(utc.wDay, 7);
    EXPECT_EQ(utc.wHour, 18);
    EXPECT_EQ(utc.wMinute, 5);
    EXPECT_EQ(utc.wSecond, 30);
    EXPECT_EQ(utc.wMilliseconds, 500);
    // Days of the week count from Sunday as 0.
    EXPECT_EQ(utc.wDayOfWeek, 6) << "a Saturday";

    // POSIX zone strings give the hours to add to reach UTC: EST5 means 18 - 5 = 13 on the same
    // day, and JST-9 means 18 + 9 = 27, which is 03 on the 8th.
    struct Zone {
        const char* tz;
        WORD day, hour;
    } zones[] = {{"UTC0", 7, 18}, {"EST5", 7, 13}, {"JST-9", 8, 3}};
    for (const Zone& z : zones) {
        setenv("TZ", z.tz, 1);
        tzset();
        SYSTEMTIME local{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) << z.tz;
        EXPECT_EQ(local.wDay, z.day) << z.tz;
        EXPECT_EQ(local.wHour, z.hour) << z.tz;
        EXPECT_EQ(local.wMinute, 5) << z.tz;
        // The second route to local time shifts the FILETIME first and decodes it afterwards; it
        // must give the same hour as the direct conversion.
        FILETIME lft{};
        SYSTEMTIME viafile{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &lft));
        ASSERT_TRUE(FileTimeToSystemTime(&lft, &viafile));
        EXPECT_EQ(viafile.wHour, z.hour) << z.tz;
    }

    // Filled with marker values to show that a failed GetFileTime writes nothing.
    FILETIME untouched{1, 2};
    HANDLE missing = CreateFileA((root + "\\nosuch.sav").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(missing, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(GetFileTime(missing, nullptr, nullptr, &untouched));
    EXPECT_EQ(untouched.dwLowDateTime, 1u);
    EXPECT_FALSE(CloseHandle(missing));
}

TEST_F(Files, SystemTimeRoundTripAndBadFields) {
    // The third field is the day of the week. 18 December 2026 is a Friday, yet the conversion
    // succeeds with 0, so that field is not checked on input.
    SYSTEMTIME st{2026, 12, 0, 18, 23, 50, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2026);
    EXPECT_EQ(back.wDay, 18);
    EXPECT_EQ(back.wHour, 23);
    // Only the month differs from the valid time, so the refusals by both conversions come from
    // that field.
    SYSTEMTIME bad = st;
    bad.wMonth = 13;
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    SYSTEMTIME local{};
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad, &local));
}

}  // namespace
