// Creating resources on the device, copying between surfaces, render targets and clearing.
#include "platform/d3d9/gl_device.h"
#include "platform/d3d9/d3d9_device_internal.h"

namespace d3dgl {

// Creates textures, buffers and surfaces, moves pixels between them, and manages the render
// targets and clearing. Copies go through memory as four bytes a pixel, except that StretchRect
// blits on the GPU when both surfaces have a GL texture. Attachments of the shared framebuffer are
// cached in boundcolour, boundlevel, boundcolourms and bounddepth; bindtargets() updates them
// lazily, and code that changes the attachments directly must invalidate the cache. The copy,
// target, scene and clear calls run beforechange() before they touch pixels or targets.
HRESULT Device::CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT fmt, D3DPOOL pool,
                              IDirect3DTexture9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt)) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    UINT full = miplevelcount(w, h);
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = levels == 0 ? full : levels;
    // Zero or too many levels means the full chain. With full = 9, a request for 0 or 12 gives 9,
    // and a request for 4 stays 4.
    if (levels == 0 || levels > full) levels = full;
    makecurrent();
    *out = new Texture(this, w, h, levels, usage, fmt, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The size must be from 1 byte to 1 GiB. *out is already null here, so a refused call leaves
    // the caller no stale pointer.
    if (length == 0 || length > (1u << 30)) return D3DERR_INVALIDCALL;
    *out = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT fmt, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Only 16-bit and 32-bit indices are accepted; the size limits are those of
    // CreateVertexBuffer.
    if (length == 0 || length > (1u << 30) || (fmt != D3DFMT_INDEX16 && fmt != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *out = new IndexBuffer(this, length, usage, fmt, pool);
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT w, UINT h, D3DFORMAT fmt, D3DMULTISAMPLE_TYPE ms, DWORD quality, BOOL,
                                   IDirect3DSurface9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The 8192 limit is the same one that d3dfixedcaps reports for texture width and height.
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt)) return D3DERR_INVALIDCALL;
    *out = new Surface(this, Surface::COLOURTARGET, w, h, fmt, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, ms,
                       quality);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT fmt, D3DMULTISAMPLE_TYPE ms,
                                          DWORD quality, BOOL, IDirect3DSurface9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Takes depth formats only, while CreateRenderTarget takes colour formats only. The DEPTH kind
    // given here is what SetDepthStencilSurface later checks for.
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !isdepthformat(fmt)) return D3DERR_INVALIDCALL;
    *out = new Surface(this, Surface::DEPTH, w, h, fmt, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, ms, quality);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT fmt, D3DPOOL pool,
                                            IDirect3DSurface9** out, HANDLE*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The managed pool is refused. A surface in the default pool gets the same MEMORY kind as one
    // in system memory.
    if (w == 0 || h == 0 || w > 8192 || h > 8192 || !iscolourformat(fmt) || pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    Surface* s = new Surface(nullptr, Surface::MEMORY, w, h, fmt, 0, pool);
    s->owner = this;
    adopt(s);
    *out = s;
    return D3D_OK;
}

