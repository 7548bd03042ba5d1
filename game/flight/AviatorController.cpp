#include "game/flight/AviatorController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/state/GameManager.h"

namespace {
// ---- the stand jump ----------------------------------------------------------------------------
constexpr float kJumpSeconds = 1.25f;
constexpr float kJumpPitch = 50.0f;       // degrees nose down over the jump
constexpr float kJumpDrop = 1.3f;         // units per second down the body's up axis
constexpr float kJumpBackDrift = 0.1f;    // units per second backwards
constexpr float kFreeFlightSink = -5.0f;  // nextVelocityY and nextVelocityZ as free flight begins
constexpr float kFreeFlightForward = 5.0f;
constexpr float kColliderAfter = 3.0f;  // seconds of free flight before the body can touch
// ---- the flight step ---------------------------------------------------------------------------
constexpr float kSpeedFactor = 3.0f;  // the body moves at this times the speed parameters
constexpr float kClockWrap = 100000.0f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kArmFlutterShare = 0.75f;  // the arm wings ripple at this share of the legs'
constexpr float kCanopyShrunk = 0.01f;     // the canopy's scale until it opens
constexpr float kNoseVertical = 0.1f;      // a nose with less level part points straight down or up
constexpr float kCanopyGrowth = 2.5f;      // share of its scale the opening canopy grows per second
// ---- the speed sampler -------------------------------------------------------------------------
constexpr float kSampleSeconds = 0.3f;
constexpr float kSpeedPerUnit = 4.0f;      // units moved in one sample to km/h shown
constexpr float kHeightBase = 3500.0f;     // height 0 is at world y = -kHeightBase
constexpr float kHeightPerUnit = 2.0f;     // units above kHeightBase to metres shown
constexpr float kSpeedSampleMax = 300.0f;  // samples this fast count for neither best nor average
constexpr float kAverageAbove = 50.0f;     // only samples above this enter the average
constexpr float kAverageWeight = 0.5f;     // the new sample's share of the running average
}  // namespace

float AviatorController::dt() const {
    return engine().time().fixedDeltaTime();
}

void AviatorController::moveBodyTo(const engine::Vec3& position) {
    if (engine::Rigidbody* body = thisRigidbody.get())
        body->movePosition(position);
    else
        transform().setPosition(position);
}

void AviatorController::turnBodyTo(const engine::Quat& rotation) {
    if (engine::Rigidbody* body = thisRigidbody.get())
        body->moveRotation(rotation);
    else
        transform().setRotation(rotation);
}

void AviatorController::setCanopyVisible(bool visible) {
    canopyShown_ = visible;
    if (!parachute || parachute->childCount() == 0) return;
    // The canopy's look (its cloth and lines) is drawn by the renderers of the first child.
    for (auto* r :
         parachute->child(0)->object().getComponentsInChildren<engine::MeshRenderer>(true))
        r->setEnabled(visible);
}

bool AviatorController::canopyVisible() const {
    return canopyShown_;
}

void AviatorController::awake() {
    setCanopyVisible(false);
    boxCollider = getComponent<engine::BoxCollider>();
    thisJointsPoseController = getComponent<JointsPoseController>();
    thisRigidbody = getComponent<engine::Rigidbody>();
    if (boxCollider) boxCollider->setEnabled(false);
    if (!posController) posController = thisJointsPoseController;
    if (!root) root = &transform();
}

void AviatorController::start() {
    // The flight starts here: the first speed sample measures from this spot, and the display
    // shows this flight's numbers from its first frame, not the last flight's.
    previusPosition = transform().position();
    GameManager::currentSpeed = 0;
    GameManager::currentHeight = (previusPosition.y + kHeightBase) * kHeightPerUnit;
    startSequence(standJumpSequence());
    startSequence(speedSampler());
    GameManager::instance().refreshUIController();
}

void AviatorController::StandJump() {
    startSequence(standJumpSequence());
}

