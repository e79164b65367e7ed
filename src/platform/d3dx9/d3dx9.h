// D3DX 9 as the game sees it: math with the published definitions (row vectors, p x M,
// row-major storage), texture loading (BMP and uncompressed DDS), sprites, FreeType fonts,
// render-to-surface and effects read from our own effect file format (below).
//
// Effect file format
// ------------------
// A line-oriented text. Blank lines and lines whose first non-blank characters are "//"
// or "#" are ignored outside shader blocks. Keywords:
//
//   shader <name>              starts a GLSL 330 source block, ended by a line "endshader".
//   ...GLSL lines...           The version line and a prelude are added in front of it.
//   endshader
//   technique <name>           starts a technique, ended by "endtechnique"; holds passes
//   pass <name>                starts a pass, ended by "endpass"; inside a pass:
//     vertexshader <name>        the vertex stage (a shader block)
//     pixelshader <name>         the fragment stage (a shader block)
//     renderstate <STATE> <value>          e.g. "renderstate ZWRITEENABLE FALSE",
//                                          state names without D3DRS_, values as numbers,
//                                          TRUE/FALSE, or D3DBLEND_/D3DCMP_/D3DCULL_/
//                                          D3DBLENDOP_ names without their prefix
//     sampler <param> <STATE> <value>      sampler state of the texture parameter <param>,
//                                          e.g. "sampler g_txScene MINFILTER LINEAR"
//                                          (names without D3DSAMP_, D3DTEXF_, D3DTADDRESS_)
//   endpass
//   endtechnique
//
// Parameters are the uniforms of the GLSL programs, found by name: SetMatrix("g_mWVP", m)
// sets "uniform mat4 g_mWVP;" in every pass that has it, SetVector a vec4 (or vec3/vec2,
// from the first components), SetFloat a float, SetTexture a sampler2D. Matrices are
// uploaded as stored (row-major, row vectors), so in GLSL `g_mWVP * vec4(p, 1.0)` is
// Direct3D's mul(p, g_mWVP). Texture parameters take texture units 0, 1, ... in the order
// of their names; BeginPass and CommitChanges set them as device textures, End puts the
// previous ones back.
//
// The prelude gives attribute locations, matching the vertex declaration usages:
//   DX_POSITION 0, DX_NORMAL 1, DX_COLOR0 2, DX_COLOR1 3, DX_TEXCOORD0 4, DX_TEXCOORD1 5,
//   DX_TANGENT 6, DX_BINORMAL 7, DX_TEXCOORD2 8, DX_TEXCOORD3 9, DX_PSIZE 10
// (D3DDECLTYPE_D3DCOLOR arrives as a vec4 in r, g, b, a order; a colour the layout lacks
// reads as opaque white). A vertex shader writes gl_Position in Direct3D's clip
// coordinates (0 <= z <= w, y up); after its main the device's conventions are applied
// (half-pixel offset, row 0 at the top, depth 0..1, user clip planes in clip space).
// A pixel shader writes `dx_FragColor` (declared by the prelude); the device's alpha test
// is applied to it after its main. Neither declares a #version line.
//
// Example:
//   shader TintVS
//   uniform mat4 g_mWVP;
//   layout(location = DX_POSITION) in vec3 inPos;
//   layout(location = DX_TEXCOORD0) in vec2 inUV;
//   out vec2 uv;
//   void main() { uv = inUV; gl_Position = g_mWVP * vec4(inPos, 1.0); }
//   endshader
//   shader TintPS
//   uniform sampler2D g_txScene;
//   uniform vec4 g_vTint;
//   in vec2 uv;
//   void main() { dx_FragColor = texture(g_txScene, uv) * g_vTint; }
//   endshader
//   technique Tint
//   pass P0
//   vertexshader TintVS
//   pixelshader TintPS
//   renderstate ALPHABLENDENABLE TRUE
//   renderstate SRCBLEND SRCALPHA
//   renderstate DESTBLEND INVSRCALPHA
//   endpass
//   endtechnique
//
// A file that does not parse, names an unknown shader or state, or whose GLSL does not
// compile or link makes D3DXCreateEffect fail (the messages go to the error buffer).
#pragma once

#include <cmath>

#include "platform/d3d9/d3d9.h"

#define D3DX_SDK_VERSION 30
#define D3DX_DEFAULT (static_cast<UINT>(-1))
#define D3DX_DEFAULT_NONPOW2 (static_cast<UINT>(-2))
#define D3DX_DEFAULT_FLOAT 3.402823466e+38F
#define D3DX_FROM_FILE (static_cast<UINT>(-3))
#define D3DFMT_FROM_FILE (static_cast<D3DFORMAT>(-3))
#define D3DX_PI 3.141592654f
#define D3DX_1BYPI 0.318309886f
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

