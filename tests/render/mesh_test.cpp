// The OBJ loader and the mesh vertex: corners, fans, sharing, flips, bad indices, limits,
// smoothing of normals and tangent frames, and the model load transform.
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/renderer_fixture.h"

namespace {

// Checks the way from OBJ text to vertex and index buffers in two stages. The ObjParse tests feed
// lines straight to ObjMeshData and look at its corners, triangles and count of bad corners, with
// no buffers involved. The MeshLoad tests build whole meshes, then read the finished vertices
// through Locked, which holds both buffers locked for as long as it is in scope. Frames are
// computed before that lock is taken, so the values read are the final ones.
struct Locked {
    explicit Locked(Mesh* m) : mesh(m) {
        v = static_cast<MeshVertex*>(m->buffers->lockvertices());
        i = m->buffers->lockindices();
    }
    // Unlocks in the reverse order of locking. The mesh must outlive this object, so tests that
    // delete the mesh close the scope first.
    ~Locked() {
        mesh->buffers->unlockindices();
        mesh->buffers->unlockvertices();
    }
    Mesh* mesh;
    MeshVertex* v;
    uint16_t* i;
};

// Returns a copy, because the locked pointer is no longer valid once the lock ends on return.
std::vector<int> indices(Mesh* m) {
    Locked l(m);
    return std::vector<int>(l.i, l.i + m->buffers->indexcount);
}

// Vertices 1..n on a line, enough for faces that name them.
std::string positions(int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "v " + std::to_string(k) + " " + std::to_string(k % 3) + " " + std::to_string(k % 5) + "\n";
    return s;
}

// Feeds the text to the parser line by line, as the loader reads a file.
void parsetext(ObjMeshData& d, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Keeps the newline in the line. Text that ends without one still yields its last line,
        // since npos takes the rest.
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        d.parseline(line.data());
        at = end == std::string::npos ? text.size() : end + 1;
    }
}

}  // namespace

