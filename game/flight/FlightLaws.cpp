// The flight laws of AviatorController: the pose law, the boost move, the speed law, the four
// steering turns, the return to straight flight and the boost with its decay. Single-precision
// arithmetic throughout, as the tuning values were made with it.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flight/AviatorController.h"
#include "game/state/GameManager.h"

using engine::Quat;
using engine::Vec3;

namespace {
// ---- pose law: target speed parameters and yaw rates per pose ----------------------------------
constexpr float kLevelRollRate = 15.0f;  // StopNDrop: share of the bank eased away per second
constexpr float kSaltoForward = 10.0f;   // nextVelocityZ of each pose
constexpr float kKinestheticForward = 7.0f;
constexpr float kBackflyForward = 2.0f;
constexpr float kRotateForward = 9.0f;
constexpr float kRotateYawRate = 0.5f;  // degrees per second, RotateLeft (RotateRight: minus)
constexpr float kCanopySink = -40.0f;   // nextVelocityY under the canopy
constexpr float kCanopyForward = 2.0f;
constexpr float kCanopyYawRate = 10.0f;  // degrees per second at full canopy steering
// ---- speed law --------------------------------------------------------------------------------
constexpr float kClimbReadAbove = 10.0f;  // km/h: below it the climb angle is not read
constexpr float kLevelBandLow = -0.1f;    // nose y in [this, 0] counts as the slight dive below
constexpr float kSlightDive = -0.1f;
constexpr float kDiveGain = 7.0f;         // nextVelocityZ gained per second per unit of dive
constexpr float kSteepClimb = 0.3f;       // nose y above this also loses kSteepClimbLoss
constexpr float kSteepClimbLoss = 10.0f;  // per second
constexpr float kMaxForward = 35.0f;      // nextVelocityZ range 0..this
constexpr float kGlideSpeed = 25.0f;      // km/h: above it the base sink is kGlideSink
constexpr float kSlowSpeed = 10.0f;       // km/h: above it (up to kGlideSpeed) kSlowSink
constexpr float kGlideSink = -5.0f;
constexpr float kSlowSink = -15.0f;
constexpr float kStallSink = -30.0f;
constexpr float kSinkEase = 1.5f;  // share of the way to the target vertical speed per second
// ---- return to straight flight and the four turns ---------------------------------------------
constexpr float kSqueezeFromPitch = 25.0f;  // degrees nose down from which goStraight squeezes
constexpr float kMaxClimbNose = 0.5f;       // turnUp stops at this nose y
constexpr float kClimbRate = 20.0f;         // degrees per second at full rate
constexpr float kDiveRate = 25.0f;
constexpr float kPitchRateSlope = 3.0f;  // how fast the pitch rates fall off near their ends
constexpr float kTurnBankRate = 1.3f;    // degrees per second of bank in a yaw turn
constexpr float kTurnYawRate = 30.0f;    // degrees per second
// ---- boost --------------------------------------------------------------------------------------
constexpr float kBoostMaxNose = 0.3f;  // no boost with the nose up this far (nose y)
constexpr float kBoostEnd = 0.3f;      // the decay stops at or below this
}  // namespace

void AviatorController::PoseControl() {
    if (!posController) return;
    switch (posController->NewPoseName) {
        case HandleOnAnimation::StopNDrop: {
            // Roll levelling: keep pitch and heading, ease the bank back to zero.
            const Vec3 e = transform().eulerAngles();
            const Quat level = engine::euler(e.x, e.y, 0.0f);
            turnBodyTo(engine::slerp(transform().rotation(), level,
                                     std::clamp(kLevelRollRate * dt(), 0.0f, 1.0f)));
            rotationY = 0;
            break;
        }
        case HandleOnAnimation::Salto:
            nextVelocityZ = kSaltoForward;
            rotationY = 0;
            break;
        case HandleOnAnimation::ProperKinesthetic:
            nextVelocityZ = kKinestheticForward;
            rotationY = 0;
            break;
        case HandleOnAnimation::BackflyPosition1:
        case HandleOnAnimation::BackflyPosition2:
        case HandleOnAnimation::BackflyPosition3:
            nextVelocityZ = kBackflyForward;
            rotationY = 0;
            break;
        case HandleOnAnimation::RotateLeft:
            nextVelocityZ = kRotateForward;
            rotationY = kRotateYawRate;
            break;
        case HandleOnAnimation::RotateRight:
            nextVelocityZ = kRotateForward;
            rotationY = -kRotateYawRate;
            break;
        case HandleOnAnimation::OpenParachute:
            nextVelocityY = kCanopySink;
            nextVelocityZ = kCanopyForward;
            // The canopy is steered gently with the same input as the flight.
            rotationY = kCanopyYawRate * canopySteering();
            break;
        default:
            rotationY = 0;
            break;
    }
}

