// Building the simulation from the components: which collider belongs to which body, the
// bodies' compound shapes and mass, the joints' constraints. Runs before every step and cast.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Placement of `t` relative to `base` (both world), as a Bullet transform.
btTransform relative(const Transform& base, const Transform& t, const Vec3& offset) {
    const Quat bq = base.rotation(), tq = t.rotation();
    const Vec3 bp = base.position(), tp = t.position();
    const Quat inv = glm::inverse(bq);
    const Vec3 p = inv * (tp + tq * offset - bp);
    return toBt(p, inv * tq);
}

}  // namespace

// ---- colliders ------------------------------------------------------------------------------

void PhysicsWorld::Impl::forget(const Collider& c) {
    auto names = [&](const ContactInfo& i) {
        return i.ca.get() == &c || i.cb.get() == &c || !i.ca || !i.cb;
    };
    std::erase_if(touching, [&](const auto& kv) { return names(kv.second); });
    std::erase_if(begun, [&](const auto& kv) { return names(kv.second); });
}

void PhysicsWorld::Impl::detach(Collider& c) {
    if (c.part_) {
        // The body is rebuilt at the next sync; until then its compound must not keep a shape
        // that may be deleted.
        if (btCompoundShape* compound = c.part_->compound_)
            while (compound->getNumChildShapes() > 0)
                compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
        std::erase(c.part_->parts_, &c);
        c.part_->dirty_ = true;
        c.part_ = nullptr;
    }
    if (c.standalone_) {
        world.removeCollisionObject(c.standalone_);
        delete c.standalone_;
        c.standalone_ = nullptr;
    }
    c.attached_ = nullptr;
    forget(c);
}

void PhysicsWorld::Impl::placeStandalone(Collider& c, bool force) {
    const Transform& t = c.transform();
    // Nothing on the way to the root has changed since the last placement: nothing to do (the
    // usual case for rocks, coins and the ground, every step).
    const std::uint64_t stamp = t.hierarchyStamp();
    if (!force && stamp == c.placedStamp_) return;
    c.placedStamp_ = stamp;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!force && p == c.lastPos_ && q == c.lastRot_) return;
    c.lastPos_ = p;
    c.lastRot_ = q;
    c.standalone_->setWorldTransform(toBt(p + q * c.offset_, q));
    c.standalone_->setInterpolationWorldTransform(c.standalone_->getWorldTransform());
    if (c.standalone_->getBroadphaseHandle()) world.updateSingleAabb(c.standalone_);
}

void PhysicsWorld::Impl::attach(Collider& c, Rigidbody* body, bool asPart) {
    c.attached_ = body;
    c.builtTrigger_ = c.isTrigger;
    c.builtLayer_ = c.object().layer();
    if (!c.shape_) return;
    if (asPart) {
        c.part_ = body;
        body->parts_.push_back(&c);
        body->dirty_ = true;
        return;
    }
    auto* o = new btCollisionObject();
    o->setCollisionShape(c.shape_);
    o->setUserIndex(kBtStandalone);
    o->setUserPointer(&c);
    int flags = o->getCollisionFlags();
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Static objects sleep: Bullet then leaves their bounds alone until we move them.
    o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.standalone_ = o;
    placeStandalone(c, true);
    world.addCollisionObject(o, -1, -1);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    detach(c);
    delete c.shape_;
    c.shape_ = nullptr;
    c.builtKey_.clear();
    std::erase(colliders, &c);
}

// ---- bodies ---------------------------------------------------------------------------------

