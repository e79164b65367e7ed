// D3DX textures from memory and files, sprites, fonts and render-to-surface, drawn and read back.
#include <cstdio>

#include "d3d_fixture.h"

namespace {

// Builds small BMP and DDS files in memory, loads them through D3DX and compares the decoded
// texels, then draws sprites, text and off-screen scenes and reads the pixels back. The builders
// write header fields at fixed offsets with put16() and put32(), so a test can take a good file
// and spoil one field. load() passes the bytes to D3DX and level0() copies the largest mip level
// out for comparison. Drawing tests clear to black first, so stray or missing pixels show up.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Shifts put the low byte first whatever the byte order of the machine, as both file formats
    // require.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    // A write that does not fit is dropped whole: at offset 54 a vector of 57 bytes stays
    // unchanged, because 58 bytes are needed.
    if (at + 4 <= b.size()) std::memcpy(b.data() + at, bytes, 4);
}

// A 24-bit bottom-up BMP of w x h pixels from packed RGB words, row 0 the top.
std::vector<uint8_t> bmp24(UINT w, UINT h, const std::vector<uint32_t>& rgb) {
    // BMP rows are padded to a multiple of four bytes: 2 pixels take 6 bytes and fill 8, 3 pixels
    // take 9 and fill 12.
    size_t row = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> b(54 + row * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, w);
    // A positive height marks the rows as stored from the bottom up.
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, 24);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            uint32_t c = rgb[y * w + x];
            // Turns the top-first input upside down. In a 2 x 2 image rows are 8 bytes long, so
            // row 0 goes to offset 62 and row 1 to offset 54.
            size_t at = 54 + (h - 1 - y) * row + x * 3;
            // The file stores blue, green, red, which is the packed word from its low byte
            // upwards.
            b[at] = static_cast<uint8_t>(c);
            b[at + 1] = static_cast<uint8_t>(c >> 8);
            b[at + 2] = static_cast<uint8_t>(c >> 16);
        }
    return b;
}

// A 32-bit DDS with bytes red, green, blue, alpha in memory, top row first.
std::vector<uint8_t> ddsrgba(UINT w, UINT h, const std::vector<uint32_t>& argb) {
    // The four magic bytes and the 124-byte header come before the pixels.
    std::vector<uint8_t> b(128 + w * h * 4, 0);
    std::memcpy(b.data(), "DDS ", 4);
    put32(b, 4, 124);
    // Marks the caps, height, width and pixel format fields as filled in.
    put32(b, 8, 0x1007);
    put32(b, 12, h);
    put32(b, 16, w);
    put32(b, 76, 32);
    // Declares uncompressed RGB with alpha, so the bit count and the four masks that follow apply.
    put32(b, 80, 0x41);
    put32(b, 88, 32);
    // The masks put red in the lowest byte, the reverse of D3DCOLOR, so the loader has to swap red
    // and blue.
    put32(b, 92, 0x000000FF);
    put32(b, 96, 0x0000FF00);
    put32(b, 100, 0x00FF0000);
    put32(b, 104, 0xFF000000);
    put32(b, 108, 0x1002);
    for (size_t i = 0; i < argb.size(); ++i) {
        // For example, 0x80FF0000 is stored as the bytes FF 00 00 80.
        uint32_t c = argb[i];
        b[128 + i * 4] = static_cast<uint8_t>(c >> 16);
        b[128 + i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        b[128 + i * 4 + 2] = static_cast<uint8_t>(c);
        b[128 + i * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
    return b;
}

// Reads texels as 32-bit words, so the texture must have a 32-bit format.
std::vector<D3DCOLOR> level0(IDirect3DTexture9* t) {
    D3DSURFACE_DESC d;
    t->GetLevelDesc(0, &d);
    D3DLOCKED_RECT lr;
    std::vector<D3DCOLOR> out;
    // An empty result makes the caller's comparison fail without reading through an invalid
    // pointer.
    if (t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return out;
    for (UINT y = 0; y < d.Height; ++y) {
        // Rows are found through the pitch, since the driver may leave padding after the last
        // texel.
        auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
        out.insert(out.end(), row, row + d.Width);
    }
    t->UnlockRect(0);
    return out;
}

// Asks for one mip level and leaves the size and format to the file. The managed pool lets
// level0() lock the result. A key of 0 turns colour keying off.
HRESULT load(IDirect3DDevice9* dev, const std::vector<uint8_t>& file, IDirect3DTexture9** t, D3DCOLOR key = 0,
             D3DXIMAGE_INFO* info = nullptr) {
    return D3DXCreateTextureFromFileInMemoryEx(dev, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                               D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_DEFAULT, D3DX_DEFAULT, key, info, nullptr, t);
}

}  // namespace

TEST_F(D3DTest, BmpLoadsWithItsTopRowFirst) {
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(load(dev, bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}), &t, 0, &info), D3D_OK);
    EXPECT_EQ(info.Width, 2u);
    // The info describes the file, which is 24-bit, while the texture made from it is the 32-bit
    // X8R8G8B8 checked below.
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
    D3DSURFACE_DESC d;
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
    // The file has no alpha, so it reads back as FF.
    EXPECT_EQ(level0(t), (std::vector<D3DCOLOR>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}));
    t->Release();
}

