// The Direct3D 9 device on an OpenGL 3.3 core context of the window's SDL window.
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/d3dx9.h"
#include "platform/gl_device.h"
#include "platform/sdl_bridge.h"

namespace d3dgl {

namespace {

// Float render states sit in the DWORD state tables as raw bits, not as converted numbers: 1.0f is
// stored as 0x3F800000. memcpy reinterprets them without breaking the aliasing rules, and dw2f is
// the way back when the drawing code needs the value.
DWORD f2dw(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

float dw2f(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

void colourvalue(D3DCOLOR c, float out[4])
{
    out[0] = static_cast<float>((c >> 16) & 0xff) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xff) / 255.0f;
    out[2] = static_cast<float>(c & 0xff) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xff) / 255.0f;
}

D3DMATRIX identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// alpha asks for the factor of the alpha channel, where a colour-based factor becomes its alpha
// counterpart: D3DBLEND_DESTCOLOR gives GL_DST_COLOR for colour and GL_DST_ALPHA for alpha. Values
// outside the list fall back to GL_ONE.
GLenum blendfactor(DWORD b, bool alpha)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return alpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return alpha ? GL_DST_ALPHA : GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return alpha ? GL_ONE_MINUS_DST_ALPHA : GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return alpha ? GL_CONSTANT_ALPHA : GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return alpha ? GL_ONE_MINUS_CONSTANT_ALPHA : GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum blendop(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum comparison(DWORD c)
{
    switch (c) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The names cross over: Direct3D's plain INCR and DECR wrap, while OpenGL's plain GL_INCR and
// GL_DECR saturate. With an 8-bit stencil at 255, INCRSAT stays at 255 through GL_INCR, and INCR
// goes to 0 through GL_INCR_WRAP. Unknown operations keep the stored value.
GLenum stencilop(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum addressmode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// GL_POINTS is 0, the same value as GL_NONE, so validity is reported apart from the mode.
bool primitivemode(D3DPRIMITIVETYPE t, GLenum& mode)
{
    switch (t) {
    case D3DPT_POINTLIST: mode = GL_POINTS; return true;
    case D3DPT_LINELIST: mode = GL_LINES; return true;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; return true;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; return true;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; return true;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; return true;
    default: return false;
    }
}

// Gives the number of vertices or indices a draw consumes. Lists use fresh vertices for each
// primitive, strips and fans share them: five triangles take 15 as a list and 7 as a strip or fan.
// An unknown type gives 0, and draw refuses it through primitivemode.
UINT vertexcount(D3DPRIMITIVETYPE t, UINT prims)
{
    switch (t) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return prims + 2;
    default: return 0;
    }
}

// How one Direct3D element type is described to glVertexAttribPointer. bytes is the element's size
// in the vertex and serves the end-of-buffer check in draw.
struct AttribFormat {
    GLint size;
    GLenum type;
    GLboolean normalised;
    UINT bytes;
};

// Returns false for a type the draw path cannot feed to OpenGL, and draw then skips the element.
// The N types are normalised: a SHORT2N value of 32767 reaches the program as 1.0, while SHORT2
// passes it as 32767.0.
bool attribformat(BYTE t, AttribFormat& f)
{
    switch (t) {
    case D3DDECLTYPE_FLOAT1: f = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: f = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: f = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: f = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA as the size puts the channels
    // back in order, and OpenGL accepts it only with normalised data.
    case D3DDECLTYPE_D3DCOLOR: f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: f = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_UBYTE4N: f = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2: f = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: f = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_SHORT2N: f = {2, GL_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT4N: f = {4, GL_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_USHORT2N: f = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_USHORT4N: f = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_FLOAT16_2: f = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_4: f = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    default: return false;
    }
}

// Callback of dl_iterate_phdr; returning 0 keeps the walk going. RTLD_NOLOAD finds a library only
// if it is already in the process, and RTLD_NODELETE marks it as not to be unloaded. That mark
// outlives the dlclose, which merely gives back the reference taken here. An object with an empty
// name is passed over.
int pinlibrary(struct dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name && *name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "_mesa") || std::strstr(name, "libLLVM") || std::strstr(name, "libEGL") || std::strstr(name, "libGL")))
        if (void* h = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(h);
    return 0;
}

// What LightEnable puts in a slot that no SetLight call has filled: a white directional light
// shining along positive z, with no ambient or specular part.
const D3DLIGHT9 kDefaultLight = {D3DLIGHT_DIRECTIONAL, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

void pinopengl()
{
    dl_iterate_phdr(pinlibrary, nullptr);
}

// ---------------------------------------------------------------------------------------
Device::Device(Direct3D* d, UINT a, D3DDEVTYPE t, HWND f, DWORD flags) : d3d(d), adapter(a), devtype(t), focus(f), behaviour(flags)
{
    d3d->AddRef();
}

// Tears down in dependency order: references held by a recording and by the current state, then
// the targets and swap chain, then the OpenGL names of surviving children, and the context last,
// since the glDelete calls need it current. If init failed before making a context, the OpenGL
// part is skipped.
Device::~Device()
{
    if (recordstart) {
        releasestate(*recordstart);
        delete recordstart;
        recordstart = nullptr;
    }
    if (context) {
        makecurrent();
        releasestate(state);
        if (rendertarget)
            rendertarget->Release();
        if (depthstencil)
            depthstencil->Release();
        rendertarget = depthstencil = nullptr;
        destroyswapchain();
        // Objects the game still holds keep their memory but lose their OpenGL names.
        std::set<DeviceChild*> left = children;
        // Walks a copy of the set, so that a child leaving through disown meanwhile cannot upset
        // the iteration.
        for (DeviceChild* c : left)
            c->releasegl();
        children.clear();
        for (auto& [k, p] : ffpprograms)
            destroyprogram(p);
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
    if (cursor)
        SDL_FreeCursor(cursor);
    d3d->Release();
}

// Called before OpenGL work so that the calls reach this device's context even if another was made
// current in between. It does nothing when there is no context yet.
void Device::makecurrent()
{
    if (context && SDL_GL_GetCurrentContext() != context)
        SDL_GL_MakeCurrent(window, context);
}

// children holds plain pointers without references: an object has to leave through disown before
// it is freed, or the destructor would call releasegl on a dead pointer.
void Device::adopt(DeviceChild* c)
{
    children.insert(c);
}

void Device::disown(DeviceChild* c)
{
    children.erase(c);
}

// Builds the OpenGL side once, then leaves everything that depends on the presentation parameters
// to Reset. The window comes from hDeviceWindow, or from the focus window when that is null.
HRESULT Device::init(D3DPRESENT_PARAMETERS* params)
{
    HWND w = params->hDeviceWindow ? params->hDeviceWindow : focus;
    window = platformsdlwindow(w);
    if (!window)
        return D3DERR_INVALIDCALL;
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
    // With clip control OpenGL can use Direct3D's 0..1 clip-space depth directly. Without it depth
    // runs from -1 to 1, and setuniforms sends zfix as 1 to tell the program so. The version query
    // needs a current context, so it cannot move up.
    clipcontrol = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (clipcontrol)
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenFramebuffers(1, &fbo);
    glGenFramebuffers(1, &readfbo);
    glGenFramebuffers(1, &resolvefbo);
    glGetIntegerv(GL_MAX_SAMPLES, &maxsamples);
    // One vertex array object serves every draw, as the core profile refuses to draw without one.
    // draw therefore has to undo the attribute setup of the call before it.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &streamvbo);
    glGenBuffers(1, &streamibo);
    glGenSamplers(D3D_MAX_SAMPLERS, samplers);
    glBindVertexArray(vao);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return Reset(params);
}

// Returns the sample count to allocate, with 0 meaning single-sampled. A request is lowered to the
// driver's maximum: 8 samples with a maximum of 4 gives 4, and with a maximum of 1 gives 0.
GLint Device::samplecount(D3DMULTISAMPLE_TYPE type) const
{
    // NONMASKABLE asks for the driver's own choice by quality level: none is reported, so it
    // stays single-sampled, like every type outside 2..16.
    if (type < D3DMULTISAMPLE_2_SAMPLES || type > D3DMULTISAMPLE_16_SAMPLES)
        return 0;
    GLint n = std::min<GLint>(static_cast<GLint>(type), maxsamples);
    return n >= 2 ? n : 0;
}

// Fills the gaps in pp, checks it and creates the back buffer and optional depth buffer. It can
// fail after the back buffer exists, so Reset runs destroyswapchain on failure. Whatever
// BackBufferCount says, one surface is made, and GetBackBuffer returns it for each valid index.
HRESULT Device::createswapchain()
{
    // A zero side takes the window's size, each side separately: 0 x 600 in an 800 x 500 window
    // becomes 800 x 600. A window that reports no size counts as 1.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (pp.BackBufferWidth == 0)
            pp.BackBufferWidth = ww > 0 ? static_cast<UINT>(ww) : 1;
        if (pp.BackBufferHeight == 0)
            pp.BackBufferHeight = wh > 0 ? static_cast<UINT>(wh) : 1;
    }
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!iscolourformat(pp.BackBufferFormat))
        return D3DERR_INVALIDCALL;
    if (pp.BackBufferCount == 0)
        pp.BackBufferCount = 1;
    if (pp.BackBufferWidth > 8192 || pp.BackBufferHeight > 8192)
        return D3DERR_INVALIDCALL;
    backbuffer = new Surface(this, Surface::COLOURTARGET, pp.BackBufferWidth, pp.BackBufferHeight, pp.BackBufferFormat, D3DUSAGE_RENDERTARGET,
        D3DPOOL_DEFAULT, pp.MultiSampleType, pp.MultiSampleQuality);
    if (pp.EnableAutoDepthStencil) {
        if (!isdepthformat(pp.AutoDepthStencilFormat))
            return D3DERR_INVALIDCALL;
        // Shares the back buffer's size and multisampling, because bindtargets leaves out a depth
        // buffer whose sample count differs from the colour target's.
        autodepth = new Surface(this, Surface::DEPTH, pp.BackBufferWidth, pp.BackBufferHeight, pp.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
            D3DPOOL_DEFAULT, pp.MultiSampleType, pp.MultiSampleQuality);
    }
    return D3D_OK;
}

// Gives up only the swap chain's own references. A surface still held elsewhere lives on, which is
// why Reset and the destructor also release the two target slots.
void Device::destroyswapchain()
{
    if (backbuffer)
        backbuffer->Release();
    if (autodepth)
        autodepth->Release();
    backbuffer = autodepth = nullptr;
}

// Replaces the swap chain and returns the device to its default state; init uses it for the first
// setup too. The old surfaces are let go before new ones are made. If the new parameters are
// refused, no target is bound: Clear then fails and draw does nothing until one is set again.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    makecurrent();
    if (rendertarget)
        rendertarget->Release();
    if (depthstencil)
        depthstencil->Release();
    rendertarget = depthstencil = nullptr;
    destroyswapchain();
    pp = *params;
    // The desktop mode is the starting point, so its pixel format carries over while the size and
    // any given refresh rate are replaced. The mode is set before the switch to full screen, which
    // uses it.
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
    // createswapchain completes pp, and the completed values go back through params, so a caller
    // that passed zero sizes learns the real ones.
    HRESULT hr = createswapchain();
    if (FAILED(hr)) {
        destroyswapchain();
        return hr;
    }
    *params = pp;
    SDL_GL_SetSwapInterval(pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // The target slots take references of their own, so that SetRenderTarget can release the slot
    // without destroying the back buffer.
    rendertarget = backbuffer;
    rendertarget->AddRef();
    depthstencil = autodepth;
    if (depthstencil)
        depthstencil->AddRef();
    // Forces the next bindtargets to attach afresh. Without this, a new surface given the OpenGL
    // name of a deleted one would look already attached.
    boundcolour = bounddepth = ~0u;
    // Runs once the targets are in place, because the default viewport and scissor take the render
    // target's size.
    setdefaultstate();
    inscene = false;
    // A new back buffer starts black, as the window does.
    bindtargets();
    // glClear obeys the scissor test and the write masks, so settings left by an earlier draw
    // could keep parts of the new buffers uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (depthstencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    return D3D_OK;
}

// Sets the states to their starting values. The memsets cover those that start at zero, and the
// lines after them name the rest. releasestate has to come first, since the object pointers
// further down are cleared without a Release of their own.
void Device::setdefaultstate()
{
    releasestate(state);
    DWORD* rs = state.rs;
    std::memset(rs, 0, sizeof state.rs);
    rs[D3DRS_ZENABLE] = pp.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = f2dw(0.0f);
    rs[D3DRS_FOGEND] = f2dw(1.0f);
    rs[D3DRS_FOGDENSITY] = f2dw(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = f2dw(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = f2dw(1.0f);
    rs[D3DRS_POINTSCALE_A] = f2dw(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = f2dw(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = 3;  // cubic
    rs[D3DRS_NORMALDEGREE] = 1;  // linear
    rs[D3DRS_MINTESSELLATIONLEVEL] = f2dw(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = f2dw(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = f2dw(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        DWORD* t = state.tss[s];
        std::memset(t, 0, sizeof state.tss[s]);
        // Only stage 0 starts active, multiplying its texture with the current colour.
        // selectprogram stops at the first disabled stage, so the later ones stay out until they
        // are enabled in turn.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (DWORD s = 0; s < D3D_MAX_SAMPLERS; ++s) {
        DWORD* p = state.samp[s];
        std::memset(p, 0, sizeof state.samp[s]);
        p[D3DSAMP_ADDRESSU] = p[D3DSAMP_ADDRESSV] = p[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        p[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        p[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        p[D3DSAMP_MAXANISOTROPY] = 1;
        state.textures[s] = nullptr;
    }
    state.world = state.view = state.projection = identity();
    for (auto& m : state.texturematrix)
        m = identity();
    UINT w = rendertarget ? rendertarget->width : pp.BackBufferWidth;
    UINT h = rendertarget ? rendertarget->height : pp.BackBufferHeight;
    state.viewport = {0, 0, w, h, 0.0f, 1.0f};
    state.scissor = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    std::memset(&state.material, 0, sizeof state.material);
    state.lights.clear();
    std::memset(state.clipplanes, 0, sizeof state.clipplanes);
    state.fvf = 0;
    state.decl = nullptr;
    state.vs = nullptr;
    state.ps = nullptr;
    for (auto& s : state.streams)
        s = StreamSource{};
    state.indices = nullptr;
    effectprogram = nullptr;
}

// Copies state from s into the device: everything when m is null, otherwise the parts the mask
// marks. Plain values are assigned directly. Textures, declaration, streams and indices go through
// their Set methods, so that references move with the pointers. EndStateBlock uses the unmasked
// form to undo a recording.
void Device::applystate(const DeviceState& s, const StateMask* m)
{
    // The m && tests at the calls keep a null mask from being read; want then turns their false
    // into true, because no mask means take everything.
    auto want = [&](bool b) { return !m || b; };
    for (DWORD i = 0; i < D3DRS_COUNT; ++i)
        if (want(m && m->rs[i]))
            state.rs[i] = s.rs[i];
    for (DWORD st = 0; st < D3D_MAX_TEXTURE_STAGES; ++st)
        for (DWORD t = 0; t < D3DTSS_COUNT; ++t)
            if (want(m && m->tss[st][t]))
                state.tss[st][t] = s.tss[st][t];
    for (DWORD i = 0; i < D3D_MAX_SAMPLERS; ++i) {
        for (DWORD t = 0; t < D3DSAMP_COUNT; ++t)
            if (want(m && m->samp[i][t]))
                state.samp[i][t] = s.samp[i][t];
        if (want(m && m->textures[i]))
            SetTexture(i, s.textures[i]);
    }
    if (want(m && m->world))
        state.world = s.world;
    if (want(m && m->view))
        state.view = s.view;
    if (want(m && m->projection))
        state.projection = s.projection;
    if (want(m && m->texturematrix))
        std::memcpy(state.texturematrix, s.texturematrix, sizeof state.texturematrix);
    if (want(m && m->viewport))
        state.viewport = s.viewport;
    if (want(m && m->material))
        state.material = s.material;
    if (want(m && m->lights))
        state.lights = s.lights;
    if (want(m && m->clipplanes))
        std::memcpy(state.clipplanes, s.clipplanes, sizeof state.clipplanes);
    if (want(m && m->scissor))
        state.scissor = s.scissor;
    // SetFVF is what drops a current declaration. fvf is assigned again afterwards because
    // SetVertexDeclaration leaves it alone, while s may hold a different code beneath its
    // declaration.
    if (want(m && m->vertexformat)) {
        if (s.decl)
            SetVertexDeclaration(s.decl);
        else
            SetFVF(s.fvf);
        state.fvf = s.fvf;
    }
    // These setters also clear effectprogram, so the next draw uses a fixed-function program
    // unless effectprogram is set again.
    if (want(m && m->shaders)) {
        SetVertexShader(s.vs);
        SetPixelShader(s.ps);
    }
    if (want(m && m->streams))
        for (UINT i = 0; i < D3D_MAX_STREAMS; ++i)
            SetStreamSource(i, s.streams[i].buffer, s.streams[i].offset, s.streams[i].stride);
    if (want(m && m->indices))
        SetIndices(s.indices);
}

// ---------------------------------------------------------------------------------------
HRESULT Device::GetDirect3D(IDirect3D9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    d3d->AddRef();
    *out = d3d;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    return d3d->GetDeviceCaps(adapter, devtype, caps);
}

HRESULT Device::GetDisplayMode(UINT, D3DDISPLAYMODE* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    if (!pp.Windowed) {
        *mode = {pp.BackBufferWidth, pp.BackBufferHeight, pp.FullScreen_RefreshRateInHz ? pp.FullScreen_RefreshRateInHz : 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    return d3d->GetAdapterDisplayMode(adapter, mode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p)
{
    if (!p)
        return D3DERR_INVALIDCALL;
    *p = {adapter, devtype, focus, behaviour};
    return D3D_OK;
}

HRESULT Device::SetCursorProperties(UINT x, UINT y, IDirect3DSurface9* bitmap)
{
    auto* s = static_cast<Surface*>(bitmap);
    if (!s)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!s->readpixels(px))
        return D3DERR_INVALIDCALL;
    // SDL does not copy here: surf points into px, so px has to outlive it. The row pitch is four
    // bytes a pixel.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), static_cast<int>(s->width), static_cast<int>(s->height), 32,
        static_cast<int>(s->width * 4), SDL_PIXELFORMAT_ARGB8888);
    if (!surf)
        return D3DERR_INVALIDCALL;
    SDL_Cursor* c = SDL_CreateColorCursor(surf, static_cast<int>(x), static_cast<int>(y));
    SDL_FreeSurface(surf);
    if (!c)
        return D3D_OK;  // no mouse (headless): nothing to show
    // The new cursor becomes current before the old one is freed, so that the old one is no longer
    // in use. While the cursor is hidden the new one is only stored, and ShowCursor sets it later.
    if (cursorshown)
        SDL_SetCursor(c);
    if (cursor)
        SDL_FreeCursor(cursor);
    cursor = c;
    return D3D_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD)
{
    platformwarpcursor(window, x, y);
}

BOOL Device::ShowCursor(BOOL show)
{
    BOOL was = cursorshown;
    cursorshown = show != FALSE;
    if (cursor && cursorshown)
        SDL_SetCursor(cursor);
    return was;
}

HRESULT Device::GetRasterStatus(UINT, D3DRASTER_STATUS* s)
{
    if (!s)
        return D3DERR_INVALIDCALL;
    *s = {FALSE, 0};
    return D3D_OK;
}

void Device::GetGammaRamp(UINT, D3DGAMMARAMP* ramp)
{
    if (!ramp)
        return;
    // A straight ramp: multiplying by 257 spreads 0..255 over the full 16-bit range, so 128
    // becomes 32896 and 255 becomes exactly 65535.
    for (int i = 0; i < 256; ++i)
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = static_cast<WORD>(i * 257);
}

// Writes the frame as a bitmap when the environment variable names a path, and does nothing when
// it is unset or empty. Present calls it after resolve. readpixels delivers four bytes a pixel,
// hence the pitch.
void Device::writecapture()
{
    const char* path = std::getenv("DROVANEL_CAPTURE");
    if (!path || !*path || !backbuffer)
        return;
    std::vector<uint8_t> px;
    if (backbuffer->readpixels(px))
        writebmp24(path, px.data(), backbuffer->width, backbuffer->height, backbuffer->width * 4);
}

// Blits the back buffer into the window's default framebuffer and swaps. The rectangles and window
// override are ignored: the whole buffer goes to the whole window. A call between BeginScene and
// EndScene is refused. The back buffer keeps its contents, from which GetFrontBufferData reads.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (inscene)
        return D3DERR_INVALIDCALL;
    makecurrent();
    // The blit reads the texture tex, so a multisampled picture has to be resolved into it first.
    backbuffer->resolve();
    writecapture();
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &ww, &wh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readfbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backbuffer->tex, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test would crop the clear and the blit, and the colour mask would affect the
    // clear. Neither is put back, because applyrasterstate sets both again for each draw.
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
    // Equal sizes copy pixel for pixel; otherwise the picture is stretched with linear filtering,
    // as when 640 x 480 goes to a 1280 x 960 window.
    bool same = ww == static_cast<int>(backbuffer->width) && wh == static_cast<int>(backbuffer->height);
    // The back buffer holds row 0 at the bottom of OpenGL's image: flip into the window.
    glBlitFramebuffer(0, 0, static_cast<GLint>(backbuffer->width), static_cast<GLint>(backbuffer->height), 0, wh, ww, 0,
        GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    SDL_GL_SwapWindow(window);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearcolour[0], clearcolour[1], clearcolour[2], clearcolour[3]);
    // The attachments of fbo were not touched here, so boundcolour and bounddepth still describe
    // them and need no reset.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapchain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out)
{
    if (!out || swapchain != 0 || index >= pp.BackBufferCount || !backbuffer)
        return D3DERR_INVALIDCALL;
    backbuffer->AddRef();
    *out = backbuffer;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
HRESULT Device::CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT fmt, D3DPOOL pool, IDirect3DTexture9** out, HANDLE*)
{
    // The result pointer is cleared before the other checks, so that after a refusal the caller
    // holds null and not an old value. The buffer and surface methods below follow the same order.
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    UINT full = miplevelcount(w, h);
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
        levels = levels == 0 ? full : levels;
    // Zero asks for the full mip chain, and a request beyond it is cut: if the full chain has 9
    // levels, 0 and 12 both give 9, while 3 stays 3.
    if (levels == 0 || levels > full)
        levels = full;
    makecurrent();
    *out = new Texture(this, w, h, levels, usage, fmt, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out, HANDLE*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || length > (1u << 30))
        return D3DERR_INVALIDCALL;
    *out = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT fmt, D3DPOOL pool, IDirect3DIndexBuffer9** out, HANDLE*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || length > (1u << 30) || (fmt != D3DFMT_INDEX16 && fmt != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *out = new IndexBuffer(this, length, usage, fmt, pool);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT w, UINT h, D3DFORMAT fmt, D3DMULTISAMPLE_TYPE ms, DWORD quality, BOOL, IDirect3DSurface9** out, HANDLE*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt))
        return D3DERR_INVALIDCALL;
    *out = new Surface(this, Surface::COLOURTARGET, w, h, fmt, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, ms, quality);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT fmt, D3DMULTISAMPLE_TYPE ms, DWORD quality, BOOL, IDirect3DSurface9** out, HANDLE*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !isdepthformat(fmt))
        return D3DERR_INVALIDCALL;
    *out = new Surface(this, Surface::DEPTH, w, h, fmt, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, ms, quality);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT fmt, D3DPOOL pool, IDirect3DSurface9** out, HANDLE*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt) || pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Built without a device, so the owner is set and adopt called by hand; being in children lets
    // the device's destructor reach it.
    Surface* s = new Surface(nullptr, Surface::MEMORY, w, h, fmt, 0, pool);
    s->owner = this;
    adopt(s);
    *out = s;
    return D3D_OK;
}

static bool samesize(Surface* a, Surface* b)
{
    return a && b && a->width == b->width && a->height == b->height;
}

// Copies a rectangle without scaling, by way of system memory: both surfaces are read whole, the
// rows are copied over the destination's pixels, and that picture is written back. Pixels outside
// the rectangle survive because the destination was read first.
HRESULT Device::UpdateSurface(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst, const POINT* dstpoint)
{
    auto* s = static_cast<Surface*>(src);
    auto* d = static_cast<Surface*>(dst);
    if (!s || !d)
        return D3DERR_INVALIDCALL;
    RECT r = srcrect ? *srcrect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    POINT p = dstpoint ? *dstpoint : POINT{0, 0};
    LONG w = r.right - r.left, h = r.bottom - r.top;
    // The rows are copied without further checks, so the rectangle has to lie inside the source
    // and its moved copy inside the destination. Empty and reversed rectangles are refused too.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > static_cast<LONG>(s->width) || r.bottom > static_cast<LONG>(s->height) ||
        p.x < 0 || p.y < 0 || p.x + w > static_cast<LONG>(d->width) || p.y + h > static_cast<LONG>(d->height))
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> a, b;
    if (!s->readpixels(a) || !d->readpixels(b))
        return D3DERR_INVALIDCALL;
    // Offsets count four bytes a pixel: with a destination 64 wide and a point of (2, 3), the
    // first row starts at (3 * 64 + 2) * 4 = 776.
    for (LONG y = 0; y < h; ++y)
        std::memcpy(&b[(static_cast<size_t>(p.y + y) * d->width + static_cast<size_t>(p.x)) * 4],
            &a[(static_cast<size_t>(r.top + y) * s->width + static_cast<size_t>(r.left)) * 4], static_cast<size_t>(w) * 4);
    return d->writepixels(b.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Both textures must have the same top-level size, so that equal level numbers mean equal sizes.
// Only levels that both have are copied, and one that cannot be read is passed over without
// failing the call.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* src, IDirect3DBaseTexture9* dst)
{
    Texture* s = texturefrom(src);
    Texture* d = texturefrom(dst);
    if (!s || !d || s->width != d->width || s->height != d->height)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    for (UINT l = 0; l < std::min(s->levels, d->levels); ++l)
        if (s->readlevel(l, px))
            d->writelevel(l, px.data());
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst)
{
    auto* s = static_cast<Surface*>(rt);
    auto* d = static_cast<Surface*>(dst);
    if (!samesize(s, d) || !s->gltexture())
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!s->readpixels(px))
        return D3DERR_INVALIDCALL;
    return d->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Hands out the back buffer as it stands, including anything drawn since the last Present.
HRESULT Device::GetFrontBufferData(UINT, IDirect3DSurface9* dst)
{
    auto* d = static_cast<Surface*>(dst);
    if (!samesize(backbuffer, d))
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!backbuffer->readpixels(px))
        return D3DERR_INVALIDCALL;
    return d->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Surfaces that both have OpenGL textures are blitted by the driver; otherwise the pixels are
// scaled in system memory. Depth surfaces, empty rectangles and rectangles reaching outside their
// surface are refused before either way is chosen.
HRESULT Device::StretchRect(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst, const RECT* dstrect, D3DTEXTUREFILTERTYPE filter)
{
    auto* s = static_cast<Surface*>(src);
    auto* d = static_cast<Surface*>(dst);
    if (!s || !d || s->kind == Surface::DEPTH || d->kind == Surface::DEPTH)
        return D3DERR_INVALIDCALL;
    RECT sr = srcrect ? *srcrect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    RECT dr = dstrect ? *dstrect : RECT{0, 0, static_cast<LONG>(d->width), static_cast<LONG>(d->height)};
    if (sr.left < 0 || sr.top < 0 || sr.right > static_cast<LONG>(s->width) || sr.bottom > static_cast<LONG>(s->height) || sr.left >= sr.right || sr.top >= sr.bottom ||
        dr.left < 0 || dr.top < 0 || dr.right > static_cast<LONG>(d->width) || dr.bottom > static_cast<LONG>(d->height) || dr.left >= dr.right || dr.top >= dr.bottom)
        return D3DERR_INVALIDCALL;
    makecurrent();
    if (s->gltexture() && d->gltexture()) {
        // Through the resolved pictures: a multisampled blit cannot scale.
        s->resolve();
        d->resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readfbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->gltexture(), s->gllevel());
        // Borrows the drawing framebuffer for the destination, so the remembered attachments are
        // invalidated below. The depth buffer is detached because one with another sample count
        // would make the framebuffer incomplete.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->gltexture(), d->gllevel());
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        boundcolour = bounddepth = ~0u;
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
            filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        // The blit wrote only the resolved picture; a multisampled destination needs the result in
        // its samples too, or later drawing would continue from the old contents.
        d->pushtosamples();
        return D3D_OK;
    }
    std::vector<uint8_t> a, b;
    if (!s->readpixels(a) || !d->readpixels(b))
        return D3DERR_INVALIDCALL;
    LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    for (LONG y = 0; y < dh; ++y)
        for (LONG x = 0; x < dw; ++x) {
            // Picks the source pixel by integer division: widening 2 pixels to 4 reads columns 0,
            // 0, 1, 1. As x stays below dw, the step stays below sw and so inside the source
            // rectangle. This path does not look at filter.
            LONG sx = sr.left + x * sw / dw, sy = sr.top + y * sh / dh;
            std::memcpy(&b[(static_cast<size_t>(dr.top + y) * d->width + static_cast<size_t>(dr.left + x)) * 4],
                &a[(static_cast<size_t>(sy) * s->width + static_cast<size_t>(sx)) * 4], 4);
        }
    return d->writepixels(b.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Reads the whole surface, overwrites the rectangle and writes it all back, so the rest is
// preserved. The rectangle is cut to the surface instead of being refused; one entirely outside
// changes no pixels.
HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour)
{
    auto* s = static_cast<Surface*>(surface);
    if (!s || s->kind == Surface::DEPTH)
        return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, static_cast<LONG>(s->width));
    r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(s->height));
    std::vector<uint8_t> px;
    if (!s->readpixels(px))
        return D3DERR_INVALIDCALL;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            std::memcpy(&px[(static_cast<size_t>(y) * s->width + static_cast<size_t>(x)) * 4], &colour, 4);
    return s->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* rt)
{
    auto* s = static_cast<Surface*>(rt);
    if (index != 0 || !s || !s->gltexture())
        return D3DERR_INVALIDCALL;
    // AddRef comes before Release so that setting the surface already in place cannot destroy it.
    // The OpenGL attachment is left to the next bindtargets.
    s->AddRef();
    if (rendertarget)
        rendertarget->Release();
    rendertarget = s;
    // Setting a target resets the viewport and scissor to the whole of it.
    state.viewport = {0, 0, s->width, s->height, 0.0f, 1.0f};
    state.scissor = {0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** out)
{
    if (!out || index != 0)
        return D3DERR_INVALIDCALL;
    *out = rendertarget;
    if (!rendertarget)
        return D3DERR_NOTFOUND;
    rendertarget->AddRef();
    return D3D_OK;
}

// Null is allowed and turns depth and stencil off for later draws, whatever the render states say.
// The sample count is not compared here; bindtargets decides whether the pair fits.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* z)
{
    auto* s = static_cast<Surface*>(z);
    if (s && s->kind != Surface::DEPTH)
        return D3DERR_INVALIDCALL;
    if (s)
        s->AddRef();
    if (depthstencil)
        depthstencil->Release();
    depthstencil = s;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = depthstencil;
    if (!depthstencil)
        return D3DERR_NOTFOUND;
    depthstencil->AddRef();
    return D3D_OK;
}

// inscene guards the pairing of BeginScene and EndScene and keeps Present out of an open scene.
// Draw calls do not check it.
HRESULT Device::BeginScene()
{
    if (inscene)
        return D3DERR_INVALIDCALL;
    inscene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!inscene)
        return D3DERR_INVALIDCALL;
    inscene = false;
    makecurrent();
    glFlush();
    return D3D_OK;
}

// Attaches the current targets to fbo, and must run before a draw or clear because the setters
// only store pointers. The last attached names are remembered, so unchanged targets cost no
// attachment calls. Code that attaches something else to fbo has to reset boundcolour and
// bounddepth to ~0u.
void Device::bindtargets()
{
    makecurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    bool ms = rendertarget && rendertarget->msrbo;
    GLuint colour = !rendertarget ? 0 : ms ? rendertarget->msrbo : rendertarget->gltexture();
    GLint level = rendertarget ? rendertarget->gllevel() : 0;
    // OpenGL cannot draw with colour and depth of different sample counts (Direct3D asks for
    // matching ones): such a pair draws without depth rather than not at all.
    GLint coloursamples = ms ? rendertarget->samples : 0;
    bool depthfits = depthstencil && (!rendertarget || depthstencil->samples == coloursamples);
    GLuint depth = depthfits ? depthstencil->renderbuffer() : 0;
    if (colour != boundcolour || level != boundlevel || ms != boundcolourms) {
        if (ms) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        } else {
            // A texture attachment replaces a renderbuffer one, and the other way round.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, level);
        }
        boundcolour = colour;
        boundlevel = level;
        boundcolourms = ms;
    }
    if (depth != bounddepth) {
        bool stencil = depthfits && depthstencil->format != D3DFMT_D16 && depthstencil->format != D3DFMT_D16_LOCKABLE;
        // Both depth and stencil points are emptied first. Going from a D24S8 buffer to a D16 one
        // attaches depth alone, and the old stencil attachment would otherwise stay behind.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        bounddepth = depth;
    }
    // The samples are about to change, so the resolved texture no longer counts as current.
    if (ms)
        rendertarget->msdirty = true;
}

// Clears the chosen buffers within the viewport, or within the given rectangles cut to it. glClear
// takes no rectangle, so each one becomes a scissored clear. Depth or stencil requested without a
// depth surface is left out, and with nothing left to clear the call succeeds.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if ((count && !rects) || !rendertarget)
        return D3DERR_INVALIDCALL;
    bindtargets();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        colourvalue(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // The masks are opened because glClear obeys them and the last draw may have closed them.
        // They stay open, as applyrasterstate sets what the next draw needs.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) && depthstencil) {
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && depthstencil) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask)
        return D3D_OK;
    const D3DVIEWPORT9& v = state.viewport;
    LONG vx0 = static_cast<LONG>(v.X), vy0 = static_cast<LONG>(v.Y);
    LONG vx1 = vx0 + static_cast<LONG>(v.Width), vy1 = vy0 + static_cast<LONG>(v.Height);
    glEnable(GL_SCISSOR_TEST);
    auto one = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        // Rectangles are clipped to the viewport.
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x1 <= x0 || y1 <= y0)
            return;
        // y needs no flip, since row 0 of the picture is the bottom row of OpenGL's image. With a
        // viewport from 0 to 640, a rectangle from 600 to 700 is cut to x 600, width 40.
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(mask);
    };
    if (count == 0)
        one(vx0, vy0, vx1, vy1);
    for (DWORD i = 0; i < count; ++i)
        one(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

// Finds where a transform is stored, or null for types the device does not keep. On null,
// SetTransform and MultiplyTransform succeed without effect, and GetTransform reports the
// identity.
static D3DMATRIX* transformslot(DeviceState& s, D3DTRANSFORMSTATETYPE t)
{
    if (t == D3DTS_WORLD)
        return &s.world;
    if (t == D3DTS_VIEW)
        return &s.view;
    if (t == D3DTS_PROJECTION)
        return &s.projection;
    if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7)
        return &s.texturematrix[t - D3DTS_TEXTURE0];
    return nullptr;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m)
{
    D3DMATRIX* slot = transformslot(state, t);
    if (!m)
        return D3DERR_INVALIDCALL;
    if (slot)
        *slot = *m;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX* m)
{
    D3DMATRIX* slot = transformslot(state, t);
    if (!m)
        return D3DERR_INVALIDCALL;
    *m = slot ? *slot : identity();
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m)
{
    D3DMATRIX* slot = transformslot(state, t);
    if (!m)
        return D3DERR_INVALIDCALL;
    if (slot) {
        // The new matrix goes on the left, so with Direct3D's row vectors it acts before the
        // stored one. If the slot doubles x and m adds 3, then x = 1 becomes 4 and then 8.
        D3DXMATRIX a(*m), b(*slot), r;
        D3DXMatrixMultiply(&r, &a, &b);
        *slot = r;
    }
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* v)
{
    if (!v)
        return D3DERR_INVALIDCALL;
    state.viewport = *v;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* v)
{
    if (!v)
        return D3DERR_INVALIDCALL;
    *v = state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* m)
{
    if (!m)
        return D3DERR_INVALIDCALL;
    state.material = *m;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* m)
{
    if (!m)
        return D3DERR_INVALIDCALL;
    *m = state.material;
    return D3D_OK;
}

// Bounds the growth of the light list, which is resized to reach the highest index used: a light
// at index 4095 already makes 4096 slots.
static constexpr DWORD kMaxLightIndex = 4096;

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || index >= kMaxLightIndex || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (state.lights.size() <= index)
        state.lights.resize(index + 1);
    state.lights[index].light = *light;
    state.lights[index].set = true;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (!light || index >= state.lights.size() || !state.lights[index].set)
        return D3DERR_INVALIDCALL;
    *light = state.lights[index].light;
    return D3D_OK;
}

// An index that was not filled before gets the default light first, so that the drawing code finds
// a complete description in an enabled slot. Disabling such an index creates it too.
HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLightIndex)
        return D3DERR_INVALIDCALL;
    if (state.lights.size() <= index)
        state.lights.resize(index + 1);
    LightSlot& l = state.lights[index];
    if (!l.set) {
        l.light = kDefaultLight;
        l.set = true;
    }
    l.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    // An enabled light is reported as 128, so callers have to test for non-zero and not compare
    // with TRUE.
    if (!enable || index >= state.lights.size() || !state.lights[index].set)
        return D3DERR_INVALIDCALL;
    *enable = state.lights[index].enabled ? 128 : 0;
    return D3D_OK;
}

// Setting a plane does not enable it; the bits of D3DRS_CLIPPLANEENABLE do, one for each of the
// six.
HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    if (!plane || index >= 6)
        return D3DERR_INVALIDCALL;
    std::memcpy(state.clipplanes[index], plane, sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= 6)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, state.clipplanes[index], sizeof(float) * 4);
    return D3D_OK;
}

// Only records the value. selectprogram, setuniforms and applyrasterstate read the table at the
// next draw, so changes between two draws cost no OpenGL calls.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE s, DWORD v)
{
    if (s >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    state.rs[s] = v;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE s, DWORD* v)
{
    if (!v || s >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    *v = state.rs[s];
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9** sb)
{
    if (!sb)
        return D3DERR_INVALIDCALL;
    *sb = new StateBlock(this);
    return D3D_OK;
}

// While recording, Set calls change the device as usual; at the end the block takes what
// differs from the state at the start, and the device goes back to that state, so the
// recorded changes reach the device only when the block is applied.
HRESULT Device::BeginStateBlock()
{
    if (recordstart)
        return D3DERR_INVALIDCALL;
    // The snapshot gets references of its own; without them a texture replaced during the
    // recording could be destroyed before EndStateBlock puts it back.
    recordstart = new DeviceState(state);
    addrefstate(*recordstart);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** sb)
{
    if (!sb || !recordstart)
        return D3DERR_INVALIDCALL;
    // Order matters: the difference is taken and the block built while the device still has the
    // recorded state. Then applystate puts the old state back, taking its own references, and only
    // after that may the snapshot drop the ones it held.
    auto mask = std::make_unique<StateMask>(statediff(state, *recordstart));
    *sb = new StateBlock(this, std::move(mask));
    applystate(*recordstart);
    releasestate(*recordstart);
    delete recordstart;
    recordstart = nullptr;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = stage < D3D_MAX_SAMPLERS ? state.textures[stage] : nullptr;
    if (*out)
        (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* tex)
{
    if (stage >= D3D_MAX_SAMPLERS)
        return D3D_OK;  // displacement and vertex samplers: not used
    // Takes the new reference before dropping the old one, so setting the texture that is already
    // there cannot free it. SetVertexDeclaration, SetStreamSource and SetIndices keep the same
    // order.
    if (tex)
        tex->AddRef();
    if (state.textures[stage])
        state.textures[stage]->Release();
    state.textures[stage] = tex;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD* v)
{
    if (!v || stage >= D3D_MAX_TEXTURE_STAGES || t >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    *v = state.tss[stage][t];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v)
{
    if (stage >= D3D_MAX_TEXTURE_STAGES || t >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    state.tss[stage][t] = v;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD* v)
{
    if (!v || s >= D3D_MAX_SAMPLERS || t >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    *v = state.samp[s][t];
    return D3D_OK;
}

// An unknown sampler is accepted and ignored, as in SetTexture, while an unknown state type is an
// error. GetSamplerState refuses both.
HRESULT Device::SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v)
{
    if (s >= D3D_MAX_SAMPLERS)
        return D3D_OK;
    if (t >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    state.samp[s][t] = v;
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* passes)
{
    if (passes)
        *passes = 1;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* r)
{
    if (!r)
        return D3DERR_INVALIDCALL;
    state.scissor = *r;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* r)
{
    if (!r)
        return D3DERR_INVALIDCALL;
    *r = state.scissor;
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out)
{
    if (!e || !out)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> v;
    // Stream 0xFF marks the end of the list. The length check stops a list without that mark, and
    // the stream check lets draw index state.streams without testing again. The elements are
    // copied, so the caller may free its array.
    for (UINT i = 0; e[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH || e[i].Stream >= D3D_MAX_STREAMS || e[i].Type >= D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        v.push_back(e[i]);
    }
    *out = new VertexDeclaration(this, std::move(v));
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* d)
{
    auto* decl = static_cast<VertexDeclaration*>(d);
    if (decl)
        decl->AddRef();
    if (state.decl)
        state.decl->Release();
    state.decl = decl;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = state.decl;
    if (state.decl)
        state.decl->AddRef();
    return D3D_OK;
}

// An FVF code replaces the declaration.
HRESULT Device::SetFVF(DWORD fvf)
{
    if (state.decl)
        state.decl->Release();
    state.decl = nullptr;
    state.fvf = fvf;
    return D3D_OK;
}

// Reports 0 while a declaration is in force, although the stored code is kept beneath it.
HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state.decl ? 0 : state.fvf;
    return D3D_OK;
}

HRESULT Device::CreateVertexShader(const DWORD*, IDirect3DVertexShader9** shader)
{
    if (shader)
        *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

// Accepts only null, which still has an effect: it drops effectprogram, so draws return to the
// fixed-function programs. SetPixelShader does the same, so either call is enough.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    if (shader)
        return D3DERR_INVALIDCALL;
    effectprogram = nullptr;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader)
{
    if (shader)
        *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    if (shader)
        return D3DERR_INVALIDCALL;
    effectprogram = nullptr;
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

// Offset and stride are stored as given; draw compares them with the buffer's size, since only
// there is the number of vertices known.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride)
{
    if (stream >= D3D_MAX_STREAMS)
        return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBuffer*>(vb);
    if (b)
        b->AddRef();
    if (state.streams[stream].buffer)
        state.streams[stream].buffer->Release();
    state.streams[stream] = {b, offset, stride};
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vb, UINT* offset, UINT* stride)
{
    if (stream >= D3D_MAX_STREAMS || !vb || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *vb = state.streams[stream].buffer;
    if (*vb)
        (*vb)->AddRef();
    *offset = state.streams[stream].offset;
    *stride = state.streams[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* ib)
{
    auto* b = static_cast<IndexBuffer*>(ib);
    if (b)
        b->AddRef();
    if (state.indices)
        state.indices->Release();
    state.indices = b;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ib)
{
    if (!ib)
        return D3DERR_INVALIDCALL;
    *ib = state.indices;
    if (*ib)
        (*ib)->AddRef();
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
// Drawing

const Program* Device::selectprogram(bool rhw, const std::vector<D3DVERTEXELEMENT9>& elements)
{
    // effectprogram takes precedence. Otherwise the states that shape the shader source are
    // gathered in an FfpDesc, whose key finds a finished program in the cache or leads to a new
    // one. Plain values such as colours and matrices are not part of it; setuniforms sends those.
    if (effectprogram)
        return effectprogram;
    FfpDesc d;
    // Zeroing serves the cache: fields skipped below, such as the material sources without
    // lighting, have the same value each time, so states that make no difference do not lead to
    // separate programs.
    std::memset(&d, 0, sizeof d);
    d.rhw = rhw;
    for (const auto& e : elements) {
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0)
            d.hasnormal = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0)
            d.hasdiffuse = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1)
            d.hasspecular = 1;
    }
    const DWORD* rs = state.rs;
    d.lighting = !rhw && rs[D3DRS_LIGHTING];
    if (d.lighting) {
        d.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
        d.localviewer = rs[D3DRS_LOCALVIEWER] != 0;
        d.colorvertex = rs[D3DRS_COLORVERTEX] != 0;
        d.diffusesrc = static_cast<uint8_t>(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
        d.ambientsrc = static_cast<uint8_t>(rs[D3DRS_AMBIENTMATERIALSOURCE]);
        d.specularsrc = static_cast<uint8_t>(rs[D3DRS_SPECULARMATERIALSOURCE]);
        d.emissivesrc = static_cast<uint8_t>(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
        int n = 0;
        // Takes enabled lights in index order up to the limit. setuniforms walks the list in the
        // same way, and the two must stay alike, or light data would meet the wrong type in the
        // program: lights 1 and 4 become 0 and 1 in both places.
        for (const auto& l : state.lights)
            if (l.set && l.enabled && n < D3D_MAX_LIGHTS)
                d.lighttypes[n++] = static_cast<uint8_t>(l.light.Type);
    }
    d.specular = rs[D3DRS_SPECULARENABLE] != 0;
    d.fog = rs[D3DRS_FOGENABLE] != 0;
    if (d.fog) {
        d.fogtable = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE;
        // Table fog wins over vertex fog when both are set, and range-based fog applies to vertex
        // fog only.
        d.fogmode = static_cast<uint8_t>(d.fogtable ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE]);
        d.rangefog = rs[D3DRS_RANGEFOGENABLE] != 0 && !d.fogtable;
    }
    for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        const DWORD* t = state.tss[s];
        FfpStage& st = d.stages[s];
        st.colorop = static_cast<uint8_t>(t[D3DTSS_COLOROP]);
        // The first disabled stage ends the chain, so settings of later stages stay out of the
        // description.
        if (st.colorop == D3DTOP_DISABLE)
            break;
        st.carg0 = static_cast<uint8_t>(t[D3DTSS_COLORARG0]);
        st.carg1 = static_cast<uint8_t>(t[D3DTSS_COLORARG1]);
        st.carg2 = static_cast<uint8_t>(t[D3DTSS_COLORARG2]);
        st.alphaop = static_cast<uint8_t>(t[D3DTSS_ALPHAOP]);
        st.aarg0 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG0]);
        st.aarg1 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG1]);
        st.aarg2 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG2]);
        st.result = static_cast<uint8_t>(t[D3DTSS_RESULTARG]);
        st.texcoord = static_cast<uint8_t>(t[D3DTSS_TEXCOORDINDEX] & 7);
        Texture* tx = texturefrom(state.textures[s]);
        st.hastexture = tx && tx->hasgl();
    }
    std::string key = d.key();
    auto it = ffpprograms.find(key);
    // A program that failed to build stays in the cache with id 0. Later draws with that state
    // then fail at once, without compiling and printing the log again.
    if (it != ffpprograms.end())
        return it->second.id ? &it->second : nullptr;
    std::string vs, fs, log;
    ffpsources(d, vs, fs);
    Program p = buildprogram(vs, fs, &log);
    if (!p.id)
        std::fprintf(stderr, "Direct3D: fixed-function program failed:\n%s\n", log.c_str());
    else {
        // The unit numbers stay fixed (uTex0 is unit 0, uTex1 unit 1), so they are set once at
        // creation. Uniforms belong to the program, which has to be in use for that.
        glUseProgram(p.id);
        for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
            std::string n = "uTex" + std::to_string(s);
            GLint loc = p.uniform(n.c_str());
            if (loc >= 0)
                glUniform1i(loc, s);
        }
    }
    auto& slot = ffpprograms[key];
    slot = p;
    return slot.id ? &slot : nullptr;
}

// Sends the values the program reads as uniforms; a negative location means it lacks that one,
// which is skipped. The early returns cut off what a case does not need: effect programs take only
// the first group, transformed vertices no matrices, and unlit ones no material or lights.
void Device::setuniforms(const Program& p, bool ffp, bool rhw)
{
    const D3DVIEWPORT9& v = state.viewport;
    // A zero side counts as 1, which avoids dividing by zero below. Normalised coordinates span 2
    // across the viewport, so 1 / vw is half a pixel there: 0.0015625 at a width of 640.
    float vw = v.Width ? static_cast<float>(v.Width) : 1.0f, vh = v.Height ? static_cast<float>(v.Height) : 1.0f;
    if (p.pixel >= 0)
        glUniform2f(p.pixel, 1.0f / vw, 1.0f / vh);
    if (p.zfix >= 0)
        glUniform1f(p.zfix, clipcontrol ? 0.0f : 1.0f);
    // With the alpha test off, ALWAYS is sent, so the program needs no separate switch. The
    // reference goes out in 0..255, not scaled to 0..1.
    if (p.alphafunc >= 0)
        glUniform1i(p.alphafunc, state.rs[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(state.rs[D3DRS_ALPHAFUNC]) : static_cast<GLint>(D3DCMP_ALWAYS));
    if (p.alpharef >= 0)
        glUniform1f(p.alpharef, static_cast<float>(state.rs[D3DRS_ALPHAREF] & 0xFF));
    // Disabled planes become (0, 0, 0, 1), which keeps every point with w > 0: some
    // drivers clip by every distance a program writes, enabled or not.
    float planes[6][4];
    for (int i = 0; i < 6; ++i) {
        bool on = (state.rs[D3DRS_CLIPPLANEENABLE] >> i) & 1;
        for (int k = 0; k < 4; ++k)
            planes[i][k] = on ? state.clipplanes[i][k] : (k == 3 ? 1.0f : 0.0f);
    }
    if (!ffp) {
        // Shader clip planes are in clip space.
        if (p.clipplanes >= 0)
            glUniform4fv(p.clipplanes, 6, &planes[0][0]);
        return;
    }
    auto mat = [&](const char* name, const D3DMATRIX& m) {
        // Direct3D's rows are uploaded as OpenGL's columns without transposing, so the row-vector
        // product v * M becomes M * v in the program.
        GLint loc = p.uniform(name);
        if (loc >= 0)
            glUniformMatrix4fv(loc, 1, GL_FALSE, &m._11);
    };
    auto vec4 = [&](const char* name, const float* f, int count = 1) {
        GLint loc = p.uniform(name);
        if (loc >= 0)
            glUniform4fv(loc, count, f);
    };
    GLint loc;
    if ((loc = p.uniform("uViewport")) >= 0)
        glUniform4f(loc, static_cast<float>(v.X), static_cast<float>(v.Y), vw, vh);
    float c[4];
    colourvalue(state.rs[D3DRS_TEXTUREFACTOR], c);
    vec4("uTFactor", c);
    colourvalue(state.rs[D3DRS_FOGCOLOR], c);
    vec4("uFogColour", c);
    float consts[8][4];
    for (int s = 0; s < 8; ++s)
        colourvalue(state.tss[s][D3DTSS_CONSTANT], consts[s]);
    vec4("uConstant", &consts[0][0], 8);
    float fog[4] = {dw2f(state.rs[D3DRS_FOGSTART]), dw2f(state.rs[D3DRS_FOGEND]), dw2f(state.rs[D3DRS_FOGDENSITY]), 0};
    vec4("uFog", fog);
    if (rhw)
        return;
    mat("uWorld", state.world);
    mat("uView", state.view);
    mat("uProj", state.projection);
    vec4("uClipWorld", &planes[0][0], 6);
    if (!state.rs[D3DRS_LIGHTING])
        return;
    D3DXMATRIX wv, inv;
    D3DXMATRIX world(state.world), view(state.view);
    D3DXMatrixMultiply(&wv, &world, &view);
    // A world matrix that flattens an object, such as a scale of 0, has no inverse. The identity
    // then stands in, so the normals stay finite.
    if (!D3DXMatrixInverse(&inv, nullptr, &wv))
        D3DXMatrixIdentity(&inv);
    // Normals go through the inverse transpose; as uploaded (row vectors), that is the
    // transpose of the inverse's upper 3x3 read column-wise.
    float nm[9];
    // Fills three columns of three floats, as glUniformMatrix3fv reads them. If world-view only
    // doubles x, nm[0] is 0.5 and the other diagonal entries are 1.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            nm[r * 3 + col] = inv.m[col][r];
    if ((loc = p.uniform("uNormalMatrix")) >= 0)
        glUniformMatrix3fv(loc, 1, GL_FALSE, nm);
    const D3DMATERIAL9& m = state.material;
    vec4("uMatDiffuse", &m.Diffuse.r);
    vec4("uMatAmbient", &m.Ambient.r);
    vec4("uMatSpecular", &m.Specular.r);
    vec4("uMatEmissive", &m.Emissive.r);
    if ((loc = p.uniform("uMatPower")) >= 0)
        glUniform1f(loc, m.Power);
    colourvalue(state.rs[D3DRS_AMBIENT], c);
    vec4("uAmbient", c);
    float ld[8][4] = {}, ls[8][4] = {}, la[8][4] = {}, lp[8][4] = {}, ldir[8][4] = {}, latt[8][4] = {}, lspot[8][4] = {};
    int n = 0;
    for (const auto& slot : state.lights) {
        if (!slot.set || !slot.enabled || n >= D3D_MAX_LIGHTS)
            continue;
        const D3DLIGHT9& l = slot.light;
        std::memcpy(ld[n], &l.Diffuse, 16);
        std::memcpy(ls[n], &l.Specular, 16);
        std::memcpy(la[n], &l.Ambient, 16);
        D3DXVECTOR3 pos(l.Position), dir(l.Direction), pv, dv;
        // Lights are given in world space and the normal matrix leads to view space, so the view
        // matrix alone brings the lights there too. The direction is transformed without
        // translation and normalised afterwards.
        D3DXVec3TransformCoord(&pv, &pos, &view);
        D3DXVec3TransformNormal(&dv, &dir, &view);
        D3DXVec3Normalize(&dv, &dv);
        lp[n][0] = pv.x, lp[n][1] = pv.y, lp[n][2] = pv.z, lp[n][3] = 1;
        // Turned around to point towards the light, as a diffuse dot product needs it.
        ldir[n][0] = -dv.x, ldir[n][1] = -dv.y, ldir[n][2] = -dv.z;
        latt[n][0] = l.Attenuation0, latt[n][1] = l.Attenuation1, latt[n][2] = l.Attenuation2, latt[n][3] = l.Range;
        // Theta and Phi are full cone angles, and the angle from the axis is half of that: a Phi
        // of 90 degrees gives cos 45 = 0.707.
        lspot[n][0] = std::cos(l.Theta / 2), lspot[n][1] = std::cos(l.Phi / 2), lspot[n][2] = l.Falloff;
        ++n;
    }
    vec4("uLightDiffuse", &ld[0][0], 8);
    vec4("uLightSpecular", &ls[0][0], 8);
    vec4("uLightAmbient", &la[0][0], 8);
    vec4("uLightPos", &lp[0][0], 8);
    vec4("uLightDir", &ldir[0][0], 8);
    vec4("uLightAtt", &latt[0][0], 8);
    vec4("uLightSpot", &lspot[0][0], 8);
}

// Translates the recorded states into OpenGL before each draw, with multisampling as the one
// setting that is remembered between calls. This is what allows Clear, Present and StretchRect to
// leave masks and the scissor test changed.
void Device::applyrasterstate()
{
    const DWORD* rs = state.rs;
    const D3DVIEWPORT9& v = state.viewport;
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
    bool depth = depthstencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(comparison(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(depth && rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        // Without separate alpha blending, the colour factors serve the alpha channel as well, in
        // their alpha form.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            glBlendFuncSeparate(blendfactor(rs[D3DRS_SRCBLEND], false), blendfactor(rs[D3DRS_DESTBLEND], false),
                blendfactor(rs[D3DRS_SRCBLENDALPHA], true), blendfactor(rs[D3DRS_DESTBLENDALPHA], true));
            glBlendEquationSeparate(blendop(rs[D3DRS_BLENDOP]), blendop(rs[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFuncSeparate(blendfactor(rs[D3DRS_SRCBLEND], false), blendfactor(rs[D3DRS_DESTBLEND], false),
                blendfactor(rs[D3DRS_SRCBLEND], true), blendfactor(rs[D3DRS_DESTBLEND], true));
            glBlendEquation(blendop(rs[D3DRS_BLENDOP]));
        }
        float bf[4];
        colourvalue(rs[D3DRS_BLENDFACTOR], bf);
        glBlendColor(bf[0], bf[1], bf[2], bf[3]);
    } else {
        glDisable(GL_BLEND);
    }
    // Row 0 at the top turns Direct3D's clockwise fronts into OpenGL's counter-clockwise.
    glFrontFace(GL_CCW);
    if (rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else if (rs[D3DRS_CULLMODE] == D3DCULL_CW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // Bits 1, 2, 4 and 8 allow red, green, blue and alpha: 7 writes the colour and leaves alpha
    // alone.
    DWORD cw = rs[D3DRS_COLORWRITEENABLE];
    glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE, cw & 8 ? GL_TRUE : GL_FALSE);
    bool stencil = depthstencil && rs[D3DRS_STENCILENABLE];
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(comparison(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
        glStencilOp(stencilop(rs[D3DRS_STENCILFAIL]), stencilop(rs[D3DRS_STENCILZFAIL]), stencilop(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    // glScissor rejects a negative width or height, so a reversed rectangle becomes an empty one.
    // y needs no flip, as with the viewport.
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        const RECT& r = state.scissor;
        glScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : (rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT : GL_FILL));
    DWORD clip = rs[D3DRS_CLIPPLANEENABLE];
    for (int i = 0; i < 6; ++i) {
        if (clip & (1u << i))
            glEnable(GL_CLIP_DISTANCE0 + i);
        else
            glDisable(GL_CLIP_DISTANCE0 + i);
    }
    glPointSize(std::max(1.0f, dw2f(rs[D3DRS_POINTSIZE])));
    bool multisample = rs[D3DRS_MULTISAMPLEANTIALIAS] != FALSE;
    if (multisample != multisampleon) {
        if (multisample)
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
        multisampleon = multisample;
    }
    // Direct3D gives the constant bias in depth units, while glPolygonOffset counts the smallest
    // steps the depth buffer resolves. The factor is 2 to the 24th, the steps of a 24-bit buffer:
    // 0.0001 becomes about 1678.
    float bias = dw2f(rs[D3DRS_DEPTHBIAS]), slope = dw2f(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(slope, bias * 16777216.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Binds each unit's texture with that unit's own sampler object. Filter and wrap settings
// therefore belong to the unit and not the texture, so one texture can serve two stages with
// different settings. An empty unit gets texture 0 and its sampler is left as it was.
void Device::bindtextures()
{
    for (GLuint unit = 0; unit < D3D_MAX_SAMPLERS; ++unit) {
        Texture* t = texturefrom(state.textures[unit]);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, t ? t->tex : 0);
        if (!t)
            continue;
        const DWORD* s = state.samp[unit];
        GLuint smp = samplers[unit];
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, static_cast<GLint>(addressmode(s[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, static_cast<GLint>(addressmode(s[D3DSAMP_ADDRESSV])));
        bool minlinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum minf;
        // OpenGL folds the minification and mip filters into one value. Without mip filtering, or
        // with a single level, a plain filter is chosen; otherwise both count, so linear
        // minification with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST.
        if (s[D3DSAMP_MIPFILTER] == D3DTEXF_NONE || t->levels == 1)
            minf = minlinear ? GL_LINEAR : GL_NEAREST;
        else if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minf = minlinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minf = minlinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minf));
        glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        float border[4];
        colourvalue(s[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, dw2f(s[D3DSAMP_MIPMAPLODBIAS]));
        // MAXMIPLEVEL names the largest picture to use, which OpenGL expresses as a lower limit on
        // the level: 2 keeps levels 0 and 1 from being sampled.
        glSamplerParameterf(smp, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        glBindSampler(unit, smp);
    }
    // Leaves unit 0 active, so that a later texture bind elsewhere does not land on the last unit.
    glActiveTexture(GL_TEXTURE0);
}

// The common path of the four draw calls. Vertices come from updata or, when that is null, from
// the bound streams; indices come from indexdata, from ibo, or not at all. verticesneeded is how
// many vertices the streams must hold, counted from their offset, and serves the bounds check
// only. A refused layout or program returns before anything is drawn.
HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* updata, UINT upbytes, UINT upstride,
    const void* indexdata, UINT indexbytes, GLuint ibo, UINT indexoffset, GLenum indextype, INT basevertex, UINT firstvertex,
    uint64_t verticesneeded)
{
    GLenum mode;
    if (!primitivemode(type, mode))
        return D3DERR_INVALIDCALL;
    UINT n = vertexcount(type, count);
    if (count == 0 || !rendertarget)
        return D3D_OK;
    bindtargets();
    std::vector<D3DVERTEXELEMENT9> elements = state.decl ? state.decl->elements : fvfelements(state.fvf);
    bool rhw = false;
    for (const auto& e : elements)
        rhw = rhw || e.Usage == D3DDECLUSAGE_POSITIONT;
    const Program* prog = selectprogram(rhw, elements);
    if (!prog)
        return D3DERR_INVALIDCALL;
    glBindVertexArray(vao);
    if (updata) {
        glBindBuffer(GL_ARRAY_BUFFER, streamvbo);
        glBufferData(GL_ARRAY_BUFFER, upbytes, updata, GL_STREAM_DRAW);
    }
    // The vertex array object is shared between draws, so arrays enabled for the previous layout
    // are switched off; a leftover one would read from a buffer this draw does not supply.
    for (GLuint i = 0; i < 16; ++i)
        glDisableVertexAttribArray(i);
    for (const auto& e : elements) {
        int loc = attributelocation(e.Usage, e.UsageIndex);
        AttribFormat f;
        if (loc < 0 || !attribformat(e.Type, f))
            continue;
        UINT stride, offset;
        if (updata) {
            // User memory stands for stream 0 alone; elements of other streams have no data here.
            if (e.Stream != 0)
                continue;
            stride = upstride;
            offset = e.Offset;
        } else {
            const StreamSource& s = state.streams[e.Stream];
            if (!s.buffer)
                continue;
            // Never let the driver read past a buffer: a draw that would is refused.
            uint64_t end = static_cast<uint64_t>(s.offset) + e.Offset + f.bytes + (verticesneeded ? (verticesneeded - 1) * s.stride : 0);
            // The last vertex needs only this element, not a full stride. With offset 0, element
            // offset 12, 4 bytes, stride 24 and 100 vertices, end is 12 + 4 + 99 * 24 = 2392.
            if (end > s.buffer->buffer.data.size())
                return D3DERR_INVALIDCALL;
            GLuint b = s.buffer->buffer.globject();
            if (!b)
                continue;
            glBindBuffer(GL_ARRAY_BUFFER, b);
            stride = s.stride;
            offset = s.offset + e.Offset;
        }
        glEnableVertexAttribArray(static_cast<GLuint>(loc));
        if (f.type == GL_UNSIGNED_BYTE && !f.normalised)
            glVertexAttribPointer(static_cast<GLuint>(loc), f.size, f.type, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        else
            glVertexAttribPointer(static_cast<GLuint>(loc), f.size, f.type, f.normalised, static_cast<GLsizei>(stride), reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    }
    // Attributes a program reads but the layout lacks take Direct3D's defaults.
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
    // glUniform calls act on the program in use, so this precedes setuniforms. Comparing prog with
    // effectprogram tells whether it is a fixed-function program.
    glUseProgram(prog->id);
    setuniforms(*prog, prog != effectprogram, rhw);
    applyrasterstate();
    bindtextures();
    if (indexdata || ibo) {
        // The element buffer binding is part of the vertex array object bound above. User indices
        // are copied to the start of streamibo, so the byte offset becomes 0.
        if (indexdata) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexbytes, indexdata, GL_STREAM_DRAW);
            indexoffset = 0;
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        }
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(n), indextype, reinterpret_cast<const void*>(static_cast<uintptr_t>(indexoffset)), basevertex);
    } else {
        glDrawArrays(mode, static_cast<GLint>(firstvertex), static_cast<GLsizei>(n));
    }
    return D3D_OK;
}

// The streams must reach the last vertex used: start 6 with two triangles of a list needs 6 + 6 =
// 12 vertices. The sum is made in 64 bits so that it cannot wrap.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    return draw(type, count, nullptr, 0, 0, nullptr, 0, 0, 0, GL_NONE, 0, start, static_cast<uint64_t>(start) + vertexcount(type, count));
}

// The caller's range hints, the unnamed parameters, are not used; the indices themselves are
// scanned instead. This costs a pass over the index data for each draw, and gives draw the vertex
// count for its bounds check.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT basevertex, UINT, UINT, UINT startindex, UINT count)
{
    IndexBuffer* ib = state.indices;
    if (!ib)
        return D3DERR_INVALIDCALL;
    UINT isize = ib->format == D3DFMT_INDEX32 ? 4 : 2;
    UINT n = vertexcount(type, count);
    if (static_cast<uint64_t>(startindex + n) * isize > ib->buffer.data.size())
        return D3DERR_INVALIDCALL;
    // The largest vertex the indices reach decides how much of the streams is read.
    int64_t top = -1;
    // Indices are assembled from bytes, low byte first, so the start need not be aligned for their
    // type.
    const uint8_t* at = ib->buffer.data.data() + static_cast<size_t>(startindex) * isize;
    for (UINT i = 0; i < n; ++i) {
        uint32_t index = isize == 4 ? (static_cast<uint32_t>(at[4 * i]) | (static_cast<uint32_t>(at[4 * i + 1]) << 8) |
                                         (static_cast<uint32_t>(at[4 * i + 2]) << 16) | (static_cast<uint32_t>(at[4 * i + 3]) << 24))
                                    : static_cast<uint32_t>(at[2 * i] | (at[2 * i + 1] << 8));
        // The base vertex can be negative, hence the signed 64-bit arithmetic. Indices 0, 2 and 5
        // with base 10 give top 15, and draw is told that 16 vertices are needed.
        top = std::max<int64_t>(top, static_cast<int64_t>(index) + basevertex);
    }
    // Refused when even the largest index falls below vertex 0. With no indices top stays at -1
    // and passes, and draw then returns early.
    if (top < -1 || (n && top < 0))
        return D3DERR_INVALIDCALL;
    makecurrent();
    GLuint gl = ib->buffer.globject();
    return draw(type, count, nullptr, 0, 0, nullptr, 0, gl, startindex * isize, isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, basevertex, 0,
        static_cast<uint64_t>(top + 1));
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    if (!data || stride == 0)
        return D3DERR_INVALIDCALL;
    // draw copies the vertices out of the caller's memory during the call, so the caller may reuse
    // it at once.
    UINT n = vertexcount(type, count);
    HRESULT hr = draw(type, count, static_cast<const uint8_t*>(data), n * stride, stride, nullptr, 0, 0, 0, GL_NONE, 0, 0, n);
    // As on Direct3D, stream 0 is unset after a user-memory draw.
    SetStreamSource(0, nullptr, 0, 0);
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minindex, UINT numvertices, UINT count, const void* indexdata,
    D3DFORMAT indexformat, const void* data, UINT stride)
{
    if (!data || !indexdata || stride == 0 || (indexformat != D3DFMT_INDEX16 && indexformat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT isize = indexformat == D3DFMT_INDEX32 ? 4 : 2;
    UINT n = vertexcount(type, count);
    // Each index must fall below minindex + numvertices, since that is how many vertices are
    // uploaded below. With minindex 4, numvertices 8 and a stride of 24, 12 vertices or 288 bytes
    // are sent; the data pointer stands for vertex 0.
    for (UINT i = 0; i < n; ++i) {
        uint32_t index = isize == 4 ? static_cast<const uint32_t*>(indexdata)[i] : static_cast<const uint16_t*>(indexdata)[i];
        if (index >= static_cast<uint64_t>(minindex) + numvertices)
            return D3DERR_INVALIDCALL;
    }
    HRESULT hr = draw(type, count, static_cast<const uint8_t*>(data), (minindex + numvertices) * stride, stride, indexdata, n * isize,
        0, 0, isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, 0, 0, static_cast<uint64_t>(minindex) + numvertices);
    SetStreamSource(0, nullptr, 0, 0);
    // The index buffer is unset along with stream 0, even after a failed draw, so a game has to
    // set both again before its next buffered draw.
    SetIndices(nullptr);
    return hr;
}

}  // namespace d3dgl