#define D3DX_FILTER_NONE (1u << 0)
#define D3DX_FILTER_POINT (2u << 0)
#define D3DX_FILTER_LINEAR (3u << 0)
#define D3DX_FILTER_TRIANGLE (4u << 0)
#define D3DX_FILTER_BOX (5u << 0)
#define D3DX_FILTER_MIRROR_U (1u << 16)
#define D3DX_FILTER_MIRROR_V (2u << 16)
#define D3DX_FILTER_MIRROR (7u << 16)
#define D3DX_FILTER_DITHER (1u << 19)
#define D3DX_FILTER_SRGB (3u << 21)

#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_HRESULT(1, 0x877, 2900)
#define D3DXERR_INVALIDMESH MAKE_HRESULT(1, 0x877, 2901)
#define D3DXERR_INVALIDDATA MAKE_HRESULT(1, 0x877, 2905)

// True when both versions are the ones this layer provides.
BOOL WINAPI D3DXCheckVersion(UINT d3dsdkversion, UINT d3dxsdkversion);

// ---------------------------------------------------------------------------------------
// Math types
struct D3DXVECTOR2 {
    float x, y;
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
    D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
};

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
    D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    explicit D3DXVECTOR3(const float* f) : D3DVECTOR{f[0], f[1], f[2]} {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    D3DXVECTOR3& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    D3DXVECTOR3& operator/=(float f) {
        float inv = 1.0f / f;
        x *= inv;
        y *= inv;
        z *= inv;
        return *this;
    }
    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    D3DXVECTOR3 operator/(float f) const {
        float inv = 1.0f / f;
        return {x * inv, y * inv, z * inv};
    }
    friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return {f * v.x, f * v.y, f * v.z}; }
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
    float x, y, z, w;
    D3DXVECTOR4() = default;
    D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    D3DXVECTOR4(const D3DVECTOR& v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    D3DXVECTOR4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
};

struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() = default;
    D3DXMATRIX(const D3DMATRIX& matrix) : D3DMATRIX(matrix) {}
    explicit D3DXMATRIX(const float* f);
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
               float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44);
    float& operator()(UINT row, UINT col) { return m[row][col]; }
    float operator()(UINT row, UINT col) const { return m[row][col]; }
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }
    D3DXMATRIX& operator*=(const D3DXMATRIX& mat);
    D3DXMATRIX operator*(const D3DXMATRIX& mat) const;
    bool operator==(const D3DXMATRIX& mat) const;
    bool operator!=(const D3DXMATRIX& mat) const { return !(*this == mat); }
};

struct D3DXPLANE {
    float a, b, c, d;
    D3DXPLANE() = default;
    D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}
    operator float*() { return &a; }
    operator const float*() const { return &a; }
    bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
};

struct D3DXQUATERNION {
    float x, y, z, w;
    D3DXQUATERNION() = default;
    D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

// Floating colour; converts to a packed ARGB word with each channel clamped to 0..1,
// times 255, rounded.
struct D3DXCOLOR {
    float r, g, b, a;
    D3DXCOLOR() = default;
    D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
    D3DXCOLOR(DWORD argb);
    D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    operator DWORD() const;
    operator float*() { return &r; }
    operator const float*() const { return &r; }
    operator D3DCOLORVALUE() const { return {r, g, b, a}; }
};

using LPD3DXVECTOR2 = D3DXVECTOR2*;
using LPD3DXVECTOR3 = D3DXVECTOR3*;
using LPD3DXVECTOR4 = D3DXVECTOR4*;
using LPD3DXMATRIX = D3DXMATRIX*;
using LPD3DXPLANE = D3DXPLANE*;
using LPD3DXCOLOR = D3DXCOLOR*;

// ---------------------------------------------------------------------------------------
// Math functions (each returns its output pointer)
D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out);
BOOL WINAPI D3DXMatrixIsIdentity(const D3DXMATRIX* m);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
D3DXMATRIX* WINAPI D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
float WINAPI D3DXMatrixDeterminant(const D3DXMATRIX* m);
// Null (and *out unchanged) when the matrix is singular.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* v, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* WINAPI D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q);
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up);
D3DXMATRIX* WINAPI D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                                    float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf);
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf);

float WINAPI D3DXVec2Length(const D3DXVECTOR2* v);
D3DXVECTOR2* WINAPI D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v);
D3DXVECTOR4* WINAPI D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
D3DXVECTOR2* WINAPI D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);

float WINAPI D3DXVec3Length(const D3DXVECTOR3* v);
float WINAPI D3DXVec3LengthSq(const D3DXVECTOR3* v);
float WINAPI D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s);
D3DXVECTOR3* WINAPI D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, float s);
// A zero vector normalises to zero.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// (x, y, z, 1) x M, all four components.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (x, y, z, 1) x M divided by its w.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (x, y, z, 0) x M.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR3* WINAPI D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                                    const D3DXMATRIX* projection, const D3DXMATRIX* view,
                                    const D3DXMATRIX* world);
