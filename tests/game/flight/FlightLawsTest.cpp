// The flight laws against their worked values: the speed law, the pose law, the four turns,
// goStraight and the boost with its decay.
#include "FlightFixture.h"

#include <cmath>

using namespace flighttest;

namespace {
// A rotation whose nose has vertical component fy (positive climbs), heading straight ahead.
Quat noseAt(float fy) {
    // The sign is turned because a positive Euler x is nose down; fy must lie within -1 to 1 for
    // asin. For fy = 0.5 this gives a pitch of -30 degrees.
    return engine::euler(-std::asin(fy) * engine::kRadToDeg, 0, 0);
}
}  // namespace

// Calls the laws directly on a fully built aviator, so a single call stands for one 0.02 s step
// and no frame has to run unless a test asks for one.
class Laws : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        build(true);
        flight->initialize();
        // At 100 the speed law reads the climb angle and takes its mildest base sink, -5; tests
        // that need a slower flight overwrite this.
        GameManager::currentSpeed = 100;
    }
    engine::Transform& body() { return aviator->transform(); }
};

TEST_F(Laws, SpeedLawWorkedValues) {
    struct Case {
        float fy, change;  // nose's vertical component, nextVelocityZ change per step
    };
    // 0.29 and 0.31 sit either side of the steep climb (0.3) that costs 10 more per second.
    const Case cases[] = {{-0.5f, 0.07f},  {0.0f, 0.014f},  {-0.05f, 0.014f},  {0.2f, -0.028f},
                          {0.4f, -0.256f}, {-0.1f, 0.014f}, {0.29f, -0.0406f}, {0.31f, -0.2434f}};
    for (const Case& c : cases) {
        body().setRotation(noseAt(c.fy));
        // Set again for each case, since SpeedControl changes the target in place and the changes
        // would add up.
        flight->nextVelocityZ = 20;
        flight->SpeedControl();
        EXPECT_NEAR(flight->nextVelocityZ - 20, c.change, 2e-5f) << "f.y = " << c.fy;
    }
}

TEST_F(Laws, SpeedLawClampsItsTarget) {
    body().setRotation(noseAt(-0.9f));
    // A dive at -0.9 would add 0.126 and reach 35.116, so the upper limit of 35 has to cut it.
    flight->nextVelocityZ = 34.99f;
    flight->SpeedControl();
    EXPECT_EQ(flight->nextVelocityZ, 35);
    body().setRotation(noseAt(0.6f));
    // A climb at 0.6 takes 0.084 + 0.2, which would leave -0.184; the target stops at 0 instead.
    flight->nextVelocityZ = 0.1f;
    flight->SpeedControl();
    EXPECT_EQ(flight->nextVelocityZ, 0);
}

TEST_F(Laws, BaseSinkBySpeed) {
    struct Case {
        float speed, base;
    };
    // Both limits belong to the slower band: exactly 10 still sinks at -30 and exactly 25 at -15.
    const Case cases[] = {{8, -30}, {10, -30}, {10.5f, -15}, {25, -15}, {25.5f, -5}, {180, -5}};
    for (const Case& c : cases) {
        GameManager::currentSpeed = c.speed;
        // A steep climb, which would take 0.256 off the forward target if it were read; an
        // unchanged 12 therefore shows that it was not.
        body().setRotation(noseAt(0.4f));
        flight->nextVelocityZ = 12;
        flight->nextVelocityY = -5;
        flight->velocityZ = 2;
        flight->SpeedControl();
        // The sink is the base moved 3% of the way to nextVelocityY: for base -30, -30 + 25 * 0.03
        // = -29.25.
        EXPECT_FLOAT_EQ(flight->velocityY, c.base + (-5 - c.base) * 0.03f) << c.speed;
        if (c.speed <= 10) {
            EXPECT_EQ(flight->nextVelocityZ, 12) << "slow: the climb angle is not read";
        }
        // Forward speed closes 2% of the gap to the target as already updated in the same call:
        // from 2 towards 12 it becomes 2.2.
        EXPECT_FLOAT_EQ(flight->velocityZ, 2 + (flight->nextVelocityZ - 2) * 0.02f);
    }
}

