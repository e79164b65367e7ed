/*
 * Implements the widget tree: input and drawing go from parent to child, and events go to the
 * window at the top. handleinputat turns mouse state into hover, press and drag flags and posts
 * their changes to master, whose queue is emptied by popevent. Positions are relative to the
 * parent, so both passes carry an origin downwards. A widget owns its children and holds a
 * reference to its theme.
 */
#include "ui/widget.h"

#include <cstdio>

#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "ui/image.h"

// Parents are handled before children, so the innermost hovered widget with a hover image is the
// last to write here.
intptr_t gHoveredWidget = -1;
int32_t* gWidgetHelpTarget = nullptr;

namespace {
// The fixed drag bounds: a dragged widget stays within them whatever the screen's aspect.
constexpr float DRAG_XLIMIT = 1.33f;
constexpr float DRAG_YLIMIT = 1.0f;

// A counter and not a flag, so that nested PendingAttach scopes work.
int sPendingAttach = 0;
}  // namespace

PendingAttach::PendingAttach() { ++sPendingAttach; }
PendingAttach::~PendingAttach() { --sPendingAttach; }

Widget::Widget(Theme* t) { theme = holdtheme(t); }

Widget::~Widget() {
    if (theme) releaseimage(theme);
    theme = nullptr;
    // The children go with the member list; the linkable part unlinks this widget.
}

// Moves from the position at the press by the mouse's whole travel since then, so no error builds
// up: dragx 0.2, pressed at 0.5, now at 0.9, gives 0.6. The upper limits are applied last and win
// when the widget is larger than the bounds.
void Widget::update(Mouse* mouse) {
    if (!dragging || !mouse) return;
    float nx = dragx + float(mouse->x - mouse->pressx);
    float ny = dragy + float(mouse->y - mouse->pressy);
    if (nx < -DRAG_XLIMIT) nx = -DRAG_XLIMIT;
    if (ny < -DRAG_YLIMIT) ny = -DRAG_YLIMIT;
    if (nx > DRAG_XLIMIT - width) nx = DRAG_XLIMIT - width;
    if (ny > DRAG_YLIMIT - height) ny = DRAG_YLIMIT - height;
    setpos(nx, ny);
}

void Widget::setrect(float nx, float ny, float w, float h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
}

void Widget::setpos(float nx, float ny) { setrect(nx, ny, width, height); }

// Left and bottom edges count as inside, right and top do not, so touching widgets never both
// contain a point.
bool Widget::contains(float ax, float ay, double px, double py) const {
    return ax <= px && px < ax + width && ay <= py && py < ay + height;
}

void Widget::handleinputat(Mouse* mouse, GuiOrigin origin, bool mask) {
    // Last frame's flags, kept to detect the changes that become events below.
    const uint8_t washovered = hovered, wasdragging = dragging, waspressed = pressflag;
    const bool effective = mask && enabled;
    hovered = 0;
    clicked = 0;
    bool rightpress = false;
    const uint32_t held = mouse ? mouse->held : 0;
    const uint32_t pressed = mouse ? mouse->pressed : 0;
    // A drag lasts until no button is held, even when the mouse leaves the widget.
    if (held == 0) dragging = 0;
    pressflag = 0;
    // A hidden widget posts nothing and its children are not visited.
    if (!visible) return;

    const float ax = origin.x + x, ay = origin.y + y;
    if (mouse && contains(ax, ay, mouse->x, mouse->y)) {
        hovered = 1;
        if (theme && theme->hover) gHoveredWidget = value();
        if (effective) {
            // Compared for equality, so a frame in which both buttons go down counts as neither
            // press.
            if (pressed == MOUSE_LEFT) {
                clicked = dragging = pressflag = 1;
                dragx = x;
                dragy = y;
            } else if (pressed == MOUSE_RIGHT) {
                rightpress = true;
            }
        }
    }

    // Widgets with id -1 stay silent. PRESSDONE comes in the first later frame without a new
    // press, not on release; release is reported by DRAGEND.
    if (master && id != -1) {
        if (hovered && !washovered) master->post(GUIEVENT_ENTER, this);
        if (!hovered && washovered) master->post(GUIEVENT_LEAVE, this);
        if (clicked) master->post(GUIEVENT_PRESS, this);
        if (rightpress) master->post(GUIEVENT_RIGHTPRESS, this);
        if (waspressed && !pressflag) master->post(GUIEVENT_PRESSDONE, this);
        if (dragging) master->post(GUIEVENT_DRAG, this);
        if (wasdragging && !dragging) master->post(GUIEVENT_DRAGEND, this);
    }

    const GuiOrigin here = {ax, ay};
    // The next link is read first, because handling a child may unlink or delete it.
    for (linkable* l = children.head; l;) {
        linkable* following = l->next;
        Widget* child = static_cast<Widget*>(l);
        // A disabled parent blocks presses in its whole subtree, though hovering is still tracked.
        child->handleinputat(mouse, childorigin(here, child->flags), effective);
        l = following;
    }
}

