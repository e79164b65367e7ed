// Internal to src/platform/: helpers the Direct3D 9 device's files share.
#pragma once

#include <cstring>

#include "platform/d3d9/d3d9.h"

namespace d3dgl {

// Converts packed Direct3D values to the floats OpenGL takes and builds identity matrices; dw2f
// copies the bits and does not convert the number.
inline float dw2f(DWORD d) {
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

// Turns 0xAARRGGBB into red, green, blue, alpha: 0x80FF0000 gives 1, 0, 0 and about 0.5.
inline void colourvalue(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xff) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xff) / 255.0f;
    out[2] = static_cast<float>(c & 0xff) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xff) / 255.0f;
}

inline D3DMATRIX identity() {
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace d3dgl
