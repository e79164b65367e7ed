#include "render/font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/packfile.h"
#include "render/gr.h"
#include "render/mouse.h"
#include "render/textcache.h"

int32_t gFontTexture = -1;
float* gTextBounds = nullptr;
uint32_t gSavedColour = 0xFFFFFFFF;
int32_t gOpenHelpId = -1;
float gHelpRegion[4] = {0, 0, 0, 0};

namespace {

constexpr double kGlyphScale = 0.9 * 1.5;  // glyph units per unit of text size
constexpr double kBaselineDrop = 0.9 * 0.25;
constexpr double kTabStop = 0.25;  // GUI units between tab stops, from the line's start
constexpr double kLineStep = 1.25;
constexpr uint32_t kKeepColour = 0xFFFFFFFF;

Font* gCurrentFont = nullptr;
bool gEmitQuads = true;           // false while a line's tags run for their effects alone
const TextSnap* gSnap = nullptr;  // where the corners of the line being emitted go
NullTextHelpSink gNullHelpSink;
TextHelpSink* gHelpSink = &gNullHelpSink;

FontGlyph defaultglyph() {
    FontGlyph g;
    std::memset(g.f, 0, sizeof g.f);
    g.f[GLYPH_ADVANCE] = 0.9f;
    g.f[GLYPH_INKLEFT] = 0.2f;
    g.f[GLYPH_INKWIDTH] = 0.5f;
    g.f[11] = 0.2f;
    return g;
}

const FontGlyph& glyphof(const Font* font, unsigned char c) {
    static const FontGlyph fallback = defaultglyph();
    return font ? font->glyph(c) : fallback;
}

const FontIcon* iconof(const Font* font, int32_t n) { return font ? font->icon(n) : nullptr; }

// The leading decimal digits of s from `from`; none gives 0. Values past `limit` give -1.
int32_t leadingnumber(const std::string& s, size_t from, int32_t limit) {
    int64_t v = 0;
    for (size_t i = from; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > limit) return -1;
    }
    return int32_t(v);
}

float readfloat(const unsigned char* p) {
    uint32_t w = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// One quad of the line's primitive: corners bottom left, bottom right, top right, top left.
void emitquad(double x, double y, float s, const float* q) {
    if (!gEmitQuads) return;
    float l = float(x + s * q[0]), r = float(x + s * q[2]);
    float b = float(y + s * q[1]), t = float(y + s * q[3]);
    if (gSnap) {
        l = gSnap->x(x + s * q[0]);
        r = gSnap->x(x + s * q[2]);
        b = gSnap->y(y + s * q[1]);
        t = gSnap->y(y + s * q[3]);
    }
    grtexcoord2(q[4], q[7]);
    grvertex2(l, b);
    grtexcoord2(q[6], q[7]);
    grvertex2(r, b);
    grtexcoord2(q[6], q[5]);
    grvertex2(r, t);
    grtexcoord2(q[4], q[5]);
    grvertex2(l, t);
}

// Grows gTextBounds by one glyph or icon at the pen whose ink runs from left to right.
void growbounds(double x, double y, float s, double left, double right) {
    float* r = gTextBounds;
    if (r[0] == r[2]) {
        r[0] = float(x);
        r[1] = float(y);
        r[2] = float(x + s);
        r[3] = float(y + s);
        return;
    }
    r[0] = std::min(r[0], float(left));
    r[1] = std::min(r[1], float(y));
    r[2] = std::max(r[2], float(right));
    r[3] = std::max(r[3], float(y + s));
}

// Index of the '>' that closes a '<' at i, or npos when the '<' is plain text.
size_t tagclose(const std::string& text, size_t i) { return text.find('>', i + 1); }

}  // namespace

// ---- Font ----

Font::Font() : cache(std::make_unique<TextCache>()) {
    std::memset(icons, 0, sizeof icons);
    reset();
    gCurrentFont = this;
}

Font::~Font() {
    reset();
    if (gCurrentFont == this) gCurrentFont = nullptr;
}

Font* Font::get() { return gCurrentFont; }

void Font::reset() {
    const FontGlyph g = defaultglyph();
    for (FontGlyph& each : glyphs) each = g;
    if (cache) cache->clear();
}

void Font::releasedeviceobjects() { cache->releasedeviceobjects(); }

void Font::load(const char* file) {
    reset();
    FILE* f = packfopen(file, "rb");
    if (!f) return;
    std::vector<unsigned char> buffer(FONT_FILESIZE);
    unsigned char* bytes = buffer.data();
    size_t got = packfread(bytes, 1, FONT_FILESIZE, f);
    packfclose(f);
    if (got != FONT_FILESIZE) return;
    uint32_t word =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    if (word != FONT_FILESIZE) return;
    const unsigned char* p = bytes + 4;
    for (FontGlyph& g : glyphs)
        for (float& v : g.f) {
            v = readfloat(p);
            p += 4;
        }
    for (FontIcon& ic : icons)
        for (float& v : ic.f) {
            v = readfloat(p);
            p += 4;
        }
}

