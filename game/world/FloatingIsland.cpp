#include "game/world/FloatingIsland.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Noise.h"
#include "game/world/TriggerInput.h"

namespace world {
namespace {

// The rim's outline: radius 1 pushed in and out with the angle.
float rimScale(const Noise2D& n, float angle) {
    return 1.0f + 0.16f * n.fbm(std::cos(angle) * 1.3f + 7.0f, std::sin(angle) * 1.3f + 3.0f, 3);
}

// Meadow height at (u, v) in radius units, with d = distance / rim radius in [0, 1].
float meadow(const Noise2D& n, float u, float v, float d) {
    const float dome = 0.05f * (1.0f - d * d);
    const float bumps = 0.035f * n.fbm(u * 2.2f + 11.0f, v * 2.2f - 5.0f, 3) * (1.0f - d * d);
    return dome + bumps;
}

}  // namespace

std::uint32_t islandSeed(float x, float z) {
    return static_cast<std::uint32_t>(std::lround(x)) * 73856093u ^
           static_cast<std::uint32_t>(std::lround(z)) * 19349663u;
}

bool islandTop(const Island& is, float x, float z, float& height) {
    const float u = (x - is.centre.x) / is.radius, v = (z - is.centre.z) / is.radius;
    const float r = std::sqrt(u * u + v * v);
    if (r > 1.25f) return false;
    const Noise2D n(is.seed);
    const float d = r / rimScale(n, std::atan2(v, u));
    if (d > 1.0f) return false;
    height = is.centre.y + is.radius * meadow(n, u, v, d);
    return true;
}

IslandGeometry islandGeometry(std::uint32_t seed, int rings, int segments, engine::Color grass,
                              engine::Color rock) {
    IslandGeometry g;
    const Noise2D n(seed);
    const int below = std::max(rings - 2, 3);  // rings of the crag underneath
    // Rows from the top's centre out to the rim, then down the crag to its tip.
    const int rows = rings + 1 + below;
    for (int row = 0; row < rows; ++row)
        for (int s = 0; s <= segments; ++s) {
            const float a = 6.2831853f * s / segments;
            const float rim = rimScale(n, a);
            float d, y;
            engine::Color c;
            if (row <= rings) {
                d = static_cast<float>(row) / rings;
                const float u = std::cos(a) * d * rim, v = std::sin(a) * d * rim;
                y = meadow(n, u, v, d);
                const float shade = 0.9f + 0.2f * n.gradient(u * 6, v * 6);
                c = grass * shade;
                if (row == rings) c = glm::mix(grass, engine::Color(0.45f, 0.35f, 0.24f, 1), 0.7f);
            } else {
                const float t = static_cast<float>(row - rings) / below;  // 0 at the rim, 1 tip
                // Noise read round a circle, so the seam at a = 0 and 2 pi closes.
                const float ca = std::cos(a), sa = std::sin(a);
                d = std::pow(1.0f - t, 0.8f) *
                    (0.95f + 0.1f * n.gradient(ca * 1.3f + t * 5.0f, sa * 1.3f));
                const float depth = 0.75f + 0.35f * n.gradient(ca * 0.45f + 20.0f, sa * 0.45f);
                y = -depth * std::pow(t, 1.25f) - 0.04f;
                const float shade = 0.85f + 0.25f * n.gradient(ca * 2.5f + t * 8.0f, sa * 2.5f);
                c = glm::mix(engine::Color(0.45f, 0.35f, 0.24f, 1), rock, std::min(t * 3, 1.0f)) *
                    shade;
            }
            g.positions.push_back({std::cos(a) * d * rim, y, std::sin(a) * d * rim});
            c.w = 1;
            g.colors.push_back(c);
        }
    const int w = segments + 1;
    for (int row = 0; row + 1 < rows; ++row)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(row * w + s), b = a + 1,
                       c = a + static_cast<std::uint32_t>(w), d = c + 1;
            // Clockwise seen from outside (above for the meadow, below for the crag).
            g.indices.insert(g.indices.end(), {a, b, c, b, d, c});
        }
    // Normals from the faces.
    g.normals.assign(g.positions.size(), engine::Vec3(0));
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const auto i0 = g.indices[i], i1 = g.indices[i + 1], i2 = g.indices[i + 2];
        const engine::Vec3 f =
            glm::cross(g.positions[i1] - g.positions[i0], g.positions[i2] - g.positions[i0]);
        g.normals[i0] += f;
        g.normals[i1] += f;
        g.normals[i2] += f;
    }
    for (auto& v : g.normals) {
        const float l = glm::length(v);
        v = l > 1e-8f ? v / l : engine::Vec3(0, 1, 0);
    }
    return g;
}

}  // namespace world

void FloatingIsland::awake() {
    const engine::Vec3 at = transform().position();
    world::IslandGeometry g =
        world::islandGeometry(world::islandSeed(at.x, at.z), rings, segments, meadow, rock);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(g.positions);
    mesh->setNormals(std::move(g.normals));
    mesh->setColors(std::move(g.colors));
    mesh->setIndices(g.indices);
    mesh->splitIntoPatches(8);  // only the part under the sun's shadow square reads it
    auto* r = object().addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->material = engine().resources().load<engine::Material>("Materials/VertexColored");
    auto* col = object().addComponent<engine::MeshCollider>();
    col->setMesh(std::move(g.positions), std::move(g.indices));
    // Touching the island ends the flight, as the ground does.
    object().addComponent<TriggerInput>()->triggerType = TriggerType::GroundChecker;
}
