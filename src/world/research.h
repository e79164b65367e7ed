#pragma once
// The player's research: 46 technologies with their names, costs, flag words and progress,
// the current topic and the funding rate. One object, created on first use through
// Research::get and reset by every new game.

#include <cstdint>
#include <iosfwd>
#include <string>

class MessageLog;
class TextReader;

constexpr int TECHNOLOGY_COUNT = 46;
constexpr int RESEARCH_VERSION = 100;

// Flag word bits of a technology.
constexpr uint32_t TECH_AVAILABLE = 1u;
constexpr uint32_t TECH_RESEARCHED = 2u;
constexpr uint32_t TECH_MILITARY = 8u;

class Research {
  public:
    Research();
    ~Research();
    Research(const Research&) = delete;
    Research& operator=(const Research&) = delete;

    static Research* get();
    void reset();
    void makeavailable(int topic);
    bool isresearched(int topic) const;
    bool isavailable(int topic) const;
    int percent(int topic) const;
    bool currentismilitary() const;
    // Adds the day's points to the current topic; returns the points used.
    int addpoints(int points, MessageLog& log);
    // Whether the design panel offers the weapon: a weapon of a chain only while the better
    // one is not offered.
    bool equipmentavailable(int weapon) const;
    void save(std::ostream& out) const;
    // False when the block is cut short or names a topic out of range; nothing is applied then.
    bool load(TextReader& in);

    std::string names[TECHNOLOGY_COUNT];
    int32_t costs[TECHNOLOGY_COUNT] = {};
    uint32_t flags[TECHNOLOGY_COUNT] = {};
    int32_t progress[TECHNOLOGY_COUNT] = {};
    int32_t currenttopic = -1;
    int32_t fundingrate = 100;
    uint8_t completed = 0;
    uint8_t newtopics = 0;
    int32_t newtopiccount = 0;
};

// The day's research-funding notice, a game-text id shown by the HUD.
extern int32_t gResearchStatus;
