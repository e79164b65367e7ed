#include <functional>

#include "audio_fixture.h"

namespace {

using Music = AudioFixture;

TEST_F(Music, TrackPlaysAtTheMusicVolume) {
    ASSERT_TRUE(getmusicstream()->ready);
    audio->playmusic(3);
    EXPECT_EQ(audio->currenttrack, 3);
    EXPECT_TRUE(getmusicstream()->isplaying());
    EXPECT_EQ(packcurrentchannel(), 0);
    std::vector<float> out = mix(kTestRate * 2);
    // One second of a sine of amplitude 0.5 (decoded, so nearly), then silence.
    const double expected = 0.5 / std::sqrt(2.0) * gainof(-2000);
    EXPECT_NEAR(rms(out, 2000, kTestRate - 2000), expected, expected * 0.05);
    EXPECT_LT(rms(out, kTestRate + 2000), expected * 0.01);

    // The volume follows the music slider.
    setvolumeslider(1, -6400);  // -4000
    EXPECT_TRUE(getmusicstream()->getvolume() == -4000 || getmusicstream()->getvolume() == -4001);
}

TEST_F(Music, TheSameTrackIsNotRestartedWhileItPlays) {
    audio->playmusic(3);
    mix(kTestRate / 2);
    DWORD before = 0, write = 0;
    getmusicstream()->buffer->GetCurrentPosition(&before, &write);
    EXPECT_GT(before, 0u);
    audio->playmusic(3);
    DWORD after = 0;
    getmusicstream()->buffer->GetCurrentPosition(&after, &write);
    EXPECT_EQ(after, before);
}

TEST_F(Music, OtherIdsAndSwitchingMusicOffStop) {
    for (int id : {0, 9, -1}) {
        audio->playmusic(3);
        ASSERT_TRUE(getmusicstream()->isplaying());
        audio->playmusic(id);
        EXPECT_FALSE(getmusicstream()->isplaying()) << id;
        EXPECT_EQ(audio->currenttrack, 0) << id;
        EXPECT_EQ(rms(mix(2000)), 0.0) << id;
    }
    audio->playmusic(3);
    setsoundflags(SOUNDFLAG_EFFECTS);
    audio->playmusic(3);
    EXPECT_FALSE(getmusicstream()->isplaying());
    EXPECT_EQ(audio->currenttrack, 0);
}

TEST_F(Music, AShortTrackPlaysOnceAndStops) {
    audio->playmusic(3);
    const int chunk = kTestRate / 4;
    double loud = 0;
    int seconds = 0;
    for (int i = 0; i < 4 * 60 && getmusicstream()->isplaying(); ++i) {
        std::vector<float> out = mix(chunk);
        if (i >= 8)  // after the first two seconds only silence may follow
            loud = std::max(loud, rms(out));
        audio->update();
        seconds = i / 4;
    }
    EXPECT_FALSE(getmusicstream()->isplaying());
    EXPECT_LT(loud, 1e-4);
    // At most two halves of silence after the end of the track.
    EXPECT_LE(seconds, int(2 * MUSIC_BUFFER_BYTES / 2 / 2 / kTestRate) + 2);
    EXPECT_EQ(rms(mix(kTestRate)), 0.0);
    // Asking again after it ended starts it from the beginning.
    audio->playmusic(3);
    EXPECT_TRUE(getmusicstream()->isplaying());
    EXPECT_GT(rms(mix(kTestRate / 2)), 0.01);
}

TEST_F(Music, ATrackThatCannotBePlayedLeavesTheStreamStopped) {
    for (int track : {4 /* missing */, 5 /* not Ogg Vorbis */}) {
        audio->playmusic(3);
        mix(1000);
        audio->playmusic(track);
        EXPECT_EQ(audio->currenttrack, track);
        EXPECT_FALSE(getmusicstream()->isplaying()) << track;  // so that another track is chosen
        EXPECT_EQ(rms(mix(2000)), 0.0) << track;
        EXPECT_EQ(packcurrentchannel(), 0);
    }
    audio->playmusic(3);
    EXPECT_TRUE(getmusicstream()->isplaying());
}

TEST_F(Music, StreamingLeavesChannelZeroAlone) {
    FILE* f = packfopen("other.txt", "rb");
    ASSERT_EQ(f, gPackFile);
    char buf[8] = {};
    ASSERT_EQ(packfread(buf, 1, 3, f), 3u);
    audio->playmusic(3);
    for (int i = 0; i < 5; ++i) {
        mix(kTestRate * 3);
        audio->update();
    }
    EXPECT_EQ(packcurrentchannel(), 0);
    ASSERT_EQ(packfread(buf, 1, 8, f), 7u);
    EXPECT_EQ(std::string(buf, 7), "3456789");
    packfclose(f);
}

}  // namespace

namespace {

// Tracks that end inside a refilled half, with a damaged page, or chained from two streams.
struct MusicFiles : AudioFixture {
    static constexpr double kLongTrack = 35;  // seconds: more than the buffer holds
    static constexpr double kDamagedTrack = 40;

