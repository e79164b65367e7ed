/*
 * Builds and draws the widgets of the heads-up display: fleet buttons, research icons, the colony
 * panel and its list rows, and the planet buttons. Fleet panels and colony rows take their figures
 * once, when their children are built, and show changes only after being built again; the research
 * status, colony panel and planet buttons read the world at each draw. Both kinds of research
 * button pass through drawtechnology, which borrows the widget's rectangle and a global image
 * margin and puts them back. The colony gauge is a single batch of triangles whose helpers work
 * from the current drawing colour. Parts that are not widgets report hover help by writing to
 * gWidgetHelpTarget.
 */
#include "ui/hudwidgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/util.h"
#include "render/fleetgauge.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "ui/guimanager.h"
#include "ui/hudtext.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/design.h"
#include "world/faction.h"
#include "world/fleet.h"
#include "world/game.h"
#include "world/missionhooks.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/ship.h"

namespace {

// Gives -1 while there is no texture handler, so widgets can still be built then.
int32_t texture(int32_t slot) {
    Texturehandler* th = Texturehandler::get();
    return th ? th->gettextureid(slot) : -1;
}

Widget* picture(int32_t slot, float u, float v, float w, float h) {
    return new Widget(new Theme(new Image(texture(slot), u, v, w, h)));
}

// A theme without images: a child with no theme of its own would draw its parent's image.
Theme* plaintheme() { return new Theme; }

int32_t playerfaction() { return gMissionHooks ? gMissionHooks->playerfaction() : -1; }

std::string num(int64_t v) { return std::to_string(v); }

// A line of text centred in its widget, drawn smaller when it would come closer to the
// widget's sides than the margin: a fleet button's place name, which would otherwise run
// into the name on the next button.
class FittedText : public Widget {
  public:
    FittedText() : Widget(plaintheme()) {}
    void drawcontent(GuiOrigin origin) override {
        if (text.empty()) return;
        double size = kTextHeight;
        const double room = width - 2.0 * kMargin;
        // The width is measured at size 1 and scales with the size. A widget 0.25 wide has room
        // for 0.225, so a text measuring 6 would need 0.3 at full size and is drawn at 0.225 / 6 =
        // 0.0375 instead. Without positive room the full size stays.
        const double w = measuremarkuptext(text);
        if (w * size > room && w > 0.0 && room > 0.0) size = room / w;
        drawmarkuptextcentred(text, origin.x + width / 2.0f, origin.y + height / 2.0f - size / 2.0, size,
                              enabled ? 0xFFFFFFFFu : 0xFFFFFF00u);
    }

  private:
    static constexpr double kTextHeight = 0.05;
    static constexpr double kMargin = 0.0125;
};

}  // namespace

// ---- Fleet buttons

void fillfleetpanel(FleetButton* b, Fleet* f, bool orbit) {
    b->visible = 1;
    b->fleet = f;
    // The old children go before the test for a null fleet, so a button that loses its fleet ends
    // up hidden, empty and with no completion left over.
    b->clearchildren();
    b->completion = 0.0f;
    if (!f) {
        b->visible = 0;
        return;
    }
    int32_t ordered = 0, full = 0, present = 0, built = 0;
    for (int k = 0; k < DESIGN_COUNT; ++k) {
        const int32_t count = f->ordered ? f->ordered[k] : 0;
        ordered += count;
        // Work is counted per craft: 2 wings of 4 craft with a build time of 10 make 80. Without
        // the design table the sum stays 0, which later leaves the completion at 0.
        if (count && gGame && gGame->designs)
            full += gGame->designs[k].wingsize() * count * gGame->designs[k].buildtime;
    }
    for (linkable* l = f->ships.head; l; l = l->next) {
        const Ship* s = static_cast<const Ship*>(l);
        ++present;
        // Uses the same measure as the full amount, with the craft actually there, so the two can
        // be divided.
        if (s->design) built += s->design->buildtime * s->crafts;
    }
    bool idle = false;
    float u = 0.5f;
    // Combat wins over travel, and travel over idling. A fleet with no ships present or ordered
    // keeps the fourth picture and is not idle, so it gets no completion.
    if (present > 0 || ordered > 0) {
        if (f->location && f->location->combat)
            u = 0.125f;
        else if (f->destination)
            u = 0.25f;
        else {
            u = 0.0f;
            idle = true;
        }
    }
    const float v = orbit ? 0.5f : 0.375f;
    Widget* status = picture(TEX_RESEARCHICONS, u, v, 0.125f, 0.125f);
    b->addchild(status);
    status->setrect(0.0f, 0.0f, 0.25f, 0.25f);
    if (f->destination) {
        // A trip with no days either way has not begun: no bar rather than 0 / 0.
        const int32_t total = f->daysleft + f->daystravelled;
        // The share of the trip already made: 3 days left and 1 travelled give 0.25. It scales
        // both the piece of texture and the rectangle, so the bar uncovers its image instead of
        // squeezing it.
        const float done = total > 0 ? 1.0f - float(f->daysleft) / float(total) : 0.0f;
        Widget* bar = picture(TEX_RESEARCHICONS, 0.375f, 0.375f, done * 0.125f, 0.125f);
        b->addchild(bar);
        bar->setrect(0.0f, 0.0f, done * 0.25f, 0.25f);
    }
    if (present >= 1 || ordered >= 1) {
        Widget* count = new Widget(plaintheme());
        b->add(count, -1, num(present) + "/" + num(ordered));
        count->setrect(0.0f, 0.0f, 0.25f, 0.125f);
    }
    if (idle && full > 0) {
        // Days spent on the current ship count only while one is being built. With 40 of 80 done
        // and 4 days under way the completion is 44 / 80 = 0.55.
        const int32_t underway = f->building >= 0 && ordered > 0 ? f->builddays : 0;
        b->completion = float(built + underway) / float(full);
    }
    Widget* name = new FittedText;
    // A destination takes the place of the location and is marked with ">". With neither, the text
    // is empty and FittedText draws nothing.
    const Planet* place = f->destination ? f->destination : f->location;
    b->add(name, -1, (f->destination ? ">" : "") + (place ? place->name : std::string()));
    name->setrect(0.0f, 0.0625f, 0.25f, 0.125f);
}

