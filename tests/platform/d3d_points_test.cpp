// Point lists on the device: where a point lands, how big it is, what colour it takes.
#include <cmath>

#include "d3d_fixture.h"

namespace {

// Draws point lists inside the scene begun by the base fixture and judges them by the pixels that
// no longer have the background colour. lit reduces a read-back to a bounding box, a count and a
// colour; setpointsize changes the side of the squares drawn from then on.
class D3DPoints : public D3DSceneTest {
  protected:
    // The pixels that differ from the background: their bounding box and how many.
    struct Lit {
        // The minima start far above and the maxima below any pixel, so the first lit pixel sets
        // all four. With nothing lit, count stays 0 and the box is inside out.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
        // The colour of the last lit pixel in reading order, which speaks for the whole drawing
        // when that has one colour.
        D3DCOLOR colour = 0;
    };
    Lit lit() {
        Lit l;
        auto px = readback();
        for (int y = 0; y < int(H); ++y)
            for (int x = 0; x < int(W); ++x) {
                D3DCOLOR c = px[size_t(y) * W + size_t(x)] & 0xFFFFFF;
                // A point drawn in exactly the background colour would not be counted.
                if (c == (kBack & 0xFFFFFF)) continue;
                l.x0 = std::min(l.x0, x);
                l.y0 = std::min(l.y0, y);
                l.x1 = std::max(l.x1, x);
                l.y1 = std::max(l.y1, y);
                l.colour = c;
                ++l.count;
            }
        return l;
    }
    void setpointsize(float size) {
        DWORD d;
        // The render state is a DWORD that carries the bits of the float, so they are copied, not
        // converted: 3.0f is passed as 0x40400000, not as 3.
        std::memcpy(&d, &size, sizeof d);
        dev->SetRenderState(D3DRS_POINTSIZE, d);
    }
};

}  // namespace

TEST_F(D3DPoints, PreTransformedPointLightsThePixelItFallsIn) {
    // Pixel centres are at integer coordinates, so anything within half a pixel of one lands there.
    struct Case {
        // The cases include two opposite corners of the target. 10.4 goes down to 10, 12.6 up to
        // 13, and 47.7 up to 48.
        float x, y;
        int px, py;
    } cases[] = {
        {10, 12, 10, 12}, {0, 0, 0, 0},           {63, 63, 63, 63},
        {31, 40, 31, 40}, {10.4f, 12.6f, 10, 13}, {47.7f, 5.2f, 48, 5},
    };
    dev->SetFVF(kTLFVF);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point at " << c.x << ", " << c.y);
        // Removes the previous point from the picture. Depth is left as it is: the points share z
        // = 0.5, and the default less-or-equal test lets equal depth pass.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
        TLVertex v{c.x, c.y, 0.5f, 1, 0xFFFF0000, 0, 0};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v), D3D_OK);
        Lit l = lit();
        EXPECT_EQ(l.count, 1);
        // With one pixel lit, x0 and y0 are its position.
        EXPECT_EQ(l.x0, c.px);
        EXPECT_EQ(l.y0, c.py);
        EXPECT_EQ(l.colour, 0xFF0000u);
    }
}

