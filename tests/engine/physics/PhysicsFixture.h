// Shared set-up of the physics tests: a real engine with the physics world, frames of one
// physics step each, a terrain maker and a component that records notifications.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using engine::Vec3;

// Counts what the physics module tells its object.
class Recorder : public engine::Component {
  public:
    int triggers = 0, collisions = 0;
    std::vector<engine::Collider*> triggerOthers;
    std::vector<engine::Collision> hits;
    void onTriggerEnter(engine::Collider& other) override {
        ++triggers;
        triggerOthers.push_back(&other);
    }
    void onCollisionEnter(const engine::Collision& c) override {
        ++collisions;
        hits.push_back(c);
    }
};

// Moves its body by a fixed velocity every physics step, the way the flight does.
class Driver : public engine::Component {
  public:
    Vec3 velocity{0};

  protected:
    void fixedUpdate() override {
        auto* body = getComponent<engine::Rigidbody>();
        if (!body) return;
        const float dt = engine().time().fixedDeltaTime();
        body->movePosition(transform().position() + velocity * dt);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::PhysicsWorld physics{engine};

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(20'000);
    }

    // A square terrain of n x n samples, `spacing` apart, corner at `origin`.
    engine::HeightfieldCollider* terrain(int n, float spacing, const Vec3& origin,
                                         const std::function<float(float, float)>& height,
                                         int layer = 8) {
        auto* o = engine.createObject("Terrain");
        o->setLayer(layer);
        o->transform().setPosition(origin);
        std::vector<float> h(static_cast<std::size_t>(n) * n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                h[std::size_t(r) * n + c] = height(c * spacing, r * spacing);
        auto* hf = o->addComponent<engine::HeightfieldCollider>();
        hf->setHeights(n, n, std::move(h), spacing);
        return hf;
    }

    engine::Object* box(const char* name, const Vec3& at, const Vec3& size, int layer = 0,
                        bool trigger = false) {
        auto* o = engine.createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        auto* b = o->addComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
};

inline float bumpy(float x, float z) {
    return 10.0f + 3.0f * std::sin(x / 20.0f) * std::cos(z / 15.0f);
}

}  // namespace physics_test
