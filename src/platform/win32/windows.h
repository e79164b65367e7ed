// The Win32 subset the game and its framework call, declared by us and implemented on SDL2
// (win32_*.cpp). Names and values are the published Win32 ones; where Linux has no
// counterpart the functions record what they were asked and answer with fixed values.
#pragma once

#include <cstring>

#include "platform/win32/wintypes.h"

// ---------------------------------------------------------------------------------------
// More handle and basic types
// ---------------------------------------------------------------------------------------
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using HLOCAL = HANDLE;
// void (*)() so that casting a looked-up entry point to its real type draws no warning.
using FARPROC = void (*)();
using PROC = FARPROC;
using EXECUTION_STATE = DWORD;
using MMRESULT = UINT;
using LANGID = WORD;
using LPCTSTR = LPCWSTR;
using PWSTR = wchar_t*;
using PCWSTR = const wchar_t*;
using LPCGUID = const GUID*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM, LPARAM);

// The cast to WORD keeps the low 16 bits and the one to ULONG_PTR widens them without a sign, so
// 32512 becomes the pointer value 0x7F00. The result is a number dressed as a string pointer and
// must not be dereferenced; IS_INTRESOURCE tells the two apart.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
// True when nothing is set above the low 16 bits: 0x7F00 >> 16 is 0, while the address of a real
// string is larger. A null pointer passes the test too, so check for null first where it has its
// own meaning.
#define IS_INTRESOURCE(r) ((static_cast<ULONG_PTR>(reinterpret_cast<uintptr_t>(r)) >> 16) == 0)
// The step through DWORD drops the sign of the 32-bit value, so a high word of 0x8000 or more does
// not spread ones into the upper half of a wider LRESULT.
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Works on bytes, so use it only on plain records; n is a byte count, normally sizeof the record
// and not of the pointer to it.
#define ZeroMemory(p, n) memset((p), 0, (n))
#define INFINITE 0xFFFFFFFFu

// Zero and values whose top bit is already set pass through unchanged; the rest keep their low 16
// bits and gain facility 7 and the failure bit, so 2 (ERROR_FILE_NOT_FOUND) becomes 0x80070002.
// The argument is evaluated twice, once in the test and once in the chosen branch, so it should
// have no side effects.
#define HRESULT_FROM_WIN32(x)                             \
    (static_cast<HRESULT>(static_cast<uint32_t>(x)) <= 0  \
         ? static_cast<HRESULT>(static_cast<uint32_t>(x)) \
         : static_cast<HRESULT>((static_cast<uint32_t>(x) & 0x0000FFFFu) | (7u << 16) | 0x80000000u))
// The literal is unsigned; the cast makes it a negative HRESULT, which is what sign-based failure
// tests look for.
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0u))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))

// ---------------------------------------------------------------------------------------
// Error codes (GetLastError)
// ---------------------------------------------------------------------------------------
#define ERROR_SUCCESS 0
#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
// A different number from ERROR_NOT_ENOUGH_MEMORY (14 against 8), so a test for running out of
// memory has to name both.
#define ERROR_OUTOFMEMORY 14
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_ALREADY_EXISTS 183
#define ERROR_DEVICE_NOT_CONNECTED 1167
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_HOOK_FILTER 1426
#define ERROR_INVALID_HOOK_HANDLE 1404
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

// By the Win32 convention the value is read straight after the call that failed, since a later
// call may replace it.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---------------------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends a message loop: by the Win32 contract GetMessageW returns 0 on taking it. It is addressed
// to no window, so it is not something a window procedure gets to handle.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE 0x0051
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
// Lower bound of the key range for message filters. It equals WM_KEYDOWN, so a switch cannot have
// a case for both.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
// Upper bound of the key range. A filter of 0x0100 to 0x0109 takes keys and characters but leaves
// out the input method messages, which start at 0x010D.
#define WM_KEYLAST 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_KEYLAST 0x010F
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
// Lower bound of the mouse range, equal to WM_MOUSEMOVE.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
// The range up to here takes in both wheels and the X buttons, but not WM_MOUSEHOVER and
// WM_MOUSELEAVE, which lie at 0x02A1 and 0x02A3.
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_POWERBROADCAST 0x0218
#define WM_DEVICECHANGE 0x0219
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_IME_CONTROL 0x0283
#define WM_IME_COMPOSITIONFULL 0x0284
#define WM_IME_SELECT 0x0285
#define WM_IME_CHAR 0x0286
#define WM_IME_REQUEST 0x0288
#define WM_IME_KEYDOWN 0x0290
#define WM_IME_KEYUP 0x0291
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
// Start of the numbers a window class may use for its own messages; they mean something only to
// that class, so two classes may give the same number different meanings.
#define WM_USER 0x0400
// Start of the numbers for messages private to the application as a whole, kept clear of those
// counted up from WM_USER.
#define WM_APP 0x8000

