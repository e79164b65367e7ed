#include "render/texturehandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/bitmap.h"
#include "foundation/userfolder.h"
#include "platform/d3d9/d3d9.h"
#include "render/gr.h"
#include "render/shellglobals.h"

Texturehandler* gTexturehandler = nullptr;
int32_t gTextureIds[TEX_SLOTCOUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t gPictureCache[3] = {-1, -1, -1};
int32_t gCloudChoice = -1;
const char* const gCloudFiles[5] = {"Clouds/Cloud1.BMP", "Clouds/Cloud2.BMP", "Clouds/Cloud3.BMP",
                                    "Clouds/Cloud4.BMP", "Clouds/Cloud5.BMP"};
const char* const gLogoImage = "GUI/brockwane.bmp";
const char* const gTitleImageFiles[3] = {"GUI/brockwane.bmp", "GUI/titleimage2.bmp", "Heads/QuennaUEO.BMP"};
const char* const gStandardTextureFiles[TEX_STANDARDCOUNT] = {"Fonts/Normal.bmp",
                                                              "GUI/frame.bmp",
                                                              "GUI/frame_light.bmp",
                                                              "asteroid.bmp",
                                                              "GUI/flags.bmp",
                                                              "GUI/spaceicons.bmp",
                                                              "GUI/designicons.bmp",
                                                              "GUI/buttonup.bmp",
                                                              "GUI/buttonover.bmp",
                                                              "GUI/buttondown.bmp",
                                                              "GUI/buttondown2.bmp",
                                                              "GUI/titlesplash.bmp",
                                                              "GUI/titleimage.bmp",
                                                              "GUI/buildingimages.bmp",
                                                              "GUI/researchicons.bmp",
                                                              "Clouds/Cloud1.bmp",
                                                              "Stars.BMP",
                                                              "Star.BMP",
                                                              "Atmos.BMP",
                                                              "Planet.BMP",
                                                              "light.BMP",
                                                              "Clouds.BMP",
                                                              "Halo.BMP"};

namespace {

// Largest side accepted from an image file; anything bigger is refused as a bad file.
constexpr int32_t kMaxSide = 8192;

// One image read through the pack layer, pixels packed without row padding (blue, green, red).
// Rows of a width that needs no padding (every power of two from 4 up) are used as read.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    Bitmap file;
    std::vector<uint8_t> packed;  // the rows without their padding, when the file had some
    const uint8_t* bytes = nullptr;
    bool ok() const { return bytes != nullptr; }
    void release() {
        file.freepixels();
        std::vector<uint8_t>().swap(packed);
        bytes = nullptr;
    }
};

void readimage(const char* name, Pixels& p) {
    Bitmap& bmp = p.file;
    bmp.load(name);
    if (!bmp.pixels || bmp.width <= 0 || bmp.height <= 0 || bmp.width > kMaxSide || bmp.height > kMaxSide)
        return;
    p.width = bmp.width;
    p.height = bmp.height;
    size_t row = size_t(bmp.width) * 3;
    if (size_t(bmp.stride) == row) {
        p.bytes = bmp.pixels;
        return;
    }
    p.packed.resize(row * size_t(bmp.height));
    for (int32_t y = 0; y < bmp.height; ++y)
        std::memcpy(&p.packed[row * size_t(y)], bmp.pixels + size_t(bmp.stride) * size_t(y), row);
    bmp.freepixels();
    p.bytes = p.packed.data();
}

float unitbyte(uint8_t b) { return 2.0f * float(b) / 255.0f - 1.0f; }

// The converted sky ball goes to the user folder, never the current one.
void saveskyball(IDirect3DTexture9* texture) {
    std::string path = userpath("auto/SkyBall.BMP");
    savetexturebmp(path.c_str(), texture, false);
}

// One level from the one above it, 2 x 2 texels averaged; `out` may be `in` itself.
void reduce(const uint8_t* in, int32_t pw, int32_t ph, uint8_t* out, int32_t nw, int32_t nh) {
    for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x) {
            int32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
            int32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
            const uint8_t* a = in + (size_t(y0) * pw + x0) * 4;
            const uint8_t* b = in + (size_t(y0) * pw + x1) * 4;
            const uint8_t* c = in + (size_t(y1) * pw + x0) * 4;
            const uint8_t* d = in + (size_t(y1) * pw + x1) * 4;
            uint8_t* o = out + (size_t(y) * nw + x) * 4;
            uint8_t v[4];
            for (int k = 0; k < 4; ++k) v[k] = uint8_t((a[k] + b[k] + c[k] + d[k]) >> 2);
            std::memcpy(o, v, 4);
        }
}

