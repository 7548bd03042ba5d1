#include "game/world/GroundScatter.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/TerrainSurface.h"
#include "game/world/TriggerInput.h"

void GroundScatter::awake() {
    auto* inst = getComponent<engine::InstancedMeshRenderer>();
    if (!inst) return;
    const engine::Vec3 origin = transform().position();
    const auto seed = static_cast<std::uint32_t>(std::lround(origin.x) * 73856093 ^
                                                 std::lround(origin.z) * 19349663);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const TerrainSurface* ground = hang ? TerrainSurface::roof() : TerrainSurface::current();
    const engine::Mat4 toLocal = transform().worldToLocalMatrix();
    std::vector<engine::Mat4> matrices;
    matrices.reserve(static_cast<std::size_t>(count));
    std::vector<engine::CompoundCollider::Part> obstacles;
    for (int i = 0; i < count; ++i) {
        const float a = unit(rng) * 6.2831853f, r = std::sqrt(unit(rng)) * radius;
        engine::Vec3 p = origin + engine::Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        float h = origin.y;
        if (ground && ground->heightAt(p.x, p.z, h))
            p.y = hang ? h + sink : h - sink;
        else if (hang && ground)
            continue;  // nothing hangs in an opening of the roof
        const float sc = minScale + (maxScale - minScale) * unit(rng);
        const float yaw = unit(rng) * 360;
        // Placed in world terms, then expressed relative to this object (whose own scale
        // multiplies every instance's).
        const engine::Vec3 local = engine::Vec3(toLocal * engine::Vec4(p, 1));
        engine::Mat4 m = glm::translate(engine::Mat4(1), local);
        m = m * glm::mat4_cast(engine::euler(0, yaw, 0));
        m = glm::scale(m, engine::Vec3(sc));
        matrices.push_back(m);
        if (colliderRadius <= 0) continue;
        // The instance's obstacle, in this object's units as the instance is.
        const float up = (hang ? -colliderCenter : colliderCenter) * sc;
        obstacles.push_back(
            {local + engine::Vec3(0, up, 0), colliderRadius * sc, colliderHeight * sc});
    }
    if (!obstacles.empty()) {
        // Every instance's obstacle in one collider, on an object of its own so the ground
        // checker hears what touches any of them.
        engine::Object* o = engine().createObject("Obstacles");
        o->setLayer(object().layer());
        o->transform().setParent(&transform(), false);
        o->addComponent<engine::CompoundCollider>()->parts = std::move(obstacles);
        o->addComponent<TriggerInput>()->triggerType = TriggerType::GroundChecker;
    }
    inst->setInstances(std::move(matrices));
    inst_ = inst;
    nearMesh_ = inst->mesh;
}

bool GroundScatter::usesFarMeshAt(float distance) const {
    if (!farMesh) return false;
    // A little either side of the switch, so a camera hovering at the line does not flicker.
    const float edge = far_ ? farDistance - 20.0f : farDistance + 20.0f;
    return distance - radius > edge;
}

void GroundScatter::update() {
    if (!inst_ || !farMesh) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float d = glm::length(cam->transform().position() - transform().position());
    far_ = usesFarMeshAt(d);
    const std::shared_ptr<engine::Mesh>& want = far_ ? farMesh : nearMesh_;
    if (inst_->mesh != want) inst_->mesh = want;
}
