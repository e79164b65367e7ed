/*
 * Holds the windows used outside the menus, the menu screen and the floating texts, and carries
 * mouse and keys to them. A window is open or closed by which of two lists holds it; the order of
 * the open list is the drawing order, and the window at its tail is the one whose events reach the
 * game. Menu changes are only queued, and a later menu step makes the swap, so a running menu is
 * not deleted under its own call. A rebuild replaces the whole manager and carries over just the
 * menu mode and the back mode.
 */
#include "ui/guimanager.h"

#include <vector>

#include "campaign/objectives.h"
#include "foundation/util.h"
#include "platform/win32/windows.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"
#include "ui/hudwidgets.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui/menuscreen.h"
#include "world/clock.h"
#include "world/game.h"
#include "world/keyheld.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/sounddirector.h"
#include "world/viewhooks.h"

GuiManager* gGuiManager = nullptr;
DefaultThemes* gDefaultThemes = nullptr;
// Filled by build before the windows are made, because makeiconimage copies the value into each
// icon it creates.
int32_t gIconAtlasTexture = -1;

// Indexed by the advisor number that setportrait receives, so the order of the entries is part of
// their meaning.
const char* const gHeadPictures[HEADPICTURE_COUNT] = {
    "Heads/Military1UEO.BMP",
    "Heads/QuennaUEO.BMP",
    "Heads/QuennaUEOAngry.BMP",
    "Heads/Research.BMP",
    "Heads/UEO.BMP",
    "Heads/UEOAngry.BMP",
    "Heads/Asian.BMP",
    "Heads/USA.BMP",
    "Heads/Euro.BMP",
    "Heads/African.BMP",
    "Heads/Cephrunian.BMP",
    "Heads/QuennaSeeker.BMP",
    "Heads/AsianAngry.BMP",
    "Heads/USAAngry.BMP",
    "Heads/EuroAngry.BMP",
    "Heads/AfricanAngry.BMP",
    "Heads/CephrunianAngry.BMP",
    "Heads/QuennaSeekerAngry.BMP",
    "Heads/Pirate.BMP",
    "Heads/SeekerMystery.BMP",
};

namespace {

// Menu steps and input passes of any manager now on the stack, and the managers a rebuild
// took out of service meanwhile: their menus and windows may still be running, so they are
// deleted only when the outermost step has returned.
int sStepDepth = 0;
std::vector<GuiManager*> sRetired;

// Counts nested passes. With a menu step inside an input pass the depth goes 1, 2, 1, 0, and the
// retired managers are deleted at the last step only.
class StepGuard {
  public:
    StepGuard() { ++sStepDepth; }
    ~StepGuard() {
        if (--sStepDepth > 0) return;
        std::vector<GuiManager*> retired;
        // Swapped into a local first, so the loop walks a vector that the destructors it runs
        // cannot change.
        retired.swap(sRetired);
        for (GuiManager* m : retired) delete m;
    }
    // A copy would lower the depth at its end without having raised it.
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;
};

// The message window's texts.
constexpr int32_t MESSAGE_BODY_ID = 48;
constexpr int32_t MESSAGE_DATE_ID = 4153;
constexpr int32_t MESSAGE_SENDER_ID = 4154;

// The widget whose drag moves its window.
constexpr int32_t DRAGBAR_ID = 20;

// The atlas is a grid of 17-pixel cells on a 256-pixel texture.
constexpr float ATLAS_CELL = 17.0f / 256.0f;
constexpr int32_t ATLAS_SLOTROW = 14;

// The panels that set the modal flag while open; drawoverlay leaves the objective list out as long
// as it is set.
bool modalindex(int index) {
    return index == PANEL_MESSAGE || index == PANEL_RESEARCH || index == PANEL_DESIGN ||
           index == PANEL_COLONISE || index == PANEL_TRAVEL;
}

}  // namespace

DefaultThemes::DefaultThemes() {
    Image* over = new FrameImage(guitexture(TEX_BUTTONOVER));
    Image* down = new FrameImage(guitexture(TEX_BUTTONDOWN));
    Image* down2 = new FrameImage(guitexture(TEX_BUTTONDOWN2));
    Image* up = new FrameImage(guitexture(TEX_BUTTONUP));
    buttontheme = holdtheme(new Theme(up, over, down));
    // The hover picture also stands in for the resting one, so a selected button looks lit without
    // the mouse on it.
    selectedtheme = holdtheme(new Theme(over, down2, over));
}

