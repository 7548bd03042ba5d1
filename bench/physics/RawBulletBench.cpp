// The baseline for the engine's physics step: the same flight written straight against Bullet,
// with nothing of the engine in between. The same 2049 x 2049 heightfield, the aviator as a
// kinematic compound with its box swept along its move each step, fifteen kinematic limb
// bodies (empty compounds, as with the limb colliders off) held by cone-twist joints and
// placed after the aviator every step, optional static parts (one in five a trigger sphere),
// then the step and a walk over the contact manifolds. Set BM_RawBulletFlightStep/parts:N
// against BM_FlightStepWithWorldParts/parts:N (or BM_FlightStep/limbColliders:0 for N = 0).
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// RawFlight owns the Bullet world and what is in it, and the benchmark only repeats its step. The
// constructor fills the world through addStatic and addKinematic, links the limbs and calls place;
// step then sweeps the aviator's box, advances pos, calls place again and lets Bullet step.
// Indices are shared: bodies[0] is the aviator and bodies[i] the limb at limbOffsets[i - 1]. The
// terrain, part layout and glide must match those in PhysicsBench.cpp for the times to be
// comparable.
constexpr int kSamples = 2049;
constexpr float kSpacing = 2.0f;
constexpr float kSize = (kSamples - 1) * kSpacing;

