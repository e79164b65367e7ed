// The effect passes of the Renderer: solar-system bodies and the asteroid belt, the close
// planet's surface, atmosphere halos and cloud shells, glow sprites and beams, and the two
// backdrop spheres. Each draws with the effect when effectactive(), else fixed-function.
#include <cmath>
#include <cstring>

#include "render/batches.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/planettextures.h"
#include "render/renderer.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"
#include "world/clock.h"
#include "world/game.h"

// Draws in two styles throughout: an effect technique when effectactive(), otherwise
// fixed-function states set by hand. Sprite passes build their quads in the shared
// gSpriteVertices, with the corner offset in the normal slot, and either the shader or facecamera
// expands them. drawstars uses up the queued glows and then calls drawbeams for the queued beams,
// so the two fill the same buffer one after the other. drawbackdrop wraps drawstarfield and
// drawsystemsky and replays a saved picture of them while nothing they depend on has changed. The
// passes share device state, so each one that changes the blend factors puts them back to source
// alpha and inverse source alpha.
uint8_t gDrawAsteroids = 0;
// Turns made by the first cloud shell, kept in 0 to 10 by drawclouds. Shell k turns k times as
// fast, so the wrap at 10 is a whole number of turns for each shell and does not show as a jump.
float gCloudPhase = 0.0f;

namespace {

constexpr float kSpriteDepth = -0.002575f;

// The close planet's own textures; the standard planet texture while there are none.
IDirect3DTexture9* planetcolourtexture() {
    IDirect3DTexture9* t = PlanetTextureSynth::get().colour;
    return t ? t : slottexture(TEX_PLANET);
}
IDirect3DTexture9* planetnormaltexture() { return PlanetTextureSynth::get().normal; }

// With the effect, the scene texture parameter; without, the fixed-function texture.
void settexture(IDirect3DTexture9* t) {
    // The fixed-function branch only stores the pointer; nothing reaches the device until later
    // code binds gFixedTexture, as fixedspritestates does for sprites.
    if (effectactive())
        gEffect->SetTexture("g_txScene", t);
    else
        gFixedTexture = t;
}

void setlightconstant() {
    D3DXVECTOR4 light(1, 0, 0, 1);
    gEffect->SetVector("lhtDir", &light);
}

// Fills g_mWVP with view times projection and leaves the world matrix out, because sprite centres
// go to the shader as world positions.
void setviewprojection() {
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, grviewmatrix(), grprojectionmatrix());
    gEffect->SetMatrix("g_mWVP", &vp);
}

void rs(D3DRENDERSTATETYPE state, DWORD value) { gDevice->SetRenderState(state, value); }

// The fixed-function sprite set-up shared by glows, beams and halos.
void fixedspritestates() {
    // gFixedTexture must already hold the sprite's texture here; drawhalo stores its own just
    // before the call.
    gruploadmatrices();
    rs(D3DRS_LIGHTING, FALSE);
    gDevice->SetVertexShader(nullptr);
    gDevice->SetPixelShader(nullptr);
    gDevice->SetTexture(0, gFixedTexture);
}

// Moves each vertex by its camera-facing offset (kept in the normal slot).
void facecamera(GrVertex* v, uint32_t n, float scale) {
    // The offset is turned as a direction, so the billboard matrix's translation has no effect.
    // Positions change in place while the offsets stay in the normals, so a second call adds to
    // the first: scale 1 followed by -0.66 leaves the corners at 0.34 of their full offset.
    D3DXMATRIX b;
    billboardmatrix(&b);
    for (uint32_t i = 0; i < n; ++i) {
        D3DXVECTOR3 o(v[i].nx, v[i].ny, -v[i].nz), w;
        D3DXVec3TransformNormal(&w, &o, &b);
        v[i].x += w.x * scale;
        v[i].y += w.y * scale;
        v[i].z += w.z * scale;
    }
}

// Reads from the start of gSpriteVertices, so each batch must be drawn before the next one
// overwrites it. Direct3D 9 clears stream 0 after DrawPrimitiveUP, which is why the mesh passes
// set their stream source again.
void drawsprites(D3DPRIMITIVETYPE type, UINT primitives) {
    gDevice->DrawPrimitiveUP(type, primitives, gSpriteVertices, sizeof(GrVertex));
}

