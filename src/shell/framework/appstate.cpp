// The framework's one state record and its public getters, setters and queries.
#include <cstdlib>
#include <cstring>

#include "shell/framework/app.h"
#include "shell/framework/dialogresources.h"
#include "shell/framework/apputil.h"

// Holds true from program start, before any state record exists; building the record sets it to
// true once more.
bool gAppLockEnabled = true;

namespace {

// Null means that no record exists, and getappstate tests for exactly that. The record belongs to
// this pointer and is freed by destroyappstate.
AppState* gAppState = nullptr;

// During the delete the pointer still holds the old address, so a getappstate call made from the
// destructor's appshutdown reaches the dying record instead of creating a new one. Clearing the
// pointer first would break that.
void destroyappstate() {
    delete gAppState;
    gAppState = nullptr;
}

}  // namespace

AppState::AppState() {
    // The cache must exist before the state and outlive it.
    getresourcecache();
    gAppLockEnabled = true;
}

// Destroying the record shuts the framework down with exit code 0, so a normal process exit ends
// with a shutdown even if nobody asked for one.
AppState::~AppState() { appshutdown(0); }

// APPSTATE_FIELDS applies the macro to its list of fields: a type int, a name abc and an initial
// value 5 would become a block that makes an int fresh = 5 and assigns it to abc_. The arrays are
// cleared byte by byte because C++ cannot assign to an array.
void AppState::setdefaults() {
#define APPSTATE_RESET(type, name, initial) \
    {                                       \
        type fresh = initial;               \
        name##_ = fresh;                    \
    }
    APPSTATE_FIELDS(APPSTATE_RESET)
#undef APPSTATE_RESET
    std::memset(keys_, 0, sizeof(keys_));
    std::memset(mousebuttons_, 0, sizeof(mousebuttons_));
    std::memset(windowtitle_, 0, sizeof(windowtitle_));
}

// Builds the record on the first call. The pointer is set only after the constructor has returned,
// so nothing the constructor calls may call getappstate: it would find null and start another
// record.
AppState& getappstate() {
    if (!gAppState) {
        gAppState = new AppState;
        // Exit handlers and destructors of static objects run in reverse order of registration.
        // Registering after the constructor makes the record go before any static object that the
        // constructor's calls created.
        std::atexit(destroyappstate);
    }
    return *gAppState;
}

// ---------------------------------------------------------------------------------------
// Registration

void appsetdevicecreatedcallback(LPDEVICECREATED callback, void* context) {
    // The function and its context are stored one after the other but form a pair. The same holds
    // for each registration below: a second call replaces both.
    getappstate().setdevicecreatedcallback(callback);
    getappstate().setdevicecreatedcallbackcontext(context);
}

void appsetdeviceresetcallback(LPDEVICERESET callback, void* context) {
    getappstate().setdeviceresetcallback(callback);
    getappstate().setdeviceresetcallbackcontext(context);
}

void appsetdevicelostcallback(LPDEVICELOST callback, void* context) {
    getappstate().setdevicelostcallback(callback);
    getappstate().setdevicelostcallbackcontext(context);
}

void appsetdevicedestroyedcallback(LPDEVICEDESTROYED callback, void* context) {
    getappstate().setdevicedestroyedcallback(callback);
    getappstate().setdevicedestroyedcallbackcontext(context);
}

// Null is allowed: apprenderframe then skips the move step and goes on to draw.
void appsetframemovecallback(LPFRAMEMOVE callback, void* context) {
    getappstate().setframemovecallback(callback);
    getappstate().setframemovecallbackcontext(context);
}

// The callback has two callers: apprenderframe, and the WM_PAINT case of appwndproc while
// rendering is paused. With null both still present the back buffer.
void appsetframerendercallback(LPFRAMERENDER callback, void* context) {
    getappstate().setframerendercallback(callback);
    getappstate().setframerendercallbackcontext(context);
}

// appwndproc calls it after noting keys and buttons and before its own handling, which the
// callback can suppress through its flag argument.
void appsetmsgproccallback(LPMSGPROC callback, void* context) {
    getappstate().setmsgproccallback(callback);
    getappstate().setmsgproccallbackcontext(context);
}

