// Game view commands: what a pressed or right-clicked widget of the game's panels does,
// demolishing or abandoning what stands on the hovered sector, and ending a finished mission.
#include <cstdio>
#include <string>

#include "world/building.h"
#include "world/buildorders.h"
#include "world/campaignhooks.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/effecthooks.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/keyheld.h"
#include "world/ledger.h"
#include "world/message.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"
#include "platform/win32/windows.h"

namespace {

// Widget ids of the game's panels.
constexpr int WIDGET_MENU = 21;
constexpr int WIDGET_PAUSE = 22;  // 22..25: speeds 0..3
constexpr int WIDGET_SUPER = 25;
constexpr int WIDGET_BUILDPANEL = 30;
constexpr int WIDGET_DESIGNPANEL = 31;
constexpr int WIDGET_PREVCOLONY = 32;
constexpr int WIDGET_NEXTCOLONY = 33;
constexpr int WIDGET_NEXTBUILDING = 34;
constexpr int WIDGET_GOTO = 35;
constexpr int WIDGET_CLOSE = 36;
constexpr int WIDGET_FINISH = 37;
constexpr int WIDGET_ABORT = 38;
constexpr int WIDGET_COLONY = 51;
constexpr int WIDGET_FIRSTPLANET = 52;
constexpr int WIDGET_LASTPLANET = 4147;
constexpr int WIDGET_TRAVEL = 4149;
constexpr int WIDGET_COLONISE = 4150;
constexpr int WIDGET_RESEARCHPANEL = 4152;
constexpr int WIDGET_COPYDESIGN = 4156;
constexpr int WIDGET_ACCEPTDESIGN = 4158;
constexpr int WIDGET_FIRSTBUILD = 4164;  // build types 0..29, and technologies 0..45
constexpr int WIDGET_LASTBUILD = 4193;
constexpr int WIDGET_LASTTECH = 4209;
constexpr int WIDGET_ORBITFLEET = 4165;
constexpr int WIDGET_FIRSTTRAVELLING = 4166;
constexpr int WIDGET_LASTTRAVELLING = 4168;
constexpr int WIDGET_FIRSTADD = 4183;
constexpr int WIDGET_FIRSTSCRAP = 4193;
constexpr int WIDGET_FIRSTCHASSIS = 4264;
constexpr int WIDGET_FIRSTWEAPON = 4364;
constexpr int WIDGET_FIRSTMODULE = 4464;
constexpr int WIDGET_FIRSTCLEARWEAPON = 4564;
constexpr int WIDGET_FIRSTCLEARMODULE = 4664;
constexpr int WIDGET_LASTCLEARMODULE = 4763;

constexpr int SOUND_DEMOLISH = 11;

bool inrange(int v, int first, int last) { return v >= first && v <= last; }

bool shiftheld() { return keyheld(VK_SHIFT); }

// The design that chassis button c chooses, -1 for none.
int chassisdesign(int c) {
    static const int kDesigns[6] = {4, 0, 2, 3, 1, 5};
    return c >= 0 && c < 6 ? kDesigns[c] : -1;
}

// The design an equipment button changes: the edited design while it can still be fitted
// (no ships built, not accepted), else its refit copy, else none.
Design* fittable(Design* edited) {
    if (!edited) return nullptr;
    if (edited->shipsbuilt == 0 && !edited->valid) return edited;
    return edited->upgrade;
}

int colonycount(const Planet& p, int faction) {
    int n = 0;
    for (const linkable* l = p.colonies.head; l; l = l->next)
        if (static_cast<const Colony*>(l)->factionid() == faction) ++n;
    return n;
}

bool holdsbuilding(const Planet& p, int sector) {
    const int st = p.structures[sector];
    return st >= 0 && st <= 29;
}

}  // namespace

