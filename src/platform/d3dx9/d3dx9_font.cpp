// D3DX fonts on FreeType: every face is the font file DROVANEL_FONT_FILE (its bold sibling
// for weights of 600 and more, when present). Glyphs are rasterised once into atlas
// textures (white, alpha = coverage) and drawn as sprites.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/d3dx9_internal.h"
#include "platform/d3d9/gl_device.h"

using namespace d3dgl;

#ifndef DROVANEL_FONT_FILE
// A value defined before this point wins. open() looks for the bold sibling by inserting -Bold
// before the last .ttf, so a path without that ending keeps the regular face at every weight.
#define DROVANEL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

constexpr UINT kAtlas = 512;

// Cached result for one code point. Where nothing was stored in the atlas, as for a space, page
// stays -1 and w and h are zero, but the advance still moves the pen.
struct Glyph {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas
    int left = 0, top = 0;           // bearing from the pen on the baseline
    int advance = 0;
};

// Text passes through a measuring step and a drawing step that share one glyph cache. Measuring
// calls glyph(), which rasterises a missing character into the CPU copy of an atlas page and marks
// that page dirty; upload() then copies dirty pages to their textures, and drawglyph() queues one
// sprite for each visible glyph. open() must succeed before any text call, since it sets the face
// and the line metrics. The object holds a reference on the device for its whole life.
class Font final : public RefCounted<ID3DXFont> {
  public:
    Font(IDirect3DDevice9* d, const D3DXFONT_DESCW& desc) : device(d), description(desc) { device->AddRef(); }

    // The face goes before the library, because FT_Done_FreeType also frees the faces still open
    // in it. The device goes last, after the textures and the sprite made on it.
    ~Font() override {
        for (auto* t : pages) t->Release();
        if (ownsprite) ownsprite->Release();
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        device->Release();
    }

    // On failure the members keep whatever was opened so far, and the destructor frees it.
    HRESULT open() {
        if (FT_Init_FreeType(&library)) return E_FAIL;
        std::string file = DROVANEL_FONT_FILE;
        if (description.Weight >= 600) {
            std::string bold = file;
            size_t dot = bold.rfind(".ttf");
            if (dot != std::string::npos) {
                bold.insert(dot, "-Bold");
                // A missing or unreadable bold file is no error: face goes back to null and the
                // regular file is tried next.
                if (FT_New_Face(library, bold.c_str(), 0, &face)) face = nullptr;
            }
        }
        if (!face && FT_New_Face(library, file.c_str(), 0, &face)) {
            face = nullptr;
            return E_FAIL;
        }
        // A negative height gives the em size directly, so -16 means 16 pixels per em.
        int h = description.Height;
        FT_UInt em;
        if (h < 0)
            em = static_cast<FT_UInt>(-h);
        else {
            // A positive height is the cell height: ascent plus descent.
            if (h == 0) h = 16;
            // The ratio of cell to em is in font units. With a ratio of 1.25, a height of 20 gives
            // an em of 16.
            double cell = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
            em = static_cast<FT_UInt>(std::lround(h / (cell > 0 ? cell : 1.0)));
        }
        if (em == 0) em = 1;
        if (FT_Set_Pixel_Sizes(face, 0, em)) return E_FAIL;
        // FreeType's size metrics are in 26.6 fixed point, hence the division by 64.
        ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
        lineheight = static_cast<int>(
            std::lround((face->size->metrics.ascender - face->size->metrics.descender) / 64.0));
        // A requested cell height overrides the rounded metrics, so n lines take exactly n times
        // that height.
        if (description.Height > 0) lineheight = description.Height;
        // Glyphs go into the atlas when a text first needs them.
        return S_OK;
    }

    HRESULT GetDevice(IDirect3DDevice9** out) override { return d3dxgivedevice(device, out); }

    HRESULT GetDescW(D3DXFONT_DESCW* d) override {
        if (!d) return D3DERR_INVALIDCALL;
        *d = description;
        return D3D_OK;
    }

