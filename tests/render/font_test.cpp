// The font and the markup text: file reading, what a line draws (quads, colours, icons, tabs,
// help regions), measuring and wrapping. Lines are caught at the drawing layer's end hook, so
// no device is needed; one test draws real pixels through the pack's font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mouse.h"

namespace fs = std::filesystem;

namespace {

// Holds one entry for each primitive the hook catches. The vertices are copied because gVertices
// is the layer's own buffer, which the next primitive fills again.
std::vector<std::vector<GrVertex>> gLines;

void catchline() { gLines.emplace_back(gVertices, gVertices + gVertexCount); }

// Glyph c: quad (0, 0)..(1, 1), texture column c of 128, advance 0.5 ('?' 0.25).
// Icon 3: quad (0.1, 0)..(0.7, 0.8).
void testmetrics(Font& f) {
    // Dividing by 128 is exact in a float, so tests can compare u with EXPECT_EQ and tell from it
    // which glyph was drawn: 'A' is 65 and gives 0.5078125. The narrower '?' lets a test recognise
    // the fallback glyph by its advance.
    for (int c = 0; c < FONT_GLYPHS; ++c) {
        float* g = f.glyphs[c].f;
        g[GLYPH_LEFT] = 0;
        g[GLYPH_BOTTOM] = 0;
        g[GLYPH_RIGHT] = 1;
        g[GLYPH_TOP] = 1;
        g[GLYPH_U0] = c / 128.0f;
        // The top corners take V0 and the bottom corners V1, so a drawn quad runs from v 0 at the
        // bottom to v 1 at the top.
        g[GLYPH_V0] = 1;
        g[GLYPH_U1] = (c + 1) / 128.0f;
        g[GLYPH_V1] = 0;
        g[GLYPH_ADVANCE] = c == '?' ? 0.25f : 0.5f;
        g[GLYPH_INKLEFT] = 0.1f;
        g[GLYPH_INKWIDTH] = 0.3f;
    }
    // The first eight values are left, bottom, right, top, u0, v0, u1, v1. Left and right add up
    // to 0.8, the distance the pen moves past this icon.
    const float icon[9] = {0.1f, 0, 0.7f, 0.8f, 0.5f, 0.5f, 0.75f, 0.25f, 0};
    std::memcpy(f.icons[3].f, icon, sizeof icon);
}

// The text calls take neither a font nor a target; they work through globals. The fixture sets
// those globals before a test and puts neutral values back after it, so colours, bounds and the
// hook do not carry over.
class Text : public ::testing::Test {
  protected:
    // The text calls use the most recently constructed Font, so this member is the one they find
    // unless a test constructs another.
    Font font;
    void SetUp() override {
        testmetrics(font);
        gLines.clear();
        // With the hook set, a finished primitive goes to catchline() and not to the device.
        gEndHook = catchline;
        // Text is drawn or measured into bounds only while this is not -1; no texture is looked at
        // here, so 0 will do.
        gFontTexture = 0;
        gTextBounds = nullptr;
        gSavedColour = 0xFFFFFFFF;
        gOpenHelpId = -1;
        gCurrentColour = 0xFFFFFFFF;
    }
    // These globals outlive the fixture. gTextBounds in particular may still point at an array
    // local to the finished test.
    void TearDown() override {
        gEndHook = nullptr;
        gFontTexture = -1;
        gTextBounds = nullptr;
        gCurrentColour = 0xFFFFFFFF;
    }
    // Vertex k (0..3: bottom left, bottom right, top right, top left) of quad q of line l.
    const GrVertex& corner(size_t l, size_t q, size_t k) const { return gLines.at(l).at(q * 6 + k); }
    // A quad is stored as six vertices, corners a b c d a c, so its first four are the distinct
    // corners and dividing by 6 gives the quad count.
    size_t quads(size_t l) const { return gLines.at(l).size() / 6; }
};

TEST_F(Text, GlyphQuadsFollowThePenScaleAndBaseline) {
    drawtextleft("AB", 0.1, 0.2, 0.05);
    ASSERT_EQ(gLines.size(), 1u) << "one primitive per line";
    ASSERT_EQ(quads(0), 2u);
    // The scale is 1.35 times the size, and the quads start 0.225 times the size below the given
    // y. Size 0.05 gives s = 0.0675 and py = 0.18875, and half of s as the advance puts 'B' at x =
    // 0.13375.
    const double s = 0.05 * 1.35, py = 0.2 - 0.05 * 0.225;
    for (size_t q = 0; q < 2; ++q) {
        const double x = 0.1 + q * 0.5 * s;
        const GrVertex& bl = corner(0, q, 0);
        const GrVertex& br = corner(0, q, 1);
        const GrVertex& tr = corner(0, q, 2);
        const GrVertex& tl = corner(0, q, 3);
        EXPECT_NEAR(bl.x, x, 1e-6);
        EXPECT_NEAR(bl.y, py, 1e-6);
        EXPECT_NEAR(tr.x, x + s, 1e-6);
        EXPECT_NEAR(tr.y, py + s, 1e-6);
        EXPECT_NEAR(br.x, x + s, 1e-6);
        EXPECT_NEAR(tl.y, py + s, 1e-6);
        const float u0 = ('A' + q) / 128.0f, u1 = ('A' + q + 1) / 128.0f;
        EXPECT_EQ(bl.u, u0);
        EXPECT_EQ(bl.v, 0.0f);
        EXPECT_EQ(br.u, u1);
        EXPECT_EQ(br.v, 0.0f);
        EXPECT_EQ(tr.u, u1);
        EXPECT_EQ(tr.v, 1.0f);
        EXPECT_EQ(tl.u, u0);
        EXPECT_EQ(tl.v, 1.0f);
    }
}

TEST_F(Text, ColourTagsSetTheVertexColoursAndWhatIsLeftAfterTheCall) {
    struct Case {
        const char* text;
        // "before" is the current colour at the call and "colour" is the call's argument. White as
        // the argument leaves the current colour in force. Another value replaces it for this
        // call, and afterwards the current colour is white, not what it was before.
        uint32_t before, colour;
        std::vector<uint32_t> glyphs;
        uint32_t after;
    };
    const Case cases[] = {
        // the alpha that was current stays with a three-digit tag; "#" goes back one tag
        {"<#F00>A<#>B", 0x80112233, 0xFFFFFFFF, {0x80FF0000, 0x80112233}, 0x80112233},
        {"<#8F00>A", 0xFFFFFFFF, 0xFFFFFFFF, {0x88FF0000}, 0x88FF0000},
        // one saved colour, not a stack: the second tag saves the first tag's colour
        {"<#F00><#0F0>A<#>B", 0xFF000000, 0xFFFFFFFF, {0xFF00FF00, 0xFFFF0000}, 0xFFFF0000},
        {"<#0F0>Go", 0xFFFFFFFF, 0xFFFFFFFF, {0xFF00FF00, 0xFF00FF00}, 0xFF00FF00},
        {"<#0F0>Go", 0xFFFFFFFF, 0xFF000000, {0xFF00FF00, 0xFF00FF00}, 0xFFFFFFFF},
        {"A", 0xFF123456, 0xFF0000FF, {0xFF0000FF}, 0xFFFFFFFF},
        // other lengths and characters that are not hex digits
        {"<#12>A<#12345>B", 0xFF445566, 0xFFFFFFFF, {0xFF445566, 0xFF445566}, 0xFF445566},
        {"<#zF0>A", 0xFF445566, 0xFFFFFFFF, {0xFF00FF00}, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        gLines.clear();
        gCurrentColour = c.before;
        // There is one saved colour for the whole text code, so it is reset here; otherwise a
        // "<#>" could bring back a colour saved in an earlier case.
        gSavedColour = 0xFFFFFFFF;
        drawmarkuptext(c.text, 0, 0, 0.05, c.colour);
        ASSERT_EQ(gLines.size(), 1u) << c.text;
        ASSERT_EQ(quads(0), c.glyphs.size()) << c.text;
        for (size_t q = 0; q < c.glyphs.size(); ++q)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(corner(0, q, k).colour, c.glyphs[q]) << c.text << " glyph " << q;
        EXPECT_EQ(gCurrentColour, c.after) << c.text;
    }
}

TEST_F(Text, HexDigitsScaleToBytes) {
    // A digit is multiplied by 17, so 9 gives 153 and F reaches exactly 255. A character that is
    // no hex digit counts as 0, which is why "<#zF0>" above draws pure green.
    const std::pair<char, uint8_t> cases[] = {{'0', 0},   {'9', 153}, {'a', 170}, {'F', 255},
                                              {'f', 255}, {'g', 0},   {'-', 0},   {'\0', 0}};
    for (auto [c, b] : cases) EXPECT_EQ(hexdigitbyte(c), b) << int(c);
}

TEST_F(Text, TabsGoToQuarterStopsFromTheLineStartWhateverTheSize) {
    for (double size : {0.05, 0.2}) {
        gLines.clear();
        // A tab moves the pen to the next multiple of 0.25 from the line start. At size 0.2 'A'
        // ends at 0.385 past the start and its tab goes to 0.5; 'B' ends at 0.635, and the two
        // tabs go to 0.75 and then 1.0.
        drawtextleft("\tA\tB\t\tC", 0.3, 0, size);
        ASSERT_EQ(quads(0), 3u);
        EXPECT_NEAR(corner(0, 0, 0).x, 0.3 + 0.25, 1e-6) << size;
        EXPECT_NEAR(corner(0, 1, 0).x, 0.3 + 0.5, 1e-6) << size;
        EXPECT_NEAR(corner(0, 2, 0).x, 0.3 + 1.0, 1e-6) << size;
    }
}

TEST_F(Text, IconsDrawFromTheirRecordAndAdvanceByTheirQuad) {
    drawtextleft("<@3>A", 0, 0, 0.1);
    ASSERT_EQ(quads(0), 2u);
    const double s = 0.135;
    EXPECT_NEAR(corner(0, 0, 0).x, s * 0.1, 1e-6);
    EXPECT_NEAR(corner(0, 0, 2).x, s * 0.7, 1e-6);
    EXPECT_NEAR(corner(0, 0, 2).y, -0.0225 + s * 0.8, 1e-6);
    EXPECT_EQ(corner(0, 0, 0).u, 0.5f);
    EXPECT_EQ(corner(0, 0, 0).v, 0.25f);
    EXPECT_NEAR(corner(0, 1, 0).x, s * 0.8, 1e-6) << "the pen moves by left + right of the icon";
    // Measuring takes no size: the width is for size 1, and callers multiply it by their own.
    EXPECT_NEAR(measuremarkuptext("<@3>"), 1.35 * 0.8, 1e-6);
}

// Player-typed names reach the text code: no byte and no icon number reads outside the tables.
TEST_F(Text, HighBytesDrawTheFallbackGlyphAndUnknownIconsNothing) {
    // Text is handled byte by byte, not decoded as UTF-8, so C3 A9 counts as two glyphs. Where
    // char is signed these bytes are negative, and used directly as an index they would read
    // before the glyph table.
    const std::string high = "\x80\xC3\xA9\xFF";
    drawtextleft(high, 0, 0, 0.1);
    ASSERT_EQ(quads(0), 4u);
    const float fallbacku = FONT_FALLBACKGLYPH / 128.0f;
    for (size_t q = 0; q < 4; ++q) EXPECT_EQ(corner(0, q, 0).u, fallbacku) << q;
    EXPECT_NEAR(corner(0, 1, 0).x, 0.135 * 0.25, 1e-6) << "advance of the fallback glyph";
    EXPECT_NEAR(measuremarkuptext(high), 4 * 1.35 * 0.25, 1e-6);

    // The tags hold the number just past the last icon, a number too large even for 64 bits, and
    // digits followed by a letter. In each case the tag disappears and 'A' is drawn at the line
    // start.
    for (const char* tag : {"<@24>A", "<@99999999999999999999>A", "<@25x>A"}) {
        gLines.clear();
        drawtextleft(tag, 0, 0, 0.1);
        ASSERT_EQ(quads(0), 1u) << tag;
        EXPECT_NEAR(corner(0, 0, 0).x, 0.0, 1e-6) << tag << ": no advance";
        EXPECT_NEAR(measuremarkuptext(tag), 1.35 * 0.5, 1e-6) << tag;
    }
}

TEST_F(Text, UnclosedTagIsPlainWhenDrawnAndTakesNoWidthWhenMeasured) {
    // Drawing shows the '<' and the letters after it, seven glyphs. Measuring leaves out the '<'
    // alone and counts six, 6 x 0.675 = 4.05.
    drawtextleft("abc<def", 0, 0, 0.1);
    ASSERT_EQ(quads(0), 7u);
    EXPECT_EQ(corner(0, 3, 0).u, '<' / 128.0f);
    EXPECT_NEAR(measuremarkuptext("abc<def"), 6 * 1.35 * 0.5, 1e-6);
}

TEST_F(Text, MeasuredWidthsWithDefaultMetrics) {
    Font plain;  // the newest font: default metrics, icons empty
    const double a = 1.35 * 0.9;
    // With the default advance of 0.9 a glyph is 1.215 wide. A tab is measured as one glyph,
    // unlike in drawing, where it goes to a stop. Tags add nothing, and an empty icon record has
    // width 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0},         {"abc", 3 * a},  {"a<#F00>b<#>", 2 * a},
        {"a\tb", 3 * a}, {"x<yz", 3 * a}, {"<?5>Hi<?>", 2 * a},
        {"<@3>", 0},     {"<>", 0},
    };
    for (auto [text, width] : cases) EXPECT_NEAR(measuremarkuptext(text), width, 1e-6) << text;
}

TEST_F(Text, CentredAndRightLinesStartByTheirWidth) {
    drawtextcentred("AB", 1.0, 0, 0.1);
    drawtextright("AB", 1.0, 0, 0.1);
    // Two glyphs at size 0.1 are 0.135 wide, so the centred line starts at 0.9325 and the
    // right-aligned one at 0.865.
    const double w = 2 * 1.35 * 0.5 * 0.1;
    EXPECT_NEAR(corner(0, 0, 0).x, 1.0 - w / 2, 1e-6);
    EXPECT_NEAR(corner(1, 0, 0).x, 1.0 - w, 1e-6);
}

TEST_F(Text, NothingIsDrawnOrMeasuredWithoutTheFontTexture) {
    float bounds[4] = {1, 2, 3, 4};
    gFontTexture = -1;
    drawtextleft("abc", 0, 0, 0.1);
    // Setting the bounds turns the same call into a measuring one. It must leave them alone too,
    // hence the four distinct start values.
    gTextBounds = bounds;
    drawtextleft("abc", 0, 0, 0.1);
    EXPECT_TRUE(gLines.empty());
    EXPECT_EQ(bounds[0], 1);
    EXPECT_EQ(bounds[3], 4);
    EXPECT_GT(measuremarkuptext("abc"), 0) << "widths are still given";
}

TEST_F(Text, MeasuringGrowsTheBoundsInsteadOfDrawing) {
    // An all-zero rectangle counts as not yet started. If it were simply grown, its left edge
    // would stay at 0 and not become 0.5.
    float b[4] = {0, 0, 0, 0};
    gTextBounds = b;
    gCurrentColour = 0xFF000000;
    drawmarkuptext("<?7>A<#F00>B<@3><?>", 0.5, 0.1, 0.1, 0xFF00FF00);
    EXPECT_TRUE(gLines.empty());
    const double s = 0.135, py = 0.1 - 0.0225;
    // 'A' starts the rectangle at its pen; 'B' and the icon grow it by their ink.
    EXPECT_NEAR(b[0], 0.5, 1e-6);
    EXPECT_NEAR(b[1], py, 1e-6);
    // After 'A' and 'B' the pen is at 0.5 + 2 x 0.0675 = 0.635; the icon's right edge adds 0.7 x
    // 0.135, which gives 0.7295.
    EXPECT_NEAR(b[2], 0.5 + 2 * 0.5 * s + 0.7 * s, 1e-6);
    EXPECT_NEAR(b[3], py + s, 1e-6);
    EXPECT_EQ(gCurrentColour, 0xFFFF0000u) << "colour tags apply, the call's colour does not";
    EXPECT_EQ(gOpenHelpId, -1) << "help tags do nothing while measuring";
}

class RecordingSink : public TextHelpSink {
  public:
    // Keeps every id in call order, so a test can see a missing report as well as a repeated one.
    std::vector<int32_t> ids;
    void sethelpid(int32_t id) override { ids.push_back(id); }
};

TEST_F(Text, HelpRegionHitsOnlyWithTheMouseInside) {
    RecordingSink sink;
    settexthelpsink(&sink);
    Mouse mouse;
    Mouse* previous = gMouse;
    gMouse = &mouse;
    // "<?12>Text<?>" at (0, 0) size 0.1: the region runs from (0, -0.0225) to (4 x 0.0675, 0.1125).
    struct Case {
        double mx, my;
        bool hit;
    };
    // Four glyphs of 0.0675 make the region 0.27 wide. The points 0.26 and 0.28 lie just on either
    // side of that right edge, and the other misses are each outside by a single edge.
    const Case cases[] = {
        {0.1, 0.05, true}, {0.0, 0.05, true},  // the left edge belongs to it
        {0.26, 0.1, true}, {0.28, 0.05, false}, {0.1, 0.12, false}, {-0.01, 0.05, false}, {0.1, -0.03, false},
    };
    for (const Case& c : cases) {
        sink.ids.clear();
        mouse.x = c.mx;
        mouse.y = c.my;
        drawtextleft("<?12>Text<?>", 0, 0, 0.1);
        EXPECT_EQ(sink.ids.size(), c.hit ? 1u : 0u) << c.mx << "," << c.my;
        if (c.hit && !sink.ids.empty()) {
            EXPECT_EQ(sink.ids[0], 12);
        }
        EXPECT_EQ(gOpenHelpId, -1);
    }
    // Both globals point at locals of this test and must let go of them before it returns.
    gMouse = previous;
    settexthelpsink(nullptr);
}

// ---- wrapping ----

struct Line {
    std::string text;
    double x, y;
};

// Collects the lines in place of drawing them. Wrapping starts at (0.2, 0.5), and the callback's
// fourth argument is not recorded.
std::vector<Line> wrap(const std::string& text, double width, double size = 0.1) {
    std::vector<Line> out;
    wrapmarkuptext(text, 0.2, 0.5, size, width, [&](const std::string& l, double x, double y, double) {
        out.push_back({l, x, y});
    });
    return out;
}

std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> t;
    for (const Line& l : lines) t.push_back(l.text);
    return t;
}

