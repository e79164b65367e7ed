// Growable array, command-line switches, error table, format names and the pause counts.
#include <cwchar>
#include <string>
#include <vector>

#include "framework_support.h"
#include "shell/framework/apputil.h"

// The first item allocates 16 places, the 17th doubles them to 32 and the 33rd to 64. Reading
// items 0 and 32 afterwards shows that the contents survive each move.
TEST(GrowableArrayTest, GrowsBySixteenThenDoublesAndFreesAtZero) {
    GrowableArray<int> a;
    EXPECT_EQ(a.setsize(-1), E_INVALIDARG);
    EXPECT_EQ(a.add(7), S_OK);
    EXPECT_EQ(a.capacity, 16);
    for (int i = 1; i < 17; ++i) a.add(i);
    EXPECT_EQ(a.size, 17);
    EXPECT_EQ(a.capacity, 32);
    for (int i = 17; i < 33; ++i) a.add(i);
    EXPECT_EQ(a.capacity, 64);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[32], 32);
    EXPECT_TRUE(a.contains(20));
    EXPECT_FALSE(a.contains(99));
    // A request beyond doubling takes the request.
    EXPECT_EQ(a.setsize(1000), S_OK);
    // setsize() sets the capacity, not the number of items: 1000 exceeds twice 64 and is taken
    // exactly, while the size stays 33.
    EXPECT_EQ(a.capacity, 1000);
    EXPECT_EQ(a.size, 33);
    EXPECT_EQ(a.setsize(0), S_OK);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(a.capacity, 0);
}

