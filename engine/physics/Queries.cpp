/*
 * Answers ray, sphere-sweep and sphere-overlap questions against the Bullet world. Each query
 * first brings the world up to date through ready(), checks its arguments, then hands Bullet a
 * callback object that collects the results. Filtering happens twice: a collision object is let
 * through when one of its colliders matches the layer mask and trigger rule, and each reported
 * contact is then traced to its own collider and tested again. Both ray queries share cast(),
 * which also retries terrain and sorts by distance. Rays and sweeps can leave a debug line;
 * overlaps do not.
 */
#include "engine/physics/Queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugLines.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Object* RaycastHit::object() const {
    return collider ? &collider->object() : nullptr;
}

// Once kMaxDebugRays lines are held, further ones are dropped, so a frame with many queries cannot
// grow the list without limit.
void PhysicsWorld::Impl::noteRay(const Vec3& from, const Vec3& to, bool hit) {
    if (debuglines::enabled() && debugRays.size() < kMaxDebugRays)
        debugRays.push_back({from, to, hit});
}

namespace physics {
namespace {

// The range check on the layer comes before the shift because shifting a 32-bit mask by a negative
// amount or by 32 and more is undefined. With mask 5 (binary 101), layers 0 and 2 pass and layer 1
// does not.
bool passes(const Collider* c, std::uint32_t mask, Triggers triggers) {
    if (!c) return false;
    if (c->isTrigger && triggers == Triggers::Ignore) return false;
    const int layer = c->object().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// An object stands either for one standalone collider or for a body with several parts. One
// matching part is enough here, so the result only means "worth testing"; the callbacks must still
// check the collider actually hit.
bool objectPasses(const btCollisionObject* o, std::uint32_t mask, Triggers triggers) {
    if (const Collider* c = PhysicsAccess::standaloneOf(o)) return passes(c, mask, triggers);
    if (const auto* parts = PhysicsAccess::partsOf(o))
        for (const Collider* c : *parts)
            if (passes(c, mask, triggers)) return true;
    return false;
}

// sync() applies pending changes before the query, so a collider moved or added since the last
// step is found where it is now.
PhysicsWorld::Impl* ready() {
    if (!PhysicsWorld::exists()) return nullptr;
    PhysicsWorld& w = PhysicsWorld::current();
    w.sync();
    return &w.impl();
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, float length, std::uint32_t m,
                Triggers t, bool all)
        : from_(from), to_(to), length_(length), mask_(m), triggers_(t), all_(all) {}

    // Replaces Bullet's own group and mask comparison, so only the layer mask and trigger rule
    // decide what a query sees.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound shape Bullet stores the child's index in m_triangleIndex and marks it
        // with a shape part of -1. A mesh triangle carries a real part number, and its index must
        // not be taken for a child.
        const int child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1
                              ? r.m_localShapeInfo->m_triangleIndex
                              : -1;
        Collider* c = PhysicsAccess::colliderOf(r.m_collisionObject, child);
        // Returning the unchanged fraction rejects the hit without shortening the ray, so
        // colliders behind a filtered one are still found.
        if (!passes(c, mask_, triggers_)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // The normal is made to face the ray's origin, also when a surface is struck from behind.
        if (n.dot(to_ - from_) > 0) n = -n;
        RaycastHit h;
        h.collider = c;
        // The fraction runs from 0 to 1 over the whole ray: 0.25 on a 40 unit ray is a distance of
        // 10.
        h.distance = r.m_hitFraction * length_;
        h.point = toGlm(from_.lerp(to_, r.m_hitFraction));
        h.normal = glm::normalize(toGlm(n));
        // One collider can report several hits, for instance a mesh crossed twice. Only its
        // nearest is kept.
        auto it = std::find_if(hits.begin(), hits.end(),
                               [&](const RaycastHit& x) { return x.collider == c; });
        if (it == hits.end())
            hits.push_back(h);
        else if (h.distance < it->distance)
            *it = h;
        m_collisionObject = r.m_collisionObject;
        // Leaving m_closestHitFraction alone keeps the full ray open, so farther colliders are
        // reported too. Otherwise the ray is cut at this hit and only nearer ones can follow.
        if (all_) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    btVector3 from_, to_;
    float length_;
    std::uint32_t mask_;
    Triggers triggers_;
    bool all_;
    std::vector<RaycastHit> hits;
};

struct CastCallback : btCollisionWorld::ConvexResultCallback {
    CastCallback(std::uint32_t m, Triggers t) : mask_(m), triggers_(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                            triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsAccess::colliderOf(r.m_hitCollisionObject, child);
        if (!passes(c, mask_, triggers_)) return m_closestHitFraction;
        // The first accepted hit is taken even at fraction 1; after that a hit must be strictly
        // nearer to replace it.
        if (r.m_hitFraction >= m_closestHitFraction && hit) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite the member's name, Bullet delivers this point in world space for convex sweeps,
        // so it is not transformed.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
    std::uint32_t mask_;
    Triggers triggers_;
    Collider* hit = nullptr;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
};

// An infinite length would make the end point unusable, and a NaN length fails the comparison with
// 0.
bool validRay(const Vec3& direction, float maxDistance) {
    return glm::length(direction) > 1e-8f && maxDistance > 0 && std::isfinite(maxDistance);
}

std::vector<RaycastHit> cast(const Vec3& origin, const Vec3& direction, float maxDistance,
                             std::uint32_t mask, Triggers triggers, bool all) {
    auto* I = ready();
    if (!I || !validRay(direction, maxDistance)) return {};
    const Vec3 d = glm::normalize(direction);
    const btVector3 from = toBt(origin), to = toBt(origin + d * maxDistance);
    RayCallback cb(from, to, maxDistance, mask, triggers, all);
    I->world.rayTest(from, to, cb);
    // Bullet's terrain ray walk can slip through exactly along a grid line or through a sample
    // point (a straight-down ray at whole-number coordinates): a terrain the ray crosses without
    // a hit is tried again with the ray moved a hair sideways.
    const Vec3 side = glm::length(glm::cross(d, Vec3(0, 1, 0))) > 0.1f
                          ? glm::normalize(glm::cross(d, Vec3(0, 1, 0)))
                          : Vec3(0.7071f, 0, 0.7071f);
    // A ray more than about 6 degrees off vertical shifts horizontally, at right angles to itself.
    // A steeper one uses the fixed diagonal: (0, -1, 0) moves about 0.0014 units in both x and z,
    // and so leaves grid lines of either direction.
    const btVector3 nudge = toBt(side * 2e-3f);
    for (Collider* c : I->colliders) {
        btCollisionObject* o = PhysicsAccess::standalone(*c);
        if (!o || o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) continue;
        // rayTestSingle below does not ask needsCollision, so the filter is applied by hand.
        if (!passes(c, mask, triggers)) continue;
        if (std::any_of(cb.hits.begin(), cb.hits.end(),
                        [&](const RaycastHit& h) { return h.collider == c; }))
            continue;
        btVector3 mn, mx;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        btScalar lambda = 1;
        btVector3 normal;
        // A cheap test first: the retry is only made when the ray meets the terrain's bounding box
        // or starts inside it.
        if (!btRayAabb(from, to, mn, mx, lambda, normal) && !TestPointAgainstAabb2(mn, mx, from))
            continue;
        RayCallback retry(from + nudge, to + nudge, maxDistance, mask, triggers, false);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from + nudge),
                                        btTransform(btQuaternion::getIdentity(), to + nudge), o,
                                        o->getCollisionShape(), o->getWorldTransform(), retry);
        for (RaycastHit& h : retry.hits) {
            // The point is put back on the unshifted ray, so a straight-down query returns the x
            // and z it asked for.
            h.point = origin + d * h.distance;
            cb.hits.push_back(h);
        }
    }
    // Bullet reports in its own order and the terrain retries are appended last. Even a
    // closest-hit cast can hold a farther hit found before a nearer one, so raycast() relies on
    // this sort when it takes the front.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    I->noteRay(origin, cb.hits.empty() ? origin + d * maxDistance : cb.hits.front().point,
               !cb.hits.empty());
    return std::move(cb.hits);
}

}  // namespace

