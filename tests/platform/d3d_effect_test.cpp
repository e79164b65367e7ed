// Effects in our effect file format: techniques, passes, parameters, state restoration.
#include <string>

#include "d3d_fixture.h"

namespace {

// Both passes of Two read g_mWVP through QuadVS, so one parameter has to reach two different
// programs. Base and Add set states whose values differ from the device defaults, such as
// ALPHABLENDENABLE and DESTBLEND, so a state that is not put back shows up when a test reads it.
const char* kEffect = R"(
// Two passes: the first writes g_vColour, the second adds g_fBlue to blue.
shader QuadVS
uniform mat4 g_mWVP;
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_COLOR0) in vec4 inColour;
out vec4 colour;
void main() { colour = inColour; gl_Position = g_mWVP * vec4(inPos, 1.0); }
endshader

shader FirstPS
uniform vec4 g_vColour;
in vec4 colour;
void main() { dx_FragColor = g_vColour * colour; }
endshader

shader SecondPS
uniform float g_fBlue;
void main() { dx_FragColor = vec4(0.0, 0.0, g_fBlue, 1.0); }
endshader

shader TexturedPS
uniform sampler2D g_txScene;
void main() { dx_FragColor = texture(g_txScene, vec2(0.5, 0.5)); }
endshader

technique Two
pass Base
vertexshader QuadVS
pixelshader FirstPS
renderstate CULLMODE NONE
endpass
pass Add
vertexshader QuadVS
pixelshader SecondPS
renderstate ALPHABLENDENABLE TRUE
renderstate SRCBLEND ONE
renderstate DESTBLEND ONE
endpass
endtechnique

technique One
pass P0
vertexshader QuadVS
pixelshader FirstPS
renderstate CULLMODE NONE
endpass
endtechnique

technique Textured
pass P0
vertexshader QuadVS
pixelshader TexturedPS
sampler g_txScene MAGFILTER LINEAR
endpass
endtechnique
)";

// Gives each test a device with kEffect loaded, a black target and an open scene, so a test can go
// straight to choosing a technique, setting parameters and drawing. The scene stays open until
// TearDown, which first checks that the effect's last reference is gone and only then lets the
// base class tear down.
class D3DEffect : public D3DTest {
  protected:
    // Owned by the fixture: tests use it but must not release it, because TearDown expects its own
    // Release to bring the count to zero.
    ID3DXEffect* fx = nullptr;
    void SetUp() override {
        D3DTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // both fx and dev for null.
        ASSERT_NE(dev, nullptr);
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = D3DXCreateEffect(dev, kEffect, static_cast<UINT>(std::strlen(kEffect)), nullptr, nullptr,
                                      D3DXFX_NOT_CLONEABLE, nullptr, &fx, &errors);
        // The text is copied out before the buffer is released, since the pointer belongs to the
        // buffer and the assertion below still needs the message.
        std::string msg = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        if (errors) errors->Release();
        ASSERT_EQ(hr, D3D_OK) << msg;
        // pixel() results are compared as plain RGB, so after this clear an untouched pixel reads
        // 0. Depth starts at 1.0, behind the quads drawn in these tests.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        dev->BeginScene();
    }
    void TearDown() override {
        if (fx) {
            EXPECT_EQ(fx->Release(), 0u);
        }
        if (dev) dev->EndScene();
        D3DTest::TearDown();
    }
    // Runs the current technique from Begin to End, drawing one full-target quad in each pass. The
    // quad's vertex colour is white, so FirstPS yields g_vColour unchanged. Each pass draws at
    // depth 0.5, which works because Direct3D's default depth test accepts equal depth. A failed
    // assertion leaves this helper but not the calling test, whose later checks still run.
    void runpasses(UINT expected) {
        UINT passes = 0;
        ASSERT_EQ(fx->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(passes, expected);
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_EQ(fx->BeginPass(p), D3D_OK);
            drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
            fx->EndPass();
        }
        ASSERT_EQ(fx->End(), D3D_OK);
    }
};

}  // namespace

