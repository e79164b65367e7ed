/*
 * Fills the game's star systems with bodies from fixed tables and seeded draws. The hand-made
 * systems describe their bodies as Body records, and buildsystem turns these into planets in list
 * order through buildbody; one-star fillers take the places that hold no planets, and
 * loadplanetdata then lays prepared data over the home planet. Order matters throughout: a
 * system's index is set before its bodies, since it picks the star's tint and starts the surface
 * seeds, and chances, surface, type and water follow a fixed sequence within a body. gGame has to
 * exist before the universe is reset.
 */
#include "world/worldsetup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "world/missionhooks.h"
#include "foundation/gamerand.h"
#include "foundation/textreader.h"
#include "world/building.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/planet.h"
#include "world/research.h"
#include "world/starsystem.h"

// The building code's count of unlocked types.
int gUnlockedBuildingCount = 0;

// Rows are red, green, blue, picked by system index. Past the last row buildbody falls back to row
// 0, while createrandomsystem draws a tint.
const float gStarTints[kStarTintCount][3] = {
    {1.0f, 0.9f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.0f}, {1.0f, 0.2f, 0.1f}, {0.4f, 0.8f, 1.0f},
    {0.4f, 0.6f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {1.0f, 0.9f, 0.2f},
    {0.1f, 0.6f, 0.9f}, {0.8f, 1.0f, 0.5f}, {1.0f, 0.7f, 0.6f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f},
    {0.4f, 0.4f, 1.0f}, {0.9f, 0.9f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.2f, 0.2f, 0.2f}, {0.5f, 1.0f, 0.5f},
    {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f},
    {1.0f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f}, {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
};

namespace {

constexpr double kKeep = -1e300;  // a field the constructor's value is kept for

// One hand-made body. Numbers left at their defaults keep the Planet constructor's values.
struct Body {
    const char* name;
    double size;
    int x, y;
    double omega = kKeep;
    int type = -1;
    int mineral = 0, rock = 0, volcano = 0, orbitals = 0;
    int drawing = -1;  // the planet's pick rotation
    int atmosphere = -1;
    double shell = kKeep;  // atmosphere shell height
    // The first component alone tells whether a tint was given, so a body that sets green or blue
    // has to set red as well.
    double tint[3] = {kKeep, 0, 0};
    float material[3] = {-1.0f, 0, 0};
    double rings[2] = {0, 0};
    int water = -1;         // -1: no water pass
    bool startint = false;  // the star: its tint comes from the system's row
};

Body body(const char* name, double size, int x, int y, double omega, int type) {
    Body b;
    b.name = name;
    b.size = size;
    b.x = x;
    b.y = y;
    b.omega = omega;
    b.type = type;
    return b;
}

Body star(const char* name, double size, double omega = kKeep) {
    Body b = body(name, size, 0, 0, omega, -1);
    b.startint = true;
    return b;
}

// Sets the four numbers together, so those left out go back to 0. Returning the reference lets a
// caller go on to one more field, as in odds(b.back(), 24, 0, 8).water = 40.
Body& odds(Body& b, int m, int r = 0, int v = 0, int o = 0) {
    b.mineral = m;
    b.rock = r;
    b.volcano = v;
    b.orbitals = o;
    return b;
}

Body giant(const char* name, double size, int x, double omega, double tr, double tg, double tb, float m0,
           float m1, float m2, int drawing) {
    Body b = body(name, size, x, 0, omega, -1);
    b.tint[0] = tr;
    b.tint[1] = tg;
    b.tint[2] = tb;
    b.material[0] = m0;
    b.material[1] = m1;
    b.material[2] = m2;
    b.drawing = drawing;
    return b;
}

// Builds one body in the fixed order the universe's random sequence depends on.
void buildbody(StarSystem& system, int i, const Body& b) {
    Planet& p = system.planets[i];
    // makesurface reads these chances for the sectors it creates, so setting them afterwards would
    // have no effect on the surface.
    p.mineralchance = b.mineral;
    p.rockaddend = b.rock;
    p.volcanochance = b.volcano;
    p.orbitalbodies = b.orbitals;
    p.makesurface(b.size, 0.0);
    p.orbitx = b.x;
    p.orbity = b.y;
    if (b.type >= 0) p.type = b.type;
    setplanetname(p, b.name);
    if (b.omega != kKeep) p.angularspeed = b.omega;
    if (b.drawing >= 0) p.pickrotation = b.drawing;
    if (b.atmosphere >= 0) p.atmosphere = b.atmosphere;
    // Has to follow makesurface, which resets the height to 0 for bodies of radius 5 or less.
    if (b.shell != kKeep) p.atmosphereheight = b.shell;
    if (b.startint) {
        const int row = system.index >= 0 && system.index < kStarTintCount ? system.index : 0;
        for (int c = 0; c < 3; ++c) p.tint[c] = gStarTints[row][c];
    } else if (b.tint[0] != kKeep) {
        for (int c = 0; c < 3; ++c) p.tint[c] = b.tint[c];
    }
    if (b.material[0] >= 0.0f)
        for (int c = 0; c < 3; ++c) p.material[c] = b.material[c];
    if (b.rings[1] != 0.0) {
        p.ringinner = b.rings[0];
        p.ringouter = b.rings[1];
    }
    // Last, as it needs the finished sectors and the type, and it goes on drawing from the
    // sequence that makesurface seeded for this body.
    if (b.water >= 0) p.addwater(b.water);
}

// Body i becomes planets[i], so list order fixes both the planet's index and its surface seed,
// which moves on by 18 per body. Inserting a body early in a list changes the surfaces after it.
void buildsystem(StarSystem& system, int cloud, const std::vector<Body>& bodies) {
    system.z = 0.0;
    system.cloudimage = cloud;
    system.createplanets(static_cast<int>(bodies.size()));
    for (size_t i = 0; i < bodies.size(); ++i) buildbody(system, static_cast<int>(i), bodies[i]);
}

// Strict decimal integer: the whole token, nothing else.
bool parseint(const std::string& token, long& out) {
    // strtol gives 0 for an empty string with end at the terminator, which the checks below would
    // accept.
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483648L || v > 2147483647L) return false;
    out = v;
    return true;
}

bool validstructure(long s) {
    return s == -1 || (s >= 0 && s <= 29) || s == STRUCTURE_VOLCANO || s == STRUCTURE_ROCK ||
           s == STRUCTURE_INFECTED;
}

// Several codes share a result, so 1, 2 and 15 become 10 and cannot be told apart afterwards;
// unlisted ones, such as -1, pass through.
long translatestructure(long s) {
    // Prepared-data codes to building types.
    switch (s) {
        case 6: return 8;
        case 11: return 14;
        case 4: return 18;
        case 3: return 5;
        case 1:
        case 2:
        case 15: return 10;
        default: return s;
    }
}

}  // namespace

void allocatesystems() { gGame->allocatesystems(kStarSystemCount); }

// The home system is built first, so fillemptysystems finds its planets in place and passes over
// it. The prepared data comes last, and its random draws follow those of the fillers. planets[3]
// is Terra, the fourth body in createsolsystem's list.
void resetuniverse() {
    allocatesystems();
    if (!gGame->systems) return;
    StarSystem& sol = gGame->systems[0];
    sol.setindex(0);
    createsolsystem(sol);
    sol.fixup();
    fillemptysystems();
    if (sol.planetcount > 3) loadplanetdata(sol.planets[3]);
}

void createsolsystem(StarSystem& system) {
    // Moons take their planet's constant as omega, so a change to one has to reach the others.
    // Terra and Luna likewise share 0.00273780307, which is 1 / 365.26, one turn in a year of
    // days.
    const double jupiter = 0.000230863068, saturn = 9.23162678e-05;
    const double uranus = 3.24684865e-05, neptune = 1.66140555e-05;
    const double belt = 0.000595302232;
    std::vector<Body> b;
    b.push_back(star("Sol", 100));
    b.push_back(body("Mercury", 0.5, 90, 0, 0.011367628, 1));
    odds(b.back(), 24);
    b.push_back(body("Venus", 2.9, 150, 0, 0.00445036462, 2));
    odds(b.back(), 24, 0, 8).water = 40;
    // Must stay fourth, as resetuniverse hands planets[3] to loadplanetdata. Its odds stay 0, so
    // generation puts no minerals, rocks or volcanoes on it before that data arrives.
    b.push_back(body("Terra", 3.0, 210, 0, 0.00273780307, 0));
    b.back().shell = 1;
    b.back().drawing = 30;
    b.back().atmosphere = 100;
    b.push_back(body("Luna", 1.1, 225, 25, 0.00273780307, 4));
    odds(b.back(), 15);
    b.push_back(body("Mars", 1.6, 270, 0, 0.00145566552, 2));
    odds(b.back(), 10).drawing = 30;
    b.push_back(body("Ceres", 0.6, 340, -45, belt, 0));
    odds(b.back(), 0, 0, 0, 4).shell = 0.25;
    b.push_back(body("Pullas", 0.5, 350, 45, belt, 0));
    odds(b.back(), 0, 0, 0, 2);
    b.push_back(body("Vesta", 0.5, 360, -135, belt, 0));
    odds(b.back(), 0, 0, 0, 2);
    b.push_back(body("Hygiea", 0.4, 370, 135, belt, 0));
    odds(b.back(), 0, 0, 0, 2);
    b.push_back(giant("Jupiter", 33, 480, jupiter, 1, 0.6, 0.1, 0.248f, 0.001f, 0.001f, 5));
    b.push_back(body("Io", 2.0, 465, -25, jupiter, 3));
    odds(b.back(), 16, 0, 32).shell = 0.15;
    b.push_back(body("Europa", 1.0, 465, 25, jupiter, 4));
    odds(b.back(), 0, 0, 0, 2);
    b.push_back(body("Ganymede", 2.5, 495, -25, jupiter, 0));
    odds(b.back(), 32);
    b.push_back(body("Callisto", 2.2, 495, 25, jupiter, 5));
    b.push_back(giant("Saturn", 27, 660, saturn, 1, 0.9, 0.1, 0.23f, 0.26f, 0.01f, 40));
    b.back().rings[0] = 40;
    b.back().rings[1] = 54;
    b.push_back(body("Mimes", 0.4, 630, 1, saturn, 4));
    odds(b.back(), 0, 0, 0, 1);
    b.push_back(body("Enceladus", 0.45, 645, -25, saturn, 2));
    odds(b.back(), 4, 0, 0, 1);
    b.push_back(body("Tethys", 0.7, 645, 25, saturn, 4));
    odds(b.back(), 3, 0, 0, 1);
    b.push_back(body("Diane", 0.7, 675, -25, saturn, 6));
    odds(b.back(), 20, 0, 0, 1);
    b.push_back(body("Rhea", 0.8, 675, 25, saturn, 4));
    odds(b.back(), 5, 0, 0, 1);
    b.push_back(body("Titan", 2.4, 705, -25, saturn, 7));
    odds(b.back(), 12).shell = 1;
    b.back().water = 60;
    b.push_back(body("Impetus", 0.75, 705, 25, saturn, 8));
    odds(b.back(), 5, 0, 0, 1);
    b.push_back(giant("Uranus", 12, 840, uranus, 0.1, 0.6, 1, 0.23f, 0.51f, 0.01f, 95));
    b.back().rings[0] = 23.5;
    b.back().rings[1] = 24.5;
    b.push_back(body("Mirmar", 0.4, 825, -25, uranus, 0));
    odds(b.back(), 4, 0, 0, 1);
    b.push_back(body("Friel", 0.7, 825, 25, uranus, 0));
    odds(b.back(), 4, 0, 0, 2);
    b.push_back(body("Umbriel", 0.75, 855, -25, uranus, 9));
    odds(b.back(), 4, 0, 0, 2);
    b.push_back(body("Titania", 0.8, 855, 25, uranus, 3));
    odds(b.back(), 4);
    b.push_back(body("Oberon", 0.8, 870, 1, uranus, 10));
    odds(b.back(), 4);
    b.push_back(giant("Neptune", 12, 990, neptune, 0.1, 0.1, 1, 0.23f, 0.76f, 0.01f, 45));
    b.push_back(body("Proteus", 0.4, 1005, -25, neptune, 4));
    odds(b.back(), 4, 0, 0, 1);
    b.push_back(body("Triton", 0.9, 1005, 25, neptune, 11));
    odds(b.back(), 4, 0, 0, 2);
    buildsystem(system, 0, b);
    system.belt = 1;
    std::fputs("Got this far\n", stdout);
}

void createbenardsystem(StarSystem& system) {
    std::vector<Body> b;
    b.push_back(star("Benard", 50, 0.01));
    b.push_back(body("Bern", 1.5, 180, 0, 0.002, 3));
    odds(b.back(), 10, 5);
    b.push_back(body("Turgid", 0.5, 195, -25, 0.002, 3));
    odds(b.back(), 10).water = 50;
    b.push_back(body("Boulder", 1.0, 300, 0, 0.0005, 0));
    odds(b.back(), 20);
    b.push_back(body("Stone", 0.8, 315, 25, 0.0005, 0));
    odds(b.back(), 5, 0, 0, 1);
    b.push_back(body("Pebble", 0.6, 315, -25, 0.0005, 0));
    odds(b.back(), 15);
    b.push_back(body("Stigmata", 1.2, 420, 0, 5e-05, 2));
    // For this body a sector has 15 chances in 256 of minerals; without a resource it has 1 in 256
    // of a volcano and 20 in 512 of a rock. Water then lowers 40 spots per 100 sectors.
    odds(b.back(), 15, 5, 1).water = 40;
    b.push_back(body("Ashen", 0.6, 435, -25, 5e-05, 2));
    odds(b.back(), 0, 0, 1, 3).water = 40;
    buildsystem(system, 4, b);
}

void createwolfsystem(StarSystem& system) {
    std::vector<Body> b;
    b.push_back(star("Wolf", 300));
    // Built with body rather than giant, so it gets a tint but keeps the constructor's material.
    b.push_back(body("The Great Eye", 15, 180, 0, 0.0001, -1));
    b.back().tint[0] = 0.8;
    b.back().tint[1] = 0.3;
    b.back().tint[2] = 0.2;
    b.push_back(body("Bite", 1.2, 195, -25, 0.0001, 4));
    odds(b.back(), 10).drawing = 30;
    b.push_back(body("Wind", 0.7, 195, 25, 0.0001, 11));
    odds(b.back(), 0, 5, 0, 1).drawing = 60;
    b.push_back(body("Claw", 1.0, 225, -25, 0.0001, 4));
    odds(b.back(), 30).drawing = 30;
    b.push_back(body("Howl", 0.8, 225, 25, 0.0001, 11));
    odds(b.back(), 0, 5, 0, 1).drawing = 60;
    b.push_back(body("Fox", 2.0, 330, 0, 6.66666667e-05, 1));
    odds(b.back(), 10).water = 40;
    b.push_back(body("Vixen", 1.8, 390, 0, 5e-05, 1));
    odds(b.back(), 20).water = 20;
    b.push_back(body("Brush", 0.8, 510, 0, 3.33333333e-05, 1));
    odds(b.back(), 0, 5, 0, 4);
    buildsystem(system, 4, b);
}

void createluytensystem(StarSystem& system) {
    std::vector<Body> b;
    b.push_back(star("Luyten", 100));
    b.push_back(body("Gale", 1.0, 180, 0, 0.005, 1));
    odds(b.back(), 15).shell = 90;
    b.back().tint[0] = 0.4;
    b.back().tint[1] = 0.8;
    b.back().tint[2] = 1;
    b.push_back(body("Hippensa", 0.6, 270, 0, 0.000333333333, 3));
    odds(b.back(), 5, 0, 0, 3);
    b.push_back(body("Bosiba", 1.2, 390, 0, 0.000142857143, 8));
    odds(b.back(), 10);
    b.push_back(body("Luytel", 2.0, 480, 0, 5e-05, 4));
    odds(b.back(), 5, 10).shell = 40;
    b.back().drawing = 10;
    b.back().tint[0] = 0.3;
    b.back().tint[1] = 0.7;
    b.back().tint[2] = 0.3;
    b.push_back(body("Horizon", 0.5, 495, -25, 5e-05, 4));
    odds(b.back(), 0, 0, 0, 1).drawing = 30;
    b.push_back(body("Apex", 0.4, 495, 25, 5e-05, 11));
    odds(b.back(), 0, 0, 0, 2).drawing = 60;
    b.push_back(body("Twilight", 1.6, 600, 0, 2e-05, 11));
    odds(b.back(), 4, 4);
    buildsystem(system, 3, b);
}

// The depth and size come from the sequence as it stands, but makesurface reseeds it, so a drawn
// tint follows from this system's seed. z falls between -10 and 9.8, and a size of 30 to 69 means
// a one-sector star.
void createrandomsystem(StarSystem& system) {
    system.z = (gamerand() % 100 - 50) * 0.2;
    system.createplanets(1);
    Planet& p = system.planets[0];
    const int size = gamerand() % 40 + 30;
    p.makesurface(size, 0.0);
    p.orbitx = 0;
    p.orbity = 0;
    setplanetname(p, "Star");
    if (system.index >= 0 && system.index < kStarTintCount) {
        for (int c = 0; c < 3; ++c) p.tint[c] = gStarTints[system.index][c];
    } else {
        for (int c = 0; c < 3; ++c) p.tint[c] = (gamerand() % 11) * 0.1;
    }
}

// Systems that already hold planets are passed over, hand-made ones included, yet the last loop
// clears known on their planets too.
void fillemptysystems() {
    StarSystem* systems = gGame->systems;
    if (!systems) return;
    const int count = gGame->systemcount;
    for (int i = 0; i < count; ++i) {
        StarSystem& s = systems[i];
        if (s.planets) continue;
        s.setindex(i);
        createrandomsystem(s);
        // Replaces the z from createrandomsystem, since these systems get a wider spread: a draw
        // of 0 gives -100 and one of 16384 about 0.
        if (i >= fixedsystemcount()) s.z = gamerand() * 0.006103702f - 100.0f;
        s.explored = 0;
        s.fixup();
    }
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < systems[i].planetcount; ++j) systems[i].planets[j].known = 0;
}

