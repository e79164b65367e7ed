// D3DX texture creation and loading: BMP and uncompressed DDS, decoded here and checked
// before use; a bad file is refused whole.
#include <cstdio>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx9_internal.h"
#include "platform/d3d9/gl_device.h"
#include "platform/win32/win32_internal.h"

using namespace d3dgl;

namespace {

uint32_t rd16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

uint32_t rd32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kMaxSide = 16384;

// A decoded image: levels of A8R8G8B8 texels (as packed words), row 0 at the top.
struct Image {
    UINT width = 0, height = 0;
    bool alpha = false;
    D3DFORMAT fileformat = D3DFMT_UNKNOWN;
    D3DXIMAGE_FILEFORMAT filetype = D3DXIFF_BMP;
    std::vector<std::vector<uint32_t>> levels;
};

uint32_t channel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t bits = mask >> shift;
    uint32_t c = (v & mask) >> shift;
    return bits == 0xFF ? c : static_cast<uint32_t>((static_cast<uint64_t>(c) * 255 + bits / 2) / bits);
}

// A colour mask of one run of set bits.
bool contiguousmask(uint32_t mask) {
    if (!mask) return false;
    while (!(mask & 1)) mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

bool decodebmp(const uint8_t* d, size_t n, Image& img) {
    if (n < 54 || d[0] != 'B' || d[1] != 'M') return false;
    uint32_t dataoffset = rd32(d + 10);
    uint32_t headersize = rd32(d + 14);
    if (headersize < 40 || headersize > n - 14) return false;
    const int32_t w = static_cast<int32_t>(rd32(d + 18));
    const int32_t rawh = static_cast<int32_t>(rd32(d + 22));
    uint32_t planes = rd16(d + 26), bpp = rd16(d + 28), compression = rd32(d + 30);
    // The height's sign gives the row order; its size is checked before it is negated.
    const bool topdown = rawh < 0;
    const int64_t h64 = topdown ? -static_cast<int64_t>(rawh) : rawh;
    if (w <= 0 || h64 <= 0 || static_cast<uint32_t>(w) > kMaxSide || h64 > kMaxSide || planes != 1)
        return false;
    const int32_t h = static_cast<int32_t>(h64);
    if (!(bpp == 24 || bpp == 32 || bpp == 8) || !(compression == 0 || (compression == 3 && bpp == 32)))
        return false;
    // Where the headers end: the info header, the three colour masks that follow a 40-byte
    // header for bitfields, and the palette.
    size_t headersend = 14 + static_cast<size_t>(headersize);
    uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (compression == 3) {
        const size_t at = headersize == 40 ? headersend : 54;
        if (headersize == 40) headersend += 12;
        if (headersend > n) return false;
        for (int i = 0; i < 3; ++i) {
            masks[i] = rd32(d + at + 4 * static_cast<size_t>(i));
            if (!contiguousmask(masks[i])) return false;
        }
    }
    uint32_t palette[256] = {};
    if (bpp == 8) {
        uint32_t colours = rd32(d + 46);
        if (colours == 0 || colours > 256) colours = 256;
        size_t at = headersend;
        if (at + static_cast<size_t>(colours) * 4 > n) return false;
        for (uint32_t i = 0; i < colours; ++i)
            palette[i] = 0xFF000000u | (rd32(d + at + i * 4) & 0x00FFFFFFu);
        headersend += static_cast<size_t>(colours) * 4;
    }
    size_t rowbytes = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // Pixels that start inside the headers would decode the headers as pixels.
    if (dataoffset < headersend || dataoffset > n || rowbytes * static_cast<size_t>(h) > n - dataoffset)
        return false;
    img.width = static_cast<UINT>(w);
    img.height = static_cast<UINT>(h);
    img.alpha = false;
    img.fileformat = bpp == 24 ? D3DFMT_R8G8B8 : (bpp == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_P8);
    img.filetype = D3DXIFF_BMP;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = d + dataoffset + rowbytes * static_cast<size_t>(topdown ? y : h - 1 - y);
        uint32_t* out = &px[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (int32_t x = 0; x < w; ++x) {
            if (bpp == 8) {
                out[x] = palette[row[x]];
            } else if (bpp == 24) {
                out[x] = 0xFF000000u | (static_cast<uint32_t>(row[x * 3 + 2]) << 16) |
                         (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
            } else {
                const uint32_t v = rd32(row + x * 4);
                out[x] = 0xFF000000u | (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) |
                         channel(v, masks[2]);
            }
        }
    }
    img.levels.push_back(std::move(px));
    return true;
}

bool decodedds(const uint8_t* d, size_t n, Image& img) {
    if (n < 128 || std::memcmp(d, "DDS ", 4) != 0 || rd32(d + 4) != 124 || rd32(d + 76) != 32) return false;
    uint32_t flags = rd32(d + 8), h = rd32(d + 12), w = rd32(d + 16), mips = rd32(d + 28);
    uint32_t pfflags = rd32(d + 80), bits = rd32(d + 88);
    uint32_t rmask = rd32(d + 92), gmask = rd32(d + 96), bmask = rd32(d + 100), amask = rd32(d + 104);
    uint32_t caps2 = rd32(d + 112);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    if (!(pfflags & 0x40) || (pfflags & 0x4) || (bits != 32 && bits != 24) || (caps2 & 0x200) ||
        (caps2 & 0x200000))
        return false;  // only plain RGB(A), no compression, cube maps or volumes
    img.alpha = (pfflags & 0x1) && amask;
    if (!(flags & 0x20000) || mips == 0) mips = 1;
    mips = std::min(mips, miplevelcount(w, h));
    img.width = w;
    img.height = h;
    img.fileformat = img.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    img.filetype = D3DXIFF_DDS;
    size_t at = 128;
    UINT bytes = bits / 8;
    for (uint32_t l = 0; l < mips; ++l) {
        UINT lw = std::max<UINT>(1, w >> l), lh = std::max<UINT>(1, h >> l);
        size_t need = static_cast<size_t>(lw) * lh * bytes;
        if (at > n || need > n - at) return l > 0 ? true : false;  // keep the complete levels
        std::vector<uint32_t> px(static_cast<size_t>(lw) * lh);
        for (size_t i = 0; i < px.size(); ++i) {
            const uint8_t* p = d + at + i * bytes;
            uint32_t v = bytes == 4 ? rd32(p)
                                    : (static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                       (static_cast<uint32_t>(p[2]) << 16));
            uint32_t a = img.alpha ? channel(v, amask) : 0xFF;
            px[i] = (a << 24) | (channel(v, rmask) << 16) | (channel(v, gmask) << 8) | channel(v, bmask);
        }
        img.levels.push_back(std::move(px));
        at += need;
    }
    return true;
}

bool decode(const void* data, size_t n, Image& img) {
    if (!data) return false;
    auto* d = static_cast<const uint8_t*>(data);
    return decodebmp(d, n, img) || decodedds(d, n, img);
}

UINT pow2(UINT v) {
    UINT p = 1;
    while (p < v) p <<= 1;
    return p;
}

std::vector<uint32_t> resample(const std::vector<uint32_t>& src, UINT sw, UINT sh, UINT dw, UINT dh,
                               bool point) {
    if (sw == dw && sh == dh) return src;
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    for (UINT y = 0; y < dh; ++y)
        for (UINT x = 0; x < dw; ++x) {
            if (point) {
                out[static_cast<size_t>(y) * dw + x] =
                    src[static_cast<size_t>(y * sh / dh) * sw + x * sw / dw];
                continue;
            }
            float fx =
                (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(dw) - 0.5f;
            float fy =
                (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(dh) - 0.5f;
            int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, static_cast<int>(sw) - 1);
            int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, static_cast<int>(sh) - 1);
            int x1 = std::min(x0 + 1, static_cast<int>(sw) - 1),
                y1 = std::min(y0 + 1, static_cast<int>(sh) - 1);
            float tx = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f),
                  ty = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
            uint32_t r = 0;
            for (int c = 0; c < 32; c += 8) {
                auto ch = [&](int xx, int yy) {
                    return static_cast<float>(
                        (src[static_cast<size_t>(yy) * sw + static_cast<size_t>(xx)] >> c) & 0xFF);
                };
                float v = (ch(x0, y0) * (1 - tx) + ch(x1, y0) * tx) * (1 - ty) +
                          (ch(x0, y1) * (1 - tx) + ch(x1, y1) * tx) * ty;
                r |= static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << c;
            }
            out[static_cast<size_t>(y) * dw + x] = r;
        }
    return out;
}

// Box filter of a level into the next one.
std::vector<uint32_t> halve(const std::vector<uint32_t>& src, UINT sw, UINT sh) {
    UINT dw = std::max<UINT>(1, sw / 2), dh = std::max<UINT>(1, sh / 2);
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    for (UINT y = 0; y < dh; ++y)
        for (UINT x = 0; x < dw; ++x) {
            UINT xs[2] = {std::min(2 * x, sw - 1), std::min(2 * x + 1, sw - 1)};
            UINT ys[2] = {std::min(2 * y, sh - 1), std::min(2 * y + 1, sh - 1)};
            uint32_t r = 0;
            for (int c = 0; c < 32; c += 8) {
                uint32_t sum = 0;
                for (UINT yy : ys)
                    for (UINT xx : xs) sum += (src[static_cast<size_t>(yy) * sw + xx] >> c) & 0xFF;
                r |= ((sum + 2) / 4) << c;
            }
            out[static_cast<size_t>(y) * dw + x] = r;
        }
    return out;
}

}  // namespace