// WM_SIZE kinds
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
// WM_ACTIVATE
#define WA_INACTIVE 0
// Found in the low word of wParam. WA_CLICKACTIVE is an activation as well, so compare with
// WA_INACTIVE instead of testing for WA_ACTIVE alone.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SYSCOMMAND
#define SC_SIZE 0xF000
// The low four bits of wParam are used by the system, so mask with 0xFFF0 before comparing: 0xF012
// & 0xFFF0 is 0xF010, a move.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170
// WM_NCHITTEST
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
// WM_MENUCHAR
#define MNC_IGNORE 0
// Belongs in the high word of the answer: MAKELRESULT(0, MNC_CLOSE) is 0x10000.
#define MNC_CLOSE 1
// WM_POWERBROADCAST
#define PBT_APMQUERYSUSPEND 0x0000
#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012
// The answer that refuses a PBT_APMQUERYSUSPEND. It is a particular value, so returning plain
// FALSE is not the same thing.
#define BROADCAST_QUERY_DENY 0x424D5144

// Mouse message flags and helpers
#define MK_LBUTTON 0x0001
// The MK_ values are bits that may be set together in the low word of a mouse message's wParam;
// they tell what was held down at the time.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
// Names the button an X button message is about, in the high word of wParam. It is not the
// held-down bit for the same button, MK_XBUTTON1, which is 0x0020 in the low word.
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
// One notch of an ordinary wheel. Finer wheels may report less at a time, so add up the amounts
// before dividing, or small turns round to nothing.
#define WHEEL_DELTA 120
// The cast to short restores the sign: a high word of 0xFF88 is -120, one notch back, where the
// bare HIWORD would give 65416.
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<short>(HIWORD(w)))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))

// Key message lParam bits
#define KF_EXTENDED 0x0100
// The KF_ bits are placed for the high word of lParam. Apply them to HIWORD(lParam), or shift them
// first: KF_ALTDOWN is then 0x20000000 and KF_REPEAT 0x40000000.
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// ---------------------------------------------------------------------------------------
// Virtual-key codes
// ---------------------------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_KANJI 0x19
#define VK_ESCAPE 0x1B
#define VK_CONVERT 0x1C
#define VK_NONCONVERT 0x1D
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
// The ten digits follow one another, so the key for digit n is VK_NUMPAD0 + n: 0x60 + 7 is 0x67.
// They are separate from the digits of the main row, 0x30 to 0x39.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// The function keys are consecutive, so key n is VK_F1 + n - 1: F12 is 0x70 + 11, or 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The left and right codes from here to VK_RMENU stand beside the sideless VK_SHIFT, VK_CONTROL
// and VK_MENU. Window key messages carry the sideless ones, while a low-level hook gets the sided
// ones in vkCode, so code shared by both has to accept either.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_VOLUME_MUTE 0xAD
#define VK_VOLUME_DOWN 0xAE
#define VK_VOLUME_UP 0xAF
#define VK_MEDIA_NEXT_TRACK 0xB0
#define VK_MEDIA_PREV_TRACK 0xB1
#define VK_MEDIA_STOP 0xB2
#define VK_MEDIA_PLAY_PAUSE 0xB3
// Which character the numbered VK_OEM_ keys give depends on the keyboard layout. Use them for key
// positions and take text from WM_CHAR.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2
// Stands in for the real key when an input method has taken it, so it should not be treated as a
// key binding.
#define VK_PROCESSKEY 0xE5
#define VK_PACKET 0xE7

// By the Win32 contract the top bit means held down, which makes the SHORT negative, and the
// lowest bit is the toggle of keys such as VK_CAPITAL. Test for < 0: a non-zero value may be the
// toggle alone.
SHORT GetKeyState(int virtualkey);
SHORT GetAsyncKeyState(int virtualkey);
// Fills one byte for each virtual-key code, so the buffer must have 256 of them. Here the
// held-down bit is 0x80 of the byte, not 0x8000 as in GetKeyState.
BOOL GetKeyboardState(BYTE* state256);

