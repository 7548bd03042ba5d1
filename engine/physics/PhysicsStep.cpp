// One physics step, in order:
//   1. build what changed (PhysicsWorld::sync)
//   2. bodies: kinematic ones take their Transform's placement; moved ones are swept from
//      where they were to where their move requests put them (a dynamic body stops at the
//      first solid contact); static and carried colliders follow their objects
//   3. the Bullet step
//   4. dynamic bodies write their placement into their Transforms, parents first
//   5. the contact book: touching pairs from the manifolds and the sweeps; pairs that were not
//      touching before become notifications, told after the step (afterPhysicsStep)
#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

struct SweepHit {
    Collider* mover;
    Collider* other;
    const btCollisionObject* object;
    float fraction;
    Vec3 normal;
    Vec3 point;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& impl, const Collider& mover,
                  const btCollisionObject* self, std::vector<SweepHit>& out)
        : impl_(impl), mover_(mover), self_(self), hits_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self_ && impl_.mayTouchObject(&mover_, o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* other = PhysicsAccess::colliderOf(r.m_hitCollisionObject, child);
        if (!other || !impl_.collidersMayTouch(&mover_, other)) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        hits_.push_back({const_cast<Collider*>(&mover_), other, r.m_hitCollisionObject,
                         r.m_hitFraction, toGlm(n), toGlm(r.m_hitPointLocal)});
        return m_closestHitFraction;  // keep collecting: triggers on the way count too
    }

    const PhysicsWorld::Impl& impl_;
    const Collider& mover_;
    const btCollisionObject* self_;
    std::vector<SweepHit>& hits_;
};

}  // namespace

Vec3 PhysicsWorld::Impl::velocityAt(const btCollisionObject* o, const Vec3& point) const {
    Rigidbody* b = PhysicsAccess::bodyOf(o);
    if (!b) {
        if (Collider* c = PhysicsAccess::standaloneOf(o)) b = PhysicsAccess::builtAttachment(*c);
    }
    if (!b || !PhysicsAccess::body(*b)) return Vec3(0);
    // The velocities the bodies came in with: after the solve a contact has already stopped them.
    const btRigidBody* rb = PhysicsAccess::body(*b);
    const Vec3 r = point - toGlm(rb->getCenterOfMassPosition());
    return PhysicsAccess::preVelocity(*b) + glm::cross(PhysicsAccess::preAngular(*b), r) +
           PhysicsAccess::moveVelocity(*b);
}

void PhysicsWorld::Impl::record(Collider* c0, Collider* c1, const Vec3& point,
                                const Vec3& normalOn0, const Vec3& relVel0) {
    const Object* o0 = contactOwner(*c0);
    const Object* o1 = contactOwner(*c1);
    if (o0 == o1) return;
    const bool trigger = c0->isTrigger || c1->isTrigger;
    ContactInfo info;
    info.point = point;
    if (std::less<const Object*>{}(o0, o1)) {
        info.ca = c0;
        info.cb = c1;
        info.normalOnA = normalOn0;
        info.relVelA = relVel0;
    } else {
        std::swap(o0, o1);
        info.ca = c1;
        info.cb = c0;
        info.normalOnA = -normalOn0;
        info.relVelA = -relVel0;
    }
    touchingNow.try_emplace(ContactKey{o0, o1, trigger}, std::move(info));
}

