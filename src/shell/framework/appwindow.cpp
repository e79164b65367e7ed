// The framework's window, its message procedure, the message loop and the frame step.
#include <chrono>
#include <cwchar>

#include "shell/framework/app.h"
#include "shell/framework/apputil.h"

namespace {

// Registration, creation and unregistering must all use this one name.
const wchar_t kWindowClass[] = L"Direct3DWindowClass";

// A window closed while its device still existed, and whether its quit message is posted.
HWND gDeferredWindow = nullptr;
bool gQuitPosted = false;

// Without settings this is false, and so is appiswindowed; neither is simply the opposite of the
// other.
bool isfullscreen() {
    DeviceSettings* settings = getappstate().getcurrentsettings();
    return settings && !settings->presentparams.Windowed;
}

// Every failure of the loop leaves an exit code that says so.
HRESULT loopfailure(HRESULT code) {
    AppState& state = getappstate();
    // Only the codes 0 and APP_EXITCODE_REFDEVICE are replaced by 1; a more specific code set
    // earlier stays.
    if (state.getexitcode() == 0 || state.getexitcode() == APP_EXITCODE_REFDEVICE) state.setexitcode(1);
    return code;
}

// Rewrites all five buttons from the flags in the message, so a button released outside the window
// is put right by the next button or wheel message. The order must agree with appbuttonindex.
void setbuttons(WPARAM wparam) {
    bool* buttons = getappstate().getmousebuttons();
    // The high word carries other data, such as the wheel distance, and must not be read as flags.
    DWORD flags = static_cast<DWORD>(LOWORD(wparam));
    buttons[0] = (flags & MK_LBUTTON) != 0;
    buttons[1] = (flags & MK_MBUTTON) != 0;
    buttons[2] = (flags & MK_RBUTTON) != 0;
    buttons[3] = (flags & MK_XBUTTON1) != 0;
    buttons[4] = (flags & MK_XBUTTON2) != 0;
}

}  // namespace

// To be called after the device is released, since the device draws through this window. Does
// nothing if no window was put off by WM_CLOSE.
void appdestroydeferredwindow() {
    if (!gDeferredWindow) return;
    HWND hwnd = gDeferredWindow;
    // Cleared first because DestroyWindow runs appwndproc with WM_DESTROY before it returns.
    // gQuitPosted is still true at that point, which stops a second quit message.
    gDeferredWindow = nullptr;
    DestroyWindow(hwnd);
    // A window class can be unregistered only after its last window is gone, so this follows
    // DestroyWindow.
    UnregisterClassW(kWindowClass, nullptr);
    gQuitPosted = false;
}

