// Command line, libraries by name, accessibility records, version, message boxes, the
// arrow cursor's bitmaps and the shell's web-page opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/win32_testing.h"
#include "platform/win32/windows.h"

namespace {

// Calls the remaining Win32 functions and compares their answers with fixed expectations. Much of
// what they touch lasts for the whole process: the command line, the accessibility records, the
// execution state, the list of message boxes and the URL opener. Tests therefore set a known
// starting point first, compare against a count taken beforehand, or put the old value back.
// split() serves the command-line tests: it copies the parsed arguments into strings before one
// LocalFree releases the whole array, and returns an empty list if parsing fails.
std::vector<std::wstring> split(LPCWSTR line) {
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(line, &n);
    std::vector<std::wstring> out;
    if (!argv) return out;
    for (int i = 0; i < n; ++i) out.push_back(argv[i]);
    LocalFree(argv);
    return out;
}

TEST(CommandLine, SplitFollowsWindowsQuoting) {
    // Backslashes are special only before a quote. Three and a quote give one backslash and a
    // literal quote; two and a quote give one backslash and open a quoted part, so the space in "b
    // c" is kept. A lone backslash before b stays as it is, and an empty pair of quotes still
    // counts as an argument.
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    } cases[] = {
        {L"game.exe /windowed -width:1024", {L"game.exe", L"/windowed", L"-width:1024"}},
        {L"\"C:\\Program Files\\game.exe\" /adapter:1", {L"C:\\Program Files\\game.exe", L"/adapter:1"}},
        {L"g \"a b\"  c", {L"g", L"a b", L"c"}},
        {L"g a\\\\\\\"b", {L"g", L"a\\\"b"}},
        {L"g a\\\\\"b c\"", {L"g", L"a\\b c"}},
        {L"g a\\b", {L"g", L"a\\b"}},
        {L"g \"\"", {L"g", L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.line), c.args) << std::string(c.line, c.line + std::wcslen(c.line));
}

TEST(CommandLine, ProgramArgumentsRoundTrip) {
    // These are the arguments that are hard to join into one line: spaces need quotes, an inner
    // quote needs escaping, a final backslash must not swallow a closing quote, and the empty
    // string must not vanish.
    const char* argv[] = {"/opt/dro vanel/drovanel", "/width:1024", "with space",
                          "quote\"inside",           "trail\\",     ""};
    win32setcommandline(6, const_cast<char**>(argv));
    std::vector<std::wstring> back = split(GetCommandLineW());
    ASSERT_EQ(back.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], std::wstring(argv[i], argv[i] + std::strlen(argv[i])));
    const char* none[] = {"drovanel"};
    // A second call replaces the earlier line instead of adding to it.
    win32setcommandline(1, const_cast<char**>(none));
    EXPECT_EQ(split(GetCommandLineW()).size(), 1u);

    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(path[0], L'/');
    // Room for three characters and a terminator. A return value equal to the buffer size, 4 here,
    // together with the error code tells the caller that the path was cut.
    wchar_t tiny[4];
    EXPECT_EQ(GetModuleFileNameW(nullptr, tiny, 4), 4u);
    EXPECT_EQ(tiny[3], 0) << "cut to fit with its terminator";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Libraries, AnsweredFromTheBuiltInTable) {
    wchar_t sys[MAX_PATH];
    UINT len = GetSystemDirectoryW(sys, MAX_PATH);
    ASSERT_GT(len, 0u);
    std::wstring winmm = std::wstring(sys) + L"\\winmm.dll";
    HMODULE mm = LoadLibraryW(winmm.c_str());
    ASSERT_NE(mm, nullptr);
    using BeginPeriod = MMRESULT (*)(UINT);
    auto begin = reinterpret_cast<BeginPeriod>(GetProcAddress(mm, "timeBeginPeriod"));
    ASSERT_NE(begin, nullptr);
    // The request count is shared by the whole process, so only its change is compared.
    int before = win32timeperiodrequests();
    EXPECT_EQ(begin(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(win32timeperiodrequests(), before + 1);
    // Ends the period begun through the looked-up pointer, keeping requests balanced for other
    // tests.
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(GetProcAddress(mm, "NoSuchFunction"), nullptr);
    EXPECT_TRUE(FreeLibrary(mm));

    // Being in the system folder is not enough: the name must also be in the table.
    EXPECT_EQ(LoadLibraryW(L"C:\\WINDOWS\\system32\\evil.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryW(L"/tmp/d3d9.so"), nullptr) << "only the table's names, never a file";

    // Names match without regard to case and with or without the extension, as the D3D9.DLL and
    // d3d9.dll lookups below also show.
    HMODULE user = GetModuleHandleW(L"USER32");
    ASSERT_NE(user, nullptr);
    // The lookup hands out the very function linked into the program, not a wrapper around it.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user, "GetMonitorInfoW")),
              reinterpret_cast<void*>(&GetMonitorInfoW));

    HMODULE d3d = LoadLibraryW((std::wstring(sys) + L"\\D3D9.DLL").c_str());
    ASSERT_NE(d3d, nullptr);
    // Our Direct3D layer is linked into this program, so its entry point is handed out.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(d3d, "Direct3DCreate9")),
              reinterpret_cast<void*>(&Direct3DCreate9));
    EXPECT_EQ(GetModuleHandleW(L"d3d9.dll"), d3d);
    FreeLibrary(d3d);

    HMODULE usp = LoadLibraryW((std::wstring(sys) + L"\\usp10.dll").c_str());
    ASSERT_NE(usp, nullptr);
    using Free = HRESULT (*)(SCRIPT_STRING_ANALYSIS*);
    auto freefn = reinterpret_cast<Free>(GetProcAddress(usp, "ScriptStringFree"));
    ASSERT_NE(freefn, nullptr);
    // The entry point can be found, but calling it reports that it is not implemented, so a caller
    // must check the result as well as the pointer.
    EXPECT_EQ(freefn(nullptr), E_NOTIMPL);
    FreeLibrary(usp);

    HMODULE xi = LoadLibraryW(L"xinput1_1.dll");
    ASSERT_NE(xi, nullptr);
    auto enable = reinterpret_cast<void (*)(BOOL)>(GetProcAddress(xi, "XInputEnable"));
    ASSERT_NE(enable, nullptr);
    enable(FALSE);
    EXPECT_FALSE(win32xinputenabled());
    // Ends with input enabled again, because the flag outlives this test.
    enable(TRUE);
    EXPECT_TRUE(win32xinputenabled());
    FreeLibrary(xi);
}

TEST(Accessibility, RecordsAreKeptAndChecked) {
    // Brings the records back to their defaults, on which the first checks rely.
    win32resetaccessibility();
    STICKYKEYS sk{sizeof(STICKYKEYS), 0};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sk, &sk, 0));
    EXPECT_FALSE(sk.dwFlags & SKF_STICKYKEYSON);
    EXPECT_TRUE(sk.dwFlags & SKF_HOTKEYACTIVE);
    STICKYKEYS off = sk;
    // Clears just the shortcut and its confirmation and keeps the other flags as they were read.
    off.dwFlags &= ~static_cast<DWORD>(SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof off, &off, 0));
    // Read into a new record, so a match can only come from what the set call stored.
    STICKYKEYS now{sizeof(STICKYKEYS), 0};
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof now, &now, 0);
    EXPECT_EQ(now.dwFlags, off.dwFlags);
    // Puts the original record back.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sk, &sk, 0));

    FILTERKEYS fk{};
    fk.cbSize = sizeof(FILTERKEYS);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof fk, &fk, 0));
    EXPECT_TRUE(fk.dwFlags & FKF_HOTKEYACTIVE);
    // Only the record's own size field is wrong; the size passed as an argument is right, so it is
    // the field that gets checked.
    TOGGLEKEYS wrong{4, 0};
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof wrong, &wrong, 0))
        << "a record of the wrong size";
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
}

