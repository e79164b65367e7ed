// The options dialog on the offscreen device: the lists it builds from a scripted adapter,
// the display changes it applies with OK, the sound settings, the settings file written on
// closing, a refused change, and a captured frame of the dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/userfolder.h"
#include "framework/framework_support.h"
#include "platform/d3d9/d3d9_testing.h"
#include "platform/dsound/dsound_testing.h"
#include "platform/win32/sdl_bridge.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/shellglobals.h"
#include "shell/audio.h"
#include "shell/music.h"
#include "shell/optionsdialog.h"
#include "shell/program.h"
#include "shell/settings.h"

namespace {

bool gRefuse = false;
// The next device asked for is one the adapter cannot make (a reference device).
bool gSpoilNext = false;

bool modify(DeviceSettings* settings, const D3DCAPS9*, void*) {
    if (gSpoilNext) {
        gSpoilNext = false;
        settings->devicetype = D3DDEVTYPE_REF;
    }
    return !gRefuse;
}

std::vector<std::string> settingslines() {
    std::vector<std::string> lines;
    FILE* f = std::fopen(userpath("settings.ini").c_str(), "r");
    if (!f) return lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), f)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(f);
    return lines;
}

bool haslines(const std::vector<std::string>& lines, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted) {
        bool found = false;
        for (const std::string& l : lines) found = found || l == w;
        if (!found) return false;
    }
    return true;
}

// A 24-bit BMP as the frame capture writes it (rows bottom first); empty when unreadable.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    int stride() const { return (width * 3 + 3) & ~3; }
    // Sum of the three channels at (x, y), y from the top.
    int luma(int x, int y) const {
        size_t at = 54 + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride()) + size_t(x) * 3;
        return bytes[at] + bytes[at + 1] + bytes[at + 2];
    }
};

Frame readframe(const std::string& path) {
    Frame f;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return f;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        f.bytes.insert(f.bytes.end(), chunk, chunk + n);
    std::fclose(file);
    if (f.bytes.size() < 54 || f.bytes[0] != 'B' || f.bytes[1] != 'M' || f.bytes[28] != 24) return Frame();
    auto rd32 = [&](size_t at) {
        return int32_t(uint32_t(f.bytes[at]) | uint32_t(f.bytes[at + 1]) << 8 |
                       uint32_t(f.bytes[at + 2]) << 16 | uint32_t(f.bytes[at + 3]) << 24);
    };
    f.width = rd32(18);
    f.height = rd32(22);
    if (f.width <= 0 || f.height <= 0 || f.bytes.size() < 54 + size_t(f.stride()) * size_t(f.height))
        return Frame();
    return f;
}

std::vector<std::wstring> itemtexts(DialogComboBox* combo) {
    std::vector<std::wstring> texts;
    for (int i = 0; combo && i < combo->getnumitems(); ++i) texts.emplace_back(combo->getitem(i)->text);
    return texts;
}

class OptionsDialogTest : public ::testing::Test {
  protected:
    PackDirectory pack{DROVANEL_PAK_PATH};
    OptionsDialog& options = gOptionsDialog;
    Dialog& dialog = gOptionsDialog.dialog;

