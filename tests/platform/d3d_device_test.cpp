// Drawing through the Direct3D 9 device, read back from the target.
#include <cstdio>
#include <vector>

#include "d3d_fixture.h"

namespace {

// Adds nothing to the scene fixture; it gives the drawing tests a suite name of their own.
class D3DDraw : public D3DSceneTest {};

}  // namespace

TEST_F(D3DDraw, ClearRectanglesAreClippedToTheViewport) {
    // Covers pixels 8 to 23 on both axes. The rectangle covers 0 to 11, so only 8 to 11 may turn
    // red.
    D3DVIEWPORT9 vp = {8, 8, 16, 16, 0, 1};
    dev->SetViewport(&vp);
    D3DRECT r = {0, 0, 12, 12};
    ASSERT_EQ(dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(pixel(8, 8), 0xFF0000u);
    EXPECT_EQ(pixel(11, 11), 0xFF0000u);
    EXPECT_EQ(pixel(7, 7), kBack & 0xFFFFFF) << "outside the viewport";
    EXPECT_EQ(pixel(12, 12), kBack & 0xFFFFFF) << "outside the rectangle";
    // With no rectangle the viewport alone is the limit: 8 + 16 = 24 is the first column and row
    // left as it was.
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(pixel(23, 23), 0x00FF00u);
    EXPECT_EQ(pixel(24, 24), kBack & 0xFFFFFF) << "no rectangle clears only the viewport";
}

// A rectangle from 10 to 20 fills columns 10 to 19: the left and top edges are included, the right
// and bottom ones are not. The reads sit on both sides of each edge.
TEST_F(D3DDraw, PixelEdgesCoverExactlyTheirPixels) {
    drawrect(dev, 10, 20, 20, 30, 0xFF00FF00);
    EXPECT_EQ(pixel(10, 20), 0x00FF00u);
    EXPECT_EQ(pixel(19, 29), 0x00FF00u);
    EXPECT_EQ(pixel(9, 20), kBack & 0xFFFFFF);
    EXPECT_EQ(pixel(20, 20), kBack & 0xFFFFFF);
    EXPECT_EQ(pixel(10, 19), kBack & 0xFFFFFF) << "row 0 is the top";
    EXPECT_EQ(pixel(10, 30), kBack & 0xFFFFFF);
}

TEST_F(D3DDraw, TransformedQuadTakesItsVertexColourAndYPointsUp) {
    // Clip-space y from 0 to 1 maps to rows 0 to 31 of the 64, so row 10 is covered and row 50 is
    // not.
    drawclipquad(dev, -1, 0, 1, 1, 0.5f, 0xFFFF8000);  // upper half of the screen
    EXPECT_EQ(pixel(32, 10), 0xFF8000u);
    EXPECT_EQ(pixel(32, 50), kBack & 0xFFFFFF);
}

TEST_F(D3DDraw, TextureRowZeroIsTheTopAndTexelsMapOneToOne) {
    // 2 x 2 texture: top row red, green; bottom row blue, white.
    IDirect3DTexture9* tex = maketexture(dev, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_NE(tex, nullptr);
    dev->SetTexture(0, tex);
    // Linear filtering would blend neighbours if the texel centres were off by half a pixel.
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Two pixels for two texels each way, so each pixel centre falls on a texel centre and linear
    // filtering returns that texel unmixed.
    drawrect(dev, 4, 4, 6, 6, 0xFFFFFFFF);
    EXPECT_EQ(pixel(4, 4), 0xFF0000u);
    EXPECT_EQ(pixel(5, 4), 0x00FF00u);
    EXPECT_EQ(pixel(4, 5), 0x0000FFu);
    EXPECT_EQ(pixel(5, 5), 0xFFFFFFu);
    // The default stage 0 modulates the texture with the vertex colour.
    drawrect(dev, 10, 10, 12, 12, 0xFF808080);
    // White times 0x80 gives 0x808080 and red times 0x80 gives 0x800000. The tolerance of one step
    // allows for rounding.
    EXPECT_LE(channeldiff(pixel(11, 11), 0x808080), 1);
    EXPECT_LE(channeldiff(pixel(10, 10), 0x800000), 1);
    // The device holds a reference to a bound texture, so it is unbound before the count is
    // expected to reach zero.
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(tex->Release(), 0u);
}

// Each quad has its own colour, so a pixel tells which draws got through. First the depth
// comparison decides, then the clipping of the depth range.
TEST_F(D3DDraw, DepthTestAndClippingBelowZeroAndAboveOne) {
    drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFF00FF00);
    drawclipquad(dev, -1, -1, 1, 1, 0.7f, 0xFFFF0000);  // behind: fails LESSEQUAL
    EXPECT_EQ(pixel(32, 32), 0x00FF00u);
    drawclipquad(dev, -1, -1, 0, 1, 0.2f, 0xFF0000FF);  // in front, left half
    EXPECT_EQ(pixel(10, 32), 0x0000FFu);
    EXPECT_EQ(pixel(50, 32), 0x00FF00u);
    // z / w below 0 or above 1 is clipped even when every depth passes.
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // With the comparison set to pass always, only clipping can keep these two quads off the
    // target. Yellow or magenta in the reads below would mean that it did not.
    drawclipquad(dev, -1, -1, 1, 1, -0.1f, 0xFFFFFF00);
    drawclipquad(dev, -1, -1, 1, 1, 1.1f, 0xFFFF00FF);
    EXPECT_EQ(pixel(10, 32), 0x0000FFu);
    EXPECT_EQ(pixel(50, 32), 0x00FF00u);
    drawclipquad(dev, -1, -1, 1, 1, 0.0f, 0xFFFFFFFF);  // 0 itself is kept
    EXPECT_EQ(pixel(50, 32), 0xFFFFFFu);
}

// The first quad leaves its colour but not its depth of 0.2. If it had written it, the red quad at
// 0.5 would fail the depth test and the pixel would stay green.
TEST_F(D3DDraw, ZWriteOffKeepsTheDepthBuffer) {
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    drawclipquad(dev, -1, -1, 1, 1, 0.2f, 0xFF00FF00);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFF0000);
    EXPECT_EQ(pixel(32, 32), 0xFF0000u);
}

