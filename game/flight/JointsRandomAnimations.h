// The flutter of one limb joint while no pose blend runs: the joint swings between two Euler
// triples at its own frequency. The flight controller holds one record per fluttering joint,
// starts them when free flight begins and re-bases their ranges after every pose blend.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

struct JointsRandomAnimations {
    engine::Handle<engine::Transform> joint;  // the joint that flutters (authored)
    float time = 0;                           // flutter clock (s)
    engine::Vec3 startValue{0};     // the joint's Euler angles when the range was last re-based
    engine::Vec3 minValue{0};       // one end of the range (parent-relative Euler degrees)
    engine::Vec3 maxValue{0};       // the other end
    engine::Vec3 currentValue{0};   // flutter target of the last step
    float frequency = 1;            // angular frequency (radians per second)
    engine::Vec3 minValueDelta{0};  // minValue - startValue
    engine::Vec3 maxValueDelta{0};  // maxValue - startValue

    // At the start of free flight: records the rest angles and the range's offsets from them,
    // and starts the clock at a random phase so that the joints do not flutter in step.
    void OnStart();
    // After a pose blend: the range keeps its offsets but is re-based on the present angles.
    void SetCurrentValue();
    // One flutter step of `dt` seconds (the physics step).
    void AnimateJoint(float dt);
};

// Scene files: {"joint": "<object id>", "minValue": [x,y,z], "maxValue": [x,y,z],
// "frequency": f}.
template <>
struct engine::FieldCodec<JointsRandomAnimations> {
    static void read(const Json& j, JointsRandomAnimations& out, LoadContext& ctx);
    static Json write(const JointsRandomAnimations& v, SaveContext& ctx);
};