TEST_F(D3DEffect, TwoPassesWithParametersAndRestoredStates) {
    D3DXMATRIX wvp;
    // A shift of 1.0 in clip space turns the x range -1..1 into 0..2, so the left half of the
    // target stays uncovered.
    D3DXMatrixTranslation(&wvp, 1.0f, 0, 0);  // the quad moves right by half the screen
    ASSERT_EQ(fx->SetTechnique("Two"), D3D_OK);
    ASSERT_EQ(fx->SetMatrix("g_mWVP", &wvp), D3D_OK);
    D3DXVECTOR4 red(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(fx->SetVector("g_vColour", &red), D3D_OK);
    ASSERT_EQ(fx->SetFloat("g_fBlue", 0.5f), D3D_OK);
    runpasses(2);
    // Base writes FF0000 and Add adds 0.5 blue with ONE/ONE blending. 0.5 * 255 is 127.5, which
    // may be stored as 7F or 80, hence the tolerance of 1.
    EXPECT_LE(channeldiff(pixel(48, 32), 0xFF0080), 1) << std::hex << pixel(48, 32);
    EXPECT_EQ(pixel(16, 32), 0u) << "the matrix parameter moved the quad";
    // The three states read back cover both passes: blending and DESTBLEND were changed by Add,
    // CULLMODE by Base. SRCBLEND would prove nothing, because its default is already ONE.
    DWORD v;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u) << "End puts back what the passes changed";
    dev->GetRenderState(D3DRS_DESTBLEND, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_ZERO));
    dev->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
    // After End the fixed-function path draws again.
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    // This quad covers the left half, which the effect left black, and lies nearer than 0.5. If
    // the effect's program or its matrix were still in use, the green would not land here.
    drawclipquad(dev, -1, -1, 0, 1, 0.1f, 0xFF00FF00);
    EXPECT_EQ(pixel(16, 32), 0x00FF00u);
}

// BeginPass takes white, then the parameter changes to green while the pass is active. The draw
// must show green, so CommitChanges has to hand the new value to the program already in use; with
// the old value the pixel would be white.
TEST_F(D3DEffect, CommitChangesUploadsParametersInsideAPass) {
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    fx->SetTechnique("Two");
    fx->SetMatrix("g_mWVP", &id);
    D3DXVECTOR4 green(0, 1, 0, 1), white(1, 1, 1, 1);
    fx->SetVector("g_vColour", &white);
    UINT passes;
    fx->Begin(&passes, 0);
    fx->BeginPass(0);
    fx->SetVector("g_vColour", &green);
    fx->CommitChanges();
    drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    fx->EndPass();
    fx->End();
    EXPECT_EQ(pixel(32, 32), 0x00FF00u);
}

// Programs keep the values they were last given: each must still see every change made
// since, whichever pass took it first, and a value set back to an earlier one.
TEST_F(D3DEffect, ParameterChangesReachEveryPassThatReadsThem) {
    D3DXMATRIX right, whole;
    D3DXMatrixTranslation(&right, 1.0f, 0, 0);
    D3DXMatrixIdentity(&whole);
    D3DXVECTOR4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    fx->SetTechnique("Two");
    // Full blue instead of a fraction keeps the sums free of rounding, so the colours below can be
    // compared exactly.
    fx->SetFloat("g_fBlue", 1.0f);
    UINT passes;
    // Each call is a complete Begin/End that runs a single pass, so the other pass's program sees
    // nothing of the parameter changes made in between until its own next turn.
    auto drawpass = [&](UINT pass) {
        fx->Begin(&passes, 0);
        fx->BeginPass(pass);
        drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
        fx->EndPass();
        fx->End();
    };
    fx->SetMatrix("g_mWVP", &right);
    fx->SetVector("g_vColour", &red);
    drawpass(0);
    EXPECT_EQ(pixel(48, 32), 0xFF0000u);
    EXPECT_EQ(pixel(16, 32), 0u);
    fx->SetMatrix("g_mWVP", &whole);
    // The left pixel goes from black to 0000FF and the right one from red to FF00FF. Had this pass
    // used the shifted matrix, the left pixel would have stayed black.
    drawpass(1);  // adds blue over the whole target
    EXPECT_EQ(pixel(16, 32), 0x0000FFu) << "the second pass took the matrix the first had had";
    EXPECT_EQ(pixel(48, 32), 0xFF00FFu);
    fx->SetVector("g_vColour", &green);
    drawpass(0);
    EXPECT_EQ(pixel(16, 32), 0x00FF00u) << "the first pass took the matrix set for the second";
    // The first pass drew with this matrix and colour at the start and has since drawn with
    // others, so a comparison against anything but the last values given would skip the upload.
    // The quad is back on the right, so the left pixel keeps the green of the previous draw.
    fx->SetMatrix("g_mWVP", &right);
    fx->SetVector("g_vColour", &red);
    drawpass(0);
    EXPECT_EQ(pixel(16, 32), 0x00FF00u);
    EXPECT_EQ(pixel(48, 32), 0xFF0000u) << "values set back to earlier ones reach the program";
}

