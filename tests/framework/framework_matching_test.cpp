// Device enumeration and settings matching against scripted machines: several adapters,
// missing depth formats, absent multisample types, odd desktops.
#include <cstring>
#include <string>
#include <vector>

#include "framework_support.h"
#include "platform/d3d9/d3d9_testing.h"

namespace {

// The defaults fit the common case, so most calls name only a size; the rate and format are
// spelled out where a test depends on them.
D3DDISPLAYMODE mode(UINT w, UINT h, UINT rate = 60, D3DFORMAT f = D3DFMT_X8R8G8B8) {
    return D3DDISPLAYMODE{w, h, rate, f};
}

// Modes and depth formats are listed out of order on purpose of the tests that check sorting: an
// answer in this order would show that the list was merely copied. The number beside each
// multisample type is its count of quality levels, so 2 samples with 2 levels allows qualities 0
// and 1.
D3DTestAdapter standardadapter(const std::string& description = "Test adapter") {
    D3DTestAdapter a;
    a.description = description;
    a.modes = {mode(1280, 1024, 75), mode(800, 600), mode(1024, 768), mode(1280, 1024, 60), mode(640, 480)};
    a.current = mode(1280, 1024, 60);
    a.multisampletypes = {
        {D3DMULTISAMPLE_NONE, 1}, {D3DMULTISAMPLE_2_SAMPLES, 2}, {D3DMULTISAMPLE_4_SAMPLES, 1}};
    a.depthformats = {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D24X8};
    return a;
}

class ScriptedTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        getappstate().setshowmsgboxonerror(false);
    }
    // The framework is torn down first, while the scripted machine its objects came from is still
    // in place; only then do the usual adapters return for later tests.
    void TearDown() override {
        FrameworkTest::TearDown();
        d3dtestingrestoreadapters();
    }

    // Framework started with a window; the scripted machine enumerated.
    DeviceEnumeration* machine(const std::vector<D3DTestAdapter>& adapters) {
        // The adapters must be in place before appinit, so that everything the framework then asks
        // about comes from the script. The checks below use EXPECT because ASSERT needs a function
        // returning void, and this one returns the enumeration.
        d3dtestingsetadapters(adapters);
        EXPECT_EQ(appinit(false, false, false, true), S_OK);
        EXPECT_EQ(appcreatewindow(L"Drovanel", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT),
                  S_OK);
        return appprepareenumeration(true);
    }
};

}  // namespace

TEST_F(ScriptedTest, AdaptersWithTheSameDescriptionAreNumbered) {
    DeviceEnumeration* e = machine({standardadapter("Twin"), standardadapter("Twin")});
    ASSERT_EQ(e->adapters.size, 2);
    // Every adapter of an equal pair gets its number, the first one included.
    EXPECT_STREQ(e->adapters[0]->uniquedescription, L"Twin (#0)");
    EXPECT_STREQ(e->adapters[1]->uniquedescription, L"Twin (#1)");

    // The framework is reset before machine() initialises it again, and e is assigned anew, so the
    // enumeration from the first machine is not used afterwards.
    resetframework();
    std::string longname(130, 'n');
    e = machine({standardadapter(longname)});
    ASSERT_EQ(e->adapters.size, 1);
    // A description of 130 characters is cut to 100. No number is added, since no other adapter
    // shares it.
    EXPECT_EQ(std::wstring(e->adapters[0]->uniquedescription), std::wstring(100, L'n'));
}

TEST_F(ScriptedTest, ModesAreFilteredAndSortedAndSmallAdaptersAreWindowedOnly) {
    D3DTestAdapter small = standardadapter("Small");
    // Both modes are too small to be kept, yet the adapter stays in the list: it loses its
    // full-screen combinations and keeps windowed ones.
    small.modes = {mode(320, 200), mode(256, 192)};
    DeviceEnumeration* e = machine({standardadapter(), small});
    ASSERT_EQ(e->adapters.size, 2);

    const GrowableArray<D3DDISPLAYMODE>& modes = e->adapters[0]->displaymodes;
    ASSERT_EQ(modes.size, 5);
    // Strictly less, so the check covers both the order and the absence of duplicates. The
    // expected sequence is 640x480, 800x600, 1024x768, then 1280x1024 at 60 and at 75, which is
    // why the rates are read at indexes 3 and 4.
    for (int i = 1; i < modes.size; ++i) EXPECT_LT(comparedisplaymodes(modes[i - 1], modes[i]), 0) << i;
    EXPECT_EQ(modes[0].Width, 640u);
    EXPECT_EQ(modes[3].RefreshRate, 60u);
    EXPECT_EQ(modes[4].RefreshRate, 75u);

    AdapterInfo* smallinfo = e->adapters[1];
    EXPECT_EQ(smallinfo->displaymodes.size, 0);
    for (DeviceInfo* device : smallinfo->devices)
        for (DeviceSettingsCombo* combo : device->combos) EXPECT_TRUE(combo->windowed);
}

