// The drawing layer against a recording device: what reaches the device for each primitive,
// matrix, state and clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/fakedevice.h"
#include "render/gr.h"
#include "render/shellglobals.h"

namespace {

// The layer keeps its state in globals, so SetUp() brings it to a known start before a test looks
// at what the device received. The order matters: the device and screen size come first, since the
// later calls work with them.
class GrLayer : public ::testing::Test {
  protected:
    RecordingDevice device;
    void SetUp() override {
        gDevice = &device;
        // grend() draws nothing while this is 0.
        gInScene = 1;
        gScreenWidth = 800;
        gScreenHeight = 600;
        // A hook left set would take the primitives before they reach the recording device.
        gEndHook = nullptr;
        grrendermode(GR_RENDER);
        grinit();
        grviewport(0, 0, 800, 600);
        grresetdefaultdepth();
        grcolourargb(0xFFFFFFFF);
        // This sends the three matrices at once, after which the layer regards them as known to
        // the device. Wiping the record next lets tests count from zero and see just the matrices
        // they change themselves.
        grresetuploads();
        device.transforms.clear();
        device.transformcalls = 0;
    }
    // The device is a member of the fixture and dies with it, so the global must not keep its
    // address.
    void TearDown() override {
        gDevice = nullptr;
        gInScene = 0;
    }
    // Reads the recorded bytes as vertices again. The draw index is checked by at(), but the
    // vertex index is not, so callers must stay within what was drawn.
    const GrVertex* drawnvertex(size_t draw, size_t i) const {
        return reinterpret_cast<const GrVertex*>(device.draws.at(draw).vertices.data()) + i;
    }
};

TEST_F(GrLayer, ColourFormsClampOrWrapAsEachFormSays) {
    struct Case {
        const char* what;
        void (*set)();
        uint32_t expected;
    };
    // Components are multiplied by 255 and cut to whole numbers, so 0.5 gives 127 or 0x7F. Without
    // a clamp the low byte remains: 1.2 gives 306 = 0x132 and leaves 0x32, and -0.5 gives -127 and
    // leaves 0x81.
    const Case cases[] = {
        {"grcolour3 clamps", [] { grcolour3(1.5f, -1.0f, 0.5f); }, 0xFFFF007Fu},
        {"grcolour4 clamps only alpha", [] { grcolour4(1.0f, 0.0f, 0.0f, 2.0f); }, 0xFFFF0000u},
        {"grcolour3v keeps the low byte",
         [] {
             const float c[3] = {1.2f, 0, 0};
             grcolour3v(c);
         },
         0xFF320000u},
        {"grcolour4v negative wraps",
         [] {
             const float c[4] = {-0.5f, 0, 1, 0.5f};
             grcolour4v(c);
         },
         0x7F8100FFu},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(grgetcolour(), c.expected) << c.what;
    }
    EXPECT_EQ(grcolourargb(0x12345678u), 0x12345678u);
    EXPECT_EQ(gCurrentColour, 0x12345678u);
}

TEST_F(GrLayer, EachModeDrawsItsPrimitiveCount) {
    struct Case {
        int32_t mode;
        int vertices;
        bool drawn;
        D3DPRIMITIVETYPE type;
        UINT count;
    };
    // Vertices that do not complete a primitive are dropped: three for GR_LINES make one line,
    // five for GR_TRIANGLES one triangle. Strips and fans give n - 2 triangles, line strips n - 1
    // lines. With too few vertices for one primitive, the device is not called.
    const Case cases[] = {
        {GR_POINTS, 1, true, D3DPT_POINTLIST, 1},
        {GR_LINES, 3, true, D3DPT_LINELIST, 1},
        {GR_LINES, 1, false, D3DPT_LINELIST, 0},
        {GR_LINESTRIP, 4, true, D3DPT_LINESTRIP, 3},
        {GR_LINELOOP, 6, true, D3DPT_LINESTRIP, 5},  // no closing side is added
        {GR_LINELOOP, 7, true, D3DPT_LINESTRIP, 6},
        {GR_TRIANGLES, 5, true, D3DPT_TRIANGLELIST, 1},
        {GR_QUADS, 4, true, D3DPT_TRIANGLELIST, 2},
        {GR_QUADS, 5, true, D3DPT_TRIANGLELIST, 2},
        {GR_QUADSTRIP, 3, false, D3DPT_TRIANGLESTRIP, 0},
        {GR_QUADSTRIP, 6, true, D3DPT_TRIANGLESTRIP, 4},
        {GR_TRIANGLESTRIP, 3, true, D3DPT_TRIANGLESTRIP, 1},
        {GR_TRIANGLEFAN, 5, true, D3DPT_TRIANGLEFAN, 3},
        {GR_POLYGON, 6, true, D3DPT_TRIANGLEFAN, 4},
        {77, 6, false, D3DPT_POINTLIST, 0},  // unknown mode
    };
    for (const Case& c : cases) {
        device.draws.clear();
        grbegin(c.mode);
        for (int i = 0; i < c.vertices; ++i) grvertex3(float(i), float(i % 2), 0.5f);
        grend();
        ASSERT_EQ(device.draws.size(), c.drawn ? 1u : 0u) << "mode " << c.mode << " n " << c.vertices;
        if (c.drawn) {
            EXPECT_EQ(device.draws[0].type, c.type) << "mode " << c.mode;
            EXPECT_EQ(device.draws[0].count, c.count) << "mode " << c.mode;
            // The stride has to match GrVertex, because drawnvertex() steps through the recorded
            // bytes in units of it.
            EXPECT_EQ(device.draws[0].stride, 36u);
            EXPECT_EQ(device.fvf, 0x152u);
        }
    }
}

TEST_F(GrLayer, QuadsAreSplitAsTheVerticesArrive) {
    grbegin(GR_QUADS);
    const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {9, 9}};
    for (int i = 0; i < 4; ++i) {
        // The colour holds the corner's number, so the check below also shows that the repeated
        // corners a and c carry their own attributes and not those current when d arrived.
        grcolourargb(0xFF000000u + uint32_t(i));
        grvertex2v(corners[i]);
    }
    // a b c d a c: triangles (a, b, c) and (d, a, c)
    ASSERT_EQ(gVertexCount, 6u);
    const int order[6] = {0, 1, 2, 3, 0, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gVertices[i].x, corners[order[i]][0]) << i;
        EXPECT_EQ(gVertices[i].y, corners[order[i]][1]) << i;
        EXPECT_EQ(gVertices[i].colour, 0xFF000000u + uint32_t(order[i])) << i;
    }
    grvertex2v(corners[4]);  // a fifth corner stays alone
    EXPECT_EQ(gVertexCount, 7u);
}