void loadplanetdata(Planet& planet) {
    planet.allocsectorcolours();
    TextReader in("planetdata.dat", TEXTREADER_PACK);

    // Made before the file is checked, so a missing or damaged file still leaves the planet with
    // this colony, at a claimed count of 0.
    Colony* colony = new Colony(&planet, &gFactions[FACTION_UEO], 0);
    colony->tier = 5;
    colony->claimedcount = 0;

    if (in.fail()) {
        std::fputs("Unable to open 'planetdata.dat' for reading\n", stderr);
        return;
    }
    // The whole file is checked before any sector changes: a short or damaged file
    // leaves the generated surface as it is.
    const int n = planet.sectorcount;
    // Four values per sector in file order: resources, colour, owner, structure. Sector s starts
    // at s * 4.
    std::vector<long> values(static_cast<size_t>(n) * 4);
    for (int s = 0; s < n; ++s) {
        for (int k = 0; k < 4; ++k) {
            std::string token;
            in >> token;
            long v = 0;
            // At the end of the file the token stays empty and is refused here too, which is how a
            // short file shows.
            if (!parseint(token, v)) {
                std::fputs(
                    "'planetdata.dat' is shorter than the home planet's surface or holds a bad "
                    "value; the surface is left as generated\n",
                    stderr);
                return;
            }
            values[static_cast<size_t>(s) * 4 + k] = v;
        }
        const long* r = &values[static_cast<size_t>(s) * 4];
        // The limits match the fields: a byte, 24 bits of colour, an owner of -2 or above. Owners
        // need no upper limit, since the values above -1 are stored as -1.
        if (r[0] < 0 || r[0] > 255 || r[1] < 0 || r[1] > 0xFFFFFF || r[2] < -2 ||
            !validstructure(translatestructure(r[3]))) {
            std::fputs(
                "'planetdata.dat' holds a value outside its range; the surface is left as "
                "generated\n",
                stderr);
            return;
        }
    }

    for (int s = 0; s < n; ++s) {
        const long* r = &values[static_cast<size_t>(s) * 4];
        planet.resources[s] = static_cast<uint8_t>(r[0]);
        planet.colours[s] = static_cast<uint32_t>(r[1]);
        planet.owners[s] = r[2] > -1 ? -1 : static_cast<int32_t>(r[2]);
        long structure = translatestructure(r[3]);
        // About 80 in 128, or 62.5 percent, of these change. The draw is made for structure 5
        // alone, so the file's contents decide how far the sequence moves.
        if (structure == 5 && (gamerand() & 127) < 80) structure = 8;
        planet.structures[s] = static_cast<int32_t>(structure);
        if (structure >= 0) {
            planet.sectorcolonies[s] = colony;
            ++colony->claimedcount;
        }
    }
    delete[] colony->claimed;
    // Sized now that the count is known, with room for at least one entry so the array is valid
    // when nothing was claimed. Sectors go in by rising index.
    colony->claimed = new int[colony->claimedcount > 0 ? colony->claimedcount : 1];
    int filled = 0;
    for (int s = 0; s < n && filled < colony->claimedcount; ++s)
        if (planet.sectorcolonies[s] == colony) colony->claimed[filled++] = s;
    delete[] colony->frontier;
    colony->frontier = new int[1];
    colony->frontiercount = 0;
}

void setplanetname(Planet& planet, const char* name) { planet.name = name ? name : ""; }

// A null list does nothing. The count rises just for types that unlockbuilding reports as true.
void unlockbuildings(const int* types) {
    for (; types && *types != -1; ++types)
        if (unlockbuilding(*types)) ++gUnlockedBuildingCount;
}

void unlocktechs(const int* techs) {
    for (; techs && *techs != -1; ++techs) Research::get()->makeavailable(*techs);
}

// Makes the technology available first, then marks it researched with progress equal to its cost.
// Numbers outside the table are skipped before they index its arrays.
void granttechs(const int* techs) {
    Research* r = Research::get();
    for (; techs && *techs != -1; ++techs) {
        const int t = *techs;
        if (t < 0 || t >= TECHNOLOGY_COUNT) continue;
        r->makeavailable(t);
        r->flags[t] |= TECH_RESEARCHED;
        r->progress[t] = r->costs[t];
    }
}