void Font::setfont(int32_t textureid) { gFontTexture = textureid; }

const FontGlyph& Font::glyph(unsigned char c) const {
    return glyphs[c < FONT_GLYPHS ? c : FONT_FALLBACKGLYPH];
}

const FontIcon* Font::icon(int32_t n) const { return n >= 0 && n < FONT_ICONS ? &icons[n] : nullptr; }

void settexthelpsink(TextHelpSink* sink) { gHelpSink = sink ? sink : &gNullHelpSink; }
TextHelpSink* texthelpsink() { return gHelpSink; }

// ---- tags ----

uint8_t hexdigitbyte(char c) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < 0 ? 0 : uint8_t(d * 17);
}

void applymarkuptag(const std::string& tag, double* x, double* y, float scale, Font* font, bool drawing) {
    if (tag.empty()) return;
    switch (tag[0]) {
        case '#':
            if (!drawing) return;
            if (tag.size() == 1) {
                gCurrentColour = gSavedColour;
            } else if (tag.size() == 4) {
                gSavedColour = gCurrentColour;
                gCurrentColour = (gCurrentColour & 0xFF000000u) | uint32_t(hexdigitbyte(tag[1])) << 16 |
                                 uint32_t(hexdigitbyte(tag[2])) << 8 | hexdigitbyte(tag[3]);
            } else if (tag.size() == 5) {
                gSavedColour = gCurrentColour;
                gCurrentColour = uint32_t(hexdigitbyte(tag[1])) << 24 | uint32_t(hexdigitbyte(tag[2])) << 16 |
                                 uint32_t(hexdigitbyte(tag[3])) << 8 | hexdigitbyte(tag[4]);
            }
            return;
        case '@': {
            // An icon number outside the table has no record: it draws and takes nothing.
            const FontIcon* ic = iconof(font, leadingnumber(tag, 1, FONT_ICONS));
            if (!ic) return;
            if (drawing) {
                if (gTextBounds)
                    growbounds(*x, *y, scale, *x + scale * ic->f[0], *x + scale * ic->f[2]);
                else
                    emitquad(*x, *y, scale, ic->f);
            }
            *x += scale * (ic->f[0] + ic->f[2]);
            return;
        }
        case '?':
            if (!drawing || gTextBounds) return;
            if (tag.size() > 1) {
                gHelpRegion[0] = float(*x);
                gHelpRegion[1] = float(*y);
                gOpenHelpId = leadingnumber(tag, 1, INT32_MAX);
                return;
            }
            gHelpRegion[2] = float(*x);
            gHelpRegion[3] = float(*y + scale);
            if (gMouse && gHelpRegion[0] <= gMouse->x && gMouse->x < gHelpRegion[2] &&
                gHelpRegion[1] <= gMouse->y && gMouse->y < gHelpRegion[3])
                gHelpSink->sethelpid(gOpenHelpId);
            gOpenHelpId = -1;
            return;
        default: return;
    }
}

// ---- one line ----

namespace {

// The walk of one line from the pen: each glyph and icon drawn, or measured while
// gTextBounds is set, and each tag applied.
void walkline(const std::string& text, double x0, double px, double py, float s, Font* font) {
    const bool measuring = gTextBounds != nullptr;
    int tabs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            ++tabs;
            px = x0 + kTabStop * tabs;
            continue;
        }
        if (c == '<') {
            size_t close = tagclose(text, i);
            if (close != std::string::npos) {
                applymarkuptag(text.substr(i + 1, close - i - 1), &px, &py, s, font, true);
                i = close;
                continue;
            }
        }
        const FontGlyph& g = glyphof(font, c);
        if (measuring)
            growbounds(px, py, s, px + s * g.f[GLYPH_INKLEFT],
                       px + s * (g.f[GLYPH_INKLEFT] + g.f[GLYPH_INKWIDTH]));
        else
            emitquad(px, py, s, g.f);
        px += s * g.f[GLYPH_ADVANCE];
    }
}

class LineWalk final : public TextLineWalk {
  public:
    LineWalk(const std::string& line, double x, double y, float scale, Font* f)
        : text(line), penx(x), peny(y), s(scale), font(f) {}
    void bind() override {
        grenable(GR_TEXTURE2D);
        grbindtexture(GR_TEXTURE2D, gFontTexture);
    }
    void emit() override {
        grbegin(GR_QUADS);
        gSnap = snap.on ? &snap : nullptr;
        walkline(text, penx, penx, peny, s, font);
        gSnap = nullptr;
    }
    void effects() override {
        gEmitQuads = false;
        walkline(text, penx, penx, peny, s, font);
        gEmitQuads = true;
    }