namespace {

// Adds a program name in front, as in a real argument list. The strings are taken by value, so the
// pointers into them are writable and stay valid until parsing is done.
void parse(std::vector<std::wstring> args) {
    args.insert(args.begin(), L"drovanel");
    std::vector<wchar_t*> argv;
    for (std::wstring& a : args) argv.push_back(a.data());
    appparsearguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

using CommandLineTest = FrameworkTest;

TEST_F(CommandLineTest, ValuedSwitchesNeedAColonAndAValue) {
    struct Case {
        std::vector<std::wstring> args;
        int adapter;
        int width;
        int height;
    };
    // An adapter of -1 and sizes of 0 mean the switch was not given. A switch needs a leading dash
    // or slash and a colon before its value. Numbers are read up to the first character that does
    // not fit, so "1024x768" sets only the width to 1024, and "x" gives 0.
    const Case cases[] = {
        {{L"-ADAPTER:1"}, 1, 0, 0},
        {{L"/adapter:1"}, 1, 0, 0},
        {{L"/adapter"}, -1, 0, 0},
        {{L"/adapter1"}, -1, 0, 0},
        {{L"adapter:1"}, -1, 0, 0},
        {{L"/adapter:-2"}, -2, 0, 0},
        {{L"/adapter:x"}, 0, 0, 0},
        {{L"/width:1024x768"}, -1, 1024, 0},
        {{L"/width:800", L"/height:600"}, -1, 800, 600},
        {{L"/height:600 trailing"}, -1, 0, 600},
    };
    for (const Case& c : cases) {
        // Overrides stay in the shared state between parses, so each case has to start from a
        // reset one.
        resetframework();
        parse(c.args);
        AppState& s = getappstate();
        SCOPED_TRACE(std::string(c.args[0].begin(), c.args[0].end()));
        EXPECT_EQ(s.getoverrideadapter(), c.adapter);
        EXPECT_EQ(s.getoverridewidth(), c.width);
        EXPECT_EQ(s.getoverrideheight(), c.height);
    }
}

// Extra letters after a flag's name stop it from matching, so "/windowedx" leaves windowed mode
// unset, while the case of the letters does not matter.
TEST_F(CommandLineTest, FlagSwitchesMatchWholeNamesOnly) {
    parse({L"/forcehwvp", L"/windowedx", L"/NoErrorMsgBoxes", L"/automation", L"/nostats", L"/relaunchmce"});
    AppState& s = getappstate();
    EXPECT_TRUE(s.getoverrideforcehwvp());
    EXPECT_FALSE(s.getoverrideforcehal());
    EXPECT_FALSE(s.getoverrideforcepurehwvp());
    EXPECT_FALSE(s.getoverridewindowed());
    EXPECT_FALSE(s.getshowmsgboxonerror());
    EXPECT_TRUE(s.getautomation());
    EXPECT_TRUE(s.getoverriderelaunchmce());

    resetframework();
    // The reference taken above is used again after the reset, which relies on the state being
    // reset in place. Parsing only records the switches: full screen and windowed contradict each
    // other, yet both end up set.
    parse({L"/fullscreen", L"/windowed", L"/forceref", L"/forceswvp", L"/quitafterframe:5", L"/forcevsync:2",
           L"/startx:10", L"/starty:-20"});
    EXPECT_TRUE(s.getoverridefullscreen());
    EXPECT_TRUE(s.getoverridewindowed());
    EXPECT_TRUE(s.getoverrideforceref());
    EXPECT_TRUE(s.getoverrideforceswvp());
    EXPECT_EQ(s.getoverridequitafterframe(), 5);
    EXPECT_EQ(s.getoverrideforcevsync(), 2);
    EXPECT_EQ(s.getoverridestartx(), 10);
    EXPECT_EQ(s.getoverridestarty(), -20);
}

TEST_F(CommandLineTest, ConstantFrameTimeHasADefaultAndWinsOverTheProgram) {
    // Without a value the switch falls back to 0.0333 seconds a frame, about 30 frames a second.
    parse({L"/constantframetime"});
    AppState& s = getappstate();
    EXPECT_TRUE(s.getoverrideconstantframetime());
    EXPECT_TRUE(s.getconstantframetime());
    EXPECT_FLOAT_EQ(s.gettimeperframe(), 0.0333f);
    // The switch replaces what the program asks for later.
    appsetconstantframetime(false, 0.5f);
    EXPECT_TRUE(s.getconstantframetime());
    EXPECT_FLOAT_EQ(s.gettimeperframe(), 0.0333f);

    resetframework();
    parse({L"/constantframetime:0.05"});
    EXPECT_FLOAT_EQ(getappstate().gettimeperframe(), 0.05f);

    resetframework();
    // With no switch given, the program's own setting applies unchanged.
    appsetconstantframetime(true, 0.25f);
    EXPECT_FLOAT_EQ(getappstate().gettimeperframe(), 0.25f);
}

TEST(SwitchValueTest, CopiesUpToTheFirstBlankAndAtMost255Characters) {
    wchar_t out[256];
    const wchar_t* text = L":abc def";
    const wchar_t* cursor = text;
    EXPECT_TRUE(appswitchvalue(&cursor, out));
    EXPECT_STREQ(out, L"abc");
    // The cursor passes the colon and three letters and stops on the blank, so parsing can go on
    // from there.
    EXPECT_EQ(cursor, text + 4);

    std::wstring longvalue = L":" + std::wstring(400, L'7');
    cursor = longvalue.c_str();
    EXPECT_TRUE(appswitchvalue(&cursor, out));
    // 255 characters and the terminator exactly fill the 256-element array; the rest of the value
    // is dropped.
    EXPECT_EQ(std::wcslen(out), 255u);

    cursor = L"abc";
    // The marker shows that a missing colon also empties the output, so no earlier value can be
    // mistaken for a new one.
    out[0] = L'x';
    EXPECT_FALSE(appswitchvalue(&cursor, out));
    EXPECT_EQ(out[0], 0);
}

// The program's own errors have exit codes 2 to 10 and a text each. Other failures share exit code
// 1 and have no text, so callers must be ready for a null pointer.
TEST(ErrorTableTest, EachCodeHasItsExitCodeAndText) {
    struct Case {
        HRESULT code;
        int exitcode;
        const wchar_t* text;
    };
    const Case cases[] = {
        {APPERR_NODIRECT3D, 2,
         L"Could not initialize Direct3D. You may want to check that the latest version of DirectX is "
         L"correctly "
         L"installed on your system.  Also make sure that this program was compiled with header files that "
         L"match "
         L"the installed DirectX DLLs."},
        {APPERR_NOCOMPATIBLEDEVICES, 3, L"Could not find any compatible Direct3D devices."},
        {APPERR_MEDIANOTFOUND, 4,
         L"Could not find required media. Ensure that the DirectX SDK is correctly installed."},
        {APPERR_NONZEROREFCOUNT, 5,
         L"The D3D device has a non-zero reference count, meaning some objects were not released."},
        {APPERR_CREATINGDEVICE, 6, L"Failed creating the Direct3D device."},
        {APPERR_RESETTINGDEVICE, 7, L"Failed resetting the Direct3D device."},
        {APPERR_CREATINGDEVICEOBJECTS, 8, L"Failed creating Direct3D device objects."},
        {APPERR_RESETTINGDEVICEOBJECTS, 9, L"Failed resetting Direct3D device objects."},
        {APPERR_INCORRECTVERSION, 10, L"Incorrect version of Direct3D and/or D3DX."},
        {E_FAIL, 1, nullptr},
        {E_OUTOFMEMORY, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitcode);
        EXPECT_EQ(apperrorexitcode(c.code), c.exitcode);
        if (c.text)
            EXPECT_STREQ(apperrortext(c.code, false), c.text);
        else
            EXPECT_EQ(apperrortext(c.code, false), nullptr);
    }
    // The remote-session flag changes the message for missing devices, while the device-creation
    // message reads the same either way.
    EXPECT_STREQ(apperrortext(APPERR_NOCOMPATIBLEDEVICES, true),
                 L"Direct3D does not work over a remote session.");
    EXPECT_STREQ(apperrortext(APPERR_CREATINGDEVICE, true), L"Failed creating the Direct3D device.");
}

using ShowErrorTest = FrameworkTest;

TEST_F(ShowErrorTest, StoresTheExitCodeEvenWithoutMessageBoxes) {
    getappstate().setshowmsgboxonerror(false);
    appshowerror(APPERR_RESETTINGDEVICE);
    EXPECT_EQ(appgetexitcode(), 7);
    // Each error replaces the stored exit code, so the last one reported decides: 7 becomes 1.
    appshowerror(E_FAIL);
    EXPECT_EQ(appgetexitcode(), 1);
}

TEST(FormatNameTest, NamesWithAndWithoutPrefix) {
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(21), false), L"A8R8G8B8");
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(21), true), L"D3DFMT_A8R8G8B8");
    // The text for an unlisted format has no prefix to remove, so both forms must return it whole.
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(72), true), L"Unknown format");
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(72), false), L"Unknown format");
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(0), false), L"UNKNOWN");
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(117), true), L"D3DFMT_CxV8U8");
    // This format is a four-character code stored with its lowest byte first: 0x44, 0x58, 0x54,
    // 0x31 spell "DXT1".
    EXPECT_STREQ(d3dformatname(static_cast<D3DFORMAT>(0x31545844), false), L"DXT1");
}