TEST_F(GrLayer, VerticesCarryTheCurrentAttributesAndDefaultDepth) {
    grnormal3(0, 1, 0);
    grtexcoord2(0.25f, 0.75f);
    grcolourargb(0x80402010u);
    grbegin(GR_POINTS);
    grvertex2(3, 4);
    // The default depth is read when a vertex is given, so a change in the middle of a primitive
    // touches the vertices after it: 0.999, 0.25, then 0.999 again.
    grsetdefaultdepth(0.25f);
    grvertex2(5, 6);
    grresetdefaultdepth();
    grvertex2(7, 8);
    grend();
    ASSERT_EQ(device.draws.size(), 1u);
    const GrVertex* v = drawnvertex(0, 0);
    EXPECT_FLOAT_EQ(v[0].z, 0.999f);
    EXPECT_FLOAT_EQ(v[1].z, 0.25f);
    EXPECT_FLOAT_EQ(v[2].z, 0.999f);
    EXPECT_EQ(v[0].colour, 0x80402010u);
    EXPECT_FLOAT_EQ(v[0].ny, 1.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.75f);
}

TEST_F(GrLayer, DrawingLeavesLightingOffAndNeedsTheScene) {
    grenable(GR_LIGHTING);
    EXPECT_EQ(device.states[D3DRS_LIGHTING], DWORD(TRUE));
    grbegin(GR_TRIANGLES);
    grvertex3(0, 0, 0);
    grvertex3(1, 0, 0);
    grvertex3(0, 1, 0);
    grend();
    // Drawing itself switches lighting off on the device, so a caller that wants it on afterwards
    // must enable it again.
    EXPECT_EQ(device.states[D3DRS_LIGHTING], DWORD(FALSE));
    EXPECT_EQ(device.draws.size(), 1u);

    gInScene = 0;
    grbegin(GR_TRIANGLES);
    grvertex3(0, 0, 0);
    grvertex3(1, 0, 0);
    grvertex3(0, 1, 0);
    grend();
    EXPECT_EQ(device.draws.size(), 1u) << "outside the scene nothing is drawn";
}

