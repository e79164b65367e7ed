// Internal to src/platform/: the OpenGL objects behind the Direct3D 9 interfaces.
//
// Conventions: every colour target (back buffer, render-target textures) stores Direct3D's
// row 0 (the top) in OpenGL's row 0, so textures, locks and read-backs need no flipping;
// vertex programs flip clip-space y to get there, which also turns Direct3D's clockwise
// front faces into OpenGL's counter-clockwise ones. Present flips once more into the window.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3dgl {

// Reference counting shared by every object of this layer.
template <class Base>
struct RefCounted : Base {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        ULONG r = --refs;
        if (r == 0) delete this;
        return r;
    }
};

class Device;

// Resources register with their device so that a device destroyed before them can drop
// their OpenGL objects while its context still exists.
struct DeviceChild {
    Device* owner = nullptr;
    virtual ~DeviceChild() = default;
    virtual void releasegl() = 0;  // delete OpenGL objects; the context is current
    // For destructors: drops the OpenGL objects and leaves the device, unless the device went first.
    void detach();
    // GetDevice for a resource of the device d (null when the device is gone).
    static HRESULT givedevice(Device* d, IDirect3DDevice9** device);
};

bool isdepthformat(D3DFORMAT f);
bool iscolourformat(D3DFORMAT f);  // the formats a texture or target may have here
UINT miplevelcount(UINT w, UINT h);

class Texture;

// A surface: a texture level, a stand-alone colour target (back buffer, CreateRenderTarget),
// a depth buffer, or plain memory.
//
// A multisampled colour target draws into a multisampled renderbuffer (msrbo) and keeps its
// single-sampled texture (tex) as the resolved picture: every read resolves first, every
// write to the texture is copied back into the samples. A multisampled depth buffer is
// simply a multisampled rbo.
class Surface final : public RefCounted<IDirect3DSurface9>, public DeviceChild {
  public:
    enum Kind { TEXTURELEVEL, COLOURTARGET, DEPTH, MEMORY };
    Surface(Device* dev, Kind kind, UINT w, UINT h, D3DFORMAT fmt, DWORD usage, D3DPOOL pool,
            D3DMULTISAMPLE_TYPE ms = D3DMULTISAMPLE_NONE, DWORD msquality = 0);
    ~Surface() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetContainer(REFIID riid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedrect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetDC(HDC*) override { return D3DERR_INVALIDCALL; }
    HRESULT ReleaseDC(HDC) override { return D3DERR_INVALIDCALL; }
    void releasegl() override;

    // The GL colour texture and level, or 0 (memory and depth surfaces).
    GLuint gltexture() const;
    GLint gllevel() const { return level; }
    GLuint renderbuffer() const { return rbo; }
    // Multisampled colour targets: brings the texture up to date with the samples, and
    // the samples up to date with the texture after it was written.
    void resolve();
    void pushtosamples();
    // Copies the pixels (A8R8G8B8 memory order, rows top first, pitch 4*w) out/in.
    bool readpixels(std::vector<uint8_t>& out);
    bool writepixels(const uint8_t* data);

    Kind kind;
    UINT width, height;
    D3DFORMAT format;
    DWORD usage;
    D3DPOOL pool;
    Texture* container = nullptr;  // TEXTURELEVEL: holds a reference
    GLint level = 0;
    GLuint tex = 0;        // COLOURTARGET
    GLuint rbo = 0;        // DEPTH
    GLuint msrbo = 0;      // multisampled COLOURTARGET: what is drawn into
    GLint samples = 0;     // samples per pixel of msrbo or a DEPTH rbo; 0 when single-sampled
    bool msdirty = false;  // msrbo holds drawing that tex does not have yet
    D3DMULTISAMPLE_TYPE mstype = D3DMULTISAMPLE_NONE;  // as asked for, reported by GetDesc
    DWORD msquality = 0;
    std::vector<uint8_t> memory;  // MEMORY
    std::vector<uint8_t> lockbuffer;
    bool locked = false;
    bool lockreadonly = false;
};

class Texture final : public RefCounted<IDirect3DTexture9>, public DeviceChild {
  public:
    Texture(Device* dev, UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT fmt, D3DPOOL pool);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return levels; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surfacelevel) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedrect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
    void releasegl() override;

