// The life of the device: first creation, changes of settings, reset after loss, clean-up.
#include <new>

#include "shell/framework/app.h"
#include "shell/framework/dialogresources.h"
#include "shell/framework/apputil.h"

namespace {

// Set while a failed reset is retried as a re-creation: the outer change has already saved
// the windowed state and turned the window into its full-screen form, so saving again would
// record the full-screen style and lose the menu as the windowed ones.
bool gWindowStateSaved = false;

// Resolution rule for the size kept for a target window mode.
void sizerulefortarget(MatchOptions* rules, DeviceSettings* settings) {
    // appapplydevicesettings records these sizes when a mode is left, so a window of 1024 by 768
    // is asked for at that size again after a spell in full screen. 0 means that no size has been
    // recorded for the mode, and the matching then chooses one.
    AppState& state = getappstate();
    UINT width, height;
    if (settings->presentparams.Windowed) {
        width = state.getwindowedwidthatmodechange();
        height = state.getwindowedheightatmodechange();
    } else {
        width = state.getfullscreenwidthatmodechange();
        height = state.getfullscreenheightatmodechange();
    }
    if (width > 0 && height > 0) {
        rules->resolution = MATCH_CLOSEST;
        settings->presentparams.BackBufferWidth = width;
        settings->presentparams.BackBufferHeight = height;
    } else {
        rules->resolution = MATCH_IGNORE;
    }
}

// The adapter and the new window mode are fixed. Formats and refresh rate are left free, because a
// value that suits the desktop may not exist in full screen and the other way round.
// sizerulefortarget sets the resolution rule afterwards.
MatchOptions togglerules() {
    MatchOptions rules = matchall(MATCH_CLOSEST);
    rules.adapterordinal = MATCH_PRESERVE;
    rules.windowed = MATCH_PRESERVE;
    rules.adapterformat = MATCH_IGNORE;
    rules.backbufferformat = MATCH_IGNORE;
    rules.refreshrate = MATCH_IGNORE;
    return rules;
}

}  // namespace

// Settings changed by the game after matching (or read from a settings file) may ask for
// a multisample type or refresh rate the hardware lacks; fit them to the nearest valid
// value so that creation does not fail on every start.
void appfitsettingstoenumeration(DeviceSettings* settings) {
    DeviceEnumeration* enumeration = getappstate().getenumeration();
    if (!enumeration) return;
    D3DPRESENT_PARAMETERS& pp = settings->presentparams;
    DeviceSettingsCombo* combo =
        enumeration->getdevicesettingscombo(settings->adapterordinal, settings->devicetype,
                                            settings->adapterformat, pp.BackBufferFormat, pp.Windowed);
    // Without a matching combination there are no lists to fit against, so the settings stay as
    // they are.
    if (!combo) return;

    bool multisampleok = false;
    for (int i = 0; i < combo->multisampletypes.size; ++i)
        if (combo->multisampletypes[i] == pp.MultiSampleType &&
            combo->multisamplequalities[i] > pp.MultiSampleQuality)
            multisampleok = true;
    if (!multisampleok) {
        // Keeps the highest type that is not above the wish. Asked for 8 samples with 2 and 4 on
        // the list, the loop ends with 4; a quality of 5 where that type has 3 levels becomes 2.
        // If nothing qualifies, multisampling is switched off.
        D3DMULTISAMPLE_TYPE chosen = D3DMULTISAMPLE_NONE;
        DWORD quality = 0;
        int wanted = static_cast<int>(pp.MultiSampleType);
        for (int i = 0; i < combo->multisampletypes.size; ++i) {
            int type = static_cast<int>(combo->multisampletypes[i]);
            // Never more samples than asked for: the closest type at or below the wish.
            if (type <= wanted && type >= static_cast<int>(chosen)) {
                chosen = combo->multisampletypes[i];
                DWORD levels = combo->multisamplequalities[i];
                quality =
                    levels == 0 ? 0 : (pp.MultiSampleQuality < levels ? pp.MultiSampleQuality : levels - 1);
            }
        }
        pp.MultiSampleType = chosen;
        pp.MultiSampleQuality = quality;
    }

    // Direct3D 9 demands a refresh rate of 0 for a windowed device. In full screen 0 stands for
    // the default rate and is left alone.
    if (pp.Windowed) {
        pp.FullScreen_RefreshRateInHz = 0;
    } else if (pp.FullScreen_RefreshRateInHz != 0 && combo->adapterinfo) {
        // Looks for the nearest rate among modes of the same format and size. For a wish of 75
        // with 60 and 85 on offer the distances are 15 and 10, so 85 wins. On a tie the mode
        // listed first stays, and with no such mode best remains 0, the default rate.
        UINT best = 0;
        int bestdistance = -1;
        for (const D3DDISPLAYMODE& mode : combo->adapterinfo->displaymodes) {
            if (mode.Format != settings->adapterformat || mode.Width != pp.BackBufferWidth ||
                mode.Height != pp.BackBufferHeight)
                continue;
            int distance =
                static_cast<int>(mode.RefreshRate) - static_cast<int>(pp.FullScreen_RefreshRateInHz);
            if (distance < 0) distance = -distance;
            if (bestdistance < 0 || distance < bestdistance) {
                bestdistance = distance;
                best = mode.RefreshRate;
            }
        }
        pp.FullScreen_RefreshRateInHz = best;
    }
}

