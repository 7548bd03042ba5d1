// A body the physics engine moves: a player, the ragdoll's limbs, anything that falls. It
// owns the placement of its object: a dynamic body writes its placement into the Transform
// after every physics step; a kinematic body follows its Transform. The colliders on its object
// (and on children without a body of their own, placed as they were when the body was built)
// move with it.
//
// movePosition/moveRotation are how game code steers a kinematic body: each request changes
// the Transform at once (so the next request, and any read of the transform, sees it), and the
// next physics step sweeps the body from where it was to there, so contacts on the way are
// found even at 150 units per second. A dynamic body stops at the first solid contact on the
// way; a kinematic one goes on. Writing the Transform directly instead teleports the body.
#pragma once

#include <cstdint>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
struct PhysicsAccess;

enum class ForceMode {
    Force,           // newtons (mass × units / s²), over one step
    Acceleration,    // units / s², over one step, whatever the mass
    Impulse,         // mass × units / s, at once
    VelocityChange,  // units / s, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    // Fields (a scene file sets these; changes are picked up at the next physics step).
    float mass = 1.0f;          // kg; at least 1e-4
    bool useGravity = true;     // the world's gravity acts on the body
    bool isKinematic = false;   // moved only by its Transform and move requests
    float drag = 0.0f;          // linear damping per second (0..)
    float angularDrag = 0.05f;  // angular damping per second (0..)

    void setMass(float kg) { mass = kg; }
    void setUseGravity(bool on) { useGravity = on; }
    void setIsKinematic(bool on) { isKinematic = on; }

    // World velocity in units per second. A kinematic body has the speed of its last move
    // request; following its Transform gives it none.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // World angular velocity in radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Pushes the body through its centre (its object's origin). Ignored while kinematic.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Move and turn requests (see the top of this file). World space.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    Vec3 position() const;
    Quat rotation() const;
    bool isSleeping() const;
    void wakeUp();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;          // owned
    btCompoundShape* compound_ = nullptr;  // owned; children are the parts' shapes
    std::vector<Collider*> parts_;         // compound child i is parts_[i]
    bool dirty_ = true;
    bool inWorld_ = false;
    float builtMass_ = 0, builtDrag_ = -1, builtAngularDrag_ = -1;
    bool builtKinematic_ = false, builtGravity_ = true;
    bool moveRequested_ = false;
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
    bool hasPendingVelocity_ = false, hasPendingAngular_ = false;
    Vec3 lastPos_{0};  // placement the body had after the last step (world)
    Quat lastRot_{1, 0, 0, 0};
    std::uint64_t lastStamp_ = 0;  // the Transform's hierarchyStamp() when lastPos_ was read
    Vec3 seenPos_{0};              // placement read before this step, at stamp seenStamp_
    Quat seenRot_{1, 0, 0, 0};
    std::uint64_t seenStamp_ = 0;
    Vec3 moveVelocity_{0};                 // motion of this step's move, units per second
    Vec3 preVelocity_{0}, preAngular_{0};  // velocities before this step's solve
    int depth_ = 0;                        // hierarchy depth, for writing parents first
    float sweepLength_ = 0;                // steps longer than this are swept (fast bodies)
};

}  // namespace engine
