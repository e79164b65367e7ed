// The Direct3D application framework: one state record, the window and its loop, the
// device's life, the machine's device inventory and the matching of wished settings to it.
// Everything runs on the program's one thread.
#pragma once

#include <mutex>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows.h"
#include "shell/framework/growablearray.h"

// ---------------------------------------------------------------------------------------
// Result codes of the framework and what the process exit code becomes for each.

#define APPERR_NODIRECT3D (static_cast<HRESULT>(0x80040901u))
// appcreatedevice answers this code with a second search that accepts the closest adapter in place
// of the one asked for; other failures of the first search go straight to the error box.
#define APPERR_NOCOMPATIBLEDEVICES (static_cast<HRESULT>(0x80040902u))
// The one failure of the game's created and reset callbacks that appcreateenvironment and
// appresetenvironment hand on unchanged. Other failing results are folded into the two
// device-object codes below.
#define APPERR_MEDIANOTFOUND (static_cast<HRESULT>(0x80040903u))
// Shown by appcleanupenvironment when the device still has references after its Release. The
// clean-up carries on and returns nothing, so its callers do not see this code.
#define APPERR_NONZEROREFCOUNT (static_cast<HRESULT>(0x80040904u))
// Covers a CreateDevice that failed for a reason other than a lost device, and a re-creation that
// failed after a failed reset.
#define APPERR_CREATINGDEVICE (static_cast<HRESULT>(0x80040905u))
// The device itself refused the Reset. appapplydevicesettings does not report this at once but
// first tries to create the device anew with the same settings.
#define APPERR_RESETTINGDEVICE (static_cast<HRESULT>(0x80040906u))
// The device already exists when this is returned, so the caller has to run appcleanupenvironment
// to release it.
#define APPERR_CREATINGDEVICEOBJECTS (static_cast<HRESULT>(0x80040907u))
// After a Reset this code leads to appshutdown and not to a re-creation: the device came back, but
// the objects that live on it did not.
#define APPERR_RESETTINGDEVICEOBJECTS (static_cast<HRESULT>(0x80040908u))
#define APPERR_INCORRECTVERSION (static_cast<HRESULT>(0x80040909u))

// Exit code of a run on the reference rasteriser.
constexpr int APP_EXITCODE_REFDEVICE = 11;

// Exit code for a result code: 2..10 for the framework's codes, 1 for anything else.
int apperrorexitcode(HRESULT code);
// Message-box text for a result code, null for codes outside the table.
const wchar_t* apperrortext(HRESULT code, bool remotesession);

// ---------------------------------------------------------------------------------------
// Device description.

struct DeviceSettings {
    // A difference in adapterordinal, devicetype or behaviorflags makes appapplydevicesettings
    // build a new device, because Reset cannot change these three. Differences in the other fields
    // are left to Reset.
    UINT adapterordinal;
    D3DDEVTYPE devicetype;
    // Format of the display mode, kept apart from BackBufferFormat in presentparams because the
    // two may differ; getdevicesettingscombo needs both to find a combination.
    D3DFORMAT adapterformat;
    DWORD behaviorflags;
    // CreateDevice and Reset get the address of this member in the framework's own copy and may
    // write to it, for example a real size in place of 0 by 0.
    D3DPRESENT_PARAMETERS presentparams;
};

// Rule for one setting when a wish is matched against the inventory. appcreatedevice starts with
// MATCH_IGNORE everywhere, then raises the adapter, the window mode and what the command line
// forces.
enum MatchType : uint32_t {
    MATCH_IGNORE = 0,
    // No substitute is accepted. With an adapter that is gone this makes the search fail, which is
    // why appcreatedevice has a second try.
    MATCH_PRESERVE = 1,
    // The wish is a target and the nearest available value will do. A wanted width can therefore
    // come back changed, and appcreatedevice compares the result with its overrides for that
    // reason.
    MATCH_CLOSEST = 2,
};

struct MatchOptions {
    MatchType adapterordinal;
    MatchType devicetype;
    // Creation and the full-screen toggle both preserve this, since a device in the other mode
    // would defeat the request.
    MatchType windowed;
    MatchType adapterformat;
    MatchType vertexprocessing;
    // Width and height share this one rule, so sizerulefortarget asks for the closest size just
    // when it has both numbers.
    MatchType resolution;
    MatchType backbufferformat;
    MatchType backbuffercount;
    MatchType multisample;
    MatchType swapeffect;
    MatchType depthformat;
    MatchType stencilformat;
    MatchType presentflags;
    MatchType refreshrate;
    MatchType presentinterval;
};