bool PhysicsWorld::Impl::sweep(Rigidbody& b, const btTransform& from, btTransform& to,
                               Vec3& stopNormal) {
    const btVector3 delta = to.getOrigin() - from.getOrigin();
    const float length = delta.length();
    if (length < 1e-5f) return false;
    const btVector3 dir = delta / length;
    // Start a little behind, so a body already resting on a surface still meets it.
    const float back = 0.1f;
    const float total = length + back;
    static thread_local std::vector<SweepHit> hits;
    hits.clear();
    btCompoundShape* compound = PhysicsAccess::compound(b);
    const auto& parts = PhysicsAccess::parts(b);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        auto* shape = compound->getChildShape(i);
        if (!shape->isConvex()) continue;
        const btTransform& local = compound->getChildTransform(i);
        btTransform a = from * local, z = to * local;
        a.setOrigin(a.getOrigin() - dir * back);
        SweepCallback cb(*this, *parts[static_cast<std::size_t>(i)], PhysicsAccess::body(b), hits);
        world.convexSweepTest(static_cast<btConvexShape*>(shape), a, z, cb, 0);
    }
    if (hits.empty()) return false;
    std::sort(hits.begin(), hits.end(),
              [](const SweepHit& x, const SweepHit& y) { return x.fraction < y.fraction; });

    // Where the body stops: a dynamic body at the first solid surface it runs into.
    float travelled = length;
    bool stopped = false;
    const Vec3 d = toGlm(dir);
    for (auto& h : hits) {
        if (glm::dot(h.normal, d) > 0) h.normal = -h.normal;  // face the mover
        if (stopped || b.isKinematic || h.other->isTrigger) continue;
        const float along = h.fraction * total - back;
        travelled = std::clamp(along, 0.0f, length);
        stopNormal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : -d;
        stopped = true;
    }
    const Vec3 moveVel = toGlm(delta) / stepDt;  // the speed it came in at
    for (const auto& h : hits) {
        const float along = h.fraction * total - back;
        if (along > travelled + 1e-4f) break;
        const Vec3 rel = moveVel - velocityAt(h.object, h.point);
        record(h.mover, h.other, h.point, h.normal, rel);
    }
    if (stopped) to.setOrigin(from.getOrigin() + dir * travelled);
    return stopped;
}

namespace {
// A dynamic body stopped by a sweep loses the part of its velocity that goes into the surface,
// as in a dead impact: one contact point alone would turn it and let it sink on.
void absorbImpact(btRigidBody& rb, const Vec3& n) {
    const btVector3 v = rb.getLinearVelocity();
    const float into = v.dot(toBt(n));
    if (into < 0) rb.setLinearVelocity(v - toBt(n) * into);
}
}  // namespace

void PhysicsWorld::Impl::collectContacts() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int k = m->getNumContacts();
        if (k == 0) continue;
        int best = 0;
        for (int j = 1; j < k; ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance())
                best = j;
        const btManifoldPoint& pt = m->getContactPoint(best);
        Collider* c0 = PhysicsAccess::colliderOf(m->getBody0(), pt.m_index0);
        Collider* c1 = PhysicsAccess::colliderOf(m->getBody1(), pt.m_index1);
        if (!c0 || !c1) continue;
        const float limit = (c0->isTrigger || c1->isTrigger) ? 0.0f : kTouchSlop;
        if (pt.getDistance() > limit) continue;
        const Vec3 p = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        const Vec3 rel = velocityAt(m->getBody0(), p) - velocityAt(m->getBody1(), p);
        record(c0, c1, p, toGlm(pt.m_normalWorldOnB), rel);
    }
}

void PhysicsWorld::Impl::auditColliders() {
    // A few colliders a step, in turn: one whose fields were written without a setter is still
    // rebuilt (late), and the developer is told once which one.
    static thread_local std::vector<double> key;
    const std::size_t n = std::min(kAuditPerStep, colliders.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (auditNext >= colliders.size()) auditNext = 0;
        Collider& c = *colliders[auditNext++];
        if (c.changed_ || c.forceRebuild_) continue;
        key.clear();
        c.shapeKey(key);
        if (key == c.builtKey_ && c.isTrigger == c.builtTrigger_) continue;
        c.changed_ = true;
        if (!c.toldUnmarked_)
            log::warning("physics: a collider on '" + c.object().name() +
                         "' had its fields written without its setters or refresh(); "
                         "it is rebuilt late");
        c.toldUnmarked_ = true;
    }
}

const PhysicsWorld::Impl::Placement& PhysicsWorld::Impl::placementOf(const Transform& t) {
    for (const Placement& p : placements)
        if (p.transform == &t) return p;
    Placement own{&t, t.localMatrix(), t.localRotation()};
    if (const Transform* parent = t.parent()) {
        const Placement& up = placementOf(*parent);
        own.world = up.world * own.world;
        own.rotation = up.rotation * own.rotation;
    }
    placements.push_back(own);
    return placements.back();
}

