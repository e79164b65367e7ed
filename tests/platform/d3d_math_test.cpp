// D3DX math against hand-computed results (row vectors, p x M).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3dx9/d3dx9.h"

namespace {

// Walks the sixteen floats from _11 on, row by row. The label gives row and column: i = 7 prints
// "element 24". EXPECT rather than ASSERT lets one run report each element that is off.
void expectmatrix(const D3DXMATRIX& m, const float (&e)[16], float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR((&m._11)[i], e[i], tol) << "element " << i / 4 + 1 << i % 4 + 1;
}

void expectvec(const D3DXVECTOR3& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirst) {
    // b scales by 2, 3, 4 and then moves by 1, 1, 1. The first row of the product is 1 * 2 + 4 * 1
    // = 6, 2 * 3 + 4 = 10, 3 * 4 + 4 = 16, 4.
    D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX b(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1);
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, &a, &b);
    // Row i of r is row i of a times b.
    expectmatrix(r, {2 + 4, 6 + 4, 12 + 4, 4, 10 + 8, 18 + 8, 28 + 8, 8, 18 + 12, 30 + 12, 44 + 12, 12,
                     26 + 16, 42 + 16, 60 + 16, 16});
    // The same product again, written over a: the expected numbers are the sums above worked out,
    // so overwriting an input early would show.
    D3DXMatrixMultiply(&a, &a, &b);  // output may alias an input
    expectmatrix(a, {6, 10, 16, 4, 18, 26, 36, 8, 30, 42, 56, 12, 42, 58, 76, 16});
    D3DXMATRIX t, s;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXVECTOR3 p(1, 1, 1), out;
    // For p = (1, 1, 1), ts gives (1 + 1) * 2 = 4 in x, while st gives 1 * 2 + 1 = 3.
    D3DXMATRIX ts = t * s, st = s * t;
    D3DXVec3TransformCoord(&out, &p, &ts);
    expectvec(out, 4, 6, 8);  // translate, then scale
    D3DXVec3TransformCoord(&out, &p, &st);
    expectvec(out, 3, 4, 5);
}

TEST(D3DXMath, RotationsTurnCounterClockwiseSeenFromThePositiveAxis) {
    struct Case {
        D3DXVECTOR3 axis, in;
        float ex, ey, ez;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 0, 1, 0},
        {{1, 0, 0}, {0, 1, 0}, 0, 0, 1},
        {{0, 1, 0}, {0, 0, 1}, 1, 0, 0},
        {{0, 0, 5}, {0, 1, 0}, -1, 0, 0},  // the axis is normalised
    };
    for (const Case& c : cases) {
        D3DXMATRIX r;
        // A quarter turn carries x to y about z, y to z about x, and z to x about y.
        D3DXMatrixRotationAxis(&r, &c.axis, D3DX_PI / 2);
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &c.in, &r);
        expectvec(out, c.ex, c.ey, c.ez);
    }
    D3DXMATRIX z, axis;
    D3DXVECTOR3 zaxis(0, 0, 1);
    D3DXMatrixRotationZ(&z, 0.3f);
    D3DXMatrixRotationAxis(&axis, &zaxis, 0.3f);
    // expectmatrix takes a plain array, so the sixteen floats, 64 bytes, are copied out of the
    // matrix.
    float e[16];
    std::memcpy(e, &z._11, 64);
    expectmatrix(axis, e);
    // The comparison above would also pass if both functions turned the wrong way, so the signs
    // are pinned: with row vectors +sin stands in _12 and -sin in _21.
    EXPECT_NEAR(z._12, std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(z._21, -std::sin(0.3f), 1e-6f);
}

TEST(D3DXMath, InverseAndSingularMatrices) {
    D3DXMATRIX t, s, m, inv, id;
    D3DXMatrixTranslation(&t, 3, -2, 5);
    D3DXMatrixScaling(&s, 2, 4, 0.5f);
    // Scale first, then translate: the determinant is 2 * 4 * 0.5 = 4, and the inverse moves by -3
    // / 2 = -1.5, 2 / 4 = 0.5 and -5 / 0.5 = -10.
    D3DXMatrixMultiply(&m, &s, &t);
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_NEAR(det, 4.0f, 1e-5f);
    expectmatrix(inv, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -1.5f, 0.5f, -10, 1});
    D3DXMatrixMultiply(&id, &m, &inv);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&id) || std::fabs(id._41) < 1e-5f);
    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1, 0, 1);
    // Starts as a copy of t to show that a failed inverse leaves its output alone. det still holds
    // 4 from the first call, so reading 0 proves it was written even on failure.
    D3DXMATRIX untouched = t;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(untouched, t);
}

