/*
 * Passes the questions and orders of the world and the scene on to the interface. Two objects
 * without state of their own do this, one for each hook interface, and linkinterface registers
 * both. Most calls go to the interface manager, and the rest to free functions, the hotkey table,
 * the message log or shared globals. Without a manager, the orders meant for it are dropped and
 * the questions get a fixed answer.
 */
#include "ui/interfacelink.h"

#include "render/scene.h"
#include "ui/deploy.h"
#include "ui/gameview.h"
#include "ui/guimanager.h"
#include "ui/hotkeys.h"
#include "ui/menuscreen.h"
#include "ui/layout.h"
#include "ui/planetqueries.h"
#include "ui/playguide.h"
#include "ui/saveslots.h"
#include "render/shellglobals.h"
#include "world/game.h"
#include "world/interfacehooks.h"

namespace {

// Every call asks gGuiManager afresh: the Game makes and deletes it, and code may run
// while there is none.
class GuiHooks : public InterfaceHooks {
  public:
    virtual ~GuiHooks() = default;
    // The new pointers are not kept here; destroy reaches both objects through the globals
    // gPlayGuide and gGuiManager.
    void create() override {
        new PlayGuide;
        new GuiManager;
    }
    // Deletes in the reverse order of create. Deleting a null pointer does nothing, so no test is
    // needed.
    void destroy() override {
        delete gGuiManager;
        delete gPlayGuide;
    }
    void rebuild() override {
        if (gGuiManager) gGuiManager->rebuild();
    }
    // The answer without a manager is true here, while the other yes-or-no hooks answer false.
    bool updatemenu() override { return gGuiManager ? gGuiManager->updatemenu() : true; }
    void setmenu(int mode, int backmode) override {
        if (gGuiManager) gGuiManager->setmenu(mode, backmode);
    }
    bool drawmenu() override { return gGuiManager && gGuiManager->drawmenu(); }
    void update() override {
        if (gGuiManager) gGuiManager->update();
    }
    void handleinput() override {
        if (gGuiManager) gGuiManager->handleinput();
    }
    bool onkey(int key) override { return gGuiManager && gGuiManager->onkey(key); }
    void showpanel(int index, bool show) override {
        if (gGuiManager) gGuiManager->showpanel(index, show);
    }
    bool ispanelopen(int index) override { return gGuiManager && gGuiManager->ispanelopen(index); }
    bool modalpanelopen() override { return gGuiManager && gGuiManager->modal; }
    void setcolony(Colony* colony) override {
        if (gGuiManager) gGuiManager->setcolony(colony);
    }
    // The leading :: selects the free function; without it the method would call itself without
    // end. The same goes for the other hooks that share their name with a free function.
    void closemessagepanel() override { ::closemessagepanel(); }
    void togglepanel(int index) override {
        if (gGuiManager) gGuiManager->togglepanel(index);
    }
    void showtechnology(int widget) override {
        if (gGuiManager) gGuiManager->showtechnology(widget);
    }
    void bindheldkey(int type) override { HotkeyTable::get()->bindheldkey(type); }
    void executedeploy() override { ::executedeploy(); }
    void confirmdeploy(int planet) override { ::confirmdeploy(planet); }
    void gotonextbuilding(int type) override { ::gotonextbuilding(type); }
    void updateautosave(float frametime) override { ::updateautosave(frametime); }
    void clearhover() override { gHoveredWidget = -1; }
    // ScrollList and ScrollBar read gWheelSteps without using it up, so steps left standing would
    // scroll again at the next input pass.
    void clearwheel() override { gWheelSteps = 0; }
    void clearshipdisplay() override { gHideInterface = 0; }
    void marknewday() override {
        if (gGuiManager) gGuiManager->newday = 1;
    }
    void setblankframes(int n) override { gBlankFrames = n; }
    void showmessagewindow(const std::string& body, const std::string& date, const std::string& caption,
                           int advisor, bool finish, bool gotobutton) override {
        // A message that arrives while there is no manager is dropped, not kept for later.
        if (gGuiManager) gGuiManager->showmessagewindow(body, date, caption, advisor, finish, gotobutton);
    }
    // The manager can exist without a menu, so both pointers are tested and either one missing
    // gives MENU_NONE.
    int menumode() override { return gGuiManager && gGuiManager->menu ? gGuiManager->menu->mode : MENU_NONE; }
    // Callers must be ready for -1, which is also the answer when there is no manager.
    int hoveredplanet() override { return gGuiManager ? gGuiManager->hoveredplanet : -1; }
    int hoveredsystem() override { return gGuiManager ? gGuiManager->hoveredsystem : -1; }
    int hoveredwidget() override { return gHoveredWidget; }
    void addfloatingtext(const std::string& text, uint32_t rgb) override {
        // The pointer from c_str is good only while text lives, so it must not be kept beyond the
        // call.
        if (gGuiManager) gGuiManager->addfloatingtext(text.c_str(), rgb);
    }
    void addfloatingnumber(int amount, uint32_t rgb) override {
        if (gGuiManager) gGuiManager->addfloatingnumber(amount, rgb);
    }
};

GuiHooks sHooks;

// The scene's questions, answered by the interface manager and the game's message log.
class GuiSceneHooks : public SceneHooks {
  public:
    bool battleview() override { return gGuiManager && gGuiManager->battle; }
    int32_t hoveredplanet() override { return gGuiManager ? gGuiManager->hoveredplanet : -1; }
    int32_t hoveredsystem() override { return gGuiManager ? gGuiManager->hoveredsystem : -1; }
    void drawbuildpreview() override { ::drawbuildpreview(); }
    void drawmessagebar() override {
        // The message log belongs to the game, so the test here is for gGame and not for the
        // manager.
        if (gGame) gGame->messagelog.draw();
    }
    void drawoverlay() override {
        if (gGuiManager) gGuiManager->drawoverlay();
    }
};

GuiSceneHooks sSceneHooks;

}  // namespace

// Both objects live at namespace scope, so their addresses stay valid while the program runs. No
// manager has to exist yet, since the hooks look for it when they are called.
void linkinterface() {
    setinterfacehooks(&sHooks);
    setscenehooks(&sSceneHooks);
}
