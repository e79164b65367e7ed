// D3DX math by the published definitions: row vectors, p x M, row-major storage.
#include <cmath>
#include <cstring>

#include "platform/d3dx9/d3dx9.h"

// Supplies the matrix, vector, plane, quaternion and colour arithmetic of D3DX as free functions
// over caller-owned storage. A function writes through its out pointer and returns it, so calls
// can be nested; those that can fail return null and leave out as it was. Results that depend on
// several inputs are built in a temporary before being stored, which lets out be one of the
// inputs, and functions here rely on that when they work in place. Transforms compose from left to
// right, so world times view times projection applies world first. Angles are in radians. Apart
// from the optional matrices and viewport of projection, pointers must not be null.
D3DXMATRIX::D3DXMATRIX(const float* f) { std::memcpy(&_11, f, sizeof(float) * 16); }

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43,
                       float f44) {
    _11 = f11;
    _12 = f12;
    _13 = f13;
    _14 = f14;
    _21 = f21;
    _22 = f22;
    _23 = f23;
    _24 = f24;
    _31 = f31;
    _32 = f32;
    _33 = f33;
    _34 = f34;
    _41 = f41;
    _42 = f42;
    _43 = f43;
    _44 = f44;
}

// Passes this as both input and output, which works because D3DXMatrixMultiply finishes its
// product before storing it.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &mat);
    return r;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN is unequal even to
// itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != mat.m[i][j]) return false;
    return true;
}

static float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Unpacks alpha from the top byte, then red, green and blue. A byte of 0x80 becomes 128/255, about
// 0.502.
D3DXCOLOR::D3DXCOLOR(DWORD argb) {
    const float f = 1.0f / 255.0f;
    a = f * static_cast<float>((argb >> 24) & 0xff);
    r = f * static_cast<float>((argb >> 16) & 0xff);
    g = f * static_cast<float>((argb >> 8) & 0xff);
    b = f * static_cast<float>(argb & 0xff);
}

// Out of range channels are clamped first, so they cannot spill into a neighbouring byte. Adding
// 0.5 rounds to nearest: 0.5 gives 127.5, then 128, which is 0x80.
D3DXCOLOR::operator DWORD() const {
    auto byte = [](float c) { return static_cast<DWORD>(clamp01(c) * 255.0f + 0.5f); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Both numbers must match exactly; a newer version is refused just like an older one.
BOOL WINAPI D3DXCheckVersion(UINT d3dsdkversion, UINT d3dxsdkversion) {
    return d3dsdkversion == D3D_SDK_VERSION && d3dxsdkversion == D3DX_SDK_VERSION;
}

// ---------------------------------------------------------------------------------------
D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out) {
    std::memset(out, 0, sizeof(D3DMATRIX));
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// Has no tolerance, so a product of a matrix and its computed inverse may fail this test through
// rounding.
BOOL WINAPI D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m->m[i][j] != (i == j ? 1.0f : 0.0f)) return FALSE;
    return TRUE;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
    // The local result is needed because out may be m1 or m2; writing straight to out would
    // overwrite elements that later sums still read.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] + m1->m[i][2] * m2->m[2][j] +
                        m1->m[i][3] * m2->m[3][j];
    *out = r;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
    // The product lands in out and is then transposed in place, which the temporary in
    // D3DXMatrixTranspose allows.
    D3DXMatrixMultiply(out, m1, m2);
    return D3DXMatrixTranspose(out, out);
}

// Cofactor expansion in double precision; the result is stored as float.
static double inverse4(const D3DMATRIX& a, double inv[16]) {
    double m[16];
    // Reads the matrix as sixteen consecutive floats, so element m[4 * row + column] is the one
    // used in the formulas below.
    for (int i = 0; i < 16; ++i) m[i] = (&a._11)[i];
    // inv receives the transposed cofactors, not yet divided by the determinant; D3DXMatrixInverse
    // does the division.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row times the first column of the transposed cofactors is the determinant, so it
    // costs four more products.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

float WINAPI D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    double inv[16];
    return static_cast<float>(inverse4(*m, inv));
}

