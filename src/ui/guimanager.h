#pragma once
// The interface manager: panels, menu screens and the per-frame input pass.
// It keeps only what the world asks of it: which panels are open, the menu screen's mode and
// the frame's input flags. It builds no windows and draws no menu screens.

#include <cstdint>

#include "world/interfacehooks.h"

class Colony;
class Widget;

// Written each frame by the themed widget under the mouse (its value), -1 none.
extern int32_t gHoveredWidget;

constexpr int GUI_PANEL_COUNT = 14;

// The panel indices and menu modes (PANEL_*, MENU_*) are the world's.
struct MenuScreen {
    int mode = 0;
    int backmode = 0;
};

class GuiManager {
public:
    GuiManager();
    ~GuiManager();
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    static GuiManager* get();
    void rebuild();
    void update();
    bool updatemenu();
    void setmenu(int mode, int backmode);
    bool drawmenu();
    void handleinput();
    void drawoverlay();
    bool onkey(int key);
    float aspect() const;

    Widget* panel(int index);
    void showpanel(int index, bool show);
    void togglepanel(int index);
    bool ispanelopen(int index) const;
    void setcolony(Colony* colony);

    uint8_t modalpanel = 0;
    uint8_t battleview = 0;
    int32_t hoveredplanet = -1;
    int32_t hoveredsystem = -1;
    uint8_t newday = 0;
    MenuScreen* menu = nullptr;  // the open menu screen, null when none
    int32_t wheel = 0;
    uint8_t shipdisplay = 0;
    Colony* colony = nullptr;  // shown in the colony panel
    // The save-name entry of the save-slot screen takes typed keys while it is active.
    bool nameentry = false;

private:
    void refreshmodal();

    bool open[GUI_PANEL_COUNT] = {};
    bool menurequested = false;
    int requestedmode = 0;
    int requestedback = 0;
};

extern GuiManager* gGuiManager;

// Hides the message window while the mission runs.
void closemessagepanel();
// Gives the autosave timer the frame time.
void updateautosave(float frametime);