TEST_F(D3DDraw, CullModesAgainstWinding) {
    // The cull mode names the winding that is removed: D3DCULL_CCW keeps clockwise triangles, and
    // D3DCULL_NONE keeps both.
    struct Case {
        DWORD cull;
        bool clockwise;
        bool drawn;
    } cases[] = {
        {D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true},
    };
    for (const Case& c : cases) {
        // Wipes the previous case's triangle and depth, so a white pixel can only come from the
        // draw of this case.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
        dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        // On screen (y down): top-left, top-right, bottom-left is clockwise.
        ColourVertex cw[3] = {
            {-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
        // Swapping the last two vertices reverses the winding and leaves the covered pixels the
        // same.
        ColourVertex ccw[3] = {cw[0], cw[2], cw[1]};
        dev->SetFVF(kColourFVF);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.clockwise ? cw : ccw, sizeof(ColourVertex));
        // Pixel (10, 10) lies well inside the upper-left half that the triangle covers in either
        // order.
        EXPECT_EQ(pixel(10, 10) == 0xFFFFFFu, c.drawn) << "cull " << c.cull << " clockwise " << c.clockwise;
    }
}

// The fragment's alpha stays at 0x40 while the reference and comparison change. 0x40 >= 0x80
// fails, 0x40 >= 0x40 passes, 0x40 < 0x41 passes and 0x40 < 0x40 fails.
TEST_F(D3DDraw, AlphaTestComparesAgainstTheReference) {
    struct Case {
        DWORD ref, func;
        bool drawn;
    } cases[] = {
        {0x80, D3DCMP_GREATEREQUAL, false},
        {0x40, D3DCMP_GREATEREQUAL, true},
        {0x41, D3DCMP_LESS, true},
        {0x40, D3DCMP_LESS, false},
    };
    // Switches the test on, runs a range of cases and switches it off again, so that the code
    // after each run starts with the test disabled. The phase name tells the two runs apart in a
    // failure message.
    auto run = [&](const Case* first, const Case* last, const char* phase) {
        dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        for (const Case* c = first; c != last; ++c) {
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
            dev->SetRenderState(D3DRS_ALPHAREF, c->ref);
            dev->SetRenderState(D3DRS_ALPHAFUNC, c->func);
            drawrect(dev, 0, 0, 16, 16, 0x40FFFFFF);
            EXPECT_EQ(pixel(8, 8) == 0xFFFFFFu, c->drawn)
                << phase << ": ref " << c->ref << " func " << c->func;
        }
        dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    };
    run(std::begin(cases), std::end(cases), "first");
    // These settings would reject alpha 0x40, since it is below 0xFF. The pixel turning white
    // therefore shows that the enable flag decides, not the values left behind.
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    dev->SetRenderState(D3DRS_ALPHAREF, 0xFF);
    drawrect(dev, 0, 0, 16, 16, 0x40FFFFFF);
    EXPECT_EQ(pixel(8, 8), 0xFFFFFFu) << "disabled test passes everything";
    // Switching the test back on after draws without it drops fragments again, and an
    // enabled test that always passes keeps them.
    const Case again[] = {
        {0x80, D3DCMP_GREATEREQUAL, false}, {0xFF, D3DCMP_ALWAYS, true}, {0x80, D3DCMP_GREATEREQUAL, false}};
    run(std::begin(again), std::end(again), "again");
}

// User-memory draws share one stream buffer: each draw, larger or smaller than the one
// before, reads its own vertices and indices and nothing left over from an earlier one.
TEST_F(D3DDraw, UserMemoryDrawsOfChangingSizesReadTheirOwnVertices) {
    struct Case {
        int quads;  // quads in a row along x, each 2 pixels wide
        float y;
        D3DCOLOR colour;
    } cases[] = {{1, 0, 0xFFFF0000},
                 {3000, 4, 0xFF00FF00},
                 {2, 8, 0xFF0000FF},
                 {6000, 12, 0xFFFFFF00},
                 {1, 16, 0xFF00FFFF}};
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBack, 1.0f, 0);
    dev->SetFVF(kTLFVF);
    for (const Case& c : cases) {
        std::vector<TLVertex> v;
        std::vector<uint16_t> indices;
        // The half-pixel shift puts quad edges between pixel centres, which Direct3D 9 places at
        // whole coordinates. Quad q then fills columns 2q and 2q + 1 exactly.
        for (int q = 0; q < c.quads; ++q) {
            // Quads past the first 30 lie off the target: they make the draw large.
            float x0 = q < 30 ? float(q * 2) - 0.5f : 2000.0f, x1 = x0 + 2.0f, y0 = c.y - 0.5f,
                  y1 = c.y + 3.5f;
            // The largest case has 24000 vertices, so the index fits in 16 bits and the mask cuts
            // nothing off.
            uint16_t base = uint16_t(v.size() & 0xFFFF);
            v.push_back({x0, y0, 0.5f, 1, c.colour, 0, 0});
            v.push_back({x1, y0, 0.5f, 1, c.colour, 1, 0});
            v.push_back({x0, y1, 0.5f, 1, c.colour, 0, 1});
            v.push_back({x1, y1, 0.5f, 1, c.colour, 1, 1});
            // Two triangles, 0 1 2 and 2 1 3, that share the edge between vertices 1 and 2.
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(uint16_t(base + k));
        }
        // The limit works out at 4000 quads. The case of 3000 is drawn with indices, while the
        // case of 6000 is written out as a plain list of 36000 vertices, so both ways of drawing
        // from user memory take turns.
        if (c.quads <= 16000 / 4) {
            ASSERT_EQ(
                dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(v.size()), UINT(indices.size() / 3),
                                            indices.data(), D3DFMT_INDEX16, v.data(), sizeof(TLVertex)),
                D3D_OK);
        } else {
            std::vector<TLVertex> list;
            for (uint16_t i : indices) list.push_back(v[i]);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(list.size() / 3), list.data(),
                                           sizeof(TLVertex)),
                      D3D_OK);
        }
    }
    // The bands are checked after all the draws are done, so a later draw that spilled into an
    // earlier band would be noticed too.
    for (const Case& c : cases) {
        // At most 30 quads lie on the target, which puts the last filled column at 59 and the
        // first empty one read at 61.
        int drawn = std::min(c.quads, 30);
        EXPECT_EQ(pixel(1, int(c.y) + 1), c.colour & 0xFFFFFF) << c.quads << " quads";
        EXPECT_EQ(pixel(drawn * 2 - 1, int(c.y) + 1), c.colour & 0xFFFFFF) << c.quads << " quads, last";
        // Keeps the read inside the 64 pixel wide target.
        if (drawn * 2 + 1 < 64) {
            EXPECT_EQ(pixel(drawn * 2 + 1, int(c.y) + 1), kBack & 0xFFFFFF)
                << c.quads << " quads, past the end";
        }
    }
}

