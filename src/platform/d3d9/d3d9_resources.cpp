// Textures, surfaces, buffers, vertex declarations and state blocks on OpenGL objects.
#include <cstdio>

#include "platform/d3d9/gl_device.h"

namespace d3dgl {

// The list covers combined depth and stencil formats as well as plain depth; an unlisted format,
// colour or unknown, gives false.
bool isdepthformat(D3DFORMAT f) {
    switch (f) {
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D32:
        case D3DFMT_D15S1:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D16:
        case D3DFMT_D32F_LOCKABLE:
        case D3DFMT_D24FS8: return true;
        default: return false;
    }
}

// Both formats take four bytes a pixel in blue, green, red, alpha order. The size and pitch sums
// in this code multiply by 4 on that ground, so a format of another size cannot simply be added
// here.
bool iscolourformat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }

// Counts the levels of a full chain down to 1x1, the top level included. A 256x64 texture halves
// eight times before both sides are 1, which gives 9; a 5x3 one goes 5x3, 2x1, 1x1 and gives 3.
UINT miplevelcount(UINT w, UINT h) {
    UINT n = 1;
    while (w > 1 || h > 1) {
        // The shorter side stays at 1 while the longer one goes on halving, since a level cannot
        // have a side of zero.
        w = std::max<UINT>(1, w / 2);
        h = std::max<UINT>(1, h / 2);
        ++n;
    }
    return n;
}

// Gives a fresh texture name its storage and sampling defaults but no pixels, so what the levels
// hold is undefined until something is written or drawn. It expects a current context and at least
// one level.
static void setupcolourtexture(GLuint tex, UINT w, UINT h, UINT levels, D3DFORMAT fmt, bool target) {
    glBindTexture(GL_TEXTURE_2D, tex);
    // X8R8G8B8 reads as opaque. A target keeps no alpha, so that it is opaque also as a
    // blending destination; any other texture keeps the fourth byte it was given, for a lock
    // to read back what was written, and samples it as one.
    const bool opaque = fmt == D3DFMT_X8R8G8B8;
    GLint internal = opaque && target ? GL_RGB8 : GL_RGBA8;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, opaque && !target ? GL_ONE : GL_ALPHA);
    // One allocation for the whole chain: levels given one at a time are each stored apart
    // and copied into a complete texture at its first use.
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage"))
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels), internal, static_cast<GLsizei>(w),
                       static_cast<GLsizei>(h));
    else
        for (UINT l = 0; l < levels; ++l)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), internal,
                         static_cast<GLsizei>(std::max<UINT>(1, w >> l)),
                         static_cast<GLsizei>(std::max<UINT>(1, h >> l)), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Mipmapped sampling needs the levels from base to maximum to be present, and OpenGL's default
    // maximum is far above a short chain. With 3 levels the limit becomes 2. A count of 0 would
    // wrap in the unsigned subtraction, hence the need for at least one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // OpenGL starts a texture with a minifying filter that uses mipmaps; plain nearest makes a
    // single-level texture usable straight away.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Reads a colour attachment through the device's read framebuffer.
static bool readgl(Device* dev, GLuint tex, GLint level, UINT w, UINT h, uint8_t* out) {
    // False tells the caller that the buffer was left untouched. Otherwise it must have room for w
    // * h * 4 bytes.
    if (!dev || !tex) return false;
    dev->makecurrent();
    GLint prev = 0;
    // The caller may be in the middle of work on its own read framebuffer, so the binding is saved
    // here and put back at the end.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, dev->readfbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, level);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Pack settings belong to the context and not to the call. A row length left over from
    // elsewhere would spread the rows out and write past the end of the buffer.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, out);
    // A texture deleted while attached to a framebuffer that is not bound stays alive through the
    // attachment, so it is taken off before the binding is restored.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
    return true;
}

// Replaces a whole level with tightly packed pixels, w * 4 bytes a row. The active texture unit
// ends with no 2D texture bound, so a caller that counted on its binding has to set it again.
static void writegl(Device* dev, GLuint tex, GLint level, UINT w, UINT h, const uint8_t* data) {
    if (!dev || !tex) return;
    dev->makecurrent();
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // As with reading, a leftover row length would make OpenGL step through the data with the
    // wrong pitch.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                    GL_UNSIGNED_BYTE, data);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Copies one colour attachment into another of the same size through the device's read
// and resolve framebuffers: a multisample resolve, or single samples spread to every sample.
static void blitcolour(Device* dev, GLuint from, bool fromrb, GLuint to, bool torb, UINT w, UINT h) {
    dev->makecurrent();
    GLint prevread = 0, prevdraw = 0;
    // Read and draw bindings are separate in OpenGL and both change below, so both are saved.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevread);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prevdraw);
    // Textures and renderbuffers attach through different calls. The same helper takes them off
    // again afterwards, given the name 0.
    auto attach = [](GLenum target, GLuint name, bool rb) {
        if (rb)
            glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
        else
            glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    };
    glBindFramebuffer(GL_READ_FRAMEBUFFER, dev->readfbo);
    attach(GL_READ_FRAMEBUFFER, from, fromrb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dev->resolvefbo);
    attach(GL_DRAW_FRAMEBUFFER, to, torb);
    // Blits obey the scissor and colour mask; draws set both again from the device state.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLint gw = static_cast<GLint>(w), gh = static_cast<GLint>(h);
    // Source and destination rectangles are equal because a blit that involves multisampled
    // buffers may not scale; nearest filtering then copies pixel for pixel.
    glBlitFramebuffer(0, 0, gw, gh, 0, 0, gw, gh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    attach(GL_READ_FRAMEBUFFER, 0, fromrb);
    attach(GL_DRAW_FRAMEBUFFER, 0, torb);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevread));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(prevdraw));
}

