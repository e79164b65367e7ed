/*
 * Builds a planet's surface as sectors on rings around a sphere, then floods and colours it.
 * generate draws resources and structures, links each sector to its near ones and sorts those
 * links by angle; addwater spreads water along the links, so it has to run after generate. Colours
 * live in an array of their own, filled by coloursector, where 0 means not coloured yet. These
 * steps draw from one shared random sequence, so adding or reordering draws changes the resulting
 * worlds.
 */
#include "world/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/gamerand.h"
#include "world/viewhooks.h"
#include "world/planet.h"
#include "world/starsystem.h"

int gPlanetSeed = 0;

// Returning the difference would not do: as an int, a gap of 0.4 becomes 0 and the two angles
// would count as equal.
int compareangles(const void* a, const void* b) {
    double x = static_cast<const AngleSector*>(a)->angle;
    double y = static_cast<const AngleSector*>(b)->angle;
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

void Planet::makesurface(double r, double period) { generate(r, period); }

namespace {
// Overwrites the old pointers without freeing them, so generate calls freesurface first. The
// neighbour lists start null for the caller to fill.
void allocsectors(Planet& p, int n) {
    p.sectorcount = n;
    p.landsectorcount = n;
    p.sectorx = new double[n]();
    p.sectory = new double[n]();
    p.sectorz = new double[n]();
    p.longitude = new double[n]();
    p.latitude = new double[n]();
    p.sectorradius = new double[n]();
    p.sectorsatrest = false;
    p.resources = new uint8_t[n]();
    p.owners = new int32_t[n];
    p.structures = new int32_t[n];
    p.sectorcolonies = new Colony*[n]();
    p.neighbours = new int32_t*[n]();
    for (int i = 0; i < n; ++i) {
        p.owners[i] = SECTOR_FREE;
        p.structures[i] = STRUCTURE_NONE;
    }
}
}  // namespace

void Planet::generate(double r, double period) {
    gamesrand(uint32_t(gPlanetSeed));
    gPlanetSeed += 18;
    owner = -1;
    contester = -1;
    freesurface();
    orbitrate = (period == 0.0) ? 1.0 : 1.0 / period;
    size = r;

    // Above radius 5 the body gets one sector with an empty neighbour list and no resource draws;
    // atmosphereheight keeps its former value.
    if (r > 5.0) {
        allocsectors(*this, 1);
        neighbours[0] = new int32_t[1]{0};
        return;
    }

    atmosphereheight = 0.0;
    const int lo = int(-5.0 * r);
    const int hi = int(5.0 * r);
    std::vector<int> ringcount;
    int n = 0;
    for (int i = lo; i <= hi; ++i) {
        double a = i * M_PI / (10.0 * r);
        // The constants multiply out to 20, so r = 3 gives about 60 sectors at the equator and 31
        // rings from pole to pole. At the poles the cosine is near 0 and the ring is raised to one
        // sector.
        int k = int(std::cos(a) * 2.0 * M_PI * r * 3.183098861837907);
        if (k < 1) k = 1;
        ringcount.push_back(k);
        n += k;
    }
    allocsectors(*this, n);

    int s = 0;
    for (int i = lo; i <= hi; ++i) {
        const double a = i * M_PI / (10.0 * r);
        const int k = ringcount[size_t(i - lo)];
        for (int j = 0; j < k; ++j, ++s) {
            owners[s] = SECTOR_FREE;
            if ((gamerand() & 255) < mineralchance)
                resources[s] = RESOURCE_MINERALS;
            else
                resources[s] = ((gamerand() & 255) < oilchance) ? RESOURCE_OIL : 0;
            structures[s] = STRUCTURE_NONE;
            sectorcolonies[s] = nullptr;
            if (resources[s] == 0) {
                if ((gamerand() & 255) < volcanochance) structures[s] = STRUCTURE_VOLCANO;
                // Drawn after the volcano and able to replace it. The mineral chance counts in:
                // rockaddend 5 and mineralchance 15 make 20 in 512.
                if ((gamerand() & 511) < rockaddend + mineralchance) structures[s] = STRUCTURE_ROCK;
            }
            sectorradius[s] = r;
            // With k = 20, j = 16 gives 198, which wraps to -162.
            double lon = j * 360.0 / k - 90.0;
            if (lon < -180.0) lon += 360.0;
            if (lon > 180.0) lon -= 360.0;
            longitude[s] = lon;
            latitude[s] = double(int(-57.29577951308232 * a));
            const double b = j * 6.28 / k;
            sectorx[s] = std::sin(b) * r * std::cos(a);
            sectory[s] = std::cos(b) * r * std::cos(a);
            sectorz[s] = std::sin(a) * r;
        }
    }

    // Neighbours: every other sector closer than sqrt(pi/16), in index order.
    std::vector<int> found;
    for (int a = 0; a < n; ++a) {
        found.clear();
        for (int b = 0; b < n; ++b) {
            if (b == a) continue;
            double dx = sectorx[a] - sectorx[b], dy = sectory[a] - sectory[b], dz = sectorz[a] - sectorz[b];
            if (dx * dx + dy * dy + dz * dz < 0.19634954084936207) found.push_back(b);
        }
        // Slot 0 holds the count, so readers loop from 1 to list[0] and an empty list is still
        // valid.
        int32_t* list = new int32_t[found.size() + 1];
        list[0] = int32_t(found.size());
        for (size_t i = 0; i < found.size(); ++i) list[i + 1] = found[i];
        neighbours[a] = list;
    }

    // Order each list by angle around its sector, in the drawing's frame (x, y, -z).
    std::vector<AngleSector> order;
    for (int a = 0; a < n; ++a) {
        int32_t* list = neighbours[a];
        const int m = list[0];
        if (m < 1) continue;
        const double px = sectorx[a], py = sectory[a], pz = -sectorz[a];
        // The first neighbour sets direction u, and w is the unit cross product of u and the
        // sector's position, at right angles to both. atan2 over the two parts puts that neighbour
        // at pi / 2 and the rest around it.
        const int q = list[1];
        double ux = sectorx[q] - px, uy = sectory[q] - py, uz = -sectorz[q] - pz;
        double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
        if (ul > 0.0) {
            ux /= ul;
            uy /= ul;
            uz /= ul;
        }
        double wx = uy * pz - uz * py, wy = uz * px - ux * pz, wz = ux * py - uy * px;
        double wl = std::sqrt(wx * wx + wy * wy + wz * wz);
        if (wl > 0.0) {
            wx /= wl;
            wy /= wl;
            wz /= wl;
        }
        order.resize(size_t(m));
        for (int i = 0; i < m; ++i) {
            const int t = list[i + 1];
            double dx = sectorx[t] - px, dy = sectory[t] - py, dz = -sectorz[t] - pz;
            order[size_t(i)].angle = std::atan2(dx * ux + dy * uy + dz * uz, dx * wx + dy * wy + dz * wz);
            order[size_t(i)].sector = t;
        }
        std::qsort(order.data(), size_t(m), sizeof(AngleSector), compareangles);
        for (int i = 0; i < m; ++i) list[i + 1] = order[size_t(i)].sector;
    }
}

void Planet::addwater(int p) {
    const int n = sectorcount;
    if (n < 1 || !owners || !neighbours) return;
    allocsectorcolours();
    // owners serves as a height map until the last loop: a drawn sector and its neighbours go down
    // or up by 1, and repeats add up. With n = 200 and p = 40 that is 80 lowerings and 120
    // raisings; a height of 0 stays land.
    for (int s = 0; s < n; ++s) owners[s] = 0;
    auto bump = [&](int s, int d) {
        owners[s] += d;
        const int32_t* list = neighbours[s];
        for (int i = 1; i <= list[0]; ++i) owners[list[i]] += d;
    };
    const int64_t lower = int64_t(n) * p / 100;
    for (int64_t i = 0; i < lower; ++i) bump(gamerand() % n, -1);
    const int64_t raise = int64_t(100 - p) * n / 100;
    for (int64_t i = 0; i < raise; ++i) bump(gamerand() % n, 1);
    for (int s = 0; s < n; ++s) {
        if (owners[s] < 0) {
            owners[s] = SECTOR_WATER;
            --landsectorcount;
            resources[s] &= uint8_t(~RESOURCE_MINERALS);
            if (structures[s] == STRUCTURE_ROCK) structures[s] = STRUCTURE_NONE;
        } else {
            owners[s] = SECTOR_FREE;
        }
        coloursector(s);
    }
}

namespace {
struct Scheme {
    double tint[3];
    int jittermask;  // gamerand() & mask, minus (mask + 1) / 2
    uint32_t base, middle, high;
};
const Scheme kSchemes[13] = {{{0.5, 0.5, 0.5}, 31, 0x222222, 0x777777, 0xFFFFFF},
                             {{0.2, 0.4, 0.9}, 127, 0x664422, 0x666600, 0x882200},
                             {{0.8, 0.0, 0.0}, 31, 0x442211, 0x776655, 0x887766},
                             {{0.9, 0.9, 0.9}, 127, 0x331100, 0x663311, 0xFFFFFF},
                             {{0.9, 0.9, 0.9}, 31, 0x777777, 0xAAAAAA, 0xFFFFFF},
                             {{0.9, 0.9, 0.9}, 31, 0x442211, 0x553311, 0x663311},
                             {{0.9, 0.9, 0.9}, 255, 0x777777, 0xAAAAAA, 0xFFFFFF},
                             {{1.0, 0.8, 0.1}, 31, 0x442211, 0x553311, 0x663311},
                             {{0.9, 0.9, 0.9}, 255, 0x777777, 0xAAAAAA, 0xFFFFFF},
                             {{0.9, 0.9, 0.9}, 31, 0x222222, 0x777777, 0xFFFFFF},
                             {{0.9, 0.9, 0.9}, 255, 0x111111, 0x333333, 0xFFFFFF},
                             {{0.9, 0.9, 0.9}, 31, 0x777755, 0xAAAA77, 0xFFFFCC},
                             {{0.2, 1.0, 0.4}, 255, 0x118844, 0x33AA88, 0xFFFFFF}};
}  // namespace

void Planet::colourunsetsectors() {
    allocsectorcolours();
    if (!colours || std::find(colours, colours + sectorcount, 0u) == colours + sectorcount) return;
    const uint32_t state = gamerandstate();
    const int32_t si = system ? system->index : -1;
    // Seeding from the system and planet indexes makes the draws repeatable for a given body, and
    // the saved state is put back so the world's own sequence does not shift.
    gamesrand(uint32_t(si + 1) * 65599u + uint32_t(index) * 257u + 12345u);
    for (int s = 0; s < sectorcount; ++s)
        if (colours[s] == 0) coloursector(s);
    gamesrand(state);
}

void Planet::coloursector(int s) {
    const bool valid = s >= 0 && s < sectorcount && latitude && longitude;
    const double lat = valid ? latitude[s] : 0.0;
    const double lon = valid ? longitude[s] : 0.0;
    uint32_t c = 0x222222;
    if (type >= 0 && type <= 12) {
        const Scheme& sc = kSchemes[type];
        for (int i = 0; i < 3; ++i) tint[i] = sc.tint[i];
        c = sc.base;
        int j = (gamerand() & sc.jittermask) - (sc.jittermask + 1) / 2;
        if (type == 6 && lon < 0.0) j = 0;
        const double v = lat + j;
        if (type == 1) {
            if (v > 30.0 || v < -30.0) c = sc.middle;
            // j / 8 is integer division: the mask 127 gives j from -64 to 63, so this edge wavers
            // by at most 8 degrees.
            if (std::fabs(lat + j / 8) > 80.0) c = sc.high;
        } else if (type == 3) {
            if (v > 20.0 || v < -20.0) c = sc.middle;
            if (v > 40.0 || v < -40.0) c = sc.high;
        } else {
            if (v > 30.0 || v < -30.0) c = sc.middle;
            if (v > 60.0 || v < -60.0) c = sc.high;
        }
        // Quarters the brightness; the mask drops bits shifted in from the neighbouring channel,
        // as in 0xFFFFFF to 0x3F3F3F.
        if (type == 8 && lon < 0.0) c = (c >> 2) & 0x3F3F3F;
        if (type == 9 && lat > -5.0 && lat < 5.0) c = (c >> 2) & 0x3F3F3F;
        if (type == 11 && lat > -5.0 && lat < 5.0) c = c & 0x77FF;
    }
    if (valid && owners && structures && (owners[s] == SECTOR_WATER || structures[s] == STRUCTURE_VOLCANO)) {
        if (type == 2 || type == 3)
            c = uint32_t(10 + gamerand() % 44) * 0x010101u;
        else
            c = 0x1010FF;
    }
    const double f = ((gamerand() & 31) - 16) * 0.015625 + 1.0;
    // The low four bits are set before scaling by f, which runs from 0.75 to about 1.23: 0x77
    // becomes 127 and then 95 to 156.
    int red = int(double(((c >> 16) & 0xF0) | 0x0F) * f);
    int green = int(double(((c >> 8) & 0xF0) | 0x0F) * f);
    int blue = int(double((c & 0xF0) | 0x0F) * f);
    red = red < 0 ? 0 : (red > 255 ? 255 : red);
    green = green < 0 ? 0 : (green > 255 ? 255 : green);
    // Blue stays at 1 or more so that a finished colour cannot equal 0, the unset mark
    // colourunsetsectors looks for.
    blue = blue < 1 ? 1 : (blue > 255 ? 255 : blue);
    if (valid) {
        allocsectorcolours();
        colours[s] = uint32_t(red) * 65536u + uint32_t(green) * 256u + uint32_t(blue);
        // Drops the planet's drawing when a colour changes; -1 marks none, so a loop over many
        // sectors erases it once.
        if (drawhandle != -1) {
            viewhooks().eraseobjectrange(drawhandle, 1);
            drawhandle = -1;
        }
    }
}
