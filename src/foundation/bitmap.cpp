/*
 * Reads 24-bit BMP files through the data-file layer and writes 32-bit pixels back out as 24-bit
 * BMPs. Both whole-image loads go through openrows, which checks the header before anything is
 * sized from it, then readstoredrows, then closerows; band readers make the same calls themselves.
 * Pack entries share one handle per channel, so no other entry may be opened on that channel
 * between openrows and the last band read. Writing builds the complete file in memory and hands it
 * to replacefile.
 */
#include "foundation/bitmap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/packfile.h"
#include "foundation/userfolder.h"
#include "platform/d3d9/d3d9.h"

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The header the writer fills in: everything but the file size, width, height and image size.
const uint8_t kHeaderTemplate[54] = {
    'B', 'M', 0, 0, 0,    0,    0, 0, 0,    0,    54, 0, 0,    0,  // magic, size, reserved, data offset
    40,  0,   0, 0, 0x00, 0x05, 0, 0, 0xC0, 0x03, 0,  0, 1,    0,
    24,  0,  // info size, 1280 x 960, planes, bits
    0,   0,   0, 0, 0,    0,    0, 0, 0xC4, 0x0E, 0,  0, 0xC4, 0x0E,
    0,   0,                            // compression, image size, 3780 ppm
    0,   0,   0, 0, 0,    0,    0, 0,  // colours used, important
};

// Works in place on three-byte pixels and steps by stride, so the padding at the end of each row
// is left alone. Applying it twice restores the original order.
void swapredblue(uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = pixels + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < width; ++x, p += 3) {
            uint8_t t = p[0];
            p[0] = p[2];
            p[2] = t;
        }
    }
}

// Writes one file: the header, then each row from the last source row to the first, made of
// the given byte of each 32-bit pixel (-1: bytes 0, 1, 2; else that byte three times).
bool writerows(const std::string& path, const uint8_t header[54], const uint8_t* src, int pitch, int width,
               int height, size_t rowsize, int channel) {
    std::string file(reinterpret_cast<const char*>(header), 54);
    file.reserve(54 + rowsize * size_t(height));
    // Only the first width * 3 bytes are ever written below, so the padding stays zero in every
    // row.
    std::vector<uint8_t> row(rowsize, 0);
    // A BMP with a positive height stores its bottom row first, while the source has its top row
    // first.
    for (int y = height - 1; y >= 0; --y) {
        // The pitch may be larger than width * 4, so rows are found by pitch and not by pixel
        // count.
        const uint8_t* s = src + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const uint8_t* px = s + size_t(x) * 4;
            uint8_t* d = &row[size_t(x) * 3];
            if (channel < 0) {
                d[0] = px[0];
                d[1] = px[1];
                d[2] = px[2];
            } else {
                d[0] = d[1] = d[2] = px[channel];
            }
        }
        file.append(reinterpret_cast<const char*>(row.data()), rowsize);
    }
    return replacefile(path, file);
}

}  // namespace

Bitmap::Bitmap(const char* name) { load(name); }

void Bitmap::freepixels() {
    std::free(pixels);
    pixels = nullptr;
}

// Drops the previous image and handle first, so a failed open leaves neither pixels nor a file.
// The sizes are assigned only once every check has passed.
bool Bitmap::openrows(const char* name) {
    freepixels();
    closerows();
    file = packfopen(name, "rb");
    if (!file) return false;
    // Stays -1 when the seek fails, which the length test below then refuses.
    long length = -1;
    if (packfseek(file, 0, SEEK_END) == 0) length = packftell(file);
    uint8_t h[54];
    if (length < 54 || packfseek(file, 0, SEEK_SET) != 0 || packfread(h, 54, 1, file) != 1) {
        closerows();
        return false;
    }
    // Skips the two magic bytes, so file offset n is found at header[n - 2].
    std::memcpy(header, h + 2, 52);
    const uint32_t offset = le32(h + 10);
    const int32_t w = int32_t(le32(h + 18));
    const int32_t ht = int32_t(le32(h + 22));
    // Rounds up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to 16. A negative width
    // wraps to a huge value here, but the w <= 0 test refuses it.
    const uint64_t rowbytes = (uint64_t(w) * 3 + 3) & ~uint64_t(3);
    // The sign tests come before the size sum, so the product is formed from positive values only;
    // with both factors below 2^31 it cannot overflow 64 bits. The row limit lets stride fit an
    // int32_t.
    if (h[0] != 'B' || h[1] != 'M' || le16(h + 28) != 24 || le32(h + 30) != 0 || w <= 0 || ht <= 0 ||
        offset < 54 || rowbytes > INT32_MAX ||
        uint64_t(offset) + rowbytes * uint64_t(ht) > uint64_t(length)) {
        closerows();
        return false;
    }
    width = w;
    height = ht;
    stride = int32_t(rowbytes);
    dataoffset = offset;
    return true;
}

