// The aviator as the authoring tool describes it: the jointed body with its limb meshes, the
// wingsuit's membranes and flutter points, the canopy with its lines, and the stored poses as
// joint angles. AviatorTool turns this into content/Prefabs/Aviator.json and content/Poses/.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace aviatortool {

// The joints the poses drive, in the pose controller's order.
const std::vector<std::string>& jointNames();

// The prefab document (objects, components, references), without the pose list and the
// flutter ranges, which the tool adds once the poses are captured.
nlohmann::json buildPrefab();

// Joint angles (parent-relative Euler degrees) of every stored pose; joints not listed keep
// their rest rotation (identity).
const std::map<std::string, std::map<std::string, engine::Vec3>>& poseAngles();

// The limbs that flutter between blends: joint name, half range (Euler degrees) about the
// flying pose, angular frequency (radians per second).
struct Flutter {
    std::string joint;
    engine::Vec3 halfRange;
    float frequency;
};
const std::vector<Flutter>& flutterJoints();

}  // namespace aviatortool
