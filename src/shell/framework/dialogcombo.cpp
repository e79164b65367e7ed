// The framework dialog's drop-down list and the vertical scroll bar inside it.
#include <cwchar>
#include <new>

#include "shell/framework/app.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dialogresources.h"

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point, and an empty rectangle contains nothing. With left 10 and right 26, x matches from 10 to
// 25.
bool inside(const RECT& r, int px, int py) {
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

// Shared by every scroll bar: where in the thumb it was caught.
int gThumbOffset = 0;
// Set by the first render of any combo box.
bool gComboBoxRendered = false;

// How long an arrow must be held before it starts to repeat; ARROW_REPEATDELAY is the shorter wait
// between later steps. Both are compared with differences of appgettime.
constexpr double ARROW_FIRSTDELAY = 0.33;
constexpr double ARROW_REPEATDELAY = 0.05;

}  // namespace

// ---------------------------------------------------------------------------------------
// Scroll bar

DialogScrollBar::DialogScrollBar(Dialog* owner) : DialogControl(owner) { type = CONTROLTYPE_SCROLLBAR; }

// Keeps the last page full. With a range of 0 to 10 and a page of 4, position 8 is pulled back to
// 6. The case where everything fits is tested first, because end - pagesize could then lie before
// start.
void DialogScrollBar::clampposition() {
    if (position < start || end - start <= pagesize)
        position = start;
    else if (position + pagesize > end)
        position = end - pagesize;
}

// Derives the thumb from position, pagesize, the range and trackrect, so it has to run after any
// of these change. With a track of 100, 20 rows and a page of 5, the thumb is 25 high; at the last
// position, 15, its top is 75 down and its bottom meets the end of the track.
void DialogScrollBar::updatethumb() {
    if (end - start > pagesize) {
        int trackheight = trackrect.bottom - trackrect.top;
        int thumbheight = trackheight * pagesize / (end - start);
        // Keeps a long list's thumb big enough to grab. The position formula uses the enlarged
        // height, so the thumb still ends exactly at the bottom of the track.
        if (thumbheight < 8) thumbheight = 8;
        thumbrect.top =
            trackrect.top + (position - start) * (trackheight - thumbheight) / (end - start - pagesize);
        thumbrect.bottom = thumbrect.top + thumbheight;
        showthumb = true;
    } else {
        // A thumb of zero height contains no point, so a drag can't start while there is nothing
        // to scroll.
        thumbrect.bottom = thumbrect.top;
        showthumb = false;
    }
}

void DialogScrollBar::updaterects() {
    DialogControl::updaterects();
    // The arrows are squares as wide as the bar, one at each end, and the track is what remains
    // between them.
    int side = boundingbox.right - boundingbox.left;
    uprect = {boundingbox.left, boundingbox.top, boundingbox.right, boundingbox.top + side};
    downrect = {boundingbox.left, boundingbox.bottom - side, boundingbox.right, boundingbox.bottom};
    trackrect = {boundingbox.left, uprect.bottom, boundingbox.right, downrect.top};
    // Only the sides are set here. updatethumb works out top and bottom from trackrect, so it
    // comes last.
    thumbrect.left = uprect.left;
    thumbrect.right = uprect.right;
    updatethumb();
}

void DialogScrollBar::settrackrange(int low, int high) {
    start = low;
    end = high;
    // A shorter range can leave position past the last full page, so it is corrected before the
    // thumb is placed from it.
    clampposition();
    updatethumb();
}

void DialogScrollBar::setpagesize(int size) {
    pagesize = size;
    clampposition();
    updatethumb();
}

// The caller may overshoot in either direction, since the position is clamped before the thumb is
// moved.
void DialogScrollBar::scroll(int delta) {
    position += delta;
    clampposition();
    updatethumb();
}