void PhysicsWorld::Impl::rebuildBody(Rigidbody& b) {
    b.dirty_ = false;
    if (b.body_ && b.inWorld_) {
        world.removeRigidBody(b.body_);
        b.inWorld_ = false;
    }
    if (!b.compound_) b.compound_ = new btCompoundShape(true, 1);
    while (b.compound_->getNumChildShapes() > 0)
        b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
    const Transform& bt = b.transform();
    for (Collider* c : b.parts_) {
        const btTransform local = &c->object() == &b.object()
                                      ? btTransform(btQuaternion::getIdentity(), toBt(c->offset_))
                                      : relative(bt, c->transform(), c->offset_);
        b.compound_->addChildShape(local, c->shape_);
    }

    const float mass = b.isKinematic ? 0.0f : std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (b.parts_.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a sphere of radius 0.5
        else
            b.compound_->calculateLocalInertia(mass, inertia);
    }
    const btTransform placement = toBt(bt.position(), bt.rotation());
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound_, inertia);
        info.m_startWorldTransform = placement;
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        b.body_ = new btRigidBody(info);
        b.body_->setUserIndex(kBtBody);
        b.body_->setUserPointer(&b);
        b.lastPos_ = bt.position();
        b.lastRot_ = bt.rotation();
        b.lastStamp_ = 0;
    } else {
        b.body_->setCollisionShape(b.compound_);
        b.body_->setMassProps(mass, inertia);
    }
    b.body_->updateInertiaTensor();

    int flags = b.body_->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body_->setCollisionFlags(flags);
    if (b.isKinematic)
        b.body_->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.body_->getActivationState() == DISABLE_DEACTIVATION)
        b.body_->forceActivationState(ACTIVE_TAG);
    b.body_->activate(true);

    int bodyFlags = b.body_->getFlags();
    if (b.useGravity && !b.isKinematic)
        bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.body_->setFlags(bodyFlags);
    b.body_->setGravity(b.useGravity && !b.isKinematic ? world.getGravity() : btVector3(0, 0, 0));
    b.body_->setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));

    // Continuous collision for fast dynamic bodies: steps longer than half the body's thinnest
    // extent are swept.
    if (!b.isKinematic && !b.parts_.empty()) {
        btVector3 mn, mx;
        b.compound_->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = (mx - mn) * 0.5f;
        const float r = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
        b.sweepLength_ = r * 0.5f;
    } else {
        b.sweepLength_ = 0;
    }
    // Fast bodies are swept by the step itself (Bullet's own swept sphere misses terrains).
    b.body_->setCcdMotionThreshold(0);
    if (mass == 0) {
        b.body_->setLinearVelocity(btVector3(0, 0, 0));
        b.body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.hasPendingVelocity_) b.body_->setLinearVelocity(toBt(b.pendingVelocity_));
    if (b.hasPendingAngular_) b.body_->setAngularVelocity(toBt(b.pendingAngular_));
    b.hasPendingVelocity_ = b.hasPendingAngular_ = false;

    world.addRigidBody(b.body_, -1, -1);
    b.inWorld_ = true;
    b.builtMass_ = b.mass;
    b.builtKinematic_ = b.isKinematic;
    b.builtGravity_ = b.useGravity;
    b.builtDrag_ = b.drag;
    b.builtAngularDrag_ = b.angularDrag;
}

void PhysicsWorld::Impl::removeBody(Rigidbody& b) {
    for (Joint* j : joints)
        if (j->builtSelf_ == &b || j->builtOther_ == &b) dropConstraint(*j);
    for (Collider* c : std::vector<Collider*>(b.parts_)) {
        c->part_ = nullptr;
        c->attached_ = nullptr;
    }
    b.parts_.clear();
    // Colliders moving with the body as their own objects (triggers) become free again.
    for (Collider* c : colliders)
        if (c->attached_ == &b) detach(*c);
    if (b.body_) {
        if (b.inWorld_) world.removeRigidBody(b.body_);
        delete b.body_;
        b.body_ = nullptr;
    }
    b.inWorld_ = false;
    delete b.compound_;
    b.compound_ = nullptr;
    b.dirty_ = true;
    std::erase(bodies, &b);
    ++bodyEpoch;
    std::erase(byDepth, &b);
    orderDirty = true;
}

// ---- joints ---------------------------------------------------------------------------------