// ---------------------------------------------------------------------------------------
// Window classes, windows, styles
// ---------------------------------------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_NOCLOSE 0x0200

// Zero, so it cannot be tested with &: a window is overlapped when neither WS_POPUP nor WS_CHILD
// is set.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// Made of two bits, WS_BORDER and WS_DLGFRAME. A plain non-zero test is also true for a window
// that merely has a border; compare (style & WS_CAPTION) with WS_CAPTION.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// Comes to 0x00CF0000. As it holds several styles, clearing it takes away the caption, the menu
// box, the sizing frame and both buttons in one go.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_APPWINDOW 0x00040000u
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// The lowest int, -2147483648, which no real position uses. Test for it before doing arithmetic,
// since subtracting from it overflows.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// Negative indexes name the window's built-in values; indexes from 0 up are byte offsets into the
// cbWndExtra bytes asked for by its class.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
// The older names share the indexes of the pointer-sized ones. Read and write procedures and user
// data through the LongPtr functions, because a LONG may be too narrow for a pointer.
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_USERDATA GWLP_USERDATA
#define GWL_ID GWLP_ID
// Class indexes reuse window numbers: -8 is also GWLP_HWNDPARENT and -12 is also GWLP_ID. The
// compiler cannot tell them apart, so GCL names go only to the GetClassLong and SetClassLong
// functions.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCL_HCURSOR GCLP_HCURSOR

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// The same value as SW_SHOWNORMAL, as SW_MAXIMIZE is the same as SW_SHOWMAXIMIZED; a switch may
// name only one of each pair.
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// Several SWP_ flags switch something off, so leaving them out is a request: flags of 0 move, size
// and restack the window. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER, which is 7, leaves all three
// alone.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400

// These four are markers for the insertafter argument and not windows. HWND_TOP is simply null,
// and the signed cast makes -1 and -2 fill the whole pointer. An HWND points at a real record
// here, so compare with the markers before following one.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
#define WPF_ASYNCWINDOWPLACEMENT 0x0004

