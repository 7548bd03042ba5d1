// The crash as the game plays it: the aviator flies on one body and one box, its limbs a
// kinematic ragdoll with colliders off and ignored by the box; at ground contact the body and box
// go, the limbs turn dynamic and fall (or hang from fixed joints with the parachute open).
#include "HumanoidSkeleton.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vec3;

engine::Object* humanoid(engine::Engine& e, const Vec3& at) {
    auto* root = e.createObject("Aviator");
    root->setLayer(9);
    root->transform().setPosition(at);
    return buildHumanoidJoints(e, root);
}

// What the game's crash detection does, in the order it does it.
class CrashOnContact : public engine::Component {
  public:
    bool parachute = false;
    int contacts = 0;
    engine::Ragdoll* ragdoll = nullptr;
    Vec3 pins[3];

    void onCollisionEnter(const engine::Collision&) override {
        if (++contacts > 1) return;
        auto* body = getComponent<engine::Rigidbody>();
        if (parachute) {
            const char* hang[] = {"Hips", "LeftHand", "RightHand"};
            for (int i = 0; i < 3; ++i) {
                auto* limb = ragdoll->body(hang[i]);
                limb->object().addComponent<engine::FixedJoint>();
                pins[i] = limb->position();
            }
        }
        engine().destroy(body);
        engine().destroy(getComponent<engine::BoxCollider>());
        ragdoll->setKinematic(false);
        ragdoll->setCollidersEnabled(true);
        engine().destroy(getComponent<Driver>());
    }
};

class Crash : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Crash, RagdollTakesOverAtGroundContact) {
    const bool parachute = GetParam();
    auto* hf = terrain(129, 2.0f, {-128, 0, -128}, [](float x, float z) {
        return 4.0f + 1.5f * std::sin(x / 11.0f) * std::cos(z / 13.0f);
    });
    auto* aviator = humanoid(engine, {0, 30, -40});
    auto* body = aviator->addComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* box = aviator->addComponent<engine::BoxCollider>();
    box->size = {1.0f, 4.5f, 1.0f};
    box->center = {0, 0.5f, 0};
    auto def = engine::RagdollDef::humanoid();
    def.collidersEnabled = false;
    def.layer = 10;
    auto* rag = engine::Ragdoll::build(aviator->transform(), def);
    for (auto& c : rag->colliders()) physics.ignoreCollision(*box, *c);
    auto* crash = aviator->addComponent<CrashOnContact>();
    crash->ragdoll = rag;
    crash->parachute = parachute;
    // The glide: down and forward at 150 units per second, a gentle 20 degrees.
    aviator->addComponent<Driver>()->velocity = glm::normalize(Vec3(0, -0.36f, 1)) * 150.0f;

    frames(40);
    ASSERT_EQ(crash->contacts, 1) << "the ground was found once, and the limbs did not report";
    EXPECT_EQ(aviator->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(aviator->getComponent<engine::BoxCollider>(), nullptr);
    frames(400);
    for (auto& b : rag->bodies()) {
        SCOPED_TRACE(b->name());
        const Vec3 p = b->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_FALSE(b->isKinematic);
        EXPECT_GT(p.y, hf->heightAt(p.x + 128, p.z + 128) - 0.3f) << "through the ground";
        EXPECT_LT(glm::length(b->velocity()), 1.0f) << "still moving";
    }
    if (parachute) {
        const char* hang[] = {"Hips", "LeftHand", "RightHand"};
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(glm::distance(rag->body(hang[i])->position(), crash->pins[i]), 0.3f)
                << hang[i] << " hangs where it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Parachute, Crash, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Open" : "Closed"; });

}  // namespace
}  // namespace physics_test
