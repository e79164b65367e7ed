/*
 * Runs the options screen, where sound and shader choices take effect at once while display
 * choices collect in a pending copy of the device settings until OK hands them to the framework.
 * The display lists form a cascade: adapter leads to windowed or full screen, then to the
 * resolution list, the chosen resolution and its refresh rates, with anti-aliasing and vertical
 * sync filled on the way. A step refills the lists that depend on it and writes what they settle
 * on back into the pending copy. The cascade is started by refresh, which first copies the
 * settings in use. The free functions at the end pass device events, messages and drawing on to
 * the dialog.
 */
#include "shell/optionsdialog.h"

#include <cmath>
#include <cwchar>

#include "render/gr.h"
#include "render/renderer.h"
#include "shell/audio.h"
#include "shell/framework/apputil.h"
#include "shell/framework/dialogime.h"
#include "shell/framework/dialogresources.h"
#include "shell/settings.h"
#include "ui/loadingscreen.h"

OptionsDialog gOptionsDialog;
// The display settings being edited. They are overwritten from the settings in use by refresh,
// changed by the controls and the cascade, and reach the device only through applydisplay.
DeviceSettings gPendingSettings = {};

const wchar_t* const gRefusedText =
    L"The display could not be changed to these settings; the previous ones are still in use.";

namespace {

const char* const kBackdrop = "GUI/titlesplash.bmp";

// Packs a size into one item value, height above the low 16 bits and width in them: 1024 by 768
// becomes 0x03000400. Both must fit 16 bits, because onresolutionchanged unpacks them with 16-bit
// masks.
uintptr_t sizedata(UINT width, UINT height) {
    return (static_cast<uintptr_t>(height) << 16) | (width & 0xFFFFu);
}

// Adds an item unless the list already holds that text.
void addunique(DialogComboBox* combo, const wchar_t* text, uintptr_t data) {
    if (combo && !combo->containsitem(text)) combo->additem(text, data);
}

// The text is what tells duplicates apart, so a size the adapter reports once for each refresh
// rate appears in the list a single time.
void addresolution(DialogComboBox* combo, UINT width, UINT height) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%u by %u", width, height);
    addunique(combo, text, sizedata(width, height));
}

// A rate of 0 is Direct3D's value for the default rate, so it gets words instead of a number; the
// item's data is the rate itself in both cases.
void addrefreshrate(DialogComboBox* combo, UINT rate) {
    wchar_t text[64];
    if (rate == 0)
        std::swprintf(text, 64, L"Default Rate");
    else
        std::swprintf(text, 64, L"%u Hz", rate);
    addunique(combo, text, rate);
}

// Selects the item with that data and reads the selection back: a value the list does not
// offer (an out-of-range one from the settings file, say) becomes the selected item's.
template <typename T>
void selectandtake(DialogComboBox* combo, T& value) {
    // With no combo box, or with nothing selected in it, the value stays as it was.
    if (!combo) return;
    combo->selectbydata(static_cast<uintptr_t>(value));
    if (combo->getselecteditem()) value = static_cast<T>(combo->getselecteddata());
}

// Each caller checks the result for null and answers E_FAIL, which ends the cascade at that step.
DeviceEnumeration* enumeration() { return appprepareenumeration(false); }

}  // namespace

// Besides being shown, the text is what addunique compares, so two types with the same text would
// share one item. Types 2 to 16 index the table from 0: type 4 reads entry 2, "4 Samples".
const wchar_t* multisampletext(D3DMULTISAMPLE_TYPE type) {
    static const wchar_t* const kSamples[] = {L"2 Samples",  L"3 Samples",  L"4 Samples",  L"5 Samples",
                                              L"6 Samples",  L"7 Samples",  L"8 Samples",  L"9 Samples",
                                              L"10 Samples", L"11 Samples", L"12 Samples", L"13 Samples",
                                              L"14 Samples", L"15 Samples", L"16 Samples"};
    unsigned t = static_cast<unsigned>(type);
    if (t == 0) return L"None";
    if (t == 1) return L"Non Maskable";
    if (t >= 2 && t <= 16) return kSamples[t - 2];
    return L"Unknown Multisample Type";
}

// ---------------------------------------------------------------------------------------
// Building

OptionsDialog::~OptionsDialog() {
    if (stateblock) stateblock->Release();
}

