/*
 * Drives an ObjectiveList through adds, marks, updates, saves and loads, and checks what its two
 * lists and its counters hold afterwards. New goals enter the open list at the head; a marked one
 * stays on show until its countdown runs out in update(), then passes to the finished list. The
 * fixture gives the tests a fresh tracker, an empty profile and a mission whose goal texts are
 * predictable. Free functions such as objectivedone and progresscount take no tracker and work on
 * the running one, gObjectiveList, so tests that build a second tracker must put that pointer
 * back.
 */
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/colony_fixture.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"

namespace {

// Names its goals, so a reload can be seen asking the mission for the texts again.
struct NamingMission : TestMission {
    std::string objectivetext(int id, Planet* target) override {
        // The parentheses keep the null check to the target part: goal 3 without a target is "goal
        // 3", goal 1 on Ceres is "goal 1 at Ceres".
        return "goal " + std::to_string(id) + (target ? " at " + target->name : "");
    }
};

class Objectives : public WorldFixture {
  public:
    void SetUp() override {
        WorldFixture::SetUp();
        // The mission has to be in place before a goal is added, because the goal's text comes
        // from it.
        setmission(&naming);
        // A profile file left by an earlier test goes before the Profile is built, so that goals
        // achieved there cannot show up in these checks.
        std::remove(profilepath().c_str());
        profile = new Profile();
        // The running tracker is deleted before its replacement is made, since deleting one leaves
        // gObjectiveList null.
        delete gObjectiveList;
        list = new ObjectiveList();
    }
    void TearDown() override {
        // A test may have deleted the list itself and set it to null, which makes this a no-op.
        delete list;
        delete profile;
        WorldFixture::TearDown();
    }
    void add(int id, Planet* target = nullptr, Faction* f = nullptr) {
        list->add(new Objective(id, target, f));
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) list->update();
    }
    std::string saved() const {
        std::ostringstream out;
        list->save(out);
        return out.str();
    }

    NamingMission naming;
    Profile* profile = nullptr;
    ObjectiveList* list = nullptr;
};

// A list as its ids from head to tail, done goals marked '+', failed ones 'x'.
std::string ids(const linklist& l) {
    std::string s;
    for (linkable* k = l.head; k; k = k->next) {
        const Objective* g = static_cast<const Objective*>(k);
        if (!s.empty()) s += ' ';
        s += std::to_string(g->id);
        if (g->state == OBJECTIVE_DONE) s += '+';
        if (g->state == OBJECTIVE_FAILED) s += 'x';
    }
    return s;
}

}  // namespace

