/*
 * Links and unlinks objects through pointers they carry themselves. A member's owner decides
 * whether it is listed, so each push sets it and unlink clears it; both ends of the list are kept
 * up to date along the way.
 */
#include "foundation/linklist.h"

#include <cstdio>

#include "foundation/pool.h"

linkable::~linkable() {
    if (owner) unlink();
}

void* linkable::operator new(size_t size) { return poolalloc(static_cast<uint32_t>(size)); }

void linkable::operator delete(void* block, size_t size) { poolfree(block, static_cast<uint32_t>(size)); }

void linkable::unlink() {
    if (!owner) {
        std::fputs("Attempted to unlink linkable without a list\n", stderr);
        std::fflush(stderr);
        return;
    }
    if (previous) previous->next = next;
    if (next) next->previous = previous;
    // Head and tail are tested separately because a sole member is both.
    if (owner->head == this) owner->head = next;
    if (owner->tail == this) owner->tail = previous;
    owner = nullptr;
}

void linklist::pushback(linkable* member) {
    // Must come before tail is read: re-adding the last member would otherwise link it to itself.
    if (member->owner) member->unlink();
    member->next = nullptr;
    member->previous = tail;
    if (tail)
        tail->next = member;
    else
        head = member;
    tail = member;
    member->owner = this;
}

void linklist::pushfront(linkable* member) {
    if (member->owner) member->unlink();
    member->previous = nullptr;
    member->next = head;
    if (head)
        head->previous = member;
    else
        tail = member;
    head = member;
    member->owner = this;
}

void linklist::deleteall() {
    linkable* l = head;
    while (l) {
        // Saved first, since l no longer exists after the delete.
        linkable* next = l->next;
        l->unlink();
        delete l;
        l = next;
    }
    head = nullptr;
    tail = nullptr;
}

// Walks the whole list on each call; isempty answers without a walk.
uint32_t linklist::count() const {
    uint32_t n = 0;
    for (const linkable* l = head; l; l = l->next) ++n;
    return n;
}
