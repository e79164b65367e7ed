#pragma once
// The objectives panel in the top right corner of the game view: a check box and a line of
// text for each goal of the open list up to the third open one, and the mission percentage
// below them. ObjectiveList::draw draws it through the drawing layer.

#include <cstdint>
#include <string>
#include <vector>

class ObjectiveList;

struct ObjectivePanelLine {
    std::string text;
    float x;  // the text ends here
    float y;
    float size;
    uint32_t colour;  // packed ARGB
};

// The text lines of the panel in drawing order: each shown goal's text and progress, then
// the percentage. `percent` is the mission's progress, `aspect` the GUI's right edge.
std::vector<ObjectivePanelLine> objectivepanellines(const ObjectiveList& list, float aspect, float percent);
