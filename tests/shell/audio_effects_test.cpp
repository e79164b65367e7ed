/*
 * Exercises sound effects from the bytes of a WAV header to the mixed output. The tests on the
 * fixture call playsound, pull frames with mix and mostly hand them to expectsound, which compares
 * them with the samples written into the pack. File and mixer both run at 22050 Hz there, so one
 * frame is one sample and frame counts double as positions in a sound. Sound flags, volumes, the
 * effect table and the mixing mode are globals, so the order of setting them and of creating and
 * destroying Audio matters.
 */
#include "audio_fixture.h"

namespace {

TEST(WavLayout, ChecksEverySizeAndOffsetAgainstTheFile) {
    const std::vector<int16_t> s = sinewave(10, 441, 0.5);
    const std::string plain = wavfile(s);
    const std::string fact = wavfile(s, true);
    // Overwrites bytes in place without changing the length, so the offsets of all later fields
    // hold.
    auto with = [](std::string f, size_t at, const std::string& bytes) {
        return f.replace(at, bytes.size(), bytes);
    };
    auto u32 = [](uint32_t v) { return Bytes().u32(v).s; };
    auto u16 = [](uint16_t v) { return Bytes().u16(v).s; };
    struct Case {
        const char* what;
        std::string file;
        bool ok;
        size_t offset;
    };
    // In the plain file the format tag is at 20, the rate at 24, the block size at 32, the bits at
    // 34, the data size at 40 and the samples at 44. The fact chunk adds 12 bytes, which moves the
    // data tag to 48 and the samples to 56. The size 0xFFFFFFF0 is chosen to wrap: 44 + 0xFFFFFFF0
    // is 28 in 32 bits, which would pass a bounds check done by plain addition.
    const Case cases[] = {
        {"data after the format", plain, true, 44},
        {"one chunk between", fact, true, 56},
        {"data cut short", plain.substr(0, plain.size() - 1), false, 0},
        {"data size past the end", with(plain, 40, u32(0xFFFFFFF0)), false, 0},
        {"chunk size past the end", with(fact, 40, u32(0xFFFFFFF0)), false, 0},
        {"no data chunk after the other", with(fact, 48, "junk"), false, 0},
        {"empty data", with(plain, 40, u32(0)).substr(0, 44), false, 0},
        {"not RIFF", with(plain, 0, "RIFX"), false, 0},
        {"format chunk of another size", with(plain, 16, u32(18)), false, 0},
        {"24-bit samples", with(with(plain, 34, u16(24)), 32, u16(3)), false, 0},
        {"block size against the bits", with(plain, 32, u16(4)), false, 0},
        {"no rate", with(plain, 24, u32(0)), false, 0},
        {"header only", plain.substr(0, 40), false, 0},
        {"odd data size: whole samples only", with(plain + "x", 40, u32(21)), true, 44},
        {"one byte of 16-bit data", with(plain, 40, u32(1)), false, 0},
        {"ADPCM", with(plain, 20, u16(2)), false, 0},
        {"float", with(plain, 20, u16(3)), false, 0},
        {"A-law", with(plain, 20, u16(6)), false, 0},
        {"mu-law", with(plain, 20, u16(7)), false, 0},
        {"extensible", with(plain, 20, u16(0xFFFE)), false, 0},
    };
    for (const Case& c : cases) {
        WavLayout w;
        EXPECT_EQ(parsewav(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), w), c.ok)
            << c.what;
        if (c.ok) {
            EXPECT_EQ(w.dataoffset, c.offset) << c.what;
            // Ten samples of two bytes; the odd case declares 21 and must be rounded down to the
            // same 20.
            EXPECT_EQ(w.datasize, 20u) << c.what;
            EXPECT_EQ(w.format.nChannels, 1);
            EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
            EXPECT_EQ(w.format.wBitsPerSample, 16);
        }
    }
}

