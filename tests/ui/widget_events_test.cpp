// Widgets and windows: hit tests, the events of press, hold, drag and release frame by frame,
// masks, masters, the drag step, and the image a widget draws in each state.
#include <string>
#include <vector>

#include "render/shellglobals.h"
#include "ui/image.h"
#include "ui_fixture.h"

namespace {

using Events = std::vector<std::pair<int32_t, int32_t>>;

// A window with one button (id 5) at (0, 0), 0.5 by 0.5.
class WidgetEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        gDisplayWidth = 960;
        gDisplayHeight = 720;
        setmousesource(&source);
        mouse = new Mouse;
        window = new Window;
        // handleinput() visits the children even when the window itself is not under the cursor,
        // so a window of size zero adds no events of its own.
        window->setrect(-2.0f, -2.0f, 0.0f, 0.0f);  // the window itself is never hit
        button = new Widget;
        button->setrect(2.0f, 2.0f, 0.5f, 0.5f);  // relative to the window's corner
        window->add(button, 5, "");
    }
    void TearDown() override {
        // Only the window is deleted; the widgets added to it are left to it. The mouse source is
        // a member of the fixture, so its address is withdrawn before the fixture goes.
        delete window;
        delete mouse;
        setmousesource(nullptr);
        gHoveredWidget = -1;
    }
    // One frame: the cursor inside the button or outside it, with these buttons held.
    Events frame(bool inside, uint32_t buttons) {
        // GUI (0.25, 0.25) is pixel (570, 270) on 960 x 720; (-0.5, -0.5) is (300, 540).
        source.px = inside ? 570 : 300;
        // Pixel y grows downward and GUI y upward, both scaled by half the height: (570 - 480) /
        // 360 = 0.25 and (360 - 270) / 360 = 0.25. Outside, (300 - 480) / 360 and (360 - 540) /
        // 360 both give -0.5.
        source.py = inside ? 270 : 540;
        source.buttons = buttons;
        mouse->read();
        mouse->update();
        window->handleinput(mouse);
        return takeevents(*window);
    }

    ScriptedMouseSource source;
    Mouse* mouse = nullptr;
    Window* window = nullptr;
    Widget* button = nullptr;
};

struct Frame {
    bool inside;
    uint32_t buttons;
    std::vector<int32_t> types;  // events posted by the button that frame
};

struct Sequence {
    const char* name;
    std::vector<Frame> frames;
};

// In these sequences 2 is posted on entering, 3 on leaving, 4 on the press, 5 in each frame of the
// drag, 6 on its release and 9 for button mask 4. Event 1 comes once, in the frame after the
// press, whether the cursor stayed, left or the button was already let go. The drag ends only when
// no button is held: going from mask 1 to 5 to 4 still posts 5, and 0 brings the 6.
TEST_F(WidgetEvents, EventsFrameByFrame) {
    const Sequence sequences[] = {
        {"hover, press, hold, release",
         {{true, 0, {2}}, {true, 1, {4, 5}}, {true, 1, {1, 5}}, {true, 1, {5}}, {true, 0, {6}}}},
        {"press arriving from outside", {{false, 0, {}}, {true, 1, {2, 4, 5}}, {true, 0, {1, 6}}}},
        {"drag carries on outside the widget",
         {{true, 1, {2, 4, 5}}, {false, 1, {3, 1, 5}}, {false, 1, {5}}, {false, 0, {6}}}},
        {"right press", {{true, 4, {2, 9}}, {true, 4, {}}, {true, 0, {}}}},
        {"both buttons in one frame press nothing", {{true, 5, {2}}, {true, 5, {}}, {true, 0, {}}}},
        {"a held button brought in presses nothing",
         {{false, 1, {}}, {true, 1, {2}}, {true, 0, {}}, {true, 1, {4, 5}}}},
        {"a second button keeps the drag, no new press",
         {{true, 1, {2, 4, 5}}, {true, 5, {1, 5}}, {true, 4, {5}}, {true, 0, {6}}}},
        {"moving across", {{true, 0, {2}}, {false, 0, {3}}, {true, 0, {2}}}},
    };
    for (const Sequence& s : sequences) {
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const Frame& f = s.frames[i];
            Events expected;
            for (int32_t t : f.types) expected.push_back({t, 5});
            EXPECT_EQ(frame(f.inside, f.buttons), expected) << s.name << ", frame " << i;
        }
        // A sequence may end hovered or with a button held, so the next one needs a new mouse and
        // window. SetUp() must follow the last TearDown() too, because the framework calls
        // TearDown() once more when the test ends.
        TearDown();
        SetUp();
    }
}