DefaultThemes::~DefaultThemes() {
    releaseimage(buttontheme);
    releaseimage(selectedtheme);
}

FloatingText::FloatingText(float fx, float fy, uint32_t c, int32_t a, const std::string& t)
    : x(fx), y(fy), colour(c), amount(a), text(t) {}

GuiManager::GuiManager() {
    // Published before build runs, so code reached from there already finds this manager. The help
    // target and the sink point into this object and have to be withdrawn before it goes.
    gGuiManager = this;
    gWidgetHelpTarget = &tooltip.widgethelpid;
    settexthelpsink(&helpsink);
    build();
}

GuiManager::~GuiManager() {
    // A manager taken out of service by a rebuild leaves the new one's globals alone.
    const bool live = gGuiManager == this;
    if (live) {
        gGuiManager = nullptr;
        gWidgetHelpTarget = nullptr;
        settexthelpsink(nullptr);
    }
    // The panel pointers are not deleted one by one: the two window lists own the windows, whether
    // open or closed.
    clearmenus();
    floatingtexts.deleteall();
    closedwindows.deleteall();
    openwindows.deleteall();
}

GuiManager* GuiManager::get() { return gGuiManager; }

void GuiManager::rebuild() {
    GuiManager* old = gGuiManager;
    // Mode and back mode are read here because the old manager may be deleted a few lines further
    // down.
    const int32_t mode = old && old->menu ? old->menu->mode : MENU_NONE;
    const int32_t back = old ? old->backmode : 0;
    if (old) {
        if (sStepDepth > 0) {
            // Its menu or input pass is still running: the step's guard deletes it.
            gGuiManager = nullptr;
            gWidgetHelpTarget = nullptr;
            settexthelpsink(nullptr);
            sRetired.push_back(old);
        } else {
            delete old;
        }
    }
    GuiManager* fresh = new GuiManager;
    // The new manager starts on the main menu, so this only queues the old mode, and its next menu
    // step makes the change.
    fresh->setmenu(mode, back);
}

// Every window the game uses outside the menu screens, in the order the lists keep them:
// the top bar and the planet bar open, every other window closed.
void GuiManager::build() {
    // The themes and the atlas texture come before the menu and the windows, which can then read
    // them through the globals.
    themes = new DefaultThemes;
    gDefaultThemes = themes;
    gIconAtlasTexture = guitexture(TEX_DESIGNICONS);
    MenuScreen* main = new MenuScreen(MENU_MAIN);
    // Equal pointers mean that no menu change is pending.
    menu = nextmenu = main;
    backmode = 0;

    // Both themes are held until the four builders are done, then let go, which leaves them to the
    // widgets that took them.
    Theme* plain = holdtheme(new Theme);
    Theme* frame = holdtheme(new Theme(new FrameImage(guitexture(TEX_FRAMELIGHT))));
    buildhud(plain, frame);
    buildwindows(plain, frame);
    buildfleetpanels(plain, frame);
    buildresearchwindow(plain, frame);
    releaseimage(plain);
    releaseimage(frame);
}

void GuiManager::clearmenus() {
    // Usually both pointers name the same screen, and clearing one keeps it from being deleted
    // twice.
    if (nextmenu == menu) nextmenu = nullptr;
    delete menu;
    delete nextmenu;
    menu = nextmenu = nullptr;
    // After a rebuild the global already names the new manager's themes and has to stay.
    if (gDefaultThemes == themes) gDefaultThemes = nullptr;
    delete themes;
    themes = nullptr;
}

