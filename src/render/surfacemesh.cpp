// The surface mesh of a rocky planet: a vertex at every sector centre and at every corner,
// drawn lit in the close view, on the unit sphere and unrolled for the texture synthesis;
// the colonies' territory fences and the pickable sector outlines.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/util.h"
#include "platform/d3d9/d3d9.h"
#include "render/batches.h"
#include "render/gr.h"
#include "render/particles.h"
#include "render/planetgeometry.h"
#include "render/renderer.h"
#include "render/shellglobals.h"
#include "world/clock.h"
#include "world/colony.h"
#include "world/faction.h"
#include "world/game.h"
#include "world/missionrules.h"
#include "world/planet.h"
#include "world/starsystem.h"

// Builds one shared mesh for a planet and draws it in several ways. SurfaceMesh::build fills the
// mesh and remembers which planet it holds, and the drawing methods call it first and give up if
// it fails. drawsectors colours the mesh and either collects it into a retained batch (mode 0) or
// sends it out at once on the unit sphere or unrolled. drawborders and drawoutlines use the same
// positions and corner lists, so fences and pick areas match the visible ground. As there is a
// single mesh, building for another planet overwrites it.
SurfaceMesh gSurfaceMesh;

namespace {

int32_t systemindexof(const Planet* p) { return p->system ? p->system->index : -1; }

// Gives a corner the same key whichever of its sectors it is reached from. Descending order also
// puts the -1 of a missing fourth sector last, where keycount looks for it.
void sortdesc(int32_t k[4]) {
    std::sort(k, k + 4, [](int32_t a, int32_t b) { return compareintdesc(&a, &b) < 0; });
}

int keycount(const int32_t key[4]) { return key[3] == -1 ? 3 : 4; }

void emit(const DrawVertex& v) {
    grcolour3v(v.colour);
    grnormal3v(v.normal);
    grvertex3v(v.position);
}

// The equal-area cylindrical map of the bake pass, with the seam split.
void emitmapped(const DrawVertex* t) {
    DrawVertex m[3];
    // u runs from -1 to 1 around the axis, and the seam lies where the two ends meet. A triangle
    // with vertices both below -0.5 and above 0.5 is taken to cross it.
    bool left = false, right = false;
    for (int i = 0; i < 3; ++i) {
        m[i] = t[i];
        const float u = std::atan2(t[i].normal[0], t[i].normal[1]) * 0.31830987f;
        m[i].position[0] = u;
        m[i].position[1] = -t[i].normal[2] * 0.5f - 0.5f;
        m[i].position[2] = 0.0f;
        left = left || u < -0.5f;
        right = right || u > 0.5f;
    }
    if (!(left && right)) {
        for (auto& v : m) emit(v);
        return;
    }
    // Draws the triangle twice, once past each edge of the map. For u values 0.9, -0.9 and -0.8
    // the first copy gets -1.1, -0.9, -0.8 and the second 0.9, 1.1, 1.2, so neither edge is left
    // with a gap or a triangle stretched across the whole map.
    DrawVertex a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = b[i] = m[i];
        if (m[i].position[0] > 0.5f) a[i].position[0] -= 2.0f;
        if (m[i].position[0] < -0.5f) b[i].position[0] += 2.0f;
    }
    for (auto& v : a) emit(v);
    for (auto& v : b) emit(v);
}

void clampcolour(float c[3]) {
    for (int i = 0; i < 3; ++i) c[i] = std::min(c[i], 1.0f);
}

}  // namespace

