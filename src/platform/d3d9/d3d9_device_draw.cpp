// Drawing primitives from vertex and index buffers or from user memory.
#include "platform/d3d9/gl_device.h"

namespace d3dgl {

namespace {

// GL_POINTS is 0, the same value as GL_NONE, so validity is reported apart from the mode.
bool primitivemode(D3DPRIMITIVETYPE t, GLenum& mode) {
    // `mode` is written only when the result is true, so a caller has to test the result before
    // using it.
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

// Gives the number of vertices, or of indices for an indexed draw. Four triangles take 12 as a
// list and 6 as a strip or fan. A strip of zero primitives still gives a nonzero count, which is
// why draw tests the primitive count and not this result.
UINT vertexcount(D3DPRIMITIVETYPE t, UINT prims) {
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

// The arguments glVertexAttribPointer needs for one Direct3D element type, plus the bytes one
// element occupies, which draw uses to find where its last read ends.
struct AttribFormat {
    // A component count from 1 to 4, or GL_BGRA, which OpenGL accepts in place of a count.
    GLint size;
    GLenum type;
    GLboolean normalised;
    UINT bytes;
};

// Returns false for a type with no mapping here, and draw then leaves that element out of the
// layout.
bool attribformat(BYTE t, AttribFormat& f) {
    switch (t) {
        case D3DDECLTYPE_FLOAT1: f = {1, GL_FLOAT, GL_FALSE, 4}; return true;
        case D3DDECLTYPE_FLOAT2: f = {2, GL_FLOAT, GL_FALSE, 8}; return true;
        case D3DDECLTYPE_FLOAT3: f = {3, GL_FLOAT, GL_FALSE, 12}; return true;
        case D3DDECLTYPE_FLOAT4: f = {4, GL_FLOAT, GL_FALSE, 16}; return true;
        // A D3DCOLOR is 0xAARRGGBB, which lies in little-endian memory as blue, green, red, alpha.
        // GL_BGRA makes OpenGL swap red and blue on reading, and it is only allowed with
        // normalised data.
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

// Fills the bound buffer `target` with `bytes` of `data`, growing its storage (tracked in
// `size`) only when the data does not fit.
void fillstream(GLenum target, GLsizeiptr& size, const void* data, UINT bytes) {
    GLsizeiptr n = static_cast<GLsizeiptr>(bytes);
    if (n > size) {
        // Doubling with a 64 KB floor keeps reallocations rare. From an empty buffer, 1000 bytes
        // allocate 65536; a later 70000 bytes then allocate 131072.
        size = std::max<GLsizeiptr>(n, std::max<GLsizeiptr>(2 * size, 64 * 1024));
        glBufferData(target, size, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, n, data);
}

}  // namespace

// The common path of the four public draw calls. Vertices come from `updata` when it is set,
// otherwise from the bound streams; indices come from `indexdata`, from `ibo`, or from neither for
// a plain draw. `verticesneeded` counts from vertex 0 of the streams up to the last vertex the
// draw may read. Each failure returns before OpenGL is asked to draw.
HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT count, const uint8_t* updata, UINT upbytes, UINT upstride,
                     const void* indexdata, UINT indexbytes, GLuint ibo, UINT indexoffset, GLenum indextype,
                     INT basevertex, UINT firstvertex, uint64_t verticesneeded) {
    GLenum mode;
    if (!primitivemode(type, mode)) return D3DERR_INVALIDCALL;
    UINT n = vertexcount(type, count);
    // Comes after the type check, so a bad primitive type fails even with a count of zero, while
    // an empty draw or a missing target succeeds and does nothing.
    if (count == 0 || !rendertarget) return D3D_OK;
    // `clips` records whether the effect's program was built for clip planes. When that no longer
    // agrees with whether one of the six plane bits is set, the effect refreshes its programs, and
    // this has to happen before selectprogram reads them.
    if (effectprogram && effectrefresh &&
        ((state.rs[D3DRS_CLIPPLANEENABLE] & 0x3F) != 0) != effectprogram->clips)
        effectrefresh->refreshprograms();
    bindtargets();
    // The element list derived from an FVF code is kept until the code changes. The separate flag
    // is needed because 0 is itself a possible code, so no value of fvflistfor could mean "nothing
    // cached".
    if (!state.decl && (!fvflistvalid || fvflistfor != state.fvf)) {
        fvflist = fvfelements(state.fvf);
        fvflistfor = state.fvf;
        fvflistvalid = true;
    }
    const std::vector<D3DVERTEXELEMENT9>& elements = state.decl ? state.decl->elements : fvflist;
    bool rhw = false;
    // One pre-transformed position anywhere in the layout makes the whole draw skip transforms and
    // lighting.
    for (const auto& e : elements) rhw = rhw || e.Usage == D3DDECLUSAGE_POSITIONT;
    const Program* prog = selectprogram(rhw, elements);
    if (!prog) return D3DERR_INVALIDCALL;
    // Attribute pointers and the element buffer binding are both stored in the vertex array
    // object, so it has to be bound before either is touched.
    glBindVertexArray(vao);
    if (updata) {
        glBindBuffer(GL_ARRAY_BUFFER, streamvbo);
        // Growing the storage keeps the same buffer name, so attribute pointers cached from an
        // earlier draw still refer to the right buffer.
        fillstream(GL_ARRAY_BUFFER, streamvbosize, updata, upbytes);
    }
    newattribs.clear();
    for (const auto& e : elements) {
        int loc = attributelocation(e.Usage, e.UsageIndex);
        AttribFormat f;
        // Elements with no attribute location or no matching format are skipped, and the draw goes
        // on without them.
        if (loc < 0 || !attribformat(e.Type, f)) continue;
        UINT stride, offset;
        GLuint b;
        if (updata) {
            // User memory supplies stream 0 alone, so elements of other streams have no source.
            if (e.Stream != 0) continue;
            b = streamvbo;
            stride = upstride;
            offset = e.Offset;
        } else {
            const StreamSource& s = state.streams[e.Stream];
            if (!s.buffer) continue;
            // Never let the driver read past a buffer: a draw that would is refused.
            uint64_t end = static_cast<uint64_t>(s.offset) + e.Offset + f.bytes +
                           (verticesneeded ? (verticesneeded - 1) * s.stride : 0);
            // `end` is where the element's last read stops. With stream offset 0, element offset
            // 12, 8 bytes, stride 20 and 100 vertices it is 12 + 8 + 99 * 20 = 2000, so a
            // 2000-byte buffer just passes. The sum is 64-bit so that large offsets and counts do
            // not wrap.
            if (end > s.buffer->buffer.size()) return D3DERR_INVALIDCALL;
            b = s.buffer->buffer.globject();
            if (!b) continue;
            stride = s.stride;
            offset = s.offset + e.Offset;
        }
        newattribs.push_back({loc, f.size, f.type, f.normalised, b, stride, offset});
    }
    // The vertex array object remembers the layout of the last draw, so an identical one needs no
    // calls at all.
    if (!attribsvalid || newattribs != attribs) {
        // Disabling all sixteen first keeps an attribute of the previous layout from staying
        // enabled on a buffer this draw does not use.
        for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
        for (const AttribBinding& a : newattribs) {
            // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER at that
            // moment, so the bind has to come first for each attribute.
            glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
            glEnableVertexAttribArray(static_cast<GLuint>(a.location));
            glVertexAttribPointer(static_cast<GLuint>(a.location), a.size, a.type, a.normalised,
                                  static_cast<GLsizei>(a.stride),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset)));
        }
        // Attributes a program reads but the layout lacks take Direct3D's defaults.
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 0.0f);
        // Swapping keeps the storage of both vectors for reuse, and `attribs` now describes what
        // the vertex array object holds.
        attribs.swap(newattribs);
        attribsvalid = true;
    }
    // The glUniform calls in setuniforms act on the program in use, so this has to precede them.
    glUseProgram(prog->id);
    setuniforms(*prog, prog != effectprogram && prog != effectopaque, rhw);
    applyrasterstate();
    bindtextures();
    if (indexdata || ibo) {
        if (indexdata) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamibo);
            fillstream(GL_ELEMENT_ARRAY_BUFFER, streamibosize, indexdata, indexbytes);
            // The uploaded indices start at the beginning of the streaming buffer.
            indexoffset = 0;
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        }
        // With an element buffer bound, the pointer argument is a byte offset into it.
        // `basevertex` is added to each index after it is read.
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(n), indextype,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(indexoffset)),
                                 basevertex);
    } else {
        glDrawArrays(mode, static_cast<GLint>(firstvertex), static_cast<GLsizei>(n));
    }
    return D3D_OK;
}

