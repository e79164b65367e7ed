// The bitmap font and the text markup every text of the game is drawn with. A line of text is
// one textured quad primitive: glyphs and icons from the font texture, with inline tags for
// colours ("<#F00>", "<#8F00>", "<#>" back to the saved colour), icons ("<@3>") and hover-help
// regions ("<?12>...<?>"). Positions and sizes are in GUI units; size is the nominal text height.
// A line drawn unchanged frame after frame comes from the text cache (textcache.h) instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TextCache;

// Metrics of one character, in glyph units relative to the pen (x, baseline y).
struct FontGlyph {
    float f[140];
};
static_assert(sizeof(FontGlyph) == 560, "a glyph record is 140 floats in the font file");

// Field numbers of a glyph record.
constexpr int GLYPH_LEFT = 0, GLYPH_BOTTOM = 1, GLYPH_RIGHT = 2, GLYPH_TOP = 3;
constexpr int GLYPH_U0 = 4, GLYPH_V0 = 5, GLYPH_U1 = 6, GLYPH_V1 = 7;  // u left, v top, u right, v bottom
constexpr int GLYPH_ADVANCE = 8, GLYPH_INKLEFT = 9, GLYPH_INKWIDTH = 10;

// One icon of the font texture: quad (left, bottom, right, top), texture rectangle (u left,
// v top, u right, v bottom), one unused float.
struct FontIcon {
    float f[9];
};
static_assert(sizeof(FontIcon) == 36, "an icon record is 9 floats in the font file");

constexpr int FONT_GLYPHS = 128;
constexpr int FONT_ICONS = 24;
constexpr uint32_t FONT_FILESIZE = 72548;  // also the file's first word
// Bytes 128..255 have no glyph of their own and are drawn, measured and wrapped as this one.
constexpr unsigned char FONT_FALLBACKGLYPH = '?';

class Font {
  public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font the text functions draw with: the Font made last, null once it is gone.
    static Font* get();

    // The default metrics; also forgets the lines the text cache holds.
    void reset();
    // Reads a ".Fnt" file; a missing, short or mislabelled file leaves the default metrics.
    void load(const char* file);
    static void setfont(int32_t textureid);

    // The record of a text byte (the fallback glyph for bytes 128..255).
    const FontGlyph& glyph(unsigned char c) const;
    // The record of an icon, null outside 0..23.
    const FontIcon* icon(int32_t n) const;

    // The text cache's atlas goes before the device resets (made again at its next use).
    void releasedeviceobjects();

    FontGlyph glyphs[FONT_GLYPHS];
    FontIcon icons[FONT_ICONS];
    // Lines drawn unchanged frame after frame come from here as one quad each.
    std::unique_ptr<TextCache> cache;
};

// Where a closed help region that holds the mouse sends its help id: the tooltip's
// widgethelpid. The interface implements it; while none is set the null sink drops the id.
class TextHelpSink {
  public:
    virtual ~TextHelpSink() = default;
    virtual void sethelpid(int32_t id) = 0;
};
class NullTextHelpSink : public TextHelpSink {
  public:
    void sethelpid(int32_t) override {}
};
// Null puts the null sink back.
void settexthelpsink(TextHelpSink* sink);
TextHelpSink* texthelpsink();

extern int32_t gFontTexture;   // -1: text draws nothing
extern float* gTextBounds;     // x0, y0, x1, y1 grown instead of drawing while set; empty while x0 == x1
extern uint32_t gSavedColour;  // the colour before the last colour tag
extern int32_t gOpenHelpId;    // help id of the open hover region, -1 none
extern float gHelpRegion[4];   // corners of the open hover region

// Called with each line of a wrapped text: the line, its x and y, and the size.
using TextLineCallback = std::function<void(const std::string& line, double x, double y, double size)>;

void drawmarkuptext(const std::string& text, double x, double y, double size, uint32_t colour);
void drawmarkuptextcentred(const std::string& text, double x, double y, double size, uint32_t colour);
void drawmarkuptextright(const std::string& text, double x, double y, double size, uint32_t colour);
void drawtextleft(const std::string& text, double x, double y, double size);
void drawtextcentred(const std::string& text, double x, double y, double size);
void drawtextright(const std::string& text, double x, double y, double size);
void drawtextline(const std::string& text, double x, double y, double size);
// Width of one line in units of size.
double measuremarkuptext(const std::string& text);
void wrapmarkuptext(const std::string& text, double x, double y, double size, double width,
                    const TextLineCallback& line);
int drawwrappedtext(const std::string& text, double x, double y, double size, double width);
void applymarkuptag(const std::string& tag, double* x, double* y, float scale, Font* font, bool drawing);
uint8_t hexdigitbyte(char c);
