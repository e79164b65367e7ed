// Modules and libraries, the command line, and the cursors, icons and bitmaps of the
// Win32 layer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win32/win32_internal.h"

// Serves module, command-line and GDI calls from in-process tables and Linux's /proc, without
// loading any library from disk. Library calls reduce a path to a short key, find its entry in one
// table and use that entry's address as the handle, through which GetProcAddress reaches functions
// linked into the program. The command line is built from stored arguments on first request and
// kept until win32setcommandline replaces them. Icons are two shared objects; GetIconInfo turns
// one into a new bitmap in a file-wide list, where GetObjectW and GetDIBits find it until
// DeleteObject frees it.
struct HINSTANCE__ {
    const char* name;
    std::vector<std::pair<const char*, FARPROC>> symbols;
    // Zero means known but not loaded: GetModuleHandleA and GetProcAddress refuse the entry until
    // LoadLibraryA raises the count.
    int refs;
};

namespace {

// FARPROC has one fixed signature, so a caller must cast the result back to the function's real
// type before calling it.
template <typename F>
FARPROC proc(F* f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

// Built on the first call. Handles are addresses of the elements, so the table must not grow or be
// reordered afterwards, and entries 0 and 1 must stay the program and user32 because other
// functions refer to them by index.
std::vector<HINSTANCE__>& modules() {
    static std::vector<HINSTANCE__> table = [] {
        std::vector<HINSTANCE__> t;
        t.push_back({"drovanel.exe", {}, 1});
        t.push_back({"user32.dll",
                     {{"GetMonitorInfoW", proc(&GetMonitorInfoW)},
                      {"GetMonitorInfoA", proc(&GetMonitorInfoA)},
                      {"MonitorFromWindow", proc(&MonitorFromWindow)},
                      {"MonitorFromRect", proc(&MonitorFromRect)},
                      {"EnumDisplaySettingsW", proc(&EnumDisplaySettingsW)}},
                     1});
        // From here on the counts start at 0, so these libraries need a LoadLibrary call before
        // their handles or functions can be had.
        t.push_back({"winmm.dll",
                     {{"timeBeginPeriod", proc(&timeBeginPeriod)},
                      {"timeEndPeriod", proc(&timeEndPeriod)},
                      {"timeGetTime", proc(&timeGetTime)}},
                     0});
        t.push_back({"d3d9.dll",
                     {{"Direct3DCreate9", proc(&Direct3DCreate9)},
                      {"D3DPERF_BeginEvent", proc(&D3DPERF_BeginEvent)},
                      {"D3DPERF_EndEvent", proc(&D3DPERF_EndEvent)},
                      {"D3DPERF_SetMarker", proc(&D3DPERF_SetMarker)},
                      {"D3DPERF_SetRegion", proc(&D3DPERF_SetRegion)},
                      {"D3DPERF_QueryRepeatFrame", proc(&D3DPERF_QueryRepeatFrame)},
                      {"D3DPERF_SetOptions", proc(&D3DPERF_SetOptions)},
                      {"D3DPERF_GetStatus", proc(&D3DPERF_GetStatus)}},
                     0});
        t.push_back({"usp10.dll",
                     {{"ScriptApplyDigitSubstitution", proc(&ScriptApplyDigitSubstitution)},
                      {"ScriptStringAnalyse", proc(&ScriptStringAnalyse)},
                      {"ScriptStringCPtoX", proc(&ScriptStringCPtoX)},
                      {"ScriptStringXtoCP", proc(&ScriptStringXtoCP)},
                      {"ScriptStringFree", proc(&ScriptStringFree)},
                      {"ScriptString_pLogAttr", proc(&ScriptString_pLogAttr)},
                      {"ScriptString_pcOutChars", proc(&ScriptString_pcOutChars)}},
                     0});
        t.push_back({"xinput1_1.dll",
                     {{"XInputEnable", proc(&XInputEnable)}, {"XInputGetState", proc(&XInputGetState)}},
                     0});
        return t;
    }();
    return table;
}

// The library named by a path: its last component, lower case, ".dll" added when the
// name has no extension.
std::string modulekey(const std::string& path) {
    // Both separators count, so "C:\Game\D3D9" gives "d3d9.dll" and so does "lib/d3d9.dll".
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The step through unsigned char matters: std::tolower is undefined for negative values, which
    // a plain char outside ASCII can have.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find('.') == std::string::npos) name += ".dll";
    return name;
}

// Finds an entry whether or not it is loaded; callers that need a loaded module must test refs
// themselves.
HINSTANCE__* findmodule(const std::string& path) {
    std::string key = modulekey(path);
    for (auto& m : modules())
        if (key == m.name) return &m;
    return nullptr;
}

// Compares addresses only and never reads through the handle, so null or a stale value can be
// tested. It has to come before any access to the handle's fields.
bool ismodule(HMODULE h) {
    for (auto& m : modules())
        if (&m == h) return true;
    return false;
}

std::vector<std::string> gargs;
// Kept apart from gargs being empty, so that a failed read of /proc is not repeated and arguments
// given to win32setcommandline are not added to.
bool gargsset = false;
// GetCommandLineW hands out a pointer into this string, so pointers obtained before
// win32setcommandline must not be used after it.
std::wstring gcommandline;

std::string exepath() {
    char buf[4096];
    // readlink adds no terminator, hence the byte held back for the zero written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return gargs.empty() ? std::string("drovanel") : gargs[0];
    buf[n] = 0;
    return buf;
}

// The kernel ends each argument with a zero byte. For the six bytes "ab", 0, 0, "c", 0 the loop
// finds ends at 2, 3 and 5 and stores "ab", an empty argument and "c".
void loadprocargs() {
    if (gargsset) return;
    gargsset = true;
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f) return;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        gargs.push_back(all.substr(start, end - start));
        start = end + 1;
    }
}

