// The Direct3D 9 device on an OpenGL 3.3 core context of the window's SDL window.
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "platform/d3d9/gl_device.h"
#include "platform/win32/sdl_bridge.h"

namespace d3dgl {

namespace {

int pinlibrary(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && *name &&
        (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "_mesa") ||
         std::strstr(name, "libLLVM") || std::strstr(name, "libEGL") || std::strstr(name, "libGL")))
        if (void* h = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
    return 0;
}

}  // namespace

void pinopengl() { dl_iterate_phdr(pinlibrary, nullptr); }

// The software rasteriser allocates and frees blocks of tens of kilobytes for every draw.
// By default the C library hands the top of its heap back to the system after each free
// and faults the pages in again, zeroed, at the next draw: up to half the time of a frame
// of many small draws. The heap keeps up to 64 MB it no longer uses instead.
void keepfreedheap() {
#ifdef __GLIBC__
    static bool done = false;
    if (!done) mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    done = true;
#endif
}

// ---------------------------------------------------------------------------------------
Device::Device(Direct3D* d, UINT a, D3DDEVTYPE t, HWND f, DWORD flags)
    : d3d(d), adapter(a), devtype(t), focus(f), behaviour(flags) {
    d3d->AddRef();
}

Device::~Device() {
    if (deferred) deferred->dropdeferred();
    deferred = nullptr;
    if (recordstart) {
        releasestate(*recordstart);
        delete recordstart;
        recordstart = nullptr;
    }
    if (context) {
        makecurrent();
        releasestate(state);
        if (rendertarget) rendertarget->Release();
        if (depthstencil) depthstencil->Release();
        rendertarget = depthstencil = nullptr;
        destroyswapchain();
        // Objects the game still holds keep their memory but lose their OpenGL names.
        std::set<DeviceChild*> left = children;
        for (DeviceChild* c : left) c->releasegl();
        children.clear();
        for (auto& [k, p] : ffpprograms) destroyprogram(p);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &readfbo);
        glDeleteFramebuffers(1, &resolvefbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &streamvbo);
        glDeleteBuffers(1, &streamibo);
        glDeleteSamplers(D3D_MAX_SAMPLERS, samplers);
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    if (cursor) SDL_FreeCursor(cursor);
    d3d->Release();
}