// A null surface counts as a mismatch, so callers use this as their null check too.
static bool samesize(Surface* a, Surface* b) {
    return a && b && a->width == b->width && a->height == b->height;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst,
                              const POINT* dstpoint) {
    beforechange();
    auto* s = static_cast<Surface*>(src);
    auto* d = static_cast<Surface*>(dst);
    if (!s || !d) return D3DERR_INVALIDCALL;
    // A missing rectangle means the whole source, and a missing point means the top left corner of
    // the destination.
    RECT r = srcrect ? *srcrect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    POINT p = dstpoint ? *dstpoint : POINT{0, 0};
    LONG w = r.right - r.left, h = r.bottom - r.top;
    // A rectangle that does not fit is refused, not clipped. Copying 32 pixels to x = 40 in a
    // surface 64 wide fails, because 40 + 32 = 72.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > static_cast<LONG>(s->width) ||
        r.bottom > static_cast<LONG>(s->height) || p.x < 0 || p.y < 0 ||
        p.x + w > static_cast<LONG>(d->width) || p.y + h > static_cast<LONG>(d->height))
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> a, b;
    // The destination is read as well, because writepixels() below puts back the whole surface and
    // the pixels outside the rectangle must survive. Separate buffers also make overlapping copies
    // within one surface come out right.
    if (!s->readpixels(a) || !d->readpixels(b)) return D3DERR_INVALIDCALL;
    // Rows are packed with no padding, so the stride is width * 4. In a destination 64 wide, point
    // (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
    for (LONG y = 0; y < h; ++y)
        std::memcpy(&b[(static_cast<size_t>(p.y + y) * d->width + static_cast<size_t>(p.x)) * 4],
                    &a[(static_cast<size_t>(r.top + y) * s->width + static_cast<size_t>(r.left)) * 4],
                    static_cast<size_t>(w) * 4);
    return d->writepixels(b.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* src, IDirect3DBaseTexture9* dst) {
    beforechange();
    Texture* s = texturefrom(src);
    Texture* d = texturefrom(dst);
    if (!s || !d || s->width != d->width || s->height != d->height) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    // Only levels that both textures have are copied. A level that cannot be read is skipped, and
    // the call still succeeds.
    for (UINT l = 0; l < std::min(s->levels, d->levels); ++l)
        if (s->readlevel(l, px)) d->writelevel(l, px.data());
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst) {
    beforechange();
    auto* s = static_cast<Surface*>(rt);
    auto* d = static_cast<Surface*>(dst);
    // The source must have a GL texture and both surfaces must be the same size, since whole
    // surfaces are copied without scaling.
    if (!samesize(s, d) || !s->gltexture()) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!s->readpixels(px)) return D3DERR_INVALIDCALL;
    return d->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The picture is taken from the back buffer, and the destination must match its size exactly. The
