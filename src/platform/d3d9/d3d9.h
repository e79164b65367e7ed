// Direct3D 9 as the game sees it, implemented on OpenGL 3.3 core (see d3d9_device.cpp).
// Names and numeric values are those of the published Direct3D 9 interface, so that code
// written against it reads and behaves the same. Only HAL devices exist; device loss never
// happens on its own.
#pragma once

#include "platform/win32/wintypes.h"

#define D3D_SDK_VERSION 32

#ifndef MAKEFOURCC
// The first character goes into the lowest byte, so on a little-endian machine the four characters
// lie in memory in reading order: 'D','X','T','1' is 0x44, 0x58, 0x54, 0x31 and gives 0x31545844.
// The inner cast to BYTE keeps a negative char from spreading its sign into the higher bytes.
#define MAKEFOURCC(a, b, c, d)                                                                    \
    (static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) | \
     (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24))
#endif

// ---------------------------------------------------------------------------------------
// Result codes
#define D3D_OK S_OK
// Severity 1 sets bit 31, so the code is negative as an HRESULT and FAILED() is true. The facility
// sits in bits 16 and up: code 2156 (0x86C) becomes 0x8876086C.
#define MAKE_D3DHRESULT(code) MAKE_HRESULT(1, 0x876, code)
// Severity 0 leaves bit 31 clear, so the result counts as success although it differs from D3D_OK:
// code 2159 (0x86F) becomes 0x0876086F.
#define MAKE_D3DSTATUS(code) MAKE_HRESULT(0, 0x876, code)
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_D3DHRESULT(2073)
#define D3DERR_UNSUPPORTEDCOLORARG MAKE_D3DHRESULT(2074)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_D3DHRESULT(2075)
#define D3DERR_UNSUPPORTEDALPHAARG MAKE_D3DHRESULT(2076)
#define D3DERR_TOOMANYOPERATIONS MAKE_D3DHRESULT(2077)
#define D3DERR_CONFLICTINGTEXTUREFILTER MAKE_D3DHRESULT(2078)
#define D3DERR_UNSUPPORTEDFACTORVALUE MAKE_D3DHRESULT(2079)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_D3DHRESULT(2081)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_D3DHRESULT(2082)
#define D3DERR_CONFLICTINGTEXTUREPALETTE MAKE_D3DHRESULT(2086)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
// Lost and not-reset are two steps of one recovery in Direct3D 9: while a device is lost a Reset
// cannot succeed yet, and once it reports not-reset the caller may call Reset.
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)
#define D3DERR_DRIVERINVALIDCALL MAKE_D3DHRESULT(2157)
#define D3DERR_WASSTILLDRAWING MAKE_D3DHRESULT(540)
// A success code other than zero: test results with SUCCEEDED or FAILED, because a comparison with
// D3D_OK would take this one for an error.
#define D3DOK_NOAUTOGEN MAKE_D3DSTATUS(2159)

// ---------------------------------------------------------------------------------------
// Basic types
using D3DCOLOR = DWORD;
// Each channel is masked, not clamped, so 300 ends up as 44. D3DCOLOR_ARGB(255, 16, 32, 48) is
// 0xFF102030, the same layout that colourtoargb produces.
#define D3DCOLOR_ARGB(a, r, g, b)                                                                            \
    (static_cast<D3DCOLOR>(((static_cast<DWORD>(a) & 0xff) << 24) | ((static_cast<DWORD>(r) & 0xff) << 16) | \
                           ((static_cast<DWORD>(g) & 0xff) << 8) | (static_cast<DWORD>(b) & 0xff)))
// Only the order of the arguments changes; the packed value still has alpha in its top byte.
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)
// Takes channels in 0..1 and truncates them, so 0.5 gives 127. Nothing clamps: 1.5 gives 382,
// which the mask cuts to 126, and a negative channel has no defined conversion to DWORD. Clamp
// before the call, or use colourtoargb, which clamps.
#define D3DCOLOR_COLORVALUE(r, g, b, a)                                         \
    D3DCOLOR_RGBA(static_cast<DWORD>((r)*255.f), static_cast<DWORD>((g)*255.f), \
                  static_cast<DWORD>((b)*255.f), static_cast<DWORD>((a)*255.f))

struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

// Two corners, not a corner and a size. The pixels at x2 and y2 lie just outside, so the width is
// x2 - x1.
struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// Row-major 4x4, row vectors: a point p becomes p x M, the translation is the fourth row.
struct D3DMATRIX {
    // Both members name the same sixteen floats. The digits of _41 count from 1 and the indices of
    // m from 0, so _41 is m[3][0]. The point (1, 2, 3) gets x = 1*_11 + 2*_21 + 3*_31 + _41.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// Maps clip-space results to pixels: x in -1..1 goes to X + (x + 1) * Width / 2, while y is
// flipped, so +1 is the top edge. With X 0 and Width 640, x = 0.5 lands at 480. Depth 0..1 is
// mapped onto MinZ..MaxZ.
struct D3DVIEWPORT9 {
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};

// ---------------------------------------------------------------------------------------
// Enumerations (published values)
enum D3DDEVTYPE : uint32_t {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
    // The enums of this header that have such a member already fix their size with ": uint32_t",
    // so it does not set the size. It is no valid choice, and tables indexed by these enums have
    // no room for it.
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
};

// The names list channels from the highest bit down, not in memory order. D3DFMT_A8R8G8B8 matches
// D3DCOLOR, and its bytes on a little-endian machine are blue, green, red, alpha. Pure red in
// D3DFMT_R5G6B5 is 0xF800.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    // The X bits take up space but carry no alpha: a pixel is still four bytes, and code that
    // reads the top byte must not treat it as opacity.
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    // Red and blue trade places compared with D3DFMT_A8R8G8B8, so the bytes in memory are red,
    // green, blue, alpha. Copying pixels between the two without swapping exchanges those colours.
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_VERTEXDATA = 100,
    // Gives the width of an index: two bytes here, four for D3DFMT_INDEX32. 100 separate triangles
    // need 300 indices, which is 600 or 1200 bytes, and the narrow form cannot name an index above
    // 65535.
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    // The DXT formats store 4x4 blocks, 8 bytes each for DXT1 and 16 for DXT3 and DXT5. Sizes must
    // therefore be counted in blocks: one row of blocks of a 64 texel wide DXT1 image is 16 * 8 =
    // 128 bytes and covers four texel rows.
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
    D3DFMT_FORCE_DWORD = 0x7fffffff
};

