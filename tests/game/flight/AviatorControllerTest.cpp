// The flight controller: the stand jump's timing and end, the start of free flight, the flight
// step (suit and limb flutter, velocity, move), the canopy and the speed sampler.
#include "FlightFixture.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace flighttest;

class Aviator : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        build(true);
    }
    // Free flight without the jump: what the jump's end does.
    void fly() {
        flight->initialize();
        flight->nextVelocityY = -5;
        flight->nextVelocityZ = 5;
    }
};

TEST_F(Aviator, CreatedStandingWithTheCanopyHidden) {
    EXPECT_EQ(flight->state, HeroState::Stand);
    EXPECT_FALSE(flight->canopyVisible());
    EXPECT_FALSE(canopyRenderer->getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(flight->thisJointsPoseController.get(), poses);
}

TEST_F(Aviator, StandJumpTakesSixtyThreeStepsAndEndsFiftyDegreesNoseDown) {
    aviator->transform().setPosition({10, 200, 0});
    aviator->transform().setRotation(engine::euler(0, 30, 0));
    const Quat initial = aviator->transform().rotation();

    // The jump runs once when the first frame starts it, then once after every physics step
    // while its float clock is below 1.25 s.
    int runs = 0;
    for (float elapsed = 0; elapsed < 1.25f; elapsed += 0.02f) ++runs;
    ASSERT_EQ(runs, 63);

    frames(runs - 1);
    EXPECT_EQ(flight->state, HeroState::Stand);
    EXPECT_FALSE(engine::log::wasLogged("aviator initialize"));
    // Each run moves it 1.3 u/s down its own (tilting) up axis: 1.6 units along it in all.
    EXPECT_LT(aviator->transform().position().y, 200 - 1.2f);
    EXPECT_GT(aviator->transform().position().y, 200 - 1.64f);

    frames(1);
    EXPECT_EQ(flight->state, HeroState::Fly);
    EXPECT_TRUE(engine::log::wasLogged("aviator initialize"));
    const Quat target = initial * engine::angleAxis(50, engine::axis::right);
    expectNear(aviator->transform().rotation(), target, 1e-6f);
    EXPECT_NEAR(aviator->transform().forward().y, -std::sin(50 * engine::kDegToRad), 1e-5f);
    EXPECT_EQ(flight->nextVelocityY, -5);
    EXPECT_EQ(flight->nextVelocityZ, 5);
    EXPECT_EQ(poses->NewPoseName, HandleOnAnimation::TPose);
}

TEST_F(Aviator, InitializeRecordsTheSuitAndShrinksTheCanopy) {
    canopy->transform().setLocalScale({2, 3, 2});
    fly();
    EXPECT_EQ(flight->parachuteStrSqale, Vec3(2, 3, 2));
    EXPECT_EQ(canopy->transform().localScale(), Vec3(0.01f));
    ASSERT_EQ(flight->hipSuitPoints.size(), 3u);
    ASSERT_EQ(flight->hipSuitRotations.size(), 3u);
    EXPECT_NEAR(flight->hipSuitRotations[2].x, 20, 1e-3f);
    ASSERT_EQ(flight->armSuitRotations.size(), 1u);
    // The limb's range keeps its offsets from the TPose it now starts from.
    const auto& limb = flight->joints[0];
    EXPECT_NEAR(limb.startValue.z, 90, 1e-3f);
    EXPECT_NEAR(limb.minValueDelta.z, -10, 1e-3f);
    EXPECT_NEAR(limb.maxValueDelta.z, 10, 1e-3f);
    EXPECT_GE(limb.time, 0);
    EXPECT_LE(limb.time, 1.5707964f / 5);
}

TEST_F(Aviator, FlightStepMovesAlongTheNoseAndSinks) {
    fly();
    aviator->transform().setPosition({0, 100, 0});
    GameManager::currentSpeed = 100;
    flight->flyingUpdate();
    // Level flight: the speed law raises nextVelocityZ to 5.014, velocityZ follows it at 2 %.
    EXPECT_FLOAT_EQ(flight->velocityY, -5);
    EXPECT_FLOAT_EQ(flight->velocityZ, (5 + 0.014f) * 0.02f);
    const Vec3 expected = 3.0f * (Vec3(0, 1, 0) * flight->velocityY +
                                  aviator->transform().forward() * flight->velocityZ);
    expectNear(flight->velocity(), expected);
    expectNear(aviator->transform().position(), Vec3(0, 100, 0) + expected * 0.02f);
}

TEST_F(Aviator, UnderTheCanopyForwardSpeedKeepsTheHeadingItOpenedOn) {
    // The canopy opens on whatever attitude the flight has; the forward part of the motion goes
    // on level along the heading the aviator had then, never back the way it came.
    struct Case {
        Vec3 euler;    // the attitude at the opening
        Vec3 heading;  // the level way the canopy carries the aviator
    };
    const float s = std::sin(glm::radians(30.0f)), c = std::cos(glm::radians(30.0f));
    const Case cases[] = {
        {{40, 30, 0}, {s, 0, c}},   // the jump's nose-down glide, turned 30 degrees right
        {{90, 30, 0}, {s, 0, c}},   // nose straight down: the belly faces the way
        {{-90, 30, 0}, {s, 0, c}},  // nose straight up: the back does
        {{-20, 0, 0}, {0, 0, 1}},   // climbing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "attitude " << k.euler.x << " " << k.euler.y);
        build(true);
        fly();
        aviator->transform().setRotation(engine::euler(k.euler.x, k.euler.y, k.euler.z));
        poses->SetPose(HandleOnAnimation::OpenParachute, 1);
        flight->velocityZ = 10;
        flight->flyingUpdate();
        expectNear(flight->canopyHeading(), k.heading, 1e-4f);
        const Vec3 expected =
            3.0f * (Vec3(0, 1, 0) * flight->velocityY + k.heading * flight->velocityZ);
        expectNear(flight->velocity(), expected, 1e-3f);
        // The heading stays as the body's attitude changes under the canopy.
        aviator->transform().setRotation(engine::euler(0, 200, 0));
        flight->flyingUpdate();
        expectNear(flight->canopyHeading(), k.heading, 1e-4f);
    }
}

TEST_F(Aviator, CanopySteeringTurnsTheHeadingWithTheBody) {
    fly();
    aviator->transform().setRotation(engine::euler(50, 0, 0));
    poses->SetPose(HandleOnAnimation::OpenParachute, 1);
    flight->flyingUpdate();
    expectNear(flight->canopyHeading(), Vec3(0, 0, 1), 1e-4f);
    flight->canopyInput = 1;  // steering right, as the aviator manager hands it on
    const float rate = 10.0f * flight->canopySteering();  // degrees a second
    ASSERT_GT(rate, 0);
    for (int i = 0; i < 50; ++i) flight->flyingUpdate();  // one second
    flight->canopyInput = 0;
    const Vec3 h = flight->canopyHeading();
    EXPECT_NEAR(glm::degrees(std::atan2(h.x, h.z)), rate, 0.01f);
    EXPECT_NEAR(glm::degrees(
                    std::atan2(aviator->transform().forward().x, aviator->transform().forward().z)),
                rate, 0.01f)
        << "the body turns with it";
    expectNear(flight->velocity(),
               3.0f * (Vec3(0, 1, 0) * flight->velocityY + h * flight->velocityZ), 1e-3f);
}

TEST_F(Aviator, SuitRipplesDuringBlendsButLimbsWait) {
    fly();
    poses->SetPose(HandleOnAnimation::StopNDrop, 1);
    frames(1);  // the blend has started
    ASSERT_TRUE(poses->inAnimate);
    const Quat limbBefore = jointB->transform().localRotation();
    const Quat hipBefore = flight->hipSuitPoints[1]->localRotation();
    flight->flyingUpdate();
    EXPECT_EQ(jointB->transform().localRotation(), limbBefore) << "limbs wait for the blend";
    EXPECT_NE(flight->hipSuitPoints[1]->localRotation(), hipBefore);
    // The suit point's angle is its rest angle plus magnitude x sin(frequency x time + i) x pi/2.
    const float a = 8 * std::sin(6 * flight->time + 1) * 1.5707964f;
    expectNear(flight->hipSuitPoints[1]->localRotation(), engine::euler(10 + a, 0, 0));
    const float arm = 8 * 0.75f * std::sin(6 * flight->time) * 1.5707964f;
    expectNear(armPoint->transform().localRotation(),
               engine::euler(flight->armSuitRotations[0].x + arm, flight->armSuitRotations[0].y,
                             flight->armSuitRotations[0].z));

    poses->inAnimate = false;
    flight->flyingUpdate();
    EXPECT_NE(jointB->transform().localRotation(), limbBefore) << "between blends limbs flutter";
}

TEST_F(Aviator, LimbFlutterStaysInItsRangeAndRebasesAfterABlend) {
    fly();
    auto& limb = flight->joints[0];
    for (int i = 0; i < 200; ++i) {
        limb.AnimateJoint(0.02f);
        EXPECT_GE(limb.currentValue.z, 80 - 1e-3f);
        EXPECT_LE(limb.currentValue.z, 100 + 1e-3f);
    }
    jointB->transform().setLocalEulerAngles({0, 0, 30});
    flight->SetCurrentState();
    EXPECT_NEAR(limb.minValue.z, 20, 1e-3f);
    EXPECT_NEAR(limb.maxValue.z, 40, 1e-3f);
}

TEST_F(Aviator, FlutterClocksWrapPastOneHundredThousandSeconds) {
    fly();
    flight->time = 99999.99f;
    flight->joints[0].time = 99999.99f;
    flight->flyingUpdate();  // no blend runs, so the limb steps too
    EXPECT_EQ(flight->time, 0);
    EXPECT_EQ(flight->joints[0].time, 0);
}

TEST_F(Aviator, CanopyGrowsNinetyFiveStepsThenSnapsToFullSize) {
    fly();
    flight->parachuteIsOpened = true;
    int steps = 0;
    while (glm::length(canopy->transform().localScale()) < std::sqrt(3.0f)) {
        flight->growParachute();
        ASSERT_LT(++steps, 1000);
    }
    EXPECT_EQ(steps, 95);
    EXPECT_NEAR(canopy->transform().localScale().x, 1.03f, 0.01f);
    flight->growParachute();
    EXPECT_EQ(canopy->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(Aviator, CanopyShowsWhenTheParachuteBlendStarts) {
    fly();
    frames(3);  // the TPose blend of the flight's start completes
    EXPECT_FALSE(flight->canopyVisible());
    flight->parachuteIsOpened = true;
    poses->SetPose(HandleOnAnimation::OpenParachute, 1);
    frames(1);
    EXPECT_TRUE(flight->canopyVisible());
    EXPECT_TRUE(canopyRenderer->getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_GT(canopy->transform().localScale().x, 0.01f) << "it grows every flight step";
}

TEST_F(Aviator, AFlightStartsWithItsOwnSpeedAndHeight) {
    // What the last flight left in the record is not this flight's: from its first frame the
    // display shows speed 0 and the height of the ledge, and the first sample measures from
    // where the flight starts, not from the world's origin.
    GameManager::currentSpeed = 150;
    GameManager::currentHeight = 9999;
    aviator->transform().setPosition({3000, 0, 0});
    frames(1);
    EXPECT_EQ(GameManager::currentSpeed, 0);
    EXPECT_EQ(GameManager::currentHeight, 7000);
    EXPECT_EQ(flight->previusPosition, Vec3(3000, 0, 0));
    frames(15);  // the first sample, 0.3 s into the jump
    EXPECT_GT(GameManager::currentSpeed, 0);
    EXPECT_LT(GameManager::currentSpeed, 10) << "the jump's own slow tip, not 12,000 km/h";
}

TEST_F(Aviator, SampleGuards) {
    struct Case {
        float units;  // moved in one 0.3 s sample
        float speed, best, average;
    };
    // Starting from best 60 and average 80.
    const Case cases[] = {
        {75, 300, 60, 80},        // exactly 300 is ignored
        {12.5f, 50, 60, 80},      // 50: not above 50, no average
        {13.75f, 55, 60, 67.5f},  // just above 50: averaged, (55 + 80) / 2
        {20, 80, 80, 80},         // best rises, average (80 + 80) / 2
        {25, 100, 100, 90},       // (100 + 80) / 2
        {10, 40, 60, 80},         // too slow for either
    };
    for (const Case& c : cases) {
        GameManager::bestSpeed = 60;
        GameManager::averageSpeed = 80;
        flight->previusPosition = {0, -3500, 0};
        aviator->transform().setPosition({0, -3500, c.units});
        flight->sampleSpeed();
        EXPECT_FLOAT_EQ(GameManager::currentSpeed, c.speed) << c.units;
        EXPECT_FLOAT_EQ(GameManager::bestSpeed, c.best) << c.units;
        EXPECT_FLOAT_EQ(GameManager::averageSpeed, c.average) << c.units;
        EXPECT_EQ(GameManager::currentHeight, 0) << "y = -3500 is height 0";
        EXPECT_EQ(flight->previusPosition, Vec3(0, -3500, c.units));
    }
    GameManager::bestSpeed = 60;
    flight->previusPosition = {0, 0, 0};
    aviator->transform().setPosition({0, 0, 12.5f});
    flight->sampleSpeed();
    EXPECT_FLOAT_EQ(GameManager::bestSpeed, 60);
    GameManager::bestSpeed = 40;
    flight->previusPosition = {0, 0, 0};
    flight->sampleSpeed();
    EXPECT_FLOAT_EQ(GameManager::bestSpeed, 50) << "exactly 50 still counts for the best";
}

TEST_F(Aviator, SamplerRunsEveryPointThreeSeconds) {
    aviator->transform().setPosition({0, 500, 0});
    // The first frame (t = 0.02 s) starts the sampler, so its first sample falls at 0.32 s;
    // until then the height is the start's.
    frames(15);
    EXPECT_EQ(GameManager::currentHeight, (500 + 3500) * 2);
    frames(1);
    EXPECT_NEAR(GameManager::currentHeight, (aviator->transform().position().y + 3500) * 2, 1e-2f);
    const float first = GameManager::currentHeight;
    frames(15);
    EXPECT_LT(GameManager::currentHeight, first) << "the jump sinks the aviator";
    EXPECT_GT(GameManager::currentSpeed, 0);
    EXPECT_LT(GameManager::currentSpeed, 300);
}

TEST(AviatorBody, MovesItsBodyAndSwitchesTheColliderOnThreeSecondsAfterTheJump) {
    registerFlightTypes();
    GameManager::reset();
    engine::Engine e;
    engine::PhysicsWorld physics(e);
    auto* aviator = e.createObject("Aviator");
    aviator->setActive(false);
    auto* body = aviator->addComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = aviator->addComponent<engine::BoxCollider>();
    box->size = {2, 1, 4};
    aviator->addComponent<JointsPoseController>()->Poses = {
        pose("TPose", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})};
    auto* flight = aviator->addComponent<AviatorController>();
    aviator->transform().setPosition({0, 50, 0});
    aviator->setActive(true);
    EXPECT_EQ(flight->thisRigidbody.get(), body);
    EXPECT_EQ(flight->boxCollider.get(), box);
    EXPECT_FALSE(box->enabled()) << "off during the jump";

    const Quat target = engine::angleAxis(50, engine::axis::right);
    for (int i = 0; i < 63; ++i) e.runFrame(kFrame50);
    EXPECT_EQ(flight->state, HeroState::Fly);
    expectNear(aviator->transform().rotation(), target, 1e-6f);
    expectNear(body->rotation(), target, 1e-5f);
    // The jump ended in the physics step of the frame at 1.26 s; 3 s later the collider is on.
    for (int i = 0; i < 149; ++i) e.runFrame(kFrame50);
    EXPECT_FALSE(box->enabled());
    e.runFrame(kFrame50);
    EXPECT_TRUE(box->enabled());
    EXPECT_LT(body->position().y, 50) << "the flight moves the body";
    expectNear(body->position(), aviator->transform().position(), 1e-4f);
}