// The determinant is reported even when there is no inverse. It is tested as a double: scaling by
// 1e-20 on three axes has determinant 1e-60, which can be inverted here although the float
// reported to the caller rounds to 0.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double inv[16];
    double det = inverse4(*m, inv);
    if (determinant) *determinant = static_cast<float>(det);
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    double r = 1.0 / det;
    // inv holds everything needed by now, so out may be the same matrix as m, as in
    // D3DXVec3Unproject.
    for (int i = 0; i < 16; ++i) (&out->_11)[i] = static_cast<float>(inv[i] * r);
    return out;
}

// The offset sits in the fourth row because points are row vectors with w of 1, which picks that
// row up unchanged.
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// A quarter turn takes +y to +z, which is the second row read as the image of the y axis.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// A quarter turn takes +z to +x, so the sines have the opposite placement to the other two axes.
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// A quarter turn takes +x to +y.
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

// Rodrigues' formula, written for row vectors. With the axis (0, 0, 1) the terms in t vanish
// outside _33 and the result is that of D3DXMatrixRotationZ. The axis may have any length except
// zero.
D3DXMATRIX* WINAPI D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* v, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, v);
    float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * n.x * n.x + c;
    out->_12 = t * n.x * n.y + s * n.z;
    out->_13 = t * n.x * n.z - s * n.y;
    out->_21 = t * n.x * n.y - s * n.z;
    out->_22 = t * n.y * n.y + c;
    out->_23 = t * n.y * n.z + s * n.x;
    out->_31 = t * n.x * n.z + s * n.y;
    out->_32 = t * n.y * n.z - s * n.x;
    out->_33 = t * n.z * n.z + c;
    return out;
}

// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    // With row vectors the leftmost factor acts first, so swapping these products would change the
    // rotation.
    D3DXMatrixMultiply(out, &rz, &rx);
    return D3DXMatrixMultiply(out, out, &ry);
}

// Expects a unit quaternion, since its length is not divided out. For a quarter turn about z, z
// and w are both about 0.707, giving _11 = 0 and _12 = 1 as in D3DXMatrixRotationZ.
D3DXMATRIX* WINAPI D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (q->y * q->y + q->z * q->z);
    out->_12 = 2.0f * (q->x * q->y + q->z * q->w);
    out->_13 = 2.0f * (q->x * q->z - q->y * q->w);
    out->_21 = 2.0f * (q->x * q->y - q->z * q->w);
    out->_22 = 1.0f - 2.0f * (q->x * q->x + q->z * q->z);
    out->_23 = 2.0f * (q->y * q->z + q->x * q->w);
    out->_31 = 2.0f * (q->x * q->z + q->y * q->w);
    out->_32 = 2.0f * (q->y * q->z - q->x * q->w);
    out->_33 = 1.0f - 2.0f * (q->x * q->x + q->y * q->y);
    return out;
}

// Builds the inverse of the camera's placement: the axes stand in the columns, which inverts the
// rotation, and the dot products move the eye to the origin. up need not be at right angles to the
// view direction, but it must not be parallel to it, or the cross product is zero and no x axis
// results.
static D3DXMATRIX* lookat(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& zaxisin,
                          const D3DXVECTOR3& up) {
    D3DXVECTOR3 zaxis, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxisin);
    D3DXVec3Cross(&xaxis, &up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // Needs no normalising, as the cross product of two perpendicular unit vectors has length 1.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out =
        D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                   -D3DXVec3Dot(&xaxis, &eye), -D3DXVec3Dot(&yaxis, &eye), -D3DXVec3Dot(&zaxis, &eye), 1);
    return out;
}

// The view z axis runs from the eye to the target, so points in front of the camera have positive
// z.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up) {
    return lookat(out, *eye, *at - *eye, *up);
}

