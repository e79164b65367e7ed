// The texture table: 24-bit bitmaps become A8R8G8B8 textures with full mip chains, handed out
// as small integer ids (the index in the table, in order of first loading). A file name loads
// once; the same name gives the same id. Channel images (_R, _G, _B, _A), height maps (_H),
// two-channel normal maps (_N) and sky-ball strips (_C) follow from the file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IDirect3DTexture9;

// Standard texture slots of gTextureIds (loadtextures fills 0..22).
constexpr int32_t TEX_FONT = 0;
constexpr int32_t TEX_FRAME = 1;
constexpr int32_t TEX_FRAMELIGHT = 2;
constexpr int32_t TEX_ASTEROID = 3;
constexpr int32_t TEX_FLAGS = 4;
constexpr int32_t TEX_SPACEICONS = 5;
constexpr int32_t TEX_DESIGNICONS = 6;
constexpr int32_t TEX_BUTTONUP = 7;
constexpr int32_t TEX_BUTTONOVER = 8;
constexpr int32_t TEX_BUTTONDOWN = 9;
constexpr int32_t TEX_BUTTONDOWN2 = 10;
constexpr int32_t TEX_TITLESPLASH = 11;
constexpr int32_t TEX_TITLEIMAGE = 12;
constexpr int32_t TEX_BUILDINGIMAGES = 13;
constexpr int32_t TEX_RESEARCHICONS = 14;
constexpr int32_t TEX_CLOUD = 15;
constexpr int32_t TEX_STARS = 16;
constexpr int32_t TEX_STAR = 17;
constexpr int32_t TEX_ATMOS = 18;
constexpr int32_t TEX_PLANET = 19;
constexpr int32_t TEX_LIGHT = 20;
constexpr int32_t TEX_CLOUDS = 21;
constexpr int32_t TEX_HALO = 22;
constexpr int32_t TEX_STANDARDCOUNT = 23;
constexpr int32_t TEX_SLOTCOUNT = 26;  // 23..25 hold the title images

struct TextureSize {
    int32_t width;
    int32_t height;
};

struct TextureEntry {
    std::string name;  // as last loaded, case kept
    TextureSize size = {0, 0};
    IDirect3DTexture9* texture = nullptr;  // owned; null when the entry has none
    // Named but not read yet: its image is decoded and uploaded when it is first used.
    bool pending = false;

    ~TextureEntry();
    // Writes the texel buffer (size.width x size.height x 4 bytes, reduced in place) into every level.
    static void fillmips(TextureEntry* entry, uint8_t* texels);
};

class Texturehandler {
  public:
    Texturehandler();
    ~Texturehandler();
    Texturehandler(const Texturehandler&) = delete;
    Texturehandler& operator=(const Texturehandler&) = delete;

    static Texturehandler* get();

    int32_t load(const char* file, bool reload);
    int32_t loadtexture(const char* file) { return load(file, false); }
    void reload(int32_t id, const char* file);
    void build(TextureEntry* entry, const char* file);
    void bind(int32_t id, uint32_t stage);
    TextureSize* getsize(int32_t id);
    IDirect3DTexture9* gettexture(int32_t id);
    const char* getname(int32_t id);
    void clear();
    void loadtextures();
    int32_t gettextureid(int32_t slot);
    int32_t count() const { return int32_t(mEntries.size()); }

  private:
    TextureEntry* entry(int32_t id);
    TextureEntry* ready(int32_t id);
    void request(TextureEntry* entry, const char* file);
    std::vector<TextureEntry*> mEntries;
};

extern Texturehandler* gTexturehandler;
extern int32_t gTextureIds[TEX_SLOTCOUNT];
extern int32_t gPictureCache[3];  // least to most recently used
extern int32_t gCloudChoice;
extern const char* const gCloudFiles[5];
extern const char* const gLogoImage;
extern const char* const gStandardTextureFiles[TEX_STANDARDCOUNT];
extern const char* const gTitleImageFiles[3];

void loadtitletextures();
int32_t setcloudtexture(int32_t choice);
int32_t loadpicture(const char* file);
void filltexturemips(IDirect3DTexture9* texture, uint8_t* texels);

// The texel rules, exposed for the planet texture builder and the tests. Each turns w x h
// pixels (blue, green, red, rows bottom first) into w x h texels (blue, green, red, alpha).
// A channel pointer is null when that image is absent or of another size.
void buildordinarytexels(uint8_t* out, const uint8_t* base, const uint8_t* r, const uint8_t* g,
                         const uint8_t* b, const uint8_t* a, int32_t w, int32_t h);
void buildheighttexels(uint8_t* out, const uint8_t* base, const uint8_t* a, int32_t w, int32_t h);
void buildnormaltexels(uint8_t* out, const uint8_t* base, const uint8_t* a, int32_t w, int32_t h);
void buildskyballtexels(uint8_t* out, const uint8_t* base, int32_t w, int32_t h);