HRESULT appcreatewindow(const wchar_t* title, HINSTANCE instance, HICON icon, HMENU menu, int x, int y) {
    AppState& state = getappstate();
    if (state.getinsidedevicecallback()) return E_FAIL;
    state.setwindowcreatecalled(true);
    if (!state.getinited()) {
        // The framework was told to initialise but is not ready, so the attempt is not repeated
        // here. If nobody has called appinit yet, it is done now with every option on.
        if (state.getinitcalled()) return E_FAIL;
        HRESULT hr = appinit(true, true, true, true);
        if (FAILED(hr)) return hr;
    }
    // An existing window counts as success; the title, icon, menu and position passed in are then
    // ignored.
    if (state.gethwndfocus()) return S_OK;

    if (!instance) instance = GetModuleHandleW(nullptr);
    if (!icon) {
        wchar_t exepath[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, exepath, MAX_PATH);
        icon = ExtractIconW(instance, exepath, 0);
    }

    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = appwndproc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassW(&wc)) {
        DWORD error = GetLastError();
        // The class may still be registered from an earlier window, and that registration is used
        // again.
        if (error != ERROR_CLASS_ALREADY_EXISTS) return HRESULT_FROM_WIN32(error);
    }

    // The value -1 stands for no override, so a window cannot be placed at exactly -1 by this
    // route.
    if (state.getoverridestartx() != -1) x = state.getoverridestartx();
    if (state.getoverridestarty() != -1) y = state.getoverridestarty();

    // A size no screen can show (a settings file's 99999 or -5) keeps the default: the
    // device's matching gives the window the nearest size the adapter offers.
    int width = 800;
    int height = 600;
    if (state.getoverridewidth() > 0 && state.getoverridewidth() <= GetSystemMetrics(SM_CXVIRTUALSCREEN))
        width = state.getoverridewidth();
    if (state.getoverrideheight() > 0 && state.getoverrideheight() <= GetSystemMetrics(SM_CYVIRTUALSCREEN))
        height = state.getoverrideheight();
    RECT rect = {0, 0, width, height};
    // Grows the wanted client area to the outer size of the window. The left and top edges can
    // become negative, so the size passed on is right minus left and bottom minus top.
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, menu ? TRUE : FALSE);

    wchar_t* windowtitle = state.getwindowtitle();
    // A null title becomes empty, and a longer one is cut to 255 characters plus the terminator.
    std::wcsncpy(windowtitle, title ? title : L"", 255);
    windowtitle[255] = 0;

    HWND hwnd =
        CreateWindowExW(0, kWindowClass, windowtitle, WS_OVERLAPPEDWINDOW, x, y, rect.right - rect.left,
                        rect.bottom - rect.top, nullptr, menu, instance, nullptr);
    if (!hwnd) return HRESULT_FROM_WIN32(GetLastError());

    // One window serves as focus window and as device window for both modes. The handles are
    // stored only now, so messages sent during CreateWindowExW reach appwndproc while they are
    // still null.
    state.setwindowcreated(true);
    state.sethwndfocus(hwnd);
    state.sethwnddevicefullscreen(hwnd);
    state.sethwnddevicewindowed(hwnd);
    return S_OK;
}

