/*
 * Draws rectangles of textures as quads and keeps images and themes alive by counting their
 * holders. Each kind of image binds its texture, works out its corners and passes them to
 * quadvertices, which adds one quad to an open batch. Image and InsetImage widen their quad by the
 * shared gImageMargin; the icon, frame and backdrop kinds ignore it. A theme holds a reference to
 * each of its images, so dropping the last reference to a theme can delete its images too.
 */
#include "ui/image.h"

#include <algorithm>
#include <cstdio>

#include "foundation/pool.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

float gImageMargin = 0.0f;

void* PoolObject::operator new(size_t size) { return poolalloc(uint32_t(size)); }
// The virtual destructors of Image and Theme make size that of the object's real class, so the
// pool gets back the size it handed out.
void PoolObject::operator delete(void* block, size_t size) { poolfree(block, uint32_t(size)); }

void quadvertices(float left, float bottom, float right, float top, float s0, float t0, float s1, float t1) {
    grtexcoord2(s0, t0);
    grvertex2(left, bottom);
    grtexcoord2(s1, t0);
    grvertex2(right, bottom);
    grtexcoord2(s1, t1);
    grvertex2(right, top);
    grtexcoord2(s0, t1);
    grvertex2(left, top);
}

void drawtexturedquad(float left, float bottom, float right, float top, float s0, float t0, float s1,
                      float t1) {
    grbegin(GR_QUADS);
    quadvertices(left, bottom, right, top, s0, t0, s1, t1);
    grend();
}

Image::Image(int32_t t) : texture(t) {}
Image::Image(int32_t t, float u0, float v0, float uw, float vh)
    : texture(t), u(u0), v(v0), uwidth(uw), vheight(vh) {}

Image::Image(const Image& other)
    : PoolObject(),
      texture(other.texture),
      u(other.u),
      v(other.v),
      uwidth(other.uwidth),
      vheight(other.vheight) {}

Image::~Image() {
    // releaseimage deletes at count 0, so this message appears only when an image is deleted
    // directly while it still has holders.
    if (count >= 1) {
        std::fputs("Image deleted while still in use:\n", stderr);
        std::fprintf(stderr, "Texture ID:%d\n", int(texture));
        std::fprintf(stderr, "X:%g Y:%g W:%g H:%g\n", double(u), double(v), double(uwidth), double(vheight));
    }
}

void Image::draw(float x, float y, float w, float h) {
    grbindtexture(GR_TEXTURE2D, texture);
    grdisable(GR_DEPTHTEST);
    grenable(GR_BLEND);
    // The border is a fraction of the width on both axes, so it is equally thick all round: a
    // margin of 0.1 on a width of 0.5 adds 0.05 to each side.
    const float m = gImageMargin * w;
    drawtexturedquad(x - m, y - m, x + w + m, y + h + m, u, v, u + uwidth, v + vheight);
}

InsetImage::InsetImage(int32_t t, float u0, float v0, float uw, float vh) : Image(t, u0, v0, uw, vh) {}

void InsetImage::draw(float x, float y, float w, float h) {
    const float saved = gImageMargin;
    // Image::draw reads the margin from the global, so it is raised for this one call and then put
    // back; otherwise the images drawn later would grow as well.
    gImageMargin = saved + 0.1f;
    Image::draw(x, y, w, h);
    gImageMargin = saved;
}

IconImage::IconImage(int32_t t) : Image(t) {}

void IconImage::draw(float x, float y, float w, float h) {
    grbindtexture(GR_TEXTURE2D, texture);
    grcolourargb(0xFFFFFFFFu);
    const float m = margin ? 0.05f * w : 0.0f;
    // Background and icon share one texture, so one batch holds both, the background first so that
    // the icon lies over it. A zero bgheight or uwidth leaves out its layer.
    grbegin(GR_QUADS);
    if (bgheight != 0.0f) {
        if (bright)
            grcolourargb(0xFFFFFFFFu);
        else
            grcolour3(0.5f, 0.5f, 0.5f);
        quadvertices(x - m, y - m, x + w + m, y + h + m, bgu, bgv, bgu + bgwidth, bgv + bgheight);
    }
    if (uwidth != 0.0f) {
        grcolourargb(0xFFFFFFFFu);
        quadvertices(x - m, y - m, x + w + m, y + h + m, u, v, u + uwidth, v + vheight);
    }
    grend();
}

