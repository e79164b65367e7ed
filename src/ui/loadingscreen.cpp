/*
 * Draws full-screen pictures and overlays as textured quads that scale with the display's aspect
 * ratio. The backdrop has to come first in a frame that uses it, since it clears the colour and
 * depth buffers and resets the matrix; the loading panel and the fade then blend over what is
 * there. The two picture draws set linear filtering themselves, while the fade is a black quad
 * whose alpha does the darkening.
 */
#include "ui/loadingscreen.h"

#include "foundation/util.h"
#include "platform/d3d9/d3d9.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"
#include "ui/image.h"

uint8_t gTitleTexturesPending = 1;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t DIMMED = 0xFF666666u;

void linearsampling() {
    if (!gDevice) return;
    gDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    gDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    gDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

// A picture whose edge lies inside the screen would otherwise blend its opposite edge into
// a one-pixel seam there; everything else draws with the default wrapping.
void clampedges(bool clamp) {
    if (!gDevice) return;
    const DWORD mode = clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    gDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    gDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

// Falls back to 1 when the display height is not positive, so nothing divides by zero.
float screenaspect() { return gDisplayHeight > 0 ? float(gDisplayWidth) / float(gDisplayHeight) : 1.0f; }

}  // namespace

void drawbackdrop(const char* name, int layout) {
    if (gTitleTexturesPending) {
        gTitleTexturesPending = 0;
        loadtitletextures();
    }
    // Bit 16 of the mask has no effect.
    grclear(GR_COLOURBIT | GR_DEPTHBIT | 16);
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    linearsampling();
    grbindtexture(GR_TEXTURE2D, loadpicture(name));
    grcolourargb(WHITE);
    const float a = screenaspect();
    clampedges(true);
    switch (layout) {
        // The quad is a square of side 2a: with a of 1.6 it reaches from -1.6 to 1.6 in y too, so
        // the top and bottom of the picture fall off the screen.
        case BACKDROP_WIDE: drawtexturedquad(-a, -a, a, a, 0.0f, 0.0f, 1.0f, 1.0f); break;
        // Two units wide from the left edge: with a of 1.6 it runs from -1.6 to 0.4, a square that
        // fills the height.
        case BACKDROP_LEFT: drawtexturedquad(-a, -1.0f, 2.0f - a, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); break;
        case BACKDROP_DETAIL:
            grcolourargb(DIMMED);
            drawtexturedquad(-a, -a, a, a, 0.05f, 0.05f, 0.45f, 0.45f);
            break;
        case BACKDROP_RIGHT:
            grcolourargb(DIMMED);
            drawtexturedquad(a - 2.0f, -1.0f, a, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            break;
        default: drawtexturedquad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); break;
    }
    clampedges(false);
}

void drawloadingpanel() {
    linearsampling();
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grenable(GR_BLEND);
    grbindtexture(GR_TEXTURE2D, loadpicture("GUI/Loading.BMP"));
    grcolourargb(WHITE);
    const float a = screenaspect();
    drawtexturedquad(a - 0.4f, -1.0f, a, -0.6f, 0.0f, 0.0f, 1.0f, 1.0f);
}

void drawfade(float t) {
    // Written as a negated less-than so that a NaN also draws nothing.
    if (!(t < 1.0f)) return;
    grenable(GR_BLEND);
    grbindtexture(GR_TEXTURE2D, -1);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f - t};
    grcolourargb(colourtoargb(black));
    const float a = screenaspect();
    drawtexturedquad(-(a + 1.0f), -2.0f, a + 1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
}