void appforcefullscreen() { getappstate().setoverridefullscreen(true); }

void setoverrideadapter(int adapter) { getappstate().setoverrideadapter(adapter); }

void setoverridefullscreen(bool fullscreen) { getappstate().setoverridefullscreen(fullscreen); }

// appcreatewindow reads this once, when it makes the window. It uses the width only if it is above
// 0 and no wider than the virtual screen, and otherwise keeps 800.
void setoverridewidth(int width) { getappstate().setoverridewidth(width); }

void setoverrideheight(int height) { getappstate().setoverrideheight(height); }

void setoverrideforcevsync(int vsync) { getappstate().setoverrideforcevsync(vsync); }

// Both flags are stored before appsetupcursor reads them, so the change takes effect at once.
void appsetcursorsettings(bool showcursorwhenfullscreen, bool clipcursorwhenfullscreen) {
    getappstate().setshowcursorwhenfullscreen(showcursorwhenfullscreen);
    getappstate().setclipcursorwhenfullscreen(clipcursorwhenfullscreen);
    appsetupcursor();
}

// ---------------------------------------------------------------------------------------
// Queries

IDirect3D9* appgetd3d() { return getappstate().getd3d(); }

// The result may be null, and a callback may release or replace the device. Fetch it again after
// running a callback, as apprenderframe does.
IDirect3DDevice9* appgetdevice() { return getappstate().getdevice(); }

// Without settings the full-screen handle is returned. appcreatewindow stores one window under
// both handles, and closing it sets both to null, so callers must expect null.
HWND appgethwnd() {
    AppState& state = getappstate();
    DeviceSettings* settings = state.getcurrentsettings();
    if (settings && settings->presentparams.Windowed) return state.gethwnddevicewindowed();
    return state.gethwnddevicefullscreen();
}

HWND appgethwndfocus() { return getappstate().gethwndfocus(); }

// False also when there are no settings yet, so false does not prove full screen. The message
// procedure uses isfullscreen for that question.
bool appiswindowed() {
    DeviceSettings* settings = getappstate().getcurrentsettings();
    return settings && settings->presentparams.Windowed;
}

const D3DSURFACE_DESC* appgetbackbufferdesc() { return getappstate().backbufferdescpointer(); }

const D3DCAPS9* appgetcaps() { return getappstate().capspointer(); }

// Fills the caller's rectangle, which must not be null, from sizes kept in the state and not from
// the live window. The corner is at 0, 0, and the returned pointer is the one passed in.
RECT* appgetwindowedclientrect(RECT* rect) {
    AppState& state = getappstate();
    *rect = {0, 0, static_cast<LONG>(state.getwindowedwidthatmodechange()),
             static_cast<LONG>(state.getwindowedheightatmodechange())};
    return rect;
}

RECT* appgetfullscreenclientrect(RECT* rect) {
    AppState& state = getappstate();
    *rect = {0, 0, static_cast<LONG>(state.getfullscreenwidthatmodechange()),
             static_cast<LONG>(state.getfullscreenheightatmodechange())};
    return rect;
}

// Reads the time that apprenderframe stored for the frame, not the running timer, so repeated
// calls within one callback agree.
double appgettime() { return getappstate().gettime(); }

float appgetelapsedtime() { return getappstate().getelapsedtime(); }

int appgetexitcode() { return getappstate().getexitcode(); }

// Returns a copy that the caller may change freely, as appcheckmonitorchange does; without current
// settings it is all zero.
DeviceSettings appgetdevicesettings() {
    DeviceSettings settings{};
    DeviceSettings* current = getappstate().getcurrentsettings();
    if (current) settings = *current;
    return settings;
}

// The pause is a count, not a flag, so rendering resumes only when the last of several nested
// pauses has ended.
bool appisrenderingpaused() { return getappstate().getpauserenderingcount() > 0; }

bool appistimepaused() { return getappstate().getpausetimecount() > 0; }

