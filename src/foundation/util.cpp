/*
 * Holds small helpers that share no state: float colours to and from packed 32-bit values,
 * integers to text, splitting a string in place, ray hits on spheres and triangles, and the peak
 * memory of the process. Packed colours keep alpha in the top byte, then red, green and blue. The
 * ray tests are written as negated comparisons, so that a NaN in the input ends as a miss.
 */
#include "foundation/util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

uint32_t channel(float c) {
    float v = c * 255.0f;
    // NaN and negatives give 0.
    if (!(v > 0.0f)) return 0;
    // Large values are clamped before the cast, which is undefined for a float out of range. 0.5
    // gives 127, from 127.5.
    if (v >= 255.0f) return 255;
    return uint32_t(v);  // truncated, not rounded
}

constexpr float kInv255 = 0.003921569f;

void sub(float out[3], const float a[3], const float b[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(float out[3], const float a[3], const float b[3]) {
    // The results wait in locals so that out may be the same array as a or b.
    float x = a[1] * b[2] - a[2] * b[1];
    float y = a[2] * b[0] - a[0] * b[2];
    float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace

uint32_t colourtoargb(const float rgba[4]) {
    // Red 1, green 0, blue 0.5 and alpha 1 give 0xFFFF007F.
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

uint32_t colour3toargb(const float rgb[3]) {
    const float rgba[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    return colourtoargb(rgba);
}

float* argbtocolour3(float out[3], uint32_t argb) {
    out[0] = float((argb >> 16) & 0xFF) * kInv255;
    out[1] = float((argb >> 8) & 0xFF) * kInv255;
    out[2] = float(argb & 0xFF) * kInv255;
    return out;
}

void argbtocolouralpha(float out[3], uint32_t argb, float& alpha) {
    argbtocolour3(out, argb);
    alpha = float((argb >> 24) & 0xFF) * kInv255;
}

void argbtocolouralpha(float out[3], uint32_t argb, float* alpha) {
    argbtocolour3(out, argb);
    if (alpha) *alpha = float((argb >> 24) & 0xFF) * kInv255;
}

std::string& appendint(std::string& text, int32_t value) {
    text += std::to_string(value);
    return text;
}

std::string inttostring(int32_t value) { return std::to_string(value); }

std::string inttocstring(int32_t value) { return std::to_string(value); }

std::string formatthousands(int32_t value) {
    if (value == 0) return "0";
    // The magnitude as unsigned, so that the most negative value has one too.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    std::string text;
    while (magnitude > 0) {
        uint32_t group = magnitude % 1000;
        magnitude /= 1000;
        if (text.empty()) {
            text = std::to_string(group);
            continue;
        }
        // The text so far starts with a group of 1 to 3 digits: pad it to three.
        switch (text.size() % 4) {
            // Each complete group adds four characters with its comma, so the size modulo 4 is the
            // digit count of the leading group. For 1005 the text "5" becomes ",005" and then
            // "1,005".
            case 1: text = ",00" + text; break;
            case 2: text = ",0" + text; break;
            default: text = "," + text; break;
        }
        text = std::to_string(group) + text;
    }
    return value < 0 ? "-" + text : text;
}

int splitstring(char* text, char** tokens, const char* delimiters, int capacity) {
    if (!text || capacity < 1) return 0;
    tokens[0] = text;
    const char* delims = delimiters ? delimiters : "";
    int count = 0;
    bool intoken = false;
    for (char* p = text; *p; ++p) {
        // Runs of delimiters make no empty tokens: "a//b" split at "/" gives "a" and "b".
        bool delimiter = std::strchr(delims, *p) != nullptr;
        if (delimiter) {
            if (intoken) {
                *p = 0;
                intoken = false;
            }
        } else if (!intoken) {
            // A full array looks the same whether or not more tokens follow. A caller that must
            // tell passes one slot more than it accepts, as createfolders does.
            if (count == capacity) break;
            tokens[count++] = p;
            intoken = true;
        }
    }
    return count;
}

bool Ray::intersectsphere(const float sphere[4], float& t) const {
    float l[3];
    sub(l, sphere, origin);
    float tca = dot(l, direction);
    if (!(tca >= 0.0f)) return false;
    // Half the chord length squared, which holds only for a direction of unit length. From the
    // origin along x, a sphere at (5, 0, 0) with radius 2 gives tca = 5, d2 = 4 and t = 3.
    float d2 = sphere[3] * sphere[3] - (dot(l, l) - tca * tca);
    if (!(d2 >= 0.0f)) return false;
    t = tca - std::sqrt(d2);
    return true;
}

bool Ray::intersecttriangle(const float a[3], const float b[3], const float c[3], float point[3],
                            float tolerance) const {
    float e1[3], e2[3], p[3], tv[3], q[3];
    sub(e1, b, a);
    sub(e2, c, a);
    cross(p, direction, e2);
    float det = dot(p, e1);
    // A determinant near zero means a ray parallel to the plane or a triangle without area, and
    // the division below would blow up. Taking the absolute value lets both faces be hit.
    if (!(std::fabs(det) >= 1e-9f)) return false;
    float inv = 1.0f / det;
    sub(tv, origin, a);
    float u = dot(tv, p) * inv;
    // u and v are the weights of b and c at the hit. A tolerance of 0.01 accepts u from -0.01 to
    // 1.01, which widens the triangle a little past its edges.
    if (!(u >= -tolerance && u <= 1.0f + tolerance)) return false;
    cross(q, tv, e1);
    float v = dot(q, direction) * inv;
    if (!(v >= -tolerance && u + v <= 1.0f + tolerance)) return false;
    float t = dot(q, e2) * inv;
    if (!(t >= 0.0f)) return false;
    // Built from the triangle's corners and the weights, so the point lies in its plane; on a miss
    // it is left untouched.
    for (int i = 0; i < 3; ++i) point[i] = a[i] + u * e1[i] + v * e2[i];
    return true;
}

double peakresidentmb() {
    double mb = 0.0;
    // Linux reports the peak resident size here in kB, so 2048 gives 2.0. The result is 0 when the
    // file cannot be opened or has no such line.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) mb = double(kb) / 1024.0;
        std::fclose(f);
    }
    return mb;
}
