/*
 * Swings one joint between two Euler triples on a sine of its own clock. OnStart turns the
 * authored range into offsets from the joint's rest angles, SetCurrentValue adds those offsets to
 * the present angles to get a new range, and AnimateJoint moves the joint towards the point the
 * clock selects. OnStart has to run before SetCurrentValue: until then the offsets are zero and
 * the range would shrink to a single point.
 */
#include "game/flight/JointsRandomAnimations.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kClockWrap = 100000.0f;
}  // namespace

void JointsRandomAnimations::OnStart() {
    startValue = joint ? joint->localEulerAngles() : engine::Vec3(0);
    minValueDelta = minValue - startValue;
    maxValueDelta = maxValue - startValue;
    // A joint authored with no frequency does not swing; its phase is irrelevant (and the
    // quarter period would be infinite).
    time = frequency > 0 ? engine::random::range(0.0f, kHalfPi / frequency) : 0.0f;
}

void JointsRandomAnimations::SetCurrentValue() {
    startValue = currentValue = joint ? joint->localEulerAngles() : engine::Vec3(0);
    minValue = startValue + minValueDelta;
    maxValue = startValue + maxValueDelta;
}

void JointsRandomAnimations::AnimateJoint(float dt) {
    const float next = time + dt;
    time = next > kClockWrap ? 0.0f : next;
    // Maps the sine's -1..1 to a weight of 0..1. With frequency 2, time 0 gives 0.5 (mid-range)
    // and time 0.785 gives 1 (maxValue).
    const float c = std::clamp(std::sin(frequency * time) * 0.5f + 0.5f, 0.0f, 1.0f);
    currentValue = minValue + (maxValue - minValue) * c;
    // Covers only 10 * dt of the way per step, 0.2 at dt = 0.02, so a joint that is off the swing
    // eases into it; from dt = 0.1 up it lands on the target.
    if (engine::Transform* t = joint.get())
        t->setLocalRotation(engine::nlerp(t->localRotation(), engine::euler(currentValue),
                                          std::clamp(10.0f * dt, 0.0f, 1.0f)));
}

void engine::FieldCodec<JointsRandomAnimations>::read(const Json& j, JointsRandomAnimations& out,
                                                      LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a flutter joint {joint, minValue, maxValue, frequency}");
    // An absent key leaves that field of `out` unchanged.
    if (j.contains("joint")) FieldCodec<Handle<Transform>>::read(j["joint"], out.joint, ctx);
    if (j.contains("minValue")) FieldCodec<Vec3>::read(j["minValue"], out.minValue, ctx);
    if (j.contains("maxValue")) FieldCodec<Vec3>::read(j["maxValue"], out.maxValue, ctx);
    if (j.contains("frequency")) FieldCodec<float>::read(j["frequency"], out.frequency, ctx);
}

engine::Json engine::FieldCodec<JointsRandomAnimations>::write(const JointsRandomAnimations& v,
                                                               SaveContext& ctx) {
    return {{"joint", FieldCodec<Handle<Transform>>::write(v.joint, ctx)},
            {"minValue", FieldCodec<Vec3>::write(v.minValue, ctx)},
            {"maxValue", FieldCodec<Vec3>::write(v.maxValue, ctx)},
            {"frequency", v.frequency}};
}
