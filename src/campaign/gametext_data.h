// Text content tables behind the game-text arrays (see gametext.h).
#pragma once

#include "campaign/gametext.h"

namespace gametextdata {

struct TitleRange {
    int first, last;  // inclusive
    const char* title;
};
struct Body {
    int id;
    const char* body;
};

extern const TitleRange kTitles[];
extern const int kTitleRangeCount;
extern const Body kBodies[];
extern const int kBodyCount;
extern const char* const kHints[kHintCount];

}  // namespace gametextdata
