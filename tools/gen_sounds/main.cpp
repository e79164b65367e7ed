// Writes the game's sound effects as mono 16-bit PCM WAV files (22050 Hz) under Sounds/.
// Each sound is made procedurally: clicks, chimes, sweeps, alarms and explosions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gen_sounds/synth.h"

namespace {

using namespace synth;
constexpr int kRate = 22050;

using Wave = std::vector<float>;

// Calls f once per sample in rising time order. The sounds below rely on that, because their
// lambdas capture noise, filter and glide state by reference and advance it on each call.
Wave make(double seconds, const std::function<float(double t, int i)>& f) {
    // The length is cut to whole samples: 0.05 s gives 1102, not 1102.5.
    Wave w(size_t(seconds * kRate));
    for (size_t i = 0; i < w.size(); ++i) w[i] = f(double(i) / kRate, int(i));
    return w;
}

// A tone whose frequency moves from f0 to f1 (exponentially) over its length.
struct Glide {
    // Position in cycles, carried from call to call. Summing f / kRate keeps the wave continuous
    // while the pitch moves, so run must be called exactly once per output sample.
    double phase = 0;
    float run(double f0, double f1, double t, double length) {
        double f = f0 * std::pow(f1 / f0, std::min(t / length, 1.0));
        phase += f / kRate;
        return sine().at(phase);
    }
};

// A bell-like note: a few inharmonic partials, each decaying at its own pace.
float bell(double freq, double t, double decay) {
    if (t < 0) return 0;
    const double ratios[] = {1.0, 2.0, 2.76, 5.4};
    const double amps[] = {1.0, 0.5, 0.3, 0.12};
    float s = 0;
    // Higher partials fade sooner: with decay 0.3 the four time constants are 0.3, 0.15, 0.1 and
    // 0.075 s.
    for (int k = 0; k < 4; ++k)
        s += float(amps[k]) * sine().at(freq * ratios[k] * t) * envelope(t, 0.003, decay / (1 + k));
    return s;
}

Wave click() {
    Noise n(11);
    LowPass lp;
    lp.set(6000, kRate);
    return make(0.05, [&](double t, int) {
        return 0.6f * lp.run(n.next()) * envelope(t, 0.0005, 0.004) +
               0.5f * sine().at(1800 * t) * envelope(t, 0.0005, 0.008);
    });
}

Wave explosion(double seconds, double bodyfreq, uint32_t seed, double decay) {
    Noise n(seed);
    LowPass lp, lp2;
    Glide thump;
    return make(seconds, [&](double t, int) {
        // The noise darkens as it decays.
        lp.set(3000 * std::exp(-t * 3) + 150, kRate);
        // The cut-off is fixed here; setting it again leaves the filter's running value alone.
        lp2.set(900, kRate);
        float rumble = lp.run(n.next()) * envelope(t, 0.004, decay);
        // Noise spans -1..1, so about one sample in 400 passes 0.995. A second draw then gives
        // that spike its own size and sign, and lp2 rounds it off.
        float crackle = (n.next() > 0.995f ? n.next() : 0.0f) * envelope(t, 0.01, decay * 0.5f);
        // The pitch drops to 35% over the first 60% of the sound and then holds: 160 Hz reaches 56
        // Hz at 0.48 s of a 0.8 s blast.
        float body = thump.run(bodyfreq, bodyfreq * 0.35, t, seconds * 0.6) * envelope(t, 0.002, decay * 0.6);
        return 1.4f * rumble + 0.7f * lp2.run(crackle) + 0.8f * body;
    });
}

Wave chime(const std::vector<double>& notes, double spacing, double decay, double seconds) {
    return make(seconds, [&](double t, int) {
        float s = 0;
        // Note k starts at k * spacing; before that bell gets a negative time and returns silence.
        // Overlapping notes may sum past 1, which writewav scales back.
        for (size_t k = 0; k < notes.size(); ++k) s += bell(notes[k], t - k * spacing, decay);
        return s;
    });
}

Wave glidetone(double f0, double f1, double seconds) {
    // One glide per voice, since a shared one would have its phase advanced twice per sample.
    Glide g, h;
    return make(seconds, [&](double t, int) {
        float e = envelope(t, 0.01, seconds * 0.45);
        return (g.run(f0, f1, t, seconds) + 0.3f * h.run(f0 * 2, f1 * 2, t, seconds)) * e;
    });
}

// Band-limited noise swept between two cut-offs.
Wave whoosh(double seconds, double c0, double c1, uint32_t seed, double peakat) {
    Noise n(seed);
    LowPass a, b;
    return make(seconds, [&](double t, int) {
        double c = c0 * std::pow(c1 / c0, t / seconds);
        a.set(c, kRate);
        b.set(c * 0.5, kRate);
        float band = a.run(n.next()) - b.run(n.next()) * 0.5f;
        // Swells to its peak and falls away.
        double x = t / seconds;
        // Rises from 0 to 1 at peakat, then falls back to 0; with 1.1 s and 0.6 the peak comes at
        // 0.66 s. Squaring it below makes the swell steeper.
        float e = float(x < peakat ? x / peakat : (1 - x) / (1 - peakat));
        return band * e * e;
    });
}

Wave alarm() {
    // Two falling tones, a little rough, repeated once; the last one rings out.
    return make(0.85, [&](double t, int) {
        // From 0.7 s on, local continues from 0.35 instead of wrapping to 0, so the 440 Hz tone
        // goes on decaying (tt runs on from 0.18) and no third pair starts.
        double local = t < 0.7 ? std::fmod(t, 0.35) : t - 0.35;
        double f = local < 0.17 ? 660 : 440;
        double tt = local < 0.17 ? local : local - 0.17;
        float tone = sine().at(f * t) + 0.35f * sine().at(3 * f * t) + 0.15f * sine().at(5 * f * t);
        return tone * envelope(tt, 0.005, 0.08);
    });
}

Wave build3() {
    // Three hammer knocks.
    Noise n(33);
    LowPass lp;
    lp.set(1800, kRate);
    return make(0.7, [&](double t, int) {
        float s = 0;
        for (int k = 0; k < 3; ++k) {
            double tt = t - k * 0.18;
            // Skipping knocks that haven't begun also keeps them from drawing noise or moving the
            // filter that all three share.
            if (tt >= 0)
                s += (0.8f * sine().at(180 * tt) * envelope(tt, 0.001, 0.05) +
                      0.5f * lp.run(n.next()) * envelope(tt, 0.001, 0.02));
        }
        return s;
    });
}

Wave build() {
    // A ratchet that settles into a confirming two-note chime.
    Noise n(44);
    Wave w = make(1.0, [&](double t, int) {
        // Restarts the envelope every 0.04 s, giving six ticks before the first note enters at
        // 0.24 s.
        double tick = std::fmod(t, 0.04);
        float r = t < 0.24 ? n.next() * envelope(tick, 0.0005, 0.004) * 0.6f : 0.0f;
        return r + 0.7f * bell(784, t - 0.24, 0.25) + 0.5f * bell(1175, t - 0.32, 0.25);
    });
    return w;
}

Wave interference() {
    Noise n(55);
    LowPass lp;
    lp.set(4000, kRate);
    Glide warble;
    return make(1.4, [&](double t, int) {
        // The floor holds the level for 1/30 s at a time. Steps 0 to 3 have phases 0, 0.37, 0.74
        // and 0.11 after wrapping, so the gate goes 0.4, 1, 0.4, 1: an irregular flutter.
        float buzz = sine().at(std::floor(t * 30) * 0.37) > 0 ? 1.0f : 0.4f;
        float tone = warble.run(300, 900, std::fmod(t, 0.25), 0.25) * 0.4f;
        return (lp.run(n.next()) * buzz + tone) * envelope(t, 0.02, 0.6);
    });
}

Wave pluck(double freq, double seconds) {
    return make(seconds, [&](double t, int) {
        return (sine().at(freq * t) + 0.4f * sine().at(2 * freq * t) + 0.2f * sine().at(3 * freq * t)) *
               envelope(t, 0.002, seconds / 4);
    });
}

// Takes its own copy of the wave, because the scaling and fades change it in place.
bool writewav(const std::filesystem::path& path, Wave w, float peak) {
    // Levels inside each generator matter only relative to each other; peak sets the final
    // loudness. The fades come afterwards and can only lower it.
    normalise(w, peak);
    fadeends(w, 40);
    // Whatever still rings at the end dies away over 20 ms instead of stopping dead.
    const size_t tail = std::min<size_t>(w.size() / 4, kRate / 50);
    for (size_t i = 0; i < tail; ++i) w[w.size() - 1 - i] *= float(i) / float(tail);
    std::vector<unsigned char> b;
    // Bytes go out lowest first, as WAV requires, whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    const uint32_t datasize = uint32_t(w.size() * 2);
    tag("RIFF");
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header.
    u32(36 + datasize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);  // bytes per second
    u16(2);          // block alignment
    u16(16);         // bits per sample
    tag("data");
    u32(datasize);
    for (float v : w) u16(uint16_t(topcm(v)));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The result is kept so the file is closed even after a short write. Closing flushes buffered
    // data, so its failure counts too.
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gen_sounds <staging folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    // With ec this reports failure without throwing; a folder that could not be made shows up when
    // the first file fails to open.
    std::filesystem::create_directories(dir, ec);

    struct Sound {
        const char* name;
        Wave wave;
        float peak;
    };
    // Every wave is rendered here, before the first file is written.
    const Sound sounds[] = {
        {"pcmouseclick4", click(), 0.5f},
        {"Fireball2", explosion(0.8, 160, 22, 0.18), 0.8f},
        {"BuyItem", chime({1319, 1976}, 0.07, 0.3, 0.9), 0.6f},
        {"Interference", interference(), 0.8f},
        {"Build3", build3(), 0.7f},
        {"Build", build(), 0.6f},
        {"Choose", pluck(880, 0.18), 0.5f},
        {"Curser Over", pluck(1760, 0.05), 0.3f},
        {"Destroy", explosion(1.6, 90, 66, 0.45), 0.9f},
        {"Discard", glidetone(700, 350, 0.22), 0.45f},
        {"Long Zoom", whoosh(1.1, 300, 4000, 77, 0.6), 0.7f},
        {"Menu Enlarge", glidetone(400, 800, 0.22), 0.45f},
        {"Message Negative", alarm(), 0.45f},
        {"Message Positive", chime({1047, 1319, 1568, 2093}, 0.08, 0.35, 1.3), 0.6f},
        {"Slow Down", glidetone(900, 450, 0.35), 0.5f},
        {"Speed Up", glidetone(450, 900, 0.35), 0.5f},
        {"Zoom Adjust", whoosh(0.35, 800, 2500, 88, 0.4), 0.5f},
    };
    for (const Sound& s : sounds) {
        if (!writewav(dir / (std::string(s.name) + ".wav"), s.wave, s.peak)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", s.name);
            // Stops at the first failure; files already written stay in place.
            return 1;
        }
    }
    return 0;
}
