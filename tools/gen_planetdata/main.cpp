// Writes planetdata.dat: the prepared surface of the home planet, four integers per
// sector (resource flags, colour 0xRRGGBB, owner -1 land / -2 water, structure code).
// The sector layout follows the surface builder's rings for a body of size 3.0, so the
// count and the latitude and longitude of every sector match what the game generates.
// Structure codes are the prepared-data codes the loader translates (3 quarters,
// 6 farmland, 11 corporate hub, 4 landing area, 1 reactor, 12 factory, 21 mine).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Sector {
    double lat;  // degrees, sign as the surface builder stores it
    double lon;  // degrees
};

std::vector<Sector> homesectors(double r) {
    std::vector<Sector> out;
    const double pi = 3.14159265358979323846;
    const int lo = static_cast<int>(-5.0 * r);
    const int hi = static_cast<int>(5.0 * r);
    for (int i = lo; i <= hi; ++i) {
        const double a = i * pi / (10.0 * r);
        int k = static_cast<int>(std::cos(a) * 2.0 * pi * r * 3.183098861837907);
        if (k < 1) k = 1;
        for (int j = 0; j < k; ++j) {
            double lon = j * 360.0 / k - 90.0;
            if (lon < -180.0) lon += 360.0;
            if (lon > 180.0) lon -= 360.0;
            out.push_back({static_cast<double>(static_cast<int>(-57.29577951308232 * a)), lon});
        }
    }
    return out;
}

// A fixed integer hash: the data must come out the same on every build.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double angulardistance(double lat1, double lon1, double lat2, double lon2) {
    const double d = 3.14159265358979323846 / 180.0;
    const double c = std::sin(lat1 * d) * std::sin(lat2 * d) +
                     std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
    return std::acos(c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c)) / d;
}

struct Landmass {
    double lat, lon, radius;
};

// Invented landmasses: a few large continents and some islands.
const Landmass kLand[] = {
    {-45, -100, 32}, {-20, -70, 22}, {10, -60, 20}, {35, -55, 18},  {-40, 20, 30},
    {-10, 25, 26},   {20, 30, 22},   {-35, 80, 25}, {-50, 120, 20}, {30, 135, 18},
    {0, 160, 10},    {-15, -150, 9}, {55, -10, 12}, {-65, 60, 14},
};

uint32_t pack(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return static_cast<uint32_t>(c(r)) << 16 | static_cast<uint32_t>(c(g)) << 8 | static_cast<uint32_t>(c(b));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_planetdata <stagingdir>\n");
        return 1;
    }
    const std::vector<Sector> sectors = homesectors(3.0);
    const std::string path = std::string(argv[1]) + "/planetdata.dat";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "gen_planetdata: cannot write %s\n", path.c_str());
        return 1;
    }
    for (size_t s = 0; s < sectors.size(); ++s) {
        const Sector& sec = sectors[s];
        const uint32_t h = hash(static_cast<uint32_t>(s) * 2654435761U + 12345U);
        double landness = -1.0;
        for (const Landmass& m : kLand) {
            const double d = angulardistance(sec.lat, sec.lon, m.lat, m.lon);
            const double v = 1.0 - d / m.radius;
            if (v > landness) landness = v;
        }
        landness += (static_cast<double>(h & 255) / 255.0 - 0.5) * 0.35;
        const double alat = std::fabs(sec.lat);
        const bool polar = alat > 72.0;
        const bool land = polar || landness > 0.0;

        int resource = 0;
        int owner = -2;
        int structure = -1;
        uint32_t colour;
        const int shade = static_cast<int>((h >> 8) & 31) - 16;
        if (!land) {
            const int depth = landness < -0.6 ? 40 : 0;
            colour = pack(16 + shade / 2, 40 + shade - depth / 2, 200 + shade - depth);
        } else if (polar) {
            owner = -1;
            colour = pack(232 + shade / 2, 236 + shade / 2, 245);
        } else {
            owner = -1;
            const uint32_t roll = (h >> 13) & 1023;
            if (roll < 60)
                resource = 1;
            else if (roll < 95)
                resource = 2;
            if (alat > 55.0)
                colour = pack(110 + shade, 120 + shade, 100 + shade);
            else if (alat < 25.0 && landness < 0.25)
                colour = pack(190 + shade, 160 + shade, 100 + shade);
            else
                colour = pack(60 + shade, 120 + shade, 50 + shade);

            // The megacity spreads over the temperate and tropical land.
            if (alat < 60.0) {
                const uint32_t kind = (h >> 23) & 63;
                if (resource == 1)
                    structure = kind < 32 ? 21 : -1;
                else if (kind < 30)
                    structure = 3;
                else if (kind < 42)
                    structure = 6;
                else if (kind < 47)
                    structure = 11;
                else if (kind < 50)
                    structure = 4;
                else if (kind < 53)
                    structure = 1;
                else if (kind < 57)
                    structure = 12;
                else
                    structure = -1;
            }
        }
        std::fprintf(f, "%d %u %d %d\n", resource, colour, owner, structure);
    }
    std::fclose(f);
    return 0;
}