// Gives the address of the member, so a caller can set the panel as well as read it. An unknown
// index gives null, which panel and its callers treat as a panel that does not exist.
PanelWindow** GuiManager::panelslot(int index) {
    switch (index) {
        case PANEL_TOPBAR: return &topbar;
        case PANEL_PLANETBAR: return &planetbar;
        case PANEL_BUILD: return &buildpanel;
        case PANEL_COLONY: return &colonypanel;
        case PANEL_MESSAGE: return &messagewindow;
        case PANEL_RESEARCH: return &researchwindow;
        case PANEL_DESIGN: return &designwindow;
        case PANEL_COLONYLIST: return &colonylist;
        case PANEL_PLANETLIST: return &planetlist;
        case PANEL_COLONISE: return &colonisedialog;
        case PANEL_TRAVEL: return &traveldialog;
        case PANEL_FLEET: return &fleetpanel;
        case PANEL_FLEETCOMPOSITION: return &fleetcomposition;
        default: return nullptr;
    }
}

PanelWindow* GuiManager::panel(int index) {
    PanelWindow** slot = panelslot(index);
    return slot ? *slot : nullptr;
}

bool GuiManager::ispanelopen(int index) {
    PanelWindow* w = panel(index);
    // There is no separate open flag: the list that owns the window is the state.
    return w && w->owner == &openwindows;
}

void GuiManager::showpanel(int index, bool show) {
    // Showing a panel that is already open moves it to the tail, which puts it on top.
    if (PanelWindow* w = panel(index)) (show ? openwindows : closedwindows).pushback(w);
    // The flag follows at once, so that the clock of this frame already sees a modal panel.
    refreshmodal();
}

void GuiManager::togglepanel(int index) { showpanel(index, !ispanelopen(index)); }

void GuiManager::setmenu(int32_t mode, int32_t back) {
    openmenu(mode == MENU_NONE ? nullptr : new MenuScreen(mode), back);
}

// Takes ownership of the screen; null means no menu. A screen still waiting is deleted without
// having run, but the current one stays until menustep, since it may be the caller. Queuing A and
// then B before a step deletes A and keeps B.
void GuiManager::openmenu(MenuScreen* screen, int32_t back) {
    backmode = back;
    if (nextmenu != menu && nextmenu) {
        delete nextmenu;
        nextmenu = nullptr;
    }
    nextmenu = screen;
}

bool GuiManager::updatemenu() {
    StepGuard guard;
    return menustep();
}

// Returns true only when there is no menu and none is pending. The step that removes the last menu
// still returns false, so the game gets its turn one step later.
bool GuiManager::menustep() {
    // The result is cleared first, so the next step does not queue the level menu again. The
    // queued menu makes the two pointers differ, and the swap below follows in this same step
    // without another update of the old menu.
    if (menu && menu->mode != MENU_STORY && gGame && gGame->missionresult != 0) {
        gGame->missionresult = 0;
        gBlankFrames = 1;
        setmenu(MENU_LEVELS, 0);
    }
    if (nextmenu == menu) {
        if (!menu) return true;
        // A save list's notice rises and fades over the menu as over the game.
        stepfloatingtexts();
        menu->update();
        return false;
    }
    // The new screen gets its first update in the next step.
    delete menu;
    menu = nextmenu;
    return false;
}

bool GuiManager::onkey(int32_t key) {
    // Keys other than Escape are dropped while a swap is pending, so a menu about to go no longer
    // acts on them.
    if (key != KEY_ESCAPE) return menu && nextmenu == menu && menu->onkey(key);
    // The target also becomes the new back mode, so a second Escape leads to the same place; -1
    // stands for the in-game menu.
    if (backmode != -1)
        setmenu(backmode, backmode);
    else
        setmenu(MENU_INGAME, MENU_INGAME);
    return true;
}

bool GuiManager::drawmenu() {
    if (!menu) return false;
    menu->draw();
    drawfloatingtexts();
    gHideInterface = 0;
    return true;
}

void GuiManager::refreshmodal() {
    // Worked out afresh from the lists, so closing one modal panel leaves the flag set while
    // another is open.
    modal = 0;
    for (int i = 0; i < GUI_PANEL_COUNT; ++i)
        if (modalindex(i) && ispanelopen(i)) modal = 1;
}

