/*
 * Steers the aviator along a set slope by comparing the nose's vertical component with a band
 * around glideSlope each physics step. Control starts once gliding_ is set, either by the pose
 * completion handler or by fixedUpdate finding the flight already past its TPose, and ends when
 * the parachute opens. The parachute timer runs beside it and shares only the controller and its
 * parachuteIsOpened flag.
 */
#include "game/flight/FlightRangePilot.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/input/InputManager.h"

void FlightRangePilot::awake() {
    controller_ = getComponent<AviatorController>();
    poses_ = getComponent<JointsPoseController>();
    if (poses_)
        poses_->OnAnimationComplete.subscribe(
            [this](JointsPoseController& c) { onPoseComplete(c); }, lifeToken());
}

void FlightRangePilot::start() {
    if (openParachuteAfter > 0) startSequence(parachuteTimer());
}

void FlightRangePilot::onPoseComplete(JointsPoseController& c) {
    switch (c.NewPoseName) {
        case HandleOnAnimation::TPose:
        case HandleOnAnimation::FromSalto:
        case HandleOnAnimation::FromRotateLeft:
        case HandleOnAnimation::FromRotateRight:
            c.SetPose(HandleOnAnimation::StopNDrop, 1);
            c.UpdateSpeed = 4;
            gliding_ = true;
            break;
        default:
            break;
    }
}

void FlightRangePilot::fixedUpdate() {
    AviatorController* c = controller_.get();
    // The opening TPose may have been answered by the aviator manager before this pilot saw it.
    if (c && poses_ && c->state == HeroState::Fly &&
        poses_->NewPoseName != HandleOnAnimation::TPose)
        gliding_ = true;
    if (!c || !poses_ || !gliding_ || c->parachuteIsOpened) return;
    // The player's steering wins: the pilot lets go while an axis is held and for a moment
    // after, then brings the glide back to its slope.
    if (InputManager::vertical != 0 || InputManager::horizontal != 0) {
        // Rewritten on every step with input, so the countdown starts only after release. Dropping
        // inJump_ cancels the goStraight this pilot still owed, which would otherwise cut into the
        // player's steering.
        handBack_ = handBackSeconds;
        inJump_ = false;
        return;
    }
    if (handBack_ > 0) {
        handBack_ -= engine().time().fixedDeltaTime();
        return;
    }
    const float fy = transform().forward().y;
    // With the defaults the nose is raised below -0.34 and lowered above -0.26; between them
    // nothing is turned, which keeps the pilot from hunting around the slope.
    if (fy < glideSlope - tolerance) {
        inJump_ = true;
        poses_->SetPose(HandleOnAnimation::OpenUp, 0.5f);
        c->turnUp();
    } else if (fy > glideSlope + tolerance) {
        inJump_ = true;
        poses_->SetPose(HandleOnAnimation::Squeeze, 0.5f);
        c->turnDown();
    } else if (inJump_) {
        // Cleared first so that goStraight is called once on entering the band, not on every step
        // inside it.
        inJump_ = false;
        c->goStraight();
    }
}

engine::Sequence FlightRangePilot::parachuteTimer() {
    co_await engine::waitSeconds(openParachuteAfter);
    // Looked up after the wait, because the controller may have gone or the parachute been opened
    // in the meantime.
    AviatorController* c = controller_.get();
    if (!c || !poses_ || c->parachuteIsOpened) co_return;
    // From here on fixedUpdate returns early, so no steering pose of this pilot replaces the
    // canopy pose.
    c->parachuteIsOpened = true;
    poses_->SetPose(HandleOnAnimation::OpenParachute, 1);
}

void FlightRangePilot::registerType() {
    engine::TypeRegistry::instance()
        .add<FlightRangePilot>("FlightRangePilot")
        .field("glideSlope", &FlightRangePilot::glideSlope)
        .field("tolerance", &FlightRangePilot::tolerance)
        .field("openParachuteAfter", &FlightRangePilot::openParachuteAfter)
        .field("handBackSeconds", &FlightRangePilot::handBackSeconds);
}
