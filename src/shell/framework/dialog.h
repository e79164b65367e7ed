// The framework dialog: a window of controls drawn with sprites over the Direct3D view.
// A dialog owns its controls, turns window messages into focus moves, keyboard navigation,
// hotkeys and mouse hit-tests, and reports every control event to one callback. The
// Direct3D objects it draws with belong to the shared DialogResources.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/windows.h"
#include "shell/framework/growablearray.h"

// Controls keep a pointer to their dialog and the dialog keeps pointers to its controls, so the
// names have to be known before either class is defined.
class Dialog;
class DialogControl;
class DialogResources;

// Control states: the index into every BlendColour.
constexpr UINT CONTROLSTATE_NORMAL = 0;
constexpr UINT CONTROLSTATE_DISABLED = 1;
constexpr UINT CONTROLSTATE_HIDDEN = 2;
constexpr UINT CONTROLSTATE_FOCUS = 3;
constexpr UINT CONTROLSTATE_MOUSEOVER = 4;
constexpr UINT CONTROLSTATE_PRESSED = 5;
// Sizes BlendColour::states, so a new state has to be numbered below this count and the count
// raised with it.
constexpr int CONTROLSTATE_COUNT = 6;

// Control types (6, 7 and 8 belong to no control).
constexpr UINT CONTROLTYPE_BUTTON = 0;
constexpr UINT CONTROLTYPE_LABEL = 1;
constexpr UINT CONTROLTYPE_CHECKBOX = 2;
constexpr UINT CONTROLTYPE_RADIOBUTTON = 3;
constexpr UINT CONTROLTYPE_COMBOBOX = 4;
constexpr UINT CONTROLTYPE_SLIDER = 5;
constexpr UINT CONTROLTYPE_SCROLLBAR = 9;

// Events reported to the dialog's callback.
constexpr UINT DIALOGEVENT_BUTTON_CLICKED = 0x101;
constexpr UINT DIALOGEVENT_COMBOBOX_CHANGED = 0x201;
constexpr UINT DIALOGEVENT_RADIO_CHANGED = 0x301;
constexpr UINT DIALOGEVENT_CHECKBOX_CHANGED = 0x401;
constexpr UINT DIALOGEVENT_SLIDER_CHANGED = 0x501;

// Text capacities, terminator included.
constexpr int DIALOG_TEXTSIZE = 260;
constexpr int DIALOG_CAPTIONSIZE = 256;
constexpr int COMBOBOX_ITEMSIZE = 256;

// The built-in skin texture's resource number and module.
constexpr uintptr_t DIALOG_SKINRESOURCE = 0xFFFF;

using DialogCallback = void (*)(UINT event, int id, DialogControl* control, void* context);

// Copies at most size - 1 units of text (null: empty) and terminates.
void dialogcopytext(wchar_t* destination, int size, const wchar_t* text);
// A floating colour as D3DX packs it: each channel clamped to 0..1, times 255, rounded.
D3DCOLOR dialogpackcolour(const D3DXCOLOR& colour);

// One colour that fades between the control states.
struct BlendColour {
    // Indexed by the CONTROLSTATE_ numbers. An entry that nothing has set is 0, which is black
    // with zero alpha.
    D3DCOLOR states[CONTROLSTATE_COUNT] = {};
    // The colour reached so far in the fade. It is kept as floats, so a small step in one frame is
    // not lost by rounding to whole 8-bit channels.
    D3DXCOLOR current{0.0f, 0.0f, 0.0f, 0.0f};

    // The default disabled colour 0xC8808080 reads as alpha 200 with red, green and blue at 128, a
    // translucent grey. The default hidden colour has zero alpha.
    void init(D3DCOLOR defaultcolour, D3DCOLOR disabledcolour = 0xC8808080u, D3DCOLOR hiddencolour = 0);
    // The state is used as an index into states, so it must be below CONTROLSTATE_COUNT. The combo
    // box passes a rate of 0 while it is pressed and 0.8 in its other states.
    void blend(UINT state, float elapsed, float rate = 0.7f);
};

