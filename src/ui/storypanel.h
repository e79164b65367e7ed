#pragma once
// The story panel: the menu screen of the story pages shows the current page through it,
// a picture with its text beside it, or a summary in a scrolling list, with the buttons
// Next Page, Skip Story and Continue.

#include "campaign/story.h"
#include "ui/widget.h"

class ScrollBar;
class ScrollTextList;
class TextBox;

class StoryPanel : public Widget, public StoryView {
  public:
    explicit StoryPanel(Widget* parent);
    ~StoryPanel() override;
    void drawat(GuiOrigin origin, Theme* theme) override;
    void showstorypage() override;

    Widget* clickarea;
    Widget* nextpage;
    Widget* skip;
    Widget* continuebutton;
    TextBox* picturetext;
    ScrollTextList* summary;
    ScrollBar* summarybar;
    double laidoutaspect = 0.0;
    int32_t laidouttype = -1;
};

StoryPanel* createstorypanel(Widget* parent);