// On a miss `hit` keeps whatever the caller had in it.
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
             RaycastHit& hit, Triggers triggers) {
    auto hits = cast(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   std::uint32_t layerMask, Triggers triggers) {
    return cast(origin, direction, maxDistance, layerMask, triggers, true);
}

bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                std::uint32_t layerMask, RaycastHit& hit, Triggers triggers) {
    auto* I = ready();
    // Written as !(radius > 0) so that a NaN radius is refused along with zero and negative ones.
    if (!I || !validRay(direction, maxDistance) || !(radius > 0)) return false;
    const Vec3 d = glm::normalize(direction);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + d * maxDistance));
    CastCallback cb(layerMask, triggers);
    I->world.convexSweepTest(&sphere, from, to, cb, 0);
    // The line follows the sphere's centre and ends where the centre stopped, not at the contact
    // point.
    I->noteRay(origin, origin + d * (maxDistance * (cb.hit ? cb.m_closestHitFraction : 1.0f)),
               cb.hit != nullptr);
    if (!cb.hit) return false;
    hit = RaycastHit{};
    hit.collider = cb.hit;
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = toGlm(cb.point);
    Vec3 n = toGlm(cb.normal);
    if (glm::dot(n, d) > 0) n = -n;
    // A zero normal cannot be normalised without producing NaN, so straight up stands in for it.
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    return true;
}

std::vector<Collider*> overlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                     Triggers triggers) {
    auto* I = ready();
    if (!I || !(radius > 0)) return {};
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest only compares it with what is there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        std::uint32_t mask;
        Triggers triggers;
        const btCollisionObject* probe;
        std::vector<Collider*> out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return objectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                                triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet also reports pairs that are close but still apart, with a positive distance.
            // Exact touching, at 0, counts as overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe may arrive on either side of the pair, so the other object and its child
            // index are picked accordingly.
            const bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObject* o =
                probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = PhysicsAccess::colliderOf(o, probeIs0 ? i1 : i0);
            if (passes(c, mask, triggers) && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
            return 0;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.probe = &probe;
    I->world.contactTest(&probe, cb);
    // cb.hits in cast() and cb.out here are members, which a return statement would copy without
    // the explicit move.
    return std::move(cb.out);
}

}  // namespace physics
}  // namespace engine
