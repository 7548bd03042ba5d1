// Fixed joints (the parachute's hang points) and the ragdoll that takes over at a crash.
#include "HumanoidSkeleton.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

engine::Object* fallingBox(engine::Engine& e, const char* name, const Vec3& at) {
    auto* o = e.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<engine::BoxCollider>();
    o->addComponent<engine::Rigidbody>()->mass = 2.0f;
    return o;
}

TEST_F(PhysicsTest, FixedJointHoldsBodiesUnderGravity) {
    // Pinned to the world from the start.
    auto* pinned = fallingBox(engine, "Pinned", {0, 10, 0});
    pinned->addComponent<engine::FixedJoint>();
    // Welded below the pinned one, hanging from it.
    auto* welded = fallingBox(engine, "Welded", {0, 8, 0});
    welded->addComponent<engine::FixedJoint>()->setConnectedBody(
        pinned->getComponent<engine::Rigidbody>());
    // Falling freely for a while, then pinned where it is (the parachute's hang at a crash).
    auto* late = fallingBox(engine, "Late", {5, 10, 0});
    auto* free = fallingBox(engine, "Free", {-5, 10, 0});

    frames(20);
    const Vec3 lateAt = late->transform().position();
    EXPECT_LT(lateAt.y, 9.5f) << "falls while free";
    auto* lateJoint = late->addComponent<engine::FixedJoint>();
    frames(100);
    EXPECT_TRUE(lateJoint->isHolding());
    EXPECT_LT(glm::distance(pinned->transform().position(), Vec3(0, 10, 0)), 0.02f);
    EXPECT_LT(glm::distance(welded->transform().position(), Vec3(0, 8, 0)), 0.05f);
    EXPECT_LT(glm::distance(late->transform().position(), lateAt), 0.2f);
    EXPECT_LT(glm::length(late->getComponent<engine::Rigidbody>()->velocity()), 0.1f);
    EXPECT_LT(free->transform().position().y, -10.0f);

    // Switching a joint off lets its body fall.
    pinned->getComponent<engine::FixedJoint>()->setEnabled(false);
    frames(30);
    EXPECT_LT(pinned->transform().position().y, 9.0f);
    EXPECT_FALSE(pinned->getComponent<engine::FixedJoint>()->isHolding());
}

// A T-posed humanoid joint hierarchy, 4.5 units tall, hips at the root.
engine::Object* humanoid(engine::Engine& e, const Vec3& at) {
    auto* root = e.createObject("Aviator");
    root->transform().setPosition(at);
    return buildHumanoidJoints(e, root);
}

TEST_F(PhysicsTest, RagdollFallsOntoTerrainAndComesToRest) {
    auto* hf = terrain(65, 2.0f, {-64, 0, -64}, [](float x, float z) {
        return 5.0f + 2.0f * std::sin(x / 9.0f) + 1.5f * std::cos(z / 7.0f);
    });
    auto* root = humanoid(engine, {0, 20, 0});
    root->transform().setRotation(engine::euler(70, 20, 10));  // falls tilted, face down
    auto def = engine::RagdollDef::humanoid();
    def.kinematic = false;
    engine::Ragdoll* rag = engine::Ragdoll::build(root->transform(), def);
    ASSERT_NE(rag, nullptr);
    ASSERT_EQ(rag->bodies().size(), 15u);
    ASSERT_EQ(rag->joints().size(), 14u);
    ASSERT_NE(rag->body("LeftHand"), nullptr);

    // Rest distances between each limb and the limb it hangs from.
    std::vector<float> rest;
    for (auto& j : rag->joints())
        rest.push_back(glm::distance(j->transform().position(), j->connectedBody->position()));

    float highestSpeed = 0;
    for (int f = 0; f < 500; ++f) {
        frames(1);
        for (auto& b : rag->bodies())
            highestSpeed = std::max(highestSpeed, glm::length(b->velocity()));
    }
    EXPECT_LT(highestSpeed, 40.0f) << "a 15-unit fall reaches about 17 units per second";
    for (auto& b : rag->bodies()) {
        SCOPED_TRACE(b->name());
        const Vec3 p = b->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(glm::length(b->velocity()), 0.3f) << "at rest";
        const float ground = hf->heightAt(p.x + 64, p.z + 64);
        EXPECT_GT(p.y, ground - 0.3f) << "sank into the terrain";
        EXPECT_LT(p.y, ground + 3.0f) << "lies on the terrain";
        EXPECT_LT(glm::length(Vec3(p.x, 0, p.z)), 8.0f) << "stayed where it fell";
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        auto& j = rag->joints()[i];
        SCOPED_TRACE(j->name());
        EXPECT_TRUE(j->isHolding());
        EXPECT_NEAR(glm::distance(j->transform().position(), j->connectedBody->position()), rest[i],
                    0.15f)
            << "the joint held";
    }
}

// While flying the ragdoll is kinematic and follows the aviator; at the crash it falls.
TEST_F(PhysicsTest, KinematicRagdollFollowsThenFalls) {
    auto* root = humanoid(engine, {0, 50, 0});
    auto* body = root->addComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* drive = root->addComponent<Driver>();
    drive->velocity = {0, 0, 100};
    auto def = engine::RagdollDef::humanoid();
    def.collidersEnabled = false;
    auto* rag = engine::Ragdoll::build(root->transform(), def);
    frames(10);
    auto* hand = rag->body("RightHand");
    EXPECT_NEAR(root->transform().position().z, 20.0f, 1e-3f);
    EXPECT_NEAR(hand->position().z, 20.0f, 1e-3f);
    EXPECT_NEAR(hand->position().y, 51.25f, 1e-3f) << "gravity does not pull kinematic limbs";

    // The crash: the flight stops steering, the root body goes, the limbs drop where they are
    // (carried limbs have no speed of their own).
    engine.destroy(drive);
    engine.destroy(body);
    rag->setKinematic(false);
    rag->setCollidersEnabled(true);
    frames(25);
    EXPECT_LT(hand->position().y, 50.5f);
    EXPECT_NEAR(hand->position().z, 20.0f, 1.0f);
    EXPECT_FALSE(hand->isKinematic);
}

}  // namespace
}  // namespace physics_test
