/*
 * Keeps a fixed set of flakes as world positions and rebuilds one mesh from them every frame.
 * awake makes the mesh on a separate object and scatters the flakes around the camera. lateUpdate
 * then moves them, wraps them back into the box and writes each as a square parallel to the
 * camera's plane, and onDestroy removes the separate object.
 */
#include "game/world/SnowFall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

float SnowFall::rand01() {
    // Unsigned overflow wraps by definition, so the same seed repeats the same sequence. The top
    // 24 bits fit a float exactly, which keeps the result below 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void SnowFall::awake() {
    auto material = std::make_shared<engine::Material>(engine::Material::Shader::Unlit);
    material->transparent = true;
    material->doubleSided = true;
    material->setColor("_Color", engine::Color(1, 1, 1, 0.85f));
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->markDynamic();
    // The flakes are placed in world space, on an object of their own at the origin.
    engine::Object* o = engine().createObject("Snow fall");
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = mesh_;
    r->material = material;
    r->castShadows = false;
    holder_ = o;
    // A negative count gives no flakes instead of a huge size.
    flakes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    const engine::Vec3 c = transform().position();
    for (auto& f : flakes_)
        f = c + engine::Vec3(rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1) * radius;
}

void SnowFall::onDestroy() {
    if (holder_) engine().destroy(holder_.get());
}

void SnowFall::lateUpdate() {
    const float dt = engine().time().deltaTime();
    time_ += dt;
    const engine::Vec3 cam = transform().position();
    // Half extents: a flakeSize of 0.14 gives a square 0.28 wide.
    const engine::Vec3 right = transform().right() * flakeSize, up = transform().up() * flakeSize;
    std::vector<engine::Vec3> pos;
    std::vector<engine::Color> col;
    std::vector<std::uint32_t> idx;
    pos.reserve(flakes_.size() * 4);
    const float span = 2 * radius;
    for (std::size_t i = 0; i < flakes_.size(); ++i) {
        engine::Vec3& f = flakes_[i];
        // An offset per flake, so they do not all sway in step.
        const float phase = static_cast<float>(i) * 0.37f;
        f += engine::Vec3(std::sin(time_ * 0.7f + phase) * drift, -fallSpeed,
                          std::cos(time_ * 0.5f + phase) * drift) *
             dt;
        // Wrapped into the box around the camera.
        for (int k = 0; k < 3; ++k) {
            // ceil takes off as many box widths as needed: with radius 45, d = 200 gives ceil(155
            // / 90) = 2, so the flake lands at 20.
            const float d = f[k] - cam[k];
            if (d > radius) f[k] -= span * std::ceil((d - radius) / span);
            if (d < -radius) f[k] += span * std::ceil((-radius - d) / span);
        }
        const auto base = static_cast<std::uint32_t>(pos.size());
        pos.insert(pos.end(), {f - right - up, f + right - up, f + right + up, f - right + up});
        const engine::Color c{1, 1, 1, 0.9f};
        col.insert(col.end(), {c, c, c, c});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->setVertices(std::move(pos));
    mesh_->setColors(std::move(col));
    mesh_->setIndices(std::move(idx));
}
