/*
 * Appends events as JSON lines to a file whose path is the state shared between calls; an empty
 * path means closed. Each event opens the file, writes and flushes, so no handle is held in
 * between.
 */
#include "engine/services/Analytics.h"

#include <fstream>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::filesystem::path& currentFile() {
    static auto* f = new std::filesystem::path;
    return *f;
}
bool gWarnedClosed = false;
}  // namespace

void Analytics::open(const std::filesystem::path& dataDir) {
    // Taking an error code keeps a failure from throwing here; it shows up when sendEvent cannot
    // append.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    currentFile() = dataDir / kFileName;
    gWarnedClosed = false;
}

void Analytics::close() {
    currentFile().clear();
}

const std::filesystem::path& Analytics::file() {
    return currentFile();
}

bool Analytics::sendEvent(std::string_view name) {
    return sendEvent(name, nlohmann::json::object());
}

bool Analytics::sendEvent(std::string_view name, const nlohmann::json& params) {
    if (!params.is_object() && !params.is_null()) {
        log::error("analytics: the parameters of event '" + std::string(name) +
                   "' must be a JSON object");
        return false;
    }
    if (currentFile().empty()) {
        if (!gWarnedClosed)
            log::warning("analytics: no data folder is open; event '" + std::string(name) +
                         "' is not recorded");
        gWarnedClosed = true;
        return false;
    }
    // Dumped without indentation, and with line breaks inside strings escaped, so one event stays
    // on one line.
    nlohmann::json line = {{"time", DateTime::now().toString()},
                           {"name", std::string(name)},
                           {"params", params.is_null() ? nlohmann::json::object() : params}};
    // Invalid UTF-8 in a name or value is replaced rather than making the line unwritable.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::ofstream out(currentFile(), std::ios::app | std::ios::binary);
    out << text;
    // Flushed before the check, since a full disk may show only when the buffer is written out.
    out.flush();
    if (!out) {
        log::error("analytics: cannot append to " + currentFile().string());
        return false;
    }
    return true;
}

}  // namespace engine
