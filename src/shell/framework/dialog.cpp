/*
 * Keeps a dialog's controls, routes window messages to them and draws them through a Direct3D 9
 * sprite. Each dialog holds a table of default elements, and adding a control copies the matching
 * ones into it, so the defaults must exist before controls do. A message is offered to the
 * caption, then the focused control, then hotkeys and focus keys or the control under the pointer.
 * Drawing refreshes a stale dialog, sets the device states, draws the caption and controls in one
 * sprite batch and restores the states. Focus is a single global pointer shared by all dialogs,
 * while the mouse-over control is kept per dialog.
 */
#include "shell/framework/dialog.h"

#include <cmath>
#include <cwchar>
#include <new>
#include <type_traits>

#include "shell/framework/app.h"
#include "shell/framework/dialogresources.h"

// The one control with keyboard focus across all dialogs, or null. It does not own the control, so
// removeallcontrols has to clear it before deleting the control it points to.
DialogControl* gFocusControl = nullptr;
// Compared with each dialog's lastrefreshtime in render: a dialog whose last refresh is older than
// this resets itself the next time it is rendered.
double gDialogRefreshTime = 0.0;

// Copies at most size - 1 characters and always ends the result with a zero, so a size of 4 turns
// "hello" into "hel". A null text gives an empty string; a null destination or a size below 1
// leaves everything untouched.
void dialogcopytext(wchar_t* destination, int size, const wchar_t* text) {
    if (!destination || size <= 0) return;
    int n = 0;
    if (text)
        for (; n < size - 1 && text[n]; ++n) destination[n] = text[n];
    destination[n] = 0;
}

