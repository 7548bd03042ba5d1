/*
 * Passes velocities, forces and move requests from game code to the Bullet body. That body may not
 * exist yet, so the velocity setters and force calls first ask the world to build it. If there is
 * still none, velocities are stored for later while forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {
// Builds the world's pending changes so the body exists before it is pushed.
btRigidBody* built(PhysicsWorld* world, btRigidBody*& body) {
    // body refers to the member body_ itself, so a pointer filled in during sync() is what gets
    // returned.
    if (!body && world) world->sync();
    return body;
}
}  // namespace

// Reading never triggers a build; before the body exists the stored request is the answer.
Vec3 Rigidbody::velocity() const {
    if (body_) return toGlm(body_->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (btRigidBody* rb = built(world_, body_)) {
        rb->setLinearVelocity(toBt(v));
        // Bullet does not move a sleeping body, and setting a velocity does not wake it.
        rb->activate(true);
    } else {
        pendingVelocity_ = v;
        // The flag tells a requested velocity of zero from no request at all.
        hasPendingVelocity_ = true;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (body_) return toGlm(body_->getAngularVelocity());
    return pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* rb = built(world_, body_)) {
        rb->setAngularVelocity(toBt(w));
        rb->activate(true);
    } else {
        pendingAngular_ = w;
        hasPendingAngular_ = true;
    }
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    btRigidBody* rb = built(world_, body_);
    if (!rb || isKinematic) return;
    const btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 2 units / s² on a
            // mass of 70 becomes a force of 140.
            rb->applyCentralForce(v * std::max(mass, 1e-4f));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->setLinearVelocity(rb->getLinearVelocity() + v);
            break;
    }
    rb->activate(true);
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    btRigidBody* rb = built(world_, body_);
    if (!rb || isKinematic) return;
    const btVector3 v = toBt(t);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(v);
            break;
        case ForceMode::Acceleration: {
            // Bullet keeps the inverse inertia, so it is inverted back to turn an angular
            // acceleration into a torque.
            const btMatrix3x3 inertia = rb->getInvInertiaTensorWorld().inverse();
            rb->applyTorque(inertia * v);
            break;
        }
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + v);
            break;
    }
    rb->activate(true);
}

void Rigidbody::movePosition(const Vec3& p) {
    transform().setPosition(p);
    // The flag marks this change of the Transform as a requested move, to be told apart from a
    // direct write.
    moveRequested_ = true;
}

void Rigidbody::moveRotation(const Quat& q) {
    transform().setRotation(q);
    moveRequested_ = true;
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

bool Rigidbody::isSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

// Does nothing before the body is built, and does not build it.
void Rigidbody::wakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace engine
