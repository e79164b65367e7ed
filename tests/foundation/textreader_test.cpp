/*
 * Exercises TextReader over its two sources. The pack tests write small source files, pack them
 * into t.pak and then read entries by name, so packing, lookup and parsing run as one chain; the
 * disk test reads plain files. The sources are held to different rules: pack text gives zeros and
 * empty strings for what it cannot convert, while a bad token on disk puts the reader into a
 * lasting failed state.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "foundation/textreader.h"
#include "testfiles.h"

namespace {

struct TextReaderPack : ::testing::Test {
    void SetUp() override {
        dir = scratchdir();
        writefile(dir / "src/T.DAT", "12 -3\r\n4.5\tabc");
        writefile(dir / "src/NUM.DAT", "12abc 12abc abc 2 0 99999999999 +7 1e3 -");
        // The explicit length keeps the zero byte and what follows; built from the bare literal,
        // the string would end up empty.
        writefile(dir / "src/ZERO.DAT", std::string("\0abc", 4));
        writefile(dir / "src/MID.DAT", std::string("1 2\0 3", 6));
        writefile(dir / "src/EMPTY.DAT", "");
        writefile(dir / "src/BLANK.DAT", " \r\n\t ");
        ASSERT_NO_FATAL_FAILURE(writesourcepack(dir));
        // Comes last because the pack has to be on disk before it is opened.
        pack = std::make_unique<PackDirectory>((dir / "t.pak").string());
    }
    std::filesystem::path dir;
    std::unique_ptr<PackDirectory> pack;
};

TEST_F(TextReaderPack, ReadsTokensOfEveryType) {
    TextReader r("t.dat", TEXTREADER_PACK);
    ASSERT_FALSE(r.fail());
    int32_t a = 0;
    int b = 0;
    float c = 0;
    std::string d;
    r >> a >> b >> c >> d;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_FLOAT_EQ(c, 4.5f);
    EXPECT_EQ(d, "abc");
    // Past the last token: empty strings and zeros, and no failure.
    std::string more = "x";
    double e = 1;
    r >> more >> e;
    EXPECT_EQ(more, "");
    EXPECT_EQ(e, 0.0);
    EXPECT_FALSE(r.fail());
    // The data file's handle was closed at construction: another entry opens meanwhile.
    FILE* f = packfopen("num.dat", "rb");
    EXPECT_EQ(f, gPackFile);
    packfclose(f);
}

TEST_F(TextReaderPack, ConvertsLikeAtolAndAtof) {
    // A locale with a decimal comma must not change how saved text reads.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed, since the next setlocale call may overwrite the string the pointer refers
    // to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    TextReader r("num.dat", TEXTREADER_PACK);
    int32_t i1 = -1, i2 = -1, big = 0, plus = 0;
    float f1 = 0, exp = 0;
    bool t = false, z = true;
    long l = 0;
    // Conversion stops at the first character that does not fit: "12abc" gives 12 as an integer
    // and as a float, while "abc" and the lone "-" give 0.
    r >> i1 >> f1 >> i2 >> t >> z >> big >> plus >> exp >> l;
    EXPECT_EQ(i1, 12);
    EXPECT_FLOAT_EQ(f1, 12.0f);
    EXPECT_EQ(i2, 0);
    EXPECT_TRUE(t);
    EXPECT_FALSE(z);
    EXPECT_EQ(big, INT32_MAX);  // a 32-bit value saturates
    EXPECT_EQ(plus, 7);
    EXPECT_FLOAT_EQ(exp, 1000.0f);
    EXPECT_EQ(l, 0);

    // The locale belongs to the whole process. EXPECT checks do not return early, so this line is
    // reached even after a mismatch.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(TextReaderPack, FailsOnMissingOrEmptyTextAndStopsAtAZeroByte) {
    for (const char* name : {"zero.dat", "empty.dat", "missing.dat"}) {
        TextReader r(name, TEXTREADER_PACK);
        EXPECT_TRUE(r.fail()) << name;
    }
    // Text of nothing but whitespace still opens; it just holds no token.
    TextReader blank("blank.dat", TEXTREADER_PACK);
    EXPECT_FALSE(blank.fail());
    std::string s = "x";
    blank >> s;
    EXPECT_EQ(s, "");

    TextReader mid("mid.dat", TEXTREADER_PACK);
    int32_t a = 0, b = 0, c = -1;
    // The text ends at the zero byte, so the 3 behind it is not seen and c goes from -1 to 0.
    mid >> a >> b >> c;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);
}

TEST(TextReaderDisk, StreamExtractionFailsAndStaysFailed) {
    const std::filesystem::path dir = scratchdir();
    {
        TextReader missing((dir / "nothing.sav").string(), TEXTREADER_DISK);
        EXPECT_TRUE(missing.fail());
    }
    writefile(dir / "game.sav", "114 -5 1 word 2.5\r\n0.125 oops 7 8");
    TextReader r((dir / "game.sav").string(), TEXTREADER_DISK);
    ASSERT_FALSE(r.fail());
    long version = 0;
    int32_t n = 0;
    bool flag = false;
    std::string w;
    double d = 0;
    float f = 0;
    r >> version >> n >> flag >> w >> d >> f;
    EXPECT_EQ(version, 114);
    EXPECT_EQ(n, -5);
    EXPECT_TRUE(flag);
    EXPECT_EQ(w, "word");
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_FLOAT_EQ(f, 0.125f);
    EXPECT_FALSE(r.fail());

    int32_t x = 42, y = 43;
    long z = 44;
    r >> x >> y >> z;  // "oops" is no number: this read and every later one fail
    // A failed read leaves its target alone, so x keeps 42 where a bare std::istream would store
    // 0. The 7 and 8 would parse, but the failed state blocks them.
    EXPECT_TRUE(r.fail());
    EXPECT_EQ(x, 42);
    EXPECT_EQ(y, 43);
    EXPECT_EQ(z, 44);

    writefile(dir / "bool.sav", "2");
    TextReader b((dir / "bool.sav").string(), TEXTREADER_DISK);
    bool v = true;
    b >> v;
    EXPECT_TRUE(b.fail());  // a bool must be 0 or 1
    b.close();
}

}  // namespace
