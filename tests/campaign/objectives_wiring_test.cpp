#include <sstream>
#include <string>

#include "campaign/colony_fixture.h"
#include "mission_fixture.h"
#include "world/campaignhooks.h"

// The tracker as the Game reaches it through its campaign hooks: made anew by every reset,
// stepped by the frame while the world runs, asked by the message deletion rule, and saved
// and loaded as the world's last section.
TEST_F(MissionTest, TheGameResetsStepsAndSavesTheTracker) {
    ASSERT_TRUE(startmission(3, true));
    ObjectiveList* first = gObjectiveList;
    ASSERT_NE(first, nullptr);
    addobjective(0x1000);
    addobjective(4);
    EXPECT_FLOAT_EQ(gMission->progress(), 50.0f);  // (0 + 2) * 50 / 2 without mission objectives

    Message m;
    m.read = true;
    m.link = 4;
    EXPECT_FALSE(messagedeletable(m));
    gObjectiveList->setstate(4, OBJECTIVE_DONE);
    EXPECT_TRUE(messagedeletable(m));
    EXPECT_EQ(profile->record(3, false)->achieved, std::set<int32_t>{4});

    closemenu();
    for (int i = 0; i < kObjectiveCountdown; ++i) game->update();
    EXPECT_TRUE(gObjectiveList->finished.head &&
                static_cast<Objective*>(gObjectiveList->finished.head)->id == 4);
    EXPECT_EQ(gObjectiveList->flash, 0);

    std::ostringstream out;
    campaignhooks().saveobjectives(out);
    EXPECT_EQ(out.str(), "0 1 1 4096 0 -1 -1 -1 4 1 -1 -1 -1 ");

    ASSERT_TRUE(startmission(3, false));
    EXPECT_FALSE(gObjectiveList->has(4));
    EXPECT_FALSE(messagedeletable(m));  // the new game's tracker has no goal 4
    ASSERT_TRUE(campaignhooks().loadobjectives(*readerof(out.str()), *game));
    EXPECT_TRUE(gObjectiveList->isdone(4));
    EXPECT_TRUE(gObjectiveList->isopen(0x1000));
    EXPECT_FALSE(campaignhooks().loadobjectives(*readerof("0 1 0 "), *game));
    EXPECT_TRUE(gObjectiveList->isdone(4));
}