// All fifteen rules set to one value.
MatchOptions matchall(MatchType rule);

// ---------------------------------------------------------------------------------------
// Callbacks of the game; each gets back the context it was registered with.

using LPISDEVICEACCEPTABLE = bool (*)(D3DCAPS9* caps, D3DFORMAT adapterformat, D3DFORMAT backbufferformat,
                                      bool windowed, void* context);
using LPMODIFYDEVICESETTINGS = bool (*)(DeviceSettings* settings, const D3DCAPS9* caps, void* context);
using LPDEVICECREATED = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backbuffer,
                                    void* context);
using LPDEVICERESET = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backbuffer, void* context);
using LPDEVICELOST = void (*)(void* context);
using LPDEVICEDESTROYED = void (*)(void* context);
using LPFRAMEMOVE = void (*)(IDirect3DDevice9* device, double time, float elapsed, void* context);
using LPFRAMERENDER = void (*)(IDirect3DDevice9* device, double time, float elapsed, void* context);
using LPMSGPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool* nofurtherprocessing,
                              void* context);

// ---------------------------------------------------------------------------------------
// Device inventory.

struct DepthMultisampleConflict {
    D3DFORMAT depthstencilformat;
    D3DMULTISAMPLE_TYPE multisampletype;
};

struct AdapterInfo;
struct DeviceInfo;

// The first five fields are the key by which getdevicesettingscombo is asked for a combination.
// The lists hold what may be chosen freely within it, and appfitsettingstoenumeration reads them
// to correct a settings record.
struct DeviceSettingsCombo {
    UINT adapterordinal = 0;
    D3DDEVTYPE devicetype = D3DDEVTYPE_HAL;
    D3DFORMAT adapterformat = D3DFMT_UNKNOWN;
    D3DFORMAT backbufferformat = D3DFMT_UNKNOWN;
    BOOL windowed = FALSE;
    GrowableArray<D3DFORMAT> depthstencilformats;
    // Runs parallel to multisamplequalities: index i in both describes one type, so the two lists
    // have to grow and shrink together.
    GrowableArray<D3DMULTISAMPLE_TYPE> multisampletypes;
    // Number of quality levels for the type at the same index. Qualities count from 0, so with 3
    // levels 0, 1 and 2 are valid and 3 is not.
    GrowableArray<DWORD> multisamplequalities;
    GrowableArray<UINT> presentintervals;
    GrowableArray<DepthMultisampleConflict> conflicts;
    // Leads back to the adapter whose display modes apply here; appfitsettingstoenumeration tests
    // it for null before it walks them.
    AdapterInfo* adapterinfo = nullptr;
    DeviceInfo* deviceinfo = nullptr;
};

struct DeviceInfo {
    UINT adapterordinal = 0;
    D3DDEVTYPE devicetype = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    GrowableArray<DeviceSettingsCombo*> combos;
    ~DeviceInfo();
};

struct AdapterInfo {
    UINT adapterordinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    wchar_t uniquedescription[256]{};
    // One size can be listed several times with different refresh rates, so a lookup has to
    // compare format, width and height and then choose among the rates.
    GrowableArray<D3DDISPLAYMODE> displaymodes;
    GrowableArray<DeviceInfo*> devices;
    ~AdapterInfo();
};

// The inventory is a tree of pointers: adapters lead to devices and devices to combinations. The
// limits and candidate lists that narrow it are kept in the same record.
struct DeviceEnumeration {
    IDirect3D9* d3d = nullptr;
    LPISDEVICEACCEPTABLE isdeviceacceptable = nullptr;
    void* isdeviceacceptablecontext = nullptr;
    bool requirepostpixelshaderblending = true;
    GrowableArray<D3DFORMAT> depthstencilcandidates;
    GrowableArray<D3DMULTISAMPLE_TYPE> multisamplecandidates;
    GrowableArray<UINT> presentintervalcandidates;
    // 0xFFFFFFFF is the largest UINT, so by default size and refresh rate have no upper bound,
    // while 320 by 240 is the lower bound for the size.
    UINT minwidth = 320, maxwidth = 0xFFFFFFFFu;
    UINT minheight = 240, maxheight = 0xFFFFFFFFu;
    UINT minrefresh = 0, maxrefresh = 0xFFFFFFFFu;
    UINT multisamplequalitymax = 65535;
    GrowableArray<AdapterInfo*> adapters;

