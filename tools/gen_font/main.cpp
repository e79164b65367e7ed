// Builds the bitmap font: "Fonts/Normal.bmp" (white glyphs with a dark rim, coverage in
// "Fonts/Normal_A.BMP") and its metrics "Fonts/Normal.Fnt". The top half of the 512 x 512 picture
// holds 128 glyph cells of 32 x 32 pixels (16 to a row); below them the 24 icons in 64 x 64 cells.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/icons.h"
#include "common/text.h"

using namespace gen;

namespace {

constexpr int kSize = 512;
constexpr int kCell = 32;       // one glyph unit
constexpr int kOriginX = 4;     // pen position inside a glyph cell
constexpr int kBaseline = 7;    // pixels from the cell's bottom to the baseline
constexpr int kPixelSize = 22;  // em size of the face
constexpr int kIconCell = 64;
constexpr int kIconTop = 256;  // first picture row of the icon cells
// Equals 4 bytes for this number, 128 * 140 * 4 = 71680 for the glyphs and 24 * 9 * 4 = 864 for
// the icons. It must change with either record or count, because main checks the written length
// against it.
constexpr uint32_t kFileSize = 72548;

// One glyph record, written to disk as it stands. Entries 0 to 3 hold the quad around the pen, 4
// to 7 its texture rectangle and 8 to 11 the advance, left bearing, ink width and right bearing,
// all in cell units except the texture values. The rest stay zero.
struct Glyph {
    float f[140] = {};
};
// One icon record: a quad in entries 0 to 3 and a texture rectangle in 4 to 7; the last entry
// stays zero.
struct Icon {
    float f[9] = {};
};

void drawicon(Canvas& c, int n, float cx, float cy, float s) {
    using namespace palette;
    // Half extent of the artwork. In a 64-pixel cell it is about 26.9, leaving some 5 pixels of
    // margin, so shapes reaching just past r still fit.
    float r = s * 0.42f;
    switch (n) {
        case 0:  // pause
            c.fillroundrect(cx - r * 0.7f, cy - r * 0.8f, cx - r * 0.2f, cy + r * 0.8f, r * 0.1f, amber);
            c.fillroundrect(cx + r * 0.2f, cy - r * 0.8f, cx + r * 0.7f, cy + r * 0.8f, r * 0.1f, amber);
            break;
        case 1: playarrow(c, cx + r * 0.1f, cy, r * 1.4f, amber); break;
        case 2:
            playarrow(c, cx - r * 0.35f, cy, r * 1.1f, amber);
            playarrow(c, cx + r * 0.45f, cy, r * 1.1f, amber);
            break;
        case 3:
            for (int i = 0; i < 3; ++i)
                playarrow(c, cx - r * 0.65f + i * r * 0.62f, cy, r * 0.9f, i == 2 ? gold : amber);
            break;
        // These three share the figure on the left; only the sign beside it differs: two bars for
        // 4, a green up arrow for 5, a red down arrow for 6.
        case 4:
        case 5:
        case 6:
            person(c, cx - r * 0.3f, cy + r * 0.05f, r * 1.3f, ice);
            if (n == 4) {
                c.fillrect(cx + r * 0.35f, cy - r * 0.25f, cx + r * 0.95f, cy - r * 0.1f, gold);
                c.fillrect(cx + r * 0.35f, cy + r * 0.1f, cx + r * 0.95f, cy + r * 0.25f, gold);
            } else {
                arrowhead(c, cx + r * 0.62f, cy, r * 1.2f, n == 5, n == 5 ? green : red);
            }
            break;
        case 7: face(c, cx, cy, r, rgb(110, 230, 120), 2); break;
        case 8: face(c, cx, cy, r, rgb(176, 232, 110), 1); break;
        case 9: face(c, cx, cy, r, rgb(246, 214, 90), 0); break;
        case 10: face(c, cx, cy, r, rgb(246, 150, 70), -1); break;
        case 11: face(c, cx, cy, r, rgb(236, 70, 56), -2); break;
        case 12:  // menu
            for (int i = -1; i <= 1; ++i)
                c.fillroundrect(cx - r * 0.8f, cy + i * r * 0.55f - r * 0.13f, cx + r * 0.8f,
                                cy + i * r * 0.55f + r * 0.13f, r * 0.12f, ice);
            break;
        case 13: bolt(c, cx, cy, r * 1.9f, amber); break;
        case 14: padlock(c, cx, cy, r * 1.7f, gold, steel); break;
        case 15: star5(c, cx, cy, r * 1.05f, gold); break;
        case 16: ball(c, cx, cy, r * 0.9f, rgb(80, 140, 220)); break;
        case 17:
            c.ring(cx, cy, r * 1.0f, r * 0.16f, withalpha(gold, 0.9f));
            ball(c, cx, cy, r * 0.6f, rgb(200, 150, 90));
            // A second translucent coat over the lower part of the ring. It raises the alpha there
            // from 0.9 to 0.95 + 0.9 * 0.05 = 0.995, so the front looks denser than the back.
            c.arc(cx, cy, r * 1.0f, r * 0.16f, 0.2f, 2.94f, withalpha(gold, 0.95f));
            break;
        case 18: ship(c, cx, cy, r * 1.7f, ice); break;
        case 19:  // fleet
            ship(c, cx, cy - r * 0.35f, r * 0.95f, ice);
            ship(c, cx - r * 0.55f, cy + r * 0.4f, r * 0.85f, steel);
            ship(c, cx + r * 0.55f, cy + r * 0.4f, r * 0.85f, steel);
            break;
        case 20:  // raid
            // The half turn points the dart down; the bar and dot drawn over it form an
            // exclamation mark.
            ship(c, cx, cy, r * 1.6f, red, 3.1415926f);
            c.fillrect(cx - r * 0.08f, cy - r * 0.55f, cx + r * 0.08f, cy + r * 0.1f, gold);
            c.fillcircle(cx, cy + r * 0.3f, r * 0.09f, gold);
            break;
        case 21:
        case 22: {  // previous and next planet
            // The sign mirrors the picture: for 21 the ball moves right and the triangle points
            // left, for 22 the reverse.
            float d = n == 21 ? -1.0f : 1.0f;
            ball(c, cx - d * r * 0.25f, cy, r * 0.6f, rgb(80, 140, 220));
            triangle(c, cx + d * r * 0.95f, cy, cx + d * r * 0.45f, cy - r * 0.45f, cx + d * r * 0.45f,
                     cy + r * 0.45f, amber);
            break;
        }
        case 23:  // centre on planet
            c.ring(cx, cy, r * 0.75f, r * 0.14f, amber);
            // Four ticks, a quarter turn apart, cross the ring from 0.5 r to r.
            for (int i = 0; i < 4; ++i) {
                float a = i * 1.5707963f;
                c.line(cx + std::cos(a) * r * 0.5f, cy + std::sin(a) * r * 0.5f, cx + std::cos(a) * r * 1.0f,
                       cy + std::sin(a) * r * 1.0f, r * 0.14f, amber);
            }
            c.fillcircle(cx, cy, r * 0.18f, gold);
            break;
        default: break;
    }
}

}  // namespace