// The panel refresh: the floating texts age and one dead text at most goes per frame; the
// modal and battle flags follow the open panels and the current planet. The refresh of the
// panels' contents comes with that code.
void GuiManager::stepfloatingtexts() {
    // Height and opacity use the same time step: a text that starts at alpha 1 has climbed about
    // 0.15 when it dies.
    const float dt = frametime();
    for (linkable* l = floatingtexts.head; l; l = l->next) {
        FloatingText* t = static_cast<FloatingText*>(l);
        t->y += dt * 0.15f;
        t->alpha -= dt;
        if (t->alpha < 0.0f) t->dead = 1;
    }
    // New texts are added at the tail, so the head is the oldest. Deleting after the walk keeps
    // the walk's next pointer valid.
    if (FloatingText* first = static_cast<FloatingText*>(floatingtexts.head))
        if (first->dead || first->alpha < 0.0f || first->alpha > 1.0f) delete first;
}

void GuiManager::drawfloatingtexts() {
    for (linkable* l = floatingtexts.head; l; l = l->next) {
        FloatingText* t = static_cast<FloatingText*>(l);
        // Several texts can die together while one is removed per frame, so a negative alpha does
        // occur here, and converting it to unsigned would be undefined. Alpha 0.5 gives 127, which
        // replaces the top byte of the colour.
        const uint32_t alpha = t->alpha < 0.0f ? 0u : uint32_t(t->alpha * 255.0f);
        const uint32_t colour = (alpha << 24) | (t->colour & 0xFFFFFFu);
        // An amount other than zero takes precedence over the text.
        const std::string shown = t->amount != 0 ? formatthousands(t->amount) + "$" : t->text;
        drawmarkuptextcentred(shown, t->x, t->y, 0.05, colour);
    }
    // Back to opaque white, so the fade does not tint what is drawn next.
    grcolourargb(0xFFFFFFFFu);
}

void GuiManager::update() {
    stepfloatingtexts();
    refreshbuttons();
    refreshdesignwindow();
    refreshmodal();
    Game* g = gGame;
    battle = g && g->currentplanet && g->currentplanet->combat ? 1 : 0;
    if (battle) {
        g->viewlevel = VIEW_ORBIT;
        const int speed = gamespeed();
        // Speeds 1 to 4 become 4 during a battle, while 0 and anything above 4 are kept.
        if (speed >= 1 && speed <= 4) setgamespeed(4);
    }
    if (!g) return;
    // Comes after the battle has forced the orbit view, so visibility follows the level actually
    // in use.
    refreshvisibility(g->viewlevel, keyheld(VK_CONTROL));
    if (isopen(colonylist)) rebuildcolonylist();
    if (isopen(planetlist)) rebuildplanetlist();
}

// The input pass: every open window takes the mouse and refreshes its texts; the topmost
// hovered window comes to the top, or the map takes the cursor when no window is under it; a
// right-click closes the panels it closes; and only the top window's events reach the game.
void GuiManager::handleinput() {
    StepGuard guard;
    PanelWindow* hovered = nullptr;
    for (linkable* l = openwindows.head; l;) {
        // Read before the window takes its input, so the walk goes on even if the window changes
        // lists.
        linkable* next = l->next;
        PanelWindow* w = static_cast<PanelWindow*>(l);
        w->handleinput(gMouse);
        // Later windows are drawn over earlier ones, so the last match is the topmost.
        if (w->ishovered()) hovered = w;
        refreshtexts(w);
        l = next;
    }
    Game* g = gGame;
    // Has to precede dispatchevents, which passes on the events of the tail window alone.
    if (hovered)
        openwindows.pushback(hovered);
    else if (g)
        g->pick();
    if (gMouse && gMouse->pressed == MOUSE_RIGHT) {
        if (isopen(researchwindow)) {
            close(researchwindow);
            gSoundCue = SOUND_PANEL_CLOSED;
        }
        if (isopen(designwindow)) {
            close(designwindow);
            gSoundCue = SOUND_PANEL_CLOSED;
        }
        // With a mission result pending, a right-click does not dismiss the message.
        if (isopen(messagewindow) && g && g->missionresult == 0) {
            closemessagepanel();
            gSoundCue = SOUND_PANEL_CLOSED;
        }
        if (isopen(fleetcomposition)) {
            close(fleetcomposition);
            // The fleet selection ends with its panel.
            if (g) g->selectedfleet = nullptr;
            gSoundCue = SOUND_PANEL_CLOSED;
        }
    }
    // A handler may rebuild the manager. The lines below then run on the retired one, which the
    // guard keeps alive until this pass returns.
    dispatchevents();
    const bool others = findowncolony(1) != nullptr;
    prevcolonybutton->visible = nextcolonybutton->visible = others ? 1 : 0;
    if (gMouse) tooltip.update(gMouse->x, gMouse->y);
    int speed = gamespeed();
    // Speeds 4, 5 and 6 share buttons 1, 2 and 3 with the lower speeds. The button of the current
    // speed is the disabled one, so speed 5 disables button 2.
    if (speed >= 4) speed -= 3;
    for (int i = 0; i < 4; ++i) speedbuttons[i]->enabled = i != speed ? 1 : 0;
}

