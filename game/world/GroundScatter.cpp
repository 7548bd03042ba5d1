#include "game/world/GroundScatter.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/TerrainSurface.h"

void GroundScatter::awake() {
    auto* inst = getComponent<engine::InstancedMeshRenderer>();
    if (!inst) return;
    const engine::Vec3 origin = transform().position();
    const auto seed = static_cast<std::uint32_t>(std::lround(origin.x) * 73856093 ^
                                                 std::lround(origin.z) * 19349663);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const TerrainSurface* ground = TerrainSurface::current();
    const engine::Mat4 toLocal = transform().worldToLocalMatrix();
    std::vector<engine::Mat4> matrices;
    matrices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float a = unit(rng) * 6.2831853f, r = std::sqrt(unit(rng)) * radius;
        engine::Vec3 p = origin + engine::Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        float h = origin.y;
        if (ground && ground->heightAt(p.x, p.z, h)) p.y = h - sink;
        const float sc = minScale + (maxScale - minScale) * unit(rng);
        // Placed in world terms, then expressed relative to this object (whose own scale
        // multiplies every instance's).
        engine::Mat4 m =
            glm::translate(engine::Mat4(1), engine::Vec3(toLocal * engine::Vec4(p, 1)));
        m = m * glm::mat4_cast(engine::euler(0, unit(rng) * 360, 0));
        m = glm::scale(m, engine::Vec3(sc));
        matrices.push_back(m);
    }
    inst->setInstances(std::move(matrices));
}