// swap chain number has no effect.
HRESULT Device::GetFrontBufferData(UINT, IDirect3DSurface9* dst) {
    beforechange();
    auto* d = static_cast<Surface*>(dst);
    if (!samesize(backbuffer, d)) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> px;
    if (!backbuffer->readpixels(px)) return D3DERR_INVALIDCALL;
    return d->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::StretchRect(IDirect3DSurface9* src, const RECT* srcrect, IDirect3DSurface9* dst,
                            const RECT* dstrect, D3DTEXTUREFILTERTYPE filter) {
    beforechange();
    auto* s = static_cast<Surface*>(src);
    auto* d = static_cast<Surface*>(dst);
    if (!s || !d || s->kind == Surface::DEPTH || d->kind == Surface::DEPTH) return D3DERR_INVALIDCALL;
    RECT sr = srcrect ? *srcrect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    RECT dr = dstrect ? *dstrect : RECT{0, 0, static_cast<LONG>(d->width), static_cast<LONG>(d->height)};
    // Both rectangles must be non-empty and lie inside their surfaces. ColorFill clips its
    // rectangle instead.
    if (sr.left < 0 || sr.top < 0 || sr.right > static_cast<LONG>(s->width) ||
        sr.bottom > static_cast<LONG>(s->height) || sr.left >= sr.right || sr.top >= sr.bottom ||
        dr.left < 0 || dr.top < 0 || dr.right > static_cast<LONG>(d->width) ||
        dr.bottom > static_cast<LONG>(d->height) || dr.left >= dr.right || dr.top >= dr.bottom)
        return D3DERR_INVALIDCALL;
    makecurrent();
    if (s->gltexture() && d->gltexture()) {
        // Through the resolved pictures: a multisampled blit cannot scale.
        s->resolve();
        // The destination is resolved too, because the blit may cover only part of it.
        // pushtosamples() later copies the picture back to the samples, and the part outside dr
        // has to be up to date by then.
        d->resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readfbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->gltexture(),
                               s->gllevel());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->gltexture(),
                               d->gllevel());
        // Drops the depth buffer left over from drawing. One with another sample count than the
        // texture would make the framebuffer incomplete and the blit fail.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        // The attachments of fbo have just been changed behind the cache. ~0u stands for no known
        // attachment, so the next bindtargets() attaches colour and depth again; without this it
        // could draw into the blit's destination.
        boundcolour = bounddepth = ~0u;
        // A blit obeys the scissor test, so a rectangle left over from Clear would cut it off.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                          GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        // Detaches the source from readfbo. A texture still attached to an unbound framebuffer
        // keeps its storage even after it is deleted.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        d->pushtosamples();
        return D3D_OK;
    }
    // At least one side has no GL texture, so the copy runs in memory and picks single source
    // pixels, whatever the filter. The destination is read first to keep the pixels outside dr.
    std::vector<uint8_t> a, b;
    if (!s->readpixels(a) || !d->readpixels(b)) return D3DERR_INVALIDCALL;
    LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    for (LONG y = 0; y < dh; ++y)
        for (LONG x = 0; x < dw; ++x) {
            // Integer division rounds down to the source pixel. Stretching 2 pixels to 4 reads
            // offsets 0, 0, 1, 1; shrinking 4 to 2 reads 0 and 2. The result stays below sw and
            // sh, so it never leaves the source rectangle.
            LONG sx = sr.left + x * sw / dw, sy = sr.top + y * sh / dh;
            std::memcpy(
                &b[(static_cast<size_t>(dr.top + y) * d->width + static_cast<size_t>(dr.left + x)) * 4],
                &a[(static_cast<size_t>(sy) * s->width + static_cast<size_t>(sx)) * 4], 4);
        }
    return d->writepixels(b.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR colour) {
    beforechange();
    auto* s = static_cast<Surface*>(surface);
    if (!s || s->kind == Surface::DEPTH) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    // Clips the rectangle to the surface. If nothing is left, the loops below do not run and the
    // pixels are written back unchanged.
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, static_cast<LONG>(s->width));
    r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(s->height));
    std::vector<uint8_t> px;
    if (!s->readpixels(px)) return D3DERR_INVALIDCALL;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            std::memcpy(&px[(static_cast<size_t>(y) * s->width + static_cast<size_t>(x)) * 4], &colour, 4);
    return s->writepixels(px.data()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* rt) {
    beforechange();
    auto* s = static_cast<Surface*>(rt);
    // There is a single render target, as NumSimultaneousRTs in the caps says, and it cannot be
    // removed by passing null.
    if (index != 0 || !s || !s->gltexture()) return D3DERR_INVALIDCALL;
    // Taken before the old reference is released, so setting the current target again cannot
    // destroy it.
    s->AddRef();
    if (rendertarget) rendertarget->Release();
    rendertarget = s;
    // Setting a target resets the viewport and scissor to the whole of it.
    state.viewport = {0, 0, s->width, s->height, 0.0f, 1.0f};
    state.scissor = {0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)};
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** out) {
    // With no target set, *out becomes null and the call answers D3DERR_NOTFOUND;
    // GetDepthStencilSurface behaves the same way.
    if (!out || index != 0) return D3DERR_INVALIDCALL;
    *out = rendertarget;
    if (!rendertarget) return D3DERR_NOTFOUND;
    rendertarget->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* z) {
    beforechange();
    auto* s = static_cast<Surface*>(z);
    // Null is allowed and detaches the depth buffer. Sample counts are not compared here but at
    // each bindtargets(), since the render target may change afterwards.
    if (s && s->kind != Surface::DEPTH) return D3DERR_INVALIDCALL;
    if (s) s->AddRef();
    if (depthstencil) depthstencil->Release();
    depthstencil = s;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = depthstencil;
    if (!depthstencil) return D3DERR_NOTFOUND;
    depthstencil->AddRef();
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    beforechange();
    // Scenes do not nest: a second BeginScene fails until EndScene has cleared the flag.
    if (inscene) return D3DERR_INVALIDCALL;
    inscene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    beforechange();
    if (!inscene) return D3DERR_INVALIDCALL;
    inscene = false;
    makecurrent();
    // Hands the queued commands to the driver without waiting for them to finish.
    glFlush();
    return D3D_OK;
}

