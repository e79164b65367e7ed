// The Direct3D object: adapters are SDL displays, one HAL device type, fixed capabilities.
#include <cstdio>
#include <cstring>

#include "platform/d3d9/d3d9_testing.h"
#include "platform/d3d9/gl_device.h"
#include "platform/win32/sdl_bridge.h"

using namespace d3dgl;

namespace {

// Answers the questions a program asks before it creates a device: which adapters, modes, formats
// and capabilities exist. While this list is empty the answers come from SDL and from fixed
// tables; once it holds entries, they replace the real displays. The methods check the adapter
// number against GetAdapterCount() first, then use testadapter() to choose between the two
// sources. CreateDevice repeats the adapter and device type checks before it builds a Device, and
// Direct3DCreate9 makes the object behind it all while holding SDL video open.
std::vector<D3DTestAdapter> gTestAdapters;

// A non-empty list is the only switch, so passing an empty list to d3dtestingsetadapters has the
// same effect as restoring the real adapters.
bool scripted() { return !gTestAdapters.empty(); }

// Null has one meaning once the caller has checked the adapter against GetAdapterCount(): the
// adapter is a real display. In scripted mode that count is the length of this list, so a checked
// index finds its entry. The pointer goes into the vector and must not be kept across a change of
// adapters.
const D3DTestAdapter* testadapter(UINT adapter) {
    return adapter < gTestAdapters.size() ? &gTestAdapters[adapter] : nullptr;
}

template <class T>
bool contains(const std::vector<T>& v, T x) {
    for (const T& e : v)
        if (e == x) return true;
    return false;
}

// Reported when the video driver lists no real modes (offscreen, dummy).
const D3DDISPLAYMODE kCommonModes[] = {
    {640, 480, 60, D3DFMT_X8R8G8B8},   {800, 600, 60, D3DFMT_X8R8G8B8},   {1024, 768, 60, D3DFMT_X8R8G8B8},
    {1152, 864, 60, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8},  {1280, 768, 60, D3DFMT_X8R8G8B8},
    {1280, 800, 60, D3DFMT_X8R8G8B8},  {1280, 960, 60, D3DFMT_X8R8G8B8},  {1280, 1024, 60, D3DFMT_X8R8G8B8},
    {1360, 768, 60, D3DFMT_X8R8G8B8},  {1366, 768, 60, D3DFMT_X8R8G8B8},  {1440, 900, 60, D3DFMT_X8R8G8B8},
    {1600, 900, 60, D3DFMT_X8R8G8B8},  {1600, 1200, 60, D3DFMT_X8R8G8B8}, {1680, 1050, 60, D3DFMT_X8R8G8B8},
    {1920, 1080, 60, D3DFMT_X8R8G8B8}, {1920, 1200, 60, D3DFMT_X8R8G8B8},
};

// These SDL drivers have no screen behind them. SDL returns null while video is not started, which
// counts as a real driver here.
bool virtualdriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

// Builds the list anew on each call. EnumAdapterModes indexes it and GetAdapterModeCount returns
// its length, so both must go through this function to agree.
std::vector<D3DDISPLAYMODE> realmodes(UINT adapter) {
    std::vector<D3DDISPLAYMODE> modes;
    if (virtualdriver()) {
        for (const auto& m : kCommonModes) modes.push_back(m);
        return modes;
    }
    // SDL answers with a negative number on failure; the loop then does not run and the list is
    // empty.
    int n = SDL_GetNumDisplayModes(static_cast<int>(adapter));
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(static_cast<int>(adapter), i, &m) != 0) continue;
        // SDL gives 0 when the refresh rate is unknown, and 60 is reported in its place. The pixel
        // format is not carried over: each mode is presented as X8R8G8B8.
        D3DDISPLAYMODE d = {static_cast<UINT>(m.w), static_cast<UINT>(m.h),
                            static_cast<UINT>(m.refresh_rate ? m.refresh_rate : 60), D3DFMT_X8R8G8B8};
        // SDL can list one size and rate several times with different pixel formats. These would
        // look identical here, so only the first is kept: 1920 by 1080 at 60 in two formats
        // becomes one entry.
        bool dup = false;
        for (const auto& e : modes)
            dup = dup || (e.Width == d.Width && e.Height == d.Height && e.RefreshRate == d.RefreshRate);
        if (!dup) modes.push_back(d);
    }
    return modes;
}

