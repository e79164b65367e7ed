#include <sstream>
#include <string>
#include <vector>

#include "colony_fixture.h"
#include "foundation/gamerand.h"

using PlanetReloadTest = WorldFixture;

// Reading a planet over one that still has colonies drops the old ones first; the receiver
// count they lose with their structures must not eat into the count just read.
TEST_F(PlanetReloadTest, ReloadKeepsTheSavedReceiverCount) {
    Colony* c = new Colony(&planet(), faction(1), centre());
    ASSERT_GT(c->frontiercount, 0);
    for (int i = 0; i < c->frontiercount; ++i) planet().structures[c->frontier[i]] = BUILD_ORBITALRECEIVER;
    const int receivers = c->frontiercount;
    planet().receiversbuilt = receivers;
    gamesrand(7);

    std::ostringstream before;
    planet().save(before, game);
    auto in = readerof(before.str());
    ASSERT_TRUE(planet().load(*in, 110, Colony::kSaveVersion, game));
    EXPECT_EQ(planet().receiversbuilt, receivers);
    std::ostringstream after;
    planet().save(after, game);
    EXPECT_EQ(before.str(), after.str());
}

namespace {

// A saved planet without colonies, with fields (by their place in the record) replaced:
// invasion counter 18, defence 19, raid strength 24, raid reserve 25.
std::string planetrecord(const std::vector<std::pair<int, std::string>>& fields) {
    std::vector<std::string> f = {"0", "1", "0", "0", "0", "1", "2", "1", "0", "0", "0", "0", "0", "0",
                                  "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "2", "0"};
    for (const auto& [at, v] : fields) f[size_t(at)] = v;
    std::string r;
    for (const std::string& v : f) r += v + ' ';
    return r;
}

}  // namespace

TEST_F(PlanetReloadTest, RaidsAndCountersBeyondPlayAreRefused) {
    const std::pair<int, std::string> refused[] = {
        {18, "2147483647"}, {18, "-1"},        {18, "16777217"},    {19, "2147483647"},
        {24, "2147483647"}, {24, "-16777217"}, {25, "-2147483648"},
    };
    for (const auto& field : refused) {
        auto in = readerof(planetrecord({field}));
        EXPECT_FALSE(planet().load(*in, 110, Colony::kSaveVersion, game))
            << field.first << " " << field.second;
    }
    auto in = readerof(planetrecord({}));
    EXPECT_TRUE(planet().load(*in, 110, Colony::kSaveVersion, game));
}

// A contest at the counter's bound against the lowest presence goes on a day, and a raid at
// the strength bound goes back to its faction's pool, all inside 32 bits (the sanitizer
// build checks the arithmetic).
TEST_F(PlanetReloadTest, CountersAndRaidsAtTheirBoundsGoOn) {
    auto in = readerof(planetrecord({{10, "-2147483648"}, {18, "16777216"}, {24, "16777216"}, {27, "1"}}));
    ASSERT_TRUE(planet().load(*in, 110, Colony::kSaveVersion, game));
    EXPECT_EQ(planet().contester, 1);
    planet().dailyupdate(&game->messagelog);
    EXPECT_EQ(planet().invasioncounter, 16777217);
    gFactions[2].strengthpool = 2147483647 - 5;
    planet().monthlyupdate(&game->messagelog, game);
    EXPECT_EQ(planet().raidcountdown, 0);
    EXPECT_EQ(gFactions[2].strengthpool, 2147483647);
}