bool SurfaceMesh::build(const Planet* p) {
    const int32_t pi = p->index, si = systemindexof(p);
    // Returns the stored result for the same planet, a failure included, so a planet that can't be
    // built isn't tried again on each call. The test sees nothing but the two indexes: new sector
    // heights under the same indexes don't cause a rebuild by themselves.
    if (pi == planetindex && si == systemindex) return valid;
    planetindex = pi;
    systemindex = si;
    cornercount = 0;
    poolfill = 0;
    valid = false;
    const int32_t count = p->sectorcount;
    if (count < 0 || count > SURFACE_CAPACITY || !p->neighbours) return false;
    // Entry 0 of a sector's neighbour row is its neighbour count, and a sector has as many corners
    // as neighbours. Checking the 64-bit total first means the pool can't overrun while it is
    // filled below.
    int64_t total = 0;
    for (int32_t s = 0; s < count; ++s) total += std::max(0, p->neighbours[s][0]);
    if (total > SURFACE_CAPACITY) return false;

    std::map<std::array<int32_t, 4>, int32_t> dictionary;
    for (int32_t s = 0; s < count; ++s) {
        const int32_t n = p->neighbours[s][0];
        // Each sector owns a consecutive slice of the pool. Counts of 6 and 5 give slices starting
        // at 0 and 6, with the next one at 11.
        cornerlists[s] = cornerpool + poolfill;
        poolfill += std::max(0, n);
        for (int32_t j = 0; j < n; ++j) {
            int32_t a, b;
            cornerpair(*p, s, j, a, b);
            int32_t key[4] = {s, a, b, p->cornersector(s, a, b)};
            sortdesc(key);
            const std::array<int32_t, 4> k = {key[0], key[1], key[2], key[3]};
            // Sectors that meet at a corner find the same entry and share one vertex. Its
            // position, normal and colour therefore agree on all sides, which leaves no cracks.
            auto found = dictionary.find(k);
            int32_t index;
            if (found != dictionary.end()) {
                index = found->second;
            } else {
                if (cornercount >= SURFACE_CAPACITY) {
                    cornercount = 0;
                    poolfill = 0;
                    return false;
                }
                index = cornercount++;
                std::copy(key, key + 4, corners[index].key);
                dictionary.emplace(k, index);
            }
            cornerlists[s][j] = index;
        }
    }

    const float size = float(p->size);
    for (int32_t s = 0; s < count; ++s) {
        SurfaceMeshVertex& v = sectors[s];
        // The arithmetic takes sectorcentre as a point at distance size: scaling by f makes it a
        // direction, which is then pushed out to size plus height. With size 4 and height 0.5 the
        // vertex lies at radius 4.5.
        const float f = 1.0f / size;
        float d[3];
        sectorcentre(*p, s, d);
        const float r = size + p->sectorheight(s);
        for (int i = 0; i < 3; ++i) {
            d[i] *= f;
            v.inward[i] = -d[i];
            v.position[i] = d[i] * r;
            v.normal[i] = 0.0f;
            v.colour[i] = 0.0f;
        }
    }
    for (int32_t c = 0; c < cornercount; ++c) {
        CornerVertex& cv = corners[c];
        const int m = keycount(cv.key);
        float S[3] = {0, 0, 0}, H = 0.0f;
        for (int k = 0; k < m; ++k) {
            float x[3];
            sectorcentre(*p, cv.key[k], x);
            for (int i = 0; i < 3; ++i) S[i] += x[i];
            H += p->sectorheight(cv.key[k]);
        }
        normalise3(S);
        float h = H / float(m);
        // Lifts corners between low and high ground, so slopes bulge instead of running straight.
        // Heights 0, 0.5 and 1 average 0.5, which becomes 0.75, while averages of 0 and 1 stay as
        // they are.
        if (h > 0.0f) h = 1.0f - (1.0f - h) * (1.0f - h);
        for (int i = 0; i < 3; ++i) {
            cv.vertex.inward[i] = -S[i];
            cv.vertex.position[i] = S[i] * (size + h);
            cv.vertex.normal[i] = 0.0f;
            cv.vertex.colour[i] = 0.0f;
        }
    }
    for (int32_t s = 0; s < count; ++s) {
        const int32_t n = p->neighbours[s][0];
        if (n < 1) continue;
        const float* P = sectors[s].position;
        float N[3] = {0, 0, 0};
        // Sums the cross products around the sector, so larger triangles weigh more. j % n wraps
        // the last step to corner 0 and closes the ring. All positions must be final before this
        // pass.
        for (int32_t j = 1; j <= n; ++j) {
            const float* a = corners[cornerlists[s][j % n]].vertex.position;
            const float* b = corners[cornerlists[s][j - 1]].vertex.position;
            const float e1[3] = {a[0] - P[0], a[1] - P[1], a[2] - P[2]};
            const float e0[3] = {b[0] - P[0], b[1] - P[1], b[2] - P[2]};
            float x[3];
            cross3(x, e1, e0);
            for (int i = 0; i < 3; ++i) N[i] += x[i];
        }
        normalise3(N);
        std::copy(N, N + 3, sectors[s].normal);
        // Corners gather the unit normals of the sectors around them with equal weight. They are
        // normalised after the sector loop, when all contributions are in.
        for (int32_t j = 0; j < n; ++j) {
            float* cn = corners[cornerlists[s][j]].vertex.normal;
            for (int i = 0; i < 3; ++i) cn[i] += N[i];
        }
    }
    for (int32_t c = 0; c < cornercount; ++c) normalise3(corners[c].vertex.normal);
    valid = true;
    return true;
}