TEST_F(Text, WrappingBreaksLinesAndStepsThemDown) {
    const double g = 1.35 * 0.5 * 0.1;  // one glyph at size 0.1
    struct Case {
        const char* what;
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // Widths are in glyphs. At 5.5 g "aaa bbb" crosses the limit at its sixth glyph with one more
    // to come, so "bbb" moves down. "aa bbb" crosses at its sixth and final byte and stays, though
    // it is 6 g wide. At 3.5 g it is the space that crosses, and it is dropped.
    const Case cases[] = {
        {"the space before a broken word stays", "aaa bbb", 5.5 * g, {"aaa ", "bbb"}},
        {"a space at the limit is dropped", "aaa bbb", 3.5 * g, {"aaa", "bbb"}},
        {"fits", "aaa bbb", 20 * g, {"aaa bbb"}},
        {"newlines, an empty line between", "a\n\nb", 20 * g, {"a", "", "b"}},
        {"a final newline stays on the last line", "ab\n", 20 * g, {"ab\n"}},
        {"a first newline stays on the first line", "\nab", 20 * g, {"\nab"}},
        {"tags take no width", "<#F00>aa<@3> bb", 5.5 * g, {"<#F00>aa<@3> bb"}},
        {"the last word stays when its last byte crosses", "aa bbb", 5.5 * g, {"aa bbb"}},
        {"a word whose first byte crosses moves down", "aaa bbb", 4.5 * g, {"aaa ", "bbb"}},
        {"a word wider than the width stands alone", "aa bbbbbbbbbb cc", 4 * g, {"aa ", "bbbbbbbbbb", "cc"}},
        {"an over-wide first word", "bbbbbbbbbb cc d", 4 * g, {"bbbbbbbbbb", "cc d"}},
        {"an over-wide word at the end", "cc bbbbbbbbbb", 4 * g, {"cc ", "bbbbbbbbbb"}},
        {"an over-wide word after leading spaces", "  bbbbbbbbbb", 4 * g, {"  bbbbbbbbbb"}},
        {"empty", "", 4 * g, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(wrap(c.text, c.width)), c.lines) << c.what;

    std::vector<Line> lines = wrap("aaa bbb ccc", 5.5 * g);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, 0.2);
        // A line step is 1.25 times the size: at size 0.1 the lines stand at 0.5, 0.375 and 0.25.
        EXPECT_NEAR(lines[i].y, 0.5 - 0.125 * i, 1e-12);
    }
    EXPECT_TRUE(wrap("aaa", 1.0, -0.1).empty()) << "a negative size wraps nothing";
}