TEST_F(GrLayer, EndHookTakesThePrimitive) {
    // The hook is a plain function pointer, so its lambda cannot capture; statics carry the
    // results out. They outlive the test, hence the reset of the count below.
    static int calls;
    static uint32_t seen;
    calls = 0;
    gEndHook = [] {
        ++calls;
        seen = gVertexCount;
    };
    grbegin(GR_LINES);
    grvertex3(0, 0, 0);
    grvertex3(1, 1, 1);
    grend();
    gEndHook = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 2u);
    EXPECT_TRUE(device.draws.empty());
}

// Transforms a point as a row vector and divides by w, so it works for projections as well as for
// world matrices.
D3DXVECTOR3 apply(const D3DMATRIX& m, float x, float y, float z) {
    D3DXVECTOR3 in(x, y, z), out;
    D3DXMATRIX mm(m);
    D3DXVec3TransformCoord(&out, &in, &mm);
    return out;
}

TEST_F(GrLayer, TranslationsAndRotationsNegateZ) {
    grmatrixmode(GR_MODELVIEW);
    grloadidentity();
    grtranslate(0, 0, 5);
    // The matrix calls change the layer's own stack; the device sees the result at an upload.
    gruploadmatrices();
    D3DXVECTOR3 o = apply(device.transforms.at(D3DTS_WORLD), 0, 0, 0);
    EXPECT_FLOAT_EQ(o.z, -5.0f);

    grloadidentity();
    grrotate(90, 0, 0, 1);
    gruploadmatrices();
    // a right-handed quarter turn about +z takes x to y
    D3DXVECTOR3 x = apply(device.transforms.at(D3DTS_WORLD), 1, 0, 0);
    EXPECT_NEAR(x.x, 0.0f, 1e-6);
    EXPECT_NEAR(x.y, 1.0f, 1e-6);

    // current = S x current: the latest operation acts on the point first
    grloadidentity();
    grtranslate(1, 0, 0);
    grscale(2, 2, 2);
    // The point (1, 0, 0) is scaled to 2 and then moved to 3; in the other order it would end at
    // 4. The origin is not changed by the scale and lands at 1.
    float p[3] = {1, 0, 0}, out[3];
    grtransformpoint(out, p);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    float origin[3];
    grgetorigin(origin);
    EXPECT_FLOAT_EQ(origin[0], 1.0f);
}

TEST_F(GrLayer, ResetProjectionHasTheWideFieldOfView) {
    double aspect = 800.0 / 600.0;
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-aspect, aspect, -1, 1, 0.5, 1050);
    grmatrixmode(GR_MODELVIEW);
    const D3DXMATRIX& p = *grprojectionmatrix();
    // At 800 x 600 the aspect is 4/3, so the horizontal factor is 1.5 and the vertical one 2. The
    // depth terms map 0.5 to -1 and 1050 to 1.
    EXPECT_FLOAT_EQ(p.m[0][0], float(2 / aspect));
    EXPECT_FLOAT_EQ(p.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(p.m[2][2], float(1050.5 / 1049.5));
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], float(-1050.0 / 1049.5));
    EXPECT_FLOAT_EQ(p.m[2][0], 0.0f);
    // full-screen viewport: the device gets the top unchanged, and no clip planes
    gruploadmatrices();
    // Comparing bytes, not rounded values, shows that a full-screen viewport passes the matrix on
    // without recomputing it.
    EXPECT_EQ(std::memcmp(&device.transforms.at(D3DTS_PROJECTION), &p, sizeof p), 0);
    EXPECT_EQ(device.states[D3DRS_CLIPPLANEENABLE], 0u);
}

