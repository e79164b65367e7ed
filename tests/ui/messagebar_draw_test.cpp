// The message bar drawn on a device: each message's icon comes from the icon atlas, though the
// title of the message before it was drawn with the font's texture.
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/bitmap.h"
#include "ui_device.h"
#include "world/message.h"
#include "world/messagelog.h"

namespace {

class MessageBarDraw : public UiTargetTest {
  protected:
    // Slot k's icon square, x and y of its bottom-left corner (a message at rest in the bar).
    static float iconx() { return float(TW) / TH - 0.075f; }
    static float icony(int k) { return 0.5f - float(12 - k) * 0.075f - 0.075f; }
    static int col(float x) { return int((x / (float(TW) / TH) + 1.0f) * 0.5f * TW); }
    static int row(float y) { return int((1.0f - y) * 0.5f * TH); }
    // The share of pixels of slot k's icon square that look as they do in slot 0's.
    static double likefirst(const std::vector<D3DCOLOR>& px, int k) {
        int same = 0, n = 0;
        const int dy = row(icony(k)) - row(icony(0));
        for (int y = row(icony(0) + 0.07f); y < row(icony(0) + 0.005f); ++y)
            for (int x = col(iconx() + 0.005f); x < col(iconx() + 0.07f); ++x, ++n) {
                const D3DCOLOR a = px[size_t(y) * TW + size_t(x)];
                const D3DCOLOR b = px[size_t(y + dy) * TW + size_t(x)];
                int d = 0;
                for (int s = 0; s < 24; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
                if (d < 40) ++same;
            }
        return n ? double(same) / n : 0.0;
    }
};

TEST_F(MessageBarDraw, EveryIconComesFromTheIconAtlas) {
    MessageLog log;
    for (int k = 0; k < 3; ++k) {
        Message* m = new Message();
        m->icon = 1;
        m->slide = 0.0f;
        m->title = "UEO Orders";
        log.append(m);
    }
    grclear(GR_COLOURBIT);
    log.draw();
    std::vector<D3DCOLOR> px = readback();
    if (const char* folder = std::getenv("DROVANEL_UI_FRAMES"))
        writebmp((std::string(folder) + "/messagebar.bmp").c_str(), px.data(), TW * 4, TW, TH, false);
    // The first icon is the atlas's: not a plain white square.
    const double first = region(px, iconx() + 0.005f, icony(0) + 0.005f, iconx() + 0.07f, icony(0) + 0.07f);
    EXPECT_GT(first, 20.0) << "the first icon is drawn";
    EXPECT_LT(first, 700.0) << "the first icon is a white square";
    for (int k = 1; k < 3; ++k) EXPECT_GT(likefirst(px, k), 0.9) << "slot " << k << " is drawn unlike slot 0";
}

}  // namespace