void GuiManager::dispatchevents() {
    for (linkable* l = openwindows.head; l;) {
        linkable* next = l->next;
        PanelWindow* w = static_cast<PanelWindow*>(l);
        // Events of the windows below are thrown away, or they would act later when such a window
        // comes to the top.
        if (l != openwindows.tail) {
            while (w->popevent()) {}
            l = next;
            continue;
        }
        while (w->popevent()) {
            GuiEvent* e = w->current;
            if (e->type == GUIEVENT_DRAG && e->id == DRAGBAR_ID) {
                if (Widget* bar = w->find(DRAGBAR_ID)) bar->update(gMouse);
            } else if (e->type == GUIEVENT_PRESS) {
                gSoundCue = SOUND_CLICK;
                // A colony button carries its colony.
                Colony* carried =
                    e->id == 51 && e->widget ? reinterpret_cast<Colony*>(e->widget->value()) : nullptr;
                // The widget's value is read as a pointer for id 51 alone, so that id must stay
                // with buttons that store a colony there; other presses pass null.
                if (gGame) gGame->onguievent(e->type, w->panel, e->id, carried);
            } else if (e->type == GUIEVENT_RIGHTPRESS) {
                // A right press takes its own route into the game and sets no click sound.
                if (gGame) gGame->onbuildbuttonfind(e->type, w->panel, e->id);
            }
        }
        l = next;
    }
    // A window closed during the pass keeps nothing to act on when it opens again.
    for (linkable* l = closedwindows.head; l; l = l->next)
        while (static_cast<Window*>(l)->popevent()) {}
}

void GuiManager::drawoverlay() {
    // Raised again on each drawn frame, so no other window covers the message; the mission hook is
    // likewise called on each of these frames.
    if (ispanelopen(PANEL_MESSAGE)) {
        openwindows.pushback(messagewindow);
        if (gMissionHooks) gMissionHooks->onmessageopened();
    }
    if (!modal && !battle && gObjectiveList) gObjectiveList->draw();
    // The screen spans -a to a across. At 1920 by 1080 a is about 1.78, so a right-anchored window
    // 0.5 wide starts at about 1.28. Setting the anchors per frame lets windows follow a change of
    // display size.
    const float a = float(aspect());
    for (linkable* l = openwindows.head; l; l = l->next) {
        PanelWindow* w = static_cast<PanelWindow*>(l);
        switch (w->anchor) {
            case ANCHOR_LEFT: w->setpos(-a, w->y); break;
            case ANCHOR_RIGHT: w->setpos(a - w->width, w->y); break;
            case ANCHOR_FULLWIDTH: w->setrect(-a, w->y, 2.0f * a, w->height); break;
            default: break;
        }
        w->draw();
    }
    // Drawn after the windows so the texts lie over them, with the tooltip above everything else
    // here.
    drawfloatingtexts();
    tooltip.draw();
}

void GuiManager::addfloatingtext(const char* text, uint32_t colour) {
    ensuregamespeed();
    const float mx = gMouse ? float(gMouse->x) : 0.0f, my = gMouse ? float(gMouse->y) : 0.0f;
    // Starts at the cursor, or at 0, 0 without a mouse. Adding at the tail keeps the list in order
    // of age, as stepfloatingtexts needs.
    floatingtexts.pushback(new FloatingText(mx, my, colour, 0, text ? text : ""));
}

