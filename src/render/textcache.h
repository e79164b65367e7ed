// The text cache: a line of markup drawn unchanged in two frames running is drawn once into
// an atlas texture (render to texture through the device, into a transparent target with
// premultiplied alpha) and from then on as one quad from the atlas. A line costs the
// software rasteriser two triangles instead of two per glyph. Only plain screen-aligned
// drawing is cached (a scale and a translation, source-alpha blending, no fog, alpha test or
// stencil); anything else, and lines the atlas has no room for this frame, are drawn glyph by
// glyph as before. The tags of a line run on every draw, so colours, help regions and the
// tooltip's help id come out as when the line is drawn directly. The quads of consecutive
// lines from the atlas wait in one vertex list and reach the device as one draw, just before
// the device next changes anything that draw reads, draws anything else, clears, presents,
// changes its target, reads pixels or resets (D3DDeferredDraw); a device that cannot hold
// drawing back gets each quad at once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "render/gr.h"

// Screen-aligned text puts its glyph corners on whole 64ths of a pixel, counted from the
// line's origin, itself on a whole 64th: the same line then covers the same pixels wherever
// it is drawn, on the screen or in the atlas, whatever the rounding of either transform.
// Window pixels from GUI units: X = ax x + bx, Y = ay y + by; (ox, oy) the origin, (qx, qy)
// the origin on its 64th.
struct TextSnap {
    bool on = false;
    double ax = 1, bx = 0, ay = 1, by = 0, ox = 0, oy = 0, qx = 0, qy = 0;
    float x(double gui) const;
    float y(double gui) const;
};

// One line's walk, supplied by the text drawing: `bind` binds the font texture for drawing
// glyphs; `emit` begins the line's quad primitive and walks the line into gVertices without
// ending it; `effects` walks the line with its tags acting and nothing emitted. Either walk
// leaves the colours as the line's tags leave them.
class TextLineWalk {
  public:
    virtual void bind() = 0;
    virtual void emit() = 0;
    virtual void effects() = 0;
    TextSnap snap;  // set by the cache before either runs

  protected:
    ~TextLineWalk() = default;
};

class TextCache final : private D3DDeferredDraw {
  public:
    static constexpr int ATLAS_SIZE = 1024;      // square, A8R8G8B8: 4 MB
    static constexpr int MAX_LINE_HEIGHT = 128;  // taller lines are drawn directly
    static constexpr int INSERTS_PER_FRAME = 48;
    static constexpr int SUBPIXEL_STEPS = 64;  // a line's origin is matched to 1/64 of a pixel

    struct Stats {
        uint32_t hits = 0;     // lines drawn from the atlas
        uint32_t inserts = 0;  // lines drawn into the atlas
        uint32_t direct = 0;   // lines drawn glyph by glyph
        uint32_t evictions = 0;
        uint32_t batches = 0;  // draws that put out queued quads
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Draws screen-aligned text (the font texture bound, the line's colour current): from the
    // atlas, into it, or glyph by glyph with snapped corners, and returns true. Returns false
    // having done nothing for any other text: the caller then binds the font and draws it
    // directly.
    bool drawline(const std::string& text, double x, double y, double size, TextLineWalk& walk);

    // The atlas belongs to the device: it goes before a reset and is made again at its next use.
    void releasedeviceobjects();
    // Forgets every line (the font's metrics changed).
    void clear();

    bool enabled = true;
    bool batching = true;  // false: each quad from the atlas is drawn at once
    Stats stats;
    size_t queuedquads() const { return queued.size() / 6; }
    size_t entries() const { return lines.size(); }

  private:
    struct Placement;
    struct Key {
        std::string text;
        double size = 0, ax = 0, ay = 0;
        uint32_t colour = 0, saved = 0;
        int32_t texture = -1;
        int32_t fx = 0, fy = 0;  // sub-pixel origin in 1/SUBPIXEL_STEPS
        DWORD states[16] = {};
        bool operator==(const Key&) const = default;
    };
    struct Line {
        Key key;
        std::string text;
        int shelf = 0;
        int sx = 0, sy = 0;  // the slot in the atlas
        int rx = 0, ry = 0;  // the slot's top left, from the origin's whole pixel
        int w = 0, h = 0;
    };
    struct Shelf {
        int y = 0, h = 0, used = 0;
        uint32_t lastused = 0;
        std::vector<uint64_t> lines;
    };

    bool placement(Placement& p) const;
    bool statesignature(DWORD* out) const;
    bool ensureatlas();
    Shelf* allocate(int w, int h, int& x, int& y, int& index);
    void evict(Shelf& s);
    bool renderinto(const Line& line, const Placement& p, int originx, int originy);
    void composite(const Line& line, const Placement& p, int originx, int originy);
    bool queue(const Line& line, const Placement& p, int originx, int originy);
    void place(const Line& line, const Placement& p, int originx, int originy);
    void newframe();
    void flushdeferred() override;
    void dropdeferred() override;
    void flushqueue();

    IDirect3DDevice9* device = nullptr;  // the device the atlas was made on
    IDirect3DTexture9* atlas = nullptr;
    IDirect3DSurface9* atlassurface = nullptr;
    bool atlasfailed = false;
    std::unordered_map<uint64_t, Line> lines;
    std::unordered_map<uint64_t, uint32_t> seen;  // a line's hash: the last frame it was drawn
    std::vector<Shelf> shelves;
    int nextshelf = 0;  // top of the atlas's unused rows
    uint32_t frame = 0;
    int insertsthisframe = 0;
    // Quads from the atlas waiting for their draw; while any wait, `device` calls back
    // flushdeferred before anything that would change how they land.
    std::vector<GrVertex> queued;
};
