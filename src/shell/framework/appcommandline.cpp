// Command-line switches, the Windows-key hook and the accessibility hot keys.
#include <charconv>
#include <climits>
#include <cwctype>

#include "shell/framework/app.h"

namespace {

// An optional sign and the decimal digits that follow; 0 when no digit follows.
int switchinteger(const wchar_t* text) {
    // The sign is applied at the end, and parsing stops at the first character that is no digit:
    // "-12x" gives -12.
    bool negative = false;
    if (*text == L'+' || *text == L'-') {
        negative = *text == L'-';
        ++text;
    }
    // Wider than int, so one more digit cannot overflow: the largest value kept is INT_MAX + 1,
    // and ten times that still fits.
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate; the sign decides below
    }
    // The negative range reaches one further than the positive one, so -2147483648 arrives here as
    // INT_MAX + 1 and still comes out exact.
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The floating-point number at the start of the text, 0 when there is none. Read without
// the user's locale, so "0.05" means the same everywhere.
float switchdecimal(const wchar_t* text) {
    char narrow[256];
    size_t n = 0;
    // Takes at most 255 characters, which leaves room for the terminator. A character outside
    // ASCII becomes '?', and the number ends there.
    for (; text[n] && n + 1 < sizeof(narrow); ++n)
        narrow[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
    narrow[n] = 0;
    const char* begin = narrow;
    bool negative = false;
    // std::from_chars accepts no plus sign, so the sign is taken off before the call.
    if (*begin == '+' || *begin == '-') {
        negative = *begin == '-';
        ++begin;
    }
    double value = 0.0;
    auto result = std::from_chars(begin, narrow + n, value);
    if (result.ec != std::errc()) return 0.0f;
    return static_cast<float>(negative ? -value : value);
}

// Tries the names in turn on the text after the '/' or '-'. A switch that needs a value falls
// through without one: the cursor then stands at the end of the text, where no later name matches,
// so "-width" alone changes nothing. "-width:" has an empty value, which reads as 0. Unknown
// switches are ignored.
void parseswitch(const wchar_t* cursor) {
    AppState& state = getappstate();
    wchar_t value[256];

    if (appmatchswitch(&cursor, L"adapter")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverrideadapter(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"windowed")) {
        state.setoverridewindowed(true);
        return;
    }
    if (appmatchswitch(&cursor, L"fullscreen")) {
        state.setoverridefullscreen(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forcehal")) {
        state.setoverrideforcehal(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forceref")) {
        state.setoverrideforceref(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forcepurehwvp")) {
        state.setoverrideforcepurehwvp(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forcehwvp")) {
        state.setoverrideforcehwvp(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forceswvp")) {
        state.setoverrideforceswvp(true);
        return;
    }
    if (appmatchswitch(&cursor, L"forcevsync")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverrideforcevsync(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"width")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverridewidth(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"height")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverrideheight(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"startx")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverridestartx(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"starty")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverridestarty(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"constantframetime")) {
        // The step when the switch comes without a number, about 30 frames a second.
        float seconds = 0.0333f;
        if (appswitchvalue(&cursor, value)) seconds = switchdecimal(value);
        // The overrides go in first because appsetconstantframetime lets them win over its
        // arguments; otherwise a repeated switch would bring back the earlier step.
        state.setoverrideconstantframetime(true);
        state.setoverridetimeperframe(seconds);
        appsetconstantframetime(true, seconds);
        return;
    }
    if (appmatchswitch(&cursor, L"quitafterframe")) {
        if (appswitchvalue(&cursor, value)) {
            state.setoverridequitafterframe(switchinteger(value));
            return;
        }
    }
    if (appmatchswitch(&cursor, L"noerrormsgboxes")) {
        state.setshowmsgboxonerror(false);
        return;
    }
    if (appmatchswitch(&cursor, L"nostats")) return;
    if (appmatchswitch(&cursor, L"relaunchmce")) {
        state.setoverriderelaunchmce(true);
        return;
    }
    if (appmatchswitch(&cursor, L"automation")) {
        state.setautomation(true);
        return;
    }
}

// A copy of a record with the hot keys switched off, unless the user has the feature on.
template <typename Record>
void disablehotkey(UINT action, Record record, DWORD onflag) {
    // Someone who has the feature switched on may need its hot key, so that record is left alone.
    // record is a copy, so the startup record in the state keeps its flags for the later restore.
    if (record.dwFlags & onflag) return;
    record.dwFlags &= ~static_cast<DWORD>(0x4 | 0x8);  // HOTKEYACTIVE, CONFIRMHOTKEY
    SystemParametersInfoW(action, sizeof(Record), &record, 0);
}

}  // namespace

bool appmatchswitch(const wchar_t** cursor, const wchar_t* name) {
    const wchar_t* text = *cursor;
    size_t n = std::wcslen(name);
    for (size_t i = 0; i < n; ++i) {
        // The test for zero ends the comparison when the text is shorter than the name.
        if (!text[i] || std::towlower(text[i]) != std::towlower(name[i])) return false;
    }
    // The name has to be followed by the end or a colon, so "widthx:5" does not pass as "width".
    if (text[n] != 0 && text[n] != L':') return false;
    *cursor = text + n;
    return true;
}

bool appswitchvalue(const wchar_t** cursor, wchar_t* out) {
    const wchar_t* text = *cursor;
    if (*text != L':') {
        out[0] = 0;
        return false;
    }
    ++text;
    // The value ends at the first blank or control character: ":640 x" gives "640".
    size_t n = 0;
    while (n < 255 && text[n] >= 33) ++n;
    for (size_t i = 0; i < n; ++i) out[i] = text[i];
    out[n] = 0;
    *cursor = text + n;
    return true;
}

void appparsearguments(int argc, wchar_t** argv) {
    if (!argv || argc < 2) return;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* arg = argv[i];
        if (!arg || (arg[0] != L'/' && arg[0] != L'-')) continue;
        parseswitch(arg + 1);
    }
}

void appparsecommandline() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return;
    // The switches are stored as numbers and flags, so nothing points into the argument block once
    // it is freed.
    appparsearguments(argc, argv);
    LocalFree(argv);
}

void appsetconstantframetime(bool enabled, float secondsperframe) {
    AppState& state = getappstate();
    // A step from the command line beats the caller's arguments, even a request to switch the
    // constant step off.
    if (state.getoverrideconstantframetime()) {
        enabled = state.getoverrideconstantframetime();
        secondsperframe = state.getoverridetimeperframe();
    }
    state.setconstantframetime(enabled);
    state.settimeperframe(secondsperframe);
}

void appallowshortcutkeys(bool allow) {
    AppState& state = getappstate();
    // Stored before the hook is touched, because appkeyboardhook reads it at each key event.
    state.setallowshortcutkeys(allow);
    STICKYKEYS sticky = state.getstartupstickykeys();
    TOGGLEKEYS toggle = state.getstartuptogglekeys();
    FILTERKEYS filter = state.getstartupfilterkeys();

    if (allow) {
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &sticky, 0);
        SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &toggle, 0);
        SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(FILTERKEYS), &filter, 0);
        if (state.getkeyboardhook()) {
            UnhookWindowsHookEx(state.getkeyboardhook());
            state.setkeyboardhook(nullptr);
        }
        return;
    }

    // This function runs again with each device change. Installing a second hook would overwrite
    // the handle needed to remove the first.
    if (!state.getkeyboardhook()) {
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof(version);
        if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
            version.dwMajorVersion >= 5)
            state.setkeyboardhook(
                SetWindowsHookExW(WH_KEYBOARD_LL, appkeyboardhook, GetModuleHandleW(nullptr), 0));
    }
    disablehotkey(SPI_SETSTICKYKEYS, sticky, SKF_STICKYKEYSON);
    disablehotkey(SPI_SETTOGGLEKEYS, toggle, TKF_TOGGLEKEYSON);
    disablehotkey(SPI_SETFILTERKEYS, filter, FKF_FILTERKEYSON);
}

// Windows calls this on the thread that installed the hook, for keys pressed in other programs
// too.
LRESULT CALLBACK appkeyboardhook(int code, WPARAM wparam, LPARAM lparam) {
    AppState& state = getappstate();
    if (code == HC_ACTION && (wparam == WM_KEYDOWN || wparam == WM_KEYUP) && !state.getallowshortcutkeys()) {
        const KBDLLHOOKSTRUCT* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
        // A non-zero result that bypasses the next hook swallows the key, so the Start menu does
        // not open over the game.
        if (key && (key->vkCode == VK_LWIN || key->vkCode == VK_RWIN)) return 1;
    }
    return CallNextHookEx(state.getkeyboardhook(), code, wparam, lparam);
}
