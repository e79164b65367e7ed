#pragma once
// The GUI manager owns every window of the running game: the heads-up panels, the dialogs,
// the message window, the research and design windows (each a PanelWindow kept in the open or
// the closed list), the menu screens, the floating texts that rise from the cursor, and the
// tooltip. One instance at a time, in gGuiManager; every new-game reset builds a new one.
//
// The open list's order is drawing and input order: its tail is on top.

#include <cstdint>
#include <string>

#include "foundation/linklist.h"
#include "render/scene.h"
#include "ui/tooltip.h"
#include "ui/widget.h"
#include "world/interfacehooks.h"

class Colony;
class ColonyStatsPanel;
class Fleet;
class Planet;
class GridLayout;
class IconImage;
class Image;
class MenuScreen;
class ScrollBar;
class ScrollTextList;
class Theme;

constexpr int GUI_PANEL_COUNT = 14;  // indices 0..13; 11 names no panel
constexpr int PANEL_TOPBAR = 0;
constexpr int PANEL_PLANETBAR = 1;
// PANEL_BUILD, PANEL_COLONY, PANEL_MESSAGE, PANEL_RESEARCH, PANEL_DESIGN, PANEL_FLEET and
// PANEL_FLEETCOMPOSITION, and the menu modes (MENU_*), are the world's.
constexpr int PANEL_COLONYLIST = 7;
constexpr int PANEL_PLANETLIST = 8;
constexpr int PANEL_COLONISE = 9;
constexpr int PANEL_TRAVEL = 10;

constexpr int32_t KEY_ESCAPE = 7;  // the game's key code of Esc

// The two shared button themes of the game's windows.
class DefaultThemes {
  public:
    DefaultThemes();
    ~DefaultThemes();
    DefaultThemes(const DefaultThemes&) = delete;
    DefaultThemes& operator=(const DefaultThemes&) = delete;

    Theme* buttontheme;
    Theme* selectedtheme;
};
// The live manager's themes; null while none is built.
extern DefaultThemes* gDefaultThemes;

// A short-lived text or amount rising from where the cursor was and fading out in a second.
class FloatingText : public linkable {
  public:
    FloatingText(float x, float y, uint32_t colour, int32_t amount, const std::string& text);
    float x, y;
    uint32_t colour;  // its alpha byte is replaced when drawn
    int32_t amount;   // 0 shows text
    uint8_t dead = 0;
    float alpha = 1.0f;
    std::string text;
};

class GuiManager {
  public:
    GuiManager();
    ~GuiManager();
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    static GuiManager* get();
    // Replaces the manager with a new one, keeping the open menu mode and the back mode. While
    // a menu step or an input pass of the old manager is running, the old one is only taken
    // out of service; it is deleted when that step returns.
    static void rebuild();

    PanelWindow* panel(int index);
    bool ispanelopen(int index);
    void showpanel(int index, bool show);
    void togglepanel(int index);

    void setmenu(int32_t mode, int32_t back);
    // Opens a screen that is already built, as setmenu does with the one it builds.
    void openmenu(MenuScreen* screen, int32_t back);
    bool updatemenu();
    bool onkey(int32_t key);
    bool drawmenu();

    void update();
    void handleinput();
    void drawoverlay();

    void addfloatingtext(const char* text, uint32_t colour);
    void addfloatingnumber(int32_t amount, uint32_t colour);
    void setportrait(int32_t n);
    // Opens the message window with a message's body (widget 48), date line (4153), sender
    // caption (4154) and portrait, offering Finish alone or Close with Go To when asked.
    void showmessagewindow(const std::string& body, const std::string& date, const std::string& caption,
                           int32_t advisor, bool finish, bool gotobutton);
    void showgotobutton(bool show);
    void showfinishbutton(bool show);
    void showclosebutton(bool show);
    void setcolony(Colony* colony);
    void showtraveldialog(const std::string& text, const std::string& buttontext);
    void showcolonisedialog(const std::string& text, bool enabled);
    void showtechnology(int32_t id);
    double aspect() const;
    void viewport(double& x, double& y, double& aspect) const;
    void buildpaneltop(float* x, float* y);

    int32_t backmode = 0;
    MenuScreen* menu = nullptr;      // shown now; null while the game view is shown
    MenuScreen* nextmenu = nullptr;  // shown from the next frame; equal to menu when none is pending
    linklist openwindows;
    linklist closedwindows;
    linklist floatingtexts;  // oldest first

