// The joint hierarchy RagdollDef::humanoid() expects (Hips ... RightLowerLeg), T-posed and
// 4.5 units tall, built under `root`. Shared by the physics tests and the physics benchmark.
#pragma once

#include <string>

#include "engine/core/Engine.h"

namespace physics_test {

inline engine::Object* buildHumanoidJoints(engine::Engine& e, engine::Object* root) {
    auto add = [&](const std::string& name, engine::Object* parent, const engine::Vec3& local) {
        auto* o = e.createObject(name);
        o->transform().setParent(&parent->transform(), false);
        o->transform().setLocalPosition(local);
        return o;
    };
    auto* hips = add("Hips", root, {0, 0, 0});
    auto* spine = add("Spine", hips, {0, 0.45f, 0});
    auto* chest = add("Chest", spine, {0, 0.45f, 0});
    auto* neck = add("Neck", chest, {0, 0.5f, 0});
    add("Head", neck, {0, 0.25f, 0});
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "Left" : "Right";
        auto* ua = add(s + "UpperArm", chest, {0.4f * side, 0.35f, 0});
        auto* la = add(s + "LowerArm", ua, {0.7f * side, 0, 0});
        add(s + "Hand", la, {0.65f * side, 0, 0});
        auto* ul = add(s + "UpperLeg", hips, {0.25f * side, -0.15f, 0});
        add(s + "LowerLeg", ul, {0, -1.0f, 0});
    }
    return root;
}

}  // namespace physics_test
