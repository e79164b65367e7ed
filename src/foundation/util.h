// Small functions every subsystem calls: packed colours, number texts, splitting text in place,
// the key-state query, and the ray tests of picking.
#pragma once

#include <cstdint>
#include <string>

// Packed colour: alpha in bits 24..31, red 16..23, green 8..15, blue 0..7.
// Each channel becomes trunc(c * 255) clamped to 0..255 (0.5 gives 127).
uint32_t colourtoargb(const float rgba[4]);
// As colourtoargb with alpha 1.
uint32_t colour3toargb(const float rgb[3]);
// Red, green and blue as channel / 255; alpha is not produced. Returns out.
float* argbtocolour3(float out[3], uint32_t argb);
void argbtocolouralpha(float out[3], uint32_t argb, float& alpha);
void argbtocolouralpha(float out[3], uint32_t argb, float* alpha);

// Appends the signed decimal text of the value ("-" before negatives, "0" for zero).
std::string& appendint(std::string& text, int32_t value);
std::string inttostring(int32_t value);
std::string inttocstring(int32_t value);
// Decimal text with "," between groups of three digits: 1,234,567, -12,000, 0.
std::string formatthousands(int32_t value);

// Splits text in place at any of the delimiter characters: the first delimiter after a token
// becomes a zero byte; runs of delimiters, and delimiters at the start, are skipped. Stores the
// tokens' addresses in tokens[0..] (tokens[0] is set to the text's start first) and returns the
// count. At most `capacity` tokens are stored; scanning stops at the start of one more, so a
// caller that must know whether the text held more passes one entry more than it accepts.
int splitstring(char* text, char** tokens, const char* delimiters, int capacity);

// A ray for picking: origin, then a direction of unit length (nothing normalises it).
struct Ray {
    float origin[3];
    float direction[3];

    // Sphere: centre x, y, z, radius. False when the centre lies behind the origin or the ray
    // misses; else true with the distance to the near surface (negative from inside).
    bool intersectsphere(const float sphere[4], float& t) const;
    // Two-sided Moller-Trumbore test; the barycentric bounds are widened by the tolerance on all
    // three edges. On a hit, point is the hit on the triangle's plane.
    bool intersecttriangle(const float a[3], const float b[3], const float c[3], float point[3],
                           float tolerance) const;
};

// The most memory the process has held so far, in MB (the kernel's high-water mark of its
// resident pages); 0 where the system does not say.
double peakresidentmb();
