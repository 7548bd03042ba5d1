/*
 * Flies a helicopter out from its parked pose and puts it back. HelicopterRide flips the pilot's
 * fly flag; PilotController moves craft and camera in fixedUpdate and, at the end of that step,
 * compares fly with _fly to catch a change. The steering read there drives both the animator's
 * bank and the idle coroutine, which stops waiting once it sees steering. The camera rig found in
 * awake is what later changes of fly rearrange. The smaller components place an object in the
 * world, switch scenes or draw a debug box.
 */
#include "game/world/PilotController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/world/ObjectRotation.h"
#include "game/world/Vector3Extension.h"
#include "game/world/VectorOperator.h"
#include "game/world/WorldBuilder.h"

using engine::Vec3;

void HelicopterAnimator::SetFloat(const std::string& name, float value) {
    if (name == "turn") turn_ = value;
}
void HelicopterAnimator::SetBool(const std::string& name, bool value) {
    if (name != "revert") return;
    // Only a change from false to true restarts the look round's clock, so setting true again does
    // not make the sine jump.
    if (value && !revert_) revertTime_ = 0;
    revert_ = value;
}
float HelicopterAnimator::GetFloat(const std::string& name) const {
    return name == "turn" ? turn_ : 0.0f;
}
bool HelicopterAnimator::GetBool(const std::string& name) const {
    return name == "revert" && revert_;
}

void HelicopterAnimator::update() {
    const float dt = engine().time().deltaTime();
    // Ease toward the bank the steering asks for, and toward the look round.
    const float k = std::min(1.0f, 4.0f * dt);
    // The steering is clamped because tilt and keys add up and can pass 1. With dt 0.02, k is
    // 0.08, so full steering moves the bank from 0 to 1.44 of its 18 degrees in one frame.
    bank_ += (std::clamp(turn_, -1.0f, 1.0f) * maxBank - bank_) * k;
    revertTime_ += dt;
    // The clock starts from 0 with the flag, so the sine starts from the centre; one full swing
    // left and right takes about 4.8 seconds.
    const float wantYaw = revert_ ? lookRound * std::sin(revertTime_ * 1.3f) : 0.0f;
    yaw_ += (wantYaw - yaw_) * std::min(1.0f, 2.0f * dt);
    if (body) body->transform().setLocalRotation(engine::euler(0, yaw_, -bank_));
}

void HelicopterAnimator::registerType() {
    engine::TypeRegistry::instance()
        .add<HelicopterAnimator>("HelicopterAnimator")
        .field("body", &HelicopterAnimator::body)
        .field("maxBank", &HelicopterAnimator::maxBank)
        .field("lookRound", &HelicopterAnimator::lookRound);
}

void PilotController::awake() {
    // Starts as the opposite of fly, so the first fixedUpdate sees a change and sets up the parked
    // or flying state once.
    _fly = !fly;
    if (!cameraTransform) return;
    // The search starts at the camera itself and takes the nearest object with an ObjectRotation.
    // Without one, cameraRotator stays empty and the pivot is never given another parent.
    for (engine::Transform* t = &cameraTransform->transform(); t; t = t->parent())
        if (t->object().getComponent<ObjectRotation>()) {
            cameraRotator = engine::Handle<engine::Object>(&t->object());
            break;
        }
    // The pivot is what moves between parents, so the camera's own local start position keeps its
    // meaning wherever the pivot hangs.
    if (engine::Transform* p = cameraTransform->transform().parent())
        cameraPivot = engine::Handle<engine::Object>(&p->object());
    cameraStartPosition = cameraTransform->transform().localPosition();
}

// localPos is the camera's place as seen from the helicopter at this moment; fixedUpdate turns it
// back into the world point the camera follows.
void PilotController::start() {
    pilotStartPosition = transform().localPosition();
    animator = engine::Handle<HelicopterAnimator>(getComponent<HelicopterAnimator>());
    engine::Input::setGyroEnabled(true);
    if (cameraTransform)
        localPos =
            Vector3Extension::ToLocalPosition(cameraTransform->transform().position(), transform());
    startSequence(idleCycle());
}