TEST_F(ScriptedTest, CombinationListsFollowTheChecks) {
    D3DTestAdapter a = standardadapter();
    // 100000 quality levels is more than the enumeration records; the check below expects 65536.
    a.multisampletypes = {{D3DMULTISAMPLE_NONE, 1}, {D3DMULTISAMPLE_4_SAMPLES, 100000}};
    // Interval two is offered and four is not, so the checks below can tell a rule about windows
    // from an interval the adapter lacks.
    a.presentationintervals =
        D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO;
    DeviceEnumeration* e = machine({a});
    DeviceSettingsCombo* windowed =
        e->getdevicesettingscombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE);
    DeviceSettingsCombo* full =
        e->getdevicesettingscombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE);
    ASSERT_NE(windowed, nullptr);
    ASSERT_NE(full, nullptr);
    // A 16-bit back buffer on a 32-bit adapter format is not among the combinations here, and the
    // lookup answers null for it.
    EXPECT_EQ(e->getdevicesettingscombo(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE), nullptr);

    // Candidate order, not the order the driver answered in.
    ASSERT_EQ(full->depthstencilformats.size, 4);
    EXPECT_EQ(full->depthstencilformats[0], D3DFMT_D16);
    EXPECT_EQ(full->depthstencilformats[1], D3DFMT_D24X8);
    EXPECT_EQ(full->depthstencilformats[2], D3DFMT_D24S8);
    EXPECT_EQ(full->depthstencilformats[3], D3DFMT_D32);

    ASSERT_EQ(full->multisampletypes.size, 2);
    EXPECT_EQ(full->multisamplequalities[1], 65536u);

    EXPECT_TRUE(windowed->presentintervals.contains(D3DPRESENT_INTERVAL_DEFAULT));
    EXPECT_TRUE(windowed->presentintervals.contains(D3DPRESENT_INTERVAL_IMMEDIATE));
    // The adapter offers interval two, but only the full-screen combination lists it; a windowed
    // one leaves it out.
    EXPECT_FALSE(windowed->presentintervals.contains(D3DPRESENT_INTERVAL_TWO));
    EXPECT_TRUE(full->presentintervals.contains(D3DPRESENT_INTERVAL_TWO));
    EXPECT_FALSE(full->presentintervals.contains(D3DPRESENT_INTERVAL_FOUR));
}