void FleetButton::drawat(GuiOrigin origin, Theme* inherited) {
    Widget::drawat(origin, inherited);
    // Drawn after the widget so that the gauge lies over the button. Texturing and white are set
    // again afterwards, so what is drawn next starts from a known state.
    drawfleetgauge(origin.x + x, origin.y + y, width, height, visible != 0, completion, realclock());
    grenable(GR_TEXTURE2D);
    grcolourargb(0xFFFFFFFFu);
}

// ---- Research status

std::string researchnotice(int32_t topic, bool researched, int32_t status, int32_t newtopics) {
    // An unfinished topic hides the count of new ones, even when its status is 0 and there is
    // nothing to report. The status also serves as the help number of the hover tag.
    if (topic >= 0 && !researched) {
        if (status == 0) return "";
        const char* text = status == 4279   ? "Limited rate due to poor Credit!"
                           : status == 4277 ? "No Credit!"
                                            : "No Research Facility!";
        return hovertag(status) + text + "<?>";
    }
    if (newtopics > 0) return hovertag(4276) + "+" + num(newtopics) + "<?>";
    return "";
}

void ResearchStatus::drawat(GuiOrigin origin, Theme* inherited) {
    if (height <= 0.0f) return;
    Research* r = Research::get();
    // Read again at each draw, so the icon follows a change of topic; -1 stands for no topic.
    technology = r ? r->currenttopic : -1;
    if (theme) {
        int32_t tex = -1;
        float u = 0.0f, v = 0.0f, size = 0.0f;
        techicon(technology, &tex, &u, &v, &size);
        // The images are changed in place before drawtechnology draws them through the theme. The
        // theme should belong to this widget alone, since any other user of it would change its
        // picture too.
        for (Image* image : {theme->normal, theme->hover, theme->pressed, theme->disabled}) {
            if (!image) continue;
            image->texture = tex;
            image->u = u;
            image->v = v;
            image->uwidth = image->vheight = size;
        }
    }
    drawtechnology(this, technology, origin, inherited);
    if (!r) return;
    // Counts topics that can be started and are not finished.
    int32_t fresh = 0;
    for (int t = 0; t < TECHNOLOGY_COUNT; ++t)
        if (r->isavailable(t) && !r->isresearched(t)) ++fresh;
    const bool researched = technology >= 0 && r->isresearched(technology);
    const std::string notice = researchnotice(technology, researched, gResearchStatus, fresh);
    if (notice.empty()) return;
    // Swings between 0.5 and 1 and repeats each time the clock advances by 2. A warning pulses in
    // red, the count of new topics in grey to white.
    const float v = float(std::sin(realclock() * 3.1415927) * 0.25 + 0.75);
    const bool warning = technology >= 0 && !researched;
    const float rgb[3] = {v, warning ? 0.0f : v, warning ? 0.0f : v};
    drawmarkuptext(notice, origin.x + x + width, origin.y + y + height / 2.0f - 0.025f, 0.05,
                   colour3toargb(rgb));
}

