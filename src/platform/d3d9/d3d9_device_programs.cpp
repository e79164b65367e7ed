// Choosing the program a draw runs and feeding it the device's state as uniforms.
#include <cmath>
#include <cstdio>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

// Picks the program for a draw and sends it the device's state. When an effect program is set, the
// choice is between it and its opaque variant. Otherwise the state is condensed into a descriptor
// that keys a table of generated fixed-function programs, each built when first needed. draw makes
// the chosen program current and then calls setuniforms, which sends values through a cache held
// per program, so unchanged ones cost no OpenGL call. A null result means no usable program, and
// draw fails.
const Program* Device::selectprogram(bool rhw, const std::vector<D3DVERTEXELEMENT9>& elements) {
    if (effectprogram) {
        // A test that passes everything counts as no test, the same rule as for the descriptor's
        // alphatest below. The opaque variant is used only when it exists and nothing is tested.
        const bool test = state.rs[D3DRS_ALPHATESTENABLE] && state.rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
        return test || !effectopaque ? effectprogram : effectopaque;
    }
    FfpDesc d;
    // Clears padding as well as fields, because descriptors are compared with memcmp. Fields left
    // unset below, such as the lighting ones when lighting is off, then match between equal
    // states.
    std::memset(&d, 0, sizeof d);
    d.rhw = rhw;
    for (const auto& e : elements) {
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0) d.hasnormal = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) d.hasdiffuse = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) d.hasspecular = 1;
    }
    const DWORD* rs = state.rs;
    // Pre-transformed vertices are never lit, whatever the render state says.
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
        // Enabled lights are packed without gaps: with lights 0 and 3 on, their types go to slots
        // 0 and 1. setuniforms packs the light values by the same test and order, so the two loops
        // have to change together.
        for (const auto& l : state.lights)
            if (l.set && l.enabled && n < D3D_MAX_LIGHTS)
                d.lighttypes[n++] = static_cast<uint8_t>(l.light.Type);
    }
    d.clipmask = static_cast<uint8_t>(rs[D3DRS_CLIPPLANEENABLE] & 0x3F);
    d.alphatest = rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
    d.specular = rs[D3DRS_SPECULARENABLE] != 0;
    d.fog = rs[D3DRS_FOGENABLE] != 0;
    // The mode is recorded only while fog is on, so changing it with fog off does not ask for
    // another program. Table fog takes precedence over vertex fog, and range-based fog applies to
    // vertex fog only.
    if (d.fog) {
        d.fogtable = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE;
        d.fogmode = static_cast<uint8_t>(d.fogtable ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE]);
        d.rangefog = rs[D3DRS_RANGEFOGENABLE] != 0 && !d.fogtable;
    }
    for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        const DWORD* t = state.tss[s];
        FfpStage& st = d.stages[s];
        st.colorop = static_cast<uint8_t>(t[D3DTSS_COLOROP]);
        // The first disabled stage ends the chain. Later stages stay zero, so their leftover
        // settings do not lead to separate programs.
        if (st.colorop == D3DTOP_DISABLE) break;
        st.carg0 = static_cast<uint8_t>(t[D3DTSS_COLORARG0]);
        st.carg1 = static_cast<uint8_t>(t[D3DTSS_COLORARG1]);
        st.carg2 = static_cast<uint8_t>(t[D3DTSS_COLORARG2]);
        st.alphaop = static_cast<uint8_t>(t[D3DTSS_ALPHAOP]);
        st.aarg0 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG0]);
        st.aarg1 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG1]);
        st.aarg2 = static_cast<uint8_t>(t[D3DTSS_ALPHAARG2]);
        st.result = static_cast<uint8_t>(t[D3DTSS_RESULTARG]);
        // Keeps the low three bits, a coordinate set from 0 to 7; 0x00010002 gives 2.
        st.texcoord = static_cast<uint8_t>(t[D3DTSS_TEXCOORDINDEX] & 7);
        Texture* tx = texturefrom(state.textures[s]);
        st.hastexture = tx && tx->hasgl();
    }
    // Draws in a row mostly share their state: the last choice is kept apart from the table.
    if (lastffpvalid && std::memcmp(&lastffp, &d, sizeof d) == 0) return lastffpprogram;
    std::string key = d.key();
    auto it = ffpprograms.find(key);
    // A program that failed to build stays in the table with id 0, so it is found here and gives
    // null instead of being compiled again at each draw.
    if (it != ffpprograms.end()) {
        lastffp = d;
        // The remembered pointer refers to an entry inside ffpprograms, so code that removes
        // entries also has to reset lastffpvalid.
        lastffpprogram = it->second.id ? &it->second : nullptr;
        lastffpvalid = true;
        return lastffpprogram;
    }
    std::string vs, fs, log;
    ffpsources(d, vs, fs);
    Program p = buildprogram(vs, fs, &log, d.alphatest != 0, d.clipmask != 0);
    if (!p.id)
        std::fprintf(stderr, "Direct3D: fixed-function program failed:\n%s\n", log.c_str());
    else {
        // glUniform1i needs the program in use. Sampler uTexN is tied to unit N once, when the
        // program is built, because bindtextures puts the texture of stage N on unit N.
        glUseProgram(p.id);
        for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
            std::string n = "uTex" + std::to_string(s);
            GLint loc = p.uniform(n.c_str());
            if (loc >= 0) glUniform1i(loc, s);
        }
    }
    // Stored even when the build failed, which keeps the error from being printed again for the
    // same state.
    auto& slot = ffpprograms[key];
    slot = p;
    lastffp = d;
    lastffpprogram = slot.id ? &slot : nullptr;
    lastffpvalid = true;
    return lastffpprogram;
}