// From 2 up the value is the number of samples. 1 is no count: it selects the non-maskable kind,
// where the quality level picks the variant.
enum D3DMULTISAMPLE_TYPE : uint32_t {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
};

// Decides what the back buffer holds after Present. With DISCARD its contents are undefined, so a
// frame must be drawn in full; COPY keeps them.
enum D3DSWAPEFFECT : uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
};

// The pool sets what a resource lives through. Direct3D 9 wants DEFAULT resources released before
// Reset, while MANAGED ones survive it. SYSTEMMEM serves as the source of UpdateSurface and
// UpdateTexture, and SCRATCH resources cannot be bound to the device.
enum D3DPOOL : uint32_t {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
};

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
};

enum D3DBACKBUFFER_TYPE : uint32_t {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7fffffff
};

// Draw calls count primitives, not vertices. For n primitives a point list reads n vertices, a
// line list 2n, a line strip n + 1, a triangle list 3n, and a triangle strip or fan n + 2. Two
// triangles take 6 vertices as a list but 4 as a strip.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
};

// The numbering has a wide hole: texture matrices end at 23 and world matrices begin at 256. Stage
// i uses D3DTS_TEXTURE0 + i for i in 0..7.
enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    D3DTS_FORCE_DWORD = 0x7fffffff
};
// Index 0 gives 256, a value without an enumerator of its own, hence the cast. A table indexed
// directly by the transform state must reach past 256.
#define D3DTS_WORLDMATRIX(index) static_cast<D3DTRANSFORMSTATETYPE>((index) + 256)
#define D3DTS_WORLD D3DTS_WORLDMATRIX(0)
#define D3DTS_WORLD1 D3DTS_WORLDMATRIX(1)

// Each number is one slot of the device's state, and SetRenderState passes the value as a DWORD
// whatever its real type. Numbers have gaps, so a loop over 0..D3DRS_COUNT - 1 also meets numbers
// that name no state.
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Fog start, end and density are floats handed over as their bit pattern, as are the point
    // sizes and scales and both depth biases. 1.0f must arrive as 0x3F800000; converting it to the
    // integer 1 would give a tiny number instead.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    // WRAP0..WRAP7 are 128..135, but WRAP8..WRAP15 are 198..205. 128 + i is right only for i below
    // 8; set 10, for instance, is 198 + 2 = 200.
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    // When on, the CCW_ states below govern counter-clockwise triangles and the plain stencil
    // states clockwise ones. Reference value and masks have no CCW_ twin and serve both.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    // Masks for render targets 1 to 3, numbered 190..192. Target 0 uses D3DRS_COLORWRITEENABLE,
    // 168, so the target index cannot simply be added to one base.
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    // A float that is added to the depth value itself, together with the polygon's slope times
    // D3DRS_SLOPESCALEDEPTHBIAS. OpenGL's polygon offset counts its constant part in smallest
    // depth steps, so the number does not carry over unscaled.
    D3DRS_DEPTHBIAS = 195,
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP9 = 199,
    D3DRS_WRAP10 = 200,
    D3DRS_WRAP11 = 201,
    D3DRS_WRAP12 = 202,
    D3DRS_WRAP13 = 203,
    D3DRS_WRAP14 = 204,
    D3DRS_WRAP15 = 205,
    // When off, alpha is blended with the same factors and operation as the colour, and the three
    // ..ALPHA states below have no effect.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    // The largest state number, on which D3DRS_COUNT rests. A state added above 209 needs a larger
    // count, or a table of that size would be indexed past its end.
    D3DRS_BLENDOPALPHA = 209,
    D3DRS_FORCE_DWORD = 0x7fffffff
};
// One past the largest render state number: the size of a render-state table.
#define D3DRS_COUNT 210

// FALSE switches off the depth test and depth writes together, even with D3DRS_ZWRITEENABLE on. To
// write depth without rejecting pixels, keep it on and set the compare function to D3DCMP_ALWAYS.
enum D3DZBUFFERTYPE : uint32_t {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
    D3DZB_FORCE_DWORD = 0x7fffffff
};
enum D3DFILLMODE : uint32_t {
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = 0x7fffffff
};
// For a list of triangles, flat shading takes the colour of each triangle's first vertex. OpenGL
// takes the last by default, so the two agree only when the provoking vertex is chosen to match.
enum D3DSHADEMODE : uint32_t {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = 0x7fffffff
};
// Names the winding that is thrown away, not the one that is kept, as seen on the screen.
// D3DCULL_CCW therefore draws the clockwise triangles.
enum D3DCULL : uint32_t {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = 0x7fffffff
};
// Fog yields a factor where 1 means no fog and 0 means fog colour only. LINEAR is (end - d) / (end
// - start): start 10, end 50 and distance 30 give 0.5. The exponential modes use the density and
// ignore start and end.
enum D3DFOGMODE : uint32_t {
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
    D3DFOG_FORCE_DWORD = 0x7fffffff
};

// The new value stands on the left: LESS passes when new < stored. Value minus one is a bit set of
// less (1), equal (2) and greater (4), so LESSEQUAL is 3 + 1 = 4. OpenGL numbers its functions in
// the same order from 0x0200, so the match is 0x0200 + value - 1.
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
};

// Source times source factor is combined with destination times destination factor. With SRCALPHA
// and INVSRCALPHA, source 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    // The two BOTH values are set as source factor and decide the destination factor too,
    // overriding D3DRS_DESTBLEND: this one means SRCALPHA with INVSRCALPHA, the next one the
    // reverse.
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    // Reads the constant colour in D3DRS_BLENDFACTOR, not a pixel, so that state must be set as
    // well.
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
    D3DBLEND_FORCE_DWORD = 0x7fffffff
};

// SUBTRACT is source minus destination and REVSUBTRACT destination minus source. For 0.3 drawn
// over 0.5 with factors of one, the first is clamped to 0 on a normal colour target and the second
// gives 0.2.
enum D3DBLENDOP : uint32_t {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
    D3DBLENDOP_FORCE_DWORD = 0x7fffffff
};

// The SAT forms stop at the ends of the range, while INCR and DECR wrap: on an 8-bit stencil 255
// stays 255 with INCRSAT but becomes 0 with INCR.
enum D3DSTENCILOP : uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
    D3DSTENCILOP_FORCE_DWORD = 0x7fffffff
};