// Returns 2 for a missing argument, 1 when the font cannot be opened or an output fails, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_font <stagingdir>\n");
        return 2;
    }
    std::string stage = argv[1];
    TextRenderer text;
    if (!text.ok()) {
        std::fprintf(stderr, "gen_font: cannot open %s\n", DROVANEL_FONT_FILE);
        return 1;
    }
    text.setsize(kPixelSize);

    // Only the alpha channel of this canvas is used, as a plain coverage map for the rim pass
    // below.
    Canvas coverage(kSize, kSize);
    std::vector<Glyph> glyphs(128);
    for (int ch = 0; ch < 128; ++ch) {
        Glyph& g = glyphs[ch];
        // Default metrics for codes without a picture: bearings and width add up to the advance,
        // 0.2 + 0.5 + 0.2 = 0.9. A glyph that fails to load keeps them too.
        g.f[8] = 0.9f;
        g.f[9] = 0.2f;
        g.f[10] = 0.5f;
        g.f[11] = 0.2f;
        int col = ch % 16, row = ch / 16;
        float cellx = float(col * kCell), celly = float(row * kCell);
        // A tab takes the metrics of a space instead of the control-code defaults.
        int code = ch == 9 ? ' ' : ch;
        if (code < 32 || code == 127) continue;  // control codes keep the default metrics and draw nothing
        if (FT_Load_Char(text.face(), FT_ULong(code), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot gs = text.face()->glyph;
        int ox = int(cellx) + kOriginX + gs->bitmap_left;
        // bitmap_top counts upwards from the baseline, which lies 25 rows below the cell's top. A
        // glyph 16 pixels above the baseline therefore starts at row 25 - 16 = 9 of its cell.
        int oy = int(celly) + kCell - kBaseline - gs->bitmap_top;
        for (unsigned r = 0; r < gs->bitmap.rows; ++r)
            for (unsigned cx = 0; cx < gs->bitmap.width; ++cx) {
                int x = ox + int(cx), y = oy + int(r);
                // keep each glyph inside its own cell so mip levels do not mix neighbours
                if (x < cellx || x >= cellx + kCell || y < celly || y >= celly + kCell) continue;
                coverage.at(x, y).a =
                    std::max(coverage.at(x, y).a, gs->bitmap.buffer[r * gs->bitmap.pitch + cx] / 255.0f);
            }
        // FreeType gives the advance in 64ths of a pixel.
        float adv = gs->advance.x / 64.0f;
        // The quad spans the whole cell, not just the ink: x runs from -4 / 32 = -0.125 to 28 / 32
        // = 0.875, so that the pen position falls on kOriginX inside the picture.
        g.f[0] = -float(kOriginX) / kCell;
        g.f[1] = 0.0f;
        g.f[2] = float(kCell - kOriginX) / kCell;
        g.f[3] = 1.0f;
        g.f[4] = cellx / kSize;
        // Texture v counts from the bottom, hence the 1 - terms. For 'A', code 65, the cell is
        // column 1, row 4: u runs from 0.0625 to 0.125 and v from 0.75 at the top to 0.6875 at the
        // bottom.
        g.f[5] = 1.0f - celly / kSize;
        g.f[6] = (cellx + kCell) / kSize;
        g.f[7] = 1.0f - (celly + kCell) / kSize;
        g.f[8] = adv / kCell;
        // A glyph without ink, such as the space, counts its whole advance as width, so its
        // bearings come out as zero.
        if (gs->bitmap.width > 0) {
            g.f[9] = float(gs->bitmap_left) / kCell;
            g.f[10] = float(gs->bitmap.width) / kCell;
        } else {
            g.f[9] = 0.0f;
            g.f[10] = adv / kCell;
        }
        // What remains of the advance after bearing and ink; clamped because a glyph may reach
        // beyond its advance.
        g.f[11] = std::max(0.0f, g.f[8] - g.f[9] - g.f[10]);
    }

    // White glyphs over a soft dark rim, so text reads over bright scenery too.
    Canvas font(kSize, kSize);
    for (int y = 0; y < kCell * 8; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The rim is the strongest coverage among the pixel and its eight neighbours.
            // Neighbours in other cells are skipped so that one character's rim does not appear in
            // the next cell.
            float cov = coverage.at(x, y).a, rim = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kSize && ny < kCell * 8 && nx / kCell == x / kCell &&
                        ny / kCell == y / kCell)
                        rim = std::max(rim, coverage.at(nx, ny).a);
                }
            rim *= 0.55f;
            // Composites white glyph over black rim. A pixel just outside a solid stroke has cov 0
            // and rim 0.55, giving black at alpha 0.55; with cov 0.5 beside full coverage, alpha
            // is 0.775 and brightness 0.5 / 0.775, about 0.65.
            float a = cov + rim * (1 - cov);
            float lum = a > 0 ? cov / a : 1.0f;
            font.at(x, y) = {lum, lum, lum, a};
        }

    std::vector<Icon> icons(24);
    for (int n = 0; n < 24; ++n) {
        int col = n % 8, row = n / 8;
        float x0 = float(col * kIconCell), y0 = float(kIconTop + row * kIconCell);
        // Each icon gets its own small canvas, so artwork that runs over the edge is clipped
        // instead of spilling into a neighbour.
        Canvas cell(kIconCell, kIconCell);
        drawicon(cell, n, kIconCell / 2.0f, kIconCell / 2.0f, float(kIconCell));
        font.paste(cell, int(x0), int(y0));
        Icon& ic = icons[n];
        // The quad is the same for each icon and square: 0.74 units in both directions.
        ic.f[0] = 0.05f;
        ic.f[1] = 0.12f;
        ic.f[2] = 0.79f;
        ic.f[3] = 0.86f;
        // The texture rectangle is drawn in by one pixel on each side, so filtering at the quad's
        // edge does not pick up the next cell. For icon 0, u runs from 1 / 512 to 63 / 512.
        ic.f[4] = (x0 + 1) / kSize;
        ic.f[5] = 1.0f - (y0 + 1) / kSize;
        ic.f[6] = (x0 + kIconCell - 1) / kSize;
        ic.f[7] = 1.0f - (y0 + kIconCell - 1) / kSize;
    }
    // Transparent texels keep a white colour so filtering never darkens glyph edges.
    for (Colour& p : font.px)
        if (p.a <= 0) p = {1, 1, 1, 0};
    if (!writebmp(stage + "/Fonts/Normal.bmp", font, true)) return 1;

    std::string fnt = stage + "/Fonts/Normal.Fnt";
    makedirs(fnt);
    std::FILE* f = std::fopen(fnt.c_str(), "wb");
    if (!f) return 1;
    // The order is fixed: total size, glyph records by character code, then icon records by
    // number, with numbers in the host's byte order.
    std::fwrite(&kFileSize, 4, 1, f);
    for (const Glyph& g : glyphs) std::fwrite(g.f, sizeof(float), 140, f);
    for (const Icon& ic : icons) std::fwrite(ic.f, sizeof(float), 9, f);
    long size = std::ftell(f);
    std::fclose(f);
    // Fails the run when the records and kFileSize disagree or a write came up short.
    return size == long(kFileSize) ? 0 : 1;
}