D3DXVECTOR3* WINAPI D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                                      const D3DXMATRIX* projection, const D3DXMATRIX* view,
                                      const D3DXMATRIX* world);

float WINAPI D3DXVec4Length(const D3DXVECTOR4* v);
float WINAPI D3DXVec4Dot(const D3DXVECTOR4* v1, const D3DXVECTOR4* v2);
D3DXVECTOR4* WINAPI D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v);
D3DXVECTOR4* WINAPI D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);

// Plane through three points: normal (p2 - p1) x (p3 - p1), normalised; d = -normal . p1.
D3DXPLANE* WINAPI D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                                      const D3DXVECTOR3* p3);
D3DXPLANE* WINAPI D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                           const D3DXVECTOR3* normal);
D3DXPLANE* WINAPI D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
float WINAPI D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v);
float WINAPI D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);
float WINAPI D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v);
// Null when the line is parallel to the plane.
D3DXVECTOR3* WINAPI D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                           const D3DXVECTOR3* v2);
// The plane times M, as a row vector (M is expected to be the inverse transpose).
D3DXPLANE* WINAPI D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m);

D3DXQUATERNION* WINAPI D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* v, float angle);
D3DXQUATERNION* WINAPI D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m);
D3DXQUATERNION* WINAPI D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q);
D3DXQUATERNION* WINAPI D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                           const D3DXQUATERNION* q2, float t);

// ---------------------------------------------------------------------------------------
// Buffers, macros, includes
struct ID3DXBuffer : IUnknown {
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;
HRESULT WINAPI D3DXCreateBuffer(DWORD numbytes, ID3DXBuffer** buffer);

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};
using LPD3DXMACRO = D3DXMACRO*;
using CONST_D3DXMACRO = const D3DXMACRO;

enum D3DXINCLUDE_TYPE : uint32_t { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };
struct ID3DXInclude {
    virtual HRESULT Open(D3DXINCLUDE_TYPE includetype, LPCSTR filename, LPCVOID parentdata, LPCVOID* data,
                         UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

  protected:
    virtual ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

// ---------------------------------------------------------------------------------------
// Effects
// A handle is the name of a parameter or technique; handles returned by the Get...ByName
// functions are the effect's own copies of the names and compare by text as well.
using D3DXHANDLE = LPCSTR;

#define D3DXFX_DONOTSAVESTATE (1u << 0)
#define D3DXFX_DONOTSAVESHADERSTATE (1u << 1)
#define D3DXFX_DONOTSAVESAMPLERSTATE (1u << 2)
#define D3DXFX_NOT_CLONEABLE (1u << 11)
#define D3DXFX_LARGEADDRESSAWARE (1u << 17)
#define D3DXSHADER_DEBUG (1u << 0)
#define D3DXSHADER_SKIPOPTIMIZATION (1u << 2)

struct ID3DXEffectPool : IUnknown {};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

struct D3DXEFFECT_DESC {
    LPCSTR Creator;
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

struct ID3DXEffect : IUnknown {
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
    virtual HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* nexttechnique) = 0;
    virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL b) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT n) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT f) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* f) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* f, UINT count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vector, UINT count) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrix, UINT count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXEFFECT = ID3DXEffect*;

HRESULT WINAPI D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID srcdata, UINT srcdatalen,
                                const D3DXMACRO* defines, ID3DXInclude* include, DWORD flags,
                                ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** compilationerrors);
HRESULT WINAPI D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR srcfile, const D3DXMACRO* defines,
                                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool,
                                         ID3DXEffect** effect, ID3DXBuffer** compilationerrors);

// ---------------------------------------------------------------------------------------
// Textures
enum D3DXIMAGE_FILEFORMAT : uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT miplevels,
                                 DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);
HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID srcdata, UINT srcdatasize, D3DXIMAGE_INFO* srcinfo);
// BMP (uncompressed 8, 24 or 32 bits) and uncompressed 32/24-bit DDS; the texture is
// A8R8G8B8 or X8R8G8B8. A colour key (non-zero) turns matching texels transparent black.
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID srcdata,
                                                   UINT srcdatasize, UINT width, UINT height, UINT miplevels,
                                                   DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                                   DWORD mipfilter, D3DCOLOR colorkey,
                                                   D3DXIMAGE_INFO* srcinfo, PALETTEENTRY* palette,
                                                   IDirect3DTexture9** texture);
HRESULT WINAPI D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID srcdata, UINT srcdatasize,
                                                 IDirect3DTexture9** texture);
