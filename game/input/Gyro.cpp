/*
 * Follows the gravity reading frame by frame until the device is moved hard enough, then keeps
 * that frame's value until isActive is cleared from outside.
 */
#include "game/input/Gyro.h"

#include <glm/geometric.hpp>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

void Gyro::update() {
    if (isActive) return;
    isActive = glm::length(engine::Input::gyroUserAcceleration()) > 0.075f;
    controlStartPosition = engine::Input::gyroGravity().y;
}

void Gyro::registerType() {
    engine::TypeRegistry::instance()
        .add<Gyro>("Gyro")
        .field("isActive", &Gyro::isActive)
        .field("controlStartPosition", &Gyro::controlStartPosition);
}
