// Choosing the program a draw runs and feeding it the device's state as uniforms.
#include <cmath>
#include <cstdio>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

const Program* Device::selectprogram(bool rhw, const std::vector<D3DVERTEXELEMENT9>& elements) {
    if (effectprogram) return effectprogram;
    FfpDesc d;
    std::memset(&d, 0, sizeof d);
    d.rhw = rhw;
    for (const auto& e : elements) {
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0) d.hasnormal = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) d.hasdiffuse = 1;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) d.hasspecular = 1;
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
        for (const auto& l : state.lights)
            if (l.set && l.enabled && n < D3D_MAX_LIGHTS)
                d.lighttypes[n++] = static_cast<uint8_t>(l.light.Type);
    }
    d.alphatest = rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS;
    d.specular = rs[D3DRS_SPECULARENABLE] != 0;
    d.fog = rs[D3DRS_FOGENABLE] != 0;
    if (d.fog) {
        d.fogtable = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE;
        d.fogmode = static_cast<uint8_t>(d.fogtable ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE]);
        d.rangefog = rs[D3DRS_RANGEFOGENABLE] != 0 && !d.fogtable;
    }
    for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        const DWORD* t = state.tss[s];
        FfpStage& st = d.stages[s];
        st.colorop = static_cast<uint8_t>(t[D3DTSS_COLOROP]);
        if (st.colorop == D3DTOP_DISABLE) break;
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
    if (it != ffpprograms.end()) return it->second.id ? &it->second : nullptr;
    std::string vs, fs, log;
    ffpsources(d, vs, fs);
    Program p = buildprogram(vs, fs, &log, d.alphatest != 0);
    if (!p.id)
        std::fprintf(stderr, "Direct3D: fixed-function program failed:\n%s\n", log.c_str());
    else {
        glUseProgram(p.id);
        for (int s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
            std::string n = "uTex" + std::to_string(s);
            GLint loc = p.uniform(n.c_str());
            if (loc >= 0) glUniform1i(loc, s);
        }
    }
    auto& slot = ffpprograms[key];
    slot = p;
    return slot.id ? &slot : nullptr;
}

void Device::setuniforms(const Program& p, bool ffp, bool rhw) {
    const D3DVIEWPORT9& v = state.viewport;
    float vw = v.Width ? static_cast<float>(v.Width) : 1.0f,
          vh = v.Height ? static_cast<float>(v.Height) : 1.0f;
    if (p.pixel >= 0) glUniform2f(p.pixel, 1.0f / vw, 1.0f / vh);
    if (p.zfix >= 0) glUniform1f(p.zfix, clipcontrol ? 0.0f : 1.0f);
    if (p.alphafunc >= 0)
        glUniform1i(p.alphafunc, state.rs[D3DRS_ALPHATESTENABLE]
                                     ? static_cast<GLint>(state.rs[D3DRS_ALPHAFUNC])
                                     : static_cast<GLint>(D3DCMP_ALWAYS));
    if (p.alpharef >= 0) glUniform1f(p.alpharef, static_cast<float>(state.rs[D3DRS_ALPHAREF] & 0xFF));
    // Disabled planes become (0, 0, 0, 1), which keeps every point with w > 0: some
    // drivers clip by every distance a program writes, enabled or not.
    float planes[6][4];
    for (int i = 0; i < 6; ++i) {
        bool on = (state.rs[D3DRS_CLIPPLANEENABLE] >> i) & 1;
        for (int k = 0; k < 4; ++k) planes[i][k] = on ? state.clipplanes[i][k] : (k == 3 ? 1.0f : 0.0f);
    }
    if (!ffp) {
        // Shader clip planes are in clip space.
        if (p.clipplanes >= 0) glUniform4fv(p.clipplanes, 6, &planes[0][0]);
        return;
    }
    auto mat = [&](const char* name, const D3DMATRIX& m) {
        GLint loc = p.uniform(name);
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m._11);
    };
    auto vec4 = [&](const char* name, const float* f, int count = 1) {
        GLint loc = p.uniform(name);
        if (loc >= 0) glUniform4fv(loc, count, f);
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
    for (int s = 0; s < 8; ++s) colourvalue(state.tss[s][D3DTSS_CONSTANT], consts[s]);
    vec4("uConstant", &consts[0][0], 8);
    float fog[4] = {dw2f(state.rs[D3DRS_FOGSTART]), dw2f(state.rs[D3DRS_FOGEND]),
                    dw2f(state.rs[D3DRS_FOGDENSITY]), 0};
    vec4("uFog", fog);
    if (rhw) return;
    mat("uWorld", state.world);
    mat("uView", state.view);
    mat("uProj", state.projection);
    vec4("uClipWorld", &planes[0][0], 6);
    if (!state.rs[D3DRS_LIGHTING]) return;
    D3DXMATRIX wv, inv;
    D3DXMATRIX world(state.world), view(state.view);
    D3DXMatrixMultiply(&wv, &world, &view);
    if (!D3DXMatrixInverse(&inv, nullptr, &wv)) D3DXMatrixIdentity(&inv);
    // Normals go through the inverse transpose; as uploaded (row vectors), that is the
    // transpose of the inverse's upper 3x3 read column-wise.
    float nm[9];
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) nm[r * 3 + col] = inv.m[col][r];
    if ((loc = p.uniform("uNormalMatrix")) >= 0) glUniformMatrix3fv(loc, 1, GL_FALSE, nm);
    const D3DMATERIAL9& m = state.material;
    vec4("uMatDiffuse", &m.Diffuse.r);
    vec4("uMatAmbient", &m.Ambient.r);
    vec4("uMatSpecular", &m.Specular.r);
    vec4("uMatEmissive", &m.Emissive.r);
    if ((loc = p.uniform("uMatPower")) >= 0) glUniform1f(loc, m.Power);
    colourvalue(state.rs[D3DRS_AMBIENT], c);
    vec4("uAmbient", c);
    float ld[8][4] = {}, ls[8][4] = {}, la[8][4] = {}, lp[8][4] = {}, ldir[8][4] = {}, latt[8][4] = {},
          lspot[8][4] = {};
    int n = 0;
    for (const auto& slot : state.lights) {
        if (!slot.set || !slot.enabled || n >= D3D_MAX_LIGHTS) continue;
        const D3DLIGHT9& l = slot.light;
        std::memcpy(ld[n], &l.Diffuse, 16);
        std::memcpy(ls[n], &l.Specular, 16);
        std::memcpy(la[n], &l.Ambient, 16);
        D3DXVECTOR3 pos(l.Position), dir(l.Direction), pv, dv;
        D3DXVec3TransformCoord(&pv, &pos, &view);
        D3DXVec3TransformNormal(&dv, &dir, &view);
        D3DXVec3Normalize(&dv, &dv);
        lp[n][0] = pv.x, lp[n][1] = pv.y, lp[n][2] = pv.z, lp[n][3] = 1;
        ldir[n][0] = -dv.x, ldir[n][1] = -dv.y, ldir[n][2] = -dv.z;
        latt[n][0] = l.Attenuation0, latt[n][1] = l.Attenuation1, latt[n][2] = l.Attenuation2,
        latt[n][3] = l.Range;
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

}  // namespace d3dgl
