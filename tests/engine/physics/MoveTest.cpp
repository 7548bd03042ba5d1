// Move and turn requests, Transform sync, deferred removal and scene-file components.
#include "PhysicsFixture.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace physics_test {
namespace {

using engine::Quat;
using engine::Vec3;

// Issues two moves and two turns in one physics step, each from the transform as it reads
// after the one before, as the flight laws and the aviator manager do.
class TwoMoves : public engine::Component {
  public:
    // The position read after the first move request. It must already be (1, 50, 0), which shows
    // that a request reaches the Transform at once and not only when the step runs.
    Vec3 seenBetween{0};
    // Counts physics steps so that only the first one issues requests. The frames after it then
    // show whether the result stays put.
    int steps = 0;

  protected:
    void fixedUpdate() override {
        if (steps++ > 0) return;
        auto* body = getComponent<engine::Rigidbody>();
        body->movePosition(transform().position() + Vec3(1, 0, 0));
        seenBetween = transform().position();
        // Builds on the first move: from (0, 50, 0) the Transform reads (1, 50, 0), so this asks
        // for (1, 50, 2). If the Transform still read the old position, this would ask for (0, 50,
        // 2) and the first move would be lost.
        body->movePosition(transform().position() + Vec3(0, 0, 2));
        // Multiplying on the right turns about the body's own axis, and on the left, as in the
        // next request, about the world's. The order of the factors must match `want` in the test.
        body->moveRotation(transform().rotation() * engine::angleAxis(10, engine::axis::right));
        body->moveRotation(engine::angleAxis(-30, engine::axis::up) * transform().rotation());
    }
};

// The parameter is the body's isKinematic flag, so both kinds of body must meet the same
// expectations.
class MoveRequests : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MoveRequests, TwoMovesInOneStepBothTakeEffect) {
    auto* o = engine.createObject("Aviator");
    o->transform().setPosition({0, 50, 0});
    auto* body = o->addComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = GetParam();
    o->addComponent<engine::BoxCollider>();
    auto* moves = o->addComponent<TwoMoves>();
    frames(1);
    EXPECT_EQ(moves->seenBetween, Vec3(1, 50, 0));
    const Quat want =
        engine::angleAxis(-30, engine::axis::up) * engine::angleAxis(10, engine::axis::right);
    frames(3);  // the body stays where the moves put it
    EXPECT_LT(glm::distance(o->transform().position(), Vec3(1, 50, 2)), 1e-4f);
    EXPECT_LT(engine::angleBetween(o->transform().rotation(), want), 0.01f);
    // The simulation has the body there too.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::physics::raycast({1, 60, 2}, {0, -1, 0}, 20, engine::layers::kAll, hit));
    EXPECT_EQ(hit.rigidbody(), body);
}

INSTANTIATE_TEST_SUITE_P(Bodies, MoveRequests, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Kinematic" : "Dynamic"; });

TEST_F(PhysicsTest, DynamicBodyWritesTransformKinematicFollowsIt) {
    auto* falling = engine.createObject("Falling");
    falling->transform().setPosition({0, 100, 0});
    falling->addComponent<engine::SphereCollider>();
    auto* fb = falling->addComponent<engine::Rigidbody>();
    auto* carried = engine.createObject("Carried");
    carried->addComponent<engine::SphereCollider>();
    auto* cb = carried->addComponent<engine::Rigidbody>();
    cb->isKinematic = true;
    // Set after the body and its collider were added, so the simulation has to pick up the change
    // from the Transform.
    carried->transform().setPosition({20, 0, 0});

    frames(50);  // one second of free fall
    // Updating speed before position in 50 steps of 0.02 gives a fall of about 5.00, not the exact
    // 4.905. The tolerance has to cover that difference.
    EXPECT_NEAR(falling->transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(fb->velocity().y, -9.81f, 0.05f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::physics::raycast({20, 10, 0}, {0, -1, 0}, 20, engine::layers::kAll, hit));
    EXPECT_EQ(hit.rigidbody(), cb) << "the kinematic body went where its Transform was put";

    // Writing a dynamic body's Transform teleports it.
    falling->transform().setPosition({0, 200, 0});
    // One step at about 10 units per second costs only 0.2 units, so 199 leaves room even if the
    // body keeps its speed. Without the teleport it would be near 95.
    frames(1);
    EXPECT_GT(falling->transform().position().y, 199.0f);
    // Switched on a body that is already simulated. Still falling at 10 units per second, it would
    // lose about 2 units in the ten frames and fail the check.
    fb->setIsKinematic(true);
    frames(10);
    EXPECT_GT(falling->transform().position().y, 199.0f) << "kinematic bodies do not fall";
}

TEST_F(PhysicsTest, KinematicChainFollowsItsParentDownEveryLink) {
    // A limb and the hand on it, both kinematic, below a dynamic body that is put and turned
    // by hand between frames: after each frame the hand stands where its Transform says.
    auto* torso = engine.createObject("Torso");
    torso->transform().setPosition({0, 100, 0});
    torso->addComponent<engine::SphereCollider>();
    torso->addComponent<engine::Rigidbody>()->useGravity = false;
    auto* arm = engine.createObject("Arm");
    arm->transform().setParent(&torso->transform(), false);
    arm->transform().setLocalPosition({6, 0, 0});
    // The turn swings the hand's offset along the arm's z onto the torso's x axis, so the hand's
    // place depends on the arm's rotation as well as its position.
    arm->transform().setLocalEulerAngles({0, 90, 0});
    // The arm has a body but no collider, so the rays below can meet only the torso or the hand.
    arm->addComponent<engine::Rigidbody>()->isKinematic = true;
    auto* hand = engine.createObject("Hand");
    hand->transform().setParent(&arm->transform(), false);
    hand->transform().setLocalPosition({0, 0, 6});
    hand->addComponent<engine::SphereCollider>()->radius = 0.3f;
    hand->addComponent<engine::Rigidbody>()->isKinematic = true;
    for (int f = 0; f < 12; ++f) {
        // Moves fall on frames 1, 4, 7 and 10 and turns on 2, 6 and 10. Frame 10 does both, frame
        // 7 also turns the arm, and the rest check that nothing drifts or lags when nothing is
        // written.
        if (f % 3 == 1) torso->transform().setPosition({f * 2.0f, 100, -f * 3.0f});
        if (f % 4 == 2) torso->transform().setEulerAngles({0, f * 37.0f, f * 5.0f});
        if (f == 7) arm->transform().setLocalEulerAngles({0, 45, 0});
        frames(1);
        const Vec3 at = hand->transform().position();
        engine::RaycastHit hit;
        ASSERT_TRUE(
            engine::physics::raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10, engine::layers::kAll, hit))
            << "frame " << f;
        EXPECT_EQ(hit.object()->name(), "Hand") << "frame " << f;
        // The ray comes straight down through the sphere's centre, so it meets the top, one radius
        // of 0.3 above the hand.
        EXPECT_NEAR(hit.point.y, at.y + 0.3f, 0.01f) << "frame " << f;
    }
}

// Removing a collider or body takes effect at the end of the frame; switching one off at once.
class RemoveDuringFrame : public engine::Component {
  public:
    engine::Component* target = nullptr;
    bool hitAfterRequest = false;
    int frame = 0;

  protected:
    void update() override {
        // Waits for the second update, so the target has already been through a whole frame when
        // its removal is requested.
        if (++frame != 2) return;
        engine().destroy(target);
        engine::RaycastHit hit;
        // Cast in the same update as the request, before the end of the frame can carry out the
        // removal.
        hitAfterRequest =
            engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 20, engine::layers::kAll, hit);
    }
};

