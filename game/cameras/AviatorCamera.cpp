#include "game/cameras/AviatorCamera.h"

#include <algorithm>

#include <cmath>

#include "engine/core/Engine.h"
#include "game/settings/ComfortSettings.h"
#include "game/state/GameManager.h"
#include "game/world/VectorOperator.h"

namespace {
// The camera's turn at full shake and full speed, degrees either way.
constexpr float kMaxShakeDegrees = 1.2f;
}  // namespace

void AviatorCamera::awake() {
    _transform = &transform();
    if (!aviator) return;
    deltaPosition = _transform->position() - aviator->position();
    localPosition = VectorOperator::getLocalPosition(*aviator, _transform->position());
    aviatorPosition = aviator->position();
}

engine::Vec3 AviatorCamera::target() const {
    bool turning = false;
    if (JointsPoseController* c = controller.get()) {
        switch (c->NewPoseName) {
            case HandleOnAnimation::RightTurn:
            case HandleOnAnimation::LeftTurn:
            case HandleOnAnimation::RotateLeft:
            case HandleOnAnimation::FromRotateLeft:
            case HandleOnAnimation::RotateRight:
            case HandleOnAnimation::FromRotateRight:
                turning = true;
                break;
            default:
                break;
        }
    }
    // The comfort setting moves the camera nearer or farther along its offset.
    const float d = comfort::get(comfort::Setting::CameraDistance);
    return turning ? VectorOperator::getWordPosition(*aviator, localPosition * d)
                   : aviator->position() + deltaPosition * d;
}

void AviatorCamera::onEnable() {
    // The view was off while the aviator flew on: take up the follow place at once.
    if (!aviator || !_transform) return;
    position = target();
    _transform->setPosition(position);
    aviatorPosition = aviator->position();
    _transform->lookAt(aviatorPosition, engine::axis::up);
}

void AviatorCamera::update() {
    if (!aviator) return;
    const float dt = engine().time().deltaTime();
    const bool blending = controller && controller->inAnimate;
    position = target();
    const float t = std::clamp(blending ? damp * 0.5f * dt : damp * dt, 0.0f, 1.0f);
    _transform->setPosition(_transform->position() + (position - _transform->position()) * t);
    const float u = std::clamp(damp * 2.0f * dt, 0.0f, 1.0f);
    aviatorPosition = aviatorPosition + (aviator->position() - aviatorPosition) * u;
    _transform->lookAt(aviatorPosition, engine::axis::up);
    shake();
}

void AviatorCamera::shake() {
    // Buffeting that grows with speed, from 60 km/h to full at 220: a few incommensurate
    // waves, so it never settles into a visible rhythm. Off at the default strength.
    const float strength = comfort::get(comfort::Setting::CameraShake);
    if (strength <= 0) return;
    const float speed = std::clamp((GameManager::currentSpeed - 60.0f) / 160.0f, 0.0f, 1.0f);
    const float amplitude = strength * speed * kMaxShakeDegrees;
    if (amplitude <= 0) return;
    const float t = engine().time().time();
    const float yaw = amplitude * 0.5f * (std::sin(t * 23.0f) + std::sin(t * 37.3f + 1.1f));
    const float pitch = amplitude * 0.5f * (std::sin(t * 29.7f + 0.4f) + std::sin(t * 17.1f));
    _transform->setRotation(_transform->rotation() * engine::angleAxis(yaw, engine::axis::up) *
                            engine::angleAxis(pitch, engine::axis::right));
}
