#include "audio_fixture.h"

namespace {

using Music = AudioFixture;

TEST_F(Music, TrackPlaysAtTheMusicVolume)
{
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
    setvolumeslider(1, -6400); // -4000
    EXPECT_TRUE(getmusicstream()->getvolume() == -4000 || getmusicstream()->getvolume() == -4001);
}

TEST_F(Music, TheSameTrackIsNotRestartedWhileItPlays)
{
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

TEST_F(Music, OtherIdsAndSwitchingMusicOffStop)
{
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

TEST_F(Music, AShortTrackPlaysOnceAndStops)
{
    audio->playmusic(3);
    const int chunk = kTestRate / 4;
    double loud = 0;
    int seconds = 0;
    for (int i = 0; i < 4 * 60 && getmusicstream()->isplaying(); ++i) {
        std::vector<float> out = mix(chunk);
        if (i >= 8) // after the first two seconds only silence may follow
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

TEST_F(Music, ATrackThatCannotBePlayedLeavesTheStreamStopped)
{
    for (int track : {4 /* missing */, 5 /* not Ogg Vorbis */}) {
        audio->playmusic(3);
        mix(1000);
        audio->playmusic(track);
        EXPECT_EQ(audio->currenttrack, track);
        EXPECT_FALSE(getmusicstream()->isplaying()) << track; // so that another track is chosen
        EXPECT_EQ(rms(mix(2000)), 0.0) << track;
        EXPECT_EQ(packcurrentchannel(), 0);
    }
    audio->playmusic(3);
    EXPECT_TRUE(getmusicstream()->isplaying());
}

TEST_F(Music, StreamingLeavesChannelZeroAlone)
{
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

} // namespace