TEST_F(GrLayer, MatricesAreSentOnlyWhenTheyChange) {
    gruploadmatrices();
    // SetUp() has already sent these matrices, so nothing is due.
    EXPECT_EQ(device.transformcalls, 0);
    grtranslate(1, 2, 3);
    gruploadmatrices();
    gruploadmatrices();
    EXPECT_EQ(device.transformcalls, 1);
    EXPECT_EQ(device.transforms.count(D3DTS_WORLD), 1u);
    grresetuploads();
    // A reset sends world, view and projection whether they changed or not: the one call before
    // plus three makes 4.
    EXPECT_EQ(device.transformcalls, 4);
    EXPECT_EQ(device.transforms.count(D3DTS_VIEW), 1u);
    EXPECT_EQ(device.transforms.count(D3DTS_PROJECTION), 1u);
}

// A new device holds none of the old one's transforms: after grinit the same matrices must
// reach it, though they equal what was sent to the old device.
TEST_F(GrLayer, NewDeviceGetsEveryMatrixAgain) {
    // The view is not touched here, so it can reach the second device just because grinit()
    // forgets what was sent before.
    auto sendmatrices = [] {
        grmatrixmode(GR_PROJECTION);
        grloadidentity();
        grfrustum(-4.0 / 3, 4.0 / 3, -1, 1, 0.5, 1050);
        grmatrixmode(GR_MODELVIEW);
        grtranslate(0, 0, 1);
        gruploadmatrices();
    };
    sendmatrices();
    ASSERT_EQ(device.transforms.count(D3DTS_PROJECTION), 1u);

    RecordingDevice next;
    gDevice = &next;
    grinit();
    sendmatrices();
    EXPECT_EQ(next.transforms.count(D3DTS_WORLD), 1u);
    EXPECT_EQ(next.transforms.count(D3DTS_VIEW), 1u);
    EXPECT_EQ(next.transforms.count(D3DTS_PROJECTION), 1u);
    // The matrix arrives complete: 2 / (4/3) = 1.5.
    EXPECT_EQ(next.transforms[D3DTS_PROJECTION].m[0][0], 1.5f);
    EXPECT_EQ(next.states.count(D3DRS_CLIPPLANEENABLE), 1u) << "the clip-plane state is decided afresh";
    // "next" is a local of this test, so the global must stop pointing at it before it is
    // destroyed.
    gDevice = &device;
}

TEST_F(GrLayer, NarrowViewportFitsProjectionAndSetsClipPlanes) {
    grmatrixmode(GR_PROJECTION);
    grloadidentity();
    grfrustum(-1, 1, -1, 1, 0.5, 1050);
    grmatrixmode(GR_MODELVIEW);
    gruploadmatrices();
    // The projection itself is not touched again; the changed viewport alone has to cause a new
    // upload.
    grviewport(0, 0, 400, 600);  // left half: the projection is fitted again at the next upload
    gruploadmatrices();
    const D3DMATRIX& fitted = device.transforms.at(D3DTS_PROJECTION);
    EXPECT_FLOAT_EQ(fitted.m[0][0], 1.0f);   // 2 x 400 / 800
    EXPECT_FLOAT_EQ(fitted.m[2][0], -0.5f);  // shifted to the left half
    // a point straight ahead lands in the middle of the left half
    D3DXVECTOR3 c = apply(fitted, 0, 0, 10);
    // The point has w = 10 and x = 10 x -0.5, so it lands at -0.5, halfway between the screen's
    // left edge at -1 and its middle at 0.
    EXPECT_NEAR(c.x, -0.5f, 1e-5);
    // Four planes are set, one for each side of the viewport, and 15 has one bit for each of
    // planes 0 to 3.
    EXPECT_EQ(device.states[D3DRS_CLIPPLANEENABLE], 15u);
    ASSERT_EQ(device.clipplanes.size(), 4u);
    // the planes keep the axis ahead and reject a point far to the side
    for (auto& [i, pl] : device.clipplanes) {
        // A positive plane value is the side that is kept. (0, 0, 10) is straight ahead and must
        // pass all four planes.
        EXPECT_GT(pl[0] * 0 + pl[1] * 0 + pl[2] * 10 + pl[3], 0.0f) << "plane " << i;
    }
    bool rejected = false;
    // (100, 0, 10) is far to the right, and being behind one plane is enough to clip it.
    for (auto& [i, pl] : device.clipplanes) rejected = rejected || pl[0] * 100 + pl[2] * 10 + pl[3] < 0;
    EXPECT_TRUE(rejected);
    // back to full screen: planes off, written once
    grviewport(0, 0, 800, 600);
    // Counting state writes across two uploads shows that the second does not repeat the change.
    size_t writes = device.stateorder.size();
    gruploadmatrices();
    gruploadmatrices();
    EXPECT_EQ(device.states[D3DRS_CLIPPLANEENABLE], 0u);
    EXPECT_EQ(device.stateorder.size(), writes + 1);
}

