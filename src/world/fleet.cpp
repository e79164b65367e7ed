#include "world/fleet.h"

#include <ostream>

#include "foundation/textreader.h"
#include "world/planet.h"

Fleet::Fleet() = default;
Fleet::~Fleet() = default;

// Replaced by the fleet's travel and arrival step.
void Fleet::dailyupdate() {}

// Replaced by the fleet's upkeep (each ship's upkeep, then the fuel need to the player).
void Fleet::monthlyupkeep() {}

// The stand-in record: the version only.
void Fleet::save(std::ostream& out) const { out << 101 << ' '; }

Fleet* Fleet::load(TextReader& in, Planet* at) {
    int version = 0;
    in >> version;
    if (in.fail() || version != 101 || !at) return nullptr;
    Fleet* f = new Fleet;
    f->orbit = true;
    f->location = at;
    delete at->orbitfleet;
    at->orbitfleet = f;
    return f;
}
