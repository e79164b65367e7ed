/*
 * Builds pack files in a scratch directory and reads them back through the stdio-like pack calls.
 * Well-formed packs come from the pack writer; makepack assembles others byte by byte, so that
 * single fields can be wrong. Constructing or loading a PackDirectory decides what packfopen
 * finds, since packfopen takes no pack argument. An opened entry is reached through the shared
 * handle gPackFile, and the selected channel says which entry and position that handle stands for.
 * The last tests cover the writer itself: how source folders become sorted names, and which inputs
 * it refuses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "testfiles.h"

namespace {

// A pack written by the pack writer: the directory first, then the entries in name order, so
// Z.TXT ends the file and every other entry is followed by another entry's bytes.
struct PackFixture : ::testing::Test {
    // The pack has to be written before PackDirectory opens it. The fatal-failure wrapper matters
    // because an ASSERT inside the helper returns only from the helper, and SetUp would otherwise
    // carry on without a pack.
    void SetUp() override {
        dir = scratchdir();
        writefile(dir / "src/L1.TXT", "AB\nCD\n");
        writefile(dir / "src/L2.TXT", "AB\nCD");  // followed by L3's bytes, which go on with the line
        writefile(dir / "src/L3.TXT", "EFGH\n");
        writefile(dir / "src/TEN.BIN", "0123456789");
        writefile(dir / "src/Z.TXT", "AB\nCD");
        ASSERT_NO_FATAL_FAILURE(writesourcepack(dir));
        pack = std::make_unique<PackDirectory>((dir / "t.pak").string());
        ASSERT_EQ(pack->entries().size(), 5u);
    }
    // The selected channel outlives the fixture, so a test that ends on channel 1 would otherwise
    // hand that channel to the next test.
    void TearDown() override { packselectchannel(0); }

    // Collects what successive packfgets calls return, with "<null>" marking the end. It makes at
    // most six calls, so a reader that never reports the end cannot hang the test. The size must
    // not exceed the 64 bytes of buf.
    std::vector<std::string> lines(const char* name, int size = 64) {
        std::vector<std::string> out;
        FILE* f = packfopen(name, "r");
        EXPECT_EQ(f, gPackFile);
        char buf[64];
        for (int i = 0; i < 6; ++i) {
            // Refilled before each call, so text left from the previous line cannot pass for a new
            // result or supply its ending zero byte.
            std::memset(buf, 'x', sizeof buf);
            if (!packfgets(buf, size, f)) {
                out.push_back("<null>");
                break;
            }
            out.push_back(buf);
        }
        packfclose(f);
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<PackDirectory> pack;
};

TEST_F(PackFixture, NamesMatchInAnyCaseAndMissingNamesAreNull) {
    for (const char* name : {"ten.bin", "TEN.BIN", "Ten.Bin"}) {
        FILE* f = packfopen(name, "rb");
        EXPECT_EQ(f, gPackFile) << name;
        packfclose(f);
    }
    EXPECT_EQ(packfopen("missing.bin", "rb"), nullptr);
    EXPECT_EQ(packfopen(nullptr, "rb"), nullptr);
}

TEST_F(PackFixture, WholeEntryReadsStopAtTheEntryEnd) {
    FILE* f = packfopen("ten.bin", "rb");
    // Offsets count from the entry's start, not the pack's, so seeking to the end and asking for
    // the position gives the entry's length, 10.
    ASSERT_EQ(packfseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(packftell(f), 10);
    ASSERT_EQ(packfseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(packftell(f), 0);
    char buf[32] = {};
    EXPECT_EQ(packfread(buf, 1, 32, f), 10u);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(packfread(buf, 1, 1, f), 0u);

    // Whole items only: 10 bytes hold two 4-byte items.
    packfseek(f, 0, SEEK_SET);
    EXPECT_EQ(packfread(buf, 4, 5, f), 2u);
    // The two bytes left over are not consumed: the position stops at 8, and the next 4-byte read
    // finds too little for one item.
    EXPECT_EQ(packftell(f), 8);
    EXPECT_EQ(packfread(buf, 4, 1, f), 0u);
    EXPECT_EQ(packfread(buf, 0, 5, f), 0u);

    // Relative seeks; nothing before the entry's start.
    packfseek(f, 2, SEEK_SET);
    EXPECT_EQ(packfseek(f, 3, SEEK_CUR), 0);
    EXPECT_EQ(packftell(f), 5);
    EXPECT_EQ(packfseek(f, -4, SEEK_END), 0);
    EXPECT_EQ(packftell(f), 6);
    // A refused seek returns -1 and leaves the position where the previous seek put it, 10 - 4 =
    // 6.
    EXPECT_EQ(packfseek(f, -1, SEEK_SET), -1);
    EXPECT_EQ(packftell(f), 6);
    packfclose(f);

    // A closed entry reads nothing.
    EXPECT_EQ(packfread(buf, 1, 1, gPackFile), 0u);
    EXPECT_EQ(packfgets(buf, 8, gPackFile), nullptr);
}

TEST_F(PackFixture, LinesNeverHoldBytesBeyondTheEntry) {
    using L = std::vector<std::string>;
    // An entry that ends in a newline gives one empty line before the null, while one that ends in
    // mid-line gives the null straight after its last text. For L2 the line must stop at "CD",
    // although the pack goes on with "EFGH".
    EXPECT_EQ(lines("l1.txt"), (L{"AB\n", "CD\n", "", "<null>"}));
    EXPECT_EQ(lines("l2.txt"), (L{"AB\n", "CD", "<null>"}));
    EXPECT_EQ(lines("z.txt"), (L{"AB\n", "CD", "<null>"}));  // ends the pack file
    // A short buffer splits a line and still stops at the entry's end.
    EXPECT_EQ(lines("l1.txt", 2), (L{"A", "B", "\n", "C", "D", "\n"}));
}

// Both opens yield the same kind of handle, so the channel must be selected before each use.
// Channel 0 reads 3 of its 10 bytes, channel 1 then reads a different entry, and channel 0 must
// still have 7 left.
TEST_F(PackFixture, ChannelsKeepTheirOwnEntryAndPosition) {
    FILE* a = packfopen("ten.bin", "rb");
    char buf[16] = {};
    ASSERT_EQ(packfread(buf, 1, 3, a), 3u);

    packselectchannel(1);
    FILE* b = packfopen("l3.txt", "rb");
    ASSERT_EQ(packfread(buf, 1, 16, b), 5u);
    EXPECT_EQ(std::string(buf, 5), "EFGH\n");

    packselectchannel(0);
    EXPECT_EQ(packftell(a), 3);
    ASSERT_EQ(packfread(buf, 1, 16, a), 7u);
    EXPECT_EQ(std::string(buf, 7), "3456789");
    packfclose(a);

    // Closing the entry on channel 0 must not close or move the one on channel 1.
    packselectchannel(1);
    EXPECT_EQ(packftell(b), 5);  // still open on channel 1
    packfclose(b);
}

TEST_F(PackFixture, DataFileReadsLinesAndOtherHandlesPassThrough) {
    DataFile df;
    ASSERT_TRUE(df.open("L1.txt", "r"));
    char buf[16];
    std::vector<std::string> got;
    while (df.getline(buf, sizeof buf)) got.push_back(buf);
    // The empty last string is the same extra line that packfgets gives after a final newline;
    // getline reports it as a line, not as the end.
    EXPECT_EQ(got, (std::vector<std::string>{"AB\n", "CD\n", ""}));
    df.close();
    EXPECT_FALSE(df.open("nothing.here", "r"));
    // After a failed open, getline has to report the end instead of reading from the entry that
    // was open before.
    EXPECT_FALSE(df.getline(buf, sizeof buf));

    // A disk file goes through the C library.
    writefile(dir / "disk.txt", "hello\nworld");
    FILE* f = std::fopen((dir / "disk.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(packfseek(f, 0, SEEK_END), 0);
    // Five letters, the newline and five more letters make 11 bytes.
    EXPECT_EQ(packftell(f), 11);
    packfseek(f, 0, SEEK_SET);
    EXPECT_STREQ(packfgets(buf, sizeof buf, f), "hello\n");
    EXPECT_EQ(packfread(buf, 1, 16, f), 5u);
    EXPECT_EQ(packfclose(f), 0);
}

// Hand-made packs: header text, directory offset, entry data, then the directory.
struct Record {
    std::string name;
    // Absolute offsets in the pack file, with end one past the last byte: start 12 and end 14 hold
    // two bytes.
    uint32_t start, end;
    uint32_t length = 0;  // name length field; 0: the name's own length plus its zero byte
};

// The count and the records are passed separately so that they can disagree. A negative diroffset
// means the true offset; other values are written as given. The header text stops at 600 bytes
// however large its length field is.
std::string makepack(const std::string& data, int32_t count, const std::vector<Record>& records,
                     uint32_t headerlength = 4, int64_t diroffset = -1) {
    Bytes b;
    b.u32(headerlength).raw(std::string(std::min<uint32_t>(headerlength, 600), 'h'));
    // The directory follows the data. With a 4-byte header and "abcd", 8 bytes are written so far,
    // the offset field takes 4 and the data 4, so the directory starts at 16.
    uint32_t dir = uint32_t(b.size() + 4 + data.size());
    b.u32(diroffset < 0 ? dir : uint32_t(diroffset)).raw(data).u32(uint32_t(count));
    for (const Record& r : records) {
        // Only the length field can be false; the name and its zero byte are written in full
        // either way.
        b.u32(r.length ? r.length : uint32_t(r.name.size() + 1)).raw(r.name);
        b.s.push_back('\0');
        b.u32(r.start).u32(r.end);
    }
    return b.s;
}

constexpr uint32_t kData = 12;  // where makepack's data begins with a 4-byte header

TEST(PackDirectoryLoad, AcceptsEmptyDirectoriesAndKeepsTheFirstOfTwoNames) {
    const std::filesystem::path dir = scratchdir();
    struct Case {
        const char* what;
        std::string bytes;
        size_t entries;
    };
    const Case cases[] = {
        {"count 0", makepack("", 0, {}), 0},
        {"negative count", makepack("", -3, {}), 0},
        {"repeated name", makepack("abcd", 2, {{"A", kData, kData + 2}, {"A", kData + 2, kData + 4}}), 1},
        {"lower-case name", makepack("abcd", 1, {{"low.txt", kData, kData + 4}}), 1},
        {"zero-length entry", makepack("", 1, {{"E", kData, kData}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writefile(dir / "p.pak", c.bytes);
        testing::internal::CaptureStderr();
        PackDirectory pack((dir / "p.pak").string());
        // These packs are unusual but accepted, so nothing may be reported.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(pack.entries().size(), c.entries);
    }

    // The records share the name "A" but cover different halves of the data, so reading "ab" and
    // not "cd" shows that the first one was kept.
    writefile(dir / "p.pak", makepack("abcd", 2, {{"A", kData, kData + 2}, {"A", kData + 2, kData + 4}}));
    PackDirectory pack((dir / "p.pak").string());
    FILE* f = packfopen("a", "rb");
    char buf[4];
    ASSERT_EQ(packfread(buf, 1, 4, f), 2u);
    EXPECT_EQ(std::string(buf, 2), "ab");
    packfclose(f);

    writefile(dir / "p.pak", makepack("abcd", 1, {{"low.txt", kData, kData + 4}}));
    pack.load((dir / "p.pak").string());
    // The entry is in the directory under its stored lower-case name, but the requested name is
    // turned to upper case before the search, so the two never match.
    EXPECT_EQ(packfopen("low.txt", "rb"), nullptr);  // lookups are upper case
}

TEST(PackDirectoryLoad, RefusesMalformedPacksWhole) {
    const std::filesystem::path dir = scratchdir();
    const std::string good = makepack("abcd", 1, {{"A", kData, kData + 4}});
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each reason is a fragment of the expected message. Offset 13 in the 16-byte empty pack
    // leaves 3 bytes for a 4-byte count. Entry B starts at 15 and ends at 13. With a count of 3
    // and one record written, record 0 reads well and the failure falls on record 1, since records
    // are numbered from zero.
    const Case cases[] = {
        {"empty file", "", "too short"},
        {"header past the buffer", makepack("abcd", 1, {{"A", 0, 4}}, 513), "header"},
        {"file ends in the header", Bytes().u32(40).raw("abc").s, "inside the header"},
        {"directory past the end", makepack("abcd", 1, {{"A", kData, kData + 4}}, 4, 5000),
         "directory offset"},
        {"count runs past the end", makepack("", 0, {}, 4, 13), "directory offset"},
        {"name past the buffer", makepack("abcd", 1, {{"A", kData, kData + 4, 513}}), "name"},
        {"name of length 0", makepack("abcd", 1, {{"A", kData, kData + 4, 0xFFFFFFFF}}), "name"},
        {"start after end", makepack("abcd", 2, {{"A", kData, kData + 4}, {"B", kData + 3, kData + 1}}),
         "'B' ends before it starts"},
        {"end past the file", makepack("abcd", 2, {{"A", kData, kData + 4}, {"B", kData, 100000}}),
         "'B' ends past the end"},
        {"count beyond the records", makepack("abcd", 3, {{"A", kData, kData + 4}}),
         "inside directory record 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good pack first, so a refusal must also drop what was loaded before.
        writefile(dir / "p.pak", good);
        PackDirectory pack((dir / "p.pak").string());
        ASSERT_EQ(pack.entries().size(), 1u);
        writefile(dir / "p.pak", c.bytes);
        testing::internal::CaptureStderr();
        // Loads into the object that already holds the good pack, which is how the checks below
        // can tell that the old entries are gone.
        EXPECT_FALSE(pack.load((dir / "p.pak").string()));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find((dir / "p.pak").string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_TRUE(pack.entries().empty());
        // Several of the bad packs begin with a valid record for "A"; it must not be found either,
        // as a pack is refused whole.
        EXPECT_EQ(packfopen("A", "rb"), nullptr);
        EXPECT_FALSE(pack.loaded());
        EXPECT_NE(pack.failure().find(c.reason), std::string::npos) << pack.failure();
    }
}

TEST(PackDirectoryLoad, AMissingPackLeavesEveryDataFileMissing) {
    const std::filesystem::path dir = scratchdir();
    PackDirectory pack((dir / "none.pak").string());
    // The constructor does not report a missing file by itself to the caller; the state has to be
    // asked for through loaded and failure.
    EXPECT_TRUE(pack.entries().empty());
    EXPECT_EQ(packfopen("PACKINFO.TXT", "rb"), nullptr);
    // The program stops on this and names the file and the reason.
    EXPECT_FALSE(pack.loaded());
    EXPECT_EQ(pack.path(), (dir / "none.pak").string());
    EXPECT_NE(pack.failure().find("No such file"), std::string::npos) << pack.failure();
}

TEST(PackWriter, MergesRootsIntoSortedUpperCaseNames) {
    const std::filesystem::path dir = scratchdir();
    writefile(dir / "a/Sounds/click.wav", "click");
    writefile(dir / "a/readme.dat", "manual");
    writefile(dir / "b/GUI/deep/icon.bmp", std::string("\0\1\2", 3));
    writefile(dir / "b/Empty.txt", "");

    std::vector<PackSourceFile> files;
    std::string error;
    // Names are relative to their own root, and the sort runs across both roots, so files from b
    // come before those from a here.
    ASSERT_TRUE(collectpackfiles({(dir / "a").string(), (dir / "b").string()}, files, error)) << error;
    std::vector<std::string> names;
    for (auto& f : files) names.push_back(f.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"EMPTY.TXT", "GUI/DEEP/ICON.BMP", "README.DAT", "SOUNDS/CLICK.WAV"}));
    ASSERT_TRUE(writepack((dir / "out.pak").string(), files, error)) << error;

    PackDirectory pack((dir / "out.pak").string());
    ASSERT_EQ(pack.entries().size(), 4u);
    const uint64_t packsize = std::filesystem::file_size(dir / "out.pak");
    // Data is laid out in name order, so the last name's end is the file size. Unlike packfopen,
    // find is given the stored upper-case spelling.
    EXPECT_EQ(pack.find("SOUNDS/CLICK.WAV")->end, packsize);  // the last entry ends the file
    EXPECT_LT(pack.find("README.DAT")->end, packsize);
    struct Expect {
        const char* name;
        std::string bytes;
    };
    for (const Expect& e : {Expect{"sounds/Click.wav", "click"}, Expect{"readme.dat", "manual"},
                            Expect{"gui/deep/icon.bmp", std::string("\0\1\2", 3)}, Expect{"empty.txt", ""}}) {
        SCOPED_TRACE(e.name);
        FILE* f = packfopen(e.name, "rb");
        ASSERT_EQ(f, gPackFile);
        packfseek(f, 0, SEEK_END);
        ASSERT_EQ(packftell(f), long(e.bytes.size()));
        packfseek(f, 0, SEEK_SET);
        // Four bytes longer than the entry, so a read running into the next entry would return a
        // larger count.
        std::string got(e.bytes.size() + 4, '?');
        EXPECT_EQ(packfread(got.data(), 1, got.size(), f), e.bytes.size());
        got.resize(e.bytes.size());
        EXPECT_EQ(got, e.bytes);
        packfclose(f);
    }
}

TEST(PackWriter, ANameGivenTwiceIsAnError) {
    const std::filesystem::path dir = scratchdir();
    writefile(dir / "a/GUI/x.bmp", "1");
    // Differs from the file in a only in case, so both become GUI/X.BMP and clash across roots.
    writefile(dir / "b/gui/X.BMP", "2");
    writefile(dir / "c/same.txt", "1");
    // Clashes within a single root. This needs a file system that tells case apart; elsewhere the
    // second write would replace the first file.
    writefile(dir / "c/SAME.txt", "2");
    std::vector<PackSourceFile> files;
    std::string error;
    EXPECT_FALSE(collectpackfiles({(dir / "a").string(), (dir / "b").string()}, files, error));
    EXPECT_NE(error.find("GUI/X.BMP"), std::string::npos) << error;
    // Cleared so that the next message must come from the second call.
    error.clear();
    EXPECT_FALSE(collectpackfiles({(dir / "c").string()}, files, error));
    EXPECT_NE(error.find("SAME.TXT"), std::string::npos) << error;
    EXPECT_FALSE(collectpackfiles({(dir / "nowhere").string()}, files, error));
}

// The build's own pack opens and holds the pack note.
TEST(PackWriter, TheBuiltPackOpens) {
    PackDirectory pack(DROVANEL_PAK_PATH);
    char buf[64] = {};
    DataFile df;
    ASSERT_TRUE(df.open("packinfo.txt", "r"));
    ASSERT_TRUE(df.getline(buf, sizeof buf));
    // getline keeps the newline, so it belongs to the expected text.
    EXPECT_STREQ(buf, "Drovanel\n");
}

}  // namespace
