#pragma once
// What the world asks of the interface: its menu screens and panels, the per-frame input
// pass and the autosave timer. The interface layer implements it and the program wires it
// at start-up; until then (and in the world's own tests) the Null implementation answers as
// if no interface existed: no menu screen is open, no panel is open, nothing is shown.

#include <cstdint>
#include <string>

class Colony;

// Panel indices of the interface manager.
constexpr int PANEL_BUILD = 2;
constexpr int PANEL_COLONY = 3;
constexpr int PANEL_MESSAGE = 4;
constexpr int PANEL_RESEARCH = 5;
constexpr int PANEL_DESIGN = 6;
constexpr int PANEL_FLEET = 12;
constexpr int PANEL_FLEETCOMPOSITION = 13;

// Menu modes of the menu screen.
constexpr int MENU_NONE = -1;
constexpr int MENU_MAIN = 0;
constexpr int MENU_INGAME = 1;
constexpr int MENU_MANUAL = 2;
constexpr int MENU_LEVELS = 6;
constexpr int MENU_STORY = 7;

class InterfaceHooks {
  public:
    // Game::Game makes the interface manager and the play guide; ~Game deletes them.
    virtual void create() = 0;
    virtual void destroy() = 0;
    virtual void rebuild() = 0;
    // Runs the menu screen; false while one is open (the world then stands still).
    virtual bool updatemenu() = 0;
    virtual void setmenu(int mode, int backmode) = 0;
    // Draws the menu screen; false when none is open.
    virtual bool drawmenu() = 0;
    virtual void update() = 0;
    virtual void handleinput() = 0;
    virtual bool onkey(int key) = 0;
    virtual void showpanel(int index, bool show) = 0;
    virtual bool ispanelopen(int index) = 0;
    virtual bool modalpanelopen() = 0;
    virtual void setcolony(Colony* colony) = 0;
    virtual void closemessagepanel() = 0;
    // The game view's commands: panels toggled, a technology shown in the research window,
    // the digit key held bound to a building type, the travel order carried out, the travel
    // dialog filled for a body of the current star system, and the camera turned to the next
    // sector holding a building type (-1: the type used last).
    virtual void togglepanel(int index) = 0;
    virtual void showtechnology(int widget) = 0;
    virtual void bindheldkey(int type) = 0;
    virtual void executedeploy() = 0;
    virtual void confirmdeploy(int planet) = 0;
    virtual void gotonextbuilding(int type) = 0;
    virtual void updateautosave(float frametime) = 0;
    // Frame bookkeeping: the hovered widget and sound cue are cleared at the frame's start,
    // the wheel at its end; a new day is flagged for the panels.
    virtual void clearhover() = 0;
    virtual void clearwheel() = 0;
    virtual void clearshipdisplay() = 0;
    virtual void marknewday() = 0;
    // The next n frames are only cleared.
    virtual void setblankframes(int n) = 0;
    // Fills the message window with a message and opens it: body, date line, sender
    // caption, the sender's portrait (advisor id) and which buttons are offered.
    virtual void showmessagewindow(const std::string& body, const std::string& date,
                                   const std::string& caption, int advisor, bool finish, bool gotobutton) = 0;
    // What the sound chooser watches: the open menu screen's mode (MENU_NONE when none), the
    // body and star system under the mouse and the value of the hovered widget (-1 none).
    virtual int menumode() = 0;
    virtual int hoveredplanet() = 0;
    virtual int hoveredsystem() = 0;
    virtual int hoveredwidget() = 0;
    // A text or an amount rising from the cursor in an RGB colour (the fade sets the alpha).
    virtual void addfloatingtext(const std::string& text, uint32_t rgb) = 0;
    virtual void addfloatingnumber(int amount, uint32_t rgb) = 0;

    virtual ~InterfaceHooks() = default;
};

class NullInterfaceHooks : public InterfaceHooks {
  public:
    void create() override {}
    void destroy() override {}
    void rebuild() override {}
    bool updatemenu() override { return true; }
    void setmenu(int, int) override {}
    bool drawmenu() override { return false; }
    void update() override {}
    void handleinput() override {}
    bool onkey(int) override { return false; }
    void showpanel(int, bool) override {}
    bool ispanelopen(int) override { return false; }
    bool modalpanelopen() override { return false; }
    void setcolony(Colony*) override {}
    void closemessagepanel() override {}
    void togglepanel(int) override {}
    void showtechnology(int) override {}
    void bindheldkey(int) override {}
    void executedeploy() override {}
    void confirmdeploy(int) override {}
    void gotonextbuilding(int) override {}
    void updateautosave(float) override {}
    void clearhover() override {}
    void clearwheel() override {}
    void clearshipdisplay() override {}
    void marknewday() override {}
    void setblankframes(int) override {}
    void showmessagewindow(const std::string&, const std::string&, const std::string&, int, bool,
                           bool) override {}
    int menumode() override { return MENU_NONE; }
    int hoveredplanet() override { return -1; }
    int hoveredsystem() override { return -1; }
    int hoveredwidget() override { return -1; }
    void addfloatingtext(const std::string&, uint32_t) override {}
    void addfloatingnumber(int, uint32_t) override {}
};

// The wired interface, or a Null one when none is wired. setinterfacehooks(nullptr) goes
// back to the Null one.
InterfaceHooks& interfacehooks();
void setinterfacehooks(InterfaceHooks* hooks);
