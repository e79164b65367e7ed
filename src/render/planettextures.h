// The close planet's own colour and normal textures: the planet's sectors drawn by the GPU
// into a small target (colours, then a terrain mask), read back, magnified and used to mix
// three tiling image sets; kept per planet in the user folder and read from there next time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"

class Planet;

constexpr int32_t SYNTH_TARGET = 256;        // render target side
constexpr int32_t SYNTH_SIZE = 1024;         // texture and image side
constexpr uint32_t SYNTH_READBACK = 262144;  // 256 rows of 1024 bytes
constexpr uint32_t SYNTH_TEXELS = 4194304;   // 1024 x 1024 texels of 4 bytes

constexpr int32_t SYNTH_BAND = 64;  // image rows read and mixed at a time

// The four images of one kind, read a band of rows at a time: twelve whole images would hold
// 36 MB while the mix needs only the rows it is at.
struct PlanetImageSet {
    Bitmap images[4];  // ".BMP", "_A.BMP", "N.BMP", "N_A.BMP"
    std::string name;
    // The rows of the band read last, red, green, blue; the mix indexes them from its first row.
    const uint8_t* pixels[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<uint8_t> band[4];
    bool opened = false;
    // Checks the four images; false when one is missing or not 1024 x 1024.
    bool load(const std::string& kind);
    bool ready() const;
    // Rows first .. first + count - 1 of each image into `pixels`; false when a read fails.
    bool readband(int32_t first, int32_t count);
    // Closes the images and lets the band go.
    void close();
};

// The image set of the planet's third layer: "lava", "lava3" or "water".
const char* thirdset(const Planet& p);

// The per-texel mixing of the synthesis: readbacks M (colours) and K (terrain mask) of
// 256 x 256 B, G, R, A texels; images of three sets L, R, V; outputs OC and ON of
// 1024 x 1024 B, G, R, A texels.
void mixplanettexels(const uint8_t* M, const uint8_t* K, const PlanetImageSet& L, const PlanetImageSet& R,
                     const PlanetImageSet& V, uint8_t* OC, uint8_t* ON);
// The same for output rows first .. first + count - 1 only, with the sets' pixels holding just
// those image rows.
void mixplanetrows(const uint8_t* M, const uint8_t* K, const PlanetImageSet& L, const PlanetImageSet& R,
                   const PlanetImageSet& V, int32_t first, int32_t count, uint8_t* OC, uint8_t* ON);

// The cache file names of a planet.
std::string cachename(char which, int32_t system, int32_t planet);
// Every level of the texture, pitch x height bytes each, from level 0 down.
bool writetexturelevels(FILE* file, IDirect3DTexture9* texture);
// Reads the levels back; false, with the texture untouched, when the file's size is not
// exactly what the levels take.
bool readtexturelevels(FILE* file, IDirect3DTexture9* texture);
// Bytes that the levels of the texture take in a cache file.
long texturelevelbytes(IDirect3DTexture9* texture);

class PlanetTextureSynth {
  public:
    static PlanetTextureSynth& get();
    HRESULT createdeviceobjects();
    void releasedeviceobjects();
    void update();
    bool loadcache();
    void synthesise();
    void renderpass(int32_t pass);
    void readback(uint8_t* buffer);

    ID3DXRenderToSurface* rendertosurface = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetsurface = nullptr;
    IDirect3DTexture9* readbacktexture = nullptr;
    IDirect3DTexture9* colour = nullptr;
    IDirect3DTexture9* normal = nullptr;
    Planet* planet = nullptr;  // the planet being made
};

constexpr int32_t NOISE_SIDE = 64;
extern float gNoiseTable[NOISE_SIDE * NOISE_SIDE];
void initnoisetable();