engine::Sequence AviatorController::standJumpSequence() {
    float elapsed = 0;
    const engine::Quat initial = transform().rotation();
    const engine::Quat target = initial * engine::angleAxis(kJumpPitch, engine::axis::right);
    while (elapsed < kJumpSeconds) {
        const float step = dt();
        turnBodyTo(engine::slerp(initial, target, elapsed / kJumpSeconds));
        const engine::Vec3 drift = root->up() * -kJumpDrop - root->forward() * kJumpBackDrift;
        moveBodyTo(transform().position() + drift * step);
        elapsed += step;
        co_await engine::nextPhysicsStep();
    }
    turnBodyTo(target);
    initialize();
    nextVelocityY = kFreeFlightSink;
    nextVelocityZ = kFreeFlightForward;
    co_await engine::waitSeconds(kColliderAfter);
    // From here on the body can touch the terrain and the trigger zones.
    if (boxCollider) boxCollider->setEnabled(true);
}

void AviatorController::initialize() {
    engine::log::info("aviator initialize");
    state = HeroState::Fly;
    if (thisJointsPoseController) thisJointsPoseController->startFlying();

    if (parachute) {
        parachuteStrSqale = parachute->localScale();
        parachute->setLocalScale(engine::Vec3(kCanopyShrunk));
    }

    hipSuitPoints.clear();
    hipSuitRotations.clear();
    if (hipSuit) {
        for (engine::Transform* p : hipSuit->children()) {
            hipSuitPoints.emplace_back(p);
            hipSuitRotations.push_back(p->localEulerAngles());
        }
    }
    armSuitRotations.clear();
    for (const auto& a : armSuits)
        armSuitRotations.push_back(a ? a->localEulerAngles() : engine::Vec3(0));

    for (auto& j : joints) j.OnStart();

    if (posController) {
        posController->OnStartAnimation.subscribe(
            [this](JointsPoseController& c) { onPoseStart(c); }, lifeToken());
        posController->OnAnimationComplete.subscribe(
            [this](JointsPoseController& c) { onPoseComplete(c); }, lifeToken());
    }
}

void AviatorController::onPoseStart(JointsPoseController&) {
    if (posController && posController->NewPoseName == HandleOnAnimation::OpenParachute)
        setCanopyVisible(true);
}

void AviatorController::onPoseComplete(JointsPoseController&) {
    if (posController && posController->NewPoseName == HandleOnAnimation::OpenParachute)
        setCanopyVisible(true);
    SetCurrentState();
}

void AviatorController::SetCurrentState() {
    for (auto& j : joints) j.SetCurrentValue();
}

void AviatorController::SetDefaultRotations() {
    for (auto& j : joints) {
        const engine::Vec3 e = j.joint ? j.joint->localEulerAngles() : engine::Vec3(0);
        j.minValue = e;
        j.maxValue = e;
    }
}

void AviatorController::fixedUpdate() {
    if (state == HeroState::Fly) flyingUpdate();
}

void AviatorController::flyingUpdate() {
    const float step = dt();
    if (parachuteIsOpened) growParachute();

    const float next = time + step;
    time = next > kClockWrap ? 0.0f : next;

    // The suit ripples all the time, also while a pose blends.
    for (std::size_t i = 0; i < hipSuitPoints.size() && i < hipSuitRotations.size(); ++i) {
        engine::Transform* p = hipSuitPoints[i].get();
        if (!p) continue;
        const engine::Vec3& r = hipSuitRotations[i];
        const float a =
            suitMagnitude * std::sin(suitFrequency * time + static_cast<float>(i)) * kQuarterTurn;
        p->setLocalRotation(engine::euler(r.x + a, r.y, r.z));
    }
    for (std::size_t i = 0; i < armSuits.size() && i < armSuitRotations.size(); ++i) {
        engine::Transform* p = armSuits[i].get();
        if (!p) continue;
        const engine::Vec3& r = armSuitRotations[i];
        const float a = suitMagnitude * kArmFlutterShare *
                        std::sin(suitFrequency * time + static_cast<float>(i)) * kQuarterTurn;
        p->setLocalRotation(engine::euler(r.x + a, r.y, r.z));
    }

    // The limbs only flutter between blends; a blend owns the joints while it runs.
    if (posController && !posController->inAnimate)
        for (auto& j : joints) j.AnimateJoint(step);

    PoseControl();
    RotationControl();
    SpeedControl();
    const bool canopy =
        posController && posController->NewPoseName == HandleOnAnimation::OpenParachute;
    if (canopy && !canopyHeadingSet_) {
        // The aviator hangs under the canopy and goes on the way it was heading.
        canopyHeading_ = levelHeading();
        canopyHeadingSet_ = true;
    }
    if (rotationY != 0.0f) {
        const engine::Quat yaw = engine::angleAxis(rotationY * step, engine::axis::up);
        turnBodyTo(yaw * transform().rotation());
        canopyHeading_ = yaw * canopyHeading_;
    }

    const engine::Vec3 up = engine::axis::up;
    if (canopy)
        velocity_ = kSpeedFactor * (up * velocityY + canopyHeading_ * velocityZ);
    else
        velocity_ = kSpeedFactor * (up * velocityY + root->forward() * velocityZ);

    moveBodyTo(transform().position() + velocity_ * step);
}