bool Bitmap::readstoredrows(int32_t first, int32_t count, uint8_t* out) {
    // Written as height - count because first + count could overflow for large arguments.
    if (!file || !out || first < 0 || count < 0 || first > height - count) return false;
    const uint64_t at = uint64_t(dataoffset) + uint64_t(first) * uint64_t(stride);
    // packfseek takes a 32-bit signed offset, so rows starting beyond that cannot be reached.
    if (at > INT32_MAX) return false;
    // A read of zero bytes returns 0 items, which the test below would take for a failure.
    if (count == 0) return true;
    return packfseek(file, int32_t(at), SEEK_SET) == 0 &&
           packfread(out, size_t(stride) * size_t(count), 1, file) == 1;
}

bool Bitmap::readrowsrgb(int32_t first, int32_t count, uint8_t* out) {
    if (!readstoredrows(first, count, out)) return false;
    // Passes count as the height, since out holds only the band just read.
    swapredblue(out, width, count, stride);
    return true;
}

void Bitmap::closerows() {
    if (file) packfclose(file);
    file = nullptr;
}

// The file's pixels as stored (blue, green, red); load and loadrgb differ only in the order.
bool Bitmap::readstored(const char* name) {
    if (!openrows(name)) return false;
    // Allocated with malloc because freepixels releases it with free. The size is bounded by the
    // file length that openrows checked.
    pixels = static_cast<uint8_t*>(std::malloc(size_t(stride) * size_t(height)));
    const bool ok = pixels && readstoredrows(0, height, pixels);
    closerows();
    if (!ok) freepixels();
    return ok;
}

bool Bitmap::loadrgb(const char* name) {
    if (!readstored(name)) return false;
    swapredblue(pixels, width, height, stride);
    return true;
}

bool Bitmap::load(const char* name) { return readstored(name); }

const char* channelimagename(const char* name, char c) {
    static char buffer[256];
    std::strncpy(buffer, name ? name : "", 255);
    buffer[255] = 0;
    // Finds where the suffix goes: "GUI/x.bmp" has 9 characters, so base is 5. A name under four
    // characters is dropped entirely, leaving just the suffix.
    size_t base = std::strlen(buffer);
    base = base >= 4 ? base - 4 : 0;
    // The suffix needs six characters and a zero byte; from 249 the zero lands on index 255, the
    // last one.
    if (base > 255 - 6) base = 255 - 6;
    buffer[base] = '_';
    buffer[base + 1] = c;
    std::memcpy(buffer + base + 2, ".BMP", 5);
    return buffer;
}

bool writebmp(const char* path, const void* pixels, int pitch, int width, int height, bool withalpha) {
    // The width limit keeps width * 4 inside an int.
    if (!path || !pixels || width <= 0 || height <= 0 || width > 0x3FFFFFFF / 4) return false;
    const uint64_t rowsize = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    const uint64_t imagesize = rowsize * uint64_t(height);
    // The header stores the file size in 32 bits, so a larger image is refused before anything is
    // written.
    if (54 + imagesize > UINT32_MAX) return false;
    uint8_t header[54];
    std::memcpy(header, kHeaderTemplate, 54);
    // Fills the fields at their header offsets: file size at 2, width at 18, height at 22, image
    // size at 34.
    put32(header + 2, uint32_t(54 + imagesize));
    put32(header + 18, uint32_t(width));
    put32(header + 22, uint32_t(height));
    put32(header + 34, uint32_t(imagesize));

    const auto* src = static_cast<const uint8_t*>(pixels);
    bool ok = writerows(path, header, src, pitch, width, height, size_t(rowsize), -1);
    if (withalpha) {
        std::string p(path);
        std::string alpha = p.substr(0, p.size() >= 4 ? p.size() - 4 : 0) + "_A.BMP";
        // Channel 3 is the alpha byte. The same header serves because both files have equal
        // dimensions, and the outcome does not affect the returned value.
        writerows(alpha, header, src, pitch, width, height, size_t(rowsize), 3);
    }
    return ok;
}

void savetexturebmp(const char* path, IDirect3DTexture9* texture, bool withalpha) {
    if (!texture) return;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return;
    // Only 32-bit texels can be read as blue, green, red, alpha.
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return;
    D3DLOCKED_RECT locked{};
    // Once this lock succeeds, every path must reach UnlockRect, so nothing below returns early.
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK))) return;
    if (locked.pBits)
        writebmp(path, locked.pBits, locked.Pitch, int(desc.Width), int(desc.Height), withalpha);
    texture->UnlockRect(0);
}