TEST(D3DXMath, VectorTransformsDifferInW) {
    // The point (1, 2, 2) becomes (11, 22, 32) with w = 2 + 2 = 4. TransformCoord divides by that
    // w; TransformNormal leaves out the translation row and the divide, so the vector comes back
    // unchanged.
    D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 10, 20, 30, 2);  // w = z + 2
    D3DXVECTOR3 p(1, 2, 2), out;
    D3DXVECTOR4 four;
    D3DXVec3Transform(&four, &p, &m);
    EXPECT_FLOAT_EQ(four.x, 11);
    EXPECT_FLOAT_EQ(four.w, 4);
    D3DXVec3TransformCoord(&out, &p, &m);
    expectvec(out, 11.0f / 4, 22.0f / 4, 32.0f / 4);
    D3DXVec3TransformNormal(&out, &p, &m);
    expectvec(out, 1, 2, 2);
    // A zero vector has no direction; the result must be zero, not the NaN of a division by its
    // length.
    D3DXVECTOR3 zero(0, 0, 0);
    D3DXVec3Normalize(&out, &zero);
    expectvec(out, 0, 0, 0);
    D3DXVECTOR3 v(3, 0, 4);
    D3DXVec3Normalize(&out, &v);
    expectvec(out, 0.6f, 0, 0.8f);
}

TEST(D3DXMath, PlaneFromPointsUsesTheCrossProductOfTheEdges) {
    // The edges are b - a = (1, 0, 0) and c - a = (0, 1, 0), whose cross product is (0, 0, 1); d =
    // -(normal . a) = -2. The point at z = 3 is then 3 - 2 = 1 in front of the plane.
    D3DXVECTOR3 a(0, 0, 2), b(1, 0, 2), c(0, 1, 2);
    D3DXPLANE p;
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    EXPECT_NEAR(p.a, 0, 1e-6f);
    EXPECT_NEAR(p.b, 0, 1e-6f);
    EXPECT_NEAR(p.c, 1, 1e-6f);
    EXPECT_NEAR(p.d, -2, 1e-6f);
    D3DXVECTOR3 above(5, 5, 3);
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &above), 1, 1e-6f);
    D3DXPlaneFromPoints(&p, &a, &c, &b);
    EXPECT_NEAR(p.c, -1, 1e-6f) << "the other winding flips the normal";
}

TEST(D3DXMath, ProjectionMatricesByTheirDefinitions) {
    D3DXMATRIX m;
    // The y scale is cot(45 degrees) = 1 and the x scale 1 / 2 for the aspect; depth uses 11 / (11
    // - 1) = 1.1 and -1 * 1.1.
    D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 11.0f);
    expectmatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});
    // The scales are 2 / 4, 2 / 2 and 1 / (10 - 0).
    D3DXMatrixOrthoLH(&m, 4, 2, 0, 10);
    expectmatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1});
    // The eye stands 5 behind the target, so in view space the target lies at z = 5.
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0), out;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    D3DXVec3TransformCoord(&out, &at, &m);
    expectvec(out, 0, 0, 5);
}

TEST(D3DXMath, UnprojectInvertsProject) {
    D3DXMATRIX proj, view, world;
    D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    D3DXMatrixTranslation(&view, 0, 0, 10);
    D3DXMatrixRotationY(&world, 0.4f);
    D3DVIEWPORT9 vp = {10, 20, 640, 480, 0, 1};
    D3DXVECTOR3 p(1, -2, 3), screen, back;
    D3DXVec3Project(&screen, &p, &vp, &proj, &view, &world);
    EXPECT_GT(screen.x, 10);
    EXPECT_LT(screen.x, 650);
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world), nullptr);
    // The tolerance is wider than elsewhere because the way there and back piles up float
    // rounding.
    expectvec(back, 1, -2, 3, 1e-3f);
    D3DXVECTOR3 centre(330, 260, 0);  // viewport centre at depth 0: on the axis at the near plane
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    D3DXVec3Unproject(&back, &centre, &vp, &proj, &id, &id);
    expectvec(back, 0, 0, 0.5f, 1e-4f);
}

TEST(D3DXMath, ColourConversionClampsAndRounds) {
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f)), 0xFFFF8000u);
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(2.0f, -1.0f, 0.2f, 0.5f)), 0x80FF0033u);
    D3DXCOLOR c(0x80402010u);
    EXPECT_NEAR(c.a, 128.0f / 255, 1e-6f);
    EXPECT_NEAR(c.b, 16.0f / 255, 1e-6f);
    EXPECT_EQ(D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u);
}
