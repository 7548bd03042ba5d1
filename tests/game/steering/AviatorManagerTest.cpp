// The aviator manager on the real aviator: registration and the per-flight reset, pose
// chaining, the dive, climb and turn requests with goStraight owed at release, the unclamped
// vertical end, the parachute (once; steering, boost and distance stop; the canopy steers
// gently) and the distance counted every physics step.
#include <cmath>

#include "SteeringTestSupport.h"
#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorManager.h"
#include "game/world/FlightRecorder.h"

namespace {

using steeringtest::Fresh;
using steeringtest::kFrame;

// Fixture that flies a prefab aviator in a private engine. A test spawns it, sets the InputManager
// axes or calls a request, advances frames with seconds(), and then reads the manager, the flight
// controller and the pose controller. The axes keep their value until the test changes them, so a
// release has to be written as 0.
class Manager : public Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        engine::layers::define(9, "Player");
        e = std::make_unique<engine::Engine>();
        // A fixed starting control type matters because the canopy's turn rate depends on it: the
        // canopy test expects 10 degrees a second here and 30 with UI.
        useControlType(ControlType::Mouse);
    }
    // The engine goes before the base fixture cleans up, the reverse of SetUp. The raw pointers
    // below dangle from then on.
    void TearDown() override {
        e.reset();
        Fresh::TearDown();
    }
    // Builds the aviator from an edited copy of the prefab's JSON, so the loaded asset keeps its
    // full component list. No frame runs here, which lets a test look at the state right after
    // instantiation.
    void spawn() {
        auto prefab = e->resources().require<engine::JsonAsset>("Prefabs/Aviator");
        engine::JsonAsset a;
        a.json = prefab->json;
        a.file = prefab->file;
        keepRegistered(a.json["object"]);
        // Appended after the filtering, so the manager is added whether or not the prefab lists
        // one.
        a.json["object"]["components"].push_back({{"type", "AviatorManager"}});
        aviator = e->instantiate(a);
        aviator->transform().setPosition({0, 2000, 0});
        mgr = aviator->getComponent<AviatorManager>();
        flight = aviator->getComponent<AviatorController>();
        poses = aviator->getComponent<JointsPoseController>();
        ASSERT_TRUE(mgr && flight && poses);
    }
    // Drops components whose type is not in the registry, here and recursively in all children. A
    // list of one registered and one unregistered type shrinks to the first, with the order of the
    // kept ones unchanged.
    static void keepRegistered(nlohmann::json& desc) {
        if (desc.contains("components")) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& c : desc["components"])
                if (engine::TypeRegistry::instance().find(c["type"].get<std::string>()))
                    kept.push_back(c);
            desc["components"] = kept;
        }
        if (desc.contains("children"))
            for (auto& ch : desc["children"]) keepRegistered(ch);
    }
    // Rounds to the nearest frame, since truncating a float quotient just under a whole number
    // would lose one: 0.04 gives 2 frames and 0.5 gives 25. The divisor has to match kFrame.
    void seconds(float s) {
        const int n = static_cast<int>(std::lround(s / 0.02f));
        for (int i = 0; i < n; ++i) e->runFrame(kFrame);
    }
    // Past the stand jump, gliding in the StopNDrop pose.
    void intoFreeFlight() {
        spawn();
        seconds(2.0f);
        ASSERT_EQ(flight->state, HeroState::Fly);
    }
    // The jump ends nose down; pull up to a shallow glide and let go.
    void level() {
        InputManager::vertical = -1;
        // The cap of 500 frames, 10 s, ends the loop if the nose never rises. A forward y of -0.3
        // is about 17 degrees below the horizon.
        for (int i = 0; i < 500 && aviator->transform().forward().y < -0.3f; ++i)
            e->runFrame(kFrame);
        InputManager::vertical = 0;
        seconds(0.1f);
        // Looser than the loop's -0.3, because the nose may sink again during the frames after
        // letting go.
        ASSERT_GT(aviator->transform().forward().y, -0.4f);
    }
    // Measured from +z towards +x, so facing +x reads 90. The value wraps at 180, so subtracting
    // two headings is valid only while the turn between them does not cross that point.
    float heading() const {
        const engine::Vec3 f = aviator->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;  // degrees, positive to the right
    }

    // Owns the aviator and its components; the raw pointers that follow only borrow them.
    std::unique_ptr<engine::Engine> e;
    engine::Object* aviator = nullptr;
    AviatorManager* mgr = nullptr;
    AviatorController* flight = nullptr;
    JointsPoseController* poses = nullptr;
};