TEST_F(D3DDraw, AlphaBlendingWithInverseAlphaAndAdditive) {
    struct Case {
        DWORD dest;
        D3DCOLOR expected;
    } cases[] = {
        {D3DBLEND_INVSRCALPHA, 0x800064},  // 255 * 0.5 red over blue 200 * 0.5
        {D3DBLEND_ONE, 0x8000C8},
    };
    // Alpha 0x80 halves the red source to 0x80 in both cases. Inverse alpha also halves the blue
    // of 200 to about 100, or 0x64, while a factor of one keeps all of it, 0xC8.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    for (const Case& c : cases) {
        // The result depends on what is already in the target, so each case starts from the same
        // blue.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000C8, 1.0f, 0);
        dev->SetRenderState(D3DRS_DESTBLEND, c.dest);
        drawrect(dev, 0, 0, 16, 16, 0x80FF0000);
        EXPECT_LE(channeldiff(pixel(8, 8), c.expected), 2) << std::hex << pixel(8, 8);
    }
}

TEST_F(D3DDraw, DirectionalLightOnANormal) {
    // Carries no colour, so the diffuse colour has to come from the material.
    struct NormalVertex {
        float x, y, z, nx, ny, nz;
    };
    // The light contributes the dot product of the normal and the reversed light direction,
    // floored at zero. A normal z of -1 gives the full material colour, 1 gives black, and -0.5
    // gives half: 0x80 and 0x40. The short normal is used at its own length, not scaled to 1.
    struct Case {
        float nz;
        D3DCOLOR expected;
    } cases[] = {{-1.0f, 0xFF8000}, {1.0f, 0x000000}, {-0.5f, 0x804000}};
    D3DMATERIAL9 m = {};
    m.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    dev->SetMaterial(&m);
    D3DLIGHT9 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1, 1, 1, 1};
    l.Direction = {0, 0, 1};  // shining into the screen, onto normals facing the viewer
    dev->SetLight(0, &l);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    for (const Case& c : cases) {
        NormalVertex v[4] = {{-1, 1, 0.5f, 0, 0, c.nz},
                             {1, 1, 0.5f, 0, 0, c.nz},
                             {-1, -1, 0.5f, 0, 0, c.nz},
                             {1, -1, 0.5f, 0, 0, c.nz}};
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
        dev->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(NormalVertex));
        EXPECT_LE(channeldiff(pixel(32, 32), c.expected), 2)
            << "normal z " << c.nz << " got " << std::hex << pixel(32, 32);
    }
    // Lighting itself stays enabled with no light on, so the vertices are still lit, but nothing
    // contributes to them.
    dev->LightEnable(0, FALSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
    NormalVertex v[3] = {{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}};
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(NormalVertex));
    EXPECT_EQ(pixel(10, 10), 0u) << "no light: only the (black) ambient";
}

