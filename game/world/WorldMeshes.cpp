#include "game/world/WorldMeshes.h"

#include <cmath>
#include <memory>
#include <utility>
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
    // Widens a frustum of few sides to halfway between its corners and its flats, so a plain
    // shape keeps the width of the round one it stands for.
    bool keepWidth = false;

    // A cone or frustum about y from radius r0 at y0 to r1 at y1; closed underneath unless
    // the underside is never seen (a trunk's foot in the ground).
    void frustum(float y0, float r0, float y1, float r1, int seg, engine::Color col0,
                 engine::Color col1, bool closed = true) {
        const auto base = static_cast<std::uint32_t>(p.size());
        if (keepWidth) {
            const float k = 0.5f * (1.0f + 1.0f / std::cos(3.1415927f / static_cast<float>(seg)));
            r0 *= k;
            r1 *= k;
        }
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
        if (!closed) return;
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

// The conifers near and far: the far shape keeps each tier's outline with fewer sides. A
// trunk's foot stands in the ground, so it is left open.
struct Detail {
    int trunk, tier;
    bool trunkFoot;
    bool tierUndersides = true;  // far trees are seen from above: their undersides go
};
constexpr Detail kNear{6, 8, false}, kPlain{3, 5, false, false};

std::shared_ptr<engine::Mesh> pine(Detail d = {8, 10, true}) {
    Builder b;
    const engine::Color bark{0.33f, 0.22f, 0.14f, 1}, dark{0.09f, 0.24f, 0.12f, 1},
        light{0.16f, 0.36f, 0.18f, 1};
    b.frustum(-2, 1.6f, 14, 1.0f, d.trunk, bark, bark, d.trunkFoot);
    b.frustum(10, 11, 26, 3, d.tier, dark, light);
    b.frustum(20, 8.5f, 38, 2, d.tier, dark, light);
    b.frustum(31, 6, 50, 0.2f, d.tier, dark, light);
    return b.mesh();
}

// A conifer under snow: darker needles, each tier's upper side white.
std::shared_ptr<engine::Mesh> snowPine(Detail d = kNear) {
    Builder b;
    b.keepWidth = d.tier < 8;
    const engine::Color bark{0.3f, 0.22f, 0.17f, 1}, dark{0.07f, 0.18f, 0.12f, 1},
        snow{0.93f, 0.95f, 0.99f, 1};
    b.frustum(-2, 1.5f, 12, 1.0f, d.trunk, bark, bark, d.trunkFoot);
    b.frustum(8, 12, 22, 4, d.tier, dark, snow, d.tierUndersides);
    b.frustum(17, 9.5f, 31, 3, d.tier, dark, snow, d.tierUndersides);
    b.frustum(26, 7, 41, 1.5f, d.tier, dark, snow, d.tierUndersides);
    b.frustum(35, 4.5f, 52, 0.2f, d.tier, dark, snow, d.tierUndersides);
    return b.mesh();
}

// A tall forest spruce, about 80 units: a long bare trunk and a narrow crown.
std::shared_ptr<engine::Mesh> tallTree(Detail d = kNear) {
    Builder b;
    b.keepWidth = d.tier < 8;
    const engine::Color bark{0.3f, 0.2f, 0.12f, 1}, dark{0.06f, 0.2f, 0.08f, 1},
        light{0.2f, 0.42f, 0.15f, 1};
    b.frustum(-2, 2.2f, 40, 1.2f, d.trunk, bark, bark, d.trunkFoot);
    b.frustum(26, 12, 46, 5, d.tier, dark, light, d.tierUndersides);
    b.frustum(40, 10, 60, 4, d.tier, dark, light, d.tierUndersides);
    b.frustum(54, 8, 72, 2.5f, d.tier, dark, light, d.tierUndersides);
    b.frustum(66, 5, 84, 0.2f, d.tier, dark, light, d.tierUndersides);
    return b.mesh();
}

// A stalactite hanging from y 0 down to about -60.
// Its root is in the rock, so the top is left open; far ones have fewer sides.
std::shared_ptr<engine::Mesh> stalactite(int sides = 9) {
    Builder b;
    b.keepWidth = sides < 8;
    const engine::Color top{0.36f, 0.32f, 0.28f, 1}, tip{0.58f, 0.54f, 0.48f, 1};
    b.frustum(-60, 0.3f, -30, 4.5f, sides, tip, top, false);
    b.frustum(-30, 4.5f, 4, 9, sides, top, top, false);
    return b.mesh();
}

// A rock arch of sandstone: two legs and a span, about 160 units wide and 120 high, spanning x.
std::shared_ptr<engine::Mesh> arch() {
    Builder b;
    const int n = 16;
    const Noise2D noise(7);
    const float span = 70, rise = 95, thick = 16, depth = 22;
    auto ring = [&](float t) {
        const float a = 3.1415927f * t;  // 0 at the right foot, pi at the left
        return engine::Vec3(std::cos(a) * span, std::sin(a) * rise + 8, 0);
    };
    // A swept box along the curve: four sides, vertex-coloured by height.
    for (int side = 0; side < 4; ++side) {
        const auto base = static_cast<std::uint32_t>(b.p.size());
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / n;
            const engine::Vec3 c = ring(t);
            const engine::Vec3 out = glm::normalize(engine::Vec3(c.x / span, (c.y - 8) / rise, 0));
            const float w = thick * (1.0f + 0.6f * std::pow(std::abs(2 * t - 1), 3.0f)) *
                            (1.0f + 0.15f * noise.gradient(t * 6, side * 1.7f));
            const float d = depth * (1.0f + 0.3f * std::pow(std::abs(2 * t - 1), 2.0f));
            // The four edges of the cross-section: outer/inner by front/back.
            const engine::Vec3 corners[4] = {
                c + out * w + engine::Vec3(0, 0, -d), c + out * w + engine::Vec3(0, 0, d),
                c - out * w + engine::Vec3(0, 0, d), c - out * w + engine::Vec3(0, 0, -d)};
            const engine::Vec3 p0 = corners[side], p1 = corners[(side + 1) % 4];
            engine::Vec3 nrm = side == 0   ? out
                               : side == 1 ? engine::Vec3(0, 0, 1)
                               : side == 2 ? -out
                                           : engine::Vec3(0, 0, -1);
            for (const engine::Vec3& q : {p0, p1}) {
                const float g = 0.9f + 0.15f * noise.gradient(q.x * 0.08f, q.y * 0.08f);
                const float band = 0.5f + 0.5f * std::sin(q.y * 0.25f);
                b.p.push_back(q + engine::Vec3(0, -10, 0));
                b.n.push_back(nrm);
                b.c.push_back(engine::Color(
                    engine::Vec3(0.78f, 0.45f, 0.26f) * g * (0.9f + 0.12f * band), 1));
            }
        }
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = base + 2 * i, bb = a + 1, d = a + 2, e = a + 3;
            b.idx.insert(b.idx.end(), {a, bb, d, d, bb, e});
        }
    }
    return b.mesh();
}