// The colour formats a real adapter accepts in the Check calls below. Scripted adapters mostly
// bring their own lists.
const D3DFORMAT kColourFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
const D3DFORMAT kDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};

bool realcolour(D3DFORMAT f) {
    for (D3DFORMAT c : kColourFormats)
        if (c == f) return true;
    return false;
}

bool realdepth(D3DFORMAT f) {
    for (D3DFORMAT c : kDepthFormats)
        if (c == f) return true;
    return false;
}

}  // namespace

// Takes a copy, so the caller's list may go away afterwards. Pointers obtained earlier from
// testadapter() are no longer valid after this call.
void d3dtestingsetadapters(const std::vector<D3DTestAdapter>& adapters) { gTestAdapters = adapters; }

void d3dtestingrestoreadapters() { gTestAdapters.clear(); }

bool d3dtestingactive() { return scripted(); }

// Fills in the same capabilities for every adapter without asking OpenGL; only the adapter numbers
// vary. GetDeviceCaps uses the result as it is for real displays and replaces some fields for
// scripted ones.
D3DCAPS9 d3dfixedcaps(UINT adapter) {
    D3DCAPS9 c;
    // Fields not assigned below stay zero, which tells the program that the feature is missing.
    std::memset(&c, 0, sizeof c);
    c.DeviceType = D3DDEVTYPE_HAL;
    c.AdapterOrdinal = adapter;
    c.Caps = D3DCAPS_READ_SCANLINE;
    c.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_FULLSCREENGAMMA;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.CursorCaps = D3DCURSORCAPS_COLOR;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                          D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                          D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                   D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZFOG |
                   D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_SCISSORTEST;
    c.ZCmpCaps = D3DPCMPCAPS_ALL;
    c.SrcBlendCaps = D3DPBLENDCAPS_ALL;
    c.DestBlendCaps = D3DPBLENDCAPS_ALL;
    c.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                  D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                    D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.CubeTextureFilterCaps = c.TextureFilterCaps;
    c.VolumeTextureFilterCaps = c.TextureFilterCaps;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                           D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
    c.VolumeTextureAddressCaps = c.TextureAddressCaps;
    c.LineCaps =
        D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
    // The Create calls for textures and surfaces refuse anything larger than 8192, so these limits
    // have to change together.
    c.MaxTextureWidth = 8192;
    c.MaxTextureHeight = 8192;
    c.MaxVolumeExtent = 2048;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 8192;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = -1e8f;
    c.GuardBandTop = -1e8f;
    c.GuardBandRight = 1e8f;
    c.GuardBandBottom = 1e8f;
    c.StencilCaps = D3DSTENCILCAPS_ALL;
    // The low word of FVFCaps is the number of texture coordinate sets a vertex may have.
    c.FVFCaps = 8;
    c.TextureOpCaps = D3DTEXOPCAPS_ALL;
    // The same constant bounds the stage number in SetTextureStageState, so a program that
    // respects the caps is not refused there.
    c.MaxTextureBlendStages = D3D_MAX_TEXTURE_STAGES;
    c.MaxSimultaneousTextures = D3D_MAX_TEXTURE_STAGES;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                             D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    c.MaxActiveLights = D3D_MAX_LIGHTS;
    // SetClipPlane accepts indices 0 to 5 to match.
    c.MaxUserClipPlanes = 6;
    c.MaxVertexBlendMatrices = 1;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    // SetStreamSource and CreateVertexDeclaration check stream numbers against this same constant.
    c.MaxStreams = D3D_MAX_STREAMS;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(3, 0);
    c.MaxVertexShaderConst = 256;
    c.PixelShaderVersion = D3DPS_VERSION(3, 0);
    c.PixelShader1xMaxValue = 65504.0f;
    c.MaxNpatchTessellationLevel = 0.0f;
    // Each adapter forms a group of its own: it is its own master, has number 0 in the group, and
    // the group has one member.
    c.MasterAdapterOrdinal = adapter;
    c.AdapterOrdinalInGroup = 0;
    c.NumberOfAdaptersInGroup = 1;
    c.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N;
    // SetRenderTarget accepts index 0 only, which agrees with this count.
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                              D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.VS20Caps = {1, 24, 32, 4};
    c.PS20Caps = {0x1f, 24, 32, 4, 512};
    c.MaxVShaderInstructionsExecuted = 65535;
    c.MaxPShaderInstructionsExecuted = 65535;
    c.MaxVertexShader30InstructionSlots = 32768;
    c.MaxPixelShader30InstructionSlots = 32768;
    return c;
}