TEST_F(D3DPoints, TransformedPointLandsWhereWorldViewAndProjectionPutIt) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXMATRIX shifted, view, perspective, scaled;
    D3DXMatrixTranslation(&shifted, 0.5f, 0.25f, 0);
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&perspective, 3.14159265f / 2, 1.0f, 1.0f,
                               100.0f);  // w = distance, x and y unscaled
    D3DXMatrixScaling(&scaled, 0.5f, 0.5f, 1);
    // A clip position maps to pixel ((x + 1) * 32, (1 - y) * 32). The world case (0.5, 0.25) gives
    // 48, 24; the scaled one (-0.5, -0.5) gives 16, 48. In the last case the point is 5 from the
    // eye, so 2.5 / 5 = 0.5 and -1.25 / 5 = -0.25 give 48, 40.
    struct Case {
        const char* name;
        const D3DXMATRIX *world, *view, *proj;
        ColourVertex v;
        int px, py;
    } cases[] = {
        {"identity", &identity, &identity, &identity, {0, 0, 0.5f, 0xFF00FF00}, 32, 32},
        {"world moves it right and up", &shifted, &identity, &identity, {0, 0, 0.5f, 0xFF00FF00}, 48, 24},
        {"projection scales it", &identity, &identity, &scaled, {-1, -1, 0.5f, 0xFF00FF00}, 16, 48},
        {"perspective divides by distance",
         &identity,
         &view,
         &perspective,
         {2.5f, -1.25f, 0, 0xFF00FF00},
         48,
         40},
    };
    dev->SetFVF(kColourFVF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth is cleared as well, since the perspective case ends at another depth than the
        // rest.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
        // The three transforms are set in each case, so none carries over from the one before.
        dev->SetTransform(D3DTS_WORLD, c.world);
        dev->SetTransform(D3DTS_VIEW, c.view);
        dev->SetTransform(D3DTS_PROJECTION, c.proj);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &c.v, sizeof c.v), D3D_OK);
        Lit l = lit();
        EXPECT_EQ(l.count, 1);
        EXPECT_EQ(l.x0, c.px);
        EXPECT_EQ(l.y0, c.py);
        EXPECT_EQ(l.colour, 0x00FF00u);
    }
}

TEST_F(D3DPoints, PointSizeDrawsASquareCentredOnThePoint) {
    // A square of side s around centre c covers the pixel centres in [c - s/2, c + s/2).
    struct Case {
        // Around 20, size 2 spans [19, 21) and covers 19 and 20; size 3 spans [18.5, 21.5) and
        // covers 19 to 21.
        float size;
        int first, last;
    } cases[] = {
        {1, 20, 20},
        {2, 19, 20},
        {3, 19, 21},
        {4, 18, 21},
    };
    dev->SetFVF(kTLFVF);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
        setpointsize(c.size);
        TLVertex v{20, 20, 0.5f, 1, 0xFFFFFF00, 0, 0};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v), D3D_OK);
        Lit l = lit();
        // Box and count together show a filled square: size 4 must light 4 * 4 = 16 pixels within
        // 18 to 21.
        int side = c.last - c.first + 1;
        EXPECT_EQ(l.count, side * side) << "a solid square";
        EXPECT_EQ(l.x0, c.first);
        EXPECT_EQ(l.x1, c.last);
        EXPECT_EQ(l.y0, c.first);
        EXPECT_EQ(l.y1, c.last);
        EXPECT_EQ(l.colour, 0xFFFF00u);
    }
}