    DeviceEnumeration();
    ~DeviceEnumeration();
    // The record holds raw pointers to its adapter entries; a member-wise copy would leave two
    // inventories pointing at the same ones.
    DeviceEnumeration(const DeviceEnumeration&) = delete;
    DeviceEnumeration& operator=(const DeviceEnumeration&) = delete;

    HRESULT enumerate(IDirect3D9* d3d, LPISDEVICEACCEPTABLE callback, void* context);
    HRESULT enumeratedevices(AdapterInfo* adapter, const GrowableArray<D3DFORMAT>& adapterformats);
    HRESULT enumeratedevicecombos(AdapterInfo* adapter, DeviceInfo* device,
                                  const GrowableArray<D3DFORMAT>& adapterformats);
    void builddepthstencillist(DeviceSettingsCombo* combo);
    void buildmultisamplelist(DeviceSettingsCombo* combo);
    void buildconflictlist(DeviceSettingsCombo* combo);
    void buildpresentintervallist(DeviceInfo* device, DeviceSettingsCombo* combo);
    void clearadapters();

    GrowableArray<AdapterInfo*>* getadapterinfolist() { return &adapters; }
    AdapterInfo* getadapterinfo(UINT ordinal);
    DeviceInfo* getdeviceinfo(UINT ordinal, D3DDEVTYPE type);
    // Callers must expect null: a record edited by the game may name a combination the hardware
    // does not have, and appfitsettingstoenumeration then leaves the record as it is.
    DeviceSettingsCombo* getdevicesettingscombo(UINT ordinal, D3DDEVTYPE type, D3DFORMAT adapterformat,
                                                D3DFORMAT backbufferformat, BOOL windowed);
};

// Sort order of display modes: width, height, format, refresh rate.
int comparedisplaymodes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b);

DeviceEnumeration* getenumeration();
// appcreatedevice calls this after it has stored the acceptance callback in the state and before
// it matches settings.
DeviceEnumeration* appprepareenumeration(bool enumerateagain);

// ---------------------------------------------------------------------------------------
// The state record. Each field has a getter and a setter named get<field> and set<field>;
// while the lock is enabled (a multithreaded device) they take the record's lock.

struct ShortcutKeyRecords {
    STICKYKEYS sticky;
    TOGGLEKEYS toggle;
    FILTERKEYS filter;
};

