// The heads-up panels of the GUI manager: how they are built, which of them are open in each
// frame, what their widgets show, and how clicks on them reach the game.
#include <cmath>

#include "foundation/util.h"
#include "platform/win32/windows.h"
#include "render/mouse.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/hotkeys.h"
#include "ui/hudtext.h"
#include "ui/hudwidgets.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "world/building.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/keyheld.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"
#include "world/sounddirector.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

// The order in which buttons are added to the build grid, with each type 0..29 appearing once. A
// button's id comes from its type, not its position, so reordering this table moves buttons
// without changing which building they stand for.
const int32_t gBuildPanelTypes[BUILDPANEL_TYPE_COUNT] = {0,  3,  4,  5,  6,  7,  8,  9,  27, 28,
                                                         10, 21, 22, 23, 12, 15, 16, 17, 18, 19,
                                                         20, 24, 25, 26, 11, 1,  2,  29, 13, 14};

namespace {

// Ids are unique within a window, not across windows: 4166 is type 2 in the build grid and also
// the first fleet slot button. Look widgets up through the panel that holds them.
constexpr int32_t BUILDBUTTON_BASE = 4164;
// The three ranges lie ten apart, so more than ten designs would make the row ids run into the add
// buttons and those into the scrap buttons.
constexpr int32_t FIRST_DESIGN_ROW = 4173, FIRST_ADD_BUTTON = 4183, FIRST_SCRAP_BUTTON = 4193;
constexpr float BUILD_CELL = 0.1f;
constexpr float COLONY_ROW = 0.075f;
constexpr float PLANET_CELL = 0.112f;
constexpr int32_t TOPIC_FIGHTERBAYS = 19;
constexpr int32_t TOPIC_ORBITFLEET = 23;
constexpr uint32_t BUILDING_UNLOCKED = 2;
constexpr uint32_t TOPIC_AVAILABLE = 1;

// Gives -1 when there is no texture handler yet. Images keep the id they were built with, so the
// handler has to exist before the panels are made.
int32_t texture(int32_t slot) {
    Texturehandler* th = Texturehandler::get();
    return th ? th->gettextureid(slot) : -1;
}

Theme* imagetheme(int32_t slot, float u, float v, float w, float h) {
    return new Theme(new Image(texture(slot), u, v, w, h));
}

// Adds the widget to its parent first and sets its rectangle afterwards. A help id of -1 means no
// help text. The widget comes back with its own type, so the caller can store it or set its flags
// in the same statement.
template <class W>
W* place(Widget* parent, W* w, int32_t id, const std::string& text, int32_t help, float x, float y,
         float width, float height) {
    if (help == -1)
        parent->add(w, id, text);
    else
        parent->addwithhelp(w, id, text, help);
    w->setrect(x, y, width, height);
    return w;
}

// Null when the mission hooks or the faction array are not set up, or when the player's index lies
// outside the array. Callers must test the result.
Faction* playerfactionobject() {
    const int32_t f = gMissionHooks ? gMissionHooks->playerfaction() : -1;
    return f >= 0 && f < FACTION_COUNT && gFactions ? &gFactions[f] : nullptr;
}

bool researched(int32_t topic) {
    Research* r = Research::get();
    return r && r->isresearched(topic);
}

}  // namespace

