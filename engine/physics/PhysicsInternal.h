// Internal to the physics module: the Bullet objects behind PhysicsWorld, the contact book
// that turns manifolds into begin notifications, and conversions between GLM and Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toGlm(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// What a Bullet collision object stands for (its user index; the user pointer is the component).
enum : int { kBtBody = 1, kBtStandalone = 2 };

// Contacts closer than this (units) count as touching for solid pairs; triggers need overlap.
inline constexpr float kTouchSlop = 0.02f;

// Friend of the components: the module's code reaches their internals through this.
struct PhysicsAccess {
    static Rigidbody* bodyOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == kBtBody ? static_cast<Rigidbody*>(o->getUserPointer())
                                                 : nullptr;
    }
    static Collider* standaloneOf(const btCollisionObject* o) {
        return o && o->getUserIndex() == kBtStandalone ? static_cast<Collider*>(o->getUserPointer())
                                                       : nullptr;
    }
    // The collider a contact or hit on `o` belongs to; `child` is the compound child index when
    // known (-1 otherwise).
    static Collider* colliderOf(const btCollisionObject* o, int child) {
        if (Collider* c = standaloneOf(o)) return c;
        if (Rigidbody* b = bodyOf(o)) {
            if (b->parts_.empty()) return nullptr;
            if (child >= 0 && child < static_cast<int>(b->parts_.size())) return b->parts_[child];
            return b->parts_.front();
        }
        return nullptr;
    }
    static const std::vector<Collider*>* partsOf(const btCollisionObject* o) {
        if (Rigidbody* b = bodyOf(o)) return &b->parts_;
        return nullptr;
    }
    static Rigidbody* builtAttachment(const Collider& c) { return c.attached_; }
    static btCollisionShape* shape(const Collider& c) { return c.shape_; }
    static btCollisionObject* standalone(const Collider& c) { return c.standalone_; }
    static Rigidbody* part(const Collider& c) { return c.part_; }
    static btRigidBody* body(const Rigidbody& b) { return b.body_; }
    static btCompoundShape* compound(const Rigidbody& b) { return b.compound_; }
    static const std::vector<Collider*>& parts(const Rigidbody& b) { return b.parts_; }
    static Vec3 moveVelocity(const Rigidbody& b) { return b.moveVelocity_; }
    static Vec3 preVelocity(const Rigidbody& b) { return b.preVelocity_; }
    static Vec3 preAngular(const Rigidbody& b) { return b.preAngular_; }
    static PhysicsWorld* world(const Collider& c) { return c.world_; }
    static PhysicsWorld* world(const Rigidbody& b) { return b.world_; }
};

// One side pair of touching objects. Objects are the bodies' objects (or the static
// collider's), so several colliders of one object count as one entry.
struct ContactKey {
    const Object* a;
    const Object* b;
    bool trigger;
    bool operator==(const ContactKey& o) const {
        return a == o.a && b == o.b && trigger == o.trigger;
    }
};
struct ContactKeyHash {
    std::size_t operator()(const ContactKey& k) const {
        auto h = std::hash<const void*>{};
        return h(k.a) * 31u ^ h(k.b) ^ (k.trigger ? 0x9e3779b9u : 0u);
    }
};
struct ContactInfo {
    Handle<Collider> ca, cb;  // the colliders that touched, on side a and side b
    Vec3 point{0};
    Vec3 normalOnA{0, 1, 0};  // from b towards a
    Vec3 relVelA{0};          // a's velocity minus b's
};

struct ColliderPairHash {
    std::size_t operator()(const std::pair<const Collider*, const Collider*>& p) const {
        auto h = std::hash<const void*>{};
        return h(p.first) * 31u ^ h(p.second);
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    std::vector<Rigidbody*> bodies;    // registered (enabled) bodies
    std::vector<Collider*> colliders;  // registered (enabled) colliders
    std::vector<Joint*> joints;        // registered (enabled) joints
    std::vector<Rigidbody*> byDepth;   // bodies, parents before children
    bool orderDirty = true;
    std::uint64_t bodyEpoch = 0;  // counts bodies joining and leaving
    std::unordered_set<std::pair<const Collider*, const Collider*>, ColliderPairHash> ignored;

    // World placements worked out during one step's placing of bodies: a ragdoll's limbs share
    // their chain of parents, which is then multiplied out once rather than once per limb.
    struct Placement {
        const Transform* transform;
        Mat4 world;
        Quat rotation;
    };
    std::vector<Placement> placements;
    const Placement& placementOf(const Transform& t);
    // t's world position and rotation through the placements above (clear them when a
    // Transform above may have moved).
    void worldPlacement(const Transform& t, Vec3& position, Quat& rotation);

    std::unordered_map<ContactKey, ContactInfo, ContactKeyHash> touching, touchingNow;
    std::vector<std::pair<ContactKey, ContactInfo>> begun;  // to be told after the step
    float stepDt = 0.02f;

    // Filtering shared by the broadphase, compound children, sweeps and casts.
    bool collidersMayTouch(const Collider* a, const Collider* b) const;
    bool objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    bool mayTouchObject(const Collider* c, const btCollisionObject* o) const;

    // Building.
    void detach(Collider& c);
    void attach(Collider& c, Rigidbody* body, bool asPart);
    void rebuildBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void removeCollider(Collider& c);
    void dropConstraint(Joint& j);
    void forget(const Collider& c);  // drops contacts that name c
    void placeStandalone(Collider& c, bool force);
    // Compares a few unmarked colliders' fields with their built shape, in turn.
    void auditColliders();
    static constexpr std::size_t kAuditPerStep = 4;
    std::size_t auditNext = 0;

    // Stepping.
    // Sweeps b's solid parts from `from` to `to`, records what they touch on the way and, for a
    // dynamic body, shortens `to` to the first solid contact; true when it did, with that
    // surface's normal (facing the body) in `stopNormal`.
    bool sweep(Rigidbody& b, const btTransform& from, btTransform& to, Vec3& stopNormal);
    void record(Collider* c0, Collider* c1, const Vec3& point, const Vec3& normalOn0,
                const Vec3& relVel0);
    void collectContacts();
    Vec3 velocityAt(const btCollisionObject* o, const Vec3& point) const;

    // Rays and sphere casts since the debug view last drew (only while it is on; at most
    // kMaxDebugRays a frame).
    struct DebugRay {
        Vec3 from, to;
        bool hit;
    };
    static constexpr std::size_t kMaxDebugRays = 256;
    std::vector<DebugRay> debugRays;
    void noteRay(const Vec3& from, const Vec3& to, bool hit);
    int debugSource = 0;

    static Impl* current;
};

// The object that owns a collider's contacts: its body's object, or its own when static.
inline const Object* contactOwner(const Collider& c) {
    Rigidbody* b = PhysicsAccess::builtAttachment(c);
    return b ? &b->object() : &c.object();
}

}  // namespace engine