TEST_F(D3DTest, DdsWithAlphaAndColourKey) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(load(dev, ddsrgba(2, 1, {0x80FF0000, 0xFF00FF00}), &t), D3D_OK);
    D3DSURFACE_DESC d;
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(level0(t), (std::vector<D3DCOLOR>{0x80FF0000, 0xFF00FF00}));
    t->Release();
    // The key carries FF as its alpha because it is matched against texels that were opened out to
    // opaque ones.
    ASSERT_EQ(load(dev, bmp24(2, 1, {0xFF00FF, 0x112233}), &t, 0xFFFF00FF), D3D_OK);
    EXPECT_EQ(level0(t), (std::vector<D3DCOLOR>{0x00000000, 0xFF112233}))
        << "keyed texels turn transparent black";
    t->Release();
    // Non-power-of-two images grow to the next power by default, or keep their size.
    ASSERT_EQ(load(dev, bmp24(3, 1, {1, 2, 3}), &t), D3D_OK);
    t->GetLevelDesc(0, &d);
    // The next power of two after 3 is 4.
    EXPECT_EQ(d.Width, 4u);
    t->Release();
}

TEST_F(D3DTest, BadImagesAreRefusedWhole) {
    std::vector<uint8_t> good = bmp24(4, 4, std::vector<uint32_t>(16, 0xFFFFFF));
    // The header still promises 4 rows of 12 bytes, 102 bytes with the headers, but 92 remain.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> huge = good;
    // The width field now calls for rows of 300000 bytes, far more than the file holds.
    put32(huge, 18, 100000);
    std::vector<uint8_t> negativewidth = good;
    put32(negativewidth, 18, static_cast<uint32_t>(-4));
    std::vector<uint8_t> rle = good;
    // Offset 30 is the compression field, and 1 announces run-length coding.
    put32(rle, 30, 1);
    std::vector<uint8_t> dds = ddsrgba(2, 2, {1, 2, 3, 4});
    // Exactly one pixel is missing from the end.
    std::vector<uint8_t> ddsshort(dds.begin(), dds.end() - 4);
    std::vector<uint8_t> dxt = dds;
    // The flag now says that a four-character code describes the pixels, in place of the RGB
    // masks.
    put32(dxt, 80, 0x4);  // compressed
    std::vector<uint8_t> junk = {'x', 'y', 'z'};
    for (const auto* f : {&truncated, &huge, &negativewidth, &rle, &ddsshort, &dxt, &junk}) {
        // The dummy pointer shows that a refused load clears its output and does not leave it as
        // it was.
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(load(dev, *f, &t), D3DXERR_INVALIDDATA);
        EXPECT_EQ(t, nullptr);
    }
    IDirect3DTexture9* t = nullptr;
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileExW(dev, L"/nonexistent/skin.dds", D3DX_DEFAULT, D3DX_DEFAULT,
                                                    1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                    D3DX_DEFAULT, 0, nullptr, nullptr, &t)));
    EXPECT_EQ(t, nullptr);
}