bool appgetautomation() { return getappstate().getautomation(); }

// The results are the positions that setbuttons writes: 0 left, 1 middle, 2 right, 3 and 4 the
// extra buttons. An unlisted code gives 0, the left button, so callers must filter first.
int appbuttonindex(int code) {
    switch (code) {
        case 2: return 2;
        case 4:
        case 16: return 1;
        case 5:
        case 32: return 3;
        case 6:
        case 64: return 4;
        default: return 0;
    }
}

bool appiskeydown(BYTE vk) {
    // The arrays only ever hold the generic codes that key messages carry.
    if (vk >= 0xA0 && vk <= 0xA5) return false;
    // Codes 1 to 6 are mouse buttons except 3, which is VK_CANCEL and is read from the key array.
    // For example, 5 becomes index 3, the first extra button.
    if (vk >= 1 && vk <= 6 && vk != 3) return getappstate().getmousebuttons()[appbuttonindex(vk)];
    return getappstate().getkeys()[vk];
}

// The first adapter whose monitor matches wins. On failure the output is 0, which is also a valid
// adapter number, so the result code must be checked.
HRESULT appadapterfrommonitor(HMONITOR monitor, UINT* adapter) {
    *adapter = 0;
    DeviceEnumeration* enumeration = appprepareenumeration(false);
    IDirect3D9* d3d = appgetd3d();
    if (!enumeration || !d3d) return E_FAIL;
    for (AdapterInfo* info : enumeration->adapters) {
        if (d3d->GetAdapterMonitor(info->adapterordinal) == monitor) {
            *adapter = info->adapterordinal;
            return S_OK;
        }
    }
    return E_FAIL;
}

// ---------------------------------------------------------------------------------------
// Control

void apppause(bool pausetime, bool pauserendering) {
    // Each call moves both counts: true adds one and false takes one away, so pauses and resumes
    // must be paired with matching arguments. After two calls with true, true, one call with
    // false, false leaves both at 1, still paused.
    AppState& state = getappstate();
    int timecount = state.getpausetimecount() + (pausetime ? 1 : -1);
    // A resume without a pause stops at 0; a negative count would swallow the next pause.
    if (timecount < 0) timecount = 0;
    state.setpausetimecount(timecount);
    int rendercount = state.getpauserenderingcount() + (pauserendering ? 1 : -1);
    if (rendercount < 0) rendercount = 0;
    state.setpauserenderingcount(rendercount);

    // Nested pauses are harmless here because AppTimer::stop ignores a timer that is already
    // stopped and so keeps the first stop time.
    if (timecount > 0)
        getapptimer()->stop();
    else
        getapptimer()->start();
    state.setrenderingpaused(rendercount > 0);
    state.settimepaused(timecount > 0);
}

// Sets up the device's pointer image first and the clipping of the pointer second. Having no
// settings counts as full screen in both parts.
void appsetupcursor() {
    AppState& state = getappstate();
    IDirect3DDevice9* device = state.getdevice();
    DeviceSettings* settings = state.getcurrentsettings();
    bool fullscreen = !settings || !settings->presentparams.Windowed;
    if (device && fullscreen) {
        // Hides the system pointer so that it is not seen together with the one the device draws.
        SetCursor(nullptr);
        if (state.getshowcursorwhenfullscreen()) {
            HCURSOR cursor =
                reinterpret_cast<HCURSOR>(GetClassLongPtrW(state.gethwnddevicefullscreen(), GCLP_HCURSOR));
            appsetdevicecursor(device, cursor);
            device->ShowCursor(TRUE);
        } else {
            device->ShowCursor(FALSE);
        }
    }
    if (settings && settings->presentparams.Windowed) {
        ClipCursor(nullptr);
    } else if (state.getclipcursorwhenfullscreen()) {
        RECT window{};
        GetWindowRect(state.gethwnddevicefullscreen(), &window);
        ClipCursor(&window);
    } else {
        ClipCursor(nullptr);
    }
}

