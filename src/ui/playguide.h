#pragma once
// The in-game manual: the chapter shown. The manual text ("readme.dat") is not read.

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