// The rectangle is half open, from 0 up to but not including 0.5 on both axes, so widgets laid
// edge to edge do not both claim a point on the shared edge.
TEST_F(WidgetEvents, HitIncludesTheLeftAndBottomEdgesOnly) {
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {
        {0.0, 0.0, true},   {0.25, 0.0, true},  {0.0, 0.25, true},      {0.4999, 0.4999, true},
        {0.5, 0.25, false}, {0.25, 0.5, false}, {-0.0001, 0.25, false}, {0.25, -0.0001, false},
    };
    for (const Case& c : cases) {
        placemouse(*mouse, c.x, c.y);
        window->handleinput(mouse);
        EXPECT_EQ(button->hovered != 0, c.hit) << c.x << ", " << c.y;
        // Moves off the button and drops the queued events, so that each case starts unhovered.
        placemouse(*mouse, -1.0, -1.0);
        window->handleinput(mouse);
        takeevents(*window);
    }
}

TEST_F(WidgetEvents, RightAnchoredChildIsPlacedFromItsParentsRightEdge) {
    Widget* child = new Widget;
    child->flags = WIDGET_RIGHTANCHOR;
    // The x of a right-anchored child counts from the parent's right edge: 0 + 0.5 - 0.1 = 0.4, so
    // it covers 0.4 to 0.5. Without the flag it would cover -0.1 to 0.
    child->setrect(-0.1f, 0.0f, 0.1f, 0.1f);
    button->add(child, 6, "");
    placemouse(*mouse, 0.45, 0.05);  // button corner 0 + width 0.5 - 0.1
    window->handleinput(mouse);
    EXPECT_TRUE(child->hovered);
    placemouse(*mouse, -0.05, 0.05);  // where it would sit without the flag
    window->handleinput(mouse);
    EXPECT_FALSE(child->hovered);
}

// Disabling a widget blocks the press for its children too, although the child's own enabled flag
// is untouched. Entering and leaving are still posted, parent before child.
TEST_F(WidgetEvents, DisabledParentLetsChildrenHoverButNotPress) {
    Widget* child = new Widget;
    child->setrect(0.0f, 0.0f, 0.5f, 0.5f);
    button->add(child, 6, "");
    button->enabled = 0;
    EXPECT_EQ(frame(true, 0), (Events{{2, 5}, {2, 6}}));
    EXPECT_EQ(frame(true, 1), Events{});
    EXPECT_FALSE(child->clicked);
    EXPECT_EQ(frame(false, 0), (Events{{3, 5}, {3, 6}}));
}

TEST_F(WidgetEvents, SilentWidgets) {
    // id -1: hovered and pressed, but no events.
    button->id = -1;
    frame(true, 0);
    EXPECT_EQ(frame(true, 1), Events{});
    EXPECT_TRUE(button->hovered);
    EXPECT_TRUE(button->clicked);
    // Let go here, or the next frame(true, 1) would be a button still held and could not show that
    // a hidden widget ignores a press.
    frame(true, 0);

    // Invisible: neither hit nor its children visited.
    button->id = 5;
    Widget* child = new Widget;
    child->setrect(0.0f, 0.0f, 0.5f, 0.5f);
    button->add(child, 6, "");
    button->visible = 0;
    EXPECT_EQ(frame(true, 1), Events{});
    // The cursor has not moved since the button was last hovered, so hiding it must clear the
    // hover as well, and does so without posting a leave event.
    EXPECT_FALSE(button->hovered);
    EXPECT_FALSE(child->hovered);
}

