/*
 * Steers the live flight from the player's input and keeps its distance and steering record.
 * update stores the scaled input each frame and passes the canopy steering to the flight
 * controller; fixedUpdate turns the stored input into poses and turn calls once per physics step.
 * Opening the parachute stops that step's work, distance included, and leaves canopyInput as the
 * steering still passed on. Completed spins are led back to the normal pose by the completion
 * handler.
 */
#include "game/flight/AviatorManager.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/input/InputManager.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"

namespace {
// The canopy's steering (see canopySteering()).
constexpr float kButtonSteeringGain = 3.0f;  // the on-screen buttons' axis, times this
constexpr float kTiltGain = 3.0f;            // sideways gravity to steering, before the clamp
constexpr float kTiltDeadZone = 0.3f;        // tilt steering below this is none
}  // namespace

// Static, so it can still be read after the manager is gone; awake resets it for the next flight.
AviatorManager::SteeringRecord AviatorManager::record;

// Degrees about the vertical axis in -180..180: 0 along +z, 90 along +x. The level parts of
// forward are enough, as atan2 needs no unit length.
float AviatorManager::heading() const {
    const engine::Vec3 f = transform().forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

void AviatorManager::awake() {
    GameManager::instance().aviatorManager = this;
    controller = getComponent<AviatorController>();
    posController = getComponent<JointsPoseController>();
    // Subscribed before free flight begins, so this runs ahead of the flight controller's own
    // completion handler.
    if (posController)
        posController->OnAnimationComplete.subscribe(
            [this](JointsPoseController& c) { HandleOnAnimationComplete(c); }, lifeToken());
    // Taken now so that the first physics step measures from here and not from the field's initial
    // value.
    previusPosition = transform().position();
    record = SteeringRecord{};
    record.present = true;
    startHeading_ = heading();
    startTime_ = engine().time().time();
}

// Runs on every enabling, so switching the component off and on again also starts score and
// distance afresh.
void AviatorManager::onEnable() {
    GameManager::totalScore = 0;
    GameManager::instance().totoalDistance = 0;
    GameManager::instance().flightStarted();
}

void AviatorManager::update() {
    const float sensitivity = GameSettings::instance().sensitivity();
    verticalInput = InputManager::vertical * sensitivity;
    horizontalInput = InputManager::horizontal * sensitivity;
    // Passed on unscaled by sensitivity, unlike the two inputs above, and still written after the
    // canopy has opened.
    if (AviatorController* c = controller.get()) c->canopyInput = canopySteering();
}

float AviatorManager::canopySteering() const {
    switch (GameSettings::instance().controlType()) {
        case ControlType::UI:
            // Not clamped, so a full press gives 3, beyond the -1..1 of the other control types.
            return InputManager::horizontal * kButtonSteeringGain;
        case ControlType::Gyroscope: {
            const float x = engine::Input::gyroEnabled() ? engine::Input::gyroGravity().x
                                                         : engine::Input::acceleration().x;
            // The dead zone applies after the gain: sideways gravity of 0.05 gives 0.15 and counts
            // as 0, 0.2 gives 0.6, and 0.4 gives 1.2, clamped to 1.
            const float c = std::clamp(x * kTiltGain, -1.0f, 1.0f);
            return std::abs(c) < kTiltDeadZone ? 0.0f : c;
        }
        case ControlType::Mouse:
            // Keys and sticks through the named axes.
            return std::clamp(InputManager::horizontal, -1.0f, 1.0f);
    }
    return 0.0f;
}

void AviatorManager::fixedUpdate() {
    AviatorController* c = controller.get();
    if (!c || c->parachuteIsOpened) return;
    setTotalDistance();
    JointsPoseController* poses = posController.get();
    // The remainder brings the difference into -180..180, so crossing the seam does not look like
    // a full turn: from 170 to -170 is -340, which becomes 20 to the right.
    const float swing = std::remainder(heading() - startHeading_, 360.0f);
    record.headingLeft = std::min(record.headingLeft, swing);
    record.headingRight = std::max(record.headingRight, swing);

    const float v = verticalInput;
    // A held input is issued anew every step; the inJump and inTurn flags make goStraight a single
    // call on release.
    if (v > 0) {
        inJump = true;
        if (poses) poses->SetPose(HandleOnAnimation::Squeeze, v);
        c->turnDown();
    } else if (v < 0) {
        inJump = true;
        if (poses) poses->SetPose(HandleOnAnimation::OpenUp, -v);
        c->turnUp();
    } else if (inJump) {
        inJump = false;
        c->goStraight();
    }

    const float h = horizontalInput;
    if (h > 0) {
        inTurn = true;
        if (poses) poses->SetPose(HandleOnAnimation::RightTurn, 0);
        c->turnRight();
    } else if (h < 0) {
        inTurn = true;
        if (poses) poses->SetPose(HandleOnAnimation::LeftTurn, 0);
        c->turnLeft();
    } else if (inTurn) {
        inTurn = false;
        c->goStraight();
    }
}

// Adds up the path flown step by step, so circling counts in full even when the aviator ends up
// where it began.
void AviatorManager::setTotalDistance() {
    const engine::Vec3 p = transform().position();
    GameManager::instance().totoalDistance += glm::distance(previusPosition, p);
    previusPosition = p;
}

void AviatorManager::StartBoost(float value) {
    AviatorController* c = controller.get();
    if (!c || c->parachuteIsOpened) return;
    c->setBoostVelocity(value);
    ++record.boostRequests;
    // The peak is read back from the controller after the call, so it records the boost actually
    // in force there, not the value asked for.
    record.boostPeak = std::max(record.boostPeak, c->boostForce);
}

void AviatorManager::OpenParachute() {
    AviatorController* c = controller.get();
    if (!c || c->parachuteIsOpened) return;
    // Not while the aviator is still tipping off the ledge: the start of free flight would put
    // the body back into the flying pose under a flag that stops steering and scoring. A tap
    // then is dropped; the canopy opens on the next one.
    if (c->state != HeroState::Fly) return;
    // Nor while the flight is paused (the pause page is up): the key would open it unseen.
    if (engine().time().timeScale() == 0) return;
    // From here the test at the top rejects further calls, so the opening time is written once per
    // flight. It counts in engine time since awake, stand jump included.
    c->parachuteIsOpened = true;
    record.parachuteOpenedAt = engine().time().time() - startTime_;
    if (posController) posController->SetPose(HandleOnAnimation::OpenParachute, 1);
}

// Reads the pose from the manager's own controller, not from the event's argument. A Salto goes on
// to FromSalto and then StopNDrop, one completion at a time; poses not listed stay as they are.
void AviatorManager::HandleOnAnimationComplete(JointsPoseController&) {
    JointsPoseController* poses = posController.get();
    if (!poses) return;
    switch (poses->NewPoseName) {
        case HandleOnAnimation::Salto:
            poses->SetPose(HandleOnAnimation::FromSalto, 1);
            poses->UpdateSpeed = 3.5f;
            break;
        case HandleOnAnimation::RotateLeft:
            poses->SetPose(HandleOnAnimation::FromRotateLeft, 1);
            poses->UpdateSpeed = 3.5f;
            break;
        case HandleOnAnimation::RotateRight:
            poses->SetPose(HandleOnAnimation::FromRotateRight, 1);
            poses->UpdateSpeed = 3.5f;
            break;
        case HandleOnAnimation::TPose:
        case HandleOnAnimation::FromSalto:
        case HandleOnAnimation::FromRotateLeft:
        case HandleOnAnimation::FromRotateRight:
            poses->SetPose(HandleOnAnimation::StopNDrop, 1);
            poses->UpdateSpeed = 4;
            break;
        default:
            break;
    }
}

void AviatorManager::registerType() {
    engine::TypeRegistry::instance()
        .add<AviatorManager>("AviatorManager")
        .field("inTurn", &AviatorManager::inTurn)
        .field("inJump", &AviatorManager::inJump)
        .method("OpenParachute", &AviatorManager::OpenParachute)
        .method("StartBoost", &AviatorManager::StartBoost);
}
