// The framework dialog's controls as message sequences: the events they send, the values
// and rectangles they give, focus moves with Tab and arrows, hotkeys and the caption.
#include <string>

#include "dialog_support.h"

namespace {

constexpr RecordedEvent clicked(int id) { return {DIALOGEVENT_BUTTON_CLICKED, id}; }
constexpr RecordedEvent sliderchanged(int id) { return {DIALOGEVENT_SLIDER_CHANGED, id}; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Colours

TEST(BlendColourTest, StartsHiddenAndFadesByTheRatePowerOfThirtyTimesElapsed) {
    BlendColour c;
    c.init(0xFFFFFFFFu, 0xC8808080u, 0x00000000u);
    EXPECT_EQ(c.states[CONTROLSTATE_NORMAL], 0xFFFFFFFFu);
    EXPECT_EQ(c.states[CONTROLSTATE_DISABLED], 0xC8808080u);
    EXPECT_FLOAT_EQ(c.current.a, 0.0f);

    // Rate 0.5 over 1/30 s closes half the distance.
    c.blend(CONTROLSTATE_NORMAL, 1.0f / 30.0f, 0.5f);
    EXPECT_NEAR(c.current.a, 0.5f, 1e-5f);
    EXPECT_NEAR(c.current.r, 0.5f, 1e-5f);
    // Rate 0 jumps at once.
    c.blend(CONTROLSTATE_DISABLED, 0.01f, 0.0f);
    EXPECT_NEAR(c.current.a, 0xC8 / 255.0f, 1e-5f);
    EXPECT_NEAR(c.current.r, 0x80 / 255.0f, 1e-5f);
    EXPECT_EQ(dialogpackcolour(c.current), 0xC8808080u);
}

TEST(DialogTextTest, TextsAreCutToTheirCapacityWithTheTerminator) {
    std::wstring longtext(400, L'x');
    wchar_t buffer[DIALOG_TEXTSIZE];
    dialogcopytext(buffer, DIALOG_TEXTSIZE, longtext.c_str());
    EXPECT_EQ(std::wstring(buffer).size(), 259u);
    dialogcopytext(buffer, DIALOG_TEXTSIZE, nullptr);
    EXPECT_EQ(buffer[0], 0);
}

// ---------------------------------------------------------------------------------------
// Adding controls

TEST_F(DialogTest, ControlsGetTheirIndexElementsAndRectangles) {
    DialogCheckBox* box = nullptr;
    DialogSlider* slider = nullptr;
    ASSERT_EQ(dialog.addlabel(7, L"Label", 0, 0, 50, 10), S_OK);
    ASSERT_EQ(dialog.addcheckbox(8, L"Box", 10, 20, 200, 16, true, 0, false, &box), S_OK);
    ASSERT_EQ(dialog.addslider(9, 10, 50, 200, 20, 0, 100, 50, false, &slider), S_OK);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->index, 1);
    EXPECT_EQ(slider->index, 2);
    EXPECT_TRUE(box->getchecked());
    // The elements are copies of the dialog's defaults: box and check mark.
    ASSERT_NE(box->getelement(1), nullptr);
    EXPECT_EQ(box->getelement(0)->texturerect.right, 27);
    EXPECT_EQ(box->getelement(1)->texturerect.left, 27);

    // The check box's button is the square at its left, the text starts 1.25 widths on.
    EXPECT_EQ(box->buttonrect.left, 10);
    EXPECT_EQ(box->buttonrect.right, 26);
    EXPECT_EQ(box->textrect.left, 30);
    EXPECT_EQ(box->textrect.right, 210);

    // A long label text is cut to 259 characters.
    std::wstring longtext(300, L'a');
    DialogLabel* label = dialog.getlabel(7);
    ASSERT_NE(label, nullptr);
    label->settext(longtext.c_str());
    EXPECT_EQ(std::wstring(label->gettext()).size(), 259u);

    EXPECT_EQ(dialog.getcontrol(8, CONTROLTYPE_BUTTON), nullptr);  // id and type must both match
    dialog.removeallcontrols();
    EXPECT_EQ(dialog.controls.getsize(), 0);
}

TEST_F(DialogTest, DefaultElementsAreReplacedInPlaceAndElementsRefuseNull) {
    int before = dialog.defaultelements.getsize();
    DialogElement e;
    e.textformat = 0x55;
    EXPECT_EQ(dialog.setdefaultelement(CONTROLTYPE_BUTTON, 0, &e), S_OK);
    EXPECT_EQ(dialog.defaultelements.getsize(), before);
    EXPECT_EQ(dialog.getdefaultelement(CONTROLTYPE_BUTTON, 0)->textformat, 0x55u);
    EXPECT_EQ(dialog.getdefaultelement(CONTROLTYPE_BUTTON, 7), nullptr);

    DialogButton* button = nullptr;
    dialog.addbutton(1, L"B", 0, 0, 10, 10, 0, false, &button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->setelement(5, nullptr), E_INVALIDARG);
    EXPECT_EQ(button->setelement(4, &e), S_OK);
    EXPECT_EQ(button->elements.getsize(), 5);
}

// ---------------------------------------------------------------------------------------
// Buttons, check boxes, radio buttons, labels

TEST_F(DialogTest, ButtonClicksOnReleaseInsideOnly) {
    dialog.addbutton(1, L"OK", 10, 10, 80, 30);
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, 20, 20));
    EXPECT_NE(gFocusControl, nullptr);
    EXPECT_TRUE(mouse(WM_LBUTTONUP, 20, 20));
    EXPECT_EQ(events, (std::vector<RecordedEvent>{clicked(1)}));

    // Released outside: no event, but the focus goes since keyboard input is off.
    events.clear();
    mouse(WM_LBUTTONDOWN, 20, 20);
    mouse(WM_LBUTTONUP, 200, 200);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(gFocusControl, nullptr);

    // Space: pressed at the key down, clicked at the key up.
    dialog.keyboardinput = true;
    dialog.requestfocus(dialog.getbutton(1));
    EXPECT_TRUE(key(WM_KEYDOWN, VK_SPACE));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(key(WM_KEYUP, VK_SPACE));
    EXPECT_EQ(events, (std::vector<RecordedEvent>{clicked(1)}));
}