// A widget that answers with what it shows, as the colony entries do.
class PointerWidget : public Widget {
  public:
    using Widget::Widget;
    intptr_t value() override { return shown; }
    intptr_t shown = 0;
};

// handleinput() writes the hovered widget's value() to gHoveredWidget, but only if the theme has a
// hover image. The global goes back to -1 before each pass so that the first result cannot pass
// for the second.
TEST_F(WidgetEvents, HoveredWidgetKeepsAPointerSizedValue) {
    Theme* theme = new Theme(new Image(-1), new Image(-1));
    PointerWidget* w = new PointerWidget(theme);
    w->setrect(0.0f, 0.0f, 0.5f, 0.5f);
    window->add(w, 7, "");
    int local = 0;
    w->shown = reinterpret_cast<intptr_t>(&local);
    if (sizeof(intptr_t) > 4) w->shown |= intptr_t(1) << 40;  // bits a 32-bit field would lose
    gHoveredWidget = -1;
    placemouse(*mouse, -1.75, -1.75);  // inside w, at the window's corner
    window->handleinput(mouse);
    EXPECT_EQ(gHoveredWidget, w->shown);

    // Without a hover image the value is not published.
    theme->setimage(theme->hover, nullptr);
    gHoveredWidget = -1;
    window->handleinput(mouse);
    EXPECT_EQ(gHoveredWidget, -1);
}

// add() hands over the master the parent has at that moment and does not go down into children
// already attached. A subtree built before it is attached therefore keeps lower widgets without a
// master.
TEST(WidgetTree, MasterIsHandedOverOnlyWhenAttached) {
    Window window;
    Widget* loose = new Widget;
    Widget* grandchild = new Widget;
    testing::internal::CaptureStderr();
    loose->add(grandchild, 9, "");  // loose has no master yet
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Added without a master, was this as designed? NO NAME\n");
    window.add(loose, 8, "");
    EXPECT_EQ(loose->master, &window);
    EXPECT_EQ(grandchild->master, nullptr);  // attached before its parent had one

    Mouse mouse;
    loose->setrect(0.0f, 0.0f, 1.0f, 1.0f);
    grandchild->setrect(0.0f, 0.0f, 1.0f, 1.0f);
    placemouse(mouse, 0.5, 0.5, 1, 1);
    window.handleinput(&mouse);
    EXPECT_TRUE(grandchild->clicked);
    // The grandchild is pressed too, but id 9 is missing here: events are posted through the
    // master, and it has none.
    EXPECT_EQ(takeevents(window), (Events{{2, 8}, {4, 8}, {5, 8}}));
}

TEST(WidgetTree, FindSearchesDepthFirstItselfFirst) {
    Window window;
    window.id = 1;
    Widget* a = new Widget;
    Widget* b = new Widget;
    window.add(a, 2, "a");
    window.add(b, 3, "b");
    Widget* deep = new Widget;
    // deep and b share id 3. The search visits window (1), a (2) and deep (3) and stops there, so
    // b is hidden by the duplicate.
    a->add(deep, 3, "deep");
    EXPECT_EQ(window.find(1), &window);
    EXPECT_EQ(window.find(3), deep);  // a's subtree comes before b
    EXPECT_EQ(window.find(4), nullptr);
    window.clearchildren();
    EXPECT_EQ(window.find(3), nullptr);
}

TEST(WidgetTree, PopEventTakesTheQueueInOrderAndEndsWithNoCurrent) {
    Window window;
    Widget* w = new Widget;
    window.add(w, 4, "");
    window.post(GUIEVENT_ENTER, w);
    window.post(GUIEVENT_PRESS, w);
    // popevent() makes the oldest queued event current, replacing the one before. The call that
    // finds the queue empty returns false and sets current to null, so current must not be read
    // after it.
    ASSERT_TRUE(window.popevent());
    EXPECT_EQ(window.current->type, GUIEVENT_ENTER);
    EXPECT_EQ(window.current->widget, w);
    ASSERT_TRUE(window.popevent());
    EXPECT_EQ(window.current->type, GUIEVENT_PRESS);
    EXPECT_FALSE(window.popevent());
    EXPECT_EQ(window.current, nullptr);
    // Deleting a window with a current event and a full queue frees both (the sanitizer
    // build checks).
    window.post(GUIEVENT_LEAVE, w);
    window.post(GUIEVENT_LEAVE, w);
    window.popevent();
}