// Picks where lighting takes a material colour from: the material itself, the vertex's diffuse
// colour (COLOR1) or its specular colour (COLOR2). The vertex sources count only while
// D3DRS_COLORVERTEX is on.
enum D3DMATERIALCOLORSOURCE : uint32_t {
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DMCS_FORCE_DWORD = 0x7fffffff
};

enum D3DVERTEXBLENDFLAGS : uint32_t { D3DVBF_DISABLE = 0, D3DVBF_FORCE_DWORD = 0x7fffffff };

// Bits to be combined for the colour write states: red, green and blue make 7 and leave the
// target's alpha as it was, and all four make 15. The bit order has nothing to do with the byte
// order of D3DCOLOR.
#define D3DCOLORWRITEENABLE_RED (1u << 0)
#define D3DCOLORWRITEENABLE_GREEN (1u << 1)
#define D3DCOLORWRITEENABLE_BLUE (1u << 2)
#define D3DCOLORWRITEENABLE_ALPHA (1u << 3)

// Bits for D3DRS_CLIPPLANEENABLE. SetClipPlane takes the plain index instead, so plane 2 is set
// with index 2 and switched on with bit 4.
#define D3DCLIPPLANE0 (1u << 0)
#define D3DCLIPPLANE1 (1u << 1)
#define D3DCLIPPLANE2 (1u << 2)
#define D3DCLIPPLANE3 (1u << 3)
#define D3DCLIPPLANE4 (1u << 4)
#define D3DCLIPPLANE5 (1u << 5)
// One bit for each plane in a DWORD. What a device can really use is reported in
// D3DCAPS9::MaxUserClipPlanes.
#define D3DMAXUSERCLIPPLANES 32

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // The bump matrix entries, and the luminance scale and offset further down, are floats passed
    // as bit patterns in the DWORD value.
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
    D3DTSS_FORCE_DWORD = 0x7fffffff
};
// The largest stage state, D3DTSS_CONSTANT, is 32, so a table indexed by the state number needs 33
// entries. Entry 0 and the numbers in the gaps stay unused.
#define D3DTSS_COUNT 33

// The TCI value fills the upper 16 bits of D3DTSS_TEXCOORDINDEX and the lower 16 hold a coordinate
// set, so 0x00020001 is the camera-space position with index 1. Mask the two halves apart before
// using the number as an index.
#define D3DTSS_TCI_PASSTHRU 0x00000000u
#define D3DTSS_TCI_CAMERASPACENORMAL 0x00010000u
#define D3DTSS_TCI_CAMERASPACEPOSITION 0x00020000u
#define D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR 0x00030000u
#define D3DTSS_TCI_SPHEREMAP 0x00040000u

// Each stage combines its arguments and hands the result to the next. DISABLE as colour operation
// ends the chain: that stage and the later ones do nothing, whatever is set in them.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    // Doubles the product so that a factor of 0.5 is neutral: 0.6 * 0.5 * 2 = 0.6. Results above 1
    // are clamped.
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    // Takes 0.5 from the sum, which lets one argument darken as well as brighten: 0.6 + 0.7 - 0.5
    // = 0.8.
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    // Computes a + b - a * b, which cannot exceed 1 for inputs in 0..1: 0.5 and 0.5 give 0.75.
    D3DTOP_ADDSMOOTH = 11,
    // The BLEND..ALPHA operations give arg1 * alpha + arg2 * (1 - alpha) and differ in where alpha
    // comes from. The PM form expects arg1 already multiplied by alpha and adds it as it is.
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    // Reads both arguments as vectors packed around 0.5, takes four times the sum of the products
    // of (value - 0.5), and writes it to all channels. (1, 0.5, 0.5) with itself gives 4 * 0.25 =
    // 1.
    D3DTOP_DOTPRODUCT3 = 24,
    // This one and LERP take a third argument from COLORARG0 or ALPHAARG0. MULTIPLYADD is arg0 +
    // arg1 * arg2, while LERP uses arg0 as the weight: arg0 * arg1 + (1 - arg0) * arg2.
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
    D3DTOP_FORCE_DWORD = 0x7fffffff
};

// An argument is a source in the low four bits plus modifier bits, so mask with this before
// comparing. The inverted texture is 0x02 | 0x10 = 0x12, which equals none of the plain source
// codes.
#define D3DTA_SELECTMASK 0x0000000fu
#define D3DTA_DIFFUSE 0x00000000u
// The result of the stage before. The first stage has none and gets the diffuse colour.
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u
#define D3DTA_TFACTOR 0x00000003u
#define D3DTA_SPECULAR 0x00000004u
#define D3DTA_TEMP 0x00000005u
#define D3DTA_CONSTANT 0x00000006u
// Replaces x by 1 - x. Combined with D3DTA_ALPHAREPLICATE, alpha is copied to the colour channels
// first and the result inverted after.
#define D3DTA_COMPLEMENT 0x00000010u
#define D3DTA_ALPHAREPLICATE 0x00000020u

// The count says how many coordinates leave the texture matrix, and PROJECTED is a flag on top,
// dividing by the last of them. COUNT3 with PROJECTED is 259 and turns (2, 4, 2) into (1, 2).
enum D3DTEXTURETRANSFORMFLAGS : uint32_t {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    D3DTTFF_PROJECTED = 256,
    D3DTTFF_FORCE_DWORD = 0x7fffffff
};

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    // A packed D3DCOLOR, read where D3DTADDRESS_BORDER applies.
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // A float passed as its bit pattern, like the float render states.
    D3DSAMP_MIPMAPLODBIAS = 8,
    // Index of the largest mip level that may be used, not a number of levels: 0 allows the full
    // chain, and 2 leaves out the two biggest images.
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
    D3DSAMP_FORCE_DWORD = 0x7fffffff
};
// One past D3DSAMP_DMAPOFFSET, 13. Numbering starts at 1, so entry 0 of such a table is unused.
#define D3DSAMP_COUNT 14

// For u = 1.25, WRAP samples at 0.25, MIRROR at 0.75, CLAMP at the edge, and BORDER gives the
// border colour. MIRRORONCE mirrors about 0 and then clamps, so -0.25 becomes 0.25 and 1.25 the
// edge.
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
    D3DTADDRESS_FORCE_DWORD = 0x7fffffff
};

// NONE has its use as the mip filter, where it switches mipmapping off and leaves only the largest
// allowed level in play.
enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_PYRAMIDALQUAD = 6,
    D3DTEXF_GAUSSIANQUAD = 7,
    D3DTEXF_FORCE_DWORD = 0x7fffffff
};

