#include "game/cameras/AviatorCamera.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/world/VectorOperator.h"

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
    return turning ? VectorOperator::getWordPosition(*aviator, localPosition)
                   : aviator->position() + deltaPosition;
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
}
