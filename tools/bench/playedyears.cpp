/*
 * Plays a long game in a child process and hands the figures back as one line of text.
 * runplayedyears starts the child and parses its "played:" line; playedyearschild, inside it,
 * brings the program up, starts a mission and repeats frame() until the game months have passed,
 * the mission ends or the frame cap is reached. Player gives its orders when the game's month
 * changes, so its play follows the game clock and not the frame count.
 */
#include "playedyears.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/mission.h"
#include "campaign/remedies.h"
#include "campaign/story.h"
#include "foundation/packfile.h"
#include "foundation/util.h"
#include "child.h"
#include "gameyear.h"
#include "render/shellglobals.h"
#include "shell/framework/app.h"
#include "shell/input.h"
#include "shell/optionsdialog.h"
#include "shell/program.h"
#include "ui/guimanager.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

namespace {

constexpr int kWidth = 960, kHeight = 720;
constexpr float kFrame = 0.1f;  // the clock's longest frame
constexpr int kCorvetteTopic = 20;

// What the player builds on a colony once it makes its power and nothing holds it back.
const int kBuildOrder[] = {BUILD_HYDROPONICS, BUILD_MINE,      BUILD_QUARTERS,  BUILD_GOODSFACTORY,
                           BUILD_RESEARCH,    BUILD_STARPORT,  BUILD_FARM,      BUILD_DRILLINGRIG,
                           BUILD_NUCLEAR,     BUILD_QUARTERS2, BUILD_INDUSTRIAL};

// One frame as the main loop runs it, without its sleep.
void frame() {
    getappstate().setelapsedtime(kFrame);
    IDirect3DDevice9* dev = gDevice;
    onframemove(dev, 0.0, kFrame, nullptr);
    // The device is read again because the move may have cleared gDevice; the frame then ends
    // undrawn.
    if (!gDevice) return;
    onframerender(gDevice, 0.0, kFrame, nullptr);
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

// Calls f on each colony of the player in every system. The next link is read after f returns, so
// f must not delete or unlink the colony it is given.
template <typename F>
void eachplayercolony(Game& game, int player, F f) {
    for (int s = 0; s < game.systemcount; ++s) {
        StarSystem& sys = game.systems[s];
        for (int p = 0; p < sys.planetcount; ++p)
            for (linkable* l = sys.planets[p].colonies.head; l; l = l->next) {
                Colony& c = *static_cast<Colony*>(l);
                if (c.factionid() == player) f(sys.planets[p], c);
            }
    }
}

// Takes the faction from gMission when constructed, so a mission must have been started first.
class Player {
  public:
    explicit Player(Game& g) : game(g), player(gMission->playerfaction()) {}

    // A month's orders: every colony builds, a new colony now and then, the navy.
    void month() {
        ++months;
        // True in months 1, 7, 13, 19 and so on until four colonies are founded; a failed try
        // waits six months for the next.
        if (months % 6 == 1 && founded < 4) foundone();
        eachplayercolony(game, player, [&](Planet&, Colony& c) { build(c); });
        navy();
        if (months % 3 == 0) benchraid(game, fleet);
    }
    int colonies() {
        int n = 0;
        eachplayercolony(game, player, [&](Planet&, Colony&) { ++n; });
        return n;
    }

  private:
    // Gives at most one successful order per call: power first, then whatever lifts the upgrade's
    // blocker, then the fixed list. A refused type falls through to the next, so a colony that
    // can't build solar still gets something else.
    void build(Colony& c) {
        if (c.shipdaysleft > 0) return;
        if (c.powermade < c.powerneeded && c.canbuild(BUILD_SOLAR) == BUILDOK && c.build(BUILD_SOLAR)) return;
        for (int type : remediesfor(c.upgradeblocker()))
            if (c.canbuild(type) == BUILDOK && c.build(type)) return;
        for (int type : kBuildOrder)
            if (c.canbuild(type) == BUILDOK && c.build(type)) return;
    }
    // A colony on the next body of the home system that has none of the player's yet.
    void foundone() {
        Faction* f = &gFactions[player];
        StarSystem& home = game.systems[0];
        // Body 0 is passed over. When colonise fails the search goes on to the next body, and only
        // a success counts towards the four.
        for (int p = 1; p < home.planetcount; ++p) {
            Planet& planet = home.planets[p];
            if (!planet.owners || planet.landsectorcount == 0) continue;
            bool ours = false;
            for (linkable* l = planet.colonies.head; l; l = l->next)
                ours = ours || static_cast<Colony*>(l)->faction == f;
            if (!ours && colonise(&planet, f, -1)) {
                ++founded;
                return;
            }
        }
    }
    // Corvettes researched and designed, a shipyard, fuel, and a ship ordered when allowed.
    void navy() {
        Research* r = Research::get();
        // Until the topic is researched each month only sets it as current again; design,
        // shipyards and ships wait.
        if (!r->isresearched(kCorvetteTopic)) {
            r->makeavailable(kCorvetteTopic);
            r->currenttopic = kCorvetteTopic;
            return;
        }
        Design& d = game.designs[0];
        // The valid flag makes this a one-time step, so later months don't add the weapon again.
        if (!d.valid) {
            d.setchassis(CHASSIS_CORVETTE);
            d.addweapon(2);
            d.valid = 1;
        }
        eachplayercolony(game, player, [&](Planet& p, Colony& c) {
            if (c.shipyards == 0 && c.tier >= 1 && c.canbuild(BUILD_SHIPYARD) == BUILDOK)
                c.build(BUILD_SHIPYARD);
            if (c.fuelproduction < 2)
                for (int type : {BUILD_FUELSYNTH, BUILD_DRILLINGRIG, BUILD_ORBITALRECEIVER})
                    if (c.canbuild(type) == BUILDOK && c.build(type)) break;
            // An existing fleet is taken before a new one is made, and the first colony to set it
            // spares those after it.
            if (!fleet && game.fleets.head) fleet = static_cast<Fleet*>(game.fleets.head);
            if (!fleet && c.shipyards > 0) fleet = new Fleet(true, &p);
        });
        if (fleet && fleet->canbuild(0) == FLEET_ALLOWED) fleet->addship(0);
    }

    Game& game;
    const int player;
    Fleet* fleet = nullptr;
    int months = 0, founded = 0;
};

}  // namespace

int playedyearschild(int years, int mission) {
    linklayers();
    new PackDirectory;  // the start-up's release deletes it
    registerframeworkcallbacks();
    getappstate().setshowmsgboxonerror(false);
    // Every failure returns before the report is printed, which the parent sees as a run without
    // figures.
    if (appinit(false, false, false, true) != S_OK ||
        appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT) != S_OK)
        return 1;
    initdialogs();
    if (appcreatedevice(0, true, kWidth, kHeight, isdeviceacceptable, modifydevicesettings, nullptr) !=
            S_OK ||
        !gDevice)
        return 1;
    // The start-up, its waits cut short as a key does.
    gLoadStage = 0;
    frame();
    // At most 40 frames, so a start-up that stalls fails instead of looping forever.
    for (int i = 0; i < 40 && gLoadStage < LOADSTAGE_RUNNING; ++i) {
        gInputSeen = 1;
        frame();
    }
    if (gLoadStage < LOADSTAGE_RUNNING || !gGame) return 1;
    frame();  // the main menu drawn
    const double startmb = peakresidentmb();