// Moves the list no further than needed. With a page of 5 at position 0, asking for item 7 gives
// position 3, so rows 3 to 7 show; an item already in view changes nothing. An item of -1, meaning
// no selection, counts as item 0.
void DialogScrollBar::showitem(int item) {
    if (item < 0) item = 0;
    if (item >= end) item = end - 1;
    if (position > item)
        position = item;
    else if (position + pagesize <= item)
        position = item - pagesize + 1;
    updatethumb();
}

bool DialogScrollBar::msgproc(UINT msg, WPARAM, LPARAM lparam) {
    // For this message lparam is the window that gains the capture. If it is another window, the
    // button release may never arrive here, so the drag ends now.
    if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lparam) != appgethwnd()) dragging = false;
    return false;
}

bool DialogScrollBar::handlemouse(UINT msg, int px, int py, WPARAM, LPARAM) {
    // Stored before any test, so render knows the pointer's place even when this call does not use
    // the message.
    lastmouse = {px, py};
    switch (msg) {
        case WM_LBUTTONDOWN:
        // Windows can report the second press of a quick pair as a double click. Handling it like
        // a press keeps fast clicking on an arrow from losing steps.
        case WM_LBUTTONDBLCLK:
            if (inside(uprect, px, py)) {
                // Capturing the mouse brings the release here even if it happens outside the
                // window; otherwise the arrow would go on repeating.
                SetCapture(appgethwnd());
                if (position > start) --position;
                updatethumb();
                // The first step was taken at once above. This starts the clock for the repeats,
                // which render carries out.
                arrowstate = 1;
                arrowtime = appgettime();
                return true;
            }
            if (inside(downrect, px, py)) {
                SetCapture(appgethwnd());
                if (position + pagesize < end) ++position;
                updatethumb();
                arrowstate = 2;
                arrowtime = appgettime();
                return true;
            }
            if (inside(thumbrect, px, py)) {
                SetCapture(appgethwnd());
                // Remembers the grabbed spot so the thumb does not jump. If its top is at 40 and
                // the press is at 47, the offset is 7, and moving to 60 puts the top at 53.
                gThumbOffset = py - thumbrect.top;
                dragging = true;
                return true;
            }
            if (thumbrect.left <= px && px < thumbrect.right) {
                SetCapture(appgethwnd());
                // A click in the track beyond the thumb moves by one row less than a page, so a
                // page of 5 moves 4 rows and one old row stays in view.
                if (thumbrect.top > py && py >= trackrect.top) {
                    scroll(-(pagesize - 1));
                    return true;
                }
                if (thumbrect.bottom <= py && py < trackrect.bottom) {
                    scroll(pagesize - 1);
                    return true;
                }
            }
            return false;

        case WM_MOUSEMOVE:
            // Moves outside a drag are left to the combo box, which uses them to highlight rows.
            if (!dragging) return false;
            {
                // The height is taken before top changes, because bottom is rebuilt from it.
                int h = thumbrect.bottom - thumbrect.top;
                thumbrect.top = py - gThumbOffset;
                thumbrect.bottom = thumbrect.top + h;
                if (thumbrect.top < trackrect.top)
                    OffsetRect(&thumbrect, 0, trackrect.top - thumbrect.top);
                else if (thumbrect.bottom > trackrect.bottom)
                    OffsetRect(&thumbrect, 0, trackrect.bottom - thumbrect.bottom);
                // The number of steps from the first to the last position. With 20 rows, a page of
                // 5, a track of 100 and a thumb of 25 there are 15 steps over 75 free pixels, 5
                // pixels each. Adding half a step rounds to the nearest row: a thumb 8 pixels down
                // gives (8 + 2) * 15 / 75 = 2.
                int items = end - start - pagesize;
                int free = (trackrect.bottom - trackrect.top) - h;
                // A thumb that fills the whole track has nowhere to go.
                if (items > 0 && free > 0)
                    position = start + (thumbrect.top - trackrect.top + free / (items * 2)) * items / free;
                else
                    position = start;
            }
            return true;

        case WM_LBUTTONUP:
            dragging = false;
            ReleaseCapture();
            // During a drag the thumb follows the mouse pixel by pixel. On release this snaps it
            // to the exact place of the row it stands for.
            updatethumb();
            arrowstate = 0;
            // Not marked as used, so the combo box around the bar also sees the release and can
            // end its own pressed state.
            return false;

        default: return false;
    }
}

