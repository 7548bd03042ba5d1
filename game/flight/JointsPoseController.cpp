/*
 * Moves the joints from one pose to another over time. SetPose captures the joints as they stand
 * as the start and picks a named pose as the target; blendStep, run by update, then advances
 * PoseTime01, has LerpPose write the joints and raises the animation events. The blend needs both
 * currentPose and newPose, and does nothing while either is null.
 */
#include "game/flight/JointsPoseController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void JointsPoseController::awake() {
    // Has to come before a pose is chosen, since SetCurrentPose takes whatever Poses holds under
    // the name.
    rejectMismatchedPoses();
    CurrentPoseName = HandleOnAnimation::Idle;
    SetCurrentPose(HandleOnAnimation::Idle);
}

void JointsPoseController::update() {
    blendStep(engine().time().deltaTime());
}

void JointsPoseController::rejectMismatchedPoses() {
    const std::size_t n = Joints.size();
    std::erase_if(Poses, [&](const JointPosePtr& p) {
        if (!p) return true;
        if (p->positions.size() == n && p->rotations.size() == n) return false;
        engine::log::error("pose '" + p->name + "'" +
                           (p->path.empty() ? std::string() : " (" + p->path + ")") + " has " +
                           std::to_string(p->positions.size()) + " joints but '" + name() +
                           "' has " + std::to_string(n) + "; the pose is not used");
        return true;
    });
}

// A name not found in Poses leaves the target and the time as they were. The loop does not stop at
// a match, so among poses of the same name the last one wins.
void JointsPoseController::SetNewPose(HandleOnAnimation poseName) {
    const std::string wanted = nameOf(poseName);
    for (const auto& p : Poses) {
        if (p && p->name == wanted) {
            PoseTime01 = 0;
            NewPoseName = poseName;
            newPose = p;
        }
    }
}

void JointsPoseController::SetCurrentPose(HandleOnAnimation poseName) {
    const std::string wanted = nameOf(poseName);
    for (const auto& p : Poses) {
        if (p && p->name == wanted) {
            PoseTime01 = 0;
            CurrentPoseName = poseName;
            currentPose = p;
        }
    }
}

void JointsPoseController::FixCurrentPose(const std::string& poseName, const JointList& joints) {
    // The snapshot is held by currentPose alone and never enters Poses, so it cannot be found by
    // name. Starting from the joints' real placement lets a new blend interrupt a running one
    // without a jump.
    currentPose = std::make_shared<JointPose>("Some in " + poseName, joints);
    PoseTime01 = 0;
}

void JointsPoseController::SetPose(HandleOnAnimation poseName, float time01) {
    PoseTime01 = 0;
    // Measured in units of PoseTime01, not seconds: with UpdateSpeed 2, a value of 1 is reached
    // after half a second.
    lerpMaxTime = time01;
    FixCurrentPose(nameOf(poseName) + "Fixed", Joints);
    SetNewPose(poseName);
}

void JointsPoseController::SetPose(const std::string& poseName, float time01) {
    PoseTime01 = 0;
    lerpMaxTime = time01;
    FixCurrentPose(poseName + "Fixed", Joints);
    HandleOnAnimation value;
    if (!parseName(poseName, value)) {
        engine::log::error("SetPose: '" + poseName + "' is not a pose name");
        return;
    }
    SetNewPose(value);
}

void JointsPoseController::LerpPose(float time01) {
    if (!currentPose || !newPose) return;
    // The last step of a blend can carry the time past 1; without the clamp the joints would swing
    // beyond the target.
    const float f = std::clamp(time01, 0.0f, 1.0f);
    // A pose that does not match the joint list is rejected at load; the bounds here keep a
    // pose made in code with another joint list from reading or writing past any array.
    const std::size_t n =
        std::min({newPose->positions.size(), newPose->rotations.size(),
                  currentPose->positions.size(), currentPose->rotations.size(), Joints.size()});
    for (std::size_t i = 0; i < n; ++i) {
        engine::Transform* joint = Joints[i].get();
        if (!joint) continue;
        const engine::Vec3& a = currentPose->positions[i];
        const engine::Vec3& b = newPose->positions[i];
        // For example, from 2 to 6 with f = 0.25 gives 2 + 0.25 * 4 = 3.
        joint->setLocalPosition(a + f * (b - a));
        joint->setLocalRotation(engine::nlerp(currentPose->rotations[i], newPose->rotations[i], f));
    }
}