    // The first mission from the level list, its story pages read.
    if (!startmission(mission, true)) return 1;
    startstory(nullptr);
    gGuiManager->setmenu(MENU_NONE, MENU_NONE);
    Game& game = *gGame;
    Player player(game);
    // Months on one scale, so differences cross year ends: year 10 month 11 is 131, year 11 month
    // 2 is 134, three months apart.
    const long startmonth = long(game.year) * 12 + game.month;
    const long target = startmonth + long(years) * 12;
    // Twenty frames for each day of a 30-day month, plus 1000: 20 years allow 145,000 frames.
    const long framecap = long(years) * 12 * 30 * 20 + 1000;  // a stuck clock stops the run
    long frames = 0;
    int lastmonth = game.month;
    while (long(game.year) * 12 + game.month < target && frames < framecap && game.missionresult == 0) {
        setgamespeed(3);
        frame();
        ++frames;
        // The player reads and closes each message window that stops the clock.
        if (gGuiManager->ispanelopen(PANEL_MESSAGE)) closemessagepanel();
        // Tested for change, not for growth, so the wrap at a new year counts too.
        if (game.month == lastmonth) continue;
        lastmonth = game.month;
        player.month();
    }
    const long played = long(game.year) * 12 + game.month - startmonth;
    // The field order and words must match the sscanf in runplayedyears.
    std::printf("played: years %.2f frames %ld result %d colonies %d start %.1f peak %.1f\n",
                double(played) / 12.0, frames, game.missionresult, player.colonies(), startmb,
                peakresidentmb());
    std::fflush(stdout);
    shutdowngame();
    gLoadStage = 0;
    appshutdown(0);
    return 0;
}

PlayedYears runplayedyears(const std::string& exe, const std::string& home, int years, int mission) {
    PlayedYears r;
    const auto t0 = std::chrono::steady_clock::now();
    const ChildRun child = runchild({exe, "--played-years", std::to_string(years), std::to_string(mission)},
                                    {"XDG_DATA_HOME=" + home});
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const size_t at = child.output.find("played: ");
    // All six fields must convert for ran to be true; a partial match may leave some filled, so
    // check ran before using them.
    if (at != std::string::npos)
        r.ran = std::sscanf(child.output.c_str() + at,
                            "played: years %lf frames %ld result %d colonies %d start %lf peak %lf", &r.years,
                            &r.frames, &r.missionresult, &r.colonies, &r.startmb, &r.peakmb) == 6;
    return r;
}
