/*
 * Keeps the messages in a growing array that owns them. Posting through add sets the game speed to
 * 1, collects the flags, lets the new message dismiss older ones about the same planet, stores it,
 * picks a sound and tells the mission. update then runs the messages in the bar slots and deletes
 * those that have expired. Loading stores its messages through append as well, but without the
 * speed change and the mission notice.
 */
#include "world/messagelog.h"

#include <cmath>
#include <ostream>

#include "world/message.h"
#include "world/messageglue.h"
#include "world/sounddirector.h"
#include "foundation/textreader.h"

MessageLog::MessageLog() : capacity(12), array(new Message*[12]), count(0), missionflags(0), slowdown(0) {}

MessageLog::~MessageLog() {
    for (int i = 0; i < count; ++i) delete array[i];
    delete[] array;
}

void MessageLog::supersede(Message* m) {
    // Only text ids 1 to 8 displace older messages: 2 to 8 dismiss every earlier one about the
    // same planet, 1 only earlier ones with id 1. Nothing leaves the array here.
    if (m->textid < 1 || m->textid > 8) return;
    for (int i = 0; i < count; ++i) {
        Message* old = array[i];
        if (old->planet != m->planet) continue;
        if (m->textid >= 2 || old->textid == 1) old->dismiss();
    }
}

void MessageLog::append(Message* m) {
    supersede(m);
    if (count == capacity) {
        int32_t grown = capacity * 2;
        Message** bigger = new Message*[grown];
        for (int i = 0; i < count; ++i) bigger[i] = array[i];
        delete[] array;
        array = bigger;
        capacity = grown;
    }
    array[count++] = m;
    switch (m->textid) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 8:
        case 15:
        case 16:
        case 17: messageglue::requestsound(SOUND_NEGATIVE); return;
        default: messageglue::requestsound(m->link == 1 ? SOUND_NEGATIVE : SOUND_POSITIVE);
    }
}

void MessageLog::add(Message* m, uint8_t flags) {
    messageglue::setgamespeed(1);
    slowdown |= flags;
    append(m);
    messageglue::onmessageposted();
}

void MessageLog::removeat(int i) {
    delete array[i];
    for (int j = i + 1; j < count; ++j) array[j - 1] = array[j];
    --count;
}

void MessageLog::update(Game& game) {
    // The limit shrinks with each removal, so with 15 messages and one expiring, the message that
    // slides from slot 12 into slot 11 waits for the next call.
    int n = std::min(count, int(kBarSlots));
    for (int i = 0; i < n;) {
        array[i]->update(game);
        if (array[i]->expired) {
            removeat(i);
            --n;
        } else {
            ++i;
        }
    }
}

void MessageLog::clear() {
    for (int i = 0; i < count; ++i) delete array[i];
    count = 0;
    missionflags = 0;
}

void MessageLog::save(std::ostream& out) const {
    out << kSaveVersion << ' ' << count << ' ';
    for (int i = 0; i < count; ++i) array[i]->save(out);
}

bool MessageLog::load(TextReader& in, Game& game) {
    for (int i = 0; i < count; ++i) delete array[i];
    count = 0;
    int version = -1, n = -1;
    in >> version >> n;
    if (in.fail() || in.ranout() || version < 0 || version > kSaveVersion || n < 0 || n > kMaxCount)
        return false;
    for (int i = 0; i < n; ++i) {
        Message* m = new Message(in, game, version);
        // A record cut short is refused in either reader mode: from the pack, reads past the end
        // give zeros that could pass for a message.
        if (!m->loadok || in.ranout()) {
            delete m;
            for (int j = 0; j < count; ++j) delete array[j];
            count = 0;
            return false;
        }
        // The log owns the message from here on, so a later failure has to delete it through the
        // array.
        append(m);
    }
    return true;
}
