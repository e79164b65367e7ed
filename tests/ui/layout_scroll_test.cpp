// Layouts place their children; the scrolling list moves by wheel and thumb; the scroll bar
// draws its thumb from the list; wrapped text becomes rows.
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "render/font.h"
#include "ui/image.h"
#include "ui/layout.h"
#include "ui_fixture.h"

namespace {

struct Rect {
    float x, y, w, h;
};

Rect rectof(const Widget* w) { return {w->x, w->y, w->width, w->height}; }

std::vector<Widget*> addchildren(Widget& parent, int n) {
    std::vector<Widget*> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(new Widget);
        parent.children.pushback(out.back());
    }
    return out;
}

TEST(StackLayout, RowsStartBelowATitleOnlyWhenThemedAndTitled) {
    struct Case {
        bool themed;
        const char* text;
        float first;
    } cases[] = {{true, "Back", -0.2f}, {true, "", 0.0f}, {false, "Back", 0.0f}};
    for (const Case& c : cases) {
        StackLayout stack(c.themed ? new Theme : nullptr);
        stack.text = c.text;
        auto kids = addchildren(stack, 2);
        kids[1]->visible = 0;  // an invisible child takes its row too
        stack.setrect(0.5f, 0.3f, 0.8f, 0.2f);
        for (int i = 0; i < 2; ++i) {
            Rect r = rectof(kids[i]);
            EXPECT_FLOAT_EQ(r.x, 0.0f);
            EXPECT_FLOAT_EQ(r.y, c.first - 0.2f * float(i)) << c.themed << " " << c.text << " " << i;
            EXPECT_FLOAT_EQ(r.w, 0.8f);
            EXPECT_FLOAT_EQ(r.h, 0.2f);
        }
        // Moving the layout places the rows again.
        kids[0]->setrect(9.0f, 9.0f, 1.0f, 1.0f);
        stack.setpos(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(kids[0]->y, c.first);
    }
}

TEST(GridLayout, ColumnsGapsAndCells) {
    struct Case {
        float w, cw;
        int columns;  // in single precision 0.9 / 0.3 is just below 3
        float gap;
    } cases[] = {
        {1.0f, 0.3f, 3, 0.05f},
        {0.9f, 0.3f, 2, 0.3f},
        {1.2f, 0.4f, 3, 0.0f},
        {0.5f, 0.3f, 1, 0.0f},  // one column: nothing to spread the slack over
    };
    for (const Case& c : cases) {
        GridLayout grid(nullptr, c.cw, 0.1f);
        auto kids = addchildren(grid, 4);
        grid.setrect(0.0f, 0.0f, c.w, 1.0f);
        // The first row fills from the top, left to right.
        EXPECT_FLOAT_EQ(kids[0]->x, 0.0f);
        EXPECT_FLOAT_EQ(kids[0]->y, 0.9f) << c.w;
        if (c.columns > 1) {
            EXPECT_NEAR(kids[1]->x, c.gap + c.cw, 1e-6) << c.w;
            EXPECT_FLOAT_EQ(kids[1]->y, 0.9f) << c.w;
        }
        // The first child of the second row.
        Widget* next = kids[size_t(c.columns)];
        EXPECT_FLOAT_EQ(next->x, 0.0f) << c.w;
        EXPECT_NEAR(next->y, 1.0f - 2.0f * (c.gap + 0.1f) + c.gap, 1e-6) << c.w;
        EXPECT_FLOAT_EQ(next->width, c.cw);
    }
}

TEST(GridLayout, DisabledChildTakesNoCellAndRowsCanFillFromTheBottom) {
    GridLayout grid(nullptr, 0.3f, 0.1f);
    auto kids = addchildren(grid, 3);
    kids[0]->enabled = 0;
    grid.setrect(0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(kids[0]->width, 0.0f);
    EXPECT_FLOAT_EQ(kids[0]->height, 0.0f);
    EXPECT_FLOAT_EQ(kids[1]->x, 0.0f);  // the cell the disabled child would have used
    EXPECT_NEAR(kids[2]->x, 0.35f, 1e-6);

    grid.topdown = 0;
    grid.setrect(0.0f, 0.0f, 1.0f, 0.5f);
    // Five rows: the bottom one is r = 5.
    EXPECT_NEAR(kids[1]->y, 0.5f - 5.0f * 0.15f + 0.05f, 1e-6);
}

// A list 1.0 high of rows 0.1 high beside its scroll bar, in a window at the origin.
class ScrollFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window = new Window;
        window->setrect(0.0f, 0.0f, 2.0f, 2.0f);
        list = new ScrollList(window, nullptr);
        list->setrect(0.0f, 0.0f, 0.5f, 1.0f);
        bar = new ScrollBar(window, list, new Theme(new Image(-1), new Image(-1)));
        bar->setrect(0.5f, 0.0f, 0.05f, 1.0f);
        gWheelSteps = 0;
    }
    void TearDown() override {
        delete window;
        gWheelSteps = 0;
    }
    void rows(int n) {
        list->clearchildren();
        for (int i = 0; i < n; ++i) list->add(new Widget, -1, "");
    }
    // One frame with the cursor at (x, y), the wheel moved by steps.
    void frame(double x, double y, int steps, uint32_t held = 0, uint32_t pressed = 0) {
        placemouse(mouse, x, y, held, pressed);
        gWheelSteps = steps;
        window->handleinput(&mouse);
        gWheelSteps = 0;
        takeevents(*window);
    }
    Window* window = nullptr;
    ScrollList* list = nullptr;
    ScrollBar* bar = nullptr;
    Mouse mouse;
};

