/*
 * Turns the player's options into "KEY number" lines in settings.ini and back. Both directions
 * meet in an option index: loadsettings parses a line, finds its key in gOptionKeys and hands the
 * index to setoption, while savesettings walks the same indices through getoption. Display options
 * are not symmetric: loading sets overrides and globals that must be in place before the device is
 * created, while saving reads the settings the device really has, by way of gPendingSettings.
 */
#include "shell/settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/userfolder.h"
#include "shell/audio.h"
#include "ui/hotkeys.h"

// A key's position is the index that setoption and getoption switch on, so inserting or moving one
// means changing both. Indices 12 to 21 become hotkey slots 0 to 9.
const char* const gOptionKeys[SETTINGS_OPTIONCOUNT] = {
    "ENABLESOUND",  "VOLUMESOUND", "ENABLEMUSIC", "VOLUMEMUSIC", "ADAPTER",     "WINDOWED",
    "CLIPTOWINDOW", "WIDTH",       "HEIGHT",      "REFRESHRATE", "MULTISAMPLE", "VSYNC",
    "HOTKEY_0",     "HOTKEY_1",    "HOTKEY_2",    "HOTKEY_3",    "HOTKEY_4",    "HOTKEY_5",
    "HOTKEY_6",     "HOTKEY_7",    "HOTKEY_8",    "HOTKEY_9",
};

// gClipToWindow, gRefreshRate and gMultiSample belong to the program entry, the pending
// settings to the options dialog.

int volumefromslider(int slider) {
    // Square-root curve that keeps both ends fixed: 0 stays 0, -10000 stays -10000, and -7500
    // gives sqrt(2500) * 100 - 10000 = -5000. A slider below -10000 would ask for the root of a
    // negative number.
    return static_cast<int>(std::sqrt(static_cast<double>(slider + 10000)) * 100.0 - 10000.0);
}

int sliderfromvolume(int volume) {
    // Inverse of volumefromslider: -5000 gives q = 50 and so -7500. The integer division drops
    // remainders, so -4950 also comes back as -7500.
    int q = (volume + 10000) / 100;
    return q * q - 10000;
}

namespace {

bool sameword(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // Equal only when both words ended together, so a mere prefix does not match.
    return *a == *b;
}

// A key word and an integer after it, as the file holds them. The word is kept in a
// buffer of its own size: a longer word cannot be a key and makes the line unknown.
bool parseline(const char* line, char* key, size_t keysize, int* value) {
    const char* p = line;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = 0;
    bool toolong = false;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) {
        if (n + 1 < keysize)
            key[n++] = *p;
        else
            toolong = true;
        ++p;
    }
    key[n] = 0;
    if (n == 0) return false;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // A key without a number is rejected; anything after the digits is ignored, so "WIDTH 800x"
    // reads as 800.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (v < 10000000000LL) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    *value = static_cast<int>(v);
    if (toolong) key[0] = 0;  // matches no key
    return true;
}

int clampvolume(int slider) { return slider < -10000 ? -10000 : (slider > 0 ? 0 : slider); }

}  // namespace

void setoption(int index, int value) {
    switch (index) {
        case 0: setsoundflags(value ? (getsoundflags() | 1u) : (getsoundflags() & ~1u)); break;
        case 1: setvolumeslider(0, clampvolume(value)); break;
        case 2: setsoundflags(value ? (getsoundflags() | 2u) : (getsoundflags() & ~2u)); break;
        case 3: setvolumeslider(1, clampvolume(value)); break;
        case 4: {
            // An adapter this machine does not have (any more) is ignored.
            IDirect3D9* d3d = appgetd3d();
            // Without a Direct3D object the count cannot be checked, and any non-negative adapter
            // is accepted.
            if (value >= 0 && (!d3d || static_cast<UINT>(value) < d3d->GetAdapterCount()))
                setoverrideadapter(value);
            break;
        }
        // The file stores windowed, the framework takes fullscreen, hence the inversion.
        case 5: setoverridefullscreen(value == 0); break;
        case 6: gClipToWindow = value; break;
        case 7: setoverridewidth(value); break;
        case 8: setoverrideheight(value); break;
        case 9: gRefreshRate = value; break;
        case 10: gMultiSample = value; break;
        case 11: setoverrideforcevsync(value != 0 ? 1 : 0); break;
        default:
            if (index >= 12 && index <= 21) HotkeyTable::get()->set(index - 12, value);
            break;
    }
}

int getoption(int index) {
    const D3DPRESENT_PARAMETERS& pp = gPendingSettings.presentparams;
    switch (index) {
        case 0: return static_cast<int>(getsoundflags() & 1u);
        case 1: return getvolumeslider(0);
        case 2: return static_cast<int>((getsoundflags() >> 1) & 1u);
        case 3: return getvolumeslider(1);
        case 4: return static_cast<int>(gPendingSettings.adapterordinal);
        case 5: return pp.Windowed ? 1 : 0;
        case 6: return (pp.Flags & D3DPRESENTFLAG_DEVICECLIP) ? 1 : 0;
        case 7: return static_cast<int>(pp.BackBufferWidth);
        case 8: return static_cast<int>(pp.BackBufferHeight);
        case 9: return static_cast<int>(pp.FullScreen_RefreshRateInHz);
        case 10: return static_cast<int>(pp.MultiSampleType);
        // Every interval other than immediate is saved as 1.
        case 11: return pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE ? 1 : 0;
        default:
            if (index >= 12 && index <= 21) return HotkeyTable::get()->typeforkey(index - 12);
            return 0;
    }
}

// A missing file leaves the defaults alone. Lines take effect as they are read, so a repeated key
// ends with its last value, and unknown keys are passed over.
void loadsettings() {
    FILE* file = openuserfile("settings.ini", "r");
    if (!file) return;
    char line[256];
    for (;;) {
        size_t n = 0;
        int c = 0;
        bool toolong = false;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
            if (n < 255)
                line[n++] = static_cast<char>(c);
            else
                toolong = true;
        }
        // Options from earlier lines stay applied.
        if (toolong) break;  // the rest of the file is not trusted
        if (c == EOF && n == 0) break;
        line[n] = 0;
        char key[32];
        int value = 0;
        if (parseline(line, key, sizeof(key), &value)) {
            for (int i = 0; i < SETTINGS_OPTIONCOUNT; ++i) {
                if (sameword(key, gOptionKeys[i])) {
                    setoption(i, value);
                    break;
                }
            }
        }
        // Checked after parsing, so a last line without a newline still counts.
        if (c == EOF) break;
    }
    std::fclose(file);
}

void savesettings() {
    // Replaces any choices still pending in the options dialog with the device's current settings,
    // which getoption then reads.
    gPendingSettings = appgetdevicesettings();
    std::string path = userpath("settings.ini");
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return;
    bool windowed = gPendingSettings.presentparams.Windowed != 0;
    bool ok = true;
    for (int i = 0; i < SETTINGS_OPTIONCOUNT; ++i) {
        // A window's size is not kept as the display size; the new file then has no WIDTH or
        // HEIGHT lines.
        if (windowed && (i == 7 || i == 8)) continue;
        if (std::fprintf(file, "%s %d\n", gOptionKeys[i], getoption(i)) < 0) ok = false;
    }
    // Buffered text may not be written until the close, so its result counts too. The old file is
    // replaced only after a complete write; otherwise the temporary one is removed.
    if (std::fclose(file) != 0) ok = false;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}