void OptionsDialog::init(DialogResources* resources) {
    dialog.init(resources, false);
    build();
}

// Lays out the controls at fixed positions after removing any that exist. Sound and shader
// controls start from the current values; the combo boxes stay empty until refresh fills them.
void OptionsDialog::build() {
    Dialog& d = dialog;
    d.removeallcontrols();
    d.keyboardinput = true;
    d.setfont(0, L"Arial", 15, FW_NORMAL);
    d.setfont(1, L"Arial", 28, FW_BOLD);
    // Captions are right-aligned so that they end at x 190, just before the controls at x 200. The
    // titles and the status line set their own left alignment.
    if (DialogElement* label = d.getdefaultelement(CONTROLTYPE_LABEL, 0))
        label->textformat = DT_RIGHT | DT_VCENTER;

    // Titles use the large font of slot 1. They take id -1, as no code here looks them up later.
    auto title = [&](const wchar_t* text, int top) {
        DialogLabel* label = nullptr;
        d.addlabel(-1, text, 10, top, 400, 50, false, &label);
        if (label && label->getelement(0)) {
            label->getelement(0)->fontindex = 1;
            label->getelement(0)->textformat = DT_LEFT | DT_VCENTER;
        }
    };

    uint32_t flags = getsoundflags();
    title(L"Sound Options", 5);
    d.addcheckbox(IDC_ENABLESOUND, L"Play Sound Effects", 200, 50, 400, 16, (flags & SOUNDFLAG_EFFECTS) != 0);
    d.addlabel(-1, L"Effects Volume", 10, 66, 180, 23);
    // The slider runs from 0 to 10000 while the stored volume lies 10000 lower, so a stored -2500
    // puts it at 7500. The same offset is taken off again in applysound.
    d.addslider(IDC_SOUNDVOLUME, 200, 66, 400, 16, 0, 10000, getvolumeslider(0) + 10000);
    d.addcheckbox(IDC_ENABLEMUSIC, L"Play Music", 200, 91, 400, 16, (flags & SOUNDFLAG_MUSIC) != 0);
    d.addlabel(-1, L"Music Volume", 10, 107, 180, 23);
    d.addslider(IDC_MUSICVOLUME, 200, 107, 400, 16, 0, 10000, getvolumeslider(1) + 10000);

    title(L"Graphics Options", 152);
    d.addlabel(-1, L"Display Adapter", 10, 197, 180, 23);
    d.addcombobox(IDC_ADAPTER, 200, 197, 300, 23);
    d.addradiobutton(IDC_WINDOWED, OPTIONS_RADIOGROUP, L"Windowed", 240, 227, 300, 16);
    d.addcheckbox(IDC_DEVICECLIP, L"Clip to screen for multiple monitors", 250, 248, 400, 16);
    d.addradiobutton(IDC_FULLSCREEN, OPTIONS_RADIOGROUP, L"Full Screen", 240, 269, 300, 16);
    d.addlabel(IDC_RESOLUTION_LABEL, L"Resolution", 10, 302, 180, 23);
    DialogComboBox* resolutions = nullptr;
    d.addcombobox(IDC_RESOLUTION, 200, 302, 200, 23, 0, false, &resolutions);
    if (resolutions) resolutions->setdropheight(106);
    // Starts checked, so the resolution list is not limited to the desktop's shape until the
    // player clears it.
    d.addcheckbox(IDC_SHOWALLASPECTS, L"Show All Aspect Ratios", 420, 302, 200, 23, true);
    d.addlabel(IDC_REFRESHRATE_LABEL, L"Refresh Rate", 10, 327, 180, 23);
    d.addcombobox(IDC_REFRESHRATE, 200, 327, 300, 23);
    d.addlabel(-1, L"Anti-Alias", 10, 362, 180, 23);
    d.addcombobox(IDC_MULTISAMPLE, 200, 362, 300, 23);
    d.addlabel(-1, L"Vertical Sync", 10, 387, 180, 23);
    d.addcombobox(IDC_PRESENTINTERVAL, 200, 387, 300, 23);
    d.addcheckbox(IDC_USESHADERS, L"Use Shaders", 200, 417, 400, 16, gUseShaders != 0);
    d.addbutton(IDC_OK, L"OK", 230, 447, 73, 31);
    d.addbutton(IDC_CANCEL, L"Cancel", 315, 447, 73, 31, 0, true);

    // Empty until a display change is refused.
    DialogLabel* status = nullptr;
    d.addlabel(IDC_STATUS, L"", 10, 485, 620, 23, false, &status);
    if (status && status->getelement(0)) {
        status->getelement(0)->textformat = DT_LEFT | DT_VCENTER;
        status->settextcolour(0xFFFFC040u);
    }
}