std::string d3dxutf8(LPCWSTR s) { return s ? win32narrow(s) : std::string(); }

bool d3dxreadfile(LPCWSTR path, std::vector<uint8_t>& out) {
    std::string p = d3dxutf8(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size < (1L << 30) && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT miplevels,
                                 DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    if (width == D3DX_DEFAULT || width == 0) width = 256;
    if (height == D3DX_DEFAULT || height == 0) height = 256;
    if (miplevels == D3DX_DEFAULT) miplevels = 0;
    if (format == D3DFMT_UNKNOWN || !iscolourformat(format)) format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(width, height, miplevels, usage, format, pool, texture, nullptr);
}

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info) {
    Image img;
    if (!decode(data, size, img)) return D3DXERR_INVALIDDATA;
    if (info)
        *info = {img.width,      img.height,       1,           static_cast<UINT>(img.levels.size()),
                 img.fileformat, D3DRTYPE_TEXTURE, img.filetype};
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                                   UINT width, UINT height, UINT miplevels, DWORD usage,
                                                   D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                                   DWORD mipfilter, D3DCOLOR colorkey, D3DXIMAGE_INFO* info,
                                                   PALETTEENTRY*, IDirect3DTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !texture || !data || size == 0) return D3DERR_INVALIDCALL;
    Image img;
    if (!decode(data, size, img)) return D3DXERR_INVALIDDATA;
    if (info)
        *info = {img.width,      img.height,       1,           static_cast<UINT>(img.levels.size()),
                 img.fileformat, D3DRTYPE_TEXTURE, img.filetype};
    UINT w = width == D3DX_DEFAULT || width == 0
                 ? pow2(img.width)
                 : (width == D3DX_DEFAULT_NONPOW2 || width == D3DX_FROM_FILE ? img.width : width);
    UINT h = height == D3DX_DEFAULT || height == 0
                 ? pow2(img.height)
                 : (height == D3DX_DEFAULT_NONPOW2 || height == D3DX_FROM_FILE ? img.height : height);
    if (w > 8192 || h > 8192) return D3DERR_INVALIDCALL;
    UINT levels = miplevels == D3DX_FROM_FILE ? static_cast<UINT>(img.levels.size())
                                              : (miplevels == D3DX_DEFAULT ? 0 : miplevels);
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE || !iscolourformat(format))
        format = img.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &t, nullptr);
    if (FAILED(hr)) return hr;
    Texture* tex = static_cast<Texture*>(t);
    DWORD f = filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter;
    bool point = (f & 0xFF) == D3DX_FILTER_NONE || (f & 0xFF) == D3DX_FILTER_POINT;
    std::vector<uint32_t> level = resample(img.levels[0], img.width, img.height, w, h, point);
    if (colorkey)
        for (uint32_t& p : level)
            if (p == colorkey) p = 0;
    (void)mipfilter;
    for (UINT l = 0; l < tex->levels; ++l) {
        UINT lw = tex->levelwidth(l), lh = tex->levelheight(l);
        if (l > 0) {
            bool fromfile = l < img.levels.size() && w == img.width && h == img.height && !colorkey;
            level = fromfile ? img.levels[l] : halve(level, tex->levelwidth(l - 1), tex->levelheight(l - 1));
        }
        if (level.size() != static_cast<size_t>(lw) * lh) break;
        tex->writelevel(l, reinterpret_cast<const uint8_t*>(level.data()));
    }
    *texture = t;
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                                 IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, nullptr, nullptr, texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR file, UINT width, UINT height,
                                            UINT miplevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipfilter, D3DCOLOR colorkey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture) {
    if (texture) *texture = nullptr;
    if (!device || !file || !texture) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> data;
    if (!d3dxreadfile(file, data) || data.empty()) return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, data.data(), static_cast<UINT>(data.size()), width,
                                               height, miplevels, usage, format, pool, filter, mipfilter,
                                               colorkey, info, palette, texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileW(IDirect3DDevice9* device, LPCWSTR file,
                                          IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileExW(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, texture);
}

HRESULT WINAPI D3DXCreateTextureFromResourceExW(IDirect3DDevice9*, HMODULE, LPCWSTR, UINT, UINT, UINT, DWORD,
                                                D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR, D3DXIMAGE_INFO*,
                                                PALETTEENTRY*, IDirect3DTexture9** texture) {
    if (texture) *texture = nullptr;
    return D3DXERR_INVALIDDATA;
}

HRESULT WINAPI D3DXFilterTexture(IDirect3DBaseTexture9* base, const PALETTEENTRY*, UINT srclevel, DWORD) {
    Texture* t = texturefrom(base);
    if (!t) return D3DERR_INVALIDCALL;
    if (srclevel == D3DX_DEFAULT) srclevel = 0;
    if (srclevel >= t->levels) return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    if (!t->readlevel(srclevel, bytes)) return D3DERR_INVALIDCALL;
    std::vector<uint32_t> level(bytes.size() / 4);
    std::memcpy(level.data(), bytes.data(), level.size() * 4);
    for (UINT l = srclevel + 1; l < t->levels; ++l) {
        level = halve(level, t->levelwidth(l - 1), t->levelheight(l - 1));
        t->writelevel(l, reinterpret_cast<const uint8_t*>(level.data()));
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
namespace {

class MemoryBuffer final : public RefCounted<ID3DXBuffer> {
  public:
    explicit MemoryBuffer(DWORD n) : data(n) {}
    void* GetBufferPointer() override { return data.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(data.size()); }
    std::vector<uint8_t> data;
};

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD numbytes, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new MemoryBuffer(numbytes);
    return D3D_OK;
}