TEST_F(D3DEffect, TextureParameterIsBoundForThePassAndUnboundAfter) {
    // With a single texel, the sample position and the filter cannot alter the colour: the pass
    // must return 123456 whatever the sampler does.
    IDirect3DTexture9* tex = maketexture(dev, 1, 1, {0xFF123456});
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    // Selects the technique through a handle that was looked up, where the other tests pass the
    // name itself as the handle.
    ASSERT_EQ(fx->SetTechnique(fx->GetTechniqueByName("Textured")), D3D_OK);
    fx->SetMatrix("g_mWVP", &id);
    ASSERT_EQ(fx->SetTexture("g_txScene", tex), D3D_OK);
    runpasses(1);
    EXPECT_EQ(pixel(32, 32), 0x123456u);
    IDirect3DBaseTexture9* bound = nullptr;
    // The pass put g_txScene on stage 0. A null here shows that End took it off again, and it
    // leaves no reference from GetTexture to release.
    dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    DWORD v;
    dev->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
    // POINT is the device default, while the pass asked for LINEAR, so this value shows that
    // sampler states are restored as well as render states.
    EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));
    // The parameter is cleared first so that the effect lets go of the texture. The zero count
    // below then shows that neither the effect nor the device still holds it.
    fx->SetTexture("g_txScene", nullptr);
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(D3DEffect, UnknownNamesAreRefused) {
    D3DXVECTOR4 v(0, 0, 0, 0);
    EXPECT_EQ(fx->SetTechnique("Missing"), D3DERR_INVALIDCALL);
    EXPECT_EQ(fx->SetVector("g_vMissing", &v), D3DERR_INVALIDCALL);
    EXPECT_EQ(fx->GetParameterByName(nullptr, "g_vMissing"), nullptr);
    // A parameter handle can be read as a string holding the parameter's own name.
    EXPECT_STREQ(fx->GetParameterByName(nullptr, "g_vColour"), "g_vColour");
    EXPECT_EQ(fx->BeginPass(0), D3DERR_INVALIDCALL) << "no Begin";
}