namespace {

// A 32-bit BI_BITFIELDS BMP of one row: the masks follow a 40-byte header or sit inside a
// larger one; `stored` holds the pixels as the file stores them.
std::vector<uint8_t> bmp32bitfields(uint32_t headersize, const uint32_t masks[3],
                                    const std::vector<uint32_t>& stored) {
    // With a 40-byte header the three masks add 12 bytes, so pixels start at 66. A 108-byte header
    // already contains them, so pixels start at 122.
    const size_t pixels = 14 + headersize + (headersize == 40 ? 12 : 0);
    std::vector<uint8_t> b(pixels + stored.size() * 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(pixels));
    put32(b, 14, headersize);
    put32(b, 18, static_cast<uint32_t>(stored.size()));
    put32(b, 22, 1);
    put16(b, 26, 1);
    put16(b, 28, 32);
    // Compression 3 is BI_BITFIELDS: the channels are to be read through the masks.
    put32(b, 30, 3);
    // Offset 54 serves both layouts, being the end of a 40-byte header and also the place of the
    // mask fields inside a larger one.
    for (int i = 0; i < 3; ++i) put32(b, 54 + 4 * static_cast<size_t>(i), masks[i]);
    // Pixels of four bytes need no row padding.
    for (size_t i = 0; i < stored.size(); ++i) put32(b, pixels + 4 * i, stored[i]);
    return b;
}

}  // namespace

TEST_F(D3DTest, BitfieldsBmpDecodesThroughItsMasks) {
    // Red in the top byte, green, then blue, the low byte unused: the order a plain 32-bit
    // file would read as other colours.
    const uint32_t shifted[3] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u};
    // Five, six and five bits: each channel scales to the full byte.
    const uint32_t narrow[3] = {0x0000F800u, 0x000007E0u, 0x0000001Fu};
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<D3DCOLOR> texels;
    };
    // In the last row 0x041F has 32 of 63 in green and 31 of 31 in blue. Scaled to a byte, 32 *
    // 255 / 63 is about 130, or 0x82, and blue becomes FF, giving 0xFF0082FF.
    const Case cases[] = {
        {"masks after the header",
         bmp32bitfields(40, shifted, {0x12345600u, 0xFF000000u}),
         {0xFF123456u, 0xFFFF0000u}},
        {"masks inside a larger header",
         bmp32bitfields(108, shifted, {0x00FF0000u, 0x0000FF00u}),
         {0xFF00FF00u, 0xFF0000FFu}},
        {"narrow masks", bmp32bitfields(40, narrow, {0x0000F800u, 0x0000041Fu}), {0xFFFF0000u, 0xFF0082FFu}},
    };
    for (const Case& c : cases) {
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(load(dev, c.file, &t), D3D_OK) << c.what;
        EXPECT_EQ(level0(t), c.texels) << c.what;
        t->Release();
    }
}

TEST_F(D3DTest, BmpHeadersAndSizesAreCheckedBeforeUse) {
    const std::vector<uint8_t> good = bmp24(4, 4, std::vector<uint32_t>(16, 0xFFFFFF));
    // Takes the file by value, so each case spoils its own copy and good stays intact.
    auto with = [&](std::vector<uint8_t> b, size_t at, uint32_t v) {
        put32(b, at, v);
        return b;
    };
    const uint32_t shifted[3] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u};
    // The red mask has two separate runs of bits, so no single shift and width describes it.
    const uint32_t gappy[3] = {0xF0F00000u, 0x0000FF00u, 0x000000FFu};
    const uint32_t none[3] = {0, 0x0000FF00u, 0x000000FFu};
    // Offset 30 falls inside the headers, which end at 54, and offset 54 falls on the masks, which
    // end at 66. INT_MIN has no positive counterpart in 32 bits, so turning it into a row count
    // would overflow. A height of -100000 means 100000 rows from the top down.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"pixels inside the info header", with(good, 10, 30)},
        {"pixels over the bitfield masks", with(bmp32bitfields(40, shifted, {0, 0}), 10, 54)},
        {"a height of INT_MIN", with(good, 22, 0x80000000u)},
        {"a height past the largest side", with(good, 22, static_cast<uint32_t>(-100000))},
        {"a mask with a gap", bmp32bitfields(40, gappy, {0, 0})},
        {"an empty mask", bmp32bitfields(40, none, {0, 0})},
    };
    for (const auto& c : cases) {
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(load(dev, c.file, &t), D3DXERR_INVALIDDATA) << c.what;
        EXPECT_EQ(t, nullptr) << c.what;
    }
    // A top-down file still loads.
    IDirect3DTexture9* t = nullptr;
    // bmp24() stored the bottom row, 0x445566, first. Changing the height to -2 makes the first
    // stored row the top one, so the image comes out flipped.
    ASSERT_EQ(load(dev, with(bmp24(1, 2, {0x112233, 0x445566}), 22, static_cast<uint32_t>(-2)), &t), D3D_OK);
    EXPECT_EQ(level0(t), (std::vector<D3DCOLOR>{0xFF445566u, 0xFF112233u}));
    t->Release();
}