void GuiManager::addfloatingnumber(int32_t amount, uint32_t colour) {
    ensuregamespeed();
    const float mx = gMouse ? float(gMouse->x) : 0.0f, my = gMouse ? float(gMouse->y) : 0.0f;
    // An amount of 0 shows nothing, because drawing then falls back to the empty text.
    floatingtexts.pushback(new FloatingText(mx, my, colour, amount, ""));
}

void GuiManager::setportrait(int32_t n) {
    if (!portrait) return;
    // Only the twenty pictures are portraits; any other number shows none.
    if (n >= 0 && n < HEADPICTURE_COUNT) {
        // The full texture range is set again because the branch without a portrait leaves it at
        // zero.
        portrait->texture = loadpicture(gHeadPictures[n]);
        portrait->u = portrait->v = 0.0f;
        portrait->uwidth = portrait->vheight = 1.0f;
        if (portraitframe) portraitframe->visible = 1;
    } else {
        portrait->texture = -1;
        portrait->u = portrait->v = portrait->uwidth = portrait->vheight = 0.0f;
        if (portraitframe) portraitframe->visible = 0;
    }
}

// A finishing message has the finish button alone: offergoto is ignored and the close button
// hidden.
void GuiManager::showmessagewindow(const std::string& body, const std::string& date,
                                   const std::string& caption, int32_t advisor, bool finish, bool offergoto) {
    showpanel(PANEL_MESSAGE, true);
    showfinishbutton(finish);
    showgotobutton(!finish && offergoto);
    showclosebutton(!finish);
    if (!messagewindow) return;
    // A text whose id is not found in the window is skipped.
    if (Widget* w = messagewindow->find(MESSAGE_BODY_ID)) w->text = body;
    if (Widget* w = messagewindow->find(MESSAGE_DATE_ID)) w->text = date;
    if (Widget* w = messagewindow->find(MESSAGE_SENDER_ID)) w->text = caption;
    setportrait(advisor);
}

void GuiManager::showgotobutton(bool show) {
    // Hidden through a height of zero, unlike the finish and close buttons, which use their
    // visible flag.
    if (gotobutton) gotobutton->height = show ? 0.125f : 0.0f;
}

void GuiManager::showfinishbutton(bool show) {
    if (finishbutton) finishbutton->visible = show ? 1 : 0;
}

void GuiManager::showclosebutton(bool show) {
    if (closebutton) closebutton->visible = show ? 1 : 0;
}

void GuiManager::setcolony(Colony* c) {
    colony = c;
    // The statistics widget keeps its own pointer, which has to change together with the
    // selection.
    if (colonystats) colonystats->colony = c;
    // Picking a colony opens its panel only while the colony list is open and Control is not held.
    // The modal flag needs no refresh, as this panel is not a modal one.
    if (!ispanelopen(PANEL_COLONY) && !keyheld(VK_CONTROL) && ispanelopen(PANEL_COLONYLIST))
        openwindows.pushback(colonypanel);
}

void GuiManager::showtraveldialog(const std::string& text, const std::string& buttontext) {
    if (!traveldialog) return;
    if (Widget* w = traveldialog->find(4151)) w->text = text;
    if (Widget* w = traveldialog->find(4149)) w->text = buttontext;
    // Bypasses showpanel, so the modal flag follows at the next refreshmodal.
    openwindows.pushback(traveldialog);
}

void GuiManager::showcolonisedialog(const std::string& text, bool enabled) {
    if (!colonisedialog) return;
    if (Widget* w = colonisedialog->find(4151)) w->text = text;
    // The dialog opens even when colonising is not possible; its text is then readable with the
    // button disabled.
    if (Widget* w = colonisedialog->find(4150)) w->enabled = enabled ? 1 : 0;
    openwindows.pushback(colonisedialog);
}

// Takes a widget id, not a technology index: 4164 to 4209 map to 0 to 45, so 4170 shows technology
// 6. Any other id leaves the display as it was.
void GuiManager::showtechnology(int32_t id) {
    constexpr int32_t first = 4164, end = 4210;
    if (id < first || id >= end) return;
    techshown = id - first;
    // The preview borrows the normal picture of the technology's own button.
    if (researchwindow && techpreview)
        if (Widget* button = researchwindow->find(id))
            if (button->theme) techpreview->setimage(techpreview->normal, button->theme->normal);
    if (!techtext) return;
    const int32_t technology = id - first;
    techtext->text = gGame && gGame->texthints ? gGame->texthints[technology] : std::string();
    // The line breaks belong to the previous text and have to be worked out again.
    techtext->wraptext();
}

