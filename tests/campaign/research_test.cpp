// Research: the table, points and completion, the unlocks, equipment chains and the saved block.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/message.h"
#include "campaign/colony_fixture.h"
#include "world/building.h"
#include "world/research.h"

namespace {

// Notes each topic the mission is told about, so a test can check that completion reports it, and
// how often.
struct HookMission : TestMission {
    std::vector<int> researched;
    void ontechresearched(int topic) override { researched.push_back(topic); }
};

// Works on the one shared research object, which outlives each test, and puts it back before and
// after.
class ResearchTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        setmission(&hooks);
        r = Research::get();
        // The table comes first: resetting clears progress and the available and researched bits
        // but leaves costs and the other flag bits as it finds them.
        restoretable();
        r->reset();
    }
    void TearDown() override {
        restoretable();
        r->reset();
        WorldFixture::TearDown();
    }
    // Loaded flag words and mission cost changes stay in the one research object: each test
    // starts from the table as built.
    void restoretable() {
        // A newly built object holds the untouched table, so no second copy of it has to be kept
        // here.
        const Research fresh;
        for (int i = 0; i < TECHNOLOGY_COUNT; ++i) {
            r->names[i] = fresh.names[i];
            r->costs[i] = fresh.costs[i];
            r->flags[i] = fresh.flags[i];
        }
    }
    // Sets the bits directly, past addpoints(), so no message is posted, no hook runs, no further
    // topic opens and the count of new topics stays as it was.
    void research(std::initializer_list<int> topics) {
        for (int t : topics) r->flags[t] |= TECH_AVAILABLE | TECH_RESEARCHED;
    }
    int messages() const { return game->messagelog.count; }

    HookMission hooks;
    Research* r = nullptr;
};

// Spot checks across the table, with the flag words as plain sums of bits. The set of names then
// proves that no two topics share one.
TEST_F(ResearchTest, TableHoldsTheNamesCostsAndFlags) {
    const struct {
        int id;
        const char* name;
        int cost;
        uint32_t flags;
    } cases[] = {
        {0, "Fuel Synthesization", 1000, 12},
        {4, "Atmospheric Terraforming", 1000000, 4},
        {10, "Long range thrust drives", 250000, 0},
        {19, "Fighter Chassis", 100000, 72},
        {24, "Missile Defences", 250000, 40},
        {34, "Military Missiles", 2500000, 24},
        {39, "Nuclear Torpedoes", 5000000, 24},
        {41, "Gauss Weaponary", 250000, 24},
        {45, "NO NAME YET", 60, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r->names[c.id], c.name) << c.id;
        EXPECT_EQ(r->costs[c.id], c.cost) << c.id;
        EXPECT_EQ(r->flags[c.id], c.flags) << c.id;
    }
    std::set<std::string> names(r->names, r->names + TECHNOLOGY_COUNT);
    EXPECT_EQ(names.size(), size_t(TECHNOLOGY_COUNT));
    EXPECT_EQ(r->currenttopic, -1);
    EXPECT_EQ(r->fundingrate, 100);
}

// The topic costs 1000. The first 600 points are all used; of the second 600 only the missing 400
// are, and the return value tells the caller how many were spent. Message, hook and unlock must
// come with that second call and not again.
TEST_F(ResearchTest, CompletionUsesOnlyThePointsNeededPostsOnceAndUnlocks) {
    r->makeavailable(0);
    r->currenttopic = 0;
    EXPECT_EQ(r->addpoints(600, game->messagelog), 600);
    EXPECT_EQ(r->percent(0), 60);
    EXPECT_FALSE(r->newtopics) << "the topic is under way";
    EXPECT_EQ(messages(), 0);
    EXPECT_FALSE(isbuildingunlocked(15));

    EXPECT_EQ(r->addpoints(600, game->messagelog), 400);
    EXPECT_TRUE(r->isresearched(0));
    EXPECT_EQ(r->progress[0], 1000);
    EXPECT_EQ(r->percent(0), 100);
    EXPECT_TRUE(r->completed);
    EXPECT_TRUE(isbuildingunlocked(15)) << "Fuelsynth Station";
    EXPECT_EQ(hooks.researched, std::vector<int>{0});
    ASSERT_EQ(messages(), 1);
    const Message* m = game->messagelog.get(0);
    EXPECT_EQ(m->textid, 54);
    EXPECT_EQ(m->icon, 2);
    EXPECT_EQ(m->advisor, 3);

    // A finished topic takes nothing more and says nothing more.
    EXPECT_EQ(r->addpoints(100, game->messagelog), 0);
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(hooks.researched.size(), 1u);
}