TEST_F(ScriptedTest, NoUsableAdapterMeansNoCompatibleDevices) {
    D3DTestAdapter a = standardadapter();
    // Without even the entry for no multisampling, no combination can be completed, so the adapter
    // drops out of the enumeration altogether.
    a.multisampletypes = {};
    DeviceEnumeration* e = machine({a});
    EXPECT_EQ(e->adapters.size, 0);
    DeviceSettings out{};
    EXPECT_EQ(appfindvaliddevicesettings(&out, nullptr, nullptr), APPERR_NOCOMPATIBLEDEVICES);
    // A null output is reported as a bad argument even though there is no adapter to match either.
    EXPECT_EQ(appfindvaliddevicesettings(nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ScriptedTest, ResolutionFollowsTheWindowModeAndTheClosestMode) {
    // The returned pointer is not needed: appfindvaliddevicesettings works on the enumeration the
    // framework holds.
    machine({standardadapter()});
    struct Case {
        BOOL windowed;
        UINT width, height;
        MatchType rule;
        UINT expectwidth, expectheight;
    };
    // With the resolution ignored, a window gets 640x480 and full screen gets the desktop's
    // 1280x1024. For 1000x700, full screen must use a listed mode and takes 1024x768, which is 24
    // and 68 away against 200 and 100 for 800x600. A window may have any size and keeps 1000x700.
    const Case cases[] = {
        {TRUE, 0, 0, MATCH_IGNORE, 640, 480},
        {FALSE, 0, 0, MATCH_IGNORE, 1280, 1024},
        {FALSE, 1000, 700, MATCH_CLOSEST, 1024, 768},
        {TRUE, 1000, 700, MATCH_CLOSEST, 1000, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        DeviceSettings in{};
        in.presentparams.Windowed = c.windowed;
        in.presentparams.BackBufferWidth = c.width;
        in.presentparams.BackBufferHeight = c.height;
        MatchOptions rules = matchall(MATCH_IGNORE);
        // Only the window mode is preserved, so the result shows the effect of the resolution rule
        // alone.
        rules.windowed = MATCH_PRESERVE;
        rules.resolution = c.rule;
        DeviceSettings out{};
        ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
        EXPECT_EQ(out.presentparams.Windowed, c.windowed);
        EXPECT_EQ(out.presentparams.BackBufferWidth, c.expectwidth);
        EXPECT_EQ(out.presentparams.BackBufferHeight, c.expectheight);
        // A windowed device has to carry a rate of 0. In full screen, 1280x1024 exists at 60 and
        // 75, and with the rate ignored the expected one is 60, that of the desktop.
        EXPECT_EQ(out.presentparams.FullScreen_RefreshRateInHz, c.windowed ? 0u : 60u);
    }
}

TEST_F(ScriptedTest, PreservedAspectsPickTheAdapterThatHasThem) {
    D3DTestAdapter first = standardadapter("First");
    // The first adapter lacks both things the rules below ask for, so an answer of 1 can only come
    // from a rule and not from the order of the adapters.
    first.depthformats = {D3DFMT_D16};
    first.devcaps = 0x1;  // no hardware transform and lighting
    D3DTestAdapter second = standardadapter("Second");
    second.devcaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    machine({first, second});

    // A 32-bit depth buffer only the second adapter has.
    DeviceSettings in{};
    in.presentparams.Windowed = TRUE;
    in.presentparams.AutoDepthStencilFormat = D3DFMT_D32;
    MatchOptions rules = matchall(MATCH_IGNORE);
    rules.depthformat = MATCH_PRESERVE;
    DeviceSettings out{};
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.adapterordinal, 1u);
    EXPECT_EQ(out.presentparams.AutoDepthStencilFormat, D3DFMT_D32);

    // Without the rule the first adapter wins, with the depth format it has.
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, nullptr), S_OK);
    EXPECT_EQ(out.adapterordinal, 0u);
    EXPECT_EQ(out.presentparams.AutoDepthStencilFormat, D3DFMT_D16);
    // The first adapter has no hardware transform and lighting, which leaves software vertex
    // processing.
    EXPECT_EQ(out.behaviorflags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);

    // Hardware vertex processing preserved needs hardware transform and lighting.
    in = DeviceSettings{};
    in.behaviorflags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    rules = matchall(MATCH_IGNORE);
    rules.vertexprocessing = MATCH_PRESERVE;
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.adapterordinal, 1u);

    // An adapter preserved that does not exist matches nothing; closest takes the better
    // one, here the one with hardware transform and lighting.
    in = DeviceSettings{};
    in.adapterordinal = 5;
    rules = matchall(MATCH_IGNORE);
    rules.adapterordinal = MATCH_PRESERVE;
    EXPECT_EQ(appfindvaliddevicesettings(&out, &in, &rules), APPERR_NOCOMPATIBLEDEVICES);
    rules.adapterordinal = MATCH_CLOSEST;
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.adapterordinal, 1u);

    // A multisample type no adapter offers cannot be preserved.
    in = DeviceSettings{};
    in.presentparams.MultiSampleType = D3DMULTISAMPLE_8_SAMPLES;
    rules = matchall(MATCH_IGNORE);
    rules.multisample = MATCH_PRESERVE;
    EXPECT_EQ(appfindvaliddevicesettings(&out, &in, &rules), APPERR_NOCOMPATIBLEDEVICES);
}