void DialogScrollBar::render(IDirect3DDevice9*, float elapsed) {
    // Repeats are driven from drawing because a mouse held still sends no messages. At most one
    // step is taken per frame, so slow frames slow the scrolling.
    if (arrowstate != 0) {
        double now = appgettime();
        // Sliding off the arrow pauses the repeat and sliding back resumes it. Reaching the other
        // arrow does nothing, because arrowstate still names the one that was clicked.
        if (inside(uprect, lastmouse.x, lastmouse.y)) {
            if (arrowstate == 1 && now - arrowtime > ARROW_FIRSTDELAY) {
                scroll(-1);
                arrowstate = 3;
                arrowtime = now;
            } else if (arrowstate == 3 && now - arrowtime > ARROW_REPEATDELAY) {
                scroll(-1);
                arrowtime = now;
            }
        } else if (inside(downrect, lastmouse.x, lastmouse.y)) {
            if (arrowstate == 2 && now - arrowtime > ARROW_FIRSTDELAY) {
                scroll(1);
                arrowstate = 4;
                arrowtime = now;
            } else if (arrowstate == 4 && now - arrowtime > ARROW_REPEATDELAY) {
                scroll(1);
                arrowtime = now;
            }
        }
    }

    UINT state = CONTROLSTATE_NORMAL;
    // The first match wins: hidden beats disabled, and disabled beats hover and focus.
    if (!visible)
        state = CONTROLSTATE_HIDDEN;
    else if (!enabled || !showthumb)
        state = CONTROLSTATE_DISABLED;
    else if (mouseover)
        state = CONTROLSTATE_MOUSEOVER;
    else if (hasfocus)
        state = CONTROLSTATE_FOCUS;

    // The order is both the element index and the drawing order: element 0 is the track, 1 and 2
    // the arrows, and 3 the thumb, drawn last so that it lies on top of the track.
    const RECT* places[4] = {&trackrect, &uprect, &downrect, &thumbrect};
    for (UINT i = 0; i < 4; ++i) {
        DialogElement* e = getelement(i);
        if (!e) continue;
        e->texturecolour.blend(state, elapsed, 0.8f);
        dialog->drawsprite(e, places[i]);
    }
}

// ---------------------------------------------------------------------------------------
// Combo box

DialogComboBox::DialogComboBox(Dialog* owner) : DialogButton(owner), scrollbar(owner) {
    // Set after the base constructors have run, so this type is the one that stays.
    type = CONTROLTYPE_COMBOBOX;
}

// The scroll bar member still exists while this body runs, so removeall may reset its range.
DialogComboBox::~DialogComboBox() { removeall(); }

HRESULT DialogComboBox::oninit() { return dialog->initcontrol(&scrollbar); }

void DialogComboBox::sendchanged(bool frominput) {
    dialog->sendevent(DIALOGEVENT_COMBOBOX_CHANGED, frominput, this);
}

// The element's font index leads to the dialog's fonts entry, and that entry leads to the shared
// font node. A gap anywhere on this path gives 0.
int DialogComboBox::fontheight(UINT elementindex) const {
    DialogElement* e = getelement(elementindex);
    DialogResources* res = dialog->getresources();
    if (!e || !res || static_cast<int>(e->fontindex) >= dialog->fonts.getsize()) return 0;
    DialogFontEntry* f = res->getfontnode(dialog->fonts[static_cast<int>(e->fontindex)]);
    return f ? f->height : 0;
}

