// World definitions (content/Worlds/*.json): any document is a definition or one content
// error naming the file and key; no JSON exception or undefined conversion gets through.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/world/WorldDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setConsoleLevel(engine::log::Level::Error);  // dropped entries warn
        return true;
    }();
    (void)quiet;
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    try {
        world::WorldDefinition::fromJson(j, "fuzz.json");
    } catch (const engine::ContentError&) {
    }
    return 0;
}