TEST(System, VersionPowerAndMetrics) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    // Version 5.1 is Windows XP.
    EXPECT_EQ(v.dwMajorVersion, 5u);
    EXPECT_EQ(v.dwMinorVersion, 1u);
    OSVERSIONINFOW small{};
    // 8 bytes is less than the structure needs, so the call is refused.
    small.dwOSVersionInfoSize = 8;
    EXPECT_FALSE(GetVersionExW(&small));

    // Sets a known state, since each call returns the state before it: the next line gets this one
    // back, and the line after gets the display request.
    SetThreadExecutionState(ES_CONTINUOUS);
    EXPECT_EQ(SetThreadExecutionState(ES_DISPLAY_REQUIRED | ES_CONTINUOUS), ES_CONTINUOUS);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_DISPLAY_REQUIRED | ES_CONTINUOUS);

    EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 0);
    EXPECT_EQ(GetSystemMetrics(SM_MEDIACENTER), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_GT(f.QuadPart, 0);
    QueryPerformanceCounter(&a);
    Sleep(2);
    QueryPerformanceCounter(&b);
    // QuadPart / 1000 is one millisecond in ticks, half of the requested sleep, which leaves room
    // for timer rounding.
    EXPECT_GE(b.QuadPart - a.QuadPart, f.QuadPart / 1000);
}

