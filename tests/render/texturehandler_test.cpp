// The texture table: texels built from small bitmap fixtures in a pack of their own, read back
// from textures kept in memory by the recording device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/userfolder.h"
#include "foundation/packwriter.h"
#include "render/fakedevice.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

namespace fs = std::filesystem;

namespace {

// Pixels as blue, green, red triples, bottom row first (the order the file stores them).
struct Fixture {
    // Path within the pack, folders included. Tests also rely on the ending before the extension:
    // _A, _R, _G, _B, _H, _N and _C each make the table treat the image differently.
    std::string name;
    int w, h;
    // Must hold exactly w * h * 3 bytes with no row padding; writefixture copies whole rows out of
    // it without checking the length.
    std::vector<uint8_t> bgr;
};

Fixture solid(const std::string& name, int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    Fixture f{name, w, h, {}};
    for (int i = 0; i < w * h; ++i) f.bgr.insert(f.bgr.end(), {b, g, r});
    return f;
}

// Takes one value per pixel, in the same row order as bgr, and repeats it in all three bytes, so
// the result does not depend on which colour byte a single-channel image is read from.
Fixture grey(const std::string& name, int w, int h, const std::vector<uint8_t>& values) {
    Fixture f{name, w, h, {}};
    for (uint8_t v : values) f.bgr.insert(f.bgr.end(), {v, v, v});
    return f;
}

// Writes an uncompressed 24-bit BMP by hand, creating the folders in the name. It returns void
// because a failed ASSERT leaves by a plain return, which ends this function but not its caller.
void writefixture(const fs::path& root, const Fixture& f) {
    fs::path p = root / f.name;
    fs::create_directories(p.parent_path());
    std::FILE* out = std::fopen(p.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // BMP rows are padded to a multiple of four bytes: one pixel is 3 bytes and takes 4, two are 6
    // and take 8, four are 12 and stay 12.
    uint32_t row = (uint32_t(f.w) * 3 + 3) & ~3u;
    uint8_t hdr[54] = {'B', 'M'};
    // Stores a 32-bit value low byte first, as the BMP header needs whatever the host's byte
    // order. Header fields that are not set stay zero, which for the compression field means none.
    auto put = [&](int off, uint32_t v) {
        for (int i = 0; i < 4; ++i) hdr[off + i] = uint8_t(v >> (8 * i));
    };
    // File size with the 54 header bytes: a 3 x 1 image has a 12-byte row and comes to 66.
    put(2, 54 + row * uint32_t(f.h));
    put(10, 54);
    put(14, 40);
    put(18, uint32_t(f.w));
    // A positive height tells readers that the bottom row comes first, which is the order bgr is
    // in.
    put(22, uint32_t(f.h));
    hdr[26] = 1;
    hdr[28] = 24;
    put(34, row * uint32_t(f.h));
    std::fwrite(hdr, 1, 54, out);
    // Sized to the padded row and zeroed once; the copies below overwrite only the first w * 3
    // bytes, so the padding stays zero in every row.
    std::vector<uint8_t> line(row, 0);
    for (int y = 0; y < f.h; ++y) {
        std::copy(f.bgr.begin() + y * f.w * 3, f.bgr.begin() + (y + 1) * f.w * 3, line.begin());
        std::fwrite(line.data(), 1, row, out);
    }
    std::fclose(out);
}

class TextureTable : public ::testing::Test {
  protected:
    // Built afresh for each test, so its list of created textures and its bound stages start
    // empty. As a member it also outlives TearDown, where the table made on it is deleted.
    RecordingDevice device;
    fs::path root;
    PackDirectory* previous = nullptr;
    PackDirectory* pack = nullptr;
    Texturehandler* table = nullptr;

    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders; the removal below clears what a crashed run with the same id left behind.
        root = fs::temp_directory_path() / ("drovanel_tex_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "files");
        gDevice = &device;
        gInScene = 1;
        previous = gPackDirectory;
        table = new Texturehandler;
        // Matches no cloud choice, so the first setcloudtexture call in a test reloads even if an
        // earlier test had picked the same cloud.
        gCloudChoice = -1;
    }
    // Order matters: the table goes while its device is still set, and the pack is closed before
    // its file is removed. The pack is still null if makepack failed, which delete accepts.
    void TearDown() override {
        delete table;
        delete pack;
        gPackDirectory = previous;
        gDevice = nullptr;
        gInScene = 0;
        fs::remove_all(root);
    }
    // Writes the fixtures as loose files, gathers them into a pack and opens it. The pack file
    // lies beside the "files" folder, not inside it, so it is not collected into itself. Call it
    // once per test, since TearDown deletes just the one pack.
    void makepack(const std::vector<Fixture>& fixtures) {
        for (const Fixture& f : fixtures) writefixture(root / "files", f);
        std::vector<PackSourceFile> files;
        std::string error;
        ASSERT_TRUE(collectpackfiles({(root / "files").string()}, files, error)) << error;
        ASSERT_TRUE(writepack((root / "test.pak").string(), files, error)) << error;
        pack = new PackDirectory((root / "test.pak").string());
    }
    // The cast holds because the table creates its textures on the recording device. Asking for a
    // texture also builds it if that is still to be done, so calling this can add to
    // device.created.
    MemoryTexture* memory(int32_t id) { return static_cast<MemoryTexture*>(table->gettexture(id)); }
    // Returns the bytes in memory order: blue, green, red, alpha for an ordinary image. The slot
    // must have a texture, as the pointer is used unchecked.
    std::vector<uint8_t> texel(int32_t id, int x, int y, int level = 0) {
        const uint8_t* t = memory(id)->texel(UINT(level), UINT(x), UINT(y));
        return {t[0], t[1], t[2], t[3]};
    }
};

using Bytes = std::vector<uint8_t>;

TEST_F(TextureTable, OrdinaryImageKeepsByteOrderRowsAndColourKey) {
    // Row 0 is (10, 20, 30) and magenta, row 1 is (1, 2, 3) and (4, 5, 6). Each 6-byte row is
    // padded to 8, so a reader that forgot the padding would get row 1 wrong.
    Fixture img{"GUI/keyed.bmp", 2, 2, {10, 20, 30, 255, 0, 255, 1, 2, 3, 4, 5, 6}};
    makepack({img});
    int32_t id = table->loadtexture("GUI/keyed.bmp");
    ASSERT_NE(memory(id), nullptr);
    EXPECT_EQ(table->getsize(id)->width, 2);
    EXPECT_EQ(table->getsize(id)->height, 2);
    EXPECT_EQ(texel(id, 0, 0), (Bytes{10, 20, 30, 255})) << "row 0 of the texture is the file's first row";
    EXPECT_EQ(texel(id, 1, 0), (Bytes{0, 0, 0, 0})) << "magenta becomes transparent black";
    EXPECT_EQ(texel(id, 1, 1), (Bytes{4, 5, 6, 255}));
}

TEST_F(TextureTable, AlphaImageOfTheSameSizeReplacesTheColourKey) {
    Fixture img = solid("GUI/icon.bmp", 2, 1, 255, 0, 255);
    Fixture alpha = grey("GUI/icon_A.BMP", 2, 1, {255, 40});
    Fixture other = solid("GUI/wrong.bmp", 2, 1, 255, 0, 255);
    // Three pixels wide against the image's two, so it does not fit and the magenta key applies
    // again.
    Fixture otheralpha = grey("GUI/wrong_A.BMP", 3, 1, {255, 255, 255});
    makepack({img, alpha, other, otheralpha});
    int32_t id = table->loadtexture("GUI/icon.bmp");
    EXPECT_EQ(texel(id, 0, 0), (Bytes{255, 0, 255, 255})) << "opaque magenta";
    EXPECT_EQ(texel(id, 1, 0), (Bytes{255, 0, 255, 40}));
    int32_t wrong = table->loadtexture("GUI/wrong.bmp");
    EXPECT_EQ(texel(wrong, 0, 0), (Bytes{0, 0, 0, 0})) << "an alpha image of another size is ignored";
}

TEST_F(TextureTable, ChannelImagesFillTheirBytes) {
    // The base colours 1, 2, 3 differ from all three channel values, so a byte that was not
    // replaced would show up.
    makepack({solid("c.bmp", 1, 1, 1, 2, 3), grey("c_R.BMP", 1, 1, {100}), grey("c_G.BMP", 1, 1, {110}),
              grey("c_B.BMP", 1, 1, {120})});
    int32_t id = table->loadtexture("c.bmp");
    // the _R image lands in byte 0 and _B in byte 2
    EXPECT_EQ(texel(id, 0, 0), (Bytes{100, 110, 120, 255}));
}

TEST_F(TextureTable, HeightMapBecomesNormalsWithWrappingNeighbours) {
    makepack({grey("Flat_H.BMP", 2, 2, {90, 90, 90, 90}),
              grey("Bump_H.BMP", 4, 2, {10, 10, 10, 10, 50, 50, 10, 10})});
    int32_t flat = table->loadtexture("Flat_H.BMP");
    EXPECT_EQ(texel(flat, 1, 1), (Bytes{255, 127, 127, 90}));
    // Heights are 10, 10, 10, 10 in row 0 and 50, 50, 10, 10 in row 1. Texel (2, 0) compares 10
    // with 10 and gets the level value 127. Texel (3, 0) compares 10 with the 50 that follows it
    // in memory, a rise of 40 that drives byte 2 towards 0. Texel (0, 1) compares 50 with the 10
    // of row 0, a fall that drives byte 1 towards 255.
    int32_t bump = table->loadtexture("Bump_H.BMP");
    EXPECT_EQ(texel(bump, 2, 0)[2], 127) << "no slope inside the row";
    EXPECT_LT(texel(bump, 3, 0)[2], 10) << "the row's last texel reads the next row's first";
    EXPECT_GT(texel(bump, 0, 1)[1], 245) << "the last row reads the first row";
    EXPECT_EQ(texel(bump, 0, 1)[3], 50) << "height in alpha";
}

TEST_F(TextureTable, TwoChannelNormalMapsMapTheSquareOntoTheDisc) {
    makepack({solid("Metal_N.BMP", 1, 1, 255, 255, 77)});
    int32_t id = table->loadtexture("Metal_N.BMP");
    // (1, 1) becomes (0.7071, 0.7071, 0); byte 2 of the pixel goes to alpha
    EXPECT_EQ(texel(id, 0, 0), (Bytes{127, 217, 217, 77}));
}

TEST_F(TextureTable, SkyBallSwapsRedAndBlueAndIsWrittenToTheUserFolder) {
    makepack({solid("Sky_C.BMP", 8, 4, 10, 20, 30), solid("Odd_C.BMP", 6, 4, 10, 20, 30)});
    fs::path cwd = fs::current_path();
    // Running from the scratch folder makes a write relative to the current directory land where
    // the check below can see it. The old directory is restored before TearDown removes this one.
    fs::current_path(root);
    int32_t id = table->loadtexture("Sky_C.BMP");
    int32_t odd = table->loadtexture("Odd_C.BMP");
    EXPECT_FALSE(fs::exists(root / "auto" / "SkyBall.BMP"));
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(userpath("auto/SkyBall.BMP"))) << "written under the user folder";
    ASSERT_NE(memory(id), nullptr);
    EXPECT_EQ(texel(id, 5, 2), (Bytes{30, 20, 10, 255}));
    EXPECT_EQ(table->gettexture(odd), nullptr) << "a strip that is not square faces is refused";
}

TEST_F(TextureTable, MipLevelsAreTruncatedBoxAverages) {
    Fixture img{"m.bmp", 4, 4, {}};
    for (int i = 0; i < 16; ++i) img.bgr.insert(img.bgr.end(), {uint8_t(i * 10), uint8_t(255 - i), 7});
    makepack({img});
    int32_t id = table->loadtexture("m.bmp");
    ASSERT_EQ(memory(id)->GetLevelCount(), 3u);
    // level 1 texel (0, 0) averages texels 0, 1, 4, 5
    EXPECT_EQ(texel(id, 0, 0, 1), (Bytes{25, 252, 7, 255}));
    // level 1 texel (1, 1) averages 10, 11, 14, 15: blue (100 + 110 + 140 + 150) / 4 = 125
    EXPECT_EQ(texel(id, 1, 1, 1)[0], 125);
    // level 2 averages level 1: (25 + 45 + 105 + 125) / 4 = 75
    EXPECT_EQ(texel(id, 0, 0, 2)[0], 75);
}

TEST_F(TextureTable, NonSquareMipsAreWrittenToTheLastLevel) {
    makepack({solid("wide.bmp", 8, 2, 40, 80, 120)});
    int32_t id = table->loadtexture("wide.bmp");
    MemoryTexture* t = memory(id);
    // The levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1: the height stays at 1 while the width goes on
    // halving.
    ASSERT_EQ(t->GetLevelCount(), 4u);
    EXPECT_EQ(texel(id, 0, 0, 3), (Bytes{40, 80, 120, 255})) << "1 x 1 level filled, not left as it was";
}

TEST_F(TextureTable, NamesLoadOnceAndCaseMatters) {
    makepack({solid("GUI/frame.bmp", 1, 1, 1, 1, 1)});
    int32_t a = table->loadtexture("GUI/frame.bmp");
    int32_t b = table->loadtexture("GUI/frame.bmp");
    int32_t c = table->loadtexture("GUI/Frame.bmp");  // the pack finds it, the table does not
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(table->count(), 2);
    EXPECT_STREQ(table->getname(c), "GUI/Frame.bmp");
    // Builds the texture before the count is taken, so the one creation counted afterwards can
    // only come from the reload.
    table->gettexture(a);
    size_t created = device.created.size();
    table->load("GUI/frame.bmp", true);
    table->gettexture(a);
    EXPECT_EQ(device.created.size(), created + 1) << "the reload flag rebuilds";
}

TEST_F(TextureTable, MissingFileOrRefusedTextureLeavesAnEmptySlot) {
    makepack({solid("here.bmp", 2, 2, 1, 2, 3)});
    int32_t missing = table->loadtexture("nothere.bmp");
    EXPECT_EQ(table->gettexture(missing), nullptr);
    EXPECT_EQ(table->loadtexture("nothere.bmp"), missing) << "same textureless id, no retry";
    device.refusetextures = true;
    int32_t refused = table->loadtexture("here.bmp");
    EXPECT_EQ(table->gettexture(refused), nullptr);
    // The size comes from the image file, so it is known even though the device made no texture.
    EXPECT_EQ(table->getsize(refused)->width, 2);
    // binding an empty slot or -1 binds no texture; drawing goes on
    device.textures[0] = reinterpret_cast<IDirect3DBaseTexture9*>(0x1);
    table->bind(refused, 0);
    EXPECT_EQ(device.textures[0], nullptr);
    // Set again because the bind before cleared it; the null checked below must come from this
    // call.
    device.textures[0] = reinterpret_cast<IDirect3DBaseTexture9*>(0x1);
    table->bind(-1, 0);
    EXPECT_EQ(device.textures[0], nullptr);
}

TEST_F(TextureTable, BindThroughTheLayerOnlyInsideTheScene) {
    makepack({solid("t.bmp", 1, 1, 1, 2, 3)});
    int32_t id = table->loadtexture("t.bmp");
    gInScene = 0;
    grbindtexture(GR_TEXTURE2D, id);
    // Uses count, because indexing the map would itself add an entry for stage 0.
    EXPECT_EQ(device.textures.count(0), 0u);
    gInScene = 1;
    grbindtexture(GR_TEXTURE2D, id);
    EXPECT_EQ(device.textures[0], table->gettexture(id));
    grdisable(GR_TEXTURE2D);
    EXPECT_EQ(device.textures[0], nullptr);
}

TEST_F(TextureTable, CloudTextureReloadsOnlyOnChange) {
    std::vector<Fixture> f = {solid("Clouds/Cloud1.bmp", 1, 1, 0, 0, 0)};
    // Each file's blue byte is its own number, so a texel tells which cloud was loaded.
    for (int i = 2; i <= 5; ++i)
        f.push_back(solid("Clouds/Cloud" + std::to_string(i) + ".BMP", 1, 1, uint8_t(i), 0, 0));
    makepack(f);
    gTextureIds[TEX_CLOUD] = table->loadtexture("Clouds/Cloud1.bmp");
    int32_t id = gTextureIds[TEX_CLOUD];
    table->gettexture(id);
    size_t created = device.created.size();
    EXPECT_EQ(setcloudtexture(0), id);
    // The name changes from .bmp to .BMP under the same id, which shows that the slot was given a
    // new file and not just returned.
    EXPECT_STREQ(table->getname(id), "Clouds/Cloud1.BMP") << "the first call always reloads";
    table->gettexture(id);
    EXPECT_EQ(setcloudtexture(0), id);
    table->gettexture(id);
    EXPECT_EQ(device.created.size(), created + 1);
    EXPECT_EQ(setcloudtexture(3), id);
    // Choices count from 0 and files from 1, so choice 3 is Cloud4.
    EXPECT_STREQ(table->getname(id), "Clouds/Cloud4.BMP");
    EXPECT_EQ(texel(id, 0, 0)[0], 4);
}

TEST_F(TextureTable, PictureCacheKeepsTheThreeLatest) {
    std::vector<Fixture> f = {solid("GUI/brockwane.bmp", 1, 1, 1, 1, 1),
                              solid("GUI/titleimage2.bmp", 1, 1, 2, 2, 2),
                              solid("Heads/QuennaUEO.BMP", 1, 1, 3, 3, 3)};
    for (const char* n : {"Story/a.bmp", "Story/b.bmp", "Story/c.bmp", "Story/d.bmp"})
        f.push_back(solid(n, 1, 1, 9, 9, 9));
    makepack(f);
    loadtitletextures();
    EXPECT_EQ(gTextureIds[23], 0);
    EXPECT_EQ(gTextureIds[25], 2);
    EXPECT_EQ(loadpicture("GUI/titleimage2.bmp"), 1) << "a hit loads nothing";
    // cache order now 0, 2, 1: three new pictures replace them, least recently used first
    EXPECT_EQ(loadpicture("Story/a.bmp"), 0);
    EXPECT_EQ(loadpicture("Story/b.bmp"), 2);
    EXPECT_EQ(loadpicture("Story/c.bmp"), 1);
    // After a, b and c the order is 0, 2, 1 again, so d takes entry 0 from a. That leaves 2 as the
    // oldest, and a comes back there.
    EXPECT_EQ(loadpicture("Story/d.bmp"), 0);
    EXPECT_EQ(loadpicture("Story/a.bmp"), 2) << "a was dropped and comes back in the oldest entry";
    EXPECT_STREQ(table->getname(2), "Story/a.bmp");
    EXPECT_EQ(table->count(), 3);
}

// Pictures are read when first used: one handed a new file before it was drawn is never
// read, and whichever way it is first used, it holds the file it was last given.
TEST_F(TextureTable, APictureIsReadAtItsFirstUse) {
    makepack({solid("GUI/brockwane.bmp", 1, 1, 1, 1, 1), solid("GUI/titleimage2.bmp", 2, 1, 2, 2, 2),
              solid("Heads/QuennaUEO.BMP", 1, 1, 3, 3, 3), solid("GUI/Loading.BMP", 4, 2, 7, 8, 9)});
    loadtitletextures();
    EXPECT_TRUE(device.created.empty()) << "naming the title images reads none of them";
    // This hit makes entry 0 the latest and leaves 1 the oldest, which is why the next picture
    // takes 1.
    EXPECT_EQ(loadpicture("GUI/brockwane.bmp"), 0);
    EXPECT_EQ(loadpicture("GUI/Loading.BMP"), 1) << "takes the entry of the title image never drawn";
    EXPECT_STREQ(table->getname(1), "GUI/Loading.BMP");
    EXPECT_TRUE(device.created.empty());

    struct Use {
        const char* how;
        int32_t id;
        int w, h;
        Bytes first;
    };
    // Each entry is first touched by a different call: 1 by getsize and 0 by bind. Entry 2 is
    // never used, so it creates nothing.
    const Use uses[] = {{"size", 1, 4, 2, {7, 8, 9, 255}}, {"bind", 0, 1, 1, {1, 1, 1, 255}}};
    for (const Use& u : uses) {
        size_t created = device.created.size();
        if (std::string(u.how) == "size") {
            EXPECT_EQ(table->getsize(u.id)->width, u.w);
            EXPECT_EQ(table->getsize(u.id)->height, u.h);
        } else {
            table->bind(u.id, 0);
        }
        // Checked before texel, which would build the texture itself and hide a first use that had
        // not.
        EXPECT_EQ(device.created.size(), created + 1) << u.how << ": one texture, made at the first use";
        EXPECT_EQ(texel(u.id, 0, 0), u.first) << u.how;
        EXPECT_EQ(device.created.size(), created + 1) << u.how << ": built once";
    }
    EXPECT_EQ(device.created.size(), 2u) << "the title image replaced before use was never read";
}

TEST_F(TextureTable, ClearEmptiesTheTable) {
    makepack({solid("t.bmp", 1, 1, 1, 2, 3)});
    table->loadtexture("t.bmp");
    table->clear();
    EXPECT_EQ(table->count(), 0);
    // An id past the end of the table gives null, so ids kept from before the clear can still be
    // asked for.
    EXPECT_EQ(table->gettexture(0), nullptr);
}

TEST(StandardTextures, EverySlotLoadsFromTheBuiltPack) {
    RecordingDevice device;
    gDevice = &device;
    PackDirectory* previous = gPackDirectory;
    {
        // Inside the block so that the table, then the pack, are destroyed while the device is
        // still set.
        PackDirectory pack(DROVANEL_PAK_PATH);
        Texturehandler table;
        table.loadtextures();
        for (int slot = 0; slot < TEX_STANDARDCOUNT; ++slot) {
            int32_t id = table.gettextureid(slot);
            EXPECT_NE(table.gettexture(id), nullptr) << gStandardTextureFiles[slot];
            EXPECT_GE(table.getsize(id)->width, 64) << gStandardTextureFiles[slot];
        }
        // The title images are checked before the next loadpicture, which takes over one of their
        // three entries.
        loadtitletextures();
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(table.gettexture(gTextureIds[23 + i]), nullptr) << gTitleImageFiles[i];
        EXPECT_NE(table.gettexture(loadpicture("GUI/Loading.BMP")), nullptr);
        EXPECT_NE(table.gettexture(setcloudtexture(4)), nullptr);
    }
    gPackDirectory = previous;
    gDevice = nullptr;
    // The call above left choice 4 behind; resetting it keeps a later first choice of 4 from being
    // taken as unchanged.
    gCloudChoice = -1;
}

}  // namespace