TEST_F(DialogTest, CheckBoxSetterEventsFollowTheNonUserEventsFlag) {
    DialogCheckBox* box = nullptr;
    dialog.addcheckbox(4, L"Box", 0, 0, 100, 16, false, 0, false, &box);
    box->setchecked(false, false);
    EXPECT_TRUE(events.empty());
    dialog.nonuserevents = true;
    box->setchecked(false, false);  // the same value still reports
    EXPECT_EQ(events, (std::vector<RecordedEvent>{{DIALOGEVENT_CHECKBOX_CHANGED, 4}}));

    events.clear();
    dialog.nonuserevents = false;
    click(5, 5);
    EXPECT_TRUE(box->getchecked());
    EXPECT_EQ(gFocusControl, box);  // a check box keeps the focus after the release
    click(5, 5);
    EXPECT_FALSE(box->getchecked());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(DialogTest, RadioButtonsClearTheirGroupAndReportEvenWhenAlreadyChecked) {
    DialogRadioButton *a = nullptr, *b = nullptr, *other = nullptr;
    dialog.addradiobutton(1, 7, L"A", 0, 0, 100, 16, true, 0, false, &a);
    dialog.addradiobutton(2, 7, L"B", 0, 20, 100, 16, false, 0, false, &b);
    dialog.addradiobutton(3, 8, L"C", 0, 40, 100, 16, true, 0, false, &other);
    click(5, 25);
    EXPECT_FALSE(a->getchecked());
    EXPECT_TRUE(b->getchecked());
    EXPECT_TRUE(other->getchecked());  // another group
    click(5, 25);
    EXPECT_TRUE(b->getchecked());
    EXPECT_EQ(events,
              (std::vector<RecordedEvent>{{DIALOGEVENT_RADIO_CHANGED, 2}, {DIALOGEVENT_RADIO_CHANGED, 2}}));
}

TEST_F(DialogTest, LabelsAreNeverHitNorFocused) {
    dialog.keyboardinput = true;
    DialogLabel* label = nullptr;
    dialog.addlabel(1, L"Text", 0, 0, 100, 20, false, &label);
    EXPECT_EQ(dialog.getcontrolatpoint(5, 5), nullptr);
    dialog.requestfocus(label);
    EXPECT_EQ(gFocusControl, nullptr);
}

TEST_F(DialogTest, HotkeysReachTheirControlEvenWhenDisabled) {
    dialog.addbutton(1, L"Go", 0, 0, 50, 20, 'G');
    dialog.addcheckbox(2, L"Box", 0, 30, 50, 20, false, 'B');
    dialog.enablecontrol(1, false);
    EXPECT_TRUE(key(WM_KEYDOWN, 'G'));
    EXPECT_TRUE(key(WM_KEYDOWN, 'B'));
    EXPECT_TRUE(dialog.getcheckbox(2)->getchecked());
    EXPECT_EQ(events, (std::vector<RecordedEvent>{clicked(1), {DIALOGEVENT_CHECKBOX_CHANGED, 2}}));
    EXPECT_FALSE(key(WM_KEYUP, 'G'));  // only key downs are hotkeys
}

// ---------------------------------------------------------------------------------------
// Slider

struct SliderCase {
    int minimum, maximum, value, width;
    int buttonx;      // pixels from the slider's left edge
    int pageupvalue;  // after one Page Up from `value`
    int atquarter;    // value at a quarter of the width (truncated toward zero)
};

class SliderFormulaTest : public DialogTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderFormulaTest, ButtonPlaceStepAndPositionValue) {
    const SliderCase& c = GetParam();
    DialogSlider* slider = nullptr;
    ASSERT_EQ(dialog.addslider(1, 10, 0, c.width, 20, c.minimum, c.maximum, c.value, false, &slider), S_OK);
    EXPECT_EQ(slider->buttonx, c.buttonx);
    EXPECT_EQ(slider->buttonrect.left, 10 - 10 + c.buttonx);
    EXPECT_EQ(slider->buttonrect.right, 10 + 10 + c.buttonx);
    EXPECT_EQ(slider->valuefrompos(10 + c.width / 4), c.atquarter);
    dialog.requestfocus(slider);
    slider->handlekeyboard(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(slider->getvalue(), c.pageupvalue);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SliderFormulaTest,
                         ::testing::Values(SliderCase{0, 100, 0, 200, 0, 10, 25},
                                           SliderCase{0, 20, 5, 200, 50, 15, 5},
                                           SliderCase{0, 1000, 500, 400, 200, 600, 250},
                                           SliderCase{0, 10000, 10000, 400, 400, 10000, 2500},
                                           SliderCase{-50, 50, 0, 100, 50, 10, -24}));

TEST_F(DialogTest, SliderKeysWheelAndDragReportEveryChangeAndTheRelease) {
    DialogSlider* slider = nullptr;
    dialog.addslider(3, 0, 0, 100, 10, 0, 100, 50, false, &slider);
    dialog.keyboardinput = true;
    dialog.requestfocus(slider);

    struct Step {
        WPARAM key;
        int value;
    } steps[] = {{VK_END, 100}, {VK_RIGHT, 100}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_UP, 1}, {VK_NEXT, 0}};
    for (const Step& s : steps) {
        EXPECT_TRUE(slider->handlekeyboard(WM_KEYDOWN, s.key, 0));
        EXPECT_EQ(slider->getvalue(), s.value) << s.key;
    }
    EXPECT_EQ(events.size(), 4u);  // the clamped steps changed nothing

