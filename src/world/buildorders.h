// The build order on a sector of a planet, shared by the player's clicks and a colony's own
// builds, and the floating texts that report what an order cost or why it was refused.
#pragma once

#include <cstdint>
#include <string>

class Colony;
class Planet;

// Floating-text colours (RGB; the text's fade supplies the alpha).
constexpr uint32_t FLOAT_RED = 0xFF0000u;     // refusals, errors, charges that leave no cash
constexpr uint32_t FLOAT_ORANGE = 0xFF8800u;  // other charges
constexpr uint32_t FLOAT_GREEN = 0x00FF00u;   // refunds

// Builds `type` on `sector` of `planet` for `colony`: 0 when built, else the planet's refusal
// code with nothing changed. The cost difference to the structure it replaces is charged to
// the colony's faction, or half of a negative difference refunded.
int buildonsector(Planet* planet, int sector, Colony* colony, int type);

// A refusal's text in red at the cursor with the negative sound; codes outside 1..18 show
// nothing.
void buildfailurepopup(int code);
// A charge at the cursor, red when the selected colony's faction has no cash left, else
// orange; nothing without a selected colony.
void costpopup(int amount);
void errorpopup(const std::string& text);