LRESULT CALLBACK appwndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // A message passes through four stages: key and button state, the application's callback, the
    // framework's own cases, and the default procedure. In the cases below, break passes the
    // message on to the default procedure and return ends it.
    AppState& state = getappstate();

    // The state is noted before the callback runs, so appiskeydown stays right even when the
    // callback swallows the message. The mask keeps the index within 0 to 255.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
        state.getkeys()[wparam & 0xFF] = true;
    else if (msg == WM_KEYUP || msg == WM_SYSKEYUP)
        state.getkeys()[wparam & 0xFF] = false;

    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK: setbuttons(wparam); break;
        default: break;
    }

    LPMSGPROC msgproc = state.getmsgproccallback();
    if (msgproc) {
        bool nofurtherprocessing = false;
        LRESULT result =
            msgproc(hwnd, msg, wparam, lparam, &nofurtherprocessing, state.getmsgproccallbackcontext());
        // Unless the callback sets the flag, its result is dropped and the framework carries on.
        if (nofurtherprocessing) return result;
    }

    switch (msg) {
        case WM_PAINT: {
            // Draws here only while rendering is paused, for example during a drag, because
            // apprenderframe presents frames at other times. The stored time is passed, so the
            // picture stands still.
            IDirect3DDevice9* device = state.getdevice();
            if (device && state.getpauserenderingcount() > 0 && state.getdeviceobjectscreated() &&
                state.getdeviceobjectsreset()) {
                LPFRAMERENDER render = state.getframerendercallback();
                if (render)
                    render(device, state.gettime(), state.getelapsedtime(),
                           state.getframerendercallbackcontext());
                // The render callback may have released the device, so it is read again before
                // presenting.
                device = state.getdevice();
                if (device) {
                    HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
                    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR)
                        state.setdevicelost(true);
                }
            }
            // Going on to the default procedure marks the window as painted; otherwise Windows
            // would keep sending WM_PAINT.
            break;
        }

        case WM_SIZE:
            if (wparam == SIZE_MINIMIZED) {
                // Opens a pause that the restore or maximise branch below must close. Clearing the
                // maximised flag makes a later restore take the minimised branch, where that
                // happens.
                apppause(true, true);
                state.setminimized(true);
                state.setmaximized(false);
            } else {
                RECT client{};
                GetClientRect(appgethwnd(), &client);
                if (client.top == 0 && client.bottom == 0) {
                    // A minimise and restore in quick succession: nothing to fit.
                } else if (wparam == SIZE_MAXIMIZED) {
                    if (state.getminimized()) apppause(false, false);
                    state.setminimized(false);
                    state.setmaximized(true);
                    appcheckwindowsize();
                    appcheckmonitorchange();
                } else if (wparam == SIZE_RESTORED) {
                    // Coming back from maximised opened no pause, so none is closed here.
                    if (state.getmaximized()) {
                        state.setmaximized(false);
                        appcheckwindowsize();
                        appcheckmonitorchange();
                    } else if (state.getminimized()) {
                        apppause(false, false);
                        state.setminimized(false);
                        appcheckwindowsize();
                        appcheckmonitorchange();
                    } else if (state.getinsizemove()) {
                        // The checks wait for the end of the drag.
                    } else {
                        // Reached when the size changes without a drag, for example when the
                        // program sets it.
                        appcheckwindowsize();
                        appcheckmonitorchange();
                    }
                }
            }
            break;

        case WM_GETMINMAXINFO: {
            MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
            if (info) {
                // Keeps the user from dragging the window, frame included, below 200 by 200.
                info->ptMinTrackSize.x = 200;
                info->ptMinTrackSize.y = 200;
            }
            break;
        }

        case WM_ENTERSIZEMOVE:
            // The pause lasts for the whole drag. The flag makes WM_SIZE leave its checks, so the
            // device is not changed at every step of the mouse.
            apppause(true, true);
            state.setinsizemove(true);
            break;

        case WM_EXITSIZEMOVE:
            apppause(false, false);
            appcheckwindowsize();
            appcheckmonitorchange();
            // Cleared after the checks, so a WM_SIZE that they cause themselves does not start
            // another round.
            state.setinsizemove(false);
            break;

        case WM_MOUSEMOVE:
            // The device draws the pointer in full screen, so it has to be told each new position,
            // in screen coordinates.
            if (state.getactive() && isfullscreen()) {
                IDirect3DDevice9* device = state.getdevice();
                if (device) {
                    POINT cursor{};
                    GetCursorPos(&cursor);
                    device->SetCursorPosition(cursor.x, cursor.y, 0);
                }
            }
            break;

        case WM_SETCURSOR:
            if (state.getactive() && isfullscreen()) {
                IDirect3DDevice9* device = state.getdevice();
                if (device && state.getshowcursorwhenfullscreen()) device->ShowCursor(TRUE);
                // TRUE ends the handling; the default procedure would put the window class's
                // pointer back.
                return TRUE;
            }
            break;

        case WM_ACTIVATEAPP:
            // The stored active flag filters repeated messages, so one change of focus opens or
            // closes one pause and the counts stay paired.
            if (wparam == TRUE && !state.getactive()) {
                state.setactive(true);
                dynamicxinputenable(true);
                // Closes only the pause that losing focus in full screen opened; a windowed
                // program opened none.
                if (state.getminimizedwhilefullscreen()) {
                    apppause(false, false);
                    state.setminimizedwhilefullscreen(false);
                }
                if (appiswindowed())
                    appallowshortcutkeys(state.getallowshortcutkeyswhenwindowed());
                else
                    appallowshortcutkeys(state.getallowshortcutkeyswhenfullscreen());
            } else if (wparam == FALSE && state.getactive()) {
                state.setactive(false);
                dynamicxinputenable(false);
                if (isfullscreen()) {
                    // Frees the pointer, which appsetupcursor may have confined to the window, so
                    // that it can reach other programs.
                    ClipCursor(nullptr);
                    apppause(true, true);
                    state.setminimizedwhilefullscreen(true);
                }
                appallowshortcutkeys(true);
            }
            break;

        case WM_ENTERMENULOOP: apppause(true, true); break;
        case WM_EXITMENULOOP: apppause(false, false); break;
        // Closes the menu without the beep that the default handling gives for a key that matches
        // no entry.
        case WM_MENUCHAR: return MAKELRESULT(0, MNC_CLOSE);
        case WM_NCHITTEST:
            // Every point counts as client area, so the frame cannot be used to move or size a
            // full-screen window.
            if (isfullscreen()) return HTCLIENT;
            break;
        case WM_POWERBROADCAST:
            if (wparam == PBT_APMQUERYSUSPEND) return TRUE;
            if (wparam == PBT_APMRESUMESUSPEND) {
                // Restarts time at zero after the machine wakes, so the sleep does not appear as
                // one huge elapsed step.
                getapptimer()->reset();
                return TRUE;
            }
            break;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of the command for itself, so they are masked off
            // before comparing.
            switch (wparam & 0xFFF0) {
                case SC_MOVE:
                case SC_SIZE:
                case SC_MAXIMIZE:
                case SC_KEYMENU:
                    if (isfullscreen()) return 0;
                    break;
                default: break;
            }
            break;
        case WM_SYSKEYDOWN:
            // Bit 29 is set while Alt is held. The pause around the switch keeps its duration out
            // of the application's time.
            if (wparam == VK_RETURN && state.gethandlealtenter() && (lparam & (1 << 29))) {
                apppause(true, true);
                apptogglefullscreen();
                apppause(false, false);
                return 0;
            }
            break;
        case WM_CLOSE: {
            HMENU menu = GetMenu(hwnd);
            if (menu) DestroyMenu(menu);
            if (state.getdevice()) {
                // The device draws through this window: it goes once the device is released
                // (appdestroydeferredwindow); the loop ends as it would have.
                ShowWindow(hwnd, SW_HIDE);
                gDeferredWindow = hwnd;
                // Tells WM_DESTROY, which comes later through appdestroydeferredwindow, that the
                // quit message has already been posted.
                gQuitPosted = true;
                PostQuitMessage(0);
            } else {
                // Without a device the window goes at once, and its WM_DESTROY posts the quit
                // message.
                DestroyWindow(hwnd);
                UnregisterClassW(kWindowClass, nullptr);
            }
            // From here on appgethwnd returns null, which the message loop allows for.
            state.sethwndfocus(nullptr);
            state.sethwnddevicefullscreen(nullptr);
            state.sethwnddevicewindowed(nullptr);
            // Returning keeps the default procedure from destroying the window itself, which would
            // defeat the delay.
            return 0;
        }
        case WM_DESTROY:
            if (!gQuitPosted) PostQuitMessage(0);
            gQuitPosted = false;
            break;
        default: break;
    }

    // F10 would open a window menu that is not there.
    if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && wparam == VK_F10 && !state.getmenu()) return 0;
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Compares the client area with the back buffer and applies new settings only if they differ, so
// repeated calls cost little. Full screen is left alone, as its size comes from the display mode.
void appcheckwindowsize() {
    AppState& state = getappstate();
    DeviceSettings* settings = state.getcurrentsettings();
    if (state.getignoresizechange() || !state.getdevicecreated() || !settings ||
        !settings->presentparams.Windowed)
        return;
    RECT client{};
    GetClientRect(appgethwnd(), &client);
    if (static_cast<UINT>(client.right) != settings->presentparams.BackBufferWidth ||
        static_cast<UINT>(client.bottom) != settings->presentparams.BackBufferHeight) {
        DeviceSettings copy = *settings;
        // In windowed mode Direct3D reads a back buffer size of 0 as the size of the window's
        // client area.
        copy.presentparams.BackBufferWidth = 0;
        copy.presentparams.BackBufferHeight = 0;
        appapplydevicesettings(&copy, nullptr, false, false);
    }
}

