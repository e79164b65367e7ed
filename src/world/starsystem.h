#pragma once
// One point of the galaxy layer: a star with its bodies (element 0 is the star) and a
// galaxy position.

#include <cstdint>
#include <ostream>

class Planet;
class Game;
class TextReader;

class StarSystem {
  public:
    StarSystem();
    ~StarSystem();
    StarSystem(const StarSystem&) = delete;
    StarSystem& operator=(const StarSystem&) = delete;

    // Places the system: index, surface seed, explored flag and galaxy position.
    void setindex(int i);
    // Creates the body array (freeing any old one); builders fill it, then run fixup.
    void createplanets(int count);
    void fixup();
    void save(std::ostream& out, Game* game) const;
    // Reads the section over the bodies the set-up made; false when a record is bad.
    bool load(TextReader& in, int systemversion, int planetversion, int colonyversion, Game* game);

    Planet* planets = nullptr;
    int32_t planetcount = 0;
    int32_t index = 0;
    uint8_t explored = 1;
    uint8_t belt = 0;
    int32_t cloudimage = 0;
    double x = 0.0, y = 0.0, z = 0.0;
};

int fixedsystemcount();