TEST_F(GrLayer, StacksPushCopyAndPopRestore) {
    grmatrixmode(GR_VIEW);
    grloadidentity();
    grtranslate(1, 0, 0);
    // A push leaves a copy on top, so the translation goes on from 1 to 2, and the pop uncovers
    // the untouched 1.
    grpushmatrix();
    EXPECT_FLOAT_EQ(grviewmatrix()->m[3][0], 1.0f);
    grtranslate(1, 0, 0);
    EXPECT_FLOAT_EQ(grviewmatrix()->m[3][0], 2.0f);
    grpopmatrix();
    EXPECT_FLOAT_EQ(grviewmatrix()->m[3][0], 1.0f);
    for (int i = 0; i < 40; ++i)  // beyond the 16 levels the stack holds its top
        grpushmatrix();
    // There are more pops than levels, so the bottom of the stack must hold as well as its top.
    for (int i = 0; i < 40; ++i) grpopmatrix();
    EXPECT_FLOAT_EQ(grviewmatrix()->m[3][0], 1.0f);
    grmatrixmode(99);  // unknown: stays on the view stack
    // Clearing the view here proves that the unknown mode did not select some other stack.
    grloadidentity();
    EXPECT_FLOAT_EQ(grviewmatrix()->m[3][0], 0.0f);
    grmatrixmode(GR_WORLD);
}

