/*
 * Captures, reads and writes body poses as two parallel arrays, one position and one rotation for
 * each joint. fromJson does the checking for both pose files and poses held inline in a scene, and
 * reports faults by throwing; load turns these into log entries and the field codec into load
 * failures. Whether a pose fits a particular joint list is not tested here.
 */
#include "game/flight/JointPose.h"

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"

JointPose::JointPose(std::string poseName, const JointList& joints) : name(std::move(poseName)) {
    // Both arrays take the joint list's full length, vanished nodes included, so index i means the
    // same joint in all three.
    positions.resize(joints.size());
    rotations.resize(joints.size());
    for (std::size_t i = 0; i < joints.size(); ++i) {
        if (engine::Transform* t = joints[i].get()) {
            positions[i] = t->localPosition();
            rotations[i] = t->localRotation();
        } else {
            positions[i] = engine::Vec3(0);
            rotations[i] = engine::Quat(1, 0, 0, 0);
        }
    }
}

nlohmann::json JointPose::toJson() const {
    nlohmann::json p = nlohmann::json::array(), r = nlohmann::json::array();
    for (const auto& v : positions) p.push_back({v.x, v.y, v.z});
    // Stored with w last, whereas the Quat constructor takes w first; fromJson reorders them to
    // match.
    for (const auto& q : rotations) r.push_back({q.x, q.y, q.z, q.w});
    return {{"name", name}, {"positions", p}, {"rotations", r}};
}

namespace {
// Never returns, so the code after a failed check can rely on the value being good.
[[noreturn]] void bad(const std::string& source, const std::string& pose, const std::string& why) {
    throw engine::ContentError(source + ": pose '" + pose + "': " + why);
}

float number(const nlohmann::json& v, const std::string& source, const std::string& pose) {
    const std::optional<float> f = engine::jsonNumber<float>(v);
    if (!f) bad(source, pose, "expected a finite number, got " + v.dump());
    return *f;
}
}  // namespace

JointPose JointPose::fromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) throw engine::ContentError(source + ": a pose must be a JSON object");
    JointPose pose;
    // contains has to come first, because indexing a const JSON object with an absent key is
    // undefined. The "?" stands in for the name that is not known yet.
    if (!j.contains("name") || !j["name"].is_string()) bad(source, "?", "has no name");
    pose.name = j["name"].get<std::string>();
    // A missing array becomes null and so fails the array test below, which gives an error that
    // names the pose.
    const auto& p = j.value("positions", nlohmann::json());
    const auto& r = j.value("rotations", nlohmann::json());
    if (!p.is_array() || !r.is_array()) bad(source, pose.name, "needs positions and rotations");
    if (p.size() != r.size())
        bad(source, pose.name,
            std::to_string(p.size()) + " positions but " + std::to_string(r.size()) + " rotations");
    for (const auto& v : p) {
        if (!v.is_array() || v.size() != 3) bad(source, pose.name, "a position needs 3 numbers");
        pose.positions.emplace_back(number(v[0], source, pose.name),
                                    number(v[1], source, pose.name),
                                    number(v[2], source, pose.name));
    }
    for (const auto& v : r) {
        if (!v.is_array() || v.size() != 4) bad(source, pose.name, "a rotation needs 4 numbers");
        // The stored order is x, y, z, w, so [0, 0, 0, 1] becomes Quat(1, 0, 0, 0), the identity.
        engine::Quat q(number(v[3], source, pose.name), number(v[0], source, pose.name),
                       number(v[1], source, pose.name), number(v[2], source, pose.name));
        // Normalizing divides by the length, so a rotation near zero would turn into NaN or noise.
        // Other lengths are accepted: [0, 0, 0, 2] is scaled to the identity.
        if (glm::length(q) < 1e-6f) bad(source, pose.name, "a rotation of length 0");
        pose.rotations.push_back(glm::normalize(q));
    }
    return pose;
}

std::shared_ptr<JointPose> JointPose::load(engine::ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".json"});
    if (!file) return nullptr;
    auto text = engine::readTextFile(*file);
    if (!text) {
        engine::log::error("cannot read pose file " + file->string());
        return nullptr;
    }
    // Text that is not JSON and JSON that is not a pose throw different types; both are caught, so
    // a bad file costs the caller only a null pose.
    try {
        return std::make_shared<JointPose>(fromJson(nlohmann::json::parse(*text), file->string()));
    } catch (const nlohmann::json::exception& e) {
        engine::log::error(file->string() + ": not a pose: " + e.what());
    } catch (const engine::ContentError& e) {
        engine::log::error(e.what());
    }
    return nullptr;
}

// Null means no pose, a string is a resource path and anything else is read as an inline pose.
// When an inline pose is malformed, out is not assigned.
void engine::FieldCodec<JointPosePtr>::read(const Json& j, JointPosePtr& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (j.is_string()) {
        out = ctx.resources().load<JointPose>(j.get<std::string>());
        if (!out) ctx.fail("missing or unreadable pose '" + j.get<std::string>() + "'");
        return;
    }
    try {
        out = std::make_shared<JointPose>(JointPose::fromJson(j, ctx.where()));
    } catch (const ContentError& e) {
        ctx.fail(e.what());
    }
}

engine::Json engine::FieldCodec<JointPosePtr>::write(const JointPosePtr& v, SaveContext&) {
    if (!v) return Json();
    // A pose that has a path is saved as that path alone, so joint values changed in memory are
    // not written; only a pose without one is stored in full.
    if (!v->path.empty()) return v->path;
    return v->toJson();
}
