#include <sstream>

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