HRESULT WINAPI D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR srcfile, UINT width,
                                            UINT height, UINT miplevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipfilter, D3DCOLOR colorkey,
                                            D3DXIMAGE_INFO* srcinfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);
HRESULT WINAPI D3DXCreateTextureFromFileW(IDirect3DDevice9* device, LPCWSTR srcfile,
                                          IDirect3DTexture9** texture);
// The program carries no Windows resources: always D3DXERR_INVALIDDATA.
HRESULT WINAPI D3DXCreateTextureFromResourceExW(IDirect3DDevice9* device, HMODULE srcmodule,
                                                LPCWSTR srcresource, UINT width, UINT height, UINT miplevels,
                                                DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                                DWORD mipfilter, D3DCOLOR colorkey, D3DXIMAGE_INFO* srcinfo,
                                                PALETTEENTRY* palette, IDirect3DTexture9** texture);
// Rebuilds levels below srclevel of a lockable texture by box filtering.
HRESULT WINAPI D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT srclevel,
                                 DWORD filter);

// ---------------------------------------------------------------------------------------
// Sprites
#define D3DXSPRITE_DONOTSAVESTATE (1u << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1u << 1)
#define D3DXSPRITE_OBJECTSPACE (1u << 2)
#define D3DXSPRITE_BILLBOARD (1u << 3)
#define D3DXSPRITE_ALPHABLEND (1u << 4)
#define D3DXSPRITE_SORT_TEXTURE (1u << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1u << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1u << 7)

struct ID3DXSprite : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    virtual HRESULT SetWorldViewRH(const D3DXMATRIX* world, const D3DXMATRIX* view) = 0;
    virtual HRESULT SetWorldViewLH(const D3DXMATRIX* world, const D3DXMATRIX* view) = 0;
    virtual HRESULT Begin(DWORD flags) = 0;
    // Draws rect of the texture (the whole texture when null) with its point `center` at
    // `position` (both default to 0), in pixels, through the sprite transform.
    virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* rect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXSPRITE = ID3DXSprite*;

HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);

// ---------------------------------------------------------------------------------------
// Fonts (FreeType; every face is DROVANEL_FONT_FILE)
#ifndef DT_TOP
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_TABSTOP 0x00000080u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_INTERNAL 0x00001000u
#define DT_EDITCONTROL 0x00002000u
#define DT_PATH_ELLIPSIS 0x00004000u
#define DT_END_ELLIPSIS 0x00008000u
#define DT_MODIFYSTRING 0x00010000u
#define DT_RTLREADING 0x00020000u
#define DT_WORD_ELLIPSIS 0x00040000u
#endif

#ifndef FW_NORMAL
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#endif
#ifndef DEFAULT_CHARSET
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#endif
#ifndef OUT_DEFAULT_PRECIS
#define OUT_DEFAULT_PRECIS 0
#endif
#ifndef DEFAULT_QUALITY
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#endif
#ifndef DEFAULT_PITCH
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#endif
#ifndef FF_DONTCARE
#define FF_DONTCARE (0 << 4)
#define FF_SWISS (2 << 4)
#endif

#define LF_FACESIZE 32
struct D3DXFONT_DESCW {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    WCHAR FaceName[LF_FACESIZE];
};

struct ID3DXFont : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDescW(D3DXFONT_DESCW* desc) = 0;
    virtual HRESULT PreloadCharacters(UINT first, UINT last) = 0;
    virtual HRESULT PreloadTextW(LPCWSTR string, INT count) = 0;
    // Draws (or with DT_CALCRECT measures into *rect) count characters (-1: up to the
    // terminator) in the rectangle; returns the height of the text, 0 on failure. With a
    // null sprite the font draws through its own.
    virtual INT DrawTextW(ID3DXSprite* sprite, LPCWSTR string, INT count, RECT* rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual INT DrawTextA(ID3DXSprite* sprite, LPCSTR string, INT count, RECT* rect, DWORD format,
                          D3DCOLOR color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXFONT = ID3DXFont*;

HRESULT WINAPI D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT miplevels,
                               BOOL italic, DWORD charset, DWORD outputprecision, DWORD quality,
                               DWORD pitchandfamily, LPCWSTR facename, ID3DXFont** font);

// ---------------------------------------------------------------------------------------
// Render to surface
struct D3DXRTS_DESC {
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

struct ID3DXRenderToSurface : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    // Makes surface the render target (with the object's depth buffer) and begins a scene;
    // the viewport is the given one or the whole surface.
    virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
    // Ends the scene and puts the previous target, depth buffer and viewport back.
    virtual HRESULT EndScene(DWORD mipfilter) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXRENDERTOSURFACE = ID3DXRenderToSurface*;

HRESULT WINAPI D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                         BOOL depthstencil, D3DFORMAT depthstencilformat,
                                         ID3DXRenderToSurface** rendertosurface);
