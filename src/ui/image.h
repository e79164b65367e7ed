// Images and themes. An Image is a rectangle of a texture of the texture table drawn as one
// textured quad; the derived kinds draw an enlarged image, an icon over a background cell, a
// nine-slice frame whose corners keep their pixel size, and a full-screen backdrop. A Theme
// holds the normal, hover, pressed and disabled images of a widget. Both are shared and kept
// alive by reference counts: a new one has count 0, every holder takes one reference, and
// the drop that brings the count to 0 deletes the object.
#pragma once

#include <cstddef>
#include <cstdint>

// Objects of the pools: each class frees its own size.
class PoolObject {
  public:
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
};

// Extra border on every side of a drawn Image, as a fraction of the drawn width.
extern float gImageMargin;

class Image : public PoolObject {
  public:
    explicit Image(int32_t texture);
    Image(int32_t texture, float u, float v, float uwidth, float vheight);
    virtual ~Image();
    // A copy is a new object: no holders yet.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    virtual void draw(float x, float y, float w, float h);
    void draw(float x, float y) { draw(x, y, uwidth, vheight); }

    int32_t count = 0;
    int32_t texture;
    float u = 0.0f, v = 0.0f, uwidth = 1.0f, vheight = 1.0f;  // (u, v) at the quad's bottom left
};

class InsetImage : public Image {
  public:
    InsetImage(int32_t texture, float u, float v, float uwidth, float vheight);
    using Image::draw;
    void draw(float x, float y, float w, float h) override;
};

class IconImage : public Image {
  public:
    explicit IconImage(int32_t texture);
    IconImage(const IconImage& other) = default;
    using Image::draw;
    void draw(float x, float y, float w, float h) override;

    float bgu = 0.0f, bgv = 0.0f, bgwidth = 0.0f, bgheight = 0.0f;  // background cell
    uint8_t margin = 0;  // overhang the rectangle by 5 % of the width
    uint8_t bright = 0;  // background in white instead of grey
};

class FrameImage : public Image {
  public:
    explicit FrameImage(int32_t texture);
    using Image::draw;
    void draw(float x, float y, float w, float h) override;
};

class BackdropImage : public Image {
  public:
    explicit BackdropImage(int32_t texture);
    using Image::draw;
    // Covers the screen whatever the rectangle.
    void draw(float x, float y, float w, float h) override;
};

class Theme : public PoolObject {
  public:
    explicit Theme(Image* normal = nullptr, Image* hover = nullptr, Image* pressed = nullptr);
    virtual ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // Replaces one of the four images, taking a reference to the new one first.
    void setimage(Image*& slot, Image* image);

    int32_t count = 0;
    Image* normal = nullptr;
    Image* hover = nullptr;
    Image* pressed = nullptr;
    Image* disabled = nullptr;
};

// Takes one reference (null is ignored) and returns the object.
Image* holdimage(Image* image);
Theme* holdtheme(Theme* theme);
// Drops one reference and deletes the object when the count reaches 0. Null is ignored.
void releaseimage(Image* image);
void releaseimage(Theme* theme);

// The four textured vertices of one quad, (left, bottom) with (s0, t0) round to (left, top)
// with (s0, t1), inside an open GR_QUADS batch.
void quadvertices(float left, float bottom, float right, float top, float s0, float t0, float s1, float t1);
// One quad in a batch of its own.
void drawtexturedquad(float left, float bottom, float right, float top, float s0, float t0, float s1,
                      float t1);