// PoseControl sets targets outright rather than easing towards them. TPose, Squeeze and OpenUp
// leave the forward target at 20, and OpenParachute alone among these changes the sink target.
TEST_F(Laws, PoseLawTargets) {
    struct Case {
        HandleOnAnimation pose;
        float nextZ, nextY;
    };
    const Case cases[] = {
        {HandleOnAnimation::Salto, 10, -5},           {HandleOnAnimation::ProperKinesthetic, 7, -5},
        {HandleOnAnimation::BackflyPosition1, 2, -5}, {HandleOnAnimation::BackflyPosition2, 2, -5},
        {HandleOnAnimation::BackflyPosition3, 2, -5}, {HandleOnAnimation::RotateLeft, 9, -5},
        {HandleOnAnimation::RotateRight, 9, -5},      {HandleOnAnimation::OpenParachute, 2, -40},
        {HandleOnAnimation::TPose, 20, -5},           {HandleOnAnimation::Squeeze, 20, -5},
        {HandleOnAnimation::OpenUp, 20, -5},
    };
    for (const Case& c : cases) {
        flight->nextVelocityZ = 20;
        flight->nextVelocityY = -5;
        poses->NewPoseName = c.pose;
        flight->PoseControl();
        EXPECT_EQ(flight->nextVelocityZ, c.nextZ) << nameOf(c.pose);
        EXPECT_EQ(flight->nextVelocityY, c.nextY) << nameOf(c.pose);
    }
}

TEST_F(Laws, StopNDropLevelsTheBank) {
    body().setRotation(engine::euler(20, 40, 30));
    poses->NewPoseName = HandleOnAnimation::StopNDrop;
    const Quat before = body().rotation();
    flight->PoseControl();
    // One call goes 0.3 of the way to the same pitch and heading with no bank.
    expectNear(body().rotation(), engine::slerp(before, engine::euler(20, 40, 0), 0.3f));
    // Each call leaves about 0.7 of the remaining bank, so after 100 calls nothing measurable is
    // left, while pitch and heading must not have drifted.
    for (int i = 0; i < 100; ++i) flight->PoseControl();
    const Vec3 e = body().eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-2f);
    EXPECT_NEAR(e.y, 40, 1e-2f);
    // Angles read from 0 to 360, so a bank a hair below zero shows as nearly 360 and is measured
    // from that side.
    EXPECT_NEAR(std::min(e.z, 360 - e.z), 0, 1e-2f);
}

TEST_F(Laws, ParachuteLeansTheSinkTowardsMinusForty) {
    poses->NewPoseName = HandleOnAnimation::OpenParachute;
    flight->velocityZ = 20;
    // PoseControl comes first because it sets the targets, 2 forward and -40 down, that
    // SpeedControl then eases towards. One step brings the sink from -5 to -6.05.
    flight->PoseControl();
    flight->SpeedControl();
    EXPECT_FLOAT_EQ(flight->velocityY, -5 + (-40 + 5) * 0.03f);
    EXPECT_LT(flight->velocityZ, 20);
}

TEST_F(Laws, PitchTurns) {
    struct Case {
        bool up;
        float fy, degreesPerSecond;
    };
    // The turnUp rates fit 60 * (0.5 - fy), held between 0 and 20: 0.25 gives 15, and from 0.5 on
    // the nose rises no further. Turning down keeps 25 through -0.5 and has slowed to 7.5 by -0.9.
    const Case cases[] = {
        {true, 0.0f, 20}, {true, 0.1f, 20},  {true, 0.25f, 15},  {true, 0.5f, 0},
        {true, 0.6f, 0},  {false, 0.0f, 25}, {false, -0.5f, 25}, {false, -0.9f, 7.5f},
    };
    for (const Case& c : cases) {
        body().setRotation(noseAt(c.fy));
        const double before = std::asin(double(body().forward().y));
        c.up ? flight->turnUp() : flight->turnDown();
        const double after = std::asin(double(body().forward().y));
        // Climb angle gained (turnUp) or lost (turnDown) in one 0.02 s step, in degrees.
        const double turned = (c.up ? after - before : before - after) * engine::kRadToDeg;
        // At 20 degrees per second one step turns 0.4 degrees.
        EXPECT_NEAR(turned, c.degreesPerSecond * 0.02, 5e-4) << c.up << " " << c.fy;
        // The signed difference lets a heading of 359.999 count as close to 0.
        EXPECT_NEAR(engine::deltaAngle(0, body().eulerAngles().y), 0, 1e-3f) << "pitch only";
    }
}

// One step yaws 0.6 degrees, which is 30 per second, and banks 0.026 with the opposite sign.
TEST_F(Laws, YawTurnsBankSlightly) {
    for (bool left : {true, false}) {
        body().setRotation(Quat(1, 0, 0, 0));
        left ? flight->turnLeft() : flight->turnRight();
        const Vec3 e = body().eulerAngles();
        const float yaw = engine::deltaAngle(0, e.y), bank = engine::deltaAngle(0, e.z);
        EXPECT_NEAR(yaw, left ? -0.6f : 0.6f, 1e-4f);
        EXPECT_NEAR(bank, left ? 0.026f : -0.026f, 1e-4f);
        EXPECT_EQ(left, body().forward().x < 0) << "left turns the nose to -x";
    }
}

