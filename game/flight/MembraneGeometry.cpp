#include "game/flight/MembraneGeometry.h"

void MembraneGeometry::build(const std::vector<engine::Vec3>& ring) {
    positions.clear();
    normals.clear();
    indices.clear();
    const std::size_t n = ring.size();
    if (n < 3) return;

    engine::Vec3 centre(0);
    for (const auto& p : ring) centre += p;
    centre /= static_cast<float>(n);
    // Newell's normal of the ring: the winding's facing, robust for rings that are not flat.
    engine::Vec3 normal(0);
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec3& a = ring[i];
        const engine::Vec3& b = ring[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    const float len = glm::length(normal);
    normal = len > 1e-12f ? normal / len : engine::Vec3(0, 1, 0);
    // Newell's sum points the way cross(b - a, c - a) of the ring's winding does, which is
    // the side from which that winding looks clockwise: the front.

    const auto base = static_cast<std::uint32_t>(n + 1);
    for (int side = 0; side < 2; ++side) {
        const engine::Vec3 nrm = side == 0 ? normal : -normal;
        positions.push_back(centre);
        normals.push_back(nrm);
        for (const auto& p : ring) {
            positions.push_back(p);
            normals.push_back(nrm);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = 1 + i, b = 1 + (i + 1) % static_cast<std::uint32_t>(n);
        indices.insert(indices.end(), {0, a, b});                   // front
        indices.insert(indices.end(), {base, base + b, base + a});  // back
    }
}