// The view z axis points away from the target, so points in front of the camera have negative z.
D3DXMATRIX* WINAPI D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up) {
    return lookat(out, *eye, *eye - *at, *up);
}

// fovy is the full vertical angle: 90 degrees gives a yscale of 1, and an aspect of 1.6 then gives
// an xscale of 0.625. Depth maps to 0 at zn and 1 at zf after the divide by w, which is the view
// z. With zn 1 and zf 100, z = 100 gives (10000 - 100) / 99 = 100, over w = 100. zn and zf must
// differ.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    float yscale = 1.0f / std::tan(fovy / 2.0f);
    float xscale = yscale / aspect;
    *out =
        D3DXMATRIX(xscale, 0, 0, 0, 0, yscale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

// Here w is minus the view z, because visible points have negative z; depth still runs from 0 at z
// = -zn to 1 at z = -zf.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
    float yscale = 1.0f / std::tan(fovy / 2.0f);
    float xscale = yscale / aspect;
    *out =
        D3DXMATRIX(xscale, 0, 0, 0, 0, yscale, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// w and h are the size of the view volume at the near plane, not angles. With zn 1 and w 2, a
// point at x = 1, z = 1 lands on the right edge.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0,
                      zn * zf / (zn - zf), 0);
    return out;
}

// The third row shifts the volume in proportion to z, so the shift survives the divide by w. With
// l -1, r 3 and zn 1, x = 3 at z = 1 gives 1.5 - 0.5 = 1, and x = -1 gives -1.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                                    float zn, float zf) {
    *out = D3DXMATRIX(2 * zn / (r - l), 0, 0, 0, 0, 2 * zn / (t - b), 0, 0, (l + r) / (l - r),
                      (t + b) / (b - t), zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// w stays 1, so size does not depend on distance and depth is linear: zn 1 and zf 101 turn z = 51
// into 0.51 - 0.01 = 0.5.
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Like the left-handed form, but depth is 0 at z = -zn and 1 at z = -zf.
D3DXMATRIX* WINAPI D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Passing l 0, r 800, b 600 and t 0 gives pixel coordinates with y downwards: (0, 0) maps to (-1,
// 1) and (800, 600) to (1, -1).
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf) {
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0, (l + r) / (l - r),
                      (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// The x and y mapping equals the left-handed one; just the sign of the z scale differs.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf) {
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zn - zf), 0, (l + r) / (l - r),
                      (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// ---------------------------------------------------------------------------------------
float WINAPI D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

// A zero vector gives a zero vector, which avoids the NaNs of 0 / 0. The other normalising
// functions follow the same rule.
D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    float len = D3DXVec2Length(v);
    if (len == 0.0f)
        *out = D3DXVECTOR2(0, 0);
    else
        *out = D3DXVECTOR2(v->x / len, v->y / len);
    return out;
}

// Treats the input as (x, y, 0, 1), so the third row of the matrix plays no part and the
// translation applies.
D3DXVECTOR4* WINAPI D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + m->_41, v->x * m->_12 + v->y * m->_22 + m->_42,
                  v->x * m->_13 + v->y * m->_23 + m->_43, v->x * m->_14 + v->y * m->_24 + m->_44);
    *out = r;
    return out;
}

// Divides by the resulting w, which must not be zero; for affine matrices it is 1 and the divide
// changes nothing.
D3DXVECTOR2* WINAPI D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    *out = D3DXVECTOR2(r.x / r.w, r.y / r.w);
    return out;
}

float WINAPI D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

// Saves the square root when lengths are merely compared, provided the limit is squared too: 5
// becomes 25.
float WINAPI D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

float WINAPI D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2) {
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z;
}

// The order matters: x cross y is +z, and swapping the arguments negates the result. The temporary
// lets out be either input.
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2) {
    D3DXVECTOR3 r(v1->y * v2->z - v1->z * v2->y, v1->z * v2->x - v1->x * v2->z,
                  v1->x * v2->y - v1->y * v2->x);
    *out = r;
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2) {
    *out = *v1 + *v2;
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2) {
    *out = *v1 - *v2;
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = *v * s;
    return out;
}