// X(type, name, initial value)
#define APPSTATE_FIELDS(X)                                           \
    X(IDirect3D9*, d3d, nullptr)                                     \
    X(IDirect3DDevice9*, device, nullptr)                            \
    X(DeviceEnumeration*, enumeration, nullptr)                      \
    X(DeviceSettings*, currentsettings, nullptr)                     \
    X(D3DSURFACE_DESC, backbufferdesc, {})                           \
    X(D3DCAPS9, caps, {})                                            \
    X(HWND, hwndfocus, nullptr)                                      \
    X(HWND, hwnddevicefullscreen, nullptr)                           \
    X(HWND, hwnddevicewindowed, nullptr)                             \
    X(HMONITOR, adaptermonitor, nullptr)                             \
    X(HMENU, menu, nullptr)                                          \
    X(UINT, fullscreenwidthatmodechange, 0)                          \
    X(UINT, fullscreenheightatmodechange, 0)                         \
    X(UINT, windowedwidthatmodechange, 0)                            \
    X(UINT, windowedheightatmodechange, 0)                           \
    X(DWORD, windowedstyleatmodechange, 0)                           \
    X(WINDOWPLACEMENT, windowedplacement, {})                        \
    X(bool, topmostwhilewindowed, false)                             \
    X(bool, minimized, false)                                        \
    X(bool, maximized, false)                                        \
    X(bool, minimizedwhilefullscreen, false)                         \
    X(bool, ignoresizechange, false)                                 \
    X(double, time, 0.0)                                             \
    X(float, elapsedtime, 0.0f)                                      \
    X(int, currentframenumber, 0)                                    \
    X(HHOOK, keyboardhook, nullptr)                                  \
    X(bool, allowshortcutkeyswhenfullscreen, false)                  \
    X(bool, allowshortcutkeyswhenwindowed, true)                     \
    X(bool, allowshortcutkeys, false)                                \
    X(STICKYKEYS, startupstickykeys, {})                             \
    X(TOGGLEKEYS, startuptogglekeys, {})                             \
    X(FILTERKEYS, startupfilterkeys, {})                             \
    X(bool, handlehotkeys, false)                                    \
    X(bool, handlealtenter, false)                                   \
    X(bool, showmsgboxonerror, true)                                 \
    X(bool, clipcursorwhenfullscreen, false)                         \
    X(bool, showcursorwhenfullscreen, false)                         \
    X(bool, constantframetime, false)                                \
    X(float, timeperframe, 0.0f)                                     \
    X(bool, autochangeadapter, true)                                 \
    X(int, exitcode, 0)                                              \
    X(bool, inited, false)                                           \
    X(bool, windowcreated, false)                                    \
    X(bool, devicecreated, false)                                    \
    X(bool, initcalled, false)                                       \
    X(bool, windowcreatecalled, false)                               \
    X(bool, devicecreatecalled, false)                               \
    X(bool, deviceobjectscreated, false)                             \
    X(bool, deviceobjectsreset, false)                               \
    X(bool, insidedevicecallback, false)                             \
    X(bool, insidemainloop, false)                                   \
    X(bool, active, true)                                            \
    X(bool, timepaused, false)                                       \
    X(bool, renderingpaused, false)                                  \
    X(int, pauserenderingcount, 0)                                   \
    X(int, pausetimecount, 0)                                        \
    X(bool, devicelost, false)                                       \
    X(bool, automation, false)                                       \
    X(bool, insizemove, false)                                       \
    X(int, overrideadapter, -1)                                      \
    X(bool, overridewindowed, false)                                 \
    X(bool, overridefullscreen, false)                               \
    X(int, overridestartx, -1)                                       \
    X(int, overridestarty, -1)                                       \
    X(int, overridewidth, 0)                                         \
    X(int, overrideheight, 0)                                        \
    X(bool, overrideforcehal, false)                                 \
    X(bool, overrideforceref, false)                                 \
    X(bool, overrideforcepurehwvp, false)                            \
    X(bool, overrideforcehwvp, false)                                \
    X(bool, overrideforceswvp, false)                                \
    X(bool, overrideconstantframetime, false)                        \
    X(float, overridetimeperframe, 0.0f)                             \
    X(int, overridequitafterframe, 0)                                \
    X(int, overrideforcevsync, -1)                                   \
    X(bool, overriderelaunchmce, false)                              \
    X(LPISDEVICEACCEPTABLE, isdeviceacceptablecallback, nullptr)     \
    X(LPMODIFYDEVICESETTINGS, modifydevicesettingscallback, nullptr) \
    X(LPDEVICECREATED, devicecreatedcallback, nullptr)               \
    X(LPDEVICERESET, deviceresetcallback, nullptr)                   \
    X(LPDEVICELOST, devicelostcallback, nullptr)                     \
    X(LPDEVICEDESTROYED, devicedestroyedcallback, nullptr)           \
    X(LPFRAMEMOVE, framemovecallback, nullptr)                       \
    X(LPFRAMERENDER, framerendercallback, nullptr)                   \
    X(LPMSGPROC, msgproccallback, nullptr)                           \
    X(void*, isdeviceacceptablecallbackcontext, nullptr)             \
    X(void*, modifydevicesettingscallbackcontext, nullptr)           \
    X(void*, devicecreatedcallbackcontext, nullptr)                  \
    X(void*, deviceresetcallbackcontext, nullptr)                    \
    X(void*, devicelostcallbackcontext, nullptr)                     \
    X(void*, devicedestroyedcallbackcontext, nullptr)                \
    X(void*, framemovecallbackcontext, nullptr)                      \
    X(void*, framerendercallbackcontext, nullptr)                    \
    X(void*, msgproccallbackcontext, nullptr)

// Whether the accessors take the lock; a device change sets it from the multithreaded flag.
extern bool gAppLockEnabled;

// APPSTATE_FIELDS is expanded twice in this class, once for the accessors and once for the
// members, so one new row in the list yields field, getter, setter and initial value together.
// Some fields use a value for "not set": -1 in overrideadapter and overrideforcevsync, 0 in
// overridewidth and overrideheight.
class AppState {
  public:
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

// Getters return by value: changing a returned WINDOWPLACEMENT leaves the record as it was until
// the setter is called. The lock covers a single read or write, so a read followed by a write is
// two separate steps.
#define APPSTATE_ACCESSORS(type, name, initial) \
    type get##name() {                          \
        Guard guard(*this);                     \
        return name##_;                         \
    }                                           \
    void set##name(type value) {                \
        Guard guard(*this);                     \
        name##_ = value;                        \
    }
    APPSTATE_FIELDS(APPSTATE_ACCESSORS)