namespace d3dgl {

Direct3D::Direct3D() {
    // SDL counts the starts of a subsystem. The result is remembered so that the destructor gives
    // back a start only if this one succeeded.
    sdlstarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    pinopengl();
}

Direct3D::~Direct3D() {
    pinopengl();
    if (sdlstarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

UINT Direct3D::GetAdapterCount() {
    if (scripted()) return static_cast<UINT>(gTestAdapters.size());
    // SDL reports failure as a negative number, which becomes no adapters. Every adapter check
    // then fails.
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? static_cast<UINT>(n) : 0;
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
    if (!id || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // Clears the whole structure first, so fields not filled in below, such as the vendor number
    // of a real display, read as zero.
    std::memset(id, 0, sizeof *id);
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        // snprintf cuts names that are too long for the fixed arrays and still ends them with a
        // zero.
        std::snprintf(id->Driver, sizeof id->Driver, "%s", t->driver.c_str());
        std::snprintf(id->Description, sizeof id->Description, "%s", t->description.c_str());
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", t->devicename.c_str());
        id->VendorId = t->vendorid;
        id->DeviceId = t->deviceid;
    } else {
        const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "opengl");
        std::snprintf(id->Description, sizeof id->Description, "OpenGL on %s", name ? name : "display");
        // Windows counts displays from 1, so adapter 0 becomes \\.\DISPLAY1.
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    }
    // In the usual layout of four 16-bit parts this reads as version 9.0.0.0.
    id->DriverVersion.QuadPart = 0x0009000000000000LL;
    id->DeviceIdentifier.Data1 = 0x44524f56u;  // stable per adapter
    // The adapter number is the part that sets one identifier apart from another.
    id->DeviceIdentifier.Data2 = static_cast<WORD>(adapter);
    id->WHQLLevel = 1;
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter >= GetAdapterCount()) return 0;
    UINT n = 0;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& m : t->modes) n += m.Format == format;
        return n;
    }
    // Real displays list modes in this one format only. Other formats count 0 here, and
    // EnumAdapterModes answers D3DERR_NOTAVAILABLE for them.
    if (format != D3DFMT_X8R8G8B8) return 0;
    return static_cast<UINT>(realmodes(adapter).size());
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        // Counts matching modes only, because i++ is not reached when the format differs. If the
        // first and third of three modes match, mode 1 is the third.
        UINT i = 0;
        for (const auto& m : t->modes)
            if (m.Format == format && i++ == mode) {
                *out = m;
                return D3D_OK;
            }
        return D3DERR_INVALIDCALL;
    }
    if (format != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    auto modes = realmodes(adapter);
    // Valid numbers run from 0 to GetAdapterModeCount() - 1 for the same format.
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (!mode || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        *mode = t->current;
        return D3D_OK;
    }
    SDL_DisplayMode m;
    // When SDL cannot tell the desktop size, or gives an empty one, a plain 1024 by 768 mode is
    // returned, so callers never get a zero size from a real display.
    if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &m) != 0 || m.w <= 0 || m.h <= 0) {
        *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    *mode = {static_cast<UINT>(m.w), static_cast<UINT>(m.h),
             static_cast<UINT>(m.refresh_rate ? m.refresh_rate : 60), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                                  D3DFORMAT bbformat, BOOL windowed) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // In a window, an unknown back buffer format means that of the desktop. In full screen it is
    // left as it is, and a real adapter then refuses it.
    if (windowed && bbformat == D3DFMT_UNKNOWN) bbformat = adapterformat;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        if (!contains(t->devicetypes, devtype)) return D3DERR_NOTAVAILABLE;
        return contains(t->adapterformats, adapterformat) && contains(t->backbufferformats, bbformat)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    if (devtype != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return adapterformat == D3DFMT_X8R8G8B8 && realcolour(bbformat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat, DWORD usage,
                                    D3DRESOURCETYPE rtype, D3DFORMAT format) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // Kept for the whole method: the device type and adapter format are settled first, and the
    // resource format is then looked up in the scripted lists or the fixed ones.
    const D3DTestAdapter* t = testadapter(adapter);
    if (t) {
        if (!contains(t->devicetypes, devtype) || !contains(t->adapterformats, adapterformat))
            return D3DERR_NOTAVAILABLE;
    } else if (devtype != D3DDEVTYPE_HAL || adapterformat != D3DFMT_X8R8G8B8) {
        return D3DERR_NOTAVAILABLE;
    }
    // Depth formats are accepted only when the usage asks for depth. D24S8 without that flag falls
    // through to the colour list and is refused on a real adapter.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        bool ok = t ? contains(t->depthformats, format) : realdepth(format);
        return ok && (rtype == D3DRTYPE_SURFACE || rtype == D3DRTYPE_TEXTURE) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Only surfaces and textures pass, so cube and volume textures are reported as unavailable.
    if (rtype != D3DRTYPE_SURFACE && rtype != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    bool ok = t ? contains(t->backbufferformats, format) : realcolour(format);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT format, BOOL,
                                             D3DMULTISAMPLE_TYPE type, DWORD* quality) {
    // Set before any check, so the caller reads 0 whenever the call fails.
    if (quality) *quality = 0;
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        if (!contains(t->devicetypes, devtype)) return D3DERR_NOTAVAILABLE;
        // The format may be either a colour or a depth format, since both buffers of a
        // multisampled target are asked about through this call.
        if (!contains(t->backbufferformats, format) && !contains(t->depthformats, format))
            return D3DERR_NOTAVAILABLE;
        for (const auto& m : t->multisampletypes)
            if (m.type == type) {
                if (quality) *quality = m.qualitylevels;
                return D3D_OK;
            }
        return D3DERR_NOTAVAILABLE;
    }
    if (devtype != D3DDEVTYPE_HAL || (!realcolour(format) && !realdepth(format))) return D3DERR_NOTAVAILABLE;
    // Accepts 2, 4 and 8 samples or none. The answer comes from this list, not from asking the
    // OpenGL driver.
    if (type != D3DMULTISAMPLE_NONE && type != D3DMULTISAMPLE_2_SAMPLES && type != D3DMULTISAMPLE_4_SAMPLES &&
        type != D3DMULTISAMPLE_8_SAMPLES)
        return D3DERR_NOTAVAILABLE;
    // This is a number of levels, not the highest one, so 1 means that quality 0 is the only
    // choice.
    if (quality) *quality = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                                         D3DFORMAT rtformat, D3DFORMAT dsformat) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        // All four properties are looked up separately; a scripted adapter cannot rule out one
        // particular pair of colour and depth formats.
        bool ok = contains(t->devicetypes, devtype) && contains(t->adapterformats, adapterformat) &&
                  contains(t->backbufferformats, rtformat) && contains(t->depthformats, dsformat);
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    bool ok = devtype == D3DDEVTYPE_HAL && adapterformat == D3DFMT_X8R8G8B8 && realcolour(rtformat) &&
              realdepth(dsformat);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT src,
                                              D3DFORMAT dst) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // Scripted adapters pass with any device type here. The formats are held against the fixed
    // colour list in both modes.
    if (devtype != D3DDEVTYPE_HAL && !scripted()) return D3DERR_NOTAVAILABLE;
    return realcolour(src) && realcolour(dst) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE devtype, D3DCAPS9* caps) {
    if (!caps || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        if (!contains(t->devicetypes, devtype)) return D3DERR_NOTAVAILABLE;
        *caps = d3dfixedcaps(adapter);
        caps->DeviceType = devtype;
        // The shader versions are taken from the scripted adapter even when they are 0. For the
        // two fields after them, 0 means keep the fixed value.
        caps->VertexShaderVersion = t->vertexshaderversion;
        caps->PixelShaderVersion = t->pixelshaderversion;
        if (t->devcaps) caps->DevCaps = t->devcaps;
        if (t->presentationintervals) caps->PresentationIntervals = t->presentationintervals;
        return D3D_OK;
    }
    if (devtype != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    *caps = d3dfixedcaps(adapter);
    return D3D_OK;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT adapter) {
    if (adapter >= GetAdapterCount()) return nullptr;
    // The handle is just the adapter number plus 1, so that adapter 0 does not turn into a null
    // handle. It does not refer to a real window system object.
    return reinterpret_cast<HMONITOR>(static_cast<intptr_t>(adapter) + 1);
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE devtype, HWND focus, DWORD flags,
                               D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // *out is already null at this point, so each failure below leaves the caller with no device.
    if (!pp || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (const D3DTestAdapter* t = testadapter(adapter)) {
        if (!contains(t->devicetypes, devtype)) return D3DERR_NOTAVAILABLE;
    } else if (devtype != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    Device* dev = new Device(this, adapter, devtype, focus, flags);
    HRESULT hr = dev->init(pp);
    // The device is handed out only after init() succeeds. On failure, the reference it was
    // created with is released here, and the error from init() goes to the caller.
    if (FAILED(hr)) {
        dev->Release();
        return hr;
    }
    *out = dev;
    return D3D_OK;
}

}  // namespace d3dgl

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkversion) {
    // A program built against another SDK version gets null, which is how Direct3D 9 itself
    // reports a mismatch.
    if (sdkversion != D3D_SDK_VERSION) return nullptr;
    // Keeps video running while platformvideorefused() is asked and the object is built. If
    // nothing else uses SDL video, the count goes to 1 here, to 2 in the Direct3D constructor and
    // back to 1 at the end, so video is not shut down and restarted in between.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    if (platformvideorefused()) {
        // Every way out after a successful start has to give that start back, or SDL video would
        // stay open.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    IDirect3D9* d = new Direct3D();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the object holds its own reference
    return d;
}

// The D3DPERF calls only mark up a frame for a profiler. They do nothing here, and programs that
// call them still link and run.
int WINAPI D3DPERF_BeginEvent(D3DCOLOR, LPCWSTR) { return 0; }
int WINAPI D3DPERF_EndEvent() { return 0; }
void WINAPI D3DPERF_SetMarker(D3DCOLOR, LPCWSTR) {}
void WINAPI D3DPERF_SetRegion(D3DCOLOR, LPCWSTR) {}
// FALSE tells the program that no profiler wants the frame drawn again; TRUE would make it repeat
// the frame.
BOOL WINAPI D3DPERF_QueryRepeatFrame() { return FALSE; }
void WINAPI D3DPERF_SetOptions(DWORD) {}
// Zero means that no profiler is attached.
DWORD WINAPI D3DPERF_GetStatus() { return 0; }
