/*
 * Draws the column of message icons at the right edge of the screen and tells which one the mouse
 * is over. Message::position is the one source of an icon's place, shared by drawing and hit
 * testing, so the two agree while icons slide. MessageLog walks the first kBarSlots messages, and
 * the slot index it passes down sets the height. The messageglue functions wrap the renderer, font
 * and mouse, and drawing relies on a shared current colour that stays in force between calls.
 */
#include "ui/messagebar.h"

#include <algorithm>
#include <cmath>

#include "campaign/gametext.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "world/message.h"
#include "world/messageglue.h"
#include "world/messagelog.h"

namespace messageglue {

float aspect() { return gGuiManager ? gGuiManager->aspect() : 4.0f / 3.0f; }

// The interface's mouse; with none the pointer is far off the bar.
void mouse(double& x, double& y) {
    x = gMouse ? gMouse->x : -10.0;
    y = gMouse ? gMouse->y : -10.0;
}

// The bar's icons and texts go through the drawing layer and the font.
void enableblend() {
    grenable(GR_BLEND);
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
}
void setcolour(uint32_t argb) { grcolourargb(argb); }
uint32_t currentcolour() { return gCurrentColour; }
// Shifting down by 25 and up by 24 halves the alpha, rounding down: 0xFF becomes 0x7F, with the
// colour bits untouched.
void halvealpha() { gCurrentColour = ((gCurrentColour >> 25) << 24) | (gCurrentColour & 0xFFFFFFu); }
void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    grbegin(GR_QUADS);
    grtexcoord2(u0, v0);
    grvertex2(x0, y0);
    grtexcoord2(u1, v0);
    grvertex2(x1, y0);
    grtexcoord2(u1, v1);
    grvertex2(x1, y1);
    grtexcoord2(u0, v1);
    grvertex2(x0, y1);
    grend();
}
void drawtextright(const std::string& text, float x, float y, float size) {
    ::drawtextright(text, x, y, size);
}
void drawtextcentred(const std::string& text, float x, float y, float size) {
    ::drawtextcentred(text, x, y, size);
}
void drawtext(const std::string& text, float x, float y, float size) { drawtextleft(text, x, y, size); }
void bindicons() {
    grenable(GR_TEXTURE2D);
    if (gTexturehandler) grbindtexture(GR_TEXTURE2D, gTexturehandler->gettextureid(TEX_SPACEICONS));
}
void beginbar() {
    bindicons();
    enableblend();
}
void endbar() { grdisable(GR_TEXTURE2D); }
// Gives the help-region markup itself: there are no help regions to resolve it against.
std::string hovertag(int helpid) { return "<?" + std::to_string(helpid) + ">"; }

}  // namespace messageglue

// From slide 0 to 1 the icon moves from its slot to y 0.5, and from 1 to 2 it moves right by its
// own width, past the screen edge. At slide 0, slot 0 sits at 0.5 - 12 * 0.075 = -0.4 and each
// later slot 0.075 higher.
void Message::position(int slot, float& x, float& y) const {
    const float x0 = messageglue::aspect() - 0.075f;
    if (slide <= 1.0f) {
        x = x0;
        y = 0.5f - (1.0f - slide) * float(12 - slot) * 0.075f;
    } else {
        x = x0 + (slide - 1.0f) * 0.075f;
        y = 0.5f;
    }
}

bool Message::hittest(int slot) const {
    float x, y;
    position(slot, x, y);
    double mx, my;
    messageglue::mouse(mx, my);
    // Only the icon counts, not its title. The comparisons are strict, so a point exactly on an
    // edge shared by two icons hits neither.
    return x < mx && mx < x + 0.075f && y - 0.075f < my && my < y;
}

namespace {
// Rounds down where plain division rounds towards zero: -1 by 8 gives row -1, which leaves column
// 7 rather than a negative one.
int floordiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

void Message::draw(int slot) const {
    float x, y;
    position(slot, x, y);
    int cell = (icon == 1 && read) ? 7 : icon;
    int row = floordiv(cell, 8);
    int column = cell - row * 8;
    float cu = float(column) * 0.1f, cv = 0.2f - float(row) * 0.1f;
    uint32_t colour = 0xFFFFFFFFu;
    if (timer > 0.0f && std::fmod(timer, 0.5f) < 0.25f) colour = 0xFF888888u;
    // Below zero the timer runs a fade that starts past -45 and ends at -60: at -52.5, a is 0.125
    // and the alpha 128. The max keeps a later timer from giving a negative alpha.
    if (timer < 0.0f) {
        float a = timer / 60.0f + 1.0f;
        if (a < 0.25f) {
            messageglue::enableblend();
            colour = (uint32_t(std::lround(std::max(0.0f, 4.0f * a) * 255.0f)) << 24) | 0xFFFFFFu;
        }
    }
    messageglue::setcolour(colour);
    // The title before was drawn with the font's texture: each icon binds the sheet again.
    messageglue::bindicons();
    messageglue::quad(x, y - 0.075f, x + 0.075f, y, cu, cv, cu + 0.1f, cv + 0.1f);
    // Done after the quad, so the title is dimmed but the icon is not.
    if (read) messageglue::halvealpha();
    if (!title.empty()) messageglue::drawtextright(title, x - 0.019f, y - 0.056f, 0.036f);
    if (link != -1 && !messageglue::objectivedone(link)) {
        messageglue::setcolour(0xFFFFFF00u);
        messageglue::drawtextcentred(icontag(15), x + 0.0375f, y - 0.0625f, 0.05f);
    }
}

int MessageLog::hittest() const {
    int n = std::min(count, int(kBarSlots));
    for (int i = 0; i < n; ++i)
        if (array[i]->hittest(i)) return i;
    return -1;
}

void MessageLog::draw() const {
    int n = std::min(count, int(kBarSlots));
    messageglue::beginbar();
    for (int i = 0; i < n; ++i) array[i]->draw(i);
    messageglue::endbar();
    if (count > kBarSlots) {
        std::string label = messageglue::hovertag(4274) + "+" + std::to_string(count - kBarSlots) + "<?>";
        // Pulses between 0.5 and 1 once every two units of the clock, which gives grey levels from
        // 128 to 255.
        float g = 0.75f + 0.25f * float(std::sin(M_PI * messageglue::realclock()));
        uint32_t c = uint32_t(std::lround(std::min(1.0f, std::max(0.0f, g)) * 255.0f));
        messageglue::setcolour(0xFF000000u | c << 16 | c << 8 | c);
        messageglue::drawtext(label, messageglue::aspect() - 0.075f, 0.44375f, 0.05f);
    }
}