namespace {

BYTE packchannel(float v) {
    // Written as a negated comparison so that a NaN, which fails every comparison, gives 0 instead
    // of reaching the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<BYTE>(v * 255.0f + 0.5f);
}

// The right and bottom edges lie outside, so two boxes that share an edge never both claim a
// point, and an empty rectangle contains none.
bool inside(const RECT& r, int px, int py) {
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

}  // namespace

// Packs to 0xAARRGGBB, clamping each channel to 0..1 first; opaque red, with a and r at 1, gives
// 0xFFFF0000.
D3DCOLOR dialogpackcolour(const D3DXCOLOR& c) {
    return (static_cast<D3DCOLOR>(packchannel(c.a)) << 24) | (static_cast<D3DCOLOR>(packchannel(c.r)) << 16) |
           (static_cast<D3DCOLOR>(packchannel(c.g)) << 8) | packchannel(c.b);
}

// ---------------------------------------------------------------------------------------
// Colours and elements

void BlendColour::init(D3DCOLOR defaultcolour, D3DCOLOR disabledcolour, D3DCOLOR hiddencolour) {
    // Fills every state first, then overwrites the two special ones, so the order matters.
    for (D3DCOLOR& s : states) s = defaultcolour;
    states[CONTROLSTATE_DISABLED] = disabledcolour;
    states[CONTROLSTATE_HIDDEN] = hiddencolour;
    // The visible colour starts at the hidden one, so the first blends fade the element in from
    // there.
    current = D3DXCOLOR(((hiddencolour >> 16) & 0xFF) / 255.0f, ((hiddencolour >> 8) & 0xFF) / 255.0f,
                        (hiddencolour & 0xFF) / 255.0f, ((hiddencolour >> 24) & 0xFF) / 255.0f);
}

// Moves the current colour part of the way to the state's colour. The share left over is rate to
// the power 30 * elapsed, which makes the fade independent of the frame rate: at rate 0.8 a frame
// of 1/30 s covers 0.2 of the distance, and two frames of half that length end at the same place.
// An unknown state changes nothing.
void BlendColour::blend(UINT state, float elapsed, float rate) {
    if (state >= CONTROLSTATE_COUNT) return;
    D3DCOLOR t = states[state];
    float tr = ((t >> 16) & 0xFF) / 255.0f, tg = ((t >> 8) & 0xFF) / 255.0f, tb = (t & 0xFF) / 255.0f;
    float ta = ((t >> 24) & 0xFF) / 255.0f;
    float factor = 1.0f - std::pow(rate, 30.0f * elapsed);
    current.r += (tr - current.r) * factor;
    current.g += (tg - current.g) * factor;
    current.b += (tb - current.b) * factor;
    current.a += (ta - current.a) * factor;
}

void DialogElement::settexture(UINT texture, const RECT* rect, D3DCOLOR defaultcolour) {
    textureindex = texture;
    // The rectangle is copied, so the caller's may be temporary. Without one the area is empty,
    // and drawsprite draws nothing from an empty area.
    if (rect)
        texturerect = *rect;
    else
        texturerect = {0, 0, 0, 0};
    texturecolour.init(defaultcolour);
}

void DialogElement::setfont(UINT font, D3DCOLOR defaultcolour, DWORD format) {
    fontindex = font;
    textformat = format;
    fontcolour.init(defaultcolour);
}

// Puts the visible colours back to the hidden state so that the element fades in again; the
// colours stored for the states are kept.
void DialogElement::refresh() {
    for (BlendColour* c : {&texturecolour, &fontcolour}) {
        D3DCOLOR h = c->states[CONTROLSTATE_HIDDEN];
        c->current = D3DXCOLOR(((h >> 16) & 0xFF) / 255.0f, ((h >> 8) & 0xFF) / 255.0f, (h & 0xFF) / 255.0f,
                               ((h >> 24) & 0xFF) / 255.0f);
    }
}

// ---------------------------------------------------------------------------------------
// The control base

DialogControl::DialogControl(Dialog* owner) : dialog(owner) {}

// The control owns its elements: setelement allocates them and they are freed here.
DialogControl::~DialogControl() {
    for (DialogElement* e : elements) delete e;
    elements.removeall();
}

// Drops the flags directly, without calling onfocusout or onmouseleave. Dialog::refresh makes
// those calls beforehand for the controls concerned.
void DialogControl::refresh() {
    mouseover = false;
    hasfocus = false;
    for (DialogElement* e : elements) e->refresh();
}

bool DialogControl::containspoint(int px, int py) { return inside(boundingbox, px, py); }

// Changes only the normal state of element 0. The other states keep their colours, and the visible
// colour follows when the element is next blended.
void DialogControl::settextcolour(D3DCOLOR colour) {
    DialogElement* e = getelement(0);
    if (e) e->fontcolour.states[CONTROLSTATE_NORMAL] = colour;
}

// The box is in dialog coordinates, the same ones msgproc produces by taking off the dialog's
// position and caption before it tests for hits.
void DialogControl::updaterects() { boundingbox = {x, y, x + width, y + height}; }

// Stores a copy of the element at the index, first filling the list with fresh elements up to it:
// index 2 on an empty list adds three. If memory runs out, the elements already added stay in the
// list and remain owned by the control.
HRESULT DialogControl::setelement(UINT elementindex, const DialogElement* element) {
    if (!element) return E_INVALIDARG;
    while (elements.getsize() <= static_cast<int>(elementindex)) {
        DialogElement* fresh = new (std::nothrow) DialogElement;
        if (!fresh) return E_OUTOFMEMORY;
        // The list takes over the new element only if the add succeeds; otherwise it must be freed
        // here.
        if (FAILED(elements.add(fresh))) {
            delete fresh;
            return E_OUTOFMEMORY;
        }
    }
    *elements[static_cast<int>(elementindex)] = *element;
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// The dialog

Dialog::Dialog() : nextdialog(this), prevdialog(this) {}

Dialog::~Dialog() {
    // Also clears the global focus pointer if it refers to a control of this dialog, which would
    // otherwise outlive the control.
    removeallcontrols();
    textures.removeall();
    fonts.removeall();
    for (DefaultElement* d : defaultelements) delete d;
    defaultelements.removeall();
}

// Has to run before any control is added, because initcontrol copies the default elements that are
// set up here. A null manager is accepted: the texture and font slots then hold -1.
void Dialog::init(DialogResources* manager, bool registerdialog) {
    resources = manager;
    if (registerdialog && manager) manager->registerdialog(this);
    // The skin goes into texture slot 0, the slot that makeelement gives to every default element
    // and that render binds. The resource number travels in the pointer arguments through the
    // casts.
    settexture(0, reinterpret_cast<const wchar_t*>(DIALOG_SKINRESOURCE),
               reinterpret_cast<HMODULE>(DIALOG_SKINRESOURCE));
    initdefaultelements();
}

void Dialog::setbackgroundcolours(D3DCOLOR topleft, D3DCOLOR topright, D3DCOLOR bottomleft,
                                  D3DCOLOR bottomright) {
    backgroundtopleft = topleft;
    backgroundtopright = topright;
    backgroundbottomleft = bottomleft;
    backgroundbottomright = bottomright;
}

// Maps the dialog's own font index to the index the resource manager returns. Slots skipped on the
// way are filled with -1, so setting index 2 first leaves 0 and 1 at -1.
HRESULT Dialog::setfont(UINT index, const wchar_t* face, int fontheight, int weight) {
    while (fonts.getsize() <= static_cast<int>(index))
        if (FAILED(fonts.add(-1))) return S_OK;
    if (resources) fonts[static_cast<int>(index)] = resources->addfont(face, fontheight, weight);
    return S_OK;
}

// Works like setfont: elements name a dialog slot, and the slot holds the manager's texture index,
// which drawsprite looks up.
HRESULT Dialog::settexture(UINT index, const wchar_t* nameornumber, HMODULE module) {
    while (textures.getsize() <= static_cast<int>(index))
        if (FAILED(textures.add(-1))) return S_OK;
    if (resources) textures[static_cast<int>(index)] = resources->addtexture(nameornumber, module);
    return S_OK;
}

// Replaces the entry for this control type and index, or appends one. Controls receive copies in
// initcontrol, so a change here reaches only controls added afterwards.
HRESULT Dialog::setdefaultelement(UINT controltype, UINT elementindex, const DialogElement* element) {
    if (!element) return E_INVALIDARG;
    for (DefaultElement* d : defaultelements) {
        if (d->controltype == controltype && d->elementindex == elementindex) {
            d->element = *element;
            return S_OK;
        }
    }
    DefaultElement* fresh = new (std::nothrow) DefaultElement;
    if (!fresh) return E_OUTOFMEMORY;
    fresh->controltype = controltype;
    fresh->elementindex = elementindex;
    fresh->element = *element;
    if (FAILED(defaultelements.add(fresh))) {
        delete fresh;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Returns the stored entry itself, not a copy, so writing through the pointer changes what later
// controls of that type are given. Null means there is no such entry.
DialogElement* Dialog::getdefaultelement(UINT controltype, UINT elementindex) {
    for (DefaultElement* d : defaultelements)
        if (d->controltype == controltype && d->elementindex == elementindex) return &d->element;
    return nullptr;
}

namespace {

// One colour of an element that differs from the white default.
struct ElementColour {
    bool font;  // else the texture colour
    UINT state;
    D3DCOLOR colour;
};

// One default element: its place in the skin, its text format and the colours that depart from the
// defaults. Only the first count colours are read, and a row has room for 7, which the second
// combo box row fills.
struct ElementRow {
    UINT type;
    UINT index;
    RECT rect;
    DWORD format;
    ElementColour colours[7];
    int count;
};

constexpr DWORD FORMAT_CENTRED = DT_CENTER | DT_VCENTER;
constexpr DWORD FORMAT_LEFT = DT_LEFT | DT_VCENTER;
constexpr DWORD FORMAT_TOP = DT_LEFT | DT_TOP;
// Values for the font flag of ElementColour, which keep the table short: T picks the texture
// colour and F the font colour.
constexpr bool T = false, F = true;
constexpr UINT NORMAL = CONTROLSTATE_NORMAL, DISABLED = CONTROLSTATE_DISABLED, FOCUS = CONTROLSTATE_FOCUS,
               MOUSEOVER = CONTROLSTATE_MOUSEOVER, PRESSED = CONTROLSTATE_PRESSED;

// Where each control part lies in the 256 x 256 skin and how it is tinted.
const ElementRow kElementTable[] = {
    {CONTROLTYPE_LABEL, 0, {0, 0, 0, 0}, FORMAT_CENTRED, {{F, DISABLED, 0xC8C8C8C8u}}, 1},
    {CONTROLTYPE_BUTTON,
     0,
     {0, 0, 136, 54},
     FORMAT_CENTRED,
     {{T, NORMAL, 0x96FFFFFFu}, {T, PRESSED, 0xC8FFFFFFu}, {F, MOUSEOVER, 0xFF000000u}},
     3},
    {CONTROLTYPE_BUTTON,
     1,
     {136, 0, 252, 54},
     FORMAT_CENTRED,
     {{T, NORMAL, 0x00FFFFFFu},
      {T, FOCUS, 0x1EFFFFFFu},
      {T, MOUSEOVER, 0xA0FFFFFFu},
      {T, PRESSED, 0x3C000000u},
      {F, MOUSEOVER, 0xFF000000u}},
     5},
    {CONTROLTYPE_CHECKBOX,
     0,
     {0, 54, 27, 81},
     FORMAT_LEFT,
     {{T, NORMAL, 0x96FFFFFFu}, {T, FOCUS, 0xC8FFFFFFu}, {F, DISABLED, 0xC8C8C8C8u}},
     3},
    {CONTROLTYPE_CHECKBOX, 1, {27, 54, 54, 81}, FORMAT_LEFT, {{F, DISABLED, 0xC8C8C8C8u}}, 1},
    {CONTROLTYPE_RADIOBUTTON,
     0,
     {54, 54, 81, 81},
     FORMAT_LEFT,
     {{T, NORMAL, 0x96FFFFFFu}, {T, FOCUS, 0xC8FFFFFFu}, {F, DISABLED, 0xC8C8C8C8u}},
     3},
    {CONTROLTYPE_RADIOBUTTON, 1, {81, 54, 108, 81}, FORMAT_LEFT, {{F, DISABLED, 0xC8C8C8C8u}}, 1},
    {CONTROLTYPE_COMBOBOX,
     0,
     {7, 81, 247, 123},
     FORMAT_CENTRED,
     {{T, NORMAL, 0x96C8C8C8u},
      {T, DISABLED, 0x46C8C8C8u},
      {T, FOCUS, 0xAAE6E6E6u},
      {F, DISABLED, 0xC8C8C8C8u},
      {F, MOUSEOVER, 0xFF000000u},
      {F, PRESSED, 0xFF000000u}},
     6},
    {CONTROLTYPE_COMBOBOX,
     1,
     {98, 189, 151, 238},
     FORMAT_CENTRED,
     {{T, NORMAL, 0x96FFFFFFu},
      {T, DISABLED, 0x46FFFFFFu},
      {T, FOCUS, 0xC8FFFFFFu},
      {T, PRESSED, 0xFF969696u},
      {F, DISABLED, 0xC8C8C8C8u},
      {F, MOUSEOVER, 0xFF000000u},
      {F, PRESSED, 0xFF000000u}},
     7},
    {CONTROLTYPE_COMBOBOX,
     2,
     {13, 123, 241, 160},
     FORMAT_TOP,
     {{F, NORMAL, 0xFF000000u},
      {F, FOCUS, 0xFF000000u},
      {F, MOUSEOVER, 0xFF000000u},
      {F, PRESSED, 0xFF000000u}},
     4},
    {CONTROLTYPE_COMBOBOX, 3, {12, 163, 239, 183}, FORMAT_TOP, {}, 0},
    {CONTROLTYPE_SLIDER,
     0,
     {1, 187, 93, 228},
     FORMAT_TOP,
     {{T, NORMAL, 0x96FFFFFFu}, {T, DISABLED, 0x46FFFFFFu}, {T, FOCUS, 0xC8FFFFFFu}},
     3},
    {CONTROLTYPE_SLIDER, 1, {151, 193, 192, 234}, FORMAT_TOP, {}, 0},
    {CONTROLTYPE_SCROLLBAR, 0, {196, 212, 218, 223}, FORMAT_TOP, {{T, DISABLED, 0xFFC8C8C8u}}, 1},
    {CONTROLTYPE_SCROLLBAR, 1, {196, 192, 218, 212}, FORMAT_TOP, {{T, DISABLED, 0xFFC8C8C8u}}, 1},
    {CONTROLTYPE_SCROLLBAR, 2, {196, 223, 218, 244}, FORMAT_TOP, {{T, DISABLED, 0xFFC8C8C8u}}, 1},
    {CONTROLTYPE_SCROLLBAR, 3, {220, 192, 238, 234}, FORMAT_TOP, {}, 0},
};

// Every element starts white, its disabled state 0xC8808080 and hidden transparent.
DialogElement makeelement(const RECT& r, DWORD format) {
    DialogElement e;
    // Texture slot 0 and font slot 0 are the ones that init and initdefaultelements fill, so every
    // default element depends on both.
    e.settexture(0, &r);
    e.setfont(0, 0xFFFFFFFFu, format);
    return e;
}

}  // namespace

void Dialog::initdefaultelements() {
    setfont(0, L"Arial", 14, FW_NORMAL);

    captionelement = makeelement({17, 269, 241, 287}, FORMAT_LEFT);
    // render draws the caption without blending it, so its colours must already have arrived at
    // the normal state. Ten seconds at rate 0.7 leaves 0.7 to the power 300, practically nothing;
    // without this the caption would stay at its transparent starting colour and be skipped.
    captionelement.texturecolour.blend(CONTROLSTATE_NORMAL, 10.0f, 0.7f);
    captionelement.fontcolour.blend(CONTROLSTATE_NORMAL, 10.0f, 0.7f);

    for (const ElementRow& row : kElementTable) {
        DialogElement e = makeelement(row.rect, row.format);
        // Only the listed states are overwritten. The second button row, for example, sets the
        // normal texture colour to 0x00FFFFFF, so that layer fades out at rest and shows up on
        // focus, mouse-over or press.
        for (int i = 0; i < row.count; ++i) {
            const ElementColour& c = row.colours[i];
            (c.font ? e.fontcolour : e.texturecolour).states[c.state] = c.colour;
        }
        setdefaultelement(row.type, row.index, &e);
    }
}

// ---------------------------------------------------------------------------------------
// Adding controls

HRESULT Dialog::initcontrol(DialogControl* control) {
    if (!control) return E_INVALIDARG;
    // The index must equal the position the control is about to get in the list, because
    // getnextcontrol and getprevcontrol step from it.
    control->index = controls.getsize();
    for (DefaultElement* d : defaultelements) {
        if (d->controltype == control->type) {
            HRESULT hr = control->setelement(d->elementindex, &d->element);
            if (FAILED(hr)) return hr;
        }
    }
    // Runs once the elements are in place but before addcontrol has put the control in the list or
    // given it its id, position and size.
    return control->oninit();
}

// Takes ownership in every case: on success the dialog deletes the control later, on failure it is
// deleted here, so a caller must not touch it after an error.
HRESULT Dialog::addcontrol(DialogControl* control, int id, int left, int top, int w, int h) {
    HRESULT hr = initcontrol(control);
    if (SUCCEEDED(hr)) hr = controls.add(control);
    if (FAILED(hr)) {
        delete control;
        return hr;
    }
    control->id = id;
    control->setlocation(left, top);
    control->setsize(w, h);
    return S_OK;
}

namespace {

// The add steps every kind shares: allocate, give the text (labels and the button family),
// initialise and append, place; then `finish` sets what belongs to the kind.
template <typename T, typename Finish>
HRESULT addkind(Dialog* dialog, T** created, int id, const wchar_t* text, int left, int top, int w, int h,
                bool isdefault, Finish finish,
                HRESULT (Dialog::*add)(DialogControl*, int, int, int, int, int)) {
    // Cleared first so that the caller sees null after any failure. Inside this template T is the
    // control type and hides the table constant of the same name.
    if (created) *created = nullptr;
    T* control = new (std::nothrow) T(dialog);
    if (!control) return E_OUTOFMEMORY;
    // Labels and the kinds derived from them get their text before they are added, so oninit
    // already finds it. For other kinds the branch is not compiled, so they need no settext.
    if constexpr (std::is_base_of_v<DialogLabel, T>) control->settext(text);
    HRESULT hr = (dialog->*add)(control, id, left, top, w, h);
    // The control has already been deleted by addcontrol at this point, so it must be neither used
    // nor freed.
    if (FAILED(hr)) return hr;
    finish(control);
    control->isdefault = isdefault;
    // The pointer handed out is only borrowed; the dialog keeps ownership.
    if (created) *created = control;
    return S_OK;
}

}  // namespace

HRESULT Dialog::addlabel(int id, const wchar_t* text, int left, int top, int w, int h, bool isdefault,
                         DialogLabel** created) {
    return addkind(
        this, created, id, text, left, top, w, h, isdefault, [](DialogLabel*) {}, &Dialog::addcontrol);
}

HRESULT Dialog::addbutton(int id, const wchar_t* text, int left, int top, int w, int h, UINT hotkey,
                          bool isdefault, DialogButton** created) {
    return addkind(
        this, created, id, text, left, top, w, h, isdefault, [&](DialogButton* c) { c->hotkey = hotkey; },
        &Dialog::addcontrol);
}

HRESULT Dialog::addcheckbox(int id, const wchar_t* text, int left, int top, int w, int h, bool checked,
                            UINT hotkey, bool isdefault, DialogCheckBox** created) {
    return addkind(
        this, created, id, text, left, top, w, h, isdefault,
        [&](DialogCheckBox* c) {
            c->hotkey = hotkey;
            c->setchecked(checked, false);
        },
        &Dialog::addcontrol);
}

HRESULT Dialog::addradiobutton(int id, UINT group, const wchar_t* text, int left, int top, int w, int h,
                               bool checked, UINT hotkey, bool isdefault, DialogRadioButton** created) {
    return addkind(
        this, created, id, text, left, top, w, h, isdefault,
        [&](DialogRadioButton* c) {
            // The group is set before the checked state, since clearradiogroup recognises the
            // buttons of a group by this field.
            c->buttongroup = group;
            c->hotkey = hotkey;
            c->setchecked(checked, true, false);
        },
        &Dialog::addcontrol);
}

HRESULT Dialog::addslider(int id, int left, int top, int w, int h, int minimum, int maximum, int value,
                          bool isdefault, DialogSlider** created) {
    return addkind(
        this, created, id, nullptr, left, top, w, h, isdefault,
        [&](DialogSlider* c) {
            // The range is in place before the value is set, and the rectangles are worked out
            // last, when position, size, range and value are all known.
            c->setrange(minimum, maximum);
            c->setvalue(value);
            c->updaterects();
        },
        &Dialog::addcontrol);
}

HRESULT Dialog::addcombobox(int id, int left, int top, int w, int h, UINT hotkey, bool isdefault,
                            DialogComboBox** created) {
    return addkind(
        this, created, id, nullptr, left, top, w, h, isdefault,
        [&](DialogComboBox* c) { c->hotkey = hotkey; }, &Dialog::addcontrol);
}

// Ids need not be unique: the first match in the order of adding wins, and the type tells apart
// controls of different kinds that share an id.
DialogControl* Dialog::getcontrol(int id, UINT controltype) {
    for (DialogControl* c : controls)
        if (c->id == id && c->type == controltype) return c;
    return nullptr;
}

DialogControl* Dialog::getcontrol(int id) {
    for (DialogControl* c : controls)
        if (c->id == id) return c;
    return nullptr;
}

void Dialog::enablecontrol(int id, bool enabled) {
    DialogControl* c = getcontrol(id);
    if (c) c->setenabled(enabled);
}

// Unchecks every radio button of the group, including one that is about to be selected, so the
// chosen button must be checked after this call.
void Dialog::clearradiogroup(UINT group) {
    for (DialogControl* c : controls) {
        if (c->type != CONTROLTYPE_RADIOBUTTON) continue;
        DialogRadioButton* radio = static_cast<DialogRadioButton*>(c);
        if (radio->buttongroup == group) radio->setchecked(false, false, false);
    }
}

// Events that do not come from user input are dropped unless nonuserevents is set. An event
// without a control is reported with id 0.
void Dialog::sendevent(UINT event, bool frominput, DialogControl* control) {
    if (!eventcallback) return;
    if (!frominput && !nonuserevents) return;
    eventcallback(event, control ? control->id : 0, control, callbackcontext);
}

// ---------------------------------------------------------------------------------------
// Mouse-over and focus

DialogControl* Dialog::getcontrolatpoint(int px, int py) {
    for (DialogControl* c : controls)
        if (c->containspoint(px, py) && c->getenabled() && c->getvisible()) return c;
    return nullptr;
}

// Sends leave and enter only when the control under the pointer changes, with the old control's
// leave first. A point over no control just ends the mouse-over.
void Dialog::onmousemove(int px, int py) {
    DialogControl* control = getcontrolatpoint(px, py);
    if (control == mouseovercontrol) return;
    if (mouseovercontrol) mouseovercontrol->onmouseleave();
    mouseovercontrol = control;
    if (control) control->onmouseenter();
}

// Focus is global, so the owner has to be checked before this dialog passes input on. A control
// disabled while it has focus keeps it but gets no input.
bool Dialog::focusedhere() const {
    return gFocusControl && gFocusControl->dialog == this && gFocusControl->getenabled();
}

// The old control hears of its loss before the new one hears of its gain. The global pointer moves
// last, so during both calls it still names the old control.
void Dialog::requestfocus(DialogControl* control) {
    if (!control || gFocusControl == control || !control->canhavefocus()) return;
    if (gFocusControl) gFocusControl->onfocusout();
    control->onfocusin();
    gFocusControl = control;
}

void Dialog::clearfocus() {
    if (gFocusControl) {
        gFocusControl->onfocusout();
        gFocusControl = nullptr;
    }
    ReleaseCapture();
}

// Picks the first control marked as default. The pointer is set before onfocusin, unlike in
// requestfocus, and without a default control the focus stays as it was.
void Dialog::focusdefaultcontrol() {
    for (DialogControl* c : controls) {
        if (c->isdefault) {
            clearfocus();
            gFocusControl = c;
            c->onfocusin();
            return;
        }
    }
}

// Steps to the next control, and past the end to the first control of the next dialog that has
// any. A dialog starts out linked to itself, so with three controls and no neighbours, index 2
// leads back to 0. The search for a dialog with controls ends because the ring comes back to the
// starting one, which has at least one.
DialogControl* Dialog::getnextcontrol(DialogControl* control) {
    Dialog* d = control->dialog;
    int i = control->index + 1;
    if (i < d->controls.getsize()) return d->controls[i];
    d = d->nextdialog;
    while (d->controls.getsize() == 0) d = d->nextdialog;
    return d->controls[0];
}

// The mirror image of getnextcontrol: from index 0 it goes to the last control of the previous
// dialog that has any. A null link counts as the dialog itself.
DialogControl* Dialog::getprevcontrol(DialogControl* control) {
    Dialog* d = control->dialog;
    int i = control->index - 1;
    if (i >= 0 && i < d->controls.getsize()) return d->controls[i];
    d = d->prevdialog ? d->prevdialog : d;
    while (d->controls.getsize() == 0) d = d->prevdialog ? d->prevdialog : d;
    return d->controls[d->controls.getsize() - 1];
}

// Moves the focus to the next or previous control able to take it, across dialogs. True means the
// key was dealt with, even if the focus did not move; false is returned at once when the focus
// belongs to another dialog, leaving the key to that one.
bool Dialog::cyclefocus(bool forward) {
    DialogControl* candidate = nullptr;
    Dialog* lastdialog = nullptr;
    if (gFocusControl) {
        if (gFocusControl->dialog != this) return false;
        lastdialog = this;
        candidate = forward ? getnextcontrol(gFocusControl) : getprevcontrol(gFocusControl);
    } else {
        if (!resources) return true;
        // With no focus yet, the search begins at the first control of the first dialog that has
        // any, or going backwards at the last control of the last such dialog.
        GrowableArray<Dialog*>& ring = resources->dialogs;
        if (forward) {
            for (int i = 0; i < ring.getsize() && !candidate; ++i)
                if (ring[i]->controls.getsize() > 0) {
                    lastdialog = ring[i];
                    candidate = lastdialog->controls[0];
                }
        } else {
            for (int i = ring.getsize() - 1; i >= 0 && !candidate; --i)
                if (ring[i]->controls.getsize() > 0) {
                    lastdialog = ring[i];
                    candidate = lastdialog->controls[lastdialog->controls.getsize() - 1];
                }
        }
        if (!candidate) return true;
    }

    // The limit of 65535 steps ends the search when a lone dialog has no focus and no control able
    // to take it: its position never changes, so the wrap test below cannot stop it.
    for (int step = 0; step < 0xFFFF; ++step) {
        int lastposition = resources ? resources->dialogposition(lastdialog) : -1;
        int position = resources ? resources->dialogposition(candidate->dialog) : -1;
        // Going forward, a step from the dialog at position 2 to the one at position 0 means the
        // end was passed. Inside one dialog both positions are equal, so a single dialog cycles
        // round without losing focus.
        if ((forward && position < lastposition) || (!forward && position > lastposition)) {
            // The cycle wrapped: the next Tab starts again at the first control.
            if (gFocusControl) gFocusControl->onfocusout();
            gFocusControl = nullptr;
            return true;
        }
        // Back at the starting point: no other control can take the focus, so it stays.
        if (candidate == gFocusControl) return true;
        if (candidate->dialog->keyboardinput && candidate->canhavefocus()) {
            if (gFocusControl) gFocusControl->onfocusout();
            gFocusControl = candidate;
            candidate->onfocusin();
            return true;
        }
        lastdialog = candidate->dialog;
        candidate = forward ? getnextcontrol(candidate) : getprevcontrol(candidate);
    }
    return false;
}

void Dialog::refresh() {
    // The callbacks run before the controls are reset, while they still know they had the focus or
    // the mouse. The focus is dropped whichever dialog holds it.
    if (gFocusControl) gFocusControl->onfocusout();
    if (mouseovercontrol) mouseovercontrol->onmouseleave();
    gFocusControl = nullptr;
    mouseovercontrol = nullptr;
    for (DialogControl* c : controls) c->refresh();
    if (keyboardinput) focusdefaultcontrol();
}

void Dialog::removeallcontrols() {
    // Both pointers are cleared before the controls are deleted, and without onfocusout or
    // onmouseleave calls, so nothing refers to a freed control afterwards.
    if (gFocusControl && gFocusControl->dialog == this) gFocusControl = nullptr;
    mouseovercontrol = nullptr;
    for (DialogControl* c : controls) delete c;
    controls.removeall();
}

// ---------------------------------------------------------------------------------------
// Messages

bool Dialog::msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!visible) return false;

    if (appgetautomation() && resources &&
        (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_KEYDOWN))
        resources->enablekeyboardinputforalldialogs();

    if (captionshown) {
        // The casts to short keep the sign: with the mouse captured, a pointer left of the client
        // area gives a low word such as 0xFFFB, which must read as -5. For messages other than
        // mouse ones the values mean nothing and are not used.
        int px = static_cast<short>(LOWORD(lparam)), py = static_cast<short>(HIWORD(lparam));
        bool instrip = px >= x && px < x + width && py >= y && py < y + captionheight;
        if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && instrip) {
            dragging = true;
            // With the capture held, the button release reaches the window even if the pointer has
            // left it.
            SetCapture(appgethwnd());
            return true;
        }
        if (msg == WM_LBUTTONUP && dragging && instrip) {
            ReleaseCapture();
            dragging = false;
            // A press and a release that both fall on the caption strip switch between the
            // minimized and the full dialog.
            minimized = !minimized;
            return true;
        }
    }

    // A minimized dialog responds only through its caption; its controls receive neither keys nor
    // mouse messages.
    if (minimized) return false;

    if (focusedhere() && gFocusControl->msgproc(msg, wparam, lparam)) return true;

    switch (msg) {
        case WM_SIZE:
        // Controls may have moved away from under the pointer, so the mouse-over is ended with a
        // point outside the dialog's area; the next mouse move finds it again.
        case WM_MOVE: onmousemove(-1, -1); return false;

        case WM_ACTIVATEAPP:
            if (focusedhere()) {
                // The focused control is told of the change but the global pointer stays, so the
                // same control has the focus again when the application returns.
                if (wparam)
                    gFocusControl->onfocusin();
                else
                    gFocusControl->onfocusout();
            }
            return false;

        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            if (focusedhere() && gFocusControl->handlekeyboard(msg, wparam, lparam)) return true;
            if (msg == WM_KEYDOWN) {
                // Reached only if the focused control did not take the key. Hotkeys work even when
                // keyboardinput is off, and the first control with a matching key wins.
                for (DialogControl* c : controls) {
                    if (c->hotkey == wparam) {
                        c->onhotkey();
                        return true;
                    }
                }
            }
            if (msg == WM_KEYDOWN && keyboardinput) {
                switch (wparam) {
                    // The high bit of the key state is set while Shift is held, which turns Tab
                    // backwards.
                    case VK_TAB: return cyclefocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
                    case VK_LEFT:
                    case VK_UP:
                        // Arrow keys move an existing focus but do not start one; only Tab does
                        // that.
                        if (gFocusControl) return cyclefocus(false);
                        break;
                    case VK_RIGHT:
                    case VK_DOWN:
                        if (gFocusControl) return cyclefocus(true);
                        break;
                    default: break;
                }
            }
            return false;
        }

        case WM_CAPTURECHANGED:
            // Losing the capture to another window ends the caption press, so a later release does
            // not toggle the dialog.
            if (reinterpret_cast<HWND>(lparam) != hwnd) dragging = false;
            return false;

        default: break;
    }

