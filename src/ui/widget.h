// The widget toolkit: every window, panel, dialog and menu is a tree of widgets, hit-tested
// against the mouse and drawn once a frame. A Window is the root of a tree and its own
// master: the widgets beneath it post what the mouse did to them into its event queue, and
// the window's owner pops the events after the input pass and acts on them by widget id.
//
// Coordinates are GUI units: y from -1 at the bottom to 1 at the top, x from minus to plus
// the aspect ratio. A widget's rectangle is its bottom-left corner relative to its parent's
// origin, plus width and height. Hit rectangles hold their left and bottom edges only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/linklist.h"

class Mouse;
class Theme;
class Window;

// The origin a widget is placed against: its parent's absolute corner.
struct GuiOrigin {
    float x = 0.0f;
    float y = 0.0f;
};

// Widget flag: the widget is anchored at its parent's right edge.
constexpr uint32_t WIDGET_RIGHTANCHOR = 2;

// Event types a widget posts into its window's queue.
constexpr int32_t GUIEVENT_PRESSDONE = 1;  // the pass after a left press
constexpr int32_t GUIEVENT_ENTER = 2;
constexpr int32_t GUIEVENT_LEAVE = 3;
constexpr int32_t GUIEVENT_PRESS = 4;  // left press, the frame it is recognised
constexpr int32_t GUIEVENT_DRAG = 5;   // every pass while the drag runs
constexpr int32_t GUIEVENT_DRAGEND = 6;
constexpr int32_t GUIEVENT_RIGHTPRESS = 9;

// The value of the last widget hit in this frame's input pass whose theme has a hover image,
// -1 for none. Values are pointer-sized: some widgets answer with what they show.
extern intptr_t gHoveredWidget;

class Widget : public linkable {
  public:
    explicit Widget(Theme* theme = nullptr);
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Drag step: while dragging, follows the mouse from where the press started.
    virtual void update(Mouse* mouse);
    virtual void setrect(float x, float y, float width, float height);
    virtual void setpos(float x, float y);
    virtual void handleinputat(Mouse* mouse, GuiOrigin origin, bool mask);
    virtual void handleinput(Mouse* mouse);
    virtual void drawat(GuiOrigin origin, Theme* theme);
    virtual void draw();
    virtual bool ishovered();
    virtual void drawcontent(GuiOrigin origin);
    virtual void setcolour();
    virtual intptr_t value();

    void addchild(Widget* child);
    void add(Widget* child, int32_t id, const std::string& text);
    void addwithhelp(Widget* child, int32_t id, const std::string& text, int32_t helpid);
    Widget* find(int32_t id);
    void clearchildren();
    GuiOrigin childorigin(GuiOrigin origin, uint32_t childflags) const;
    void settheme(Theme* theme);
    // Whether (px, py) lies in the rectangle placed at (ax, ay).
    bool contains(float ax, float ay, double px, double py) const;

    Theme* theme = nullptr;  // a counted reference, may be null
    std::string text;
    uint8_t enabled = 1;
    uint8_t visible = 1;
    Window* master = nullptr;  // not owned
    int32_t id = -1;
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    uint32_t flags = 0;
    int32_t helpid = -1;
    uint8_t hovered = 0, clicked = 0, dragging = 0, pressflag = 0;
    float dragx = 0.0f, dragy = 0.0f;
    linklist children;  // owned, drawing and hit-testing order
};

// While one lives, widgets are being built whose parent is attached to its window once the
// build is done (a row filled in its constructor): a child added without a master then is as
// designed and writes no diagnostic line. Masters are handed over as ever.
class PendingAttach {
  public:
    PendingAttach();
    ~PendingAttach();
    PendingAttach(const PendingAttach&) = delete;
    PendingAttach& operator=(const PendingAttach&) = delete;
};

class GuiEventBase : public linkable {
  public:
    GuiEventBase(int32_t eventtype, int32_t widgetid) : type(eventtype), id(widgetid) {}
    int32_t type;
    int32_t id;
};

class GuiEvent : public GuiEventBase {
  public:
    GuiEvent(int32_t eventtype, int32_t widgetid, Widget* poster)
        : GuiEventBase(eventtype, widgetid), widget(poster) {}
    Widget* widget;  // not owned; valid while the tree lives
};

class Window : public Widget {
  public:
    explicit Window(Theme* theme = nullptr);
    ~Window() override;

    bool ishovered() override;
    // Drops the current event and takes the next one out of the queue; false when empty.
    bool popevent();
    void post(int32_t type, Widget* widget);

    linklist events;              // owned GuiEvents
    GuiEvent* current = nullptr;  // owned; the event the last popevent took
};

// Panel anchors.
constexpr int32_t ANCHOR_PLACED = 0, ANCHOR_LEFT = -1, ANCHOR_RIGHT = 1, ANCHOR_FULLWIDTH = 2;

class PanelWindow : public Window {
  public:
    PanelWindow(Theme* theme, int32_t panel);
    int32_t panel;
    int32_t anchor = ANCHOR_PLACED;
};

// Where a widget under the cursor with a help id sends it while drawing: the tooltip. The
// GUI manager points it at its tooltip; null drops the id.
extern int32_t* gWidgetHelpTarget;
