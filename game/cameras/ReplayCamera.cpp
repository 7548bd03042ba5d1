#include "game/cameras/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Queries.h"
#include "engine/render/VirtualCamera.h"
#include "game/world/GroundProbe.h"

namespace {
constexpr float kDegreesPerPixel = 0.3f;  // a drag's turn
constexpr float kKeyDegreesPerSecond = 90.0f;
constexpr float kZoomPerSecond = 20.0f;  // +/- held, units
constexpr float kWheelStep = 2.5f;       // units per wheel notch
constexpr float kAboveGround = 2.0f;     // the view keeps at least this high over the terrain
constexpr float kLookHeight = 1.0f;  // where the view's line to the figure starts, over its root
}  // namespace

ReplayCamera* ReplayCamera::create(engine::Transform& target) {
    engine::Object* o = engine::Engine::current().createObject("Replay camera");
    auto* v = o->addComponent<engine::VirtualCamera>();
    v->fieldOfView = 60.0f;
    // The flight's last view is where it ended, usually far from the jump-off the replay starts
    // at: a blend would sweep the camera through the ground between for its first moments.
    v->cut = true;
    auto* c = o->addComponent<ReplayCamera>();
    c->target_ = &target;
    // Behind the figure, as the chase view sits.
    const engine::Vec3 back = -target.forward();
    c->yaw_ = glm::degrees(std::atan2(back.x, back.z));
    c->place();
    return c;
}

void ReplayCamera::orbit(float yawDegrees, float pitchDegrees) {
    const float before = pitch_;
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
    pitch_ = std::clamp(pitch_ + pitchDegrees, -75.0f, 80.0f);
    turned_ += std::abs(yawDegrees) + std::abs(pitch_ - before);
}

void ReplayCamera::zoom(float units) {
    distance_ = std::clamp(distance_ + units, kMinDistance, kMaxDistance);
}

void ReplayCamera::place() {
    const engine::Transform* t = target_.get();
    if (!t) return;
    const float y = glm::radians(yaw_), p = glm::radians(pitch_);
    const engine::Vec3 offset{std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
    const engine::Vec3 centre = t->position();
    engine::Vec3 at = centre + offset * distance_;
    if (float h = 0; ground::clearance(at, h) && h < kAboveGround) at.y += kAboveGround - h;
    // The ground or a world part between the figure and the view (the ridge behind the jump-off,
    // the outcrop in the first seconds of a flight): the view comes in front of it rather than
    // showing the snow at arm's length or the rock's inside.
    // The look is taken from a little above the figure's root, so that the rock it stands on
    // at the start does not count as in the way.
    const engine::Vec3 from = centre + engine::axis::up * kLookHeight;
    const engine::Vec3 d = at - from;
    const float length = glm::length(d);
    engine::RaycastHit hit;
    if (length > 1.0f &&
        engine::physics::raycast(from, d / length, length,
                                 engine::layers::getMask({"WorldPart", "Terrain"}), hit))
        at = from + d / length * std::max(hit.distance - 1.0f, 1.0f);
    transform().setPosition(at);
    transform().lookAt(centre, engine::axis::up);
}

void ReplayCamera::readInput() {
    using engine::Input;
    using engine::Key;
    const float dt = engine().time().unscaledDeltaTime();
    engine::Vec2 drag{0, 0};
    if (Input::getMouseButton(0) && !Input::getMouseButtonDown(0))
        drag = {Input::getAxisRaw("Mouse X") * 10.0f, Input::getAxisRaw("Mouse Y") * 10.0f};
    if (Input::touchCount() == 1 && Input::getTouch(0).phase == engine::TouchPhase::Moved)
        drag = Input::getTouch(0).deltaPosition;
    float yaw = drag.x * kDegreesPerPixel, pitch = -drag.y * kDegreesPerPixel;
    const float k = kKeyDegreesPerSecond * dt;
    if (Input::getKey(Key::LeftArrow) || Input::getKey(Key::A)) yaw -= k;
    if (Input::getKey(Key::RightArrow) || Input::getKey(Key::D)) yaw += k;
    if (Input::getKey(Key::UpArrow) || Input::getKey(Key::W)) pitch += k;
    if (Input::getKey(Key::DownArrow) || Input::getKey(Key::S)) pitch -= k;
    if (yaw != 0 || pitch != 0) orbit(yaw, pitch);

    float z = -Input::mouseScrollDelta().y * kWheelStep;
    if (Input::getKey(Key::Equals)) z -= kZoomPerSecond * dt;
    if (Input::getKey(Key::Minus)) z += kZoomPerSecond * dt;
    // Two fingers: spreading them brings the view nearer.
    if (Input::touchCount() == 2) {
        const float d = glm::distance(Input::getTouch(0).position, Input::getTouch(1).position);
        if (pinch_ > 0) z -= (d - pinch_) * 0.05f;
        pinch_ = d;
    } else {
        pinch_ = -1;
    }
    if (z != 0) zoom(z);
}

void ReplayCamera::lateUpdate() {
    readInput();
    place();
}