// Every level gets the buffer reduced 2 x 2 from the level above; a level whose locked pitch
// is not the packed row length is left as the device made it.
void fillmipsof(IDirect3DTexture9* texture, uint8_t* texels, int32_t w, int32_t h) {
    if (!texture || !texels || w <= 0 || h <= 0) return;
    DWORD levels = texture->GetLevelCount();
    int32_t lw = w, lh = h;
    for (DWORD level = 0; level < levels; ++level) {
        D3DLOCKED_RECT lr;
        if (SUCCEEDED(texture->LockRect(level, &lr, nullptr, 0))) {
            if (lr.Pitch == lw * 4 && lr.pBits) std::memcpy(lr.pBits, texels, size_t(lw) * size_t(lh) * 4);
            texture->UnlockRect(level);
        }
        int32_t nw = std::max(1, lw >> 1), nh = std::max(1, lh >> 1);
        if (level + 1 < levels) reduce(texels, lw, lh, texels, nw, nh);
        lw = nw;
        lh = nh;
    }
}

// The same levels with no buffer of our own: level 0 is filled by `fill` inside its lock, and
// each level below is reduced from the one above while both are locked. False, with nothing
// written, when level 0 does not lock with packed rows; the chain stops at a level that does
// not, leaving it and those below as the device made them.
template <class Fill>
bool fillinplace(IDirect3DTexture9* texture, int32_t w, int32_t h, Fill fill) {
    D3DLOCKED_RECT above;
    if (FAILED(texture->LockRect(0, &above, nullptr, 0))) return false;
    if (above.Pitch != w * 4 || !above.pBits) {
        texture->UnlockRect(0);
        return false;
    }
    fill(static_cast<uint8_t*>(above.pBits));
    const DWORD levels = texture->GetLevelCount();
    DWORD locked = 0;
    int32_t lw = w, lh = h;
    for (DWORD level = 1; level < levels; ++level) {
        const int32_t nw = std::max(1, lw >> 1), nh = std::max(1, lh >> 1);
        D3DLOCKED_RECT below;
        if (FAILED(texture->LockRect(level, &below, nullptr, 0))) break;
        if (below.Pitch != nw * 4 || !below.pBits) {
            texture->UnlockRect(level);
            break;
        }
        reduce(static_cast<const uint8_t*>(above.pBits), lw, lh, static_cast<uint8_t*>(below.pBits), nw, nh);
        texture->UnlockRect(locked);
        locked = level;
        above = below;
        lw = nw;
        lh = nh;
    }
    texture->UnlockRect(locked);
    return true;
}

enum class Kind { Ordinary, Height, Normal, SkyBall };

Kind classify(const std::string& name) {
    size_t n = name.size();
    if (n >= 6 && name[n - 6] == '_') {
        switch (name[n - 5]) {
            case 'C': return Kind::SkyBall;
            case 'H': return Kind::Height;
            case 'N': return Kind::Normal;
            default: break;
        }
    }
    return Kind::Ordinary;
}

}  // namespace

// ---- texel rules ----