// Alternates a wait of 5 to 7 seconds with a look round of 3 to 5. Steering cuts either short at
// the next frame end, because both loops test it before the clock.
engine::Sequence PilotController::idleCycle() {
    for (;;) {
        time = 0;
        dTime = engine::random::range(5.0f, 7.0f);
        while (!steering() && time < dTime) {
            co_await engine::endOfFrame();
            time += engine().time().deltaTime();
        }
        if (!steering()) {
            if (animator) animator->SetBool("revert", true);
            time = 0;
            dTime = engine::random::range(3.0f, 5.0f);
            while (!steering() && time < dTime) {
                co_await engine::endOfFrame();
                time += engine().time().deltaTime();
            }
        } else {
            time = 0;
            dTime = engine::random::range(3.0f, 5.0f);
        }
        if (animator) animator->SetBool("revert", false);
        // While steering is held neither inner loop suspends, so without this await the endless
        // loop would never give the frame back.
        co_await engine::endOfFrame();  // the next round starts with the next frame
    }
}

void PilotController::fixedUpdate() {
    const float step = engine().time().fixedDeltaTime();
    // A tilt of 0.5 with a key at 1 gives 1.5. The yaw below uses that sum as it is, while the
    // animator clamps it for the bank.
    turn = engine::Input::gyroGravity().x + engine::Input::getAxis("Horizontal");
    if (animator) animator->SetFloat("turn", turn);
    if (fly) {
        transform().rotateLocal(engine::angleAxis(10 * step * turn, engine::axis::up));
        // The craft sinks a quarter of the distance it flies: speed 8 and a step of 0.02 give 0.16
        // forward and 0.04 down.
        transform().translate(speed * step * (transform().forward() - 0.25f * engine::axis::up));
        if (engine::Object* cam = cameraTransform.get()) {
            engine::Transform& c = cam->transform();
            const Vec3 target = Vector3Extension::ToWordPosition(localPos, transform());
            // A fraction above 1 would throw the camera past its target. A posDamp of 5 with a
            // step of 0.02 closes a tenth of the gap per step.
            const float kp = std::clamp(posDamp * step, 0.0f, 1.0f);
            c.setPosition(c.position() + (target - c.position()) * kp);
            // Without a cameraView, rot keeps its value, which starts as the identity.
            if (cameraView) rot = engine::lookRotation(cameraView->transform().forward());
            const float kr = std::clamp(rotDamp * step, 0.0f, 1.0f);
            engine::Quat from = c.rotation();
            // A quaternion and its negative are the same rotation, but blending two with a
            // negative dot can pass near zero length, where normalizing breaks down.
            if (glm::dot(from, rot) < 0) from = -from;  // the short way round
            c.setRotation(glm::normalize(from * (1 - kr) + rot * kr));
        }
    }
    // Everything below runs once per change of fly, not once per step.
    if (fly == _fly) return;
    _fly = fly;
    if (fly) {
        // In flight the pivot hangs beside the rotator rather than under it, so the stand's spin
        // does not drag the camera along.
        if (cameraPivot && cameraRotator)
            cameraPivot->transform().setParent(cameraRotator->transform().parent(), true);
        if (uiPanel) uiPanel->setActive(false);
    } else {
        if (cameraPivot && cameraRotator)
            cameraPivot->transform().setParent(&cameraRotator->transform(), true);
        transform().setLocalPosition(pilotStartPosition);
        // The identity, written w first. HelicopterRide::update tests for exactly this rotation
        // and for the position set just above.
        transform().setLocalRotation({1, 0, 0, 0});
        if (engine::Object* cam = cameraTransform.get()) {
            cam->transform().setLocalPosition(cameraStartPosition);
            cam->transform().setLocalRotation({1, 0, 0, 0});
        }
        if (uiPanel) uiPanel->setActive(true);
    }
}

void PilotController::registerType() {
    engine::TypeRegistry::instance()
        .add<PilotController>("PilotController")
        .field("speed", &PilotController::speed)
        .field("cameraTransform", &PilotController::cameraTransform)
        .field("uiPanel", &PilotController::uiPanel)
        .field("posDamp", &PilotController::posDamp)
        .field("rotDamp", &PilotController::rotDamp)
        .field("cameraView", &PilotController::cameraView)
        .field("fly", &PilotController::fly);
}

// The angles are in degrees, so the main rotor makes about 3 turns a second and the other about
// 2.4.
void HelicopterRotor::update() {
    const float dt = engine().time().deltaTime();
    if (mainRotor)
        mainRotor->transform().rotateLocal(engine::angleAxis(1100 * dt, engine::axis::up));
    if (trialRotor)
        trialRotor->transform().rotateLocal(engine::angleAxis(850 * dt, engine::axis::right));
}

