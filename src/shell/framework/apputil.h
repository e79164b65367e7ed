// Small services of the framework: the application timer, Direct3D format names,
// monitor queries that fall back to a single screen, the media search, and loading the
// Direct3D and controller libraries at run time.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows.h"

class AppTimer {
  public:
    AppTimer();
    void reset();
    void start();
    void stop();
    void gettimevalues(double* time, double* absolutetime, float* elapsed);
    bool isstopped() const { return stopped; }

  private:
    LONGLONG counter() const;
    LONGLONG now() const;

    bool stopped = true;
    LONGLONG tickspersecond = 0;
    LONGLONG stoptime = 0;
    LONGLONG lastelapsedtime = 0;
    LONGLONG basetime = 0;
};

AppTimer* getapptimer();

// Monitor handle used when the system offers no multi-monitor functions.
#define APP_PRIMARY_MONITOR (reinterpret_cast<HMONITOR>(static_cast<intptr_t>(0x12340042)))

const wchar_t* d3dformatname(D3DFORMAT format, bool withprefix);
BOOL appgetmonitorinfo(HMONITOR monitor, MONITORINFO* info);
HMONITOR appmonitorfromwindow(HWND hwnd, DWORD flags);
void appgetdesktopresolution(UINT adapter, UINT* width, UINT* height);
bool relaunchmediacenter();
HRESULT findmediafile(wchar_t* destination, int destinationlength, const wchar_t* filename);
IDirect3D9* dynamicdirect3dcreate9(UINT sdkversion);

// A looked-up function as its real type (through the generic function pointer type that
// the compiler accepts as a go-between).
template <typename Fn>
Fn procaddressas(FARPROC proc) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}
void dynamicxinputenable(bool enable);
