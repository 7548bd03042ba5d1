// Collider outlines for the debug view: every shape as lines, terrains and meshes only near the
// focus point so the line count stays small.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/DebugLines.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

using LineFn = std::function<void(Vec3, Vec3, Color)>;

// Passes Bullet's debug lines to the caller's function. It holds that function by reference, so it
// must not outlive the draw call. Contact points, text and warnings are dropped.
struct LineDrawer : btIDebugDraw {
    explicit LineDrawer(const LineFn& f) : fn(f) {}
    void drawLine(const btVector3& a, const btVector3& b, const btVector3& c) override {
        fn(toGlm(a), toGlm(b), Color(c.x(), c.y(), c.z(), 1.0f));
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
    const LineFn& fn;
    // Wireframe alone leaves out Bullet's frame-axes flag, so debugDrawObject adds no axes to the
    // outlines.
    int mode = DBG_DrawWireframe;
};

struct TriangleLines : btTriangleCallback {
    TriangleLines(const LineFn& f, const btTransform& t, const Color& c)
        : fn(f), world(t), color(c) {}
    void processTriangle(btVector3* v, int, int) override {
        // Bullet keeps calling for the remaining triangles, so past the cap they are just skipped.
        // The count is per shape, which means at most 60000 lines from each.
        if (++count > kMaxTriangles) return;
        const Vec3 a = toGlm(world * v[0]), b = toGlm(world * v[1]), c = toGlm(world * v[2]);
        fn(a, b, color);
        fn(b, c, color);
        fn(c, a, color);
    }
    static constexpr int kMaxTriangles = 20000;
    const LineFn& fn;
    btTransform world;
    Color color;
    int count = 0;
};

// The order of the tests decides: a trigger is green whatever its body does, and a sleeping body
// takes the sleeping colour even when kinematic.
Color colourOf(const Collider& c) {
    if (c.isTrigger) return {0.2f, 0.9f, 0.3f, 1};
    Rigidbody* b = c.attachedRigidbody();
    if (!b) return {0.6f, 0.6f, 0.6f, 1};
    if (b->isSleeping()) return {0.4f, 0.4f, 0.2f, 1};
    if (b->isKinematic) return {0.3f, 0.5f, 1.0f, 1};
    return {1.0f, 0.85f, 0.2f, 1};
}

}  // namespace

void PhysicsWorld::debugDraw(const LineFn& line) const {
    const_cast<PhysicsWorld*>(this)->sync();  // colliders made since the last step show too
    auto& I = const_cast<Impl&>(*impl_);
    LineDrawer drawer(line);
    // The drawer lives on this stack frame, so the previous one must be put back before returning
    // or the world would keep a dangling pointer.
    btIDebugDraw* previous = I.world.getDebugDrawer();
    I.world.setDebugDrawer(&drawer);
    auto drawShape = [&](const btTransform& t, const btCollisionShape* shape, const Color& col) {
        if (shape->isConcave()) {
            // processAllTriangles takes its box in the shape's own space, so the focus is brought
            // there first; TriangleLines carries the triangles back to world space.
            const btVector3 centre = t.inverse() * toBt(debugFocus_);
            // The patch around the focus, at any height (the terrain below the camera).
            const btVector3 r(debugRadius_, 1e6f, debugRadius_);
            TriangleLines tl(line, t, col);
            static_cast<const btConcaveShape*>(shape)->processAllTriangles(&tl, centre - r,
                                                                           centre + r);
            return;
        }
        I.world.debugDrawObject(t, shape, btVector3(col.x, col.y, col.z));
    };
    for (const Collider* c : I.colliders) {
        const btCollisionShape* shape = PhysicsAccess::shape(*c);
        if (!shape) continue;
        // A collider has either its own collision object or a place in a body's compound. With
        // neither, nothing is drawn.
        if (const btCollisionObject* o = PhysicsAccess::standalone(*c)) {
            drawShape(o->getWorldTransform(), shape, colourOf(*c));
        } else if (Rigidbody* b = PhysicsAccess::part(*c)) {
            const btRigidBody* rb = PhysicsAccess::body(*b);
            const btCompoundShape* compound = PhysicsAccess::compound(*b);
            if (!rb || !compound) continue;
            const auto& parts = PhysicsAccess::parts(*b);
            // Child i of the compound belongs to parts[i], so finding the collider there gives its
            // child transform. That is relative to the body, hence the product with the body's
            // world transform.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                if (parts[static_cast<std::size_t>(i)] == c)
                    drawShape(rb->getWorldTransform() * compound->getChildTransform(i), shape,
                              colourOf(*c));
        }
    }
    I.world.setDebugDrawer(previous);
    // These lines are only read here, so another call draws them again unless they were cleared in
    // between.
    for (const ExtraLine& l : extraLines_) line(l.a, l.b, l.color);
}

void PhysicsWorld::drawLine(const Vec3& a, const Vec3& b, const Color& color) {
    // With both debug views off the line is dropped, so the list does not grow unseen.
    if (debugDraw_ || debuglines::enabled()) extraLines_.push_back({a, b, color});
}

}  // namespace engine