// Sprite aspect factor: with the effect the shader expands in clip space, so x is narrowed.
float spriteaspect() {
    // A 1920 by 1080 display gives 0.5625. The width test avoids a division by zero;
    // fixed-function sprites get 1 because the projection narrows them already.
    return effectactive() && gDisplayWidth > 0 ? float(gDisplayHeight) / float(gDisplayWidth) : 1.0f;
}

// ox and oy are the corner's offset from the centre p. kSpriteDepth goes in the third normal
// component, and facecamera negates it before use.
GrVertex spritevertex(const float* p, uint32_t colour, float ox, float oy, float u, float v) {
    return {p[0], p[1], p[2], ox, oy, kSpriteDepth, colour, u, v};
}

// Puts the view stack's top translation to zero, so a sky sphere stays centred on the eye.
void pusheyeview() {
    // Returns with GR_VIEW as the current mode and one matrix pushed; the caller has to pop it in
    // that mode before it goes back to GR_WORLD.
    grmatrixmode(GR_VIEW);
    grpushmatrix();
    D3DXMATRIX* v = grviewmatrix();
    v->_41 = v->_42 = v->_43 = 0.0f;
}

// Off while the backdrop's kept picture stands in: the sky passes set their states alone,
// so what follows them draws as it would after the spheres.
bool sDrawSky = true;

// A sky sphere is seen from inside and drawn mirrored: either face may be the one turned to
// the eye, so it is drawn without culling, whatever the drawing before it left. The star
// field, the first thing in the frame, is also drawn opaque; the system sky blends as its
// pass says. The states taken here are given back after the draw.
void drawskymesh(Mesh* m, bool opaque) {
    // The mesh and its buffers are used without a test, so callers check hasbuffers first.
    MeshBuffers* b = m->buffers;
    gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    gDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    gDevice->SetVertexShader(nullptr);
    gDevice->SetPixelShader(nullptr);
    // Vertices are read as a position followed directly by one pair of texture coordinates;
    // vertexsize steps over whatever else each one holds.
    gDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    gDevice->SetStreamSource(0, b->vertices, 0, b->vertexsize);
    gDevice->SetIndices(b->indices);
    // The return comes after the lasting states are set and before the borrowed ones are touched.
    // The device is therefore left as a real draw would leave it, since that draw gives culling,
    // blending and the alpha test back.
    if (!sDrawSky) return;
    // These starting values are what gets restored if a query fails and writes nothing.
    DWORD cull = D3DCULL_NONE, blend = FALSE, alphatest = FALSE;
    gDevice->GetRenderState(D3DRS_CULLMODE, &cull);
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (opaque) {
        gDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        gDevice->GetRenderState(D3DRS_ALPHATESTENABLE, &alphatest);
        gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        gDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
    gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, b->vertexcount, 0, b->trianglecount);
    gDevice->SetRenderState(D3DRS_CULLMODE, cull);
    if (opaque) {
        gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        gDevice->SetRenderState(D3DRS_ALPHATESTENABLE, alphatest);
    }
}

bool hasbuffers(Mesh* m) { return m && m->buffers && m->buffers->vertices && m->buffers->indices; }

}  // namespace