// ---------------------------------------------------------------------------------------
Surface::Surface(Device* dev, Kind k, UINT w, UINT h, D3DFORMAT fmt, DWORD use, D3DPOOL p,
                 D3DMULTISAMPLE_TYPE ms, DWORD quality)
    : kind(k), width(w), height(h), format(fmt), usage(use), pool(p) {
    // A memory surface is just a zeroed array. It makes no OpenGL object, so it is not registered
    // with the device and has nothing to give back when the device goes.
    if (k == MEMORY) {
        memory.assign(static_cast<size_t>(w) * h * 4, 0);
        return;
    }
    // A texture level owns no pixels either: its texture holds them. GetSurfaceLevel fills in the
    // container and level after construction, and the owner stays unset, so device work goes
    // through the container.
    if (k == TEXTURELEVEL || !dev) return;
    owner = dev;
    // Registration with the device is undone by disown() in detach(), which needs the owner set on
    // the line before.
    dev->adopt(this);
    dev->makecurrent();
    if (k == COLOURTARGET || k == DEPTH) {
        mstype = ms;
        msquality = quality;
    }
    // Zero means single-sampled, and chooses plain renderbuffer storage in the helper below.
    GLint want = k == COLOURTARGET || k == DEPTH ? dev->samplecount(ms) : 0;
    // The driver may give more samples than asked for: keep what it gave, so that colour
    // and depth buffers can be matched.
    auto storage = [&](GLuint buffer, GLenum internal) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (want > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, internal, static_cast<GLsizei>(w),
                                             static_cast<GLsizei>(h));
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, internal, static_cast<GLsizei>(w),
                                  static_cast<GLsizei>(h));
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    };
    // A colour target has a single-sampled texture in either case, for reading and sampling. With
    // multisampling a renderbuffer is added beside it, and msdirty records that the renderbuffer
    // is ahead of the texture.
    if (k == COLOURTARGET) {
        glGenTextures(1, &tex);
        setupcolourtexture(tex, w, h, 1, fmt, true);
        if (want > 0) {
            glGenRenderbuffers(1, &msrbo);
            // The renderbuffer's format matches the one setupcolourtexture picked for the target's
            // texture, as a multisample resolve requires.
            storage(msrbo, fmt == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8);
            // Starting dirty makes the first resolve() copy, so that the texture is brought in
            // line with the samples before its first use.
            msdirty = true;
        }
    } else if (k == DEPTH) {
        glGenRenderbuffers(1, &rbo);
        // The two 16-bit formats get 16-bit depth without stencil. The other depth formats share
        // 24-bit depth with 8 bits of stencil, whatever their own layout.
        storage(rbo,
                fmt == D3DFMT_D16 || fmt == D3DFMT_D16_LOCKABLE ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8);
    }
}

// Brings the texture up to date with the samples. It costs nothing when there is no multisample
// buffer or nothing has changed since the last copy, so callers can ask before each read.
void Surface::resolve() {
    if (!msrbo || !msdirty || !owner || !tex) return;
    blitcolour(owner, msrbo, true, tex, false, width, height);
    msdirty = false;
}

// The opposite direction of resolve(), for pixels that were written into the texture. Without it
// the next resolve would overwrite them with the old samples.
void Surface::pushtosamples() {
    if (!msrbo || !owner || !tex) return;
    blitcolour(owner, tex, false, msrbo, true, width, height);
    // Both copies now agree, so a resolve would have nothing to do.
    msdirty = false;
}

void DeviceChild::detach() {
    // The device is kept in a local because releasegl() sets the owner to null, and disown() still
    // has to be called on it. A second detach() finds no owner and does nothing.
    if (Device* d = owner) {
        // OpenGL names are deleted in the current context, so the right one has to be current
        // before releasegl() runs.
        d->makecurrent();
        releasegl();
        d->disown(this);
    }
}

HRESULT DeviceChild::givedevice(Device* d, IDirect3DDevice9** device) {
    if (!device || !d) return D3DERR_INVALIDCALL;
    // The caller receives a counted reference and must release it, as COM getters require.
    d->AddRef();
    *device = d;
    return D3D_OK;
}

Surface::~Surface() {
    // Called from this destructor and not left to the base class: by the time a base destructor
    // runs, the derived releasegl() can no longer be reached.
    detach();
    // Gives back the reference that GetSurfaceLevel took on the texture. This may be the last one
    // and destroy it.
    if (container) container->Release();
}

void Surface::releasegl() {
    if (tex) glDeleteTextures(1, &tex);
    if (rbo) glDeleteRenderbuffers(1, &rbo);
    if (msrbo) glDeleteRenderbuffers(1, &msrbo);
    // Names are zeroed and the owner cleared so that a later call finds nothing to delete and the
    // surface, which may outlive its device, stops using it.
    tex = rbo = msrbo = 0;
    owner = nullptr;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
    // A texture level has no owner of its own, so the question goes to its texture.
    return givedevice(container ? container->owner : owner, device);
}

