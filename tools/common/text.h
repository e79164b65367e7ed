// Text for the image generators: FreeType renders DejaVu Sans (DROVANEL_FONT_FILE) onto a
// canvas. Header-only; one face per TextRenderer.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "common/canvas.h"

#ifndef DROVANEL_FONT_FILE
#define DROVANEL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace gen {

// The bold face beside the regular one ("DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf").
inline std::string boldfontfile() {
    std::string f = DROVANEL_FONT_FILE;
    size_t dot = f.rfind(".ttf");
    return dot == std::string::npos ? f : f.substr(0, dot) + "-Bold.ttf";
}

class TextRenderer {
  public:
    explicit TextRenderer(const char* file = DROVANEL_FONT_FILE) {
        if (FT_Init_FreeType(&mLib) == 0 && FT_New_Face(mLib, file, 0, &mFace) == 0) mOk = true;
    }
    ~TextRenderer() {
        if (mFace) FT_Done_Face(mFace);
        if (mLib) FT_Done_FreeType(mLib);
    }
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ok() const { return mOk; }
    FT_Face face() const { return mFace; }

    void setsize(int pixels) {
        if (mOk) FT_Set_Pixel_Sizes(mFace, 0, FT_UInt(pixels));
    }

    // Advance width in pixels of the text at the current size (with letter spacing).
    float measure(const std::string& text, float spacing = 0) const {
        if (!mOk) return 0;
        float w = 0;
        for (unsigned char ch : text)
            if (FT_Load_Char(mFace, ch, FT_LOAD_DEFAULT) == 0) w += mFace->glyph->advance.x / 64.0f + spacing;
        return w;
    }

    // Draws text with its baseline at (x, y); returns the pen position after it.
    float draw(Canvas& c, const std::string& text, float x, float y, const Colour& colour,
               float spacing = 0) const {
        if (!mOk) return x;
        for (unsigned char ch : text) {
            if (FT_Load_Char(mFace, ch, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = mFace->glyph;
            int ox = int(std::lround(x)) + g->bitmap_left, oy = int(std::lround(y)) - g->bitmap_top;
            for (unsigned r = 0; r < g->bitmap.rows; ++r)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    float cov = g->bitmap.buffer[r * g->bitmap.pitch + col] / 255.0f;
                    c.blend(ox + int(col), oy + int(r), colour, cov);
                }
            x += g->advance.x / 64.0f + spacing;
        }
        return x;
    }

    float drawcentred(Canvas& c, const std::string& text, float cx, float y, const Colour& colour,
                      float spacing = 0) const {
        return draw(c, text, cx - measure(text, spacing) / 2, y, colour, spacing);
    }

  private:
    FT_Library mLib = nullptr;
    FT_Face mFace = nullptr;
    bool mOk = false;
};

}  // namespace gen