// In mode 0 the colours are worked out when the renderer's geometry key differs from this planet.
// While it matches, the stored batch is drawn and the colour function isn't called, so new colours
// need the key reset. The other modes recompute and send everything on each call, and return
// without drawing the batch.
void Planet::drawsectors(int32_t mode, SectorColourFn colour) {
    if (!gSurfaceMesh.build(this)) return;
    SurfaceMesh& mesh = gSurfaceMesh;
    const int32_t si = system ? system->index : -1;
    PlanetKey* key = gRenderer ? &gRenderer->geometrykey : nullptr;
    const bool changed = !key || key->planet != index || key->system != si;
    MeshBatch* batch = gRenderer ? gRenderer->batchB[BATCH_SURFACE] : nullptr;
    if (mode != 0 || changed) {
        if (mode == 0) {
            // Also protects the key: a batch exists only when gRenderer does, so key can't be null
            // below.
            if (!batch) return;
            grmatrixmode(GR_WORLD);
            grpushmatrix();
            grloadidentity();
            key->planet = index;
            key->system = si;
            if (ParticleSystem* ps = ParticleSystem::get()) ps->clear();
            batch->count = 0;
            gRenderer->currentbatch = batch;
            // From here until the hook is cleared, finished primitives are collected into the
            // current batch. Hook and batch must both be reset after the last grend, or later
            // drawing would end up in the surface batch.
            gEndHook = collectprimitive;
        }
        colourunsetsectors();
        for (int32_t s = 0; s < sectorcount; ++s) {
            (this->*colour)(mesh.sectors[s].colour, s);
            clampcolour(mesh.sectors[s].colour);
        }
        // Averages the uncapped sector colours and caps afterwards. Values 1.4, 1.0 and 0.6
        // average to 1.0; reusing the capped sector colours would give 0.87 and darken corners
        // beside bright sectors.
        for (int32_t c = 0; c < mesh.cornercount; ++c) {
            CornerVertex& cv = mesh.corners[c];
            const int m = keycount(cv.key);
            float sum[3] = {0, 0, 0};
            for (int k = 0; k < m; ++k) {
                float x[3];
                (this->*colour)(x, cv.key[k]);
                for (int i = 0; i < 3; ++i) sum[i] += x[i];
            }
            for (int i = 0; i < 3; ++i) cv.vertex.colour[i] = sum[i] / float(m);
            clampcolour(cv.vertex.colour);
        }
        auto convert = [mode](const SurfaceMeshVertex& v, DrawVertex& out) {
            if (mode == 0)
                v.todrawvertex(out);
            else
                v.tounitvertex(out);
        };
        grbegin(GR_TRIANGLES);
        for (int32_t s = 0; s < sectorcount; ++s) {
            const int32_t n = neighbours[s][0];
            if (n < 1) continue;
            // Keep a primitive within the drawing layer's vertex table.
            if (gVertexCount + 6 * uint32_t(n) >= GR_MAXVERTICES) {
                // Six vertices per edge is the worst case, since emitmapped sends a seam triangle
                // twice. The triangles are independent, so the list can be split between any two
                // sectors.
                grend();
                grbegin(GR_TRIANGLES);
            }
            DrawVertex t[3];
            convert(mesh.sectors[s], t[0]);
            for (int32_t j = 1; j <= n; ++j) {
                convert(mesh.corners[mesh.cornerlists[s][j - 1]].vertex, t[1]);
                convert(mesh.corners[mesh.cornerlists[s][j % n]].vertex, t[2]);
                if (mode == 2) {
                    emitmapped(t);
                } else {
                    for (auto& v : t) emit(v);
                }
            }
        }
        grend();
        if (mode == 0) {
            gEndHook = nullptr;
            gRenderer->currentbatch = nullptr;
            batch->finish();
            grpopmatrix();
        }
        if (mode != 0) return;
    }
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grloadidentity();
    if (gRenderer) gRenderer->drawplanetsurface();
    grpopmatrix();
}

