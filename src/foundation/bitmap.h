// Uncompressed 24-bit BMP images: read from the data files, written to the disk.
#pragma once

#include <cstdint>
#include <cstdio>

struct IDirect3DTexture9;

// One image in memory. The buffer holds stride * height bytes: the rows as the file stores them
// (bottom row first), three bytes per pixel, each row padded to a multiple of 4 bytes.
class Bitmap {
  public:
    Bitmap() = default;
    // Loads the image with load(); pixels stays null when the file is missing or not a bitmap
    // this reader takes.
    explicit Bitmap(const char* name);
    ~Bitmap() {
        freepixels();
        closerows();
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Reads the image with its pixels in red, green, blue order. Accepted: "BM", 24 bits per
    // pixel, no compression, width and height above 0, and every pixel byte inside the file.
    // Anything else is a failed load: false, no pixels.
    bool loadrgb(const char* name);
    // As loadrgb, with the pixels left in the file's blue, green, red order.
    bool load(const char* name);
    void freepixels();

    // Band reading, for images too large to hold whole: openrows reads and checks the header
    // as load does and keeps the file open; readrowsrgb reads `count` stored rows from row
    // `first` (stride bytes each) into `out` in red, green, blue order; closerows ends it.
    // A failed open leaves nothing open.
    bool openrows(const char* name);
    bool readrowsrgb(int32_t first, int32_t count, uint8_t* out);
    void closerows();

    uint8_t* pixels = nullptr;  // null before a successful load
    FILE* file = nullptr;       // the data-file handle during a load
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;       // width * 3 rounded up to a multiple of 4
    uint8_t header[52] = {};  // the file bytes after the magic

  private:
    bool readstored(const char* name);
    bool readstoredrows(int32_t first, int32_t count, uint8_t* out);
    uint32_t dataoffset = 0;
};

// The name with its last four characters (the extension) replaced by '_', c and ".BMP":
// "GUI/x.bmp" with 'A' gives "GUI/x_A.BMP". The result lives in one static buffer that the next
// call overwrites; a name too long for it is shortened before the suffix.
const char* channelimagename(const char* name, char c);

// Writes 32-bit pixels (blue, green, red, alpha in memory; rows top first, `pitch` bytes apart)
// as a 24-bit BMP on the disk. With alpha, also writes the alpha channel as grey to the path
// with "_A.BMP" in place of its extension. True when the colour file was written.
bool writebmp(const char* path, const void* pixels, int pitch, int width, int height, bool withalpha);

// Writes level 0 of a texture with 32-bit texels through writebmp. Failures are ignored.
void savetexturebmp(const char* path, IDirect3DTexture9* texture, bool withalpha);
