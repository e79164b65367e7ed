/*
 * Text layout and input-method calls go through tables of function pointers whose entries can be
 * called at any time, because each starts as a local fallback. Static objects trigger
 * loaduniscribe before the program's entry, and it replaces the script fallbacks with the
 * functions it finds; unloaduniscribe puts the fallbacks back and releases the modules. The
 * input-method functions keep the composition text, caret and locale list in file-wide state, and
 * imemsgproc watches window messages without consuming them. TextBuffer is the growing
 * wide-character store beneath the composition text, and it releases its script analysis through
 * the same table.
 */
#include "shell/framework/dialogime.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "shell/framework/apputil.h"

// ---------------------------------------------------------------------------------------
// Complex-script function table: fallbacks until the library provides the real functions.

namespace {

using DigitSubstitutionFn = decltype(&ScriptApplyDigitSubstitution);
using StringAnalyseFn = decltype(&ScriptStringAnalyse);
using StringCPtoXFn = decltype(&ScriptStringCPtoX);
using StringXtoCPFn = decltype(&ScriptStringXtoCP);
using StringFreeFn = decltype(&ScriptStringFree);
using LogAttrFn = decltype(&ScriptString_pLogAttr);
using OutCharsFn = decltype(&ScriptString_pcOutChars);

// These take the place of null pointers, so callers need no check before a call. The HRESULT ones
// return a failure code, which sends callers down their ordinary error path.
HRESULT fallbackdigitsubstitution(const SCRIPT_DIGITSUBSTITUTE*, SCRIPT_CONTROL*, SCRIPT_STATE*) {
    return E_NOTIMPL;
}
HRESULT fallbackanalyse(HDC, const void*, int, int, int, DWORD, int, SCRIPT_CONTROL*, SCRIPT_STATE*,
                        const int*, SCRIPT_TABDEF*, const BYTE*, SCRIPT_STRING_ANALYSIS*) {
    return E_NOTIMPL;
}
HRESULT fallbackcptox(SCRIPT_STRING_ANALYSIS, int, BOOL, int*) { return E_NOTIMPL; }
HRESULT fallbackxtocp(SCRIPT_STRING_ANALYSIS, int, int*, int*) { return E_NOTIMPL; }
HRESULT fallbackfree(SCRIPT_STRING_ANALYSIS*) { return E_NOTIMPL; }
// Here null is the failure answer, so callers must test the pointer before reading through it.
const SCRIPT_LOGATTR* fallbacklogattr(SCRIPT_STRING_ANALYSIS) { return nullptr; }
const int* fallbackoutchars(SCRIPT_STRING_ANALYSIS) { return nullptr; }

// The member initialisers make a fresh ScriptTable a complete set of fallbacks, which is what
// unloaduniscribe relies on to reset it.
struct ScriptTable {
    DigitSubstitutionFn applydigitsubstitution = fallbackdigitsubstitution;
    StringAnalyseFn stringanalyse = fallbackanalyse;
    StringCPtoXFn stringcptox = fallbackcptox;
    StringXtoCPFn stringxtocp = fallbackxtocp;
    StringFreeFn stringfree = fallbackfree;
    LogAttrFn logattr = fallbacklogattr;
    OutCharsFn outchars = fallbackoutchars;
};

// Plain data, so that it is usable from every static initializer and destructor.
ScriptTable gScript;
// Besides owning the library, this handle is the loaded flag: loaduniscribe returns at once while
// it is set.
HMODULE gScriptModule = nullptr;

// ---------------------------------------------------------------------------------------
// Input-method, input-method module and version tables. Nothing loads a library into them
// here, so every entry keeps its fallback and reports failure.

constexpr InputMethodTable kImeFallbacks = {
    [](HIMC) -> void* { return nullptr; },
    [](HIMC) -> BOOL { return FALSE; },
    [](void*) -> void* { return nullptr; },
    [](void*) -> BOOL { return FALSE; },
    [](DWORD) -> BOOL { return TRUE; },  // there is no text frame service to turn off
    [](HIMC, DWORD, void*, DWORD) -> LONG { return IMM_ERROR_GENERAL; },
    [](HIMC, DWORD, void*, DWORD) -> DWORD { return 0; },
    [](HWND) -> HIMC { return nullptr; },
    [](HWND, HIMC) -> BOOL { return FALSE; },
    [](HWND, HIMC) -> HIMC { return nullptr; },
    [](HIMC) -> BOOL { return FALSE; },
    [](HIMC, BOOL) -> BOOL { return FALSE; },
    [](HIMC, DWORD*, DWORD*) -> BOOL { return FALSE; },
    [](HWND) -> HWND { return nullptr; },
    [](HKL, char*, UINT) -> UINT { return 0; },
    [](HWND) -> UINT { return 0; },
    [](HIMC, DWORD, DWORD, DWORD) -> BOOL { return FALSE; },
    [](HIMC, DWORD, DWORD) -> BOOL { return FALSE; },
    [](HWND, DWORD) -> BOOL { return FALSE; },
    [](HKL) -> BOOL { return FALSE; },
};

// A reading string length of 0 means there is none, so with this entry imechecklocale answers
// false.
constexpr ImeModuleTable kImeModuleFallbacks = {
    [](HIMC, UINT, wchar_t*, INT*, BOOL*, UINT*) -> UINT { return 0; },
    [](HIMC, BOOL) -> BOOL { return FALSE; },
};

constexpr VersionTable kVersionFallbacks = {
    [](const char*, DWORD*) -> DWORD { return 0; },
    [](const char*, DWORD, DWORD, void*) -> BOOL { return FALSE; },
    [](const void*, const char*, void**, UINT*) -> BOOL { return FALSE; },
};

// The working tables are writable copies; the constants stay untouched so that unloading can
// restore them.
InputMethodTable gIme = kImeFallbacks;
ImeModuleTable gImeModule = kImeModuleFallbacks;
VersionTable gVersion = kVersionFallbacks;
HMODULE gImeLibrary = nullptr;
HMODULE gImeModuleLibrary = nullptr;
HMODULE gVersionLibrary = nullptr;

bool gImeEnabled = false;
void* gDefaultContext = nullptr;

// The composition state the switched-on layer would edit.
int gCompositionCaret = 0;
BYTE gCompositionAttributes[256] = {};

// The installed input locales, rebuilt when the program is activated.
struct InputLocale {
    HKL layout = nullptr;
    bool inputmethod = false;
};
constexpr int kMaxLocales = 64;
InputLocale gLocales[kMaxLocales];
int gLocaleCount = 0;

// The composition buffer and the candidate list, built before the program's entry; their
// construction makes sure the complex-script library has been looked for.
struct CandidateList {
    wchar_t candidates[10][256] = {};
    // The constructor of TextBuffer passes 2 to grow, which doubles the request, so this buffer
    // starts with room for 4 characters.
    TextBuffer buffer{2};
    CandidateList() { loaduniscribe(); }
};

struct ScriptLoader {
    ScriptLoader() { loaduniscribe(); }
};

// Objects in one source file are constructed in order of definition, so this loader runs before
// the buffers below it. The second call, from CandidateList, then does nothing if the library was
// found and tries again if it was not.
ScriptLoader gScriptLoader;
TextBuffer gCompositionBuffer;
CandidateList gCandidateList;

}  // namespace

