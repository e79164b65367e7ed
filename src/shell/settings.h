// The player's settings file, "settings.ini" in the user folder: sound, music, display
// device and building hot keys (HotkeyTable), one "KEY value" line each, addressed by option
// index 0..21.
#pragma once

#include <cstdint>

#include "shell/framework/app.h"

constexpr int SETTINGS_OPTIONCOUNT = 22;
extern const char* const gOptionKeys[SETTINGS_OPTIONCOUNT];

// Values from the file that reach only the first device; -1 means not set.
extern int32_t gClipToWindow;
extern int32_t gRefreshRate;
extern int32_t gMultiSample;

// The options dialog's working copy of the device settings; savesettings fills it.
extern DeviceSettings gPendingSettings;

void loadsettings();
void savesettings();
void setoption(int index, int value);
int getoption(int index);

// Volume (hundredths of a decibel) and slider value of the options dialog.
int volumefromslider(int slider);
int sliderfromvolume(int volume);
