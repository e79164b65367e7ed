/*
 * Gives the current planet its colour and normal textures, from cache files when they fit and
 * otherwise by synthesis. update compares the planet's key with the renderer's and, on a change,
 * tries loadcache and then synthesise. Synthesis draws the sectors twice into one small target,
 * copies each result to memory, and mixes three image sets band by band under those two maps
 * before filling the textures and writing the cache. The device objects must exist first, and the
 * planet member is set only while update works. A separate noise table is filled once from the
 * game's generator without disturbing its sequence.
 */
#include "render/planettextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/gamerand.h"
#include "foundation/userfolder.h"
#include "render/gr.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/shellglobals.h"
#include "render/systemview.h"
#include "render/texturehandler.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/starsystem.h"

float gNoiseTable[NOISE_SIDE * NOISE_SIDE];

namespace {

// The order is fixed, since the mix picks images by position: 0 feeds the colour texture's
// channels, 1 its alpha, 2 the normal texture's channels and 3 its alpha.
const char* const kSuffixes[4] = {".BMP", "_A.BMP", "N.BMP", "N_A.BMP"};

void rs(D3DRENDERSTATETYPE state, DWORD value) { gDevice->SetRenderState(state, value); }

// Changes depth only, leaving the colours already drawn; renderpass uses it to open and close one
// quarter of the target at a time.
void cleardepthrect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float depth) {
    D3DRECT r = {x0, y0, x1, y1};
    gDevice->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, depth, 0);
}

// A planet without a system gets -1, which then serves in both the texture key and the cache file
// name.
int32_t systemof(const Planet* p) { return p->system ? p->system->index : -1; }