HRESULT Surface::GetContainer(REFIID, void** out) {
    if (!out) return D3DERR_INVALIDCALL;
    // Texture levels alone have a container. The pointer handed out carries a reference of its
    // own.
    if (container) {
        container->AddRef();
        *out = static_cast<IDirect3DTexture9*>(container);
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* d) {
    if (!d) return D3DERR_INVALIDCALL;
    d->Format = format;
    d->Type = D3DRTYPE_SURFACE;
    d->Usage = usage;
    d->Pool = pool;
    d->MultiSampleType = mstype;
    d->MultiSampleQuality = msquality;
    d->Width = width;
    d->Height = height;
    return D3D_OK;
}

// The name to sample from, or 0 for memory and depth surfaces. Nothing is resolved here: a
// multisampled target's texture is as recent as the last resolve().
GLuint Surface::gltexture() const {
    if (kind == TEXTURELEVEL) return container ? container->tex : 0;
    return kind == COLOURTARGET ? tex : 0;
}

// Pixels read or written outside a draw: drawing the device holds back lands first.
static void beforepixels(Device* d) {
    if (d) d->beforechange();
}

bool Surface::readpixels(std::vector<uint8_t>& out) {
    // For a texture level the owner is null and this does nothing; the texture's readlevel() makes
    // the same call with its own device.
    beforepixels(owner);
    out.resize(static_cast<size_t>(width) * height * 4);
    switch (kind) {
        case MEMORY: out = memory; return true;
        case TEXTURELEVEL: return container && container->readlevel(static_cast<UINT>(level), out);
        // The samples have to reach the texture first, since readgl reads the texture and not the
        // multisample renderbuffer.
        case COLOURTARGET: resolve(); return readgl(owner, tex, 0, width, height, out.data());
        default: return false;
    }
}

// Replaces the whole surface from tightly packed rows of width * 4 bytes; there is no partial
// write.
bool Surface::writepixels(const uint8_t* data) {
    beforepixels(owner);
    switch (kind) {
        case MEMORY: std::memcpy(memory.data(), data, memory.size()); return true;
        case TEXTURELEVEL: return container && container->writelevel(static_cast<UINT>(level), data);
        case COLOURTARGET:
            writegl(owner, tex, 0, width, height, data);
            // Multisampled targets hold their pixels twice, so the new ones are spread to the
            // samples as well.
            pushtosamples();
            return owner != nullptr;
        default: return false;
    }
}

// Checks a lock rectangle and turns its top left corner into a byte offset. A null rectangle means
// the whole surface, at offset 0. Empty, inverted or overhanging rectangles are refused.
static bool lockoffset(const RECT* r, UINT w, UINT h, size_t& offset) {
    offset = 0;
    if (!r) return true;
    if (r->left < 0 || r->top < 0 || r->right > static_cast<LONG>(w) || r->bottom > static_cast<LONG>(h) ||
        r->left >= r->right || r->top >= r->bottom)
        return false;
    // Rows are packed without padding: in a surface 16 pixels wide, left 2 and top 3 give (3 * 16
    // + 2) * 4 = 200.
    offset = (static_cast<size_t>(r->top) * w + static_cast<size_t>(r->left)) * 4;
    return true;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lr, const RECT* rect, DWORD flags) {
    // One lock at a time. For a texture level this flag stays false and the texture keeps the
    // state instead, because GetSurfaceLevel can make several surfaces for one level and they must
    // share it.
    if (!lr || locked || kind == DEPTH) return D3DERR_INVALIDCALL;
    beforepixels(owner);
    if (kind == TEXTURELEVEL)
        return container ? container->LockRect(static_cast<UINT>(level), lr, rect, flags)
                         : D3DERR_INVALIDCALL;
    size_t offset;
    if (!lockoffset(rect, width, height, offset)) return D3DERR_INVALIDCALL;
    uint8_t* base;
    if (kind == MEMORY) {
        // The caller works directly in the surface's own array, so unlocking has nothing to copy
        // back.
        base = memory.data();
    } else {
        if (!(flags & D3DLOCK_DISCARD)) {
            // The whole surface is read even for a small rectangle, because unlocking writes the
            // whole buffer back.
            if (!readpixels(lockbuffer)) return D3DERR_INVALIDCALL;
        } else {
            // With discard the old pixels are not fetched. What the caller leaves unwritten
            // becomes zero, also outside the rectangle it asked for.
            lockbuffer.assign(static_cast<size_t>(width) * height * 4, 0);
        }
        base = lockbuffer.data();
    }
    // Set after the checks and the read have succeeded, so that a refused lock leaves the surface
    // unlocked.
    locked = true;
    lockreadonly = (flags & D3DLOCK_READONLY) != 0;
    // The pitch is that of the full surface, also for a smaller rectangle, as the pointer leads
    // into the full buffer.
    lr->Pitch = static_cast<INT>(width * 4);
    lr->pBits = base + offset;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (kind == TEXTURELEVEL)
        return container ? container->UnlockRect(static_cast<UINT>(level)) : D3DERR_INVALIDCALL;
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    // A read-only lock skips the upload. Otherwise the write goes through writepixels(), which
    // also refreshes the samples.
    if (kind == COLOURTARGET && !lockreadonly) writepixels(lockbuffer.data());
    lockbuffer.clear();
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
Texture::Texture(Device* dev, UINT w, UINT h, UINT lv, DWORD use, D3DFORMAT fmt, D3DPOOL p)
    : width(w), height(h), levels(lv), usage(use), format(fmt), pool(p) {
    // The owner has to be set before adopt() is called and before releasegl() can read pixels back
    // through it.
    owner = dev;
    lockbuffers.resize(levels);
    lockedlevels.assign(levels, 0);
    lockreadonly.assign(levels, 0);
    // What the driver holds of a default-pool texture may come from drawing into it.
    written.assign(levels, p == D3DPOOL_MANAGED ? 0 : 1);
    // A managed texture keeps no copy of its own: the driver holds its pixels, and a lock
    // reads them back only when they were written before.
    bool keepcopy = p == D3DPOOL_SYSTEMMEM || p == D3DPOOL_SCRATCH || (use & D3DUSAGE_DYNAMIC);
    // System memory and scratch textures live in the shadow alone; dynamic ones have both shadow
    // and driver texture, so a lock need not wait for a read from the driver. An empty shadow is
    // what the other methods test to tell the cases apart.
    if (keepcopy) {
        shadow.resize(levels);
        for (UINT l = 0; l < levels; ++l)
            shadow[l].assign(static_cast<size_t>(levelwidth(l)) * levelheight(l) * 4, 0);
    }
    dev->adopt(this);
    // System memory and scratch textures get no OpenGL name. They still belong to the device, so
    // GetDevice works for them.
    if (p != D3DPOOL_SYSTEMMEM && p != D3DPOOL_SCRATCH) {
        dev->makecurrent();
        glGenTextures(1, &tex);
        setupcolourtexture(tex, w, h, levels, fmt, (use & D3DUSAGE_RENDERTARGET) != 0);
    }
}

Texture::~Texture() {
    // Tells releasegl() to skip reading pixels back, as nobody could use the copy any more.
    dying = true;
    detach();
}

void Texture::releasegl() {
    // A managed texture outlives its device with its pixels, as the managed pool does; one
    // being destroyed reads nothing back.
    if (tex && pool == D3DPOOL_MANAGED && shadow.empty() && !dying) {
        // From here on the shadow is not empty, so locks and reads take the pixels from it without
        // a device.
        shadow.resize(levels);
        for (UINT l = 0; l < levels; ++l) {
            shadow[l].assign(static_cast<size_t>(levelwidth(l)) * levelheight(l) * 4, 0);
            // Levels without a write keep the zeros just assigned, because the driver's own
            // content for them is undefined. The reading must come before the name is deleted and
            // the owner cleared.
            if (written[l])
                readgl(owner, tex, static_cast<GLint>(l), levelwidth(l), levelheight(l), shadow[l].data());
        }
    }
    if (tex) glDeleteTextures(1, &tex);
    tex = 0;
    owner = nullptr;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** device) { return givedevice(owner, device); }

void Texture::GenerateMipSubLevels() {
    if (!tex || !owner) return;
    // Drawing held back by the device may target the top level, and has to land before the smaller
    // levels are made from it.
    owner->beforechange();
    owner->makecurrent();
    glBindTexture(GL_TEXTURE_2D, tex);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The driver has now filled the chain, so a later lock has to read a level back and not assume
    // zeros.
    written.assign(levels, 1);
}

// Finds the memory a lock hands out: the shadow if there is one, otherwise a temporary buffer for
// that level. Passing fill as false leaves the temporary buffer zeroed and saves the read from the
// driver; it has no effect on a shadow.
std::vector<uint8_t>& Texture::levelmemory(UINT l, bool fill) {
    if (!shadow.empty()) return shadow[l];
    std::vector<uint8_t>& b = lockbuffers[l];
    b.assign(static_cast<size_t>(levelwidth(l)) * levelheight(l) * 4, 0);
    // A level nothing has written yet holds zeros, as a new texture does.
    if (fill && written[l])
        readgl(owner, tex, static_cast<GLint>(l), levelwidth(l), levelheight(l), b.data());
    return b;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* d) {
    if (!d || level >= levels) return D3DERR_INVALIDCALL;
    d->Format = format;
    d->Type = D3DRTYPE_SURFACE;
    d->Usage = usage;
    d->Pool = pool;
    d->MultiSampleType = D3DMULTISAMPLE_NONE;
    d->MultiSampleQuality = 0;
    d->Width = levelwidth(level);
    d->Height = levelheight(level);
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** out) {
    if (!out || level >= levels) return D3DERR_INVALIDCALL;
    // A new surface object is made on each call. No device is passed, which keeps it out of the
    // device's own list.
    Surface* s = new Surface(nullptr, Surface::TEXTURELEVEL, levelwidth(level), levelheight(level), format,
                             usage, pool);
    s->container = this;
    s->level = static_cast<GLint>(level);
    // The surface keeps its texture alive; ~Surface gives this reference back.
    AddRef();
    *out = s;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lr, const RECT* rect, DWORD flags) {
    // Levels are locked independently of one another, but a level can have one lock at a time.
    if (!lr || level >= levels || lockedlevels[level]) return D3DERR_INVALIDCALL;
    beforepixels(owner);
    // Only the default pool's textures live in the driver alone; a managed one without its
    // OpenGL name (its device is gone) has nothing to lock.
    if (shadow.empty() && (pool != D3DPOOL_MANAGED || !tex)) return D3DERR_INVALIDCALL;
    size_t offset;
    if (!lockoffset(rect, levelwidth(level), levelheight(level), offset)) return D3DERR_INVALIDCALL;
    // What the lock does not write keeps its pixels, unless the caller gives them up.
    std::vector<uint8_t>& memory = levelmemory(level, !(flags & D3DLOCK_DISCARD));
    // Recorded once nothing can fail any more. The memory must not be resized until the unlock, as
    // the caller holds a pointer into it.
    lockedlevels[level] = 1;
    lockreadonly[level] = (flags & D3DLOCK_READONLY) != 0;
    lr->Pitch = static_cast<INT>(levelwidth(level) * 4);
    lr->pBits = memory.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels || !lockedlevels[level]) return D3DERR_INVALIDCALL;
    lockedlevels[level] = 0;
    // The same choice as in levelmemory(), so that the upload takes the bytes the caller was
    // given.
    const std::vector<uint8_t>& memory = shadow.empty() ? lockbuffers[level] : shadow[level];
    if (!lockreadonly[level] && tex) {
        // The full level is uploaded, whatever rectangle was locked. That is why levelmemory() had
        // to fill in the surrounding pixels.
        writegl(owner, tex, static_cast<GLint>(level), levelwidth(level), levelheight(level), memory.data());
        written[level] = 1;
    }
    // Swapping with an empty vector frees the storage, where clear() would keep its capacity. This
    // comes after the upload, which still reads from it.
    std::vector<uint8_t>().swap(lockbuffers[level]);
    return D3D_OK;
}

bool Texture::readlevel(UINT l, std::vector<uint8_t>& out) {
    beforepixels(owner);
    if (l >= levels) return false;
    if (!shadow.empty()) {
        // The shadow is preferred because copying it needs no round trip to the driver.
        out = shadow[l];
        return true;
    }
    out.assign(static_cast<size_t>(levelwidth(l)) * levelheight(l) * 4, 0);
    // An unwritten level is reported as zeros without asking the driver. It counts as read as long
    // as the texture exists.
    if (!written[l]) return tex != 0;
    return readgl(owner, tex, static_cast<GLint>(l), levelwidth(l), levelheight(l), out.data());
}

bool Texture::writelevel(UINT l, const uint8_t* data) {
    beforepixels(owner);
    if (l >= levels) return false;
    // Shadow and driver texture are both written, so that a later lock and a later draw see the
    // same pixels.
    if (!shadow.empty()) std::memcpy(shadow[l].data(), data, shadow[l].size());
    if (tex) {
        writegl(owner, tex, static_cast<GLint>(l), levelwidth(l), levelheight(l), data);
        written[l] = 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
Buffer::Buffer(Device* dev, UINT bytes, bool keep) : length(bytes), keepcopy(keep) {
    owner = dev;
    dev->adopt(this);
    // With a copy, locks work in this array and the driver's buffer follows at draw time. Without
    // one, locks go through a staging buffer and the driver holds the bytes.
    if (keepcopy) data.assign(length, 0);
}

// The driver's store of a buffer without a copy, made when it is first written or drawn.
static void makestore(Buffer& b) {
    if (b.gl || !b.owner) return;
    b.owner->makecurrent();
    glGenBuffers(1, &b.gl);
    // The copy targets are used for transfers because binding an index buffer to the element array
    // target would change the vertex array object bound at the time.
    glBindBuffer(GL_COPY_WRITE_BUFFER, b.gl);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(b.length), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

Buffer::~Buffer() { detach(); }

void Buffer::releasegl() {
    // OpenGL may give a deleted name to a later buffer, so the device is told before the name
    // goes.
    if (gl && owner) owner->forgetvertexlayout();
    // Bytes only the driver held stay with the object that outlives its device.
    if (!keepcopy) {
        data.assign(length, 0);
        // Storage that was created but not written has undefined content; the zeros stand for it.
        if (everwritten) {
            glBindBuffer(GL_COPY_READ_BUFFER, gl);
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(length), data.data());
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
        }
        // The buffer now works from its own array, so locks still succeed after the device has
        // gone.
        keepcopy = true;
    }
    if (gl) glDeleteBuffers(1, &gl);
    gl = 0;
    owner = nullptr;
}

uint8_t* Buffer::beginlock(UINT offset, UINT bytes, DWORD flags) {
    if (keepcopy) {
        // The range is noted at lock time because the caller writes straight into the array and
        // the range is not known again at unlock.
        markdirty(offset, bytes);
        return data.data() + offset;
    }
    makestore(*this);
    // Staging covers just the locked range, and finishlock() needs the offset to put it back in
    // place.
    staging.assign(bytes, 0);
    stagingoffset = offset;
    stagingreadonly = (flags & D3DLOCK_READONLY) != 0;
    // What the lock does not write keeps its bytes, unless the caller gives them up.
    if (everwritten && !(flags & D3DLOCK_DISCARD) && bytes) {
        glBindBuffer(GL_COPY_READ_BUFFER, gl);
        glGetBufferSubData(GL_COPY_READ_BUFFER, offset, bytes, staging.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    return staging.data();
}

void Buffer::finishlock() {
    if (keepcopy) return;  // uploaded at the next draw that uses the buffer
    if (!stagingreadonly && !staging.empty() && gl) {
        owner->makecurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, gl);
        // The whole staged range is written, including bytes the caller did not touch; beginlock()
        // filled those in with the old content or zeros.
        glBufferSubData(GL_COPY_WRITE_BUFFER, stagingoffset, static_cast<GLsizeiptr>(staging.size()),
                        staging.data());
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        everwritten = true;
    }
    std::vector<uint8_t>().swap(staging);
}

void Buffer::markdirty(UINT offset, UINT size) {
    // The end is kept within the array.
    UINT end = std::min<UINT>(static_cast<UINT>(data.size()), offset + size);
    if (dirtyfrom == dirtyto) {
        dirtyfrom = offset;
        dirtyto = end;
    } else {
        // One span is tracked, so separate writes merge with the gap between them: bytes 0 to 16
        // and 100 to 120 become 0 to 120. The array holds valid bytes for the gap, so sending them
        // again changes nothing.
        dirtyfrom = std::min(dirtyfrom, offset);
        dirtyto = std::max(dirtyto, end);
    }
}

void Buffer::upload() {
    if (!gl || dirtyfrom >= dirtyto) {
        // An empty span is stored as 0 to 0, which markdirty() recognises by equal ends.
        dirtyfrom = dirtyto = 0;
        return;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, gl);
    glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyfrom, dirtyto - dirtyfrom, data.data() + dirtyfrom);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    dirtyfrom = dirtyto = 0;
}

// Returns the name to draw with, having first sent what locks have changed. Draws should fetch it
// here each time, since a buffer with a copy is brought up to date at no other point.
GLuint Buffer::globject() {
    if (!owner) return 0;
    if (!keepcopy) {
        makestore(*this);
        return gl;
    }
    if (!gl) {
        glGenBuffers(1, &gl);
        glBindBuffer(GL_COPY_WRITE_BUFFER, gl);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        // Creation has just sent the whole array, so earlier changes need no second upload.
        dirtyfrom = dirtyto = 0;
    } else {
        upload();
    }
    return gl;
}

static HRESULT lockbuffer(Buffer& b, UINT offset, UINT size, void** out, DWORD flags) {
    // Checking the offset first keeps the subtraction below from wrapping around. An offset equal
    // to the size passes and gives an empty lock.
    if (!out || b.locked || offset > b.size()) return D3DERR_INVALIDCALL;
    // Size 0 means up to the end: offset 40 in a buffer of 100 bytes locks 60.
    if (size == 0) size = b.size() - offset;
    // Comparing with the remaining bytes avoids adding offset and size, which could overflow.
    if (size > b.size() - offset) return D3DERR_INVALIDCALL;
    b.locked = true;
    // The version moves at lock and again at unlock, so an index maximum worked out while the
    // buffer was locked is not reused once the caller has finished writing.
    ++b.version;
    *out = b.beginlock(offset, size, flags);
    return D3D_OK;
}

static HRESULT unlockbuffer(Buffer& b) {
    if (!b.locked) return D3DERR_INVALIDCALL;
    b.locked = false;
    ++b.version;
    b.finishlock();
    return D3D_OK;
}

// Vertices are only read by the driver: outside system memory it alone holds them. Index
// buffers keep their copy, which the draws check the indices against.
VertexBuffer::VertexBuffer(Device* dev, UINT length, DWORD use, DWORD f, D3DPOOL p)
    : buffer(dev, length, p == D3DPOOL_SYSTEMMEM || p == D3DPOOL_SCRATCH), usage(use), fvf(f), pool(p) {}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** device) {
    return DeviceChild::givedevice(buffer.owner, device);
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return lockbuffer(buffer, offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock() { return unlockbuffer(buffer); }

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* d) {
    if (!d) return D3DERR_INVALIDCALL;
    *d = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, buffer.size(), fvf};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* dev, UINT length, DWORD use, D3DFORMAT f, D3DPOOL p)
    : buffer(dev, length), usage(use), format(f), pool(p) {}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** device) {
    return DeviceChild::givedevice(buffer.owner, device);
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return lockbuffer(buffer, offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock() { return unlockbuffer(buffer); }

// Returns the highest index in a range, remembering recent answers because a scan reads every
// index. It works on the buffer's own copy. The range must lie inside the buffer, as no bounds are
// checked here; a count of 0 gives 0.
uint32_t IndexBuffer::largestindex(UINT startindex, UINT n) {
    for (const RangeTop& r : ranges)
        if (r.version == buffer.version && r.start == startindex && r.count == n) return r.top;
    const UINT isize = format == D3DFMT_INDEX32 ? 4 : 2;
    // The start counts indices and not bytes: with 16-bit indices, start 6 lies 12 bytes in.
    const uint8_t* at = buffer.data.data() + static_cast<size_t>(startindex) * isize;
    uint32_t top = 0;
    for (UINT i = 0; i < n; ++i) {
        // Indices are put together from little-endian bytes, so the address needs no alignment.
        // The bytes 34 12 in hexadecimal give 0x1234.
        uint32_t index =
            isize == 4 ? (static_cast<uint32_t>(at[4 * i]) | (static_cast<uint32_t>(at[4 * i + 1]) << 8) |
                          (static_cast<uint32_t>(at[4 * i + 2]) << 16) |
                          (static_cast<uint32_t>(at[4 * i + 3]) << 24))
                       : static_cast<uint32_t>(at[2 * i] | (at[2 * i + 1] << 8));
        top = std::max(top, index);
    }
    // A fixed ring of answers, in which the oldest entry gives way. Entries from an older buffer
    // version stay until replaced, but the version test keeps them from matching.
    ranges[nextrange] = {buffer.version, startindex, n, top};
    nextrange = (nextrange + 1) % (sizeof ranges / sizeof ranges[0]);
    return top;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* d) {
    if (!d) return D3DERR_INVALIDCALL;
    *d = {format, D3DRTYPE_INDEXBUFFER, usage, pool, buffer.size()};
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
VertexDeclaration::VertexDeclaration(Device* dev, std::vector<D3DVERTEXELEMENT9> e)
    : owner(dev), elements(std::move(e)) {}

VertexDeclaration::~VertexDeclaration() = default;

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
    return DeviceChild::givedevice(owner, device);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count) {
    if (!count) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(elements.size()) + 1;
    // The count includes the end marker, so three elements report 4. Calling with a null array
    // first tells the caller how much room the second call needs.
    if (out) {
        for (size_t i = 0; i < elements.size(); ++i) out[i] = elements[i];
        out[elements.size()] = D3DDECL_END();
    }
    return D3D_OK;
}

// Turns a fixed vertex format code into the equivalent element list, in the fixed order position,
// normal, point size, diffuse, specular, texture coordinates. The elements use stream 0 and the
// list carries no end marker.
std::vector<D3DVERTEXELEMENT9> fvfelements(DWORD fvf) {
    std::vector<D3DVERTEXELEMENT9> e;
    WORD off = 0;
    // Appends an element at the running offset and moves on by its size. Position, normal and one
    // pair of texture coordinates land at 0, 12 and 24.
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD size) {
        e.push_back({0, off, type, D3DDECLMETHOD_DEFAULT, usage, index});
        off = static_cast<WORD>(off + size);
    };
    DWORD pos = fvf & D3DFVF_POSITION_MASK;
    if (pos == D3DFVF_XYZRHW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
    else if (pos == D3DFVF_XYZW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16);
    else if (pos != 0) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        if (pos >= D3DFVF_XYZB1 && pos <= D3DFVF_XYZB5)
            off = static_cast<WORD>(off + 4 * ((pos - D3DFVF_XYZ) / 2));
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    UINT ntex = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The format word has room for the sizes of eight coordinate sets, two bits each from bit 16.
    // The limit of 8 keeps the shift at 30 or less even when the count field holds more.
    for (UINT i = 0; i < ntex && i < 8; ++i) {
        // The two-bit code does not count components in order: 0 means two floats, 1 three, 2 four
        // and 3 a single one. Both tables below follow that numbering.
        UINT code = (fvf >> (16 + 2 * i)) & 3;
        static const BYTE types[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                      D3DDECLTYPE_FLOAT1};
        static const WORD sizes[4] = {8, 12, 16, 4};
        add(types[code], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), sizes[code]);
    }
    return e;
}

// The elements are laid out in rising order, so the end of the last one is the stride: position,
// normal and one pair of texture coordinates give 24 + 8 = 32.
UINT fvfstride(DWORD fvf) {
    auto e = fvfelements(fvf);
    if (e.empty()) return 0;
    // Byte sizes indexed by the D3DDECLTYPE value, from one float at 0 up to four half floats at
    // 16. The order has to follow that enumeration.
    static const UINT sizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
    return e.back().Offset + sizes[e.back().Type];
}

// Maps a vertex element to its attribute location, or -1 when it has none. Shaders and vertex
// setup must agree on these numbers.
int attributelocation(BYTE usage, BYTE index) {
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT: return index == 0 ? 0 : -1;
        case D3DDECLUSAGE_NORMAL: return index == 0 ? 1 : -1;
        case D3DDECLUSAGE_COLOR: return index < 2 ? 2 + index : -1;
        case D3DDECLUSAGE_TEXCOORD:
            // Texture coordinates are spread over three ranges around the locations of other
            // elements: sets 0 and 1 take 4 and 5, sets 2 and 3 take 8 and 9, and sets 4 to 7 take
            // 12 to 15.
            if (index < 2) return 4 + index;
            if (index < 4) return 8 + (index - 2);
            return index < 8 ? 12 + (index - 4) : -1;
        case D3DDECLUSAGE_TANGENT: return index == 0 ? 6 : -1;
        case D3DDECLUSAGE_BINORMAL: return index == 0 ? 7 : -1;
        case D3DDECLUSAGE_PSIZE: return 10;
        case D3DDECLUSAGE_BLENDWEIGHT: return 11;
        default: return -1;
    }
}

// ---------------------------------------------------------------------------------------
void addrefstate(DeviceState& s) {
    // A device state holds plain pointers and copying one takes no references. A copy that is kept
    // needs this call, and releasestate() later; the two must cover the same members.
    for (auto* t : s.textures)
        if (t) t->AddRef();
    if (s.decl) s.decl->AddRef();
    if (s.vs) s.vs->AddRef();
    if (s.ps) s.ps->AddRef();
    for (auto& st : s.streams)
        if (st.buffer) st.buffer->AddRef();
    if (s.indices) s.indices->AddRef();
}

void releasestate(DeviceState& s) {
    for (auto*& t : s.textures)
        if (t) {
            t->Release();
            // Cleared pointers make a second release of the same state harmless.
            t = nullptr;
        }
    if (s.decl) s.decl->Release();
    if (s.vs) s.vs->Release();
    if (s.ps) s.ps->Release();
    s.decl = nullptr;
    s.vs = nullptr;
    s.ps = nullptr;
    for (auto& st : s.streams)
        if (st.buffer) {
            st.buffer->Release();
            st.buffer = nullptr;
        }
    if (s.indices) s.indices->Release();
    s.indices = nullptr;
}

StateBlock::StateBlock(Device* dev, std::unique_ptr<StateMask> m) : device(dev), mask(std::move(m)) {
    device->AddRef();
    // The block starts with a full copy of the current state, even when a mask narrows what
    // Capture() refreshes later.
    saved = dev->currentstate();
    addrefstate(saved);
}

StateBlock::~StateBlock() {
    // The saved objects are released while the block's own reference still keeps the device alive.
    releasestate(saved);
    device->Release();
}

HRESULT StateBlock::GetDevice(IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

// Takes the device's current values of the states the block holds.
HRESULT StateBlock::Capture() {
    const DeviceState& cur = device->currentstate();
    // The new state is built beside the old one, so members outside the mask carry over from what
    // was saved.
    DeviceState next = saved;
    // A block without a mask takes the whole state.
    if (!mask) {
        next = cur;
    } else {
        const StateMask& m = *mask;
        for (DWORD i = 0; i < D3DRS_COUNT; ++i)
            if (m.rs[i]) next.rs[i] = cur.rs[i];
        for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
            for (DWORD t = 0; t < D3DTSS_COUNT; ++t)
                if (m.tss[s][t]) next.tss[s][t] = cur.tss[s][t];
        for (DWORD s = 0; s < D3D_MAX_SAMPLERS; ++s) {
            for (DWORD t = 0; t < D3DSAMP_COUNT; ++t)
                if (m.samp[s][t]) next.samp[s][t] = cur.samp[s][t];
            if (m.textures[s]) next.textures[s] = cur.textures[s];
        }
        if (m.world) next.world = cur.world;
        if (m.view) next.view = cur.view;
        if (m.projection) next.projection = cur.projection;
        if (m.texturematrix) std::memcpy(next.texturematrix, cur.texturematrix, sizeof next.texturematrix);
        if (m.viewport) next.viewport = cur.viewport;
        if (m.material) next.material = cur.material;
        if (m.lights) next.lights = cur.lights;
        if (m.clipplanes) std::memcpy(next.clipplanes, cur.clipplanes, sizeof next.clipplanes);
        if (m.scissor) next.scissor = cur.scissor;
        if (m.vertexformat) {
            // The format code and the declaration both describe the vertex layout, so one mask
            // flag moves them together.
            next.fvf = cur.fvf;
            next.decl = cur.decl;
        }
        if (m.shaders) {
            next.vs = cur.vs;
            next.ps = cur.ps;
        }
        if (m.streams)
            for (int i = 0; i < D3D_MAX_STREAMS; ++i) next.streams[i] = cur.streams[i];
        if (m.indices) next.indices = cur.indices;
    }
    // New references are taken before the old ones are dropped. An object present in both states
    // would otherwise reach a count of zero and be destroyed in between.
    addrefstate(next);
    releasestate(saved);
    saved = next;
    return D3D_OK;
}

// Marks the states in which a and b differ. Objects are compared by pointer, so two textures with
// equal content still count as different.
StateMask statediff(const DeviceState& a, const DeviceState& b) {
    StateMask m;
    for (DWORD i = 0; i < D3DRS_COUNT; ++i) m.rs[i] = a.rs[i] != b.rs[i];
    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s)
        for (DWORD t = 0; t < D3DTSS_COUNT; ++t) m.tss[s][t] = a.tss[s][t] != b.tss[s][t];
    for (DWORD s = 0; s < D3D_MAX_SAMPLERS; ++s) {
        for (DWORD t = 0; t < D3DSAMP_COUNT; ++t) m.samp[s][t] = a.samp[s][t] != b.samp[s][t];
        m.textures[s] = a.textures[s] != b.textures[s];
    }
    // Bytes are compared, so 0.0 and -0.0 count as different. Arrays are taken by reference and
    // keep their full size, which lets the same helper cover the texture matrices and clip planes.
    auto differ = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) != 0; };
    m.world = differ(a.world, b.world);
    m.view = differ(a.view, b.view);
    m.projection = differ(a.projection, b.projection);
    m.texturematrix = differ(a.texturematrix, b.texturematrix);
    m.viewport = differ(a.viewport, b.viewport);
    m.material = differ(a.material, b.material);
    m.lights = a.lights.size() != b.lights.size();
    // The loop is entered when the sizes match, which keeps the index valid in both lists, and it
    // ends at the first difference.
    for (size_t i = 0; !m.lights && i < a.lights.size(); ++i)
        m.lights = differ(a.lights[i].light, b.lights[i].light) ||
                   a.lights[i].enabled != b.lights[i].enabled || a.lights[i].set != b.lights[i].set;
    m.clipplanes = differ(a.clipplanes, b.clipplanes);
    m.scissor = differ(a.scissor, b.scissor);
    m.vertexformat = a.fvf != b.fvf || a.decl != b.decl;
    m.shaders = a.vs != b.vs || a.ps != b.ps;
    // One flag stands for the whole set of streams, so a difference in a single stream marks them
    // together.
    for (int i = 0; i < D3D_MAX_STREAMS; ++i)
        m.streams = m.streams || a.streams[i].buffer != b.streams[i].buffer ||
                    a.streams[i].offset != b.streams[i].offset || a.streams[i].stride != b.streams[i].stride;
    m.indices = a.indices != b.indices;
    return m;
}