    // One wheel notch forward lowers the value by one.
    slider->setvalue(50);
    events.clear();
    EXPECT_TRUE(mouse(WM_MOUSEWHEEL, 50, 5, wheel(1)));
    EXPECT_EQ(slider->getvalue(), 49);

    // Drag the button from its centre 20 pixels right, then release.
    events.clear();
    int centre = slider->buttonx;
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, centre, 5));
    EXPECT_TRUE(mouse(WM_MOUSEMOVE, centre + 20, 5));
    EXPECT_EQ(slider->getvalue(), 69);
    EXPECT_TRUE(mouse(WM_LBUTTONUP, centre + 20, 5));
    EXPECT_EQ(events, (std::vector<RecordedEvent>{sliderchanged(3), sliderchanged(3)}));

    // A click on the track right of the button steps by one.
    events.clear();
    mouse(WM_LBUTTONDOWN, 95, 5);
    EXPECT_EQ(slider->getvalue(), 70);
    mouse(WM_LBUTTONUP, 95, 5);
}

TEST_F(DialogTest, SliderRangeThatKeepsTheValueSendsNothingAndEmptyRangesAreSafe) {
    dialog.nonuserevents = true;
    DialogSlider* slider = nullptr;
    dialog.addslider(1, 0, 0, 100, 10, 0, 100, 40, false, &slider);
    events.clear();
    slider->setrange(0, 50);
    EXPECT_TRUE(events.empty());
    slider->setrange(60, 80);
    EXPECT_EQ(slider->getvalue(), 60);
    EXPECT_EQ(events, (std::vector<RecordedEvent>{sliderchanged(1)}));

    // An empty range or a zero width places the button at the left instead of dividing by zero.
    slider->setrange(5, 5);
    EXPECT_EQ(slider->buttonx, 0);
    slider->setsize(0, 10);
    EXPECT_EQ(slider->valuefrompos(30), 5);
}

