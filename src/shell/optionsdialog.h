// The options dialog: the game's settings screen, a framework dialog drawn over the title
// backdrop. Its upper half sets sound effects and music, applied at once; its lower half
// gathers display choices in gPendingSettings, applied with OK. Closing it writes the
// settings file. While it is shown it takes every window message and is all that is drawn.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "shell/framework/app.h"
#include "shell/framework/dialog.h"

// Control ids.
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;
constexpr int IDC_ADAPTER = 3;
constexpr int IDC_WINDOWED = 5;
constexpr int IDC_FULLSCREEN = 6;
constexpr int IDC_RESOLUTION = 9;
constexpr int IDC_RESOLUTION_LABEL = 10;
constexpr int IDC_REFRESHRATE = 11;
constexpr int IDC_REFRESHRATE_LABEL = 12;
constexpr int IDC_MULTISAMPLE = 15;
constexpr int IDC_PRESENTINTERVAL = 18;
constexpr int IDC_DEVICECLIP = 19;
constexpr int IDC_SHOWALLASPECTS = 20;
constexpr int IDC_ENABLESOUND = 21;
constexpr int IDC_ENABLEMUSIC = 22;
constexpr int IDC_SOUNDVOLUME = 23;
constexpr int IDC_MUSICVOLUME = 24;
constexpr int IDC_USESHADERS = 25;
// The line that tells the player a display change was refused.
constexpr int IDC_STATUS = 26;

constexpr UINT OPTIONS_RADIOGROUP = 256;
// Played as a sample when the effects volume changes or effects are switched on.
constexpr int OPTIONS_SAMPLESOUND = 10;

extern const wchar_t* const gRefusedText;

class OptionsDialog {
  public:
    OptionsDialog() = default;
    ~OptionsDialog();
    OptionsDialog(const OptionsDialog&) = delete;
    OptionsDialog& operator=(const OptionsDialog&) = delete;

    void init(DialogResources* resources);
    void build();
    HRESULT ondevicecreated();
    HRESULT ondevicereset();
    void ondevicelost();

    void show(bool value);
    bool isshown() const { return shown != 0; }
    bool msgproc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    void render(float elapsed);
    static void oneventstatic(UINT event, int id, DialogControl* control, void* context);
    void onevent(UINT event, int id, DialogControl* control);

    HRESULT refresh();
    HRESULT onadapterchanged();
    HRESULT onwindowedchanged();
    HRESULT onresolutionlistchanged();
    HRESULT onresolutionchanged();
    HRESULT onbackbufferchanged();
    void applysound();

    IDirect3DStateBlock9* stateblock = nullptr;
    Dialog dialog;
    uint8_t shown = 0;

  private:
    void applydisplay();
    void close();
    void setstatus(const wchar_t* text);
    bool checked(int id);
};

extern OptionsDialog gOptionsDialog;

// Text of a multisample type: "None", "Non Maskable", "2 Samples" .. "16 Samples", else
// "Unknown Multisample Type".
const wchar_t* multisampletext(D3DMULTISAMPLE_TYPE type);

// OptionsDialog::init with the shared dialog resources (Dialog::init, then build).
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
// Shows the dialog when hidden, hides it when shown (the main menu's Options entry).
void toggleoptions();