TEST(VolumeSlider, SquareScaleBothWays) {
    struct Case {
        int32_t slider, volume;
    };
    // The pairs fit volume = 100 * sqrt(10000 + slider) - 10000. For -3600 the root of 6400 is 80,
    // which gives -2000.
    for (const Case& c : {Case{-3600, -2000}, Case{-10000, -10000}, Case{0, 0}, Case{-6400, -4000}}) {
        setvolumeslider(0, c.slider);
        EXPECT_EQ(gSoundVolumes[0], c.volume) << c.slider;
        EXPECT_EQ(getvolumeslider(0), c.slider) << c.slider;
    }
    setvolumeslider(1, -20000);  // out of range: the quietest
    EXPECT_EQ(gSoundVolumes[1], -10000);
    setvolumeslider(1, 500);
    EXPECT_EQ(gSoundVolumes[1], 0);
    // A plain TEST has no TearDown, so the shared volumes are put back by hand.
    gSoundVolumes[0] = gSoundVolumes[1] = -2000;
}

using Effects = AudioFixture;

// The mixed samples are the file's samples at the gain of `volume` or one hundredth of a
// decibel below it.
void expectsound(const std::vector<float>& out, size_t from, const std::vector<int16_t>& samples,
                 size_t first, size_t count, int32_t volume) {
    ASSERT_LE(from + count, out.size());
    // The gain is measured at the loudest sample, where rounding weighs least and the divisor is
    // not zero, as it would be at the sine's first sample. The stretch must therefore hold a
    // non-zero sample.
    size_t peak = first;
    for (size_t i = first; i < first + count; ++i)
        if (std::abs(samples[i]) > std::abs(samples[peak])) peak = i;
    const double g = out[from + peak - first] / (samples[peak] / 32768.0);
    EXPECT_TRUE(std::fabs(g - gainof(volume)) < 1e-5 || std::fabs(g - gainof(volume - 1)) < 1e-5)
        << "gain " << g << " for volume " << volume;
    // Compares against the measured gain, so this loop checks the shape and position of the sound,
    // and the check above its level.
    for (size_t i = 0; i < count; ++i)
        ASSERT_NEAR(out[from + i], samples[first + i] / 32768.0 * g, 1e-5) << "sample " << first + i;
}

TEST_F(Effects, PlaysTheFileAtTheEffectsVolume) {
    audio->playsound(1, false);
    std::vector<float> out = mix(1500);
    expectsound(out, 0, click, 0, 1000, -2000);
    EXPECT_EQ(rms(out, 1000), 0.0);  // played once

    audio->playsound(10, true);  // volume offset -200
    expectsound(mix(600), 0, hover, 0, 600, -2200);

    audio->playsound(6, false);  // a fact chunk before the data
    // Mixing exactly 1000 frames uses the sound up, so the next playsound without restart begins
    // it anew.
    expectsound(mix(1000), 0, click, 0, 1000, -5000);

    // Very quiet: clamped at the floor.
    gSoundVolumes[0] = -9000;
    // Sound 6 sits 3000 below the effects volume, so -9000 would ask for -12000, under
    // DirectSound's minimum of -10000.
    audio->playsound(6, false);
    expectsound(mix(1000), 0, click, 0, 1000, -10000);
}

TEST_F(Effects, RestartRewindsAPlayingSoundAndOtherwiseLeavesIt) {
    audio->playsound(1, false);
    mix(400);
    audio->playsound(1, false);  // still playing: goes on
    expectsound(mix(300), 0, click, 400, 300, -2000);
    audio->playsound(1, true);  // from the start again
    expectsound(mix(1000), 0, click, 0, 1000, -2000);
}

TEST_F(Effects, NothingPlaysForBadIdsBadFilesOrWhenSwitchedOff) {
    // The requests pile up before a single mix, so one silent stretch answers for every id.
    for (int id : {0, 22, 23, -1, 11 /* cut short */, 5 /* missing */}) audio->playsound(id, true);
    EXPECT_EQ(rms(mix(1000)), 0.0);
    EXPECT_EQ(gSoundEffects[11], nullptr);
    EXPECT_NE(gSoundEffects[1], nullptr);

    setsoundflags(SOUNDFLAG_MUSIC);
    audio->playsound(1, true);
    EXPECT_EQ(rms(mix(1000)), 0.0);
    // Switching effects off does not stop a sound that plays.
    setsoundflags(SOUNDFLAG_EFFECTS | SOUNDFLAG_MUSIC);
    audio->playsound(1, true);
    mix(100);
    setsoundflags(0);
    expectsound(mix(200), 0, click, 100, 200, -2000);
}

