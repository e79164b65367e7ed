/*
 * Places child widgets in stacks, grids and scrolling lists, and draws text at fixed spots of a
 * widget. Child rectangles are relative to their parent, with y growing upwards, so rows further
 * down have smaller y. The stack and grid place their children in setrect, whereas ScrollList does
 * so at every draw from its offset. ScrollBar keeps no position of its own: wheel and drag change
 * the list's offset, and the thumb is worked out from it.
 */
#include "ui/layout.h"

#include <algorithm>

#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "ui/image.h"
#include "world/game.h"

int32_t gWheelSteps = 0;
ScrollList* gWrapTarget = nullptr;

namespace {
constexpr double TEXT_SIZE = 0.05;
constexpr float TEXT_DROP = 0.025f;  // half the text height: from a line's middle to its baseline
}  // namespace

StackLayout::StackLayout(Theme* t) : Widget(t) {}

void StackLayout::setrect(float nx, float ny, float w, float h) {
    Widget::setrect(nx, ny, w, h);
    // A themed layout with a text shows it as a title in its first row.
    float row = (theme && !text.empty()) ? -h : 0.0f;
    // The first child covers the layout's own rectangle and the others hang below it. With a title
    // and h = 0.08 the children start at -0.08, then -0.16. Theme, text and children must
    // therefore be in place before this call.
    for (linkable* l = children.head; l; l = l->next) {
        static_cast<Widget*>(l)->setrect(0.0f, row, w, h);
        row -= h;
    }
}

GridLayout::GridLayout(Theme* t, float cw, float ch) : Widget(t), cellwidth(cw), cellheight(ch) {}

void GridLayout::setrect(float nx, float ny, float w, float h) {
    Widget::setrect(nx, ny, w, h);
    // Counts truncate in single precision, as the cell sizes are given.
    const int32_t columns = int32_t(w / cellwidth);
    const int32_t rows = int32_t(h / cellheight);
    // The slack spread between the columns; one column has nothing to spread it over.
    const float gap = columns > 1 ? (w - float(columns) * cellwidth) / float(columns - 1) : 0.0f;
    // Rows count from 1 at the top, so a bottom-up grid starts at the last row and steps back.
    int32_t r = topdown ? 1 : rows;
    const int32_t step = topdown ? 1 : -1;
    int32_t c = 0;
    for (linkable* l = children.head; l; l = l->next) {
        Widget* child = static_cast<Widget*>(l);
        const float cx = (gap + cellwidth) * float(c);
        // The column gap also separates the rows. Adding it back once puts row 1 flush with the
        // top: cy = h - cellheight.
        const float cy = h - (gap + cellheight) * float(r) + gap;
        // A disabled child shrinks to nothing and does not advance the column, so the next enabled
        // one takes its cell.
        if (!child->enabled) {
            child->setrect(cx, cy, 0.0f, 0.0f);
            continue;
        }
        child->setrect(cx, cy, cellwidth, cellheight);
        if (++c == columns) {
            c -= columns;
            r += step;
        }
    }
}

TextBox::TextBox(Theme* t) : Widget(t) {}

void TextBox::drawcontent(GuiOrigin o) {
    if (text.empty()) return;
    drawwrappedtext(text, o.x, o.y + height - TEXT_DROP, TEXT_SIZE, width);
}

Label::Label(Theme* t) : Widget(t) {}

void Label::drawcontent(GuiOrigin o) {
    if (text.empty()) return;
    // A colour of 0 means no tint. The drawing colour outlasts the call, so it goes back to white
    // afterwards.
    const bool tinted = !enabled && colour != 0;
    if (tinted) grcolourargb(colour);
    drawwrappedtext(text, o.x, o.y + height / 2.0f - TEXT_DROP, TEXT_SIZE, width);
    if (tinted) grcolourargb(0xFFFFFFFFu);
}

RightLabel::RightLabel(Theme* t) : Widget(t) {}

void RightLabel::drawcontent(GuiOrigin o) {
    if (text.empty()) return;
    drawtextright(text, o.x + width, o.y + height / 2.0f - TEXT_DROP, TEXT_SIZE);
}

CornerLabel::CornerLabel(Theme* t) : Widget(t) {}

void CornerLabel::drawcontent(GuiOrigin o) {
    if (text.empty()) return;
    drawtextleft(text, o.x, o.y, TEXT_SIZE);
}

BuildTypeLabel::BuildTypeLabel(Theme* t) : CornerLabel(t) {}

void BuildTypeLabel::setcolour() {
    // The label's id carries the building type: id 4167 asks about type 3. Without a game the
    // label is red.
    const bool buildable = gGame && gGame->canbuildselected(id - BUILDTYPELABEL_FIRSTID);
    grcolourargb(buildable ? 0xFFFFFFFFu : 0xB0FF0000u);
}

ScrollList::ScrollList(Widget* parent, Theme* t) : Widget(t) {
    if (parent) parent->addchild(this);
}

