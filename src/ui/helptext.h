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

class Colony;

std::string colonywarningtext(int32_t reason);
// The text of what keeps the colony from its next tier; empty when nothing does.
std::string colonywarning(const Colony& colony);
// The colony's tier, warning, population, food, power and happiness.
std::string colonysummarytext(const Colony& colony);
// The days left until the colony's ship arrives.
std::string colonyshiptext(const Colony& colony);
// Empty unless the colony is the player's; with the ledger, its month's figures follow.
std::string colonytooltiptext(const Colony* colony, bool withledger);
// The text of the current planet's first colony whose hub stands on the sector.
std::string colonytooltipbysector(int32_t sector);
// The text of hover region `row` (0..7) of the colony gauge; `chapter` as for helptext.
std::string colonydetailtext(int32_t row, const Colony& colony, const Chapter** chapter);
// Body `index` of the current star system: owner, fleets in control, raids, people.
std::string planettooltiptext(int32_t index);
std::string systemtooltiptext(int32_t system);