// The library is loaded by its full path in the system directory, not through the usual search
// order. Any early return leaves the handle null and the fallbacks in place, so a later call can
// try again.
void loaduniscribe() {
    if (gScriptModule) return;
    static const wchar_t kname[] = L"\\usp10.dll";
    wchar_t path[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryW(path, MAX_PATH + 1);
    size_t namelength = std::wcslen(kname);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small.
    // The last test leaves room for the terminator: a directory of 19 characters plus the 10 of
    // the name gives 29, well within MAX_PATH.
    if (n == 0 || n > MAX_PATH || n + namelength > MAX_PATH) return;
    std::wmemcpy(path + n, kname, namelength + 1);
    gScriptModule = LoadLibraryW(path);
    if (!gScriptModule) return;
    // Each function is looked up by itself, so a missing one keeps its fallback while the others
    // still take effect.
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptApplyDigitSubstitution"))
        gScript.applydigitsubstitution = procaddressas<DigitSubstitutionFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptStringAnalyse"))
        gScript.stringanalyse = procaddressas<StringAnalyseFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptStringCPtoX"))
        gScript.stringcptox = procaddressas<StringCPtoXFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptStringXtoCP"))
        gScript.stringxtocp = procaddressas<StringXtoCPFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptStringFree"))
        gScript.stringfree = procaddressas<StringFreeFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptString_pLogAttr"))
        gScript.logattr = procaddressas<LogAttrFn>(p);
    if (FARPROC p = GetProcAddress(gScriptModule, "ScriptString_pcOutChars"))
        gScript.outchars = procaddressas<OutCharsFn>(p);
}

namespace {
// Clearing the handle makes a second call harmless and lets loaduniscribe load the library again.
void freemodule(HMODULE* module) {
    if (*module) FreeLibrary(*module);
    *module = nullptr;
}
}  // namespace

void unloaduniscribe() {
    // The table is reset before the library is freed, so no entry is left pointing into unloaded
    // code. Analyses made by the real library must be freed before this, because afterwards
    // scriptstringfree reaches only the fallback and releases nothing.
    if (gScriptModule) gScript = ScriptTable();
    freemodule(&gScriptModule);
    // The other tables are never loaded; each goes back to its fallbacks all the same.
    gIme = kImeFallbacks;
    freemodule(&gImeLibrary);
    gImeModule = kImeModuleFallbacks;
    freemodule(&gImeModuleLibrary);
    gVersion = kVersionFallbacks;
    freemodule(&gVersionLibrary);
}

bool uniscribeloaded() { return gScriptModule != nullptr; }

// This and the next four functions forward to whatever the table holds now, so they can be called
// with or without the library.
HRESULT scriptstringfree(ScriptStringAnalysis* analysis) { return gScript.stringfree(analysis); }
HRESULT scriptstringcptox(ScriptStringAnalysis analysis, int cp, BOOL trailing, int* x) {
    return gScript.stringcptox(analysis, cp, trailing, x);
}
HRESULT scriptstringxtocp(ScriptStringAnalysis analysis, int x, int* cp, int* trailing) {
    return gScript.stringxtocp(analysis, x, cp, trailing);
}
const SCRIPT_LOGATTR* scriptstringlogattr(ScriptStringAnalysis analysis) { return gScript.logattr(analysis); }
const int* scriptstringoutchars(ScriptStringAnalysis analysis) { return gScript.outchars(analysis); }

// ---------------------------------------------------------------------------------------
// Input method

const InputMethodTable& inputmethodtable() { return gIme; }
const ImeModuleTable& imemoduletable() { return gImeModule; }
const VersionTable& versiontable() { return gVersion; }
bool imelibrariesloaded() { return gImeLibrary || gImeModuleLibrary || gVersionLibrary; }

bool imeenabled() { return gImeEnabled; }

// Caret and attributes are reset together with the text, since they describe positions in it. The
// buffer keeps its memory for the next composition.
void imeresetcomposition() {
    gCompositionBuffer.settext(L"");
    gCompositionCaret = 0;
    std::memset(gCompositionAttributes, 0, sizeof gCompositionAttributes);
}

const wchar_t* imecompositiontext() { return gCompositionBuffer.gettext(); }
int imecompositioncaret() { return gCompositionCaret; }

// The result counts only the layouts that are input methods; imelocalecount gives the number of
// all layouts stored. Entries past gLocaleCount may be left over from a longer earlier list and
// must not be read.
int imerebuildlocales() {
    HKL layouts[kMaxLocales] = {};
    int count = GetKeyboardLayoutList(kMaxLocales, layouts);
    if (count < 0) count = 0;
    if (count > kMaxLocales) count = kMaxLocales;
    int inputmethods = 0;
    for (int i = 0; i < count; ++i) {
        gLocales[i].layout = layouts[i];
        gLocales[i].inputmethod = gIme.isime(layouts[i]) != FALSE;
        if (gLocales[i].inputmethod) ++inputmethods;
    }
    gLocaleCount = count;
    return inputmethods;
}

int imelocalecount() { return gLocaleCount; }

// The answer is true only when the current layout is an input method, has a file name and reports
// a reading string. In that case its own reading window is turned off.
bool imechecklocale() {
    HKL layout = GetKeyboardLayout(0);
    if (!gIme.isime(layout)) return false;
    char filename[MAX_PATH + 1] = {};
    if (gIme.getimefilename(layout, filename, MAX_PATH) == 0) return false;
    // An input method that offers its reading string lets the layer draw the reading window.
    HIMC context = gIme.getcontext(nullptr);
    // A length of 0 with null pointers only asks for the size; no text is copied.
    UINT length = gImeModule.getreadingstring(context, 0, nullptr, nullptr, nullptr, nullptr);
    if (length != 0) gImeModule.showreadingwindow(context, FALSE);
    if (context) gIme.releasecontext(nullptr, context);
    return length != 0;
}

// Each path returns false, so the caller goes on handling the message. WM_ACTIVATEAPP arrives on
// gaining and on losing activation, and the locales are rebuilt both times because wparam is not
// looked at.
bool imemsgproc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (!gImeEnabled) return false;
    switch (msg) {
        case WM_IME_STARTCOMPOSITION: imeresetcomposition(); return false;
        case WM_ACTIVATEAPP: imerebuildlocales(); return false;
        case WM_INPUTLANGCHANGE: {
            imechecklocale();
            HIMC context = gIme.getcontext(hwnd);
            if (context) {
                DWORD conversion = 0, sentence = 0;
                gIme.getconversionstatus(context, &conversion, &sentence);
                gIme.releasecontext(hwnd, context);
            }
            return false;
        }
        default: return false;
    }
}

