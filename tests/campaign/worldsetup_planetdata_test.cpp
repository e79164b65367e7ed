/*
 * Tests how the home planet's surface is built from the text of planetdata.dat. The PlanetDataTest
 * cases pack made-up text into a temporary pack, rebuild the universe over it, then read back
 * planet 3 of system 0, its one colony and standard error. Refused text must leave the surface
 * just as a build without the file makes it; accepted text is checked sector by sector after
 * translation. The last test uses the fixture's own pack and bombards the city away, following the
 * links from sectors to their colony. Planet and colony are looked up again after a rebuild, since
 * the reset comes between.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "worldsetup_fixture.h"
#include "foundation/packwriter.h"
#include "world/colony.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/worldsetup.h"

namespace fs = std::filesystem;

namespace {

// The data needs one record for each of these sectors; a file of 1133 records must be refused.
constexpr int kTerraSectors = 1134;

// A pack holding only the given planetdata.dat text (none when `text` is null).
class DataPack {
  public:
    // The folder is named after the process id alone, so two of these alive at once in one process
    // would share it, and the first destroyed would delete the other's files. other.dat goes in
    // whatever `text` is, so the pack is never empty.
    explicit DataPack(const char* text) {
        dir = fs::temp_directory_path() / ("drovanel_planetdata_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::vector<PackSourceFile> files;
        const fs::path other = dir / "other.dat";
        std::ofstream(other) << "1\n";
        files.push_back({"OTHER.DAT", other.string()});
        if (text) {
            const fs::path data = dir / "planetdata.dat";
            // The temporary stream closes at the end of this statement, so the text is written out
            // before writepack reads the file.
            std::ofstream(data) << text;
            files.push_back({"PLANETDATA.DAT", data.string()});
        }
        std::string error;
        path = (dir / "test.pak").string();
        ok = writepack(path, files, error);
    }
    ~DataPack() { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
    bool ok = false;
};

struct Surface {
    std::vector<int> owners, structures, resources;
};

// Copies the values out of the planet, so that a result outlives the next reset and can be
// compared with a later build.
Surface terrasurface() {
    const Planet& t = gGame->systems[0].planets[3];
    Surface s;
    for (int i = 0; i < t.sectorcount; ++i) {
        s.owners.push_back(t.owners[i]);
        s.structures.push_back(t.structures[i]);
        s.resources.push_back(t.resources[i]);
    }
    return s;
}

std::string uniformdata(int sectors, const char* record) {
    std::string out;
    for (int i = 0; i < sectors; ++i) out += std::string(record) + "\n";
    return out;
}

}  // namespace

class PlanetDataTest : public WorldSetupTest {
  protected:
    // Builds the universe over a pack of this data; returns standard error's text.
    std::string buildwith(const char* text) {
        // Declared before `local`, so destroyed after it: the folder is removed only once the
        // directory over its pack file is gone.
        DataPack data(text);
        EXPECT_TRUE(data.ok);
        PackDirectory local(data.path);
        // Capturing starts ahead of the reset, so messages from the reset and from the build are
        // both returned.
        testing::internal::CaptureStderr();
        game->reset();
        resetuniverse();
        std::string err = testing::internal::GetCapturedStderr();
        // Done while `local` still exists; a global left naming it would dangle once this function
        // returns.
        gPackDirectory = pack;
        return err;
    }
};

TEST_F(PlanetDataTest, UnusableFilesLeaveTheGeneratedSurface) {
    const std::string missingerr = buildwith(nullptr);
    EXPECT_NE(missingerr.find("Unable to open 'planetdata.dat' for reading"), std::string::npos);
    // The baseline for the cases below. Comparing against it works only because a rebuild repeats
    // the same random draws.
    const Surface generated = terrasurface();

    std::string shortfile = uniformdata(kTerraSectors - 1, "0 0 -1 3");
    std::string badtoken = uniformdata(kTerraSectors, "0 0 -1 3");
    // A record with its newline is 9 characters, so the text has 1134 * 9 = 10206 and its middle
    // is 5103 = 567 * 9. The x therefore replaces the first number of record 567, with good
    // records on both sides.
    badtoken.replace(badtoken.size() / 2, 1, "x");
    std::string badstructure = uniformdata(kTerraSectors, "0 0 -1 3") + "";
    // Only the very last record goes bad, so a reader that stored sectors while still reading
    // would already have changed the surface and fail the comparison.
    badstructure.replace(badstructure.rfind('3'), 1, "30");
    std::string badowner = uniformdata(kTerraSectors, "0 0 -7 3");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one sector short", shortfile},
        {"a token that is no integer", badtoken},
        {"a structure that no sector holds", badstructure},
        {"an owner below water", badowner},
    };
    for (const auto& c : cases) {
        // The "empty" case packs a file without text, unlike nullptr above, which leaves the file
        // out of the pack.
        const std::string err = buildwith(c.text.c_str());
        EXPECT_FALSE(err.empty()) << c.what;
        const Surface s = terrasurface();
        EXPECT_EQ(s.owners, generated.owners) << c.what;
        EXPECT_EQ(s.structures, generated.structures) << c.what;
        EXPECT_EQ(s.resources, generated.resources) << c.what;
        const Planet& terra = game->systems[0].planets[3];
        ASSERT_EQ(terra.colonies.count(), 1u) << c.what;
        const Colony* city = static_cast<const Colony*>(terra.colonies.head);
        EXPECT_EQ(city->tier, 5) << c.what;
        // The city stands at its full tier but has no claimed sectors; accepted data fills the
        // claim, as the next test shows.
        EXPECT_EQ(city->claimedcount, 0) << c.what;
    }
}

TEST_F(PlanetDataTest, StructureCodesAndOwnersAreTranslated) {
    // The base record has no resource, no owner and no structure, so only the sectors changed
    // below can add to the city's claim.
    std::vector<std::string> records(kTerraSectors, "0 0 -1 -1");
    // sector: raw record, then the expected resource, colour, owner and structure.
    const struct {
        int sector;
        const char* record;
        int resource, colour, owner, structure;
    } cases[] = {
        {100, "1 16711680 4 6", 1, 0xFF0000, -1, 8},
        {101, "2 255 -2 11", 2, 0x0000FF, -2, 14},
        {102, "0 0 -1 4", 0, 0, -1, 18},
        {103, "0 0 -1 1", 0, 0, -1, 10},
        {104, "0 0 -1 2", 0, 0, -1, 10},
        {105, "0 0 -1 15", 0, 0, -1, 10},
        {106, "0 0 -1 12", 0, 0, -1, 12},
        {107, "0 0 -1 -1", 0, 0, -1, -1},
    };
    for (const auto& c : cases) records[c.sector] = c.record;
    // Quarters: a 3 becomes Tier 3 quarters, most of them then farms.
    for (int s = 200; s < 400; ++s) records[s] = "0 0 -1 3";
    std::string text;
    for (const std::string& r : records) text += r + "\n";

    const std::string err = buildwith(text.c_str());
    EXPECT_EQ(err, "");
    const Planet& terra = game->systems[0].planets[3];
    const Colony* city = static_cast<const Colony*>(terra.colonies.head);
    for (const auto& c : cases) {
        EXPECT_EQ(terra.resources[c.sector], c.resource) << c.sector;
        EXPECT_EQ(int(terra.colours[c.sector]), c.colour) << c.sector;
        EXPECT_EQ(terra.owners[c.sector], c.owner) << c.sector;
        EXPECT_EQ(terra.structures[c.sector], c.structure) << c.sector;
        // A sector names the city exactly when it ends up with a structure: 101 is water and still
        // names it, 107 has none and does not.
        EXPECT_EQ(terra.sectorcolonies[c.sector] == city, c.structure >= 0) << c.sector;
    }
    // 200 * 80 / 128 is 125 farms, and the bounds below allow 96 to 154. A raw 6 also turns into
    // 8, but sector 100 lies outside this range and is not counted.
    int farms = 0, quarters = 0;
    for (int s = 200; s < 400; ++s) {
        if (terra.structures[s] == 8)
            ++farms;
        else if (terra.structures[s] == 5)
            ++quarters;
    }
    EXPECT_EQ(farms + quarters, 200);
    // About 80 of every 128 become farms.
    EXPECT_GT(farms, 95);
    EXPECT_LT(farms, 155);
    // Seven of the eight cases end with a structure, 107 being the exception, and all 200 quarters
    // sectors do, whether they became farms or not.
    EXPECT_EQ(city->claimedcount, 7 + 200);
}

// The real planet data fills the city's claim until it is full and leaves further sectors
// naming the city outside both of its lists. Bombarding the city to nothing must leave no
// sector naming it, so that the hits after it find nothing freed.
TEST_F(WorldSetupTest, BombardingTheHomeCityToNothingLeavesNoSectorNamingIt) {
    game->reset();
    resetuniverse();
    Planet& terra = game->systems[0].planets[3];
    ASSERT_EQ(terra.colonies.count(), 1u);
    Colony* city = static_cast<Colony*>(terra.colonies.head);
    int unlisted = 0;
    for (int s = 0; s < terra.sectorcount; ++s) {
        // The home sector is left out, so it cannot be what makes the count positive.
        if (terra.sectorcolonies[s] != city || s == city->homesector) continue;
        const bool listed = std::find(city->claimed, city->claimed + city->claimedcount, s) !=
                                city->claimed + city->claimedcount ||
                            std::find(city->frontier, city->frontier + city->frontiercount, s) !=
                                city->frontier + city->frontiercount;
        unlisted += !listed;
    }
    EXPECT_GT(unlisted, 0);  // what makes this data the case to try

    // Few people and no shield, so that a few hundred hits empty the city.
    city->populationcount = 300;
    city->shieldgenerator = false;
    // Kept for its address alone: after the city is gone it may be compared with, but not
    // followed.
    const Colony* gone = city;
    int hits = 0;
    // Single hits stop the loop right at the one that removes the colony. The cap turns a city
    // that never dies into a failure instead of a hang.
    while (!terra.colonies.isempty() && hits < 100000) {
        terra.bombard(1);
        ++hits;
    }
    ASSERT_TRUE(terra.colonies.isempty()) << hits;
    for (int s = 0; s < terra.sectorcount; ++s) ASSERT_NE(terra.sectorcolonies[s], gone) << "sector " << s;
    terra.bombard(20000);  // every sector is hit many times over
    EXPECT_TRUE(terra.colonies.isempty());
}
