// Small synthesis helpers shared by the sound and music generators. Everything is deterministic:
// the noise comes from a fixed-seed generator of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(int32_t(state)) / 2147483648.0f;
    }
};

// A sine table for fast oscillators (phase in cycles).
struct SineTable {
    static constexpr int kSize = 4096;
    float t[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) t[i] = float(std::sin(2 * kPi * i / kSize));
    }
    float at(double phase) const {
        phase -= std::floor(phase);
        double x = phase * kSize;
        int i = int(x);
        float f = float(x - i);
        return t[i] + (t[i + 1] - t[i]) * f;
    }
};

inline const SineTable& sine() {
    static const SineTable table;
    return table;
}

// One-pole low-pass; coefficient from a cut-off frequency.
struct LowPass {
    float y = 0, a = 1;
    void set(double cutoff, double rate) { a = float(1.0 - std::exp(-2 * kPi * cutoff / rate)); }
    float run(float x) { return y += a * (x - y); }
};

// Exponential decay envelope with a short linear attack.
inline float envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / decay));
}

// Scales the samples so their peak is `peak` (0..1).
inline void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Short fades at both ends so nothing clicks.
inline void fadeends(std::vector<float>& s, int samples) {
    int n = int(s.size());
    samples = std::min(samples, n / 2);
    for (int i = 0; i < samples; ++i) {
        float g = float(i) / float(samples);
        s[i] *= g;
        s[n - 1 - i] *= g;
    }
}

inline int16_t topcm(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return int16_t(std::lrint(v * 32767.0f));
}

}  // namespace synth
