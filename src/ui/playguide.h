#pragma once
// The in-game manual. Stand-in: the manual text ("readme.dat") is read by the interface
// code that replaces this.

class PlayGuide {
public:
    PlayGuide();
    ~PlayGuide();
    PlayGuide(const PlayGuide&) = delete;
    PlayGuide& operator=(const PlayGuide&) = delete;

    static PlayGuide* get();
    void selectchapter(int chapter);

    int chapter = 0;
};

extern PlayGuide* gPlayGuide;