    UINT levelwidth(UINT l) const { return std::max<UINT>(1, width >> l); }
    UINT levelheight(UINT l) const { return std::max<UINT>(1, height >> l); }
    bool hasgl() const { return tex != 0; }
    // Level pixels in memory order (system-memory, scratch and dynamic textures keep a copy;
    // the others are read back from the driver).
    bool readlevel(UINT l, std::vector<uint8_t>& out);
    bool writelevel(UINT l, const uint8_t* data);
    // The memory a lock of level l hands out: the kept copy, else a buffer for the lock,
    // filled from the driver when `fill` asks for the old pixels.
    std::vector<uint8_t>& levelmemory(UINT l, bool fill);

    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    GLuint tex = 0;
    std::vector<std::vector<uint8_t>> shadow;  // per level, when kept
    std::vector<std::vector<uint8_t>> lockbuffers;
    std::vector<uint8_t> lockedlevels;
    std::vector<uint8_t> lockreadonly;
    std::vector<uint8_t> written;  // per level: the driver holds pixels written to it
    bool dying = false;            // in its destructor: its pixels are not kept
};

class Buffer final : public DeviceChild {
  public:
    // `keepcopy`: the bytes are kept here and uploaded at the next draw that uses them;
    // otherwise only the driver holds them and a lock works on a copy of the locked range.
    Buffer(Device* dev, UINT length, bool keepcopy = true);
    ~Buffer() override;
    void releasegl() override;
    GLuint globject();  // creates and uploads on first use
    void markdirty(UINT offset, UINT size);
    void upload();
    UINT size() const { return length; }
    // The memory a lock of [offset, offset + bytes) hands out; finishlock puts it back.
    uint8_t* beginlock(UINT offset, UINT bytes, DWORD flags);
    void finishlock();

    UINT length;
    bool keepcopy;
    std::vector<uint8_t> data;     // the kept copy
    std::vector<uint8_t> staging;  // a lock's range when no copy is kept
    UINT stagingoffset = 0;
    bool stagingreadonly = false;
    bool everwritten = false;
    GLuint gl = 0;
    UINT dirtyfrom = 0, dirtyto = 0;
    bool locked = false;
    uint32_t version = 0;  // grows with every lock and unlock: what was derived from data is stale
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
  public:
    VertexBuffer(Device* dev, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offsettolock, UINT sizetolock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    Buffer buffer;
    DWORD usage, fvf;
    D3DPOOL pool;
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
  public:
    IndexBuffer(Device* dev, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offsettolock, UINT sizetolock, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    // The largest index of a range as last scanned (the scan runs before every indexed draw
    // and models draw the same ranges every frame).
    struct RangeTop {
        uint32_t version = ~0u;
        UINT start = 0, count = 0;
        uint32_t top = 0;
    };
    // The largest index in the n indices from startindex.
    uint32_t largestindex(UINT startindex, UINT n);

    Buffer buffer;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    RangeTop ranges[8];
    unsigned nextrange = 0;
};

class VertexDeclaration final : public RefCounted<IDirect3DVertexDeclaration9> {
  public:
    VertexDeclaration(Device* dev, std::vector<D3DVERTEXELEMENT9> elements);
    ~VertexDeclaration() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numelements) override;

    Device* owner;
    std::vector<D3DVERTEXELEMENT9> elements;  // without the end marker
};

// Vertex layout of a draw: from the declaration or the FVF code.
std::vector<D3DVERTEXELEMENT9> fvfelements(DWORD fvf);
UINT fvfstride(DWORD fvf);
// Attribute location of a declaration usage, or -1 when the usage is not passed on.
int attributelocation(BYTE usage, BYTE usageindex);

// The uniforms that draws set from the device's state (the dx_ ones in every program, the
// rest in fixed-function programs), in the order of kDrawUniformNames.
enum DrawUniform {
    DU_PIXEL,
    DU_CLIPPLANES,
    DU_ZFIX,
    DU_ALPHAFUNC,
    DU_ALPHAREF,
    DU_VIEWPORT,
    DU_TFACTOR,
    DU_FOGCOLOUR,
    DU_CONSTANT,
    DU_FOG,
    DU_WORLD,
    DU_VIEW,
    DU_PROJ,
    DU_CLIPWORLD,
    DU_NORMALMATRIX,
    DU_MATDIFFUSE,
    DU_MATAMBIENT,
    DU_MATSPECULAR,
    DU_MATEMISSIVE,
    DU_MATPOWER,
    DU_AMBIENT,
    DU_LIGHTDIFFUSE,
    DU_LIGHTSPECULAR,
    DU_LIGHTAMBIENT,
    DU_LIGHTPOS,
    DU_LIGHTDIR,
    DU_LIGHTATT,
    DU_LIGHTSPOT,
    DU_COUNT
};

// A linked program with the locations of the uniforms every draw sets.
struct Program {
    GLuint id = 0;
    bool clips = true;  // writes the clip distances of the user clip planes
    // Locations of the DrawUniform entries, -1 where absent.
    std::array<GLint, DU_COUNT> draw = [] {
        std::array<GLint, DU_COUNT> a;
        a.fill(-1);
        return a;
    }();
    // The bytes each DrawUniform last received: a draw sends only what changed, since the
    // driver revalidates its constants for every upload even of the same values.
    mutable std::vector<uint8_t> sent[DU_COUNT];
    std::unordered_map<std::string, GLint> uniforms;  // every active uniform (base name)
    struct Info {
        GLenum type;
        GLint size;
    };
    std::unordered_map<std::string, Info> info;  // type and array size by base name
    GLint uniform(const char* name) const {
        auto it = uniforms.find(name);
        return it == uniforms.end() ? -1 : it->second;
    }
};

// An effect pass's programs come in forms with and without the user clip planes; the one
// in use is told to choose again when a draw's planes do not match it.
struct EffectRefresh {
    virtual void refreshprograms() = 0;