namespace {

// The order matters: each value indexes the byte sizes in `send`, so a new kind needs an entry
// there in the same position.
enum UniformKind { U_FLOAT1, U_INT1, U_FLOAT2, U_FLOAT4, U_MAT3, U_MAT4 };

// Sends `count` elements of a draw uniform unless the program holds these values already.
void send(const Program& p, DrawUniform u, UniformKind kind, const void* values, int count = 1) {
    const GLint loc = p.draw[u];
    // A negative location means the program has no such uniform, so nothing is sent or remembered.
    if (loc < 0) return;
    static constexpr size_t kBytes[] = {4, 4, 8, 16, 36, 64};
    const size_t bytes = kBytes[kind] * static_cast<size_t>(count);
    // OpenGL keeps uniform values per program, and so does this cache. It starts empty, so the
    // first send goes through. Setting one of these uniforms by another route would leave the
    // cache stale and a later send wrongly skipped.
    std::vector<uint8_t>& sent = p.sent[u];
    if (sent.size() == bytes && std::memcmp(sent.data(), values, bytes) == 0) return;
    sent.assign(static_cast<const uint8_t*>(values), static_cast<const uint8_t*>(values) + bytes);
    const auto* f = static_cast<const float*>(values);
    switch (kind) {
        case U_FLOAT1: glUniform1fv(loc, count, f); break;
        case U_INT1: glUniform1iv(loc, count, static_cast<const GLint*>(values)); break;
        case U_FLOAT2: glUniform2fv(loc, count, f); break;
        case U_FLOAT4: glUniform4fv(loc, count, f); break;
        case U_MAT3: glUniformMatrix3fv(loc, count, GL_FALSE, f); break;
        case U_MAT4: glUniformMatrix4fv(loc, count, GL_FALSE, f); break;
    }
}

}  // namespace

