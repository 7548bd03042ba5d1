// What the physics module hands to game code: the contact a collision-enter notification
// carries, and the result of a ray or sphere cast. Pointers are valid for the duration of the
// call that gives them (hold a Handle to keep a reference across frames).
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Object;

// A contact that began in the last physics step, seen from the object being told.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Object* otherObject = nullptr;   // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the body the other collider moves with (nullptr: static)
    Vec3 point{0};                   // world position of the deepest contact point
    Vec3 normal{0, 1, 0};            // unit, pointing from the other collider towards this one
    Vec3 relativeVelocity{0};        // this side's velocity minus the other's (units per second)
};

// The result of a cast; `distance` is measured from the cast's origin along its direction.
struct RaycastHit {
    float distance = 0;
    Vec3 point{0};         // world position of the hit on the collider's surface
    Vec3 normal{0, 1, 0};  // unit surface normal at the hit, facing the cast
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;  // the body the collider moves with, if any
    Object* object() const;        // the collider's object
};

}  // namespace engine