// The shorter class record. It has no size member and no small icon, so it cannot be cast to
// WNDCLASSEXW, whose members all sit further along.
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    // May be a string or, by the Win32 convention, a class atom in the form MAKEINTRESOURCEW
    // gives; check with IS_INTRESOURCE before reading it as text.
    LPCWSTR lpszClassName;
};
struct WNDCLASSEXW {
    // The caller sets this to sizeof(WNDCLASSEXW) before registering; it is how the record's
    // layout is recognised.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
using LPWNDCLASSW = WNDCLASSW*;
using LPWNDCLASSEXW = WNDCLASSEXW*;

// Reaches the window procedure through the lParam of WM_NCCREATE and WM_CREATE and carries the
// arguments given to CreateWindowExW.
struct CREATESTRUCTW {
    // The param argument of CreateWindowExW, unchanged. It is the usual way to give a window
    // procedure its object before the creating call has returned.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of the arguments of CreateWindowExW.
    // Fill these in by name, as a list in argument order would swap them without a warning.
    int cy;
    int cx;
    int y;
    int x;
    // Signed, unlike the DWORD style passed in, so a WS_POPUP window shows a negative number here;
    // test it with & and not by comparing sizes.
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct MSG {
    // Null for messages that belong to no window, WM_QUIT among them.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

struct WINDOWPLACEMENT {
    // Set to sizeof(WINDOWPLACEMENT) by the caller before either placement call.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // The rectangle of the window in its restored state, which stays meaningful while the window
    // is minimized or maximized. That makes it the one to save between runs.
    RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;

// Comes filled in with WM_GETMINMAXINFO; the window procedure changes the limits in place through
// lParam.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

// Filled by BeginPaint and handed back to EndPaint. The two calls go in pairs, inside the handling
// of WM_PAINT.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Gives 0 on failure, otherwise an atom for the class. Registering a name already in use is a
// failure, for which ERROR_CLASS_ALREADY_EXISTS is the code.
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
BOOL UnregisterClassW(LPCWSTR classname, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR classname, WNDCLASSW* out);
HWND CreateWindowExW(DWORD exstyle, LPCWSTR classname, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Forwards with an extended style of 0, so a window that needs something like WS_EX_TOPMOST from
// the start has to be made with CreateWindowExW.
inline HWND CreateWindowW(LPCWSTR classname, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExW(0, classname, title, style, x, y, width, height, parent, menu, instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// By the Win32 contract the result says whether the window was visible before, not whether the
// call worked.
BOOL ShowWindow(HWND hwnd, int command);
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// maxcount is in characters and includes the ending null, so pass the element count of the array:
// with a four-byte wchar_t, sizeof would claim four times the room.
int GetWindowTextW(HWND hwnd, LPWSTR text, int maxcount);
// Client coordinates, so left and top are 0 and right and bottom are the size. GetWindowRect
// answers in screen coordinates and includes the frame; ClientToScreen links the two.
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL SetWindowPos(HWND hwnd, HWND insertafter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
DWORD GetClassLongW(HWND hwnd, int index);
// Takes the wanted client rectangle and grows it in place to the window rectangle. Left and top
// usually come back negative when starting from 0, so the window size is right - left by bottom -
// top, not right by bottom.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exstyle);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DestroyMenu(HMENU menu);

HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetDesktopWindow();

// ---------------------------------------------------------------------------------------
// Messages and the loop
// ---------------------------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
// With PM_NOREMOVE the message stays queued and the next peek finds it again, so a loop that
// handles what it peeks at needs this flag.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Returns at once, with FALSE when nothing is waiting, which suits a loop that draws between
// messages. Filter bounds of 0 and 0 let every message through.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filtermin, UINT filtermax, UINT removeflags);
// Waits for a message. By contract the BOOL has three outcomes: 0 for WM_QUIT, -1 for an error and
// anything else for a message, so a bare truth test takes an error for a message.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filtermin, UINT filtermax);
BOOL WaitMessage();
// Makes character messages out of key messages, so it comes before DispatchMessageW in the loop
// and after TranslateAcceleratorW has declined the message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure obtained earlier, as when one installed through GWLP_WNDPROC passes on what it
// does not handle to the one it replaced.
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns only when the window procedure has answered. PostMessageW queues the message and returns
// at once, so memory that lParam points to must outlive a posted message but not a sent one.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitcode);
DWORD GetMessageTime();

// Accelerators
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
    BYTE fVirt;
    // A virtual-key code when fVirt has FVIRTKEY, otherwise a character code; 0x70 is F1 in the
    // first case and the letter 'p' in the second.
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR tablename);
HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Non-zero means the key was turned into a command. The loop must then skip TranslateMessage and
// DispatchMessageW, or the key acts twice.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

// ---------------------------------------------------------------------------------------
// Cursor, capture, icons, a little GDI for the cursor bitmaps
// ---------------------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_HAND MAKEINTRESOURCEW(32649)
// The same number as IDC_ARROW. Cursors and icons are numbered apart, so the choice of LoadCursorW
// or LoadIconW decides which one is meant.
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

#define BI_RGB 0
#define DIB_RGB_COLORS 0

// Describes both icons and cursors: fIcon is FALSE for a cursor, the case in which the hotspot
// counts. By contract the bitmaps GetIconInfo puts here are the caller's to release with
// DeleteObject.
struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    // When hbmColor is null the mask holds two pictures, one above the other, so its height is
    // twice that of the cursor.
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included; step through rows by this and not by width
    // times pixel size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: positive starts with the bottom row, negative with the top
    // one. Take the absolute value before working out a buffer size.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Blue comes first in memory, so on a little-endian machine red 0x12, green 0x34 and blue 0x56
// read as the 32-bit value 0x00123456.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Room for a single colour. A bitmap with a longer table needs a larger block than
    // sizeof(BITMAPINFO), with the entries running on past this one.
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON ExtractIconW(HINSTANCE instance, LPCWSTR exepath, UINT index);
BOOL DestroyIcon(HICON icon);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Moves a counter up or down and returns it; the cursor shows while it is 0 or more. Two calls
// with FALSE therefore need two with TRUE.
int ShowCursor(BOOL show);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// A null rectangle sets the cursor free again.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL GetIconInfo(HICON icon, PICONINFO info);
int GetObjectW(HGDIOBJ object, int size, LPVOID out);
// A function and not a macro, so a method elsewhere that is also called GetObject keeps its name.
inline int GetObject(HGDIOBJ object, int size, LPVOID out) { return GetObjectW(object, size, out); }
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// Returns the object it replaces. Keep that and select it back before deleting the new object or
// the device context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// Ended with DeleteDC, whereas a context from GetDC goes back through ReleaseDC.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Bitmaps read back as the caller asks: 32-bit rows, bottom-up for a positive height.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);

void InitCommonControls();

// ---------------------------------------------------------------------------------------
// Monitors, display settings, system metrics and parameters
// ---------------------------------------------------------------------------------------
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
// A count of characters. Wide characters take four bytes here, so the arrays of this length fill
// 128 bytes, not the 64 they have on Windows.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

struct MONITORINFO {
    // Set by the caller to the size of the record it really passes. GetMonitorInfoW sees just a
    // MONITORINFO pointer, so this is what tells it whether szDevice is there to be filled.
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
// Derives from MONITORINFO, so its address can be passed as LPMONITORINFO without a cast.
struct MONITORINFOEXW : MONITORINFO {
    WCHAR szDevice[CCHDEVICENAME];
};
using LPMONITORINFO = MONITORINFO*;

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
inline BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) { return GetMonitorInfoW(monitor, info); }

// Passed in place of a mode number. Ordinary modes are counted from 0, so these two top values
// stay clear of them.
#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))
#define DM_POSITION 0x00000020u
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u

struct POINTL {
    LONG x, y;
};
// The display members of the device mode record (the printer members are not used).
struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    // DM_ bits naming the members that hold a value; the others are not to be relied on.
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
using LPDEVMODEW = DEVMODEW*;
// Device names are "\\.\DISPLAY1", "\\.\DISPLAY2", ... for SDL displays 0, 1, ...; null is the primary.
BOOL EnumDisplaySettingsW(LPCWSTR devicename, DWORD modenum, LPDEVMODEW mode);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
// Another name for SM_CXDLGFRAME, as SM_CXSIZEFRAME is for SM_CXFRAME; the equal numbers rule out
// separate cases in one switch.
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMOUSEBUTTONS 43
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_MOUSEWHEELPRESENT 75
// The left edge of the area spanning the displays. It is negative when one stands to the left of
// the primary, so 0 is not a safe lower limit for positions.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_TABLETPC 86
#define SM_MEDIACENTER 87
#define SM_REMOTESESSION 0x1000
int GetSystemMetrics(int index);

// Moves a rectangle by dx, dy; FALSE for a null rectangle.
BOOL OffsetRect(RECT* rect, int dx, int dy);

#define SPI_GETSCREENSAVEACTIVE 0x0010
// Each setting action here is its reading action plus one: 0x0010 and 0x0011, 0x0032 and 0x0033,
// 0x003A and 0x003B.
#define SPI_SETSCREENSAVEACTIVE 0x0011
#define SPI_GETWORKAREA 0x0030
#define SPI_GETFILTERKEYS 0x0032
#define SPI_SETFILTERKEYS 0x0033
#define SPI_GETTOGGLEKEYS 0x0034
#define SPI_SETTOGGLEKEYS 0x0035
#define SPI_GETSTICKYKEYS 0x003A
#define SPI_SETSTICKYKEYS 0x003B
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

// The lowest six bits mean the same in the SKF_, TKF_ and FKF_ sets. To silence a shortcut but
// keep the feature, clear the HOTKEYACTIVE and CONFIRMHOTKEY bits: 0x0F & ~0x0C leaves 0x03.
#define SKF_STICKYKEYSON 0x00000001
#define SKF_AVAILABLE 0x00000002
#define SKF_HOTKEYACTIVE 0x00000004
#define SKF_CONFIRMHOTKEY 0x00000008
#define SKF_HOTKEYSOUND 0x00000010
#define SKF_INDICATOR 0x00000020
#define SKF_AUDIBLEFEEDBACK 0x00000040
#define SKF_TRISTATE 0x00000080
#define SKF_TWOKEYSOFF 0x00000100
#define TKF_TOGGLEKEYSON 0x00000001
#define TKF_AVAILABLE 0x00000002
#define TKF_HOTKEYACTIVE 0x00000004
#define TKF_CONFIRMHOTKEY 0x00000008
#define TKF_HOTKEYSOUND 0x00000010
#define TKF_INDICATOR 0x00000020
#define FKF_FILTERKEYSON 0x00000001
#define FKF_AVAILABLE 0x00000002
#define FKF_HOTKEYACTIVE 0x00000004
#define FKF_CONFIRMHOTKEY 0x00000008
#define FKF_HOTKEYSOUND 0x00000010
#define FKF_INDICATOR 0x00000020
// From this bit on the sets differ: 0x40 is SKF_AUDIBLEFEEDBACK in the sticky keys record.
#define FKF_CLICKON 0x00000040

struct STICKYKEYS {
    UINT cbSize;
    DWORD dwFlags;
};
struct TOGGLEKEYS {
    UINT cbSize;
    DWORD dwFlags;
};
struct FILTERKEYS {
    UINT cbSize;
    DWORD dwFlags;
    DWORD iWaitMSec;
    DWORD iDelayMSec;
    DWORD iRepeatMSec;
    DWORD iBounceMSec;
};
// Two members of four bytes make 8 and six make 24. The build stops if UINT or DWORD changes
// width, which would upset the sizes callers put in cbSize and pass as uiparam.
static_assert(sizeof(STICKYKEYS) == 8 && sizeof(TOGGLEKEYS) == 8 && sizeof(FILTERKEYS) == 24);

// What pvparam points to depends on the action: a BOOL, a RECT or one of the key records above.
// The void pointer hides a mismatch from the compiler.
BOOL SystemParametersInfoW(UINT action, UINT uiparam, PVOID pvparam, UINT winini);
BOOL SystemParametersInfoA(UINT action, UINT uiparam, PVOID pvparam, UINT winini);

// ---------------------------------------------------------------------------------------
// Low-level keyboard hook
// ---------------------------------------------------------------------------------------
#define WH_KEYBOARD 2
#define WH_MOUSE 7
#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14
#define HC_ACTION 0
// These are the KF_ bits moved down by eight: KF_EXTENDED 0x0100 becomes 0x01, KF_ALTDOWN 0x2000
// becomes 0x20 and KF_UP 0x8000 becomes 0x80. The two sets are not interchangeable.
#define LLKHF_EXTENDED 0x00000001
#define LLKHF_INJECTED 0x00000010
#define LLKHF_ALTDOWN 0x00000020
#define LLKHF_UP 0x00000080

// What the hook procedure's lParam points to when its code is HC_ACTION; wParam then holds the key
// message, such as WM_KEYDOWN.
struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;
using LPKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

// Only WH_KEYBOARD_LL is supported; the procedure is called for every key event before
// it becomes a message, and a non-zero result swallows the key.
HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module, DWORD threadid);
BOOL UnhookWindowsHookEx(HHOOK hook);
// A hook procedure that does not swallow the key returns the result of this call, so that other
// hooks have their say.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------
// System: version, power, timing, modules, message boxes
// ---------------------------------------------------------------------------------------
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
// Not the same size as the wide record: five DWORDs and 128 bytes of text make 148, against 532
// with four-byte characters. Each caller sets dwOSVersionInfoSize from its own type.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
// Reports Windows NT 5.1.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
BOOL GetVersionExA(LPOSVERSIONINFOA info);

#define ES_SYSTEM_REQUIRED 0x00000001u
#define ES_DISPLAY_REQUIRED 0x00000002u
#define ES_USER_PRESENT 0x00000004u
#define ES_AWAYMODE_REQUIRED 0x00000040u
// Keeps the other flags in force until the next call that has this one; without it they count
// once. Passing it alone ends the request.
#define ES_CONTINUOUS 0x80000000u
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

// Counts are meaningful only as differences divided by the frequency: 1,500,000 counts at
// 1,000,000 a second are 1.5 seconds.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);
// Wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtract as DWORD and compare the
// difference: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms, across the wrap. The same care applies
// to timeGetTime.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
// Each successful call is matched by a timeEndPeriod with the same period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
DWORD timeGetTime();

// Critical sections (recursive, as on Windows).
struct CRITICAL_SECTION {
    // Raw storage: whatever the four functions keep here has to fit 64 bytes at an alignment of
    // 16. A section is used where it was initialized and is not copied or moved.
    alignas(16) unsigned char opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
// Comes before the first EnterCriticalSection, and DeleteCriticalSection after the last leave,
// when no thread holds or waits for the section.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Called once for each enter by the same thread: after two nested enters, the first leave still
// keeps other threads out.
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Libraries: answered from a built-in table of the few system libraries the game loads by
// name (d3d9, winmm, user32, usp10, xinput1_1); nothing is ever loaded from disk.
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// Cast the result to the function's exact type before calling it, and check for null first, which
// stands for a name that was not found.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR dest, DWORD size);

#define MB_OK 0x00000000u
// The low four bits hold one choice of buttons and the next four one icon; they are numbers and
// not separate flags. MB_YESNO | MB_ICONWARNING is 0x34: mask with 0x0F for 4 and 0xF0 for 0x30,
// as testing for MB_ICONERROR with & would also succeed.
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION 0x00000040u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
// The answers are all non-zero, so a bare truth test takes Cancel or No for agreement; compare
// with the one wanted.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// Always written to standard error; shown as a box only when a real display is there.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

// ---------------------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------------------
// The program's main hands its arguments over before anything asks for the command line.
void win32setcommandline(int argc, char** argv);
LPWSTR GetCommandLineW();
// By contract the array and its strings form one block, released by a single LocalFree on the
// returned pointer.
LPWSTR* CommandLineToArgvW(LPCWSTR commandline, int* count);
HLOCAL LocalFree(HLOCAL memory);

// ---------------------------------------------------------------------------------------
// Text conversion (the ANSI code page is UTF-8 here; wide text is UTF-32 wchar_t)
// ---------------------------------------------------------------------------------------
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
// A widecount of -1 reads up to the ending null and counts it in the result; a narrowsize of 0
// only asks for the size needed. One wide character can need several bytes: U+00E9 takes two.
int WideCharToMultiByte(UINT codepage, DWORD flags, LPCWSTR wide, int widecount, LPSTR narrow, int narrowsize,
                        LPCSTR defaultchar, LPBOOL useddefault);
// A character outside the 16-bit range gives a single wide one here, so the four bytes of U+1F600
// become one wchar_t and not a pair.
int MultiByteToWideChar(UINT codepage, DWORD flags, LPCSTR narrow, int narrowcount, LPWSTR wide,
                        int widesize);

// ---------------------------------------------------------------------------------------
// Folders, files and file times ('\' in names is taken as '/')
// ---------------------------------------------------------------------------------------
#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
// Combined with a folder number, as in CSIDL_APPDATA | CSIDL_FLAG_CREATE, which is 0x801A; remove
// it before comparing folder numbers.
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1
// CSIDL_APPDATA is $XDG_DATA_HOME, by default ~/.local/share.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
// Extends path where it stands and is given no size, so the buffer must have MAX_PATH characters
// and not just room for the first part.
BOOL PathAppendA(LPSTR path, LPCSTR more);
BOOL PathFileExistsA(LPCSTR path);

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
// The five dispositions are alternatives, not flags: 5 is TRUNCATE_EXISTING and not CREATE_NEW
// with OPEN_ALWAYS.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// Has every bit set, so a failed query looks like a directory, read-only and hidden at once.
// Compare with this value before testing attribute bits.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
// Declared but not defined, so callers can pass a pointer, in practice null, but cannot make one
// of these records.
struct TIME_ZONE_INFORMATION;
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
using LPFILETIME = FILETIME*;
using LPSYSTEMTIME = SYSTEMTIME*;

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
DWORD GetFileAttributesA(LPCSTR path);
DWORD GetFileAttributesW(LPCWSTR path);
// Failure is reported as INVALID_HANDLE_VALUE and not as null, so a null test does not catch it.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templatefile);
// At the end of the file the call still succeeds and sets the count to 0, so a reading loop has to
// look at the count as well as the result.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPVOID overlapped);
BOOL CloseHandle(HANDLE handle);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastaccess, LPFILETIME lastwrite);
// The result is shifted to local time but has the same type as before; nothing marks it, so take
// care not to convert it twice.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME out);
// Only the current zone (a null zone) is supported.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local);
void GetSystemTimeAsFileTime(LPFILETIME out);
void GetLocalTime(LPSYSTEMTIME out);

// ---------------------------------------------------------------------------------------
// Shell: opens http and https addresses in the browser; everything else is refused.
// ---------------------------------------------------------------------------------------
#define SE_ERR_ACCESSDENIED 5
// ShellExecute returns these through its HINSTANCE result: a value above 32 means success, and it
// is a number to compare and not a module to use.
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show);
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);

// ---------------------------------------------------------------------------------------
// Sound format record shared with our DirectSound layer
// ---------------------------------------------------------------------------------------
#define WAVE_FORMAT_PCM 1
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // nSamplesPerSec times nBlockAlign: 44100 samples a second at 4 bytes each are 176400.
    DWORD nAvgBytesPerSec;
    // Bytes for one sample of all channels, nChannels * wBitsPerSample / 8: 16-bit stereo gives 4.
    // Buffer positions and lengths should be multiples of it.
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // Counts the extra format bytes that follow the record, 0 for plain PCM; unlike the cbSize of
    // other records it is not the record's own size. The members take 18 bytes and alignment
    // rounds sizeof up to 20.
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// ---------------------------------------------------------------------------------------
// Complex script (Uniscribe), input methods and controllers: entry points that report
// failure, as on a system without those components.
// ---------------------------------------------------------------------------------------
using SCRIPT_STRING_ANALYSIS = void*;
// The flags are held as one word, so callers can zero or pass on the record but have no names for
// single flags.
struct SCRIPT_CONTROL {
    DWORD bits;
};
struct SCRIPT_STATE {
    WORD bits;
};
struct SCRIPT_DIGITSUBSTITUTE {
    DWORD NationalDigitLanguage_TraditionalDigitLanguage_DigitSubstitute;
    DWORD dwReserved;
};
struct SCRIPT_TABDEF {
    int cTabStops;
    int iScale;
    int* pTabStops;
    int iTabOrigin;
};
struct SCRIPT_LOGATTR {
    BYTE bits;
};
#define SSA_BREAK 0x00000040
#define SSA_GLYPHS 0x00000080
#define SSA_FALLBACK 0x00000020
#define SSA_LINK 0x00001000
#define USP_E_SCRIPT_NOT_IN_FONT (static_cast<HRESULT>(0x80040200u))
HRESULT ScriptApplyDigitSubstitution(const SCRIPT_DIGITSUBSTITUTE* sds, SCRIPT_CONTROL* control,
                                     SCRIPT_STATE* state);
HRESULT ScriptStringAnalyse(HDC dc, const void* string, int length, int glyphs, int charset, DWORD flags,
                            int reqwidth, SCRIPT_CONTROL* control, SCRIPT_STATE* state, const int* dx,
                            SCRIPT_TABDEF* tabdef, const BYTE* inclass, SCRIPT_STRING_ANALYSIS* analysis);
HRESULT ScriptStringCPtoX(SCRIPT_STRING_ANALYSIS analysis, int cp, BOOL trailing, int* x);
HRESULT ScriptStringXtoCP(SCRIPT_STRING_ANALYSIS analysis, int x, int* cp, int* trailing);
HRESULT ScriptStringFree(SCRIPT_STRING_ANALYSIS* analysis);
// Returns a pointer and not an HRESULT, so null is the only way it can report failure; check it
// before indexing.
const SCRIPT_LOGATTR* ScriptString_pLogAttr(SCRIPT_STRING_ANALYSIS analysis);
const int* ScriptString_pcOutChars(SCRIPT_STRING_ANALYSIS analysis);

// Negative, while a successful ImmGetCompositionStringW gives a length. Check the sign before
// using the result as a size.
#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)
#define GCS_COMPSTR 0x0008
// May arrive together with GCS_COMPSTR in the lParam of one WM_IME_COMPOSITION, so test each bit
// on its own and not as alternatives.
#define GCS_RESULTSTR 0x0800
#define NI_COMPOSITIONSTR 0x0015
#define CPS_CANCEL 0x0004
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Returns the context that was attached before. Passing null turns input methods off for the
// window, and the returned value is what turns them on again.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
// Sizes are in bytes for the wide form too; divide by sizeof(wchar_t) for a character count.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
BOOL ImmIsIME(HKL layout);
UINT ImmGetIMEFileNameA(HKL layout, LPSTR buffer, UINT size);
UINT ImmGetVirtualKey(HWND hwnd);
HKL GetKeyboardLayout(DWORD threadid);
int GetKeyboardLayoutList(int count, HKL* list);

// Game controllers: XInputEnable records the switch; no controller is ever connected.
struct XINPUT_STATE;
void XInputEnable(BOOL enable);
// Returns an error code, in which 0 would mean a controller is there, so compare with
// ERROR_SUCCESS; a plain truth test reads it backwards.
DWORD XInputGetState(DWORD user, XINPUT_STATE* state);