// Topic 45 costs 60, so 60 of the 100 points are used. Counting the unlocked buildings before and
// after shows that completion opened none, without naming any of them.
TEST_F(ResearchTest, PlaceholderTopicCompletesWithMessageAndHookButUnlocksNothing) {
    r->currenttopic = 45;
    int unlocked = 0;
    for (int t = 0; t < kBuildingTypes; ++t) unlocked += isbuildingunlocked(t);
    EXPECT_EQ(r->addpoints(100, game->messagelog), 60);
    int after = 0;
    for (int t = 0; t < kBuildingTypes; ++t) after += isbuildingunlocked(t);
    EXPECT_EQ(after, unlocked);
    EXPECT_EQ(hooks.researched, std::vector<int>{45});
    EXPECT_EQ(messages(), 1);
}

// Valid topics run from 0 to 45, so 46 is the first one past the end. The queries must answer for
// such numbers without reading outside the tables.
TEST_F(ResearchTest, NoTopicOrOutOfRangeTakesNoPoints) {
    for (int t : {-1, 46, 1000}) {
        r->currenttopic = t;
        EXPECT_EQ(r->addpoints(100, game->messagelog), 0) << t;
        EXPECT_FALSE(r->isresearched(t));
        EXPECT_FALSE(r->isavailable(t));
        EXPECT_EQ(r->percent(t), 0);
        EXPECT_FALSE(r->currentismilitary());
    }
    EXPECT_EQ(messages(), 0);
}

// Topic 20 is researched beforehand because what topic 18 opens depends on the chassis known by
// then. The count goes from 1 to 0 as 18 is completed and back to 1 as 24 opens.
TEST_F(ResearchTest, SensorAndFighterTopicsOpenFurtherTopicsAndCountThem) {
    research({20});
    r->makeavailable(18);
    r->makeavailable(18);  // counted once
    EXPECT_EQ(r->newtopiccount, 1);
    EXPECT_TRUE(r->newtopics);
    r->currenttopic = 18;
    r->addpoints(r->costs[18], game->messagelog);
    EXPECT_TRUE(r->isavailable(24)) << "Frigate-free sensors give missile defences with corvettes";
    EXPECT_FALSE(r->isavailable(31)) << "electronic defences need the frigate chassis";
    EXPECT_EQ(r->newtopiccount, 1);  // 18 done, 24 new
    EXPECT_TRUE(r->newtopics);

    r->makeavailable(19);
    r->currenttopic = 19;
    r->addpoints(r->costs[19], game->messagelog);
    EXPECT_TRUE(r->isavailable(25));
    EXPECT_TRUE(r->currentismilitary());
}

// A better link replaces the ones before it. Topic 20 offers weapons 1 and 2, adding 33 offers 4
// and 5 instead, and adding 34 moves on to 6 and 7. Some links need two topics: weapon 39 stays
// hidden with 41 alone and appears once 26 is known too.
TEST_F(ResearchTest, WeaponChainsOfferOnlyTheBestResearchedLink) {
    const struct {
        std::vector<int> topics;
        std::vector<int> offered, hidden;
    } cases[] = {
        {{}, {0, 13, 17, 25, 45, 48}, {1, 2, 3, 19, 37, 39}},
        {{20}, {1, 2}, {4, 5, 6}},
        {{20, 33}, {4, 5}, {1, 2}},
        {{20, 33, 34}, {6, 7}, {1, 2, 4, 5}},
        {{28, 36}, {21, 22}, {19, 20, 23, 24}},
        {{41}, {37, 38}, {39}},
        {{41, 26}, {37, 38, 39}, {}},
        {{41, 43}, {41, 42}, {37, 38}},
        {{41, 26, 44}, {43, 44}, {39}},
        {{42}, {40}, {}},
        {{42, 44}, {43, 44}, {40}},
        {{25, 26, 35}, {11, 12}, {8, 9, 10}},
        {{27, 38}, {15}, {14, 16}},
    };
    for (const auto& c : cases) {
        r->reset();
        // The researched bit is set without the available one, so the offers here rest on research
        // alone.
        for (int t : c.topics) r->flags[t] |= TECH_RESEARCHED;
        for (int w : c.offered)
            EXPECT_TRUE(r->equipmentavailable(w)) << "weapon " << w << " case " << c.topics.size();
        for (int w : c.hidden)
            EXPECT_FALSE(r->equipmentavailable(w)) << "weapon " << w << " case " << c.topics.size();
    }
}