TEST_F(D3DPoints, EachPointTakesItsOwnColourAndTextureCoordinate) {
    // In the 2 by 2 texture used below, these coordinates are texel centres: (0.25, 0.25) is the
    // first texel, (0.75, 0.25) the second and (0.25, 0.75) the third.
    TLVertex v[3] = {
        {5, 5, 0.5f, 1, 0xFFFF0000, 0.25f, 0.25f},
        {30, 8, 0.5f, 1, 0xFF00FF00, 0.75f, 0.25f},
        {50, 40, 0.5f, 1, 0xFF0000FF, 0.25f, 0.75f},
    };
    dev->SetFVF(kTLFVF);
    setpointsize(3);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 3, v, sizeof(TLVertex)), D3D_OK);
    EXPECT_EQ(pixel(5, 5), 0xFF0000u);
    // Size 3 around (30, 8) covers 29 to 31 by 7 to 9, so this is a corner of the square.
    EXPECT_EQ(pixel(29, 9), 0x00FF00u) << "the whole square has the vertex colour";
    EXPECT_EQ(pixel(50, 40), 0x0000FFu);

    // With a texture the stage modulates the texel at the vertex's coordinate: the point
    // shows one texel, not a spread of the texture over its square.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
    // White keeps red at 0xFF, 0x80 grey halves green to 0x80, and 0x40 grey takes blue to 0x40.
    // The comparisons for green and blue allow 1 for rounding.
    IDirect3DTexture9* tex = maketexture(dev, 2, 2, {0xFFFFFFFF, 0xFF808080, 0xFF404040, 0xFFFFFFFF});
    ASSERT_NE(tex, nullptr);
    dev->SetTexture(0, tex);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 3, v, sizeof(TLVertex)), D3D_OK);
    EXPECT_EQ(pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(pixel(6, 6), 0xFF0000u);
    // Opposite corners of one square must agree; coordinates spread over it would reach different
    // texels.
    EXPECT_LE(channeldiff(pixel(29, 7), 0x008000u), 1);
    EXPECT_LE(channeldiff(pixel(31, 9), 0x008000u), 1);
    EXPECT_LE(channeldiff(pixel(51, 41), 0x000040u), 1);
    // Taken off the device before the release, so that the device does not keep the texture alive.
    dev->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(D3DPoints, EveryDrawCallDrawsPointLists) {
    // Five points along a row; each path draws the middle three.
    ColourVertex v[5];
    // x is chosen so that (x + 1) * 32 = 8 * i + 8, and y = 0.5 falls on row (1 - 0.5) * 32 = 16.
    // This relies on the identity transforms of a new device.
    for (int i = 0; i < 5; ++i)
        v[i] = {-1 + (8.0f * float(i) + 8) / 32, 0.5f, 0.5f, 0xFF00FFFFu};  // pixels 8, 16, ..., 40 of row 16
    const WORD idx[3] = {1, 2, 3};
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(sizeof v, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(sizeof idx, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing, so device, buffers and arrays are
        // passed in.
        HRESULT(*draw)
        (IDirect3DDevice9*, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*, const ColourVertex*,
         const WORD*);
    } cases[] = {
        {"DrawPrimitiveUP",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*, const ColourVertex* verts,
            const WORD*) { return d->DrawPrimitiveUP(D3DPT_POINTLIST, 3, verts + 1, sizeof(ColourVertex)); }},
        {"DrawPrimitive",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9* vbuf, IDirect3DIndexBuffer9*, const ColourVertex*,
            const WORD*) {
             // Bound within the case, because in Direct3D 9 a draw from user memory leaves stream
             // 0 unset.
             d->SetStreamSource(0, vbuf, 0, sizeof(ColourVertex));
             // Starts at vertex 1 and draws 3 points, one vertex for each.
             return d->DrawPrimitive(D3DPT_POINTLIST, 1, 3);
         }},
        {"DrawIndexedPrimitive",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9* vbuf, IDirect3DIndexBuffer9* ibuf,
            const ColourVertex*, const WORD*) {
             d->SetStreamSource(0, vbuf, 0, sizeof(ColourVertex));
             d->SetIndices(ibuf);
             // Five vertices may be referenced; the three indices 1, 2, 3 pick the middle ones.
             return d->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 5, 0, 3);
         }},
        {"DrawIndexedPrimitiveUP",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*, const ColourVertex* verts,
            const WORD* indices) {
             return d->DrawIndexedPrimitiveUP(D3DPT_POINTLIST, 0, 5, 3, indices, D3DFMT_INDEX16, verts,
                                              sizeof(ColourVertex));
         }},
    };
    dev->SetFVF(kColourFVF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
        ASSERT_EQ(c.draw(dev, vb, ib, v, idx), D3D_OK);
        Lit l = lit();
        // Exactly three lit pixels rule out the outer points at 8 and 40; the loop then places the
        // three.
        EXPECT_EQ(l.count, 3);
        for (int x : {16, 24, 32}) EXPECT_EQ(pixel(x, 16), 0x00FFFFu) << x;
    }
    // Stream and indices are unbound first, so that the device lets go of the buffers before they
    // are released.
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

TEST_F(D3DPoints, UnknownPrimitiveTypesAreStillRefused) {
    TLVertex v{10, 10, 0.5f, 1, 0xFFFF0000, 0, 0};
    dev->SetFVF(kTLFVF);
    // The Direct3D 9 primitive types run from 1 to 6, so these values lie just below, just above
    // and far above the range.
    for (int t : {0, 7, 100}) {
        EXPECT_EQ(dev->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(t), 1, &v, sizeof v), D3DERR_INVALIDCALL)
            << t;
    }
    // A refused call must not have drawn anything on the cleared target either.
    EXPECT_EQ(lit().count, 0);
}