TEST(WidgetTree, WindowIsHoveredWhenAnyChildIs) {
    Window window;
    window.setrect(0.0f, 0.0f, 0.1f, 0.1f);
    Widget* w = new Widget;
    w->setrect(1.0f, 0.0f, 0.1f, 0.1f);
    window.add(w, 4, "");
    Mouse mouse;
    placemouse(mouse, 1.05, 0.05);
    window.handleinput(&mouse);
    // hovered covers only the window's own rectangle, x from 0 to 0.1. ishovered() also asks the
    // children, and the one from 1.0 to 1.1 holds the cursor at 1.05.
    EXPECT_FALSE(window.hovered);
    EXPECT_TRUE(window.ishovered());
}

// The whole rectangle is kept within x -1.33 to 1.33 and y -1 to 1. The lower limit is applied
// first and the upper one last: at width 3.0, x is raised to -1.33 and then cut to 1.33 - 3.0 =
// -1.67.
TEST(WidgetDrag, FollowsThePressAndStaysInsideTheFixedBounds) {
    struct Case {
        double mousex, mousey;  // where the cursor goes after a press at (0, 0)
        float width, height;
        float x, y;  // where the widget ends
    } cases[] = {
        {0.2, -0.1, 0.5f, 0.2f, 0.3f, -0.2f},
        {5.0, 0.0, 0.5f, 0.2f, 0.83f, -0.1f},  // far right: 1.33 - 0.5
        {-5.0, -5.0, 0.5f, 0.2f, -1.33f, -1.0f},
        {0.0, 5.0, 0.5f, 0.2f, 0.1f, 0.8f},
        {-5.0, -5.0, 3.0f, 2.5f, -1.67f, -1.5f},  // too large: the upper limits win
    };
    for (const Case& c : cases) {
        Widget w;
        w.setrect(0.1f, -0.1f, c.width, c.height);
        Mouse mouse;
        placemouse(mouse, 0.15, 0.0, 1, 1);
        w.handleinput(&mouse);
        ASSERT_TRUE(w.dragging);
        mouse.pressx = 0.15;
        mouse.pressy = 0.0;
        // The cursor ends at the press point plus the case's offset, the button held but not newly
        // pressed. In the first case the widget moves by (0.2, -0.1), from (0.1, -0.1) to (0.3,
        // -0.2).
        placemouse(mouse, 0.15 + c.mousex, c.mousey, 1, 0);
        w.update(&mouse);
        EXPECT_NEAR(w.x, c.x, 1e-5) << c.mousex << ", " << c.mousey;
        EXPECT_NEAR(w.y, c.y, 1e-5) << c.mousex << ", " << c.mousey;
    }
    // Without a drag the step does nothing.
    Widget idle;
    Mouse mouse;
    placemouse(mouse, 1.0, 1.0);
    idle.update(&mouse);
    EXPECT_EQ(idle.x, 0.0f);
}

// An image that records that it was drawn and where.
class MarkImage : public Image {
  public:
    MarkImage(const char* label, std::vector<std::string>* drawn) : Image(-1), name(label), log(drawn) {}
    using Image::draw;
    // Lengths are logged in whole hundredths, cut off and not rounded, so 0.1, 0.2 and 0.3 by 0.4
    // read 10,20 30x40 after the name.
    void draw(float x, float y, float w, float h) override {
        log->push_back(std::string(name) + " " + std::to_string(int(x * 100)) + "," +
                       std::to_string(int(y * 100)) + " " + std::to_string(int(w * 100)) + "x" +
                       std::to_string(int(h * 100)));
    }
    const char* name;
    // Not owned. The vector must outlive the image, so the tests declare it before the themes and
    // widgets.
    std::vector<std::string>* log;
};