TEST_F(GrLayer, StatesReachTheDevice) {
    struct Case {
        void (*call)();
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // The cases run in order on the same state, so they cannot be moved freely: enabling culling
    // expects the winding that the grfrontface(GR_CCW) before it left behind. The device states
    // name the faces to cull, so a clockwise front becomes D3DCULL_CCW.
    const Case cases[] = {
        {[] { grenable(GR_DEPTHTEST); }, D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {[] { grdisable(GR_DEPTHTEST); }, D3DRS_ZFUNC, D3DCMP_ALWAYS},
        {[] { grdepthfunc(GR_LESS); }, D3DRS_ZFUNC, D3DCMP_LESS},
        {[] { grenable(GR_BLEND); }, D3DRS_ALPHABLENDENABLE, TRUE},
        {[] { grdisable(GR_CULLFACE); }, D3DRS_CULLMODE, D3DCULL_NONE},
        {[] { grfrontface(GR_CW); }, D3DRS_CULLMODE, D3DCULL_CCW},  // turns culling on
        {[] { grfrontface(GR_CCW); }, D3DRS_CULLMODE, D3DCULL_CW},
        {[] { grenable(GR_CULLFACE); }, D3DRS_CULLMODE, D3DCULL_CW},  // the kept winding
        {[] { grenable(GR_FOG); }, D3DRS_FOGENABLE, TRUE},
        {[] { grenable(GR_ALPHATEST); }, D3DRS_ALPHATESTENABLE, TRUE},
        {[] { gralphafunc(55, 0.5f); }, D3DRS_ALPHAREF, 127},
        {[] { grdepthmask(false); }, D3DRS_ZWRITEENABLE, 0},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(device.states[c.state], c.value) << "state " << int(c.state);
    }
    grfrontface(GR_CW);
    // Blending is still on from the table above.
    EXPECT_TRUE(grisblending());
    grdisable(GR_BLEND);
    EXPECT_FALSE(grisblending());
}

TEST_F(GrLayer, BlendFunctionSetsTheDestinationOnlyWhenKnown) {
    grblendfunc(GR_SRCALPHA, GR_ONE);
    EXPECT_EQ(device.states[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    EXPECT_EQ(device.states[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    // GR_SRCALPHA is not accepted as a destination factor, so the GR_ONE of the first call stays.
    grblendfunc(GR_SRCALPHA, GR_SRCALPHA);
    EXPECT_EQ(device.states[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE)) << "left as it was";
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    EXPECT_EQ(device.states[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
}

TEST_F(GrLayer, LightsReachTheDeviceOnlyWhenEnabled) {
    // The position holds the direction towards the light, and its fourth value of 0 makes the
    // light directional. Direct3D wants the direction the light travels, so y = 1 arrives as -1.
    const float towards[4] = {0, 1, 0, 0}, red[4] = {1, 0, 0, 1};
    grlight(GR_LIGHT1, GR_POSITION, towards);
    grlight(GR_LIGHT1, GR_DIFFUSE, red);
    EXPECT_TRUE(device.lights.empty());
    // The values given above were kept by the layer, and enabling the light is what sends them.
    grenable(GR_LIGHT1);
    ASSERT_EQ(device.lights.count(1), 1u);
    const D3DLIGHT9& l = device.lights[1];
    EXPECT_EQ(l.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(l.Direction.y, -1.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(l.Diffuse.g, 0.0f);
    EXPECT_EQ(device.lightenabled[1], TRUE);
    grenable(GR_LIGHT0);  // the default light after grinit
    EXPECT_NEAR(device.lights[0].Direction.x, 0.70710677f, 1e-6);
    EXPECT_NEAR(device.lights[0].Direction.z, -0.70710677f, 1e-6);
    grdisable(GR_LIGHT2);
    EXPECT_EQ(device.lightenabled[2], FALSE);
}

TEST_F(GrLayer, ClearUsesTheViewportRectangleAndKnownBits) {
    grviewport(10, 20, 100, 50);
    grclearcolour(1, 0.5f, 0, 1);
    // 28 is 16 + 8 + 4. The call with 16 alone clears nothing, so that part is ignored here and
    // the rest asks for colour and depth.
    grclear(28);
    EXPECT_EQ(device.clears, 1);
    EXPECT_EQ(device.lastclearflags, DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(device.lastclearcolour, 0xFFFF7F00u);
    EXPECT_EQ(device.lastclearrect.x1, 10);
    // The rectangle is given by its edges, not its size: the bottom is 20 + 50 = 70.
    EXPECT_EQ(device.lastclearrect.y2, 70);
    grclear(16);
    EXPECT_EQ(device.clears, 1) << "neither bit: nothing";
    int32_t vp[4] = {-1, -1, -1, -1};
    grgetviewport(1, vp);
    EXPECT_EQ(vp[2], 100);
    EXPECT_EQ(vp[3], 50);
    // The -1 values show that an unknown query leaves the caller's array as it was.
    int32_t untouched[4] = {-1, -1, -1, -1};
    grgetviewport(2, untouched);
    EXPECT_EQ(untouched[0], -1);
}

TEST_F(GrLayer, DrawStatsCountAFrameAndKeepThePeak) {
    // The peak is global and outlives a test, so a larger frame drawn earlier would hide the 3 and
    // 9 expected here.
    gDrawStatsPeak = GrDrawStats();
    resetdrawstats();
    grnewframe();
    for (int k = 0; k < 3; ++k) {
        grbegin(GR_TRIANGLES);
        for (int i = 0; i < 3; ++i) grvertex3(float(i), 0, 0);
        grend();
    }
    grendframe();
    updatedrawstats();
    EXPECT_EQ(gDrawStatsPeak.primitives, 3u);
    EXPECT_EQ(gDrawStatsPeak.vertices, 9u);
    // The reset clears the counts of the frame and leaves the peak, which updatedrawstats() raises
    // only when a frame exceeds it.
    resetdrawstats();
    grbegin(GR_POINTS);
    grvertex3(0, 0, 0);
    grend();
    updatedrawstats();
    EXPECT_EQ(gDrawStats.primitives, 1u);
    EXPECT_EQ(gDrawStatsPeak.primitives, 3u) << "a smaller frame keeps the peak";
}

TEST(GrSigned, SignedToByte) {
    // The range -1 to 1 is spread over 0 to 255 and cut to a whole number: 0 gives 127.5 and so
    // 127. Values outside are clamped and do not wrap.
    EXPECT_EQ(signedtobyte(1.0f), 255);
    EXPECT_EQ(signedtobyte(0.0f), 127);
    EXPECT_EQ(signedtobyte(-1.0f), 0);
    EXPECT_EQ(signedtobyte(3.0f), 255);
    EXPECT_EQ(signedtobyte(-3.0f), 0);
}

}  // namespace