TEST_F(D3DDraw, TextureFactorModulatesOnStageOne) {
    // The factor is used by stage 1, which multiplies it with the result of stage 0. White times
    // 0x408000 gives the factor itself.
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF408000);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    drawrect(dev, 0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_LE(channeldiff(pixel(8, 8), 0x408000), 1);
    // Disabling the stage takes the factor out of the result, although its value is still set.
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    drawrect(dev, 0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(pixel(8, 8), 0xFFFFFFu);
}

TEST_F(D3DDraw, UserClipPlaneKeepsTheNonNegativeSide) {
    // A point is kept when its x times 1 is at least zero. Column 5 lies near x = -0.83 and is cut
    // off; column 60 lies near 0.89 and stays.
    float plane[4] = {1, 0, 0, 0};  // world x >= 0
    dev->SetClipPlane(0, plane);
    dev->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFF00FF00);
    EXPECT_EQ(pixel(5, 32), kBack & 0xFFFFFF);
    EXPECT_EQ(pixel(60, 32), 0x00FF00u);
    dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    // Nearer than the first quad's 0.5, so it also passes the depth test on the half where that
    // quad was drawn.
    drawclipquad(dev, -1, -1, 1, 1, 0.4f, 0xFFFF0000);
    EXPECT_EQ(pixel(60, 32), 0xFF0000u);
    EXPECT_EQ(pixel(5, 32), 0xFF0000u);
}

TEST_F(D3DDraw, WorldViewProjectionTransformsAreRowVectors) {
    D3DXMATRIX world, proj;
    // The quad from -0.25 to 0.25 moves to 0.25 to 0.75, which is columns 40 to 55. Column 48 is
    // then its middle, and column 32, its middle without the move, stays empty. With the matrix
    // read as transposed, the 0.5 would go into w instead of x.
    D3DXMatrixTranslation(&world, 0.5f, 0, 0);  // p x M moves x by +0.5
    dev->SetTransform(D3DTS_WORLD, &world);
    // A scale of 1 is the identity, so the projection is set explicitly but moves nothing.
    D3DXMatrixScaling(&proj, 1, 1, 1);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    drawclipquad(dev, -0.25f, -0.25f, 0.25f, 0.25f, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(48, 32), 0xFFFFFFu);
    EXPECT_EQ(pixel(32, 32), kBack & 0xFFFFFF);
}

// Draws a quad through a vertex buffer, an index buffer and a declaration, then repeats the call
// with ranges that leave one of the buffers. Those have to return D3DERR_INVALIDCALL, and the
// neighbouring valid ones have to succeed.
TEST_F(D3DDraw, IndexedDrawFromBuffers) {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(5 * sizeof(ColourVertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    ColourVertex* v;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
    v[0] = {9, 9, 9, 0};  // skipped by the base vertex
    v[1] = {-1, 1, 0.5f, 0xFF00FFFF};
    v[2] = {1, 1, 0.5f, 0xFF00FFFF};
    v[3] = {-1, -1, 0.5f, 0xFF00FFFF};
    v[4] = {1, -1, 0.5f, 0xFF00FFFF};
    vb->Unlock();
    WORD* idx;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
    const WORD quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(idx, quad, sizeof quad);
    ib->Unlock();
    // A vertex declaration instead of an FVF code.
    D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                D3DDECL_END()};
    // The colour sits at byte 12, straight after the three position floats, which is how
    // ColourVertex is laid out.
    IDirect3DVertexDeclaration9* vd = nullptr;
    ASSERT_EQ(dev->CreateVertexDeclaration(decl, &vd), D3D_OK);
    dev->SetVertexDeclaration(vd);
    dev->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
    dev->SetIndices(ib);
    // Base vertex 1 is added to each index, so indices 0 to 3 read vertices 1 to 4, the last one
    // being the end of the five-vertex buffer.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(pixel(5, 5), 0x00FFFFu);
    EXPECT_EQ(pixel(60, 60), 0x00FFFFu);
    // Two triangles need six indices. Starting at 4 they would run to 10, and the buffer holds 6.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 2), D3DERR_INVALIDCALL)
        << "indices past the buffer";
    // In 32 bits 0xFFFFFFFC + 6 wraps round to 2, which a plain comparison of the sum with the
    // buffer size would let through.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0xFFFFFFFCu, 2), D3DERR_INVALIDCALL)
        << "a start index whose sum with the count wraps";
    // The range drawn above rewritten to reach past the vertex buffer: the same call is refused.
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
    // The same draw succeeded a moment ago, so nothing learned about the indices then may be
    // reused once the buffer has been locked and rewritten.
    idx[4] = 4;
    ib->Unlock();
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "index 4 + 1 is vertex 5";
    idx = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), D3D_OK);
    // Puts the old index back; the draw must be accepted again, so a refusal is not remembered
    // either.
    idx[4] = 1;
    ib->Unlock();
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3D_OK);
    // Draws that would read past the vertex buffer are refused, not handed to the driver.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "index 3 + 2 is vertex 5";
    // Starting at 3, a triangle needs vertices 3, 4 and 5, and 5 does not exist. Starting at 2 it
    // needs 2, 3 and 4, which just fits.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3D_OK);
    // Index 7 lies outside the 4 vertices that the call declares.
    const WORD far[3] = {0, 1, 7};
    ColourVertex up[4] = {};
    EXPECT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, far, D3DFMT_INDEX16, up,
                                          sizeof(ColourVertex)),
              D3DERR_INVALIDCALL);
    // The device lets go of the buffers and the declaration here, which is why their last releases
    // below can return zero.
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    dev->SetVertexDeclaration(nullptr);
    EXPECT_EQ(vd->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(ib->Release(), 0u);
}

