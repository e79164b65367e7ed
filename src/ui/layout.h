// Widgets that arrange their children or show text in a fixed way: the stack and grid
// layouts place their children whenever their own rectangle is set; the text widgets differ
// in where they draw their text; the scrolling list shows its rows (its children) from an
// offset, and the scroll bar beside it moves that offset by wheel and thumb.
#pragma once

#include <string>

#include "ui/widget.h"

// The wheel steps of this frame: -1 for each forward step, +1 for each backward one.
extern int32_t gWheelSteps;

// Each child gets a row as large as the layout, one below the other.
class StackLayout : public Widget {
  public:
    explicit StackLayout(Theme* theme);
    void setrect(float x, float y, float width, float height) override;
};

// Children in cells of a fixed size, left to right, rows from the top (or from the bottom).
class GridLayout : public Widget {
  public:
    GridLayout(Theme* theme, float cellwidth, float cellheight);
    void setrect(float x, float y, float width, float height) override;

    float cellwidth, cellheight;
    uint8_t topdown = 1;
};

// Text wrapped to the width, running down from the top edge.
class TextBox : public Widget {
  public:
    explicit TextBox(Theme* theme);
    void drawcontent(GuiOrigin origin) override;
};

// Text wrapped to the width around the middle; a disabled label draws in its colour.
class Label : public Widget {
  public:
    explicit Label(Theme* theme);
    void drawcontent(GuiOrigin origin) override;
    uint32_t colour = 0xFFFFFFFFu;
};

class RightLabel : public Widget {
  public:
    explicit RightLabel(Theme* theme);
    void drawcontent(GuiOrigin origin) override;
};

// Text from the bottom-left corner.
class CornerLabel : public Widget {
  public:
    explicit CornerLabel(Theme* theme);
    void drawcontent(GuiOrigin origin) override;
};

// Ids of the build panel's building-type labels: the type plus this.
constexpr int32_t BUILDTYPELABEL_FIRSTID = 4164;

// A building type's label: white when the type can be built for the selected sector, else
// translucent red.
class BuildTypeLabel : public CornerLabel {
  public:
    explicit BuildTypeLabel(Theme* theme);
    void setcolour() override;
};

class ScrollList : public Widget {
  public:
    ScrollList(Widget* parent, Theme* theme);
    void handleinputat(Mouse* mouse, GuiOrigin origin, bool mask) override;
    void drawat(GuiOrigin origin, Theme* theme) override;

    // Moves the offset by n rows, kept between 0 and the last offset that still fills the
    // list; returns the new offset.
    int32_t scroll(int32_t n);
    // Scrolls the least that brings row n wholly into view; a row already in view, or no
    // such row, leaves the offset alone.
    void showrow(int32_t n);
    // Rebuilds the rows from the list's own text, one label per wrapped line.
    void wraptext();
    int32_t rowcount() const { return int32_t(children.count()); }

    int32_t offset = 0;
    float itemheight = 0.1f;
};

class ScrollTextList : public ScrollList {
  public:
    ScrollTextList(Widget* parent, Theme* theme);
    // Its text only feeds the rows.
    void drawcontent(GuiOrigin) override {}
};

// The list that receives the lines while ScrollList::wraptext runs.
extern ScrollList* gWrapTarget;

// The theme's normal image is the track, its hover image the thumb. The thumb's size,
// position and drag follow the list's height: the bar stands beside the list at its height.
class ScrollBar : public Widget {
  public:
    ScrollBar(Widget* parent, ScrollList* list, Theme* theme);
    void handleinputat(Mouse* mouse, GuiOrigin origin, bool mask) override;
    void drawat(GuiOrigin origin, Theme* theme) override;

    // The thumb as fractions of the track: its top measured from the track's top, its size.
    void thumb(float* top, float* size) const;

    ScrollList* list;  // not owned
};