// Flags are cleared bit by bit, not set to zero: topic 24 must return to 40 and topic 0 to 12, the
// values they have in the table.
TEST_F(ResearchTest, ResetClearsProgressButKeepsTheTableBits) {
    research({0, 24, 31});
    r->progress[24] = 5;
    r->currenttopic = 24;
    r->fundingrate = 140;
    r->completed = 1;
    r->newtopiccount = 3;
    r->reset();
    for (int t = 0; t < TECHNOLOGY_COUNT; ++t) {
        EXPECT_EQ(r->flags[t] & (TECH_AVAILABLE | TECH_RESEARCHED), 0u) << t;
        EXPECT_EQ(r->progress[t], 0);
    }
    EXPECT_EQ(r->flags[24], 40u) << "military and table bits stay";
    EXPECT_EQ(r->flags[0], 12u);
    EXPECT_EQ(r->currenttopic, -1);
    EXPECT_EQ(r->fundingrate, 100);
    EXPECT_EQ(r->completed, 0);
    EXPECT_EQ(r->newtopiccount, 0);
}

// The saved text serves as a snapshot, so two states can be compared in one step, flags and
// progress of every topic included.
std::string saved(const Research& r) {
    std::ostringstream out;
    r.save(out);
    return out.str();
}

// Topic 0 has 12 in the table and gains the available and researched bits, worth 3 together, which
// gives the 15 at the start. The reset before loading makes sure that what is read back comes from
// the text.
TEST_F(ResearchTest, BlockReadsBackAsWritten) {
    research({0, 1, 7});
    r->makeavailable(2);
    r->progress[2] = 1234;
    r->currenttopic = 2;
    r->fundingrate = 117;
    r->completed = 1;
    const std::string text = saved(*r);
    EXPECT_EQ(text.rfind("100 46 15 0 ", 0), 0u) << "version, count, then flag and progress of topic 0";

    r->reset();
    auto in = readerof(text);
    ASSERT_TRUE(r->load(*in));
    EXPECT_EQ(saved(*r), text);
    EXPECT_TRUE(r->isresearched(7));
    EXPECT_EQ(r->progress[2], 1234);
    EXPECT_EQ(r->currenttopic, 2);
    EXPECT_EQ(r->fundingrate, 117);
}

// The block announces 47 topics, one more than the table has, so the pair for index 46 must be
// read and thrown away or the fields behind it would shift. Those are completed, count of new
// topics, new topics, funding rate and current topic. The loaded flag word replaces the table's,
// which is why topic 45 ends with 1.
TEST_F(ResearchTest, ExtraTopicsAreDroppedAndOnlyOneMeansTrue) {
    std::string text = "99 47 ";
    for (int i = 0; i < 47; ++i) text += (i == 46 ? "3 777 " : "1 5 ");
    text += "2 4 1 130 45 ";
    auto in = readerof(text);
    ASSERT_TRUE(r->load(*in));
    EXPECT_FALSE(r->completed) << "2 is not 1";
    EXPECT_EQ(r->newtopiccount, 4);
    EXPECT_TRUE(r->newtopics);
    EXPECT_EQ(r->fundingrate, 130);
    EXPECT_EQ(r->currenttopic, 45);
    EXPECT_EQ(r->progress[45], 5);
    EXPECT_EQ(r->flags[45], 1u);
}

// Each block fails at a different depth, some only at the last field. The topics in them carry
// flags 3 and progress 10, unlike the research as set up, so a load that stored values before
// finding the fault would show in the comparison.
TEST_F(ResearchTest, BadBlocksLeaveTheResearchAsItWas) {
    research({3});
    r->currenttopic = 5;
    const std::string before = saved(*r);
    std::string body;
    for (int i = 0; i < 46; ++i) body += "3 10 ";
    for (const std::string& text : {"100 46 " + body + "0 0 0 100 46 ",  // topic out of range
                                    "100 46 " + body + "0 0 0 100 -2 ",  // topic out of range
                                    "100 46 " + body + "0 0 ",           // cut short
                                    std::string("100 46 1 2 3 "), std::string("100 -1 ")}) {
        auto in = readerof(text);
        EXPECT_FALSE(r->load(*in)) << text.substr(text.size() - 20);
        EXPECT_EQ(saved(*r), before);
    }
}

}  // namespace