// ---------------------------------------------------------------------------------------
// Device events

HRESULT OptionsDialog::ondevicecreated() {
    if (!appgetdevice()) return E_INVALIDARG;
    // Control events reach onevent through the static function, which gets this object back as its
    // context.
    dialog.setcallback(oneventstatic, this);
    return S_OK;
}

// The dialog covers the whole back buffer, so its size is taken again at each reset, when the
// buffer may have changed.
HRESULT OptionsDialog::ondevicereset() {
    const D3DSURFACE_DESC* desc = appgetbackbufferdesc();
    dialog.setlocation(0, 0);
    dialog.setsize(static_cast<int>(desc->Width), static_cast<int>(desc->Height));
    dialog.setbackgroundcolours(0xFF628ACEu, 0xFF3669C0u, 0xFF3669C0u, 0xFF0A49B3u);
    IDirect3DDevice9* device = appgetdevice();
    // The old block goes before the device is tested, so none is kept even when there is no device
    // to record a new one.
    if (stateblock) {
        stateblock->Release();
        stateblock = nullptr;
    }
    if (!device) return S_OK;
    // A state block covers just the states set between begin and end, here the fill mode alone.
    // The value recorded does not matter much, since render captures the current one before it
    // draws.
    device->BeginStateBlock();
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    return device->EndStateBlock(&stateblock);
}

// Direct3D 9 refuses to reset a device while state blocks made on it still exist, so the block
// must be released here; ondevicereset records a new one.
void OptionsDialog::ondevicelost() {
    if (stateblock) {
        stateblock->Release();
        stateblock = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Showing, messages and drawing

void OptionsDialog::show(bool value) {
    shown = value ? 1 : 0;
    if (value) {
        setstatus(L"");
        refresh();
    } else {
        savesettings();
    }
}

// The dialog sees each message first, and F2 then hides the screen whether or not the dialog used
// the key. Pending display choices are not applied on this way out, and the result reports only
// what the dialog did.
bool OptionsDialog::msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    bool handled = dialog.msgproc(hwnd, msg, wparam, lparam);
    if (msg == WM_KEYDOWN && wparam == VK_F2) {
        shown = 0;
        savesettings();
    }
    return handled;
}

void OptionsDialog::render(float elapsed) {
    IDirect3DDevice9* device = appgetdevice();
    if (!device) return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF3F3Fu, 1.0f, 0);
    if (FAILED(device->BeginScene())) return;
    // The backdrop draws with the overlay states it sets itself.
    grnewframe();
    drawbackdrop(kBackdrop, 5);
    grendframe();
    // Captured after the backdrop is drawn, so what Apply puts back is the fill mode the backdrop
    // left behind.
    if (stateblock) stateblock->Capture();
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    dialog.render(elapsed);
    if (stateblock) stateblock->Apply();
    device->EndScene();
}

void OptionsDialog::oneventstatic(UINT event, int id, DialogControl* control, void* context) {
    if (context) static_cast<OptionsDialog*>(context)->onevent(event, id, control);
}

// An id that is missing or belongs to another kind of control counts as unchecked. The cast serves
// radio buttons too, which are a kind of check box.
bool OptionsDialog::checked(int id) {
    DialogControl* c = dialog.getcontrol(id);
    if (!c || (c->type != CONTROLTYPE_CHECKBOX && c->type != CONTROLTYPE_RADIOBUTTON)) return false;
    return static_cast<DialogCheckBox*>(c)->getchecked();
}

void OptionsDialog::setstatus(const wchar_t* text) {
    if (DialogLabel* status = dialog.getlabel(IDC_STATUS)) status->settext(text);
}

// Cancel and a successful OK both end here. Cancel does not undo sound or shader changes, as those
// are already in effect and are saved with the rest.
void OptionsDialog::close() {
    shown = 0;
    savesettings();
}