// Sky brightness at a zoom distance: 255 near, falling off to nothing at 0.75 x 75000;
// -1 when the sky is not drawn.
int32_t skybrightness(double zoom) {
    // Full brightness holds up to a zoom of 18750, and the sky is gone from 56250 on. Between them
    // it falls with the square of the distance: at 37500, t is 0.5 and the result is 256 x 0.75 =
    // 192. At t = 0 the formula gives 256, which the clamp brings to 255.
    if (zoom >= 0.75 * 75000.0) return -1;
    double t = (zoom - 0.25 * 75000.0) / (0.5 * 75000.0);
    int32_t beta = 255;
    if (t >= 0.0) {
        double b = std::trunc(256.0 * (1.0 - t * t));
        beta = int32_t(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    // A level of 0 or 1 also counts as not drawn, so callers need only test for a negative result.
    return beta <= 1 ? -1 : beta;
}

void Renderer::drawplanet() {
    if (!gDevice) return;
    const bool fx = effectactive();
    IDirect3DTexture9* planet = slottexture(TEX_PLANET);
    grcolourargb(0xFFFFFFFFu);
    grfrontface(GR_CCW);
    if (fx) {
        gEffect->SetTechnique("RenderPlanet");
        gEffect->SetMatrix("g_mWVP", grwvp());
        gEffect->SetMatrix("g_mWorld", grworldmatrix());
        // The planet texture is also given to the normal-map parameter here; only
        // drawplanetsurface supplies a separate normal map.
        gEffect->SetTexture("g_txSceneNM", planet);
        setlightconstant();
        seteyeconstant();
    }
    settexture(planet);
    grdisable(GR_BLEND);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHATESTENABLE, FALSE);
    for (int i = 0; i < 3; ++i) {
        if (i == BATCH_ASTEROIDS && !gDrawAsteroids) continue;
        // A batch that is missing or not ready is skipped, and the others still draw.
        if (!batchA[i] || !batchA[i]->ready) continue;
        if (i == BATCH_ASTEROIDS) {
            settexture(slottexture(TEX_ASTEROID));
            if (fx) gEffect->SetTechnique("RenderAsteroids");
            // The belt's texture is cut out by alpha: texels below 128 are dropped and so write no
            // depth either.
            rs(D3DRS_ALPHAREF, 128);
            rs(D3DRS_ALPHATESTENABLE, TRUE);
            rs(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            grenable(GR_BLEND);
            double orbit = gGame ? gGame->orbitaltime : 0.0;
            // The belt turns about z with orbital time, backwards because the factor is negative:
            // an orbitaltime of 1000 gives about -0.595 radians. Without a game the angle is 0.
            D3DXMATRIX r;
            D3DXMatrixRotationZ(&r, float(orbit * -0.0005953022319666584));
            if (fx) {
                D3DXMATRIX m;
                // The rotation stands first in the product, so the belt turns in its own space
                // before the world, view and projection matrices apply.
                D3DXMatrixMultiply(&m, &r, grwvp());
                gEffect->SetMatrix("g_mWVP", &m);
            } else {
                grpushmatrix();
                grloadidentity();
                grmultmatrix(&r);
                rs(D3DRS_CULLMODE, D3DCULL_NONE);
            }
        } else if (i == BATCH_BLENDED) {
            // If the asteroids were drawn before this batch, their texture is still set and has to
            // be replaced.
            settexture(planet);
        }
        batchA[i]->draw();
        // Undoes the asteroid set-up inside the loop, so that a later batch again draws with the
        // planet's technique and matrix. The pop matches the push made in the fixed-function
        // branch above.
        if (i == BATCH_ASTEROIDS) {
            rs(D3DRS_ALPHATESTENABLE, FALSE);
            rs(D3DRS_ALPHAREF, 1);
            if (fx) {
                gEffect->SetTechnique("RenderPlanet");
                gEffect->SetMatrix("g_mWVP", grwvp());
            } else {
                grpopmatrix();
                rs(D3DRS_CULLMODE, D3DCULL_CW);
            }
        }
    }
    if (gTexturehandler) gTexturehandler->bind(-1, 0);
}

void Renderer::drawplanetsurface() {
    if (!gDevice) return;
    if (effectactive()) {
        gEffect->SetTechnique("RenderPlanetSurface");
        gEffect->SetMatrix("g_mWVP", grwvp());
        gEffect->SetMatrix("g_mWorld", grworldmatrix());
        gEffect->SetTexture("g_txSceneNM", planetnormaltexture());
        setlightconstant();
        seteyeconstant();
    } else {
        rs(D3DRS_ALPHATESTENABLE, FALSE);
        rs(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    settexture(planetcolourtexture());
    // The surface's triangles wind clockwise on screen on the planet's near side, against
    // the counter-clockwise front faces that the scene keeps: the effect's pass culls the
    // far side itself, the fixed-function draw does it here and puts the cull mode back.
    DWORD cull = D3DCULL_CW;
    // Read once, so that saving and restoring the cull mode always go together.
    const bool fixedcull = !effectactive();
    if (fixedcull) {
        gDevice->GetRenderState(D3DRS_CULLMODE, &cull);
        rs(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    if (batchB[BATCH_SURFACE]) batchB[BATCH_SURFACE]->draw();
    if (fixedcull) rs(D3DRS_CULLMODE, cull);
    if (gTexturehandler) gTexturehandler->bind(-1, 0);
}

void Renderer::drawhalo(const float* centre, uint32_t inner, uint32_t outer, float innerradius,
                        float outerradius) {
    if (!gDevice) return;
    const bool fx = effectactive();
    // The shader expands in clip space and needs x narrowed by the screen's aspect; the
    // processor expands in view space, where the projection already does it.
    float hw = spriteaspect();
    // A strip of 65 pairs makes the ring: even vertices are outer, odd ones inner, and i / 2 gives
    // both the same angle. For i = 33, t is 16/64 = 0.25 and theta a quarter turn, so the inner
    // vertex sits at offset (0, innerradius). The last pair has t = 1 and falls on the first one's
    // position, which closes the ring while u runs from 0 to 1. 130 vertices give the 128
    // triangles drawn below.
    for (int i = 0; i < 130; ++i) {
        float t = float(i / 2) * 0.015625f;
        float theta = t * 6.2831855f;
        bool in = i % 2 == 1;
        float r = in ? innerradius : outerradius;
        gSpriteVertices[i] = spritevertex(centre, in ? inner : outer, -std::cos(theta) * r * hw,
                                          std::sin(theta) * r, t, in ? 0.0f : 1.0f);
        // Takes out the depth offset that spritevertex put in, so the ring stays in the plane of
        // its centre.
        gSpriteVertices[i].nz = 0.0f;
    }
    IDirect3DTexture9* halo = slottexture(TEX_HALO);
    if (fx) {
        gEffect->SetTechnique("RenderHalo");
        gEffect->SetTexture("g_txScene", halo);
        setviewprojection();
    } else {
        facecamera(gSpriteVertices, 130, 1.0f);
        gFixedTexture = halo;
        fixedspritestates();
    }
    // No blend factors are set here: apart from what the technique may set, the halo relies on
    // those that the other passes put back.
    rs(D3DRS_ALPHABLENDENABLE, TRUE);
    rs(D3DRS_ZWRITEENABLE, FALSE);
    gDevice->SetVertexDeclaration(immediatedecl);
    if (fx) {
        UINT passes = 0;
        gEffect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            gEffect->BeginPass(p);
            drawsprites(D3DPT_TRIANGLESTRIP, 128);
            gEffect->EndPass();
        }
        gEffect->End();
    } else {
        // Both windings of the ring face the camera, as the beams' quads do.
        rs(D3DRS_CULLMODE, D3DCULL_NONE);
        drawsprites(D3DPT_TRIANGLESTRIP, 128);
        rs(D3DRS_CULLMODE, D3DCULL_CW);
    }
    rs(D3DRS_ALPHABLENDENABLE, FALSE);
    rs(D3DRS_ZWRITEENABLE, TRUE);
}

void Renderer::drawclouds(uint32_t colour, float a, float b) {
    // The cloud shells have no fixed-function form; without the effect nothing is drawn and the
    // phase stands still.
    if (!gDevice || !effectactive()) return;
    gEffect->SetTechnique("RenderClouds");
    gEffect->SetTexture("g_txScene", slottexture(TEX_CLOUDS));
    float cr = float((colour >> 16) & 0xFF) / 255.0f;
    float cg = float((colour >> 8) & 0xFF) / 255.0f;
    float cb = float(colour & 0xFF) / 255.0f;
    float ca = float(colour >> 24) / 255.0f;
    seteyeconstant();
    Mesh* m = builtinmesh(MESH_BALLMID);
    rs(D3DRS_ALPHABLENDENABLE, TRUE);
    rs(D3DRS_ALPHAREF, 1);
    rs(D3DRS_ALPHATESTENABLE, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    rs(D3DRS_ZWRITEENABLE, FALSE);
    // Advances by 1/240 turn per unit of scaled frame time, so the clouds follow the game's speed.
    // It moves once per call, even when the mesh has no buffers, so a second call in a frame would
    // double the speed.
    gCloudPhase = std::fmod(gCloudPhase + scaledframetime() * 0.0041666669f, 10.0f);
    if (hasbuffers(m)) {
        MeshBuffers* mb = m->buffers;
        gDevice->SetVertexDeclaration(meshdecl);
        gDevice->SetStreamSource(0, mb->vertices, 0, mb->vertexsize);
        gDevice->SetIndices(mb->indices);
        UINT passes = 0;
        gEffect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            gEffect->BeginPass(p);
            for (int k = 1; k <= 3; ++k) {
                // f is 0.667, 0.833 and 1 for the three shells, and blends the size from a towards
                // b. With a = 10 and b = 13 the scales are -24, -25 and -26. The negative sign
                // mirrors the ball through its centre and so reverses its winding.
                float f = float(k) / 6.0f + 0.5f;
                float s = (1.0f - f) * (-2.0f * a) + f * (-2.0f * b);
                grpushmatrix();
                // Each shell gets its own starting angle, speed and tilt so that the layers do not
                // line up: the angles are 60, 75 and 90 degrees, the tilts -11, 13.75 and 49.5.
                grrotate(f * 90.0f + float(k) * gCloudPhase * 360.0f, 0, 0, 1);
                grrotate((float(k) - 1.5f) * f * 33.0f, 0, 1, 0);
                grrotate(90.0f, 1, 0, 0);
                // Taken before the scale is applied, so the negative size neither flips nor
                // stretches the normals.
                gEffect->SetMatrix("g_mNormal", grworldmatrix());
                grscale(s, s, s);
                gEffect->SetMatrix("g_mWorld", grworldmatrix());
                gEffect->SetMatrix("g_mWVP", grwvp());
                grpopmatrix();
                // Outer shells are fainter: the colour's alpha is multiplied by 0.833, 0.667 and
                // 0.5 in turn.
                D3DXVECTOR4 diffuse(cr, cg, cb, (1.5f - f) * ca);
                gEffect->SetVector("MaterialDiffuse", &diffuse);
                // Parameters changed between BeginPass and EndPass reach the device only through
                // this call; without it the shells would draw with stale matrices and colours.
                gEffect->CommitChanges();
                gDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mb->vertexcount, 0,
                                              mb->trianglecount);
            }
            gEffect->EndPass();
        }
        gEffect->End();
    }
    if (gTexturehandler) gTexturehandler->bind(-1, 0);
    rs(D3DRS_ALPHABLENDENABLE, FALSE);
    rs(D3DRS_ZWRITEENABLE, TRUE);
}

void Renderer::drawstars() {
    if (!gDevice) return;
    const bool fx = effectactive();
    if (gGlowCount > 0) {
        // At six vertices a glow the cap gives 60000, which gSpriteVertices must have room for.
        // Glows past it are dropped, because the count is cleared at the end.
        int32_t n = gGlowCount < 10000 ? gGlowCount : 10000;
        // A glow reaches 0.06 of its size to each side of its centre: size 10 gives 0.6 each way,
        // with x narrowed further when the shader expands it.
        float k = 0.06f * spriteaspect();
        GrVertex* v = gSpriteVertices;
        for (int32_t i = 0; i < n; ++i) {
            const GlowSprite& g = gGlows[i];
            const float p[3] = {g.x, g.y, g.z};
            float x = k * g.size, y = 0.06f * g.size;
            *v++ = spritevertex(p, g.colour, -x, -y, 0, 0);
            *v++ = spritevertex(p, g.colour, x, -y, 1, 0);
            *v++ = spritevertex(p, g.colour, -x, y, 0, 1);
            *v++ = spritevertex(p, g.colour, -x, y, 0, 1);
            *v++ = spritevertex(p, g.colour, x, -y, 1, 0);
            *v++ = spritevertex(p, g.colour, x, y, 1, 1);
        }
        uint32_t count = uint32_t(n) * 6;
        if (!fx) {
            facecamera(gSpriteVertices, count, 1.0f);
            fixedspritestates();
            gDevice->SetVertexDeclaration(immediatedecl);
            rs(D3DRS_ZWRITEENABLE, FALSE);
            rs(D3DRS_ALPHABLENDENABLE, TRUE);
            rs(D3DRS_ALPHATESTENABLE, FALSE);
            // Both factors are one, so the colour is added whole and its alpha does not weaken it.
            rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
            rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
            drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 2);
            // The white core: a third of the sprite's size.
            for (uint32_t i = 0; i < count; ++i) gSpriteVertices[i].colour |= 0x00FFFFFFu;
            // The corners already stand at their full offset, so this pulls them in to 1 - 0.66 =
            // 0.34 of it.
            facecamera(gSpriteVertices, count, -0.66f);
            drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 2);
            rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            rs(D3DRS_ALPHABLENDENABLE, FALSE);
            rs(D3DRS_ALPHATESTENABLE, TRUE);
            rs(D3DRS_ZWRITEENABLE, TRUE);
        } else {
            gEffect->SetTechnique("RenderStar");
            setviewprojection();
            UINT passes = 0;
            gEffect->Begin(&passes, 0);
            for (UINT p = 0; p < passes; ++p) {
                gEffect->BeginPass(p);
                // Set after BeginPass so that these values win over any the pass itself applies.
                rs(D3DRS_ALPHABLENDENABLE, TRUE);
                rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
                gDevice->SetVertexDeclaration(immediatedecl);
                drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 2);
                rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                rs(D3DRS_ALPHABLENDENABLE, FALSE);
                gEffect->EndPass();
            }
            gEffect->End();
        }
    }
    // Beams reuse gSpriteVertices, so they have to wait until the glows have been drawn. They are
    // drawn even when no glow is queued.
    if (gBeamCount > 0) drawbeams();
    gGlowCount = 0;
}

void Renderer::drawbeams() {
    if (!gDevice) return;
    const bool fx = effectactive();
    // A beam takes 3 segments x 2 quads x 6 vertices = 36, so 1666 beams fill 59976 vertices and
    // stay within the 60000 that the glows may use.
    int32_t n = gBeamCount < 1666 ? gBeamCount : 1666;
    float k = 0.06f * spriteaspect();
    double clock = gameclock();
    GrVertex* out = gSpriteVertices;
    for (int32_t i = 0; i < n; ++i) {
        const BeamRecord& b = gBeams[i];
        // The share of the beam's length that fades at each end. For a beam 100 long the full
        // colours stand at 5 and 95, or at 20 and 80 with BEAM_LONGFADE.
        float f = (b.flags & BEAM_LONGFADE) ? 0.2f : 0.05f;
        D3DXVECTOR3 a(b.start), e(b.end), d = e - a;
        D3DXVECTOR3 p1 = a + d * f, p2 = e - d * f;
        const D3DXVECTOR3 pts[4] = {a, p1, p2, e};
        // The outermost points have colour 0, black and transparent at once, so the ends fade out
        // under either path's blending.
        const uint32_t cols[4] = {0, b.colourA, b.colourB, 0};
        float base[4] = {0.0f, f, 1.0f - f, 1.0f};
        for (int s = 0; s < 3; ++s) {
            // Without scrolling, both ends sample the middle row of the texture, so the beam looks
            // even along its length.
            float ts = 0.5f, te = 0.5f;
            if (b.flags & BEAM_SCROLL) {
                // The texture repeats five times along the beam and slides by 25 repeats per unit
                // of the clock. The sum is made in double and narrowed last, which keeps more
                // precision as the clock grows.
                ts = float((clock * 5.0 + base[s]) * 5.0);
                te = float((clock * 5.0 + base[s + 1]) * 5.0);
            }
            const D3DXVECTOR3 &S = pts[s], &E = pts[s + 1];
            uint32_t cs = cols[s], ce = cols[s + 1];
            // Two quads cross at each segment, one widened along the screen's x and one along its
            // y. A beam running level on screen gets its thickness from the second, an upright one
            // from the first.
            for (int quad = 0; quad < 2; ++quad) {
                float ox = quad == 0 ? k * b.width : 0.0f;
                float oy = quad == 0 ? 0.0f : 0.06f * b.width;
                *out++ = spritevertex(S, cs, -ox, -oy, 0, ts);
                *out++ = spritevertex(S, cs, ox, oy, 1, ts);
                *out++ = spritevertex(E, ce, -ox, -oy, 0, te);
                *out++ = spritevertex(E, ce, ox, oy, 1, te);
                *out++ = spritevertex(S, cs, ox, oy, 1, ts);
                *out++ = spritevertex(E, ce, -ox, -oy, 0, te);
            }
        }
    }
    uint32_t count = uint32_t(n) * 36;
    if (n > 0) {
        if (!fx) {
            facecamera(gSpriteVertices, count, 1.0f);
            fixedspritestates();
            gDevice->SetVertexDeclaration(immediatedecl);
            rs(D3DRS_ZWRITEENABLE, FALSE);
            rs(D3DRS_ALPHABLENDENABLE, TRUE);
            rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
            rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
            rs(D3DRS_CULLMODE, D3DCULL_NONE);
            drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 12);
            // Leaves a tenth of the width for the bright core.
            facecamera(gSpriteVertices, count, -0.9f);
            // Only vertices with some alpha turn white. The end points have colour 0 and stay
            // black, so the core fades out with the beam.
            for (uint32_t i = 0; i < count; ++i)
                if (gSpriteVertices[i].colour >> 24) gSpriteVertices[i].colour |= 0x00FFFFFFu;
            drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 12);
            rs(D3DRS_CULLMODE, D3DCULL_CW);
            rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            rs(D3DRS_ALPHABLENDENABLE, FALSE);
            rs(D3DRS_ZWRITEENABLE, TRUE);
        } else {
            gEffect->SetTechnique("RenderBeam");
            setviewprojection();
            UINT passes = 0;
            gEffect->Begin(&passes, 0);
            for (UINT p = 0; p < passes; ++p) {
                gEffect->BeginPass(p);
                rs(D3DRS_ALPHABLENDENABLE, TRUE);
                rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
                // The winding of a quad depends on which way the beam runs across the screen, so
                // culling would make some of them vanish.
                rs(D3DRS_CULLMODE, D3DCULL_NONE);
                gDevice->SetVertexDeclaration(immediatedecl);
                drawsprites(D3DPT_TRIANGLELIST, UINT(n) * 12);
                rs(D3DRS_CULLMODE, D3DCULL_CW);
                rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                rs(D3DRS_ALPHABLENDENABLE, FALSE);
                gEffect->EndPass();
            }
            gEffect->End();
        }
    }
    gBeamCount = 0;
}