float ridge(float x, float z) {
    return 300.0f + 180.0f * std::sin(x / 410.0f) * std::cos(z / 330.0f) +
           40.0f * std::sin(x / 57.0f + z / 83.0f) +
           6.0f * std::cos(x / 9.0f) * std::sin(z / 11.0f);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestConvexResultCallback(a, b), self_(self) {}
    // The aviator's own body normally lies at the sweep's start and would be hit at once, so it is
    // left out.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

// Members are destroyed in reverse order, so bodies and shapes go before the world; the destructor
// has to take them out of it first.
struct RawFlight {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet keeps a pointer to these samples, not a copy, so the vector must not be resized once
    // the terrain shape exists.
    std::vector<float> heights;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // [0] the aviator, then the limbs
    std::vector<btVector3> limbOffsets;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // Half extents: the full box is 1.2 x 0.6 x 4.5. The compound refers to it without owning it.
    btBoxShape aviatorBox{btVector3(0.6f, 0.3f, 2.25f)};
    btVector3 pos{100, 800, 100};

    explicit RawFlight(int parts) {
        // Bullet would otherwise refresh the bounds of every object each step, sleeping ones too.
        world.setForceUpdateAllAabbs(false);
        heights.resize(std::size_t(kSamples) * kSamples);
        float lo = 1e30f, hi = -1e30f;
        for (int r = 0; r < kSamples; ++r)
            for (int c = 0; c < kSamples; ++c) {
                const float h = ridge(c * kSpacing, r * kSpacing);
                heights[std::size_t(r) * kSamples + c] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        auto* hf =
            new btHeightfieldTerrainShape(kSamples, kSamples, heights.data(), lo, hi, 1, false);
        hf->setLocalScaling(btVector3(kSpacing, 1, kSpacing));
        hf->buildAccelerator();
        shapes.emplace_back(hf);
        // Bullet centres a heightfield on the middle of its bounds, so it is moved by half its
        // size and by the mid-height. With lo 80 and hi 520 the centre is 300, and a sample of 400
        // lies 100 above it, back at 400.
        addStatic(hf, btVector3(kSize * 0.5f, (lo + hi) * 0.5f, kSize * 0.5f), false);
        // One box and one sphere serve all the parts. The box is given in half extents, so it is 8
        // x 10 x 8.
        auto* box = new btBoxShape(btVector3(4, 5, 4));
        auto* sphere = new btSphereShape(2);
        shapes.emplace_back(box);
        shapes.emplace_back(sphere);
        for (int i = 0; i < parts; ++i) {
            const float x = 50.0f + float(i * 37 % 3900), z = 50.0f + float(i * 91 % 3900);
            addStatic(i % 5 == 0 ? static_cast<btCollisionShape*>(sphere) : box,
                      btVector3(x, ridge(x, z) + 5, z), i % 5 == 0);
        }
        // The aviator and its limbs: kinematic bodies the flight places.
        auto* aviatorShape = new btCompoundShape(true, 1);
        aviatorShape->addChildShape(btTransform::getIdentity(), &aviatorBox);
        shapes.emplace_back(aviatorShape);
        // Two objects pair up only when each one's group is in the other's mask. The aviator (1)
        // meets statics (2) and limbs (4); limbs accept only group 1, so they skip the terrain and
        // each other. Added first, it becomes bodies[0].
        addKinematic(aviatorShape, 1, 2 | 4);
        const btVector3 offsets[15] = {{0, 0, 0},           {0, 0.45f, 0},       {0, 0.9f, 0},
                                       {0, 1.4f, 0},        {0, 1.65f, 0},       {-0.4f, 1.25f, 0},
                                       {-1.1f, 1.25f, 0},   {0.4f, 1.25f, 0},    {1.1f, 1.25f, 0},
                                       {-0.25f, -0.15f, 0}, {-0.25f, -1.15f, 0}, {0.25f, -0.15f, 0},
                                       {0.25f, -1.15f, 0},  {-1.75f, 1.25f, 0},  {1.75f, 1.25f, 0}};
        for (const btVector3& o : offsets) {
            auto* limb = new btCompoundShape(true, 1);  // limb colliders off: empty
            shapes.emplace_back(limb);
            addKinematic(limb, 4, 1);
            limbOffsets.push_back(o);
        }
        for (std::size_t i = 2; i < bodies.size(); ++i) {
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            // The joint sits at the second limb's origin, seen from the first: for i = 2 that is
            // 0.45 up. Fifteen limbs in a chain give 14 joints.
            b.setOrigin(limbOffsets[i - 1] - limbOffsets[i - 2]);
            auto* j = new btConeTwistConstraint(*bodies[i - 1], *bodies[i], b, a);
            j->setLimit(0.5f, 0.5f, 0.3f);
            world.addConstraint(j, true);
            joints.emplace_back(j);
        }
        place();
    }
    ~RawFlight() {
        // Joints refer to the bodies, so they leave first.
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    void addStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        int flags = o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Asleep, and with forced updates off, the object keeps the bounds worked out when it is
        // added, so its transform must be set before that.
        o->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), 2, -1);
        statics.push_back(std::move(o));
    }
    void addKinematic(btCollisionShape* shape, int group, int mask) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        auto b = std::make_unique<btRigidBody>(info);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get(), group, mask);
        bodies.push_back(std::move(b));
    }
    void place() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const btVector3 at = i == 0 ? pos : pos + limbOffsets[i - 1];
            const btTransform t(btQuaternion::getIdentity(), at);
            // Bullet takes a kinematic body's velocity from the change between this transform and
            // the new one, so the old one is saved before it is overwritten. A 3-unit move in 0.02
            // s reads as 150 units per second.
            bodies[i]->setInterpolationWorldTransform(bodies[i]->getWorldTransform());
            bodies[i]->setWorldTransform(t);
            world.updateSingleAabb(bodies[i].get());
        }
    }

    // One flight step: the move swept, the bodies placed, the step, the contacts read.
    void step() {
        // The restart comes before the sweep, so the sweep covers 3 units and never the jump back.
        if (pos.x() > kSize - 100 || pos.y() < 600) pos = btVector3(100, 800, pos.z());
        const btVector3 next = pos + btVector3(140, -50, 20) * 0.02f;
        SweepCallback sweep(pos, next, bodies[0].get());
        world.convexSweepTest(&aviatorBox, btTransform(btQuaternion::getIdentity(), pos),
                              btTransform(btQuaternion::getIdentity(), next), sweep, 0);
        pos = next;
        place();
        // Zero substeps makes Bullet take exactly one step of the given 0.02 s.
        world.stepSimulation(0.02f, 0, 0.02f);
        int touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
            touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
        benchmark::DoNotOptimize(touching);
    }
};

void BM_RawBulletFlightStep(benchmark::State& state) {
    RawFlight f(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) f.step();
    for (auto _ : state) f.step();
}
BENCHMARK(BM_RawBulletFlightStep)
    ->Arg(0)
    ->Arg(500)
    ->ArgName("parts")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