// Buffers released and made again (the driver may hand out the same object names) and
// draws alternating layouts, programs and transforms: each draw reads its own vertices and
// states, never what an earlier draw left bound.
TEST_F(D3DDraw, EachDrawUsesItsOwnBuffersLayoutsAndTransforms) {
    // Returns a buffer the caller must release, holding a strip of half a unit each way around the
    // origin. It may return null when creation fails, so the caller checks.
    auto quadbuffer = [&](D3DCOLOR colour) {
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(dev->CreateVertexBuffer(4 * sizeof(ColourVertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr),
                  D3D_OK);
        ColourVertex* v = nullptr;
        if (vb && vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0) == D3D_OK) {
            v[0] = {-0.25f, 0.25f, 0.5f, colour};
            v[1] = {0.25f, 0.25f, 0.5f, colour};
            v[2] = {-0.25f, -0.25f, 0.5f, colour};
            v[3] = {0.25f, -0.25f, 0.5f, colour};
            vb->Unlock();
        }
        return vb;
    };
    // Moves what is drawn next through the world matrix, so the vertices can stay the same while
    // the place changes.
    auto at = [&](float x, float y) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, 0);
        dev->SetTransform(D3DTS_WORLD, &m);
    };
    dev->SetFVF(kColourFVF);
    // Each round creates, draws and releases a buffer in another colour at the same place. An old
    // buffer or binding used by mistake would show the previous round's colour.
    for (D3DCOLOR colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        IDirect3DVertexBuffer9* vb = quadbuffer(colour);
        ASSERT_NE(vb, nullptr);
        // Centre (-0.5, 0.5) is pixel (16, 16): (-0.5 + 1) * 32 across and (1 - 0.5) * 32 down.
        at(-0.5f, 0.5f);
        dev->SetStreamSource(0, vb, 0, sizeof(ColourVertex));
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        dev->SetStreamSource(0, nullptr, 0, 0);
        EXPECT_EQ(pixel(16, 16), colour & 0xFFFFFFu);
        EXPECT_EQ(vb->Release(), 0u);
    }
    // Two programs (with and without a normal) and two places, in an order where each
    // program's last transform differs from the one it draws with next.
    struct Step {
        bool normal;
        float x, y;
        D3DCOLOR colour;
        // The pixel at the quad's centre: (0.5, 0.5) becomes (48, 16), since x grows to the right
        // and y is turned over.
        int px, py;
    };
    // The first and last steps use the same place with different layouts and colours, so the last
    // one has to replace the yellow with grey.
    const Step steps[] = {{false, 0.5f, 0.5f, 0xFFFFFF00u, 48, 16},
                          {true, -0.5f, -0.5f, 0xFF00FFFFu, 16, 48},
                          {false, 0.5f, -0.5f, 0xFFFF00FFu, 48, 48},
                          {true, 0.5f, 0.5f, 0xFF808080u, 48, 16}};
    for (const Step& st : steps) {
        at(st.x, st.y);
        if (st.normal) {
            // The normal is there to change the vertex layout and size; the expected pixel is
            // still the plain vertex colour.
            ImmVertex q[4] = {{-0.25f, 0.25f, 0.5f, 0, 0, -1, st.colour, 0, 0},
                              {0.25f, 0.25f, 0.5f, 0, 0, -1, st.colour, 0, 0},
                              {-0.25f, -0.25f, 0.5f, 0, 0, -1, st.colour, 0, 0},
                              {0.25f, -0.25f, 0.5f, 0, 0, -1, st.colour, 0, 0}};
            dev->SetFVF(kImmFVF);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ImmVertex)), D3D_OK);
        } else {
            ColourVertex q[4] = {{-0.25f, 0.25f, 0.5f, st.colour},
                                 {0.25f, 0.25f, 0.5f, st.colour},
                                 {-0.25f, -0.25f, 0.5f, st.colour},
                                 {0.25f, -0.25f, 0.5f, st.colour}};
            dev->SetFVF(kColourFVF);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ColourVertex)), D3D_OK);
        }
        EXPECT_EQ(pixel(st.px, st.py), st.colour & 0xFFFFFFu) << "step at " << st.px << ", " << st.py;
    }
}