HRESULT StateBlock::Apply() {
    // The mask pointer is null for a block that covers the whole state.
    device->applystate(saved, mask.get());
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
bool writebmp24(const char* path, const uint8_t* pixels, UINT width, UINT height, UINT pitch) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
    UINT row = (width * 3 + 3) & ~3u;
    UINT imagesize = row * height;
    uint8_t header[54] = {};
    // Header fields are little-endian and written byte by byte, which does not depend on the
    // machine's byte order or on struct padding.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    // The total file size: a 5x2 image has 2 rows of 16 bytes, so 54 + 32 = 86.
    put32(2, 54 + imagesize);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height declares the rows to be stored from the bottom up, which the loop below
    // follows.
    put32(22, height);
    header[26] = 1;
    header[28] = 24;
    put32(34, imagesize);
    // Resolution in pixels per metre, about 72 to the inch.
    put32(38, 2835);
    put32(42, 2835);
    bool ok = std::fwrite(header, 1, 54, f) == 54;
    // The padding bytes at the end stay zero, as the loop writes just the first width * 3.
    std::vector<uint8_t> line(row, 0);
    for (UINT y = 0; y < height && ok; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(height - 1 - y) * pitch;  // bottom row first
        for (UINT x = 0; x < width; ++x) {
            // Source and file both store blue, green, red, so the bytes need no swapping.
            line[x * 3 + 0] = src[x * 4 + 0];
            line[x * 3 + 1] = src[x * 4 + 1];
            line[x * 3 + 2] = src[x * 4 + 2];
        }
        ok = std::fwrite(line.data(), 1, row, f) == row;
    }
    // The file is closed whether or not the writes succeeded, and closing can itself fail when
    // buffered data is flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace d3dgl
