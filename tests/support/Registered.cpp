/*
 * Filters a description in place, rebuilding its component lists from the types the registry finds
 * and recursing through the children; the components kept stay in their original order.
 */
#include "tests/support/Registered.h"

#include <string>

#include "engine/core/Reflection.h"

namespace testsupport {

void keepRegistered(nlohmann::json& desc) {
    if (desc.contains("components")) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : desc["components"])
            if (engine::TypeRegistry::instance().find(c["type"].get<std::string>()))
                kept.push_back(c);
        desc["components"] = kept;
    }
    if (desc.contains("children"))
        for (auto& ch : desc["children"]) keepRegistered(ch);
}

}  // namespace testsupport
