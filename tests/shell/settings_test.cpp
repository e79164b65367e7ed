// The settings file: reading in file order with its malformed and hostile lines, the
// values it applies, and writing it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/userfolder.h"
#include "platform/d3d9/d3d9_testing.h"
#include "shell/settings.h"
#include "ui/hotkeys.h"

namespace {

// Opening with "w" empties the file, so each call replaces the whole settings file. A failed open
// stops this helper alone; the calling test carries on.
void writefile(const std::string& text) {
    FILE* f = std::fopen(userpath("settings.ini").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Every entry keeps its newline, which is why the expected lines below end in \n. A line of 512
// characters or more would come back as several entries, and a file that can't be opened gives an
// empty list.
std::vector<std::string> readlines() {
    std::vector<std::string> lines;
    FILE* f = std::fopen(userpath("settings.ini").c_str(), "r");
    if (!f) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), f)) lines.emplace_back(buffer);
    std::fclose(f);
    return lines;
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        std::remove(userpath("settings.ini").c_str());
    }
    // The settings live in globals that outlast a test, so this runs both before and after each
    // one. Option numbers: 0 and 2 switch sound and music, 1 and 3 are their volumes, and 12 to 21
    // are the digits' hot keys. The value -1 means not set.
    static void reset() {
        appshutdown(0);
        getappstate().setdefaults();
        gClipToWindow = gRefreshRate = gMultiSample = -1;
        HotkeyTable::get()->clear();
        setoption(0, 1);
        setoption(2, 1);
        setoption(1, -3600);
        setoption(3, -3600);
    }
};

}  // namespace

TEST(VolumeSliderTest, SliderAndVolumeAreInverse) {
    struct Case {
        int volume, slider;
    };
    // The ends of the range map to themselves, while slider -3600 stands for volume -2000, so the
    // two scales differ between the ends.
    for (Case c : {Case{-2000, -3600}, Case{-10000, -10000}, Case{0, 0}}) {
        EXPECT_EQ(volumefromslider(c.slider), c.volume);
        EXPECT_EQ(sliderfromvolume(c.volume), c.slider);
    }
}

TEST_F(SettingsTest, LinesApplyInOrderAndBadLinesAreSkipped) {
    // Keys match in either case, and spaces around key and value are allowed. A key without a
    // number changes nothing, and the second number on the width line doesn't become the height.
    // The last line has no newline and must still apply.
    writefile(
        "volumesound -6400\n"
        "ADAPTER\n"
        "width 1024 768\n"
        "WIDTH 1280\n"
        "HEIGHT x\n"
        "UNKNOWN 5\n"
        "  REFRESHRATE   85\n"
        "MULTISAMPLE 4\n"
        "CLIPTOWINDOW 0\n"
        "ENABLEMUSIC 0\n"
        "VSYNC 7\n"
        "WINDOWED 0");
    loadsettings();
    AppState& s = getappstate();
    EXPECT_EQ(getoption(1), -6400);
    EXPECT_EQ(s.getoverrideadapter(), -1);
    EXPECT_EQ(s.getoverridewidth(), 1280);
    EXPECT_EQ(s.getoverrideheight(), 0);
    EXPECT_EQ(gRefreshRate, 85);
    EXPECT_EQ(gMultiSample, 4);
    EXPECT_EQ(gClipToWindow, 0);
    EXPECT_EQ(getoption(2), 0);
    EXPECT_EQ(getoption(0), 1);
    // VSYNC 7 comes out as 1, not as the number written.
    EXPECT_EQ(s.getoverrideforcevsync(), 1);
    EXPECT_TRUE(s.getoverridefullscreen());

    // There is no reset before this second load: WINDOWED 1 has to undo the full screen that the
    // first file set.
    writefile("WINDOWED 1\nADAPTER 0 2\n");
    loadsettings();
    EXPECT_FALSE(s.getoverridefullscreen());
    EXPECT_EQ(s.getoverrideadapter(), 0);
}

TEST_F(SettingsTest, VolumesAreClampedToTheSliderRange) {
    writefile("VOLUMESOUND 500\nVOLUMEMUSIC -20000\n");
    loadsettings();
    EXPECT_EQ(getoption(1), 0);
    EXPECT_EQ(getoption(3), -10000);
}

