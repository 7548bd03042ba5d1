/*
 * Builds the Bullet constraints for the joints from where the bodies stand at the time of the
 * call. With a connected body, the frame on the joint's own body is also expressed relative to the
 * other, which makes the present pose the rest pose.
 */
#include "engine/physics/Joints.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

btTypedConstraint* FixedJoint::buildConstraint(btRigidBody& self, btRigidBody* other) {
    const btTransform frameA = btTransform::getIdentity();
    if (other) {
        // With self at x = 5 and other at x = 3, both unrotated, this is an offset of +2, so the
        // weld starts with no error to correct.
        const btTransform frameB = other->getWorldTransform().inverse() * self.getWorldTransform();
        return new btFixedConstraint(self, *other, frameA, frameB);
    }
    // The world's fixed body sits at the origin: the frame in it is the body's placement now.
    return new btFixedConstraint(self, btTypedConstraint::getFixedBody(), frameA,
                                 self.getWorldTransform());
}

btTypedConstraint* RagdollJoint::buildConstraint(btRigidBody& self, btRigidBody* other) {
    // Bullet's body transforms carry no scale, so the anchor takes it here: 0.5 at scale 2 becomes
    // 1 unit.
    const Vec3 s = transform().lossyScale();
    // Normalizing a zero axis would give NaNs.
    const Vec3 twistAxis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0, 1, 0);
    // Bullet twists about the frame's x axis.
    const btTransform frameA = toBt(anchor * s, fromToRotation(Vec3(1, 0, 0), twistAxis));
    btConeTwistConstraint* c = nullptr;
    if (other) {
        const btTransform frameB =
            other->getWorldTransform().inverse() * self.getWorldTransform() * frameA;
        c = new btConeTwistConstraint(self, *other, frameA, frameB);
    } else {
        c = new btConeTwistConstraint(self, frameA);
    }
    // A negative limit counts as 0, which locks that direction.
    c->setLimit(std::max(0.0f, swing1) * kDegToRad, std::max(0.0f, swing2) * kDegToRad,
                std::max(0.0f, twist) * kDegToRad, 0.9f, 0.3f, 1.0f);
    return c;
}

}  // namespace engine
