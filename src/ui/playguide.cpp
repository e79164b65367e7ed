#include "ui/playguide.h"

PlayGuide* gPlayGuide = nullptr;

PlayGuide::PlayGuide() { gPlayGuide = this; }

PlayGuide::~PlayGuide() {
    if (gPlayGuide == this) gPlayGuide = nullptr;
}

PlayGuide* PlayGuide::get() { return gPlayGuide; }

void PlayGuide::selectchapter(int c) { chapter = c; }