void buildordinarytexels(uint8_t* out, const uint8_t* base, const uint8_t* r, const uint8_t* g,
                         const uint8_t* b, const uint8_t* a, int32_t w, int32_t h) {
    size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* t = out + i * 4;
        // The _R image lands in byte 0 and _B in byte 2, as the loader always placed them.
        t[0] = r ? r[i * 3] : base[i * 3];
        t[1] = g ? g[i * 3] : base[i * 3 + 1];
        t[2] = b ? b[i * 3] : base[i * 3 + 2];
        if (a)
            t[3] = a[i * 3];
        else if (t[0] == 255 && t[1] == 0 && t[2] == 255)
            t[0] = t[1] = t[2] = t[3] = 0;  // magenta colour key
        else
            t[3] = 255;
    }
}

void buildheighttexels(uint8_t* out, const uint8_t* base, const uint8_t* a, int32_t w, int32_t h) {
    size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) out[i * 4 + 3] = base[i * 3];
    float s = float(w) * 0.0625f;
    for (size_t i = 0; i < n; ++i) {
        float ht = out[i * 4 + 3];
        float dx = float(out[((i + 1) % n) * 4 + 3]) - ht;
        float dy = float(out[((i + size_t(w)) % n) * 4 + 3]) - ht;
        float v[3] = {-s * dx, -s * dy, s * s};
        float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len != 0.0f)
            for (float& c : v) c /= len;
        out[i * 4 + 0] = signedtobyte(v[2]);
        out[i * 4 + 1] = signedtobyte(v[1]);
        out[i * 4 + 2] = signedtobyte(v[0]);
    }
    if (a)
        for (size_t i = 0; i < n; ++i) out[i * 4 + 3] = a[i * 3];
}

void buildnormaltexels(uint8_t* out, const uint8_t* base, const uint8_t* a, int32_t w, int32_t h) {
    size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        float x = unitbyte(base[i * 3]), y = unitbyte(base[i * 3 + 1]);
        float m = std::max(std::fabs(x), std::fabs(y)), mn = std::min(std::fabs(x), std::fabs(y));
        float nx = 0, ny = 0, nz = 1;
        if (m >= 1e-9f) {
            float q = mn / m;
            float k = 1.0f / std::sqrt(1.0f + q * q);
            nx = x * k;
            ny = y * k;
            float zz = 1.0f - nx * nx - ny * ny;
            nz = zz > 0 ? std::sqrt(zz) : 0.0f;
        }
        uint8_t* t = out + i * 4;
        t[0] = signedtobyte(nz);
        t[1] = signedtobyte(ny);
        t[2] = signedtobyte(nx);
        t[3] = a ? a[i * 3] : base[i * 3 + 2];
    }
}

