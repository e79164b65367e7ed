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
const SCRIPT_LOGATTR* fallbacklogattr(SCRIPT_STRING_ANALYSIS) { return nullptr; }
const int* fallbackoutchars(SCRIPT_STRING_ANALYSIS) { return nullptr; }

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
HMODULE gScriptModule = nullptr;

// ---------------------------------------------------------------------------------------
// Input-method function table. Nothing loads an input-method library here, so every entry
// keeps its fallback; each reports failure.

using ContextFn = void* (*)(HWND);
using ReleaseContextFn = BOOL (*)(HWND, void*);
using AssociateFn = void* (*)(HWND, void*);
using StatusFn = BOOL (*)(void*);
using ConversionFn = BOOL (*)(void*, DWORD*, DWORD*);
using IsImeFn = BOOL (*)(void*);
using FileNameFn = UINT (*)(void*, char*, UINT);
using CompositionFn = LONG (*)(void*, DWORD, void*, DWORD);

void* nocontext(HWND) { return nullptr; }
BOOL releasenothing(HWND, void*) {
    return TRUE;  // there is nothing to release
}
void* associatenothing(HWND, void*) { return nullptr; }
BOOL nostatus(void*) { return FALSE; }
BOOL noconversion(void*, DWORD*, DWORD*) { return FALSE; }
BOOL notime(void*) { return FALSE; }
UINT nofilename(void*, char*, UINT) { return 0; }
LONG nocomposition(void*, DWORD, void*, DWORD) {
    return -2;  // IMM_ERROR_GENERAL
}

struct ImeTable {
    ContextFn getcontext = nocontext;
    ReleaseContextFn releasecontext = releasenothing;
    AssociateFn associatecontext = associatenothing;
    StatusFn getopenstatus = nostatus;
    ConversionFn getconversionstatus = noconversion;
    IsImeFn isime = notime;
    FileNameFn getimefilename = nofilename;
    CompositionFn getcompositionstring = nocomposition;
};

ImeTable gIme;
bool gImeEnabled = false;
void* gDefaultContext = nullptr;

// The composition buffer and the candidate list, built before the program's entry; their
// construction makes sure the complex-script library has been looked for.
struct CandidateList {
    wchar_t candidates[10][256] = {};
    TextBuffer buffer{2};
    CandidateList() { loaduniscribe(); }
};

struct ScriptLoader {
    ScriptLoader() { loaduniscribe(); }
};

ScriptLoader gScriptLoader;
TextBuffer gCompositionBuffer;
CandidateList gCandidateList;

}  // namespace

void loaduniscribe() {
    if (gScriptModule) return;
    static const wchar_t kname[] = L"\\usp10.dll";
    wchar_t path[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryW(path, MAX_PATH + 1);
    size_t namelength = std::wcslen(kname);
    if (n == 0 || n > MAX_PATH || n + namelength > MAX_PATH) return;
    std::wmemcpy(path + n, kname, namelength + 1);
    gScriptModule = LoadLibraryW(path);
    if (!gScriptModule) return;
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

void unloaduniscribe() {
    if (gScriptModule) {
        gScript = ScriptTable();
        FreeLibrary(gScriptModule);
        gScriptModule = nullptr;
    }
    // No input-method library is ever loaded; its table only goes back to the fallbacks.
    gIme = ImeTable();
}

bool uniscribeloaded() { return gScriptModule != nullptr; }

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

bool imeenabled() { return gImeEnabled; }

bool imemsgproc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (!gImeEnabled) return false;
    switch (msg) {
        case WM_IME_STARTCOMPOSITION: gCompositionBuffer.settext(L""); return false;
        case WM_ACTIVATEAPP:
        case WM_INPUTLANGCHANGE: {
            void* context = gIme.getcontext(hwnd);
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

void imesavedefaultcontext(HWND hwnd) { gDefaultContext = gIme.associatecontext(hwnd, nullptr); }

void* imedefaultcontext() { return gDefaultContext; }

// ---------------------------------------------------------------------------------------
// TextBuffer

TextBuffer::TextBuffer(int initialcapacity) {
    if (initialcapacity > 0) grow(initialcapacity);
}

TextBuffer::~TextBuffer() {
    delete[] data;
    if (analysis) scriptstringfree(&analysis);
}

bool TextBuffer::grow(int wanted) {
    if (capacity >= MAXCAPACITY) return false;
    long long size;
    if (wanted != -1 && wanted >= capacity * 2)
        size = 2LL * wanted;
    else
        size = capacity ? 2LL * capacity : 256;
    if (size > MAXCAPACITY) size = MAXCAPACITY;
    wchar_t* fresh = new (std::nothrow) wchar_t[static_cast<size_t>(size)];
    if (!fresh) return false;
    std::wmemset(fresh, 0, static_cast<size_t>(size));
    if (data) {
        std::wmemcpy(fresh, data, static_cast<size_t>(capacity));
        delete[] data;
    }
    data = fresh;
    capacity = static_cast<int>(size);
    return true;
}

bool TextBuffer::settext(const wchar_t* text) {
    if (!text) text = L"";
    size_t length = std::wcslen(text);
    if (length + 1 >= static_cast<size_t>(MAXCAPACITY)) return false;
    int needed = static_cast<int>(length) + 1;
    while (capacity < needed)
        if (!grow()) return false;
    std::wmemcpy(data, text, static_cast<size_t>(needed));
    pending = true;
    return true;
}