TEST(ObjParse, FacesBecomeFansOfSharedCorners) {
    struct Case {
        const char* name;
        std::string faces;
        // Distinct corners, not face entries: two triangles sharing an edge name six corners but
        // store four. A corner is shared only if its texture coordinate matches too, so 1/2 after
        // 1/1 becomes a new corner.
        size_t corners;
        // A face fans out from its first corner, so corners 0 to 4 give (0, 1, 2), (0, 2, 3) and
        // (0, 3, 4). Two corners are stored but make no triangle.
        std::vector<int32_t> triangles;
    } cases[] = {
        {"quad", "f 1 2 3 4\n", 4, {0, 1, 2, 0, 2, 3}},
        {"pentagon", "f 1 2 3 4 5\n", 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"shared edge", "f 1 2 3\nf 3 2 4\n", 4, {0, 1, 2, 2, 1, 3}},
        {"two corners", "f 1 2\n", 2, {}},
        {"same position, other texcoord", "f 1/1 2/1 3/1\nf 1/2 3/1 2/1\n", 4, {0, 1, 2, 3, 2, 1}},
        {"tabs and carriage returns", "f\t1 2\r3 \r\n", 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        ObjMeshData d;
        std::string text = positions(5) + "vt 0 0\nvt 1 1\n" + c.faces;
        parsetext(d, text);
        EXPECT_EQ(d.cornercount(), c.corners) << c.name;
        EXPECT_EQ(d.triangles, c.triangles) << c.name;
        EXPECT_EQ(d.badcorners, 0) << c.name;
    }
}

TEST(ObjParse, LinesWithoutASpaceAndOtherKeywordsAreSkipped) {
    ObjMeshData d;
    for (std::string line : {"v\n", "v\r\n", "vt\n", "# v 1 2 3\n", "g hull\n", "usemtl x\n", "V 1 2 3\n"})
        d.parseline(line.data());
    // One dummy entry sits at index 0 of each array, so the file's indices, which count from 1,
    // can be used directly and the first real position starts at element 3.
    EXPECT_EQ(d.positions.size(), 3u);  // the placeholder only
    EXPECT_EQ(d.texcoords.size(), 2u);
    std::string line = "v 1.5 x\n";
    d.parseline(line.data());
    ASSERT_EQ(d.positions.size(), 6u);
    EXPECT_EQ(d.positions[3], 1.5f);
    EXPECT_EQ(d.positions[4], 0.0f);  // malformed
    EXPECT_EQ(d.positions[5], 0.0f);  // missing
}

TEST(ObjParse, NumbersReadAsTheCLibraryReadsThem) {
    // Short decimals take the quick reader, others the library's; each must read as strtof
    // does, sign of zero included.
    const char* tokens[] = {"0.9239",
                            "-0.3827",
                            "1",
                            "-0",
                            "0.0000",
                            "-0.0000",
                            "12345.67",
                            "1234567",
                            "12345678",
                            "0.0000000001",
                            "1.00000000001",
                            "9999999.",
                            "16777217",
                            "0.1",
                            "-",
                            ".",
                            "-.",
                            "1..5",
                            "1e3",
                            "2.5E-2",
                            ".5",
                            "5.",
                            "+2",
                            "0x10",
                            "1.5x",
                            "3e",
                            "1e60",
                            "-1e60",
                            "inf",
                            "nan",
                            "1e-50",
                            "0.1000000000000000055511151231257827"};
    for (const char* token : tokens) {
        ObjMeshData d;
        std::string line = std::string("v ") + token + " 0 0\n";
        d.parseline(line.data());
        ASSERT_EQ(d.positions.size(), 6u) << token;
        const float want = std::strtof(token, nullptr);
        // Values that overflow, such as 1e60, and the words inf and nan are stored as plain 0. For
        // -1e60 that zero is positive, which the sign check below confirms.
        const float expected = std::isfinite(want) ? want : 0.0f;
        EXPECT_EQ(d.positions[3], expected) << token;
        // Needed besides the comparison above, since -0.0f == 0.0f holds and would hide a lost
        // sign.
        EXPECT_EQ(std::signbit(d.positions[3]), std::signbit(expected)) << token;
    }
}

TEST(ObjParse, CornersAreSharedOnlyWithinTheLast500) {
    // The first triangle again after n other distinct corners: shared up to 497 (its first
    // corner is then the 500th back), a new vertex from 498 on.
    for (int n : {497, 498}) {
        ObjMeshData d;
        std::string v = positions(600);
        parsetext(d, v);
        auto face = [&](std::vector<int> c) {
            std::string l = "f";
            for (int k : c) l += " " + std::to_string(k);
            l += "\n";
            d.parseline(l.data());
        };
        face({1, 2, 3});
        // Positions 1 to 3 are taken by the first triangle, so the fillers start at 4 and each
        // adds a new corner.
        int next = 4;
        for (int left = n; left > 0; left -= 3) {
            std::vector<int> c;
            // The last filler face may be short: 497 leaves two corners over, which add to the
            // corner count without adding a triangle.
            for (int k = 0; k < 3 && k < left; ++k) c.push_back(next++);
            face(c);
        }
        face({1, 2, 3});
        // The three indices of the repeated face, as its triangle is the last one added. With n =
        // 498 there are already 501 corners, so position 1 gets the new index 501 = 3 + 498.
        const int32_t* last = &d.triangles[d.triangles.size() - 3];
        if (n == 497)
            EXPECT_EQ(std::vector<int32_t>(last, last + 3), (std::vector<int32_t>{0, 1, 2}));
        else
            EXPECT_EQ(last[0], 3 + n) << "a second vertex for position 1";
    }
}

TEST(ObjParse, BadIndicesAreLeftOutAndTheFaceEnds) {
    struct Case {
        const char* face;
        size_t triangles;
        // Corners rejected, each counted once. Those that remain close up into a fan: "f 0 1 2 3"
        // still gives one triangle from 1, 2 and 3, while "f 1/7 2 3" keeps two corners and gives
        // none.
        int bad;
    } cases[] = {
        {"f 0 1 2 3\n", 1, 1},      // position 0
        {"f -1 -2 -3\n", 0, 3},     // relative indices
        {"f 1 2 9\n", 0, 1},        // past the positions
        {"f 1/7 2 3\n", 0, 1},      // past the texture coordinates
        {"f 1//9 2 3 4\n", 1, 1},   // past the normals
        {"f 1 2 3 - . 4\n", 2, 2},  // characters below '/'
        {"f 1/1/1/1 2 3\n", 0, 1},  // four parts
        {"f 1 2 3 99999999999999\n", 1, 1},
    };
    for (const Case& c : cases) {
        ObjMeshData d;
        std::string text[] = {positions(4), "vt 0 0\n", "vn 0 0 1\n", c.face};
        for (std::string& chunk : text) parsetext(d, chunk);
        EXPECT_EQ(d.trianglecount(), c.triangles) << c.face;
        EXPECT_EQ(d.badcorners, c.bad) << c.face;
        // A corner takes three entries with the position index first. None may be 0, since that
        // would point at the placeholder.
        for (size_t i = 0; i < d.cornercount(); ++i) EXPECT_GE(d.corners[i * 3], 1) << c.face;
    }
}

class MeshLoad : public RendererTest {};

TEST_F(MeshLoad, VerticesTakeFlippedTexturesNegatedNormalsAndReversedWinding) {
    Mesh* m = meshfromtext(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.25 0.75\nvn 0 0 1\n"
        "f 1/1/1 2//1 3 4/1\n");
    ASSERT_NE(m->buffers, nullptr);
    EXPECT_EQ(m->buffers->vertexcount, 4u);
    EXPECT_EQ(m->buffers->trianglecount, 2u);
    // The parser's fan (0, 1, 2), (0, 2, 3) with the last two indices of each triangle swapped.
    EXPECT_EQ(indices(m), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    {
        Locked l(m);
        EXPECT_EQ(l.v[0].u, 0.25f);
        // Flipped: 1 - 0.75 = 0.25.
        EXPECT_EQ(l.v[0].v, 0.25f);
        EXPECT_EQ(l.v[0].nz, -1.0f);
        EXPECT_EQ(l.v[1].u, 0.0f);  // 2//1: no texture coordinate
        // A missing texture coordinate stays at 0 and is not flipped to 1.
        EXPECT_EQ(l.v[1].v, 0.0f);
        EXPECT_EQ(l.v[1].nz, -1.0f);
        EXPECT_EQ(l.v[2].nz, 0.0f);  // no normal
        EXPECT_EQ(l.v[3].x, 0.0f);
        EXPECT_EQ(l.v[3].y, 1.0f);
    }
    delete m;
}

TEST_F(MeshLoad, EmptyMissingAndOversizedFilesLeaveNoBuffers) {
    // 65,537 distinct corners: one more than 16-bit indices reach.
    std::string big = "v 0 0 0\n";
    for (int k = 0; k < 65537 / 3 + 1; ++k) big += "vt " + std::to_string(k) + " 0\n";
    std::string faces;
    int t = 1;
    for (int k = 0; k < 65537 / 3 + 1; ++k, t += 1)
        faces +=
            "f 1/" + std::to_string(t) + " 1/" + std::to_string(t) + "/0 1/" + std::to_string(t) + "//0\n";
    struct Case {
        const char* name;
        std::string text;
        // Whether loading must write to stderr. A file without faces is quietly empty, while one
        // whose corners were all rejected is reported.
        bool message;
    } cases[] = {
        {"no faces", "v 0 0 0\nv 1 0 0\n", false},
        {"only bad corners", "v 0 0 0\nf 4 5 6\n", true},
        {"too many corners", big + faces, true},
    };
    for (const Case& c : cases) {
        // Captured separately for each case, so that a message can be tied to the text that caused
        // it.
        testing::internal::CaptureStderr();
        Mesh* m = meshfromtext(c.text);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m->buffers, nullptr) << c.name;
        EXPECT_EQ(!err.empty(), c.message) << c.name << ": " << err;
        delete m;
    }
    auto* missing = new Mesh(0, "nothere.obj");
    missing->load("nothere.obj");
    EXPECT_EQ(missing->buffers, nullptr);
    missing->computeframes();  // nothing to do, no crash
    delete missing;
}

TEST_F(MeshLoad, SmoothingFollowsPartsWhileSmoothPerPartIsSet) {
    // Two faces of a cube corner, each with corners of its own (its own texture coordinates).
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvt 0.25 0.5\n"
        "f 1/1 2/2 3/3 4/4\n"
        "f 1/5 2/6 6/2 5/3\n";
    for (bool perpart : {true, false}) {
        // A global that computeframes depends on, so it is set before the call and put back to
        // true after the loop for later tests.
        gSmoothPerPart = perpart;
        Mesh* m = meshfromtext(text);
        m->computeframes();
        {
            Locked l(m);
            // Vertex 0 (face 1) and vertex 4 (face 2) share position 1.
            const MeshVertex &a = l.v[0], &b = l.v[4];
            // Face 1 lies in the plane z = 0 and face 2 in y = 0, so their flat normals are at
            // right angles and the dot product is 0. Averaged, both vertices get the same unit
            // normal and it becomes 1.
            float dot = a.nx * b.nx + a.ny * b.ny + a.nz * b.nz;
            if (perpart) {
                EXPECT_NEAR(dot, 0.0f, 1e-5f) << "faces keep their flat normals";
                // The sign is left open, since the check concerns the direction of the face's
                // plane and not which side it faces.
                EXPECT_NEAR(std::fabs(a.nz), 1.0f, 1e-5f);
            } else {
                EXPECT_NEAR(dot, 1.0f, 1e-5f) << "one averaged normal";
                // Each face brings two triangles of equal size to position 1, so the average lies
                // halfway between y and z, with |z| = sqrt(0.5), about 0.707.
                EXPECT_NEAR(std::fabs(a.nz), std::sqrt(0.5f), 1e-5f);
            }
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(l.v[k].nx * l.v[k].nx + l.v[k].ny * l.v[k].ny + l.v[k].nz * l.v[k].nz, 1.0f,
                            1e-5f);
        }
        delete m;
    }
    gSmoothPerPart = true;
}

TEST_F(MeshLoad, ZeroTextureAreaAddsNoTangent) {
    // Triangle 1 has all its texture coordinates equal; triangle 2 shares its edge.
    Mesh* m = meshfromtext(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.5 0.5\nvt 0 0\nvt 1 0\nvt 1 1\n"
        "f 1/1 2/1 3/1\nf 2/3 4/4 3/2\n");
    m->computeframes();
    Locked l(m);
    // A tangent is normally found by dividing by the triangle's area in texture space. Here that
    // area is 0 for triangle 1, and an unguarded division would leave infinities or NaN in the
    // frame.
    for (uint32_t k = 0; k < m->buffers->vertexcount; ++k) {
        const MeshVertex& v = l.v[k];
        for (float f : {v.nx, v.ny, v.nz, v.tx, v.ty, v.tz, v.bx, v.by, v.bz})
            EXPECT_TRUE(std::isfinite(f)) << "vertex " << k;
    }
    // Vertex 0 belongs only to the degenerate triangle: a normal, no tangent frame.
    EXPECT_NEAR(std::fabs(l.v[0].nz), 1.0f, 1e-5f);
    // The squared length is exactly 0, so the tangent is left as a zero vector and is not scaled
    // to unit length.
    EXPECT_EQ(l.v[0].tx * l.v[0].tx + l.v[0].ty * l.v[0].ty + l.v[0].tz * l.v[0].tz, 0.0f);
}

TEST_F(MeshLoad, ModelMeshesAreTurnedAndScaledOnce) {
    ScratchPack p(std::map<std::string, std::string>{{"Thing.obj", "v 1 2 3\nv 2 2 3\nv 1 3 3\nf 1 2 3\n"}});
    Mesh* m = loadmodelmesh("Thing.obj");
    ASSERT_TRUE(m && m->buffers);
    // The second load returns the same mesh. It comes before the vertices are read, so a transform
    // applied twice would show in the values below.
    EXPECT_EQ(loadmodelmesh("Thing.obj"), m);
    Locked l(m);
    // The axes move round by one and shrink to a tenth: (1, 2, 3) becomes (y, z, x) / 10 = (0.2,
    // 0.3, 0.1).
    EXPECT_NEAR(l.v[0].x, 0.2f, 1e-6f);
    EXPECT_NEAR(l.v[0].y, 0.3f, 1e-6f);
    EXPECT_NEAR(l.v[0].z, 0.1f, 1e-6f);
    // Loading the same name again does not raise the count.
    EXPECT_EQ(m->refcount, 1);
}
