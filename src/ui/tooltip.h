// The tooltip: a help text near the mouse for whatever the mouse rests on. Widgets, text help
// regions and the colony gauge publish a help id into widgethelpid while they are drawn, the
// map pick into maphelpid; the tooltip decides when to show, switch or hide, builds the text
// for the id once and draws it in a translucent box.
#pragma once

#include <cstdint>
#include <string>

#include "render/font.h"

class Tooltip {
  public:
    Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // Once a frame at the end of the input pass, with the mouse in GUI units.
    void update(double mousex, double mousey);
    // Once a frame, last of the 2D overlay.
    void draw();
    // The box the text is drawn in (x0, y0, x1, y1), as the last draw placed it.
    const float* box() const { return lastbox; }

    int32_t shownid = -1;
    int32_t widgethelpid = -1;  // published while the previous frame was drawn
    int32_t maphelpid = -1;     // published by the map pick
    std::string text;
    uint8_t dirty = 0;
    int32_t visible = 0;
    float x = 0.0f, y = 0.0f;
    int32_t chapter = -1;  // manual chapter linked to the text, -1 none
    float showtimer = 0.0f, stilltimer = 0.0f;
    int32_t candidate = -1;

  private:
    double lastmousex = 0.0, lastmousey = 0.0;
    float lastbox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Text help regions under the mouse publish into a tooltip's widgethelpid.
class TooltipHelpSink : public TextHelpSink {
  public:
    explicit TooltipHelpSink(Tooltip* target) : tooltip(target) {}
    void sethelpid(int32_t id) override { tooltip->widgethelpid = id; }
    Tooltip* tooltip;
};

// The key I: opens the manual at the chapter linked to the visible tooltip of the running
// game view. False, with nothing changed, when no tooltip is shown, it links no chapter or a
// menu screen is open.
bool openmanualfromtooltip();