    // Windows numbers these messages consecutively, so one range test covers moves, buttons and
    // the wheel.
    if (msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONDBLCLK) {
        if (!mouseinput) return false;
        // Converts to dialog coordinates, with the origin below the caption: for a dialog at (100,
        // 50) with a caption 18 high, the point (130, 90) becomes (30, 22).
        int px = static_cast<short>(LOWORD(lparam)) - x;
        int py = static_cast<short>(HIWORD(lparam)) - y;
        if (captionshown) py -= captionheight;
        // The focused control comes first even when the pointer is outside its box, so it can
        // follow a drag that leaves it.
        if (focusedhere() && gFocusControl->handlemouse(msg, px, py, wparam, lparam)) return true;
        DialogControl* control = getcontrolatpoint(px, py);
        if (control && control->getenabled()) {
            if (control->handlemouse(msg, px, py, wparam, lparam)) return true;
        } else if (msg == WM_LBUTTONDOWN && gFocusControl && gFocusControl->dialog == this) {
            // A click that hits no enabled, visible control takes the focus away, but only from a
            // control of this dialog.
            gFocusControl->onfocusout();
            gFocusControl = nullptr;
        }
        // Mouse-over is updated only for moves that no control consumed, and the move still counts
        // as unhandled for the caller.
        if (msg == WM_MOUSEMOVE) onmousemove(px, py);
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Drawing

HRESULT Dialog::render(float elapsed) {
    // This check comes before the visibility test, so a hidden dialog is reset as well.
    if (lastrefreshtime < gDialogRefreshTime) {
        lastrefreshtime = appgettime();
        refresh();
    }
    // A minimized dialog still draws its caption, if it has one.
    if (!visible || (minimized && !captionshown)) return S_OK;
    if (!resources || !resources->device) return S_OK;

    IDirect3DDevice9* device = resources->device;
    // Records the current device states so that Apply at the end can put them back; the sprite is
    // told not to save any itself.
    if (resources->stateblock) resources->stateblock->Capture();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_ALPHA | D3DCOLORWRITEENABLE_RED |
                                                       D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Texture times diffuse colour, for both colour and alpha, is what tints the skin: a tint of
    // 0x96FFFFFF keeps its colours and scales its alpha by 150/255.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    DialogTextureEntry* skin = textures.getsize() > 0 ? resources->gettexturenode(textures[0]) : nullptr;
    device->SetTexture(0, skin ? skin->texture : nullptr);

    // The sprite draws with the states set here; it neither saves nor changes any. Shaders
    // and the depth test left on by other drawing would spoil it.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    if (resources->sprite)
        resources->sprite->Begin(D3DXSPRITE_DONOTSAVESTATE | D3DXSPRITE_DONOTMODIFY_RENDERSTATE);

    if (captionshown) {
        // drawsprite adds the caption height to every rectangle, so the negative top cancels it
        // and the strip spans y to y + captionheight, the same area msgproc tests for clicks.
        RECT r = {0, -captionheight, width, 0};
        drawsprite(&captionelement, &r);
        wchar_t text[DIALOG_CAPTIONSIZE];
        dialogcopytext(text, DIALOG_CAPTIONSIZE, caption);
        if (minimized) {
            size_t n = std::wcslen(text);
            // Appends at the terminating zero and passes only the space left, so a long caption
            // has the suffix cut short instead of running over the buffer.
            dialogcopytext(text + n, DIALOG_CAPTIONSIZE - static_cast<int>(n), L" (Minimized)");
        }
        // Indents the text only; the background strip has already been drawn at full width.
        r.left = 5;
        drawtext(text, &captionelement, &r, true);
    }

    if (!minimized) {
        // The focused control is drawn last so that whatever it draws beyond its own box lies on
        // top of its neighbours.
        for (DialogControl* c : controls)
            if (c != gFocusControl) c->render(device, elapsed);
        if (gFocusControl && gFocusControl->dialog == this) gFocusControl->render(device, elapsed);
    }

    // Ending the sprite sends its batched quads to the device, so this has to come before the old
    // states are restored.
    if (resources->sprite) resources->sprite->End();
    if (resources->stateblock) resources->stateblock->Apply();
    return S_OK;
}

// Stretches the element's part of the texture over a rectangle given in dialog coordinates. A
// fully transparent element, or an empty source or target, counts as success without drawing.
HRESULT Dialog::drawsprite(DialogElement* element, const RECT* rect) {
    if (!element || !rect || element->texturecolour.current.a == 0.0f) return S_OK;
    RECT screen = *rect;
    int dy = y + (captionshown ? captionheight : 0);
    screen.left += x;
    screen.right += x;
    screen.top += dy;
    screen.bottom += dy;
    if (!resources || static_cast<int>(element->textureindex) >= textures.getsize()) return E_FAIL;
    DialogTextureEntry* entry = resources->gettexturenode(textures[static_cast<int>(element->textureindex)]);
    if (!entry || !entry->texture || !resources->sprite) return E_FAIL;
    const RECT& t = element->texturerect;
    int tw = t.right - t.left, th = t.bottom - t.top;
    // An empty source would divide by zero below.
    if (tw == 0 || th == 0) return S_OK;
    float sx = static_cast<float>(screen.right - screen.left) / static_cast<float>(tw);
    float sy = static_cast<float>(screen.bottom - screen.top) / static_cast<float>(th);
    if (sx == 0.0f || sy == 0.0f) return S_OK;
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    resources->sprite->SetTransform(&scaling);
    // The transform scales the position too, so it is divided by the scale beforehand. A part 136
    // wide drawn 68 wide has sx = 0.5; a left edge of 100 is passed as 200 and lands at 100 again.
    D3DXVECTOR3 position(static_cast<float>(screen.left) / sx, static_cast<float>(screen.top) / sy, 0.0f);
    return resources->sprite->Draw(entry->texture, &t, nullptr, &position,
                                   dialogpackcolour(element->texturecolour.current));
}

// Draws into the same sprite batch as the skin parts, so text and images keep the order in which
// they were issued. The rectangle is in dialog coordinates, as for drawsprite.
HRESULT Dialog::drawtext(const wchar_t* text, DialogElement* element, const RECT* rect, bool shadow,
                         int count) {
    if (!element || !rect || element->fontcolour.current.a == 0.0f) return S_OK;
    RECT screen = *rect;
    int dy = y + (captionshown ? captionheight : 0);
    screen.left += x;
    screen.right += x;
    screen.top += dy;
    screen.bottom += dy;
    if (!resources || !resources->sprite) return E_FAIL;
    // drawsprite leaves its scale set on the sprite, which would stretch the text unless it is
    // reset here.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    resources->sprite->SetTransform(&identity);
    if (static_cast<int>(element->fontindex) >= fonts.getsize()) return E_FAIL;
    DialogFontEntry* entry = resources->getfontnode(fonts[static_cast<int>(element->fontindex)]);
    if (!entry || !entry->font) return E_FAIL;
    if (shadow) {
        RECT shadowrect = screen;
        OffsetRect(&shadowrect, 1, 1);
        // The shadow is black with the text's own alpha, so both fade together: an alpha of 0.5
        // gives 127, hence 0x7F000000.
        D3DCOLOR black = static_cast<D3DCOLOR>(element->fontcolour.current.a * 255.0f) << 24;
        // DrawTextW returns the height drawn, which can be 0 for empty text too, so 0 is a failure
        // only when there was something to draw.
        if (entry->font->DrawTextW(resources->sprite, text, count, &shadowrect, element->textformat, black) ==
                0 &&
            text && text[0] && count != 0)
            return E_FAIL;
    }
    int drawn = entry->font->DrawTextW(resources->sprite, text, count, &screen, element->textformat,
                                       dialogpackcolour(element->fontcolour.current));
    if (drawn < 0) return E_FAIL;
    return S_OK;
}
