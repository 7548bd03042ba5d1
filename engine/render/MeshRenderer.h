// Draws a mesh with its materials at its object's placement: terrain, rocks, figures. Switch one
// off with setEnabled(false) (or by deactivating its object). A mesh the owner rewrites every
// frame (cloth) is re-uploaded before it is drawn.
// InstancedMeshRenderer draws one mesh many times (forests, boulder fields) in a few draw calls.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
    // Sub-mesh i is drawn with materials[i] (the last one repeats); `material` is used when
    // the list is empty.
    std::shared_ptr<Material> material;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    // Plainer versions of the mesh for the distance (a coin's disc with fewer sides):
    // lodMeshes[i] is drawn from lodDistances[i] units away (rising), as seen by a camera of
    // 720 pixels' height and a 60-degree view; taller frames and narrower views push each step
    // out by as much, so a step always costs the same fraction of a pixel. The sun's shadows take
    // the step the main camera sees.
    std::vector<std::shared_ptr<Mesh>> lodMeshes;
    std::vector<float> lodDistances;

    const Material* materialFor(int subMesh) const;
    // The mesh to draw at `distance` units, with distances scaled by `lodScale` (1 at the
    // reference camera).
    const Mesh* meshAt(float distance, float lodScale = 1.0f) const;
    // lodScale for a view `pixelHeight` pixels tall with a vertical view of `fieldOfView`
    // degrees.
    static float lodScaleFor(float pixelHeight, float fieldOfView);
    // World-space bounding sphere (centre, radius) of the mesh at the object's placement.
    Vec4 worldBoundingSphere() const;
    Vec4 worldBoundingSphere(const Mat4& localToWorld) const;

    static const std::vector<MeshRenderer*>& allEnabled();

  protected:
    void onEnable() override;
    void onDisable() override;
};

class InstancedMeshRenderer : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Instances as positions (relative to the object) with a turn about y and a scale spread
    // that vary per instance, from a scene file; setInstances gives full matrices instead.
    std::vector<Vec3> positions;
    float minScale = 1, maxScale = 1;
    bool randomYaw = true;
    // Sets each scattered instance on the ground below it at the first frame (trees on a slope).
    bool snapToGround = false;

    // Matrices relative to the object's placement. Replaces the instances.
    void setInstances(std::vector<Mat4> matrices);
    void addInstance(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                     const Vec3& scale = Vec3(1));
    const std::vector<Mat4>& instances() const { return matrices_; }
    std::size_t instanceCount() const { return matrices_.size(); }

    // Internal: instances are drawn in chunks of nearby ones, culled by chunk.
    struct Chunk {
        std::size_t first = 0, count = 0;
        Vec4 sphere{0, 0, 0, 0};  // local to the object
    };
    const std::vector<Chunk>& chunks() const;
    std::uint64_t version() const { return version_; }
    struct Gpu {
        unsigned vbo = 0, vao = 0;
        unsigned generation = 0;
        std::uint64_t version = ~0ull;
        std::uint64_t meshVersion = ~0ull;
        const Mesh* mesh = nullptr;
        Mat4 world{0};
    };
    Gpu& gpu() const { return gpu_; }
    ~InstancedMeshRenderer() override;

    static const std::vector<InstancedMeshRenderer*>& allEnabled();

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<Mat4> matrices_;
    mutable std::vector<Chunk> chunks_;
    mutable bool chunksDirty_ = true;
    std::uint64_t version_ = 1;
    mutable Gpu gpu_;
};

}  // namespace engine