// Creates the main panels and files each in the open or the closed list. The top bar and planet
// bar start open and the rest closed; refreshvisibility later moves panels between the lists. The
// themes must be set up before this runs.
void GuiManager::buildhud(Theme* plain, Theme* frame) {
    // Top bar.
    topbar = new PanelWindow(frame, PANEL_TOPBAR);
    topbar->anchor = ANCHOR_FULLWIDTH;
    topbar->setrect(-1.33f, 0.92f, 2.66f, 0.08f);
    openwindows.pushback(topbar);
    place(topbar, new Widget(themes->buttontheme), 21, icontag(12), 86, 0.0f, 0.005f, 0.105f, 0.07f);
    place(topbar, new RightLabel(plain), 26, "", -1, -0.40625f, 0.00875f, 0.375f, 0.0625f)->flags =
        WIDGET_RIGHTANCHOR;
    // The four buttons run from -0.8625 to -0.4425, ending just short of the date label at
    // -0.40625. Changing the button width means moving the start as well.
    for (int i = 0; i < 4; ++i) {
        speedbuttons[i] = place(topbar, new Widget(themes->buttontheme), 22 + i, icontag(i), 81 + i,
                                float(i) * 0.105f - 0.8625f, 0.005f, 0.105f, 0.07f);
        speedbuttons[i]->flags = WIDGET_RIGHTANCHOR;
    }
    place(topbar, new Label(plain), 27, "", -1, 0.125f, 0.00875f, 0.9f, 0.0625f);
    place(topbar, new Widget(plain), 4162, "", -1, 1.025f, 0.00875f, 0.3f, 0.0625f);

    // Planet bar.
    planetbar = new PanelWindow(plain, PANEL_PLANETBAR);
    planetbar->anchor = ANCHOR_LEFT;
    planetbar->setrect(-1.33f, 0.84f, 0.12f, 0.08f);
    openwindows.pushback(planetbar);
    place(planetbar, new Label(plain), 28, "", 4263, 1.025f, 0.00875f, 0.9f, 0.0625f);
    place(planetbar, new ResearchStatus(imagetheme(TEX_RESEARCHICONS, 0.0f, 0.0f, 0.125f, 0.125f)), 4152, "",
          4275, 0.0f, -0.19f, 0.19f, 0.19f);
    place(planetbar, new Widget(themes->buttontheme), 31, icontag(18), 4273, 0.0f, 0.005f, 0.105f, 0.07f);

    // Build panel: one button per building type, laid out by the grid.
    buildpanel = new PanelWindow(frame, PANEL_BUILD);
    buildpanel->setrect(-0.5f - 0.01f, -1.0f, 1.02f, 0.32f);
    closedwindows.pushback(buildpanel);
    // The cell is a tenth of the panel's inner width, which gives ten buttons to a row. The row
    // count in refreshbuttons divides by the same ten.
    buildgrid = new GridLayout(plain, (1.02f - 0.02f) * BUILD_CELL, (1.02f - 0.02f) * BUILD_CELL);
    buildpanel->addchild(buildgrid);
    const int32_t buildings = texture(TEX_BUILDINGIMAGES);
    for (int32_t t : gBuildPanelTypes) {
        // The sheet holds 8 by 8 cells of 0.125, with rows counted from the top while v grows
        // upwards. Type 10 is column 2, row 1, so u = 0.252 and v = 0.752. The 0.002 offset and
        // the 0.121 size leave an equal margin on both sides, keeping neighbouring pictures out.
        const float u = float(t % 8) * 0.125f + 0.002f;
        const float v = 1.0f - float(t / 8 + 1) * 0.125f + 0.002f;
        Theme* theme = new Theme(new Image(buildings, u, v, 0.121f, 0.121f),
                                 new InsetImage(buildings, u, v, 0.121f, 0.121f));
        buildgrid->addwithhelp(new BuildTypeLabel(theme), BUILDBUTTON_BASE + t, "", t);
    }
    buildgrid->topdown = 0;
    // Thirty types at ten to a row need three rows, matching the panel height of 0.32.
    // refreshbuttons shrinks both once it knows which types are enabled.
    placebuildgrid(3);
    // These buttons are children of the build panel but lie outside its rectangle: x = 1.02 is its
    // right edge, and the button at -0.07 ends at its left edge. They therefore move with the
    // panel.
    prevcolonybutton =
        place(buildpanel, new Widget(plain), 32, icontag(22), 8439, 1.02f, 0.07f, 0.07f, 0.07f);
    nextcolonybutton = place(buildpanel, new Widget(plain), 33, icontag(23), 8440, 1.02f, 0.0f, 0.07f, 0.07f);
    place(buildpanel, new Widget(plain), 34, icontag(17), 8441, -0.07f, 0.0f, 0.07f, 0.07f);

    // Colony panel.
    colonypanel = new PanelWindow(frame, PANEL_COLONY);
    colonypanel->anchor = ANCHOR_LEFT;
    colonypanel->setrect(0.0f, -1.0f, 0.375f, 0.12f + 0.12f);
    closedwindows.pushback(colonypanel);
    colonystats = place(colonypanel, new ColonyStatsPanel(plain, colonypanel), 41, "", -1, 0.0f, 0.0f,
                        colonypanel->width, colonypanel->height);

    // The two lists, filled by the refresh.
    colonylist = new PanelWindow(plain, PANEL_COLONYLIST);
    colonylist->anchor = ANCHOR_LEFT;
    // 0.12 + 0.12 is the height of the colony panel, so both lists start at -0.76, its upper edge.
    // If that panel's height changes, these rectangles must follow.
    colonylist->setrect(-1.33f, 0.12f + 0.12f - 1.0f, 0.375f, 1.4f);
    closedwindows.pushback(colonylist);
    planetlist = new PanelWindow(plain, PANEL_PLANETLIST);
    planetlist->anchor = ANCHOR_LEFT;
    planetlist->setrect(-1.33f, 0.12f + 0.12f - 1.0f, 0.0f, 1.4f);
    closedwindows.pushback(planetlist);
}

void GuiManager::buildfleetpanels(Theme* plain, Theme* frame) {
    fleetpanel = new PanelWindow(plain, PANEL_FLEET);
    fleetpanel->setrect(-0.75f, -1.0f, 1.0f, 0.3f);
    closedwindows.pushback(fleetpanel);
    place(fleetpanel, new FleetButton(imagetheme(TEX_RESEARCHICONS, 0.5f, 0.5f, 0.125f, 0.125f)), 4165, "",
          164, 0.0f, 0.0f, 0.25f, 0.25f);
    // One Theme object serves all three slot buttons, so a change to its image shows on all of
    // them. The orbit button above has a theme of its own.
    Theme* shared = imagetheme(TEX_RESEARCHICONS, 0.5f, 0.375f, 0.125f, 0.125f);
    for (int k = 0; k < 3; ++k)
        place(fleetpanel, new FleetButton(shared), 4166 + k, "", 165, 0.25f * float(k + 1), 0.0f, 0.25f,
              0.25f);

    fleetcomposition = new PanelWindow(frame, PANEL_FLEETCOMPOSITION);
    fleetcomposition->anchor = ANCHOR_RIGHT;
    fleetcomposition->setrect(0.25f, -1.0f, 1.0f, 0.5f);
    closedwindows.pushback(fleetcomposition);
    place(fleetcomposition, new Label(plain), 4170, "", -1, 0.0625f, fleetcomposition->height - 0.09375f,
          fleetcomposition->width - 0.125f, 0.0625f);
    for (int k = 0; k < DESIGN_COUNT; ++k) {
        // Each row gets its own theme and image, because refreshcomposition writes the design's
        // chassis picture straight into that image. A shared theme would show the last design
        // written in every row.
        Widget* row =
            place(fleetcomposition, new Widget(imagetheme(TEX_DESIGNICONS, 0.0f, 0.0f, 0.1f, 0.1f)),
                  FIRST_DESIGN_ROW + k, "", FIRST_DESIGN_ROW + k + 6317, 0.0f, 0.0f, 0.125f, 0.125f);
        Widget* add = place(fleetcomposition, new Widget(frame), FIRST_ADD_BUTTON + k, "+", -1, 0.0f, 0.0f,
                            0.0625f, 0.0625f);
        Widget* scrap = place(fleetcomposition, new Widget(frame), FIRST_SCRAP_BUTTON + k, "-", -1, 0.0f,
                              0.0f, 0.0625f, 0.0625f);
        // Nothing is shown until refreshcomposition decides which designs apply and gives their
        // widgets a position.
        row->visible = add->visible = scrap->visible = 0;
    }
}