TEST_F(Objectives, OrderRules) {
    // Ops: 'a' add id, 'd' mark id done, 'f' mark id failed, 'u' run n updates.
    struct Op {
        char kind;
        int value;
    };
    // The rules turn on how many open goals stand ahead of a marked one. With 5 4 3 2 1 held,
    // marking 3 (two ahead) leaves it in place, while marking 2 (three ahead) moves it to the
    // head. A goal marked earlier and then buried under four open ones does not count down; once 5
    // is marked only 4, 3 and 2 are ahead of goal 1, so both run their 500 updates together and
    // retire head first, as "5+ 1+".
    const struct {
        const char* what;
        std::vector<Op> ops;
        const char* open;
        const char* finished;
        // Both counters span the open and the finished list, so retiring changes neither; a failed
        // goal counts in total only, and a refused duplicate in neither.
        int done, total;
    } cases[] = {
        {"newest first", {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}}, "5 4 3 2 1", "", 0, 5},
        {"the fourth open goal marked moves to the head",
         {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'d', 1}},
         "1+ 5 4 3 2",
         "",
         1,
         5},
        {"a failed fourth goal moves too and counts nothing",
         {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'f', 2}},
         "2x 5 4 3 1",
         "",
         0,
         5},
        {"the third open goal stays where it is",
         {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'d', 3}},
         "5 4 3+ 2 1",
         "",
         1,
         5},
        {"a marked goal stays for 499 updates",
         {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'d', 1}, {'u', 499}},
         "1+ 5 4 3 2",
         "",
         1,
         5},
        {"and retires at the 500th",
         {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'d', 1}, {'u', 500}},
         "5 4 3 2",
         "1+",
         1,
         5},
        {"retired goals are kept oldest first",
         {{'a', 1}, {'a', 2}, {'d', 2}, {'u', 100}, {'f', 1}, {'u', 400}, {'u', 100}},
         "",
         "2+ 1x",
         1,
         2},
        {"a marked goal behind the third open one does not count down",
         {{'a', 1}, {'d', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'u', 600}},
         "5 4 3 2 1+",
         "",
         1,
         5},
        {"until an open goal before it is marked",
         {{'a', 1}, {'d', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'u', 600}, {'d', 5}, {'u', 500}},
         "4 3 2",
         "5+ 1+",
         2,
         5},
        {"a goal is marked only once", {{'a', 1}, {'d', 1}, {'f', 1}, {'d', 1}}, "1+", "", 1, 1},
        {"a retired goal is not marked again", {{'a', 1}, {'f', 1}, {'u', 500}, {'d', 1}}, "", "1x", 0, 1},
        {"a held id is not added again, open or retired",
         {{'a', 1}, {'a', 1}, {'a', 2}, {'d', 2}, {'u', 500}, {'a', 2}},
         "1",
         "2+",
         1,
         2},
        {"marking an unknown id does nothing", {{'a', 1}, {'d', 7}}, "1", "", 0, 1},
    };
    for (const auto& c : cases) {
        // Each case needs its own tracker, or ids held from the case before would be refused as
        // duplicates.
        delete list;
        list = new ObjectiveList();
        for (const Op& op : c.ops) {
            switch (op.kind) {
                case 'a': add(op.value); break;
                case 'd': list->setstate(op.value, OBJECTIVE_DONE); break;
                case 'f': list->setstate(op.value, OBJECTIVE_FAILED); break;
                case 'u': updates(op.value); break;
            }
        }
        EXPECT_EQ(ids(list->open), c.open) << c.what;
        EXPECT_EQ(ids(list->finished), c.finished) << c.what;
        EXPECT_EQ(list->done, c.done) << c.what;
        EXPECT_EQ(list->total, c.total) << c.what;
    }
}

TEST_F(Objectives, MissionCountersFlashAndProfile) {
    gMissionIndex = 2;
    gDifficulty = 0;
    add(0x1000);
    add(0x1001);
    add(7);
    list->setstate(0x1000, OBJECTIVE_DONE);
    list->setstate(7, OBJECTIVE_DONE);
    list->setstate(0x1001, OBJECTIVE_FAILED);
    // Ids 0x1000 and 0x1001 enter the mission's own counters as well as the overall ones; 7 enters
    // only the overall ones.
    EXPECT_EQ(list->total, 3);
    EXPECT_EQ(list->missiontotal, 2);
    EXPECT_EQ(list->done, 2);
    EXPECT_EQ(list->missiondone, 1);

    // Every goal done reaches the profile, whatever its id; a failed one does not.
    const MissionRecord* r = profile->record(2, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->achieved, (std::set<int32_t>{7, 0x1000}));
    EXPECT_TRUE(r->achievedhard.empty());

    // Three marks with no update between them leave one full flash, not a sum. Each update takes
    // one off, so 49 bring it to 1, and the five after that stop at 0 instead of going below.
    EXPECT_EQ(list->flash, kObjectiveFlash);
    updates(49);
    EXPECT_EQ(list->flash, 1);
    updates(5);
    EXPECT_EQ(list->flash, 0);
}

