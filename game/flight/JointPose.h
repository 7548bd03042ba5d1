// One stored body pose of the aviator: for every joint of the pose controller's joint list,
// its position and rotation relative to its parent node, in that list's order. Poses are
// authored with the pose tool (tools/poses) and stored as content/Poses/<name>.json; the pose
// controller blends between them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

using JointList = std::vector<engine::Handle<engine::Transform>>;

class JointPose : public engine::Asset {
  public:
    JointPose() = default;
    // Captures the present parent-relative position and rotation of every node of `joints`
    // (a node that no longer exists is captured as the identity placement).
    JointPose(std::string poseName, const JointList& joints);

    std::string name;
    std::vector<engine::Vec3> positions;  // per joint, parent-relative (world units)
    std::vector<engine::Quat> rotations;  // per joint, parent-relative

    std::size_t jointCount() const { return positions.size(); }

    // The stored form: {"name": ..., "positions": [[x,y,z],...], "rotations": [[x,y,z,w],...]}.
    nlohmann::json toJson() const;
    // Reads the stored form; throws engine::ContentError naming `source` and the pose when the
    // document is malformed (missing arrays, arrays of different lengths, bad numbers).
    static JointPose fromJson(const nlohmann::json& j, const std::string& source);

    // Resource loader: "Poses/TPose" reads content/Poses/TPose.json. Logs an error and returns
    // nullptr for a missing or malformed file.
    static std::shared_ptr<JointPose> load(engine::ResourceStore& store, const std::string& path);
};

using JointPosePtr = std::shared_ptr<JointPose>;

// Scene files name a stored pose by its resource path ("Poses/TPose") or hold it inline as the
// stored form; a copy of an object keeps the same pose objects' data.
template <>
struct engine::FieldCodec<JointPosePtr> {
    static void read(const Json& j, JointPosePtr& out, LoadContext& ctx);
    static Json write(const JointPosePtr& v, SaveContext& ctx);
};
