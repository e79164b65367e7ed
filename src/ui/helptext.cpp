#include <string>

#include "ui/tooltip.h"

// Stand-in for the game's help texts: every id has the empty text, so the tooltip counts as
// visible over a target but draws no box. The texts come with the help text tables.
std::string helptext(int32_t, int32_t* chapter) {
    if (chapter) *chapter = -1;
    return std::string();
}