// Number of texture stages and samplers the device keeps.
#define D3D_MAX_TEXTURE_STAGES 8
// Larger than the number of stages because the two are separate: a shader program may sample
// textures for which no fixed-function stage exists. Do not size one table with the other's
// constant.
#define D3D_MAX_SAMPLERS 16
#define D3D_MAX_LIGHTS 8
#define D3D_MAX_STREAMS 4

enum D3DLIGHTTYPE : uint32_t {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    D3DLIGHT_FORCE_DWORD = 0x7fffffff
};

// Point and spot light fades by 1 / (A0 + A1 * d + A2 * d * d) and ends at Range: 1, 0 and 0.25 at
// distance 2 give 0.5. Three zero factors would divide by zero. Theta and Phi are the full inner
// and outer cone angles in radians, with Theta at most Phi. Directional lights use Direction but
// not Position, Range or attenuation.
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

// Ambient comes before Specular here but after it in D3DLIGHT9, so an initialiser list copied from
// one to the other swaps the two colours. Power is the exponent of the specular highlight and has
// an effect only with D3DRS_SPECULARENABLE on.
struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

enum D3DSTATEBLOCKTYPE : uint32_t {
    D3DSBT_ALL = 1,
    D3DSBT_PIXELSTATE = 2,
    D3DSBT_VERTEXSTATE = 3,
    D3DSBT_FORCE_DWORD = 0x7fffffff
};

// Usage, lock, clear, create and present flags
#define D3DUSAGE_RENDERTARGET 0x00000001u
#define D3DUSAGE_DEPTHSTENCIL 0x00000002u
// A promise not to read the buffer back; a caller that needs the data again should keep its own
// copy.
#define D3DUSAGE_WRITEONLY 0x00000008u
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010u
#define D3DUSAGE_DONOTCLIP 0x00000020u
#define D3DUSAGE_POINTS 0x00000040u
#define D3DUSAGE_RTPATCHES 0x00000080u
#define D3DUSAGE_NPATCHES 0x00000100u
// For contents rewritten often, and the partner of the DISCARD and NOOVERWRITE locks. Direct3D 9
// does not accept it together with D3DPOOL_MANAGED.
#define D3DUSAGE_DYNAMIC 0x00000200u
// The lower levels are derived from level 0, so the caller fills only that one. When a format
// cannot do this, D3DOK_NOAUTOGEN reports it as a success code.
#define D3DUSAGE_AUTOGENMIPMAP 0x00000400u
#define D3DUSAGE_DMAP 0x00004000u
// The QUERY bits ask CheckDeviceFormat about an ability and are not meant for creating a resource.
#define D3DUSAGE_QUERY_LEGACYBUMPMAP 0x00008000u
#define D3DUSAGE_QUERY_SRGBREAD 0x00010000u
#define D3DUSAGE_QUERY_FILTER 0x00020000u
#define D3DUSAGE_QUERY_SRGBWRITE 0x00040000u
#define D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING 0x00080000u
#define D3DUSAGE_QUERY_VERTEXTEXTURE 0x00100000u
#define D3DUSAGE_QUERY_WRAPANDMIP 0x00200000u

#define D3DLOCK_READONLY 0x00000010u
// Gives up the old contents so that the lock need not wait for draws still using them. The memory
// handed back is undefined, so everything drawn later must be written again.
#define D3DLOCK_DISCARD 0x00002000u
// Promises to leave alone what earlier draws still read. The usual pattern appends: in a buffer of
// 1000 vertices, batches of 300 go to 0, 300 and 600 with this flag, and the fourth would end at
// 1200, so it starts again at 0 with D3DLOCK_DISCARD.
#define D3DLOCK_NOOVERWRITE 0x00001000u
#define D3DLOCK_NOSYSLOCK 0x00000800u
// Asks for D3DERR_WASSTILLDRAWING instead of a wait, so the caller must be ready to try again.
#define D3DLOCK_DONOTWAIT 0x00004000u
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000u

// Flags choose the buffers, and the values for the others are ignored: target and depth together
// are 3. Asking for the stencil without a stencil buffer bound is an invalid call in Direct3D 9.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

#define D3DCREATE_FPU_PRESERVE 0x00000002u
#define D3DCREATE_MULTITHREADED 0x00000004u
// Goes together with hardware vertex processing. On a pure device many state queries are not
// available, so callers must remember what they set.
#define D3DCREATE_PUREDEVICE 0x00000010u
// Exactly one of the software, hardware and mixed vertex processing flags belongs in the behaviour
// flags of CreateDevice.
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u
#define D3DCREATE_DISABLE_DRIVER_MANAGEMENT 0x00000100u
#define D3DCREATE_ADAPTERGROUP_DEVICE 0x00000200u
#define D3DCREATE_NOWINDOWCHANGES 0x00000800u

#define D3DADAPTER_DEFAULT 0u
#define D3DENUM_WHQL_LEVEL 0x00000002u

// These are bits, not counts: three intervals is 4 and four is 8. That lets
// D3DCAPS9::PresentationIntervals list the supported ones as a mask. IMMEDIATE, the top bit,
// presents without waiting for the display.
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
#define D3DPRESENT_INTERVAL_TWO 0x00000002u
#define D3DPRESENT_INTERVAL_THREE 0x00000004u
#define D3DPRESENT_INTERVAL_FOUR 0x00000008u
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u

#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001u
#define D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL 0x00000002u
#define D3DPRESENTFLAG_DEVICECLIP 0x00000004u
#define D3DPRESENTFLAG_VIDEO 0x00000010u

#define D3DPRESENT_BACK_BUFFERS_MAX 3u

#define D3DCURSOR_IMMEDIATE_UPDATE 0x00000001u