#undef APPSTATE_ACCESSORS

    bool* getkeys() { return keys_; }
    // An array of five, so an index must lie in 0 to 4. Like getkeys and getwindowtitle, this
    // hands out the storage itself and takes no lock.
    bool* getmousebuttons() { return mousebuttons_; }
    // Room for 255 characters and the terminating zero.
    wchar_t* getwindowtitle() { return windowtitle_; }
    // Address of the fields handed out as pointers.
    D3DSURFACE_DESC* backbufferdescpointer() { return &backbufferdesc_; }
    // Live storage, not a snapshot: after a device change the same pointer shows the new device's
    // values, and after the clean-up it shows zeros.
    D3DCAPS9* capspointer() { return &caps_; }

    // Every field back to its initial value (the start of a run; used by tests).
    void setdefaults();

  private:
    // Holds the record's lock for the length of one accessor call, or does nothing while locking
    // is disabled.
    struct Guard {
        // The flag is read once and remembered in locked. If the destructor read gAppLockEnabled
        // afresh, a change of the flag in between could make it unlock a mutex it had not locked,
        // or leave one locked.
        explicit Guard(AppState& s) : state(s), locked(gAppLockEnabled) {
            if (locked) state.lock_.lock();
        }
        ~Guard() {
            if (locked) state.lock_.unlock();
        }
        AppState& state;
        bool locked;
    };

// An initial value of {} works because it holds no comma. The preprocessor splits macro arguments
// at commas outside parentheses, so a braced list such as {1, 2} in a row of the list would break
// the expansion.
#define APPSTATE_MEMBER(type, name, initial) type name##_ = initial;
    APPSTATE_FIELDS(APPSTATE_MEMBER)
#undef APPSTATE_MEMBER
    bool keys_[256] = {};
    bool mousebuttons_[5] = {};
    wchar_t windowtitle_[256] = {};
    // Recursive, so a thread that already holds the lock can enter another accessor without
    // blocking on itself.
    std::recursive_mutex lock_;
};

// Functions fetch this reference once and keep it across callbacks and nested device changes, so
// the record has to stay at one address.
AppState& getappstate();

// Registration.
void appsetdevicecreatedcallback(LPDEVICECREATED callback, void* context);
// Runs after the created callback on a new device and again after each successful Reset. If it
// fails after a Reset, the lost callback is called at once, so that callback must cope with
// resources that are only partly built.
void appsetdeviceresetcallback(LPDEVICERESET callback, void* context);
// Called before a Reset or a release. Resources in the default pool have to be let go here,
// because Direct3D 9 refuses a Reset while they exist.
void appsetdevicelostcallback(LPDEVICELOST callback, void* context);
// Comes after the lost callback and before the device is released. It is left out when the created
// callback did not succeed.
void appsetdevicedestroyedcallback(LPDEVICEDESTROYED callback, void* context);
void appsetframemovecallback(LPFRAMEMOVE callback, void* context);
void appsetframerendercallback(LPFRAMERENDER callback, void* context);
void appsetmsgproccallback(LPMSGPROC callback, void* context);
void appforcefullscreen();
// appcreatedevice and appapplyoverrides read -1 as no override and other values as an adapter
// ordinal.
void setoverrideadapter(int adapter);
void setoverridefullscreen(bool fullscreen);
// 0 stands for no override, for the width and the height alike.
void setoverridewidth(int width);
void setoverrideheight(int height);
// appcreatedevice reads 0 as immediate presentation and 1 as the default interval; other values
// leave the interval to the matching.
void setoverrideforcevsync(int vsync);
void appsetcursorsettings(bool showcursorwhenfullscreen, bool clipcursorwhenfullscreen);

// Queries.
IDirect3D9* appgetd3d();
IDirect3DDevice9* appgetdevice();
HWND appgethwnd();
HWND appgethwndfocus();
bool appiswindowed();
const D3DSURFACE_DESC* appgetbackbufferdesc();
const D3DCAPS9* appgetcaps();
RECT* appgetwindowedclientrect(RECT* rect);
RECT* appgetfullscreenclientrect(RECT* rect);
double appgettime();
// Milliseconds the main loop has slept between frames since the program began.
double appgetpacingsleptms();
float appgetelapsedtime();
// Becomes APP_EXITCODE_REFDEVICE when a reference device is created and no other code was set. A
// later hardware device turns just that value back to 0.
int appgetexitcode();
// Returned by value, so apptogglefullscreen can edit the result and use it as its next wish
// without touching the current record.
DeviceSettings appgetdevicesettings();
bool appisrenderingpaused();
bool appistimepaused();
bool appgetautomation();
bool appiskeydown(BYTE vk);
int appbuttonindex(int code);
HRESULT appadapterfrommonitor(HMONITOR monitor, UINT* adapter);