// How one part of a control is drawn.
struct DialogElement {
    UINT textureindex = 0;
    // An index into the owning dialog's fonts array, not a number the shared resources know.
    // DialogComboBox::fontheight shows the two steps: read dialog->fonts at this index, then pass
    // that entry to getfontnode.
    UINT fontindex = 0;
    DWORD textformat = 0;
    RECT texturerect = {0, 0, 0, 0};
    BlendColour texturecolour;
    BlendColour fontcolour;

    void settexture(UINT texture, const RECT* rect, D3DCOLOR defaultcolour = 0xFFFFFFFFu);
    void setfont(UINT font, D3DCOLOR defaultcolour = 0xFFFFFFFFu, DWORD format = DT_CENTER | DT_VCENTER);
    // Both current colours jump to their hidden-state colour, so controls fade in.
    void refresh();
};

// A dialog's template for the elements of new controls of one type.
struct DefaultElement {
    // Together with elementindex this identifies the template; setdefaultelement and
    // getdefaultelement take the same pair.
    UINT controltype = 0;
    UINT elementindex = 0;
    DialogElement element;
};

// The control with keyboard focus, for all dialogs together.
extern DialogControl* gFocusControl;
// A dialog whose last refresh is older than this refreshes itself before it next draws.
extern double gDialogRefreshTime;

// ---------------------------------------------------------------------------------------
// Controls

class DialogControl {
  public:
    explicit DialogControl(Dialog* owner);
    // Virtual because the dialog holds its controls as DialogControl pointers, and deleting a
    // combo box through one must still run the destructor that frees its items.
    virtual ~DialogControl();
    DialogControl(const DialogControl&) = delete;
    DialogControl& operator=(const DialogControl&) = delete;

    // A control that contains another control overrides this to set up the inner one, as the combo
    // box does for its scroll bar. A failure code is passed back to the caller.
    virtual HRESULT oninit() { return S_OK; }
    virtual void refresh();
    virtual void render(IDirect3DDevice9*, float) {}
    virtual bool msgproc(UINT, WPARAM, LPARAM) { return false; }
    // The result says whether the message was used up. The base version takes no keys, so a
    // control without keyboard handling lets them pass on.
    virtual bool handlekeyboard(UINT, WPARAM, LPARAM) { return false; }
    // x and y in dialog coordinates.
    virtual bool handlemouse(UINT, int, int, WPARAM, LPARAM) { return false; }
    // The button and the slider answer visible && enabled, so the answer changes as those flags
    // change and should be asked for afresh, not stored.
    virtual bool canhavefocus() { return false; }
    // An override should still reach this base version, since hasfocus is what controls test to
    // learn whether a focus request succeeded.
    virtual void onfocusin() { hasfocus = true; }
    virtual void onfocusout() { hasfocus = false; }
    virtual void onmouseenter() { mouseover = true; }
    virtual void onmouseleave() { mouseover = false; }
    virtual void onhotkey() {}
    virtual bool containspoint(int px, int py);
    virtual void setenabled(bool value) { enabled = value; }
    virtual bool getenabled() { return enabled; }
    virtual void setvisible(bool value) { visible = value; }
    virtual bool getvisible() { return visible; }
    virtual void settextcolour(D3DCOLOR colour);
    // An override calls its base version first and then cuts its own parts out of boundingbox, so
    // the box is current before anything is derived from it.
    virtual void updaterects();

    // Grows the element list up to index and copies the element in.
    HRESULT setelement(UINT elementindex, const DialogElement* element);
    // Gives null for an index past the end of the list, so drawing code tests the result and skips
    // that part.
    DialogElement* getelement(UINT element) const {
        return static_cast<int>(element) < elements.getsize() ? elements[static_cast<int>(element)] : nullptr;
    }

    // The call to updaterects is virtual, so the parts of a derived control move along. Writing x
    // and y directly would leave the drawn and clickable rectangles at the old place.
    void setlocation(int left, int top) {
        x = left;
        y = top;
        updaterects();
    }
    void setsize(int w, int h) {
        width = w;
        height = h;
        updaterects();
    }

