// The DirectSound mixer driven frame by frame: samples at known volumes, cursors, looping,
// resampling, the Lock wrap, duplicates, and a real SDL device on the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_testing.h"

namespace {

// Checks the DirectSound layer by pulling exact numbers of frames and comparing samples and
// cursors with values worked out by hand. The fixture turns on manual mixing before it creates a
// device, so its tests move time forward by calling mix(). constant() fills a buffer with one
// repeated sample, which makes the expected output sample/32768 times gain, summed over the
// playing buffers; play() then shows how many bytes were consumed. The last test stands outside
// the fixture, turns manual mixing off and waits for the SDL audio callback to move the cursor.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A buffer in `buffers` is released by TearDown. constant() adds its own, while tests that call
// CreateSoundBuffer either push the result or release it themselves; doing both would release it
// twice.
class Mix : public ::testing::Test {
  protected:
    void SetUp() override {
        // 44100 is also the default rate of constant(), so one output frame consumes one buffer
        // frame and no interpolation alters the samples.
        dsoundsetmanualmixing(true, 44100);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        for (auto* b : buffers) b->Release();
        // ds is still null when creation failed, because the ASSERT leaves SetUp early and
        // TearDown runs all the same.
        if (ds) ds->Release();
        dsoundsetmanualmixing(false);
    }
    // A buffer whose every 16-bit sample is `value`.
    IDirectSoundBuffer* constant(int16_t value, DWORD frames, DWORD flags = DSBCAPS_CTRLVOLUME,
                                 WORD channels = 1, DWORD rate = 44100) {
        WAVEFORMATEX f = pcm(channels, rate, 16);
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = frames * f.nBlockAlign;
        d.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        void* p1;
        DWORD n1;
        // DSBLOCK_ENTIREBUFFER makes the offset and size arguments irrelevant, hence the zeros. A
        // lock from the start cannot wrap, so no second region is requested.
        EXPECT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        auto* s = static_cast<int16_t*>(p1);
        // n1 is in bytes, so n1 / 2 counts 16-bit samples across all channels, not frames.
        for (DWORD i = 0; i < n1 / 2; ++i) s[i] = value;
        b->Unlock(p1, n1, nullptr, 0);
        buffers.push_back(b);
        return b;
    }
    std::vector<float> mix(int frames) {
        // The output is interleaved stereo: frame i has its left sample at out[2 * i] and its
        // right one at out[2 * i + 1].
        std::vector<float> out(2 * static_cast<size_t>(frames));
        dsoundmix(out.data(), frames);
        return out;
    }
    // Returns the play cursor in bytes, so expected values are frames times block size.
    DWORD play(IDirectSoundBuffer* b) {
        DWORD p = 0, w = 0;
        b->GetCurrentPosition(&p, &w);
        return p;
    }
    IDirectSound8* ds = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(Mix, TwoBuffersAtKnownVolumes) {
    IDirectSoundBuffer* a = constant(8192, 1000);   // 0.25
    IDirectSoundBuffer* b = constant(-16384, 300);  // -0.5
    ASSERT_EQ(a->SetVolume(0), DS_OK);
    ASSERT_EQ(b->SetVolume(-2000), DS_OK);  // gain 0.1
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    // Each side should be 8192/32768 * 1 + (-16384/32768) * 0.1 = 0.25 - 0.05 = 0.20.
    std::vector<float> out = mix(200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(out[2 * i], 0.25f - 0.05f, 1e-5f);
        EXPECT_NEAR(out[2 * i + 1], 0.25f - 0.05f, 1e-5f) << "mono plays on both sides";
    }
    // 200 mono frames of 2 bytes each. The cursors are equal although the buffers differ in
    // length, as neither has ended yet.
    EXPECT_EQ(play(a), 400u);
    EXPECT_EQ(play(b), 400u);
    DWORD p, w;
    a->GetCurrentPosition(&p, &w);
    EXPECT_GT(w, p) << "the write cursor runs ahead while playing";

    // b ends after 300 frames: it stops, rewinds, and only a is heard.
    out = mix(200);
    // b had 100 of its 300 frames left, so index 99 is its last audible frame and index 100 the
    // first with a alone.
    EXPECT_NEAR(out[2 * 99], 0.20f, 1e-5f);
    EXPECT_NEAR(out[2 * 100], 0.25f, 1e-5f);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play(b), 0u);
    a->GetStatus(&status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING));