engine::Vec3 AviatorController::levelHeading() const {
    const engine::Vec3 f = root->forward();
    engine::Vec3 h{f.x, 0, f.z};
    if (glm::length(h) < kNoseVertical) {
        // Nose straight down: the belly faces the way; straight up: the back does.
        const engine::Vec3 u = root->up() * (f.y < 0 ? 1.0f : -1.0f);
        h = {u.x, 0, u.z};
    }
    return glm::length(h) > 1e-6f ? glm::normalize(h) : engine::Vec3(0, 0, 1);
}

void AviatorController::growParachute() {
    if (!parachute) return;
    const engine::Vec3 s = parachute->localScale();
    if (glm::length(s) < glm::length(parachuteStrSqale))
        parachute->setLocalScale(s * (1.0f + kCanopyGrowth * dt()));
    else
        parachute->setLocalScale(parachuteStrSqale);
}

engine::Sequence AviatorController::speedSampler() {
    for (;;) {
        co_await engine::waitSeconds(kSampleSeconds);
        sampleSpeed();
    }
}

void AviatorController::sampleSpeed() {
    const engine::Vec3 p = transform().position();
    const float d = glm::length(p - previusPosition);
    previusPosition = p;
    GameManager::currentSpeed = d * kSpeedPerUnit;
    GameManager::currentHeight = (p.y + kHeightBase) * kHeightPerUnit;
    if (GameManager::currentSpeed < kSpeedSampleMax) {
        if (GameManager::currentSpeed > GameManager::bestSpeed)
            GameManager::bestSpeed = GameManager::currentSpeed;
        if (GameManager::currentSpeed > kAverageAbove)
            GameManager::averageSpeed =
                (GameManager::currentSpeed + GameManager::averageSpeed) * kAverageWeight;
    }
}

void AviatorController::registerType() {
    engine::TypeRegistry::instance()
        .add<AviatorController>("AviatorController")
        .field("posController", &AviatorController::posController)
        .field("root", &AviatorController::root)
        .field("joints", &AviatorController::joints)
        .field("hipSuit", &AviatorController::hipSuit)
        .field("armSuits", &AviatorController::armSuits)
        .field("suitFrequency", &AviatorController::suitFrequency)
        .field("suitMagnitude", &AviatorController::suitMagnitude)
        .field("parachute", &AviatorController::parachute)
        .field("state", &AviatorController::state)
        .method("StandJump", &AviatorController::StandJump)
        .method("initialize", &AviatorController::initialize)
        .method("SetCurrentState", &AviatorController::SetCurrentState)
        .method("SetDefaultRotations", &AviatorController::SetDefaultRotations)
        .method("goStraight", &AviatorController::goStraight)
        .method("turnUp", &AviatorController::turnUp)
        .method("turnDown", &AviatorController::turnDown)
        .method("turnLeft", &AviatorController::turnLeft)
        .method("turnRight", &AviatorController::turnRight)
        .method("setBoostVelocity", &AviatorController::setBoostVelocity);
}
