// The start-up splash, the story backdrops and the fade.
#include "ui/loadingscreen.h"

#include "foundation/util.h"
#include "platform/d3d9/d3d9.h"
#include "render/gr.h"
#include "render/texturehandler.h"
#include "render/shellglobals.h"

uint8_t gTitleTexturesPending = 1;

namespace {

void linearsampling()
{
    if (!gDevice)
        return;
    gDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    gDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    gDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

// Texture row 0 holds the picture's bottom row, so v grows upwards with y.
void texturedquad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    grbegin(GR_QUADS);
    grtexcoord2(u0, v0);
    grvertex2(x0, y0);
    grtexcoord2(u1, v0);
    grvertex2(x1, y0);
    grtexcoord2(u1, v1);
    grvertex2(x1, y1);
    grtexcoord2(u0, v1);
    grvertex2(x0, y1);
    grend();
}

} // namespace

void drawbackdrop(const char* name, int layout)
{
    if (gTitleTexturesPending) {
        gTitleTexturesPending = 0;
        loadtitletextures();
    }
    grclear(GR_COLOURBIT | GR_DEPTHBIT | 16);
    grloadidentity();
    grtranslate(0.0f, 0.0f, -1.0f);
    linearsampling();
    grbindtexture(GR_TEXTURE2D, loadpicture(name));
    grcolourargb(0xFFFFFFFFu);
    float a = float(gAspect);
    switch (layout) {
    case 5: texturedquad(-a, -a, a, a, 0.0f, 0.0f, 1.0f, 1.0f); break;
    case 1: texturedquad(-a, -1.0f, 2.0f - a, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); break;
    case 2:
        grcolourargb(0xFF666666u);
        texturedquad(-a, -a, a, a, 0.05f, 0.05f, 0.45f, 0.45f);
        break;
    case 3:
        grcolourargb(0xFF666666u);
        texturedquad(a - 2.0f, -1.0f, a, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        break;
    default: texturedquad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f); break;
    }
}

void drawloadingpanel()
{
    linearsampling();
    grblendfunc(GR_SRCALPHA, GR_ONEMINUSSRCALPHA);
    grenable(GR_BLEND);
    grbindtexture(GR_TEXTURE2D, loadpicture("GUI/Loading.BMP"));
    grcolourargb(0xFFFFFFFFu);
    float a = float(gAspect);
    texturedquad(a - 0.4f, -1.0f, a, -0.6f, 0.0f, 0.0f, 1.0f, 1.0f);
}

void drawfade(float t)
{
    if (!(t < 1.0f))
        return;
    grenable(GR_BLEND);
    grbindtexture(GR_TEXTURE2D, -1);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f - t};
    grcolourargb(colourtoargb(black));
    float a = float(gAspect);
    grbegin(GR_QUADS);
    grvertex2(-(a + 1.0f), -2.0f);
    grvertex2(a + 1.0f, -2.0f);
    grvertex2(a + 1.0f, 2.0f);
    grvertex2(-(a + 1.0f), 2.0f);
    grend();
}