void JointsPoseController::blendStep(float frameTime) {
    if (!currentPose || !newPose) return;
    // With lerpMaxTime 1, UpdateSpeed 2 and frames of 0.25 s the time goes 0.5, 1, 1.5: exactly 1
    // still passes the test, the third step is clamped to the target, and the fourth call
    // completes the blend.
    if (PoseTime01 <= lerpMaxTime) {
        // Raised once per run: a SetPose during a blend restarts the time but leaves inAnimate
        // set, so no second start is announced.
        if (!inAnimate) {
            OnStartAnimation.raise(*this);
            inAnimate = true;
        }
        PoseTime01 = PoseTime01 + UpdateSpeed * frameTime;
        LerpPose(PoseTime01);
        OnAnimation.raise(*this);
    } else if (inAnimate) {
        if (OnAnimationComplete.hasHandlers()) {
            // The last step may have overshot, say to 0.6 with lerpMaxTime 0.5; this puts the
            // joints at the end value before the handlers see them.
            LerpPose(lerpMaxTime);
            OnAnimationComplete.raise(*this);
        }
        // Cleared after the handlers, so a blend that one of them starts announces itself on its
        // next step.
        inAnimate = false;
    }
}

// Makes TPose both ends of the blend, so LerpPose(0) puts the joints there at once and the steps
// that follow hold them.
void JointsPoseController::startFlying() {
    CurrentPoseName = HandleOnAnimation::TPose;
    SetCurrentPose(HandleOnAnimation::TPose);
    NewPoseName = CurrentPoseName;
    SetNewPose(NewPoseName);
    LerpPose(0);
}

void JointsPoseController::AddPose(const std::string& poseName, const JointList& joints) {
    for (const auto& p : Poses)
        if (p && p->name == poseName) return;
    Poses.push_back(std::make_shared<JointPose>(poseName, joints));
}

// The old pose must go first, because AddPose ignores a name already in use.
void JointsPoseController::SavePose(const std::string& PoseName, const JointList& joints) {
    RemovePose(PoseName);
    AddPose(PoseName, joints);
}

void JointsPoseController::RemovePose(const std::string& PoseName) {
    auto it = std::find_if(Poses.begin(), Poses.end(),
                           [&](const JointPosePtr& p) { return p && p->name == PoseName; });
    if (it == Poses.end()) return;
    // A removed pose is also dropped as an end of the blend, which halts blending until another is
    // set. This has to precede the erase, which invalidates the iterator.
    if (currentPose == *it) currentPose.reset();
    if (newPose == *it) newPose.reset();
    Poses.erase(it);
}

void JointsPoseController::RemoveAllPoses() {
    Poses.clear();
    currentPose.reset();
    newPose.reset();
}

// Returns the last match, the same one SetNewPose would choose, or null if there is none.
JointPosePtr JointsPoseController::findPose(const std::string& poseName) const {
    JointPosePtr found;
    for (const auto& p : Poses)
        if (p && p->name == poseName) found = p;
    return found;
}

void JointsPoseController::registerType() {
    engine::TypeRegistry::instance()
        .add<JointsPoseController>("JointsPoseController")
        .field("Poses", &JointsPoseController::Poses)
        .field("Joints", &JointsPoseController::Joints)
        .field("NewPoseName", &JointsPoseController::NewPoseName)
        .field("CurrentPoseName", &JointsPoseController::CurrentPoseName)
        .field("PoseTime01", &JointsPoseController::PoseTime01)
        .field("UpdateSpeed", &JointsPoseController::UpdateSpeed)
        .field("lerpMaxTime", &JointsPoseController::lerpMaxTime)
        .method("startFlying", &JointsPoseController::startFlying)
        .method("RemoveAllPoses", &JointsPoseController::RemoveAllPoses);
}