void PhysicsWorld::Impl::dropConstraint(Joint& j) {
    if (j.constraint_) {
        // A body held still may have gone to sleep: let it move again.
        j.constraint_->getRigidBodyA().activate(true);
        j.constraint_->getRigidBodyB().activate(true);
        world.removeConstraint(j.constraint_);
        delete j.constraint_;
        j.constraint_ = nullptr;
    }
    j.builtSelf_ = j.builtOther_ = nullptr;
    j.dirty_ = true;
}

// ---- the sync -------------------------------------------------------------------------------

void PhysicsWorld::sync() {
    Impl& I = *impl_;
    static thread_local std::vector<double> key;

    // 1. colliders: the shape, and which body (if any) carries it. Only marked colliders have
    // their fields compared; the rest are looked at only when bodies came or went, their
    // placement on the way to the root changed (scale, parent) or their layer changed.
    for (std::size_t i = 0; i < I.colliders.size(); ++i) {
        Collider& c = *I.colliders[i];
        const std::uint64_t stamp = c.transform().hierarchyStamp();
        const bool marked = c.changed_ || c.forceRebuild_;
        if (!marked && stamp == c.scaleStamp_ && c.wantedEpoch_ == I.bodyEpoch &&
            c.object().layer() == c.builtLayer_)
            continue;
        // The scale is worked out again only when the placement on the way to the root changed.
        if (stamp != c.scaleStamp_) {
            c.scaleSeen_ = c.transform().lossyScale();
            c.scaleStamp_ = stamp;
        }
        const Vec3 scale = c.scaleSeen_;
        bool shapeChanged = c.forceRebuild_ || scale != c.builtScale_;
        if (marked && !shapeChanged) {
            key.clear();
            c.shapeKey(key);
            shapeChanged = key != c.builtKey_;
        }
        c.changed_ = false;
        // Which body carries it changes only when bodies come or go or the object is moved to
        // another parent.
        if (c.wantedEpoch_ != I.bodyEpoch || c.wantedParent_ != c.transform().parent()) {
            c.wanted_ = c.attachedRigidbody();
            c.wantedEpoch_ = I.bodyEpoch;
            c.wantedParent_ = c.transform().parent();
        }
        Rigidbody* body = c.wanted_;
        const bool asPart = body && !c.isTrigger && !c.isConcave();
        const bool built = c.part_ || c.standalone_;
        const bool placementChanged = body != c.attached_ || (asPart != (c.part_ != nullptr)) ||
                                      c.isTrigger != c.builtTrigger_ || (!built && c.shape_);
        if (shapeChanged) {
            I.detach(c);
            delete c.shape_;
            c.shape_ = nullptr;
            key.clear();
            c.shapeKey(key);
            c.builtKey_ = key;
            c.builtScale_ = scale;
            c.forceRebuild_ = false;
            c.offset_ = Vec3(0);
            c.shape_ = c.buildShape(scale, c.offset_);
            if (c.shape_) c.shape_->setUserPointer(&c);
            I.attach(c, body, asPart);
        } else if (placementChanged) {
            I.detach(c);
            I.attach(c, body, asPart);
        } else if (c.object().layer() != c.builtLayer_) {
            c.builtLayer_ = c.object().layer();
            if (c.standalone_) I.world.refreshBroadphaseProxy(c.standalone_);
            if (c.part_) c.part_->dirty_ = true;
        }
    }

    // 2. bodies: rebuild those whose parts or settings changed.
    for (Rigidbody* b : I.bodies) {
        if (b->mass != b->builtMass_ || b->isKinematic != b->builtKinematic_ ||
            b->useGravity != b->builtGravity_ || b->drag != b->builtDrag_ ||
            b->angularDrag != b->builtAngularDrag_)
            b->dirty_ = true;
        if (b->dirty_) I.rebuildBody(*b);
    }
    if (I.orderDirty) {
        I.byDepth = I.bodies;
        for (Rigidbody* b : I.byDepth) b->depth_ = depthOf(b->transform());
        std::stable_sort(I.byDepth.begin(), I.byDepth.end(),
                         [](Rigidbody* a, Rigidbody* b) { return a->depth_ < b->depth_; });
        I.orderDirty = false;
    }

    // 3. joints: (re)made when their bodies change.
    for (Joint* j : I.joints) {
        // Its own body changes only when bodies come or go.
        if (j->selfEpoch_ != I.bodyEpoch) {
            j->selfSeen_ = nullptr;
            for (auto& comp : j->object().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) {
                    j->selfSeen_ = rb;
                    break;
                }
            j->selfEpoch_ = I.bodyEpoch;
        }
        Rigidbody* self = j->selfSeen_;
        Rigidbody* other = j->connectedBody.get();
        if (other && other->world_ != this) other = nullptr;
        const bool wantsOther = static_cast<bool>(j->connectedBody);
        if (!j->dirty_ && self == j->builtSelf_ && other == j->builtOther_) continue;
        I.dropConstraint(*j);
        j->dirty_ = false;
        if (j->broken_ || !self || !self->body_ || (wantsOther && !other) || other == self)
            continue;
        btTypedConstraint* con = j->buildConstraint(*self->body_, other ? other->body_ : nullptr);
        if (!con) continue;
        if (std::isfinite(j->breakForce))
            con->setBreakingImpulseThreshold(std::max(0.0f, j->breakForce) * I.stepDt);
        I.world.addConstraint(con, !j->enableCollision);
        j->constraint_ = con;
        j->builtSelf_ = self;
        j->builtOther_ = other;
        self->body_->activate(true);
        if (other) other->body_->activate(true);
    }

    stats_.bodies = static_cast<int>(I.bodies.size());
    stats_.colliders = static_cast<int>(I.colliders.size());
    stats_.joints = static_cast<int>(I.joints.size());
}