TEST_F(D3DTest, TextureFromFileWithFullMipChain) {
    std::string path = testing::TempDir() + "d3dx_tex.bmp";
    // One colour throughout, so filtering down to smaller levels must give that same colour back.
    std::vector<uint8_t> file = bmp24(4, 4, std::vector<uint32_t>(16, 0x204080));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    // Widens character by character, which is correct for a plain ASCII path.
    std::wstring wpath(path.begin(), path.end());
    IDirect3DTexture9* t = nullptr;
    // D3DX_DEFAULT as the level count asks for the whole chain: 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(D3DXCreateTextureFromFileExW(dev, wpath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           nullptr, nullptr, &t),
              D3D_OK);
    EXPECT_EQ(t->GetLevelCount(), 3u);
    D3DLOCKED_RECT lr;
    // Level 2 is a single texel, so its first word is all there is to read.
    ASSERT_EQ(t->LockRect(2, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<D3DCOLOR*>(lr.pBits), 0xFF204080u)
        << "the smallest level is filtered from the image";
    t->UnlockRect(2);
    t->Release();
    std::remove(path.c_str());
}

TEST_F(D3DTest, SpriteDrawsTexelsOneToOneThroughItsTransform) {
    IDirect3DTexture9* tex = maketexture(dev, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev, &sprite), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    // No transform has been set yet, so this is a position in pixels.
    D3DXVECTOR3 pos(10, 20, 0);
    sprite->Draw(tex, nullptr, nullptr, &pos, 0xFFFFFFFF);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 4, 4, 1);
    // Applies to later draws; the sprite already queued must keep its own place and size, as the
    // pixels at (10, 20) confirm.
    sprite->SetTransform(&scale);
    // Right and bottom are exclusive, so this selects the one green texel at (1, 0).
    RECT green = {1, 0, 2, 1};
    D3DXVECTOR3 at(8, 8, 0);  // (32, 32) after the transform
    sprite->Draw(tex, &green, nullptr, &at, 0x80FFFFFF);
    ASSERT_EQ(sprite->End(), D3D_OK);
    dev->EndScene();
    EXPECT_EQ(pixel(10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(11, 20), 0x00FF00u);
    EXPECT_EQ(pixel(10, 21), 0x0000FFu);
    EXPECT_EQ(pixel(11, 21), 0xFFFFFFu);
    EXPECT_EQ(pixel(9, 20), 0u);
    // Scaled 4 x and tinted to half alpha; (34, 33) lies where linear filtering is clamped
    // to the one texel.
    EXPECT_LE(channeldiff(pixel(34, 33), 0x008000), 2) << std::hex << pixel(34, 33);
    // One texel scaled by 4 covers columns 32 to 35, so 36 is the first one outside.
    EXPECT_EQ(pixel(36, 33), 0u);
    DWORD v;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u) << "End restores the device state";
    sprite->Release();
    // The count drops to 0 only if the sprite gave back any reference it took on the texture.
    EXPECT_EQ(tex->Release(), 0u);
}