void DialogComboBox::settextcolour(D3DCOLOR colour) {
    // Element 0 draws the closed box and element 2 the rows of the list. The highlighted row uses
    // element 3 and keeps its colour, as do the other states.
    for (UINT i : {0u, 2u}) {
        DialogElement* e = getelement(i);
        if (e) e->fontcolour.states[CONTROLSTATE_NORMAL] = colour;
    }
}

void DialogComboBox::updaterects() {
    DialogButton::updaterects();
    buttonrect = boundingbox;
    // The drop button is a square at the right end, as wide as the box is high. A box of 200 by 24
    // gets a 24-wide button and 176 for the text.
    buttonrect.left = buttonrect.right - (buttonrect.bottom - buttonrect.top);
    textrect = boundingbox;
    textrect.right = buttonrect.left;

    // The list starts as a copy of the text area, moved down by nine tenths of its height so that
    // it overlaps the box slightly. For a height of 24 it moves 21 down.
    dropdownrect = textrect;
    OffsetRect(&dropdownrect, 0,
               static_cast<int>(0.90f * static_cast<float>(textrect.bottom - textrect.top)));
    dropdownrect.bottom += dropheight;
    dropdownrect.right -= scrollbarwidth;

    // Rows are laid out in a smaller area, inset by a tenth on each side. A list of 160 by 124
    // loses 16 left and right and 12 above and below, which leaves 100 for rows.
    dropdowntextrect = dropdownrect;
    int w = dropdownrect.right - dropdownrect.left, h = dropdownrect.bottom - dropdownrect.top;
    dropdowntextrect.left += static_cast<int>(0.1f * static_cast<float>(w));
    dropdowntextrect.right -= static_cast<int>(0.1f * static_cast<float>(w));
    dropdowntextrect.top += static_cast<int>(0.1f * static_cast<float>(h));
    dropdowntextrect.bottom -= static_cast<int>(0.1f * static_cast<float>(h));

    scrollbar.setlocation(dropdownrect.right, dropdownrect.top + 2);
    // The bar starts 2 below the top of the list, so its height is 2 less and both end at the same
    // line.
    scrollbar.setsize(scrollbarwidth, dropdownrect.bottom - dropdownrect.top - 2);
    int fh = fontheight(2);
    // Without a font the row count is unknown and the page size stays as it was. With one, a text
    // height of 100 and a font of 18 give 5 rows, and the selected row is then brought into view.
    if (fh != 0) {
        scrollbar.setpagesize((dropdowntextrect.bottom - dropdowntextrect.top) / fh);
        scrollbar.showitem(selected);
    }
}

HRESULT DialogComboBox::additem(const wchar_t* itemtext, uintptr_t data) {
    if (!itemtext) return E_INVALIDARG;
    ComboBoxItem* item = new (std::nothrow) ComboBoxItem;
    if (!item) return E_OUTOFMEMORY;
    // The item keeps its own copy, cut to 255 units, so the caller's text may go away afterwards.
    dialogcopytext(item->text, COMBOBOX_ITEMSIZE, itemtext);
    item->data = data;
    if (FAILED(items.add(item))) {
        // The array did not take the pointer, so nothing else would free the item.
        delete item;
        return E_OUTOFMEMORY;
    }
    scrollbar.settrackrange(0, items.getsize());
    // The first item added to an empty box becomes the selection. It is already stored when the
    // event goes out, so a callback can read it.
    if (items.getsize() == 1) {
        selected = 0;
        focused = 0;
        sendchanged(false);
    }
    return S_OK;
}

void DialogComboBox::removeall() {
    for (ComboBoxItem* item : items) delete item;
    items.removeall();
    // The end is 1 and not 0 because showitem limits an item to end - 1, which would be -1 for an
    // empty range. No event is sent for the lost selection.
    scrollbar.settrackrange(0, 1);
    selected = -1;
    focused = -1;
}

