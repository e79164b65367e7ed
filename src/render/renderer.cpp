/*
 * Creates and frees the long-lived drawing resources, carries them through device resets and hands
 * meshes to the vertex batch in use. The constructor sets the mesh factory before it loads the
 * built-in meshes, because loadmesh calls that factory to fill the registry, where a mesh's id is
 * its index. onlostdevice and onresetdevice work as a pair around a reset. effectactive chooses
 * the drawing path: without a loaded effect, setfixedstates prepares the device instead. The
 * helpers at the end pass the current matrices and eye position to the effect and step the tweak
 * vector from the keypad.
 */
#include "render/renderer.h"
#include "render/planettextures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/packfile.h"
#include "platform/win32/windows.h"
#include "render/font.h"
#include "render/gr.h"
#include "render/mesh.h"
#include "render/particles.h"
#include "render/texturehandler.h"
#include "shell/framework/app.h"
#include "render/shellglobals.h"
#include "world/clock.h"

Renderer* gRenderer = nullptr;
ID3DXEffect* gEffect = nullptr;
uint8_t gUseShaders = 1;
IDirect3DTexture9* gFixedTexture = nullptr;
TweakVector* gTweak = nullptr;

namespace {

// The fields lie without gaps, 12 + 8 + 12 + 12 + 12 = 56 bytes a vertex, and the offsets must
// match the data drawn with meshdecl.
const D3DVERTEXELEMENT9 kMeshElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 20, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END()};

// 12 + 12 + 4 + 8 = 36 bytes a vertex. The colour is one packed DWORD, so the texture coordinates
// start at 24 + 4 = 28.
const D3DVERTEXELEMENT9 kImmediateElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

void synthesisreleasedeviceobjects() { PlanetTextureSynth::get().releasedeviceobjects(); }
void synthesiscreatedeviceobjects() { PlanetTextureSynth::get().createdeviceobjects(); }
void synthesisupdate() { PlanetTextureSynth::get().update(); }

// The first line of an effect's compiler messages, for the one line on standard error.
std::string firstline(ID3DXBuffer* errors) {
    if (!errors || !errors->GetBufferPointer()) return "the effect could not be made";
    // The buffer's size may count the terminating zero, hence the trimming of trailing zeros
    // below.
    std::string text(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text.empty() ? "the effect could not be made" : text;
}

}  // namespace

bool effectactive() { return gUseShaders && gEffect; }

IDirect3DTexture9* slottexture(int32_t slot) {
    if (!gTexturehandler) return nullptr;
    return gTexturehandler->gettexture(gTexturehandler->gettextureid(slot));
}

// ---------------------------------------------------------------------------------------
// Life

Renderer::Renderer() {
    meshes.clear();
    meshfactory = createmesh;
    gRenderer = this;
    initnoisetable();
    // Neither pointer is kept: TweakVector stores itself in gTweak, and the destructor finds the
    // particle system through ParticleSystem::get().
    new ParticleSystem;
    new TweakVector;
    font = new Font;
    font->load("Fonts/Normal.Fnt");
    if (gTexturehandler) gTexturehandler->load("Fonts/Normal.bmp", true);
    loadeffect();
    loadbuiltinmeshes();
    if (gDevice) {
        gDevice->CreateVertexDeclaration(kMeshElements, &meshdecl);
        gDevice->CreateVertexDeclaration(kImmediateElements, &immediatedecl);
    }
    for (ImmediateBatch*& b : batchA) b = new ImmediateBatch(BATCH_CAPACITY);
    for (MeshBatch*& b : batchB) b = new MeshBatch(BATCH_CAPACITY);
    // The renderer is made at start-up, after the device's first reset has passed: without
    // this the planet textures would not exist until the next reset, and the close view
    // would sample none.
    if (gDevice) synthesiscreatedeviceobjects();
}

Renderer::~Renderer() {
    // Cleared first, so code that tests gRenderer during the teardown finds none.
    gRenderer = nullptr;
    // The synthesis objects belong to the device's life; a renderer that goes first lets go.
    synthesisreleasedeviceobjects();
    if (gEffect) gEffect->Release();
    gEffect = nullptr;
    if (meshdecl) meshdecl->Release();
    if (immediatedecl) immediatedecl->Release();
    meshdecl = immediatedecl = nullptr;
    for (ImmediateBatch*& b : batchA) {
        delete b;
        b = nullptr;
    }
    for (MeshBatch*& b : batchB) {
        delete b;
        b = nullptr;
    }
    // It may point at one of the batches just deleted.
    currentbatch = nullptr;
    delete font;
    font = nullptr;
    if (gTexturehandler) {
        gTexturehandler->clear();
        delete gTexturehandler;
    }
    // Borrowed from the texture table, so it is forgotten here and not released.
    gFixedTexture = nullptr;
    delete ParticleSystem::get();
    TweakVector* tweak = gTweak;
    gTweak = nullptr;
    delete tweak;
    for (Mesh* m : meshes) delete m;
    meshes.clear();
}