int32_t ScrollList::scroll(int32_t n) {
    if (n == 0) return offset;
    const double wanted = double(offset) + double(n);
    // The page may hold a fraction of a row. With 20 rows and 10 in view the last offset is 10, so
    // 8 + 4 gives 10. When all rows fit, last is 0 or less and the offset becomes 0.
    const double last = double(rowcount()) - double(height / itemheight);
    offset = std::max(0, int32_t(std::min(wanted, last)));
    return offset;
}

void ScrollList::showrow(int32_t n) {
    // With a height of 0.45 and rows of 0.1 a page is 4 whole rows, so showing row 6 from offset 0
    // moves the offset to 3.
    if (n < 0 || n >= rowcount() || itemheight <= 0.0f) return;
    // Whole rows only; the small allowance keeps 2.0 / 0.0625 at 32 rows.
    const int32_t page = std::max(1, int32_t(double(height) / double(itemheight) + 1e-4));
    if (n < offset)
        offset = n;
    else if (n >= offset + page)
        offset = n - page + 1;
}

void ScrollList::handleinputat(Mouse* mouse, GuiOrigin o, bool mask) {
    Widget::handleinputat(mouse, o, mask);
    if (ishovered()) scroll(2 * gWheelSteps);
}

void ScrollList::drawat(GuiOrigin o, Theme* t) {
    // Row 0 starts offset rows above the top place, which brings the row numbered offset exactly
    // to the top.
    float rowy = height - itemheight + float(offset) * itemheight;
    for (linkable* l = children.head; l; l = l->next) {
        Widget* row = static_cast<Widget*>(l);
        row->setrect(0.0f, rowy, width, itemheight);
        // Half a row may stick out at either end.
        row->visible = (-0.5f * itemheight <= rowy && rowy <= height - 0.5f * itemheight) ? 1 : 0;
        rowy -= itemheight;
    }
    // The base class draws last because it needs the rectangles and visible flags just set.
    Widget::drawat(o, t);
}

void ScrollList::wraptext() {
    offset = 0;
    clearchildren();
    ScrollList* outer = gWrapTarget;
    // The callback captures nothing and finds its list through this global. The previous target is
    // restored afterwards so that a nested call does not disturb an outer one. The lines wrap to
    // the current width, so set the rectangle first.
    gWrapTarget = this;
    wrapmarkuptext(text, 0.0, 0.0, TEXT_SIZE, width, [](const std::string& line, double, double, double) {
        gWrapTarget->add(new Label(nullptr), -1, line);
    });
    gWrapTarget = outer;
}

ScrollTextList::ScrollTextList(Widget* parent, Theme* t) : ScrollList(parent, t) { itemheight = 0.0625f; }

ScrollBar::ScrollBar(Widget* parent, ScrollList* l, Theme* t) : Widget(t), list(l) {
    if (parent) parent->addchild(this);
}

void ScrollBar::handleinputat(Mouse* mouse, GuiOrigin o, bool mask) {
    Widget::handleinputat(mouse, o, mask);
    if (!list) return;
    if (ishovered()) list->scroll(2 * gWheelSteps);
    // An empty list has nothing to drag to.
    const int32_t n = list->rowcount();
    if (!dragging || !mouse || n == 0) return;
    const float f = std::min(1.0f, (list->height / list->itemheight) / float(n));
    const float half = f / 2.0f;
    // Centres the thumb on the pointer, measured from the top of the track. With 20 rows, 10 in
    // view and the pointer halfway, t = 1 - 0.5 - 0.25 = 0.25, which gives offset 5.
    float t = 1.0f - (float(mouse->y) - (o.y + y)) / list->height - half;
    if (half + t > 1.0f) t = 1.0f - half;
    // Starting from 0 turns the relative scroll into an absolute one and uses its clamping at both
    // ends.
    list->offset = 0;
    list->scroll(int32_t(t * float(n)));
}

void ScrollBar::thumb(float* top, float* size) const {
    *top = 0.0f;
    *size = 1.0f;
    if (!list) return;
    // With no rows the thumb fills the track from the top.
    const int32_t n = list->rowcount();
    if (n == 0) return;
    const float vis = std::min(1.0f, (list->height / list->itemheight) / float(n));
    float t = float(list->offset) / float(n);
    // Keeps the thumb inside the track when the offset lies past the last full page.
    if (t + vis > 1.0f) t = 1.0f - vis;
    *top = t;
    *size = vis;
}

void ScrollBar::drawat(GuiOrigin o, Theme*) {
    setcolour();
    const float ax = o.x + x, ay = o.y + y;
    if (!theme) return;
    if (theme->normal) theme->normal->draw(ax, ay, width, height);
    if (theme->hover) {
        float top, vis;
        thumb(&top, &vis);
        // thumb measures from the top but y grows upwards, so the value is turned round: top 0.25
        // and size 0.5 put the lower edge at 0.25 of the height.
        theme->hover->draw(ax, ay + (1.0f - top - vis) * height, width, vis * height);
    }
}