TEST_F(D3DTest, FontMeasuresAndDrawsInsideItsRectangle) {
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(dev, 14, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &font),
              D3D_OK);
    RECT one = {0, 0, 0, 0};
    // DT_CALCRECT measures and widens the rectangle without drawing, so no scene needs to be open.
    // The result is the text height, one line of 14.
    INT h = font->DrawTextW(nullptr, L"Hello", -1, &one, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFF);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(one.bottom, 14);
    EXPECT_GT(one.right, 20);
    RECT two = {0, 0, 0, 0};
    font->DrawTextW(nullptr, L"HelloHello", -1, &two, DT_CALCRECT, 0xFFFFFFFF);
    // Twice the text should be twice as wide, give or take a pixel of rounding.
    EXPECT_NEAR(two.right, 2 * one.right, 1);
    RECT lines = {0, 0, 0, 0};
    EXPECT_EQ(font->DrawTextW(nullptr, L"a\nb", -1, &lines, DT_CALCRECT, 0xFFFFFFFF), 28);
    // Wide enough for one word but not two, so word breaking gives three lines, 3 * 14 = 42.
    RECT narrow = {0, 0, one.right + 5, 0};
    EXPECT_EQ(
        font->DrawTextW(nullptr, L"Hello Hello Hello", -1, &narrow, DT_CALCRECT | DT_WORDBREAK, 0xFFFFFFFF),
        42);

    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->BeginScene();
    // The box is 48 pixels wide, too narrow for twelve capital Ms, so centred text would spill
    // over both sides unless it is clipped.
    RECT box = {8, 20, 56, 44};
    EXPECT_EQ(font->DrawTextW(nullptr, L"MMMMMMMMMMMM", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                              0xFFFFFF00),
              14);
    dev->EndScene();
    auto px = readback();
    int inside = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The top byte is masked off because it is not part of the visible colour.
            bool lit = (px[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] & 0xFFFFFF) != 0;
            bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 40) << "glyphs drawn";
    EXPECT_EQ(outside, 0) << "clipped to the rectangle";
    // A count of 0 shows that drawing left no reference to the font behind.
    EXPECT_EQ(font->Release(), 0u);
}

TEST_F(D3DTest, RenderToSurfaceDrawsIntoTheTargetAndRestoresTheBackBuffer) {
    IDirect3DTexture9* target = nullptr;
    // Render targets have to live in the default pool.
    ASSERT_EQ(
        D3DXCreateTexture(dev, 32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    D3DSURFACE_DESC d;
    surface->GetDesc(&d);
    ID3DXRenderToSurface* rts = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(dev, d.Width, d.Height, d.Format, TRUE, D3DFMT_D16, &rts), D3D_OK);
    // Blackens the back buffer first, so that anything drawn there by mistake would show at the
    // end.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // A null viewport stands for the whole surface.
    ASSERT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
    // Depth cleared to 0: nothing passes LESSEQUAL until it is opened.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 0.0f, 0);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    // At depth 0.5 the white quad fails against the cleared 0, so the clear colour must survive.
    drawclipquad(dev, -1, -1, 1, 1, 0.5f, 0xFFFFFFFF);
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // Covers clip x from -1 to 0, the left half, which is columns 0 to 15 of 32.
    drawclipquad(dev, -1, -1, 0, 1, 0.5f, 0xFF00FF00);
    ASSERT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);
    auto px = readback(surface);
    // Fatal on purpose: the indexing below would read out of bounds if the read-back came up
    // short.
    ASSERT_EQ(px.size(), 32u * 32u);
    // Column 24 lies in the right half and keeps the clear colour, while column 4 lies under the
    // green quad.
    EXPECT_EQ(px[16 * 32 + 24] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(px[16 * 32 + 4] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixel(4, 16), 0u) << "the back buffer is the target again";
    D3DVIEWPORT9 vp;
    dev->GetViewport(&vp);
    // EndScene must bring back the viewport along with the target; the surface's own would be 32
    // wide.
    EXPECT_EQ(vp.Width, W);
    rts->Release();
    // The surface holds a reference to its texture, so it goes first for the texture's count to
    // reach 0.
    surface->Release();
    EXPECT_EQ(target->Release(), 0u);
}