TEST_F(ScriptedTest, EqualScoresGoToTheCombinationEnumeratedFirst) {
    // The adapter is used twice unchanged, so nothing but its position tells the two apart.
    D3DTestAdapter a = standardadapter("Same");
    a.devicetypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    machine({a, a});
    DeviceSettings in{};
    // Neither the adapter 7 nor the device type 9 exists, so no candidate comes nearer to the
    // request than another and the order of enumeration has to decide.
    in.adapterordinal = 7;
    in.devicetype = static_cast<D3DDEVTYPE>(9);
    MatchOptions rules = matchall(MATCH_IGNORE);
    rules.adapterordinal = MATCH_CLOSEST;
    rules.devicetype = MATCH_CLOSEST;
    DeviceSettings out{};
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.adapterordinal, 0u);
    EXPECT_EQ(out.devicetype, D3DDEVTYPE_HAL);

    // Between software and reference devices alone, software is enumerated first.
    resetframework();
    // The reference type is listed first here, and software still wins: the order comes from the
    // framework and not from the adapter's list.
    a.devicetypes = {D3DDEVTYPE_REF, D3DDEVTYPE_SW};
    machine({a});
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.devicetype, D3DDEVTYPE_SW);
}

TEST_F(ScriptedTest, WindowedCombinationsNeedTheDesktopFormat) {
    D3DTestAdapter a = standardadapter();
    // The desktop runs at 16 bits while the adapter supports both formats, so the choice of R5G6B5
    // for a window comes from the desktop and not from a lack of alternatives.
    a.current = mode(1280, 1024, 60, D3DFMT_R5G6B5);
    a.adapterformats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    a.backbufferformats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    machine({a});

    DeviceSettings out{};
    DeviceSettings in{};
    in.presentparams.Windowed = TRUE;
    MatchOptions rules = matchall(MATCH_IGNORE);
    rules.windowed = MATCH_PRESERVE;
    ASSERT_EQ(appfindvaliddevicesettings(&out, &in, &rules), S_OK);
    EXPECT_EQ(out.adapterformat, D3DFMT_R5G6B5);
    EXPECT_EQ(out.presentparams.BackBufferFormat, D3DFMT_R5G6B5);

    // The optimal record behind it: full screen wants 8 bits per channel.
    DeviceSettings optimal{};
    appbuildoptimalsettings(&optimal, &in, &rules);
    EXPECT_EQ(optimal.adapterformat, D3DFMT_R5G6B5);
    // The depth format follows the colour depth: D16 beside 5 bits per channel, and D32 for full
    // screen beside 8 bits.
    EXPECT_EQ(optimal.presentparams.AutoDepthStencilFormat, D3DFMT_D16);
    in.presentparams.Windowed = FALSE;
    appbuildoptimalsettings(&optimal, &in, &rules);
    EXPECT_EQ(optimal.adapterformat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(optimal.presentparams.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(optimal.presentparams.AutoDepthStencilFormat, D3DFMT_D32);
}

// The completion of a chosen combination, on hand-made combinations.
class ValidSettingsTest : public FrameworkTest {
  protected:
    // The combination is filled by hand and points at the two members below it, which live as long
    // as the fixture. No enumeration is involved, so a test controls exactly what is offered.
    DeviceSettingsCombo combo;
    DeviceInfo device;
    AdapterInfo adapter;

    void SetUp() override {
        FrameworkTest::SetUp();
        combo.windowed = TRUE;
        combo.adapterformat = D3DFMT_X8R8G8B8;
        combo.backbufferformat = D3DFMT_X8R8G8B8;
        combo.deviceinfo = &device;
        combo.adapterinfo = &adapter;
    }

    // Types and quality counts are parallel lists, so one entry goes into each. Four levels make 3
    // the highest valid quality. The helper only appends; a caller that loops must empty both
    // lists first.
    void multisample(std::vector<int> types) {
        for (int t : types) {
            combo.multisampletypes.add(static_cast<D3DMULTISAMPLE_TYPE>(t));
            combo.multisamplequalities.add(4);
        }
    }
};

TEST_F(ValidSettingsTest, MultisampleTakesTheClosestTypeUnlessTheSwapEffectForbidsIt) {
    struct Case {
        std::vector<int> offered;
        int wanted;
        D3DSWAPEFFECT swap;
        int expected;
    };
    // For a wanted 5, the types 4 and 6 are equally near, and the one offered first wins: 4 from
    // {0, 4, 6} but 6 from {0, 6, 4}. With the copy swap effect the result is 0 although 4 is
    // offered, because Direct3D 9 allows multisampling only with the discard effect.
    const Case cases[] = {
        {{0, 2, 4}, 5, D3DSWAPEFFECT_DISCARD, 4}, {{0, 4, 6}, 5, D3DSWAPEFFECT_DISCARD, 4},
        {{0, 6, 4}, 5, D3DSWAPEFFECT_DISCARD, 6}, {{0, 2, 4}, 4, D3DSWAPEFFECT_COPY, 0},
        {{0}, 8, D3DSWAPEFFECT_DISCARD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        combo.multisampletypes.removeall();
        combo.multisamplequalities.removeall();
        multisample(c.offered);
        DeviceSettings in{};
        in.presentparams.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(c.wanted);
        // 9 lies above the four levels offered, so it becomes 3, or 0 when no multisampling is
        // chosen.
        in.presentparams.MultiSampleQuality = 9;
        in.presentparams.SwapEffect = c.swap;
        MatchOptions rules = matchall(MATCH_CLOSEST);
        DeviceSettings out{};
        appbuildvalidsettings(&out, &combo, &in, &rules);
        EXPECT_EQ(static_cast<int>(out.presentparams.MultiSampleType), c.expected);
        EXPECT_EQ(out.presentparams.MultiSampleQuality, c.expected ? 3u : 0u);
    }
}

TEST_F(ValidSettingsTest, BackBufferCountIsClampedAndSwapEffectKeptWhenKnown) {
    multisample({0});
    struct Case {
        UINT count;
        UINT expected;
    };
    // The count is held between 1 and 3: 5 becomes 3, 0 becomes 1, and 2 stays.
    for (Case c : {Case{5, 3}, Case{0, 1}, Case{2, 2}}) {
        DeviceSettings in{};
        in.presentparams.BackBufferCount = c.count;
        // No swap effect has the value 7, so the closest rule cannot keep it and discard is used
        // instead.
        in.presentparams.SwapEffect = static_cast<D3DSWAPEFFECT>(7);
        MatchOptions rules = matchall(MATCH_CLOSEST);
        DeviceSettings out{};
        appbuildvalidsettings(&out, &combo, &in, &rules);
        EXPECT_EQ(out.presentparams.BackBufferCount, c.expected);
        EXPECT_EQ(out.presentparams.SwapEffect, D3DSWAPEFFECT_DISCARD);
    }
}

TEST_F(ValidSettingsTest, DepthStencilChoiceByCost) {
    multisample({0});
    struct Case {
        std::vector<D3DFORMAT> offered;
        D3DFORMAT expected;
    };
    // The results agree with a cost of missing depth bits plus unwanted stencil bits, measured
    // against 32 and 0: D32 costs 0, D24X8 8, D24X4S4 8 + 4 = 12, D24S8 8 + 8 = 16 and D16 16. The
    // last two tie, so whichever is offered first wins, as the fourth and fifth rows show. An
    // empty list gives no depth buffer.
    const Case cases[] = {
        {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32}, D3DFMT_D32},
        {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4}, D3DFMT_D24X8},
        {{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X4S4}, D3DFMT_D24X4S4},
        {{D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D16},
        {{D3DFMT_D24S8, D3DFMT_D16}, D3DFMT_D24S8},
        {{}, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        // The combination is shared by all rounds, so the formats of the previous case have to go
        // first.
        combo.depthstencilformats.removeall();
        for (D3DFORMAT f : c.offered) combo.depthstencilformats.add(f);
        MatchOptions rules = matchall(MATCH_IGNORE);
        DeviceSettings out{};
        appbuildvalidsettings(&out, &combo, nullptr, &rules);
        EXPECT_EQ(out.presentparams.AutoDepthStencilFormat, c.expected);
        // Format, enable switch and discard flag must agree: without a depth format the automatic
        // buffer is off and the flag stays clear.
        EXPECT_EQ(out.presentparams.EnableAutoDepthStencil, c.expected != D3DFMT_UNKNOWN ? TRUE : FALSE);
        EXPECT_EQ(out.presentparams.Flags,
                  c.expected != D3DFMT_UNKNOWN ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0u);
    }
}

TEST(FormatBitsTest, ChannelDepthAndStencilBits) {
    EXPECT_EQ(colorchannelbits(D3DFMT_A8R8G8B8), 8u);
    EXPECT_EQ(colorchannelbits(D3DFMT_R5G6B5), 5u);
    EXPECT_EQ(colorchannelbits(D3DFMT_A2R10G10B10), 10u);
    // A depth format has no colour channels, so the answer is 0 and not an error.
    EXPECT_EQ(colorchannelbits(D3DFMT_D16), 0u);
    EXPECT_EQ(depthbits(D3DFMT_D15S1), 15u);
    // The unused X4 bits count neither as depth nor as stencil, which leaves 24 and 4.
    EXPECT_EQ(depthbits(D3DFMT_D24X4S4), 24u);
    EXPECT_EQ(stencilbits(D3DFMT_D15S1), 1u);
    EXPECT_EQ(stencilbits(D3DFMT_D24X4S4), 4u);
    EXPECT_EQ(stencilbits(D3DFMT_D32), 0u);
}

// Settings remembered from an earlier run that this machine cannot give.
TEST_F(ScriptedTest, StartFallsBackWhenRememberedSettingsAreGone) {
    // machine() is not used here, because the adapter override has to be set between appinit and
    // the creation of the device.
    d3dtestingsetadapters({standardadapter("A"), standardadapter("B")});
    ASSERT_EQ(appinit(false, false, false, true), S_OK);
    setoverrideadapter(4);  // an adapter that is gone
    // This callback edits the settings after matching, so its values reach the device only if they
    // are fitted to the adapter again. 8 samples become 4, the nearest type offered, and the 85 Hz
    // becomes 0 because the device is windowed.
    auto eightsamples = [](DeviceSettings* s, const D3DCAPS9*, void*) {
        s->presentparams.MultiSampleType = D3DMULTISAMPLE_8_SAMPLES;
        s->presentparams.FullScreen_RefreshRateInHz = 85;
        return true;
    };
    ASSERT_EQ(appcreatedevice(0, true, 320, 240, nullptr, eightsamples, nullptr), S_OK);
    DeviceSettings used = appgetdevicesettings();
    EXPECT_EQ(used.adapterordinal, 0u);
    EXPECT_EQ(used.presentparams.MultiSampleType, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(used.presentparams.FullScreen_RefreshRateInHz, 0u);
    EXPECT_NE(appgetdevice(), nullptr);
}

TEST_F(ScriptedTest, FullScreenRefreshRateFitsTheModesOfTheSize) {
    machine({standardadapter()});
    DeviceSettings s{};
    // Adapter, device type, both formats and the window mode are the values that single out one
    // enumerated combination, so they have to name one that exists.
    s.adapterordinal = 0;
    s.devicetype = D3DDEVTYPE_HAL;
    s.adapterformat = D3DFMT_X8R8G8B8;
    s.presentparams.BackBufferFormat = D3DFMT_X8R8G8B8;
    s.presentparams.Windowed = FALSE;
    s.presentparams.BackBufferWidth = 1280;
    s.presentparams.BackBufferHeight = 1024;
    s.presentparams.FullScreen_RefreshRateInHz = 85;
    s.presentparams.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    s.presentparams.MultiSampleQuality = 1;
    // The settings are changed in place. 1280x1024 exists at 60 and 75, and 75 is nearer to the
    // requested 85, 10 away against 25.
    appfitsettingstoenumeration(&s);
    EXPECT_EQ(s.presentparams.FullScreen_RefreshRateInHz, 75u);
    EXPECT_EQ(s.presentparams.MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);  // offered: left alone
    EXPECT_EQ(s.presentparams.MultiSampleQuality, 1u);
    s.presentparams.FullScreen_RefreshRateInHz = 60;
    // A rate that the size does offer is left alone and not raised to the highest one.
    appfitsettingstoenumeration(&s);
    EXPECT_EQ(s.presentparams.FullScreen_RefreshRateInHz, 60u);
}