    void SetUp() override {
        resetframework();
        gRefuse = false;
        gSpoilNext = false;
        gDialogRefreshTime = 0.0;
        dialog.lastrefreshtime = 0.0;
        gLoadStage = 0;  // the splash: no renderer comes with the devices made here
        std::remove(userpath("settings.ini").c_str());
        getappstate().setshowmsgboxonerror(false);
        D3DTestAdapter a;
        a.description = "Offscreen adapter";
        a.modes = {
            D3DDISPLAYMODE{600, 400, 60, D3DFMT_X8R8G8B8},  D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8},
            D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8},  D3DDISPLAYMODE{800, 600, 75, D3DFMT_X8R8G8B8},
            D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8}, D3DDISPLAYMODE{1280, 720, 60, D3DFMT_X8R8G8B8},
            D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8}};
        a.current = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        a.multisampletypes = {
            {D3DMULTISAMPLE_NONE, 1}, {D3DMULTISAMPLE_2_SAMPLES, 1}, {D3DMULTISAMPLE_4_SAMPLES, 1}};
        adapters = {a};
    }

    std::vector<D3DTestAdapter> adapters;

    // Starts the framework as the program does, with the program's device callbacks.
    void start(int width = 640, int height = 480, LPMODIFYDEVICESETTINGS callback = modify) {
        d3dtestingsetadapters(adapters);
        ASSERT_EQ(appinit(false, false, false, true), S_OK);
        appsetdevicecreatedcallback(ondevicecreated, nullptr);
        appsetdeviceresetcallback(ondevicereset, nullptr);
        appsetdevicelostcallback(ondevicelost, nullptr);
        appsetdevicedestroyedcallback(ondevicedestroyed, nullptr);
        ASSERT_EQ(appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT),
                  S_OK);
        initdialogs();
        ASSERT_EQ(appcreatedevice(0, true, width, height, nullptr, callback, nullptr), S_OK);
    }

    void TearDown() override {
        options.shown = 0;
        gFocusControl = nullptr;
        resetframework();
        d3dtestingrestoreadapters();
        // SDL gives every new context the pixel format of the window made last, and the
        // framework's window asks for one of its own: a window with the defaults is made
        // and dropped, so that the other tests' windows of this program get theirs again.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        if (SDL_Window* plain = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))
            SDL_DestroyWindow(plain);
        gUseShaders = 1;
        std::remove(userpath("settings.ini").c_str());
    }

    // A click on a control's middle, as window messages in back-buffer coordinates.
    void click(int id) {
        DialogControl* c = dialog.getcontrol(id);
        ASSERT_NE(c, nullptr) << id;
        int x = (c->boundingbox.left + c->boundingbox.right) / 2;
        int y = (c->boundingbox.top + c->boundingbox.bottom) / 2;
        if (c->type == CONTROLTYPE_CHECKBOX || c->type == CONTROLTYPE_RADIOBUTTON) {
            x = (static_cast<DialogCheckBox*>(c)->buttonrect.left +
                 static_cast<DialogCheckBox*>(c)->buttonrect.right) /
                2;
        }
        HWND hwnd = appgethwnd();
        EXPECT_FALSE(dialogsmsgproc(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)));
        EXPECT_FALSE(dialogsmsgproc(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y)));
    }

    // Picks the item with that text from a combo box through its keyboard: focus, then the
    // arrows, as a player would.
    void choose(int id, const wchar_t* text) {
        DialogComboBox* combo = dialog.getcombobox(id);
        ASSERT_NE(combo, nullptr);
        int target = combo->finditem(text);
        ASSERT_GE(target, 0) << id;
        dialog.requestfocus(combo);
        HWND hwnd = appgethwnd();
        while (combo->selected != target)
            dialogsmsgproc(hwnd, WM_KEYDOWN, combo->selected < target ? VK_DOWN : VK_UP, 0);
    }

    bool enabled(int id) { return dialog.getcontrol(id)->getenabled(); }
};

}  // namespace