// Moves the device to another adapter when the window has been dragged to that adapter's monitor.
// If no adapter matches the monitor, the device stays where it is.
void appcheckmonitorchange() {
    AppState& state = getappstate();
    if (!state.getautochangeadapter() || state.getignoresizechange() || !state.getdevicecreated() ||
        !appiswindowed())
        return;
    HMONITOR monitor = appmonitorfromwindow(appgethwnd(), MONITOR_DEFAULTTOPRIMARY);
    if (monitor == state.getadaptermonitor()) return;
    UINT adapter = 0;
    if (FAILED(appadapterfrommonitor(monitor, &adapter))) return;
    DeviceSettings settings = appgetdevicesettings();
    settings.adapterordinal = adapter;
    // Everything may shift to the closest valid value except the adapter, which must stay the new
    // one or the search could lead back to the old.
    MatchOptions rules = matchall(MATCH_CLOSEST);
    rules.adapterordinal = MATCH_PRESERVE;
    if (FAILED(appfindvaliddevicesettings(&settings, &settings, &rules))) return;
    HRESULT hr = appapplydevicesettings(&settings, nullptr, false, false);
    if (hr == E_ABORT) {
        // Turns the feature off, so the refused change is not attempted again at every later move.
        state.setautochangeadapter(false);
    } else if (FAILED(hr)) {
        appshutdown(state.getexitcode());
        apppause(false, false);
    }
}