// ---- components joining and leaving ---------------------------------------------------------

void Rigidbody::onEnable() {
    if (!PhysicsWorld::exists()) {
        static bool told = false;
        if (!told) log::warning("physics: no physics world; bodies and colliders do nothing");
        told = true;
        return;
    }
    if (world_) return;
    world_ = &PhysicsWorld::current();
    auto& I = world_->impl();
    I.bodies.push_back(this);
    ++I.bodyEpoch;
    I.orderDirty = true;
    dirty_ = true;
    // Colliders already on the object or below re-attach to this body at the next sync.
}

void Rigidbody::onDisable() {
    if (!world_) return;
    world_->impl().removeBody(*this);
    world_ = nullptr;
}

Rigidbody::~Rigidbody() {
    if (world_) onDisable();
}

void Collider::onEnable() {
    if (!PhysicsWorld::exists()) {
        static bool told = false;
        if (!told) log::warning("physics: no physics world; bodies and colliders do nothing");
        told = true;
        return;
    }
    if (world_) return;
    world_ = &PhysicsWorld::current();
    world_->impl().colliders.push_back(this);
    forceRebuild_ = true;
    changed_ = true;
}

void Collider::onDisable() {
    if (!world_) return;
    world_->impl().removeCollider(*this);
    world_ = nullptr;
}

Collider::~Collider() {
    if (world_) onDisable();
    delete shape_;
    // Ignored pairs outlive switching off, not the collider.
    if (PhysicsWorld::exists())
        std::erase_if(PhysicsWorld::current().impl().ignored,
                      [this](const auto& p) { return p.first == this || p.second == this; });
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& comp : t->object().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && PhysicsAccess::world(*rb))
                return rb;
    return nullptr;
}

void Joint::onEnable() {
    if (!PhysicsWorld::exists() || world_) return;
    world_ = &PhysicsWorld::current();
    world_->impl().joints.push_back(this);
    dirty_ = true;
    broken_ = false;
}

void Joint::onDisable() {
    if (!world_) return;
    world_->impl().dropConstraint(*this);
    std::erase(world_->impl().joints, this);
    world_ = nullptr;
}

Joint::~Joint() {
    if (world_) onDisable();
}

}  // namespace engine
