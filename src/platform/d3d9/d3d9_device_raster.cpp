// Raster state and texture bindings applied to OpenGL before a draw.
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

namespace {

// Turns the device's render and sampler states into OpenGL calls just before a draw. Small helpers
// map each Direct3D enum to its OpenGL counterpart and fall back to a fixed choice for other
// values; this one swaps colour factors for their alpha counterparts when the factor is for the
// alpha channel. applyrasterstate sends nearly all its state every time and tracks only the
// multisample switch. bindtextures binds every unit's texture but compares sampler settings with
// those last sent. Both need the OpenGL context to be current.
GLenum blendfactor(DWORD b, bool alpha) {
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
        case D3DBLEND_INVBLENDFACTOR:
            return alpha ? GL_ONE_MINUS_CONSTANT_ALPHA : GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

GLenum blendop(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Anything outside the named cases, including D3DCMP_ALWAYS itself, lets everything pass.
GLenum comparison(DWORD c) {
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

// The names cross over: Direct3D's INCRSAT clamps, which is plain GL_INCR, while its INCR wraps,
// which is GL_INCR_WRAP. At 255 in an 8-bit stencil the first stays at 255 and the second goes to
// 0.
GLenum stencilop(DWORD op) {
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

// Other values, D3DTADDRESS_WRAP among them, repeat the texture.
GLenum addressmode(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

}  // namespace

void Device::applyrasterstate() {
    const DWORD* rs = state.rs;
    const D3DVIEWPORT9& v = state.viewport;
    // Y is passed without flipping, because row 0 of the image is its top here, as in Direct3D;
    // the scissor below relies on the same.
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
    // Both a bound depth surface and the render state are needed. Any value other than D3DZB_FALSE
    // counts as on, including the w-buffer setting.
    bool depth = depthstencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(comparison(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Depth is written only while the test is on. This mask also governs glClear, so code that
    // clears depth has to set it again first, and the same goes for the colour and stencil masks
    // below.
    glDepthMask(depth && rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            glBlendFuncSeparate(
                blendfactor(rs[D3DRS_SRCBLEND], false), blendfactor(rs[D3DRS_DESTBLEND], false),
                blendfactor(rs[D3DRS_SRCBLENDALPHA], true), blendfactor(rs[D3DRS_DESTBLENDALPHA], true));
            glBlendEquationSeparate(blendop(rs[D3DRS_BLENDOP]), blendop(rs[D3DRS_BLENDOPALPHA]));
        } else {
            // Without separate alpha blending, the colour factors serve the alpha channel too, so
            // D3DBLEND_SRCCOLOR becomes GL_SRC_ALPHA there.
            glBlendFuncSeparate(
                blendfactor(rs[D3DRS_SRCBLEND], false), blendfactor(rs[D3DRS_DESTBLEND], false),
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
    // Direct3D names the winding to discard, not the side. Its front faces are clockwise, so CCW
    // discards back faces and CW discards front faces.
    if (rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else if (rs[D3DRS_CULLMODE] == D3DCULL_CW) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, so 0x7 writes colour and leaves the
    // target's alpha alone.
    DWORD cw = rs[D3DRS_COLORWRITEENABLE];
    glColorMask(cw & 1 ? GL_TRUE : GL_FALSE, cw & 2 ? GL_TRUE : GL_FALSE, cw & 4 ? GL_TRUE : GL_FALSE,
                cw & 8 ? GL_TRUE : GL_FALSE);
    // As with depth, the render state alone is not enough: without a depth-stencil surface the
    // test stays off.
    bool stencil = depthstencil && rs[D3DRS_STENCILENABLE];
    if (stencil) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(comparison(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                      rs[D3DRS_STENCILMASK]);
        glStencilOp(stencilop(rs[D3DRS_STENCILFAIL]), stencilop(rs[D3DRS_STENCILZFAIL]),
                    stencilop(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        glEnable(GL_SCISSOR_TEST);
        const RECT& r = state.scissor;
        // Turns edges into a size: {10, 20, 110, 70} gives 100 by 50 at 10, 20. An inverted
        // rectangle is clamped to an empty one, because glScissor rejects negative sizes with an
        // error and would keep the previous box.
        glScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME
                                         ? GL_LINE
                                         : (rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT : GL_FILL));
    // Follows the same six bits that selectprogram and draw use to choose a program with clipping;
    // an enabled clip distance that the program does not write has an undefined value.
    DWORD clip = rs[D3DRS_CLIPPLANEENABLE];
    for (int i = 0; i < 6; ++i) {
        if (clip & (1u << i))
            glEnable(GL_CLIP_DISTANCE0 + i);
        else
            glDisable(GL_CLIP_DISTANCE0 + i);
    }
    // glPointSize rejects zero and negative sizes, so smaller values are raised to one pixel.
    glPointSize(std::max(1.0f, dw2f(rs[D3DRS_POINTSIZE])));
    bool multisample = rs[D3DRS_MULTISAMPLEANTIALIAS] != FALSE;
    // The one switch here that is skipped when unchanged. Code elsewhere that changes
    // GL_MULTISAMPLE has to update multisampleon too, or this test goes wrong.
    if (multisample != multisampleon) {
        if (multisample)
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
        multisampleon = multisample;
    }
    float bias = dw2f(rs[D3DRS_DEPTHBIAS]), slope = dw2f(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Direct3D gives the bias as a depth value, while glPolygonOffset counts in small depth
        // steps, hence the scaling: 0.0001 becomes about 1678 units. The slope factor needs no
        // scaling and goes first.
        glPolygonOffset(slope, bias * 16777216.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void Device::bindtextures() {
    for (GLuint unit = 0; unit < D3D_MAX_SAMPLERS; ++unit) {
        Texture* t = texturefrom(state.textures[unit]);
        glActiveTexture(GL_TEXTURE0 + unit);
        // An empty slot binds texture 0, so a texture from an earlier draw is not sampled by
        // mistake. Its sampler settings are left alone.
        glBindTexture(GL_TEXTURE_2D, t ? t->tex : 0);
        if (!t) continue;
        const DWORD* s = state.samp[unit];
        // Filters above linear, such as anisotropic, are treated as linear.
        bool minlinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum minf;
        // A texture with a single level gets a filter without mipmaps whatever the mip state asks,
        // since it has no other level to read.
        if (s[D3DSAMP_MIPFILTER] == D3DTEXF_NONE || t->levels == 1)
            minf = minlinear ? GL_LINEAR : GL_NEAREST;
        else if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minf = minlinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minf = minlinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        SamplerParams want{};
        want.wraps = static_cast<GLint>(addressmode(s[D3DSAMP_ADDRESSU]));
        want.wrapt = static_cast<GLint>(addressmode(s[D3DSAMP_ADDRESSV]));
        want.minfilter = static_cast<GLint>(minf);
        want.magfilter = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
        colourvalue(s[D3DSAMP_BORDERCOLOR], want.border);
        want.lodbias = dw2f(s[D3DSAMP_MIPMAPLODBIAS]);
        // Direct3D's "max mip level" is the most detailed level allowed, which is OpenGL's minimum
        // LOD: 2 keeps levels 0 and 1 from being used.
        want.minlod = static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]);
        // The sampler object stays bound to its unit from the earlier pass, so skipping is right
        // only as long as nothing else rebinds samplers or changes their parameters.
        if (samplerset[unit] && samplerparams[unit] == want) continue;
        GLuint smp = samplers[unit];
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, want.wraps);
        glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, want.wrapt);
        glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, want.minfilter);
        glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, want.magfilter);
        glSamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, want.border);
        glSamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, want.lodbias);
        glSamplerParameterf(smp, GL_TEXTURE_MIN_LOD, want.minlod);
        glBindSampler(unit, smp);
        samplerparams[unit] = want;
        samplerset[unit] = true;
    }
    // Leaves unit 0 active, so a later glBindTexture made without choosing a unit does not replace
    // the texture on the last one.
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace d3dgl