namespace {

constexpr float ATLAS_CELL = 17.0f / 256.0f;
const int32_t kDesignTechCells[28] = {57, 0,  3,  1,  2,  65, 12, 17, 18, 23, 28, 37, 56, 57,
                                      59, 13, 15, 20, 30, 32, 24, 25, 39, 46, 49, 50, 52, 59};

// Binds no texture itself: the caller must have the right one bound and texturing switched on.
void texturedquad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    grbegin(GR_QUADS);
    quadvertices(x0, y0, x1, y1, u0, v0, u1, v1);
    grend();
}

}  // namespace

void techicon(int32_t t, int32_t* tex, float* u, float* v, float* size) {
    if (t < 18) {
        // A negative topic gets cell 39. Otherwise topic 7 becomes cell 10, which is column 2 of
        // row 1, so u is 0.25 and v is 0.125.
        const int32_t k = t < 0 ? 39 : t + 3;
        *tex = texture(TEX_RESEARCHICONS);
        *u = float(k % 8) * 0.125f;
        *v = float(k / 8) * 0.125f;
        *size = 0.125f;
        return;
    }
    // The table has 28 entries for topics 18 to 45, and higher topics share the last one. Rows are
    // counted from the far end of v: topic 18 gives cell 57, column 7 of row 5, so v is 1 minus
    // six cells.
    const int32_t c = kDesignTechCells[std::min(t, 45) - 18];
    *tex = gIconAtlasTexture;
    *u = float(c % 10) * ATLAS_CELL;
    *v = 1.0f - float(c / 10 + 1) * ATLAS_CELL;
    *size = ATLAS_CELL;
}

int fanpoints(int32_t pct, float out[17][2]) {
    const float p = float(pct) / 100.0f;
    int n = 0;
    for (int i = 0; i <= 16; ++i) {
        // The share is held at p, so the last point lies exactly at the percentage and not at the
        // next sixteenth.
        const float t = std::min(float(i) / 16.0f, p);
        const float a = (1.0f - t) * 6.2831855f + 0.42f;
        const float s = std::sin(a), c = std::cos(a);
        // Dividing by the larger of the two moves the point from the circle to the edge of the
        // square from -1 to 1. Sine and cosine are never both zero, so m is above zero.
        const float m = std::max(std::fabs(s), std::fabs(c));
        out[n][0] = s / m;
        out[n][1] = c / m;
        ++n;
        // Stops once a step has passed p. At 10 percent the shares are 0, 0.0625 and 0.1, so three
        // points come back; the count never exceeds the 17 the array holds.
        if (float(i) / 16.0f > p) break;
    }
    return n;
}

void drawtechnology(Widget* w, int32_t technology, GuiOrigin origin, Theme* inherited) {
    Research* r = Research::get();
    const int32_t pct = r && technology >= 0 ? std::min(r->percent(technology), 100) : 0;
    GuiManager* g = gGuiManager;
    // The text is rewritten at each draw, so one set by a caller does not last. "Active" needs an
    // open modal window and takes precedence over the percentage shown on hover.
    if (w->enabled) {
        if (g && g->modal && r && technology == r->currenttopic && !r->isresearched(technology))
            w->text = "Active";
        else if (w->hovered)
            w->text = std::to_string(pct) + "%";
        else
            w->text.clear();
    } else {
        w->text.clear();
    }
    if (w->width <= 0.0f) return;
    float x = origin.x + w->x, y = origin.y + w->y, s = w->width;
    float margin = technology < 18 ? 0.0f : -0.15f;
    if (w->hovered) {
        // Hovering adds a tenth of the width on each side, so 0.2 becomes 0.24 around the same
        // centre. The margin moves along: 0 becomes 0.1 and -0.15 becomes -0.08.
        const float d = 0.1f * s;
        s += 2.0f * d;
        x -= d;
        y -= d;
        margin += (2.0f * margin + 1.0f) * 0.1f;
    }
    const int32_t icons = texture(TEX_RESEARCHICONS);
    grenable(GR_TEXTURE2D);
    grbindtexture(GR_TEXTURE2D, icons);
    texturedquad(x, y, x + s, y + s, 0.875f, 0.5f, 1.0f, 0.625f);
    // A global that holds for the one Widget::drawat below; it goes back to 0 so that other images
    // are not affected.
    gImageMargin = margin;
    // Drawn in the square it now has: the hover growth moves the icon with the frame.
    const float ox = w->x, oy = w->y, ow = w->width, oh = w->height;
    w->x = x - origin.x;
    w->y = y - origin.y;
    w->width = w->height = s;
    // The qualified name is essential. A virtual call would reach the drawat of TechButton or
    // ResearchStatus, which calls this function again without end.
    w->Widget::drawat(origin, inherited);
    // Without putting the rectangle back, a hovered widget would grow with each frame.
    w->x = ox;
    w->y = oy;
    w->width = ow;
    w->height = oh;
    gImageMargin = 0.0f;
    grenable(GR_TEXTURE2D);
    // Drawing the widget may have bound its own image, so the icon sheet is bound again before the
    // parts that lie on top.
    grbindtexture(GR_TEXTURE2D, icons);
    texturedquad(x, y, x + s, y + s, 0.0f, 0.0f, 0.125f, 0.125f);
    if (pct >= 100) {
        texturedquad(x, y, x + s, y + s, 0.25f, 0.0f, 0.375f, 0.125f);
    } else {
        float e[17][2];
        const int n = fanpoints(pct, e);
        const float cx = x + s / 2.0f, cy = y + s / 2.0f, h = s / 2.0f;
        grbegin(GR_TRIANGLES);
        // Each triangle joins the centre to two neighbouring edge points. The texture coordinates
        // use the same offsets around the middle of their cell, so the progress picture is
        // uncovered like a clock face and not distorted. A single point draws nothing.
        for (int i = 1; i < n; ++i) {
            grtexcoord2(0.1875f, 0.0625f);
            grvertex2(cx, cy);
            grtexcoord2(0.1875f + e[i - 1][0] * 0.0625f, 0.0625f + e[i - 1][1] * 0.0625f);
            grvertex2(cx + e[i - 1][0] * h, cy + e[i - 1][1] * h);
            grtexcoord2(0.1875f + e[i][0] * 0.0625f, 0.0625f + e[i][1] * 0.0625f);
            grvertex2(cx + e[i][0] * h, cy + e[i][1] * h);
        }
        grend();
    }
}

