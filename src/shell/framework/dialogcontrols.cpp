// Labels, push buttons, check boxes, radio buttons and sliders of the framework dialog.
#include "shell/framework/app.h"
#include "shell/framework/dialog.h"

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point. An empty rectangle contains no point at all.
bool inside(const RECT& r, int px, int py) {
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

// The drawing state shared by every control: hidden, disabled, pressed, mouse-over, focus
// or normal, in that order of precedence.
UINT drawingstate(const DialogControl& c, bool pressed) {
    // The order of the tests matters because several flags can be set at once: a pressed button
    // under the mouse must show as pressed, and a disabled one must not react to the mouse.
    if (!c.visible) return CONTROLSTATE_HIDDEN;
    if (!c.enabled) return CONTROLSTATE_DISABLED;
    if (pressed) return CONTROLSTATE_PRESSED;
    if (c.mouseover) return CONTROLSTATE_MOUSEOVER;
    if (c.hasfocus) return CONTROLSTATE_FOCUS;
    return CONTROLSTATE_NORMAL;
}

float blendrate(UINT state) { return state == CONTROLSTATE_PRESSED ? 0.0f : 0.8f; }

// Windows can send WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN of a quick pair. Without
// it here, every other press of fast clicking would be lost.
bool isclick(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Label

DialogLabel::DialogLabel(Dialog* owner) : DialogControl(owner) { type = CONTROLTYPE_LABEL; }

HRESULT DialogLabel::settext(const wchar_t* value) {
    dialogcopytext(text, DIALOG_TEXTSIZE, value);
    return S_OK;
}

void DialogLabel::render(IDirect3DDevice9*, float elapsed) {
    DialogElement* e = getelement(0);
    if (!visible || !e) return;
    e->fontcolour.blend(enabled ? CONTROLSTATE_NORMAL : CONTROLSTATE_DISABLED, elapsed, 0.7f);
    dialog->drawtext(text, e, &boundingbox, true);
}

// ---------------------------------------------------------------------------------------
// Button

DialogButton::DialogButton(Dialog* owner) : DialogLabel(owner) { type = CONTROLTYPE_BUTTON; }

void DialogButton::render(IDirect3DDevice9*, float elapsed) {
    UINT state = drawingstate(*this, pressed);
    // Only this copy is shifted. The bounding box that the hit test uses stays put, so a raised or
    // pressed button does not slide away from under the pointer.
    RECT r = boundingbox;
    if (state == CONTROLSTATE_PRESSED)
        OffsetRect(&r, 1, 2);
    else if (state == CONTROLSTATE_MOUSEOVER)
        OffsetRect(&r, -1, -2);
    float rate = blendrate(state);
    // Element 0 is drawn first and element 1 on top of it, both at the shifted place and both with
    // the text. An element that is absent is skipped without stopping the other.
    for (UINT i = 0; i < 2; ++i) {
        DialogElement* e = getelement(i);
        if (!e) continue;
        e->texturecolour.blend(state, elapsed, rate);
        e->fontcolour.blend(state, elapsed, rate);
        dialog->drawsprite(e, &r);
        dialog->drawtext(text, e, &r, false);
    }
}

// Space arms the button on the way down and fires it on the way up. Repeated key-down messages
// from a held key only set the flag again, so one hold gives one activation. A key-up without an
// earlier press is still consumed but activates nothing.
bool DialogButton::handlekeyboard(UINT msg, WPARAM wparam, LPARAM) {
    if (!enabled || !visible) return false;
    if (wparam != VK_SPACE) return false;
    if (msg == WM_KEYDOWN) {
        pressed = true;
        return true;
    }
    if (msg == WM_KEYUP) {
        if (pressed) {
            pressed = false;
            activate();
        }
        return true;
    }
    return false;
}

bool DialogButton::handlemouse(UINT msg, int px, int py, WPARAM, LPARAM) {
    if (!enabled || !visible) return false;
    if (isclick(msg)) {
        if (!containspoint(px, py)) return false;
        pressed = true;
        // Capture brings the button-up here even when the pointer has left the window; otherwise
        // the control could stay pressed.
        SetCapture(appgethwnd());
        if (!hasfocus) dialog->requestfocus(this);
        return true;
    }
    if (msg == WM_LBUTTONUP && pressed) {
        pressed = false;
        ReleaseCapture();
        // Focus is dropped before activation, so a handler that moves the focus elsewhere does not
        // have its choice undone. Releasing outside the control ends the press without activating,
        // which lets the user back out of a click.
        if (releaseclearsfocus && !dialog->keyboardinput) dialog->clearfocus();
        if (containspoint(px, py)) activate();
        return true;
    }
    return false;
}

// The hotkey skips the pressed state and activates at once. Focus moves only in keyboard mode, and
// before the event goes out.
void DialogButton::onhotkey() {
    if (dialog->keyboardinput) dialog->requestfocus(this);
    activate();
}

void DialogButton::activate() { dialog->sendevent(DIALOGEVENT_BUTTON_CLICKED, true, this); }

// ---------------------------------------------------------------------------------------
// Check box

DialogCheckBox::DialogCheckBox(Dialog* owner) : DialogButton(owner) {
    type = CONTROLTYPE_CHECKBOX;
    // DialogButton::handlemouse reads this flag on release, so a clicked check box keeps the focus
    // where a plain button gives it up.
    releaseclearsfocus = false;
}

// The box is a square as wide as the control is high, and the text starts a quarter of that width
// after it. A control at 0 that is 200 wide and 20 high gets a box from 0 to 20 and text from 25
// on. The base call comes first because both rectangles are cut from boundingbox.
void DialogCheckBox::updaterects() {
    DialogButton::updaterects();
    buttonrect = boundingbox;
    buttonrect.right = buttonrect.left + (buttonrect.bottom - buttonrect.top);
    textrect = boundingbox;
    textrect.left += static_cast<int>(1.25f * static_cast<float>(buttonrect.right - buttonrect.left));
}

// In a control narrower than it is high, the square reaches past the bounding box, hence the
// second test.
bool DialogCheckBox::containspoint(int px, int py) {
    return inside(boundingbox, px, py) || inside(buttonrect, px, py);
}

// The event is sent even when the value stays the same, so a handler that calls this again must
// guard against repeating itself.
void DialogCheckBox::setchecked(bool value, bool frominput) {
    checked = value;
    dialog->sendevent(DIALOGEVENT_CHECKBOX_CHANGED, frominput, this);
}

void DialogCheckBox::activate() { setchecked(!checked, true); }

void DialogCheckBox::render(IDirect3DDevice9*, float elapsed) {
    UINT state = drawingstate(*this, pressed);
    float rate = blendrate(state);
    DialogElement* box = getelement(0);
    if (box) {
        box->texturecolour.blend(state, elapsed, rate);
        box->fontcolour.blend(state, elapsed, rate);
        dialog->drawsprite(box, &buttonrect);
        dialog->drawtext(text, box, &textrect, true);
    }
    DialogElement* mark = getelement(1);
    if (mark) {
        // An unchecked mark is still drawn, with its colour blended towards the hidden state
        // instead of being skipped.
        mark->texturecolour.blend(checked ? state : CONTROLSTATE_HIDDEN, elapsed, rate);
        dialog->drawsprite(mark, &buttonrect);
    }
}

// ---------------------------------------------------------------------------------------
// Radio button

DialogRadioButton::DialogRadioButton(Dialog* owner) : DialogCheckBox(owner) {
    type = CONTROLTYPE_RADIOBUTTON;
}

void DialogRadioButton::setchecked(bool value, bool cleargroup, bool frominput) {
    // The group is cleared before this button is set; the other way round, the clearing could undo
    // the new check.
    if (value && cleargroup) dialog->clearradiogroup(buttongroup);
    checked = value;
    dialog->sendevent(DIALOGEVENT_RADIO_CHANGED, frominput, this);
}

// Space, a click and the hotkey all check it: the group is cleared first, so the flip
// always lands on checked, and the event goes again even when it was checked already.
void DialogRadioButton::activate() {
    dialog->clearradiogroup(buttongroup);
    checked = !checked;
    dialog->sendevent(DIALOGEVENT_RADIO_CHANGED, true, this);
}

// ---------------------------------------------------------------------------------------
// Slider

DialogSlider::DialogSlider(Dialog* owner) : DialogControl(owner) { type = CONTROLTYPE_SLIDER; }

bool DialogSlider::containspoint(int px, int py) {
    return inside(boundingbox, px, py) || inside(buttonrect, px, py);
}

void DialogSlider::updaterects() {
    DialogControl::updaterects();
    buttonrect = boundingbox;
    buttonrect.right = buttonrect.left + (buttonrect.bottom - buttonrect.top);
    // The square button is centred on the left end of the track and then moved by buttonx, which
    // counts from that end. With a track from 100 to 300, a height of 20, a range of 0 to 100 and
    // value 25, buttonx is 50 and the button spans 140 to 160. Half of it overhangs at either
    // limit.
    OffsetRect(&buttonrect, -(buttonrect.right - buttonrect.left) / 2, 0);
    // An empty range puts the button at the left end instead of dividing by zero.
    buttonx = 0;
    if (maximum != minimum)
        buttonx = static_cast<int>(static_cast<float>(value - minimum) *
                                   static_cast<float>(boundingbox.right - boundingbox.left) /
                                   static_cast<float>(maximum - minimum));
    OffsetRect(&buttonrect, buttonx, 0);
}

// This reverses the mapping in updaterects. The added 0.5 makes the truncating cast round
// non-negative values to the nearest step: on a track from 100 to 300 with range 0 to 100,
// position 151 gives 25.5 + 0.5, so 26. The result may lie outside the range; setvalueinternal
// clamps it.
int DialogSlider::valuefrompos(int px) const {
    int w = boundingbox.right - boundingbox.left;
    if (w == 0) return minimum;
    float v = static_cast<float>(maximum - minimum) / static_cast<float>(w) *
                  static_cast<float>(px - boundingbox.left) +
              static_cast<float>(minimum) + 0.5f;
    // Far outside the track the value is clamped anyway; keep the conversion defined.
    if (v > 2.0e9f) return maximum;
    if (v < -2.0e9f) return minimum;
    return static_cast<int>(v);
}

// Changes made by the keyboard, wheel, dragging and setrange meet here. An unchanged value returns
// early, so pushing against a limit sends no event. The rectangles are updated before the event,
// so a handler sees the button in its new place.
void DialogSlider::setvalueinternal(int v, bool frominput) {
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    if (v == value) return;
    value = v;
    updaterects();
    dialog->sendevent(DIALOGEVENT_SLIDER_CHANGED, frominput, this);
}

void DialogSlider::setrange(int low, int high) {
    minimum = low;
    maximum = high;
    // A value outside the new range is pulled in and reported as not coming from input: value 80
    // under a new range of 0 to 50 becomes 50 with one event.
    setvalueinternal(value, false);
}

bool DialogSlider::handlekeyboard(UINT msg, WPARAM wparam, LPARAM) {
    if (!enabled || !visible || msg != WM_KEYDOWN) return false;
    // A page step is a tenth of the range but at least 10: 50 for a range of 0 to 500, 10 for a
    // range of 0 to 50.
    int step = (maximum - minimum) / 10;
    if (step < 10) step = 10;
    switch (wparam) {
        case VK_PRIOR: setvalueinternal(value + step, true); return true;
        case VK_NEXT: setvalueinternal(value - step, true); return true;
        case VK_END: setvalueinternal(maximum, true); return true;
        case VK_HOME: setvalueinternal(minimum, true); return true;
        case VK_LEFT:
        case VK_DOWN: setvalueinternal(value - 1, true); return true;
        case VK_RIGHT:
        case VK_UP: setvalueinternal(value + 1, true); return true;
        default: return false;
    }
}

bool DialogSlider::handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM) {
    if (!enabled || !visible) return false;
    switch (msg) {
        case WM_MOUSEMOVE:
            if (pressed) {
                setvalueinternal(valuefrompos(dragoffset + px), true);
                return true;
            }
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (inside(buttonrect, px, py)) {
                pressed = true;
                SetCapture(appgethwnd());
                dragstartx = px;
                // The offset keeps the grabbed spot under the pointer. With x at 100 and buttonx
                // at 50, a press at 155 stores -5, so a move to 165 is read as position 160 and
                // the button does not jump at first.
                dragoffset = buttonx + x - px;
                if (!hasfocus) dialog->requestfocus(this);
                return true;
            }
            if (inside(boundingbox, px, py)) {
                dragstartx = px;
                // A press on the track nudges the value by one towards the pointer. With no
                // offset, later moves put the button centre at the pointer itself.
                dragoffset = 0;
                pressed = true;
                if (!hasfocus) dialog->requestfocus(this);
                if (px > x + buttonx) {
                    setvalueinternal(value + 1, true);
                    return true;
                }
                if (px < x + buttonx) {
                    setvalueinternal(value - 1, true);
                    return true;
                }
            }
            return false;
        case WM_LBUTTONUP:
            if (pressed) {
                pressed = false;
                ReleaseCapture();
                // Release reports once more even if the value did not move, which gives handlers
                // an event at the end of the drag.
                dialog->sendevent(DIALOGEVENT_SLIDER_CHANGED, true, this);
                return true;
            }
            return false;
        case WM_MOUSEWHEEL: {
            // The wheel distance is signed, so the high word must pass through short. A distance
            // of -240 gives -2 steps and raises the value by 2; less than one full notch gives 0
            // steps and no change.
            int steps = static_cast<short>(HIWORD(wparam)) / WHEEL_DELTA;
            setvalueinternal(value - steps, true);
            return true;
        }
        default: return false;
    }
}

void DialogSlider::render(IDirect3DDevice9*, float elapsed) {
    UINT state = drawingstate(*this, pressed);
    float rate = blendrate(state);
    DialogElement* track = getelement(0);
    if (track) {
        track->texturecolour.blend(state, elapsed, rate);
        dialog->drawsprite(track, &boundingbox);
    }
    DialogElement* button = getelement(1);
    if (button) {
        button->texturecolour.blend(state, elapsed, rate);
        dialog->drawsprite(button, &buttonrect);
    }
}
