// The Game's log of messages, in posting order, and the message bar it draws.
#pragma once

#include <cstdint>
#include <iosfwd>

class Game;
class Message;
class TextReader;

class MessageLog {
  public:
    static constexpr int kBarSlots = 12;  // messages updated, drawn and hit-tested
    static constexpr int kSaveVersion = 2;
    // Far above what any game posts, low enough that a corrupt count cannot exhaust memory.
    static constexpr int kMaxCount = 1 << 16;

    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void append(Message* m);
    void add(Message* m, uint8_t flags);
    void supersede(Message* m);
    void update(Game& game);
    void draw() const;
    int hittest() const;
    Message* get(int i) const { return array[i]; }
    void clear();
    void save(std::ostream& out) const;
    // false when the section is malformed; the log is then left empty.
    bool load(TextReader& in, Game& game);

    // Removes slot i (deleting the message) and closes the gap.
    void removeat(int i);

    int32_t capacity;
    Message** array;
    int32_t count;
    uint32_t missionflags;  // the campaign's flag word (war bits and others)
    uint8_t slowdown;       // posting ORs its flags in; the frame step reads and clears it
};
