/*
 * Turns objects about their local up axis by an angle scaled with frame time, so the rate holds at
 * any frame rate.
 */
#include "game/world/ObjectRotation.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

void ObjectRotation::update() {
    transform().rotateLocal(
        engine::angleAxis(speed * engine().time().deltaTime(), engine::axis::up));
}

void ObjectRotation::registerType() {
    engine::TypeRegistry::instance()
        .add<ObjectRotation>("ObjectRotation")
        .field("speed", &ObjectRotation::speed);
}

void Rotate::update() {
    // Tested before the timer grows, so the frame that crosses 200 still turns.
    if (timer > 200) return;
    const float dt = engine().time().deltaTime();
    transform().rotateLocal(engine::angleAxis(dt * 10, engine::axis::up));
    timer += dt;
}

void Rotate::registerType() {
    engine::TypeRegistry::instance().add<Rotate>("Rotate").field("timer", &Rotate::timer);
}