TEST_F(Objectives, QueriesLookInBothLists) {
    Planet* ceres = &planet();
    add(1, ceres);  // retired done
    add(2);         // retired failed
    list->setstate(1, OBJECTIVE_DONE);
    list->setstate(2, OBJECTIVE_FAILED);
    // Goals 1 and 2 were marked with no update between, so they retire in the same one, the head
    // first, which is why 2 comes before 1 in the finished list.
    updates(500);
    add(3);  // open
    add(4);  // done, still shown
    list->setstate(4, OBJECTIVE_DONE);
    add(5);  // failed, still shown
    list->setstate(5, OBJECTIVE_FAILED);
    ASSERT_EQ(ids(list->finished), "2x 1+");

    // Here done means closed: the failed goals 2 and 5 answer true as well. Open goes by the state
    // and not by the list, so 4 and 5 are not open although they are still shown.
    const struct {
        int id;
        bool has, done, open;
    } cases[] = {
        {1, true, true, false}, {2, true, true, false}, {3, true, false, true},
        {4, true, true, false}, {5, true, true, false}, {6, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list->has(c.id), c.has) << c.id;
        EXPECT_EQ(list->find(c.id) != nullptr, c.has) << c.id;
        EXPECT_EQ(list->isdone(c.id), c.done) << c.id;
        EXPECT_EQ(objectivedone(c.id), c.done) << c.id;
        EXPECT_EQ(list->isopen(c.id), c.open) << c.id;
    }
    EXPECT_TRUE(list->hasfor(1, ceres));
    // A null target is compared like any other and is no wildcard: goal 1 has Ceres, so it does
    // not match, while goal 3 has no target and does.
    EXPECT_FALSE(list->hasfor(1, nullptr));
    EXPECT_FALSE(list->hasfor(1, &otherplanet()));
    EXPECT_TRUE(list->hasfor(3, nullptr));
    EXPECT_EQ(list->find(1)->text, "goal 1 at Ceres");

    delete list;
    // Cleared so that TearDown does not delete the tracker a second time.
    list = nullptr;
    EXPECT_EQ(gObjectiveList, nullptr);
    EXPECT_FALSE(objectivedone(1));
}

TEST_F(Objectives, ProgressTexts) {
    add(1);
    // Race shares are whole percentages of the target with the fraction dropped: 40 of 60 is 66%.
    // Equal shares read as Ahead.
    const struct {
        bool race;
        int a, b, target;
        const char* progress;
        bool reached;
    } cases[] = {
        {false, 1, 2, 0, " (1/2)", false},
        {false, 3, 3, 0, " (3/3)", true},
        {true, 30, 40, 60, " (Behind 50% v 66%)", false},
        {true, 60, 60, 60, " (Ahead 100% v 100%)", true},
        {true, 50, 2, 0, " (Ahead 0% v 0%)", true},  // a zero target shows 0% instead of dividing
    };
    for (const auto& c : cases) {
        const bool reached = c.race ? progressrace(c.a, c.b, c.target, 1) : progresscount(c.a, c.b, 1);
        EXPECT_EQ(reached, c.reached) << c.progress;
        // A call replaces the text of the one before, it does not add to it.
        EXPECT_EQ(list->find(1)->progress, c.progress);
    }
    // An id no goal has changes nothing.
    EXPECT_FALSE(progresscount(0, 1, 9));
    EXPECT_EQ(list->find(1)->progress, " (Ahead 0% v 0%)");
}