void PhysicsWorld::Impl::worldPlacement(const Transform& t, Vec3& position, Quat& rotation) {
    if (const Transform* parent = t.parent()) {
        const Placement& up = placementOf(*parent);
        position = Vec3(up.world * Vec4(t.localPosition(), 1.0f));
        rotation = up.rotation * t.localRotation();
    } else {
        position = t.localPosition();
        rotation = t.localRotation();
    }
}

void PhysicsWorld::physicsStep(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    Impl& I = *impl_;
    I.stepDt = dt > 0 ? dt : 0.02f;
    I.auditColliders();
    sync();
    I.touchingNow.clear();
    int sweeps = 0;

    // 2. placements before the step.
    I.placements.clear();
    for (Rigidbody* b : I.bodies) {
        btRigidBody* rb = b->body_;
        if (!rb) continue;
        const Transform& t = b->transform();
        b->moveVelocity_ = Vec3(0);
        // An unchanged stamp means the placement is still the one read after the last step.
        const std::uint64_t stamp = t.hierarchyStamp();
        const bool unchanged = stamp == b->lastStamp_;
        Vec3 p = b->lastPos_;
        Quat q = b->lastRot_;
        if (!unchanged) I.worldPlacement(t, p, q);
        b->seenPos_ = p;
        b->seenRot_ = q;
        b->seenStamp_ = stamp;
        const bool moved = !unchanged && (p != b->lastPos_ || q != b->lastRot_);
        if (!moved) {
            b->moveRequested_ = false;
            // A fast dynamic body is swept along this step's motion and put where it would
            // first touch something solid; the step's contacts then stop it there.
            if (!b->isKinematic && b->sweepLength_ > 0 && rb->isActive()) {
                const btVector3 motion = rb->getLinearVelocity() * I.stepDt;
                if (motion.length2() > b->sweepLength_ * b->sweepLength_) {
                    const btTransform from = rb->getWorldTransform();
                    btTransform to = from;
                    to.setOrigin(from.getOrigin() + motion);
                    Vec3 n;
                    ++sweeps;
                    if (I.sweep(*b, from, to, n)) {
                        absorbImpact(*rb, n);
                        rb->setWorldTransform(to);
                        rb->setInterpolationWorldTransform(to);
                        I.world.updateSingleAabb(rb);
                    }
                }
            }
            continue;
        }
        const btTransform from = toBt(b->lastPos_, b->lastRot_);
        btTransform to = toBt(p, q);
        const bool requested = b->moveRequested_;
        b->moveRequested_ = false;
        if (requested) b->moveVelocity_ = toGlm(to.getOrigin() - from.getOrigin()) / I.stepDt;
        if (requested && !b->parts_.empty()) {
            Vec3 n;
            if (I.sweep(*b, from, to, n) && !b->isKinematic) absorbImpact(*rb, n);
            ++sweeps;
        }
        if (b->isKinematic) {
            // Bullet derives the kinematic body's velocity from the two placements: a move
            // request moves it with that velocity (it pushes what it meets); following its
            // Transform (a limb carried by a moving parent) is a placement with none, so a
            // ragdoll switched to dynamic at a crash drops where it is.
            rb->setInterpolationWorldTransform(requested ? from : to);
            rb->setWorldTransform(to);
        } else {
            rb->setWorldTransform(to);
            rb->setInterpolationWorldTransform(to);
            rb->activate(true);
            if (to.getOrigin() != toBt(p)) {
                // Stopped short by the sweep: the Transform shows where the body is.
                b->transform().setPosition(toGlm(to.getOrigin()));
                I.placements.clear();  // bodies below it now stand elsewhere
            }
        }
        I.world.updateSingleAabb(rb);
    }
    for (Collider* c : I.colliders)
        if (c->standalone_) I.placeStandalone(*c, false);

    for (Rigidbody* b : I.bodies)
        if (btRigidBody* rb = b->body_) {
            b->preVelocity_ = b->isKinematic ? Vec3(0) : toGlm(rb->getLinearVelocity());
            b->preAngular_ = b->isKinematic ? Vec3(0) : toGlm(rb->getAngularVelocity());
        }

    // 3. the simulation.
    I.world.stepSimulation(I.stepDt, 0, I.stepDt);

    // 4. dynamic bodies back into their Transforms, parents before children.
    I.placements.clear();
    for (Rigidbody* b : I.byDepth) {
        btRigidBody* rb = b->body_;
        if (!rb) continue;
        Transform& t = b->transform();
        if (!b->isKinematic && rb->isActive()) {
            const btTransform& w = rb->getWorldTransform();
            t.setPosition(toGlm(w.getOrigin()));
            t.setRotation(toGlm(w.getRotation()));
            I.placements.clear();  // everything below it moved with it
        }
        // Read again only when the step or a parent's write-back moved it.
        const std::uint64_t stamp = t.hierarchyStamp();
        if (stamp == b->seenStamp_) {
            b->lastPos_ = b->seenPos_;
            b->lastRot_ = b->seenRot_;
        } else {
            I.worldPlacement(t, b->lastPos_, b->lastRot_);
        }
        b->lastStamp_ = stamp;
    }
    for (Collider* c : I.colliders)
        if (c->standalone_ && c->attached_) I.placeStandalone(*c, false);

    // Joints that gave way stay off.
    for (Joint* j : I.joints)
        if (j->constraint_ && !j->constraint_->isEnabled()) {
            log::info("physics: the joint on '" + j->object().name() + "' broke");
            I.dropConstraint(*j);
            j->broken_ = true;
        }

    // 5. the contact book.
    I.collectContacts();
    for (auto& [key, info] : I.touchingNow)
        if (!I.touching.count(key)) I.begun.emplace_back(key, info);
    I.touching.swap(I.touchingNow);
    I.touchingNow.clear();

    stats_.contacts = static_cast<int>(I.touching.size());
    stats_.sweeps = sweeps;
    stats_.lastStepMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    stats_.maxStepMs = std::max(stats_.maxStepMs, stats_.lastStepMs);
    stats_.totalStepMs += stats_.lastStepMs;
    ++stats_.steps;
    FrameProfiler::instance().addSimulation(static_cast<std::int64_t>(stats_.lastStepMs * 1e6));
}

