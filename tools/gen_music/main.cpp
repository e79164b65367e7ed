// Composes and encodes the game's eight music tracks as Ogg Vorbis (mono, 22050 Hz) under
// Sounds/: five calm ambient pieces, two battle tracks with drums and a driving bass, and a
// slow, dark piece for a lost mission. Everything is made from note events and a fixed seed.
// Synthesis is heavy per sample: optimise it even in debug builds, so the build stays quick.
#pragma GCC optimize("O2")

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "gen_sounds/synth.h"

namespace {

using namespace synth;
// Turns short descriptions of musical pieces into finished sound files. The instrument functions
// render notes into a shared float buffer, each adding to what is already there, so notes can
// overlap freely. One routine walks through chords and beats to place those notes, then applies
// echo, fades, levelling and limiting to the whole buffer. The result goes to the encoder, which
// writes it to disk before the next piece is composed. Random choices come from generators seeded
// per piece, so the order of the draws is part of the result.
constexpr int kRate = 22050;

// Equal temperament with note 69 at 440 Hz: 12 semitones double the frequency, so note 57 gives
// 220 Hz.
double midihz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A mono buffer of fixed length that instruments add into. It never grows, so a note running past
// the end is cut off there.
struct Mix {
    std::vector<float> s;
    explicit Mix(double seconds) : s(size_t(seconds * kRate), 0.0f) {}
    // Adds a note rendered by f(t) from `start` for `length` seconds.
    template <typename F>
    void add(double start, double length, float gain, F f) {
        // A negative start clamps the index but not the time passed to f, so such a note would
        // begin part-way through.
        size_t a = size_t(std::max(0.0, start) * kRate);
        size_t b = std::min(s.size(), size_t((start + length) * kRate));
        // f is called once per sample in rising order. Instruments that accumulate phase or run a
        // filter inside f depend on this.
        for (size_t i = a; i < b; ++i) s[i] += gain * f(double(i) / kRate - start);
    }
};

// Soft pad: a few harmonics on two slightly detuned copies, slow attack and release.
void pad(Mix& m, double start, double length, double freq, float gain, float brightness) {
    // Attack and release shrink with the note so that short stabs still reach full level: a 0.3 s
    // stab gets a 0.12 s attack and a 0.15 s release.
    const double attack = std::min(2.0, length * 0.4), release = std::min(2.5, length * 0.5);
    // One running phase for each of four harmonics on two copies, kept between calls of the
    // lambda.
    double p[8] = {};
    // The release comes after `length`, so consecutive chords overlap and blend instead of leaving
    // a gap.
    m.add(start, length + release, gain, [&](double t) {
        float e = t < attack ? float(t / attack)
                             : (t < length ? 1.0f : float(std::max(0.0, 1 - (t - length) / release)));
        float v = 0;
        for (int k = 1; k <= 4; ++k) {
            float amp = (k == 1 ? 1.0f : brightness / float(k * k));
            p[2 * k - 2] += freq * k * 1.003 / kRate;
            p[2 * k - 1] += freq * k * 0.997 / kRate;
            v += amp * (sine().at(p[2 * k - 2]) + sine().at(p[2 * k - 1]));
        }
        // The slow 0.2 Hz swell gets a phase offset from the frequency, so the notes of a chord
        // don't swell together.
        float tremolo = 0.85f + 0.15f * sine().at(0.2 * t + freq * 0.001);
        return v * e * e * tremolo * 0.5f;
    });
}

// The upper partials are not whole multiples of the fundamental, which gives a metallic ring. They
// also fade sooner: with decay 0.9 the fourth partial uses 0.9 / 3.1, about 0.29.
void bell(Mix& m, double start, double freq, float gain, double decay) {
    const double ratios[] = {1.0, 2.0, 3.01, 4.2};
    const float amps[] = {1.0f, 0.35f, 0.15f, 0.06f};
    m.add(start, decay * 5, gain, [&](double t) {
        float v = 0;
        for (int k = 0; k < 4; ++k)
            v += amps[k] * sine().at(freq * ratios[k] * t) * envelope(t, 0.004, decay / (1 + 0.7 * k));
        return v;
    });
}

void pluck(Mix& m, double start, double freq, float gain, double decay) {
    m.add(start, decay * 5, gain, [&](double t) {
        return (sine().at(freq * t) + 0.5f * sine().at(2 * freq * t) + 0.25f * sine().at(3 * freq * t)) *
               envelope(t, 0.003, decay);
    });
}

void bass(Mix& m, double start, double length, double freq, float gain) {
    m.add(start, length, gain, [&](double t) {
        // The last 20 ms ramp down to zero, so cutting the note at `length` makes no click.
        float e = envelope(t, 0.01, length * 0.6) * float(std::min(1.0, (length - t) / 0.02));
        return (sine().at(freq * t) + 0.3f * sine().at(2 * freq * t)) * e;
    });
}

void kick(Mix& m, double start, float gain) {
    double phase = 0;
    m.add(start, 0.35, gain, [&](double t) {
        // The pitch drops from 155 Hz towards 45 Hz. Because it changes, the phase is summed
        // sample by sample; multiplying the current frequency by t would give the wrong pitch.
        phase += (45 + 110 * std::exp(-t * 30)) / kRate;
        return sine().at(phase) * envelope(t, 0.002, 0.12);
    });
}

void snare(Mix& m, double start, float gain, uint32_t seed) {
    Noise n(seed);
    LowPass lp;
    lp.set(5000, kRate);
    m.add(start, 0.25, gain, [&](double t) {
        // Filtered noise supplies the rattle and a 190 Hz tone the body of the drum.
        return (0.8f * lp.run(n.next()) + 0.4f * sine().at(190 * t)) * envelope(t, 0.001, 0.05);
    });
}

void hat(Mix& m, double start, float gain, uint32_t seed) {
    Noise n(seed);
    LowPass lp;
    lp.set(7000, kRate);
    m.add(start, 0.06, gain, [&](double t) {
        float x = n.next();
        // Subtracting the low-passed signal from the noise leaves its high part, so x must be the
        // same sample in both places.
        return (x - lp.run(x)) * envelope(t, 0.0005, 0.012);
    });
}

void tom(Mix& m, double start, double freq, float gain) {
    double phase = 0;
    m.add(start, 0.5, gain, [&](double t) {
        // Starts at 1.6 times `freq` and settles towards it, with the phase summed as in the kick.
        phase += freq * (1 + 0.6 * std::exp(-t * 20)) / kRate;
        return sine().at(phase) * envelope(t, 0.002, 0.18);
    });
}

// A feedback echo, for space.
void echo(std::vector<float>& s, double delay, float feedback, float wet) {
    size_t d = size_t(delay * kRate);
    std::vector<float> line(s.size(), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float fb = i >= d ? line[i - d] : 0.0f;
        // The delay line must take s[i] before the echo is mixed in below. With feedback 0.35 and
        // wet 0.3, a click of 1 returns as 0.3, 0.105, then 0.037; feedback has to stay below 1
        // for the repeats to die away.
        line[i] = s[i] + fb * feedback;
        s[i] += wet * fb;
    }
}

// The recipe for one piece. The table in main fills it by position, so the order of the fields
// matters. `progression` and `scale` must not be empty, since both sizes are used as divisors.
struct Track {
    const char* name;
    double seconds;
    double bpm;
    int root;                      // MIDI note of the key's tonic
    std::vector<int> scale;        // semitones above the tonic
    std::vector<int> progression;  // scale degrees of the chords
    int beatsperchord;
    float brightness;  // pad harmonics
    float melody;      // chance of a bell note per beat
    int arpeggio;      // plucked notes per beat (0 none)
    bool battle;
    uint32_t seed;
};

// The note of a scale degree (any integer; octaves wrap).
int degree(const Track& k, int d) {
    // Division rounds down for negative degrees too, so the index stays within the scale. With
    // seven notes, degree 7 is octave 1, index 0, and degree -1 is octave -1, index 6.
    int n = int(k.scale.size());
    int octave = d >= 0 ? d / n : -((-d + n - 1) / n);
    return k.root + 12 * octave + k.scale[size_t(d - octave * n)];
}

std::vector<float> compose(const Track& k) {
    Mix m(k.seconds);
    Noise rng(k.seed);
    // Maps noise from -1..1 to 0..1. Each call uses up one draw, so adding or removing a call
    // changes the rest of the melody.
    auto chance = [&](float p) { return (rng.next() * 0.5f + 0.5f) < p; };
    const double beat = 60.0 / k.bpm;
    const double chordlength = beat * k.beatsperchord;
    // Enough chords to reach the four-second fade-out. For 80 s at 70 bpm and 8 beats, 76 / 6.857
    // rounds up to 12 chords; the last would end at 82.3 s and is cut by the buffer.
    const int chords = int(std::ceil((k.seconds - 4) / chordlength));
    // Degree 7 is the tonic one octave up in a seven-note scale.
    int melodydegree = 7;

    for (int c = 0; c < chords; ++c) {
        const double t0 = c * chordlength;
        const int d = k.progression[size_t(c) % k.progression.size()];
        // Chord: degrees d, d+2, d+4 one octave down, and the root an octave lower still.
        const int notes[3] = {degree(k, d), degree(k, d + 2), degree(k, d + 4)};
        if (!k.battle) {
            for (int n : notes) pad(m, t0, chordlength, midihz(n), 0.16f, k.brightness);
            bass(m, t0, chordlength, midihz(notes[0] - 12), 0.22f);
        } else {
            // Short chord stabs on the first beat and the "and" of the third.
            for (int n : notes) {
                pad(m, t0, beat * 0.7, midihz(n), 0.12f, k.brightness);
                pad(m, t0 + beat * 2.5, beat * 0.5, midihz(n), 0.08f, k.brightness);
            }
        }
        for (int b = 0; b < k.beatsperchord; ++b) {
            const double tb = t0 + b * beat;
            if (k.battle) {
                // Driving eighth-note bass on the chord's root, octave jumps on the off-beats.
                for (int e = 0; e < 2; ++e)
                    bass(m, tb + e * beat / 2, beat / 2 * 0.9, midihz(notes[0] - 12 + (e ? 12 : 0)), 0.3f);
                kick(m, tb, b % 2 == 0 ? 0.9f : 0.5f);
                // Drum noise has its own seeds, apart from the melody's generator. The factor 16
                // keeps them distinct while a chord has at most 16 beats.
                if (b % 2 == 1) snare(m, tb, 0.45f, k.seed + uint32_t(c * 16 + b));
                hat(m, tb + beat / 2, 0.25f, k.seed * 3 + uint32_t(c * 16 + b));
                // A fill on the last beat of every fourth chord: four toms falling through 140,
                // 120, 100 and 80 Hz.
                if (c % 4 == 3 && b == k.beatsperchord - 1)
                    for (int r = 0; r < 4; ++r) tom(m, tb + r * beat / 4, 140 - 20 * r, 0.4f);
            }
            for (int a = 0; a < k.arpeggio; ++a) {
                // The index runs on across beats: with 4 notes per beat, beat 1 starts at 4 % 3 =
                // 1, the chord's second note.
                const int n = notes[size_t(b * k.arpeggio + a) % 3] + 12;
                pluck(m, tb + a * beat / k.arpeggio, midihz(n), k.battle ? 0.12f : 0.09f, 0.25);
            }
            if (chance(k.melody)) {
                // A random walk over the scale, drawn back towards the middle.
                int step = int(std::lrint(rng.next() * 2.4f));
                // Steps span -2 to 2, and outside 4..11 the walk is forced back by at least one,
                // so the degree stays within 2..13.
                if (melodydegree > 11) step = -std::abs(step) - 1;
                if (melodydegree < 4) step = std::abs(step) + 1;
                melodydegree += step;
                const double offset = chance(0.3f) ? beat / 2 : 0;
                bell(m, tb + offset, midihz(degree(k, melodydegree) + 12), k.battle ? 0.12f : 0.16f,
                     k.battle ? 0.3 : 0.9);
            }
        }
    }

    // Echo comes before the fades so that its repeats fade out too. The first follows the tempo at
    // three quarters of a beat; the second, 47 ms, thickens the sound.
    echo(m.s, beat * 0.75, 0.35f, 0.3f);
    echo(m.s, 0.047, 0.3f, 0.2f);
    // Fade in and out, then bring every track to the same comfortable level.
    const size_t in = size_t(2.5 * kRate), out = size_t(4.0 * kRate);
    for (size_t i = 0; i < m.s.size(); ++i) {
        float g = 1;
        if (i < in) g = float(i) / float(in);
        // Taking the smaller gain covers a piece so short that both fades overlap.
        if (i + out > m.s.size()) g = std::min(g, float(m.s.size() - i) / float(out));
        m.s[i] *= g;
    }
    double sum = 0;
    for (float v : m.s) sum += double(v) * v;
    const float rms = float(std::sqrt(sum / double(m.s.size())));
    // The level is measured after the fades, so they count in it. The limiter that follows bounds
    // samples to about 0.83 and leaves the final level slightly under this target.
    const float target = k.battle ? 0.14f : 0.11f;
    // A silent buffer is left alone to avoid dividing by zero.
    if (rms > 0)
        for (float& v : m.s) v *= target / rms;
    // Soft limiting keeps the peaks in range.
    for (float& v : m.s) v = std::tanh(v * 1.2f) / 1.2f;
    return m.s;
}

// Returns false if the file can't be opened, the encoder refuses the settings, or a write or the
// close fails.
bool encode(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.25f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", path.stem().c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x44524f56);  // a fixed serial keeps the output the same every build
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order. The flush below ends their
    // page early, because audio has to start on a new page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = true;
    ogg_page page;
    auto writepage = [&] {
        // After one failed write the rest are skipped, but encoding still runs to its end so that
        // the cleanup is reached.
        ok = ok && std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len);
        ok = ok && std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
    };
    while (ogg_stream_flush(&os, &page)) writepage();

    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, samples.size() - at);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then marks its
            // last packet, and the page carrying that mark ends the loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, since the bitrate manager hands packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    writepage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // The info structure is cleared last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // The close comes first in the expression so that it happens even after a failed write; it can
    // also report data that didn't reach the disk.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gen_music <staging folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    // The error code overload doesn't throw. If the folder can't be made, opening the first track
    // fails and is reported below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    // Each scale lists seven semitone offsets from the tonic, and progressions count its degrees
    // from 0.
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> phrygian = {0, 1, 3, 5, 7, 8, 10};
    const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
    const Track tracks[] = {
        {"147213_Beyond_Reach", 80, 70, 50, lydian, {0, 4, 5, 3}, 8, 0.6f, 0.45f, 0, false, 101},
        {"202416_Sinking_Ship", 75, 60, 57, minor, {0, 5, 2, 6}, 8, 0.4f, 0.25f, 2, false, 202},
        {"Hazard", 70, 84, 52, dorian, {0, 3, 0, 6}, 8, 0.7f, 0.2f, 4, false, 303},
        {"ShadowKeeper", 85, 56, 48, phrygian, {0, 1, 5, 0}, 8, 0.3f, 0.15f, 0, false, 404},
        {"SpaceIdle", 80, 66, 53, major, {0, 3, 5, 4}, 8, 0.5f, 0.6f, 1, false, 505},
        {"SpaceAssault", 70, 136, 50, minor, {0, 0, 5, 6}, 4, 0.9f, 0.3f, 2, true, 606},
        {"Obelisk", 70, 120, 55, harmonic, {0, 5, 3, 4}, 4, 0.8f, 0.25f, 4, true, 707},
        {"SectorIntro", 60, 50, 47, minor, {0, 5, 3, 4}, 8, 0.25f, 0.2f, 0, false, 808},
    };
    // Stops at the first failure; tracks already written stay in the folder.
    for (const Track& k : tracks) {
        if (!encode(dir / (std::string(k.name) + ".ogg"), compose(k))) {
            std::fprintf(stderr, "gen_music: cannot write %s\n", k.name);
            return 1;
        }
    }
    return 0;
}
