/*
 * Answers what a renderer draws with: the material of a sub-mesh, the mesh for a distance and a
 * sphere around it. Both renderer types enter a shared list while enabled. The instanced one keeps
 * matrices local to its transform: awake can scatter them from positions, start can drop them to
 * the ground, and chunks() groups them when asked. Each change to the matrices marks the chunks
 * dirty and bumps the version.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/GlApi.h"
#include "engine/render/Registry.h"

namespace engine {

// A non-empty list takes precedence over the single material. Sub-meshes past its end reuse the
// last entry: with two materials, sub-mesh 5 gets index 1. The result can be null.
const Material* MeshRenderer::materialFor(int subMesh) const {
    if (materials.empty()) return material.get();
    const auto i =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, subMesh)), materials.size() - 1);
    return materials[i].get();
}

// Walks the levels from near to far and stops at the first distance not reached, so lodDistances
// has to ascend. With distances 20 and 60 and a scale of 1.5 the switches are at 30 and 90, and a
// distance of 50 gives the first level. A level with no mesh or no vertices keeps the previous
// choice, and entries without a partner in the other list are ignored.
const Mesh* MeshRenderer::meshAt(float distance, float lodScale) const {
    const Mesh* m = mesh.get();
    const std::size_t n = std::min(lodMeshes.size(), lodDistances.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (distance < lodDistances[i] * lodScale) break;
        if (lodMeshes[i] && lodMeshes[i]->vertexCount() > 0) m = lodMeshes[i].get();
    }
    return m;
}

float MeshRenderer::lodScaleFor(float pixelHeight, float fieldOfView) {
    // The clamp keeps the tangent away from zero and from its jump at 90 degrees.
    const float half = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f));
    // Gives 1 for a view 720 pixels high at 60 degrees. Twice the height gives 2, and narrowing to
    // 30 degrees gives about 2.15, so detail holds out further where things look larger.
    return pixelHeight / 720.0f * std::tan(glm::radians(30.0f)) / half;
}

Vec4 MeshRenderer::worldBoundingSphere() const {
    return worldBoundingSphere(transform().localToWorldMatrix());
}

Vec4 MeshRenderer::worldBoundingSphere(const Mat4& m) const {
    if (!mesh) return Vec4(Vec3(m[3]), 0);
    const Bounds& b = mesh->bounds();
    const Vec3 c = Vec3(m * Vec4(b.center, 1));
    // The longest axis scales the radius, so a stretched mesh still fits. Extents (1, 1, 1) scaled
    // by (1, 3, 1) give 1.73 * 3 = 5.2.
    const float s =
        std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    return Vec4(c, glm::length(b.extents) * s);
}

void MeshRenderer::onEnable() {
    detail::Enabled<MeshRenderer>::add(this);
}
void MeshRenderer::onDisable() {
    detail::Enabled<MeshRenderer>::remove(this);
}
const std::vector<MeshRenderer*>& MeshRenderer::allEnabled() {
    return detail::Enabled<MeshRenderer>::list();
}

// ---- instanced ----

InstancedMeshRenderer::~InstancedMeshRenderer() {
    if (gpu_.generation && gpu_.generation == gl::contextGeneration()) {
        glDeleteBuffers(1, &gpu_.vbo);
        glDeleteVertexArrays(1, &gpu_.vao);
    }
}

void InstancedMeshRenderer::awake() {
    // Matrices already set by code win over the positions.
    if (positions.empty() || !matrices_.empty()) return;
    // Scattered from the scene file: a stable per-instance turn and scale from its index.
    std::vector<Mat4> m;
    m.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Depends on nothing but the index, so an instance looks the same on each load. The low 16
        // bits become the turn and the high 16 the scale. For index 0 these are 0.475 and 0.618: a
        // turn of about 171 degrees and, between 0.8 and 1.2, a scale of 1.047.
        const auto h = static_cast<std::uint32_t>(i * 2654435761u) ^ 0x9e3779b9u;
        const float r1 = static_cast<float>(h & 0xffff) / 65535.0f;
        const float r2 = static_cast<float>((h >> 16) & 0xffff) / 65535.0f;
        const float s = minScale + (maxScale - minScale) * r2;
        Mat4 t = glm::translate(Mat4(1), positions[i]);
        if (randomYaw) t = t * glm::mat4_cast(angleAxis(r1 * 360.0f, axis::up));
        m.push_back(glm::scale(t, Vec3(s)));
    }
    setInstances(std::move(m));
}

void InstancedMeshRenderer::start() {
    if (!snapToGround || matrices_.empty()) return;
    const Mat4 world = transform().localToWorldMatrix();
    const Mat4 inv = glm::inverse(world);
    for (Mat4& m : matrices_) {
        // Instances are local, while the ground is probed in world space, so each position goes
        // out through the transform and the hit comes back through its inverse.
        const Vec3 p = Vec3(world * m[3]);
        Vec3 hit, normal;
        // Only the translation column is replaced, so turn and scale stay. Without a hit the
        // instance stays where it was.
        if (BlobShadow::probeGround(p + Vec3(0, 1e5f, 0), hit, normal)) m[3] = inv * Vec4(hit, 1);
    }
    chunksDirty_ = true;
    ++version_;
}

void InstancedMeshRenderer::setInstances(std::vector<Mat4> matrices) {
    matrices_ = std::move(matrices);
    chunksDirty_ = true;
    ++version_;
}

void InstancedMeshRenderer::addInstance(const Vec3& p, const Quat& r, const Vec3& s) {
    matrices_.push_back(glm::scale(glm::translate(Mat4(1), p) * glm::mat4_cast(r), s));
    chunksDirty_ = true;
    ++version_;
}

// Rebuilds the groups only after a change. Although const, it reorders the instances, so an index
// into them may mean another instance after the call.
const std::vector<InstancedMeshRenderer::Chunk>& InstancedMeshRenderer::chunks() const {
    if (!chunksDirty_) return chunks_;
    chunksDirty_ = false;
    chunks_.clear();
    if (matrices_.empty()) return chunks_;
    // Order the instances by a coarse x-z grid so that each chunk holds neighbours; the
    // renderer uploads them in this order.
    constexpr std::size_t kPerChunk = 256;
    Vec3 lo(matrices_[0][3]), hi = lo;
    for (const Mat4& m : matrices_) {
        lo = glm::min(lo, Vec3(m[3]));
        hi = glm::max(hi, Vec3(m[3]));
    }
    // Aims at about 256 instances per cell: 5000 give a root of 4.42, so 5 x 5 cells.
    const int cells = std::max(
        1,
        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(matrices_.size()) / kPerChunk))));
    // The floor avoids dividing by zero when the instances share an x or z.
    const Vec3 span = glm::max(hi - lo, Vec3(1e-3f));
    auto cellOf = [&](const Mat4& m) {
        const int cx = std::min(cells - 1, static_cast<int>((m[3].x - lo.x) / span.x * cells));
        const int cz = std::min(cells - 1, static_cast<int>((m[3].z - lo.z) / span.z * cells));
        return cz * cells + cx;
    };
    auto& self = const_cast<InstancedMeshRenderer&>(*this);
    std::stable_sort(self.matrices_.begin(), self.matrices_.end(),
                     [&](const Mat4& a, const Mat4& b) { return cellOf(a) < cellOf(b); });
    const float meshRadius = mesh ? glm::length(mesh->bounds().extents) : 1.0f;
    const Vec3 meshCentre = mesh ? mesh->bounds().center : Vec3(0);
    std::size_t i = 0;
    while (i < matrices_.size()) {
        const int cell = cellOf(matrices_[i]);
        std::size_t j = i;
        while (j < matrices_.size() && j - i < kPerChunk && cellOf(matrices_[j]) == cell) ++j;
        Chunk c;
        c.first = i;
        c.count = j - i;
        Vec3 clo(matrices_[i] * Vec4(meshCentre, 1)), chi = clo;
        for (std::size_t k = i; k < j; ++k) {
            const Vec3 p(matrices_[k] * Vec4(meshCentre, 1));
            clo = glm::min(clo, p);
            chi = glm::max(chi, p);
        }
        const Vec3 centre = (clo + chi) * 0.5f;
        float r = 0;
        for (std::size_t k = i; k < j; ++k) {
            const Mat4& m = matrices_[k];
            const float s = std::max(
                {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
            // Distance to the instance's mesh centre plus its own scaled radius, so the sphere
            // encloses whole meshes and not just their centres. It is in the renderer's local
            // space.
            r = std::max(r, glm::length(Vec3(m * Vec4(meshCentre, 1)) - centre) + meshRadius * s);
        }
        c.sphere = Vec4(centre, r);
        chunks_.push_back(c);
        i = j;
    }
    ++self.version_;  // the order changed: upload again
    return chunks_;
}

void InstancedMeshRenderer::onEnable() {
    detail::Enabled<InstancedMeshRenderer>::add(this);
}
void InstancedMeshRenderer::onDisable() {
    detail::Enabled<InstancedMeshRenderer>::remove(this);
}
const std::vector<InstancedMeshRenderer*>& InstancedMeshRenderer::allEnabled() {
    return detail::Enabled<InstancedMeshRenderer>::list();
}

}  // namespace engine
