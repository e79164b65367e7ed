#pragma once
// What the world asks of the campaign besides the mission hooks: the mission table and the
// game texts the Game owns, the objectives tracker it resets and steps, and the mission page
// of a finished mission. The campaign implements it and the program wires it at start-up;
// the Null implementation builds nothing, so a Game without it has no texts and no table.

#include <string>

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
    virtual void clearobjectives() = 0;
    virtual void updateobjectives() = 0;
    virtual void missionbriefingtext(bool briefing) = 0;
    // The table index of the running mission (0 before any).
    virtual int missionindex() = 0;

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
    void missionbriefingtext(bool) override {}
    int missionindex() override { return 0; }
};

// The wired campaign, or a Null one when none is wired.
CampaignHooks& campaignhooks();
void setcampaignhooks(CampaignHooks* hooks);