TEST_F(D3DDraw, LockedMipLevelIsReadBackAndSampled) {
    IDirect3DTexture9* tex = nullptr;
    // Zero levels asks for the full chain, here sides of 8, 4, 2 and 1, hence the four levels
    // checked next.
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 4u);
    D3DSURFACE_DESC d;
    tex->GetLevelDesc(2, &d);
    EXPECT_EQ(d.Width, 2u);
    for (UINT l = 0; l < 4; ++l) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(l, &lr, nullptr, 0), D3D_OK);
        UINT side = 8 >> l;
        EXPECT_EQ(lr.Pitch, static_cast<INT>(side * 4));
        // Level 2 is filled with green and the others with red, so the colour drawn later tells
        // which level was sampled. Rows are reached through the pitch.
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    l == 2 ? 0xFF00FF00 : 0xFFFF0000;
        tex->UnlockRect(l);
    }
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(2, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The level is 2 x 2 with no padding between rows, so element 3 is its last texel.
    EXPECT_EQ(static_cast<D3DCOLOR*>(lr.pBits)[3], 0xFF00FF00u);
    // A level can be locked once at a time; the refused call must not disturb the first lock,
    // which is ended after it.
    EXPECT_EQ(tex->LockRect(2, &lr, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
    tex->UnlockRect(2);
    dev->SetTexture(0, tex);
    dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // Index 2 becomes the largest level that may be used. An 8 x 8 rectangle would otherwise match
    // level 0 and come out red.
    dev->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 2);
    drawrect(dev, 0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(pixel(4, 4), 0x00FF00u);
    dev->SetTexture(0, nullptr);
    tex->Release();
}

// A managed texture keeps no copy of its own: a lock reads the driver's pixels back, so a
// lock of part of a level keeps the rest, and an X8R8G8B8 texture gives back the fourth
// byte it was given while it samples as opaque.
TEST_F(D3DDraw, ManagedTextureLocksReadBackWhatTheDriverHolds) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    // Coordinates count from the corner of the locked area, because the bits pointer of a partial
    // lock starts there.
    auto at = [](const D3DLOCKED_RECT& lr, int x, int y) -> D3DCOLOR& {
        return reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x];
    };
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(at(lr, 3, 3), 0u) << "a new level holds zeros";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) at(lr, x, y) = 0x00112233;
    tex->UnlockRect(0);
    const RECT part = {1, 1, 3, 3};
    ASSERT_EQ(tex->LockRect(0, &lr, &part, 0), D3D_OK);
    // In a lock that starts at (1, 1) these are texels (1, 1) and (2, 2) of the level.
    at(lr, 0, 0) = at(lr, 1, 1) = 0x00AABBCC;
    tex->UnlockRect(0);
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(at(lr, 0, 0), 0x00112233u);
    EXPECT_EQ(at(lr, 1, 1), 0x00AABBCCu);
    EXPECT_EQ(at(lr, 2, 2), 0x00AABBCCu);
    // Texel (2, 1) was inside the locked rectangle but not written, so it must have been read back
    // before the lock and stored again unchanged.
    EXPECT_EQ(at(lr, 2, 1), 0x00112233u);
    EXPECT_EQ(at(lr, 3, 3), 0x00112233u);
    tex->UnlockRect(0);
    // Drawn with its alpha as the blend factor, the texture covers what was there.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000C8, 1.0f, 0);
    // The stored fourth byte is 0. Used as the blend factor it would leave the blue background, so
    // seeing 0x112233 means the texture was sampled as opaque.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTexture(0, tex);
    drawrect(dev, 0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(pixel(0, 0), 0x112233u);
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    tex->Release();
}

// A vertex buffer outside system memory lives in the driver alone: a lock of part of it
// keeps the rest, and what was written reads back.
TEST_F(D3DDraw, ManagedVertexBufferLocksReadBackWhatTheDriverHolds) {
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    uint8_t* p = nullptr;
    // Offset and size of zero lock the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&p), 0), D3D_OK);
    EXPECT_EQ(p[15], 0) << "a new buffer holds zeros";
    for (int i = 0; i < 16; ++i) p[i] = uint8_t(i + 1);
    vb->Unlock();
    // Locks bytes 4 to 7. The pointer starts at byte 4, which holds 5, and p[1] is byte 5, whose 6
    // becomes 0xAA.
    ASSERT_EQ(vb->Lock(4, 4, reinterpret_cast<void**>(&p), 0), D3D_OK);
    EXPECT_EQ(p[0], 5);
    p[1] = 0xAA;
    vb->Unlock();
    // 12 + 8 = 20 goes past the 16 bytes of the buffer. The refusal leaves it unlocked, so the
    // next lock succeeds.
    EXPECT_EQ(vb->Lock(12, 8, reinterpret_cast<void**>(&p), 0), D3DERR_INVALIDCALL) << "past the end";
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&p), D3DLOCK_READONLY), D3D_OK);
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 0xAA, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(std::vector<uint8_t>(p, p + 16), expected);
    vb->Unlock();
    EXPECT_EQ(vb->Release(), 0u);
}

