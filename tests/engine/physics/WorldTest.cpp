// The world's settings and tools: project settings, layers changed at run time, colliders on
// children of a body, debug lines.
#include "PhysicsFixture.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLines.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

using engine::Vec3;

TEST_F(PhysicsTest, ConfigureReadsGravityAndLayerPairsAndReportsBadEntries) {
    engine::layers::define(9, "Player");
    engine::layers::define(10, "Ragdoll");
    physics.configure(nlohmann::json::parse(R"({
        "gravity": [0, -20, 0],
        "layerCollisions": [{"a": "Player", "b": "Ragdoll", "collide": false},
                            {"a": "Player", "b": "NoSuchLayer", "collide": false},
                            {"a": 3}]})"));
    EXPECT_EQ(physics.gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(physics.layersCollide(9, 10));
    EXPECT_FALSE(physics.layersCollide(10, 9));
    EXPECT_TRUE(physics.layersCollide(9, 9));
    physics.configure(nlohmann::json::parse(R"({"gravity": "down"})"));
    EXPECT_EQ(physics.gravity(), Vec3(0, -20, 0)) << "a bad value keeps the old one";
    engine::layers::reset();
}

TEST_F(PhysicsTest, ObjectMovedToAnotherLayerIsFilteredAgain) {
    auto* floor = box("Floor", {0, 0, 0}, {20, 1, 20}, 8);
    (void)floor;
    auto* ball = box("Ball", {0, 3, 0}, {1, 1, 1}, 9);
    ball->addComponent<engine::Rigidbody>();
    physics.setLayerCollision(8, 9, false);
    frames(5);
    ball->setLayer(0);  // now it lands
    frames(60);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
}

// A collider on a child without its own body moves with the parent's body; contacts reach the
// components of both the collider's object and the body's object.
TEST_F(PhysicsTest, ChildCollidersMoveWithTheBodyAndTellBothObjects) {
    auto* floor = box("Floor", {0, 0, 0}, {20, 1, 20}, 8);
    auto* floorRec = floor->addComponent<Recorder>();
    auto* parent = engine.createObject("Cart");
    parent->transform().setPosition({0, 5, 0});
    auto* body = parent->addComponent<engine::Rigidbody>();
    auto* parentRec = parent->addComponent<Recorder>();
    auto* wheel = engine.createObject("Wheel");
    wheel->transform().setParent(&parent->transform(), false);
    wheel->transform().setLocalPosition({0, -1, 0});
    auto* sphere = wheel->addComponent<engine::SphereCollider>();
    auto* wheelRec = wheel->addComponent<Recorder>();
    EXPECT_EQ(sphere->attachedRigidbody(), body);

    frames(100);
    EXPECT_NEAR(wheel->transform().position().y, 1.0f, 0.05f) << "the wheel rests on the floor";
    EXPECT_NEAR(parent->transform().position().y, 2.0f, 0.05f);
    EXPECT_EQ(wheelRec->collisions, 1);
    EXPECT_EQ(parentRec->collisions, 1);
    ASSERT_EQ(floorRec->collisions, 1);
    EXPECT_EQ(floorRec->hits[0].collider, sphere);
    EXPECT_EQ(floorRec->hits[0].rigidbody, body);
}

TEST_F(PhysicsTest, DebugDrawOutlinesCollidersByKind) {
    auto* rock = box("Rock", {0, 0, 0}, {2, 2, 2});
    (void)rock;
    box("Zone", {10, 0, 0}, {2, 2, 2}, 0, true);
    auto* hf = terrain(101, 1.0f, {-50, -5, -50}, [](float, float) { return 0.0f; });
    (void)hf;
    physics.setDebugDrawFocus({0, 0, 0}, 3.0f);
    int lines = 0, green = 0, grey = 0;
    float far = 0;
    physics.debugDraw([&](Vec3 a, Vec3 b, engine::Color c) {
        ++lines;
        if (c.y > 0.8f && c.x < 0.3f) ++green;
        if (c.x == c.y && c.y == c.z) ++grey;
        far = std::max({far, glm::length(Vec3(a.x, 0, a.z)), glm::length(Vec3(b.x, 0, b.z))});
    });
    EXPECT_EQ(green, 12) << "the trigger box";
    EXPECT_GT(grey, 12) << "the rock and the terrain near the focus";
    EXPECT_LT(lines, 1000) << "terrain lines only near the focus (the whole grid: 60000)";
    EXPECT_LT(far, 12.0f);
    EXPECT_FALSE(physics.debugDrawEnabled());
    physics.setDebugDrawEnabled(true);
    EXPECT_TRUE(physics.debugDrawEnabled());
}

TEST_F(PhysicsTest, TheDebugViewShowsCollidersAroundTheEyeAndTheRaysOfTheFrame) {
    box("Zone", {10, 0, 0}, {2, 2, 2}, 0, true);
    terrain(101, 1.0f, {-50, -5, -50}, [](float, float) { return 0.0f; });
    struct Seen {
        int green = 0, red = 0, pale = 0, lines = 0;
    };
    auto look = [](const Vec3& eye) {
        Seen s;
        engine::debuglines::collect(eye, [&](const Vec3&, const Vec3&, const engine::Color& c) {
            ++s.lines;
            if (c.y > 0.8f && c.x < 0.3f) ++s.green;
            if (c.x == 1.0f && c.y < 0.3f) ++s.red;
            if (c.w < 0.6f) ++s.pale;
        });
        return s;
    };
    // Off: rays are not kept.
    engine::RaycastHit hit;
    engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 100, ~0u, hit);
    engine::debuglines::setEnabled(true);
    Seen first = look({-30, 20, -30});
    EXPECT_EQ(first.green, 12) << "the trigger box";
    EXPECT_EQ(first.red + first.pale, 0) << "no ray was cast while the view was off";
    // On: a hit is drawn red, a miss pale, once.
    ASSERT_TRUE(engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 100, ~0u, hit));
    EXPECT_FALSE(engine::physics::raycast({0, 10, 0}, {0, 1, 0}, 100, ~0u, hit));
    const Seen second = look({-30, 20, -30});
    EXPECT_EQ(second.red, 1);
    EXPECT_EQ(second.pale, 1);
    EXPECT_EQ(look({-30, 20, -30}).red, 0) << "each ray shows in one frame";
    EXPECT_GT(first.lines, 12) << "the terrain around the eye";
    engine::debuglines::setEnabled(false);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Static colliders are placed again only when something on the way to the root changed:
// moving, turning or scaling a parent (not the collider's own object) must still carry them.
TEST_F(PhysicsTest, StaticCollidersFollowChangesAnywhereUpTheirParentChain) {
    auto* root = engine.createObject("Root");
    auto* mid = engine.createObject("Mid");
    mid->transform().setParent(&root->transform(), false);
    auto* rock = box("Rock", {0, 0, 0}, {2, 2, 2});
    rock->transform().setParent(&mid->transform(), false);
    frames(2);
    auto hitAt = [&](float x) {
        engine::RaycastHit hit;
        return engine::physics::raycast({x, 50, 0}, {0, -1, 0}, 100, ~0u, hit) &&
               hit.collider->object().name() == "Rock";
    };
    EXPECT_TRUE(hitAt(0));
    const struct {
        const char* what;
        std::function<void()> change;
        float hitX, missX;
    } steps[] = {
        {"the root moves",
         [&] {
             root->transform().setPosition({20, 0, 0});
         },
         20, 0},
        {"the middle turns about its own corner",
         [&] {
             mid->transform().setLocalPosition({-10, 0, 0});
             rock->transform().setLocalPosition({10, 0, 0});
             mid->transform().setLocalRotation(engine::euler(0, 180, 0));
         },
         0, 20},
        // Everything below the root grows four times: the rock stands at 20 - 40 - 40 = -60,
        // eight wide; 3 from its centre is inside only if the shape grew too.
        {"the root grows",
         [&] {
             root->transform().setLocalScale({4, 1, 4});
         },
         -57, 0},
    };
    for (const auto& s : steps) {
        s.change();
        frames(1);
        EXPECT_TRUE(hitAt(s.hitX)) << s.what;
        EXPECT_FALSE(hitAt(s.missX)) << s.what;
    }
}

// A built collider changed through its setters is rebuilt at the next cast; one whose fields are
// written directly is still caught by the step's audit within a few steps, and named once.
TEST_F(PhysicsTest, ChangedCollidersAreRebuiltOnlyWhenMarked) {
    auto* boxObj = box("Box", {0, 0, 0}, {2, 2, 2});
    auto* b = boxObj->getComponent<engine::BoxCollider>();
    auto* ballObj = engine.createObject("Ball");
    ballObj->transform().setPosition({40, 0, 0});
    auto* ball = ballObj->addComponent<engine::SphereCollider>();
    auto* pillarObj = engine.createObject("Pillar");
    pillarObj->transform().setPosition({80, 0, 0});
    auto* pillar = pillarObj->addComponent<engine::CapsuleCollider>();
    frames(1);
    // The height of the first solid surface below (x, 50, 0); -1 for none.
    auto top = [&](float x) {
        engine::RaycastHit hit;
        if (!engine::physics::raycast({x, 50, 0}, {0, -1, 0}, 100, ~0u, hit)) return -1.0f;
        return 50 - hit.distance;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        float x, top;
    } changes[] = {
        {"box size",
         [&] {
             b->setSize({2, 8, 2});
         },
         0, 4},
        {"box centre",
         [&] {
             b->setCenter({0, 6, 0});
         },
         0, 10},
        {"sphere radius", [&] { ball->setRadius(3); }, 40, 3},
        {"sphere centre",
         [&] {
             ball->setCenter({0, 2, 0});
         },
         40, 5},
        {"capsule height", [&] { pillar->setHeight(12); }, 80, 6},
        {"capsule on its side", [&] { pillar->setDirection(0); }, 80, 0.5f},
        {"fields and refresh",
         [&] {
             ball->radius = 7;
             ball->refresh();
         },
         40, 9},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_NEAR(top(c.x), c.top, 0.05f) << c.what;
    }

    engine::log::startCapture();
    pillar->direction = 1;  // no setter
    frames(4);
    EXPECT_NEAR(top(80), 6, 0.05f);
    pillar->height = 20;
    frames(4);
    EXPECT_NEAR(top(80), 10, 0.05f);
    int told = 0;
    for (const auto& e : engine::log::captured())
        told += e.message.find("'Pillar' had its fields written without its setters") !=
                std::string::npos;
    engine::log::stopCapture();
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace physics_test