TEST_F(PhysicsTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    auto* rock = box("Rock", {0, 0, 0}, {2, 2, 2});
    auto* remover = engine.createObject("Remover")->addComponent<RemoveDuringFrame>();
    remover->target = rock->getComponent<engine::BoxCollider>();
    frames(2);
    EXPECT_TRUE(remover->hitAfterRequest) << "still there in the frame of the request";
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 20, engine::layers::kAll, hit));

    // Destroying a body leaves its collider as a static one.
    auto* ball = box("Ball", {5, 0, 0}, {1, 1, 1});
    auto* body = ball->addComponent<engine::Rigidbody>();
    body->isKinematic = true;
    // Gives the simulation a frame with the body in place, so that destroying it has to turn an
    // existing body's collider into a static one.
    frames(1);
    engine.destroy(body);
    // No frame runs between the request and this cast, yet the hit must already report the
    // collider without a body.
    ASSERT_TRUE(engine::physics::raycast({5, 10, 0}, {0, -1, 0}, 20, engine::layers::kAll, hit));
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.object(), ball);
}

TEST_F(PhysicsTest, SceneFilesMakePhysicsComponents) {
    engine::JsonAsset prefab;
    prefab.path = "test-prefab";
    prefab.json = nlohmann::json::parse(R"({
        "name": "Crate", "position": [0, 3, 0], "layer": 12,
        "components": [
            {"type": "Rigidbody", "mass": 4, "useGravity": false, "isKinematic": true},
            {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": false},
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2,
             "isTrigger": true}
        ]})");
    engine::Object* crate = engine.instantiate(prefab);
    ASSERT_NE(crate, nullptr);
    auto* body = crate->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 4.0f);
    EXPECT_TRUE(body->isKinematic);
    auto* capsule = crate->getComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(capsule->direction, 2);
    // The collider must find the body that the same component list put on its object.
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 20, engine::layers::kAll, hit));
    // The box is 2 high and centred at y 3, so its top is at 4, which is 6 below the ray's start.
    // No frame has run since the crate was made, so the cast itself must see the new collider.
    EXPECT_NEAR(hit.distance, 6.0f, 0.01f);

    // Bad fields give a clear error and a collider that collides with nothing.
    auto* o = engine.createObject("BadTerrain");
    auto* hf = o->addComponent<engine::HeightfieldCollider>();
    hf->columns = 4;
    hf->rows = 4;
    // Three heights where a 4 by 4 grid needs 16.
    hf->heights = {1, 2, 3};
    physics.sync();
    // The ray runs down along the crate's edge at x 1, z 1, so a hit on something else is allowed.
    // Only a hit on the bad terrain fails the test.
    EXPECT_FALSE(engine::physics::raycast({1, 10, 1}, {0, -1, 0}, 20, engine::layers::kAll, hit) &&
                 hit.collider == hf);
}

}  // namespace
}  // namespace physics_test