double GuiManager::aspect() const {
    // A height of zero gives a square view instead of a division by zero.
    return gDisplayHeight > 0 ? double(gDisplayWidth) / double(gDisplayHeight) : 1.0;
}

void GuiManager::viewport(double& x, double& y, double& a) const {
    x = y = 0.0;
    a = aspect();
}

// The top edge is y plus height because y grows upwards. Without a build panel both results are 0.
void GuiManager::buildpaneltop(float* x, float* y) {
    *x = buildpanel ? buildpanel->x : 0.0f;
    *y = buildpanel ? buildpanel->y + buildpanel->height : 0.0f;
}

// For example, 12 gives the markup tag <?12>.
std::string hovertag(int32_t n) { return "<?" + std::to_string(n) + ">"; }

// Each call makes a new theme with its own images, so changing one leaves the shared button theme
// alone.
Theme* framebuttontheme() {
    return new Theme(new FrameImage(guitexture(TEX_BUTTONUP)), new FrameImage(guitexture(TEX_BUTTONOVER)),
                     new FrameImage(guitexture(TEX_BUTTONDOWN)));
}

int32_t guitexture(int32_t slot) {
    Texturehandler* th = Texturehandler::get();
    return th ? th->gettextureid(slot) : -1;
}

IconImage* makeiconimage(int32_t column, int32_t row, int32_t background) {
    IconImage* image = new IconImage(gIconAtlasTexture);
    image->u = float(column) * ATLAS_CELL;
    // Rows count from the top but v from the bottom, hence the row + 1. Column 2, row 3 gives u =
    // 34/256 and v = 1 - 68/256, about 0.73.
    image->v = 1.0f - float(row + 1) * ATLAS_CELL;
    image->uwidth = image->vheight = ATLAS_CELL;
    // The slot behind the icon comes from row 14, the lowest full row: v = 1 - 255/256 = 1/256.
    // With -1 the background fields stay as the constructor left them.
    if (background != -1) {
        image->bgu = float(background) * ATLAS_CELL;
        image->bgv = 1.0f - float(ATLAS_SLOTROW + 1) * ATLAS_CELL;
        image->bgwidth = image->bgheight = ATLAS_CELL;
    }
    return image;
}

// The theme uses the given image itself as its normal picture and a brightened copy with a margin
// as its second. The copy is taken here, so later changes to the image do not reach it.
Theme* cloneiconimage(IconImage* image, Image* disabled) {
    IconImage* lit = new IconImage(*image);
    lit->margin = 1;
    lit->bright = 1;
    Theme* theme = new Theme(image, lit);
    theme->setimage(theme->disabled, disabled);
    return theme;
}

void chassisicon(int32_t chassis, float* u, float* v, float* size) {
    // No chassis selects the whole texture rather than a cell.
    if (chassis < 0) {
        *u = *v = 0.0f;
        *size = 1.0f;
        return;
    }
    int32_t column = 0, row = 0;
    if (chassis == 0) {
        column = 5;
        row = 6;
    } else if (chassis == 12) {
        column = 4;
        row = 6;
    } else {
        // All others lie in the top row, one column below their number: chassis 3 gives u = 34/256
        // and v = 1 - 17/256. The texture holds fifteen whole columns, so numbers up to 15 fit.
        column = chassis - 1;
    }
    *u = float(column) * ATLAS_CELL;
    *v = 1.0f - float(row + 1) * ATLAS_CELL;
    *size = ATLAS_CELL;
}

void closemessagepanel() {
    // While a mission result is pending the window stays open and no closing sound is set.
    if (gGame && gGame->missionresult != 0) return;
    if (gGuiManager) gGuiManager->showpanel(PANEL_MESSAGE, false);
    gSoundCue = SOUND_PANEL_CLOSED;
}