// The event code is ignored, so whatever event a listed control sends runs its case. Display cases
// change only the pending settings, apart from OK; the sound and shader cases act at once.
void OptionsDialog::onevent(UINT, int id, DialogControl*) {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    switch (id) {
        case IDC_OK: applydisplay(); break;
        case IDC_CANCEL: close(); break;
        case IDC_ADAPTER:
            if (DialogComboBox* c = dialog.getcombobox(IDC_ADAPTER))
                gPendingSettings.adapterordinal = static_cast<UINT>(c->getselecteddata());
            onadapterchanged();
            break;
        case IDC_WINDOWED:
        // Both buttons share one handler, because onwindowedchanged reads the windowed button's
        // state instead of relying on which id was sent.
        case IDC_FULLSCREEN: onwindowedchanged(); break;
        case IDC_RESOLUTION: onresolutionchanged(); break;
        case IDC_REFRESHRATE:
            if (DialogComboBox* c = dialog.getcombobox(IDC_REFRESHRATE))
                pp.FullScreen_RefreshRateInHz = static_cast<UINT>(c->getselecteddata());
            break;
        case IDC_MULTISAMPLE:
            if (DialogComboBox* c = dialog.getcombobox(IDC_MULTISAMPLE))
                pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(c->getselecteddata());
            break;
        case IDC_PRESENTINTERVAL:
            if (DialogComboBox* c = dialog.getcombobox(IDC_PRESENTINTERVAL))
                pp.PresentationInterval = static_cast<UINT>(c->getselecteddata());
            break;
        case IDC_DEVICECLIP:
            if (checked(IDC_DEVICECLIP))
                pp.Flags |= D3DPRESENTFLAG_DEVICECLIP;
            else
                pp.Flags &= ~static_cast<DWORD>(D3DPRESENTFLAG_DEVICECLIP);
            break;
        case IDC_SHOWALLASPECTS: onresolutionlistchanged(); break;
        case IDC_ENABLESOUND:
        case IDC_ENABLEMUSIC:
        case IDC_SOUNDVOLUME:
        case IDC_MUSICVOLUME: applysound(); break;
        case IDC_USESHADERS: gUseShaders = checked(IDC_USESHADERS) ? 1 : 0; break;
        default: break;
    }
}

void OptionsDialog::applydisplay() {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    // Direct3D requires a refresh rate of 0 for a windowed device, but the cascade left the
    // desktop's rate here for display. The back buffer takes the size of the present client area
    // or, when coming from full screen, of the windowed one the framework remembers.
    if (pp.Windowed) {
        pp.FullScreen_RefreshRateInHz = 0;
        RECT client = {0, 0, 0, 0};
        if (appiswindowed())
            GetClientRect(appgethwnd(), &client);
        else
            appgetwindowedclientrect(&client);
        pp.BackBufferWidth = static_cast<UINT>(client.right - client.left);
        pp.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    }
    // Direct3D does not allow a lockable back buffer together with multisampling.
    if (pp.MultiSampleType != D3DMULTISAMPLE_NONE)
        pp.Flags &= ~static_cast<DWORD>(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);

    // A change the device refuses must not leave the player without a display: the
    // settings in use before are put back and the dialog stays open to say so.
    AppState& state = getappstate();
    // The settings, whether there were any, and the exit code are read before the attempt, because
    // the failure path needs the values that held then.
    DeviceSettings previous = appgetdevicesettings();
    bool hadsettings = state.getcurrentsettings() != nullptr;
    int exitcode = state.getexitcode();
    HRESULT hr = appchangedevice(&gPendingSettings, false, true);
    if (FAILED(hr)) {
        // The failed change took the device down: make it again as it was. Once it is back,
        // the error the failure recorded for the exit code no longer holds.
        if (hadsettings && !appgetdevice() && SUCCEEDED(appchangedevice(&previous, true, true)))
            state.setexitcode(exitcode);
        setstatus(gRefusedText);
        // Puts the controls and the pending settings back to those in use. It is called directly
        // because show would also clear the message just set.
        refresh();
        return;
    }
    close();
}

// ---------------------------------------------------------------------------------------
// The cascade of display lists

