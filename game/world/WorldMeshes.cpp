#include "game/world/WorldMeshes.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "game/world/Noise.h"

namespace world {
namespace {

struct Builder {
    std::vector<engine::Vec3> p, n;
    std::vector<engine::Color> c;
    std::vector<std::uint32_t> idx;

    // A cone or frustum about y from radius r0 at y0 to r1 at y1.
    void frustum(float y0, float r0, float y1, float r1, int seg, engine::Color col0,
                 engine::Color col1) {
        const auto base = static_cast<std::uint32_t>(p.size());
        const float slope = (r0 - r1) / std::max(y1 - y0, 1e-3f);
        for (int i = 0; i <= seg; ++i) {
            const float a = 6.2831853f * i / seg;
            const float ca = std::cos(a), sa = std::sin(a);
            const engine::Vec3 nrm = glm::normalize(engine::Vec3(ca, slope, sa));
            p.push_back({ca * r0, y0, sa * r0});
            n.push_back(nrm);
            c.push_back(col0);
            p.push_back({ca * r1, y1, sa * r1});
            n.push_back(nrm);
            c.push_back(col1);
        }
        for (int i = 0; i < seg; ++i) {
            const std::uint32_t a = base + 2 * i, b = a + 1, d = a + 2, e = a + 3;
            idx.insert(idx.end(), {a, b, d, d, b, e});
        }
        // Underside, so tiers seen from below are closed.
        const auto centre = static_cast<std::uint32_t>(p.size());
        p.push_back({0, y0, 0});
        n.push_back({0, -1, 0});
        c.push_back(col0 * 0.8f);
        for (int i = 0; i < seg; ++i)
            idx.insert(idx.end(), {centre, base + 2 * i + 2, base + 2 * i});
    }
    std::shared_ptr<engine::Mesh> mesh() {
        auto m = std::make_shared<engine::Mesh>();
        m->setVertices(std::move(p));
        m->setNormals(std::move(n));
        m->setColors(std::move(c));
        m->setIndices(std::move(idx));
        return m;
    }
};

std::shared_ptr<engine::Mesh> pine() {
    Builder b;
    const engine::Color bark{0.33f, 0.22f, 0.14f, 1}, dark{0.09f, 0.24f, 0.12f, 1},
        light{0.16f, 0.36f, 0.18f, 1};
    b.frustum(-2, 1.6f, 14, 1.0f, 8, bark, bark);
    b.frustum(10, 11, 26, 3, 10, dark, light);
    b.frustum(20, 8.5f, 38, 2, 10, dark, light);
    b.frustum(31, 6, 50, 0.2f, 10, dark, light);
    return b.mesh();
}

std::shared_ptr<engine::Mesh> rock() {
    // A subdivided octahedron pushed about by noise.
    auto m = engine::Mesh::sphere(14, 8);
    const Noise2D noise(42);
    std::vector<engine::Vec3> pos = m->vertices();
    std::vector<engine::Color> col(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const engine::Vec3 d = pos[i];
        const float k = 1.0f + 0.35f * noise.fbm(d.x * 3 + d.y * 2, d.z * 3 - d.y, 3);
        pos[i] = engine::Vec3(d.x * 12, d.y * 7 + 1.5f, d.z * 10) * k;
        const float g = 0.42f + 0.1f * noise.gradient(d.x * 9, d.z * 9);
        col[i] = engine::Color(g, g * 0.97f, g * 0.93f, 1);
    }
    m->setVertices(std::move(pos));
    m->setColors(std::move(col));
    m->recalculateNormals();
    return m;
}

std::shared_ptr<engine::Mesh> coin() {
    Builder b;
    const engine::Color gold{1.0f, 0.78f, 0.15f, 1}, rim{0.85f, 0.6f, 0.1f, 1};
    b.frustum(-0.3f, 2.0f, 0.3f, 2.0f, 20, rim, rim);
    b.frustum(0.3f, 2.0f, 0.31f, 0.01f, 20, gold, gold);
    b.frustum(-0.3f, 2.0f, -0.31f, 0.01f, 20, gold, gold);
    auto m = b.mesh();
    // Stand the disc up: its face looks along z.
    std::vector<engine::Vec3> pos = m->vertices(), nrm = m->normals();
    for (auto& v : pos) v = engine::Vec3(v.x, -v.z, v.y);  // a quarter turn about x
    for (auto& v : nrm) v = engine::Vec3(v.x, -v.z, v.y);
    m->setVertices(std::move(pos));
    m->setNormals(std::move(nrm));
    return m;
}

}  // namespace

void addWorldMeshes(engine::ResourceStore& store) {
    // Held here as well, so releasing unused assets (after a world part streams out) never
    // drops a mesh that has no file to come back from.
    static std::vector<std::shared_ptr<engine::Mesh>> kept;
    kept = {pine(), rock(), coin()};
    store.add<engine::Mesh>("Meshes/Pine", kept[0]);
    store.add<engine::Mesh>("Meshes/Rock", kept[1]);
    store.add<engine::Mesh>("Meshes/Coin", kept[2]);
}

}  // namespace world
