#pragma once
// What the world asks of the campaign besides the mission hooks: the mission table and the
// game texts the Game owns, the objectives tracker it resets and steps, and the mission page
// of a finished mission. The campaign implements it and the program wires it at start-up;
// the Null implementation builds nothing, so a Game without it has no texts and no table.

#include <iosfwd>
#include <string>

class Game;
class TextReader;

// Sizes of the Game's text tables that the campaign fills.
constexpr int kGameTextCount = 359;  // game-text ids 0..358
constexpr int kHintCount = 46;       // technology ids 0..45
constexpr int kLabelCount = 3;       // "Difficulty:", normal, hard

class CampaignHooks {
  public:
    virtual void buildmissiontable() = 0;
    virtual void destroymissiontable() = 0;
    virtual void filltexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                                std::string*& labels) = 0;
    virtual void freetexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                                std::string*& labels) = 0;
    // Deletes the objectives tracker and makes a new one.
    virtual void clearobjectives() = 0;
    virtual void updateobjectives() = 0;
    // The goal is done or failed (the message bar's and the deletion rule's test).
    virtual bool objectivedone(int id) = 0;
    // The tracker's save section; loadobjectives is false (the tracker unchanged) for a bad
    // or cut-short section.
    virtual void saveobjectives(std::ostream& out) = 0;
    virtual bool loadobjectives(TextReader& in, Game& game) = 0;
    virtual void missionbriefingtext(bool briefing) = 0;
    // The running mission is won on the current difficulty: the profile records it.
    virtual void markwon() = 0;
    // Ends the running story; whether a story page is current.
    virtual void clearstory() = 0;
    virtual bool storypagecurrent() = 0;
    // The table index of the running mission, and the restart of a saved one (the game
    // reset, the entry made current and its set-up run with fresh false); false, with
    // nothing done, for an index outside the table.
    virtual int missionindex() = 0;
    virtual bool restartmission(int index) = 0;

    virtual ~CampaignHooks() = default;
};

class NullCampaignHooks : public CampaignHooks {
  public:
    void buildmissiontable() override {}
    void destroymissiontable() override {}
    void filltexttables(std::string*&, std::string*&, std::string*&, std::string*&) override {}
    void freetexttables(std::string*&, std::string*&, std::string*&, std::string*&) override {}
    void clearobjectives() override {}
    void updateobjectives() override {}
    bool objectivedone(int) override { return false; }
    void saveobjectives(std::ostream&) override {}
    // There is no tracker to read into; the section is the save's last, so it is left unread.
    bool loadobjectives(TextReader&, Game&) override { return true; }
    void missionbriefingtext(bool) override {}
    void markwon() override {}
    void clearstory() override {}
    bool storypagecurrent() override { return false; }
    int missionindex() override { return 0; }
    // There is no mission to build a universe, so no saved game can be read into one.
    bool restartmission(int) override { return false; }
};

// The wired campaign, or a Null one when none is wired.
CampaignHooks& campaignhooks();
void setcampaignhooks(CampaignHooks* hooks);