// Flexible vertex format codes
#define D3DFVF_RESERVED0 0x001u
// The position type is a code inside this mask, not a set of flags: D3DFVF_XYZB1 (6) equals XYZ
// (2) | XYZRHW (4). Mask first and compare for equality, since a test of fvf & D3DFVF_XYZ also
// succeeds for XYZB1.
#define D3DFVF_POSITION_MASK 0x400Eu
#define D3DFVF_XYZ 0x002u
// Position already in screen pixels, followed by 1/w: four floats that skip the transforms and
// lighting.
#define D3DFVF_XYZRHW 0x004u
#define D3DFVF_XYZB1 0x006u
#define D3DFVF_XYZB2 0x008u
#define D3DFVF_XYZB3 0x00au
#define D3DFVF_XYZB4 0x00cu
#define D3DFVF_XYZB5 0x00eu
#define D3DFVF_XYZW 0x4002u
#define D3DFVF_NORMAL 0x010u
#define D3DFVF_PSIZE 0x020u
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u
// The number of coordinate sets in bits 8..11. XYZ | DIFFUSE | TEX1 is 0x142: masked and shifted
// by 8 it yields 1 set, and the vertex takes 12 + 4 + 8 = 24 bytes.
#define D3DFVF_TEXCOUNT_MASK 0xf00u
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000u
#define D3DFVF_TEX1 0x100u
#define D3DFVF_TEX2 0x200u
#define D3DFVF_TEX3 0x300u
#define D3DFVF_TEX4 0x400u
#define D3DFVF_TEX5 0x500u
#define D3DFVF_TEX6 0x600u
#define D3DFVF_TEX7 0x700u
#define D3DFVF_TEX8 0x800u
// The code is not the number of floats: one float is 3, two is 0, three is 1 and four is 2. Two
// floats being 0, a set without any size macro has two coordinates.
#define D3DFVF_TEXTUREFORMAT1 3u
#define D3DFVF_TEXTUREFORMAT2 0u
#define D3DFVF_TEXTUREFORMAT3 1u
#define D3DFVF_TEXTUREFORMAT4 2u
// Each set has two bits, beginning at bit 16. Three floats for set 1 are 1 << 18 = 0x40000. The
// macro for two floats ignores its argument because its code adds no bits.
#define D3DFVF_TEXCOORDSIZE1(i) (D3DFVF_TEXTUREFORMAT1 << ((i)*2 + 16))
#define D3DFVF_TEXCOORDSIZE2(i) (D3DFVF_TEXTUREFORMAT2)
#define D3DFVF_TEXCOORDSIZE3(i) (D3DFVF_TEXTUREFORMAT3 << ((i)*2 + 16))
#define D3DFVF_TEXCOORDSIZE4(i) (D3DFVF_TEXTUREFORMAT4 << ((i)*2 + 16))

// Vertex declarations
enum D3DDECLTYPE : uint8_t {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    // Four bytes in D3DCOLOR order that reach the shader as red, green, blue, alpha in 0..1.
    // UBYTE4 keeps memory order and the whole numbers 0..255, so the two are not interchangeable.
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    // The N types are normalised: bytes are divided by 255, signed shorts by 32767 and unsigned
    // shorts by 65535. The same types without N arrive as whole numbers.
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17
};

enum D3DDECLMETHOD : uint8_t {
    D3DDECLMETHOD_DEFAULT = 0,
    D3DDECLMETHOD_PARTIALU = 1,
    D3DDECLMETHOD_PARTIALV = 2,
    D3DDECLMETHOD_CROSSUV = 3,
    D3DDECLMETHOD_UV = 4,
    D3DDECLMETHOD_LOOKUP = 5,
    D3DDECLMETHOD_LOOKUPPRESAMPLED = 6
};

// Usage and UsageIndex together tie an element to a shader input: TEXCOORD with index 1 is the
// second coordinate set, and COLOR 0 and 1 are diffuse and specular.
enum D3DDECLUSAGE : uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    // Position that is already transformed, the counterpart of D3DFVF_XYZRHW.
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13
};

// Offset counts bytes from the start of the vertex within its stream. FLOAT3 position at 0,
// D3DCOLOR at 12 and FLOAT2 coordinates at 16 describe a 24-byte vertex. The narrow enums above
// fit the BYTE fields without a cast.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
// Ends an element array, which carries no count. Readers stop at stream 0xFF, so an array without
// this entry would be read past its end.
#define D3DDECL_END() \
    { 0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0 }
// Counts real elements without the end entry, so a buffer for any declaration needs 65 entries.
#define MAXD3DDECLLENGTH 64

// ---------------------------------------------------------------------------------------
// Records
#define MAX_DEVICE_IDENTIFIER_STRING 512

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// Direct3D 9 both reads and writes this record: in windowed mode a width or height of 0 is taken
// from the window and the size chosen is stored back. Fill it again before reusing it for another
// window. AutoDepthStencilFormat counts only with EnableAutoDepthStencil, and the refresh rate
// must be 0 when windowed.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

// Pitch is the distance in bytes between rows and may exceed the width of a row, so step by it
// rather than by the width. pBits is the corner of the locked rectangle: with Pitch 256 and
// four-byte pixels, x 5 in row 3 is at 768 + 20 = 788. For DXT formats a row is a row of blocks.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

struct D3DRASTER_STATUS {
    BOOL InVBlank;
    UINT ScanLine;
};

