// The aviator authoring tool: builds the aviator's body, puts it into every stored pose,
// captures each one with the pose controller's authoring operations and writes
//   <content>/Prefabs/Aviator.json   the body, suit, canopy, controllers and flutter ranges
//   <content>/Poses/<name>.json      one stored pose per pose name
// Usage: aviator_tool [content-folder]   (default: the source tree's content/)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "AviatorBody.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/GameTypes.h"
#include "game/flight/JointsPoseController.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

engine::Vec3 vec(const json& j, engine::Vec3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Makes bare objects (placement only) for a prefab object and its children, recording the
// transform of every id.
void buildBare(engine::Engine& e, const json& desc, engine::Transform* parent,
               std::map<std::string, engine::Transform*>& ids) {
    engine::Object* o = e.createObject(desc.value("name", "node"));
    if (parent) o->transform().setParent(parent, false);
    o->transform().setLocalPosition(vec(desc.value("position", json()), {0, 0, 0}));
    o->transform().setLocalEulerAngles(vec(desc.value("rotation", json()), {0, 0, 0}));
    o->transform().setLocalScale(vec(desc.value("scale", json()), {1, 1, 1}));
    if (desc.contains("id")) ids[desc["id"].get<std::string>()] = &o->transform();
    if (desc.contains("children"))
        for (const auto& c : desc["children"]) buildBare(e, c, &o->transform(), ids);
}

// Readable output: objects one key a line, arrays of plain values on one line, floats with
// the 7 significant digits a float holds.
void dump(std::ostream& out, const json& j, int indent) {
    const std::string pad(indent * 2, ' '), inner((indent + 1) * 2, ' ');
    if (j.is_number_float()) {
        char buf[32];
        const double d = j.get<double>();
        std::snprintf(buf, sizeof buf, "%.7g", d == 0 ? 0.0 : d);  // no "-0"
        out << buf;
    } else if (j.is_object()) {
        if (j.empty()) {
            out << "{}";
            return;
        }
        // Names first and children last, so a reader sees what an object is before its parts.
        auto rank = [](const std::string& k) {
            static const char* order[] = {"type",   "name",     "id",       "layer",
                                          "active", "position", "rotation", "scale"};
            for (int i = 0; i < 8; ++i)
                if (k == order[i]) return i;
            if (k == "components") return 98;
            if (k == "children") return 99;
            return 50;
        };
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
        out << "{\n";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i) out << ",\n";
            out << inner << json(keys[i]).dump() << ": ";
            dump(out, j[keys[i]], indent + 1);
        }
        out << "\n" << pad << "}";
    } else if (j.is_array()) {
        bool flat = true;
        for (const auto& v : j) flat = flat && v.is_primitive();
        if (flat) {
            out << "[";
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (i) out << ", ";
                dump(out, j[i], indent + 1);
            }
            out << "]";
            return;
        }
        out << "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out << inner;
            dump(out, j[i], indent + 1);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << pad << "]";
    } else {
        out << j.dump();
    }
}

bool writeJson(const fs::path& file, const json& j) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file);
    dump(out, j, 0);
    out << "\n";
    if (!out) {
        std::cerr << "aviator_tool: cannot write " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(WINGSUIT_CONTENT_DIR);
    registerGameTypes();
    engine::Engine e(content.string());

    json prefab = aviatortool::buildPrefab();
    std::map<std::string, engine::Transform*> ids;
    buildBare(e, prefab["object"], nullptr, ids);

    // The joint list, and each joint's rest placement (every pose starts from it).
    JointList joints;
    std::vector<engine::Vec3> rest;
    for (const auto& name : aviatortool::jointNames()) {
        joints.emplace_back(ids.at(name));
        rest.push_back(ids.at(name)->localPosition());
    }

    auto* holder = e.createObject("PoseCapture");
    auto* poses = holder->addComponent<JointsPoseController>();
    poses->Joints = joints;

    // Capture every pose name in order; a name without angles would be a hole in the store.
    std::vector<std::string> names;
    for (int i = 0; i < kHandleOnAnimationCount; ++i)
        names.push_back(nameOf(static_cast<HandleOnAnimation>(i)));
    for (const auto& name : names) {
        auto it = aviatortool::poseAngles().find(name);
        if (it == aviatortool::poseAngles().end()) {
            std::cerr << "aviator_tool: no angles for pose " << name << "\n";
            return 1;
        }
        for (std::size_t j = 0; j < joints.size(); ++j) {
            joints[j]->setLocalPosition(rest[j]);
            joints[j]->setLocalRotation(engine::Quat(1, 0, 0, 0));
        }
        for (const auto& [joint, angles] : it->second) ids.at(joint)->setLocalEulerAngles(angles);
        poses->SavePose(name, joints);
    }

    // Store the poses and point the prefab at them.
    json poseRefs = json::array();
    for (const auto& name : names) {
        auto pose = poses->findPose(name);
        if (!writeJson(content / "Poses" / (name + ".json"), pose->toJson())) return 1;
        poseRefs.push_back("Poses/" + name);
    }

    // Flutter ranges about the flying pose the limbs start fluttering from (TPose).
    auto tpose = poses->findPose("TPose");
    std::map<std::string, std::size_t> index;
    for (std::size_t j = 0; j < aviatortool::jointNames().size(); ++j)
        index[aviatortool::jointNames()[j]] = j;
    json flutter = json::array();
    for (const auto& f : aviatortool::flutterJoints()) {
        const engine::Vec3 e0 = engine::toEuler(tpose->rotations[index.at(f.joint)]);
        const engine::Vec3 lo = e0 - f.halfRange, hi = e0 + f.halfRange;
        flutter.push_back({{"joint", f.joint},
                           {"minValue", {lo.x, lo.y, lo.z}},
                           {"maxValue", {hi.x, hi.y, hi.z}},
                           {"frequency", f.frequency}});
    }

    json jointIds = json::array();
    for (const auto& name : aviatortool::jointNames()) jointIds.push_back(name);
    for (auto& c : prefab["object"]["components"]) {
        if (c["type"] == "JointsPoseController") {
            c["Joints"] = jointIds;
            c["Poses"] = poseRefs;
        } else if (c["type"] == "AviatorController") {
            c["joints"] = flutter;
        }
    }
    if (!writeJson(content / "Prefabs" / "Aviator.json", prefab)) return 1;
    std::cout << "aviator_tool: wrote " << names.size() << " poses and Prefabs/Aviator.json to "
              << content << "\n";
    return 0;
}