// The match is exact and case-sensitive, and the search includes startindex itself. Stored texts
// are cut to 255 units, so a longer search text finds nothing.
int DialogComboBox::finditem(const wchar_t* itemtext, int startindex) const {
    if (!itemtext || startindex < 0) return -1;
    for (int i = startindex; i < items.getsize(); ++i)
        if (std::wcscmp(items[i]->text, itemtext) == 0) return i;
    return -1;
}

uintptr_t DialogComboBox::getselecteddata() const {
    ComboBoxItem* item = getselecteditem();
    return item ? item->data : 0;
}

// With duplicate data the first item wins. The event is raised even if that item was already
// selected, and on failure the selection stays as it was.
HRESULT DialogComboBox::selectbydata(uintptr_t data) {
    for (int i = 0; i < items.getsize(); ++i) {
        if (items[i]->data == data) {
            selected = i;
            focused = i;
            sendchanged(false);
            return S_OK;
        }
    }
    return E_FAIL;
}

void DialogComboBox::onfocusout() {
    DialogButton::onfocusout();
    // Losing the focus closes the list without an event. Code that clears the focus after a choice
    // relies on this too.
    opened = false;
}

void DialogComboBox::onhotkey() {
    // An open list ignores the hotkey. With no selection there is nothing to step from, which also
    // covers an empty box.
    if (opened || selected == -1) return;
    if (dialog->keyboardinput) dialog->requestfocus(this);
    // Steps to the next item and wraps round: with 3 items, 2 becomes 3 and then 0.
    ++selected;
    if (selected >= items.getsize()) selected = 0;
    focused = selected;
    sendchanged(true);
}

bool DialogComboBox::handlekeyboard(UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!enabled || !visible) return false;
    if (scrollbar.handlekeyboard(msg, wparam, lparam)) return true;
    if (msg != WM_KEYDOWN) return false;
    switch (wparam) {
        case VK_RETURN:
            // Enter on a closed box is left unused, so the caller can give it another meaning.
            if (!opened) return false;
            // An event is sent only if the highlight had moved away from the selection, as
            // hovering with the mouse does.
            if (selected != focused) {
                selected = focused;
                sendchanged(true);
            }
            opened = false;
            if (!dialog->keyboardinput) dialog->clearfocus();
            return true;
        case VK_F4:
            // Bit 30 is set when the key was already down. Taking the repeat without acting on it
            // keeps a held F4 from flipping the list open and shut.
            if (lparam & 0x40000000) return true;  // a key repeat
            opened = !opened;
            if (!opened) {
                sendchanged(true);
                if (!dialog->keyboardinput) dialog->clearfocus();
            }
            return true;
        case VK_LEFT:
        case VK_UP:
            // Stops at the first item without wrapping, and the -1 of an empty box fails the test
            // as well. The key counts as used even when nothing moves.
            if (focused > 0) {
                --focused;
                selected = focused;
                // Moves in an open list are silent, and closing it with F4 sends one event. On a
                // closed box each step is reported at once.
                if (!opened) sendchanged(true);
            }
            return true;
        case VK_RIGHT:
        case VK_DOWN:
            if (focused + 1 < items.getsize()) {
                ++focused;
                selected = focused;
                if (!opened) sendchanged(true);
            }
            return true;
        default: return false;
    }
}