void TechButton::drawat(GuiOrigin origin, Theme* inherited) {
    // drawtechnology does not look at visible, so a hidden button has to stop here.
    if (!visible) return;
    drawtechnology(this, technology, origin, inherited);
}

// ---- Colony panel

namespace {
constexpr float ROW_H = 0.12f;
constexpr float ROW_R = ROW_H * 2.0f / 3.0f;
}  // namespace

ColonyStatsPanel::ColonyStatsPanel(Theme* t, Window* masterwindow) : Widget(t) {
    master = masterwindow;
    // Has no image and only reserves the space: drawgauge gets its position and height from this
    // rectangle.
    grapharea = new Widget(new Theme);
    addchild(grapharea);
    grapharea->setrect(0.375f, 0.24f, 0.375f, 1.5f);
    // Each row carries the address of the member that receives its label, which lets refreshrows
    // rewrite the text later.
    struct Row {
        float u, v;
        int32_t help;
        Label** label;
    } rows[] = {
        {0.627f, 0.627f, 4281, &orerow}, {0.877f, 0.627f, 4285, &goodsrow}, {0.877f, 0.752f, 4288, &fuelrow}};
    // Starts at 0.16 and drops by 0.08 per row, so the three rows lie at 0.16, 0.08 and 0.
    float rowy = 2.0f * ROW_H - ROW_R;
    for (const Row& row : rows) {
        Widget* icon = picture(TEX_BUILDINGIMAGES, row.u, row.v, 0.121f, 0.121f);
        addwithhelp(icon, -1, "", row.help);
        icon->setrect(0.0125f, rowy, ROW_R, ROW_R);
        Label* label = new Label(nullptr);
        add(label, -1, "");
        label->setrect(0.0925f, rowy, 0.35f, ROW_R);
        *row.label = label;
        rowy -= ROW_R;
    }
}

void ColonyStatsPanel::refreshrows() {
    const Colony* c = colony;
    if (!c) return;
    // With a trade partner the stocks of both colonies are added and a different help number is
    // used; without one the colony's own stock is shown.
    const Colony* primary = c->tradepartner;
    orerow->text = primary ? hovertag(4281) + num(primary->orestock + c->orestock) + "<?>"
                           : hovertag(4282) + num(c->orestock) + "<?>";
    // What production leaves after industry has taken its share: 12 made against a capacity of 15
    // appends " (-3)". A balance of zero appends nothing.
    const int32_t d = c->oreproduction - c->industrycapacity;
    if (d > 0) orerow->text += hovertag(4283) + " (+" + num(d) + ")<?>";
    if (d < 0) orerow->text += hovertag(4284) + " (-" + num(-d) + ")<?>";
    goodsrow->text = primary ? hovertag(4285) + num(primary->goods + c->goods) + "<?>"
                             : hovertag(4286) + num(c->goods) + "<?>";
    const int32_t made = c->goodsfactories + c->industrycapacity;
    if (made > 0) goodsrow->text += hovertag(4287) + " (+" + num(made) + ")<?>";
    fuelrow->text = c->fuelproduction > 0 ? hovertag(4288) + " (+" + num(c->fuelproduction) + ")<?>" : "";
}

