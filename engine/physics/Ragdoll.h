// Turns a joint hierarchy (a figure's hips, spine, chest, head, arms and legs) into a ragdoll:
// one Rigidbody, one collider and one RagdollJoint per limb. While the figure is animated the
// ragdoll is kinematic (the pose controller moves the limbs); after a crash it falls under gravity.
//
//   auto def = engine::RagdollDef::humanoid();          // or list the limbs yourself
//   engine::Ragdoll* r = engine::Ragdoll::build(figure.transform(), def);
//   r->setKinematic(false);                               // the crash
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
class Collider;
class RagdollJoint;

struct RagdollLimb {
    enum class Shape { Capsule, Box, Sphere };
    std::string name;    // the limb's object below the root: a path "Hips/Spine" or a name
    std::string parent;  // the limb it hangs from; empty for the first one (the hips)
    Shape shape = Shape::Capsule;
    float radius = 0.2f;  // capsule and sphere radius; box thickness is 2 × radius (local units)
    // Length along the bone (local units). 0: up to the first limb that hangs from this one
    // (a limb with none becomes a sphere of `radius`).
    float length = 0.0f;
    float mass = 5.0f;                                    // kg
    float swing1 = 30.0f, swing2 = 30.0f, twist = 15.0f;  // joint limits, degrees
};

struct RagdollDef {
    std::vector<RagdollLimb> limbs;
    int layer = -1;                // layer for the limb objects; -1 keeps theirs
    bool kinematic = true;         // start kinematic (flying)
    bool collidersEnabled = true;  // start with the limb colliders on
    bool selfCollision = false;    // limbs of one ragdoll collide with each other

    // The 15 limbs of a humanoid named Hips, Spine, Chest, Neck, Head, LeftUpperArm,
    // LeftLowerArm, LeftHand, RightUpperArm, RightLowerArm, RightHand, LeftUpperLeg,
    // LeftLowerLeg, RightUpperLeg, RightLowerLeg, sized for a body `height` units tall.
    static RagdollDef humanoid(float height = 4.5f, float totalMass = 70.0f);
};

class Ragdoll : public Component {
  public:
    // Builds bodies, colliders and joints for the limbs of `def` found below `root` and puts a
    // Ragdoll on root's object. Missing limbs are logged and skipped (with the limbs that
    // hang from them attached to the nearest parent found).
    static Ragdoll* build(Transform& root, const RagdollDef& def);

    // Switches every limb body between kinematic (following its Transform) and dynamic.
    void setKinematic(bool kinematic);
    void setCollidersEnabled(bool enabled);
    // The body of a limb by its name in the definition; nullptr when there is none.
    Rigidbody* body(std::string_view limb) const;
    const std::vector<Handle<Rigidbody>>& bodies() const { return bodies_; }
    const std::vector<Handle<Collider>>& colliders() const { return colliders_; }
    const std::vector<Handle<RagdollJoint>>& joints() const { return joints_; }

  private:
    std::vector<std::string> names_;  // limb name of bodies_[i]
    std::vector<Handle<Rigidbody>> bodies_;
    std::vector<Handle<Collider>> colliders_;
    std::vector<Handle<RagdollJoint>> joints_;
};

}  // namespace engine