HRESULT OptionsDialog::refresh() {
    gPendingSettings = appgetdevicesettings();
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    bool windowed = pp.Windowed != 0;
    if (DialogRadioButton* r = dialog.getradiobutton(IDC_WINDOWED)) r->setchecked(windowed, true, false);
    if (DialogRadioButton* r = dialog.getradiobutton(IDC_FULLSCREEN)) r->setchecked(!windowed, true, false);
    if (DialogCheckBox* c = dialog.getcheckbox(IDC_DEVICECLIP))
        c->setchecked((pp.Flags & D3DPRESENTFLAG_DEVICECLIP) != 0, false);
    // The values in use are added first, so the lists still offer them if a check below returns
    // early. Steps of the cascade that get far enough clear these lists and fill them again.
    addresolution(dialog.getcombobox(IDC_RESOLUTION), pp.BackBufferWidth, pp.BackBufferHeight);
    addrefreshrate(dialog.getcombobox(IDC_REFRESHRATE), pp.FullScreen_RefreshRateInHz);
    addunique(dialog.getcombobox(IDC_MULTISAMPLE), multisampletext(pp.MultiSampleType), pp.MultiSampleType);

    DeviceEnumeration* e = enumeration();
    if (!e) return E_FAIL;
    // The combination is looked up only as a test: settings the enumeration does not contain end
    // the refresh before the adapter list is touched.
    DeviceSettingsCombo* combo =
        e->getdevicesettingscombo(gPendingSettings.adapterordinal, gPendingSettings.devicetype,
                                  gPendingSettings.adapterformat, pp.BackBufferFormat, pp.Windowed);
    if (!combo) return E_INVALIDARG;
    if (e->adapters.getsize() == 0) return APPERR_NOCOMPATIBLEDEVICES;

    if (DialogComboBox* adapters = dialog.getcombobox(IDC_ADAPTER)) {
        adapters->removeall();
        for (AdapterInfo* a : e->adapters) addunique(adapters, a->uniquedescription, a->adapterordinal);
        selectandtake(adapters, gPendingSettings.adapterordinal);
    }

    // Runs the rest of the cascade for the adapter that the list settled on.
    HRESULT hr = onadapterchanged();
    if (FAILED(hr)) return hr;

    DialogCheckBox* shaders = dialog.getcheckbox(IDC_USESHADERS);
    const D3DCAPS9* caps = appgetcaps();
    // Shaders need pixel shader 2.0. Without it, or without device caps, the game's own switch is
    // turned off as well, not just the check box.
    bool supported = caps && caps->PixelShaderVersion >= D3DPS_VERSION(2, 0);
    if (!supported) {
        gUseShaders = 0;
        if (shaders) {
            shaders->settext(L"Use Shaders (Not available on this Device)");
            shaders->setenabled(false);
        }
    } else if (shaders) {
        shaders->setenabled(true);
    }
    if (shaders) shaders->setchecked(supported && gUseShaders, false);

    gDialogRefreshTime = appgettime();
    return S_OK;
}

// Allows windowed and full screen only where the adapter has a combination for them. The outcome
// is passed on through the radio buttons: if windowed was pending but only full-screen
// combinations exist, full screen gets checked, and onwindowedchanged then clears the pending
// windowed flag.
HRESULT OptionsDialog::onadapterchanged() {
    DeviceEnumeration* e = enumeration();
    DeviceInfo* device =
        e ? e->getdeviceinfo(gPendingSettings.adapterordinal, gPendingSettings.devicetype) : nullptr;
    if (!device) return E_FAIL;
    bool anywindowed = false, anyfullscreen = false;
    for (DeviceSettingsCombo* c : device->combos) {
        if (c->windowed)
            anywindowed = true;
        else
            anyfullscreen = true;
    }
    dialog.enablecontrol(IDC_WINDOWED, anywindowed);
    dialog.enablecontrol(IDC_FULLSCREEN, anyfullscreen);
    bool windowed = gPendingSettings.presentparams.Windowed && anywindowed;
    if (DialogRadioButton* r = dialog.getradiobutton(IDC_WINDOWED)) r->setchecked(windowed, true, false);
    if (DialogRadioButton* r = dialog.getradiobutton(IDC_FULLSCREEN)) r->setchecked(!windowed, true, false);
    return onwindowedchanged();
}