void GuiManager::buildwindows(Theme* plain, Theme* frame) {
    // Message window.
    messagewindow = new PanelWindow(frame, PANEL_MESSAGE);
    messagewindow->setrect(-1.15f, -0.6f, 2.3f, 1.2f);
    closedwindows.pushback(messagewindow);
    float w = messagewindow->width, h = messagewindow->height;
    gotobutton = place(messagewindow, new Widget(themes->buttontheme), 35, "Go To", -1, w - 0.375f, 0.125f,
                       0.375f, 0.125f);
    finishbutton = place(messagewindow, new Widget(themes->buttontheme), 37, "Finish", -1, w - 0.375f, 0.0f,
                         0.375f, 0.125f);
    // Finish and Close have the same rectangle, so they cover each other if both are visible.
    closebutton = place(messagewindow, new Widget(themes->buttontheme), 36, "Close", -1, w - 0.375f, 0.0f,
                        0.375f, 0.125f);
    place(messagewindow, new Label(plain), 48, "This is text", -1, 1.0f, h * 0.5f, w - 1.1f, h - 0.2f);
    place(messagewindow, new Label(plain), 4154, "This is a name", -1, 0.1f, 1.05f, 0.8f, 0.1f);
    place(messagewindow, new Label(plain), 4153, "This is a date", -1, 0.1f, 0.9f, 0.8f, 0.1f);
    portrait = new Image(0, 0.1f, 0.1f, 0.1f, 0.1f);
    // The backing square runs from 0.08 to 0.92 and the portrait from 0.1 to 0.9, leaving a border
    // of 0.02 on each side. The portrait's image holds placeholder values, which is why its frame
    // starts hidden.
    Widget* portraitback = new Widget(new Theme(frame->normal));
    messagewindow->addchild(portraitback);
    portraitback->setrect(0.08f, 0.08f, 0.84f, 0.84f);
    portraitframe = new Widget(new Theme(portrait));
    portraitframe->visible = 0;
    messagewindow->addchild(portraitframe);
    portraitframe->setrect(0.1f, 0.1f, 0.8f, 0.8f);

    // Travel and colonisation dialogs.
    struct Dialog {
        // Points at the member that is to receive the window, so one loop can fill both
        // traveldialog and colonisedialog. The two dialogs use the same ids for their text and
        // Abort button and differ in the id of the confirming button.
        PanelWindow** slot;
        int index;
        const char* text;
        int32_t buttonid;
        const char* button;
    } dialogs[] = {{&traveldialog, PANEL_TRAVEL, "Travel Text", 4149, "Travel"},
                   {&colonisedialog, PANEL_COLONISE, "Colonisation Text", 4150, "Colonise"}};
    for (const Dialog& d : dialogs) {
        PanelWindow* win = *d.slot = new PanelWindow(frame, d.index);
        win->setrect(-1.0f, -0.5f, 2.0f, 1.0f);
        closedwindows.pushback(win);
        w = win->width;
        h = win->height;
        place(win, new Label(plain), 4151, d.text, -1, 0.1f, h * 0.5f, w - 0.2f, h - 0.2f);
        place(win, new Widget(themes->buttontheme), 38, "Abort", -1, w - 0.375f - 0.1f, 0.1f, 0.375f, 0.125f);
        place(win, new Widget(themes->buttontheme), d.buttonid, d.button, -1, 0.1f, 0.1f, 0.375f, 0.125f);
    }
    builddesignwindow(plain, frame);
}

namespace {

// The picture's cell in the icon atlas for one piece of equipment. The background is 0 in the
// table and is worked out from the weapon slot mask when that becomes available.
struct EquipmentIcon {
    int32_t id, column, row, background;
};

// Fills in the backgrounds on the first call that finds gWeaponSlotMask set. Until then the table
// is returned with backgrounds of 0 and the next call tries again, so buttons built too early keep
// the plain look. The mask array is indexed by equipment id, which goes up to 44.
const EquipmentIcon* equipmenticons() {
    static EquipmentIcon table[] = {{37, 6, 4, 0}, {41, 0, 5, 0}, {1, 0, 1, 0},  {4, 3, 1, 0},  {6, 5, 1, 0},
                                    {8, 7, 1, 0},  {9, 8, 1, 0},  {11, 0, 2, 0}, {19, 8, 2, 0}, {21, 0, 3, 0},
                                    {23, 2, 3, 0}, {38, 7, 4, 0}, {42, 1, 5, 0}, {20, 9, 2, 0}, {22, 1, 3, 0},
                                    {24, 3, 3, 0}, {2, 1, 1, 0},  {5, 4, 1, 0},  {7, 6, 1, 0},  {3, 2, 1, 0},
                                    {10, 9, 1, 0}, {12, 1, 2, 0}, {40, 9, 4, 0}, {43, 2, 5, 0}, {39, 8, 4, 0},
                                    {44, 3, 5, 0}, {14, 3, 2, 0}, {15, 4, 2, 0}, {16, 5, 2, 0}, {28, 7, 3, 0},
                                    {30, 9, 3, 0}, {29, 8, 3, 0}, {31, 0, 4, 0}};
    static bool filled = false;
    if (!filled && gWeaponSlotMask) {
        for (EquipmentIcon& r : table) {
            const int32_t mask = gWeaponSlotMask[r.id];
            // The lowest of the four bits wins: a mask of 6 has bits 2 and 4 set and gives
            // background 5. A mask with none of the four gives 0.
            r.background = mask & 1 ? 4 : mask & 2 ? 5 : mask & 4 ? 6 : mask & 8 ? 7 : 0;
        }
        filled = true;
    }
    return table;
}

}  // namespace

