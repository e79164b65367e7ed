// A pack of small, known sounds and music, and the DirectSound mixer driven by hand at the
// effects' own rate, so that mixed samples can be compared with the files' samples.
#pragma once

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/packwriter.h"
#include "foundation/testfiles.h"
#include "platform/dsound/dsound_testing.h"
#include "shell/audio.h"
#include "shell/music.h"

constexpr int kTestRate = 22050;

// 16-bit samples of a sine.
inline std::vector<int16_t> sinewave(int samples, double freq, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        s[size_t(i)] = int16_t(std::lrint(amplitude * 32767 * std::sin(2 * M_PI * freq * i / kTestRate)));
    return s;
}

// A mono 16-bit WAV file; with a fact chunk of 4 bytes between the format and data chunks.
inline std::string wavfile(const std::vector<int16_t>& samples, bool factchunk = false) {
    Bytes b;
    const uint32_t data = uint32_t(samples.size() * 2);
    b.raw("RIFF").u32(36 + data + (factchunk ? 12 : 0)).raw("WAVE");
    b.raw("fmt ").u32(16).u16(1).u16(1).u32(kTestRate).u32(kTestRate * 2).u16(2).u16(16);
    if (factchunk) b.raw("fact").u32(4).u32(uint32_t(samples.size()));
    b.raw("data").u32(data);
    for (int16_t v : samples) b.u16(uint16_t(v));
    return b.s;
}

// An Ogg Vorbis file of a sine, mono at the test rate unless told otherwise. Concatenated
// files of different serial numbers make a chained stream.
inline std::string oggfile(double seconds, double freq, double amplitude, int rate = kTestRate,
                           int channels = 1, int serial = 1) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.5f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    std::string out;
    ogg_page page;
    auto put = [&] {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    while (ogg_stream_flush(&os, &page)) put();
    const int total = int(seconds * rate);
    int at = 0;
    bool eos = false;
    while (!eos) {
        int n = std::min(1024, total - at);
        if (n <= 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buf[c][i] = float(amplitude * std::sin(2 * M_PI * freq * (at + i) / rate));
            vorbis_analysis_wrote(&vd, n);
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet p;
            while (vorbis_bitrate_flushpacket(&vd, &p)) {
                ogg_stream_packetin(&os, &p);
                while (ogg_stream_pageout(&os, &page)) {
                    put();
                    eos = eos || ogg_page_eos(&page);
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

inline double gainof(int32_t volume) { return std::pow(10.0, volume / 2000.0); }

struct AudioFixture : ::testing::Test {
    // Sounds: 1 a sine of 1000 samples; 6 with a fact chunk; 10 another sine; 11 a file cut
    // short. Music: track 3 one second of sine, track 5 a file that is no Ogg stream.
    void SetUp() override {
        dir = scratchdir();
        click = sinewave(1000, 441, 0.5);
        hover = sinewave(600, 882, 0.8);
        writefile(dir / "src/Sounds/pcmouseclick4.wav", wavfile(click));
        writefile(dir / "src/Sounds/Interference.wav", wavfile(click, true));
        writefile(dir / "src/Sounds/Curser Over.wav", wavfile(hover));
        writefile(dir / "src/Sounds/Destroy.wav", wavfile(click).substr(0, 500));
        writefile(dir / "src/Sounds/Hazard.ogg", oggfile(1.0, 441, 0.5));
        writefile(dir / "src/Sounds/SpaceIdle.ogg", "OggS but not really an Ogg Vorbis stream");
        writefile(dir / "src/OTHER.TXT", "0123456789");
        addfiles();
        std::vector<PackSourceFile> files;
        std::string error;
        ASSERT_TRUE(collectpackfiles({(dir / "src").string()}, files, error)) << error;
        ASSERT_TRUE(writepack((dir / "t.pak").string(), files, error)) << error;
        pack = std::make_unique<PackDirectory>((dir / "t.pak").string());

        gSoundFlags = SOUNDFLAG_EFFECTS | SOUNDFLAG_MUSIC;
        gSoundVolumes[0] = gSoundVolumes[1] = -2000;
        dsoundsetmanualmixing(true, kTestRate);
        audio = std::make_unique<Audio>();
    }
    // More files for the pack under dir / "src", written before the pack is.
    virtual void addfiles() {}
    void TearDown() override {
        audio.reset();
        dsoundsetmanualmixing(false);
        packselectchannel(0);
        gSoundFlags = SOUNDFLAG_EFFECTS | SOUNDFLAG_MUSIC;
        gSoundVolumes[0] = gSoundVolumes[1] = -2000;
    }

    // The left channel of the next `frames` mixed frames.
    std::vector<float> mix(int frames) {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        dsoundmix(stereo.data(), frames);
        std::vector<float> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            left[size_t(i)] = stereo[2 * size_t(i)];
            EXPECT_FLOAT_EQ(stereo[2 * size_t(i)], stereo[2 * size_t(i) + 1]);  // mono: both sides alike
        }
        return left;
    }

    static double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
        to = std::min(to, s.size());
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }

    std::filesystem::path dir;
    std::unique_ptr<PackDirectory> pack;
    std::unique_ptr<Audio> audio;
    std::vector<int16_t> click, hover;
};