namespace {

// The gauge's pieces publish hover numbers 0..7 as help ids 4264 + n.
constexpr int32_t GAUGE_HELP = 4264;

// Halves the three colour channels at once and keeps alpha. The mask drops the bit each channel
// would pass to its neighbour: 0xFF884400 becomes 0xFF442200.
uint32_t halved(uint32_t c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }

void gaugevertex(float x, float y, uint32_t c) {
    grcolourargb(c);
    grvertex2(x, y);
}

}  // namespace

void hoverhelpregion(int32_t n, float px, float py, float sx, float sy) {
    if (!gWidgetHelpTarget || !gMouse) return;
    // The lower bounds are included and the upper ones are not, so two regions that touch never
    // both claim the mouse. Where regions overlap, the last call wins.
    if (px <= gMouse->x && gMouse->x < px + sx && py <= gMouse->y && gMouse->y < py + sy)
        *gWidgetHelpTarget = GAUGE_HELP + n;
}

void shadedbar(int32_t n, float px, float py, float sx, float sy) {
    hoverhelpregion(n, px, py, sx, sy);
    // Must run inside a batch of GR_TRIANGLES, as the six vertices form two triangles. The shade
    // runs from a quarter of the current colour at the origin to the full colour at the opposite
    // corner. It leaves the halved colour current, so callers set a colour before the next piece.
    const uint32_t c = grgetcolour(), c2 = halved(c), c4 = halved(c2);
    gaugevertex(px, py, c4);
    gaugevertex(px + sx, py + sy, c);
    gaugevertex(px, py + sy, c2);
    gaugevertex(px + sx, py + sy, c);
    gaugevertex(px, py, c4);
    gaugevertex(px + sx, py, c2);
}

void shadedwedge(int32_t n, float px, float py, float sx, float sy) {
    hoverhelpregion(n, px, py, sx, sy);
    const uint32_t c = grgetcolour(), c2 = halved(c);
    gaugevertex(px + sx, py, c);
    gaugevertex(px + sx, py + sy, c);
    gaugevertex(px, py + sy, c2);
    // Restores the full colour, because the tier steps draw several wedges in a row and would
    // otherwise get darker with each one.
    grcolourargb(c);
}

void ColonyStatsPanel::drawat(GuiOrigin origin, Theme* inherited) {
    if (!colony || colony->factionid() != playerfaction()) return;
    // Before the children are drawn, so that the labels show the figures of this frame.
    refreshrows();
    Widget::drawat(origin, inherited);
    drawgauge(origin.x + x + grapharea->x, origin.y + y + grapharea->y, grapharea->height);
}