void Renderer::drawstarfield() {
    if (!gDevice) return;
    // The sphere is scaled by only 100 about the eye; if it wrote depth it would hide whatever
    // lies farther away.
    rs(D3DRS_ZWRITEENABLE, FALSE);
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    grscale(-100, 100, 100);
    grrotate(60, 1, 0, 0);
    grrotate(30, 0, 0, 1);
    grrotate(60, 0, 1, 0);
    pusheyeview();
    grdepthmask(false);
    gruploadmatrices();
    Mesh* m = builtinmesh(MESH_STARBALL);
    if (hasbuffers(m)) {
        if (gTexturehandler) gTexturehandler->bind(gTexturehandler->gettextureid(TEX_STARS), 0);
        drawskymesh(m, true);
        if (gTexturehandler) gTexturehandler->bind(-1, 0);
    }
    // The view and world stacks each have a matrix pushed, so each is popped in its own mode. This
    // is outside the mesh test, which keeps the stacks balanced when there is nothing to draw.
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_WORLD);
    grpopmatrix();
    rs(D3DRS_ZWRITEENABLE, TRUE);
}

void Renderer::drawsystemsky(int32_t sky) {
    if (!gDevice) return;
    // Without a game the zoom counts as 0, which gives full brightness.
    int32_t beta = skybrightness(gGame ? gGame->zoom : 0.0);
    // Leaves before any state or matrix is touched, so nothing needs undoing.
    if (beta < 0) return;
    rs(D3DRS_ZWRITEENABLE, FALSE);
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    grscale(-100, 100, 100);
    rs(D3DRS_ALPHABLENDENABLE, TRUE);
    rs(D3DRS_ALPHAREF, 1);
    rs(D3DRS_ALPHATESTENABLE, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ONE);
    pusheyeview();
    grdepthmask(false);
    gruploadmatrices();
    Mesh* m = builtinmesh(MESH_BALLMID);
    if (hasbuffers(m)) {
        if (gTexturehandler) gTexturehandler->bind(setcloudtexture(sky), 0);
        // The brightness goes in as a grey factor that texture stage 1 multiplies into the colour;
        // 192 leaves about three quarters. As the sky is added to the stars, a darker factor fades
        // it out and leaves them as they are.
        rs(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(255, beta, beta, beta));
        gDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        gDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        drawskymesh(m, false);
        if (gTexturehandler) gTexturehandler->bind(-1, 0);
    }
    // Stage 1 is switched off again even if no mesh was drawn, or later textured draws could be
    // dimmed by the factor.
    gDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    gDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_WORLD);
    grpopmatrix();
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    rs(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void Renderer::drawbackdrop(int32_t sky) {
    if (!gDevice) return;
    // The key gathers what the spheres' pixels depend on, and is read before the passes change any
    // state. A new input to either sky pass has to be added here too, or an outdated picture will
    // be replayed.
    BackdropKey key;
    // The spheres are drawn about the eye: the view's translation does not move them.
    D3DXMATRIX view = *grviewmatrix();
    view._41 = view._42 = view._43 = 0.0f;
    std::memcpy(key.view, &view, sizeof key.view);
    std::memcpy(key.projection, grprojectionmatrix(), sizeof key.projection);
    D3DVIEWPORT9 vp{};
    gDevice->GetViewport(&vp);
    key.viewport[0] = vp.X, key.viewport[1] = vp.Y, key.viewport[2] = vp.Width, key.viewport[3] = vp.Height;
    // The passes take these from what was drawn before them.
    size_t n = 0;
    // The three groups of queries fill 14 + 4 + 12 = 30 entries of key.states in a fixed order, so
    // adding one needs room in that array.
    for (D3DRENDERSTATETYPE t :
         {D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP,
          D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_ZENABLE, D3DRS_ZFUNC,
          D3DRS_COLORWRITEENABLE, D3DRS_FOGENABLE, D3DRS_SCISSORTESTENABLE, D3DRS_FILLMODE})
        gDevice->GetRenderState(t, &key.states[n++]);
    for (D3DSAMPLERSTATETYPE t : {D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER, D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
        gDevice->GetSamplerState(0, t, &key.states[n++]);
    for (DWORD stage = 0; stage < 2; ++stage)
        for (D3DTEXTURESTAGESTATETYPE t : {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP,
                                           D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
            gDevice->GetTextureStageState(stage, t, &key.states[n++]);
    key.sky = sky;
    // The brightness is compared, not the zoom, so zooming within the range of full brightness
    // keeps the picture.
    key.brightness = skybrightness(gGame ? gGame->zoom : 0.0);
    IDirect3DSurface9* target = nullptr;
    D3DSURFACE_DESC desc{};
    // GetRenderTarget adds a reference, which is released on this path and at the end. If the
    // target cannot be described, the spheres are drawn directly and nothing is saved.
    if (gDevice->GetRenderTarget(0, &target) != D3D_OK || !target || target->GetDesc(&desc) != D3D_OK) {
        if (target) target->Release();
        drawstarfield();
        drawsystemsky(sky);
        return;
    }
    key.width = desc.Width, key.height = desc.Height, key.format = uint32_t(desc.Format);
    const RECT r = {LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    // The tests run left to right, so the copy is tried only when the key matches. If the copy
    // fails, the picture counts as not kept and the spheres are drawn.
    const bool kept = backdrop && backdropready && key == backdropkey &&
                      gDevice->StretchRect(backdrop, &r, target, &r, D3DTEXF_NONE) == D3D_OK;
    // Both passes run even when the picture was copied, because later drawing relies on the states
    // they leave; the flag holds back only their draw calls. It must be true again afterwards,
    // since the passes can also be called on their own.
    sDrawSky = !kept;
    drawstarfield();
    drawsystemsky(sky);
    sDrawSky = true;
    if (!kept) {
        // Cleared first, so that a failure in any step below leaves no picture marked as usable.
        backdropready = false;
        D3DSURFACE_DESC have{};
        if (backdrop && (backdrop->GetDesc(&have) != D3D_OK || have.Width != desc.Width ||
                         have.Height != desc.Height || have.Format != desc.Format))
            releasebackdrop();
        // If creation fails the surface stays null, and the next call that has to draw the spheres
        // tries again.
        if (!backdrop)
            gDevice->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                        &backdrop, nullptr);
        // Copies the viewport's area while it holds only what has been drawn up to the end of the
        // sky passes; the key is stored only once the copy has worked.
        if (backdrop && gDevice->StretchRect(target, &r, backdrop, &r, D3DTEXF_NONE) == D3D_OK) {
            backdropkey = key;
            backdropready = true;
        }
    }
    target->Release();
}

// Can be called repeatedly, as the pointer is cleared. The surface lives in Direct3D's default
// pool, so it has to be released before the device is reset.
void Renderer::releasebackdrop() {
    if (backdrop) backdrop->Release();
    backdrop = nullptr;
    backdropready = false;
}
