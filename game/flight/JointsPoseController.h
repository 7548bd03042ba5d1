// The aviator's pose controller: holds the stored poses, blends the body's joints from a start
// pose to a target pose once per rendered frame, and tells the flight when a blend starts,
// steps and completes. The flight controller and the aviator manager request poses by name;
// the flight laws and the follow camera read NewPoseName and inAnimate.
//
// Blend clock: PoseTime01 advances by UpdateSpeed per second of frame time; the blend factor is
// the clock clamped to [0, 1]; the blend completes on the first frame the clock is past
// lerpMaxTime, which leaves the joints at exactly factor lerpMaxTime (clamped).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/common/GameTypes.h"
#include "game/flight/JointPose.h"
#include "game/flight/PoseEvent.h"

class JointsPoseController : public engine::Component {
  public:
    PoseEvent OnStartAnimation;     // first frame of a blend
    PoseEvent OnAnimationComplete;  // the frame a blend has passed its end
    PoseEvent OnAnimation;          // after every blend step

    std::vector<JointPosePtr> Poses;  // the pose store (authored)
    JointPosePtr currentPose;         // blend start (runtime only)
    JointPosePtr newPose;             // blend target (runtime only)
    JointList Joints;                 // the joints poses drive; entry i of a pose is Joints[i]
    HandleOnAnimation NewPoseName = HandleOnAnimation::TPose;
    HandleOnAnimation CurrentPoseName = HandleOnAnimation::TPose;
    float PoseTime01 = 0;    // the blend clock
    float UpdateSpeed = 1;   // clock advance per second of frame time
    bool inAnimate = false;  // a blend is running (runtime only)
    float lerpMaxTime = 0;   // clock value after which the blend completes

    float LerpTime() const { return lerpMaxTime; }

    // Blends from the joints' present configuration to the stored pose `poseName`, completing
    // once the clock passes `time01`. Restarts the clock if a blend is running (without a new
    // OnStartAnimation).
    void SetPose(HandleOnAnimation poseName, float time01);
    // The same with the pose's value name as text; a text that names no pose is rejected with
    // an error after the start snapshot is taken (the target stays unchanged).
    void SetPose(const std::string& poseName, float time01);
    // Select the blend target / start from the store (the later of two equal names wins).
    void SetNewPose(HandleOnAnimation poseName);
    void SetCurrentPose(HandleOnAnimation poseName);
    // Makes a snapshot of `joints`, named "Some in " + poseName, the blend start.
    void FixCurrentPose(const std::string& poseName, const JointList& joints);
    // Puts every joint at factor time01 (clamped to [0, 1]) between start and target.
    void LerpPose(float time01);
    // Puts the body into TPose at once at the start of free flight.
    void startFlying();

    // Authoring: capture, replace and drop stored poses.
    void AddPose(const std::string& poseName, const JointList& joints);
    void SavePose(const std::string& PoseName, const JointList& joints);
    void RemovePose(const std::string& PoseName);
    void RemoveAllPoses();
    // The stored pose with this name (the last one, as selection picks), or nullptr.
    JointPosePtr findPose(const std::string& poseName) const;

    // One frame of blending with the given frame time (seconds); update() calls it.
    void blendStep(float frameTime);

    // Drops (with an error naming each) the stored poses whose joint count differs from
    // Joints. Runs when the component is created; call it again after changing Joints.
    void rejectMismatchedPoses();

    static void registerType();

  protected:
    void awake() override;
    void update() override;
};