    static const std::string& cached(std::string& s, const std::function<std::string()>& make) {
        if (s.empty()) s = make();
        return s;
    }
    void addfiles() override {
        static std::string longtrack, damaged, chained, newrate, newchannels;
        writefile(dir / "src/Sounds/147213_Beyond_Reach.ogg",
                  cached(longtrack, [] { return oggfile(kLongTrack, 441, 0.5); }));
        writefile(dir / "src/Sounds/202416_Sinking_Ship.ogg", cached(damaged, [] {
                      std::string f = oggfile(kDamagedTrack, 441, 0.5);
                      for (size_t i = f.size() / 2; i < f.size() / 2 + 64; ++i) f[i] = char(f[i] ^ 0x5A);
                      return f;
                  }));
        writefile(dir / "src/Sounds/ShadowKeeper.ogg", cached(chained, [] {
                      return oggfile(2, 441, 0.5) + oggfile(2, 441, 0.5, kTestRate, 1, 2);
                  }));
        writefile(dir / "src/Sounds/SpaceAssault.ogg", cached(newrate, [] {
                      return oggfile(2, 441, 0.5) + oggfile(2, 441, 0.5, 2 * kTestRate, 1, 2);
                  }));
        writefile(dir / "src/Sounds/Obelisk.ogg", cached(newchannels, [] {
                      return oggfile(2, 441, 0.5) + oggfile(2, 441, 0.5, kTestRate, 2, 2);
                  }));
    }

    static constexpr int kChunk = kTestRate / 10;
    struct Run {
        std::vector<double> loudness;  // of each tenth of a second
        std::vector<bool> playing;     // after each tenth of a second
        int stoppedat = -1;            // the first tenth after which the stream no longer played
    };
    // Plays a track, polling the stream after every tenth of a second as the frame loop does.
    Run play(int track, double seconds) {
        Run r;
        audio->playmusic(track);
        EXPECT_TRUE(getmusicstream()->isplaying()) << track;
        for (int i = 0; i < int(seconds * 10); ++i) {
            r.loudness.push_back(rms(mix(kChunk)));
            r.playing.push_back(getmusicstream()->isplaying());
            if (!r.playing.back() && r.stoppedat < 0) r.stoppedat = i + 1;
            audio->update();
        }
        return r;
    }
    static int silenttenths(const Run& r, int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i) n += r.loudness[size_t(i)] < 1e-3;
        return n;
    }
};

TEST_F(MusicFiles, PlaysOnPastADamagedPageAndTheSeamOfAChain) {
    struct Case {
        const char* what;
        int track;
        double seconds;
        int gap;  // tenths of the track the damage may cost
    };
    for (const Case& c : {Case{"damaged page", 2, kDamagedTrack, 40}, Case{"chain of one format", 4, 4, 0}}) {
        Run r = play(c.track, c.seconds + 3);
        const int end = int(c.seconds * 10);
        // The stream plays to the end, less what the damaged pages held...
        EXPECT_GE(r.stoppedat, end - c.gap) << c.what;
        EXPECT_LE(r.stoppedat, end + 1) << c.what;
        // ...sounding all the while, with no gap at the damage or the seam, and then stops.
        EXPECT_EQ(silenttenths(r, 1, r.stoppedat - 1), 0) << c.what;
        EXPECT_EQ(silenttenths(r, r.stoppedat + 1, int(r.loudness.size())),
                  int(r.loudness.size()) - r.stoppedat - 1)
            << c.what;
    }
}

TEST_F(MusicFiles, ALinkOfAnotherRateOrChannelCountEndsTheTrack) {
    for (int track : {6 /* twice the rate */, 7 /* stereo */}) {
        Run r = play(track, 6);
        // The first link plays; nothing of the second sounds in the wrong format.
        EXPECT_EQ(silenttenths(r, 1, 19), 0) << track;
        EXPECT_EQ(silenttenths(r, 21, 60), 39) << track;
        EXPECT_EQ(r.stoppedat, 20) << track;
        EXPECT_FALSE(getmusicstream()->isplaying()) << track;
    }
}

// The music director picks the next track once this one stops playing: that must be neither
// before its last sample has sounded nor seconds after.
TEST_F(MusicFiles, PlayingLastsUntilTheLastSampleIsMixed) {
    struct Case {
        const char* what;
        int track;
        double seconds;
    };
    for (const Case& c :
         {Case{"shorter than the buffer", 3, 1}, Case{"ends in a refilled half", 1, kLongTrack}}) {
        Run r = play(c.track, c.seconds + 2);
        const int end = int(c.seconds * 10);
        EXPECT_EQ(r.stoppedat, end) << c.what;
        for (int i = 0; i + 1 < end; ++i)
            ASSERT_TRUE(r.playing[size_t(i)]) << c.what << " at tenth " << i + 1;
        EXPECT_GT(r.loudness[size_t(end - 1)], 0.01) << c.what;
        EXPECT_EQ(silenttenths(r, end, int(r.loudness.size())), int(r.loudness.size()) - end) << c.what;
    }
}

}  // namespace