TEST_F(SettingsTest, LongKeysAreUnknownAndLongLinesEndTheReading) {
    std::string longkey(200, 'W');
    // The overlong key costs just its own line, so WIDTH 800 applies. The 300-character line stops
    // the reading, so HEIGHT 600 is not reached and the height stays 0.
    writefile(longkey + " 5\nWIDTH 800\n" + std::string(300, 'x') + "\nHEIGHT 600\n");
    loadsettings();
    EXPECT_EQ(getappstate().getoverridewidth(), 800);
    EXPECT_EQ(getappstate().getoverrideheight(), 0);

    // A key that only begins like a real one is not it.
    writefile("WIDTHX 640\n");
    loadsettings();
    EXPECT_EQ(getappstate().getoverridewidth(), 800);
}

TEST_F(SettingsTest, HotKeysBindOneDigitPerBuildingTypeAndReadBack) {
    // Type 7 is given to digit 3 and then to 5; the later line takes it away, leaving 3 at -1.
    // Types 0 and 29 are accepted, while -7, 30 and 31 leave their digits unbound.
    writefile(
        "HOTKEY_3 7\nHOTKEY_5 7\nHOTKEY_1 -1\nHOTKEY_2 31\nHOTKEY_4 30\nHOTKEY_6 -7\nHOTKEY_8 29\n"
        "hotkey_0 0\n");
    loadsettings();
    const int expected[10] = {0, -1, -1, -1, -1, 7, -1, -1, 29, -1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(getoption(12 + k), expected[k]) << "HOTKEY_" << k;
    EXPECT_EQ(HotkeyTable::get()->keyfortype(7), 5);

    savesettings();
    // Emptied so that the second check can pass only on what the file holds.
    HotkeyTable::get()->clear();
    loadsettings();
    for (int k = 0; k < 10; ++k) EXPECT_EQ(getoption(12 + k), expected[k]) << "HOTKEY_" << k << " read back";
}

TEST_F(SettingsTest, SavingWhileWindowedLeavesOutTheSizeAndReadsBack) {
    DeviceSettings* current = new DeviceSettings{};
    current->adapterordinal = 0;
    current->presentparams.Windowed = TRUE;
    current->presentparams.BackBufferWidth = 960;
    current->presentparams.BackBufferHeight = 720;
    current->presentparams.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    current->presentparams.Flags = D3DPRESENTFLAG_DEVICECLIP;
    current->presentparams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    getappstate().setcurrentsettings(current);
    setoption(12 + 4, 9);
    setoption(3, -1900);
    savesettings();
    // The test owns this object, so the application state must let go of it before the delete.
    getappstate().setcurrentsettings(nullptr);
    delete current;

    std::vector<std::string> lines = readlines();
    // Ten general lines are followed by ten hot keys, which puts HOTKEY_4 at index 10 + 4.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "ENABLESOUND 1\n");
    EXPECT_EQ(lines[3], "VOLUMEMUSIC -1900\n");
    EXPECT_EQ(lines[5], "WINDOWED 1\n");
    EXPECT_EQ(lines[6], "CLIPTOWINDOW 1\n");
    EXPECT_EQ(lines[7], "REFRESHRATE 0\n");
    EXPECT_EQ(lines[8], "MULTISAMPLE 2\n");
    EXPECT_EQ(lines[9], "VSYNC 0\n");
    EXPECT_EQ(lines[14], "HOTKEY_4 9\n");

    // Full screen writes the size too.
    current = new DeviceSettings{};
    current->presentparams.BackBufferWidth = 1280;
    current->presentparams.BackBufferHeight = 1024;
    getappstate().setcurrentsettings(current);
    savesettings();
    getappstate().setcurrentsettings(nullptr);
    delete current;
    lines = readlines();
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[7], "WIDTH 1280\n");
    EXPECT_EQ(lines[8], "HEIGHT 1024\n");

    loadsettings();
    EXPECT_EQ(getappstate().getoverridewidth(), 1280);
    EXPECT_TRUE(getappstate().getoverridefullscreen());
    EXPECT_EQ(getoption(3), -1900);
}

TEST_F(SettingsTest, AnAdapterThisMachineLacksIsIgnored) {
    D3DTestAdapter a;
    a.modes = {D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8}};
    d3dtestingsetadapters({a, a});
    getappstate().setshowmsgboxonerror(false);
    // With two adapters installed, ordinals 0 and 1 exist. The bad lines follow ADAPTER 1, so
    // applying either would overwrite the 1.
    ASSERT_EQ(appinit(false, false, false, true), S_OK);
    writefile("ADAPTER 1\nADAPTER 5\nADAPTER -3\n");
    loadsettings();
    EXPECT_EQ(getappstate().getoverrideadapter(), 1);
    appshutdown(0);
    d3dtestingrestoreadapters();
}