    // Replaying it starts from the beginning.
    b->Play(0, 0, 0);
    out = mix(10);
    EXPECT_NEAR(out[0], 0.20f, 1e-5f);
    EXPECT_EQ(play(b), 20u);
}

TEST_F(Mix, VolumeIsHundredthsOfADecibel) {
    // Gain is 10^(volume / 2000): -600 gives 10^-0.3 = 0.501187, and -2000 gives 10^-1 = 0.1. The
    // lowest volume, -10000, counts as silence.
    struct Case {
        LONG volume;
        float gain;
    } cases[] = {{0, 1.0f}, {-600, 0.501187f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}};
    IDirectSoundBuffer* b = constant(16384, 100000);
    b->Play(0, 0, DSBPLAY_LOOPING);
    for (const Case& c : cases) {
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        // Starts at a value that no case uses, so a GetVolume that wrote nothing would be noticed.
        LONG v = 1;
        b->GetVolume(&v);
        EXPECT_EQ(v, c.volume);
        std::vector<float> out = mix(4);
        EXPECT_NEAR(out[0], 0.5f * c.gain, 1e-5f) << c.volume;
    }
    // Volume only attenuates: the accepted range is -10000 to 0, and both neighbours just outside
    // it are refused.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    // Controls must be asked for at creation. With flags of 0 each setter is refused, even though
    // the values passed are in range.
    IDirectSoundBuffer* plain = constant(1, 10, 0);
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
}

TEST_F(Mix, PanAndStereo) {
    IDirectSoundBuffer* b = constant(16384, 1000, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN);
    b->Play(0, 0, 0);
    ASSERT_EQ(b->SetPan(2000), DS_OK);  // to the right: the left side is 20 dB down
    std::vector<float> out = mix(2);
    // Pan lowers only the side it moves away from: the left becomes 0.5 * 10^(-2000 / 2000) = 0.05
    // and the right keeps 0.5.
    EXPECT_NEAR(out[0], 0.05f, 1e-5f);
    EXPECT_NEAR(out[1], 0.5f, 1e-5f);
    // Without this, b would go on adding to the stereo samples checked below.
    b->Stop();

    WAVEFORMATEX f = pcm(2, 44100, 16);
    // 8 bytes hold two stereo frames of 4 bytes, exactly what the mix below consumes.
    DSBUFFERDESC d{DSBUFFERDESC_MINSIZE, 0, 8, 0, &f, {}};
    IDirectSoundBuffer* s = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &s, nullptr), DS_OK) << "the 36-byte description is accepted";
    buffers.push_back(s);
    void* p;
    DWORD n;
    s->Lock(0, 8, &p, &n, nullptr, nullptr, 0);
    // Left and right alternate, and the two sides differ in both frames, so swapped or merged
    // channels would show.
    int16_t frames[4] = {16384, -16384, 8192, 0};
    std::memcpy(p, frames, 8);
    s->Unlock(p, n, nullptr, 0);
    s->Play(0, 0, 0);
    out = mix(2);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], -0.5f, 1e-5f);
    EXPECT_NEAR(out[2], 0.25f, 1e-5f);
    EXPECT_NEAR(out[3], 0.0f, 1e-5f);
}

TEST_F(Mix, EightBitSilenceIsTheMidpoint) {
    WAVEFORMATEX f = pcm(1, 44100, 8);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 100, 0, &f, {}};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    buffers.push_back(b);
    // Nothing is written before playing, so only the initial fill is heard. 8-bit PCM is unsigned:
    // a zero-filled buffer would decode to (0 - 128) / 128 = -1.0, not to silence.
    b->Play(0, 0, 0);
    std::vector<float> out = mix(50);
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "a new 8-bit buffer holds silence (128)";
}