// The stale totals are planted before spawning and checked with no frame in between, so
// registration and reset must happen during instantiation.
TEST_F(Manager, RegistersAndStartsTheFlightsTotalsAtZero) {
    GameManager::totalScore = 73;
    GameManager::instance().totoalDistance = 5000;
    spawn();
    EXPECT_EQ(GameManager::instance().aviatorManager.get(), mgr);
    EXPECT_EQ(GameManager::totalScore, 0);
    EXPECT_EQ(GameManager::instance().totoalDistance, 0);
    EXPECT_EQ(mgr->posController.get(), poses);
    EXPECT_EQ(mgr->controller.get(), flight);
}

// One row: the pose that just finished, the pose expected to follow it, and the blend speed
// expected afterwards.
struct ChainCase {
    HandleOnAnimation completed, next;
    float updateSpeed;
};

TEST_F(Manager, ChainsThePosesAfterSomersaultsRollsAndTheOpeningTPose) {
    spawn();
    const ChainCase cases[] = {
        {HandleOnAnimation::Salto, HandleOnAnimation::FromSalto, 3.5f},
        {HandleOnAnimation::RotateLeft, HandleOnAnimation::FromRotateLeft, 3.5f},
        {HandleOnAnimation::RotateRight, HandleOnAnimation::FromRotateRight, 3.5f},
        {HandleOnAnimation::TPose, HandleOnAnimation::StopNDrop, 4},
        {HandleOnAnimation::FromSalto, HandleOnAnimation::StopNDrop, 4},
        {HandleOnAnimation::FromRotateLeft, HandleOnAnimation::StopNDrop, 4},
        {HandleOnAnimation::FromRotateRight, HandleOnAnimation::StopNDrop, 4},
        {HandleOnAnimation::Squeeze, HandleOnAnimation::Squeeze, 2.5f},  // no chain
    };
    for (const auto& c : cases) {
        poses->SetPose(c.completed, 1);
        // Differs from both chained speeds, 3.5 and 4, so a chained row proves the handler wrote
        // the value and the Squeeze row proves it left it alone.
        poses->UpdateSpeed = 2.5f;
        mgr->HandleOnAnimationComplete(*poses);
        EXPECT_EQ(poses->NewPoseName, c.next) << nameOf(c.completed);
        EXPECT_EQ(poses->UpdateSpeed, c.updateSpeed) << nameOf(c.completed);
    }
}

TEST_F(Manager, FreeFlightOpensInTPoseAndGoesOnGliding) {
    intoFreeFlight();
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::StopNDrop);
    // The same speed as the TPose row of the chaining table, this time reached by flying instead
    // of by calling the handler.
    EXPECT_EQ(poses->UpdateSpeed, 4);
}

TEST_F(Manager, HoldingADiveRequestsSqueezeAndReleasingOwesOneGoStraight) {
    intoFreeFlight();
    // Starting from a shallow glide leaves the nose room to drop by the 0.2 checked below.
    level();
    const float before = aviator->transform().forward().y;
    InputManager::vertical = 0.5f;
    seconds(1.0f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::Squeeze);
    EXPECT_FLOAT_EQ(poses->LerpTime(), 0.5f) << "the end is the input";
    EXPECT_TRUE(mgr->inJump);
    EXPECT_LT(aviator->transform().forward().y, before - 0.2f) << "the nose goes down";

    InputManager::vertical = 0;
    seconds(0.04f);  // the step of the next frame sees the release
    EXPECT_FALSE(mgr->inJump);
    EXPECT_FLOAT_EQ(poses->LerpTime(), 1) << "goStraight requests its pose to the end";
    const HandleOnAnimation straight = poses->NewPoseName;
    EXPECT_TRUE(straight == HandleOnAnimation::StopNDrop || straight == HandleOnAnimation::Squeeze);
    // A goStraight repeated on each step would keep restarting the blend, so a clock that grows
    // over the next frame shows a single request.
    const float clock = poses->PoseTime01;
    seconds(0.02f);
    EXPECT_GT(poses->PoseTime01, clock) << "only once: the blend runs on";
}

TEST_F(Manager, ClimbingRequestsOpenUpAndRaisesTheNose) {
    intoFreeFlight();
    // No levelling first: the jump leaves the nose low, which gives the climb room to raise it.
    const float before = aviator->transform().forward().y;
    InputManager::vertical = -1;
    seconds(0.5f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::OpenUp);
    EXPECT_FLOAT_EQ(poses->LerpTime(), 1);
    EXPECT_GT(aviator->transform().forward().y, before + 0.05f);
}

TEST_F(Manager, TheVerticalEndIsNotClamped) {
    GameSettings::instance().setSensitivity(2);
    intoFreeFlight();
    InputManager::vertical = 0.8f;
    seconds(0.1f);
    // Input times sensitivity, 0.8 * 2 = 1.6, and the pose's end takes it as it is, beyond 1.
    EXPECT_FLOAT_EQ(mgr->verticalInput, 1.6f);
    EXPECT_FLOAT_EQ(poses->LerpTime(), 1.6f);
}