// Quotes one argument so that the loop in CommandLineToArgvW reads back the same text. Backslashes
// are special only in front of a quote, so they are counted and written once the next character is
// known.
std::wstring quoteargument(const std::wstring& arg) {
    // An empty argument must still be quoted, or it would vanish between the blanks.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Twice the backslashes, plus one to escape the quote itself: one backslash before a
            // quote becomes three, which the parser reads as one backslash and a literal quote.
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    HINSTANCE__* m = name ? findmodule(name) : nullptr;
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Each successful load needs its own FreeLibrary; the count also rises for the program and
    // user32, where FreeLibrary leaves it alone.
    ++m->refs;
    return m;
}

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return LoadLibraryA(win32narrow(name).c_str());
}

BOOL FreeLibrary(HMODULE module) {
    // The handle is checked before refs is read. Once the count is back at 0, a further call fails
    // instead of going negative.
    if (!ismodule(module) || module->refs <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The program and user32 are always there.
    if (module != &modules()[0] && module != &modules()[1]) --module->refs;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    // A name that is really an ordinal is turned away here, since strcmp below would read the
    // small number as a pointer.
    if (!ismodule(module) || module->refs <= 0 || !name || IS_INTRESOURCE(name)) {
        SetLastError(ismodule(module) ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    for (auto& [sym, fn] : module->symbols)
        if (std::strcmp(sym, name) == 0 && fn) return fn;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return &modules()[0];
    HINSTANCE__* m = findmodule(name);
    // A known library that nobody has loaded is reported like an unknown one. A successful call
    // does not raise the count.
    if (!m || m->refs <= 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return m;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    return name ? GetModuleHandleA(win32narrow(name).c_str()) : &modules()[0];
}

// A name too long for the buffer is cut to fit, as Windows does, with the error set.
template <class Char>
static DWORD copymodulepath(const std::basic_string<Char>& name, Char* path, DWORD size) {
    // Equal length is already too long because of the terminator: five characters in a buffer of 5
    // are cut to four and return 5, while a buffer of 6 takes them all and also returns 5. The
    // size must not be 0, or size - 1 would wrap; both callers check this.
    if (name.size() >= size) {
        std::copy_n(name.c_str(), size - 1, path);
        path[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy_n(name.c_str(), name.size() + 1, path);
    return static_cast<DWORD>(name.size());
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    if (!path || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wstring full;
    if (!module || module == &modules()[0]) {
        full = win32widen(exepath());
    } else if (ismodule(module)) {
        // A made-up path for the built-in libraries, in the folder GetSystemDirectoryW reports;
        // the program itself gets its real path on the host.
        full = L"C:\\WINDOWS\\system32\\" + win32widen(module->name);
    } else {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return copymodulepath(full, path, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size) {
    std::vector<wchar_t> wide(4096);
    DWORD n = GetModuleFileNameW(module, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0 || !path || size == 0) return 0;
    // Converted in full before it is cut, so size and the returned length count narrow characters,
    // not wide ones.
    std::string narrow = win32narrow(std::wstring(wide.data(), n));
    return copymodulepath(narrow, path, size);
}

// A nominal system folder: libraries are looked up by name only, never on disk.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
    static const wchar_t kdir[] = L"C:\\WINDOWS\\system32";
    UINT len = static_cast<UINT>(std::wcslen(kdir));
    // Too small a buffer returns the size needed with the terminator, 20 here; success returns the
    // length without it, 19.
    if (!buffer || size <= len) return len + 1;
    std::wmemcpy(buffer, kdir, len + 1);
    return len;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR dest, DWORD size) {
    if (!source) return 0;
    std::wstring in = source, out;
    for (size_t i = 0; i < in.size();) {
        if (in[i] == L'%') {
            size_t end = in.find(L'%', i + 1);
            // "%%" holds no name and is copied as it stands.
            if (end != std::wstring::npos && end > i + 1) {
                std::string name = win32narrow(in.substr(i + 1, end - i - 1));
                // For an unset variable only the opening % is copied and the scan goes on behind
                // it, so the closing % can open the next name: with NOPE unset and HOME as /root,
                // "%NOPE%HOME%" becomes "%NOPE/root".
                if (const char* v = std::getenv(name.c_str())) {
                    out += win32widen(v);
                    i = end + 1;
                    continue;
                }
            }
        }
        out += in[i++];
    }
    // The count includes the terminator and is returned whether or not the text fitted, so a
    // caller can ask with a null buffer, allocate and call again. A buffer that is too small gets
    // an empty string.
    DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (dest && size >= needed)
        std::wmemcpy(dest, out.c_str(), needed);
    else if (dest && size > 0)
        dest[0] = 0;
    return needed;
}

// --------------------------------------------------------------------------- command line

void win32setcommandline(int argc, char** argv) {
    gargs.clear();
    for (int i = 0; i < argc; ++i) gargs.push_back(argv[i] ? argv[i] : "");
    gargsset = true;
    // Makes the next GetCommandLineW build the line again from the new arguments.
    gcommandline.clear();
}

LPWSTR GetCommandLineW() {
    if (gcommandline.empty()) {
        loadprocargs();
        std::wstring line;
        for (size_t i = 0; i < gargs.size(); ++i) {
            std::wstring a = win32widen(gargs[i]);
            if (i > 0) line += L' ';
            // The program name is quoted without escapes, as the system's parser reads it.
            line += i == 0
                        ? (a.find_first_of(L" \t") != std::wstring::npos || a.empty() ? L"\"" + a + L"\"" : a)
                        : quoteargument(a);
        }
        gcommandline = line;
    }
    return gcommandline.data();
}

// Splits a command line into a null-terminated array. Array and strings share one malloc block, so
// the caller releases everything with a single LocalFree on the returned pointer.
LPWSTR* CommandLineToArgvW(LPCWSTR commandline, int* count) {
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> args;
    const wchar_t* p = commandline;
    if (!p || !*p) {
        args.push_back(win32widen(exepath()));
    } else {
        // The program name: up to the closing quote, or to the first blank.
        std::wstring a;
        // Backslashes are ordinary characters in the program name, so a quoted folder path needs
        // no escapes.
        if (*p == L'"') {
            ++p;
            while (*p && *p != L'"') a += *p++;
            if (*p == L'"') ++p;
        } else {
            while (*p && *p != L' ' && *p != L'\t') a += *p++;
        }
        args.push_back(a);
        for (;;) {
            while (*p == L' ' || *p == L'\t') ++p;
            if (!*p) break;
            std::wstring arg;
            bool quoted = false;
            // A blank ends the argument only outside quotes; a quote left open runs to the end of
            // the line.
            while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
                if (*p == L'\\') {
                    size_t n = 0;
                    while (*p == L'\\') {
                        ++n;
                        ++p;
                    }
                    // Before a quote, each pair of backslashes gives one. An odd one left over
                    // makes the quote literal: three and a quote give one backslash and a quote.
                    // After an even number the quote stays unread, and the next pass treats it as
                    // a delimiter.
                    if (*p == L'"') {
                        arg.append(n / 2, L'\\');
                        if (n % 2) {
                            arg += L'"';
                            ++p;
                        }
                    } else {
                        arg.append(n, L'\\');
                    }
                } else if (*p == L'"') {
                    // A doubled quote inside quotes is one literal quote and the quoting goes on,
                    // so "a""b" reads as a"b.
                    if (quoted && p[1] == L'"') {
                        arg += L'"';
                        p += 2;
                    } else {
                        quoted = !quoted;
                        ++p;
                    }
                } else {
                    arg += *p++;
                }
            }
            args.push_back(arg);
        }
    }
    size_t chars = 0;
    for (auto& a : args) chars += a.size() + 1;
    // The pointers come first, with one extra for the closing null, then the text. For "a" and
    // "bc" with 8-byte pointers and 4-byte wchar_t that is 24 + 20 bytes.
    size_t head = (args.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(std::malloc(head + chars * sizeof(wchar_t)));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto** list = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + head);
    for (size_t i = 0; i < args.size(); ++i) {
        list[i] = text;
        std::wmemcpy(text, args[i].c_str(), args[i].size() + 1);
        text += args[i].size() + 1;
    }
    list[args.size()] = nullptr;
    *count = static_cast<int>(args.size());
    return list;
}

// Plain free, matching the malloc in CommandLineToArgvW; only pointers from malloc, or null, may
// be passed. Null as the result means success.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

// --------------------------------------------------------------------------- cursors, icons, bitmaps

struct HBITMAP__ {
    uint32_t magic = 0x42544D50u;
    int width = 0, height = 0;
    int bits = 1;                  // 1 (monochrome) or 32
    // Always one 32-bit value per pixel, even when bits is 1; bits affects only the sizes and
    // depth reported to callers.
    std::vector<uint32_t> pixels;  // top row first, 0x00RRGGBB
};

struct HICON__ {
    int width, height;
    DWORD hotx, hoty;
    // One byte per pixel, not packed bits.
    std::vector<uint8_t> andmask;  // 1 = transparent, top row first
    std::vector<uint8_t> image;    // 1 = white
};

struct HDC__ {
    int unused = 0;
};

struct HBRUSH__ {
    int index = 0;
};

namespace {

// X is black, W is white and a blank is transparent. The number of rows, 19, is passed by hand in
// arrowcursor and must follow any change here.
const char* const karrow[] = {
    "X           ", "XX          ", "XWX         ", "XWWX        ", "XWWWX       ",
    "XWWWWX      ", "XWWWWWX     ", "XWWWWWWX    ", "XWWWWWWWX   ", "XWWWWWWWWX  ",
    "XWWWWWWWWWX ", "XWWWWWWXXXXX", "XWWWXWWX    ", "XWWXXWWX    ", "XWX  XWWX   ",
    "XX   XWWX   ", "X     XWWX  ", "      XWWX  ", "       XX   ",
};

// Draws rows of text into the top left of a 32 by 32 icon that starts fully transparent; anything
// beyond 32 is cut off. The caller owns the result.
HICON__* makeicon(const char* const* rows, int count, DWORD hx, DWORD hy) {
    auto* icon =
        new HICON__{32, 32, hx, hy, std::vector<uint8_t>(32 * 32, 1), std::vector<uint8_t>(32 * 32, 0)};
    for (int y = 0; y < count && y < 32; ++y)
        for (int x = 0; rows[y][x] && x < 32; ++x) {
            char c = rows[y][x];
            if (c == ' ') continue;
            icon->andmask[y * 32 + x] = 0;
            icon->image[y * 32 + x] = c == 'W' ? 1 : 0;
        }
    return icon;
}

HICON__* arrowcursor() {
    static std::unique_ptr<HICON__> arrow(makeicon(karrow, 19, 0, 0));
    return arrow.get();
}

HICON__* applicationicon() {
    static std::unique_ptr<HICON__> icon = [] {
        std::vector<std::string> rows(32, std::string(32, ' '));
        for (int y = 2; y < 30; ++y)
            for (int x = 2; x < 30; ++x) rows[y][x] = (y == 2 || y == 29 || x == 2 || x == 29) ? 'X' : 'W';
        // These pointers borrow from rows, which is enough because makeicon copies the pixels
        // before the lambda returns.
        std::vector<const char*> p;
        for (auto& r : rows) p.push_back(r.c_str());
        return std::unique_ptr<HICON__>(makeicon(p.data(), 32, 16, 16));
    }();
    return icon.get();
}

// Owns the bitmaps made by GetIconInfo; the handle is the object's address, which stays the same
// when the vector grows.
std::vector<std::unique_ptr<HBITMAP__>> gbitmaps;
// GetStockObject accepts indexes up to NULL_BRUSH, so the array must have an entry for each of
// them.
HBRUSH__ gstock[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
HDC__ gwindowdc;
std::vector<std::unique_ptr<HDC__>> gmemorydcs;

// Looks the handle up by address without reading through it, so brushes, null and deleted bitmaps
// give nullptr.
HBITMAP__* asbitmap(HGDIOBJ h) {
    for (auto& b : gbitmaps)
        if (b.get() == h) return b.get();
    return nullptr;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Only the system's cursors exist; every one of them looks like the arrow here.
    if (instance || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return arrowcursor();
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (instance || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return applicationicon();
}

HICON ExtractIconW(HINSTANCE, LPCWSTR, UINT) {
    // The executable carries no icons.
    return nullptr;
}

// Both icons are shared and live until the program ends, so nothing is freed: the result only
// tells whether the handle is one of them.
BOOL DestroyIcon(HICON icon) { return icon == arrowcursor() || icon == applicationicon(); }

// Each call makes a new mask bitmap, which the caller must release with DeleteObject.
BOOL GetIconInfo(HICON icon, PICONINFO info) {
    if (!info || (icon != arrowcursor() && icon != applicationicon())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A monochrome icon: the AND mask above the image in one bitmap of twice the height.
    auto mask = std::make_unique<HBITMAP__>();
    mask->width = icon->width;
    mask->height = icon->height * 2;
    mask->bits = 1;
    mask->pixels.resize(static_cast<size_t>(mask->width) * mask->height);
    for (int i = 0; i < icon->width * icon->height; ++i) {
        mask->pixels[i] = icon->andmask[i] ? 0x00FFFFFFu : 0;
        // The image starts one icon height further down: for 32 by 32, mask pixels fill 0 to 1023
        // and image pixels 1024 to 2047.
        mask->pixels[i + icon->width * icon->height] = icon->image[i] ? 0x00FFFFFFu : 0;
    }
    info->fIcon = icon == applicationicon();
    info->xHotspot = icon->hotx;
    info->yHotspot = icon->hoty;
    // Taken before the move into gbitmaps, which empties the local pointer but leaves the bitmap
    // at the same address.
    info->hbmMask = mask.get();
    info->hbmColor = nullptr;
    gbitmaps.push_back(std::move(mask));
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
    HBITMAP__* b = asbitmap(object);
    if (!b) return 0;
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    // Monochrome rows are reported as packed bits rounded up to 16, so a width of 32 gives 4
    // bytes, whatever the storage in pixels.
    bm.bmWidthBytes = b->bits == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bits);
    bm.bmBits = nullptr;
    std::memcpy(out, &bm, sizeof bm);
    return sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ object) {
    for (auto it = gbitmaps.begin(); it != gbitmaps.end(); ++it)
        if (it->get() == object) {
            gbitmaps.erase(it);
            return TRUE;
        }
    // Stock objects report success but stay in place, so they can be fetched and deleted any
    // number of times.
    for (auto& s : gstock)
        if (&s == object) return TRUE;
    return FALSE;
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > NULL_BRUSH) return nullptr;
    return &gstock[index];
}

HGDIOBJ SelectObject(HDC, HGDIOBJ) { return nullptr; }

// Every window shares this one context, and ReleaseDC has nothing to undo.
HDC GetDC(HWND) { return &gwindowdc; }

int ReleaseDC(HWND, HDC) { return 1; }

HDC CreateCompatibleDC(HDC) {
    gmemorydcs.push_back(std::make_unique<HDC__>());
    return gmemorydcs.back().get();
}

BOOL DeleteDC(HDC dc) {
    for (auto it = gmemorydcs.begin(); it != gmemorydcs.end(); ++it)
        if (it->get() == dc) {
            gmemorydcs.erase(it);
            return TRUE;
        }
    // The shared window context is accepted without being freed; an unknown handle gives FALSE.
    return dc == &gwindowdc;
}

// Works in two steps: with null bits it fills in the header and returns the height; with a buffer
// it copies rows and returns how many.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    HBITMAP__* b = asbitmap(bitmap);
    if (!b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bits);
        h.biCompression = BI_RGB;
        // Rows here are padded to 4 bytes, unlike the 2 in GetObjectW: a monochrome 32 by 64 mask
        // gives 4 * 64 = 256.
        h.biSizeImage =
            static_cast<DWORD>((b->bits == 1 ? ((b->width + 31) / 32) * 4 : b->width * 4) * b->height);
        return b->height;
    }
    // Pixels are delivered only as 32-bit, so after querying a monochrome bitmap the caller must
    // change biBitCount from 1 to 32 before asking for the data.
    if (h.biBitCount != 32 || h.biWidth != b->width || h.biCompression != BI_RGB) return 0;
    bool bottomup = h.biHeight > 0;
    UINT total = static_cast<UINT>(b->height);
    if (start >= total) return 0;
    // The test above keeps this subtraction from wrapping. With 64 rows, start 60 and 10 lines
    // asked for, 4 are copied.
    lines = std::min(lines, total - start);
    auto* out = static_cast<uint32_t*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        UINT line = start + i;  // counted from the bottom for a bottom-up request
        int row = bottomup ? static_cast<int>(total - 1 - line) : static_cast<int>(line);
        // Output begins at the start of the buffer whatever start is, so the buffer needs room for
        // the copied lines only.
        std::memcpy(out + static_cast<size_t>(i) * b->width, &b->pixels[static_cast<size_t>(row) * b->width],
                    static_cast<size_t>(b->width) * 4);
    }
    return static_cast<int>(lines);
}

void InitCommonControls() {}
