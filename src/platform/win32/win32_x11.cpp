// What the platform does with X itself, beneath SDL:
// - a window X destroys under us (`xdotool windowclose`, a session ending) is treated as
//   closed, and the errors X reports for it while it is taken down in order are expected
//   rather than fatal: Xlib's own handler would end the process with exit 1, and SDL's, which
//   calls back into Xlib from inside the handler, can hang it;
// - a display lost altogether ends the program at once;
// - a full-screen window is made to cover its display where no window manager does it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <iterator>

#include "platform/win32/win32_internal.h"

namespace {

// Core protocol request codes of the questions asked about a window (X11/Xproto.h, whose
// BOOL clashes with ours).
constexpr unsigned char kGetWindowAttributes = 3;
constexpr unsigned char kGetGeometry = 14;
constexpr unsigned char kQueryTree = 15;
constexpr unsigned char kGetProperty = 20;
constexpr unsigned char kTranslateCoords = 40;

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
using XSetErrorHandlerFn = XErrorHandlerFn (*)(XErrorHandlerFn);
using XIOErrorHandlerFn = int (*)(Display*);
using XSetIOErrorHandlerFn = XIOErrorHandlerFn (*)(XIOErrorHandlerFn);
using XInternAtomFn = Atom (*)(Display*, const char*, Bool);
using XGetSelectionOwnerFn = Window (*)(Display*, Atom);
using XMoveResizeWindowFn = int (*)(Display*, Window, int, int, unsigned, unsigned);
using XRaiseWindowFn = int (*)(Display*, Window);
using XFlushFn = int (*)(Display*);
using XSyncFn = int (*)(Display*, Bool);
using XPutBackEventFn = int (*)(Display*, XEvent*);
using XGrabServerFn = int (*)(Display*);
using XGetGeometryFn = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                  unsigned*);

// The X windows of our live windows, and whether X has destroyed each. Fixed storage:
// the error handler may not allocate.
struct Watched {
    unsigned long xwindow = 0;
    Display* display = nullptr;
    bool gone = false;       // X no longer has it
    bool destroyed = false;  // and we have destroyed our side of it
};
Watched gwatched[16];
size_t gnextslot = 0;
XErrorHandlerFn gprevious = nullptr;
bool ginstalled = false;
bool gunavailable = false;

Watched* findwatched(unsigned long xwindow) {
    if (xwindow == 0) return nullptr;
    for (Watched& w : gwatched)
        if (w.xwindow == xwindow) return &w;
    return nullptr;
}

int onxerror(Display* display, XErrorEvent* error) {
    Watched* w = findwatched(error->resourceid);
    // BadWindow and BadDrawable from the core protocol, and any extension's error (GLX names
    // a dead drawable with its own code), about one of our windows: X has destroyed it.
    if (w && (error->error_code == BadWindow || error->error_code == BadDrawable ||
              error->error_code >= 128 || w->gone)) {
        w->gone = true;
        return 0;
    }
    // A question about a window that has just gone, such as the frame a window manager put
    // round ours and takes down as it closes it, is a race to lose, not a fault.
    if (error->error_code == BadWindow &&
        (error->request_code == kGetWindowAttributes || error->request_code == kGetGeometry ||
         error->request_code == kQueryTree || error->request_code == kTranslateCoords ||
         error->request_code == kGetProperty))
        return 0;
    return gprevious ? gprevious(display, error) : 0;
}

// SDL has loaded Xlib itself; we take the same copy rather than linking our own.
template <typename Fn>
Fn xlibfunction(const char* name) {
    static void* xlib = nullptr;
    if (!xlib) xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) xlib = dlopen("libX11.so.6", RTLD_NOW);
    return xlib ? reinterpret_cast<Fn>(dlsym(xlib, name)) : nullptr;
}

// The display itself has gone (the X server ended). Xlib's own handler exits through the
// program's clean-up, which waits on the dead connection for ever; nothing can be shown or
// asked any more, and every file the game writes is renamed into place whole, so it ends now.
int onxioerror(Display*) {
    static const char text[] = "The connection to the display was lost.\n";
    ssize_t written = write(2, text, sizeof text - 1);
    (void)written;
    _exit(1);
}