void Device::makecurrent() {
    if (context && SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

void Device::adopt(DeviceChild* c) { children.insert(c); }

void Device::disown(DeviceChild* c) { children.erase(c); }

HRESULT Device::init(D3DPRESENT_PARAMETERS* params) {
    HWND w = params->hDeviceWindow ? params->hDeviceWindow : focus;
    window = platformsdlwindow(w);
    if (!window) return D3DERR_INVALIDCALL;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "Direct3D: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    makecurrent();
    pinopengl();
    keepfreedheap();
    clipcontrol = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (clipcontrol) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenFramebuffers(1, &fbo);
    glGenFramebuffers(1, &readfbo);
    glGenFramebuffers(1, &resolvefbo);
    glGetIntegerv(GL_MAX_SAMPLES, &maxsamples);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &streamvbo);
    glGenBuffers(1, &streamibo);
    streamvbosize = streamibosize = 0;
    glGenSamplers(D3D_MAX_SAMPLERS, samplers);
    glBindVertexArray(vao);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return Reset(params);
}

GLint Device::samplecount(D3DMULTISAMPLE_TYPE type) const {
    // NONMASKABLE asks for the driver's own choice by quality level: none is reported, so it
    // stays single-sampled, like every type outside 2..16.
    if (type < D3DMULTISAMPLE_2_SAMPLES || type > D3DMULTISAMPLE_16_SAMPLES) return 0;
    GLint n = std::min<GLint>(static_cast<GLint>(type), maxsamples);
    return n >= 2 ? n : 0;
}

HRESULT Device::createswapchain() {
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (pp.BackBufferWidth == 0) pp.BackBufferWidth = ww > 0 ? static_cast<UINT>(ww) : 1;
        if (pp.BackBufferHeight == 0) pp.BackBufferHeight = wh > 0 ? static_cast<UINT>(wh) : 1;
    }
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!iscolourformat(pp.BackBufferFormat)) return D3DERR_INVALIDCALL;
    if (pp.BackBufferCount == 0) pp.BackBufferCount = 1;
    if (pp.BackBufferWidth > 8192 || pp.BackBufferHeight > 8192) return D3DERR_INVALIDCALL;
    backbuffer =
        new Surface(this, Surface::COLOURTARGET, pp.BackBufferWidth, pp.BackBufferHeight, pp.BackBufferFormat,
                    D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, pp.MultiSampleType, pp.MultiSampleQuality);
    if (pp.EnableAutoDepthStencil) {
        if (!isdepthformat(pp.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
        autodepth = new Surface(this, Surface::DEPTH, pp.BackBufferWidth, pp.BackBufferHeight,
                                pp.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                pp.MultiSampleType, pp.MultiSampleQuality);
    }
    return D3D_OK;
}

void Device::destroyswapchain() {
    if (backbuffer) backbuffer->Release();
    if (autodepth) autodepth->Release();
    backbuffer = autodepth = nullptr;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    beforechange();
    makecurrent();
    if (rendertarget) rendertarget->Release();
    if (depthstencil) depthstencil->Release();
    rendertarget = depthstencil = nullptr;
    destroyswapchain();
    pp = *params;
    if (!pp.Windowed) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) {
            mode.w = static_cast<int>(pp.BackBufferWidth);
            mode.h = static_cast<int>(pp.BackBufferHeight);
            if (pp.FullScreen_RefreshRateInHz)
                mode.refresh_rate = static_cast<int>(pp.FullScreen_RefreshRateInHz);
            SDL_SetWindowDisplayMode(window, &mode);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
        platformcoverdisplay(window);
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
    }
    HRESULT hr = createswapchain();
    if (FAILED(hr)) {
        destroyswapchain();
        return hr;
    }
    *params = pp;
    SDL_GL_SetSwapInterval(pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    rendertarget = backbuffer;
    rendertarget->AddRef();
    depthstencil = autodepth;
    if (depthstencil) depthstencil->AddRef();
    boundcolour = bounddepth = ~0u;
    setdefaultstate();
    inscene = false;
    // A new back buffer starts black, as the window does.
    bindtargets();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (depthstencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    d3d->AddRef();
    *out = d3d;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) { return d3d->GetDeviceCaps(adapter, devtype, caps); }

HRESULT Device::GetDisplayMode(UINT, D3DDISPLAYMODE* mode) {
    if (!mode) return D3DERR_INVALIDCALL;
    if (!pp.Windowed) {
        *mode = {pp.BackBufferWidth, pp.BackBufferHeight,
                 pp.FullScreen_RefreshRateInHz ? pp.FullScreen_RefreshRateInHz : 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    return d3d->GetAdapterDisplayMode(adapter, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) {
    if (!p) return D3DERR_INVALIDCALL;
    *p = {adapter, devtype, focus, behaviour};
    return D3D_OK;
}

HRESULT Device::SetCursorProperties(UINT x, UINT y, IDirect3DSurface9* bitmap) {
    auto* s = static_cast<Surface*>(bitmap);
    if (!s) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!s->readpixels(px)) return D3DERR_INVALIDCALL;
    SDL_Surface* surf =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), static_cast<int>(s->width), static_cast<int>(s->height),
                                           32, static_cast<int>(s->width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return D3DERR_INVALIDCALL;
    SDL_Cursor* c = SDL_CreateColorCursor(surf, static_cast<int>(x), static_cast<int>(y));
    SDL_FreeSurface(surf);
    if (!c) return D3D_OK;  // no mouse (headless): nothing to show
    if (cursorshown) SDL_SetCursor(c);
    if (cursor) SDL_FreeCursor(cursor);
    cursor = c;
    return D3D_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD) { platformwarpcursor(window, x, y); }

BOOL Device::ShowCursor(BOOL show) {
    BOOL was = cursorshown;
    cursorshown = show != FALSE;
    if (cursor && cursorshown) SDL_SetCursor(cursor);
    return was;
}

HRESULT Device::GetRasterStatus(UINT, D3DRASTER_STATUS* s) {
    if (!s) return D3DERR_INVALIDCALL;
    *s = {FALSE, 0};
    return D3D_OK;
}

void Device::GetGammaRamp(UINT, D3DGAMMARAMP* ramp) {
    if (!ramp) return;
    for (int i = 0; i < 256; ++i) ramp->red[i] = ramp->green[i] = ramp->blue[i] = static_cast<WORD>(i * 257);
}

void Device::writecapture() {
    const char* path = std::getenv("DROVANEL_CAPTURE");
    if (!path || !*path || !backbuffer) return;
    std::vector<uint8_t> px;
    if (backbuffer->readpixels(px))
        writebmp24(path, px.data(), backbuffer->width, backbuffer->height, backbuffer->width * 4);
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    beforechange();
    if (inscene) return D3DERR_INVALIDCALL;
    makecurrent();
    backbuffer->resolve();
    writecapture();
    // A window X has destroyed is not drawn into: the driver would take a size it cannot
    // read for the window's.
    if (!platformbeginpresent(window)) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        return D3D_OK;
    }
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &ww, &wh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readfbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backbuffer->tex, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The driver learns the window's size at a swap and takes it up when the viewport is set:
    // a window resized since the last frame gets one black swap first, or this frame would
    // land at the old size (shifted, or cropped) in the window. The device's own viewport and
    // clear colour are put back after.
    GLint viewport[4];
    GLfloat clearcolour[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearcolour);
    if (ww != presentedwidth || wh != presentedheight) {
        glViewport(0, 0, ww, wh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        presentedwidth = ww;
        presentedheight = wh;
    }
    glViewport(0, 0, ww, wh);
    bool same = ww == static_cast<int>(backbuffer->width) && wh == static_cast<int>(backbuffer->height);
    // The back buffer holds row 0 at the bottom of OpenGL's image: flip into the window.
    glBlitFramebuffer(0, 0, static_cast<GLint>(backbuffer->width), static_cast<GLint>(backbuffer->height), 0,
                      wh, ww, 0, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    SDL_GL_SwapWindow(window);
    // Back on the device's own framebuffer before the viewport is put back: a viewport set
    // while the window is bound makes the driver ask X for the window's size again.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    platformendpresent(window);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearcolour[0], clearcolour[1], clearcolour[2], clearcolour[3]);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapchain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) {
    if (!out || swapchain != 0 || index >= pp.BackBufferCount || !backbuffer) return D3DERR_INVALIDCALL;
    backbuffer->AddRef();
    *out = backbuffer;
    return D3D_OK;
}

}  // namespace d3dgl