void ColonyStatsPanel::drawgauge(float gx, float gy, float h) {
    const Colony& c = *colony;
    grcolourargb(0xFFFFFFFFu);
    // Food is judged against the threshold of the present tier, not against the population.
    const bool foodok = c.foodsupply >= c.tierthreshold();
    const bool powerok = c.powermade >= c.powerneeded;
    drawmarkuptextcentred(hovertag(4266) + icontag(populationtrendicon(c)) + "<?>", gx + 0.07, gy + 0.11,
                          0.05, 0xFFFFFFFFu);
    const char* a = powerok ? "<#FF0>" : "<#F00>";
    const char* b = powerok ? "<#840>" : "<#F00>";
    const float tweak = gTweak ? gTweak->v[0] : 0.0f;
    drawmarkuptext(hovertag(4270) + powericontext(c) + a + num(c.powermade) + "<#>" + b + "/" +
                       num(c.powerneeded) + "<#>" + "<?>",
                   gx + 0.106 + tweak, gy + 0.11, 0.05, 0xFFFFFFFFu);

    // From here to grend only vertices and colours may be issued, which is why the texts are drawn
    // before and after the batch.
    grdisable(GR_TEXTURE2D);
    grbegin(GR_TRIANGLES);
    const float y0 = gy + 0.17f, length = h - 0.17f;
    const float food = float(c.foodsupply), traded = float(c.foodimports), sent = float(c.foodexports);
    const float people = float(foodscalepopulation(c));
    // The largest value sets the scale, so the food and population bars fit the length. The
    // minimum of 25 keeps small colonies from filling the gauge and rules out a division by zero.
    const float scale = std::max({25.0f, food, food + sent, people, float(c.nexttierthreshold())});
    const float u = length / scale;
    const float fx = gx + 0.07f, fw = 0.025f;
    grcolourargb(0xFF00FF00u);
    // The supply includes imports, so they are split off its top: 30 with 12 imported draws 18 in
    // green and the rest from 18.1 to 30 in a lighter green, with a gap of 0.1 between. Exports
    // are not part of the supply and are stacked above it.
    if (traded > 0.0f) {
        shadedbar(2, fx, y0, fw, (food - traded) * u + 0.005f);
        grcolourargb(0xFF88FF88u);
        shadedbar(3, fx, y0 + ((food - traded) + 0.1f) * u + 0.005f, fw, (traded - 0.1f) * u + 0.005f);
    } else if (sent > 0.0f) {
        shadedbar(2, fx, y0, fw, food * u + 0.005f);
        grcolourargb(0x8800FF00u);
        shadedbar(4, fx, y0 + (food + 0.1f) * u + 0.005f, fw, (sent - 0.1f) * u + 0.005f);
    } else {
        shadedbar(2, fx, y0, fw, food * u + 0.005f);
    }
    grcolourargb(0xFF0088FFu);
    shadedbar(1, gx + 0.04f, y0, 0.025f, people * u + 0.005f);

    // The tier steps: red and stopping at the tier while the food falls short, else one step
    // further in yellow.
    const float sx = gx + 0.0225f, sw = 0.0125f;
    grcolourargb(foodok ? 0xFF888888u : 0xFFFF0000u);
    const int32_t tier = std::clamp(c.tier, 0, 5);
    // At tier 5 with enough food this reaches index 6, so the threshold table must have at least
    // seven entries.
    const int32_t last = foodok ? tier + 1 : tier;
    float top = 0.0f;
    for (int32_t i = 0; i <= last; ++i) {
        if (i == tier + 1) grcolourargb(0xFFFFFF00u);
        const float steptop = float(gTierThresholds[i]) * u + 0.005f;
        // Each wedge starts where the previous one ended, so the steps form one stack without
        // overlap.
        shadedwedge(0, sx, y0 + top, sw, steptop - top);
        top = steptop;
    }
    hoverhelpregion(0, sx, y0, sw, top);

    // Power has a scale of its own with a minimum of 200, so its bars cannot be compared in length
    // with the food bars. A need of 50 fills a quarter of the height.
    const float powerscale = std::max({200.0f, float(c.powermade), float(c.powerneeded)});
    const float u2 = length / powerscale;
    grcolourargb(powerok ? 0xFF884400u : 0xFFFF0000u);
    shadedwedge(5, gx + 0.101f, y0, 0.0125f, float(c.powerneeded) * u2 + 0.005f);
    grcolourargb(0xFFFFFF00u);
    shadedbar(6, gx + 0.1185f, y0, 0.025f, float(c.powermade) * u2 + 0.005f);
    grend();
    grenable(GR_TEXTURE2D);

    grcolourargb(0xFFFFFFFFu);
    drawmarkuptext(hovertag(4271) + happinesstext(int32_t(c.happiness), " ") + "<?>", gx + 0.04, gy + 0.03,
                   0.05, 0xFFFFFFFFu);
}

// ---- Colony list rows

namespace {
constexpr float ENTRY_H = 0.075f;
const int32_t kTierCells[6][2] = {{0, 7}, {3, 7}, {4, 7}, {5, 7}, {5, 6}, {6, 6}};
}  // namespace