// s is not clamped, so 0 gives v1, 1 gives v2 and 1.5 goes past v2 by half the distance.
D3DXVECTOR3* WINAPI D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, float s) {
    *out = *v1 + (*v2 - *v1) * s;
    return out;
}

// The new vector is complete before it is stored, so in-place calls such as those in lookat()
// work.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    float len = D3DXVec3Length(v);
    if (len == 0.0f)
        *out = D3DXVECTOR3(0, 0, 0);
    else
        *out = D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    return out;
}

// Takes the point with w of 1 and returns all four components without dividing by w.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

// For points under a projection: the result is divided by w, which must not be zero.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

// Uses w of 0, so translation has no effect, and does not renormalise the result. Under uneven
// scaling, surface normals need the inverse transpose of the matrix that moves the points.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

// Null matrices count as identity. The steps multiply in place in the order world, view,
// projection; any other order would give a different transform.
static D3DXMATRIX combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (world) m = *world;
    if (view) D3DXMatrixMultiply(&m, &m, view);
    if (projection) D3DXMatrixMultiply(&m, &m, projection);
    return m;
}

D3DXVECTOR3* WINAPI D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                                    const D3DXMATRIX* projection, const D3DXMATRIX* view,
                                    const D3DXMATRIX* world) {
    D3DXMATRIX m = combined(projection, view, world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    if (viewport) {
        // Maps -1..1 to the viewport. In an 800 by 600 viewport at the origin, x = 0 becomes 400.
        p.x = viewport->X + (1.0f + p.x) * viewport->Width / 2.0f;
        // y is flipped because clip space has y up and the screen has y down: y = 1 lands on the
        // viewport's top edge.
        p.y = viewport->Y + (1.0f - p.y) * viewport->Height / 2.0f;
        p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
    }
    *out = p;
    return out;
}

// Reverses D3DXVec3Project given the same arguments. When the combined matrix has no inverse it
// returns null and does not touch out.
D3DXVECTOR3* WINAPI D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                                      const D3DXMATRIX* projection, const D3DXMATRIX* view,
                                      const D3DXMATRIX* world) {
    D3DXMATRIX m = combined(projection, view, world);
    if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
    D3DXVECTOR3 p = *v;
    if (viewport) {
        // Undoes the viewport step first, so x = 400 in a viewport 800 wide becomes 0. The
        // viewport must have a size other than zero and MinZ different from MaxZ, since they are
        // divisors.
        p.x = 2.0f * (p.x - viewport->X) / viewport->Width - 1.0f;
        p.y = 1.0f - 2.0f * (p.y - viewport->Y) / viewport->Height;
        p.z = (p.z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ);
    }
    D3DXVec3TransformCoord(out, &p, &m);
    return out;
}

float WINAPI D3DXVec4Length(const D3DXVECTOR4* v) {
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w);
}

float WINAPI D3DXVec4Dot(const D3DXVECTOR4* v1, const D3DXVECTOR4* v2) {
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z + v1->w * v2->w;
}

D3DXVECTOR4* WINAPI D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
    float len = D3DXVec4Length(v);
    if (len == 0.0f)
        *out = D3DXVECTOR4(0, 0, 0, 0);
    else
        *out = D3DXVECTOR4(v->x / len, v->y / len, v->z / len, v->w / len);
    return out;
}

// Uses the input's own w, so 1 applies the translation, 0 ignores it, and no divide follows.
D3DXVECTOR4* WINAPI D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                  v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                  v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                  v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

// ---------------------------------------------------------------------------------------
D3DXPLANE* WINAPI D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                           const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The normal follows the order of the points: swapping p2 and p3 turns it round. Points on one
// line give a zero normal and so an all-zero plane.
D3DXPLANE* WINAPI D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                                      const D3DXVECTOR3* p3) {
    D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1, n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, p1, &n);
}

