#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "testfiles.h"

namespace {

// A BMP file as the game stores them; `pixels` are the rows as stored (bottom first, padded).
std::string bmp(int32_t width, int32_t height, const std::string& pixels, uint16_t bits = 24,
                uint32_t compression = 0, const char* magic = "BM", uint32_t dataoffset = 54) {
    Bytes b;
    b.raw(magic).u32(uint32_t(54 + pixels.size())).u32(0).u32(dataoffset);
    b.u32(40).u32(uint32_t(width)).u32(uint32_t(height)).u16(1).u16(bits).u32(compression);
    b.u32(uint32_t(pixels.size())).u32(3780).u32(3780).u32(0).u32(0);
    return b.raw(pixels).s;
}

// Bytes 1..n.
std::string ramp(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(char(i + 1));
    return s;
}

struct BitmapTest : ::testing::Test {
    // Packs the files and opens the pack.
    void pack(const std::vector<std::pair<std::string, std::string>>& files) {
        for (auto& [name, bytes] : files) writefile(dir / "src" / name, bytes);
        ASSERT_NO_FATAL_FAILURE(writesourcepack(dir));
        directory = std::make_unique<PackDirectory>((dir / "t.pak").string());
    }
    std::filesystem::path dir = scratchdir();
    std::unique_ptr<PackDirectory> directory;
};

TEST_F(BitmapTest, RowsKeepTheirPaddingAndPixelsTurnToRgb) {
    std::string oddrow = ramp(15) + "\x77";  // 5 pixels and one padding byte
    pack({{"FOUR.BMP", bmp(4, 2, ramp(24))}, {"FIVE.BMP", bmp(5, 1, oddrow)}});

    Bitmap four;
    ASSERT_TRUE(four.loadrgb("four.bmp"));
    EXPECT_EQ(four.width, 4);
    EXPECT_EQ(four.height, 2);
    EXPECT_EQ(four.stride, 12);
    EXPECT_EQ(four.file, nullptr);

    Bitmap five;
    ASSERT_TRUE(five.loadrgb("five.bmp"));
    EXPECT_EQ(five.stride, 16);
    const uint8_t expected[16] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 0x77};
    EXPECT_EQ(std::memcmp(five.pixels, expected, 16), 0);
    // The header after the magic is kept.
    EXPECT_EQ(five.header[16], 5);  // width, file offset 18

    // load keeps the file's order: pixel (0, 0) is the bottom-left pixel, blue first.
    Bitmap again("five.bmp");
    ASSERT_NE(again.pixels, nullptr);
    EXPECT_EQ(std::memcmp(again.pixels, oddrow.data(), 16), 0);
    // Reloading replaces the pixels; a failed load leaves none.
    EXPECT_TRUE(again.load("four.bmp"));
    EXPECT_EQ(again.stride, 12);
    EXPECT_FALSE(again.load("missing.bmp"));
    EXPECT_EQ(again.pixels, nullptr);
}

TEST_F(BitmapTest, RefusesFilesThisReaderDoesNotTake) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"MAGIC.BMP", bmp(1, 1, ramp(4), 24, 0, "XM")},
        {"BITS32.BMP", bmp(1, 1, ramp(4), 32)},
        {"RLE.BMP", bmp(1, 1, ramp(4), 24, 1)},
        {"ZEROW.BMP", bmp(0, 1, ramp(4))},
        {"TOPDOWN.BMP", bmp(1, -1, ramp(4))},
        {"SHORT.BMP", bmp(4, 2, ramp(23))},                  // one pixel byte missing
        {"HUGE.BMP", bmp(0x7FFFFFFF, 0x7FFFFFFF, ramp(4))},  // sizes that overflow 32 bits
        {"HEADER.BMP", bmp(1, 1, "").substr(0, 40)},
        {"OFFSET.BMP", bmp(1, 1, ramp(4), 24, 0, "BM", 100)},  // data offset beyond the file
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases) files.push_back({c.name, c.bytes});
    pack(files);
    for (const Case& c : cases) {
        Bitmap b;
        EXPECT_FALSE(b.load(c.name)) << c.name;
        EXPECT_EQ(b.pixels, nullptr) << c.name;
        // The data file was closed: another file opens on the channel.
        FILE* f = packfopen(c.name, "rb");
        EXPECT_EQ(f, gPackFile);
        packfclose(f);
    }
}