ColonyEntry::ColonyEntry(Theme* t, Colony* c) : Widget(t), colony(c) {
    // The list attaches the row once it is built; only the row itself takes clicks.
    PendingAttach attachedlater;
    float xoff = 0.0f;
    const int32_t f = c->factionid();
    const bool own = f == playerfaction();
    // Shown only for colonies of another faction, and it moves the pictures after it along by one
    // cell. Faction 5 is column 1 of row 1, so u is 0.25 and v is 0.5.
    if (!own && f >= 0) {
        Widget* flag = picture(TEX_FLAGS, float(f % 4) * 0.25f, 0.75f - float(f / 4) * 0.25f, 0.25f, 0.25f);
        addchild(flag);
        flag->helpid = 4331 + f;
        flag->setrect(0.0f, 0.0f, ENTRY_H, ENTRY_H);
        xoff = ENTRY_H;
    }
    Widget* tierpicture = nullptr;
    // A colony that still waits for its ship gets this picture in place of that of its tier.
    if (c->shipdaysleft > 0) {
        tierpicture = picture(TEX_FLAGS, 0.5f, 0.0f, 0.25f, 0.25f);
        tierpicture->helpid = 4290;
    } else {
        // Clamped because the picture table has six rows.
        const int32_t tier = std::clamp(c->tier, 0, 5);
        tierpicture = picture(TEX_BUILDINGIMAGES, float(kTierCells[tier][0]) * 0.125f,
                              float(kTierCells[tier][1]) * 0.125f, 0.125f, 0.125f);
        tierpicture->helpid = 8442 + c->homesector;
    }
    addchild(tierpicture);
    tierpicture->setrect(xoff, 0.0f, ENTRY_H, ENTRY_H);
    xoff += ENTRY_H;
    // Rows of other factions end here: growth, mood and income are shown only for the player's own
    // colonies.
    if (!own) return;
    const int32_t blocker = c->upgradeblocker();
    // A negative value means that nothing holds back the upgrade, and the population trend takes
    // this place instead. Blocker 18 is column 2 of row 1 counted from the far end, so u is 0.125
    // and v is 0.875.
    if (blocker >= 0) {
        Widget* icon = picture(TEX_RESEARCHICONS, float(blocker % 16) * 0.0625f,
                               float(15 - blocker / 16) * 0.0625f, 0.0625f, 0.0625f);
        addchild(icon);
        icon->helpid = 4298 + blocker;
        // Taken once, when the row is built, so the icon pulses only as far as the rows are built
        // again. Moving by s and growing by twice s keeps its centre still.
        const float s = float(std::sin(realclock() * 3.1415927) * 0.0025);
        icon->setrect(xoff - 0.005f - s, 0.005f - s, 0.065f + 2.0f * s, 0.065f + 2.0f * s);
    } else {
        const int32_t trendicon = populationtrendicon(*c);
        Label* trend = new Label(plaintheme());
        add(trend, 0, hovertag(4306 + trendicon) + icontag(trendicon) + "<?>");
        trend->setrect(xoff, 0.0f, 0.3f, ENTRY_H);
    }
    const int32_t k = happinessicon(int32_t(c->happiness));
    // Below tier 2 the mood is left out while happiness is in the middle band, 41 to 59, whose
    // icon is 9. Help numbers follow the icon number, so trend and mood do not collide.
    if (c->tier >= 2 || k != 9) {
        Label* mood = new Label(plaintheme());
        add(mood, 0, hovertag(4306 + k) + icontag(k) + "<?>");
        mood->setrect(xoff + 0.06f, 0.0f, 0.3f, ENTRY_H);
    }
    const int32_t m = c->netincome;
    // An even income shows nothing; otherwise the text supplies the sign and the magnitude is
    // passed on.
    if (m != 0) {
        RightLabel* money = new RightLabel(plaintheme());
        money->flags = WIDGET_RIGHTANCHOR;
        add(money, 0,
            m > 0 ? hovertag(77) + "<#0F0>+" + formatthousands(m) + "<?>"
                  : hovertag(78) + "<#F00>-" + formatthousands(-m) + "<?>");
        money->setrect(-0.015f, 0.0f, 0.0f, ENTRY_H);
    }
}

// The listed colony itself: the value is pointer-sized, never cut to 32 bits.
intptr_t ColonyEntry::value() { return reinterpret_cast<intptr_t>(colony); }

// ---- Planet list buttons