// ---------------------------------------------------------------------------------------
// Focus, Tab and arrows

TEST_F(DialogTest, TabWalksAnUnregisteredDialogsControlsAndWrapsToTheFirst) {
    dialog.keyboardinput = true;
    dialog.addbutton(1, L"A", 0, 0, 10, 10);
    dialog.addlabel(2, L"skip", 0, 20, 10, 10);
    dialog.addbutton(3, L"B", 0, 40, 10, 10);
    // Without a focus control and without a ring, Tab does nothing.
    EXPECT_TRUE(press(VK_TAB));
    EXPECT_EQ(gFocusControl, nullptr);

    dialog.requestfocus(dialog.getbutton(1));
    EXPECT_TRUE(press(VK_TAB));
    EXPECT_EQ(gFocusControl, dialog.getbutton(3));  // the label cannot have focus
    EXPECT_TRUE(press(VK_TAB));
    EXPECT_EQ(gFocusControl, dialog.getbutton(1));
    EXPECT_TRUE(press(VK_LEFT));
    EXPECT_EQ(gFocusControl, dialog.getbutton(3));
    EXPECT_TRUE(dialog.getbutton(3)->hasfocus);
    EXPECT_FALSE(dialog.getbutton(1)->hasfocus);

    // Keyboard input off: no navigation at all.
    dialog.keyboardinput = false;
    EXPECT_FALSE(press(VK_TAB));
}

TEST_F(DialogTest, TabOffTheLastRegisteredDialogClearsFocusThenStartsAtTheFirst) {
    DialogResources resources;
    Dialog first, second, empty;
    first.init(&resources);
    empty.init(&resources);
    second.init(&resources);
    resources.registerdialog(&first);  // registered twice, listed once
    EXPECT_EQ(resources.dialogs.getsize(), 3);
    EXPECT_EQ(first.nextdialog, &empty);
    EXPECT_EQ(second.nextdialog, &first);
    EXPECT_EQ(first.prevdialog, &second);
    // The two dialogs share the skin texture and the default font.
    EXPECT_EQ(first.textures[0], second.textures[0]);
    EXPECT_EQ(first.fonts[0], second.fonts[0]);
    EXPECT_EQ(resources.textures.getsize(), 1);
    EXPECT_EQ(resources.fonts.getsize(), 1);

    for (Dialog* d : {&first, &second}) d->keyboardinput = true;
    first.addbutton(1, L"A", 0, 0, 10, 10);
    second.addbutton(2, L"B", 0, 0, 10, 10);
    second.addbutton(3, L"C", 0, 20, 10, 10);

    second.requestfocus(second.getbutton(2));
    EXPECT_TRUE(second.msgproc(nullptr, WM_KEYDOWN, VK_TAB, 0));
    EXPECT_EQ(gFocusControl, second.getbutton(3));
    EXPECT_TRUE(second.msgproc(nullptr, WM_KEYDOWN, VK_TAB, 0));
    EXPECT_EQ(gFocusControl, nullptr);
    EXPECT_FALSE(second.getbutton(3)->hasfocus);
    EXPECT_TRUE(second.msgproc(nullptr, WM_KEYDOWN, VK_TAB, 0));
    EXPECT_EQ(gFocusControl, first.getbutton(1));
    // A dialog does not move a focus that belongs to another dialog.
    EXPECT_FALSE(second.cyclefocus(true));
    first.removeallcontrols();
    EXPECT_EQ(gFocusControl, nullptr);
    gFocusControl = nullptr;
}

