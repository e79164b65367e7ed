// Draws the framework dialog's 256 x 256 skin and writes it as a C++ source file holding the
// DDS image (32-bit pixels, bytes red, green, blue, alpha, top row first) that the program
// carries. Each control part is drawn to fill its rectangle of the dialog's element table.
//   mkskin <out.cpp> [preview.bmp]
#include <cstdio>
#include <string>
#include <vector>

#include "common/canvas.h"

using namespace gen;

namespace {

struct Box {
    float l, t, r, b;
};

// A glassy panel: a vertical gradient body, a bright rim and a soft inner highlight.
void panel(Canvas& c, Box k, float radius, const Colour& top, const Colour& bottom, const Colour& rim) {
    // Body, rim, then the highlight along the upper half.
    c.fillroundrect(k.l + 0.5f, k.t + 0.5f, k.r - 0.5f, k.b - 0.5f, radius, rim);
    for (int y = int(k.t) + 1; y < int(k.b) - 1; ++y) {
        float t = float(y - k.t) / std::max(1.0f, k.b - k.t - 2);
        Colour row = mix(top, bottom, t);
        c.each(k.l + 1.5f, float(y), k.r - 1.5f, float(y), [&](int x, int yy, float px, float py) {
            if (yy != y) return;
            float inset = radius - 1.0f;
            float qx = std::fabs(px - (k.l + k.r) / 2) - ((k.r - k.l) / 2 - 1.5f - inset);
            float qy = std::fabs(py - (k.t + k.b) / 2) - ((k.b - k.t) / 2 - 1.5f - inset);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - inset;
            c.at(x, yy) = mix(c.at(x, yy), row, clamp01(0.5f - d));
        });
    }
    float mid = k.t + (k.b - k.t) * 0.45f;
    c.fillroundrect(k.l + 3, k.t + 2.5f, k.r - 3, mid, std::max(1.0f, radius - 2),
                    withalpha(palette::white, 0.10f));
}

void arrow(Canvas& c, float cx, float cy, float size, bool up, const Colour& colour) {
    float s = up ? -1.0f : 1.0f;
    c.fillpolygon(
        {cx - size, cy - s * size * 0.5f, cx + size, cy - s * size * 0.5f, cx, cy + s * size * 0.6f}, colour);
}

Canvas drawskin() {
    Canvas c(256, 256);
    const Colour steeltop = rgb(150, 182, 222), steelbottom = rgb(72, 104, 152);
    const Colour rim = rgb(214, 232, 250);

    // Button body (0,0)-(136,54) and its fill layer (136,0)-(252,54).
    panel(c, {0, 0, 136, 54}, 10, steeltop, steelbottom, rim);
    c.fillroundrect(138, 2, 250, 52, 9, rgb(236, 244, 255));
    c.fillroundrect(140, 4, 248, 26, 7, withalpha(palette::white, 0.6f));

    // Check box: box (0,54)-(27,81), mark (27,54)-(54,81).
    panel(c, {1, 55, 26, 80}, 4, steeltop, steelbottom, rim);
    c.line(32, 67, 38, 74, 3.2f, palette::amber);
    c.line(38, 74, 49, 59, 3.2f, palette::amber);
    // Radio button: box (54,54)-(81,81), mark (81,54)-(108,81).
    c.fillcircle(67.5f, 67.5f, 12.5f, rim);
    c.fillcircle(67.5f, 67.5f, 11.0f, steelbottom);
    c.fillcircle(67.5f, 64.5f, 7.0f, withalpha(steeltop, 0.8f));
    c.fillcircle(94.5f, 67.5f, 5.5f, palette::amber);
    c.fillcircle(93.5f, 66.0f, 2.0f, palette::gold);

    // Combo box: main box (7,81)-(247,123).
    panel(c, {7, 81, 247, 123}, 8, steeltop, steelbottom, rim);
    // Drop-down list (13,123)-(241,160): a pale sheet for the black item text.
    c.fillrect(13, 123, 241, 160, rgb(198, 214, 236));
    c.fillrect(14, 123, 240, 159, rgb(232, 240, 250));
    // Selection bar (12,163)-(239,183).
    c.fillroundrect(12, 163, 239, 183, 4, rgb(40, 78, 150));
    c.fillroundrect(13, 164, 238, 172, 3, withalpha(palette::white, 0.18f));

    // Slider track (1,187)-(93,228): a thin groove across the middle.
    c.fillroundrect(1, 203, 93, 212, 4, rim);
    c.fillroundrect(2, 204, 92, 211, 3.5f, rgb(34, 56, 96));
    // Drop button (98,189)-(151,238).
    panel(c, {98, 189, 151, 238}, 8, steeltop, steelbottom, rim);
    arrow(c, 124.5f, 214.0f, 9.0f, false, rgb(20, 34, 64));
    // Slider button (151,193)-(192,234): a round knob.
    c.fillcircle(171.5f, 213.5f, 17.0f, rim);
    c.fillcircle(171.5f, 213.5f, 15.5f, steelbottom);
    c.fillcircle(171.5f, 209.0f, 10.0f, withalpha(steeltop, 0.85f));
    c.fillcircle(171.5f, 213.5f, 4.0f, palette::amber);

    // Scroll bar: up arrow (196,192)-(218,212), track (196,212)-(218,223), down arrow
    // (196,223)-(218,244), thumb (220,192)-(238,234).
    panel(c, {196, 192, 218, 212}, 4, steeltop, steelbottom, rim);
    arrow(c, 207.0f, 202.0f, 5.0f, true, rgb(20, 34, 64));
    c.fillrect(196, 212, 218, 223, rgb(120, 146, 186));
    c.fillrect(199, 212, 215, 223, rgb(60, 86, 130));
    panel(c, {196, 223, 218, 244}, 4, steeltop, steelbottom, rim);
    arrow(c, 207.0f, 233.5f, 5.0f, false, rgb(20, 34, 64));
    panel(c, {220, 192, 238, 234}, 5, rgb(250, 200, 120), rgb(214, 120, 40), rgb(255, 232, 180));
    return c;
}

bool writesource(const std::string& path, const Canvas& c) {
    std::vector<unsigned char> dds(4 + 124 + size_t(c.w) * size_t(c.h) * 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) dds[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    dds[0] = 'D';
    dds[1] = 'D';
    dds[2] = 'S';
    dds[3] = ' ';
    put32(4, 124);     // header size
    put32(8, 0x1007);  // caps, height, width, pixel format
    put32(12, uint32_t(c.h));
    put32(16, uint32_t(c.w));
    put32(76, 32);            // pixel format size
    put32(80, 0x41);          // RGB with alpha
    put32(88, 32);            // bits per pixel
    put32(92, 0x000000FFu);   // red
    put32(96, 0x0000FF00u);   // green
    put32(100, 0x00FF0000u);  // blue
    put32(104, 0xFF000000u);  // alpha
    put32(108, 0x1002);       // texture, alpha
    size_t at = 128;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const Colour& p = c.at(x, y);
            dds[at++] = tobyte(p.r);
            dds[at++] = tobyte(p.g);
            dds[at++] = tobyte(p.b);
            dds[at++] = tobyte(p.a);
        }

    std::string temporary = path + ".tmp";
    makedirs(path);
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "// Made by tools/mkskin at build time: the dialog skin as a DDS image.\n");
    std::fprintf(f, "#include \"shell/framework/dialogresources.h\"\n\n");
    std::fprintf(f, "const unsigned char gDialogSkinDDS[%zu] = {\n", dds.size());
    for (size_t i = 0; i < dds.size(); ++i)
        std::fprintf(f, "%u,%s", unsigned(dds[i]), (i % 32 == 31) ? "\n" : "");
    std::fprintf(f, "};\nconst size_t gDialogSkinDDSSize = sizeof(gDialogSkinDDS);\n");
    if (std::fclose(f) != 0) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkskin <out.cpp> [preview.bmp]\n");
        return 2;
    }
    Canvas skin = drawskin();
    if (!writesource(argv[1], skin)) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) {
        Canvas preview = skin;
        flatten(preview, rgb(255, 0, 255));
        writebmp(argv[2], preview);
    }
    return 0;
}
