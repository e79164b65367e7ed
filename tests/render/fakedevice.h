// A recording device for the drawing-layer tests: it records the calls the layer makes and
// keeps textures in memory, so the arithmetic can be checked without a display. Every other
// operation succeeds and does nothing.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "platform/d3d9/d3d9.h"

// One user-memory draw as it was submitted. The vertices are a byte copy, so a test can inspect
// them after the caller has reused its buffer.
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    // Counts primitives, not vertices; the number of vertices is the byte size of the copy divided
    // by the stride.
    UINT count;
    std::vector<unsigned char> vertices;  // count-dependent copy of the user stream
    UINT stride;
};

// Texture whose levels live in host memory, with the pitch a packed row would have.
class MemoryTexture : public IDirect3DTexture9 {
  public:
    // Allocates every level up front. A level count of 0 asks for the full mip chain, as in
    // Direct3D, and any other count is taken as given.
    MemoryTexture(UINT w, UINT h, UINT levels) : width(w), height(h) {
        if (levels == 0) {
            levels = 1;
            // Halves the larger side until it reaches 1, adding a level each time: 8 by 2 passes
            // through 8, 4 and 2, which gives 4 levels.
            for (UINT s = w > h ? w : h; s > 1; s >>= 1) ++levels;
        }
        for (UINT l = 0; l < levels; ++l) {
            // The shorter side reaches 0 first and is held at 1, so level 2 of an 8 by 2 texture
            // is 2 by 1.
            UINT lw = w >> l ? w >> l : 1, lh = h >> l ? h >> l : 1;
            sizes.push_back({lw, lh});
            // Four bytes per texel, whatever format was asked for. The fill is not zero, so a
            // texel that was never written differs from one written as zero.
            data.emplace_back(size_t(lw) * lh * 4, 0xCD);
        }
    }
    UINT width, height;
    // Runs parallel to data: the same index is the mip level in both, and the constructor adds to
    // them together.
    std::vector<std::pair<UINT, UINT>> sizes;
    std::vector<std::vector<unsigned char>> data;
    // The creator holds the first reference, so one Release with no AddRef destroys the texture.
    int refs = 1;
    // Points at the four bytes of one texel, in blue, green, red, alpha order when written as
    // little-endian A8R8G8B8. Nothing is range checked, and the pointer is good only while the
    // texture lives.
    const unsigned char* texel(UINT level, UINT x, UINT y) const {
        return &data[level][(size_t(y) * sizes[level].first + x) * 4];
    }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override {
        // The count is copied first because the member is gone once the object has deleted itself.
        int r = --refs;
        if (r == 0) delete this;
        return ULONG(r);
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return DWORD(sizes.size()); }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return D3D_OK; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    void GenerateMipSubLevels() override {}
    // Reports A8R8G8B8 for every level, matching the four-byte storage rather than the format
    // passed to CreateTexture.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level >= sizes.size()) return D3DERR_INVALIDCALL;
        // Clears the fields not filled in below, so the caller reads zeros there and not stack
        // contents.
        std::memset(desc, 0, sizeof *desc);
        desc->Format = D3DFMT_A8R8G8B8;
        desc->Width = sizes[level].first;
        desc->Height = sizes[level].second;
        return D3D_OK;
    }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    // Hands out the level's own storage, so writes through the pointer are at once visible to
    // texel. The rectangle and flags are ignored: pBits is the first texel of the level.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lr, const RECT*, DWORD) override {
        if (level >= sizes.size()) return D3DERR_INVALIDCALL;
        // Rows are packed with no padding, so a level 16 texels wide has a pitch of 64 bytes. The
        // row arithmetic in texel relies on this.
        lr->Pitch = INT(sizes[level].first * 4);
        lr->pBits = data[level].data();
        return D3D_OK;
    }
    HRESULT UnlockRect(UINT) override { return D3D_OK; }
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

  private:
    // Private, so a texture cannot be a local or be deleted from outside; it has to come from new
    // and end through Release.
    ~MemoryTexture() override = default;
};