// Takes the mode from the radio button, so a caller that wants another mode must set the buttons
// first. Size and rate controls are enabled for full screen only, and clipping for windowed only.
HRESULT OptionsDialog::onwindowedchanged() {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    bool windowed = checked(IDC_WINDOWED);
    pp.Windowed = windowed ? TRUE : FALSE;
    for (int id :
         {IDC_RESOLUTION_LABEL, IDC_RESOLUTION, IDC_REFRESHRATE_LABEL, IDC_REFRESHRATE, IDC_SHOWALLASPECTS})
        dialog.enablecontrol(id, !windowed);
    dialog.enablecontrol(IDC_DEVICECLIP, windowed);

    UINT windowedrate = 0;
    if (windowed) {
        // A window shares the desktop's display mode, so the adapter format follows the current
        // one; the resolution list below is filtered by that format.
        D3DDISPLAYMODE mode{};
        if (IDirect3D9* d3d = appgetd3d()) d3d->GetAdapterDisplayMode(gPendingSettings.adapterordinal, &mode);
        // Prefers the full-screen size the framework remembers, and the desktop size if either
        // side is 0. In windowed mode this is what the disabled list shows and where a switch to
        // full screen starts; applydisplay replaces it with the client size.
        RECT kept = {0, 0, 0, 0};
        appgetfullscreenclientrect(&kept);
        if (kept.right != 0 && kept.bottom != 0) {
            pp.BackBufferWidth = static_cast<UINT>(kept.right);
            pp.BackBufferHeight = static_cast<UINT>(kept.bottom);
        } else {
            pp.BackBufferWidth = mode.Width;
            pp.BackBufferHeight = mode.Height;
        }
        gPendingSettings.adapterformat = mode.Format;
        pp.FullScreen_RefreshRateInHz = mode.RefreshRate;
        windowedrate = mode.RefreshRate;
    }

    if (DialogCheckBox* c = dialog.getcheckbox(IDC_DEVICECLIP))
        c->setchecked((pp.Flags & D3DPRESENTFLAG_DEVICECLIP) != 0, false);

    HRESULT hr = onresolutionlistchanged();
    if (FAILED(hr)) return hr;
    // The list step may have switched to full screen.
    windowed = pp.Windowed != 0;

    DialogComboBox* resolutions = dialog.getcombobox(IDC_RESOLUTION);
    if (windowed && resolutions) {
        // In windowed mode the list shrinks to the one size just set, replacing the modes the list
        // step put there.
        resolutions->removeall();
        addresolution(resolutions, pp.BackBufferWidth, pp.BackBufferHeight);
    }
    if (resolutions) resolutions->selectbydata(sizedata(pp.BackBufferWidth, pp.BackBufferHeight));
    hr = onresolutionchanged();
    if (FAILED(hr)) return hr;
    DialogComboBox* rates = dialog.getcombobox(IDC_REFRESHRATE);
    // This must follow onresolutionchanged, which fills the rate list from the adapter's modes. A
    // window can only show the desktop's rate, so that becomes the single entry.
    if (windowed && rates) {
        rates->removeall();
        addrefreshrate(rates, windowedrate);
        pp.FullScreen_RefreshRateInHz = windowedrate;
    }
    selectandtake(rates, pp.FullScreen_RefreshRateInHz);
    return S_OK;
}