bool DialogComboBox::handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM lparam) {
    if (!enabled || !visible) return false;
    // The scroll bar is asked first. While its thumb is dragged it takes the mouse moves, so rows
    // are not highlighted underneath.
    if (scrollbar.handlemouse(msg, px, py, wparam, lparam)) return true;

    switch (msg) {
        case WM_MOUSEMOVE:
            // Hovering changes only the highlight; the selection waits for a click or Enter.
            if (opened && inside(dropdownrect, px, py)) {
                for (int i = 0; i < items.getsize(); ++i) {
                    ComboBoxItem* item = items[i];
                    if (item->visible && inside(item->activerect, px, py)) focused = i;
                }
                return true;
            }
            return false;

        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (containspoint(px, py)) {
                pressed = true;
                SetCapture(appgethwnd());
                if (!hasfocus) dialog->requestfocus(this);
                // The dialog may refuse the focus. The press is then used up but the list does not
                // open.
                if (!hasfocus) return true;
                opened = !opened;
                // Clearing the focus reaches onfocusout, which leaves the list closed.
                if (!opened && !dialog->keyboardinput) dialog->clearfocus();
                return true;
            }
            if (opened && inside(dropdownrect, px, py)) {
                // Starts at the scroll position because rows above it are not on screen.
                for (int i = scrollbar.position; i < items.getsize(); ++i) {
                    ComboBoxItem* item = items[i];
                    if (item->visible && inside(item->activerect, px, py)) {
                        selected = i;
                        focused = i;
                        // The selection is stored before the event, so the callback reads the new
                        // item, but opened is still true at that moment.
                        sendchanged(true);
                        opened = false;
                        if (!dialog->keyboardinput) dialog->clearfocus();
                        break;
                    }
                }
                // A click in the list's margin, on no row, is also used up, and the list stays
                // open.
                return true;
            }
            // A click elsewhere drops the highlight and returns to the selection. The function
            // then answers false, so the click can still reach whatever lies under it.
            if (opened) {
                focused = selected;
                sendchanged(true);
                opened = false;
            }
            pressed = false;
            if (!dialog->keyboardinput) dialog->clearfocus();
            return false;

        case WM_LBUTTONUP:
            if (pressed && containspoint(px, py)) {
                pressed = false;
                ReleaseCapture();
                return true;
            }
            return false;

        case WM_MOUSEWHEEL: {
            // The high word is signed, so it needs the cast to short. One notch towards the user
            // is -120 and gives -1; less than a full notch gives 0.
            int steps = static_cast<short>(HIWORD(wparam)) / WHEEL_DELTA;
            if (opened) {
                // Starts at 0, so nothing scrolls if the system setting can't be read. With 3
                // lines set, one notch down scrolls the list by 3 rows.
                UINT lines = 0;
                SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
                scrollbar.scroll(-steps * static_cast<int>(lines));
            } else if (steps > 0) {
                // A closed box moves by one item per message, however many notches it carries, and
                // stops at both ends.
                if (focused > 0) {
                    --focused;
                    selected = focused;
                    sendchanged(true);
                }
            } else if (steps < 0) {
                if (focused + 1 < items.getsize()) {
                    ++focused;
                    selected = focused;
                    sendchanged(true);
                }
            }
            return true;
        }

        default: return false;
    }
}

