// The whole-world save under the campaign alone (no view: the camera section is the Null
// view's own), where the suite checks for leaks: failed loads leave nothing behind.
#include <locale>
#include <sstream>
#include <string>

#include "campaign/mission_fixture.h"
#include "campaign/savebody.h"
#include "foundation/textreader.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

// Where two bodies part, with a little of each around it ("" when they are the same).
std::string parting(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    const size_t from = k < 40 ? 0 : k - 40;
    return "at " + std::to_string(k) + ": [" + a.substr(from, 80) + "] vs [" + b.substr(from, 80) + "]";
}

}  // namespace

class GameSaveCampaignTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_TRUE(startmission(0, true));
        StarSystem& home = game->systems[0];
        Faction* player = &gFactions[gMission->playerfaction()];
        for (int p = 1; p < home.planetcount; ++p)
            if (home.planets[p].landsectorcount > 0 && home.planets[p].colonies.isempty() &&
                colonise(&home.planets[p], player, -1))
                break;
        Fleet* away = new Fleet(true, &home.planets[1]);
        away->destination = &home.planets[2];
        away->daysleft = 9;
        postmessage(4, 12, 2, -1);
        // A few days, so that every colony has been recalculated as a load recalculates it.
        for (int i = 0; i < 3; ++i) {
            ++game->day;
            game->newday();
        }
    }
    std::string body() { return savedbody(*game); }
    bool load(const std::string& text) { return loadbody(*game, text); }
};

TEST_F(GameSaveCampaignTest, RoundTripWithoutAView) {
    ASSERT_TRUE(load(body()));
    const std::string once = body();
    EXPECT_NE(once.find(" 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "), std::string::npos) << "an identity camera";
    ASSERT_TRUE(load(once));
    EXPECT_EQ(parting(body(), once), "");
    EXPECT_EQ(game->fleets.count(), 1u);
}

TEST_F(GameSaveCampaignTest, FailedLoadsLeaveTheGameAndNoLeftovers) {
    ASSERT_TRUE(load(body()));
    const std::string good = body();
    // Cuts spread over the whole body, then a body too old to rebuild a universe from.
    for (int part = 1; part < 16; ++part) {
        const size_t at = good.size() * part / 16;
        EXPECT_FALSE(load(good.substr(0, at))) << "cut at " << at;
        ASSERT_EQ(parting(body(), good), "") << "cut at " << at;
    }
    EXPECT_FALSE(load("106 " + good.substr(4)));
    EXPECT_EQ(parting(body(), good), "");
}
