/*
 * Decides from the published help ids when a tooltip appears, changes or goes, then measures and
 * draws it. Each update takes the ids published since the last one as the candidate and compares
 * it with shownid, using showtimer both to count up to showing and to count down to leaving. A
 * change of target sets dirty, and the next draw of a visible tooltip fetches its text and linked
 * chapter.
 */
#include "ui/tooltip.h"

#include "ui/helptext.h"
#include "ui/playguide.h"

#include "render/font.h"
#include "render/gr.h"
#include "render/shellglobals.h"
#include "ui/guimanager.h"
#include "world/clock.h"
#include "world/interfacehooks.h"

namespace {

constexpr float SHOW_DELAY = 0.75f;    // on one target while the mouse moves
constexpr float STILL_DELAY = 0.25f;   // on one target with the mouse standing still
constexpr float HIDE_BELOW = 0.55f;    // stays 0.2 s after every target is left
constexpr float SWITCH_BELOW = 0.65f;  // switches 0.1 s after a new target is entered
constexpr double TEXT_SIZE = 0.036;
constexpr double WRAP_WIDTH = 1.0;
constexpr int32_t LAST_BUILDING_HELP = 35;

}  // namespace

Tooltip::Tooltip() = default;

void Tooltip::update(double mousex, double mousey) {
    const float dt = frametime();
    // The map's id goes before a widget's. Both are cleared below, so a target must publish again
    // every frame to stay the candidate.
    candidate = maphelpid >= 0 ? maphelpid : widgethelpid >= 0 ? widgethelpid : -1;
    x = float(mousex);
    y = float(mousey);
    widgethelpid = -1;
    maphelpid = -1;
    if (mousex != lastmousex || mousey != lastmousey) {
        lastmousex = mousex;
        lastmousey = mousey;
        stilltimer = 0.0f;
    }
    if (candidate == shownid) {
        if (shownid == -1) return;
        if (!visible) {
            showtimer += dt;
            stilltimer += dt;
            if (showtimer > SHOW_DELAY || stilltimer > STILL_DELAY) visible = 1;
        } else {
            // Refilled while the target is held, so leaving always counts down from 0.75: to 0.55
            // for hiding, to 0.65 for switching.
            showtimer = SHOW_DELAY;
        }
        return;
    }
    // With nothing on screen the target changes at once and both waits start over.
    if (!visible) {
        showtimer = 0.0f;
        stilltimer = 0.0f;
        dirty = 1;
        shownid = candidate;
        return;
    }
    showtimer -= dt;
    if (candidate == -1) {
        if (showtimer < HIDE_BELOW) {
            shownid = -1;
            visible = 0;
            dirty = 1;
        }
    } else if (showtimer < SWITCH_BELOW) {
        // visible stays 1, so the new text appears without another wait.
        dirty = 1;
        shownid = candidate;
    }
}

void Tooltip::draw() {
    if (visible != 1) return;
    if (dirty) {
        dirty = 0;
        const Chapter* linked = nullptr;
        text = helptext(shownid, &linked);
        chapter = linked ? linked->index : -1;
    }
    if (shownid == -1 || text.empty()) return;

    float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float* previous = gTextBounds;
    // The first drawing only measures the text, and the box drawn afterwards covers it where they
    // overlap. The old pointer must be put back, as bounds ends with this call.
    gTextBounds = bounds;
    drawwrappedtext(text, x + 0.01, y - 0.01, TEXT_SIZE, WRAP_WIDTH);
    gTextBounds = previous;

    float x0 = bounds[0] - 0.01f, y0 = bounds[1] - 0.01f;
    float x1 = bounds[2] + 0.02f, y1 = bounds[3] + 0.01f;
    const float w = x1 - x0, h = y1 - y0;
    const float a = gDisplayHeight > 0 ? float(gDisplayWidth) / float(gDisplayHeight) : 1.0f;
    // Keeps the box inside the right edge: with a = 1.6, w = 0.5 and x = 1.3 it moves left by 0.2.
    if (a - w < x) {
        const float shift = x - (a - w);
        x0 -= shift;
        x1 -= shift;
    }
    // Below the cursor, unless the box would leave the bottom of the screen.
    const float dy = y - float(TEXT_SIZE) - 0.05f - h < -1.0f ? h - float(TEXT_SIZE) : -0.086f;
    y0 += dy;
    y1 += dy;
    if (shownid >= 0 && shownid <= LAST_BUILDING_HELP && gGuiManager) {
        // Building tooltips sit on top of the build panel.
        float px = 0.0f, py = 0.0f;
        gGuiManager->buildpaneltop(&px, &py);
        x0 = px;
        y0 = py;
        x1 = px + w;
        y1 = py + h;
    }
    lastbox[0] = x0;
    lastbox[1] = y0;
    lastbox[2] = x1;
    lastbox[3] = y1;

    grdisable(GR_TEXTURE2D);
    grbegin(GR_QUADS);
    grcolourargb(0xEE202020u);
    grvertex2(x0, y0);
    grcolourargb(0xEE202020u);
    grvertex2(x1, y0);
    grcolourargb(0xEE404040u);
    grvertex2(x1, y1);
    grcolourargb(0xEE606060u);
    grvertex2(x0, y1);
    grend();
    grcolourargb(0xFFFFFFFFu);
    // The visible text, placed from the final box and not from the mouse.
    drawwrappedtext(text, x0 + 0.01, y1 - 0.046, TEXT_SIZE, WRAP_WIDTH);
}

bool openmanualfromtooltip() {
    GuiManager* g = gGuiManager;
    // A menu that is open or about to open blocks the key.
    if (!g || g->menu || g->nextmenu) return false;
    const Tooltip& t = g->tooltip;
    PlayGuide* guide = PlayGuide::get();
    if (!t.visible || t.chapter < 0 || !guide || t.chapter >= int32_t(guide->chapters.size())) return false;
    // Chosen before the menu is requested; if no manual window exists yet, the number is stored
    // and the window picks it up when built.
    guide->selectchapter(t.chapter);
    // Back returns to the game view.
    g->setmenu(MENU_MANUAL, MENU_NONE);
    return true;
}