TEST(System, MessageBoxesGoToStandardErrorHeadless) {
    // Drops whatever was recorded before, so that the count of one below belongs to this test.
    win32messageboxes(true);
    // Capture has to begin before the box is shown and end before the text is examined.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"Failed creating the Direct3D device.", L"Drovanel", MB_ICONERROR), IDOK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Drovanel: Failed creating the Direct3D device."), std::string::npos);
    std::vector<Win32MessageBoxRecord> boxes = win32messageboxes(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Drovanel");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
}

TEST(System, ArrowCursorBitmaps) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    // With no colour bitmap, the mask holds both parts, which is why it is 64 rows high for a
    // cursor of 32.
    EXPECT_EQ(info.hbmColor, nullptr) << "monochrome";
    BITMAP bm{};
    ASSERT_EQ(GetObject(info.hbmMask, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 64) << "AND mask above the image";
    EXPECT_EQ(bm.bmBitsPixel, 1);

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 32;
    // A positive height asks for rows from the bottom up.
    bi.bmiHeader.biHeight = 64;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // At 32 bits per pixel each monochrome bit becomes a whole value and rows need no padding, so
    // plain row * 32 + x indexing works.
    std::vector<uint32_t> px(32 * 64);
    HDC dc = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(dc, info.hbmMask, 0, 64, px.data(), &bi, DIB_RGB_COLORS), 64);
    ReleaseDC(nullptr, dc);
    // Bottom-up rows: the top row of the mask is the last row read.
    auto mask = [&](int x, int y) { return px[static_cast<size_t>(63 - y) * 32 + x]; };
    // The image starts at bitmap row 32, so its row y is stored at 63 - (32 + y) = 31 - y.
    auto image = [&](int x, int y) { return px[static_cast<size_t>(31 - y) * 32 + x]; };
    // A zero mask bit hides the screen, and the image bit then chooses black or white; a set mask
    // bit lets the screen show through.
    EXPECT_EQ(mask(0, 0), 0u) << "the tip is opaque";
    EXPECT_EQ(image(0, 0), 0u) << "and black";
    EXPECT_EQ(mask(2, 3), 0u);
    EXPECT_EQ(image(2, 3), 0x00FFFFFFu) << "the inside is white";
    EXPECT_NE(mask(31, 0), 0u) << "beside the arrow is transparent";
    // GetIconInfo makes the bitmap for the caller, who has to delete it. The second attempt fails
    // because the handle is no longer valid.
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_FALSE(DeleteObject(info.hbmMask));
}

// recordopen is a plain function with nowhere of its own to keep results, so it notes the
// addresses here. Nothing is really opened in the test.
std::vector<std::string> gopened;
bool recordopen(const char* url) {
    gopened.push_back(url);
    return true;
}

TEST(Shell, OnlyWebAddressesAreOpened) {
    win32seturlopener(recordopen);
    gopened.clear();
    // The scheme may be in either case and a missing verb means open. Refused are other schemes,
    // local paths, an address with no host, one containing a space, and any verb here besides
    // open.
    struct Case {
        const wchar_t* verb;
        const wchar_t* file;
        bool opened;
    } cases[] = {
        {L"open", L"http://www.example.com/", true},
        {L"open", L"HTTPS://example.com/page?x=1", true},
        {nullptr, L"https://example.com", true},
        {L"open", L"file:///etc/passwd", false},
        {L"open", L"C:\\WINDOWS\\ehome\\ehshell.exe", false},
        {L"open", L"/usr/bin/xterm", false},
        {L"open", L"http://", false},
        {L"open", L"http://example.com/a b", false},
        {L"edit", L"http://example.com", false},
    };
    for (const Case& c : cases) {
        size_t before = gopened.size();
        HINSTANCE r = ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecute reports success with a value above 32; smaller ones are error codes.
        bool ok = reinterpret_cast<intptr_t>(r) > 32;
        EXPECT_EQ(ok, c.opened) << std::string(c.file, c.file + std::wcslen(c.file));
        // A refused address must not reach the opener at all, so the count is checked in both
        // outcomes.
        EXPECT_EQ(gopened.size(), before + (c.opened ? 1 : 0));
    }
    // Removes the recorder so that it does not stay installed after this test.
    win32seturlopener(nullptr);
}

TEST(Win32Rect, OffsetMovesAllFourEdges) {
    // The offset is added to opposite edges alike, 10 - 5 = 5 and 30 - 5 = 25, so the width and
    // height of 20 are unchanged.
    RECT r = {10, 20, 30, 40};
    EXPECT_TRUE(OffsetRect(&r, -5, 7));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 27);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 47);
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

}  // namespace