TEST_F(BitmapTest, BandsOfRowsReadAsTheWholeImage) {
    const std::string rows = ramp(16 * 3);  // 5 pixels and a padding byte a row, three rows
    pack({{"BAND.BMP", bmp(5, 3, rows)},
          {"OTHER.BMP", bmp(4, 2, ramp(24))},
          {"BAD.BMP", bmp(1, 1, ramp(4), 32)}});
    Bitmap whole;
    ASSERT_TRUE(whole.loadrgb("band.bmp"));

    Bitmap b;
    ASSERT_TRUE(b.openrows("band.bmp"));
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.stride, 16);
    EXPECT_EQ(b.pixels, nullptr) << "nothing is read before a band is asked for";
    uint8_t band[32];
    ASSERT_TRUE(b.readrowsrgb(1, 2, band));
    EXPECT_EQ(std::memcmp(band, whole.pixels + 16, 32), 0);
    ASSERT_TRUE(b.readrowsrgb(0, 1, band));
    EXPECT_EQ(std::memcmp(band, whole.pixels, 16), 0);
    // Bands outside the image are refused.
    struct Range {
        int32_t first, count;
    } outside[] = {{-1, 1}, {2, 2}, {3, 1}, {0, 4}, {0, -1}};
    for (const Range& r : outside)
        EXPECT_FALSE(b.readrowsrgb(r.first, r.count, band)) << r.first << "+" << r.count;
    b.closerows();
    EXPECT_EQ(b.file, nullptr);
    EXPECT_FALSE(b.readrowsrgb(0, 1, band)) << "closed";

    // A file the reader does not take leaves nothing open, and the channel free.
    EXPECT_FALSE(b.openrows("bad.bmp"));
    EXPECT_EQ(b.file, nullptr);
    FILE* f = packfopen("other.bmp", "rb");
    EXPECT_EQ(f, gPackFile);
    packfclose(f);
}

TEST_F(BitmapTest, WrittenFilesReadBack) {
    // 2 x 2 source, 32-bit pixels, top row first: B G R A.
    const uint8_t src[16] = {10, 11, 12, 200, 20, 21, 22, 201, 30, 31, 32, 202, 40, 41, 42, 203};
    std::filesystem::create_directories(dir / "src");
    ASSERT_TRUE(writebmp((dir / "src/SHOT.bmp").c_str(), src, 8, 2, 2, true));
    const std::string colour = readfile(dir / "src/SHOT.bmp");
    ASSERT_EQ(colour.size(), 70u);
    EXPECT_EQ(colour.substr(0, 2), "BM");
    // The first data row is the source's second row, blue first, padded to 8 bytes.
    EXPECT_EQ(colour.substr(54, 8), std::string("\x1e\x1f\x20\x28\x29\x2a\0\0", 8));
    const std::string alpha = readfile(dir / "src/SHOT_A.BMP");
    ASSERT_EQ(alpha.size(), 70u);
    EXPECT_EQ(alpha.substr(54, 8), std::string("\xca\xca\xca\xcb\xcb\xcb\0\0", 8));
    EXPECT_EQ(alpha.substr(0, 54), colour.substr(0, 54));

    // A wider source pitch is honoured, and the reader takes what the writer wrote.
    uint8_t wide[2 * 12] = {};
    std::memcpy(wide, src, 8);
    std::memcpy(wide + 12, src + 8, 8);
    ASSERT_TRUE(writebmp((dir / "src/WIDE.BMP").c_str(), wide, 12, 2, 2, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "src/WIDE_A.BMP"));
    pack({});
    Bitmap b("wide.bmp");
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(std::memcmp(b.pixels, colour.data() + 54, 16), 0);

    EXPECT_FALSE(writebmp((dir / "no/such/folder/x.bmp").c_str(), src, 8, 2, 2, false));
    EXPECT_FALSE(writebmp((dir / "empty.bmp").c_str(), src, 8, 0, 2, false));
}

