// The flight laws of AviatorController: the pose law, the boost move, the speed law, the four
// steering turns, the return to straight flight and the boost with its decay. Single-precision
// arithmetic throughout, as the tuning values were made with it.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/flight/AviatorController.h"
#include "game/input/InputManager.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"

using engine::Quat;
using engine::Vec3;

void AviatorController::PoseControl() {
    if (!posController) return;
    switch (posController->NewPoseName) {
        case HandleOnAnimation::StopNDrop: {
            // Roll levelling: keep pitch and heading, ease the bank back to zero.
            const Vec3 e = transform().eulerAngles();
            const Quat level = engine::euler(e.x, e.y, 0.0f);
            turnBodyTo(
                engine::slerp(transform().rotation(), level, std::clamp(15.0f * dt(), 0.0f, 1.0f)));
            rotationY = 0;
            break;
        }
        case HandleOnAnimation::Salto:
            nextVelocityZ = 10;
            rotationY = 0;
            break;
        case HandleOnAnimation::ProperKinesthetic:
            nextVelocityZ = 7;
            rotationY = 0;
            break;
        case HandleOnAnimation::BackflyPosition1:
        case HandleOnAnimation::BackflyPosition2:
        case HandleOnAnimation::BackflyPosition3:
            nextVelocityZ = 2;
            rotationY = 0;
            break;
        case HandleOnAnimation::RotateLeft:
            nextVelocityZ = 9;
            rotationY = 0.5f;
            break;
        case HandleOnAnimation::RotateRight:
            nextVelocityZ = 9;
            rotationY = -0.5f;
            break;
        case HandleOnAnimation::OpenParachute:
            nextVelocityY = -40;
            nextVelocityZ = 2;
            // The canopy is steered gently with the same input as the flight.
            rotationY = 10.0f * canopySteering();
            break;
        default:
            rotationY = 0;
            break;
    }
}

float AviatorController::canopySteering() const {
    switch (GameSettings::instance().controlType()) {
        case ControlType::UI:
            return InputManager::horizontal * 3.0f;
        case ControlType::Gyroscope: {
            const float x = engine::Input::gyroEnabled() ? engine::Input::gyroGravity().x
                                                         : engine::Input::acceleration().x;
            const float c = std::clamp(x * 3.0f, -1.0f, 1.0f);
            return std::abs(c) < 0.3f ? 0.0f : c;
        }
        case ControlType::Mouse:
            // Keys and sticks through the named axes.
            return std::clamp(InputManager::horizontal, -1.0f, 1.0f);
    }
    return 0.0f;
}

void AviatorController::RotationControl() {
    const Vec3 f = transform().forward();
    moveBodyTo(transform().position() + f * boostForce * dt());
}

void AviatorController::SpeedControl() {
    const float step = dt();
    const float s = GameManager::currentSpeed;
    if (s > 10.0f) {
        const float fy = transform().forward().y;
        // Near-level flight counts as a slight dive.
        const float k = (fy >= -0.1f && fy <= 0.0f) ? -0.1f : fy;
        nextVelocityZ = nextVelocityZ - 7.0f * k * step;
        if (fy > 0.3f) nextVelocityZ = nextVelocityZ - 10.0f * step;
        nextVelocityZ = std::clamp(nextVelocityZ, 0.0f, 35.0f);
    }
    const float b = s > 25.0f ? -5.0f : (s > 10.0f ? -15.0f : -30.0f);
    velocityY = b + (nextVelocityY - b) * std::clamp(1.5f * step, 0.0f, 1.0f);
    velocityZ = velocityZ + (nextVelocityZ - velocityZ) * std::clamp(step, 0.0f, 1.0f);
}

void AviatorController::goStraight() {
    rotationY = 0;
    if (!posController) return;
    const float x = transform().eulerAngles().x;
    if (x < 25.0f)
        posController->SetPose(HandleOnAnimation::StopNDrop, 1);
    else
        posController->SetPose(HandleOnAnimation::Squeeze, 1);
}

void AviatorController::turnUp() {
    const float fy = transform().forward().y;
    if (fy >= 0.5f) return;
    const float k = std::min(std::abs(1.5f - 3.0f * fy), 1.0f);
    turnBodyTo(transform().rotation() * engine::angleAxis(-20.0f * k * dt(), engine::axis::right));
}

void AviatorController::turnDown() {
    const float fy = transform().forward().y;
    if (fy <= -1.0f) return;
    const float k = std::min(std::abs(-3.0f * fy - 3.0f), 1.0f);
    turnBodyTo(transform().rotation() * engine::angleAxis(25.0f * k * dt(), engine::axis::right));
}

void AviatorController::turnLeft() {
    const float step = dt();
    const Quat banked =
        transform().rotation() * engine::angleAxis(1.3f * step, engine::axis::forward);
    turnBodyTo(engine::angleAxis(-30.0f * step, engine::axis::up) * banked);
}

void AviatorController::turnRight() {
    const float step = dt();
    const Quat banked =
        transform().rotation() * engine::angleAxis(-1.3f * step, engine::axis::forward);
    turnBodyTo(engine::angleAxis(30.0f * step, engine::axis::up) * banked);
}

void AviatorController::setBoostVelocity(float value) {
    if (!posController || transform().forward().y >= 0.3f) return;
    engine::log::info("in");
    boostForce = std::clamp(value, 0.0f, 1.0f);
    startSequence(boostDecay());
}

engine::Sequence AviatorController::boostDecay() {
    if (lockBounysForce) co_return;  // the running decay uses the new value
    lockBounysForce = true;
    while (boostForce > 0.3f) {
        co_await engine::nextFrame();
        // One physics step's length per rendered frame, whatever the frame time.
        boostForce = boostForce - dt();
    }
    boostForce = 0;
    lockBounysForce = false;
}
