// The analytics sink: custom events, each appended as one JSON line
//   {"time": "2026-12-23 02:15:51", "name": "2020_android_start", "params": {}}
// to analytics.jsonl in the data folder. Nothing in play sends events today; the operation is
// there for the game's statistics helper.
#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Analytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Events go to `dataDir`/analytics.jsonl from now on.
    static void open(const std::filesystem::path& dataDir);
    static void close();
    static const std::filesystem::path& file();

    // Appends one event; `params` must be a JSON object (or null for none). False, with a log
    // line, when the event could not be written (no folder opened, a full disk, bad params).
    static bool sendEvent(std::string_view name);
    static bool sendEvent(std::string_view name, const nlohmann::json& params);
};

}  // namespace engine
