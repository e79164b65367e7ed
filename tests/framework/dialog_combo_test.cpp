// The combo box and its scroll bar: thumb and page formulas, arrow repeat, track clicks,
// and the combo box's keyboard, wheel and click events.
#include "dialog_support.h"

namespace {

constexpr RecordedEvent changed(int id) { return {DIALOGEVENT_COMBOBOX_CHANGED, id}; }

// A scroll bar on its own: 16 pixels wide, so the arrows are 16 x 16 and the track lies
// between them.
class ScrollBarTest : public DialogTest {
  protected:
    DialogScrollBar bar{&dialog};

    void place(int trackheight) {
        bar.setlocation(0, 0);
        bar.setsize(16, trackheight + 32);
    }
};

}  // namespace

struct ThumbCase {
    int items, pagesize, trackheight, position;
    bool shown;
    int thumbtop, thumbheight;  // relative to the track's top
};

class ThumbFormulaTest : public ScrollBarTest, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ThumbFormulaTest, ThumbSizeAndPlaceFollowThePage) {
    const ThumbCase& c = GetParam();
    place(c.trackheight);
    bar.settrackrange(0, c.items);
    bar.setpagesize(c.pagesize);
    bar.scroll(c.position);
    EXPECT_EQ(bar.trackrect.top, 16);
    EXPECT_EQ(bar.trackrect.bottom, 16 + c.trackheight);
    EXPECT_EQ(bar.showthumb, c.shown);
    if (c.shown) {
        EXPECT_EQ(bar.thumbrect.top - bar.trackrect.top, c.thumbtop);
        EXPECT_EQ(bar.thumbrect.bottom - bar.thumbrect.top, c.thumbheight);
    } else {
        EXPECT_EQ(bar.thumbrect.bottom, bar.thumbrect.top);
        EXPECT_EQ(bar.position, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ThumbFormulaTest,
                         ::testing::Values(ThumbCase{10, 4, 100, 0, true, 0, 40},
                                           ThumbCase{10, 4, 100, 6, true, 60, 40},
                                           ThumbCase{10, 4, 100, 99, true, 60, 40},  // clamped to 6
                                           ThumbCase{10, 10, 100, 3, false, 0, 0},
                                           ThumbCase{10, 12, 100, 0, false, 0, 0},
                                           ThumbCase{1000, 4, 100, 0, true, 0, 8}));  // at least 8

TEST_F(ScrollBarTest, TrackClicksScrollByAPageLessOneAndTheThumbDrags) {
    place(100);
    bar.settrackrange(0, 20);
    bar.setpagesize(5);
    bar.scroll(10);
    int above = bar.thumbrect.top - 2, below = bar.thumbrect.bottom + 2;
    EXPECT_TRUE(bar.handlemouse(WM_LBUTTONDOWN, 8, above, 0, 0));
    EXPECT_EQ(bar.position, 6);
    bar.handlemouse(WM_LBUTTONUP, 8, above, 0, 0);
    EXPECT_TRUE(bar.handlemouse(WM_LBUTTONDOWN, 8, below + 8, 0, 0));
    EXPECT_EQ(bar.position, 10);
    bar.handlemouse(WM_LBUTTONUP, 8, below, 0, 0);
    EXPECT_FALSE(bar.handlemouse(WM_LBUTTONDOWN, 40, 50, 0, 0));  // outside the column

    // Catch the thumb and pull it to the bottom of the track: the last page shows.
    int grab = bar.thumbrect.top + 3;
    EXPECT_TRUE(bar.handlemouse(WM_LBUTTONDOWN, 8, grab, 0, 0));
    EXPECT_TRUE(bar.dragging);
    EXPECT_TRUE(bar.handlemouse(WM_MOUSEMOVE, 8, 1000, 0, 0));
    EXPECT_EQ(bar.thumbrect.bottom, bar.trackrect.bottom);
    EXPECT_EQ(bar.position, 15);
    EXPECT_TRUE(bar.handlemouse(WM_MOUSEMOVE, 8, -1000, 0, 0));
    EXPECT_EQ(bar.position, 0);
    EXPECT_FALSE(bar.handlemouse(WM_LBUTTONUP, 8, 0, 0, 0));
    EXPECT_FALSE(bar.dragging);
    EXPECT_FALSE(bar.handlemouse(WM_MOUSEMOVE, 8, 500, 0, 0));
}

TEST_F(ScrollBarTest, HeldArrowScrollsAtThePressAfterAThirdOfASecondThenEveryTwentieth) {
    place(100);
    bar.settrackrange(0, 100);
    bar.setpagesize(4);
    AppState& state = getappstate();
    state.settime(10.0);
    int downy = bar.downrect.top + 4;
    ASSERT_TRUE(bar.handlemouse(WM_LBUTTONDOWN, 8, downy, 0, 0));
    EXPECT_EQ(bar.position, 1);

    struct Frame {
        double time;
        int position;
    } frames[] = {{10.2, 1}, {10.34, 2}, {10.37, 2}, {10.40, 3}, {10.46, 4}, {10.52, 5}};
    for (const Frame& f : frames) {
        state.settime(f.time);
        bar.render(nullptr, 0.0f);
        EXPECT_EQ(bar.position, f.position) << f.time;
    }
    // The mouse leaves the arrow: holding no longer scrolls.
    bar.handlemouse(WM_MOUSEMOVE, 8, bar.trackrect.top + 2, 0, 0);
    state.settime(11.0);
    bar.render(nullptr, 0.0f);
    EXPECT_EQ(bar.position, 5);
    bar.handlemouse(WM_LBUTTONUP, 8, 0, 0, 0);
    EXPECT_EQ(bar.arrowstate, 0u);
}

TEST_F(ScrollBarTest, ShowItemBringsTheItemIntoThePage) {
    place(100);
    bar.settrackrange(0, 30);
    bar.setpagesize(5);
    struct Case {
        int item, position;
    } cases[] = {{12, 8}, {10, 8}, {3, 3}, {99, 25}, {-4, 0}};
    for (const Case& c : cases) {
        bar.showitem(c.item);
        EXPECT_EQ(bar.position, c.position) << c.item;
    }
}

// ---------------------------------------------------------------------------------------
// Combo box

class ComboTest : public DialogTest {
  protected:
    DialogComboBox* combo = nullptr;

    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(dialog.addcombobox(9, 0, 0, 200, 20, 'C', false, &combo), S_OK);
        for (const wchar_t* t : {L"one", L"two", L"three", L"four"})
            combo->additem(t, reinterpret_cast<uintptr_t>(t));
        // Lay the items out as the open list would draw them: 20 pixels each from y 100.
        for (int i = 0; i < combo->getnumitems(); ++i) {
            combo->getitem(i)->activerect = {10, 100 + 20 * i, 150, 120 + 20 * i};
            combo->getitem(i)->visible = true;
        }
        combo->dropdownrect = {0, 90, 184, 200};
        events.clear();
    }
    int selected() const { return combo->selected; }
};

TEST_F(ComboTest, ItemsListSelectAndFind) {
    EXPECT_EQ(selected(), 0);  // the first item added is selected, later ones leave it
    EXPECT_EQ(combo->additem(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(combo->finditem(L"three"), 2);
    EXPECT_EQ(combo->finditem(L"Three"), -1);  // exact comparison
    EXPECT_EQ(combo->finditem(L"two", 2), -1);
    EXPECT_EQ(combo->finditem(L"two", 99), -1);
    EXPECT_FALSE(combo->containsitem(nullptr));

    dialog.nonuserevents = true;
    EXPECT_EQ(combo->selectbydata(combo->getitem(3)->data), S_OK);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(combo->focused, 3);
    EXPECT_EQ(combo->selectbydata(12345), E_FAIL);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(events, (std::vector<RecordedEvent>{changed(9)}));

    std::wstring longtext(300, L'z');
    combo->additem(longtext.c_str(), 7);
    EXPECT_EQ(std::wstring(combo->getitem(4)->text).size(), 255u);
    EXPECT_EQ(combo->scrollbar.end, 5);

    combo->removeall();
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(combo->getselecteddata(), 0u);
    EXPECT_EQ(combo->scrollbar.end, 1);
}

TEST_F(ComboTest, ClosedListWheelSelectsNeighboursAndStopsAtTheEnds) {
    dialog.requestfocus(combo);
    EXPECT_TRUE(mouse(WM_MOUSEWHEEL, 10, 10, wheel(1)));  // forward at the first item: nothing
    EXPECT_TRUE(events.empty());
    mouse(WM_MOUSEWHEEL, 10, 10, wheel(-1));
    mouse(WM_MOUSEWHEEL, 10, 10, wheel(-1));
    EXPECT_EQ(selected(), 2);
    mouse(WM_MOUSEWHEEL, 10, 10, wheel(1));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(events, (std::vector<RecordedEvent>{changed(9), changed(9), changed(9)}));
}

TEST_F(ComboTest, F4TogglesOnceWhileHeldAndClosingReports) {
    dialog.keyboardinput = true;
    dialog.requestfocus(combo);
    const LPARAM repeat = 0x40000000;
    EXPECT_TRUE(key(WM_KEYDOWN, VK_F4));
    EXPECT_TRUE(combo->opened);
    EXPECT_TRUE(key(WM_KEYDOWN, VK_F4, repeat));
    EXPECT_TRUE(key(WM_KEYDOWN, VK_F4, repeat));
    EXPECT_TRUE(combo->opened);
    EXPECT_TRUE(events.empty());

    // Inside the open list the arrows move the focused item only; Enter takes it.
    EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN));
    EXPECT_TRUE(key(WM_KEYDOWN, VK_DOWN));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(key(WM_KEYDOWN, VK_RETURN));
    EXPECT_FALSE(combo->opened);
    EXPECT_EQ(selected(), 2);

    EXPECT_TRUE(key(WM_KEYDOWN, VK_F4));
    EXPECT_TRUE(key(WM_KEYDOWN, VK_F4));  // closing reports although nothing changed
    EXPECT_EQ(events, (std::vector<RecordedEvent>{changed(9)}));
    EXPECT_FALSE(key(WM_KEYDOWN, VK_RETURN));  // Enter on a closed list is not the combo box's
}

TEST_F(ComboTest, ClicksOpenPickAndCloseTheList) {
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, 50, 10));
    EXPECT_TRUE(combo->opened);
    EXPECT_TRUE(mouse(WM_LBUTTONUP, 50, 10));

    // Hovering moves the focused item; a click on an item takes it and closes the list.
    mouse(WM_MOUSEMOVE, 20, 145);
    EXPECT_EQ(combo->focused, 2);
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, 20, 125));
    EXPECT_FALSE(combo->opened);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(gFocusControl, nullptr);  // keyboard input is off
    EXPECT_EQ(events, (std::vector<RecordedEvent>{changed(9)}));

    // A click outside an open list puts focused back on the selection and still reports.
    events.clear();
    mouse(WM_LBUTTONDOWN, 50, 10);
    mouse(WM_LBUTTONUP, 50, 10);
    mouse(WM_MOUSEMOVE, 20, 165);
    EXPECT_EQ(combo->focused, 3);
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, 500, 500));
    EXPECT_FALSE(combo->opened);
    EXPECT_EQ(combo->focused, 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(events, (std::vector<RecordedEvent>{changed(9)}));
}

