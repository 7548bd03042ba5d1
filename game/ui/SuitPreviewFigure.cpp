/*
 * Builds a stripped copy of a prefab under this object, poses its joints once and then turns the
 * holder every frame. In awake, strip cuts the JSON down and collects the joint ids on the way,
 * paths maps ids to name paths, and findPath turns those paths into live transforms after
 * instantiation. The detour through names links the ids in the JSON to the objects built from it.
 * Since update rotates this object and not the figure, figureRotation stays in effect as a fixed
 * tilt.
 */
#include "game/ui/SuitPreviewFigure.h"

#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// Keeps what the figure needs to look like the aviator: its meshes and wing membranes.
void strip(nlohmann::json& o, std::vector<std::string>& joints) {
    static const std::set<std::string> keep{"MeshRenderer", "SuitMembrane"};
    if (o.contains("components")) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : o["components"]) {
            const std::string type = c.value("type", "");
            // The controller itself is dropped below, so its joint ids are saved first. Their
            // order matters: entry i of the list takes entry i of the pose.
            if (type == "JointsPoseController" && c.contains("Joints"))
                for (auto& j : c["Joints"]) joints.push_back(j.get<std::string>());
            if (keep.count(type)) kept.push_back(c);
        }
        o["components"] = kept;
    }
    if (o.contains("children")) {
        nlohmann::json kids = nlohmann::json::array();
        for (auto& c : o["children"])
            if (c.value("name", "") != "Parachute") {
                strip(c, joints);
                kids.push_back(c);
            }
        o["children"] = kids;
    }
}

// The path of names from the root to every object id.
void paths(const nlohmann::json& o, const std::string& path,
           std::map<std::string, std::string>& out) {
    // The root gets the empty path and its name is left out of the others, because findPath starts
    // at the root. A grandchild B under child A is stored as "A/B".
    if (o.contains("id")) out[o["id"].get<std::string>()] = path;
    if (o.contains("children"))
        for (auto& c : o["children"]) {
            const std::string n = c.value("name", "");
            paths(c, path.empty() ? n : path + "/" + n, out);
        }
}

// Walks one name per level: "A/B" looks for A under the root, then B under A. An empty path gives
// the root, a missing name gives nullptr, and among siblings of the same name the last one is
// taken.
engine::Transform* findPath(engine::Transform* root, const std::string& path) {
    engine::Transform* t = root;
    std::size_t from = 0;
    while (t && from <= path.size() && !path.empty()) {
        const std::size_t slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        engine::Transform* next = nullptr;
        for (engine::Transform* c : t->children())
            if (c->object().name() == part) next = c;
        t = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return t;
}

}  // namespace

void SuitPreviewFigure::awake() {
    auto source = engine().resources().load<engine::JsonAsset>(prefab);
    if (!source || !source->json.contains("object")) {
        engine::log::error("suit preview: no figure, the prefab '" + prefab + "' is missing");
        return;
    }
    // strip edits the JSON in place, so it works on a copy and the loaded asset keeps its full
    // contents.
    engine::JsonAsset copy;
    copy.json = source->json;
    copy.file = source->file;
    std::vector<std::string> joints;
    strip(copy.json["object"], joints);
    std::map<std::string, std::string> byId;
    // Has to follow strip, so that ids cut away with the parachute get no path and their joints
    // are passed over below.
    paths(copy.json["object"], "", byId);
    engine::Object* f = engine().instantiate(copy, &transform());
    if (!f) return;
    f->transform().setLocalPosition({0, 0, 0});
    f->transform().setLocalRotation(
        engine::euler(figureRotation.x, figureRotation.y, figureRotation.z));
    figure_ = f;
    if (!pose) return;
    // The shorter of the two lists sets the end. A joint without a path is skipped but still uses
    // up its index, which keeps the later joints paired with their own pose entries.
    for (std::size_t i = 0; i < joints.size() && i < pose->jointCount(); ++i) {
        auto it = byId.find(joints[i]);
        if (it == byId.end()) continue;
        if (engine::Transform* t = findPath(&f->transform(), it->second)) {
            t->setLocalPosition(pose->positions[i]);
            t->setLocalRotation(pose->rotations[i]);
        }
    }
}

void SuitPreviewFigure::update() {
    angle_ += degreesPerSecond * engine().time().unscaledDeltaTime();
    // One subtraction is enough while a frame adds less than a full turn; at 20 degrees per second
    // that means frames under 18 seconds. For example, 359.8 + 0.4 becomes 0.2.
    if (angle_ >= 360) angle_ -= 360;
    transform().setLocalRotation(engine::euler(0, angle_, 0));
}

void SuitPreviewFigure::registerType() {
    engine::TypeRegistry::instance()
        .add<SuitPreviewFigure>("SuitPreviewFigure")
        .field("prefab", &SuitPreviewFigure::prefab)
        .field("pose", &SuitPreviewFigure::pose)
        .field("degreesPerSecond", &SuitPreviewFigure::degreesPerSecond)
        .field("figureRotation", &SuitPreviewFigure::figureRotation);
}