// Must equal the number of rows in the table above, because builddesignwindow walks it through a
// bare pointer that carries no length.
const int32_t EQUIPMENT_ICON_COUNT = 33;

// Builds three icon grids (chassis, equipment, modules) on the left, and the ship picture with its
// slot widgets on the right. Every icon takes its button id and help id from a fixed offset, so
// the offsets here and in the code that looks those ids up must agree.
void GuiManager::builddesignwindow(Theme* plain, Theme* frame) {
    designwindow = new PanelWindow(frame, PANEL_DESIGN);
    designwindow->setrect(-1.2f, -0.9f, 2.4f, 1.8f);
    closedwindows.pushback(designwindow);
    const float w = designwindow->width, h = designwindow->height;
    place(designwindow, new Widget(themes->buttontheme), 38, "Close", -1, w - 0.375f, h - 0.125f, 0.375f,
          0.125f);
    place(designwindow, new Widget(themes->buttontheme), 4156, "Upgrade Design", -1, w - 1.1f, 0.6f, 1.1f,
          0.1f);
    place(designwindow, new TextBox(themes->buttontheme), 4158, "Build Prototype", -1, w - 1.1f, 0.0f, 1.1f,
          0.6f);
    // refreshcomposition also reads this global when it puts chassis pictures on the fleet's
    // design rows, so it must be set before a fleet is shown.
    gIconAtlasTexture = texture(TEX_DESIGNICONS);
    // One disabled picture is shared by all the icons of this window. It is held here for the
    // length of the method and released at the end, so it stays alive between uses; an early
    // return added in between would have to release it too.
    Image* disabled = holdimage(makeiconimage(0, 14, -1));
    auto iconbutton = [&](Widget* grid, int32_t column, int32_t row, int32_t background, int32_t id,
                          int32_t help) {
        grid->addwithhelp(new Widget(cloneiconimage(makeiconimage(column, row, background), disabled)), id,
                          "", help);
    };
    chassisgrid = new GridLayout(plain, 0.21f, 0.21f);
    designwindow->addchild(chassisgrid);
    // Each row is button id, atlas column and atlas row, in display order. The help id counts from
    // 92 at id 4264, so the first button, 4265, has help 93.
    const int32_t chassis[5][3] = {{4265, 0, 0}, {4268, 3, 0}, {4266, 1, 0}, {4267, 2, 0}, {4264, 5, 6}};
    for (const auto& c : chassis) iconbutton(chassisgrid, c[1], c[2], 0, c[0], c[0] - 4264 + 92);
    chassisgrid->setrect(0.1f, 1.3f, 1.05f, 0.4f);
    equipmentgrid = new GridLayout(plain, 0.21f, 0.21f);
    designwindow->addchild(equipmentgrid);
    const EquipmentIcon* icons = equipmenticons();
    // Equipment 37 becomes button 4401 with help 143. The icon table's order sets the place in the
    // grid; the ids depend on the equipment alone.
    for (int i = 0; i < EQUIPMENT_ICON_COUNT; ++i)
        iconbutton(equipmentgrid, icons[i].column, icons[i].row, icons[i].background, 4364 + icons[i].id,
                   icons[i].id + 106);
    equipmentgrid->setrect(0.1f, 0.45f, 1.05f, 0.8f);
    modulegrid = new GridLayout(plain, 0.21f, 0.21f);
    designwindow->addchild(modulegrid);
    // Each row is module number, atlas column and atlas row. Module 1 becomes button 4465 with
    // help 153, and every module gets background 8.
    const int32_t modules[5][3] = {{1, 4, 5}, {3, 6, 5}, {6, 9, 5}, {2, 5, 5}, {4, 7, 5}};
    for (const auto& m : modules) iconbutton(modulegrid, m[1], m[2], 8, 4464 + m[0], m[0] + 152);
    modulegrid->setrect(0.1f, 0.1f, 1.05f, 0.4f);
    TextBox* picture = place(designwindow, new TextBox(imagetheme(TEX_DESIGNICONS, 0, 0, 0.1f, 0.1f)), 4159,
                             "This is where a ships stats will appear!", -1, 1.15f, 0.75f, 1.0f, 1.0f);
    // Each design slot gets two widgets inside the ship picture, with ids 100 apart. They start
    // with an empty rectangle and take up no room until they are given a size.
    for (int k = 0; k < DESIGN_SLOTS; ++k) {
        for (int32_t id : {4564 + k, 4664 + k}) {
            Widget* slot = new Widget(cloneiconimage(makeiconimage(0, 0, -1), disabled));
            picture->add(slot, id, "");
            slot->setrect(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    releaseimage(disabled);
}

// Lays out the technology grid in the upper part, with the preview picture, the current topic's
// name and progress, and a scrolling description below it. Which buttons are enabled is left to
// refreshbuttons, and the name and progress to refreshtexts.
void GuiManager::buildresearchwindow(Theme* plain, Theme* frame) {
    researchwindow = new PanelWindow(frame, PANEL_RESEARCH);
    researchwindow->setrect(-1.2f, -0.9f, 2.4f, 1.8f);
    closedwindows.pushback(researchwindow);
    const float w = researchwindow->width, h = researchwindow->height;
    place(researchwindow, new Label(plain), -1, "Research", -1, 0.0225f, h - 0.0625f - 0.0225f, 0.25f,
          0.0625f);
    place(researchwindow, new Widget(themes->buttontheme), 38, "Close", -1, w - 0.375f, h - 0.125f, 0.375f,
          0.125f);
    researchgrid = new GridLayout(plain, (w - 0.05f) * 0.1f, (w - 0.05f) * 0.1f);
    researchwindow->addchild(researchgrid);
    for (int32_t t = 0; t < TECHNOLOGY_COUNT; ++t) {
        int32_t tex = -1;
        float u = 0.0f, v = 0.0f, size = 0.0f;
        techicon(t, &tex, &u, &v, &size);
        Image* icon = new Image(tex, u, v, size, size);
        // The same icon serves as both images of the theme. Ids start from the build button base,
        // so technology 5 is 4169, and showtechnology is handed this id rather than the bare
        // technology number.
        researchgrid->addwithhelp(new TechButton(new Theme(icon, icon), t), BUILDBUTTON_BASE + t, "",
                                  BUILDBUTTON_BASE + t + 6279);
    }
    // With h = 1.8 the grid spans y from 0.25 to 1.675, which is exactly the lower edge of the
    // Close button.
    researchgrid->setrect(0.025f, 0.25f, w - 0.05f, h - 0.25f - 0.125f);
    techpreview = new Theme;  // held by the preview picture
    Widget* previewframe = new Widget(frame);
    researchwindow->addchild(previewframe);
    previewframe->setrect(0.475f, 0.025f, 0.5f, 0.5f);
    Widget* preview = new Widget(techpreview);
    researchwindow->addchild(preview);
    preview->setrect(0.5f, 0.05f, 0.45f, 0.45f);
    // Ids 49 and 50 are filled by refreshtexts with the name and progress of the current topic.
    // They stay empty while no topic is chosen.
    place(researchwindow, new Widget(plain), 49, "", -1, 0.475f, 0.6f, 0.5f, 0.075f);
    place(researchwindow, new Widget(plain), 50, "", -1, 0.475f, 0.525f, 0.5f, 0.075f);
    // The list has to exist before the scroll bar, which is given it as its target. The text is
    // wrapped last, once the list has both its final width and its string.
    techtext = new ScrollTextList(researchwindow, new Theme);
    techscrollbar = new ScrollBar(researchwindow, techtext, themes->buttontheme);
    techtext->setrect(1.0f, 0.05f, w - 1.0f - 0.05f, 0.45f);
    techscrollbar->setrect(w - 0.05f, 0.05f, 0.05f, 0.45f);
    techtext->text = "";
    techtext->wraptext();
}

// ---- Panel refresh

// The grid is as high as its rows: the panel's height less its margins comes out a hair
// short in single precision, and the grid's truncated row count would lose a row.
void GuiManager::placebuildgrid(int32_t rows) {
    // Reads the panel's width, so the panel must have its rectangle before this is called.
    buildgrid->setrect(0.01f, 0.01f, buildpanel->width - 0.02f, float(rows) * buildgrid->cellheight);
}

// Brings the build and research grids in line with what the player has unlocked. With no building
// flags or no research object, the buttons concerned are disabled rather than left as they were.
// Either grid may be missing and is then skipped.
void GuiManager::refreshbuttons() {
    int32_t enabled = 0;
    if (buildgrid) {
        for (linkable* l = buildgrid->children.head; l; l = l->next) {
            Widget* w = static_cast<Widget*>(l);
            const int32_t t = w->id - BUILDBUTTON_BASE;
            w->enabled =
                gBuildingFlags && t >= 0 && t < kBuildingTypes && (gBuildingFlags[t] & BUILDING_UNLOCKED) ? 1
                                                                                                          : 0;
            // A disabled button is left out of the count, so it adds no height to the panel, and
            // its text stays as it was until the type is unlocked.
            if (!w->enabled) continue;
            const int32_t key = HotkeyTable::get()->keyfortype(t);
            w->text = key >= 0 ? std::to_string(key) : std::string();
            ++enabled;
        }
        // Rounds up to whole rows of ten: 23 enabled buttons give 32 / 10 = 3 rows and a panel
        // height of 0.32. With none enabled, just the 0.02 of margins is left.
        const int32_t rows = (enabled + 9) / 10;
        // The panel is resized before the grid, because placebuildgrid takes its width from the
        // panel.
        buildpanel->setrect(-0.5f - 0.01f, -1.0f, 1.02f, float(rows) * BUILD_CELL + 0.02f);
        placebuildgrid(rows);
    }
    if (researchgrid) {
        Research* r = Research::get();
        for (linkable* l = researchgrid->children.head; l; l = l->next) {
            Widget* w = static_cast<Widget*>(l);
            const int32_t t = w->id - BUILDBUTTON_BASE;
            w->enabled = r && t >= 0 && t < TECHNOLOGY_COUNT && (r->flags[t] & TOPIC_AVAILABLE) ? 1 : 0;
        }
        // The rectangle does not change. Setting it again makes the grid arrange its buttons
        // afresh now that their enabled flags may differ.
        researchgrid->setrect(researchgrid->x, researchgrid->y, researchgrid->width, researchgrid->height);
        // The preview follows the current topic however it was chosen: a loaded game or a
        // new manager starts with it empty, and a click shows the topic it chooses anyway.
        if (r && r->currenttopic >= 0 && r->currenttopic < TECHNOLOGY_COUNT && r->currenttopic != techshown)
            showtechnology(BUILDBUTTON_BASE + r->currenttopic);
    }
}

// Open and closed are two linked lists, and a window sits in one of them. Neither method unlinks
// the window itself; both rely on pushback to take it out of its former list.
void GuiManager::open(PanelWindow* w) { openwindows.pushback(w); }
void GuiManager::close(PanelWindow* w) { closedwindows.pushback(w); }
// The list a window belongs to is the one record of its state, so there is no separate flag to
// keep in step.
bool GuiManager::isopen(const PanelWindow* w) const { return w->owner == &openwindows; }

// Decides which panels are open from the view level v: up to 1 is the surface, 2 to 5 is space.
// The steps run in order and later ones override earlier ones, so moving a block changes the
// result. The panels are used without null tests, so buildhud and buildfleetpanels must both have
// run.
void GuiManager::refreshvisibility(int v, bool ctrl) {
    // While a modal window is up, the game panels are closed and three of the speed buttons
    // hidden; the first button and the top bar stay. The early return keeps the rules below from
    // opening the panels again.
    if (modal) {
        for (PanelWindow* w :
             {colonypanel, colonylist, planetlist, buildpanel, planetbar, fleetpanel, fleetcomposition})
            close(w);
        for (int i = 1; i < 4; ++i) speedbuttons[i]->visible = 0;
        return;
    }
    Game* g = gGame;
    const bool surface = v <= 1;
    const bool space = v >= 2 && v <= 5;
    if (v > 1) {
        if (isopen(colonylist)) close(colonylist);
        if (isopen(buildpanel)) close(buildpanel);
    }
    // The colony panel is closed here when the view leaves the surface, but not opened here. The
    // build panel is opened on the surface whether or not the colony panel is showing.
    if (isopen(colonypanel)) {
        if (surface)
            open(buildpanel);
        else
            close(colonypanel);
    } else if (surface) {
        open(buildpanel);
    }
    if (space) {
        if (!isopen(fleetpanel)) open(fleetpanel);
    } else if (isopen(fleetpanel)) {
        close(fleetpanel);
    }
    // The composition panel needs a selected fleet as well as a space view, so it closes as soon
    // as the selection is dropped.
    if (space && g && g->selectedfleet) {
        if (!isopen(fleetcomposition)) open(fleetcomposition);
    } else if (isopen(fleetcomposition)) {
        close(fleetcomposition);
    }
    // The planet bar goes one level less far than the fleet panel: at level 5 the fleet panel is
    // open and the bar is closed.
    if (v <= 4) {
        if (!isopen(planetbar)) open(planetbar);
    } else if (isopen(planetbar)) {
        close(planetbar);
    }
    // A colony of any faction is enough to open the list. The test is made while the list is
    // closed, so a list already open on the surface does not close here when the last colony goes.
    if (!isopen(colonylist) && surface && g && g->currentplanet && !g->currentplanet->colonies.isempty())
        open(colonylist);
    if ((isopen(colonylist) || surface) && !isopen(buildpanel)) open(buildpanel);
    if (v == 3 || v == 4) {
        if (!isopen(planetlist)) open(planetlist);
    } else if (isopen(planetlist)) {
        close(planetlist);
    }
    // Brings back the buttons that the modal branch hid.
    for (Widget* b : speedbuttons) b->visible = 1;
    if (battle) {
        // A battle closes these panels whatever the steps above have just opened, which is why
        // this test comes after them.
        for (PanelWindow* w : {colonypanel, colonylist, planetlist, buildpanel}) close(w);
    } else if ((v < 4 && ctrl) || v == 2) {
        // At level 2 the test for levels 3 and 4 has just closed this list, so it must be opened
        // after that test. With Ctrl on the surface it takes the place of the colony list and
        // colony panel, while the build panel stays open.
        open(planetlist);
        close(colonylist);
        close(colonypanel);
    }
}

// Empties the list and fills it again in two passes: first the player's colonies, one to a
// full-width row, then those of other factions, two to a row. Without a game or a current planet
// the list stays empty.
void GuiManager::rebuildcolonylist() {
    colonylist->clearchildren();
    Game* g = gGame;
    if (!g || !g->currentplanet) return;
    const int32_t player = gMissionHooks ? gMissionHooks->playerfaction() : -1;
    float y = 0.0f;
    for (linkable* l = g->currentplanet->colonies.head; l; l = l->next) {
        Colony* c = static_cast<Colony*>(l);
        if (c->factionid() != player) continue;
        Theme* t = c == g->selectedcolony ? themes->selectedtheme : themes->buttontheme;
        // Every entry has id 51, so the id does not tell which colony was meant; the entry carries
        // the colony itself.
        place(colonylist, new ColonyEntry(t, c), 51, "", -1, 0.0f, y, 0.375f, COLONY_ROW);
        y += COLONY_ROW;
    }
    // Moves to a new row after the right-hand entry. With two player colonies above, three foreign
    // ones land at y = 0.15 left, 0.15 right and 0.225 left.
    int column = 0;
    for (linkable* l = g->currentplanet->colonies.head; l; l = l->next) {
        Colony* c = static_cast<Colony*>(l);
        if (c->factionid() == player) continue;
        place(colonylist, new ColonyEntry(themes->buttontheme, c), 51, "", -1, float(column) * 0.1875f, y,
              0.1875f, COLONY_ROW);
        if (column == 1) y += COLONY_ROW;
        column = 1 - column;
    }
}

void GuiManager::rebuildplanetlist() {
    planetlist->clearchildren();
    Game* g = gGame;
    StarSystem* s = g ? g->currentsystem : nullptr;
    if (!s || !s->planets) return;
    const int32_t player = gMissionHooks ? gMissionHooks->playerfaction() : -1;
    // Speeds of 0.01, 0.5 and 0.004 give two rows: the second body is faster and joins the first
    // one's row, while the third is slower than both and starts the next. This depends on a planet
    // coming before its moons in the array.
    double slowest = 1.0;
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < s->planetcount; ++i) {
        Planet* p = &s->planets[i];
        // An unknown body is left out unless its orbity is 0. Such a body is still listed, but its
        // button is disabled below.
        if (!p->known && p->orbity != 0) continue;
        PlanetButton* b = new PlanetButton(nullptr, p);
        if (p->angularspeed < slowest) {
            // A body slower than every one before starts a row: a planet and its moons share it.
            slowest = p->angularspeed;
            x = 0.0f;
            y += PLANET_CELL;
        }
        // The id follows the index in the system's array, not the place in the list, so skipped
        // bodies leave gaps and 52 + i still leads back to planet i.
        place(planetlist, b, 52 + i, "", 52 + i + 114, x, y - PLANET_CELL, PLANET_CELL, PLANET_CELL);
        for (linkable* l = p->colonies.head; l; l = l->next) {
            const Colony* c = static_cast<const Colony*>(l);
            if (c->factionid() != player) continue;
            // The first of the player's colonies with an upgrade blocker supplies the warning
            // icon. The break after it keeps a planet with several blocked colonies to a single
            // icon.
            const int32_t blocker = c->upgradeblocker();
            if (blocker == -1) continue;
            // The icon sheet is read as 16 by 16 cells with rows counted from the top. Blocker 20
            // is column 4, row 1, giving u = 0.25 and v = 14 * 0.0625 = 0.875.
            Widget* icon = new Widget(imagetheme(TEX_RESEARCHICONS, float(blocker % 16) * 0.0625f,
                                                 float(15 - blocker / 16) * 0.0625f, 0.0625f, 0.0625f));
            icon->helpid = blocker + 4298;
            b->addchild(icon);
            // The icon swells and shrinks between 0.0575 and 0.0675. Moving the corner back by
            // pulse while the size grows by twice that keeps its centre still. The size is worked
            // out here alone, so the movement is as smooth as the list is often rebuilt.
            const float pulse = std::sin(float(realclock()) * 3.1415927f) * 0.0025f;
            const float size = 2.0f * pulse + 0.0625f;
            icon->setrect(0.056f - pulse, -pulse, size, size);
            break;
        }
        x += PLANET_CELL;
        b->enabled = p->known ? 1 : 0;
    }
}

// ---- Texts of the open windows

void GuiManager::refreshtexts(PanelWindow* w) {
    // Serves every window: each text is looked up by id and skipped when this window has no such
    // widget. An id used here must therefore not be given another meaning in a different panel.
    Game* g = gGame;
    Faction* f = playerfactionobject();
    Research* r = Research::get();
    Planet* p = g ? g->currentplanet : nullptr;
    if (Widget* date = w->find(26); date && g) {
        int d = 0, m = 0, y = 0;
        g->displaydate(d, m, y);
        date->text = datetext(y, m, d);
    }
    if (Widget* credit = w->find(27); credit && f) credit->text = credittext(*f, realclock());
    if (Widget* fuel = w->find(4162); fuel && f) fuel->text = fueltext(f->fueltoday, f->fuelupkeep);
    if (Widget* name = w->find(28); name && p) {
        name->text = p->name;
        if (p->population() > 0) {
            name->text += " ";
            name->text += icontag(happinessicon(p->happiness()));
        }
    }
    // The range test guards the arrays indexed by topic below; a topic of -1 leaves both texts as
    // they were.
    if (r && r->currenttopic >= 0 && r->currenttopic < TECHNOLOGY_COUNT) {
        const int32_t t = r->currenttopic;
        if (Widget* topic = w->find(49)) topic->text = r->names[t];
        if (Widget* progress = w->find(50))
            progress->text = researchprogresstext(r->progress[t], r->costs[t]);
    }
    // The second test matters when colonystats is null: a window without id 41 would then compare
    // equal and the null pointer would be written through. With no colony selected the panel is
    // given null.
    if (w->find(41) == colonystats && colonystats) colonystats->colony = g ? g->selectedcolony : nullptr;
    if (Widget* design = w->find(31))
        design->visible = !battle && gMissionHooks && gMissionHooks->shipsavailable() ? 1 : 0;
    if (Widget* status = w->find(4152)) {
        // The height is restored first, since a previous call may have set it to 0 to hide the
        // widget.
        status->height = status->width;
        if (battle || !r || !r->isavailable(0)) status->height = 0.0f;
    }
    refreshdesigntexts(w);
    // A planet in p means gGame is set, and refreshfleetpanel relies on that by using the game
    // without a test. refreshcomposition relies on the same check made in the next line.
    if (w == fleetpanel && p) refreshfleetpanel(p);
    if (w == fleetcomposition && g && g->selectedfleet) refreshcomposition(*g->selectedfleet);
}

// Fills the orbit button from the planet's own fleet and the three slot buttons from the game's
// fleet list. The casts depend on ids 4165 to 4168 having been created as FleetButton in
// buildfleetpanels.
void GuiManager::refreshfleetpanel(Planet* p) {
    Game* g = gGame;
    const int32_t player = gMissionHooks ? gMissionHooks->playerfaction() : -1;
    if (auto* orbit = static_cast<FleetButton*>(fleetpanel->find(4165))) {
        if (p->orbitfleet) {
            orbit->enabled = 1;
        } else {
            orbit->text.clear();
            // With no fleet in orbit, the button still works if the player owns the planet and
            // nobody contests it.
            orbit->enabled = p->owner == player && p->contester == -1 ? 1 : 0;
        }
        fillfleetpanel(orbit, p->orbitfleet, true);
        // Comes after the fill so that it has the last word on visibility. The button goes away at
        // level 5, and also until at least one of the two topics is researched.
        if (g->viewlevel > 4 || (!researched(TOPIC_FIGHTERBAYS) && !researched(TOPIC_ORBITFLEET))) {
            orbit->enabled = 0;
            orbit->visible = 0;
        }
    }
    const int32_t slots = gMissionHooks ? gMissionHooks->fleetslots() : 0;
    // Fleets are matched to buttons by their order in the list. With two slots and one fleet, the
    // first button shows the fleet, the second is enabled but filled with null, and the third is
    // hidden.
    linkable* next = g->fleets.head;
    for (int k = 0; k < 3; ++k) {
        auto* b = static_cast<FleetButton*>(fleetpanel->find(4166 + k));
        if (!b) continue;
        b->text.clear();
        b->enabled = 0;
        if (k < slots) {
            b->enabled = 1;
            fillfleetpanel(b, static_cast<Fleet*>(next), false);
            if (next) next = next->next;
        } else {
            b->visible = 0;
        }
    }
}

// Hides every design's widgets, counts the fleet's ships by design, then shows and places one
// column for each design that applies to this fleet. The caller must make sure there is a game.
void GuiManager::refreshcomposition(Fleet& fleet) {
    Game* g = gGame;
    if (Widget* status = fleetcomposition->find(4170))
        status->text = fleetstatustext(fleet, researched(TOPIC_FIGHTERBAYS));
    Widget* rows[DESIGN_COUNT] = {};
    for (int k = 0; k < DESIGN_COUNT; ++k) {
        rows[k] = fleetcomposition->find(FIRST_DESIGN_ROW + k);
        for (int32_t id : {FIRST_DESIGN_ROW + k, FIRST_ADD_BUTTON + k, FIRST_SCRAP_BUTTON + k})
            if (Widget* w = fleetcomposition->find(id)) w->visible = 0;
    }
    // Without designs the method stops with everything already hidden, so no columns from an
    // earlier fleet remain.
    if (!g->designs) return;
    int32_t count[DESIGN_COUNT] = {};
    for (linkable* l = fleet.ships.head; l; l = l->next) {
        const Ship* s = static_cast<const Ship*>(l);
        // Ships with no hull left are not counted, and a design that cannot be found in the game's
        // table is passed over.
        const int k = s->hull > 0 ? g->designindex(s->design) : -1;
        if (k >= 0 && k < DESIGN_COUNT) ++count[k];
    }
    // The lambda holds x by reference and moves it on by one column width per placed design, so
    // the order of calls is the order from left to right. A design without a row widget returns
    // early and leaves no gap.
    float x = 0.0625f;
    auto column = [&](int k) {
        Widget* row = rows[k];
        if (!row) return;
        const Design& d = g->designs[k];
        row->setpos(x, 0.1f);
        row->visible = 1;
        if (row->theme && row->theme->normal) {
            // The image is changed in place, which works because each row was built with an image
            // of its own.
            Image* image = row->theme->normal;
            float u = 0.0f, v = 0.0f, size = 1.0f;
            chassisicon(d.chassis, &u, &v, &size);
            image->texture = gIconAtlasTexture;
            image->u = u;
            image->v = v;
            image->uwidth = image->vheight = size;
        }
        // Shows ships present against ships ordered: two present and three ordered reads "2/3". A
        // fleet without an order array counts as ordering none, and a design with neither is left
        // blank.
        const int32_t wanted = fleet.ordered ? fleet.ordered[k] : 0;
        row->text = count[k] > 0 || wanted > 0 ? std::to_string(count[k]) + "/" + std::to_string(wanted)
                                               : std::string();
        // The add and scrap buttons are 0.0625 wide and share the 0.125 column, add on the left
        // and scrap on the right. Their tops at 0.1 meet the bottom of the row's picture.
        if (Widget* add = fleetcomposition->find(FIRST_ADD_BUTTON + k)) {
            add->setpos(x, 0.0375f);
            add->visible = fleet.canbuild(k) == FLEET_ALLOWED ? 1 : 0;
        }
        if (Widget* scrap = fleetcomposition->find(FIRST_SCRAP_BUTTON + k)) {
            scrap->setpos(x + 0.0625f, 0.0375f);
            scrap->visible = fleet.canscrap(k) == FLEET_ALLOWED ? 1 : 0;
        }
        x += 0.125f;
    };
    // A travelling fleet first shows designs with a size class above 0 and a chassis other than 0,
    // followed by a half-column gap. Other fleets start with the chassis 0 designs and no gap.
    if (fleet.travelling) {
        for (int k = 0; k < DESIGN_COUNT; ++k) {
            const Design& d = g->designs[k];
            if (d.valid && d.sizeclass > 0 && d.chassis != 0 && d.chassis != -1) column(k);
        }
        x += 0.0625f;
    } else {
        for (int k = 0; k < DESIGN_COUNT; ++k) {
            const Design& d = g->designs[k];
            if (d.valid && d.chassis == 0) column(k);
        }
    }
    // Designs of size class 0 come last for both kinds of fleet. Chassis -1 is kept out here as in
    // the passes above, so such a design gets no column.
    for (int k = 0; k < DESIGN_COUNT; ++k) {
        const Design& d = g->designs[k];
        if (d.valid && d.sizeclass == 0 && d.chassis != -1) column(k);
    }
}
