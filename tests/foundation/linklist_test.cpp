#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/linklist.h"
#include "foundation/pool.h"

namespace {

struct Item : linkable {
    Item(int i, std::vector<int>* log) : id(i), destroyed(log) {}
    ~Item() override {
        if (destroyed) destroyed->push_back(id);
    }
    int id;
    std::vector<int>* destroyed;
};

// Large enough to come from the 1024-byte class: the deleting destructor must give back the
// derived object's size, not linkable's.
struct BigItem : Item {
    using Item::Item;
    char payload[700] = {};
};

std::vector<int> ids(const linklist& list) {
    std::vector<int> out;
    for (linkable* l = list.head; l; l = l->next) out.push_back(static_cast<Item*>(l)->id);
    // The backward walk must agree.
    std::vector<int> back;
    for (linkable* l = list.tail; l; l = l->previous) back.insert(back.begin(), static_cast<Item*>(l)->id);
    EXPECT_EQ(out, back);
    for (linkable* l = list.head; l; l = l->next) EXPECT_EQ(l->owner, &list);
    return out;
}

struct LinkList : ::testing::Test {
    // Fills the list with items 1..n.
    void fill(linklist& list, int n) {
        for (int i = 1; i <= n; ++i) {
            items.push_back(new Item(i, &destroyed));
            list.pushback(items.back());
        }
    }
    std::vector<int> destroyed;
    std::vector<Item*> items;
};

TEST_F(LinkList, PushingMovesMembersWithinAndBetweenLists) {
    linklist a;
    fill(a, 1);
    a.pushback(items[0]);  // the only member again
    EXPECT_EQ(ids(a), (std::vector<int>{1}));
    EXPECT_EQ(a.head, a.tail);

    fill(a, 3);  // items 1..3 after the first item 1
    a.deleteall();
    items.clear();
    fill(a, 3);
    a.pushback(items[0]);  // head to the back
    EXPECT_EQ(ids(a), (std::vector<int>{2, 3, 1}));
    a.pushfront(items[0]);
    EXPECT_EQ(ids(a), (std::vector<int>{1, 2, 3}));

    linklist b;
    b.pushback(items[1]);  // a member of a moves to b
    EXPECT_EQ(ids(a), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids(b), (std::vector<int>{2}));
    b.pushfront(items[2]);
    b.pushback(items[0]);
    EXPECT_TRUE(a.isempty());
    EXPECT_EQ(a.tail, nullptr);
    EXPECT_EQ(ids(b), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(b.count(), 3u);
    EXPECT_EQ(a.count(), 0u);
}

TEST_F(LinkList, UnlinkKeepsTheMembersOwnLinks) {
    linklist list;
    fill(list, 3);
    Item* middle = items[1];
    middle->unlink();
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(middle->owner, nullptr);
    EXPECT_EQ(middle->previous, items[0]);
    EXPECT_EQ(middle->next, items[2]);
    // Unlinking the ends moves head and tail.
    items[0]->unlink();
    EXPECT_EQ(ids(list), (std::vector<int>{3}));
    items[2]->unlink();
    EXPECT_TRUE(list.isempty());
    EXPECT_EQ(list.tail, nullptr);
    for (Item* i : items) delete i;
}

TEST_F(LinkList, UnlinkWithoutAListIsReportedAndHarmless) {
    Item lone(1, nullptr);
    testing::internal::CaptureStderr();
    lone.unlink();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Attempted to unlink linkable without a list\n");
    EXPECT_EQ(lone.owner, nullptr);
}

TEST_F(LinkList, DeletingMembersAndListsRunsEachDestructorOnce) {
    linklist empty;
    empty.deleteall();
    EXPECT_TRUE(empty.isempty());

    {
        linklist list;
        fill(list, 4);
        delete items[1];  // a member deleted directly leaves its list
        EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 4}));
        EXPECT_EQ(destroyed, (std::vector<int>{2}));
        list.deleteall();
        EXPECT_TRUE(list.isempty());
        EXPECT_EQ(list.tail, nullptr);
        EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 3, 4}));
        fill(list, 2);
    }
    // The list's destructor deleted the last two.
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 3, 4, 1, 2}));
}

TEST_F(LinkList, DerivedObjectsLiveInThePoolOfTheirOwnSize) {
    linklist list;
    auto* big = new BigItem(7, &destroyed);
    auto* small = new Item(8, &destroyed);
    EXPECT_TRUE(gPool1024.owns(big));
    EXPECT_TRUE(poolforsize(sizeof(Item))->owns(small));
    list.pushback(big);
    list.pushback(small);
    list.deleteall();  // a wrong size would be caught by the debug pool checks
    EXPECT_EQ(destroyed, (std::vector<int>{7, 8}));
    // The freed block is the next one handed out of its class.
    void* again = poolalloc(sizeof(BigItem));
    EXPECT_EQ(again, static_cast<void*>(big));
    poolfree(again, sizeof(BigItem));
}

TEST_F(LinkList, AListCanItselfBeListed) {
    linklist outer;
    {
        linklist inner;
        // The embedded part is not allocated by the pools, so it is only linked, never deleted.
        outer.pushback(&inner.self);
        EXPECT_EQ(outer.count(), 1u);
    }
    EXPECT_TRUE(outer.isempty());
}

}  // namespace