TEST_F(Text, DrawnWrappedTextSkipsEmptyLinesButStepsOverThem) {
    EXPECT_EQ(drawwrappedtext("A\n\nB", 0, 0.5, 0.1, 10), 1);
    ASSERT_EQ(gLines.size(), 2u);
    // 'B' is the second primitive but the third line, so it is two steps down.
    EXPECT_NEAR(corner(1, 0, 0).y, 0.5 - 2 * 0.125 - 0.0225, 1e-6);
}

// ---- the file ----

class FontFile : public ::testing::Test {
  protected:
    fs::path root;
    PackDirectory* previous = nullptr;
    PackDirectory* pack = nullptr;
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("drovanel_font_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "files" / "FONTS");
        previous = gPackDirectory;
    }
    void TearDown() override {
        // Deleting null is harmless, so this also works when makepack() stopped before it made the
        // pack.
        delete pack;
        gPackDirectory = previous;
        fs::remove_all(root);
    }
    // A file of the right layout with glyph c's advance c / 100 and icon n's left edge n.
    static std::string fontbytes(uint32_t firstword, size_t size) {
        // A 4-byte first word comes before the glyph records, which are 560 bytes apart. Then 4 +
        // 128 x 560 = 71684 is where the icons start, nine floats or 36 bytes each.
        std::string b(FONT_FILESIZE, '\0');
        std::memcpy(&b[0], &firstword, 4);
        for (int c = 0; c < FONT_GLYPHS; ++c) {
            float adv = c / 100.0f;
            std::memcpy(&b[4 + 560 * c + 4 * GLYPH_ADVANCE], &adv, 4);
        }
        for (int n = 0; n < FONT_ICONS; ++n) {
            float left = float(n);
            std::memcpy(&b[71684 + 36 * n], &left, 4);
        }
        // Cutting comes last, so a short file still has a correct first word and fails by its
        // length alone.
        b.resize(size);
        return b;
    }
    // An ASSERT here leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The temporary ofstream closes at the end of its
    // statement, so the bytes are on disk before they are collected.
    void makepack(const std::vector<std::pair<std::string, std::string>>& files) {
        for (auto& [name, bytes] : files)
            std::ofstream(root / "files" / "FONTS" / name, std::ios::binary) << bytes;
        std::vector<PackSourceFile> list;
        std::string error;
        ASSERT_TRUE(collectpackfiles({(root / "files").string()}, list, error)) << error;
        ASSERT_TRUE(writepack((root / "t.pak").string(), list, error)) << error;
        pack = new PackDirectory((root / "t.pak").string());
    }
};