// d is divided by the length of the normal as well, which keeps the same plane: (0, 2, 0, -4)
// becomes (0, 1, 0, -2), still y = 2.
D3DXPLANE* WINAPI D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (len == 0.0f)
        *out = D3DXPLANE(0, 0, 0, 0);
    else
        *out = D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len);
    return out;
}

float WINAPI D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// Takes w as 1. With a normalised plane this is the signed distance, positive on the side the
// normal points to.
float WINAPI D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Takes w as 0, leaving d out, which suits directions.
float WINAPI D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Treats v1 and v2 as two points of an endless line, so the hit may lie outside them. For the
// plane y = 2 and points at y = 0 and y = 1, t is 2 and the result is at y = 2. A line parallel to
// the plane gives null.
D3DXVECTOR3* WINAPI D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                           const D3DXVECTOR3* v2) {
    D3DXVECTOR3 dir = *v2 - *v1;
    float denom = D3DXPlaneDotNormal(p, &dir);
    if (denom == 0.0f) return nullptr;
    float t = -D3DXPlaneDotCoord(p, v1) / denom;
    *out = *v1 + dir * t;
    return out;
}

// Multiplies the plane as a row vector, so m has to be the inverse transpose of the matrix that
// moves the points. For a move of +3 in y that matrix has _24 = -3, and y = 2, stored as (0, 1, 0,
// -2), becomes (0, 1, 0, -5), that is y = 5.
D3DXPLANE* WINAPI D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
    D3DXVECTOR4 v(p->a, p->b, p->c, p->d), r;
    D3DXVec4Transform(&r, &v, m);
    *out = D3DXPLANE(r.x, r.y, r.z, r.w);
    return out;
}

// ---------------------------------------------------------------------------------------
D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* v, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, v);
    // Half the angle is used because the quaternion acts twice on a vector when it rotates it.
    float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f));
    return out;
}

// Expects a pure rotation without scale. The branches pick a component that is well away from zero
// as the divisor s, which is four times that component.
D3DXQUATERNION* WINAPI D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    // For a unit quaternion the trace is 4ww - 1. The identity has trace 3, so s is 4 and w is 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 > m->_22 && m->_11 > m->_33) {
        float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;
        q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_31 + m->_13) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 > m->_33) {
        float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;
        q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;
        q = D3DXQUATERNION((m->_31 + m->_13) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = q;
    return out;
}

D3DXQUATERNION* WINAPI D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float len = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (len == 0.0f)
        *out = D3DXQUATERNION(0, 0, 0, 0);
    else
        *out = D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len);
    return out;
}

// Expects unit quaternions; t runs from 0 at q1 to 1 at q2.
D3DXQUATERNION* WINAPI D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                           const D3DXQUATERNION* q2, float t) {
    float dot = q1->x * q2->x + q1->y * q2->y + q1->z * q2->z + q1->w * q2->w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product means that going to -q2 is the
    // shorter way.
    if (dot < 0.0f) {
        dot = -dot;
        sign = -1.0f;
    }
    float k0, k1;
    // For nearly equal rotations the sine is close to 0 and dividing by it loses precision, so
    // plain linear weights are used. A dot product rounded to just above 1 also takes that path,
    // which keeps it away from acos.
    if (1.0f - dot > 1e-6f) {
        float theta = std::acos(dot);
        float st = std::sin(theta);
        // Halfway between quaternions 90 degrees apart, both weights are sin 45 / sin 90, about
        // 0.707, and the result keeps unit length.
        k0 = std::sin((1.0f - t) * theta) / st;
        k1 = std::sin(t * theta) / st;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    // Only the weight of q2 carries the sign, so t = 1 may return -q2, which is the same rotation.
    k1 *= sign;
    *out = D3DXQUATERNION(k0 * q1->x + k1 * q2->x, k0 * q1->y + k1 * q2->y, k0 * q1->z + k1 * q2->z,
                          k0 * q1->w + k1 * q2->w);
    return out;
}