TEST_F(Mix, LoopingWrapsAndResamples) {
    IDirectSoundBuffer* loop = constant(1000, 100);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    mix(250);
    // 250 mod 100 leaves 50 frames, times 2 bytes. A buffer that reaches its end without looping
    // goes back to 0 instead, as b does in TwoBuffersAtKnownVolumes.
    EXPECT_EQ(play(loop), 100u) << "50 frames into its third pass";
    DWORD status;
    loop->GetStatus(&status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    loop->Stop();
    loop->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play(loop), 100u) << "stopping keeps the position";

    IDirectSoundBuffer* slow = constant(1000, 10000, DSBCAPS_CTRLFREQUENCY, 1, 22050);
    slow->Play(0, 0, 0);
    mix(1000);
    // The step is 22050 / 44100 = 0.5 buffer frames per output frame, so 1000 output frames use
    // 500 frames, or 1000 bytes.
    EXPECT_EQ(play(slow), 1000u) << "half the rate advances half the frames";
    ASSERT_EQ(slow->SetFrequency(88200), DS_OK);
    mix(1000);
    // The step is now 88200 / 44100 = 2, adding 2000 frames or 4000 bytes. A new frequency takes
    // effect from the current position without moving the cursor.
    EXPECT_EQ(play(slow), 1000u + 4000u);
    // DirectSound's lowest frequency is 100 Hz.
    EXPECT_EQ(slow->SetFrequency(50), DSERR_INVALIDPARAM);

    // Linear interpolation between neighbouring frames when the rates differ.
    WAVEFORMATEX f = pcm(1, 22050, 16);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 4, 0, &f, {}};
    IDirectSoundBuffer* ramp = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &ramp, nullptr), DS_OK);
    buffers.push_back(ramp);
    void* p;
    DWORD n;
    ramp->Lock(0, 4, &p, &n, nullptr, nullptr, 0);
    int16_t s[2] = {0, 16384};
    std::memcpy(p, s, 4);
    ramp->Unlock(p, n, nullptr, 0);
    // slow has played 2500 of its 10000 frames and would otherwise add 1000/32768 to every sample
    // below.
    slow->Stop();
    ramp->Play(0, 0, DSBPLAY_LOOPING);
    // At half rate the four frames read positions 0, 0.5, 1 and 1.5 of the two-frame ramp, giving
    // 0, 0.25, 0.5 and 0.25. The last one needs the neighbour after the end, which is frame 0
    // because the buffer loops.
    std::vector<float> out = mix(4);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2], 0.25f, 1e-5f);
    EXPECT_NEAR(out[4], 0.5f, 1e-5f);
    EXPECT_NEAR(out[6], 0.25f, 1e-5f) << "halfway back to the first frame across the loop";
}