// `p` has to be the program in use. Values go out in groups with early returns: an effect program
// gets only the pixel size, depth fix, alpha test and clip planes, pre-transformed draws stop
// before the matrices, and unlit ones stop before materials and lights.
void Device::setuniforms(const Program& p, bool ffp, bool rhw) {
    const D3DVIEWPORT9& v = state.viewport;
    // A zero-sized viewport counts as 1 wide or high, which avoids a division by zero. For 800 by
    // 600 the pixel size is 1/800 by 1/600.
    float vw = v.Width ? static_cast<float>(v.Width) : 1.0f,
          vh = v.Height ? static_cast<float>(v.Height) : 1.0f;
    const float pixel[2] = {1.0f / vw, 1.0f / vh};
    send(p, DU_PIXEL, U_FLOAT2, pixel);
    const float zfix = clipcontrol ? 0.0f : 1.0f;
    send(p, DU_ZFIX, U_FLOAT1, &zfix);
    // With the test off the function sent is "always", so a program that contains the test still
    // lets each fragment through.
    const GLint alphafunc = state.rs[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(state.rs[D3DRS_ALPHAFUNC])
                                                            : static_cast<GLint>(D3DCMP_ALWAYS);
    send(p, DU_ALPHAFUNC, U_INT1, &alphafunc);
    // Stays on the 0 to 255 scale; only the low byte counts.
    const float alpharef = static_cast<float>(state.rs[D3DRS_ALPHAREF] & 0xFF);
    send(p, DU_ALPHAREF, U_FLOAT1, &alpharef);
    // Disabled planes become (0, 0, 0, 1), which keeps every point with w > 0: some
    // drivers clip by every distance a program writes, enabled or not.
    float planes[6][4];
    for (int i = 0; i < 6; ++i) {
        bool on = (state.rs[D3DRS_CLIPPLANEENABLE] >> i) & 1;
        for (int k = 0; k < 4; ++k) planes[i][k] = on ? state.clipplanes[i][k] : (k == 3 ? 1.0f : 0.0f);
    }
    if (!ffp) {
        // Shader clip planes are in clip space.
        send(p, DU_CLIPPLANES, U_FLOAT4, &planes[0][0], 6);
        return;
    }
    const float viewport[4] = {static_cast<float>(v.X), static_cast<float>(v.Y), vw, vh};
    send(p, DU_VIEWPORT, U_FLOAT4, viewport);
    float c[4];
    colourvalue(state.rs[D3DRS_TEXTUREFACTOR], c);
    send(p, DU_TFACTOR, U_FLOAT4, c);
    colourvalue(state.rs[D3DRS_FOGCOLOR], c);
    send(p, DU_FOGCOLOUR, U_FLOAT4, c);
    float consts[8][4];
    for (int s = 0; s < 8; ++s) colourvalue(state.tss[s][D3DTSS_CONSTANT], consts[s]);
    send(p, DU_CONSTANT, U_FLOAT4, &consts[0][0], 8);
    float fog[4] = {dw2f(state.rs[D3DRS_FOGSTART]), dw2f(state.rs[D3DRS_FOGEND]),
                    dw2f(state.rs[D3DRS_FOGDENSITY]), 0};
    send(p, DU_FOG, U_FLOAT4, fog);
    if (rhw) return;
    // Direct3D matrices are row-major and made for row vectors. Sent without transposing, OpenGL
    // reads each row as a column, so matrix times column vector in the shader gives the same
    // result as Direct3D's row vector times matrix.
    send(p, DU_WORLD, U_MAT4, &state.world._11);
    send(p, DU_VIEW, U_MAT4, &state.view._11);
    send(p, DU_PROJ, U_MAT4, &state.projection._11);
    send(p, DU_CLIPWORLD, U_FLOAT4, &planes[0][0], 6);
    if (!state.rs[D3DRS_LIGHTING]) return;
    D3DXMATRIX wv, inv;
    D3DXMATRIX world(state.world), view(state.view);
    // With row vectors the first transform stands on the left, so this is world and then view.
    D3DXMatrixMultiply(&wv, &world, &view);
    // A singular matrix, such as one with a scale of zero, has no inverse; the identity then
    // stands in for it.
    if (!D3DXMatrixInverse(&inv, nullptr, &wv)) D3DXMatrixIdentity(&inv);
    // Normals go through the inverse transpose; as uploaded (row vectors), that is the
    // transpose of the inverse's upper 3x3 read column-wise.
    float nm[9];
    // For example, r = 0 and col = 1 store inv.m[1][0] in nm[1].
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) nm[r * 3 + col] = inv.m[col][r];
    send(p, DU_NORMALMATRIX, U_MAT3, nm);
    const D3DMATERIAL9& m = state.material;
    send(p, DU_MATDIFFUSE, U_FLOAT4, &m.Diffuse.r);
    send(p, DU_MATAMBIENT, U_FLOAT4, &m.Ambient.r);
    send(p, DU_MATSPECULAR, U_FLOAT4, &m.Specular.r);
    send(p, DU_MATEMISSIVE, U_FLOAT4, &m.Emissive.r);
    send(p, DU_MATPOWER, U_FLOAT1, &m.Power);
    colourvalue(state.rs[D3DRS_AMBIENT], c);
    send(p, DU_AMBIENT, U_FLOAT4, c);
    float ld[8][4] = {}, ls[8][4] = {}, la[8][4] = {}, lp[8][4] = {}, ldir[8][4] = {}, latt[8][4] = {},
          lspot[8][4] = {};
    int n = 0;
    for (const auto& slot : state.lights) {
        // Has to match the packing in selectprogram, since light n here is drawn with type n
        // there. The arrays hold eight entries, so D3D_MAX_LIGHTS must not be larger than that.
        if (!slot.set || !slot.enabled || n >= D3D_MAX_LIGHTS) continue;
        const D3DLIGHT9& l = slot.light;
        std::memcpy(ld[n], &l.Diffuse, 16);
        std::memcpy(ls[n], &l.Specular, 16);
        std::memcpy(la[n], &l.Ambient, 16);
        D3DXVECTOR3 pos(l.Position), dir(l.Direction), pv, dv;
        // Lights are given in world space, so the view matrix alone brings them to view space. A
        // position takes the translation, while a direction must not and is normalised again in
        // case the view scales.
        D3DXVec3TransformCoord(&pv, &pos, &view);
        D3DXVec3TransformNormal(&dv, &dir, &view);
        D3DXVec3Normalize(&dv, &dv);
        lp[n][0] = pv.x, lp[n][1] = pv.y, lp[n][2] = pv.z, lp[n][3] = 1;
        // Negated, so the vector points towards the light and not along its rays.
        ldir[n][0] = -dv.x, ldir[n][1] = -dv.y, ldir[n][2] = -dv.z;
        latt[n][0] = l.Attenuation0, latt[n][1] = l.Attenuation1, latt[n][2] = l.Attenuation2,
        latt[n][3] = l.Range;
        // Theta and Phi are full cone angles, so half of each is measured from the axis. A Theta
        // of 60 degrees gives cos 30, about 0.866, ready to compare with a dot product.
        lspot[n][0] = std::cos(l.Theta / 2), lspot[n][1] = std::cos(l.Phi / 2), lspot[n][2] = l.Falloff;
        ++n;
    }
    // All eight entries go out whatever the number of lights, with unused ones zero, so no values
    // of a light switched off since remain in the program.
    send(p, DU_LIGHTDIFFUSE, U_FLOAT4, &ld[0][0], 8);
    send(p, DU_LIGHTSPECULAR, U_FLOAT4, &ls[0][0], 8);
    send(p, DU_LIGHTAMBIENT, U_FLOAT4, &la[0][0], 8);
    send(p, DU_LIGHTPOS, U_FLOAT4, &lp[0][0], 8);
    send(p, DU_LIGHTDIR, U_FLOAT4, &ldir[0][0], 8);
    send(p, DU_LIGHTATT, U_FLOAT4, &latt[0][0], 8);
    send(p, DU_LIGHTSPOT, U_FLOAT4, &lspot[0][0], 8);
}

}  // namespace d3dgl