void Planet::drawborders() {
    if (index == 3 && system && system->index == 0) return;
    if (!gDevice || !gSurfaceMesh.build(this)) return;
    const SurfaceMesh& mesh = gSurfaceMesh;
    gDevice->SetTexture(0, nullptr);
    grbegin(GR_QUADS);
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Swings between -1 and 1 with a period of two clock units. The selected fence's width then
    // runs from 0.195 to 0.205 and its alpha from 174 to 206, which fits the byte it is shifted
    // into.
    const double pulse = std::sin(3.141592653589793 * realclock());
    const float selectedwidth = float(0.005 * pulse + 0.2);
    const uint32_t selectedalpha = uint32_t(int(16.0 * pulse + 190.0));
    // Adds the preview for this pass. The early returns lie above this line, so the removal at the
    // end is reached whenever the preview was added.
    addpreviewcolony();
    Game* game = gGame;
    for (int32_t s = 0; s < sectorcount; ++s) {
        const int32_t n = neighbours[s][0];
        Colony* colony = sectorcolonies ? sectorcolonies[s] : nullptr;
        if (n < 1 || !colony || !sectorusable(s)) continue;
        const bool preview = colony == gPreviewColony;
        float F[3];
        Faction::colour(preview ? missionplayerfaction() : colony->factionid(), F);
        float w = 0.11f;
        // Used as a mask: the low 24 bits let the faction colour through and the top byte limits
        // the alpha. An opaque 0xFF3366CC becomes 0xA03366CC.
        uint32_t E = 0xA0FFFFFF;
        if (game && colony == game->selectedcolony) {
            w = selectedwidth;
            E = (selectedalpha << 24) | 0xFFFFFF;
        }
        // Tested after the selection, so a preview or a colony with ship days left gets the thin,
        // faint fence even when selected.
        if (preview || colony->shipdaysleft > 0) {
            E = (E & 0x00FFFFFF) | 0x60000000;
            w = 0.07f;
        }
        int32_t home = preview ? (game ? game->hoveredsector : -1) : colony->homesector;
        if (home < 0 || home >= sectorcount) home = s;
        const float* H = mesh.sectors[home].position;
        const uint32_t edge0 = colour3toargb(F) & 0x00FFFFFF, edge = colour3toargb(F) & E;
        for (int32_t j = 1; j <= n; ++j) {
            // Neighbours are stored from entry 1, and edge j faces entry j - 1, with the first
            // edge wrapping to the last entry. With six neighbours, edge 1 faces entry 6 and edge
            // 2 faces entry 1.
            const int32_t across = neighbours[s][j - 1 == 0 ? n : j - 1];
            // Edges inside the territory get no fence. An edge towards an unusable sector of the
            // same colony still does.
            if (sectorcolonies[across] == colony && sectorusable(across)) continue;
            const SurfaceMeshVertex& cp = mesh.corners[mesh.cornerlists[s][j - 1]].vertex;
            const SurfaceMeshVertex& cq = mesh.corners[mesh.cornerlists[s][j % n]].vertex;
            const float *P = cp.position, *Q = cq.position;
            const float p[3] = {-cp.inward[0], -cp.inward[1], -cp.inward[2]};
            const float q[3] = {-cq.inward[0], -cq.inward[1], -cq.inward[2]};
            auto vertex = [&](uint32_t c, float u, float v, const float* X, const float* x, float k,
                              bool pulled) {
                grcolourargb(c);
                grtexcoord2(u, v);
                float out[3];
                for (int i = 0; i < 3; ++i)
                    out[i] = pulled ? 0.95f * X[i] + 0.05f * H[i] + k * x[i] : X[i] + k * x[i];
                grvertex3v(out);
            };
            // Two quads share the bright line at 0.06 above the border. Both fade to zero alpha at
            // their other edge, one at height w and one at 0.01. Those edges are pulled 5 percent
            // towards the home sector, so fences of neighbouring colonies lean apart.
            vertex(edge0, 0, 0, P, p, w, true);
            vertex(edge0, 1, 0, Q, q, w, true);
            vertex(edge, 1, 0.5f, Q, q, 0.06f, false);
            vertex(edge, 0, 0.5f, P, p, 0.06f, false);
            vertex(0, 0, 1, P, p, 0.01f, true);
            vertex(0, 1, 1, Q, q, 0.01f, true);
            vertex(edge, 1, 0.5f, Q, q, 0.06f, false);
            vertex(edge, 0, 0.5f, P, p, 0.06f, false);
        }
    }
    gDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
    gDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The fence is translucent, so it must not write depth and hide what is drawn behind it later.
    gDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    grend();
    gDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    removepreviewcolony();
}

void Planet::drawoutlines() {
    if (size > 5.0) return;
    grmatrixmode(GR_WORLD);
    grpushmatrix();
    grrotate(float(pickrotation), 0, 1, 0);
    grrotate(float(spin), 0, 0, 1);
    if (gSurfaceMesh.build(this)) {
        const SurfaceMesh& mesh = gSurfaceMesh;
        for (int32_t s = 0; s < sectorcount; ++s) {
            const int32_t n = neighbours[s][0];
            if (n < 1) continue;
            // The sector index is the pick name, so a hit leads straight back to the sector. Push
            // and pop must stay balanced around each outline.
            grpushname(uint32_t(s));
            grbegin(GR_TRIANGLEFAN);
            // Repeating the centre for each edge is harmless in a fan: the extra triangles have
            // two equal corners and no area.
            for (int32_t j = 1; j <= n; ++j) {
                grvertex3v(mesh.sectors[s].position);
                grvertex3v(mesh.corners[mesh.cornerlists[s][j - 1]].vertex.position);
                grvertex3v(mesh.corners[mesh.cornerlists[s][j % n]].vertex.position);
            }
            grend();
            grpopname();
        }
    }
    grpopmatrix();
}
