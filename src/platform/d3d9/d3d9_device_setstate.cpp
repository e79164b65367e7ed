// The device's Set and Get calls: transforms, lights, render, texture and sampler states, streams.
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

namespace {

// Keeps the fixed-function state of the device in one shared DeviceState, which the Set calls
// write and the Get calls read. Where a setter compares values, it calls beforechange() only when
// the new value differs, and does so while the old state is still in place. Objects held in the
// state own a reference: setters take the new one before dropping the old, and getters add one for
// the caller. BeginStateBlock snapshots the same state and EndStateBlock compares against that
// snapshot, so recording relies on setters storing their values here.
const D3DLIGHT9 kDefaultLight = {D3DLIGHT_DIRECTIONAL,
                                 {1, 1, 1, 0},
                                 {0, 0, 0, 0},
                                 {0, 0, 0, 0},
                                 {0, 0, 0},
                                 {0, 0, 1},
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};

}  // namespace

// Maps a transform type to its field, for example D3DTS_TEXTURE0 + 2 to texturematrix[2]. A null
// result means the type is not kept: SetTransform and MultiplyTransform then succeed without
// storing anything, and GetTransform answers with the identity matrix.
static D3DMATRIX* transformslot(DeviceState& s, D3DTRANSFORMSTATETYPE t) {
    if (t == D3DTS_WORLD) return &s.world;
    if (t == D3DTS_VIEW) return &s.view;
    if (t == D3DTS_PROJECTION) return &s.projection;
    if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7) return &s.texturematrix[t - D3DTS_TEXTURE0];
    return nullptr;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) {
    D3DMATRIX* slot = transformslot(state, t);
    if (!m) return D3DERR_INVALIDCALL;
    // The comparison is by bytes, so 0.0 and -0.0 count as different. That costs one extra
    // beforechange() and nothing else.
    if (slot && std::memcmp(slot, m, sizeof *m) != 0) {
        beforechange();
        *slot = *m;
    }
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX* m) {
    D3DMATRIX* slot = transformslot(state, t);
    if (!m) return D3DERR_INVALIDCALL;
    *m = slot ? *slot : identity();
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) {
    D3DMATRIX* slot = transformslot(state, t);
    if (!m) return D3DERR_INVALIDCALL;
    if (slot) {
        beforechange();
        // Direct3D multiplies row vectors from the left, so m * slot applies the new matrix before
        // the old one. If the slot moves x by 5 and m scales by 2, x = 1 becomes 2 and then 7.
        // Working on local copies also lets m point at the slot itself.
        D3DXMATRIX a(*m), b(*slot), r;
        D3DXMatrixMultiply(&r, &a, &b);
        *slot = r;
    }
    return D3D_OK;
}

// The viewport is stored as given, with no test against the size of the render target.
// SetRenderTarget overwrites it, so a custom viewport has to be set after the target.
HRESULT Device::SetViewport(const D3DVIEWPORT9* v) {
    if (!v) return D3DERR_INVALIDCALL;
    if (std::memcmp(&state.viewport, v, sizeof *v) != 0) beforechange();
    state.viewport = *v;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* v) {
    if (!v) return D3DERR_INVALIDCALL;
    *v = state.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* m) {
    if (!m) return D3DERR_INVALIDCALL;
    if (std::memcmp(&state.material, m, sizeof *m) != 0) beforechange();
    state.material = *m;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* m) {
    if (!m) return D3DERR_INVALIDCALL;
    *m = state.material;
    return D3D_OK;
}

// Limits how far an index can grow state.lights, since the vector is resized to index + 1. Valid
// indices run from 0 to 4095.
static constexpr DWORD kMaxLightIndex = 4096;

// Stores the light but leaves its enabled flag alone, so replacing the data of a lit slot keeps it
// lit. Unlike the setters that compare first, it calls beforechange() for each valid light.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (!light || index >= kMaxLightIndex || light->Type < D3DLIGHT_POINT ||
        light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    beforechange();
    if (state.lights.size() <= index) state.lights.resize(index + 1);
    state.lights[index].light = *light;
    state.lights[index].set = true;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    if (!light || index >= state.lights.size() || !state.lights[index].set) return D3DERR_INVALIDCALL;
    *light = state.lights[index].light;
    return D3D_OK;
}

