/*
 * Describes the physics components to the type registry by name, so that code holding only a type
 * or field name can reach them. Each entry ties a string to a member pointer, and the shared
 * collider and joint fields are registered once on their base types.
 */
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The strings are independent of the C++ names: renaming a member leaves its registered name as it
// was, and anything that refers to a field by name depends on that string staying the same.
void PhysicsWorld::registerTypes() {
    auto& r = TypeRegistry::instance();
    // Only settings are listed. Run-time state such as the pending velocities is left out.
    r.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .method("wakeUp", &Rigidbody::wakeUp);
    r.add<Collider>("Collider").field("isTrigger", &Collider::isTrigger);
    // The second template argument names the base type. Collider is registered ahead of the types
    // that build on it, and Joint likewise.
    r.add<BoxCollider, Collider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    r.add<SphereCollider, Collider>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    r.add<CapsuleCollider, Collider>("CapsuleCollider")
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    // Adds no fields of its own beyond the base type's.
    r.add<CompoundCollider, Collider>("CompoundCollider");
    r.add<MeshCollider, Collider>("MeshCollider")
        .field("positions", &MeshCollider::positions)
        .field("indices", &MeshCollider::indices)
        .field("convex", &MeshCollider::convex);
    r.add<HeightfieldCollider, Collider>("HeightfieldCollider")
        .field("columns", &HeightfieldCollider::columns)
        .field("rows", &HeightfieldCollider::rows)
        .field("spacing", &HeightfieldCollider::spacing)
        .field("minHeight", &HeightfieldCollider::minHeight)
        .field("maxHeight", &HeightfieldCollider::maxHeight)
        .field("heights", &HeightfieldCollider::heights);
    r.add<Joint>("Joint")
        .field("connectedBody", &Joint::connectedBody)
        .field("breakForce", &Joint::breakForce)
        .field("enableCollision", &Joint::enableCollision);
    r.add<FixedJoint, Joint>("FixedJoint");
    // The limits and axis are the ones Ragdoll::build() fills in for each limb.
    r.add<RagdollJoint, Joint>("RagdollJoint")
        .field("anchor", &RagdollJoint::anchor)
        .field("axis", &RagdollJoint::axis)
        .field("swing1", &RagdollJoint::swing1)
        .field("swing2", &RagdollJoint::swing2)
        .field("twist", &RagdollJoint::twist);
}

}  // namespace engine