TEST_F(Manager, TurningRightWhileDivingTargetsTheTurnAndDoesBoth) {
    intoFreeFlight();
    const float h0 = heading(), fy0 = aviator->transform().forward().y;
    InputManager::vertical = 1;
    InputManager::horizontal = 1;
    seconds(1.0f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::RightTurn) << "the turn is requested second";
    EXPECT_FLOAT_EQ(poses->LerpTime(), 0);
    EXPECT_NEAR(heading() - h0, 30, 3) << "30 degrees a second to the right";
    EXPECT_LT(aviator->transform().forward().y, fy0 - 0.1f) << "and the dive still pitches";

    // Releasing the dive while still turning: the turn request replaces goStraight's pose.
    InputManager::vertical = 0;
    seconds(0.04f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::RightTurn);
    EXPECT_FALSE(mgr->inJump);
    EXPECT_TRUE(mgr->inTurn);
}

TEST_F(Manager, TurningLeftTurnsLeft) {
    intoFreeFlight();
    const float h0 = heading();
    InputManager::horizontal = -1;
    seconds(1.0f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::LeftTurn);
    EXPECT_NEAR(heading() - h0, -30, 3);
    InputManager::horizontal = 0;
    seconds(0.04f);
    EXPECT_FALSE(mgr->inTurn);
}

TEST_F(Manager, TheParachuteOpensOnceAndStopsSteeringBoostAndDistance) {
    intoFreeFlight();
    mgr->OpenParachute();
    EXPECT_TRUE(flight->parachuteIsOpened);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::OpenParachute);
    // Lets the blend clock move off its start; otherwise a restarted blend would look the same as
    // an untouched one.
    seconds(0.2f);
    const float clock = poses->PoseTime01;
    GameManager::instance().openParachute();  // a second request, through the game manager
    EXPECT_EQ(poses->PoseTime01, clock) << "the blend is not restarted";

    // Sampled after the opening, with no frame run since the second request, so any later growth
    // would come from flying under the canopy.
    const float distance = GameManager::instance().totoalDistance;
    InputManager::vertical = 1;
    GameManager::instance().StartBoost(1);
    seconds(1.0f);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::OpenParachute) << "steering is ignored";
    EXPECT_EQ(GameManager::instance().totoalDistance, distance);
    EXPECT_EQ(flight->boostForce, 0);
    EXPECT_TRUE(flight->canopyVisible());
}

TEST_F(Manager, TheCanopySteersGently) {
    intoFreeFlight();
    mgr->OpenParachute();
    // The opening gets a second to pass before the first heading is taken, so it does not count in
    // the straight-flight check.
    seconds(1.0f);
    float h0 = heading();
    seconds(1.0f);
    EXPECT_NEAR(heading() - h0, 0, 0.2f) << "no input: straight on";

    InputManager::horizontal = 1;  // keys or stick, control type Mouse
    h0 = heading();
    seconds(1.0f);
    EXPECT_NEAR(heading() - h0, 10, 1) << "10 degrees a second";

    useControlType(ControlType::UI);  // on-screen buttons: three times the axis
    // Full left on the buttons: -1 times three, at 10 degrees a second, gives -30 after one
    // second.
    InputManager::horizontal = -1;
    h0 = heading();
    seconds(1.0f);
    EXPECT_NEAR(heading() - h0, -30, 2);
}

TEST_F(Manager, BoostsPassOnUntilTheParachuteOpens) {
    intoFreeFlight();
    GameManager::instance().StartBoost(2.5f);
    // Read before any frame runs, so the decay has not started: the request of 2.5 shows as
    // exactly 1.
    EXPECT_EQ(flight->boostForce, 1) << "clamped by the flight";
    seconds(2.0f);
    EXPECT_EQ(flight->boostForce, 0) << "decayed";
}

TEST_F(Manager, DistanceCountsEveryStepIncludingTheStandJump) {
    spawn();
    seconds(0.5f);
    EXPECT_EQ(flight->state, HeroState::Stand);
    // Taken while the state is still Stand, so this distance cannot come from free flight.
    const float jump = GameManager::instance().totoalDistance;
    EXPECT_GT(jump, 0) << "the stand jump's drift counts";
    seconds(5.0f);
    auto* rec = aviator->getComponent<FlightRecorder>();
    ASSERT_TRUE(rec);
    // Compares two separately kept sums, so the tolerance grows with the distance: at 300 it is
    // 0.3 + 0.1 = 0.4.
    EXPECT_NEAR(GameManager::instance().totoalDistance, rec->distance(),
                rec->distance() * 1e-3f + 0.1f);
    // Without a minimum, two totals that both stayed near zero would also agree.
    EXPECT_GT(GameManager::instance().totoalDistance, 300);
}

}  // namespace