// Passing a null context detaches the window from its input context, and the result is kept for
// imedefaultcontext. Another call overwrites the kept value.
void imesavedefaultcontext(HWND hwnd) { gDefaultContext = gIme.associatecontext(hwnd, nullptr); }

void* imedefaultcontext() { return gDefaultContext; }

// ---------------------------------------------------------------------------------------
// TextBuffer

TextBuffer::TextBuffer(int initialcapacity) {
    // A failed allocation is not reported here. The buffer stays without storage, and settext
    // tries to grow it again.
    if (initialcapacity > 0) grow(initialcapacity);
}

TextBuffer::~TextBuffer() {
    delete[] data;
    if (analysis) scriptstringfree(&analysis);
}

// A request of at least twice the capacity is itself doubled; anything else, including -1, doubles
// the capacity, or gives 256 when there is none. From 256, a request for 600 gives 1200 and one
// for 300 gives 512. The size is capped at MAXCAPACITY, so success does not prove that the request
// fits, and a buffer already at the cap fails.
bool TextBuffer::grow(int wanted) {
    if (capacity >= MAXCAPACITY) return false;
    long long size;
    if (wanted != -1 && wanted >= capacity * 2)
        size = 2LL * wanted;
    else
        size = capacity ? 2LL * capacity : 256;
    if (size > MAXCAPACITY) size = MAXCAPACITY;
    // The new block is obtained before the old one is touched, so a failure leaves text and
    // capacity as they were.
    wchar_t* fresh = new (std::nothrow) wchar_t[static_cast<size_t>(size)];
    if (!fresh) return false;
    std::wmemset(fresh, 0, static_cast<size_t>(size));
    if (data) {
        // The whole old capacity is copied, and the zero fill covers the rest. Pointers into the
        // old block are invalid after this.
        std::wmemcpy(fresh, data, static_cast<size_t>(capacity));
        delete[] data;
    }
    data = fresh;
    capacity = static_cast<int>(size);
    return true;
}

// Null counts as empty text. If false is returned, the old text and pending are unchanged, though
// the capacity may have grown. The text must not overlap this buffer's own storage, because
// wmemcpy does not allow it.
bool TextBuffer::settext(const wchar_t* text) {
    if (!text) text = L"";
    size_t length = std::wcslen(text);
    if (length + 1 >= static_cast<size_t>(MAXCAPACITY)) return false;
    int needed = static_cast<int>(length) + 1;
    // Growth repeats until the terminator fits too: 600 characters need 601 places, so an empty
    // buffer goes through 256 and 512 to 1024.
    while (capacity < needed)
        if (!grow()) return false;
    std::wmemcpy(data, text, static_cast<size_t>(needed));
    pending = true;
    return true;
}