void buildskyballtexels(uint8_t* out, const uint8_t* base, int32_t w, int32_t h) {
    size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> work(n * 4);
    for (size_t i = 0; i < n; ++i) {
        work[i * 4 + 0] = base[i * 3 + 2];
        work[i * 4 + 1] = base[i * 3 + 1];
        work[i * 4 + 2] = base[i * 3 + 0];
        work[i * 4 + 3] = 255;
    }
    const double pi = 3.14159265358979323846;
    double hd = double(h);
    auto clamp = [h](int32_t v) { return v < 0 ? 0 : v > h - 1 ? h - 1 : v; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t f = x / h, u = x % h;
            uint32_t sum[3] = {0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    double vy = ((j + 1) * 0.125 + y) / hd + 0.38671875 - 0.5;
                    double vx = ((i + 1) * 0.125 + u) / hd - 0.5;
                    double az = std::atan2(vx, 0.5);
                    double el = std::atan2(vy, std::sqrt(vx * vx + 0.25));
                    int32_t sx = clamp(int32_t((az + pi / 4) * (2 / pi) * hd));
                    int32_t sy =
                        clamp(int32_t(hd * ((std::sin(el) * std::sqrt(2.0) + 1) * 0.5) - 0.19140625 * hd));
                    int32_t col = f * h + sx;
                    if (col >= w) col = w - 1;
                    const uint8_t* s = &work[(size_t(sy) * size_t(w) + size_t(col)) * 4];
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            uint8_t* t = out + (size_t(y) * size_t(w) + size_t(x)) * 4;
            t[0] = uint8_t(sum[0] >> 4);
            t[1] = uint8_t(sum[1] >> 4);
            t[2] = uint8_t(sum[2] >> 4);
            t[3] = 255;
        }
}

// ---- entries ----

TextureEntry::~TextureEntry() {
    if (texture) texture->Release();
}

void TextureEntry::fillmips(TextureEntry* entry, uint8_t* texels) {
    if (entry) fillmipsof(entry->texture, texels, entry->size.width, entry->size.height);
}

void filltexturemips(IDirect3DTexture9* texture, uint8_t* texels) {
    if (!texture) return;
    D3DSURFACE_DESC desc;
    if (FAILED(texture->GetLevelDesc(0, &desc))) return;
    fillmipsof(texture, texels, int32_t(desc.Width), int32_t(desc.Height));
}

// ---- the table ----

Texturehandler::Texturehandler() { gTexturehandler = this; }

Texturehandler::~Texturehandler() {
    clear();
    if (gTexturehandler == this) gTexturehandler = nullptr;
}

Texturehandler* Texturehandler::get() { return gTexturehandler; }

TextureEntry* Texturehandler::entry(int32_t id) {
    if (id < 0 || size_t(id) >= mEntries.size()) return nullptr;
    return mEntries[size_t(id)];
}

TextureEntry* Texturehandler::ready(int32_t id) {
    TextureEntry* e = entry(id);
    if (e && e->pending) build(e, e->name.c_str());
    return e;
}

// Many pictures are named long before they are drawn, and the picture cache hands some
// entries a new file before the old one was ever shown; the image is read at first use.
// Without a device nothing would be uploaded, and a sky ball writes its converted file, so
// those are built at once.
void Texturehandler::request(TextureEntry* e, const char* file) {
    std::string name = file;
    if (!gDevice || classify(name) == Kind::SkyBall) {
        build(e, name.c_str());
        return;
    }
    if (e->texture) e->texture->Release();
    e->texture = nullptr;
    e->name = name;
    e->size = {0, 0};
    e->pending = true;
}

int32_t Texturehandler::load(const char* file, bool reload) {
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i]->name == file) {
            if (reload) request(mEntries[i], file);
            return int32_t(i);
        }
    TextureEntry* e = new TextureEntry;
    request(e, file);
    mEntries.push_back(e);
    return int32_t(mEntries.size() - 1);
}

void Texturehandler::reload(int32_t id, const char* file) {
    TextureEntry* e = entry(id);
    if (e) request(e, file);
}