void DialogComboBox::render(IDirect3DDevice9* device, float elapsed) {
    UINT liststate = opened ? CONTROLSTATE_NORMAL : CONTROLSTATE_HIDDEN;
    int fh = fontheight(2);

    // Runs once in the whole program, not once per box, since the flag is shared. Other boxes take
    // their page size from updaterects.
    if (!gComboBoxRendered) {
        gComboBoxRendered = true;
        int textheight = dropdowntextrect.bottom - dropdowntextrect.top;
        scrollbar.setpagesize(fh != 0 ? textheight / fh : textheight);
    }

    // A closed list does not render its bar, so held arrows don't repeat then either.
    if (opened) scrollbar.render(device, elapsed);

    DialogElement* list = getelement(2);
    DialogElement* bar = getelement(3);
    if (list) {
        // Blended and drawn even while closed, which lets the list fade out towards its hidden
        // colour.
        list->texturecolour.blend(liststate, elapsed, 0.7f);
        list->fontcolour.blend(liststate, elapsed, 0.7f);
        dialog->drawsprite(list, &dropdownrect);
    }
    if (list && bar) {
        // The highlight bar borrows the list's current colour so both fade together. Its text
        // colour skips the fade and is unpacked from alpha, red, green and blue bytes, each
        // divided by 255.
        bar->texturecolour.current = list->texturecolour.current;
        D3DCOLOR n = bar->fontcolour.states[CONTROLSTATE_NORMAL];
        bar->fontcolour.current = D3DXCOLOR(((n >> 16) & 0xFF) / 255.0f, ((n >> 8) & 0xFF) / 255.0f,
                                            (n & 0xFF) / 255.0f, ((n >> 24) & 0xFF) / 255.0f);
    }

    DialogResources* res = dialog->getresources();
    DialogFontEntry* font = nullptr;
    if (list && res && static_cast<int>(list->fontindex) < dialog->fonts.getsize())
        font = res->getfontnode(dialog->fonts[static_cast<int>(list->fontindex)]);
    if (font && list && bar) {
        int top = dropdowntextrect.top;
        int remaining = dropdowntextrect.bottom - dropdowntextrect.top;
        // The rows are laid out even while the list is closed, so the mouse code has current
        // rectangles as soon as it opens.
        for (int i = scrollbar.position; i < items.getsize(); ++i) {
            ComboBoxItem* item = items[i];
            // Each row uses up one font height. With 100 available and a font of 18, five rows
            // leave 10, and the sixth gives -8 and is not shown.
            remaining -= fh;
            if (remaining < 0) {
                item->visible = false;
                // Goes on instead of stopping, so that all later rows are marked as not visible
                // too.
                continue;
            }
            item->activerect = {dropdowntextrect.left, top, dropdowntextrect.right, top + fh};
            top += fh;
            item->visible = true;
            if (!opened) continue;
            if (i == focused) {
                // The bar spans the full width of the list, past the text inset, and reaches 2
                // pixels above and below the row.
                RECT r = {dropdownrect.left, item->activerect.top - 2, dropdownrect.right,
                          item->activerect.bottom + 2};
                dialog->drawsprite(bar, &r);
                dialog->drawtext(item->text, bar, &item->activerect);
            } else {
                dialog->drawtext(item->text, list, &item->activerect);
            }
        }
    }

    int ox = 0, oy = 0;
    UINT state = CONTROLSTATE_NORMAL;
    // The first match wins, so a disabled box shows no press or hover effect, and a press hides
    // the hover look.
    if (!visible)
        state = CONTROLSTATE_HIDDEN;
    else if (!enabled)
        state = CONTROLSTATE_DISABLED;
    else if (pressed) {
        state = CONTROLSTATE_PRESSED;
        // A pressed button sinks by 1 and 2 pixels, and a hovered one lifts by the same amounts.
        // Only the button sprite moves, not the text box.
        ox = 1;
        oy = 2;
    } else if (mouseover) {
        state = CONTROLSTATE_MOUSEOVER;
        ox = -1;
        oy = -2;
    } else if (hasfocus)
        state = CONTROLSTATE_FOCUS;
    float rate = state == CONTROLSTATE_PRESSED ? 0.0f : 0.8f;

    DialogElement* button = getelement(1);
    if (button) {
        button->texturecolour.blend(state, elapsed, rate);
        // The shift is applied to a copy; moving buttonrect itself would add up from frame to
        // frame.
        RECT r = buttonrect;
        OffsetRect(&r, ox, oy);
        dialog->drawsprite(button, &r);
    }

    // An open box looks pressed. The change comes after the button has been drawn and the rate
    // chosen, so it affects only the text box.
    if (opened) state = CONTROLSTATE_PRESSED;
    DialogElement* box = getelement(0);
    if (box) {
        box->texturecolour.blend(state, elapsed, rate);
        box->fontcolour.blend(state, elapsed, rate);
        dialog->drawsprite(box, &textrect);
        // Without a selection the item is null, and the box is drawn with no text.
        if (ComboBoxItem* item = getselecteditem()) dialog->drawtext(item->text, box, &textrect);
    }
}