void Renderer::loadeffect() {
    if (gEffect) gEffect->Release();
    gEffect = nullptr;
    FILE* f = packfopen("Shaders.fx", "rb");
    if (!f) {
        std::fprintf(stderr, "Shaders.fx: not found; drawing without effects\n");
        return;
    }
    packfseek(f, 0, SEEK_END);
    long size = packftell(f);
    packfseek(f, 0, SEEK_SET);
    std::string text;
    if (size > 0) {
        text.assign(size_t(size) + 1, '\0');
        // The read may deliver fewer bytes than asked for; the text shrinks to what arrived.
        size_t got = packfread(text.data(), 1, size_t(size), f);
        text.resize(got);
    }
    packfclose(f);
    // The effect text ends at its first zero byte.
    text.resize(std::strlen(text.c_str()));
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = E_FAIL;
    if (gDevice && !text.empty())
        hr = D3DXCreateEffect(gDevice, text.c_str(), UINT(text.size()), nullptr, nullptr,
                              D3DXFX_NOT_CLONEABLE, nullptr, &gEffect, &errors);
    if (FAILED(hr) || !gEffect) {
        gEffect = nullptr;
        // firstline returns a temporary string that lives until fprintf returns, so its c_str()
        // stays valid for the call.
        std::fprintf(stderr, "Shaders.fx: %s; drawing without effects\n",
                     !gDevice       ? "no device"
                     : text.empty() ? "empty"
                                    : firstline(errors).c_str());
    }
    if (errors) errors->Release();
}

// Direct3D 9 refuses a reset while default-pool resources are held, so this has to run before the
// reset and onresetdevice after it has succeeded.
void Renderer::onlostdevice() {
    if (gEffect) gEffect->OnLostDevice();
    synthesisreleasedeviceobjects();
    if (font) font->releasedeviceobjects();
}

void Renderer::onresetdevice() {
    if (gEffect) gEffect->OnResetDevice();
    synthesiscreatedeviceobjects();
    // A reset puts the render states back to their defaults, so the alpha comparison has to be set
    // again.
    if (gDevice) gDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

// Particles advance by the scaled frame time, while the tweak vector reads the app's elapsed time.
void Renderer::update() {
    synthesisupdate();
    if (ParticleSystem* p = ParticleSystem::get()) p->update(scaledframetime());
    if (gTweak) gTweak->update();
}

// Prepares one fixed-function pass and tells whether to draw it. Pass 0 keeps the cull mode it
// finds; pass 1 culls clockwise faces and falls through to the same set-up. Pass 2 draws nothing:
// it sets counter-clockwise culling again and returns false, so a caller that stops after pass 1
// leaves the clockwise mode on. With the effect active the answer is true for any pass and no
// state is touched.
bool Renderer::setfixedstates(int32_t pass) {
    if (effectactive()) return true;
    switch (pass) {
        case 1: gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); [[fallthrough]];
        case 0:
            gruploadmatrices();
            gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
            gDevice->SetVertexShader(nullptr);
            gDevice->SetPixelShader(nullptr);
            gDevice->SetTexture(0, gFixedTexture);
            return true;
        case 2: gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); return false;
        default: return false;
    }
}

// ---------------------------------------------------------------------------------------
// Mesh registry

Mesh* Renderer::getmesh(int32_t id) {
    if (id < 0 || size_t(id) >= meshes.size()) return nullptr;
    return meshes[size_t(id)];
}

Mesh* Renderer::builtinmesh(int32_t slot) {
    if (slot < 0 || slot > 3) return nullptr;
    return getmesh(builtin[slot]);
}

Mesh* Renderer::findmesh(const std::string& name) {
    for (Mesh* m : meshes)
        if (m && m->name == name) return m;
    return nullptr;
}

// A name already in the registry gains a reference and gives back its old id; an empty name gives
// -1.
int32_t Renderer::loadmesh(const std::string& name) {
    if (name.empty()) return -1;
    if (Mesh* m = findmesh(name)) {
        ++m->refcount;
        return m->id;
    }
    int32_t id = int32_t(meshes.size());
    Mesh* m = nullptr;
    meshfactory(&m, id, name);
    // Pushed even if the factory left null, so that ids stay equal to indices. getmesh then
    // returns null for that id, and findmesh skips the entry.
    meshes.push_back(m);
    return id;
}

