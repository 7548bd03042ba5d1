#include "game/ui/SpeedFallowScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/state/GameManager.h"

float SpeedFallowScript::clampToBox(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}

void SpeedFallowScript::setBox(float w, float h) {
    // Both axes share [W/4, 3H/4], as the label has always been placed.
    screenWidthMin = w * 0.25f;
    screenWidthMax = h * 3 * 0.25f;
    screenHeightMin = w * 0.25f;
    screenHeightMax = h * 3 * 0.25f;
}

void SpeedFallowScript::awake() {
    setBox(static_cast<float>(engine::screen::width()),
           static_cast<float>(engine::screen::height()));
    // A new flight's label starts inside its box rather than wherever the shared position was
    // left (the screen's corner on the first flight), so it does not drift slowly across the
    // on-screen buttons while it eases towards the aviator.
    GameManager::playerUIPosition = {
        clampToBox((screenWidthMin + screenWidthMax) * 0.5f, screenWidthMin, screenWidthMax),
        clampToBox((screenHeightMin + screenHeightMax) * 0.5f, screenHeightMin, screenHeightMax),
        0};
}

void SpeedFallowScript::update() {
    engine::Camera* cam = engine::Camera::current();
    if (!cam || !targetransform) return;
    const engine::Vec3 p = cam->worldToScreenPoint(targetransform->position());
    const float x = clampToBox(p.x, screenWidthMin, screenWidthMax);
    const float y = clampToBox(p.y, screenHeightMin, screenHeightMax);
    currentPosition = {x, y, 0};
    const float t = std::clamp(engine().time().deltaTime() * lerpSpeed, 0.0f, 1.0f);
    engine::Vec3& ui = GameManager::playerUIPosition;
    ui = ui + (currentPosition - ui) * t;
}

void SpeedFallowScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SpeedFallowScript>("SpeedFallowScript")
        .field("lerpSpeed", &SpeedFallowScript::lerpSpeed)
        .field("targetransform", &SpeedFallowScript::targetransform)
        .field("currentPosition", &SpeedFallowScript::currentPosition)
        .field("screenWidthMin", &SpeedFallowScript::screenWidthMin)
        .field("screenWidthMax", &SpeedFallowScript::screenWidthMax)
        .field("screenHeightMin", &SpeedFallowScript::screenHeightMin)
        .field("screenHeightMax", &SpeedFallowScript::screenHeightMax);
}