TEST_F(Laws, GoStraightChoosesByPitch) {
    struct Case {
        float pitch;  // Euler x: positive is nose down
        HandleOnAnimation pose;
    };
    // The switch to Squeeze falls between 24 and 30. A slight climb lands on that side too,
    // because its pitch is read unsigned.
    const Case cases[] = {{10, HandleOnAnimation::StopNDrop},
                          {0, HandleOnAnimation::StopNDrop},
                          {24, HandleOnAnimation::StopNDrop},
                          {30, HandleOnAnimation::Squeeze},
                          {-10, HandleOnAnimation::Squeeze}};  // reads 350
    for (const Case& c : cases) {
        body().setRotation(engine::euler(c.pitch, 0, 0));
        // Starts from a different pose and blend time, so both checks below fail if goStraight
        // leaves either untouched.
        poses->SetPose(HandleOnAnimation::OpenUp, 0.3f);
        flight->goStraight();
        EXPECT_EQ(poses->NewPoseName, c.pose) << c.pitch;
        EXPECT_EQ(poses->LerpTime(), 1);
    }
}

TEST_F(Laws, BoostIsClampedAndDecaysOneStepPerFrame) {
    // 2.5 is cut to 1. The decay then takes 0.02 per frame whatever the frame's length, hence
    // frames that differ from the physics step.
    flight->setBoostVelocity(2.5f);
    EXPECT_TRUE(engine::log::wasLogged("in"));
    EXPECT_EQ(flight->boostForce, 1);
    EXPECT_TRUE(flight->lockBounysForce);
    frames(35, 16'667);  // 60 fps
    EXPECT_GT(flight->boostForce, 0.3f) << "35 decrements leave a hair above 0.3";
    EXPECT_LT(flight->boostForce, 0.3001f);
    EXPECT_TRUE(flight->lockBounysForce);
    // The 36th decrement falls to about 0.28, below the limit of 0.3, so the rest is dropped to 0
    // and the lock released.
    frames(1, 16'667);
    EXPECT_EQ(flight->boostForce, 0);
    EXPECT_FALSE(flight->lockBounysForce);
}

TEST_F(Laws, BoostDecayRunsWhilePausedAndARefreshDoesNotStartASecond) {
    // With time stopped the decay still counts frames: ten of them take 1 down to 0.8.
    e.time().setTimeScale(0);
    flight->setBoostVelocity(1);
    frames(10);
    EXPECT_NEAR(flight->boostForce, 0.8f, 1e-5f);
    flight->setBoostVelocity(0.9f);
    EXPECT_EQ(flight->boostForce, 0.9f);
    EXPECT_EQ(flight->runningSequenceCount(), 3u) << "jump, sampler and one decay";
    frames(1);
    // A second decay running alongside would have left 0.86.
    EXPECT_NEAR(flight->boostForce, 0.88f, 1e-5f);
}

TEST_F(Laws, SmallBoostIsDroppedAtOnce) {
    // Exactly 0.3 already counts as spent, so force and lock are cleared within the call, before a
    // frame runs.
    flight->setBoostVelocity(0.3f);
    EXPECT_EQ(flight->boostForce, 0);
    EXPECT_FALSE(flight->lockBounysForce);
}

TEST_F(Laws, BoostRefusedNoseUpOrWithoutPoseController) {
    body().setRotation(engine::euler(-20, 0, 0));  // f.y about 0.34
    flight->setBoostVelocity(1);
    EXPECT_EQ(flight->boostForce, 0);
    EXPECT_FALSE(engine::log::wasLogged("in"));

    // Levelled first, so that the refusal below can come from the missing pose controller alone.
    body().setRotation(Quat(1, 0, 0, 0));
    e.destroy(poses);
    frames(1);
    flight->setBoostVelocity(1);
    EXPECT_EQ(flight->boostForce, 0);
}

TEST_F(Laws, BoostMovesAlongTheNose) {
    body().setPosition({0, 0, 0});
    body().setRotation(noseAt(-0.5f));
    // Set directly, which starts no decay. A force of 1 over 0.02 s moves the body 0.02 along its
    // nose, and starting at the origin makes the position equal to that move.
    flight->boostForce = 1;
    flight->RotationControl();
    expectNear(body().position(), body().forward() * 0.02f);
}
