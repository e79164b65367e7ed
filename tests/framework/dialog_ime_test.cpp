// The switched-off input-method layer and the text buffer it would edit.
#include <gtest/gtest.h>

#include <string>

#include "shell/framework/dialogime.h"

TEST(TextBufferTest, GrowthDoublesFromTwoHundredFiftySixAndStopsAtTheLimit) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.getcapacity(), 0);
    EXPECT_STREQ(buffer.gettext(), L"");
    ASSERT_TRUE(buffer.grow());
    EXPECT_EQ(buffer.getcapacity(), 256);
    ASSERT_TRUE(buffer.grow(1000));  // at least twice the capacity: twice what was asked
    EXPECT_EQ(buffer.getcapacity(), 2000);
    ASSERT_TRUE(buffer.grow(100));  // less than twice the capacity: the capacity doubles
    EXPECT_EQ(buffer.getcapacity(), 4000);
    ASSERT_TRUE(buffer.grow(40000));
    EXPECT_EQ(buffer.getcapacity(), TextBuffer::MAXCAPACITY);
    EXPECT_FALSE(buffer.grow());
}

TEST(TextBufferTest, TextsUpToTheLimitFitAndLongerOnesKeepTheOldText) {
    TextBuffer buffer;
    EXPECT_TRUE(buffer.settext(L"hello"));
    EXPECT_STREQ(buffer.gettext(), L"hello");
    EXPECT_TRUE(buffer.analysispending());

    std::wstring largest(65533, L'a');
    ASSERT_TRUE(buffer.settext(largest.c_str()));
    EXPECT_EQ(std::wstring(buffer.gettext()), largest);
    EXPECT_LE(static_cast<int>(largest.size()) + 1, buffer.getcapacity());

    std::wstring toolong(65534, L'b');
    EXPECT_FALSE(buffer.settext(toolong.c_str()));
    EXPECT_EQ(std::wstring(buffer.gettext()), largest);

    // A text of 300 units grows a fresh buffer step by step past 256.
    TextBuffer other;
    std::wstring medium(300, L'c');
    ASSERT_TRUE(other.settext(medium.c_str()));
    EXPECT_EQ(other.getcapacity(), 512);
    EXPECT_EQ(std::wstring(other.gettext()), medium);
}

TEST(InputMethodTest, TheSwitchedOffLayerTakesNoMessageAndHasNoContext) {
    EXPECT_FALSE(imeenabled());
    for (UINT msg : {WM_KEYDOWN, WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_INPUTLANGCHANGE,
                     WM_ACTIVATEAPP, WM_IME_NOTIFY})
        EXPECT_FALSE(imemsgproc(nullptr, msg, 1, 0)) << msg;
    imesavedefaultcontext(nullptr);
    EXPECT_EQ(imedefaultcontext(), nullptr);
}

TEST(InputMethodTest, TheComplexScriptEntriesReportFailureLoadedOrNot) {
    // The system folder's library (our stand-in) is found at start-up; its functions and
    // the fallbacks both report failure.
    loaduniscribe();
    EXPECT_TRUE(uniscribeloaded());
    int x = 7;
    EXPECT_EQ(scriptstringcptox(nullptr, 0, FALSE, &x), E_NOTIMPL);
    EXPECT_EQ(scriptstringfree(nullptr), E_NOTIMPL);
    EXPECT_EQ(scriptstringlogattr(nullptr), nullptr);
    EXPECT_EQ(scriptstringoutchars(nullptr), nullptr);
    unloaduniscribe();
    EXPECT_FALSE(uniscribeloaded());
    EXPECT_EQ(scriptstringcptox(nullptr, 0, FALSE, &x), E_NOTIMPL);
    EXPECT_EQ(scriptstringoutchars(nullptr), nullptr);
    loaduniscribe();
    EXPECT_TRUE(uniscribeloaded());
}
