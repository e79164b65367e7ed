/*
 * Checks colour packing, number formatting, in-place string splitting and ray intersection, mostly
 * by running tables of inputs against expected results. The tests share no state and can run in
 * any order. Several outputs are preset to values that a right answer would not give, such as 123
 * for a ray distance, so that a written output can be told from an untouched one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/util.h"

namespace {

TEST(Colour, PackingTruncatesAndClamps) {
    struct Case {
        float rgba[4];
        uint32_t argb;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, 0.999 gives
    // 254.7 and so FE. Values outside 0 to 1 clamp, and NaN becomes 0. The input is in red, green,
    // blue, alpha order, while the result has alpha in its top byte.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00},
        {{2, -1, 0.999f, 0}, 0x00FF00FE},
        {{0.2f, 0.4f, 0.6f, 0.5f}, 0x7F336699},
        {{nan, 0, 0, 1}, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourtoargb(c.rgba), c.argb) << std::hex << c.argb;
        // The three-channel version must ignore the fourth float and give full alpha.
        EXPECT_EQ(colour3toargb(c.rgba), (c.argb & 0x00FFFFFF) | 0xFF000000) << std::hex << c.argb;
    }
}

TEST(Colour, UnpackingGivesChannelsOver255) {
    float rgb[3] = {-1, -1, -1};
    // The function returns the array it was given, hence the pointer comparison.
    EXPECT_EQ(argbtocolour3(rgb, 0xFF336699), rgb);
    EXPECT_NEAR(rgb[0], 0.2f, 1e-6f);
    EXPECT_NEAR(rgb[1], 0.4f, 1e-6f);
    EXPECT_NEAR(rgb[2], 0.6f, 1e-6f);
    float alpha = -1;
    argbtocolouralpha(rgb, 0x80FFFFFF, alpha);
    EXPECT_NEAR(alpha, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    // Packing what was unpacked gives the colour back.
    const float rgba[4] = {rgb[0], rgb[1], rgb[2], alpha};
    // Since packing truncates, 128 / 255 scaled back must not land just below 128, or the alpha
    // would drop to 7F.
    EXPECT_EQ(colourtoargb(rgba), 0x80FFFFFFu);
}

TEST(NumberText, DecimalAndThousands) {
    struct Case {
        int32_t value;
        const char* plain;
        const char* grouped;
    };
    // 1005 and 1050 need zeros kept inside a group, or 1005 would read "1,5". INT_MIN has no
    // positive counterpart in 32 bits, so it cannot simply be negated and formatted.
    const Case cases[] = {
        {0, "0", "0"},
        {7, "7", "7"},
        {1000, "1000", "1,000"},
        {1005, "1005", "1,005"},
        {1050, "1050", "1,050"},
        {999999, "999999", "999,999"},
        {1000000, "1000000", "1,000,000"},
        {1234567, "1234567", "1,234,567"},
        {-1234, "-1234", "-1,234"},
        {-12000, "-12000", "-12,000"},
        {INT_MAX, "2147483647", "2,147,483,647"},
        {INT_MIN, "-2147483648", "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatthousands(c.value), c.grouped);
        EXPECT_EQ(inttostring(c.value), c.plain);
        EXPECT_EQ(inttocstring(c.value), c.plain);
        std::string s = "x=";
        EXPECT_EQ(appendint(s, c.value), std::string("x=") + c.plain);
    }
}

TEST(SplitString, SplitsInPlaceAndSkipsRuns) {
    char text[] = "\\a\\\\b//c";
    char* tokens[8] = {};
    // The leading backslash is skipped and each run of delimiters counts as one break, even though
    // both kinds of slash occur.
    ASSERT_EQ(splitstring(text, tokens, "\\/", 8), 3);
    EXPECT_STREQ(tokens[0], "a");
    EXPECT_STREQ(tokens[1], "b");
    EXPECT_STREQ(tokens[2], "c");
    // Tokens point into the caller's buffer, so they last only as long as it does.
    EXPECT_EQ(tokens[0], text + 1);
    // Only the first delimiter after each token became a zero byte.
    EXPECT_EQ(std::memcmp(text, "\\a\0\\b\0/c", 9), 0);

    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"", "/", {}},
        {"///", "/", {}},
        {"a b", "", {"a b"}},
        {"one two  three ", " ", {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        // Splitting writes zero bytes, so it needs a writable copy.
        std::string copy = c.text;
        char* t[8];
        int n = splitstring(copy.data(), t, c.delimiters, 8);
        std::vector<std::string> got(t, t + n);
        EXPECT_EQ(got, c.tokens) << '"' << c.text << '"';
        // This holds even for "///", where the count is 0, so only the returned count tells
        // whether the first slot holds a token.
        EXPECT_EQ(t[0], copy.data());  // set before anything else
    }
}

TEST(SplitString, StopsAtTheCapacity) {
    char text[] = "a/b/c/d";
    char* tokens[3] = {};
    // With room for two tokens, the slash after "b" still becomes a zero byte; scanning then stops
    // at index 4, and the third slot is not written.
    ASSERT_EQ(splitstring(text, tokens, "/", 2), 2);
    EXPECT_STREQ(tokens[0], "a");
    EXPECT_STREQ(tokens[1], "b");
    EXPECT_EQ(tokens[2], nullptr);
    EXPECT_STREQ(text + 4, "c/d");  // the rest is left as it was
    EXPECT_EQ(splitstring(text, tokens, "/", 0), 0);
}

TEST(Ray, SphereTest) {
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    struct Case {
        float sphere[4];
        bool hit;
        float t;
    };
    // The fourth number is the radius. Centre 5 with radius 1 is entered at 4; at y = 2 the ray
    // passes 2 from the centre and misses. From inside, 0.5 - 1 gives the entry point behind the
    // origin.
    const Case cases[] = {
        {{5, 0, 0, 1}, true, 4},
        {{-5, 0, 0, 1}, false, 0},
        {{5, 2, 0, 1}, false, 0},
        {{0.5f, 0, 0, 1}, true, -0.5f},  // from inside: negative, still a hit
    };
    for (const Case& c : cases) {
        float t = 123;
        EXPECT_EQ(ray.intersectsphere(c.sphere, t), c.hit) << c.sphere[0] << "," << c.sphere[1];
        EXPECT_FLOAT_EQ(t, c.hit ? c.t : 123);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ray bad{{nan, 0, 0}, {1, 0, 0}};
    float t;
    // Ordered comparisons with NaN are false, so a test made only of rejections would let this ray
    // through as a hit.
    EXPECT_FALSE(bad.intersectsphere(cases[0].sphere, t));
}

TEST(Ray, TriangleTestWithTolerance) {
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    struct Case {
        Ray ray;
        float tolerance;
        bool hit;
    };
    // The triangle's long edge is x + y = 1. The point (0.6, 0.6) sums to 1.2, which is 0.2 too
    // far, and x = -0.1 is 0.1 outside, so a tolerance of 0.25 accepts both and 0 accepts neither.
    const Case cases[] = {
        {{{0.25f, 0.25f, 1}, {0, 0, -1}}, 0, true},
        {{{0.25f, 0.25f, -1}, {0, 0, 1}}, 0, true},  // two-sided
        {{{0.6f, 0.6f, 1}, {0, 0, -1}}, 0, false},   // beyond the long edge
        {{{0.6f, 0.6f, 1}, {0, 0, -1}}, 0.25f, true},
        {{{-0.1f, 0.5f, 1}, {0, 0, -1}}, 0, false},
        {{{-0.1f, 0.5f, 1}, {0, 0, -1}}, 0.25f, true},
        {{{0.25f, 0.25f, 1}, {0, 0, 1}}, 0, false},  // triangle behind the origin
        {{{0, 0, 1}, {1, 0, 0}}, 0, false},          // parallel to the plane
    };
    for (const Case& k : cases) {
        float p[3] = {9, 9, 9};
        bool hit = k.ray.intersecttriangle(a, b, c, p, k.tolerance);
        EXPECT_EQ(hit, k.hit) << k.ray.origin[0] << "," << k.ray.origin[1] << " tol " << k.tolerance;
        // Picks the rays that hit well inside the triangle, at (0.25, 0.25, 0). The exact
        // comparison works because 0.25 has an exact binary form.
        if (hit && k.ray.origin[0] == 0.25f) {
            EXPECT_FLOAT_EQ(p[0], 0.25f);
            EXPECT_FLOAT_EQ(p[1], 0.25f);
            EXPECT_FLOAT_EQ(p[2], 0.0f);
        }
    }
}

}  // namespace