// Rebuilds the sizes for the pending adapter format, leaving out modes narrower than 640 or lower
// than 480, then carries the result on to the rates, anti-aliasing and vertical sync.
HRESULT OptionsDialog::onresolutionlistchanged() {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    DialogComboBox* resolutions = dialog.getcombobox(IDC_RESOLUTION);
    if (resolutions) resolutions->removeall();
    UINT desktopwidth = 0, desktopheight = 0;
    appgetdesktopresolution(gPendingSettings.adapterordinal, &desktopwidth, &desktopheight);
    float desktopaspect =
        desktopheight ? static_cast<float>(desktopwidth) / static_cast<float>(desktopheight) : 0.0f;

    DeviceEnumeration* e = enumeration();
    AdapterInfo* adapter = e ? e->getadapterinfo(gPendingSettings.adapterordinal) : nullptr;
    if (!adapter) return E_FAIL;
    bool showall = checked(IDC_SHOWALLASPECTS);
    for (const D3DDISPLAYMODE& mode : adapter->displaymodes) {
        if (mode.Format != gPendingSettings.adapterformat || mode.Width < 640 || mode.Height < 480) continue;
        // On a 1920 by 1080 desktop, about 1.778, a 1366 by 768 mode differs by less than 0.001
        // and stays, while 1920 by 1200, at 1.6, differs by 0.178 and is listed only with all
        // aspect ratios shown.
        float aspect = static_cast<float>(mode.Width) / static_cast<float>(mode.Height);
        if (!showall && std::fabs(aspect - desktopaspect) >= 0.05f) continue;
        addresolution(resolutions, mode.Width, mode.Height);
    }
    // The next step reads the selection back, so a pending size that the filter removed gives way
    // to the one the list has selected.
    if (resolutions) resolutions->selectbydata(sizedata(pp.BackBufferWidth, pp.BackBufferHeight));
    HRESULT hr = onresolutionchanged();
    if (FAILED(hr)) return hr;

    DeviceInfo* device = e->getdeviceinfo(gPendingSettings.adapterordinal, gPendingSettings.devicetype);
    if (!device) return E_FAIL;
    bool wantwindowed = checked(IDC_WINDOWED);
    // Records whether the device has a combination for the checked mode with the pending adapter
    // format.
    bool found = false;
    for (DeviceSettingsCombo* c : device->combos)
        if ((c->windowed != 0) == wantwindowed && c->adapterformat == gPendingSettings.adapterformat)
            found = true;
    hr = onbackbufferchanged();
    if (FAILED(hr)) return hr;
    if (!found) {
        // Without such a combination windowed is withdrawn. If it was pending, the later cascade
        // steps have to run again for full screen.
        dialog.enablecontrol(IDC_WINDOWED, false);
        if (pp.Windowed) {
            if (DialogRadioButton* r = dialog.getradiobutton(IDC_FULLSCREEN))
                r->setchecked(true, true, false);
            // This calls back into the method that may have called here. With full screen now
            // checked it clears the pending windowed flag, so the second pass does not come to
            // this line again.
            return onwindowedchanged();
        }
    }
    return S_OK;
}

HRESULT OptionsDialog::onresolutionchanged() {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    DialogComboBox* resolutions = dialog.getcombobox(IDC_RESOLUTION);
    // An empty list keeps the size it has rather than asking for a 0 x 0 back buffer.
    if (resolutions && resolutions->getselecteditem()) {
        // Reverses sizedata: 0x03000400 gives a width of 1024 and a height of 768.
        uintptr_t data = resolutions->getselecteddata();
        pp.BackBufferWidth = static_cast<UINT>(data & 0xFFFFu);
        pp.BackBufferHeight = static_cast<UINT>((data >> 16) & 0xFFFFu);
    }
    DeviceEnumeration* e = enumeration();
    AdapterInfo* adapter = e ? e->getadapterinfo(gPendingSettings.adapterordinal) : nullptr;
    if (!adapter) return E_FAIL;
    DialogComboBox* rates = dialog.getcombobox(IDC_REFRESHRATE);
    if (rates) rates->removeall();
    // Only rates the adapter reports for exactly this size and format are offered. A pending 144
    // Hz is replaced when the new size lists 60 Hz alone and that item is selected.
    for (const D3DDISPLAYMODE& mode : adapter->displaymodes)
        if (mode.Format == gPendingSettings.adapterformat && mode.Width == pp.BackBufferWidth &&
            mode.Height == pp.BackBufferHeight)
            addrefreshrate(rates, mode.RefreshRate);
    selectandtake(rates, pp.FullScreen_RefreshRateInHz);
    return S_OK;
}

