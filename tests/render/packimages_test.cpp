// The generated images and font in the built pack: the cells other code reads hold a picture,
// and the font metrics file has the size and ranges the font loader expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"

namespace {

class PackImages : public ::testing::Test {
  protected:
    PackDirectory* previous = nullptr;
    PackDirectory* pack = nullptr;
    void SetUp() override {
        previous = gPackDirectory;
        pack = new PackDirectory(DROVANEL_PAK_PATH);
    }
    void TearDown() override {
        delete pack;
        gPackDirectory = previous;
    }
};

// Mean of the alpha image over a texture-space cell (u, v from the bottom-left).
double coverage(const char* alphafile, float u, float v, float w, float h) {
    Bitmap a(alphafile);
    if (!a.pixels) return -1;
    int x0 = int(u * a.width), x1 = int((u + w) * a.width);
    int y0 = int(v * a.height), y1 = int((v + h) * a.height);  // file rows run bottom first
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) sum += a.pixels[size_t(y) * a.stride + size_t(x) * 3] / 255.0;
    return n ? sum / n : -1;
}

TEST_F(PackImages, CellsThatCodeReadsHoldPictures) {
    struct Case {
        const char* file;
        float u, v, w, h;
    };
    std::vector<Case> cases = {
        {"GUI/flags_A.BMP", 0.0f, 0.75f, 0.25f, 0.25f},                // faction 0
        {"GUI/flags_A.BMP", 0.25f, 0.25f, 0.25f, 0.25f},               // faction 9
        {"GUI/flags_A.BMP", 0.5f, 0.0f, 0.25f, 0.25f},                 // colony ship marker
        {"GUI/spaceicons_A.BMP", 0.1f, 0.0f, 0.1f, 0.1f},              // open check box
        {"GUI/spaceicons_A.BMP", 0.0f, 0.1f, 0.1f, 0.1f},              // done check box
        {"GUI/spaceicons_A.BMP", 0.6f, 0.2f, 0.1f, 0.1f},              // failed check box
        {"GUI/spaceicons_A.BMP", 0.4f, 0.0f, 0.1f, 0.1f},              // message icon 20: production done
        {"GUI/spaceicons_A.BMP", 0.5f, 0.0f, 0.1f, 0.1f},              // message icon 21: colony-ship range
        {"GUI/spaceicons_A.BMP", 0.0f, 0.4f, 0.1f, 0.1f},              // message icon -16: colony founded
        {"GUI/spaceicons_A.BMP", 0.1f, 0.3f, 0.1f, 0.1f},              // message icon -7: fleet lost
        {"GUI/researchicons_A.BMP", 0.875f, 0.5f, 0.125f, 0.125f},     // frame backdrop
        {"GUI/researchicons_A.BMP", 0.25f, 0.0f, 0.125f, 0.125f},      // completed mark
        {"GUI/researchicons_A.BMP", 0.0f, 0.9375f, 0.0625f, 0.0625f},  // blocker 0
        {"GUI/designicons_A.BMP", 5 * 17 / 256.0f, 1 - 7 * 17 / 256.0f, 17 / 256.0f, 17 / 256.0f},  // station
        {"GUI/designicons_A.BMP", 4 * 17 / 256.0f, 1 - 15 * 17 / 256.0f, 17 / 256.0f,
         17 / 256.0f},  // slot kind
    };
    for (int t = 0; t < 30; ++t)  // building types
        cases.push_back({"GUI/buildingimages_A.BMP", (t % 8) * 0.125f + 0.002f,
                         1 - (t / 8 + 1) * 0.125f + 0.002f, 0.121f, 0.121f});
    for (int k = 3; k <= 20; ++k)  // technologies 0..17
        cases.push_back({"GUI/researchicons_A.BMP", (k % 8) * 0.125f, (k / 8) * 0.125f, 0.125f, 0.125f});
    for (const Case& c : cases) {
        double a = coverage(c.file, c.u, c.v, c.w, c.h);
        EXPECT_GT(a, 0.08) << c.file << " at " << c.u << ", " << c.v;
    }
}

// The ship health gauge shows a 0.09-wide window of the strip at v 0.8..0.9 that slides right
// with the health: everything right of u = 0.1 must read as filled, everything left as empty.
TEST_F(PackImages, HealthStripIsEmptyLeftAndFullRightOfTheMiddle) {
    double empty = coverage("GUI/spaceicons_A.BMP", 0.01f, 0.82f, 0.08f, 0.06f);
    double full = coverage("GUI/spaceicons_A.BMP", 0.105f, 0.82f, 0.08f, 0.06f);
    EXPECT_GT(full, 0.9);
    EXPECT_GT(empty, 0.1);  // the empty part still shows a track
    EXPECT_LT(empty, full - 0.3);
}

TEST_F(PackImages, FontMetricsFitTheTexture) {
    FILE* f = packfopen("Fonts/Normal.Fnt", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(72548 + 16);
    size_t n = packfread(bytes.data(), 1, bytes.size(), f);
    packfclose(f);
    ASSERT_EQ(n, 72548u);
    uint32_t magic;
    std::memcpy(&magic, bytes.data(), 4);
    EXPECT_EQ(magic, 72548u);
    auto glyph = [&](int c, int k) {
        float v;
        std::memcpy(&v, bytes.data() + 4 + 560 * c + 4 * k, 4);
        return v;
    };
    for (int c = 32; c < 127; ++c) {
        EXPECT_GT(glyph(c, 8), 0.1f) << "advance of " << char(c);
        for (int k = 4; k < 8; ++k) {
            EXPECT_GE(glyph(c, k), 0.0f) << char(c);
            EXPECT_LE(glyph(c, k), 1.0f) << char(c);
        }
        EXPECT_GT(glyph(c, 5), glyph(c, 7)) << "v at the top lies above v at the bottom for " << char(c);
    }
    EXPECT_GT(glyph('W', 8), glyph('i', 8));
    for (int i = 0; i < 24; ++i) {
        float icon[9];
        std::memcpy(icon, bytes.data() + 71684 + 36 * i, 36);
        EXPECT_GT(icon[2], icon[0]) << "icon " << i;
        EXPECT_GT(icon[3], icon[1]) << "icon " << i;
        EXPECT_GT(icon[6], icon[4]) << "icon " << i;
    }
}

}  // namespace

// The belt takes the whole asteroid image on every quad, each quad some 30 units long: a
// single rock filling the image would make the band a chain of giant lumps. The image is a
// field of many small rocks, none wider than a sixth of it.
TEST_F(PackImages, TheBeltImageIsAFieldOfSmallRocks) {
    Bitmap a("asteroid_A.BMP");
    ASSERT_NE(a.pixels, nullptr);
    const int w = a.width, h = a.height;
    auto solid = [&](int x, int y) { return a.pixels[size_t(y) * a.stride + size_t(x) * 3] >= 128; };
    std::vector<char> seen(size_t(w) * h, 0);
    int rocks = 0, widest = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !solid(x0, y0)) continue;
            ++rocks;
            int lo = x0, hi = x0;
            std::vector<std::pair<int, int>> todo = {{x0, y0}};
            seen[size_t(y0) * w + x0] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                lo = std::min(lo, x), hi = std::max(hi, x);
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
                    char& s = seen[size_t(n[1]) * w + n[0]];
                    if (!s && solid(n[0], n[1])) {
                        s = 1;
                        todo.push_back({n[0], n[1]});
                    }
                }
            }
            widest = std::max(widest, hi - lo + 1);
        }
    EXPECT_GE(rocks, 30);
    EXPECT_LE(widest, w / 6);
}