// Writes the levels to a temporary file and renames it over the cache file.
bool writecachefile(const std::string& name, IDirect3DTexture9* texture) {
    const std::string path = userpath(name);
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = writetexturelevels(f, texture);
    // The file is closed even after a failed write, and the close itself counts, because buffered
    // bytes may only reach the disk then.
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

namespace {

// Opens one image of a set for reading its rows, checking it is 1024 x 1024.
bool openimage(Bitmap& b, const std::string& kind, int i) {
    const std::string file = "Planet/" + kind + kSuffixes[i];
    // The stride must be exactly 3072 bytes, as the mix steps from row to row without padding. On
    // success the image stays open and the caller closes it.
    if (b.openrows(file.c_str()) && b.width == SYNTH_SIZE && b.height == SYNTH_SIZE &&
        b.stride == SYNTH_SIZE * 3)
        return true;
    b.closerows();
    return false;
}

}  // namespace

// A pack channel keeps one entry open at a time, so each image is opened for its band alone.
bool PlanetImageSet::load(const std::string& kind) {
    // The old set goes first, so a failed load leaves the set closed and readband refuses it.
    close();
    name = kind;
    for (int i = 0; i < 4; ++i) {
        if (!openimage(images[i], kind, i)) return false;
        images[i].closerows();
    }
    opened = true;
    return true;
}

bool PlanetImageSet::ready() const { return opened; }

bool PlanetImageSet::readband(int32_t first, int32_t count) {
    if (!opened) return false;
    for (int i = 0; i < 4; ++i) {
        // A band of 64 rows takes 196608 bytes per image. The resize may move the storage, so the
        // pointer is taken again after each read.
        band[i].resize(size_t(count) * SYNTH_SIZE * 3);
        const bool ok = openimage(images[i], name, i) && images[i].readrowsrgb(first, count, band[i].data());
        images[i].closerows();
        // Images before the failing one already hold the new rows and the others do not, so the
        // band must not be mixed after a false.
        if (!ok) return false;
        pixels[i] = band[i].data();
    }
    return true;
}

void PlanetImageSet::close() {
    opened = false;
    for (int i = 0; i < 4; ++i) {
        images[i].closerows();
        // Swapping with an empty vector gives the memory back, which clearing would not; the
        // pointer into it is then nulled.
        std::vector<uint8_t>().swap(band[i]);
        pixels[i] = nullptr;
    }
}

// Size matters only for a dry planet, and a size of exactly 2.0 already takes "lava3".
const char* thirdset(const Planet& p) {
    if (p.isdry()) return p.size < 2.0 ? "lava" : "lava3";
    return "water";
}

// Each set must hold all 1024 rows in its pixels here, not just a band, because the row offset
// starts at 0 and runs to the end.
void mixplanettexels(const uint8_t* M, const uint8_t* K, const PlanetImageSet& L, const PlanetImageSet& R,
                     const PlanetImageSet& V, uint8_t* OC, uint8_t* ON) {
    mixplanetrows(M, K, L, R, V, 0, SYNTH_SIZE, OC, ON);
}

// M and K cover the whole planet texture and are magnified four times, while the set images are
// used texel for texel. Output goes to its place in the full image, so successive bands can share
// the same OC and ON.
void mixplanetrows(const uint8_t* M, const uint8_t* K, const PlanetImageSet& L, const PlanetImageSet& R,
                   const PlanetImageSet& V, int32_t first, int32_t count, uint8_t* OC, uint8_t* ON) {
    const uint8_t *Lc = L.pixels[0], *La = L.pixels[1], *Ln = L.pixels[2], *Lna = L.pixels[3];
    const uint8_t *Rc = R.pixels[0], *Ra = R.pixels[1], *Rn = R.pixels[2], *Rna = R.pixels[3];
    const uint8_t *Vc = V.pixels[0], *Va = V.pixels[1], *Vn = V.pixels[2], *Vna = V.pixels[3];
    for (int Y = first; Y < first + count && Y < SYNTH_SIZE; ++Y) {
        // The cell stops at 254 so that its neighbour at 255 exists: row 1023 gives cell 254 with
        // fy 3, repeating the blend of row 1019.
        const int fy = Y & 3, gy = 3 - fy, cy = std::min(Y >> 2, 254);
        for (int X = 0; X < SYNTH_SIZE; ++X) {
            // The image offset counts from the band's first row, the output offset from the top of
            // the texture.
            const int t = 3 * (SYNTH_SIZE * (Y - first) + X), o = 4 * (SYNTH_SIZE * Y + X);
            const int fx = X & 3, gx = 3 - fx, cx = std::min(X >> 2, 254);
            const int i = 256 * cy + cx;
            // The weights add up to 3 on each axis, so 9 in all against a division by 16: four
            // texels of 255 give 143, the highest value a sample can have.
            auto sample = [&](const uint8_t* B, int c) {
                return ((B[4 * i + c] * gx + B[4 * (i + 1) + c] * fx) * gy +
                        (B[4 * (i + 256) + c] * gx + B[4 * (i + 257) + c] * fx) * fy) >>
                       4;
            };
            const int kR = sample(K, 2), kG = sample(K, 1);
            const int cR = sample(M, 2), cG = sample(M, 1), cB = sample(M, 0);
            const int a = La[t];
            // W1 is the weight of set V and W2 that of R against L. Both grow with L's alpha
            // image: a sample of 50 gives 100 at alpha 0 and 150 at alpha 128. From a sample of
            // 128 the weight is full whatever the alpha.
            const int W1 = std::clamp(2 * kR + ((kR * a) >> 7), 0, 255);
            const int W2 = std::clamp(2 * kG + ((kG * a) >> 7), 0, 255);
            // R and L are blended by W2 first, then V is laid over them by w1. Weights total 255
            // but each shift divides by 256, so white in all sets yields 253 at w1 = 0, and the
            // result always fits a byte.
            auto mix = [&](const uint8_t* r, const uint8_t* l, const uint8_t* v, int u, int w1) {
                return ((((r[u] * W2 + l[u] * (255 - W2)) * (255 - w1)) >> 8) + v[u] * w1) >> 8;
            };
            // The images are red first and the texels blue first, so image byte t lands at o + 2.
            ON[o + 2] = uint8_t(mix(Rn, Ln, Vn, t, W1));
            ON[o + 1] = uint8_t(mix(Rn, Ln, Vn, t + 1, W1));
            ON[o] = uint8_t(mix(Rn, Ln, Vn, t + 2, W1));
            OC[o + 3] = uint8_t(mix(Ra, La, Va, t, W1));
            // A steeper version of W1 for the normal texture's alpha: 0 up to W1 = 128, 66 at 150
            // and full from 213.
            const int W3 = std::clamp(3 * W1 - 384, 0, 255);
            const int nA = mix(Rna, Lna, Vna, t, W3);
            ON[o + 3] = uint8_t(nA);
            // A strong alpha can raise V's share of the colour above W1: nA 250 with W1 213 and W3
            // 255 gives 249. The same alpha is also a floor for the tint below, so dark planet
            // colours do not blacken those texels.
            const int W4 = std::max(W1, (nA * W3) >> 8);
            const int c[3] = {std::max(cR, nA), std::max(cG, nA), std::max(cB, nA)};
            // The tint multiplies a value still scaled by 256, so one shift by 16 removes both
            // factors; the products stay within 32 bits.
            for (int k = 0; k < 3; ++k)
                OC[o + 2 - k] = uint8_t(
                    (((Rc[t + k] * W2 + Lc[t + k] * (255 - W2)) * (255 - W4) >> 8) + Vc[t + k] * W4) * c[k] >>
                    16);
        }
    }
}

// The letter is C for the colour texture and N for the normal one; system 3, planet 1 gives
// "Planet/Cache/C3_1.stx".
std::string cachename(char which, int32_t system, int32_t planet) {
    return std::string("Planet/Cache/") + which + std::to_string(system) + "_" + std::to_string(planet) +
           ".stx";
}

namespace {

// Locks each level in turn and hands its bits and byte count (pitch x height) to use; stops
// with false when a lock or use fails.
template <class Use>
bool eachlevel(IDirect3DTexture9* texture, DWORD flags, Use use) {
    for (DWORD l = 0; l < texture->GetLevelCount(); ++l) {
        D3DSURFACE_DESC d;
        texture->GetLevelDesc(l, &d);
        D3DLOCKED_RECT r;
        if (FAILED(texture->LockRect(l, &r, nullptr, flags))) return false;
        // The result is kept until after the unlock, so a failing use never leaves a level locked.
        const bool ok = use(static_cast<uint8_t*>(r.pBits), size_t(r.Pitch) * d.Height);
        texture->UnlockRect(l);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Counts four bytes a texel with no row padding: the full chain from 1024 down to 1 takes 5592404
// bytes. A missing texture or failed query gives -1, which readers refuse.
long texturelevelbytes(IDirect3DTexture9* texture) {
    // From the level sizes alone: a lock would read every level back from the device.
    if (!texture) return -1;
    long total = 0;
    for (DWORD l = 0; l < texture->GetLevelCount(); ++l) {
        D3DSURFACE_DESC d;
        if (FAILED(texture->GetLevelDesc(l, &d))) return -1;
        total += long(d.Width) * long(d.Height) * 4;
    }
    return total;
}

bool writetexturelevels(FILE* file, IDirect3DTexture9* texture) {
    return eachlevel(texture, 0,
                     [&](uint8_t* bits, size_t bytes) { return std::fwrite(bits, 1, bytes, file) == bytes; });
}

bool readtexturelevels(FILE* file, IDirect3DTexture9* texture) {
    const long expected = texturelevelbytes(texture);
    if (expected <= 0 || std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) != expected ||
        std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    // Read into memory first so a failed read leaves the texture as it was.
    std::vector<uint8_t> data(static_cast<size_t>(expected));
    if (std::fread(data.data(), 1, data.size(), file) != data.size()) return false;
    size_t at = 0;
    // The levels take their bytes in the order in which they were written, with `at` carrying the
    // position from one to the next.
    return eachlevel(texture, 0, [&](uint8_t* bits, size_t bytes) {
        std::memcpy(bits, data.data() + at, bytes);
        at += bytes;
        return true;
    });
}

// The single instance has no destructor to free its objects, so releasedeviceobjects has to be
// called while the device lives.
PlanetTextureSynth& PlanetTextureSynth::get() {
    static PlanetTextureSynth synth;
    return synth;
}

HRESULT PlanetTextureSynth::createdeviceobjects() {
    if (!gDevice) return E_FAIL;
    // Made twice for one device (a renderer created after the reset, then the reset of a
    // later size change), the old objects go first.
    releasedeviceobjects();
    // Objects in the default pool must be released before a device reset and made again after it.
    // If a later step fails, those already made stay until the next release.
    HRESULT hr = D3DXCreateTexture(gDevice, SYNTH_TARGET, SYNTH_TARGET, 1, D3DUSAGE_RENDERTARGET,
                                   D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target);
    if (FAILED(hr)) return hr;
    target->GetSurfaceLevel(0, &targetsurface);
    D3DSURFACE_DESC d;
    targetsurface->GetDesc(&d);
    hr = D3DXCreateRenderToSurface(gDevice, d.Width, d.Height, d.Format, TRUE, D3DFMT_D16, &rendertosurface);
    if (FAILED(hr)) return hr;
    // Copying a render target to memory needs a system-memory surface of the same size and format,
    // hence this twin of the target.
    hr = gDevice->CreateTexture(SYNTH_TARGET, SYNTH_TARGET, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                &readbacktexture, nullptr);
    if (FAILED(hr)) return hr;
    // These two have full mip chains and can be locked. Their failure shows only as a null
    // pointer, which update, loadcache and synthesise test for.
    D3DXCreateTexture(gDevice, SYNTH_SIZE, SYNTH_SIZE, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &colour);
    D3DXCreateTexture(gDevice, SYNTH_SIZE, SYNTH_SIZE, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normal);
    // The new textures hold no planet yet, so the key returns to its default and update no longer
    // takes the old planet as done.
    if (gRenderer) gRenderer->texturekey = PlanetKey();
    return D3D_OK;
}

// The surface holds its own reference besides the texture's, so both are released. Nulling each
// pointer makes a second call harmless.
void PlanetTextureSynth::releasedeviceobjects() {
    auto release = [](auto*& p) {
        if (p) p->Release();
        p = nullptr;
    };
    release(target);
    release(targetsurface);
    release(rendertosurface);
    release(readbacktexture);
    release(colour);
    release(normal);
}

void PlanetTextureSynth::update() {
    Game* g = gGame;
    if (!g || !gRenderer || g->zoom >= ZOOM_CLOSE || !g->currentplanet) return;
    Planet* p = g->currentplanet;
    const PlanetKey key = {systemof(p), p->index};
    if (key.system == gRenderer->texturekey.system && key.planet == gRenderer->texturekey.planet) return;
    // Larger bodies leave before the key is stored, so the textures and key of the previous planet
    // stay valid.
    if (p->size > 5.0 || !colour || !normal) return;
    // The key is stored before the work, so a refused synthesis is not tried again on each call
    // while the same planet stays current.
    gRenderer->texturekey = key;
    planet = p;
    if (!loadcache()) synthesise();
    planet = nullptr;
}

bool PlanetTextureSynth::loadcache() {
    if (!planet || !colour || !normal) return false;
    const int32_t si = systemof(planet);
    FILE* c = openuserfile(cachename('C', si, planet->index), "rb");
    FILE* n = c ? openuserfile(cachename('N', si, planet->index), "rb") : nullptr;
    bool ok = false;
    if (c && n) {
        // Check both files' sizes before either texture changes.
        const long expected = texturelevelbytes(colour);
        auto sized = [expected](FILE* f) {
            return std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == expected &&
                   std::fseek(f, 0, SEEK_SET) == 0;
        };
        // Each size test also rewinds its file for the read. A false from here sends update on to
        // the synthesis, which fills both textures anew.
        ok = expected > 0 && sized(c) && sized(n) && readtexturelevels(c, colour) &&
             readtexturelevels(n, normal);
    }
    if (c) std::fclose(c);
    if (n) std::fclose(n);
    return ok;
}

void PlanetTextureSynth::renderpass(int32_t pass) {
    if (!rendertosurface || !targetsurface || !planet) return;
    const SectorColourFn fn = pass == 0 ? &Planet::sectorcolour : &Planet::sectormaskcolour;
    if (FAILED(rendertosurface->BeginScene(targetsurface, nullptr))) return;
    // The flag is set for the duration of this nested scene and then put back, as the caller may
    // or may not be inside one.
    const uint8_t wasinscene = gInScene;
    gInScene = 1;
    // Depth 0 closes the whole target to the depth test; each upper quarter is opened with depth 1
    // just before its own draw.
    gDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 0.0f, 0);
    gDevice->SetTexture(0, nullptr);
    grenable(GR_DEPTHTEST);
    rs(D3DRS_ZENABLE, TRUE);
    grdepthmask(true);
    grdisable(GR_LIGHTING);
    grdisable(GR_BLEND);
    // The loop ends on the world stack, so the pushes and moves that follow act there; the pops at
    // the end run in reverse order.
    for (int32_t stack : {GR_PROJECTION, GR_VIEW, GR_WORLD}) {
        grmatrixmode(stack);
        grpushmatrix();
        grloadidentity();
    }
    rs(D3DRS_CULLMODE, D3DCULL_NONE);
    // The root of one half is the distance from a quarter's centre to its corner, so a disc of
    // radius 1 just covers the square. What spills over falls on closed depth.
    const float s = std::sqrt(0.5f);
    const int32_t half = SYNTH_TARGET / 2;
    grpushmatrix();
    cleardepthrect(0, 0, half, half, 1.0f);
    grtranslate(-0.5f, 0.5f, 0.0f);
    // Direct3D clips depth below 0, so only the half with positive z is drawn here. The second
    // draw turns y and z round to show the other half.
    grscale(s, s, 0.01f * s);
    planet->drawsectors(1, fn);
    grpopmatrix();
    cleardepthrect(0, 0, half, half, 0.0f);
    grpushmatrix();
    cleardepthrect(half, 0, SYNTH_TARGET, half, 1.0f);
    grtranslate(0.5f, 0.5f, 0.0f);
    grscale(s, -s, -0.01f * s);
    planet->drawsectors(1, fn);
    grpopmatrix();
    // The last draw runs under the identity matrices and is not confined to a quarter, so depth is
    // opened everywhere.
    gDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    planet->drawsectors(2, fn);
    grpopmatrix();
    grmatrixmode(GR_VIEW);
    grpopmatrix();
    grmatrixmode(GR_PROJECTION);
    grpopmatrix();
    grmatrixmode(GR_WORLD);
    grdisable(GR_BLEND);
    gInScene = wasinscene;
    rendertosurface->EndScene(D3DX_FILTER_NONE);
    // Depth writes are left off on return; a later draw that needs them must turn them on.
    grdepthmask(false);
}

void PlanetTextureSynth::readback(uint8_t* buffer) {
    // The buffer must hold SYNTH_READBACK bytes. It stays zero when the copy cannot be made; a
    // zero mask gives zero weights, so only set L shows.
    std::memset(buffer, 0, SYNTH_READBACK);
    if (!readbacktexture || !targetsurface) return;
    IDirect3DSurface9* level = nullptr;
    if (FAILED(readbacktexture->GetSurfaceLevel(0, &level))) return;
    gDevice->GetRenderTargetData(targetsurface, level);
    level->Release();
    D3DLOCKED_RECT r;
    if (FAILED(readbacktexture->LockRect(0, &r, nullptr, D3DLOCK_READONLY))) return;
    // Row by row, so a pitch wider than the row never overruns the buffer.
    for (int y = 0; y < SYNTH_TARGET; ++y)
        std::memcpy(buffer + y * SYNTH_TARGET * 4, static_cast<const uint8_t*>(r.pBits) + size_t(y) * r.Pitch,
                    SYNTH_TARGET * 4);
    readbacktexture->UnlockRect(0);
}

void PlanetTextureSynth::synthesise() {
    if (!planet || !colour || !normal) return;
    PlanetImageSet L, R, V;
    // Without its images the synthesis is refused and the textures keep what they had.
    if (!L.load("Lunar") || !R.load("rough") || !V.load(thirdset(*planet))) return;
    std::vector<uint8_t> M(SYNTH_READBACK), K(SYNTH_READBACK), OC(SYNTH_TEXELS), ON(SYNTH_TEXELS);
    // Both passes draw into the same target, so the colours must be read back before the mask
    // replaces them.
    renderpass(0);
    readback(M.data());
    renderpass(1);
    readback(K.data());
    // Sixteen bands of 64 rows cover the image. The textures are not touched until all are mixed,
    // so leaving from inside the loop keeps their contents.
    for (int32_t first = 0; first < SYNTH_SIZE; first += SYNTH_BAND) {
        // An image that cannot be read to its end refuses the synthesis as a missing one does.
        if (!L.readband(first, SYNTH_BAND) || !R.readband(first, SYNTH_BAND) ||
            !V.readband(first, SYNTH_BAND))
            return;
        mixplanetrows(M.data(), K.data(), L, R, V, first, SYNTH_BAND, OC.data(), ON.data());
    }
    L.close();
    R.close();
    V.close();
    filltexturemips(colour, OC.data());
    filltexturemips(normal, ON.data());
    const int32_t si = systemof(planet);
    createfolders(userpath(cachename('C', si, planet->index)));
    // The normal file follows only a successful colour file, since loadcache needs both. The
    // textures are already filled, so a failed write does not affect the current view.
    if (writecachefile(cachename('C', si, planet->index), colour))
        writecachefile(cachename('N', si, planet->index), normal);
}

// The fixed seed gives the same table each time, and restoring the state keeps the game's own
// random sequence unchanged.
void initnoisetable() {
    const uint32_t state = gamerandstate();
    gamesrand(7654567u);
    for (float& v : gNoiseTable) v = float(gamerand()) * 3.051851e-05f;
    gamesrand(state);
    // The last column and row repeat the first ones, so the table tiles without a seam with a
    // period of 63; the corners 63, 4032 and 4095 all equal entry 0.
    for (int r = 0; r < NOISE_SIDE; ++r)
        gNoiseTable[r * NOISE_SIDE + NOISE_SIDE - 1] = gNoiseTable[r * NOISE_SIDE];
    for (int c = 0; c < NOISE_SIDE; ++c) gNoiseTable[(NOISE_SIDE - 1) * NOISE_SIDE + c] = gNoiseTable[c];
    gNoiseTable[NOISE_SIDE - 1] = gNoiseTable[(NOISE_SIDE - 1) * NOISE_SIDE] =
        gNoiseTable[NOISE_SIDE * NOISE_SIDE - 1] = gNoiseTable[0];
}

// The index is row x 64 + column; outside the table the answer is 0 rather than a wrapped entry.
float noisevalue(int index) {
    return index >= 0 && index < NOISE_SIDE * NOISE_SIDE ? gNoiseTable[index] : 0.0f;
}
