// The device's state as Direct3D 9 defines it after creation and reset, and state blocks applied.
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

namespace {

// Resets the device's state to Direct3D 9 defaults, and copies recorded state into the live one,
// either whole or as a mask selects. Both paths write the same `state` member that draws later
// read. Plain values are assigned directly, while textures, vertex formats, shaders, streams and
// indices are applied through the device's own setters. Render states are stored as DWORDs, so a
// float goes in as its bit pattern: 1.0f becomes 0x3F800000.
DWORD f2dw(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

}  // namespace

void Device::setdefaultstate() {
    // Must come before the object pointers in `state` are overwritten with null below, because
    // after that nothing here could still reach the objects they named.
    releasestate(state);
    DWORD* rs = state.rs;
    // Every render state not listed below keeps this zero, which reads as FALSE for switches such
    // as alpha blending and as 0.0f for floats such as the depth bias.
    std::memset(rs, 0, sizeof state.rs);
    // Depth testing starts on only when the presentation parameters asked for an automatic
    // depth-stencil surface.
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
    // Float states go in as bits, and setuniforms and applyrasterstate turn the ones they use back
    // with dw2f. Assigning 1.0f directly would store the integer 1, which reads back as a tiny
    // number near zero.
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
    rs[D3DRS_NORMALDEGREE] = 1;    // linear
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
    // Only stage 0 starts active. Stage 1 holds D3DTOP_DISABLE, which is where selectprogram stops
    // reading stages, so the default result is the stage 0 texture multiplied by the current
    // colour.
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        DWORD* t = state.tss[s];
        std::memset(t, 0, sizeof state.tss[s]);
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts on the coordinate set with its own number, so stage 3 reads set 3.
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
        // With no mip filter, bindtextures picks a minification filter that stays on one level,
        // whatever levels the texture has.
        p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        p[D3DSAMP_MAXANISOTROPY] = 1;
        state.textures[s] = nullptr;
    }
    state.world = state.view = state.projection = identity();
    for (auto& m : state.texturematrix) m = identity();
    // Viewport and scissor follow the bound render target, or the back buffer size when none is
    // bound, so a new target has to be in place before this runs. A 1280 by 720 target gives the
    // viewport {0, 0, 1280, 720, 0, 1}.
    UINT w = rendertarget ? rendertarget->width : pp.BackBufferWidth;
    UINT h = rendertarget ? rendertarget->height : pp.BackBufferHeight;
    state.viewport = {0, 0, w, h, 0.0f, 1.0f};
    // A RECT holds right and bottom edges, not a size; they equal width and height here only
    // because the origin is 0.
    state.scissor = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    std::memset(&state.material, 0, sizeof state.material);
    state.lights.clear();
    std::memset(state.clipplanes, 0, sizeof state.clipplanes);
    state.fvf = 0;
    state.decl = nullptr;
    state.vs = nullptr;
    state.ps = nullptr;
    for (auto& s : state.streams) s = StreamSource{};
    state.indices = nullptr;
    // selectprogram looks at the effect program before anything else, so one left set would keep
    // the fixed-function defaults above from being used.
    seteffectprogram(nullptr);
}

// A null mask applies all of `s`; otherwise only the parts marked in the mask change and the rest
// of the live state stays as it was.
void Device::applystate(const DeviceState& s, const StateMask* m) {
    beforechange();
    // Callers pass `m && m->field`, so a null mask is never dereferenced: the argument is then
    // false and `!m` makes the answer true.
    auto want = [&](bool b) { return !m || b; };
    for (DWORD i = 0; i < D3DRS_COUNT; ++i)
        if (want(m && m->rs[i])) state.rs[i] = s.rs[i];
    for (DWORD st = 0; st < D3D_MAX_TEXTURE_STAGES; ++st)
        for (DWORD t = 0; t < D3DTSS_COUNT; ++t)
            if (want(m && m->tss[st][t])) state.tss[st][t] = s.tss[st][t];
    for (DWORD i = 0; i < D3D_MAX_SAMPLERS; ++i) {
        for (DWORD t = 0; t < D3DSAMP_COUNT; ++t)
            if (want(m && m->samp[i][t])) state.samp[i][t] = s.samp[i][t];
        if (want(m && m->textures[i])) SetTexture(i, s.textures[i]);
    }
    if (want(m && m->world)) state.world = s.world;
    if (want(m && m->view)) state.view = s.view;
    if (want(m && m->projection)) state.projection = s.projection;
    if (want(m && m->texturematrix))
        std::memcpy(state.texturematrix, s.texturematrix, sizeof state.texturematrix);
    if (want(m && m->viewport)) state.viewport = s.viewport;
    if (want(m && m->material)) state.material = s.material;
    if (want(m && m->lights)) state.lights = s.lights;
    if (want(m && m->clipplanes)) std::memcpy(state.clipplanes, s.clipplanes, sizeof state.clipplanes);
    if (want(m && m->scissor)) state.scissor = s.scissor;
    if (want(m && m->vertexformat)) {
        // A declaration takes precedence over an FVF code, as it does in draw.
        if (s.decl)
            SetVertexDeclaration(s.decl);
        else
            SetFVF(s.fvf);
        // Set after either setter, so the live FVF ends up equal to the recorded one even when a
        // declaration was applied.
        state.fvf = s.fvf;
    }
    if (want(m && m->shaders)) {
        SetVertexShader(s.vs);
        SetPixelShader(s.ps);
    }
    // Empty slots are applied too, so a stream that was unbound in the recorded state becomes
    // unbound here.
    if (want(m && m->streams))
        for (UINT i = 0; i < D3D_MAX_STREAMS; ++i)
            SetStreamSource(i, s.streams[i].buffer, s.streams[i].offset, s.streams[i].stride);
    if (want(m && m->indices)) SetIndices(s.indices);
}

}  // namespace d3dgl