TEST_F(ComboTest, HotkeyStepsToTheNextItemAndWraps) {
    combo->selectbydata(combo->getitem(3)->data);
    EXPECT_TRUE(key(WM_KEYDOWN, 'C'));
    EXPECT_EQ(selected(), 0);
    EXPECT_TRUE(key(WM_KEYDOWN, 'C'));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ComboTest, RectanglesAndThePlaceOfTheScrollBar) {
    combo->setdropheight(100);
    EXPECT_EQ(combo->buttonrect.left, 180);
    EXPECT_EQ(combo->textrect.right, 180);
    // The list starts 0.9 of the box height below it and leaves room for the scroll bar.
    EXPECT_EQ(combo->dropdownrect.top, 18);
    EXPECT_EQ(combo->dropdownrect.bottom, 138);
    EXPECT_EQ(combo->dropdownrect.right, 164);
    EXPECT_EQ(combo->dropdowntextrect.left, 16);
    EXPECT_EQ(combo->dropdowntextrect.right, 148);
    EXPECT_EQ(combo->dropdowntextrect.top, 30);
    EXPECT_EQ(combo->dropdowntextrect.bottom, 126);
    EXPECT_EQ(combo->scrollbar.boundingbox.left, 164);
    EXPECT_EQ(combo->scrollbar.boundingbox.top, 20);
    EXPECT_EQ(combo->scrollbar.boundingbox.bottom, 20 + 118);
}

TEST_F(ComboTest, LosingTheFocusClosesTheList) {
    dialog.keyboardinput = true;
    dialog.requestfocus(combo);
    key(WM_KEYDOWN, VK_F4);
    ASSERT_TRUE(combo->opened);
    dialog.clearfocus();
    EXPECT_FALSE(combo->opened);
    EXPECT_TRUE(events.empty());
}