    bool visible = true;
    bool mouseover = false;
    bool hasfocus = false;
    bool isdefault = false;
    int x = 0, y = 0, width = 0, height = 0;
    // Has no initialiser here, so the constructor has to set it. Controls draw, ask for focus and
    // send events through it without a null test.
    Dialog* dialog;
    int index = 0;
    GrowableArray<DialogElement*> elements;
    int id = 0;
    UINT type = CONTROLTYPE_BUTTON;
    UINT hotkey = 0;
    bool enabled = true;
    // Derived data: derived classes split it into their buttons, text areas and tracks, so it is
    // refreshed through updaterects and not edited by hand.
    RECT boundingbox = {0, 0, 0, 0};
};

class DialogLabel : public DialogControl {
  public:
    explicit DialogLabel(Dialog* owner);
    void render(IDirect3DDevice9* device, float elapsed) override;
    // A label refuses all points, so the mouse never hits it. Classes that inherit from the label
    // and want clicks have to override this again.
    bool containspoint(int, int) override { return false; }
    HRESULT settext(const wchar_t* value);
    // Points into the control's own buffer, so the text seen through it changes with a later
    // settext and the pointer is dead once the control is deleted.
    const wchar_t* gettext() const { return text; }

    wchar_t text[DIALOG_TEXTSIZE] = {};
};

class DialogButton : public DialogLabel {
  public:
    explicit DialogButton(Dialog* owner);
    void render(IDirect3DDevice9* device, float elapsed) override;
    bool handlekeyboard(UINT msg, WPARAM wparam, LPARAM lparam) override;
    bool handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM lparam) override;
    bool canhavefocus() override { return visible && enabled; }
    void onhotkey() override;
    // Skips the label's version, which refuses all points, and goes straight to the base class
    // test.
    bool containspoint(int px, int py) override { return DialogControl::containspoint(px, py); }

    bool pressed = false;

  protected:
    // What Space, a click released inside and the hotkey do.
    virtual void activate();
    // The button lets the focus go at a mouse release when its dialog has no keyboard input.
    bool releaseclearsfocus = true;
};

class DialogCheckBox : public DialogButton {
  public:
    explicit DialogCheckBox(Dialog* owner);
    void render(IDirect3DDevice9* device, float elapsed) override;
    bool containspoint(int px, int py) override;
    void updaterects() override;
    virtual void setchecked(bool value, bool frominput);
    bool getchecked() const { return checked; }

    bool checked = false;
    RECT buttonrect = {0, 0, 0, 0};
    RECT textrect = {0, 0, 0, 0};

  protected:
    void activate() override;
};

class DialogRadioButton : public DialogCheckBox {
  public:
    explicit DialogRadioButton(Dialog* owner);
    // The radio button uses only its own three-argument form.
    void setchecked(bool value, bool frominput) override { setchecked(value, true, frominput); }
    // A separate virtual function, not an override, because it has one more parameter. The
    // two-argument form lands here with cleargroup true: setchecked(true, false) becomes
    // setchecked(true, true, false).
    virtual void setchecked(bool value, bool cleargroup, bool frominput);

    UINT buttongroup = 0;

  protected:
    void activate() override;
};

class DialogSlider : public DialogControl {
  public:
    explicit DialogSlider(Dialog* owner);
    void render(IDirect3DDevice9* device, float elapsed) override;
    bool handlekeyboard(UINT msg, WPARAM wparam, LPARAM lparam) override;
    bool handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM lparam) override;
    bool canhavefocus() override { return visible && enabled; }
    bool containspoint(int px, int py) override;
    void updaterects() override;

    // The path for program code: passing false marks the change as not made by the user, which
    // matters to the event rule in Dialog::sendevent.
    void setvalue(int v) { setvalueinternal(v, false); }
    int getvalue() const { return value; }
    void setrange(int low, int high);
    void setvalueinternal(int v, bool frominput);
    // The value a dialog x position stands for.
    int valuefrompos(int px) const;

    // The same start value and range as the default arguments of Dialog::addslider.
    int value = 50;
    int minimum = 0;
    int maximum = 100;
    int dragstartx = 0;
    int dragoffset = 0;
    int buttonx = 0;
    bool pressed = false;
    RECT buttonrect = {0, 0, 0, 0};
};