TEST(MediaSearchTest, RefusesShortDestinationsAndReportsMissingMedia) {
    wchar_t dest[64];
    // Nine characters are refused although "x.dds" needs only six, so the minimum applies to the
    // destination whatever the name's length.
    EXPECT_EQ(findmediafile(dest, 9, L"x.dds"), E_INVALIDARG);
    EXPECT_EQ(findmediafile(dest, 64, L""), E_INVALIDARG);
    EXPECT_EQ(findmediafile(nullptr, 64, L"x.dds"), E_INVALIDARG);
    EXPECT_EQ(findmediafile(dest, 64, L"no-such-file-anywhere.dds"), APPERR_MEDIANOTFOUND);
    // On failure the destination holds the name that was asked for, so a caller can still show or
    // try it.
    EXPECT_STREQ(dest, L"no-such-file-anywhere.dds");
}

using StateTest = FrameworkTest;

TEST_F(StateTest, PausesNestAndNeverGoBelowZero) {
    AppState& s = getappstate();
    // Resuming when nothing is paused must leave the counts at 0. If they fell to -1, the next
    // pause would only bring them back to 0 and not pause anything.
    apppause(false, false);
    EXPECT_EQ(s.getpausetimecount(), 0);
    EXPECT_EQ(s.getpauserenderingcount(), 0);
    EXPECT_FALSE(s.gettimepaused());
    EXPECT_FALSE(getapptimer()->isstopped());

    apppause(true, true);
    apppause(true, true);
    // Two pauses and one resume leave a count of 1, so time and rendering stay paused until the
    // second resume.
    apppause(false, false);
    EXPECT_TRUE(appisrenderingpaused());
    EXPECT_TRUE(appistimepaused());
    EXPECT_TRUE(getapptimer()->isstopped());
    apppause(false, false);
    EXPECT_FALSE(appisrenderingpaused());
    EXPECT_FALSE(s.getrenderingpaused());
    EXPECT_FALSE(getapptimer()->isstopped());
}

