// Trigger entries and collision begins: once per entry, both sides told, at flight speed.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct FlyThrough {
    const char* name;
    bool kinematic;
    float speed;      // units per second along +x
    float thickness;  // of the zone along x
};

class TriggerEntry : public PhysicsTest, public ::testing::WithParamInterface<FlyThrough> {};

// An object carrying two colliders crosses a trigger zone, leaves it and comes back: each
// entry is told once to the zone and once to the flyer, however many of its colliders touch.
TEST_P(TriggerEntry, OncePerEntryWithTwoColliders) {
    const FlyThrough p = GetParam();
    auto* zone = box("Zone", {0, 0, 0}, {p.thickness, 10, 10}, 11, true);
    auto* zoneRec = zone->addComponent<Recorder>();

    auto* flyer = engine.createObject("Flyer");
    flyer->transform().setPosition({-20, 0, 0});
    auto* body = flyer->addComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = p.kinematic;
    flyer->addComponent<engine::BoxCollider>()->size = {1, 1, 2};
    auto* sphere = flyer->addComponent<engine::SphereCollider>();
    sphere->radius = 0.6f;
    sphere->center = {0.3f, 0, 0};
    auto* flyerRec = flyer->addComponent<Recorder>();
    auto* drive = flyer->addComponent<Driver>();

    drive->velocity = {p.speed, 0, 0};
    const int crossFrames = static_cast<int>(std::ceil(45.0f / (p.speed * 0.02f)));
    frames(crossFrames);  // from x = -20 to beyond +20
    ASSERT_GT(flyer->transform().position().x, 20.0f);
    EXPECT_EQ(zoneRec->triggers, 1);
    EXPECT_EQ(flyerRec->triggers, 1);
    EXPECT_EQ(zoneRec->collisions + flyerRec->collisions, 0) << "a trigger never collides";
    ASSERT_EQ(zoneRec->triggerOthers.size(), 1u);
    EXPECT_EQ(&zoneRec->triggerOthers[0]->object(), flyer);
    EXPECT_EQ(flyerRec->triggerOthers[0]->attachedRigidbody(), nullptr);

    drive->velocity = {-p.speed, 0, 0};
    frames(crossFrames);
    EXPECT_EQ(zoneRec->triggers, 2) << "coming back is a new entry";
    EXPECT_EQ(flyerRec->triggers, 2);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerEntry,
                         ::testing::Values(FlyThrough{"SlowDynamic", false, 20, 4},
                                           FlyThrough{"SlowKinematic", true, 20, 4},
                                           FlyThrough{"FastThinDynamic", false, 150, 0.5f},
                                           FlyThrough{"FastThinKinematic", true, 150, 0.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, SwitchedOffColliderEntersWhenSwitchedOn) {
    auto* zone = box("Zone", {0, 0, 0}, {10, 10, 10}, 11, true);
    auto* zoneRec = zone->addComponent<Recorder>();
    auto* flyer = engine.createObject("Flyer");
    auto* body = flyer->addComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* col = flyer->addComponent<engine::BoxCollider>();
    col->setEnabled(false);
    frames(5);
    EXPECT_EQ(zoneRec->triggers, 0);
    col->setEnabled(true);  // the stand jump's collider switch-on, inside the zone
    frames(5);
    EXPECT_EQ(zoneRec->triggers, 1);
}

struct Impact {
    const char* name;
    enum Mode { Velocity, MoveDynamic, MoveKinematic } mode;
    Vec3 direction;
};

class HeightfieldImpact : public PhysicsTest, public ::testing::WithParamInterface<Impact> {};

// The aviator at full speed into the terrain, 3 units per step: the contact is found (no
// tunnelling), told once to both sides, with the contact on the surface.
TEST_P(HeightfieldImpact, CollisionEnterAt150WithoutTunnelling) {
    const Impact p = GetParam();
    auto* hf = terrain(65, 4.0f, {0, 0, 0}, bumpy);
    auto* groundRec = hf->object().addComponent<Recorder>();

    auto* flyer = engine.createObject("Aviator");
    flyer->setLayer(9);
    flyer->transform().setPosition({60, 50, 100});
    auto* body = flyer->addComponent<engine::Rigidbody>();
    body->useGravity = p.mode == Impact::Velocity;  // the flight moves the aviator without it
    body->isKinematic = p.mode == Impact::MoveKinematic;
    flyer->addComponent<engine::BoxCollider>()->size = {1, 1, 2};
    auto* rec = flyer->addComponent<Recorder>();
    const Vec3 v = glm::normalize(p.direction) * 150.0f;
    if (p.mode == Impact::Velocity)
        body->setVelocity(v);
    else
        flyer->addComponent<Driver>()->velocity = v;

    frames(60);
    ASSERT_EQ(rec->collisions, 1);
    EXPECT_EQ(groundRec->collisions, 1);
    const engine::Collision& c = rec->hits[0];
    EXPECT_EQ(c.collider, hf);
    EXPECT_EQ(c.otherObject, &hf->object());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.point.y, hf->heightAt(c.point.x, c.point.z), 1.0f);
    EXPECT_GT(c.normal.y, 0.5f) << "the ground pushes up";
    EXPECT_GT(glm::length(c.relativeVelocity), 100.0f);
    EXPECT_LT(glm::dot(c.relativeVelocity, c.normal), 0.0f) << "moving into the ground";
    ASSERT_EQ(groundRec->hits.size(), 1u);
    EXPECT_LT(groundRec->hits[0].normal.y, -0.5f) << "seen from the ground, the normal is flipped";

    if (p.mode != Impact::MoveKinematic) {
        const Vec3 at = flyer->transform().position();
        EXPECT_GT(at.y, hf->heightAt(at.x, at.z) - 0.5f) << "the body went through the ground";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HeightfieldImpact,
    ::testing::Values(Impact{"FallingBody", Impact::Velocity, {0, -1, 0}},
                      Impact{"MovedStraightDown", Impact::MoveDynamic, {0, -1, 0}},
                      Impact{"MovedGlancing", Impact::MoveDynamic, {1, -0.35f, 0.2f}},
                      Impact{"KinematicStraightDown", Impact::MoveKinematic, {0, -1, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

// Ignored pairs and layers that do not collide let bodies fall through each other untold.
TEST_F(PhysicsTest, IgnoredPairsAndLayersNeverCollide) {
    auto* floor = box("Floor", {0, 0, 0}, {40, 1, 40}, 8);
    auto* floorRec = floor->addComponent<Recorder>();
    auto* floorCol = floor->getComponent<engine::BoxCollider>();

    auto drop = [&](const char* name, float x, int layer) {
        auto* o = box(name, {x, 5, 0}, {1, 1, 1}, layer);
        o->addComponent<engine::Rigidbody>();
        return o;
    };
    auto* kept = drop("Kept", -10, 0);
    auto* ignored = drop("Ignored", 0, 0);
    auto* otherLayer = drop("OtherLayer", 10, 9);
    physics.ignoreCollision(*ignored->getComponent<engine::BoxCollider>(), *floorCol);
    physics.setLayerCollision(8, 9, false);
    EXPECT_TRUE(
        physics.isIgnoringCollision(*floorCol, *ignored->getComponent<engine::BoxCollider>()));
    EXPECT_FALSE(physics.layersCollide(9, 8));
    auto* ignoredRec = ignored->addComponent<Recorder>();
    auto* layerRec = otherLayer->addComponent<Recorder>();

    frames(100);
    EXPECT_NEAR(kept->transform().position().y, 1.0f, 0.05f) << "rests on the floor";
    EXPECT_LT(ignored->transform().position().y, -5.0f);
    EXPECT_LT(otherLayer->transform().position().y, -5.0f);
    EXPECT_EQ(ignoredRec->collisions, 0);
    EXPECT_EQ(layerRec->collisions, 0);
    ASSERT_EQ(floorRec->collisions, 1);
    EXPECT_EQ(floorRec->hits[0].otherObject, kept);

    // The ignored pair and the layers hold for moved bodies too (their sweeps skip them).
    auto* mover = box("Mover", {0, 10, 5}, {1, 1, 1}, 9);
    auto* mb = mover->addComponent<engine::Rigidbody>();
    mb->useGravity = false;
    mover->addComponent<Driver>()->velocity = {0, -150, 0};
    auto* moverRec = mover->addComponent<Recorder>();
    frames(10);
    EXPECT_EQ(moverRec->collisions, 0);
    EXPECT_LT(mover->transform().position().y, -5.0f);
}

// A compound collider is one static object whatever its parts: a flyer at flight speed into
// any part (capsule or sphere, at the object's scale) is told it hit the compound, and one
// passing between the parts is told nothing.
TEST_F(PhysicsTest, CompoundPartsAreSolidAndTheWayBetweenThemOpen) {
    auto* grove = engine.createObject("Grove");
    grove->transform().setPosition({0, 0, 100});
    grove->transform().setLocalScale(Vec3(2));
    auto* compound = grove->addComponent<engine::CompoundCollider>();
    compound->parts = {{{-20, 10, 0}, 1.5f, 20}, {{20, 10, 0}, 1.5f, 20}, {{0, 5, 20}, 3, 0}};
    auto* groveRec = grove->addComponent<Recorder>();
    frames(1);
    EXPECT_EQ(physics.stats().colliders, 1);

    const struct {
        const char* name;
        Vec3 from;  // the flyer goes along +z at 150 units a second
        bool hits;
    } cases[] = {
        {"left trunk", {-40, 20, 0}, true},  // local x -20 at scale 2
        {"right trunk", {41, 30, 0}, true},  // within the scaled radius, high on the trunk
        {"ball", {0, 10, 120}, true},        // a sphere part: local (0, 5, 20)
        {"between", {0, 20, 0}, false},      // 40 units clear of both trunks
        {"over", {40, 45, 0}, false},        // above the scaled trunk's tip (40 + 3)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* flyer = engine.createObject("Flyer");
        flyer->transform().setPosition(c.from);
        auto* body = flyer->addComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->isKinematic = true;
        flyer->addComponent<engine::SphereCollider>()->radius = 1;
        auto* rec = flyer->addComponent<Recorder>();
        flyer->addComponent<Driver>()->velocity = {0, 0, 150};
        groveRec->collisions = 0;
        groveRec->hits.clear();
        frames(80);  // 240 units: past the grove
        EXPECT_EQ(groveRec->collisions, c.hits ? 1 : 0);
        EXPECT_EQ(rec->collisions, c.hits ? 1 : 0);
        if (c.hits && !rec->hits.empty()) {
            EXPECT_EQ(rec->hits[0].collider, compound);
        }
        engine.destroy(flyer);
        frames(1);
    }
    engine::RaycastHit hit;
    ASSERT_TRUE(
        engine::physics::raycast({40, 100, 100}, {0, -1, 0}, 200, engine::layers::kAll, hit));
    EXPECT_EQ(hit.collider, compound);
    EXPECT_NEAR(hit.point.y, 40, 0.1f) << "the scaled trunk's tip: (10 + 10) x 2";
}

}  // namespace
}  // namespace physics_test