// Vertices are counted from 0, not from `start`: two listed triangles from vertex 10 need 10 + 6 =
// 16 vertices in the streams.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
    beforechange();
    return draw(type, count, nullptr, 0, 0, nullptr, 0, 0, 0, GL_NONE, 0, start,
                static_cast<uint64_t>(start) + vertexcount(type, count));
}

// The unnamed parameters, the caller's own account of the vertex range, are ignored; the range is
// taken from the indices themselves.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT basevertex, UINT, UINT, UINT startindex,
                                     UINT count) {
    beforechange();
    IndexBuffer* ib = state.indices;
    if (!ib) return D3DERR_INVALIDCALL;
    UINT isize = ib->format == D3DFMT_INDEX32 ? 4 : 2;
    UINT n = vertexcount(type, count);
    // Widened to 64 bits before adding, so a large start index cannot wrap past the test. Six
    // 16-bit indices from index 6 need (6 + 6) * 2 = 24 bytes.
    if ((static_cast<uint64_t>(startindex) + n) * isize > ib->buffer.data.size()) return D3DERR_INVALIDCALL;
    // The largest vertex the indices reach decides how much of the streams is read.
    const int64_t top = n ? static_cast<int64_t>(ib->largestindex(startindex, n)) + basevertex : -1;
    // `basevertex` may be negative: a largest index of 7 with a base of -8 gives -1 and is
    // refused. An empty draw also has -1, but passes and asks for zero vertices.
    if (top < -1 || (n && top < 0)) return D3DERR_INVALIDCALL;
    // The index buffer's OpenGL object is asked for on the next line, before draw runs, so the
    // context has to be current already.
    makecurrent();
    GLuint gl = ib->buffer.globject();
    return draw(type, count, nullptr, 0, 0, nullptr, 0, gl, startindex * isize,
                isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, basevertex, 0,
                static_cast<uint64_t>(top + 1));
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) {
    beforechange();
    // Returning here leaves stream 0 as it was; past this point it is unset whatever draw returns.
    if (!data || stride == 0) return D3DERR_INVALIDCALL;
    UINT n = vertexcount(type, count);
    HRESULT hr = draw(type, count, static_cast<const uint8_t*>(data), n * stride, stride, nullptr, 0, 0, 0,
                      GL_NONE, 0, 0, n);
    // As on Direct3D, stream 0 is unset after a user-memory draw.
    SetStreamSource(0, nullptr, 0, 0);
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minindex, UINT numvertices, UINT count,
                                       const void* indexdata, D3DFORMAT indexformat, const void* data,
                                       UINT stride) {
    beforechange();
    if (!data || !indexdata || stride == 0 ||
        (indexformat != D3DFMT_INDEX16 && indexformat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT isize = indexformat == D3DFMT_INDEX32 ? 4 : 2;
    UINT n = vertexcount(type, count);
    // Only vertices 0 up to minindex + numvertices - 1 are uploaded, so each index is checked
    // against that limit. With minindex 4 and numvertices 8, index 11 passes and 12 is refused.
    for (UINT i = 0; i < n; ++i) {
        uint32_t index = isize == 4 ? static_cast<const uint32_t*>(indexdata)[i]
                                    : static_cast<const uint16_t*>(indexdata)[i];
        if (index >= static_cast<uint64_t>(minindex) + numvertices) return D3DERR_INVALIDCALL;
    }
    // The upload starts at vertex 0, not at minindex, so the indices can be used unchanged with a
    // base vertex of 0.
    HRESULT hr = draw(type, count, static_cast<const uint8_t*>(data), (minindex + numvertices) * stride,
                      stride, indexdata, n * isize, 0, 0, isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, 0,
                      0, static_cast<uint64_t>(minindex) + numvertices);
    // Both stream 0 and the index buffer are unset after the draw, even when it failed.
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return hr;
}

}  // namespace d3dgl