TEST_F(StateTest, NoDeviceMeansZeroSettingsAndTheFullScreenWindow) {
    DeviceSettings settings = appgetdevicesettings();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&settings);
    // Going through the bytes covers every member, and the padding between them too.
    for (size_t i = 0; i < sizeof(settings); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_FALSE(appiswindowed());
    // The handle is invented and only stored and compared. Without a device the program counts as
    // full screen, so appgethwnd() returns the full-screen handle; it is cleared again so that
    // later clean-up does not meet it.
    HWND fake = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    getappstate().sethwnddevicefullscreen(fake);
    EXPECT_EQ(appgethwnd(), fake);
    getappstate().sethwnddevicefullscreen(nullptr);
}

TEST_F(StateTest, KeyQueriesReadTheGenericCodesAndButtons) {
    AppState& s = getappstate();
    s.getkeys()[VK_CONTROL] = true;
    s.getkeys()[0xA2] = true;
    s.getkeys()[3] = true;
    // Slot 2 is the right button and slot 1 the middle one, while the left button in slot 0 stays
    // up.
    s.getmousebuttons()[2] = true;
    s.getmousebuttons()[1] = true;
    EXPECT_TRUE(appiskeydown(VK_CONTROL));
    EXPECT_FALSE(appiskeydown(0xA2));  // left Ctrl is never asked of the array
    EXPECT_TRUE(appiskeydown(3));      // Cancel reads the key array
    EXPECT_TRUE(appiskeydown(VK_RBUTTON));
    EXPECT_TRUE(appiskeydown(VK_MBUTTON));
    EXPECT_FALSE(appiskeydown(VK_LBUTTON));
    // The arguments are the button flags of mouse messages: 16 is the middle button, 32 and 64 are
    // the two extra ones, and 1 is the left.
    EXPECT_EQ(appbuttonindex(16), 1);
    EXPECT_EQ(appbuttonindex(32), 3);
    EXPECT_EQ(appbuttonindex(64), 4);
    EXPECT_EQ(appbuttonindex(1), 0);
}

TEST(TimerTest, AStoppedTimerStandsStillAndResumesWhereItStopped) {
    AppTimer timer;
    timer.reset();
    Sleep(5);
    timer.stop();
    double t1 = 0, t2 = 0, absolute = 0;
    // Starting at 1 shows that a stopped timer really writes an elapsed time of 0.
    float e1 = 1, e2 = 1;
    timer.gettimevalues(&t1, &absolute, &e1);
    Sleep(30);
    timer.gettimevalues(&t2, &absolute, &e2);
    // Exact equality is fair here, as a stopped timer reports its stopping time on both calls.
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(e1, 0.0f);
    EXPECT_EQ(e2, 0.0f);
    // The limit is a little under the 5 ms slept, because a sleep can end slightly early.
    EXPECT_GT(t1, 0.004);

    timer.start();
    double t3 = 0;
    float e3 = 1;
    timer.gettimevalues(&t3, &absolute, &e3);
    EXPECT_GE(t3, t1);
    // The margin of 25 ms is below the 30 ms spent stopped, so counting that pause would fail the
    // test, while a short scheduling delay does not.
    EXPECT_LT(t3, t1 + 0.025);  // the 30 ms while stopped do not count
    EXPECT_LT(e3, 0.025f);
}