    PanelWindow* topbar = nullptr;
    PanelWindow* buildpanel = nullptr;
    PanelWindow* colonypanel = nullptr;
    PanelWindow* colonylist = nullptr;
    PanelWindow* colonisedialog = nullptr;
    PanelWindow* traveldialog = nullptr;
    PanelWindow* planetlist = nullptr;
    PanelWindow* planetbar = nullptr;
    PanelWindow* messagewindow = nullptr;
    PanelWindow* fleetpanel = nullptr;
    PanelWindow* fleetcomposition = nullptr;
    PanelWindow* researchwindow = nullptr;
    PanelWindow* designwindow = nullptr;

    Widget* speedbuttons[4] = {};
    GridLayout* buildgrid = nullptr;
    Widget* gotobutton = nullptr;
    Widget* finishbutton = nullptr;
    Widget* closebutton = nullptr;
    Widget* nextcolonybutton = nullptr;
    Widget* prevcolonybutton = nullptr;
    Image* portrait = nullptr;        // held by portraitframe's theme
    Widget* portraitframe = nullptr;  // the message window's widget that shows the portrait
    GridLayout* researchgrid = nullptr;
    Theme* techpreview = nullptr;
    ScrollTextList* techtext = nullptr;
    int32_t techshown = -1;  // the technology the preview and its text show, -1 none
    ScrollBar* techscrollbar = nullptr;
    GridLayout* chassisgrid = nullptr;
    GridLayout* equipmentgrid = nullptr;
    GridLayout* modulegrid = nullptr;
    ColonyStatsPanel* colonystats = nullptr;  // widget 41 of the colony panel

    Tooltip tooltip;
    uint8_t modal = 0;   // a modal panel (4, 5, 6, 9 or 10) is open
    uint8_t battle = 0;  // the current planet is in combat
    int32_t hoveredplanet = -1;
    int32_t hoveredsystem = -1;

    uint8_t newday = 0;        // a day passed since the panels were last refreshed
    Colony* colony = nullptr;  // shown in the colony panel
    // The save-name entry of the save-slot screen takes typed keys while it is active.
    bool nameentry = false;

  private:
    void build();
    void buildhud(Theme* plain, Theme* frame);
    void buildfleetpanels(Theme* plain, Theme* frame);
    void buildwindows(Theme* plain, Theme* frame);
    void builddesignwindow(Theme* plain, Theme* frame);
    void buildresearchwindow(Theme* plain, Theme* frame);
    void clearmenus();
    void refreshbuttons();
    void placebuildgrid(int32_t rows);
    void refreshvisibility(int view, bool ctrl);
    void rebuildcolonylist();
    void rebuildplanetlist();
    void refreshtexts(PanelWindow* w);
    void refreshdesignwindow();
    void refreshdesigntexts(PanelWindow* w);
    void refreshfleetpanel(Planet* planet);
    void refreshcomposition(Fleet& fleet);
    void dispatchevents();
    void open(PanelWindow* w);
    void close(PanelWindow* w);
    bool isopen(const PanelWindow* w) const;
    PanelWindow** panelslot(int index);
    bool menustep();
    void refreshmodal();
    void stepfloatingtexts();
    void drawfloatingtexts();

    DefaultThemes* themes = nullptr;  // this manager's own, also in gDefaultThemes while it is live
    TooltipHelpSink helpsink{&tooltip};
};

extern GuiManager* gGuiManager;

class Design;
// The design the design window shows for d: its upgrade while it has one.
const Design* showndesign(const Design* d);
// The prototype button's text for the design in edit (null for none); *enabled says whether
// the button can be pressed.
std::string prototypetext(const Design* d, bool* enabled);

// The building types of the build panel, in button order.
constexpr int BUILDPANEL_TYPE_COUNT = 30;
extern const int32_t gBuildPanelTypes[BUILDPANEL_TYPE_COUNT];
// "<?n>": the markup that opens help region n.
std::string hovertag(int32_t n);

// The texture id of a standard texture slot (TEX_*), -1 without a texture table.
int32_t guitexture(int32_t slot);
// A new theme of the three button textures as frames: normal, hover and pressed.
Theme* framebuttontheme();

// Texture id of the icon atlas, -1 until a manager is built.
extern int32_t gIconAtlasTexture;
// The portrait pictures by number.
constexpr int32_t HEADPICTURE_COUNT = 20;
extern const char* const gHeadPictures[HEADPICTURE_COUNT];

// An icon of the atlas at cell (column, row); background -1 for none, else the cell
// (background, 14).
IconImage* makeiconimage(int32_t column, int32_t row, int32_t background);
// A theme of the icon (normal), a copy of it with margin and bright background (hover) and the
// disabled image.
Theme* cloneiconimage(IconImage* image, Image* disabled);
// The atlas cell of a chassis: u, v and the cell's size.
void chassisicon(int32_t chassis, float* u, float* v, float* size);

// Hides the message window while the mission runs.
void closemessagepanel();