// Feeds the loader a set of texts with one flaw or omission each and expects a failure code and a
// null effect. It then checks the error text of one of them, and finally that a valid text loads
// even with junk behind a zero byte.
TEST_F(D3DTest, BrokenEffectFilesFailWithoutAnEffect) {
    const std::string vs = "shader V\nvoid main() { gl_Position = vec4(0.0); }\nendshader\n";
    const std::string ps = "shader P\nvoid main() { dx_FragColor = vec4(1.0); }\nendshader\n";
    // Left open on purpose: each case appends its own pass lines and the closing keywords, or
    // leaves them out to test an unterminated technique.
    const std::string pass = "technique T\npass A\nvertexshader V\npixelshader P\n";
    // The order matters, because cases[8], the vertex shader that is not GLSL, is picked by index
    // further down. Put new cases after it or adjust that index.
    const std::string cases[] = {
        "",
        "// nothing but a comment\n",
        vs + ps,                                                                   // no technique
        vs + ps + pass,                                                            // unterminated
        vs + ps + "technique T\npass A\nvertexshader V\nendpass\nendtechnique\n",  // no pixel shader
        vs + ps + pass + "renderstate NOSUCHSTATE 1\nendpass\nendtechnique\n",
        vs + ps + pass + "renderstate SRCBLEND SIDEWAYS\nendpass\nendtechnique\n",
        vs + ps + "technique T\npass A\nvertexshader V\npixelshader Q\nendpass\nendtechnique\n",
        "shader V\nvoid main() { this is not glsl }\nendshader\n" + ps + pass + "endpass\nendtechnique\n",
        "shader V\nvoid main() {}\n",  // no endshader
        vs + ps + pass + "sampler g_tx MINFILTER LINEAR\nendpass\nendtechnique\n",
        vs + ps + "bogus line\n",
    };
    for (const std::string& text : cases) {
        // Starts as a non-null dummy that is never dereferenced, so the null check below passes
        // only if the failing call itself cleared the pointer.
        ID3DXEffect* fx = reinterpret_cast<ID3DXEffect*>(1);
        HRESULT hr = D3DXCreateEffect(dev, text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, 0,
                                      nullptr, &fx, nullptr);
        EXPECT_TRUE(FAILED(hr)) << text;
        EXPECT_EQ(fx, nullptr);
    }
    // The error buffer carries the compiler's message.
    ID3DXBuffer* errors = nullptr;
    ID3DXEffect* fx = nullptr;
    const std::string& bad = cases[8];
    D3DXCreateEffect(dev, bad.c_str(), static_cast<UINT>(bad.size()), nullptr, nullptr, 0, nullptr, &fx,
                     &errors);
    ASSERT_NE(errors, nullptr);
    // The message must name the stage that failed, so an author can tell which of the two shaders
    // to look at.
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("vertex shader"),
              std::string::npos);
    errors->Release();
    // A good file with a text that stops at its first zero byte.
    std::string good = vs + ps + pass + "endpass\nendtechnique\n";
    // The zero byte is added as a one-character string because a literal would be cut off at it.
    // The size passed below still counts the junk, so the load succeeds only if parsing stops at
    // the zero.
    std::string padded = good + std::string(1, '\0') + "garbage";
    ASSERT_EQ(D3DXCreateEffect(dev, padded.data(), static_cast<UINT>(padded.size()), nullptr, nullptr, 0,
                               nullptr, &fx, nullptr),
              D3D_OK);
    fx->Release();
}

// Lines of nothing but white space, vertical tabs and form feeds among it, are blank lines;
// a line the parser cannot read fails with its number.
TEST_F(D3DTest, EffectWhiteSpaceIsOneThingEverywhere) {
    const std::string vs = "shader V\nvoid main() { gl_Position = vec4(0.0); }\nendshader\n";
    const std::string ps = "shader P\nvoid main() { dx_FragColor = vec4(1.0); }\nendshader\n";
    // Vertical tab and form feed stand here both between a keyword and its name and alone on
    // lines. Those blank lines still count towards line numbers.
    const std::string pass = "technique\vT\npass\fA\n\v\n \f\t\nvertexshader V\npixelshader P\n";
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // null: the effect loads
    };
    const Case cases[] = {
        {"a vertical tab alone", "\v", "no technique"},
        {"form feeds and tabs alone", "\f\t\f\n\v\v\n", "no technique"},
        {"blank lines of every white space", vs + "\v\n" + ps + pass + "endpass\f\nendtechnique\n", nullptr},
        {"a word after a vertical tab", vs + ps + pass + "\vbogus\n", "line 13: unknown keyword bogus"},
    };
    for (const Case& c : cases) {
        ID3DXEffect* fx = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = D3DXCreateEffect(dev, c.text.data(), static_cast<UINT>(c.text.size()), nullptr, nullptr,
                                      0, nullptr, &fx, &errors);
        if (!c.error) {
            EXPECT_EQ(hr, D3D_OK) << c.what;
            ASSERT_NE(fx, nullptr) << c.what;
            UINT passes = 0;
            EXPECT_EQ(fx->Begin(&passes, 0), D3D_OK) << c.what;
            // A count of one shows that the pass was really read in, not just that the text was
            // accepted.
            EXPECT_EQ(passes, 1u) << c.what;
            fx->End();
            fx->Release();
        } else {
            EXPECT_TRUE(FAILED(hr)) << c.what;
            EXPECT_EQ(fx, nullptr) << c.what;
            ASSERT_NE(errors, nullptr) << c.what;
            EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find(c.error),
                      std::string::npos)
                << c.what << ": " << static_cast<const char*>(errors->GetBufferPointer());
        }
        if (errors) errors->Release();
    }
}

