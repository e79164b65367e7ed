// Triangle meshes read from Wavefront OBJ text: positions, texture coordinates, normals and
// triangular (fan-split) faces, with corners shared among the last 500 met. Each mesh keeps
// its vertex and 16-bit index buffers and, once added to a batch, an unindexed copy.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3dx9/d3dx9.h"

class DataFile;
struct MeshBuffers;
class VertexArray;

// The 56-byte vertex of every mesh (the mesh vertex declaration describes it to the device).
struct MeshVertex {
    float x, y, z;
    float u, v;
    float nx, ny, nz;
    float tx, ty, tz;  // tangent
    float bx, by, bz;  // binormal
};
static_assert(sizeof(MeshVertex) == 56, "meshes hand the device 56-byte vertices");

// A 16-bit index addresses at most this many vertices.
constexpr size_t MESH_MAXVERTICES = 65536;

// The parse of one OBJ file. Every list starts with a placeholder entry, so the file's
// 1-based indices address it directly and index 0 means "absent".
struct ObjMeshData {
    std::vector<float> positions;    // three a position
    std::vector<float> normals;      // three a normal
    std::vector<float> texcoords;    // two a coordinate
    std::vector<int32_t> corners;    // (position, texcoord, normal) triples in order of first use
    std::vector<int32_t> triangles;  // three corner indices a triangle
    int32_t badcorners = 0;          // corners left out for indices outside the lists

    ObjMeshData();
    // A file that does not open leaves the lists as they are (placeholders only).
    void load(const char* file);
    void parse(DataFile& file);
    void parseline(char* line);
    size_t cornercount() const { return corners.size() / 3; }
    size_t trianglecount() const { return triangles.size() / 3; }

  private:
    void parseface(char* args);
    // The vertex index of a checked corner, shared with one of the last 500 or appended.
    int32_t corner(int32_t p, int32_t t, int32_t n);

    struct CornerKey {
        int32_t p, t, n;
        bool operator==(const CornerKey&) const = default;
    };
    struct CornerHash {
        size_t operator()(const CornerKey& k) const;
    };
    std::unordered_map<CornerKey, int32_t, CornerHash> lastuse;  // each corner's newest vertex
};

// Holds only the name; the one virtual operation is the destructor.
class NamedResource {
  public:
    explicit NamedResource(const std::string& n) : name(n) {}
    virtual ~NamedResource() = default;
    std::string name;
};

class Mesh : public NamedResource {
  public:
    Mesh(int32_t id, const std::string& name);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Replaces the buffers with the file's. A file that is missing, holds no faces or has
    // more corners than 16-bit indices reach leaves the mesh without buffers.
    void load(const char* file);
    // Smoothed normals and tangent frames from the triangles (per part while gSmoothPerPart).
    void computeframes();
    // A sphere around every vertex position, made again after load and each transform of the
    // positions. A mesh whose buffers were filled another way keeps radius -1 (no bounds).
    void updatebounds();

    int32_t id;
    int32_t refcount = 1;
    MeshBuffers* buffers = nullptr;
    VertexArray* unindexed = nullptr;  // made by the first batch the mesh is added to
    float boundcentre[3] = {0, 0, 0};
    float boundradius = -1;
    // Made with the bounds: each triangle's three indices and its plane (unit normal, then
    // the normal's dot product with its first corner), so that the model queue can leave out
    // the faces turned away before the device sees them. Empty for a mesh without bounds.
    std::vector<uint16_t> faceindices;
    std::vector<float> faceplanes;

  private:
    void updatefaces(const MeshVertex* v);
};

extern bool gSmoothPerPart;

// The registry's mesh factory: a new mesh with that id and name, loaded from that file.
void createmesh(Mesh** out, int32_t id, const std::string& name);
// Positions of every vertex as points through m; the other fields stay.
void transformmeshpositions(Mesh* mesh, const D3DXMATRIX& m);
// The registered mesh of that name, or a newly loaded one scaled by 0.1 with its axes
// turned (file y, z, x become x, y, z) and its frames recomputed.
Mesh* loadmodelmesh(const std::string& file);
