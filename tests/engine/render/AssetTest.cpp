// Meshes, textures, materials and fonts as assets: shapes face outwards, files load, and bad or
// missing files give errors that name them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {
// Scans the captured log messages for one holding the given text anywhere in it. Callers ask
// between log::startCapture and log::stopCapture, after the load that should have failed.
bool loggedContaining(const std::string& part) {
    for (const auto& e : log::captured())
        if (e.message.find(part) != std::string::npos) return true;
    return false;
}

// A folder of files for one test, made on construction and deleted with everything in it on
// destruction. The name depends on the process id alone, so two alive at once in one process would
// share a folder, and the first to go would delete the other's files. Declare it before the Engine
// that reads it: locals are destroyed in reverse order, so the folder outlives the engine.
class Scratch {
  public:
    Scratch()
        : dir_(std::filesystem::temp_directory_path() /
               ("wingsuit-render-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~Scratch() { std::filesystem::remove_all(dir_); }
    // Writes text to a path relative to the folder, making parent folders as needed and replacing
    // an existing file. The temporary stream closes at the end of its statement, so the file is
    // complete when this returns.
    void write(const std::string& rel, const std::string& text) const {
        const auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};
}  // namespace

TEST(Meshes, BuiltInShapesFaceOutwardsWithUnitNormals) {
    const std::pair<const char*, std::shared_ptr<Mesh>> shapes[] = {
        {"box", Mesh::box()},           {"sphere", Mesh::sphere()}, {"capsule", Mesh::capsule()},
        {"cylinder", Mesh::cylinder()}, {"plane", Mesh::plane()},   {"grid", Mesh::grid(8)},
        {"quad", Mesh::quad()}};
    for (const auto& [name, m] : shapes) {
        ASSERT_GT(m->triangleCount(), 0u) << name;
        const auto& v = m->vertices();
        const auto& idx = m->indices();
        ASSERT_EQ(m->normals().size(), v.size()) << name;
        for (const Vec3& n : m->normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
        // Counted rather than checked one by one, so a shape wound the wrong way gives one message
        // with a total instead of one per triangle.
        int inward = 0;
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            // Front faces wind clockwise seen from the front: this cross product points out.
            const Vec3 f = glm::cross(b - a, c - a);
            // The sum of the corner normals stands for the outward direction. It needs no
            // normalising because only the sign of the dot product below is used.
            const Vec3 n =
                m->normals()[idx[i]] + m->normals()[idx[i + 1]] + m->normals()[idx[i + 2]];
            // Zero counts as inward too, so a triangle with no area, whose cross product is zero,
            // also fails.
            if (glm::dot(f, n) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name << ": triangles facing inwards";
    }
    // Extents are half sizes: a box 4 tall reaches 2 either side of its centre.
    EXPECT_NEAR(Mesh::box({2, 4, 6})->bounds().extents.y, 2.0f, 1e-5f);
    EXPECT_NEAR(Mesh::sphere()->bounds().extents.x, 0.5f, 1e-3f);
    EXPECT_NEAR(Mesh::capsule()->bounds().extents.y, 1.0f, 1e-3f);
    EXPECT_NEAR(Mesh::cylinder()->bounds().extents.y, 1.0f, 1e-3f);
    // The argument counts quads along a side, and vertices are one more: 4 quads need 5 x 5 = 25.
    EXPECT_EQ(Mesh::grid(4)->vertexCount(), 25u);
    EXPECT_EQ(Mesh::primitive("Grid32")->vertexCount(), 33u * 33u);
    EXPECT_EQ(Mesh::primitive("Teapot"), nullptr);
}

TEST(Meshes, HeightGridHasUpwardNormalsOnSlopes) {
    // A ramp rising along +x: normals lean towards -x.
    std::vector<float> h(9);
    // Heights are stored row by row along x, so each row here reads 0, 1, 2.
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) h[static_cast<std::size_t>(z * 3 + x)] = static_cast<float>(x);
    // Three samples over a side of 2 stand 1 apart, so the ramp climbs 1 per unit. The 2 x 2 quads
    // give 8 triangles.
    auto m = Mesh::fromHeights(3, 2.0f, h);
    EXPECT_EQ(m->triangleCount(), 8u);
    for (const Vec3& n : m->normals()) {
        EXPECT_GT(n.y, 0);
        EXPECT_LT(n.x, 0);
        EXPECT_NEAR(n.z, 0, 1e-5f);
    }
}

// Patches reorder a mesh's triangles: none may be lost, doubled or changed, each patch's bounds
// must hold its triangles, and the patches must follow each other over the whole list.
TEST(Meshes, PatchesKeepEveryTriangleAndBoundWhatTheyHold) {
    std::vector<float> heights(17 * 17);
    // A row of 17 moves the pattern on by 17 % 7 = 3, so neighbouring rows differ and the ground
    // is uneven both ways.
    for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>(i % 7);
    auto m = Mesh::fromHeights(17, 64, heights);
    const std::vector<std::uint32_t> before = m->indices();
    // Collects the triangles regardless of their order in the list. The corners of each stay in
    // order, so a flipped winding compares as different, and a multiset keeps repeats, so a
    // doubled triangle shows.
    auto triangles = [](const std::vector<std::uint32_t>& idx) {
        std::multiset<std::array<std::uint32_t, 3>> t;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            t.insert({idx[i], idx[i + 1], idx[i + 2]});
        return t;
    };
    const std::uint64_t version = m->version();
    m->splitIntoPatches(4);
    EXPECT_GT(m->version(), version) << "the reordered indices go up again";
    EXPECT_EQ(triangles(m->indices()), triangles(before)) << "the same triangles, same winding";
    ASSERT_EQ(m->patches().size(), 16u) << "a 4 x 4 split of an even grid";
    // Holds where the next patch must start. Beginning at 0 and ending at the index count, it
    // rules out gaps and overlaps: 16 patches of 96 indices make 1536, which is 16 x 16 quads of
    // 6.
    std::uint32_t next = 0;
    for (const Mesh::Patch& p : m->patches()) {
        EXPECT_EQ(p.first, next) << "patches follow each other";
        EXPECT_EQ(p.count, 16u * 2 * 3) << "4 x 4 quads of the 16 x 16 grid each";
        for (std::uint32_t i = p.first; i < p.first + p.count; ++i) {
            const Vec3 v = m->vertices()[m->indices()[i]];
            EXPECT_TRUE(glm::all(
                glm::lessThanEqual(glm::abs(v - p.bounds.center), p.bounds.extents + 1e-4f)));
        }
        // The side of 64 cut in four is 16 wide, so the half size is 8.
        EXPECT_LE(p.bounds.extents.x, 8.0f + 1e-4f) << "a quarter of the side, halved";
        next = p.first + p.count;
    }
    EXPECT_EQ(next, m->indices().size());
    // A column is cut along its height (its bounds' longest side), not across its footprint.
    // (A grid stood up: 1 unit wide in x, 10 tall in y.)
    auto column = Mesh::fromHeights(9, 1, std::vector<float>(81, 0.0f));
    std::vector<Vec3> upright;
    // Only positions change, the old z becoming the height; the indices still describe the same
    // triangles.
    for (const Vec3& v : column->vertices()) upright.push_back({v.x, v.z * 10, 0});
    column->setVertices(std::move(upright));
    const auto columnTriangles = triangles(column->indices());
    column->splitIntoPatches(4);
    EXPECT_EQ(triangles(column->indices()), columnTriangles);
    ASSERT_EQ(column->patches().size(), 16u);
    // A height of 10 cut in four is 2.5, and half of that is 1.25. Cuts across the width would
    // leave taller patches and fail here.
    for (const Mesh::Patch& p : column->patches())
        EXPECT_LE(p.bounds.extents.y, 1.25f + 1e-4f) << "a quarter of the height, halved";
    // New triangles or vertices make the patches stale: they are dropped.
    m->setIndices(before);
    EXPECT_TRUE(m->patches().empty());
    // Split again so that there are patches to drop; otherwise the check after setVertices would
    // pass on the list setIndices had already emptied.
    m->splitIntoPatches(2);
    // Even the same positions set again drop the patches.
    m->setVertices(m->vertices());
    EXPECT_TRUE(m->patches().empty());
    // An index past the vertices is left for the renderer to draw as it is.
    m->setIndices({0, 1, 9999});
    // The mesh has 17 x 17 = 289 vertices, so 9999 has no position to take bounds from. The split
    // must leave both the patches empty and the indices untouched.
    m->splitIntoPatches(2);
    EXPECT_TRUE(m->patches().empty());
    EXPECT_EQ(m->indices(), (std::vector<std::uint32_t>{0, 1, 9999}));
}

TEST(Meshes, ObjFilesLoadAndBadOnesNameTheFile) {
    Scratch s;
    // OBJ indices count from 1. The two usemtl lines make the two sub-meshes, and the faces cover
    // both forms, with and without a texture index.
    s.write("Meshes/Tri.obj",
            "# two sub-meshes\nv 0 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nvt 0 0\n"
            "usemtl a\nf 1/1 2/1 3/1\nusemtl b\nf 2 4 3\n");
    s.write("Meshes/Bad.obj", "v 0 0 0\nf 1 2 3\n");
    Engine e(s.path());
    auto m = e.resources().load<Mesh>("Meshes/Tri");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->triangleCount(), 2u);
    EXPECT_EQ(e.resources().load<Mesh>("Box")->triangleCount(), 12u) << "primitive names";
    log::startCapture();
    EXPECT_FALSE(e.resources().load<Mesh>("Meshes/Bad"));
    EXPECT_TRUE(loggedContaining("Bad.obj:2")) << "names the file and line";
    EXPECT_FALSE(e.resources().load<Mesh>("Meshes/Nowhere"));
    EXPECT_TRUE(loggedContaining("Meshes/Nowhere"));
    log::stopCapture();
}

TEST(Textures, MissingFileNamesIt) {
    Scratch s;
    // This file is found but cannot be decoded, a different failure from the missing one below,
    // which can only be named by its asset path.
    s.write("Textures/junk.png", "not a png");
    Engine e(s.path());
    log::startCapture();
    EXPECT_FALSE(e.resources().load<Texture>("Textures/suitBlaze"));
    EXPECT_TRUE(loggedContaining("Textures/suitBlaze"));
    EXPECT_FALSE(e.resources().load<Texture>("Textures/junk"));
    EXPECT_TRUE(loggedContaining("junk.png"));
    log::stopCapture();
}

TEST(Textures, PixelsReadBackBottomLeftFirstAndBilinear) {
    // 2 x 1: black on the left, white on the right.
    auto t = Texture::fromPixels(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    EXPECT_EQ(t->getPixel(1, 0), Color(1));
    // Half way across, black and white weigh the same: 0 and 1 mix to 0.5.
    EXPECT_NEAR(t->getPixelBilinear(0.5f, 0).x, 0.5f, 1e-5f);
    EXPECT_NEAR(t->getPixelBilinear(0.0f, 0).x, 0.0f, 1e-5f) << "clamped at the edge";
    EXPECT_NEAR(t->getPixelBilinear(1.0f, 0).x, 1.0f, 1e-5f);
}

TEST(Textures, PngFromContentLoads) {
    // Reads the project's own content instead of a scratch folder, so the checker image must stay
    // 64 x 64 for this test.
    Engine e(WINGSUIT_CONTENT);
    auto t = e.resources().load<Texture>("Textures/RenderTest/Checker");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 64);
}

TEST(Materials, ColoursAndTexturesFromJsonAndClearErrors) {
    Scratch s;
    // This call also makes the Textures folder, which the plain ofstream below would not do;
    // without it that open would fail.
    s.write("Textures/dot.png", "");  // placeholder, replaced below
    {
        // A real 1 x 1 PNG (red), written byte for byte.
        const unsigned char png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
            0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
            0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
            0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        // Scratch::write takes a string, and one built from this array as a C string would stop at
        // the first zero byte, so the bytes go out with an explicit size.
        std::ofstream(std::filesystem::path(s.path()) / "Textures/dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    }
    // _Color leaves out its alpha, which is read as 1. _Tint is hex with alpha last: 80 is 128, so
    // 128 / 255.
    s.write("Materials/Suit.json",
            R"({"shader": "Lit", "mainTexture": "Textures/dot", "textureScale": [2, 3],
                "colors": {"_Color": [0.5, 0.25, 1], "_Tint": "#ff000080"}, "doubleSided": true})");
    s.write("Materials/NoTex.json", R"({"mainTexture": "Textures/gone"})");
    s.write("Materials/BadShader.json", R"({"shader": "Toon"})");
    s.write("Materials/BadColour.json", R"({"colors": {"_Color": "red"}})");
    Engine e(s.path());
    auto m = e.resources().load<Material>("Materials/Suit");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color("_Color"), Color(0.5f, 0.25f, 1, 1));
    EXPECT_NEAR(m->color("_Tint").w, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(m->color("_Other"), Color(0)) << "an unknown colour reads as transparent black";
    EXPECT_EQ(Material().color("_Color"), Color(1)) << "_Color defaults to white";
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->getPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(m->mainTextureScale, Vec2(2, 3));
    EXPECT_TRUE(m->doubleSided);
    // Compares pointers: the second load must hand back the same object, so a change made through
    // one is seen through the other.
    EXPECT_EQ(e.resources().load<Material>("Materials/Suit"), m) << "a shared asset";

    log::startCapture();
    // A missing texture fails the whole material, and the log must name the texture, not just the
    // material that wanted it.
    EXPECT_FALSE(e.resources().load<Material>("Materials/NoTex"));
    EXPECT_TRUE(loggedContaining("Textures/gone"));
    EXPECT_FALSE(e.resources().load<Material>("Materials/BadShader"));
    EXPECT_TRUE(loggedContaining("Toon"));
    EXPECT_FALSE(e.resources().load<Material>("Materials/BadColour"));
    EXPECT_TRUE(loggedContaining("_Color"));
    log::stopCapture();
}

// The overlay is one instance shared by the whole process, so the fonts set here stay set after
// the test; it ends on the real files, not the missing ones.
TEST(Fonts, MissingFontFileIsNamedAndMeasuresNothing) {
    Overlay2D& o = Overlay2D::instance();
    log::startCapture();
    o.setFontFiles("/nonexistent/NoSuchFont.ttf", "/nonexistent/NoSuchFont-Bold.ttf");
    EXPECT_EQ(o.measureText("hello", 20).x, 0);
    EXPECT_TRUE(loggedContaining("/nonexistent/NoSuchFont.ttf"));
    log::stopCapture();
    // Needs the DejaVu fonts installed at these paths. It also shows that a failed font can be
    // replaced by naming new files.
    o.setFontFiles("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const float regular = o.measureText("hello", 20).x;
    EXPECT_GT(regular, 0);
    EXPECT_GT(o.measureText("hello", 20, true).x, regular) << "bold is wider";
    // Twice the size should be about twice as wide; 1.8 leaves room for widths that do not scale
    // exactly.
    EXPECT_GT(o.measureText("hello", 40).x, regular * 1.8f);
}
