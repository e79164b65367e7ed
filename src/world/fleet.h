#pragma once
// A group of the player's ships. Stand-in until the fleet code lands: the record, the
// fields the game update reads and empty daily and monthly steps. Fleet::dailyupdate,
// Fleet::monthlyupkeep, Fleet::save and Fleet::load of the fleet code replace these.

#include <cstdint>
#include <iosfwd>

#include "foundation/linklist.h"

class Planet;
class TextReader;

class Fleet : public linkable {
public:
    Fleet();
    ~Fleet() override;

    void dailyupdate();
    void monthlyupkeep();
    void save(std::ostream& out) const;
    // Reads a record and attaches the fleet to `at` as its orbit fleet; null when bad.
    static Fleet* load(TextReader& in, Planet* at);

    Planet* location = nullptr;
    Planet* destination = nullptr;
    int32_t daysleft = 0;
    int32_t daystravelled = 0;
    linklist ships;  // Ship
    int32_t fuelneed = 0;
    bool orbit = false;
    float experience = 0.0f;
    float experiencecap = 5.0f;
};