TEST_F(OptionsDialogTest, OpensWithTheCurrentDeviceAndTakesEveryMessage) {
    start();
    EXPECT_TRUE(dialogsmsgproc(appgethwnd(), WM_KEYDOWN, 'A', 0));  // hidden: the game's
    getappstate().settime(5.0);
    toggleoptions();
    ASSERT_TRUE(options.isshown());
    EXPECT_FALSE(dialogsmsgproc(appgethwnd(), WM_KEYDOWN, 'A', 0));
    // Windowed, the pending size is the desktop's until OK takes the window's client size.
    EXPECT_EQ(gPendingSettings.presentparams.BackBufferWidth, 1024u);
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_ADAPTER)), std::vector<std::wstring>{L"Offscreen adapter"});
    EXPECT_TRUE(dialog.getradiobutton(IDC_WINDOWED)->getchecked());
    EXPECT_FALSE(dialog.getradiobutton(IDC_FULLSCREEN)->getchecked());
    // Windowed: the size and rate lists hold only what is in use, and are switched off.
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_RESOLUTION)), std::vector<std::wstring>{L"1024 by 768"});
    for (int id : {IDC_RESOLUTION, IDC_REFRESHRATE, IDC_SHOWALLASPECTS, IDC_RESOLUTION_LABEL})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(IDC_DEVICECLIP));
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_MULTISAMPLE)),
              (std::vector<std::wstring>{L"None", L"2 Samples", L"4 Samples"}));
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_PRESENTINTERVAL)), (std::vector<std::wstring>{L"On", L"Off"}));
    // The first frame after opening refreshes the controls and focuses the default button.
    EXPECT_EQ(gFocusControl, nullptr);
    EXPECT_FALSE(dialogsrender());
    EXPECT_EQ(gFocusControl, dialog.getbutton(IDC_CANCEL));
    EXPECT_TRUE(dialog.getcheckbox(IDC_USESHADERS)->getchecked());
    EXPECT_TRUE(enabled(IDC_USESHADERS));
}

TEST_F(OptionsDialogTest, FullScreenListsFollowTheDesktopAspectUnlessAllAreAsked) {
    start();
    toggleoptions();
    click(IDC_FULLSCREEN);
    EXPECT_FALSE(gPendingSettings.presentparams.Windowed);
    EXPECT_TRUE(enabled(IDC_RESOLUTION));
    EXPECT_FALSE(enabled(IDC_DEVICECLIP));
    // Built with "Show All Aspect Ratios" checked: every mode of 640 x 480 and more.
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_RESOLUTION)),
              (std::vector<std::wstring>{L"640 by 480", L"800 by 600", L"1024 by 768", L"1280 by 720",
                                         L"1280 by 1024"}));
    click(IDC_SHOWALLASPECTS);
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_RESOLUTION)),
              (std::vector<std::wstring>{L"640 by 480", L"800 by 600", L"1024 by 768"}));

    choose(IDC_RESOLUTION, L"800 by 600");
    EXPECT_EQ(gPendingSettings.presentparams.BackBufferWidth, 800u);
    EXPECT_EQ(itemtexts(dialog.getcombobox(IDC_REFRESHRATE)),
              (std::vector<std::wstring>{L"60 Hz", L"75 Hz"}));
    choose(IDC_REFRESHRATE, L"75 Hz");
    EXPECT_EQ(gPendingSettings.presentparams.FullScreen_RefreshRateInHz, 75u);
}