TEST_F(Objectives, SaveWritesTheSectionAndLoadRebuildsIt) {
    add(0x1000, &otherplanet(), faction(3));
    add(0x1001);
    add(5, &planet());
    list->setstate(0x1000, OBJECTIVE_DONE);  // the third open goal: stays put
    list->setstate(5, OBJECTIVE_FAILED);
    updates(500);  // 0x1000 and 5 retire, 5 first
    add(6, nullptr, faction(7));
    list->setstate(6, OBJECTIVE_DONE);
    progresscount(1, 2, 0x1001);
    ASSERT_EQ(ids(list->open), "6+ 4097");
    ASSERT_EQ(ids(list->finished), "5x 4096+");

    const std::string text = saved();
    // After the leading 0 come the open and finished counts, then five numbers a goal: id, state
    // (0 open, 1 done, 2 failed), system, planet, faction, with -1 for none. So "5 2 0 1 -1" is
    // goal 5, failed, on planet 1 of system 0, with no faction. Countdown, progress and goal text
    // are not written.
    EXPECT_EQ(text, "0 2 2 6 1 -1 -1 7 4097 0 -1 -1 -1 5 2 0 1 -1 4096 1 0 2 3 ");

    ObjectiveList other;  // the world's save would load into the running tracker
    gObjectiveList = list;
    ObjectiveList* restored = &other;
    // A value no fresh tracker would have, so that a load resetting the flash would show.
    restored->flash = 9;
    ASSERT_TRUE(restored->load(*readerof(text), *game));
    EXPECT_EQ(ids(restored->open), "6+ 4097");
    EXPECT_EQ(ids(restored->finished), "5x 4096+");
    // The totals are not in the section, so loading has to count them again from the goals.
    EXPECT_EQ(restored->total, 4);
    EXPECT_EQ(restored->missiontotal, 2);
    EXPECT_EQ(restored->done, 2);
    EXPECT_EQ(restored->missiondone, 1);
    EXPECT_EQ(restored->flash, 9);  // the flash is left as it was
    const Objective* g = restored->find(0x1000);
    EXPECT_EQ(g->target, &otherplanet());
    EXPECT_EQ(g->faction, faction(3));
    EXPECT_EQ(g->text, "goal 4096 at Pallas");
    // A retired goal has used up its countdown, yet reads back with the full one.
    EXPECT_EQ(g->countdown, kObjectiveCountdown);
    EXPECT_EQ(restored->find(6)->faction, faction(7));
    EXPECT_EQ(restored->find(0x1001)->progress, "");  // the mission sets it again
    // Loading does not touch the profile: only 0x1000 and 6 of the first run are in it.
    EXPECT_EQ(profile->record(gMissionIndex, true)->achieved, (std::set<int32_t>{6, 0x1000}));

    std::ostringstream again;
    restored->save(again);
    // Equal text also shows that loading keeps the order of both lists, although add() puts new
    // goals at the head.
    EXPECT_EQ(again.str(), text);
}

TEST_F(Objectives, LoadRefusesABadSectionAndKeepsTheTracker) {
    add(0x1000, &planet(), faction(1));
    add(3);
    list->setstate(3, OBJECTIVE_DONE);
    const std::string before = saved();
    // These counters are not part of the saved text, so comparing that text alone would miss a
    // change to them.
    const int done = list->done, total = list->total;

    // Two open goals (one with a target and faction) and one finished: 18 tokens.
    const std::string good = "0 2 1 9 0 0 1 2 4099 1 -1 -1 -1 7 2 -1 -1 4 ";
    // The uncut section must load, or the refusals below would prove nothing.
    ASSERT_TRUE(ObjectiveList().load(*readerof(good), *game));
    // The temporary tracker is gone by now, so the pointer is set back to the one under test.
    gObjectiveList = list;

    std::vector<std::string> bad;
    // Cut short at every token boundary, including an empty section.
    for (size_t at = 0; at < good.size(); ++at)
        if (at == 0 || good[at - 1] == ' ') bad.push_back(good.substr(0, at));
    // The last entry has a valid open goal before the bad finished one: a load that stored goals
    // as it read them would already have changed the list.
    const char* const values[] = {
        "0 -1 0 ",  // negative counts
        "0 0 -2 ",
        "0 1 0 9 0 1 1 -1 ",   // system index past the universe
        "0 1 0 9 0 -2 1 -1 ",  // below -1
        "0 1 0 9 0 0 3 -1 ",   // planet index past the system
        "0 1 0 9 0 0 -1 -1 ",  // half a target
        "0 1 0 9 0 -1 2 -1 ",
        "0 1 0 9 0 -1 -1 10 ",  // faction id past the ten
        "0 1 0 9 0 -1 -1 -2 ",
        "0 1 0 9 3 -1 -1 -1 ",  // no such state
        "0 1 0 9 -1 -1 -1 -1 ",
        "0 1 0 nine 0 -1 -1 -1 ",  // not a number
        "0 1 1 9 0 -1 -1 -1 8 1 0 5 -1 ",
    };
    bad.insert(bad.end(), std::begin(values), std::end(values));
    for (const std::string& text : bad) {
        EXPECT_FALSE(list->load(*readerof(text), *game)) << '"' << text << '"';
        EXPECT_EQ(saved(), before) << '"' << text << '"';
        EXPECT_EQ(list->done, done);
        EXPECT_EQ(list->total, total);
    }
}
