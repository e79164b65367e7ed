#include "panels.h"

#include <cstdio>

#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/scene.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/interfacelink.h"
#include "ui/playguide.h"
#include "views.h"
#include "world/colony.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/interfacehooks.h"
#include "world/planet.h"
#include "world/starsystem.h"

namespace {

constexpr double kLimit = 1.5;

// As the program's frame: the 2D overlay is drawn one unit in front of the eye.
void viewalone() {
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    benchviewframe();
}

void withpanels() {
    gGuiManager->update();
    viewalone();
}

// What a player has on screen a while into a game: a fleet picked at the home planet, its
// first colony shown, the fleets of the system on their way.
void pickmidgame() {
    Game* g = gGame;
    Planet* home = g ? g->currentplanet : nullptr;
    if (!home) return;
    if (!home->colonies.isempty()) gGuiManager->setcolony(static_cast<Colony*>(home->colonies.head));
    g->selectedfleet = home->orbitfleet;
    if (!g->selectedfleet && g->fleets.head) g->selectedfleet = static_cast<Fleet*>(g->fleets.head);
}

}  // namespace

void benchpanels(double (*time)(const char* name, void (*frame)())) {
    benchsystemsetup();
    if (!gGame) return;
    if (gTexturehandler) Font::setfont(gTexturehandler->gettextureid(TEX_FONT));
    const double bare = time("home system view, no panels", viewalone);

    Mouse mouse;  // resting at the centre, over no panel
    Mouse* previousmouse = gMouse;
    gMouse = &mouse;
    linkinterface();
    PlayGuide* guide = gPlayGuide ? nullptr : new PlayGuide;
    GuiManager* gui = new GuiManager;
    pickmidgame();
    gui->update();  // opens what the view's rules open
    int open = 0;
    for (linkable* l = gui->openwindows.head; l; l = l->next) ++open;
    const double full = time("home system view, every panel open", withpanels);

    delete gui;
    delete guide;
    setinterfacehooks(nullptr);
    setscenehooks(nullptr);
    gMouse = previousmouse;
    std::printf("%-42s %8.3f ms/frame  %5.2fx the view alone (%d windows open; at most %.2fx)\n",
                "home system view, every panel open", full, bare > 0 ? full / bare : 0.0, open, kLimit);
    std::fflush(stdout);
}
