// Prefabs and scenes loaded by tests that register only some of the game's types: the parts of
// a description whose component types are not registered are left out, so a test builds the
// aviator (or a page) with just the subsystems it is about.
#pragma once

#include <nlohmann/json.hpp>

namespace testsupport {

// Drops, in `desc` and its children, every component whose type is not registered.
void keepRegistered(nlohmann::json& desc);

}  // namespace testsupport