// Files of other makers: an odd data size, and samples that are not PCM.
struct OtherWavFiles : AudioFixture {
    void addfiles() override {
        std::string odd = wavfile(click) + "x";
        // The declared size becomes 2001: 1000 samples and the stray byte.
        odd.replace(40, 4, Bytes().u32(uint32_t(click.size() * 2 + 1)).s);
        writefile(dir / "src/Sounds/BuyItem.wav", odd);
        std::string mulaw = wavfile(click);
        // Only the format tag changes, so nothing else in the header can be the reason for leaving
        // the file out.
        mulaw.replace(20, 2, Bytes().u16(7).s);
        writefile(dir / "src/Sounds/Build3.wav", mulaw);
    }
};

TEST_F(OtherWavFiles, OddDataSizePlaysItsSamplesAndOtherFormatsAreLeftOut) {
    ASSERT_NE(gSoundEffects[5], nullptr);
    audio->playsound(5, false);
    std::vector<float> out = mix(1500);
    expectsound(out, 0, click, 0, 1000, -2000);
    EXPECT_EQ(rms(out, 1000), 0.0);

    EXPECT_EQ(gSoundEffects[7], nullptr);
    audio->playsound(7, false);
    EXPECT_EQ(rms(mix(1000)), 0.0);
}

// Every sound and track the build generates loads from the built pack.
TEST(BuiltPack, HoldsEverySoundAndTrack) {
    PackDirectory pack(DROVANEL_PAK_PATH);
    dsoundsetmanualmixing(true, kTestRate);
    {
        // Audio loads its sounds from the open pack, and the inner scope destroys it before manual
        // mixing is switched off.
        Audio audio;
        for (int id = 1; id <= 21; ++id) EXPECT_NE(gSoundEffects[id], nullptr) << id;
        for (int track = 1; track <= MUSIC_TRACK_COUNT; ++track) {
            audio.playmusic(track);
            EXPECT_TRUE(getmusicstream()->isplaying()) << track;
            std::vector<float> out(2 * 4096);
            dsoundmix(out.data(), 4096);
        }
    }
    dsoundsetmanualmixing(false);
}

// Through the SDL audio driver (the dummy one in tests) sound plays out in real time.
TEST_F(Effects, PlaysOutThroughTheAudioDriver) {
    // The fixture's Audio was created under manual mixing, so it goes first and a new one is made
    // once the mode has changed. The fixture's pack stays open for it to load from.
    audio.reset();
    dsoundsetmanualmixing(false);
    audio = std::make_unique<Audio>();
    ASSERT_NE(gSoundEffects[1], nullptr);
    audio->playsound(1, false);
    EXPECT_TRUE(gSoundEffects[1]->isplaying());
    // 1000 samples last 45 ms; allow the driver two seconds.
    for (int i = 0; i < 200 && gSoundEffects[1]->isplaying(); ++i) Sleep(10);
    EXPECT_FALSE(gSoundEffects[1]->isplaying());
}

TEST_F(Effects, LifetimeOfTheAudioObject) {
    EXPECT_EQ(getaudio(), audio.get());
    EXPECT_NE(getmusicstream(), nullptr);
    // TearDown resets the pointer again, which does nothing on an empty unique_ptr.
    audio.reset();
    EXPECT_EQ(getaudio(), nullptr);
    EXPECT_EQ(getmusicstream(), nullptr);
    for (SoundEffect* e : gSoundEffects) EXPECT_EQ(e, nullptr);
    EXPECT_EQ(gSoundDevice, nullptr);
}

}  // namespace
