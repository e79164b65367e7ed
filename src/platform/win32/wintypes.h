// Basic Windows-style types shared by our Win32, Direct3D 9, D3DX 9 and DirectSound 8
// layers. Sizes follow the 64-bit Windows model where the game depends on them:
// LONG and DWORD are 32 bits, handles and WPARAM/LPARAM are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#ifndef CONST
#define CONST const
#endif

using BYTE = uint8_t;
using UCHAR = uint8_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using UINT32 = uint32_t;
using INT = int32_t;
using INT32 = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using UINT64 = uint64_t;
using INT64 = int64_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using FLOAT = float;
using CHAR = char;
using WCHAR = wchar_t;
using HRESULT = int32_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using SIZE_T = size_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;

using VOID = void;
using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using PBOOL = BOOL*;
using PUINT = UINT*;

// Handles are distinct opaque pointer types so that they cannot be mixed up.
#define DROVANEL_DECLARE_HANDLE(name) \
    struct name##__;                  \
    using name = name##__*
// Each use creates an incomplete struct such as HWND__ and makes the handle name a pointer to it,
// so passing an HMENU where an HWND is expected fails to compile. HCURSOR and HMODULE below are
// plain aliases and stay interchangeable with HICON and HINSTANCE.
DROVANEL_DECLARE_HANDLE(HWND);
DROVANEL_DECLARE_HANDLE(HINSTANCE);
DROVANEL_DECLARE_HANDLE(HMONITOR);
DROVANEL_DECLARE_HANDLE(HMENU);
DROVANEL_DECLARE_HANDLE(HICON);
DROVANEL_DECLARE_HANDLE(HBRUSH);
DROVANEL_DECLARE_HANDLE(HACCEL);
DROVANEL_DECLARE_HANDLE(HHOOK);
DROVANEL_DECLARE_HANDLE(HDC);
DROVANEL_DECLARE_HANDLE(HFONT);
DROVANEL_DECLARE_HANDLE(HKEY);
DROVANEL_DECLARE_HANDLE(HIMC);
DROVANEL_DECLARE_HANDLE(HKL);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HANDLE = void*;
using HGLOBAL = HANDLE;
#undef DROVANEL_DECLARE_HANDLE

// All bits set, so this is not null: a plain null test lets it through, and callers must compare
// against it explicitly.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

struct RECT {
    LONG left, top, right, bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x, y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx, cy;
};

// Both views share the same eight bytes. On a little-endian machine, QuadPart 0x100000002 reads
// back as HighPart 1 and LowPart 2.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// The day of the week sits between month and day, so positional initialisers must include it.
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const GUID&;
using REFGUID = const GUID&;
using LPGUID = GUID*;
// Data1 to Data3 are compared first, so the byte loop runs only when they all match.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// Result codes.
#define S_OK (static_cast<HRESULT>(0))
// Non-negative, so SUCCEEDED accepts it; code that must tell it from S_OK has to compare the value
// directly.
#define S_FALSE (static_cast<HRESULT>(1))
// The failure codes have the top bit set, which the cast to a signed 32-bit type turns into a
// negative number. SUCCEEDED and FAILED test only that sign.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#define E_ABORT (static_cast<HRESULT>(0x80004004u))
#define E_UNEXPECTED (static_cast<HRESULT>(0x8000FFFFu))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Nothing is masked, so a code above 0xFFFF would spill into the facility bits. For example, (1,
// 7, 0x57) gives 0x80070057, the value of E_INVALIDARG.
#define MAKE_HRESULT(sev, fac, code)                                                                \
    (static_cast<HRESULT>((static_cast<uint32_t>(sev) << 31) | (static_cast<uint32_t>(fac) << 16) | \
                          static_cast<uint32_t>(code)))

// Word and byte packing.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
#define MAKEWORD(a, b) \
    (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// Narrowing each half to WORD first keeps a negative low half from overwriting the high one:
// MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b)                                            \
    (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(a)) | \
                       (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The DWORD step makes the widening zero-extend. Without it, a high word of 0x8000 or more would
// make the LONG negative and fill the upper 32 bits with ones.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// Going through short restores the sign, so a low word of 0xFFF6 yields -10 rather than 65526.
// Plain LOWORD would break coordinates left of or above the origin.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// The root of every COM-style interface of our layers. Objects are reference counted;
// Release deletes the object when the count reaches zero.
struct IUnknown {
    // By COM convention a successful query hands back a pointer that already holds a reference,
    // which the caller must release.
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    // Protected, so outside code cannot delete through an interface pointer and has to go through
    // Release.
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// Gives up one reference and clears the caller's own variable, which is why the pointer is taken
// by reference. A null pointer is skipped, so a repeated call does nothing, but other copies of
// the pointer are not cleared.
template <typename T>
inline void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}