// Maps each 8-bit level to 16 bits. A ramp that changes nothing holds i * 257, which takes 255 to
// 65535.
struct D3DGAMMARAMP {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

struct D3DVSHADERCAPS2_0 {
    DWORD Caps;
    INT DynamicFlowControlDepth;
    INT NumTemps;
    INT StaticFlowControlDepth;
};

struct D3DPSHADERCAPS2_0 {
    DWORD Caps;
    INT DynamicFlowControlDepth;
    INT NumTemps;
    INT StaticFlowControlDepth;
    INT NumInstructionSlots;
};

// The upper half marks the kind of shader, so version 3.0 is 0xFFFE0300. Versions compare with >=
// only within one kind, because any pixel version is larger than any vertex version.
#define D3DVS_VERSION(major, minor) (0xFFFE0000u | ((major) << 8) | (minor))
#define D3DPS_VERSION(major, minor) (0xFFFF0000u | ((major) << 8) | (minor))
#define D3DSHADER_VERSION_MAJOR(version) (((version) >> 8) & 0xFF)
#define D3DSHADER_VERSION_MINOR(version) (((version) >> 0) & 0xFF)

// Capability bits this layer reports (a subset of the published ones).
#define D3DCAPS_READ_SCANLINE 0x00020000u
#define D3DCAPS2_CANAUTOGENMIPMAP 0x40000000u
#define D3DCAPS2_DYNAMICTEXTURES 0x20000000u
#define D3DCAPS2_FULLSCREENGAMMA 0x00020000u
#define D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD 0x00000020u
#define D3DCURSORCAPS_COLOR 0x00000001u
#define D3DDEVCAPS_EXECUTESYSTEMMEMORY 0x00000010u
#define D3DDEVCAPS_TLVERTEXSYSTEMMEMORY 0x00000040u
#define D3DDEVCAPS_TLVERTEXVIDEOMEMORY 0x00000080u
#define D3DDEVCAPS_TEXTUREVIDEOMEMORY 0x00000200u
#define D3DDEVCAPS_DRAWPRIMTLVERTEX 0x00000400u
#define D3DDEVCAPS_CANRENDERAFTERFLIP 0x00000800u
#define D3DDEVCAPS_DRAWPRIMITIVES2 0x00002000u
#define D3DDEVCAPS_DRAWPRIMITIVES2EX 0x00008000u
#define D3DDEVCAPS_HWTRANSFORMANDLIGHT 0x00010000u
#define D3DDEVCAPS_CANBLTSYSTONONLOCAL 0x00020000u
#define D3DDEVCAPS_HWRASTERIZATION 0x00080000u
#define D3DDEVCAPS_PUREDEVICE 0x00100000u
#define D3DPMISCCAPS_MASKZ 0x00000002u
#define D3DPMISCCAPS_CULLNONE 0x00000010u
#define D3DPMISCCAPS_CULLCW 0x00000020u
#define D3DPMISCCAPS_CULLCCW 0x00000040u
#define D3DPMISCCAPS_COLORWRITEENABLE 0x00000080u
#define D3DPMISCCAPS_CLIPPLANESCALEDPOINTS 0x00000100u
#define D3DPMISCCAPS_BLENDOP 0x00000800u
#define D3DPMISCCAPS_SEPARATEALPHABLEND 0x00020000u
#define D3DPRASTERCAPS_DITHER 0x00000001u
#define D3DPRASTERCAPS_ZTEST 0x00000010u
#define D3DPRASTERCAPS_FOGVERTEX 0x00000080u
#define D3DPRASTERCAPS_FOGTABLE 0x00000100u
#define D3DPRASTERCAPS_MIPMAPLODBIAS 0x00002000u
#define D3DPRASTERCAPS_ZFOG 0x00200000u
#define D3DPRASTERCAPS_FOGRANGE 0x00010000u
#define D3DPRASTERCAPS_SCISSORTEST 0x01000000u
// One bit for each compare function, at position value - 1: D3DCMP_NEVER is bit 0 and
// D3DCMP_ALWAYS bit 7.
#define D3DPCMPCAPS_ALL 0x000000FFu
// Fourteen bits for fifteen factors: the last bit stands for BLENDFACTOR and INVBLENDFACTOR
// together.
#define D3DPBLENDCAPS_ALL 0x00003FFFu
#define D3DPSHADECAPS_COLORGOURAUDRGB 0x00000008u
#define D3DPSHADECAPS_SPECULARGOURAUDRGB 0x00000200u
#define D3DPSHADECAPS_ALPHAGOURAUDBLEND 0x00004000u
#define D3DPSHADECAPS_FOGGOURAUD 0x00080000u
#define D3DPTEXTURECAPS_PERSPECTIVE 0x00000001u
#define D3DPTEXTURECAPS_ALPHA 0x00000004u
#define D3DPTEXTURECAPS_PROJECTED 0x00000400u
#define D3DPTEXTURECAPS_MIPMAP 0x00004000u
// Each filter use has its own byte: minification from bit 8, mip from bit 16, magnification from
// bit 24. Within it the bit is the filter value minus one, so point is the lowest and linear the
// next.
#define D3DPTFILTERCAPS_MINFPOINT 0x00000100u
#define D3DPTFILTERCAPS_MINFLINEAR 0x00000200u
#define D3DPTFILTERCAPS_MIPFPOINT 0x00010000u
#define D3DPTFILTERCAPS_MIPFLINEAR 0x00020000u
#define D3DPTFILTERCAPS_MAGFPOINT 0x01000000u
#define D3DPTFILTERCAPS_MAGFLINEAR 0x02000000u
#define D3DPTADDRESSCAPS_WRAP 0x00000001u
#define D3DPTADDRESSCAPS_MIRROR 0x00000002u
#define D3DPTADDRESSCAPS_CLAMP 0x00000004u
#define D3DPTADDRESSCAPS_BORDER 0x00000008u
// Breaks the row above, where the bit is the address mode minus one: 0x10 is no address mode, so
// the rule must not be applied to MIRRORONCE.
#define D3DPTADDRESSCAPS_INDEPENDENTUV 0x00000010u
#define D3DLINECAPS_TEXTURE 0x00000001u
#define D3DLINECAPS_ZTEST 0x00000002u
#define D3DLINECAPS_BLEND 0x00000004u
#define D3DLINECAPS_ALPHACMP 0x00000008u
#define D3DLINECAPS_FOG 0x00000010u
// Eight bits for the stencil operations and a ninth, 0x100, for two-sided stencil.
#define D3DSTENCILCAPS_ALL 0x000001FFu
// A mask over a number, not a flag: the low 16 bits of FVFCaps hold how many coordinate sets a
// vertex may have.
#define D3DFVFCAPS_TEXCOORDCOUNTMASK 0x0000FFFFu
// One bit for each of the 26 texture operations, at position value - 1.
#define D3DTEXOPCAPS_ALL 0x03FFFFFFu
#define D3DVTXPCAPS_TEXGEN 0x00000001u
#define D3DVTXPCAPS_MATERIALSOURCE7 0x00000002u
#define D3DVTXPCAPS_DIRECTIONALLIGHTS 0x00000008u
#define D3DVTXPCAPS_POSITIONALLIGHTS 0x00000010u
#define D3DVTXPCAPS_LOCALVIEWER 0x00000020u
#define D3DDTCAPS_UBYTE4 0x00000001u
#define D3DDTCAPS_UBYTE4N 0x00000002u
#define D3DDTCAPS_SHORT2N 0x00000004u
#define D3DDTCAPS_SHORT4N 0x00000008u

// Limits and masks that a caller reads before choosing formats, flags and counts. Both IDirect3D9
// and the device can fill it, so the choice can be made before a device exists.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD ZCmpCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD AlphaCmpCaps;
    DWORD ShadeCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD CubeTextureFilterCaps;
    DWORD VolumeTextureFilterCaps;
    DWORD TextureAddressCaps;
    DWORD VolumeTextureAddressCaps;
    DWORD LineCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD MaxTextureRepeat;
    DWORD MaxTextureAspectRatio;
    DWORD MaxAnisotropy;
    float MaxVertexW;
    float GuardBandLeft;
    float GuardBandTop;
    float GuardBandRight;
    float GuardBandBottom;
    float ExtentsAdjust;
    DWORD StencilCaps;
    DWORD FVFCaps;
    DWORD TextureOpCaps;
    // Stages that can be chained, which may be more than the textures usable at once, given by the
    // next field.
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD VertexProcessingCaps;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    // Compare with D3DVS_VERSION, and PixelShaderVersion with D3DPS_VERSION, as the kind is part
    // of the number.
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    float PixelShader1xMaxValue;
    DWORD DevCaps2;
    float MaxNpatchTessellationLevel;
    DWORD Reserved5;
    UINT MasterAdapterOrdinal;
    UINT AdapterOrdinalInGroup;
    UINT NumberOfAdaptersInGroup;
    DWORD DeclTypes;
    DWORD NumSimultaneousRTs;
    DWORD StretchRectFilterCaps;
    D3DVSHADERCAPS2_0 VS20Caps;
    D3DPSHADERCAPS2_0 PS20Caps;
    DWORD VertexTextureFilterCaps;
    DWORD MaxVShaderInstructionsExecuted;
    DWORD MaxPShaderInstructionsExecuted;
    DWORD MaxVertexShader30InstructionSlots;
    DWORD MaxPixelShader30InstructionSlots;
};

