// The switched-off input-method layer and the text buffer it would edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/framework/dialogime.h"

// The capacities follow from one rule. Empty goes to 256, then 1000 is at least 2 × 256, so the
// capacity becomes 2 × 1000. 100 is below 2 × 2000, so it doubles to 4000. 40000 would give 80000
// and is cut to MAXCAPACITY, after which another request fails.
TEST(TextBufferTest, GrowthDoublesFromTwoHundredFiftySixAndStopsAtTheLimit) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.getcapacity(), 0);
    // A buffer that holds no memory still hands out an empty string, not null, so its text can be
    // read before the first growth.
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
    // Setting a text marks its analysis as outstanding, so results worked out for the previous
    // text are not taken for the new one.
    EXPECT_TRUE(buffer.analysispending());

    // The longest text that fits is 65533 units, which makes 65534 with the terminator; one unit
    // more is refused.
    std::wstring largest(65533, L'a');
    ASSERT_TRUE(buffer.settext(largest.c_str()));
    EXPECT_EQ(std::wstring(buffer.gettext()), largest);
    EXPECT_LE(static_cast<int>(largest.size()) + 1, buffer.getcapacity());

    std::wstring toolong(65534, L'b');
    EXPECT_FALSE(buffer.settext(toolong.c_str()));
    // A refused text must leave the buffer as it was, so the size has to be settled before any
    // character is overwritten.
    EXPECT_EQ(std::wstring(buffer.gettext()), largest);

    // A text of 300 units grows a fresh buffer step by step past 256.
    TextBuffer other;
    std::wstring medium(300, L'c');
    ASSERT_TRUE(other.settext(medium.c_str()));
    // The 512 comes from two plain steps, 0 to 256 to 512. Asking an empty buffer for 301 units at
    // once would have given twice the request, 602, by the rule in the first test.
    EXPECT_EQ(other.getcapacity(), 512);
    EXPECT_EQ(std::wstring(other.gettext()), medium);
}

TEST(InputMethodTest, TheSwitchedOffLayerTakesNoMessageAndHasNoContext) {
    EXPECT_FALSE(imeenabled());
    // False means the message was not taken, so ordinary key and activation messages stay
    // available to the other handlers.
    for (UINT msg : {WM_KEYDOWN, WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_INPUTLANGCHANGE,
                     WM_ACTIVATEAPP, WM_IME_NOTIFY})
        EXPECT_FALSE(imemsgproc(nullptr, msg, 1, 0)) << msg;
    imesavedefaultcontext(nullptr);
    EXPECT_EQ(imedefaultcontext(), nullptr);
}

// The results are the same before and after unloading, so a caller cannot tell from them which set
// of functions answered; only uniscribeloaded() shows the difference.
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
    // The loaded state belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    loaduniscribe();
    EXPECT_TRUE(uniscribeloaded());
}

TEST(InputMethodTest, EveryInputMethodEntryReportsFailure) {
    const InputMethodTable& ime = inputmethodtable();
    const ImeModuleTable& module = imemoduletable();
    const VersionTable& version = versiontable();
    // No input-method library is loaded, yet the entries of the three tables can be called without
    // a null check, because fallbacks fill them.
    EXPECT_FALSE(imelibrariesloaded());

    // The values 5 and 6 are markers: a fallback that cleared its outputs would turn them into 0
    // and be noticed below.
    DWORD conversion = 5, sentence = 6;
    char name[16] = {};
    wchar_t reading[16] = {};
    void* block = nullptr;
    UINT length = 0;
    // Results of different types share one list by widening to long long; returned pointers are
    // first reduced to whether they are non-null.
    struct Case {
        const char* entry;
        long long result;
        long long expected;
    };
    // The calls run while this list is being built, not in the loop below. A composition string
    // reports failure with a negative code because 0 would read as an empty string's length, and
    // disabling the text frame service is the one entry expected to answer 1.
    const std::vector<Case> cases = {
        {"lock context", ime.lockcontext(nullptr) != nullptr, 0},
        {"unlock context", ime.unlockcontext(nullptr), 0},
        {"lock component", ime.lockcomponent(nullptr) != nullptr, 0},
        {"unlock component", ime.unlockcomponent(nullptr), 0},
        {"disable text frame service", ime.disabletextframeservice(0), 1},
        {"composition string", ime.getcompositionstring(nullptr, GCS_COMPSTR, reading, sizeof reading),
         IMM_ERROR_GENERAL},
        {"candidate list", ime.getcandidatelist(nullptr, 0, reading, sizeof reading), 0},
        {"context", ime.getcontext(nullptr) != nullptr, 0},
        {"release context", ime.releasecontext(nullptr, nullptr), 0},
        {"associate context", ime.associatecontext(nullptr, nullptr) != nullptr, 0},
        {"open status", ime.getopenstatus(nullptr), 0},
        {"set open status", ime.setopenstatus(nullptr, TRUE), 0},
        {"conversion status", ime.getconversionstatus(nullptr, &conversion, &sentence), 0},
        {"default window", ime.getdefaultimewindow(nullptr) != nullptr, 0},
        {"file name", ime.getimefilename(nullptr, name, sizeof name), 0},
        {"virtual key", ime.getvirtualkey(nullptr), 0},
        {"notify", ime.notifyime(nullptr, NI_COMPOSITIONSTR, CPS_CANCEL, 0), 0},
        {"set conversion status", ime.setconversionstatus(nullptr, 1, 1), 0},
        {"simulate hot key", ime.simulatehotkey(nullptr, 0), 0},
        {"is input method", ime.isime(nullptr), 0},
        {"reading string", module.getreadingstring(nullptr, 16, reading, nullptr, nullptr, nullptr), 0},
        {"show reading window", module.showreadingwindow(nullptr, TRUE), 0},
        {"version size", version.getfileversioninfosize("ime.dll", nullptr), 0},
        {"version info", version.getfileversioninfo("ime.dll", 0, 0, nullptr), 0},
        {"version value", version.verqueryvalue(nullptr, "\\", &block, &length), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.entry;
    // A failing entry writes nothing the caller gave it.
    EXPECT_EQ(conversion, 5u);
    // These checks come after the whole list, so they cover what all the calls together did to the
    // shared variables.
    EXPECT_EQ(sentence, 6u);
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(reading[0], L'\0');
    EXPECT_EQ(block, nullptr);

    // Unloading puts the same fallbacks back.
    unloaduniscribe();
    // The table is fetched again here, so the check sees the entries as they stand after
    // unloading.
    EXPECT_EQ(inputmethodtable().getcompositionstring(nullptr, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_EQ(inputmethodtable().disabletextframeservice(0), TRUE);
    EXPECT_FALSE(imelibrariesloaded());
    loaduniscribe();
}

TEST(InputMethodTest, TheSwitchedOnStepsOnlyMeetFailingFallbacks) {
    // The composition reset leaves an empty string at caret 0.
    imeresetcomposition();
    EXPECT_STREQ(imecompositiontext(), L"");
    EXPECT_EQ(imecompositioncaret(), 0);

    // The installed locales are listed, and none counts as an input method.
    EXPECT_EQ(imerebuildlocales(), 0);
    // The number of installed locales depends on the machine, so only a lower bound can be tested;
    // the 0 above is the count of input methods among them.
    EXPECT_GE(imelocalecount(), 1);
    EXPECT_FALSE(imechecklocale());
}