// Enabling or disabling an index that was never set creates the light there, using kDefaultLight:
// white, directional, pointing along +z. GetLight and GetLightEnable succeed for that index from
// then on.
HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index >= kMaxLightIndex) return D3DERR_INVALIDCALL;
    // The resize has to come before the reference below is taken, because growing the vector may
    // move its elements.
    if (state.lights.size() <= index) state.lights.resize(index + 1);
    LightSlot& l = state.lights[index];
    // A slot being filled for the first time counts as a change even when the enabled flag stays
    // the same.
    if (!l.set || l.enabled != (enable != FALSE)) beforechange();
    if (!l.set) {
        l.light = kDefaultLight;
        l.set = true;
    }
    l.enabled = enable != FALSE;
    return D3D_OK;
}

// An enabled light is reported as 128, not 1, so callers must test for nonzero and not compare
// with TRUE.
HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable || index >= state.lights.size() || !state.lights[index].set) return D3DERR_INVALIDCALL;
    *enable = state.lights[index].enabled ? 128 : 0;
    return D3D_OK;
}

// The plane is four floats, and the caller's array must hold at least that many. The limit of 6
// equals MaxUserClipPlanes in d3dfixedcaps.
HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
    if (!plane || index >= 6) return D3DERR_INVALIDCALL;
    if (std::memcmp(state.clipplanes[index], plane, sizeof(float) * 4) != 0) beforechange();
    std::memcpy(state.clipplanes[index], plane, sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
    if (!plane || index >= 6) return D3DERR_INVALIDCALL;
    std::memcpy(plane, state.clipplanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE s, DWORD v) {
    // Only the state number is checked, because it indexes state.rs. The value itself is stored
    // whatever it is.
    if (s >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    if (state.rs[s] != v) beforechange();
    state.rs[s] = v;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE s, DWORD* v) {
    if (!v || s >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    *v = state.rs[s];
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9** sb) {
    if (!sb) return D3DERR_INVALIDCALL;
    *sb = new StateBlock(this);
    return D3D_OK;
}

// While recording, Set calls change the device as usual; at the end the block takes what
// differs from the state at the start, and the device goes back to that state, so the
// recorded changes reach the device only when the block is applied.
HRESULT Device::BeginStateBlock() {
    // recordstart doubles as the recording flag, so a second Begin before the matching End is
    // refused.
    if (recordstart) return D3DERR_INVALIDCALL;
    recordstart = new DeviceState(state);
    // Copying the struct copies plain pointers. The snapshot needs references of its own, since
    // later Set calls release the ones the device holds and could otherwise destroy an object the
    // snapshot still names.
    addrefstate(*recordstart);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** sb) {
    if (!sb || !recordstart) return D3DERR_INVALIDCALL;
    // The difference must be taken, and the block built, while the device still has the recorded
    // values; applystate() below puts the old ones back.
    auto mask = std::make_unique<StateMask>(statediff(state, *recordstart));
    *sb = new StateBlock(this, std::move(mask));
    applystate(*recordstart);
    // Returns the references taken by addrefstate() in BeginStateBlock. This has to follow
    // applystate(), which still reads the objects in the snapshot.
    releasestate(*recordstart);
    delete recordstart;
    recordstart = nullptr;
    return D3D_OK;
}

// A stage outside the range yields null and success, in line with SetTexture, which accepts such
// stages and ignores them.
HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = stage < D3D_MAX_SAMPLERS ? state.textures[stage] : nullptr;
    if (*out) (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* tex) {
    if (stage >= D3D_MAX_SAMPLERS) return D3D_OK;  // displacement and vertex samplers: not used
    if (state.textures[stage] != tex) beforechange();
    // The new reference is taken before the old one is dropped. If the same texture is set again
    // and the device holds its last reference, the other order would destroy it before it is
    // stored. SetVertexDeclaration, SetStreamSource and SetIndices keep the same order.
    if (tex) tex->AddRef();
    if (state.textures[stage]) state.textures[stage]->Release();
    state.textures[stage] = tex;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD* v) {
    if (!v || stage >= D3D_MAX_TEXTURE_STAGES || t >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    *v = state.tss[stage][t];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || t >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    if (state.tss[stage][t] != v) beforechange();
    state.tss[stage][t] = v;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD* v) {
    if (!v || s >= D3D_MAX_SAMPLERS || t >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    *v = state.samp[s][t];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) {
    // Sampler numbers beyond the range are accepted and dropped, as in SetTexture, while
    // GetSamplerState refuses them.
    if (s >= D3D_MAX_SAMPLERS) return D3D_OK;
    if (t >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (state.samp[s][t] != v) beforechange();
    state.samp[s][t] = v;
    return D3D_OK;
}

// The answer is one pass whatever the current state is; nothing is examined.
HRESULT Device::ValidateDevice(DWORD* passes) {
    if (passes) *passes = 1;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* r) {
    if (!r) return D3DERR_INVALIDCALL;
    if (std::memcmp(&state.scissor, r, sizeof *r) != 0) beforechange();
    state.scissor = *r;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* r) {
    if (!r) return D3DERR_INVALIDCALL;
    *r = state.scissor;
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out) {
    if (!e || !out) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> v;
    // Copies elements up to the end marker, whose stream is 0xFF; the marker itself is not stored.
    // The length test runs before each push, so a list without a marker is refused once i reaches
    // MAXD3DDECLLENGTH and is not read further. On failure *out is left untouched.
    for (UINT i = 0; e[i].Stream != 0xFF; ++i) {
        if (i >= MAXD3DDECLLENGTH || e[i].Stream >= D3D_MAX_STREAMS || e[i].Type >= D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        v.push_back(e[i]);
    }
    *out = new VertexDeclaration(this, std::move(v));
    return D3D_OK;
}

// Leaves state.fvf as it was, so setting a null declaration later brings the earlier FVF code back
// into force.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* d) {
    auto* decl = static_cast<VertexDeclaration*>(d);
    if (state.decl != decl) beforechange();
    if (decl) decl->AddRef();
    if (state.decl) state.decl->Release();
    state.decl = decl;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = state.decl;
    if (state.decl) state.decl->AddRef();
    return D3D_OK;
}

// An FVF code replaces the declaration.
HRESULT Device::SetFVF(DWORD fvf) {
    // While a declaration is set, this is a change even if the code equals state.fvf, because the
    // declaration is about to go.
    if (state.decl || state.fvf != fvf) beforechange();
    if (state.decl) state.decl->Release();
    state.decl = nullptr;
    state.fvf = fvf;
    return D3D_OK;
}

// Answers 0 while a declaration is set, since the stored FVF code is then not the one in use.
HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state.decl ? 0 : state.fvf;
    return D3D_OK;
}

// Vertex shaders cannot be created: the output is cleared so that the caller holds no stale
// pointer, and the call fails. CreatePixelShader does the same.
HRESULT Device::CreateVertexShader(const DWORD*, IDirect3DVertexShader9** shader) {
    if (shader) *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

// Only null is accepted, and it clears the effect program. SetPixelShader clears that same
// program, so a null passed to either call is enough to drop it.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (shader) return D3DERR_INVALIDCALL;
    seteffectprogram(nullptr);
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD*, IDirect3DPixelShader9** shader) {
    if (shader) *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (shader) return D3DERR_INVALIDCALL;
    seteffectprogram(nullptr);
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) {
    if (stream >= D3D_MAX_STREAMS) return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBuffer*>(vb);
    const StreamSource& was = state.streams[stream];
    // was refers to the live slot, not to a copy, so the comparison must happen before the slot is
    // overwritten below. A changed offset or stride counts as a change even with the same buffer.
    if (was.buffer != b || was.offset != offset || was.stride != stride) beforechange();
    if (b) b->AddRef();
    if (state.streams[stream].buffer) state.streams[stream].buffer->Release();
    state.streams[stream] = {b, offset, stride};
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vb, UINT* offset, UINT* stride) {
    // All three outputs are required, and nothing is written unless each of them is given.
    if (stream >= D3D_MAX_STREAMS || !vb || !offset || !stride) return D3DERR_INVALIDCALL;
    *vb = state.streams[stream].buffer;
    if (*vb) (*vb)->AddRef();
    *offset = state.streams[stream].offset;
    *stride = state.streams[stream].stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* ib) {
    auto* b = static_cast<IndexBuffer*>(ib);
    if (state.indices != b) beforechange();
    if (b) b->AddRef();
    if (state.indices) state.indices->Release();
    state.indices = b;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ib) {
    if (!ib) return D3DERR_INVALIDCALL;
    *ib = state.indices;
    if (*ib) (*ib)->AddRef();
    return D3D_OK;
}

}  // namespace d3dgl