void Texturehandler::build(TextureEntry* e, const char* file) {
    // Copy first: the caller may hand us the entry's own name.
    std::string name = file;
    e->name = name;
    e->pending = false;
    if (e->texture) {
        e->texture->Release();
        e->texture = nullptr;
    }
    Pixels base;
    readimage(name.c_str(), base);
    e->size.width = base.width;
    e->size.height = base.height;
    Pixels channels[4];
    const char letters[4] = {'R', 'G', 'B', 'A'};
    if (name.size() >= 4)
        for (int c = 0; c < 4; ++c) readimage(channelimagename(name.c_str(), letters[c]), channels[c]);
    if (!base.ok()) return;
    int32_t w = base.width, h = base.height;
    const uint8_t* usable[4];
    for (int c = 0; c < 4; ++c)
        usable[c] = channels[c].ok() && channels[c].width == w && channels[c].height == h ? channels[c].bytes
                                                                                          : nullptr;
    Kind kind = classify(name);
    if (kind == Kind::SkyBall && w % h != 0)
        return;  // not a strip of square faces: the entry stays textureless
    // Every rule writes all four bytes of every texel.
    auto rule = [&](uint8_t* texels) {
        switch (kind) {
            case Kind::Ordinary:
                buildordinarytexels(texels, base.bytes, usable[0], usable[1], usable[2], usable[3], w, h);
                break;
            case Kind::Height: buildheighttexels(texels, base.bytes, usable[3], w, h); break;
            case Kind::Normal: buildnormaltexels(texels, base.bytes, usable[3], w, h); break;
            case Kind::SkyBall: buildskyballtexels(texels, base.bytes, w, h); break;
        }
        // The images are done with before the levels below are made.
        base.release();
        for (Pixels& c : channels) c.release();
    };
    if (!gDevice) return;
    IDirect3DTexture9* tex = nullptr;
    HRESULT hr =
        gDevice->CreateTexture(UINT(w), UINT(h), 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    if (FAILED(hr) || !tex) return;  // no texture: drawing with this id goes on untextured
    e->texture = tex;
    // The texels go straight into the texture's levels; only a device that locks with padded
    // rows gets them through a buffer of their own.
    if (!fillinplace(tex, w, h, rule)) {
        std::unique_ptr<uint8_t[]> texels(new uint8_t[size_t(w) * size_t(h) * 4]);
        rule(texels.get());
        TextureEntry::fillmips(e, texels.get());
    }
    if (kind == Kind::SkyBall) saveskyball(tex);
}

void Texturehandler::bind(int32_t id, uint32_t stage) {
    if (!gDevice) return;
    TextureEntry* e = ready(id);
    gDevice->SetTexture(stage, e ? e->texture : nullptr);
    grcountbind();
}

TextureSize* Texturehandler::getsize(int32_t id) {
    static TextureSize none;
    TextureEntry* e = ready(id);
    if (!e) {
        none = {0, 0};
        return &none;
    }
    return &e->size;
}

IDirect3DTexture9* Texturehandler::gettexture(int32_t id) {
    TextureEntry* e = ready(id);
    return e ? e->texture : nullptr;
}

const char* Texturehandler::getname(int32_t id) {
    TextureEntry* e = entry(id);
    return e ? e->name.c_str() : "";
}

void Texturehandler::clear() {
    for (TextureEntry* e : mEntries) delete e;
    mEntries.clear();
    mEntries.shrink_to_fit();
}

void Texturehandler::loadtextures() {
    for (int32_t slot = 0; slot < TEX_STANDARDCOUNT; ++slot)
        gTextureIds[slot] = load(gStandardTextureFiles[slot], false);
}

int32_t Texturehandler::gettextureid(int32_t slot) {
    if (slot < 0 || slot >= TEX_SLOTCOUNT) return -1;
    return gTextureIds[slot];
}

// ---- title images, clouds and the picture cache ----

void loadtitletextures() {
    Texturehandler* th = Texturehandler::get();
    if (!th) return;
    for (int i = 0; i < 3; ++i) {
        int32_t id = th->load(gTitleImageFiles[i], false);
        gTextureIds[TEX_STANDARDCOUNT + i] = id;
        gPictureCache[i] = id;
    }
}

int32_t setcloudtexture(int32_t choice) {
    Texturehandler* th = Texturehandler::get();
    if (th && choice >= 0 && choice < 5 && choice != gCloudChoice) {
        gCloudChoice = choice;
        th->reload(gTextureIds[TEX_CLOUD], gCloudFiles[choice]);
    }
    return gTextureIds[TEX_CLOUD];
}

int32_t loadpicture(const char* file) {
    Texturehandler* th = Texturehandler::get();
    if (!th) return -1;
    int p = -1;
    for (int i = 0; i < 3 && p < 0; ++i)
        if (gPictureCache[i] >= 0 && gPictureCache[i] < th->count() &&
            std::strcmp(th->getname(gPictureCache[i]), file) == 0)
            p = i;
    if (p < 0) {
        p = 0;
        if (gPictureCache[0] < 0 || gPictureCache[0] >= th->count())
            gPictureCache[0] = th->load(file, false);  // cache not filled yet: take a fresh entry
        else
            th->reload(gPictureCache[0], file);
    }
    int32_t id = gPictureCache[p];
    for (int i = p; i < 2; ++i) gPictureCache[i] = gPictureCache[i + 1];
    gPictureCache[2] = id;
    return id;
}