TEST_F(Mix, LockWrapsIntoTwoRegions) {
    IDirectSoundBuffer* b = constant(0, 50);  // 100 bytes
    void *p1, *p2;
    DWORD n1, n2;
    // 10 bytes remain between offset 90 and the end at 100, so the other 20 of the 30 come from
    // the start of the buffer.
    ASSERT_EQ(b->Lock(90, 30, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 10u);
    EXPECT_EQ(n2, 20u);
    // p1 points at byte 90 and p2 at byte 0 of the same memory, so they lie 90 bytes apart.
    EXPECT_EQ(static_cast<char*>(p1) - static_cast<char*>(p2), 90);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Lock(90, 30, &p1, &n1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(n1, 10u) << "without a second pointer the lock stops at the end";
    b->Unlock(p1, n1, nullptr, 0);
    // A lock that fits exactly does not wrap. p2 and n2 still hold values from the first lock, so
    // the checks prove that they are overwritten with null and 0.
    ASSERT_EQ(b->Lock(0, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    b->Unlock(p1, n1, p2, n2);
    // An offset must be below the buffer size, so 100 is refused even for one byte; a length may
    // equal the size but not exceed it.
    EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    ASSERT_EQ(b->SetCurrentPosition(40), DS_OK);
    EXPECT_EQ(play(b), 40u);
}

TEST_F(Mix, DuplicatesShareSamplesButNotCursors) {
    IDirectSoundBuffer* a = constant(8192, 100);
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(a, &dup), DS_OK);
    buffers.push_back(dup);
    void* p;
    DWORD n;
    // This write comes after the duplication and changes only the first sample. If the samples had
    // been copied, dup would still start at 0.25.
    a->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
    *static_cast<int16_t*>(p) = 16384;
    a->Unlock(p, n, nullptr, 0);
    dup->Play(0, 0, 0);
    std::vector<float> out = mix(2);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f) << "the duplicate plays the original's data";
    EXPECT_NEAR(out[2], 0.25f, 1e-5f);
    // Two frames of 2 bytes moved dup's cursor, while a was never started and stays at 0.
    EXPECT_EQ(play(dup), 4u);
    EXPECT_EQ(play(a), 0u);
}

TEST_F(Mix, PrimaryBufferAndBadDescriptions) {
    // A primary buffer is described with no size and no format; the format comes later through
    // SetFormat.
    DSBUFFERDESC pd{DSBUFFERDESC_MINSIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, {}};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
    WAVEFORMATEX f = pcm(1, 22050, 16);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got{};
    primary->GetFormat(&got, sizeof got, nullptr);
    EXPECT_EQ(got.nSamplesPerSec, 22050u);
    EXPECT_EQ(got.nChannels, 1);
    // The level is lowered while the primary buffer already exists, which shows that SetFormat
    // checks the device's current level and not the one at creation.
    ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    // Not in `buffers`, so it is released here.
    primary->Release();

    IDirectSoundBuffer* b = nullptr;
    // From here each call has one thing wrong: d is corrected before the next fault is introduced,
    // so every error code belongs to a single cause.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 100, 0, nullptr, {}};
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM) << "no format";
    // The description is complete but 12 bits is not an accepted sample size, hence
    // DSERR_BADFORMAT rather than DSERR_INVALIDPARAM.
    WAVEFORMATEX odd = pcm(1, 44100, 12);
    d.lpwfxFormat = &odd;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
    d.lpwfxFormat = &f;
    d.dwBufferBytes = 0;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
    d.dwBufferBytes = 100;
    d.dwSize = 12;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(b, nullptr);
}

TEST_F(Mix, TwoDevicesMixTogether) {
    IDirectSound8* music = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &music, nullptr), DS_OK);
    music->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX f = pcm(2, 44100, 16);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 400, 0, &f, {}};
    // Kept out of `buffers` because the test controls the order in which the device and this
    // buffer are released.
    IDirectSoundBuffer* m = nullptr;
    ASSERT_EQ(music->CreateSoundBuffer(&d, &m, nullptr), DS_OK);
    void* p;
    DWORD n;
    m->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    for (DWORD i = 0; i < n / 2; ++i) static_cast<int16_t*>(p)[i] = 3277;  // 0.1
    m->Unlock(p, n, nullptr, 0);
    IDirectSoundBuffer* fx = constant(8192, 100);
    m->Play(0, 0, DSBPLAY_LOOPING);
    fx->Play(0, 0, 0);
    std::vector<float> out = mix(4);
    // Both devices feed one output: 8192/32768 + 3277/32768 is about 0.35.
    EXPECT_NEAR(out[0], 0.35f, 1e-4f);
    // Releasing the device first keeps its buffer usable until it goes too.
    EXPECT_EQ(music->Release(), 1u);
    mix(4);
    // 4 frames before the release and 4 after it, at 4 bytes each: the buffer kept playing
    // throughout.
    EXPECT_EQ(play(m), 32u);
    m->Release();
}

TEST(DirectSoundDevice, CursorsAdvanceOnTheDummyDriver) {
    dsoundsetmanualmixing(false);
    // The headless runs ask for the dummy driver; make sure of it when run by hand.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX f = pcm(2, 44100, 16);
    // 0x140000 bytes are 327680 stereo frames, over 7 seconds of sound, so the cursor cannot loop
    // back to 0 during the wait of about a second below.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 0x140000, 0, &f, {}};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    DWORD p = 0, w = 0;
    // Polls up to 100 times at 10 ms and stops as soon as the cursor has moved, so a slow start of
    // the audio thread does not fail the test.
    for (int i = 0; i < 100 && p == 0; ++i) {
        SDL_Delay(10);
        b->GetCurrentPosition(&p, &w);
    }
    EXPECT_GT(p, 0u) << "the SDL callback mixes in real time";
    EXPECT_GT(dsoundoutputrate(), 0);
    b->Release();
    ds->Release();
}

}  // namespace
