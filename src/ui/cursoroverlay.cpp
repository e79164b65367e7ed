// What follows the cursor over the map: the preview of the chosen building, drawn by the
// scene's 2D pass under the message bar and the windows, and the deployment hint of a
// selected travelling fleet, drawn over the scene or the menu screen.
#include <string>

#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/texturehandler.h"
#include "ui/gameview.h"
#include "ui/guimanager.h"
#include "ui/image.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/starsystem.h"
#include "world/viewhooks.h"

namespace {

constexpr uint32_t kBuildable = 0xA040FF40u, kRefused = 0xA0FF4040u;
constexpr float kPreviewSize = 0.132f;

// The colour code of a fleet's strength against a defence.
const char* threatcolour(int defence, int strength) {
    if (defence <= 0) return "fff";
    const double s = strength;
    if (defence > 1.5 * s) return "f00";
    if (defence > 1.25 * s) return "f80";
    if (defence > s) return "ff0";
    if (defence > 0.75 * s) return "8f0";
    return "0f0";
}

bool ontravellinglist(const Game& g, const Fleet* f) { return f && f->owner == &g.fleets; }

// The map's cursor marks show only over the game view, and not while a dialog or a battle
// holds it.
bool cursormarksshown() {
    const GuiManager* gm = gGuiManager;
    return gm && gGame && gMouse && !gm->menu && !gm->modal && !gm->battle;
}

}  // namespace

void drawbuildpreview() {
    if (!cursormarksshown()) return;
    GuiManager* gm = gGuiManager;
    Game* g = gGame;
    Mouse* mouse = gMouse;
    Planet* planet = g->currentplanet;
    const int sector = g->hoveredsector;
    if (!g->buildpanelopen() || !planet || !planet->validsector(sector) || selectedsectorishub() ||
        gm->tooltip.visible == 1)
        return;
    const int r = planet->canbuild(sector, g->buildtype, missionplayerfaction());
    grcolourargb(r == 0 ? kBuildable : kRefused);
    grenable(GR_BLEND);
    grbindtexture(GR_TEXTURE2D, guitexture(TEX_BUILDINGIMAGES));
    const int t = g->buildtype;
    const float column = float(t % 8), row = float(t / 8 + 1);
    const float s0 = column * 0.125f + 0.002f, t0 = 1.0f - row * 0.125f + 0.002f;
    const float x = float(mouse->x), y = float(mouse->y);
    drawtexturedquad(x, y - kPreviewSize, x + kPreviewSize, y, s0, t0, s0 + 0.121f, t0 + 0.121f);
    grbindtexture(GR_TEXTURE2D, -1);
}

void drawcursoroverlay() {
    if (!cursormarksshown()) return;
    GuiManager* gm = gGuiManager;
    Game* g = gGame;
    Mouse* mouse = gMouse;

    Fleet* fleet = g->selectedfleet;
    const int body = gm->hoveredplanet;
    if (ontravellinglist(*g, fleet) && g->viewlevel >= VIEW_INNER_SYSTEM && g->viewlevel <= VIEW_GALAXY &&
        (body != -1 || gm->hoveredsystem != -1)) {
        std::string text = "  >Deploy Fleet";
        if (body != -1 && g->currentsystem && body < g->currentsystem->planetcount) {
            const int defence =
                gMissionHooks ? gMissionHooks->planetdefence(&g->currentsystem->planets[body]) : 0;
            text = std::string("<#") + threatcolour(defence, fleet->strength()) + ">" + text + "</col>";
        }
        drawwrappedtext(text, mouse->x, mouse->y - 0.05, 0.025, 1.0);
    }
}
