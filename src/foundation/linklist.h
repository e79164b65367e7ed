// Intrusive owning list. Every listed object derives from linkable, so an object is in at most
// one list at a time and moving it allocates nothing. A linklist owns its members: clearing or
// destroying the list deletes them through their virtual destructor.
//
// Users iterate directly: for (linkable* l = list.head; l; l = l->next) ...
#pragma once

#include <cstddef>
#include <cstdint>

class linklist;

class linkable {
  public:
    linkable() = default;
    // A copy is a new object: it starts in no list.
    linkable(const linkable&) {}
    linkable& operator=(const linkable&) { return *this; }
    // Deleting a member removes it from its list first.
    virtual ~linkable();

    // Removes the object from its list. Its own previous and next are left as they were, so a
    // loop that unlinks the current element can still step on. On an object in no list, writes
    // a diagnostic line to standard error and changes nothing.
    void unlink();

    // Listed objects live in the pools; the deleting destructor of each class gives back its
    // own size.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    linkable* previous = nullptr;  // meaningful only while owner is set
    linkable* next = nullptr;
    linklist* owner = nullptr;  // null when in no list
};

class linklist {
  public:
    linklist() = default;
    linklist(const linklist&) = delete;
    linklist& operator=(const linklist&) = delete;
    ~linklist() { deleteall(); }

    // Appends (or prepends) the member, first unlinking it from any list it is in, this one
    // included.
    void pushback(linkable* member);
    void pushfront(linkable* member);
    // Unlinks and deletes every member, head to tail.
    void deleteall();
    bool isempty() const { return head == nullptr; }
    uint32_t count() const;

    // The list's own link part: a list can itself sit in another list. The list operations never
    // use it; it is unlinked when the list is destroyed.
    linkable self;
    linkable* head = nullptr;
    linkable* tail = nullptr;
};