    HRESULT PreloadCharacters(UINT first, UINT last) override {
        // The second bound stops at the end of the Unicode range, which also keeps c from wrapping
        // round when last is the largest UINT.
        for (UINT c = first; c <= last && c < 0x110000; ++c) glyph(c);
        upload();
        return D3D_OK;
    }

    HRESULT PreloadTextW(LPCWSTR s, INT count) override {
        if (!s) return D3DERR_INVALIDCALL;
        for (INT i = 0; count < 0 ? s[i] != 0 : i < count; ++i) glyph(static_cast<uint32_t>(s[i]));
        upload();
        return D3D_OK;
    }

    // Each byte becomes the code point of the same value, as in Latin-1. The cast through unsigned
    // char keeps bytes above 127 from turning negative.
    INT DrawTextA(ID3DXSprite* sprite, LPCSTR s, INT count, RECT* rect, DWORD format,
                  D3DCOLOR colour) override {
        if (!s) return 0;
        std::wstring w;
        for (INT i = 0; count < 0 ? s[i] != 0 : i < count; ++i)
            w += static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
        return DrawTextW(sprite, w.c_str(), static_cast<INT>(w.size()), rect, format, colour);
    }

    // A negative count means the text ends at its first zero. Returns the height of the laid out
    // text, or 0 when nothing could be done.
    INT DrawTextW(ID3DXSprite* sprite, LPCWSTR s, INT count, RECT* rect, DWORD format,
                  D3DCOLOR colour) override {
        if (!s || !rect) return 0;
        std::u32string text;
        for (INT i = 0; count < 0 ? s[i] != 0 : i < count; ++i) text += static_cast<char32_t>(s[i]);
        std::vector<std::u32string> lines = layout(text, format, rect->right - rect->left);
        int total = lineheight * static_cast<int>(lines.size());
        int widest = 0;
        // Besides finding the widest line, this brings every character of the lines into the
        // cache, so the drawing loop below adds no glyph after upload().
        for (const auto& l : lines) widest = std::max(widest, width(l, format));
        // Measuring alone: the rectangle is resized around its centre, right edge or left edge to
        // match the alignment, and nothing is drawn.
        if (format & DT_CALCRECT) {
            if (format & DT_CENTER) {
                int mid = (rect->left + rect->right) / 2;
                rect->left = mid - widest / 2;
                rect->right = rect->left + widest;
            } else if (format & DT_RIGHT) {
                rect->left = rect->right - widest;
            } else {
                rect->right = rect->left + widest;
            }
            rect->bottom = rect->top + total;
            return total;
        }
        // Must come after the width() calls above and before the first sprite, or new glyphs would
        // be missing from their textures.
        upload();
        int y = rect->top;
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - total) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - total;
        ID3DXSprite* sp = sprite;
        if (!sp) {
            // The private sprite is made on first use and kept. Begin and End are called on it
            // here, whereas a sprite passed in must already be between its own Begin and End.
            if (!ownsprite && FAILED(D3DXCreateSprite(device, &ownsprite))) return 0;
            sp = ownsprite;
            sp->Begin(D3DXSPRITE_ALPHABLEND);
        }
        for (const auto& line : lines) {
            int lw = width(line, format);
            int x = rect->left;
            if (format & DT_CENTER)
                x = rect->left + (rect->right - rect->left - lw) / 2;
            else if (format & DT_RIGHT)
                x = rect->right - lw;
            int pen = x;
            for (char32_t c : line) {
                // Has to match the tab rule in width(), or centred and right-aligned lines would
                // be shifted.
                if (c == U'\t' && (format & DT_EXPANDTABS)) {
                    pen += tabwidth();
                    continue;
                }
                // The reference stays valid because std::map does not move its nodes on insertion.
                const Glyph& g = glyph(c);
                if (g.page >= 0 && g.w > 0 && g.h > 0)
                    drawglyph(sp, g, pen + g.left, y + ascent - g.top, *rect, format, colour);
                pen += g.advance;
            }
            y += lineheight;
        }
        if (!sprite) sp->End();
        return total;
    }

    // Just the private sprite needs telling; the atlas textures are in the managed pool, which
    // survives a device reset.
    HRESULT OnLostDevice() override { return ownsprite ? ownsprite->OnLostDevice() : D3D_OK; }
    HRESULT OnResetDevice() override { return ownsprite ? ownsprite->OnResetDevice() : D3D_OK; }

  private:
    int tabwidth() { return 8 * glyph(U'x').advance; }

    int width(const std::u32string& line, DWORD format) {
        int w = 0;
        for (char32_t c : line) w += (c == U'\t' && (format & DT_EXPANDTABS)) ? tabwidth() : glyph(c).advance;
        return w;
    }

    // Splits into lines at line breaks (none with DT_SINGLELINE) and, with DT_WORDBREAK,
    // between words that would pass the rectangle's width.
    std::vector<std::u32string> layout(const std::u32string& text, DWORD format, int maxwidth) {
        // Starting with one empty paragraph means empty text still counts as one line high.
        std::vector<std::u32string> paragraphs(1);
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c == U'\r' || c == U'\n') {
                if (format & DT_SINGLELINE) continue;
                // A CR LF pair is one break, so its second half is skipped.
                if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
                paragraphs.emplace_back();
                continue;
            }
            paragraphs.back() += c;
        }
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
        std::vector<std::u32string> lines;
        for (const auto& p : paragraphs) {
            std::u32string line;
            size_t i = 0;
            while (i < p.size()) {
                size_t j = i;
                while (j < p.size() && p[j] != U' ') ++j;
                std::u32string word = p.substr(i, j - i);
                std::u32string trial = line.empty() ? word : line + U' ' + word;
                // The test needs a non-empty line, so a word wider than the rectangle gets a line
                // to itself and is not split.
                if (!line.empty() && width(trial, format) > maxwidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = trial;
                }
                i = j < p.size() ? j + 1 : j;
            }
            lines.push_back(line);
        }
        return lines;
    }

    void drawglyph(ID3DXSprite* sp, const Glyph& g, int x, int y, const RECT& clip, DWORD format,
                   D3DCOLOR colour) {
        RECT src = {g.x, g.y, g.x + g.w, g.y + g.h};
        if (!(format & DT_NOCLIP)) {
            // Clips by trimming the quad and its source rectangle equally. A glyph at x 8 with a
            // clip edge at 10 loses its first two columns and is drawn at 10.
            int x0 = std::max<int>(x, clip.left), y0 = std::max<int>(y, clip.top);
            int x1 = std::min<int>(x + g.w, clip.right), y1 = std::min<int>(y + g.h, clip.bottom);
            if (x1 <= x0 || y1 <= y0) return;
            src = {g.x + (x0 - x), g.y + (y0 - y), g.x + (x1 - x), g.y + (y1 - y)};
            x = x0;
            y = y0;
        }
        D3DXVECTOR3 pos(static_cast<float>(x), static_cast<float>(y), 0.0f);
        sp->Draw(pages[static_cast<size_t>(g.page)], &src, nullptr, &pos, colour);
    }

    // Failures are cached too: a character that could not be loaded or placed stays blank and is
    // not tried again.
    const Glyph& glyph(uint32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (face && FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = face->glyph;
            g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.w = static_cast<int>(slot->bitmap.width);
            g.h = static_cast<int>(slot->bitmap.rows);
            // A bitmap as large as a page could not keep the one texel margin at the left and top,
            // so it is rejected before place() runs.
            if (g.w > 0 && g.h > 0 && g.w < static_cast<int>(kAtlas) && g.h < static_cast<int>(kAtlas) &&
                place(g))
                blit(g, slot->bitmap);
            else
                g.w = g.h = 0;
        }
        return glyphs[c] = g;
    }

    // Shelf packing; a new page when the current one is full.
    bool place(Glyph& g) {
        // The extra texel leaves a gap between neighbours, so filtering at a glyph's edge does not
        // pick up the next one.
        if (pages.empty() || shelfx + g.w + 1 > static_cast<int>(kAtlas)) {
            shelfx = 1;
            shelfy += shelfh + 1;
            shelfh = 0;
        }
        if (pages.empty() || shelfy + g.h + 1 > static_cast<int>(kAtlas)) {
            IDirect3DTexture9* t = nullptr;
            if (FAILED(device->CreateTexture(kAtlas, kAtlas, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t,
                                             nullptr)))
                return false;
            pages.push_back(t);
            // Blank texels are white with zero alpha, so filtered edges fade out without
            // darkening.
            pixels.emplace_back(static_cast<size_t>(kAtlas) * kAtlas, 0x00FFFFFFu);
            dirty.push_back(true);
            shelfx = shelfy = 1;
            shelfh = 0;
        }
        g.page = static_cast<int>(pages.size()) - 1;
        g.x = shelfx;
        g.y = shelfy;
        shelfx += g.w + 1;
        shelfh = std::max(shelfh, g.h);
        return true;
    }

    void blit(const Glyph& g, const FT_Bitmap& bm) {
        auto& px = pixels[static_cast<size_t>(g.page)];
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                // Rows are stepped by pitch, not width, since FreeType may pad them.
                uint8_t a = bm.buffer[y * bm.pitch + x];
                px[static_cast<size_t>(g.y + y) * kAtlas + static_cast<size_t>(g.x + x)] =
                    (static_cast<uint32_t>(a) << 24) | 0x00FFFFFFu;
            }
        dirty[static_cast<size_t>(g.page)] = true;
    }

    void upload() {
        for (size_t i = 0; i < pages.size(); ++i)
            if (dirty[i]) {
                // The page's whole level 0 is rewritten, even if one glyph changed.
                static_cast<Texture*>(pages[i])->writelevel(
                    0, reinterpret_cast<const uint8_t*>(pixels[i].data()));
                dirty[i] = false;
            }
    }

    IDirect3DDevice9* device;
    D3DXFONT_DESCW description;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0, lineheight = 0;
    std::map<uint32_t, Glyph> glyphs;
    std::vector<IDirect3DTexture9*> pages;
    // CPU copies of the pages; pages, pixels and dirty share one index and grow together in
    // place().
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<bool> dirty;
    // Next free position and the tallest glyph of the current shelf, all on the newest page; older
    // pages get no more glyphs.
    int shelfx = 1, shelfy = 1, shelfh = 0;
    ID3DXSprite* ownsprite = nullptr;
};

}  // namespace

// The full request is recorded for GetDescW, though open() reads just the height and weight. The
// font pointer is null on failure.
HRESULT WINAPI D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT miplevels,
                               BOOL italic, DWORD charset, DWORD outputprecision, DWORD quality,
                               DWORD pitchandfamily, LPCWSTR facename, ID3DXFont** font) {
    if (!device || !font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    D3DXFONT_DESCW d{};
    d.Height = height;
    d.Width = width;
    d.Weight = weight;
    d.MipLevels = miplevels;
    d.Italic = italic;
    d.CharSet = static_cast<BYTE>(charset);
    d.OutputPrecision = static_cast<BYTE>(outputprecision);
    d.Quality = static_cast<BYTE>(quality);
    d.PitchAndFamily = static_cast<BYTE>(pitchandfamily);
    // Stops one short of the array, so the zeroed last element ends a name that was cut.
    if (facename)
        for (int i = 0; i < LF_FACESIZE - 1 && facename[i]; ++i) d.FaceName[i] = facename[i];
    Font* f = new Font(device, d);
    HRESULT hr = f->open();
    if (FAILED(hr)) {
        f->Release();
        return hr;
    }
    *font = f;
    return D3D_OK;
}
