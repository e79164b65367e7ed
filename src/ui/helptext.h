#pragma once
// Help texts: the text the tooltip shows for every help id a widget, a text help region or
// the map can publish, with colour, icon and help markup. Ids that belong to a chapter of the
// manual also link that chapter, so that the key I opens it.

#include <cstdint>
#include <string>

struct Chapter;
class Planet;

// The text of the help id; `chapter` becomes the linked chapter, or null.
std::string helptext(int32_t id, const Chapter** chapter);

std::string colonywarningtext(int32_t reason);
// Sectors of `planet` holding building type `type` of `faction`; type -1 counts the free
// land sectors.
int32_t countbuildings(int32_t type, const Planet* planet, int32_t faction);