namespace {

// Every enabled component of the collider's object and, when it moves with a body on another
// object, of that object too.
void tell(Collider& self, Collider& other, const ContactInfo& info, bool selfIsA, bool trigger) {
    std::vector<Handle<Component>> targets;
    Object* objects[2] = {&self.object(), nullptr};
    if (Rigidbody* b = self.attachedRigidbody(); b && &b->object() != &self.object())
        objects[1] = &b->object();
    for (Object* o : objects) {
        if (!o) continue;
        for (auto& c : o->components()) targets.emplace_back(c.get());
    }
    Collision col;
    col.collider = &other;
    col.otherObject = &other.object();
    col.rigidbody = other.attachedRigidbody();
    col.point = info.point;
    col.normal = selfIsA ? info.normalOnA : -info.normalOnA;
    col.relativeVelocity = selfIsA ? info.relVelA : -info.relVelA;
    Handle<Collider> otherAlive(&other);
    for (auto& h : targets) {
        Component* c = h.get();
        if (!c || !c->isActiveAndEnabled() || !otherAlive) continue;
        if (trigger)
            c->onTriggerEnter(other);
        else
            c->onCollisionEnter(col);
    }
}

}  // namespace

void PhysicsWorld::afterPhysicsStep() {
    Impl& I = *impl_;
    auto events = std::move(I.begun);
    I.begun.clear();
    for (auto& [key, info] : events) {
        Collider* a = info.ca.get();
        Collider* b = info.cb.get();
        if (!a || !b) continue;
        tell(*a, *b, info, true, key.trigger);
        a = info.ca.get();
        b = info.cb.get();
        if (!a || !b) continue;
        tell(*b, *a, info, false, key.trigger);
    }
}

}  // namespace engine