TEST_F(OptionsDialogTest, OkChangesResolutionAndWindowModeAndWritesTheSettings) {
    start();
    toggleoptions();
    click(IDC_FULLSCREEN);
    choose(IDC_RESOLUTION, L"800 by 600");
    choose(IDC_PRESENTINTERVAL, L"Off");
    choose(IDC_MULTISAMPLE, L"4 Samples");
    choose(IDC_REFRESHRATE, L"75 Hz");
    click(IDC_OK);
    EXPECT_FALSE(options.isshown());
    EXPECT_FALSE(appiswindowed());
    const D3DSURFACE_DESC* desc = appgetbackbufferdesc();
    EXPECT_EQ(desc->Width, 800u);
    EXPECT_EQ(desc->Height, 600u);
    EXPECT_EQ(appgetdevicesettings().presentparams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(appgetdevicesettings().presentparams.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(appgetdevicesettings().presentparams.FullScreen_RefreshRateInHz, 75u);
    // The dialog follows the new back buffer.
    EXPECT_EQ(dialog.width, 800);
    std::vector<std::string> lines = settingslines();
    EXPECT_TRUE(haslines(
        lines, {"WINDOWED 0", "WIDTH 800", "HEIGHT 600", "VSYNC 0", "MULTISAMPLE 4", "REFRESHRATE 75"}))
        << lines.size();

    // Back to a window: refresh rate 0, the size of the client area, no WIDTH or HEIGHT saved.
    toggleoptions();
    click(IDC_WINDOWED);
    EXPECT_FALSE(enabled(IDC_RESOLUTION));
    EXPECT_TRUE(enabled(IDC_DEVICECLIP));
    click(IDC_DEVICECLIP);
    choose(IDC_MULTISAMPLE, L"None");
    click(IDC_OK);
    EXPECT_NE(appgetdevicesettings().presentparams.Flags & D3DPRESENTFLAG_DEVICECLIP, 0u);
    EXPECT_EQ(appgetdevicesettings().presentparams.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(appiswindowed());
    RECT client{};
    GetClientRect(appgethwnd(), &client);
    EXPECT_EQ(appgetbackbufferdesc()->Width, static_cast<UINT>(client.right - client.left));
    EXPECT_EQ(appgetdevicesettings().presentparams.FullScreen_RefreshRateInHz, 0u);
    lines = settingslines();
    EXPECT_TRUE(haslines(lines, {"WINDOWED 1", "CLIPTOWINDOW 1", "MULTISAMPLE 0"}));
    for (const std::string& l : lines) EXPECT_NE(l.rfind("WIDTH", 0), 0u) << l;
}

// OK resets the device even when nothing changed; the reset device starts from identity
// transforms, and the interface must still be drawn with its projection afterwards.
TEST_F(OptionsDialogTest, OkKeepsTheInterfaceProjectionOnTheResetDevice) {
    start();
    gruploadmatrices();
    for (int round = 0; round < 2; ++round) {
        toggleoptions();
        click(IDC_OK);
        ASSERT_FALSE(options.isshown());
        gruploadmatrices();
        D3DMATRIX drawn{}, wanted{};
        ASSERT_EQ(gDevice->GetTransform(D3DTS_PROJECTION, &drawn), D3D_OK);
        // What the current stacks give when everything is sent again.
        grresetuploads();
        ASSERT_EQ(gDevice->GetTransform(D3DTS_PROJECTION, &wanted), D3D_OK);
        ASSERT_NE(wanted.m[0][0], 1.0f);  // the aspect ratio is in it
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(drawn.m[r][c], wanted.m[r][c]) << round << r << c;
    }
}

TEST_F(OptionsDialogTest, CancelAndF2CloseWithoutApplyingAndWriteTheFile) {
    start();
    for (bool f2 : {false, true}) {
        std::remove(userpath("settings.ini").c_str());
        toggleoptions();
        click(IDC_FULLSCREEN);
        if (f2)
            dialogsmsgproc(appgethwnd(), WM_KEYDOWN, VK_F2, 0);
        else
            click(IDC_CANCEL);
        EXPECT_FALSE(options.isshown()) << f2;
        EXPECT_TRUE(appiswindowed()) << f2;
        EXPECT_TRUE(haslines(settingslines(), {"WINDOWED 1"})) << f2;
    }
}

TEST_F(OptionsDialogTest, ARefusedChangeKeepsTheDeviceAndSaysSoInTheDialog) {
    start();
    IDirect3DDevice9* before = appgetdevice();
    toggleoptions();
    click(IDC_FULLSCREEN);
    gRefuse = true;
    click(IDC_OK);
    EXPECT_TRUE(options.isshown());
    EXPECT_EQ(appgetdevice(), before);
    EXPECT_TRUE(appiswindowed());
    EXPECT_EQ(appgetbackbufferdesc()->Width, 640u);
    EXPECT_STREQ(dialog.getlabel(IDC_STATUS)->gettext(), gRefusedText);
    // The lists show the device in use again.
    EXPECT_TRUE(dialog.getradiobutton(IDC_WINDOWED)->getchecked());

    // Closing and opening again clears the message.
    gRefuse = false;
    click(IDC_CANCEL);
    toggleoptions();
    EXPECT_STREQ(dialog.getlabel(IDC_STATUS)->gettext(), L"");
}

TEST_F(OptionsDialogTest, AChangeThatLosesTheDeviceBringsThePreviousOneBack) {
    start();
    toggleoptions();
    click(IDC_FULLSCREEN);
    choose(IDC_RESOLUTION, L"800 by 600");
    gSpoilNext = true;
    click(IDC_OK);
    ASSERT_NE(appgetdevice(), nullptr);
    EXPECT_TRUE(appiswindowed());
    EXPECT_EQ(appgetbackbufferdesc()->Width, 640u);
    EXPECT_EQ(appgetexitcode(), 0);
    EXPECT_TRUE(options.isshown());
    EXPECT_STREQ(dialog.getlabel(IDC_STATUS)->gettext(), gRefusedText);
    // The dialog still draws on the device that came back.
    EXPECT_FALSE(dialogsrender());
}

TEST_F(OptionsDialogTest, ADeviceWithoutPixelShaderTwoOffersNoShaders) {
    adapters[0].pixelshaderversion = D3DPS_VERSION(1, 4);
    start();
    toggleoptions();
    DialogCheckBox* shaders = dialog.getcheckbox(IDC_USESHADERS);
    EXPECT_STREQ(shaders->gettext(), L"Use Shaders (Not available on this Device)");
    EXPECT_FALSE(shaders->getenabled());
    EXPECT_FALSE(shaders->getchecked());
    EXPECT_EQ(gUseShaders, 0);
}

TEST_F(OptionsDialogTest, OutOfRangeSettingsFileValuesAreClampedByTheControls) {
    FILE* f = std::fopen(userpath("settings.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("VOLUMESOUND 5000\nVOLUMEMUSIC -99999\nMULTISAMPLE 7\nREFRESHRATE 999\n", f);
    std::fclose(f);
    loadsettings();
    // The program's own callback hands the file's values to the first device.
    gFirstDeviceSettings = 1;
    start(640, 480, modifydevicesettings);
    EXPECT_EQ(dialog.getslider(IDC_SOUNDVOLUME)->getvalue(), 10000);
    EXPECT_EQ(dialog.getslider(IDC_MUSICVOLUME)->getvalue(), 0);
    toggleoptions();
    // The anti-alias and refresh lists offer only what the device has; the selection shows
    // the device in use and the pending settings take it.
    DialogComboBox* samples = dialog.getcombobox(IDC_MULTISAMPLE);
    ASSERT_NE(samples->getselecteditem(), nullptr);
    D3DMULTISAMPLE_TYPE used = appgetdevicesettings().presentparams.MultiSampleType;
    EXPECT_STREQ(samples->getselecteditem()->text, multisampletext(used));
    EXPECT_EQ(samples->finditem(multisampletext(static_cast<D3DMULTISAMPLE_TYPE>(7))), -1);
    EXPECT_EQ(gPendingSettings.presentparams.MultiSampleType, used);
    click(IDC_FULLSCREEN);
    ASSERT_NE(dialog.getcombobox(IDC_REFRESHRATE)->getselecteditem(), nullptr);
    EXPECT_NE(gPendingSettings.presentparams.FullScreen_RefreshRateInHz, 999u);
    EXPECT_EQ(dialog.getcombobox(IDC_REFRESHRATE)->finditem(L"999 Hz"), -1);
    gMultiSample = gRefreshRate = gClipToWindow = -1;
}

TEST_F(OptionsDialogTest, SoundControlsApplyAtOnceAndTheEffectsSliderPlaysASample) {
    dsoundsetmanualmixing(true);  // nothing plays out, so a started sample stays playing
    Audio* audio = new Audio;
    start();
    toggleoptions();
    SoundEffect* sample = gSoundEffects[OPTIONS_SAMPLESOUND];
    ASSERT_NE(sample, nullptr);

    // The music slider and switch play nothing; switching music off stops it.
    audio->playmusic(1);
    DialogSlider* music = dialog.getslider(IDC_MUSICVOLUME);
    dialog.requestfocus(music);
    dialogsmsgproc(appgethwnd(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(getvolumeslider(1), 0);
    click(IDC_ENABLEMUSIC);
    EXPECT_EQ(getsoundflags(), SOUNDFLAG_EFFECTS);
    EXPECT_FALSE(getmusicstream() && getmusicstream()->isplaying());
    EXPECT_FALSE(sample->isplaying());

    // Each change of the effects volume plays the sample.
    DialogSlider* effects = dialog.getslider(IDC_SOUNDVOLUME);
    dialog.requestfocus(effects);
    dialogsmsgproc(appgethwnd(), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(getvolumeslider(0), -10000);
    EXPECT_TRUE(sample->isplaying());
    sample->stop();
    dialogsmsgproc(appgethwnd(), WM_KEYDOWN, VK_HOME, 0);  // already there: no change, no sample
    EXPECT_FALSE(sample->isplaying());

    // Effects switched off and on again: the sample plays when they come back.
    click(IDC_ENABLESOUND);
    EXPECT_EQ(getsoundflags(), 0u);
    click(IDC_ENABLESOUND);
    EXPECT_TRUE(sample->isplaying());
    click(IDC_ENABLEMUSIC);
    click(IDC_CANCEL);
    EXPECT_TRUE(haslines(settingslines(), {"VOLUMESOUND -10000", "VOLUMEMUSIC 0", "ENABLEMUSIC 1"}));

    resetframework();
    delete audio;
    dsoundsetmanualmixing(false);
    setvolumeslider(0, -3600);
    setvolumeslider(1, -3600);
    setsoundflags(SOUNDFLAG_EFFECTS | SOUNDFLAG_MUSIC);
}

namespace {

// Draws a few frames (so that the controls fade in) and keeps the last one as a BMP.
Frame captureframes(const std::string& name) {
    std::string path = std::string(DROVANEL_BUILD_DIR) + "/" + name;
    std::remove(path.c_str());
    setenv("DROVANEL_CAPTURE", path.c_str(), 1);
    for (int i = 0; i < 4; ++i) {
        getappstate().setelapsedtime(0.25f);
        onframerender(appgetdevice(), 5.0, 0.25f, nullptr);  // the shown dialog draws itself
        appgetdevice()->Present(nullptr, nullptr, nullptr, nullptr);
    }
    unsetenv("DROVANEL_CAPTURE");
    return readframe(path);
}

}  // namespace

TEST_F(OptionsDialogTest, CapturedFramesShowTheDialogAndAnOpenListOverTheBackdrop) {
    start(800, 600);
    getappstate().settime(5.0);
    toggleoptions();
    Frame closed = captureframes("optionsdialog.bmp");
    ASSERT_EQ(closed.width, 800);
    ASSERT_EQ(closed.height, 600);
    // The frame is not one flat colour: the backdrop, the controls and their texts differ.
    int lowest = 765, highest = 0;
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) {
            lowest = std::min(lowest, closed.luma(x, y));
            highest = std::max(highest, closed.luma(x, y));
        }
    EXPECT_GT(highest - lowest, 200);

    // The anti-alias list opened with F4 lies as a pale sheet below its box.
    DialogComboBox* samples = dialog.getcombobox(IDC_MULTISAMPLE);
    dialog.requestfocus(samples);
    dialogsmsgproc(appgethwnd(), WM_KEYDOWN, VK_F4, 0);
    ASSERT_TRUE(samples->opened);
    Frame open = captureframes("optionsdialog_list.bmp");
    ASSERT_EQ(open.width, 800);
    int x = samples->dropdownrect.left + 4, y = samples->dropdownrect.bottom - 6;
    EXPECT_GT(open.luma(x, y), closed.luma(x, y) + 150);
}
