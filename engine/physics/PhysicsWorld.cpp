/*
 * Holds the process-wide physics world: its creation and teardown, and the rules for which
 * colliders may touch. One predicate, collidersMayTouch, decides for a pair of colliders, and
 * Bullet reaches it by two routes: the broadphase filter asks whether two objects have some pair
 * worth testing, then the compound callback rejects single child pairs within them. Bullet caches
 * the filter's answer with the overlapping pair, so code that changes a rule must refresh the
 * affected proxies. Bodies, colliders and joints join through their own onEnable, and the
 * simulation objects behind them are built later, in sync.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "engine/core/DebugLines.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Bullet's compound callbacks are plain global function pointers with no context argument, so
// childPairCallback finds the live Impl through this static.
PhysicsWorld::Impl* PhysicsWorld::Impl::current = nullptr;

namespace {
PhysicsWorld* gWorld = nullptr;

// Gives an unordered pair one key: ignoring (a, b) and later asking about (b, a) looks up the same
// entry.
std::pair<const Collider*, const Collider*> ordered(const Collider* a, const Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Needed because the broadphase passes a compound as a whole: if a body has parts P and Q and only
// P may touch a wall, the pair of objects goes through and Q is turned away here. sync stores the
// collider in each shape's user pointer; a shape without one is not filtered.
bool childPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* impl = PhysicsWorld::Impl::current;
    if (!impl) return true;
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return impl->collidersMayTouch(c0, c1);
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    // Only stepping and our own code move objects: AABBs of sleeping and static objects stay put.
    world.setForceUpdateAllAabbs(false);
    current = this;
    gCompoundChildShapePairCallback = &childPairCallback;
    gCompoundCompoundChildShapePairCallback = &childPairCallback;
}

PhysicsWorld::Impl::~Impl() {
    // The globals are cleared only while they still belong to this Impl, so that Bullet is not
    // left calling into a destroyed one.
    if (current == this) {
        current = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(&engine), impl_(std::make_unique<Impl>(*this)) {
    assert(!gWorld && "PhysicsWorld: only one physics world may exist at a time");
    // Must be set before the onEnable calls below, since a component's onEnable gives up when no
    // world exists. A component that has already joined returns early, so a repeated call does not
    // list it twice.
    gWorld = this;
    // All 32 bits set in each row: every layer starts out colliding with every layer, itself
    // included.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
    impl_->world.setGravity(toBt(gravity_));
    registerTypes();
    engine.addModule(this);
    // Components made before the world existed join it now.
    for (auto* b : engine.findAll<Rigidbody>())
        if (b->isActiveAndEnabled()) b->onEnable();
    for (auto* c : engine.findAll<Collider>())
        if (c->isActiveAndEnabled()) c->onEnable();
    for (auto* j : engine.findAll<Joint>())
        if (j->isActiveAndEnabled()) j->onEnable();
    // The debug view: every collider (terrain around the eye) and the rays cast since it last
    // drew, hits red up to the hit point, misses pale over their whole length.
    impl_->debugSource =
        debuglines::addSource([this](const Vec3& eye, const debuglines::LineFn& line) {
            setDebugDrawFocus(eye, debugRadius_);
            debugDraw([&](Vec3 a, Vec3 b, Color c) { line(a, b, c); });
            for (const auto& r : impl_->debugRays)
                line(r.from, r.to, r.hit ? Color(1, 0.2f, 0.2f, 1) : Color(0.9f, 0.9f, 0.9f, 0.5f));
            // Rays are collected between draws, so each is shown once and the list starts afresh.
            impl_->debugRays.clear();
        });
}

PhysicsWorld::~PhysicsWorld() {
    Impl& I = *impl_;
    debuglines::removeSource(I.debugSource);
    // Joints go first because their constraints refer to the bodies, then colliders, which take
    // their shapes out of the compounds, then bodies. The loops run over copies, as removeCollider
    // and removeBody erase from the lists. Clearing world_ makes a component's later onDisable or
    // destructor leave this world alone.
    for (Joint* j : std::vector<Joint*>(I.joints)) {
        I.dropConstraint(*j);
        j->world_ = nullptr;
    }
    for (Collider* c : std::vector<Collider*>(I.colliders)) {
        I.removeCollider(*c);
        c->world_ = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(I.bodies)) {
        I.removeBody(*b);
        b->world_ = nullptr;
    }
    I.joints.clear();
    I.colliders.clear();
    I.bodies.clear();
    // The engine may already be gone, or another may have taken its place, so the stored pointer
    // is used only if it is still the current one.
    if (Engine::exists() && &Engine::current() == engine_) engine_->removeModule(this);
    if (gWorld == this) gWorld = nullptr;
}

PhysicsWorld& PhysicsWorld::current() {
    assert(gWorld && "PhysicsWorld::current: no physics world (make one after the Engine)");
    return *gWorld;
}

bool PhysicsWorld::exists() {
    return gWorld != nullptr;
}

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (Rigidbody* b : impl_->bodies)
        if (b->body_) b->body_->activate(true);
}

// ---- filtering ------------------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "setLayerCollision: layers are 0 to 31");
    // Repeats the assert's test for builds where asserts are compiled out; a shift or index
    // outside 0 to 31 would be undefined.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        // The matrix is kept symmetric, so layersCollide may read either row: for layers 3 and 5
        // this sets bit 5 of row 3 and bit 3 of row 5.
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    refreshFilters();
}

void PhysicsWorld::setLayerCollision(std::string_view a, std::string_view b, bool collide) {
    const int la = layers::nameToLayer(a), lb = layers::nameToLayer(b);
    if (la < 0 || lb < 0) {
        log::error("physics: setLayerCollision: no layer named '" + std::string(la < 0 ? a : b) +
                   "'");
        return;
    }
    setLayerCollision(la, lb, collide);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // An object on a layer outside the matrix therefore collides with nothing.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (layerMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    const auto key = ordered(&a, &b);
    // insert and erase both report whether the set really changed, so repeating a call costs no
    // proxy refresh.
    const bool changed = ignore ? impl_->ignored.insert(key).second : impl_->ignored.erase(key) > 0;
    if (!changed) return;
    for (Collider* c : {&a, &b}) {
        if (c->standalone_) impl_->world.refreshBroadphaseProxy(c->standalone_);
        // A part has no proxy of its own, so its whole body is refreshed. A body not yet in the
        // world needs nothing: its pairs are filtered when it is added.
        if (c->part_ && c->part_->body_ && c->part_->inWorld_)
            impl_->world.refreshBroadphaseProxy(c->part_->body_);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return impl_->ignored.count(ordered(&a, &b)) != 0;
}

void PhysicsWorld::refreshFilters() {
    Impl& I = *impl_;
    for (Collider* c : I.colliders)
        if (c->standalone_) I.world.refreshBroadphaseProxy(c->standalone_);
    for (Rigidbody* b : I.bodies)
        if (b->body_ && b->inWorld_) I.world.refreshBroadphaseProxy(b->body_);
}

// Works on the state of the last sync (attached_, builtLayer_), not on the component's present
// fields. A layer edited since then counts only after sync has stored it.
bool PhysicsWorld::Impl::collidersMayTouch(const Collider* a, const Collider* b) const {
    if (a == b) return false;
    Rigidbody* ba = a->attached_;
    Rigidbody* bb = b->attached_;
    if (!ba && !bb) return false;      // static against static
    if (ba && ba == bb) return false;  // two parts of one body
    if (!owner.layersCollide(a->builtLayer_, b->builtLayer_)) return false;
    if (!ignored.empty() && ignored.count(ordered(a, b))) return false;
    return true;
}

// One permitted part is enough to let the object through, and the search stops there. An object
// that is neither a standalone collider nor a body with parts touches nothing.
bool PhysicsWorld::Impl::mayTouchObject(const Collider* c, const btCollisionObject* o) const {
    if (const Collider* s = PhysicsAccess::standaloneOf(o)) return collidersMayTouch(c, s);
    if (const auto* parts = PhysicsAccess::partsOf(o))
        for (const Collider* p : *parts)
            if (collidersMayTouch(c, p)) return true;
    return false;
}

// Reduces object against object to collider against object. Two bodies with 4 and 3 parts cost at
// most 12 pair checks, reached only when no pair may touch.
bool PhysicsWorld::Impl::objectsMayTouch(const btCollisionObject* a,
                                         const btCollisionObject* b) const {
    if (const Collider* s = PhysicsAccess::standaloneOf(a)) return mayTouchObject(s, b);
    if (const auto* parts = PhysicsAccess::partsOf(a))
        for (const Collider* p : *parts)
            if (mayTouchObject(p, b)) return true;
    return false;
}

// This callback replaces Bullet's group and mask test, which is why objects can be added with all
// bits set in both.
bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1) const {
    return impl->objectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// ---- settings -------------------------------------------------------------------------------

void PhysicsWorld::configure(const nlohmann::json& s) {
    if (!s.is_object()) {
        // A null value counts as "no settings" and passes silently; other non-objects are logged.
        if (!s.is_null()) log::error("physics settings: expected an object, got " + s.dump());
        return;
    }
    if (auto it = s.find("gravity"); it != s.end()) {
        const auto& g = *it;
        // All three elements are checked before any is used, so a bad entry leaves gravity as it
        // was, and the layer pairs are still read.
        if (g.is_array() && g.size() == 3 && jsonNumber<float>(g[0]) && jsonNumber<float>(g[1]) &&
            jsonNumber<float>(g[2]))
            setGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
        else
            log::error("physics settings: 'gravity' must be three numbers, got " + g.dump());
    }
    if (auto it = s.find("layerCollisions"); it != s.end()) {
        if (!it->is_array()) {
            log::error("physics settings: 'layerCollisions' must be a list");
            return;
        }
        for (const auto& e : *it) {
            if (!e.is_object() || !e.contains("a") || !e.contains("b") || !e["a"].is_string() ||
                !e["b"].is_string()) {
                log::error("physics settings: layer pair needs \"a\" and \"b\" names: " + e.dump());
                continue;
            }
            // A pair listed without "collide" is switched off, since listing it normally means an
            // exception to the all-collide default.
            const bool collide = e.value("collide", false);
            setLayerCollision(e["a"].get<std::string>(), e["b"].get<std::string>(), collide);
        }
    }
}

}  // namespace engine