void Widget::handleinput(Mouse* mouse) { handleinputat(mouse, GuiOrigin{}, enabled != 0); }

void Widget::drawat(GuiOrigin origin, Theme* inherited) {
    if (!visible) return;
    setcolour();
    Theme* t = theme ? theme : inherited;
    const float ax = origin.x + x, ay = origin.y + y;
    // Children are drawn later and overwrite the id, so the innermost one under the mouse wins.
    if (helpid != -1 && gWidgetHelpTarget && gMouse && contains(ax, ay, gMouse->x, gMouse->y))
        *gWidgetHelpTarget = helpid;
    // Without a theme of its own or an inherited one, or with no height, neither image nor text is
    // drawn, but the children still are.
    if (t && height > 0.0f) {
        Image* image = nullptr;
        // A disabled widget looks pressed. A missing image falls through to hover, if hovered, and
        // then to normal.
        if (!enabled || clicked || dragging) image = t->pressed;
        if (!image && hovered) image = t->hover;
        if (!image) image = t->normal;
        if (image) image->draw(ax, ay, width, height);
        drawcontent(GuiOrigin{ax, ay});
    }
    const GuiOrigin here = {ax, ay};
    for (linkable* l = children.head; l; l = l->next) {
        Widget* child = static_cast<Widget*>(l);
        if (child->visible) child->drawat(childorigin(here, child->flags), t);
    }
}

void Widget::draw() { drawat(GuiOrigin{}, theme); }

bool Widget::ishovered() { return hovered != 0; }

void Widget::drawcontent(GuiOrigin origin) {
    if (text.empty()) return;
    drawmarkuptextcentred(text, origin.x + width / 2.0f, origin.y + height / 2.0f - 0.025f, 0.05,
                          enabled ? 0xFFFFFFFFu : 0xFFFFFF00u);
}

void Widget::setcolour() { grcolourargb(0xFFFFFFFFu); }

intptr_t Widget::value() { return id; }

// The child now belongs to this widget. Its master is set here, but not that of children it
// already has, so a tree is attached from the top down.
void Widget::addchild(Widget* child) {
    children.pushback(child);
    if (master) {
        child->master = master;
    } else if (sPendingAttach == 0) {
        std::fputs("Added without a master, was this as designed? NO NAME\n", stderr);
    }
}

void Widget::add(Widget* child, int32_t childid, const std::string& childtext) {
    child->id = childid;
    child->text = childtext;
    addchild(child);
}

void Widget::addwithhelp(Widget* child, int32_t childid, const std::string& childtext, int32_t childhelp) {
    add(child, childid, childtext);
    child->helpid = childhelp;
}

// Depth first, starting with this widget; the first match wins.
Widget* Widget::find(int32_t wanted) {
    if (id == wanted) return this;
    for (linkable* l = children.head; l; l = l->next)
        if (Widget* w = static_cast<Widget*>(l)->find(wanted)) return w;
    return nullptr;
}

// Deletes the children, so pointers kept to them become invalid.
void Widget::clearchildren() { children.deleteall(); }

GuiOrigin Widget::childorigin(GuiOrigin origin, uint32_t childflags) const {
    // A right-anchored child counts x from the parent's right edge: parent at 0.2 and 0.5 wide,
    // child x -0.1, gives 0.6.
    if (childflags & WIDGET_RIGHTANCHOR) return GuiOrigin{origin.x + width, origin.y};
    return origin;
}

void Widget::settheme(Theme* t) {
    // Take the new reference first, so that setting the same theme again never frees it.
    holdtheme(t);
    releaseimage(theme);
    theme = t;
}

// A window is its own master, so its children inherit it and its own events land in its own queue.
Window::Window(Theme* t) : Widget(t) { master = this; }

Window::~Window() {
    // popevent has unlinked current from the queue, so it needs its own delete.
    delete current;
    current = nullptr;
    while (events.head) delete events.head;
}

bool Window::ishovered() {
    for (linkable* l = children.head; l; l = l->next)
        if (static_cast<Widget*>(l)->ishovered()) return true;
    return hovered != 0;
}

// The event in current lives until the next call, which deletes it even when the queue is empty.
bool Window::popevent() {
    delete current;
    current = nullptr;
    if (!events.head) return false;
    current = static_cast<GuiEvent*>(events.head);
    current->unlink();
    return true;
}

void Window::post(int32_t type, Widget* widget) { events.pushback(new GuiEvent(type, widget->id, widget)); }

PanelWindow::PanelWindow(Theme* t, int32_t index) : Window(t), panel(index) { id = -1; }
