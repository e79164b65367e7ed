// A flat grid of land for tests that need a planet surface without the surface generator.
#pragma once

#include <cstdint>

#include "world/planet.h"

// Grid sector (x, y) of a w-wide grid.
inline int cell(int w, int x, int y) { return y * w + x; }

// Gives `p` a w x h grid of empty land, each sector with its eight neighbours in angle
// order (east first, anticlockwise).
inline void makegrid(Planet& p, int w, int h) {
    const int n = w * h;
    p.sectorcount = n;
    p.size = 1.0;
    p.owners = new int32_t[n];
    p.structures = new int32_t[n];
    p.resources = new uint8_t[n]();
    p.sectorcolonies = new Colony*[n]();
    p.sectorradius = new double[n];
    p.neighbours = new int32_t*[n];
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int s = cell(w, x, y);
            p.owners[s] = SECTOR_FREE;
            p.structures[s] = STRUCTURE_NONE;
            p.sectorradius[s] = 1.0;
            int32_t list[9];
            int k = 0;
            for (int d = 0; d < 8; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                if (nx >= 0 && nx < w && ny >= 0 && ny < h) list[++k] = cell(w, nx, ny);
            }
            list[0] = k;
            p.neighbours[s] = new int32_t[k + 1];
            for (int i = 0; i <= k; ++i) p.neighbours[s][i] = list[i];
        }
    p.landsectorcount = n;
    p.owner = -1;
    p.contester = -1;
}
