// The dialog's input-method and complex-script layer. No control of the framework edits
// text, so the layer stays switched off: its input-method entry points are fallbacks that
// report failure, and the complex-script library is looked for in the system folder and
// its absence leaves fallbacks in place.
#pragma once

#include "platform/win32/windows.h"

using ScriptStringAnalysis = SCRIPT_STRING_ANALYSIS;

// A growable UTF-16 string of at most 65535 units.
class TextBuffer {
  public:
    static constexpr int MAXCAPACITY = 65535;

    explicit TextBuffer(int initialcapacity = 0);
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Makes room: twice the capacity (256 for an empty buffer), or twice `wanted` when that
    // is at least twice the capacity; never above MAXCAPACITY. False when it cannot grow.
    bool grow(int wanted = -1);
    // Copies the text in; false (the old text kept) when it would need MAXCAPACITY units or more.
    bool settext(const wchar_t* text);
    const wchar_t* gettext() const { return data ? data : L""; }
    int getcapacity() const { return capacity; }
    bool analysispending() const { return pending; }

  private:
    wchar_t* data = nullptr;
    int capacity = 0;
    bool pending = true;
    ScriptStringAnalysis analysis = nullptr;
};

// The layer's message hook: true when it consumed the message (never, while switched off).
bool imemsgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Whether the layer is switched on; nothing switches it on.
bool imeenabled();

// Loads the complex-script library once from the system folder; without it the fallbacks stay.
void loaduniscribe();
// Puts every entry back to its fallback and frees the library.
void unloaduniscribe();
// Whether the complex-script library is loaded.
bool uniscribeloaded();

// The input-method entries the layer calls. No input-method library is loaded into them,
// so each keeps a fallback that reports failure: 0 (null or FALSE), except the text-frame
// switch, which has nothing to turn off and says TRUE, and the composition string, which
// answers IMM_ERROR_GENERAL.
struct InputMethodTable {
    void* (*lockcontext)(HIMC);
    BOOL (*unlockcontext)(HIMC);
    void* (*lockcomponent)(void*);
    BOOL (*unlockcomponent)(void*);
    BOOL (*disabletextframeservice)(DWORD);
    LONG (*getcompositionstring)(HIMC, DWORD, void*, DWORD);
    DWORD (*getcandidatelist)(HIMC, DWORD, void*, DWORD);
    HIMC (*getcontext)(HWND);
    BOOL (*releasecontext)(HWND, HIMC);
    HIMC (*associatecontext)(HWND, HIMC);
    BOOL (*getopenstatus)(HIMC);
    BOOL (*setopenstatus)(HIMC, BOOL);
    BOOL (*getconversionstatus)(HIMC, DWORD*, DWORD*);
    HWND (*getdefaultimewindow)(HWND);
    UINT (*getimefilename)(HKL, char*, UINT);
    UINT (*getvirtualkey)(HWND);
    BOOL (*notifyime)(HIMC, DWORD, DWORD, DWORD);
    BOOL (*setconversionstatus)(HIMC, DWORD, DWORD);
    BOOL (*simulatehotkey)(HWND, DWORD);
    BOOL (*isime)(HKL);
};

// The reading-window entries of an input-method module ("GetReadingString" and
// "ShowReadingWindow").
struct ImeModuleTable {
    UINT (*getreadingstring)(HIMC, UINT, wchar_t*, INT*, BOOL*, UINT*);
    BOOL (*showreadingwindow)(HIMC, BOOL);
};

// The version-information entries, used to tell an input method's version.
struct VersionTable {
    DWORD (*getfileversioninfosize)(const char*, DWORD*);
    BOOL (*getfileversioninfo)(const char*, DWORD, DWORD, void*);
    BOOL (*verqueryvalue)(const void*, const char*, void**, UINT*);
};

const InputMethodTable& inputmethodtable();
const ImeModuleTable& imemoduletable();
const VersionTable& versiontable();
// Whether any input-method, input-method module or version library is loaded (never).
bool imelibrariesloaded();

// What the switched-on layer does for three messages; imemsgproc reaches them only with the
// switch on. The composition reset empties the composition string, its caret and attributes.
void imeresetcomposition();
// Rebuilds the list of installed input locales; returns how many are input methods.
int imerebuildlocales();
// The input-locale and reading-window checks for the current keyboard layout; true when the
// layout is an input method whose reading window the layer would draw itself.
bool imechecklocale();
// The composition state the reset clears.
const wchar_t* imecompositiontext();
int imecompositioncaret();
// The installed input locales from the last rebuild.
int imelocalecount();

// The device-creation step of the dialog resources: saves the window's default input
// context (null without an input-method library) and detaches it.
void imesavedefaultcontext(HWND hwnd);
// The saved default input context.
void* imedefaultcontext();

// The complex-script entries the text layer calls; each is a fallback until the library
// provides the function.
HRESULT scriptstringfree(ScriptStringAnalysis* analysis);
HRESULT scriptstringcptox(ScriptStringAnalysis analysis, int cp, BOOL trailing, int* x);
HRESULT scriptstringxtocp(ScriptStringAnalysis analysis, int x, int* cp, int* trailing);
const SCRIPT_LOGATTR* scriptstringlogattr(ScriptStringAnalysis analysis);
const int* scriptstringoutchars(ScriptStringAnalysis analysis);