bool installhandler() {
    if (gunavailable) return false;
    auto seterrorhandler = xlibfunction<XSetErrorHandlerFn>("XSetErrorHandler");
    if (!seterrorhandler) {
        gunavailable = true;
        return false;
    }
    // Put in place at every new window: SDL puts Xlib's own back when its video ends, and a
    // later start of it would otherwise run without ours.
    XErrorHandlerFn previous = seterrorhandler(onxerror);
    if (previous != onxerror) gprevious = previous;
    if (auto setioerrorhandler = xlibfunction<XSetIOErrorHandlerFn>("XSetIOErrorHandler"))
        setioerrorhandler(onxioerror);
    if (!ginstalled) {
        ginstalled = true;
        // DestroyNotify reaches us only through SDL's system messages.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    return true;
}

bool x11info(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void win32x11watch(HWND hwnd) {
    SDL_SysWMinfo info;
    if (!x11info(platformsdlwindow(hwnd), &info) || !installhandler()) return;
    hwnd->xwindow = static_cast<unsigned long>(info.info.x11.window);
    // A free slot, else the one of the window destroyed longest ago.
    for (size_t i = 0; i < std::size(gwatched); ++i) {
        Watched& w = gwatched[(gnextslot + i) % std::size(gwatched)];
        if (w.xwindow == 0 || w.destroyed) {
            w = {hwnd->xwindow, info.info.x11.display, false, false};
            gnextslot = static_cast<size_t>(&w - gwatched + 1) % std::size(gwatched);
            return;
        }
    }
}

void win32x11beforedestroy(HWND hwnd) {
    // SDL hides a window before destroying it and waits for X to report it unmapped, which
    // X never does for a window it no longer has; an unmap report put at the head of the
    // queue ends that wait. Where SDL does not wait, it ignores the report of a window it
    // has destroyed.
    Watched* w = findwatched(hwnd->xwindow);
    auto putback = xlibfunction<XPutBackEventFn>("XPutBackEvent");
    if (!w || !w->gone || !putback) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = w->display;
    unmap.xunmap.event = w->xwindow;
    unmap.xunmap.window = w->xwindow;
    putback(w->display, &unmap);
}

void win32x11unwatch(HWND hwnd) {
    Watched* w = findwatched(hwnd->xwindow);
    if (!w) return;
    // Events SDL still holds for the window make it ask X about it, and X answers with an
    // error: the window stays watched, its errors expected, until its slot is needed. Those
    // of SDL's clean-up are taken now, while our handler is in place, for SDL puts back
    // Xlib's fatal handler before it closes the display.
    w->destroyed = true;
    w->gone = true;
    if (auto sync = xlibfunction<XSyncFn>("XSync")) sync(w->display, False);
}

bool win32x11gone(HWND hwnd) {
    Watched* w = findwatched(hwnd->xwindow);
    return w && w->gone;
}

void win32x11event(const SDL_SysWMmsg* msg) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != DestroyNotify) return;
    if (Watched* w = findwatched(static_cast<unsigned long>(msg->msg.x11.event.xdestroywindow.window)))
        w->gone = true;
}

namespace {
// The display held by platformbeginpresent, null while none is.
Display* gheld = nullptr;
}  // namespace

bool platformbeginpresent(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (gheld || !x11info(window, &info)) return true;
    Watched* w = findwatched(static_cast<unsigned long>(info.info.x11.window));
    // Only a window whose errors our handler takes is asked about: Xlib's own would end the
    // program over the answer.
    if (!w) return true;
    if (w->gone) return false;
    auto grab = xlibfunction<XGrabServerFn>("XGrabServer");
    auto ungrab = xlibfunction<XGrabServerFn>("XUngrabServer");
    auto geometry = xlibfunction<XGetGeometryFn>("XGetGeometry");
    auto flush = xlibfunction<XFlushFn>("XFlush");
    if (!grab || !ungrab || !geometry || !flush) return true;
    Display* display = info.info.x11.display;
    grab(display);
    // Asked with the server held, the answer stays true until it is let go: a window that
    // is still there cannot be destroyed under the driver's own size query and copy.
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (!geometry(display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth) ||
        w->gone) {
        w->gone = true;
        ungrab(display);
        flush(display);
        return false;
    }
    gheld = display;
    return true;
}

void platformendpresent(SDL_Window*) {
    if (!gheld) return;
    Display* display = gheld;
    gheld = nullptr;
    auto ungrab = xlibfunction<XGrabServerFn>("XUngrabServer");
    auto flush = xlibfunction<XFlushFn>("XFlush");
    if (ungrab) ungrab(display);
    if (flush) flush(display);
}

void platformcoverdisplay(SDL_Window* window) {
    // A window manager makes a full-screen window cover its display; without one, X leaves
    // the window where it was, at its windowed size, while SDL draws for the whole display.
    SDL_SysWMinfo info;
    if (!x11info(window, &info)) return;
    auto internatom = xlibfunction<XInternAtomFn>("XInternAtom");
    auto selectionowner = xlibfunction<XGetSelectionOwnerFn>("XGetSelectionOwner");
    auto moveresize = xlibfunction<XMoveResizeWindowFn>("XMoveResizeWindow");
    auto raise = xlibfunction<XRaiseWindowFn>("XRaiseWindow");
    auto flush = xlibfunction<XFlushFn>("XFlush");
    if (!internatom || !selectionowner || !moveresize || !raise || !flush) return;
    Display* display = info.info.x11.display;
    char name[32];
    std::snprintf(name, sizeof name, "WM_S%d", DefaultScreen(display));
    if (selectionowner(display, internatom(display, name, False)) != None) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0 || bounds.w <= 0 ||
        bounds.h <= 0)
        return;
    moveresize(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
               static_cast<unsigned>(bounds.h));
    raise(display, info.info.x11.window);
    flush(display);
}