// The vertical scroll bar of a combo box's open list.
class DialogScrollBar : public DialogControl {
  public:
    explicit DialogScrollBar(Dialog* owner);
    void render(IDirect3DDevice9* device, float elapsed) override;
    bool msgproc(UINT msg, WPARAM wparam, LPARAM lparam) override;
    bool handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM lparam) override;
    void updaterects() override;

    // The upper bound is exclusive. A combo box with 12 items passes 0 and 12, and the last item
    // is number 11.
    void settrackrange(int low, int high);
    void setpagesize(int size);
    void scroll(int delta);
    void showitem(int item);
    void clampposition();
    void updatethumb();

    // False when the whole range fits on one page. The bar is then drawn in its disabled colours.
    bool showthumb = true;
    bool dragging = false;
    RECT uprect = {0, 0, 0, 0};
    RECT downrect = {0, 0, 0, 0};
    RECT trackrect = {0, 0, 0, 0};
    RECT thumbrect = {0, 0, 0, 0};
    // The first row shown. The setters and scroll keep it between start and end - pagesize, or at
    // start when everything fits.
    int position = 0;
    int pagesize = 1;
    int start = 0;
    // One past the last row. The default range 0 to 1 is also what an emptied combo box sets, so
    // end never drops to 0 there.
    int end = 1;
    // Updated by each handlemouse call and read by render, which needs to know whether the pointer
    // is still over the arrow that was clicked.
    POINT lastmouse = {0, 0};
    // A click sets 1 or 2, the first automatic repeat in render turns that into 3 or 4, and
    // releasing the button returns it to 0.
    UINT arrowstate = 0;  // 0 none, 1 up clicked, 2 down clicked, 3 up held, 4 down held
    // The appgettime value of the click or of the latest repeat; render measures the repeat delays
    // from it.
    double arrowtime = 0.0;
};

struct ComboBoxItem {
    wchar_t text[COMBOBOX_ITEMSIZE] = {};
    // A value for the caller's use. The combo box only stores it, compares it in selectbydata and
    // returns it from getselecteddata.
    uintptr_t data = 0;
    // Written by DialogComboBox::render and read by the mouse code, so hit-tests work on the
    // layout of the last drawn frame.
    RECT activerect = {0, 0, 0, 0};
    bool visible = false;
};

// The open list hangs below the closed box, so handlemouse tests dropdownrect itself in addition
// to containspoint. The box frees its items, and passes messages and drawing on to its own scroll
// bar.
class DialogComboBox : public DialogButton {
  public:
    explicit DialogComboBox(Dialog* owner);
    ~DialogComboBox() override;
    HRESULT oninit() override;
    void render(IDirect3DDevice9* device, float elapsed) override;
    bool handlekeyboard(UINT msg, WPARAM wparam, LPARAM lparam) override;
    bool handlemouse(UINT msg, int px, int py, WPARAM wparam, LPARAM lparam) override;
    void onfocusout() override;
    void onhotkey() override;
    void settextcolour(D3DCOLOR colour) override;
    void updaterects() override;

    HRESULT additem(const wchar_t* itemtext, uintptr_t data);
    void removeall();
    int finditem(const wchar_t* itemtext, int startindex = 0) const;
    bool containsitem(const wchar_t* itemtext, int startindex = 0) const {
        return finditem(itemtext, startindex) != -1;
    }
    // Returns 0 when nothing is selected, which looks the same as an item whose data is 0. Use
    // getselecteditem where the difference matters.
    uintptr_t getselecteddata() const;
    HRESULT selectbydata(uintptr_t data);
    int getnumitems() const { return items.getsize(); }
    // The range test also covers -1, so getselecteditem gives null while there is no selection.
    ComboBoxItem* getitem(int i) const { return i >= 0 && i < items.getsize() ? items[i] : nullptr; }
    ComboBoxItem* getselecteditem() const { return getitem(selected); }
    void setdropheight(int h) {
        dropheight = h;
        updaterects();
    }