// ---------------------------------------------------------------------------------------
// Interfaces. Every object is reference counted; Release deletes at zero.
struct IDirect3D9;
// Declared ahead because the interfaces name one another: CreateDevice returns a device before
// IDirect3DDevice9 has its body, and the pointer aliases need only the names.
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DVertexDeclaration9;
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;
struct IDirect3DStateBlock9;
struct IDirect3DSwapChain9;

using LPDIRECT3D9 = IDirect3D9*;
using PDIRECT3D9 = IDirect3D9*;
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using PDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
using PDIRECT3DSURFACE9 = IDirect3DSurface9*;
using LPDIRECT3DBASETEXTURE9 = IDirect3DBaseTexture9*;
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using PDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;
using LPDIRECT3DVERTEXDECLARATION9 = IDirect3DVertexDeclaration9*;
using LPDIRECT3DVERTEXSHADER9 = IDirect3DVertexShader9*;
using LPDIRECT3DPIXELSHADER9 = IDirect3DPixelShader9*;
using LPDIRECT3DSTATEBLOCK9 = IDirect3DStateBlock9*;
using LPDIRECT3DSWAPCHAIN9 = IDirect3DSwapChain9*;

// The start of the chain: a caller asks here about adapters, modes and formats, fills
// D3DPRESENT_PARAMETERS and then calls CreateDevice, which hands out the device that makes all
// other objects.
struct IDirect3D9 : IUnknown {
    virtual HRESULT RegisterSoftwareDevice(void* initializefunction) = 0;
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    // Gives the bound for EnumAdapterModes: mode runs from 0 to this count minus one, with the
    // same adapter and format in both calls.
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                                     D3DDISPLAYMODE* displaymode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                                    D3DFORMAT backbufferformat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat, DWORD usage,
                                      D3DRESOURCETYPE rtype, D3DFORMAT checkformat) = 0;
    // qualitylevels receives a count, so a valid MultiSampleQuality is from 0 to that count minus
    // one.
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT surfaceformat,
                                               BOOL windowed, D3DMULTISAMPLE_TYPE multisampletype,
                                               DWORD* qualitylevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT adapterformat,
                                           D3DFORMAT rendertargetformat, D3DFORMAT depthstencilformat) = 0;
    virtual HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE devtype, D3DFORMAT sourceformat,
                                                D3DFORMAT targetformat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE devtype, D3DCAPS9* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE devtype, HWND focuswindow, DWORD behaviorflags,
                                 D3DPRESENT_PARAMETERS* presentationparameters,
                                 IDirect3DDevice9** returneddeviceinterface) = 0;
};

struct IDirect3DResource9 : IUnknown {
    // By the COM rule an interface returned through an out pointer carries a reference of its own.
    // The caller has to Release it, or the object stays alive; the same goes for the other getters
    // that hand out interfaces.
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD SetPriority(DWORD priority) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DSurface9 : IDirect3DResource9 {
    virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rect means the whole surface. The pointer is valid only until UnlockRect, so each
    // successful lock needs its unlock before the surface is used for drawing.
    virtual HRESULT LockRect(D3DLOCKED_RECT* lockedrect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
    virtual HRESULT GetDC(HDC* hdc) = 0;
    virtual HRESULT ReleaseDC(HDC hdc) = 0;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
    virtual DWORD SetLOD(DWORD lodnew) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;
    virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filtertype) = 0;
    virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
    virtual void GenerateMipSubLevels() = 0;
};

// Level 0 is the largest image, and each next level halves both sides but not below 1. A 64x16
// texture runs 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1: seven levels.
struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surfacelevel) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedrect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* dirtyrect) = 0;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
    // Offset and size are in bytes, not vertices, and both zero lock the whole buffer.
    virtual HRESULT Lock(UINT offsettolock, UINT sizetolock, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
    virtual HRESULT Lock(UINT offsettolock, UINT sizetolock, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DVertexDeclaration9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // With null elements only the count is reported, so a caller can ask for the size first. In
    // Direct3D 9 the count includes the end entry.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numelements) = 0;
};

// Shader objects exist only so that the interface is complete: our programs come from
// effect files (d3dx9.h). CreateVertexShader and CreatePixelShader fail.
struct IDirect3DVertexShader9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetFunction(void* data, UINT* sizeofdata) = 0;
};

struct IDirect3DPixelShader9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetFunction(void* data, UINT* sizeofdata) = 0;
};

struct IDirect3DStateBlock9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Reads the current values of the states the block already covers; it does not add states to
    // it. Apply writes the stored values back.
    virtual HRESULT Capture() = 0;
    virtual HRESULT Apply() = 0;
};

// Ours, not Direct3D's: drawing that a layer above the device holds back to hand it over in
// one draw (a run of quads queued one by one). Set on a device, it is called once, and
// forgotten, before the device changes any value a draw reads, draws, clears, presents,
// changes its targets, reads or locks pixels, or resets: the held-back drawing then lands as
// it would have had each piece been drawn at once.
class D3DDeferredDraw {
  public:
    // Since the device forgets the object after one call, the layer has to set itself again when
    // it next holds drawing back.
    virtual void flushdeferred() = 0;
    // The device is going: what is held back can no longer be drawn.
    virtual void dropdeferred() = 0;