HRESULT appcreatedevice(UINT adapter, bool windowed, int width, int height, LPISDEVICEACCEPTABLE acceptable,
                        LPMODIFYDEVICESETTINGS modify, void* context) {
    AppState& state = getappstate();
    // Refused inside a device callback, because the change that made the callback is still working
    // with the current device and settings.
    if (state.getinsidedevicecallback()) return E_FAIL;
    // Kept in the state because appapplydevicesettings asks the modify callback again at each
    // later change. Both callbacks share the one context.
    state.setisdeviceacceptablecallback(acceptable);
    state.setmodifydevicesettingscallback(modify);
    state.setisdeviceacceptablecallbackcontext(context);
    state.setmodifydevicesettingscallbackcontext(context);
    state.setdevicecreatecalled(true);

    if (!state.getwindowcreated()) {
        // A window was asked for earlier and does not exist, so this fails and does not put a
        // default window in its place.
        if (state.getwindowcreatecalled()) return E_FAIL;
        HRESULT hr =
            appcreatewindow(L"Direct3D Window", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
        if (FAILED(hr)) return hr;
    }

    appprepareenumeration(true);

    // Ignoring everything at first keeps the zeros in the fresh settings record from being taken
    // as wishes.
    MatchOptions rules = matchall(MATCH_IGNORE);
    rules.adapterordinal = MATCH_PRESERVE;
    rules.windowed = MATCH_PRESERVE;
    rules.resolution = (windowed || (width != 0 && height != 0)) ? MATCH_CLOSEST : MATCH_IGNORE;

    DeviceSettings settings{};
    settings.adapterordinal = adapter;
    settings.presentparams.Windowed = windowed ? TRUE : FALSE;
    settings.presentparams.BackBufferWidth = static_cast<UINT>(width);
    settings.presentparams.BackBufferHeight = static_cast<UINT>(height);

    if (state.getoverridewidth() != 0)
        settings.presentparams.BackBufferWidth = static_cast<UINT>(state.getoverridewidth());
    if (state.getoverrideheight() != 0)
        settings.presentparams.BackBufferHeight = static_cast<UINT>(state.getoverrideheight());
    if (state.getoverrideadapter() != -1)
        settings.adapterordinal = static_cast<UINT>(state.getoverrideadapter());
    // The size passed in may have been meant for a window. When the command line turns the call
    // into full screen, a size counts just if the command line names one too.
    if (state.getoverridefullscreen()) {
        settings.presentparams.Windowed = FALSE;
        if (state.getoverridewidth() == 0 && state.getoverrideheight() == 0) rules.resolution = MATCH_IGNORE;
    }
    // Tested after full screen, so windowed wins when both switches are given; appapplyoverrides
    // keeps the same order.
    if (state.getoverridewindowed()) settings.presentparams.Windowed = TRUE;
    if (state.getoverrideforcehal()) {
        settings.devicetype = D3DDEVTYPE_HAL;
        rules.devicetype = MATCH_PRESERVE;
    }
    // Comes after the hardware switch and therefore wins over it.
    if (state.getoverrideforceref()) {
        settings.devicetype = D3DDEVTYPE_REF;
        rules.devicetype = MATCH_PRESERVE;
    }
    // One of the three applies: the pure device goes before plain hardware processing, and that
    // before software.
    if (state.getoverrideforcepurehwvp()) {
        settings.behaviorflags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
        rules.vertexprocessing = MATCH_PRESERVE;
    } else if (state.getoverrideforcehwvp()) {
        settings.behaviorflags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        rules.vertexprocessing = MATCH_PRESERVE;
    } else if (state.getoverrideforceswvp()) {
        settings.behaviorflags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        rules.vertexprocessing = MATCH_PRESERVE;
    }
    // The initial value of -1 matches neither branch and leaves the interval to the matching.
    if (state.getoverrideforcevsync() == 0) {
        settings.presentparams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        rules.presentinterval = MATCH_PRESERVE;
    } else if (state.getoverrideforcevsync() == 1) {
        settings.presentparams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        rules.presentinterval = MATCH_PRESERVE;
    }

    // The search writes its result into settings, so the wish is kept untouched for a second
    // search.
    DeviceSettings wish = settings;
    HRESULT hr = appfindvaliddevicesettings(&settings, &wish, &rules);
    if (hr == APPERR_NOCOMPATIBLEDEVICES && rules.adapterordinal == MATCH_PRESERVE) {
        // An adapter remembered from an earlier run (or named on the command line) may be
        // gone: take the closest one rather than failing every start.
        rules.adapterordinal = MATCH_CLOSEST;
        settings = wish;
        hr = appfindvaliddevicesettings(&settings, &wish, &rules);
    }
    if (FAILED(hr)) {
        appshowerror(hr);
        return hr;
    }
    // Overrides the machine cannot honour are dropped, so that the first device change
    // does not put them back.
    if (state.getoverrideadapter() != -1 &&
        settings.adapterordinal != static_cast<UINT>(state.getoverrideadapter()))
        state.setoverrideadapter(-1);
    // A size no display can hold is dropped for the nearest one the matching found, windowed too.
    if (state.getoverridewidth() != 0 &&
        settings.presentparams.BackBufferWidth != static_cast<UINT>(state.getoverridewidth()))
        state.setoverridewidth(0);
    if (state.getoverrideheight() != 0 &&
        settings.presentparams.BackBufferHeight != static_cast<UINT>(state.getoverrideheight()))
        state.setoverrideheight(0);

    // At a first start there are no current settings, so this call applies the overrides that are
    // left and creates the device.
    hr = appapplydevicesettings(&settings, nullptr, false, true);
    if (FAILED(hr)) return hr;
    return S_OK;
}

HRESULT appchangedevice(DeviceSettings* settings, bool preserveinput, bool clipwindow) {
    AppState& state = getappstate();
    if (!settings) return E_INVALIDARG;
    state.setdevicecreatecalled(true);
    if (!state.getwindowcreated()) {
        if (state.getwindowcreatecalled()) return E_FAIL;
        HRESULT hr =
            appcreatewindow(L"Direct3D Window", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
        if (FAILED(hr)) return hr;
    }
    if (!preserveinput) {
        MatchOptions rules = matchall(MATCH_CLOSEST);
        HRESULT hr = appfindvaliddevicesettings(settings, settings, &rules);
        if (FAILED(hr)) {
            appshowerror(hr);
            return hr;
        }
    }
    HRESULT hr = appapplydevicesettings(settings, nullptr, false, clipwindow);
    if (FAILED(hr)) return hr;
    return S_OK;
}

// Brings the window into the shape of the target mode, then resets or creates the device, then
// fits the window's size. copy becomes the current record and belongs to the state; old stays
// alive for comparison until the end or a failing exit. The function calls itself in two cases:
// when a failed Reset is retried as a creation, and when the system does not allow the wanted
// window size.
HRESULT appapplydevicesettings(DeviceSettings* newsettings, IDirect3DDevice9* supplied, bool forcerecreate,
                               bool clipwindow) {
    AppState& state = getappstate();
    DeviceSettings* old = state.getcurrentsettings();
    IDirect3D9* d3d = state.getd3d();
    if (!d3d) return S_FALSE;

    // The caller's record may be a local variable and the game's callback may edit the settings,
    // so the state gets a copy of its own.
    DeviceSettings* copy = new (std::nothrow) DeviceSettings(*newsettings);
    if (!copy) return E_OUTOFMEMORY;

    LPMODIFYDEVICESETTINGS modify = state.getmodifydevicesettingscallback();
    if (modify) {
        D3DCAPS9 caps{};
        d3d->GetDeviceCaps(copy->adapterordinal, copy->devicetype, &caps);
        // Asked before the state, the window or the device is touched, so a refusal leaves a
        // running device as it was. The error box appears only when there are no earlier settings
        // to go on with.
        if (!modify(copy, &caps, state.getmodifydevicesettingscallbackcontext())) {
            if (!old) appshowerror(APPERR_NOCOMPATIBLEDEVICES);
            delete copy;
            return E_ABORT;
        }
        // The callback may have shut the framework down, and then there is no Direct3D object left
        // to work with.
        if (!state.getd3d()) {
            delete copy;
            return S_FALSE;
        }
    }

    // appcreateenvironment and appresetenvironment take their settings from the state, so the new
    // record has to be in place before either runs.
    state.setcurrentsettings(copy);
    // From here on each way out has to lift this pause and clear the size flag. Pauses nest, so a
    // nested change lifts its own and not this one.
    apppause(true, true);
    state.setignoresizechange(true);
    gAppLockEnabled = (copy->behaviorflags & D3DCREATE_MULTITHREADED) != 0;

    // The overrides count for the first device. Applied to later changes, -windowed would turn
    // each switch to full screen back into a window.
    if (!supplied && !old) appapplyoverrides(copy);
    appfitsettingstoenumeration(copy);

    // The record may be replaced by a nested change below; read it through this copy.
    const D3DPRESENT_PARAMETERS pp = copy->presentparams;
    const UINT adapterordinal = copy->adapterordinal;
    // A size of 0 by 0 makes Direct3D take the window's client area, so the window sets the size
    // and must not be resized below.
    bool keepwindowsize = pp.BackBufferWidth == 0 && pp.BackBufferHeight == 0;
    HWND hwnd = state.gethwnddevicewindowed();

    // One window serves both modes.
    if (pp.Windowed) {
        if (old && !old->presentparams.Windowed) {
            // Remembered for sizerulefortarget, which asks for this size on the next way back to
            // full screen.
            state.setfullscreenwidthatmodechange(old->presentparams.BackBufferWidth);
            state.setfullscreenheightatmodechange(old->presentparams.BackBufferHeight);
            SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(state.getwindowedstyleatmodechange()));
        }
        if (state.getmenu()) SetMenu(hwnd, state.getmenu());
    } else if (!gWindowStateSaved) {
        // Saved at the first start or when coming from a window. Between two full-screen settings
        // the window already has the popup style, which must not be recorded as the windowed one.
        if (!old || old->presentparams.Windowed) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof(placement);
            GetWindowPlacement(hwnd, &placement);
            state.setwindowedplacement(placement);
            state.settopmostwhilewindowed((GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
            DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
            // The placement record already tells whether the window was maximised or minimised, so
            // the saved style describes the frame alone.
            style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
            state.setwindowedstyleatmodechange(style);
            if (old) {
                state.setwindowedwidthatmodechange(old->presentparams.BackBufferWidth);
                state.setwindowedheightatmodechange(old->presentparams.BackBufferHeight);
            }
        }
        // Hidden while style and menu change; the visibility test near the end shows the window
        // again.
        ShowWindow(hwnd, SW_HIDE);
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
        HMENU menu = GetMenu(hwnd);
        state.setmenu(menu);
        SetMenu(hwnd, nullptr);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(hwnd, &placement);
        // A window minimised from its maximised state would come back maximised, so that mark is
        // removed for the full-screen popup.
        if (placement.flags & WPF_RESTORETOMAXIMIZED) {
            placement.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
            placement.showCmd = SW_RESTORE;
            SetWindowPlacement(hwnd, &placement);
        }
    }

    // A Reset keeps the device object and the resources outside the default pool, so a new device
    // is built just where a Reset cannot do the job.
    bool recreate =
        forcerecreate || !state.getdevice() || !old || (supplied && supplied != state.getdevice()) ||
        (old && (old->adapterordinal != copy->adapterordinal || old->devicetype != copy->devicetype ||
                 old->behaviorflags != copy->behaviorflags));
    if (!recreate) {
        HRESULT hr = appresetenvironment();
        if (hr == D3DERR_DEVICELOST) {
            // Not treated as an error: the new settings stay current and the change is completed
            // with the device marked as lost.
            state.setdevicelost(true);
        } else if (hr == APPERR_RESETTINGDEVICEOBJECTS || hr == APPERR_MEDIANOTFOUND) {
            // The device was reset but its objects could not be rebuilt. old is freed here because
            // the state no longer points to it.
            delete old;
            appshowerror(hr);
            appshutdown(state.getexitcode());
            state.setignoresizechange(false);
            apppause(false, false);
            return hr;
        } else if (FAILED(hr)) {
            // Try again from scratch with the settings that were in use.
            state.setcurrentsettings(old);
            gWindowStateSaved = true;
            // With old current again, the nested call compares against the settings the device
            // really had. forcerecreate makes it skip the Reset that has just failed.
            hr = appapplydevicesettings(copy, supplied, true, clipwindow);
            gWindowStateSaved = false;
            delete copy;  // the nested change made its own copy and freed old
            // This change's pause ends here too, or rendering would stay paused.
            state.setignoresizechange(false);
            apppause(false, false);
            // Neither Reset nor re-creation worked, so there is no device to go on with.
            if (FAILED(hr)) {
                appshutdown(state.getexitcode());
                return APPERR_CREATINGDEVICE;
            }
            return S_OK;
        }
    } else {
        // false keeps the current record, which is already the new one and is read next by
        // appcreateenvironment.
        if (old) appcleanupenvironment(false);
        HRESULT hr = appcreateenvironment(supplied);
        if (FAILED(hr)) {
            delete old;
            // true frees the new record along with a device that may be half set up, so the state
            // is left with neither.
            appcleanupenvironment(true);
            appshowerror(hr);
            apppause(false, false);
            state.setignoresizechange(false);
            return hr;
        }
    }

    if (pp.Windowed)
        appallowshortcutkeys(state.getallowshortcutkeyswhenwindowed());
    else
        appallowshortcutkeys(state.getallowshortcutkeyswhenfullscreen());
    state.setadaptermonitor(d3d->GetAdapterMonitor(adapterordinal));

    if (old && !old->presentparams.Windowed && pp.Windowed) {
        // Restored after the device has left full screen. SetWindowPlacement brings back position
        // and size but not the topmost state, hence the second call.
        WINDOWPLACEMENT placement = state.getwindowedplacement();
        SetWindowPlacement(hwnd, &placement);
        SetWindowPos(hwnd, state.gettopmostwhilewindowed() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    }

    // In a window Direct3D stretches the back buffer to the client area, so the two sizes are made
    // equal to keep the picture sharp.
    if (pp.Windowed && !keepwindowsize) {
        RECT client{};
        // A minimised window has no useful client area, so the size it will have after restoring
        // is worked out.
        if (IsIconic(hwnd)) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof(placement);
            GetWindowPlacement(hwnd, &placement);
            // This window would come back maximised and its normal rectangle says nothing about
            // that size, so it is restored for a moment, measured and minimised again.
            if ((placement.flags & WPF_RESTORETOMAXIMIZED) && placement.showCmd == SW_SHOWMINIMIZED) {
                ShowWindow(hwnd, SW_RESTORE);
                GetClientRect(hwnd, &client);
                ShowWindow(hwnd, SW_MINIMIZE);
            } else {
                // Grown from an empty rectangle, frame holds just the borders. With {-8, -31, 8,
                // 8} it is 16 wide and 39 high, so a normal rectangle of 816 by 639 gives a client
                // area of 800 by 600.
                RECT frame = {0, 0, 0, 0};
                AdjustWindowRect(&frame, state.getwindowedstyleatmodechange(),
                                 state.getmenu() ? TRUE : FALSE);
                LONG w = (placement.rcNormalPosition.right - placement.rcNormalPosition.left) -
                         (frame.right - frame.left);
                LONG h = (placement.rcNormalPosition.bottom - placement.rcNormalPosition.top) -
                         (frame.bottom - frame.top);
                client = {0, 0, w, h};
            }
        } else {
            GetClientRect(hwnd, &client);
        }
        UINT clientwidth = static_cast<UINT>(client.right - client.left);
        UINT clientheight = static_cast<UINT>(client.bottom - client.top);
        bool needresize = clientwidth != pp.BackBufferWidth || clientheight != pp.BackBufferHeight;

        MONITORINFO monitorinfo{};
        monitorinfo.cbSize = sizeof(monitorinfo);
        HMONITOR adaptermonitor = d3d->GetAdapterMonitor(adapterordinal);
        bool haveinfo = appgetmonitorinfo(adaptermonitor, &monitorinfo) != 0;
        const RECT& work = monitorinfo.rcWork;

        if (clipwindow && !IsIconic(hwnd) && haveinfo) {
            RECT window{};
            GetWindowRect(hwnd, &window);
            bool inside = window.left >= work.left && window.top >= work.top && window.right <= work.right &&
                          window.bottom <= work.bottom;
            if (!inside) {
                bool onmonitor = appmonitorfromwindow(hwnd, MONITOR_DEFAULTTOPRIMARY) == adaptermonitor;
                // A maximised window reaches past the work area by its borders, so on the
                // adapter's own monitor that is no reason to resize it.
                if (!(onmonitor && IsZoomed(hwnd))) needresize = true;
            }
        }

        if (needresize) {
            // The order matters: a window restored from the minimised state can turn out maximised
            // and then needs the second restore.
            if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
            if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
            RECT grown = {0, 0, static_cast<LONG>(pp.BackBufferWidth),
                          static_cast<LONG>(pp.BackBufferHeight)};
            AdjustWindowRect(&grown, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
                             state.getmenu() ? TRUE : FALSE);
            LONG windowwidth = grown.right - grown.left;
            LONG windowheight = grown.bottom - grown.top;
            if (clipwindow && haveinfo) {
                // Limits the window to the work area and centres it if it would stick out. With a
                // work area of 1920 by 1040 at the origin, a window of 816 by 639 whose rectangle
                // starts at -8, -31 gets left 552 and top 200.
                LONG workwidth = work.right - work.left;
                LONG workheight = work.bottom - work.top;
                if (windowwidth > workwidth) windowwidth = workwidth;
                if (windowheight > workheight) windowheight = workheight;
                LONG left = grown.left;
                LONG top = grown.top;
                if (grown.left < work.left || grown.top < work.top || grown.left + windowwidth > work.right ||
                    grown.top + windowheight > work.bottom) {
                    left = work.left + (workwidth - windowwidth) / 2;
                    top = work.top + (workheight - windowheight) / 2;
                }
                SetWindowPos(hwnd, nullptr, left, top, windowwidth, windowheight, SWP_NOZORDER);
            } else {
                SetWindowPos(hwnd, nullptr, 0, 0, windowwidth, windowheight, SWP_NOZORDER | SWP_NOMOVE);
            }

            RECT after{};
            GetClientRect(hwnd, &after);
            if (static_cast<UINT>(after.right - after.left) != pp.BackBufferWidth ||
                static_cast<UINT>(after.bottom - after.top) != pp.BackBufferHeight) {
                // The system kept the window smaller: size the back buffer to what it allowed.
                DeviceSettings fitted = *state.getcurrentsettings();
                // With a size of 0 by 0 the nested change sets keepwindowsize and passes over this
                // resize step, which ends the recursion.
                fitted.presentparams.BackBufferWidth = 0;
                fitted.presentparams.BackBufferHeight = 0;
                // The nested change treats this call's copy as its old record and frees it, so
                // copy must not be read after this point; pp holds the values still needed.
                HRESULT hr = appapplydevicesettings(&fitted, nullptr, false, clipwindow);
                if (FAILED(hr)) {
                    delete old;
                    appcleanupenvironment(true);
                    apppause(false, false);
                    state.setignoresizechange(false);
                    return hr;
                }
            }
        }
    }

    // Shows the window that was hidden above for full screen, and one that has not been shown yet.
    if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOW);
    // ES_CONTINUOUS alone clears an earlier request. Together with the display flag it keeps the
    // screen on for as long as the program is in full screen.
    if (pp.Windowed)
        SetThreadExecutionState(ES_CONTINUOUS);
    else
        SetThreadExecutionState(ES_DISPLAY_REQUIRED | ES_CONTINUOUS);

    // Kept until here because the steps above find out about a change of mode by comparing with
    // it.
    delete old;
    state.setignoresizechange(false);
    apppause(false, false);
    state.setdevicecreated(true);
    return S_OK;
}

HRESULT apptogglefullscreen() {
    DeviceSettings settings = appgetdevicesettings();
    settings.presentparams.Windowed = !settings.presentparams.Windowed;
    MatchOptions rules = togglerules();
    sizerulefortarget(&rules, &settings);
    HRESULT hr = appfindvaliddevicesettings(&settings, &settings, &rules);
    if (FAILED(hr)) return hr;
    hr = appapplydevicesettings(&settings, nullptr, false, false);
    // E_ABORT means that the game's callback refused before anything was changed, so there is no
    // mode to go back from.
    if (SUCCEEDED(hr) || hr == E_ABORT) return hr;

    // Go back to the mode we came from.
    HRESULT first = hr;
    // The second flip gives the original mode again. The rules are rebuilt because
    // sizerulefortarget chooses the size by the mode in the record.
    settings.presentparams.Windowed = !settings.presentparams.Windowed;
    rules = togglerules();
    sizerulefortarget(&rules, &settings);
    if (FAILED(appfindvaliddevicesettings(&settings, &settings, &rules)) ||
        FAILED(appapplydevicesettings(&settings, nullptr, false, false)))
        appshutdown(getappstate().getexitcode());
    // The caller gets the error that stopped the switch, even when the return to the earlier mode
    // worked.
    return first;
}

namespace {

// The game's device-created or device-reset callback, run with the framework marked as inside
// a device callback.
HRESULT calldevicecallback(AppState& state, LPDEVICERESET callback, IDirect3DDevice9* device, void* context) {
    // appcreatedevice refuses to run while this is set. The created and reset callbacks have the
    // same signature, so one helper serves both.
    state.setinsidedevicecallback(true);
    HRESULT hr = callback(device, state.backbufferdescpointer(), context);
    state.setinsidedevicecallback(false);
    return hr;
}

// The game's device-lost callback, likewise.
void calldevicelost(AppState& state) {
    LPDEVICELOST lost = state.getdevicelostcallback();
    state.setinsidedevicecallback(true);
    if (lost) lost(state.getdevicelostcallbackcontext());
    state.setinsidedevicecallback(false);
}

}  // namespace

// Makes the device, then runs a created stage and a reset stage, in each of which the resource
// cache comes before the game's callback. The flag of a stage is set once the stage has succeeded,
// and appcleanupenvironment undoes the flagged stages. Nothing is released here after a failure;
// that is left to the caller.
HRESULT appcreateenvironment(IDirect3DDevice9* supplied) {
    AppState& state = getappstate();
    DeviceSettings* settings = state.getcurrentsettings();
    IDirect3DDevice9* device = nullptr;
    if (supplied) {
        // appcleanupenvironment releases one reference, so a device from outside needs one taken
        // on the framework's behalf.
        supplied->AddRef();
        device = supplied;
    } else {
        IDirect3D9* d3d = state.getd3d();
        if (!d3d || !settings) return APPERR_CREATINGDEVICE;
        // The runtime fills in what the record leaves to it (a size of 0 is the window's).
        HRESULT hr = d3d->CreateDevice(settings->adapterordinal, settings->devicetype, state.gethwndfocus(),
                                       settings->behaviorflags, &settings->presentparams, &device);
        if (hr == D3DERR_DEVICELOST) {
            // Reports success without a device: the pointer in the state stays null, and neither
            // the cache nor the game's callbacks are run.
            state.setdevicelost(true);
            return S_OK;
        }
        if (FAILED(hr) || !device) return APPERR_CREATINGDEVICE;
    }
    state.setdevice(device);

    if (settings && settings->devicetype == D3DDEVTYPE_REF && state.getexitcode() == 0)
        state.setexitcode(APP_EXITCODE_REFDEVICE);
    else if (settings && settings->devicetype == D3DDEVTYPE_HAL &&
             state.getexitcode() == APP_EXITCODE_REFDEVICE)
        state.setexitcode(0);

    appupdatebackbufferdesc();
    appsetupcursor();
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    state.setcaps(caps);

    HRESULT hr = getresourcecache().ondevicecreated(device);
    if (FAILED(hr)) return hr == APPERR_MEDIANOTFOUND ? APPERR_MEDIANOTFOUND : APPERR_CREATINGDEVICEOBJECTS;

    LPDEVICECREATED created = state.getdevicecreatedcallback();
    if (created) {
        hr = calldevicecallback(state, created, device, state.getdevicecreatedcallbackcontext());
        // The callback may have shut the framework down. The local device pointer must not be used
        // any more in that case.
        if (!state.getdevice()) return E_FAIL;
        if (FAILED(hr))
            return hr == APPERR_MEDIANOTFOUND ? APPERR_MEDIANOTFOUND : APPERR_CREATINGDEVICEOBJECTS;
    }
    state.setdeviceobjectscreated(true);

    hr = getresourcecache().ondevicereset(device);
    if (FAILED(hr)) return APPERR_RESETTINGDEVICEOBJECTS;

    LPDEVICERESET reset = state.getdeviceresetcallback();
    if (reset) {
        hr = calldevicecallback(state, reset, device, state.getdeviceresetcallbackcontext());
        if (!state.getdevice()) return E_FAIL;
        if (FAILED(hr))
            return hr == APPERR_MEDIANOTFOUND ? APPERR_MEDIANOTFOUND : APPERR_RESETTINGDEVICEOBJECTS;
    }
    state.setdeviceobjectsreset(true);
    return S_OK;
}

HRESULT appresetenvironment() {
    AppState& state = getappstate();
    IDirect3DDevice9* device = state.getdevice();
    DeviceSettings* settings = state.getcurrentsettings();
    if (!device || !settings) return APPERR_RESETTINGDEVICE;

    // The flag keeps the lost stage from running twice: if the Reset below fails, it stays false
    // and another attempt goes straight to the Reset.
    if (state.getdeviceobjectsreset()) {
        calldevicelost(state);
        state.setdeviceobjectsreset(false);
        getresourcecache().ondevicelost();
    }

    HRESULT hr = device->Reset(&settings->presentparams);
    // Handed on as it is, because appapplydevicesettings completes the change for a lost device
    // but tries a re-creation after other failures.
    if (hr == D3DERR_DEVICELOST) return hr;
    if (FAILED(hr)) return APPERR_RESETTINGDEVICE;

    appupdatebackbufferdesc();
    appsetupcursor();

    if (FAILED(getresourcecache().ondevicereset(device))) return APPERR_RESETTINGDEVICEOBJECTS;

    LPDEVICERESET reset = state.getdeviceresetcallback();
    hr = S_OK;
    if (reset) {
        hr = calldevicecallback(state, reset, device, state.getdeviceresetcallbackcontext());
    }
    if (SUCCEEDED(hr)) {
        state.setdeviceobjectsreset(true);
        return S_OK;
    }
    // The cache has rebuilt its objects and the callback may have made some of its own, so both
    // are told to let go. deviceobjectsreset is still false, which keeps appcleanupenvironment
    // from repeating this.
    calldevicelost(state);
    getresourcecache().ondevicelost();
    return hr == APPERR_MEDIANOTFOUND ? APPERR_MEDIANOTFOUND : APPERR_RESETTINGDEVICEOBJECTS;
}

// Undoes the stages in the reverse order of their making: reset stage, created stage, then the
// device itself. Each flag is tested first, so a device whose creation stopped halfway gets the
// calls for the stages it completed.
void appcleanupenvironment(bool releasesettings) {
    AppState& state = getappstate();
    IDirect3DDevice9* device = state.getdevice();
    if (!device) {
        // A creation that failed leaves settings without a device; they go too.
        if (releasesettings) {
            delete state.getcurrentsettings();
            state.setcurrentsettings(nullptr);
        }
        return;
    }

    state.setinsidedevicecallback(true);
    if (state.getdeviceobjectsreset()) {
        LPDEVICELOST lost = state.getdevicelostcallback();
        if (lost) lost(state.getdevicelostcallbackcontext());
        state.setdeviceobjectsreset(false);
        getresourcecache().ondevicelost();
    }
    if (state.getdeviceobjectscreated()) {
        LPDEVICEDESTROYED destroyed = state.getdevicedestroyedcallback();
        if (destroyed) destroyed(state.getdevicedestroyedcallbackcontext());
        state.setdeviceobjectscreated(false);
        getresourcecache().ondevicedestroyed();
    }
    state.setinsidedevicecallback(false);

    // Release returns the number of references left; above 0 something still holds the device. The
    // pointer in the state is cleared before the error box appears, so code that runs meanwhile
    // finds no device.
    ULONG references = device->Release();
    state.setdevice(nullptr);
    appdestroydeferredwindow();
    if (references > 0) appshowerror(APPERR_NONZEROREFCOUNT);

    if (releasesettings) {
        delete state.getcurrentsettings();
        state.setcurrentsettings(nullptr);
    }
    // Zeroed so that later queries do not report the values of the device that is gone.
    state.setbackbufferdesc(D3DSURFACE_DESC{});
    state.setcaps(D3DCAPS9{});
    state.setdevicecreated(false);
}

// Writes the wishes of the command line into a record that has already been matched.
// appcreatedevice has dropped an adapter or size it could not get, and appfitsettingstoenumeration
// runs afterwards to correct multisampling and refresh rate.
void appapplyoverrides(DeviceSettings* settings) {
    AppState& state = getappstate();
    if (state.getoverrideadapter() != -1)
        settings->adapterordinal = static_cast<UINT>(state.getoverrideadapter());
    if (state.getoverridefullscreen()) settings->presentparams.Windowed = FALSE;
    if (state.getoverridewindowed()) settings->presentparams.Windowed = TRUE;
    if (state.getoverrideforceref())
        settings->devicetype = D3DDEVTYPE_REF;
    else if (state.getoverrideforcehal())
        settings->devicetype = D3DDEVTYPE_HAL;
    if (state.getoverridewidth() != 0)
        settings->presentparams.BackBufferWidth = static_cast<UINT>(state.getoverridewidth());
    if (state.getoverrideheight() != 0)
        settings->presentparams.BackBufferHeight = static_cast<UINT>(state.getoverrideheight());
    // Direct3D does not accept software and hardware vertex processing together, so setting one of
    // these bits clears the other. The pure-device bit goes with hardware processing and is
    // cleared in the two other branches. Unrelated bits such as D3DCREATE_MULTITHREADED are kept.
    if (state.getoverrideforcepurehwvp()) {
        settings->behaviorflags &= ~static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
        settings->behaviorflags |= D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    } else if (state.getoverrideforcehwvp()) {
        settings->behaviorflags &=
            ~static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        settings->behaviorflags |= D3DCREATE_HARDWARE_VERTEXPROCESSING;
    } else if (state.getoverrideforceswvp()) {
        settings->behaviorflags &=
            ~static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        settings->behaviorflags |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
}

void appupdatebackbufferdesc() {
    AppState& state = getappstate();
    // Stays zeroed when there is no device or its back buffer cannot be fetched.
    D3DSURFACE_DESC desc{};
    IDirect3DDevice9* device = state.getdevice();
    if (device) {
        IDirect3DSurface9* backbuffer = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backbuffer)) && backbuffer) {
            backbuffer->GetDesc(&desc);
            // GetBackBuffer adds a reference, and a back buffer still held would make the next
            // Reset fail.
            backbuffer->Release();
        }
    }
    state.setbackbufferdesc(desc);
}