// Control.
void apppause(bool pausetime, bool pauserendering);
// appcreateenvironment and appresetenvironment both run this once the back-buffer description is
// current, since the device cursor has to be set up again after a Reset.
void appsetupcursor();
HRESULT appsetdevicecursor(IDirect3DDevice9* device, HCURSOR cursor);

// Window, messages and loop.
HRESULT appcreatewindow(const wchar_t* title, HINSTANCE instance, HICON icon, HMENU menu, int x, int y);
LRESULT CALLBACK appwndproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
HRESULT appmainloop(HACCEL accelerators);
void apprenderframe();
void appcheckwindowsize();
void appcheckmonitorchange();
// Destroys a window that was closed while its device existed (after the device is gone).
void appdestroydeferredwindow();

// Device life.
HRESULT appcreatedevice(UINT adapter, bool windowed, int width, int height, LPISDEVICEACCEPTABLE acceptable,
                        LPMODIFYDEVICESETTINGS modify, void* context);
// With preserveinput false the settings are first matched against the inventory, and the record
// passed in is overwritten with the result. With true they go on as given. A null record gives
// E_INVALIDARG.
HRESULT appchangedevice(DeviceSettings* settings, bool preserveinput, bool clipwindow);
// The settings are copied, so the caller keeps its record. supplied is a ready device to adopt, or
// null to have one created; forcerecreate skips the attempt at a Reset. clipwindow keeps a
// windowed window inside the work area of the adapter's monitor.
HRESULT appapplydevicesettings(DeviceSettings* settings, IDirect3DDevice9* supplied, bool forcerecreate,
                               bool clipwindow);
HRESULT apptogglefullscreen();
HRESULT appcreateenvironment(IDirect3DDevice9* supplied);
HRESULT appresetenvironment();
// Pass false when the next device is to be built from the settings already stored as current, and
// true when no device is to follow.
void appcleanupenvironment(bool releasesettings);
void appapplyoverrides(DeviceSettings* settings);
// A multisample type or refresh rate the enumerated combination lacks becomes the nearest
// one it has (never more samples than asked for).
void appfitsettingstoenumeration(DeviceSettings* settings);
void appupdatebackbufferdesc();

// Matching.
HRESULT appfindvaliddevicesettings(DeviceSettings* out, const DeviceSettings* in,
                                   const MatchOptions* options);
void appbuildoptimalsettings(DeviceSettings* out, const DeviceSettings* in, const MatchOptions* options);
bool appcombomatches(DeviceSettingsCombo* combo, const DeviceSettings* in, const MatchOptions* options);
float apprankcombo(DeviceSettingsCombo* combo, const DeviceSettings* optimal, const D3DDISPLAYMODE* desktop);
void appbuildvalidsettings(DeviceSettings* out, DeviceSettingsCombo* combo, const DeviceSettings* in,
                           const MatchOptions* options);
HRESULT appfindvalidresolution(DeviceSettingsCombo* combo, D3DDISPLAYMODE wanted, D3DDISPLAYMODE* out);
UINT colorchannelbits(D3DFORMAT format);
UINT depthbits(D3DFORMAT format);
UINT stencilbits(D3DFORMAT format);

// Start, errors and shutdown.
HRESULT appinit(bool parsecommandline, bool handlehotkeys, bool showmsgboxonerror, bool handlealtenter);
void appshowerror(HRESULT code);
void appshutdown(int exitcode);

// Command line and keys.
void appparsecommandline();
// Element 0 is taken as the program name and skipped, so a caller with its own list has to fill
// that place.
void appparsearguments(int argc, wchar_t** argv);
// The cursor moves on a match alone, so the same text can be tried against one name after another.
bool appmatchswitch(const wchar_t** cursor, const wchar_t* name);
// out needs room for 256 characters: up to 255 are copied and a zero follows.
bool appswitchvalue(const wchar_t** cursor, wchar_t* out);
void appsetconstantframetime(bool enabled, float secondsperframe);
// The accessibility settings belong to the user's whole session, not to this program, so a call
// with true is needed to give the user's own hot keys back.
void appallowshortcutkeys(bool allow);
LRESULT CALLBACK appkeyboardhook(int code, WPARAM wparam, LPARAM lparam);