// Turns a Windows cursor into a 32-bit surface and hands it to the device. GetIconInfo creates
// bitmaps that the caller must delete, so every path after it runs through the cleanup at the end.
HRESULT appsetdevicecursor(IDirect3DDevice9* device, HCURSOR cursor) {
    ICONINFO icon{};
    if (!cursor || !GetIconInfo(cursor, &icon)) return E_FAIL;
    HRESULT result = E_FAIL;
    BITMAP mask{};
    IDirect3DSurface9* surface = nullptr;
    DWORD* maskbits = nullptr;
    DWORD* colourbits = nullptr;
    HDC dc = nullptr;
    bool monochrome = icon.hbmColor == nullptr;

    if (GetObjectW(icon.hbmMask, sizeof(BITMAP), &mask) == 0) {
        result = E_FAIL;
    } else {
        int width = mask.bmWidth;
        // A monochrome cursor has no colour bitmap; its mask bitmap stacks two images. A mask 64
        // rows high therefore describes a cursor 32 rows high.
        int height = monochrome ? mask.bmHeight / 2 : mask.bmHeight;
        int maskheight = mask.bmHeight;
        result = device->CreateOffscreenPlainSurface(static_cast<UINT>(width), static_cast<UINT>(height),
                                                     D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
        if (SUCCEEDED(result) && width > 0 && height > 0) {
            size_t maskcount = static_cast<size_t>(width) * static_cast<size_t>(maskheight);
            maskbits = new DWORD[maskcount]();
            if (!monochrome)
                colourbits = new DWORD[static_cast<size_t>(width) * static_cast<size_t>(height)]();
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            // A positive height asks for bottom-up rows, which the index arithmetic below relies
            // on. At 32 bits a pixel the rows need no padding, so each pixel is one DWORD.
            info.bmiHeader.biHeight = maskheight;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            dc = CreateCompatibleDC(nullptr);
            GetDIBits(dc, icon.hbmMask, 0, static_cast<UINT>(maskheight), maskbits, &info, DIB_RGB_COLORS);
            if (colourbits) {
                info.bmiHeader.biHeight = height;
                GetDIBits(dc, icon.hbmColor, 0, static_cast<UINT>(height), colourbits, &info, DIB_RGB_COLORS);
            }
            D3DLOCKED_RECT locked{};
            result = surface->LockRect(&locked, nullptr, 0);
            if (SUCCEEDED(result)) {
                for (int y = 0; y < height; ++y) {
                    // Pitch counts bytes and may exceed the width times 4, so the row address is
                    // computed in bytes.
                    DWORD* row =
                        reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
                    for (int x = 0; x < width; ++x) {
                        // Bottom-up rows: row y from the top is row (rows - 1 - y) of the bitmap.
                        DWORD colour;
                        DWORD andmask;
                        if (monochrome) {
                            // Upper half AND mask, lower half the image; bottom-up storage puts
                            // the image half first.
                            colour = maskbits[static_cast<size_t>(height - 1 - y) * width + x];
                            // With 32 rows and a mask of 64, the top row y = 0 takes its image
                            // from stored row 31 and its mask from stored row 63.
                            andmask = maskbits[static_cast<size_t>(maskheight - 1 - y) * width + x];
                        } else {
                            colour = colourbits[static_cast<size_t>(height - 1 - y) * width + x];
                            andmask = maskbits[static_cast<size_t>(maskheight - 1 - y) * width + x];
                        }
                        // A black mask pixel is opaque and gets full alpha; any other becomes
                        // fully transparent. Pixels that would invert the screen cannot be
                        // expressed this way and turn transparent too.
                        row[x] = (andmask & 0x00FFFFFF) == 0 ? (colour | 0xFF000000u) : 0u;
                    }
                }
                surface->UnlockRect();
                result = device->SetCursorProperties(icon.xHotspot, icon.yHotspot, surface);
            }
        }
    }

    // Reached with any mix of resources in place: delete[] accepts null, and the others are
    // tested. The surface can go because SetCursorProperties copies its image.
    delete[] maskbits;
    delete[] colourbits;
    if (dc) DeleteDC(dc);
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
    if (surface) surface->Release();
    return result;
}
