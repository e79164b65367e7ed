// Framework start, error reporting and shutdown.
#include <cwchar>

#include "shell/framework/app.h"
#include "platform/d3dx9/d3dx9.h"
#include "shell/framework/apputil.h"

namespace {

// The runtime versions the framework is written for.
constexpr UINT kDirect3DVersion = 32;
// Passed to D3DXCheckVersion together with the Direct3D number. A mismatch in either one ends the
// start with exit code 10.
constexpr UINT kD3DXVersion = 30;

// One row ties a framework error code to the process exit code and the text shown for it. The text
// points at a string literal, so it may be handed out without copying.
struct ErrorEntry {
    HRESULT code;
    int exitcode;
    const wchar_t* text;
};

// The exit codes run from 2 to 10, which leaves 1 free for errors that have no row. The 10 in the
// last row is also written directly in appinit, so the two must change together.
const ErrorEntry kErrors[] = {
    {APPERR_NODIRECT3D, 2,
     L"Could not initialize Direct3D. You may want to check that the latest version of DirectX is correctly "
     L"installed on your system.  Also make sure that this program was compiled with header files that match "
     L"the installed DirectX DLLs."},
    {APPERR_NOCOMPATIBLEDEVICES, 3, L"Could not find any compatible Direct3D devices."},
    {APPERR_MEDIANOTFOUND, 4,
     L"Could not find required media. Ensure that the DirectX SDK is correctly installed."},
    {APPERR_NONZEROREFCOUNT, 5,
     L"The D3D device has a non-zero reference count, meaning some objects were not released."},
    {APPERR_CREATINGDEVICE, 6, L"Failed creating the Direct3D device."},
    {APPERR_RESETTINGDEVICE, 7, L"Failed resetting the Direct3D device."},
    {APPERR_CREATINGDEVICEOBJECTS, 8, L"Failed creating Direct3D device objects."},
    {APPERR_RESETTINGDEVICEOBJECTS, 9, L"Failed resetting Direct3D device objects."},
    {APPERR_INCORRECTVERSION, 10, L"Incorrect version of Direct3D and/or D3DX."},
};

// A linear search that returns a pointer into the static table, or null for a code without a row.
// Both callers turn that null into their own fallback.
const ErrorEntry* finderror(HRESULT code) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == code) return &e;
    return nullptr;
}

// An empty window title falls back to a fixed caption. The first character is read directly, so
// the title pointer must not be null.
const wchar_t* messageboxcaption() {
    const wchar_t* title = getappstate().getwindowtitle();
    return title[0] ? title : L"DirectX Application";
}

}  // namespace

int apperrorexitcode(HRESULT code) {
    const ErrorEntry* e = finderror(code);
    return e ? e->exitcode : 1;
}

const wchar_t* apperrortext(HRESULT code, bool remotesession) {
    // The remote session replaces only the text for missing devices; the exit code for that error
    // stays 3.
    if (code == APPERR_NOCOMPATIBLEDEVICES && remotesession)
        return L"Direct3D does not work over a remote session.";
    const ErrorEntry* e = finderror(code);
    return e ? e->text : nullptr;
}

// The exit code is stored even when no box appears. A code without a row gives exit code 1 and a
// null text, so it is never shown to the user.
void appshowerror(HRESULT code) {
    AppState& state = getappstate();
    state.setexitcode(apperrorexitcode(code));
    const wchar_t* text = apperrortext(code, GetSystemMetrics(SM_REMOTESESSION) != 0);
    if (text && state.getshowmsgboxonerror())
        MessageBoxW(appgethwnd(), text, messageboxcaption(), MB_ICONERROR | MB_OK);
}

HRESULT appinit(bool parsecommandline, bool handlehotkeys, bool showmsgboxonerror, bool handlealtenter) {
    AppState& state = getappstate();
    // Set on entry, while setinited comes only after the last check, so a failed start leaves a
    // trace of having been tried.
    state.setinitcalled(true);
    InitCommonControls();

    // The user's accessibility settings, given back whenever shortcut keys are allowed.
    STICKYKEYS sticky{};
    // SystemParametersInfoW checks cbSize, so it has to be filled in before the call; the same
    // holds for the two structures below.
    sticky.cbSize = sizeof(STICKYKEYS);
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), &sticky, 0);
    state.setstartupstickykeys(sticky);
    TOGGLEKEYS toggle{};
    toggle.cbSize = sizeof(TOGGLEKEYS);
    SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(TOGGLEKEYS), &toggle, 0);
    state.setstartuptogglekeys(toggle);
    FILTERKEYS filter{};
    filter.cbSize = sizeof(FILTERKEYS);
    SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(FILTERKEYS), &filter, 0);
    state.setstartupfilterkeys(filter);

    // Finer sleeps for the frame loop.
    wchar_t path[MAX_PATH] = {};
    UINT len = GetSystemDirectoryW(path, MAX_PATH);
    // A length of 0 means the call failed, and one at or above MAX_PATH means the buffer was too
    // small. The margin of 12 leaves room for the ten characters of the file name and the
    // terminator.
    if (len > 0 && len < MAX_PATH - 12) {
        std::wcsncat(path, L"\\winmm.dll", MAX_PATH - len - 1);
        HMODULE winmm = LoadLibraryW(path);
        if (winmm) {
            using TimeBeginPeriod = UINT (*)(UINT);
            auto begin = procaddressas<TimeBeginPeriod>(GetProcAddress(winmm, "timeBeginPeriod"));
            if (begin) begin(1);
            FreeLibrary(winmm);
        }
    }

    // These are stored before the version and Direct3D checks because both failure paths read the
    // message box setting.
    state.setshowmsgboxonerror(showmsgboxonerror);
    state.sethandlehotkeys(handlehotkeys);
    state.sethandlealtenter(handlealtenter);

    if (parsecommandline) appparsecommandline();

    if (!D3DXCheckVersion(kDirect3DVersion, kD3DXVersion)) {
        state.setexitcode(10);
        if (state.getshowmsgboxonerror())
            MessageBoxW(appgethwnd(), L"Incorrect version of Direct3D and/or D3DX.", messageboxcaption(),
                        MB_ICONERROR);
        return APPERR_INCORRECTVERSION;
    }

    // An object already held in the state is kept, and a new one is created only when there is
    // none.
    if (!state.getd3d()) state.setd3d(dynamicdirect3dcreate9(kDirect3DVersion));
    if (!state.getd3d()) {
        appshowerror(APPERR_NODIRECT3D);
        return APPERR_NODIRECT3D;
    }

    getapptimer()->reset();
    state.setinited(true);
    return S_OK;
}

void appshutdown(int exitcode) {
    AppState& state = getappstate();
    HWND hwnd = appgethwnd();
    // SendMessageW returns only after the window has handled the close, so the exit code stored
    // next replaces one set during that handling.
    if (hwnd) SendMessageW(hwnd, WM_CLOSE, 0, 0);
    state.setexitcode(exitcode);
    appcleanupenvironment(true);
    appallowshortcutkeys(true);
    state.setenumeration(nullptr);
    IDirect3D9* d3d = state.getd3d();
    if (d3d) {
        d3d->Release();
        // Clearing the pointer keeps a second shutdown from releasing the object again and lets a
        // later appinit create a new one.
        state.setd3d(nullptr);
    }
    if (state.getoverriderelaunchmce()) relaunchmediacenter();
}