TEST_F(FontFile, GoodFileIsReadAndBadFilesLeaveTheDefaults) {
    ASSERT_NO_FATAL_FAILURE(makepack({{"GOOD.FNT", fontbytes(FONT_FILESIZE, FONT_FILESIZE)},
                                      {"MAGIC.FNT", fontbytes(72547, FONT_FILESIZE)},
                                      {"SHORT.FNT", fontbytes(FONT_FILESIZE, FONT_FILESIZE - 1)}}));
    Font f;
    // The pack holds FONTS/GOOD.FNT, so this load also needs the name lookup to ignore case.
    f.load("Fonts/Good.Fnt");
    EXPECT_FLOAT_EQ(f.glyphs['A'].f[GLYPH_ADVANCE], 0.65f);
    EXPECT_FLOAT_EQ(f.icons[23].f[0], 23.0f);
    EXPECT_FLOAT_EQ(f.glyphs['A'].f[GLYPH_INKLEFT], 0.0f) << "the file's values replace the defaults";
    // The same Font is used again after the good load. A failed load must therefore put the
    // default glyphs back, not just keep what was there, while the icons of the good file stay.
    for (const char* bad : {"Fonts/Magic.Fnt", "Fonts/Short.Fnt", "Fonts/Missing.Fnt"}) {
        f.load(bad);
        EXPECT_FLOAT_EQ(f.glyphs['A'].f[GLYPH_ADVANCE], 0.9f) << bad;
        EXPECT_FLOAT_EQ(f.glyphs['A'].f[GLYPH_INKLEFT], 0.2f) << bad;
        EXPECT_FLOAT_EQ(f.glyphs['A'].f[GLYPH_RIGHT], 0.0f) << bad;
        EXPECT_FLOAT_EQ(f.icons[23].f[0], 23.0f) << bad << ": icons are kept";
    }
}

}  // namespace