// Tests hand this to the drawing layer and then read the public fields. The calls with a named
// parameter list near the top store their arguments, while the block of stubs at the end only
// satisfies the interface. Maps hold the latest value per slot, and a missing key means that slot
// was never set.
class RecordingDevice : public IDirect3DDevice9 {
  public:
    std::map<int, DWORD> states;                    // last value of each render state
    std::vector<std::pair<int, DWORD>> stateorder;  // every SetRenderState in order
    // Keyed by transform type and holding the last matrix set. The counter beside it also counts
    // repeats, which shows whether the layer skips redundant uploads.
    std::map<int, D3DMATRIX> transforms;
    int transformcalls = 0;
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, BOOL> lightenabled;
    std::map<DWORD, std::vector<float>> clipplanes;
    // Plain pointers with no reference taken, unlike a real device. Compare them with expected
    // textures, but do not follow one after its texture has been released. Unbinding a stage
    // stores null.
    std::map<DWORD, IDirect3DBaseTexture9*> textures;
    std::vector<RecordedDraw> draws;
    DWORD fvf = 0;
    int clears = 0;
    // Keeps its earlier value when a clear names no rectangle, so read it together with the clear
    // count.
    D3DRECT lastclearrect = {};
    DWORD lastclearflags = 0;
    D3DCOLOR lastclearcolour = 0;
    // Set to true to make CreateTexture fail as if video memory had run out, to exercise the
    // caller's failure path.
    bool refusetextures = false;
    // Every texture handed out, in order of creation. The list owns nothing, so an entry dangles
    // once the last reference is released.
    std::vector<MemoryTexture*> created;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The device is not reference counted: its lifetime belongs to the test, and no number of
    // Release calls destroys it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override {
        // Setting one state to 0 and then to 1 leaves 1 here but adds two entries to the ordered
        // list, so redundant or misordered calls can still be seen.
        states[int(s)] = v;
        stateorder.push_back({int(s), v});
        return D3D_OK;
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) override {
        // Stores the matrix by value, so the caller may change or drop its own afterwards.
        transforms[int(t)] = *m;
        ++transformcalls;
        return D3D_OK;
    }
    HRESULT SetLight(DWORD i, const D3DLIGHT9* l) override {
        lights[i] = *l;
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD i, BOOL on) override {
        lightenabled[i] = on;
        return D3D_OK;
    }
    HRESULT SetClipPlane(DWORD i, const float* p) override {
        // A plane is four coefficients, and exactly four floats are read from the caller.
        clipplanes[i] = std::vector<float>(p, p + 4);
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* t) override {
        textures[stage] = t;
        return D3D_OK;
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return D3D_OK; }
    HRESULT SetFVF(DWORD f) override {
        fvf = f;
        return D3D_OK;
    }
    // Direct3D gives a primitive count and no byte size, so the vertex count is derived from the
    // type before the stream can be copied.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override {
        UINT verts = 0;
        switch (type) {
            case D3DPT_POINTLIST: verts = count; break;
            case D3DPT_LINELIST: verts = count * 2; break;
            // Strip segments share end points: 4 lines need 5 vertices, where a line list would
            // need 8.
            case D3DPT_LINESTRIP: verts = count + 1; break;
            case D3DPT_TRIANGLELIST: verts = count * 3; break;
            // Triangle strips and fans: after the first two vertices each one adds a triangle, so
            // 2 triangles need 4 vertices, against 6 in a list.
            default: verts = count + 2; break;
        }
        const unsigned char* b = static_cast<const unsigned char*>(data);
        // The copy is vertices times stride. Two listed triangles with a stride of 24 read 6 x 24
        // = 144 bytes, so the caller's buffer must hold at least that.
        draws.push_back({type, count, std::vector<unsigned char>(b, b + size_t(verts) * stride), stride});
        return D3D_OK;
    }
    HRESULT Clear(DWORD n, const D3DRECT* r, DWORD flags, D3DCOLOR colour, float, DWORD) override {
        ++clears;
        // A count of 0 means the whole target and leaves the rectangle untouched. With several
        // rectangles only the first is kept.
        if (n > 0 && r) lastclearrect = r[0];
        lastclearflags = flags;
        lastclearcolour = colour;
        return D3D_OK;
    }
    HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9** out,
                          HANDLE*) override {
        // A refused request gives a null texture and is not added to the created list.
        if (refusetextures) {
            *out = nullptr;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        // The reference count of 1 passes to the caller through the out pointer; the device keeps
        // no reference of its own.
        MemoryTexture* t = new MemoryTexture(w, h, levels);
        created.push_back(t);
        *out = t;
        return D3D_OK;
    }

    // From here on, an empty result is zero, which is D3D_OK for an HRESULT and 0 for a count. Out
    // parameters are not written, so a caller sees success but keeps whatever its variable held
    // before.
    HRESULT TestCooperativeLevel() override { return {}; }
    UINT GetAvailableTextureMem() override { return {}; }
    HRESULT EvictManagedResources() override { return {}; }
    HRESULT GetDirect3D(IDirect3D9**) override { return {}; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return {}; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return {}; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return {}; }
    HRESULT SetCursorProperties(UINT, UINT, IDirect3DSurface9*) override { return {}; }
    void SetCursorPosition(int, int, DWORD) override {}
    BOOL ShowCursor(BOOL) override { return {}; }
    UINT GetNumberOfSwapChains() override { return {}; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return {}; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return {}; }
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return {}; }
    HRESULT GetRasterStatus(UINT, D3DRASTER_STATUS*) override { return {}; }
    void SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP*) override {}
    void GetGammaRamp(UINT, D3DGAMMARAMP*) override {}
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override {
        return {};
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override {
        return {};
    }
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                               HANDLE*) override {
        return {};
    }
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL,
                                      IDirect3DSurface9**, HANDLE*) override {
        return {};
    }
    HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) override {
        return {};
    }
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return {}; }
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return {}; }
    HRESULT GetFrontBufferData(UINT, IDirect3DSurface9*) override { return {}; }
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*,
                        D3DTEXTUREFILTERTYPE) override {
        return {};
    }
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return {}; }
    HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**,
                                        HANDLE*) override {
        return {};
    }
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return {}; }
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return {}; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return {}; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return {}; }
    HRESULT BeginScene() override { return {}; }
    HRESULT EndScene() override { return {}; }
    // Reading state back through the device yields nothing; tests look in the maps instead.
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return {}; }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return {}; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return {}; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return {}; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return {}; }
    HRESULT GetMaterial(D3DMATERIAL9*) override { return {}; }
    HRESULT GetLight(DWORD, D3DLIGHT9*) override { return {}; }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return {}; }
    HRESULT GetClipPlane(DWORD, float*) override { return {}; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return {}; }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9**) override { return {}; }
    HRESULT BeginStateBlock() override { return {}; }
    HRESULT EndStateBlock(IDirect3DStateBlock9**) override { return {}; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return {}; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return {}; }
    // Stage and sampler states are accepted but not recorded, so the state list covers render
    // states alone.
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return {}; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return {}; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return {}; }
    HRESULT ValidateDevice(DWORD*) override { return {}; }
    HRESULT SetScissorRect(const RECT*) override { return {}; }
    HRESULT GetScissorRect(RECT*) override { return {}; }
    // Draws from vertex buffers leave no trace in the draw list, which is filled by
    // DrawPrimitiveUP alone.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return {}; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return {}; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override {
        return {};
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override {
        return {};
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return {}; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return {}; }
    HRESULT GetFVF(DWORD*) override { return {}; }
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return {}; }
    HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return {}; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return {}; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return {}; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return {}; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return {}; }
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return {}; }
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return {}; }
    HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return {}; }
};
