// Joints between bodies. A joint sits on an object with a Rigidbody and ties it to
// `connectedBody`, or, with no connected body, to the world at the place where the joint was
// made. FixedJoint welds (a body hung from a point); RagdollJoint is a limb's shoulder, hip
// or knee: a cone of swing about the twist axis and a limited twist.
#pragma once

#include <cstdint>

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsAccess;

class Joint : public Component {
  public:
    ~Joint() override;
    Handle<Rigidbody> connectedBody;  // empty: the joint holds the body to the world
    // The joint breaks (is switched off for good) when holding it takes a larger force
    // (newtons); infinity never breaks.
    float breakForce = std::numeric_limits<float>::infinity();
    // Collisions between the two bodies are off while the joint holds.
    bool enableCollision = false;

    void setConnectedBody(Rigidbody* body) {
        connectedBody = body;
        dirty_ = true;
    }
    // True while the constraint is in the physics world.
    bool isHolding() const { return constraint_ != nullptr; }

  protected:
    void onEnable() override;
    void onDisable() override;
    // Makes the constraint between `self` and `other` (nullptr: the world) for the bodies'
    // present placements.
    virtual btTypedConstraint* buildConstraint(btRigidBody& self, btRigidBody* other) = 0;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    PhysicsWorld* world_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;  // owned
    Rigidbody* builtSelf_ = nullptr;
    Rigidbody* selfSeen_ = nullptr;  // this object's body, as found at body epoch selfEpoch_
    std::uint64_t selfEpoch_ = ~0ull;
    Rigidbody* builtOther_ = nullptr;
    bool dirty_ = true;
    bool broken_ = false;
};

class FixedJoint : public Joint {
  protected:
    btTypedConstraint* buildConstraint(btRigidBody& self, btRigidBody* other) override;
};

// `anchor` is the pivot in this object's local space; `axis` the twist axis (local, along the
// limb). swing1/swing2 limit the cone about the two axes across the limb and twist the turn
// about the limb, all in degrees (half-angles either side of the rest pose).
class RagdollJoint : public Joint {
  public:
    Vec3 anchor{0};
    Vec3 axis{0, 1, 0};
    float swing1 = 30.0f;
    float swing2 = 30.0f;
    float twist = 15.0f;

  protected:
    btTypedConstraint* buildConstraint(btRigidBody& self, btRigidBody* other) override;
};

}  // namespace engine