// Draws one triangle through a vertex declaration and encodes each of several attributes in its
// own colour channel, so a wrong offset or a swapped attribute changes the pixel.
TEST_F(D3DTest, MeshDeclarationFeedsEveryAttributeToTheEffect) {
    // The 56-byte mesh vertex: position, texture coordinate, normal, tangent, binormal.
    const char* text = R"(shader VS
layout(location = DX_POSITION) in vec3 inPos;
layout(location = DX_TEXCOORD0) in vec2 inUV;
layout(location = DX_NORMAL) in vec3 inNormal;
layout(location = DX_TANGENT) in vec3 inTangent;
layout(location = DX_BINORMAL) in vec3 inBinormal;
out vec3 c;
void main() { c = vec3(inUV.x, inNormal.y, inTangent.z) + inBinormal * 0.0; gl_Position = vec4(inPos, 1.0); }
endshader
shader PS
in vec3 c;
void main() { dx_FragColor = vec4(c, 1.0); }
endshader
technique T
pass P
vertexshader VS
pixelshader PS
endpass
endtechnique
)";
    ID3DXEffect* fx = nullptr;
    ASSERT_EQ(D3DXCreateEffect(dev, text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, nullptr,
                               &fx, nullptr),
              D3D_OK);
    // Each offset is the sum of the sizes before it: 12 for position, 8 for the texture
    // coordinate, then 12 each, giving 0, 12, 20, 32, 44 and a total of 56. MeshVertex must keep
    // the same order and packing.
    D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                {0, 20, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
                                {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
                                D3DDECL_END()};
    IDirect3DVertexDeclaration9* vd = nullptr;
    ASSERT_EQ(dev->CreateVertexDeclaration(decl, &vd), D3D_OK);
    struct MeshVertex {
        float p[3], uv[2], n[3], t[3], b[3];
    };
    // The corners reach to 3 and -3 so that one triangle covers the whole target, wound clockwise
    // to survive default culling. The attributes are equal at all corners, so the colour is flat:
    // uv.x 1, normal.y 0.5 and tangent.z 0.25 give FF8040. The binormal is multiplied by zero in
    // the shader and adds nothing.
    MeshVertex v[3] = {{{-1, 1, 0.5f}, {1, 0}, {0, 0.5f, 0}, {0, 0, 0.25f}, {1, 1, 1}},
                       {{3, 1, 0.5f}, {1, 0}, {0, 0.5f, 0}, {0, 0, 0.25f}, {1, 1, 1}},
                       {{-1, -3, 0.5f}, {1, 0}, {0, 0.5f, 0}, {0, 0, 0.25f}, {1, 1, 1}}};
    static_assert(sizeof(MeshVertex) == 56);
    // This test uses the plain device fixture, so it opens and closes the scene itself.
    dev->BeginScene();
    dev->SetVertexDeclaration(vd);
    UINT passes = 0;
    fx->Begin(&passes, 0);
    fx->BeginPass(0);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(MeshVertex));
    fx->EndPass();
    fx->End();
    dev->EndScene();
    EXPECT_LE(channeldiff(pixel(32, 32), 0xFF8040), 1) << std::hex << pixel(32, 32);
    // Unbinds the declaration from the device before the test gives up its own reference.
    dev->SetVertexDeclaration(nullptr);
    vd->Release();
    EXPECT_EQ(fx->Release(), 0u);
}