// Follows a picture into a texture, out through system memory, and then back onto the screen as a
// texture. The two reads must agree on which row is the top.
TEST_F(D3DDraw, RenderTargetTextureReadWithGetRenderTargetData) {
    IDirect3DTexture9* rt = nullptr;
    IDirect3DTexture9* sys = nullptr;
    ASSERT_EQ(
        dev->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    ASSERT_EQ(dev->CreateTexture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
    IDirect3DSurface9 *rts = nullptr, *syss = nullptr, *old = nullptr, *olddepth = nullptr;
    rt->GetSurfaceLevel(0, &rts);
    sys->GetSurfaceLevel(0, &syss);
    dev->GetRenderTarget(0, &old);
    dev->GetDepthStencilSurface(&olddepth);
    ASSERT_EQ(dev->SetRenderTarget(0, rts), D3D_OK);
    dev->SetDepthStencilSurface(nullptr);
    D3DVIEWPORT9 vp;
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u) << "setting a target resets the viewport";
    EXPECT_EQ(vp.Height, 8u);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF0000, 1.0f, 0);
    // Covers columns 8 to 15 of rows 0 to 3, the upper right quarter; the rest keeps the cleared
    // colour.
    drawrect(dev, 8, 0, 16, 4, 0xFF0000FF);
    // The destination is a system-memory surface of the same size and format as the target, which
    // this call requires.
    ASSERT_EQ(dev->GetRenderTargetData(rts, syss), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch)[x];
    };
    EXPECT_EQ(at(0, 0), 0x80FF0000u) << "alpha kept in an A8R8G8B8 target";
    EXPECT_EQ(at(8, 0), 0xFF0000FFu);
    EXPECT_EQ(at(8, 4), 0x80FF0000u);
    sys->UnlockRect(0);
    // The target then serves as a texture.
    dev->SetRenderTarget(0, old);
    dev->SetDepthStencilSurface(olddepth);
    dev->SetTexture(0, rt);
    // One pixel per texel: (12, 1) falls in the blue quarter and (2, 6) in the red rest.
    drawrect(dev, 0, 0, 16, 8, 0xFFFFFFFF);
    EXPECT_EQ(pixel(12, 1), 0x0000FFu);
    EXPECT_EQ(pixel(2, 6), 0xFF0000u);
    dev->SetTexture(0, nullptr);
    // The level surfaces hold their textures, so they go first for the texture counts to reach
    // zero.
    for (IDirect3DSurface9* s : {rts, syss, old, olddepth}) s->Release();
    EXPECT_EQ(rt->Release(), 0u);
    EXPECT_EQ(sys->Release(), 0u);
}

TEST_F(D3DDraw, StateBlockPutsCapturedStatesBack) {
    IDirect3DStateBlock9* sb = nullptr;
    // Not the default, so a block that merely restored defaults would be caught.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(dev->CreateStateBlock(D3DSBT_ALL, &sb), D3D_OK);
    // Made and bound after the block was created, so the block remembers stage 0 as having no
    // texture.
    IDirect3DTexture9* tex = maketexture(dev, 1, 1, {0xFFFFFFFF});
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetTexture(0, tex);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    sb->Apply();
    DWORD v;
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CW));
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
    // Starts as a non-null marker that is never followed; it turns null only if the call writes to
    // it.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(sb->Release(), 0u);
    // Zero shows that applying the block made the device give up its reference as well as the
    // binding.
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(D3DTest, DefaultStateIsDirect3DsDocumentedOne) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},      {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},  {D3DRS_LIGHTING, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},   {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_COLORWRITEENABLE, 0xF},    {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_CLIPPLANEENABLE, 0},       {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_ALPHABLENDENABLE, FALSE},  {D3DRS_FOGENABLE, FALSE},
    };
    for (const Case& c : cases) {
        // Preset to a value no case expects, so a call that stores nothing fails the check.
        DWORD v = 0xDEAD;
        dev->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    DWORD v;
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
    // A disabled stage ends the chain, so by default only stage 0 contributes.
    dev->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
    dev->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_SELECTARG1));
    dev->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));
    D3DVIEWPORT9 vp;
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, W);
    EXPECT_EQ(vp.MaxZ, 1.0f);
}

TEST_F(D3DTest, ResetMakesANewBackBufferAndDefaultState) {
    // The opposite of the default, so the TRUE read after the reset shows that the state was
    // started anew.
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 24;
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DSURFACE_DESC d;
    bb->GetDesc(&d);
    EXPECT_EQ(d.Width, 32u);
    EXPECT_EQ(d.Height, 24u);
    // The back buffer reference is given back before the next Reset, which replaces that buffer.
    bb->Release();
    DWORD v;
    dev->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, static_cast<DWORD>(TRUE));
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    // Zero sizes take the window's client size.
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, W);
    EXPECT_EQ(pp.BackBufferHeight, H);
}

TEST_F(D3DTest, PresentWritesTheCapturedFrameAsABottomUpBmp) {
    std::string path = testing::TempDir() + "d3d_capture.bmp";
    // Removes a leftover from an earlier run, so the file opened later was written by this
    // Present.
    std::remove(path.c_str());
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // The lower half turns blue, so the order of the rows in the file can be told from the
    // colours.
    D3DRECT lower = {0, 32, 64, 64};
    dev->Clear(1, &lower, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    setenv("DROVANEL_CAPTURE", path.c_str(), 1);
    HRESULT hr = dev->Present(nullptr, nullptr, nullptr, nullptr);
    // Taken away before the result is checked, so a failing assertion does not leave later tests
    // writing captures.
    unsetenv("DROVANEL_CAPTURE");
    ASSERT_EQ(hr, D3D_OK);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The spare 16 bytes let a file that is too long show up as a larger count. The expected size
    // is 54 bytes of headers and 64 rows of 192 bytes, a multiple of 4 that needs no padding.
    std::vector<uint8_t> b(54 + 64 * 64 * 3 + 16);
    size_t n = std::fread(b.data(), 1, b.size(), f);
    std::fclose(f);
    ASSERT_EQ(n, 54u + 64 * 64 * 3);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[28], 24) << "24 bits per pixel";
    EXPECT_EQ(b[18], 64);
    // First stored row is the bottom of the frame (blue), last the top (red); bytes B, G, R.
    EXPECT_EQ(b[54 + 0], 0xFF);
    EXPECT_EQ(b[54 + 2], 0x00);
    // The last of the 64 stored rows begins after the other 63, at 54 + 63 * 192 = 12150.
    size_t top = 54 + 63 * 64 * 3;
    EXPECT_EQ(b[top + 0], 0x00);
    EXPECT_EQ(b[top + 2], 0xFF);
    std::remove(path.c_str());
}