TEST_F(ScrollFixture, WheelMovesTwoRowsAStepWithinTheRows) {
    struct Case {
        int rows, from, steps;
        double x;  // over the list, over the bar, or beside both
        int to;
    } cases[] = {
        {30, 19, 1, 0.25, 20},                         // backward, stopped at the last full page
        {30, 1, -1, 0.25, 0},                          // forward, stopped at the start
        {30, 10, 2, 0.25, 14}, {30, 10, 1, 0.52, 12},  // the bar takes the wheel too
        {30, 10, 1, 1.5, 10},                          // not hovered: nothing
        {5, 0, 3, 0.25, 0},                            // fewer rows than fit
        {5, 0, -3, 0.25, 0},
    };
    for (const Case& c : cases) {
        rows(c.rows);
        list->offset = c.from;
        frame(c.x, 0.5, c.steps);
        EXPECT_EQ(list->offset, c.to)
            << c.rows << " rows from " << c.from << " by " << c.steps << " at " << c.x;
    }
}

TEST_F(ScrollFixture, ThumbDragSetsTheOffset) {
    rows(30);  // a third visible: the thumb is a third of the bar
    struct Case {
        double y;  // where the cursor drags the thumb
        int offset;
    } cases[] = {
        {5.0, 0},                        // above the bar
        {1.0 - (0.35 + 1.0 / 6.0), 10},  // thumb top at t = 0.35 of the bar: row 10.5
        {-5.0, 20},                      // below the bar: the clamp of scroll
    };
    for (const Case& c : cases) {
        list->offset = 7;
        frame(0.52, 0.5, 0, 1, 1);  // press on the bar
        frame(0.52, c.y, 0, 1, 0);  // drag
        EXPECT_EQ(list->offset, c.offset) << c.y;
        frame(0.52, c.y, 0, 0, 0);  // release
    }
}

TEST_F(ScrollFixture, EmptyListShowsAFullThumbAndIgnoresTheDrag) {
    rows(0);
    float top = -1, size = -1;
    bar->thumb(&top, &size);
    EXPECT_EQ(top, 0.0f);
    EXPECT_EQ(size, 1.0f);
    frame(0.52, 0.5, 0, 1, 1);
    frame(0.52, 0.1, 0, 1, 0);
    EXPECT_EQ(list->offset, 0);
    EXPECT_TRUE(bar->dragging);

    QuadCapture capture;
    bar->drawat(GuiOrigin{}, nullptr);
    auto& q = QuadCapture::quads();
    ASSERT_EQ(q.size(), 2u);  // track, then the thumb over all of it
    EXPECT_FLOAT_EQ(q[1].y0, 0.0f);
    EXPECT_FLOAT_EQ(q[1].y1, 1.0f);
}

