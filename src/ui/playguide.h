#pragma once
// The in-game manual: chapters read once from "readme.dat", each with a title, a summary (its
// opening paragraphs, shown in tooltips) and a body. The manual's menu screen shows the
// chapter list on the left and the selected chapter on the right.
//
// The file: lines up to and including one beginning "PLAY GUIDE" are skipped; a line
// beginning '*' starts a chapter titled by the rest of the line after its first two
// characters; other lines form the body, and a line beginning '.' ends the part of the body
// used as the summary.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widget.h"

class Label;
class ScrollBar;
class ScrollList;
class ScrollTextList;
class StackLayout;
class PlayGuideWindow;

struct Chapter {
    std::string title;
    std::string summary;
    std::string body;
    int32_t index = 0;
};

class PlayGuide {
  public:
    // Reads "readme.dat" through the pack.
    PlayGuide();
    ~PlayGuide();
    PlayGuide(const PlayGuide&) = delete;
    PlayGuide& operator=(const PlayGuide&) = delete;

    static PlayGuide* get();
    // Reads the manual's text (the file's whole contents); the chapters read before go.
    void parse(const std::string& text);
    const Chapter* findchapter(const std::string& title) const;
    void selectchapter(int32_t n);

    std::vector<std::unique_ptr<Chapter>> chapters;
    PlayGuideWindow* window = nullptr;  // not owned
    int32_t selected = 0;
};

extern PlayGuide* gPlayGuide;

// One label per chapter, id 4164 + index; chapters whose title starts with a digit stand
// out by one space, the others are indented by six.
void fillchapterlist(ScrollList* list);

class PlayGuideWindow : public Widget {
  public:
    // Built into the menu window.
    explicit PlayGuideWindow(Widget* master);
    ~PlayGuideWindow() override;
    void drawat(GuiOrigin origin, Theme* theme) override;

    StackLayout* buttons;
    Label* title;
    ScrollTextList* textlist;
    ScrollBar* textbar;
    ScrollList* chapterlist;
    ScrollBar* chapterbar;
    double laidoutaspect = 0.0;
};
