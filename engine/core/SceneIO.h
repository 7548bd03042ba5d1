// Internal: turning scene documents into objects and live objects back into documents (for
// copies). The format of a scene file:
//
//   { "objects": [
//       { "name": "Player", "id": "player", "layer": "Player", "active": true,
//         "position": [0, 100, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "Spinner", "enabled": true, "speed": 3,
//                           "target": "camera" } ],
//         "children": [ ... ] },
//       { "prefab": "Prefabs/Rock", "name": "Rock 1", "position": [5, 0, 2] } ] }
//
// "id" names an object for references (default: its name path, "Parent/Child"). Reference
// fields take an id; asset fields take a resource path.
#pragma once

#include <string>

#include "engine/core/Reflection.h"

namespace engine {

class Scene;
struct JsonAsset;

struct SceneIO {
    // Builds one object description (with its children) into `scene`; the objects are not
    // activated. References are left to ctx.runFixups().
    // holdActive: when set, the root is kept inactive (so nothing wakes under a live parent
    // before the build is complete) and its own active flag is written there instead.
    static Object* build(Engine& engine, Scene& scene, const Json& desc, Transform* parent,
                         LoadContext& ctx, const std::string& path = {},
                         bool* holdActive = nullptr);

  private:
    static Object* buildObject(Engine& engine, Scene& scene, const Json& desc, Transform* parent,
                               LoadContext& ctx, const std::string& path, bool* holdActive);

  public:
    static Object* copy(Engine& engine, const Object& original, Transform* parent);
    static Object* instantiatePrefab(Engine& engine, const JsonAsset& prefab, Transform* parent);
    static Json serialize(const Object& o, SaveContext& ctx);
    // The list of object descriptions of a scene document; throws ContentError when malformed.
    static const Json& objectList(const Json& doc, const std::string& source);
};

}  // namespace engine