// Disabled, clicked and dragging all ask for the pressed image. If the theme has none, a hovered
// widget falls back to the hover image where there is one, and otherwise the normal image is
// drawn.
TEST(WidgetDraw, ImageChoiceByState) {
    std::vector<std::string> log;
    struct Case {
        const char* name;
        bool enabled, clicked, dragging, hovered;
        bool withpressed, withhover;
        const char* drawn;  // null: nothing drawn
    } cases[] = {
        {"normal", true, false, false, false, true, true, "normal"},
        {"hovered", true, false, false, true, true, true, "hover"},
        {"clicked", true, true, false, true, true, true, "pressed"},
        {"dragging off the widget", true, false, true, false, true, true, "pressed"},
        // A disabled widget shows the pressed image, never the disabled one.
        {"disabled", false, false, false, false, true, true, "pressed"},
        {"disabled without a pressed image", false, false, false, true, false, true, "hover"},
        {"clicked without pressed or hover", true, true, false, true, false, false, "normal"},
    };
    for (const Case& c : cases) {
        log.clear();
        Theme* theme =
            new Theme(new MarkImage("normal", &log), c.withhover ? new MarkImage("hover", &log) : nullptr,
                      c.withpressed ? new MarkImage("pressed", &log) : nullptr);
        theme->setimage(theme->disabled, new MarkImage("disabled", &log));
        Widget w(theme);
        w.setrect(0.1f, 0.2f, 0.3f, 0.4f);
        w.enabled = c.enabled;
        w.clicked = c.clicked;
        w.dragging = c.dragging;
        w.hovered = c.hovered;
        w.draw();
        EXPECT_EQ(log, std::vector<std::string>{std::string(c.drawn) + " 10,20 30x40"}) << c.name;
    }
}

// A widget without a theme draws with its parent's, so plain is logged as frame. Positions add up
// down the tree: 1.0 + 0.1 and 0.5 + 0.1 give 110,60.
TEST(WidgetDraw, ChildrenInheritTheThemeAndHiddenOnesAreSkipped) {
    std::vector<std::string> log;
    Window window(new Theme(new MarkImage("frame", &log)));
    window.setrect(1.0f, 0.5f, 0.5f, 0.5f);
    Widget* plain = new Widget;
    plain->setrect(0.1f, 0.1f, 0.2f, 0.1f);
    window.addchild(plain);
    Widget* hidden = new Widget;
    hidden->visible = 0;
    window.addchild(hidden);
    Widget* flat = new Widget;  // height 0: never drawn
    flat->setrect(0.0f, 0.0f, 0.2f, 0.0f);
    window.addchild(flat);
    window.draw();
    EXPECT_EQ(log, (std::vector<std::string>{"frame 100,50 50x50", "frame 110,60 20x10"}));
    log.clear();
    window.visible = 0;  // a hidden window draws nothing at all
    window.draw();
    EXPECT_TRUE(log.empty());
}

// It is draw() that writes helpid through gWidgetHelpTarget, finding the cursor through gMouse.
// The left edge counts as inside, so x = 0.0 publishes while 0.6 leaves the -1 alone.
TEST(WidgetDraw, WidgetUnderTheCursorPublishesItsHelpId) {
    int32_t published = -1;
    gWidgetHelpTarget = &published;
    Mouse mouse;
    gMouse = &mouse;
    Widget w;
    w.setrect(0.0f, 0.0f, 0.5f, 0.5f);
    w.helpid = 77;
    placemouse(mouse, 0.6, 0.2);
    w.draw();
    EXPECT_EQ(published, -1);
    placemouse(mouse, 0.0, 0.2);
    w.draw();
    EXPECT_EQ(published, 77);
    // Both globals point at locals of this test and must be cleared before it returns.
    gMouse = nullptr;
    gWidgetHelpTarget = nullptr;
}

}  // namespace