// The colony on the hovered sector: a building of the player's is pulled down for half its
// cost back, or, on the home sector, the whole colony is given up.
void Game::demolishselected() {
    Planet* p = currentplanet;
    const int s = hoveredsector;
    if (!p || !p->validsector(s) || !p->sectorcolonies || !p->sectorcolonies[s] || !p->structures) return;
    Colony* c = p->sectorcolonies[s];
    const int structure = p->structures[s];
    InterfaceHooks& gui = interfacehooks();
    if (structure == STRUCTURE_INFECTED) {
        gui.addfloatingtext("Cannot demolish, risk of spreading virus", FLOAT_RED);
        return;
    }
    const int player = missionplayerfaction();
    if (structure < 0 || structure > 29 || c->factionid() != player || !c->faction) return;
    if (s != c->homesector) {
        const bool quarters =
            structure == BUILD_QUARTERS || structure == BUILD_QUARTERS2 || structure == BUILD_QUARTERS3;
        if ((structure == BUILD_GOVERNMENT || quarters) && c->independence < 0) return;
        if (structure == BUILD_ORBITALRECEIVER && p->receiversbuilt > 0) p->receiversbuilt -= 1;
        const int refund = gBuildingCosts ? gBuildingCosts[structure] / 2 : 0;
        c->faction->post(refund, LEDGER_MISC);
        gui.addfloatingnumber(refund, FLOAT_GREEN);
        p->structures[s] = STRUCTURE_NONE;
        soundhooks().playsound(SOUND_DEMOLISH, true);
        float at[3];
        p->sectorposition(at, s);
        effecthooks().spawnexplosion(at, 0.02f);
        return;
    }
    // Abandoning: only a bare colony, and never the faction's last one on the planet.
    for (int i = 0; i < c->claimedcount; ++i)
        if (c->claimed[i] != c->homesector && p->validsector(c->claimed[i]) &&
            holdsbuilding(*p, c->claimed[i]))
            return;
    for (int i = 0; i < c->frontiercount; ++i)
        if (p->validsector(c->frontier[i]) && holdsbuilding(*p, c->frontier[i])) return;
    if (colonycount(*p, c->factionid()) <= 1) return;
    if (c->tier >= 1) {
        const int fall = c->tier == 1 ? 3 : c->tier == 2 ? 6 : 12;
        c->faction->creditrating -= float(fall);
        const std::string text =
            "Credit Rating -" + std::to_string(fall) + (c->tier <= 2 ? "<@10>" : "<@11>");
        gui.addfloatingtext(text, FLOAT_RED);
    }
    if (selectedcolony == c) selectedcolony = nullptr;
    // A colony ship ordered from this colony has nowhere to start from any more.
    if (colonisesource == c) {
        colonisesource = nullptr;
        colonisetarget = nullptr;
        colonisesector = -1;
    }
    delete c;
}

void Game::onguievent(int, int panel, int widget, Colony* carried) {
    InterfaceHooks& gui = interfacehooks();
    if (inrange(widget, WIDGET_PAUSE, WIDGET_SUPER)) {
        setgamespeed(widget - WIDGET_PAUSE);
    } else if (widget == WIDGET_MENU) {
        gui.setmenu(MENU_INGAME, MENU_INGAME);
    } else if (widget == WIDGET_BUILDPANEL) {
        gui.togglepanel(PANEL_BUILD);
    } else if (widget == WIDGET_DESIGNPANEL) {
        gui.togglepanel(PANEL_DESIGN);
    } else if (widget == WIDGET_RESEARCHPANEL) {
        gui.togglepanel(PANEL_RESEARCH);
    } else if (widget == WIDGET_ABORT) {
        gui.showpanel(panel, false);
    } else if (widget == WIDGET_CLOSE) {
        gui.closemessagepanel();
    } else if (widget == WIDGET_GOTO) {
        gotomessage(shownmessage);
    } else if (widget == WIDGET_PREVCOLONY || widget == WIDGET_NEXTCOLONY) {
        selectowncolony(widget == WIDGET_PREVCOLONY ? -1 : 1);
    } else if (widget == WIDGET_NEXTBUILDING) {
        gui.gotonextbuilding(-1);
    } else if (widget == WIDGET_FINISH) {
        gui.closemessagepanel();
        finishmission();
    } else if (widget == WIDGET_TRAVEL) {
        gui.executedeploy();
        gui.showpanel(panel, false);
    } else if (widget == WIDGET_COLONISE) {
        colonisepending();
        gui.showpanel(panel, false);
    } else if (widget == WIDGET_COLONY) {
        if (carried) selectcolony(carried);
    } else if (inrange(widget, WIDGET_FIRSTPLANET, WIDGET_LASTPLANET)) {
        gui.confirmdeploy(widget - WIDGET_FIRSTPLANET);
    }

    switch (panel) {
        case PANEL_BUILD:
            if (inrange(widget, WIDGET_FIRSTBUILD, WIDGET_LASTBUILD)) {
                const int type = widget - WIDGET_FIRSTBUILD;
                buildtype = type;
                gui.bindheldkey(type);
                if (shiftheld() && selectedcolony) selectedcolony->build(type);
            }
            break;
        case PANEL_RESEARCH:
            if (inrange(widget, WIDGET_FIRSTBUILD, WIDGET_LASTTECH)) {
                Research::get()->currenttopic = widget - WIDGET_FIRSTBUILD;
                gui.showtechnology(widget);
            }
            break;
        case PANEL_DESIGN: designcommand(widget); break;
        case PANEL_FLEET: fleetcommand(widget); break;
        case PANEL_FLEETCOMPOSITION:
            if (selectedfleet && inrange(widget, WIDGET_FIRSTADD, WIDGET_FIRSTSCRAP + DESIGN_COUNT - 1)) {
                const int times = shiftheld() ? 10 : 1;
                for (int i = 0; i < times; ++i) {
                    if (widget < WIDGET_FIRSTSCRAP)
                        selectedfleet->addship(widget - WIDGET_FIRSTADD);
                    else
                        selectedfleet->scrapship(widget - WIDGET_FIRSTSCRAP);
                }
            }
            break;
        default: break;
    }
}

