// The options dialog as the program entry meets it: preparation, the device events, the
// window messages and drawing. Until the dialog itself is built the dialog is never shown,
// so the game gets every message and draws every frame.
#pragma once

#include "platform/win32/windows.h"

// OptionsDialog::init with the shared dialog resources (Dialog::init, OptionsDialog::build).
void initdialogs();
// The dialog resources' device steps and the dialog's own.
HRESULT dialogsdevicecreated();
HRESULT dialogsdevicereset();
void dialogsdevicelost();
void dialogsdevicedestroyed();
// Whether the game may handle the message (false when the input-method layer or the shown
// dialog took it).
bool dialogsmsgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Whether the game may draw (false when the shown dialog drew itself).
bool dialogsrender();
// The main menu's Options entry.
void toggleoptions();
