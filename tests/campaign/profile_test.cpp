/*
 * Checks the player's profile as a file on disk: what a change writes, what the next run reads
 * back, and what happens to files that cannot be read or written. Records are kept by mission, and
 * the globals for mission and difficulty decide where a win or an objective is entered, so they
 * must be set before the call. The tests compare the file's whole text, which pins the order of
 * its fields.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "campaign/campaign.h"
#include "campaign/profile.h"
#include "foundation/userfolder.h"

namespace {

// A file that cannot be opened gives an empty string, just like an empty file, so absence has to
// be asked through exists().
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// True for a folder as well as for a file.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void writefile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Each test starts and ends without profile files and with mission and difficulty at 0, so neither
// a file nor a global carries over into the next one.
class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path = profilepath();
        clean();
        gMissionIndex = 0;
        gDifficulty = 0;
    }
    void TearDown() override {
        clean();
        gMissionIndex = 0;
        gDifficulty = 0;
    }
    // Names that do not exist are simply passed over. The temporary name is removed both as a file
    // and as a folder, since one test puts a folder there.
    void clean() {
        std::remove(path.c_str());
        std::remove((path + ".tmp").c_str());
        ::rmdir((path + ".tmp").c_str());
        std::remove((path + ".bad").c_str());
        std::remove((path + ".bad1").c_str());
    }
    std::string path;
};

}  // namespace

// Constructing a profile writes nothing; the win does. After the leading 1 the text reads: one
// record, mission 0, flags 1 for the normal win, then two empty sets, achieved and achieved on
// hard.
TEST_F(ProfileFile, WinningTheFirstMissionWritesItsRecord) {
    Profile profile;
    EXPECT_EQ(gProfile, &profile);
    EXPECT_TRUE(profile.records.empty());
    EXPECT_FALSE(exists(path));
    profile.markwon();
    EXPECT_EQ(contents(path), "1 1 0 1 0 0 ");
    EXPECT_FALSE(exists(path + ".tmp"));
}

// An objective counts 1 on normal and 3 on hard, so 4099 on hard gives 3 and 4100 on normal brings
// the score to 4. Hard objectives are entered in both sets. The inner block ends the first
// profile's life, so the second can only know what the file says.
TEST_F(ProfileFile, ObjectivesOnHardCountThreeAndPersistAcrossRuns) {
    gMissionIndex = 2;
    gDifficulty = 1;
    {
        Profile profile;
        profile.addobjective(4099);
        EXPECT_EQ(profile.score(2), 3);
        EXPECT_EQ(profile.objectivestate(4099), 1);
        EXPECT_EQ(contents(path), "1 1 2 0 1 4099 1 4099 ");
        profile.addobjective(4099);  // another game: nothing new, the same file again
        EXPECT_EQ(contents(path), "1 1 2 0 1 4099 1 4099 ");

        gDifficulty = 0;
        profile.addobjective(4100);
        profile.markwon();
        gDifficulty = 1;
        profile.markwon();
        EXPECT_EQ(profile.flags(2), PROFILE_WONNORMAL | PROFILE_WONHARD);
        EXPECT_EQ(profile.score(2), 4);
        // The state is 1 for achieved on hard, 0 for achieved on normal only and -1 for not
        // achieved.
        EXPECT_EQ(profile.objectivestate(4100), 0);
        EXPECT_EQ(profile.objectivestate(4101), -1);
    }
    EXPECT_EQ(gProfile, nullptr);

    // The next run reads it back.
    Profile next;
    EXPECT_EQ(next.flags(2), 3u);
    EXPECT_EQ(next.score(2), 4);
    EXPECT_EQ(next.objectivestate(4099), 1);
    EXPECT_EQ(next.objectivestate(4100), 0);
}

TEST_F(ProfileFile, QueriesWithoutARecord) {
    Profile profile;
    EXPECT_EQ(profile.flags(5), 0u);
    EXPECT_EQ(profile.score(5), 0);
    EXPECT_EQ(profile.record(5, false), nullptr);
    EXPECT_TRUE(profile.records.empty());
    // The mission page's query makes an empty record of the current mission.
    gMissionIndex = 5;
    EXPECT_EQ(profile.objectivestate(4096), -1);
    EXPECT_NE(profile.record(5, false), nullptr);
    EXPECT_EQ(profile.flags(5), 0u);
}

// Mission 7 appears twice and its first record, with flags 2, wins. Saving sorts the missions, so
// 3 comes before 7, and turns line breaks into single spaces.
TEST_F(ProfileFile, ReadsRecordsInAnyOrderAndKeepsTheFirstOfAMission) {
    writefile(path, "1 3\n7 2 0 0\n 3 1 2 9 4 1 9\n7 1 1 5 0 ");
    Profile profile;
    EXPECT_EQ(profile.records.size(), 2u);
    EXPECT_EQ(profile.flags(7), 2u);
    EXPECT_EQ(profile.score(7), 0);
    EXPECT_EQ(profile.score(3), 4);  // ids 4 and 9, 9 also on hard
    EXPECT_TRUE(profile.save());
    EXPECT_EQ(contents(path), "1 2 3 1 2 4 9 1 9 7 2 0 0 ");
}

// Each text breaks off or goes wrong at a different point, yet all must end alike: an empty
// profile, a complaint on stderr and the old text kept under another name.
TEST_F(ProfileFile, AnUnreadableFileIsKeptAsideAndANewProfileStarts) {
    const char* const files[] = {
        "",                 // empty
        "1",                // no record count
        "1 -1 ",            // negative count
        "1 2 0 1 0 0 ",     // fewer records than announced
        "1 1 0 1 2 4096 ",  // an achieved set cut short
        "1 1 0 1 -3 ",      // negative set size
        "1 1 zero 1 0 0 ",  // not a number
        "profile",
    };
    for (const char* text : files) {
        // Frees the .bad name from the round before, so that every text lands there and not under
        // a numbered name.
        clean();
        writefile(path, text);
        ::testing::internal::CaptureStderr();
        {
            Profile profile;
            EXPECT_TRUE(profile.records.empty()) << '"' << text << '"';
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("could not be read"), std::string::npos) << '"' << text << '"';
        EXPECT_FALSE(exists(path)) << '"' << text << '"';
        EXPECT_EQ(contents(path + ".bad"), text);
    }

    // A second bad file does not replace the first one kept aside.
    writefile(path, "again");
    ::testing::internal::CaptureStderr();
    Profile profile;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(contents(path + ".bad1"), "again");
    EXPECT_EQ(contents(path + ".bad"), "profile");
    // The new profile writes a fresh file.
    profile.markwon();
    EXPECT_EQ(contents(path), "1 1 0 1 0 0 ");
}

TEST_F(ProfileFile, AMissingFileIsAnEmptyProfileWithoutComplaint) {
    ::testing::internal::CaptureStderr();
    Profile profile;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(profile.records.empty());
    EXPECT_FALSE(exists(path + ".bad"));
}

// The text goes to the temporary name first, so a failure there cannot touch the good file. The
// objective stays in memory, and once the folder is gone the next save writes both missions.
TEST_F(ProfileFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
    Profile profile;
    profile.markwon();
    ASSERT_EQ(contents(path), "1 1 0 1 0 0 ");
    // A folder where the temporary file goes makes the write fail.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0755), 0);
    gMissionIndex = 1;
    profile.addobjective(4096);  // the change stays in memory
    EXPECT_FALSE(profile.save());
    EXPECT_EQ(contents(path), "1 1 0 1 0 0 ");
    EXPECT_EQ(profile.score(1), 1);
    ::rmdir((path + ".tmp").c_str());
    EXPECT_TRUE(profile.save());
    EXPECT_EQ(contents(path), "1 2 0 1 0 0 1 0 1 4096 0 ");
}
