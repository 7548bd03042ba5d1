/*
 * Draws the streaks as one mesh that is rebuilt in world space every frame. A fixed set of points
 * is scattered in a box around the camera at wake-up, and each late update derives the camera's
 * velocity from its last position, recycles points that left the box and builds a fading quad for
 * some of them. How many show, and how long they are, follows the speed held by GameManager and
 * the comfort setting, while the direction comes from the camera's own movement.
 */
#include "game/cameras/SpeedStreaks.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/settings/ComfortSettings.h"
#include "game/state/GameManager.h"

// Returns a number from 0 up to but not including 1. The seed wraps as an unsigned 32-bit value,
// and its upper 24 bits divided by 2^24 fit a float exactly, so rounding cannot give 1.
float SpeedStreaks::rand01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void SpeedStreaks::awake() {
    material_ = std::make_shared<engine::Material>(engine::Material::Shader::Unlit);
    material_->transparent = true;
    material_->doubleSided = true;
    material_->setColor("_Color", engine::Color(1, 1, 1, 0.55f));
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->markDynamic();
    // The strokes are placed in world space, so they hang on an object of their own at the
    // origin rather than on the moving camera.
    engine::Object* o = engine().createObject("Speed streaks");
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = mesh_;
    r->material = material_;
    r->castShadows = false;
    holder_ = o;
    // The points are allocated only here, so changing count later has no effect; a negative count
    // gives none.
    points_.resize(static_cast<std::size_t>(std::max(count, 0)));
    const engine::Vec3 c = transform().position();
    for (auto& p : points_)
        p = c + engine::Vec3(rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1) * radius;
}

void SpeedStreaks::lateUpdate() {
    const float dt = engine().time().deltaTime();
    const engine::Vec3 cam = transform().position();
    engine::Vec3 velocity{0};
    // The first frame has no earlier position to measure from, and a dt of 0 would divide by zero;
    // in both cases the velocity stays zero and no strokes are built.
    if (hasLast_ && dt > 0) velocity = (cam - lastPosition_) / dt;
    lastPosition_ = cam;
    hasLast_ = true;
    const float speed = GameManager::currentSpeed;
    // The comfort setting thins and fades them (0: none).
    const float amount =
        std::clamp((speed - startSpeed) / std::max(fullSpeed - startSpeed, 1.0f), 0.0f, 1.0f) *
        comfort::get(comfort::Setting::SpeedStreaks);
    std::vector<engine::Vec3> pos;
    std::vector<engine::Color> col;
    std::vector<std::uint32_t> idx;
    // With the default speeds, 155 km/h gives (155 - 90) / 130 = 0.5, so at a comfort value of 1
    // half of 160 points show: 80.
    const std::size_t shown = static_cast<std::size_t>(amount * points_.size());
    const float vlen = glm::length(velocity);
    if (shown > 0 && vlen > 1.0f && dt > 0) {
        const engine::Vec3 dir = velocity / vlen;
        const engine::Vec3 toCam = transform().forward();
        engine::Vec3 side = glm::cross(dir, toCam);
        // Flying straight along the view makes the cross product vanish, and normalizing it would
        // fail, so the camera's right axis stands in.
        if (glm::length(side) < 1e-3f) side = transform().right();
        side = glm::normalize(side) * width;
        const engine::Vec3 stroke = dir * (vlen * lengthSeconds * (0.5f + 0.5f * amount));
        pos.reserve(shown * 4);
        for (std::size_t i = 0; i < points_.size(); ++i) {
            engine::Vec3& p = points_[i];
            // Strokes left behind come back somewhere ahead, inside the box.
            const engine::Vec3 d = p - cam;
            if (std::abs(d.x) > radius || std::abs(d.y) > radius || std::abs(d.z) > radius) {
                p = cam + dir * radius * (0.3f + 0.7f * rand01()) +
                    engine::Vec3(rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1) * radius *
                        0.8f;
            }
            // Hidden points are recycled above before being skipped, so they are already near the
            // camera when a higher speed brings them in.
            if (i >= shown) continue;
            const auto base = static_cast<std::uint32_t>(pos.size());
            // The corners run round the quad, head edge first, so that the two triangles below
            // share a diagonal.
            pos.insert(pos.end(), {p - side, p + side, p - stroke + side, p - stroke - side});
            const engine::Color head{1, 1, 1, 0.5f * amount}, tail{1, 1, 1, 0};
            col.insert(col.end(), {head, head, tail, tail});
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    // Empty arrays are sent as well, which clears the last strokes once the flight is too slow.
    mesh_->setVertices(std::move(pos));
    mesh_->setColors(std::move(col));
    mesh_->setIndices(std::move(idx));
}