void PlanetButton::drawat(GuiOrigin origin, Theme* inherited) {
    if (!visible) return;
    // A visible button must have a planet, as it is used from here on without a test.
    const Planet& p = *planet;
    const float ax = origin.x + x, ay = origin.y + y, cx = ax + width / 2.0f;
    // Widget::drawat is not called for this widget, so its hover help has to be reported here.
    if (helpid != -1 && gWidgetHelpTarget && gMouse && contains(ax, ay, gMouse->x, gMouse->y))
        *gWidgetHelpTarget = helpid;
    // Grows with the root of the size up to size 5 and never falls below a quarter of the maximum.
    // Size 1.25 gives a root of 0.5 and so 0.625 of 0.07998, about 0.05.
    const float r0 = float((std::min(std::sqrt(p.size * 0.2), 1.0) * 0.75 + 0.25) * 0.07998);
    // The index is shared through the GUI manager, so any planet button with the same index lights
    // up too, not just the one under the mouse. Unknown planets do not set it.
    if (hovered && p.known && gGuiManager) gGuiManager->hoveredplanet = p.index;
    const bool lit = gGuiManager && gGuiManager->hoveredplanet == p.index;
    const float r = lit ? r0 * 1.2f : r0;
    const uint32_t c = planetmarkercolour(p);
    const bool star = p.index == 0 || p.size >= 100.0;
    const bool rocky = p.size < 5.0;
    // Icon 17 needs a known, small planet without colonies; an unknown one gets 16 like the larger
    // planets.
    const int32_t icon = star ? 15 : (p.known && rocky && p.colonies.isempty()) ? 17 : 16;
    grcolourargb(0xFFFFFFFFu);
    if (star)
        drawmarkuptext(hovertag(helpid) + icontag(15) + p.name + "<?>", ax + 0.01,
                       ay + height / 2.0f - 0.025f, r, c);
    else
        drawmarkuptextcentred(hovertag(helpid) + icontag(icon) + "<?>", cx, ay + height / 2.0f - 0.025f, r,
                              c);
    if (p.station) drawmarkuptextcentred(icontag(15), cx, ay + height / 2.0f - 0.025f, r, c);
    const bool unowned = p.known && !p.colonies.isempty() && p.owner < 0;
    if (unowned) drawmarkuptextcentred(icontag(17), cx, ay + height / 2.0f - 0.025f, r, 0xFF888888u);
    // Fleet markers: the orbit fleet, then the travelling fleets bound for or lying at it.
    constexpr float pairs[5][2] = {
        {-0.75f, 0.75f}, {-0.25f, 0.75f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {-0.5f, -0.5f}};
    constexpr float MARKER = 0.0299925f;
    const int32_t player = playerfaction();
    float mine[3] = {1.0f, 1.0f, 1.0f};
    if (player >= 0) Faction::colour(player, mine);
    int pair = 0;
    // A contester counts only if it is neither the owner nor the player.
    const bool contested = p.contester != -1 && p.contester != p.owner && p.contester != player;
    if (contested) {
        float rgb[3] = {1.0f, 1.0f, 1.0f};
        Faction::colour(p.contester, rgb);
        drawmarkuptextcentred(hovertag(164) + icontag(19) + "<?>", cx - 0.0125f, ay + 0.7f * r0 + 0.75f * r,
                              MARKER, colour3toargb(rgb));
        // The contest marker sits at the second position, so fleets start at the third. Otherwise
        // the first position is kept for the orbit fleet, whether or not it is drawn, and fleets
        // start at the second.
        pair = 2;
    } else {
        if (p.orbitfleet && p.orbitfleet->fuelneed > 0)
            drawmarkuptextcentred(hovertag(164) + icontag(21) + "<?>", cx + 0.05f * pairs[0][0],
                                  ay + 0.7f * r0 + r * pairs[0][1], MARKER, colour3toargb(mine));
        pair = 1;
    }
    // With at most three fleets and a start at position 2, the last one lands on index 4, the end
    // of the table.
    const int32_t slots = gMissionHooks ? std::min(gMissionHooks->fleetslots(), 3) : 0;
    linkable* link = gGame ? gGame->fleets.head : nullptr;
    for (int k = 0; k < slots && link; ++k, link = link->next) {
        const Fleet* f = static_cast<const Fleet*>(link);
        // An empty fleet still uses up one of the slots, since the loop step runs for it as well.
        if (f->ships.isempty()) continue;
        int32_t fleeticon = -1;
        // Fleets on their way here get icon 18, raised by half a marker, and those lying here get
        // 19. A fleet that is here but has a destination elsewhere is not shown.
        if (f->destination == planet)
            fleeticon = 18;
        else if (!f->destination && f->location == planet)
            fleeticon = 19;
        if (fleeticon < 0 || pair > 4) continue;
        const float lift = fleeticon == 18 ? 0.01499625f : 0.0f;
        drawmarkuptextcentred(hovertag(165) + icontag(fleeticon) + "<?>", cx + 0.05f * pairs[pair][0],
                              ay + 0.7f * r0 + r * pairs[pair][1] + lift, MARKER, colour3toargb(mine));
        ++pair;
    }
    if (p.raidcountdown > 0 && p.raidstrength + p.raidreserve > 0) {
        // A minimum distance of 0.05 keeps the raid marker from sliding into the middle of a small
        // planet.
        const float rmin = std::max(r0, 0.05f);
        float rgb[3] = {1.0f, 1.0f, 1.0f};
        if (p.raidfaction >= 0) Faction::colour(p.raidfaction, rgb);
        drawmarkuptextcentred(hovertag(165) + icontag(20) + "<?>", cx - 0.5f * rmin,
                              ay + 0.7f * r0 - 0.5f * rmin, 0.03999, colour3toargb(rgb));
    }
    grcolourargb(0xFFFFFFFFu);
    const GuiOrigin here = {ax, ay};
    // The children are drawn by hand for the same reason as the hover help, and last, so they lie
    // over the markers.
    for (linkable* l = children.head; l; l = l->next) {
        Widget* child = static_cast<Widget*>(l);
        if (child->visible) child->drawat(childorigin(here, child->flags), inherited);
    }
}

intptr_t PlanetButton::value() { return reinterpret_cast<intptr_t>(planet); }