  protected:
    // Protected and not virtual: the device cannot delete the object through this pointer, so it
    // stays owned by the layer that set it.
    ~D3DDeferredDraw() = default;
};

// Works as a state machine: the Set calls store values, and a draw reads whatever is stored at
// that moment. A draw is thus defined by the calls before it, and code that changes a state for
// itself must restore it or leave it for later draws.
struct IDirect3DDevice9 : IUnknown {
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT EvictManagedResources() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** d3d9) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapchain, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    virtual HRESULT SetCursorProperties(UINT xhotspot, UINT yhotspot, IDirect3DSurface9* cursorbitmap) = 0;
    virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    virtual UINT GetNumberOfSwapChains() = 0;
    // Resources in D3DPOOL_DEFAULT, including extra render targets, have to be released first by
    // the Direct3D 9 rules, and device state must be set again afterwards.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* presentationparameters) = 0;
    virtual HRESULT Present(const RECT* sourcerect, const RECT* destrect, HWND destwindowoverride,
                            const void* dirtyregion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapchain, UINT backbuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** backbuffersurface) = 0;
    virtual HRESULT GetRasterStatus(UINT swapchain, D3DRASTER_STATUS* rasterstatus) = 0;
    virtual void SetGammaRamp(UINT swapchain, DWORD flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(UINT swapchain, D3DGAMMARAMP* ramp) = 0;
    // levels 0 asks for the full chain down to 1x1, and 1 for a single image.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedhandle) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** vertexbuffer, HANDLE* sharedhandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** indexbuffer, HANDLE* sharedhandle) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multisample, DWORD multisamplequality,
                                       BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedhandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multisample, DWORD multisamplequality,
                                              BOOL discard, IDirect3DSurface9** surface,
                                              HANDLE* sharedhandle) = 0;
    virtual HRESULT UpdateSurface(IDirect3DSurface9* sourcesurface, const RECT* sourcerect,
                                  IDirect3DSurface9* destinationsurface, const POINT* destpoint) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* sourcetexture,
                                  IDirect3DBaseTexture9* destinationtexture) = 0;
    // Copies from the graphics side into a D3DPOOL_SYSTEMMEM surface of the same size and format.
    // It must wait for drawing to finish, so it is costly within a frame.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* rendertarget, IDirect3DSurface9* destsurface) = 0;
    virtual HRESULT GetFrontBufferData(UINT swapchain, IDirect3DSurface9* destsurface) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* sourcesurface, const RECT* sourcerect,
                                IDirect3DSurface9* destsurface, const RECT* destrect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* sharedhandle) = 0;
    // Setting target 0 also resets the viewport to the whole new target, so a smaller viewport
    // must be set after this call, not before.
    virtual HRESULT SetRenderTarget(DWORD rendertargetindex, IDirect3DSurface9* rendertarget) = 0;
    virtual HRESULT GetRenderTarget(DWORD rendertargetindex, IDirect3DSurface9** rendertarget) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* newzstencil) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** zstencilsurface) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // With count 0 and null rects the whole viewport is cleared, not the whole target: a reduced
    // viewport leaves the rest untouched.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // The given matrix goes in front of the current one. With row vectors it therefore acts on a
    // point first.
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    // Four floats a, b, c, d: points with a*x + b*y + c*z + d*w >= 0 are kept.
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** sb) = 0;
    // Until EndStateBlock, Set calls are recorded into the new block instead of changing the
    // device, so draws must not rely on them.
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(IDirect3DStateBlock9** sb) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT ValidateDevice(DWORD* numpasses) = 0;
    virtual HRESULT SetScissorRect(const RECT* rect) = 0;
    virtual HRESULT GetScissorRect(RECT* rect) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitivetype, UINT startvertex, UINT primitivecount) = 0;
    // The vertex read is basevertexindex plus the index: base 100 and index 5 fetch vertex 105.
    // startindex counts indices, not bytes, and minvertexindex and numvertices describe the range
    // of index values before the base is added.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitivetype, INT basevertexindex,
                                         UINT minvertexindex, UINT numvertices, UINT startindex,
                                         UINT primcount) = 0;
    // Vertices come straight from the caller's memory. Direct3D 9 leaves stream 0 unset
    // afterwards, so a later buffered draw must call SetStreamSource again; the indexed form also
    // drops the index buffer.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitivetype, UINT primitivecount,
                                    const void* vertexstreamzerodata, UINT vertexstreamzerostride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitivetype, UINT minvertexindex,
                                           UINT numvertices, UINT primitivecount, const void* indexdata,
                                           D3DFORMAT indexdataformat, const void* vertexstreamzerodata,
                                           UINT vertexstreamzerostride) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexelements,
                                            IDirect3DVertexDeclaration9** decl) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** decl) = 0;
    // An FVF code and a vertex declaration describe the same thing, so the one set last decides
    // how vertices are read.
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    // Offset and stride are in bytes. The stride must match the vertex layout in force, since the
    // layout itself does not carry it.
    virtual HRESULT SetStreamSource(UINT streamnumber, IDirect3DVertexBuffer9* streamdata, UINT offsetinbytes,
                                    UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT streamnumber, IDirect3DVertexBuffer9** streamdata,
                                    UINT* offsetinbytes, UINT* stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indexdata) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** indexdata) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    // Ours (see D3DDeferredDraw); null takes it back, another one puts out the one set
    // before. A device that cannot call it back refuses, and the caller draws at once instead.
    virtual HRESULT SetDeferredDraw(D3DDeferredDraw*) { return D3DERR_INVALIDCALL; }
    // Lets a layer check whether it is still the one set. The default fits the refusal above; a
    // device that accepts an object in SetDeferredDraw must override both.
    virtual D3DDeferredDraw* GetDeferredDraw() { return nullptr; }
};

// Creates the Direct3D object; null when the SDK version is not D3D_SDK_VERSION or SDL's
// video subsystem cannot start.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkversion);

// Performance markers: accepted and ignored.
int WINAPI D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR name);
int WINAPI D3DPERF_EndEvent();
void WINAPI D3DPERF_SetMarker(D3DCOLOR col, LPCWSTR name);
void WINAPI D3DPERF_SetRegion(D3DCOLOR col, LPCWSTR name);
BOOL WINAPI D3DPERF_QueryRepeatFrame();
void WINAPI D3DPERF_SetOptions(DWORD options);
DWORD WINAPI D3DPERF_GetStatus();