// Meant to run once per registry: a mesh found already loaded would be transformed a second time.
void Renderer::loadbuiltinmeshes() {
    builtin[MESH_BALL] = loadmesh("Ball.obj");
    builtin[MESH_BALLMID] = loadmesh("BallMid.obj");
    builtin[MESH_STARBALL] = loadmesh("StarBall.obj");
    // (x, y, z) becomes (x, z, -y): the star sphere's poles on the y axis.
    if (Mesh* m = builtinmesh(MESH_STARBALL))
        transformmeshpositions(m, D3DXMATRIX(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1));
    builtin[MESH_FRIGATE] = loadmesh("Ships/FrigateBasic.obj");
    if (Mesh* m = builtinmesh(MESH_FRIGATE)) {
        // Row vectors again: (x, y, z) becomes (-0.15z, 0.15y, 0.15x), so (2, 4, 6) ends at (-0.9,
        // 0.6, 0.3). computeframes follows the change so that it works from the final positions.
        transformmeshpositions(m, D3DXMATRIX(0, 0, 0.15f, 0, 0, 0.15f, 0, 0, -0.15f, 0, 0, 0, 0, 0, 0, 1));
        m->computeframes();
    }
}

void Renderer::drawmesh(int32_t slot) {
    VertexBatch* batch = currentbatch;
    // With blending on, a mesh meant for the system batch goes to the blended one, which keeps it
    // apart from the opaque bodies. Other batches take their meshes either way.
    if (batch && batch == batchA[BATCH_SYSTEM] && grisblending()) batch = batchA[BATCH_BLENDED];
    Mesh* m = builtinmesh(slot);
    if (batch && m) batch->addmesh(m);
}

// ---------------------------------------------------------------------------------------
// Shared helpers

void billboardmatrix(D3DXMATRIX* out) {
    // For a pure rotation the transpose is the inverse, so it cancels the camera's turn. The
    // translation is left out, and the quad turns in place.
    const D3DXMATRIX& v = *grviewmatrix();
    *out = D3DXMATRIX(v._11, v._21, v._31, 0, v._12, v._22, v._32, 0, v._13, v._23, v._33, 0, 0, 0, 0, 1);
}

void seteyeconstant() {
    if (!effectactive()) return;
    D3DXMATRIX inv;
    // The inverse view matrix carries the camera's position in its fourth row: a view that only
    // translates by (0, 0, -5) gives the eye (0, 0, 5). A singular view falls back to identity,
    // which puts the eye at the origin.
    if (!D3DXMatrixInverse(&inv, nullptr, grviewmatrix())) D3DXMatrixIdentity(&inv);
    D3DXVECTOR4 eye(inv._41, inv._42, inv._43, 1.0f);
    gEffect->SetVector("g_vEye", &eye);
}

void setmatrixconstants() {
    if (!effectactive()) return;
    gEffect->SetMatrix("g_mWVP", grwvp());
    gEffect->SetMatrix("g_mWorld", grworldmatrix());
}

float* copyvector3(const float* in, float* out) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    return out;
}

TweakVector* gettweak() { return gTweak; }

TweakVector::TweakVector() { gTweak = this; }

TweakVector::~TweakVector() {
    // Only the registered instance clears the global, so destroying an older one leaves its
    // successor in place.
    if (gTweak == this) gTweak = nullptr;
}

void TweakVector::update() { step(appgetelapsedtime(), appiskeydown); }

// Takes the time and the key test as arguments, so it depends on neither the clock nor the
// keyboard. In each row the first key raises the component, the second lowers it and the third
// zeroes it.
void TweakVector::step(float seconds, bool (*down)(BYTE)) {
    static const BYTE keys[4][3] = {{VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9},
                                    {VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6},
                                    {VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3},
                                    {VK_SUBTRACT, VK_ADD, VK_NUMPAD0}};
    for (int i = 0; i < 4; ++i) {
        // Both keys held cancel to 0. Half a second on keypad 7 alone adds 1 * 0.5 * 0.1 = 0.05 to
        // v[0].
        float dir = float(int(down(keys[i][0])) - int(down(keys[i][1])));
        if (down(keys[i][2])) v[i] = 0.0f;
        v[i] += dir * seconds * 0.1f;
    }
}