TEST_F(DialogTest, ClickOnEmptySpaceTakesTheFocusAway) {
    dialog.keyboardinput = true;
    dialog.addbutton(1, L"A", 0, 0, 10, 10);
    dialog.requestfocus(dialog.getbutton(1));
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, 300, 300));
    EXPECT_EQ(gFocusControl, nullptr);
}

TEST_F(DialogTest, RefreshFocusesTheDefaultControlAndClearsMouseOver) {
    dialog.keyboardinput = true;
    dialog.addbutton(1, L"A", 0, 0, 10, 10);
    dialog.addbutton(2, L"B", 0, 20, 10, 10, 0, true);
    mouse(WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(dialog.mouseovercontrol, dialog.getbutton(1));
    EXPECT_TRUE(dialog.getbutton(1)->mouseover);
    dialog.refresh();
    EXPECT_EQ(dialog.mouseovercontrol, nullptr);
    EXPECT_FALSE(dialog.getbutton(1)->mouseover);
    EXPECT_EQ(gFocusControl, dialog.getbutton(2));
}

// ---------------------------------------------------------------------------------------
// Caption

TEST_F(DialogTest, CaptionClickTogglesMinimizedOnReleaseInsideTheStrip) {
    dialog.captionshown = true;
    dialog.setlocation(100, 100);
    dialog.setsize(200, 100);
    dialog.addbutton(1, L"A", 0, 0, 50, 20);

    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, 150, 105));
    EXPECT_TRUE(dialog.dragging);
    EXPECT_TRUE(mouse(WM_LBUTTONUP, 150, 105));
    EXPECT_TRUE(dialog.minimized);
    EXPECT_FALSE(dialog.dragging);

    // Minimized: the controls get nothing (the button lies just below the caption).
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, 110, 125));
    EXPECT_TRUE(events.empty());

    // A release outside the strip leaves dragging set until the capture goes elsewhere.
    mouse(WM_LBUTTONDOWN, 150, 105);
    mouse(WM_LBUTTONUP, 150, 400);
    EXPECT_TRUE(dialog.dragging);
    EXPECT_TRUE(dialog.minimized);
    HWND other = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    dialog.minimized = false;
    dialog.msgproc(nullptr, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other));
    EXPECT_FALSE(dialog.dragging);

    // Not minimized, the caption height shifts the controls down.
    mouse(WM_LBUTTONDOWN, 110, 125);
    mouse(WM_LBUTTONUP, 110, 125);
    EXPECT_EQ(events, (std::vector<RecordedEvent>{clicked(1)}));
}

TEST_F(DialogTest, TransparentElementsDrawNothingAndSucceedWhileVisibleOnesNeedResources) {
    DialogElement e;
    e.settexture(0, nullptr);
    e.refresh();  // hidden colour: fully transparent
    RECT r = {0, 0, 10, 10};
    EXPECT_EQ(dialog.drawsprite(&e, &r), S_OK);
    EXPECT_EQ(dialog.drawtext(L"x", &e, &r), S_OK);
    e.texturecolour.blend(CONTROLSTATE_NORMAL, 1.0f, 0.0f);
    EXPECT_EQ(dialog.drawsprite(&e, &r), E_FAIL);
}
