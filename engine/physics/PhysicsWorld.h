// The physics engine of the game (Bullet underneath): one per engine, added as an engine
// module. Each physics step it places kinematic and moved bodies, sweeps move requests, steps
// the simulation, writes dynamic bodies back into their Transforms, and after the step tells
// components about trigger entries and collisions that began (each pair once per contact
// begin, both sides, every enabled component of the objects involved).
//
//   engine::Engine e;
//   engine::PhysicsWorld physics(e);   // adds itself to e's modules, removes itself when gone
//   physics.setLayerCollision("Player", "Ragdoll", false);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
struct PhysicsAccess;

class PhysicsWorld : public EngineModule {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of this process; asserts when there is none.
    static PhysicsWorld& current();
    static bool exists();

    // Registers the physics component types (Rigidbody, the colliders, joints) with the
    // TypeRegistry so scene files can make them. Safe to call more than once.
    static void registerTypes();

    // Units per second squared; default (0, -9.81, 0).
    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    // Which layers collide (and trigger) with which; all pairs do by default. Layers 0..31; a
    // name no layer has is logged and ignored.
    void setLayerCollision(int a, int b, bool collide);
    void setLayerCollision(std::string_view a, std::string_view b, bool collide);
    bool layersCollide(int a, int b) const;
    // Two given colliders never touch while ignored (they still hit casts).
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // Reads settings of the form {"gravity": [0, -9.81, 0],
    //   "layerCollisions": [{"a": "Player", "b": "Ragdoll", "collide": false}]}.
    // Bad entries are logged and skipped.
    void configure(const nlohmann::json& settings);

    // Debug lines for every collider (static grey, dynamic yellow, kinematic blue, triggers
    // green, sleeping bodies dark); heightfields and meshes only within `radius` of the focus
    // point across (the ground below the camera, say).
    void setDebugDrawEnabled(bool on) { debugDraw_ = on; }
    bool debugDrawEnabled() const { return debugDraw_; }
    void setDebugDrawFocus(const Vec3& center, float radius) {
        debugFocus_ = center;
        debugRadius_ = radius;
    }
    void debugDraw(const std::function<void(Vec3, Vec3, Color)>& line) const;
    // A line of the game's own (a zone's box, say) shown with the colliders in this frame's
    // debug draw; ignored while the debug draw and the debug view (F4) are off.
    void drawLine(const Vec3& a, const Vec3& b, const Color& color);
    std::size_t extraLineCount() const { return extraLines_.size(); }

    struct Stats {
        int bodies = 0, colliders = 0, joints = 0, contacts = 0, sweeps = 0;
        double lastStepMs = 0;  // wall time of the last physicsStep
        double maxStepMs = 0, totalStepMs = 0;
        long long steps = 0;
    };
    const Stats& stats() const { return stats_; }

    // Builds what changed (new, switched or edited bodies, colliders and joints) into the
    // simulation now; steps and casts do this on their own.
    void sync();

    // EngineModule
    void physicsStep(float dt) override;
    void afterPhysicsStep() override;
    void endFrame() override { extraLines_.clear(); }

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

  private:
    friend struct PhysicsAccess;
    void refreshFilters();

    Engine* engine_;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
    std::uint32_t layerMatrix_[32];
    bool debugDraw_ = false;
    Vec3 debugFocus_{0};
    float debugRadius_ = 200.0f;
    struct ExtraLine {
        Vec3 a, b;
        Color color;
    };
    std::vector<ExtraLine> extraLines_;  // this frame's game lines for the debug draw
    Stats stats_;
};

}  // namespace engine