// Fills the anti-aliasing and vertical sync lists from the device combination that matches the
// pending mode, adapter format and back buffer format. If none matches, both lists and their
// pending values stay as they were.
HRESULT OptionsDialog::onbackbufferchanged() {
    D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    DeviceEnumeration* e = enumeration();
    DeviceInfo* device =
        e ? e->getdeviceinfo(gPendingSettings.adapterordinal, gPendingSettings.devicetype) : nullptr;
    if (!device) return E_FAIL;
    DialogComboBox* samples = dialog.getcombobox(IDC_MULTISAMPLE);
    DialogComboBox* intervals = dialog.getcombobox(IDC_PRESENTINTERVAL);
    for (DeviceSettingsCombo* c : device->combos) {
        if ((c->windowed != 0) != (pp.Windowed != 0) || c->adapterformat != gPendingSettings.adapterformat ||
            c->backbufferformat != pp.BackBufferFormat)
            continue;
        if (samples) {
            samples->removeall();
            // Sample types that cannot be paired with the pending depth buffer format are left
            // out, since a device could not be made with both.
            for (D3DMULTISAMPLE_TYPE type : c->multisampletypes) {
                bool conflict = false;
                for (const DepthMultisampleConflict& k : c->conflicts)
                    if (k.depthstencilformat == pp.AutoDepthStencilFormat && k.multisampletype == type)
                        conflict = true;
                if (!conflict) addunique(samples, multisampletext(type), type);
            }
            selectandtake(samples, pp.MultiSampleType);
        }
        if (intervals) {
            intervals->removeall();
            // Only these two intervals are offered, so another pending value, such as an explicit
            // interval of one, is replaced by that of the selected item.
            intervals->additem(L"On", D3DPRESENT_INTERVAL_DEFAULT);
            intervals->additem(L"Off", D3DPRESENT_INTERVAL_IMMEDIATE);
            selectandtake(intervals, pp.PresentationInterval);
        }
    }
    return S_OK;
}

// Any change to one of the four sound controls applies them all, so each value is read afresh from
// its control.
void OptionsDialog::applysound() {
    int before = getvolumeslider(0);
    DialogSlider* effects = dialog.getslider(IDC_SOUNDVOLUME);
    DialogSlider* music = dialog.getslider(IDC_MUSICVOLUME);
    if (effects) setvolumeslider(0, effects->getvalue() - 10000);
    if (music) setvolumeslider(1, music->getvalue() - 10000);
    uint32_t flags = (checked(IDC_ENABLEMUSIC) ? SOUNDFLAG_MUSIC : 0u) |
                     (checked(IDC_ENABLESOUND) ? SOUNDFLAG_EFFECTS : 0u);
    // Must be worked out before setsoundflags overwrites the old flags, or the switch from off to
    // on could not be seen.
    bool effectson = (flags & SOUNDFLAG_EFFECTS) && !(getsoundflags() & SOUNDFLAG_EFFECTS);
    setsoundflags(flags);
    Audio* audio = getaudio();
    // The sample lets the player hear the new effects level. It plays when that volume changed or
    // effects were just switched on; moving the music slider alone does not trigger it.
    if (audio && (before != getvolumeslider(0) || effectson)) audio->playsound(OPTIONS_SAMPLESOUND, true);
    // Zero is not a track number, as musictrackfile has files for 1 to 8 only. Switching music on
    // starts no track here.
    if (audio && !(flags & SOUNDFLAG_MUSIC)) audio->playmusic(0);
}

// ---------------------------------------------------------------------------------------
// The glue the program entry calls

void initdialogs() { gOptionsDialog.init(&gDialogResources); }

// The shared resources go first, and if they fail the dialog is not told of the device and the
// error is returned.
HRESULT dialogsdevicecreated() {
    HRESULT hr = gDialogResources.ondevicecreated(appgetdevice());
    if (FAILED(hr)) return hr;
    return gOptionsDialog.ondevicecreated();
}

// Keeps the same order as creation: the dialog records its state block only once the shared
// resources are back.
HRESULT dialogsdevicereset() {
    HRESULT hr = gDialogResources.ondevicereset();
    if (FAILED(hr)) return hr;
    return gOptionsDialog.ondevicereset();
}

void dialogsdevicelost() {
    gDialogResources.ondevicelost();
    gOptionsDialog.ondevicelost();
}

void dialogsdevicedestroyed() { gDialogResources.ondevicedestroyed(); }

// Returns true when the caller may go on with the message. While the dialog is shown the answer is
// false even for messages it did not handle, so they do not reach the game behind it.
bool dialogsmsgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (imemsgproc(hwnd, msg, wparam, lparam)) return false;
    if (!gOptionsDialog.isshown()) return true;
    gOptionsDialog.msgproc(hwnd, msg, wparam, lparam);
    return false;
}

// Returns true when nothing was drawn because the dialog is hidden, and false when the dialog had
// the frame.
bool dialogsrender() {
    if (!gOptionsDialog.isshown()) return true;
    gOptionsDialog.render(appgetelapsedtime());
    return false;
}

// Goes through show, so opening refreshes the controls and closing saves the settings.
void toggleoptions() { gOptionsDialog.show(!gOptionsDialog.isshown()); }