    int selected = -1;
    // The highlighted row. Hovering moves it alone, and a click or Enter then makes it the
    // selection. The arrow keys and the wheel on a closed box move both together.
    int focused = -1;
    // Added to the height of the closed box: a box 24 high with the default 100 opens a list 124
    // high.
    int dropheight = 100;
    DialogScrollBar scrollbar;
    int scrollbarwidth = 16;
    bool opened = false;
    RECT textrect = {0, 0, 0, 0};
    RECT buttonrect = {0, 0, 0, 0};
    RECT dropdownrect = {0, 0, 0, 0};
    RECT dropdowntextrect = {0, 0, 0, 0};
    GrowableArray<ComboBoxItem*> items;

  private:
    void sendchanged(bool frominput);
    // Gives 0 when the font can't be reached, so test the result before dividing by it.
    int fontheight(UINT elementindex) const;
};

// ---------------------------------------------------------------------------------------
// The dialog

class Dialog {
  public:
    Dialog();
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    void init(DialogResources* manager, bool registerdialog = true);
    // There is one callback at a time, and a second call replaces both values. Leaving out the
    // context resets it to null.
    void setcallback(DialogCallback callback, void* context = nullptr) {
        eventcallback = callback;
        callbackcontext = context;
    }
    void setbackgroundcolours(D3DCOLOR topleft, D3DCOLOR topright, D3DCOLOR bottomleft, D3DCOLOR bottomright);
    HRESULT setfont(UINT index, const wchar_t* face, int fontheight, int weight);
    HRESULT settexture(UINT index, const wchar_t* nameornumber, HMODULE module);
    HRESULT setdefaultelement(UINT controltype, UINT elementindex, const DialogElement* element);
    DialogElement* getdefaultelement(UINT controltype, UINT elementindex);
    void initdefaultelements();

    // The dialog owns the new control, so a pointer received through created must not be deleted
    // by the caller.
    HRESULT addlabel(int id, const wchar_t* text, int x, int y, int width, int height, bool isdefault = false,
                     DialogLabel** created = nullptr);
    // The hotkey comes before isdefault here, unlike in addlabel. A true written in that place
    // would quietly become hotkey 1.
    HRESULT addbutton(int id, const wchar_t* text, int x, int y, int width, int height, UINT hotkey = 0,
                      bool isdefault = false, DialogButton** created = nullptr);
    HRESULT addcheckbox(int id, const wchar_t* text, int x, int y, int width, int height,
                        bool checked = false, UINT hotkey = 0, bool isdefault = false,
                        DialogCheckBox** created = nullptr);
    HRESULT addradiobutton(int id, UINT group, const wchar_t* text, int x, int y, int width, int height,
                           bool checked = false, UINT hotkey = 0, bool isdefault = false,
                           DialogRadioButton** created = nullptr);
    HRESULT addslider(int id, int x, int y, int width, int height, int minimum = 0, int maximum = 100,
                      int value = 50, bool isdefault = false, DialogSlider** created = nullptr);
    HRESULT addcombobox(int id, int x, int y, int width, int height, UINT hotkey = 0, bool isdefault = false,
                        DialogComboBox** created = nullptr);