// Makes fbo current and brings its attachments in line with the render target and depth surface,
// skipping the GL calls when the cache shows they are already attached. Clear calls it before
// drawing anything.
void Device::bindtargets() {
    makecurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    bool ms = rendertarget && rendertarget->msrbo;
    // A multisampled target is drawn into its renderbuffer, any other target straight into its
    // texture. Zero detaches colour when there is no target.
    GLuint colour = !rendertarget ? 0 : ms ? rendertarget->msrbo : rendertarget->gltexture();
    GLint level = rendertarget ? rendertarget->gllevel() : 0;
    // OpenGL cannot draw with colour and depth of different sample counts (Direct3D asks for
    // matching ones): such a pair draws without depth rather than not at all.
    GLint coloursamples = ms ? rendertarget->samples : 0;
    // A target without multisampling counts as 0 samples here, so its depth surface must have 0 as
    // well. A colour target with 4 samples and a depth surface with 0 draws without depth.
    bool depthfits = depthstencil && (!rendertarget || depthstencil->samples == coloursamples);
    GLuint depth = depthfits ? depthstencil->renderbuffer() : 0;
    // The name alone does not identify the attachment. Textures and renderbuffers are numbered
    // separately, so both may be called 5, and one texture may be bound at another mip level.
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
        bool stencil =
            depthfits && depthstencil->format != D3DFMT_D16 && depthstencil->format != D3DFMT_D16_LOCKABLE;
        // Clears both depth and stencil first. Going from a format with stencil to D16 attaches
        // depth only, and the old stencil buffer would otherwise stay attached.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth);
        bounddepth = depth;
    }
    // Drawing goes to the samples from here on, so the resolved texture has to be treated as out
    // of date.
    if (ms) rendertarget->msdirty = true;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                      DWORD stencil) {
    beforechange();
    if ((count && !rects) || !rendertarget) return D3DERR_INVALIDCALL;
    bindtargets();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        colourvalue(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear obeys the write masks, so each buffer being cleared has its mask opened first.
        // Otherwise the masks of the last draw could leave channels or bits uncleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Asking for depth or stencil without a depth surface is not an error; that part of the clear
    // is left out.
    if ((flags & D3DCLEAR_ZBUFFER) && depthstencil) {
        // Limits z to the range 0 to 1.
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_STENCIL) && depthstencil) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFF);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return D3D_OK;
    const D3DVIEWPORT9& v = state.viewport;
    LONG vx0 = static_cast<LONG>(v.X), vy0 = static_cast<LONG>(v.Y);
    LONG vx1 = vx0 + static_cast<LONG>(v.Width), vy1 = vy0 + static_cast<LONG>(v.Height);
    // glClear takes no rectangle, so the scissor box is what confines it. The box comes from the
    // viewport and the caller's rectangles; state.scissor plays no part.
    glEnable(GL_SCISSOR_TEST);
    auto one = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        // Rectangles are clipped to the viewport.
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x1 <= x0 || y1 <= y0) return;
        // With a 640 by 480 viewport at the origin, the rectangle (600, 400) to (700, 500) becomes
        // a box at (600, 400) of 40 by 80. The y values are passed on unflipped, as in
        // StretchRect.
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(mask);
    };
    // Without rectangles the whole viewport is cleared, which may be less than the whole target.
    if (count == 0) one(vx0, vy0, vx1, vy1);
    for (DWORD i = 0; i < count; ++i) one(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

}  // namespace d3dgl