// Runs until a quit message arrives. It cannot be entered twice or from a device callback, and
// each exit after the flag is set must clear it, or no later loop could start.
HRESULT appmainloop(HACCEL accelerators) {
    AppState& state = getappstate();
    if (state.getinsidedevicecallback() || state.getinsidemainloop()) return loopfailure(E_FAIL);
    state.setinsidemainloop(true);

    if (!state.getdevicecreated()) {
        // An earlier attempt to create the device did not lead to one, so it is not repeated;
        // otherwise a default device is made here.
        if (state.getdevicecreatecalled()) {
            state.setinsidemainloop(false);
            return loopfailure(E_FAIL);
        }
        HRESULT hr = appcreatedevice(0, true, 0, 0, nullptr, nullptr, nullptr);
        if (FAILED(hr)) {
            state.setinsidemainloop(false);
            return loopfailure(hr);
        }
    }

    HWND hwnd = appgethwnd();
    if (!state.getinited() || !state.getwindowcreated() || !state.getdevicecreated()) {
        state.setinsidemainloop(false);
        return loopfailure(E_FAIL);
    }

    MSG msg{};
    // Looks without removing, so a quit message already waiting keeps the loop from starting.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    bool gotmessage = false;
    while (msg.message != WM_QUIT) {
        gotmessage = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
        if (gotmessage) {
            // Read again for each message because WM_CLOSE clears the handle; with none,
            // accelerators are skipped but messages are still dispatched.
            hwnd = appgethwnd();
            if (!accelerators || !hwnd || TranslateAcceleratorW(hwnd, accelerators, &msg) == 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            // Frames run only when the queue is empty, so input is handled before the next frame.
            apprenderframe();
        }
    }

    // On a normal end the loop destroys the table, so the caller must not. The early failure
    // returns leave it untouched.
    if (accelerators) DestroyAcceleratorTable(accelerators);
    state.setinsidemainloop(false);
    return S_OK;
}

namespace {
// Time the frame pacing spent asleep, so the start-up can tell its work from its waits.
std::chrono::steady_clock::duration sPacingSlept{};

// Measures the real pause, since Sleep may take longer than asked.
void pacingsleep(DWORD milliseconds) {
    const auto begin = std::chrono::steady_clock::now();
    Sleep(milliseconds);
    sPacingSlept += std::chrono::steady_clock::now() - begin;
}
}  // namespace

double appgetpacingsleptms() { return std::chrono::duration<double, std::milli>(sPacingSlept).count(); }

void apprenderframe() {
    AppState& state = getappstate();
    // With the sleep below this makes 20 ms while lost, paused or inactive, and 10 ms otherwise,
    // so an idle program leaves the processor free.
    if (state.getdevicelost() || state.getpauserenderingcount() > 0 || !state.getactive()) pacingsleep(10);
    pacingsleep(10);

    IDirect3DDevice9* device = state.getdevice();
    // With no device there is nothing to draw. If it was marked lost, the current settings are
    // applied again, and a later call draws with the result.
    if (!device) {
        if (state.getdevicelost()) {
            DeviceSettings settings = appgetdevicesettings();
            appapplydevicesettings(&settings, nullptr, false, true);
        }
        return;
    }

    if (state.getdevicelost() && !state.getrenderingpaused()) {
        HRESULT hr = device->TestCooperativeLevel();
        if (FAILED(hr)) {
            // The device cannot be reset yet; the flag stays set, so the next call asks again.
            if (hr == D3DERR_DEVICELOST) return;

            // The device can be reset; first see whether the desktop format changed under us.
            DeviceSettings* current = state.getcurrentsettings();
            IDirect3D9* d3d = appgetd3d();
            D3DDISPLAYMODE desktop{};
            if (current && current->presentparams.Windowed && d3d &&
                SUCCEEDED(d3d->GetAdapterDisplayMode(current->adapterordinal, &desktop)) &&
                desktop.Format != current->adapterformat) {
                DeviceSettings settings = *current;
                settings.adapterformat = desktop.Format;
                MatchOptions rules = matchall(MATCH_CLOSEST);
                // The adapter, device type, mode and new desktop format are fixed; only the
                // remaining settings may move to the closest match.
                rules.adapterordinal = MATCH_PRESERVE;
                rules.devicetype = MATCH_PRESERVE;
                rules.windowed = MATCH_PRESERVE;
                rules.adapterformat = MATCH_PRESERVE;
                if (FAILED(appfindvaliddevicesettings(&settings, &settings, &rules))) {
                    appshowerror(APPERR_NOCOMPATIBLEDEVICES);
                    appshutdown(state.getexitcode());
                    return;
                }
                // If the new settings cannot be applied, a switch to full screen is tried, and
                // only when both fail does the program shut down.
                if (FAILED(appapplydevicesettings(&settings, nullptr, false, false)) &&
                    FAILED(apptogglefullscreen()))
                    appshutdown(state.getexitcode());
                return;
            }

            hr = appresetenvironment();
            if (FAILED(hr)) {
                // Lost again during the reset: return with the flag still set and retry on the
                // next call.
                if (hr == D3DERR_DEVICELOST) return;
                if (hr == APPERR_RESETTINGDEVICEOBJECTS || hr == APPERR_MEDIANOTFOUND) {
                    appshowerror(hr);
                    appshutdown(state.getexitcode());
                    return;
                }
                DeviceSettings settings = appgetdevicesettings();
                // Other reset failures are answered by applying the same settings again, and a
                // failure there ends the program.
                if (FAILED(appapplydevicesettings(&settings, nullptr, true, false))) {
                    appshutdown(state.getexitcode());
                    return;
                }
            }
        }
        state.setdevicelost(false);
    }

    double time = 0.0;
    double absolutetime = 0.0;
    float elapsed = 0.0f;
    // Read even when a constant frame time replaces the values, so the timer's last reading keeps
    // up with the frames.
    getapptimer()->gettimevalues(&time, &absolutetime, &elapsed);
    if (state.getconstantframetime()) {
        // With 0.02 a frame and a stored time of 1.00 this frame gets 1.02, however long it really
        // took.
        elapsed = state.gettimeperframe();
        time = state.gettime() + elapsed;
    }
    state.settime(time);
    state.setelapsedtime(elapsed);

    LPFRAMEMOVE move = state.getframemovecallback();
    if (move) {
        move(device, time, elapsed, state.getframemovecallbackcontext());
        // The callback may have shut the device down or replaced it, so the old pointer must not
        // be used after it.
        device = appgetdevice();
        if (!device) return;
    }

    // A render pause skips drawing and presenting only; the move callback has run and the frame is
    // still counted.
    if (!state.getrenderingpaused()) {
        LPFRAMERENDER render = state.getframerendercallback();
        if (render) {
            render(device, time, elapsed, state.getframerendercallbackcontext());
            device = appgetdevice();
            if (!device) return;
        }
        HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
        // The loss is only noted here; the next call does the recovery.
        if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR) state.setdevicelost(true);
    }

    int frame = state.getcurrentframenumber() + 1;
    state.setcurrentframenumber(frame);
    // A limit of 100 shuts down at the end of frame 101, and 0 means no limit.
    if (state.getoverridequitafterframe() != 0 && frame > state.getoverridequitafterframe()) appshutdown(0);
}