TEST(ChannelImageName, ReplacesTheExtensionInAStaticBuffer) {
    struct Case {
        std::string name;
        char c;
        std::string expected;
    };
    const Case cases[] = {
        {"GUI/x.bmp", 'A', "GUI/x_A.BMP"},
        {"Planet/Earth.BMP", 'R', "Planet/Earth_R.BMP"},
        {"ab", 'G', "_G.BMP"},
        {std::string(300, 'n'), 'B', std::string(249, 'n') + "_B.BMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(channelimagename(c.name.c_str(), c.c), c.expected);
    const char* first = channelimagename("a.bmp", 'R');
    const char* second = channelimagename("b.bmp", 'G');
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "b_G.BMP");
}

}  // namespace

#include "platform/d3d9/d3d9.h"

namespace {

// A texture of fixed texels that records how it was locked.
struct FakeTexture : IDirect3DTexture9 {
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    UINT width = 2, height = 2;
    INT pitch = 8;
    uint8_t texels[16] = {1, 2, 3, 100, 4, 5, 6, 101, 7, 8, 9, 102, 10, 11, 12, 103};
    bool lockfails = false;
    DWORD lockflags = 0;
    int locks = 0, unlocks = 0;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_FAIL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return S_OK; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level != 0) return E_INVALIDARG;
        *desc = {};
        desc->Format = format;
        desc->Width = width;
        desc->Height = height;
        return S_OK;
    }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return E_FAIL; }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* rect, const RECT* area, DWORD flags) override {
        if (lockfails || level != 0 || area) return E_FAIL;
        lockflags = flags;
        ++locks;
        rect->Pitch = pitch;
        rect->pBits = texels;
        return S_OK;
    }
    HRESULT UnlockRect(UINT) override {
        ++unlocks;
        return S_OK;
    }
    HRESULT AddDirtyRect(const RECT*) override { return S_OK; }
};

TEST(SaveTextureBmp, WritesLevelZeroAndItsAlpha) {
    const std::filesystem::path dir = scratchdir();
    FakeTexture tex;
    savetexturebmp((dir / "tex.bmp").c_str(), &tex, true);
    EXPECT_EQ(tex.locks, 1);
    EXPECT_EQ(tex.unlocks, 1);
    EXPECT_EQ(tex.lockflags, D3DLOCK_NOSYSLOCK);
    const std::string colour = readfile(dir / "tex.bmp");
    ASSERT_EQ(colour.size(), 70u);
    EXPECT_EQ(colour.substr(54, 8), std::string("\7\10\11\12\13\14\0\0", 8));  // last texel row first
    // The alpha file's second row holds the first texel row's alpha, grey.
    EXPECT_EQ(readfile(dir / "tex_A.BMP").substr(62, 6), "\x64\x64\x64\x65\x65\x65");

    // A failed lock, or texels that are not 32-bit, write nothing.
    FakeTexture locked;
    locked.lockfails = true;
    savetexturebmp((dir / "locked.bmp").c_str(), &locked, false);
    FakeTexture narrow;
    narrow.format = D3DFMT_R5G6B5;
    savetexturebmp((dir / "narrow.bmp").c_str(), &narrow, false);
    EXPECT_EQ(narrow.locks, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "locked.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "narrow.bmp"));
    EXPECT_EQ(locked.unlocks, 0);
}

}  // namespace
