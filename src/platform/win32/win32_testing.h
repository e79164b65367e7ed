// Test access to our Win32 layer: the event translator, its input state and the
// values the recorded-only functions were given.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/win32/windows.h"

// Turns one SDL event into the Win32 messages it produces (possibly none), updating the
// key, button and wheel state exactly as the message loop does. The messages are returned,
// not queued.
std::vector<MSG> win32translateevent(const SDL_Event& event);

// Forgets held keys and buttons, wheel remainders, the click history and toggles.
void win32resetinput();

// Drops every queued message and a pending quit.
void win32clearqueue();

// Message boxes shown so far (caption and text), oldest first; cleared by the call with true.
struct Win32MessageBoxRecord {
    std::wstring caption;
    std::wstring text;
    UINT type;
};
std::vector<Win32MessageBoxRecord> win32messageboxes(bool clear);

// Web addresses: the opener used by ShellExecuteW (default SDL_OpenURL). Tests put their
// own in so that no browser starts; null restores the default.
using Win32UrlOpener = bool (*)(const char* url);
void win32seturlopener(Win32UrlOpener opener);

// Recorded calls.
bool win32xinputenabled();
int win32timeperiodrequests();   // timeBeginPeriod calls not yet matched by timeEndPeriod
void win32resetaccessibility();  // back to the initial sticky, toggle and filter records
