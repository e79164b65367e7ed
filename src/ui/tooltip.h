// The tooltip's state: the help ids that widgets, text help regions and the map pick publish
// each frame. Stand-in: it keeps the published ids only; showing, switching and drawing the
// help text come with the tooltip's own code (its update and draw do nothing yet).
#pragma once

#include <cstdint>
#include <string>

#include "render/font.h"

class Tooltip {
  public:
    void update(double, double) {}
    void draw() {}

    int32_t shownid = -1;
    int32_t widgethelpid = -1;  // published while the previous frame was drawn
    int32_t maphelpid = -1;     // published by the map pick
    std::string text;
    uint8_t dirty = 0;
    int32_t visible = 0;
    float x = 0.0f, y = 0.0f;
    float showtimer = 0.0f, stilltimer = 0.0f;
    int32_t candidate = -1;
};

// Text help regions under the mouse publish into a tooltip's widgethelpid.
class TooltipHelpSink : public TextHelpSink {
  public:
    explicit TooltipHelpSink(Tooltip* target) : tooltip(target) {}
    void sethelpid(int32_t id) override { tooltip->widgethelpid = id; }
    Tooltip* tooltip;
};