FrameImage::FrameImage(int32_t t) : Image(t) {}

void FrameImage::draw(float x, float y, float w, float h) {
    grenable(GR_TEXTURE2D);
    grdisable(GR_DEPTHTEST);
    grenable(GR_BLEND);
    grcolourargb(0xFFFFFFFFu);
    grbindtexture(GR_TEXTURE2D, texture);

    int32_t texwidth = 0;
    if (Texturehandler* th = Texturehandler::get())
        if (TextureSize* size = th->getsize(texture)) texwidth = size->width;
    // The screen is 2 units high, so half its pixel height converts pixels to units. A texture 64
    // pixels wide has corners of 16 pixels, which on a screen 1080 high is 16 / 540, about 0.03.
    const float halfheight = float(gDisplayHeight) / 2.0f;
    float c = halfheight > 0.0f ? float(texwidth / 4) / halfheight : 0.0f;
    // The cap keeps opposite corners from overlapping. When h / 2 is the smallest, mh becomes 0
    // and the frame is drawn without its middle row.
    c = std::min({c, w / 2.0f, h / 2.0f});
    const float mw = w - 2.0f * c, mh = h - 2.0f * c;

    const float cols[4] = {x, x + c, x + c + mw, x + w};
    const float tex[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    grbegin(GR_QUADS);
    if (mh != 0.0f) {
        const float rows[4] = {y, y + c, y + c + mh, y + h};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 3; ++i)
                quadvertices(cols[i], rows[r], cols[i + 1], rows[r + 1], tex[i], tex[r], tex[i + 1],
                             tex[r + 1]);
    } else if (mw != 0.0f) {
        const float rows[3] = {y, y + c, y + h};
        const float trows[3] = {0.0f, 0.5f, 1.0f};
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 3; ++i)
                quadvertices(cols[i], rows[r], cols[i + 1], rows[r + 1], tex[i], trows[r], tex[i + 1],
                             trows[r + 1]);
    } else {
        quadvertices(x, y, x + w, y + h, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    grend();
    grdisable(GR_TEXTURE2D);
}

BackdropImage::BackdropImage(int32_t t) : Image(t) {}

void BackdropImage::draw(float, float, float, float) {
    grenable(GR_TEXTURE2D);
    grdisable(GR_DEPTHTEST);
    grenable(GR_BLEND);
    grcolourargb(0xFFFFFFFFu);
    grbindtexture(GR_TEXTURE2D, texture);
    // The screen spans -a to a across and -1 to 1 upwards. A wide screen cuts the bottom of the
    // picture: 1920 by 1080 gives a = 1.78 and t from 0.44 to 1. A tall one cuts both sides
    // equally: a = 0.5 gives s from 0.25 to 0.75.
    const float a = gDisplayHeight > 0 ? float(gDisplayWidth) / float(gDisplayHeight) : 1.0f;
    if (a > 1.0f)
        drawtexturedquad(-a, -1.0f, a, 1.0f, 0.0f, 1.0f - 1.0f / a, 1.0f, 1.0f);
    else
        drawtexturedquad(-a, -1.0f, a, 1.0f, (1.0f - a) / 2.0f, 0.0f, 1.0f - (1.0f - a) / 2.0f, 1.0f);
    grdisable(GR_TEXTURE2D);
}

Theme::Theme(Image* n, Image* h, Image* p)
    : normal(holdimage(n)), hover(holdimage(h)), pressed(holdimage(p)) {}

Theme::~Theme() {
    if (count > 0) std::fputs("Theme deleted while still in use\n", stderr);
    releaseimage(normal);
    releaseimage(hover);
    releaseimage(pressed);
    releaseimage(disabled);
}

void Theme::setimage(Image*& slot, Image* image) {
    // The order matters when the slot already holds this image with a count of 1: releasing first
    // would delete it before it was stored again.
    holdimage(image);
    releaseimage(slot);
    slot = image;
}

Image* holdimage(Image* image) {
    if (image) ++image->count;
    return image;
}

Theme* holdtheme(Theme* theme) {
    if (theme) ++theme->count;
    return theme;
}

void releaseimage(Image* image) {
    // Only the step from 1 to 0 deletes. A new object that nobody held would go from 0 to -1 and
    // stay allocated, so take a reference before releasing.
    if (image && --image->count == 0) delete image;
}

void releaseimage(Theme* theme) {
    if (theme && --theme->count == 0) delete theme;
}