  protected:
    ~EffectRefresh() = default;
};

// Compiles and links; empty id and the messages in *log on failure. Without `alphatest` the
// program passes every fragment whatever the alpha-test state; without `clip` it ignores
// the user clip planes.
Program buildprogram(const std::string& vertexsource, const std::string& fragmentsource, std::string* log,
                     bool alphatest = true, bool clip = true);
void destroyprogram(Program& p);
// The names of the DrawUniform entries in programs.
extern const char* const kDrawUniformNames[DU_COUNT];
// Text placed before every vertex/fragment source (version line, attribute locations,
// the conventions applied after the source's own main).
std::string vertexprelude(bool clip);
std::string vertexepilogue(bool clip);
std::string fragmentprelude();
std::string fragmentepilogue(bool alphatest = true);

// What selects a fixed-function program. Only bytes, so that it can serve as a map key.
struct FfpStage {
    uint8_t colorop, carg0, carg1, carg2, alphaop, aarg0, aarg1, aarg2, result, texcoord, hastexture;
};
struct FfpDesc {
    uint8_t rhw, hasnormal, hasdiffuse, hasspecular;
    uint8_t lighting, normalize, localviewer, specular, colorvertex;
    uint8_t diffusesrc, ambientsrc, specularsrc, emissivesrc;
    uint8_t lighttypes[D3D_MAX_LIGHTS];
    uint8_t fog, fogmode, fogtable, rangefog;
    uint8_t clipmask;
    uint8_t alphatest;  // some fragment can fail the alpha test
    FfpStage stages[D3D_MAX_TEXTURE_STAGES];
    std::string key() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};
void ffpsources(const FfpDesc& d, std::string& vertex, std::string& fragment);

// Everything a state block saves.
struct LightSlot {
    D3DLIGHT9 light;
    bool enabled = false;
    bool set = false;
};

struct StreamSource {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0, stride = 0;
};

struct DeviceState {
    DWORD rs[D3DRS_COUNT];
    DWORD tss[D3D_MAX_TEXTURE_STAGES][D3DTSS_COUNT];
    DWORD samp[D3D_MAX_SAMPLERS][D3DSAMP_COUNT];
    IDirect3DBaseTexture9* textures[D3D_MAX_SAMPLERS] = {};
    D3DMATRIX world, view, projection, texturematrix[D3D_MAX_TEXTURE_STAGES];
    D3DVIEWPORT9 viewport;
    D3DMATERIAL9 material;
    std::vector<LightSlot> lights;
    float clipplanes[6][4];
    RECT scissor;
    DWORD fvf;
    VertexDeclaration* decl = nullptr;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    StreamSource streams[D3D_MAX_STREAMS];
    IndexBuffer* indices = nullptr;
};
void addrefstate(DeviceState& s);
void releasestate(DeviceState& s);

// Which parts of a DeviceState a recorded state block holds.
struct StateMask {
    bool rs[D3DRS_COUNT] = {};
    bool tss[D3D_MAX_TEXTURE_STAGES][D3DTSS_COUNT] = {};
    bool samp[D3D_MAX_SAMPLERS][D3DSAMP_COUNT] = {};
    bool textures[D3D_MAX_SAMPLERS] = {};
    bool world = false, view = false, projection = false, texturematrix = false;
    bool viewport = false, material = false, lights = false, clipplanes = false, scissor = false;
    bool vertexformat = false, shaders = false, streams = false, indices = false;
};
// The entries in which two states differ.
StateMask statediff(const DeviceState& a, const DeviceState& b);

class Direct3D final : public RefCounted<IDirect3D9> {
  public:
    Direct3D();
    ~Direct3D() override;
    HRESULT RegisterSoftwareDevice(void*) override { return D3D_OK; }
    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displaymode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                            D3DFORMAT backbufferformat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat, DWORD usage,
                              D3DRESOURCETYPE rtype, D3DFORMAT checkformat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT surfaceformat,
                                       BOOL windowed, D3DMULTISAMPLE_TYPE type,
                                       DWORD* qualitylevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                                   D3DFORMAT rendertargetformat, D3DFORMAT depthstencilformat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT sourceformat,
                                        D3DFORMAT targetformat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE devtype, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE devtype, HWND focuswindow, DWORD behaviorflags,
                         D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** device) override;