void HelicopterRotor::registerType() {
    engine::TypeRegistry::instance()
        .add<HelicopterRotor>("HelicopterRotor")
        .field("mainRotor", &HelicopterRotor::mainRotor)
        .field("trialRotor", &HelicopterRotor::trialRotor);
}

// One record for the whole process, reset by start, so it outlives the component and tells of the
// latest ride.
HelicopterRide::Record HelicopterRide::last;

void HelicopterRide::start() {
    if (flightPanel) flightPanel->setActive(flying());
    last = {};
    last.present = true;
}

// Only sets the flag; the camera and panel change in the pilot's next fixed step. A call while
// already flying neither restarts the flight clock nor counts again.
void HelicopterRide::TakeOff() {
    if (!pilot || pilot->fly) return;
    pilot->fly = true;
    airborne_ = 0;
    ++last.takeOffs;
    if (flightPanel) flightPanel->setActive(true);
}

// The guard counts a flight's landing once, whether the method or the time limit in update ends
// it.
void HelicopterRide::Land() {
    if (!pilot || !pilot->fly) return;
    pilot->fly = false;
    ++last.landings;
    if (flightPanel) flightPanel->setActive(false);
}

void HelicopterRide::update() {
    if (PilotController* p = pilot.get()) {
        const engine::Transform& t = p->transform();
        // Compared exactly, with no tolerance: landing assigns these values outright instead of
        // easing toward them.
        last.atStart = t.localPosition() == p->pilotStartPosition &&
                       t.localRotation() == engine::Quat(1, 0, 0, 0);
        if (p->cameraTransform)
            last.cameraAtStart =
                p->cameraTransform->transform().localPosition() == p->cameraStartPosition &&
                p->cameraRotator && p->cameraPivot &&
                p->cameraPivot->transform().parent() == &p->cameraRotator->transform();
        last.pickerShown = p->uiPanel && p->uiPanel->activeInHierarchy();
        if (p->fly)
            last.maxDistance =
                std::max(last.maxDistance, glm::length(t.localPosition() - p->pilotStartPosition));
    }
    if (!flying()) return;
    airborne_ += engine().time().deltaTime();
    // A limit of 0 or less turns the automatic landing off, leaving it to a call of Land.
    if (flightSeconds > 0 && airborne_ >= flightSeconds) Land();
}

void HelicopterRide::registerType() {
    engine::TypeRegistry::instance()
        .add<HelicopterRide>("HelicopterRide")
        .field("pilot", &HelicopterRide::pilot)
        .field("flightPanel", &HelicopterRide::flightPanel)
        .field("flightSeconds", &HelicopterRide::flightSeconds)
        .method("TakeOff", &HelicopterRide::TakeOff)
        .method("Land", &HelicopterRide::Land);
}

// Reads the plan once, in awake, so the builder must be current by then; otherwise the object
// stays where it was placed.
void WorldAnchor::awake() {
    WorldBuilder* w = WorldBuilder::current();
    if (!w) return;
    const engine::Quat heading = engine::euler(0, w->plan().heading, 0);
    // The offset is turned before it is added, so its axes follow the jump's heading rather than
    // the world's.
    transform().setPosition(w->plan().jumpOff + heading * offset);
    transform().setRotation(heading);
}

void WorldAnchor::registerType() {
    engine::TypeRegistry::instance()
        .add<WorldAnchor>("WorldAnchor")
        .field("offset", &WorldAnchor::offset);
}

void HelipadExit::toMenu() {
    // The flag is never cleared, so the button and the back key together start one load.
    if (leaving_) return;
    leaving_ = true;
    SceneLoaderScript::loadScene(MainScenes::Menu);
}

void HelipadExit::update() {
    if (engine::Input::backPressed()) toMenu();
}

void HelipadExit::registerType() {
    engine::TypeRegistry::instance()
        .add<HelipadExit>("HelipadExit")
        .method("toMenu", &HelipadExit::toMenu);
}

void HelipadEntrance::open() {
    engine().scenes().loadSceneAsync("Helipad");
}

void HelipadEntrance::registerType() {
    engine::TypeRegistry::instance()
        .add<HelipadEntrance>("HelipadEntrance")
        .method("open", &HelipadEntrance::open);
}

void GizmoBox::update() {
    VectorOperator::DrawGizmosCube(transform());
}

void GizmoBox::registerType() {
    engine::TypeRegistry::instance().add<GizmoBox>("GizmoBox");
}
