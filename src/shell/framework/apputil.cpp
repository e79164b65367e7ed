/*
 * Keeps application time, names Direct3D formats, answers questions about monitors, finds media
 * files and reaches system libraries at run time. The parts do not depend on each other, but the
 * timer, the monitor functions and the library loaders keep state that lasts for the whole
 * process. Entry points are looked up on first use and their addresses kept. Where a lookup finds
 * nothing, the monitor functions answer for a single screen, Direct3D creation returns null and
 * the controller call does nothing.
 */
#include "shell/framework/apputil.h"

#include <cwchar>

#include "shell/framework/app.h"

// ---------------------------------------------------------------------------------------
// Timer

AppTimer::AppTimer() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // The frequency is a divisor in gettimevalues, so it must never be 0.
    tickspersecond = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

LONGLONG AppTimer::counter() const {
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

// While stopped, time stands at the moment of the stop.
LONGLONG AppTimer::now() const { return stoptime != 0 ? stoptime : counter(); }

// Makes the current time the new zero and leaves the timer running. On a stopped timer now() gives
// the moment of the stop, so the new zero is that moment and not the present.
void AppTimer::reset() {
    LONGLONG t = now();
    basetime = t;
    lastelapsedtime = t;
    stoptime = 0;
    stopped = false;
}

void AppTimer::start() {
    // The real counter: the stopped interval is cut out of the time.
    LONGLONG t = counter();
    // With a base of 100, a stop at 250 and a start at 400, the base becomes 250, so the time
    // reads 150 just as it did at the stop. A new timer has base and stop at 0, so its first start
    // sets the base to t and time begins at 0.
    if (stopped) basetime += t - stoptime;
    // now() takes any value other than 0 as a stopped clock, so this must be cleared together with
    // the flag.
    stoptime = 0;
    lastelapsedtime = t;
    stopped = false;
}

void AppTimer::stop() {
    // A second stop must keep the first stop time, or the interval between the two would count as
    // running time.
    if (stopped) return;
    LONGLONG t = now();
    stoptime = t;
    lastelapsedtime = t;
    stopped = true;
}

// Each call ends the current interval, even if elapsed is null, so a second caller in the same
// frame would shorten the next elapsed time. With 1000 ticks a second, 500 ticks since the last
// call give 0.5. Any of the three pointers may be null.
void AppTimer::gettimevalues(double* time, double* absolutetime, float* elapsed) {
    LONGLONG t = now();
    double e = static_cast<double>(t - lastelapsedtime) / static_cast<double>(tickspersecond);
    // A counter that appears to run backwards gives 0 instead of a negative step.
    if (e < 0.0) e = 0.0;
    lastelapsedtime = t;
    if (absolutetime) *absolutetime = static_cast<double>(t) / static_cast<double>(tickspersecond);
    if (time) *time = static_cast<double>(t - basetime) / static_cast<double>(tickspersecond);
    if (elapsed) *elapsed = static_cast<float>(e);
}

// The one timer is built on the first call and lives until the process exits; callers must not
// delete it.
AppTimer* getapptimer() {
    static AppTimer timer;
    return &timer;
}

// ---------------------------------------------------------------------------------------
// Format names

namespace {

struct FormatName {
    uint32_t format;
    const wchar_t* name;
};

constexpr uint32_t fourcc(char a, char b, char c, char d) {
    // The first character lands in the lowest byte: D, X, T, 1 gives 0x31545844. Going through
    // uint8_t keeps a negative char from spreading its sign into the higher bytes.
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Searched from top to bottom by value, so the order carries no meaning, but a value entered twice
// would only ever give its first name.
const FormatName kFormatNames[] = {
    {0, L"D3DFMT_UNKNOWN"},
    {20, L"D3DFMT_R8G8B8"},
    {21, L"D3DFMT_A8R8G8B8"},
    {22, L"D3DFMT_X8R8G8B8"},
    {23, L"D3DFMT_R5G6B5"},
    {24, L"D3DFMT_X1R5G5B5"},
    {25, L"D3DFMT_A1R5G5B5"},
    {26, L"D3DFMT_A4R4G4B4"},
    {27, L"D3DFMT_R3G3B2"},
    {28, L"D3DFMT_A8"},
    {29, L"D3DFMT_A8R3G3B2"},
    {30, L"D3DFMT_X4R4G4B4"},
    {31, L"D3DFMT_A2B10G10R10"},
    {32, L"D3DFMT_A8B8G8R8"},
    {33, L"D3DFMT_X8B8G8R8"},
    {34, L"D3DFMT_G16R16"},
    {35, L"D3DFMT_A2R10G10B10"},
    {36, L"D3DFMT_A16B16G16R16"},
    {40, L"D3DFMT_A8P8"},
    {41, L"D3DFMT_P8"},
    {50, L"D3DFMT_L8"},
    {51, L"D3DFMT_A8L8"},
    {52, L"D3DFMT_A4L4"},
    {60, L"D3DFMT_V8U8"},
    {61, L"D3DFMT_L6V5U5"},
    {62, L"D3DFMT_X8L8V8U8"},
    {63, L"D3DFMT_Q8W8V8U8"},
    {64, L"D3DFMT_V16U16"},
    {67, L"D3DFMT_A2W10V10U10"},
    {fourcc('U', 'Y', 'V', 'Y'), L"D3DFMT_UYVY"},
    {fourcc('Y', 'U', 'Y', '2'), L"D3DFMT_YUY2"},
    {fourcc('D', 'X', 'T', '1'), L"D3DFMT_DXT1"},
    {fourcc('D', 'X', 'T', '2'), L"D3DFMT_DXT2"},
    {fourcc('D', 'X', 'T', '3'), L"D3DFMT_DXT3"},
    {fourcc('D', 'X', 'T', '4'), L"D3DFMT_DXT4"},
    {fourcc('D', 'X', 'T', '5'), L"D3DFMT_DXT5"},
    {70, L"D3DFMT_D16_LOCKABLE"},
    {71, L"D3DFMT_D32"},
    {73, L"D3DFMT_D15S1"},
    {75, L"D3DFMT_D24S8"},
    {77, L"D3DFMT_D24X8"},
    {79, L"D3DFMT_D24X4S4"},
    {80, L"D3DFMT_D16"},
    {81, L"D3DFMT_L16"},
    {100, L"D3DFMT_VERTEXDATA"},
    {101, L"D3DFMT_INDEX16"},
    {102, L"D3DFMT_INDEX32"},
    {110, L"D3DFMT_Q16W16V16U16"},
    {fourcc('M', 'E', 'T', '1'), L"D3DFMT_MULTI2_ARGB8"},
    {111, L"D3DFMT_R16F"},
    {112, L"D3DFMT_G16R16F"},
    {113, L"D3DFMT_A16B16G16R16F"},
    {114, L"D3DFMT_R32F"},
    {115, L"D3DFMT_G32R32F"},
    {116, L"D3DFMT_A32B32G32R32F"},
    {117, L"D3DFMT_CxV8U8"},
};

}  // namespace

// Returns a pointer into constant text that must not be freed or changed. A value outside the
// table gives the text for an unknown format, not null.
const wchar_t* d3dformatname(D3DFORMAT format, bool withprefix) {
    const wchar_t* name = L"Unknown format";
    for (const FormatName& f : kFormatNames) {
        if (f.format == static_cast<uint32_t>(format)) {
            name = f.name;
            break;
        }
    }
    if (!withprefix) {
        // The prefix is 7 characters long, so D3DFMT_R5G6B5 becomes R5G6B5. The text for an
        // unknown format has no prefix and is returned whole.
        const wchar_t* prefix = std::wcsstr(name, L"D3DFMT_");
        if (prefix) return prefix + 7;
    }
    return name;
}

// ---------------------------------------------------------------------------------------
// Monitors

namespace {

using GetMonitorInfoFn = BOOL (*)(HMONITOR, MONITORINFO*);
using MonitorFromWindowFn = HMONITOR (*)(HWND, DWORD);

// Each pointer has its own flag, because a null pointer alone could not tell a failed lookup from
// one not yet made.
GetMonitorInfoFn gGetMonitorInfo = nullptr;
bool gGetMonitorInfoLooked = false;
MonitorFromWindowFn gMonitorFromWindow = nullptr;
bool gMonitorFromWindowLooked = false;

}  // namespace

BOOL appgetmonitorinfo(HMONITOR monitor, MONITORINFO* info) {
    if (!gGetMonitorInfoLooked) {
        // Set before the lookup, so a system without the function is asked only once.
        gGetMonitorInfoLooked = true;
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof(version);
        GetVersionExA(&version);
        HMODULE user32 = GetModuleHandleW(L"USER32");
        if (user32)
            gGetMonitorInfo = procaddressas<GetMonitorInfoFn>(
                GetProcAddress(user32, version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "GetMonitorInfoW"
                                                                                     : "GetMonitorInfoA"));
    }
    if (gGetMonitorInfo) return gGetMonitorInfo(monitor, info);
    // Answers only for the stand-alone handle that appmonitorfromwindow gives out when it has no
    // system function. The size test matches MONITORINFO: 4 + 16 + 16 + 4 = 40 bytes, so a smaller
    // structure is refused.
    if (monitor == APP_PRIMARY_MONITOR && info && info->cbSize >= 40) {
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        info->rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info->rcWork = work;
        info->dwFlags = 1;
        return TRUE;
    }
    return FALSE;
}

HMONITOR appmonitorfromwindow(HWND hwnd, DWORD flags) {
    if (!gMonitorFromWindowLooked) {
        gMonitorFromWindowLooked = true;
        HMODULE user32 = GetModuleHandleW(L"USER32");
        if (user32)
            gMonitorFromWindow =
                procaddressas<MonitorFromWindowFn>(GetProcAddress(user32, "MonitorFromWindow"));
    }
    if (gMonitorFromWindow) return gMonitorFromWindow(hwnd, flags);
    // This handle is no real monitor; it is meant for comparison and for the fallback of
    // appgetmonitorinfo. Without one of the two default flags the answer is null.
    if (flags & (MONITOR_DEFAULTTOPRIMARY | MONITOR_DEFAULTTONEAREST)) return APP_PRIMARY_MONITOR;
    return nullptr;
}

// Reads the mode stored in the registry, not the active one, so a temporary full-screen mode does
// not alter the answer. If the adapter is not known, both sizes come back as 0. Either pointer may
// be null.
void appgetdesktopresolution(UINT adapter, UINT* width, UINT* height) {
    DeviceEnumeration* enumeration = appprepareenumeration(false);
    AdapterInfo* info = enumeration ? enumeration->getadapterinfo(adapter) : nullptr;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (info) {
        wchar_t name[256] = {};
        MultiByteToWideChar(CP_ACP, 0, info->identifier.DeviceName, -1, name, 256);
        name[255] = 0;
        EnumDisplaySettingsW(name, ENUM_REGISTRY_SETTINGS, &mode);
    }
    if (width) *width = mode.dmPelsWidth;
    if (height) *height = mode.dmPelsHeight;
}

bool relaunchmediacenter() {
    if (!GetSystemMetrics(SM_MEDIACENTER)) return false;
    wchar_t path[MAX_PATH] = {};
    DWORD n = ExpandEnvironmentStringsW(L"%SystemRoot%\\ehome\\ehshell.exe", path, MAX_PATH);
    // A result above MAX_PATH is the size the buffer would have needed, so the path was not
    // written in full.
    if (n == 0 || n > MAX_PATH) return false;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return false;
    HINSTANCE result = ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    return reinterpret_cast<intptr_t>(result) > 32;
}

// ---------------------------------------------------------------------------------------
// Media search

namespace {

bool fileexists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool copyifexists(wchar_t* destination, int length, const wchar_t* path) {
    if (!fileexists(path)) return false;
    // wcsncpy writes no terminator when the path fills the buffer, so the last character is set by
    // hand. The length must be at least 1; findmediafile insists on 10.
    std::wcsncpy(destination, path, static_cast<size_t>(length));
    destination[length - 1] = 0;
    return true;
}

// The fixed places next to the current folder and the program.
bool searchtypical(wchar_t* destination, int length, const wchar_t* name, const wchar_t* exefolder,
                   const wchar_t* exename) {
    wchar_t path[MAX_PATH];
    // The name is tried as given first, so a full path or a file in the current folder wins over
    // every other place.
    if (copyifexists(destination, length, name)) return true;
    const wchar_t* relative[] = {L"..\\%ls", L"..\\..\\%ls"};
    for (const wchar_t* format : relative) {
        std::swprintf(path, MAX_PATH, format, name);
        if (copyifexists(destination, length, path)) return true;
    }
    const wchar_t* beside[] = {L"%ls\\%ls", L"%ls\\..\\%ls", L"%ls\\..\\..\\%ls"};
    for (const wchar_t* format : beside) {
        std::swprintf(path, MAX_PATH, format, exefolder, name);
        if (copyifexists(destination, length, path)) return true;
    }
    // With the folder C:\app\bin, the program game and the file a.png, the first pattern gives
    // C:\app\bin\..\game\a.png, which is C:\app\game\a.png.
    const wchar_t* named[] = {L"%ls\\..\\%ls\\%ls", L"%ls\\..\\..\\%ls\\%ls"};
    for (const wchar_t* format : named) {
        std::swprintf(path, MAX_PATH, format, exefolder, exename, name);
        if (copyifexists(destination, length, path)) return true;
    }
    return false;
}

// A folder and each of its parents up to the root.
bool searchparents(wchar_t* destination, int length, const wchar_t* start, const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    std::wcsncpy(folder, start, MAX_PATH);
    folder[MAX_PATH - 1] = 0;
    wchar_t path[MAX_PATH];
    for (;;) {
        std::swprintf(path, MAX_PATH, L"%ls\\%ls", folder, name);
        if (copyifexists(destination, length, path)) return true;
        // Each round cuts the last part off: C:\app\bin, then C:\app, then C:, which gives a path
        // in the root. With no backslash left the search ends.
        wchar_t* cut = std::wcsrchr(folder, L'\\');
        if (!cut) return false;
        *cut = 0;
    }
}

}  // namespace

HRESULT findmediafile(wchar_t* destination, int destinationlength, const wchar_t* filename) {
    // The destination is written on success and on failure alike, so it must exist and have room
    // for at least 10 characters.
    if (!filename || !filename[0] || !destination || destinationlength < 10) return E_INVALIDARG;

    wchar_t exepath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exepath, MAX_PATH);
    exepath[MAX_PATH - 1] = 0;
    wchar_t exefolder[MAX_PATH] = {};
    wchar_t exename[MAX_PATH] = {};
    std::wcsncpy(exefolder, exepath, MAX_PATH - 1);
    // Splits the program path: C:\app\bin\game.exe becomes the folder C:\app\bin and the name
    // game, whose extension is cut off below.
    wchar_t* slash = std::wcsrchr(exefolder, L'\\');
    if (!slash) slash = std::wcsrchr(exefolder, L'/');
    if (slash) {
        std::wcsncpy(exename, slash + 1, MAX_PATH - 1);
        *slash = 0;
    } else {
        std::wcsncpy(exename, exefolder, MAX_PATH - 1);
        exefolder[0] = 0;
    }
    wchar_t* dot = std::wcsrchr(exename, L'.');
    if (dot) *dot = 0;

    // The order decides which of several files with one name is found: near places first, then the
    // same places with the media folder in front, and the climb through parent folders last.
    if (searchtypical(destination, destinationlength, filename, exefolder, exename)) return S_OK;
    wchar_t media[MAX_PATH];
    std::swprintf(media, MAX_PATH, L"media\\%ls", filename);
    if (searchtypical(destination, destinationlength, media, exefolder, exename)) return S_OK;
    if (searchparents(destination, destinationlength, L".", filename) ||
        searchparents(destination, destinationlength, exefolder, filename) ||
        searchparents(destination, destinationlength, L".", media) ||
        searchparents(destination, destinationlength, exefolder, media))
        return S_OK;

    // On failure the destination holds the plain file name, so callers must go by the result code
    // and not by the buffer.
    std::wcsncpy(destination, filename, static_cast<size_t>(destinationlength));
    destination[destinationlength - 1] = 0;
    return APPERR_MEDIANOTFOUND;
}

// ---------------------------------------------------------------------------------------
// Run-time libraries

namespace {

using Direct3DCreate9Fn = IDirect3D9* (*)(UINT);

HMODULE gD3D9Module = nullptr;
Direct3DCreate9Fn gDirect3DCreate9 = nullptr;
FARPROC gD3DPerf[7] = {};

using XInputEnableFn = void (*)(BOOL);
XInputEnableFn gXInputEnable = nullptr;

bool systemlibrarypath(wchar_t* path, const wchar_t* name) {
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // The path buffer must hold MAX_PATH characters. The count n leaves out the terminator, hence
    // the extra 1. Names are passed with a leading backslash because the system folder comes
    // without one at its end.
    if (n == 0 || n + std::wcslen(name) + 1 >= MAX_PATH) return false;
    std::wcsncat(path, name, MAX_PATH - n - 1);
    return true;
}

bool loadd3d9() {
    // The module is kept for the rest of the process. After a failed load the handle stays null,
    // so the next call tries again.
    if (gD3D9Module) return true;
    wchar_t path[MAX_PATH] = {};
    if (!systemlibrarypath(path, L"\\d3d9.dll")) return false;
    gD3D9Module = LoadLibraryW(path);
    if (!gD3D9Module) return false;
    gDirect3DCreate9 = procaddressas<Direct3DCreate9Fn>(GetProcAddress(gD3D9Module, "Direct3DCreate9"));
    // Looked up for completeness; the framework never calls them.
    const char* perf[7] = {"D3DPERF_BeginEvent", "D3DPERF_EndEvent",         "D3DPERF_SetMarker",
                           "D3DPERF_SetRegion",  "D3DPERF_QueryRepeatFrame", "D3DPERF_SetOptions",
                           "D3DPERF_GetStatus"};
    for (int i = 0; i < 7; ++i) gD3DPerf[i] = GetProcAddress(gD3D9Module, perf[i]);
    return true;
}

}  // namespace

IDirect3D9* dynamicdirect3dcreate9(UINT sdkversion) {
    // loadd3d9 succeeds once the library is loaded, even if it lacks the creation function, so the
    // pointer is tested separately.
    if (!loadd3d9() || !gDirect3DCreate9) return nullptr;
    return gDirect3DCreate9(sdkversion);
}

void dynamicxinputenable(bool enable) {
    // While the function has not been found, each call repeats the search; once found, it is
    // called directly.
    if (!gXInputEnable) {
        wchar_t path[MAX_PATH] = {};
        if (systemlibrarypath(path, L"\\xinput1_1.dll")) {
            HMODULE module = LoadLibraryW(path);
            if (module) gXInputEnable = procaddressas<XInputEnableFn>(GetProcAddress(module, "XInputEnable"));
        }
    }
    if (gXInputEnable) gXInputEnable(enable ? TRUE : FALSE);
}