std::shared_ptr<engine::Mesh> rock(engine::Vec3 tint = engine::Vec3(1.0f, 0.97f, 0.93f)) {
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
        col[i] = engine::Color(engine::Vec3(g) * tint, 1);
    }
    m->setVertices(std::move(pos));
    m->setColors(std::move(col));
    m->recalculateNormals();
    return m;
}

// Turns the triangles made since `firstIndex` and the normals since `firstVertex` over: a face
// built like the one opposite it, mirrored, then faces outwards as it should.
void turnOver(Builder& b, std::size_t firstIndex, std::size_t firstVertex) {
    for (std::size_t i = firstIndex; i + 2 < b.idx.size(); i += 3)
        std::swap(b.idx[i + 1], b.idx[i + 2]);
    for (std::size_t v = firstVertex; v < b.n.size(); ++v) b.n[v].y = -b.n[v].y;
}

// A gold disc with a rim, of `sides` sides. It is closed and every face looks outwards, so
// only the faces towards the camera are drawn and lit; its inner faces are never made (6
// triangles a side).
std::shared_ptr<engine::Mesh> coin(int sides = 20) {
    Builder b;
    const engine::Color gold{1.0f, 0.78f, 0.15f, 1}, rim{0.85f, 0.6f, 0.1f, 1};
    b.frustum(-0.3f, 2.0f, 0.3f, 2.0f, sides, rim, rim, false);
    b.frustum(0.3f, 2.0f, 0.31f, 0.01f, sides, gold, gold, false);
    const std::size_t underIndex = b.idx.size(), underVertex = b.p.size();
    b.frustum(-0.3f, 2.0f, -0.31f, 0.01f, sides, gold, gold, false);
    turnOver(b, underIndex, underVertex);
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
    kept = {
        pine(),           rock(),           coin(),        snowPine(),
        tallTree(),       stalactite(),     arch(),        rock(engine::Vec3(1.9f, 1.2f, 0.75f)),
        snowPine(kPlain), tallTree(kPlain), stalactite(5), coin(12),
        coin(6)};
    const char* names[] = {"Meshes/Pine",        "Meshes/Rock",          "Meshes/Coin",
                           "Meshes/SnowPine",    "Meshes/TallTree",      "Meshes/Stalactite",
                           "Meshes/Arch",        "Meshes/Sandstone",     "Meshes/SnowPineFar",
                           "Meshes/TallTreeFar", "Meshes/StalactiteFar", "Meshes/CoinMid",
                           "Meshes/CoinFar"};
    for (std::size_t i = 0; i < kept.size(); ++i) store.add<engine::Mesh>(names[i], kept[i]);
}

}  // namespace world
