// One advisor or event message of the message bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class Game;
class Planet;
class StarSystem;
class TextReader;

// Slide value of every new message (seconds of slide-in left).
// Advisor ids 0..19 have a sender caption and a portrait; others have neither.
constexpr int MESSAGE_ADVISOR_COUNT = 20;
// The two-line sender caption of an advisor id (empty for ids without one).
std::string advisorcaption(int advisor);
// "DATE year:mm:dd" of a message date code.
std::string messagedateline(int date);

extern float gMessageSlideStart;

// Messages come from their own block pool; other sizes go to the heap.
void* allocmessage(std::size_t size);
void freemessage(void* p, std::size_t size);

class Message {
  public:
    Message();
    // Reads one saved record of message-log section version `version`.
    Message(TextReader& in, Game& game, int version);
    virtual ~Message();
    virtual void update(Game& game);
    virtual void dismiss();

    static void* operator new(std::size_t size) { return allocmessage(size); }
    static void operator delete(void* p, std::size_t size) { freemessage(p, size); }

    void buildtext(Game& game);
    void replace(const char* pattern, const std::string& with);

    // Upper-left corner of the icon of bar slot `slot`, in GUI units.
    void position(int slot, float& x, float& y) const;
    bool hittest(int slot) const;
    void draw(int slot) const;

    // Posts to gGame's log. Bit 0: slow the game down; bit 1: open at once.
    void post(uint8_t flags);
    void save(std::ostream& out) const;

    float slide;
    bool built;
    float timer;
    bool expired;
    bool read;
    int32_t icon;
    int32_t date;  // year * 360 + (month - 1) * 30 + (day - 1), -1 until stamped
    int32_t link;  // -2 never deletable, -1 none, 0/1 end codes, else an objective id
    Planet* planet;
    StarSystem* system;
    int32_t sector;
    int32_t advisor;
    int32_t textid;
    std::string body;
    std::string title;
    // Cleared by the loading constructor when the record is cut short or names a planet or
    // system that does not exist.
    bool loadok = true;
};

// A new message of advisor 0 about `planet` as a whole (sector -1).
Message* planetmessage(int icon, Planet* planet, int textid);

// A message that blinks briefly, fades and removes itself.
class TransientMessage : public Message {
  public:
    TransientMessage() = default;
    ~TransientMessage() override;
    void update(Game& game) override;
    void dismiss() override;
};

// Whether the player may delete `m` now (right click); mission ids are objective ids.
bool messagedeletable(const Message& m);
// Deletes `m` by the player's order: marks it expired and tells the mission.
void deletemessage(Message& m);