  private:
    bool sdlstarted = false;
};

class Device final : public RefCounted<IDirect3DDevice9> {
  public:
    Device(Direct3D* d3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags);
    ~Device() override;
    HRESULT init(D3DPRESENT_PARAMETERS* pp);

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override { return 512u * 1024u * 1024u; }
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapchain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT xhotspot, UINT yhotspot, IDirect3DSurface9* cursorbitmap) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    UINT GetNumberOfSwapChains() override { return 1; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT Present(const RECT* sourcerect, const RECT* destrect, HWND destwindowoverride,
                    const void* dirtyregion) override;
    HRESULT GetBackBuffer(UINT swapchain, UINT backbuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetRasterStatus(UINT swapchain, D3DRASTER_STATUS* status) override;
    void SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP*) override {}
    void GetGammaRamp(UINT, D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedhandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                               HANDLE* sharedhandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** ib, HANDLE* sharedhandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedhandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedhandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst,
                          const POINT* dstpoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* src, IDirect3DBaseTexture9* dst) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* rendertarget, IDirect3DSurface9* destsurface) override;
    HRESULT GetFrontBufferData(UINT swapchain, IDirect3DSurface9* destsurface) override;
    HRESULT StretchRect(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst,
                        const RECT* dstrect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedhandle) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* rendertarget) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** rendertarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* zstencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zstencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** sb) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** sb) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT ValidateDevice(DWORD* numpasses) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startvertex, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT basevertex, UINT minindex, UINT numvertices,
                                 UINT startindex, UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minindex, UINT numvertices, UINT count,
                                   const void* indexdata, D3DFORMAT indexformat, const void* data,
                                   UINT stride) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vb, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ib) override;
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetDeferredDraw(D3DDeferredDraw* d) override {
        if (d && deferred != d) beforechange();
        deferred = d;
        return D3D_OK;
    }
    D3DDeferredDraw* GetDeferredDraw() override { return deferred; }

    // Internal.
    // Before the device changes a value a draw reads, draws, clears, presents, changes its
    // targets, reads pixels or resets: drawing held back above it is put out first, once.
    void beforechange() {
        if (!deferred) return;
        D3DDeferredDraw* d = deferred;
        deferred = nullptr;
        d->flushdeferred();
    }
    void makecurrent();
    void adopt(DeviceChild* c);
    void disown(DeviceChild* c);
    // The program of an effect pass; null goes back to the fixed-function programs.
    // `withouttest`, when there is one, is the same program without the alpha test: draws
    // that pass every fragment run it. `refresh`, when given, chooses the programs again
    // for a draw whose clip planes the programs do not match.
    void seteffectprogram(const Program* p, const Program* withouttest = nullptr,
                          EffectRefresh* refresh = nullptr) {
        const Program* opaque = p ? withouttest : nullptr;
        if (effectprogram != p || effectopaque != opaque) beforechange();
        effectprogram = p;
        effectopaque = opaque;
        effectrefresh = p ? refresh : nullptr;
    }
    const Program* geteffectprogram() const { return effectprogram; }
    void applystate(const DeviceState& s, const StateMask* mask = nullptr);  // through the Set calls
    DeviceState& currentstate() { return state; }
    const D3DPRESENT_PARAMETERS& presentparameters() const { return pp; }
    bool hasclipcontrol() const { return clipcontrol; }
    // OpenGL samples for a multisample type: 0 for single-sampled, else clamped to what
    // the driver can do.
    GLint samplecount(D3DMULTISAMPLE_TYPE type) const;

  private:
    HRESULT createswapchain();
    void destroyswapchain();
    void setdefaultstate();
    void bindtargets();
    // One draw: vertices from user memory (vertexdata) or the stream sources, indices from
    // user memory (indexdata), an index buffer (ibo) or none.
    HRESULT draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* vertexdata, UINT vertexbytes, UINT stride,
                 const void* indexdata, UINT indexbytes, GLuint ibo, UINT indexoffset, GLenum indextype,
                 INT basevertex, UINT firstvertex, uint64_t verticesneeded);
    const Program* selectprogram(bool rhw, const std::vector<D3DVERTEXELEMENT9>& elements);
    void setuniforms(const Program& p, bool ffp, bool rhw);
    void applyrasterstate();
    void bindtextures();
    void writecapture();

  public:
    Direct3D* d3d;
    UINT adapter;
    D3DDEVTYPE devtype;
    HWND focus;
    DWORD behaviour;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool clipcontrol = false;
    D3DPRESENT_PARAMETERS pp{};
    Surface* backbuffer = nullptr;
    Surface* autodepth = nullptr;
    Surface* rendertarget = nullptr;
    Surface* depthstencil = nullptr;
    DeviceState state;
    const Program* effectprogram = nullptr;
    const Program* effectopaque = nullptr;
    EffectRefresh* effectrefresh = nullptr;
    D3DDeferredDraw* deferred = nullptr;
    bool inscene = false;
    DeviceState* recordstart = nullptr;  // the state when recording began
    GLuint fbo = 0, readfbo = 0, resolvefbo = 0, vao = 0, streamvbo = 0, streamibo = 0;
    // Bytes of storage the user-memory streams hold: they only grow, so a draw refills them
    // in place instead of having the driver allocate fresh storage for every draw.
    GLsizeiptr streamvbosize = 0, streamibosize = 0;
    int presentedwidth = -1, presentedheight = -1;  // the window's size at the last Present
    GLint maxsamples = 0;                           // GL_MAX_SAMPLES
    bool multisampleon = true;                      // GL_MULTISAMPLE as last set (on in a new context)
    GLuint samplers[D3D_MAX_SAMPLERS] = {};
    // What the samplers and the vertex array were last given: a draw with the same layout or
    // sampler states skips the calls, which the driver would otherwise revalidate every draw.
    struct SamplerParams {
        GLint wraps, wrapt, minfilter, magfilter;
        float border[4], lodbias, minlod;
        bool operator==(const SamplerParams&) const = default;
    };
    SamplerParams samplerparams[D3D_MAX_SAMPLERS] = {};
    bool samplerset[D3D_MAX_SAMPLERS] = {};
    struct AttribBinding {
        GLint location;
        GLint size;
        GLenum type;
        GLboolean normalised;
        GLuint buffer;
        UINT stride, offset;
        bool operator==(const AttribBinding&) const = default;
    };
    std::vector<AttribBinding> attribs, newattribs;  // as bound in vao / being gathered
    // The vertex layout of the last flexible vertex format drawn with, made once per format.
    std::vector<D3DVERTEXELEMENT9> fvflist;
    DWORD fvflistfor = 0;
    bool fvflistvalid = false;
    bool attribsvalid = false;
    // A buffer object went away: the vertex array may name a recycled object id.
    void forgetvertexlayout() { attribsvalid = false; }
    GLuint boundcolour = ~0u, bounddepth = ~0u;
    GLint boundlevel = -1;
    bool boundcolourms = false;  // boundcolour names a renderbuffer, not a texture
    std::unordered_map<std::string, Program> ffpprograms;
    FfpDesc lastffp{};  // the last description looked up, and its program
    const Program* lastffpprogram = nullptr;
    bool lastffpvalid = false;
    std::set<DeviceChild*> children;
    SDL_Cursor* cursor = nullptr;
    bool cursorshown = true;
};

class StateBlock final : public RefCounted<IDirect3DStateBlock9> {
  public:
    StateBlock(Device* dev, std::unique_ptr<StateMask> mask = nullptr);
    ~StateBlock() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    Device* device;
    DeviceState saved;
    std::unique_ptr<StateMask> mask;  // null: the whole state
};

// The device behind an interface pointer (every IDirect3DDevice9 here is a Device).
inline Device* devicefrom(IDirect3DDevice9* d) { return static_cast<Device*>(d); }

// Texture behind a base-texture pointer, or null.
inline Texture* texturefrom(IDirect3DBaseTexture9* t) { return t ? static_cast<Texture*>(t) : nullptr; }

// Keeps the OpenGL driver's libraries (already loaded ones only) in memory for the life of
// the process: reopening them with every device costs time, and leak checkers can only
// name code that is still loaded at exit.
void pinopengl();
// Tunes the heap for the software rasteriser's allocations (once per process).
void keepfreedheap();

// Writes 32-bit pixels (memory order B, G, R, A; rows top first) as a 24-bit BMP.
bool writebmp24(const char* path, const uint8_t* pixels, UINT width, UINT height, UINT pitch);

}  // namespace d3dgl