TEST_F(D3DTest, ReferenceCountsAndCreationErrors) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* s = nullptr;
    tex->GetSurfaceLevel(0, &s);
    // One reference from creation, one held by the level surface and one added here.
    EXPECT_EQ(tex->AddRef(), 3u) << "a level surface holds its texture";
    tex->Release();
    s->Release();
    EXPECT_EQ(tex->Release(), 0u);
    // The rows fail for different reasons: a width of zero, a compressed format, a render target
    // outside the default pool and a width of 1048576.
    struct Bad {
        UINT w, h;
        D3DFORMAT f;
        DWORD usage;
        D3DPOOL pool;
    } bad[] = {
        {0, 4, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED},
        {4, 4, D3DFMT_DXT1, 0, D3DPOOL_MANAGED},
        {4, 4, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_MANAGED},
        {1u << 20, 4, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED},
    };
    for (const Bad& b : bad) {
        // Not a real object; it shows that a failed creation overwrites the caller's pointer with
        // null.
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(dev->CreateTexture(b.w, b.h, 1, b.usage, b.f, b.pool, &t, nullptr), D3DERR_INVALIDCALL);
        EXPECT_EQ(t, nullptr);
    }
    IDirect3D9* back = nullptr;
    dev->GetDirect3D(&back);
    EXPECT_EQ(back, d3d);
    // GetDirect3D hands out a reference of its own.
    back->Release();
    D3DDEVICE_CREATION_PARAMETERS cp;
    dev->GetCreationParameters(&cp);
    EXPECT_EQ(cp.hFocusWindow, &window.hwnd);
    EXPECT_EQ(cp.BehaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));
}

TEST_F(D3DTest, ObjectsOutlivingTheDeviceAreSafeToRelease) {
    IDirect3DTexture9* tex = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // The count reaches zero with both objects still alive, so they do not keep the device up.
    // They have to cope with its absence themselves.
    EXPECT_EQ(dev->Release(), 0u);
    dev = nullptr;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK) << "the managed copy stays";
    tex->UnlockRect(0);
    EXPECT_EQ(tex->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(D3DTest, RecordedStateBlockHoldsOnlyWhatWasSet) {
    IDirect3DTexture9* tex = maketexture(dev, 1, 1, {0xFFFFFFFF});
    ASSERT_EQ(dev->BeginStateBlock(), D3D_OK);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    dev->SetTexture(1, tex);
    IDirect3DStateBlock9* sb = nullptr;
    ASSERT_EQ(dev->EndStateBlock(&sb), D3D_OK);
    DWORD v;
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW)) << "recording does not change the device";
    // Set after recording ended, so the block knows nothing of it and Apply must leave it on.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    sb->Apply();
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CW));
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(TRUE)) << "a state the block does not hold is left alone";
    IDirect3DBaseTexture9* bound = nullptr;
    dev->GetTexture(1, &bound);
    EXPECT_EQ(bound, tex);
    // GetTexture adds a reference, which has to be returned for the final count to be zero.
    bound->Release();
    // Capture takes the device's values of the held states only.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Replaces the held cull mode, CW, with NONE. Had Capture also taken blending, the last Apply
    // would switch it back on, and the read below would give 1 instead of 0.
    sb->Capture();
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    sb->Apply();
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_NONE));
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);
    // The failed call must leave the pointer as it was, because the block is still released
    // through it below.
    EXPECT_EQ(dev->EndStateBlock(&sb), D3DERR_INVALIDCALL) << "not recording";
    // The device and the block both have a claim on the texture, so it is unbound and the block
    // released before its own count is checked.
    dev->SetTexture(1, nullptr);
    EXPECT_EQ(sb->Release(), 0u);
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(D3DDraw, X8R8G8B8TexturesAndTargetsHaveOpaqueAlpha) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    *static_cast<D3DCOLOR*>(lr.pBits) = 0x0000FF00;  // alpha byte 0
    tex->UnlockRect(0);
    dev->SetTexture(0, tex);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The stored alpha of 0 would fail against 0x80 and leave the background, so a green pixel
    // means the alpha was read as 1.
    dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    drawrect(dev, 0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(pixel(4, 4), 0x00FF00u) << "texture alpha reads as 1";
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // The back buffer is X8R8G8B8: destination alpha is 1 whatever was drawn.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The source counts for nothing and the target is multiplied by its own alpha. The green
    // survives only if that alpha is 1; with 0 the pixel would turn black.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
    drawrect(dev, 0, 0, 8, 8, 0x00000000);
    EXPECT_EQ(pixel(4, 4), 0x00FF00u);
    tex->Release();
}