TEST_F(ScrollFixture, BarDrawsTheThumbWhereTheOffsetIs) {
    rows(30);
    struct Case {
        int offset;
        float y0, y1;
    } cases[] = {{0, 2.0f / 3.0f, 1.0f},
                 {10, 1.0f / 3.0f, 2.0f / 3.0f},
                 {20, 0.0f, 1.0f / 3.0f},
                 {25, 0.0f, 1.0f / 3.0f}};
    for (const Case& c : cases) {
        list->offset = c.offset;
        QuadCapture capture;
        bar->drawat(GuiOrigin{1.0f, 0.0f}, nullptr);
        auto& q = QuadCapture::quads();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_FLOAT_EQ(q[0].x0, 1.5f);
        EXPECT_NEAR(q[1].y0, c.y0, 1e-6) << c.offset;
        EXPECT_NEAR(q[1].y1, c.y1, 1e-6) << c.offset;
    }
}

TEST_F(ScrollFixture, RowsFromTheOffsetAreShownHalfARowMayStickOut) {
    rows(30);
    list->itemheight = 0.1f;
    list->setrect(0.0f, 0.0f, 0.5f, 0.97f);  // 9.7 rows fit
    list->offset = 5;
    list->drawat(GuiOrigin{}, nullptr);
    std::vector<int> shown;
    int i = 0;
    for (linkable* l = list->children.head; l; l = l->next, ++i)
        if (static_cast<Widget*>(l)->visible) shown.push_back(i);
    // Row 5 at the top (y 0.87); row 14 at -0.03 sticks out by less than half.
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    Widget* row5 = static_cast<Widget*>(list->children.head->next->next->next->next->next);
    EXPECT_NEAR(row5->y, 0.87f, 1e-6);
    EXPECT_FLOAT_EQ(row5->width, 0.5f);
}

TEST_F(ScrollFixture, ShowingARowScrollsTheLeastThatBringsItWhollyIntoView) {
    rows(30);  // ten rows fit
    struct Case {
        int from, row, to;
    } cases[] = {
        {5, 7, 5},    // in view: left alone
        {5, 14, 5},   // the last row in view
        {5, 15, 6},   // just below: one row on, at the bottom
        {0, 29, 20},  // the last row: the last full page
        {12, 3, 3},   // above: at the top
        {5, -1, 5},   // no such row
        {5, 30, 5},
    };
    for (const Case& c : cases) {
        list->offset = c.from;
        list->showrow(c.row);
        EXPECT_EQ(list->offset, c.to) << "row " << c.row << " from " << c.from;
    }
    // Part of a row does not count: 9.7 rows fit, so row 9 is not wholly shown at 0.
    list->setrect(0.0f, 0.0f, 0.5f, 0.97f);
    list->offset = 0;
    list->showrow(9);
    EXPECT_EQ(list->offset, 1);
}

TEST(ScrollTextList, WrappedTextBecomesRowsOfLabels) {
    ScopedPack pack;
    Font* font = new Font;
    font->load("Fonts/Normal.Fnt");
    {
        Window window;
        ScrollTextList* text = new ScrollTextList(&window, nullptr);
        text->setrect(0.0f, 0.0f, 0.4f, 1.0f);
        text->text = "A colony on a moon grows slowly but it is safe from the storms of its planet.";
        text->offset = 3;
        text->wraptext();
        EXPECT_EQ(text->offset, 0);
        ASSERT_GT(text->rowcount(), 1);
        std::string joined;
        for (linkable* l = text->children.head; l; l = l->next) {
            Widget* row = static_cast<Widget*>(l);
            EXPECT_EQ(row->id, -1);
            EXPECT_EQ(row->theme, nullptr);
            EXPECT_LE(measuremarkuptext(row->text) * 0.05, 0.4 + 1e-6) << row->text;
            joined += row->text;
        }
        EXPECT_NE(joined.find("storms"), std::string::npos);
        // Wrapping again replaces the rows.
        const int before = text->rowcount();
        text->wraptext();
        EXPECT_EQ(text->rowcount(), before);
        EXPECT_EQ(gWrapTarget, nullptr);
    }
    delete font;
}

}  // namespace