  private:
    const std::string& text;
    double penx, peny;
    float s;
    Font* font;
};

}  // namespace

void drawmarkuptext(const std::string& text, double x, double y, double size, uint32_t colour) {
    if (gFontTexture == -1 || text.empty()) return;
    Font* font = Font::get();
    const float s = float(size * kGlyphScale);
    const double py = y - size * kBaselineDrop;
    if (gTextBounds) {
        walkline(text, x, x, py, s, font);
        return;
    }
    if (colour != kKeepColour) gCurrentColour = colour;
    grpushmatrix();
    LineWalk walk(text, x, py, s, font);
    // A line from the text cache's atlas never binds the font: a run of them changes nothing
    // on the device between its quads.
    if (!font || !font->cache->drawline(text, x, y, size, walk)) {
        walk.bind();
        walk.emit();
        grend();
    }
    grpopmatrix();
    grdisable(GR_TEXTURE2D);
    if (colour != kKeepColour) gCurrentColour = 0xFFFFFFFF;
}

void drawmarkuptextcentred(const std::string& text, double x, double y, double size, uint32_t colour) {
    drawmarkuptext(text, x - measuremarkuptext(text) * size / 2, y, size, colour);
}

void drawmarkuptextright(const std::string& text, double x, double y, double size, uint32_t colour) {
    drawmarkuptext(text, x - measuremarkuptext(text) * size, y, size, colour);
}

void drawtextleft(const std::string& text, double x, double y, double size) {
    drawmarkuptext(text, x, y, size, kKeepColour);
}

void drawtextcentred(const std::string& text, double x, double y, double size) {
    drawmarkuptextcentred(text, x, y, size, kKeepColour);
}

void drawtextright(const std::string& text, double x, double y, double size) {
    drawmarkuptextright(text, x, y, size, kKeepColour);
}

void drawtextline(const std::string& text, double x, double y, double size) {
    if (!text.empty()) drawtextleft(text, x, y, size);
}

// A tab measures as its glyph's advance and an unclosed '<' as nothing, although drawing
// moves a tab to its stop and draws the '<': callers rely on these widths as they are.
double measuremarkuptext(const std::string& text) {
    Font* font = Font::get();
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '<') {
            size_t close = tagclose(text, i);
            if (close != std::string::npos) {
                double y = 0;
                applymarkuptag(text.substr(i + 1, close - i - 1), &w, &y, float(kGlyphScale), font, false);
                i = close;
            }
            continue;
        }
        w += kGlyphScale * glyphof(font, c).f[GLYPH_ADVANCE];
    }
    return w;
}

// ---- wrapping ----

// A word that does not fit on an empty line is not broken: it stands alone on its line and
// runs past the width, and the line breaks at the first space after it. A word whose first
// byte already crosses the width moves to the next line like any other.
void wrapmarkuptext(const std::string& text, double x, double y, double size, double width,
                    const TextLineCallback& line) {
    if (size < 0) return;
    const Font* font = Font::get();
    const double s = kGlyphScale * size;
    const double limit = x + width;
    const size_t n = text.size();
    const size_t none = std::string::npos;
    double pen = x, liney = y;
    size_t start = 0, word = 0;
    double wordpen = x;
    bool inword = true;
    size_t firstink = none;  // first byte of the line other than a space that takes width
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t brk = none, next = 0;
        double carry = 0;
        if (c == '\n') {
            brk = i;
            next = i + 1;
        } else if (c == '<') {
            size_t close = tagclose(text, i);
            if (close != none) i = close;
            continue;
        } else {
            const double before = pen;
            pen += s * glyphof(font, c).f[GLYPH_ADVANCE];
            if (c != ' ') {
                if (!inword) {
                    inword = true;
                    word = i;
                    wordpen = before;
                }
                if (firstink == none) firstink = i;
            }
            if (pen >= limit) {
                if (c == ' ') {
                    brk = i;
                    next = i + 1;
                } else if (firstink < word) {
                    brk = word;
                    next = word;
                    carry = pen - wordpen;
                }
            } else if (c == ' ') {
                inword = false;
            }
        }
        if (i + 1 == n || brk == none || brk == 0) continue;  // the last line runs to the end
        line(text.substr(start, brk - start), x, liney, size);
        pen = x + carry;
        liney -= kLineStep * size;
        start = word = next;
        wordpen = x;
        inword = true;
        firstink = next <= i ? next : none;  // a carried word is the new line's first ink
        if (next > i + 1) i = next - 1;
    }
    if (n > 0) line(text.substr(start), x, liney, size);
}

int drawwrappedtext(const std::string& text, double x, double y, double size, double width) {
    wrapmarkuptext(text, x, y, size, width, drawtextline);
    return 1;
}