// The colonise dialog's order: the pending colony is founded, its ship under way, its cost
// charged.
void Game::colonisepending() {
    Planet* target = colonisetarget;
    const int player = missionplayerfaction();
    if (!target || !target->validsector(colonisesector) || !gFactions || player < 0 ||
        player >= FACTION_COUNT)
        return;
    Faction* f = &gFactions[player];
    Colony* c = new Colony(target, f, colonisesector);
    c->shipdaysleft = c->shipdaystotal = colonisedays;
    c->shipsource = colonisestart();
    selectedcolony = c;
    f->post(-colonisecost, LEDGER_MISC);
}

// A colony button: the colony and its planet are chosen and the camera looks down on its
// home sector.
void Game::selectcolony(Colony* c) {
    Planet* p = c->planet;
    selectedcolony = c;
    if (!p) return;
    currentplanet = p;
    if (p->validsector(c->homesector) && p->longitude && p->latitude)
        viewhooks().setcameraangles(float(p->longitude[c->homesector] - 90.0),
                                    float(p->latitude[c->homesector] + 90.0), true);
    zoom = p->size;
}

// The ship design window: chassis buttons choose the design to edit, the equipment buttons
// fit it, and the prototype buttons accept it or start and apply a refit.
void Game::designcommand(int widget) {
    if (!designs) return;
    if (inrange(widget, WIDGET_FIRSTCHASSIS, WIDGET_FIRSTWEAPON - 1)) {
        const int c = widget - WIDGET_FIRSTCHASSIS;
        const int index = chassisdesign(c);
        if (index < 0) return;
        if (editeddesign && editeddesign->upgrade) {
            delete editeddesign->upgrade;
            editeddesign->upgrade = nullptr;
        }
        Design* d = &designs[index];
        if (d->chassis == -1) {
            d->setchassis(c);
            editeddesign = d;
        } else {
            editeddesign = editeddesign == d ? nullptr : d;
        }
    } else if (inrange(widget, WIDGET_FIRSTWEAPON, WIDGET_LASTCLEARMODULE)) {
        Design* d = fittable(editeddesign);
        if (!d) return;
        if (widget < WIDGET_FIRSTMODULE)
            d->addweapon(widget - WIDGET_FIRSTWEAPON);
        else if (widget < WIDGET_FIRSTCLEARWEAPON)
            d->addmodule(widget - WIDGET_FIRSTMODULE);
        else if (widget < WIDGET_FIRSTCLEARMODULE)
            d->clearweapon(widget - WIDGET_FIRSTCLEARWEAPON);
        else
            d->clearmodule(widget - WIDGET_FIRSTCLEARMODULE);
    } else if (widget == WIDGET_COPYDESIGN) {
        if (editeddesign && editeddesign->valid && !editeddesign->upgrade) {
            Design* refit = new Design;
            refit->copy(*editeddesign);
            editeddesign->upgrade = refit;
        }
    } else if (widget == WIDGET_ACCEPTDESIGN && editeddesign) {
        if (!editeddesign->valid)
            editeddesign->valid = 1;
        else if (editeddesign->upgrade)
            editeddesign->applyupgrade();
    }
}

