// Triangle meshes: positions, normals, texture coordinates, vertex colours and one index list
// per sub-mesh (one material each). Shared assets: terrain, rocks, figures, and cloth that game
// code rewrites every frame through setVertices/setNormals; the renderer re-uploads a mesh
// whose data changed.
// Front faces wind clockwise seen from the front, in the game's left-handed space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

// Axis-aligned box: centre and half-size.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Mesh : public Asset {
  public:
    Mesh() = default;
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Vertex data. Attributes shorter than the position list are ignored when drawing (normals
    // default to up, uv to 0, colours to white). Setting positions recomputes the bounds.
    void setVertices(std::vector<Vec3> positions);
    void setNormals(std::vector<Vec3> normals);
    void setUv(std::vector<Vec2> uv);
    void setColors(std::vector<Color> colors);
    // Triangles of sub-mesh `subMesh` as index triples; sub-meshes are added as needed.
    void setIndices(std::vector<std::uint32_t> indices, int subMesh = 0);
    void setSubMeshCount(int count);

    const std::vector<Vec3>& vertices() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices(int subMesh = 0) const;
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount() const;

    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    // Patches: spans of sub-mesh 0's triangles that lie together, each with its own bounds, so
    // that work which depends on where a triangle is can be limited to the spans that need it
    // (the sun's shadow reads cost every pixel of what they are drawn with). splitIntoPatches
    // reorders sub-mesh 0's triangles into perSide x perSide cells across the two longest
    // sides of the mesh's bounds (x and z for ground),
    // by the centre of each triangle (in Z order when perSide is a power of two, so that
    // neighbouring cells mostly neighbour in the list); any later change to the indices or
    // vertices drops them. The renderer also leaves out the patches outside a view.
    struct Patch {
        std::uint32_t first = 0, count = 0;  // in indices
        Bounds bounds;
    };
    void splitIntoPatches(int perSide);
    const std::vector<Patch>& patches() const { return patches_; }
    // A hint that the data changes every frame (the buffers are made for streaming).
    void markDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }
    // Bumped on every change; the renderer compares it with what it uploaded.
    std::uint64_t version() const { return version_; }

    // Built-in shapes, centred on the origin. Box: the given size. Sphere: diameter 1.
    // Capsule: radius 0.5, height 2 along y. Cylinder: radius 0.5, height 2 along y.
    // Plane: 10 x 10 units in x-z facing up, 10 x 10 cells. Quad: 1 x 1 in x-y facing -z
    // (towards a camera looking along +z). Grid: n x n cells of a 1 x 1 square in x-z.
    static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> sphere(int segments = 32, int rings = 16);
    static std::shared_ptr<Mesh> capsule(int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> cylinder(int segments = 24);
    static std::shared_ptr<Mesh> plane();
    static std::shared_ptr<Mesh> quad();
    static std::shared_ptr<Mesh> grid(int n);
    // A height grid of samples x samples over a size x size square centred on the origin, rows
    // along z; heights row-major. Normals are computed.
    static std::shared_ptr<Mesh> fromHeights(int samples, float size,
                                             const std::vector<float>& heights);
    // A built-in shape by name ("Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad",
    // "Grid" or "Grid64"; "SphereLow", "CapsuleLow" and "CylinderLow" with fewer sides for the
    // distance; case-insensitive); nullptr for another name.
    static std::shared_ptr<Mesh> primitive(const std::string& name);

    // Resource store: a primitive name, or a Wavefront OBJ file "<path>.obj" under content/
    // (positions, normals, uv, polygon faces; "usemtl" starts a new sub-mesh). nullptr with an
    // error naming the file when it is missing or malformed.
    static std::shared_ptr<Mesh> load(ResourceStore& store, const std::string& path);

    // Internal: the renderer's buffers for this mesh.
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned generation = 0;
        std::uint64_t version = ~0ull;
        std::size_t vboBytes = 0, iboBytes = 0;
        std::vector<std::size_t> subOffsets, subCounts;  // in indices
    };
    Gpu& gpu() const { return gpu_; }

  private:
    void changed() { ++version_; }
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    std::vector<Patch> patches_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 1;
    mutable Gpu gpu_;
};

}  // namespace engine