float AviatorController::canopySteering() const {
    return canopyInput;
}

void AviatorController::RotationControl() {
    const Vec3 f = transform().forward();
    moveBodyTo(transform().position() + f * boostForce * dt());
}

void AviatorController::SpeedControl() {
    const float step = dt();
    const float s = GameManager::currentSpeed;
    if (s > kClimbReadAbove) {
        const float fy = transform().forward().y;
        // Near-level flight counts as a slight dive.
        const float k = (fy >= kLevelBandLow && fy <= 0.0f) ? kSlightDive : fy;
        nextVelocityZ = nextVelocityZ - kDiveGain * k * step;
        if (fy > kSteepClimb) nextVelocityZ = nextVelocityZ - kSteepClimbLoss * step;
        nextVelocityZ = std::clamp(nextVelocityZ, 0.0f, kMaxForward);
    }
    const float b = s > kGlideSpeed ? kGlideSink : (s > kSlowSpeed ? kSlowSink : kStallSink);
    velocityY = b + (nextVelocityY - b) * std::clamp(kSinkEase * step, 0.0f, 1.0f);
    velocityZ = velocityZ + (nextVelocityZ - velocityZ) * std::clamp(step, 0.0f, 1.0f);
}

void AviatorController::goStraight() {
    rotationY = 0;
    if (!posController) return;
    const float x = transform().eulerAngles().x;
    if (x < kSqueezeFromPitch)
        posController->SetPose(HandleOnAnimation::StopNDrop, 1);
    else
        posController->SetPose(HandleOnAnimation::Squeeze, 1);
}

void AviatorController::turnUp() {
    const float fy = transform().forward().y;
    if (fy >= kMaxClimbNose) return;
    const float k =
        std::min(std::abs(kMaxClimbNose * kPitchRateSlope - kPitchRateSlope * fy), 1.0f);
    turnBodyTo(transform().rotation() *
               engine::angleAxis(-kClimbRate * k * dt(), engine::axis::right));
}

void AviatorController::turnDown() {
    const float fy = transform().forward().y;
    if (fy <= -1.0f) return;
    const float k = std::min(std::abs(-kPitchRateSlope * fy - kPitchRateSlope), 1.0f);
    turnBodyTo(transform().rotation() *
               engine::angleAxis(kDiveRate * k * dt(), engine::axis::right));
}

void AviatorController::turnLeft() {
    const float step = dt();
    const Quat banked =
        transform().rotation() * engine::angleAxis(kTurnBankRate * step, engine::axis::forward);
    turnBodyTo(engine::angleAxis(-kTurnYawRate * step, engine::axis::up) * banked);
}

void AviatorController::turnRight() {
    const float step = dt();
    const Quat banked =
        transform().rotation() * engine::angleAxis(-kTurnBankRate * step, engine::axis::forward);
    turnBodyTo(engine::angleAxis(kTurnYawRate * step, engine::axis::up) * banked);
}

void AviatorController::setBoostVelocity(float value) {
    if (!posController || transform().forward().y >= kBoostMaxNose) return;
    engine::log::info("in");
    boostForce = std::clamp(value, 0.0f, 1.0f);
    startSequence(boostDecay());
}

engine::Sequence AviatorController::boostDecay() {
    if (lockBounysForce) co_return;  // the running decay uses the new value
    lockBounysForce = true;
    while (boostForce > kBoostEnd) {
        co_await engine::nextFrame();
        // One physics step's length per rendered frame, whatever the frame time.
        boostForce = boostForce - dt();
    }
    boostForce = 0;
    lockBounysForce = false;
}