// The fleet panel: the orbit fleet's button, and the buttons of the first travelling fleets.
void Game::fleetcommand(int widget) {
    if (widget == WIDGET_ORBITFLEET) {
        Fleet* orbit = currentplanet ? currentplanet->orbitfleet : nullptr;
        if (orbit && orbit == selectedfleet) viewlevel = viewlevel == VIEW_ORBIT ? VIEW_SYSTEM : VIEW_ORBIT;
        selectedfleet = orbit;
    } else if (inrange(widget, WIDGET_FIRSTTRAVELLING, WIDGET_LASTTRAVELLING)) {
        linkable* l = fleets.head;
        for (int i = widget - WIDGET_FIRSTTRAVELLING; l && i > 0; --i) l = l->next;
        if (!l) return;
        Fleet* f = static_cast<Fleet*>(l);
        if (viewlevel == VIEW_ORBIT) viewlevel = VIEW_INNER_SYSTEM;
        if (f != selectedfleet) {
            selectedfleet = f;
            return;
        }
        Planet* at = f->destination ? f->destination : f->location;
        if (!at) return;
        currentplanet = at;
        if (at->system) currentsystem = at->system;
    }
}

// A right-click on a building button, or on the next-building button, turns the camera to
// the next sector holding that building.
void Game::onbuildbuttonfind(int, int panel, int widget) {
    if (panel == PANEL_BUILD && inrange(widget, WIDGET_FIRSTBUILD, WIDGET_LASTBUILD))
        interfacehooks().gotonextbuilding(widget - WIDGET_FIRSTBUILD);
    else if (widget == WIDGET_NEXTBUILDING)
        interfacehooks().gotonextbuilding(-1);
}

namespace {

// The sender caption of advisor ids 0..11; 12..17 are the angry faces of 6..11, and 18 and
// 19 the unknown hostiles.
const char* const kAdvisorCaptions[12] = {
    "Bram Coltier\nOperations Advisor",    "Quenna Vastrel\nUEO Advisor",
    "Quenna Vastrel\nUEO Advisor",         "Dorran Fellick\nHead of Stellar Research",
    "Weyu Tansho\nUEO Spokesman",          "Weyu Tansho\nUEO Spokesman",
    "Mr Osuvaro\nAsian Industries",        "Lorcan Mirewell\nColonial Statesperson",
    "Cassel Dravin\nMinister of the ENE",  "Tiberne Ostrel\nAfrican President",
    "Tiberne Ostrel\nCephrunian Governor", "Quenna Vastrel\nSeeker Premier",
};

}  // namespace

std::string advisorcaption(int advisor) {
    if (advisor == 18) return "??? - Hostile Pirates";
    if (advisor == 19) return "??? - Hostile Attackers";
    if (advisor >= 12 && advisor < 18) advisor -= 6;
    if (advisor < 0 || advisor >= 12) return std::string();
    return kAdvisorCaptions[advisor];
}

std::string messagedateline(int date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "DATE %d:%02d:%02d", date / 360, (date / 30) % 12 + 1, date % 30 + 1);
    return buf;
}

// Opens the shown message in the message window. Opening a message with an end code is
// where a mission ends.
void Game::showmessage() {
    Message* m = shownmessage;
    if (!m) return;
    const bool win = gMissionHooks && gMissionHooks->iswincode(m->link);
    if (win) campaignhooks().markwon();
    bool finish = false, gotobutton = false;
    if (gMissionHooks && gMissionHooks->isendcode(m->link)) {
        missionresult = win ? 2 : 1;
        finish = true;
    } else if (m->planet && m->planet->system && m->planet->system->explored) {
        gotobutton = !gMissionHooks || gMissionHooks->issystemactive(m->planet->system);
    }
    m->read = true;
    interfacehooks().showmessagewindow(m->body, messagedateline(m->date), advisorcaption(m->advisor),
                                       m->advisor, finish, gotobutton);
}

// The mission hears its end, the summary page is built and shown, or the level list opens.
void Game::finishmission() {
    campaignhooks().clearstory();
    if (gMissionHooks) gMissionHooks->onmissionend();
    campaignhooks().missionbriefingtext(false);
    InterfaceHooks& gui = interfacehooks();
    if (campaignhooks().storypagecurrent()) {
        gui.setblankframes(1);
        gui.setmenu(MENU_STORY, MENU_MAIN);
    } else {
        gui.setblankframes(2);
        gui.setmenu(MENU_LEVELS, MENU_MAIN);
    }
}
