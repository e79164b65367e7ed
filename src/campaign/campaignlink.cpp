/*
 * Lets the world call the campaign through the CampaignHooks interface, without naming the
 * campaign's own functions. The single Campaign object holds no state: it forwards each call to
 * the global functions or to the shared gObjectiveList, gProfile and gMissionIndex. linkcampaign
 * hands the object to the world and has to run before the world can reach the campaign through the
 * hooks.
 */
#include "campaign/campaignlink.h"

#include "campaign/campaign.h"
#include "campaign/gametext.h"
#include "campaign/objectives.h"
#include "campaign/profile.h"
#include "campaign/story.h"
#include "world/campaignhooks.h"

namespace {

class Campaign : public CampaignHooks {
  public:
    virtual ~Campaign() = default;
    // The leading :: is essential in these forwarders. Without it the name would find the member
    // function itself, and the call would recurse without end.
    void buildmissiontable() override { ::buildmissiontable(); }
    void destroymissiontable() override { ::destroymissiontable(); }
    void filltexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                        std::string*& labels) override {
        ::filltexttables(bodies, titles, hints, labels);
    }
    void freetexttables(std::string*& bodies, std::string*& titles, std::string*& hints,
                        std::string*& labels) override {
        ::freetexttables(bodies, titles, hints, labels);
    }
    // Replaces the tracker instead of emptying it, so pointers to the old one or its objectives
    // are invalid afterwards. The new object is not assigned here: the other methods reach it
    // through gObjectiveList, so this relies on the ObjectiveList constructor to set that pointer.
    void clearobjectives() override {
        delete gObjectiveList;
        new ObjectiveList();
    }
    void updateobjectives() override {
        if (gObjectiveList) gObjectiveList->update();
    }
    bool objectivedone(int id) override { return ::objectivedone(id); }
    void saveobjectives(std::ostream& out) override {
        if (gObjectiveList) gObjectiveList->save(out);
    }
    // Reports failure when there is no tracker to load into, whereas saving without one just
    // writes nothing.
    bool loadobjectives(TextReader& in, Game& game) override {
        return gObjectiveList && gObjectiveList->load(in, game);
    }
    void missionbriefingtext(bool briefing) override { ::missionbriefingtext(briefing); }
    void clearstory() override { startstory(nullptr); }
    bool storypagecurrent() override { return currentstorypage() != nullptr; }
    void markwon() override {
        if (gProfile) gProfile->markwon();
    }
    int missionindex() override { return gMissionIndex; }
    // Passes fresh as false, so restarting mission 0 goes straight to the briefing without the
    // history pages.
    bool restartmission(int index) override { return ::startmission(index, false); }
};

// Static, so the address given to setcampaignhooks stays valid while the program runs and nobody
// has to delete it.
Campaign sCampaign;

}  // namespace

void linkcampaign() { setcampaignhooks(&sCampaign); }