// A pass runs without its alpha test while the test passes everything; the draw, not the
// commit, decides, and a parameter committed for one reaches the other.
TEST_F(D3DEffect, AlphaTestHoldsWhicheverProgramTheDrawTakes) {
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    ASSERT_EQ(fx->SetTechnique("One"), D3D_OK);
    ASSERT_EQ(fx->SetMatrix("g_mWVP", &id), D3D_OK);
    // Alpha 0.25 becomes about 64 and fails GREATER 128, while alpha 1 becomes 255 and passes.
    const D3DXVECTOR4 faint(1.0f, 0.0f, 0.0f, 0.25f), green(0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(fx->SetVector("g_vColour", &faint), D3D_OK);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    dev->SetRenderState(D3DRS_ALPHAREF, 128);
    UINT passes = 0;
    ASSERT_EQ(fx->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(fx->BeginPass(0), D3D_OK);
    // Covers the left half alone, so the right half is still black when the next draw has to be
    // refused there.
    drawclipquad(dev, -1, -1, 0, 1, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(16, 32), 0xFF0000u) << "no alpha test: every fragment is written";
    // Changed after BeginPass and without CommitChanges, so the draw itself has to notice that the
    // test is now on.
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    drawclipquad(dev, 0, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(48, 32), 0u) << "the test turned on after the commit still refuses faint fragments";
    // The test is off while green is committed and on again for the draw, so the value has to
    // reach a program other than the one in use at the commit.
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    ASSERT_EQ(fx->SetVector("g_vColour", &green), D3D_OK);
    ASSERT_EQ(fx->CommitChanges(), D3D_OK);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    drawclipquad(dev, 0, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(48, 32), 0x00FF00u) << "the tested program has the colour committed without the test";
    // The test remains enabled, but ALWAYS lets even alpha 0.25 through: the case in which a pass
    // can do without its alpha test.
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    ASSERT_EQ(fx->SetVector("g_vColour", &faint), D3D_OK);
    ASSERT_EQ(fx->CommitChanges(), D3D_OK);
    drawclipquad(dev, -1, -1, 0, 1, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(16, 32), 0xFF0000u) << "a test that passes everything writes every fragment";
    fx->EndPass();
    ASSERT_EQ(fx->End(), D3D_OK);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

// Effect programs leave out the clip distances unless a user clip plane is on: the planes
// still clip a pass's draws whether they go on before the pass or after its commit, and a
// draw after they go off is whole again.
TEST_F(D3DEffect, UserClipPlanesClipEffectDrawsHoweverTheyAreSet) {
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    fx->SetTechnique("One");
    fx->SetMatrix("g_mWVP", &id);
    const D3DXVECTOR4 green(0, 1, 0, 1), red(1, 0, 0, 1);
    const float plane[4] = {1, 0, 0, 0};  // clip-space x >= 0: the right half
    dev->SetClipPlane(0, plane);
    // Both orders run the same draws and checks: the plane is enabled either before Begin or
    // between BeginPass and the draw.
    for (bool before : {true, false}) {
        const char* when = before ? "planes on before the pass" : "planes on after the commit";
        // Needed for the second round, which would otherwise find red pixels at depth 0.4 from the
        // first; its green quad at 0.5 would then fail the depth test.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        fx->SetVector("g_vColour", &green);
        if (before) dev->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
        UINT passes = 0;
        ASSERT_EQ(fx->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(fx->BeginPass(0), D3D_OK);
        if (!before) dev->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
        drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
        // Pixel 5 lies near the left edge, where clip-space x is negative, and is cut away. Pixel
        // 60 lies near the right edge and is kept.
        EXPECT_EQ(pixel(5, 32), 0u) << when;
        EXPECT_EQ(pixel(60, 32), 0x00FF00u) << when;
        // The plane goes off inside the same pass, so the next draw must stop clipping without a
        // new BeginPass.
        dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        fx->SetVector("g_vColour", &red);
        fx->CommitChanges();
        // Drawn at 0.4, in front of the green quad, so red must appear on both sides of the former
        // clip edge.
        drawclipquad(dev, -1, -1, 1, 1, 0.4f, 0xFFFFFFFF);
        EXPECT_EQ(pixel(5, 32), 0xFF0000u) << when << ", then off";
        EXPECT_EQ(pixel(60, 32), 0xFF0000u) << when << ", then off";
        fx->EndPass();
        fx->End();
    }
}