    // Also called by the combo box for its inner scroll bar, so it has to work for a control that
    // is part of another control.
    HRESULT initcontrol(DialogControl* control);
    DialogControl* getcontrol(int id, UINT controltype);
    DialogControl* getcontrol(int id);
    // The cast is unchecked and rests on the type number given to getcontrol, so that number has
    // to match the class named in the cast.
    DialogLabel* getlabel(int id) { return static_cast<DialogLabel*>(getcontrol(id, CONTROLTYPE_LABEL)); }
    DialogButton* getbutton(int id) { return static_cast<DialogButton*>(getcontrol(id, CONTROLTYPE_BUTTON)); }
    DialogCheckBox* getcheckbox(int id) {
        return static_cast<DialogCheckBox*>(getcontrol(id, CONTROLTYPE_CHECKBOX));
    }
    DialogRadioButton* getradiobutton(int id) {
        return static_cast<DialogRadioButton*>(getcontrol(id, CONTROLTYPE_RADIOBUTTON));
    }
    DialogSlider* getslider(int id) { return static_cast<DialogSlider*>(getcontrol(id, CONTROLTYPE_SLIDER)); }
    DialogComboBox* getcombobox(int id) {
        return static_cast<DialogComboBox*>(getcontrol(id, CONTROLTYPE_COMBOBOX));
    }
    void enablecontrol(int id, bool enabled);
    void clearradiogroup(UINT group);

    DialogControl* getcontrolatpoint(int px, int py);
    void onmousemove(int px, int py);

    // The request can be refused. A caller that depends on the focus tests its own hasfocus
    // afterwards, as the combo box does before it opens.
    void requestfocus(DialogControl* control);
    void clearfocus();
    void focusdefaultcontrol();
    bool cyclefocus(bool forward);
    static DialogControl* getnextcontrol(DialogControl* control);
    static DialogControl* getprevcontrol(DialogControl* control);

    void refresh();
    void removeallcontrols();
    bool msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    HRESULT render(float elapsed);
    // The rectangle is in dialog coordinates, the same ones the controls use for their mouse
    // tests.
    HRESULT drawsprite(DialogElement* element, const RECT* rect);
    HRESULT drawtext(const wchar_t* text, DialogElement* element, const RECT* rect, bool shadow = false,
                     int count = -1);

    // The event rule: user input always reaches the callback, program changes only when
    // non-user events are asked for.
    void sendevent(UINT event, bool frominput, DialogControl* control);

    // Only stores the corner. Controls keep positions relative to the dialog, so none of their
    // rectangles has to be recomputed.
    void setlocation(int left, int top) {
        x = left;
        y = top;
    }
    void setsize(int w, int h) {
        width = w;
        height = h;
    }
    void setcaptiontext(const wchar_t* text) { dialogcopytext(caption, DIALOG_CAPTIONSIZE, text); }
    DialogResources* getresources() const { return resources; }

    bool nonuserevents = false;
    // When false, a combo box gives up the focus as soon as the user is done with it. When true,
    // it keeps the focus, and its hotkey asks for it as well.
    bool keyboardinput = false;
    bool mouseinput = true;
    double lastrefreshtime = 0.0;
    DialogControl* mouseovercontrol = nullptr;
    bool visible = true;
    bool captionshown = false;
    bool minimized = false;
    bool dragging = false;
    wchar_t caption[DIALOG_CAPTIONSIZE] = {};
    int x = 0, y = 0, width = 0, height = 0;
    int captionheight = 18;
    D3DCOLOR backgroundtopleft = 0, backgroundtopright = 0, backgroundbottomleft = 0,
             backgroundbottomright = 0;
    // Null until a manager is set, so code that can run earlier, such as
    // DialogComboBox::fontheight, tests it first.
    DialogResources* resources = nullptr;
    DialogCallback eventcallback = nullptr;
    void* callbackcontext = nullptr;
    GrowableArray<int> textures;
    GrowableArray<int> fonts;
    GrowableArray<DialogControl*> controls;
    GrowableArray<DefaultElement*> defaultelements;
    DialogElement captionelement;
    // The two links have no initialisers, so the constructor must set them before anything follows
    // them.
    Dialog* nextdialog;
    Dialog* prevdialog;

  private:
    // Runs the add steps shared by every control kind; the control is deleted on failure.
    HRESULT addcontrol(DialogControl* control, int id, int left, int top, int w, int h);
    bool focusedhere() const;
};
